#pragma once
// OCGen's hook variables, through which later subsystems plug in: the script engine's run and ActiveX
// event hooks, the palette choice and the module registering now. Portable.
#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Runs a form file with the script engine; installed by the script engine, nil until then.
using TRunProc = Integer (*)(const String& FileName);
// Hands an ActiveX control's event to the script engine: the holder control, the bound handler name and
// the event's arguments, last argument first. Installed by the script engine, nil until then.
using TOleEventProc = void (*)(TComponent* Control, const String& HandlerName, Integer ArgCount, Variant* Args);

extern TRunProc RunProc;
extern TOleEventProc OleEventHook;
// The palette choice: a class name, a class identifier in braces for an ActiveX control, or '' for
// selection mode.
extern String ChosenClass;
// The module registering classes and verbs now (a package's handle while it registers); 0 is the program.
extern THandle RegisteringModule;
