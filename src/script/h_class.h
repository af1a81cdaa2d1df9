#pragma once
// Binding unit h_class: the class library's root classes for scripts: TPersistent, TStrings and
// TStringList (every string list of every control) and TComponent. Portable.

// Registers the unit's natives and constants, then hands its classes to the class registry; a second call
// fails as a duplicate registration.
void RegisterClassNatives();
