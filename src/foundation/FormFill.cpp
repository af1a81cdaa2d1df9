// FormFill: the pattern registry, TOCFormFill and its seventeen patterns. Windows only.
#include "foundation/FormFill.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/WindowHooks.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/SysUtils.h"

// Paints a control's area with a named pattern chosen from a sorted registry. Setting FillType
// stores the pattern's registry index and invalidates the control; Paint then opens a 30 by 30
// memory tile in the control's colour, runs the pattern's procedure and closes the tile again. A
// procedure either draws on the tile and leaves the repeating to Paint, or draws on the canvas
// itself and lowers TileSize to 1 or 0 to prevent it. TFillDrawing holds the shared drawing steps.
// The parent's window is hooked so that its background erase does not flicker beneath the fill.
CORVANE_PUBLISHED(TOCFormFill, C)
{
  C.Property("FillType", &TOCFormFill::FillType, &TOCFormFill::SetFillType);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("ParentShowHint");
  C.Publish("PopupMenu");
  C.Publish("ShowHint");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}
CORVANE_PUBLISHED(TFillTypeEditor, C) {}

namespace {
const char SFillTypeStarted[] = "FillType was already started";
constexpr Integer TileExtent = 30;

struct TFillEntry {
  String Name;
  TFillTypeProc Proc;
};

// The entries stay sorted by name without regard to case, because the lookups use binary search. A
// function-local static exists from the first call, so registration works at any time during
// start-up.
std::vector<TFillEntry>& Registry()
{
  static std::vector<TFillEntry> Entries;
  return Entries;
}

bool NameBefore(const TFillEntry& Entry, const String& Name) { return CompareText(Entry.Name, Name) < 0; }

// The index of Name in the registry, -1 when it is not registered.
Integer FindFillType(const String& Name)
{
  auto& Entries = Registry();
  auto It = std::lower_bound(Entries.begin(), Entries.end(), Name, NameBefore);
  if (It == Entries.end() || CompareText(It->Name, Name) != 0) return -1;
  return Integer(It - Entries.begin());
}
}  // namespace

void RegisterFillType(const String& Name, TFillTypeProc Proc)
{
  // A null procedure is ignored here, so Paint can call what it finds without checking.
  if (!Proc) return;
  auto& Entries = Registry();
  auto It = std::lower_bound(Entries.begin(), Entries.end(), Name, NameBefore);
  // The first registration of a name wins, also when the new one differs in case; a later one is
  // silently dropped.
  if (It != Entries.end() && CompareText(It->Name, Name) == 0) return;
  // The search position is also the insertion point that keeps the order.
  Entries.insert(It, {Name, Proc});
}

std::vector<String> FillTypeNames()
{
  std::vector<String> Names;
  for (const TFillEntry& Entry : Registry()) Names.push_back(Entry.Name);
  return Names;
}

// ---------------------------------------------------------------------------------------------------
// Drawing steps shared by the patterns, on the tile's or the canvas's device context.

struct TFillDrawing {
  TOCFormFill& Fill;
  HDC DC;  // the tile's

  // System colours are resolved at each call, so a changed colour scheme shows at the next paint.
  static COLORREF Face() { return COLORREF(ColorToRGB(clBtnFace)); }
  static COLORREF Highlight() { return COLORREF(ColorToRGB(clBtnHighlight)); }
  static COLORREF Shadow() { return COLORREF(ColorToRGB(clBtnShadow)); }
  static constexpr COLORREF Black = RGB(0, 0, 0);
  static constexpr COLORREF Silver = RGB(0xC0, 0xC0, 0xC0);
  static constexpr COLORREF Blue = RGB(0, 0, 0xFF);
  static constexpr COLORREF Red = RGB(0xFF, 0, 0);
  COLORREF Own() const { return COLORREF(ColorToRGB(Fill.Color())); }
  HDC CanvasDC() const { return Fill.Canvas()->Handle(); }
  Integer Width() const { return Fill.Width(); }
  Integer Height() const { return Fill.Height(); }

