// The standard controls on real windows under Xvfb, driven by real input: when the class library's events
// come (OnChange, OnClick), buttons ending modal forms, the default button's frame, the check box's states,
// the label's accelerator, right to left, and forms of these classes read, shown, painted and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

using namespace WidgetsTesting;

namespace {

// Presses and releases one key, the second argument of SendKey telling the release from the press.
// The key goes to whatever window has the focus, so callers first make their form active, and then
// pump messages until its effect shows.
void KeyDownUp(WORD VirtualKey)
{
  SendKey(VirtualKey, false);
  SendKey(VirtualKey, true);
}

// Takes screen coordinates, so a point inside a control has to go through ClientToScreen first.
// Press and release come at the same spot, which is what makes them a click.
void MouseClickAt(TPoint ScreenPos)
{
  MouseButtonAt(ScreenPos, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

// The centre of Control on the screen.
TPoint CentreOf(TControl* Control)
{
  // Half the size is a point in the control's own coordinates: a button 75 wide and 25 high gives
  // (37, 12), which is then moved to where the control stands on the screen.
  return Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2});
}

// What the controls' events said, in order: "Name:Event".
class TStdLog : public TObject {
  // One log can serve several controls, since the sender's name goes into the entry. The handlers
  // are bound to the log's address, so it has to outlive the controls that call it.
  CORVANE_CLASS(TStdLog, TObject, "StdCtrlsTest")
public:
  TStdLog() = default;
  std::vector<String> Entries;

  void Change(TObject* Sender) { Entries.push_back(NameOf(Sender) + ":Change"); }
  void Click(TObject* Sender) { Entries.push_back(NameOf(Sender) + ":Click"); }
  // Counts entries equal to the whole string, so "Box:Click" does not also count the clicks of
  // another control or another event of the same one.
  Integer Count(const String& Entry) const { return Integer(std::count(Entries.begin(), Entries.end(), Entry)); }

private:
  // The cast is unchecked: whatever is bound to this log must be a TComponent.
  static String NameOf(TObject* Sender) { return static_cast<TComponent*>(Sender)->Name(); }
};

// Runs Action once, from the message loop, AfterMs from now.
class TLater : public TObject {
  // The timer needs a message loop to fire. In these tests the loop is the one ShowModal runs,
  // which is how a test acts on a form while its own code is blocked in that call. The object owns
  // its timer, so leaving the scope early takes the pending action with it.
  CORVANE_CLASS(TLater, TObject, "StdCtrlsTest")
public:
  TLater(int AfterMs, std::function<void()> Action)
      : FTimer(std::make_unique<TTimer>(nullptr)), FAction(std::move(Action))
  {
    FTimer->SetInterval(Cardinal(AfterMs));
    FTimer->SetOnTimer(Bind<&TLater::Fire>(this));
  }

private:
  void Fire(TObject*)
  {
    // Switched off before the action runs, because an action may pump messages itself. With the
    // timer still on, a Pump(150) inside a 150 ms action could let the timer fire again and start
    // the action a second time within the first.
    FTimer->SetEnabled(false);
    FAction();
  }
  std::unique_ptr<TTimer> FTimer;
  std::function<void()> FAction;
};

// The fixture sets up what the tests share: an interaction that needs no person, the started units
// and one event log. Forms are locals of the test bodies, so they are gone before these members
// are destroyed.
class StdCtrlsTest : public ::testing::Test {
protected:

  // A form at Bounds, shown and active with the focus.
  std::unique_ptr<TForm> NewForm(TRect Bounds = {60, 60, 400, 300})
  {
    // Sets the name and the bounds and leaves the rest to the test, which adds its controls and
    // then calls ShowActive, ShowModal or Show, or works on the form without showing it.
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetName("Form");
    Form->SetBoundsRect(Bounds);
    return Form;
  }
  template <class T>
  static T* Add(TForm* Form, const String& Name, TRect Bounds)
  {
    // The form is the owner and frees the control, so tests keep plain pointers. The type needs a
    // constructor that takes the owner.
    T* Control = new T(Form);
    // Naming a control can also give it that name as its text, so tests that count characters or
    // changes set the text themselves afterwards.
    Control->SetName(Name);
    Control->SetParent(Form);
    Control->SetBoundsRect(Bounds);
    return Control;
  }

  // The order of these members matters: the scope refers to NoHuman, so NoHuman is built before it
  // and destroyed after it, and the units start with the scope already in place.
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  TStdLog Log;
};
}  // namespace

CORVANE_PUBLISHED(TStdLog, C) {}
CORVANE_PUBLISHED(TLater, C) {}

// ---------------------------------------------------------------------------------------------------
// TEdit

TEST_F(StdCtrlsTest, AnEditsOnChangeComesForEveryRealChangeAndForNothingElse)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Edit = Add<TEdit>(Form.get(), "Edit", {10, 10, 200, 31});
  // Emptied before the handler is attached: the name does not count among the typed characters,
  // and clearing it leaves no entry in the log.
  Edit->SetText("");
  Edit->FOnChange = Bind<&TStdLog::Change>(&Log);
  ASSERT_TRUE(ShowActive(Form.get()));
  Edit->SetFocus();
  Pump();

  KeyDownUp('A');
  KeyDownUp('B');
  // (the case typed follows the desktop's keyboard state: only the length is sure)
  ASSERT_TRUE(PumpUntil([&] { return Edit->Text().size() == 2; }));
  // Kept as it came, since its case is not known; the later steps compare with this string instead
  // of with a fixed one.
  const String Typed = Edit->Text();
  EXPECT_EQ(Log.Count("Edit:Change"), 2);
  EXPECT_TRUE(Edit->Modified());

  // Moving the caret, the same text again, and a window made anew change nothing (the new window shows
  // the text in upper case: no change of the user's either).
  KeyDownUp(VK_LEFT);
  KeyDownUp(VK_HOME);
  // There is no condition to wait for when nothing should happen, so a fixed pause gives a stray
  // change the time to arrive.
  Pump(80);
  Edit->SetText(Typed);
  Edit->SetCharCase(ecUpperCase);  // recreates the window with its text
  EXPECT_EQ(Log.Count("Edit:Change"), 2);
  EXPECT_EQ(UpperCase(Edit->Text()), UpperCase(Typed));
  const String Shown = Edit->Text();

  // Typed into the new window, upper case; set in code, once.
  Edit->SetFocus();
  Pump();
  // The caret is put after the two characters, so that the next key is appended whatever position
  // the new window began with.
  Edit->SetSelStart(2);
  KeyDownUp('C');
  ASSERT_TRUE(PumpUntil([&] { return Edit->Text() == Shown + "C"; }));
  EXPECT_EQ(Log.Count("Edit:Change"), 3);
  Edit->SetText("xyz");  // upper case too
  EXPECT_EQ(Edit->Text(), "XYZ");
  // Two typed keys, the C and this assignment make four; the conversion to upper case adds no
  // change of its own.
  EXPECT_EQ(Log.Count("Edit:Change"), 4);

  // A selection replaced is one change; a key the read-only edit refuses is none.
  Edit->SetCharCase(ecNormal);
  Edit->SetSelStart(1);
  Edit->SetSelLength(1);
  EXPECT_EQ(Edit->SelText(), "Y");
  Edit->SetSelText("q");
  EXPECT_EQ(Edit->Text(), "XqZ");
  EXPECT_EQ(Log.Count("Edit:Change"), 5);
  Edit->SetReadOnly(true);
  KeyDownUp('D');
  Pump(100);
  EXPECT_EQ(Edit->Text(), "XqZ");
  EXPECT_EQ(Log.Count("Edit:Change"), 5);

  // Past MaxLength the keys are refused, and refused keys change nothing; lower case whatever is typed.
  Edit->SetReadOnly(false);
  Edit->SetCharCase(ecLowerCase);
  Edit->SetMaxLength(5);
  Edit->SetFocus();
  Pump();
  Edit->SetSelStart(3);
  // The text "xqz" has three characters and the limit is five, so E and F fit while G and H are
  // refused. That takes the count from 5 to 7; the switch to lower case did not add to it.
  for (WORD Key : {WORD('E'), WORD('F'), WORD('G'), WORD('H')}) KeyDownUp(Key);
  ASSERT_TRUE(PumpUntil([&] { return Edit->Text().size() == 5; }));
  // The wait above ends at the fifth character; this pause lets the refused keys arrive too before
  // the text and the count are checked.
  Pump(100);
  EXPECT_EQ(Edit->Text(), "xqzef");
  EXPECT_EQ(Log.Count("Edit:Change"), 7);
  EXPECT_TRUE(Edit->Modified());
  Edit->SetModified(false);
  EXPECT_FALSE(Edit->Modified());
}

