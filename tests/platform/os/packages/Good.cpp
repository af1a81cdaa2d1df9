// A package of two units that requires Required.dpl and exports registration procedures for its first unit.
#include "FixtureCommon.h"

extern "C" __declspec(dllimport) int RequiredValue();

extern "C" void GoodUnitA_Register() { LogEvent("RegisterA"); }
extern "C" void GoodUnitA_CorvaneRegister() { LogEvent("CorvaneRegisterA"); }

namespace {
void InitA() { LogEvent(RequiredValue() == 42 ? "A+" : "A?"); }
void FinA() { LogEvent("A-"); }
void InitB() { LogEvent("B+"); }
void FinB() { LogEvent("B-"); }
const TUnitEntry Units[] = {{"GoodUnitA", InitA, FinA}, {"GoodUnitB", InitB, FinB}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Good fixture \xC3\xA9", Units, 2};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
