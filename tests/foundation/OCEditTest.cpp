// The composite edit control: its parts by class name and in form files, its buttons, its text and its keys.
#include <string>

#include "OCEditTesting.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/Exceptions.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;

namespace {

// This fixture takes no desktop input lock, since its tests mostly work through calls; the one
// that presses keys takes its own.
class OCEdit : public TOCEditFixture {
protected:
  TOCEdit* NewEdit()
  {
    auto* Edit = new TOCEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(20, 20, 160, 22);
    return Edit;
  }
};

// Key presses the control's OnKeyPress saw.
class TKeyLog : public TObject {
  CORVANE_CLASS(TKeyLog, TObject, "OCEditTest")
public:
  String Keys;
  // Key comes by reference and a handler could change it; this one only reads it, so typing goes
  // on undisturbed.
  void Press(TObject*, Char& Key) { Keys += Key; }
};
CORVANE_PUBLISHED(TKeyLog, C) {}

}  // namespace

TEST_F(OCEdit, NumButtonsTakesZeroToTwoAndFollowsTheButtonsVisibility)
{
  TOCEdit* Edit = NewEdit();
  EXPECT_EQ(Edit->NumButtons(), 1);
  EXPECT_TRUE(Edit->Button1()->GetVisible());
  EXPECT_FALSE(Edit->Button2()->GetVisible());
  // A count outside 0 to 2 is ignored, not clamped: after 3 or -1 the control still has its one
  // button.
  for (Integer Bad : {3, -1}) {
    Edit->SetNumButtons(Bad);
    EXPECT_EQ(Edit->NumButtons(), 1) << Bad;
  }
  Edit->SetNumButtons(2);
  EXPECT_TRUE(Edit->Button2()->GetVisible());
  // The count follows what is visible, so hiding the second button lowers it to 1 and showing it
  // again brings back 2.
  Edit->Button2()->SetVisible(false);
  EXPECT_EQ(Edit->NumButtons(), 1);
  Edit->Button2()->SetVisible(true);
  EXPECT_EQ(Edit->NumButtons(), 2);
  Edit->SetNumButtons(0);
  EXPECT_FALSE(Edit->Button1()->GetVisible());
  EXPECT_FALSE(Edit->Button2()->GetVisible());
}

TEST_F(OCEdit, PartsNamedByClassFallBackWhenUnknownOrUnregistered)
{
  TOCEdit* Edit = NewEdit();
  EXPECT_TRUE(dynamic_cast<TOCSimpleEdit*>(Edit->Edit()));
  EXPECT_EQ(Edit->PopupWindow(), nullptr) << "the plain control has no list by default";

  Edit->SetPopupWindowClass("TPopupColorBox");
  EXPECT_TRUE(dynamic_cast<TPopupColorBox*>(Edit->PopupWindow()));
  // The fallbacks differ. An unknown popup name leaves no popup at all, while a known class that
  // is no drop-down gives a TDummyPopup; DropDown opens nothing in either case. The inner editor
  // falls back to TOCSimpleEdit, and an unknown source name to TDummyEditSource.
  Edit->SetPopupWindowClass("TNoSuchPopup");
  EXPECT_EQ(Edit->PopupWindow(), nullptr);
  Edit->DropDown();  // nothing to open
  EXPECT_FALSE(Edit->DroppedDown());
  Edit->SetPopupWindowClass("TEdit");  // a class, but no drop-down
  EXPECT_TRUE(dynamic_cast<TDummyPopup*>(Edit->PopupWindow()));
  Edit->DropDown();
  EXPECT_FALSE(Edit->DroppedDown());

  Edit->SetEditClass("TColorEdit");
  EXPECT_TRUE(dynamic_cast<TColorEdit*>(Edit->Edit()));
  EXPECT_EQ(Edit->Edit()->Parent(), Edit);
  Edit->SetEditClass("TEdit");  // not an inner editor class
  EXPECT_TRUE(dynamic_cast<TOCSimpleEdit*>(Edit->Edit()));
  Edit->SetEditSourceClass("TNoSource");
  EXPECT_TRUE(dynamic_cast<TDummyEditSource*>(Edit->EditSource()));
}

TEST_F(OCEdit, AFormWithPartsChosenByNameReadsBackTheStreamedParts)
{
  TOCEdit* Edit = NewEdit();
  // The name is needed twice: FindComponent looks the control up by it after reading, and the
  // final comparison searches the text for it.
  Edit->SetName("Edit1");
  Edit->SetEditClass("TColorEdit");
  Edit->SetPopupWindowClass("TPopupColorBox");
  Edit->SetText("clBlue");
  Form->SetName("EditForm");
  const String Text = WidgetsTesting::WrittenText(Form);
  EXPECT_NE(Text.find("object TColorEdit"), String::npos) << Text;

  TStringStream Source(Text);
  std::unique_ptr<TForm> Read(new TForm(nullptr));
  ReadComponentLayout(Source, Read.get());
  auto* Again = dynamic_cast<TOCEdit*>(Read->FindComponent("Edit1"));
  ASSERT_NE(Again, nullptr);
  // Each matching component adds 1. Had the reader built a part from the class name and then
  // streamed in another, the count would be 2.
  Integer ColorEdits = 0, Popups = 0;
  for (Integer I = 0; I < Again->ComponentCount(); ++I) {
    ColorEdits += dynamic_cast<TColorEdit*>(Again->Components(I)) != nullptr;
    Popups += dynamic_cast<TPopupColorBox*>(Again->Components(I)) != nullptr;
  }
  EXPECT_EQ(ColorEdits, 1) << "the streamed inner editor is taken, not a second one made";
  EXPECT_EQ(Popups, 1);
  EXPECT_TRUE(dynamic_cast<TColorEdit*>(Again->Edit()));
  EXPECT_EQ(Again->GetText(), "clBlue");
  const String Again1 = WidgetsTesting::WrittenText(Read.get());
  // Both texts are compared from the control's own object onwards, so the form's lines before it
  // play no part.
  EXPECT_EQ(Again1.substr(Again1.find("object Edit1")), Text.substr(Text.find("object Edit1")));
}

