#pragma once
// Screenshots for the tests that compare what a window shows with a reviewed reference picture: a capture
// of the screen as 0x00RRGGBB pixels, the capture of a form once its painting has settled, a comparison of
// two pixels with a tolerance, and the picture written as a small BMP file to look at and keep.
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "WidgetsTesting.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysFiles.h"

namespace ScreenshotTesting {
using namespace WidgetsTesting;

// A pixel differs from its reference when one of its channels is off by more than this (Wine's button
// highlight is 10 above its face).
constexpr int ChannelTolerance = 8;

// A picture as 0x00RRGGBB pixels, rows from the top.
struct TShot {
  Integer Width = 0, Height = 0;
  std::vector<Cardinal> Pixels;

  Cardinal At(Integer X, Integer Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  bool operator==(const TShot&) const = default;
};

inline TShot ShotOf(TBitmap& Bitmap)
{
  Bitmap.SetPixelFormat(pf32bit);
  TShot Shot{Bitmap.Width(), Bitmap.Height(), {}};
  Shot.Pixels.reserve(size_t(Shot.Width) * size_t(Shot.Height));
  for (Integer Y = 0; Y < Shot.Height; ++Y) {
    auto* Row = static_cast<const Cardinal*>(Bitmap.ScanLine(Y));
    for (Integer X = 0; X < Shot.Width; ++X) Shot.Pixels.push_back(Row[X] & 0xFFFFFF);
  }
  return Shot;
}

inline TShot Capture(HWND Wnd)
{
  TBitmap Image;
  CaptureFromScreen(Wnd, Image);
  return ShotOf(Image);
}

// Form as shown once its painting has settled: two captures a while apart that agree, the form in front.
inline TShot SettledCapture(TCustomForm* Form)
{
  TShot Last;
  for (int Attempt = 0; Attempt < 20; ++Attempt) {
    Pump(150);
    if (GetForegroundWindow() != Form->Handle()) {
      SetForegroundWindow(Form->Handle());
      Last = {};
      continue;
    }
    TShot Next = Capture(Form->Handle());
    if (Next == Last) break;
    Last = std::move(Next);
  }
  return Last;
}

// Shot as an 8-bit BMP file with run-length encoded rows (a screen of controls has a few dozen colours in
// long runs); empty when it has more than 256 colours.
inline std::vector<Byte> Rle8File(const TShot& Shot)
{
  std::vector<Cardinal> Table;
  std::unordered_map<Cardinal, Byte> Index;
  for (Cardinal Pixel : Shot.Pixels) {
    if (Index.count(Pixel)) continue;
    if (Table.size() == 256) return {};
    Index[Pixel] = Byte(Table.size());
    Table.push_back(Pixel);
  }
  std::vector<Byte> Data;
  for (Integer Y = Shot.Height - 1; Y >= 0; --Y) {  // bottom-up
    for (Integer X = 0; X < Shot.Width;) {
      Byte Value = Index[Shot.At(X, Y)];
      Integer Run = 1;
      while (X + Run < Shot.Width && Run < 255 && Index[Shot.At(X + Run, Y)] == Value) ++Run;
      Data.insert(Data.end(), {Byte(Run), Value});
      X += Run;
    }
    Data.insert(Data.end(), {0, 0});  // end of line
  }
  Data.insert(Data.end(), {0, 1});  // end of bitmap

  std::vector<Byte> File{'B', 'M'};
  auto U16 = [&](Cardinal V) { File.insert(File.end(), {Byte(V), Byte(V >> 8)}); };
  auto U32 = [&](Cardinal V) {
    U16(V & 0xFFFF);
    U16(V >> 16);
  };
  const Cardinal Offset = 14 + 40 + 4 * Cardinal(Table.size());
  U32(Offset + Cardinal(Data.size()));  // BITMAPFILEHEADER
  U32(0);
  U32(Offset);
  U32(40);  // BITMAPINFOHEADER
  U32(Cardinal(Shot.Width));
  U32(Cardinal(Shot.Height));
  U16(1);  // planes
  U16(8);  // bits a pixel
  U32(1);  // BI_RLE8
  U32(Cardinal(Data.size()));
  U32(3780);  // 96 dots an inch, twice
  U32(3780);
  U32(Cardinal(Table.size()));  // colours used, all of them important
  U32(0);
  // The colour table: a 0x00RRGGBB pixel's bytes are an RGBQUAD's.
  for (Cardinal Color : Table) U32(Color);
  File.insert(File.end(), Data.begin(), Data.end());
  return File;
}

inline void WriteShot(const TShot& Shot, const String& Path)
{
  std::vector<Byte> File = Rle8File(Shot);
  if (File.empty()) {  // too many colours: 32 bits a pixel
    TBitmap Image;
    Image.SetPixelFormat(pf32bit);
    Image.SetSize(Shot.Width, Shot.Height);
    for (Integer Y = 0; Y < Shot.Height; ++Y)
      std::copy_n(&Shot.Pixels[size_t(Y) * size_t(Shot.Width)], Shot.Width, static_cast<Cardinal*>(Image.ScanLine(Y)));
    Image.SaveToFile(Path);
    return;
  }
  TFileStream Out(Path, fmCreate);
  Out.WriteBuffer(File.data(), Integer(File.size()));
}

inline bool Differs(Cardinal A, Cardinal B)
{
  for (int Shift : {0, 8, 16})
    if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > ChannelTolerance) return true;
  return false;
}

}  // namespace ScreenshotTesting
