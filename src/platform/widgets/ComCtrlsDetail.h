#pragma once
// What the ComCtrls sources share: the common controls' window classes made available once, and the
// rich edit's own page layout. Windows only.
#include "platform/win/WinApi.h"

#include <commctrl.h>

#include <functional>

#include "platform/rtl/Types.h"

namespace ComCtrlsDetail {
// Registers the common control classes of ICC (ICC_TAB_CLASSES, ...) once in the program's life.
void InitCommonControl(DWORD ICC);

// Draws the text of Copy, a RichEdit window, on DC in pages of Area (device pixels), calling NewPage
// between two pages: the pages of a control that does not format them itself (EM_FORMATRANGE).
void DrawRichTextPages(HWND Copy, HDC DC, const TRect& Area, const std::function<void()>& NewPage);
// Lays out the text of Copy from character First in the one Area (device pixels of DC), drawing it when
// Render, line by line while the lines fit (the first one even when it does not, with Force); returns the
// first character left out, the text's length when all of it fits. OnLine, when given, is told each line
// placed: its top left and its text.
LONG DrawRichTextRange(HWND Copy, HDC DC, const TRect& Area, LONG First, bool Render, bool Force,
                       const std::function<void(const TPoint&, const String&)>& OnLine = {});
}  // namespace ComCtrlsDetail
