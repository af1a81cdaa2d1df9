// TScrollingWinControl and its scroll bars.
#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/rtl/ScopeExit.h"

// Gives a window control two scroll bars that shift the controls inside it. Each bar holds a range
// (the extent of the contents), a position, and FCalcRange, the largest position allowed. With
// AutoScroll on, CalcAutoRange measures the children and passes the result to DoSetRange, which
// leads to UpdateScrollBars, Update and SetPosition; the children move there, through ScrollBy.
// The owner updates both bars together, since showing one takes room from the other.
// FUpdatingScrollBars keeps that update from entering itself, and FAutoRangeCount holds back the
// measuring.
CORVANE_PUBLISHED(TControlScrollBar, C)
{
  C.Property("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0);
  C.Property<Named::TScrollBarInc>("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
      .Default(8);
  C.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
      .Default(0)
      .Stored(&TControlScrollBar::IsRangeStored);
  C.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
  C.Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
  C.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind)
{
}

void TControlScrollBar::Assign(TPersistent* Source)
{
  auto* Bar = dynamic_cast<TControlScrollBar*>(Source);
  if (!Bar) {
    TPersistent::Assign(Source);
    return;
  }
  SetVisible(Bar->FVisible);
  // SetRange turns the owner's AutoScroll off, so a bar that is assigned to ends with a fixed
  // range. It comes before the position, which is clamped to the FCalcRange that the new range
  // gives.
  SetRange(Bar->FRange);
  SetPosition(Bar->FPosition);
  FIncrement = Bar->FIncrement;
  FMargin = Bar->FMargin;
  FTracking = Bar->FTracking;
}

void TControlScrollBar::CalcAutoRange()
{
  if (!FControl->FAutoScroll) return;
  if (!FControl->AutoScrollEnabled()) {
    DoSetRange(0);
    return;
  }
  // The far edge of the farthest free control, plus the bars aligned to the far side.
  Integer NewRange = 0, AlignMargin = 0;
  for (Integer I = 0; I < FControl->ControlCount(); ++I) {
    TControl* Control = FControl->Controls(I);
    if (!Control->Visible()) continue;
    if (FKind == sbHorizontal) {
      // Left is measured in the scrolled view, so the position is added back to get the place in
      // the whole area: at position 50, a control at Left -20 with width 100 ends at 130.
      if (Control->Align() == alNone) NewRange = std::max(NewRange, FPosition + Control->Left() + Control->Width());
      else if (Control->Align() == alRight) AlignMargin += Control->Width();
    } else {
      if (Control->Align() == alNone) NewRange = std::max(NewRange, FPosition + Control->Top() + Control->Height());
      else if (Control->Align() == alBottom) AlignMargin += Control->Height();
    }
  }
  // With a farthest edge of 200, a right-aligned control 30 wide and a margin of 10, the range is
  // 240. DoSetRange is used because SetRange would switch AutoScroll off.
  DoSetRange(NewRange + AlignMargin + FMargin);
}

Integer TControlScrollBar::ControlSize(bool ControlSB, bool AssumeSB)
{
  // Handle() makes the window when there is none yet.
  HWND Wnd = FControl->Handle();
  LONG Style = GetWindowLongW(Wnd, GWL_STYLE);
  Integer BorderAdjust = (Style & (WS_BORDER | WS_THICKFRAME)) ? 1 : 0;
  // The client size with the other bar shown (AssumeSB) or hidden, unless the other bar is taken as it is.
  auto Adjustment = [&](DWORD BarStyle, int Metric) {
    // With ControlSB the other bar is already settled, so the client size counts as it stands.
    if (ControlSB) return 0;
    bool Shown = (Style & BarStyle) != 0;
    // A client height of 200 without a horizontal bar, and a bar 17 high, gives 183 when the bar
    // is assumed, or 184 when the window has a border.
    if (AssumeSB && !Shown) return -(GetSystemMetrics(Metric) - BorderAdjust);
    if (!AssumeSB && Shown) return GetSystemMetrics(Metric) - BorderAdjust;
    return 0;
  };
  if (FKind == sbVertical) return FControl->ClientHeight() + Adjustment(WS_HSCROLL, SM_CYHSCROLL);
  return FControl->ClientWidth() + Adjustment(WS_VSCROLL, SM_CXVSCROLL);
}

// Measured as if the other bar were hidden. Contents exactly as large as the view need no bar.
bool TControlScrollBar::NeedsScrollBarVisible() { return FRange > ControlSize(false, false); }

void TControlScrollBar::ScrollMessage(TWMScroll& Message)
{
  // The sums below need no range check, since SetPosition clamps them.
  switch (Message.ScrollCode) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - ControlSize(true, false)); break;
    case SB_PAGEDOWN: SetPosition(FPosition + ControlSize(true, false)); break;
    case SB_THUMBPOSITION: SetPosition(Message.Pos); break;
    case SB_THUMBTRACK:
      // Without tracking the contents stay put during the drag, and move when the release arrives
      // as SB_THUMBPOSITION.
      if (FTracking) SetPosition(Message.Pos);
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(FCalcRange); break;
    default: break;
  }
}

