#pragma once
// The platform the program runs on, as the class library's SysUtils tells it. Portable.
#include "platform/rtl/System.h"

// VER_PLATFORM_WIN32_NT (2) on Windows and under Wine, 0 in the native build. Tests may set it to take the
// road another platform would.
extern Integer Win32Platform;
