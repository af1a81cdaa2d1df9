// Documents with units, as a user makes them: a new form, a button placed, a handler made, the button
// renamed, saved under a name, changed and saved again, closed and opened again; the close question with
// every answer; damaged form files; a save that fails at any file operation; and the environment's start
// with files on its command line. The unit is compared with the exact text the environment writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "designer/InspUnit.h"
#include "editor/EditorStartup.h"
#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenText.h"
#include "ide/EditUnit.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/FailingSaveOps.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& Path)
{
  std::ifstream In(fs::u8path(Path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void Write(const std::string& Path, const std::string& Text) { std::ofstream(fs::u8path(Path), std::ios::binary) << Text; }

String Text(TMemoSource& S)
{
  TStringStream Stream;
  S.SaveToStream(Stream);
  return Stream.DataString();
}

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
  EXPECT_FALSE(Main->Item("&Use Unit...")->Enabled());  // its dialog comes later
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
