// The platform layer's units in their order.
#include "platform/controls/PlatformUnits.h"

#include "platform/graphics/Colors.h"
#ifdef _WIN32
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#endif

namespace {
// Graphics before Controls (the controls' fonts and cursors), Controls before Forms (the application fills
// in the controls' hooks).
const TUnitEntry Units[] = {
#ifdef _WIN32
    {"Graphics", RegisterGraphicsIdents, nullptr},
    {"Controls", RegisterCursorIdents, nullptr},
    {"Forms", InitializeForms, FinalizeForms},
#else
    {"Graphics", RegisterColorIdents, nullptr},
#endif
};
}  // namespace

std::span<const TUnitEntry> PlatformUnits() { return Units; }
