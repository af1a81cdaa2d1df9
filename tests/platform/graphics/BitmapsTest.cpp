#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "ImageFixtures.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"

using namespace ImageFixtures;

namespace {

std::unique_ptr<TBitmap> LoadFixture(const std::string& Name)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->LoadFromFile(DataPath(Name));
  return Bitmap;
}

TColor PixelAt(TBitmap& Bitmap, int X, int Y) { return Bitmap.Canvas()->Pixels(X, Y); }

// Each channel of A within Tolerance of B's.
bool Near(TColor A, TColor B, int Tolerance)
{
  for (int Shift = 0; Shift < 24; Shift += 8)
    if (std::abs(((A >> Shift) & 255) - ((B >> Shift) & 255)) > Tolerance) return false;
  return true;
}

std::unique_ptr<TBitmap> LoadBytes(const std::vector<Byte>& Bytes)
{
  auto Bitmap = std::make_unique<TBitmap>();
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  S.SetPosition(0);
  Bitmap->LoadFromStream(S);
  return Bitmap;
}

std::vector<Byte> SavedBytes(TBitmap& Bitmap)
{
  TMemoryStream S;
  Bitmap.SaveToStream(S);
  const Byte* P = static_cast<const Byte*>(S.Memory());
  return {P, P + S.Size()};
}

void Put32(std::vector<Byte>& B, size_t Offset, Cardinal Value)
{
  for (int I = 0; I < 4; ++I) B[Offset + I] = Byte(Value >> (8 * I));
}
void Put16(std::vector<Byte>& B, size_t Offset, Word Value)
{
  B[Offset] = Byte(Value);
  B[Offset + 1] = Byte(Value >> 8);
}

// Fills Bitmap with vertical stripes of Colors, one pixel wide each, over two rows.
void PaintStripes(TBitmap& Bitmap, const std::vector<TColor>& Colors)
{
  Bitmap.SetSize(Integer(Colors.size()), 2);
  for (size_t I = 0; I < Colors.size(); ++I) {
    Bitmap.Canvas()->Brush()->SetColor(Colors[I]);
    Bitmap.Canvas()->FillRect(Rect(Integer(I), 0, Integer(I) + 1, 2));
  }
}

}  // namespace

