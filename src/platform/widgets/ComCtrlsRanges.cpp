// TProgressBar, TTrackBar and TUpDown.
#include "platform/widgets/ComCtrlsRanges.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The class library's message for a range whose Min passes its Max.
[[noreturn]] void RaisePropertyOutOfRange(TObject* Control)
{
  // The text carries the class name only: SetMax(-1) on a track bar whose Min is 0 gives "Property
  // value out of range (TTrackBar)". Callers test csLoading first, so a form being read doesn't
  // end up here.
  throw EInvalidOperation::CreateFmt("Property value out of range (%s)", {Control->ClassName()});
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TProgressBar

CORVANE_PUBLISHED(TProgressBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  // The defaults here repeat the field initialisers in the header (Min 0, Max 100, Step 10).
  // Change one together with the other.
  C.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  C.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  C.Property("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation).Default(pbHorizontal);
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TProgressBar::PopupMenu, &TProgressBar::SetPopupMenu<TPopupMenu>);
  C.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  C.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
  C.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Property<Named::TColor>("BackgroundColor", &TProgressBar::BackgroundColor, &TProgressBar::SetBackgroundColor).Default(clDefault);
  C.Property<Named::TColor>("BarColor", &TProgressBar::BarColor, &TProgressBar::SetBarColor).Default(clDefault);
  C.Property("MarqueeInterval", &TProgressBar::MarqueeInterval, &TProgressBar::SetMarqueeInterval).Default(10);
  C.Property("State", &TProgressBar::State, &TProgressBar::SetState).Default(pbsNormal);
  C.Property("Style", &TProgressBar::Style, &TProgressBar::SetStyle).Default(pbstNormal);
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// The height follows the system's scroll bar arrow height, so a new bar suits the user's metrics
// instead of a fixed pixel count.
TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, GetSystemMetrics(SM_CYVSCROLL)); }

void TProgressBar::CreateParams(TCreateParams& Params)
{
  // The window class has to be registered before CreateSubClass can build on it and a window can
  // be made.
  ComCtrlsDetail::InitCommonControl(ICC_PROGRESS_CLASS);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, PROGRESS_CLASSW);
  // These bits are read as the window is made. That is why SetOrientation, SetSmooth and SetStyle
  // call RecreateWnd while the other setters just send a message.
  if (FOrientation == pbVertical) Params.Style |= PBS_VERTICAL;
  if (FSmooth) Params.Style |= PBS_SMOOTH;
  if (FStyle == pbstMarquee) Params.Style |= PBS_MARQUEE;
}

