// The AVI header checker.
#include "platform/graphics/AviFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/ByteOrder.h"

namespace Avi {
namespace {
// Compares four bytes without looking for a terminator, so the caller must have made sure that
// four bytes are there.
bool IsTag(const Byte* P, const char* Tag) { return std::memcmp(P, Tag, 4) == 0; }

// The chunks of a list (or of the file) between Begin and End, each as its tag, data and size; false
// (with Why) when one leaves the list, or when Visit said so.
template <class F>
bool ForEachChunk(const Byte* Begin, const Byte* End, String& Why, F Visit)
{
  const Byte* P = Begin;
  // Fewer than 8 bytes cannot hold a tag and a size, so a short remainder at the end of a list is
  // ignored.
  while (End - P >= 8) {
    const Cardinal Size = ReadLE32(P + 4);
    // The 8 header bytes are taken from the remaining length, which the loop has shown to be at
    // least 8, instead of being added to Size, where a huge value could wrap round.
    if (Size > std::size_t(End - P) - 8) {
      Why = "the file is damaged (a chunk runs past its end)";
      return false;
    }
    // A visitor that returns false ends the walk, and Why tells the reason: filled means failure,
    // empty means it just wanted to stop. Why must therefore be empty when the walk starts.
    if (!Visit(P, P + 8, Size)) return Why.empty();
    // Chunks start at even distances, so an odd size is followed by a pad byte that the size does
    // not count: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
    P += 8 + std::size_t(Size) + (Size & 1);
  }
  return true;
}
}  // namespace

bool CheckHeader(const Byte* Data, std::size_t Size, THeader& Header, String& Why)
{
  Why.clear();
  Header = THeader();
  if (Size < 12 || !IsTag(Data, "RIFF") || !IsTag(Data + 8, "AVI ")) {
    Why = "not an AVI file";
    return false;
  }
  // The size field does not count the tag and itself, hence the 8. A value of 4 gives 12, which is
  // just enough for the "AVI " type.
  const std::size_t RiffEnd = std::size_t(ReadLE32(Data + 4)) + 8;
  if (RiffEnd < 12) {
    Why = "the file is damaged (bad RIFF size)";
    return false;
  }
  bool HaveMain = false, HaveVideo = false, HaveMovie = false;
  auto Fail = [&](const char* Reason) {
    Why = Reason;
    return false;
  };
  auto StreamList = [&](const Byte* Tag, const Byte* Body, Cardinal Length) {
    if (!IsTag(Tag, "LIST") || Length < 4 || !IsTag(Body, "strl")) return true;
    // These belong to one stream list: a format chunk is understood by the stream header before it
    // in the same list.
    bool Video = false, Audio = false;
    return ForEachChunk(Body + 4, Body + Length, Why, [&](const Byte* T, const Byte* B, Cardinal L) {
      if (IsTag(T, "strh")) {
        if (L < 4) return Fail("the file is damaged (short stream header)");
        Video = IsTag(B, "vids");
        Audio = IsTag(B, "auds");
        if (Audio) Header.HasAudio = true;
        // HaveVideo is set at the format chunk, so the first video stream with both parts wins. If
        // a stream lacks its format, the next video stream overwrites the values taken here.
        if (Video && !HaveVideo) {
          if (L < 36) return Fail("the file is damaged (short stream header)");
          Header.Scale = ReadLE32(B + 20);
          Header.Rate = ReadLE32(B + 24);
          Header.Length = ReadLE32(B + 32);
          if (Header.Scale == 0 || Header.Rate == 0) return Fail("the file is damaged (bad frame rate)");
        }
      } else if (IsTag(T, "strf") && Video && !HaveVideo) {
        if (L < 40) return Fail("the file is damaged (short video format)");
        if (ReadLE32(B) < 40 || ReadLE32(B) > L) return Fail("the file is damaged (video format past its chunk)");
        Header.Compression = ReadLE32(B + 16);
        Header.BitCount = ReadLE16(B + 14);
        HaveVideo = true;
      }
      return true;
    });
  };
  auto HeaderList = [&](const Byte* Tag, const Byte* Body, Cardinal Length) {
    if (IsTag(Tag, "avih")) {
      if (Length < 40) return Fail("the file is damaged (short main header)");
      // A count or size above the signed range turns negative here and is refused by the test for
      // less than 1 at the end.
      Header.FrameCount = Integer(ReadLE32(Body + 16));
      Header.FrameWidth = Integer(ReadLE32(Body + 32));
      Header.FrameHeight = Integer(ReadLE32(Body + 36));
      HaveMain = true;
      return true;
    }
    return StreamList(Tag, Body, Length);
  };
  // The file's own chunks. Data may end inside one (the head of a long file): the movie list needs only
  // its type there, the header list must be whole.
  const Byte* End = Data + std::min(Size, RiffEnd);
  const Byte* P = Data + 12;
  // The walk stops at the movie list, so the header list has to come before it.
  while (End - P >= 8 && !HaveMovie) {
    const Cardinal Length = ReadLE32(P + 4);
    // The chunk is measured against the size the file claims, not against the bytes at hand. With
    // a 4096-byte head, a movie list of a million bytes passes here and is merely not Whole.
    if (std::size_t(P - Data) + 8 + Length > RiffEnd) return Fail("the file is damaged (a chunk runs past its end)");
    const bool Whole = std::size_t(End - P) - 8 >= Length;
    if (IsTag(P, "LIST") && Length >= 4 && End - P >= 12) {
      if (IsTag(P + 8, "movi")) HaveMovie = true;
      else if (IsTag(P + 8, "hdrl")) {
        if (!Whole) return Fail("the file is damaged (cut off)");
        if (!ForEachChunk(P + 12, P + 8 + Length, Why, HeaderList)) return false;
      }
    }
    if (!Whole) break;
    P += 8 + std::size_t(Length) + (Length & 1);
  }
  // Being cut off is tested before the missing parts, since it would explain them.
  if (RiffEnd > Size && !HaveMovie) return Fail("the file is damaged (cut off)");
  if (!HaveMain) return Fail("the file is damaged (no main header)");
  if (!HaveVideo) return Fail("it holds no video stream");
  if (!HaveMovie) return Fail("the file is damaged (no frames)");
  if (Header.FrameCount < 1 || Header.FrameWidth < 1 || Header.FrameHeight < 1 ||
      Header.FrameWidth > MaxFrameSize || Header.FrameHeight > MaxFrameSize)
    return Fail("the file is damaged (bad frame count or size)");
  return true;
}

bool CheckLayout(const TReadAt& Read, Int64 FileSize, String& Why)
{
  Why.clear();
  auto Fail = [&](const char* Reason) {
    Why = Reason;
    return false;
  };
  Byte Head[12];
  if (FileSize < 12 || !Read(0, Head, 12) || !IsTag(Head, "RIFF") || !IsTag(Head + 8, "AVI "))
    return Fail("not an AVI file");
  const Int64 RiffEnd = Int64(ReadLE32(Head + 4)) + 8;
  if (RiffEnd > FileSize) return Fail("the file is damaged (cut off)");
  // A begin of -1 means not found. Without an index IndexLength stays 0, the loop over its entries
  // does not run, and the file can still pass.
  Int64 MovieBegin = -1, MovieEnd = -1, IndexBegin = -1, IndexLength = 0;
  // The chunks between Begin and End; the movie list (in the file) and record lists (in it) are entered.
  std::function<bool(Int64, Int64, int)> Walk = [&](Int64 Begin, Int64 End, int Depth) {
    Int64 P = Begin;
    while (End - P >= 8) {
      Byte C[12];
      if (!Read(P, C, 8)) return Fail("the file is damaged (cut off)");
      const Int64 Length = ReadLE32(C + 4);
      if (P + 8 + Length > End) return Fail("the file is damaged (a chunk runs past its end)");
      if (IsTag(C, "LIST") && Length >= 4) {
        if (!Read(P + 8, C + 8, 4)) return Fail("the file is damaged (cut off)");
        // Depth is 0 among the file's chunks, 1 in the movie list and 2 in a record list. Nothing
        // is entered from depth 2, so nested lists in a damaged file cannot deepen the recursion
        // further.
        const bool Movie = Depth == 0 && IsTag(C + 8, "movi");
        if (Movie) {
          MovieBegin = P + 8;
          MovieEnd = P + 8 + Length;
        }
        if ((Movie || (Depth == 1 && IsTag(C + 8, "rec "))) && !Walk(P + 12, P + 8 + Length, Depth + 1))
          return false;
      } else if (Depth == 0 && IsTag(C, "idx1")) {
        IndexBegin = P + 8;
        IndexLength = Length;
      }
      P += 8 + Length + (Length & 1);
    }
    return true;
  };
  if (!Walk(12, RiffEnd, 0)) return false;
  if (MovieBegin < 0) return Fail("the file is damaged (no frames)");
  // Index offsets count from the movie list's type, or (in some writers' files) from the file's start.
  constexpr std::size_t Block = 4096 * 16;
  std::vector<Byte> Entries;
  // The index is read in blocks of up to 65536 bytes, 4096 entries of 16 bytes, so a large one is
  // not held whole. A partial entry at the end is left out: of 40 bytes, 32 are read.
  for (Int64 At = 0; At + 16 <= IndexLength; At += Int64(Entries.size())) {
    Entries.resize(std::size_t(std::min<Int64>(Int64(Block), (IndexLength - At) / 16 * 16)));
    if (!Read(IndexBegin + At, Entries.data(), Entries.size())) return Fail("the file is damaged (cut off)");
    for (std::size_t E = 0; E + 16 <= Entries.size(); E += 16) {
      const Int64 Offset = ReadLE32(&Entries[E + 8]), Size = ReadLE32(&Entries[E + 12]);
      // The 8 is the chunk header the offset points at. With a movie list from 2000 to 10000,
      // offset 4 and size 1000 end at 3012 and fit as relative; offset 2004 fits either way. An
      // entry is refused when neither reading fits.
      const bool Relative = MovieBegin + Offset + 8 + Size <= MovieEnd;
      const bool Absolute = Offset >= MovieBegin && Offset + 8 + Size <= MovieEnd;
      if (!Relative && !Absolute) return Fail("the file is damaged (an index entry points past the frames)");
    }
  }
  return true;
}

}  // namespace Avi