// Files made by ImageMagick load with their size, pixel format and every pixel (16-bit files hold the
// colours to 5 or 6 bits, so within a step of 8).
TEST(BitmapFiles, ImageMagickFilesLoadWithTheirSizeFormatAndPixels)
{
  struct TCase {
    const char* File;
    TPixelFormat Format;
    int Width, Height;
    std::function<TColor(int X, int Y)> Expected;
    int Tolerance;
  };
  auto Colors = [](int X, int Y) { return Colors5x3[Y][X]; };
  const TCase Cases[] = {
      {"rgb24.bmp", pf24bit, 5, 3, Colors, 0},
      {"rgb24-topdown.bmp", pf24bit, 5, 3, Colors, 0},
      {"rgb32.bmp", pf32bit, 5, 3, Colors, 0},
      {"argb32-v5.bmp", pf32bit, 5, 3, Colors, 0},
      {"rgb565.bmp", pf16bit, 5, 3, Colors, 8},
      {"rgb555.bmp", pf15bit, 5, 3, Colors, 8},
      {"pal4.bmp", pf4bit, 5, 3, Colors, 0},
      {"pal4-core.bmp", pf4bit, 5, 3, Colors, 0},
      {"pal8.bmp", pf8bit, 6, 4, Many6x4, 0},
      {"rle8.bmp", pf8bit, 7, 4, [](int X, int Y) { return Runs7x4[Y][X]; }, 0},
      {"mono1.bmp", pf1bit, 11, 2, [](int X, int Y) { return Mono11x2[Y][X] ? clBlack : clWhite; }, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    auto Bitmap = LoadFixture(C.File);
    EXPECT_EQ(Bitmap->Width(), C.Width);
    EXPECT_EQ(Bitmap->Height(), C.Height);
    EXPECT_EQ(Bitmap->PixelFormat(), C.Format);
    EXPECT_EQ(Bitmap->HandleType(), bmDIB);
    EXPECT_EQ(Bitmap->Monochrome(), C.Format == pf1bit);
    for (int Y = 0; Y < C.Height; ++Y)
      for (int X = 0; X < C.Width; ++X)
        EXPECT_PRED3(Near, PixelAt(*Bitmap, X, Y), C.Expected(X, Y), C.Tolerance) << "at " << X << "," << Y;
  }
}

// ScanLine(0) is the top row for bottom-up and top-down files alike; 16-bit rows hold the file's words, and
// 32-bit rows keep the fourth byte (alpha 128 in these files).
TEST(BitmapFiles, ScanLineGivesTheTopRowFirstInThePixelFormatsLayout)
{
  for (const char* File : {"rgb24.bmp", "rgb24-topdown.bmp"}) {
    auto Bitmap = LoadFixture(File);
    const Byte* Top = static_cast<const Byte*>(Bitmap->ScanLine(0));
    const Byte* Bottom = static_cast<const Byte*>(Bitmap->ScanLine(2));
    EXPECT_EQ(std::vector<Byte>(Top, Top + 6), (std::vector<Byte>{0, 0, 255, 0, 255, 0})) << File;  // red, lime
    EXPECT_EQ(std::vector<Byte>(Bottom, Bottom + 3), (std::vector<Byte>{0, 0, 128})) << File;      // maroon
  }
  auto Words = [](TBitmap& B) {
    const Byte* P = static_cast<const Byte*>(B.ScanLine(0));
    std::vector<Word> W;
    for (int X = 0; X < 5; ++X) W.push_back(Word(P[2 * X] | P[2 * X + 1] << 8));
    return W;
  };
  auto B565 = LoadFixture("rgb565.bmp");
  EXPECT_EQ(Words(*B565), (std::vector<Word>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000}));
  auto B555 = LoadFixture("rgb555.bmp");
  EXPECT_EQ(Words(*B555), (std::vector<Word>{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000}));
  auto B32 = LoadFixture("rgb32.bmp");
  EXPECT_EQ(static_cast<const Byte*>(B32->ScanLine(1))[4 * 4 + 3], 128);

  EXPECT_THROW(B32->ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(B32->ScanLine(-1), EInvalidGraphicOperation);
}

// RLE4, which ImageMagick does not write: a 5 x 2 file made by hand (ImageMagick reads it as the test
// expects).
TEST(BitmapFiles, Rle4IsDecoded)
{
  std::vector<Byte> File = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0};  // bfSize (unused), bfOffBits 118
  std::vector<Byte> Info(40, 0);
  Put32(Info, 0, 40);
  Put32(Info, 4, 5);      // width
  Put32(Info, 8, 2);      // height, bottom-up
  Put16(Info, 12, 1);     // planes
  Put16(Info, 14, 4);     // bits
  Put32(Info, 16, 2);     // BI_RLE4
  File.insert(File.end(), Info.begin(), Info.end());
  const Byte Table[16][4] = {{0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},     {0, 128, 128, 0},
                             {128, 0, 0, 0},   {128, 0, 128, 0}, {128, 128, 0, 0},   {192, 192, 192, 0},
                             {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},     {0, 255, 255, 0},
                             {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0},   {255, 255, 255, 0}};
  for (auto& Entry : Table) File.insert(File.end(), Entry, Entry + 4);
  const std::vector<Byte> Data = {
      0x05, 0x12,                    // bottom row: 5 pixels alternating 1 and 2
      0x00, 0x00,                    // end of line
      0x00, 0x05, 0x34, 0x56, 0x70,  // top row: absolute 3 4 5 6 7
      0x00,                          // padding to a 16-bit boundary
      0x00, 0x01};                   // end of bitmap
  File.insert(File.end(), Data.begin(), Data.end());
  Put32(File, 2, Cardinal(File.size()));

  auto Bitmap = LoadBytes(File);
  EXPECT_EQ(Bitmap->PixelFormat(), pf4bit);
  const TColor Top[5] = {clOlive, clNavy, clPurple, clTeal, clSilver};
  const TColor Bottom[5] = {clMaroon, clGreen, clMaroon, clGreen, clMaroon};
  for (int X = 0; X < 5; ++X) {
    EXPECT_EQ(PixelAt(*Bitmap, X, 0), Top[X]) << X;
    EXPECT_EQ(PixelAt(*Bitmap, X, 1), Bottom[X]) << X;
  }
}

