// The data-access layer's units, one entry each.
#include "platform/db/DBStartup.h"

#include "platform/db/DBCtrls.h"
#include "platform/db/DBTables.h"

namespace {
const TUnitEntry Units[] = {
    {"DBTables", InitializeDBTables, FinalizeDBTables},
    {"DBCtrls", RegisterDBCtrls, nullptr},
};
}  // namespace

std::span<const TUnitEntry> DbUnits() { return Units; }
