// The control families' units in their order.
#include "platform/widgets/Startup.h"

#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ScrollBox.h"

namespace {
// Menus before ExtCtrls: the panels publish their popup menus.
const TUnitEntry Units[] = {
    {"Menus", InitializeMenus, FinalizeMenus},
    {"ExtCtrls", RegisterExtCtrlsClasses, nullptr},
    {"Forms (scroll box)", RegisterScrollBoxClasses, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetUnits() { return Units; }
