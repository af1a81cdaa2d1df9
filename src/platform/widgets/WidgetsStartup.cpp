// The widgets' units in their order.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/CheckLst.h"
#include "platform/widgets/FileCtrl.h"
#include "platform/widgets/Notebook.h"
#include "platform/widgets/Outline.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "platform/widgets/TabNotBk.h"
#include "platform/widgets/Tabs.h"

namespace {
const TUnitEntry Units[] = {
    {"StdCtrls", RegisterListControls, nullptr},
    {"CheckLst", RegisterCheckListControls, nullptr},
    {"ExtCtrls", RegisterNotebookControls, nullptr},
    {"Tabs", RegisterTabsControls, nullptr},
    {"TabNotBk", RegisterTabbedNotebookControls, nullptr},
    {"Outline", RegisterOutlineControls, nullptr},
    {"FileCtrl", RegisterFileControls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
