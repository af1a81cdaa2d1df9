#pragma once
// The control families' units in their order, after the platform's (PlatformUnits): each registers its
// classes with the streaming system when the program starts.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetsUnits();