// A file whose pixels' offset was never set (0, as in glyphs of old form files) has them after the colour
// table: it reads as the same file with the offset set.
TEST(BitmapFiles, AnUnsetPixelOffsetMeansRightAfterTheColourTable)
{
  for (const char* File : {"rle8.bmp", "pal4.bmp", "rgb24.bmp"}) {
    SCOPED_TRACE(File);
    std::vector<Byte> Bytes = ReadBytes(DataPath(File));
    auto Expected = LoadBytes(Bytes);
    Put32(Bytes, 10, 0);
    auto Bitmap = LoadBytes(Bytes);
    ASSERT_EQ(Bitmap->Width(), Expected->Width());
    ASSERT_EQ(Bitmap->Height(), Expected->Height());
    for (int Y = 0; Y < Bitmap->Height(); ++Y)
      for (int X = 0; X < Bitmap->Width(); ++X)
        EXPECT_EQ(PixelAt(*Bitmap, X, Y), PixelAt(*Expected, X, Y)) << "at " << X << "," << Y;
  }
}

// A damaged file is refused with the class library's error, the bitmap keeping what it held; nothing is
// read outside the file and no image is made for a size the file cannot have.
TEST(BitmapFiles, DamagedFilesAreRefusedAndLeaveTheBitmapAsItWas)
{
  const std::vector<Byte> Rgb24 = ReadBytes(DataPath("rgb24.bmp"));     // 14 + 40 header, 3 rows of 16
  const std::vector<Byte> Pal4 = ReadBytes(DataPath("pal4.bmp"));       // 16 colours from offset 54
  const std::vector<Byte> Rle8 = ReadBytes(DataPath("rle8.bmp"));       // RLE8 data from offset 1078
  const std::vector<Byte> Rgb565 = ReadBytes(DataPath("rgb565.bmp"));   // V5 header, masks at 54, 58, 62
  ASSERT_EQ(Rgb24.size(), 102u);
  ASSERT_EQ(Rle8.size(), 1120u);
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
  };
  auto Edit = [](std::vector<Byte> B, const std::function<void(std::vector<Byte>&)>& Change) {
    Change(B);
    return B;
  };
  auto Cut = [](const std::vector<Byte>& B, size_t Size) { return std::vector<Byte>(B.begin(), B.begin() + Size); };
  // Rle8 with its data (from offset 1078) replaced.
  auto RleData = [&](std::vector<Byte> Data) {
    std::vector<Byte> B = Cut(Rle8, 1078);
    B.insert(B.end(), Data.begin(), Data.end());
    Put32(B, 34, 0);  // biSizeImage: unknown
    return B;
  };
  const TCase Cases[] = {
      {"not a BMP", Edit(Rgb24, [](auto& B) { B[0] = 'X'; })},
      {"truncated file header", Cut(Rgb24, 10)},
      {"truncated info header", Cut(Rgb24, 30)},
      {"unknown header size", Edit(Rgb24, [](auto& B) { Put32(B, 14, 20); })},
      {"header size past the end", Edit(Rgb24, [](auto& B) { Put32(B, 14, 124); })},
      {"zero width", Edit(Rgb24, [](auto& B) { Put32(B, 18, 0); })},
      {"negative width", Edit(Rgb24, [](auto& B) { Put32(B, 18, Cardinal(-5)); })},
      {"huge width", Edit(Rgb24, [](auto& B) { Put32(B, 18, 100000); })},
      {"huge area", Edit(Rgb24, [](auto& B) { Put32(B, 18, 60000); Put32(B, 22, 60000); })},
      {"height of -2^31", Edit(Rgb24, [](auto& B) { Put32(B, 22, 0x80000000u); })},
      {"two planes", Edit(Rgb24, [](auto& B) { Put16(B, 26, 2); })},
      {"bit count 3", Edit(Rgb24, [](auto& B) { Put16(B, 28, 3); })},
      {"bit count 64", Edit(Rgb24, [](auto& B) { Put16(B, 28, 64); })},
      {"JPEG compression", Edit(Rgb24, [](auto& B) { Put32(B, 30, 4); })},
      {"RLE8 on 24 bits", Edit(Rgb24, [](auto& B) { Put32(B, 30, 1); })},
      {"pixels truncated", Cut(Rgb24, 80)},
      {"pixels start past the end", Edit(Rgb24, [](auto& B) { Put32(B, 10, 200); })},
      {"pixels start inside the header", Edit(Rgb24, [](auto& B) { Put32(B, 10, 40); })},
      {"more colours than 4 bits have", Edit(Pal4, [](auto& B) { Put32(B, 46, 17); })},
      {"palette past the end", Cut(Pal4, 54 + 10 * 4)},
      {"huge palette on 24 bits", Edit(Rgb24, [](auto& B) { Put32(B, 46, 0x10000000); })},
      {"overlapping bit fields", Edit(Rgb565, [](auto& B) { Put32(B, 58, 0xF800); })},
      {"bit fields past the pixel", Edit(Rgb565, [](auto& B) { Put32(B, 54, 0x1F0000); })},
      {"scattered bit field", Edit(Rgb565, [](auto& B) { Put32(B, 62, 0x0015); })},
      {"RLE top-down", Edit(Rle8, [](auto& B) { Put32(B, 22, Cardinal(-4)); })},
      {"RLE run past the row's padding", RleData({9, 1, 0, 1})},
      {"RLE pixels below the last row", RleData({0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1})},
      {"RLE line past the last row", RleData({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
      {"RLE delta past the image", RleData({0, 2, 0, 5, 0, 1})},
      {"RLE delta past the row", RleData({0, 2, 9, 0, 0, 1})},
      {"RLE absolute run past the data", RleData({0, 5, 1, 2})},
      {"RLE data ends inside the image", RleData({7, 1, 0, 0})},
      {"RLE delta cut short", RleData({0, 2, 1})},
      {"RLE size past the data", Edit(Rle8, [](auto& B) { Put32(B, 34, 5000); })},
  };
  auto Bitmap = LoadFixture("rgb24.bmp");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S;
    S.WriteBuffer(C.Bytes.data(), Integer(C.Bytes.size()));
    S.SetPosition(0);
    try {
      Bitmap->LoadFromStream(S);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "Bitmap image is not valid");
    }
    EXPECT_EQ(Bitmap->Width(), 5);
    EXPECT_EQ(PixelAt(*Bitmap, 0, 0), clRed);
  }
}

