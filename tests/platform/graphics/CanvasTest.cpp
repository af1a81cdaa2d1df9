/*
 * Draws through the canvas class onto in-memory 32-bit images and checks what reached the pixels,
 * as character pictures, colour counts, touched rectangles or raw snapshots. An image is made
 * first, its DC is handed to a canvas by SetHandle or by a lazy subclass's CreateHandle, the tools
 * are set, and after the drawing the image is read without going through the canvas. Other tests
 * watch the DC itself for the pen, brush and font selected in it, or check change events, locking
 * and tool assignment. Exact pictures are used where GDI's result is fixed, and bounds or minimum
 * counts where shapes and fonts may vary.
 */
#include "platform/win/WinApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A 32-bit top-down DIB section selected into a memory DC, made with the Windows API alone, whose pixels
// the tests read directly.
class TDib {
public:
  // The image starts filled with Fill, white by default, so that whatever a test draws stands out
  // against a known background. Width and Height must be positive, as the pixel loop and the
  // negated height rely on it.
  TDib(int Width, int Height, COLORREF Fill = RGB(255, 255, 255)) : W(Width), H(Height)
  {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Width;
    // A negative height makes the DIB top-down, so row 0 is the top row and pixel (X, Y) is simply
    // Bits[Y * W + X].
    Info.bmiHeader.biHeight = -Height;
    Info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel is one DWORD and rows need no padding, which is why W serves as the
    // stride throughout.
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    DC = CreateCompatibleDC(nullptr);
    void* BitsPtr = nullptr;
    Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &BitsPtr, nullptr, 0);
    Bits = static_cast<DWORD*>(BitsPtr);
    // The DC's original bitmap is kept because it has to go back in before this one can be
    // deleted.
    Old = SelectObject(DC, Bitmap);
    for (int I = 0; I < W * H; ++I) Bits[I] = ToPixel(Fill);
  }
  ~TDib()
  {
    // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
    // one is selected first and the DC goes last.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  // A copy would delete the same bitmap and DC a second time.
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;

  // Converts a DIB pixel, 0x00RRGGBB, to a COLORREF, 0x00BBGGRR: the pixel 0xFF0000 gives P >> 16
  // = 255 and so RGB(255, 0, 0). The top byte carries no colour and is masked off. X and Y must
  // lie inside the image.
  COLORREF At(int X, int Y) const
  {
    // GDI may batch drawing calls, so the batch has to be finished before the memory is read
    // directly.
    GdiFlush();
    DWORD P = Bits[Y * W + X] & 0xFFFFFF;
    return RGB(P >> 16, (P >> 8) & 0xFF, P & 0xFF);
  }
  // Writes straight to memory, bypassing the DC and with it any clip region, pen or mode; X and Y
  // must lie inside the image.
  void Set(int X, int Y, COLORREF C) { Bits[Y * W + X] = ToPixel(C); }
  // The pixels of colour C inside R (the whole image by default).
  int Count(COLORREF C, TRect R = {0, 0, 0, 0}) const
  {
    // An all-zero rectangle stands for the whole image; R must otherwise lie within it, since its
    // coordinates go to At unchecked.
    if (R == TRect{}) R = {0, 0, W, H};
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += At(X, Y) == C;
    return N;
  }
  // The smallest rectangle holding every pixel that is not Background; empty when none.
  TRect Touched(COLORREF Background = RGB(255, 255, 255)) const
  {
    // Starts inside out, with left and top at their maximum and right and bottom at zero, so the
    // first differing pixel sets all four sides.
    TRect R{W, H, 0, 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (At(X, Y) != Background) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          // Right and bottom are exclusive, as in a Windows RECT: a lone pixel at (3, 2) gives (3,
          // 2, 4, 3).
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    // A hit makes Right at least 1, so zero means that no pixel differed.
    return R.Right == 0 ? TRect{} : R;
  }
  // The image as rows of characters, one per pixel, from Legend ('?' for a colour it does not name).
  std::vector<String> Picture(const std::map<COLORREF, char>& Legend) const
  {
    std::vector<String> Rows;
    for (int Y = 0; Y < H; ++Y) {
      String Row;
      for (int X = 0; X < W; ++X) {
        auto It = Legend.find(At(X, Y));
        Row += It == Legend.end() ? '?' : It->second;
      }
      Rows.push_back(Row);
    }
    return Rows;
  }
  // Copies the raw DWORDs, including the top byte that At masks off, so comparing two snapshots is
  // stricter than comparing colours.
  std::vector<DWORD> Snapshot() const
  {
    GdiFlush();
    return std::vector<DWORD>(Bits, Bits + W * H);
  }

  const int W, H;
  HDC DC;

private:
  // The inverse of At's conversion, swapping red and blue: RGB(255, 0, 0) is 0x0000FF as a
  // COLORREF and becomes 0xFF0000 here.
  static DWORD ToPixel(COLORREF C) { return DWORD(GetRValue(C)) << 16 | DWORD(GetGValue(C)) << 8 | GetBValue(C); }
  HBITMAP Bitmap;
  HGDIOBJ Old;
  DWORD* Bits;
};

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
// A blended or unexpected colour has no entry and shows up as '?', which makes a picture
// comparison fail.
const std::map<COLORREF, char> Legend = {{White, '.'}, {Black, '#'}, {Red, 'r'}, {Blue, 'b'}};

// A canvas drawing in black on red over the DIB.
class CanvasTest : public ::testing::Test {
protected:
  CanvasTest() : Dib(12, 8)
  {
    Canvas.SetHandle(Dib.DC);
    Canvas.Brush()->SetColor(clRed);
  }
  // Declared before the canvas and so destroyed after it: the canvas puts the DC's own objects
  // back on destruction and needs the DC alive for that.
  TDib Dib;
  TCanvas Canvas;
};

// Writes "<" before and ">" after a change into one string, so a single comparison checks both the
// number of events and their order.
class TChangeLog : public TObject {
  CORVANE_CLASS(TChangeLog, TObject, "CanvasTest")
public:
  void Changing(TObject*) { Log += "<"; }
  void Changed(TObject*) { Log += ">"; }
  String Log;
};

// A canvas that makes its DC only when drawing needs one, as a control's or a bitmap's does.
class TLazyCanvas : public TCanvas {
  CORVANE_CLASS(TLazyCanvas, TCanvas, "CanvasTest")
public:
  // The DC is borrowed: the caller's TDib owns and deletes it, and this class merely passes it on.
  explicit TLazyCanvas(HDC DC) : FDC(DC) {}
  // Counts the requests for a handle, to show that drawing again reuses the one already set.
  int Created = 0;
  using TCanvas::BrushCopyFromDC;

protected:
  // Must leave a handle set on the canvas, because the drawing call that asked for it goes on to
  // use it.
  void CreateHandle() override
  {
    ++Created;
    SetHandle(FDC);
  }

private:
  HDC FDC;
};

// A graphic that fills the rectangle it is drawn into with blue, and records it.
class TBlockGraphic : public TGraphic {
  CORVANE_CLASS(TBlockGraphic, TGraphic, "CanvasTest")
public:
  TBlockGraphic(Integer W, Integer H) : FW(W), FH(H) {}
  // Width alone decides, so a graphic of width 0 is empty whatever its height.
  bool Empty() const override { return FW == 0; }
  Integer Height() const override { return FH; }
  void SetHeight(Integer Value) override { FH = Value; }
  Integer Width() const override { return FW; }
  void SetWidth(Integer Value) override { FW = Value; }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) override {}
  // Stays all zero until Draw runs, which lets a test tell a skipped graphic from a drawn one.
  TRect DrawnInto;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override
  {
    DrawnInto = Rect;
    // Uses a brush of its own through the Windows API, so the result does not depend on the
    // canvas's brush.
    HBRUSH Brush = CreateSolidBrush(Blue);
    ::FillRect(ACanvas->Handle(), reinterpret_cast<const RECT*>(&Rect), Brush);
    DeleteObject(Brush);
  }

private:
  Integer FW, FH;
};
}  // namespace

