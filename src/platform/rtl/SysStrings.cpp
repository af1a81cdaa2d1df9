/*
 * Provides the string routines of the class library on UTF-8 strings: case mapping, comparison,
 * trimming, quoting, replacement, number and boolean parsing, and conversion to UTF-16 and
 * Windows-1252. The plain variants work on bytes and change case for ASCII letters only, while the
 * Ansi case and comparison routines decode whole characters and use the case tables. Decoding goes
 * through one strict reader that reports malformed bytes with a length of at least one, so that
 * loops over a string always advance. The Try functions do the parsing, and the throwing and
 * defaulting forms are built on them.
 */
#include "platform/rtl/SysStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

namespace {
constexpr char32_t ReplacementChar = 0xFFFD;

// One character read from UTF-8: its code point, or Valid false for a byte sequence that is not UTF-8
// (then Length covers the longest prefix that could have started a character, at least one byte).
struct TDecoded {
  char32_t Code;
  int Length;
  bool Valid;
};

// Reads the character at S[I] strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
TDecoded DecodeUtf8(const char* S, std::size_t Size, std::size_t I)
{
  // Plain char may be signed, so bytes are compared as unsigned values.
  const auto At = [&](std::size_t K) { return static_cast<unsigned char>(S[K]); };
  unsigned char B = At(I);
  if (B < 0x80) return {B, 1, true};
  int Need;
  char32_t Code;
  unsigned char Low = 0x80, High = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
  if (B >= 0xC2 && B <= 0xDF) {
    Need = 1, Code = B & 0x1F;
  } else if (B >= 0xE0 && B <= 0xEF) {
    Need = 2, Code = B & 0x0F;
    // E0 with a second byte below A0 would encode a value under U+0800, which belongs in two
    // bytes.
    if (B == 0xE0) Low = 0xA0;
    // ED A0 would begin at U+D800, the first surrogate.
    if (B == 0xED) High = 0x9F;
  } else if (B >= 0xF0 && B <= 0xF4) {
    Need = 3, Code = B & 0x07;
    // F0 with a second byte below 90 would encode a value under U+10000, which belongs in three
    // bytes.
    if (B == 0xF0) Low = 0x90;
    // F4 90 would begin at U+110000, just past the last code point.
    if (B == 0xF4) High = 0x8F;
  } else {
    return {ReplacementChar, 1, false};
  }
  for (int K = 1; K <= Need; ++K) {
    // The text ends inside the character: E2 82 at the end of S gives Length 2.
    if (I + K >= Size) return {ReplacementChar, K, false};
    unsigned char C = At(I + K);
    // The offending byte is not part of Length, so it is decoded afresh next time: in E2 41 the E2
    // is reported alone and the 41 still reads as "A".
    if (K == 1 ? (C < Low || C > High) : (C & 0xC0) != 0x80) return {ReplacementChar, K, false};
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    Code = (Code << 6) | (C & 0x3F);
  }
  return {Code, Need + 1, true};
}

}  // namespace

// The size classes follow from the bits needed: U+00E9 is split into 3 and 0x29 and becomes C3 A9.
// C is not checked, so the caller must pass a code point up to U+10FFFF that is not a surrogate.
void AppendUtf8(String& Out, char32_t C)
{
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xF0 | (C >> 18));
    Out += char(0x80 | ((C >> 12) & 0x3F));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

