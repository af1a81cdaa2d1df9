#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ImageFixtures.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"

using namespace ImageFixtures;

namespace {

// A gray 24-bit bitmap with Icon drawn at 4, 4.
std::unique_ptr<TBitmap> DrawnOnGray(TIcon& Icon, TColor Background = clGray)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(60, 60);
  Bitmap->Canvas()->Brush()->SetColor(Background);
  Bitmap->Canvas()->FillRect(Rect(0, 0, 60, 60));
  Bitmap->Canvas()->Draw(4, 4, &Icon);
  return Bitmap;
}

TColor PixelAt(TBitmap& Bitmap, int X, int Y) { return Bitmap.Canvas()->Pixels(X, Y); }

void LoadBytes(TIcon& Icon, const std::vector<Byte>& Bytes)
{
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  S.SetPosition(0);
  Icon.LoadFromStream(S);
}

std::vector<Byte> SavedBytes(TIcon& Icon)
{
  TMemoryStream S;
  Icon.SaveToStream(S);
  const Byte* P = static_cast<const Byte*>(S.Memory());
  return {P, P + S.Size()};
}

void Put32(std::vector<Byte>& B, size_t Offset, Cardinal Value)
{
  for (int I = 0; I < 4; ++I) B[Offset + I] = Byte(Value >> (8 * I));
}

}  // namespace

// sizes.ico holds 16 x 16 red, 32 x 32 lime and 48 x 48 blue, each with a black top-left pixel and a
// transparent bottom-right one. Without a size asked for, the system's icon size (32) is shown.
TEST(Icons, ShowsTheImageOfTheSystemsIconSize)
{
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
  TIcon Icon;
  Icon.LoadFromFile(DataPath("sizes.ico"));
  EXPECT_EQ(Icon.Width(), 32);
  EXPECT_EQ(Icon.Height(), 32);
  EXPECT_TRUE(Icon.Transparent());
  auto Bitmap = DrawnOnGray(Icon);
  EXPECT_EQ(PixelAt(*Bitmap, 4, 4), clBlack);
  EXPECT_EQ(PixelAt(*Bitmap, 20, 20), clLime);
  EXPECT_EQ(PixelAt(*Bitmap, 34, 35), clLime);
  EXPECT_EQ(PixelAt(*Bitmap, 35, 35), clGray);  // transparent
  EXPECT_EQ(PixelAt(*Bitmap, 36, 20), clGray);  // outside
}

// An empty icon given a size shows the image nearest it, the larger of two as near; an icon with an
// image cannot change its size.
TEST(Icons, SetSizeBeforeLoadingChoosesTheNearestImage)
{
  struct TCase {
    int Asked, Shown;
    TColor Color;
  };
  for (TCase C : {TCase{16, 16, clRed}, TCase{48, 48, clBlue}, TCase{20, 16, clRed}, TCase{40, 48, clBlue},
                  TCase{256, 48, clBlue}}) {
    SCOPED_TRACE(C.Asked);
    TIcon Icon;
    Icon.SetSize(C.Asked, C.Asked);
    EXPECT_TRUE(Icon.Empty());
    Icon.LoadFromFile(DataPath("sizes.ico"));
    EXPECT_EQ(Icon.Width(), C.Shown);
    auto Bitmap = DrawnOnGray(Icon);
    EXPECT_EQ(PixelAt(*Bitmap, 4 + C.Shown / 2, 4 + C.Shown / 2), C.Color);
    EXPECT_EQ(PixelAt(*Bitmap, 4 + C.Shown - 1, 4 + C.Shown - 1), clGray);
    try {
      Icon.SetSize(32, 32);
      ADD_FAILURE() << "size changed";
    } catch (const EInvalidGraphicOperation& E) {
      EXPECT_STREQ(E.what(), "Cannot change the size of an icon");
    }
  }
}

