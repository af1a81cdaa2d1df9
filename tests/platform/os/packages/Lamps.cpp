// A package that puts classes on the palette: its registration procedure has the program register them.
#include "FixtureCommon.h"

extern "C" __declspec(dllexport) int LampsValue() { return 3; }
extern "C" void LampUnit_Register()
{
  LogEvent("RegisterLamps");
  RegisterThroughProgram("Lamps");
}

namespace {
void Init() { LogEvent("Lamps+"); }
void Fin() { LogEvent("Lamps-"); }
const TUnitEntry Units[] = {{"LampUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Lamp fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
