/*
 * Rectangle arithmetic with the right and bottom edges exclusive, so a rectangle without positive
 * width and height is empty. Intersection and union build their result in a local first, so Dest
 * may be the same variable as A or B.
 */
#include "platform/rtl/Types.h"

#include <algorithm>

bool PtInRect(const TRect& R, const TPoint& P)
{
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

bool EqualRect(const TRect& A, const TRect& B) { return A == B; }

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (IsRectEmpty(R)) R = TRect{};
  Dest = R;
  return !IsRectEmpty(R);
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B)
{
  TRect R;
  // An empty rectangle is left out, as its corner would otherwise stretch the union.
  if (IsRectEmpty(A)) {
    R = IsRectEmpty(B) ? TRect{} : B;
  } else if (IsRectEmpty(B)) {
    R = A;
  } else {
    R = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
         std::max(A.Bottom, B.Bottom)};
  }
  Dest = R;
  return !IsRectEmpty(R);
}

bool OffsetRect(TRect& R, Integer DX, Integer DY)
{
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return true;
}

bool InflateRect(TRect& R, Integer DX, Integer DY)
{
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
  return true;
}

#ifndef _WIN32
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator)
{
  if (Denominator == 0) return -1;
  Int64 Product = Int64(Number) * Numerator;
  Int64 D = Denominator;
  if (D < 0) {
    // With the sign moved to the product, adding or subtracting half the divisor rounds away from
    // zero: 5 / 2 is (5 + 1) / 2 = 3, and -5 / 2 is (-5 - 1) / 2 = -3.
    Product = -Product;
    D = -D;
  }
  Int64 R = Product >= 0 ? (Product + D / 2) / D : (Product - D / 2) / D;
  if (R > INT32_MAX || R < INT32_MIN) return -1;
  return Integer(R);
}
#endif