// The files we write read back in ImageMagick with the pixels we drew, in every pixel format.
TEST(BitmapFiles, SavedFilesLoadInImageMagickWithTheSamePixels)
{
  const std::vector<TColor> Pure = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clWhite, clBlack, clRed};
  const std::string Dir = ScratchDir();
  for (TPixelFormat Format : {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TPixelFormat>(), Format));
    TBitmap Bitmap;
    Bitmap.SetPixelFormat(Format);
    PaintStripes(Bitmap, Format == pf1bit ? std::vector<TColor>{clBlack, clWhite, clWhite, clBlack, clBlack}
                                          : Pure);
    std::filesystem::path File = std::filesystem::path(Dir) / (std::to_string(int(Format)) + ".bmp");
    Bitmap.SaveToFile(File.string());

    std::vector<TMagickPixel> Pixels;
    TMagickRead Read = MagickPixels(File, Pixels);
    if (Read == TMagickRead::NotUnderWine) GTEST_SKIP() << "ImageMagick cannot be run from here";
    EXPECT_EQ(Read, TMagickRead::Read) << "ImageMagick does not read the file written";
    EXPECT_EQ(Pixels.size(), Read == TMagickRead::Read ? size_t(Bitmap.Width() * 2) : 0);
    for (const TMagickPixel& P : Pixels) {
      EXPECT_EQ(P.Color, PixelAt(Bitmap, P.X, P.Y)) << "at " << P.X << "," << P.Y;
      EXPECT_EQ(P.Alpha, 255);
    }
    TBitmap Again;
    Again.LoadFromFile(File.string());
    EXPECT_EQ(Again.PixelFormat(), Format == pfDevice ? pf32bit : Format);
  }
}