namespace {

// Case mapping: First..Last (every Step-th code point) map to code point + Delta. The runs are Unicode's
// simple case mappings for Latin (with its extensions), Greek and Cyrillic, as made by
// tests/platform/rtl/unicode/CaseRuns.py. U+00B5 (micro sign) keeps its case: its capital is Greek, which
// no single-byte code page that has the sign can hold, so the class library left it alone.
struct TCaseRun {
  char32_t First, Last;
  int Delta, Step;
};

// clang-format off
// Unicode 14.0.0
constexpr TCaseRun UpperRuns[] = {
  {0x0061, 0x007A, -32, 1}, {0x00E0, 0x00F6, -32, 1}, {0x00F8, 0x00FE, -32, 1}, {0x00FF, 0x00FF, 121, 1},
  {0x0101, 0x012F, -1, 2}, {0x0131, 0x0131, -232, 1}, {0x0133, 0x0137, -1, 2}, {0x013A, 0x0148, -1, 2},
  {0x014B, 0x0177, -1, 2}, {0x017A, 0x017E, -1, 2}, {0x017F, 0x017F, -300, 1}, {0x0180, 0x0180, 195, 1},
  {0x0183, 0x0185, -1, 2}, {0x0188, 0x0188, -1, 1}, {0x018C, 0x018C, -1, 1}, {0x0192, 0x0192, -1, 1},
  {0x0195, 0x0195, 97, 1}, {0x0199, 0x0199, -1, 1}, {0x019A, 0x019A, 163, 1}, {0x019E, 0x019E, 130, 1},
  {0x01A1, 0x01A5, -1, 2}, {0x01A8, 0x01A8, -1, 1}, {0x01AD, 0x01AD, -1, 1}, {0x01B0, 0x01B0, -1, 1},
  {0x01B4, 0x01B6, -1, 2}, {0x01B9, 0x01B9, -1, 1}, {0x01BD, 0x01BD, -1, 1}, {0x01BF, 0x01BF, 56, 1},
  {0x01C5, 0x01C5, -1, 1}, {0x01C6, 0x01C6, -2, 1}, {0x01C8, 0x01C8, -1, 1}, {0x01C9, 0x01C9, -2, 1},
  {0x01CB, 0x01CB, -1, 1}, {0x01CC, 0x01CC, -2, 1}, {0x01CE, 0x01DC, -1, 2}, {0x01DD, 0x01DD, -79, 1},
  {0x01DF, 0x01EF, -1, 2}, {0x01F2, 0x01F2, -1, 1}, {0x01F3, 0x01F3, -2, 1}, {0x01F5, 0x01F5, -1, 1},
  {0x01F9, 0x021F, -1, 2}, {0x0223, 0x0233, -1, 2}, {0x023C, 0x023C, -1, 1}, {0x023F, 0x0240, 10815, 1},
  {0x0242, 0x0242, -1, 1}, {0x0247, 0x024F, -1, 2}, {0x0250, 0x0250, 10783, 1}, {0x0251, 0x0251, 10780, 1},
  {0x0252, 0x0252, 10782, 1}, {0x0253, 0x0253, -210, 1}, {0x0254, 0x0254, -206, 1}, {0x0256, 0x0257, -205, 1},
  {0x0259, 0x0259, -202, 1}, {0x025B, 0x025B, -203, 1}, {0x025C, 0x025C, 42319, 1}, {0x0260, 0x0260, -205, 1},
  {0x0261, 0x0261, 42315, 1}, {0x0263, 0x0263, -207, 1}, {0x0265, 0x0265, 42280, 1},
  {0x0266, 0x0266, 42308, 1}, {0x0268, 0x0268, -209, 1}, {0x0269, 0x0269, -211, 1}, {0x026A, 0x026A, 42308, 1},
  {0x026B, 0x026B, 10743, 1}, {0x026C, 0x026C, 42305, 1}, {0x026F, 0x026F, -211, 1},
  {0x0271, 0x0271, 10749, 1}, {0x0272, 0x0272, -213, 1}, {0x0275, 0x0275, -214, 1}, {0x027D, 0x027D, 10727, 1},
  {0x0280, 0x0280, -218, 1}, {0x0282, 0x0282, 42307, 1}, {0x0283, 0x0283, -218, 1}, {0x0287, 0x0287, 42282, 1},
  {0x0288, 0x0288, -218, 1}, {0x0289, 0x0289, -69, 1}, {0x028A, 0x028B, -217, 1}, {0x028C, 0x028C, -71, 1},
  {0x0292, 0x0292, -219, 1}, {0x029D, 0x029D, 42261, 1}, {0x029E, 0x029E, 42258, 1}, {0x0345, 0x0345, 84, 1},
  {0x0371, 0x0373, -1, 2}, {0x0377, 0x0377, -1, 1}, {0x037B, 0x037D, 130, 1}, {0x03AC, 0x03AC, -38, 1},
  {0x03AD, 0x03AF, -37, 1}, {0x03B1, 0x03C1, -32, 1}, {0x03C2, 0x03C2, -31, 1}, {0x03C3, 0x03CB, -32, 1},
  {0x03CC, 0x03CC, -64, 1}, {0x03CD, 0x03CE, -63, 1}, {0x03D0, 0x03D0, -62, 1}, {0x03D1, 0x03D1, -57, 1},
  {0x03D5, 0x03D5, -47, 1}, {0x03D6, 0x03D6, -54, 1}, {0x03D7, 0x03D7, -8, 1}, {0x03D9, 0x03EF, -1, 2},
  {0x03F0, 0x03F0, -86, 1}, {0x03F1, 0x03F1, -80, 1}, {0x03F2, 0x03F2, 7, 1}, {0x03F3, 0x03F3, -116, 1},
  {0x03F5, 0x03F5, -96, 1}, {0x03F8, 0x03F8, -1, 1}, {0x03FB, 0x03FB, -1, 1}, {0x0430, 0x044F, -32, 1},
  {0x0450, 0x045F, -80, 1}, {0x0461, 0x0481, -1, 2}, {0x048B, 0x04BF, -1, 2}, {0x04C2, 0x04CE, -1, 2},
  {0x04CF, 0x04CF, -15, 1}, {0x04D1, 0x052F, -1, 2}, {0x1E01, 0x1E95, -1, 2}, {0x1E9B, 0x1E9B, -59, 1},
  {0x1EA1, 0x1EFF, -1, 2}, {0x1F00, 0x1F07, 8, 1}, {0x1F10, 0x1F15, 8, 1}, {0x1F20, 0x1F27, 8, 1},
  {0x1F30, 0x1F37, 8, 1}, {0x1F40, 0x1F45, 8, 1}, {0x1F51, 0x1F57, 8, 2}, {0x1F60, 0x1F67, 8, 1},
  {0x1F70, 0x1F71, 74, 1}, {0x1F72, 0x1F75, 86, 1}, {0x1F76, 0x1F77, 100, 1}, {0x1F78, 0x1F79, 128, 1},
  {0x1F7A, 0x1F7B, 112, 1}, {0x1F7C, 0x1F7D, 126, 1}, {0x1F80, 0x1F87, 8, 1}, {0x1F90, 0x1F97, 8, 1},
  {0x1FA0, 0x1FA7, 8, 1}, {0x1FB0, 0x1FB1, 8, 1}, {0x1FB3, 0x1FB3, 9, 1}, {0x1FBE, 0x1FBE, -7205, 1},
  {0x1FC3, 0x1FC3, 9, 1}, {0x1FD0, 0x1FD1, 8, 1}, {0x1FE0, 0x1FE1, 8, 1}, {0x1FE5, 0x1FE5, 7, 1},
  {0x1FF3, 0x1FF3, 9, 1}, {0x2C61, 0x2C61, -1, 1}, {0x2C65, 0x2C65, -10795, 1}, {0x2C66, 0x2C66, -10792, 1},
  {0x2C68, 0x2C6C, -1, 2}, {0x2C73, 0x2C73, -1, 1}, {0x2C76, 0x2C76, -1, 1}, {0xA641, 0xA66D, -1, 2},
  {0xA681, 0xA69B, -1, 2}, {0xA723, 0xA72F, -1, 2}, {0xA733, 0xA76F, -1, 2}, {0xA77A, 0xA77C, -1, 2},
  {0xA77F, 0xA787, -1, 2}, {0xA78C, 0xA78C, -1, 1}, {0xA791, 0xA793, -1, 2}, {0xA794, 0xA794, 48, 1},
  {0xA797, 0xA7A9, -1, 2}, {0xA7B5, 0xA7C3, -1, 2}, {0xA7C8, 0xA7CA, -1, 2}, {0xA7D1, 0xA7D1, -1, 1},
  {0xA7D7, 0xA7D9, -1, 2}, {0xA7F6, 0xA7F6, -1, 1},
};
// This table is not the exact inverse of UpperRuns. The title-case U+01C5 has an entry in both,
// going down to U+01C6 and up to U+01C4, and U+1E9E goes down to U+00DF, which has no way back up.
constexpr TCaseRun LowerRuns[] = {
  {0x0041, 0x005A, 32, 1}, {0x00C0, 0x00D6, 32, 1}, {0x00D8, 0x00DE, 32, 1}, {0x0100, 0x012E, 1, 2},
  {0x0130, 0x0130, -199, 1}, {0x0132, 0x0136, 1, 2}, {0x0139, 0x0147, 1, 2}, {0x014A, 0x0176, 1, 2},
  {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2}, {0x0181, 0x0181, 210, 1}, {0x0182, 0x0184, 1, 2},
  {0x0186, 0x0186, 206, 1}, {0x0187, 0x0187, 1, 1}, {0x0189, 0x018A, 205, 1}, {0x018B, 0x018B, 1, 1},
  {0x018E, 0x018E, 79, 1}, {0x018F, 0x018F, 202, 1}, {0x0190, 0x0190, 203, 1}, {0x0191, 0x0191, 1, 1},
  {0x0193, 0x0193, 205, 1}, {0x0194, 0x0194, 207, 1}, {0x0196, 0x0196, 211, 1}, {0x0197, 0x0197, 209, 1},
  {0x0198, 0x0198, 1, 1}, {0x019C, 0x019C, 211, 1}, {0x019D, 0x019D, 213, 1}, {0x019F, 0x019F, 214, 1},
  {0x01A0, 0x01A4, 1, 2}, {0x01A6, 0x01A6, 218, 1}, {0x01A7, 0x01A7, 1, 1}, {0x01A9, 0x01A9, 218, 1},
  {0x01AC, 0x01AC, 1, 1}, {0x01AE, 0x01AE, 218, 1}, {0x01AF, 0x01AF, 1, 1}, {0x01B1, 0x01B2, 217, 1},
  {0x01B3, 0x01B5, 1, 2}, {0x01B7, 0x01B7, 219, 1}, {0x01B8, 0x01B8, 1, 1}, {0x01BC, 0x01BC, 1, 1},
  {0x01C4, 0x01C4, 2, 1}, {0x01C5, 0x01C5, 1, 1}, {0x01C7, 0x01C7, 2, 1}, {0x01C8, 0x01C8, 1, 1},
  {0x01CA, 0x01CA, 2, 1}, {0x01CB, 0x01DB, 1, 2}, {0x01DE, 0x01EE, 1, 2}, {0x01F1, 0x01F1, 2, 1},
  {0x01F2, 0x01F4, 1, 2}, {0x01F6, 0x01F6, -97, 1}, {0x01F7, 0x01F7, -56, 1}, {0x01F8, 0x021E, 1, 2},
  {0x0220, 0x0220, -130, 1}, {0x0222, 0x0232, 1, 2}, {0x023A, 0x023A, 10795, 1}, {0x023B, 0x023B, 1, 1},
  {0x023D, 0x023D, -163, 1}, {0x023E, 0x023E, 10792, 1}, {0x0241, 0x0241, 1, 1}, {0x0243, 0x0243, -195, 1},
  {0x0244, 0x0244, 69, 1}, {0x0245, 0x0245, 71, 1}, {0x0246, 0x024E, 1, 2}, {0x0370, 0x0372, 1, 2},
  {0x0376, 0x0376, 1, 1}, {0x037F, 0x037F, 116, 1}, {0x0386, 0x0386, 38, 1}, {0x0388, 0x038A, 37, 1},
  {0x038C, 0x038C, 64, 1}, {0x038E, 0x038F, 63, 1}, {0x0391, 0x03A1, 32, 1}, {0x03A3, 0x03AB, 32, 1},
  {0x03CF, 0x03CF, 8, 1}, {0x03D8, 0x03EE, 1, 2}, {0x03F4, 0x03F4, -60, 1}, {0x03F7, 0x03F7, 1, 1},
  {0x03F9, 0x03F9, -7, 1}, {0x03FA, 0x03FA, 1, 1}, {0x03FD, 0x03FF, -130, 1}, {0x0400, 0x040F, 80, 1},
  {0x0410, 0x042F, 32, 1}, {0x0460, 0x0480, 1, 2}, {0x048A, 0x04BE, 1, 2}, {0x04C0, 0x04C0, 15, 1},
  {0x04C1, 0x04CD, 1, 2}, {0x04D0, 0x052E, 1, 2}, {0x1E00, 0x1E94, 1, 2}, {0x1E9E, 0x1E9E, -7615, 1},
  {0x1EA0, 0x1EFE, 1, 2}, {0x1F08, 0x1F0F, -8, 1}, {0x1F18, 0x1F1D, -8, 1}, {0x1F28, 0x1F2F, -8, 1},
  {0x1F38, 0x1F3F, -8, 1}, {0x1F48, 0x1F4D, -8, 1}, {0x1F59, 0x1F5F, -8, 2}, {0x1F68, 0x1F6F, -8, 1},
  {0x1F88, 0x1F8F, -8, 1}, {0x1F98, 0x1F9F, -8, 1}, {0x1FA8, 0x1FAF, -8, 1}, {0x1FB8, 0x1FB9, -8, 1},
  {0x1FBA, 0x1FBB, -74, 1}, {0x1FBC, 0x1FBC, -9, 1}, {0x1FC8, 0x1FCB, -86, 1}, {0x1FCC, 0x1FCC, -9, 1},
  {0x1FD8, 0x1FD9, -8, 1}, {0x1FDA, 0x1FDB, -100, 1}, {0x1FE8, 0x1FE9, -8, 1}, {0x1FEA, 0x1FEB, -112, 1},
  {0x1FEC, 0x1FEC, -7, 1}, {0x1FF8, 0x1FF9, -128, 1}, {0x1FFA, 0x1FFB, -126, 1}, {0x1FFC, 0x1FFC, -9, 1},
  {0x2C60, 0x2C60, 1, 1}, {0x2C62, 0x2C62, -10743, 1}, {0x2C63, 0x2C63, -3814, 1}, {0x2C64, 0x2C64, -10727, 1},
  {0x2C67, 0x2C6B, 1, 2}, {0x2C6D, 0x2C6D, -10780, 1}, {0x2C6E, 0x2C6E, -10749, 1},
  {0x2C6F, 0x2C6F, -10783, 1}, {0x2C70, 0x2C70, -10782, 1}, {0x2C72, 0x2C72, 1, 1}, {0x2C75, 0x2C75, 1, 1},
  {0x2C7E, 0x2C7F, -10815, 1}, {0xA640, 0xA66C, 1, 2}, {0xA680, 0xA69A, 1, 2}, {0xA722, 0xA72E, 1, 2},
  {0xA732, 0xA76E, 1, 2}, {0xA779, 0xA77B, 1, 2}, {0xA77D, 0xA77D, -35332, 1}, {0xA77E, 0xA786, 1, 2},
  {0xA78B, 0xA78B, 1, 1}, {0xA78D, 0xA78D, -42280, 1}, {0xA790, 0xA792, 1, 2}, {0xA796, 0xA7A8, 1, 2},
  {0xA7AA, 0xA7AA, -42308, 1}, {0xA7AB, 0xA7AB, -42319, 1}, {0xA7AC, 0xA7AC, -42315, 1},
  {0xA7AD, 0xA7AD, -42305, 1}, {0xA7AE, 0xA7AE, -42308, 1}, {0xA7B0, 0xA7B0, -42258, 1},
  {0xA7B1, 0xA7B1, -42282, 1}, {0xA7B2, 0xA7B2, -42261, 1}, {0xA7B3, 0xA7B3, 928, 1}, {0xA7B4, 0xA7C2, 1, 2},
  {0xA7C4, 0xA7C4, -48, 1}, {0xA7C5, 0xA7C5, -42307, 1}, {0xA7C6, 0xA7C6, -35384, 1}, {0xA7C7, 0xA7C9, 1, 2},
  {0xA7D0, 0xA7D0, 1, 1}, {0xA7D6, 0xA7D8, 1, 2}, {0xA7F5, 0xA7F5, 1, 1},
};
// clang-format on

template <std::size_t N>
char32_t MapCase(const TCaseRun (&Runs)[N], char32_t C)
{
  // Finds the last run that starts at or before C. This needs the table sorted by First with no
  // overlapping runs; a run added out of order would make lookups miss.
  const TCaseRun* It = std::upper_bound(std::begin(Runs), std::end(Runs), C,
                                        [](char32_t V, const TCaseRun& R) { return V < R.First; });
  if (It == std::begin(Runs)) return C;
  --It;
  // C may lie in the gap after the run, or between its steps. In {0x0101, 0x012F, -1, 2} U+0103
  // maps to U+0102, but U+0102 is at offset 1 and stays as it is.
  if (C > It->Last || (C - It->First) % It->Step != 0) return C;
  // The sum is done in signed arithmetic because Delta can be negative.
  return char32_t(int(C) + It->Delta);
}

char32_t ToUpper(char32_t C) { return C < 0x80 ? (C >= 'a' && C <= 'z' ? C - 32 : C) : MapCase(UpperRuns, C); }
char32_t ToLower(char32_t C) { return C < 0x80 ? (C >= 'A' && C <= 'Z' ? C + 32 : C) : MapCase(LowerRuns, C); }
// Folding through both maps makes the variant forms meet (final sigma, long s); the dotted capital I and
// the dotless small i stay apart from i, as in Unicode's case folding.
char32_t Fold(char32_t C) { return C == 0x130 || C == 0x131 ? C : ToLower(ToUpper(C)); }

// Maps every character with Map; bytes that are not UTF-8 pass unchanged.
String MapString(const String& S, char32_t (*Map)(char32_t))
{
  // The byte length can change, so the reserved size is only a first guess: U+0250 takes two bytes
  // and its capital U+2C6F three, while U+0131 shrinks to the single byte "I".
  String Result;
  Result.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    TDecoded D = DecodeUtf8(S.data(), S.size(), I);
    if (D.Valid)
      AppendUtf8(Result, Map(D.Code));
    else
      Result.append(S, I, D.Length);
    I += D.Length;
  }
  return Result;
}

