#pragma once
// OCGen's command bus: the broadcast channel through which the environment's long-lived objects tell
// each other what happened, with its message ids. Portable (IsTopmostForm is built in the Windows build).
#include "platform/classes/Forward.h"
#include "platform/controls/Forward.h"
#include "platform/rtl/System.h"

// Bus message ids: the window-message user base (1024) plus 1001 to 1053. "Direct" ids are handed to one
// object's Dispatch, never broadcast.
inline constexpr Cardinal OCM_BASE = 1024 + 1000;
inline constexpr Cardinal OCM_COMPONENTRENAMED = OCM_BASE + 1;    // component (nil: the root); new name (char*)
inline constexpr Cardinal OCM_COMPONENTREMOVED = OCM_BASE + 2;    // component, or a closing document's form
inline constexpr Cardinal OCM_MODIFIED = OCM_BASE + 3;            // TList of objects; property path (char*) or 0
inline constexpr Cardinal OCM_MEMOSOURCECHANGED = OCM_BASE + 4;   // direct
inline constexpr Cardinal OCM_PACKAGEUNLOADING = OCM_BASE + 5;    // module handle
inline constexpr Cardinal OCM_PALETTECLASSCHOSEN = OCM_BASE + 6;  // class name (char*); shift flags
inline constexpr Cardinal OCM_QUERYUNLOADPACKAGE = OCM_BASE + 7;  // module handle; Result <> 0 vetoes
inline constexpr Cardinal OCM_COMPONENTINSERTED = OCM_BASE + 9;   // component
inline constexpr Cardinal OCM_ACTIVEXADDED = OCM_BASE + 10;       // TAxControlInfo
inline constexpr Cardinal OCM_ACTIVEXREMOVED = OCM_BASE + 11;     // TAxControlInfo
inline constexpr Cardinal OCM_ACTIVEPROPCHANGED = OCM_BASE + 13;
inline constexpr Cardinal OCM_REFRESHEDIT = OCM_BASE + 14;  // direct
inline constexpr Cardinal OCM_OPTIONSOPENING = OCM_BASE + 15;
inline constexpr Cardinal OCM_OPTIONSAPPLIED = OCM_BASE + 16;
inline constexpr Cardinal OCM_ITEMTEXTSCHANGED = OCM_BASE + 17;  // TList of text-and-item records; source
inline constexpr Cardinal OCM_SOURCECHANGED = OCM_BASE + 18;     // item (nil: everything); source
inline constexpr Cardinal OCM_ITEMDELETED = OCM_BASE + 19;       // item; source
inline constexpr Cardinal OCM_PASTE = OCM_BASE + 20;
inline constexpr Cardinal OCM_COPY = OCM_BASE + 21;
inline constexpr Cardinal OCM_DELETE = OCM_BASE + 22;
inline constexpr Cardinal OCM_SELECTALL = OCM_BASE + 23;
inline constexpr Cardinal OCM_CUT = OCM_BASE + 24;
inline constexpr Cardinal OCM_TOGGLEFORMUNIT = OCM_BASE + 26;
inline constexpr Cardinal OCM_FIND = OCM_BASE + 27;
inline constexpr Cardinal OCM_REPLACE = OCM_BASE + 28;
inline constexpr Cardinal OCM_SEARCHAGAIN = OCM_BASE + 29;
inline constexpr Cardinal OCM_UNDO = OCM_BASE + 30;
inline constexpr Cardinal OCM_REDO = OCM_BASE + 31;
inline constexpr Cardinal OCM_DOCUMENTCLOSED = OCM_BASE + 32;
inline constexpr Cardinal OCM_GOTOLINE = OCM_BASE + 33;
inline constexpr Cardinal OCM_CREATIONORDER = OCM_BASE + 34;
inline constexpr Cardinal OCM_TABORDER = OCM_BASE + 35;
inline constexpr Cardinal OCM_ALIGNSELECTION = OCM_BASE + 36;  // horizontal code; vertical code
inline constexpr Cardinal OCM_ALIGNDIALOG = OCM_BASE + 37;
inline constexpr Cardinal OCM_SIZEDIALOG = OCM_BASE + 38;
inline constexpr Cardinal OCM_SCALEDIALOG = OCM_BASE + 39;
inline constexpr Cardinal OCM_ALIGNPALETTE = OCM_BASE + 40;
inline constexpr Cardinal OCM_SELECTIONCHANGED = OCM_BASE + 41;  // selection TList; the designer
inline constexpr Cardinal OCM_SHOWINSPECTOR = OCM_BASE + 42;
inline constexpr Cardinal OCM_ALIGNTOGRID = OCM_BASE + 43;
inline constexpr Cardinal OCM_BRINGTOFRONT = OCM_BASE + 44;
inline constexpr Cardinal OCM_SENDTOBACK = OCM_BASE + 45;
inline constexpr Cardinal OCM_LOCKCONTROLS = OCM_BASE + 46;
inline constexpr Cardinal OCM_READONLY = OCM_BASE + 47;
inline constexpr Cardinal OCM_LOADSTYLES = OCM_BASE + 48;  // direct
inline constexpr Cardinal OCM_SAVESTYLES = OCM_BASE + 49;  // direct
inline constexpr Cardinal OCM_PACKAGELOADED = OCM_BASE + 50;  // module handle
inline constexpr Cardinal OCM_HIDEINSPECTOR = OCM_BASE + 51;
inline constexpr Cardinal OCM_ISTOOLWINDOW = OCM_BASE + 52;  // direct; a tool window answers Result 1
inline constexpr Cardinal OCM_SELECTITEM = OCM_BASE + 53;    // item; source

// Listeners receive bus messages through their message handlers (TObject::Dispatch), in registration
// order. A listener registers in its constructor and unregisters in its destructor; it may unregister
// itself or any other listener, or register new ones, while a message is delivered: nobody is skipped,
// nobody receives a message twice, and a new listener receives the message being delivered. A text
// passed in a message (a char* in WParam or LParam) is valid only while the message is delivered.
void RegisterListener(TObject* Listener);
// Removes the first occurrence of Listener; nothing when it is not registered.
void UnregisterListener(TObject* Listener);

// Delivers one message record (Result 0 at the start, not reset between listeners) to every listener
// but Sender. With StopWhenHandled it stops at the first listener that leaves a non-zero Result and
// returns false; true otherwise. A handler's exception ends the delivery and travels to the caller.
bool DispatchToListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam,
                         bool StopWhenHandled);
// Tells every listener but Sender (everybody when nil).
void Broadcast(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam);
// Asks every listener but Sender; false when one vetoed by answering a non-zero Result.
bool QueryListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam);
// A parameterless command to everybody (the main menu's edit, designer and editor commands).
void SendCommand(Cardinal Msg);
// Called by the options dialog just before it shows.
void NotifyOptionsOpening();

// True unless Form answers OCM_ISTOOLWINDOW (handed to its Dispatch, not broadcast) with a non-zero
// Result.
bool IsNotToolWindow(TObject* Form);
// True when Form is the first visible form with a window, in the screen's order, that is Form itself or
// any form but the main form that is no tool window: the window in front for a command. (Windows build.)
bool IsTopmostForm(TCustomForm* Form);
