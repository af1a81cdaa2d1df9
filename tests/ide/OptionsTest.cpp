// The options dialog as a user meets it from Tools: one option per page changed by real input, Ok applied
// to both open documents, the inspector and both unit pages (and a unit opened afterwards), Cancel
// changing nothing, a grid step out of range refused; a second process of the environment finding every
// changed option kept. The design-time "Properties..." of a view on a designed form edits a copy of its
// settings and touches nothing of the environment's. The code editor's kept settings, bad ones ignored.
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer/InspUnit.h"
#include "designer/oinspect.h"
#include "editor/OCMemo.h"
#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenSettings.h"
#include "foundation/OcTreeView.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "ide/EditUnit.h"
#include "ide/Environment.h"
#include "ide/IdeInput.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "ide/optunit.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/os/Registry.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/StdCtrls.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace IdeInput;

namespace {

// Removes the settings the options touch, so each test (and the tests after) starts from the defaults.
void ForgetOptionSettings()
{
  TRegistry Registry;
  const String Base = "Software\\" + RegistryBasePath + "\\";
  for (const char* Key : {"Editor", "Designer", "Inspector"}) Registry.DeleteKey(Base + Key);
}

template <class T>
T* Control(TCustomForm& Form, const char* Name)
{
  auto* C = dynamic_cast<T*>(Form.FindComponent(Name));
  EXPECT_NE(C, nullptr) << Name;
  return C;
}

void ShowPage(TOptForm& Dialog, const char* Name)
{
  Dialog.PageControl1->SetActivePage(Control<TTabSheet>(Dialog, Name));
  Pump(60);
}

// A click into a property-bound edit, its text replaced by Text as typed.
void TypeInto(TControl* Edit, const String& Text)
{
  ClickAt(Edit->ClientToScreen({8, Edit->Height() / 2}));
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  TypeText(Text);
}

void ClickControl(TControl* C) { ClickAt(C->ClientToScreen({8, C->Height() / 2})); }

TTextStyle* Style(TOCMemo* Memo, const String& Name)
{
  for (Integer I = 0; I < Memo->TextStyles()->Count(); ++I)
    if (auto* S = static_cast<TTextStyle*>(Memo->TextStyles()->Items(I)); S->Name() == Name) return S;
  return nullptr;
}

std::vector<TOCMemo*> UnitMemos()
{
  std::vector<TOCMemo*> Memos;
  for (Integer I = 0; I < EditForm->PageControl->PageCount(); ++I)
    for (Integer J = 0; J < EditForm->PageControl->Pages(I)->ControlCount(); ++J)
      if (auto* M = dynamic_cast<TOCMemo*>(EditForm->PageControl->Pages(I)->Controls(J))) Memos.push_back(M);
  return Memos;
}

class Options : public ::testing::Test {
protected:
  WidgetsTesting::TDesktopInputLock Lock;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  TMainForm* Main = nullptr;