// The code point at S[I] for comparing; a byte that is not UTF-8 sorts after every character, by its value.
char32_t OrderCode(const String& S, std::size_t& I)
{
  TDecoded D = DecodeUtf8(S.data(), S.size(), I);
  if (!D.Valid) {
    // 0x110000 is one past the last code point, so byte FF becomes 0x1100FF. Fold leaves such
    // values alone, since they lie beyond the last run of both tables.
    D.Code = 0x110000 + static_cast<unsigned char>(S[I]);
    // Bad bytes are taken one at a time, even where the decoder reported a longer prefix, so that
    // each takes part in the comparison.
    D.Length = 1;
  }
  I += D.Length;
  return D.Code;
}

Integer CompareCodes(const String& A, const String& B, bool IgnoreCase)
{
  // The two positions advance separately, because characters that compare equal under folding can
  // differ in byte length.
  std::size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    char32_t CA = OrderCode(A, I), CB = OrderCode(B, J);
    if (IgnoreCase) CA = Fold(CA), CB = Fold(CB);
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  // With all compared characters equal, the string that has some left sorts after the other.
  // Unlike CompareStr, the result is only -1, 0 or 1.
  return I < A.size() ? 1 : J < B.size() ? -1 : 0;
}

// Where Pattern matches S at Pos, ignoring case, the position after the match; else npos.
std::size_t MatchFoldedAt(const String& S, std::size_t Pos, const String& Pattern)
{
  // The match can cover a different number of bytes than Pattern: the two-byte long s U+017F
  // matches "s". That is why the end position is returned and not just a yes or no. An empty
  // Pattern matches without moving Pos, so a looping caller must rule it out.
  std::size_t J = 0;
  while (J < Pattern.size()) {
    if (Pos >= S.size()) return String::npos;
    if (Fold(OrderCode(S, Pos)) != Fold(OrderCode(Pattern, J))) return String::npos;
  }
  return Pos;
}

