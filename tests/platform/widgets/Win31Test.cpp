// The Win 3.1 page's controls through real input: tab sets, tabbed notebooks, headers and outlines; and a
// form of them read, shown, painted and written back.
#include <cstdlib>
#include <memory>

#include "ListsTesting.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Header.h"
#include "platform/widgets/Notebook.h"
#include "platform/widgets/Outline.h"
#include "platform/widgets/TabNotBk.h"
#include "platform/widgets/Tabs.h"
#include "support/TestSupport.h"

using namespace ListsTesting;

namespace {

// What the Win 3.1 controls' events said.
class TWin31Log : public TObject {
  CORVANE_CLASS(TWin31Log, TObject, "Win31Test")
public:
  TWin31Log() = default;
  std::vector<String> Entries;
  // Tabs count from 0, so -1 matches none and every change is allowed.
  Integer Refused = -1;  // the tab OnChange refuses

  void Click(TObject*) { Entries.push_back("Click"); }
  void TabChange(TObject*, Integer NewTab, Boolean& AllowChange)
  {
    // Logged before the decision, so a refused change leaves its entry too. A test recognises a
    // refusal by the missing Click after it.
    Entries.push_back("Change " + IntToStr(NewTab));
    AllowChange = NewTab != Refused;
  }
  void Expand(TObject*, Integer Index) { Entries.push_back("Expand " + IntToStr(Index)); }
  void Collapse(TObject*, Integer Index) { Entries.push_back("Collapse " + IntToStr(Index)); }
  void Sizing(TObject*, Integer Section, Integer Width) { Entries.push_back("Sizing " + IntToStr(Section) + " " + IntToStr(Width)); }
  void Sized(TObject*, Integer Section, Integer Width) { Entries.push_back("Sized " + IntToStr(Section) + " " + IntToStr(Width)); }
  // Puts the whole log in one string, oldest first, so that one comparison checks events, order
  // and count: "Change 2 | Click". An empty log gives an empty string.
  String Joined() const
  {
    String Result;
    for (const String& E : Entries) Result += (Result.empty() ? "" : " | ") + E;
    return Result;
  }
  String Last() const { return Entries.empty() ? String() : Entries.back(); }
};

}  // namespace

// Nothing is published because the tests bind these handlers directly with Bind; no form text
// refers to them by name.
CORVANE_PUBLISHED(TWin31Log, C) {}

namespace {

class Win31Test : public TListsFixture {
protected:
  void SetUp() override
  {
    // The base goes first: Form is used on the next line.
    TListsFixture::SetUp();
    Form->SetBounds(420, 200, 480, 360);
  }
  // A press at From, the mouse moved to To in steps, and the release there (client coordinates of Control).
  void Drag(TControl* Control, TPoint From, TPoint To)
  {
    MoveMouseTo(Control->ClientToScreen(From));
    INPUT Down{};
    Down.type = INPUT_MOUSE;
    Down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &Down, sizeof Down);
    // Lets the control handle the press before the first move arrives.
    Pump(30);
    // The product is taken before the division, so the fourth step lands exactly on To. From x 100
    // to 140 the stops are 110, 120, 130 and 140.
    for (int Step = 1; Step <= 4; ++Step)
      MoveMouseTo(Control->ClientToScreen({From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4}));
    INPUT Up{};
    Up.type = INPUT_MOUSE;
    Up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &Up, sizeof Up);
    Pump(60);
  }
  // Joins the outline's lines with "|". Each line keeps its leading tabs, one for each level below
  // the top, so the result shows the structure as well as the texts.
  static String Lines(TOutline* Outline)
  {
    String Result;
    for (Integer I = 0; I < Outline->Lines()->Count(); ++I) Result += (I ? "|" : "") + Outline->Lines()->Strings(I);
    return Result;
  }
  // Wants the rectangle of something in view. An outline item that is hidden has an empty one,
  // whose middle is no place to click.
  static TPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  TWin31Log Events;
};

