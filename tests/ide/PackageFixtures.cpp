/*
 * Registers component classes and a verb for the fixture libraries and turns the state of the
 * registries and palette into strings. A fixture's registration procedure calls the exported
 * CorvaneFixtureRegister with a word that picks what to register, and the calls go to the
 * program's own services object. The snapshot functions write classes, verbs, streaming names and
 * palette pages in a fixed form, so a test takes one before a load and compares it with one taken
 * after the unload. OCApplication must exist before either side is used.
 */
#include "PackageFixtures.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "designer/ocpalet.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/Objects.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "support/TestSupport.h"

namespace {

class TFixtureLamp : public TComponent {
  CORVANE_CLASS(TFixtureLamp, TComponent, "PackageFixtures")
public:
  using TComponent::TComponent;
};

class TFixtureMoreLamp : public TFixtureLamp {
  CORVANE_CLASS(TFixtureMoreLamp, TFixtureLamp, "PackageFixtures")
public:
  using TFixtureLamp::TFixtureLamp;
};

}  // namespace

namespace PackageCopy {
// A package's own class named as the program's button.
class TButton : public TComponent {
  CORVANE_CLASS(TButton, TComponent, "PackageFixtures")
public:
  using TComponent::TComponent;
};
}  // namespace PackageCopy

CORVANE_PUBLISHED(TFixtureLamp, C) {}
CORVANE_PUBLISHED(TFixtureMoreLamp, C) {}
CORVANE_PUBLISHED(PackageCopy::TButton, C) {}

namespace {
void SwitchOn(TComponent*) {}
}  // namespace

// Called by the fixture packages' registration procedures while the loader registers them.
extern "C" __declspec(dllexport) void CorvaneFixtureRegister(const char* What)
{
  TClassItems* Items = OCApplication->ClassItems();
  const String Which = What;
  // TakenName registers the lamp and its verb before the clashing button, so when the clash stops
  // it there are already registrations to take back.
  if (Which == "Lamps" || Which == "TakenName") {
    Items->RegisterClassesWithFlags(FixturePage, {TFixtureLamp::StaticClass()}, cfPalette);
    OCApplication->Actions()->RegisterComponentActionProc("Switch on", "", TFixtureLamp::StaticClass(), &SwitchOn);
  }
  if (Which == "MoreLamps") Items->RegisterClassesWithFlags(FixturePage, {TFixtureMoreLamp::StaticClass()}, cfPalette);
  if (Which == "TakenName") Items->RegisterClassesWithFlags(FixturePage, {PackageCopy::TButton::StaticClass()}, cfPalette);
}

String FixturePackage(const String& Name) { return ProgramPath(CORVANE_PACKAGE_FIXTURES "/" + Name); }

// GetModuleHandleW adds no reference, so asking does not itself keep a module loaded.
bool ModuleLoaded(const String& Name) { return GetModuleHandleW(ToWide(Name).c_str()) != nullptr; }

TRegistryState RegistryState()
{
  TRegistryState State;
  TClassItems* Items = OCApplication->ClassItems();
  for (Integer I = 0; I < Items->Count(); ++I) {
    TClassItem* Item = Items->Items(I);
    // The module is part of the string: a class of the same name left behind by another module
    // still counts as a difference.
    State.Classes.push_back(String(Item->RegisteredClass()->ClassName()) + "@" +
                            std::to_string(uintptr_t(Item->Module())));
  }
  TActionList* Actions = OCApplication->Actions();
  for (Integer I = 0; I < Actions->Count(); ++I)
    State.Verbs.push_back(Actions->Items(I)->Caption() + "@" + std::to_string(uintptr_t(Actions->Items(I)->Module())));
  // The whole streaming registry also holds what documents register as they come and go: the names a
  // package of these may take are enough.
  for (const char* Name : {FixtureLamp, FixtureMoreLamp, "TButton"}) {
    // The class's address tells two classes of one name apart, which the name alone would not.
    const TClass C = GetClass(Name);
    State.Streaming.push_back(String(Name) + "=" + (C ? std::to_string(uintptr_t(C)) : String("none")));
  }
  return State;
}

std::vector<String> PaletteState(TOCCompPalette* Palette)
{
  std::vector<String> Pages;
  for (Integer I = 0; I < Palette->PageCount(); ++I) {
    auto* Page = static_cast<TOCPaletteSheet*>(Palette->Pages(I));
    // A page with one lamp button gives "Fixture lamps: TFixtureLamp"; an empty page gives its
    // caption and the colon.
    String Line = Page->Caption() + ":";
    for (TPaletteButton* B : Palette->Buttons(Page)) Line += " " + B->ClassName_;
    Pages.push_back(Line);
  }
  return Pages;
}

bool PaletteHasClass(TOCCompPalette* Palette, const String& ClassName)
{
  for (Integer I = 0; I < Palette->PageCount(); ++I)
    for (TPaletteButton* B : Palette->Buttons(static_cast<TOCPaletteSheet*>(Palette->Pages(I))))
      if (B->ClassName_ == ClassName) return true;
  return false;
}