// The empty bodies publish no properties for these classes.
CORVANE_PUBLISHED(TChangeLog, C) {}
CORVANE_PUBLISHED(TLazyCanvas, C) {}
CORVANE_PUBLISHED(TBlockGraphic, C) {}

TEST_F(CanvasTest, RectangleAndFillRectLeaveOutTheRightAndBottomEdges)
{
  // Covers columns 1 to 6 and rows 1 to 5: the black pen draws the outline and the red brush fills
  // the 4 x 3 pixels within.
  Canvas.Rectangle(1, 1, 7, 6);
  Canvas.Brush()->SetColor(clBlue);
  Canvas.FillRect(Rect(8, 2, 11, 4));
  Canvas.Brush()->SetColor(clBlack);
  // FrameRect draws with the brush and not the pen, hence the change to black. The 3 x 3 frame
  // leaves its middle pixel, (9, 6), white.
  Canvas.FrameRect(Rect(8, 5, 11, 8));
  EXPECT_EQ(Dib.Picture(Legend), (std::vector<String>{
                                     "............",
                                     ".######.....",
                                     ".#rrrr#.bbb.",
                                     ".#rrrr#.bbb.",
                                     ".#rrrr#.....",
                                     ".######.###.",
                                     "........#.#.",
                                     "........###.",
                                 }));
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPointAndMoveThePen)
{
  // The first line paints x 1 to 5 and leaves out (6, 1), which the second then paints as its own
  // start, going on down to y 3. The polyline likewise leaves out its last point, (11, 2).
  Canvas.MoveTo(1, 1);
  Canvas.LineTo(6, 1);
  EXPECT_EQ(Canvas.PenPos(), Point(6, 1));
  Canvas.LineTo(6, 4);
  const TPoint Points[] = {{9, 6}, {9, 2}, {11, 2}};
  Canvas.Polyline(Points);
  EXPECT_EQ(Canvas.PenPos(), Point(6, 4));  // Polyline neither uses nor moves it
  EXPECT_EQ(Dib.Picture(Legend), (std::vector<String>{
                                     "............",
                                     ".######.....",
                                     "......#..##.",
                                     "......#..#..",
                                     ".........#..",
                                     ".........#..",
                                     ".........#..",
                                     "............",
                                 }));
}

