// The control families' units, one entry each.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"

namespace {
const TUnitEntry Units[] = {
    {"StdCtrls", RegisterStdCtrls, nullptr},
    {"ExtCtrls.RadioGroup", RegisterRadioGroup, nullptr},
    {"ComCtrls", InitializeComCtrls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
