#pragma once
// The platform layer's units in their order (Graphics, Controls, Forms), first in the program's list of
// unit initialisations. Portable: in the native build only the portable units run.
#include <span>

#include "platform/rtl/Startup.h"

std::span<const TUnitEntry> PlatformUnits();
