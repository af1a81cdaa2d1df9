#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

using namespace WidgetsTesting;

namespace {
// What a grid's events said.
class TGridLog : public TObject {
  CORVANE_CLASS(TGridLog, TObject, "GridsTest")
public:
  TGridLog() = default;
  std::vector<std::pair<Integer, Integer>> Selected;  // OnSelectCell, in order
  std::pair<Integer, Integer> Refuse{-1, -1};         // the cell OnSelectCell refuses
  std::vector<std::pair<Integer, Integer>> Drawn;
  std::vector<String> Edits;
  std::vector<std::pair<Integer, Integer>> Moves;
  int TopLeftChanges = 0;

  void SelectCell(TObject*, Integer Col, Integer Row, Boolean& CanSelect)
  {
    Selected.emplace_back(Col, Row);
    CanSelect = std::make_pair(Col, Row) != Refuse;
  }
  void DrawCell(TObject*, Integer Col, Integer Row, TRect, TGridDrawState) { Drawn.emplace_back(Col, Row); }
  void SetEditText(TObject*, Integer ACol, Integer ARow, const String& Value)
  {
    Edits.push_back(IntToStr(ACol) + "," + IntToStr(ARow) + "=" + Value);
  }
  void ColumnMoved(TObject*, Integer FromIndex, Integer ToIndex) { Moves.emplace_back(FromIndex, ToIndex); }
  void TopLeftChanged(TObject*) { ++TopLeftChanges; }
  void GetEditText(TObject*, Integer, Integer, String& Value) { Value = "[" + Value + "]"; }
};

// The form of the text-form fixture.
class TGridsTestForm : public TForm {
  CORVANE_CLASS(TGridsTestForm, TForm, "GridsTest")
public:
  explicit TGridsTestForm(TComponent* AOwner) : TForm(AOwner) {}
  std::set<std::pair<Integer, Integer>> PriceCells;
  int SwatchCells = 0;
  void PricesDrawCell(TObject*, Integer Col, Integer Row, TRect, TGridDrawState) { PriceCells.emplace(Col, Row); }
  void SwatchesDrawCell(TObject* Sender, Integer Col, Integer, TRect Rect, TGridDrawState)
  {
    ++SwatchCells;
    TCanvas* Canvas = static_cast<TDrawGrid*>(Sender)->Canvas();
    Canvas->Brush()->SetColor(Col % 2 ? clRed : clBlue);
    Canvas->FillRect(Rect);
  }
};
}  // namespace

CORVANE_PUBLISHED(TGridLog, C) {}

CORVANE_PUBLISHED(TGridsTestForm, C)
{
  C.Method<&TGridsTestForm::PricesDrawCell>("PricesDrawCell");
  C.Method<&TGridsTestForm::SwatchesDrawCell>("SwatchesDrawCell");
}

