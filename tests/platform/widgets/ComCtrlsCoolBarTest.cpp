// The cool bar: bands holding the bar's controls, rows and the bar's height, and bands the user drags
// to other widths and rows.
#include "CommonControlsTesting.h"

using namespace CommonControlsTesting;

namespace {

class CoolBarTest : public TComCtrlsFixture {
protected:
  TCoolBar* Bar = nullptr;
  TEdit* Edit = nullptr;
  TButton* Button = nullptr;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Bar = new TCoolBar(Form.get());
    Bar->SetName("Bar");
    Bar->SetParent(Form.get());
    Edit = new TEdit(Form.get());
    Edit->SetName("Edit");
    Edit->SetParent(Bar);  // a control put on the bar gets a band of its own
    Button = new TButton(Form.get());
    Button->SetName("Go");
    Button->SetCaption("Go");
    Button->SetParent(Bar);
  }
  bool Inside(TControl* Control, const TRect& R)
  {
    TRect B = Control->BoundsRect();
    return B.Left >= R.Left && B.Top >= R.Top && B.Right <= R.Right && B.Bottom <= R.Bottom;
  }
  static void Drag(TWinControl* Control, TPoint From, TPoint To)
  {
    TPoint A = Control->ClientToScreen(From), B = Control->ClientToScreen(To);
    MoveMouseTo(A);
    INPUT In{};
    In.type = INPUT_MOUSE;
    In.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &In, sizeof In);
    Pump(60);
    for (int Step = 1; Step <= 6; ++Step) MoveMouseTo({A.X + (B.X - A.X) * Step / 6, A.Y + (B.Y - A.Y) * Step / 6});
    In.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &In, sizeof In);
    Pump(100);
  }
};

TEST_F(CoolBarTest, BandsHoldTheBarsControlsInRowsAndTheBarFollowsItsRows)
{
  ASSERT_EQ(Bar->Bands()->Count(), 2);
  TCoolBand* Find = Bar->Bands()->Items(0);
  TCoolBand* Go = Bar->Bands()->Items(1);
  EXPECT_EQ(Find->Control(), Edit);
  EXPECT_EQ(Go->Control(), Button);
  Find->SetText("Find");
  Find->SetWidth(220);
  Go->SetBreak(false);
  Go->SetWidth(120);
  Bar->SetAutoSize(true);

  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_EQ(SendMessageW(Bar->Handle(), RB_GETBANDCOUNT, 0, 0), 2);
  EXPECT_EQ(Bar->RowCount(), 1);
  EXPECT_EQ(GetParent(Edit->Handle()), Bar->Handle());
  EXPECT_EQ(GetParent(Button->Handle()), Bar->Handle());
  // Each control lies in its band, as high as the band's MinHeight, the edit after the band's title.
  TRect FindRect = Bar->BandRect(0), GoRect = Bar->BandRect(1);
  EXPECT_TRUE(Inside(Edit, FindRect));
  EXPECT_TRUE(Inside(Button, GoRect));
  EXPECT_LT(FindRect.Right, GoRect.Left + 1);
  EXPECT_EQ(Edit->Height(), 25);
  EXPECT_GT(Edit->Left(), FindRect.Left + 10);
  EXPECT_EQ(Edit->Top(), Button->Top());
  Integer OneRow = Bar->Height();

  // A break starts a second row; AutoSize makes room for it.
  Go->SetBreak(true);
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_GT(Bar->Height(), OneRow + 20);
  EXPECT_GT(Button->Top(), Edit->Top() + 20);
  EXPECT_EQ(Form->Controls(0), Bar);

  // A hidden band takes no row; a band keeps its place when its control goes.
  Go->SetVisible(false);
  EXPECT_EQ(Bar->RowCount(), 1);
  EXPECT_EQ(Bar->Height(), OneRow);
  Go->SetVisible(true);
  delete Edit;
  EXPECT_EQ(Find->Control(), nullptr);
  EXPECT_EQ(Bar->Bands()->Count(), 2);
  EXPECT_EQ(SendMessageW(Bar->Handle(), RB_GETBANDCOUNT, 0, 0), 2);

  // One control, one band: moving it into another band empties the first.
  Find->SetControl(Button);
  EXPECT_EQ(Go->Control(), nullptr);
  EXPECT_TRUE(Inside(Button, Bar->BandRect(0)));
  EXPECT_EQ(GetParent(Button->Handle()), Bar->Handle());
  EXPECT_THROW(Go->SetControl(Bar), EInvalidOperation);
}

TEST_F(CoolBarTest, DraggingABandsGripperSizesTheBandsAndTellsOnChange)
{
  TCoolBand* Find = Bar->Bands()->Items(0);
  TCoolBand* Go = Bar->Bands()->Items(1);
  Find->SetWidth(200);
  Go->SetBreak(false);
  Go->SetWidth(200);
  Bar->SetFixedOrder(true);
  Bar->FOnChange = Bind<&TEventLog::Change>(&Log);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  Form->Update();
  EXPECT_TRUE(Log.Entries.empty());  // laying the bands out is no change of the user's

  TRect GoRect = Bar->BandRect(1);
  Integer Y = (GoRect.Top + GoRect.Bottom) / 2;
  Drag(Bar, Point(GoRect.Left + 4, Y), Point(GoRect.Left - 70, Y));
  EXPECT_EQ(Log.Joined(), "Change Bar");
  EXPECT_LT(Find->Width(), 160);
  EXPECT_EQ(Bar->BandRect(1).Left, GoRect.Left - 74 + 4) << "the band went where the mouse let go";
  EXPECT_EQ(Find->Index(), 0);
  EXPECT_TRUE(Inside(Button, Bar->BandRect(1)));
}

TEST_F(CoolBarTest, ABandDraggedToAnotherRowGoesThereInTheBands)
{
  TCoolBand* Find = Bar->Bands()->Items(0);
  TCoolBand* Go = Bar->Bands()->Items(1);
  Find->SetWidth(200);
  Go->SetBreak(false);
  Go->SetWidth(200);
  Bar->SetAutoSize(true);
  Bar->FOnChange = Bind<&TEventLog::Change>(&Log);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  Form->Update();
  ASSERT_EQ(Bar->RowCount(), 1);

  TRect GoRect = Bar->BandRect(1);
  Drag(Bar, Point(GoRect.Left + 4, (GoRect.Top + GoRect.Bottom) / 2), Point(GoRect.Left + 4, GoRect.Bottom + 12));
  EXPECT_EQ(Log.Joined(), "Change Bar");
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_TRUE(Go->Break());
  EXPECT_EQ(Bar->Bands()->Items(1), Go);
  EXPECT_TRUE(Inside(Button, Bar->BandRect(1)));
  EXPECT_GT(Button->Top(), Edit->Top() + 20);
}

}  // namespace
