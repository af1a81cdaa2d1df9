// The property editors' dialogs, answered by the scripted interaction service acting on their controls as a
// user would: filters, string lists and edit masks, with mask files found through the settings.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "DesignerTesting.h"
#include "../platform/graphics/ImageFixtures.h"
#include "designer/MaskPr.h"
#include "designer/MskText.h"
#include "foundation/OCGenServices.h"
#include "designer/glyphed.h"
#include "designer/fltred.h"
#include "designer/strlsted.h"
#include "designer/treeed.h"
#include "foundation/OCGenSettings.h"
#include "platform/rtl/Variants.h"
#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/win/WinUtils.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;

namespace {

// Each test starts from this form. Memo1's three lines give the "(3 lines)" in the string list
// caption. MaskEdit1, OpenDialog1, Image1 and SpeedButton1 carry no mask, filter or picture here,
// so a test that needs one sets it first.
const char* const DialogsForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 100
    Height = 60
    Lines.Strings = (
      'one'
      'two'
      'three')
  end
  object MaskEdit1: TMaskEdit
    Left = 8
    Top = 80
    Width = 100
    Height = 21
  end
  object OpenDialog1: TOpenDialog
    Left = 200
    Top = 8
  end
  object Image1: TImage
    Left = 120
    Top = 8
    Width = 60
    Height = 60
  end
  object SpeedButton1: TSpeedButton
    Left = 120
    Top = 80
    Width = 23
    Height = 22
  end
end
)";

// A click on a grid row: the row becomes the current one, then the grid's click.
void ClickRow(TStringGrid* Grid, Integer Row)
{
  // The handler receives only the grid, not a row number, so the row has to be current before the
  // call.
  Grid->SetRow(Row);
  Grid->FOnClick(Grid);
}

// The tests share one order of calls. The answer is queued on NoHuman first, then Edit() runs the
// dialog, and the queued lambda acts on its controls while it is open. What the property holds is
// checked after Edit() returns. The lambdas cast the form by reference, so a dialog of another
// kind throws std::bad_cast instead of being worked on.
class PropertyDialogs : public TDesignFixture {
protected:
  // As a member it is constructed before the constructor body runs, so these units are started by
  // the time Open reads the form.
  TUnitsStarted TreeUnits{TreeEditorUnits()};

  PropertyDialogs() { Open(DialogsForm); }

  // Makes a new editor at each call and hands it to the caller. In EditorOf(...)->Edit() the
  // temporary lives to the end of the full expression, which covers the whole run of the dialog.
  std::unique_ptr<TPropertyEditor> EditorOf(const char* Component, const char* Property)
  {
    return CreatePropertyEditor(Find(Component), Property, Designer.get());
  }
};

TEST_F(PropertyDialogs, FilterRowsComeBackAsTheyWereLeft)
{
  struct Case {
    const char* Filter;
    // The number is a grid row, and row 0 is the header, so the first pair of a filter sits in row
    // 1.
    std::vector<std::pair<Integer, TFilterRow>> Typed;  // cells typed before Ok
    const char* Stored;
  };
  // In the second case "a|b" fills row 1, and typing "c" and "d" into row 2 appends a pair, giving
  // "a|b|c|d". The first case types nothing and checks that reading into the grid and writing back
  // loses nothing.
  const Case Cases[] = {
      {"Text files (*.txt)|*.txt|All files|*.*", {}, "Text files (*.txt)|*.txt|All files|*.*"},
      {"a|b", {{2, {"c", "d"}}}, "a|b|c|d"},
      {"a|b", {{1, {"", ""}}}, ""},
  };
  auto* Dialog = static_cast<TOpenDialog*>(Find("OpenDialog1"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Filter);
    Dialog->SetFilter(C.Filter);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
      auto& Editor = dynamic_cast<TFilterEditorForm&>(Form);
      EXPECT_EQ(Editor.Caption(), "Filter Editor");
      EXPECT_EQ(Editor.FilterGrid->Cells(0, 0), "Filter Name");
      // Row 2 is expected in each case: it holds the second pair of the first filter, and is the
      // row after the only pair in the other two.
      EXPECT_EQ(Editor.FilterGrid->Row(), 2);
      for (const auto& [Row, Cells] : C.Typed) {
        Editor.FilterGrid->SetCells(0, Row, Cells.Name);
        Editor.FilterGrid->SetCells(1, Row, Cells.Pattern);
      }
    });
    EditorOf("OpenDialog1", "Filter")->Edit();
    EXPECT_EQ(Dialog->Filter(), C.Stored);
  }
  // Cancel leaves the property as it was.
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) {
    // Row 1 is one that Ok would store, so an unchanged filter afterwards shows that Cancel
    // dropped the edit.
    dynamic_cast<TFilterEditorForm&>(Form).FilterGrid->SetCells(0, 1, "changed");
  });
  EditorOf("OpenDialog1", "Filter")->Edit();
  EXPECT_EQ(Dialog->Filter(), "");
}

