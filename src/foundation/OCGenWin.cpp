// OCGen's routines over the desktop: opening documents with the shell, the keyboard's shift state and
// small drawing helpers. Windows only.
#include "foundation/OCGen.h"

#include <shellapi.h>

#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinUtils.h"

void ShellOpen(const String& Target)
{
  // The target is the file to open, handed over as it is: no command line, so nothing in it is parsed.
  SHELLEXECUTEINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  const std::wstring File = ToWide(Target);
  Info.hwnd = Application && Application->HandleAllocated() ? Application->Handle() : nullptr;
  Info.lpFile = File.c_str();
  Info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&Info)) RaiseLastOSError();
}

TShiftState KeyboardShiftState()
{
  TShiftState Shift;
  if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
  if (IsAltDown()) Shift.Include(ssAlt);
  return Shift;
}

bool IsAltDown() { return GetAsyncKeyState(VK_MENU) < 0; }

namespace {
// Draws the lines through Points with a pen of Color.
void Polyline(HDC DC, COLORREF Color, std::initializer_list<POINT> Points)
{
  HPEN Pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ Old = SelectObject(DC, Pen);
  auto It = Points.begin();
  MoveToEx(DC, It->x, It->y, nullptr);
  for (++It; It != Points.end(); ++It) LineTo(DC, It->x, It->y);
  SelectObject(DC, Old);
  DeleteObject(Pen);
}
}  // namespace

void DrawFrame3D(HDC DC, const TRect& Rect, COLORREF TopLeftColor, COLORREF BottomRightColor)
{
  const LONG L = Rect.Left, T = Rect.Top, R = Rect.Right - 1, B = Rect.Bottom - 1;
  Polyline(DC, TopLeftColor, {{L, B}, {L, T}, {R, T}});
  Polyline(DC, BottomRightColor, {{R, T}, {R, B}, {L - 1, B}});
}

void DrawEmbossedText(HDC DC, const TRect& Rect, const String& Text, UINT Format)
{
  const std::wstring W = ToWide(Text);
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF OldColor = SetTextColor(DC, GetSysColor(COLOR_WINDOW));
  DrawTextW(DC, W.c_str(), int(W.size()), &R, Format);
  OffsetRect(&R, -1, -1);
  SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
  DrawTextW(DC, W.c_str(), int(W.size()), &R, Format);
  SetTextColor(DC, OldColor);
  SetBkMode(DC, OldMode);
}

void DrawTransparentBitmap(HDC SourceDC, HDC DestDC, const TRect& SourceRect, COLORREF TransparentColor,
                           const TPoint& DestPoint)
{
  const int W = SourceRect.Width(), H = SourceRect.Height();
  if (W <= 0 || H <= 0) return;
  // The mask: white where the source has the transparent colour, black elsewhere.
  HDC MaskDC = CreateCompatibleDC(SourceDC);
  HBITMAP Mask = CreateBitmap(W, H, 1, 1, nullptr);
  HGDIOBJ OldMask = SelectObject(MaskDC, Mask);
  const COLORREF OldBk = SetBkColor(SourceDC, TransparentColor);
  BitBlt(MaskDC, 0, 0, W, H, SourceDC, SourceRect.Left, SourceRect.Top, SRCCOPY);
  SetBkColor(SourceDC, OldBk);
  // Dest xor source, and-ed with the mask, xor source again: the source where the mask is black.
  const COLORREF OldDestBk = SetBkColor(DestDC, RGB(255, 255, 255));
  const COLORREF OldDestText = SetTextColor(DestDC, RGB(0, 0, 0));
  BitBlt(DestDC, DestPoint.X, DestPoint.Y, W, H, SourceDC, SourceRect.Left, SourceRect.Top, SRCINVERT);
  BitBlt(DestDC, DestPoint.X, DestPoint.Y, W, H, MaskDC, 0, 0, SRCAND);
  BitBlt(DestDC, DestPoint.X, DestPoint.Y, W, H, SourceDC, SourceRect.Left, SourceRect.Top, SRCINVERT);
  SetTextColor(DestDC, OldDestText);
  SetBkColor(DestDC, OldDestBk);
  SelectObject(MaskDC, OldMask);
  DeleteObject(Mask);
  DeleteDC(MaskDC);
}

COLORREF GetPixelAt(HDC DC, const TPoint& Point) { return GetPixel(DC, Point.X, Point.Y); }
