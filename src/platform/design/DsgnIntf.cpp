/*
 * Turns the properties of one or more selected objects into editors that show a value as text and
 * write edited text back. GetComponentProperties finds the properties the whole selection shares,
 * takes an editor class for each from the registry or by the property's type kind, and hands
 * finished editors to a callback. An editor holds one instance and property entry per object; the
 * entries must be filled before Initialize, and Initialize comes before reading or editing. Text
 * goes through SetValue to a typed setter, then WriteEach, which updates the objects and puts
 * earlier ones back on failure, and then the designer is told. Component editors are chosen from a
 * second list by nearest class. Both lists stamp their records with the current group, so that
 * FreeEditorGroup can remove a group's registrations together.
 */
#include "platform/design/DsgnIntf.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/classes/Lists.h"
#include "platform/classes/Strings.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variants.h"

CORVANE_PUBLISHED(TComponentList, C) {}
CORVANE_PUBLISHED(TDesigner, C) {}
CORVANE_PUBLISHED(TFormDesigner, C) {}
CORVANE_PUBLISHED(TPropertyEditor, C) {}
CORVANE_PUBLISHED(TOrdinalProperty, C) {}
CORVANE_PUBLISHED(TIntegerProperty, C) {}
CORVANE_PUBLISHED(TCharProperty, C) {}
CORVANE_PUBLISHED(TEnumProperty, C) {}
CORVANE_PUBLISHED(TBoolProperty, C) {}
CORVANE_PUBLISHED(TFloatProperty, C) {}
CORVANE_PUBLISHED(TStringProperty, C) {}
CORVANE_PUBLISHED(TSetElementProperty, C) {}
CORVANE_PUBLISHED(TSetProperty, C) {}
CORVANE_PUBLISHED(TClassProperty, C) {}
CORVANE_PUBLISHED(TMethodProperty, C) {}
CORVANE_PUBLISHED(TComponentProperty, C) {}
CORVANE_PUBLISHED(TComponentNameProperty, C) {}
CORVANE_PUBLISHED(TColorProperty, C) {}
CORVANE_PUBLISHED(TModalResultProperty, C) {}
CORVANE_PUBLISHED(TTabOrderProperty, C) {}
CORVANE_PUBLISHED(TCaptionProperty, C) {}
CORVANE_PUBLISHED(TDateTimeProperty, C) {}
CORVANE_PUBLISHED(TDateProperty, C) {}
CORVANE_PUBLISHED(TTimeProperty, C) {}
CORVANE_PUBLISHED(TVariantProperty, C) {}
CORVANE_PUBLISHED(TComponentEditor, C) {}
CORVANE_PUBLISHED(TDefaultEditor, C) {}

