// TListBox and TComboBox: items kept in the real control, events from real input, owner drawing, a window
// made again, and a form of list controls read, shown and written back.
#include <cstdlib>
#include <memory>

#include "ListsTesting.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/graphics/Bitmaps.h"
#include "support/TestSupport.h"

using namespace ListsTesting;

// Drives list boxes, combo boxes and a check list box through real windows and real input. AddList
// and AddCombo put a control on the fixture's form with its events bound to the shared Log; a test
// then acts, compares the log as joined text and clears its entries before the next step. Tests
// that send keys or clicks first call ShowActive, since input goes to the active window, and those
// that expect silence call Pump so that a late event can still arrive. The window tests change a
// style or call RecreateWnd and check what the control carries over.
CORVANE_PUBLISHED(ListsTesting::TListLog, C) {}

namespace {

class ListsTest : public TListsFixture {
protected:
  TListBox* AddList(std::initializer_list<const char*> Items, TRect Bounds = Rect(10, 10, 150, 130))
  {
    auto* List = new TListBox(Form.get());
    List->SetName("List");
    List->SetBoundsRect(Bounds);
    // The parent comes before the items: these are kept in the window control, which cannot be
    // made as a child without a parent window.
    List->SetParent(Form.get());
    for (const char* S : Items) List->Items()->Add(S);
    // Bound after the items are added, so that filling the list leaves the log empty.
    List->FOnClick = Bind<&TListLog::Click>(&Log);
    List->FOnDblClick = Bind<&TListLog::DblClick>(&Log);
    return List;
  }
  TComboBox* AddCombo(TComboBoxStyle Style, std::initializer_list<const char*> Items)
  {
    auto* Combo = new TComboBox(Form.get());
    Combo->SetName("Combo");
    Combo->SetParent(Form.get());
    Combo->SetBounds(170, 10, 120, 21);
    Combo->SetStyle(Style);
    for (const char* S : Items) Combo->Items()->Add(S);
    Combo->FOnClick = Bind<&TListLog::Click>(&Log);
    Combo->FOnChange = Bind<&TListLog::Change>(&Log);
    Combo->FOnDropDown = Bind<&TListLog::DropDown>(&Log);
    Combo->FOnKeyPress = Bind<&TListLog::KeyPress>(&Log);
    return Combo;
  }
};

TEST_F(ListsTest, AClickOrAKeySelectsAndFiresOnClickButSettingItemIndexDoesNot)
{
  TListBox* List = AddList({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
  ASSERT_TRUE(ShowActive(Form.get()));

  Click(List, InItem(List, 2));
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Log.Joined(), "Click");
  EXPECT_TRUE(List->Focused());

  Log.Entries.clear();
  Key(VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), 3);
  Key(VK_HOME);
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(Log.Joined(), "Click | Click");

  Log.Entries.clear();
  List->SetItemIndex(4);
  // -1 means no selection. The Pump after it gives a posted notification time to arrive before the
  // log is found empty.
  List->SetItemIndex(-1);
  Pump(30);
  EXPECT_EQ(Log.Joined(), "");
  EXPECT_EQ(List->ItemIndex(), -1);

  // The first press of a double click is a click of its own, hence both entries in this order.
  Click(List, InItem(List, 1), true);
  EXPECT_EQ(Log.Joined(), "Click | DblClick");
  EXPECT_EQ(List->ItemAtPos(InItem(List, 1), true), 1);
  EXPECT_EQ(List->ItemAtPos({5, List->ClientHeight() - 2}, true), -1);  // below the last item
  EXPECT_EQ(List->ItemAtPos({5, List->ClientHeight() - 2}, false), 5);
}

TEST_F(ListsTest, ShiftAndCtrlClicksExtendAndAddToTheSelection)
{
  TListBox* List = AddList({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
  List->SetMultiSelect(true);
  ASSERT_TRUE(ShowActive(Form.get()));

  Click(List, InItem(List, 0));
  // The selection grows from {0} to {0, 1, 2} with Shift, then to {0, 1, 2, 4} with Ctrl, which is
  // four items.
  ClickWith(VK_SHIFT, List, InItem(List, 2));
  ClickWith(VK_CONTROL, List, InItem(List, 4));
  EXPECT_EQ(List->SelCount(), 4);
  for (Integer I : {0, 1, 2, 4}) EXPECT_TRUE(List->Selected(I)) << I;
  EXPECT_FALSE(List->Selected(3));
  EXPECT_EQ(List->ItemIndex(), 4);  // the item with the focus
  EXPECT_EQ(Log.Count("Click"), 3);

  // Without ExtendedSelect each click toggles its item alone.
  List->SetExtendedSelect(false);
  // The result below relies on the style change having dropped the earlier selection: from empty,
  // this gives {1}, the click on 3 gives {1, 3}, and the click on 1 takes it out again, leaving
  // {3}.
  List->SetSelected(1, true);
  Click(List, InItem(List, 3));
  Click(List, InItem(List, 1));
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_TRUE(List->Selected(3));

  List->SetSelected(3, false);
  EXPECT_EQ(List->SelCount(), 0);
  EXPECT_THROW(List->SetSelected(5, true), EListError);
  EXPECT_THROW(List->Selected(-1), EListError);
  EXPECT_THROW(List->Items()->Strings(5), EStringListError);
  EXPECT_THROW(List->Items()->Objects(9), EStringListError);
}

TEST_F(ListsTest, ItemsObjectsAndSelectionSurviveAWindowMadeAgain)
{
  TListBox* List = AddList({});
  // Only the addresses matter: Tags[I] marks Names[I] wherever sorting puts it. They are on the
  // stack, so the list may point at them but not free them.
  TObject Tags[6];
  const char* Names[] = {"kilo", "alpha", "mike", "delta", "zulu", "bravo"};
  for (int I = 0; I < 6; ++I) List->Items()->AddObject(Names[I], &Tags[I]);
  List->SetBounds(10, 10, 120, 50);  // a few items show: TopIndex can move
  Form->Show();
  List->SetTopIndex(3);
  List->SetItemIndex(4);
  HWND Before = List->Handle();

  List->RecreateWnd();
  // A different handle proves that the window was really replaced, so the values below were
  // carried over and not just left alone.
  EXPECT_NE(List->Handle(), Before);
  ASSERT_EQ(List->Items()->Count(), 6);
  EXPECT_EQ(List->Items()->Strings(2), "mike");
  EXPECT_EQ(List->Items()->Objects(2), &Tags[2]);
  EXPECT_EQ(List->ItemIndex(), 4);
  EXPECT_EQ(List->TopIndex(), 3);

  // Sorting makes the window again: each item keeps its object.
  List->SetSorted(true);
  EXPECT_EQ(List->Items()->CommaText(), "alpha,bravo,delta,kilo,mike,zulu");
  for (int I = 0; I < 6; ++I) {
    Integer At = List->Items()->IndexOf(Names[I]);
    EXPECT_EQ(List->Items()->Objects(At), &Tags[I]) << Names[I];
  }
  List->Items()->Add("charlie");
  EXPECT_EQ(List->Items()->IndexOf("charlie"), 2);

  // And so does a hidden form whose window goes and comes back.
  Form->Hide();
  List->SetStyle(lbOwnerDrawFixed);
  EXPECT_EQ(List->Items()->Count(), 7);
  List->Clear();
  EXPECT_EQ(List->Items()->Count(), 0);
}

TEST_F(ListsTest, OwnerDrawnItemsAreDrawnWhenShownAndMeasuredOneByOne)
{
  TListBox* List = AddList({}, Rect(10, 10, 150, 90));
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(20);
  List->FOnDrawItem = Bind<&TListLog::DrawItem>(&Log);
  for (int I = 0; I < 30; ++I) List->Items()->Add("Item " + IntToStr(I));
  Form->Show();
  List->Update();
  Pump(50);
  // ASSERT, because the loop below would pass without checking anything if no item had been drawn.
  ASSERT_FALSE(Log.Drawn.empty());
  // The visible ones: 80 pixels less the border show four items of 20 (the fourth in part).
  for (Integer I : Log.Drawn) EXPECT_LE(I, 4) << I;
  for (Integer I = 0; I < 3; ++I) EXPECT_NE(std::find(Log.Drawn.begin(), Log.Drawn.end(), I), Log.Drawn.end()) << I;
  EXPECT_EQ(List->ItemHeight(), 20);
  EXPECT_EQ(List->ItemRect(1).Height(), 20);

  // Scrolling draws the items that come into view.
  Log.Drawn.clear();
  List->SetTopIndex(20);
  List->Update();
  Pump(50);
  EXPECT_NE(std::find(Log.Drawn.begin(), Log.Drawn.end(), 21), Log.Drawn.end());

  // A variable style asks the height of each item as it is added.
  auto* Variable = new TListBox(Form.get());
  Variable->SetParent(Form.get());
  Variable->SetBounds(160, 10, 120, 200);
  Variable->SetStyle(lbOwnerDrawVariable);
  Variable->FOnMeasureItem = Bind<&TListLog::MeasureItem>(&Log);
  for (int I = 0; I < 5; ++I) Variable->Items()->Add("Line " + IntToStr(I));
  // Heights of 14, 16, 18, 20 and 22 differ from item to item, so an answer used for the wrong
  // index would show.
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(Variable->ItemRect(I).Height(), 14 + I * 2) << I;
  EXPECT_EQ(Variable->ItemRect(1).Top, Variable->ItemRect(0).Bottom);
}

TEST_F(ListsTest, TypingInAComboFiresOnChangeAndItsKeyEvents)
{
  TComboBox* Combo = AddCombo(csDropDown, {"Red", "Green", "Blue"});
  ASSERT_TRUE(ShowActive(Form.get()));
  Combo->SetFocus();
  // In this style the focus can sit in the combo's inner edit window, so either handle counts.
  ASSERT_TRUE(PumpUntil([&] { return Combo->Focused() || GetFocus() == Combo->EditHandle(); }));
  EXPECT_EQ(Form->ActiveControl(), Combo);

  Key('G');
  Key('O');
  EXPECT_EQ(Combo->Text(), "go");
  // Each key gives KeyPress before Change, since the character reaches the text only after the
  // handler has seen it. The text is lower case because the keys are sent without Shift.
  EXPECT_EQ(Log.Joined(), "KeyPress g | Change | KeyPress o | Change");
  EXPECT_EQ(Combo->ItemIndex(), -1);

  Combo->SelectAll();
  EXPECT_EQ(Combo->SelStart(), 0);
  EXPECT_EQ(Combo->SelLength(), 2);
  Combo->SetSelStart(1);
  Combo->SetSelLength(1);
  EXPECT_EQ(Combo->SelText(), "o");
  Combo->SetSelText("ap");
  EXPECT_EQ(Combo->Text(), "gap");
}

TEST_F(ListsTest, AComboDropsDownAndTheKeyboardChoosesAnItem)
{
  TComboBox* Combo = AddCombo(csDropDownList, {"Red", "Green", "Blue"});
  // The keys sent here could add KeyPress entries, and the log is to hold only the drop-down and
  // selection events.
  Combo->FOnKeyPress = {};
  ASSERT_TRUE(ShowActive(Form.get()));
  Combo->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Combo->Focused(); }));

