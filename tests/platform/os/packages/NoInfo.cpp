// A library that is no package: it does not describe itself.
#include "FixtureCommon.h"

extern "C" __declspec(dllexport) int NothingHere() { return 0; }
