// The widgets' units.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtDlgs.h"

namespace {
const TUnitEntry Units[] = {
    {"Dialogs", InitializeCommonDialogs, nullptr},
    {"ExtDlgs", InitializeExtDlgs, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
