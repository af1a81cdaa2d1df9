// The image-list editor answered by the scripted interaction service: pictures added whole or cut into
// images (both ways), icons and metafiles over a colour of their own, Apply, Cancel and Delete.
#include <gtest/gtest.h>

#include <map>

#include "../platform/graphics/ImageFixtures.h"
#include "DesignerTesting.h"
#include "designer/OcimgEd.h"
#include "designer/treeed.h"
#include "foundation/OcTree.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/win/WinUtils.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;

namespace {

// ImageList1 stores no Width or Height, so it keeps its default size, and the tests count on 16 x
// 16 images.
const char* const ListForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object ImageList1: TImageList
    Left = 8
    Top = 8
  end
end
)";

// A bitmap file of 16 x 16 blocks of Colors, Columns across, its bottom-left pixel white (the transparent
// colour a bitmap takes).
String BlocksFile(const String& Name, Integer Columns, std::vector<TColor> Colors)
{
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf24bit);
  // The number of colours has to fill whole rows: 4 colours in 2 columns make 2 rows and a 32 x 32
  // bitmap, while a remainder would be painted below its edge.
  const Integer Rows = Integer(Colors.size()) / Columns;
  Bitmap.SetSize(16 * Columns, 16 * Rows);
  for (size_t I = 0; I < Colors.size(); ++I) {
    Bitmap.Canvas()->Brush()->SetColor(Colors[I]);
    const Integer X = Integer(I) % Columns * 16, Y = Integer(I) / Columns * 16;
    Bitmap.Canvas()->FillRect(TRect(X, Y, X + 16, Y + 16));
  }
  // Without this pixel the bottom-left block's own colour, such as the red of wide.bmp, would
  // count as transparent and show as aqua in ImagePixel.
  Bitmap.Canvas()->SetPixels(0, Bitmap.Height() - 1, clWhite);
  const String Path = ScratchDir() + "\\" + Name;
  Bitmap.SaveToFile(Path);
  return Path;
}

// Image Index of List drawn over aqua: the colour at (X, Y).
TColor ImagePixel(TCustomImageList* List, Integer Index, Integer X, Integer Y)
{
  // Transparent pixels let the aqua through, so clAqua as a result means transparent and no test
  // image may use that colour itself. The 24-bit format gives the other colours back unrounded.
  TBitmap Back;
  Back.SetPixelFormat(pf24bit);
  Back.SetSize(List->Width(), List->Height());
  Back.Canvas()->Brush()->SetColor(clAqua);
  Back.Canvas()->FillRect(TRect(0, 0, List->Width(), List->Height()));
  List->Draw(Back.Canvas(), 0, 0, Index);
  return Back.Canvas()->Pixels(X, Y);
}

class ImageListEditor : public TDesignFixture {
protected:
  // Started after the base's units and before the constructor's body opens the form, and ended
  // before the base's units, by the order of bases and members.
  TUnitsStarted TreeUnits{TreeEditorUnits()};
  ImageListEditor() { Open(ListForm); }
  TImageList* List() { return static_cast<TImageList*>(Find("ImageList1")); }

  // Runs the editor, adding Files with Answers to its questions, then ends it with Result.
  void AddAndClose(std::vector<String> Files, std::vector<Integer> Answers, Integer Result)
  {
    // The callback runs when the editor comes up inside EditImageList below. Files and answers are
    // queued before the click on Add, because that click asks for them.
    NoHuman.AnswerForm(Result, [this, Files, Answers, Result](TCustomForm& Form) {
      NoHuman.AnswerFiles(Files);
      for (Integer A : Answers) NoHuman.Answer(A);
      auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
      Editor.AddButton->Click();
      if (Result == mrOk) Editor.OkButton->Click();
    });
    Integer Index = 0;
    EditImageList(List(), Index);
  }

