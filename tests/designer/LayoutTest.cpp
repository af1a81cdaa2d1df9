// The layout commands: alignment and sizing over rectangles, then on a designed form with an icon among
// the controls; scaling; the three dialogs answered as a user would; the alignment palette's buttons.
#include "DesignerTesting.h"

#include "designer/AligUnit.h"
#include "designer/dAlign.h"
#include "designer/dSize.h"
#include "designer/dscale.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsRanges.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// Gives the braced lists in the case tables a type, so that each can initialise a vector of
// rectangles.
std::vector<TRect> Row(std::initializer_list<TRect> Rects) { return Rects; }

// In the align cases the first rectangle is the reference and stays put. Spacing works on sorted
// positions instead, so there the first in the list may move. Code 0 leaves its axis alone, which
// lets one call align tops without touching the left sides.
TEST(Layout, ArrangeRectsAlignsOnTheFirstAndSpacesByPosition)
{
  struct TCase {
    const char* What;
    Byte H, V;
    std::vector<TRect> In, Out;
  };
  const TPoint Parent{400, 300};
  // Centring: 10 + (51 - 20) div 2 = 25 and 10 + (21 - 10) div 2 = 15. With four to space, the gap
  // is ((200 + 20 - 10) - 20) div 3 = 63, giving 53, 126 and 199, so the last one moves too when
  // the division leaves a remainder. In the window, the box around both controls, 100 by 50, goes
  // to (400 - 100) div 2 = 150 and (300 - 50) div 2 = 125.
  const TCase Cases[] = {
      {"left sides: the first one's, not the smallest", 1, 0,
       Row({Bounds(40, 0, 50, 20), Bounds(10, 30, 80, 20), Bounds(70, 60, 20, 20)}),
       Row({Bounds(40, 0, 50, 20), Bounds(40, 30, 80, 20), Bounds(40, 60, 20, 20)})},
      {"centres, truncating toward zero", 3, 3, Row({Bounds(10, 10, 51, 21), Bounds(0, 0, 20, 10)}),
       Row({Bounds(10, 10, 51, 21), Bounds(25, 15, 20, 10)})},
      {"right sides and bottoms", 4, 5, Row({Bounds(10, 10, 50, 20), Bounds(0, 0, 20, 10)}),
       Row({Bounds(10, 10, 50, 20), Bounds(40, 20, 20, 10)})},
      {"tops", 0, 2, Row({Bounds(10, 10, 50, 20), Bounds(0, 90, 20, 10)}),
       Row({Bounds(10, 10, 50, 20), Bounds(0, 10, 20, 10)})},
      {"space equally: gap ((300 - 0 - 50) - 50) div 2 = 100", 6, 0,
       Row({Bounds(0, 0, 50, 20), Bounds(100, 0, 50, 20), Bounds(300, 0, 50, 20)}),
       Row({Bounds(0, 0, 50, 20), Bounds(150, 0, 50, 20), Bounds(300, 0, 50, 20)})},
      {"space equally sorts by number, negative ones too, whatever the selection's order", 6, 0,
       Row({Bounds(200, 0, 10, 10), Bounds(-20, 0, 10, 10), Bounds(5, 0, 10, 10), Bounds(60, 0, 10, 10)}),
       Row({Bounds(199, 0, 10, 10), Bounds(-20, 0, 10, 10), Bounds(53, 0, 10, 10), Bounds(126, 0, 10, 10)})},
      {"space equally: equal positions keep the selection's order", 0, 6,
       Row({Bounds(0, 50, 10, 10), Bounds(0, 0, 10, 10), Bounds(0, 50, 10, 20)}),
       Row({Bounds(0, 25, 10, 10), Bounds(0, 0, 10, 10), Bounds(0, 50, 10, 20)})},
      {"centre in the window keeps the controls' places among themselves", 7, 7,
       Row({Bounds(10, 10, 50, 20), Bounds(60, 40, 50, 20)}),
       Row({Bounds(150, 125, 50, 20), Bounds(200, 155, 50, 20)})},
      {"one alone is not spaced", 6, 6, Row({Bounds(7, 9, 10, 10)}), Row({Bounds(7, 9, 10, 10)})},
      {"nothing", 1, 2, {}, {}},
  };
  for (const TCase& Case : Cases) {
    // Arranging is done in place, so the constant case is copied first.
    std::vector<TRect> Rects = Case.In;
    ArrangeRects(Rects, Case.H, Case.V, Parent);
    EXPECT_EQ(Rects, Case.Out) << Case.What;
  }
}

