// Documents with units, as a user makes them: a new form, a button placed, a handler made, the button
// renamed, saved under a name, changed and saved again, closed and opened again; the close question with
// every answer; damaged form files; a save that fails at any file operation; and the environment's start
// with files on its command line; and the same user story through real keys and clicks. The unit is compared
// with the exact text the environment writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "designer/InspUnit.h"
#include "designer/UseUnit.h"
#include "designer/ocpalet.h"
#include "designer/oinspect.h"
#include "designer/treeed.h"
#include "editor/EditorStartup.h"
#include "editor/ocstring.h"
#include "foundation/DOZoze.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenText.h"
#include "ide/EditUnit.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/FailingSaveOps.h"
#include "support/Screenshots.h"
#include "ide/IdeInput.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using IdeInput::Bytes;
using IdeInput::Text;

void Write(const std::string& Path, const std::string& Text) { std::ofstream(fs::u8path(Path), std::ios::binary) << Text; }

const String Uses = "unit unit1;\r\n\r\ninterface\r\n\r\nuses\r\n"
                    "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,\r\n  StdCtrls;\r\n\r\n"
                    "type\r\n  TForm1 = class(TForm)\r\n";
const String Rest = "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n  end;\r\n\r\n"
                    "var\r\n  Form1: TForm1;\r\n\r\nimplementation\r\n\r\n{$R *.DFM}\r\n\r\n";

class Documents : public ::testing::Test {
protected:
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), EditorUnits(), DesignerUnits(),
                      InspectorUnits()};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::string Dir = ScratchDir();
  std::unique_ptr<TCorvaneReport2> M = std::make_unique<TCorvaneReport2>(nullptr);

  void TearDown() override
  {
    for (size_t I = 0; I < M->Documents().size() * 2; ++I) Answers.Answer(mrNo);
    M->CloseAll();
    M.reset();
    Application->ProcessMessages();
  }
  TCorvaneDesigner2* Only()
  {
    EXPECT_EQ(M->Documents().size(), 1u);
    return M->Documents().empty() ? nullptr : dynamic_cast<TCorvaneDesigner2*>(M->Documents().front());
  }
};

TEST_F(Documents, ANewFormFollowsItsUserFromInsertionToReopening)
{
  M->NewForm();
  TCorvaneDesigner2* D = Only();
  ASSERT_NE(D, nullptr);
  ASSERT_NE(D->MemoSource, nullptr);
  TCustomForm* Form = D->DesignedForm();
  EXPECT_EQ(Form->Name(), "Form1");
  EXPECT_EQ(D->UnitName(), "unit1");
  EXPECT_EQ(Text(*D->MemoSource), NewFormUnitText("1"));
  EXPECT_EQ(M->ActiveDesigner(), D);

  D->InsertComponentAtCenter("TButton");
  TComponent* Button = Form->FindComponent("Button1");
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Text(*D->MemoSource), Uses + "    Button1: TButton;\r\n" + Rest + "end.\r\n");

  static_cast<TButton*>(Button)->SetCaption("OK");
  const TMethod Click = D->CreateMethod("Button1Click", GetTypeData(TypeInfo<TNotifyEvent>()));
  ASSERT_NE(Click.Code, nullptr);
  SetMethodProp(Button, "OnClick", Click);
  const String Handler = "procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\nend.\r\n";
  EXPECT_EQ(Text(*D->MemoSource),
            Uses + "    Button1: TButton;\r\n    procedure Button1Click(Sender: TObject);\r\n" + Rest + Handler);
  // Made again, the same method: no second skeleton.
  EXPECT_EQ(D->CreateMethod("button1click", GetTypeData(TypeInfo<TNotifyEvent>())).Code, Click.Code);
  EXPECT_TRUE(D->MethodExists("Button1Click"));

  Button->SetName("OkButton");
  const String Renamed = Uses + "    OkButton: TButton;\r\n    procedure OkButtonClick(Sender: TObject);\r\n" + Rest +
                         "procedure TForm1.OkButtonClick(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\nend.\r\n";
  EXPECT_EQ(Text(*D->MemoSource), Renamed);
  EXPECT_EQ(D->GetMethodName(GetMethodProp(Button, "OnClick")), "OkButtonClick");
  // A name the language keeps for itself is refused, and nothing changes.
  EXPECT_THROW(Button->SetName("begin"), Exception);
  EXPECT_EQ(Button->Name(), "OkButton");
  EXPECT_EQ(Text(*D->MemoSource), Renamed);

  // The first save asks for a name.
  const std::string Pas = Dir + "\\hello.pas", Dfm = Dir + "\\hello.dfm";
  Answers.AnswerFiles({Pas});
  EXPECT_TRUE(M->SaveDocument());
  String Saved = Renamed;
  Saved.replace(0, String("unit unit1;").size(), "unit hello;");
  EXPECT_EQ(Bytes(Pas), Saved);
  const std::string FirstForm = Bytes(Dfm);
  ASSERT_GT(FirstForm.size(), 1u);
  EXPECT_NE(FirstForm.find("OkButtonClick"), std::string::npos);
  EXPECT_FALSE(D->GetModified());

  // Changed and saved again: the first save becomes the backups.
  static_cast<TButton*>(Button)->SetCaption("Fine");
  D->Modified();
  D->MemoSource->MoveCursorTo(0, 0);
  D->MemoSource->InsertText("{ changed } ");
  EXPECT_TRUE(M->SaveDocument());
  EXPECT_EQ(Bytes(Dir + "\\hello.~pa"), Saved);
  EXPECT_EQ(Bytes(Dir + "\\hello.~df"), FirstForm);
  const std::string SecondUnit = Bytes(Pas), SecondForm = Bytes(Dfm);

  // Closed and opened again: the same form and unit.
  EXPECT_TRUE(M->CloseAll());
  EXPECT_TRUE(M->Documents().empty());
  Application->ProcessMessages();
  M->OpenFile(Pas);
  TCorvaneDesigner2* Again = Only();
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Text(*Again->MemoSource), SecondUnit);
  TComponent* Back = Again->DesignedForm()->FindComponent("OkButton");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(static_cast<TButton*>(Back)->Caption(), "Fine");
  EXPECT_EQ(Again->GetMethodName(GetMethodProp(Back, "OnClick")), "OkButtonClick");
  EXPECT_FALSE(Again->GetModified());
  EXPECT_EQ(Bytes(Dfm), SecondForm);
}

