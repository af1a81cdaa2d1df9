// A package that others require: one unit.
#include "FixtureCommon.h"

// Gives importers a known value, 42, that shows the link to this package works, and logs its one
// unit's registration, start and end.
extern "C" __declspec(dllexport) int RequiredValue() { return 42; }
extern "C" void RequiredUnit_Register() { LogEvent("RegisterRequired"); }

namespace {
void Init() { LogEvent("Required+"); }
void Fin() { LogEvent("Required-"); }
const TUnitEntry Units[] = {{"RequiredUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Required fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
