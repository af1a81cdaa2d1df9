// Pictures on the system clipboard: bitmaps as CF_DIB and metafiles as CF_ENHMETAFILE both ways, icons
// refused, and damaged clipboard bitmaps refused with the destination unchanged.
#include <gtest/gtest.h>

#include <cstring>

#include "../graphics/ImageFixtures.h"
#include "FormsTesting.h"
#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Pictures.h"
#include "platform/win/WinUtils.h"

using namespace ImageFixtures;

namespace {

class ClipboardPictures : public FormsTesting::TFormsFixture {};

// Row by row from the top. The list carries no width, so a 3x2 and a 2x3 bitmap of one colour
// compare equal; a shape has to be checked separately.
std::vector<TColor> PixelsOf(TBitmap& Bitmap)
{
  std::vector<TColor> Result;
  for (Integer Y = 0; Y < Bitmap.Height(); ++Y)
    for (Integer X = 0; X < Bitmap.Width(); ++X) Result.push_back(Bitmap.Canvas()->Pixels(X, Y));
  return Result;
}

// A metafile recorded by GDI itself into a file: a red rectangle and a line.
String GdiMetafileFile()
{
  const String Path = ScratchDir() + "\\drawn.emf";
  // The description is two null-ended strings closed by one more null: the application's name,
  // then the drawing's title, "Drawing". With no frame rectangle given, GDI works the frame out
  // from what is drawn.
  HDC Dc = CreateEnhMetaFileW(nullptr, ToWide(Path).c_str(), nullptr, L"GDI\0Drawing\0\0");
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  RECT R{10, 10, 60, 40};
  FillRect(Dc, &R, Red);
  MoveToEx(Dc, 0, 0, nullptr);
  LineTo(Dc, 80, 50);
  DeleteObject(Red);
  // Closing ends the recording and yields a handle. Deleting the handle of a metafile kept on disk
  // frees only the handle, so the file is still there to load.
  DeleteEnhMetaFile(CloseEnhMetaFile(Dc));
  return Path;
}

TEST_F(ClipboardPictures, BitmapsGoAsDibsAndComeBackWithTheirPixels)
{
  // Each header kind and colour table: the pixels' offset in the clipboard's block depends on them.
  for (const char* File : {"rgb24.bmp", "pal4.bmp", "pal4-core.bmp", "pal8.bmp", "rgb565.bmp", "argb32-v5.bmp",
                           "mono1.bmp", "rle8.bmp"}) {
    SCOPED_TRACE(File);
    TBitmap Original;
    Original.LoadFromFile(DataPath(File));
    Clipboard()->Assign(&Original);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
    TBitmap Pasted;
    Pasted.Assign(Clipboard());
    EXPECT_EQ(Pasted.Width(), Original.Width());
    EXPECT_EQ(Pasted.Height(), Original.Height());
    EXPECT_EQ(PixelsOf(Pasted), PixelsOf(Original));
    TPicture Picture;
    Picture.Assign(Clipboard());
    // A failed ASSERT leaves the whole test, so Bitmap() is not dereferenced below, and the files
    // still to come are skipped too.
    ASSERT_NE(dynamic_cast<TBitmap*>(Picture.Graphic()), nullptr);
    EXPECT_EQ(PixelsOf(*Picture.Bitmap()), PixelsOf(Original));
  }
}

TEST_F(ClipboardPictures, MetafilesGoAsEnhancedMetafiles)
{
  TMetafile Original;
  Original.LoadFromFile(GdiMetafileFile());
  TPicture Source;
  Source.SetGraphic(&Original);
  Clipboard()->Assign(&Source);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
  TPicture Pasted;
  Pasted.Assign(Clipboard());
  auto* Metafile = dynamic_cast<TMetafile*>(Pasted.Graphic());
  ASSERT_NE(Metafile, nullptr);
  EXPECT_EQ(Metafile->MMWidth(), Original.MMWidth());
  EXPECT_EQ(Metafile->MMHeight(), Original.MMHeight());
  EXPECT_EQ(Metafile->Description(), "Drawing");
  // A bitmap asks for a bitmap, which a metafile on the clipboard is not.
  TBitmap Bitmap;
  // A size of its own gives the refused Assign something to disturb: the width must still be 3
  // afterwards.
  Bitmap.SetSize(3, 2);
  EXPECT_THROW(Bitmap.Assign(Clipboard()), EInvalidGraphic);
  EXPECT_EQ(Bitmap.Width(), 3);
}

TEST_F(ClipboardPictures, AnIconIsRefusedAndTheClipboardKeepsWhatItHeld)
{
  TPicture Picture;
  Picture.LoadFromFile(DataPath("sizes.ico"));
  // The text goes on first, so an Assign that emptied the clipboard before refusing the icon would
  // show in the AsText check below.
  Clipboard()->SetAsText("kept");
  try {
    Clipboard()->Assign(&Picture);
    // Reached only when Assign did not throw; it records the failure and lets the remaining checks
    // run.
    ADD_FAILURE() << "an icon went to the clipboard";
  } catch (const EInvalidGraphicOperation& E) {
    EXPECT_STREQ(E.what(), "Clipboard does not support Icons");
  }
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  // Text is no picture.
  TPicture Pasted;
  try {
    Pasted.Assign(Clipboard());
    ADD_FAILURE() << "text was taken as a picture";
  } catch (const EInvalidGraphic& E) {
    EXPECT_STREQ(E.what(), "Unsupported clipboard format");
  }
  EXPECT_EQ(Pasted.Graphic(), nullptr);
}

TEST_F(ClipboardPictures, ADamagedDibIsRefusedAndThePictureStays)
{
  const std::vector<Byte> File = ReadBytes(DataPath("pal8.bmp"));
  // A CF_DIB block is a .bmp file without its BITMAPFILEHEADER, so it starts at the info header
  // and the offsets below count from there.
  const std::vector<Byte> Dib(File.begin() + sizeof(BITMAPFILEHEADER), File.end());
  // Overwrites bytes of a fresh copy, so each case differs from the good block in one field. At
  // plus the length of Bytes must stay inside Dib, as memcpy does not check.
  auto Changed = [&](size_t At, std::vector<Byte> Bytes) {
    std::vector<Byte> Result = Dib;
    std::memcpy(Result.data() + At, Bytes.data(), Bytes.size());
    return Result;
  };
  struct TCase {
    const char* Name;
    std::vector<Byte> Block;
  };
  // Offsets are those of BITMAPINFOHEADER, little-endian: 0 is biSize, 4 biWidth, 16
  // biCompression, 32 biClrUsed. FF FF FF 7F thus asks for 2147483647 colours, and at four bytes
  // each the table's size no longer fits 32 bits.
  const TCase Cases[] = {
      {"a few bytes", {40, 0, 0}},
      {"the header cut short", std::vector<Byte>(Dib.begin(), Dib.begin() + 20)},
      {"the pixels cut short", std::vector<Byte>(Dib.begin(), Dib.end() - 10)},
      {"a header of no known size", Changed(0, {7, 0, 0, 0})},
      {"a colour table past the end", Changed(32, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"a width of zero", Changed(4, {0, 0, 0, 0})},
      {"an unknown compression", Changed(16, {9, 0, 0, 0})},
  };
  TBitmap Kept;
  Kept.LoadFromFile(DataPath("rgb24.bmp"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clipboard()->SetBuffer(CF_DIB, C.Block.data(), Integer(C.Block.size()));
    TPicture Picture;
    Picture.SetGraphic(&Kept);
    // The pointer shows whether the graphic was replaced, the pixels whether it was overwritten in
    // place; a refusal must do neither.
    TGraphic* Before = Picture.Graphic();
    try {
      Picture.Assign(Clipboard());
      ADD_FAILURE() << "a damaged bitmap was taken";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "Bitmap image is not valid");
    }
    EXPECT_EQ(Picture.Graphic(), Before);
    EXPECT_EQ(PixelsOf(*Picture.Bitmap()), PixelsOf(Kept));
  }
}

}  // namespace
