// The widgets' units: each registers its classes with the form reader.
#include "platform/widgets/WidgetsStartup.h"

#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ImgList.h"

namespace {
void InitializeComCtrls()
{
  RegisterComCtrlsTreeClasses();
  RegisterComCtrlsListClasses();
}

const TUnitEntry Units[] = {
    {"ImgList", RegisterImageListClasses, nullptr},
    {"ComCtrls", InitializeComCtrls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> WidgetsUnits() { return Units; }
