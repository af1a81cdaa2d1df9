#pragma once
// The control families' units in their order, for the program's start-up list (platform/controls/Startup.h):
// the program and the widgets tests run them after PlatformUnits(). Windows only.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetUnits();
