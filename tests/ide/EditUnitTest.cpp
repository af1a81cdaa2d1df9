// The code editor window: its pages, the status bar as a user types, the editor commands that come over
// the bus (search again, replace all with its questions, undo), the options applied to its own views only,
// and the search options kept in the settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/OCSearch.h"
#include "editor/OCSearchDialogs.h"
#include "editor/OCSearchWin.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenServices.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "IdeInput.h"
#include "ide/EditUnit.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "support/TestSupport.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"

using namespace WidgetsTesting;

namespace {

class EditWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    OverwriteMode = false;
    InitializeOCSearch();
  }
  void TearDown() override
  {
    delete EditForm;
    // The options kept in the settings go back to their defaults for the next test.
    TSearchOptions Defaults;
    Defaults.SetCaseSensitive(false);
    Defaults.SetWholeWordsOnly(false);
    Defaults.SetRegularExpr(false);
    Defaults.SetDirection(sdForward);
    Defaults.SetScope(ssGlobal);
    Defaults.SetOrigin(soFromCursor);
    Defaults.SetPromptOnReplace(true);
    if (SearchOptions) SearchOptions->Assign(&Defaults);
    FinalizeOCSearch();
    OverwriteMode = false;
  }
  // A page for Text, captioned Name.
  TMemoSource* Open(const String& Name, const String& Text, TOCMemo** Memo = nullptr)
  {
    TOCMemo* M = nullptr;
    TMemoSource* S = nullptr;
    GetEditForm()->AddUnitPage(M, S, Name, "C:\\Work\\Units\\" + Name + ".pas");
    TStringStream Stream(Text);
    S->LoadFromStream(Stream);
    S->SetModified(false);
    if (Memo) *Memo = M;
    return S;
  }
  String Panel(Integer I) { return EditForm->StatusBar1->Panels()->Items(I)->Text(); }
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits()};  // the menus' shortcuts, the dialogs' controls
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
};

void Keys(std::initializer_list<WORD> Chord)
{
  for (WORD K : Chord) SendKey(K, false);
  for (auto It = std::rbegin(Chord); It != std::rend(Chord); ++It) SendKey(*It, true);
  Pump(20);
}

}  // namespace

TEST_F(EditWindow, PagesOpenAndCloseWithTheirUnits)
{
  TMemoSource* One = Open("Unit1", "unit Unit1;");
  TMemoSource* Two = Open("Unit2", "unit Unit2;");
  TPageControl* Pages = EditForm->PageControl;
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->Pages(0)->Caption(), "Unit1");
  EXPECT_EQ(Pages->Pages(1)->Caption(), "Unit2");
  EXPECT_EQ(EditForm->Caption(), "C:\\WORK\\UNITS\\unit2.pas");
  EXPECT_EQ(EditForm->ActiveMemo()->MemoSource(), Two);
  EXPECT_FALSE(EditForm->CloseQuery());  // pages remain

  EditForm->CloseUnitPage(Two);
  ASSERT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(EditForm->ActiveMemo()->MemoSource(), One);
  EXPECT_EQ(EditForm->Caption(), "C:\\WORK\\UNITS\\unit1.pas");
  EditForm->CloseUnitPage(One);
  EXPECT_EQ(Pages->PageCount(), 0);
  EXPECT_FALSE(EditForm->Visible());
}

TEST_F(EditWindow, TheStatusBarFollowsTypingAndTheTypingMode)
{
  TDesktopInputLock Lock;
  TOCMemo* Memo = nullptr;
  TMemoSource* S = Open("Unit1", String(12, '\n') + "end.", &Memo);
  ASSERT_TRUE(ShowActive(EditForm));
  Memo->SetFocus();
  Pump(30);
  Keys({VK_CONTROL, VK_NEXT});  // text end
  Keys({VK_HOME});
  for (WORD K : {'A', 'B', 'C', 'D'}) Keys({K});
  EXPECT_EQ(S->LineText(12), "abcdend.");
  EXPECT_EQ(Panel(0), "13: 5");
  EXPECT_EQ(Panel(1), "Modified");
  Keys({VK_INSERT});
  EXPECT_EQ(Panel(2), "Overwrite");
  Keys({'X'});
  EXPECT_EQ(S->LineText(12), "abcdxnd.");
  Keys({VK_INSERT});
  EXPECT_EQ(Panel(2), "Insert");
  // What shows on the screen: the gutter in the button face colour, the text on white.
  Pump(50);
  TBitmap Shot;
  CaptureFromScreen(Memo->Handle(), Shot);
  if (std::getenv("CORVANE_SHOTS_NEW")) Shot.SaveToFile(ScratchDir() + "\\editform.bmp");
  const Integer Edge = (Shot.Width() - Memo->ClientWidth()) / 2;
  EXPECT_EQ(ColorToRGB(Shot.Canvas()->Pixels(Edge + 3, Edge + 3)), ColorToRGB(clBtnFace));
  const Integer X = Edge + Memo->GutterWidth() + 100, Y = Edge + Memo->LineHeight() * 14 + 2;
  EXPECT_EQ(ColorToRGB(Shot.Canvas()->Pixels(X, Y)), ColorToRGB(clWhite));
}

