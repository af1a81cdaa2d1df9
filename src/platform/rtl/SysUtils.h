#pragma once
// The class library's SysUtils unit: everything of the run-time library in one include.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysGuid.h"
#include "platform/rtl/SysPlatform.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"