TEST_F(PropertyDialogs, AThirtyPairFilterKeepsEveryPair)
{
  String Filter;
  // Builds "Kind 0|*.k0|Kind 1|*.k1" and so on, with a bar before every pair but the first.
  // Wrapping the conditional in String makes the first + a string concatenation, not pointer
  // arithmetic on literals.
  for (Integer I = 0; I < 30; ++I) Filter += String(I ? "|" : "") + "Kind " + std::to_string(I) + "|*.k" + std::to_string(I);
  auto* Dialog = static_cast<TOpenDialog*>(Find("OpenDialog1"));
  Dialog->SetFilter(Filter);
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFilterEditorForm&>(Form);
    EXPECT_EQ(Editor.FilterGrid->RowCount(), 32);  // header, 30 pairs, one to spare
    EXPECT_EQ(Editor.FilterGrid->Cells(1, 30), "*.k29");
    // Row 31 is the spare one. Filling it must add a thirty-first pair after the others without
    // disturbing them.
    Editor.FilterGrid->SetCells(0, 31, "More");
    Editor.FilterGrid->SetCells(1, 31, "*.more");
  });
  EditorOf("OpenDialog1", "Filter")->Edit();
  EXPECT_EQ(Dialog->Filter(), Filter + "|More|*.more");
}

TEST_F(PropertyDialogs, TheStringListEditorChangesTheLinesAndTellsTheDesigner)
{
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TStringsEditForm&>(Form);
    EXPECT_EQ(Editor.Caption(), "Editing Memo1.Lines (3 lines)");
    // The line is added through the memo's Lines, and the caption is expected to count it at once,
    // while the dialog is still open.
    Editor.Memo1->Lines()->Add("four");
    EXPECT_EQ(Editor.Caption(), "Editing Memo1.Lines (4 lines)");
  });
  // Drops the messages gathered so far, so that the OCM_MODIFIED counted below can only come from
  // this edit.
  Bus.Clear();
  EditorOf("Memo1", "Lines")->Edit();
  EXPECT_EQ(static_cast<TMemo*>(Find("Memo1"))->Lines()->Count(), 4);
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_EQ(EditorOf("Memo1", "Lines")->GetValue(), "(TStrings)");

  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    // Hint is a plain string edited in the same dialog as a list. The text ends in a line break
    // here, and the stored hint is expected without that last one, while the break between the two
    // lines stays.
    dynamic_cast<TStringsEditForm&>(Form).Memo1->Lines()->SetText("line one\r\nline two\r\n");
  });
  EditorOf("Memo1", "Hint")->Edit();
  EXPECT_EQ(static_cast<TMemo*>(Find("Memo1"))->Hint(), "line one\r\nline two");
}

