// TScrollBox: its scroll ranges follow its controls, and its scroll bar moves them under the real mouse.
#include <gtest/gtest.h>

#include <memory>

#include "WidgetsTesting.h"
#include "platform/controls/Dialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/ScrollBox.h"
#include "platform/widgets/WidgetsStartup.h"

using namespace WidgetsTesting;

namespace {
class ScrollBoxTest : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
};
}  // namespace

TEST_F(ScrollBoxTest, ItsRangesFollowItsControlsAndTheScrollBarMovesThem)
{
  TDesktopInputLock Lock;
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(80, 80, 300, 240);
  auto* Box = new TScrollBox(Form.get());
  Box->SetParent(Form.get());
  Box->SetBounds(10, 10, 150, 120);
  auto* Far = new TPanel(Form.get());
  Far->SetParent(Box);
  Far->SetBounds(20, 300, 60, 40);
  ASSERT_TRUE(ShowActive(Form.get()));
  HWND Wnd = Box->Handle();

  EXPECT_NE(GetWindowLongW(Wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);  // bsSingle with Ctl3D
  EXPECT_EQ(Box->VertScrollBar()->Range(), 340);
  auto Bars = [&] { return GetWindowLongW(Box->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
  EXPECT_EQ(Bars(), WS_VSCROLL);

  // A click on the lower arrow of the vertical bar scrolls by Increment.
  RECT Client{};
  GetClientRect(Wnd, &Client);
  POINT Corner{Client.right, Client.bottom};
  ClientToScreen(Wnd, &Corner);
  const int ArrowX = Corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int ArrowY = Corner.y - GetSystemMetrics(SM_CYVSCROLL) / 2;
  MouseButtonAt(TPoint{ArrowX, ArrowY}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return Box->VertScrollBar()->Position() == 8; }));
  EXPECT_EQ(Far->Top(), 300 - 8);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 8);

  // Back to the start, the control is where it was; a control moved nearer drops the bar.
  Box->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(Far->Top(), 300);
  Far->SetTop(10);
  EXPECT_EQ(Bars(), 0);

  Box->SetBorderStyle(bsNone);
  EXPECT_EQ(GetWindowLongW(Box->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_THROW(Box->SetBorderStyle(bsDialog), EInvalidOperation);
}