  Key(VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return Combo->DroppedDown(); }));
  EXPECT_EQ(Log.Joined(), "DropDown");
  Log.Entries.clear();
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return !Combo->DroppedDown(); }));
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Green");
  // How many events the two steps give is left open; what is fixed is that there are as many
  // Clicks as Changes and that a Change comes last.
  EXPECT_GE(Log.Count("Click"), 1);
  EXPECT_EQ(Log.Count("Click"), Log.Count("Change"));
  EXPECT_EQ(Log.Entries.back(), "Change");  // Click first, then Change, for each selection change

  // The keyboard alone moves the selection of a closed list, with the same events.
  Log.Entries.clear();
  Key(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Blue");
  EXPECT_EQ(Log.Joined(), "Click | Change");

  // Setting ItemIndex fires nothing.
  Log.Entries.clear();
  Combo->SetItemIndex(0);
  Pump(30);
  EXPECT_EQ(Log.Joined(), "");
  EXPECT_EQ(Combo->Text(), "Red");
}

TEST_F(ListsTest, AComboKeepsItsItemsAndTextAcrossAStyleChange)
{
  TComboBox* Combo = AddCombo(csDropDown, {"one", "two", "three"});
  TObject Tag;
  Combo->Items()->SetObjects(1, &Tag);
  Combo->SetText("typed");
  Combo->SetSorted(true);  // a new window
  EXPECT_EQ(Combo->Items()->CommaText(), "one,three,two");
  // The tag was set on "two" at index 1; sorting moves "two" to the end, and its object must go
  // with it.
  EXPECT_EQ(Combo->Items()->Objects(2), &Tag);
  EXPECT_EQ(Combo->Text(), "typed");

  Combo->SetItemIndex(1);
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "three");
  // HandleNeeded makes the window for the new style, so EditHandle answers for that window: a
  // csDropDownList has no edit part, and csSimple has one.
  Combo->HandleNeeded();
  EXPECT_EQ(Combo->EditHandle(), nullptr);

  Combo->SetStyle(csSimple);
  Combo->HandleNeeded();
  EXPECT_NE(Combo->EditHandle(), nullptr);
  EXPECT_EQ(Combo->Items()->Count(), 3);

  // Clearing the items keeps the text; Clear takes both.
  Combo->SetText("kept");
  Combo->Items()->Clear();
  EXPECT_EQ(Combo->Text(), "kept");
  // Puts an item back so that Clear has both an item and a text to take away.
  Combo->Items()->Add("x");
  Combo->Clear();
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->Items()->Count(), 0);
}

