/*
 * Supplies the report's time from a replaceable function, else from the system clock.
 */
#include "report/rpprntrClock.h"

#include "platform/rtl/SysDates.h"

namespace {
TRPClock CurrentClock = nullptr;
}

TDateTime RPNow() { return CurrentClock ? CurrentClock() : Now(); }

TRPClock SetRPClock(TRPClock Clock)
{
  TRPClock Old = CurrentClock;
  CurrentClock = Clock;
  return Old;
}