// SaveToStream writes the file read, byte for byte, until the bitmap changes; FreeImage drops the file.
TEST(BitmapFiles, SaveWritesTheFileReadUntilTheBitmapChanges)
{
  for (const char* File : {"rgb24-topdown.bmp", "rle8.bmp", "argb32-v5.bmp"}) {
    SCOPED_TRACE(File);
    auto Bitmap = LoadFixture(File);
    EXPECT_EQ(SavedBytes(*Bitmap), ReadBytes(DataPath(File)));
    Bitmap->Canvas()->SetPixels(1, 1, clBlack);
    std::vector<Byte> Changed = SavedBytes(*Bitmap);
    EXPECT_NE(Changed, ReadBytes(DataPath(File)));
    auto Again = LoadBytes(Changed);
    EXPECT_EQ(PixelAt(*Again, 1, 1), clBlack);
    EXPECT_EQ(PixelAt(*Again, 0, 0), PixelAt(*Bitmap, 0, 0));
  }
  auto Bitmap = LoadFixture("rgb24-topdown.bmp");
  Bitmap->FreeImage();
  std::vector<Byte> Rewritten = SavedBytes(*Bitmap);
  EXPECT_NE(Rewritten, ReadBytes(DataPath("rgb24-topdown.bmp")));  // now bottom-up
  EXPECT_EQ(PixelAt(*LoadBytes(Rewritten), 0, 0), clRed);
}

TEST(Bitmap, NewBitmapIsAnEmptyDeviceBitmapAndGrowsWhite)
{
  TBitmap Bitmap;
  EXPECT_TRUE(Bitmap.Empty());
  EXPECT_EQ(Bitmap.PixelFormat(), pfDevice);
  EXPECT_EQ(Bitmap.HandleType(), bmDDB);
  EXPECT_EQ(SavedBytes(Bitmap).size(), 0u);
  Bitmap.SetWidth(3);
  EXPECT_TRUE(Bitmap.Empty());  // no height yet
  Bitmap.SetHeight(2);
  EXPECT_FALSE(Bitmap.Empty());
  EXPECT_EQ(Bitmap.HandleType(), bmDDB);
  EXPECT_EQ(PixelAt(Bitmap, 2, 1), clWhite);

  // Growing keeps the pixels in the top-left corner; the new part is white. Shrinking cuts.
  Bitmap.Canvas()->SetPixels(2, 1, clRed);
  Bitmap.SetSize(5, 4);
  EXPECT_EQ(PixelAt(Bitmap, 2, 1), clRed);
  EXPECT_EQ(PixelAt(Bitmap, 4, 3), clWhite);
  Bitmap.SetSize(2, 2);
  EXPECT_EQ(Bitmap.Width(), 2);
  Bitmap.SetSize(5, 4);
  EXPECT_EQ(PixelAt(Bitmap, 2, 1), clWhite);
  EXPECT_THROW(Bitmap.SetSize(-1, 4), EInvalidGraphic);
}

