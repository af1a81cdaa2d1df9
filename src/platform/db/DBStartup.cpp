// The data-access layer's units, one entry each.
#include "platform/db/DBStartup.h"

#include "platform/db/DBCGrids.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBTables.h"

namespace {
// Pairs each data-access unit with its start and stop routines, and DbUnits hands the static table
// out as a span. Only DBTables has something to undo; the rest pass nullptr.
const TUnitEntry Units[] = {
    {"DBTables", InitializeDBTables, FinalizeDBTables},
    {"DBCtrls", RegisterDBCtrls, nullptr},
    {"DBGrids", RegisterDBGrids, nullptr},
    {"DBCGrids", RegisterDBCGrids, nullptr},
    {"DBClient", RegisterDBClient, nullptr},
};
}  // namespace

std::span<const TUnitEntry> DbUnits() { return Units; }
