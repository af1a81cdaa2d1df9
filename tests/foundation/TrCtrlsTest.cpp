// The transparent controls over a patterned form under Wine: the pattern shows around their boxes and
// captions in every state real input gives them, inside a transparent group and on a borderless panel.
#include <gtest/gtest.h>

#include <memory>

#include "OCEditTesting.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "foundation/FormFill.h"
#include "foundation/TrCtrls.h"
#include "foundation/ocsplit.h"
#include "platform/classes/Streams.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/WidgetsTesting.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;

namespace {
class TrCtrlsTest : public TOCEditFixture {};

// The "Hollywood" checkerboard at X, Y of its fill's client area: 15-pixel squares, face ones framed in
// highlight and highlight ones framed in face.
COLORREF Hollywood(Integer X, Integer Y)
{
  const Integer TX = X % 30, TY = Y % 30, LX = TX % 15, LY = TY % 15;
  const bool Frame = LX == 0 || LX == 14 || LY == 0 || LY == 14;
  const bool FaceSquare = (TX / 15) == (TY / 15);
  const bool Face = FaceSquare != Frame;
  return COLORREF(ColorToRGB(Face ? clBtnFace : clBtnHighlight));
}

// Points of Control that are background whatever its state: the far right beyond the caption, top and
// bottom rows; each must show the pattern of the fill under it (Origin: the control's place in the fill's
// client area). Fails with the first point that does not.
::testing::AssertionResult ShowsPattern(TWinControl* Control, TPoint Origin)
{
  const Integer W = Control->Width(), H = Control->Height();
  const TPoint Points[] = {{W - 2, 1}, {W - 3, H / 2}, {W - 2, H - 2}, {W / 2, 0}, {W / 2 + 5, H - 1}, {0, 0}};
  for (const TPoint& P : Points) {
    const COLORREF Shown = WidgetsTesting::PixelAt(Control->Handle(), P.X, P.Y);
    const COLORREF Expected = Hollywood(Origin.X + P.X, Origin.Y + P.Y);
    if (Shown != Expected)
      return ::testing::AssertionFailure() << Control->Name() << " at " << P.X << "," << P.Y << ": " << std::hex
                                           << Shown << " instead of " << Expected;
  }
  return ::testing::AssertionSuccess();
}

struct TPaperForm {
  TOCFormFill* Fill;
  TTrCheckBox* Check;
  TTrGroupBox* Group;
  TTrRadioButton* Radio;
  TPanel* Panel;
  TTrCheckBox* PanelCheck;
};

TPaperForm MakePaperForm(TForm* Form)
{
  Form->SetClientWidth(320);
  Form->SetClientHeight(220);
  TPaperForm F{};
  F.Fill = new TOCFormFill(Form);
  F.Fill->SetParent(Form);
  F.Fill->SetFillType("Hollywood");
  F.Check = new TTrCheckBox(Form);
  F.Check->SetName("Check");
  F.Check->SetCaption("Paper");
  F.Check->SetBounds(17, 11, 120, 21);
  F.Check->SetParent(Form);
  F.Group = new TTrGroupBox(Form);
  F.Group->SetName("Group");
  F.Group->SetCaption("Group");
  F.Group->SetBounds(13, 43, 150, 90);
  F.Group->SetParent(Form);
  F.Radio = new TTrRadioButton(Form);
  F.Radio->SetName("Radio");
  F.Radio->SetCaption("One");
  F.Radio->SetBounds(9, 23, 110, 21);
  F.Radio->SetParent(F.Group);
  F.Panel = new TPanel(Form);
  F.Panel->SetBevelOuter(bvNone);
  F.Panel->SetBounds(171, 47, 140, 120);
  F.Panel->SetParent(Form);
  auto* PanelFill = new TOCFormFill(Form);
  PanelFill->SetParent(F.Panel);
  PanelFill->SetFillType("Hollywood");
  F.PanelCheck = new TTrCheckBox(Form);
  F.PanelCheck->SetName("PanelCheck");
  F.PanelCheck->SetCaption("Panel");
  F.PanelCheck->SetBounds(7, 13, 110, 21);
  F.PanelCheck->SetParent(F.Panel);
  return F;
}

TPoint InForm(TControl* Control, TControl* Fill)
{
  TPoint P = Control->ClientToScreen(TPoint{0, 0});
  TPoint F = Fill->ClientToScreen(TPoint{0, 0});
  return {P.X - F.X, P.Y - F.Y};
}
}  // namespace