void TProgressBar::CreateWnd()
{
  TWinControl::CreateWnd();
  // The range goes before the position, because the control holds a position to the range it has
  // at that moment. With Max 500 and Position 300, the position sent first would stop at the
  // control's initial limit of 100.
  SendMessageW(FHandle, PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
  // StepIt doesn't rely on this step: it goes through SetPosition, which stops at Max, where
  // PBM_STEPIT would start again from the minimum.
  SendMessageW(FHandle, PBM_SETSTEP, WPARAM(FStep), 0);
  SendMessageW(FHandle, PBM_SETPOS, WPARAM(FPosition), 0);
  UpdateLook();
}

// Sends the whole look again after any one part changes. Without a window the setters only fill
// their fields, and CreateWnd calls this once there is one.
void TProgressBar::UpdateLook()
{
  if (!FHandle) return;
  // clDefault stands for no colour of its own, so it is turned into CLR_DEFAULT, which gives the
  // choice back to the control. Other values pass through ColorToRGB, as the message takes a plain
  // RGB value and not a system colour index.
  auto Shown = [](TColor Color) { return Color == clDefault ? CLR_DEFAULT : COLORREF(ColorToRGB(Color)); };
  SendMessageW(FHandle, PBM_SETBARCOLOR, 0, LPARAM(Shown(FBarColor)));
  SendMessageW(FHandle, PBM_SETBKCOLOR, 0, LPARAM(Shown(FBackgroundColor)));
  // The animation is only ever started here. Leaving pbstMarquee goes through SetStyle, whose new
  // window lacks PBS_MARQUEE, so there is nothing to stop.
  if (FStyle == pbstMarquee) SendMessageW(FHandle, PBM_SETMARQUEE, TRUE, LPARAM(FMarqueeInterval));
  // Indexed by FState, so the order of the entries has to follow the order of TProgressBarState.
  static constexpr WPARAM States[] = {PBST_NORMAL, PBST_ERROR, PBST_PAUSED};
  SendMessageW(FHandle, PBM_SETSTATE, States[FState], 0);
}

void TProgressBar::SetBarColor(TColor Value)
{
  FBarColor = Value;
  UpdateLook();
}

void TProgressBar::SetBackgroundColor(TColor Value)
{
  FBackgroundColor = Value;
  UpdateLook();
}

void TProgressBar::SetStyle(TProgressBarStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  RecreateWnd();
}

void TProgressBar::SetMarqueeInterval(Integer Value)
{
  FMarqueeInterval = Value;
  UpdateLook();
}

void TProgressBar::SetState(TProgressBarState Value)
{
  FState = Value;
  UpdateLook();
}

void TProgressBar::DestroyWnd()
{
  // The position has to be read while the window still exists. CreateWnd sends it to the next
  // window, so a change of style or orientation keeps the bar where it was.
  FPosition = Position();
  TWinControl::DestroyWnd();
}

Integer TProgressBar::Position()
{
  if (FHandle) return Integer(SendMessageW(FHandle, PBM_GETPOS, 0, 0));
  return FPosition;
}

void TProgressBar::SetPosition(Integer Value)
{
  // The inner max keeps the bounds in order, which std::clamp requires, when Max is below Min
  // during loading: Min 200 and Max 100 give 200. This clamps while loading too, unlike the track
  // bar and the up-down, so Min and Max have to be read before Position; they are published in
  // that order.
  FPosition = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (FHandle) SendMessageW(FHandle, PBM_SETPOS, WPARAM(FPosition), 0);
}

void TProgressBar::SetParams(Integer AMin, Integer AMax)
{
  // While a form loads, the bounds arrive one at a time and may cross for a moment: Min 200 is
  // read while Max is still 100. The check therefore waits until loading is over.
  if (AMax < AMin && !ComponentState().Contains(csLoading)) RaisePropertyOutOfRange(this);
  if (FMin == AMin && FMax == AMax) return;
  FMin = AMin;
  FMax = AMax;
  if (FHandle) SendMessageW(FHandle, PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
  // Brings the position into the new range: at Position 80, setting Max to 50 leaves 50.
  if (!ComponentState().Contains(csLoading)) SetPosition(Position());
}

// Each bound is checked against the other's current value. To go from 0 .. 100 to 200 .. 300, set
// Max first, since Min 200 would raise against Max 100.
void TProgressBar::SetMin(Integer Value) { SetParams(Value, FMax); }
void TProgressBar::SetMax(Integer Value) { SetParams(FMin, Value); }

void TProgressBar::SetStep(Integer Value)
{
  FStep = Value;
  if (FHandle) SendMessageW(FHandle, PBM_SETSTEP, WPARAM(Value), 0);
}

void TProgressBar::SetSmooth(bool Value)
{
  if (Value == FSmooth) return;
  FSmooth = Value;
  RecreateWnd();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value)
{
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Width and height change places, so a bar of 150 by 17 becomes 17 by 150. A form being loaded
  // brings a size that already fits its orientation, and swapping that would turn it wrongly.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  RecreateWnd();
}

// ---------------------------------------------------------------------------------------------------
// TTrackBar

CORVANE_PUBLISHED(TTrackBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize).Default(1);
  C.Property("Max", &TTrackBar::Max, &TTrackBar::SetMax).Default(10);
  C.Property("Min", &TTrackBar::Min, &TTrackBar::SetMin).Default(0);
  C.Property("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation).Default(trHorizontal);
  C.Publish("ParentCtl3D");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TTrackBar::PopupMenu, &TTrackBar::SetPopupMenu<TPopupMenu>);
  C.Property("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize).Default(2);
  C.Property("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency).Default(1);
  C.Property("Position", &TTrackBar::Position, &TTrackBar::SetPosition).Default(0);
  C.Property("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible).Default(true);
  C.Property("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd).Default(0);
  C.Property("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart).Default(0);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Property("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength).Default(20);
  C.Property("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks).Default(tmBottomRight);
  C.Property("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle).Default(tsAuto);
  C.Publish("Visible");
  C.Property("PositionToolTip", &TTrackBar::PositionToolTip, &TTrackBar::SetPositionToolTip).Default(ptNone);
  C.Property("ShowSelRange", &TTrackBar::ShowSelRange, &TTrackBar::SetShowSelRange).Default(true);
  C.Property("OnChange", &TTrackBar::FOnChange, &TTrackBar::FOnChange);
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnStartDrag");
  // A track bar reports the user's moves to its parent as WM_HSCROLL or WM_VSCROLL, depending on
  // its orientation. These are the same messages handed back to the control itself.
  C.Message(CN_HSCROLL, &TTrackBar::CNHScroll);
  C.Message(CN_VSCROLL, &TTrackBar::CNVScroll);
}

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
}

void TTrackBar::CreateParams(TCreateParams& Params)
{
  ComCtrlsDetail::InitCommonControl(ICC_BAR_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, TRACKBAR_CLASSW);
  // TBS_FIXEDLENGTH is what lets TBM_SETTHUMBLENGTH change the thumb, so ThumbLength depends on
  // it. The selection range bit is taken off again below when ShowSelRange is false.
  Params.Style |= TBS_ENABLESELRANGE | TBS_FIXEDLENGTH;
  if (FOrientation == trVertical) Params.Style |= TBS_VERT;
  // tmBottomRight needs no bit, being the control's normal side. TBS_TOP has the same value as
  // TBS_LEFT, so one case serves both orientations.
  switch (FTickMarks) {
    case tmTopLeft: Params.Style |= TBS_TOP; break;
    case tmBoth: Params.Style |= TBS_BOTH; break;
    default: break;
  }
  // tsManual sets neither bit: the scale then shows the ticks that SetTick adds, and Frequency,
  // which needs TBS_AUTOTICKS, has no effect.
  switch (FTickStyle) {
    case tsNone: Params.Style |= TBS_NOTICKS; break;
    case tsAuto: Params.Style |= TBS_AUTOTICKS; break;
    default: break;
  }
  if (!FSliderVisible) Params.Style |= TBS_NOTHUMB;
  if (!FShowSelRange) Params.Style &= ~DWORD(TBS_ENABLESELRANGE);
  if (FPositionToolTip != ptNone) Params.Style |= TBS_TOOLTIPS;
}

void TTrackBar::CreateWnd()
{
  TWinControl::CreateWnd();
  // Indexed by FPositionToolTip, so the order has to follow that enumeration. The first entry only
  // fills the place of ptNone, which the test below keeps from being sent.
  static constexpr WPARAM Sides[] = {TBTS_TOP, TBTS_TOP, TBTS_LEFT, TBTS_BOTTOM, TBTS_RIGHT};
  if (FPositionToolTip != ptNone) SendMessageW(FHandle, TBM_SETTIPSIDE, Sides[FPositionToolTip], 0);
  UpdateWindow();
}

void TTrackBar::SetShowSelRange(bool Value)
{
  if (Value == FShowSelRange) return;
  FShowSelRange = Value;
  RecreateWnd();
}

void TTrackBar::SetPositionToolTip(TTBPositionToolTip Value)
{
  if (Value == FPositionToolTip) return;
  FPositionToolTip = Value;
  RecreateWnd();
}

void TTrackBar::DestroyWnd()
{
  FPosition = Position();
  TWinControl::DestroyWnd();
}

// Not the Windows function of the same name, which repaints. The range goes first because the
// selection and the position are fitted into it: Position 400 sent before Max 1000 would be cut to
// the window's initial maximum. The range is sent without a redraw, as the messages after it
// redraw anyway.
void TTrackBar::UpdateWindow()
{
  if (!FHandle) return;
  SendMessageW(FHandle, TBM_SETTHUMBLENGTH, WPARAM(FThumbLength), 0);
  SendMessageW(FHandle, TBM_SETLINESIZE, 0, LPARAM(FLineSize));
  SendMessageW(FHandle, TBM_SETPAGESIZE, 0, LPARAM(FPageSize));
  SendMessageW(FHandle, TBM_SETRANGEMIN, FALSE, LPARAM(FMin));
  SendMessageW(FHandle, TBM_SETRANGEMAX, FALSE, LPARAM(FMax));
  UpdateSelection();
  SendMessageW(FHandle, TBM_SETPOS, TRUE, LPARAM(FPosition));
  SendMessageW(FHandle, TBM_SETTICFREQ, WPARAM(FFrequency), 1);
}

void TTrackBar::UpdateSelection()
{
  if (!FHandle) return;
  // Both ends at 0 mean that there is no selection, so the window's selection is cleared instead
  // of being set to an empty one at 0.
  if (FSelStart == 0 && FSelEnd == 0) SendMessageW(FHandle, TBM_CLEARSEL, TRUE, 0);
  else SendMessageW(FHandle, TBM_SETSEL, TRUE, MAKELPARAM(FSelStart, FSelEnd));
}

Integer TTrackBar::Position()
{
  if (FHandle) return Integer(SendMessageW(FHandle, TBM_GETPOS, 0, 0));
  return FPosition;
}

void TTrackBar::SetPosition(Integer Value)
{
  // While loading, the value is kept as it comes, since Max may still be its initial 10 when
  // Position 50 is read. Afterwards it is held to the range: 15 in 0 .. 10 becomes 10. OnChange
  // isn't called from here, as TBM_SETPOS sends no scroll message; a change made in code stays
  // silent.
  FPosition = ComponentState().Contains(csLoading) ? Value : std::clamp(Value, FMin, std::max(FMin, FMax));
  if (FHandle) SendMessageW(FHandle, TBM_SETPOS, TRUE, LPARAM(FPosition));
}

void TTrackBar::SetMin(Integer Value)
{
  // Min may equal Max but not pass it, except while loading. As with the progress bar, moving the
  // whole range upwards means setting Max first, and moving it downwards means setting Min first.
  if (Value > FMax && !ComponentState().Contains(csLoading)) RaisePropertyOutOfRange(this);
  FMin = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETRANGEMIN, TRUE, LPARAM(Value));
  // The window has the new bound by now, so this puts field and window on the same position inside
  // the range.
  if (!ComponentState().Contains(csLoading)) SetPosition(Position());
}

void TTrackBar::SetMax(Integer Value)
{
  if (Value < FMin && !ComponentState().Contains(csLoading)) RaisePropertyOutOfRange(this);
  FMax = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETRANGEMAX, TRUE, LPARAM(Value));
  if (!ComponentState().Contains(csLoading)) SetPosition(Position());
}

void TTrackBar::SetFrequency(Integer Value)
{
  FFrequency = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETTICFREQ, WPARAM(Value), 1);
}

void TTrackBar::SetLineSize(Integer Value)
{
  FLineSize = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETLINESIZE, 0, LPARAM(Value));
}

void TTrackBar::SetPageSize(Integer Value)
{
  FPageSize = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETPAGESIZE, 0, LPARAM(Value));
}

void TTrackBar::SetSelStart(Integer Value)
{
  FSelStart = Value;
  UpdateSelection();
}

void TTrackBar::SetSelEnd(Integer Value)
{
  FSelEnd = Value;
  UpdateSelection();
}

void TTrackBar::SetThumbLength(Integer Value)
{
  FThumbLength = Value;
  if (FHandle) SendMessageW(FHandle, TBM_SETTHUMBLENGTH, WPARAM(Value), 0);
}

void TTrackBar::SetTick(Integer Value)
{
  // Needs a window, and no field keeps the tick: it belongs to the current window, and
  // UpdateWindow doesn't send it to a new one.
  if (FHandle) SendMessageW(FHandle, TBM_SETTIC, 0, LPARAM(Value));
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
  if (Value == FOrientation) return;
  FOrientation = Value;
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  RecreateWnd();
}

void TTrackBar::SetTickMarks(TTickMark Value)
{
  if (Value == FTickMarks) return;
  FTickMarks = Value;
  RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
  if (Value == FTickStyle) return;
  FTickStyle = Value;
  RecreateWnd();
}

void TTrackBar::SetSliderVisible(bool Value)
{
  if (Value == FSliderVisible) return;
  FSliderVisible = Value;
  RecreateWnd();
}

void TTrackBar::Changed() { FOnChange(this); }

void TTrackBar::CNHScroll(TWMScroll& Message)
{
  Message.Result = 0;
  // The field is brought up to date before the handler runs. The scroll code isn't looked at, so
  // OnChange also comes for the message that ends a drag, when the position may be the same as at
  // the last call.
  FPosition = Position();
  Changed();
}

void TTrackBar::CNVScroll(TWMScroll& Message) { CNHScroll(Message); }

// ---------------------------------------------------------------------------------------------------
// TUpDown

CORVANE_PUBLISHED(TCustomUpDown, C)
{
  // These entries hold the accessors and defaults without publishing them; TUpDown below publishes
  // them by name. A property added here also needs its line there to appear in that class.
  C.Unpublished("AlignButton", &TCustomUpDown::AlignButton, &TCustomUpDown::SetAlignButton).Default(udRight);
  C.Unpublished("ArrowKeys", &TCustomUpDown::ArrowKeys, &TCustomUpDown::SetArrowKeys).Default(true);
  C.Unpublished("Associate", &TCustomUpDown::Associate, &TCustomUpDown::SetAssociate);
  C.Unpublished("Increment", &TCustomUpDown::Increment, &TCustomUpDown::SetIncrement).Default(1);
  C.Unpublished("Max", &TCustomUpDown::Max, &TCustomUpDown::SetMax).Default(SmallInt(100));
  C.Unpublished("Min", &TCustomUpDown::Min, &TCustomUpDown::SetMin).Default(SmallInt(0));
  C.Unpublished("OnChanging", &TCustomUpDown::FOnChanging, &TCustomUpDown::FOnChanging);
  C.Unpublished("OnClick", &TCustomUpDown::FOnClick, &TCustomUpDown::FOnClick);
  C.Unpublished("Orientation", &TCustomUpDown::Orientation, &TCustomUpDown::SetOrientation).Default(udVertical);
  C.Unpublished("Position", &TCustomUpDown::Position, &TCustomUpDown::SetPosition).Default(SmallInt(0));
  C.Unpublished("Thousands", &TCustomUpDown::Thousands, &TCustomUpDown::SetThousands).Default(true);
  C.Unpublished("Wrap", &TCustomUpDown::Wrap, &TCustomUpDown::SetWrap).Default(false);
  C.Message(CN_NOTIFY, &TCustomUpDown::CNNotify);
  // The up-down reports by WM_VSCROLL, or by WM_HSCROLL when it has UDS_HORZ. Both carry the same
  // codes, so one handler serves them.
  C.Message(CN_HSCROLL, &TCustomUpDown::CNScroll);
  C.Message(CN_VSCROLL, &TCustomUpDown::CNScroll);
}

CORVANE_PUBLISHED(TUpDown, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Publish("AlignButton");
  C.Publish("Anchors");
  C.Publish("Associate");
  C.Publish("ArrowKeys");
  C.Publish("Constraints");
  C.Publish("Enabled");
  C.Publish("Min");
  C.Publish("Max");
  C.Publish("Increment");
  C.Publish("Orientation");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TUpDown::PopupMenu, &TUpDown::SetPopupMenu<TPopupMenu>);
  C.Publish("Position");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Thousands");
  C.Publish("Visible");
  C.Publish("Wrap");
  C.Publish("OnChanging");
  C.Publish("OnClick");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
}

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
  Integer W = GetSystemMetrics(SM_CXVSCROLL);
  Integer H = GetSystemMetrics(SM_CYVSCROLL);
  // Room for two arrows, one above the other, at three quarters of the usual height each: metrics
  // of 17 give 17 by 25.
  SetBounds(0, 0, W, H + H / 2);
}

