// Running a designed form with its unit, as the environment's Run does (RunProc): the form file read, the
// unit compiled, the events bound, OnCreate, the real modal loop driven by real input, and the form freed.
#include "ScriptRunTesting.h"

#include "platform/widgets/StdCtrls.h"
#include "script/Scanner.h"
#include "script/ScriptForms.h"

using namespace ScriptRunTesting;

namespace {
class RunFormTest : public TScriptRunFixture {};
}  // namespace

// The fixture pair as the designer writes it: OnCreate fills the label; a click changes the label and the
// edit and shows a message; an error in a handler names where it happened and the form goes on; closing
// frees the form, and a second Run starts afresh.
TEST_F(RunFormTest, ADesignedFormRunsWithItsUnit)
{
  const std::string Path = Fixture("Form1");
  // The fixture is the text form's binary file, resource header and all.
  EXPECT_EQ(ReadFile(Path), FormFileOf(ReadFile(SourcePath("tests/scriptrun/fixtures/Form1.txt"))));
  ASSERT_NE(RunProc, nullptr);
  for (int Run = 1; Run <= 2; ++Run) {
    const TLeftOver Before;
    Script.RunForm([&](TCustomForm& Form) {
      auto* Label1 = Find<TLabel>(Form, "Label1");
      auto* Edit1 = Find<TEdit>(Form, "Edit1");
      ASSERT_TRUE(Label1 && Edit1);
      EXPECT_EQ(Label1->Caption(), "Created");
      ASSERT_TRUE(Foreground(Form));
      Click(Find<TButton>(Form, "Button1"));
      EXPECT_TRUE(PumpUntil([&] { return Label1->Caption() == "Clicked 1"; }));
      EXPECT_EQ(Edit1->Text(), "Hello");
      Click(Find<TButton>(Form, "Button2"));
      EXPECT_TRUE(PumpUntil([&] { return Messages().size() == size_t(Run == 1 ? 2 : 5); }));
      Click(Find<TButton>(Form, "Button1"));
      EXPECT_TRUE(PumpUntil([&] { return Label1->Caption() == "Clicked 2"; }));
      Form.Close();
    });
    Script.Answer(mrOk).Answer(IDOK).Answer(mrOk);
    EXPECT_EQ(RunProc(String(Path)), mrCancel);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_EQ(TLeftOver(), Before) << "run " << Run;
  }
  EXPECT_EQ(Messages(), (std::vector<String>{"Done", "Error in TForm1.Button2Click (Form1.pas, line 39): Division by zero.",
                                             "Done", "Done",
                                             "Error in TForm1.Button2Click (Form1.pas, line 39): Division by zero.",
                                             "Done"}));
}

namespace {
const char* const SmallForm = "object Form1: TForm1\n"
                              "  Left = 100\n  Top = 100\n  Width = 300\n  Height = 160\n  Caption = 'Small'\n"
                              "  OnCreate = FormCreate\n"
                              "  object Button1: TButton\n"
                              "    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n    Caption = 'Go'\n"
                              "    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
                              "end\n";
const char* const SmallUnit = "procedure TForm1.FormCreate(Sender: TObject); begin Self.Caption := 'Made' end;\n"
                              "procedure TForm1.Button1Click(Sender: TObject); begin Button1.Caption := 'Went' end;\n"
                              "end.";

String Replaced(String Text, const String& Old, const String& New)
{
  size_t At = Text.find(Old);
  EXPECT_NE(At, String::npos) << Old;
  if (At != String::npos) Text.replace(At, Old.size(), New);
  return Text;
}
}  // namespace

