/*
 * Expands the header's message list into one constant array and answers lookups by identifier from
 * it. FindStr does the searching, LoadStr wraps its result in a String, and Messages hands out the
 * array itself. The binary search relies on ascending identifiers, so the order and the entry
 * count are checked when this is compiled, before a lookup can run. The array is
 * constant-initialised and nothing writes to it, so lookups need no set-up call and also work
 * while other static objects are being constructed.
 */
#include "foundation/occonst.h"

#include <algorithm>
#include <iterator>

namespace occonst {

namespace {

// Each list line becomes one initialiser in the field order of TOCMessage, with #Name turning the
// constant's own spelling into a string: X(SLinkError, 65190, "Link Error") gives {65190,
// "SLinkError", "Link Error"}. The array takes its length from the list.
constexpr TOCMessage Table[] = {
#define OCCONST_ENTRY(Name, Id, Text) {Id, #Name, Text},
    OCCONST_MESSAGES(OCCONST_ENTRY)
#undef OCCONST_ENTRY
};

// MessageCount is written by hand in the header, and callers of Messages have no other bound. A
// list line added or removed without changing that number stops the build here. The present sum is
// 9 entries for 65072-65080, 144 for 65088-65231 and 8 for 65240-65247, together 161.
static_assert(std::size(Table) == MessageCount);
// FindStr halves the table by Id, so an entry out of order could make it miss identifiers that are
// present. The check is on order alone: two neighbours with the same Id would pass, and the search
// would then stop at the first of them.
static_assert(std::is_sorted(std::begin(Table), std::end(Table),
                             [](const TOCMessage& A, const TOCMessage& B) { return A.Id < B.Id; }));

}  // namespace

// Binary search, about eight comparisons for 161 entries. The pointer returned is to a string
// literal, so it stays valid for the whole run and must not be freed. Placeholders such as %s are
// still in the text.
const char* FindStr(int Id)
{
  // Finds the first entry whose Id is not below the one asked for, which need not be an exact
  // match. The comparison takes the entry first and the plain number second, as lower_bound calls
  // it.
  auto It = std::lower_bound(std::begin(Table), std::end(Table), Id,
                             [](const TOCMessage& M, int Key) { return M.Id < Key; });
  // The end test must come before the dereference: 65248 is above the last entry, 65247, and gives
  // the end position. The equality test rejects the gaps: 65081 lands on the entry for 65088 and
  // so gives nullptr, as does a number below 65072, which lands on the first entry.
  return It != std::end(Table) && It->Id == Id ? It->Text : nullptr;
}

// Goes through FindStr, so both functions agree on which identifiers exist, and an unknown one
// raises no error here. The result is a String of its own, with placeholders still unfilled.
String LoadStr(int Id)
{
  const char* Text = FindStr(Id);
  // The test keeps a null pointer from reaching the String constructor; an unknown identifier
  // takes the default-constructed String instead.
  return Text ? String(Text) : String();
}

const TOCMessage* Messages()
{
  // The array decays to a pointer to its first entry, so its length is lost: a caller walks
  // indexes 0 to MessageCount - 1, and no marker entry follows the last one. The array is static,
  // so the pointer stays valid and the caller does not own it.
  return Table;
}

}  // namespace occonst
