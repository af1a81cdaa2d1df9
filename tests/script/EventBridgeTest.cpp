// The event bridge's binding and calling, and the script component: a probe "form" whose components' events
// hold handler numbers, as a form file leaves them, bound to the procedures of its unit.
#include <gtest/gtest.h>

#include <map>

#include "ScriptProbe.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "script/HalComp.h"
#include "script/HalEvents.h"
#include "script/h_sys.h"
#ifdef _WIN32
#include "platform/controls/Forms.h"
#endif

namespace {

// The owner of a script component must be a form where forms exist; the portable build has none.
#ifdef _WIN32
using TProbeForm = TForm;
#else
using TProbeForm = TComponent;
#endif

// A component with events of three shapes: a notify event, a help event (no Sender, a var argument, a
// result) and one of a type the bridge does not know.
CORVANE_EVENT(TScUnknownEvent, void(TObject* Sender, Integer Value));

class TScEventProbe : public TComponent {
  CORVANE_CLASS(TScEventProbe, TComponent, "Sc1Probe")
public:
  using TComponent::TComponent;
  TNotifyEvent FOnPing;
  TNotifyEvent FOnPong;
  THelpEvent FOnHelp;
  TScUnknownEvent FOnOther;
};

}  // namespace

CORVANE_PUBLISHED(TScEventProbe, C)
{
  C.Property("OnPing", &TScEventProbe::FOnPing, &TScEventProbe::FOnPing);
  C.Property("OnPong", &TScEventProbe::FOnPong, &TScEventProbe::FOnPong);
  C.Property("OnHelp", &TScEventProbe::FOnHelp, &TScEventProbe::FOnHelp);
  C.Property("OnOther", &TScEventProbe::FOnOther, &TScEventProbe::FOnOther);
}

namespace {

TComponent* CurrentForm = nullptr;

void RegisterBridgeProbes()
{
  static bool Done = false;
  if (Done) return;
  Done = true;
  InitProbes();
  RegisterClass(TScEventProbe::StaticClass());
  // ScFire(Probe): fires the probe's OnPing from inside a script, as a control's event fires during another.
  RegisterProc(
      "ScFire",
      [](TObject*, TNativeArgs& A, Variant&) {
        auto* Probe = dynamic_cast<TScEventProbe*>(VarToObj(A[0]));
        Probe->FOnPing(Probe);
      },
      {pkValue});
  // ScAlive(Name): whether the current form still owns a component of that name.
  RegisterFunc(
      "ScAlive",
      [](TObject*, TNativeArgs& A, Variant& R) { R = Variant(CurrentForm->FindComponent(String(A[0])) != nullptr); },
      {pkValue});
}

// A form named FormName owning Probe1 and Probe2, its unit compiled by a form-script component, and the events
// Events names (probe 1 or 2, event, handler name) bound as a loaded form's are.
struct TBoundForm {
  struct TEventName {
    int Probe;
    const char* Event;
    const char* Handler;
  };
  TProbeForm Form{nullptr};
  TScEventProbe* Probe[3] = {nullptr, new TScEventProbe(&Form), new TScEventProbe(&Form)};
  THalComp* Comp = nullptr;
  std::vector<String> Problems;
  String Printed;