namespace {
class GridsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!GetClass("TGridsTestForm")) RegisterClass(TGridsTestForm::StaticClass());
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 420, 300);
    Grid = new TStringGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 380, 240);
    Grid->FOnSelectCell = Bind<&TGridLog::SelectCell>(&Log);
    Grid->FOnSetEditText = Bind<&TGridLog::SetEditText>(&Log);
    Grid->FOnColumnMoved = Bind<&TGridLog::ColumnMoved>(&Log);
    Grid->FOnTopLeftChanged = Bind<&TGridLog::TopLeftChanged>(&Log);
  }

  // Shows the form with the grid focused; the desktop input belongs to the test from here.
  void ShowFocused()
  {
    ASSERT_TRUE(ShowActive(Form.get()));
    Grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Grid->Handle(); }));
  }

  // A key pressed and released with modifiers held.
  void Press(WORD Key, std::initializer_list<WORD> Held = {})
  {
    for (WORD M : Held) SendKey(M, false);
    SendKey(Key, false);
    SendKey(Key, true);
    for (WORD M : Held) SendKey(M, true);
    Pump(60);
  }

  void Type(const char* Keys)
  {
    for (const char* P = Keys; *P; ++P) Press(WORD(std::toupper(Byte(*P))));  // the virtual key
  }

  // The screen point inside cell (ACol, ARow), DX, DY from its top left.
  TPoint CellPoint(Integer ACol, Integer ARow, Integer DX = 5, Integer DY = 5)
  {
    TRect R = Grid->CellRect(ACol, ARow);
    return Grid->ClientToScreen({R.Left + DX, R.Top + DY});
  }

  // The modifiers go down once the pointer is there: under Wine moving the pointer takes the modifier
  // state from the X server, which never saw the injected keys.
  void Click(TPoint Screen, std::initializer_list<WORD> Held = {})
  {
    MoveMouseTo(Screen);
    for (WORD M : Held) SendKey(M, false);
    Pump(20);
    for (DWORD Flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
      INPUT In{};
      In.type = INPUT_MOUSE;
      In.mi.dwFlags = Flags;
      SendInput(1, &In, sizeof In);
    }
    Pump(80);
    for (WORD M : Held) SendKey(M, true);
    Pump(20);
  }

  void Drag(TPoint From, TPoint To)
  {
    MoveMouseTo(From);
    INPUT In{};
    In.type = INPUT_MOUSE;
    In.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &In, sizeof In);
    Pump(50);
    MoveMouseTo({(From.X + To.X) / 2, (From.Y + To.Y) / 2});
    MoveMouseTo(To);
    Pump(50);
    In.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &In, sizeof In);
    Pump(80);
  }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  TGridLog Log;
  std::unique_ptr<TForm> Form;
  TStringGrid* Grid = nullptr;
};

}  // namespace

// --- Layout

TEST_F(GridsTest, CellRectAndMouseToCellAgreeOverEveryShownCell)
{
  // Uneven widths and heights, thick and absent lines, scrolled views: every pixel of a cell's rectangle
  // maps back to that cell, the line after a cell belongs to it, and cells not shown have no rectangle.
  struct Case {
    Integer LineWidth;
    TGridOptions Options;
    Integer LeftCol, TopRow;
  };
  const Case Cases[] = {
      {1, DefaultGridOptions, 1, 1},
      {3, DefaultGridOptions, 4, 7},
      {2, TGridOptions{goFixedVertLine, goFixedHorzLine}, 2, 3},  // no lines between scrolling cells
  };
  Grid->SetColCount(12);
  Grid->SetRowCount(30);
  Grid->SetFixedCols(2);
  for (Integer I = 0; I < 12; ++I) Grid->SetColWidths(I, 20 + (I * 13) % 50);
  for (Integer I = 0; I < 30; ++I) Grid->SetRowHeights(I, 12 + (I * 7) % 20);
  Form->Show();
  Pump();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.LineWidth);
    Grid->SetGridLineWidth(C.LineWidth);
    Grid->SetOptions(C.Options);
    Grid->SetLeftCol(C.LeftCol);
    Grid->SetTopRow(C.TopRow);
    Integer ShownCells = 0;
    for (Integer Col = 0; Col < Grid->ColCount(); ++Col)
      for (Integer Row = 0; Row < Grid->RowCount(); ++Row) {
        TRect R = Grid->CellRect(Col, Row);
        bool Hidden = (Col >= 2 && Col < Grid->LeftCol()) || (Row >= 1 && Row < Grid->TopRow());
        if (Hidden) {
          EXPECT_TRUE(R.Width() <= 0 || R.Height() <= 0) << Col << "," << Row;
          continue;
        }
        if (R.Width() <= 0 || R.Height() <= 0) continue;  // beyond the client area
        ++ShownCells;
        for (TPoint P : {TPoint{R.Left, R.Top}, TPoint{R.Right - 1, R.Bottom - 1}, TPoint{R.Left, R.Bottom - 1},
                         TPoint{R.Right - 1, R.Top}}) {
          TGridCoord Hit = Grid->MouseCoord(P.X, P.Y);
          EXPECT_EQ(Hit.X, Col) << P.X << "," << P.Y;
          EXPECT_EQ(Hit.Y, Row) << P.X << "," << P.Y;
        }
      }
    EXPECT_GT(ShownCells, 20);
    // And the other way: every client point on a cell lies in that cell's rectangle or the lines after it.
    Integer Line = C.Options.Contains(goVertLine) ? C.LineWidth : 0;
    for (Integer X = 0; X < Grid->ClientWidth(); X += 3)
      for (Integer Y = 0; Y < Grid->ClientHeight(); Y += 5) {
        Integer ACol, ARow;
        Grid->MouseToCell(X, Y, ACol, ARow);
        if (ACol < 0 || ARow < 0) continue;
        TRect R = Grid->CellRect(ACol, ARow);
        ASSERT_GE(X, R.Left);
        ASSERT_LT(X, R.Right + Line) << ACol;
        ASSERT_GE(Y, R.Top);
      }
  }
  // Outside the cells: nothing.
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  EXPECT_EQ(Grid->MouseCoord(Grid->ClientWidth() - 1, 5).X, -1);
  EXPECT_EQ(Grid->MouseCoord(5, Grid->ClientHeight() - 1).Y, -1);
  EXPECT_EQ(Grid->MouseCoord(-1, -1), (TGridCoord{-1, -1}));
}

