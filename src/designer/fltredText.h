#pragma once
// Unit fltred, its text routines: a dialog filter ("Name|Pattern|Name|Pattern...") as the filter editor's
// grid rows and back. Portable.
#include <vector>

#include "platform/rtl/System.h"

struct TFilterRow {
  String Name;
  String Pattern;
  bool operator==(const TFilterRow&) const = default;
};

// The editor's grid always offers at least this many rows below its header.
inline constexpr Integer MinFilterRows = 24;

// The rows of Filter: the texts between "|" taken in turn as name and pattern, so a final name without a
// pattern has an empty one. Every pair is kept, however many there are.
std::vector<TFilterRow> SplitFilter(const String& Filter);
// The filter of Rows: each row's name, "|", pattern, "|", empty rows included, then every "|" at the end
// cut.
String JoinFilter(const std::vector<TFilterRow>& Rows);
// The number of rows the grid shows for Filter below its header: one per pair plus an empty one, at least
// MinFilterRows.
Integer FilterGridRows(const String& Filter);
