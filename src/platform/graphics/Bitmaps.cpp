/*
 * Keeps a picture in up to two forms, the bytes of a BMP file in FImage and a GDI bitmap in
 * FHandle, and makes one from the other when it is needed. Loading keeps both; code about to alter
 * pixels calls Changing, which first makes the GDI bitmap and then drops the bytes, as they would
 * be out of date. Changes of size or format go through Reformat, which copies into a new bitmap
 * and hands it to Install. GDI lets a bitmap be selected into one DC at a time, so the canvas's DC
 * is given up before the bitmap is deleted, replaced or handed out.
 */
#include "platform/win/WinApi.h"

#include "platform/graphics/Bitmaps.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GdiSupport.h"
#include "platform/rtl/ScopeExit.h"

using namespace GraphicsDetail;
using Dib::TRGBQuad;

namespace {
// A BMP file read whole is at most its pixels and a generous allowance for headers, tables and profiles.
constexpr Int64 MaxFileBytes = Int64(Dib::MaxImageBytes) + (Int64(1) << 20);

bool IsIndexed(Word BitCount) { return BitCount == 1 || BitCount == 4 || BitCount == 8; }

// The colour table a new indexed bitmap gets: black and white; the 16 standard colours in the system's
// order; for 8 bits those, a 6 x 6 x 6 colour cube and a ramp of 24 greys.
std::vector<TRGBQuad> DefaultColors(Word BitCount)
{
  // Entries are in the order blue, green, red, so {0, 0, 128, 0} is dark red.
  static const TRGBQuad Standard[16] = {
      {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},   {0, 128, 128, 0},
      {128, 0, 0, 0},     {128, 0, 128, 0},   {128, 128, 0, 0}, {192, 192, 192, 0},
      {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},   {0, 255, 255, 0},
      {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0}, {255, 255, 255, 0}};
  std::vector<TRGBQuad> Colors;
  if (BitCount == 1) {
    Colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (BitCount == 4) {
    Colors.assign(std::begin(Standard), std::end(Standard));
  } else if (BitCount == 8) {
    Colors.assign(std::begin(Standard), std::end(Standard));
    // Six levels in steps of 51 run from 0 to 255. Blue changes fastest, so a cube colour has
    // index 16 + 36 * R + 6 * G + B: pure red is 16 + 180 = 196. With the 16 standard colours and
    // the 24 greys the table has exactly 256 entries.
    for (int R = 0; R < 6; ++R)
      for (int G = 0; G < 6; ++G)
        for (int B = 0; B < 6; ++B) Colors.push_back({Byte(B * 51), Byte(G * 51), Byte(R * 51), 0});
    for (int I = 0; I < 24; ++I) Colors.push_back({Byte(8 + I * 10), Byte(8 + I * 10), Byte(8 + I * 10), 0});
  }
  return Colors;
}

// Laid out like BITMAPINFO, whose own colour array has one element, but with room for the largest
// table; it is passed to GDI by a cast, so the colours must directly follow the header.
struct TBitmapInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];  // or the three masks of BI_BITFIELDS
};

// A bottom-up DIB section of BitCount bits with Colors (or 5-6-5 bit fields), its rows in Bits.
HBITMAP CreateDibSection(Word BitCount, bool Rgb565, const std::vector<TRGBQuad>& Colors, Integer Width,
                         Integer Height, Byte*& Bits)
{
  TBitmapInfo Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Width;
  // A positive height makes the rows bottom-up, which InstallImage and ReadPixels count on.
  Info.Header.biHeight = Height;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = BitCount;
  // Plain BI_RGB at 16 bits means 5-5-5, so 5-6-5 has to be spelled out with the red, green and
  // blue masks.
  Info.Header.biCompression = BitCount == 16 && Rgb565 ? BI_BITFIELDS : BI_RGB;
  if (Info.Header.biCompression == BI_BITFIELDS) {
    DWORD Masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(Info.Colors, Masks, sizeof Masks);
  } else if (IsIndexed(BitCount)) {
    Info.Header.biClrUsed = DWORD(Colors.size());
    std::memcpy(Info.Colors, Colors.data(), Colors.size() * sizeof(RGBQUAD));
  }
  void* P = nullptr;
  HBITMAP Result = GDICheck(
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, &P, nullptr, 0));
  // The pixel memory belongs to the bitmap and goes when it is deleted, so Bits must not be used
  // after that.
  Bits = static_cast<Byte*>(P);
  return Result;
}

// A device-dependent bitmap: monochrome, or in the screen's format.
HBITMAP CreateDDB(Integer Width, Integer Height, bool Mono)
{
  if (Mono) return GDICheck(CreateBitmap(Width, Height, 1, 1, nullptr));
  // The screen's DC is needed here: a fresh memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would be monochrome too.
  HDC Screen = GetDC(nullptr);
  HBITMAP Result = CreateCompatibleBitmap(Screen, Width, Height);
  ReleaseDC(nullptr, Screen);
  return GDICheck(Result);
}

// Deletes a GDI object at the end of a scope unless released.
class TGdiObject {
public:
  explicit TGdiObject(HGDIOBJ Object) : FObject(Object) {}
  ~TGdiObject()
  {
    if (FObject) DeleteObject(FObject);
  }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  HGDIOBJ Get() const { return FObject; }
  HGDIOBJ Release()
  {
    HGDIOBJ Result = FObject;
    FObject = nullptr;
    return Result;
  }

private:
  HGDIOBJ FObject;
};