TEST_F(GridsTest, OnDrawCellIsCalledForTheShownCellsOnly)
{
  auto* Draw = new TDrawGrid(Form.get());
  Draw->SetParent(Form.get());
  Draw->SetBounds(10, 10, 300, 200);
  Draw->SetColCount(40);
  Draw->SetRowCount(60);
  Draw->FOnDrawCell = Bind<&TGridLog::DrawCell>(&Log);
  Grid->SetVisible(false);
  Form->Show();
  Pump();
  for (Integer Scroll : {0, 25}) {
    SCOPED_TRACE(Scroll);
    Draw->SetTopRow(Draw->FixedRows() + Scroll);
    Draw->SetLeftCol(Draw->FixedCols() + Scroll / 5);
    Log.Drawn.clear();
    Draw->Repaint();
    ASSERT_FALSE(Log.Drawn.empty());
    std::set<std::pair<Integer, Integer>> Seen(Log.Drawn.begin(), Log.Drawn.end());
    EXPECT_EQ(Seen.size(), Log.Drawn.size()) << "a cell was drawn twice";
    for (auto [Col, Row] : Seen) {
      TRect R = Draw->CellRect(Col, Row);
      EXPECT_TRUE(R.Width() > 0 && R.Height() > 0) << Col << "," << Row;
    }
    // Every cell shown (partly shown ones too) was drawn.
    Integer Expected = 0;
    for (Integer Col = 0; Col < Draw->ColCount(); ++Col)
      for (Integer Row = 0; Row < Draw->RowCount(); ++Row) {
        TRect R = Draw->CellRect(Col, Row);
        if (R.Width() > 0 && R.Height() > 0) ++Expected;
      }
    EXPECT_EQ(Integer(Seen.size()), Expected);
    EXPECT_LT(Expected, 100);
  }
}

// --- Keyboard

TEST_F(GridsTest, KeysMoveTheCurrentCellAndAskOnSelectCell)
{
  TDesktopInputLock Lock;
  Grid->SetColCount(6);
  Grid->SetRowCount(40);
  ShowFocused();
  ASSERT_EQ(Grid->Col(), 1);
  ASSERT_EQ(Grid->Row(), 1);

  struct Step {
    WORD Key;
    std::initializer_list<WORD> Held;
    Integer Col, Row;
  };
  const Step Steps[] = {
      {VK_RIGHT, {}, 2, 1},         {VK_DOWN, {}, 2, 2},           {VK_END, {}, 5, 2},
      {VK_HOME, {}, 1, 2},          {VK_LEFT, {}, 1, 2},  // the fixed column is not entered
      {VK_UP, {}, 1, 1},            {VK_UP, {}, 1, 1},    // nor the fixed row
      {VK_END, {VK_CONTROL}, 5, 39}, {VK_HOME, {VK_CONTROL}, 1, 1},
  };
  for (const Step& S : Steps) {
    auto Before = std::make_pair(Grid->Col(), Grid->Row());
    Log.Selected.clear();
    Press(S.Key, S.Held);
    EXPECT_EQ(Grid->Col(), S.Col) << S.Key;
    EXPECT_EQ(Grid->Row(), S.Row) << S.Key;
    // OnSelectCell is asked for the new cell, and only when there is one.
    auto Asked = Before == std::make_pair(S.Col, S.Row) ? std::vector<std::pair<Integer, Integer>>{}
                                                        : std::vector<std::pair<Integer, Integer>>{{S.Col, S.Row}};
    EXPECT_EQ(Log.Selected, Asked) << S.Key;
  }
  // Page down moves a page of rows and scrolls with it.
  Integer Page = Grid->VisibleRowCount();
  Press(VK_NEXT);
  EXPECT_EQ(Grid->Row(), 1 + Page);
  EXPECT_EQ(Grid->TopRow(), 1 + Page);

  // A refused cell keeps the current one, and the selection with it.
  Press(VK_HOME, {VK_CONTROL});
  Log.Refuse = {2, 1};
  Log.Selected.clear();
  Press(VK_RIGHT);
  EXPECT_EQ(Log.Selected, (std::vector<std::pair<Integer, Integer>>{{2, 1}}));
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 1, 1}));
  Log.Refuse = {-1, -1};

  // Shift extends the selection from the anchor.
  Press(VK_RIGHT, {VK_SHIFT});
  Press(VK_DOWN, {VK_SHIFT});
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 2, 3}));
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Selection(), (TGridRect{2, 4, 2, 4}));
}