  TBoundForm(const String& FormName, const String& Unit, std::initializer_list<TEventName> Events)
  {
    RegisterBridgeProbes();
    CurrentForm = &Form;
    Form.SetName(FormName);
    Probe[1]->SetName("Probe1");
    Probe[2]->SetName("Probe2");
    std::vector<String> Names;
    for (const TEventName& E : Events) {
      Names.push_back(E.Handler);
      SetMethodProp(Probe[E.Probe], E.Event, TMethod{reinterpret_cast<void*>(std::uintptr_t(Names.size())), &Form});
    }
    PrintHook = [this](const String& Line) { Printed += Line + "\n"; };
    Comp = new THalComp(&Form);
    Comp->SetName("HalScript");
    Comp->SetFormScript(true);
    Comp->Script()->SetText(Unit);
    Comp->Prepare(String(), nullptr);
    Comp->Runner()->SetCompileOnly(true);
    Comp->Runner()->SetUnitName("Form1.pas");
    Comp->Run();
    for (int I : {1, 2}) BindScriptEvents(Probe[I], &Form, Comp, Names, Problems);
  }
  ~TBoundForm()
  {
    PrintHook = nullptr;
    CurrentForm = nullptr;
  }
  String Take()
  {
    String Result = Printed;
    Printed.clear();
    return Result;
  }
};

String ErrorOf(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return String(E.ClassName()) + ": " + E.Message();
  }
  return "(none)";
}

}  // namespace

