// A package that requires Lamps.dpl and adds a class of its own to the same palette page.
#include "FixtureCommon.h"

extern "C" __declspec(dllimport) int LampsValue();

extern "C" void MoreLampUnit_Register()
{
  LogEvent("RegisterMoreLamps");
  RegisterThroughProgram("MoreLamps");
}

namespace {
void Init() { LogEvent(LampsValue() == 3 ? "MoreLamps+" : "MoreLamps?"); }
void Fin() { LogEvent("MoreLamps-"); }
const TUnitEntry Units[] = {{"MoreLampUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "More lamps fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