TEST_F(Win31Test, ClickingATabSelectsItUnlessOnChangeRefuses)
{
  auto* Tabs = new TTabSet(Form.get());
  Tabs->SetParent(Form.get());
  Tabs->SetBounds(10, 200, 400, 21);
  Tabs->Tabs()->SetCommaText("Summary,Details,Totals,Notes");
  Tabs->SetTabIndex(0);
  // Bound after SetTabIndex(0), so the log starts with the first real click.
  Tabs->FOnChange = Bind<&TWin31Log::TabChange>(&Events);
  Tabs->FOnClick = Bind<&TWin31Log::Click>(&Events);
  ASSERT_TRUE(ShowActive(Form.get()));

  Click(Tabs, Middle(Tabs->ItemRect(2)));
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Events.Joined(), "Change 2 | Click");

  Events.Entries.clear();
  Events.Refused = 1;
  Click(Tabs, Middle(Tabs->ItemRect(1)));
  // The refusal leaves tab 2 selected, and OnClick doesn't follow.
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Events.Joined(), "Change 1");

  // The click on the selected tab changes nothing; a point between the tabs and the strip's end hits none.
  Events.Entries.clear();
  Click(Tabs, Middle(Tabs->ItemRect(2)));
  EXPECT_EQ(Events.Joined(), "");
  EXPECT_EQ(Tabs->ItemAtPos({Tabs->ClientWidth() - 3, 5}), -1);

  // Four tabs have the indexes 0 to 3, so 4 is just past the end.
  EXPECT_THROW(Tabs->SetTabIndex(4), Exception);
  EXPECT_THROW(Tabs->SetTabIndex(-2), Exception);
  // Taking tabs away keeps the index inside the list.
  Tabs->Tabs()->Delete(3);
  // Tab 2 is still selected after the first deletion. This one removes it, leaving 0 and 1, and
  // the selection falls back to 1, the last tab left.
  Tabs->Tabs()->Delete(2);
  EXPECT_EQ(Tabs->TabIndex(), 1);
}

TEST_F(Win31Test, TabsThatDoNotFitScrollWithTheArrowsAndFollowTheSelection)
{
  auto* Tabs = new TTabSet(Form.get());
  Tabs->SetParent(Form.get());
  Tabs->SetBounds(10, 200, 200, 21);
  for (int I = 1; I <= 12; ++I) Tabs->Tabs()->Add("Sheet " + IntToStr(I));
  ASSERT_TRUE(ShowActive(Form.get()));
  Integer Shown = Tabs->VisibleTabs();
  ASSERT_GT(Shown, 0);
  // Some tabs must be out of view, or the strip would have nothing to scroll and the clicks below
  // would prove nothing.
  ASSERT_LT(Shown, 12);

  // The right arrow, at the strip's right end.
  Click(Tabs, {Tabs->ClientWidth() - 8, 8});
  EXPECT_EQ(Tabs->FirstIndex(), 1);
  // The left arrow is beside the right one, 16 pixels nearer the tabs.
  Click(Tabs, {Tabs->ClientWidth() - 24, 8});
  EXPECT_EQ(Tabs->FirstIndex(), 0);

  Tabs->SetTabIndex(11);
  EXPECT_GT(Tabs->FirstIndex(), 0);
  EXPECT_FALSE(IsRectEmpty(Tabs->ItemRect(11)));
  // From the last tab the selection wraps round to the first, and the strip scrolls back with it.
  Tabs->SelectNext(true);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_EQ(Tabs->FirstIndex(), 0);
}

