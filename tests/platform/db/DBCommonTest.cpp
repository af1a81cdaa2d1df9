// The filter expressions and the SQL parameter scanner, in both builds; the kept inputs of the fuzz target
// (tests/fuzz/DBCommonFuzz.cpp) replayed, and a bounded run of random and mutated inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/db/DBCommon.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysStrings.h"
#include "support/TestSupport.h"

namespace {

// One record: Name 'Smith', City 'New York' (a name with a blank), Amount 250.5, Qty 3, Born 1970-05-17,
// Note null.
const char* const FieldNames[] = {"Name", "City Name", "Amount", "Qty", "Born", "Note"};

// Serves as the parser's field lookup. Case is ignored, so "name" gives 0 like "Name", and -1
// makes the parser refuse the name. The index returned is what FieldValue receives later, so both
// must keep the order of FieldNames.
Integer FieldIndex(const String& Name)
{
  for (Integer I = 0; I < Integer(std::size(FieldNames)); ++I)
    if (SameText(Name, FieldNames[I])) return I;
  return -1;
}

// Supplies the single test record by index. Note, index 5, falls to the default and is null.
Variant FieldValue(Integer I)
{
  switch (I) {
    case 0: return String("Smith");
    case 1: return String("New York");
    case 2: return 250.5;
    case 3: return Integer(3);
    case 4: return VarFromDateTime(EncodeDate(1970, 5, 17));
    default: return Null();
  }
}

// Works in two stages: the constructor parses the text and looks up field names, and Matches
// evaluates the result on the record. Syntax errors and unknown fields therefore show up before
// any value is read.
bool Passes(const String& Filter, TFilterOptions Options = {})
{
  TFilterExpr Expr(Filter, Options, FieldIndex);
  return Expr.Matches(FieldValue);
}

TEST(FilterExprTest, RecordsPassOrNot)
{
  struct TCase {
    const char* Filter;
    bool Expected;
  };
  // Some rules the cases fix: a star at the end of a string matches any rest, / keeps the fraction
  // (3 / 2 is 1.5), and a string compared with a date is read as a date. Substring counts from 1,
  // so Substring(Name, 2, 3) takes "mit" out of "Smith".
  const TCase Cases[] = {
      {"Name = 'Smith'", true},
      {"Name = 'smith'", false},
      {"name <> 'Jones'", true},
      {"Name = 'Sm*'", true},  // partial compare
      {"Name = 'Jo*'", false},
      {"Name <> 'Sm*'", false},
      {"[City Name] = 'New York'", true},
      {"\"City Name\" = 'New York'", true},
      {"Amount > 100 and Qty < 5", true},
      {"Amount > 100 and Qty > 5", false},
      {"Amount > 1000 or Qty = 3", true},
      {"not (Qty = 3)", false},
      {"Amount = 250.5", true},
      {"Amount * 2 = 501", true},
      {"Qty + 1 = 4", true},
      {"-Qty = -3", true},
      {"Qty / 2 = 1.5", true},
      {"Note is null", true},
      {"Note is not null", false},
      {"Note = null", true},
      {"Name <> null", true},
      {"Note = 'x'", false},       // a comparison with null is false
      {"not (Note = 'x')", false}, // and so is its negation
      {"Name like 'S%h'", true},
      {"Name like 'S_ith'", true},
      {"Name like 's%'", false},
      {"Name not like 'J%'", true},
      {"Qty in (1, 2, 3)", true},
      {"Name in ('Jones', 'Brown')", false},
      {"Upper(Name) = 'SMITH'", true},
      {"Lower(Name) = 'smith'", true},
      {"Substring(Name, 2, 3) = 'mit'", true},
      {"Trim('  x ') = 'x'", true},
      {"Year(Born) = 1970 and Month(Born) = 5 and Day(Born) = 17", true},
      {"Born > '1969-12-31'", true},
      {"Born < '1970-01-01'", false},
      {"Qty = 3 and (Name = 'Smith' or Name = 'Jones')", true},
      {"Name = 'O''Brien'", false},
      {"true", true},
      {"false or Qty = 3", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Filter);
    EXPECT_EQ(Passes(C.Filter), C.Expected);
  }
  EXPECT_TRUE(Passes("Name = 'smith'", {foCaseInsensitive}));
  EXPECT_TRUE(Passes("Name like 'sm%'", {foCaseInsensitive}));
  // With foNoPartialCompare the star is an ordinary character, so 'Sm*' no longer equals 'Smith'.
  EXPECT_FALSE(Passes("Name = 'Sm*'", {foNoPartialCompare}));
}

TEST(FilterExprTest, ABadFilterRaisesNamingIt)
{
  struct TCase {
    const char* Filter;
    const char* Message;
  };
  const TCase Cases[] = {
      {"", "Expression expected but nothing found"},
      {"Name = 'Smith", "Unterminated string constant"},
      {"[City Name = 'x'", "Unterminated field name"},
      {"Nome = 'x'", "Field 'Nome' cannot be used in a filter expression"},
      {"Name = 'x' Qty", "Filter expression incorrectly terminated"},
      {"(Qty = 3", "')' expected but nothing found"},
      {"Qty = ", "Expression expected but nothing found"},
      {"Qty # 3", "Invalid filter expression character: '#'"},
      {"Note > null", "NULL only allowed with '=' and '<>'"},
      {"Frobnicate(Name) = 1", "Unknown function 'Frobnicate' in filter expression"},
      {"Upper(Name, Qty) = 'x'", "Type mismatch in expression"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Filter);
    // A filter that is accepted reaches ADD_FAILURE, which records the miss and lets the remaining
    // cases run.
    try {
      Passes(C.Filter);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      // The whole text is compared: the reason, then " in filter: " and the filter as given, even
      // when it is empty.
      EXPECT_EQ(E.Message(), String(C.Message) + " in filter: " + C.Filter);
    }
  }
  // Values that cannot be compared are found when a record is tested.
  EXPECT_THROW(Passes("Name > 3"), EDatabaseError);
  // Nesting is bounded: deep parentheses are an error, never a stack overflow.
  EXPECT_THROW(Passes(String(5000, '(') + "Qty = 3" + String(5000, ')')), EDatabaseError);
  // A chain of minus signs nests as parentheses do and has to meet a limit too. The next check
  // shows that 50 levels are still accepted, so the limit must not be drawn too tight.
  EXPECT_THROW(Passes(String(5000, '-') + "Qty = 3"), EDatabaseError);
  EXPECT_TRUE(Passes(String(50, '(') + "Qty = 3" + String(50, ')')));
}

TEST(ParseSQLTest, ParametersBecomeMarks)
{
  struct TCase {
    const char* SQL;
    const char* Text;
    std::vector<String> Names;
  };
  // Names gets one entry for each mark, in order and with repeats, so values can be bound by
  // position: (:a, :b, :a) gives three marks and a, b, a. Colons inside strings, quoted names and
  // comments, in a :: cast or in a slice such as [1:2] are left alone, and so is a construct that
  // is never closed.
  const TCase Cases[] = {
      {"select * from orders where CustNo = :CustNo", "select * from orders where CustNo = ?", {"CustNo"}},
      {"insert into t values (:a, :b, :a)", "insert into t values (?, ?, ?)", {"a", "b", "a"}},
      {"select ':x' from t where a=:y", "select ':x' from t where a=?", {"y"}},
      {"select \"a:b\" from t", "select \"a:b\" from t", {}},
      {"select 'it''s :no' from t where x = :yes", "select 'it''s :no' from t where x = ?", {"yes"}},
      {"select a::int from t where b = :p", "select a::int from t where b = ?", {"p"}},
      {"select 1 -- :comment\nfrom t where c = :c", "select 1 -- :comment\nfrom t where c = ?", {"c"}},
      {"select /* :c */ 1 where d=:d", "select /* :c */ 1 where d=?", {"d"}},
      {"select x[1:2] from t", "select x[1:2] from t", {}},
      {"select :\"my param\" + :_p1", "select ? + ?", {"my param", "_p1"}},
      {"select ': ' || a from t", "select ': ' || a from t", {}},
      {"select a from t where b = :", "select a from t where b = :", {}},
      {"select 'unterminated :x", "select 'unterminated :x", {}},
      {"select :\"open", "select :\"open", {}},
      {"select :Zoë", "select ?", {"Zoë"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.SQL);
    TParsedSQL Parsed = ParseSQL(C.SQL);
    EXPECT_EQ(Parsed.Text, C.Text);
    EXPECT_EQ(Parsed.Names, C.Names);
  }
}

// What the fuzz target checks of one input.
void CheckInput(const String& Input)
{
  // Both option sets are tried, as they lead to different comparisons. EDatabaseError is an
  // accepted outcome for arbitrary text; any other exception leaves this function and fails the
  // test.
  for (TFilterOptions Options : {TFilterOptions{}, TFilterOptions{foCaseInsensitive, foNoPartialCompare}}) {
    try {
      TFilterExpr Filter(Input, Options, FieldIndex);
      Filter.Matches(FieldValue);
    } catch (const EDatabaseError&) {
    }
  }
  TParsedSQL Parsed = ParseSQL(Input);
  // Question marks already in the input are counted apart from those put in for parameters. For "a
  // = ? and b = :p" the input has one, Names has one entry, and the text must have two.
  std::size_t Marks = 0, Original = 0;
  for (char C : Parsed.Text) Marks += C == '?';
  for (char C : Input) Original += C == '?';
  ASSERT_EQ(Marks, Original + Parsed.Names.size()) << Input;
}

TEST(DBCommonFuzzTest, KeptInputsAndRandomOnesEndInClearErrors)
{
  namespace fs = std::filesystem;
  // The directory is optional: without it only the random part runs.
  fs::path Kept = SourcePath("tests/platform/db/fuzz-inputs");
  if (fs::is_directory(Kept))
    for (const auto& Entry : fs::directory_iterator(Kept)) {
      std::ifstream In(Entry.path(), std::ios::binary);
      CheckInput(String(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
    }
  // Whole words of both grammars are mixed with pieces that open something and never close it,
  // which leads to deeper states than random bytes alone would reach.
  const char* Pieces[] = {"Name", "[City Name]", "Qty", "Note", "Born", "=", "<>", "<", ">=", "and", "or",
                          "not", "(", ")", "'x'", "'Sm*'", "3", "2.5e3", "null", "is", "like", "in", ",",
                          "+", "-", "*", "/", "Upper(", "Substring(", ":p", "::", "'", "\"", "--", "/*", "?"};
  // A fixed seed lets a failing round be repeated with the same build.
  std::mt19937 Random(20240611);
  for (int Round = 0; Round < 3000; ++Round) {
    String Input;
    int Count = int(Random() % 12) + 1;
    // About one piece in three gets no blank after it, so neighbours can run together into new
    // tokens, such as two single quotes or "<" followed by "=".
    for (int I = 0; I < Count; ++I) Input += String(Pieces[Random() % std::size(Pieces)]) + (Random() % 3 ? " " : "");
    // In about a quarter of the rounds one byte is overwritten with any value, which can break a
    // keyword or leave text that is not valid UTF-8.
    if (Random() % 4 == 0 && !Input.empty()) Input[Random() % Input.size()] = char(Random() % 256);
    CheckInput(Input);
  }
}

}  // namespace