// Whether a DIB section's rows run top-down. GDI does not say so dependably (Wine gives a top-down
// section's height as positive), so when the header does not, the pixel at 0, 0 is changed through GDI
// to see which row of memory it is in, and put back.
bool IsTopDown(HBITMAP Bitmap, const DIBSECTION& Section)
{
  if (Section.dsBmih.biHeight < 0) return true;
  const Integer Height = Section.dsBm.bmHeight;
  // With a single row both orders are the same, and without pixel memory there is nothing to look
  // at.
  if (Height < 2 || !Section.dsBm.bmBits) return false;
  Byte* First = static_cast<Byte*>(Section.dsBm.bmBits);
  Byte* Last = First + size_t(Height - 1) * size_t(Section.dsBm.bmWidthBytes);
  // The bytes holding the first pixel of a row: 1 for depths up to 8 bits, 2 for 16, 4 for 32. The
  // changed pixel is in the first or the last row of memory, so both are saved and put back.
  const size_t Bytes = (Section.dsBm.bmBitsPixel + 7) / 8;
  Byte SavedFirst[4], SavedLast[4];
  std::memcpy(SavedFirst, First, Bytes);
  std::memcpy(SavedLast, Last, Bytes);
  bool TopDown;
  {
    TMemoryDC DC(Bitmap);
    SetPixel(DC, 0, 0, GetPixel(DC, 0, 0) ^ 0xFFFFFF);
    // GDI may hold drawing back in a batch; without the flush the memory could still show the old
    // pixel.
    GdiFlush();
    TopDown = std::memcmp(First, SavedFirst, Bytes) != 0;
  }
  std::memcpy(First, SavedFirst, Bytes);
  std::memcpy(Last, SavedLast, Bytes);
  return TopDown;
}

COLORREF RGBOf(TColor Color) { return COLORREF(ColorToRGB(Color)) & 0xFFFFFF; }

// A COLORREF as a 32-bit DIB pixel (blue in the low byte).
Cardinal DibPixel(COLORREF Color)
{
  // A COLORREF has red in its low byte, so the two ends change places: 0x0000FF becomes 0xFF0000.
  return Cardinal(GetRValue(Color)) << 16 | Cardinal(GetGValue(Color)) << 8 | GetBValue(Color);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TBitmapCanvas: a memory DC with the bitmap (and its palette) selected, made when drawing needs it and
// given up whenever the bitmap's GDI bitmap changes or is handed out.

class TBitmapCanvas : public TCanvas {
  CORVANE_CLASS(TBitmapCanvas, TCanvas, "Graphics")
public:
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // The DC without the change events of Handle(): for reading the bitmap.
  HDC DC()
  {
    // Makes the base class call CreateHandle if there is no DC yet, which sets FDC.
    RequiredState({csHandleValid});
    return FDC;
  }
  bool HasDC() const { return FDC != nullptr; }

  void FreeContext()
  {
    if (!FDC) return;
    // The base class is told first, so that it no longer holds a DC that is about to go. Putting
    // the old bitmap back then frees ours to be deleted or selected elsewhere.
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(FDC, FOldBitmap);
    if (FOldPalette) SelectPalette(FDC, FOldPalette, TRUE);
    DeleteDC(FDC);
    FDC = nullptr;
    FOldBitmap = nullptr;
    FOldPalette = nullptr;
  }

protected:
  void CreateHandle() override
  {
    // May decode the file bytes, so it has to come before FHandle is read. An empty bitmap still
    // has no handle afterwards, and the DC then keeps the one it was created with.
    FBitmap->HandleNeeded();
    HDC DC = GDICheck(CreateCompatibleDC(nullptr));
    if (FBitmap->FHandle) {
      FOldBitmap = SelectObject(DC, FBitmap->FHandle);
      // Selecting fails, for example, when the bitmap is still selected in another DC.
      if (!FOldBitmap) {
        DeleteDC(DC);
        throw EOutOfResources("Out of system resources");
      }
    }
    if (HPALETTE Palette = FBitmap->Palette()) {
      FOldPalette = SelectPalette(DC, Palette, TRUE);
      RealizePalette(DC);
    }
    FDC = DC;
    SetHandle(DC);
  }

private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  HPALETTE FOldPalette = nullptr;
};

CORVANE_PUBLISHED(TBitmapCanvas, C) {}

// ---------------------------------------------------------------------------------------------------
// TBitmap

CORVANE_PUBLISHED(TBitmap, C) {}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
  // The canvas goes first, while the bitmap still exists, because its destructor takes the bitmap
  // out of the DC.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
}