  // Questions gathers the forms and message boxes of the whole test, so callers compare with an
  // earlier count or expect a total.
  std::vector<String> AskedTexts() const
  {
    std::vector<String> Result;
    for (const TQuestion& Q : NoHuman.Questions())
      if (Q.Kind == TQuestionKind::MessageDlg) Result.push_back(Q.Text);
    return Result;
  }
};

TEST_F(ImageListEditor, ALargeBitmapIsCutIntoWholeImagesRowByRowOrShrunk)
{
  struct Case {
    const char* Name;
    Integer Columns;
    std::vector<TColor> Blocks;
    Integer Answer;
    Integer Asked;  // the number the question offers, 0 for no question
    std::vector<TColor> Centres;  // each image's centre
  };
  // wide.bmp is 48 x 16, tall.bmp 16 x 48 and square.bmp 32 x 32, whose order red, lime, blue,
  // yellow shows that the cut goes along a row first. one.bmp has the size of an image, so no
  // answer is queued for it.
  const Case Cases[] = {
      {"wide.bmp", 3, {clRed, clLime, clBlue}, mrYes, 3, {clRed, clLime, clBlue}},
      {"tall.bmp", 1, {clRed, clLime, clBlue}, mrYes, 3, {clRed, clLime, clBlue}},
      {"square.bmp", 2, {clRed, clLime, clBlue, clYellow}, mrYes, 4, {clRed, clLime, clBlue, clYellow}},
      {"one.bmp", 1, {clFuchsia}, mrNone, 0, {clFuchsia}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List()->Clear();
    const size_t Before = AskedTexts().size();
    const String File = BlocksFile(C.Name, C.Columns, C.Blocks);
    AddAndClose({File}, C.Asked ? std::vector<Integer>{C.Answer} : std::vector<Integer>{}, mrOk);
    const std::vector<String> Asked = AskedTexts();
    ASSERT_EQ(Asked.size(), Before + (C.Asked ? 1 : 0));
    if (C.Asked) {
      EXPECT_EQ(Asked.back(), "Bitmap dimensions for " + String(C.Name) +
                                  " are greater than imagelist dimensions. Separate into " +
                                  std::to_string(C.Asked) + " separate bitmap ?");
    }
    ASSERT_EQ(List()->Count(), Integer(C.Centres.size()));
    for (size_t I = 0; I < C.Centres.size(); ++I)
      EXPECT_EQ(ImagePixel(List(), Integer(I), 8, 8), C.Centres[I]) << "image " << I;
  }
  // No shrinks the whole bitmap into one image: its blocks side by side.
  List()->Clear();
  // 48 pixels shrunk to 16 leave each block a little over 5 wide, so X at 2, 8 and 13 falls well
  // inside the first, second and third.
  AddAndClose({BlocksFile("wide.bmp", 3, {clRed, clLime, clBlue})}, {mrNo}, mrOk);
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(ImagePixel(List(), 0, 2, 4), clRed);
  EXPECT_EQ(ImagePixel(List(), 0, 8, 4), clLime);
  EXPECT_EQ(ImagePixel(List(), 0, 13, 4), clBlue);
}

TEST_F(ImageListEditor, AllSeparatesTheLaterFilesWithoutAsking)
{
  const String A = BlocksFile("a.bmp", 2, {clRed, clLime}), B = BlocksFile("b.bmp", 3, {clBlue, clYellow, clRed});
  // One answer is queued for two files: All given for a.bmp has to cover b.bmp too. That makes 2 +
  // 3 = 5 images, and index 4 is the last block of b.bmp, red.
  AddAndClose({A, B}, {mrAll}, mrOk);
  EXPECT_EQ(AskedTexts().size(), 1u);
  ASSERT_EQ(List()->Count(), 5);
  EXPECT_EQ(ImagePixel(List(), 4, 8, 8), clRed);
}

TEST_F(ImageListEditor, IconsAndMetafilesComeOverAColourOfTheirOwn)
{
  List()->SetWidth(64);
  List()->SetHeight(64);
  const String Emf = ScratchDir() + "\\drawn.emf";
  // With no frame given, GDI takes the smallest one around the drawing, here the 20 x 20 black
  // square.
  HDC Dc = CreateEnhMetaFileW(nullptr, ToWide(Emf).c_str(), nullptr, nullptr);
  RECT R{0, 0, 20, 20};
  FillRect(Dc, &R, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // Closing finishes the file and deleting frees just the handle, so the file stays on disk for
  // the editor.
  DeleteEnhMetaFile(CloseEnhMetaFile(Dc));
  AddAndClose({ImageFixtures::DataPath("sizes.ico"), Emf}, {}, mrOk);
  ASSERT_EQ(List()->Count(), 2);
  EXPECT_EQ(ImagePixel(List(), 0, 0, 0), clBlack);  // the icon's black corner
  EXPECT_EQ(ImagePixel(List(), 0, 63, 63), clAqua);  // beyond the icon: transparent
  // (2, 2) lies inside the 20 x 20 square and (40, 40) outside it; the black drawing must not be
  // lost to the transparent colour.
  EXPECT_EQ(ImagePixel(List(), 1, 2, 2), clBlack);
  EXPECT_EQ(ImagePixel(List(), 1, 40, 40), clAqua);
}

TEST_F(ImageListEditor, CancelKeepsTheListApplyDoesNotAndDeleteRenumbers)
{
  const String Wide = BlocksFile("wide.bmp", 3, {clRed, clLime, clBlue});
  // The three images exist in the editor alone, so a Cancel without Apply leaves the list empty.
  AddAndClose({Wide}, {mrYes}, mrCancel);
  EXPECT_EQ(List()->Count(), 0);
  Bus.Clear();
  NoHuman.AnswerForm(mrCancel, [this, Wide](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
    EXPECT_EQ(Editor.Caption(), "Editing ImageList1");
    EXPECT_FALSE(Editor.ApplyButton->Enabled());
    NoHuman.AnswerFiles({Wide});
    NoHuman.Answer(mrYes);
    Editor.AddButton->Click();
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(2));
    EXPECT_TRUE(Editor.ApplyButton->Enabled());
    // This Apply writes the three images to the list; the deletions after it are dropped by the
    // Cancel, which is why the list still has 3 at the end.
    Editor.ApplyButton->Click();
    // The middle one deleted: the rest renumbered, the one now in its place selected.
    Editor.ImageView->SetSelected(Editor.ImageView->Items()->Item(1));
    Editor.DeleteButton->Click();
    ASSERT_EQ(Editor.ImageView->Items()->Count(), 2);
    // Blue was item 2 and moves to 1, so caption, image index and picture must all shift together.
    EXPECT_EQ(Editor.ImageView->Items()->Item(1)->Caption(), "1");
    EXPECT_EQ(Editor.ImageView->Items()->Item(1)->ImageIndex(), 1);
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(1));
    EXPECT_EQ(ImagePixel(Editor.Images, 1, 8, 8), clBlue);
    Editor.ImageView->SetSelected(Editor.ImageView->Items()->Item(1));
    Editor.DeleteButton->Click();
    Editor.ImageView->SetSelected(Editor.ImageView->Items()->Item(0));
    Editor.DeleteButton->Click();
    EXPECT_FALSE(Editor.ClearButton->Enabled());
    EXPECT_FALSE(Editor.DeleteButton->Enabled());
  });
  Integer Index = 0;
  // False tells of the Cancel, even though Apply has already changed the list.
  EXPECT_FALSE(EditImageList(List(), Index));
  EXPECT_EQ(List()->Count(), 3);  // applied before the Cancel
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
}

