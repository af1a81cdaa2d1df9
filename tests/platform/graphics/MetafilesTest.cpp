// TMetafile and TMetafileCanvas: recordings that an independent reader (emf2svg-conv) opens, the stream
// form byte for byte, damaged metafiles refused, and playback scaled into a rectangle (pixels of a DIB).
#include <gtest/gtest.h>

#include "platform/graphics/Metafiles.h"

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/UnixTools.h"
#include "support/TestSupport.h"

namespace {
using Bytes = std::vector<Byte>;

Bytes Saved(TMetafile& Metafile)
{
  TMemoryStream Stream;
  Metafile.SaveToStream(Stream);
  const Byte* P = static_cast<const Byte*>(Stream.Memory());
  return Bytes(P, P + Stream.Size());
}

void Load(TMetafile& Metafile, const Bytes& Data)
{
  TMemoryStream Stream;
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), Integer(Data.size()));
  Stream.SetPosition(0);
  Metafile.LoadFromStream(Stream);
}

Cardinal Get32(const Bytes& B, size_t Offset)
{
  Cardinal V;
  std::memcpy(&V, B.data() + Offset, 4);
  return V;
}
void Put32(Bytes& B, size_t Offset, Cardinal V) { std::memcpy(B.data() + Offset, &V, 4); }

// A 32-bit top-down DIB section of Width x Height, white, with a canvas on it.
class TDib {
public:
  TDib(int AWidth, int AHeight) : Width(AWidth), Height(AHeight)
  {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = -Height;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    void* P = nullptr;
    FBitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &P, nullptr, 0);
    FBits = static_cast<DWORD*>(P);
    FDC = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDC, FBitmap);
    std::fill(FBits, FBits + Width * Height, 0xFFFFFFu);
    Canvas.SetHandle(FDC);
  }
  ~TDib()
  {
    Canvas.SetHandle(nullptr);
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  DWORD Pixel(int X, int Y) const
  {
    GdiFlush();
    return FBits[Y * Width + X] & 0xFFFFFFu;  // 0xRRGGBB
  }
  // The bounding box of the pixels of colour Rgb (0xRRGGBB), and their count.
  struct TBox {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
  };
  TBox Find(DWORD Rgb) const
  {
    TBox B;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        if (Pixel(X, Y) == Rgb) {
          B.Left = std::min(B.Left, X), B.Top = std::min(B.Top, Y);
          B.Right = std::max(B.Right, X + 1), B.Bottom = std::max(B.Bottom, Y + 1);
          ++B.Count;
        }
    return B;
  }

  const int Width, Height;
  TCanvas Canvas;

private:
  HBITMAP FBitmap;
  DWORD* FBits;
  HDC FDC;
  HGDIOBJ FOld;
};

constexpr DWORD Red = 0xFF0000, Blue = 0x0000FF, White = 0xFFFFFF;

// A 100 x 50 pixel picture: its left half red, its right half blue.
void RecordHalves(TMetafile& Metafile)
{
  Metafile.SetWidth(100);
  Metafile.SetHeight(50);
  TMetafileCanvas Canvas(&Metafile, nullptr);
  Canvas.Brush()->SetColor(clRed);
  Canvas.FillRect(TRect{0, 0, 50, 50});
  Canvas.Brush()->SetColor(clBlue);
  Canvas.FillRect(TRect{50, 0, 100, 50});
}

