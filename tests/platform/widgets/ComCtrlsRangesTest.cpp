// The progress bar, track bar and up-down: real keys and clicks, and the range rules.
#include "CommonControlsTesting.h"

using namespace CommonControlsTesting;

namespace {

using RangesTest = TComCtrlsFixture;

TEST_F(RangesTest, ProgressBarStaysInItsRangeAcrossANewWindow)
{
  auto* Bar = new TProgressBar(Form.get());
  Bar->SetParent(Form.get());
  Bar->SetStep(30);
  // Three steps of 30 from 0 reach 90, which leaves only 10 below Max, so the step after them
  // would make 120 if it were not cut short.
  for (int I = 0; I < 3; ++I) Bar->StepIt();
  EXPECT_EQ(Bar->Position(), 90);
  Bar->StepIt();
  EXPECT_EQ(Bar->Position(), 100);  // stops at Max
  // A negative amount steps back: 100 - 150 would be -50, and Min holds it at 0.
  Bar->StepBy(-150);
  EXPECT_EQ(Bar->Position(), 0);
  Bar->SetPosition(40);
  Bar->SetSmooth(true);  // a new window keeps the position
  Bar->HandleNeeded();
  // Asked of the control itself, since Position() alone would not show that the new window was
  // given the value.
  EXPECT_EQ(SendMessageW(Bar->Handle(), PBM_GETPOS, 0, 0), 40);
  // Lowering Max below the position of 40 pulls the position down with it.
  Bar->SetMax(20);
  EXPECT_EQ(Bar->Position(), 20);
  // Min may not pass Max, now 20: the call throws and leaves Min as it was.
  EXPECT_THROW(Bar->SetMin(30), EInvalidOperation);
  EXPECT_EQ(Bar->Min(), 0);
}

TEST_F(RangesTest, TrackBarKeysMoveTheThumbAndFireOnChange)
{
  auto* Track = new TTrackBar(Form.get());
  Track->SetName("Track");
  Track->SetParent(Form.get());
  Track->SetBounds(10, 10, 200, 45);
  Track->SetMax(20);
  Track->SetPageSize(5);
  // Bound before the position is set, so that an event fired by SetPosition would show up in the
  // log.
  Track->FOnChange = Bind<&TEventLog::Change>(&Log);
  Track->SetPosition(3);  // not the user's: no OnChange
  EXPECT_TRUE(Log.Entries.empty());

  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Track));
  Press(VK_RIGHT);
  EXPECT_EQ(Track->Position(), 4);
  ASSERT_FALSE(Log.Entries.empty());
  EXPECT_EQ(Log.Entries.front(), "Change Track");
  // A page is 5 here, so the thumb goes from 4 to 9.
  Press(VK_NEXT);
  EXPECT_EQ(Track->Position(), 9);
  Press(VK_END);
  EXPECT_EQ(Track->Position(), 20);
  Press(VK_RIGHT);  // at the end it stays
  EXPECT_EQ(Track->Position(), 20);
}

// An edit with an up-down that steps by 3 up to 10. The step does not divide the range, so the
// last one, from 9, has to be cut short.
class UpDownTest : public TComCtrlsFixture {
protected:
  TEdit* Edit = nullptr;
  TUpDown* UpDown = nullptr;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Edit = new TEdit(Form.get());
    Edit->SetName("Edit");
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 80, 21);
    UpDown = new TUpDown(Form.get());
    UpDown->SetName("Spin");
    UpDown->SetParent(Form.get());
    UpDown->SetMax(10);
    UpDown->SetIncrement(3);
    UpDown->SetAssociate(Edit);
    UpDown->FOnChanging = Bind<&TEventLog::Changing>(&Log);
    UpDown->FOnClick = Bind<&TEventLog::UDClick>(&Log);
  }
  void ClickArrow(bool Up)
  {
    Integer H = UpDown->Height();
    // Aims at the middle of the upper or lower half: with a height of 20, at 5 or 15.
    Click(UpDown, Point(UpDown->Width() / 2, Up ? H / 4 : H * 3 / 4));
  }
};

TEST_F(UpDownTest, ArrowsStepTheAssociatedEditAndAVetoKeepsIt)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Edit->Text(), "0");
  // The up-down placed itself at the edit's right edge; the edit keeps its width.
  EXPECT_EQ(UpDown->Left(), Edit->Left() + Edit->Width());
  EXPECT_EQ(Edit->Width(), 80);

  ClickArrow(true);
  EXPECT_EQ(UpDown->Position(), 3);
  EXPECT_EQ(Edit->Text(), "3");
  EXPECT_EQ(Log.Joined(), "Changing Spin | Click Spin next");

  Log.Entries.clear();
  // The refusal comes at the Changing stage, so neither the position nor the text moves and no
  // Click follows.
  Log.Allow = false;
  ClickArrow(true);
  EXPECT_EQ(UpDown->Position(), 3);
  EXPECT_EQ(Edit->Text(), "3");
  EXPECT_EQ(Log.Joined(), "Changing Spin");

  // Arrow keys in the edit step as well, down to Min and no further.
  Log.Allow = true;
  ASSERT_TRUE(FocusOn(Edit));
  Press(VK_DOWN);
  EXPECT_EQ(Edit->Text(), "0");
  Press(VK_DOWN);
  EXPECT_EQ(Edit->Text(), "0");
  // From 0 the four presses give 3, 6, 9 and then Max.
  Press(VK_UP);
  Press(VK_UP);
  Press(VK_UP);
  Press(VK_UP);
  EXPECT_EQ(Edit->Text(), "10");  // Max, not 12
  EXPECT_EQ(UpDown->Position(), 10);
}

TEST_F(UpDownTest, WrapGoesRoundAndTheAssociateMayGo)
{
  UpDown->SetWrap(true);
  UpDown->SetIncrement(1);
  UpDown->SetPosition(10);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Edit->Text(), "10");
  ClickArrow(true);
  EXPECT_EQ(UpDown->Position(), 0);
  EXPECT_EQ(Log.Entries.back(), "Click Spin next");

  // Wrapping works the other way too: one step below Min lands on Max.
  ClickArrow(false);
  EXPECT_EQ(UpDown->Position(), 10);
  EXPECT_EQ(Log.Entries.back(), "Click Spin prev");
  EXPECT_EQ(Edit->Text(), "10");

  delete Edit;  // the up-down forgets it
  EXPECT_EQ(UpDown->Associate(), nullptr);
  // With no edit left to write to, the position can still be set.
  UpDown->SetPosition(4);
  EXPECT_EQ(UpDown->Position(), 4);
}

}  // namespace
