#include "script/ScriptUnits.h"

#include "script/NativeRegistry.h"
#include "script/h_sys.h"
#include "script/h_sysut.h"

namespace {
int InitCount = 0;
}

void InitializeScriptUnits()
{
  if (InitCount++ > 0) return;
  InitializeNativeRegistry();
  // The binding units, in their order: h_class, h_contr, h_db, h_dbct, h_dbtab, h_dlg, h_exct, h_forms,
  // h_stdct (each adds itself here when it exists), h_sys, h_sysut.
  RegisterSystemNatives();
  RegisterSysUtilsNatives();
}

void FinalizeScriptUnits()
{
  if (InitCount == 0 || --InitCount > 0) return;
  FinalizeNativeRegistry();
}