// Changing the format converts every pixel: exact where the new format has the colour, the nearest
// table colour otherwise; an indexed bitmap going to more colours keeps its table.
TEST(Bitmap, PixelFormatConvertsThePixels)
{
  auto Bitmap = LoadFixture("rgb24.bmp");
  Bitmap->SetPixelFormat(pf4bit);  // the 15 colours are all standard ones
  EXPECT_EQ(Bitmap->PixelFormat(), pf4bit);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(PixelAt(*Bitmap, X, Y), Colors5x3[Y][X]);

  auto Many = LoadFixture("pal8.bmp");
  Many->SetPixelFormat(pf32bit);
  for (int X = 0; X < 6; ++X) EXPECT_EQ(PixelAt(*Many, X, 3), Many6x4(X, 3));

  auto Pal4 = LoadFixture("pal4.bmp");  // ImageMagick's own table order
  const Byte Index = static_cast<const Byte*>(Pal4->ScanLine(1))[0] & 15;  // aqua, the second pixel
  Pal4->SetPixelFormat(pf8bit);
  EXPECT_EQ(static_cast<const Byte*>(Pal4->ScanLine(1))[1], Index);
  EXPECT_EQ(PixelAt(*Pal4, 1, 1), clAqua);

  TBitmap Grey;
  Grey.SetPixelFormat(pf24bit);
  Grey.SetSize(1, 1);
  Grey.Canvas()->SetPixels(0, 0, TColor(0x7F7F7F));
  Grey.SetPixelFormat(pf4bit);
  EXPECT_EQ(PixelAt(Grey, 0, 0), clGray);  // the nearest of the 16
  EXPECT_THROW(Grey.SetPixelFormat(pfCustom), EInvalidGraphic);
}

// As GDI does: white stays white, every other colour becomes black; and back to colour.
TEST(Bitmap, MonochromeKeepsWhiteAndBlackensTheRest)
{
  auto Bitmap = LoadFixture("rgb24.bmp");
  Bitmap->SetMonochrome(true);
  EXPECT_TRUE(Bitmap->Monochrome());
  EXPECT_EQ(Bitmap->HandleType(), bmDDB);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X)
      EXPECT_EQ(PixelAt(*Bitmap, X, Y), Colors5x3[Y][X] == clWhite ? clWhite : clBlack) << X << "," << Y;
  EXPECT_EQ(Bitmap->TransparentColor(), clWhite | 0x02000000);
  Bitmap->SetMonochrome(false);
  EXPECT_EQ(Bitmap->PixelFormat(), pfDevice);
  EXPECT_EQ(PixelAt(*Bitmap, 3, 0), clWhite);
  EXPECT_EQ(PixelAt(*Bitmap, 0, 0), clBlack);
}

TEST(Bitmap, HandleTypeMovesBetweenDibAndDdbKeepingThePixels)
{
  auto Bitmap = LoadFixture("pal8.bmp");
  Bitmap->SetHandleType(bmDDB);
  EXPECT_EQ(Bitmap->PixelFormat(), pfDevice);
  EXPECT_EQ(PixelAt(*Bitmap, 5, 3), Many6x4(5, 3));
  // ScanLine needs a DIB: the device bitmap becomes one of its depth.
  const Byte* Row = static_cast<const Byte*>(Bitmap->ScanLine(0));
  EXPECT_EQ(Bitmap->HandleType(), bmDIB);
  EXPECT_EQ(Bitmap->PixelFormat(), pf32bit);
  TColor First = Many6x4(0, 0);
  EXPECT_EQ(Row[2], First & 255);  // red, in the third byte of a 32-bit pixel
  EXPECT_EQ(Row[1], (First >> 8) & 255);
}

// tmAuto takes the bottom-left pixel; a colour set fixes it; the value carries $02000000.
TEST(Bitmap, TransparentColorIsTheBottomLeftPixelUntilFixed)
{
  auto Bitmap = LoadFixture("rgb24.bmp");
  EXPECT_EQ(Bitmap->TransparentMode(), tmAuto);
  EXPECT_EQ(Bitmap->TransparentColor(), clMaroon | 0x02000000);
  Bitmap->SetTransparentColor(clLime);
  EXPECT_EQ(Bitmap->TransparentMode(), tmFixed);
  EXPECT_EQ(Bitmap->TransparentColor(), clLime | 0x02000000);
  Bitmap->SetTransparentMode(tmAuto);
  EXPECT_EQ(Bitmap->TransparentColor(), clMaroon | 0x02000000);
  Bitmap->SetTransparentMode(tmFixed);  // fixes the colour it has now
  Bitmap->Canvas()->SetPixels(0, 2, clBlue);
  EXPECT_EQ(Bitmap->TransparentColor(), clMaroon | 0x02000000);
}

