#include <gtest/gtest.h>

#include <memory>

#include "ImageFixtures.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Pictures.h"

using namespace ImageFixtures;

namespace {

// A component with the graphics an image, a speed button and a form publish.
class TImageHolder : public TComponent {
  CORVANE_CLASS(TImageHolder, TComponent, "PicturesTest")
public:
  explicit TImageHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value) { FIcon->Assign(Value); }

private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
  std::unique_ptr<TIcon> FIcon = std::make_unique<TIcon>();
};

// A bitmap class of the tests' own, for the registry.
class TTestBitmap : public TBitmap {
  CORVANE_CLASS(TTestBitmap, TBitmap, "PicturesTest")
};

struct TCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

String ToText(TComponent* Root)
{
  TStringStream Binary, Text;
  Binary.WriteComponent(Root);
  Binary.SetPosition(0);
  ObjectBinaryToText(Binary, Text);
  return Text.DataString();
}

void FromText(const String& Text, TComponent* Root)
{
  TStringStream Source(Text), Binary;
  ObjectTextToBinary(Source, Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Root);
}

// Graphic drawn at 0, 0 on a 24-bit bitmap of Background.
std::unique_ptr<TBitmap> Drawn(TGraphic* Graphic, TColor Background)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(64, 64);
  Bitmap->Canvas()->Brush()->SetColor(Background);
  Bitmap->Canvas()->FillRect(Rect(0, 0, 64, 64));
  Bitmap->Canvas()->Draw(0, 0, Graphic);
  return Bitmap;
}

TColor PixelAt(TBitmap& Bitmap, int X, int Y) { return Bitmap.Canvas()->Pixels(X, Y); }

}  // namespace

CORVANE_PUBLISHED(TImageHolder, C)
{
  C.Property("Glyph", &TImageHolder::Glyph, &TImageHolder::SetGlyph);
  C.Property("Icon", &TImageHolder::Icon, &TImageHolder::SetIcon);
  C.Property("Picture", &TImageHolder::Picture, &TImageHolder::SetPicture);
}
CORVANE_PUBLISHED(TTestBitmap, C) {}

