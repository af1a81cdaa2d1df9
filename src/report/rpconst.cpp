/*
 * Turns the header's message list into a constant array and finds a text in it by binary search.
 */
#include "report/rpconst.h"

#include <algorithm>
#include <iterator>

namespace rpconst {

namespace {

struct TEntry {
  int Id;
  const char* Text;
};

constexpr TEntry Table[] = {
#define RPCONST_ENTRY(Name, Id, Text) {Id, Text},
    RPCONST_MESSAGES(RPCONST_ENTRY)
#undef RPCONST_ENTRY
};

// The binary search needs ascending identifiers, so an entry out of order stops the build.
static_assert(std::is_sorted(std::begin(Table), std::end(Table),
                             [](const TEntry& A, const TEntry& B) { return A.Id < B.Id; }));

}  // namespace

String LoadStr(int Id)
{
  auto It = std::lower_bound(std::begin(Table), std::end(Table), Id,
                             [](const TEntry& E, int Key) { return E.Id < Key; });
  // The search stops at the first identifier not below Id, so equality must be checked: 36146
  // lands on 36163 and gives the empty string, and a number above 36270 lands on the end.
  return It != std::end(Table) && It->Id == Id ? String(It->Text) : String();
}

}  // namespace rpconst