// Drawing on a canvas: a plain copy, stretched pixel for pixel, and transparent drawing that leaves the
// pixels of the transparent colour showing the canvas, stretched alike.
TEST(Bitmap, DrawCopiesStretchesAndLeavesTransparentPixels)
{
  auto Source = LoadFixture("rgb24.bmp");
  TBitmap Target;
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(20, 12);
  Target.Canvas()->Brush()->SetColor(clGray);
  Target.Canvas()->FillRect(Rect(0, 0, 20, 12));

  Target.Canvas()->Draw(1, 1, Source.get());
  EXPECT_EQ(PixelAt(Target, 1, 1), clRed);
  EXPECT_EQ(PixelAt(Target, 5, 3), clPurple);
  EXPECT_EQ(PixelAt(Target, 6, 3), clGray);
  EXPECT_EQ(PixelAt(Target, 0, 0), clGray);

  // Twice the size: each source pixel covers 2 x 2.
  Target.Canvas()->StretchDraw(Rect(10, 0, 20, 6), Source.get());
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 10; X < 20; ++X) EXPECT_EQ(PixelAt(Target, X, Y), Colors5x3[Y / 2][(X - 10) / 2]) << X << "," << Y;

  // Transparent: maroon (bottom-left) is not drawn.
  Target.Canvas()->FillRect(Rect(0, 0, 20, 12));
  Source->SetTransparent(true);
  Target.Canvas()->StretchDraw(Rect(0, 0, 10, 6), Source.get());
  int Gray = 0;
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 10; ++X) {
      TColor Want = Colors5x3[Y / 2][X / 2] == clMaroon ? clGray : Colors5x3[Y / 2][X / 2];
      EXPECT_EQ(PixelAt(Target, X, Y), Want) << X << "," << Y;
      Gray += PixelAt(Target, X, Y) == clGray;
    }
  EXPECT_EQ(Gray, 4 + 4);  // the maroon pixel's four and the gray pixel's four
  EXPECT_EQ(PixelAt(Target, 10, 0), clGray);  // nothing outside the rectangle
}

TEST(Bitmap, MaskIsWhiteWhereTheColourWasAndBlackElsewhere)
{
  auto Bitmap = LoadFixture("rle8.bmp");
  Bitmap->Mask(clLime);
  EXPECT_TRUE(Bitmap->Monochrome());
  int White = 0;
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 7; ++X) {
      TColor Want = Runs7x4[Y][X] == clLime ? clWhite : clBlack;
      EXPECT_EQ(PixelAt(*Bitmap, X, Y), Want) << X << "," << Y;
      White += Want == clWhite;
    }
  EXPECT_EQ(White, 8);
}

// Dormant keeps the pixels in memory without a GDI bitmap; the next use makes it again.
TEST(Bitmap, DormantAndFreeImageKeepThePixels)
{
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf8bit);
  PaintStripes(Bitmap, {clRed, clNavy, clWhite});
  Bitmap.Dormant();
  EXPECT_FALSE(Bitmap.HandleAllocated());
  EXPECT_FALSE(Bitmap.Empty());
  EXPECT_EQ(Bitmap.Width(), 3);
  EXPECT_EQ(PixelAt(Bitmap, 1, 1), clNavy);
  EXPECT_TRUE(Bitmap.HandleAllocated());
  Bitmap.Dormant();
  Bitmap.FreeImage();
  EXPECT_TRUE(Bitmap.HandleAllocated());
  EXPECT_EQ(PixelAt(Bitmap, 0, 0), clRed);
}