// Real input on the shown editor: an item dragged onto another swaps the two images, masks and fitting
// included, and selects the target; a click into the picture makes the colour under it transparent.
TEST_F(ImageListEditor, DraggingSwapsImagesAndAClickPicksTheTransparentColour)
{
  // Open shows nothing and takes no lock, so a test with real input takes it here; it is held
  // until the fixture goes.
  Input = std::make_unique<TDesktopInputLock>();
  const String Wide = BlocksFile("wide.bmp", 3, {clRed, clLime, clBlue});
  NoHuman.RunForm([this, Wide](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
    NoHuman.AnswerFiles({Wide});
    NoHuman.Answer(mrYes);
    Editor.AddButton->Click();
    ASSERT_EQ(Editor.ImageView->Items()->Count(), 3);
    // Applied first so that the button is disabled: when it is enabled after the drag, the swap
    // alone did it.
    Editor.ApplyButton->Click();
    ASSERT_FALSE(Editor.ApplyButton->Enabled());
    Pump(100);
    // Kept before the drag, to show below that an item's data moves with its image.
    auto* First = static_cast<TOcImageInfo*>(Editor.ImageView->Items()->Item(0)->Data());
    auto* Last = static_cast<TOcImageInfo*>(Editor.ImageView->Items()->Item(2)->Data());
    auto ItemPoint = [&](Integer Index) {
      const TRect R = Editor.ImageView->Items()->Item(Index)->DisplayRect(LVIR_ICON);
      return Editor.ImageView->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    };
    Tap(ItemPoint(1));  // a click selects
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(1));
    DragItem(ItemPoint(0), ItemPoint(2));
    Pump(100);
    // Images 0 and 2 change places and the middle one stays, so it is a swap and not an insertion,
    // which would give lime, blue, red.
    EXPECT_EQ(ImagePixel(Editor.Images, 0, 8, 8), clBlue);
    EXPECT_EQ(ImagePixel(Editor.Images, 1, 8, 8), clLime);
    EXPECT_EQ(ImagePixel(Editor.Images, 2, 8, 8), clRed);
    EXPECT_EQ(Editor.ImageView->Items()->Item(0)->Data(), Last);
    EXPECT_EQ(Editor.ImageView->Items()->Item(2)->Data(), First);
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(2));
    // The panel shows the selected item, which is now First at its new place.
    EXPECT_EQ(Editor.PropImage->Component(), First);
    EXPECT_TRUE(Editor.ApplyButton->Enabled());

    // The red image's centre clicked in the panel: red becomes its transparent colour.
    TControl* Picture = Editor.PropImage->Edit();
    ASSERT_NE(Picture, nullptr);
    Click(Picture->ClientToScreen({Picture->Width() / 2, Picture->Height() / 2}));
    EXPECT_EQ(First->TransparentColor(), clRed);
    EXPECT_EQ(Editor.PropTranspCl->GetText(), "clRed");
    EXPECT_EQ(ImagePixel(Editor.Images, 2, 8, 8), clAqua);
    Editor.OkButton->Click();
  });
  Integer Index = 0;
  EXPECT_TRUE(EditImageList(List(), Index));
  // Index went in as 0 and comes back as the item selected at Ok.
  EXPECT_EQ(Index, 2);
  ASSERT_EQ(List()->Count(), 3);
  EXPECT_EQ(ImagePixel(List(), 0, 8, 8), clBlue);
  EXPECT_EQ(ImagePixel(List(), 2, 8, 8), clAqua);
}