TEST_F(Win31Test, ATabbedNotebookTabClickShowsItsPage)
{
  auto* Book = new TTabbedNotebook(Form.get());
  Book->SetParent(Form.get());
  Book->SetBounds(10, 10, 400, 250);
  Book->Pages()->SetCommaText("General,Layout,Printing");
  ASSERT_EQ(Book->Pages()->Count(), 3);
  // The strings of Pages are the captions and the objects beside them are the page controls. The
  // cast gives null if an object is of another class.
  auto Page = [&](Integer I) { return dynamic_cast<TTabPage*>(Book->Pages()->Objects(I)); };
  auto* List = new TListBox(Form.get());
  // The form owns the list box but page 1 is its parent, so the list is seen only while that page
  // is. The checks of its window below rely on this.
  List->SetParent(Page(1));
  List->SetBounds(8, 8, 100, 80);
  Book->FOnChange = Bind<&TWin31Log::TabChange>(&Events);
  Book->FOnClick = Bind<&TWin31Log::Click>(&Events);
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_TRUE(Page(0)->Visible());

  Click(Book, Middle(Book->TabRect(1)));
  EXPECT_EQ(Book->PageIndex(), 1);
  EXPECT_EQ(Book->ActivePage(), "Layout");
  EXPECT_TRUE(Page(1)->Visible());
  EXPECT_FALSE(Page(0)->Visible());
  EXPECT_TRUE(IsWindowVisible(List->Handle()));
  EXPECT_EQ(Events.Joined(), "Change 1 | Click");

  Events.Entries.clear();
  Events.Refused = 2;
  Click(Book, Middle(Book->TabRect(2)));
  EXPECT_EQ(Book->PageIndex(), 1);
  EXPECT_EQ(Events.Joined(), "Change 2");

  // The arrow keys move along the tabs.
  Events.Refused = -1;
  Key(VK_LEFT);
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_FALSE(IsWindowVisible(List->Handle()));

  // One tab to a row stacks them: the chosen one's row lies next to the pages.
  Book->SetTabsPerRow(1);
  EXPECT_EQ(Book->TabRect(0).Bottom, Book->PageRect().Top);
  // Page names are matched without regard to case. The choice moves from tab 0 to tab 2, so now
  // that tab's row must touch the pages.
  Book->SetActivePage("printing");
  EXPECT_EQ(Book->TabRect(2).Bottom, Book->PageRect().Top);
  EXPECT_THROW(Book->SetActivePage("Missing"), EListError);
  Book->Pages()->Delete(2);
  EXPECT_EQ(Book->Pages()->Count(), 2);
}

TEST_F(Win31Test, DraggingASectionEdgeResizesIt)
{
  auto* Header = new THeader(Form.get());
  Header->SetParent(Form.get());
  Header->SetBounds(10, 10, 400, 22);
  Header->Sections()->SetCommaText("Name,Size,Type");
  Header->SetSectionWidth(0, 100);
  Header->SetSectionWidth(1, 60);
  Header->FOnSizing = Bind<&TWin31Log::Sizing>(&Events);
  Header->FOnSized = Bind<&TWin31Log::Sized>(&Events);
  ASSERT_TRUE(ShowActive(Form.get()));

  // Section 0 is 100 wide, so its right edge is at x 100. Dragging the edge 40 pixels makes it
  // 140, and section 1 moves along with its width of 60 unchanged.
  Drag(Header, {100, 10}, {140, 10});
  EXPECT_EQ(Header->SectionWidth(0), 140);
  EXPECT_EQ(Header->SectionWidth(1), 60);
  EXPECT_EQ(Events.Last(), "Sized 0 140");
  // Only the nine characters up to the width are compared, because the first width reported
  // depends on how far the mouse had come by then.
  EXPECT_EQ(Events.Entries.front().substr(0, 9), "Sizing 0 ");

  // A press away from an edge resizes nothing; nor does any drag once resizing is off.
  Events.Entries.clear();
  Drag(Header, {50, 10}, {90, 10});
  EXPECT_EQ(Header->SectionWidth(0), 140);
  Header->SetAllowResize(false);
  // The edge of section 1 is at 140 + 60 = 200, so this press would resize it if AllowResize were
  // still on.
  Drag(Header, {200, 10}, {260, 10});
  EXPECT_EQ(Header->SectionWidth(1), 60);
  EXPECT_EQ(Events.Joined(), "");
  EXPECT_THROW(Header->SectionWidth(3), EListError);
}

