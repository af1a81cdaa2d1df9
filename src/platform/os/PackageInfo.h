#pragma once
// What a run-time package tells the program about itself: plain data only, so that a package can describe
// itself before anything of the class library has run. A package exports a function of this shape, with C
// linkage, under the name CorvanePackageInfo; its units' registration procedures are exported (by a .def)
// as "<unit>.Register@51F89FF7" and "<unit>.CorvaneRegister@51F89FF7". Windows only.
#include "platform/rtl/Startup.h"

// Raised when the layout of TCorvanePackageInfo changes: a package built for another layout is refused.
inline constexpr int CorvanePackageInterface = 1;

struct TCorvanePackageInfo {
  int InterfaceVersion;  // CorvanePackageInterface
  // The class library the package was built on: the address of its marker variable (ClassLibraryMarker).
  const void* Marker;
  const char* Description;  // UTF-8
  // Its units in the order their initialisations run; their names are those of the registration procedures.
  const TUnitEntry* Units;
  int UnitCount;
};

using TCorvanePackageInfoProc = const TCorvanePackageInfo* (*)();