// Every kind of bad input gives a clear message: a form that cannot run leaves no form, no window and no
// script reference behind; handlers the unit cannot give are reported in one message at Run and the form
// runs without them.
TEST_F(RunFormTest, BadInputGivesAClearMessageAndLeavesNothing)
{
  struct TCase {
    const char* Name;
    String Form;
    String Unit;
    const char* Error;    // what Run raises, '' when the form runs
    const char* Message;  // the message shown at Run, '' for none
  } Cases[] = {
      {"missing procedure", SmallForm, Replaced(SmallUnit, "Button1Click", "Other"), "",
       "Procedure TForm1.Button1Click not found"},
      {"too many parameters", SmallForm,
       Replaced(SmallUnit, "Button1Click(Sender: TObject)", "Button1Click(Sender: TObject; X, Y: Integer)"), "",
       "Procedure TForm1.Button1Click has 3 parameters: its event TNotifyEvent gives 1"},
      {"damaged form file", FormFileOf(SmallForm).substr(0, 90), SmallUnit, "Stream read error", ""},
      {"unknown class", Replaced(SmallForm, "TButton", "TNoSuchButton"), SmallUnit, "Class TNoSuchButton not found",
       ""},
      {"compile error", SmallForm, Replaced(SmallUnit, "Button1.Caption", "Buton1.Caption"),
       "Syntax error in  (2): \r\nVariable <BUTON1.CAPTION> not defined.", ""},
  };
  ObjectHandle(Screen);
  ObjectHandle(Application);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Write("Form1", C.Form, C.Unit, /*AsText=*/C.Form.rfind("object", 0) == 0 ? false : true);
    const TLeftOver Before;
    const size_t Asked = Messages().size();
    if (*C.Message) Script.Answer(mrOk);
    String Error;
    if (!*C.Error) {
      Script.RunForm([&](TCustomForm& Form) {
        EXPECT_EQ(Form.Caption(), "Made");
        auto* Button = Find<TButton>(Form, "Button1");
        ASSERT_TRUE(Button && Foreground(Form));
        Click(Button);  // its event was cleared: nothing happens
        EXPECT_EQ(Button->Caption(), "Go");
      });
      EXPECT_EQ(RunProc(String(Path)), mrCancel);
    } else {
      try {
        RunProc(String(Path));
      } catch (const Exception& E) {
        Error = E.Message();
      }
    }
    EXPECT_EQ(Error, C.Error);
    const std::vector<String> All = Messages();
    const std::vector<String> Shown(All.begin() + Asked, All.end());
    EXPECT_EQ(Shown, *C.Message ? std::vector<String>{C.Message} : std::vector<String>{});
    EXPECT_EQ(TLeftOver(), Before);
    EXPECT_EQ(Script.Pending(), 0);
  }
}

// A form file is read as the designer writes it (resource header and binary stream), as a bare binary
// stream, or in the text form.
TEST_F(RunFormTest, FormFilesOfEveryKindLoad)
{
  TStringStream Text(SmallForm), Bare;
  ObjectTextToBinary(Text, Bare);
  for (const String& File : {FormFileOf(SmallForm), Bare.DataString(), String(SmallForm)}) {
    const std::string Path = Write("Form1", SmallForm, SmallUnit);
    WriteBytes(Path, File);
    std::unique_ptr<TForm> Form(new TForm(Application));
    LoadScriptForm(String(Path), Form.get());
    EXPECT_EQ(Form->Caption(), "Made");
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_FALSE(Form->Visible());
  }
}

// A Run pressed while a unit compiles (the compiler lets the application handle messages) is refused.
TEST_F(RunFormTest, ASecondRunWhileOneLoadsIsRefused)
{
  const std::string Path = Write("Form1", SmallForm, SmallUnit);
  String Refused;
  const auto SavedPump = CompilerProcessMessages;
  static std::function<void()> Pressed;
  Pressed = [&] {
    if (!Refused.empty()) return;
    try {
      RunProc(String(Path));
      Refused = "(ran)";
    } catch (const Exception& E) {
      Refused = E.Message();
    }
  };
  CompilerProcessMessages = [] { Pressed(); };
  std::unique_ptr<TForm> Form(new TForm(Application));
  // A unit long enough for the compiler to pump at least once.
  String Unit = "var X: Integer;\nprocedure TForm1.Long;\nbegin\n";
  for (int I = 0; I < 100000; ++I) Unit += "  X := X + 1;\n";
  WriteBytes(Path.substr(0, Path.size() - 4) + ".pas", Unit + "end;\n" + SmallUnit);
  LoadScriptForm(String(Path), Form.get());
  CompilerProcessMessages = SavedPump;
  EXPECT_EQ(Refused, "A form is being loaded: wait until it runs");
  EXPECT_EQ(Form->Caption(), "Made");
}