TEST_F(PropertyDialogs, TheInputMaskEditorsReactionsChain)
{
  struct Case {
    const char* Opened;
    std::function<void(TMaskEditForm&)> Act;
    const char* Mask;
  };
  // A full mask has three fields: the mask, 1 or 0 for saving literals, and the blank character. A
  // bare "000" therefore comes back as "000;0;_" even when nothing is touched, while "000;0;*" is
  // already complete and stays as it is.
  const Case Cases[] = {
      {"", [](TMaskEditForm& F) { F.InputMaskEdit->SetText("0"); }, "0;0;_"},
      {"000", [](TMaskEditForm&) {}, "000;0;_"},
      {"", [](TMaskEditForm&) {}, ""},
      {"!99/99/00;1;_", [](TMaskEditForm& F) { F.SaveLiteral->SetChecked(false); }, "!99/99/00;0;_"},
      {"!99/99/00;1;_",
       [](TMaskEditForm& F) {
         // Clearing the box changes only the middle field, from 1 to 0.
         F.SaveLiteral->SetChecked(false);
         // The second change must build on the first: the result needs both the 0 from the box and
         // the "*" from here.
         F.BlankEdit->SetText("*");
       },
       "!99/99/00;0;*"},
      {"000;0;*", [](TMaskEditForm&) {}, "000;0;*"},  // its own blank is kept
      {"",
       [](TMaskEditForm& F) {
         // One click on the row must set the box, the blank and the test field together, which the
         // next three checks read separately.
         ClickRow(F.MaskGrid, 0);  // Phone
         EXPECT_TRUE(F.SaveLiteral->Checked());
         EXPECT_EQ(F.BlankEdit->Text(), "_");
         EXPECT_EQ(F.TestEdit->EditMask(), "!\\(999\\)000-0000;1;_");
       },
       "!\\(999\\)000-0000;1;_"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Opened);
    // The lambda captures C by reference. That holds because it runs inside EditInputMask, within
    // the same pass of the loop.
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) { C.Act(dynamic_cast<TMaskEditForm&>(Form)); });
    // Mask is both input and output: it carries the opened value in and the dialog's result out.
    String Mask = C.Opened, Path;
    EXPECT_TRUE(EditInputMask(Mask, Path));
    EXPECT_EQ(Mask, C.Mask);
  }
}

// The same chain by real keys and clicks on the shown dialog: the mask typed, the literals box clicked, a
// blank typed, a sample row clicked, Enter.
TEST_F(PropertyDialogs, TheInputMaskEditorReactsToRealTyping)
{
  // Taken before the first real key or click is sent; the screenshot test does the same before it
  // shows its dialogs.
  Input = std::make_unique<TDesktopInputLock>();
  // Replaces a box's whole text as a user would. The click in the middle gives it the focus, End
  // and then Shift+Home select everything, and the first key typed overwrites the selection.
  auto Retype = [this](TControl* Box, std::vector<std::pair<WORD, std::vector<WORD>>> Keys) {
    Click(Box->ClientToScreen({Box->Width() / 2, Box->Height() / 2}));
    Key(VK_END);
    Key(VK_HOME, {VK_SHIFT});
    for (const auto& [K, Held] : Keys) Key(K, Held);
  };
  NoHuman.RunForm([&](TCustomForm& Form) {
    auto& F = dynamic_cast<TMaskEditForm&>(Form);
    Retype(F.InputMaskEdit, {{'0', {}}, {'0', {}}, {'0', {}}});
    // Nothing moves the focus between the typing and this check, so the missing fields must be
    // filled in without leaving the box.
    EXPECT_EQ(F.InputMaskEdit->Text(), "000;0;_");
    EXPECT_EQ(F.TestEdit->EditMask(), "000;0;_");
    EXPECT_FALSE(F.SaveLiteral->Checked());
    // Six pixels from the left edge and halfway down lands on the check mark's square.
    Click(F.SaveLiteral->ClientToScreen({6, F.SaveLiteral->Height() / 2}));
    EXPECT_TRUE(F.SaveLiteral->Checked());
    EXPECT_EQ(F.InputMaskEdit->Text(), "000;1;_");
    // Shift+8 gives "*" on a US keyboard layout, which the next check relies on.
    Retype(F.BlankEdit, {{'8', {VK_SHIFT}}});
    EXPECT_EQ(F.BlankEdit->Text(), "*");
    // The blank changes alone; the 1 set by the click on the literals box has to survive.
    EXPECT_EQ(F.InputMaskEdit->Text(), "000;1;*");
    EXPECT_EQ(F.TestEdit->EditMask(), "000;1;*");
    // A sample row takes the mask with its own literals and blank.
    const TRect Phone = F.MaskGrid->CellRect(0, 0);
    // CellRect answers in the grid's own coordinates, so the point, 10 pixels into the cell at
    // half its height, is turned into a screen position for the real click.
    Click(F.MaskGrid->ClientToScreen({Phone.Left + 10, (Phone.Top + Phone.Bottom) / 2}));
    EXPECT_EQ(F.InputMaskEdit->Text(), "!\\(999\\)000-0000;1;_");
    EXPECT_EQ(F.BlankEdit->Text(), "_");
    // A newly typed mask starts again from the default fields. The 1 that came with the sample row
    // is not carried over, so "0" becomes "0;0;_".
    Retype(F.InputMaskEdit, {{'0', {}}});
    EXPECT_EQ(F.InputMaskEdit->Text(), "0;0;_");
    // Closes the dialog with a real click, and this is what makes EditInputMask return true below.
    Click(F.OkButton->ClientToScreen({10, 10}));
  });
  String Mask = "!99/99/00;1;_", Path;
  EXPECT_TRUE(EditInputMask(Mask, Path));
  EXPECT_EQ(Mask, "0;0;_");
}

