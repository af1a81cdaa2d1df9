#pragma once
// The lists' sort: the class library's quicksort (middle pivot, Hoare partition), so items that compare
// equal end in the same order as there. Internal to the Classes sources.
#include "platform/rtl/System.h"

namespace ClassesDetail {
// Sorts the items L..R. Cmp(I, J) compares the items at I and J; Swap(I, J) exchanges them. The scans
// stop at the range's ends, so a comparison that contradicts itself leaves the items shuffled, never
// reads outside the range; the smaller part is sorted first, so the recursion stays shallow.
template <class Compare, class Exchange>
void QuickSort(Integer L, Integer R, Compare Cmp, Exchange Swap)
{
  while (L < R) {
    Integer I = L, J = R, P = L + (R - L) / 2;
    do {
      while (I < R && Cmp(I, P) < 0) ++I;
      while (J > L && Cmp(J, P) > 0) --J;
      if (I <= J) {
        if (I != J) Swap(I, J);
        if (P == I)  // the pivot moved with the swap
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      QuickSort(L, J, Cmp, Swap);
      L = I;
    } else {
      QuickSort(I, R, Cmp, Swap);
      R = J;
    }
  }
}
}  // namespace ClassesDetail