TEST_F(Win31Test, DoubleClickingAnOutlineItemOpensAndClosesIt)
{
  auto* Outline = new TOutline(Form.get());
  Outline->SetParent(Form.get());
  Outline->SetBounds(10, 10, 250, 200);
  // A tab stands for one level. Items are numbered from 1 in the order of the lines, whether in
  // view or not: Reports 1, Sales 2, North 3, South 4, Stock 5, Settings 6.
  Outline->Lines()->SetText("Reports\n\tSales\n\t\tNorth\n\t\tSouth\n\tStock\nSettings\n");
  Outline->FOnExpand = Bind<&TWin31Log::Expand>(&Events);
  Outline->FOnCollapse = Bind<&TWin31Log::Collapse>(&Events);
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_EQ(Outline->ItemCount(), 6);
  EXPECT_EQ(Outline->Items(3)->FullPath(), "Reports\\Sales\\North");
  EXPECT_EQ(Outline->Items(6)->Level(), 1);
  EXPECT_FALSE(Outline->Items(2)->IsVisible());
  // An item under a closed parent has an empty rectangle, which later checks use as the sign that
  // it is out of view.
  EXPECT_TRUE(IsRectEmpty(Outline->ItemRect(2)));

  Click(Outline, Middle(Outline->ItemRect(1)), true);
  EXPECT_TRUE(Outline->Items(1)->Expanded());
  EXPECT_EQ(Outline->SelectedItem(), 1);
  EXPECT_EQ(Events.Joined(), "Expand 1");
  // Settings moved down below the opened items.
  EXPECT_EQ(Outline->GetItem(5, Outline->ItemRect(6).Top + 2), 6);
  // GetItem turns a point into an item number, not a row number. Sales is still closed, so the
  // rows are items 1, 2, 5 and 6.
  EXPECT_EQ(Outline->GetItem(5, Outline->ItemRect(5).Top + 2), 5);

  // Down to Sales, + opens it, double click on Reports closes it all from view.
  Key(VK_DOWN);
  EXPECT_EQ(Outline->SelectedItem(), 2);
  Key(VK_ADD);
  EXPECT_TRUE(Outline->Items(2)->Expanded());
  Click(Outline, Middle(Outline->ItemRect(1)), true);
  EXPECT_FALSE(Outline->Items(1)->Expanded());
  EXPECT_EQ(Events.Joined(), "Expand 1 | Expand 2 | Collapse 1");
  EXPECT_TRUE(IsRectEmpty(Outline->ItemRect(3)));

  // A leaf double-clicked stays as it is.
  Events.Entries.clear();
  Click(Outline, Middle(Outline->ItemRect(6)), true);
  EXPECT_EQ(Outline->SelectedItem(), 6);
  EXPECT_EQ(Events.Joined(), "");
}

// The colours of the row at Y, from X0 for Count pixels.
std::vector<COLORREF> RowPixels(TWinControl* Control, int X0, int Y, int Count)
{
  std::vector<COLORREF> Result;
  for (int X = X0; X < X0 + Count; ++X) Result.push_back(PixelAt(Control->Handle(), X, Y));
  return Result;
}

