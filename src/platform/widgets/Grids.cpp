/*
 * Draws a scrolling table of cells, moves a selection through it by keyboard and mouse, and edits
 * the current cell in one child edit control. The state is small: the first scrolled cell
 * (FTopLeft), the two ends of the selection (FCurrent and FAnchor), and FGridState for a mouse
 * drag in progress. Pixel positions are not kept but worked out afresh by CalcDrawInfo, which
 * painting, hit testing and scrolling share. Input ends in MoveCurrent, MoveAnchor or MoveTopLeft,
 * which invalidate what changed, and Paint then hands the visible cells to DrawCell. Typed text
 * goes back through UpdateText to SetEditText, and has to do so before cell indices change; the
 * string grid keeps its texts in a map of the filled cells.
 */
#include "platform/widgets/Grids.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
using SysConst::SInvalidPropertyValue;
constexpr const char* SIndexOutOfRange = "Grid index out of range";
constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";
constexpr const char* SInvalidStringGridOp = "Cannot insert or delete rows from grid";
constexpr const char* SGridBorderStyle = "A grid's BorderStyle is bsNone or bsSingle";

constexpr UINT_PTR ScrollTimer = 1;  // scrolls while the mouse selects or moves beyond the cells

// Marked noreturn, so a caller can use it as a guard: the code after a check may index the vectors
// without a further test.
[[noreturn]] void InvalidOp(const char* Message) { throw EInvalidGridOperation(Message); }

template <class T>
T Clamp(T Value, T Low, T High)
{
  // Low is tested first and an inverted range is no error: Clamp(5, 1, 0) gives 0, which is below
  // Low. Callers therefore raise High with std::max where a grid may have no free cell.
  return Value < Low ? Low : (Value > High ? High : Value);
}

// Moves the entry at FromIndex to ToIndex, shifting those between (a column or row moved).
void MoveExtent(std::vector<Integer>& Extents, Integer FromIndex, Integer ToIndex)
{
  // An empty vector means that all entries have the default extent, so there is nothing to move.
  if (Extents.empty()) return;
  Integer Value = Extents[size_t(FromIndex)];
  // ToIndex is the final position, counted after the erase. With {10, 20, 30, 40}, moving 0 to 2
  // first leaves {20, 30, 40} and then gives {20, 30, 10, 40}.
  Extents.erase(Extents.begin() + FromIndex);
  Extents.insert(Extents.begin() + ToIndex, Value);
}

// The index Index has after an entry moved from FromIndex to ToIndex.
Integer MovedIndex(Integer Index, Integer FromIndex, Integer ToIndex)
{
  // Must give the same order as MoveExtent, or widths and cells part ways. For a move from 1 to 3,
  // index 1 becomes 3, 2 becomes 1, 3 becomes 2, and 0 and 4 stay as they are.
  if (Index == FromIndex) return ToIndex;
  if (FromIndex < ToIndex && Index > FromIndex && Index <= ToIndex) return Index - 1;
  if (FromIndex > ToIndex && Index >= ToIndex && Index < FromIndex) return Index + 1;
  return Index;
}
}  // namespace

TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2)
{
  // The coordinates may come in either order, as an anchor can lie before or after the current
  // cell. The edges are inclusive: one cell gives Left == Right and Top == Bottom.
  return {std::min(Coord1.X, Coord2.X), std::min(Coord1.Y, Coord2.Y), std::max(Coord1.X, Coord2.X),
          std::max(Coord1.Y, Coord2.Y)};
}

// ---------------------------------------------------------------------------------------------------
// TInplaceEdit

CORVANE_PUBLISHED(TInplaceEdit, C)
{
  C.Message(WM_GETDLGCODE, &TInplaceEdit::WMGetDlgCode);
  C.Message(WM_KILLFOCUS, &TInplaceEdit::WMKillFocus);
  C.Message(WM_PASTE, &TInplaceEdit::WMPaste);
}

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TWinControl(AOwner)
{
  // The editor has no 3D edge, as it must lie flush within a cell, and it is no tab stop: the grid
  // hands it the focus in Move.
  FControlStyle.Include(csCaptureMouse);
  SetParentCtl3D(false);
  SetCtl3D(false);
  SetTabStop(false);
}

void TInplaceEdit::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"EDIT");
  // Multi-line only so that the text can sit where the cell paints it (EM_SETRECTNP); line breaks are the
  // grid's keys.
  Params.Style |= ES_MULTILINE | ES_AUTOHSCROLL;
}

void TInplaceEdit::CreateWnd()
{
  TWinControl::CreateWnd();
  // A new EDIT window draws in the system font until it is sent another, so this is needed after
  // each creation of the window.
  SendMessageW(FHandle, WM_SETFONT, WPARAM(Font()->Handle()), 0);
}

// The flag lives in the EDIT window itself. Without a window the answer is false, so UpdateText
// then has nothing to commit.
bool TInplaceEdit::Modified() { return FHandle && SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0; }

void TInplaceEdit::SetModified(bool Value)
{
  if (FHandle) SendMessageW(FHandle, EM_SETMODIFY, Value ? TRUE : FALSE, 0);
}

void TInplaceEdit::SelectAll()
{
  if (FHandle) SendMessageW(FHandle, EM_SETSEL, 0, -1);
}

void TInplaceEdit::Deselect()
{
  // A start of -1 removes the selection, while 0 to -1 in SelectAll covers the whole text.
  if (FHandle) SendMessageW(FHandle, EM_SETSEL, WPARAM(-1), 0);
}