namespace {
constexpr Integer MaxIdentLength = 63;
// Indexed by a truth value converted to 0 or 1, so False has to stay first.
const char* const BooleanIdents[2] = {"False", "True"};

// Being noreturn lets a caller use it as the last branch of a choice, as
// TSetElementProperty::SetValue does, without giving its variable a value there.
[[noreturn]] void InvalidPropertyValue() { throw EPropertyError(SysConst::SInvalidPropertyValue); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TComponentList

Integer TComponentList::Add(TPersistent* Item)
{
  // The pointer is stored as it comes, null and duplicates included; GetComponentProperties skips
  // the nulls later.
  FList.push_back(Item);
  return Count() - 1;
}

TPersistent* TComponentList::Items(Integer Index) const
{
  if (Index < 0 || Index >= Count()) TList::Error(SysConst::SListIndexError, Index);
  return FList[std::size_t(Index)];
}

// Compares the pointers position by position: the same objects in another order are not equal.
bool TComponentList::Equals(const TComponentList& List) const { return FList == List.FList; }

// ---------------------------------------------------------------------------------------------------
// TPropertyEditor

TPropertyEditor::TPropertyEditor(TFormDesigner* ADesigner, Integer APropCount)
    : FDesigner(ADesigner), FPropList(std::size_t(std::max(APropCount, 1)))
{
}

void TPropertyEditor::Activate() {}

// The base class can't compare values, so it claims equality only for a single object. Editors for
// comparable values override this and read every entry.
bool TPropertyEditor::AllEqual() { return PropCount() == 1; }

// Moves on to the next value in the editor's own list and wraps round at the end. An editor
// without values, like the base class, does nothing here.
void TPropertyEditor::Edit()
{
  TStringList Values;
  // Sorting is switched on before the values are added, so that "next" means next in the order
  // paSortList asks for.
  Values.SetSorted(GetAttributes().Contains(paSortList));
  GetValues([&Values](const String& S) { Values.Add(S); });
  if (Values.Count() == 0) return;
  // A current value missing from the list gives -1 + 1 = 0, the first entry. With False and True
  // listed and True current, 1 + 1 = 2 equals Count and wraps to 0, so False is set.
  Integer I = Values.IndexOf(GetValue()) + 1;
  if (I == Values.Count()) I = 0;
  SetValue(Values[I]);
}

TPropertyAttributes TPropertyEditor::GetAttributes() { return {paMultiSelect, paRevertable}; }

Integer TPropertyEditor::GetEditLimit() { return 255; }

String TPropertyEditor::GetName() { return GetPropInfo()->Name; }

void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

String TPropertyEditor::GetValue() { return DsgnConst::srUnknown; }

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::Initialize() {}

void TPropertyEditor::SetValue(const String&) {}

// The Get...ValueAt methods call this first, so their own unchecked lookup in FPropList is reached
// only with an index that passed here.
TPersistent* TPropertyEditor::GetComponent(Integer Index) const
{
  if (Index < 0 || Index >= PropCount()) TList::Error(SysConst::SListIndexError, Index);
  return FPropList[std::size_t(Index)].Instance;
}

// Index is not checked: it must be below the count given to the constructor, which makes room for
// at least one entry. The pointers are borrowed, so the instance has to outlive the editor.
void TPropertyEditor::SetPropEntry(Integer Index, TPersistent* AInstance, PPropInfo APropInfo)
{
  FPropList[std::size_t(Index)] = {AInstance, APropInfo};
}

// Tries a read only when a selected component carries csCheckPropAvail; otherwise the value is
// taken to be available. One trial is enough for the whole selection, since GetValue reads the
// first object and the overriding AllEqual methods go on to the others. Only failures derived from
// Exception count as "not available"; others pass through.
bool TPropertyEditor::ValueAvailable()
{
  for (const TInstProp& Entry : FPropList) {
    auto* Component = dynamic_cast<TComponent*>(Entry.Instance);
    if (Component && Component->ComponentStyle().Contains(csCheckPropAvail)) {
      try {
        GetValue();
        AllEqual();
      } catch (const Exception&) {
        return false;
      }
      return true;
    }
  }
  return true;
}

// An editor may be made without a designer; its writes then succeed with nobody to tell.
void TPropertyEditor::Modified()
{
  if (FDesigner) FDesigner->Modified();
}

// Writes to every entry the value NewValue derives from that entry's old one, skipping entries
// that already hold it. When a write throws, the entries before it get their old values back and
// the exception goes on to the caller. Setting 5 over 1, 5, 1 writes entries 0 and 2; if the write
// to entry 2 fails, entries 0 and 1 are set to 1 and 5 again.
template <class Read, class Change, class Write>
bool TPropertyEditor::WriteEach(Read ReadValue, Change NewValue, Write WriteValue)
{
  using V = decltype(ReadValue(0));
  // All old values are read before the first write: a failing read then leaves every object
  // untouched, and a write to one object can't alter what is remembered for a later one.
  std::vector<V> Before;
  Before.reserve(FPropList.size());
  for (Integer I = 0; I < PropCount(); ++I) Before.push_back(ReadValue(I));
  bool Wrote = false;
  for (std::size_t I = 0; I < FPropList.size(); ++I) {
    const V Value = NewValue(Before[I]);
    // A variant compares by value across types ('1' = 1): only one of the same type counts as held.
    if constexpr (std::is_same_v<V, Variant>) {
      if (VarType(Value) == VarType(Before[I]) && Value == Before[I]) continue;
    } else {
      if (Value == Before[I]) continue;
    }
    // Made afresh for each write, and it covers only the entries before I. Each restoring write
    // has its own try, so one refusal doesn't keep the remaining entries from being restored.
    TScopeExit Undo([&] {
      for (std::size_t J = 0; J < I; ++J) {
      try {
      WriteValue(FPropList[J], Before[J]);
      } catch (...) {  // the object held this value a moment ago; putting it back is best effort
      }
      }
    });
    WriteValue(FPropList[I], Value);
    Undo.Dismiss();
    Wrote = true;
  }
  // False when every object already held its value. The setters call Modified only on true, so
  // entering the present value again doesn't mark the design as changed.
  return Wrote;
}

Int64 TPropertyEditor::GetOrdValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetOrdProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

// The pattern shared by the typed setters: one value for all objects, whatever each held before,
// and a single Modified after the last write. If WriteEach throws, Modified is not reached.
void TPropertyEditor::SetOrdValue(Int64 Value)
{
  if (WriteEach([this](Integer I) { return GetOrdValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, Int64 V) { SetOrdProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

Extended TPropertyEditor::GetFloatValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetFloatProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

void TPropertyEditor::SetFloatValue(Extended Value)
{
  if (WriteEach([this](Integer I) { return GetFloatValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, Extended V) { SetFloatProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

String TPropertyEditor::GetStrValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetStrProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

void TPropertyEditor::SetStrValue(const String& Value)
{
  if (WriteEach([this](Integer I) { return GetStrValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, const String& V) { SetStrProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

TMethod TPropertyEditor::GetMethodValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetMethodProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

void TPropertyEditor::SetMethodValue(const TMethod& Value)
{
  if (WriteEach([this](Integer I) { return GetMethodValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, const TMethod& V) { SetMethodProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

// The first object speaks for the selection; AllEqual tells whether the others agree.
Variant TPropertyEditor::GetVarValue() const { return GetVarValueAt(0); }

Variant TPropertyEditor::GetVarValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetVariantProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

void TPropertyEditor::SetVarValue(const Variant& Value)
{
  if (WriteEach([this](Integer I) { return GetVarValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, const Variant& V) { SetVariantProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

TObject* TPropertyEditor::GetObjectValueAt(Integer Index) const
{
  TPersistent* Instance = GetComponent(Index);
  return GetObjectProp(Instance, FPropList[std::size_t(Index)].PropInfo);
}

void TPropertyEditor::SetObjectValue(TObject* Value)
{
  if (WriteEach([this](Integer I) { return GetObjectValueAt(I); }, [&Value](const auto&) { return Value; },
                [](const TInstProp& E, TObject* V) { SetObjectProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

// The caller owns the result. It is null when the class reference is empty, so code that goes on
// to use the editor tests the reference first.
std::unique_ptr<TPropertyEditor> TPropertyEditorClass::Create(TFormDesigner* Designer, Integer PropCount) const
{
  if (!FCreate) return nullptr;
  return std::unique_ptr<TPropertyEditor>(FCreate(Designer, PropCount));
}

// ---------------------------------------------------------------------------------------------------
// The standard editors

namespace {
// Value within Type's range, else EPropertyError "Value must be between %d and %d".
void CheckRange(PTypeInfo Type, Int64 Value)
{
  PTypeData Data = GetTypeData(Type);
  if (Value < Data->MinValue || Value > Data->MaxValue)
    throw EPropertyError::CreateFmt(DsgnConst::SOutOfRange, {Data->MinValue, Data->MaxValue});
}

// An integer as typed for a property of Type: a type within Integer's range reads it as the class library's
// StrToInt does (so "$FFFFFFFF" is -1), a wider one as a 64-bit number.
Int64 ParseOrdinal(PTypeInfo Type, const String& Value)
{
  PTypeData Data = GetTypeData(Type);
  // The range decides how hexadecimal text reads. For a type of 0..4294967295 the maximum is above
  // INT32_MAX, so "$FFFFFFFF" is read as 64 bits and gives 4294967295, not the -1 a 32-bit type
  // gets.
  if (Data->MinValue >= INT32_MIN && Data->MaxValue <= INT32_MAX) return StrToInt(Value);
  return StrToInt64(Value);
}

// For operations that can't work without a designer. Display methods test Designer() themselves
// and fall back to other text, so a value can still be shown without one.
TFormDesigner& NeedDesigner(TPropertyEditor& Editor)
{
  if (!Editor.Designer()) InvalidPropertyValue();  // only a designer knows handlers and components
  return *Editor.Designer();
}
}  // namespace

// Compares each later entry with the first. With one object the loop doesn't run and the answer is
// true.
bool TOrdinalProperty::AllEqual()
{
  Int64 V = GetOrdValue();
  for (Integer I = 1; I < PropCount(); ++I)
    if (GetOrdValueAt(I) != V) return false;
  return true;
}

Integer TOrdinalProperty::GetEditLimit() { return 63; }

String TIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }

// Parsing and the range check both come before the write, so bad text throws with no object
// changed.
void TIntegerProperty::SetValue(const String& Value)
{
  Int64 L = ParseOrdinal(GetPropType(), Value);
  CheckRange(GetPropType(), L);
  SetOrdValue(L);
}

// Codes 33 to 127 appear as the character, others as a number: 65 is "A", a space is "#32" and 200
// is "#200". SetValue reads both forms back.
String TCharProperty::GetValue()
{
  Int64 L = GetOrdValue();
  if (L >= 33 && L <= 127) return String(1, char(L));
  return Format("#%d", {L});
}

// The order of the tests matters. A lone "#" is one byte long and is taken as the character
// itself, while "#65" goes on to the number branch and gives 65. Empty text stands for character
// 0.
void TCharProperty::SetValue(const String& Value)
{
  Int64 L;
  if (Value.empty()) {
    L = 0;
  } else if (Value.size() == 1) {
    L = Byte(Value[0]);
  } else if (Value[0] == '#') {
    L = StrToInt(Value.substr(1));
  } else {
    // One character beyond ASCII arrives as several bytes of UTF-8; a Char holds its Windows-1252 byte.
    String Single = Utf8ToWin1252(Value);
    // For example, an e with acute accent comes in as the two bytes C3 A9 and becomes the single
    // byte E9, 233. A question mark typed alone was already handled as one byte, so a "?" here is
    // not what was entered and is refused.
    if (Single.size() != 1 || Single == "?") InvalidPropertyValue();
    L = Byte(Single[0]);
  }
  CheckRange(GetPropType(), L);
  SetOrdValue(L);
}

TPropertyAttributes TEnumProperty::GetAttributes() { return {paMultiSelect, paValueList, paSortList, paRevertable}; }

String TEnumProperty::GetValue()
{
  PTypeData Data = GetTypeData(GetPropType());
  Int64 L = GetOrdValue();
  // A stored ordinal outside the type, on either side, is shown under the last name, so
  // GetEnumName is asked only for ordinals the type has. In a type of 0..2, both 7 and -1 show the
  // name of 2. The property itself is not changed.
  if (L < Data->MinValue || L > Data->MaxValue) L = Data->MaxValue;
  return GetEnumName(GetPropType(), Integer(L));
}

void TEnumProperty::GetValues(const TGetStrProc& Proc)
{
  PTypeData Data = GetTypeData(GetPropType());
  // The counter is 64 bits wide, so stepping past a MaxValue at the top of the 32-bit range can't
  // overflow.
  for (Int64 I = Data->MinValue; I <= Data->MaxValue; ++I) Proc(GetEnumName(GetPropType(), Integer(I)));
}

void TEnumProperty::SetValue(const String& Value)
{
  Integer I = GetEnumValue(GetPropType(), Value);
  // A negative result means that no element has this name. A name that is found needs no range
  // check.
  if (I < 0) InvalidPropertyValue();
  SetOrdValue(I);
}

// Any nonzero ordinal shows as True, not only 1.
String TBoolProperty::GetValue() { return BooleanIdents[GetOrdValue() != 0]; }

void TBoolProperty::GetValues(const TGetStrProc& Proc)
{
  Proc(BooleanIdents[0]);
  Proc(BooleanIdents[1]);
}

// Takes either name in any case, or a number: "true" and "1" both store 1. Other text makes
// StrToInt throw, and a number outside the type's range is stopped by CheckRange before the write.
void TBoolProperty::SetValue(const String& Value)
{
  Int64 I;
  if (SameText(Value, BooleanIdents[0])) I = 0;
  else if (SameText(Value, BooleanIdents[1])) I = 1;
  else I = StrToInt(Value);
  CheckRange(GetPropType(), I);
  SetOrdValue(I);
}

bool TFloatProperty::AllEqual()
{
  Extended V = GetFloatValue();
  for (Integer I = 1; I < PropCount(); ++I)
    if (GetFloatValueAt(I) != V) return false;
  return true;
}

String TFloatProperty::GetValue()
{
  // The type's FloatType is used directly as the index, so the table must keep an entry, in the
  // same order, for each value of that enumeration. The first kind shows 7 significant digits, the
  // second 15.
  static constexpr Integer Precisions[] = {7, 15, 18, 18, 18};  // by TFloatType
  return FloatToStrF(GetFloatValue(), ffGeneral, Precisions[GetTypeData(GetPropType())->FloatType], 0);
}

void TFloatProperty::SetValue(const String& Value) { SetFloatValue(StrToFloat(Value)); }

bool TStringProperty::AllEqual()
{
  String V = GetStrValue();
  for (Integer I = 1; I < PropCount(); ++I)
    if (GetStrValueAt(I) != V) return false;
  return true;
}

Integer TStringProperty::GetEditLimit() { return 255; }

String TStringProperty::GetValue() { return GetStrValue(); }

void TStringProperty::SetValue(const String& Value) { SetStrValue(Value); }

// Builds an editor for one element on the same instances and the same set property as Parent. The
// entries are copied and Parent isn't kept, so this editor may outlive it. GetPropType() is still
// the set's type here; FElement alone tells the elements apart.
TSetElementProperty::TSetElementProperty(const TPropertyEditor& Parent, Integer Element)
    : TPropertyEditor(Parent.Designer(), Parent.PropCount()), FElement(Element)
{
  for (Integer I = 0; I < Parent.PropCount(); ++I)
    SetPropEntry(I, Parent.FPropList[std::size_t(I)].Instance, Parent.FPropList[std::size_t(I)].PropInfo);
}

// An element's ordinal is its bit number in the set. For a set stored as 5, binary 101, elements 0
// and 2 are in and element 1 is not.
bool TSetElementProperty::Contains(Integer Index) const { return (GetOrdValueAt(Index) >> FElement) & 1; }

// Only this element's bit is compared: sets stored as 5 and 4 differ, yet agree on element 2.
bool TSetElementProperty::AllEqual()
{
  bool V = Contains(0);
  for (Integer I = 1; I < PropCount(); ++I)
    if (Contains(I) != V) return false;
  return true;
}

TPropertyAttributes TSetElementProperty::GetAttributes() { return {paMultiSelect, paValueList, paSortList}; }

// The row is named after the element, taken from the set's component type; its value is then just
// False or True.
String TSetElementProperty::GetName() { return GetEnumName(GetTypeData(GetPropType())->CompType, FElement); }

String TSetElementProperty::GetValue() { return BooleanIdents[Contains(0)]; }

void TSetElementProperty::GetValues(const TGetStrProc& Proc)
{
  Proc(BooleanIdents[0]);
  Proc(BooleanIdents[1]);
}

// The class library writes the first object's set, changed, to every object, and excludes the element for
// any text but True; here each object keeps its other elements and other text is refused.
void TSetElementProperty::SetValue(const String& Value)
{
  bool Include;
  if (SameText(Value, BooleanIdents[1])) Include = true;
  else if (SameText(Value, BooleanIdents[0])) Include = false;
  else InvalidPropertyValue();
  // With element 1 the bit is 2. For objects holding 5 and 2, True gives 7 and 2, and False gives
  // 5 and 0; in each case the object whose value stays the same is not written. The 1 is widened
  // before the shift so that a high element doesn't shift out of an int.
  const Int64 Bit = Int64(1) << FElement;
  if (WriteEach([this](Integer I) { return GetOrdValueAt(I); },
                [Include, Bit](Int64 Old) { return Include ? Old | Bit : Old & ~Bit; },
                [](const TInstProp& E, Int64 V) { SetOrdProp(E.Instance, E.PropInfo, V); }))
    Modified();
}

TPropertyAttributes TSetProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly, paRevertable}; }

// Makes one element editor for each ordinal of the component type, each covering the whole
// selection and passed to Proc with its ownership.
void TSetProperty::GetProperties(const TGetPropEditProc& Proc)
{
  PTypeData CompData = GetTypeData(GetTypeData(GetPropType())->CompType);
  for (Int64 I = CompData->MinValue; I <= CompData->MaxValue; ++I)
    Proc(std::make_unique<TSetElementProperty>(*this, Integer(I)));
}

String TSetProperty::GetValue() { return SetToString(GetPropType(), Cardinal(GetOrdValue()), true); }

// Unlike editing a single element, this gives every selected object the same complete set.
void TSetProperty::SetValue(const String& Value) { SetOrdValue(StringToSet(GetPropType(), Value)); }

TPropertyAttributes TClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }

// Goes one level down: the objects held by the property in each selected object become a selection
// of their own, and the same search for shared properties runs on them.
void TClassProperty::GetProperties(const TGetPropEditProc& Proc)
{
  TComponentList Objects;
  for (Integer I = 0; I < PropCount(); ++I) {
    auto* Object = dynamic_cast<TPersistent*>(GetObjectValueAt(I));
    // This has to stop here rather than add a null: GetComponentProperties would drop the null,
    // and the sub-editors would quietly cover fewer objects than this editor does. A held object
    // that is not a TPersistent ends the search as well.
    if (!Object) return;  // an object missing anywhere: no shared sub-properties
    Objects.Add(Object);
  }
  GetComponentProperties(Objects, tkProperties, Designer(), Proc);
}

// Shows the declared type of the property, such as "(TFont)", not the class of the object it
// holds.
String TClassProperty::GetValue() { return "(" + GetPropType()->Name + ")"; }

bool TMethodProperty::AllEqual()
{
  TMethod V = GetMethodValue();
  for (Integer I = 1; I < PropCount(); ++I)
    if (GetMethodValueAt(I) != V) return false;
  return true;
}

// Opens the event's handler, first making one if needed. With no handler, a name is built, so
// OnClick of Button1 gives "Button1Click". A handler from an ancestor keeps its name but still
// goes through SetValue, which then calls CreateMethod instead of renaming.
void TMethodProperty::Edit()
{
  TFormDesigner& D = NeedDesigner(*this);
  String Name = GetValue();
  if (Name.empty() || D.MethodFromAncestor(GetMethodValue())) {
    if (Name.empty()) Name = GetFormMethodName();
    SetValue(Name);
  }
  D.ShowMethod(Name);
}

TPropertyAttributes TMethodProperty::GetAttributes() { return {paMultiSelect, paValueList, paSortList, paRevertable}; }

Integer TMethodProperty::GetEditLimit() { return MaxIdentLength; }

// A method value has no name of its own; only the designer can supply one. Without a designer the
// text is empty.
String TMethodProperty::GetValue()
{
  if (!Designer()) return String();
  return Designer()->GetMethodName(GetMethodValue());
}

void TMethodProperty::GetValues(const TGetStrProc& Proc)
{
  if (Designer()) Designer()->GetMethods(GetTypeData(GetPropType()), Proc);
}

// Either renames the present handler or points the property at another. With "Button1Click"
// assigned, typing the unused name "GoClick" renames it, while typing the existing "Button2Click"
// assigns that method instead. Empty text, a property without a handler and an inherited handler
// also take the assigning branch.
void TMethodProperty::SetValue(const String& AValue)
{
  TFormDesigner& D = NeedDesigner(*this);
  if (!AValue.empty() && !IsValidIdent(AValue)) InvalidPropertyValue();
  String CurValue = GetValue();
  // Text that differs from the present name only in case counts as a rename, although MethodExists
  // may already find it. Renaming leaves the property values alone, since they still refer to the
  // same method.
  if (!CurValue.empty() && !AValue.empty() && (SameText(CurValue, AValue) || !D.MethodExists(AValue)) &&
      !D.MethodFromAncestor(GetMethodValue())) {
    D.RenameMethod(CurValue, AValue);
  } else {
    // Must be asked before CreateMethod, after which the name could exist in either case. Only a
    // newly made handler is shown; choosing an existing one doesn't open it.
    bool NewMethod = !AValue.empty() && !D.MethodExists(AValue);
    SetMethodValue(D.CreateMethod(AValue, GetTypeData(GetPropType())));
    if (NewMethod) D.ShowMethod(AValue);
  }
}

// Builds a default handler name from the first selected object and the event. A root made from
// TForm gives "Form", and with OnCreate the result is "FormCreate".
String TMethodProperty::GetFormMethodName()
{
  TFormDesigner& D = NeedDesigner(*this);
  TPersistent* Instance = GetComponent(0);
  String Result;
  if (D.GetRoot() && Instance == D.GetRoot()) {
    // The class the root is made of: a designed form's own class is a run-time copy of TForm's.
    Result = Instance->NativeClass()->ClassName();
    // Removes one leading capital T only; a class name without it is used whole.
    if (!Result.empty() && Result[0] == 'T') Result.erase(0, 1);
  } else {
    Result = D.GetObjectName(Instance);
    // An object inside a component may have a path for a name, and these characters can't stand in
    // an identifier: "Memo1.Items[0]" becomes "Memo1Items0".
    std::erase_if(Result, [](char C) { return C == '.' || C == '[' || C == ']'; });
  }
  // Without this check an unnamed object would get a handler named after the event alone.
  if (Result.empty()) throw EPropertyError(DsgnConst::SCannotCreateName);
  return Result + GetTrimmedEventName();
}

// Drops a leading "On" in any case: "OnClick" gives "Click". A name that starts otherwise is kept
// whole.
String TMethodProperty::GetTrimmedEventName()
{
  String Result = GetName();
  if (Result.size() >= 2 && (Result[0] == 'O' || Result[0] == 'o') && (Result[1] == 'N' || Result[1] == 'n'))
    Result.erase(0, 2);
  return Result;
}

TPropertyAttributes TComponentProperty::GetAttributes()
{
  // A component the property only reads (a menu's Items) is shown, never replaced.
  if (!GetPropInfo()->Writable()) return {paMultiSelect, paReadOnly};
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

Integer TComponentProperty::GetEditLimit() { return 127; }

// With a designer the text is the designer's name for the component, the form SetValue hands back
// to the designer to find it again. Without one, it is the component's own name, or empty when
// nothing is assigned.
String TComponentProperty::GetValue()
{
  auto* Component = dynamic_cast<TComponent*>(GetObjectValue());
  if (!Designer()) return Component ? Component->Name() : String();
  return Designer()->GetComponentName(Component);
}

void TComponentProperty::GetValues(const TGetStrProc& Proc)
{
  if (Designer()) Designer()->GetComponentNames(GetTypeData(GetPropType()), Proc);
}

// Empty text clears the reference. Otherwise the designer looks the name up, and the component
// found must be of the property's class or a descendant, checked before any object is written.
void TComponentProperty::SetValue(const String& Value)
{
  TComponent* Component = nullptr;
  if (!Value.empty()) {
    Component = NeedDesigner(*this).GetComponent(Value);
    if (!Component || !Component->InheritsFrom(GetTypeData(GetPropType())->ClassType)) InvalidPropertyValue();
  }
  SetObjectValue(Component);
}

TPropertyAttributes TComponentNameProperty::GetAttributes()
{
  // One name can't serve several components. Without paMultiSelect, GetComponentProperties leaves
  // the property out once two or more objects are selected.
  return TStringProperty::GetAttributes() - TPropertyAttributes{paMultiSelect};
}

Integer TComponentNameProperty::GetEditLimit() { return MaxIdentLength; }

TPropertyAttributes TColorProperty::GetAttributes()
{
#ifdef _WIN32
  return {paMultiSelect, paDialog, paValueList, paRevertable};
#else
  return {paMultiSelect, paValueList, paRevertable};  // no dialog to open
#endif
}

String TColorProperty::GetValue() { return ColorToString(TColor(GetOrdValue())); }

void TColorProperty::GetValues(const TGetStrProc& Proc) { GetColorValues(Proc); }

// A colour name is tried first and its value written directly. Anything else is read as a number,
// with the range check of TIntegerProperty.
void TColorProperty::SetValue(const String& Value)
{
  Integer Color;
  if (IdentToColor(Value, Color)) SetOrdValue(Color);
  else TIntegerProperty::SetValue(Value);
}

namespace {
// The position is the value: "mrCancel" stands third and means 2. GetValue and SetValue both rely
// on this, so names can't be reordered and a new one belongs at the end, with the next value.
const char* const ModalResults[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry",
                                    "mrIgnore", "mrYes", "mrNo", "mrAll"};
constexpr Integer ModalResultCount = Integer(std::size(ModalResults));
}  // namespace

// Leaves out paSortList, so the names are listed and cycled by value, not alphabetically.
TPropertyAttributes TModalResultProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }

String TModalResultProperty::GetValue()
{
  Int64 V = GetOrdValue();
  // Results beyond the table, such as 9 or a negative number, show as digits, which SetValue
  // accepts through TIntegerProperty.
  if (V >= 0 && V < ModalResultCount) return ModalResults[V];
  return IntToStr(V);
}

void TModalResultProperty::GetValues(const TGetStrProc& Proc)
{
  for (const char* Name : ModalResults) Proc(Name);
}

void TModalResultProperty::SetValue(const String& Value)
{
  if (Value.empty()) {
    SetOrdValue(0);
    return;
  }
  for (Integer I = 0; I < ModalResultCount; ++I)
    if (SameText(ModalResults[I], Value)) {
      SetOrdValue(I);
      return;
    }
  TIntegerProperty::SetValue(Value);
}

// No paMultiSelect: a tab order is offered only while a single object is selected.
TPropertyAttributes TTabOrderProperty::GetAttributes() { return {}; }

TPropertyAttributes TCaptionProperty::GetAttributes() { return {paMultiSelect, paAutoUpdate}; }

TPropertyAttributes TDateTimeProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }

Integer TDateTimeProperty::GetEditLimit() { return 25; }

// Zero stands for "no date" and shows as empty text; SetValue turns empty text back into 0. The
// date and time editors below follow the same rule.
String TDateTimeProperty::GetValue()
{
  TDateTime DT = TDateTime(GetFloatValue());
  return DT == 0 ? String() : DateTimeToStr(DT);
}

void TDateTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.empty() ? 0 : StrToDateTime(Value)); }

String TDateProperty::GetValue()
{
  TDateTime DT = TDateTime(GetFloatValue());
  return DT == 0 ? String() : DateToStr(DT);
}

void TDateProperty::SetValue(const String& Value) { SetFloatValue(Value.empty() ? 0 : StrToDate(Value)); }

String TTimeProperty::GetValue()
{
  TDateTime DT = TDateTime(GetFloatValue());
  return DT == 0 ? String() : TimeToStr(DT);
}

void TTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.empty() ? 0 : StrToTime(Value)); }

TPropertyAttributes TVariantProperty::GetAttributes() { return {paMultiSelect}; }

String TVariantProperty::GetValue() { return VarToStr(GetVarValue()); }

// Stores the text as a string, whatever type the variant held. Because WriteEach also compares the
// types, entering 1 over the integer 1 is a change and is written.
void TVariantProperty::SetValue(const String& Value) { SetVarValue(Variant(Value)); }

// ---------------------------------------------------------------------------------------------------
// Editor groups

namespace {
// CurrentGroup is stamped on each new registration. It is 0 until a group is opened, and LastGroup
// only counts up, so a freed number is not given out again by NewEditorGroup.
Integer CurrentGroup = 0;
Integer LastGroup = 0;
}  // namespace

Integer NewEditorGroup()
{
  CurrentGroup = ++LastGroup;
  return CurrentGroup;
}

Integer CurrentEditorGroup() { return CurrentGroup; }
// Lets a caller return to a group it noted earlier through CurrentEditorGroup.
void SetCurrentEditorGroup(Integer Group) { CurrentGroup = Group; }

// ---------------------------------------------------------------------------------------------------
// The property editor registry

namespace {
// One registration. A null ComponentClass fits objects of any class and an empty PropertyName fits
// any name; Group tells FreeEditorGroup which records to remove.
struct TPropertyClassRec {
  PTypeInfo PropertyType;
  TClass ComponentClass;
  String PropertyName;
  TPropertyEditorClass EditorClass;
  Integer Group;
};

// A local static is built on first use, so registrations made while other modules initialise their
// globals already find a list. A later registration may move the records, so no pointer into the
// list should be kept.
std::vector<TPropertyClassRec>& PropertyClassList()
{
  static std::vector<TPropertyClassRec> List;
  return List;
}

// One type, also when a module other than the one declaring it made its own type info.
bool SameType(PTypeInfo A, PTypeInfo B) { return A == B || (A->Kind == B->Kind && A->Name == B->Name); }

// The test for ClassType lets TypeFits and MoreSpecific call InheritsFrom without meeting a null
// class.
bool IsClassType(PTypeInfo Type) { return Type->Kind == tkClass && GetTypeData(Type)->ClassType; }

// A property of type PropType takes editors registered for Registered: the same type, or an ancestor class.
bool TypeFits(PTypeInfo Registered, PTypeInfo PropType)
{
  if (SameType(Registered, PropType)) return true;
  return IsClassType(Registered) && IsClassType(PropType) &&
         GetTypeData(PropType)->ClassType->InheritsFrom(GetTypeData(Registered)->ClassType);
}

// P is more specific than C, both fitting one property (so both component classes are ancestors of one
// class, and two different property types are both ancestors of the property's class).
bool MoreSpecific(const TPropertyClassRec& P, const TPropertyClassRec& C)
{
  // The component class decides first, then a given property name, then the property type. So a
  // record for TButton with no name beats one for TControl that names the property, and a record
  // with any class beats one without.
  if (P.ComponentClass != C.ComponentClass) {
    if (!P.ComponentClass || !C.ComponentClass) return P.ComponentClass != nullptr;
    return P.ComponentClass->InheritsFrom(C.ComponentClass);
  }
  if (P.PropertyName.empty() != C.PropertyName.empty()) return !P.PropertyName.empty();
  // Equal records are not "more specific", so the search keeps the one it met first, which is the
  // latest registered.
  if (SameType(P.PropertyType, C.PropertyType)) return false;
  // Two classes the property's class descends from (or is): the nearer one.
  return GetTypeData(P.PropertyType)->ClassType->InheritsFrom(GetTypeData(C.PropertyType)->ClassType);
}

// The standard editor of a property type without a registered one.
TPropertyEditorClass KindEditorClass(PTypeInfo Type)
{
  switch (Type->Kind) {
    case tkInteger: return TPropertyEditorClass::Of<TIntegerProperty>();
    case tkChar: return TPropertyEditorClass::Of<TCharProperty>();
    case tkEnumeration:
      // Boolean is itself an enumeration and has to be picked out before the general enumeration
      // editor.
      if (SameType(Type, TypeInfo<Boolean>())) return TPropertyEditorClass::Of<TBoolProperty>();
      return TPropertyEditorClass::Of<TEnumProperty>();
    case tkFloat: return TPropertyEditorClass::Of<TFloatProperty>();
    case tkString:
    case tkLString:
    case tkWString: return TPropertyEditorClass::Of<TStringProperty>();
    case tkSet: return TPropertyEditorClass::Of<TSetProperty>();
    case tkClass: return TPropertyEditorClass::Of<TClassProperty>();
    case tkMethod: return TPropertyEditorClass::Of<TMethodProperty>();
    // The base editor shows the "unknown" text and ignores SetValue, so a property of this kind is
    // listed but can't be changed here.
    case tkWChar: return TPropertyEditorClass::Of<TPropertyEditor>();
    case tkVariant: return TPropertyEditorClass::Of<TVariantProperty>();
    // An empty class means there is no editor: the property is left out of the list, and
    // CreatePropertyEditor returns null.
    default: return {};
  }
}

// The properties of one class of a selection, of a kind in the filter, by name (any case), and the editor
// class each takes, asked of the registry once per class and property.
class TClassProps {
public:
  // One object can stand for its whole class because the choice of editor looks only at the class.
  // The sample is a borrowed pointer and must live as long as this lookup.
  TClassProps(const TPersistent* Sample, TTypeKinds Filter) : FSample(Sample)
  {
    for (PPropInfo Prop : GetPropList(Sample, Filter)) FByName.emplace(UpperCase(Prop->Name), Prop);
  }
  // The property matching Prop of another class: the same name and type; nullptr when none.
  PPropInfo Matching(PPropInfo Prop) const
  {
    auto Found = FByName.find(UpperCase(Prop->Name));
    // The name alone is not enough: the combined editor writes one value to all objects, so the
    // types have to agree too.
    if (Found == FByName.end() || !SameType(Found->second->PropType(), Prop->PropType())) return nullptr;
    return Found->second;
  }
  const TPropertyEditorClass& EditorClass(PPropInfo Prop)
  {
    auto Found = FEditors.find(Prop);
    // The registry is scanned on the first request for a property; repeats come from the map, also
    // when the answer was an empty class.
    if (Found == FEditors.end()) Found = FEditors.emplace(Prop, GetEditorClass(Prop, FSample)).first;
    return Found->second;
  }

private:
  const TPersistent* FSample;
  std::unordered_map<String, PPropInfo> FByName;
  std::unordered_map<PPropInfo, TPropertyEditorClass> FEditors;
};
}  // namespace

void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                            TPropertyEditorClass EditorClass)
{
  if (!PropertyType) return;
  PropertyClassList().push_back({PropertyType, ComponentClass, PropertyName, EditorClass, CurrentGroup});
}

// Scans the whole registry, keeping the most specific record among those that fit the type, the
// object's class and the name.
TPropertyEditorClass GetEditorClass(PPropInfo PropInfo, const TPersistent* Obj)
{
  PTypeInfo PropType = PropInfo->PropType();
  const std::vector<TPropertyClassRec>& List = PropertyClassList();
  const TPropertyClassRec* Best = nullptr;
  for (auto P = List.rbegin(); P != List.rend(); ++P) {  // the latest first, so that it wins among equals
    if (!TypeFits(P->PropertyType, PropType)) continue;
    if (P->ComponentClass && !Obj->InheritsFrom(P->ComponentClass)) continue;
    if (!P->PropertyName.empty() && !SameText(P->PropertyName, PropInfo->Name)) continue;
    if (!Best || MoreSpecific(*P, *Best)) Best = &*P;
  }
  // A fitting record counts even if its editor class is empty, which hides the property instead of
  // falling back to the standard editor.
  return Best ? Best->EditorClass : KindEditorClass(PropType);
}

// Offers one editor for each property shared by all the objects, passing its ownership to Proc.
// The first object supplies the candidates; the others can only rule them out.
void GetComponentProperties(const TComponentList& Components, TTypeKinds Filter, TFormDesigner* Designer,
                            const TGetPropEditProc& Proc)
{
  std::vector<TPersistent*> Objects;
  for (Integer I = 0; I < Components.Count(); ++I)
    if (Components[I]) Objects.push_back(Components[I]);
  if (Objects.empty()) return;
  const Integer Count = Integer(Objects.size());
  TPersistent* First = Objects[0];

  // The class library offers the properties sorted by name.
  TPropList Candidates = GetPropList(First, Filter);
  std::stable_sort(Candidates.begin(), Candidates.end(),
                   [](PPropInfo A, PPropInfo B) { return CompareStr(A->Name, B->Name) < 0; });
  // The other objects' properties are looked up by class, so a large selection of a few classes costs what
  // those classes cost, not a search per object and property.
  std::unordered_map<TClass, std::unique_ptr<TClassProps>> ByClass;
  // OtherProps[J - 1] belongs to Objects[J]. The raw pointers stay good while ByClass grows, since
  // the map holds owning pointers and the lookups themselves don't move.
  std::vector<TClassProps*> OtherProps;
  for (Integer J = 1; J < Count; ++J) {
    TPersistent* Object = Objects[std::size_t(J)];
    std::unique_ptr<TClassProps>& Props = ByClass[Object->ClassType()];
    if (!Props) Props = std::make_unique<TClassProps>(Object, Filter);
    OtherProps.push_back(Props.get());
  }

  for (PPropInfo Prop : Candidates) {
    TPropertyEditorClass EditorClass = GetEditorClass(Prop, First);
    if (!EditorClass) continue;
    // A read-only simple value has nothing to edit. A read-only object stays, because its own
    // properties may still be changed.
    if (!Prop->Writable() && Prop->PropType()->Kind != tkClass) continue;
    {
      // A one-object trial editor rules out unsuitable properties before the other objects are
      // looked at. Its entry must be set before the attributes are asked for: TComponentProperty,
      // for one, reads the property's info to answer.
      std::unique_ptr<TPropertyEditor> Probe = EditorClass.Create(Designer, 1);
      Probe->SetPropEntry(0, First, Prop);
      Probe->Initialize();
      if ((Count > 1 && !Probe->GetAttributes().Contains(paMultiSelect)) || !Probe->ValueAvailable()) continue;
    }

    std::unique_ptr<TPropertyEditor> Editor = EditorClass.Create(Designer, Count);
    Editor->SetPropEntry(0, First, Prop);
    bool Shared = true;
    for (Integer J = 1; J < Count && Shared; ++J) {
      TPersistent* Object = Objects[std::size_t(J)];
      TClassProps& Props = *OtherProps[std::size_t(J - 1)];
      PPropInfo Other = Props.Matching(Prop);
      // Each object needs the same property and the same editor class, since one editor will speak
      // for all. An object of the first one's class gets the same editor by definition, so the
      // registry isn't asked again.
      Shared = Other && (Object->ClassType() == First->ClassType() || Props.EditorClass(Other) == EditorClass);
      if (Shared) Editor->SetPropEntry(J, Object, Other);
    }
    if (!Shared) continue;
    // Runs only once every entry is filled, so Initialize may look at all the objects.
    // Availability is asked again because the trial editor read the first object alone.
    Editor->Initialize();
    if (Editor->ValueAvailable()) Proc(std::move(Editor));
  }
}

// Makes an editor for a single property, without the tests for writing and availability that
// GetComponentProperties applies. The result is null without an instance, property or editor
// class.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* Instance, PPropInfo PropInfo,
                                                      TFormDesigner* Designer)
{
  if (!Instance || !PropInfo) return nullptr;
  TPropertyEditorClass EditorClass = GetEditorClass(PropInfo, Instance);
  if (!EditorClass) return nullptr;
  std::unique_ptr<TPropertyEditor> Editor = EditorClass.Create(Designer, 1);
  Editor->SetPropEntry(0, Instance, PropInfo);
  Editor->Initialize();
  return Editor;
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* Instance, const String& PropName,
                                                      TFormDesigner* Designer)
{
  if (!Instance) return nullptr;
  return CreatePropertyEditor(Instance, GetPropInfo(Instance, PropName), Designer);
}

// ---------------------------------------------------------------------------------------------------
// Component editors

TComponentEditor::TComponentEditor(TComponent* AComponent, TFormDesigner* ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner)
{
}

// The default action is the first verb; with no verbs, as in the base class, nothing happens.
void TComponentEditor::Edit()
{
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(Integer) {}

String TComponentEditor::GetVerb(Integer) { return String(); }

Integer TComponentEditor::GetVerbCount() { return 0; }

// Finds the event to open for a component by passing all its editors through EditProperty, then
// edits the preferred one, or else the first event found.
void TDefaultEditor::Edit()
{
  TComponentList Components;
  Components.Add(Component());
  bool Continue = true;
  FFirst.reset();
  FBest.reset();
  {
    // If the search throws, the editors kept so far are dropped instead of staying in the members.
    TScopeExit Undo([&] {
      FFirst.reset();
      FBest.reset();
    });
    // An editor that EditProperty doesn't move away is destroyed when the callback returns. Once
    // Continue is false the search still runs, but the remaining editors are ignored and nothing
    // is opened at the end.
    GetComponentProperties(Components, tkAny, Designer(), [this, &Continue](std::unique_ptr<TPropertyEditor> Editor) {
      if (Continue) EditProperty(Editor, Continue);
    });
    Undo.Dismiss();
  }
  // Moved into locals before Edit is called, so the members are empty while it runs and both
  // editors are freed on return, also after an exception.
  std::unique_ptr<TPropertyEditor> First = std::move(FFirst);
  std::unique_ptr<TPropertyEditor> Best = std::move(FBest);
  if (!Continue) return;
  if (Best) Best->Edit();
  else if (First) First->Edit();
}

// OnCreate is preferred to OnChange, and OnChange to OnClick. Editors come sorted by name:
// OnChange is taken as best, OnClick doesn't displace it, and OnCreate then replaces it. FFirst
// keeps the first event editor that wasn't taken as best. The flag is left alone, so the search
// goes through every property.
void TDefaultEditor::EditProperty(std::unique_ptr<TPropertyEditor>& PropertyEditor, bool&)
{
  String PropName = PropertyEditor->GetName();
  String BestName = FBest ? FBest->GetName() : String();
  bool Better = SameText(PropName, "OnCreate") ||
                (!SameText(BestName, "OnCreate") &&
                 (SameText(PropName, "OnChange") ||
                  (!SameText(BestName, "OnChange") && SameText(PropName, "OnClick"))));
  if (Better) FBest = std::move(PropertyEditor);
  else if (!FFirst && dynamic_cast<TMethodProperty*>(PropertyEditor.get())) FFirst = std::move(PropertyEditor);
}

std::unique_ptr<TComponentEditor> TComponentEditorClass::Create(TComponent* Component, TFormDesigner* Designer) const
{
  if (!FCreate) return nullptr;
  return std::unique_ptr<TComponentEditor>(FCreate(Component, Designer));
}

namespace {
struct TComponentClassRec {
  TClass ComponentClass;
  TComponentEditorClass EditorClass;
  Integer Group;
};

std::vector<TComponentClassRec>& ComponentClassList()
{
  static std::vector<TComponentClassRec> List;
  return List;
}
}  // namespace

void RegisterComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass)
{
  if (!ComponentClass) return;
  ComponentClassList().push_back({ComponentClass, EditorClass, CurrentGroup});
}

// Group 0 holds whatever was registered outside a group and can't be removed. If the freed group
// was current, later registrations go to group 0 and not under a number already dropped.
void FreeEditorGroup(Integer Group)
{
  if (Group == 0) return;
  std::erase_if(PropertyClassList(), [Group](const TPropertyClassRec& R) { return R.Group == Group; });
  std::erase_if(ComponentClassList(), [Group](const TComponentClassRec& R) { return R.Group == Group; });
  if (CurrentGroup == Group) CurrentGroup = 0;
}

// Picks the record whose class is nearest to the component's. With records for TControl and
// TButton, a descendant of TButton gets the TButton one, whichever was registered first.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TFormDesigner* Designer)
{
  if (!Component) return nullptr;
  const std::vector<TComponentClassRec>& List = ComponentClassList();
  const TComponentClassRec* Best = nullptr;
  for (auto P = List.rbegin(); P != List.rend(); ++P) {  // the latest first, so that it wins for its class
    if (!Component->InheritsFrom(P->ComponentClass)) continue;
    if (!Best || (P->ComponentClass != Best->ComponentClass && P->ComponentClass->InheritsFrom(Best->ComponentClass)))
      Best = &*P;
  }
  // An empty editor class in the nearest record leads to the default editor, not to a record for a
  // more distant ancestor.
  if (Best && Best->EditorClass) return Best->EditorClass.Create(Component, Designer);
  return TComponentEditorClass::Of<TDefaultEditor>().Create(Component, Designer);
}

// ---------------------------------------------------------------------------------------------------
// Registration hooks

TRegisterComponentsProc RegisterComponentsProc;
// Unlike RegisterComponentsProc, this hook and the next may stay unset; the matching calls then do
// no more than check the classes.
TRegisterNoIconProc RegisterNoIconProc;
TRegisterNonActiveXProc RegisterNonActiveXProc;

namespace {
// Every class is checked before the hook sees any, so one wrong class stops the whole call with
// nothing registered by it.
void CheckComponentClasses(std::span<const TClass> ComponentClasses)
{
  for (TClass AClass : ComponentClasses) TComponentClass Checked(AClass);  // EInvalidCast for a non-component
}

// The span only points into the initializer list and is good for the length of the call; a hook
// that needs the classes later has to copy them.
std::span<const TClass> SpanOf(std::initializer_list<TClass> Classes) { return {Classes.begin(), Classes.size()}; }
}  // namespace

void RegisterComponents(const String& Page, std::span<const TClass> ComponentClasses)
{
  CheckComponentClasses(ComponentClasses);
  // Here a missing hook is an error, since the components would otherwise silently not be
  // registered.
  if (!RegisterComponentsProc) throw EComponentError(DsgnConst::SRegisterError);
  RegisterComponentsProc(Page, ComponentClasses);
}

void RegisterComponents(const String& Page, std::initializer_list<TClass> ComponentClasses)
{
  RegisterComponents(Page, SpanOf(ComponentClasses));
}

void RegisterNoIcon(std::span<const TClass> ComponentClasses)
{
  CheckComponentClasses(ComponentClasses);
  if (RegisterNoIconProc) RegisterNoIconProc(ComponentClasses);
}

void RegisterNoIcon(std::initializer_list<TClass> ComponentClasses) { RegisterNoIcon(SpanOf(ComponentClasses)); }

void RegisterNonActiveX(std::span<const TClass> ComponentClasses, TActiveXRegType AxRegType)
{
  CheckComponentClasses(ComponentClasses);
  if (RegisterNonActiveXProc) RegisterNonActiveXProc(ComponentClasses, AxRegType);
}

void RegisterNonActiveX(std::initializer_list<TClass> ComponentClasses, TActiveXRegType AxRegType)
{
  RegisterNonActiveX(SpanOf(ComponentClasses), AxRegType);
}
