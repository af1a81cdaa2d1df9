#pragma once
// Start-up and shut-down of the script engine's units, called from the program's ordered list of unit
// initialisations: the native registry with the shared parameter store, then the binding units in their
// fixed order. Each runs once however often it is called; finalisation empties the registries.

void InitializeScriptUnits();
void FinalizeScriptUnits();
