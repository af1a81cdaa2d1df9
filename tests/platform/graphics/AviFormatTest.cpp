// The AVI header checker on clips built byte by byte: a sound clip's header is read, and each kind of
// damage is refused with its reason, as are random mutations, which never read past the data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/graphics/AviFormat.h"
#include "platform/rtl/System.h"

namespace {
using TBytes = std::vector<Byte>;

void Put32(TBytes& B, size_t At, Cardinal V)
{
  for (int I = 0; I < 4; ++I) B[At + size_t(I)] = Byte(V >> (8 * I));
}

TBytes Chunk(const char* Tag, TBytes Body)
{
  TBytes B(Tag, Tag + 4);
  B.resize(8);
  Put32(B, 4, Cardinal(Body.size()));
  B.insert(B.end(), Body.begin(), Body.end());
  if (Body.size() & 1) B.push_back(0);
  return B;
}

TBytes List(const char* Type, std::initializer_list<TBytes> Children)
{
  TBytes Body(Type, Type + 4);
  for (const TBytes& C : Children) Body.insert(Body.end(), C.begin(), C.end());
  return Chunk("LIST", Body);
}

TBytes Filled(size_t Size, std::initializer_list<std::pair<size_t, Cardinal>> Fields, const char* Tag = nullptr)
{
  TBytes B(Size);
  if (Tag) std::memcpy(B.data(), Tag, 4);
  for (auto [At, V] : Fields) Put32(B, At, V);
  return B;
}

// A clip of 10 frames of 32 x 24, 24-bit uncompressed, at 25 frames a second, with a sound stream.
TBytes Clip()
{
  TBytes Main = Filled(56, {{16, 10}, {32, 32}, {36, 24}});                  // avih: frames, width, height
  TBytes Video = Filled(56, {{20, 1}, {24, 25}, {32, 10}}, "vids");          // strh: scale, rate, length
  TBytes Format = Filled(40, {{0, 40}, {4, 32}, {8, 24}, {12, 1 | 24 << 16}});  // BITMAPINFOHEADER, 24 bits
  TBytes Sound = Filled(56, {{20, 1}, {24, 8000}}, "auds");
  TBytes SoundFormat = Filled(16, {{0, 1 | 1 << 16}, {4, 8000}});
  TBytes Body{'A', 'V', 'I', ' '};
  for (const TBytes& C : {List("hdrl", {Chunk("avih", Main), List("strl", {Chunk("strh", Video), Chunk("strf", Format)}),
                                        List("strl", {Chunk("strh", Sound), Chunk("strf", SoundFormat)})}),
                          List("movi", {Chunk("00db", TBytes(32 * 24 * 3, 0x40))})})
    Body.insert(Body.end(), C.begin(), C.end());
  return Chunk("RIFF", Body);
}

size_t Find(const TBytes& B, const char* Tag)
{
  for (size_t I = 0; I + 4 <= B.size(); ++I)
    if (std::memcmp(B.data() + I, Tag, 4) == 0) return I;
  ADD_FAILURE() << Tag << " not found";
  return 0;
}
}  // namespace

TEST(AviFormat, AWholeClipsHeaderIsRead)
{
  const TBytes B = Clip();
  Avi::THeader H;
  String Why;
  ASSERT_TRUE(Avi::CheckHeader(B.data(), B.size(), H, Why)) << Why;
  EXPECT_EQ(H.FrameCount, 10);
  EXPECT_EQ(H.FrameWidth, 32);
  EXPECT_EQ(H.FrameHeight, 24);
  EXPECT_EQ(H.Compression, 0u);
  EXPECT_EQ(H.BitCount, 24);
  EXPECT_EQ(H.Scale, 1u);
  EXPECT_EQ(H.Rate, 25u);
  EXPECT_EQ(H.Length, 10u);
  EXPECT_TRUE(H.HasAudio);
  // The head of a long file, up to the movie list's type, is enough; one that ends in the header list is not.
  ASSERT_TRUE(Avi::CheckHeader(B.data(), Find(B, "movi") + 4, H, Why)) << Why;
  EXPECT_FALSE(Avi::CheckHeader(B.data(), Find(B, "strf"), H, Why));
  EXPECT_EQ(Why, "the file is damaged (cut off)");
}

TEST(AviFormat, DamageIsRefusedWithItsReason)
{
  struct TCase {
    const char* What;
    std::function<void(TBytes&)> Damage;
    const char* Says;
  };
  const TCase Cases[] = {
      {"empty", [](TBytes& B) { B.clear(); }, "not an AVI file"},
      {"a WAVE file", [](TBytes& B) { std::memcpy(B.data() + 8, "WAVE", 4); }, "not an AVI file"},
      {"cut before the movie", [](TBytes& B) { B.resize(Find(B, "movi") - 8); }, "cut off"},
      {"a list past the file", [](TBytes& B) { Put32(B, 16, 0x7FFFFFF0); }, "runs past its end"},
      {"rate 0", [](TBytes& B) { Put32(B, Find(B, "vids") + 24, 0); }, "bad frame rate"},
      {"scale 0", [](TBytes& B) { Put32(B, Find(B, "vids") + 20, 0); }, "bad frame rate"},
      {"no video", [](TBytes& B) { std::memcpy(B.data() + Find(B, "vids"), "txts", 4); }, "no video stream"},
      {"format past its chunk", [](TBytes& B) { Put32(B, Find(B, "strf") + 8, 4000); }, "format past its chunk"},
      {"short format", [](TBytes& B) { Put32(B, Find(B, "strf") + 4, 20); }, "short video format"},
      {"no frames", [](TBytes& B) { Put32(B, Find(B, "avih") + 8 + 16, 0); }, "bad frame count or size"},
      {"too wide", [](TBytes& B) { Put32(B, Find(B, "avih") + 8 + 32, 40000); }, "bad frame count or size"},
      {"no main header", [](TBytes& B) { std::memcpy(B.data() + Find(B, "avih"), "xxxx", 4); }, "no main header"},
      {"no movie list", [](TBytes& B) { std::memcpy(B.data() + Find(B, "movi"), "mov_", 4); }, "no frames"},
  };
  for (const TCase& Case : Cases) {
    TBytes B = Clip();
    Case.Damage(B);
    Avi::THeader H;
    String Why;
    EXPECT_FALSE(Avi::CheckHeader(B.data(), B.size(), H, Why)) << Case.What;
    EXPECT_NE(Why.find(Case.Says), String::npos) << Case.What << ": " << Why;
  }
}

