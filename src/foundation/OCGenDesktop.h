#pragma once
// OCGen's desktop, keyboard and drawing helpers over the Windows API. Windows only.
#include "platform/controls/Messages.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

// Opens a document or an address with the shell's default verb, shown normally: Target goes to the shell
// as the file to open, never through a command line, so no character in it is interpreted.
// EOSError with the system's reason when the shell cannot open it.
void ShellOpen(const String& Target);

// Shift and Ctrl by their current key state, Alt by its asynchronous state.
TShiftState KeyboardShiftState();
bool IsAltDown();

// A one-pixel frame inside Rect: left and top edges in TopLeftColor, right and bottom edges (the bottom
// one pixel above Rect's bottom) in BottomRightColor.
void DrawFrame3D(HDC DC, const TRect& Rect, COLORREF TopLeftColor, COLORREF BottomRightColor);
// Text the way disabled text looks: in the window colour, then one pixel up and left in the button-shadow
// colour, on a transparent background. Format takes DrawText's DT_ flags.
void DrawEmbossedText(HDC DC, const TRect& Rect, const String& Text, UINT Format);
// Copies SourceRect of SourceDC to DestPoint of DestDC leaving out the pixels of TransparentColor.
void DrawTransparentBitmap(HDC SourceDC, HDC DestDC, const TRect& SourceRect, COLORREF TransparentColor,
                           const TPoint& DestPoint);
COLORREF GetPixelAt(HDC DC, const TPoint& Point);