TEST_F(CanvasTest, XorPenTwiceRestoresTheSurface)
{
  // Gives the surface varied colours, so that restoring it is a real check. The largest components
  // are 220, 210 and 77, so none overflows a byte.
  for (int Y = 0; Y < Dib.H; ++Y)
    for (int X = 0; X < Dib.W; ++X) Dib.Set(X, Y, RGB(X * 20, Y * 30, (X * Y) % 256));
  const std::vector<DWORD> Before = Dib.Snapshot();
  Canvas.Pen()->SetMode(pmXor);
  Canvas.Pen()->SetColor(0x3C5A7E);
  Canvas.Pen()->SetWidth(2);
  // Without this the rectangle's interior would be filled as well as outlined.
  Canvas.Brush()->SetStyle(bsClear);
  // Self-crossing strokes do no harm: applying the same XOR sequence twice flips each pixel an
  // even number of times.
  auto Draw = [&] {
    Canvas.MoveTo(0, 0);
    Canvas.LineTo(11, 7);
    Canvas.Rectangle(2, 1, 10, 7);
  };
  Draw();
  EXPECT_NE(Dib.Snapshot(), Before);
  Draw();
  EXPECT_EQ(Dib.Snapshot(), Before);

  // pmNot inverts the surface and ignores the pen's colour, so the expected pixel is the
  // complement of the one stored before.
  Canvas.Pen()->SetMode(pmNot);
  Canvas.Pen()->SetWidth(1);
  Canvas.MoveTo(0, 0);
  // Ends at x 12, one past the last column, because the end point is left out and column 11 has to
  // be inverted too.
  Canvas.LineTo(12, 0);
  for (int X = 0; X < 12; ++X) {
    // Before holds rows one after another, so its first 12 entries are row 0, in DIB byte order
    // and not as COLORREFs.
    DWORD P = ~Before[X] & 0xFFFFFF;
    EXPECT_EQ(Dib.At(X, 0), RGB(P >> 16, (P >> 8) & 0xFF, P & 0xFF)) << X;
  }
}

TEST(CanvasPens, StylesAndWidthsFollowTheWindowsRules)
{
  // A line from x 5 to x 45 on row 4: the row as drawn, and the rows touched. Styled lines one pixel wide
  // repeat the system's patterns (dash 18 on 6 off, dot 3 on 3 off, dash-dot 9-6-3-6, dash-dot-dot
  // 9-3-3-3-3-3); a styled cosmetic pen wider than one pixel draws solid, with round ends.
  struct Case {
    TPenStyle Style;
    Integer Width;
    // Row 4 as Picture gives it; Rows below is the height of the touched area, 0 when nothing is
    // drawn.
    const char* Row;
    int Rows;
  };
  const Case Cases[] = {
      {psSolid, 1, ".....########################################.....", 1},
      {psDash, 1, ".....##################......################.....", 1},
      {psDot, 1, ".....###...###...###...###...###...###...###......", 1},
      {psDashDot, 1, ".....#########......###......#########......#.....", 1},
      {psDashDotDot, 1, ".....#########...###...###...#########...###......", 1},
      {psClear, 1, "..................................................", 0},
      {psSolid, 3, "....###########################################...", 3},
      {psDash, 3, "....###########################################...", 3},
  };
  for (const Case& C : Cases) {
    TDib Dib(50, 9);
    TCanvas Canvas;
    Canvas.SetHandle(Dib.DC);
    Canvas.Pen()->SetStyle(C.Style);
    Canvas.Pen()->SetWidth(C.Width);
    // A clear brush leaves the gaps of styled lines transparent, so the white surface shows there.
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.MoveTo(5, 4);
    // Covers x 5 to 44, 40 pixels, and the pattern is cut off at the end: for psDash 18 on, 6 off
    // and 16 on. A pen of width 3 reaches one pixel beyond both end points, from 4 to 46.
    Canvas.LineTo(45, 4);
    EXPECT_EQ(Dib.Picture(Legend)[4], C.Row) << int(C.Style) << "/" << C.Width;
    EXPECT_EQ(Dib.Touched().Height(), C.Rows) << int(C.Style) << "/" << C.Width;
    EXPECT_EQ(Dib.Count(Black) + Dib.Count(White), 50 * 9) << "only the pen's colour is drawn";
  }
  // With a solid brush the gaps take the brush's colour (the canvas's opaque background).
  TDib Dib(50, 1);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  Canvas.Pen()->SetStyle(psDash);
  Canvas.Brush()->SetColor(clRed);
  Canvas.MoveTo(5, 0);
  Canvas.LineTo(45, 0);
  EXPECT_EQ(Dib.Picture(Legend)[0], ".....##################rrrrrr################.....");

  // A wide pen is centred on a shape's outline, which runs through the box's outer pixels less the right
  // and bottom edges (5 and 14 here); an inside-frame one stays inside the bounding box.
  for (TPenStyle Style : {psSolid, psInsideFrame}) {
    TDib Dib(20, 20);
    TCanvas Canvas;
    Canvas.SetHandle(Dib.DC);
    Canvas.Pen()->SetWidth(4);
    Canvas.Pen()->SetStyle(Style);
    // The solid pen of width 4 reaches two pixels out from 5, to 3, and one pixel out from 14, to
    // 15, so the exclusive right and bottom edges are 16.
    Canvas.Rectangle(5, 5, 15, 15);
    TRect Touched = Dib.Touched();
    if (Style == psInsideFrame) EXPECT_EQ(Touched, Rect(5, 5, 15, 15));
    else EXPECT_EQ(Touched, Rect(3, 3, 16, 16));
  }
}

