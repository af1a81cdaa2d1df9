// A package linked with a static copy of the class library of its own: it describes itself with that copy's
// marker, so the program must refuse it (its classes would register into the copy and be silently absent).
#include "platform/os/Packages.h"

namespace {
const TUnitEntry Units[] = {{"OwnLibrary", nullptr, nullptr}};
}  // namespace

extern "C" __declspec(dllexport) const TCorvanePackageInfo* CorvanePackageInfo()
{
  static const TCorvanePackageInfo Info{CorvanePackageInterface, ClassLibraryMarker(), "Own library copy", Units, 1};
  return &Info;
}
