#pragma once
// The source editor's units in their order, after the platform's (PlatformUnits) in the program's list of
// unit initialisations. Windows only.
#include <span>

#include "platform/rtl/Startup.h"

std::span<const TUnitEntry> EditorUnits();
