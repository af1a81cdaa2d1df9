#pragma once
// The control families' units in their order, after the platform's (PlatformUnits): each registers its
// classes with the streaming system when the program starts. Windows only.
#include <span>

#include "platform/controls/PlatformUnits.h"

std::span<const TUnitEntry> WidgetsUnits();