// Blanks are the space and the control characters below it. The cast keeps the bytes of non-ASCII
// characters from counting as blanks where char is signed.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }
char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }
char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; }

int HexDigit(char C)
{
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Reads an integer of Bits (32 or 64) bits: leading blanks, a sign, then decimal digits or '$'/'0x' and hex
// digits; trailing blanks are not allowed, as in the class library. Decimal values must lie in the signed range; hexadecimal ones may use every bit, so
// '$FFFFFFFF' is -1 as a 32-bit value.
bool ParseInteger(const String& S, int Bits, Int64& Value)
{
  std::size_t I = 0, N = S.size();
  while (I < N && IsBlank(S[I])) ++I;
  bool Negative = false;
  // The index moves past either sign, but only a minus sets Negative.
  if (I < N && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  bool Hex = false;
  if (I < N && S[I] == '$') {
    Hex = true, ++I;
  } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true, I += 2;
  }
  // The largest magnitude allowed. For 32-bit decimals it is 2147483647, or 2147483648 after a
  // minus, so the lowest Integer can be read as well.
  const UInt64 Limit = Hex ? (Bits == 64 ? ~UInt64(0) : 0xFFFFFFFFu)
                           : (UInt64(1) << (Bits - 1)) - (Negative ? 0 : 1);
  const UInt64 Base = Hex ? 16 : 10;
  UInt64 Magnitude = 0;
  std::size_t Start = I;
  for (; I < N; ++I) {
    int Digit = Hex ? HexDigit(S[I]) : (S[I] >= '0' && S[I] <= '9' ? S[I] - '0' : -1);
    if (Digit < 0) break;
    // Tested before multiplying, so that Magnitude cannot wrap around. With Limit 2147483647 and
    // Magnitude 214748364, a 7 passes because (Limit - 7) / 10 is 214748364, while an 8 gives
    // 214748363 and fails.
    if (Magnitude > (Limit - Digit) / Base) return false;
    Magnitude = Magnitude * Base + Digit;
  }
  // Rejects input without digits, such as an empty string, "-" or "$", and input with something
  // left after the digits.
  if (I == Start || I != N) return false;
  UInt64 Bits64 = Negative ? UInt64(0) - Magnitude : Magnitude;
  // The step through Cardinal and Integer keeps the low 32 bits and extends their sign. Value is
  // written only on success.
  Value = Bits == 32 ? Int64(Integer(Cardinal(Bits64))) : Int64(Bits64);
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const String& S)
{
  throw EConvertError::CreateFmt(SysConst::SInvalidInteger, {S});
}

String HexDigits(UInt64 Value, Integer Digits)
{
  static const char Hex[] = "0123456789ABCDEF";
  String Result;
  // Digits come out lowest first and the loop body runs at least once, so zero gives "0".
  do {
    Result += Hex[Value & 15];
    Value >>= 4;
  } while (Value);
  // Padding goes at the end because the string is reversed next: 10 with four digits goes from "A"
  // to "A000" to "000A". A value that needs more than Digits digits is not cut.
  if (Digits > Integer(Result.size())) Result.append(std::size_t(Digits) - Result.size(), '0');
  std::reverse(Result.begin(), Result.end());
  return Result;
}

// A decimal real: sign, digits with at most one '.', and an optional exponent, with blanks around.
bool IsDecimalReal(const String& S)
{
  String T = Trim(S);
  // strtod would also take hexadecimal numbers, "inf" and "nan"; the character list keeps those
  // out.
  if (T.empty() || T.find_first_not_of("0123456789+-.eE") != String::npos) return false;
  char* End = nullptr;
  std::strtod(T.c_str(), &End);
  // The whole text must have been used: for "1-2" strtod stops at the minus, so the text is
  // refused.
  return End == T.c_str() + T.size();
}

// Windows-1252's characters for the bytes $80..$9F; the five bytes it leaves unassigned stand for the C1
// controls of the same value, as Windows converts them.
constexpr char16_t Win1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

String UpperCase(const String& S)
{
  String Result = S;
  // Bytes from 0x80 up pass unchanged, so UTF-8 characters stay intact and the length does not
  // change.
  for (char& C : Result) C = AsciiUpper(C);
  return Result;
}

String LowerCase(const String& S)
{
  String Result = S;
  for (char& C : Result) C = AsciiLower(C);
  return Result;
}

String AnsiUpperCase(const String& S) { return MapString(S, ToUpper); }
String AnsiLowerCase(const String& S) { return MapString(S, ToLower); }

// As the class library: the difference of the first unequal characters, else of the lengths.
Integer CompareStr(const String& A, const String& B)
{
  // The sign gives the order and the size is the distance: "abc" against "abd" gives -1, and
  // "abcd" against "ab" gives 2.
  std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I)
    if (A[I] != B[I]) return Integer(static_cast<unsigned char>(A[I])) - static_cast<unsigned char>(B[I]);
  return Integer(A.size()) - Integer(B.size());
}

