#pragma once
// Checked object references for script values. A script never holds a raw object pointer: an object
// travels in a Variant as an object reference (type code 0, VarIsObject) whose data word is a handle
// from this table, and a program image names a named object by its handle. A handle stays valid while its
// object lives: components are watched through FreeNotification, other objects are released when a
// script frees them, when the component they were reached through (their anchor) goes, or when their
// host calls ReleaseObjectHandle. A released handle is never given out again, so a stale reference fails
// with a clear error instead of reaching a freed or different object. Two references are equal exactly
// when they name the same object, and nil is handle 0. Portable.
#include "platform/classes/Forward.h"
#include "platform/rtl/Variants.h"

// 0 is nil.
using TObjectHandle = Cardinal;
inline constexpr TObjectHandle NilHandle = 0;

// The handle of Obj, the same one for as long as Obj lives (0 for nil). Anchor, when not nil, is an object
// whose end also ends Obj's handle: the component a sub-object such as a memo's lines was reached through.
TObjectHandle ObjectHandle(TObject* Obj, TObject* Anchor = nullptr);
// The object of handle H, nullptr for NilHandle; Exception "Object reference is no longer valid" for a
// handle whose object has gone, "Invalid object reference" for one never given out.
TObject* HandleObject(TObjectHandle H);
// Whether H is nil or names a living object.
bool HandleIsValid(TObjectHandle H) noexcept;
// Ends Obj's handle (and those anchored to it): for a host that frees an object that is no component.
// Nothing when Obj has none.
void ReleaseObjectHandle(TObject* Obj) noexcept;
// Whether Obj has a handle now.
bool ObjectHasHandle(TObject* Obj) noexcept;
// Whether Obj was reached through another object (has an anchor): it belongs to that object.
bool ObjectIsAnchored(TObject* Obj) noexcept;
// Number of living handles (for tests and leak checks).
int LiveObjectHandleCount() noexcept;

// Object values in Variants.
Variant HandleToVar(TObjectHandle H) noexcept;
// The handle a Variant holds: NilHandle for Empty, for the nil object reference and for Integer 0 (NIL);
// Exception "Object reference expected" for any other value, so no number can become an object.
TObjectHandle VarToHandle(const Variant& V);
// The value of Obj for a script: an object reference to its handle.
Variant ObjToVar(TObject* Obj, TObject* Anchor = nullptr);
inline void ObjToVar(TObject* Obj, Variant& V) { V = ObjToVar(Obj); }
// The object a script value names (nullptr for nil), checked as VarToHandle and HandleObject check.
TObject* VarToObj(const Variant& V);
// Whether V is a script object reference (nil included).
inline bool VarIsObjRef(const Variant& V) noexcept { return VarIsObject(V); }

// Drops every handle (script engine finalisation).
void ClearObjectHandles() noexcept;
