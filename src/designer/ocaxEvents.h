#pragma once
// Unit ocax, the ActiveX holder's "Events" property: its event bindings in the class library's value
// encoding (an Integer count, then pairs of an Integer dispatch identifier and a String handler name).
// Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

struct TAxEventBinding {
  Integer DispID = 0;
  String HandlerName;
  friend bool operator==(const TAxEventBinding&, const TAxEventBinding&) = default;
};
using TAxEventBindings = std::vector<TAxEventBinding>;

// The bindings read from Stream's position to the end of the property's bytes. A damaged list (a count
// the bytes cannot hold, a value of another kind, a handler name that is no identifier) raises EReadError
// and gives nothing.
TAxEventBindings ReadAxEvents(TStream& Stream);
void WriteAxEvents(TStream& Stream, const TAxEventBindings& Bindings);