TEST_F(TrCtrlsTest, ThePatternShowsAroundTheControlsHoveredPressedReleasedAndFocused)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TPaperForm F = MakePaperForm(Form);
  ShowForm();
  Pump(200);
  auto AllShowPattern = [&](const char* State) {
    EXPECT_TRUE(ShowsPattern(F.Check, InForm(F.Check, F.Fill))) << State;
    EXPECT_TRUE(ShowsPattern(F.Radio, InForm(F.Radio, F.Fill))) << State;
    EXPECT_TRUE(ShowsPattern(F.PanelCheck, InForm(F.PanelCheck, F.Panel))) << State;
    // The group box's inside, away from its frame and its button.
    const TPoint G = InForm(F.Group, F.Fill);
    EXPECT_EQ(WidgetsTesting::PixelAt(F.Group->Handle(), 140, 70), Hollywood(G.X + 140, G.Y + 70)) << State;
  };
  AllShowPattern("shown");

  const TPoint Box = ScreenPoint(F.Check, 6, F.Check->Height() / 2);
  WidgetsTesting::MoveMouseTo(Box);
  Pump(100);
  AllShowPattern("hovered");
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(150);
  AllShowPattern("pressed");
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(150);
  EXPECT_TRUE(F.Check->Checked());
  AllShowPattern("released and focused");

  ClickAt(ScreenPoint(F.Radio, 6, F.Radio->Height() / 2));
  Pump(150);
  EXPECT_TRUE(F.Radio->Checked());
  AllShowPattern("radio clicked");

  F.Check->SetTransparent(false);  // a plain check box again: its own colour around the box
  Pump(150);
  EXPECT_EQ(WidgetsTesting::PixelAt(F.Check->Handle(), F.Check->Width() - 2, 1), COLORREF(ColorToRGB(F.Check->Color())));
  EXPECT_FALSE(ShowsPattern(F.Check, InForm(F.Check, F.Fill)));  // the probe tells the two apart
}

namespace {
// Counts the refreshes a transparent check box is told of.
class TCountingCheckBox : public TTrCheckBox {
public:
  using TTrCheckBox::TTrCheckBox;
  int Refreshes = 0;

protected:
  void WndProc(TMessage& Message) override
  {
    if (Message.Msg == WM_TRANSPARENTREFRESH) ++Refreshes;
    TTrCheckBox::WndProc(Message);
  }
};
}  // namespace

TEST_F(TrCtrlsTest, TheHookRefreshesAControlWhenWhatLiesUnderItChanges)
{
  auto* Check = new TCountingCheckBox(Form);
  Check->SetBounds(10, 10, 100, 21);
  Check->SetParent(Form);
  auto* Over = new TPanel(Form);  // overlaps the check box
  Over->SetBounds(60, 20, 80, 40);
  Over->SetParent(Form);
  auto* Away = new TPanel(Form);
  Away->SetBounds(200, 100, 60, 40);
  Away->SetParent(Form);
  ShowForm();
  Pump(100);

  Check->Refreshes = 0;
  Away->SetBounds(200, 120, 60, 40);  // a sibling elsewhere moves and resizes: nothing
  Away->SetBounds(200, 120, 70, 40);
  Pump(50);
  EXPECT_EQ(Check->Refreshes, 0);
  Over->SetBounds(60, 22, 80, 40);  // one that overlaps it moves
  Pump(50);
  EXPECT_GT(Check->Refreshes, 0);
  Check->Refreshes = 0;
  SendMessageW(Form->Handle(), WM_SIZE, 0, MAKELPARAM(Form->ClientWidth(), Form->ClientHeight()));
  EXPECT_GT(Check->Refreshes, 0) << "a change of the form itself";
  Check->Refreshes = 0;
  SendMessageW(Form->Handle(), WM_MOVE, 0, 0);
  EXPECT_EQ(Check->Refreshes, 0) << "the form moving leaves what is under the control as it was";
}