// Makes Value (nullptr for none) the bitmap's GDI bitmap, Bits its rows when a DIB section; the file
// bytes stay as they are.
void TBitmap::Install(HBITMAP Value, const TFormat& Format, Integer AWidth, Integer AHeight, Byte* Bits)
{
  // Value becomes owned here and must not be the present FHandle, which is deleted two steps on.
  // The palette goes as well; Palette makes a new one from the colour table on demand.
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
  FHandle = Value;
  FPalette = nullptr;
  FDIB = Format.Dib;
  FBitCount = Format.BitCount;
  FRgb565 = Format.Rgb565;
  FColors = Format.Colors;
  FWidth = AWidth;
  FHeight = AHeight;
  FBits = Bits;
  // Bitmaps made in this unit are bottom-up with usual colour fields. SetHandle, which takes
  // bitmaps from outside, sets both flags after this call.
  FTopDown = false;
  FCustomFields = false;
}

void TBitmap::InstallImage(const Dib::TImage& Image)
{
  Byte* Bits = nullptr;
  HBITMAP Handle = CreateDibSection(Image.BitCount, Image.Rgb565, Image.Colors, Image.Width, Image.Height, Bits);
  // The image and the new section have the same row order and row length, so the pixels go over in
  // one block.
  std::memcpy(Bits, Image.Bits.data(), Image.Bits.size());
  Install(Handle, {true, Image.BitCount, Image.Rgb565, Image.Colors}, Image.Width, Image.Height, Bits);
}

// Replaces the GDI bitmap by one of Format and the size given, white, with the old pixels copied into its
// top-left corner by GDI (which maps colours to the new format).
void TBitmap::Reformat(const TFormat& Format, Integer AWidth, Integer AHeight)
{
  // Decodes a picture that exists just as file bytes; they are cleared at the end, and its pixels
  // would be lost.
  HandleNeeded();
  HBITMAP New = nullptr;
  Byte* Bits = nullptr;
  // A size of zero gets no GDI bitmap, but Install still records the format and the size.
  if (AWidth > 0 && AHeight > 0) {
    New = Format.Dib ? CreateDibSection(Format.BitCount, Format.Rgb565, Format.Colors, AWidth, AHeight, Bits)
                     : CreateDDB(AWidth, AHeight, Format.BitCount == 1);
    // Deletes the new bitmap if a step before Release throws. NewDC is declared later and so is
    // gone first, and by the end of the block the bitmap is free for Install.
    TGdiObject Guard(New);
    TMemoryDC NewDC(New);
    RECT All{0, 0, AWidth, AHeight};
    FillRect(NewDC, &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (FHandle) {
      FreeContext();
      TMemoryDC OldDC(FHandle);
      // Going from 100 x 50 to 60 x 80 copies 60 x 50 pixels; the 30 rows below stay white.
      BitBlt(NewDC, 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), OldDC, 0, 0, SRCCOPY);
    }
    Guard.Release();
  }
  Install(New, Format, AWidth, AHeight, Bits);
  FImage.clear();
}

void TBitmap::HandleNeeded()
{
  // With neither a handle nor bytes the bitmap is empty and stays so, which is why callers still
  // test FHandle. The bytes are kept after decoding, so saving an unchanged picture writes them
  // back as they were.
  if (FHandle || FImage.empty()) return;
  Dib::TImage Image;
  if (!Dib::ReadBmpFile(FImage.data(), FImage.size(), Image)) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  InstallImage(Image);
}

// Before the pixels change: they must exist as a GDI bitmap, and the file bytes no longer hold them.
void TBitmap::Changing()
{
  // The order matters: clearing first would throw away the only copy of a picture not yet decoded.
  HandleNeeded();
  FImage.clear();
}

void TBitmap::FreeContext()
{
  if (FCanvas) FCanvas->FreeContext();
}

TCanvas* TBitmap::Canvas()
{
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    // The canvas reports before drawing, which drops the file bytes, and after it, which passes
    // the change on to the bitmap's own listeners.
    FCanvas->SetOnChanging(Bind<&TBitmap::CanvasChanging>(this));
    FCanvas->SetOnChange(Bind<&TBitmap::CanvasChanged>(this));
  }
  return FCanvas.get();
}

HDC TBitmap::CanvasDC()
{
  Canvas();
  // Takes DC and not Handle, so that reading pixels does not count as a change and the file bytes
  // survive.
  return FCanvas->DC();
}

void TBitmap::CanvasChanging(TObject*) { Changing(); }

void TBitmap::CanvasChanged(TObject*) { Changed(this); }

void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
  if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic(GraphicsConst::SInvalidBitmapSize);
  if (AWidth == FWidth && AHeight == FHeight) return;
  Reformat(Format(), AWidth, AHeight);
  Changed(this);
}

