#pragma once
// The units a form's unit names for its components. Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

// The units a unit declaring a field of Obj's class uses: those declaring its ancestors, the farthest first,
// then its own; each once, System left out (none for nil).
std::vector<String> ClassUnitNames(const TObject* Obj);
