#pragma once
// The widgets' units in their order, for the program's start-up list after the platform's (Startup.h).
#include <span>

#include "platform/controls/Startup.h"

std::span<const TUnitEntry> WidgetsUnits();
