// The tool bar's buttons through real clicks: OnClick, check buttons and their groups.
#include "CommonControlsTesting.h"

using namespace CommonControlsTesting;

namespace {

class ToolBarTest : public TComCtrlsFixture {
protected:
  TToolBar* Bar = nullptr;
  std::vector<TToolButton*> Buttons;

  TToolButton* AddButton(const String& Name, TToolButtonStyle Style, bool Grouped = false)
  {
    auto* Button = new TToolButton(Form.get());
    Button->SetName(Name);
    Button->SetStyle(Style);
    Button->SetGrouped(Grouped);
    Button->SetParent(Bar);
    Button->FOnClick = Bind<&TEventLog::Click>(&Log);
    Buttons.push_back(Button);
    return Button;
  }
  void ClickOn(TToolButton* Button)
  {
    Click(Bar, Point(Button->Left() + Button->Width() / 2, Button->Top() + Button->Height() / 2));
  }

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Bar = new TToolBar(Form.get());
    Bar->SetName("Bar");
    Bar->SetParent(Form.get());
    Bar->SetShowCaptions(true);
    Bar->SetButtonWidth(50);
    AddButton("New", tbsButton);
    AddButton("Sep", tbsSeparator);
    AddButton("Select", tbsCheck, true);
    AddButton("Line", tbsCheck, true);
    AddButton("Bold", tbsCheck);
  }
};

TEST_F(ToolBarTest, ButtonsLieWhereTheCommonControlPutsThem)
{
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_EQ(SendMessageW(Bar->Handle(), TB_BUTTONCOUNT, 0, 0), 5);
  EXPECT_EQ(Buttons[0]->Left(), 0);
  EXPECT_EQ(Buttons[0]->Width(), 50);
  EXPECT_EQ(Buttons[1]->Width(), 8);  // the separator keeps its own width
  EXPECT_EQ(Buttons[2]->Left(), 58);
  EXPECT_EQ(Bar->Buttons(3), Buttons[3]);
  // A button freed leaves the bar, and the rest close up.
  delete Buttons[1];
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_BUTTONCOUNT, 0, 0), 4);
  EXPECT_EQ(Buttons[2]->Left(), 50);
  EXPECT_EQ(Buttons[2]->Index(), 1);
}

TEST_F(ToolBarTest, ClicksFireOnClickAndCheckButtonsKeepTheirGroup)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ClickOn(Buttons[0]);
  EXPECT_EQ(Log.Joined(), "Click New");
  EXPECT_FALSE(Buttons[0]->Down());

  // Grouped check buttons: one down at a time, and a click on the one down leaves it down.
  ClickOn(Buttons[2]);
  EXPECT_TRUE(Buttons[2]->Down());
  ClickOn(Buttons[3]);
  EXPECT_TRUE(Buttons[3]->Down());
  EXPECT_FALSE(Buttons[2]->Down());
  ClickOn(Buttons[3]);
  EXPECT_TRUE(Buttons[3]->Down());
  // A check button alone toggles.
  ClickOn(Buttons[4]);
  EXPECT_TRUE(Buttons[4]->Down());
  ClickOn(Buttons[4]);
  EXPECT_FALSE(Buttons[4]->Down());
  EXPECT_EQ(Log.Joined(), "Click New | Click Select | Click Line | Click Line | Click Bold | Click Bold");

  // Down set in code goes to the control, and takes the group's other button up.
  Buttons[2]->SetDown(true);
  EXPECT_FALSE(Buttons[3]->Down());
  EXPECT_TRUE(SendMessageW(Bar->Handle(), TB_ISBUTTONCHECKED, 3, 0));
  EXPECT_FALSE(SendMessageW(Bar->Handle(), TB_ISBUTTONCHECKED, 4, 0));

  // A disabled button takes no click.
  Log.Entries.clear();
  Buttons[0]->SetEnabled(false);
  ClickOn(Buttons[0]);
  EXPECT_TRUE(Log.Entries.empty()) << Log.Joined();
}

// A flat bar draws a button hot only under the mouse: shown with its form, with the mouse elsewhere, no
// button is hot, and the bar, no tab stop, has not taken the focus.
TEST_F(ToolBarTest, AFlatBarShowsNoButtonHotWhileTheMouseIsElsewhere)
{
  TDesktopInputLock Lock;
  Bar->SetFlat(true);
  auto* Edit = new TTestEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetTop(60);
  MoveMouseTo(Point(2, 2));
  ASSERT_TRUE(ShowActive(Form.get()));
  Pump(60);
  EXPECT_NE(GetFocus(), Bar->Handle());
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_GETHOTITEM, 0, 0), -1);
  // The same when the form has nothing else to focus.
  Form->Hide();
  delete Edit;
  ASSERT_TRUE(ShowActive(Form.get()));
  Pump(60);
  EXPECT_NE(GetFocus(), Bar->Handle());
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_GETHOTITEM, 0, 0), -1);
}

}  // namespace
