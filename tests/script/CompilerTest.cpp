// The compiler, through what compiled units print: precedence, the for-limit rule, var parameters,
// nested, forward and recursive procedures, labels and goto, strings, natives, host variables and named
// objects; and the compile errors with their messages and lines.
#include <gtest/gtest.h>

#include "ScriptProbe.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"

namespace {

// One program and its expected text. Rows are independent: each source is compiled and run on its
// own, so a row can't rely on variables set by an earlier one.
struct TRunCase {
  // Printed when the row fails, because several sources are too long to recognise from the output.
  const char* Name;
  // A whole program or unit. Adjacent literals are joined without a line break, so a source stays
  // on one script line unless it contains \n, and each piece needs its own separating blank.
  const char* Source;
  // Compared in full. A Print puts its arguments side by side with no separator and ends with \n.
  // An exception that leaves the script is appended as "!Class: message" without a newline, as in
  // the division by zero row.
  const char* Output;
};

// The loop rows fix a rule that differs from usual Pascal: a variable limit is read again on every
// pass. With n = 3 and n := 2 in the body, passes 1 and 2 run, then 3 is beyond the new limit.
// After a loop the variable is one step past the limit, so 1 to 3 leaves 4, and 5 to 1 leaves 5
// without a pass. At 2147483647 that step widens the variable to a 64-bit integer (VarType 20);
// wrapping round would keep the loop running.
TEST(CompilerTest, ProgramsPrint)
{
  // The recursion rows fail if a call overwrites its caller's locals, Result or temporaries.
  // Walk(n) adds Walk(n - 1) + i for i = 1 and 2, then n: Walk(1) = 4, Walk(2) = 4 + 1 + 4 + 2 + 2
  // = 13, Walk(3) = 13 + 1 + 13 + 2 + 3 = 32. Arguments are taken from left to right, each with
  // its value at that moment: in Sc1Add4(x, Bump(x), x, 0) with x = 1 the first is 1, Bump gives 0
  // and raises x, and the third is 2, so the sum is 3.
  const TRunCase Cases[] = {
      {"precedence", "begin Print(1 + 2 * 3); Print((1 + 2) * 3); Print(-2 * 3); Print(2 - 3 - 4);"
                     " Print(7 div 2 * 2); Print(7 mod 3); Print(not 1 = -2); Print(1 shl 4 or 1);"
                     " Print(6 and 3 xor 1); Print(1 < 2, 2 <= 1, 3 >= 3, 2 > 3, 1 <> 2) end.",
       "7\n9\n-6\n-5\n6\n1\nTrue\n17\n3\nTrueFalseTrueFalseTrue\n"},
      {"equality by type", "begin Print(1 = 1, 1 = 1.0, 1 <> 1.0, 'a' = 1, 'a' = 'a', True = True) end.",
       "TrueFalseTrueFalseTrueTrue\n"},
      {"reals", "begin Print(3.5 * 2, ' ', 1 / 2, ' ', 2.25) end.", "7 0.5 2.25\n"},
      {"numbers", "begin Print($0FF, ' ', $0FFFFFFFF, ' ', 0x1f, ' ', 0xZZ, ' ', 2147483647) end.",
       "255 -1 31 0 2147483647\n"},
      {"negative literals", "begin Print(-2147483648, ' ', VarType(-2147483648), ' ', -2.5, ' ', 1 - -3, ' ', -7 div 2)"
                            " end.",
       "-2147483648 3 -2.5 4 -3\n"},
      {"for limit", "var i, n: Integer; begin for i := 1 to 3 do Print(i); Print('after ', i);"
                    " n := 3; for i := 1 to n do begin Print(i); n := 2 end;"
                    " for i := 3 downto 1 do Print(i); Print('after ', i);"
                    " for i := 5 to 1 do Print('never'); Print(i) end.",
       "1\n2\n3\nafter 4\n1\n2\n3\n2\n1\nafter 0\n5\n"},
      {"for loops at the Integer limits", "var i: Integer; begin for i := 2147483646 to 2147483647 do Print(i);"
                                          " Print(i, ' ', VarType(i));"
                                          " for i := -2147483647 downto -2147483647 - 1 do Print(i);"
                                          " Print(i, ' ', VarType(i)) end.",
       "2147483646\n2147483647\n2147483648 20\n-2147483647\n-2147483648\n-2147483649 20\n"},
      {"while and repeat", "var i: Integer; begin i := 0; while i < 3 do i := i + 1; Print(i);"
                           " repeat i := i - 1; if i = 2 then Print('two'); until i = 1; Print(i) end.",
       "3\ntwo\n1\n"},
      {"if and else", "var a: Integer; begin a := 2; if a = 1 then Print('one') else if a = 2 then"
                      " Print('two') else Print('many'); if a > 5 then if a > 1 then Print('x') else"
                      " Print('dangling') end.",
       "two\n"},
      {"var parameters", "procedure Twice(var A: Integer; B: Integer); begin A := A * 2; B := 0 end;"
                         " var x, y: Integer; begin x := 5; y := 7; Twice(x, y); Print(x, ' ', y);"
                         " Twice(x, x); Print(x) end.",
       "10 7\n20\n"},
      {"nested procedures", "procedure Outer; var a: Integer;"
                            " procedure Inner(k: Integer); begin a := a + k end;"
                            " begin a := 10; Inner(1); Inner(2); Print(a) end; begin Outer end.",
       "13\n"},
      {"forward", "procedure B(n: Integer); forward;"
                  " procedure A(n: Integer); begin Print('A', n); if n > 0 then B(n - 1) end;"
                  " procedure B(n: Integer); begin Print('B', n); if n > 0 then A(n - 1) end;"
                  " begin A(3) end.",
       "A3\nB2\nA1\nB0\n"},
      {"property directives are names", "procedure P(Index: Integer; var Default: Integer); var Read, Write: Integer;"
                                        " begin Read := Index; Write := 1; Default := Read + Write end;"
                                        " var Stored: Integer; begin P(4, Stored); Print(Stored) end.",
       "5\n"},
      {"recursion", "function Fact(N: Integer): Integer; begin if N <= 1 then Result := 1"
                    " else Result := N * Fact(N - 1) end;"
                    " function Fib(N: Integer): Integer; begin if N < 2 then Result := N"
                    " else Result := Fib(N - 1) + Fib(N - 2) end;"
                    " function Sum(N: Integer): Integer; var Local: Integer; begin Local := N;"
                    " if N = 0 then Result := 0 else Result := Sum(N - 1) + Local end;"
                    " function Depth(N: Integer): Integer; begin if N = 0 then Result := 0 else begin"
                    " Print('at ', N, ' below ', Depth(N - 1)); Result := N end end;"
                    " begin Print(Fact(3), ' ', Fact(10), ' ', Fib(15), ' ', Sum(4)); Depth(3) end.",
       "6 3628800 610 10\nat 1 below 0\nat 2 below 1\nat 3 below 2\n"},
      {"values that live across a recursive call",
       "function Walk(n: Integer): Integer; var i, s: Integer; begin s := 0;"
       " if n > 0 then for i := 1 to 2 do s := s + Walk(n - 1) + i; Result := s + n end;"
       " procedure Rot(var a, b: Integer; n: Integer); begin if n > 0 then Rot(b, a, n - 1)"
       " else begin a := a + 1; b := b * 10 end end;"
       " function Rev(s: String): String; begin if Length(s) <= 1 then Result := s"
       " else Result := Rev(Copy(s, 2, 100)) + Copy(s, 1, 1) end;"
       " procedure Outer(n: Integer); var k: Integer; function Get(m: Integer): Integer; begin Result := k * m end;"
       " begin k := n; if n > 0 then Outer(n - 1); Print(Get(10) + k) end;"
       " function F(n: Integer): Integer; begin Result := n; if n > 0 then Result := F(n - 1) + Result end;"
       " function G(n: Integer): Integer; label Again; var k: Integer; begin k := 0; Result := 0;"
       " Again: if n > 0 then begin Result := Result + G(n - 1) + k; k := k + 1; if k < 2 then goto Again end end;"
       " var x, y: Integer; begin Print(Walk(3)); x := 1; y := 2; Rot(x, y, 1); Print(x, ' ', y);"
       " x := 1; y := 2; Rot(x, y, 2); Print(x, ' ', y); Rot(x, y, 3); Print(x, ' ', y);"
       " Print(Rev('abcd')); Outer(2); Print(F(3), ' ', G(2)) end.",
       "32\n10 3\n2 20\n20 21\ndcba\n0\n11\n22\n6 3\n"},
      {"arguments evaluated before binding",
       "function Sub(A, B: Integer): Integer; begin Result := A - B end;"
       " function Gcd(A, B: Integer): Integer; begin if B = 0 then Result := A else Result := Gcd(B, A mod B) end;"
       " begin Print(Sub(10, Sub(4, 1)), ' ', Gcd(48, 18), ' ', Sub(Sub(9, 2), Sub(5, 4))) end.",
       "7 6 6\n"},
      {"an argument keeps the value it had where it was written",
       "function Bump(var v: Integer): Integer; begin v := v + 1; Result := 0 end;"
       " function Add2(a, b: Integer): Integer; begin Result := a * 10 + b end;"
       " function Pair(a, b, Depth: Integer): String; begin if Depth = 0 then Result := IntToStr(a) + IntToStr(b)"
       " else Result := Pair(b, a, Depth - 1) end;"
       " var x: Integer; begin x := 1; Print(Sc1Add4(x, Bump(x), x, 0)); x := 1; Print(Add2(x, Bump(x)), ' ', x);"
       " Print(Pair(1, 2, 1), ' ', Pair(1, 2, 2)) end.",
       "3\n10 2\n21 12\n"},
      {"mutual recursion with var parameter",
       "procedure Odd(n: Integer; var Hits: Integer); forward;"
       " procedure Even(n: Integer; var Hits: Integer);"
       " begin Hits := Hits + 1; if n > 0 then Odd(n - 1, Hits) end;"
       " procedure Odd(n: Integer; var Hits: Integer);"
       " begin Hits := Hits + 10; if n > 0 then Even(n - 1, Hits) end;"
       " var h: Integer; begin Even(4, h); Print(h) end.",
       "23\n"},
      {"temporaries do not reach later declarations",
       "procedure P; var a: Integer; begin a := 1 + 2 + 3 + 4 end; var g: Integer;"
       " function F(x: Integer): Integer; begin Result := x * 2 + 1 end; var i, t: Integer;"
       " begin g := 5; for i := 1 to 3 do begin t := t + F(i); P end; Print(g, ' ', t, ' ', i) end.",
       "5 15 4\n"},
      {"Result read as written", "function F(a: Integer): Integer; begin Result := a; Result := Result * 2 end;"
                                 " begin Print(F(4)) end.",
       "8\n"},
      {"labels and goto", "label Again, Done; var i: Integer; begin Again: i := i + 1; if i < 3 then goto Again;"
                          " Print(i); goto Done; Print('skipped'); Done: Print('end') end.",
       "3\nend\n"},
      {"labels local to their routine", "procedure P; label L; var k: Integer; begin k := 0; L: k := k + 1;"
                                        " if k < 2 then goto L; Print('P', k) end;"
                                        " label L; begin P; goto L; Print('no'); L: Print('main') end.",
       "P2\nmain\n"},
      {"strings", "var s: String; begin s := 'it''s'; s := s + ' ' + #65 'b' #67; Print(s);"
                  " Print(\"double \"\"quoted\"\"\", ''); Print('x=', 5) end.",
       "it's AbC\ndouble \"quoted\"\nx=5\n"},
      {"long string constant", "begin Print('"
                               "0123456789012345678901234567890123456789012345678901234567890123456789"
                               "0123456789012345678901234567890123456789012345678901234567890123456789"
                               "0123456789012345678901234567890123456789012345678901234567890123456789"
                               "0123456789012345678901234567890123456789012345678901234567890123456789') end.",
       "0123456789012345678901234567890123456789012345678901234567890123456789"
       "0123456789012345678901234567890123456789012345678901234567890123456789"
       "0123456789012345678901234567890123456789012345678901234567890123456789"
       "0123456789012345678901234567890123456789012345678901234567890123456789\n"},
      {"lists", "var l: Integer; begin l := [1, 'two', 3.5]; Print(VarArrayHighBound(l, 1), ' ', VarType(l));"
                " Print(VarArrayHighBound([], 1)) end.",
       "3 8204\n0\n"},
      {"run-time natives", "var s: String; begin s := 'abcdef'; Delete(s, 2, 3); Print(Pos('c', 'abc'), ' ',"
                           " Copy('abcdef', 2, 3), ' ', s, ' ', Length(s), ' ', IntToStr(42) + '!') end.",
       "3 bcd aef 3 42!\n"},
      {"natives with carriers", "var a, b: Integer; begin a := 1; b := 2; Sc1Swap(a, b);"
                                " Print(a, b, ' ', Sc1Add4(1, 2, 3, 4), ' ',"
                                " Sc1Add4(a, b, Sc1Add4(1, 1, 1, 1), 0)) end.",
       "21 10 7\n"},
      {"host variables", "begin speed := 3; colour := speed + 1; Print(speed, ' ', colour) end.", "3 4\n"},
      {"class declarations and methods",
       "unit Unit1; interface uses Classes; type TForm1 = class(TForm) private public"
       " procedure Go(n: Integer); virtual; function Twice(n: Integer): Integer; end;"
       " var Form1: TForm1; implementation"
       " procedure TForm1.Go(n: Integer); begin Print('go ', TForm1.Twice(n)) end;"
       " function TForm1.Twice(n: Integer): Integer; begin Result := n * 2 end;"
       " begin TForm1.Go(21) end.",
       "go 42\n"},
      {"empty main block", "unit Unit1; interface implementation procedure P; begin Print('no') end; end.", ""},
      {"run-time error passes through", "var a: Integer; begin a := 1; Print(a div 0) end.",
       "!EDivByZero: Division by zero"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, so one run shows every
  // program that a compiler change affects.
  for (const TRunCase& C : Cases) EXPECT_EQ(RunOutput(C.Source), C.Output) << C.Name;
}

// Names the script doesn't declare can still resolve to parameters in the store behind
// InternalVar, which outlives a run. The test passes values both ways through it.
TEST(CompilerTest, SharedParametersAreVariables)
{
  // The main block has no Result of its own, so the assignment goes to the shared store. Nothing
  // is printed, hence the empty output.
  EXPECT_EQ(RunOutput("begin Result := 2 + 3 end."), "");
  // Read after the run has ended, which shows that the value stays in the store and not in the
  // finished program.
  EXPECT_EQ(static_cast<Integer>(InternalVar()->Result()), 5);
  // This has to come before the compile: an undeclared name that is unknown everywhere is the
  // compile error "Variable <...> not defined".
  InternalVar()->Set("Sc1P", Variant(41));
  // GetHalParam reads the store while the script is still running, so 42 shows that the assignment
  // is written through at once and not held back until the end.
  EXPECT_EQ(RunOutput("begin Sc1P := Sc1P + 1; Print(GetHalParam('Sc1P')) end."), "42\n");
  // Set under "Sc1P" and fetched as "SC1P": lookup in the store ignores case.
  EXPECT_EQ(static_cast<Integer>(InternalVar()->Get("SC1P")), 42);
  // Values left here would be visible to later tests, where an undeclared name could then compile
  // instead of failing.
  InternalVar()->Clear();
}

// Host variables are a third source of names, after declared variables and shared parameters.
// Their values live in ProbeHostValues, outside the compiled program.
TEST(CompilerTest, HostVariablesAreReadAndWrittenThroughTheirSource)
{
  // The map is shared with other tests, and the "host variables" row of ProgramsPrint also writes
  // speed, so the test starts from an empty one.
  ProbeHostValues.clear();
  // Written as Speed and read as SPEED, which resolve to the same host variable.
  EXPECT_EQ(RunOutput("begin Speed := 3; Print(SPEED * 2) end."), "6\n");
  // The script's speed is kept under key 7, so this looks at the host's side without going through
  // the script again.
  EXPECT_EQ(static_cast<Integer>(ProbeHostValues[7]), 3);
  // A declared variable of the same name wins, for reading as for writing.
  ProbeHostValues[7] = 100;
  // The host holds 100 and the script assigns 1. Printing 100 would mean that the read went to the
  // host.
  EXPECT_EQ(RunOutput("var speed: Integer; begin speed := 1; Print(speed) end."), "1\n");
  // Still 100, so the assignment didn't reach the host either. The printed 1 alone can't show
  // this, as a write and a read both going to the host would print 1 as well.
  EXPECT_EQ(static_cast<Integer>(ProbeHostValues[7]), 100);
}

// Two live components and the names by which scripts reach them. The unnamed namespace keeps this
// struct apart from the one with the same name in ClassBindingsTest.cpp.
struct TProbeForm {
  // Must stay the first member: members are initialised in declaration order, and the two below
  // are constructed with its address. It owns both and frees them when the fixture goes.
  TComponent Owner{nullptr};
  // Freed by Owner, so the fixture has no destructor. FreedObjectsAreNotReached deletes it early,
  // which relies on a component leaving its owner's list when it is destroyed.
  TSc1Button* Button1 = new TSc1Button(&Owner);
  TSc1Edit* Edit1 = new TSc1Edit(&Owner);
  // Passed to the compiler by address, so the fixture has to stay in place while a script using
  // these names is compiled and run.
  tobjcollect Named;
  TProbeForm()
  {
    // Runs for every fixture and from other tests too, so it has to tolerate repeated calls.
    InitProbes();
    Named.Add("Button1", Button1);
    Named.Add("Edit1", Edit1);
    Named.Add("Self", &Owner);
  }
};

// Every script effect is checked on the C++ object as well as in the printed text, since a script
// reading back its own write could be looking at the wrong object.
TEST(CompilerTest, NamedObjectsActOnTheirOwnObject)
{
  TProbeForm F;
  // Only Edit1 gets this text. The script can print it from Button1 only after really copying it
  // from one object to the other.
  F.Edit1->Caption = "from edit";
  EXPECT_EQ(RunOutput("begin Button1.Caption := Edit1.Caption; Print(Button1.Caption) end.", &F.Named),
            "from edit\n");
  // Had both names led to Edit1, the script would have printed the same text; only Button1's own
  // field tells the two cases apart.
  EXPECT_EQ(F.Button1->Caption, "from edit");
  // Covers the three ways to use a member: a plain property, an indexed property and a method call
  // without parentheses.
  EXPECT_EQ(RunOutput("begin Button1.Default := True; Button1.Items[2] := 'two'; Button1.Click;"
                      " Button1.Click; Print(Button1.Default, ' ', Button1.Items[2]) end.",
                      &F.Named),
            "True two\n");
  EXPECT_TRUE(F.Button1->Default);
  // Two Click statements give exactly 2, so each call is carried out once.
  EXPECT_EQ(F.Button1->Clicks, 2);
  // Edit1 has the same member, so this catches a write that reached both objects or the wrong one.
  EXPECT_FALSE(F.Edit1->Default);
  // Through a variable typed with a registered class; equality and nil by object identity.
  EXPECT_EQ(RunOutput("var b: TSc1Button; x: Integer; begin b := Button1; b.Caption := 'via var';"
                      " Print(b = Button1, b = Edit1, b = nil, x = nil); b := nil; Print(b = nil) end.",
                      &F.Named),
            "TrueFalseFalseTrue\nTrue\n");
  // The variable holds a reference and not a copy: changing b.Caption changes Button1 itself.
  // Setting b to nil afterwards only clears the variable.
  EXPECT_EQ(F.Button1->Caption, "via var");
  // A component field declared in the form class keeps meaning the live component.
  EXPECT_EQ(RunOutput("type TForm1 = class(TForm) Button1: TSc1Button; end;"
                      " begin Button1.Caption := 'field' end.",
                      &F.Named),
            "");
  // The class declaration introduces a second meaning for Button1. If the declared field hid the
  // named object, the caption would still be "via var".
  EXPECT_EQ(F.Button1->Caption, "field");
}

// A compiled program can be run after an object it names has been destroyed. That must end in an
// exception and not in a call through a dangling pointer.
TEST(CompilerTest, FreedObjectsAreNotReached)
{
  TProbeForm F;
  // Compiled once and run twice, so the second run uses references resolved while the button was
  // alive. P is declared after F and is therefore destroyed first.
  std::unique_ptr<TBinProg> P = LoadScript("var b: TSc1Button; begin b := Button1; b.Click end.", &F.Named);
  P->Run();
  // Shows that the program works while the object exists; otherwise the later exception could have
  // some other cause.
  EXPECT_EQ(F.Button1->Clicks, 1);
  delete F.Button1;
  // Written out instead of EXPECT_THROW because the message matters as well as the type.
  try {
    P->Run();
    FAIL() << "ran on a freed object";
  } catch (const Exception& E) {
    // A freed object has its own message, different from the "Object reference is nil" a script
    // gets for an empty reference.
    EXPECT_EQ(E.Message(), "Object reference is no longer valid");
  }
}

// One faulty source with the single error expected from it. Compilation stops at the first fault,
// so many sources are fragments that end right after it.
struct TFaultCase {
  const char* Source;
  // The full text, compared exactly. Identifiers appear in upper case however the source spells
  // them, so a second y is reported as <Y>.
  const char* Message;
  // Counted from 1 and raised by each \n in Source.
  Integer Line;
};

// Covers declarations, statements, labels, constants and calls. Each row fixes both the wording
// and the position of an error.
TEST(CompilerTest, CompileErrors)
{
  const TFaultCase Cases[] = {
      {"program ;", "Program name expected", 1},
      {"program P begin end.", "Operator delimeter expected", 1},
      {"uses Classes, 1;", "Identifier expected", 1},
      {"label ;", "Label name expected", 1},
      {"label A,\n a;", "Label <A> already defined", 2},
      {"label A B", "Comma or delimeter expected", 1},
      {"const X = 1;", "Error in declaration block", 1},
      {"var ;", "Variable name expected", 1},
      {"var x Integer;", "Error in variable declaration block", 1},
      {"var x, y: Integer;\nvar y: Integer;", "Variable <Y> already defined", 2},
      {"type T = Integer;", "Only class declarations allowed", 1},
      {"type T class end;", "T declaration  error", 1},
      {"type T = class(1) end;", "Parent name expected", 1},
      {"type T = class(TForm; end;", ") Expected", 1},
      {"type T = class\n property X: Integer; end;", "Properties not implemented", 2},
      {"type T = class 5 end;", "Error in declaration block", 1},
      {"procedure P(x); begin end;", "Method declaration error", 1},
      {"procedure P(1: Integer); begin end;", "Method parameters declaration error", 1},
      {"procedure P; var a: Integer; end;", "BEGIN expected", 1},
      {"procedure P; begin end; procedure P; begin end;", "Function P is already defined", 1},
      {"var x: Integer; begin if x x := 1 end.", "THEN expected", 1},
      {"var x: Integer;\nbegin\n  if x then x := 1\n  x := 2\nend.", "ELSE expected", 3},
      {"var x: Integer; begin repeat if x then x := 1 until x end.", "ELSE expected", 1},
      {"var x: Integer; begin while x x := 1 end.", "DO expected", 1},
      {"var x: Integer; begin repeat x := 1;\n\n", "UNTIL Expected", 3},
      {"begin\n for y := 1 to 2 do end.", "Variable <Y> not defined", 2},
      {"var i: Integer; begin for 1 := 1 to 2 do end.", "Variable name expected", 1},
      {"var i: Integer; begin for i = 1 to 2 do end.", "Colon expected", 1},
      {"var i: Integer; begin for i : 1 to 2 do end.", "= expected", 1},
      {"var i: Integer; begin for i := 1 upto 2 do end.", "TO or DOWNTO expected", 1},
      {"var i: Integer; begin for i := 1 to 2 i := 3 end.", "DO expected", 1},
      {"begin goto 5 end.", "Label name expected", 1},
      {"begin goto L end.", "Label <L> not defined", 1},
      {"label L; begin L: end.", "Link Error", 1},
      {"label L; begin goto L end.", "Link Error", 1},
      {"label L; begin L: ; L: end.", "Label <L> already defined", 1},
      {"label L;\nprocedure P;\nbegin\n  goto L\nend;\nbegin L: goto L end.", "Label <L> not defined", 4},
      {"type T = class procedure M; end;\nbegin T.M end.", "Link Error", 2},
      {"begin ; end.", "Unknown identifier: 0", 1},
      {"begin else end.", "Unknown identifier: ELSE", 1},
      {"var x: Integer;\nbegin\n  x := 1\n  x := 2\nend.", "Operator delimeter expected", 3},
      {"begin\n  x := 1\nend.", "Variable <X> not defined", 2},
      {"begin Nowhere(1) end.", "Unknown identifier: NOWHERE", 1},
      {"begin\n  x := 1;", "Variable <X> not defined", 2},
      {"begin", "END expected", 1},
      {"var x: Integer; begin x := (1 + 2 end.", ") expected", 1},
      {"var x: Integer; begin x := [1, 2 end.", "] expected but END found", 1},
      {"var x: Integer; begin x := Format('%d', 1) end.", "[ expected but 1 found", 1},
      {"var x: Integer; begin x := $FF end.", "Hex constant declaration error", 1},
      {"var x: Integer; begin x := $100000000 end.", "Hex constant declaration error", 1},
      {"var x: Integer; begin x := 0x100000000 end.", "Hex constant declaration error", 1},
      {"var x: Integer; begin x := 1.x end.", "Real constant declaration error", 1},
      {"var x: Integer; begin x := #x end.", "String constant declaration error", 1},
      {"var x: Integer; begin x := #256 end.", "String constant declaration error", 1},
      {"var x: Integer; begin x := 2147483648 end.", "Integer constant out of range", 1},
      {"var x: Integer; begin x := -2147483649 end.", "Integer constant out of range", 1},
      {"function F(a: Integer): Integer; begin end; var x: Integer; begin x := F end.", "Invalid procedure usage",
       1},
      {"var x: Integer; begin x := Print('a') end.", "Invalid procedure usage", 1},
      {"function G: Integer; begin Result := 1 end; var x: Integer; begin G; x := G end.",
       "Invalid procedure usage", 1},
      {"begin Sc1Add4 end.", "( expected", 1},
      {"begin Print(Sc1Add4(1 2)) end.", "Comma expected", 1},
      {"begin Print(Sc1Add4(1, 2, 3, 4, 5)) end.", ") expected", 1},
      {"begin Sc1Swap(1, 2) end.", "Variable name expected", 1},
      {"var q: Integer; begin Sc1Swap(q, r) end.", "Variable <R> not defined", 1},
      {"procedure P(var a: Integer); begin end; begin P(1) end.", "Variable name expected", 1},
      {"var x: Integer; begin x := Sc1Money end.", "Unknown variable type during writing program", 1},
      {"begin x.\n5 := 1 end.", "Identifier expected", 2},
      {"a!b", "Bad identifier name <A!B>", 1},
  };
  for (const TFaultCase& C : Cases) {
    // CompileFault hands the error back as a value. A source that compiles gives an empty message,
    // which fails the comparison below.
    TCompileFault F = CompileFault(C.Source);
    // These rows have no names, so the source itself identifies the one that failed.
    EXPECT_EQ(F.Message, C.Message) << C.Source;
    EXPECT_EQ(F.Line, C.Line) << C.Source;
  }
}

// Each limit is tried on both sides, with the largest accepted count and one more, so a shift by
// one in either direction fails. The sources are generated, being too long to write out.
TEST(CompilerTest, CompileErrorsAtTheLimits)
{
  // 1001 slots: a unit with 1001 variables compiles, one more does not.
  auto Variables = [](int N) {
    // Variables(3) gives "var v0, v1, v2: Integer; begin end."; each name takes one slot.
    String S = "var ";
    for (int I = 0; I < N; ++I) S += (I ? ", v" : "v") + IntToStr(I);
    return S + ": Integer; begin end.";
  };
  EXPECT_EQ(CompileFault(Variables(1001)).Message, "");
  EXPECT_EQ(CompileFault(Variables(1002)).Message, "Too many variables (at most 1001 slots)");
  // 100 parameters.
  auto Params = [](int N) {
    String S = "procedure P(";
    // Each parameter carries its own type, so Params(2) gives "procedure P(p0: Integer; p1:
    // Integer); begin end; begin end."
    for (int I = 0; I < N; ++I) S += (I ? "; p" : "p") + IntToStr(I) + ": Integer";
    return S + "); begin end; begin end.";
  };
  EXPECT_EQ(CompileFault(Params(100)).Message, "");
  EXPECT_EQ(CompileFault(Params(101)).Message, "Too many parameters (at most 100)");
  // Nesting is bounded: too deep is a compile error, never a stack overflow.
  String Deep = "var x: Integer; begin x := " + String(5000, '(') + "1" + String(5000, ')') + " end.";
  // The parentheses balance, so depth is the only fault in the expression.
  EXPECT_EQ(CompileFault(Deep).Message, "Nesting too deep (more than 256 levels)");
  // The 12000 blanks only lengthen the text. They don't count as nesting, so the expected error
  // comes from the begins alone.
  String DeepBlocks = "begin " + String(2000 * 6, ' ');
  // None of these blocks is closed. The depth check has to stop the compiler on the way down,
  // before it could report that END is expected.
  for (int I = 0; I < 2000; ++I) DeepBlocks += "begin ";
  EXPECT_EQ(CompileFault(DeepBlocks).Message, "Nesting too deep (more than 256 levels)");
}

// Fixes the smallest possible result exactly, so a change in the generated code or in the saved
// form shows up here first.
TEST(CompilerTest, EmptyUnitCompilesToAJumpAndAStop)
{
  TMemoryStream Out;
  // The compiler writes to Out, which is declared before it and so outlives it.
  THalCompiler C("unit Unit1; interface implementation end.", Out);
  C.Compile();
  // ASSERT, because the next lines index the two elements.
  ASSERT_EQ(C.Program().Code.size(), 2u);
  EXPECT_EQ(C.Program().Code[0], (TInstruction{0, 0, 19}));
  EXPECT_EQ(C.Program().Code[1], (TInstruction{0, 0, 26}));
  // The only label holds 1, which is the index of the second and last instruction.
  EXPECT_EQ(C.Program().Labels, std::vector<std::uint32_t>{1});
  // Checks the length of the saved program, so a change in the stream layout fails even when the
  // instructions stay the same.
  EXPECT_EQ(Out.Size(), 40);
}

// The identifier list can be queried after compiling. Names are stored in upper case and qualified
// by their routine, which keeps locals of different routines apart.
TEST(CompilerTest, IdentifiersListDeclaredProceduresWithTheirParameters)
{
  InitProbes();
  TMemoryStream Out;
  THalCompiler C("type TForm1 = class(TForm) procedure Button1Click(Sender: TObject); end;"
                 " var Form1: TForm1;"
                 " procedure TForm1.Button1Click(Sender: TObject); var Count: Integer; begin end;"
                 " begin end.",
                 Out);
  C.Compile();
  const TIdentListItem* Click = C.Identifiers().Find("TFORM1.BUTTON1CLICK");
  // ASSERT, because Click is dereferenced below.
  ASSERT_NE(Click, nullptr);
  EXPECT_TRUE(Click->IsProcedure);
  // Only Sender counts; the local Count and the implicit RESULT have entries of their own but
  // aren't parameters.
  EXPECT_EQ(Click->ParamCount, 1);
  EXPECT_EQ(Click->ParamNames, std::vector<String>{"SENDER"});
  ASSERT_NE(C.Identifiers().Find("TFORM1.BUTTON1CLICK.SENDER"), nullptr);
  // The declared type is kept as a name, in upper case like the identifiers.
  EXPECT_EQ(C.Identifiers().Find("TFORM1.BUTTON1CLICK.SENDER")->TypeName, "TOBJECT");
  EXPECT_NE(C.Identifiers().Find("TFORM1.BUTTON1CLICK.COUNT"), nullptr);
  // The entry exists even though this is a procedure and returns nothing.
  EXPECT_NE(C.Identifiers().Find("TFORM1.BUTTON1CLICK.RESULT"), nullptr);
  // A variable declared outside any routine is listed without a prefix.
  EXPECT_NE(C.Identifiers().Find("FORM1"), nullptr);
}

}  // namespace