// ---------------------------------------------------------------------------------------------------
// A form of list controls in the text form

class TListsForm : public TForm {
  CORVANE_CLASS(TListsForm, TForm, "ListsTest")
public:
  explicit TListsForm(TComponent* AOwner) : TForm(AOwner) {}
  // The handlers do nothing. They are there so that event names in the form file have methods to
  // bind to and can be written back by name.
  void CountriesClick(TObject*) {}
  void ColourChange(TObject*) {}
  void OptionsClickCheck(TObject*) {}
};

}  // namespace

CORVANE_PUBLISHED(TListsForm, C)
{
  C.Method<&TListsForm::CountriesClick>("CountriesClick");
  C.Method<&TListsForm::ColourChange>("ColourChange");
  C.Method<&TListsForm::OptionsClickCheck>("OptionsClickCheck");
}

namespace {

// Saves what the window shows as a BMP in $CORVANE_SCREENSHOTS, when that is set, for a human to look at.
void SaveScreenshot(TWinControl* Control, const String& Name)
{
  const char* Folder = std::getenv("CORVANE_SCREENSHOTS");
  if (!Folder) return;
  TBitmap Shot;
  CaptureFromScreen(Control->Handle(), Shot);
  Shot.SaveToFile(String(Folder) + "\\" + Name);
}

TEST_F(ListsTest, AFormOfListControlsLoadsShowsPaintsAndWritesBackTheSame)
{
  const String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/ListsForm.dfm"));
  TStringStream Layout(Source);
  std::unique_ptr<TListsForm> Loaded(TCustomForm::Create<TListsForm>(nullptr, Layout));

  auto* Countries = dynamic_cast<TListBox*>(Loaded->FindComponent("Countries"));
  auto* Colour = dynamic_cast<TComboBox*>(Loaded->FindComponent("Colour"));
  auto* Options = dynamic_cast<TCheckListBox*>(Loaded->FindComponent("Options"));
  ASSERT_TRUE(Countries && Colour && Options);
  EXPECT_EQ(Countries->Items()->CommaText(), "Austria,Belgium,Denmark,France,Germany,Italy,Norway,Spain");
  EXPECT_EQ(Countries->Items()->IndexOf("Zambia"), -1);
  EXPECT_TRUE(Countries->Sorted());
  EXPECT_TRUE(Countries->MultiSelect());
  EXPECT_EQ(Colour->Style(), csDropDownList);
  EXPECT_EQ(Colour->Items()->Count(), 4);
  EXPECT_EQ(Options->Items()->Strings(2), "Print page numbers");
  EXPECT_TRUE(Options->FOnClickCheck.Assigned());

  Colour->SetItemIndex(2);
  // Item 1 is selected and not item 0, whose row is searched for ink below: a dark highlight there
  // could pass for text.
  Countries->SetSelected(1, true);
  Options->SetChecked(0, true);
  Options->SetState(2, cbGrayed);
  Loaded->Show();
  Loaded->Update();
  Pump(100);
  // The list's items are painted: a dark text pixel in the first item's row.
  TRect First = Countries->ItemRect(0);
  bool Ink = false;
  // Searches column by column and stops at the first dark pixel. Red alone is enough to tell: it
  // is 0 in black and 255 in white.
  for (Integer X = 2; X < 40 && !Ink; ++X)
    for (Integer Y = First.Top; Y < First.Bottom && !Ink; ++Y)
      Ink = GetRValue(PixelAt(Countries->Handle(), X, Y)) < 100;
  EXPECT_TRUE(Ink);
  // A checked box: its tick is dark, inside the box at the left of the item.
  TRect Checked = Options->ItemRect(0);
  bool Tick = false;
  for (Integer X = Checked.Left + 3; X < Checked.Left + 14 && !Tick; ++X)
    for (Integer Y = Checked.Top + 2; Y < Checked.Bottom - 2 && !Tick; ++Y)
      Tick = GetRValue(PixelAt(Options->Handle(), X, Y)) < 100;
  EXPECT_TRUE(Tick);
  SaveScreenshot(Loaded.get(), "lists-form.bmp");

  // What was chosen on screen is no part of the layout.
  Colour->SetItemIndex(-1);
  Loaded->SetVisible(false);
  // Colour's index and the form's visibility have been put back, while the selection in Countries
  // and the boxes in Options stay changed: the text equals the source only if those are not
  // written.
  EXPECT_EQ(WrittenText(Loaded.get()), Source);
}

}  // namespace