TEST_F(CanvasTest, ShapesStayInsideTheirBoundingBoxLessTheRightAndBottomEdges)
{
  struct Case {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  };
  const TPoint Triangle[] = {{2, 1}, {9, 1}, {2, 6}};
  // The points stop at x 9 and y 6, the last pixels inside the box (2, 1, 10, 7) that the checks
  // below use. A Bezier curve never leaves the hull of its control points.
  const TPoint Curve[] = {{2, 6}, {2, 1}, {9, 1}, {9, 6}};
  // The arc, chord and pie run from the ray towards (10, 4) to the ray towards (2, 4). GDI goes
  // counter-clockwise by default, so they take the upper half.
  const Case Cases[] = {
      {"Ellipse", [](TCanvas& C) { C.Ellipse(2, 1, 10, 7); }},
      {"RoundRect", [](TCanvas& C) { C.RoundRect(2, 1, 10, 7, 4, 4); }},
      {"Arc", [](TCanvas& C) { C.Arc(2, 1, 10, 7, 10, 4, 2, 4); }},
      {"Chord", [](TCanvas& C) { C.Chord(2, 1, 10, 7, 10, 4, 2, 4); }},
      {"Pie", [](TCanvas& C) { C.Pie(2, 1, 10, 7, 10, 4, 2, 4); }},
      {"Polygon", [&](TCanvas& C) { C.Polygon(Triangle); }},
      {"PolyBezier", [&](TCanvas& C) { C.PolyBezier(Curve); }},
  };
  for (const Case& C : Cases) {
    // A new image for each case, so that one shape's pixels cannot count towards another's bounds.
    TDib Dib(12, 8);
    TCanvas Canvas;
    Canvas.SetHandle(Dib.DC);
    Canvas.Brush()->SetColor(clRed);
    C.Draw(Canvas);
    TRect Touched = Dib.Touched();
    EXPECT_FALSE(IsRectEmpty(Touched)) << C.Name;
    EXPECT_GE(Touched.Left, 2) << C.Name;
    EXPECT_GE(Touched.Top, 1) << C.Name;
    EXPECT_LE(Touched.Right, 10) << C.Name;
    EXPECT_LE(Touched.Bottom, 7) << C.Name;
  }
  // Filled shapes fill with the brush; an arc does not.
  TDib ArcDib(12, 8);
  TCanvas ArcCanvas;
  ArcCanvas.SetHandle(ArcDib.DC);
  ArcCanvas.Brush()->SetColor(clRed);
  ArcCanvas.Arc(2, 1, 10, 7, 10, 4, 2, 4);
  // The brush is red, so a single red pixel would mean that the arc had been filled.
  EXPECT_EQ(ArcDib.Count(Red), 0);
  Canvas.Pie(0, 0, 12, 8, 12, 4, 0, 4);  // the upper half
  // The pie's straight edge lies near row 4, so only rows well clear of it are checked: red in
  // rows 0 to 2, none in rows 5 to 7.
  EXPECT_GT(Dib.Count(Red, Rect(0, 0, 12, 3)), 10);
  EXPECT_EQ(Dib.Count(Red, Rect(0, 5, 12, 8)), 0);
}

TEST_F(CanvasTest, ClipRegionLimitsDrawingAndIsTheClipRect)
{
  EXPECT_EQ(Canvas.ClipRect(), Rect(0, 0, 12, 8));
  HRGN Region = CreateRectRgn(3, 2, 7, 5);
  SelectClipRgn(Dib.DC, Region);
  // SelectClipRgn works with a copy of the region, so the original can be deleted at once.
  DeleteObject(Region);
  EXPECT_EQ(Canvas.ClipRect(), Rect(3, 2, 7, 5));
  Canvas.FillRect(Rect(0, 0, 12, 8));
  // The clip region is 4 x 3 pixels. Getting 12 both here and inside the region shows that it was
  // filled completely and that nothing outside was touched.
  EXPECT_EQ(Dib.Count(Red), 12);
  EXPECT_EQ(Dib.Count(Red, Rect(3, 2, 7, 5)), 12);
  EXPECT_EQ(Canvas.Pixels(3, 2), TColor(Red));
}

