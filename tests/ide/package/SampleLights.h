#pragma once
// The sample package's components (unit SampleLights): a traffic light that shows one lamp at a time, and a
// cycler that turns a light on a timer at Run.
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/design/DsgnIntf.h"

CORVANE_ENUM(TLightState, lsRed, lsAmber, lsGreen);

class TTrafficLight : public TGraphicControl {
  CORVANE_CLASS(TTrafficLight, TGraphicControl, "SampleLights")
public:
  explicit TTrafficLight(TComponent* AOwner);

  TLightState State() const { return FState; }
  void SetState(TLightState Value);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // The state that follows: green, amber, red, green again.
  void Next();

protected:
  void Paint() override;

private:
  TLightState FState = lsGreen;
  TNotifyEvent FOnChange;
};

class TLightCycler : public TComponent {
  CORVANE_CLASS(TLightCycler, TComponent, "SampleLights")
public:
  explicit TLightCycler(TComponent* AOwner);
  ~TLightCycler() override;

  TTrafficLight* Light() const { return FLight; }
  void SetLight(TTrafficLight* Value);
  Cardinal Interval() const;
  void SetInterval(Cardinal Value);
  // Turns the light to its next state (nothing without a light).
  void Cycle();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void TimerFired(TObject* Sender);

  TTrafficLight* FLight = nullptr;
  std::unique_ptr<TTimer> FTimer;
};

// The cycler's component editor: "Cycle once".
class TLightCyclerEditor : public TComponentEditor {
  CORVANE_CLASS(TLightCyclerEditor, TComponentEditor, "SampleLights")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};
