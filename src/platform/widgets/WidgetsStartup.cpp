// The widgets' units in their order.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/CheckLst.h"
#include "platform/widgets/StdCtrlsLists.h"

namespace {
const TUnitEntry Units[] = {
    {"StdCtrls", RegisterListControls, nullptr},
    {"CheckLst", RegisterCheckListControls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
