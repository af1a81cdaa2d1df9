// The page coder bit for bit, and the page store's move from memory to a temporary file.
#include <gtest/gtest.h>

#include <random>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpprntrStore.h"

namespace {

std::string Hex(const TMemoryStream& S)
{
  static const char Digits[] = "0123456789abcdef";
  std::string Result;
  auto* P = static_cast<const Byte*>(S.Memory());
  for (Int64 I = 0; I < const_cast<TMemoryStream&>(S).Size(); ++I) {
    Result += Digits[P[I] >> 4];
    Result += Digits[P[I] & 15];
  }
  return Result;
}

std::string Encode(const std::string& Data)
{
  TMemoryStream Out;
  {
    TRPCompress Coder(Out, true);
    for (char C : Data) Coder.EncodeByte(Byte(C));
    Coder.Finish();
  }
  return std::string(static_cast<const char*>(Out.Memory()), size_t(Out.Size()));
}

// Decodes Count bytes of Code; false when the coder refuses.
bool Decode(const std::string& Code, size_t Count, std::string& Data)
{
  TStringStream In(Code);
  TRPCompress Coder(In, false, Int64(Code.size()));
  Data.assign(Count, '\0');
  for (size_t I = 0; I < Count; ++I) {
    Byte B;
    if (!Coder.DecodeByte(B)) return false;
    Data[I] = char(B);
  }
  return true;
}

// The names of the store's temporary files now in the temporary folder.
std::vector<std::string> StoreFiles()
{
  std::vector<std::string> Names;
  TSearchRec F;
  if (FindFirst(GetTempDir() + "RPP*", faAnyFile, F) == 0) {
    do Names.push_back(F.Name);
    while (FindNext(F) == 0);
    FindClose(F);
  }
  return Names;
}

}  // namespace

// Worked from the coder's description by an independent program (coder/CoderVectors.py): a fresh coder
// codes $00 as $80 and $FF as $00 $00 (nine bits, the last byte's unused bits 0); eight equal bytes take
// 19 bits, the first of them 8.
TEST(Compress, CodesByHand)
{
  const std::pair<std::string, std::string> Vectors[] = {
      {std::string(1, '\0'), "80"},
      {"\xff", "0000"},
      {"A", "42"},
      {"AAAAAAAA", "42c707"},
      {"Report page 1", "ca6546a2a509b54c13e6dd09"},
      {std::string("\0\1\2\3\4\5\6\7", 8), "80172b0b0500"},
  };
  for (const auto& [Data, Code] : Vectors) {
    TMemoryStream Out;
    {
      TRPCompress Coder(Out, true);
      for (char C : Data) Coder.EncodeByte(Byte(C));
    }  // freeing the coder writes the last byte
    EXPECT_EQ(Hex(Out), Code) << Data;
    std::string Back;
    std::string Bytes;
    for (size_t I = 0; I < Code.size(); I += 2) Bytes += char(std::stoi(Code.substr(I, 2), nullptr, 16));
    ASSERT_TRUE(Decode(Bytes, Data.size(), Back)) << Data;
    EXPECT_EQ(Back, Data);
  }
}

// Sweeps up and down through every byte value drive the tree deep: after twelve of them byte $FC codes to 87
// bits, more than a machine word holds. Its code, the end of the stream, is the independent program's, coded
// byte by byte and in one block alike.
TEST(Compress, CodesLongerThanAMachineWord)
{
  std::string Data;
  for (int Sweep = 0; Sweep < 12; ++Sweep) {
    for (int B = 0; B < 256; ++B) Data += char(B);
    for (int B = 255; B >= 0; --B) Data += char(B);
  }
  Data += '\xfc';
  TMemoryStream Block;
  {
    TRPCompress Coder(Block, true);
    Coder.Encode(reinterpret_cast<const Byte*>(Data.data()), Data.size());
    Coder.Finish();
  }
  const std::string Code = Encode(Data);
  ASSERT_EQ(Code.size(), 4635u);
  EXPECT_EQ(Hex(Block), [&] {
    TMemoryStream Same;
    Same.WriteBuffer(Code.data(), Integer(Code.size()));
    return Hex(Same);
  }());
  TMemoryStream Tail;
  Tail.WriteBuffer(Code.data() + Code.size() - 14, 14);
  EXPECT_EQ(Hex(Tail), "af1533f9711d3f4da9cb3e0e390d");
  std::string Back;
  ASSERT_TRUE(Decode(Code, Data.size(), Back));
  EXPECT_EQ(Back, Data);
  // In one block too, and no further: the code holds exactly these bytes.
  TStringStream In(Code);
  TRPCompress Coder(In, false, Int64(Code.size()));
  std::string Whole(Data.size(), '\0');
  EXPECT_TRUE(Coder.Decode(reinterpret_cast<Byte*>(Whole.data()), Whole.size()));
  EXPECT_EQ(Whole, Data);
  EXPECT_EQ(Coder.BytesRead(), Int64(Code.size()));
}