TEST_F(PropertyDialogs, AMaskFileIsFoundThroughTheSettingAndADamagedOneChangesNothing)
{
  const String Dir = ScratchDir() + "\\";
  const String Good = Dir + "good.dem", Bad = Dir + "bad.dem";
  // Each line holds a name, a sample and a mask between bars. Binary mode keeps "\r\n" as written,
  // and the unnamed stream is destroyed at the end of the statement, so the file is closed before
  // the dialog reads it.
  std::ofstream(Good, std::ios::binary) << "Code | 42 | 00;1;_\r\nTwo | 12 | 0-0;1;_\r\n";
  std::ofstream(Bad, std::ios::binary) << "Code | 42 | 00;1;_\r\nbroken line\r\n";
  // Must be stored before Edit(), as the dialog finds the file through this setting.
  WriteToRegistry("PropEdit\\DEMPath", Variant(Good));
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TMaskEditForm&>(Form);
    EXPECT_EQ(Editor.MaskGrid->RowCount(), 2);
    // The sample 12 is shown through its mask 0-0, hence 1-2, with a blank in front.
    EXPECT_EQ(Editor.MaskGrid->Cells(1, 1), " 1-2");
    ClickRow(Editor.MaskGrid, 1);
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  EXPECT_EQ(static_cast<TMaskEdit*>(Find("MaskEdit1"))->EditMask(), "0-0;1;_");

  // "Masks..." with a damaged file: the error names it, the grid and the remembered path stay.
  NoHuman.AnswerForm(mrCancel, [&](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TMaskEditForm&>(Form);
    // Queued inside the lambda because the file dialog opens within this one, on the click that
    // follows.
    NoHuman.AnswerFiles({Bad});
    try {
      Editor.MaskButton->Click();
      // Reached only if the click did not throw. An exception of another type is not caught here
      // and leaves the lambda.
      ADD_FAILURE() << "a damaged mask file was taken";
    } catch (const EMaskFileError& E) {
      EXPECT_NE(String(E.what()).find("bad.dem\" is not a mask file: line 2"), String::npos) << E.what();
    }
    EXPECT_EQ(Editor.MaskGrid->RowCount(), 2);
    EXPECT_EQ(Editor.MaskGrid->Cells(0, 1), "Two ");
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  Variant Stored;
  // The good path still being stored shows that picking the damaged file did not overwrite the
  // setting.
  ReadFromRegistry("PropEdit\\DEMPath", Variant(String()), Stored);
  EXPECT_EQ(String(Stored), Good);

  // A setting of another type counts as no path: the built-in list.
  WriteToRegistry("PropEdit\\DEMPath", Variant(Integer(7)));
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) {
    // Eight rows can only be the built-in list here, since the file used above gives two.
    EXPECT_EQ(dynamic_cast<TMaskEditForm&>(Form).MaskGrid->RowCount(), 8);
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  // Puts a string back, so that the number is not left for the next reader of the setting.
  WriteToRegistry("PropEdit\\DEMPath", Variant(String()));
}

// A metafile recorded by GDI itself into Path: a filled rectangle.
void WriteGdiMetafile(const String& Path)
{
  // Without a reference device GDI uses the current display, and without a frame rectangle it
  // works out the smallest one around what is drawn.
  HDC Dc = CreateEnhMetaFileW(nullptr, ToWide(Path).c_str(), nullptr, nullptr);
  RECT R{10, 10, 60, 40};
  FillRect(Dc, &R, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // Closing yields a handle to the finished metafile. Deleting that handle frees it but leaves the
  // file on disk, where the tests read it.
  DeleteEnhMetaFile(CloseEnhMetaFile(Dc));
}

// The cast is unchecked, so the component passed must be a TImage.
TPicture* ImagePicture(TComponent* Image) { return static_cast<TImage*>(Image)->Picture(); }

TEST_F(PropertyDialogs, ThePictureDialogOpensRealFilesAndTellsTheDesignerOnOk)
{
  const String Emf = ScratchDir() + "\\drawn.emf";
  WriteGdiMetafile(Emf);
  struct Case {
    String File;
    TClass Kind;
  };
  const Case Cases[] = {{ImageFixtures::DataPath("pal8.bmp"), TBitmap::StaticClass()},
                        {ImageFixtures::DataPath("sizes.ico"), TIcon::StaticClass()},
                        {Emf, TMetafile::StaticClass()}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TGlyphEditForm&>(Form);
      EXPECT_EQ(Dialog.Caption(), "Image1.Picture");
      NoHuman.AnswerFiles({C.File});
      Dialog.OpenButton->Click();
      // A failed ASSERT leaves only this lambda; Edit() still returns and the checks after it run.
      ASSERT_NE(Dialog.Picture()->Graphic(), nullptr);
      EXPECT_EQ(Dialog.Picture()->Graphic()->ClassType(), C.Kind);
    });
    Bus.Clear();
    EditorOf("Image1", "Picture")->Edit();
    // Fetched again after every Edit(), because the picture now holds another graphic, of another
    // class.
    TGraphic* Stored = ImagePicture(Find("Image1"))->Graphic();
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->ClassType(), C.Kind);
    EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
    EXPECT_EQ(EditorOf("Image1", "Picture")->GetValue(), "(TBitmap)");  // whatever it holds
  }
  // Clear then Ok empties it; Cancel leaves it.
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) { dynamic_cast<TGlyphEditForm&>(Form).ClearButton->Click(); });
  EditorOf("Image1", "Picture")->Edit();
  EXPECT_NE(ImagePicture(Find("Image1"))->Graphic(), nullptr);
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) { dynamic_cast<TGlyphEditForm&>(Form).ClearButton->Click(); });
  EditorOf("Image1", "Picture")->Edit();
  EXPECT_EQ(ImagePicture(Find("Image1"))->Graphic(), nullptr);
  // The written form holds the picture read back.
  NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
    NoHuman.AnswerFiles({ImageFixtures::DataPath("rgb24.bmp")});
    dynamic_cast<TGlyphEditForm&>(Form).OpenButton->Click();
  });
  EditorOf("Image1", "Picture")->Edit();
  EXPECT_NE(Written().find("Picture.Data = {"), String::npos) << Written();
  EXPECT_NE(Written().find("07544269746D6170"), String::npos);  // "TBitmap", then the bitmap
}

