#pragma once
// Device-independent bitmaps as files hold them: BMP files and the packed DIBs of icon images. The
// readers take untrusted bytes: every size is checked against the bytes there are before it is used, an
// image never exceeds MaxImageBytes, and anything damaged or unsupported is refused (false) for the
// caller to report in its own words. Portable: TBitmap and TIcon put the images into GDI.
#include <cstddef>
#include <vector>

#include "platform/rtl/System.h"

namespace Dib {

// Laid out as the Windows API's RGBQUAD.
struct TRGBQuad {
  Byte Blue = 0, Green = 0, Red = 0, Reserved = 0;
  friend constexpr bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// The largest width or height read, and the most pixel bytes an image may take.
inline constexpr Integer MaxDimension = 65535;
inline constexpr size_t MaxImageBytes = size_t(256) << 20;

// Bytes of one row of Width pixels of BitCount bits, padded to 4 bytes as DIBs store them.
constexpr size_t StrideOf(Integer Width, Integer BitCount)
{
  return (size_t(Width) * size_t(BitCount) + 31) / 32 * 4;
}

// An uncompressed image as a GDI DIB section holds it: rows bottom-up, each padded to 4 bytes.
struct TImage {
  Integer Width = 0;
  Integer Height = 0;
  Word BitCount = 0;             // 1, 4, 8, 16, 24 or 32
  bool Rgb565 = false;           // 16 bits: 5-6-5 (stored with BI_BITFIELDS) rather than 5-5-5
  std::vector<TRGBQuad> Colors;  // 1, 4 and 8 bits: exactly 2^BitCount entries
  std::vector<Byte> Bits;        // Stride() * Height bytes

  size_t Stride() const { return StrideOf(Width, BitCount); }
  // Row Y counted from the top.
  Byte* Row(Integer Y) { return Bits.data() + size_t(Height - 1 - Y) * Stride(); }
  const Byte* Row(Integer Y) const { return Bits.data() + size_t(Height - 1 - Y) * Stride(); }
};

// Reads the BMP file in Data[0, Size): BITMAPFILEHEADER; a BITMAPCOREHEADER, BITMAPINFOHEADER or one of
// its V2 to V5 extensions; the colour table; the pixels, uncompressed (1, 4, 8, 16, 24, 32 bits, bottom-up
// or top-down), RLE8, RLE4, or 16 and 32 bits with bit fields. 16-bit bit fields other than 5-5-5 and
// 5-6-5 and 32-bit ones other than 8-8-8 are converted to 32 bits; alpha stays in the fourth byte. False for
// a damaged or unsupported file, Image then unspecified.
bool ReadBmpFile(const Byte* Data, size_t Size, TImage& Image);
// The BMP file of Image: BITMAPFILEHEADER, BITMAPINFOHEADER (BI_BITFIELDS for 5-6-5), the colour table,
// the rows bottom-up.
std::vector<Byte> WriteBmpFile(const TImage& Image);

// An icon or cursor image: a BITMAPINFOHEADER of twice the image's height, the colour table, the colour
// (XOR) rows, then the 1-bit AND mask.
struct TIconImage {
  TImage Color;
  TImage Mask;  // 1 bit, black-and-white table; 1 = transparent
};
// Reads the packed icon image in Data[0, Size). False when damaged.
bool ReadIconImage(const Byte* Data, size_t Size, TIconImage& Image);
std::vector<Byte> WriteIconImage(const TIconImage& Image);

}  // namespace Dib
