#pragma once
// The class library's ComCtrls unit: the Win32 common controls. Each group of controls has its own header;
// this one brings them all and the unit's registration. Windows only.
#include "platform/widgets/ComCtrlsAnimate.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsCoolBar.h"
#include "platform/widgets/ComCtrlsDateTime.h"
#include "platform/widgets/ComCtrlsHotKey.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ComCtrlsRanges.h"
#include "platform/widgets/ComCtrlsRichEdit.h"
#include "platform/widgets/ComCtrlsToolBar.h"

// The unit's initialisation: registers its classes with the streaming system. Calling it again does
// nothing.
void InitializeComCtrls();