TEST_F(PropertyDialogs, ADamagedPictureFileSaysSoAndChangesNothing)
{
  const String Dir = ScratchDir() + "\\";
  const std::vector<Byte> Bmp = ImageFixtures::ReadBytes(ImageFixtures::DataPath("pal8.bmp"));
  const std::vector<Byte> Ico = ImageFixtures::ReadBytes(ImageFixtures::DataPath("sizes.ico"));
  WriteGdiMetafile(Dir + "good.emf");
  const std::vector<Byte> Emf = ImageFixtures::ReadBytes(Dir + "good.emf");
  // Bytes is taken by value, so the original stays intact for the following cases. The patch must
  // fit inside the data: nothing checks At plus its size.
  auto With = [](std::vector<Byte> Bytes, size_t At, std::vector<Byte> Patch) {
    std::memcpy(Bytes.data() + At, Patch.data(), Patch.size());
    return Bytes;
  };
  struct Case {
    const char* Name;
    std::vector<Byte> Bytes;
    const char* Message;
  };
  // Each file breaks one thing. Offset 14 is the size field that opens the bitmap's info header,
  // right after the 14-byte file header. In the icon, 4 is the image count and 18 the first
  // image's offset. The metafile's signature is at 40, and a cut at 50 ends within its header.
  const Case Cases[] = {
      {"cut.bmp", std::vector<Byte>(Bmp.begin(), Bmp.begin() + 60), "Bitmap image is not valid"},
      {"header.bmp", With(Bmp, 14, {99, 0, 0, 0}), "Bitmap image is not valid"},
      {"count.ico", With(Ico, 4, {0xFF, 0x7F}), "Icon image is not valid"},
      {"offset.ico", With(Ico, 18, {0xFF, 0xFF, 0xFF, 0x0F}), "Icon image is not valid"},
      {"cut.ico", std::vector<Byte>(Ico.begin(), Ico.begin() + 30), "Icon image is not valid"},
      {"signature.emf", With(Emf, 40, {'X', 'X', 'X', 'X'}), "Metafile is not valid"},
      {"cut.emf", std::vector<Byte>(Emf.begin(), Emf.begin() + 50), "Metafile is not valid"},
  };
  TPicture* Property = ImagePicture(Find("Image1"));
  // A known starting picture, 5 by 3. pal8.bmp, the source of the damaged bitmaps, is 6 wide, so
  // the size alone would show if one had got in.
  Property->LoadFromFile(ImageFixtures::DataPath("rgb24.bmp"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ImageFixtures::WriteBytes(Dir + C.Name, C.Bytes);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TGlyphEditForm&>(Form);
      // Compared by address after the failed load: the dialog must keep the very same graphic, not
      // an equal one.
      TGraphic* Before = Dialog.Picture()->Graphic();
      NoHuman.AnswerFiles({Dir + C.Name});
      try {
        Dialog.OpenButton->Click();
        ADD_FAILURE() << "a damaged picture was taken";
      } catch (const EInvalidGraphic& E) {
        EXPECT_STREQ(E.what(), C.Message);
      }
      EXPECT_EQ(Dialog.Picture()->Graphic(), Before);
      EXPECT_EQ(Dialog.Picture()->Width(), 5);
    });
    // The dialog is answered with Ok although the load failed, so this also checks that what it
    // writes back is still the earlier picture.
    EditorOf("Image1", "Picture")->Edit();
    ASSERT_NE(dynamic_cast<TBitmap*>(Property->Graphic()), nullptr);
    EXPECT_EQ(Property->Width(), 5);
    EXPECT_EQ(Property->Height(), 3);
  }
}

