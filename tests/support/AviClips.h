#pragma once
// AVI clips written byte by byte for the player's tests and benchmark: uncompressed video, each frame one
// known colour (or that colour in a square on a key colour), with an optional 8 kHz 8-bit mono sound whose
// samples follow a known pattern, and an index the video library reads.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace AviClips {

using TBytes = std::vector<std::uint8_t>;

struct TClipSpec {
  int Width = 40;
  int Height = 30;
  int Frames = 10;
  int BitCount = 24;          // 8 (a palette) or 24
  std::uint32_t ColoursUsed = 0;  // 8 bits: the header's count (0: all 256 entries in the table)
  std::uint32_t Scale = 1;    // Rate / Scale frames a second
  std::uint32_t Rate = 25;
  bool Sound = false;
  bool Keyed = false;         // the frame's colour only in a centred square, the rest KeyColour
  char Compression[5] = "";   // a FOURCC in place of uncompressed video (the data stays raw)
  bool WithVideo = true;
};

// The colour of frame I as 0xRRGGBB, and the colour around a keyed frame's square.
inline std::uint32_t FrameColour(int I)
{
  return (std::uint32_t(40 + 20 * (I % 10)) << 16) | (std::uint32_t(200 - 15 * (I % 13)) << 8) |
         std::uint32_t(30 + 50 * (I / 10 % 5));
}
constexpr std::uint32_t KeyColour = 0xFF00FF;

// Sample K of the sound (8 bits, unsigned).
inline std::uint8_t SoundSample(int K) { return std::uint8_t(128 + (K * 7 % 61) - 30); }
// The sound's samples for each frame: 8000 a second.
inline int SamplesPerFrame(const TClipSpec& S) { return S.Rate ? int(8000ull * S.Scale / S.Rate) : 0; }

inline void Put(TBytes& B, std::uint32_t V, int Size = 4)
{
  for (int I = 0; I < Size; ++I) B.push_back(std::uint8_t(V >> (8 * I)));
}
inline void PutTag(TBytes& B, const char* Tag) { B.insert(B.end(), Tag, Tag + 4); }

inline TBytes Chunk(const char* Tag, const TBytes& Body)
{
  TBytes B;
  PutTag(B, Tag);
  Put(B, std::uint32_t(Body.size()));
  B.insert(B.end(), Body.begin(), Body.end());
  if (Body.size() & 1) B.push_back(0);
  return B;
}

inline TBytes List(const char* Type, const std::vector<TBytes>& Children)
{
  TBytes Body;
  PutTag(Body, Type);
  for (const TBytes& C : Children) Body.insert(Body.end(), C.begin(), C.end());
  return Chunk("LIST", Body);
}

// The pixels of frame I, bottom-up rows padded to 4 bytes.
inline TBytes FramePixels(const TClipSpec& S, int I)
{
  const int Stride = (S.Width * S.BitCount / 8 + 3) & ~3;
  TBytes Pixels(std::size_t(Stride) * std::size_t(S.Height), 0);
  const int Side = std::min(S.Width, S.Height) / 2;
  for (int Y = 0; Y < S.Height; ++Y)
    for (int X = 0; X < S.Width; ++X) {
      const bool Inside = !S.Keyed || (std::abs(X - S.Width / 2) < Side / 2 && std::abs(Y - S.Height / 2) < Side / 2);
      std::uint8_t* P = &Pixels[std::size_t(Y) * std::size_t(Stride) + std::size_t(X * S.BitCount / 8)];
      if (S.BitCount == 8) {
        *P = std::uint8_t(Inside ? 1 + I % 200 : 0);  // entry 0 is the key colour
      } else {
        const std::uint32_t C = Inside ? FrameColour(I) : KeyColour;
        P[0] = std::uint8_t(C);
        P[1] = std::uint8_t(C >> 8);
        P[2] = std::uint8_t(C >> 16);
      }
    }
  return Pixels;
}

