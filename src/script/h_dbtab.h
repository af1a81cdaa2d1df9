#pragma once
// Binding unit h_dbtab: tables, queries, update objects, batch moves and parameters for scripts, with their
// constants; hands every field class and TStoredProc to the class registry. Windows only.

// Registers the unit's natives and constants, then its classes; a second call fails as a duplicate
// registration.
void RegisterDbTableNatives();