// PasswordChar is a Windows-1252 byte: the edit control is given its UTF-16 character, whether the window
// is made afterwards or is already there, and the text itself stays as it was.
TEST_F(StdCtrlsTest, AnEditsPasswordCharReachesTheControlAsItsUtf16Character)
{
  // The asterisk and 0xD7 have the same number in both encodings, while 0x95 and 0x80 become
  // 0x2022 and 0x20AC. Handing the byte on unconverted would therefore pass for the first kind and
  // fail for the second.
  const struct {
    Char Value;
    WCHAR Shown;
  } Cases[] = {{'*', L'*'}, {Char(0x95), 0x2022}, {Char(0x80), 0x20AC}, {Char(0xD7), 0x00D7}};
  auto Form = NewForm();
  for (const auto& Case : Cases) {
    // Before gets its character while it has no window, and its window is made later, when the
    // loop below asks for Handle. After has its window forced into being first, so the character
    // has to be sent to a live control.
    auto* Before = Add<TEdit>(Form.get(), "", {10, 10, 200, 31});
    Before->SetPasswordChar(Case.Value);
    auto* After = Add<TEdit>(Form.get(), "", {10, 50, 200, 71});
    After->SetText("secret");
    After->HandleNeeded();
    After->SetPasswordChar(Case.Value);
    for (TEdit* Edit : {Before, After}) {
      // The value goes through Byte before int, so that a failure prints 149 for 0x95 and not a
      // negative number where Char is signed.
      EXPECT_EQ(SendMessageW(Edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), LRESULT(Case.Shown)) << int(Byte(Case.Value));
      EXPECT_EQ(Edit->PasswordChar(), Case.Value);
    }
    EXPECT_EQ(After->Text(), "secret");
    // Zero turns the masking off again, in the window as well as in the property.
    After->SetPasswordChar(0);
    EXPECT_EQ(SendMessageW(After->Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);
    // The form owns both edits and would keep them until the end of the test; deleting them here
    // lets the next case start with an empty form.
    delete Before;
    delete After;
  }
}

// Tab follows the order in which the controls were added: First, Auto, Plain. The two edits differ
// in AutoSelect, so the length of the selection after each Tab shows what that property does.
TEST_F(StdCtrlsTest, TabbingIntoAnEditSelectsItsTextWithAutoSelectOnly)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* First = Add<TButton>(Form.get(), "First", {10, 10, 85, 35});
  auto* Auto = Add<TEdit>(Form.get(), "Auto", {10, 50, 200, 71});
  auto* Plain = Add<TEdit>(Form.get(), "Plain", {10, 90, 200, 111});
  Auto->SetText("selected");
  Plain->SetText("not selected");
  Plain->SetAutoSelect(false);
  ASSERT_TRUE(ShowActive(Form.get()));
  // The button holds the focus at the start, so that the first Tab enters Auto from outside.
  First->SetFocus();
  Pump();

  KeyDownUp(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return Auto->Focused(); }));
  // Eight is the whole length of "selected".
  EXPECT_EQ(Auto->SelLength(), 8);
  KeyDownUp(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return Plain->Focused(); }));
  EXPECT_EQ(Plain->SelLength(), 0);
}

// ---------------------------------------------------------------------------------------------------
// TButton

TEST_F(StdCtrlsTest, EnterClicksTheDefaultButtonEscapeTheCancelOneAndEitherEndsTheModalForm)
{
  // Takes the place of the fixture's scripted interaction for this test, because the modal forms
  // here are to be real windows with a real message loop.
  TDesktopInteraction Desktop;
  TInteractionScope UseDesktop(Desktop);
  TDesktopInputLock Lock;
  // FocusOn is the name of the control that starts with the focus, and Clicked is the one entry
  // the log may hold afterwards.
  struct TCase {
    WORD Key;
    const char* FocusOn;
    TModalResult Expected;
    const char* Clicked;
  };
  // A focused button takes Enter itself: the default frame moves to it.
  const TCase Cases[] = {{VK_RETURN, "Edit", mrOk, "Ok:Click"},
                         {VK_ESCAPE, "Edit", mrCancel, "No:Click"},
                         {VK_RETURN, "No", mrCancel, "No:Click"},
                         {VK_RETURN, "Retry", mrRetry, "Retry:Click"}};
  for (const TCase& Case : Cases) {
    auto Form = NewForm();
    auto* Edit = Add<TEdit>(Form.get(), "Edit", {10, 10, 200, 31});
    auto* Ok = Add<TButton>(Form.get(), "Ok", {10, 50, 85, 75});
    auto* No = Add<TButton>(Form.get(), "No", {100, 50, 175, 75});
    auto* Retry = Add<TButton>(Form.get(), "Retry", {190, 50, 265, 75});
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    No->SetCancel(true);
    No->SetModalResult(mrCancel);
    Retry->SetModalResult(mrRetry);
    // The log belongs to the fixture and lives through all the cases, so it is emptied for each
    // one.
    Log.Entries.clear();
    for (TButton* B : {Ok, No, Retry}) B->FOnClick = Bind<&TStdLog::Click>(&Log);
    Form->SetActiveControl(static_cast<TWinControl*>(Form->FindComponent(Case.FocusOn)));

    // Filled in by the timer's action, as the style has to be read while the modal form is up and
    // the focus is where the case put it.
    DWORD OkStyle = 0;
    // Both timers are set up before ShowModal, which does not return until the form has a result.
    // They are declared after the form, so they are destroyed before it and their references to it
    // stay valid.
    TLater Press(150, [&] {
      // Keys go to the foreground window, so the form is brought there before the key is sent.
      SetForegroundWindow(Form->Handle());
      // The low four bits of a button's style hold its type; the other bits are masked off so that
      // the value can be compared with BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
      OkStyle = DWORD(GetWindowLongW(Ok->Handle(), GWL_STYLE) & 0x0F);
      KeyDownUp(Case.Key);
    });
    // A way out if the key does nothing: after five seconds the form ends with mrAbort, and the
    // test fails on the result where it would otherwise hang.
    TLater Guard(5000, [&] { Form->SetModalResult(mrAbort); });
    EXPECT_EQ(Form->ShowModal(), Case.Expected) << Case.FocusOn << " " << Case.Key;
    EXPECT_EQ(Log.Entries, std::vector<String>{Case.Clicked}) << Case.FocusOn << " " << Case.Key;
    // With the focus on the edit, Ok keeps the default frame; with the focus on No or Retry the
    // frame has moved there and Ok is drawn as a plain button.
    const bool ButtonFocused = String(Case.FocusOn) != "Edit";
    EXPECT_EQ(OkStyle, DWORD(ButtonFocused ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON)) << Case.FocusOn;
    (void)Edit;
  }
}