void TCustomUpDown::CreateParams(TCreateParams& Params)
{
  ComCtrlsDetail::InitCommonControl(ICC_UPDOWN_CLASS);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, UPDOWN_CLASSW);
  // Makes Windows write the position into the buddy's text. The buddy itself is named in SetBuddy,
  // not found by the control.
  Params.Style |= UDS_SETBUDDYINT;
  if (FAlignButton == udRight) Params.Style |= UDS_ALIGNRIGHT;
  else Params.Style |= UDS_ALIGNLEFT;
  if (FOrientation == udHorizontal) Params.Style |= UDS_HORZ;
  if (FArrowKeys) Params.Style |= UDS_ARROWKEYS;
  if (!FThousands) Params.Style |= UDS_NOTHOUSANDS;
  if (FWrap) Params.Style |= UDS_WRAP;
}

void TCustomUpDown::CreateWnd()
{
  // The system's up-down takes a width of its own as it is made: the control keeps the one it was given.
  const Integer OwnWidth = FWidth;
  TWinControl::CreateWnd();
  if (FWidth != OwnWidth) SetBounds(FLeft, FTop, OwnWidth, FHeight);
  SendMessageW(FHandle, UDM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
  // A single entry starting at 0 seconds replaces the system's speeding up: the step stays at
  // Increment however long the button is held.
  UDACCEL Accel{0, UINT(FIncrement)};
  SendMessageW(FHandle, UDM_SETACCEL, 1, LPARAM(&Accel));
  SetBuddy();
  // SetBuddy returns early when there is no associate, so the position has to be sent here for an
  // up-down standing alone.
  SendMessageW(FHandle, UDM_SETPOS32, 0, LPARAM(FPosition));
}

void TCustomUpDown::DestroyWnd()
{
  FPosition = Position();
  TWinControl::DestroyWnd();
}

void TCustomUpDown::SetBuddy()
{
  if (!FHandle) return;
  // The up-down writes Position into its buddy's text. Windows also narrows the buddy to make room for
  // the up-down inside it: the buddy keeps its own width, and the up-down stands beside it.
  HWND Buddy = FAssociate ? FAssociate->Handle() : nullptr;
  // Taken before UDM_SETBUDDY, which resizes the buddy; afterwards the original bounds would be
  // lost.
  const TRect Kept = FAssociate ? FAssociate->BoundsRect() : TRect{};
  const Integer OwnWidth = FWidth;  // and the up-down a width of its own choosing
  SendMessageW(FHandle, UDM_SETBUDDY, WPARAM(Buddy), 0);
  // A null buddy has just detached the old one, and the up-down stays where it stands.
  if (!Buddy) return;
  FAssociate->SetBoundsRect(Kept);
  // The up-down takes the associate's height and touches its edge. For an associate from 40 to 140
  // and an own width of 17, udRight puts it at 140 and udLeft at 23.
  SetBounds(FAlignButton == udRight ? Kept.Right : Kept.Left - OwnWidth, Kept.Top, OwnWidth, Kept.Height());
  // Sent again so that the new buddy's text shows the position.
  SendMessageW(FHandle, UDM_SETPOS32, 0, LPARAM(FPosition));
}

void TCustomUpDown::SetAssociate(TWinControl* Value)
{
  if (Value == FAssociate) return;
  // The associate has to be a sibling, as SetBuddy places the up-down by the associate's bounds,
  // which count from its parent. nullptr is allowed and detaches. While loading, the parents may
  // not be set yet, so only the control itself is refused.
  if (Value == this || (Value && Value->Parent() != Parent() && !ComponentState().Contains(csLoading)))
    throw EInvalidOperation::CreateFmt("%s is not a valid associate for %s",
                                       {Value == this ? Name() : Value->Name(), Name()});
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  // Asks to be told when the associate is freed, which Notification relies on. The request to the
  // former associate is withdrawn above, before the pointer is replaced.
  if (Value) Value->FreeNotification(this);
  SetBuddy();
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  // Without this, SetBuddy and later window creations would use a freed control. During the
  // up-down's own destruction only the pointer is cleared and no message is sent.
  if (Operation == opRemove && AComponent == FAssociate) {
    FAssociate = nullptr;
    if (FHandle && !ComponentState().Contains(csDestroying)) SendMessageW(FHandle, UDM_SETBUDDY, 0, 0);
  }
}

SmallInt TCustomUpDown::Position()
{
  if (FHandle) {
    BOOL Failed = FALSE;
    // With a buddy, Windows takes the position from the buddy's text, which the user may have
    // edited. Text that gives no valid position sets Failed, and the last known one is returned. A
    // successful read also stores the value in FPosition, which CNScroll has to allow for.
    LRESULT Pos = SendMessageW(FHandle, UDM_GETPOS32, 0, LPARAM(&Failed));
    if (!Failed) FPosition = SmallInt(Pos);
  }
  return FPosition;
}

void TCustomUpDown::SetPosition(SmallInt Value)
{
  // As in the track bar, a value read while loading is kept unclamped, because the bounds may
  // still be on their way.
  FPosition = ComponentState().Contains(csLoading) ? Value : std::clamp(Value, FMin, std::max(FMin, FMax));
  if (FHandle) SendMessageW(FHandle, UDM_SETPOS32, 0, LPARAM(FPosition));
}

void TCustomUpDown::UpdateRange()
{
  // Crossed bounds raise nothing here, unlike in the other two controls: with Min 50 and Max 20
  // the position becomes 50.
  if (FHandle) SendMessageW(FHandle, UDM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
  if (!ComponentState().Contains(csLoading)) SetPosition(Position());
}

void TCustomUpDown::SetMin(SmallInt Value)
{
  FMin = Value;
  UpdateRange();
}

void TCustomUpDown::SetMax(SmallInt Value)
{
  FMax = Value;
  UpdateRange();
}

void TCustomUpDown::SetIncrement(Integer Value)
{
  if (Value == FIncrement) return;
  FIncrement = Value;
  if (!FHandle) return;
  UDACCEL Accel{0, UINT(Value)};
  SendMessageW(FHandle, UDM_SETACCEL, 1, LPARAM(&Accel));
}

void TCustomUpDown::SetOrientation(TUDOrientation Value)
{
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Swaps the sides outside loading. With an associate, SetBuddy then sets the height to the
  // associate's again as the new window is made.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  RecreateWnd();
}

void TCustomUpDown::SetWrap(bool Value)
{
  if (Value == FWrap) return;
  FWrap = Value;
  RecreateWnd();
}

void TCustomUpDown::SetArrowKeys(bool Value)
{
  if (Value == FArrowKeys) return;
  FArrowKeys = Value;
  RecreateWnd();
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value)
{
  if (Value == FAlignButton) return;
  FAlignButton = Value;
  // Making the window again also moves the control: CreateWnd calls SetBuddy, which places it on
  // the associate's other side.
  RecreateWnd();
}

void TCustomUpDown::SetThousands(bool Value)
{
  if (Value == FThousands) return;
  FThousands = Value;
  RecreateWnd();
}

bool TCustomUpDown::CanChange()
{
  // Starts as true, so a handler that leaves AllowChange alone lets the step happen.
  Boolean Result = true;
  FOnChanging(this, Result);
  return Result;
}

void TCustomUpDown::Click(TUDBtnType Button) { FOnClick(this, Button); }

void TCustomUpDown::CNNotify(TWMNotify& Message)
{
  // UDN_DELTAPOS comes before the position moves, and a result other than 0 cancels the step,
  // hence 1 for a refusal.
  if (Message.NMHdr->code == UDN_DELTAPOS) Message.Result = CanChange() ? 0 : 1;
  else InheritedMessage(Message);
}

void TCustomUpDown::CNScroll(TWMScroll& Message)
{
  Message.Result = 0;
  // SB_THUMBPOSITION comes with a new position. The code sent when the button is let go is passed
  // over, so it doesn't count as another click.
  if (Message.ScrollCode != SB_THUMBPOSITION) return;
  // Has to be read before Position(), which overwrites FPosition with the window's value; in the
  // other order the two would always be equal and OnClick would never come.
  SmallInt Old = FPosition;
  SmallInt New = Position();
  if (New == Old) return;
  // Wrapping round moves the other way; the button pressed decides, as the delta's sign would.
  bool Up = New > Old;
  // With 0 .. 100 and Increment 1, stepping up from 100 gives 0: New is lower, but the distance of
  // 100 exceeds the increment, so the direction is turned to up and btNext is reported. A plain
  // step from 5 to 6 has a distance of 1 and stays as it is.
  if (FWrap && std::abs(New - Old) > FIncrement) Up = !Up;
  Click(Up ? btNext : btPrev);
}
