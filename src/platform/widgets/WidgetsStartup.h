#pragma once
// The control families' units in their order, to run after the platform's (PlatformUnits) from the
// program's start-up list. Windows only.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetsUnits();