TEST(EventBridge, HandlersResolveWhenBoundAndTakeTheirArgumentsInOrder)
{
  TBoundForm F("Form1_2",
               "unit Form1; interface\n"
               "type TForm1 = class(TForm) procedure Declared(Sender: TObject); end;\n"
               "implementation\n"
               "procedure TForm1.Probe1Ping(S: TComponent); begin Print('ping from ', S.Name) end;\n"
               "procedure TForm1.TooMany(Sender: TObject; A: Integer); begin end;\n"
               "procedure TForm1.Helped(Command, Data: Integer; var CallHelp: Boolean);\n"
               "begin Print(Command, ' ', Data, ' ', CallHelp); CallHelp := False end;\n"
               "begin Print('main block') end.",
               {{1, "OnPing", "Probe1Ping"},
                {2, "OnPing", "Missing"},
                {2, "OnPong", "TooMany"},
                {1, "OnPong", "Declared"},
                {1, "OnOther", "Probe1Ping"},
                {1, "OnHelp", "Helped"}});
  // The unit's main block does not run; each handler the unit cannot give is reported once, at binding.
  EXPECT_EQ(F.Take(), "");
  EXPECT_EQ(F.Problems, (std::vector<String>{"Procedure TForm1.Declared not found",
                                             "Procedure TForm1.Missing not found",
                                             "Procedure TForm1.TooMany has 2 parameters: its event TNotifyEvent gives 1"}));
  EXPECT_FALSE(F.Probe[2]->FOnPing.Assigned());
  EXPECT_FALSE(F.Probe[2]->FOnPong.Assigned());
  EXPECT_FALSE(F.Probe[1]->FOnPong.Assigned());
  EXPECT_FALSE(F.Probe[1]->FOnOther.Assigned());  // a type the bridge does not know is cleared

  // Form1_2's handlers are TForm1's; the Sender goes into the first parameter, whatever its name.
  F.Probe[1]->FOnPing(F.Probe[2]);
  EXPECT_EQ(F.Take(), "ping from Probe2\n");
  // A help event has no Sender: Command, Data and CallHelp in order; CallHelp comes back; the answer is True.
  bool CallHelp = true;
  EXPECT_TRUE(F.Probe[1]->FOnHelp(7, 9, CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_EQ(F.Take(), "7 9 True\n");
}

TEST(EventBridge, AFormNameKeepsItsSuffixWhenTheUnitSaysSo)
{
  for (const char* FormName : {"My_Form", "Form1_7"}) {
    const String Class = String("T") + FormName;
    TBoundForm F(FormName, "procedure " + Class + ".Probe1Ping(Sender: TObject); begin Print('" + Class +
                               "') end; begin end.",
                 {{1, "OnPing", "Probe1Ping"}});
    EXPECT_TRUE(F.Problems.empty()) << FormName;
    F.Probe[1]->FOnPing(F.Probe[1]);
    EXPECT_EQ(F.Take(), Class + "\n");
  }
}

// A run-time error names the procedure, the unit and the line; the next event still runs.
TEST(EventBridge, AnErrorNamesTheProcedureAndLine)
{
  TBoundForm F("Form1",
               "var Count: Integer;\n"
               "procedure TForm1.Probe1Ping(Sender: TObject);\n"
               "begin\n"
               "  Count := Count + 1; Print(Count);\n"
               "  Count := Count div (Count - 1)\n"
               "end;\n"
               "begin end.",
               {{1, "OnPing", "Probe1Ping"}});
  EXPECT_EQ(ErrorOf([&] { F.Probe[1]->FOnPing(F.Probe[1]); }),
            "EScriptError: Error in TForm1.Probe1Ping (Form1.pas, line 5): Division by zero");
  EXPECT_EQ(ErrorOf([&] { F.Probe[1]->FOnPing(F.Probe[1]); }), "(none)");
  EXPECT_EQ(F.Take(), "1\n2\n");
}

// An event that fires inside the same procedure (re-entered from a native) keeps the outer activation's
// parameters and locals; each activation ends once.
TEST(EventBridge, AReenteredHandlerKeepsTheOuterActivation)
{
  TBoundForm F("Form1",
               "var Depth: Integer;\n"
               "procedure TForm1.Probe1Ping(Sender: TComponent); var Mine: Integer;\n"
               "begin Depth := Depth + 1; Mine := Depth * 10;\n"
               "  if Depth < 3 then ScFire(Probe1);\n"
               "  Print('end ', Mine, ' ', Sender.Name) end;\n"
               "begin end.",
               {{1, "OnPing", "Probe1Ping"}});
  F.Probe[1]->FOnPing(F.Probe[2]);
  EXPECT_EQ(F.Take(), "end 30 Probe1\nend 20 Probe1\nend 10 Probe2\n");
}

// A component a handler frees goes once the outermost event is over: the event's caller and the events
// around it may still use it; the script cannot reach it any more at once.
TEST(EventBridge, FreeingInsideAnEventWaitsForTheOutermostEvent)
{
  TBoundForm F("Form1",
               "procedure TForm1.Probe1Ping(Sender: TObject);\n"
               "begin Probe2.Free; Print(ScAlive('Probe2')); ScFire(Probe2) end;\n"
               "procedure TForm1.Probe2Ping(Sender: TObject); begin Print('inner ', ScAlive('Probe2')) end;\n"
               "begin end.",
               {{1, "OnPing", "Probe1Ping"}, {2, "OnPing", "Probe2Ping"}});
  // Probe2 is out of the script's reach as soon as it is freed: ScFire(Probe2) fails.
  EXPECT_EQ(ErrorOf([&] { F.Probe[1]->FOnPing(F.Probe[1]); }),
            "EScriptError: Error in TForm1.Probe1Ping (Form1.pas, line 2): Object reference is no longer valid");
  EXPECT_EQ(F.Take(), "True\n");
#ifdef _WIN32
  Application->ProcessMessages();  // where windows run, the freeing waits for the message loop
#endif
  EXPECT_EQ(F.Form.FindComponent("Probe2"), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// THalComp

namespace {
// A script component as a form file leaves it: Loaded is what the reader calls at the end.
class TLoadedHalComp : public THalComp {
public:
  using THalComp::THalComp;
  using THalComp::Loaded;
};

// Host variables SPEED (id 7) and GEAR (id 8), by upper-case name.
struct THostVariables : TObject {
  std::map<Integer, Variant> Values;
  std::vector<String> Asked;
  Integer NameToId(const String& S)
  {
    Asked.push_back(S);
    return S == "SPEED" ? 7 : S == "GEAR" ? 8 : -1;
  }
  Variant Get(Integer Id) { return Values[Id]; }
  void Set(Integer Id, const Variant& V) { Values[Id] = V; }
  void Give(THalComp& Comp)
  {
    Comp.FVarNameTOID = Bind<&THostVariables::NameToId>(this);
    Comp.FGetVar = Bind<&THostVariables::Get>(this);
    Comp.FSetVar = Bind<&THostVariables::Set>(this);
  }
};
}  // namespace

TEST(HalComp, ExpressionsEvaluateAndCompileOnce)
{
  RegisterBridgeProbes();
  THalComp Comp(nullptr);
  EXPECT_EQ(ErrorOf([&] { Comp.Run(); }), "Exception: Compile before run");
  Comp.SetExpression("2+3");
  EXPECT_EQ(Comp.Script()->Text(), "begin\r\nResult:=2+3;\r\nend.\r\n");
  EXPECT_EQ(int(Comp.Evaluate()), 5);
  Comp.SetExpression("2+3;");
  EXPECT_EQ(Comp.Script()->Text(), "begin\r\nResult:=2+3;\r\nend.\r\n");
  // Variables keep their values from run to run until the text changes.
  Comp.Script()->SetText("var N: Integer; begin N := N + 1; Result := N end.");
  EXPECT_EQ(int(Comp.Evaluate()), 1);
  EXPECT_EQ(int(Comp.Evaluate()), 2);
  Comp.Script()->Add("");
  EXPECT_EQ(int(Comp.Evaluate()), 1);
}

TEST(HalComp, HostVariablesComeFromItsEventsAndGoWithIt)
{
  RegisterBridgeProbes();
  TProbeForm FormA(nullptr), FormB(nullptr);
  THostVariables HostA, HostB;
  auto* A = new TLoadedHalComp(&FormA);
  auto* B = new TLoadedHalComp(&FormB);
  for (auto [Comp, Host] : {std::pair{A, &HostA}, std::pair{B, &HostB}}) {
    Comp->SetName("HalComp1");  // the same name on two forms
    Host->Give(*Comp);
    Comp->Loaded();
  }
  HostA.Values[8] = 4;
  A->Script()->SetText("var x: Integer; begin speed := 3; x := Gear; Result := x * 10 + Speed end.");
  EXPECT_EQ(int(A->Evaluate()), 43);
  EXPECT_EQ(HostA.Values[7], Variant(3));
  EXPECT_TRUE(std::find(HostA.Asked.begin(), HostA.Asked.end(), "SPEED") != HostA.Asked.end());
  EXPECT_TRUE(HostB.Values.empty());  // B's variables are B's own

  // A form's component going takes its own source only.
  delete A;
  HostB.Values[8] = 2;
  B->Script()->SetText("begin Result := Gear end.");
  EXPECT_EQ(int(B->Evaluate()), 2);
}

TEST(HalComp, ControlLinkRunsTheScriptWithEachSender)
{
  TBoundForm F("Form1", "begin end.", {});
  auto* Comp = new TLoadedHalComp(&F.Form);
  Comp->Script()->SetText("begin Print(Sender.Name, ' ', Self.Name) end.");
  Comp->SetControlLink(F.Probe[1]);
  Comp->SetEventLink("OnPing");
  Comp->Loaded();
  ASSERT_TRUE(F.Probe[1]->FOnPing.Assigned());
  // The sender is given anew to each run, not the one the script was compiled with.
  F.Probe[1]->FOnPing(F.Probe[1]);
  F.Probe[1]->FOnPing(F.Probe[2]);
  EXPECT_EQ(F.Take(), "Probe1 Form1\nProbe2 Form1\n");

  delete F.Probe[1];
  EXPECT_EQ(Comp->ControlLink(), nullptr);
  EXPECT_EQ(Comp->EventLink(), "");
}

TEST(HalComp, MacroFilesRunWithoutAForm)
{
  RegisterBridgeProbes();
  THalComp Comp(nullptr);
  Comp.Script()->SetText("begin Result := 'no form' end.");
  EXPECT_EQ(String(Comp.Evaluate()), "no form");
  Comp.Script()->SetText("begin Result := Self end.");
  EXPECT_EQ(ErrorOf([&] { Comp.Evaluate(); }).rfind("ECompilerError: ", 0), 0u);
}
