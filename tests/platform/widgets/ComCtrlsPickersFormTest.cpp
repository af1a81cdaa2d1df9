// A form with a cool bar, date and time pickers and an animation: read from its text into a plain TForm,
// written back to the same text, shown and painted; and the real form file with an animation.
#include <gtest/gtest.h>


#include "ComCtrlsTesting.h"
#include "WidgetsTesting.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;

namespace {

class PickersFormTest : public TComCtrlsFixture {
protected:
  // The form's text with the animation's clip where it is on this machine.
  String Source()
  {
    String Text = FixtureText(SourcePath("tests/platform/widgets/dfm/PickersForm.dfm"));
    auto At = Text.find("'CLIP'");
    if (At != String::npos) Text.replace(At, 6, "'" + SourcePath("tests/platform/widgets/avi/TestSrc.avi") + "'");
    return Text;
  }
};

TEST_F(PickersFormTest, TheFormReadsWritesBackTheSameShowsAndPaints)
{
  String Text = Source();
  ASSERT_FALSE(Text.empty());
  TFormText Io;
  FForm.reset(new TForm(nullptr));
  Io.Read(Text, FForm.get());
  TForm* Form = FForm.get();
  auto* Bar = dynamic_cast<TCoolBar*>(Form->FindComponent("CoolBar1"));
  auto* Due = dynamic_cast<TDateTimePicker*>(Form->FindComponent("DueDate"));
  auto* Start = dynamic_cast<TDateTimePicker*>(Form->FindComponent("StartTime"));
  auto* Busy = dynamic_cast<TAnimate*>(Form->FindComponent("Busy"));
  ASSERT_TRUE(Bar && Due && Start && Busy);

  ASSERT_EQ(Bar->Bands()->Count(), 3);
  EXPECT_EQ(Bar->Bands()->Items(0)->Control(), Form->FindComponent("FindEdit"));
  EXPECT_EQ(Bar->Bands()->Items(1)->Control(), Form->FindComponent("GoButton"));
  EXPECT_EQ(Bar->Bands()->Items(2)->Control(), nullptr);
  EXPECT_EQ(Bar->Bands()->Items(2)->Color(), clInfoBk);
  EXPECT_EQ(Bar->Bands()->Items(1)->Color(), clBtnFace);  // the bar's
  EXPECT_EQ(Bar->Constraints()->MinHeight(), 30);
  EXPECT_FALSE(Due->Checked());
  EXPECT_EQ(Due->Date(), EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(Due->MinDate(), EncodeDate(2000, 1, 1));
  EXPECT_EQ(Due->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(Due->Constraints()->MinWidth(), 120);
  EXPECT_EQ(Start->Kind(), dtkTime);
  EXPECT_EQ(Busy->FrameCount(), 10);
  EXPECT_TRUE(Busy->Open());
  EXPECT_TRUE(Busy->Active());
  EXPECT_EQ(Busy->Anchors(), (TAnchors{akTop, akRight}));
  EXPECT_EQ(Busy->Constraints()->MinWidth(), 48);

  EXPECT_EQ(Unix(Io.Write(Form)), Text);

  TDesktopInputLock Lock;
  Form->SetLeft(40);
  Form->SetTop(40);
  ASSERT_TRUE(ShowActive(Form));
  Form->Update();
  Pump(100);
  EXPECT_EQ(SendMessageW(Bar->Handle(), RB_GETBANDCOUNT, 0, 0), 3);
  EXPECT_EQ(Bar->RowCount(), 2);
  SYSTEMTIME Time{};
  EXPECT_EQ(SendMessageW(Due->Handle(), DTM_GETSYSTEMTIME, 0, LPARAM(&Time)), GDT_NONE);
  EXPECT_EQ(SendMessageW(Start->Handle(), DTM_GETSYSTEMTIME, 0, LPARAM(&Time)), GDT_VALID);
  EXPECT_EQ(Time.wHour, 10);
  EXPECT_EQ(Time.wMinute, 30);
  // The band of its own colour has it, the others the bar's (Wine's rebar paints neither).
  REBARBANDINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = RBBIM_COLORS;
  ASSERT_TRUE(SendMessageW(Bar->Handle(), RB_GETBANDINFOW, 2, LPARAM(&Info)));
  EXPECT_EQ(Info.clrBack, COLORREF(ColorToRGB(clInfoBk)));
  ASSERT_TRUE(SendMessageW(Bar->Handle(), RB_GETBANDINFOW, 1, LPARAM(&Info)));
  EXPECT_EQ(Info.clrBack, COLORREF(ColorToRGB(clBtnFace)));
}

// The real form with an animation (a shell clip, opened only when played) reads, and its animation writes
// back the same. The form itself comes from a later designer whose forms default to other sizes and
// fonts: only the animation's part is compared.
TEST_F(PickersFormTest, TheAnimationOfARealFormWritesBackTheSame)
{
  String Text =
      FixtureText(SourcePath("tests/platform/classes/dfm/dfm-standard/jvcl_devtools_BPRfix_BPRfixScanForm.dfm"));
  ASSERT_FALSE(Text.empty());
  TFormText Io;
  FForm.reset(new TForm(nullptr));
  Io.Read(Text, FForm.get());
  auto* Anim = dynamic_cast<TAnimate*>(FForm->FindComponent("Animate1"));
  ASSERT_TRUE(Anim);
  EXPECT_EQ(Anim->CommonAVI(), aviFindFile);
  EXPECT_EQ(Anim->StopFrame(), 8);
  EXPECT_FALSE(Anim->Open());
  auto Block = [](const String& Form) {
    std::size_t From = Form.find("  object Animate1: TAnimate");
    return From == String::npos ? String() : Form.substr(From, Form.find("  end\n", From) + 6 - From);
  };
  ASSERT_FALSE(Block(Text).empty());
  EXPECT_EQ(Block(Unix(Io.Write(FForm.get()))), Block(Text));
}

}  // namespace
