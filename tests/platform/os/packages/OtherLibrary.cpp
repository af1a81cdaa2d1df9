// A package built on a copy of the class library of its own: its marker is not the program's.
#include "FixtureCommon.h"

namespace {
const char OwnMarker = 0;
void Init() { LogEvent("Other+"); }
const TUnitEntry Units[] = {{"OtherUnit", Init, nullptr}};
const TCorvanePackageInfo Info{CorvanePackageInterface, &OwnMarker, "Other library fixture", Units, 1};
}  // namespace

extern "C" __declspec(dllexport) const TCorvanePackageInfo* CorvanePackageInfo() { return &Info; }
