// A package whose second unit's initialisation raises: the first must be finalised again.
#include "FixtureCommon.h"

#include <stdexcept>

namespace {
void Init1() { LogEvent("F1+"); }
void Fin1() { LogEvent("F1-"); }
void Init2() { throw std::runtime_error("no database here"); }
void Init3() { LogEvent("F3+"); }
const TUnitEntry Units[] = {{"FailUnit1", Init1, Fin1}, {"FailUnit2", Init2, nullptr}, {"FailUnit3", Init3, nullptr}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Failing unit fixture", Units, 3};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
