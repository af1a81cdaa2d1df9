#pragma once
// OCGen's property copying and setting by type information. Portable (EditComponentProperty is built
// in the Windows build).
#include <functional>
#include <span>

#include "platform/classes/Forward.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Copies one published property's value from Source to Dest: ordinal, real, string, Int64 and variant
// values as they are; an object property through Assign (Dest's object takes a copy of Source's), except
// a reference to a component, which Dest then references too. Nothing when either property is missing,
// their kinds differ, Dest's is read-only, or the kind holds no copyable value (method, array, record,
// interface).
void CopyProp(TObject* Source, TObject* Dest, PPropInfo SourceProp, PPropInfo DestProp);
void CopyPropByName(TObject* Source, TObject* Dest, const String& Name);
// The properties named in the comma-separated Names, in order. Nothing unless both exist and differ.
void CopyNamedProps(TObject* Source, TObject* Dest, const String& Names);
// Every published property of Source that Dest publishes too, in Source's property order. Nothing unless
// both exist and differ.
void CopyAllProps(TObject* Source, TObject* Dest);
// Sets PropName on each component that publishes it: a True Boolean becomes 1 first; ordinal properties
// take the value as an integer, real ones as a real, string ones as text, variant ones as it is.
void SetComponentsProp(std::span<TComponent* const> Components, const String& PropName, const Variant& Value);
void SetComponentsEnabled(std::span<TComponent* const> Components, bool Value);

using TEnumPropProc = std::function<void(TObject* Instance, PPropInfo PropInfo)>;
// Calls Proc for each published property of Instance of one of Kinds, in property order; with StoredOnly
// only for those stored for this instance. Nothing when Proc is empty.
void EnumPublishedProps(TObject* Instance, TTypeKinds Kinds, bool StoredOnly, const TEnumPropProc& Proc);

// Runs the property editor of Component's published property PropName (any case) as the object
// inspector would, with the designer of the component's form (none when the form has no designer).
// Nothing when Component is nil or has no such property. (Windows build.)
void EditComponentProperty(TComponent* Component, const String& PropName);
