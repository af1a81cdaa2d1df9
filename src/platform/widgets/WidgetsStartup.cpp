// The control families' units, one entry each.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/DdeMan.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/ExtDlgs.h"
#include "platform/widgets/FileCtrl.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/MPlayer.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/Notebook.h"
#include "platform/widgets/OleCtnrs.h"
#include "platform/widgets/Outline.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/ScrollBox.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "platform/widgets/TabNotBk.h"
#include "platform/widgets/Tabs.h"

namespace {
// StdCtrls is written in two files: the edits and buttons, and the lists.
void InitStdCtrls()
{
  // An entry in Units names one start function, so the calls for both files are gathered here; a
  // further file of this family adds its call here rather than a row of its own.
  RegisterStdCtrls();
  RegisterListControls();
}

// The ExtCtrls entry runs these three calls in sequence. Its last slot is null because the table
// gives this family nothing to run at the end.
void InitExtCtrls()
{
  RegisterExtCtrlsClasses();
  RegisterRadioGroup();
  RegisterNotebookControls();
}

// ComCtrls is written in several files.
void InitComCtrls()
{
  // Runs ahead of the five registrations below, so whatever it sets up is in place when they run.
  InitializeComCtrls();
  RegisterComCtrlsTreeClasses();
  RegisterComCtrlsListClasses();
  RegisterAnimate();
  RegisterDateTimePicker();
  RegisterCoolBar();
}

// Menus first: the controls publish their popup menus.
const TUnitEntry Units[] = {
    {"Menus", InitializeMenus, FinalizeMenus},
    {"StdCtrls", InitStdCtrls, nullptr},
    {"ExtCtrls", InitExtCtrls, nullptr},
    {"Forms", RegisterScrollBoxClasses, nullptr},
    {"Buttons", RegisterButtons, nullptr},
    {"Mask", RegisterMask, nullptr},
    {"CheckLst", RegisterCheckListControls, nullptr},
    {"Dialogs", InitializeCommonDialogs, nullptr},
    {"ExtDlgs", InitializeExtDlgs, nullptr},
    {"Grids", RegisterGridsClasses, nullptr},
    {"ImgList", RegisterImageListClasses, nullptr},
    {"ComCtrls", InitComCtrls, nullptr},
    {"Tabs", RegisterTabsControls, nullptr},
    {"TabNotBk", RegisterTabbedNotebookControls, nullptr},
    {"Outline", RegisterOutlineControls, nullptr},
    {"FileCtrl", RegisterFileControls, nullptr},
    {"MPlayer", RegisterMediaPlayer, nullptr},
    {"DdeMan", InitializeDdeMan, FinalizeDdeMan},
    {"OleCtnrs", InitializeOleCtnrs, FinalizeOleCtnrs},
};
}  // namespace

// Returns a view, not a copy. Units has static storage, so the span stays valid after the call,
// and its length comes from the initializer: a new row is published without changing a count. Row
// order is what the caller sees, so a family that relies on another belongs below it.
std::span<const TUnitEntry> WidgetsUnits() { return Units; }