TEST_F(Win31Test, AnOutlinesScrollBarsShowOnlyWhileItsItemsNeedThemAndScrollIt)
{
  auto* Outline = new TOutline(Form.get());
  Outline->SetParent(Form.get());
  Outline->SetBounds(10, 10, 160, 100);
  Outline->Lines()->SetText("Reports\nSettings\n");
  ASSERT_TRUE(ShowActive(Form.get()));
  // Reads the window's style bits, so the checks see the bars the window really has and not what
  // the ScrollBars property asks for.
  auto Bars = [&] { return GetWindowLongW(Outline->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
  EXPECT_EQ(Bars(), 0);

  // More rows than fit: the vertical bar, whose down arrow scrolls a row.
  for (int I = 1; I <= 12; ++I) Outline->Add(0, "Page " + IntToStr(I));
  EXPECT_EQ(Bars(), WS_VSCROLL);
  // The bar is outside the client area, so its middle is half a bar's width beyond ClientWidth.
  // Half an arrow's height above the client area's bottom is the middle of the down arrow.
  Click(Outline, {Outline->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2,
                  Outline->ClientHeight() - GetSystemMetrics(SM_CYVSCROLL) / 2});
  EXPECT_EQ(Outline->TopItem(), 2);

  // A row wider than the client area: the horizontal bar, whose right arrow moves every row left.
  Outline->Add(0, "A page whose title is far wider than the outline");
  EXPECT_EQ(Bars(), WS_VSCROLL | WS_HSCROLL);
  const int Y = Outline->ItemRect(Outline->TopItem()).Top + Outline->ItemRect(Outline->TopItem()).Height() / 2;
  std::vector<COLORREF> Before = RowPixels(Outline, 0, Y, 120);
  Click(Outline, {Outline->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL) / 2,
                  Outline->ClientHeight() + GetSystemMetrics(SM_CYHSCROLL) / 2});
  const int Offset = Outline->LeftOffset();
  ASSERT_GT(Offset, 0);
  // Keeps more than half of the 120 pixels for the comparison, since the row loses Offset of them
  // at the left.
  ASSERT_LT(Offset, 60);
  // After scrolling, the pixel at x must be the one that was at x + Offset. With an offset of 16,
  // pixels 0 to 103 now would equal 16 to 119 before.
  EXPECT_EQ(RowPixels(Outline, 0, Y, 120 - Offset), std::vector<COLORREF>(Before.begin() + Offset, Before.end()));
  EXPECT_EQ(Outline->GetItem(5, Y), Outline->TopItem());

  // ScrollBars keeps a bar away whatever the items need; the rows stay where they were scrolled.
  Outline->SetScrollBars(ssVertical);
  EXPECT_EQ(Bars(), WS_VSCROLL);
  // Without its bar the row can't be scrolled sideways, so the offset returns to 0, while the top
  // item below stays at 2.
  EXPECT_EQ(Outline->LeftOffset(), 0);
  Outline->SetScrollBars(ssNone);
  EXPECT_EQ(Bars(), 0);
  EXPECT_EQ(Outline->TopItem(), 2);
  // Deleting rows brings the top row back to where the rest still fill the outline.
  Outline->SetScrollBars(ssBoth);
  // Takes the last item but one each time, which keeps the wide title at the end. Of 15 items the
  // twelve pages go, leaving Reports, Settings and the wide one: few enough rows to fit, but still
  // too wide.
  for (int I = 1; I <= 12; ++I) Outline->Delete(Outline->ItemCount() - 1);
  EXPECT_EQ(Bars(), WS_HSCROLL);
  EXPECT_EQ(Outline->TopItem(), 1);
  // The rows are measured again when a text or the font changes.
  Outline->Items(Outline->ItemCount())->SetText("A short title");
  EXPECT_EQ(Bars(), 0);
  Outline->Font()->SetSize(24);
  // Only the horizontal bit is tested, because the larger font makes the rows taller too and may
  // bring the vertical bar back.
  EXPECT_EQ(Bars() & WS_HSCROLL, WS_HSCROLL);
}

TEST_F(Win31Test, OutlineItemsAreAddedInsertedAndDeletedByNumber)
{
  auto* Outline = new TOutline(Form.get());
  Outline->SetParent(Form.get());
  Integer Fruit = Outline->Add(0, "Fruit");
  Integer Apple = Outline->AddChild(Fruit, "Apple");
  // Add puts the new item after the last one on the level of the item given, and returns its
  // number. Pear becomes 3, and Vegetables, beside Fruit, comes after all of Fruit's children as
  // 4.
  Outline->Add(Apple, "Pear");
  EXPECT_EQ(Outline->Add(Fruit, "Vegetables"), 4);
  Outline->Insert(Apple, "Cherry");  // before Apple, one level down: the numbers after it move on
  // Cherry took number 2, so Apple is now 3, Pear 4 and Vegetables 5. The variable Apple still
  // holds 2 and would now name Cherry.
  EXPECT_EQ(Outline->GetTextItem("Vegetables"), 5);
  Outline->AddChild(5, "Leek");
  EXPECT_EQ(Lines(Outline), "Fruit|\tCherry|\tApple|\tPear|Vegetables|\tLeek");
  EXPECT_EQ(Outline->GetTextItem("Pear"), 4);
  // Numbers start at 1, which leaves 0 free to mean that no item has the text.
  EXPECT_EQ(Outline->GetTextItem("Plum"), 0);
  EXPECT_EQ(Outline->Items(1)->GetLastChild(), 4);
  EXPECT_EQ(Outline->Items(1)->GetNextChild(2), 3);
  EXPECT_EQ(Outline->Items(4)->Parent(), Outline->Items(1));
  EXPECT_EQ(Outline->Items(1)->Parent(), nullptr);

  Outline->SetSelectedItem(6);  // a hidden item: its parent opens
  EXPECT_TRUE(Outline->Items(5)->Expanded());
  // Fruit goes with its three children, so Vegetables becomes 1 and Leek 2. The selection stays on
  // Leek, its number changing from 6 to 2.
  Outline->Delete(1);
  EXPECT_EQ(Lines(Outline), "Vegetables|\tLeek");
  EXPECT_EQ(Outline->SelectedItem(), 2);
  Outline->SetItemSeparator("/");
  EXPECT_EQ(Outline->Items(2)->FullPath(), "Vegetables/Leek");

  EXPECT_THROW(Outline->Items(3), EOutlineError);
  EXPECT_THROW(Outline->Items(0), EOutlineError);
  EXPECT_THROW(Outline->Delete(9), EOutlineError);
  // A line two levels below the one before is refused, and nothing is added.
  EXPECT_THROW(Outline->Lines()->Add("\t\t\tDeep"), EOutlineError);
  EXPECT_EQ(Outline->ItemCount(), 2);
  Outline->FullExpand();
  Outline->Clear();
  EXPECT_EQ(Outline->ItemCount(), 0);
  EXPECT_EQ(Outline->SelectedItem(), 0);
}

TEST_F(Win31Test, ANotebookShowsOnlyItsActivePage)
{
  auto* Book = new TNotebook(Form.get());
  Book->SetParent(Form.get());
  Book->SetBounds(10, 10, 300, 200);
  // A new notebook already has one page; setting the list replaces it.
  EXPECT_EQ(Book->Pages()->CommaText(), "Default");
  Book->Pages()->SetCommaText("First,Second");
  Form->Show();
  EXPECT_EQ(Book->PageIndex(), 0);
  Book->SetActivePage("SECOND");
  EXPECT_EQ(Book->PageIndex(), 1);
  auto* First = dynamic_cast<TPage*>(Book->Pages()->Objects(0));
  auto* Second = dynamic_cast<TPage*>(Book->Pages()->Objects(1));
  ASSERT_TRUE(First && Second);
  EXPECT_FALSE(First->Visible());
  EXPECT_TRUE(Second->Visible());
  EXPECT_EQ(Second->BoundsRect(), Book->ClientRect());
  EXPECT_THROW(Book->SetActivePage("Third"), EListError);
  // The active page keeps its place in view and the index follows it: Second moves from 1 to 0 and
  // PageIndex with it.
  Book->Pages()->Move(1, 0);
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_EQ(Book->ActivePage(), "Second");
}

// ---------------------------------------------------------------------------------------------------
// A form of them, from its text.

class TWin31Form : public TForm {
  CORVANE_CLASS(TWin31Form, TForm, "Win31Test")
public:
  explicit TWin31Form(TComponent* AOwner) : TForm(AOwner) {}
  // The handlers do nothing. They exist so that the events named in the form's text have methods
  // to be bound to, and so that the names can be written back.
  void SheetsChange(TObject*, Integer, Boolean&) {}
  void TreeExpand(TObject*, Integer) {}
  void ColumnsSized(TObject*, Integer, Integer) {}
};

}  // namespace