namespace {
// Runs Action inside whatever message loop handles messages next (a modal one).
class TPostedAction : public TObject {
public:
  explicit TPostedAction(std::function<void()> Action)
      : FAction(std::move(Action)), FWnd(AllocateHWnd(Bind<&TPostedAction::WndProc>(this)))
  {
    PostMessageW(FWnd, WM_USER, 0, 0);
  }
  ~TPostedAction() override { DeallocateHWnd(FWnd); }

private:
  void WndProc(TMessage& Message)
  {
    if (Message.Msg == WM_USER) FAction();
    else Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
  }
  std::function<void()> FAction;
  HWND FWnd;
};

// The scripted answers, but message dialogs shown for real; WhileShown acts as the user while one shows.
class TRealMessageBoxes : public TScriptedInteraction {
public:
  std::function<void()> WhileShown;
  Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                     Integer Y) override
  {
    TPostedAction Act(WhileShown);
    return TDesktopInteraction().MessageDlg(Msg, DlgType, Buttons, HelpCtx, X, Y);
  }
};
}  // namespace

// Script runs inside script runs: a handler opens a common dialog whose OnShow runs script, then shows a
// real message box during which a timer's event runs the same handler again. Each activation keeps its own
// locals, and the outer one ends once.
TEST_F(RunFormTest, ScriptRunsInsideScriptRuns)
{
  const std::string Path = Write(
      "Form1",
      "object Form1: TForm1\n  Left = 100\n  Top = 100\n  Width = 320\n  Height = 200\n  Caption = 'Nested'\n"
      "  OnCreate = FormCreate\n"
      "  object Label1: TLabel\n    Left = 10\n    Top = 10\n    Width = 40\n    Height = 13\n"
      "    Caption = 'Label1'\n  end\n"
      "  object Edit1: TEdit\n    Left = 10\n    Top = 30\n    Width = 280\n    Height = 21\n    TabOrder = 1\n  end\n"
      "  object Button1: TButton\n    Left = 10\n    Top = 60\n    Width = 75\n    Height = 25\n"
      "    Caption = 'Go'\n    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
      "  object OpenDialog1: TOpenDialog\n    OnShow = DialogShown\n    Left = 200\n    Top = 10\n  end\n"
      "  object Timer1: TTimer\n    Enabled = False\n    Interval = 20\n    OnTimer = Button1Click\n"
      "    Left = 240\n    Top = 10\n  end\n"
      "end\n",
      "var Depth: Integer; Log: String;\n"
      "procedure TForm1.FormCreate(Sender: TObject); begin Depth := 0; Log := '' end;\n"
      "procedure TForm1.Note(S: String); begin Log := Log + S + ';' end;\n"
      "procedure TForm1.DialogShown(Sender: TObject); begin Note('shown') end;\n"
      "procedure TForm1.Button1Click(Sender: TObject);\n"
      "var Mine: String; N: Integer;\n"
      "begin\n"
      "  Depth := Depth + 1; N := Depth; Mine := 'call' + IntToStr(N);\n"
      "  if N = 1 then begin\n"
      "    OpenDialog1.Execute; Timer1.Enabled := True; ShowMessage('wait')\n"
      "  end else begin\n"
      "    Timer1.Enabled := False; Label1.Caption := 'inner'\n"
      "  end;\n"
      "  Note(Mine); Edit1.Text := Log\n"
      "end;\n"
      "end.");
  TRealMessageBoxes Boxes;
  TInteractionScope Real(Boxes);
  TLabel* Label1 = nullptr;
  Boxes.WhileShown = [&] {
    // The real box is up: the timer's event runs the handler again meanwhile; then OK closes the box.
    EXPECT_TRUE(PumpUntil([&] { return Label1 && Label1->Caption() == "inner"; }));
    if (HWND Box = GetActiveWindow()) SetForegroundWindow(Box);
    Pump(30);
    TypeKey(VK_RETURN);
  };
  TEdit* Edit1 = nullptr;
  Boxes.RunForm([&](TCustomForm& Form) {
    Label1 = Find<TLabel>(Form, "Label1");
    Edit1 = Find<TEdit>(Form, "Edit1");
    auto* Button1 = Find<TButton>(Form, "Button1");
    ASSERT_TRUE(Label1 && Edit1 && Button1 && Foreground(Form));
    Click(Button1);
    EXPECT_TRUE(PumpUntil([&] { return Edit1->Text() == "shown;call2;call1;"; }, 5000)) << Edit1->Text();
    Form.Close();
  });
  Boxes.CancelDialog();
  RunProc(String(Path));
  EXPECT_EQ(Boxes.Pending(), 0);
}
