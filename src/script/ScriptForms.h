#pragma once
// Running a designed form with its script: a form file read into a live form while each event's handler
// name is recorded, its unit (the file of the same base name with the extension .pas) compiled, the events
// bound to the unit's procedures (HalEvents.h), then OnCreate, and the form shown. Also the script engine's
// ties to the desktop: the event types of the Controls and Forms units, the hooks the environment calls
// (RunProc, RunForm, the message box of the run-time natives, the compiler's message pump), the screen and
// the application as every script's named objects. Windows only.
#include "platform/controls/Forms.h"

// Reads FileName (a form file: its resource header and binary stream, a bare binary stream, or the text
// form) into Form, and binds its events to the procedures of its unit when it has one (compiled without
// running its main block; ECompilerError travels on). Handlers the unit lacks, or with more parameters
// than their events, are reported in one message and their events cleared. When the root is a form:
// OnCreate runs, and a form without OnClose is freed when it closes. EInvalidOperation while another form is
// loading (a Run pressed while a unit compiles). The root read.
TComponent* LoadScriptForm(const String& FileName, TCustomForm* Form);
// The environment's Run (RunProc): FileName as a new form owned by the application, shown modally and freed
// afterwards (also when loading fails); the modal result.
Integer RunFormModal(const String& FileName);
// A script's RunForm: FileName as a new form owned by the application, shown without waiting.
TCustomForm* RunForm(const String& FileName);

// The unit initialisation: the hooks above and the event types of the Controls and Forms units.
void InitializeScriptForms();
void FinalizeScriptForms();
