// The control families' units, one entry each.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/StdCtrls.h"

namespace {
const TUnitEntry Units[] = {
    {"StdCtrls", RegisterStdCtrls, nullptr},
    {"Buttons", RegisterButtons, nullptr},
    {"Mask", RegisterMask, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