TEST_F(ImageListEditor, SwappingKeepsEachImagesOwnMask)
{
  // The icon comes with its transparent surround, the block without: swapped, each keeps its own.
  List()->SetWidth(64);
  List()->SetHeight(64);
  NoHuman.AnswerForm(mrOk, [this](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
    // The icon becomes image 0 and the lime block image 1; the block is smaller than 64 x 64, so
    // no question is asked.
    NoHuman.AnswerFiles({ImageFixtures::DataPath("sizes.ico"), BlocksFile("block.bmp", 1, {clLime})});
    Editor.AddButton->Click();
    ASSERT_EQ(Editor.ImageView->Items()->Count(), 2);
    // The second argument is the target: it is selected afterwards, and now holds the icon.
    Editor.SwapImages(0, 1);
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(1));
    Editor.SwapImages(1, 1);  // onto itself: nothing
    Editor.SwapImages(0, 5);  // no such item: nothing
    Editor.OkButton->Click();
  });
  Integer Index = 0;
  EditImageList(List(), Index);
  ASSERT_EQ(List()->Count(), 2);
  // (8, 8) lies inside the 16 x 16 block; the two points of image 1 are the icon's, with its
  // surround still transparent.
  EXPECT_EQ(ImagePixel(List(), 0, 8, 8), clLime);
  EXPECT_EQ(ImagePixel(List(), 1, 0, 0), clBlack);
  EXPECT_EQ(ImagePixel(List(), 1, 63, 63), clAqua);
}