// Plain has no modal result, so clicking it must fire OnClick and leave the form running. Yes has
// one, and the same kind of click ends the form.
TEST_F(StdCtrlsTest, ClickingAButtonWithTheMouseEndsTheModalFormWithItsResult)
{
  TDesktopInteraction Desktop;
  TInteractionScope UseDesktop(Desktop);
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Plain = Add<TButton>(Form.get(), "Plain", {10, 10, 85, 35});
  auto* Yes = Add<TButton>(Form.get(), "Yes", {100, 10, 175, 35});
  Yes->SetModalResult(mrYes);
  for (TButton* B : {Plain, Yes}) B->FOnClick = Bind<&TStdLog::Click>(&Log);
  bool StillRunningAfterPlain = false;
  TLater Press(150, [&] {
    SetForegroundWindow(Form->Handle());
    MouseClickAt(CentreOf(Plain));
    // The first click has to be handled before the form's state is read, and this code runs inside
    // the timer's action, so it pumps the messages itself.
    Pump(150);
    StillRunningAfterPlain = Form->Visible() && Form->ModalResult() == mrNone;
    // No pump is needed after this click: the modal loop handles it once the action returns.
    MouseClickAt(CentreOf(Yes));
  });
  TLater Guard(5000, [&] { Form->SetModalResult(mrAbort); });
  EXPECT_EQ(Form->ShowModal(), mrYes);
  EXPECT_TRUE(StillRunningAfterPlain);
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Plain:Click", "Yes:Click"}));
}

// ---------------------------------------------------------------------------------------------------
// TCheckBox

TEST_F(StdCtrlsTest, ACheckBoxStepsThroughItsStatesOnClicksAndEveryChangeOfStateFiresOnClick)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Box = Add<TCheckBox>(Form.get(), "Box", {10, 10, 150, 27});
  Box->SetCaption("Box");
  Box->SetAllowGrayed(true);
  Box->FOnClick = Bind<&TStdLog::Click>(&Log);
  ASSERT_TRUE(ShowActive(Form.get()));

  // The box starts unchecked, so the three clicks go once round the cycle: grayed, checked and
  // back to unchecked.
  const TCheckBoxState Expected[] = {cbGrayed, cbChecked, cbUnchecked};
  for (Integer I = 0; I < 3; ++I) {
    // Near the left edge and about halfway down a control 17 high, where the check square is
    // drawn.
    MouseClickAt(Box->ClientToScreen(TPoint{6, 8}));
    ASSERT_TRUE(PumpUntil([&] { return Box->State() == Expected[I]; })) << I;
    // The enumeration's values are the same numbers as the BST_ constants, so the state can be
    // compared with the window's answer by a plain cast.
    EXPECT_EQ(SendMessageW(Box->Handle(), BM_GETCHECK, 0, 0), LRESULT(Expected[I])) << I;
    EXPECT_EQ(Log.Count("Box:Click"), I + 1);
  }
  // The space bar on the focused box, without AllowGrayed: straight to checked.
  Box->SetAllowGrayed(false);
  // The mouse clicks have left the focus on the box, so the key reaches it without a call to
  // SetFocus. The third click ended on unchecked, which makes checked the next state.
  KeyDownUp(VK_SPACE);
  ASSERT_TRUE(PumpUntil([&] { return Box->Checked(); }));
  EXPECT_EQ(Log.Count("Box:Click"), 4);

  // From code: a change fires OnClick, the same value does not.
  Box->SetChecked(false);
  EXPECT_EQ(Log.Count("Box:Click"), 5);
  Box->SetChecked(false);
  // Checked and State are two views of one value: setting unchecked through either one, when the
  // box is unchecked already, adds nothing to the count.
  Box->SetState(cbUnchecked);
  EXPECT_EQ(Log.Count("Box:Click"), 5);
  Box->SetState(cbGrayed);
  EXPECT_EQ(Log.Count("Box:Click"), 6);
  EXPECT_EQ(SendMessageW(Box->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_INDETERMINATE));
}

// ---------------------------------------------------------------------------------------------------
// TLabel

TEST_F(StdCtrlsTest, AnAutoSizedLabelTakesTheSizeOfItsText)
{
  auto Form = NewForm();
  auto* Label = Add<TLabel>(Form.get(), "Label", {10, 10, 75, 27});
  Label->SetCaption("W");
  const Integer Narrow = Label->Width();
  const Integer LineHeight = Label->Height();
  Label->SetCaption("WWWW WWWW");
  // Eight letters and a space must be wider than eight letters alone.
  EXPECT_GT(Label->Width(), Narrow * 8);
  EXPECT_EQ(Label->Height(), LineHeight);
  // Word wrap keeps the width and grows the height.
  Label->SetWordWrap(true);
  // AutoSize is off while the width is set, since it would otherwise fit the label to its text
  // again. Five letter widths hold "WWWW" but not the whole caption, so it breaks at the space
  // into two lines.
  Label->SetAutoSize(false);
  Label->SetWidth(Narrow * 5);
  Label->SetAutoSize(true);
  // Not an exact width, because the label may shrink to its longest line.
  EXPECT_EQ(Label->Width() <= Narrow * 5, true);
  EXPECT_EQ(Label->Height(), LineHeight * 2);
  // Right-aligned, the right edge stays.
  Label->SetWordWrap(false);
  Label->SetAutoSize(false);
  Label->SetCaption("W");
  // Left 10 and width 200 put the right edge at 210. When AutoSize then shrinks the label to one
  // letter, Left has to move right to keep that edge.
  Label->SetBounds(10, 10, 200, LineHeight);
  Label->SetAlignment(taRightJustify);
  Label->SetAutoSize(true);
  EXPECT_EQ(Label->Left() + Label->Width(), 210);
}

