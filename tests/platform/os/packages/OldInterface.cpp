// A package that describes itself in a layout the program does not know.
#include "FixtureCommon.h"

namespace {
TCorvanePackageInfo Info{CorvanePackageInterface + 1, nullptr, "Old interface fixture", nullptr, 0};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
