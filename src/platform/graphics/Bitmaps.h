#pragma once
// The class library's TBitmap: an image over a GDI bitmap, a DIB section or a device-dependent bitmap,
// read from and written to BMP files. Windows only.
//
// A new bitmap is an empty device-dependent one (pfDevice, bmDDB), as the class library's; a bitmap read
// from a file is a DIB section in the file's pixel format and keeps the file's bytes, which SaveToStream
// writes back unchanged until the bitmap is changed. Giving a bitmap a size or another format keeps its
// pixels in the top-left corner and makes the rest white.
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/DibFormat.h"
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Graphics.h"

// pfCustom is a DIB section handed in (SetHandle) with bit fields GDI has no pixel format name for.
CORVANE_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom);
CORVANE_ENUM(TTransparentMode, tmAuto, tmFixed);
CORVANE_ENUM(TBitmapHandleType, bmDIB, bmDDB);

class TBitmapCanvas;

class TBitmap : public TGraphic {
  CORVANE_CLASS(TBitmap, TGraphic, "Graphics")
public:
  TBitmap();
  ~TBitmap() override;

  // Takes a copy of another bitmap (pixels, format, file bytes, transparency); nullptr empties the bitmap.
  void Assign(TPersistent* Source) override;

  // A canvas drawing on the bitmap; every drawing call is a change.
  TCanvas* Canvas();

  bool Empty() const override { return !FHandle && FImage.empty(); }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  // A bitmap with no pixels in either direction is empty. EInvalidGraphic for a negative size.
  void SetSize(Integer AWidth, Integer AHeight);

  // Changing the format converts the pixels: to fewer colours by the nearest in the new colour table (black
  // and white; the 16 standard colours; those plus a colour cube and grey ramp for 8 bits), an indexed
  // bitmap to more colours keeping its table. pfDevice makes a device-dependent bitmap. EInvalidGraphic
  // "Invalid pixel format" for pfCustom.
  TPixelFormat PixelFormat() const;
  void SetPixelFormat(TPixelFormat Value);
  TBitmapHandleType HandleType() const { return FDIB ? bmDIB : bmDDB; }
  void SetHandleType(TBitmapHandleType Value);
  // One bit a pixel. Making a bitmap monochrome turns white into white and every other colour into black,
  // as GDI does; the other way gives a device-dependent colour bitmap.
  bool Monochrome() const { return FBitCount == 1; }
  void SetMonochrome(bool Value);

  // The colour drawn as transparent: in tmAuto the bottom-left pixel (white for a monochrome bitmap), in
  // tmFixed the colour set. As the class library does, the value has $02000000 added. Setting a colour
  // switches to tmFixed, setting clDefault to tmAuto.
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // The pixels of row Row, the top row 0 whatever the storage order, laid out as the pixel format says; a
  // device-dependent bitmap becomes a DIB section first. Writing through it is a change the bitmap is not
  // told of. EInvalidGraphicOperation "Scan line index out of range" outside 0 .. Height - 1.
  void* ScanLine(Integer Row);

  // The GDI bitmap, out of the canvas's DC so the caller can select it into its own. A handle given belongs
  // to the bitmap; ReleaseHandle hands it to the caller and leaves the bitmap empty.
  HBITMAP Handle();
  void SetHandle(HBITMAP Value);
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Turns the bitmap into a monochrome mask: white where it has TransparentColor, black elsewhere.
  void Mask(TColor TransparentColor);
  // Dormant keeps the pixels as a BMP file in memory and frees the GDI bitmap, made again when needed;
  // FreeImage drops that file (and the file read), keeping the GDI bitmap.
  void Dormant();
  void FreeImage();

  // An indexed bitmap's colour table as a palette, made on first use; a palette given replaces the colour
  // table's first entries.
  HPALETTE Palette() override;
  void SetPalette(HPALETTE Value) override;

  // A BMP file, from the stream's position to its end (an empty rest gives an empty bitmap); EInvalidGraphic
  // "Bitmap image is not valid" for a damaged file. SaveToStream writes nothing for an empty bitmap.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  // CF_DIB: the BMP file without its file header, in a new global memory block. Reading it checks the
  // block as a file ("Bitmap image is not valid"); an empty block is not a bitmap.
  void SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette) override;
  void LoadFromClipboardFormat(Word Format, HANDLE Data, HPALETTE APalette) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // The form stream's data: the BMP file's size (4 bytes, 0 for an empty bitmap), then the file.
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;

private:
  friend class TBitmapCanvas;
  friend class TCanvas;  // BrushCopy
  friend HBITMAP BrushPatternHandle(TBitmap* Bitmap);

  // What the bitmap's GDI bitmap is made as: a DIB section of BitCount bits (5-6-5 or 5-5-5 for 16, the
  // colour table for 1, 4 and 8), or with Dib false a DDB (BitCount 1 monochrome, else 0: the device's).
  struct TFormat {
    bool Dib = false;
    Word BitCount = 0;
    bool Rgb565 = false;
    std::vector<Dib::TRGBQuad> Colors;
  };

  TFormat Format() const { return {FDIB, FBitCount, FRgb565, FColors}; }
  void Install(HBITMAP Value, const TFormat& Format, Integer AWidth, Integer AHeight, Byte* Bits);
  void InstallImage(const Dib::TImage& Image);
  void Reformat(const TFormat& Format, Integer AWidth, Integer AHeight);
  TFormat DeviceDibFormat() const;
  void HandleNeeded();
  void Changing();
  void FreeContext();
  HDC CanvasDC();
  void WithDC(const std::function<void(HDC DC)>& Use);
  Dib::TImage Snapshot(Word BitCount);
  Dib::TImage ReadPixels();
  std::vector<Byte> FileBytes();
  void LoadFromBytes(std::vector<Byte> Bytes);
  void CanvasChanging(TObject* Sender);
  void CanvasChanged(TObject* Sender);
  void DrawTransparent(HDC Dest, const TRect& Rect, HDC Source);

  HBITMAP FHandle = nullptr;
  bool FDIB = false;
  Integer FWidth = 0, FHeight = 0;
  Word FBitCount = 0;  // a DDB: 1 monochrome, else 0 (the device's)
  bool FRgb565 = false;
  bool FCustomFields = false;  // a DIB section handed in with other bit fields
  bool FTopDown = false;       // a DIB section handed in top-down
  std::vector<Dib::TRGBQuad> FColors;
  Byte* FBits = nullptr;       // a DIB section's rows
  std::vector<Byte> FImage;    // the BMP file: as read (until changed) or made by Dormant
  HPALETTE FPalette = nullptr;
  std::unique_ptr<TBitmapCanvas> FCanvas;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};
