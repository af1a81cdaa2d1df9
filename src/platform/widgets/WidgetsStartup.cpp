// The control families' units, one entry each.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtDlgs.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"

namespace {
// StdCtrls is written in two files: the edits and buttons, and the lists.
void InitStdCtrls()
{
  RegisterStdCtrls();
  RegisterListControls();
}

void InitExtCtrls() { RegisterRadioGroup(); }

const TUnitEntry Units[] = {
    {"StdCtrls", InitStdCtrls, nullptr},
    {"ExtCtrls", InitExtCtrls, nullptr},
    {"Buttons", RegisterButtons, nullptr},
    {"Mask", RegisterMask, nullptr},
    {"CheckLst", RegisterCheckListControls, nullptr},
    {"Dialogs", InitializeCommonDialogs, nullptr},
    {"ExtDlgs", InitializeExtDlgs, nullptr},
    {"Grids", RegisterGridsClasses, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