Integer CompareText(const String& A, const String& B)
{
  std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    // Letters are compared as capitals, so "_" (0x5F) sorts after "a" (taken as 0x41).
    // AnsiCompareText folds to small letters and puts "_" before "a" (0x61), so a list sorted by
    // one must not be searched with the other.
    unsigned char CA = AsciiUpper(A[I]), CB = AsciiUpper(B[I]);
    if (CA != CB) return Integer(CA) - CB;
  }
  return Integer(A.size()) - Integer(B.size());
}

bool SameStr(const String& A, const String& B) { return A == B; }
// ASCII case mapping keeps the length, so strings of different sizes can be ruled out at once.
bool SameText(const String& A, const String& B) { return A.size() == B.size() && CompareText(A, B) == 0; }
Integer AnsiCompareStr(const String& A, const String& B) { return CompareCodes(A, B, false); }
Integer AnsiCompareText(const String& A, const String& B) { return CompareCodes(A, B, true); }
// Sizes prove nothing here, because folding can equate characters of different byte lengths.
bool AnsiSameText(const String& A, const String& B) { return CompareCodes(A, B, true) == 0; }
bool AnsiSameStr(const String& A, const String& B) { return A == B; }

String Trim(const String& S)
{
  // The second loop stops at First, so a string of blanks alone leaves an empty range and gives an
  // empty string.
  std::size_t First = 0, Last = S.size();
  while (First < Last && IsBlank(S[First])) ++First;
  while (Last > First && IsBlank(S[Last - 1])) --Last;
  return S.substr(First, Last - First);
}

