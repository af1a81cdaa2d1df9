// The control families' units in their order.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/ComCtrls.h"

namespace {
const TUnitEntry Units[] = {
    {"ComCtrls", InitializeComCtrls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