  void SetUp() override
  {
    ForgetOptionSettings();
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
  }
  void TearDown() override
  {
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    if (Main) {
      EXPECT_TRUE(Main->CloseQuery());
      delete Main;
    }
    delete EditForm;
    Application->ProcessMessages();
    ForgetOptionSettings();
  }
  // Tools > Environment Options..., the dialog driven by Drive; MessageAnswers answer what it asks.
  void RunOptions(std::function<void(TOptForm&)> Drive, std::initializer_list<Integer> MessageAnswers = {})
  {
    Answers.RunForm([Drive](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TOptForm&>(Form);
      Dialog.SetBounds(300, 150, Dialog.Width(), Dialog.Height());
      ASSERT_TRUE(WidgetsTesting::ShowActive(&Dialog));
      Drive(Dialog);
    });
    for (Integer A : MessageAnswers) Answers.Answer(A);
    Main->Execute("Environment &Options...");
    EXPECT_EQ(Answers.Pending(), 0);
  }
  // The four option changes of the first run, by real input; then Ok.
  static void ChangeOnePerPage(TOptForm& D)
  {
    ShowPage(D, "Preferences");
    TypeInto(Control<TControl>(D, "GridXEdit"), "16");
    ClickControl(Control<TControl>(D, "RadioVBStyle"));
    ShowPage(D, "Editor");
    TypeInto(Control<TControl>(D, "TabStopsEdit"), "5,9");
    ShowPage(D, "Display");
    TypeInto(Control<TControl>(D, "FontSizeEdit"), "12");
    ShowPage(D, "Colors");
    TTreeNode* Comment = nullptr;
    for (TTreeNode* N = D.Elements->Items()->GetFirstNode(); N; N = N->GetNext())
      if (N->Text() == "Comment") Comment = N;
    ASSERT_NE(Comment, nullptr);
    D.Elements->SetSelected(Comment);
    Pump(30);
    ClickControl(Control<TControl>(D, "BoldCheck"));
  }
};

TEST_F(Options, OkAppliesEveryPageEverywhereAndCancelNothing)
{
  TCorvaneReport2* DM = Main->DocumentManager;
  DM->NewForm();
  DM->NewForm();
  ASSERT_EQ(DM->Documents().size(), 2u);
  ASSERT_EQ(UnitMemos().size(), 2u);
  ASSERT_TRUE(Main->Item("Environment &Options...")->Enabled());

  RunOptions([](TOptForm& D) {
    // Every page is offered, in its order, each lead bound to the sample of its owner.
    ASSERT_EQ(D.PageControl1->PageCount(), 4);
    const char* const Captions[] = {"Preferences", "Editor", "Display", "Colors"};
    for (Integer I = 0; I < 4; ++I) {
      EXPECT_EQ(D.PageControl1->Pages(I)->Caption(), Captions[I]);
      EXPECT_TRUE(D.PageControl1->Pages(I)->TabVisible());
    }
    EXPECT_EQ(D.Caption(), "Properties");
    EXPECT_EQ(D.ClientWidth(), 459);
    EXPECT_EQ(D.ClientHeight(), 346);
    EXPECT_EQ(D.RadioDelStyle->Component(), FindComponentByPath("AInspForm.SampleInsp"));
    EXPECT_EQ(D.AutoIndentEdit->Component(), EditForm->SampleMemoSource);
    EXPECT_EQ(D.DblClickEdit->Component(), EditForm->SampleMemo);
    // The eight check boxes without an element stay unbound.
    Integer Unbound = 0;
    for (Integer I = 0; I < D.ComponentCount(); ++I)
      if (auto* E = dynamic_cast<TOCCustomPropEditor*>(D.Components(I)); E && SameText(E->PropName(), "options")) {
        EXPECT_EQ(E->Component(), nullptr) << E->Name();
        ++Unbound;
      }
    EXPECT_EQ(Unbound, 8);
    ChangeOnePerPage(D);
    ClickControl(D.OkButton);
  });

  for (TOCFormDesigner* Designer : DM->Documents()) {
    EXPECT_EQ(Designer->GridStepX(), 16);
    EXPECT_EQ(Designer->GridStepY(), 8);
  }
  EXPECT_EQ(GetInspectorForm()->Properties->Style(), isVB);
  auto Applied = [](TOCMemo* M) {
    EXPECT_EQ(M->Source()->TabStops(), "5,9");
    EXPECT_EQ(M->Font()->Size(), 12);
    ASSERT_NE(Style(M, "Comment"), nullptr);
    EXPECT_TRUE(Style(M, "Comment")->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(Style(M, "String")->Font()->Style().Contains(fsBold));
  };
  for (TOCMemo* M : UnitMemos()) Applied(M);
  DM->NewForm();
  ASSERT_EQ(UnitMemos().size(), 3u);
  Applied(UnitMemos().back());

  // Cancel after changes: nothing moves; the dialog opens again on the settings in force.
  RunOptions([](TOptForm& D) {
    ShowPage(D, "Preferences");
    EXPECT_EQ(Control<TOCPropEditor>(D, "GridXEdit")->GetText(), "16");
    TypeInto(Control<TControl>(D, "GridXEdit"), "32");
    ClickControl(Control<TControl>(D, "RadioDelStyle"));
    ShowPage(D, "Editor");
    TypeInto(Control<TControl>(D, "TabStopsEdit"), "3");
    ClickControl(D.CancelButton);
  });
  for (TOCFormDesigner* Designer : DM->Documents()) EXPECT_EQ(Designer->GridStepX(), 16);
  EXPECT_EQ(GetInspectorForm()->Properties->Style(), isVB);
  for (TOCMemo* M : UnitMemos()) Applied(M);

  // A grid step outside 2..128 is refused with the class library's message and the dialog stays open.
  const size_t Asked = Answers.Questions().size();
  RunOptions(
      [&](TOptForm& D) {
        ShowPage(D, "Preferences");
        TypeInto(Control<TControl>(D, "GridXEdit"), "200");
        ClickControl(D.OkButton);
        EXPECT_TRUE(D.Visible());
        EXPECT_EQ(D.ModalResult(), mrNone);
        TypeInto(Control<TControl>(D, "GridXEdit"), "16");
        ClickControl(D.CancelButton);
      },
      {IDOK, IDOK});
  EXPECT_EQ(Answers.Questions()[Asked + 1].Text, "Value must be between 2 and 128.");
  for (TOCFormDesigner* Designer : DM->Documents()) EXPECT_EQ(Designer->GridStepX(), 16);
}

// The first process changes and saves; a second one, started afresh, finds every option kept.
TEST_F(Options, ASecondProcessFindsEveryChangedOptionKept)
{
  Main->DocumentManager->NewForm();
  RunOptions([](TOptForm& D) {
    ChangeOnePerPage(D);
    ClickControl(D.OkButton);
  });
  Answers.Answer(mrNo);
  ASSERT_TRUE(Main->CloseQuery());
  delete Main;
  Main = nullptr;
  delete EditForm;
  delete GetInspectorForm();
  Application->ProcessMessages();

  EXPECT_EQ(RunThisTestProgram("OptionsSecondProcess.DISABLED_FindsTheChangedOptions"), 0);
  Main = StartEnvironment({});
}

TEST(OptionsSecondProcess, DISABLED_FindsTheChangedOptions)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  Main->DocumentManager->NewForm();
  EXPECT_EQ(Main->DocumentManager->GridStepX(), 16);
  EXPECT_EQ(Main->DocumentManager->Documents().back()->GridStepX(), 16);
  EXPECT_EQ(GetInspectorForm()->Properties->Style(), isVB);
  ASSERT_EQ(UnitMemos().size(), 1u);
  TOCMemo* M = UnitMemos()[0];
  EXPECT_EQ(M->Source()->TabStops(), "5,9");
  EXPECT_EQ(M->Font()->Size(), 12);
  ASSERT_NE(Style(M, "Comment"), nullptr);
  EXPECT_TRUE(Style(M, "Comment")->Font()->Style().Contains(fsBold));
  Answers.Answer(mrNo);
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
}

// "Properties..." of an editor view on a designed form: only its pages, a copy edited; Ok gives the view
// (and its text model) the new settings and marks the document modified, the environment's own views
// keep theirs; Cancel leaves the view as it was.
TEST_F(Options, AViewOnADesignedFormKeepsItsOwnSettings)
{
  Main->DocumentManager->NewForm();
  auto* Designer = dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->Documents().back());
  ASSERT_NE(Designer, nullptr);
  auto* Memo = new TOCMemo(Designer->DesignedForm());
  Memo->SetName("OCMemo1");
  Memo->SetParent(Designer->DesignedForm());
  Designer->DesignedForm()->SetBounds(0, 560, 200, 150);
  Pump(50);
  Designer->SetModified(false);
  // The form's own change mark (a document never saved counts as changed whatever happens).
  auto FormModified = [Designer] { return Designer->TOCFormDesigner::GetModified(); };
  ASSERT_FALSE(FormModified());
  TOCMemo* Unit = UnitMemos()[0];
  const Integer UnitSize = Unit->Font()->Size();
  const String UnitTabs = Unit->Source()->TabStops();
  const Integer Size = Memo->Font()->Size();