  // A line in colour C from (X1, Y1) to (X2, Y2), its end point not drawn.
  static void Line(HDC Target, COLORREF C, Integer X1, Integer Y1, Integer X2, Integer Y2)
  {
    HPEN Pen = CreatePen(PS_SOLID, 1, C);
    HGDIOBJ Old = SelectObject(Target, Pen);
    MoveToEx(Target, X1, Y1, nullptr);
    LineTo(Target, X2, Y2);
    // The old pen goes back first, because GDI objects must not be deleted while selected into a
    // device context. Shape follows the same order.
    SelectObject(Target, Old);
    DeleteObject(Pen);
  }
  // Shapes outlined in PenColor (none when PS_NULL is asked by NoPen) and filled with BrushColor (hollow when
  // Hollow).
  static void Shape(HDC Target, bool IsEllipse, COLORREF PenColor, COLORREF BrushColor, TRect R, bool NoPen = false,
                    bool Hollow = false)
  {
    HPEN Pen = CreatePen(NoPen ? PS_NULL : PS_SOLID, 1, PenColor);
    HBRUSH Brush = Hollow ? HBRUSH(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(BrushColor);
    HGDIOBJ OldPen = SelectObject(Target, Pen);
    HGDIOBJ OldBrush = SelectObject(Target, Brush);
    if (IsEllipse) ::Ellipse(Target, R.Left, R.Top, R.Right, R.Bottom);
    else ::Rectangle(Target, R.Left, R.Top, R.Right, R.Bottom);
    SelectObject(Target, OldPen);
    SelectObject(Target, OldBrush);
    DeleteObject(Pen);
    // The hollow brush is a stock object that belongs to the system, so just the created one is
    // deleted.
    if (!Hollow) DeleteObject(Brush);
  }
  static void Solid(HDC Target, COLORREF C, TRect R)
  {
    HBRUSH Brush = CreateSolidBrush(C);
    RECT Area{R.Left, R.Top, R.Right, R.Bottom};
    // FillRect leaves out the right and bottom edges, so rectangles that share a coordinate meet
    // without overlap.
    FillRect(Target, &Area, Brush);
    DeleteObject(Brush);
  }

  // Draws two diagonal pixels. Since a line omits its end point, each call colours one pixel: C2
  // at (X, Y) and C1 at (X + 1, Y + 1).
  static void Sparkle(HDC Target, Integer X, Integer Y, COLORREF C1, COLORREF C2)
  {
    Line(Target, C2, X, Y, X + 1, Y + 1);
    Line(Target, C1, X + 1, Y + 1, X + 2, Y + 2);
  }
  static void Raised(HDC Target, Integer X, Integer Y) { Sparkle(Target, X, Y, Highlight(), Shadow()); }
  static void Sunken(HDC Target, Integer X, Integer Y) { Sparkle(Target, X, Y, Shadow(), Highlight()); }

  void RandomSparkles(Integer N) const
  {
    for (Integer I = 0; I < N; ++I) {
      // X is drawn in a statement of its own because C++ does not fix the order in which arguments
      // are evaluated. The other random positions keep to the same habit. A sparkle at 29 loses
      // its second pixel outside the tile.
      const Integer X = Random(TileExtent);
      Sunken(DC, X, Random(TileExtent));
    }
  }
  void Stripes(COLORREF C1, COLORREF C2) const
  {
    // Once the tile repeats, column 29 touches column 0 of the next tile, so the C1 line there is
    // two pixels wide, followed by C2 in column 1.
    for (Integer X : {0, 15, 29}) Line(DC, C1, X, 0, X, TileExtent);
    for (Integer X : {1, 16}) Line(DC, C2, X, 0, X, TileExtent);
  }
  void Hole(COLORREF C1, COLORREF C2) const
  {
    // The three discs are painted from back to front, each one pixel further up and left, so the
    // last lies on top. Together they fit the 7 by 7 corner that callers stamp.
    Shape(DC, true, C1, C1, Rect(2, 2, 7, 7));
    Shape(DC, true, Silver, C1, Rect(1, 1, 6, 6));
    Shape(DC, true, C1, C2, Rect(0, 0, 5, 5));
  }
  // Scales the number of stamps with the area: 300 by 150 gives 45000 / 225 = 200. A small control
  // gives 0, but Stamps counts up to and including this value and so still places one.
  Integer StampCount() const { return Width() * Height() / 225; }
  void Stamps(Integer Size, Integer SourceX) const
  {
    HDC Target = CanvasDC();
    for (Integer I = 0; I <= StampCount(); ++I) {
      const Integer X = Random(Width());
      // Positions cover the whole control, and a stamp that runs over the right or bottom edge is
      // clipped.
      BitBlt(Target, X, Random(Height()), Size, Size, DC, SourceX, 0, SRCCOPY);
    }
  }
  void Border() const
  {
    HDC Target = CanvasDC();
    const Integer W = Width(), H = Height();
    // Top and bottom strips take the full width, and the side strips fill just the height between
    // them, so no corner is painted twice.
    Solid(Target, Own(), Rect(0, 0, W, 5));
    Solid(Target, Own(), Rect(0, H - 5, W, H));
    Solid(Target, Own(), Rect(0, 5, 5, H - 5));
    Solid(Target, Own(), Rect(W - 5, 5, W, H - 5));
  }
  void Bricks() const
  {
    HPEN Pen = CreatePen(PS_SOLID, 1, Highlight());
    HGDIOBJ Old = SelectObject(DC, Pen);
    MoveToEx(DC, 0, 0, nullptr);
    // Column 30 lies outside the tile, so this brick's right edge comes from column 0 of the next
    // tile. The joint at column 15 sets the lower course off by half a brick, and the next tile's
    // row 0 closes it below.
    LineTo(DC, 30, 0);
    LineTo(DC, 30, 15);
    LineTo(DC, 0, 15);
    LineTo(DC, 0, 0);
    MoveToEx(DC, 15, 15, nullptr);
    LineTo(DC, 15, 30);
    SelectObject(DC, Old);
    DeleteObject(Pen);
    Raised(DC, 0, 0);
  }
  // The tile repeated over the client area, as the control does after a pattern with TileSize above 1.
  void Repeat(Integer Step) const
  {
    HDC Target = CanvasDC();
    const TRect R = Fill.ClientRect();
    Integer X = R.Left, Y = R.Top;
    // Step must be positive, or the loop would never move on.
    while (Y < R.Bottom) {
      BitBlt(Target, X, Y, Step, Step, DC, 0, 0, SRCCOPY);
      X += Step;
      // With a width of 100 and a step of 30, tiles land at 0, 30, 60 and 90, and 120 starts the
      // next row. At a width of exactly 90 one more tile is drawn at 90 and clipped.
      if (X > R.Right) {
        Y += Step;
        X = 0;
      }
    }
  }
  void PittsburgTile() const
  {
    // Light along the top and left with shadow along the bottom and right makes the tile look like
    // a raised plate.
    Line(DC, Highlight(), 0, 0, 29, 0);
    Line(DC, Highlight(), 0, 0, 0, 29);
    Line(DC, Shadow(), 0, 29, 29, 29);
    Line(DC, Shadow(), 29, 29, 29, 0);
    static const TRect Rivets[] = {{4, 4, 6, 6}, {26, 26, 28, 28}, {4, 26, 6, 28}, {26, 4, 28, 6}};
    // The shadow discs go first, so that the highlight discs, one pixel up and left, cover them
    // except at the lower right.
    for (const TRect& R : Rivets) Shape(DC, true, Shadow(), Shadow(), R);
    for (const TRect& R : Rivets)
      Shape(DC, true, Highlight(), Highlight(), Rect(R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1));
  }
  void ElPasoTile() const
  {
    for (int I = 0; I < 4; ++I) {
      const Integer X = Random(TileExtent);
      Raised(DC, X, Random(TileExtent));
      const Integer X2 = Random(TileExtent);
      Sunken(DC, X2, Random(TileExtent));
    }
    // Stripes come after the sparkles so that none of them breaks a line.
    Stripes(Shadow(), Highlight());
  }
  void Holes() const
  {
    // The canvas gets the same colour as the tile's background, so the square corners around each
    // stamped hole do not show.
    Solid(CanvasDC(), Own(), Fill.ClientRect());
    Hole(Highlight(), Shadow());
    Stamps(7, 0);
  }
  // A sheet on the canvas with a drop shadow of Drop pixels, as "Philadelphia" and "Harvard" draw it.
  void Sheet(Integer Drop) const
  {
    HDC Target = CanvasDC();
    const Integer W = Width(), H = Height();
    Border();
    // These two squares are the corners the shadow does not reach. For a 200 by 100 control and a
    // Drop of 7 they are (5, 88)-(12, 95) and (188, 5)-(195, 12), the shadow strips start at 12,
    // and the sheet is (5, 5)-(188, 88). Border and these pieces together cover the control
    // completely, which matters because the parent's erase is suppressed.
    Solid(Target, Own(), Rect(5, H - Drop - 5, Drop + 5, H - 5));
    Solid(Target, Own(), Rect(W - Drop - 5, 5, W - 5, Drop + 5));
    Solid(Target, Shadow(), Rect(Drop + 5, H - Drop - 5, W - 5, H - 5));
    Solid(Target, Shadow(), Rect(W - Drop - 5, Drop + 5, W - 5, H - 5));
    Shape(Target, false, Black, Highlight(), Rect(5, 5, W - Drop - 5, H - Drop - 5));
  }
};

namespace {
// Takes the control's current tile, so it is meant for pattern procedures, which Paint runs
// between BeginTile and EndTile.
TFillDrawing Drawing(TOCFormFill& Fill) { return {Fill, Fill.TileDC()}; }

// Fixed sparkle points of "Hanoi" inside the tile.
const BYTE HanoiPoints[95][2] = {
    {3, 2},   {8, 4},   {12, 1},  {19, 3},  {24, 2},  {27, 6},  {5, 7},   {10, 9},  {14, 6},  {18, 8},
    {22, 7},  {26, 11}, {2, 12},  {7, 13},  {11, 15}, {17, 12}, {21, 14}, {25, 16}, {3, 18},  {9, 19},
    {13, 21}, {18, 18}, {23, 20}, {27, 22}, {4, 24},  {8, 26},  {12, 24}, {17, 25}, {21, 27}, {26, 26},
    {6, 3},   {15, 2},  {20, 1},  {2, 5},   {11, 5},  {23, 4},  {7, 9},   {16, 10}, {20, 9},  {27, 9},
    {4, 11},  {9, 11},  {13, 12}, {23, 12}, {3, 15},  {6, 16},  {14, 16}, {19, 16}, {24, 13}, {10, 17},
    {2, 21},  {7, 22},  {16, 20}, {20, 22}, {25, 19}, {5, 20},  {11, 22}, {14, 26}, {19, 23}, {24, 24},
    {3, 27},  {10, 27}, {18, 27}, {25, 27}, {6, 25},  {22, 25}, {13, 3},  {17, 5},  {25, 5},  {9, 7},
    {3, 9},   {19, 10}, {12, 10}, {26, 13}, {6, 13},  {15, 14}, {21, 17}, {8, 17},  {17, 18}, {2, 24},
    {12, 19}, {23, 18}, {27, 17}, {5, 26},  {15, 23}, {21, 20}, {9, 24},  {26, 21}, {13, 8},  {24, 9},
    {4, 6},   {18, 14}, {11, 26}, {7, 19},  {22, 2}};

void Adobe(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.RandomSparkles(100);
  D.Repeat(TileExtent);
  // The canvas is already covered; without this, Paint would repeat the tile again and wipe out
  // the stamps that follow.
  TileSize = 1;
  // The stamps come from a second tile whose corner is cleared first.
  HDC Second = CreateCompatibleDC(D.DC);
  // The bitmap is made to match the tile's context, because a fresh memory context holds a
  // monochrome bitmap and would yield another.
  HBITMAP Bitmap = CreateCompatibleBitmap(D.DC, TileExtent, TileExtent);
  HGDIOBJ Old = SelectObject(Second, Bitmap);
  TFillDrawing S{Fill, Second};
  try {
    // A new bitmap has undefined contents, and just this corner is cleared because the stamps copy
    // nothing beyond it.
    TFillDrawing::Solid(Second, S.Own(), Rect(0, 0, 7, 7));
    // The sparkles scatter over the whole tile, but those in the corner alone reach the stamps.
    // The hole is drawn after them and stays unbroken.
    S.RandomSparkles(150);
    S.Hole(TFillDrawing::Highlight(), TFillDrawing::Shadow());
    S.Stamps(7, 0);
  } catch (...) {
    // A failing step must not leak the second context and bitmap; the exception then goes on to
    // Paint, which closes the main tile.
    SelectObject(Second, Old);
    DeleteObject(Bitmap);
    DeleteDC(Second);
    throw;
  }
  SelectObject(Second, Old);
  DeleteObject(Bitmap);
  DeleteDC(Second);
}

void Holes(TOCFormFill& Fill, Integer& TileSize)
{
  Drawing(Fill).Holes();
  TileSize = 1;
}

void Orleans(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.Holes();
  // Zero, like 1, keeps Paint from repeating the tile.
  TileSize = 0;
  HDC Target = D.CanvasDC();
  // The flutes run the full height over the holes already stamped. The group at X0 = 30 has shadow
  // at 30, 31, 44, 45 and 58 and highlight at 43, 46 and 59.
  for (Integer X0 = 0; X0 < D.Width(); X0 += TileExtent) {
    for (Integer T : {0, 1, 14, 15, 28}) TFillDrawing::Line(Target, D.Shadow(), X0 + T, 0, X0 + T, D.Height());
    for (Integer T : {13, 16, 29}) TFillDrawing::Line(Target, D.Highlight(), X0 + T, 0, X0 + T, D.Height());
  }
}

void Alcatraz(TOCFormFill& Fill, Integer&)
{
  TFillDrawing D = Drawing(Fill);
  D.PittsburgTile();
  const std::pair<Integer, COLORREF> Bars[] = {{6, D.Shadow()}, {7, D.Highlight()}, {8, D.Face()},
                                               {9, D.Face()},   {10, D.Face()},     {11, D.Shadow()},
                                               {21, D.Shadow()}, {23, D.Shadow()},  {22, D.Shadow()}};
  // The bars cross the plate's top and bottom edges, so they run unbroken from tile to tile when
  // Paint repeats them.
  for (auto [X, C] : Bars) TFillDrawing::Line(D.DC, C, X, 0, X, TileExtent);
}

void Oshawa(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.ElPasoTile();
  D.RandomSparkles(150);
  D.Repeat(TileExtent);
  TileSize = 1;
  // The source starts at column 3, to the right of the stripe in columns 0 and 1, so the 8 pixel
  // stamps carry no piece of a stripe.
  D.Stamps(8, 3);
}

void London(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.RandomSparkles(150);
  // The bricks follow the sparkles so that their outlines stay whole.
  D.Bricks();
  D.Repeat(TileExtent);
  TileSize = 1;
  HDC Target = D.CanvasDC();
  for (Integer I = 0; I <= 2 * D.StampCount(); ++I) {
    const Integer X = Random(D.Width());
    const Integer Y = Random(D.Height());
    BitBlt(Target, X, Y, std::min(10, 15 * (X / 15) - X), std::min(10, 15 * (Y / 15) - Y), D.DC, 2, 2, SRCCOPY);
  }
}

void Hollywood(TOCFormFill& Fill, Integer&)
{
  TFillDrawing D = Drawing(Fill);
  // Four squares of 15 form a checkerboard that fills the tile. Each is outlined in the other's
  // fill colour, so the edges stay visible.
  TFillDrawing::Shape(D.DC, false, D.Highlight(), D.Face(), Rect(0, 0, 15, 15));
  TFillDrawing::Shape(D.DC, false, D.Highlight(), D.Face(), Rect(15, 15, 30, 30));
  TFillDrawing::Shape(D.DC, false, D.Face(), D.Highlight(), Rect(0, 15, 15, 30));
  TFillDrawing::Shape(D.DC, false, D.Face(), D.Highlight(), Rect(15, 0, 30, 15));
}

void Minsk(TOCFormFill& Fill, Integer&)
{
  TFillDrawing D = Drawing(Fill);
  // With a null pen GDI fills one pixel less in each direction: columns 0 to 5 here, leaving
  // column 6 in the control's colour. The bottom of 32 makes up for the lost row, so the bands
  // still reach the end of the tile.
  TFillDrawing::Shape(D.DC, false, 0, D.Face(), Rect(0, 0, 7, 32), true);
  TFillDrawing::Shape(D.DC, false, 0, D.Highlight(), Rect(7, 0, 14, 32), true);
  TFillDrawing::Shape(D.DC, false, 0, D.Face(), Rect(16, 0, 21, 32), true);
  TFillDrawing::Shape(D.DC, false, 0, D.Highlight(), Rect(21, 0, 30, 32), true);
  TFillDrawing::Line(D.DC, D.Shadow(), 14, 0, 14, 30);
  TFillDrawing::Line(D.DC, D.Shadow(), 28, 0, 28, 30);
}

void Hanoi(TOCFormFill& Fill, Integer&)
{
  TFillDrawing D = Drawing(Fill);
  // Fixed points make this pattern look the same at each paint, unlike those that use Random.
  for (const auto& P : HanoiPoints) TFillDrawing::Sunken(D.DC, P[0], P[1]);
  D.Stripes(D.Shadow(), D.Highlight());
}

void Pittsburg(TOCFormFill& Fill, Integer&) { Drawing(Fill).PittsburgTile(); }

void Manhattan(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.Bricks();
  D.Repeat(TileExtent);
  TileSize = 1;
  HDC Target = D.CanvasDC();
  // These sparkles go on the canvas after the repeat, so they do not recur from tile to tile. A
  // stamp count of 200 gives 66 pairs.
  for (Integer I = 0; I < D.StampCount() / 3; ++I) {
    const Integer X = Random(D.Width());
    TFillDrawing::Raised(Target, X, Random(D.Height()));
    const Integer X2 = Random(D.Width());
    TFillDrawing::Sunken(Target, X2, Random(D.Height()));
  }
}

void Honolulu(TOCFormFill& Fill, Integer&)
{
  TFillDrawing D = Drawing(Fill);
  TFillDrawing::Line(D.DC, D.Highlight(), 0, 29, 29, 0);
  // The shadow diagonals lie one pixel right and down from the centre lines of the tile; the one
  // below starts outside the tile at row 30 and becomes visible at (2, 29).
  TFillDrawing::Line(D.DC, D.Shadow(), 1, 1, 30, 30);
  TFillDrawing::Line(D.DC, D.Shadow(), 1, 30, 30, 1);
}

void ElPaso(TOCFormFill& Fill, Integer&) { Drawing(Fill).ElPasoTile(); }

void Sahara(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  D.RandomSparkles(150);
  D.Repeat(TileExtent);
  TileSize = 1;
  // Random 15 pixel squares of the same tile hide the regular grid left by the repeat.
  D.Stamps(15, 0);
}

void Smithsonian(TOCFormFill& Fill, Integer& TileSize)
{
  TFillDrawing D = Drawing(Fill);
  HDC Target = D.CanvasDC();
  const Integer W = D.Width(), H = D.Height();
  D.Border();
  // The frame is hollow because the shadow bands and the page painted next fill its inside.
  TFillDrawing::Shape(Target, false, D.Black, 0, Rect(5, 5, W - 5, H - 5), false, true);
  TFillDrawing::Solid(Target, D.Shadow(), Rect(6, 6, W - 6, 8));
  TFillDrawing::Solid(Target, D.Shadow(), Rect(6, H - 8, W - 6, H - 6));
  TFillDrawing::Solid(Target, D.Shadow(), Rect(6, 8, 8, H - 8));
  TFillDrawing::Solid(Target, D.Shadow(), Rect(W - 8, 8, W - 6, H - 8));
  TFillDrawing::Shape(Target, false, D.Black, D.Highlight(), Rect(8, 8, W - 8, H - 8));
  // The lines run from 9 to H - 10, just inside the page's black outline.
  auto Vertical = [&](Integer X, COLORREF C) { TFillDrawing::Line(Target, C, X, 9, X, H - 9); };
  const Integer X = W / 2;
  // The fold starts at the middle: for W = 400 the shadow is at 200, face colour at 201 to 204,
  // highlight at 205 and face colour again at 206.
  Vertical(X, D.Shadow());
  for (Integer T = 1; T <= 4; ++T) Vertical(X + T, D.Face());
  Vertical(X + 5, D.Highlight());
  Vertical(X + 6, D.Face());
  for (Integer T : {10, 15, 20, 25, 30}) {
    Vertical(W - T, D.Face());
    Vertical(T, D.Face());
  }
  TFillDrawing::Line(Target, D.Face(), W - 16, 9, W - 18, H - 9);
  TFillDrawing::Line(Target, D.Face(), 16, 9, 18, H - 9);
  TileSize = 0;
}

void Philadelphia(TOCFormFill& Fill, Integer& TileSize)
{
  TileSize = 1;
  Drawing(Fill).Sheet(7);
}

void Harvard(TOCFormFill& Fill, Integer& TileSize)
{
  TileSize = 1;
  TFillDrawing D = Drawing(Fill);
  D.Sheet(3);
  HDC Target = D.CanvasDC();
  const Integer W = D.Width(), H = D.Height();
  // For H = 200 the rules lie at 40, 60 and so on to 160, since 180 is no longer below H - 20. The
  // red margin is redrawn after each rule so that it stays on top where they cross; a page too low
  // for a rule gets no margin either.
  for (Integer Y = 40; Y < H - 20; Y += 20) {
    TFillDrawing::Line(Target, D.Blue, 8, Y, W - 10, Y);
    TFillDrawing::Line(Target, D.Red, W / 8, 7, W / 8, H - 12);
  }
  // Binder holes, a quarter of the height apart; a page too low for one step has none.
  const Integer Step = H / 4, Left = W / 16;
  // A step of 0 would also keep the loop below from ever ending.
  if (Step < 1) return;
  // For H = 200 the step is 50 and the holes start at 25, 75 and 125. With W = 480, Left is 30 and
  // each hole is 10 pixels wide; the shadow ellipse reaches one pixel further up and left and is
  // partly covered by the second.
  for (Integer Y = Step / 2; Y < H - Step / 2; Y += Step) {
    TFillDrawing::Shape(Target, true, D.Shadow(), D.Face(), Rect(Left - 1, Y - 1, Left + Left / 3, Y + Left / 3));
    TFillDrawing::Shape(Target, true, D.Highlight(), D.Face(), Rect(Left, Y, Left + Left / 3, Y + Left / 3));
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOCFormFill

TOCFormFill::TOCFormFill(TComponent* AOwner) : TGraphicControl(AOwner)
{
  // csOpaque declares that the control covers its whole area, so nothing needs to be drawn behind
  // it.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  SetParentColor(true);
  SetAlign(alClient);
  // The fill takes the parent's whole client area, so it has to lie behind its sibling controls.
  SendToBack();
}

TOCFormFill::~TOCFormFill()
{
  // The hook is bound to this object and must be gone before the object is.
  Unhook();
  EndTile();
}

String TOCFormFill::FillType() const
{
  const auto& Entries = Registry();
  // The range check yields an empty name when no pattern is chosen or the registry has been
  // cleared.
  return FFillIndex >= 0 && FFillIndex < Integer(Entries.size()) ? Entries[size_t(FFillIndex)].Name : String();
}

void TOCFormFill::SetFillType(const String& Value)
{
  const Integer Index = FindFillType(Value);
  // An unknown name raises before anything changes, so the former pattern stays in force. Case
  // does not matter in the lookup, and FillType reads back the registered spelling.
  if (Index < 0) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  if (Index == FFillIndex) return;
  FFillIndex = Index;
  Invalidate();
}

void TOCFormFill::SetParent(TWinControl* AParent)
{
  if (AParent == Parent()) return;
  // The old parent is released before the base class switches over; a nil parent then leaves the
  // control unhooked.
  Unhook();
  TGraphicControl::SetParent(AParent);
  if (!AParent) return;
  for (Integer I = 0; I < AParent->ControlCount(); ++I) {
    TControl* Other = AParent->Controls(I);
    // One hook per parent is enough to stop the erase, so a further fill adds none.
    if (Other != this && Other->InheritsFrom(TOCFormFill::StaticClass())) return;  // the first one erases
  }
  HookWindow(AParent, Bind<&TOCFormFill::ParentWindowHook>(this));
  FHookedParent = AParent;
}

void TOCFormFill::Unhook()
{
  if (!FHookedParent) return;
  // The binding has to name the same method and object as the one given to HookWindow.
  UnhookWindow(FHookedParent, Bind<&TOCFormFill::ParentWindowHook>(this));
  FHookedParent = nullptr;
}

bool TOCFormFill::ParentWindowHook(TMessage& Message)
{
  // A hidden fill paints nothing, so the parent must then erase its background as usual.
  if (Message.Msg != WM_ERASEBKGND || !Visible()) return false;
  // A nonzero result tells Windows that the background has been erased.
  Message.Result = 1;
  return true;
}

void TOCFormFill::BeginTile()
{
  // There is one tile per control, so starting a second before EndTile would lose the handles of
  // the first.
  if (FTileDC) throw Exception(SFillTypeStarted);
  HDC CanvasDC = Canvas()->Handle();
  FTileDC = CreateCompatibleDC(CanvasDC);
  // Compatible with the canvas and not with the new memory context, whose initial bitmap is
  // monochrome.
  FTileBitmap = CreateCompatibleBitmap(CanvasDC, TileExtent, TileExtent);
  FOldTileBitmap = SelectObject(FTileDC, FTileBitmap);
  // Patterns rely on this background: they draw just their marks and leave the control's colour
  // showing between them.
  TFillDrawing::Solid(FTileDC, COLORREF(ColorToRGB(Color())), Rect(0, 0, TileExtent, TileExtent));
}

void TOCFormFill::EndTile()
{
  if (!FTileDC) return;
  // The original bitmap goes back in first so that the tile's own can be deleted. Clearing the
  // handles afterwards makes a second call harmless and lets BeginTile run again.
  SelectObject(FTileDC, FOldTileBitmap);
  DeleteObject(FTileBitmap);
  DeleteDC(FTileDC);
  FTileDC = nullptr;
  FTileBitmap = nullptr;
  FOldTileBitmap = nullptr;
}

void TOCFormFill::Paint()
{
  const auto& Entries = Registry();
  if (FFillIndex < 0 || FFillIndex >= Integer(Entries.size())) return;
  const TFillTypeProc Proc = Entries[size_t(FFillIndex)].Proc;
  // A pattern that leaves TileSize alone gets its full tile repeated.
  Integer TileSize = TileExtent;
  BeginTile();
  try {
    Proc(*this, TileSize);
    // The repeat must come before EndTile, since it copies from the tile.
    if (TileSize > 1) TFillDrawing{*this, FTileDC}.Repeat(TileSize);
  } catch (...) {
    EndTile();  // a failed pattern must not leave every later paint refused
    throw;
  }
  EndTile();
}

// ---------------------------------------------------------------------------------------------------
// TFillTypeEditor

TPropertyAttributes TFillTypeEditor::GetAttributes() { return TStringProperty::GetAttributes().Include(paValueList); }

void TFillTypeEditor::GetValues(const TGetStrProc& Proc)
{
  // The names come in the registry's sorted order, whatever order they were registered in.
  for (const String& Name : FillTypeNames()) Proc(Name);
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeFormFill()
{
  // Seeds Random, so the random patterns differ from one run of the program to the next.
  Randomize();
  static const TFillEntry Patterns[] = {
      {"Adobe", &Adobe},         {"Orleans", &Orleans},         {"Alcatraz", &Alcatraz},   {"Holes", &Holes},
      {"Oshawa", &Oshawa},       {"London", &London},           {"Hollywood", &Hollywood}, {"Minsk", &Minsk},
      {"Hanoi", &Hanoi},         {"Pittsburg", &Pittsburg},     {"Manhattan", &Manhattan}, {"Honolulu", &Honolulu},
      {"ElPaso", &ElPaso},       {"Sahara", &Sahara},           {"Smithsonian", &Smithsonian},
      {"Philadelphia", &Philadelphia}, {"Harvard", &Harvard}};
  // A name registered earlier keeps its own procedure, because RegisterFillType skips duplicates.
  for (const TFillEntry& Pattern : Patterns) RegisterFillType(Pattern.Name, Pattern.Proc);
  // Registering the class lets the component streaming system find it by name when a form is
  // loaded.
  RegisterClasses({TOCFormFill::StaticClass()});
}

// Controls that outlive this call report an empty FillType and paint nothing, thanks to the range
// checks on the index.
void FinalizeFormFill() { Registry().clear(); }