// A DIB section handed in (top-down here) is the bitmap's; ReleaseHandle hands it back and the bitmap is
// empty. Handle takes the bitmap out of the canvas's DC so the caller can select it into its own.
TEST(Bitmap, HandleSetHandleAndReleaseHandle)
{
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = 2;
  Info.bmiHeader.biHeight = -2;  // top-down
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP Section = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  ASSERT_NE(Section, nullptr);
  static_cast<Cardinal*>(Bits)[0] = 0x00FF0000;  // top-left red (blue in the low byte)

  TBitmap Bitmap;
  Bitmap.SetHandle(Section);
  EXPECT_EQ(Bitmap.PixelFormat(), pf32bit);
  EXPECT_EQ(Bitmap.Height(), 2);
  EXPECT_EQ(PixelAt(Bitmap, 0, 0), clRed);
  EXPECT_EQ(static_cast<Cardinal*>(Bitmap.ScanLine(0))[0], 0x00FF0000u);

  HBITMAP Handle = Bitmap.Handle();
  HDC DC = CreateCompatibleDC(nullptr);
  EXPECT_NE(SelectObject(DC, Handle), nullptr);  // not held by the canvas's DC
  DeleteDC(DC);

  EXPECT_EQ(Bitmap.ReleaseHandle(), Section);
  EXPECT_TRUE(Bitmap.Empty());
  EXPECT_EQ(Bitmap.Width(), 0);
  BITMAP Still{};
  EXPECT_EQ(GetObjectW(Section, sizeof Still, &Still), int(sizeof Still));
  DeleteObject(Section);
}

TEST(Bitmap, AssignCopiesThePixelsAndTheSettings)
{
  auto Source = LoadFixture("pal4.bmp");
  Source->SetTransparent(true);
  Source->SetTransparentColor(clYellow);
  TBitmap Copy;
  Copy.Assign(Source.get());
  EXPECT_EQ(Copy.PixelFormat(), pf4bit);
  EXPECT_TRUE(Copy.Transparent());
  EXPECT_EQ(Copy.TransparentColor(), clYellow | 0x02000000);
  EXPECT_EQ(SavedBytes(Copy), ReadBytes(DataPath("pal4.bmp")));
  Copy.Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_EQ(PixelAt(*Source, 0, 0), clRed);  // the copy is its own

  TBitmap Device;
  Device.SetSize(2, 1);
  Device.Canvas()->SetPixels(1, 0, clTeal);
  Copy.Assign(&Device);
  EXPECT_EQ(Copy.HandleType(), bmDDB);
  EXPECT_EQ(PixelAt(Copy, 1, 0), clTeal);

  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
}

// The change events: drawing, resizing and loading are changes; reading pixels is not.
TEST(Bitmap, ChangesFireOnChangeAndSetModified)
{
  struct TCounter : TObject {
    int Count = 0;
    void Changed(TObject*) { ++Count; }
  } Counter;
  TBitmap Bitmap;
  Bitmap.SetOnChange(Bind<&TCounter::Changed>(&Counter));
  Bitmap.SetSize(2, 2);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_TRUE(Bitmap.Modified());
  Bitmap.SetModified(false);
  (void)PixelAt(Bitmap, 0, 0);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_FALSE(Bitmap.Modified());
  Bitmap.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(Counter.Count, 2);
  Bitmap.LoadFromFile(DataPath("rgb24.bmp"));
  EXPECT_EQ(Counter.Count, 3);
}

// An indexed bitmap's palette holds its colour table; a palette given recolours the pixels.
TEST(Bitmap, PaletteIsTheColourTable)
{
  auto Bitmap = LoadFixture("mono1.bmp");
  HPALETTE Palette = Bitmap->Palette();
  ASSERT_NE(Palette, nullptr);
  PALETTEENTRY Entries[2];
  ASSERT_EQ(GetPaletteEntries(Palette, 0, 2, Entries), 2u);
  EXPECT_EQ(Entries[1].peRed, 255);
  EXPECT_EQ(Entries[0].peRed, 0);

  struct {
    WORD Version = 0x300, Count = 2;
    PALETTEENTRY Entries[2] = {{0, 0, 255, 0}, {255, 255, 0, 0}};  // blue, yellow
  } Log;
  Bitmap->SetPalette(CreatePalette(reinterpret_cast<LOGPALETTE*>(&Log)));
  EXPECT_EQ(PixelAt(*Bitmap, 0, 0), clBlue);
  EXPECT_EQ(PixelAt(*Bitmap, 1, 0), clYellow);
}