  std::unique_ptr<TComponentEditor> Editor = GetComponentEditor(Memo, Designer);
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->GetVerbCount(), 1);
  EXPECT_EQ(Editor->GetVerb(0), "Properties...");

  auto Drive = [&](bool Ok) {
    Answers.RunForm([&, Ok](TCustomForm& Form) {
      auto& D = dynamic_cast<TOptForm&>(Form);
      D.SetBounds(300, 150, D.Width(), D.Height());
      ASSERT_TRUE(WidgetsTesting::ShowActive(&D));
      EXPECT_FALSE(Control<TTabSheet>(D, "Preferences")->TabVisible());
      for (const char* Page : {"Editor", "Display", "Colors"}) EXPECT_TRUE(Control<TTabSheet>(D, Page)->TabVisible());
      EXPECT_NE(D.DblClickEdit->Component(), Memo);  // a copy
      EXPECT_FALSE(D.RadioDelStyle->Enabled());      // no inspector sample here
      ShowPage(D, "Display");
      TypeInto(Control<TControl>(D, "FontSizeEdit"), "20");
      ShowPage(D, "Editor");
      TypeInto(Control<TControl>(D, "TabStopsEdit"), "4,8");
      ClickControl(Ok ? D.OkButton : D.CancelButton);
    });
    Editor->ExecuteVerb(0);
  };
  Drive(false);
  EXPECT_EQ(Memo->Font()->Size(), Size);
  EXPECT_FALSE(FormModified());

  Drive(true);
  EXPECT_EQ(Memo->Font()->Size(), 20);
  EXPECT_EQ(Memo->Source()->TabStops(), "4,8");
  EXPECT_TRUE(FormModified());
  EXPECT_EQ(Unit->Font()->Size(), UnitSize);
  EXPECT_EQ(Unit->Source()->TabStops(), UnitTabs);
  EXPECT_EQ(EditForm->ValueMemo->Font()->Size(), UnitSize);
}