void TInplaceEdit::UpdateLoc(const TRect& Loc)
{
  // The text rectangle starts 2 pixels in from the left and top, where TStringGrid::DrawCell
  // paints its text, so the text does not jump when editing starts. A cell of 64 by 24 gets {2, 2,
  // 62, 24}; the std::max keeps the right edge from falling before the left one in a very narrow
  // cell. EM_SETRECTNP does not repaint, which Move does itself.
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
  RECT R{2, 2, std::max<Integer>(Loc.Width() - 2, 2), Loc.Height()};
  SendMessageW(Handle(), EM_SETRECTNP, 0, LPARAM(&R));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::Move(const TRect& Loc)
{
  // The place is set while the editor may still be hidden, so it appears at once in the right
  // cell. The SetWindowPos below then just raises and shows it, hence SWP_NOMOVE and SWP_NOSIZE.
  UpdateLoc(Loc);
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::InvalidateRect(FHandle, nullptr, TRUE);
  // The focus is taken over from the grid alone. If another control has it, moving the current
  // cell from code must not pull the user out of that control.
  if (FGrid->IsActiveControl() && GetFocus() != FHandle) ::SetFocus(FHandle);
}

void TInplaceEdit::Hide()
{
  if (!FHandle || !IsWindowVisible(FHandle)) return;
  // Read before the window is hidden. The focus then goes to the grid, so the keyboard goes on
  // working there; SWP_NOREDRAW leaves the repainting of the cell to the caller.
  bool HadFocus = GetFocus() == FHandle;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (HadFocus && FGrid->HandleAllocated()) ::SetFocus(FGrid->Handle());
}

void TInplaceEdit::UpdateContents()
{
  // Fills the editor from the grid's current cell. The modified flag is cleared last, so that text
  // put in by the grid does not count as typed and is not written back by UpdateText.
  FEditMask = FGrid->GetEditMask(FGrid->Col(), FGrid->Row());
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  SendMessageW(Handle(), EM_SETREADONLY, FGrid->CanEditModify() ? FALSE : TRUE, 0);
  SetModified(false);
}

void TInplaceEdit::WMGetDlgCode(TMessage& Message)
{
  // Enter commits and Escape cancels even on a form with default and cancel buttons.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  // FGrid is assigned after CreateEditor has returned, so the message handlers of the editor test
  // it before use.
  if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::WMKillFocus(TMessage& Message)
{
  InheritedMessage(Message);
  // Leaving the editor for another control commits the text. Hiding it while it has the focus
  // comes here too, as Hide passes the focus on.
  if (FGrid) FGrid->UpdateText();
}

void TInplaceEdit::WMPaste(TMessage& Message)
{
  // Pasting does not go through KeyPress, so the question whether the text may change has to be
  // asked here again. Returning without the inherited handler drops the paste.
  if (FGrid && !FGrid->CanEditModify()) return;
  InheritedMessage(Message);
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
  // Setting Key to 0 after the grid has had the key keeps the edit control from acting on it as
  // well, which would also move the caret.
  auto SendToGrid = [&] {
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  };
  // At an edge: the caret there, or the whole text selected.
  auto AtSide = [&](bool Right) {
    DWORD Start = 0, End = 0;
    SendMessageW(FHandle, EM_GETSEL, WPARAM(&Start), LPARAM(&End));
    DWORD Length = DWORD(GetTextLen());
    // For a text of 5 characters, a caret at 5 or a selection of 0 to 5 is at the right side, but
    // a selection of 2 to 5 is not. The left side likewise takes a caret at 0 or the whole text. A
    // freshly opened cell is selected whole, so the arrow keys leave it at the first press.
    if (Right) return (Start == 0 || End == Start) && End == Length;
    return Start == 0 && (End == 0 || End == Length);
  };
  // Left and Right leave the cell just in the mode where the editor stays open; otherwise they
  // move the caret within the text.
  bool Forward = FGrid->Options().Contains(goAlwaysShowEditor);
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: SendToGrid(); break;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) SendToGrid();
      break;
    case VK_ESCAPE:
      FGrid->CancelEdit();
      Key = 0;
      break;
    case VK_LEFT:
      if (Forward && AtSide(false)) SendToGrid();
      break;
    case VK_RIGHT:
      if (Forward && AtSide(true)) SendToGrid();
      break;
    case VK_HOME: case VK_END:
      if (Shift.Contains(ssCtrl)) SendToGrid();
      break;
    case VK_DELETE:
      // Delete arrives as a key without a character, so KeyPress cannot stop it. Backspace does
      // have a character and is checked there.
      if (!FGrid->CanEditModify()) Key = 0;
      break;
    default: break;
  }
  if (Key != 0) TWinControl::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(Char& Key)
{
  // The grid sees the character first. Without goAlwaysShowEditor its KeyPress closes the editor
  // on Enter and sets Key to 0, and the rest of this method then lets the 0 pass without effect.
  FGrid->KeyPress(Key);
  // The cast to Byte matters where Char is signed: characters above 127 would be negative and
  // would count as control characters.
  if (Byte(Key) >= 32 && !FGrid->CanEditAcceptKey(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  switch (Key) {
    // A multi-line edit would insert tabs and line breaks as text. Tab and Escape have done their
    // work in KeyDown by now, so just their characters are dropped.
    case '\t': case '\n': case 27: Key = 0; break;
    case '\r':
      // Reached only with goAlwaysShowEditor, where the editor stays: the text is committed.
      FGrid->UpdateText();
      SelectAll();
      Key = 0;
      break;
    case 8:
      if (!FGrid->CanEditModify()) Key = 0;
      break;
    default:
      if (Byte(Key) >= 32 && !FGrid->CanEditModify()) Key = 0;
      break;
  }
  if (Key != 0) TWinControl::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------------
// TCustomGrid

CORVANE_PUBLISHED(TCustomGrid, C)
{
  // These properties are registered without being published; a descendant such as TDrawGrid
  // publishes them by name with C.Publish.
  C.Unpublished<Named::TBorderStyle>("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle)
      .Default(bsSingle);
  C.Unpublished("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
  C.Unpublished("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64);
  C.Unpublished("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(true);
  C.Unpublished("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(24);
  C.Unpublished<Named::TColor>("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor).Default(clBtnFace);
  C.Unpublished("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
  C.Unpublished("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
  C.Unpublished("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1);
  C.Unpublished("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions).Default(DefaultGridOptions);
  C.Unpublished("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
  C.Unpublished("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
  C.Unpublished("VisibleColCount", &TCustomGrid::VisibleColCount);
  C.Unpublished("VisibleRowCount", &TCustomGrid::VisibleRowCount);
  C.Message(WM_GETDLGCODE, &TCustomGrid::WMGetDlgCode);
  C.Message(WM_CHAR, &TCustomGrid::WMChar);
  C.Message(WM_HSCROLL, &TCustomGrid::WMHScroll);
  C.Message(WM_VSCROLL, &TCustomGrid::WMVScroll);
  C.Message(WM_SIZE, &TCustomGrid::WMSize);
  C.Message(WM_SETCURSOR, &TCustomGrid::WMSetCursor);
  C.Message(WM_SETFOCUS, &TCustomGrid::WMSetFocus);
  C.Message(WM_KILLFOCUS, &TCustomGrid::WMKillFocus);
  C.Message(WM_TIMER, &TCustomGrid::WMTimer);
  C.Message(WM_ERASEBKGND, &TCustomGrid::WMEraseBkgnd);
  C.Message(WM_CANCELMODE, &TCustomGrid::WMCancelMode);
  C.Message(CM_CANCELMODE, &TCustomGrid::CMCancelMode);
  C.Message(CM_FONTCHANGED, &TCustomGrid::CMFontChanged);
  C.Message(CM_CTL3DCHANGED, &TCustomGrid::CMCtl3DChanged);
  C.Message(CM_DESIGNHITTEST, &TCustomGrid::CMDesignHitTest);
}

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // The first size is the sum of the default cells, without room for lines: five columns of 64 by
  // five rows of 24 give 320 by 120.
  SetBounds(FLeft, FTop, FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
}

TCustomGrid::~TCustomGrid() = default;

// --- Layout

void TCustomGrid::CalcAxis(TAxisInfo& Axis, Integer Extent)
{
  // Adds up cells along one axis, first the fixed ones, then those from FirstGridCell on. With
  // Extent 200, one fixed cell and all cells 64 wide plus a line of 1, FixedBoundary is 65 and
  // cells 1 and 2 end at 130 and 195. Cell 3 would end at 260, so GridBoundary becomes 200,
  // LastFullVisibleCell 2 and FullVisBoundary 195.
  Axis.GridExtent = Extent;
  Axis.FixedBoundary = 0;
  for (Integer I = 0; I < Axis.FixedCellCount; ++I) Axis.FixedBoundary += Axis.Extent(I) + Axis.LineWidth;
  Axis.GridBoundary = Axis.FixedBoundary;
  Axis.FullVisBoundary = Axis.FixedBoundary;
  // Starts at the first cell even when that cell does not fit whole, so visible counts derived
  // from it come to at least 1.
  Axis.LastFullVisibleCell = Axis.FirstGridCell;
  for (Integer I = Axis.FirstGridCell; I < Axis.GridCellCount; ++I) {
    Axis.GridBoundary += Axis.Extent(I) + Axis.LineWidth;
    // The line after the last cell may fall outside: a cell is fully visible when its own pixels
    // are. GridBoundary can therefore exceed Extent by one line width, and Paint limits it to the
    // client area.
    if (Axis.GridBoundary > Extent + Axis.LineWidth) {
      Axis.GridBoundary = Extent;
      break;
    }
    Axis.LastFullVisibleCell = I;
    Axis.FullVisBoundary = Axis.GridBoundary;
  }
}

void TCustomGrid::CalcDrawInfo(TDrawInfo& Info)
{
  // Before there is a window, the control's own size stands in for the client area.
  TRect Client = HandleAllocated() ? ClientRect() : Rect(0, 0, FWidth, FHeight);
  TAxisInfo& H = Info.Horz;
  H.LineWidth = FOptions.Contains(goVertLine) ? FGridLineWidth : 0;
  H.FixedCellCount = FFixedCols;
  H.FirstGridCell = FTopLeft.X;
  H.GridCellCount = FColCount;
  // Info points at the live vectors, while its boundaries are sums taken now. After a change of
  // widths, options or FTopLeft it has to be calculated again, as WMTimer does after scrolling.
  H.Extents = &FColWidths;
  H.DefaultExtent = FDefaultColWidth;
  CalcAxis(H, Client.Width());
  TAxisInfo& V = Info.Vert;
  V.LineWidth = FOptions.Contains(goHorzLine) ? FGridLineWidth : 0;
  V.FixedCellCount = FFixedRows;
  V.FirstGridCell = FTopLeft.Y;
  V.GridCellCount = FRowCount;
  V.Extents = &FRowHeights;
  V.DefaultExtent = FDefaultRowHeight;
  CalcAxis(V, Client.Height());
}

Integer TCustomGrid::CalcCellAt(const TAxisInfo& Axis, Integer Pos)
{
  // Finds the cell at a pixel, or -1. The line after a cell belongs to that cell: with one fixed
  // cell of 64 and a line of 1, position 64 is cell 0 and position 65 the first scrolled cell.
  if (Pos < 0) return -1;
  Integer Line = 0;
  if (Pos < Axis.FixedBoundary) {
    for (Integer I = 0; I < Axis.FixedCellCount; ++I) {
      Line += Axis.Extent(I) + Axis.LineWidth;
      if (Pos < Line) return I;
    }
    return -1;
  }
  Line = Axis.FixedBoundary;
  for (Integer I = Axis.FirstGridCell; I < Axis.GridCellCount; ++I) {
    // Cells that would start beyond the view are not searched, so a position past the last visible
    // cell gives -1.
    if (Line >= Axis.GridExtent) break;
    Line += Axis.Extent(I) + Axis.LineWidth;
    if (Pos < Line) return I;
  }
  return -1;
}

Integer TCustomGrid::LinePos(const TAxisInfo& Axis, Integer Index)
{
  // The inverse of CalcCellAt: the pixel where a cell starts, or -1 when it is not in view. With
  // one fixed cell and FirstGridCell 3, cells 1 and 2 are scrolled away and give -1, while cell 0
  // keeps its place.
  Integer Start = 0;
  if (Index < Axis.FixedCellCount) {
    for (Integer I = 0; I < Index; ++I) Start += Axis.Extent(I) + Axis.LineWidth;
    return Start;
  }
  if (Index < Axis.FirstGridCell) return -1;
  Start = Axis.FixedBoundary;
  for (Integer I = Axis.FirstGridCell; I < Index; ++I) {
    Start += Axis.Extent(I) + Axis.LineWidth;
    if (Start >= Axis.GridExtent) return -1;
  }
  return Start < Axis.GridExtent ? Start : -1;
}

TRect TCustomGrid::BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  TGridRect R = GridRect({ALeft, ATop}, {ARight, ABottom});
  // Joins the visible cells of a range and skips the others: with one fixed column and FTopLeft.X
  // at 3, columns 0 to 4 give the span from column 0 to the end of column 4. Stop is cut at the
  // view's edge and leaves out the last cell's line. The loop visits the whole range, so large
  // ranges are to be clipped before the call.
  auto Span = [](const TAxisInfo& Axis, Integer First, Integer Last, Integer& Start, Integer& Stop) {
    Start = Stop = -1;
    for (Integer I = First; I <= Last; ++I) {
      Integer Pos = LinePos(Axis, I);
      if (Pos < 0) continue;
      if (Start < 0) Start = Pos;
      Stop = std::min(Pos + Axis.Extent(I), Axis.GridExtent);
    }
  };
  Integer L, Rt, T, B;
  Span(Info.Horz, R.Left, R.Right, L, Rt);
  Span(Info.Vert, R.Top, R.Bottom, T, B);
  // Nothing in view along one axis means no box at all. Callers test for a width or height of 0 to
  // see that a cell is scrolled away.
  if (L < 0 || T < 0) return Rect(0, 0, 0, 0);
  return Rect(L, T, Rt, B);
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) { return BoxRect(ACol, ARow, ACol, ARow); }

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y)
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  // The axes are judged apart: to the right of the last column X is -1 while Y may still name a
  // row. A caller has to test both.
  TGridCoord Result{CalcCellAt(Info.Horz, X), CalcCellAt(Info.Vert, Y)};
  if (X >= Info.Horz.GridExtent) Result.X = -1;
  if (Y >= Info.Vert.GridExtent) Result.Y = -1;
  return Result;
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow)
{
  TGridCoord Coord = MouseCoord(X, Y);
  ACol = Coord.X;
  ARow = Coord.Y;
}

TGridCoord TCustomGrid::CalcMaxTopLeft()
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  // Walks back from the last cell as long as the cells fit beside the fixed ones. With ten cells
  // of 64 plus a line of 1, one of them fixed, and an extent of 200, the room is 135: cells 9 and
  // 8 take 130, cell 7 would make it 195, so the answer is 8. A last cell wider than the room is
  // still the answer itself.
  auto MaxFirst = [](const TAxisInfo& Axis) {
    Integer Room = Axis.GridExtent - Axis.FixedBoundary;
    Integer Result = Axis.GridCellCount - 1;
    Integer Used = Axis.Extent(Result) + Axis.LineWidth;
    while (Result > Axis.FixedCellCount && Used + Axis.Extent(Result - 1) + Axis.LineWidth <= Room + Axis.LineWidth) {
      --Result;
      Used += Axis.Extent(Result) + Axis.LineWidth;
    }
    return std::max(Result, Axis.FixedCellCount);
  };
  return {MaxFirst(Info.Horz), MaxFirst(Info.Vert)};
}

Integer TCustomGrid::VisibleColCount()
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  // Counts the cells fully in view, from the first scrolled one; fixed columns are not included.
  return Info.Horz.LastFullVisibleCell - FTopLeft.X + 1;
}

Integer TCustomGrid::VisibleRowCount()
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  return Info.Vert.LastFullVisibleCell - FTopLeft.Y + 1;
}

// --- Properties

void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount)
{
  Integer OldColCount = FColCount, OldRowCount = FRowCount;
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  // An empty vector stays empty, which keeps all columns at the default width. A filled one must
  // have exactly one entry per column, so new columns get the default here.
  if (!FColWidths.empty()) FColWidths.resize(size_t(NewColCount), FDefaultColWidth);
  if (!FRowHeights.empty()) FRowHeights.resize(size_t(NewRowCount), FDefaultRowHeight);
  // Taken before the clamping below, as SelectionMoved needs the old range to repaint it.
  TGridRect OldSel = Selection();
  auto Keep = [&](TGridCoord& C) {
    C.X = Clamp(C.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
    C.Y = Clamp(C.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  };
  Keep(FCurrent);
  Keep(FAnchor);
  Keep(FTopLeft);
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  // The hook runs when counts and coordinates are valid again, so an override may read them;
  // TStringGrid drops its cells outside the grid here.
  SizeChanged(OldColCount, OldRowCount);
  if (!(OldSel == Selection())) SelectionMoved(OldSel);
  InvalidateGrid();
  UpdateScrollRange();
  if (FEditorMode) {
    // Resetting the cell of the editor makes UpdateEdit load the contents anew, as the current
    // cell may have been moved by the clamping.
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
  }
}

void TCustomGrid::SetColCount(Integer Value)
{
  if (Value == FColCount) return;
  if (Value < 1) Value = 1;
  // Keeps the fixed count below the column count, so one scrolling column remains if there are any
  // fixed ones. Setting 2 columns on a grid with 3 fixed ones leaves 1 fixed; setting 1 leaves
  // none.
  if (Value <= FFixedCols) FFixedCols = Value - 1;
  ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(Integer Value)
{
  if (Value == FRowCount) return;
  if (Value < 1) Value = 1;
  if (Value <= FFixedRows) FFixedRows = Value - 1;
  ChangeSize(FColCount, Value);
}

void TCustomGrid::SetFixedCols(Integer Value)
{
  if (Value == FFixedCols) return;
  if (Value < 0) InvalidOp(SIndexOutOfRange);
  if (Value >= FColCount) InvalidOp(SFixedColTooBig);
  FFixedCols = Value;
  // The view, the current cell and the anchor all go to the first free column, as any of them
  // could otherwise lie within the fixed ones.
  FTopLeft.X = FCurrent.X = FAnchor.X = Value;
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(Integer Value)
{
  if (Value == FFixedRows) return;
  if (Value < 0) InvalidOp(SIndexOutOfRange);
  if (Value >= FRowCount) InvalidOp(SFixedRowTooBig);
  FFixedRows = Value;
  FTopLeft.Y = FCurrent.Y = FAnchor.Y = Value;
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetDefaultColWidth(Integer Value)
{
  if (Value < 0) throw EInvalidGridOperation(SInvalidPropertyValue);
  FDefaultColWidth = Value;
  // Setting the default drops the widths set one by one. That is why an equal value is not skipped
  // here, unlike in the other setters.
  FColWidths.clear();
  ColWidthsChanged();
  InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value)
{
  if (Value < 0) throw EInvalidGridOperation(SInvalidPropertyValue);
  FDefaultRowHeight = Value;
  FRowHeights.clear();
  RowHeightsChanged();
  InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(Integer Value)
{
  if (Value == FGridLineWidth) return;
  if (Value < 0) throw EInvalidGridOperation(SInvalidPropertyValue);
  FGridLineWidth = Value;
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  InvalidateGrid();
}

void TCustomGrid::SetDefaultDrawing(bool Value)
{
  if (Value == FDefaultDrawing) return;
  FDefaultDrawing = Value;
  InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
  // A selected row has no single cell to edit, so row selection wins. This comes before the
  // comparison, so that setting both options again counts as no change.
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  if (Value == FOptions) return;
  FOptions = Value;
  if (!FEditorMode) {
    if (FOptions.Contains(goAlwaysShowEditor)) SetEditorMode(true);
  } else if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) {
    HideEditor();
  }
  if (FOptions.Contains(goRowSelect)) {
    TGridRect OldSel = Selection();
    // Row selection is an ordinary range from the first free column to the last one. The anchor
    // holds the right end and the current cell the left one, which the moving methods keep up.
    FAnchor.X = FColCount - 1;
    FCurrent.X = FFixedCols;
    SelectionMoved(OldSel);
  }
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // The bars are window styles set in CreateParams, so a change needs a new window.
  RecreateWnd();
}

void TCustomGrid::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle) throw EInvalidGridOperation(SGridBorderStyle);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

Integer TCustomGrid::ColWidths(Integer Index) const
{
  // Reading an index out of range gives the default, while SetColWidths raises for it.
  if (FColWidths.empty() || Index < 0 || Index >= FColCount) return FDefaultColWidth;
  return FColWidths[size_t(Index)];
}

void TCustomGrid::SetColWidths(Integer Index, Integer Value)
{
  if (Index < 0 || Index >= FColCount) InvalidOp(SIndexOutOfRange);
  if (Value < 0) throw EInvalidGridOperation(SInvalidPropertyValue);
  // The first individual width fills the vector with defaults. From then on it has an entry per
  // column, which ChangeSize and MoveExtent preserve.
  if (FColWidths.empty()) FColWidths.assign(size_t(FColCount), FDefaultColWidth);
  if (FColWidths[size_t(Index)] == Value) return;
  FColWidths[size_t(Index)] = Value;
  ColWidthsChanged();
}

Integer TCustomGrid::RowHeights(Integer Index) const
{
  if (FRowHeights.empty() || Index < 0 || Index >= FRowCount) return FDefaultRowHeight;
  return FRowHeights[size_t(Index)];
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value)
{
  if (Index < 0 || Index >= FRowCount) InvalidOp(SIndexOutOfRange);
  if (Value < 0) throw EInvalidGridOperation(SInvalidPropertyValue);
  if (FRowHeights.empty()) FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
  if (FRowHeights[size_t(Index)] == Value) return;
  FRowHeights[size_t(Index)] = Value;
  RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged()
{
  UpdateScrollRange();
  InvalidateGrid();
  // The editor follows the new size of its cell. UpdateLoc is used rather than Move, as nothing is
  // to be shown or given the focus here.
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::RowHeightsChanged()
{
  UpdateScrollRange();
  InvalidateGrid();
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::SizeChanged(Integer, Integer) {}

void TCustomGrid::SetCol(Integer Value)
{
  // Setting the column counts as a real move: SelectCell is asked, the selection shrinks to the
  // cell, the view follows and Click is called.
  if (Value != FCurrent.X) FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(Integer Value)
{
  if (Value != FCurrent.Y) FocusCell(FCurrent.X, Value, true);
}

void TCustomGrid::SetLeftCol(Integer Value)
{
  if (Value != FTopLeft.X) MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(Integer Value)
{
  if (Value != FTopLeft.Y) MoveTopLeft(FTopLeft.X, Value);
}

TGridRect TCustomGrid::Selection() const { return GridRect(FCurrent, FAnchor); }

void TCustomGrid::SetSelection(TGridRect Value)
{
  auto Inside = [&](TGridCoord C) { return C.X >= 0 && C.Y >= 0 && C.X < FColCount && C.Y < FRowCount; };
  if (!Inside(Value.TopLeft()) || !Inside(Value.BottomRight())) InvalidOp(SIndexOutOfRange);
  TGridRect OldSel = Selection();
  // Both corners are set directly, without asking SelectCell. The current cell ends up at the
  // bottom right and the anchor at the top left.
  FAnchor = Value.TopLeft();
  FCurrent = Value.BottomRight();
  SelectionMoved(OldSel);
}

void TCustomGrid::SetEditorMode(bool Value)
{
  if (!Value) HideEditor();
  else ShowEditor();
}

// --- Moving the cell and the view

bool TCustomGrid::IsActiveControl()
{
  if (!HandleAllocated()) return false;
  HWND Focus = GetFocus();
  // The editor is a child window with a focus of its own. The grid counts as active in both cases,
  // so the focused cell keeps its look while it is edited.
  return Focus == FHandle || (FInplaceEdit && FInplaceEdit->HandleAllocated() && Focus == FInplaceEdit->FHandle);
}

void TCustomGrid::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) InvalidOp(SIndexOutOfRange);
  // The text typed belongs to the cell being left, whatever the new cell says.
  UpdateText();
  // A refusal leaves the cell, the selection and the view alone, though the typed text has been
  // committed by then.
  if (!SelectCell(ACol, ARow)) return;
  TGridRect OldSel = Selection();
  TGridCoord Old = FCurrent;
  FCurrent = {ACol, ARow};
  // FCurrent already names the new cell here. That does no harm to the text, because UpdateText
  // goes by the cell the editor was filled from.
  if (!FOptions.Contains(goAlwaysShowEditor) && !(Old == FCurrent)) HideEditor();
  // With range selection, MoveAnchor false leaves the anchor behind and so stretches the selection
  // up to the new cell. Without it the anchor follows in any case.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  }
  if (FOptions.Contains(goRowSelect)) FCurrent.X = FFixedCols;
  if (Show) ClampInView(FCurrent);
  SelectionMoved(OldSel);
  // The old and the new cell are repainted apart from the selection, because the mark of the
  // focused cell moves between them.
  InvalidateCell(Old.X, Old.Y);
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::MoveAnchor(TGridCoord NewAnchor)
{
  if (!FOptions.Contains(goRangeSelect)) {
    MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
    return;
  }
  TGridRect OldSel = Selection();
  // Dragging moves the anchor and leaves the current cell, with its focus mark, where the drag
  // began. Shift with the arrow keys does the reverse: FocusCell moves the current cell and the
  // anchor stays. The view follows the end that moves.
  FAnchor = NewAnchor;
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  ClampInView(NewAnchor);
  SelectionMoved(OldSel);
}

void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
  // Scrolls and selects first, so that UpdateEdit finds the cell at its final place; Click comes
  // last and sees the finished state. MouseDown calls MoveCurrent instead and leaves the other two
  // steps to MouseUp.
  MoveCurrent(ACol, ARow, MoveAnchor, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::ClampInView(TGridCoord Coord)
{
  if (!HandleAllocated()) return;
  TDrawInfo Info;
  CalcDrawInfo(Info);
  TGridCoord MaxTopLeft = CalcMaxTopLeft();
  TGridCoord NewTopLeft = FTopLeft;
  auto ClampAxis = [](const TAxisInfo& Axis, Integer Cell, Integer First, Integer Max) {
    // Fixed cells are in view anyway, and a cell before the first one becomes the first itself.
    if (Cell < Axis.FixedCellCount) return First;
    if (Cell < First) return Cell;
    if (Cell <= Axis.LastFullVisibleCell) return First;
    // Scroll until the cell fits from the right (bottom).
    Integer Room = Axis.GridExtent - Axis.FixedBoundary;
    Integer Used = Axis.Extent(Cell) + Axis.LineWidth;
    // Walks back from the wanted cell as far as the room allows. With a room of 135, cells of 64
    // plus a line of 1 and a view starting at 1, asking for cell 5 fits cell 4 beside it (130) but
    // not cell 3 (195), so the view starts at 4.
    Integer Result = Cell;
    while (Result > First && Result > Axis.FixedCellCount &&
           Used + Axis.Extent(Result - 1) + Axis.LineWidth <= Room + Axis.LineWidth) {
      --Result;
      Used += Axis.Extent(Result) + Axis.LineWidth;
    }
    return std::min(Result, std::max(Max, First));
  };
  NewTopLeft.X = ClampAxis(Info.Horz, Coord.X, FTopLeft.X, MaxTopLeft.X);
  NewTopLeft.Y = ClampAxis(Info.Vert, Coord.Y, FTopLeft.Y, MaxTopLeft.Y);
  MoveTopLeft(NewTopLeft.X, NewTopLeft.Y);
}

void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop)
{
  // The limit here is the last column, not CalcMaxTopLeft, so a value set through LeftCol can
  // leave empty space after it. The keyboard, scroll bar and timer code limit their values before
  // calling.
  ALeft = Clamp(ALeft, FFixedCols, std::max(FFixedCols, FColCount - 1));
  ATop = Clamp(ATop, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = {ALeft, ATop};
  InvalidateGrid();
  UpdateScrollPos();
  // Comes last, when the position and the scroll bars agree, since an override may pass the change
  // on to an event.
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged()
{
  if (FEditorMode && FInplaceEdit && FInplaceEdit->Shown()) {
    TRect Loc = CellRect(Col(), Row());
    // A cell scrolled away has an empty rectangle. The editor is hidden but FEditorMode stays set,
    // so a later UpdateEdit can bring it back.
    if (Loc.Width() <= 0 || Loc.Height() <= 0) FInplaceEdit->Hide();
    else FInplaceEdit->UpdateLoc(Loc);
  }
}

void TCustomGrid::SelectionMoved(const TGridRect& OldSel)
{
  if (!HandleAllocated()) return;
  // Repaints the old and the new range, so callers take OldSel before they touch FCurrent or
  // FAnchor.
  InvalidateRect(OldSel);
  InvalidateRect(Selection());
}

void TCustomGrid::InvalidateRect(const TGridRect& ARect)
{
  if (!HandleAllocated()) return;
  TDrawInfo Info;
  CalcDrawInfo(Info);
  // Clip to what is shown, so a large selection does not walk every cell.
  TGridRect R = ARect;
  // One cell more than the fully visible ones, to include a cell cut off by the edge. In a grid of
  // 1000 rows that shows rows 1 to 8, a selection of rows 1 to 999 ends at 9 here.
  R.Right = std::min(R.Right, Info.Horz.LastFullVisibleCell + 1);
  R.Bottom = std::min(R.Bottom, Info.Vert.LastFullVisibleCell + 1);
  // Just a range that starts in the scrolled part may be cut to the view; one that starts in a
  // fixed column has to keep that column.
  if (R.Left >= FFixedCols) R.Left = std::max(R.Left, FTopLeft.X);
  if (R.Top >= FFixedRows) R.Top = std::max(R.Top, FTopLeft.Y);
  if (R.Right < R.Left || R.Bottom < R.Top) return;
  TRect Box = BoxRect(R.Left, R.Top, std::min(R.Right, FColCount - 1), std::min(R.Bottom, FRowCount - 1));
  if (Box.Width() <= 0 || Box.Height() <= 0) return;
  // BoxRect leaves out the last line, so its width is added. No erasing is asked for, because
  // Paint fills the whole client area.
  RECT Win{Box.Left, Box.Top, Box.Right + Info.Horz.LineWidth, Box.Bottom + Info.Vert.LineWidth};
  ::InvalidateRect(FHandle, &Win, FALSE);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow) { InvalidateRect({ACol, ARow, ACol, ARow}); }
void TCustomGrid::InvalidateCol(Integer ACol) { InvalidateRect({ACol, 0, ACol, FRowCount - 1}); }
void TCustomGrid::InvalidateRow(Integer ARow) { InvalidateRect({0, ARow, FColCount - 1, ARow}); }

void TCustomGrid::InvalidateGrid()
{
  if (HandleAllocated()) ::InvalidateRect(FHandle, nullptr, FALSE);
}

// --- Moving columns and rows

void TCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex)
{
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount) InvalidOp(SIndexOutOfRange);
  // The editor remembers its cell by index, so typed text has to be stored before the columns
  // change places; later it would reach another cell.
  UpdateText();
  MoveExtent(FColWidths, FromIndex, ToIndex);
  // Widths, current cell, anchor and, through ColumnMoved, the contents of a descendant all follow
  // the same rule, so the selected cell keeps its data. The row selection's anchor is the last
  // column whatever moves.
  FCurrent.X = MovedIndex(FCurrent.X, FromIndex, ToIndex);
  FAnchor.X = FOptions.Contains(goRowSelect) ? FColCount - 1 : MovedIndex(FAnchor.X, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
  InvalidateGrid();
  if (FEditorMode) {
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
  }
}

void TCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex)
{
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount) InvalidOp(SIndexOutOfRange);
  UpdateText();
  MoveExtent(FRowHeights, FromIndex, ToIndex);
  FCurrent.Y = MovedIndex(FCurrent.Y, FromIndex, ToIndex);
  FAnchor.Y = MovedIndex(FAnchor.Y, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  InvalidateGrid();
  if (FEditorMode) {
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
  }
}

void TCustomGrid::ColumnMoved(Integer, Integer) {}
void TCustomGrid::RowMoved(Integer, Integer) {}

// --- Hooks

void TCustomGrid::DrawCell(Integer, Integer, const TRect&, TGridDrawState) {}
// The base grid has no contents and refuses nothing: these answers stand until a descendant
// overrides them.
bool TCustomGrid::SelectCell(Integer, Integer) { return true; }
String TCustomGrid::GetEditText(Integer, Integer) { return String(); }
void TCustomGrid::SetEditText(Integer, Integer, const String&) {}
String TCustomGrid::GetEditMask(Integer, Integer) { return String(); }
bool TCustomGrid::CanEditAcceptKey(Char) { return true; }
bool TCustomGrid::CanEditModify() { return true; }
bool TCustomGrid::CanGridAcceptKey(Word, TShiftState) { return true; }

bool TCustomGrid::CanEditShow()
{
  // The editor needs the window, the options and FEditorMode together. With goAlwaysShowEditor it
  // appears even when another control has the focus; otherwise the grid has to be active. At
  // design time it does not show.
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && HandleAllocated() &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// --- The editor

void TCustomGrid::ShowEditor()
{
  // Set before UpdateEdit, because CanEditShow asks for it. If the grid is not active yet, the
  // flag remains and WMSetFocus opens the editor later.
  FEditorMode = true;
  UpdateEdit();
}

void TCustomGrid::HideEditor()
{
  // Cleared before Hide, which may give the focus to the grid: WMSetFocus calls UpdateEdit, and
  // with the flag still set the editor could open again.
  FEditorMode = false;
  if (!FInplaceEdit) return;
  // Has to come before the cell of the editor is reset below, as UpdateText commits nothing
  // without it.
  UpdateText();
  FInplaceEdit->Hide();
  FInplaceCol = FInplaceRow = -1;
  InvalidateCell(Col(), Row());
}

void TCustomGrid::UpdateEdit()
{
  if (!CanEditShow()) return;
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    // The editor is created at first use. Its grid is set before it gets a parent, as its methods
    // reach the grid through this field.
    FInplaceEdit->FGrid = this;
    FInplaceEdit->SetParent(this);
    FInplaceEdit->Font()->Assign(Font());
  }
  // The contents are loaded for a new cell or a hidden editor. In other cases the text is left
  // alone, or a mere repositioning would wipe out what is being typed.
  if (FInplaceCol != Col() || FInplaceRow != Row() || !FInplaceEdit->Shown()) {
    FInplaceCol = Col();
    FInplaceRow = Row();
    FInplaceEdit->UpdateContents();
    FInplaceEdit->SelectAll();
  }
  TRect Loc = CellRect(Col(), Row());
  if (Loc.Width() > 0 && Loc.Height() > 0) FInplaceEdit->Move(Loc);
}

void TCustomGrid::UpdateText()
{
  // Commits to the cell the editor was filled from, which need not be the current cell any more.
  // Text that was not modified is not written, so just visiting a cell does not call SetEditText.
  if (!FInplaceEdit || FInplaceCol < 0 || FInplaceRow < 0 || !FInplaceEdit->Modified()) return;
  // Cleared before the call: if SetEditText leads to a loss of focus, the nested UpdateText finds
  // nothing to commit a second time.
  FInplaceEdit->SetModified(false);
  SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGrid::CancelEdit()
{
  if (!FInplaceEdit) return;
  // Loading the stored text again also clears the modified flag, so the UpdateText within
  // HideEditor has nothing to write and the typed text is gone.
  FInplaceEdit->UpdateContents();
  if (FOptions.Contains(goAlwaysShowEditor)) {
    FInplaceEdit->SelectAll();
    return;
  }
  HideEditor();
}

void TCustomGrid::ShowEditorChar(Char Ch)
{
  // Opening the editor selects its whole text, so the first character typed replaces the old
  // contents and a backspace clears them. The character is posted to the editor and so passes the
  // checks in its KeyPress.
  ShowEditor();
  if (FInplaceEdit && FInplaceEdit->Shown())
    PostMessageW(FInplaceEdit->Handle(), WM_CHAR, WPARAM(Byte(Ch)), 0);
}

// --- Painting

void TCustomGrid::DrawCells(const TDrawInfo& Info, Integer ACol, Integer ARow, Integer StartX, Integer StartY,
                            Integer StopX, Integer StopY, TColor AColor, TGridDrawState IncludeState)
{
  TCanvas* C = Canvas();
  const bool Focused = IsActiveControl();
  const TGridRect Sel = Selection();
  const bool Editing = FEditorMode && FInplaceEdit && FInplaceEdit->Shown();
  const TRect Clip = C->ClipRect();
  for (Integer Y = StartY, CurRow = ARow; Y < StopY && CurRow < FRowCount; ++CurRow) {
    // Draws one block of cells from a start point on. Cells outside the clip or of no size are
    // skipped, but their extents still count in X and Y, or the following cells would shift.
    Integer Height = RowHeights(CurRow);
    for (Integer X = StartX, CurCol = ACol; X < StopX && CurCol < FColCount; ++CurCol) {
      Integer Width = ColWidths(CurCol);
      TRect Where = Rect(X, Y, X + Width, Y + Height);
      TRect Overlap;
      if (Width > 0 && Height > 0 && IntersectRect(Overlap, Clip, Where)) {
        TGridDrawState State = IncludeState;
        if (Focused && CurCol == FCurrent.X && CurRow == FCurrent.Y) State.Include(gdFocused);
        if (Sel.Contains(CurCol, CurRow)) State.Include(gdSelected);
        // The cell behind the open editor is not filled, which would be wasted work under the edit
        // window; DrawCell is still called for it.
        bool UnderEditor = State.Contains(gdFocused) && Editing;
        if (!UnderEditor || ComponentState().Contains(csDesigning)) {
          C->Font()->Assign(Font());
          // The focused cell keeps its normal colour within a selection and so stands out from it,
          // unless goDrawFocusSelected or row selection asks for the highlight. Fixed cells are
          // not highlighted.
          if (FDefaultDrawing && State.Contains(gdSelected) && !State.Contains(gdFixed) &&
              (!State.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
               FOptions.Contains(goRowSelect))) {
            C->Brush()->SetColor(clHighlight);
            C->Font()->SetColor(clHighlightText);
          } else {
            C->Brush()->SetColor(AColor);
          }
          C->FillRect(Where);
        }
        DrawCell(CurCol, CurRow, Where, State);
        if (FDefaultDrawing && State.Contains(gdFixed) && Ctl3D()) {
          RECT R{Where.Left, Where.Top, Where.Right, Where.Bottom};
          UINT Flags = 0;
          // The raised edge follows the line options of the fixed cells: with both off, no edge is
          // drawn.
          if (FOptions.Contains(goFixedVertLine)) Flags |= BF_LEFT | BF_RIGHT;
          if (FOptions.Contains(goFixedHorzLine)) Flags |= BF_TOP | BF_BOTTOM;
          if (Flags) DrawEdge(C->Handle(), &R, BDR_RAISEDINNER, Flags);
        }
        // The focus rectangle is left out where the editor always covers the cell, and with row
        // selection, where Paint draws one around the whole row instead.
        if (FDefaultDrawing && !ComponentState().Contains(csDesigning) && State.Contains(gdFocused) &&
            !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)) &&
            !FOptions.Contains(goRowSelect)) {
          C->Brush()->SetColor(AColor);
          C->DrawFocusRect(Where);
        }
      }
      X += Width + Info.Horz.LineWidth;
    }
    Y += Height + Info.Vert.LineWidth;
  }
}

void TCustomGrid::Paint()
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  TCanvas* C = Canvas();
  const TAxisInfo& H = Info.Horz;
  const TAxisInfo& V = Info.Vert;
  TRect Client = ClientRect();

  // The lines: the areas are filled with their colour and the lines drawn over; cells come on top.
  auto Lines = [&](bool DoHorz, bool DoVert, TRect Area, Integer FirstCol, Integer FirstRow, TColor LineColor,
                   TColor Fill) {
    // The area is filled first and the lines drawn on it. An area without size, such as that of a
    // grid with no fixed rows, is passed over.
    if (Area.Width() <= 0 || Area.Height() <= 0) return;
    C->Brush()->SetColor(Fill);
    C->FillRect(Area);
    C->Brush()->SetColor(LineColor);
    if (DoVert && H.LineWidth > 0)
      for (Integer X = Area.Left, I = FirstCol; I < FColCount && X < Area.Right; ++I) {
        X += ColWidths(I);
        C->FillRect(Rect(X, Area.Top, X + H.LineWidth, Area.Bottom));
        X += H.LineWidth;
      }
    if (DoHorz && V.LineWidth > 0)
      for (Integer Y = Area.Top, I = FirstRow; I < FRowCount && Y < Area.Bottom; ++I) {
        Y += RowHeights(I);
        C->FillRect(Rect(Area.Left, Y, Area.Right, Y + V.LineWidth));
        Y += V.LineWidth;
      }
  };
  // Silver lines would vanish on a silver background, so gray takes their place there.
  TColor LineColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
  const bool FixedHorz = FOptions.Contains(goFixedHorzLine), FixedVert = FOptions.Contains(goFixedVertLine);
  const bool Horz = FOptions.Contains(goHorzLine), Vert = FOptions.Contains(goVertLine);
  const Integer GridRight = std::min(H.GridBoundary, Client.Right);
  const Integer GridBottom = std::min(V.GridBoundary, Client.Bottom);
  // The client area has four parts: the fixed corner, the fixed rows, the fixed columns and the
  // scrolled cells. Columns of the second part start at FTopLeft.X and rows of the third at
  // FTopLeft.Y, so the headings stay in line with the cells. The cells are drawn over the lines in
  // the same four parts.
  Lines(FixedHorz, FixedVert, Rect(0, 0, H.FixedBoundary, V.FixedBoundary), 0, 0, clBlack, FFixedColor);
  Lines(FixedHorz, FixedVert, Rect(H.FixedBoundary, 0, GridRight, V.FixedBoundary), FTopLeft.X, 0, clBlack,
        FFixedColor);
  Lines(FixedHorz, FixedVert, Rect(0, V.FixedBoundary, H.FixedBoundary, GridBottom), 0, FTopLeft.Y, clBlack,
        FFixedColor);
  Lines(Horz, Vert, Rect(H.FixedBoundary, V.FixedBoundary, GridRight, GridBottom), FTopLeft.X, FTopLeft.Y,
        LineColor, Color());

  DrawCells(Info, 0, 0, 0, 0, H.FixedBoundary, V.FixedBoundary, FFixedColor, TGridDrawState{gdFixed});
  DrawCells(Info, FTopLeft.X, 0, H.FixedBoundary, 0, GridRight, V.FixedBoundary, FFixedColor,
            TGridDrawState{gdFixed});
  DrawCells(Info, 0, FTopLeft.Y, 0, V.FixedBoundary, H.FixedBoundary, GridBottom, FFixedColor,
            TGridDrawState{gdFixed});
  DrawCells(Info, FTopLeft.X, FTopLeft.Y, H.FixedBoundary, V.FixedBoundary, GridRight, GridBottom, Color(),
            TGridDrawState{});

  if (FDefaultDrawing && FOptions.Contains(goRowSelect) && IsActiveControl() &&
      !ComponentState().Contains(csDesigning)) {
    TGridRect Sel = Selection();
    TRect Focus = BoxRect(std::max(Sel.Left, FTopLeft.X), Sel.Top, Sel.Right, Sel.Bottom);
    if (Focus.Width() > 0 && Focus.Height() > 0) {
      C->Brush()->SetColor(Color());
      C->DrawFocusRect(Focus);
    }
  }

  // What lies beyond the last column and row.
  C->Brush()->SetColor(Color());
  // The strip on the right takes the full height and the one below stops at GridRight, so together
  // they cover the rest without overlap.
  if (GridRight < Client.Right) C->FillRect(Rect(GridRight, 0, Client.Right, Client.Bottom));
  if (GridBottom < Client.Bottom) C->FillRect(Rect(0, GridBottom, GridRight, Client.Bottom));
}

void TCustomGrid::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }  // Paint covers everything

// --- The window

void TCustomGrid::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  // Without these class styles a change of size repaints just the newly exposed part. That
  // suffices, as cells are laid out from the top left and do not move.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsSingle) {
    // The border depends on Ctl3D, which is why CMCtl3DChanged makes the window anew when there is
    // a border.
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomGrid::CreateWnd()
{
  TCustomControl::CreateWnd();
  // The ranges can be set just now: UpdateScrollRange returns at once without a window.
  UpdateScrollRange();
}

void TCustomGrid::CMCtl3DChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (HandleAllocated() && FBorderStyle == bsSingle) RecreateWnd();
}

void TCustomGrid::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FInplaceEdit) {
    FInplaceEdit->Font()->Assign(Font());
    // The EDIT window does not follow the font object by itself, so it is sent the new handle.
    if (FInplaceEdit->HandleAllocated())
      SendMessageW(FInplaceEdit->Handle(), WM_SETFONT, WPARAM(FInplaceEdit->Font()->Handle()), TRUE);
  }
  InvalidateGrid();
}

void TCustomGrid::WMSize(TWMSize& Message)
{
  InheritedMessage(Message);
  // A new size changes how many cells fit, and with that the largest top left cell and the scroll
  // ranges.
  UpdateScrollRange();
  if (FEditorMode && FInplaceEdit && FInplaceEdit->Shown()) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

// --- Scroll bars

void TCustomGrid::UpdateScrollRange()
{
  // SetScrollInfo can show or hide a bar, which changes the client area and sends WM_SIZE, and
  // WMSize calls this method again. The flag stops that inner call; the loop below takes the new
  // size into account itself.
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  try {
    // Showing one bar narrows the client area, which may call for the other: settle in a few rounds.
    for (int Round = 0; Round < 3; ++Round) {
      TGridCoord Max = CalcMaxTopLeft();
      // A bar the grid does not claim is left alone: a descendant may keep it itself.
      auto Apply = [&](int Bar, bool Wanted, Integer First, Integer Last, Integer Pos) {
        if (!Wanted) return;
        SCROLLINFO Info{};
        Info.cbSize = sizeof Info;
        Info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
        // The bar's positions are cell indices: with one fixed column and a largest first column
        // of 8, the range is 1 to 8. If nothing can scroll, the range stays 0 to 0, for which
        // Windows hides the bar.
        if (Last > First) {
          Info.nMin = First;
          Info.nMax = Last;
          Info.nPos = Clamp(Pos, First, Last);
        }
        SetScrollInfo(FHandle, Bar, &Info, TRUE);
      };
      TRect Before = ClientRect();
      Apply(SB_HORZ, FScrollBars == ssHorizontal || FScrollBars == ssBoth, FFixedCols, Max.X, FTopLeft.X);
      Apply(SB_VERT, FScrollBars == ssVertical || FScrollBars == ssBoth, FFixedRows, Max.Y, FTopLeft.Y);
      if (ClientRect() == Before) break;
    }
  } catch (...) {
    // Reset on failure as well, or the scroll ranges would not be updated again.
    FUpdatingScrollBars = false;
    throw;
  }
  FUpdatingScrollBars = false;
}

void TCustomGrid::UpdateScrollPos()
{
  if (!HandleAllocated()) return;
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_POS;
  // Scrolling leaves the range as it is, so just the position is set here.
  Info.nPos = FTopLeft.X;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) SetScrollInfo(FHandle, SB_HORZ, &Info, TRUE);
  Info.nPos = FTopLeft.Y;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
}

void TCustomGrid::ModifyScrollBar(int Bar, int ScrollCode, int Pos)
{
  const bool Horizontal = Bar == SB_HORZ;
  Integer Current = Horizontal ? FTopLeft.X : FTopLeft.Y;
  // At least 1, so that a page moves the view even when no whole cell fits.
  Integer Page = std::max<Integer>(1, Horizontal ? VisibleColCount() : VisibleRowCount());
  TGridCoord Max = CalcMaxTopLeft();
  Integer First = Horizontal ? FFixedCols : FFixedRows;
  Integer Last = Horizontal ? Max.X : Max.Y;
  Integer New = Current;
  switch (ScrollCode) {
    case SB_LINEUP: New = Current - 1; break;
    case SB_LINEDOWN: New = Current + 1; break;
    case SB_PAGEUP: New = Current - Page; break;
    case SB_PAGEDOWN: New = Current + Page; break;
    case SB_TOP: New = First; break;
    case SB_BOTTOM: New = Last; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the view waits for the release of the thumb, which arrives as
      // SB_THUMBPOSITION.
      if (!FOptions.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      SCROLLINFO Info{};
      Info.cbSize = sizeof Info;
      // The scroll message carries 16 bits of position, too few for a grid with more than 65535
      // rows, so the full value is asked for. The message's value is used if that fails.
      Info.fMask = SIF_TRACKPOS;
      New = GetScrollInfo(FHandle, Bar, &Info) ? Info.nTrackPos : Pos;
      break;
    }
    default: return;
  }
  New = Clamp(New, First, std::max(First, Last));
  if (Horizontal) MoveTopLeft(New, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, New);
}

void TCustomGrid::WMHScroll(TWMScroll& Message)
{
  // A message that names a scroll bar comes from a child control; the grid's own bars send none.
  if (Message.ScrollBar) {
    InheritedMessage(Message);
    return;
  }
  ModifyScrollBar(SB_HORZ, Message.ScrollCode, Message.Pos);
}

void TCustomGrid::WMVScroll(TWMScroll& Message)
{
  if (Message.ScrollBar) {
    InheritedMessage(Message);
    return;
  }
  ModifyScrollBar(SB_VERT, Message.ScrollCode, Message.Pos);
}

// --- Keyboard

void TCustomGrid::WMGetDlgCode(TMessage& Message)
{
  // Claims the keys a dialog would use for itself: the arrows in any case, Tab for moving between
  // cells, and characters when they can start an edit.
  Message.Result = DLGC_WANTARROWS;
  if (FOptions.Contains(goTabs) && !FOptions.Contains(goRowSelect)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMChar(TWMKey& Message)
{
  // A character typed on the grid opens the editor with it; the editor's key events report it.
  Char Ch = Char(Message.CharCode);
  if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && (Ch == 8 || Byte(Ch) >= 32)) {
    ShowEditorChar(Ch);
    return;
  }
  InheritedMessage(Message);
}

void TCustomGrid::KeyPress(Char& Key)
{
  TCustomControl::KeyPress(Key);
  if (!FOptions.Contains(goAlwaysShowEditor) && Key == '\r') {
    // Enter opens and closes the editor, and closing commits the text. The key is used up even if
    // the grid does not allow editing. The editor passes its characters through here too.
    if (FEditorMode) HideEditor();
    else if (FOptions.Contains(goEditing)) ShowEditor();
    Key = 0;
  }
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
  // The inherited method comes first, so an event handler can take the key by setting it to 0.
  // Keys the editor hands over arrive here as well.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || !CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TDrawInfo Info;
  CalcDrawInfo(Info);
  const Integer PageWidth = std::max<Integer>(1, Info.Horz.LastFullVisibleCell - FTopLeft.X + 1);
  const Integer PageHeight = std::max<Integer>(1, Info.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
  const bool RowSelect = FOptions.Contains(goRowSelect);
  TGridCoord NewTopLeft = FTopLeft;
  TGridCoord NewCurrent = FCurrent;
  bool Handled = true;
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      // With Ctrl, Up and Down scroll the view and leave the current cell where it is.
      case VK_UP: --NewTopLeft.Y; break;
      case VK_DOWN: ++NewTopLeft.Y; break;
      case VK_LEFT:
        if (!RowSelect) NewCurrent.X -= PageWidth;
        NewTopLeft.X -= PageWidth;
        break;
      case VK_RIGHT:
        if (!RowSelect) NewCurrent.X += PageWidth;
        NewTopLeft.X += PageWidth;
        break;
      case VK_PRIOR: NewCurrent.Y = FTopLeft.Y; break;
      case VK_NEXT: NewCurrent.Y = Info.Vert.LastFullVisibleCell; break;
      case VK_HOME: NewCurrent = {FFixedCols, FFixedRows}; break;
      case VK_END: NewCurrent = {FColCount - 1, FRowCount - 1}; break;
      default: Handled = false; break;
    }
  } else {
    switch (Key) {
      case VK_UP: --NewCurrent.Y; break;
      case VK_DOWN: ++NewCurrent.Y; break;
      case VK_LEFT:
        // With row selection there is no current column to move, so Left and Right scroll the view
        // sideways.
        if (RowSelect) --NewTopLeft.X;
        else --NewCurrent.X;
        break;
      case VK_RIGHT:
        if (RowSelect) ++NewTopLeft.X;
        else ++NewCurrent.X;
        break;
      case VK_NEXT:
        // The cell and the view move by the same number of rows, so the cell keeps its place on
        // the screen: from row 3 with the view at 1, a page of 4 leads to row 7 with the view at
        // 5.
        NewCurrent.Y += PageHeight;
        NewTopLeft.Y += PageHeight;
        break;
      case VK_PRIOR:
        NewCurrent.Y -= PageHeight;
        NewTopLeft.Y -= PageHeight;
        break;
      case VK_HOME:
        if (RowSelect) NewCurrent.Y = FFixedRows;
        else NewCurrent.X = FFixedCols;
        break;
      case VK_END:
        if (RowSelect) NewCurrent.Y = FRowCount - 1;
        else NewCurrent.X = FColCount - 1;
        break;
      case VK_TAB:
        if (Shift.Contains(ssAlt)) {
          Handled = false;
          break;
        }
        if (Shift.Contains(ssShift)) {
          // Tab runs through the free cells and wraps around. With 5 columns, one of them fixed,
          // Shift+Tab in column 1 of row 3 goes to column 4 of row 2, and from the first free cell
          // it goes to the last cell of the grid.
          if (--NewCurrent.X < FFixedCols) {
            NewCurrent.X = FColCount - 1;
            if (--NewCurrent.Y < FFixedRows) NewCurrent.Y = FRowCount - 1;
          }
          Shift.Exclude(ssShift);  // Shift+Tab moves back; it does not extend the selection
        } else if (++NewCurrent.X >= FColCount) {
          NewCurrent.X = FFixedCols;
          if (++NewCurrent.Y >= FRowCount) NewCurrent.Y = FFixedRows;
        }
        break;
      case VK_F2:
        if (FOptions.Contains(goEditing)) SetEditorMode(true);
        Key = 0;
        return;
      default: Handled = false; break;
    }
  }
  // A key without a meaning here keeps its value, so the caller can pass it on.
  if (!Handled) return;
  TGridCoord MaxTopLeft = CalcMaxTopLeft();
  // The steps above may run past the grid in both directions; they are limited here in one place,
  // before FocusCell would raise for them.
  NewTopLeft.X = Clamp(NewTopLeft.X, FFixedCols, std::max(FFixedCols, MaxTopLeft.X));
  NewTopLeft.Y = Clamp(NewTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopLeft.Y));
  NewCurrent.X = Clamp(NewCurrent.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
  NewCurrent.Y = Clamp(NewCurrent.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  // The view moves before the cell. The other way round, FocusCell would scroll on its own and the
  // page would not move as a whole.
  if (!(NewTopLeft == FTopLeft)) MoveTopLeft(NewTopLeft.X, NewTopLeft.Y);
  if (!(NewCurrent == FCurrent)) FocusCell(NewCurrent.X, NewCurrent.Y, !Shift.Contains(ssShift));
  Key = 0;
}

// --- Mouse

void TCustomGrid::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                  Integer& SizingOfs, const TDrawInfo& Info)
{
  State = gsNormal;
  Index = -1;
  auto AxisState = [&](const TAxisInfo& Axis, Integer Pos, TGridState NewState) {
    // The area around a line that takes the mouse is widened to a usable size. With a line of 1,
    // Back is 3, so a line at 130 answers from 127 to 134.
    Integer Range = Axis.LineWidth, Back = 0;
    if (Range < 7) {
      Range = 7;
      Back = (Range - Axis.LineWidth) / 2;
    }
    Integer Line = Axis.FixedBoundary;
    for (Integer I = Axis.FirstGridCell; I < Axis.GridCellCount; ++I) {
      Line += Axis.Extent(I);
      // A cell whose edge lies beyond the view has no line to take hold of.
      if (Line > Axis.GridBoundary) break;
      if (Pos >= Line - Back && Pos <= Line - Back + Range) {
        State = NewState;
        SizingPos = Line;
        // The distance from the mouse to the line is kept and added during the drag, so the line
        // does not jump to the mouse at the start.
        SizingOfs = Line - Pos;
        Index = I;
        return;
      }
      Line += Axis.LineWidth;
    }
  };
  // Columns are sized within the fixed rows and rows within the fixed columns, so a grid without
  // fixed cells offers neither. At design time the options are not needed.
  if (Y >= 0 && Y < Info.Vert.FixedBoundary && X >= Info.Horz.FixedBoundary &&
      (FOptions.Contains(goColSizing) || ComponentState().Contains(csDesigning)))
    AxisState(Info.Horz, X, gsColSizing);
  else if (X >= 0 && X < Info.Horz.FixedBoundary && Y >= Info.Vert.FixedBoundary &&
           (FOptions.Contains(goRowSizing) || ComponentState().Contains(csDesigning)))
    AxisState(Info.Vert, Y, gsRowSizing);
}

void TCustomGrid::DrawSizingLine(const TDrawInfo& Info)
{
  HDC DC = GetDC(FHandle);
  // R2_NOT inverts the pixels, so drawing the line a second time at the same FSizingPos removes
  // it. Callers therefore draw, change the position and draw again, and FGridState has to be the
  // same for both, as it chooses the direction.
  int OldRop = SetROP2(DC, R2_NOT);
  HGDIOBJ OldPen = SelectObject(DC, GetStockObject(BLACK_PEN));
  if (FGridState == gsColSizing) {
    MoveToEx(DC, FSizingPos, 0, nullptr);
    LineTo(DC, FSizingPos, Info.Vert.GridBoundary);
  } else {
    MoveToEx(DC, 0, FSizingPos, nullptr);
    LineTo(DC, Info.Horz.GridBoundary, FSizingPos);
  }
  SelectObject(DC, OldPen);
  SetROP2(DC, OldRop);
  ReleaseDC(FHandle, DC);
}

void TCustomGrid::DrawMove()
{
  TRect R = FGridState == gsColMoving ? CellRect(FMovePos, 0) : CellRect(0, FMovePos);
  if (R.Width() <= 0 && R.Height() <= 0) return;
  HDC DC = GetDC(FHandle);
  RECT Mark;
  TRect Client = ClientRect();
  if (FGridState == gsColMoving) {
    // The mark stands at the side where the column will land: after the target when it moves
    // right, before it when it moves left. It is inverted like the sizing line, so a second call
    // with the same FMovePos and the same view removes it.
    Integer X = FMovePos > FMoveIndex ? R.Right : R.Left;
    Mark = {X - 1, 0, X + 1, Client.Bottom};
  } else {
    Integer Y = FMovePos > FMoveIndex ? R.Bottom : R.Top;
    Mark = {0, Y - 1, Client.Right, Y + 1};
  }
  InvertRect(DC, &Mark);
  ReleaseDC(FHandle, DC);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    SetFocus();
    // Asking for the focus may fail, for instance when a handler of the control being left moves
    // it elsewhere. The click is then dropped, and with it the mouse capture.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
  } else if (Button == mbLeft) {
    TDrawInfo Info;
    CalcDrawInfo(Info);
    // Tested before the cells, since the lines to take hold of lie within fixed cells, which might
    // otherwise start a move.
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, Info);
    if (FGridState != gsNormal) {
      DrawSizingLine(Info);
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
    TGridCoord Cell = MouseCoord(X, Y);
    if (Cell.X < 0 || Cell.Y < 0) {
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
    if (Cell.X >= FFixedCols && Cell.Y < FFixedRows && FOptions.Contains(goColMoving) &&
        !ComponentState().Contains(csDesigning)) {
      FMoveIndex = FMovePos = Cell.X;
      FGridState = gsColMoving;
      // Pending painting is finished first. Done later, it would wipe out the inverted mark, and
      // the next DrawMove would draw the mark instead of removing it.
      Update();
      DrawMove();
      SetTimer(FHandle, ScrollTimer, 60, nullptr);
    } else if (Cell.Y >= FFixedRows && Cell.X < FFixedCols && FOptions.Contains(goRowMoving) &&
               !ComponentState().Contains(csDesigning)) {
      FMoveIndex = FMovePos = Cell.Y;
      FGridState = gsRowMoving;
      Update();
      DrawMove();
      SetTimer(FHandle, ScrollTimer, 60, nullptr);
    } else if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows) {
      if (FOptions.Contains(goEditing) && Cell == FCurrent && !FOptions.Contains(goRowSelect)) {
        // A click on the current cell edits it.
        ShowEditor();
      } else if (!ComponentState().Contains(csDesigning)) {
        // Kept so that MouseMove can tell a real movement. Selecting a cell may scroll the view
        // and put another cell under the resting mouse, which must not stretch the selection.
        FHitTest = {X, Y};
        FGridState = gsSelecting;
        SetTimer(FHandle, ScrollTimer, 60, nullptr);
        // Shift stretches the selection to the cell clicked. The editor and Click wait for the
        // release of the button in MouseUp.
        if (Shift.Contains(ssShift)) MoveAnchor(Cell);
        else MoveCurrent(Cell.X, Cell.Y, true, true);
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord Cell = MouseCoord(X, Y);
      if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows && (X != FHitTest.X || Y != FHitTest.Y)) MoveAnchor(Cell);
      break;
    }
    case gsColSizing: case gsRowSizing:
      // The old line is removed before FSizingPos changes, and then the new one is drawn.
      DrawSizingLine(Info);
      FSizingPos = (FGridState == gsColSizing ? X : Y) + FSizingOfs;
      DrawSizingLine(Info);
      break;
    case gsColMoving: case gsRowMoving: {
      TGridCoord Cell = MouseCoord(X, Y);
      Integer Pos = FGridState == gsColMoving ? Cell.X : Cell.Y;
      Integer Fixed = FGridState == gsColMoving ? FFixedCols : FFixedRows;
      // A position outside the cells is -1 and so fails the test too: the mark then stays at the
      // last valid target.
      if (Pos >= Fixed && Pos != FMovePos) {
        DrawMove();
        FMovePos = Pos;
        DrawMove();
      }
      break;
    }
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGridState State = FGridState;
  FGridState = gsNormal;
  try {
    switch (State) {
      case gsSelecting:
        // MouseMove goes by FGridState, which was reset above, so the state is put back for one
        // last update of the selection.
        FGridState = gsSelecting;
        MouseMove(Shift, X, Y);
        FGridState = gsNormal;
        KillTimer(FHandle, ScrollTimer);
        UpdateEdit();
        Click();
        break;
      case gsColSizing: case gsRowSizing: {
        TDrawInfo Info;
        CalcDrawInfo(Info);
        // DrawSizingLine needs the state to choose the direction in which to remove the line.
        FGridState = State;
        DrawSizingLine(Info);
        FGridState = gsNormal;
        const TAxisInfo& Axis = State == gsColSizing ? Info.Horz : Info.Vert;
        Integer Start = LinePos(Axis, FSizingIndex);
        // The new size runs from the start of the cell to the line: a column that starts at 65
        // with the line at 165 becomes 100 wide. A size of 1 or less is not applied, so a cell
        // cannot be dragged away to nothing.
        Integer NewSize = FSizingPos - Start;
        if (Start >= 0 && NewSize > 1) {
          if (State == gsColSizing) SetColWidths(FSizingIndex, NewSize);
          else SetRowHeights(FSizingIndex, NewSize);
          if (ComponentState().Contains(csDesigning))
            if (IParentForm* Form = FindParentForm(this); Form && Form->Designer()) Form->Designer()->Modified();
        }
        break;
      }
      case gsColMoving: case gsRowMoving:
        FGridState = State;
        // The mark is removed while the view and the order of columns are still those it was drawn
        // for.
        DrawMove();
        FGridState = gsNormal;
        KillTimer(FHandle, ScrollTimer);
        if (FMoveIndex != FMovePos) {
          if (State == gsColMoving) MoveColumn(FMoveIndex, FMovePos);
          else MoveRow(FMoveIndex, FMovePos);
        }
        UpdateEdit();
        break;
      default: UpdateEdit(); break;
    }
  } catch (...) {
    // Event handlers called above may raise, and the grid must not stay in a drag after that.
    FGridState = gsNormal;
    throw;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::WMTimer(TMessage& Message)
{
  if (Message.WParam != ScrollTimer || (FGridState != gsSelecting && FGridState != gsColMoving &&
                                        FGridState != gsRowMoving)) {
    InheritedMessage(Message);
    return;
  }
  // While the mouse is held beyond the cells, the grid scrolls toward it.
  POINT Cursor{};
  // A timer message has no mouse position of its own, so the cursor is asked for.
  GetCursorPos(&Cursor);
  TPoint Pos = ScreenToClient(TPoint{Cursor.x, Cursor.y});
  TDrawInfo Info;
  CalcDrawInfo(Info);
  TGridCoord NewTopLeft = FTopLeft;
  // A column being moved scrolls the grid sideways and a row up or down; selecting does both.
  bool Horz = FGridState != gsRowMoving, Vert = FGridState != gsColMoving;
  if (Horz) {
    if (Pos.X < Info.Horz.FixedBoundary) --NewTopLeft.X;
    else if (Pos.X >= Info.Horz.FullVisBoundary && Info.Horz.LastFullVisibleCell < FColCount - 1) ++NewTopLeft.X;
  }
  if (Vert) {
    if (Pos.Y < Info.Vert.FixedBoundary) --NewTopLeft.Y;
    else if (Pos.Y >= Info.Vert.FullVisBoundary && Info.Vert.LastFullVisibleCell < FRowCount - 1) ++NewTopLeft.Y;
  }
  TGridCoord Max = CalcMaxTopLeft();
  NewTopLeft.X = Clamp(NewTopLeft.X, FFixedCols, std::max(FFixedCols, Max.X));
  NewTopLeft.Y = Clamp(NewTopLeft.Y, FFixedRows, std::max(FFixedRows, Max.Y));
  if (NewTopLeft == FTopLeft) return;
  // The mark's place depends on the view, so it is removed before scrolling and drawn again after
  // Update has painted the new view.
  if (FGridState != gsSelecting) DrawMove();
  MoveTopLeft(NewTopLeft.X, NewTopLeft.Y);
  Update();
  if (FGridState == gsSelecting) {
    // FTopLeft has changed, so the positions are worked out again. The mouse is then pulled back
    // into the grid: a mouse to the left gives position 0, thus column 0, which is raised to the
    // first free column.
    CalcDrawInfo(Info);
    TGridCoord Cell{Clamp(CalcCellAt(Info.Horz, Clamp<Integer>(Pos.X, 0, Info.Horz.GridBoundary - 1)), FFixedCols,
                          FColCount - 1),
                    Clamp(CalcCellAt(Info.Vert, Clamp<Integer>(Pos.Y, 0, Info.Vert.GridBoundary - 1)), FFixedRows,
                          FRowCount - 1)};
    MoveAnchor(Cell);
  } else {
    DrawMove();
  }
}

void TCustomGrid::WMSetCursor(TWMSetCursor& Message)
{
  if (Message.CursorWnd == FHandle && SmallInt(Message.HitTest) == HTCLIENT && FGridState == gsNormal) {
    POINT Cursor{};
  GetCursorPos(&Cursor);
  TPoint Pos = ScreenToClient(TPoint{Cursor.x, Cursor.y});
    TDrawInfo Info;
    CalcDrawInfo(Info);
    // The result goes into locals, because the fields of the same meaning belong to a drag and
    // must not change while the mouse passes over.
    TGridState State;
    Integer Index, SizingPos, SizingOfs;
    CalcSizingState(Pos.X, Pos.Y, State, Index, SizingPos, SizingOfs, Info);
    if (State != gsNormal) {
      ::SetCursor(ScreenCursorHandle(State == gsColSizing ? crHSplit : crVSplit));
      Message.Result = 1;
      return;
    }
  }
  InheritedMessage(Message);
}

void TCustomGrid::CMDesignHitTest(TWMMouse& Message)
{
  TDrawInfo Info;
  CalcDrawInfo(Info);
  TGridState State;
  Integer Index, SizingPos, SizingOfs;
  CalcSizingState(Message.XPos, Message.YPos, State, Index, SizingPos, SizingOfs, Info);
  // A result of 1 lets the form designer pass the mouse on to the grid, so that columns and rows
  // can be sized at design time. A drag in progress keeps the mouse even when it leaves the line.
  Message.Result = State != gsNormal || FGridState != gsNormal ? 1 : 0;
}

void TCustomGrid::WMCancelMode(TMessage& Message)
{
  InheritedMessage(Message);
  CMCancelMode(Message);
}

void TCustomGrid::CMCancelMode(TMessage&)
{
  if (FGridState == gsNormal) return;
  TDrawInfo Info;
  CalcDrawInfo(Info);
  // Removes the line or mark still on the screen. Nothing is sized or moved, as that happens in
  // MouseUp, which finds the state normal.
  if (FGridState == gsColSizing || FGridState == gsRowSizing) DrawSizingLine(Info);
  else if (FGridState == gsColMoving || FGridState == gsRowMoving) DrawMove();
  if (HandleAllocated()) KillTimer(FHandle, ScrollTimer);
  FGridState = gsNormal;
}

// --- Focus

void TCustomGrid::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  // The inherited handler may already have passed the focus on to the editor, in which case there
  // is nothing to show. Otherwise the selection is painted anew, as the focused cell looks
  // different in an active grid.
  if (!FInplaceEdit || !FInplaceEdit->HandleAllocated() || GetFocus() != FInplaceEdit->FHandle) {
    InvalidateRect(Selection());
    UpdateEdit();
  }
}

void TCustomGrid::WMKillFocus(TMessage& Message)
{
  InheritedMessage(Message);
  InvalidateRect(Selection());
  // WParam is the window that gets the focus. If that is the editor, editing goes on and nothing
  // is committed.
  if (FInplaceEdit && FInplaceEdit->HandleAllocated() && HWND(Message.WParam) != FInplaceEdit->FHandle)
    UpdateText();
}

// --- Streaming

void TCustomGrid::DefineProperties(TFiler* Filer)
{
  TCustomControl::DefineProperties(Filer);
  if (!FSaveCellExtents) return;
  auto* Ancestor = dynamic_cast<TCustomGrid*>(Filer->Ancestor());
  auto Differs = [&](const std::vector<Integer>& Own, const std::vector<Integer> TCustomGrid::*Field) {
    // Without an ancestor the extents are stored as soon as one was set by itself. In an inherited
    // form they are stored when they differ from the ancestor's.
    if (!Ancestor) return !Own.empty();
    return Own != Ancestor->*Field;
  };
  Filer->DefineProperty(
      "ColWidths", [this](TReader& R) { ReadColWidths(R); }, [this](TWriter& W) { WriteColWidths(W); },
      Differs(FColWidths, &TCustomGrid::FColWidths));
  Filer->DefineProperty(
      "RowHeights", [this](TReader& R) { ReadRowHeights(R); }, [this](TWriter& W) { WriteRowHeights(W); },
      Differs(FRowHeights, &TCustomGrid::FRowHeights));
}

namespace {
// The extents of a stored list: one per column (row) the grid has; an extra one or a negative one is a
// damaged form.
std::vector<Integer> ReadExtents(TReader& Reader, Integer Count)
{
  std::vector<Integer> Result;
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    Integer Value = Reader.ReadInteger();
    if (Value < 0 || Integer(Result.size()) >= Count) throw EReadError(SInvalidPropertyValue);
    Result.push_back(Value);
  }
  Reader.ReadListEnd();
  return Result;
}
}  // namespace

void TCustomGrid::ReadColWidths(TReader& Reader)
{
  // The whole list is read and checked before a width is set, so a damaged one changes nothing. A
  // short list is accepted, and the remaining columns keep the default.
  std::vector<Integer> Widths = ReadExtents(Reader, FColCount);
  for (size_t I = 0; I < Widths.size(); ++I) SetColWidths(Integer(I), Widths[I]);
}

void TCustomGrid::WriteColWidths(TWriter& Writer)
{
  Writer.WriteListBegin();
  for (Integer I = 0; I < FColCount; ++I) Writer.WriteInteger(ColWidths(I));
  Writer.WriteListEnd();
}

void TCustomGrid::ReadRowHeights(TReader& Reader)
{
  std::vector<Integer> Heights = ReadExtents(Reader, FRowCount);
  for (size_t I = 0; I < Heights.size(); ++I) SetRowHeights(Integer(I), Heights[I]);
}

void TCustomGrid::WriteRowHeights(TWriter& Writer)
{
  Writer.WriteListBegin();
  for (Integer I = 0; I < FRowCount; ++I) Writer.WriteInteger(RowHeights(I));
  Writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------------------
// TDrawGrid

// The class library's order; TStringGrid publishes the same.
CORVANE_PUBLISHED(TDrawGrid, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("BorderStyle");
  C.Publish("Color");
  // Stands before FixedCols, and RowCount before FixedRows, because the setters refuse a fixed
  // count that is not below the full one: a grid of 10 columns with 6 fixed could not set the 6
  // while it still had 5 columns.
  C.Publish("ColCount");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TDrawGrid::IsCtl3DStored);
  C.Publish("DefaultColWidth");
  C.Publish("DefaultRowHeight");
  C.Publish("DefaultDrawing");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("FixedColor");
  C.Publish("FixedCols");
  C.Publish("RowCount");
  C.Publish("FixedRows");
  C.Publish("Font");
  C.Publish("GridLineWidth");
  C.Publish("Options");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TDrawGrid::PopupMenu, &TDrawGrid::SetPopupMenu<TPopupMenu>);
  C.Publish("ScrollBars");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("VisibleColCount");
  C.Publish("VisibleRowCount");
  C.Publish("OnClick");
  C.Property("OnColumnMoved", &TDrawGrid::FOnColumnMoved, &TDrawGrid::FOnColumnMoved);
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Property("OnDrawCell", &TDrawGrid::FOnDrawCell, &TDrawGrid::FOnDrawCell);
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Property("OnGetEditMask", &TDrawGrid::FOnGetEditMask, &TDrawGrid::FOnGetEditMask);
  C.Property("OnGetEditText", &TDrawGrid::FOnGetEditText, &TDrawGrid::FOnGetEditText);
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnRowMoved", &TDrawGrid::FOnRowMoved, &TDrawGrid::FOnRowMoved);
  C.Property("OnSelectCell", &TDrawGrid::FOnSelectCell, &TDrawGrid::FOnSelectCell);
  C.Property("OnSetEditText", &TDrawGrid::FOnSetEditText, &TDrawGrid::FOnSetEditText);
  C.Publish("OnStartDrag");
  C.Property("OnTopLeftChanged", &TDrawGrid::FOnTopLeftChanged, &TDrawGrid::FOnTopLeftChanged);
}

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

void TDrawGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)
{
  FOnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(Integer ACol, Integer ARow)
{
  // Starts as true, so that without a handler any cell can be selected; a handler that sets it to
  // false makes MoveCurrent leave the cell as it is.
  Boolean Result = true;
  FOnSelectCell(this, ACol, ARow, Result);
  return Result;
}

void TDrawGrid::TopLeftChanged()
{
  // The editor is placed first, so a handler of the event finds it where it belongs.
  TCustomGrid::TopLeftChanged();
  FOnTopLeftChanged(this);
}

String TDrawGrid::GetEditText(Integer ACol, Integer ARow)
{
  String Result;
  FOnGetEditText(this, ACol, ARow, Result);
  return Result;
}

void TDrawGrid::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
  FOnSetEditText(this, ACol, ARow, Value);
}

String TDrawGrid::GetEditMask(Integer ACol, Integer ARow)
{
  String Result;
  FOnGetEditMask(this, ACol, ARow, Result);
  return Result;
}

void TDrawGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) { FOnColumnMoved(this, FromIndex, ToIndex); }
void TDrawGrid::RowMoved(Integer FromIndex, Integer ToIndex) { FOnRowMoved(this, FromIndex, ToIndex); }

// ---------------------------------------------------------------------------------------------------
// TStringGridStrings

CORVANE_PUBLISHED(TStringGridStrings, C) {}

String TStringGridStrings::Get(Integer Index) const
{
  // The view holds no strings of its own and reads the grid directly. Item 5 of column 2 is
  // Cells(2, 5), while item 5 of row 2 is Cells(5, 2).
  return FIsCol ? FGrid->Cells(FIndex, Index) : FGrid->Cells(Index, FIndex);
}

// The count is the size of the grid, not the number of filled cells, so empty cells are items too.
Integer TStringGridStrings::GetCount() const { return FIsCol ? FGrid->RowCount() : FGrid->ColCount(); }

void TStringGridStrings::Put(Integer Index, const String& S)
{
  if (FIsCol) FGrid->SetCells(FIndex, Index, S);
  else FGrid->SetCells(Index, FIndex, S);
}

TObject* TStringGridStrings::GetObject(Integer Index) const
{
  return FIsCol ? FGrid->Objects(FIndex, Index) : FGrid->Objects(Index, FIndex);
}

void TStringGridStrings::PutObject(Integer Index, TObject* AObject)
{
  if (FIsCol) FGrid->SetObjects(FIndex, Index, AObject);
  else FGrid->SetObjects(Index, FIndex, AObject);
}

Integer TStringGridStrings::Add(const String& S)
{
  // Adding fills the first cell without text, fixed cells included, and does not make the grid
  // larger. With texts in cells 0 and 1, the new one goes to 2; if no cell is empty the answer is
  // -1.
  for (Integer I = 0; I < GetCount(); ++I)
    if (Get(I).empty()) {
      Put(I, S);
      return I;
    }
  return -1;
}

void TStringGridStrings::Assign(TPersistent* Source)
{
  auto* Strings = dynamic_cast<TStrings*>(Source);
  if (!Strings) {
    TStrings::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit Finally([&] { EndUpdate(); });
  // Copies as many items as both sides have. With a shorter source, the cells after its end keep
  // their contents.
  Integer Last = std::min(Strings->Count(), GetCount());
  for (Integer I = 0; I < Last; ++I) {
    Put(I, Strings->Strings(I));
    PutObject(I, Strings->Objects(I));
  }
}

void TStringGridStrings::Clear()
{
  for (Integer I = 0; I < GetCount(); ++I) {
    // Empties the cells but leaves their number. The objects are forgotten, not deleted.
    Put(I, String());
    PutObject(I, nullptr);
  }
}

// The number of items is that of the grid, which a single column or row cannot change; the same
// holds for Insert.
void TStringGridStrings::Delete(Integer) { InvalidOp(SInvalidStringGridOp); }
void TStringGridStrings::Insert(Integer, const String&) { InvalidOp(SInvalidStringGridOp); }

// ---------------------------------------------------------------------------------------------------
// TStringGrid

CORVANE_PUBLISHED(TStringGrid, C) {}

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckIndex(Integer ACol, Integer ARow) const
{
  // Guards the writing methods. Reading a cell outside the grid raises nothing and gives an empty
  // text or a null object.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) InvalidOp(SIndexOutOfRange);
}

void TStringGrid::DropEmpty(std::map<TCellKey, TCell>::iterator Cell)
{
  // The map is meant for cells that have a text or an object. Cell may be erased here, so a caller
  // must not use its iterator afterwards.
  if (Cell->second.Text.empty() && !Cell->second.Object) FCells.erase(Cell);
}

String TStringGrid::Cells(Integer ACol, Integer ARow) const
{
  // The key has the row first and the column second, the reverse of the parameters.
  auto Found = FCells.find({ARow, ACol});
  return Found == FCells.end() ? String() : Found->second.Text;
}

void TStringGrid::SetCells(Integer ACol, Integer ARow, const String& Value)
{
  CheckIndex(ACol, ARow);
  auto Cell = FCells.try_emplace({ARow, ACol}).first;
  if (Cell->second.Text == Value) return;
  // The text is stored before DropEmpty looks at the entry, so setting an empty text removes a
  // cell that has no object.
  Cell->second.Text = Value;
  DropEmpty(Cell);
  InvalidateCell(ACol, ARow);
  // A cell set while its editor shows: the editor shows the new text.
  if (InplaceEditor() && InplaceEditor()->Shown() && ACol == Col() && ARow == Row() &&
      !InplaceEditor()->Modified())
    InplaceEditor()->SetText(Value);
}

TObject* TStringGrid::Objects(Integer ACol, Integer ARow) const
{
  auto Found = FCells.find({ARow, ACol});
  return Found == FCells.end() ? nullptr : Found->second.Object;
}

void TStringGrid::SetObjects(Integer ACol, Integer ARow, TObject* Value)
{
  CheckIndex(ACol, ARow);
  auto Cell = FCells.try_emplace({ARow, ACol}).first;
  // The grid keeps the bare pointer and deletes neither the old object nor the new one. Nothing is
  // repainted, because the object has no part in the drawing here.
  Cell->second.Object = Value;
  DropEmpty(Cell);
}

TStrings* TStringGrid::Cols(Integer Index)
{
  if (Index < 0 || Index >= ColCount()) InvalidOp(SIndexOutOfRange);
  auto& View = FCols[Index];
  // The view is made at first use and belongs to the grid, so callers must not delete it. It
  // stands for an index, not for contents: after a column move it shows whichever column is there
  // now. It lasts until SizeChanged drops the column or the grid goes.
  if (!View) View = std::make_unique<TStringGridStrings>(this, true, Index);
  return View.get();
}

void TStringGrid::SetCols(Integer Index, TStrings* Value) { Cols(Index)->Assign(Value); }

TStrings* TStringGrid::Rows(Integer Index)
{
  if (Index < 0 || Index >= RowCount()) InvalidOp(SIndexOutOfRange);
  auto& View = FRows[Index];
  if (!View) View = std::make_unique<TStringGridStrings>(this, false, Index);
  return View.get();
}

void TStringGrid::SetRows(Integer Index, TStrings* Value) { Rows(Index)->Assign(Value); }

void TStringGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)
{
  // The text is painted before the event, so a handler can draw over it. The inset of 2 is the one
  // the editor uses in UpdateLoc.
  if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(Integer ACol, Integer ARow)
{
  String Result = Cells(ACol, ARow);
  // The handler receives the cell's text and may replace it, for instance to edit a value in
  // another form than the one shown.
  FOnGetEditText(this, ACol, ARow, Result);
  return Result;
}

void TStringGrid::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
  // Stored before the event, so a handler that reads the cell finds the new text.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
  std::map<TCellKey, TCell> Moved;
  // The keys of a map cannot be changed in place, so a new map is built. MovedIndex gives
  // different results for different indices, so no two cells meet: in a move from column 1 to 3,
  // the key {4, 1} becomes {4, 3} and {4, 3} becomes {4, 2}.
  for (auto& [Key, Cell] : FCells) Moved[{Key.first, MovedIndex(Key.second, FromIndex, ToIndex)}] = Cell;
  FCells.swap(Moved);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(Integer FromIndex, Integer ToIndex)
{
  std::map<TCellKey, TCell> Moved;
  for (auto& [Key, Cell] : FCells) Moved[{MovedIndex(Key.first, FromIndex, ToIndex), Key.second}] = Cell;
  // Swapped in before the event, so its handler sees the rows in their new order.
  FCells.swap(Moved);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::SizeChanged(Integer, Integer)
{
  // Cells outside the grid go; so do the views of columns and rows no longer there.
  std::erase_if(FCells, [&](const auto& Entry) {
    // In the key, first is the row and second the column.
    return Entry.first.first >= RowCount() || Entry.first.second >= ColCount();
  });
  std::erase_if(FCols, [&](const auto& Entry) { return Entry.first >= ColCount(); });
  std::erase_if(FRows, [&](const auto& Entry) { return Entry.first >= RowCount(); });
}

// ---------------------------------------------------------------------------------------------------

void RegisterGridsClasses()
{
  // Both classes are registered together, so finding one of them is enough to know that a repeated
  // call has nothing to do.
  if (!GetClass("TStringGrid")) RegisterClasses({TDrawGrid::StaticClass(), TStringGrid::StaticClass()});
}