TEST_F(CanvasTest, PixelsReadAndWriteSingleColours)
{
  Canvas.SetPixels(4, 3, clBlue);
  // A system colour is an index and not an RGB value, so it reads back as the colour it stands
  // for.
  Canvas.SetPixels(5, 3, clBtnFace);
  EXPECT_EQ(Dib.At(4, 3), Blue);
  EXPECT_EQ(Canvas.Pixels(4, 3), clBlue);
  EXPECT_EQ(Canvas.Pixels(5, 3), ColorToRGB(clBtnFace));
  EXPECT_EQ(Dib.Count(White), 12 * 8 - 2);
  EXPECT_EQ(Canvas.Pixels(12, 0), -1);  // off the surface: CLR_INVALID
}

TEST(CanvasText, TextOutDrawsFromTheTopLeftAndMovesThePenToItsEnd)
{
  TDib Dib(120, 40);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  Canvas.Font()->SetName("Arial");
  // A negative height asks for a character height of 16 without the internal leading, so the whole
  // cell is at least 16 high.
  Canvas.Font()->SetHeight(-16);
  Canvas.Font()->SetColor(clBlack);
  Canvas.Brush()->SetStyle(bsClear);
  const String Text = "Hello";
  TSize Extent = Canvas.TextExtent(Text);
  EXPECT_EQ(Canvas.TextWidth(Text), Extent.cx);
  EXPECT_EQ(Canvas.TextHeight(Text), Extent.cy);
  EXPECT_GT(Extent.cx, 20);
  EXPECT_GE(Extent.cy, 16);
  Canvas.TextOut(10, 5, Text);
  // The pen moves right by the width of the text and stays on the same line, ready for more text
  // to follow.
  EXPECT_EQ(Canvas.PenPos(), Point(10 + Extent.cx, 5));
  TRect Ink = Dib.Touched();
  EXPECT_GE(Ink.Left, 10);
  EXPECT_GE(Ink.Top, 5);
  EXPECT_LE(Ink.Right, 10 + Extent.cx);
  EXPECT_LE(Ink.Bottom, 5 + Extent.cy);
  // A loose lower limit, since the exact glyph shapes depend on the font installed.
  EXPECT_GT(Ink.Width(), Extent.cx / 2);

  // An opaque brush fills the text's cell behind it.
  TDib Opaque(120, 40);
  // The canvas moves to another DC here, and the font set earlier has to follow it.
  Canvas.SetHandle(Opaque.DC);
  Canvas.Brush()->SetColor(clRed);
  Canvas.TextOut(10, 5, Text);
  const TRect Cell = Bounds(10, 5, Extent.cx, Extent.cy);
  EXPECT_EQ(Opaque.Touched(), Cell);
  // Red and black together must make up the entire cell, so glyph edges smoothed into a blend of
  // the two would fail here.
  EXPECT_EQ(Opaque.Count(Red, Cell) + Opaque.Count(Black, Cell), Extent.cx * Extent.cy);
  EXPECT_GT(Opaque.Count(Black, Cell), 20);
  // Text alignment of the DC is honoured (the canvas leaves it to the caller).
  TDib Right(120, 40);
  Canvas.SetHandle(Right.DC);
  Canvas.Brush()->SetStyle(bsClear);
  SetTextAlign(Right.DC, TA_RIGHT | TA_BOTTOM);
  // With this alignment (100, 30) is the bottom right corner of the text, so the ink lies to the
  // left of and above it.
  Canvas.TextOut(100, 30, Text);
  TRect RightInk = Right.Touched();
  EXPECT_LE(RightInk.Right, 100);
  EXPECT_LE(RightInk.Bottom, 30);
  EXPECT_GE(RightInk.Left, 100 - Extent.cx);
}

TEST(CanvasText, TextRectClipsToItsRectangleAndFillsItWithAnOpaqueBrush)
{
  TDib Dib(100, 30);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  Canvas.Font()->SetName("Arial");
  Canvas.Font()->SetHeight(-16);
  Canvas.Font()->SetColor(clBlack);
  Canvas.Brush()->SetColor(clRed);
  const TRect Box = Rect(20, 5, 45, 25);
  // The text begins 10 pixels left of the box, so both the left and the right edge have to cut it.
  Canvas.TextRect(Box, 10, 6, "WWWWWWWW");  // starts left of the box and runs far past it
  EXPECT_EQ(Dib.Touched(), Box);
  EXPECT_GT(Dib.Count(Black, Box), 10);
  EXPECT_EQ(Dib.Count(Red, Box) + Dib.Count(Black, Box), Box.Width() * Box.Height());

  TDib Clear(100, 30);
  // The same text with a clear brush: the clipping must remain although no background is filled.
  Canvas.SetHandle(Clear.DC);
  Canvas.Brush()->SetStyle(bsClear);
  Canvas.TextRect(Box, 10, 6, "WWWWWWWW");
  TRect Ink = Clear.Touched();
  EXPECT_EQ(Clear.Count(Red), 0);
  EXPECT_GE(Ink.Left, Box.Left);
  EXPECT_LE(Ink.Right, Box.Right);
}

