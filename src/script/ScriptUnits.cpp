/*
 * Keeps the script engine's start and end procedures in one table, handed out as a span or run
 * here through a counted pair of calls.
 */
#include "script/ScriptUnits.h"

#include "script/HalEvents.h"
#include "script/h_class.h"
#include "script/h_sys.h"
#include "script/h_sysut.h"
#ifdef _WIN32
#include "script/ReportEvents.h"
#include "script/ScriptForms.h"
#include "script/h_contr.h"
#include "script/h_db.h"
#include "script/h_dbct.h"
#include "script/h_dbtab.h"
#include "script/h_dlg.h"
#include "script/h_exct.h"
#include "script/h_forms.h"
#include "script/h_stdct.h"
#endif

namespace {
// The engine with its registries stands before the units that register into them; without _WIN32
// four entries remain.
const TUnitEntry Units[] = {
    {"HalScript", InitializeScriptEngine, FinalizeScriptEngine},
#ifdef _WIN32
    {"ScriptForms", InitializeScriptForms, FinalizeScriptForms},
    {"ReportEvents", RegisterReportEventTypes, nullptr},
#endif
    {"h_class", RegisterClassNatives, nullptr},
#ifdef _WIN32
    {"h_contr", RegisterControlNatives, nullptr},
    {"h_db", RegisterDbNatives, nullptr},
    {"h_dbct", RegisterDbControlNatives, nullptr},
    {"h_dbtab", RegisterDbTableNatives, nullptr},
    {"h_dlg", RegisterDialogNatives, nullptr},
    {"h_exct", RegisterExtControlNatives, nullptr},
    {"h_forms", RegisterFormNatives, nullptr},
    {"h_stdct", RegisterStdControlNatives, nullptr},
#endif
    {"h_sys", RegisterSystemNatives, nullptr},
    {"h_sysut", RegisterSysUtilsNatives, nullptr},
};

int InitCount = 0;
// Never ended by a static destructor: the registries it would empty may be gone by then.
TUnitsStarted* Started = nullptr;
}  // namespace

std::span<const TUnitEntry> ScriptUnits() { return Units; }

void InitializeScriptUnits()
{
  // Two calls start the units once and leave the count at 2, so the first finalize only lowers it
  // to 1.
  if (InitCount++ > 0) return;
  Started = new TUnitsStarted({ScriptUnits()});
}

void FinalizeScriptUnits()
{
  // The zero test comes first: an unmatched call returns before the decrement, and the count stays
  // at 0.
  if (InitCount == 0 || --InitCount > 0) return;
  delete Started;
  Started = nullptr;
}
