#pragma once
// Binding unit h_forms: forms, data modules, the screen and the application for scripts. Windows only.

// Registers the unit's natives and constants, then hands its classes to the class registry; a second call
// fails as a duplicate registration.
void RegisterFormNatives();