TEST(CanvasFill, FloodFillFillsToTheBorderOrTheSurfaceColour)
{
  TDib Dib(12, 10);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  Canvas.Brush()->SetStyle(bsClear);
  Canvas.Rectangle(1, 1, 9, 8);  // a black frame around 6 x 5 white pixels
  Canvas.Brush()->SetColor(clRed);
  // Spreads over whatever is not black, starting from (4, 4), so the frame contains it.
  Canvas.FloodFill(4, 4, clBlack, fsBorder);
  EXPECT_EQ(Dib.Count(Red), 6 * 5);
  EXPECT_EQ(Dib.Count(Red, Rect(2, 2, 8, 7)), 6 * 5);

  Canvas.Brush()->SetColor(clBlue);
  // Replaces the connected area of white instead. The frame leaves a margin on all sides, so the
  // outside is one piece: 120 pixels less the frame's 8 x 7 box is 64.
  Canvas.FloodFill(0, 0, clWhite, fsSurface);  // the white outside the frame
  EXPECT_EQ(Dib.Count(Blue), 12 * 10 - 8 * 7);
  EXPECT_EQ(Dib.Count(White), 0);
  EXPECT_EQ(Dib.Count(Red), 6 * 5);
}

TEST_F(CanvasTest, DrawFocusRectIsADottedXorFrame)
{
  const std::vector<DWORD> Before = Dib.Snapshot();
  Canvas.DrawFocusRect(Rect(1, 1, 11, 7));
  std::vector<String> Picture = Dib.Picture(Legend);
  // Hides the colour constant of the same name inside this test; the black pixels are recognised
  // by '#' in the picture.
  int Black = 0;
  for (int Y = 0; Y < Dib.H; ++Y)
    for (int X = 0; X < Dib.W; ++X) {
      // The frame covers x 1 to 10 and y 1 to 6, which is two rows of 10 and two columns of 4
      // more: 28 pixels.
      bool OnFrame = X >= 1 && X < 11 && Y >= 1 && Y < 7 && (X == 1 || X == 10 || Y == 1 || Y == 6);
      if (!OnFrame) EXPECT_EQ(Picture[Y][X], '.') << X << "," << Y;
      else Black += Picture[Y][X] == '#';
    }
  // Every other pixel of the 28 on the frame.
  EXPECT_EQ(Black, 14);
  // Neighbours along the top edge must differ, which a count of 14 alone would not show.
  for (int X = 1; X < 10; ++X) EXPECT_NE(Dib.At(X, 1), Dib.At(X + 1, 1)) << X;
  // Drawing the same frame again undoes the XOR, which is how a focus rectangle is removed.
  Canvas.DrawFocusRect(Rect(1, 1, 11, 7));
  EXPECT_EQ(Dib.Snapshot(), Before);
}