TEST_F(Documents, TheSecondCopyOfAnOpenDocumentHasItsOwnClass)
{
  Write(Dir + "\\two.dfm", "object Form1: TForm\nend\n");
  Write(Dir + "\\two.pas", NewFormUnitText("1"));
  M->OpenFile(Dir + "\\two.pas");
  M->OpenFile(Dir + "\\two.pas");
  ASSERT_EQ(M->Documents().size(), 2u);
  auto* Second = dynamic_cast<TCorvaneDesigner2*>(M->Documents()[1]);
  EXPECT_EQ(Second->DesignedForm()->Name(), "Form1_1");
  const String Unit = Text(*Second->MemoSource);
  EXPECT_NE(Unit.find("TForm1_1 = class(TForm)"), String::npos);
  EXPECT_NE(Unit.find("Form1_1: TForm1_1;"), String::npos);
  EXPECT_FALSE(Second->GetModified());
}

TEST_F(Documents, UseUnitAddsTheUnitsChosenInItsDialog)
{
  for (int I = 0; I < 3; ++I) M->NewForm();
  ASSERT_EQ(M->Documents().size(), 3u);
  auto* D = dynamic_cast<TCorvaneDesigner2*>(M->ActiveDesigner());
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(D->UnitName(), "unit3");
  const String Before = Text(*D->MemoSource);
  Answers.AnswerForm(mrCancel);
  M->UseUnit();
  EXPECT_EQ(Text(*D->MemoSource), Before);
  Answers.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    EXPECT_EQ(Dialog.Caption(), "Use Unit");
    for (TTreeNode* N = Dialog.OCTreeView->Items()->GetFirstNode(); N; N = N->GetNext())
      if (N->Text() == "unit2") Dialog.OCTreeView->SetSelected(N);
  });
  M->UseUnit();
  const String After = Text(*D->MemoSource);
  EXPECT_NE(After.find("unit2"), String::npos) << After;
  EXPECT_EQ(After.find("unit1"), String::npos) << After;
}

// The close question, on Close and on exit, for each answer and whether the save it asks for succeeds.
TEST_F(Documents, TheCloseQuestionDoesWhatItsAnswerSays)
{
  struct Case {
    Integer Answer;
    bool SaveSucceeds;  // Yes: a file name is given, or the name dialog is cancelled
    bool Closed;
  };
  const Case Cases[] = {{mrYes, true, true}, {mrYes, false, false}, {mrNo, true, true}, {mrCancel, true, false}};
  for (bool OnExit : {false, true})
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::to_string(C.Answer) + (C.SaveSucceeds ? " saved" : " refused") + (OnExit ? " exit" : " close"));
      const std::string Pas = Dir + "\\q" + std::to_string(C.Answer) + (OnExit ? "x" : "c") +
                              (C.SaveSucceeds ? "s" : "r") + ".pas";
      M->NewForm();
      const String Question = "Save changes to " + M->Documents().back()->BaseFileName() + "?";
      Answers.Answer(C.Answer);
      if (C.Answer == mrYes) {
        if (C.SaveSucceeds) Answers.AnswerFiles({Pas});
        else Answers.CancelDialog();
      }
      const bool Closed = OnExit ? M->CloseAll() : M->CloseDocument();
      EXPECT_EQ(Closed, C.Closed);
      ASSERT_FALSE(Answers.Questions().empty());
      EXPECT_EQ(Answers.Questions()[Answers.Questions().size() - (C.Answer == mrYes ? 2 : 1)].Text, Question);
      EXPECT_EQ(Answers.Pending(), 0);
      EXPECT_EQ(M->Documents().empty(), C.Closed);
      EXPECT_EQ(FileExists(Pas), C.Answer == mrYes && C.SaveSucceeds);
      if (!C.Closed) {
        Answers.Answer(mrNo);
        EXPECT_TRUE(M->CloseAll());
      }
      Application->ProcessMessages();
    }
}

TEST_F(Documents, AHiddenDocumentIsClosedAtExitWithItsQuestion)
{
  M->NewForm();
  TOCFormDesigner* D = M->Documents().front();
  D->CloseForm();  // the form's close box only hides it
  EditForm->Hide();  // and the unit is out of sight too
  EXPECT_EQ(M->ActiveDesigner(), nullptr);
  ASSERT_EQ(M->Documents().size(), 1u);
  Answers.Answer(mrCancel);
  EXPECT_FALSE(M->CloseAll());
  EXPECT_EQ(M->Documents().size(), 1u);
  Answers.Answer(mrNo);
  EXPECT_TRUE(M->CloseAll());
}