TEST(Compress, RoundTripsOfManyLengths)
{
  std::mt19937 Random(20240521);
  for (size_t Length : {0, 1, 2, 3, 7, 8, 9, 63, 64, 255, 256, 257, 1000, 4095, 4096, 4097, 10007, 100000}) {
    for (int Kind = 0; Kind < 3; ++Kind) {
      std::string Data(Length, '\0');
      for (char& C : Data)
        C = char(Kind == 0 ? Random() : Kind == 1 ? Random() % 4 : 'a' + Random() % 26);
      std::string Back;
      const std::string Code = Encode(Data);
      ASSERT_TRUE(Decode(Code, Length, Back)) << Length << " kind " << Kind;
      EXPECT_EQ(Back, Data) << Length << " kind " << Kind;
      if (Kind == 1 && Length >= 1000) {
        EXPECT_LT(Code.size(), Length / 3) << "four values take about two bits each";
      }
    }
  }
}

// A coder never reads past its data, and the leaf that stands for no byte is no byte: damaged data.
TEST(Compress, DamagedCodeIsRefused)
{
  std::string Back;
  EXPECT_FALSE(Decode(std::string("\x00\x01", 2), 1, Back)) << "leaf 512: eight 0 bits, then a 1";
  EXPECT_FALSE(Decode("", 1, Back));
  const std::string Text = "A report page holds its text, lines and shapes as a metafile.";
  const std::string Code = Encode(Text);
  for (size_t Cut = 0; Cut < Code.size(); ++Cut)
    EXPECT_FALSE(Decode(Code.substr(0, Cut), Text.size(), Back)) << "cut to " << Cut;
  // The coder does not read beyond the limit it was given, even where the stream goes on.
  TStringStream In(Code + "more");
  TRPCompress Coder(In, false, Int64(Code.size()) - 1);
  bool Ok = true;
  for (size_t I = 0; I < Text.size() && Ok; ++I) {
    Byte B;
    Ok = Coder.DecodeByte(B);
  }
  EXPECT_FALSE(Ok);
  EXPECT_LE(Coder.BytesRead(), Int64(Code.size()) - 1);
}

// Up to its limit the store stays in memory; the write that passes it moves it to a new "RPP" file in the
// temporary folder, which goes with the store, also when an error unwinds it.
TEST(PageStore, MovesToATemporaryFilePastItsLimit)
{
  const auto Before = StoreFiles();
  const std::string Block(1000, 'x');
  String Moved;
  try {
    TRPStream Store(100000);
    for (int I = 0; I < 100; ++I) Store.WriteBuffer(Block.data(), 1000);
    EXPECT_TRUE(Store.InMemory());
    EXPECT_TRUE(Store.TempFileName().empty());
    Store.Seek(10, soFromBeginning);
    Store.WriteBuffer("yy", 2);  // inside: no growth
    EXPECT_TRUE(Store.InMemory());
    Store.Seek(0, soFromEnd);
    Store.WriteBuffer("z", 1);
    EXPECT_FALSE(Store.InMemory());
    Moved = Store.TempFileName();
    EXPECT_EQ(ExtractFileName(Moved).substr(0, 3), "RPP");
    EXPECT_EQ(ExtractFilePath(Moved), GetTempDir());
    EXPECT_TRUE(FileExists(Moved));
    EXPECT_EQ(Store.Position(), 100001);
    Store.WriteBuffer("!", 1);
    TMemoryStream Copy;
    Store.SaveToStream(Copy);
    ASSERT_EQ(Copy.Size(), 100002);
    auto* P = static_cast<const char*>(Copy.Memory());
    EXPECT_EQ(std::string(P + 8, 6), "xxyyxx");
    EXPECT_EQ(std::string(P + 99999, 3), "xz!");
    throw EAbort("unwinding");
  } catch (const EAbort&) {
  }
  EXPECT_FALSE(FileExists(Moved));
  EXPECT_EQ(StoreFiles(), Before);
}
