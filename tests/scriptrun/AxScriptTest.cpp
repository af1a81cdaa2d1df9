// A form with the sample dial run with its unit: the script reads, writes and calls the dial's own members
// through its automation object, the dial's events run the bound handlers with their Cancel and Answer
// reaching the control, a member the dial does not have is a compile error, and the dial's own failure
// is a script error.
#include "ScriptRunTesting.h"

#include <iomanip>
#include <sstream>

#include "designer/ocax.h"
#include "designer/ocaxEvents.h"
#include "designer/ocfdes.h"
#include "platform/ole/sample/SampleIds.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"

using namespace ScriptRunTesting;

namespace {

constexpr DISPID DispCaption = -518, DispValue = 1, DispReset = 9, DispStepBy = 10;

class AxScript : public TScriptRunFixture {
protected:
  TUnitsStarted MoreUnits{DesignerUnits()};
};

Variant Get(TOCOLEControl* Dial, DISPID Id) { return DispatchInvoke(Dial->GetOleObject(), Id, DISPATCH_PROPERTYGET, {}); }

// The holder's "Events" value as a form text writes it.
String EventsText(const TAxEventBindings& Bindings)
{
  TMemoryStream Bytes;
  WriteAxEvents(Bytes, Bindings);
  std::ostringstream Hex;
  const auto* Data = static_cast<const Byte*>(Bytes.Memory());
  for (Int64 I = 0; I < Bytes.Size(); ++I) Hex << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(Data[I]);
  return "{" + Hex.str() + "}";
}

String DialForm()
{
  return String("object Form1: TForm1\n"
                "  Left = 100\n  Top = 100\n  Width = 400\n  Height = 260\n  Caption = 'Dial'\n"
                "  OnCreate = FormCreate\n"
                "  object Label1: TLabel\n    Left = 200\n    Top = 10\n    Width = 100\n    Height = 13\n  end\n"
                "  object Button1: TButton\n"
                "    Left = 200\n    Top = 40\n    Width = 75\n    Height = 25\n    Caption = 'Step'\n"
                "    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
                "  object Dial1: TOCOLEControl\n    Left = 10\n    Top = 10\n    Width = 121\n    Height = 121\n"
                "    CGUID = '") +
         SampleIds::DialClass + "'\n    Events = " +
         EventsText({{1, "Dial1Changed"}, {2, "Dial1Query"}}) +
         "\n  end\n"
         "end\n";
}

const char* const DialUnit =
    "procedure TForm1.FormCreate(Sender: TObject);\n"
    "begin\n"
    "  Dial1.StepBy(10);\n"
    "  Dial1.caption := 'Speed';\n"
    "  Label1.Caption := IntToStr(Dial1.Value) + ' ' + Dial1.Caption + ' ' + IntToStr(Dial1.Left);\n"
    "end;\n"
    "procedure TForm1.Dial1Changed(Sender: TObject; NewValue: Longint; var Cancel: WordBool);\n"
    "begin\n"
    "  Cancel := NewValue > 80;\n"
    "end;\n"
    "procedure TForm1.Dial1Query(Sender: TObject; var Answer: PWideChar);\n"
    "begin\n"
    "  Answer := 'Asked';\n"
    "end;\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "  Dial1.Value := 500;\n"
    "end;\n"
    "end.";

String Replaced(String Text, const String& Old, const String& New)
{
  const size_t At = Text.find(Old);
  EXPECT_NE(At, String::npos) << Old;
  if (At != String::npos) Text.replace(At, Old.size(), New);
  return Text;
}

// The running form's hosted dial and its Label1.
void FindDial(TCustomForm& Form, TOCOLEControl*& Dial, TLabel*& Label1)
{
  Dial = Find<TOCOLEControl>(Form, "Dial1");
  Label1 = Find<TLabel>(Form, "Label1");
  ASSERT_TRUE(Dial && Label1);
  ASSERT_NE(Dial->GetOleObject(), nullptr) << Dial->Failure();
}

TEST_F(AxScript, TheScriptDrivesTheDialAndItsEventsRunTheHandlers)
{
  const std::string Path = Write("Dial", DialForm(), DialUnit);
  Script.RunForm([&](TCustomForm& Form) {
    TOCOLEControl* Dial = nullptr;
    TLabel* Label1 = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindDial(Form, Dial, Label1));
    // Members of the dial, a method with an argument, and the holder's own Left alike.
    EXPECT_EQ(Label1->Caption(), "10 Speed 10");
    EXPECT_EQ(int(Get(Dial, DispValue)), 10);
    // Changed: the handler's Cancel reaches the control.
    const Variant Steps[] = {Variant(60)};
    DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, Steps);
    EXPECT_EQ(int(Get(Dial, DispValue)), 70);
    const Variant More[] = {Variant(20)};
    DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, More);
    EXPECT_EQ(int(Get(Dial, DispValue)), 70) << "past 80 the handler cancels";
    // Query: the handler's Answer reaches the control.
    DispatchInvoke(Dial->GetOleObject(), DispReset, DISPATCH_METHOD, {});
    EXPECT_EQ(String(Get(Dial, DispCaption)), "Asked");
    // The dial's own failure is the handler's script error; the form goes on.
    ASSERT_TRUE(Foreground(Form));
    Click(Find<TButton>(Form, "Button1"));
    EXPECT_TRUE(PumpUntil([&] { return !Messages().empty(); }));
    Form.Close();
  });
  Script.Answer(mrOk);
  EXPECT_EQ(RunProc(String(Path)), mrCancel);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("TForm1.Button1Click"), String::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("Value out of range"), String::npos) << Messages()[0];
}

