// The object inspector window over a form, as the screen shows it: a reviewed reference picture of both tabs
// (a category row, Font expanded, the Cursor drop-down open over the grid; and the events), compared pixel by
// pixel with a small tolerance.
//
// A new reference: run with CORVANE_SHOTS_NEW set; the test writes its capture beside the reference as
// Inspector.new.bmp (and still compares). Look at it (`convert Inspector.new.bmp /tmp/inspector.png`), and
// once it looks right move it over Inspector.bmp and commit that.
#include <cstdlib>

#include "InspectorTesting.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysFiles.h"
#include "support/TestSupport.h"

using namespace InspectorTesting;
using WidgetsTesting::Pump;

namespace {

class InspectorScreenshot : public TInspectorFixture {};

constexpr int ChannelTolerance = 8;
constexpr double MaxShare = 0.005;

// The screen's pixels of Bounds.
void CaptureScreen(const TRect& Bounds, TBitmap& Image)
{
  Image.SetPixelFormat(pf32bit);
  Image.SetSize(Bounds.Width(), Bounds.Height());
  HDC Screen = GetDC(nullptr);
  BitBlt(Image.Canvas()->Handle(), 0, 0, Bounds.Width(), Bounds.Height(), Screen, Bounds.Left, Bounds.Top, SRCCOPY);
  ReleaseDC(nullptr, Screen);
}

// How many pixels of A and B differ beyond the tolerance; -1 when their sizes differ.
Integer Differing(TBitmap& A, TBitmap& B)
{
  if (A.Width() != B.Width() || A.Height() != B.Height()) return -1;
  A.SetPixelFormat(pf32bit);
  B.SetPixelFormat(pf32bit);
  Integer Count = 0;
  for (Integer Y = 0; Y < A.Height(); ++Y) {
    auto* RowA = static_cast<const Cardinal*>(A.ScanLine(Y));
    auto* RowB = static_cast<const Cardinal*>(B.ScanLine(Y));
    for (Integer X = 0; X < A.Width(); ++X)
      for (int Shift : {0, 8, 16})
        if (std::abs(int((RowA[X] >> Shift) & 0xFF) - int((RowB[X] >> Shift) & 0xFF)) > ChannelTolerance) {
          ++Count;
          break;
        }
  }
  return Count;
}

}  // namespace

TEST_F(InspectorScreenshot, BothTabsACategoryFontExpandedAndADropDownOpen)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TAInspForm* Window = GetInspectorForm();
  Window->SetBounds(40, 40, 283, 494);
  ShowDesigned();
  Window->Show();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Window));
  Select({Button1});
  TObjectInspector* Inspector = Window->Properties;
  Integer Font = RowOf(Inspector, "Font");
  ASSERT_GE(Font, 0);
  Inspector->ToggleRow(Font);
  Integer Cursor = RowOf(Inspector, "Cursor");
  ASSERT_GE(Cursor, 0);
  Inspector->SetRow(Cursor);
  Inspector->SyncEditor();
  Inspector->SetFocus();
  Pump(100);
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Inspector->InplaceEditor()->DroppedDown());
  WidgetsTesting::MoveMouseTo(TPoint{1000, 740});
  Pump(300);
  if (std::getenv("CORVANE_PAUSE")) Pump(6000);

  // Both windows and the drop-down: the screen area from the inspector's left to the form's right.
  RECT Left{}, Right{};
  GetWindowRect(Window->Handle(), &Left);
  GetWindowRect(Designed->Handle(), &Right);
  const TRect Area = Rect(Left.left, std::min(Left.top, Right.top), Right.right, std::max(Left.bottom, Right.bottom));
  TBitmap Shot;
  CaptureScreen(Area, Shot);
  PressKey(VK_ESCAPE);

  // The events tab of the same control.
  Window->SelectTab(1);
  EXPECT_EQ(Inspector->Filter(), EventsFilter);
  Pump(200);
  TBitmap Events;
  CaptureScreen(Area, Events);
  // One picture: the properties above, the events below.
  TBitmap Both;
  Both.SetPixelFormat(pf32bit);
  Both.SetSize(Area.Width(), Area.Height() * 2);
  BitBlt(Both.Canvas()->Handle(), 0, 0, Area.Width(), Area.Height(), Shot.Canvas()->Handle(), 0, 0, SRCCOPY);
  BitBlt(Both.Canvas()->Handle(), 0, Area.Height(), Area.Width(), Area.Height(), Events.Canvas()->Handle(), 0, 0,
         SRCCOPY);

  const String Reference = SourcePath("tests/designer/Inspector.bmp");
  if (std::getenv("CORVANE_SHOTS_NEW")) Both.SaveToFile(ChangeFileExt(Reference, ".new.bmp"));
  ASSERT_TRUE(FileExists(Reference)) << "no reference: see how to make one at the top of this file";
  TBitmap Stored;
  Stored.LoadFromFile(Reference);
  Integer Off = Differing(Both, Stored);
  const Integer Allowed = Integer(double(Both.Width()) * Both.Height() * MaxShare);
  if (Off < 0 || Off > Allowed) Both.SaveToFile(ExpandFileName("Inspector.failed.bmp"));
  EXPECT_GE(Off, 0) << "the capture's size is not the reference's";
  EXPECT_LE(Off, Allowed) << "the capture differs from the reference; it is kept as Inspector.failed.bmp";
}
