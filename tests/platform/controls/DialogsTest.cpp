// The interaction seam: the scripted service answers and records, the desktop service shows the class
// library's own dialogs (pressed by timers here).
#include <gtest/gtest.h>

#include "FormsTesting.h"
#include "platform/controls/Dialogs.h"
#include "platform/win/WinUtils.h"

using namespace FormsTesting;

namespace {
class DialogsTest : public TFormsFixture {};

// The dialog form showing now: the active one.
TCustomForm* ShownDialog() { return Screen->ActiveCustomForm(); }

// Gives null both when no form is active and when the named component is missing or has no window,
// so a timer callback can test for either with one check. The search goes through the active form,
// so it works only while the dialog under test is the active one.
TWinControl* DialogControl(const String& Name)
{
  TCustomForm* Dialog = ShownDialog();
  return Dialog ? dynamic_cast<TWinControl*>(Dialog->FindComponent(Name)) : nullptr;
}

String WindowText(HWND Wnd)
{
  // Zeroed first, so a window without text, or a failed call, gives an empty string. Text beyond
  // 255 characters is cut, since the last place is kept for the terminator.
  wchar_t Buffer[256] = {};
  GetWindowTextW(Wnd, Buffer, 256);
  return FromWide(Buffer);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The scripted service

TEST_F(DialogsTest, TheScriptedServiceAnswersInOrderAndRecordsEveryQuestion)
{
  TScriptedInteraction Script;
  // Answers are used in the order they are queued, one for each question: mrYes goes to
  // MessageDlg, "Alice" to InputQuery, the cancel to InputBox, IDRETRY to the message box and mrOk
  // to ShowMessage. Adding a question below without adding its answer here shifts every later one.
  Script.Answer(mrYes).AnswerInput("Alice").CancelInput().Answer(IDRETRY).Answer(mrOk);
  // Declared after the script, so it is destroyed before the script it was given.
  TInteractionScope Use(Script);

  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 12), mrYes);
  String Name = "nobody";
  EXPECT_TRUE(InputQuery("Login", "Name:", Name));
  EXPECT_EQ(Name, "Alice");
  EXPECT_EQ(InputBox("Port", "Number:", "8080"), "8080") << "a cancelled InputBox gives the default";
  EXPECT_EQ(Application->MessageBox("Disk full", "Saving", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
  ShowMessage("Done");
  EXPECT_EQ(Script.Pending(), 0);

  const std::vector<TQuestion>& Q = Script.Questions();
  ASSERT_EQ(Q.size(), 5u);
  EXPECT_EQ(Q[0].Kind, TQuestionKind::MessageDlg);
  EXPECT_EQ(Q[0].Caption, "Confirm");
  EXPECT_EQ(Q[0].Text, "Save changes?");
  EXPECT_EQ(Q[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(Q[0].HelpCtx, 12);
  EXPECT_EQ(Q[1].Kind, TQuestionKind::InputQuery);
  EXPECT_EQ(Q[1].Caption, "Login");
  EXPECT_EQ(Q[1].Text, "Name:");
  // The record holds the value offered with the question, not the answer: Name is "Alice" by now,
  // yet "nobody" is expected here.
  EXPECT_EQ(Q[1].Value, "nobody");
  EXPECT_EQ(Q[2].Value, "8080");
  EXPECT_EQ(Q[3].Kind, TQuestionKind::MessageBox);
  EXPECT_EQ(Q[3].Flags, Cardinal(MB_RETRYCANCEL | MB_ICONWARNING));
  // ShowMessage has no kind of its own. It arrives as a message dialog of type mtCustom with the
  // OK button alone.
  EXPECT_EQ(Q[4].Kind, TQuestionKind::MessageDlg);
  EXPECT_EQ(Q[4].DlgType, mtCustom);
  EXPECT_EQ(Q[4].Caption, Application->Title()) << "a custom dialog is titled as the application";
  EXPECT_EQ(Q[4].Buttons, TMsgDlgButtons{mbOK});
}

TEST_F(DialogsTest, EachDialogTypeHasTheClassLibrarysCaption)
{
  TScriptedInteraction Script;
  TInteractionScope Use(Script);
  const std::pair<TMsgDlgType, const char*> Cases[] = {
      {mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"}, {mtConfirmation, "Confirm"}};
  for (auto [Type, Caption] : Cases) {
    // One answer is queued for each turn because each question uses one up. The question just
    // asked is then the last in the record, which is why back() is read.
    Script.Answer(mrOk);
    MessageDlgPos("text", Type, {mbOK}, 0, 10, 20);
    EXPECT_EQ(Script.Questions().back().Caption, Caption);
    EXPECT_EQ(Script.Questions().back().X, 10);
    EXPECT_EQ(Script.Questions().back().Y, 20);
  }
}

TEST_F(DialogsTest, AnUnexpectedQuestionFailsAndIsStillRecorded)
{
  TScriptedInteraction Script;
  // The only answer queued is an input, so MessageDlg finds an answer of the wrong sort. It throws
  // but leaves the answer in place, InputQuery then takes it, and ShowMessage meets an empty
  // queue.
  Script.AnswerInput("x");
  TInteractionScope Use(Script);
  EXPECT_THROW(MessageDlg("Delete?", mtWarning, mbOKCancel, 0), EInteractionError) << "the answer is an input";
  ASSERT_EQ(Script.Questions().size(), 1u);
  EXPECT_EQ(Script.Questions()[0].Text, "Delete?");
  EXPECT_EQ(Script.Pending(), 1) << "the unused answer stays";
  String Value;
  EXPECT_TRUE(InputQuery("c", "p", Value));
  try {
    ShowMessage("Nobody answers");
    FAIL() << "no exception";
  } catch (const EInteractionError& E) {
    // The message has to carry the question's text, so that a failing test tells which dialog
    // nobody expected.
    EXPECT_NE(E.Message().find("Nobody answers"), String::npos) << E.Message();
  }
}

TEST_F(DialogsTest, AScriptedModalFormIsAnsweredWithoutBeingShown)
{
  TScriptedInteraction Script;
  bool SawForm = false;
  // The callback stands in for the user: it gets the form before ShowModal returns and may change
  // it. The question is recorded before the callback runs, so the record says "Options" while the
  // form ends as "Filled in".
  Script.AnswerForm(mrOk, [&](TCustomForm& Form) {
    SawForm = true;
    Form.SetCaption("Filled in");
  });
  TInteractionScope Use(Script);
  TForm Form(nullptr);
  Form.SetCaption("Options");
  EXPECT_EQ(Form.ShowModal(), mrOk);
  EXPECT_TRUE(SawForm);
  EXPECT_FALSE(Form.HandleAllocated()) << "never shown";
  EXPECT_EQ(Form.ModalResult(), mrOk);
  EXPECT_EQ(Form.Caption(), "Filled in");
  ASSERT_EQ(Script.Questions().size(), 1u);
  EXPECT_EQ(Script.Questions()[0].Kind, TQuestionKind::ModalForm);
  EXPECT_EQ(Script.Questions()[0].Caption, "Options");
  EXPECT_EQ(Script.Questions()[0].Form, &Form);
}

namespace {
// An OnCloseQuery that always says no, and counts how often it was asked.
class TRefuser : public TObject {
public:
  int Asked = 0;
  void CloseQuery(TObject*, bool& CanClose)
  {
    ++Asked;
    CanClose = false;
  }
};
}  // namespace

// A form run for real whose driver leaves it refusing to close would keep its modal loop for ever: it is
// closed without asking once a while has passed, and ShowModal fails instead.
TEST_F(DialogsTest, AFormRunForRealThatRefusesToCloseFailsInsteadOfHanging)
{
  TScriptedInteraction Script;
  // The driver checks that the form is on screen and returns without setting a modal result, so
  // nothing it does would end the modal loop.
  Script.RunForm([](TCustomForm& Form) { EXPECT_TRUE(Form.Visible()); });
  TInteractionScope Use(Script);
  TForm Form(nullptr);
  TRefuser Refuser;
  Form.SetOnCloseQuery(Bind<&TRefuser::CloseQuery>(&Refuser));
  String Error;
  // The message is copied out of the handler, so a ShowModal that returns normally leaves Error
  // empty and fails the comparison below.
  try {
    Form.ShowModal();
  } catch (const Exception& E) {
    Error = E.Message();
  }
  EXPECT_EQ(Error, "The form refused to close after its driver ended");
  // At least once, since how often the form is asked before it is closed anyway is not part of the
  // contract.
  EXPECT_GE(Refuser.Asked, 1);
  EXPECT_FALSE(Form.Visible());
  EXPECT_FALSE(Form.FormState().Contains(fsModal));
}

// ---------------------------------------------------------------------------------------------------
// The desktop service

TEST_F(DialogsTest, TheMessageDialogIsTheClassLibrarysFormWithItsButtonsInOrder)
{
  // The dialog is only built here, not run, so its controls can be measured without timers.
  std::unique_ptr<TForm> Dialog = CreateMessageDialog("Replace the file?", mtConfirmation, mbYesNoCancel);
  EXPECT_EQ(Dialog->Caption(), "Confirm");
  EXPECT_EQ(Dialog->BorderStyle(), bsDialog);
  ASSERT_NE(Dialog->FindComponent("Image"), nullptr);
  ASSERT_NE(Dialog->FindComponent("Message"), nullptr);
  const char* Names[] = {"Yes", "No", "Cancel"};
  const char* Captions[] = {"&Yes", "&No", "Cancel"};
  // Starting from 0 makes the first button keep a margin on the left as well. Top is -1 until a
  // button has been measured, so the first one has nothing to be compared with.
  Integer LastRight = 0;
  Integer Top = -1;
  for (int I = 0; I < 3; ++I) {
    auto* Button = dynamic_cast<TWinControl*>(Dialog->FindComponent(Names[I]));
    ASSERT_NE(Button, nullptr) << Names[I];
    EXPECT_EQ(WindowText(Button->Handle()), Captions[I]);
    EXPECT_GT(Button->Left(), LastRight) << "left to right in the enumeration's order";
    LastRight = Button->Left() + Button->Width();
    if (Top >= 0) {
      EXPECT_EQ(Button->Top(), Top);
    }
    Top = Button->Top();
  }
  // The buttons are centred under the message, the message beside the icon.
  auto* First = static_cast<TControl*>(Dialog->FindComponent("Yes"));
  // LastRight is now the right edge of Cancel, so this compares the left margin with the right
  // one. An odd remainder cannot be halved evenly, hence the tolerance of one pixel.
  EXPECT_NEAR(First->Left(), Dialog->ClientWidth() - LastRight, 1);
  auto* Image = static_cast<TControl*>(Dialog->FindComponent("Image"));
  auto* Message = static_cast<TControl*>(Dialog->FindComponent("Message"));
  EXPECT_GT(Message->Left(), Image->Left() + Image->Width());
  // The buttons may start right where the message ends: with a message at 10 that is 20 high, a
  // Top of 30 passes and 29 does not.
  EXPECT_GT(Top, Message->Top() + Message->Height() - 1);

  std::unique_ptr<TForm> Custom = CreateMessageDialog("Hello", mtCustom, {mbOK});
  EXPECT_EQ(Custom->Caption(), Application->Title());
  EXPECT_EQ(Custom->FindComponent("Image"), nullptr) << "a custom dialog has no icon";
  EXPECT_NE(Custom->FindComponent("OK"), nullptr);
}

TEST_F(DialogsTest, TheDesktopMessageDialogReturnsTheButtonPressed)
{
  TDesktopInteraction Desktop;
  TInteractionScope Use(Desktop);
  struct TCase {
    const char* Press;  // a button's name, or the key pressed
    // No is clicked itself, while Escape has to find Cancel and Enter has to find Yes through the
    // dialog's key handling.
    TModalResult Expected;
  } Cases[] = {{"No", mrNo}, {"Escape", mrCancel}, {"Enter", mrYes}};
  for (const TCase& Case : Cases) {
    String Caption;
    // MessageDlg below does not return until the dialog ends, so the press has to come from a
    // timer that fires inside its modal loop.
    TLater Press(100, [&] {
      TCustomForm* Dialog = ShownDialog();
      if (!Dialog) return;
      Caption = Dialog->Caption();
      WPARAM Key = String(Case.Press) == "Escape" ? VK_ESCAPE : String(Case.Press) == "Enter" ? VK_RETURN : 0;
      // Posted, not sent, so that the key passes through the message loop, where a dialog's keys
      // are handled. A sent message would go straight to the focused window's procedure.
      if (Key) PostMessageW(GetFocus(), WM_KEYDOWN, Key, 0x00010001);
      else if (TWinControl* Button = DialogControl(Case.Press)) SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
    });
    // Ends the dialog if the press missed it. No case expects mrAbort, so the test then fails and
    // does not hang.
    TLater Guard(5000, [] {
      if (TCustomForm* Dialog = ShownDialog()) Dialog->SetModalResult(mrAbort);
    });
    EXPECT_EQ(MessageDlg("Replace the file?", mtConfirmation, mbYesNoCancel, 0), Case.Expected) << Case.Press;
    EXPECT_EQ(Caption, "Confirm");
  }
}

TEST_F(DialogsTest, TheDesktopInputQueryGivesWhatWasTyped)
{
  TDesktopInteraction Desktop;
  TInteractionScope Use(Desktop);
  for (bool Accept : {true, false}) {
    String Offered;
    // The dialog is expected to give its edit box the focus. The offered text is read before it is
    // overwritten, and the new text has letters outside ASCII, so the conversion back to String is
    // tested too.
    TLater Type(100, [&] {
      HWND Edit = GetFocus();
      Offered = WindowText(Edit);
      SetWindowTextW(Edit, L"Größe 42");
      PostMessageW(Edit, WM_KEYDOWN, Accept ? VK_RETURN : VK_ESCAPE, 0x00010001);
    });
    TLater Guard(5000, [] {
      if (TCustomForm* Dialog = ShownDialog()) Dialog->SetModalResult(mrAbort);
    });
    String Value = "start";
    EXPECT_EQ(InputQuery("Query", "Value:", Value), Accept);
    EXPECT_EQ(Offered, "start") << "the edit box offers the value";
    // Cancelling must leave the caller's variable as it was, although the edit box already held
    // the new text.
    EXPECT_EQ(Value, Accept ? "Größe 42" : "start");
  }
}

TEST_F(DialogsTest, TheDesktopMessageBoxIsWindowsOwnOverTheDisabledForms)
{
  TDesktopInteraction Desktop;
  TInteractionScope Use(Desktop);
  TForm Other(nullptr);
  Other.SetBounds(30, 30, 200, 120);
  Other.Show();
  Pump();
  bool OtherDisabled = false;
  String BoxText;
  TLater Press(150, [&] {
    // The box is a window of Windows' own dialog class and not a form, so it is found by class and
    // title and not through Screen.
    HWND Box = FindWindowW(L"#32770", L"Box Title");
    if (!Box) return;
    // Read while the box is up, because the form is enabled again by the time MessageBox returns.
    OtherDisabled = !IsWindowEnabled(Other.Handle());
    if (HWND Static = FindWindowExW(Box, nullptr, L"Static", nullptr)) {
      // The first static is the icon's; the text follows it.
      if (HWND Text = FindWindowExW(Box, Static, L"Static", nullptr)) BoxText = WindowText(Text);
    }
    // A button's click reaches the box as WM_COMMAND with the button's identifier, so this answers
    // No without looking for the button.
    PostMessageW(Box, WM_COMMAND, IDNO, 0);
  });
  TLater Guard(5000, [] {
    if (HWND Box = FindWindowW(L"#32770", L"Box Title")) PostMessageW(Box, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Application->MessageBox("Keep going?", "Box Title", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_TRUE(Press.Fired());
  EXPECT_TRUE(OtherDisabled);
  EXPECT_EQ(BoxText, "Keep going?");
  EXPECT_TRUE(IsWindowEnabled(Other.Handle()));
}
