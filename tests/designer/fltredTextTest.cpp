/*
 * Checks the conversion between a dialog filter string and rows of name and pattern, in both
 * directions. Splitting pairs up the parts between bars, joining puts the bars back and drops
 * those at the end, so "a|b|" comes back as "a|b".
 */
#include <gtest/gtest.h>

#include "designer/fltredText.h"

TEST(FilterText, SplitAndJoinAsTheGridDoes)
{
  struct Case {
    const char* Filter;
    std::vector<TFilterRow> Rows;
    const char* Joined;  // what OK stores when the rows are left as they are
  };
  const Case Cases[] = {
      {"Text files (*.txt)|*.txt|All files|*.*",
       {{"Text files (*.txt)", "*.txt"}, {"All files", "*.*"}},
       "Text files (*.txt)|*.txt|All files|*.*"},
      {"a|b|c", {{"a", "b"}, {"c", ""}}, "a|b|c"},
      {"", {}, ""},
      {"a||b|c", {{"a", ""}, {"b", "c"}}, "a||b|c"},
      {"a|b|", {{"a", "b"}}, "a|b"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Filter);
    EXPECT_EQ(SplitFilter(C.Filter), C.Rows);
    EXPECT_EQ(JoinFilter(C.Rows), C.Joined);
  }
}

TEST(FilterText, EmptyRowsKeepTheirPlaceAndTrailingBarsGo)
{
  // The empty first row still adds its bars, giving "||x|y", so later pairs do not shift. The two
  // empty rows behind add nothing.
  EXPECT_EQ(JoinFilter({{"", ""}, {"x", "y"}, {"", ""}, {"", ""}}), "||x|y");
  EXPECT_EQ(JoinFilter(std::vector<TFilterRow>(MinFilterRows)), "");
  EXPECT_EQ(JoinFilter({{"Name", ""}, {"", ""}}), "Name");
}

TEST(FilterText, EveryPairOfALongFilterSurvives)
{
  String Filter;
  for (Integer I = 0; I < 30; ++I) Filter += (I ? "|" : "") + String("Kind ") + std::to_string(I) + "|*.k" + std::to_string(I);
  std::vector<TFilterRow> Rows = SplitFilter(Filter);
  ASSERT_EQ(Rows.size(), 30u);
  EXPECT_EQ(Rows[29].Name, "Kind 29");
  EXPECT_EQ(JoinFilter(Rows), Filter);
  // The grid has one row more than the 30 pairs, but never fewer than MinFilterRows.
  EXPECT_EQ(FilterGridRows(Filter), 31);
  EXPECT_EQ(FilterGridRows("a|b"), MinFilterRows);
}
