#pragma once
// The script engine's units in the program's list of unit initialisations, after the foundation's and the
// report engine's: the engine itself (its registries, constants, event types and hooks), then the binding
// units in their fixed order: h_class, h_contr, h_db, h_dbct, h_dbtab, h_dlg, h_exct, h_forms, h_stdct,
// h_sys, h_sysut (in the native build the portable ones). Each registration runs once.
#include <span>

#include "platform/rtl/Startup.h"

std::span<const TUnitEntry> ScriptUnits();

// Starts the script units for a host without the program's list (tests, benchmarks); a second call only
// counts, and FinalizeScriptUnits ends them with the last call.
void InitializeScriptUnits();
void FinalizeScriptUnits();