TEST(CanvasCopy, CopyRectStretchesWithTheCopyMode)
{
  TDib Source(4, 2);
  Source.Set(0, 0, Red);
  Source.Set(1, 0, Blue);
  Source.Set(2, 1, Black);
  TCanvas From;
  From.SetHandle(Source.DC);
  TDib Dest(8, 4);
  TCanvas To;
  To.SetHandle(Dest.DC);
  // Doubles both dimensions, so a source pixel becomes a 2 x 2 block: the black one at (2, 1)
  // lands on columns 4 and 5 of rows 2 and 3.
  To.CopyRect(Rect(0, 0, 8, 4), &From, Rect(0, 0, 4, 2));
  EXPECT_EQ(Dest.Picture(Legend), (std::vector<String>{
                                      "rrbb....",
                                      "rrbb....",
                                      "....##..",
                                      "....##..",
                                  }));
  // Copies the inverse of the source: red turns into cyan, white into black and black into white.
  To.SetCopyMode(cmNotSrcCopy);
  To.CopyRect(Rect(0, 0, 4, 2), &From, Rect(0, 0, 4, 2));
  EXPECT_EQ(Dest.At(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(Dest.At(3, 0), Black);
  EXPECT_EQ(Dest.At(2, 1), White);
}

TEST(CanvasCopy, BrushCopyReplacesOneColourWithTheBrush)
{
  TDib Source(4, 2);
  Source.Set(1, 0, Red);
  Source.Set(2, 1, Red);
  Source.Set(3, 1, Black);
  // A black destination makes the copied white pixels visible.
  TDib Dest(4, 2, Black);
  // TLazyCanvas is used because its using declaration lets the test call BrushCopyFromDC, and it
  // supplies the DC on first need.
  TLazyCanvas Canvas(Dest.DC);
  Canvas.Brush()->SetColor(clBlue);
  Canvas.BrushCopyFromDC(Rect(0, 0, 4, 2), Source.DC, Rect(0, 0, 4, 2), clRed);
  EXPECT_EQ(Dest.Picture(Legend), (std::vector<String>{".b..", "..b#"}));

  // With a clear brush the canvas shows through instead.
  TDib Behind(4, 2, Black);
  TLazyCanvas Clear(Behind.DC);
  Clear.Brush()->SetStyle(bsClear);
  Clear.BrushCopyFromDC(Rect(0, 0, 4, 2), Source.DC, Rect(0, 0, 4, 2), clRed);
  // The two red source pixels leave the black destination as it was, while (3, 1) is black because
  // the source is.
  EXPECT_EQ(Behind.Picture(Legend), (std::vector<String>{".#..", "..##"}));
}

TEST(CanvasDraw, DrawAndStretchDrawHandTheGraphicItsRectangle)
{
  TDib Dib(12, 8);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  TBlockGraphic Graphic(3, 2);
  // Draw adds the graphic's own size to the position: 3 x 2 at (4, 5) gives (4, 5, 7, 7).
  Canvas.Draw(4, 5, &Graphic);
  EXPECT_EQ(Graphic.DrawnInto, Rect(4, 5, 7, 7));
  EXPECT_EQ(Dib.Count(Blue), 6);
  Canvas.StretchDraw(Rect(0, 0, 2, 4), &Graphic);
  EXPECT_EQ(Graphic.DrawnInto, Rect(0, 0, 2, 4));
  // The stretched 2 x 4 block adds 8 pixels to the first 6, as the two do not overlap.
  EXPECT_EQ(Dib.Count(Blue), 14);

  TBlockGraphic Empty(0, 0);
  Canvas.Draw(0, 0, &Empty);
  // The telling case for an empty graphic: its rectangle is not empty, so DrawnInto would change
  // if Draw were called.
  Canvas.StretchDraw(Rect(0, 0, 5, 5), &Empty);
  Canvas.Draw(0, 0, nullptr);
  EXPECT_EQ(Empty.DrawnInto, TRect{});
}

TEST(CanvasHandle, ToolsAreSelectedWhenNeededAndTheDcsOwnAreRestored)
{
  TDib Dib(12, 8);
  // Noted before a canvas touches the DC, to compare with once it lets go.
  HGDIOBJ OwnPen = GetCurrentObject(Dib.DC, OBJ_PEN);
  HGDIOBJ OwnBrush = GetCurrentObject(Dib.DC, OBJ_BRUSH);
  HGDIOBJ OwnFont = GetCurrentObject(Dib.DC, OBJ_FONT);
  {
    // Lives in an inner scope so that its destructor has run, with the DC still there, by the last
    // two checks.
    TCanvas Canvas;
    Canvas.SetHandle(Dib.DC);
    Canvas.Brush()->SetColor(clRed);
    Canvas.FillRect(Rect(0, 0, 2, 2));  // needs the brush only
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_BRUSH), Canvas.Brush()->Handle());
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_PEN), OwnPen);
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_FONT), OwnFont);

    Canvas.Pen()->SetColor(clBlue);
    Canvas.LineTo(5, 5);
    // Kept so that the old GDI pen can still be asked about after the canvas has moved on to
    // another.
    HPEN Blue = Canvas.Pen()->Handle();
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_PEN), Blue);
    // A tool that changes leaves the DC at once, so its old object can go.
    Canvas.Pen()->SetColor(clGreen);
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_PEN), OwnPen);
    // GetObjectType returns 0 for a handle that is no longer valid, so the blue pen has been
    // deleted.
    EXPECT_EQ(GetObjectType(Blue), 0u);

    HDC DC = Canvas.Handle();  // everything selected for a caller who draws
    EXPECT_EQ(DC, Dib.DC);
    EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), Canvas.Font()->Handle());
    EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Canvas.Pen()->Handle());
    EXPECT_EQ(GetROP2(DC), R2_COPYPEN);
    EXPECT_EQ(GetTextColor(DC), COLORREF(ColorToRGB(clWindowText)));

    Canvas.Refresh();
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_BRUSH), OwnBrush);
    // Selects the tools again, so that letting go of the handle has something to restore.
    Canvas.Rectangle(0, 0, 3, 3);
    Canvas.SetHandle(nullptr);  // letting go restores the DC's own objects
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_PEN), OwnPen);
    EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_BRUSH), OwnBrush);
    EXPECT_FALSE(Canvas.HandleAllocated());
    Canvas.SetHandle(Dib.DC);
    // Drawing text puts the canvas's font into the DC, which gives the destructor a font to undo.
    Canvas.TextOut(0, 0, "x");
  }
  EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_FONT), OwnFont);  // and so does destruction
  EXPECT_EQ(GetCurrentObject(Dib.DC, OBJ_PEN), OwnPen);
}

TEST(CanvasHandle, ThePenPositionCarriesOverToTheNextHandle)
{
  TDib First(10, 10), Second(10, 10);
  TCanvas Canvas;
  Canvas.SetHandle(First.DC);
  Canvas.MoveTo(3, 4);
  Canvas.SetHandle(Second.DC);
  EXPECT_EQ(Canvas.PenPos(), Point(3, 4));
  // Starts from the carried position and paints y 4 to 7, four pixels, on the second image.
  Canvas.LineTo(3, 8);
  EXPECT_EQ(Second.Count(Black), 4);
}

