#pragma once
// The check the ActiveX holder's "Events" reader must pass on any bytes, shared by the libFuzzer entry
// (tests/fuzz/AxEventsFuzz.cpp) and the test that replays the kept inputs: the read either raises EReadError
// "Invalid property value" or "Stream read error", or gives bindings with identifier names that are written
// back and read again unchanged.
#include "designer/ocaxEvents.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

namespace AxEventsCheck {

// '' when Data passes, else what went wrong.
inline String ReadUntrusted(const void* Data, size_t Size)
{
  TMemoryStream Stream;
  if (Size) Stream.WriteBuffer(Data, Integer(Size));
  Stream.SetPosition(0);
  TAxEventBindings Bindings;
  try {
    Bindings = ReadAxEvents(Stream);
  } catch (const EReadError&) {
    return String();
  } catch (const std::exception& E) {
    return "unexpected exception: " + String(E.what());
  }
  for (const TAxEventBinding& B : Bindings)
    if (!IsValidIdent(B.HandlerName)) return "a handler name that is no identifier: " + B.HandlerName;
  TMemoryStream Again;
  WriteAxEvents(Again, Bindings);
  Again.SetPosition(0);
  if (ReadAxEvents(Again) != Bindings) return "the bindings do not read back as written";
  return String();
}

}  // namespace AxEventsCheck