TPixelFormat TBitmap::PixelFormat() const
{
  if (!FDIB) return pfDevice;
  // Must precede the switch, as a custom layout has an ordinary bit count and would be reported as
  // one of the standard formats.
  if (FCustomFields) return pfCustom;
  switch (FBitCount) {
  case 1: return pf1bit;
  case 4: return pf4bit;
  case 8: return pf8bit;
  case 16: return FRgb565 ? pf16bit : pf15bit;
  case 24: return pf24bit;
  default: return pf32bit;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
  if (Value == pfCustom) throw EInvalidGraphic(GraphicsConst::SInvalidPixelFormat);
  if (Value == PixelFormat()) return;
  TFormat New;
  if (Value != pfDevice) {
    // Indexed by the pixel format itself, so the entries must follow the order of the enumeration.
    // 15 and 16 bits share a depth of 16 and differ in Rgb565.
    static constexpr Word Bits[] = {0, 1, 4, 8, 16, 16, 24, 32};
    New.Dib = true;
    New.BitCount = Bits[Value];
    New.Rgb565 = Value == pf16bit;
    New.Colors = DefaultColors(New.BitCount);
    // An indexed bitmap going to more colours keeps its table, so every pixel keeps its colour.
    if (FDIB && IsIndexed(FBitCount) && IsIndexed(New.BitCount) && FBitCount < New.BitCount)
      std::copy(FColors.begin(), FColors.end(), New.Colors.begin());
  }
  Reformat(New, FWidth, FHeight);
  Changed(this);
}

// The DIB section a device-dependent bitmap becomes: of its depth.
TBitmap::TFormat TBitmap::DeviceDibFormat() const
{
  Word Bits = 1;
  if (!Monochrome()) {
    HDC Screen = GetDC(nullptr);
    int Depth = GetDeviceCaps(Screen, BITSPIXEL) * GetDeviceCaps(Screen, PLANES);
    ReleaseDC(nullptr, Screen);
    // Rounds up to a depth a DIB section can have: 15 becomes 16, and 30 becomes 32.
    Bits = Depth <= 4 ? 4 : Depth <= 8 ? 8 : Depth <= 16 ? 16 : Depth <= 24 ? 24 : 32;
  }
  return {true, Bits, Bits == 16, DefaultColors(Bits)};
}

void TBitmap::SetHandleType(TBitmapHandleType Value)
{
  if (Value == HandleType()) return;
  TFormat New;
  // A bit count of 0 stands for the screen's format; Reformat looks just for 1, which makes a
  // monochrome bitmap.
  if (Value == bmDDB) New.BitCount = Monochrome() ? 1 : 0;
  else New = DeviceDibFormat();
  Reformat(New, FWidth, FHeight);
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value)
{
  if (Value == Monochrome()) return;
  TFormat New;
  New.BitCount = Value ? 1 : 0;
  Reformat(New, FWidth, FHeight);
  Changed(this);
}

TColor TBitmap::TransparentColor()
{
  TColor Result;
  // Without a colour of its own the bitmap takes the pixel in its bottom left corner, or white
  // when it is monochrome.
  if (FTransparentColor == clDefault) Result = Monochrome() ? clWhite : Canvas()->Pixels(0, FHeight - 1);
  else Result = ColorToRGB(FTransparentColor);
  return Result | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor Value)
{
  if (Value == FTransparentColor) return;
  // The mode follows from the colour: clDefault means automatic, anything else fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
  if (Value == FTransparentMode) return;
  // Going to automatic restores clDefault; going to fixed stores the colour the automatic mode
  // gives at this moment, so later drawing no longer alters it. SetTransparentColor updates the
  // mode and reports the change in both cases.
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

void* TBitmap::ScanLine(Integer Row)
{
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(GraphicsConst::SScanLine);
  // The caller may write through the pointer, so the file bytes are dropped beforehand.
  Changing();
  // A device-dependent bitmap has no rows in memory to point at, so it becomes a DIB section first
  // and stays one.
  if (!FDIB) Reformat(DeviceDibFormat(), FWidth, FHeight);
  GdiFlush();
  // Row counts from the top, while a bottom-up section stores the top row last: of 10 rows, row 0
  // is the stored row 9. The pointer is good until the bitmap is replaced or released.
  Integer Stored = FTopDown ? Row : FHeight - 1 - Row;
  return FBits + size_t(Stored) * Dib::StrideOf(FWidth, FBitCount);
}

HBITMAP TBitmap::Handle()
{
  // The caller may draw on the bitmap and select it into a DC, so the bytes are dropped and the
  // canvas lets go. This object remains the owner; ReleaseHandle is the way to give the bitmap
  // away.
  Changing();
  FreeContext();
  return FHandle;
}

void TBitmap::SetHandle(HBITMAP Value)
{
  // Besides saving work this guards the bitmap: Install deletes the old handle, which here would
  // be the new one too.
  if (Value == FHandle) return;
  if (!Value) {
    Install(nullptr, Format(), 0, 0, nullptr);
    FImage.clear();
    Changed(this);
    return;
  }
  DIBSECTION Section{};
  BITMAP Info{};
  TFormat New;
  Integer Width, Height;
  bool TopDown = false, Custom = false;
  Byte* Bits = nullptr;
  // For a DIB section GetObject fills the whole DIBSECTION and returns its size; for a
  // device-dependent bitmap it returns the smaller size of BITMAP, so the comparison tells the two
  // apart.
  if (GetObjectW(Value, sizeof Section, &Section) == sizeof Section) {
    const BITMAPINFOHEADER& H = Section.dsBmih;
    New.Dib = true;
    New.BitCount = H.biBitCount;
    Width = H.biWidth;
    Height = H.biHeight < 0 ? -H.biHeight : H.biHeight;
    TopDown = IsTopDown(Value, Section);
    Bits = static_cast<Byte*>(Section.dsBm.bmBits);
    const DWORD* M = Section.dsBitfields;
    if (H.biCompression == BI_BITFIELDS) {
      New.Rgb565 = H.biBitCount == 16 && M[0] == 0xF800 && M[1] == 0x07E0 && M[2] == 0x001F;
      bool Rgb555 = H.biBitCount == 16 && M[0] == 0x7C00 && M[1] == 0x03E0 && M[2] == 0x001F;
      bool Rgb888 = H.biBitCount == 32 && M[0] == 0xFF0000 && M[1] == 0xFF00 && M[2] == 0xFF;
      // Fields other than these three layouts cannot be described by TFormat. The flag makes
      // ReadPixels let GDI convert them instead of copying rows.
      Custom = !New.Rgb565 && !Rgb555 && !Rgb888;
    }
    if (IsIndexed(New.BitCount)) {
      New.Colors.assign(size_t(1) << New.BitCount, TRGBQuad{});
      TMemoryDC DC(Value);
      GetDIBColorTable(DC, 0, UINT(New.Colors.size()), reinterpret_cast<RGBQUAD*>(New.Colors.data()));
    }
  } else if (GetObjectW(Value, sizeof Info, &Info) == sizeof Info) {
    New.BitCount = Info.bmBitsPixel == 1 && Info.bmPlanes == 1 ? 1 : 0;
    Width = Info.bmWidth;
    Height = Info.bmHeight;
  } else {
    throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  }
  // Install resets both flags, so they are set after it.
  Install(Value, New, Width, Height, Bits);
  FTopDown = TopDown;
  FCustomFields = Custom;
  FImage.clear();
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle()
{
  HandleNeeded();
  FreeContext();
  HBITMAP Result = FHandle;
  // Cleared before Install, which would otherwise delete the bitmap being given away.
  FHandle = nullptr;
  Install(nullptr, Format(), 0, 0, nullptr);
  FImage.clear();
  Changed(this);
  return Result;
}

void TBitmap::Mask(TColor TransparentColor)
{
  HandleNeeded();
  if (!FHandle) return;
  // In 32 bits the pixels compare directly with the key, whatever the bitmap's own format. The
  // copy is taken before InstallImage deletes the bitmap.
  const Dib::TImage Pixels = Snapshot(32);
  const Cardinal Key = DibPixel(RGBOf(TransparentColor));
  Dib::TImage Mask;
  Mask.Width = FWidth;
  Mask.Height = FHeight;
  Mask.BitCount = 1;
  Mask.Colors = DefaultColors(1);
  Mask.Bits.assign(Mask.Stride() * size_t(FHeight), 0);
  for (Integer Y = 0; Y < FHeight; ++Y) {
    const Byte* Source = Pixels.Row(Y);
    Byte* Dest = Mask.Row(Y);
    for (Integer X = 0; X < FWidth; ++X) {
      Cardinal Pixel;
      std::memcpy(&Pixel, Source + 4 * X, 4);
      // The leftmost pixel is the highest bit of its byte: X = 10 sets 0x20 in byte 1. A set bit
      // is entry 1 of the table, white, so the key colour ends up white and the rest black. The
      // top byte of a pixel holds no colour and is masked off.
      if ((Pixel & 0xFFFFFF) == Key) Dest[X / 8] |= Byte(0x80 >> (X % 8));
    }
  }
  InstallImage(Mask);
  FImage.clear();
  Changed(this);
}

void TBitmap::Dormant()
{
  if (!FHandle) return;
  // The picture must exist as bytes before the GDI bitmap goes. Size and format stay as they are,
  // and HandleNeeded brings the bitmap back on the next use.
  if (FImage.empty()) FImage = Dib::WriteBmpFile(ReadPixels());
  FreeContext();
  DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
}

void TBitmap::FreeImage()
{
  // Decodes first, so the picture is not lost with its bytes.
  HandleNeeded();
  FImage.clear();
}

HPALETTE TBitmap::Palette()
{
  // Made once from the colour table and kept until Install or SetPalette replaces it. Bitmaps
  // without a table return whatever palette they were given, or null.
  if (!FPalette && FDIB && IsIndexed(FBitCount) && !FColors.empty()) {
    // A LOGPALETTE with room for 256 entries. Its entries run red, green, blue, the reverse of the
    // colour table, so they are assigned by name.
    struct {
      WORD Version;
      WORD Count;
      PALETTEENTRY Entries[256];
    } Log{0x300, WORD(FColors.size()), {}};
    for (size_t I = 0; I < FColors.size(); ++I)
      Log.Entries[I] = {FColors[I].Red, FColors[I].Green, FColors[I].Blue, 0};
    FPalette = GDICheck(CreatePalette(reinterpret_cast<LOGPALETTE*>(&Log)));
  }
  return FPalette;
}

void TBitmap::SetPalette(HPALETTE Value)
{
  if (Value == FPalette) return;
  Changing();
  FreeContext();
  // The pixels stay as indexes and take on the new colours. The smaller of the two counts is used:
  // a palette of 20 colours on an 8-bit bitmap changes the first 20 entries. SetDIBColorTable
  // needs the bitmap in a DC, which is why the canvas gave it up above.
  if (Value && FDIB && IsIndexed(FBitCount) && FHandle) {
    PALETTEENTRY Entries[256];
    UINT Count = std::min<UINT>(GetPaletteEntries(Value, 0, 256, Entries), UINT(FColors.size()));
    for (UINT I = 0; I < Count; ++I) FColors[I] = {Entries[I].peBlue, Entries[I].peGreen, Entries[I].peRed, 0};
    TMemoryDC DC(FHandle);
    SetDIBColorTable(DC, 0, Count, reinterpret_cast<const RGBQUAD*>(FColors.data()));
  }
  if (FPalette) DeleteObject(FPalette);
  // The palette is owned from here on and deleted with the bitmap.
  FPalette = Value;
  Changed(this);
}

// Runs Use with a DC holding the bitmap: the canvas's when it has one, else a memory DC of its own.
void TBitmap::WithDC(const std::function<void(HDC DC)>& Use)
{
  HandleNeeded();
  // A bitmap already in the canvas's DC could not be selected into a second one.
  if (FCanvas && FCanvas->HasDC()) {
    Use(FCanvas->DC());
  } else {
    TMemoryDC DC(FHandle);
    Use(DC);
  }
}

// The pixels copied by GDI into BitCount bits: 32, or 1 with a black-and-white table.
Dib::TImage TBitmap::Snapshot(Word BitCount)
{
  Dib::TImage Image;
  Image.Width = FWidth;
  Image.Height = FHeight;
  Image.BitCount = BitCount;
  Image.Colors = DefaultColors(BitCount);
  Image.Bits.resize(Image.Stride() * size_t(FHeight));
  Byte* Bits = nullptr;
  TGdiObject Copy(CreateDibSection(BitCount, false, Image.Colors, FWidth, FHeight, Bits));
  // Declared after Copy and so destroyed before it: the section has left the DC when it is
  // deleted.
  TMemoryDC Dest(static_cast<HBITMAP>(Copy.Get()));
  WithDC([&](HDC Source) { BitBlt(Dest, 0, 0, FWidth, FHeight, Source, 0, 0, SRCCOPY); });
  // The copy may still be waiting in GDI's batch, and the rows are read from memory next.
  GdiFlush();
  std::memcpy(Image.Bits.data(), Bits, Image.Bits.size());
  return Image;
}

Dib::TImage TBitmap::ReadPixels()
{
  HandleNeeded();
  // A device-dependent bitmap has no rows to read, and custom fields have no place in a TImage;
  // GDI converts both. Other bitmaps are copied row by row without loss.
  if (!FDIB || FCustomFields) return Snapshot(FBitCount == 1 ? 1 : 32);
  Dib::TImage Image;
  Image.Width = FWidth;
  Image.Height = FHeight;
  Image.BitCount = FBitCount;
  Image.Rgb565 = FRgb565;
  Image.Colors = FColors;
  const size_t Stride = Image.Stride();
  Image.Bits.resize(Stride * size_t(FHeight));
  GdiFlush();
  for (Integer Y = 0; Y < FHeight; ++Y) {
    Integer Stored = FTopDown ? FHeight - 1 - Y : Y;  // Image is bottom-up
    std::memcpy(Image.Bits.data() + size_t(Y) * Stride, FBits + size_t(Stored) * Stride, Stride);
  }
  return Image;
}

std::vector<Byte> TBitmap::FileBytes()
{
  // An unchanged picture is saved with the very bytes it was loaded from, including parts this
  // class does not model. An empty bitmap gives no bytes.
  if (!FImage.empty()) return FImage;
  if (!FHandle) return {};
  return Dib::WriteBmpFile(ReadPixels());
}

void TBitmap::LoadFromBytes(std::vector<Byte> Bytes)
{
  if (Bytes.empty()) {
    Install(nullptr, Format(), 0, 0, nullptr);
    FImage.clear();
  } else {
    Dib::TImage Image;
    // Decoding comes before anything is replaced, so bad data leaves the present picture as it
    // was. FImage is set last, since the bytes are still needed for decoding.
    if (!Dib::ReadBmpFile(Bytes.data(), Bytes.size(), Image)) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
    InstallImage(Image);
    FImage = std::move(Bytes);
  }
  Changed(this);
}

void TBitmap::LoadFromStream(TStream& Stream)
{
  // Takes everything from the present position to the end of the stream. The limit is tested
  // before memory is asked for.
  Int64 Count = std::max<Int64>(Stream.Size() - Stream.Position(), 0);
  if (Count > MaxFileBytes) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  std::vector<Byte> Bytes(static_cast<size_t>(Count));
  Stream.ReadBuffer(Bytes.data(), Integer(Count));
  LoadFromBytes(std::move(Bytes));
}

void TBitmap::SaveToStream(TStream& Stream)
{
  std::vector<Byte> Bytes = FileBytes();
  Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

namespace {
// Where the pixels of a packed DIB (a BMP file without its file header) start: after the header, the colour
// table and the bit masks that follow a plain info header. Only the header's fields are read, within Size;
// whatever reads the pixels checks them against the bytes there are.
UInt64 PackedDibPixels(const Byte* Dib, size_t Size)
{
  // Reads a little-endian number; bytes beyond Size count as 0, so a short header gives small
  // values instead of a read past the end.
  auto Read = [&](size_t At, size_t Count) {
    UInt64 V = 0;
    for (size_t I = 0; I < Count && At + I < Size; ++I) V |= UInt64(Dib[At + I]) << (8 * I);
    return V;
  };
  const UInt64 HeaderSize = Read(0, 4);
  if (HeaderSize == sizeof(BITMAPCOREHEADER)) {
    // The old core header has its bit count at offset 10 and colours of 3 bytes: for 8 bits the
    // pixels start at 12 + 256 * 3 = 780.
    const UInt64 Bits = Read(10, 2);
    return HeaderSize + (Bits <= 8 ? (UInt64(1) << Bits) * 3 : 0);
  }
  const UInt64 Bits = Read(14, 2), Compression = Read(16, 4), Used = Read(32, 4);
  // A colour count in the header wins over the full table for the depth. An 8-bit image with no
  // count starts at 40 + 256 * 4 = 1064. The sum is 64 bits wide, so a huge count cannot wrap
  // round.
  UInt64 Table = (Used ? Used : Bits <= 8 ? UInt64(1) << Bits : 0) * 4;
  // Larger headers contain the masks themselves, so they are added just for the plain one: a 5-6-5
  // image starts at 40 + 12 = 52.
  if (HeaderSize == sizeof(BITMAPINFOHEADER) && Compression == BI_BITFIELDS) Table += 12;
  if (HeaderSize == sizeof(BITMAPINFOHEADER) && Compression == 6 /* BI_ALPHABITFIELDS */) Table += 16;
  return HeaderSize + Table;
}
}  // namespace

void TBitmap::SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette)
{
  std::vector<Byte> Bytes = FileBytes();
  constexpr size_t FileHeader = sizeof(BITMAPFILEHEADER);
  if (Bytes.size() <= FileHeader) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  // A file may leave a gap before its pixels, which a packed DIB cannot have.
  BITMAPFILEHEADER File{};
  std::memcpy(&File, Bytes.data(), FileHeader);
  const UInt64 Pixels = PackedDibPixels(Bytes.data() + FileHeader, Bytes.size() - FileHeader);
  // The pixels must start after the header and tables and within the bytes, or the subtractions
  // below would wrap round.
  if (Pixels + FileHeader > File.bfOffBits || File.bfOffBits > Bytes.size()) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  // A file with its pixels at 1100 and tables ending at 14 + 1064 = 1078 has a gap of 22 bytes,
  // which the two copies below leave out.
  const size_t Gap = File.bfOffBits - FileHeader - size_t(Pixels);
  const size_t Size = Bytes.size() - FileHeader - Gap;
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!Memory) throw EOutOfMemory("Out of memory");
  auto* Out = static_cast<Byte*>(GlobalLock(Memory));
  std::memcpy(Out, Bytes.data() + FileHeader, size_t(Pixels));
  std::memcpy(Out + Pixels, Bytes.data() + File.bfOffBits, Bytes.size() - File.bfOffBits);
  GlobalUnlock(Memory);
  Format = CF_DIB;
  Data = Memory;
  // The colour table travels inside the DIB, so no separate palette is handed over.
  APalette = nullptr;
}

void TBitmap::LoadFromClipboardFormat(Word Format, HANDLE Data, HPALETTE)
{
  if (Format != CF_DIB) throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
  const size_t Size = Data ? GlobalSize(Data) : 0;
  const auto* P = Size ? static_cast<const Byte*>(GlobalLock(Data)) : nullptr;
  if (!P) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  std::vector<Byte> Bytes;
  {
    // Unlocks the memory at the end of the block, also when a check in it throws.
    TScopeExit Unlock([&] { GlobalUnlock(Data); });
    const UInt64 Pixels = PackedDibPixels(P, Size);
    if (Size < sizeof(BITMAPCOREHEADER) || Int64(Size) > MaxFileBytes || Pixels > Size)
      throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
    // A file header is put in front, so that the data passes through the same decoding and checks
    // as a file and can be kept in FImage.
    BITMAPFILEHEADER File{};
    File.bfType = 0x4D42;
    File.bfSize = DWORD(sizeof File + Size);
    File.bfOffBits = DWORD(sizeof File + Pixels);
    Bytes.resize(sizeof File + Size);
    std::memcpy(Bytes.data(), &File, sizeof File);
    std::memcpy(Bytes.data() + sizeof File, P, Size);
  }
  LoadFromBytes(std::move(Bytes));
}

void TBitmap::ReadData(TStream& Stream)
{
  Integer Size;
  Stream.ReadBuffer(&Size, sizeof Size);
  // The length comes from the stream, so a negative one, or one beyond the bytes left, is refused
  // before memory is allocated. A length of 0 is the empty bitmap that WriteData wrote.
  if (Size < 0 || Size > Stream.Size() - Stream.Position()) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  std::vector<Byte> Bytes(static_cast<size_t>(Size));
  Stream.ReadBuffer(Bytes.data(), Size);
  LoadFromBytes(std::move(Bytes));
}

void TBitmap::WriteData(TStream& Stream)
{
  std::vector<Byte> Bytes = FileBytes();
  Integer Size = Integer(Bytes.size());
  Stream.WriteBuffer(&Size, sizeof Size);
  Stream.WriteBuffer(Bytes.data(), Size);
}

void TBitmap::Assign(TPersistent* Source)
{
  if (!Source) {
    Install(nullptr, TFormat{}, 0, 0, nullptr);
    FImage.clear();
    Changed(this);
    return;
  }
  auto* Bitmap = dynamic_cast<TBitmap*>(Source);
  if (!Bitmap) {
    TGraphic::Assign(Source);
    return;
  }
  // Assigning to itself must stop here, since Install would delete the bitmap being copied.
  if (Bitmap == this) return;
  if (Bitmap->FHandle) {
    if (Bitmap->FDIB && !Bitmap->FCustomFields) {
      InstallImage(Bitmap->ReadPixels());
    } else {
      TFormat Same = Bitmap->Format();
      // Custom colour fields are not carried over; the copy becomes an ordinary 32-bit section and
      // GDI converts the pixels.
      if (Same.Dib) Same = {true, 32, false, {}};
      HBITMAP Copy = nullptr;
      Byte* Bits = nullptr;
      if (Bitmap->FWidth > 0 && Bitmap->FHeight > 0) {
        Copy = Same.Dib ? CreateDibSection(32, false, {}, Bitmap->FWidth, Bitmap->FHeight, Bits)
                        : CreateDDB(Bitmap->FWidth, Bitmap->FHeight, Same.BitCount == 1);
        TGdiObject Guard(Copy);
        TMemoryDC Dest(Copy);
        Bitmap->WithDC([&](HDC Source) { BitBlt(Dest, 0, 0, Bitmap->FWidth, Bitmap->FHeight, Source, 0, 0, SRCCOPY); });
        Guard.Release();
      }
      Install(Copy, Same, Bitmap->FWidth, Bitmap->FHeight, Bits);
    }
  } else {
    // The source is empty or exists just as file bytes. The copy takes its size and format, and
    // decodes the bytes, copied below, when it needs the pixels.
    Install(nullptr, Bitmap->Format(), Bitmap->FWidth, Bitmap->FHeight, nullptr);
  }
  // Install and InstallImage leave FImage alone, so it has to be replaced here; when the source
  // has no bytes this clears the old ones.
  FImage = Bitmap->FImage;
  FTransparent = Bitmap->FTransparent;
  FTransparentColor = Bitmap->FTransparentColor;
  FTransparentMode = Bitmap->FTransparentMode;
  Changed(this);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
  HDC Dest = ACanvas->Handle();  // as the class library does: the destination hears of the drawing
  HDC Source = CanvasDC();
  HPALETTE OldPalette = nullptr;
  if (HPALETTE Own = Palette()) {
    OldPalette = SelectPalette(Dest, Own, TRUE);
    RealizePalette(Dest);
  }
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of merging their colours.
  // For a monochrome bitmap the mode is left alone, and 0 marks that there is nothing to restore.
  int OldMode = Monochrome() ? 0 : SetStretchBltMode(Dest, COLORONCOLOR);
  if (Transparent()) {
    DrawTransparent(Dest, Rect, Source);
  } else {
    StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, 0, 0, FWidth, FHeight,
               DWORD(ACanvas->CopyMode()));
  }
  if (OldMode) SetStretchBltMode(Dest, OldMode);
  if (OldPalette) SelectPalette(Dest, OldPalette, TRUE);
}

// Draws with the pixels of TransparentColor leaving Dest as it was: Dest ^= Source, then Dest &= a mask
// white at those pixels and black elsewhere, then Dest ^= Source, which gives Source where the mask is
// black and Dest where it is white. Mask and source are stretched alike.
void TBitmap::DrawTransparent(HDC Dest, const TRect& Rect, HDC Source)
{
  const Cardinal Key = DibPixel(RGBOf(TransparentColor()));
  Byte* Bits = nullptr;
  TGdiObject Mask(CreateDibSection(32, false, {}, FWidth, FHeight, Bits));
  TMemoryDC MaskDC(static_cast<HBITMAP>(Mask.Get()));
  BitBlt(MaskDC, 0, 0, FWidth, FHeight, Source, 0, 0, SRCCOPY);
  GdiFlush();
  auto* Pixels = reinterpret_cast<Cardinal*>(Bits);
  // Rows of 32-bit pixels need no padding, so the whole section can be treated as one array.
  for (size_t I = 0, N = size_t(FWidth) * size_t(FHeight); I < N; ++I)
    Pixels[I] = (Pixels[I] & 0xFFFFFF) == Key ? 0xFFFFFF : 0;
  const int X = Rect.Left, Y = Rect.Top, W = Rect.Width(), H = Rect.Height();
  // With 0x12 in Dest and 0x34 in Source the first step gives 0x26. Where the mask is white it
  // stays, and the last step gives 0x12 back; where it is black it becomes 0, and the last step
  // gives 0x34.
  StretchBlt(Dest, X, Y, W, H, Source, 0, 0, FWidth, FHeight, SRCINVERT);
  StretchBlt(Dest, X, Y, W, H, MaskDC, 0, 0, FWidth, FHeight, SRCAND);
  StretchBlt(Dest, X, Y, W, H, Source, 0, 0, FWidth, FHeight, SRCINVERT);
}

// ---------------------------------------------------------------------------------------------------

HBITMAP BrushPatternHandle(TBitmap* Bitmap)
{
  // Converts the caller's own bitmap to a device-dependent one. The handle still belongs to
  // Bitmap, so it is good just as long as Bitmap keeps it.
  Bitmap->SetHandleType(bmDDB);
  return Bitmap->Handle();
}
