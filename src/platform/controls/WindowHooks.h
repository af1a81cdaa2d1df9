#pragma once
// Hooks of a control's window, as TApplication::HookMainWindow has for the application's: each is offered
// every message that reaches the window (through Windows, not Perform) before the control's WindowProc, the
// last hooked first, and one that answers true takes it. They are kept when the window is made again, may be
// removed in any order (also by another hook while a message goes round) and go with the control.
#include <vector>

#include "platform/controls/Forms.h"

void HookWindow(TWinControl* Control, TWindowHook Hook);
// Nothing when Hook is not hooked on Control.
void UnhookWindow(TWinControl* Control, TWindowHook Hook);
// The same for a utility window of AllocateHWnd (a "TPUtilWindow"), offered its messages before its method;
// they go with the window (DeallocateHWnd).
void HookUtilWindow(HWND Wnd, TWindowHook Hook);
void UnhookUtilWindow(HWND Wnd, TWindowHook Hook);
