#pragma once
// The header of an AVI file (RIFF "AVI "), checked before the platform's video libraries see the file:
// every chunk lies inside its list and the file, the main header and a video stream's header and format are
// there and whole, its frame rate is not 0 and its sizes are sane. It reads untrusted bytes and only those
// there are; Data may hold just the head of a long file (up to and including the start of the movie list).
// Portable: TAnimate and the AVI player ask it, each with its own idea of which codecs it plays.
#include <cstddef>
#include <functional>

#include "platform/rtl/System.h"

namespace Avi {

struct THeader {
  Integer FrameCount = 0;   // the main header's
  Integer FrameWidth = 0;
  Integer FrameHeight = 0;
  Cardinal Compression = 0;  // the video format's (0: uncompressed, 1: RLE8, else a FOURCC)
  Word BitCount = 0;
  Cardinal Scale = 0;        // the video stream's time scale and rate: Rate / Scale frames a second
  Cardinal Rate = 0;
  Cardinal Length = 0;       // the video stream's length in frames
  bool HasAudio = false;
};

// The largest frame width or height accepted.
inline constexpr Integer MaxFrameSize = 32767;

// Reads the header of the AVI data of Size bytes at Data into Header: true when it is whole and sane,
// otherwise false with Why saying what is wrong in the words an error shows ("not an AVI file", "the file
// is damaged (cut off)", ...).
bool CheckHeader(const Byte* Data, std::size_t Size, THeader& Header, String& Why);

// Reads Size bytes at Offset of a file into Buffer; false when they are not all there.
using TReadAt = std::function<bool(Int64 Offset, Byte* Buffer, std::size_t Size)>;

// Walks the whole file of FileSize bytes by its chunk headers: the file's own chunks, those of its movie list
// and of the record lists in it, and the entries of its index. True when every chunk lies inside its list
// and the file and every index entry inside the movie list; otherwise false with Why. The video library
// trusts these sizes; a player asks this before it opens a file.
bool CheckLayout(const TReadAt& Read, Int64 FileSize, String& Why);

}  // namespace Avi