// A page with text, lines, shapes and a bitmap.
void RecordPage(TMetafile& Metafile)
{
  Metafile.SetWidth(400);
  Metafile.SetHeight(300);
  TMetafileCanvas Canvas(&Metafile, nullptr, "Corvane Report", "Page 1");
  Canvas.Font()->SetName("Arial");
  Canvas.Font()->SetSize(14);
  Canvas.TextOut(20, 20, "Corvane metafile text");
  Canvas.MoveTo(0, 0);
  Canvas.LineTo(399, 299);
  Canvas.Pen()->SetColor(clNavy);
  Canvas.Pen()->SetWidth(3);
  Canvas.Rectangle(50, 80, 150, 160);
  Canvas.Brush()->SetColor(clYellow);
  Canvas.Ellipse(200, 80, 300, 180);
  const TPoint Triangle[] = {{20, 280}, {80, 200}, {140, 280}};
  Canvas.Polygon(Triangle);
  // A 4 x 4 bitmap stretched to 40 x 40 (StretchDIBits, as a bitmap is drawn).
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = 4;
  Info.bmiHeader.biHeight = 4;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  DWORD Pixels[16];
  for (int I = 0; I < 16; ++I) Pixels[I] = I % 2 ? 0x00FF00 : 0xFF00FF;
  StretchDIBits(Canvas.Handle(), 320, 220, 40, 40, 0, 0, 4, 4, Pixels, &Info, DIB_RGB_COLORS, SRCCOPY);
}
}  // namespace

// The recording is a real EMF: emf2svg-conv (package emf2svg) converts it, and the SVG holds the text,
// the shapes and the bitmap.
TEST(MetafilesTest, RecordingOpensInAnIndependentReader)
{
  TMetafile Metafile;
  RecordPage(Metafile);
  ASSERT_FALSE(Metafile.Empty());
  EXPECT_EQ(Metafile.CreatedBy(), "Corvane Report");
  EXPECT_EQ(Metafile.Description(), "Page 1");
  EXPECT_NEAR(Metafile.Width(), 400, 1);
  EXPECT_NEAR(Metafile.Height(), 300, 1);

  const std::filesystem::path Dir(ScratchDir());
  const std::filesystem::path Emf = Dir / "page.emf", Svg = Dir / "page.svg";
  Metafile.SaveToFile(Emf.string());
  const std::string File = UnixTools::ReadAll(Emf);
  ASSERT_GE(File.size(), 88u);
  EXPECT_EQ(File.substr(40, 4), " EMF");

  const std::string EmfPath = UnixTools::UnixPath(Emf);
  if (EmfPath.empty()) GTEST_SKIP() << "emf2svg-conv is a Unix program, reached only under Wine";
  ASSERT_EQ(UnixTools::Run({"emf2svg-conv", "-i", EmfPath, "-o", UnixTools::UnixPath(Svg)}), 0)
      << "emf2svg-conv (package emf2svg) failed";
  const std::string Text = UnixTools::ReadAll(Svg);
  EXPECT_NE(Text.find("Corvane metafile text"), std::string::npos) << Text.substr(0, 2000);
  EXPECT_NE(Text.find("font-family=\"Arial\""), std::string::npos);
  EXPECT_NE(Text.find("<rect"), std::string::npos) << "the rectangle";
  EXPECT_NE(Text.find("<ellipse"), std::string::npos) << "the ellipse";
  EXPECT_NE(Text.find("<image"), std::string::npos) << "the bitmap";
}

// SaveToStream writes the EMF's own bytes; LoadFromStream reads exactly as many as its header counts,
// leaving what follows in the stream, and gives back the same metafile.
TEST(MetafilesTest, StreamRoundTripIsByteExact)
{
  TMetafile Original;
  RecordPage(Original);
  const Bytes First = Saved(Original);
  ASSERT_EQ(Get32(First, 48), First.size()) << "nBytes counts the whole metafile";

  TMemoryStream Stream;
  Stream.WriteBuffer("lead", 4);
  Original.SaveToStream(Stream);
  Stream.WriteBuffer("trailing data", 13);
  Stream.SetPosition(4);
  TMetafile Copy;
  Copy.LoadFromStream(Stream);
  EXPECT_EQ(Stream.Position(), Int64(4 + First.size()));
  EXPECT_EQ(Saved(Copy), First);
  EXPECT_EQ(Copy.MMWidth(), Original.MMWidth());
  EXPECT_EQ(Copy.MMHeight(), Original.MMHeight());
  EXPECT_EQ(Copy.Width(), Original.Width());
  EXPECT_EQ(Copy.CreatedBy(), "Corvane Report");
  EXPECT_EQ(Copy.Description(), "Page 1");
  EXPECT_TRUE(Copy.Enhanced());

  // Through a file as well.
  const std::string File = (std::filesystem::path(ScratchDir()) / "copy.emf").string();
  Copy.SaveToFile(File);
  TMetafile FromFile;
  FromFile.LoadFromFile(File);
  EXPECT_EQ(Saved(FromFile), First);
}

