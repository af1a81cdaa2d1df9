// Report expressions: compiling and evaluating over an in-memory table, the function library's entries,
// and aggregates fed record by record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReportTesting.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFormat.h"
#include "report/rpprntrClock.h"
#include "report/rpprntrFunctions.h"

using namespace ReportTesting;

namespace {

const char* const KindNames[] = {"INTEGER", "FLOAT", "STRING", "BOOLEAN", "ERROR"};

// A value as "KIND text".
String Show(const TRPEvResult& R)
{
  // FloatToStr gives at most 15 significant digits, so 5.5 / 3 is expected as 1.83333333333333,
  // and a difference in the last bits of a double passes unseen.
  switch (R.Kind) {
    case resInteger: return "INTEGER " + IntToStr(R.IntResult);
    case resFloat: return "FLOAT " + FloatToStr(R.FloatResult);
    case resString: return "STRING " + R.StrResult;
    case resBoolean: return R.BoolResult ? "BOOLEAN True" : "BOOLEAN False";
    default: return "ERROR";
  }
}

// A TDateTime counts days from 30 December 1899 and its fraction is the part of the day, so .5 is
// noon. DATE must then give 1/1/2000 and TIME 12:00:00 PM on whatever day the tests run.
TDateTime FixedClock() { return 36526.5; }  // 1 January 2000, noon

// Gives each test two one-row tables, an evaluator that sees both, and a stopped clock. gtest
// builds a new fixture for every test, so changes to the tables or the evaluator don't reach the
// next one; the clock is set for the whole process and has to be put back by TearDown.
class EvaluatorTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    StartReportUnits();
    // The clock that was set before is kept for TearDown, so that later tests in the same process
    // don't read the fixed one.
    OldClock = SetRPClock(FixedClock);
    // The values stand in the order of the column names given to Orders below. Low, NaN and Inf
    // bring in the smallest Integer, a not-a-number and an infinity through fields, which lets the
    // cases try INT, FRAC and negation on them.
    Orders.Rows = {{Int(3), Float(2.5), Str("widget"), Bool(true), Int(10), Str("memo"), Bool(true), Str("1/2/2000"),
                    Int(std::numeric_limits<Integer>::min()), Float(std::nan("")), Float(INFINITY)}};
    // The name holds a two-byte UTF-8 letter, so a field's text is also seen to pass through
    // unchanged.
    Customer.Rows = {{Str("Zo\xC3\xAB Ltd")}};
    // Both tables have a Name column: the cases expect [Name] to come from Orders, listed first,
    // while Customer.Name reaches the second. The evaluator is given pointers, and the tables are
    // declared before it so that they outlive it.
    Evaluator.DataSets = {&Orders, &Customer};
  }
  void TearDown() override { SetRPClock(OldClock); }

  // Compiles and evaluates in one step on the shared evaluator. Each Prepare replaces the previous
  // expression, so a run of cases also shows that an ERROR leaves nothing behind for the next one.
  String Eval(const String& Expression)
  {
    Evaluator.Prepare(Expression);
    return Show(Evaluator.Value());
  }

  // Some names are chosen to collide with the language. Bare NotesField is read as "not" applied
  // to EsField, which is true, and so gives False; bare Date is the DATE function. Brackets force
  // the field: [NotesField] is memo and [Date] is 1/2/2000.
  TMemTable Orders{"Orders", {"Qty", "Price", "Name", "Paid", "Amount", "NotesField", "EsField", "Date", "Low",
                              "NaN", "Inf"}};
  TMemTable Customer{"Customer", {"Name"}};
  TRPEvaluator Evaluator;
  TRPClock OldClock = nullptr;
};

}  // namespace