void TControlScrollBar::SetPosition(Integer Value)
{
  // While the properties are being read the range and the window may not be ready, so the value is
  // kept unclamped. Update passes it through here again later.
  if (FControl->ComponentState().Contains(csReading)) {
    FPosition = Value;
    return;
  }
  // A range of 500 in a view of 200 has an FCalcRange of 300, so 350 becomes 300 and -10 becomes
  // 0.
  Value = std::clamp(Value, 0, std::max(FCalcRange, 0));
  if (Value != FPosition) {
    Integer OldPos = FPosition;
    // Stored before scrolling, because ScrollBy realigns the children and AlignControls reads the
    // position. The contents move the opposite way: going from 40 to 100 scrolls them by -60.
    FPosition = Value;
    if (FKind == sbHorizontal) FControl->ScrollBy(OldPos - Value, 0);
    else FControl->ScrollBy(0, OldPos - Value);
    if (FControl->ComponentState().Contains(csDesigning)) {
      IParentForm* Form = FindParentForm(FControl);
      if (Form && Form->Designer()) Form->Designer()->Modified();
    }
  }
  // Sent even when the position did not change, so the thumb goes back to the real position after
  // a move that was clamped away.
  if (FControl->HandleAllocated())
    SetScrollPos(FControl->WindowHandle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FPosition, TRUE);
}

void TControlScrollBar::DoSetRange(Integer Value)
{
  FRange = std::max(Value, 0);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetRange(Integer Value)
{
  // The field is written directly, because SetAutoScroll(false) would itself call SetRange(0).
  FControl->FAutoScroll = false;
  DoSetRange(Value);
}

// An automatic range is worked out from the children again, so only a fixed one is worth storing.
bool TControlScrollBar::IsRangeStored() const { return !FControl->FAutoScroll; }

void TControlScrollBar::SetVisible(bool Value)
{
  FVisible = Value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::Update(bool ControlSB, bool AssumeSB)
{
  FCalcRange = 0;
  int Code = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
  Integer Size = ControlSize(ControlSB, AssumeSB);
  // A bar that is not visible keeps an FCalcRange of 0, so the SetPosition below scrolls the
  // contents back to the start.
  if (FVisible) FCalcRange = std::max(FRange - Size, 0);
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  Info.nMin = 0;
  Info.nMax = FCalcRange > 0 ? FRange : 0;
  // Windows lets the thumb go up to nMax - nPage + 1. With a range of 500 and a size of 200 that
  // is 500 - 201 + 1 = 300, the same as FCalcRange. When nMax is 0 the page covers everything and
  // Windows hides the bar.
  Info.nPage = UINT(Size + 1);
  Info.nPos = FPosition;
  Info.nTrackPos = FPosition;
  SetScrollInfo(FControl->WindowHandle(), Code, &Info, TRUE);
  // Clamps the old position to the new FCalcRange, and moves the children when the view has grown
  // past the end of the contents.
  SetPosition(FPosition);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TScrollingWinControl, C)
{
  C.Unpublished("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).Default(true);
  C.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar, &TScrollingWinControl::SetHorzScrollBar);
  C.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar, &TScrollingWinControl::SetVertScrollBar);

  C.Message(WM_SIZE, &TScrollingWinControl::WMSize);
  C.Message(WM_HSCROLL, &TScrollingWinControl::WMHScroll);
  C.Message(WM_VSCROLL, &TScrollingWinControl::WMVScroll);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical))
{
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::CreateWnd()
{
  TWinControl::CreateWnd();
  // Ranges set before the window existed had no effect on the bars, as UpdateScrollBars returns
  // without a handle. They are applied here.
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
  // The ranges must be current before the rectangle is built from them. At position 50, with a
  // range of 400 and a client width of 300, it runs from -50 to 350.
  CalcAutoRange();
  // The controls align in the whole scrolled area, not just the part in view.
  Rect = Bounds(-FHorzScrollBar->Position(), -FVertScrollBar->Position(),
                std::max(FHorzScrollBar->Range(), ClientWidth()), std::max(ClientHeight(), FVertScrollBar->Range()));
  TWinControl::AlignControls(AControl, Rect);
}

void TScrollingWinControl::CalcAutoRange()
{
  // While the count is above zero the ranges stay as they are; EnableAutoRange works them out when
  // the last hold ends.
  if (FAutoRangeCount > 0) return;
  FHorzScrollBar->CalcAutoRange();
  FVertScrollBar->CalcAutoRange();
}

void TScrollingWinControl::EnableAutoRange()
{
  if (FAutoRangeCount <= 0) return;
  if (--FAutoRangeCount == 0 && (FHorzScrollBar->Visible() || FVertScrollBar->Visible())) CalcAutoRange();
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) {
    CalcAutoRange();
  } else {
    FHorzScrollBar->SetRange(0);
    FVertScrollBar->SetRange(0);
  }
}

