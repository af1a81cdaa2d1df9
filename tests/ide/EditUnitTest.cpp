// The code editor window: its pages, the status bar as a user types, the editor commands that come over
// the bus (search again, replace all with its questions, undo), the options applied to its own views only,
// and the search options kept in the settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/OCSearch.h"
#include "editor/OCSearchWin.h"
#include "foundation/OCGen.h"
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
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};  // the menus' shortcuts among them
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
  Main->SetMenu(nullptr);
  delete Bar;
  Main->Hide();
}