TEST_F(PropertyDialogs, ThePictureDialogCopiesAndPastesThroughTheSystemClipboard)
{
  NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TGlyphEditForm&>(Form);
    NoHuman.AnswerFiles({ImageFixtures::DataPath("pal8.bmp")});
    Dialog.OpenButton->Click();
    Dialog.CopyButton->Click();
    // Emptied between copy and paste, so the bitmap found afterwards must have come from the
    // clipboard.
    Dialog.ClearButton->Click();
    EXPECT_EQ(Dialog.Picture()->Graphic(), nullptr);
    Dialog.PasteButton->Click();
    ASSERT_NE(dynamic_cast<TBitmap*>(Dialog.Picture()->Graphic()), nullptr);
    EXPECT_EQ(Dialog.Picture()->Width(), 6);
    // The size could match with wrong contents, so one pixel is compared with the fixture's
    // expected colour as well.
    EXPECT_EQ(Dialog.Picture()->Bitmap()->Canvas()->Pixels(0, 0), ImageFixtures::Many6x4(0, 0));
    // An icon is refused, and the clipboard keeps the bitmap.
    NoHuman.AnswerFiles({ImageFixtures::DataPath("sizes.ico")});
    Dialog.OpenButton->Click();
    EXPECT_THROW(Dialog.CopyButton->Click(), EInvalidGraphicOperation);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
  });
  EditorOf("Image1", "Picture")->Edit();
  // The refused copy must not spoil the dialog: the icon opened last, not the pasted bitmap, is
  // what Ok stores.
  EXPECT_NE(dynamic_cast<TIcon*>(ImagePicture(Find("Image1"))->Graphic()), nullptr);
}