// Damaged form files: one clear message, no document, no file changed. An unknown property is asked about:
// OK reads on without it, Cancel opens nothing.
TEST_F(Documents, DamagedFormFilesOpenNothingAndChangeNothing)
{
  const String Unit = NewFormUnitText("1");
  const std::string Good = "object Form1: TForm\n  Caption = 'x'\nend\n";
  struct Case {
    const char* Name;
    std::string Form;
  } Cases[] = {{"truncated", "object Form1: TForm\n  Caption = 'x'\n"},
               {"wrongly signed", std::string("TPF1\x00\x05TForm\x05" "Form1\x00\x00", 20)},
               {"badly written", "object Form1 TForm\nend\n"},
               {"truncated binary", std::string("TPF0\x05TForm\x05" "Fo", 14)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Base = Dir + "\\bad";
    Write(Base + ".dfm", C.Form);
    Write(Base + ".pas", Unit);
    EXPECT_ANY_THROW(M->OpenFile(Base + ".pas"));
    EXPECT_TRUE(M->Documents().empty());
    EXPECT_EQ(Bytes(Base + ".dfm"), C.Form);
    EXPECT_EQ(Bytes(Base + ".pas"), Unit);
    EXPECT_TRUE(EditForm == nullptr || EditForm->PageControl->PageCount() == 0);
    Application->ProcessMessages();
  }
  // The unit without its form file.
  Write(Dir + "\\lonely.pas", Unit);
  try {
    M->OpenFile(Dir + "\\lonely.pas");
    ADD_FAILURE() << "opened";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "File " + Dir + "\\lonely.pas not found");
  }
  // An unknown property: OK goes on without it, Cancel stops.
  Write(Dir + "\\odd.dfm", "object Form1: TForm\n  Wobble = 3\n  Caption = 'kept'\nend\n");
  Write(Dir + "\\odd.pas", Unit);
  Answers.Answer(IDCANCEL);
  EXPECT_ANY_THROW(M->OpenFile(Dir + "\\odd.pas"));
  EXPECT_TRUE(M->Documents().empty());
  Answers.Answer(IDOK);
  TCustomForm* Form = M->OpenFile(Dir + "\\odd.pas");
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->Caption(), "kept");
  EXPECT_EQ(Answers.Questions().back().Caption, "Open form error");
  EXPECT_EQ(Answers.Pending(), 0);
  (void)Good;
}

// A save that fails at any one of its file operations leaves both files and both backups as they were, no
// temporary file, and the document still modified; once nothing fails both files are new.
TEST_F(Documents, ASaveFailingAtAnyFileOperationLeavesTheFilesInStep)
{
  const std::string Base = Dir + "\\kept";
  Write(Base + ".dfm", "object Form1: TForm\n  Caption = 'x'\nend\n");
  Write(Base + ".pas", NewFormUnitText("1"));
  M->OpenFile(Base + ".pas");
  TCorvaneDesigner2* D = Only();
  ASSERT_NE(D, nullptr);
  D->MemoSource->MoveCursorTo(0, 0);
  D->MemoSource->InsertText("{ new } ");
  D->DesignedForm()->SetCaption("y");
  D->Modified();
  std::set<std::string> Before;
  for (const auto& E : fs::directory_iterator(fs::u8path(Dir))) Before.insert(E.path().filename().string());
  const std::string OldForm = Bytes(Base + ".dfm"), OldUnit = Bytes(Base + ".pas");
  int N = 1;
  for (;; ++N) {
    SCOPED_TRACE("operation " + std::to_string(N) + " fails");
    TFailingOps Ops(N);
    try {
      M->SaveDocument();
    } catch (const Exception&) {
      if (Ops.Failed == "remove") break;  // only the set-aside backup is left to remove: saved
      std::set<std::string> Now;
      for (const auto& E : fs::directory_iterator(fs::u8path(Dir))) Now.insert(E.path().filename().string());
      EXPECT_EQ(Now, Before);
      EXPECT_EQ(Bytes(Base + ".dfm"), OldForm);
      EXPECT_EQ(Bytes(Base + ".pas"), OldUnit);
      EXPECT_TRUE(D->GetModified());
      continue;
    }
    break;
  }
  EXPECT_GE(N, 9);
  EXPECT_EQ(Bytes(Base + ".pas").substr(0, 8), "{ new } ");
  EXPECT_NE(Bytes(Base + ".dfm"), OldForm);
  EXPECT_EQ(Bytes(Base + ".~pa"), OldUnit);
  EXPECT_EQ(Bytes(Base + ".~df"), OldForm);
}

TEST_F(Documents, AFailedSaveAsPutsTheNameBack)
{
  M->NewForm();
  TCorvaneDesigner2* D = Only();
  ASSERT_NE(D, nullptr);
  const String OldBase = D->BaseFileName();
  // A name that is no identifier is refused before anything is written.
  Answers.AnswerFiles({Dir + "\\1st.pas"});
  EXPECT_THROW(M->SaveDocumentAs(), Exception);
  EXPECT_FALSE(FileExists(Dir + "\\1st.pas"));
  // A save that cannot create its files: name, unit header and Named as they were.
  {
    TFailingOps Ops(1);
    Answers.AnswerFiles({Dir + "\\fine.pas"});
    EXPECT_THROW(M->SaveDocumentAs(), Exception);
  }
  EXPECT_EQ(D->BaseFileName(), OldBase);
  EXPECT_EQ(D->MemoSource->LineText(0), "unit unit1;");
  EXPECT_FALSE(D->Named());
  EXPECT_TRUE(D->GetModified());
  EXPECT_FALSE(FileExists(Dir + "\\fine.pas"));
}

// The program's own start with three files on its command line, the second naming none and the third a
// damaged form: its main window, the inspector, one document, one message; Run runs the form modally and
// gives the document back.
TEST(Environment, StartsWithTheFilesOfItsCommandLine)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  const std::string Dir = ScratchDir();
  Write(Dir + "\\a.dfm", "object FormA: TForm\n  object Button1: TButton\n    Left = 8\n  end\nend\n");
  Write(Dir + "\\b.dfm", "object FormB: TForm\n  object Button1: TButton\n");
  auto Units = StartEnvironmentUnits();
  Answers.Answer(IDOK);
  TMainForm* Main = StartEnvironment({Dir + "\\a.dfm", Dir + "\\missing.dfm", Dir + "\\b.dfm"});
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->Caption(), "Corvane Report");
  EXPECT_EQ(Application->Title(), "Corvane Report");
  EXPECT_EQ(Answers.Questions().size(), 1u);
  ASSERT_EQ(Main->DocumentManager->Documents().size(), 1u);
  EXPECT_EQ(Main->DocumentManager->Documents()[0]->DesignedForm()->Name(), "FormA");
  EXPECT_TRUE(Main->Item("&Close")->Enabled());
  EXPECT_TRUE(Main->Item("&Use Unit...")->Enabled());
  int RanButtonLeft = -1;
  String RanName;
  Answers.AnswerForm(mrCancel, [&](TCustomForm& Form) {
    RanName = Form.Name();
    if (auto* Button = dynamic_cast<TControl*>(Form.FindComponent("Button1"))) RanButtonLeft = Button->Left();
  });
  Main->Execute("&Run");
  EXPECT_EQ(RanButtonLeft, 8);
  EXPECT_EQ(RanName, "FormA");
  EXPECT_EQ(Answers.Questions().size(), 2u);
  ASSERT_EQ(Main->DocumentManager->Documents().size(), 1u);
  EXPECT_EQ(Main->DocumentManager->Documents()[0]->DesignedForm()->Name(), "FormA");
  EXPECT_TRUE(Main->CloseQuery());
  EXPECT_FALSE(Main->Item("&Close")->Enabled());
  delete Main;
  Application->ProcessMessages();
}

}  // namespace

