/*
 * Holds the state shared by the natives that the binder templates make: one class reference per
 * class, the objects scripts made without an owner, and the record of what each unit bound. The
 * current allocations and the current unit are globals that scope objects set and put back, so
 * scopes must end in reverse order of their start. The rest raises the errors for bad objects and
 * arguments and converts characters and object results.
 */
#include "script/Bindings.h"

#include <map>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(TScriptClassRef, C) {}

// ---------------------------------------------------------------------------------------------------
// Class references

namespace {
std::map<TClass, std::unique_ptr<TScriptClassRef>>& ClassRefs()
{
  static std::map<TClass, std::unique_ptr<TScriptClassRef>> Refs;
  return Refs;
}
}  // namespace

TScriptClassRef* ScriptClassRef(TClass AClass)
{
  auto& Refs = ClassRefs();
  auto It = Refs.find(AClass);
  if (It == Refs.end()) It = Refs.emplace(AClass, std::make_unique<TScriptClassRef>(AClass)).first;
  return It->second.get();
}

void ClearScriptClassRefs() noexcept
{
  // Handles are released while their objects still exist; only then does clearing the map delete
  // them.
  for (auto& [Class, Ref] : ClassRefs()) ReleaseObjectHandle(Ref.get());
  ClassRefs().clear();
}

// ---------------------------------------------------------------------------------------------------
// Allocations

namespace {
TScriptAllocations* CurrentAllocations = nullptr;
}

// Keeps handles, not pointers, so FreeAll can tell which objects are gone by then; nil is ignored.
void TScriptAllocations::Add(TObject* Obj)
{
  if (Obj) FHandles.push_back(ObjectHandle(Obj));
}

void TScriptAllocations::FreeAll() noexcept
{
  // Each entry is popped before its object is deleted and the list is read anew every round, so
  // objects that a destructor frees along the way are found invalid later and skipped.
  while (!FHandles.empty()) {
    TObjectHandle H = FHandles.back();
    FHandles.pop_back();
    if (H == NilHandle || !HandleIsValid(H)) continue;  // freed already, by the script or with its owner
    TObject* Obj = HandleObject(H);
    ReleaseObjectHandle(Obj);
    delete Obj;
  }
}

TAllocationScope::TAllocationScope(TScriptAllocations* Allocations) noexcept : FSaved(CurrentAllocations)
{
  CurrentAllocations = Allocations;
}

TAllocationScope::~TAllocationScope() { CurrentAllocations = FSaved; }

void NoteScriptAllocation(TObject* Obj)
{
  if (CurrentAllocations) CurrentAllocations->Add(Obj);
}

// ---------------------------------------------------------------------------------------------------
// Records

namespace {
const char* CurrentUnit = "";

std::vector<TBoundMember>& Members()
{
  static std::vector<TBoundMember> List;
  return List;
}
}  // namespace

// The reference stays good, but further binding may move or remove elements, so keep no pointers
// into the list.
const std::vector<TBoundMember>& BoundMembers() { return Members(); }

// Unit is kept as a pointer, so its text must outlive the scope. Old records go on entry: a second
// scope with the same name drops what the first recorded.
TBindingUnit::TBindingUnit(const char* Unit) noexcept : FSaved(CurrentUnit)
{
  CurrentUnit = Unit;
  // A unit registered again (its registries emptied and filled anew, as each test's start-up does) replaces
  // its records instead of listing its members twice.
  std::erase_if(Members(), [&](const TBoundMember& M) { return M.Unit == Unit; });
}

TBindingUnit::~TBindingUnit() { CurrentUnit = FSaved; }

void BindConst(const String& Name, const Variant& Value)
{
  RegisterConst(Name, Value);
  Members().push_back({CurrentUnit, Name, TBoundKind::Constant, {}, false});
}

namespace BindingsDetail {

void RecordMember(const char* Name, TBoundKind Kind, std::vector<TParamKind> Kinds, bool Writable)
{
  Members().push_back({CurrentUnit, UpperCase(Name), Kind, std::move(Kinds), Writable});
}

void Register(const char* Name, TNativeProc Entry, std::vector<TParamKind> Kinds, bool Procedure, bool Property,
              bool Setter)
{
  // A member without parameters is registered with the single kind pkNone, while its record keeps
  // the empty list.
  if (Kinds.empty()) Kinds.push_back(pkNone);
  AddNative(Name, Entry, Kinds, Procedure, Property, Setter);
}

// ---------------------------------------------------------------------------------------------------
// Errors

namespace {
// What an object is, for a message: its class, or for a class name standing in a script that class.
String Describe(TObject* Obj)
{
  // Checked first, since a class reference would otherwise be reported under its own class name.
  if (auto* Ref = dynamic_cast<TScriptClassRef*>(Obj)) return "the class " + Ref->ClassRef()->ClassName();
  return "a " + Obj->ClassName();
}
}  // namespace

void NilObject(const char* Member)
{
  throw Exception(Format("Object reference is nil: %s needs an object", {String(Member)}));
}

void WrongObject(const char* Member, const char* Expected, TObject* Actual)
{
  throw EInvalidCast(Format("%s: %s needs a %s, not %s",
                            {String(SysConst::SInvalidCast), String(Member), String(Expected), Describe(Actual)}));
}

// Index counts from 0 and the message from 1, so Index 0 reads as argument 1.
void NilArgument(const char* Member, int Index)
{
  throw Exception(Format("Object reference is nil: argument %d of %s needs an object", {Index + 1, String(Member)}));
}

void WrongArgument(const char* Member, int Index, const char* Expected, TObject* Actual)
{
  throw EInvalidCast(Format("%s: argument %d of %s needs a %s, not %s",
                            {String(SysConst::SInvalidCast), Index + 1, String(Member), String(Expected),
                             Describe(Actual)}));
}

void OutOfRange(const char* Member, int Index, Int64 Value)
{
  throw ERangeError(Format("%d is out of range for argument %d of %s", {Value, Index + 1, String(Member)}));
}

void NotOnAClass(const char* Member)
{
  throw EInvalidOperation(
      Format("%s makes a new object: call it on a class name, not on an object", {String(Member)}));
}

// ---------------------------------------------------------------------------------------------------
// Values

Char CharFromText(const String& S)
{
  if (S.empty()) return Char(0);
  const unsigned char Lead = static_cast<unsigned char>(S[0]);
  // The lead byte gives the length of the UTF-8 character: e acute is C3 A9, so C3 means 2 bytes,
  // which become the single byte E9. A character cut short, or a text starting with a continuation
  // byte, is taken as 1 byte.
  size_t Length = Lead < 0x80 ? 1 : Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
  if (Length > S.size()) Length = 1;
  if (Length == 1) return Lead < 0x80 ? Char(Lead) : Utf8ToWin1252(S.substr(0, 1))[0];
  return Utf8ToWin1252(S.substr(0, Length))[0];
}

String TextFromChar(Char C)
{
  // The result is a string of length 1 holding the zero byte, not an empty one.
  if (C == 0) return String(1, '\0');
  return Win1252ToUtf8(String(1, C));
}

Variant ResultValue(TObject* Obj, TObject* Anchor)
{
  // An object that is no component belongs to the one it was reached through; a component to its owner.
  if (!Obj || dynamic_cast<TComponent*>(Obj)) Anchor = nullptr;
  return ObjToVar(Obj, Anchor);
}

}  // namespace BindingsDetail
