#pragma once
// OCGen's hook variables, through which later subsystems plug in: the script engine's run and ActiveX
// event hooks, the palette choice and the module registering now. Portable.
#include <memory>

#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Runs a form file with the script engine; installed by the script engine, nil until then.
using TRunProc = Integer (*)(const String& FileName);
// What the script engine keeps of one bound event of a holder from one event to the next (the handler it
// found). The holder owns it and drops it when that binding changes or the holder goes.
class TOleEventCache {
public:
  virtual ~TOleEventCache() = default;
};
// Hands an ActiveX control's event to the script engine: the holder control, the bound handler name and
// the event's arguments, last argument first. Cache is the binding's, empty at first, for the engine to
// fill and to use again while it is still good; the caller keeps it out of other events' reach during the
// call. Installed by the script engine, nil until then.
using TOleEventProc = void (*)(TComponent* Control, const String& HandlerName, Integer ArgCount, Variant* Args,
                               std::unique_ptr<TOleEventCache>& Cache);

// A component's automation members (an ActiveX holder's control), late bound: AxFindMemberHook gives
// the identifier of member Name (any case) of Obj's automation object and whether it is a method, false
// when Obj has none or no such member; AxInvokeHook calls member Id with Flags as IDispatch::Invoke takes
// them and Count arguments in their natural order, raising the object's failure. Installed by the holder's
// unit, nil until then.
using TAxFindMemberProc = bool (*)(TObject* Obj, const String& Name, Integer& Id, bool& Method);
using TAxInvokeProc = Variant (*)(TObject* Obj, Integer Id, Word Flags, const Variant* Args, Integer Count);

extern TRunProc RunProc;
extern TOleEventProc OleEventHook;
extern TAxFindMemberProc AxFindMemberHook;
extern TAxInvokeProc AxInvokeHook;
// The palette choice: a class name, a class identifier in braces for an ActiveX control, or '' for
// selection mode.
extern String ChosenClass;
// The module registering classes and verbs now (a package's handle while it registers); 0 is the program.
extern THandle RegisteringModule;