namespace {

using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;
using WidgetsTesting::SendKey;

using namespace IdeInput;

// The environment as a user meets it, driven by real keys and clicks: Ctrl+N, a palette button and a click
// on the form, the inspector's Caption typed, a double-click on OnClick, the Name typed, Ctrl+S with the
// file dialog answered, a change and Ctrl+S again, Close, Ctrl+O, and Alt+X answered Cancel.
class RealInput : public ::testing::Test {
protected:
  WidgetsTesting::TDesktopInputLock Lock;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  std::string Dir = ScratchDir();
  TMainForm* Main = nullptr;
  TAInspForm* Inspector = nullptr;

  void SetUp() override
  {
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
    // The windows keep their places in the settings: put back what the test moved, for the tests after it.
    for (TCustomForm* F : {static_cast<TCustomForm*>(Main), static_cast<TCustomForm*>(GetInspectorForm()),
                           static_cast<TCustomForm*>(GetEditForm())})
      Placed.push_back({F, F->BoundsRect()});
    Main->SetBounds(0, 0, 1000, Main->Height());
    ASSERT_LT(Main->Height(), 120);
    Inspector = GetInspectorForm();
    Inspector->SetBounds(0, 130, 260, 630);
    Inspector->SelectTab(0);
    Inspector->Show();
  }
  void TearDown() override
  {
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    EXPECT_TRUE(Main->CloseQuery());
    for (auto& [F, R] : Placed) F->SetBoundsRect(R);
    delete Main;
    Application->ProcessMessages();
  }
  std::vector<std::pair<TCustomForm*, TRect>> Placed;
  TCorvaneDesigner2* Active() { return dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->ActiveDesigner()); }
  // The designed form away from the other windows, in front.
  void Place(TCustomForm* Form)
  {
    Form->SetBounds(320, 160, 420, 300);
    if (EditForm) EditForm->SetBounds(320, 480, 600, 200);
    ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  }
  TPaletteButton* PaletteButton(const String& ClassName)
  {
    TOCCompPalette* P = Main->Palette;
    P->SetActivePage(P->Pages(0));
    for (TPaletteButton* B : P->Buttons(static_cast<TOCPaletteSheet*>(P->Pages(0))))
      if (B->ClassName_ == ClassName) return B;
    ADD_FAILURE() << "no palette button " << ClassName;
    return nullptr;
  }
  TPaletteButton* PaletteButtonOnItsPage(const String& ClassName)
  {
    return IdeInput::PaletteButtonOnItsPage(Main->Palette, ClassName);
  }
  void TypeIntoRow(const String& Name, const String& Value)
  {
    Inspector->SelectTab(0);
    IdeInput::TypeIntoRow(Inspector->Properties, Name, Value);
  }
  // A double-click on the value of the event Name: its handler made.
  void DoubleClickEvent(const String& Name)
  {
    Inspector->SelectTab(1);
    TObjectInspector* Grid = Inspector->Properties;
    const Integer Row = Grid->FindRow(Name);
    ASSERT_GE(Row, 0) << Name;
    ClickAt(ValuePoint(Grid, Row), 2);
  }
};

