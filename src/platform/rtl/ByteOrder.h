#pragma once
// Numbers stored little-endian in a byte buffer, as the Windows file formats keep them (bitmaps, icons,
// AVI chunks, compound files). The caller has checked that the bytes are there. Portable.
#include "platform/rtl/System.h"

inline Word ReadLE16(const Byte* P) { return Word(P[0] | P[1] << 8); }
inline Cardinal ReadLE32(const Byte* P)
{
  return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24;
}
