// The bytecode machine: fresh slots, entering procedures from outside, recursion, nested runs with their
// own position and depth (also when they raise), the call-depth limit, and the native argument area.
#include <gtest/gtest.h>

#include <limits>

#include "ScriptProbe.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"
#include "script/h_sys.h"

namespace {

// Collects what scripts print, with a newline after each hooked line. The hook holds this object's
// address, so a test declares it before loading the program and it outlives the runs; the
// destructor then clears the hook. The constructor also calls InitProbes, so tests that declare a
// TPrinted need no call of their own.
struct TPrinted {
  String Text;
  TPrinted()
  {
    InitProbes();
    PrintHook = [this](const String& Line) { Text += Line + "\n"; };
  }
  ~TPrinted() { PrintHook = nullptr; }
};

// The label and the slots of a procedure of a compiled unit.
struct TProc {
  Integer Label, FirstParam, Result;
};
// Compiles Source into a throwaway stream just to read the identifier table. The numbers fit a
// program from LoadScript because both come from the same text. Callers pass Name in upper case,
// the form in which the scanner delivers identifiers. A procedure without parameters gets -1 as
// FirstParam; an unknown name raises, so a misspelt test stops here rather than running from a
// wrong label.
TProc ProcOf(const String& Source, const String& Name)
{
  TMemoryStream Out;
  THalCompiler C(Source, Out);
  C.Compile();
  const TIdentListItem* P = C.Identifiers().Find(Name);
  if (!P) throw Exception("no procedure " + Name);
  return {P->Value, P->ParamSlots.empty() ? -1 : P->ParamSlots[0], P->ResultSlot};
}

TEST(MachineTest, FreshSlotsAreIntegerZeroAndKeepTheirValuesBetweenRuns)
{
  TPrinted Out;
  // The script assigns neither variable a starting value. Each run prints type code 3 (varInteger)
  // and 0 for x, while n goes to 1 and then 2, because the second Run starts from the slots the
  // first one left.
  auto P = LoadScript("var x, n: Integer; begin Print(VarType(x), ' ', x); n := n + 1; Print(n) end.");
  EXPECT_EQ(VarType(P->Vars(kSlotCount - 1)), varInteger);
  P->Run();
  P->Run();
  EXPECT_EQ(Out.Text, "3 0\n1\n3 0\n2\n");
  // Valid slot numbers run from 0 to kSlotCount - 1; one past the end and -1 both raise.
  EXPECT_THROW(P->Vars(Integer(kSlotCount)), EListError);
  EXPECT_THROW(P->Vars(-1), EListError);
}

TEST(MachineTest, AProcedureEnteredAtItsLabelStopsAtItsReturn)
{
  TPrinted Out;
  const String Source = "procedure Hello(Who: String); begin Print('hello ', Who) end;"
                        " begin Print('main') end.";
  TProc Hello = ProcOf(Source, "HELLO");
  auto P = LoadScript(Source);
  // The parameter slot is written after EnterProcedure and before the run, and LeaveProcedure
  // closes the entry with the same label.
  P->EnterProcedure(Hello.Label);
  P->Vars(Hello.FirstParam) = Variant("there");
  P->RunFromLabel(P->LabelIndex(Hello.Label));
  P->LeaveProcedure(Hello.Label);
  // The missing 'main' shows that the run ended at the procedure's return and did not go on into
  // the unit's main body.
  EXPECT_EQ(Out.Text, "hello there\n");
  // RunFromLabel expects the index that LabelIndex gives for a label. An index far outside the
  // table raises instead of running from a stray position.
  EXPECT_THROW(P->RunFromLabel(1 << 20), EListError);
}

TEST(MachineTest, NativeResultAndArgumentArea)
{
  TPrinted Out;
  // Sc1Add4 gives 5 + 6 + 7 + 8 = 26 and is evaluated before Sc1FirstArg, which then still finds
  // the 5 in the first argument place.
  RunScript("begin Print(Sc1FreshResult, Sc1FreshResult); Print(Sc1Add4(5, 6, 7, 8), ' ', Sc1FirstArg) end.");
  // A native without parameters sees the argument area of the call before it.
  EXPECT_EQ(Out.Text, "TrueTrue\n26 5\n");
}

TEST(MachineTest, CallDepthIsLimited)
{
  TPrinted Out;
  const String Source = "function Down(n: Integer): Integer; begin if n = 0 then Result := 0"
                        " else Result := Down(n - 1) + 1 end;"
                        " var Depth: Integer; begin Print(Down(Depth)) end.";
  auto P = LoadScript(Source);
  TMemoryStream Image;
  THalCompiler C(Source, Image);
  C.Compile();
  // The script never assigns Depth, so the test sets it from outside. The reference is taken once
  // and written again before later runs, which relies on the slot staying in place.
  Variant& Depth = P->Vars(C.Identifiers().Find("DEPTH")->Value);
  Depth = Variant(1000);  // Down(1000) .. Down(0): 1001 calls, the limit exactly
  EXPECT_NO_THROW(P->Run());
  // Down(1001) to Down(0) would be 1002 calls, one over the limit.
  Depth = Variant(1001);
  for (int I = 0; I < 3; ++I) {
    try {
      P->Run();
      FAIL() << "no stack overflow";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Stack overflow: more than 1001 nested calls");
    }
  }
  // The failed runs left nothing behind: the full depth is available again.
  Depth = Variant(1000);
  EXPECT_NO_THROW(P->Run());
  // Down(n) returns n, one added per level. The three failed runs print nothing, since Print gets
  // its argument only after Down has returned.
  EXPECT_EQ(Out.Text, "1000\n1000\n");
}

TEST(MachineTest, NestedRunsKeepTheirOwnPositionAndDepth)
{
  TPrinted Out;
  // Outer is running (two calls deep) when a native runs Inner as a nested run.
  const String Source = "function Inner(k: Integer): Integer; begin Print('inner ', k);"
                        " if k = 99 then Sc1Fail; Result := k * 10 end;"
                        " function Outer(n: Integer): Integer; var Local: Integer; begin Local := n + 1;"
                        " if n > 0 then Result := Outer(n - 1) + Local"
                        " else Result := Sc1RunNested(7) + Length(Sc1TryNested(99)) + Local end;"
                        " begin Print(Outer(2)) end.";
  TProc Inner = ProcOf(Source, "INNER");
  auto P = LoadScript(Source);
  // The Probe variables describe the nested entry for the natives that the script calls, so they
  // must be set before Run. ProbeProgram is a plain pointer that owns nothing.
  ProbeProgram = P.get();
  ProbeNestedLabel = Inner.Label;
  ProbeNestedParam = Inner.FirstParam;
  ProbeNestedResult = Inner.Result;
  // Outer(2), Outer(1) and Outer(0) hold 3, 2 and 1 in Local when the nested runs start. Outer(0)
  // gives 70 + 13 + 1 = 84, Outer(1) adds 2 and Outer(2) adds 3, making 89. A position or depth
  // lost in Inner, also when it raises, would break this unwinding.
  P->Run();
  // 70 from the nested run, 13 for "probe failure", then the locals 1 + 2 + 3.
  EXPECT_EQ(Out.Text, "inner 7\ninner 99\n89\n");
  // Cleared because the program is destroyed at the end of the test and the pointer would outlive
  // it.
  ProbeProgram = nullptr;
}

TEST(MachineTest, AProcedureEnteredFromOutsideWhileActiveKeepsItsActivation)
{
  TPrinted Out;
  // Walk(3) reaches Walk(0), which runs Walk(5) again from outside, as an event fired inside it would.
  const String Source = "function Walk(n: Integer): Integer; var Mine: Integer; begin Mine := n * 100;"
                        " if n = 3 then Result := Walk(0) + Mine"
                        " else if n = 0 then Result := Sc1RunNested(5) + Mine"
                        " else Result := n + Mine end;"
                        " begin Print(Walk(3)) end.";
  // A procedure has one fixed slot for each parameter and for its result, whoever calls it. The
  // nested Walk(5) therefore writes the same slots that the waiting Walk(0) uses, and these must
  // be put back afterwards. If Mine stayed at 500, Walk(0) would add 500 instead of its own 0.
  TProc Walk = ProcOf(Source, "WALK");
  auto P = LoadScript(Source);
  ProbeProgram = P.get();
  ProbeNestedLabel = Walk.Label;
  ProbeNestedParam = Walk.FirstParam;
  ProbeNestedResult = Walk.Result;
  P->Run();
  EXPECT_EQ(Out.Text, "805\n");  // 505 from the nested Walk(5), 0, then Walk(3)'s 300
  ProbeProgram = nullptr;
}

TEST(MachineTest, ARunThatRaisesLeavesTheProgramUsable)
{
  TPrinted Out;
  const String Source = "var Fail: Boolean;"
                        " function Deep(n: Integer): Integer; var Keep: Integer; begin Keep := n;"
                        " if n = 0 then begin if Fail then Sc1Fail; Result := 0 end"
                        " else Result := Deep(n - 1) + Keep end;"
                        " begin Print(Deep(10)) end.";
  TMemoryStream Image;
  THalCompiler C(Source, Image);
  C.Compile();
  auto P = LoadScript(Source);
  // Fail is set from outside and the script does not touch it, so one program can be made to raise
  // in one run and succeed in the next.
  P->Vars(C.Identifiers().Find("FAIL")->Value) = Variant(true);
  // The failure comes in Deep(0), with Deep(10) to Deep(1) still waiting for their results.
  EXPECT_THROW(P->Run(), Exception);
  EXPECT_GE(P->ErrorIndex(), 0);
  P->Vars(C.Identifiers().Find("FAIL")->Value) = Variant(false);
  // The second run adds the Keep values 10 + 9 + ... + 1 to 0 and prints 55. Activations left over
  // from the failed run would disturb that sum.
  P->Run();
  EXPECT_EQ(Out.Text, "55\n");
}

TEST(MachineTest, AnAssignmentBeforeAFailingOperationStands)
{
  TPrinted Out;
  const String Source = "var x: Integer; s: String; begin s := 'abc'; x := 5; x := s; x := x + 1 end.";
  TMemoryStream Image;
  THalCompiler C(Source, Image);
  C.Compile();
  auto P = LoadScript(Source);
  // A declared type does not restrict what a slot holds: x := s puts the string into the Integer
  // variable. The addition then raises because 'abc' is no number, and x keeps 'abc' rather than
  // going back to 5.
  EXPECT_THROW(P->Run(), EVariantError);
  EXPECT_EQ(static_cast<String>(P->Vars(C.Identifiers().Find("X")->Value)), "abc");
}

// The machine's integer paths must give what the Variant operations give: the same value of the same type,
// Integer widening to Int64 and Int64 to Double at their limits.
TEST(MachineTest, IntegerArithmeticAgreesWithVariantOperations)
{
  InitProbes();
  const String Source = "var a, b, Sum, Diff, Prod, Lt, Le, Gt, Ge, Jump: Integer;"
                        " begin Sum := a + b; Diff := a - b; Prod := a * b; Lt := a < b; Le := a <= b;"
                        " Gt := a > b; Ge := a >= b; if a < b then Jump := 1 else Jump := 0 end.";
  TMemoryStream Image;
  THalCompiler C(Source, Image);
  C.Compile();
  auto P = LoadScript(Source);
  auto Slot = [&](const char* Name) -> Variant& { return P->Vars(C.Identifiers().Find(Name)->Value); };
  const Int64 Max64 = std::numeric_limits<Int64>::max(), Min64 = std::numeric_limits<Int64>::min();
  // The values sit at the widening limits. 46341 squared is 2147488281, just above the largest
  // Integer, and 3037000500 squared is just above the largest Int64. The Int64 5 is small on
  // purpose: its type, not its size, has to decide the result type.
  const Variant Values[] = {Variant(0), Variant(1), Variant(-1), Variant(2147483647), Variant(-2147483647 - 1),
                            Variant(46341), Variant(static_cast<long long>(5)),
                            Variant(static_cast<long long>(3037000500LL)), Variant(static_cast<long long>(Max64)),
                            Variant(static_cast<long long>(Min64))};
  // The type is compared as well as the text, because an Integer 5 and an Int64 5 print alike.
  auto Same = [](const Variant& Got, const Variant& Want) {
    return VarType(Got) == VarType(Want) && VarToStr(Got) == VarToStr(Want);
  };
  // All 100 ordered pairs go through the same loaded program. A and B are rewritten before each
  // run, and the script assigns all its other variables itself, so no result carries over.
  for (const Variant& A : Values)
    for (const Variant& B : Values) {
      Slot("A") = A;
      Slot("B") = B;
      P->Run();
      const String Case = VarToStr(A) + " " + VarToStr(B);
      EXPECT_TRUE(Same(Slot("SUM"), VarOp(A, B, opAdd))) << Case;
      EXPECT_TRUE(Same(Slot("DIFF"), VarOp(A, B, opSubtract))) << Case;
      EXPECT_TRUE(Same(Slot("PROD"), VarOp(A, B, opMultiply))) << Case;
      EXPECT_EQ(static_cast<bool>(Slot("LT")), VarCompare(A, B, opCmpLT)) << Case;
      EXPECT_EQ(static_cast<bool>(Slot("LE")), VarCompare(A, B, opCmpLE)) << Case;
      EXPECT_EQ(static_cast<bool>(Slot("GT")), VarCompare(A, B, opCmpGT)) << Case;
      EXPECT_EQ(static_cast<bool>(Slot("GE")), VarCompare(A, B, opCmpGE)) << Case;
      // Here the comparison steers a branch, while Lt above stores its value; both uses must agree
      // with VarCompare.
      EXPECT_EQ(static_cast<Integer>(Slot("JUMP")), VarCompare(A, B, opCmpLT) ? 1 : 0) << Case;
    }
}

}  // namespace
