#pragma once
// Small helpers of the graphics sources over GDI: the class library's check of a GDI object made, and a
// memory DC holding a bitmap for the length of a scope. Windows only; not part of the Graphics unit's
// interface.
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

namespace GraphicsDetail {

// Handle, or for a null handle the system's error (out of resources when it gives none).
template <class H>
H GDICheck(H Handle)
{
  if (!Handle) {
    if (DWORD Error = GetLastError()) RaiseLastOSError(Error);
    throw EOutOfResources("Out of system resources");
  }
  return Handle;
}

// A memory DC with Bitmap selected (none for nullptr), released at the end of the scope.
class TMemoryDC {
public:
  explicit TMemoryDC(HBITMAP Bitmap = nullptr) : FDC(GDICheck(CreateCompatibleDC(nullptr)))
  {
    if (Bitmap) FOld = GDICheck(SelectObject(FDC, Bitmap));
  }
  ~TMemoryDC()
  {
    if (FOld) SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;

  operator HDC() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOld = nullptr;
};

}  // namespace GraphicsDetail
