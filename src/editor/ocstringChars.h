#pragma once
// Characters of a line of UTF-8 text as the editor counts them: every column, caret position, tab stop and
// block bound counts characters, not bytes. A byte that does not start a complete UTF-8 sequence is a
// character of its own, so text that is not valid UTF-8 still splits into characters and keeps its bytes.
// Portable.
#include <cstddef>

#include "platform/rtl/System.h"

namespace MemoChars {

// The length in bytes of the character starting at S[Index] (1 at or past the end).
inline Integer CharLength(const String& S, size_t Index)
{
  if (Index >= S.size()) return 1;
  unsigned char B = static_cast<unsigned char>(S[Index]);
  int N = B < 0x80 ? 1 : B >= 0xC2 && B <= 0xDF ? 2 : B >= 0xE0 && B <= 0xEF ? 3 : B >= 0xF0 && B <= 0xF4 ? 4 : 1;
  if (N == 1 || Index + N > S.size()) return 1;
  for (int I = 1; I < N; ++I)
    if ((static_cast<unsigned char>(S[Index + I]) & 0xC0) != 0x80) return 1;
  return N;
}

// The number of characters of S.
inline Integer CharCount(const String& S)
{
  Integer Count = 0;
  for (size_t I = 0; I < S.size(); I += CharLength(S, I)) ++Count;
  return Count;
}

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