TEST_F(GridsTest, TabMovesAlongTheRowsOnlyWithGoTabs)
{
  TDesktopInputLock Lock;
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  auto* Next = new TStringGrid(Form.get());
  Next->SetParent(Form.get());
  Next->SetBounds(10, 255, 100, 30);
  ShowFocused();
  // Without goTabs Tab leaves the grid.
  Press(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Next->Handle(); }));
  Grid->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Grid->Handle(); }));
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  Press(VK_TAB);
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(2, 1));
  Press(VK_TAB);  // wraps to the next row's first scrolling cell
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(1, 2));
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(2, 1));
  EXPECT_EQ(GetFocus(), Grid->Handle());
}

// --- Mouse

TEST_F(GridsTest, ClickShiftClickAndDragSelect)
{
  TDesktopInputLock Lock;
  ShowFocused();
  Click(CellPoint(3, 2));
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(3, 2));
  EXPECT_EQ(Log.Selected.back(), std::make_pair(3, 2));
  Click(CellPoint(1, 4), {VK_SHIFT});
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 2, 3, 4}));
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(3, 2));  // Shift moves the far corner
  Drag(CellPoint(2, 1), CellPoint(4, 3));
  EXPECT_EQ(Grid->Selection(), (TGridRect{2, 1, 4, 3}));
  EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(2, 1));
  // Without goRangeSelect a drag only moves the cell.
  Grid->SetOptions(Grid->Options() - TGridOptions{goRangeSelect});
  Drag(CellPoint(1, 1), CellPoint(3, 3));
  EXPECT_EQ(Grid->Selection(), (TGridRect{3, 3, 3, 3}));
  // A click on a fixed cell moves nothing.
  Click(CellPoint(0, 0));
  EXPECT_EQ(Grid->Selection(), (TGridRect{3, 3, 3, 3}));
}

TEST_F(GridsTest, DraggingAColumnLineSizesTheColumnOnlyWithGoColSizing)
{
  TDesktopInputLock Lock;
  ShowFocused();
  TRect Cell = Grid->CellRect(2, 0);
  TPoint Line = Grid->ClientToScreen({Cell.Right, Cell.Top + 5});
  TPoint Further = Grid->ClientToScreen({Cell.Right + 30, Cell.Top + 5});
  Drag(Line, Further);
  EXPECT_EQ(Grid->ColWidths(2), 64);
  Pump(Integer(GetDoubleClickTime()) + 50);  // the next press is no double click
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing, goRowSizing});
  Drag(Line, Further);
  EXPECT_EQ(Grid->ColWidths(2), 94);
  EXPECT_EQ(Grid->ColWidths(1), 64);
  EXPECT_EQ(Grid->CellRect(3, 0).Left, Grid->CellRect(2, 0).Left + 94 + 1);
  // Rows alike, on the fixed column.
  TRect RowCell = Grid->CellRect(0, 1);
  Drag(Grid->ClientToScreen({10, RowCell.Bottom}), Grid->ClientToScreen({10, RowCell.Bottom - 10}));
  EXPECT_EQ(Grid->RowHeights(1), 14);
}

