#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/Grids.h"

namespace {
const TUnitEntry Units[] = {
    {"Grids", RegisterGridsClasses, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetUnits() { return Units; }
