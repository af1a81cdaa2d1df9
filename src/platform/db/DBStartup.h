#pragma once
// The data-access layer's units in their order, after the control families' (WidgetsUnits) in the
// program's list of units: each registers its classes for the form reader.
#include <span>

#include "platform/rtl/Startup.h"

std::span<const TUnitEntry> DbUnits();