TEST(CanvasHandle, WithoutAHandleDrawingIsRefusedAndCreateHandleIsAskedFirst)
{
  TCanvas Canvas;
  // Written as try and catch because the message is checked too; ADD_FAILURE reports the case
  // where nothing is thrown.
  try {
    Canvas.Rectangle(0, 0, 2, 2);
    ADD_FAILURE() << "drew without a handle";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "Canvas does not allow drawing");
  }
  // Measuring text needs a DC just as drawing does, so it is refused in the same way.
  EXPECT_THROW(Canvas.TextWidth("x"), EInvalidOperation);

  TDib Dib(4, 4);
  TLazyCanvas Lazy(Dib.DC);
  EXPECT_FALSE(Lazy.HandleAllocated());
  Lazy.FillRect(Rect(0, 0, 2, 2));
  // The second fill finds the handle already set, so CreateHandle is not called again.
  Lazy.FillRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(Lazy.Created, 1);
  EXPECT_EQ(Dib.Count(White), 16);  // the default brush is white: drawn, and nothing else touched
  Lazy.Brush()->SetColor(clRed);
  // Red shows that the fills really reach the image, which white on white cannot.
  Lazy.FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Dib.Count(Red), 16);
}

TEST_F(CanvasTest, DrawingCallsFireOnChangingThenOnChange)
{
  TChangeLog Log;
  Canvas.SetOnChanging(Bind<&TChangeLog::Changing>(&Log));
  Canvas.SetOnChange(Bind<&TChangeLog::Changed>(&Log));
  Canvas.FillRect(Rect(0, 0, 1, 1));
  Canvas.TextOut(0, 0, "a");
  Canvas.MoveTo(1, 1);  // moving draws nothing
  Canvas.TextWidth("a");
  EXPECT_EQ(Log.Log, "<><>");
  // Asking for the handle counts as a change, because the caller may draw with it unseen by the
  // canvas.
  Canvas.Handle();
  EXPECT_EQ(Log.Log, "<><><>");
}

TEST_F(CanvasTest, ToolsAssignedThroughTheCanvasAreCopies)
{
  TFont Font;
  Font.SetName("Tahoma");
  Canvas.SetFont(&Font);
  EXPECT_EQ(Canvas.Font()->Name(), "Tahoma");
  // The canvas keeps a font object of its own and takes over the settings, so the caller's font
  // can go away.
  EXPECT_NE(Canvas.Font(), &Font);
  TPen Pen;
  Pen.SetWidth(5);
  Canvas.SetPen(&Pen);
  EXPECT_EQ(Canvas.Pen()->Width(), 5);
  // The pen objects are separate, yet equal settings give both the same GDI handle.
  EXPECT_EQ(Canvas.Pen()->Handle(), Pen.Handle());
}

TEST_F(CanvasTest, LockCountsHoldersAndTryLockFailsFromAnotherThread)
{
  Canvas.Lock();
  EXPECT_EQ(Canvas.LockCount(), 1);
  bool Other = true;
  // Uses a second thread because the holder's own TryLock would succeed. The join comes before
  // Other is read, so the threads never use it at the same time.
  std::thread([&] { Other = Canvas.TryLock(); }).join();
  EXPECT_FALSE(Other);
  EXPECT_TRUE(Canvas.TryLock());  // the holder may lock again
  EXPECT_EQ(Canvas.LockCount(), 2);
  Canvas.Unlock();
  // Two unlocks answer the Lock and the TryLock above; the count must be back at 0 before another
  // thread can get in.
  Canvas.Unlock();
  EXPECT_EQ(Canvas.LockCount(), 0);
  std::thread([&] {
    Other = Canvas.TryLock();
    // The thread that took the lock also has to release it, before it ends.
    if (Other) Canvas.Unlock();
  }).join();
  EXPECT_TRUE(Other);
}

TEST(CanvasFill, ABrushWithABitmapPaintsItsPatternFromTheDcsOrigin)
{
  // Declared before the canvas and so destroyed after it: the brush returns this very pointer and
  // not a copy.
  TBitmap Pattern;
  Pattern.SetSize(8, 8);
  Pattern.Canvas()->Brush()->SetColor(clWhite);
  Pattern.Canvas()->FillRect(Rect(0, 0, 8, 8));
  Pattern.Canvas()->Brush()->SetColor(clBlue);
  Pattern.Canvas()->FillRect(Rect(0, 0, 4, 4));  // the top-left quarter blue

  TDib Dib(16, 16);
  TCanvas Canvas;
  Canvas.SetHandle(Dib.DC);
  Canvas.Brush()->SetBitmap(&Pattern);
  EXPECT_EQ(Canvas.Brush()->Bitmap(), &Pattern);
  // Starts at (2, 2) on purpose: the pattern is still counted from (0, 0), so the blue cells are
  // those with X % 8 and Y % 8 below 4.
  Canvas.FillRect(Rect(2, 2, 14, 14));
  for (int Y = 2; Y < 14; ++Y)
    for (int X = 2; X < 14; ++X) EXPECT_EQ(Dib.At(X, Y), X % 8 < 4 && Y % 8 < 4 ? Blue : White) << X << "," << Y;
  // Within 2 to 13 the blue columns are 2, 3 and 8 to 11, and the rows the same, so 6 x 6 = 36
  // pixels.
  EXPECT_EQ(Dib.Count(Blue), 4 * 4 + 2 * 2 * 4 + 2 * 2);  // the whole quarter at 4..7 and cut ones at the edges
}