// Pictures, glyphs and icons of real forms, as the class library's designer wrote them, read through the
// form reader: they draw with the pixels ImageMagick reads from the same bytes, and are written back with
// the same bytes.
TEST(PictureStreaming, GraphicsOfRealFormsDisplayAndAreWrittenBackUnchanged)
{
  struct TProbe {
    int X, Y;
    TColor Color;
  };
  struct TCase {
    const char* Form;
    const char* Source;  // the property in the form
    const char* Target;  // the holder's property
    const char* ClassName;
    int Width, Height;
    std::vector<TProbe> Probes;
  };
  const TColor Olive = TColor(0x00BFBF);  // (191, 191, 0)
  const TCase Cases[] = {
      {"dfm-standard/tests_archive_jvcl132_source_JvTipsDlg.dfm", "Picture.Data", "Picture.Data", "TBitmap", 41, 43,
       {{17, 6, clYellow}, {13, 19, clAqua}, {19, 8, clBlack}, {17, 5, Olive}, {0, 0, clGray}, {40, 42, clGray}}},
      {"dfm-standard/tests_RxLib_Source_JvxLogin.dfm", "Picture.Data", "Picture.Data", "TIcon", 32, 32,
       {{0, 0, clFuchsia}, {16, 16, clFuchsia}, {18, 20, clBlack}, {1, 21, clWhite}, {0, 20, clGray}}},
      {"dfm-standard/jvcl_examples_JvDBExplorer_EDITPICT.DFM", "Glyph.Data", "Glyph.Data", "TBitmap", 28, 13,
       {{0, 0, clOlive}, {3, 3, clOlive}, {14, 6, clGray}, {27, 12, clOlive}}},
      {"dfm-standard/jvcl_design_JvID3v2EditorForm.dfm", "Icon.Data", "Icon.Data", "TIcon", 16, 16,
       {{7, 1, clYellow}, {3, 3, clFuchsia}, {15, 15, clFuchsia}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Form);
    const std::string Value = FormBinaryText(FixtureForm(C.Form), C.Source);
    ASSERT_FALSE(Value.empty());
    TImageHolder Holder(nullptr);
    FromText(String("object Holder: TImageHolder\n  ") + C.Target + " = " + Value + "\nend\n", &Holder);

    TGraphic* Graphic = String(C.Target) == "Glyph.Data"  ? static_cast<TGraphic*>(Holder.Glyph())
                        : String(C.Target) == "Icon.Data" ? static_cast<TGraphic*>(Holder.Icon())
                                                          : Holder.Picture()->Graphic();
    ASSERT_NE(Graphic, nullptr);
    EXPECT_EQ(Graphic->ClassName(), C.ClassName);
    EXPECT_EQ(Graphic->Width(), C.Width);
    EXPECT_EQ(Graphic->Height(), C.Height);
    auto Bitmap = Drawn(Graphic, clFuchsia);
    for (const TProbe& P : C.Probes) EXPECT_EQ(PixelAt(*Bitmap, P.X, P.Y), P.Color) << P.X << "," << P.Y;

    EXPECT_EQ(HexBytes(FormBinaryText(ToText(&Holder), C.Target)), HexBytes(Value));
  }
}

// Picture.Data is the class name as a short string, then the graphic's form data: for a bitmap its file's
// size, then the file; for an icon the file. A picture without a graphic writes nothing, and one with an
// empty bitmap the name and a size of 0; an empty glyph writes nothing.
TEST(PictureStreaming, DataIsTheClassNameThenTheGraphicsData)
{
  TImageHolder Holder(nullptr);
  EXPECT_EQ(ToText(&Holder).find(".Data"), String::npos);

  Holder.Picture()->Bitmap();
  std::vector<Byte> Data = HexBytes(FormBinaryText(ToText(&Holder), "Picture.Data"));
  EXPECT_EQ(Data, (std::vector<Byte>{7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 0, 0, 0, 0}));

  Holder.Picture()->Bitmap()->LoadFromFile(DataPath("rgb24.bmp"));
  Data = HexBytes(FormBinaryText(ToText(&Holder), "Picture.Data"));
  std::vector<Byte> File = ReadBytes(DataPath("rgb24.bmp"));
  std::vector<Byte> Want = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', Byte(File.size()), 0, 0, 0};
  Want.insert(Want.end(), File.begin(), File.end());
  EXPECT_EQ(Data, Want);

  Holder.Picture()->Icon()->LoadFromFile(DataPath("sizes.ico"));
  Data = HexBytes(FormBinaryText(ToText(&Holder), "Picture.Data"));
  File = ReadBytes(DataPath("sizes.ico"));
  Want = {5, 'T', 'I', 'c', 'o', 'n'};
  Want.insert(Want.end(), File.begin(), File.end());
  EXPECT_EQ(Data, Want);

  // Read back into another holder: the same picture.
  TImageHolder Other(nullptr);
  FromText(ToText(&Holder), &Other);
  ASSERT_NE(dynamic_cast<TIcon*>(Other.Picture()->Graphic()), nullptr);
  EXPECT_EQ(Other.Picture()->Width(), 32);
}

// A picture of a class no format is registered for is an error the form reader reports (the class library
// drops it silently, and the picture is lost when the form is saved again).
TEST(PictureStreaming, AnUnknownPictureClassIsReported)
{
  TImageHolder Holder(nullptr);
  const String Text = "object Holder: TImageHolder\n  Picture.Data = {0A544A504547496D616765FFD8}\nend\n";
  try {
    FromText(Text, &Holder);
    ADD_FAILURE() << "read";
  } catch (const Exception& E) {
    EXPECT_NE(String(E.what()).find("Unknown picture class (TJPEGImage)"), String::npos) << E.what();
  }
  EXPECT_EQ(Holder.Picture()->Graphic(), nullptr);
}

// Written against an ancestor, a picture equal to the ancestor's is left out.
TEST(PictureStreaming, APictureEqualToTheAncestorsIsNotWritten)
{
  TImageHolder Ancestor(nullptr), Descendant(nullptr);
  Ancestor.Picture()->LoadFromFile(DataPath("pal4.bmp"));
  Descendant.Picture()->LoadFromFile(DataPath("pal4.bmp"));
  Ancestor.Glyph()->LoadFromFile(DataPath("mono1.bmp"));
  Descendant.Glyph()->Assign(Ancestor.Glyph());
  auto Written = [&] {
    TStringStream Binary, Text;
    Binary.WriteDescendent(&Descendant, &Ancestor);
    Binary.SetPosition(0);
    ObjectBinaryToText(Binary, Text);
    return Text.DataString();
  };
  EXPECT_EQ(Written().find(".Data"), String::npos);
  Descendant.Picture()->Bitmap()->Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_NE(Written().find("Picture.Data"), String::npos);
  Descendant.Glyph()->Assign(nullptr);
  EXPECT_NE(Written().find("Glyph.Data"), String::npos);
}

// LoadFromFile picks the class by the extension in any case; an unknown one is refused and the picture
// keeps its graphic.
TEST(Picture, LoadFromFileChoosesTheClassByExtension)
{
  TPicture Picture;
  Picture.LoadFromFile(DataPath("sizes.ico"));
  EXPECT_NE(dynamic_cast<TIcon*>(Picture.Graphic()), nullptr);
  Picture.LoadFromFile(DataPath("rgb24.bmp"));
  EXPECT_NE(dynamic_cast<TBitmap*>(Picture.Graphic()), nullptr);
  EXPECT_EQ(Picture.Width(), 5);

  const std::string Dir = ScratchDir();
  Picture.SaveToFile(Dir + "\\COPY.BMP");
  Picture.SaveToFile(Dir + "\\copy.xyz");
  TPicture Again;
  Again.LoadFromFile(Dir + "\\COPY.BMP");
  EXPECT_EQ(Again.Height(), 3);
  try {
    Again.LoadFromFile(Dir + "\\copy.xyz");
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& E) {
    EXPECT_STREQ(E.what(), "Unknown picture file extension (.xyz)");
  }
  EXPECT_NE(dynamic_cast<TBitmap*>(Again.Graphic()), nullptr);
  EXPECT_THROW(Again.LoadFromFile(DataPath("missing.bmp")), EFOpenError);
  EXPECT_EQ(Again.Height(), 3);
}

// Bitmap, Icon and Metafile give the graphic as that kind, replacing another kind by an empty one.
TEST(Picture, BitmapIconAndMetafileReplaceAnotherKind)
{
  TCounter Counter;
  TPicture Picture;
  Picture.SetOnChange(Bind<&TCounter::Changed>(&Counter));
  TBitmap* Bitmap = Picture.Bitmap();
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(Picture.Bitmap(), Bitmap);  // already one: kept
  EXPECT_EQ(Counter.Count, 1);
  Bitmap->SetSize(4, 3);  // the graphic's changes reach the picture
  EXPECT_EQ(Counter.Count, 2);
  EXPECT_EQ(Picture.Width(), 4);

  TIcon* Icon = Picture.Icon();
  EXPECT_TRUE(Icon->Empty());
  EXPECT_EQ(Picture.Graphic(), Icon);
  TMetafile* Metafile = Picture.Metafile();
  ASSERT_NE(Metafile, nullptr);
  EXPECT_EQ(Picture.Graphic(), Metafile);
  EXPECT_EQ(Counter.Count, 4);
}

// Assign takes a copy of a picture's or a graphic's graphic; a bitmap takes a picture holding one.
TEST(Picture, AssignCopiesAndABitmapTakesAPicturesBitmap)
{
  TPicture Source;
  Source.LoadFromFile(DataPath("rgb24.bmp"));
  TPicture Copy;
  Copy.Assign(&Source);
  ASSERT_NE(Copy.Graphic(), nullptr);
  EXPECT_NE(Copy.Graphic(), Source.Graphic());
  EXPECT_EQ(Copy.Width(), 5);

  TBitmap Bitmap;
  Bitmap.Assign(&Source);
  EXPECT_EQ(Bitmap.Canvas()->Pixels(4, 2), clPurple);
  TIcon Icon;
  EXPECT_THROW(Icon.Assign(&Source), EConvertError);

  Copy.SetGraphic(&Icon);
  EXPECT_NE(dynamic_cast<TIcon*>(Copy.Graphic()), nullptr);
  Copy.Assign(nullptr);
  EXPECT_EQ(Copy.Graphic(), nullptr);
  EXPECT_EQ(Copy.Width(), 0);
}

// Formats registered later win for their extension and join the dialog filter; unregistering a class
// removes its formats and its descendants'.
TEST(Picture, TheRegistryOfFileFormats)
{
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
            "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), "ico");

  TPicture::RegisterFileFormat("BMP", "Test bitmaps", TTestBitmap::StaticClass());
  TPicture::RegisterFileFormat("tbm", "Test bitmaps", TTestBitmap::StaticClass());
  TPicture Picture;
  Picture.LoadFromFile(DataPath("rgb24.bmp"));
  EXPECT_EQ(Picture.Graphic()->ClassName(), "TTestBitmap");
  EXPECT_EQ(GraphicExtension(TTestBitmap::StaticClass()), "tbm");
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()),
            "All (*.tbm;*.bmp;*.bmp)|*.tbm;*.bmp;*.bmp|Test bitmaps (*.tbm)|*.tbm|Test bitmaps (*.bmp)|*.bmp|"
            "Bitmaps (*.bmp)|*.bmp");
  EXPECT_THROW(TPicture::RegisterFileFormat("x", "Not a graphic", TPicture::StaticClass()), EInvalidCast);

  TPicture::UnregisterGraphicClass(TTestBitmap::StaticClass());
  Picture.LoadFromFile(DataPath("rgb24.bmp"));
  EXPECT_EQ(Picture.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
}