TEST_F(PropertyDialogs, BitmapAndIconPropertiesTakeOnlyTheirKind)
{
  auto* Button = static_cast<TSpeedButton*>(Find("SpeedButton1"));
  // An icon opened for a bitmap property leaves an empty bitmap; a bitmap is taken.
  for (auto [File, Width] : {std::pair{"pal8.bmp", 6}, std::pair{"sizes.ico", 0}}) {
    SCOPED_TRACE(File);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
      NoHuman.AnswerFiles({ImageFixtures::DataPath(File)});
      dynamic_cast<TGlyphEditForm&>(Form).OpenButton->Click();
    });
    EditorOf("SpeedButton1", "Glyph")->Edit();
    EXPECT_EQ(Button->Glyph()->Width(), Width);
  }
  // Shop is the form itself, so this edits a property of the root, not of a component on it.
  auto Icon = EditorOf("Shop", "Icon");
  ASSERT_NE(Icon, nullptr);
  EXPECT_EQ(Icon->GetValue(), "(TIcon)");
  NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
    NoHuman.AnswerFiles({ImageFixtures::DataPath("sizes.ico")});
    dynamic_cast<TGlyphEditForm&>(Form).OpenButton->Click();
  });
  Icon->Edit();
  // Form is the fixture's designed form here; inside the lambdas the same name means the dialog.
  EXPECT_FALSE(Form->Icon()->Empty());
}

TEST_F(PropertyDialogs, AMaskEditsTextIsEditedThroughItsMaskByPropertyAndByVerb)
{
  auto* Edit = static_cast<TMaskEdit*>(Find("MaskEdit1"));
  // The 1 in the mask keeps literals in the text, which is why the hyphen appears in "12-34"
  // below.
  Edit->SetEditMask("!00-00;1;_");
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TocMaskTextForm&>(Form);
    EXPECT_EQ(Editor.EditMaskLabel->Caption(), "!00-00;1;_");
    EXPECT_EQ(Editor.TextEdit->EditMask(), "!00-00;1;_");
    Editor.TextEdit->SetText("12-34");
  });
  Bus.Clear();
  auto Text = EditorOf("MaskEdit1", "Text");
  ASSERT_TRUE(Text->GetAttributes().Contains(paDialog));
  Text->Edit();
  EXPECT_EQ(Edit->Text(), "12-34");
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);

  ASSERT_NE(OCApplication, nullptr);
  RegisterMaskEditVerbs();  // the palette's registration does this in the environment
  TActionList* Actions = OCApplication->Actions();
  Integer Verb = -1;
  // The verb is looked up by its caption, so its position may shift with the other verbs the
  // control has. -1 remains if it is not there.
  for (Integer I = 0; I < Actions->GetVerbCount(Edit); ++I)
    if (Actions->GetVerb(Edit, I) == "&Masked Text Editor...") Verb = I;
  // At least 1, not 0, because the verb before it is read next; this also stops the test when the
  // search found nothing.
  ASSERT_GE(Verb, 1);
  EXPECT_EQ(Actions->GetVerb(Edit, Verb - 1), "&Input Mask Editor...");
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) { dynamic_cast<TocMaskTextForm&>(Form).TextEdit->SetText("56-78"); });
  Actions->ExecuteVerb(Edit, Verb);
  EXPECT_EQ(Edit->Text(), "56-78");
}

