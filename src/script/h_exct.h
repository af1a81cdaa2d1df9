#pragma once
// Binding unit h_exct: the additional controls for scripts (shapes, paint boxes, images, bevels, timers,
// panels, notebook pages and notebooks, headers, radio groups). Windows only.

// Registers the unit's natives and constants, then hands its classes to the class registry; a second call
// fails as a duplicate registration.
void RegisterExtControlNatives();