// Search again and replace all come over the bus; the replace question is a message dialog.
TEST_F(EditWindow, SearchAgainAndReplaceAllComeOverTheBus)
{
  TMemoSource* S = Open("Unit1", "Total := 1;\nSum := Total + Total;");
  TSearchOptions& O = *SearchOptions;
  O.SetTextToFind("Total");
  O.SetWholeWordsOnly(true);
  O.SetFirstSearch(false);
  O.SetInReplace(false);
  O.SetScope(ssGlobal);
  O.SetDirection(sdForward);
  SendCommand(OCM_SEARCHAGAIN);
  EXPECT_EQ(S->CursorColumn(), 5);
  SendCommand(OCM_SEARCHAGAIN);
  SendCommand(OCM_SEARCHAGAIN);
  Answers.Answer(mrOk);
  SendCommand(OCM_SEARCHAGAIN);  // no more
  ASSERT_FALSE(Answers.Questions().empty());
  EXPECT_EQ(Answers.Questions().back().Text, "Search string 'Total' not found");
  EXPECT_EQ(Answers.Questions().back().DlgType, mtInformation);

  // Replace every one, answering All to the first question: one undo takes them all back.
  S->TextStart();
  O.SetInReplace(true);
  O.SetReplaceWith("Sum");
  O.SetPromptOnReplace(true);
  O.SetReplaceAll(true);
  Answers.Answer(mrAll);
  SendCommand(OCM_SEARCHAGAIN);
  EXPECT_EQ(Answers.Questions().back().Text, "Replace this occurence of 'Total'?");
  EXPECT_EQ(S->LineText(1), "Sum := Sum + Sum;");
  EXPECT_EQ(S->LineText(0), "Sum := 1;");
  ASSERT_TRUE(ShowActive(EditForm));
  SendCommand(OCM_UNDO);
  EXPECT_EQ(S->LineText(0), "Total := 1;");
  EXPECT_EQ(S->LineText(1), "Sum := Total + Total;");
}

// The options dialog's settings reach the window's own views and models, not a designed form's.
TEST_F(EditWindow, AppliedOptionsReachOnlyTheWindowsOwnViews)
{
  TOCMemo* Memo = nullptr;
  TMemoSource* S = Open("Unit1", "x", &Memo);
  TForm Designed(nullptr);
  TOCMemo UserMemo(&Designed);
  TMemoSource UserSource(&Designed);
  SendCommand(OCM_OPTIONSOPENING);
  EXPECT_EQ(EditForm->SampleMemo->SelectionStyle(), 9u);
  EditForm->SampleMemo->SetMarginPos(40);
  EditForm->SampleMemoSource->SetTabStops("4,8");
  SendCommand(OCM_OPTIONSAPPLIED);
  EXPECT_EQ(Memo->MarginPos(), 40);
  EXPECT_EQ(S->TabStops(), "4,8");
  EXPECT_EQ(EditForm->ValueSource->TabStops(), "4,8");
  EXPECT_EQ(UserMemo.MarginPos(), 80);
  EXPECT_EQ(UserSource.TabStops(), "9,17");
  // A unit opened later takes them too.
  TMemoSource* Later = Open("Unit2", "y");
  EXPECT_EQ(Later->TabStops(), "4,8");
}