TEST_F(RealInput, FromANewFormToExit)
{
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('N', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }));
  TCorvaneDesigner2* D = Active();
  ASSERT_NE(D, nullptr);
  ASSERT_NE(D->MemoSource, nullptr);
  TCustomForm* Form = D->DesignedForm();
  EXPECT_EQ(Form->Name(), "Form1");
  EXPECT_EQ(Text(*D->MemoSource), NewFormUnitText("1"));
  Place(Form);

  // The palette's Button, then a click on the form.
  TPaletteButton* ButtonClass = PaletteButton("TButton");
  ASSERT_NE(ButtonClass, nullptr);
  ClickAt(ButtonClass->ClientToScreen({13, 13}));
  EXPECT_EQ(ChosenClass, "TButton");
  ClickAt(Form->ClientToScreen({40, 40}));
  ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("Button1") != nullptr; }));
  auto* Button = static_cast<TButton*>(Form->FindComponent("Button1"));
  EXPECT_EQ(Button->Left(), 40);
  EXPECT_EQ(Button->Top(), 40);
  EXPECT_TRUE(Main->Palette->ArrowSelected);
  EXPECT_EQ(Text(*D->MemoSource), Uses + "    Button1: TButton;\r\n" + Rest + "end.\r\n");

  // Caption typed in the inspector; a double-click on OnClick's value makes the handler.
  TypeIntoRow("Caption", "OK");
  EXPECT_EQ(Button->Caption(), "OK");
  DoubleClickEvent("OnClick");
  ASSERT_TRUE(PumpUntil([&] { return D->MethodExists("Button1Click"); }));
  EXPECT_EQ(Text(*D->MemoSource), Uses + "    Button1: TButton;\r\n    procedure Button1Click(Sender: TObject);\r\n" +
                                      Rest + "procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\nend.\r\n");
  EXPECT_EQ(D->GetMethodName(GetMethodProp(Button, "OnClick")), "Button1Click");

  // Renamed: field and handler follow.
  TypeIntoRow("Name", "OkButton");
  EXPECT_EQ(Button->Name(), "OkButton");
  const String Renamed = Uses + "    OkButton: TButton;\r\n    procedure OkButtonClick(Sender: TObject);\r\n" + Rest +
                         "procedure TForm1.OkButtonClick(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\nend.\r\n";
  EXPECT_EQ(Text(*D->MemoSource), Renamed);
  EXPECT_TRUE(Answers.Questions().empty());

  // Ctrl+S asks for the name and writes both files.
  const std::string Pas = Dir + "\\hello.pas", Dfm = Dir + "\\hello.dfm";
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('S', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return FileExists(Pas) && FileExists(Dfm); }));
  EXPECT_EQ(Answers.Pending(), 0);
  String Saved = Renamed;
  Saved.replace(0, String("unit unit1;").size(), "unit hello;");
  EXPECT_EQ(Bytes(Pas), Saved);
  const std::string FirstForm = Bytes(Dfm);
  EXPECT_EQ(FormText(Dfm), "object Form1: TForm1\r\n  Left = 320\r\n  Top = 160\r\n  Width = 420\r\n  Height = 300\r\n"
                           "  Caption = 'Form1'\r\n  Color = clBtnFace\r\n  Font.Charset = DEFAULT_CHARSET\r\n"
                           "  Font.Color = clWindowText\r\n  Font.Height = -11\r\n  Font.Name = 'MS Sans Serif'\r\n"
                           "  Font.Style = []\r\n  OldCreateOrder = False\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n"
                           "  object OkButton: TButton\r\n    Left = 40\r\n    Top = 40\r\n    Width = 75\r\n    Height = 25\r\n"
                           "    Caption = 'OK'\r\n    TabOrder = 0\r\n    OnClick = OkButtonClick\r\n  end\r\nend\r\n");
  EXPECT_FALSE(D->GetModified());

  // A change to form and unit, and Ctrl+S again, pressed on the designed form this time (the main menu's
  // shortcuts work there too): the first save becomes the backups.
  TypeIntoRow("Caption", "Fine");
  EXPECT_EQ(Button->Caption(), "Fine");
  DoubleClickEvent("OnEnter");
  ASSERT_TRUE(PumpUntil([&] { return D->MethodExists("OkButtonEnter"); }));
  EXPECT_TRUE(D->GetModified());
  ASSERT_TRUE(WidgetsTesting::ShowActive(D->DesignedForm()));
  PressKey('S', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return FileExists(Dir + "\\hello.~df"); }));
  EXPECT_EQ(Bytes(Dir + "\\hello.~pa"), Saved);
  EXPECT_EQ(Bytes(Dir + "\\hello.~df"), FirstForm);
  const std::string SecondUnit = Bytes(Pas), SecondForm = Bytes(Dfm);
  EXPECT_NE(FormText(Dfm).find("Caption = 'Fine'"), std::string::npos);
  EXPECT_NE(FormText(Dfm).find("OnEnter = OkButtonEnter"), std::string::npos);

  // File, Close through the menu's own keys; Ctrl+O with the file dialog answered: the same form and unit.
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  QueueKey('F', {VK_MENU});
  QueueKey('C');
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().empty(); }));
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('O', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }));
  TCorvaneDesigner2* Again = Active();
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Text(*Again->MemoSource), SecondUnit);
  auto* Back = static_cast<TButton*>(Again->DesignedForm()->FindComponent("OkButton"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Caption(), "Fine");
  EXPECT_EQ(Again->GetMethodName(GetMethodProp(Back, "OnClick")), "OkButtonClick");
  EXPECT_FALSE(Again->GetModified());

  // Alt+X with a change asks; Cancel keeps everything open and unsaved.
  Place(Again->DesignedForm());
  TypeIntoRow("Caption", "Changed");
  ASSERT_TRUE(Again->GetModified());
  const size_t Asked = Answers.Questions().size();
  Answers.Answer(mrCancel);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('X', {VK_MENU});
  ASSERT_TRUE(PumpUntil([&] { return Answers.Questions().size() > Asked; }));
  EXPECT_EQ(Answers.Questions().back().Text, "Save changes to " + Again->BaseFileName() + "?");
  EXPECT_EQ(Main->DocumentManager->Documents().size(), 1u);
  EXPECT_TRUE(Again->GetModified());
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(Bytes(Pas), SecondUnit);
  EXPECT_EQ(Bytes(Dfm), SecondForm);
}

// F9 runs the designed form; once the run form is closed the form opened again is the active window, so F9
// straight away starts the next run without a click first.
TEST_F(RealInput, F9AfterARunStartsTheNextRun)
{
  Write(Dir + "\\again.dfm", "object Form1: TForm\n  Caption = 'Again'\nend\n");
  Write(Dir + "\\again.pas", NewFormUnitText("1"));
  Main->DocumentManager->OpenFile(Dir + "\\again.pas");
  ASSERT_EQ(Main->DocumentManager->Documents().size(), 1u);
  ASSERT_TRUE(Main->Item("&Run")->Enabled());
  Place(Main->DocumentManager->Documents()[0]->DesignedForm());
  int Runs = 0;
  for (int I = 0; I < 2; ++I)
    Answers.RunForm([&](TCustomForm& Form) {
      ++Runs;
      Form.Close();
    });
  for (int Expected = 1; Expected <= 2; ++Expected) {
    PressKey(VK_F9);
    ASSERT_TRUE(PumpUntil([&] { return Runs == Expected; }, 3000)) << "run " << Expected;
    ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1u; }));
    TCustomForm* Reopened = Main->DocumentManager->Documents()[0]->DesignedForm();
    EXPECT_EQ(Reopened->Caption(), "Again");
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == Reopened->Handle(); }));
  }
  EXPECT_EQ(Answers.Pending(), 0);
}

