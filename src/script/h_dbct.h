#pragma once
// Binding unit h_dbct: the data-aware controls for scripts, each class's published members registered under
// its own name, and the navigator's button constants. Windows only.

// Registers the unit's natives and constants, then its classes; a second call fails as a duplicate
// registration.
void RegisterDbControlNatives();