// The global options are kept in the settings when the editor ends, and come back at the next start.
TEST_F(EditWindow, SearchOptionsLastAcrossStarts)
{
  SearchOptions->SetCaseSensitive(true);
  SearchOptions->SetDirection(sdBackward);
  SearchOptions->SetOrigin(soEntireScope);
  FinalizeOCSearch();
  Variant V;
  ReadFromRegistry("SearchOptions\\CaseSensitive", Variant(false), V);
  EXPECT_TRUE(bool(V));
  ReadFromRegistry("SearchOptions\\Direction", Variant(0), V);
  EXPECT_EQ(Integer(V), 1);
  InitializeOCSearch();
  EXPECT_TRUE(SearchOptions->CaseSensitive());
  EXPECT_EQ(SearchOptions->Direction(), sdBackward);
  EXPECT_EQ(SearchOptions->Origin(), soEntireScope);
  // Put back for the other tests.
  SearchOptions->SetCaseSensitive(false);
  SearchOptions->SetDirection(sdForward);
  SearchOptions->SetOrigin(soFromCursor);
}

// The main window's Ctrl+L sends search-again over the bus; it works with the code editor in front.
TEST_F(EditWindow, TheMainMenusSearchAgainWorksWithTheEditorInFront)
{
  TDesktopInputLock Lock;
  TForm* Main = Application->MainForm();
  if (!Main) Application->CreateForm(Main);
  auto* Bar = new TMainMenu(Main);
  auto* Item = new TMenuItem(Bar);
  Item->SetCaption("Search &Again");
  Item->SetShortCut(ShortCut('L', {ssCtrl}));
  Item->SetOnClick(TNotifyEvent([](void*, TObject*) { SendCommand(OCM_SEARCHAGAIN); }, nullptr));
  Bar->Items()->Add(Item);
  Main->SetMenu(Bar);
  Main->Show();

  TOCMemo* Memo = nullptr;
  TMemoSource* S = Open("Unit1", "x y x", &Memo);
  SearchOptions->SetTextToFind("x");
  SearchOptions->SetWholeWordsOnly(false);
  SearchOptions->SetDirection(sdForward);
  SearchOptions->SetScope(ssGlobal);
  SearchOptions->SetFirstSearch(false);
  SearchOptions->SetInReplace(false);
  S->MoveCursorTo(1, 0);
  ASSERT_TRUE(ShowActive(EditForm));
  Memo->SetFocus();
  Pump(30);
  Keys({VK_CONTROL, 'L'});
  EXPECT_EQ(S->CursorColumn(), 5);
  // With the main window there, the code editor still paints.
  TBitmap Shot;
  CaptureFromScreen(Memo->Handle(), Shot);
  const Integer Edge = (Shot.Width() - Memo->ClientWidth()) / 2;
  EXPECT_EQ(ColorToRGB(Shot.Canvas()->Pixels(Edge + 3, Edge + 3)), ColorToRGB(clBtnFace));
  Main->SetMenu(nullptr);
  delete Bar;
  Main->Hide();
}

// --- The find, replace and go-to-line dialogs, filled as the user would fill them

namespace {
// A click on a check box or radio button of an option dialog: it writes at once.
void Click(TOCPropCheckBox* Box, bool Checked)
{
  Box->SetChecked(Checked);
  Box->CommitText();
}

// Text typed into a field of an option dialog, which is written when the user leaves the field.
void Type(TOCPropEditor* Edit, const String& Text)
{
  Edit->SetText(Text);
  Edit->CommitText();
}
}  // namespace