// Every case goes through the one evaluator and, being checked with EXPECT, a wrong value doesn't
// hide those after it. Failures inside an expression are expected as an ERROR value, not as an
// exception.
TEST_F(EvaluatorTest, ExpressionsGiveTheirValues)
{
  // Some results differ from ordinary arithmetic and must stay so. 1-2-3 is 1-(2-3) = 2, 8/4/2 is
  // 8/(4/2) = 4, and 10 - 2 + 3 is 10-(2+3) = 5. "not" on an integer changes its sign, so not 5 is
  // -5 and not the bitwise -6. A sign is taken once, at the start of an operand: -5 is read, while
  // --5 and 2*-3 are errors. An empty expression gives a string of one blank.
  const std::pair<const char*, const char*> Cases[] = {
      // Operators of one level group to the right.
      {"1-2-3", "INTEGER 2"}, {"8/4/2", "INTEGER 4"}, {"2 * 3 + 4", "INTEGER 10"}, {"2 + 3 * 4", "INTEGER 14"},
      {"(2 + 3) * 4", "INTEGER 20"}, {"10 - 2 + 3", "INTEGER 5"},
      // Integers: truncating division, 32-bit wrapping, bitwise or/and.
      {"7/2", "INTEGER 3"}, {"-7/2", "INTEGER -3"}, {"5/0", "ERROR"}, {"2147483647 + 1", "INTEGER -2147483648"},
      {"-2147483647 - 2", "INTEGER 2147483647"}, {"65536 * 65536", "INTEGER 0"}, {"[Low] / (0 - 1)", "INTEGER -2147483648"},
      {"-[Low]", "INTEGER -2147483648"}, {"3 or 5", "INTEGER 7"}, {"6 and 3", "INTEGER 2"},
      {"1 < 2", "BOOLEAN True"}, {"2 <= 2", "BOOLEAN True"}, {"3 > 2", "BOOLEAN True"}, {"2 >= 3", "BOOLEAN False"},
      {"1 <> 2", "BOOLEAN True"}, {"2 = 2", "BOOLEAN True"},
      // Floats, and an integer meeting a float.
      {"7/2.0", "FLOAT 3.5"}, {"1 + 2.5", "FLOAT 3.5"}, {"1.5 * 2", "FLOAT 3"}, {"5/0.0", "ERROR"},
      {"1e308 * 10", "ERROR"}, {"1.5 = 1.5", "BOOLEAN True"}, {"2.5 > 2", "BOOLEAN True"}, {"1.5 or 2.5", "ERROR"},
      {"1.5 and 2", "ERROR"},
      // Strings: concatenation and bytewise comparison, a shorter prefix first.
      {"'ab' + 'cd'", "STRING abcd"}, {"'a' = 'A'", "BOOLEAN False"}, {"'ab' < 'abc'", "BOOLEAN True"},
      {"'b' > 'abc'", "BOOLEAN True"}, {"'a' - 'b'", "ERROR"}, {"'a' * 'b'", "ERROR"}, {"'a' or 'b'", "ERROR"},
      {"1 + 'a'", "ERROR"},
      // Booleans.
      {"TRUE = TRUE", "BOOLEAN True"}, {"TRUE <> FALSE", "BOOLEAN True"}, {"TRUE or FALSE", "BOOLEAN True"},
      {"TRUE and FALSE", "BOOLEAN False"}, {"TRUE < FALSE", "ERROR"}, {"TRUE + TRUE", "ERROR"}, {"TRUE = 1", "ERROR"},
      // Signs and "not".
      {"-5", "INTEGER -5"}, {"--5", "ERROR"}, {"[Low] / -1", "ERROR"}, {"+5", "INTEGER 5"}, {"-2.5", "FLOAT -2.5"},
      {"not TRUE", "BOOLEAN False"}, {"not 5", "INTEGER -5"}, {"-'x'", "ERROR"},
      // The second relational operator is no operator; "or" and "and" need blanks around them.
      {"1 < 2 < 3", "ERROR"}, {"3 or (4)", "INTEGER 7"}, {"3 or(4)", "ERROR"}, {"'a or b'", "STRING a or b"},
      {"", "STRING  "},
      // Fields: bracketed or bare, with or without the table's name; a bare name meets the functions first.
      {"[Qty] * [Price]", "FLOAT 7.5"}, {"Amount", "INTEGER 10"}, {"Orders.Qty", "INTEGER 3"},
      {"orders.qty", "INTEGER 3"}, {"Customer.Name", "STRING Zo\xC3\xAB Ltd"}, {"[Name]", "STRING widget"},
      {"Nobody.Qty", "ERROR"}, {"[Missing]", "ERROR"}, {"NotesField", "BOOLEAN False"},
      {"[NotesField]", "STRING memo"}, {"Date", "STRING 1/1/2000"}, {"[Date]", "STRING 1/2/2000"},
      // Malformed operands.
      {"'unterminated", "ERROR"}, {"(1 + 2", "ERROR"}, {"[Qty", "ERROR"}, {"#", "ERROR"}, {"12abc", "ERROR"},
      {"NOSUCH(1)", "ERROR"}, {"2*-3", "ERROR"}, {"()", "ERROR"}, {"IF(", "ERROR"},
      // Every function, with right and wrong arguments.
      {"IF(TRUE, 2, 3)", "INTEGER 2"}, {"IF(1 > 2, 'y', 'n')", "STRING n"}, {"IF(1, 2, 3)", "ERROR"},
      {"IF(TRUE, 1)", "ERROR"}, {"if([Paid], [Name], 'x')", "STRING widget"},
      {"STR(12)", "STRING 12"}, {"STR(2.5)", "STRING 2.5"}, {"STR(TRUE)", "STRING True"}, {"STR('a')", "ERROR"},
      {"STR(1, 2)", "ERROR"},
      {"UPPER('abc')", "STRING ABC"}, {"UPPER('zo\xC3\xAB')", "STRING ZO\xC3\x8B"}, {"UPPER(1)", "ERROR"},
      {"LOWER('ABC')", "STRING abc"}, {"LOWER('a', 'b')", "ERROR"},
      {"PRETTY('hELLO wORLD')", "STRING Hello world"}, {"PRETTY('\xC3\xA9" "COLE')", "STRING \xC3\x89" "cole"},
      {"PRETTY('')", "STRING "}, {"PRETTY(TRUE)", "ERROR"},
      {"TIME", "STRING 12:00:00 PM"}, {"DATE", "STRING 1/1/2000"}, {"TIME(1)", "ERROR"}, {"DATE(1)", "ERROR"},
      {"COPY('abcdef', 2, 3)", "STRING bcd"}, {"COPY('abc', 0, 2)", "STRING ab"}, {"COPY('abc', 3, 5)", "STRING c"},
      {"COPY('abc', 4, 1)", "STRING "}, {"COPY('abc', 2, 0)", "STRING "},
      {"COPY('Zo\xC3\xAB Ltd', 3, 2)", "STRING \xC3\xAB "}, {"COPY('abc', 1.0, 2)", "ERROR"}, {"COPY('abc', 1)", "ERROR"},
      {"TRUE", "BOOLEAN True"}, {"FALSE", "BOOLEAN False"}, {"TRUE(1)", "ERROR"},
      {"INT(2.7)", "INTEGER 2"}, {"INT(-2.7)", "INTEGER -2"}, {"INT(5)", "INTEGER 5"}, {"INT(1e10)", "ERROR"},
      {"INT(2147483647.5)", "INTEGER 2147483647"}, {"INT([NaN])", "ERROR"}, {"INT([Inf])", "ERROR"}, {"INT('a')", "ERROR"},
      {"FRAC(2.75)", "FLOAT 0.75"}, {"FRAC(-2.5)", "FLOAT -0.5"}, {"FRAC(3)", "FLOAT 0"}, {"FRAC([Inf])", "ERROR"},
      {"FRAC('a')", "ERROR"},
      {"SQRT(16)", "FLOAT 4"}, {"SQRT(2.25)", "FLOAT 1.5"}, {"SQRT(-1)", "ERROR"}, {"SQRT(TRUE)", "ERROR"},
      {"TYPEOF(1)", "STRING INTEGER"}, {"TYPEOF(1.5)", "STRING FLOAT"}, {"TYPEOF('a')", "STRING STRING"},
      {"TYPEOF(TRUE)", "STRING BOOLEAN"}, {"TYPEOF(1/0)", "STRING ERROR"}, {"TYPEOF(1, 2)", "ERROR"},
      {"FORMATNUMERIC('#,##0.00', 1234.5)", "STRING 1,234.50"}, {"FORMATNUMERIC('0', 7)", "STRING 7"},
      {"FORMATNUMERIC('0', 'a')", "ERROR"}, {"FORMATNUMERIC(1, 2)", "ERROR"},
      // Aggregates read outside aggregate mode, before any record.
      {"SUM([Qty])", "ERROR"}, {"COUNT", "INTEGER 0"}, {"COUNT(1)", "ERROR"}, {"MAX([Qty])", "ERROR"},
      {"AVERAGE([Qty])", "INTEGER 0"},
  };
  // The expression is printed with a failure, since the line number is the same for all cases.
  for (auto [Expression, Expected] : Cases) EXPECT_EQ(Eval(Expression), Expected) << Expression;
}

