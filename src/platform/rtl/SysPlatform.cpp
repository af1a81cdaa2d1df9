#include "platform/rtl/SysPlatform.h"

#ifdef _WIN32
Integer Win32Platform = 2;  // every Windows this program runs on is of the NT family
#else
Integer Win32Platform = 0;
#endif