TEST_F(GridsTest, DraggingAFixedColumnCellMovesTheColumnWithItsCells)
{
  TDesktopInputLock Lock;
  Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
  Grid->SetCells(1, 0, "A");
  Grid->SetCells(1, 2, "a2");
  Grid->SetCells(3, 0, "C");
  Grid->SetColWidths(1, 50);
  ShowFocused();
  Drag(CellPoint(1, 0), CellPoint(3, 0));
  EXPECT_EQ(Log.Moves, (std::vector<std::pair<Integer, Integer>>{{1, 3}}));
  EXPECT_EQ(Grid->Cells(3, 0), "A");
  EXPECT_EQ(Grid->Cells(3, 2), "a2");
  EXPECT_EQ(Grid->Cells(2, 0), "C");
  EXPECT_EQ(Grid->ColWidths(3), 50);
  EXPECT_EQ(Grid->ColWidths(1), 64);
}

// --- Editing

TEST_F(GridsTest, TypingEditsTheCellEnterCommitsAndEscapeCancels)
{
  TDesktopInputLock Lock;
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(1, 1, "old");
  ShowFocused();

  // Typing opens the editor with what was typed in place of the text; Enter hands it to the cell.
  Type("42");
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_TRUE(Grid->InplaceEditor() && Grid->InplaceEditor()->Shown());
  EXPECT_EQ(GetFocus(), Grid->InplaceEditor()->Handle());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "42");
  EXPECT_EQ(Grid->Cells(1, 1), "old");  // not yet
  Press(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), "42");
  EXPECT_EQ(Log.Edits, (std::vector<String>{"1,1=42"}));
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(GetFocus(), Grid->Handle());

  // Escape puts the cell's text back and leaves the cell as it was.
  Press(VK_F2);
  ASSERT_TRUE(Grid->InplaceEditor()->Shown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "42");
  Press(VK_END);
  Type("7");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "427");
  Press(VK_ESCAPE);
  EXPECT_FALSE(Grid->InplaceEditor()->Shown());
  EXPECT_EQ(Grid->Cells(1, 1), "42");
  EXPECT_EQ(Log.Edits.size(), 1u);

  // Leaving the cell with an arrow commits to the cell left, not the new one.
  Type("9");
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Cells(1, 1), "9");
  EXPECT_EQ(Grid->Cells(1, 2), "");
  EXPECT_EQ(Grid->Row(), 2);

  // OnGetEditText gives the text the editor starts with.
  Grid->FOnGetEditText = Bind<&TGridLog::GetEditText>(&Log);
  Press(VK_F2);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "[]");
  Press(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 2), "");

  // Without goEditing typing does nothing.
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Type("5");
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 2), "");
}

TEST_F(GridsTest, WithGoAlwaysShowEditorTheEditorFollowsTheCell)
{
  TDesktopInputLock Lock;
  Grid->SetCells(2, 1, "right");
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
  ASSERT_TRUE(ShowActive(Form.get()));
  Grid->SetFocus();
  // The grid hands the focus on to its editor.
  ASSERT_TRUE(PumpUntil([&] {
    return Grid->InplaceEditor() && Grid->InplaceEditor()->Shown() && GetFocus() == Grid->InplaceEditor()->Handle();
  }));
  Type("x");
  Press(VK_RETURN);  // commits and stays
  EXPECT_EQ(Grid->Cells(1, 1), "x");
  EXPECT_TRUE(Grid->InplaceEditor()->Shown());
  Press(VK_DOWN);
  Press(VK_UP);
  Press(VK_RIGHT);  // the caret is at the end: the editor hands Right to the grid
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "right");
  TRect Loc = Grid->CellRect(2, 1);
  EXPECT_EQ(Grid->InplaceEditor()->Left(), Loc.Left);
  EXPECT_EQ(Grid->InplaceEditor()->Top(), Loc.Top);
}

// --- Scrolling

