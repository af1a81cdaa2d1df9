#pragma once
// Binding unit h_sys: the run-time library's string, Variant, object and program routines for scripts,
// and the script host routines RunMacro, RunForm, Print and PrintError. Portable: whatever needs windows
// (showing a message, running a form) goes through the hooks below, which the Windows side assigns.
#include <functional>

#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Where the text of each Print call goes (one line per call); nothing when unassigned. The desktop sets it
// to write into its print control or memo.
extern std::function<void(const String& Line)> PrintHook;
// Where the text of each PrintError call goes; nothing when unassigned.
extern std::function<void(const String& Line)> PrintErrorHook;
// Set by every PrintError call; nothing in the system resets it.
extern bool PrintErrorFlag;

// The modal interaction of the run-time natives (a minimal stand-in for the desktop's interaction service):
// shows a message to the user. Unassigned, the message is dropped.
extern std::function<void(const String& Text)> ScriptShowMessageHook;
// Runs a script file and gives its Result (RunMacro); the script component's unit assigns it, to run
// macros with its named objects. Unassigned, RunMacro compiles and runs the file itself. RunMacro checks
// that the file exists before calling it.
extern std::function<Variant(const String& FileName)> RunMacroHook;
// Loads a form file with its unit and shows it non-modally (RunForm); the event bridge assigns it.
extern std::function<void(const String& FileName)> RunFormHook;
// Asked by TOBJECT.FREE before it frees an object: true when the hook took the freeing over (it frees the
// object later); it raises for an object scripts may not free. Unassigned, the object is freed at once.
extern std::function<bool(TObject* Obj)> ScriptFreeHook;

// The text Print makes of its list argument: every element's text, concatenated.
String PrintText(const Variant& List);

// Registers the unit's natives and its constant; a second call fails as a duplicate registration.
void RegisterSystemNatives();