TEST_F(AxScript, AMemberTheDialDoesNotHaveIsACompileError)
{
  const std::string Path =
      Write("Dial", DialForm(), Replaced(DialUnit, "Dial1.StepBy(10);", "Dial1.StepBack(10);"));
  const TLeftOver Before;
  String Error;
  try {
    RunProc(String(Path));
  } catch (const Exception& E) {
    Error = E.Message();
  }
  EXPECT_NE(Error.find("Unknown identifier: TOCOLECONTROL.STEPBACK"), String::npos) << Error;
  EXPECT_EQ(TLeftOver(), Before);
}

LONG LiveDials()
{
  HMODULE Module = GetModuleHandleW(L"CorvaneSample.ocx");
  if (!Module) return 0;
  auto Count = reinterpret_cast<LONG(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(Module, "SampleLiveObjects")));
  return Count ? Count() : -1;
}

// Changed writes each value it is asked about into Label1 and cancels past 80 (and fails at 77); Query frees
// the dial; Button1 turns the dial twice from the script.
const char* const EventsUnit =
    "procedure TForm1.FormCreate(Sender: TObject);\n"
    "begin\n"
    "end;\n"
    "procedure TForm1.Dial1Changed(Sender: TObject; NewValue: Longint; var Cancel: WordBool);\n"
    "begin\n"
    "  Label1.Caption := Label1.Caption + IntToStr(NewValue) + ' ';\n"
    "  if NewValue = 77 then Cancel := 1 div (NewValue - 77) > 0;\n"
    "  Cancel := NewValue > 80;\n"
    "end;\n"
    "procedure TForm1.Dial1Query(Sender: TObject; var Answer: PWideChar);\n"
    "begin\n"
    "  Dial1.Free;\n"
    "  Answer := 'Freed';\n"
    "end;\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "  Dial1.StepBy(30);\n"
    "  Dial1.StepBy(60);\n"
    "  Label1.Caption := Label1.Caption + '= ' + IntToStr(Dial1.Value);\n"
    "end;\n"
    "end.";

void StepBy(TOCOLEControl* Dial, int Steps)
{
  const Variant Args[] = {Variant(Steps)};
  DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, Args);
}

