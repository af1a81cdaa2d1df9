#pragma once
// What the data-access binding units share: the conversions of script values the class library takes as
// currency, dates and key values. Windows only.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "script/NativeRegistry.h"

namespace DbBindings {

// A script's key values for Locate and Lookup: a bracketed list gives its elements (one element as a plain
// value, several as a Variant array); any other value is passed as it is.
inline Variant KeyValuesOf(const Variant& Value)
{
  if (!VarIsArray(Value)) return Value;
  std::vector<Variant> Items;
  try {
    Items = ListElements(Value);
  } catch (const Exception&) {
    return Value;  // a Variant array of the script's own making
  }
  if (Items.size() == 1) return Items[0];
  return VarArrayOf(std::span<const Variant>(Items));
}

inline Currency CurrencyOf(const Variant& Value) { return Currency(Value); }
inline TDateTime DateTimeOf(const Variant& Value) { return VarToDateTime(Value); }

}  // namespace DbBindings