String TrimLeft(const String& S)
{
  std::size_t First = 0;
  while (First < S.size() && IsBlank(S[First])) ++First;
  return S.substr(First);
}

String TrimRight(const String& S)
{
  std::size_t Last = S.size();
  while (Last > 0 && IsBlank(S[Last - 1])) --Last;
  return S.substr(0, Last);
}

String QuotedStr(const String& S) { return AnsiQuotedStr(S, '\''); }

String AnsiQuotedStr(const String& S, char Quote)
{
  String Result(1, Quote);
  for (char C : S) {
    Result += C;
    // A quote inside the text is doubled, so that It's becomes 'It''s' and AnsiExtractQuotedStr
    // can undo it.
    if (C == Quote) Result += Quote;
  }
  Result += Quote;
  return Result;
}

String AnsiExtractQuotedStr(const char*& Src, char Quote)
{
  // Without an opening quote Src stays where it was, which lets the caller tell this case from an
  // empty quoted string.
  if (!Src || *Src != Quote) return String();
  const char* P = Src + 1;
  String Result;
  // The terminating zero also ends the text, so a missing closing quote gives everything up to the
  // end.
  while (*P) {
    if (*P == Quote) {
      ++P;
      if (*P != Quote) break;  // the closing quote; a doubled one stands for one quote
    }
    Result += *P++;
  }
  // Src now points just past the closing quote: from 'a''b'c the result is a'b and Src is at c.
  Src = P;
  return Result;
}

