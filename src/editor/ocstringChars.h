#pragma once
// Characters of a line of UTF-8 text as the editor counts them: every column, caret position, tab stop and
// block bound counts characters, not bytes. A byte that does not start a complete UTF-8 sequence is a
// character of its own, so text that is not valid UTF-8 still splits into characters and keeps its bytes.
// Portable.
#include <cstddef>

#include "platform/rtl/SysStrings.h"
#include "platform/rtl/System.h"

namespace MemoChars {

// The length in bytes of the character starting at S[Index] (1 at or past the end).
inline Integer CharLength(const String& S, size_t Index) { return Utf8CharLength(S, Index); }

// The number of characters of S.
inline Integer CharCount(const String& S) { return Utf8CharCount(S); }

// The byte offset of column Column of S; a column beyond the end gives the length plus one byte per
// column past it (the blanks that pad the line up to that column).
inline Integer ByteOfColumn(const String& S, Integer Column)
{
  size_t I = 0;
  for (; Column > 0 && I < S.size(); --Column) I += CharLength(S, I);
  return Integer(I) + (Column > 0 ? Column : 0);
}

// The characters of S from column First, Count of them (to the end when Count < 0).
inline String CopyChars(const String& S, Integer First, Integer Count = -1)
{
  Integer From = ByteOfColumn(S, First);
  if (From >= Integer(S.size())) return String();
  if (Count < 0) return S.substr(size_t(From));
  Integer To = From;
  for (; Count > 0 && To < Integer(S.size()); --Count) To += CharLength(S, size_t(To));
  return S.substr(size_t(From), size_t(To - From));
}

}  // namespace MemoChars
