/*
 * Gives the script tests a small host to run against: probe classes, natives and host variables
 * put into the global registries, and wrappers that run or compile a source and turn the outcome
 * into plain values. Both wrappers call InitProbes first, so a test needs no setup for them. The
 * nested natives take their program, label and slots from globals that a test must fill before the
 * script calls them. Host values stay in their map from one run to the next.
 */
#include "ScriptProbe.h"

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"
#include "script/ScriptUnits.h"
#include "script/h_sys.h"

CORVANE_PUBLISHED(TSc1Base, C) {}
CORVANE_PUBLISHED(TSc1Button, C) {}
CORVANE_PUBLISHED(TSc1Edit, C) {}

std::map<Integer, Variant> ProbeHostValues;
TBinProg* ProbeProgram = nullptr;
Integer ProbeNestedLabel = 0, ProbeNestedParam = -1, ProbeNestedResult = 0;

namespace {

TSc1Base& Probe(TObject* Instance) { return *static_cast<TSc1Base*>(NativeInstance(Instance)); }

Integer HostNameToId(void*, const String& S)
{
  if (S == "SPEED") return 7;
  if (S == "COLOUR") return 8;
  return -1;
}
// LeaveProcedure runs on the normal and the throwing path, so each EnterProcedure is matched once.
// The result slot is read while the procedure is still entered.
Variant RunNested(const Variant& Arg)
{
  TBinProg& P = *ProbeProgram;
  P.EnterProcedure(ProbeNestedLabel);
  Variant Result;
  try {
    if (ProbeNestedParam >= 0) P.Vars(ProbeNestedParam) = Arg;
    P.RunFromLabel(P.LabelIndex(ProbeNestedLabel));
    Result = P.Vars(ProbeNestedResult);
  } catch (...) {
    P.LeaveProcedure(ProbeNestedLabel);
    throw;
  }
  P.LeaveProcedure(ProbeNestedLabel);
  return Result;
}

// Reading an id that was never set adds an empty Variant to the map and returns it.
Variant HostGet(void*, Integer Id) { return ProbeHostValues[Id]; }
void HostSet(void*, Integer Id, const Variant& Value) { ProbeHostValues[Id] = Value; }

}  // namespace

void InitProbes()
{
  static bool Done = false;
  if (Done) return;
  Done = true;
  InitializeScriptUnits();
  // TSc1Base itself is not in this list; its members are registered under its name below and
  // reached from the two descendants.
  RegisterClasses({TSc1Button::StaticClass(), TSc1Edit::StaticClass()});
  RegisterProp(
      "TSc1Base.Caption", [](TObject* I, TNativeArgs&, Variant& R) { R = Variant(Probe(I).Caption); },
      [](TObject* I, TNativeArgs& A, Variant&) { Probe(I).Caption = static_cast<String>(A[0]); });
  RegisterProp(
      "TSc1Base.Default", [](TObject* I, TNativeArgs&, Variant& R) { R = Variant(Probe(I).Default); },
      [](TObject* I, TNativeArgs& A, Variant&) { Probe(I).Default = static_cast<bool>(A[0]); });
  RegisterIndexedProp(
      "TSc1Base.Items", 1,
      [](TObject* I, TNativeArgs& A, Variant& R) { R = Probe(I).Items[static_cast<Integer>(A[0])]; },
      [](TObject* I, TNativeArgs& A, Variant&) { Probe(I).Items[static_cast<Integer>(A[0])] = A[1]; });
  RegisterProc("TSc1Base.Click", [](TObject* I, TNativeArgs&, Variant&) { ++Probe(I).Clicks; }, {pkNone});
  RegisterFunc(
      "Sc1Add4", [](TObject*, TNativeArgs& A, Variant& R) { R = A[0] + A[1] + A[2] + A[3]; },
      {pkValue, pkValue, pkValue, pkValue});
  RegisterProc(
      "Sc1Swap", [](TObject*, TNativeArgs& A, Variant&) { std::swap(A[0], A[1]); }, {pkVar, pkVar});
  RegisterFunc(
      "Sc1Fail", [](TObject*, TNativeArgs&, Variant&) { throw Exception("probe failure"); }, {pkNone});
  RegisterFunc(
      "Sc1RunNested", [](TObject*, TNativeArgs& A, Variant& R) { R = RunNested(A[0]); }, {pkValue});
  RegisterFunc(
      "Sc1TryNested",
      [](TObject*, TNativeArgs& A, Variant& R) {
        try {
          R = RunNested(A[0]);
        } catch (const Exception& E) {
          R = Variant(E.Message());
        }
      },
      {pkValue});
  // Reads R before writing it, so a script gets True only when the machine hands over an empty
  // result.
  RegisterFunc(
      "Sc1FreshResult", [](TObject*, TNativeArgs&, Variant& R) { R = Variant(VarIsEmpty(R)); }, {pkNone});
  // Takes no parameters yet reads A[0], which shows what the argument area holds at the time of
  // the call.
  RegisterFunc("Sc1FirstArg", [](TObject*, TNativeArgs& A, Variant& R) { R = A[0]; }, {pkNone});
  RegisterConst("Sc1Money", Variant(Currency(5)));
  RegisterGlobalDynaVars("Sc1Host", TDynaVarNameTOId(HostNameToId, nullptr), TDynaSetVar(HostSet, nullptr),
                         TDynaGetVar(HostGet, nullptr));
}

String RunOutput(const String& Source, const tobjcollect* Named)
{
  InitProbes();
  String Output;
  PrintHook = [&](const String& Line) { Output += Line + "\n"; };
  try {
    RunScript(Source, Named);
  } catch (const Exception& E) {
    Output += "!" + String(E.ClassName()) + ": " + E.Message();
  }
  PrintHook = nullptr;
  return Output;
}

TCompileFault CompileFault(const String& Source, const tobjcollect* Named)
{
  InitProbes();
  try {
    CompileScript(Source, Named);
  } catch (const ECompilerError& E) {
    // Cuts the bare text out of the wrapped message. For "Syntax error in  (3): \r\nBad." At is 20
    // and the size 28, so the text starts at 24 and 28 - 20 - 4 - 1 = 3 characters remain: "Bad",
    // without the dot. The prefix test comes first, so back() is not reached for an empty message.
    const String& M = E.Message();
    const String Head = ": \r\n";
    size_t At = M.find(Head);
    if (M.rfind("Syntax error in  (", 0) == 0 && At != String::npos && M.back() == '.')
      return {M.substr(At + Head.size(), M.size() - At - Head.size() - 1), E.Line()};
    return {M, E.Line()};
  }
  return {};
}