TEST_F(GridsTest, TheScrollBarMovesTopRowAndTheCellStays)
{
  TDesktopInputLock Lock;
  Grid->SetRowCount(50);
  ShowFocused();
  // The down arrow of the vertical bar: bottom right of the window, inside its border.
  RECT Win{};
  GetWindowRect(Grid->Handle(), &Win);
  Integer Arrow = GetSystemMetrics(SM_CYVSCROLL), Bar = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_FALSE(GetWindowLongW(Grid->Handle(), GWL_STYLE) & WS_HSCROLL);  // the columns fit
  TPoint DownArrow{Win.right - 2 - Bar / 2, Win.bottom - 2 - Arrow / 2};
  Click(DownArrow);
  Click(DownArrow);
  EXPECT_EQ(Grid->TopRow(), 3);
  EXPECT_EQ(Log.TopLeftChanges, 2);
  EXPECT_EQ(Grid->Row(), 1);  // scrolling does not move the cell
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_POS | SIF_RANGE;
  GetScrollInfo(Grid->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nPos, 3);
  EXPECT_EQ(Info.nMin, 1);
  // Moving the cell below the view scrolls it in, with the bar.
  Grid->SetRow(49);
  EXPECT_EQ(Grid->CellRect(1, 49).Bottom <= Grid->ClientHeight(), true);
  EXPECT_GT(Grid->TopRow(), 40);
  GetScrollInfo(Grid->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nPos, Grid->TopRow());
  EXPECT_EQ(Info.nMax, Grid->TopRow());  // the last page
  // A grid whose rows all fit has no vertical bar.
  Grid->SetRowCount(3);
  EXPECT_FALSE(GetWindowLongW(Grid->Handle(), GWL_STYLE) & WS_VSCROLL);
}

// --- The string grid's data

TEST_F(GridsTest, ColsAndRowsAreViewsOfTheCells)
{
  TObject Marker;
  Grid->SetCells(2, 3, "b3");
  Grid->SetObjects(2, 3, &Marker);
  TStrings* Col2 = Grid->Cols(2);
  TStrings* Row3 = Grid->Rows(3);
  EXPECT_EQ(Col2->Count(), Grid->RowCount());
  EXPECT_EQ(Row3->Count(), Grid->ColCount());
  EXPECT_EQ(Col2->Strings(3), "b3");
  EXPECT_EQ(Row3->Objects(2), &Marker);
  Row3->SetStrings(4, "e3");
  EXPECT_EQ(Grid->Cells(4, 3), "e3");
  EXPECT_EQ(Col2->Add("first empty"), 0);
  EXPECT_EQ(Grid->Cells(2, 0), "first empty");
  TStringList Lines;
  Lines.SetText("h\ni\nj\nk\nl\nm\nn");  // more lines than rows: the rest are left out
  Grid->SetCols(1, &Lines);
  EXPECT_EQ(Grid->Cells(1, 0), "h");
  EXPECT_EQ(Grid->Cells(1, 4), "l");
  Col2->Clear();
  EXPECT_EQ(Grid->Cells(2, 3), "");
  EXPECT_EQ(Grid->Objects(2, 3), nullptr);

  // Errors: lines cannot come and go; writing outside the grid is refused, reading gives nothing.
  const struct {
    std::function<void()> Action;
    const char* Message;
  } Errors[] = {
      {[&] { Col2->Insert(0, "x"); }, "Cannot insert or delete rows from grid"},
      {[&] { Col2->Delete(0); }, "Cannot insert or delete rows from grid"},
      {[&] { Grid->SetCells(5, 0, "x"); }, "Grid index out of range"},
      {[&] { Grid->SetCells(-1, 0, "x"); }, "Grid index out of range"},
      {[&] { Grid->Cols(5); }, "Grid index out of range"},
      {[&] { Grid->SetColWidths(5, 10); }, "Grid index out of range"},
      {[&] { Grid->SetFixedCols(5); }, "Fixed column count must be less than column count"},
      {[&] { Grid->SetFixedRows(5); }, "Fixed row count must be less than row count"},
      {[&] { Grid->SetCol(7); }, "Grid index out of range"},
  };
  for (const auto& E : Errors) {
    try {
      E.Action();
      ADD_FAILURE() << "no error: " << E.Message;
    } catch (const EInvalidGridOperation& Error) {
      EXPECT_STREQ(Error.Message().c_str(), E.Message);
    }
  }
  EXPECT_EQ(Grid->Cells(9, 9), "");
  EXPECT_EQ(Grid->ColWidths(9), Grid->DefaultColWidth());

  // Shrinking the grid drops what falls outside; growing it again brings nothing back.
  Grid->SetCells(4, 4, "corner");
  Grid->SetColCount(4);
  Grid->SetColCount(5);
  EXPECT_EQ(Grid->Cells(4, 4), "");
  EXPECT_EQ(Grid->Cells(1, 0), "h");
}