// Strings hold 255 characters, cut between characters; an operator past the 255th character is none.
TEST_F(EvaluatorTest, StringsAndSearchesStopAt255Characters)
{
  // 300 characters are over the limit whichever way they are counted, so exactly 255 must remain.
  const String A300(300, 'a');
  EXPECT_EQ(Eval("'" + A300 + "'"), "STRING " + String(255, 'a'));
  // 254 letters and two accents are 256 characters in 258 bytes. The cut keeps the first accent
  // whole as character 255, leaving 256 bytes; a cut at 255 bytes would split it.
  const String Accents = String(254, 'a') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(Eval("'" + Accents + "'"), "STRING " + String(254, 'a') + "\xC3\xA9");
  // Each literal fits by itself, so here the limit is applied to the result of the operator: 200 +
  // 100 characters become 200 + 55.
  EXPECT_EQ(Eval("'" + String(200, 'a') + "' + '" + String(100, 'b') + "'"),
            "STRING " + String(200, 'a') + String(55, 'b'));
  // 254 characters of quotes and text put the '+' at character 258: one factor, a single literal.
  const String Long = "'" + String(256, 'a') + "' + 'b'";
  // The operator stands beyond the searched 255 characters, so the outermost quotes are taken as
  // the literal's own. The expected text drops those two and cuts the rest, which leaves 255 times
  // the letter a.
  EXPECT_EQ(Eval(Long), "STRING " + RPCutString(Long.substr(1, Long.size() - 2)));
  // The same with multi-byte characters: positions count characters, not bytes.
  const String Wide = "'" + String(100, 'a') + "' + '" + std::string(50, 'x') + "'";
  EXPECT_EQ(Eval(Wide), "STRING " + String(100, 'a') + String(50, 'x'));
  String Euros;
  for (int I = 0; I < 120; ++I) Euros += "\xE2\x82\xAC";  // 120 characters, 360 bytes
  // The '+' is character 124 but byte 364, so a search that counted bytes would stop before it and
  // find no operator.
  EXPECT_EQ(Eval("'" + Euros + "' + 'b'"), "STRING " + Euros + "b");
  // Start and length are in characters too. From 119 only characters 119 and 120 are left, so
  // asking for five gives two.
  EXPECT_EQ(Eval("COPY('" + Euros + "', 119, 5)"), "STRING \xE2\x82\xAC\xE2\x82\xAC");
}