// ---------------------------------------------------------------------------------------------------
// TMemo

TEST_F(StdCtrlsTest, AMemosLinesCountNoLineForAFinalBreakOrForEmptyText)
{
  auto Form = NewForm();
  auto* Memo = Add<TMemo>(Form.get(), "Memo", {10, 10, 300, 200});
  // Without word wrap the lines are divided by the breaks in the text alone, whatever the width of
  // the memo.
  Memo->SetWordWrap(false);
  struct TCase {
    const char* Text;
    std::vector<String> Lines;
    const char* AfterAdd;  // the text once Lines->Add("z")
  };
  // Add keeps the style of the ending it finds. Text that is empty or ends in a break gets the new
  // line with a break after it; text with an open last line gets a break before it and none after,
  // so "a" becomes "a", break, "z". Empty text has no lines, but a lone break makes one empty
  // line.
  const TCase Cases[] = {
      {"", {}, "z\r\n"},
      {"a", {"a"}, "a\r\nz"},
      {"a\r\n", {"a"}, "a\r\nz\r\n"},
      {"a\r\nb", {"a", "b"}, "a\r\nb\r\nz"},
      {"a\r\n\r\n", {"a", ""}, "a\r\n\r\nz\r\n"},
      {"\r\n", {""}, "\r\nz\r\n"},
  };
  for (const TCase& Case : Cases) {
    Memo->SetText(Case.Text);
    TStrings* Lines = Memo->Lines();
    ASSERT_EQ(Lines->Count(), Integer(Case.Lines.size())) << Case.Text;
    for (Integer I = 0; I < Lines->Count(); ++I) EXPECT_EQ(Lines->Strings(I), Case.Lines[size_t(I)]) << Case.Text;
    Lines->Add("z");
    EXPECT_EQ(Memo->Text(), Case.AfterAdd) << Case.Text;
    EXPECT_EQ(Lines->Count(), Integer(Case.Lines.size()) + 1) << Case.Text;
  }

  // Changing, inserting and deleting lines; the text set through Lines takes any line break.
  Memo->Lines()->SetText("one\ntwo\rthree");
  EXPECT_EQ(Memo->Text(), "one\r\ntwo\r\nthree");
  // From one, two, three the steps give one, TWO, three, then zero, one, TWO, three, and deleting
  // index 3 removes "three". The break before it stays, so the text ends in one and still counts
  // three lines.
  Memo->Lines()->SetStrings(1, "TWO");
  Memo->Lines()->Insert(0, "zero");
  Memo->Lines()->Delete(3);
  EXPECT_EQ(Memo->Text(), "zero\r\none\r\nTWO\r\n");
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  // With three lines the last index is 2; the count itself and a negative index are both refused
  // with an exception.
  EXPECT_THROW(Memo->Lines()->Strings(3), EStringListError);
  EXPECT_THROW(Memo->Lines()->Delete(-1), EStringListError);
}

TEST_F(StdCtrlsTest, EnterTypedIntoAMemoBreaksTheLineUnlessItLeavesReturnsToTheForm)
{
  TDesktopInteraction Desktop;
  TInteractionScope UseDesktop(Desktop);
  TDesktopInputLock Lock;
  for (bool WantReturns : {true, false}) {
    auto Form = NewForm();
    auto* Memo = Add<TMemo>(Form.get(), "Memo", {10, 10, 300, 150});
    auto* Ok = Add<TButton>(Form.get(), "Ok", {10, 160, 85, 185});
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Ok->FOnClick = Bind<&TStdLog::Click>(&Log);
    // With WantReturns the memo keeps Enter as text; without it Enter goes on to the form and
    // clicks the default button.
    Memo->SetWantReturns(WantReturns);
    Memo->SetText("");  // a new memo holds its name
    Memo->FOnChange = Bind<&TStdLog::Change>(&Log);
    Log.Entries.clear();
    Form->SetActiveControl(Memo);
    // Stays at -1 if the action never ran, which cannot be mistaken for a real number of lines.
    Integer LinesTyped = -1;
    TLater Press(150, [&] {
      SetForegroundWindow(Form->Handle());
      for (WORD Key : {WORD('A'), WORD(VK_RETURN), WORD('B'), WORD(VK_RETURN)}) {
        KeyDownUp(Key);
        Pump(30);
        // Once the form has a result the remaining keys are not sent. Without WantReturns the
        // first Enter ends the form, so B is not typed and the memo holds one character.
        if (Form->ModalResult() != mrNone) break;
      }
      // Waits at most a second, so a missing line shows up as a wrong count and does not block the
      // action.
      PumpUntil([&] { return Form->ModalResult() != mrNone || Memo->Lines()->Count() == 2; }, 1000);
      LinesTyped = Memo->Lines()->Count();
      // When Enter went into the memo nothing else ends the form, so the action does it, with a
      // result that differs from both the button's and the guard's.
      if (Form->ModalResult() == mrNone) Form->SetModalResult(mrCancel);
    });
    TLater Guard(5000, [&] { Form->SetModalResult(mrAbort); });
    const TModalResult Result = Form->ShowModal();
    if (WantReturns) {
      EXPECT_EQ(Result, mrCancel);
      EXPECT_EQ(LinesTyped, 2);  // "a", "b" and a final break
      // Two letters of one character and two breaks of two characters make six.
      EXPECT_EQ(Memo->Text().size(), 6u) << testing::PrintToString(Memo->Text());
      EXPECT_EQ(Log.Count("Ok:Click"), 0);
      // One change for each of the four keys: a typed break counts once, although it adds two
      // characters.
      EXPECT_EQ(Log.Count("Memo:Change"), 4);
    } else {
      EXPECT_EQ(Result, mrOk);  // the first Enter went to the default button
      EXPECT_EQ(Memo->Text().size(), 1u) << testing::PrintToString(Memo->Text());
      EXPECT_EQ(Log.Count("Ok:Click"), 1);
      EXPECT_EQ(Log.Count("Memo:Change"), 1);
    }
  }
}

// Covers both ways of setting the text, before the memo has a window and after. The event has to
// come once in either case, and the window being made must not add one.
TEST_F(StdCtrlsTest, AMemosOnChangeComesOnceForTextSetInCodeAndNotForTheSameText)
{
  auto Form = NewForm();
  auto* Memo = Add<TMemo>(Form.get(), "Memo", {10, 10, 300, 200});
  Memo->FOnChange = Bind<&TStdLog::Change>(&Log);
  Memo->SetText("one\r\ntwo");  // no window yet
  EXPECT_EQ(Log.Count("Memo:Change"), 1);
  Memo->HandleNeeded();
  Memo->SetText("one\r\ntwo");
  EXPECT_EQ(Log.Count("Memo:Change"), 1);
  Memo->SetText("three");  // a multi-line EDIT tells nothing of WM_SETTEXT: the control does
  EXPECT_EQ(Log.Count("Memo:Change"), 2);
  Memo->Lines()->Add("four");
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  // Adding a line may be reported more than once, so this asks for at least one further change and
  // not for an exact number.
  EXPECT_GE(Log.Count("Memo:Change"), 3);
}

