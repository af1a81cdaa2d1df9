/*
 * A traffic light that blinks by toggling its own visibility on a timer, plus the functions that
 * put it on the "Samples" palette page and describe its package.
 */
#include "BlinkingLight.h"

#include "platform/os/Packages.h"

CORVANE_PUBLISHED(TBlinkingLight, C)
{
  C.Property("Blinking", &TBlinkingLight::Blinking, &TBlinkingLight::SetBlinking).Default(true);
}

TBlinkingLight::TBlinkingLight(TComponent* AOwner) : TTrafficLight(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
  // One toggle each 500 ms, so a full blink, off and on again, takes a second.
  FTimer->SetInterval(500);
  FTimer->SetOnTimer(TNotifyEvent(Bind<&TBlinkingLight::TimerFired>(this)));
}

TBlinkingLight::~TBlinkingLight() = default;

// In the designer the light stays on.
void TBlinkingLight::TimerFired(TObject*)
{
  if (FBlinking && !ComponentState().Contains(csDesigning)) SetVisible(!Visible());
}

extern "C" void BlinkingLight_Register() { RegisterComponents("Samples", {TBlinkingLight::StaticClass()}); }

namespace {
const TUnitEntry Units[] = {{"BlinkingLight", nullptr, nullptr}};
}  // namespace

extern "C" const TCorvanePackageInfo* CorvanePackageInfo()
{
  // Static, because the caller keeps only a pointer to it.
  static const TCorvanePackageInfo Info{CorvanePackageInterface, ClassLibraryMarker(),
                                        "Corvane sample components 2", Units, 1};
  return &Info;
}
