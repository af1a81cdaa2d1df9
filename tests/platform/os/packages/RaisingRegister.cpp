// A package whose second registration procedure raises after the first one ran.
#include "FixtureCommon.h"

#include <stdexcept>

extern "C" void RaisingUnit_Register()
{
  LogEvent("RegisterRaising");
  RegisterThroughProgram("Lamps");
}
extern "C" void RaisingUnit_CorvaneRegister() { throw std::runtime_error("the verb table is full"); }

namespace {
void Init() { LogEvent("Raising+"); }
void Fin() { LogEvent("Raising-"); }
const TUnitEntry Units[] = {{"RaisingUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Raising fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
