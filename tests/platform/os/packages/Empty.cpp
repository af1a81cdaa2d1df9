// A package whose unit has no registration procedure: it would load and add nothing.
#include "FixtureCommon.h"

namespace {
void Init() { LogEvent("Empty+"); }
void Fin() { LogEvent("Empty-"); }
const TUnitEntry Units[] = {{"EmptyUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Empty fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