// ---------------------------------------------------------------------------------------------------
// TRadioButton, TRadioGroup

TEST_F(StdCtrlsTest, RadioButtonsOfOneParentUncheckEachOtherAndTheArrowKeysMoveTheCheck)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Box = Add<TGroupBox>(Form.get(), "Box", {10, 10, 200, 120});
  auto* Other = Add<TRadioButton>(Form.get(), "Other", {220, 10, 330, 27});
  TRadioButton* Radios[3];
  for (Integer I = 0; I < 3; ++I) {
    // Made by hand and not with Add, because the parent is the group box while the owner is still
    // the form.
    Radios[I] = new TRadioButton(Form.get());
    Radios[I]->SetName("Radio" + std::to_string(I));
    Radios[I]->SetCaption(Radios[I]->Name());
    Radios[I]->SetParent(Box);
    // Positions are inside the group box: 20, 45 and 70 from its top.
    Radios[I]->SetBounds(10, 20 + 25 * I, 150, 17);
    Radios[I]->FOnClick = Bind<&TStdLog::Click>(&Log);
  }
  // Other has no handler, so checking it leaves no entry, and the log below holds Radio0 alone.
  Other->SetChecked(true);  // another parent: another group
  Radios[0]->SetChecked(true);
  EXPECT_EQ(Log.Entries, std::vector<String>{"Radio0:Click"});
  EXPECT_TRUE(Other->Checked());
  // The tab stop goes with the check, so that Tab enters the group at the checked button and the
  // arrow keys move within it.
  EXPECT_TRUE(Radios[0]->TabStop());
  EXPECT_FALSE(Radios[1]->TabStop());

  ASSERT_TRUE(ShowActive(Form.get()));
  Radios[0]->SetFocus();
  Pump();
  // Emptied so that the list compared below holds what the arrow keys did and nothing from setting
  // up or showing the form.
  Log.Entries.clear();
  // Down moves the focus to the next button, which checks itself; the one left clicks nothing.
  KeyDownUp(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return Radios[1]->Checked(); }));
  EXPECT_TRUE(Radios[1]->Focused());
  EXPECT_FALSE(Radios[0]->Checked());
  // The window of the button left behind is asked as well, since the property and the control
  // could otherwise disagree.
  EXPECT_EQ(SendMessageW(Radios[0]->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  KeyDownUp(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return Radios[2]->Checked(); }));
  KeyDownUp(VK_UP);
  ASSERT_TRUE(PumpUntil([&] { return Radios[1]->Checked(); }));
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Radio1:Click", "Radio2:Click", "Radio1:Click"}));
  EXPECT_TRUE(Other->Checked());

  // A click with the mouse checks too; on the checked button it changes nothing.
  MouseClickAt(Radios[0]->ClientToScreen(TPoint{6, 8}));
  ASSERT_TRUE(PumpUntil([&] { return Radios[0]->Checked(); }));
  MouseClickAt(Radios[0]->ClientToScreen(TPoint{6, 8}));
  Pump(100);
  // Two clicks and one entry: the second one fell on a button that was checked already.
  EXPECT_EQ(Log.Count("Radio0:Click"), 1);
  EXPECT_FALSE(Radios[1]->Checked() || Radios[2]->Checked());
}

TEST_F(StdCtrlsTest, ARadioGroupsItemIndexFollowsAClickAndItsButtonsFollowItsItems)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Group = Add<TRadioGroup>(Form.get(), "Group", {10, 10, 250, 130});
  Group->SetCaption("Paper");
  // The final break does not make a fourth item: three lines give three buttons.
  Group->Items()->SetText("A4\nLetter\nLegal\n");
  Group->FOnClick = Bind<&TStdLog::Click>(&Log);
  ASSERT_EQ(Group->ButtonCount(), 3);
  EXPECT_EQ(Group->Buttons(1)->Caption(), "Letter");
  // With -1 no button is checked; filling the items does not choose one.
  EXPECT_EQ(Group->ItemIndex(), -1);
  // The buttons are stacked down the group, inside it, under the caption.
  for (Integer I = 0; I < 3; ++I) {
    const TRect R = Group->Buttons(I)->BoundsRect();
    EXPECT_GE(R.Top, 13) << I;
    // The buttons' bounds are relative to the group, so its height is the limit and not its bottom
    // edge on the form.
    EXPECT_LE(R.Bottom, Group->Height()) << I;
    if (I > 0) {
      EXPECT_GE(R.Top, Group->Buttons(I - 1)->BoundsRect().Bottom) << I;
    }
  }

  ASSERT_TRUE(ShowActive(Form.get()));
  MouseClickAt(Group->Buttons(2)->ClientToScreen(TPoint{6, Group->Buttons(2)->Height() / 2}));
  ASSERT_TRUE(PumpUntil([&] { return Group->ItemIndex() == 2; }));
  // The click lands on a button, but the event is reported once and with the group as its sender.
  EXPECT_EQ(Log.Entries, std::vector<String>{"Group:Click"});
  KeyDownUp(VK_UP);
  ASSERT_TRUE(PumpUntil([&] { return Group->ItemIndex() == 1; }));
  EXPECT_TRUE(Group->Buttons(1)->Focused());
  EXPECT_FALSE(static_cast<TRadioButton*>(Group->Buttons(2))->Checked());

  // In code: another index clicks, -1 clears, past the end stops at the last button.
  Log.Entries.clear();
  Group->SetItemIndex(0);
  EXPECT_EQ(Log.Entries, std::vector<String>{"Group:Click"});
  Group->SetItemIndex(-1);
  EXPECT_FALSE(Group->Buttons(0)->Checked());
  // Index 7 with three items is cut down to 2, the last one.
  Group->SetItemIndex(7);
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_TRUE(Group->Buttons(2)->Checked());

  // Items changed: a line added adds a button, lines taken away take the selection down with them.
  Group->Items()->Add("A3");
  ASSERT_EQ(Group->ButtonCount(), 4);
  EXPECT_EQ(Group->Buttons(3)->Caption(), "A3");
  EXPECT_EQ(Group->Buttons(3)->Parent(), Group);
  // Index 2 is selected here. Deleting "A3" at index 3 leaves it alone; deleting index 2 takes the
  // selected line itself, and the selection moves down to 1, the last one left.
  Group->Items()->Delete(3);
  Group->Items()->Delete(2);
  EXPECT_EQ(Group->ButtonCount(), 2);
  EXPECT_EQ(Group->ItemIndex(), 1);
  // Two items in two columns stand side by side: the same top, and the second further to the
  // right.
  Group->SetColumns(2);
  EXPECT_EQ(Group->Buttons(0)->Top(), Group->Buttons(1)->Top());
  EXPECT_GT(Group->Buttons(1)->Left(), Group->Buttons(0)->Left());
  // A number of columns that is too high is cut to 16 without an exception.
  Group->SetColumns(40);
  EXPECT_EQ(Group->Columns(), 16);
}