// --- The text form

TEST_F(GridsTest, AFormWithGridsLoadsShowsPaintsAndWritesBackTheSame)
{
  const String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/PriceListForm.dfm"));
  TStringStream Layout(Source);
  std::unique_ptr<TGridsTestForm> Loaded(TCustomForm::Create<TGridsTestForm>(nullptr, Layout));
  auto* Prices = dynamic_cast<TStringGrid*>(Loaded->FindComponent("Prices"));
  auto* Swatches = dynamic_cast<TDrawGrid*>(Loaded->FindComponent("Swatches"));
  ASSERT_TRUE(Prices && Swatches);
  EXPECT_EQ(Prices->ColWidths(1), 120);
  EXPECT_EQ(Prices->RowHeights(3), 20);
  EXPECT_TRUE(Prices->Options().Contains(goEditing));
  EXPECT_EQ(Prices->ScrollBars(), ssVertical);
  EXPECT_EQ(Swatches->FixedRows(), 0);
  EXPECT_EQ(Swatches->FixedCols(), 0);
  EXPECT_EQ(Swatches->Col(), 0);
  EXPECT_EQ(Swatches->GridLineWidth(), 2);

  Prices->SetCells(1, 1, "Widget");
  Prices->SetCells(2, 1, "4.50");
  Loaded->Show();
  Pump(100);
  Loaded->Repaint();
  EXPECT_FALSE(Loaded->PriceCells.empty());
  EXPECT_TRUE(Loaded->PriceCells.contains({1, 1}));
  EXPECT_GE(Loaded->SwatchCells, 8);
  // The fixed cells in their colour, the swatches as their handler paints them.
  EXPECT_EQ(PixelAt(Prices->Handle(), 20, 10), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(PixelAt(Swatches->Handle(), 10, 8), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(Swatches->Handle(), 52, 8), RGB(255, 0, 0));

  // For a look at the form: it stays up this long (capture the screen meanwhile).
  if (const char* Ms = std::getenv("CORVANE_GRIDS_SHOW_MS")) {
    Prices->SetFocus();
    Pump(std::atoi(Ms));
  }

  // The cells are not part of the form; everything else comes back as it was written.
  Loaded->Hide();
  EXPECT_EQ(WrittenText(Loaded.get()), Source);
}

TEST_F(GridsTest, ADamagedColumnWidthListIsRefusedClearly)
{
  auto Text = [](const char* Widths) {
    return String("object Prices: TStringGrid\n  ColCount = 2\n  ColWidths = (") + Widths + ")\nend\n";
  };
  for (const char* Bad : {"\n    10\n    20\n    30", "\n    -4\n    20"}) {
    TStringStream Source(Text(Bad));
    TMemoryStream Binary;
    ObjectTextToBinary(Source, Binary);
    Binary.SetPosition(0);
    auto Target = std::make_unique<TStringGrid>(nullptr);
    EXPECT_THROW(Binary.ReadComponent(Target.get()), EReadError) << Bad;
  }
  TStringStream Good(Text("\n    10\n    20"));
  TMemoryStream Binary;
  ObjectTextToBinary(Good, Binary);
  Binary.SetPosition(0);
  auto Target = std::make_unique<TStringGrid>(nullptr);
  Binary.ReadComponent(Target.get());
  EXPECT_EQ(Target->ColWidths(0), 10);
  EXPECT_EQ(Target->ColWidths(1), 20);
}

