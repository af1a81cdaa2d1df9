// A package with a class of its own named TButton, as the program's: it registers a lamp first, then that
// class, which must be refused.
#include "FixtureCommon.h"

extern "C" void TakenNameUnit_Register()
{
  LogEvent("RegisterTakenName");
  RegisterThroughProgram("TakenName");
}

namespace {
void Init() { LogEvent("TakenName+"); }
void Fin() { LogEvent("TakenName-"); }
const TUnitEntry Units[] = {{"TakenNameUnit", Init, Fin}};
TCorvanePackageInfo Info{CorvanePackageInterface, nullptr, "Taken name fixture", Units, 1};
}  // namespace

FIXTURE_PACKAGE_INFO(Info);
