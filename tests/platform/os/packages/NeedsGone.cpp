// A package whose required package is missing: the system cannot load it.
#include "FixtureCommon.h"

extern "C" __declspec(dllimport) int GoneValue();

namespace {
void Init() { LogEvent(GoneValue() == 7 ? "NeedsGone+" : "NeedsGone?"); }
const TUnitEntry Units[] = {{"NeedsGoneUnit", Init, nullptr}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Needs gone fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