// A real double-click on a palette button puts one component at the centre of the active form at once
// and leaves selection mode; a drag of the main window's right border keeps its height and stops its width
// at 500.
TEST_F(RealInput, PaletteDoubleClickAndBorderDrag)
{
  Main->DocumentManager->NewForm();
  TCorvaneDesigner2* D = Active();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  Place(Form);
  TPaletteButton* EditClass = PaletteButton("TEdit");
  ASSERT_NE(EditClass, nullptr);
  ClickAt(EditClass->ClientToScreen({13, 13}), 2);
  ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("Edit1") != nullptr; }));
  auto* Edit = static_cast<TControl*>(Form->FindComponent("Edit1"));
  EXPECT_EQ(Form->FindComponent("Edit2"), nullptr);
  const TPoint Centre{Edit->Left() + Edit->Width() / 2, Edit->Top() + Edit->Height() / 2};
  EXPECT_NEAR(Centre.X, Form->ClientWidth() / 2, 12);
  EXPECT_NEAR(Centre.Y, Form->ClientHeight() / 2, 12);
  EXPECT_TRUE(Main->Palette->ArrowSelected);
  EXPECT_EQ(ChosenClass, "");
  EXPECT_NE(Text(*D->MemoSource).find("    Edit1: TEdit;\r\n"), String::npos);

  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  const Integer Height = Main->Height();
  const TPoint Border{Main->Left() + Main->Width() - 2, Main->Top() + Height / 2};
  WidgetsTesting::MoveMouseTo(Border);
  Pump(50);
  // The window's own sizing loop takes the queued input.
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  for (Integer I = 1; I <= 8; ++I) WidgetsTesting::SendMouseMove({Border.X - I * 80, Border.Y + I * 20});
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return Main->Width() < 1000; }));
  Pump(100);
  EXPECT_EQ(Main->Width(), 500);
  EXPECT_EQ(Main->Height(), Height);
}

// The video player from its palette page, placed by a click on the form as a user does.
TEST_F(RealInput, APlayerFromItsPalettePageIsPlacedByAClick)
{
  Main->DocumentManager->NewForm();
  TCorvaneDesigner2* D = Active();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  Place(Form);
  TPaletteButton* Player = PaletteButtonOnItsPage("TOCAVIPlay");
  ASSERT_NE(Player, nullptr);
  ClickAt(Player->ClientToScreen({13, 13}));
  EXPECT_EQ(ChosenClass, "TOCAVIPlay");
  ClickAt(Form->ClientToScreen({40, 40}));
  ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("OCAVIPlay1") != nullptr; }));
  Pump(200);
  EXPECT_EQ(static_cast<TControl*>(Form->FindComponent("OCAVIPlay1"))->BoundsRect(), Rect(40, 40, 140, 90));
  EXPECT_NE(Text(*D->MemoSource).find("    OCAVIPlay1: TOCAVIPlay;\r\n"), String::npos);
}

// The image menu placed from its palette page: its verb opens its entries' editor; each new entry's MenuItem
// list offers only the items no other entry holds, and an item taken twice is refused with the menu's own
// message; the form is written with the entries.
TEST_F(RealInput, AnImageMenusEntriesAreEditedByItsVerbAndOfferOnlyFreeItems)
{
  Main->DocumentManager->NewForm();
  TCorvaneDesigner2* D = Active();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  auto* Menu = new TMainMenu(Form);
  Menu->SetName("MainMenu1");
  auto NewItem = [&](TMenuItem* Parent, const char* Name) {
    auto* Item = new TMenuItem(Form);
    Item->SetName(Name);
    Item->SetCaption(Name);
    Parent->Add(Item);
    return Item;
  };
  TMenuItem* File = NewItem(Menu->Items(), "File1");
  TMenuItem* Open = NewItem(File, "Open1");
  NewItem(File, "Save1");
  Place(Form);

  TPaletteButton* ImageMenu = PaletteButtonOnItsPage("TDOZoze");
  ASSERT_NE(ImageMenu, nullptr);
  ClickAt(ImageMenu->ClientToScreen({13, 13}));
  ClickAt(Form->ClientToScreen({120, 40}));
  ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("DOZoze1") != nullptr; }));
  auto* Zoze = static_cast<TDOZoze*>(Form->FindComponent("DOZoze1"));
  EXPECT_NE(Text(*D->MemoSource).find("    DOZoze1: TDOZoze;\r\n"), String::npos);
  std::unique_ptr<TComponentEditor> Verbs = GetComponentEditor(Zoze, D);
  ASSERT_EQ(Verbs->GetVerbCount(), 1);
  EXPECT_EQ(Verbs->GetVerb(0), "Edit &Items...");

  // The entries' editor, open on the screen.
  auto EntriesEditor = [&] {
    TTreeEditForm* Found = nullptr;
    for (Integer I = 0; I < Screen->CustomFormCount() && !Found; ++I)
      if (auto* E = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I)); E && E->Caption() == "DOZoze1.MenuItems")
        Found = E;
    return Found;
  };
  // The component editor's verb, as its menu item runs it.
  Verbs->ExecuteVerb(0);
  ASSERT_TRUE(PumpUntil([&] { return EntriesEditor() != nullptr; }));
  TTreeEditForm* Entries = EntriesEditor();
  Entries->SetBounds(760, 130, 440, 380);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Entries));
  Pump(100);
  TObjectInspector* Grid = Entries->Properties;
  // A new entry by the editor's button; its MenuItem row, a list of the free items, takes a typed name.
  auto AddEntryAndOffer = [&] {
    ClickAt(Entries->NewBut->ClientToScreen({10, 10}));
    std::vector<String> Offered;
    EXPECT_TRUE(PumpUntil([&] { return dynamic_cast<TItemInfo*>(Grid->Component()) != nullptr; }));
    const Integer Row = Grid->FindRow("MenuItem");
    EXPECT_GE(Row, 0);
    if (Row < 0) return Offered;
    TPropertyEditor* Editor = Grid->Rows(Row)->Editor.get();
    EXPECT_EQ(String(Editor->ClassName()), "TPropEditCompEditor");
    EXPECT_TRUE(Editor->GetAttributes().Contains(paValueList));
    Editor->GetValues([&](const String& Name) { Offered.push_back(Name); });
    return Offered;
  };
  auto TypeMenuItem = [&](const String& Name) {
    const TRect R = Grid->CellRect(1, Grid->FindRow("MenuItem"));
    ClickAt(Grid->ClientToScreen(TPoint{R.Left + 20, R.Top + R.Height() / 2}));
    PressKey(VK_END);
    PressKey(VK_HOME, {VK_SHIFT});
    TypeText(Name);
    PressKey(VK_RETURN);
  };
  EXPECT_EQ(AddEntryAndOffer(), (std::vector<String>{"File1", "Open1", "Save1"}));
  TypeMenuItem("Open1");
  ASSERT_EQ(Zoze->MenuItems()->Count(), 1);
  EXPECT_EQ(Zoze->MenuItems()->Items(0)->MenuItem(), Open);

  EXPECT_EQ(AddEntryAndOffer(), (std::vector<String>{"File1", "Save1"}));
  const size_t Asked = Answers.Questions().size();
  Answers.Answer(IDOK);
  TypeMenuItem("open1");
  ASSERT_EQ(Answers.Questions().size(), Asked + 1);
  EXPECT_EQ(Answers.Questions().back().Text, "Information for this menuitem is already entered.");
  ASSERT_EQ(Zoze->MenuItems()->Count(), 2);
  EXPECT_EQ(Zoze->MenuItems()->Items(1)->MenuItem(), nullptr);

  const String Written = WidgetsTesting::WrittenText(Form);
  EXPECT_NE(Written.find("  object DOZoze1: TDOZoze\n    MenuItems = <\n      item\n        MenuItem = Open1\n      end\n"
                         "      item\n      end>\n"),
            String::npos)
      << Written;
  delete Entries;
}