TEST_F(AxScript, EventsFiredInsideTheScriptsOwnCallsRunTheirHandlersAndNoneRunWhileDesigning)
{
  const std::string Path = Write("Dial", DialForm(), EventsUnit);
  Script.RunForm([&](TCustomForm& Form) {
    TOCOLEControl* Dial = nullptr;
    TLabel* Label1 = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindDial(Form, Dial, Label1));
    // Changed fires inside StepBy, called by Button1Click: the handler runs inside the script's own call, its
    // Cancel stops the second turn, and the click's procedure goes on with its own state intact.
    Find<TButton>(Form, "Button1")->Click();
    EXPECT_EQ(Label1->Caption(), "30 90 = 30");
    EXPECT_EQ(int(Get(Dial, DispValue)), 30);

    // The same holder designed: the dial turns, no handler runs; running again, they do.
    Label1->SetCaption("");
    Dial->SetDesigning(true, false);
    StepBy(Dial, 5);
    EXPECT_EQ(int(Get(Dial, DispValue)), 35);
    EXPECT_EQ(Label1->Caption(), "");
    Dial->SetDesigning(false, false);
    StepBy(Dial, 5);
    EXPECT_EQ(Label1->Caption(), "40 ");

    // A handler's failure is reported naming it; the control goes on and so does the form.
    EXPECT_TRUE(Messages().empty());
    StepBy(Dial, 37);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("TForm1.Dial1Changed"), String::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("Division by zero"), String::npos) << Messages()[0];
    StepBy(Dial, 10);
    EXPECT_EQ(Label1->Caption(), "40 77 87 ");
    EXPECT_EQ(int(Get(Dial, DispValue)), 77);
    Form.Close();
  });
  Script.Answer(mrOk);
  EXPECT_EQ(RunProc(String(Path)), mrCancel);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(AxScript, AHolderItsOwnHandlerFreesGoesAfterTheHandlerAndHearsNoMoreEvents)
{
  const std::string Path = Write("Dial", DialForm(), EventsUnit);
  Script.RunForm([&](TCustomForm& Form) {
    TOCOLEControl* Dial = nullptr;
    TLabel* Label1 = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindDial(Form, Dial, Label1));
    StepBy(Dial, 20);
    ASSERT_EQ(Label1->Caption(), "20 ");
    EXPECT_EQ(LiveDials(), 1);
    // Reset asks Query, whose handler frees the dial, then turns the dial back to 0: that Changed reaches
    // nobody, and the holder is still there when the control's call returns.
    DispatchInvoke(Dial->GetOleObject(), DispReset, DISPATCH_METHOD, {});
    EXPECT_EQ(Form.FindComponent("Dial1"), Dial);
    EXPECT_EQ(Label1->Caption(), "20 ");
    EXPECT_TRUE(PumpUntil([&] { return !Form.FindComponent("Dial1"); }));
    EXPECT_EQ(LiveDials(), 0);
    EXPECT_TRUE(Messages().empty());
    Form.Close();
  });
  EXPECT_EQ(RunProc(String(Path)), mrCancel);
  EXPECT_TRUE(Messages().empty());
}

// Wine's script control, a control of another maker: the script sets its language and evaluates through it;
// an expression it cannot parse is a script error naming the handler, and the form goes on.
TEST_F(AxScript, WinesScriptControlEvaluatesForTheScript)
{
  const String Form = String("object Form1: TForm1\n"
                             "  Left = 100\n  Top = 100\n  Width = 400\n  Height = 260\n  Caption = 'Eval'\n"
                             "  OnCreate = FormCreate\n"
                             "  object Label1: TLabel\n    Left = 200\n    Top = 10\n    Width = 100\n    Height = 13\n  end\n"
                             "  object Button1: TButton\n"
                             "    Left = 200\n    Top = 40\n    Width = 75\n    Height = 25\n    Caption = 'Bad'\n"
                             "    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
                             "  object ScriptControl1: TOCOLEControl\n    Left = 10\n    Top = 10\n    Width = 121\n"
                             "    Height = 121\n    CGUID = '{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}'\n  end\n"
                             "end\n");
  const char* const Unit = "procedure TForm1.FormCreate(Sender: TObject);\n"
                           "begin\n"
                           "  ScriptControl1.Language := 'VBScript';\n"
                           "  Label1.Caption := IntToStr(ScriptControl1.Eval('1+2')) + ' ' + ScriptControl1.Language;\n"
                           "end;\n"
                           "procedure TForm1.Button1Click(Sender: TObject);\n"
                           "begin\n"
                           "  Label1.Caption := 'evaluated';\n"
                           "  Label1.Caption := ScriptControl1.Eval('1/');\n"
                           "end;\n"
                           "end.";
  const std::string Path = Write("Eval", Form, Unit);
  Script.RunForm([&](TCustomForm& Form) {
    auto* Control = Find<TOCOLEControl>(Form, "ScriptControl1");
    auto* Label1 = Find<TLabel>(Form, "Label1");
    ASSERT_TRUE(Control && Label1);
    ASSERT_NE(Control->GetOleObject(), nullptr) << Control->Failure();
    EXPECT_EQ(Label1->Caption(), "3 VBScript");
    ASSERT_TRUE(Foreground(Form));
    Click(Find<TButton>(Form, "Button1"));
    EXPECT_TRUE(PumpUntil([&] { return !Messages().empty(); }));
    EXPECT_EQ(Label1->Caption(), "evaluated");
    // The form is still running: its button answers again.
    Click(Find<TButton>(Form, "Button1"));
    EXPECT_TRUE(PumpUntil([&] { return Messages().size() == 2; }));
    Form.Close();
  });
  Script.Answer(mrOk).Answer(mrOk);
  EXPECT_EQ(RunProc(String(Path)), mrCancel);
  ASSERT_EQ(Messages().size(), 2u);
  // Wine's control gives no description of its own (only E_FAIL): the message names the procedure and line.
  EXPECT_EQ(Messages()[0].find("Error in TForm1.Button1Click (Eval.pas, line 9): "), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[0], Messages()[1]);
}

}  // namespace
