// The tab control and the page control through real input: clicks on tabs, the OnChanging veto, Ctrl+Tab.
#include "CommonControlsTesting.h"

#include "platform/classes/Lists.h"

using namespace CommonControlsTesting;

CORVANE_PUBLISHED(TEventLog, C) {}
CORVANE_PUBLISHED(TTestEdit, C) {}

namespace {

class PageControlTest : public TComCtrlsFixture {
protected:
  TPageControl* Pages = nullptr;
  TTabSheet* Sheet[3] = {};
  TTestEdit* Edit[3] = {};

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Pages = new TPageControl(Form.get());
    Pages->SetName("Pages");
    Pages->SetParent(Form.get());
    Pages->SetBounds(8, 8, 380, 240);
    for (int I = 0; I < 3; ++I) {
      Sheet[I] = new TTabSheet(Form.get());
      Sheet[I]->SetName("Sheet" + std::to_string(I));
      Sheet[I]->SetCaption("Page number " + std::to_string(I));
      Sheet[I]->SetPageControl(Pages);
      Edit[I] = new TTestEdit(Form.get());
      Edit[I]->SetName("Edit" + std::to_string(I));
      Edit[I]->SetBounds(10, 10, 100, 21);
      Edit[I]->SetParent(Sheet[I]);
    }
    Pages->SetActivePage(Sheet[0]);
    Pages->FOnChanging = Bind<&TEventLog::Changing>(&Log);
    Pages->FOnChange = Bind<&TEventLog::Change>(&Log);
  }

  // The middle of the tab of Page, in the page control's client coordinates.
  TPoint TabCenter(TTabSheet* Page)
  {
    TRect R = Pages->TabRect(Page->TabIndex());
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

TEST_F(PageControlTest, PagesFollowTheirSheetsAndTabs)
{
  ASSERT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->Pages(1), Sheet[1]);
  EXPECT_EQ(Sheet[2]->PageIndex(), 2);
  EXPECT_THROW(Pages->Pages(3), EListError);

  Sheet[1]->SetTabVisible(false);
  EXPECT_EQ(Sheet[1]->TabIndex(), -1);
  EXPECT_EQ(Sheet[2]->TabIndex(), 1);
  EXPECT_EQ(Pages->FindNextPage(Sheet[0], true, true), Sheet[2]);
  EXPECT_EQ(Pages->FindNextPage(Sheet[0], true, false), Sheet[1]);
  EXPECT_EQ(Pages->FindNextPage(Sheet[0], false, true), Sheet[2]);  // round the end
  Sheet[1]->SetTabVisible(true);

  Sheet[2]->SetPageIndex(0);
  EXPECT_EQ(Pages->Pages(0), Sheet[2]);
  EXPECT_EQ(Sheet[0]->PageIndex(), 1);

  // The active page shows; the others hide. Freeing the active page turns to the next.
  Pages->SetActivePage(Sheet[1]);
  EXPECT_TRUE(Sheet[1]->Visible());
  EXPECT_FALSE(Sheet[0]->Visible());
  delete Sheet[1];
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_NE(Pages->ActivePage(), nullptr);
  EXPECT_TRUE(Pages->ActivePage()->Visible());

  // A sheet moved to another parent leaves the pages.
  Sheet[0]->SetParent(Form.get());
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Sheet[0]->PageControl(), nullptr);
  EXPECT_TRUE(Log.Entries.empty()) << Log.Joined();  // nothing here was the user's doing
}

TEST_F(PageControlTest, ClickingATabAsksThenChangesAndAVetoKeepsThePage)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  // The page fills the display area under the tabs.
  TRect Display = Pages->DisplayRect();
  EXPECT_GT(Display.Top, 10);
  EXPECT_EQ(Sheet[0]->BoundsRect(), Display);

  Click(Pages, TabCenter(Sheet[2]));
  EXPECT_EQ(Log.Joined(), "Changing Pages | Change Pages");
  EXPECT_EQ(Pages->ActivePage(), Sheet[2]);
  EXPECT_TRUE(Sheet[2]->Visible());
  EXPECT_FALSE(Sheet[0]->Visible());
  EXPECT_EQ(Pages->TabIndex(), 2);

  Log.Entries.clear();
  Log.Allow = false;
  Click(Pages, TabCenter(Sheet[1]));
  EXPECT_EQ(Log.Joined(), "Changing Pages");
  EXPECT_EQ(Pages->ActivePage(), Sheet[2]);
  EXPECT_EQ(Pages->TabIndex(), 2);
  EXPECT_FALSE(Sheet[1]->Visible());
}

TEST_F(PageControlTest, CtrlTabTurnsThePagesFromAControlOnThePage)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Edit[0]));
  Press(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(Pages->ActivePage(), Sheet[1]);
  EXPECT_EQ(Log.Joined(), "Changing Pages | Change Pages");
  // The focus went along to the new page.
  EXPECT_TRUE(Edit[1]->Focused());

  Press(VK_TAB, {VK_CONTROL, VK_SHIFT});
  Press(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(Pages->ActivePage(), Sheet[2]);  // back past the first, round to the last

  Log.Entries.clear();
  Log.Allow = false;
  Press(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(Pages->ActivePage(), Sheet[2]);
  EXPECT_EQ(Log.Joined(), "Changing Pages");
}

using TabControlTest = TComCtrlsFixture;

TEST_F(TabControlTest, TabControlClicksChangeTabIndexAndAVetoKeepsIt)
{
  auto* Tabs = new TTabControl(Form.get());
  Tabs->SetName("Tabs");
  Tabs->SetParent(Form.get());
  Tabs->SetBounds(8, 8, 300, 200);
  Tabs->Tabs()->SetText("One\nTwo\nThree\n");
  Tabs->SetTabIndex(0);
  Tabs->FOnChanging = Bind<&TEventLog::Changing>(&Log);
  Tabs->FOnChange = Bind<&TEventLog::Change>(&Log);
  auto* Inside = new TTestEdit(Form.get());
  Inside->SetParent(Tabs);
  Inside->SetAlign(alClient);

  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Inside->BoundsRect(), Tabs->DisplayRect());  // aligned inside the tabs
  TRect Third = Tabs->TabRect(2);
  Click(Tabs, Point(Third.Left + 5, (Third.Top + Third.Bottom) / 2));
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Log.Joined(), "Changing Tabs | Change Tabs");

  Log.Entries.clear();
  Log.Allow = false;
  TRect First = Tabs->TabRect(0);
  Click(Tabs, Point(First.Left + 5, (First.Top + First.Bottom) / 2));
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Log.Joined(), "Changing Tabs");

  // Setting TabIndex is no user change; the tabs keep the selection when the list changes and after the
  // window is made again.
  Log.Entries.clear();
  Tabs->SetTabIndex(1);
  Tabs->Tabs()->Add("Four");
  EXPECT_EQ(Tabs->TabIndex(), 1);
  Tabs->SetMultiLine(true);  // a new window
  Tabs->HandleNeeded();
  EXPECT_EQ(Tabs->TabIndex(), 1);
  EXPECT_EQ(SendMessageW(Tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_TRUE(Log.Entries.empty()) << Log.Joined();
  Tabs->Tabs()->Delete(3);
  Tabs->Tabs()->Delete(2);
  Tabs->Tabs()->Delete(1);
  EXPECT_EQ(Tabs->TabIndex(), 0);  // the selected tab went: the last one left
  EXPECT_THROW(Tabs->SetTabIndex(5), EListError);
}

}  // namespace
