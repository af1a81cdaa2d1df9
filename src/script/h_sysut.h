#pragma once
// Binding unit h_sysut: the run-time library's conversion and formatting routines for scripts. Portable.

// Registers the unit's natives; a second call fails as a duplicate registration.
void RegisterSysUtilsNatives();
