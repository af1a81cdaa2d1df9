#pragma once
// What the ComCtrls sources share: the common controls' window classes made available once.
#include <commctrl.h>

#include "platform/rtl/Types.h"

namespace ComCtrlsDetail {
// Registers the common control classes of ICC (ICC_TAB_CLASSES, ...) once in the program's life.
void InitCommonControl(DWORD ICC);
}  // namespace ComCtrlsDetail