inline TBytes Clip(const TClipSpec& S)
{
  const int Colours = S.BitCount == 8 ? (S.ColoursUsed ? int(S.ColoursUsed) : 256) : 0;
  const int FrameSize = int(FramePixels(S, 0).size());
  const int Samples = SamplesPerFrame(S);

  TBytes Main;
  Put(Main, S.Rate ? std::uint32_t(1000000ull * S.Scale / S.Rate) : 0);
  Put(Main, 0), Put(Main, 0), Put(Main, 0x10);  // max bytes a second, padding, flags: has an index
  Put(Main, std::uint32_t(S.Frames)), Put(Main, 0), Put(Main, (S.WithVideo ? 1 : 0) + (S.Sound ? 1 : 0));
  Put(Main, std::uint32_t(FrameSize)), Put(Main, std::uint32_t(S.Width)), Put(Main, std::uint32_t(S.Height));
  for (int I = 0; I < 4; ++I) Put(Main, 0);

  std::vector<TBytes> Header{Chunk("avih", Main)};
  if (S.WithVideo) {
    TBytes Strh;
    PutTag(Strh, "vids");
    if (S.Compression[0]) PutTag(Strh, S.Compression);
    else Put(Strh, 0);
    Put(Strh, 0), Put(Strh, 0), Put(Strh, 0);  // flags, priority and language, initial frames
    Put(Strh, S.Scale), Put(Strh, S.Rate), Put(Strh, 0), Put(Strh, std::uint32_t(S.Frames));
    Put(Strh, std::uint32_t(FrameSize)), Put(Strh, 0xFFFFFFFF), Put(Strh, 0);
    Put(Strh, 0, 2), Put(Strh, 0, 2), Put(Strh, std::uint32_t(S.Width), 2), Put(Strh, std::uint32_t(S.Height), 2);
    TBytes Strf;
    Put(Strf, 40), Put(Strf, std::uint32_t(S.Width)), Put(Strf, std::uint32_t(S.Height));
    Put(Strf, 1, 2), Put(Strf, std::uint32_t(S.BitCount), 2);
    if (S.Compression[0]) PutTag(Strf, S.Compression);
    else Put(Strf, 0);
    Put(Strf, std::uint32_t(FrameSize)), Put(Strf, 0), Put(Strf, 0), Put(Strf, S.ColoursUsed), Put(Strf, 0);
    for (int I = 0; I < Colours; ++I) {
      const std::uint32_t C = I == 0 ? KeyColour : FrameColour(I - 1);
      Put(Strf, C & 0xFFFFFF);  // blue, green, red, 0
    }
    Header.push_back(List("strl", {Chunk("strh", Strh), Chunk("strf", Strf)}));
  }
  if (S.Sound) {
    TBytes Strh;
    PutTag(Strh, "auds");
    Put(Strh, 0), Put(Strh, 0), Put(Strh, 0), Put(Strh, 0);
    Put(Strh, 1), Put(Strh, 8000), Put(Strh, 0), Put(Strh, std::uint32_t(Samples * S.Frames));
    Put(Strh, std::uint32_t(Samples)), Put(Strh, 0xFFFFFFFF), Put(Strh, 1);
    Put(Strh, 0), Put(Strh, 0);
    TBytes Strf;
    Put(Strf, 1, 2), Put(Strf, 1, 2), Put(Strf, 8000), Put(Strf, 8000), Put(Strf, 1, 2), Put(Strf, 8, 2);
    Header.push_back(List("strl", {Chunk("strh", Strh), Chunk("strf", Strf)}));
  }

  // The movie: a frame and its sound, in turn; the index gives each chunk's offset from "movi".
  TBytes Movie, Index;
  PutTag(Movie, "movi");
  const char* VideoTag = S.WithVideo ? "00db" : nullptr;
  const char* SoundTag = S.WithVideo ? "01wb" : "00wb";
  auto Add = [&](const char* Tag, const TBytes& Body) {
    PutTag(Index, Tag);
    Put(Index, 0x10), Put(Index, std::uint32_t(Movie.size())), Put(Index, std::uint32_t(Body.size()));
    const TBytes C = Chunk(Tag, Body);
    Movie.insert(Movie.end(), C.begin(), C.end());
  };
  for (int I = 0; I < S.Frames; ++I) {
    if (VideoTag) Add(VideoTag, FramePixels(S, I));
    if (S.Sound) {
      TBytes Sound(static_cast<std::size_t>(Samples));
      for (int K = 0; K < Samples; ++K) Sound[std::size_t(K)] = SoundSample(I * Samples + K);
      Add(SoundTag, Sound);
    }
  }
  TBytes Body;
  PutTag(Body, "AVI ");
  for (const TBytes& C : {List("hdrl", Header), Chunk("LIST", Movie), Chunk("idx1", Index)})
    Body.insert(Body.end(), C.begin(), C.end());
  return Chunk("RIFF", Body);
}

inline void Save(const std::string& Path, const TBytes& Bytes)
{
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

}  // namespace AviClips