TEST(MetafilesTest, DamagedMetafilesAreRefusedAndChangeNothing)
{
  TMetafile Source;
  RecordHalves(Source);
  const Bytes Good = Saved(Source);
  const Cardinal HeaderSize = Get32(Good, 4);
  struct TCase {
    const char* Name;
    std::function<void(Bytes&)> Damage;
  };
  const TCase Cases[] = {
      {"empty", [](Bytes& B) { B.clear(); }},
      {"shorter than a header", [](Bytes& B) { B.resize(60); }},
      {"truncated", [](Bytes& B) { B.resize(B.size() - 8); }},
      {"bad record type", [](Bytes& B) { Put32(B, 0, 2); }},
      {"bad signature", [](Bytes& B) { B[40] = 'X'; }},
      {"bad version", [](Bytes& B) { Put32(B, 44, 0x20000); }},
      {"nBytes larger than the data", [](Bytes& B) { Put32(B, 48, Get32(B, 48) + 4096); }},
      {"nBytes huge", [](Bytes& B) { Put32(B, 48, 0xFFFFFFF0u); }},
      {"nBytes zero", [](Bytes& B) { Put32(B, 48, 0); }},
      {"nBytes smaller than the data", [](Bytes& B) { Put32(B, 48, Get32(B, 48) - 20); }},
      {"header size zero", [](Bytes& B) { Put32(B, 4, 0); }},
      {"header size past the end", [](Bytes& B) { Put32(B, 4, Cardinal(B.size()) + 4); }},
      {"record size zero", [&](Bytes& B) { Put32(B, HeaderSize + 4, 0); }},
      {"record size unaligned", [&](Bytes& B) { Put32(B, HeaderSize + 4, Get32(B, HeaderSize + 4) + 1); }},
      {"record past the end", [&](Bytes& B) { Put32(B, HeaderSize + 4, 0x7FFFFFF0u); }},
      {"no end record",
       [](Bytes& B) {
         B.resize(B.size() - 20);
         Put32(B, 48, Cardinal(B.size()));
       }},
      {"description outside", [](Bytes& B) {
         Put32(B, 60, 100);  // nDescription
         Put32(B, 64, Cardinal(B.size()) - 100);  // offDescription: 200 bytes from there pass the end
       }},
  };
  for (const TCase& C : Cases) {
    Bytes Damaged = Good;
    C.Damage(Damaged);
    // A metafile holding a picture keeps it.
    TMetafile Held;
    RecordHalves(Held);
    const Bytes Before = Saved(Held);
    try {
      Load(Held, Damaged);
      ADD_FAILURE() << C.Name << ": loaded";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "Metafile is not valid") << C.Name;
    }
    EXPECT_EQ(Saved(Held), Before) << C.Name;
    // An empty one stays empty and draws nothing.
    TMetafile Empty;
    EXPECT_THROW(Load(Empty, Damaged), EInvalidGraphic) << C.Name;
    EXPECT_TRUE(Empty.Empty()) << C.Name;
    TDib Dib(40, 40);
    Dib.Canvas.StretchDraw(TRect{0, 0, 40, 40}, &Empty);
    EXPECT_EQ(Dib.Find(White).Count, 40 * 40) << C.Name;
  }
}

