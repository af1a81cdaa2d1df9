#pragma once
// Binding unit h_stdct: the standard controls for scripts (labels, edits, memos, combo and list boxes,
// buttons, check boxes, radio buttons, scroll bars, group boxes). Windows only.

// Registers the unit's natives and constants, then hands its classes to the class registry; a second call
// fails as a duplicate registration.
void RegisterStdControlNatives();