String AnsiDequotedStr(const String& S, char Quote)
{
  if (S.empty() || S[0] != Quote) return S;
  const char* P = S.c_str();
  // Only the local pointer moves, so text after the closing quote is dropped.
  return AnsiExtractQuotedStr(P, Quote);
}

bool IsValidIdent(const String& Ident)
{
  const auto IsAlpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (Ident.empty() || !IsAlpha(Ident[0])) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(),
                     [&](char C) { return IsAlpha(C) || (C >= '0' && C <= '9'); });
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags)
{
  // An empty pattern would match at each position without moving on, and the loop would never end.
  if (OldPattern.empty()) return S;
  const bool All = Flags & rfReplaceAll, IgnoreCase = Flags & rfIgnoreCase;
  String Result;
  std::size_t I = 0;
  while (I < S.size()) {
    // compare cuts its range at the end of S, so a remainder shorter than the pattern is simply
    // unequal.
    std::size_t End = IgnoreCase ? MatchFoldedAt(S, I, OldPattern)
                      : S.compare(I, OldPattern.size(), OldPattern) == 0 ? I + OldPattern.size()
                                                                         : String::npos;
    if (End != String::npos) {
      Result += NewPattern;
      // The search goes on after the match and never looks at the inserted text: replacing every
      // "aa" in "aaa" with "b" gives "ba".
      I = End;
      if (!All) break;
      continue;
    }
    std::size_t Next = I;  // step a whole character, so that no match starts inside one
    OrderCode(S, Next);
    Result.append(S, I, Next - I);
    I = Next;
  }
  Result.append(S, I, String::npos);
  return Result;
}

String AdjustLineBreaks(const String& S, TTextLineBreakStyle Style)
{
  const char* Break = Style == tlbsCRLF ? "\r\n" : "\n";
  String Result;
  Result.reserve(S.size() + S.size() / 16);
  for (std::size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (C != '\r' && C != '\n') {
      Result += C;
      continue;
    }
    char Pair = C == '\r' ? '\n' : '\r';  // CR LF and LF CR are one break each
    // Only two different characters form a pair: LF LF is two breaks, and CR CR LF is a lone CR
    // followed by a pair, also two.
    if (I + 1 < S.size() && S[I + 1] == Pair) ++I;
    Result += Break;
  }
  return Result;
}

String IntToStr(Int64 Value) { return std::to_string(Value); }

String IntToHex(Int64 Value, Integer Digits) { return HexDigits(UInt64(Value), Digits); }
// Going through Cardinal keeps a negative value to its own width: -1 gives eight F digits here and
// sixteen in the Int64 form.
String IntToHex(Integer Value, Integer Digits) { return HexDigits(Cardinal(Value), Digits); }

Integer StrToInt(const String& S)
{
  Integer Value;
  if (!TryStrToInt(S, Value)) RaiseInvalidInteger(S);
  return Value;
}

Integer StrToIntDef(const String& S, Integer Default)
{
  Integer Value;
  return TryStrToInt(S, Value) ? Value : Default;
}

bool TryStrToInt(const String& S, Integer& Value)
{
  Int64 V;
  if (!ParseInteger(S, 32, V)) return false;
  // Nothing is lost here, since ParseInteger was held to the 32-bit range.
  Value = Integer(V);
  return true;
}

Int64 StrToInt64(const String& S)
{
  Int64 Value;
  if (!TryStrToInt64(S, Value)) RaiseInvalidInteger(S);
  return Value;
}

Int64 StrToInt64Def(const String& S, Int64 Default)
{
  Int64 Value;
  return TryStrToInt64(S, Value) ? Value : Default;
}

bool TryStrToInt64(const String& S, Int64& Value) { return ParseInteger(S, 64, Value); }