// As a size, 0 and -1 both keep what a rectangle has, -2 takes the smallest, -3 the largest, and a
// positive number is the size itself. Positions stay.
TEST(Layout, SizeRectsTakesASizeTheSmallestOrTheLargest)
{
  struct TCase {
    Integer W, H;
    std::vector<TRect> In, Out;
  };
  // The first rectangle, 50 by 20, is neither smallest nor largest in either direction, so a size
  // wrongly taken from the first one would show.
  const std::vector<TRect> Three = Row({Bounds(0, 0, 50, 20), Bounds(0, 30, 80, 10), Bounds(0, 60, 30, 40)});
  const TCase Cases[] = {
      {-3, -1, Three, Row({Bounds(0, 0, 80, 20), Bounds(0, 30, 80, 10), Bounds(0, 60, 80, 40)})},
      {-2, -3, Three, Row({Bounds(0, 0, 30, 40), Bounds(0, 30, 30, 40), Bounds(0, 60, 30, 40)})},
      {120, 0, Three, Row({Bounds(0, 0, 120, 20), Bounds(0, 30, 120, 10), Bounds(0, 60, 120, 40)})},
      {-1, 25, Three, Row({Bounds(0, 0, 50, 25), Bounds(0, 30, 80, 25), Bounds(0, 60, 30, 25)})},
      {-3, 33, Row({Bounds(1, 2, 50, 20)}), Row({Bounds(1, 2, 50, 33)})},  // one alone takes only a size
  };
  for (const TCase& Case : Cases) {
    std::vector<TRect> Rects = Case.In;
    SizeRects(Rects, Case.W, Case.H);
    EXPECT_EQ(Rects, Case.Out) << Case.W << " x " << Case.H;
  }
}

// Most sizes are odd, so halving them lands on a half. Inner1 has Panel1 as its parent and
// OpenDialog1 is moved through its icon, which gives the selection tests a control from another
// parent and a component that is not a control.
const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Button1: TButton",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    TabOrder = 0",
    "  end",
    "  object Button2: TButton",
    "    Left = 120",
    "    Top = 40",
    "    Width = 50",
    "    Height = 25",
    "    TabOrder = 1",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 100",
    "    Width = 201",
    "    Height = 101",
    "    TabOrder = 2",
    "    object Inner1: TButton",
    "      Left = 8",
    "      Top = 8",
    "      Width = 25",
    "      Height = 21",
    "      TabOrder = 0",
    "    end",
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 320",
    "    Top = 24",
    "  end",
    "end",
});

class LayoutCommands : public TDesignFixture {
protected:
  void SelectNames(std::initializer_list<const char*> Names)
  {
    // The selection is emptied first because the order of the names matters: the first one added
    // becomes the reference for aligning. The bus is cleared last, so later counts hold only what
    // the command under test sent.
    Designer->SelectComponent(nullptr);
    for (const char* Name : Names) Designer->AddToSelection(Find(Name));
    Bus.Clear();
  }
};

TEST_F(LayoutCommands, AlignmentMovesIconsAsBoxesAndKeepsOneParent)
{
  Design(Sample);
  SelectNames({"Button2", "Button1", "OpenDialog1", "Inner1"});
  Designer->AlignSelection(1, 2);  // left sides and tops of Button2
  EXPECT_EQ(BoundsOf("Button1"), Bounds(120, 40, 75, 25));
  TComponentContainer* Icon = Designer->IconOf(Find("OpenDialog1"));
  EXPECT_EQ(Icon->Left(), 120);
  EXPECT_EQ(Icon->Top(), 40);
  EXPECT_EQ(BoundsOf("Inner1"), Bounds(8, 8, 25, 21));  // in another parent: left out
  EXPECT_EQ(Selected(), "Button2,Button1,OpenDialog1");
  // Two components moved, yet the whole command sends one message.
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);

  SelectNames({});
  Designer->AlignSelection(1, 2);  // nothing selected: nothing at all
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 0);
}