// A number that can't be converted is reported by an exception while compiling, unlike a wrong
// type or an unknown name, which compile and then evaluate to ERROR.
TEST_F(EvaluatorTest, UnreadableNumbersAreConversionErrors)
{
  // The cases are signed exponents, a value beyond 32 bits, a second decimal point and a value
  // beyond the range of a double. An unsigned exponent is accepted, as 1e308 in the table of
  // values shows.
  for (const char* Expression : {"1e-5", "99999999999", "1..2", "1e400", "1e+5"}) {
    EXPECT_THROW(Evaluator.Prepare(Expression), EConvertError) << Expression;
    // After the exception the evaluator must not count as prepared, or a caller could evaluate a
    // half-built expression. The next round then prepares the same object again.
    EXPECT_FALSE(Evaluator.Prepared()) << Expression;
  }
}

// With no data sets a field name still compiles; the failure shows only in the value. In Amount +
// 1 the field's error passes through the operator, and the bracketed form covers the field by
// itself.
TEST_F(EvaluatorTest, FieldsNeedDataSets)
{
  TRPEvaluator Bare;
  Bare.Prepare("Amount + 1");
  EXPECT_EQ(Show(Bare.Value()), "ERROR");
  Bare.Prepare("[Amount]");
  EXPECT_EQ(Show(Bare.Value()), "ERROR");
}

