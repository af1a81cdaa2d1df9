#pragma once
// What the tree view and the list view share in keeping their items: the 4-byte little-endian integers of
// their item streams, the comparison with an ancestor's items, and style bits changed on a live window.
// Windows only.
#include <cstring>
#include <functional>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/win/WinApi.h"

namespace ComCtrlsItems {

inline Integer GetInt32(const Byte* P)
{
  return Integer(Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24);
}

inline void PutInt32(std::vector<Byte>& Out, Integer Value)
{
  for (int I = 0; I < 4; ++I) Out.push_back(Byte(Cardinal(Value) >> (8 * I)));
}

// Whether Mine writes other bytes than Theirs: an inherited form stores its items only then.
inline bool WritesOtherData(const std::function<void(TStream&)>& Mine, const std::function<void(TStream&)>& Theirs)
{
  TMemoryStream A, B;
  Mine(A);
  Theirs(B);
  return A.Size() != B.Size() || std::memcmp(A.Memory(), B.Memory(), static_cast<std::size_t>(A.Size())) != 0;
}

// Sets or clears a style bit of a window that exists, and repaints it when that changed anything.
inline void SetStyleBit(HWND Wnd, DWORD Bit, bool On)
{
  LONG_PTR Style = GetWindowLongPtrW(Wnd, GWL_STYLE);
  LONG_PTR New = On ? (Style | LONG_PTR(Bit)) : (Style & ~LONG_PTR(Bit));
  if (New == Style) return;
  SetWindowLongPtrW(Wnd, GWL_STYLE, New);
  InvalidateRect(Wnd, nullptr, TRUE);
}

}  // namespace ComCtrlsItems
