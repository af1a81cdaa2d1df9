// TImageList over a system image list: adding, replacing and deleting images, change notices, and the
// "Bitmap" stream written by ImageList_Write read back to the same images.
#include <gtest/gtest.h>

#include "ComCtrlsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/ImageFixtures.h"
#include "platform/widgets/ImgList.h"

using namespace ComCtrlsTesting;

namespace {

// Runs TImageList against the system's image list and judges it by counts, by the pixels GetBitmap
// draws and by direct ImageList_ calls on the handle. Filled makes the input bitmaps, whose corner
// pixel marks an image's origin or gives a mask something to hide. The streaming tests write a
// list to memory, rewind the stream and read it into a second list, then compare the two through
// Pixels or byte by byte. Where a call is refused, the list is looked at again afterwards, since a
// failed call must leave it as it was.
class ImgListTest : public TComCtrlsFixture {};

// A W x H bitmap filled with Color, with a Corner pixel at (0, 0).
std::unique_ptr<TBitmap> Filled(Integer W, Integer H, TColor Color, TColor Corner)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(W, H);
  Bitmap->Canvas()->Brush()->SetColor(Color);
  Bitmap->Canvas()->FillRect(Rect(0, 0, W, H));
  // This comes after the fill, which would paint over it. Passing the same colour as Color and
  // Corner gives a plain bitmap.
  Bitmap->Canvas()->SetPixels(0, 0, Corner);
  return Bitmap;
}

// Every pixel of every image, as GetBitmap gives them.
std::vector<TColor> Pixels(TCustomImageList& List)
{
  std::vector<TColor> Result;
  TBitmap Image;
  for (Integer I = 0; I < List.Count(); ++I) {
    List.GetBitmap(I, &Image);
    // Goes image by image and row by row. The sizes are not in the result: a plain 20 x 12 image
    // and a plain 12 x 20 one of the same colour both give 240 equal entries, so width and height
    // need a check of their own.
    for (Integer Y = 0; Y < List.Height(); ++Y)
      for (Integer X = 0; X < List.Width(); ++X) Result.push_back(Image.Canvas()->Pixels(X, Y));
  }
  return Result;
}

class TChangeCounter : public TObject {
  CORVANE_CLASS(TChangeCounter, TObject, "ImgListTest")
public:
  TChangeCounter() = default;
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};
CORVANE_PUBLISHED(TChangeCounter, C) {}

TEST_F(ImgListTest, ImagesAreAddedReplacedAndDeletedInTheSystemList)
{
  TImageList List(nullptr);
  TChangeCounter Events, Links;
  List.OnChange = Bind<&TChangeCounter::Changed>(&Events);
  TChangeLink Link;
  Link.OnChange = Bind<&TChangeCounter::Changed>(&Links);
  List.RegisterChanges(&Link);

  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Add(Filled(16, 16, clRed, clRed).get(), nullptr), 0);
  // A bitmap three images wide adds three.
  auto Strip = Filled(48, 16, clBlue, clYellow);
  Strip->Canvas()->Brush()->SetColor(clLime);
  Strip->Canvas()->FillRect(Rect(16, 0, 32, 16));
  // Add returns the index of the first image it added. The 48 pixels are cut into images 1, 2 and
  // 3 at x = 0, 16 and 32: blue with a yellow corner, lime, and blue without the corner.
  EXPECT_EQ(List.Add(Strip.get(), nullptr), 1);
  EXPECT_EQ(List.Count(), 4);
  EXPECT_EQ(ImageList_GetImageCount(List.Handle()), 4);

  TBitmap Image;
  List.GetBitmap(2, &Image);
  EXPECT_EQ(Image.Width(), 16);
  EXPECT_EQ(Image.Canvas()->Pixels(8, 8), clLime);
  List.GetBitmap(1, &Image);
  EXPECT_EQ(Image.Canvas()->Pixels(0, 0), clYellow);
  EXPECT_EQ(Image.Canvas()->Pixels(8, 8), clBlue);

  // The bitmap is a temporary that is gone at the end of this statement, so the pixels read next
  // can only come from the list's own copy.
  List.Replace(0, Filled(16, 16, clFuchsia, clFuchsia).get(), nullptr);
  List.GetBitmap(0, &Image);
  EXPECT_EQ(Image.Canvas()->Pixels(8, 8), clFuchsia);

  List.Delete(1);
  EXPECT_EQ(List.Count(), 3);
  List.GetBitmap(1, &Image);
  EXPECT_EQ(Image.Canvas()->Pixels(8, 8), clLime);  // the later images moved up

  // Masked with the corner colour: those pixels show the background.
  List.SetBkColor(clWhite);
  EXPECT_EQ(List.AddMasked(Filled(16, 16, clNavy, clRed).get(), clRed), 3);
  List.GetBitmap(3, &Image);
  EXPECT_EQ(Image.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(Image.Canvas()->Pixels(5, 5), clNavy);

  EXPECT_EQ(Events.Count, 6);  // Add, Add, Replace, Delete, SetBkColor, AddMasked
  EXPECT_EQ(Links.Count, Events.Count);

  // Two changes are made inside the bracket, but their notices are held back and only one is sent,
  // which takes the count from 6 to 7.
  List.BeginUpdate();
  List.Clear();
  List.Add(Filled(16, 16, clRed, clRed).get(), nullptr);
  List.EndUpdate();
  EXPECT_EQ(Events.Count, 7);  // one for the bracket
  EXPECT_EQ(List.Count(), 1);
}