// A data set that makes its own fields gives new field objects on every opening: the expression finds
// them by index; one with persistent fields keeps the objects found when compiling.
TEST_F(EvaluatorTest, FieldsOfADataSetThatMakesItsOwnAreFetchedAgain)
{
  // The third argument makes Own a table that creates its own fields; Kept leaves it at the
  // default. Otherwise the two are alike, so the different results come from that setting.
  TMemTable Own("Own", {"X"}, true), Kept("Kept", {"X"});
  Own.Rows = Kept.Rows = {{Int(1)}, {Int(2)}};
  for (TMemTable* T : {&Own, &Kept}) {
    TRPEvaluator E;
    E.DataSets = {T};
    E.Prepare("[X] * 10");
    EXPECT_EQ(Show(E.Value()), "INTEGER 10");
    // The expression isn't prepared again after the reopening. On the second row Own gives 2 * 10
    // = 20 because its field is looked up anew, while Kept is still read through the field object
    // found by Prepare and gives ERROR.
    T->Reopen();
    T->Row = 1;
    EXPECT_EQ(Show(E.Value()), T == &Own ? "INTEGER 20" : "ERROR");
  }
}

// Aggregates change only in aggregate mode, one record per Value; Reset starts them again.
TEST_F(EvaluatorTest, AggregatesOverAWalk)
{
  // N holds integers only, while Mixed has a float in the middle row, so a total must change from
  // integer to float halfway. The largest and smallest values are not in the last row, except for
  // zebra, so keeping just the latest value would be noticed.
  TMemTable T("T", {"N", "Mixed", "S", "B"});
  T.Rows = {{Int(3), Int(1), Str("pear"), Bool(false)},
            {Int(5), Float(2.5), Str("apple"), Bool(true)},
            {Int(4), Int(2), Str("zebra"), Bool(false)}};
  // ERROR is the usual result after Reset, so only the expressions that use COUNT name another:
  // the count is 0 again, and 0 > 2 makes the IF give few.
  struct TCase {
    const char* Expression;
    const char* Expected;
    const char* AfterReset = "ERROR";
  } const Cases[] = {
      {"SUM([N])", "INTEGER 12"},      {"COUNT", "INTEGER 3", "INTEGER 0"},  {"MAX([N])", "INTEGER 5"},
      {"MIN([N])", "INTEGER 3"},       {"AVERAGE([N])", "FLOAT 4"},          {"SUM([Mixed])", "FLOAT 5.5"},
      {"AVERAGE([Mixed])", "FLOAT 1.83333333333333"},                        {"MAX([Mixed])", "FLOAT 2.5"},
      {"MIN([Mixed])", "INTEGER 1"},   {"MAX([S])", "STRING zebra"},         {"MIN([S])", "STRING apple"},
      {"MAX([B])", "BOOLEAN True"},    {"MIN([B])", "BOOLEAN False"},        {"SUM([S])", "ERROR"},
      {"SUM([N]) * 2", "INTEGER 24"},  {"IF(COUNT > 2, 'many', 'few')", "STRING many", "STRING few"},
      {"SUM([N], 1)", "ERROR"},        {"MAX([N], 1)", "ERROR"},
  };
  // SUM([Mixed]) is 1 + 2.5 + 2 = 5.5. AVERAGE([N]) is 12 / 3 and a float although N and the sum
  // are integers. MIN([Mixed]) stays INTEGER 1, so the winning value keeps its own kind.
  for (auto [Expression, Expected, AfterReset] : Cases) {
    // A new evaluator for each case starts with empty totals.
    TRPEvaluator E;
    E.DataSets = {&T};
    E.Prepare(Expression);
    EXPECT_TRUE(E.IsAggregate()) << Expression;
    // The loop leaves Row past the last record, so the values checked below have to come from what
    // the aggregates gathered and not from a current row.
    for (T.Row = 0; T.Row < T.Rows.size(); ++T.Row) {
      // Aggregate mode is on just for the one Value that takes in this record. Left on, the reads
      // after the loop would add to the totals as well.
      E.SetAggregate(true);
      E.Value();
      E.SetAggregate(false);
    }
    EXPECT_EQ(Show(E.Value()), Expected) << Expression;
    // A second read must give the same, which shows that reading outside aggregate mode doesn't
    // count another record.
    EXPECT_EQ(Show(E.Value()), Expected) << Expression << " read again";
    E.Reset();
    EXPECT_EQ(Show(E.Value()), AfterReset) << Expression << " after Reset";
  }
  TRPEvaluator Plain;
  Plain.Prepare("1 + 2");
  EXPECT_FALSE(Plain.IsAggregate());
}

