// The status bar's panels and owner drawing, and the header control's clicks and sizing by the mouse.
#include "CommonControlsTesting.h"

using namespace CommonControlsTesting;

namespace {

using StatusBarTest = TComCtrlsFixture;

String PartText(TStatusBar* Bar, Integer Index)
{
  wchar_t Buffer[256] = {};
  SendMessageW(Bar->Handle(), SB_GETTEXTW, WPARAM(Index), LPARAM(Buffer));
  return FromWide(Buffer);
}

std::vector<int> PartEdges(TStatusBar* Bar)
{
  INT Edges[16] = {};
  auto Count = SendMessageW(Bar->Handle(), SB_GETPARTS, 16, LPARAM(Edges));
  return std::vector<int>(Edges, Edges + Count);
}

TEST_F(StatusBarTest, PanelsBecomeThePartsAndOwnerDrawnOnesPaintThroughOnDrawPanel)
{
  auto* Bar = new TStatusBar(Form.get());
  Bar->SetParent(Form.get());
  Bar->FOnDrawPanel = Bind<&TEventLog::DrawPanel>(&Log);
  TStatusPanel* First = Bar->Panels()->Add();
  First->SetText("Ready");
  First->SetWidth(120);
  TStatusPanel* Second = Bar->Panels()->Add();
  Second->SetText("Line 1");
  Second->SetAlignment(taRightJustify);
  Second->SetWidth(80);
  TStatusPanel* Drawn = Bar->Panels()->Add();
  Drawn->SetStyle(psOwnerDraw);

  ASSERT_TRUE(ShowActive(Form.get()));
  Form->Update();
  Pump(50);
  // At the bottom of the form, across it.
  EXPECT_EQ(Bar->Top() + Bar->Height(), Form->ClientHeight());
  EXPECT_EQ(Bar->Width(), Form->ClientWidth());
  ASSERT_EQ(SendMessageW(Bar->Handle(), SB_GETPARTS, 0, 0), 3);
  EXPECT_EQ(PartText(Bar, 0), "Ready");
  EXPECT_EQ(PartText(Bar, 1), "\t\tLine 1");  // the common control's mark for right-aligned text
  EXPECT_EQ(PartEdges(Bar), (std::vector<int>{120, 200, -1}));  // the last part reaches the end

  EXPECT_EQ(Log.Entries.empty(), false);
  EXPECT_EQ(Log.Entries.front(), "DrawPanel 2");
  TRect R = Bar->PanelRect(2);
  EXPECT_EQ(PixelAt(Bar->Handle(), (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), RGB(255, 0, 0));

  // A new text goes to its part alone; a new width lays the parts out again.
  First->SetText("Busy");
  EXPECT_EQ(PartText(Bar, 0), "Busy");
  First->SetWidth(60);
  EXPECT_EQ(PartEdges(Bar), (std::vector<int>{60, 140, -1}));
  Bar->Panels()->Delete(2);
  EXPECT_EQ(SendMessageW(Bar->Handle(), SB_GETPARTS, 0, 0), 2);

  // The simple panel shows SimpleText in place of the parts, and the parts come back after.
  Bar->SetSimpleText("Saving...");
  Bar->SetSimplePanel(true);
  EXPECT_TRUE(SendMessageW(Bar->Handle(), SB_ISSIMPLE, 0, 0));
  // Windows reads the simple bar's text as part SB_SIMPLEID, Wine as part 0.
  EXPECT_TRUE(PartText(Bar, SB_SIMPLEID) == "Saving..." || PartText(Bar, 0) == "Saving...");
  Bar->SetSimplePanel(false);
  EXPECT_EQ(SendMessageW(Bar->Handle(), SB_GETPARTS, 0, 0), 2);
  // A new window keeps it all.
  Bar->SetSizeGrip(false);
  Bar->HandleNeeded();
  EXPECT_EQ(SendMessageW(Bar->Handle(), SB_GETPARTS, 0, 0), 2);
  EXPECT_EQ(PartText(Bar, 0), "Busy");
}

class HeaderTest : public TComCtrlsFixture {
protected:
  THeaderControl* Header = nullptr;
  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Header = new THeaderControl(Form.get());
    Header->SetParent(Form.get());
    for (const char* Text : {"Name", "Size", "Date"}) {
      THeaderSection* Section = Header->Sections()->Add();
      Section->SetText(Text);
      Section->SetWidth(100);
    }
    Header->Sections()->Items(1)->SetMaxWidth(140);
    Header->FOnSectionClick = Bind<&TEventLog::SectionClick>(&Log);
    Header->FOnSectionResize = Bind<&TEventLog::SectionResize>(&Log);
    Header->FOnSectionTrack = Bind<&TEventLog::SectionTrack>(&Log);
  }
};

TEST_F(HeaderTest, ClickingASectionAndDraggingItsEdge)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Header->Align(), alTop);
  EXPECT_EQ(SendMessageW(Header->Handle(), HDM_GETITEMCOUNT, 0, 0), 3);
  Click(Header, Point(150, Header->Height() / 2));
  EXPECT_EQ(Log.Joined(), "SectionClick Size");

  // The right edge of "Name" dragged 30 pixels to the right.
  Log.Entries.clear();
  Integer Y = Header->Height() / 2;
  MoveMouseTo(ScreenOf(Header, Point(100, Y)));
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &In, sizeof In);
  Pump(50);
  for (Integer X = 105; X <= 130; X += 5) MoveMouseTo(ScreenOf(Header, Point(X, Y)));
  In.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &In, sizeof In);
  Pump(80);
  EXPECT_EQ(Header->Sections()->Items(0)->Width(), 130);
  EXPECT_EQ(Header->Sections()->Items(1)->Left(), 130);
  EXPECT_EQ(Log.Joined(),
            "SectionTrack Name tsTrackBegin | SectionTrack Name tsTrackMove | SectionTrack Name tsTrackEnd | "
            "SectionResize Name 130");

  // A width set in code goes to the control, inside the section's limits.
  Header->Sections()->Items(1)->SetWidth(500);
  HDITEMW Item{};
  Item.mask = HDI_WIDTH;
  SendMessageW(Header->Handle(), HDM_GETITEMW, 1, LPARAM(&Item));
  EXPECT_EQ(Item.cxy, 140);
}

}  // namespace
