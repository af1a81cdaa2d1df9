// The AVI header checker.
#include "platform/graphics/AviFormat.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ByteOrder.h"

namespace Avi {
namespace {
bool IsTag(const Byte* P, const char* Tag) { return std::memcmp(P, Tag, 4) == 0; }

// The chunks of a list (or of the file) between Begin and End, each as its tag, data and size; false
// (with Why) when one leaves the list, or when Visit said so.
template <class F>
bool ForEachChunk(const Byte* Begin, const Byte* End, String& Why, F Visit)
{
  const Byte* P = Begin;
  while (End - P >= 8) {
    const Cardinal Size = ReadLE32(P + 4);
    if (Size > std::size_t(End - P) - 8) {
      Why = "the file is damaged (a chunk runs past its end)";
      return false;
    }
    if (!Visit(P, P + 8, Size)) return Why.empty();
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
    bool Video = false, Audio = false;
    return ForEachChunk(Body + 4, Body + Length, Why, [&](const Byte* T, const Byte* B, Cardinal L) {
      if (IsTag(T, "strh")) {
        if (L < 4) return Fail("the file is damaged (short stream header)");
        Video = IsTag(B, "vids");
        Audio = IsTag(B, "auds");
        if (Audio) Header.HasAudio = true;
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
  while (End - P >= 8 && !HaveMovie) {
    const Cardinal Length = ReadLE32(P + 4);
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
  if (RiffEnd > Size && !HaveMovie) return Fail("the file is damaged (cut off)");
  if (!HaveMain) return Fail("the file is damaged (no main header)");
  if (!HaveVideo) return Fail("it holds no video stream");
  if (!HaveMovie) return Fail("the file is damaged (no frames)");
  if (Header.FrameCount < 1 || Header.FrameWidth < 1 || Header.FrameHeight < 1 ||
      Header.FrameWidth > MaxFrameSize || Header.FrameHeight > MaxFrameSize)
    return Fail("the file is damaged (bad frame count or size)");
  return true;
}

}  // namespace Avi
