#pragma once
// Page files for the tests, made from the layout as the page list documents it, not by the product's code:
// small EMFs, a page file built byte by byte, and little-endian fields read and written in place.
#include <cstring>
#include <string>
#include <vector>

namespace PageFileTesting {

using TBytes = std::vector<unsigned char>;

inline void Put32(TBytes& B, size_t At, unsigned V)
{
  for (int I = 0; I < 4; ++I) B[At + size_t(I)] = (unsigned char)(V >> (8 * I));
}
inline unsigned Get32(const TBytes& B, size_t At)
{
  return unsigned(B[At]) | unsigned(B[At + 1]) << 8 | unsigned(B[At + 2]) << 16 | unsigned(B[At + 3]) << 24;
}
inline void Append32(TBytes& B, unsigned V)
{
  B.resize(B.size() + 4);
  Put32(B, B.size() - 4, V);
}

// An enhanced metafile of three records: the header (88 bytes), a comment holding Text (EMR_GDICOMMENT, 70)
// and the end (EMR_EOF, 14).
inline TBytes SmallEmf(const std::string& Text)
{
  TBytes B(88, 0);
  Put32(B, 0, 1);           // EMR_HEADER
  Put32(B, 4, 88);          // its size
  Put32(B, 24, 2100);       // frame: 21 x 29.7 mm, in 0.01 mm
  Put32(B, 28, 2970);
  Put32(B, 40, 0x464D4520); // " EMF"
  Put32(B, 44, 0x10000);
  Put32(B, 52, 3);          // records
  Put32(B, 72, 1024);       // device: pixels and millimetres
  Put32(B, 76, 768);
  Put32(B, 80, 320);
  Put32(B, 84, 240);
  const unsigned Padded = unsigned((Text.size() + 3) / 4 * 4);
  Append32(B, 70);
  Append32(B, 12 + Padded);
  Append32(B, unsigned(Text.size()));
  const size_t At = B.size();
  B.resize(At + Padded, 0);
  std::memcpy(B.data() + At, Text.data(), Text.size());
  Append32(B, 14);  // EMR_EOF: no palette
  Append32(B, 20);
  Append32(B, 0);
  Append32(B, 16);
  Append32(B, 20);
  Put32(B, 48, unsigned(B.size()));  // the file's size
  return B;
}

// An uncompressed page file of Pages, each record linked as the layout says, written at Date.
inline TBytes PageFile(const std::vector<TBytes>& Pages, double Date)
{
  TBytes F(124, 0);
  F[0] = 3;
  F[2] = 203;
  Put32(F, 8, unsigned(Pages.size()));
  std::memcpy(F.data() + 12, &Date, 8);
  for (size_t I = 0; I < Pages.size(); ++I) {
    const unsigned Start = unsigned(F.size());
    Append32(F, unsigned(I + 1));
    Append32(F, unsigned(Start + 8 + Pages[I].size() + 4));
    F.insert(F.end(), Pages[I].begin(), Pages[I].end());
    Append32(F, Start);
  }
  return F;
}

// The start of each record of a page file, following the forward links.
inline std::vector<size_t> RecordStarts(const TBytes& F)
{
  std::vector<size_t> Starts;
  for (size_t At = 124, N = Get32(F, 8); Starts.size() < N; At = Get32(F, At + 4)) Starts.push_back(At);
  return Starts;
}

}  // namespace PageFileTesting
