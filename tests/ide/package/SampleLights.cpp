/*
 * Draws a three-lamp traffic light and steps it from a timer, then registers both components, an
 * editor verb and a menu action. The timer, the editor and the action all end in
 * TTrafficLight::Next, whose SetState repaints and fires OnChange. The cycler does not own its
 * light, so it relies on free notifications to drop the pointer in time.
 */
#include "SampleLights.h"

#include "foundation/OCGen.h"
#include "foundation/OCGenRegistries.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Packages.h"

CORVANE_PUBLISHED(TTrafficLight, C)
{
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("Visible");
  // Repeats the initial value of FState; change both together.
  C.Property("State", &TTrafficLight::State, &TTrafficLight::SetState).Default(lsGreen);
  C.Property("OnChange", &TTrafficLight::OnChange, &TTrafficLight::SetOnChange);
}

CORVANE_PUBLISHED(TLightCycler, C)
{
  // The constructor sets no interval, so this default has to agree with the one a new TTimer
  // starts with.
  C.Property("Interval", &TLightCycler::Interval, &TLightCycler::SetInterval).Default(Cardinal(1000));
  C.Property("Light", &TLightCycler::Light, &TLightCycler::SetLight);
}

CORVANE_PUBLISHED(TLightCyclerEditor, C) {}

// ---------------------------------------------------------------------------------------------------
// TTrafficLight

TTrafficLight::TTrafficLight(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(FLeft, FTop, 33, 81); }

void TTrafficLight::SetState(TLightState Value)
{
  // Setting the same state neither repaints nor fires OnChange. Otherwise FState is stored first,
  // so the handler already reads the new state.
  if (Value == FState) return;
  FState = Value;
  Invalidate();
  if (FOnChange.Assigned()) FOnChange(this);
}

void TTrafficLight::Next()
{
  // Indexed by the present state, so it depends on the enum's order: lsGreen is 2 and gives
  // lsAmber.
  static const TLightState Following[] = {lsGreen, lsRed, lsAmber};  // after red, amber, green
  SetState(Following[FState]);
}

void TTrafficLight::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetColor(clBlack);
  C->Rectangle(0, 0, Width(), Height());
  // The 12 is four gaps of 3, above, between and below the lamps. At 33 by 81 the lamp is min(27,
  // 23) = 23, with tops at 3, 29 and 55, and the last ends at 78.
  const Integer Lamp = std::min(Width() - 6, (Height() - 12) / 3);
  if (Lamp <= 0) return;
  const TColor Lit[] = {clRed, clYellow, clLime};
  const TColor Dark[] = {clMaroon, clOlive, clGreen};
  for (Integer I = 0; I < 3; ++I) {
    const Integer X = (Width() - Lamp) / 2;
    const Integer Y = 3 + I * (Lamp + 3);
    C->Brush()->SetColor(I == FState ? Lit[I] : Dark[I]);
    C->Ellipse(X, Y, X + Lamp, Y + Lamp);
  }
}

// ---------------------------------------------------------------------------------------------------
// TLightCycler

TLightCycler::TLightCycler(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
  FTimer->SetOnTimer(TNotifyEvent(Bind<&TLightCycler::TimerFired>(this)));
}

// Withdraws the notification from a light that outlives the cycler.
TLightCycler::~TLightCycler() { SetLight(nullptr); }

void TLightCycler::SetLight(TTrafficLight* Value)
{
  if (Value == FLight) return;
  if (FLight) FLight->RemoveFreeNotification(this);
  FLight = Value;
  if (FLight) FLight->FreeNotification(this);
}

Cardinal TLightCycler::Interval() const { return FTimer->Interval(); }

void TLightCycler::SetInterval(Cardinal Value) { FTimer->SetInterval(Value); }

void TLightCycler::Cycle()
{
  if (FLight) FLight->Next();
}

void TLightCycler::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // Without this the next tick would call a light that has been freed.
  if (Operation == opRemove && AComponent == FLight) FLight = nullptr;
}

// The light turns at Run only: in the designer the form keeps the state it was given.
void TLightCycler::TimerFired(TObject*)
{
  // A tick while the form is still loading must not alter the state being read.
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) Cycle();
}

// ---------------------------------------------------------------------------------------------------
// TLightCyclerEditor

void TLightCyclerEditor::ExecuteVerb(Integer Index)
{
  if (Index != 0) return;
  static_cast<TLightCycler*>(Component())->Cycle();
  // Cycle changes the light behind the designer's back, so it is told here.
  if (Designer()) Designer()->Modified();
}

String TLightCyclerEditor::GetVerb(Integer Index) { return Index == 0 ? "Cycle once" : ""; }

Integer TLightCyclerEditor::GetVerbCount() { return 1; }

// ---------------------------------------------------------------------------------------------------
// The package

extern "C" void SampleLights_Register()
{
  RegisterComponents("Samples", {TTrafficLight::StaticClass(), TLightCycler::StaticClass()});
  RegisterComponentEditor<TLightCyclerEditor>(TLightCycler::StaticClass());
}

extern "C" void SampleLights_CorvaneRegister()
{
  if (!OCApplication) return;
  // The cast is unchecked and relies on the class registered with it.
  OCApplication->Actions()->RegisterComponentActionProc(
      "Next light", "", TTrafficLight::StaticClass(),
      [](TComponent* Component) { static_cast<TTrafficLight*>(Component)->Next(); });
}

namespace {
const TUnitEntry Units[] = {{"SampleLights", nullptr, nullptr}};
}  // namespace

extern "C" const TCorvanePackageInfo* CorvanePackageInfo()
{
  static const TCorvanePackageInfo Info{CorvanePackageInterface, ClassLibraryMarker(), "Corvane sample components",
                                        Units, 1};
  return &Info;
}
