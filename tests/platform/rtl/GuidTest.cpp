#include <gtest/gtest.h>

#include <set>

#include "platform/rtl/SysUtils.h"

namespace {
// IID_IUnknown, as Windows' headers declare it.
const TGUID IUnknownGuid{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const TGUID Sample{0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
}  // namespace

TEST(Guid, TextFormIsBracedUpperCaseAndReadsBack)
{
  EXPECT_EQ(GUIDToString(IUnknownGuid), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(GUIDToString(Sample), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(StringToGUID("{6b29fc40-ca47-1067-b31d-00dd010662da}") == Sample);
  EXPECT_TRUE(StringToGUID(GUIDToString(IUnknownGuid)) == IUnknownGuid);

  for (const char* Bad : {"", "6B29FC40-CA47-1067-B31D-00DD010662DA", "{6B29FC40-CA47-1067-B31D-00DD010662DA",
                          "{6B29FC40-CA47-1067-B31D-00DD010662D}", "{6B29FC40-CA47-1067-B31D-00DD010662DAA}",
                          "{6B29FC40CA47-1067-B31D-00DD010662DA-}", "{6B29FC4G-CA47-1067-B31D-00DD010662DA}",
                          "{6B29FC40-CA47-1067-B31D-00DD010662DX}", " {6B29FC40-CA47-1067-B31D-00DD010662DA}",
                          "(6B29FC40-CA47-1067-B31D-00DD010662DA)", "{+B29FC40-CA47-1067-B31D-00DD010662DA}"}) {
    TGUID G = Sample;
    EXPECT_FALSE(TryStringToGUID(Bad, G)) << Bad;
    EXPECT_TRUE(G == Sample) << "changed by " << Bad;
    EXPECT_THROW(StringToGUID(Bad), EConvertError) << Bad;
  }
  try {
    StringToGUID("{x}");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'{x}' is not a valid GUID value");
  }
}

TEST(Guid, EqualityComparesEveryField)
{
  EXPECT_TRUE(IsEqualGUID(Sample, Sample));
  EXPECT_FALSE(IsEqualGUID(Sample, IUnknownGuid));
  for (int Field = 0; Field < 11; ++Field) {
    TGUID Other = Sample;
    if (Field == 0) Other.D1 ^= 0x80000000;
    if (Field == 1) Other.D2 ^= 1;
    if (Field == 2) Other.D3 ^= 0x8000;
    if (Field >= 3) Other.D4[Field - 3] ^= 0x10;
    EXPECT_FALSE(Other == Sample) << Field;
    EXPECT_FALSE(IsEqualGUID(Sample, Other)) << Field;
  }
}

TEST(Guid, CreateGUIDMakesDistinctVersion4Guids)
{
  std::set<String> Seen;
  for (int I = 0; I < 1000; ++I) {
    TGUID G = CreateGUID();
    EXPECT_EQ(G.D3 >> 12, 4);           // version 4: random
    EXPECT_EQ(G.D4[0] & 0xC0, 0x80);    // the RFC 4122 variant
    Seen.insert(GUIDToString(G));
  }
  EXPECT_EQ(Seen.size(), 1000u);
  // Every other bit varies.
  TGUID Or{}, And{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  for (int I = 0; I < 200; ++I) {
    TGUID G = CreateGUID();
    Or.D1 |= G.D1, And.D1 &= G.D1;
    Or.D2 |= G.D2, And.D2 &= G.D2;
    Or.D3 |= G.D3, And.D3 &= G.D3;
    for (int K = 0; K < 8; ++K) Or.D4[K] |= G.D4[K], And.D4[K] &= G.D4[K];
  }
  EXPECT_EQ(GUIDToString(Or), "{FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF}");
  EXPECT_EQ(GUIDToString(And), "{00000000-0000-4000-8000-000000000000}");
}

TEST(Guid, Crc32IsTheStandardOne)
{
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32(String("\0", 1)), 0xD202EF8Du);
  // Continuing from an earlier result is the same as one pass.
  const String Text = "123456789";
  EXPECT_EQ(Crc32(Crc32(0, Text.data(), 4), Text.data() + 4, 5), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, nullptr, 0), 0u);
}