// The find dialog opens on the word at the cursor, with the options in force; OK searches; search again
// goes on to the not-found box. A cancelled find changes no option.
TEST_F(EditWindow, FindDialogSearchesAndKeepsWhatItConfirmed)
{
  TMemoSource* S = Open("Unit1", "Total := 1;\nSum := Totals + Total;");
  S->MoveCursorTo(1, 1);  // in "Sum"
  SearchOptions->SetCaseSensitive(false);
  SearchOptions->SetWholeWordsOnly(false);
  String Shown;
  bool RegularExprEnabled = true, FindInFilesTab = true;
  Answers.AnswerForm(mrOk, [&](TCustomForm& Form) {
    auto& D = dynamic_cast<TSrchDialog&>(Form);
    EXPECT_EQ(D.Caption(), "Find Text");
    Shown = D.TextToFindEdit->GetText();
    RegularExprEnabled = D.RegularExprCheck->Enabled();
    FindInFilesTab = D.FindInFilesPage->TabVisible();
    Type(D.TextToFindEdit, "total");
    Click(D.WholeWordsCheck, true);
    Click(D.EntireScopeRadio, true);
  });
  SendCommand(OCM_FIND);
  EXPECT_EQ(Shown, "Sum");
  EXPECT_FALSE(RegularExprEnabled);
  EXPECT_FALSE(FindInFilesTab);
  // From the text's start, whole words: "Total" on the first line.
  EXPECT_EQ(S->CursorLine(), 0);
  EXPECT_EQ(S->CursorColumn(), 5);
  EXPECT_EQ(SearchOptions->TextToFind(), "total");
  EXPECT_TRUE(SearchOptions->WholeWordsOnly());
  EXPECT_EQ(SearchOptions->Origin(), soEntireScope);
  SendCommand(OCM_SEARCHAGAIN);  // past "Totals", which is no whole word
  EXPECT_EQ(S->CursorLine(), 1);
  EXPECT_EQ(S->CursorColumn(), 21);
  Answers.Answer(mrOk);
  SendCommand(OCM_SEARCHAGAIN);
  EXPECT_EQ(Answers.Questions().back().Text, "Search string 'total' not found");

  Answers.AnswerForm(mrCancel, [&](TCustomForm& Form) {
    auto& D = dynamic_cast<TSrchDialog&>(Form);
    Type(D.TextToFindEdit, "Sum");
    Click(D.CaseSensitiveCheck, true);
  });
  SendCommand(OCM_FIND);
  EXPECT_FALSE(SearchOptions->CaseSensitive());
  EXPECT_EQ(SearchOptions->TextToFind(), "total");
  EXPECT_EQ(S->CursorColumn(), 21);
  EXPECT_EQ(Answers.Pending(), 0);
}

// The replace dialog's OK replaces one occurrence after asking, its Replace All every one; each answer to
// the question does what it says.
TEST_F(EditWindow, ReplaceDialogAsksAndReplaces)
{
  const struct {
    TModalResult Button;
    std::vector<Integer> Answers;
    const char* Result;
  } Cases[] = {
      {mrOk, {mrYes}, "b a a"},
      {mrOk, {mrNo}, "a a a"},
      {mrOk, {mrAll}, "b b b"},
      {mrOk, {mrCancel}, "a a a"},
      {mrAll, {mrYes, mrNo, mrYes}, "b a b"},
      {mrAll, {mrNo, mrAll}, "a b b"},
      {mrAll, {mrYes, mrCancel}, "b a a"},
  };
  for (const auto& C : Cases) {
    TMemoSource* S = Open("Unit1", "a a a");
    Answers.AnswerForm(C.Button, [](TCustomForm& Form) {
      auto& D = dynamic_cast<TReplDialog&>(Form);
      EXPECT_EQ(D.Caption(), "Replace Text");
      Type(D.TextToFindEdit, "a");
      Type(D.ReplaceWithEdit, "b");
      Click(D.PromptCheck, true);
      Click(D.WholeWordsCheck, false);
      Click(D.EntireScopeRadio, true);
      Click(D.ForwardRadio, true);
    });
    for (Integer A : C.Answers) Answers.Answer(A);
    SendCommand(OCM_REPLACE);
    EXPECT_EQ(S->LineText(0), C.Result) << C.Button << " " << C.Answers.size();
    EXPECT_EQ(Answers.Pending(), 0) << C.Button << " " << C.Answers.size();
    for (const auto& Q : Answers.Questions())
      if (Q.DlgType == mtConfirmation) {
        EXPECT_EQ(Q.Text, "Replace this occurence of 'a'?");
      }
    EditForm->CloseUnitPage(S);
  }
}

