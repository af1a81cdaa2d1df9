/*
 * Converts GUIDs to and from their 38-character text, makes random ones, and computes CRC-32 with
 * zlib. Parsing checks the length and punctuation first, so the hex reader can index the string
 * without bounds checks of its own. The throwing parser is a thin layer over the one that returns
 * false.
 */
#include "platform/rtl/SysGuid.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

namespace {
int HexValue(char C)
{
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Reads Digits hex digits at S[Pos] into Value.
bool ReadHex(const String& S, std::size_t Pos, int Digits, UInt64& Value)
{
  // The caller must make sure that Pos + Digits stays within S. Value holds a partial number after
  // a failure.
  Value = 0;
  for (int I = 0; I < Digits; ++I) {
    int D = HexValue(S[Pos + I]);
    if (D < 0) return false;
    Value = Value << 4 | UInt64(D);
  }
  return true;
}
}  // namespace

bool operator==(const TGUID& A, const TGUID& B)
{
  return A.D1 == B.D1 && A.D2 == B.D2 && A.D3 == B.D3 && std::equal(A.D4, A.D4 + 8, B.D4);
}

bool IsEqualGUID(const TGUID& A, const TGUID& B) { return A == B; }

String GUIDToString(const TGUID& G)
{
  // 38 characters and the terminating zero.
  char Buffer[39];
  std::snprintf(Buffer, sizeof Buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(G.D1),
                unsigned(G.D2), unsigned(G.D3), G.D4[0], G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5], G.D4[6],
                G.D4[7]);
  return Buffer;
}

bool TryStringToGUID(const String& S, TGUID& G)
{
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: braces and dashes at fixed places, hex digits in between.
  if (S.size() != 38 || S[0] != '{' || S[37] != '}' || S[9] != '-' || S[14] != '-' || S[19] != '-' ||
      S[24] != '-')
    return false;
  // Parsing fills a local GUID, so that G keeps its old value when a later group fails.
  TGUID R;
  UInt64 V;
  if (!ReadHex(S, 1, 8, V)) return false;
  R.D1 = Cardinal(V);
  if (!ReadHex(S, 10, 4, V)) return false;
  R.D2 = Word(V);
  if (!ReadHex(S, 15, 4, V)) return false;
  R.D3 = Word(V);
  static constexpr std::size_t BytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int I = 0; I < 8; ++I) {
    if (!ReadHex(S, BytePos[I], 2, V)) return false;
    R.D4[I] = Byte(V);
  }
  G = R;
  return true;
}

TGUID StringToGUID(const String& S)
{
  TGUID G;
  if (!TryStringToGUID(S, G)) throw EConvertError::CreateFmt(SysConst::SInvalidGUID, {S});
  return G;
}

TGUID CreateGUID()
{
  // One device for each thread, so that concurrent calls share no generator state.
  thread_local std::random_device Device;
  Cardinal Words[4];
  for (Cardinal& W : Words) W = Device();
  TGUID G;
  G.D1 = Words[0];
  G.D2 = Word(Words[1]);
  // Words[1] feeds two fields: 0x12345678 gives D2 = 0x5678 from its low half and D3 = 0x4234, the
  // top digit giving way to the version.
  G.D3 = Word((Words[1] >> 16 & 0x0FFF) | 0x4000);  // version 4: random
  std::memcpy(G.D4, &Words[2], 8);
  // The top two bits become binary 10, so 0xFF turns into 0xBF.
  G.D4[0] = Byte((G.D4[0] & 0x3F) | 0x80);  // the RFC 4122 variant
  return G;
}

Cardinal Crc32(Cardinal Crc, const void* Data, std::size_t Length)
{
  auto P = static_cast<const Bytef*>(Data);
  uLong Result = Crc;
  while (Length > 0) {  // zlib takes at most a uInt at a time
    uInt Chunk = uInt(std::min<std::size_t>(Length, 1u << 30));
    Result = crc32(Result, P, Chunk);
    P += Chunk;
    Length -= Chunk;
  }
  return Cardinal(Result);
}

Cardinal Crc32(const String& S) { return Crc32(0, S.data(), S.size()); }
