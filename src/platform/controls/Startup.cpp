// The platform layer's units in their order, and the running of the ordered lists.
#include "platform/controls/Startup.h"

#include <algorithm>
#include <exception>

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

// The units running now, whoever started them.
std::vector<const TUnitEntry*> Running;
}  // namespace

std::span<const TUnitEntry> PlatformUnits() { return Units; }

TUnitsStarted::TUnitsStarted(std::initializer_list<std::span<const TUnitEntry>> Tables)
{
  try {
    for (std::span<const TUnitEntry> Table : Tables)
      for (const TUnitEntry& Unit : Table) {
        if (std::find(Running.begin(), Running.end(), &Unit) != Running.end()) continue;
        if (Unit.Initialization) Unit.Initialization();
        Running.push_back(&Unit);
        FStarted.push_back(&Unit);
      }
  } catch (...) {
    Finalize();
    throw;
  }
}

TUnitsStarted::~TUnitsStarted()
{
  try {
    Finalize();
  } catch (...) {
    // A destructor cannot raise; the finalisations that could run have run.
  }
}

void TUnitsStarted::Finalize()
{
  std::exception_ptr First;
  while (!FStarted.empty()) {
    const TUnitEntry* Unit = FStarted.back();
    FStarted.pop_back();
    std::erase(Running, Unit);
    try {
      if (Unit->Finalization) Unit->Finalization();
    } catch (...) {
      if (!First) First = std::current_exception();
    }
  }
  if (First) std::rethrow_exception(First);
}