// Both views name ImageList1 before it appears in the text, so the reference can be resolved only
// once the list has been read. ListView1 has no LargeImages, which the icon style below relies on.
const char* const ViewsForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object TreeView1: TTreeView
    Left = 8
    Top = 8
    Width = 100
    Height = 100
    Images = ImageList1
  end
  object ListView1: TListView
    Left = 120
    Top = 8
    Width = 100
    Height = 100
    SmallImages = ImageList1
  end
  object ImageList1: TImageList
    Left = 8
    Top = 120
  end
end
)";

// The editors of an item's data, by property name, and the name of each one's class.
std::map<String, std::unique_ptr<TPropertyEditor>> DataEditors(TPersistent* Data, TFormDesigner* Designer)
{
  TComponentList List;
  List.Add(Data);
  std::map<String, std::unique_ptr<TPropertyEditor>> Result;
  // Each editor is handed over to the map; of two with one name the later would replace the
  // earlier.
  GetComponentProperties(List, tkProperties, Designer,
                         [&](std::unique_ptr<TPropertyEditor> E) { Result[E->GetName()] = std::move(E); });
  return Result;
}

class ImageIndexEditors : public TDesignFixture {
protected:
  TUnitsStarted TreeUnits{TreeEditorUnits()};
  ImageIndexEditors() { Open(ViewsForm); }
};

