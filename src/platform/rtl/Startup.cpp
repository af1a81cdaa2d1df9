// The running of the program's ordered lists of units.
#include "platform/rtl/Startup.h"

#include <algorithm>
#include <exception>

namespace {
// The units running now, whoever started them.
std::vector<const TUnitEntry*> Running;
}  // namespace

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
