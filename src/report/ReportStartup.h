#pragma once
// The report engine's units in their order, for the program's ordered start-up list (after the
// foundation's, before the script engine's): rpprntr (the function library and, in the Windows build, the
// export filter library) and rpextra (the text export filter).
#include <span>

#include "platform/rtl/Startup.h"

std::span<const TUnitEntry> ReportUnits();
