#pragma once
// The units of the control families, in their order, for the program's start-up list (after the
// platform's PlatformUnits). Windows only.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetUnits();
