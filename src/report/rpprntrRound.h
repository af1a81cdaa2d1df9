#pragma once
// Report measures become pixels and grid positions by rounding to the nearest integer, halves to even; a
// value with no integer (NaN, infinity, beyond the range) gives 0 rather than an error in the middle of a page.
#include <cmath>
#include <limits>

#include "platform/rtl/System.h"

inline Integer IRound(Extended Value)
{
  const Extended R = std::nearbyint(Value);
  return R >= std::numeric_limits<Integer>::min() && R <= std::numeric_limits<Integer>::max() ? Integer(R) : 0;
}
