#include <gtest/gtest.h>

#include "foundation/OCGen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "support/TestSupport.h"

namespace {

// A 32-bit memory bitmap filled with one colour, selected into its own DC.
class TPixels {
public:
  TPixels(int W, int H, COLORREF Fill)
  {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = W;
    Info.bmiHeader.biHeight = -H;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    Old = SelectObject(DC, Bitmap);
    RECT R{0, 0, W, H};
    HBRUSH Brush = CreateSolidBrush(Fill);
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
  }
  ~TPixels()
  {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  COLORREF At(int X, int Y) const { return GetPixelAt(DC, {X, Y}); }

  HDC DC;

private:
  HBITMAP Bitmap;
  HGDIOBJ Old;
  void* Bits = nullptr;
};

constexpr COLORREF White = RGB(255, 255, 255), Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255),
                   Magenta = RGB(255, 0, 255), Green = RGB(0, 128, 0);

}  // namespace

// Left and top edges in the first colour, right and bottom in the second, all inside the rectangle.
TEST(Desktop, DrawFrame3D)
{
  TPixels P(20, 20, White);
  DrawFrame3D(P.DC, {2, 3, 12, 10}, Red, Blue);
  const struct {
    int X, Y;
    COLORREF Color;
  } Cases[] = {
      {2, 3, Red},   {2, 6, Red},    {6, 3, Red},     // left, top
      {11, 6, Blue}, {6, 9, Blue},   {11, 3, Blue},   // right, bottom (one above the rectangle's bottom)
      {2, 9, Blue},  {11, 9, Blue},                   // the corners of the second colour
      {6, 6, White}, {12, 6, White}, {6, 10, White},  // inside, and just outside right and bottom
      {1, 6, White}, {6, 2, White},
  };
  for (const auto& C : Cases) EXPECT_EQ(P.At(C.X, C.Y), C.Color) << C.X << "," << C.Y;
}

// The transparent colour's pixels leave the destination as it was; every other pixel is copied.
TEST(Desktop, DrawTransparentBitmap)
{
  TPixels Source(8, 8, Magenta);
  RECT Opaque{2, 2, 6, 6};
  HBRUSH Brush = CreateSolidBrush(Red);
  FillRect(Source.DC, &Opaque, Brush);
  DeleteObject(Brush);
  SetPixel(Source.DC, 7, 7, Green);
  TPixels Dest(16, 16, Blue);
  DrawTransparentBitmap(Source.DC, Dest.DC, {0, 0, 8, 8}, Magenta, {4, 4});
  EXPECT_EQ(Dest.At(4, 4), Blue);
  EXPECT_EQ(Dest.At(6, 6), Red);
  EXPECT_EQ(Dest.At(9, 9), Red);
  EXPECT_EQ(Dest.At(10, 10), Blue);
  EXPECT_EQ(Dest.At(11, 11), Green);
  EXPECT_EQ(Dest.At(12, 12), Blue);  // outside the copied area
  EXPECT_EQ(Source.At(6, 6), Magenta);  // the source is untouched
}

// The target reaches the shell as a file name only: shell syntax in it does nothing, and a file that is
// not there gives the system's error.
TEST(Desktop, ShellOpenPassesNoCommandLine)
{
  const String Dir = ScratchDir();
  const String Marker = Dir + "\\marker.txt";
  const String Target = Dir + "\\missing.txt\" & echo x > \"" + Marker;
  EXPECT_THROW(ShellOpen(Target), EOSError);
  EXPECT_THROW(ShellOpen(Dir + "\\missing & del x.txt"), EOSError);
  EXPECT_FALSE(FileExists(Marker));
}