TEST_F(TrCtrlsTest, ARadioGroupArrangesItsButtonsAndHoldsItsIndexToItsItems)
{
  auto* Group = new TTrRadioGroup(Form);
  Group->SetParent(Form);
  Group->SetBounds(10, 10, 210, 120);
  for (const char* Item : {"a", "b", "c", "d", "e"}) Group->Items()->Add(Item);
  Group->SetColumns(2);
  ASSERT_EQ(Group->ButtonCount(), 5);
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(Group->Buttons(I)->Left(), I < 3 ? 8 : 8 + 100) << I;
  Group->SetColumns(0);
  EXPECT_EQ(Group->Columns(), 1);
  Group->SetColumns(20);
  EXPECT_EQ(Group->Columns(), 16);
  Group->SetItemIndex(7);
  EXPECT_EQ(Group->ItemIndex(), 4);
  EXPECT_TRUE(Group->Buttons(4)->Checked());
  Group->Items()->Delete(4);
  Group->Items()->Delete(3);
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_TRUE(Group->Buttons(2)->Checked());

  // A form that names an index past its items checks the last one.
  TStringStream In("object G: TTrRadioGroup\n  Left = 0\n  Top = 0\n  Width = 100\n  Height = 90\n"
                   "  ItemIndex = 7\n  Items.Strings = (\n    'x'\n    'y'\n    'z')\nend\n");
  TMemoryStream Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  auto Read = std::make_unique<TTrRadioGroup>(nullptr);
  Binary.ReadComponent(Read.get());
  EXPECT_EQ(Read->ItemIndex(), 2);
  ASSERT_EQ(Read->ButtonCount(), 3);
  EXPECT_TRUE(Read->Buttons(2)->Checked());
  const String Text = WidgetsTesting::WrittenText(Read.get());
  EXPECT_NE(Text.find("ItemIndex = 2"), String::npos) << Text;
}

// The whole form as reviewed: notebook paper behind a transparent group box with its radio buttons, a
// transparent check box and a radio group, a splitter beside a panel with a pattern of its own.
TEST_F(TrCtrlsTest, APaperFormLooksAsReviewed)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TPaperForm F = MakePaperForm(Form);
  F.Fill->SetFillType("Harvard");
  auto* Second = new TTrRadioButton(Form);
  Second->SetName("Second");
  Second->SetCaption("Two");
  Second->SetBounds(9, 50, 110, 21);
  Second->SetParent(F.Group);
  F.Radio->SetChecked(true);
  F.Check->SetChecked(true);
  auto* Choice = new TTrRadioGroup(Form);
  Choice->SetName("Choice");
  Choice->SetCaption("Choice");
  Choice->SetBounds(13, 140, 150, 75);
  Choice->Items()->Add("Left");
  Choice->Items()->Add("Right");
  Choice->SetItemIndex(1);
  Choice->SetParent(Form);
  auto* Splitter = new TOCSplitter(Form);
  Splitter->SetParent(F.Panel);
  auto* Side = new TPanel(Form);
  Side->SetName("Side");
  Side->SetWidth(30);
  Side->SetParent(F.Panel);
  Side->SetAlign(alLeft);
  Splitter->SetLeft(40);
  WidgetsTesting::MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  ShowForm();
  Screenshots::TShot Shot = Screenshots::SettledCapture(Form);
  ASSERT_FALSE(Shot.Pixels.empty());
  const String Differences =
      Screenshots::CompareWithReference(Form, Shot, SourcePath("tests/foundation/OwnControlsPaper.bmp"));
  if (!Differences.empty()) ADD_FAILURE() << "the paper form does not look as reviewed " << Differences;
}
