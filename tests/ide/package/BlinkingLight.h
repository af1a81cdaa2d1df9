#pragma once
// The second sample package's component (unit BlinkingLight): a traffic light of the first package that
// blinks at Run.
#include <memory>

#include "SampleLights.h"

class TBlinkingLight : public TTrafficLight {
  CORVANE_CLASS(TBlinkingLight, TTrafficLight, "BlinkingLight")
public:
  explicit TBlinkingLight(TComponent* AOwner);
  ~TBlinkingLight() override;

  bool Blinking() const { return FBlinking; }
  void SetBlinking(bool Value) { FBlinking = Value; }

private:
  void TimerFired(TObject* Sender);

  bool FBlinking = true;
  std::unique_ptr<TTimer> FTimer;
};