TEST_F(ImageIndexEditors, PickAnIndexInTheViewsImageList)
{
  auto* Images = static_cast<TImageList*>(Find("ImageList1"));
  for (TColor C : {clRed, clLime, clBlue, clYellow, clFuchsia, clNavy}) {
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Images->AddMasked(&B, clNone);
  }
  auto* Tree = static_cast<TTreeView*>(Find("TreeView1"));
  TTreeNode* Node = Tree->Items()->Add(nullptr, "one");
  Node->SetImageIndex(3);
  // Declared before the editors made for it, so it is destroyed after them. What they write goes
  // through it to Node.
  TTreeNodeData NodeData(Node);
  auto Editors = DataEditors(&NodeData, Designer.get());
  ASSERT_TRUE(Editors.count("ImageIndex") && Editors.count("SelectedIndex") && Editors.count("StateIndex"));
  EXPECT_EQ(Editors["ImageIndex"]->ClassName(), "TTreeImageIndexEdit");
  EXPECT_EQ(Editors["StateIndex"]->ClassName(), "TTreeImageStateEdit");
  EXPECT_TRUE(Editors["ImageIndex"]->GetAttributes().Contains(paDialog));
  EXPECT_TRUE(Editors["SelectedIndex"]->GetAttributes().Contains(paDialog));
  EXPECT_FALSE(Editors["StateIndex"]->GetAttributes().Contains(paDialog));  // no state images

  // Opened on 3, image 3 is selected; Ok with image 5 writes 5.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
    EXPECT_EQ(Editor.Caption(), "Editing ImageList1");
    EXPECT_EQ(Editor.ImageView->Selected(), Editor.ImageView->Items()->Item(3));
    Editor.ImageView->SetSelected(nullptr);
    Editor.ImageView->SetSelected(Editor.ImageView->Items()->Item(5));
    Editor.OkButton->Click();
  });
  Editors["ImageIndex"]->Edit();
  EXPECT_EQ(Node->ImageIndex(), 5);
  // Cancel writes nothing.
  NoHuman.AnswerForm(mrCancel);
  Editors["ImageIndex"]->Edit();
  EXPECT_EQ(Node->ImageIndex(), 5);
  // With no state images Edit must open nothing; a form would have added to the questions.
  const size_t Asked = NoHuman.Questions().size();
  Editors["StateIndex"]->Edit();  // no list: no editor
  EXPECT_EQ(NoHuman.Questions().size(), Asked);

  // A list view's item: its small images in the report style, its large ones (none here) as icons.
  auto* View = static_cast<TListView*>(Find("ListView1"));
  View->SetViewStyle(vsReport);
  TListItem* Item = View->Items()->Add();
  TListData ItemData(Item);
  auto ItemEditors = DataEditors(&ItemData, Designer.get());
  ASSERT_TRUE(ItemEditors.count("ImageIndex") && ItemEditors.count("StateIndex"));
  EXPECT_EQ(ItemEditors["ImageIndex"]->ClassName(), "TListImageIndexEdit");
  EXPECT_TRUE(ItemEditors["ImageIndex"]->GetAttributes().Contains(paDialog));
  EXPECT_FALSE(ItemEditors["StateIndex"]->GetAttributes().Contains(paDialog));
  // The same editor is asked again: its attributes follow the view's style and lists at the time
  // of the call.
  View->SetViewStyle(vsIcon);
  EXPECT_FALSE(ItemEditors["ImageIndex"]->GetAttributes().Contains(paDialog));
  View->SetLargeImages(Images);
  EXPECT_TRUE(ItemEditors["ImageIndex"]->GetAttributes().Contains(paDialog));
}

TEST_F(ImageListEditor, TheComponentEditorOffersTheEditor)
{
  auto Editor = GetComponentEditor(List(), Designer.get());
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->GetVerbCount(), 1);
  EXPECT_EQ(Editor->GetVerb(0), "I&mageList Editor...");
  NoHuman.AnswerForm(mrCancel);
  // The last question's caption shows that the verb opened the editor for this very list.
  Editor->ExecuteVerb(0);
  ASSERT_FALSE(NoHuman.Questions().empty());
  EXPECT_EQ(NoHuman.Questions().back().Caption, "Editing ImageList1");
}

// The editor as the screen shows it, a bitmap cut into three images, the second selected.
TEST_F(ImageListEditor, LooksAsReviewed)
{
  Input = std::make_unique<TDesktopInputLock>();
  const String Wide = BlocksFile("shot.bmp", 3, {clRed, clLime, clBlue});
  // Set by the callback: without it the test would pass if the editor never came up, since the
  // checks inside would not run.
  bool Shown = false;
  NoHuman.RunForm([&](TCustomForm& Form) {
    Shown = true;
    auto& Editor = dynamic_cast<TFrmImageEdit&>(Form);
    NoHuman.AnswerFiles({Wide});
    NoHuman.Answer(mrYes);
    Editor.AddButton->Click();
    ASSERT_EQ(Editor.ImageView->Items()->Count(), 3);
    Editor.ImageView->SetSelected(Editor.ImageView->Items()->Item(1));
    // Puts the pointer at a fixed place, so the picture does not depend on where an earlier test
    // left it.
    MoveTo({1000, 740});
    const Screenshots::TShot Shot = Screenshots::SettledCapture(&Form);
    // An empty string means the picture matches the reference.
    EXPECT_EQ(Screenshots::CompareWithReference(&Form, Shot, SourcePath("tests/designer/ImageListEditor.bmp")), "");
  });
  Integer Index = 0;
  EditImageList(List(), Index);
  EXPECT_TRUE(Shown);
}

}  // namespace
