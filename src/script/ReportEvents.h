#pragma once
// The report's events at run time: the event types of the report, its bands and printables, its device and
// its preview, bridged to a form's script procedures like the controls' events. Windows only.

// The unit initialisation: registers the report's event types with the event bridge.
void RegisterReportEventTypes();