TEST_F(ImgListTest, ADisabledImageIsDrawnEmbossedInTheShapeOfItsOpaquePart)
{
  TImageList List(nullptr);
  auto Image = Filled(16, 16, clNavy, clNavy);
  Image->Canvas()->Brush()->SetColor(clFuchsia);
  Image->Canvas()->FillRect(Rect(8, 0, 16, 16));  // the right half transparent
  List.AddMasked(Image.get(), clFuchsia);
  auto Target = Filled(20, 20, clYellow, clYellow);
  List.Draw(Target->Canvas(), 0, 0, 0, false);
  const TColor Shadow = ColorToRGB(clBtnShadow), Highlight = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(Target->Canvas()->Pixels(4, 8), Shadow);
  // The opaque half covers x from 0 to 7. Its highlight copy, moved by one each way, reaches x =
  // 8, where the shadow does not cover it.
  EXPECT_EQ(Target->Canvas()->Pixels(8, 9), Highlight);  // one pixel below right of the shape
  EXPECT_EQ(Target->Canvas()->Pixels(12, 8), clYellow);
  // Navy anywhere would mean the image's own colours were drawn. ASSERT stops at the first such
  // pixel instead of reporting up to 400 of them.
  for (Integer Y = 0; Y < 20; ++Y)
    for (Integer X = 0; X < 20; ++X) ASSERT_NE(Target->Canvas()->Pixels(X, Y), clNavy) << X << "," << Y;
}

TEST_F(ImgListTest, BadImagesAndIndexesAreRefusedAndChangeNothing)
{
  TImageList List(nullptr);
  List.Add(Filled(16, 16, clRed, clRed).get(), nullptr);
  struct TCase {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } Cases[] = {
      {"too small", [&] { List.Add(Filled(15, 16, clRed, clRed).get(), nullptr); }, "Invalid image size"},
      {"mask too small", [&] { List.Add(Filled(16, 16, clRed, clRed).get(), Filled(16, 8, clRed, clRed).get()); },
       "Invalid image size"},
      {"delete past the end", [&] { List.Delete(1); }, "Invalid ImageList Index"},
      {"delete -1", [&] { List.Delete(-1); }, "Invalid ImageList Index"},
      {"replace past the end", [&] { List.Replace(1, Filled(16, 16, clRed, clRed).get(), nullptr); },
       "Invalid ImageList Index"},
      {"zero width", [&] { List.SetWidth(0); }, "Invalid image size"},
  };
  for (const TCase& Case : Cases) {
    try {
      Case.Call();
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const EInvalidOperation& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.What;
    }
    // All cases share one list, so a call that changed it would also spoil the cases after it.
    EXPECT_EQ(List.Count(), 1) << Case.What;
    EXPECT_EQ(List.Width(), 16) << Case.What;
  }
  // A new size empties the list, as the system list does.
  List.SetHeight(24);
  EXPECT_EQ(List.Count(), 0);
  int CX = 0, CY = 0;
  ImageList_GetIconSize(List.Handle(), &CX, &CY);
  EXPECT_EQ(CY, 24);
}

TEST_F(ImgListTest, AWrittenListReadsBackWithTheSameImages)
{
  TImageList Source(nullptr);
  // The size is set before the images go in, because changing it empties the list. 20 and 12
  // differ so that width and height taken in the wrong order would show.
  Source.SetWidth(20);
  Source.SetHeight(12);
  Source.Add(Filled(20, 12, clRed, clBlue).get(), nullptr);
  Source.AddMasked(Filled(20, 12, clGreen, clWhite).get(), clWhite);
  Source.Add(Filled(20, 12, RGB(10, 200, 30), clBlack).get(), nullptr);
  TMemoryStream First;
  Source.WriteList(First);
  // ImageList_Write's header: "IL", version, image count, and the size.
  ASSERT_GT(First.Size(), 28);
  auto* Bytes = static_cast<const Byte*>(First.Memory());
  EXPECT_EQ(Bytes[0], 'I');
  EXPECT_EQ(Bytes[1], 'L');
  // Two-byte numbers are stored low byte first: a count of 3 is 03 00, and 3 | 0 << 8 gives 3.
  EXPECT_EQ(Bytes[4] | Bytes[5] << 8, 3);
  EXPECT_EQ(Bytes[10] | Bytes[11] << 8, 20);
  EXPECT_EQ(Bytes[12] | Bytes[13] << 8, 12);

  TImageList Copy(nullptr);
  // Writing left the position at the end, so the stream is rewound. After reading it must be at
  // the end again, which shows that ReadList took the masks as well as the images.
  First.SetPosition(0);
  Copy.ReadList(First);
  EXPECT_EQ(First.Position(), First.Size());
  EXPECT_EQ(Copy.Count(), 3);
  EXPECT_EQ(Copy.Width(), 20);
  EXPECT_EQ(Copy.Height(), 12);
  EXPECT_EQ(Pixels(Copy), Pixels(Source));
  TMemoryStream Second;
  Copy.WriteList(Second);
  // ASSERT, because memcmp over First's size would read past a shorter Second.
  ASSERT_EQ(Second.Size(), First.Size());
  EXPECT_EQ(std::memcmp(Second.Memory(), First.Memory(), std::size_t(First.Size())), 0);
}

