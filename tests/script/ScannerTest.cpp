// The scanner: tokens, comments, strings, numbers, keywords and registered constants, its errors with
// their lines, peeking, and the message pump with its throttle and re-entry guard.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/classes/Streams.h"
#include "script/Compiler.h"
#include "script/NativeRegistry.h"
#include "script/Scanner.h"

namespace {

// The tokens of Source, each as "kind:text": I identifier, K keyword, S string, N number, H 0x-number,
// C constant (its name), a symbol as itself; "!" and the message when the scanner raised.
String Tokens(const String& Source)
{
  // Reads until tokEnd. Tokens found before an error stay in the result, so a test sees how far
  // the scanner got as well as why it stopped.
  THalScanner S(Source);
  String Out;
  try {
    for (;;) {
      const THalToken& T = S.GetToken();
      if (T.Kind == tokEnd) break;
      if (!Out.empty()) Out += ' ';
      // Kinds below 256 are the character codes of the symbols themselves.
      if (T.Kind < 256) Out += char(T.Kind);
      else if (T.Kind == tokIdentifier) Out += "I:" + T.Text;
      else if (T.Kind == tokString) Out += "S:" + T.Text;
      else if (T.Kind == tokNumber) Out += "N:" + T.Text;
      else if (T.Kind == tokHexNumber) Out += "H:" + T.Text;
      else if (T.Kind == tokConstant) Out += "C:" + ResConstList().Names(T.Index);
      else Out += "K:" + T.Text;
    }
  } catch (const ECompilerError& E) {
    Out += (Out.empty() ? "!" : " !") + E.Message();
  }
  return Out;
}

// Builds the expected error with the "!" that Tokens puts in front, so the two can be compared
// directly.
String Fault(const String& Message, int Line)
{
  return "!Syntax error in  (" + std::to_string(Line) + "): \r\n" + Message + ".";
}

TEST(ScannerTest, Tokens)
{
  RegisterConst("scanProbeConst", Variant(7));
  RegisterConst("Begin", Variant(1));  // a keyword always wins
  // The table pins some unusual readings. Brace comments do not nest: the first } ends them, which
  // leaves the last one as a stray character. The digit before x in a hexadecimal number is
  // dropped, so 1x5 reads as 5. 3.14, <> and := are not joined here but arrive as separate tokens.
  struct TCase {
    const char* Source;
    const char* Expected;
  } Cases[] = {
      {"x := 1 -- note", "I:X : = N:1"},
      {"a--b", "I:A"},
      {"a // rest\nb", "I:A I:B"},
      {"a - b / c", "I:A - I:B / I:C"},
      {"(* a *) b", "I:B"},
      {"/* a */ b", "I:B"},
      {"(* a ) * b *) c", "I:C"},
      {"{ a { b } c }", "I:C !Syntax error in  (1): \r\nBad identifier <}>."},
      {"'a' 'b'", "S:a S:b"},
      {"'it''s'", "S:it's"},
      {"\"say \"\"hi\"\"\"", "S:say \"hi\""},
      {"'x\"y' \"x'y\"", "S:x\"y S:x'y"},
      {"''", "S:"},
      {"$0FF", "$ N:0FF"},
      {"$FF", "$ I:FF"},
      {"0x1f", "H:1F"},
      {"1x5", "H:5"},
      {"3.14", "N:3 . N:14"},
      {"Begin BEGIN begin", "K:BEGIN K:BEGIN K:BEGIN"},
      {"scanprobeconst ScanProbeConst", "C:SCANPROBECONST C:SCANPROBECONST"},
      {"Button1.Default", "I:BUTTON1 . K:DEFAULT"},
      {"a<>b<=c>=d", "I:A < > I:B < = I:C > = I:D"},
      {"#13#10", "# N:13 # N:10"},
      {"caf\xC3\xA9 \xC3\x89t\xC3\xA9", "I:CAF\xC3\x89 I:\xC3\x89T\xC3\x89"},  // letters of the code page
      {"_a1", "I:_A1"},
      {"a!b", "!Syntax error in  (1): \r\nBad identifier name <A!B>."},
      {"9a", "!Syntax error in  (1): \r\nBad identifier <9A>."},
      {"1e5", "!Syntax error in  (1): \r\nBad identifier <1E5>."},
      {"x\xE2\x82\xAC", "!Syntax error in  (1): \r\nBad identifier name <X\xE2\x82\xAC>."},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Tokens(C.Source), C.Expected) << C.Source;
  // The length is given because a String built from the bare literal would already end at the zero
  // character, and the scanner would not be tested.
  EXPECT_EQ(Tokens(String("a\0b", 3)), "I:A");  // character 0 ends the text
}

TEST(ScannerTest, ErrorsCarryTheirLine)
{
  EXPECT_EQ(Tokens("a\r\nb\r\n(* open"), "I:A I:B " + Fault("Unexpected EOF in comment block", 3));
  EXPECT_EQ(Tokens("a\n{ open\n\n"), "I:A " + Fault("Unexpected EOF in comment block", 4));
  EXPECT_EQ(Tokens("a\n'open\nstill"), "I:A " + Fault("Unexpected EOF in string constant declaration", 3));
  EXPECT_EQ(Tokens("/* x"), Fault("Unexpected EOF in comment block", 1));
  EXPECT_EQ(Tokens("\n\n\n9z"), Fault("Bad identifier <9Z>", 4));
  try {
    // The line is also available as a number from the exception, apart from the message text.
    THalScanner S("\n\n'x");
    S.GetToken();
    FAIL();
  } catch (const ECompilerError& E) {
    EXPECT_EQ(E.Line(), 3);
  }
}

TEST(ScannerTest, PeekLeavesPositionAndCurrentToken)
{
  THalScanner S("alpha\n beta gamma");
  EXPECT_EQ(S.GetToken().Text, "ALPHA");
  // BETA is on the second line, yet peeking leaves the current token and the line number alone,
  // and a second peek gives the same token.
  EXPECT_EQ(S.PeekToken().Text, "BETA");
  EXPECT_EQ(S.Token().Text, "ALPHA");
  EXPECT_EQ(S.Line(), 1);
  EXPECT_EQ(S.PeekToken().Text, "BETA");
  EXPECT_EQ(S.GetToken().Text, "BETA");
  EXPECT_EQ(S.Line(), 2);
  Integer Line, Column;
  S.LineAndColumn(Line, Column);
  EXPECT_EQ(Line, 2);
  // Columns count from 1: " beta" fills columns 1 to 5, so the scanner stands at 6.
  EXPECT_EQ(Column, 6);  // after " beta"
  EXPECT_EQ(S.GetToken().Text, "GAMMA");
  EXPECT_EQ(S.GetToken().Kind, tokEnd);
  // Reading past the end is allowed and keeps returning tokEnd.
  EXPECT_EQ(S.GetToken().Kind, tokEnd);
}

TEST(ScannerTest, KeywordTable)
{
  const TIdentList& K = KeywordTable();
  // A change to the set of keywords has to be matched here.
  EXPECT_EQ(K.Count(), 57);
  ASSERT_NE(K.Find("DOWNTO"), nullptr);
  EXPECT_EQ(K.Find("DOWNTO")->Value, kwDownTo);
  // Plain numbers instead of the named constants, so that renumbering the keywords makes the test
  // fail.
  EXPECT_EQ(K.Find("STDCALL")->Value, 1069);
  EXPECT_EQ(K.Find("NIL")->Value, 1027);
  // These familiar Pascal words are not reserved, so the scanner does not deliver them as
  // keywords.
  for (const char* NotAKeyword : {"CASE", "WITH", "OF", "ARRAY", "STRING", "TRY", "IN"})
    EXPECT_EQ(K.Find(NotAKeyword), nullptr) << NotAKeyword;
}

// A unit long enough to take well over the pump interval.
String LongUnit()
{
  String Source = "var x: Integer;\nbegin\n";
  for (int I = 0; I < 40000; ++I) Source += "  x := x + 1;\n";
  return Source + "end.";
}

TEST(ScannerTest, MessagesArePumpedRarelyAndNeverReentered)
{
  // Static, so that the hook's lambda can use them without capturing anything. They are reset
  // below because they would otherwise keep their values if the test is repeated in one process.
  static int Calls;
  static int NestedRefusals;
  static std::chrono::steady_clock::time_point Last;
  static std::chrono::steady_clock::duration Shortest;
  Calls = NestedRefusals = 0;
  Shortest = std::chrono::hours(1);
  Last = {};
  CompilerProcessMessages = [] {
    auto Now = std::chrono::steady_clock::now();
    // The first call has no predecessor to measure from. The distance runs from the start of one
    // call to the start of the next.
    if (Calls++ > 0) Shortest = std::min(Shortest, Now - Last);
    Last = Now;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Run pressed again: the nested compile is refused rather than run inside this one.
    TMemoryStream Out;
    THalCompiler Nested("begin end.", Out);
    try {
      Nested.Compile();
    } catch (const EInvalidOperation&) {
      // A nested compile that succeeded would leave this behind Calls, and the comparison below
      // would fail.
      ++NestedRefusals;
    }
  };
  String Source = LongUnit();
  auto Start = std::chrono::steady_clock::now();
  TMemoryStream Out;
  THalCompiler C(Source, Out);
  C.Compile();
  auto Elapsed = std::chrono::steady_clock::now() - Start;
  // Cleared before the checks, because a failing ASSERT returns at once and would leave the hook
  // set for later tests.
  CompilerProcessMessages = nullptr;
  ASSERT_GE(Calls, 1) << "the compiler never let the messages through";
  EXPECT_EQ(NestedRefusals, Calls);
  auto Interval = std::chrono::milliseconds(kPumpIntervalMs);
  // With a single call no distance was measured.
  if (Calls > 1) {
    EXPECT_GE(Shortest, Interval);
  }
  // The division gives whole intervals, and the 1 allows for the first call: 2.5 intervals permit
  // at most 3 calls.
  EXPECT_LE(Calls, Elapsed / Interval + 1);
  // Outside a pump, compiling works again.
  TMemoryStream Out2;
  THalCompiler Again("begin end.", Out2);
  // Neither the finished compile nor the refused ones may leave the guard set.
  EXPECT_NO_THROW(Again.Compile());
}

}  // namespace