// Each dialog as the screen shows it, opened on the form's values (a filter, a mask, a picture), against its
// reviewed reference; none has a button out of sight (the picture dialog's Cancel and Help were).
TEST_F(PropertyDialogs, TheDialogsLookAsReviewed)
{
  Input = std::make_unique<TDesktopInputLock>();
  static_cast<TOpenDialog*>(Find("OpenDialog1"))->SetFilter("Text files (*.txt)|*.txt|All files|*.*");
  static_cast<TMaskEdit*>(Find("MaskEdit1"))->SetEditMask("!99/99/00;1;_");
  TBitmap Blocks;
  Blocks.SetPixelFormat(pf24bit);
  Blocks.SetSize(96, 64);
  const TColor Colors[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clNavy};
  // Six blocks of 32 by 32 in three columns and two rows fill the 96 by 64 bitmap. Block 4, for
  // example, has column 1 and row 1, so it covers 32,32 to 64,64.
  for (Integer I = 0; I < 6; ++I) {
    Blocks.Canvas()->Brush()->SetColor(Colors[I]);
    Blocks.Canvas()->FillRect(TRect(I % 3 * 32, I / 3 * 32, I % 3 * 32 + 32, I / 3 * 32 + 32));
  }
  ImagePicture(Find("Image1"))->Assign(&Blocks);
  struct Case {
    const char* Component;
    const char* Property;
    const char* Reference;
  };
  const Case Cases[] = {{"Memo1", "Lines", "StringListEditor"},
                        {"OpenDialog1", "Filter", "FilterEditor"},
                        {"MaskEdit1", "EditMask", "InputMaskEditor"},
                        {"Image1", "Picture", "PictureEditor"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Reference);
    // The checks sit inside the lambda and would be skipped silently if no dialog came up; this
    // flag turns that into a failure.
    bool Shown = false;
    NoHuman.RunForm([&](TCustomForm& Form) {
      Shown = true;
      // Every button lies wholly inside the dialog.
      const TPoint From = Form.ClientToScreen({0, 0}), To = Form.ClientToScreen({Form.ClientWidth(), Form.ClientHeight()});
      // The client area in screen coordinates, the one system in which buttons at different
      // nesting depths can be compared with it.
      const TRect Client = Rect(From.X, From.Y, To.X, To.Y);
      // A std::function and not auto, because the lambda calls itself to reach buttons inside
      // panels.
      std::function<void(TWinControl*)> CheckButtons = [&](TWinControl* Parent) {
        for (Integer I = 0; I < Parent->ControlCount(); ++I) {
          TControl* Child = Parent->Controls(I);
          // Goes into the child first and then still tests the child itself, as a button may be a
          // window control too.
          if (auto* Inner = dynamic_cast<TWinControl*>(Child)) CheckButtons(Inner);
          auto* Button = dynamic_cast<TButton*>(Child);
          if (!Button || !Button->Visible()) continue;
          const TPoint TopLeft = Button->ClientToScreen({0, 0});
          const TPoint BottomRight = Button->ClientToScreen({Button->Width(), Button->Height()});
          // A button touching the edge counts as inside; one pixel beyond fails, and the caption
          // tells which button it was.
          EXPECT_TRUE(TopLeft.X >= Client.Left && TopLeft.Y >= Client.Top && BottomRight.X <= Client.Right &&
                      BottomRight.Y <= Client.Bottom)
              << Button->Caption();
        }
      };
      CheckButtons(&Form);
      // Parks the pointer at a fixed place before the capture, so that its position does not vary
      // the picture, for instance by highlighting a button.
      MoveTo({1000, 740});
      if (HWND Focus = GetFocus()) HideCaret(Focus);  // it blinks
      const Screenshots::TShot Shot = Screenshots::SettledCapture(&Form);
      // The reference is found by the case's name: "FilterEditor" is compared with
      // tests/designer/FilterEditor.bmp.
      EXPECT_EQ(Screenshots::CompareWithReference(&Form, Shot, SourcePath("tests/designer/" + String(C.Reference) + ".bmp")),
                "");
    });
    EditorOf(C.Component, C.Property)->Edit();
    EXPECT_TRUE(Shown);
  }
}

}  // namespace