// The frame of the picture is stretched over the rectangle, its right and bottom edges excluded, as every
// rectangle of the canvas; nothing outside it is touched.
TEST(MetafilesTest, DrawScalesThePictureIntoTheRectangle)
{
  TMetafile Metafile;
  RecordHalves(Metafile);
  const TRect Rects[] = {{10, 10, 210, 110}, {0, 0, 50, 25}, {5, 7, 105, 157}};
  for (const TRect& R : Rects) {
    TDib Dib(240, 180);
    Dib.Canvas.StretchDraw(R, &Metafile);
    const int Middle = (R.Left + R.Right) / 2;
    const TDib::TBox RedBox = Dib.Find(Red), BlueBox = Dib.Find(Blue);
    EXPECT_EQ(RedBox.Left, R.Left);
    EXPECT_EQ(RedBox.Top, R.Top);
    EXPECT_EQ(RedBox.Right, Middle);
    EXPECT_EQ(RedBox.Bottom, R.Bottom);
    EXPECT_EQ(RedBox.Count, (Middle - R.Left) * (R.Bottom - R.Top)) << "solid";
    EXPECT_EQ(BlueBox.Left, Middle);
    EXPECT_EQ(BlueBox.Top, R.Top);
    EXPECT_EQ(BlueBox.Right, R.Right);
    EXPECT_EQ(BlueBox.Bottom, R.Bottom);
    EXPECT_EQ(Dib.Find(White).Count, 240 * 180 - (R.Right - R.Left) * (R.Bottom - R.Top)) << "outside";
  }
  // Draw at a point uses the picture's own size.
  TDib Dib(240, 180);
  Dib.Canvas.Draw(20, 30, &Metafile);
  const TDib::TBox RedBox = Dib.Find(Red), BlueBox = Dib.Find(Blue);
  EXPECT_EQ(RedBox.Left, 20);
  EXPECT_EQ(RedBox.Top, 30);
  EXPECT_NEAR(BlueBox.Right, 20 + 100, 1);
  EXPECT_NEAR(BlueBox.Bottom, 30 + 50, 1);
}

TEST(MetafilesTest, AssignCopiesThePicture)
{
  TMetafile Source;
  RecordHalves(Source);
  const Bytes Picture = Saved(Source);
  TMetafile Copy;
  Copy.Assign(&Source);
  EXPECT_NE(Copy.Handle(), Source.Handle()) << "a copy of its own";
  Source.Clear();
  EXPECT_TRUE(Source.Empty());
  EXPECT_EQ(Source.Width(), 0);
  EXPECT_EQ(Saved(Copy), Picture);
  EXPECT_EQ(Copy.MMWidth(), Get32(Picture, 32) - Get32(Picture, 24));  // rclFrame right - left

  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
  EXPECT_TRUE(Saved(Copy).empty()) << "an empty metafile writes nothing";
}

// Recording again keeps the description and the frame; a frame given in 0.01 mm is kept as given.
TEST(MetafilesTest, RecordingFrameAndDescription)
{
  TMetafile Metafile;
  Metafile.SetMMWidth(21000);
  Metafile.SetMMHeight(29700);
  {
    TMetafileCanvas Canvas(&Metafile, nullptr, "Corvane Report", "A4 page");
    Canvas.TextOut(10, 10, "first");
  }
  EXPECT_EQ(Metafile.MMWidth(), 21000);
  EXPECT_EQ(Metafile.MMHeight(), 29700);
  const Bytes First = Saved(Metafile);
  EXPECT_EQ(Get32(First, 32) - Get32(First, 24), 21000u);

  {
    TMetafileCanvas Canvas(&Metafile, nullptr);
    Canvas.TextOut(10, 10, "second");
  }
  EXPECT_EQ(Metafile.CreatedBy(), "Corvane Report");
  EXPECT_EQ(Metafile.Description(), "A4 page");
  EXPECT_EQ(Metafile.MMWidth(), 21000);
  EXPECT_NE(Saved(Metafile), First);

  // On a printer's reference device the width in pixels is the printer's.
  TMetafile OnPrinter;
  HDC Printer = CreateICW(L"WINSPOOL", L"Corvane Test Printer", nullptr, nullptr);
  if (!Printer) GTEST_SKIP() << "no test printer";
  OnPrinter.SetWidth(4800);  // 8 inches at 600 dpi
  { TMetafileCanvas Canvas(&OnPrinter, Printer); }
  DeleteDC(Printer);
  EXPECT_NEAR(OnPrinter.MMWidth(), 8 * 2540, 30);
}