// Random bytes changed, the clip cut anywhere: an answer every time, and an accepted header is sane (the
// native build runs it under the sanitizers, which catch a read past the data).
TEST(AviFormat, MutatedClipsAreAnsweredSafely)
{
  const TBytes Good = Clip();
  Cardinal Seed = 20261213;
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, Seed >> 8; };
  for (int Round = 0; Round < 4000; ++Round) {
    TBytes B = Good;
    const int Changes = 1 + int(Next() % 4);
    for (int I = 0; I < Changes; ++I) B[Next() % B.size()] = Byte(Next());
    if (Round % 5 == 0) B.resize(Next() % B.size());
    TBytes Exact(B);  // a copy of its own size, so that reading past it is caught
    Avi::THeader H;
    String Why;
    if (Avi::CheckHeader(Exact.data(), Exact.size(), H, Why)) {
      EXPECT_TRUE(Why.empty());
      EXPECT_GT(H.FrameCount, 0);
      EXPECT_TRUE(H.FrameWidth >= 1 && H.FrameWidth <= Avi::MaxFrameSize);
      EXPECT_TRUE(H.FrameHeight >= 1 && H.FrameHeight <= Avi::MaxFrameSize);
      EXPECT_TRUE(H.Scale != 0 && H.Rate != 0);
    } else {
      EXPECT_FALSE(Why.empty());
    }
  }
}

namespace {
// A clip with two frames in the movie list, one inside a record list, and an index relative to the list.
TBytes IndexedClip(bool AbsoluteIndex = false)
{
  TBytes Base = Clip();
  const size_t MovieAt = Find(Base, "movi") - 8;
  Base.resize(MovieAt);
  const TBytes Frame = Chunk("00db", TBytes(32 * 24 * 3, 0x40));
  const TBytes Movie = List("movi", {Frame, List("rec ", {Frame})});
  const Cardinal Base0 = AbsoluteIndex ? Cardinal(MovieAt + 8) : 0;
  TBytes Index;
  for (Cardinal Offset : {Cardinal(4), Cardinal(4 + Frame.size() + 12)}) {
    TBytes E = Filled(16, {{4, 0x10}, {8, Base0 + Offset}, {12, 32 * 24 * 3}}, "00db");
    Index.insert(Index.end(), E.begin(), E.end());
  }
  Base.insert(Base.end(), Movie.begin(), Movie.end());
  const TBytes Idx = Chunk("idx1", Index);
  Base.insert(Base.end(), Idx.begin(), Idx.end());
  Put32(Base, 4, Cardinal(Base.size() - 8));
  return Base;
}

bool Layout(const TBytes& B, String& Why)
{
  auto Read = [&](Int64 Offset, Byte* Buffer, size_t Size) {
    if (Offset < 0 || size_t(Offset) + Size > B.size()) return false;
    std::memcpy(Buffer, B.data() + Offset, Size);
    return true;
  };
  return Avi::CheckLayout(Read, Int64(B.size()), Why);
}
}  // namespace

// The video library trusts every chunk size and index entry of the whole file, not just the header's.
TEST(AviFormat, TheWholeFilesChunksAndIndexMustLieInsideTheirLists)
{
  String Why;
  EXPECT_TRUE(Layout(IndexedClip(), Why)) << Why;
  EXPECT_TRUE(Layout(IndexedClip(true), Why)) << Why;
  struct TCase {
    const char* What;
    std::function<void(TBytes&)> Damage;
    const char* Says;
  };
  const TCase Cases[] = {
      {"the file cut", [](TBytes& B) { B.resize(B.size() - 10); }, "cut off"},
      {"the movie list shrunk into a frame",
       [](TBytes& B) { Put32(B, Find(B, "movi") - 4, 40); }, "runs past its end"},
      {"a frame past the movie list", [](TBytes& B) { Put32(B, Find(B, "00db") + 4, 0x70000000); }, "runs past its end"},
      {"a frame past its record list",
       [](TBytes& B) { Put32(B, Find(B, "rec ") + 8, 32 * 24 * 3 + 100); }, "runs past its end"},
      {"the index past the file", [](TBytes& B) { Put32(B, Find(B, "idx1") + 4, 4000); }, "runs past its end"},
      {"an entry past the frames", [](TBytes& B) { Put32(B, Find(B, "idx1") + 8 + 16 + 8, 0x10000); }, "index entry"},
      {"an entry's size past the frames", [](TBytes& B) { Put32(B, Find(B, "idx1") + 8 + 12, 0x7FFFFFF0); }, "index entry"},
      {"no movie list", [](TBytes& B) { std::memcpy(B.data() + Find(B, "movi"), "mov_", 4); }, "no frames"},
  };
  for (const TCase& Case : Cases) {
    TBytes B = IndexedClip();
    Case.Damage(B);
    EXPECT_FALSE(Layout(B, Why)) << Case.What;
    EXPECT_NE(Why.find(Case.Says), String::npos) << Case.What << ": " << Why;
  }
}
