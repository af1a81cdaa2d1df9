/*
 * Lists the report units with their start-up and shut-down routines and hands the table out as a
 * span over static storage. Shut-down mirrors start-up: export filters go before the functions.
 */
#include "report/ReportStartup.h"

#include "report/rpprntrFunctions.h"
#ifdef _WIN32
#include "report/RPPrev.h"
#include "report/rpextra.h"
#include "report/rpprntrFilters.h"
#endif

namespace {

void InitializeRpprntr()
{
  InitializeRPFunctions();
#ifdef _WIN32
  InitializeRPExportFilters();
  RegisterPreviewClasses();
#endif
}

void FinalizeRpprntr()
{
#ifdef _WIN32
  FinalizeRPExportFilters();
#endif
  FinalizeRPFunctions();
}

const TUnitEntry Units[] = {
    {"rpprntr", InitializeRpprntr, FinalizeRpprntr},
#ifdef _WIN32
    {"rpextra", InitializeRpextra, nullptr},
#endif
};

}  // namespace

std::span<const TUnitEntry> ReportUnits() { return Units; }