// The dialog's four pages, to look at (written to CORVANE_SCREENSHOTS when set): each shows its own
// controls, so no two captures agree.
TEST_F(Options, DialogPagesScreenshots)
{
  std::vector<Screenshots::TShot> Shots;
  RunOptions([&](TOptForm& D) {
    for (const char* Page : {"Preferences", "Editor", "Display", "Colors"}) {
      ShowPage(D, Page);
      Shots.push_back(Screenshots::SettledCapture(&D));
      if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
        Screenshots::WriteShot(Shots.back(), String(Dir) + "\\Options" + Page + ".bmp");
    }
    ClickControl(D.CancelButton);
  });
  ASSERT_EQ(Shots.size(), 4u);
  for (size_t I = 0; I < Shots.size(); ++I)
    for (size_t J = I + 1; J < Shots.size(); ++J) EXPECT_FALSE(Shots[I] == Shots[J]) << I << " " << J;
}

// The code editor window keeps its settings in force; a damaged stored value or scheme is passed over.
TEST(EditorSettings, KeptBetweenWindowsAndBadValuesIgnored)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  ForgetOptionSettings();
  TEditForm* Form = GetEditForm();
  const Integer Size = Form->ValueMemo->Font()->Size();
  const Integer Styles = Form->ValueMemo->TextStyles()->Count();
  Form->ValueSource->SetTabStops("3,7");
  Form->ValueSource->SetOptions(TStringsOptions{soAutoIndent});
  Form->ValueMemo->Font()->SetSize(14);
  Form->ValueMemo->SetOptions(TMemoOptions{moDrawGutter});
  Form->ValueMemo->SetMarginPos(60);
  static_cast<TTextStyle*>(Form->ValueMemo->TextStyles()->Items(2))->Font()->SetStyle(TFontStyles{fsItalic});
  delete Form;

  Form = GetEditForm();
  EXPECT_EQ(Form->ValueSource->TabStops(), "3,7");
  EXPECT_EQ(Form->ValueSource->Options(), TStringsOptions{soAutoIndent});
  EXPECT_EQ(Form->ValueMemo->Font()->Size(), 14);
  EXPECT_EQ(Form->ValueMemo->Options(), TMemoOptions{moDrawGutter});
  EXPECT_EQ(Form->ValueMemo->MarginPos(), 60);
  ASSERT_EQ(Form->ValueMemo->TextStyles()->Count(), Styles);
  EXPECT_EQ(static_cast<TTextStyle*>(Form->ValueMemo->TextStyles()->Items(2))->Font()->Style(), TFontStyles{fsItalic});
  delete Form;

  // Damaged values: each setting keeps what the window was made with.
  ForgetOptionSettings();
  WriteToRegistry("Editor\\Font.Size", String("twelve"));
  WriteToRegistry("Editor\\Options", String("[moNoSuchOption]"));
  WriteToRegistry("Editor\\Source.TabStops", Variant(Integer(5)));  // of the wrong registry type
  WriteToRegistry("Editor\\MarginPos", String("-3"));
  const Byte Scheme[] = {'T', 'P', 'F', '0', 0xFF, 0x13};
  WriteBinaryToRegistry("Editor\\TextStyles", Scheme, sizeof Scheme);
  Form = GetEditForm();
  EXPECT_EQ(Form->ValueMemo->Font()->Size(), Size);
  EXPECT_EQ(Form->ValueSource->TabStops(), "9,17");
  EXPECT_TRUE(Form->ValueMemo->Options().Contains(moColorSyntax));
  EXPECT_EQ(Form->ValueMemo->MarginPos(), 80);
  EXPECT_EQ(Form->ValueMemo->TextStyles()->Count(), Styles);
  delete Form;
  ForgetOptionSettings();
}

}  // namespace