TEST_F(EvaluatorTest, TheLibraryHoldsTheTwentyFunctions)
{
  // The order is part of what is tested, because entries are fetched by index and the aggregate
  // check below relies on positions.
  struct TEntry {
    const char* Name;
    const char* Description;
    const char* Signature;
  } const Expected[] = {
      {"IF", "IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>", "5BVV"},
      {"STR", "STR(<X>)|Convert a numeric <X> to a string", "7N"},
      {"UPPER", "UPPER(<X>)|Converts a string to upper case letters", "7S"},
      {"LOWER", "LOWER(<X>)|Converts a string to lower case letters", "7S"},
      {"PRETTY", "PRETTY(<X>)|Makes the first character upper case and the rest lower case", "7S"},
      {"TIME", "TIME|Return current time as a string", "1"},
      {"DATE", "DATE|Return current date as a string", "1"},
      {"COPY", "COPY(<X>, <St>,<Len>)|Returns a substring of string X", "7SNN"},
      {"SUM", "SUM(<X>)|Sums the numeric <X>", "3N"},
      {"COUNT", "COUNT|Increments for each iteration", "3"},
      {"MAX", "MAX(<X>)|Returns the highest <X>", "3V"},
      {"MIN", "MIN(<X>)|Returns the lowest <X>", "3V"},
      {"AVERAGE", "AVERAGE(<X>)|Returns the average of numeric <X>", "3N"},
      {"TRUE", "TRUE|boolean value", "5"},
      {"FALSE", "FALSE|boolean value", "5"},
      {"INT", "INT(<X>)|Returns the integer part of <X>", "2N"},
      {"FRAC", "FRAC(<X>)|Returns the fractional part of <X>", "2N"},
      {"SQRT", "SQRT(<X>)|Returns square root of <X>", "2N"},
      {"TYPEOF", "TYPEOF(<Exp>)|Returns the data type of <Exp>", "6N"},
      {"FORMATNUMERIC", "FORMATNUMERIC(<F>,<N>|Formats numeric <N> using the mask in <F>", "7SN"},
  };
  // This has to be an ASSERT: with fewer entries the loop would ask for indexes that don't exist.
  ASSERT_EQ(RPFunctionLibrary->Count(), 20);
  EXPECT_EQ(ArgSeparator, ",");
  for (Integer I = 0; I < 20; ++I) {
    TRPLibraryEntry* E = RPFunctionLibrary->GetEntry(I);
    EXPECT_EQ(E->Name, Expected[I].Name);
    EXPECT_EQ(E->Description, Expected[I].Description);
    EXPECT_EQ(E->Signature, Expected[I].Signature);
    EXPECT_EQ(E->Vendor, "Orrin Company");
    // GetFunction returns a new element that the caller owns, hence the unique_ptr. The name is
    // passed in lower case to show that the lookup ignores case.
    std::unique_ptr<TRPEvElement> Made(RPFunctionLibrary->GetFunction(AnsiLowerCase(E->Name)));
    EXPECT_EQ(Made->ClassType(), E->ElementClass.Class) << E->Name;
    EXPECT_EQ(String(Made->UnitName()), "rpprntr");
    // Entries 8 to 12 are SUM, COUNT, MAX, MIN and AVERAGE.
    EXPECT_EQ(Made->IsAggregate, I >= 8 && I <= 12) << E->Name;
  }
  // An unknown name gives an error element and not a null pointer, so code that compiles an
  // expression always has something to queue.
  std::unique_ptr<TRPEvElement> None(RPFunctionLibrary->GetFunction("NOSUCH"));
  EXPECT_TRUE(dynamic_cast<TRPEvElementError*>(None.get()));
}

// The queue holds each operator before its operands and each function before its arguments and their end.
TEST_F(EvaluatorTest, TheQueueIsInPrefixOrder)
{
  // The expected list reads: IF, then > with Qty and 2, then 'a', then + with 1 and 2, and last
  // the end of the arguments. Evaluation takes elements from the front, so a changed order would
  // give operators the wrong operands.
  Evaluator.Prepare("IF([Qty] > 2, 'a', 1 + 2)");
  String Classes;
  // A blank follows each name, the last one too, so the expected text also ends in a blank.
  for (auto& E : Evaluator.FiFo()->Items()) Classes += String(E->ClassName()) + " ";
  EXPECT_EQ(Classes,
            "TRPEvIfFunction TRPEvElementOperator TRPEvElementDataField TRPEvElementConstant TRPEvElementString "
            "TRPEvElementOperator TRPEvElementConstant TRPEvElementConstant TRPEvElementArgumentEnd ");
}