TEST_F(ImgListTest, DamagedListDataIsRefusedAndTheListKept)
{
  TImageList Source(nullptr);
  Source.Add(Filled(16, 16, clRed, clRed).get(), nullptr);
  TMemoryStream Good;
  Source.WriteList(Good);
  std::vector<Byte> Bytes(static_cast<const Byte*>(Good.Memory()), static_cast<const Byte*>(Good.Memory()) + Good.Size());

  TImageList Target(nullptr);
  Target.Add(Filled(16, 16, clBlue, clBlue).get(), nullptr);
  // Two images against the stream's one, so a read that got as far as replacing them would change
  // the count.
  Target.Add(Filled(16, 16, clBlue, clBlue).get(), nullptr);
  std::vector<std::vector<Byte>> Bad = {
      {},
      {Bytes.begin(), Bytes.begin() + 10},   // the header cut short
      {Bytes.begin(), Bytes.end() - 40},     // the masks cut short
  };
  Bad.push_back(Bytes);
  Bad.back()[0] = 'X';  // not "IL"
  for (std::size_t I = 0; I < Bad.size(); ++I) {
    TMemoryStream In;
    // An empty vector may have a null data pointer, so nothing is written and the stream stays at
    // size zero.
    if (!Bad[I].empty()) In.WriteBuffer(Bad[I].data(), Integer(Bad[I].size()));
    In.SetPosition(0);
    try {
      Target.ReadList(In);
      ADD_FAILURE() << "case " << I << ": no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Failed to read ImageList data from stream") << I;
    }
    EXPECT_EQ(Target.Count(), 2) << I;
  }
}

// Image lists of real forms: their header, and the images written again read back the same.
TEST_F(ImgListTest, FormFileImageListsReadAndWriteBack)
{
  struct TCase {
    const char* File;
    const char* Property;
    Integer Count, Width, Height;
  } Cases[] = {
      {"dfm-standard/tests_archive_jvcl132_examples_Diagram2UseCaseEditor_MainForm.dfm", "Bitmap", 10, 16, 16},
      {"dfm-standard/jvcl_design_JvgComponentListEditorForm.dfm", "Bitmap", 2, 16, 16},
  };
  for (const TCase& Case : Cases) {
    std::vector<Byte> Data = ImageFixtures::FormBinaryValue(Case.File, Case.Property);
    ASSERT_FALSE(Data.empty()) << Case.File;
    TMemoryStream In;
    In.WriteBuffer(Data.data(), Integer(Data.size()));
    In.SetPosition(0);
    TImageList List(nullptr);
    List.ReadList(In);
    EXPECT_EQ(List.Count(), Case.Count) << Case.File;
    EXPECT_EQ(List.Width(), Case.Width) << Case.File;
    EXPECT_EQ(List.Height(), Case.Height) << Case.File;
    // Unchanged, the list writes back the bytes it was read from (with the zeros the class library's writer
    // left after them); changed, it writes its images anew, and they read back the same.
    TMemoryStream Same;
    List.WriteList(Same);
    ASSERT_EQ(Same.Size(), Int64(Data.size())) << Case.File;
    EXPECT_EQ(std::memcmp(Same.Memory(), Data.data(), Data.size()), 0) << Case.File;
    std::vector<TColor> Before = Pixels(List);
    // The style goes there and back, so the list counts as changed although its images are
    // untouched and it ends in dsNormal. The shorter stream below shows that the kept bytes were
    // dropped.
    List.SetDrawingStyle(dsTransparent);
    List.SetDrawingStyle(dsNormal);
    TMemoryStream Out;
    List.WriteList(Out);
    EXPECT_LT(Out.Size(), Int64(Data.size())) << Case.File;
    Out.SetPosition(0);
    TImageList Again(nullptr);
    Again.ReadList(Out);
    EXPECT_EQ(Again.Count(), Case.Count) << Case.File;
    EXPECT_EQ(Pixels(Again), Before) << Case.File;
  }
}

}  // namespace
