#pragma once
// The widgets' units in their order, after the platform's (PlatformUnits): the program's entry and the
// widgets tests start both lists. Windows only.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetsUnits();
