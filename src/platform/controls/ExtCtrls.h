#pragma once
// The class library's ExtCtrls unit, as far as the platform layer needs it now: TTimer. Windows only.
#include "platform/classes/Components.h"
#include "platform/controls/Controls.h"

// Fires OnTimer every Interval milliseconds while Enabled, through a system timer on a window of its own;
// no timer runs while OnTimer is unassigned or Interval is 0. An exception OnTimer raises goes to the
// application.
class TTimer : public TComponent {
  CORVANE_CLASS(TTimer, TComponent, "ExtCtrls")
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

protected:
  virtual void Timer();

private:
  // Starts the system timer as the properties say; EOutOfResources "Not enough timers available" when the
  // system has none to give.
  void UpdateTimer();
  void WndProc(TMessage& Message);

  HWND FWindowHandle = nullptr;
  Cardinal FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
};