String BoolToStr(bool B, bool UseBoolStrs)
{
  if (UseBoolStrs) return B ? "True" : "False";
  // TryStrToBool reads both forms back, as every nonzero number counts as true.
  return B ? "-1" : "0";
}

bool StrToBool(const String& S)
{
  bool Value;
  if (!TryStrToBool(S, Value)) throw EConvertError::CreateFmt(SysConst::SInvalidBoolean, {S});
  return Value;
}

bool TryStrToBool(const String& S, bool& Value)
{
  Int64 Number;
  // Numbers are tried before words, so "$0" is false and "-2" true. An integer with a trailing
  // blank fails here but still passes as a real, because that test trims.
  if (TryStrToInt64(S, Number)) {
    Value = Number != 0;
  } else if (IsDecimalReal(S)) {
    Value = std::strtod(Trim(S).c_str(), nullptr) != 0;
  } else if (SameText(S, "True") || SameText(S, "False")) {
    Value = SameText(S, "True");
  } else {
    return false;
  }
  return true;
}

WideString Utf8ToWide(const String& S)
{
  WideString Result;
  // Enough for the whole result, since no character takes more UTF-16 units than UTF-8 bytes.
  Result.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    TDecoded D = DecodeUtf8(S.data(), S.size(), I);
    I += D.Length;
    // A malformed sequence arrives here as U+FFFD and becomes one replacement character, whatever
    // its length.
    if (D.Code < 0x10000) {
      Result += char16_t(D.Code);
    } else {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give D83D and its lower ten 0x200
      // give DE00.
      Result += char16_t(0xD800 + ((D.Code - 0x10000) >> 10));
      Result += char16_t(0xDC00 + ((D.Code - 0x10000) & 0x3FF));
    }
  }
  return Result;
}

String WideToUtf8(const WideString& S)
{
  String Result;
  Result.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    char32_t C = S[I];
    // A high surrogate is joined only with a low one right after it, which the increment in the
    // next line consumes. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF)
      C = 0x10000 + ((C - 0xD800) << 10) + (S[++I] - 0xDC00);
    else if (C >= 0xD800 && C <= 0xDFFF)
      C = ReplacementChar;  // an unpaired surrogate
    AppendUtf8(Result, C);
  }
  return Result;
}

String Utf8ToWin1252(const String& S)
{
  String Result;
  Result.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    TDecoded D = DecodeUtf8(S.data(), S.size(), I);
    I += D.Length;
    char32_t C = D.Code;
    // In these two ranges the Windows-1252 byte equals the code point.
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      Result += char(C);
    } else {
      const char16_t* Found = std::find(std::begin(Win1252High), std::end(Win1252High), C);
      // The table index gives the byte: U+20AC stands first and becomes 0x80. A character that is
      // not in the table becomes "?", and so does a malformed sequence, which was read as U+FFFD.
      Result += Found != std::end(Win1252High) ? char(0x80 + (Found - Win1252High)) : '?';
    }
  }
  return Result;
}

String Win1252ToUtf8(const String& S)
{
  String Result;
  Result.reserve(S.size() + S.size() / 4);
  for (char Ch : S) {
    unsigned char B = static_cast<unsigned char>(Ch);
    // Each byte value has a character, so this direction needs no substitute: 0x80 becomes U+20AC,
    // three bytes in UTF-8.
    AppendUtf8(Result, B >= 0x80 && B <= 0x9F ? Win1252High[B - 0x80] : B);
  }
  return Result;
}

bool IsAscii(const String& S)
{
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

Integer Utf8CharLength(const String& S, size_t Index)
{
  // The result is at least 1 even past the end or on a bad byte, so loops that add it to an index
  // always advance.
  if (Index >= S.size()) return 1;
  unsigned char B = static_cast<unsigned char>(S[Index]);
  // The length comes from the first byte alone, and the loop below checks only that continuation
  // bytes follow. This is looser than DecodeUtf8: E0 80 80 counts as one character of three bytes
  // here, while the decoder reports three bad bytes.
  int N = B < 0x80 ? 1 : B >= 0xC2 && B <= 0xDF ? 2 : B >= 0xE0 && B <= 0xEF ? 3 : B >= 0xF0 && B <= 0xF4 ? 4 : 1;
  // A character cut off by the end of S counts byte by byte.
  if (N == 1 || Index + N > S.size()) return 1;
  for (int I = 1; I < N; ++I)
    if ((static_cast<unsigned char>(S[Index + I]) & 0xC0) != 0x80) return 1;
  return N;
}

Integer Utf8CharCount(const String& S)
{
  Integer Count = 0;
  // Malformed bytes count as one character each.
  for (size_t I = 0; I < S.size(); I += size_t(Utf8CharLength(S, I))) ++Count;
  return Count;
}

String Utf8Left(const String& S, Integer Count)
{
  size_t I = 0;
  // The cut falls between characters: one character of "éa" is two bytes. A Count of zero or less
  // gives an empty string, and one beyond the end gives all of S.
  for (; Count > 0 && I < S.size(); --Count) I += size_t(Utf8CharLength(S, I));
  return S.substr(0, I);
}