TEST_F(OCEdit, EnterWritesTheTextToTheSourceAndNeverReachesOnKeyPress)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TOCEdit* Edit = NewEdit();
  TKeyLog Log;
  Edit->FOnKeyPress = Bind<&TKeyLog::Press>(&Log);
  ShowForm();
  Edit->SetFocus();
  Pump();
  // The virtual key codes of letters equal their capitals, but without Shift they type small ones,
  // which is why the source ends up with "ab".
  for (WORD Key : {WORD('A'), WORD('B')}) PressKey(Key);
  // Typing alone leaves the source empty; the text gets there when Enter commits it.
  EXPECT_EQ(Edit->EditSource()->GetText(), "");
  PressKey(VK_RETURN);
  EXPECT_EQ(Edit->EditSource()->GetText(), "ab");
  // Escape is pressed after Enter so that one look at the log covers both: neither the carriage
  // return nor the escape character may have reached the handler.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Log.Keys.find('\r'), String::npos);
  EXPECT_EQ(Log.Keys.find('\x1b'), String::npos);
}

// The text shown when the window is lost comes back in the next one, unless a text was set in between: that
// one wins, an empty one too.
TEST_F(OCEdit, ATextSetWithoutAWindowIsTheOneTheNextWindowShows)
{
  TOCEdit* Edit = NewEdit();
  Form->Show();
  Edit->SetText("shown");
  ASSERT_TRUE(Edit->HandleAllocated());
  struct TCase {
    // Null and the empty string mean different things here: null skips SetText, while "" sets an
    // empty text that must replace "shown".
    const char* SetMeanwhile;  // none: nothing set while windowless
    const char* Expected;
  };
  for (const TCase& Case : {TCase{nullptr, "shown"}, TCase{"set", "set"}, TCase{"", ""}}) {
    SCOPED_TRACE(Case.Expected);
    Edit->SetText("shown");
    // Taking the parent away destroys the window but not the control, which the form still owns.
    Edit->SetParent(nullptr);
    ASSERT_FALSE(Edit->HandleAllocated());
    if (Case.SetMeanwhile) Edit->SetText(Case.SetMeanwhile);
    Edit->SetParent(Form);
    // The window is created before the text is read, so the check sees what the new window was
    // given.
    Edit->HandleNeeded();
    EXPECT_EQ(Edit->GetText(), Case.Expected);
  }
}

TEST_F(OCEdit, AChosenTextLongerThanAnyBufferArrivesWhole)
{
  TOCEdit* Edit = NewEdit();
  Edit->SetPopupWindowClass("TPopupListBox");
  auto* List = dynamic_cast<TPopupListBox*>(Edit->PopupWindow());
  ASSERT_NE(List, nullptr);
  // The text is 303 characters long and ends in its own marker, so a copy cut off anywhere would
  // lose the "end" and fail the comparison.
  const String Long = String(300, 'x') + "end";
  List->Items()->Add("short");
  List->Items()->Add(Long);
  Form->Show();
  Edit->SetText(String(270, 'y'));
  Edit->DropDown();
  ASSERT_TRUE(Edit->DroppedDown());
  // The entry is selected from code, and CloseUp(true) accepts it, carrying it into both the
  // control's text and its source.
  List->SetItemIndex(1);
  Edit->CloseUp(true);
  EXPECT_EQ(Edit->GetText(), Long);
  EXPECT_EQ(Edit->EditSource()->GetText(), Long);
}

TEST(OCEditGlyphs, TheButtonGlyphsArePixelExact)
{
  // There is no fixture here, so the test starts the units itself. Declared first, they are
  // destroyed last and outlast every bitmap below.
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  // '#' black, '.' white, row by row.
  const struct {
    const char* Name;
    std::vector<std::string> Rows;
  } Glyphs[] = {
      {"OCEDIT_DROPDOWN", {".......", "#######", ".#####.", "..###..", "...#..."}},
      {"OCEDIT_DOTS", {".##.##.##.", ".##.##.##."}},
  };
  for (const auto& G : Glyphs) {
    SCOPED_TRACE(G.Name);
    TBitmap Bitmap;
    ASSERT_TRUE(LoadBitmapResource(G.Name, Bitmap));
    EXPECT_EQ(Bitmap.PixelFormat(), pf4bit);
    // The sizes are asserted before the pixels are compared, because the loops index Rows by the
    // bitmap's dimensions. The rows also give the expected size: 7 by 5 for the first glyph, 10 by
    // 2 for the second.
    ASSERT_EQ(Bitmap.Height(), Integer(G.Rows.size()));
    ASSERT_EQ(Bitmap.Width(), Integer(G.Rows[0].size()));
    for (Integer Y = 0; Y < Bitmap.Height(); ++Y)
      for (Integer X = 0; X < Bitmap.Width(); ++X)
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X, Y), G.Rows[size_t(Y)][size_t(X)] == '#' ? clBlack : clWhite)
            << X << "," << Y;
  }
}
