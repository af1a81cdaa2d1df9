// TTimer.
#include "platform/controls/ExtCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

// Drives a periodic event from a system timer on a window the component owns. A setter that
// changes a property goes through UpdateTimer, which kills timer 1 and starts it again if the
// properties allow; WM_TIMER then arrives in WndProc and calls Timer.
CORVANE_PUBLISHED(TTimer, C)
{
  C.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  C.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(Cardinal(1000));
  C.Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FWindowHandle(AllocateHWnd(Bind<&TTimer::WndProc>(this))) {}

TTimer::~TTimer()
{
  // With FEnabled false, UpdateTimer only kills the timer, and it must do so while the window
  // still exists.
  FEnabled = false;
  UpdateTimer();
  DeallocateHWnd(FWindowHandle);
}

void TTimer::UpdateTimer()
{
  // Killing first makes a changed interval or handler start a full new period.
  KillTimer(FWindowHandle, 1);
  if (FInterval != 0 && FEnabled && FOnTimer.Assigned())
    if (!SetTimer(FWindowHandle, 1, FInterval, nullptr)) throw EOutOfResources(FormsConst::SNoTimers);
}

void TTimer::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() { FOnTimer(this); }

void TTimer::WndProc(TMessage& Message)
{
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProcW(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    Timer();
  } catch (...) {
    Application->HandleException(this);
  }
}
