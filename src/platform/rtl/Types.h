#pragma once
// Points, rectangles and sizes, laid out as the Windows API's POINT, RECT and SIZE.
#include "platform/rtl/System.h"

struct TPoint {
  Integer X = 0, Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  Integer cx = 0, cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Right and Bottom lie just outside the rectangle.
struct TRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(Integer X, Integer Y) { return {X, Y}; }
constexpr TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) { return {Left, Top, Right, Bottom}; }
constexpr TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height)
{
  return {Left, Top, Left + Width, Top + Height};
}

bool PtInRect(const TRect& R, const TPoint& P);
bool IsRectEmpty(const TRect& R);
bool EqualRect(const TRect& A, const TRect& B);
// Dest becomes the common part of A and B (all zero when they do not meet); true when not empty.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// Dest becomes the smallest rectangle holding A and B (empty ones ignored); true when not empty.
bool UnionRect(TRect& Dest, const TRect& A, const TRect& B);
bool OffsetRect(TRect& R, Integer DX, Integer DY);
bool InflateRect(TRect& R, Integer DX, Integer DY);

// Number * Numerator / Denominator with a 64-bit product, rounded half away from zero; -1 when Denominator
// is 0 or the result does not fit in 32 bits. On Windows it is the system's own.
#ifdef _WIN32
extern "C" __declspec(dllimport) int __stdcall MulDiv(int Number, int Numerator, int Denominator);
#else
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);
#endif