// Replace All without prompting is one change: one undo takes every replacement back. A replace dialog
// closed by Cancel still keeps its options, also in the settings at the end.
TEST_F(EditWindow, SilentReplaceAllUndoesAtOnceAndCancelKeepsTheOptions)
{
  TMemoSource* S = Open("Unit1", "Total := 1;\nSum := Total + Total;");
  Answers.AnswerForm(mrAll, [](TCustomForm& Form) {
    auto& D = dynamic_cast<TReplDialog&>(Form);
    Type(D.TextToFindEdit, "Total");
    Click(D.PromptCheck, false);
    Click(D.EntireScopeRadio, true);
    D.ReplaceWithEdit->SetText("Sum");  // still in the field when Replace All is pressed
  });
  SendCommand(OCM_REPLACE);
  EXPECT_EQ(S->LineText(0), "Sum := 1;");
  EXPECT_EQ(S->LineText(1), "Sum := Sum + Sum;");
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_TRUE(ShowActive(EditForm));
  SendCommand(OCM_UNDO);
  EXPECT_EQ(S->LineText(0), "Total := 1;");
  EXPECT_EQ(S->LineText(1), "Sum := Total + Total;");

  Answers.AnswerForm(mrCancel, [](TCustomForm& Form) {
    auto& D = dynamic_cast<TReplDialog&>(Form);
    Click(D.CaseSensitiveCheck, true);
    Click(D.ForwardRadio, false);
    Click(D.BackwardRadio, true);
  });
  SendCommand(OCM_REPLACE);
  EXPECT_EQ(S->LineText(1), "Sum := Total + Total;");
  EXPECT_TRUE(SearchOptions->CaseSensitive());
  EXPECT_EQ(SearchOptions->Direction(), sdBackward);
  EXPECT_FALSE(SearchOptions->PromptOnReplace());
  FinalizeOCSearch();
  Variant V;
  ReadFromRegistry("SearchOptions\\PromptOnReplace", Variant(true), V);
  EXPECT_FALSE(bool(V));
  ReadFromRegistry("SearchOptions\\CaseSensitive", Variant(false), V);
  EXPECT_TRUE(bool(V));
  ReadFromRegistry("SearchOptions\\Direction", Variant(0), V);
  EXPECT_EQ(Integer(V), 1);
  InitializeOCSearch();
}

// Go to line: the dialog offers the cursor's line; a number puts the cursor at that line's start, a text
// that is no number or Cancel leaves it.
TEST_F(EditWindow, GoToLineNumber)
{
  String Text;
  for (int I = 1; I <= 50; ++I) Text += "line " + IntToStr(I) + "\n";
  TMemoSource* S = Open("Unit1", Text);
  const struct {
    TModalResult Button;
    const char* Typed;
    Integer Line;
  } Cases[] = {{mrOk, "40", 39}, {mrOk, "abc", 39}, {mrCancel, "3", 39}, {mrOk, " 7 ", 6}, {mrOk, "0", 0}};
  S->MoveCursorTo(3, 11);
  Integer Before = 12;
  for (const auto& C : Cases) {
    String Offered;
    Answers.AnswerForm(C.Button, [&](TCustomForm& Form) {
      auto& D = dynamic_cast<TGoToForm&>(Form);
      EXPECT_EQ(D.Caption(), "Go to Line Number");
      Offered = D.LineEdit->Text();
      D.LineEdit->SetText(C.Typed);
    });
    SendCommand(OCM_GOTOLINE);
    EXPECT_EQ(Offered, IntToStr(Before)) << C.Typed;
    EXPECT_EQ(S->CursorLine(), C.Line) << C.Typed;
    EXPECT_EQ(S->CursorColumn(), 0) << C.Typed;
    Before = S->CursorLine() + 1;
  }
}

// The dialogs as the user sees them: the replace dialog shown with the options in force.
TEST_F(EditWindow, ReplaceDialogShowsTheOptionsInForce)
{
  TDesktopInputLock Lock;
  SearchOptions->SetCaseSensitive(true);
  SearchOptions->SetDirection(sdBackward);
  SearchOptions->SetTextToFind("Total");
  TReplDialog Dialog(nullptr);
  SearchOptions->SetCaseSensitive(false);
  SearchOptions->SetDirection(sdForward);
  EXPECT_TRUE(Dialog.CaseSensitiveCheck->Checked());
  EXPECT_FALSE(Dialog.WholeWordsCheck->Checked());
  EXPECT_TRUE(Dialog.BackwardRadio->Checked());
  EXPECT_FALSE(Dialog.ForwardRadio->Checked());
  EXPECT_TRUE(Dialog.PromptCheck->Checked());
  EXPECT_EQ(Dialog.TextToFindEdit->GetText(), "Total");
  ASSERT_TRUE(ShowActive(&Dialog));
  Pump(50);
  // Shown, the controls still show the options.
  EXPECT_TRUE(Dialog.CaseSensitiveCheck->Checked());
  EXPECT_TRUE(Dialog.BackwardRadio->Checked());
  EXPECT_FALSE(Dialog.ForwardRadio->Checked());
  TBitmap Shot;
  CaptureFromScreen(Dialog.Handle(), Shot);
  if (std::getenv("CORVANE_SHOTS_NEW")) Shot.SaveToFile(ScratchDir() + "\\repldialog.bmp");
  EXPECT_EQ(Shot.Width(), Dialog.Width());
  Dialog.Hide();
}