// Standard form files in the environment, their menus, collections and list and tree view items edited as a
// user does: a click on the "..." of the property's value in the inspector (scrolled to it by its scroll bar)
// opens the tree editor, its New button adds an item, and Ctrl+S writes the form with it; opened again, a
// click on that item and Delete take it away, and the form saves as it did before the edit. The file with the
// addition reads back to the same text.
TEST_F(RealInput, TreeEditorsOnStandardFormsSaveTheirEditsAndTakeThemBack)
{
  struct TCase {
    const char* File;
    const char* Component;
    const char* Property;
    const char* AddedText;  // what the saved form holds once more after the addition; nil: items kept as data
  };
  const TCase Cases[] = {
      {"tests_RxLib_Source_JvTimLstEd.dfm", "PopupMenu", "Items", ": TMenuItem"},
      {"jvcl_design_JvID3v2EditorForm.dfm", "LocalMenu", "Items", ": TMenuItem"},
      {"jvcl_examples_JvDBExplorer_EDITPICT.DFM", "PopupMenu", "Items", ": TMenuItem"},
      {"jvcl_design_JvgComponentListEditorForm.dfm", "lvAll", "Columns", "item\n"},
      {"tests_p3_examples_JvRichEditParser_JvRichEditParserFrm.dfm", "StatusBar1", "Panels", "item\n"},
      {"jvcl_design_JvgComponentListEditorForm.dfm", "lvAll", "Items", nullptr},
      {"tests_Jans_Source_PainterEffectsU.dfm", "ETree", "Items", nullptr},
  };
  auto Saved = [&](const std::string& Path) {
    std::string T = Bytes(Path);
    if (!T.empty() && T[0] == char(0xFF)) T = FormText(Path);
    T.erase(std::remove(T.begin(), T.end(), '\r'), T.end());
    return T;
  };
  auto Occurrences = [](const std::string& Text, const std::string& Part) {
    size_t N = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
    return N;
  };
  auto SaveByKey = [&](TOCFormDesigner* D) {
    ASSERT_TRUE(D->GetModified());
    ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
    EXPECT_TRUE(Main->SaveButton->Enabled());
    PressKey('S', {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return !D->GetModified(); }));
  };
  auto OpenEditor = [&](TOCFormDesigner* D, const TCase& C) -> TTreeEditForm* {
    D->SelectComponent(D->DesignedForm()->FindComponent(C.Component));
    Pump(100);
    Inspector->SelectTab(0);
    TObjectInspector* Grid = Inspector->Properties;
    const Integer Row = Grid->FindRow(C.Property);
    if (Row < 0) {
      ADD_FAILURE() << "no row " << C.Property;
      return nullptr;
    }
    // A row below the grid's end is brought up by clicks on the scroll bar's down arrow.
    auto InSight = [&] {
      const TRect R = Grid->CellRect(1, Row);
      return R.Height() > 0 && R.Bottom <= Grid->ClientHeight();
    };
    SCROLLBARINFO Bar{};
    Bar.cbSize = sizeof(Bar);
    for (Integer Clicks = 0; !InSight() && Clicks < 60; ++Clicks) {
      if (!GetScrollBarInfo(Grid->Handle(), LONG(OBJID_VSCROLL), &Bar)) break;
      ClickAt({(Bar.rcScrollBar.left + Bar.rcScrollBar.right) / 2, Bar.rcScrollBar.bottom - Bar.dxyLineButton / 2});
    }
    if (!InSight()) {
      ADD_FAILURE() << C.Property << " is not a row in sight: " << Row;
      return nullptr;
    }
    // A click on the value, then one on its "..." button at the cell's right end.
    ClickAt(ValuePoint(Grid, Row));
    const TRect Cell = Grid->CellRect(1, Row);
    ClickAt(Grid->ClientToScreen(TPoint{Cell.Right - 6, Cell.Top + Cell.Height() / 2}));
    TTreeEditForm* Editor = nullptr;
    PumpUntil([&] {
      for (Integer I = 0; I < Screen->CustomFormCount() && !Editor; ++I)
        Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I));
      return Editor != nullptr;
    });
    if (Editor) {
      Editor->SetBounds(570, 60, 447, 381);
      WidgetsTesting::ShowActive(Editor);
      Pump(100);
    }
    return Editor;
  };
  auto TopNodes = [](TTreeEditForm* Editor) {
    std::vector<TTreeNode*> Nodes;
    for (TTreeNode* N = Editor->TreeView->Items()->GetFirstNode(); N; N = N->GetNextSibling()) Nodes.push_back(N);
    return Nodes;
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Copy = Dir + "\\" + C.File, Added = Dir + "\\added-" + C.File;
    Write(Copy, Bytes(SourcePath("tests/platform/classes/dfm/dfm-standard/" + std::string(C.File))));
    TOCFormDesigner* D = Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Copy));
    ASSERT_NE(D, nullptr);
    Place(D->DesignedForm());
    D->SetModified(true);
    D->Save();
    const std::string Before = Saved(Copy);

    TTreeEditForm* Editor = OpenEditor(D, C);
    ASSERT_NE(Editor, nullptr);
    const size_t Items = TopNodes(Editor).size();
    std::multiset<String> Texts;
    for (TTreeNode* N : TopNodes(Editor)) Texts.insert(N->Text());
    ClickAt(Editor->NewBut->ClientToScreen({10, 10}));
    ASSERT_EQ(TopNodes(Editor).size(), Items + 1);
    Editor->Close();
    delete Editor;
    SaveByKey(D);
    const std::string After = Saved(Copy);
    if (C.AddedText) EXPECT_EQ(Occurrences(After, C.AddedText), Occurrences(Before, C.AddedText) + 1) << After;
    else EXPECT_NE(After, Before);
    Write(Added, Bytes(Copy));

    Editor = OpenEditor(D, C);
    ASSERT_NE(Editor, nullptr);
    std::vector<TTreeNode*> Nodes = TopNodes(Editor);
    ASSERT_EQ(Nodes.size(), Items + 1);
    // The new item is the one the text list had not: a sorted list puts it among the others.
    TTreeNode* New = nullptr;
    for (TTreeNode* N : Nodes)
      if (auto At = Texts.find(N->Text()); At != Texts.end()) Texts.erase(At);
      else New = N;
    ASSERT_NE(New, nullptr);
    New->MakeVisible();  // scrolled into sight, as the user would before clicking it
    Pump(100);
    const TRect R = New->DisplayRect(true);
    ClickAt(Editor->TreeView->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2}));
    ASSERT_EQ(Editor->TreeView->Selected(), New);
    PressKey(VK_DELETE);
    EXPECT_EQ(TopNodes(Editor).size(), Items);
    Editor->Close();
    delete Editor;
    SaveByKey(D);
    EXPECT_EQ(Saved(Copy), Before);

    // The file with the addition, opened and saved again: the same text.
    Main->DocumentManager->CloseDocument();
    ASSERT_TRUE(Main->DocumentManager->Documents().empty());
    Pump(200);  // the closed form is freed
    TOCFormDesigner* Again = Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Added));
    ASSERT_NE(Again, nullptr);
    Again->SetModified(true);
    Again->Save();
    EXPECT_EQ(Saved(Added), After);
    Main->DocumentManager->CloseDocument();
  }
}