// All images are kept: the file is written back byte for byte, and a copy read again with another size
// asked for shows that image.
TEST(Icons, SaveWritesTheFileBackWithAllItsImages)
{
  TIcon Icon;
  Icon.LoadFromFile(DataPath("sizes.ico"));
  std::vector<Byte> Saved = SavedBytes(Icon);
  EXPECT_EQ(Saved, ReadBytes(DataPath("sizes.ico")));
  TIcon Small;
  Small.SetSize(16, 16);
  LoadBytes(Small, Saved);
  EXPECT_EQ(Small.Width(), 16);

  // LoadFromStream stops at the end of the last image.
  TMemoryStream S;
  S.WriteBuffer(Saved.data(), Integer(Saved.size()));
  S.WriteBuffer("tail", 4);
  S.SetPosition(0);
  Icon.LoadFromStream(S);
  EXPECT_EQ(S.Position(), Int64(Saved.size()));
}

TEST(Icons, DamagedIconsAreRefusedAndLeaveTheIconAsItWas)
{
  const std::vector<Byte> Sizes = ReadBytes(DataPath("sizes.ico"));  // 3 entries; the first image at 54
  ASSERT_EQ(Sizes.size(), 15086u);
  auto Edit = [&](const std::function<void(std::vector<Byte>&)>& Change) {
    std::vector<Byte> B = Sizes;
    Change(B);
    return B;
  };
  auto Cut = [&](size_t Size) { return std::vector<Byte>(Sizes.begin(), Sizes.begin() + Size); };
  const size_t Image = 54;  // BITMAPINFOHEADER of the 16 x 16 image
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
  } Cases[] = {
      {"empty", {}},
      {"a cursor", Edit([](auto& B) { B[2] = 2; })},
      {"reserved word set", Edit([](auto& B) { B[0] = 1; })},
      {"no images", Edit([](auto& B) { B[4] = 0; })},
      {"directory cut short", Cut(30)},
      {"image inside the directory", Edit([](auto& B) { Put32(B, 6 + 12, 10); })},
      {"image past the end", Edit([](auto& B) { Put32(B, 6 + 8, 0x7FFFFFF0); })},
      {"file cut inside an image", Cut(Sizes.size() - 100)},
      {"image of no bytes", Edit([](auto& B) { Put32(B, 6 + 8, 0); })},
      {"image too short for its pixels", Edit([](auto& B) { Put32(B, 6 + 8, 200); })},
      {"bit count 3", Edit([&](auto& B) { B[Image + 14] = 3; })},
      {"odd doubled height", Edit([&](auto& B) { Put32(B, Image + 8, 33); })},
      {"compressed image", Edit([&](auto& B) { Put32(B, Image + 16, 1); })},
      {"core header", Edit([&](auto& B) { Put32(B, Image, 12); })},
      {"huge image", Edit([&](auto& B) { Put32(B, Image + 4, 50000); Put32(B, Image + 8, 100000); })},
  };
  TIcon Icon;
  Icon.LoadFromFile(DataPath("sizes.ico"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      LoadBytes(Icon, C.Bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "Icon image is not valid");
    }
    EXPECT_EQ(Icon.Width(), 32);
  }
  auto Bitmap = DrawnOnGray(Icon);
  EXPECT_EQ(PixelAt(*Bitmap, 20, 20), clLime);
}