// The selection does not limit scaling: with Button1 alone selected, Button2 shrinks as well, and
// so does Inner1 inside the panel.
TEST_F(LayoutCommands, ScalingHalvesEverySizeOnTheFormAndNoPosition)
{
  Design(Sample);
  SelectNames({"Button1"});
  Designer->ScaleControls(0.5);
  EXPECT_EQ(BoundsOf("Button1"), Bounds(16, 16, 38, 12));  // 37.5 and 12.5: halves to even
  EXPECT_EQ(BoundsOf("Button2"), Bounds(120, 40, 25, 12));
  // 201 and 101 halve to 100.5 and 50.5, which go down to the even number; rounding halves up
  // would give 101 and 51.
  EXPECT_EQ(BoundsOf("Panel1"), Bounds(16, 100, 100, 50));
  EXPECT_EQ(BoundsOf("Inner1"), Bounds(8, 8, 12, 10));
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);
}

// Each answer is queued before the command that opens its dialog, because the dialog is over by
// the time SendCommand returns. The steps build on each other: the bounds one dialog leaves are
// the input of the next.
TEST_F(LayoutCommands, TheDialogsAnsweredAsAUserWouldChooseTheCommand)
{
  Design(Sample);
  SelectNames({"Button1", "Button2"});
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TAlignmentForm&>(Form);
    EXPECT_EQ(Dialog.HorzGroup()->ItemIndex(), 0);
    EXPECT_EQ(Dialog.HorzGroup()->Items()->Count(), 6);
    // Items are numbered without gaps while the alignment codes are not: item 3 here stands for
    // code 4, and in the vertical group for code 5.
    Dialog.HorzGroup()->SetItemIndex(3);  // right sides
    Dialog.VertGroup()->SetItemIndex(3);  // bottoms
  });
  SendCommand(OCM_ALIGNDIALOG);
  EXPECT_EQ(NoHuman.Questions().back().Caption, "Alignment");
  // Button1 ends at 16 + 75 = 91 and 16 + 25 = 41, so Button2 goes to 91 - 50 = 41 and 41 - 25 =
  // 16.
  EXPECT_EQ(BoundsOf("Button2"), Bounds(41, 16, 50, 25));

  // Size: a typed width below 1 or no number is refused and the dialog stays; then 120, and the tallest.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TSizeForm&>(Form);
    Dialog.WidthGroup()->SetItemIndex(3);
    Dialog.HeightGroup()->SetItemIndex(2);
    // SizeRects reads -2 and -3 as smallest and largest, so a typed one that got through would
    // choose a rule instead of a width.
    for (const char* Bad : {"0", "-2", "-3", "abc", ""}) {
      Dialog.WidthEdit()->SetText(Bad);
      EXPECT_THROW(Dialog.OkButton()->Click(), EConvertError) << Bad;
      EXPECT_EQ(Dialog.ModalResult(), mrNone) << Bad;
    }
    Dialog.WidthEdit()->SetText("120");
    Dialog.OkButton()->Click();
    EXPECT_EQ(Dialog.ModalResult(), mrOk);
  });
  // Makes Button2 the taller one, 31 against 25, so Button1 has to change height for the check to
  // pass.
  Control("Button2")->SetBounds(41, 16, 50, 31);
  SendCommand(OCM_SIZEDIALOG);
  EXPECT_EQ(BoundsOf("Button1"), Bounds(16, 16, 120, 31));
  EXPECT_EQ(BoundsOf("Button2"), Bounds(41, 16, 120, 31));

  // Cancelled: nothing changes.
  NoHuman.AnswerForm(mrCancel);
  SendCommand(OCM_SIZEDIALOG);
  EXPECT_EQ(BoundsOf("Button1"), Bounds(16, 16, 120, 31));

  // Scale at 50 per cent.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TScaleForm&>(Form);
    EXPECT_EQ(Dialog.FactorUpDown()->Position(), 100);
    Dialog.FactorUpDown()->SetPosition(50);
  });
  SendCommand(OCM_SCALEDIALOG);
  // 120 and 31 halve to 60 and 15.5, and 15.5 goes up to the even 16.
  EXPECT_EQ(BoundsOf("Button1"), Bounds(16, 16, 60, 16));
  // An answer left over would mean that a dialog did not open, which the unchanged bounds after
  // the cancelled one could not show by themselves.
  EXPECT_EQ(NoHuman.Pending(), 0);
}