// ---------------------------------------------------------------------------------------------------
// TScrollBar

TEST_F(StdCtrlsTest, AScrollBarMovesBySmallAndLargeStepsWithinItsRangeAndAsksOnScrollFirst)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Bar = Add<TScrollBar>(Form.get(), "Bar", {10, 10, 210, 10 + GetSystemMetrics(SM_CYHSCROLL)});
  // The arguments are position, minimum and maximum: the bar starts at 5 in the range from 0 to
  // 20.
  Bar->SetParams(5, 0, 20);
  Bar->SetSmallChange(2);
  Bar->SetLargeChange(7);
  std::vector<std::pair<TScrollCode, Integer>> Scrolls;
  Integer Changes = 0;
  struct THandlers : TObject {
    std::vector<std::pair<TScrollCode, Integer>>* Scrolls;
    Integer* Changes;
    Integer Veto = -1;  // a position OnScroll puts in place of what it was given
    // The position comes by reference, so the handler can replace it before the bar moves. The
    // entry is recorded first and therefore shows what the bar proposed, not what the handler made
    // of it.
    void Scroll(TObject*, TScrollCode Code, Integer& Pos)
    {
      Scrolls->push_back({Code, Pos});
      if (Veto >= 0) Pos = Veto;
    }
    void Change(TObject*) { ++*Changes; }
  } Handlers;
  Handlers.Scrolls = &Scrolls;
  Handlers.Changes = &Changes;
  Bar->FOnScroll = Bind<&THandlers::Scroll>(&Handlers);
  Bar->FOnChange = Bind<&THandlers::Change>(&Handlers);
  ASSERT_TRUE(ShowActive(Form.get()));
  Bar->SetFocus();
  Pump();

  // The keyboard drives the focused bar: Right a small step, Page Down a large one, End the last.
  KeyDownUp(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return Bar->Position() == 7; }));
  // From 7 a large step of 7 gives 14. The next one would give 21 and is cut to 20, and the
  // handler is already told 20.
  KeyDownUp(VK_NEXT);
  ASSERT_TRUE(PumpUntil([&] { return Bar->Position() == 14; }));
  KeyDownUp(VK_NEXT);
  ASSERT_TRUE(PumpUntil([&] { return Bar->Position() == 20; }));  // not past Max
  EXPECT_EQ(Changes, 3);
  // Further notifications after these three are allowed; their first three entries are what is
  // checked.
  ASSERT_GE(Scrolls.size(), 3u);
  EXPECT_EQ(Scrolls[0], std::make_pair(scLineDown, Integer(7)));
  EXPECT_EQ(Scrolls[1], std::make_pair(scPageDown, Integer(14)));
  EXPECT_EQ(Scrolls[2], std::make_pair(scPageDown, Integer(20)));
  EXPECT_EQ(GetScrollPos(Bar->Handle(), SB_CTL), 20);

  // A click on the left arrow, with OnScroll choosing the place.
  Handlers.Veto = 3;
  MouseClickAt(Bar->ClientToScreen(TPoint{4, Bar->Height() / 2}));
  ASSERT_TRUE(PumpUntil([&] { return Bar->Position() == 3; }));
  EXPECT_EQ(GetScrollPos(Bar->Handle(), SB_CTL), 3);
  Handlers.Veto = -1;

  // In code: the range checked, the position kept inside it, the page taking room at the end.
  Changes = 0;
  // A maximum of 5 below a minimum of 10 is refused before anything is stored, so the minimum is
  // still 0 afterwards.
  EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(Bar->Min(), 0);
  // The position is 3 at this point and a maximum of 2 pulls it down with it, which counts as one
  // change. Setting 2 again below is none.
  Bar->SetMax(2);
  EXPECT_EQ(Bar->Position(), 2);
  EXPECT_EQ(Changes, 1);
  Bar->SetPosition(2);
  EXPECT_EQ(Changes, 1);
  Bar->SetParams(50, 0, 100);
  Bar->SetPageSize(30);
  // The page takes up the end of the range, so the highest position is 100 - 30 + 1 = 71.
  Bar->SetPosition(100);
  EXPECT_EQ(Bar->Position(), 71);
  EXPECT_THROW(Bar->SetPageSize(200), EInvalidOperation);
  // A vertical bar swaps its width and height.
  const TRect Before = Bar->BoundsRect();
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), Before.Height());
  EXPECT_EQ(Bar->Height(), Before.Width());
  // The style is read from the window, because changing the property alone would not turn the bar
  // on the screen.
  EXPECT_NE(GetWindowLongW(Bar->Handle(), GWL_STYLE) & SBS_VERT, 0);
}

// ---------------------------------------------------------------------------------------------------
// TLabel, TStaticText, TGroupBox

