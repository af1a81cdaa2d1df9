/*
 * Turns a dialog filter string into name and pattern rows and back, and sizes the grid that shows
 * them.
 */
#include "designer/fltredText.h"

#include <algorithm>

std::vector<TFilterRow> SplitFilter(const String& Filter)
{
  std::vector<TFilterRow> Rows;
  size_t Start = 0;
  bool Name = true;
  while (Start < Filter.size()) {
    size_t End = Filter.find('|', Start);
    if (End == String::npos) End = Filter.size();
    String Piece = Filter.substr(Start, End - Start);
    if (Name) Rows.push_back({std::move(Piece), String()});
    else Rows.back().Pattern = std::move(Piece);
    Name = !Name;
    Start = End + 1;
  }
  return Rows;
}

String JoinFilter(const std::vector<TFilterRow>& Rows)
{
  String Value;
  // The row A, *.a and an empty row first give "A|*.a|||", which the loop below cuts to "A|*.a".
  for (const TFilterRow& Row : Rows) Value += Row.Name + "|" + Row.Pattern + "|";
  while (!Value.empty() && Value.back() == '|') Value.pop_back();
  return Value;
}

Integer FilterGridRows(const String& Filter)
{
  // 23 pairs fit the 24 rows with one spare; 24 pairs give 25.
  return std::max<Integer>(MinFilterRows, Integer(SplitFilter(Filter).size()) + 1);
}