TEST_F(LayoutCommands, ThePalettesButtonsAlignTheSelectionOfTheFormInFront)
{
  Design(Sample);
  SendCommand(OCM_ALIGNPALETTE);
  ASSERT_TRUE(AlignForm);
  EXPECT_FALSE(IsNotToolWindow(AlignForm));
  struct TCase {
    const char* Name;
    const char* Hint;
    NativeUInt H;
    NativeInt V;
  };
  // The rows stand in the order of Buttons(0) to Buttons(9) and are paired with them by index, so
  // reordering the buttons means reordering the rows. Each row has one code other than 0, as a
  // button works along a single axis. Hints are compared exactly, including the blank that ends
  // the one for vertical spacing.
  const TCase Cases[] = {
      {"LeftEdges", "Align left edges", 1, 0},           {"HorzCenters", "Align horizontal centers", 3, 0},
      {"CenterHinWindow", "Center horizontally in window", 7, 0},
      {"SpaceEquallyHor", "Space equally, horizontally", 6, 0},
      {"RightEdges", "Align right edges", 4, 0},         {"TopEdges", "Align tops", 0, 2},
      {"VertCenters", "Align vertical centers", 0, 3},   {"CenterVertinForm", "Center vertically in window", 0, 7},
      {"VSpaceequal", "Space equally, vertically ", 0, 6}, {"BottomEdges", "Align bottoms", 0, 5},
  };
  for (Integer I = 0; I < 10; ++I) {
    TSpeedButton* Button = AlignForm->Buttons(I);
    EXPECT_EQ(Button->Name(), Cases[I].Name);
    EXPECT_EQ(Button->Hint(), Cases[I].Hint);
    Bus.Clear();
    Button->Click();
    // Stops the test when no message came, because back() on an empty list is undefined.
    ASSERT_EQ(Bus.Count(OCM_ALIGNSELECTION), 1) << Cases[I].Name;
    EXPECT_EQ(Bus.Entries.back().WParam, Cases[I].H) << Cases[I].Name;
    EXPECT_EQ(Bus.Entries.back().LParam, Cases[I].V) << Cases[I].Name;
  }

  // A real click on "Space equally, horizontally": the designed form is still the one in front.
  ASSERT_TRUE(ShowActive(Form.get()));
  SelectNames({"Button1", "Button2", "OpenDialog1"});
  Control("Button2")->SetBounds(140, 40, 50, 25);
  Pump(50);
  AlignForm->Show();
  Pump(100);
  TSpeedButton* Space = AlignForm->Buttons(3);
  // Aims at a point of the button on the screen, unlike the direct Click() calls in the loop, so
  // window activation takes part.
  Click(Space->ClientToScreen({18, 17}));
  // Button1 16..91, the icon from 320: the gap ((320 - 16 - 75) - 50) div 2 = 89, the icon at 319.
  EXPECT_EQ(BoundsOf("Button2"), Bounds(180, 40, 50, 25));
  // Button2 goes to 16 + 75 + 89 = 180 and the icon to 180 + 50 + 89 = 319, not 320, since 179 div
  // 2 drops a remainder of 1.
  EXPECT_EQ(Designer->IconOf(Find("OpenDialog1"))->Left(), 319);

  // Its menu keeps it on top or not.
  AlignForm->Menu()->Items()->Items(0)->Click();
  EXPECT_EQ(AlignForm->FormStyle(), fsStayOnTop);
  AlignForm->Menu()->Items()->Items(0)->Click();
  EXPECT_EQ(AlignForm->FormStyle(), fsNormal);
  AlignForm->Menu()->Items()->Items(1)->Click();
  EXPECT_FALSE(AlignForm->Visible());
}

}  // namespace
