#include "platform/graphics/DibFormat.h"

#include <bit>
#include <cstring>

#include "platform/rtl/ByteOrder.h"

namespace Dib {
namespace {

constexpr Cardinal BI_RGB_ = 0, BI_RLE8_ = 1, BI_RLE4_ = 2, BI_BITFIELDS_ = 3;
constexpr size_t FileHeaderSize = 14, InfoHeaderSize = 40, CoreHeaderSize = 12;

void PutU16(std::vector<Byte>& Out, Word V)
{
  Out.push_back(Byte(V));
  Out.push_back(Byte(V >> 8));
}
void PutU32(std::vector<Byte>& Out, Cardinal V)
{
  for (int I = 0; I < 4; ++I) Out.push_back(Byte(V >> (8 * I)));
}

// What a bitmap header says, whichever of its sizes it has.
struct THeader {
  size_t Size = 0;
  bool Core = false;
  Integer Width = 0;
  Integer Height = 0;  // rows, positive
  bool TopDown = false;
  Word Planes = 0;
  Word BitCount = 0;
  Cardinal Compression = 0;
  Cardinal SizeImage = 0;
  Cardinal ClrUsed = 0;
  Cardinal Masks[4] = {};  // red, green, blue, alpha
  bool MasksInHeader = false;
};

// Reads the header at P, of which Avail bytes exist; checks what every image needs: a known header size,
// one plane, a sane size.
bool ReadHeader(const Byte* P, size_t Avail, THeader& H)
{
  if (Avail < 4) return false;
  H.Size = ReadLE32(P);
  if (H.Size > Avail) return false;
  Int64 Height;
  if (H.Size == CoreHeaderSize) {
    H.Core = true;
    H.Width = ReadLE16(P + 4);
    Height = ReadLE16(P + 6);
    H.Planes = ReadLE16(P + 8);
    H.BitCount = ReadLE16(P + 10);
  } else if (H.Size == 40 || H.Size == 52 || H.Size == 56 || H.Size == 108 || H.Size == 124) {
    H.Width = Integer(ReadLE32(P + 4));
    Height = Integer(ReadLE32(P + 8));
    H.Planes = ReadLE16(P + 12);
    H.BitCount = ReadLE16(P + 14);
    H.Compression = ReadLE32(P + 16);
    H.SizeImage = ReadLE32(P + 20);
    H.ClrUsed = ReadLE32(P + 32);
    if (H.Size >= 52) {
      H.MasksInHeader = true;
      for (int I = 0; I < 3; ++I) H.Masks[I] = ReadLE32(P + 40 + 4 * I);
      if (H.Size >= 56) H.Masks[3] = ReadLE32(P + 52);
    }
  } else {
    return false;
  }
  H.TopDown = Height < 0;
  if (Height < 0) Height = -Height;
  if (H.Width <= 0 || H.Width > MaxDimension || Height <= 0 || Height > MaxDimension) return false;
  H.Height = Integer(Height);
  return H.Planes == 1;
}

bool IsIndexed(Word BitCount) { return BitCount == 1 || BitCount == 4 || BitCount == 8; }

// A bit field mask: contiguous bits within the pixel. An empty mask is allowed (alpha).
bool ValidMask(Cardinal Mask, Word BitCount)
{
  if (!Mask) return true;
  if (BitCount < 32 && (Mask >> BitCount)) return false;
  Cardinal Shifted = Mask >> std::countr_zero(Mask);
  return (Shifted & (Shifted + 1)) == 0;
}

// The channel of Pixel under Mask, scaled to 0..255.
Byte Channel(Cardinal Pixel, Cardinal Mask)
{
  if (!Mask) return 0;
  int Shift = std::countr_zero(Mask);
  int Width = std::popcount(Mask);
  Cardinal V = (Pixel & Mask) >> Shift;
  if (Width >= 8) return Byte(V >> (Width - 8));
  Cardinal Max = (1u << Width) - 1;
  return Byte((V * 255 + Max / 2) / Max);
}

// Makes Image's header fields and room for its pixels; false past MaxImageBytes.
bool Allocate(TImage& Image, Integer Width, Integer Height, Word BitCount)
{
  Image.Width = Width;
  Image.Height = Height;
  Image.BitCount = BitCount;
  size_t Bytes = Image.Stride() * size_t(Height);
  if (Bytes > MaxImageBytes) return false;
  Image.Bits.assign(Bytes, 0);
  return true;
}

// The colour table of Count entries of EntrySize bytes at P, padded with black to 2^BitCount entries.
void ReadColors(const Byte* P, size_t Count, size_t EntrySize, TImage& Image)
{
  Image.Colors.assign(size_t(1) << Image.BitCount, TRGBQuad{});
  for (size_t I = 0; I < Count; ++I, P += EntrySize) Image.Colors[I] = {P[0], P[1], P[2], 0};
}

// Uncompressed rows at P (Avail bytes) into Image; the last row need not carry its padding.
bool ReadRows(const Byte* P, size_t Avail, bool TopDown, TImage& Image)
{
  size_t Stride = Image.Stride();
  size_t RowBytes = (size_t(Image.Width) * Image.BitCount + 7) / 8;
  if (Avail < Stride * size_t(Image.Height - 1) + RowBytes) return false;
  for (Integer R = 0; R < Image.Height; ++R) {
    Integer Dest = TopDown ? Image.Height - 1 - R : R;  // Bits are bottom-up
    std::memcpy(Image.Bits.data() + size_t(Dest) * Stride, P + size_t(R) * Stride, RowBytes);
  }
  return true;
}

// RLE8 or RLE4 data at P (Avail bytes) into Image, which starts all zero. A run may fill a row's padding
// (encoders round runs up to even widths) but not go past it, and nothing may be written beyond the last
// row; the data may end without its end-of-bitmap mark only once every row is done.
bool DecodeRle(const Byte* P, size_t Avail, bool Rle4, TImage& Image)
{
  const size_t Stride = Image.Stride();
  const Integer RowRoom = Integer(Stride * 8 / Image.BitCount);
  Integer X = 0, Y = 0;  // Y counts from the bottom row, as the data does
  auto Put = [&](Byte Index) {
    if (Y >= Image.Height || X >= RowRoom) return false;
    if (X < Image.Width) {
      Byte* Row = Image.Bits.data() + size_t(Y) * Stride;
      if (Rle4) Row[X / 2] |= (X & 1) ? Index : Byte(Index << 4);
      else Row[X] = Index;
    }
    ++X;
    return true;
  };
  size_t I = 0;
  for (;;) {
    if (Avail - I < 2) return Y >= Image.Height || (Y == Image.Height - 1 && X >= Image.Width);
    Byte Count = P[I], Value = P[I + 1];
    I += 2;
    if (Count > 0) {
      for (Integer K = 0; K < Count; ++K) {
        Byte Index = Rle4 ? ((K & 1) ? Value & 15 : Value >> 4) : Value;
        if (!Put(Index)) return false;
      }
      continue;
    }
    switch (Value) {
    case 0:  // end of line
      X = 0;
      if (++Y > Image.Height) return false;
      break;
    case 1:  // end of bitmap
      return true;
    case 2:  // delta
      if (Avail - I < 2) return false;
      X += P[I];
      Y += P[I + 1];
      I += 2;
      if (X > RowRoom || Y > Image.Height) return false;
      break;
    default: {  // absolute run of Value pixels, padded to a 16-bit boundary
      size_t Bytes = Rle4 ? (size_t(Value) + 1) / 2 : Value;
      if (Avail - I < Bytes) return false;
      for (Integer K = 0; K < Value; ++K) {
        Byte Index = Rle4 ? ((K & 1) ? P[I + K / 2] & 15 : P[I + K / 2] >> 4) : P[I + K];
        if (!Put(Index)) return false;
      }
      I += Bytes + (Bytes & 1);
      if (I > Avail) I = Avail;
    }
    }
  }
}

// 16 or 32-bit pixels with bit fields at P, converted to Image's 32 bits.
bool ConvertBitFields(const Byte* P, size_t Avail, const THeader& H, TImage& Image)
{
  size_t Stride = StrideOf(H.Width, H.BitCount);
  size_t RowBytes = size_t(H.Width) * H.BitCount / 8;
  if (Avail < Stride * size_t(H.Height - 1) + RowBytes) return false;
  for (Integer R = 0; R < H.Height; ++R) {
    const Byte* Src = P + size_t(R) * Stride;
    Byte* Dest = Image.Bits.data() + size_t(H.TopDown ? H.Height - 1 - R : R) * Image.Stride();
    for (Integer X = 0; X < H.Width; ++X, Dest += 4) {
      Cardinal Pixel = H.BitCount == 16 ? ReadLE16(Src + 2 * X) : ReadLE32(Src + 4 * X);
      Dest[0] = Channel(Pixel, H.Masks[2]);
      Dest[1] = Channel(Pixel, H.Masks[1]);
      Dest[2] = Channel(Pixel, H.Masks[0]);
      Dest[3] = Channel(Pixel, H.Masks[3]);
    }
  }
  return true;
}

}  // namespace

bool ReadBmpFile(const Byte* Data, size_t Size, TImage& Image)
{
  if (Size < FileHeaderSize || Data[0] != 'B' || Data[1] != 'M') return false;
  size_t OffBits = ReadLE32(Data + 10);
  THeader H;
  if (!ReadHeader(Data + FileHeaderSize, Size - FileHeaderSize, H)) return false;
  size_t Pos = FileHeaderSize + H.Size;

  const bool Indexed = IsIndexed(H.BitCount);
  switch (H.Compression) {
  case BI_RGB_:
    if (!Indexed && H.BitCount != 16 && H.BitCount != 24 && H.BitCount != 32) return false;
    if (H.Core && H.BitCount != 24 && !Indexed) return false;
    break;
  case BI_RLE8_:
  case BI_RLE4_:
    if (H.BitCount != (H.Compression == BI_RLE8_ ? 8 : 4) || H.TopDown) return false;
    break;
  case BI_BITFIELDS_:
    if (H.BitCount != 16 && H.BitCount != 32) return false;
    if (!H.MasksInHeader) {
      if (Size - Pos < 12) return false;
      for (int I = 0; I < 3; ++I) H.Masks[I] = ReadLE32(Data + Pos + 4 * I);
      Pos += 12;
    }
    for (Cardinal M : H.Masks)
      if (!ValidMask(M, H.BitCount)) return false;
    if (!H.Masks[0] || !H.Masks[1] || !H.Masks[2] || (H.Masks[0] & H.Masks[1]) || (H.Masks[0] & H.Masks[2]) ||
        (H.Masks[1] & H.Masks[2]))
      return false;
    break;
  default:  // JPEG, PNG and the rest
    return false;
  }

  // The colour table: what ClrUsed says (or the full table) for indexed pixels; any other image may carry
  // one that is not used, which must still be inside the file.
  size_t ColorCount = H.ClrUsed;
  if (Indexed) {
    if (ColorCount > (size_t(1) << H.BitCount)) return false;
    if (ColorCount == 0) ColorCount = size_t(1) << H.BitCount;
  }
  const size_t EntrySize = H.Core ? 3 : 4;
  if (ColorCount > (Size - Pos) / EntrySize) return false;
  const size_t TableEnd = Pos + ColorCount * EntrySize;
  // Some writers leave the pixels' offset unset (bitmaps stored in old form files): they follow the table.
  if (OffBits == 0) OffBits = TableEnd;
  if (OffBits < TableEnd || OffBits > Size) return false;

  // Bit fields GDI's DIB sections hold as they are: 5-5-5, 5-6-5 and 8-8-8; any other layout is converted.
  Image = TImage{};
  bool Convert = false;
  if (H.Compression == BI_BITFIELDS_) {
    const Cardinal* M = H.Masks;
    if (H.BitCount == 16 && M[0] == 0xF800 && M[1] == 0x07E0 && M[2] == 0x001F) Image.Rgb565 = true;
    else if (H.BitCount == 16 && M[0] == 0x7C00 && M[1] == 0x03E0 && M[2] == 0x001F) {}
    else if (H.BitCount == 32 && M[0] == 0xFF0000 && M[1] == 0xFF00 && M[2] == 0xFF &&
             (M[3] == 0 || M[3] == 0xFF000000u)) {}
    else Convert = true;
  }
  if (!Allocate(Image, H.Width, H.Height, Convert ? 32 : H.BitCount)) return false;
  if (Indexed) ReadColors(Data + Pos, ColorCount, EntrySize, Image);

  const Byte* Pixels = Data + OffBits;
  size_t Avail = Size - OffBits;
  switch (H.Compression) {
  case BI_RLE8_:
  case BI_RLE4_:
    if (H.SizeImage) {
      if (H.SizeImage > Avail) return false;
      Avail = H.SizeImage;
    }
    return DecodeRle(Pixels, Avail, H.Compression == BI_RLE4_, Image);
  default:
    if (Convert) return ConvertBitFields(Pixels, Avail, H, Image);
    return ReadRows(Pixels, Avail, H.TopDown, Image);
  }
}

namespace {
// BITMAPINFOHEADER of Image with Height rows (twice the image's for an icon) and the bytes of the pixels.
void PutInfoHeader(std::vector<Byte>& Out, const TImage& Image, Integer Height, Cardinal Compression,
                   Cardinal SizeImage)
{
  PutU32(Out, Cardinal(InfoHeaderSize));
  PutU32(Out, Cardinal(Image.Width));
  PutU32(Out, Cardinal(Height));
  PutU16(Out, 1);
  PutU16(Out, Image.BitCount);
  PutU32(Out, Compression);
  PutU32(Out, SizeImage);
  PutU32(Out, 0);  // pixels per metre: unknown
  PutU32(Out, 0);
  PutU32(Out, IsIndexed(Image.BitCount) ? Cardinal(Image.Colors.size()) : 0);
  PutU32(Out, 0);
}

void PutColors(std::vector<Byte>& Out, const TImage& Image)
{
  for (const TRGBQuad& C : Image.Colors) {
    Out.push_back(C.Blue);
    Out.push_back(C.Green);
    Out.push_back(C.Red);
    Out.push_back(0);
  }
}
}  // namespace

std::vector<Byte> WriteBmpFile(const TImage& Image)
{
  const bool Fields = Image.BitCount == 16 && Image.Rgb565;
  const size_t OffBits = FileHeaderSize + InfoHeaderSize + (Fields ? 12 : 0) + Image.Colors.size() * 4;
  std::vector<Byte> Out;
  Out.reserve(OffBits + Image.Bits.size());
  Out.push_back('B');
  Out.push_back('M');
  PutU32(Out, Cardinal(OffBits + Image.Bits.size()));
  PutU32(Out, 0);
  PutU32(Out, Cardinal(OffBits));
  PutInfoHeader(Out, Image, Image.Height, Fields ? BI_BITFIELDS_ : BI_RGB_, Cardinal(Image.Bits.size()));
  if (Fields) {
    PutU32(Out, 0xF800);
    PutU32(Out, 0x07E0);
    PutU32(Out, 0x001F);
  }
  PutColors(Out, Image);
  Out.insert(Out.end(), Image.Bits.begin(), Image.Bits.end());
  return Out;
}

bool ReadIconImage(const Byte* Data, size_t Size, TIconImage& Image)
{
  THeader H;
  if (!ReadHeader(Data, Size, H) || H.Core || H.TopDown || H.Compression != BI_RGB_ || (H.Height & 1)) return false;
  const Word Bits = H.BitCount;
  if (!IsIndexed(Bits) && Bits != 16 && Bits != 24 && Bits != 32) return false;
  size_t ColorCount = IsIndexed(Bits) ? (H.ClrUsed ? H.ClrUsed : size_t(1) << Bits) : 0;
  if (IsIndexed(Bits) && H.ClrUsed > (Cardinal(1) << Bits)) return false;
  size_t Pos = H.Size;
  if (ColorCount > (Size - Pos) / 4) return false;

  Image = TIconImage{};
  const Integer Height = H.Height / 2;
  if (!Allocate(Image.Color, H.Width, Height, Bits) || !Allocate(Image.Mask, H.Width, Height, 1)) return false;
  if (IsIndexed(Bits)) ReadColors(Data + Pos, ColorCount, 4, Image.Color);
  Pos += ColorCount * 4;
  Image.Mask.Colors = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  const size_t ColorBytes = Image.Color.Bits.size(), MaskBytes = Image.Mask.Bits.size();
  if (Size - Pos < ColorBytes || Size - Pos - ColorBytes < MaskBytes) return false;
  std::memcpy(Image.Color.Bits.data(), Data + Pos, ColorBytes);
  std::memcpy(Image.Mask.Bits.data(), Data + Pos + ColorBytes, MaskBytes);
  return true;
}

std::vector<Byte> WriteIconImage(const TIconImage& Image)
{
  std::vector<Byte> Out;
  PutInfoHeader(Out, Image.Color, Image.Color.Height * 2, BI_RGB_,
                Cardinal(Image.Color.Bits.size() + Image.Mask.Bits.size()));
  PutColors(Out, Image.Color);
  Out.insert(Out.end(), Image.Color.Bits.begin(), Image.Color.Bits.end());
  Out.insert(Out.end(), Image.Mask.Bits.begin(), Image.Mask.Bits.end());
  return Out;
}

}  // namespace Dib
