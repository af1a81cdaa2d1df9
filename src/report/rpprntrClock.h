#pragma once
// The report engine's clock: the time TIME and DATE show and the page file's header records. Tests
// replace it to get fixed results. Portable.
#include "platform/rtl/System.h"

using TRPClock = TDateTime (*)();

// The time now, by the clock in force.
TDateTime RPNow();
// Installs Clock (nullptr: the system's clock) and returns the one installed before.
TRPClock SetRPClock(TRPClock Clock);
