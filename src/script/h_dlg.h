#pragma once
// Binding unit h_dlg: the common dialog components and the message and input routines for scripts; every
// one of them asks through the interaction service. Windows only.

// Registers the unit's natives and constants, then hands its classes to the class registry; a second call
// fails as a duplicate registration.
void RegisterDialogNatives();