// The dialogs in their own modal loops, driven by real keys: the text typed into a field reaches the
// options when the dialog closes by Enter (its default button) or by a button's Alt accelerator, with no
// leaving of the field before.
TEST_F(EditWindow, TheDialogsTakeTheTextTypedByRealKeys)
{
  TDesktopInputLock Lock;
  TMemoSource* S = Open("Unit1", "Total := 1;\nSum := Total + Total;");
  ASSERT_TRUE(ShowActive(EditForm));
  S->MoveCursorTo(1, 1);  // in "Sum", which the find dialog offers selected
  String Offered;
  bool FieldFocused = false;
  Answers.RunForm([&](TCustomForm& Form) {
    auto& D = dynamic_cast<TSrchDialog&>(Form);
    ASSERT_TRUE(ShowActive(&D));
    Offered = D.TextToFindEdit->GetText();
    FieldFocused = D.TextToFindEdit->EditFocused();
    IdeInput::TypeText("total");
    IdeInput::PressKey('W', {VK_MENU});  // whole words only: an option written while the text is not yet
    IdeInput::QueueKey(VK_RETURN);
    PumpUntil([&] { return !D.Visible(); });
  });
  SendCommand(OCM_FIND);
  EXPECT_EQ(Offered, "Sum");
  EXPECT_TRUE(FieldFocused);
  EXPECT_EQ(SearchOptions->TextToFind(), "total");
  EXPECT_TRUE(SearchOptions->WholeWordsOnly());
  EXPECT_EQ(S->CursorLine(), 1);  // from the cursor on: the first "Total" after "Sum"
  EXPECT_EQ(S->CursorColumn(), 12);

  // Replace All by Alt+A, the focus still in the replacement field.
  S->TextStart();
  Answers.RunForm([&](TCustomForm& Form) {
    auto& D = dynamic_cast<TReplDialog&>(Form);
    ASSERT_TRUE(ShowActive(&D));
    D.TextToFindEdit->SetFocus();
    Pump(30);
    IdeInput::PressKey(VK_END);
    IdeInput::PressKey(VK_HOME, {VK_SHIFT});
    IdeInput::TypeText("Total");
    IdeInput::PressKey(VK_TAB);
    IdeInput::TypeText("Sum");
    IdeInput::PressKey('P', {VK_MENU});  // no prompting
    IdeInput::PressKey('E', {VK_MENU});  // the entire scope
    IdeInput::QueueKey('A', {VK_MENU});
    PumpUntil([&] { return !D.Visible(); });
  });
  SendCommand(OCM_REPLACE);
  EXPECT_EQ(S->LineText(0), "Sum := 1;");
  EXPECT_EQ(S->LineText(1), "Sum := Sum + Sum;");
  EXPECT_EQ(SearchOptions->TextToFind(), "Total");
  EXPECT_EQ(SearchOptions->ReplaceWith(), "Sum");
  EXPECT_FALSE(SearchOptions->PromptOnReplace());
  EXPECT_EQ(SearchOptions->Origin(), soEntireScope);
  EXPECT_EQ(Answers.Pending(), 0);

  // Go to line: the offered number replaced by typing, Enter.
  Answers.RunForm([&](TCustomForm& Form) {
    auto& D = dynamic_cast<TGoToForm&>(Form);
    ASSERT_TRUE(ShowActive(&D));
    IdeInput::PressKey(VK_END);
    IdeInput::PressKey(VK_HOME, {VK_SHIFT});
    IdeInput::TypeText("2");
    IdeInput::QueueKey(VK_RETURN);
    PumpUntil([&] { return !D.Visible(); });
  });
  S->TextStart();
  SendCommand(OCM_GOTOLINE);
  EXPECT_EQ(S->CursorLine(), 1);
  EXPECT_EQ(S->CursorColumn(), 0);
}