TEST_F(StdCtrlsTest, AcceleratorsOfLabelsStaticTextAndGroupBoxesFocusTheirControls)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* First = Add<TEdit>(Form.get(), "First", {100, 10, 200, 31});
  auto* Text = Add<TStaticText>(Form.get(), "Text", {10, 50, 80, 67});
  auto* Second = Add<TEdit>(Form.get(), "Second", {100, 50, 200, 71});
  auto* Label = Add<TLabel>(Form.get(), "Label", {10, 200, 80, 213});
  auto* Third = Add<TEdit>(Form.get(), "Third", {100, 200, 200, 221});
  Label->SetCaption("&Name:");
  Label->SetFocusControl(Third);
  auto* Box = Add<TGroupBox>(Form.get(), "Box", {10, 90, 250, 180});
  // The only control in the group box, and so the one that the box's accelerator has to reach. It
  // has no focus-control property to name it, unlike the label and the static text.
  auto* Inner = new TEdit(Form.get());
  Inner->SetParent(Box);
  Inner->SetBounds(10, 30, 100, 21);
  Text->SetCaption("&Second:");
  Text->SetFocusControl(Second);
  Box->SetCaption("Bo&x");
  // AutoSize: the caption's extent and room for a border.
  const Integer Plain = Text->Width();
  Text->SetCaption("&Second: and more");
  EXPECT_GT(Text->Width(), Plain);
  Text->SetCaption("&Second:");
  EXPECT_EQ(Text->Width(), Plain);
  ASSERT_TRUE(ShowActive(Form.get()));
  First->SetFocus();
  Pump();

  struct TCase {
    WORD Key;
    TWinControl* Expected;
  };
  // Each case expects a different control from the one that holds the focus when it starts, so a
  // key that does nothing cannot pass.
  for (const TCase& Case : {TCase{'S', Second}, TCase{'N', Third}, TCase{'X', Inner}}) {
    // Alt is held down while the letter is typed and released afterwards; a letter left with Alt
    // down would spoil the next case.
    SendKey(VK_MENU, false);
    KeyDownUp(Case.Key);
    SendKey(VK_MENU, true);
    EXPECT_TRUE(PumpUntil([&] { return Case.Expected->Focused(); })) << char(Case.Key);
  }
  // The focus control going clears the references.
  delete Second;
  delete Third;
  EXPECT_EQ(Text->FocusControl(), nullptr);
  EXPECT_EQ(Label->FocusControl(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Forms of these classes

namespace {
// The class that the form texts name. It declares no fields for its components, so the tests look
// them up with FindComponent.
class TStdLoginForm : public TForm {
  CORVANE_CLASS(TStdLoginForm, TForm, "StdCtrlsTest")
public:
  using CorvaneOwner = TComponent;
  explicit TStdLoginForm(TComponent* AOwner) : TForm(AOwner) {}
};

// Read in binary mode, so the line ends arrive as they are in the file. A file that cannot be
// opened gives an empty string, which the caller has to check for.
String ReadFixture(const std::string& Name)
{
  std::ifstream In(SourcePath("tests/platform/widgets/dfm/" + Name), std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Works on its own copy and is applied to both sides of a comparison, so a fixture stored with
// either kind of line end compares equal.
String WithoutCarriageReturns(String S)
{
  std::erase(S, '\r');
  return S;
}
}  // namespace

CORVANE_PUBLISHED(TStdLoginForm, C) {}

TEST_F(StdCtrlsTest, AFormOfTheStandardControlsLoadsShowsPaintsAndWritesBackTheSameText)
{
  // Registration lasts beyond one test and several tests need the class, so it is registered by
  // whichever of them runs first. It has to be there before a text naming the class is read.
  if (!GetClass("TStdLoginForm")) RegisterClass(TStdLoginForm::StaticClass());
  const String Original = ReadFixture("StdLoginForm.dfm");
  ASSERT_FALSE(Original.empty());
  TStringStream Layout(Original);
  std::unique_ptr<TStdLoginForm> Form(TCustomForm::Create<TStdLoginForm>(nullptr, Layout));

  auto* UserLabel = dynamic_cast<TLabel*>(Form->FindComponent("UserLabel"));
  auto* HintLabel = dynamic_cast<TLabel*>(Form->FindComponent("HintLabel"));
  auto* UserEdit = dynamic_cast<TEdit*>(Form->FindComponent("UserEdit"));
  auto* PasswordEdit = dynamic_cast<TEdit*>(Form->FindComponent("PasswordEdit"));
  auto* Remember = dynamic_cast<TCheckBox*>(Form->FindComponent("RememberBox"));
  auto* Notes = dynamic_cast<TMemo*>(Form->FindComponent("NotesMemo"));
  auto* Ok = dynamic_cast<TButton*>(Form->FindComponent("OkButton"));
  auto* Isolation = dynamic_cast<TRadioGroup*>(Form->FindComponent("IsolationGroup"));
  auto* Tcp = dynamic_cast<TRadioButton*>(Form->FindComponent("TcpRadio"));
  auto* Timeout = dynamic_cast<TScrollBar*>(Form->FindComponent("TimeoutBar"));
  auto* TimeoutText = dynamic_cast<TStaticText*>(Form->FindComponent("TimeoutText"));
  // A component that is missing or of another class gives a null pointer from the cast, and the
  // test stops here before using it.
  ASSERT_TRUE(UserLabel && HintLabel && UserEdit && PasswordEdit && Remember && Notes && Ok && Isolation && Tcp &&
              Timeout && TimeoutText);
  // The text names the focus controls by their component names; these checks show that the names
  // were turned into pointers to the loaded controls.
  EXPECT_EQ(UserLabel->FocusControl(), UserEdit);
  EXPECT_EQ(TimeoutText->FocusControl(), Timeout);
  EXPECT_EQ(Notes->Lines()->Count(), 2);
  EXPECT_EQ(Notes->Lines()->Strings(1), "Server: ORCL");
  ASSERT_EQ(Isolation->ButtonCount(), 3);
  EXPECT_TRUE(Isolation->Buttons(1)->Checked());
  EXPECT_EQ(Timeout->Position(), 30);

  Form->Show();
  Form->Update();
  Pump(100);
  // The values were read from the text before the form was shown, so the windows are asked
  // directly whether they were given them.
  EXPECT_EQ(SendMessageW(Remember->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageW(PasswordEdit->Handle(), EM_GETPASSWORDCHAR, 0, 0), LRESULT('*'));
  EXPECT_EQ(GetWindowLongW(Ok->Handle(), GWL_STYLE) & 0x0F, LONG(BS_DEFPUSHBUTTON));
  EXPECT_NE(GetWindowLongW(Notes->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(GetScrollPos(Timeout->Handle(), SB_CTL), 30);
  EXPECT_EQ(SendMessageW(Tcp->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageW(Isolation->Buttons(1)->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  // Time for a person to take a look at the form as shown (xwd -root), when CORVANE_STDCTRLS_LOOK is set.
  if (std::getenv("CORVANE_STDCTRLS_LOOK")) Pump(4000);

  // Each label painted text on the form: its rectangle holds pixels other than the form's face.
  std::unique_ptr<TBitmap> Image = Form->GetFormImage();
  // System colours such as clBtnFace are symbolic values, so both sides go through ColorToRGB
  // before they are compared.
  const TColor Face = ColorToRGB(clBtnFace);
  for (TLabel* Label : {UserLabel, HintLabel}) {
    Integer Ink = 0;
    const TRect R = Label->BoundsRect();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X)
        if (ColorToRGB(Image->Canvas()->Pixels(X, Y)) != Face) ++Ink;
    EXPECT_GT(Ink, 20) << Label->Name();
  }
  // The edits are white inside their frames.
  const TRect E = UserEdit->BoundsRect();
  // A few pixels in from the top right corner: inside the frame, and away from where left-aligned
  // text begins.
  EXPECT_EQ(ColorToRGB(Image->Canvas()->Pixels(E.Right - 6, E.Top + 4)), ColorToRGB(clWindow));

  Form->Hide();
  TMemoryStream Binary;
  Binary.WriteComponent(Form.get());
  // Writing leaves the stream at its end, so it is set back to the start for the conversion to
  // read it.
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  EXPECT_EQ(WithoutCarriageReturns(Text.DataString()), WithoutCarriageReturns(Original));
}

// A radio group read with an index past its lines ends on its last button, never past its buttons.
TEST_F(StdCtrlsTest, ARadioGroupReadWithAnIndexPastItsItemsStopsAtTheLastButton)
{
  if (!GetClass("TStdLoginForm")) RegisterClass(TStdLoginForm::StaticClass());
  // The index stands before the items, so it is read while the group has no buttons yet. It has to
  // be kept until the lines are there and then cut from 5 to 1, the last of two.
  TStringStream Layout("object LoginForm: TStdLoginForm\n"
                       "  object Group: TRadioGroup\n"
                       "    ItemIndex = 5\n"
                       "    Items.Strings = (\n"
                       "      'One'\n"
                       "      'Two')\n"
                       "  end\n"
                       "end\n");
  std::unique_ptr<TStdLoginForm> Form(TCustomForm::Create<TStdLoginForm>(nullptr, Layout));
  auto* Group = dynamic_cast<TRadioGroup*>(Form->FindComponent("Group"));
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Group->ButtonCount(), 2);
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(Group->Buttons(1)->Checked());
}

// Right to left on a panel: the controls on it follow it unless they say otherwise, their windows read
// (and scroll and align) from the right, and the form is written back as it was read.
TEST_F(StdCtrlsTest, ControlsFollowTheirParentsBiDiModeInTheirWindowsAndTheFormText)
{
  if (!GetClass("TStdLoginForm")) RegisterClass(TStdLoginForm::StaticClass());
  // The text is compared character for character with what is written back, so the order of the
  // properties and the plain line feeds matter. Panel and CodeEdit alone state a mode of their
  // own; a BiDiMode line written for any of the followers would make the comparison fail.
  const String Original = "object LoginForm: TStdLoginForm\n"
                          "  Left = 200\n  Top = 100\n  ActiveControl = NameEdit\n  AutoScroll = False\n"
                          "  Caption = 'Right to left'\n"
                          "  ClientHeight = 200\n  ClientWidth = 300\n  Color = clBtnFace\n"
                          "  Font.Charset = DEFAULT_CHARSET\n  Font.Color = clWindowText\n  Font.Height = -11\n"
                          "  Font.Name = 'MS Sans Serif'\n  Font.Style = []\n  OldCreateOrder = False\n"
                          "  PixelsPerInch = 96\n  TextHeight = 13\n"
                          "  object Panel: TPanel\n"
                          "    Left = 8\n    Top = 8\n    Width = 284\n    Height = 184\n"
                          "    BiDiMode = bdRightToLeft\n    Caption = 'Details'\n    ParentBiDiMode = False\n"
                          "    TabOrder = 0\n"
                          "    object NameLabel: TLabel\n"
                          "      Left = 8\n      Top = 12\n      Width = 60\n      Height = 13\n"
                          "      AutoSize = False\n      Caption = 'Name'\n    end\n"
                          "    object NameEdit: TEdit\n"
                          "      Left = 72\n      Top = 8\n      Width = 200\n      Height = 21\n"
                          "      TabOrder = 0\n      Text = 'Name'\n    end\n"
                          "    object CodeEdit: TEdit\n"
                          "      Left = 72\n      Top = 36\n      Width = 200\n      Height = 21\n"
                          "      BiDiMode = bdLeftToRight\n      ParentBiDiMode = False\n"
                          "      TabOrder = 1\n      Text = '12345'\n    end\n"
                          "    object NotesMemo: TMemo\n"
                          "      Left = 8\n      Top = 64\n      Width = 264\n      Height = 80\n"
                          "      Lines.Strings = (\n        'Notes')\n      TabOrder = 2\n    end\n"
                          "    object KeepBox: TCheckBox\n"
                          "      Left = 8\n      Top = 152\n      Width = 120\n      Height = 17\n"
                          "      Caption = 'Keep'\n      TabOrder = 3\n    end\n"
                          "  end\n"
                          "end\n";
  TStringStream Layout(Original);
  std::unique_ptr<TStdLoginForm> Form(TCustomForm::Create<TStdLoginForm>(nullptr, Layout));
  auto* Panel = dynamic_cast<TPanel*>(Form->FindComponent("Panel"));
  auto* Label = dynamic_cast<TLabel*>(Form->FindComponent("NameLabel"));
  auto* Name = dynamic_cast<TEdit*>(Form->FindComponent("NameEdit"));
  auto* Code = dynamic_cast<TEdit*>(Form->FindComponent("CodeEdit"));
  auto* Notes = dynamic_cast<TMemo*>(Form->FindComponent("NotesMemo"));
  auto* Keep = dynamic_cast<TCheckBox*>(Form->FindComponent("KeepBox"));
  ASSERT_TRUE(Panel && Label && Name && Code && Notes && Keep);
  EXPECT_EQ(Form->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(Form->ParentBiDiMode());
  EXPECT_FALSE(Panel->ParentBiDiMode());
  // The list's type is spelled out because the pointers are of different classes and would not
  // agree on one by themselves.
  for (TControl* Follower : std::initializer_list<TControl*>{Label, Name, Notes, Keep}) {
    EXPECT_EQ(Follower->BiDiMode(), bdRightToLeft) << Follower->Name();
    EXPECT_TRUE(Follower->ParentBiDiMode()) << Follower->Name();
  }
  EXPECT_EQ(Code->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(Code->ParentBiDiMode());

  Form->Show();
  Pump(50);
  auto ExStyle = [](TWinControl* Control) { return DWORD(GetWindowLongW(Control->Handle(), GWL_EXSTYLE)); };
  auto Style = [](TWinControl* Control) { return DWORD(GetWindowLongW(Control->Handle(), GWL_STYLE)); };
  // The three extended bits stand for the reading order, the scroll bar on the left and right
  // alignment. Full right to left sets all three; the reading-only mode below keeps just the
  // first.
  constexpr DWORD RightToLeft = WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;
  // The label is not asked, as it has no window of its own; the check box is examined below by its
  // own style bit.
  for (TWinControl* Window : std::initializer_list<TWinControl*>{Panel, Name, Notes})
    EXPECT_EQ(ExStyle(Window) & RightToLeft, RightToLeft) << Window->Name();
  EXPECT_EQ(ExStyle(Code) & RightToLeft, 0u);
  EXPECT_EQ(ExStyle(Form.get()) & RightToLeft, 0u);
  EXPECT_EQ(Style(Notes) & (ES_RIGHT | ES_CENTER), DWORD(ES_RIGHT));  // a left-justified memo turned round
  EXPECT_NE(Style(Keep) & BS_LEFTTEXT, 0u);                           // the box right of its text

  // The original has no line for Visible, so the form is hidden before it is written.
  Form->Hide();
  EXPECT_EQ(WrittenText(Form.get()), Original);

  // Changed in code: the followers and their windows go along, the edit that keeps its own stays.
  Panel->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(Name->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(ExStyle(Name) & RightToLeft, DWORD(WS_EX_RTLREADING));
  // ES_LEFT is zero, so the alignment bits are masked out and compared as a whole; testing for the
  // bit alone would tell nothing.
  EXPECT_EQ(Style(Notes) & (ES_RIGHT | ES_CENTER), DWORD(ES_LEFT));
  EXPECT_EQ(Code->BiDiMode(), bdLeftToRight);
  // Joining the parent again takes over its present mode at once, in the property and in the
  // window.
  Code->SetParentBiDiMode(true);
  EXPECT_EQ(Code->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(ExStyle(Code) & RightToLeft, DWORD(WS_EX_RTLREADING));
  // A mode set directly ends the following, so later changes to the panel's mode would leave this
  // edit as it is.
  Name->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(Name->ParentBiDiMode());
}