// The environment as a user sees it with a standard form open: the main window (its stored layout, speed
// buttons and palette), the designed form and the inspector, each against a reviewed reference, and the screen
// as the three make it up.
TEST_F(RealInput, TheEnvironmentWithADesignedFormLooksAsReviewed)
{
  const std::string Copy = Dir + "\\Shot.dfm";
  Write(Copy, Bytes(SourcePath("tests/platform/classes/dfm/dfm-standard/jvcl_install_JVCLInstall_FrmCompileMessages.dfm")));
  TOCFormDesigner* D = Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Copy));
  ASSERT_NE(D, nullptr);
  Place(D->DesignedForm());
  D->SelectComponent(D->DesignedForm());
  WidgetsTesting::MoveMouseTo({1000, 740});
  if (EditForm) EditForm->Hide();  // its caret blinks
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  const Screenshots::TShot MainShot = Screenshots::SettledCapture(Main);
  EXPECT_EQ(Screenshots::CompareWithReference(Main, MainShot, SourcePath("tests/ide/shots/MainWindow.bmp")), "");
  ASSERT_TRUE(WidgetsTesting::ShowActive(D->DesignedForm()));
  const Screenshots::TShot FormShot = Screenshots::SettledCapture(D->DesignedForm());
  EXPECT_EQ(Screenshots::CompareWithReference(D->DesignedForm(), FormShot, SourcePath("tests/ide/shots/DesignedForm.bmp")), "");

  // The screen as the environment's windows make it up, each captured in front, over a plain desktop.
  const std::vector<TCustomForm*> Windows{Main, Inspector, D->DesignedForm()};
  Screenshots::TShot Whole{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), {}};
  Whole.Pixels.assign(size_t(Whole.Width) * size_t(Whole.Height), 0x008080);
  for (TCustomForm* Window : Windows) {
    ASSERT_TRUE(WidgetsTesting::ShowActive(Window));
    HideCaret(nullptr);  // the inspector's editor takes the focus; its caret blinks
    const Screenshots::TShot Part = Screenshots::SettledCapture(Window);
    for (Integer Y = 0; Y < Part.Height; ++Y)
      for (Integer X = 0; X < Part.Width; ++X) {
        const Integer SX = Window->Left() + X, SY = Window->Top() + Y;
        if (SX >= 0 && SY >= 0 && SX < Whole.Width && SY < Whole.Height)
          Whole.Pixels[size_t(SY) * size_t(Whole.Width) + size_t(SX)] = Part.At(X, Y);
      }
  }
  Screenshots::TRegionMap Map(Windows, Whole.Width, Whole.Height);
  EXPECT_EQ(Screenshots::CompareWithReference(Map, Whole, SourcePath("tests/ide/shots/Environment.bmp")), "");
}

}  // namespace
