#pragma once
// The widgets' units in their order, to run after the platform's (PlatformUnits): each registers its
// classes with the streaming system. Windows only.
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetsUnits();