// With Enhanced false the stream form is a placeable Windows metafile, which loads back as such.
TEST(MetafilesTest, PlaceableWindowsMetafile)
{
  TMetafile Metafile;
  RecordHalves(Metafile);
  Metafile.SetEnhanced(false);
  const Bytes Wmf = Saved(Metafile);
  ASSERT_GE(Wmf.size(), 22u + 18u);
  EXPECT_EQ(Get32(Wmf, 0), 0x9AC6CDD7u) << "the placeable key";
  Word Sum = 0;
  for (int I = 0; I < 10; ++I) Sum ^= Word(Wmf[2 * I] | Wmf[2 * I + 1] << 8);
  EXPECT_EQ(Sum, Word(Wmf[20] | Wmf[21] << 8)) << "the header's checksum";
  EXPECT_EQ(Get32(Wmf, 22 + 6) * 2, Wmf.size() - 22) << "mtSize counts the metafile in words";

  TMetafile Copy;
  Load(Copy, Wmf);
  EXPECT_FALSE(Copy.Enhanced());
  EXPECT_EQ(Copy.Inch(), 96);
  EXPECT_NEAR(Copy.Width(), MulDiv(Metafile.MMWidth(), 96, 2540), 1);
  TDib Dib(120, 60);
  Dib.Canvas.StretchDraw(TRect{0, 0, 100, 50}, &Copy);
  EXPECT_EQ(Dib.Pixel(10, 25), Red);
  EXPECT_EQ(Dib.Pixel(90, 25), Blue);
  EXPECT_EQ(Dib.Pixel(110, 25), White);

  Bytes BadSum = Wmf;
  BadSum[20] ^= 1;
  Bytes Cut = Wmf;
  Cut.resize(Cut.size() - 6);
  for (const Bytes& Bad : {BadSum, Cut}) EXPECT_THROW(Load(Copy, Bad), EInvalidGraphic);
  EXPECT_FALSE(Copy.Empty());
}

// The form stream's "Data" of a metafile: its byte count, counting itself, then the stream form.
TEST(MetafilesTest, FormDataCarriesTheSizeFirst)
{
  struct TFormData : TMetafile {
    using TMetafile::ReadData;
    using TMetafile::WriteData;
  };
  TFormData Metafile;
  RecordHalves(Metafile);
  const Bytes Picture = Saved(Metafile);
  TMemoryStream Data;
  Metafile.WriteData(Data);
  ASSERT_EQ(Data.Size(), Int64(4 + Picture.size()));
  const Byte* P = static_cast<const Byte*>(Data.Memory());
  EXPECT_EQ(Get32(Bytes(P, P + 4), 0), 4 + Picture.size());
  EXPECT_EQ(Bytes(P + 4, P + Data.Size()), Picture);

  Data.SetPosition(0);
  TFormData Copy;
  Copy.ReadData(Data);
  EXPECT_EQ(Saved(Copy), Picture);

  TMemoryStream Nothing;  // a count of 4 or less is an empty metafile
  const Integer Four = 4;
  Nothing.WriteBuffer(&Four, 4);
  Nothing.SetPosition(0);
  Copy.ReadData(Nothing);
  EXPECT_TRUE(Copy.Empty());
}