void TScrollingWinControl::UpdateScrollBars()
{
  // Updating a bar can scroll, realign or resize the control, and each of these leads back here.
  if (FUpdatingScrollBars || !HandleAllocated()) return;
  FUpdatingScrollBars = true;
  TScopeExit Finally([&] { FUpdatingScrollBars = false; });
  // A bar that is needed narrows the client area, which may call for the other one.
  if (FVertScrollBar->NeedsScrollBarVisible()) {
    // ControlSize assumes the vertical bar for the first call and takes the real client size for
    // the second. With a client area of 200 by 200, contents of 195 by 300 and bars of 17, the
    // vertical bar leaves a width of 183, so the horizontal bar is needed too.
    FHorzScrollBar->Update(false, true);
    FVertScrollBar->Update(true, false);
  } else if (FHorzScrollBar->NeedsScrollBarVisible()) {
    FVertScrollBar->Update(false, true);
    FHorzScrollBar->Update(true, false);
  } else {
    FVertScrollBar->Update(false, false);
    FHorzScrollBar->Update(true, false);
  }
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl)
{
  if (AControl && !AControl->ComponentState().Contains(csLoading) && !ComponentState().Contains(csLoading))
    ScrollInView(AControl);
}

void TScrollingWinControl::ScrollInView(TControl* AControl)
{
  if (!AControl) return;
  TRect R = AControl->ClientRect();
  R.Left -= FHorzScrollBar->Margin();
  R.Right += FHorzScrollBar->Margin();
  R.Top -= FVertScrollBar->Margin();
  R.Bottom += FVertScrollBar->Margin();
  // Going through screen coordinates works for a control nested at any depth.
  TPoint TopLeft = ScreenToClient(AControl->ClientToScreen(R.TopLeft()));
  TPoint BottomRight = ScreenToClient(AControl->ClientToScreen(R.BottomRight()));
  R = Rect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y);
  if (R.Left < 0) {
    FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + R.Left);
  } else if (R.Right > ClientWidth()) {
    // A control wider than the view is cut to the view's width, so its left edge comes into sight
    // and not its right one. With a client width of 200, edges at 50 and 350 become 50 and 250,
    // and the position grows by 50.
    if (R.Right - R.Left > ClientWidth()) R.Right = R.Left + ClientWidth();
    FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + R.Right - ClientWidth());
  }
  if (R.Top < 0) {
    FVertScrollBar->SetPosition(FVertScrollBar->Position() + R.Top);
  } else if (R.Bottom > ClientHeight()) {
    if (R.Bottom - R.Top > ClientHeight()) R.Bottom = R.Top + ClientHeight();
    FVertScrollBar->SetPosition(FVertScrollBar->Position() + R.Bottom - ClientHeight());
  }
}

void TScrollingWinControl::ChangeScale(Integer M, Integer D)
{
  if (M != D) {
    if (!FAutoScroll) {  // a range set by hand scales with the contents
      FHorzScrollBar->FRange = MulDiv(FHorzScrollBar->FRange, M, D);
      FVertScrollBar->FRange = MulDiv(FVertScrollBar->FRange, M, D);
    }
    // The fields are written directly, so nothing scrolls here; the inherited scaling moves the
    // children. Both must scale alike: at 3 to 2, position 100 and Left -20 become 150 and -30, so
    // the place in the whole area goes from 80 to 120.
    FHorzScrollBar->FPosition = MulDiv(FHorzScrollBar->FPosition, M, D);
    FVertScrollBar->FPosition = MulDiv(FVertScrollBar->FPosition, M, D);
  }
  TWinControl::ChangeScale(M, D);
}

void TScrollingWinControl::WMSize(TWMSize& Message)
{
  // Holding the flag keeps the two range changes from each updating the bars; one UpdateScrollBars
  // follows for both.
  FUpdatingScrollBars = true;
  {
    TScopeExit Finally([&] { FUpdatingScrollBars = false; });
    CalcAutoRange();
  }
  if (FHorzScrollBar->Visible() || FVertScrollBar->Visible()) UpdateScrollBars();
  InheritedMessage(Message);
}

void TScrollingWinControl::WMHScroll(TWMScroll& Message)
{
  // ScrollBar is null for the window's own bar. A scroll bar control inside the window sends its
  // handle, and that message goes on to be reflected to the control.
  if (!Message.ScrollBar && FHorzScrollBar->Visible()) FHorzScrollBar->ScrollMessage(Message);
  else InheritedMessage(Message);
}

void TScrollingWinControl::WMVScroll(TWMScroll& Message)
{
  if (!Message.ScrollBar && FVertScrollBar->Visible()) FVertScrollBar->ScrollMessage(Message);
  else InheritedMessage(Message);
}