// An icon made by the program (CreateIconIndirect) is written as a file of its one image, which we and
// ImageMagick read back with its pixels and transparency.
TEST(Icons, AnIconGivenAsAHandleIsWrittenAsAOneImageFile)
{
  // 8 x 8: red with a blue top-left pixel; the right-hand column is transparent (alpha 0, mask 1).
  Cardinal Pixels[64];
  for (int I = 0; I < 64; ++I) Pixels[I] = I % 8 == 7 ? 0 : 0xFFFF0000;  // opaque red (blue in the low byte)
  Pixels[0] = 0xFF0000FF;
  HDC Screen = GetDC(nullptr);
  BITMAPINFO Info{};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP Color = CreateDIBitmap(Screen, &Info.bmiHeader, CBM_INIT, Pixels, &Info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, Screen);
  WORD MaskRows[8];
  for (WORD& Row : MaskRows) Row = 0x0001;  // bit 7 of the first byte is x = 0: 0x01 is x = 7
  HBITMAP Mask = CreateBitmap(8, 8, 1, 1, MaskRows);
  ICONINFO Parts{TRUE, 0, 0, Mask, Color};
  HICON Handle = CreateIconIndirect(&Parts);
  DeleteObject(Color);
  DeleteObject(Mask);
  ASSERT_NE(Handle, nullptr);

  TIcon Icon;
  Icon.SetHandle(Handle);
  EXPECT_EQ(Icon.Width(), 8);
  const std::string File = ScratchDir() + "\\made.ico";
  Icon.SaveToFile(File);

  TIcon Again;
  Again.LoadFromFile(File);
  EXPECT_EQ(Again.Width(), 8);
  auto Bitmap = DrawnOnGray(Again);
  EXPECT_EQ(PixelAt(*Bitmap, 4, 4), clBlue);
  EXPECT_EQ(PixelAt(*Bitmap, 10, 9), clRed);
  EXPECT_EQ(PixelAt(*Bitmap, 11, 4), clGray);

  std::vector<TMagickPixel> Magick;
  TMagickRead Read = MagickPixels(File, Magick);
  if (Read == TMagickRead::NotUnderWine) GTEST_SKIP() << "ImageMagick cannot be run from here";
  ASSERT_EQ(Read, TMagickRead::Read) << "ImageMagick does not read the icon file written";
  ASSERT_EQ(Magick.size(), 64u);
  for (const TMagickPixel& P : Magick) {
    SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
    if (P.X == 7) {
      EXPECT_EQ(P.Alpha, 0);
    } else {
      EXPECT_EQ(P.Alpha, 255);
      EXPECT_EQ(P.Color, P.X == 0 && P.Y == 0 ? clBlue : clRed);
    }
  }
}

// Icon.Data of a real form: the ICO file (16 x 16, 16 colours) as the class library wrote it. The pixels
// checked are ImageMagick's reading of the same bytes.
TEST(Icons, AnIconFromAFormFileDisplays)
{
  std::vector<Byte> Data = FormBinaryValue("dfm-standard/jvcl_design_JvID3v2EditorForm.dfm", "Icon.Data");
  ASSERT_EQ(Data.size(), 318u);
  TIcon Icon;
  LoadBytes(Icon, Data);
  EXPECT_EQ(Icon.Width(), 16);
  EXPECT_EQ(SavedBytes(Icon), Data);
  auto Bitmap = DrawnOnGray(Icon, clFuchsia);
  EXPECT_EQ(PixelAt(*Bitmap, 4 + 7, 4 + 1), clYellow);
  EXPECT_EQ(PixelAt(*Bitmap, 4 + 9, 4 + 1), clYellow);
  EXPECT_EQ(PixelAt(*Bitmap, 4 + 3, 4 + 3), clFuchsia);
  EXPECT_EQ(PixelAt(*Bitmap, 4 + 7, 4 + 7), clFuchsia);
  int Yellow = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Yellow += PixelAt(*Bitmap, 4 + X, 4 + Y) == clYellow;
  EXPECT_EQ(Yellow, 45);
}

TEST(Icons, ReleaseHandleKeepsTheFileForANewHandle)
{
  TIcon Icon;
  Icon.LoadFromFile(DataPath("sizes.ico"));
  HICON First = Icon.ReleaseHandle();
  ASSERT_NE(First, nullptr);
  EXPECT_FALSE(Icon.HandleAllocated());
  EXPECT_FALSE(Icon.Empty());
  HICON Second = Icon.Handle();
  EXPECT_NE(Second, nullptr);
  EXPECT_NE(Second, First);
  EXPECT_TRUE(DestroyIcon(First));
}

TEST(Icons, AssignCopiesTheIcon)
{
  TIcon Icon;
  Icon.SetSize(48, 48);
  Icon.LoadFromFile(DataPath("sizes.ico"));
  TIcon Copy;
  Copy.Assign(&Icon);
  EXPECT_EQ(Copy.Width(), 48);
  EXPECT_EQ(SavedBytes(Copy), ReadBytes(DataPath("sizes.ico")));
  auto Bitmap = DrawnOnGray(Copy);
  EXPECT_EQ(PixelAt(*Bitmap, 28, 28), clBlue);
  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
  TBitmap Bitmap2;
  EXPECT_THROW(Copy.Assign(&Bitmap2), EConvertError);
}