CORVANE_PUBLISHED(TWin31Form, C)
{
  C.Method<&TWin31Form::SheetsChange>("SheetsChange");
  C.Method<&TWin31Form::TreeExpand>("TreeExpand");
  C.Method<&TWin31Form::ColumnsSized>("ColumnsSized");
}

namespace {

// Saves the control as it paints itself, with its children, in $CORVANE_SCREENSHOTS when that is set.
void SaveScreenshot(TWinControl* Control, const String& Name)
{
  const char* Folder = std::getenv("CORVANE_SCREENSHOTS");
  if (!Folder) return;
  TBitmap Shot;
  Shot.SetSize(Control->Width(), Control->Height());
  Control->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  Shot.SaveToFile(String(Folder) + "\\" + Name);
}

// Whether any pixel of Rect in Wnd is dark (ink of text or lines).
bool HasInk(HWND Wnd, const TRect& Rect)
{
  // Blue isn't tested, so dark blue text counts as ink, and so does pure blue. An empty rectangle
  // runs no loop and gives false, so an item out of view fails the check.
  for (Integer Y = Rect.Top; Y < Rect.Bottom; ++Y)
    for (Integer X = Rect.Left; X < Rect.Right; ++X)
      if (GetRValue(PixelAt(Wnd, X, Y)) < 80 && GetGValue(PixelAt(Wnd, X, Y)) < 80) return true;
  return false;
}

TEST_F(Win31Test, AFormOfWin31ControlsLoadsShowsPaintsAndWritesBackTheSame)
{
  const String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/Win31Form.dfm"));
  TStringStream Layout(Source);
  std::unique_ptr<TWin31Form> Loaded(TCustomForm::Create<TWin31Form>(nullptr, Layout));

  auto* Sheets = dynamic_cast<TTabSet*>(Loaded->FindComponent("Sheets"));
  auto* Book = dynamic_cast<TTabbedNotebook*>(Loaded->FindComponent("Options"));
  auto* Steps = dynamic_cast<TNotebook*>(Loaded->FindComponent("Steps"));
  auto* Columns = dynamic_cast<THeader*>(Loaded->FindComponent("Columns"));
  auto* Tree = dynamic_cast<TOutline*>(Loaded->FindComponent("Tree"));
  auto* Paper = dynamic_cast<TListBox*>(Loaded->FindComponent("Paper"));
  ASSERT_TRUE(Sheets && Book && Steps && Columns && Tree && Paper);
  EXPECT_EQ(Sheets->Tabs()->CommaText(), "Summary,Detail,Totals");
  EXPECT_EQ(Sheets->TabIndex(), 1);
  EXPECT_TRUE(Sheets->FOnChange.Assigned());
  EXPECT_EQ(Book->Pages()->CommaText(), "General,Paper");
  EXPECT_EQ(Book->PageIndex(), 1);
  // The parent is the page, but the owner is the form, which is why FindComponent on the form
  // found it.
  EXPECT_EQ(Paper->Parent(), Book->Pages()->Objects(1));
  EXPECT_EQ(Paper->Owner(), Loaded.get());
  EXPECT_EQ(Steps->Pages()->CommaText(), "Start,Finish");
  EXPECT_EQ(Steps->ActivePage(), "Finish");
  EXPECT_EQ(Columns->Sections()->CommaText(), "Name,Size,Modified");
  EXPECT_EQ(Columns->SectionWidth(1), 64);
  EXPECT_EQ(Tree->ItemCount(), 5);
  EXPECT_EQ(Tree->Items(3)->FullPath(), "Reports\\Sales\\By region");
  EXPECT_EQ(Tree->Anchors(), (TAnchors{akLeft, akTop, akBottom}));
  EXPECT_EQ(Tree->Constraints()->MinHeight(), 100);

  // Item 3 is two levels down and has a rectangle to look for ink in only once its parents are
  // open.
  Tree->FullExpand();
  Loaded->Show();
  Loaded->Update();
  Pump(100);
  EXPECT_TRUE(HasInk(Sheets->Handle(), Sheets->ItemRect(1)));
  EXPECT_TRUE(HasInk(Columns->Handle(), Rect(2, 2, 60, Columns->ClientHeight() - 2)));
  EXPECT_TRUE(HasInk(Tree->Handle(), Tree->ItemRect(3)));
  EXPECT_TRUE(HasInk(Book->Handle(), Book->TabRect(0)));
  SaveScreenshot(Loaded.get(), "win31-form.bmp");

  // The form is hidden and the tree closed again before writing, so that what the test changed for
  // the painting doesn't show up as a difference from the source.
  Loaded->SetVisible(false);
  Tree->FullCollapse();
  EXPECT_EQ(WrittenText(Loaded.get()), Source);
}

}  // namespace
