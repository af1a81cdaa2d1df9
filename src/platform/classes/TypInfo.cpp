/*
 * Builds the run-time descriptions of types, registers the published properties of classes and
 * reads or writes those properties by name or by property info. The makers produce type infos that
 * are never freed, so callers can keep the pointers and compare them by identity. AddProperty
 * fills a class's property tables, which GetPropInfo and GetPropList search later. A typed access
 * first passes through Reader or Writer, which check the instance, the type kind and writability,
 * and then calls the property's accessor. GetPropValue and SetPropValue sit on top and choose the
 * typed function from the property's kind, converting to or from a Variant.
 */
#include "platform/classes/TypInfo.h"

#include <limits>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

// ---------------------------------------------------------------------------------------------------
// Type information of the simple types and of those declared with the macros

namespace {
// Type infos live as long as the program.
TTypeInfo* NewTypeInfo(TTypeKind Kind, const String& Name)
{
  auto* Info = new TTypeInfo;
  Info->Kind = Kind;
  Info->Name = Name;
  return Info;
}

// The range stored here is what CheckOrdinal and SetRedeclaredDefault test against later, so a
// wrong bound makes them refuse good values or let bad ones through.
PTypeInfo OrdinalInfo(const char* Name, TTypeKind Kind, TOrdType OrdType, Int64 Min, Int64 Max)
{
  TTypeInfo* Info = NewTypeInfo(Kind, Name);
  Info->Data.OrdType = OrdType;
  Info->Data.MinValue = Min;
  Info->Data.MaxValue = Max;
  return Info;
}

// Leaves the ordinal fields alone. GetPropValue and SetPropValue look at FloatType to pick out
// ftCurr, which takes its own conversion instead of passing through double.
PTypeInfo FloatInfo(const char* Name, TFloatType FloatType)
{
  TTypeInfo* Info = NewTypeInfo(tkFloat, Name);
  Info->Data.FloatType = FloatType;
  return Info;
}

// The range comes from the C++ type itself, so SmallInt gets -32768 to 32767 and Byte gets 0 to
// 255 without the numbers being written out.
template <class T>
PTypeInfo IntegerInfo(const char* Name, TOrdType OrdType)
{
  return OrdinalInfo(Name, tkInteger, OrdType, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}
}  // namespace

// The static inside the function is built at the first call, once even when threads race for it,
// and later calls return the same pointer. Building on demand also means that another info can ask
// for this one while static objects are still being set up.
#define CORVANE_TYPE_INFO(CppType, Make)                   \
  PTypeInfo TTypeOf<CppType>::Info()                       \
  {                                                        \
    static const PTypeInfo Info = Make;                    \
    return Info;                                           \
  }
CORVANE_TYPE_INFO(Integer, IntegerInfo<Integer>("Integer", otSLong))
CORVANE_TYPE_INFO(Cardinal, IntegerInfo<Cardinal>("Cardinal", otULong))
CORVANE_TYPE_INFO(SmallInt, IntegerInfo<SmallInt>("SmallInt", otSWord))
CORVANE_TYPE_INFO(ShortInt, IntegerInfo<ShortInt>("ShortInt", otSByte))
CORVANE_TYPE_INFO(Byte, IntegerInfo<Byte>("Byte", otUByte))
CORVANE_TYPE_INFO(Word, IntegerInfo<Word>("Word", otUWord))
CORVANE_TYPE_INFO(Boolean, ObjectsDetail::EnumTypeInfo("Boolean", "False, True"))
CORVANE_TYPE_INFO(Char, OrdinalInfo("Char", tkChar, otUByte, 0, 255))
CORVANE_TYPE_INFO(WideChar, OrdinalInfo("WideChar", tkWChar, otUWord, 0, 65535))
CORVANE_TYPE_INFO(Int64, OrdinalInfo("Int64", tkInt64, otSLong, std::numeric_limits<Int64>::min(),
                                     std::numeric_limits<Int64>::max()))
CORVANE_TYPE_INFO(Single, FloatInfo("Single", ftSingle))
CORVANE_TYPE_INFO(Double, FloatInfo("Double", ftDouble))
CORVANE_TYPE_INFO(Extended, FloatInfo("Extended", ftExtended))
CORVANE_TYPE_INFO(Currency, FloatInfo("Currency", ftCurr))
CORVANE_TYPE_INFO(String, NewTypeInfo(tkLString, "String"))
CORVANE_TYPE_INFO(Variant, NewTypeInfo(tkVariant, "Variant"))
CORVANE_TYPE_INFO(TPoint, NewTypeInfo(tkRecord, "TPoint"))
CORVANE_TYPE_INFO(TRect, NewTypeInfo(tkRecord, "TRect"))
#undef CORVANE_TYPE_INFO

namespace {
// Every module that declares a type makes its own info for it (the makers run in inline functions); a
// package's TDateTime must still be the program's, which the writer and the editors compare by identity.
// So each maker hands out the info it made before for the same kind, name and shape.
using TShapeKey = std::tuple<int, String, String, const void*>;
// Recursive because Make runs with the lock held and may itself call a maker: the lambda in
// MethodTypeInfo asks for the infos of the parameter types, which can come back into MadeOnce on
// the same thread. A plain mutex would deadlock there.
std::recursive_mutex MadeLock;
// The map is allocated on first use and never deleted, so a maker called from a static object's
// destructor at program end still finds it.
std::map<TShapeKey, PTypeInfo>& Made()
{
  static auto* M = new std::map<TShapeKey, PTypeInfo>;
  return *M;
}

// Finds the info stored under Key, or makes and stores it. The lock is held from the lookup to the
// insertion, so two threads asking for the same new type cannot each make one and break identity.
template <class F>
PTypeInfo MadeOnce(const TShapeKey& Key, F Make)
{
  std::lock_guard<std::recursive_mutex> Guard(MadeLock);
  auto It = Made().find(Key);
  if (It != Made().end()) return It->second;
  PTypeInfo Info = Make();
  // Inserts by key instead of reusing the iterator from the lookup, since Make may have added
  // entries of its own in the meantime.
  Made().emplace(Key, Info);
  return Info;
}
}  // namespace

namespace ObjectsDetail {
// Splits the comma-separated Names, dropping blanks, and numbers the names from 0. "False, True"
// gives the list False and True with MaxValue 1. The key holds the text as written, so the same
// names with different spacing count as another shape.
PTypeInfo EnumTypeInfo(const char* Name, const char* Names)
{
  return MadeOnce({tkEnumeration, Name, Names, nullptr}, [&] {
    TTypeInfo* Info = NewTypeInfo(tkEnumeration, Name);
    String Current;
    for (const char* P = Names;; ++P) {
      // The closing zero ends a name just as a comma does, so the last name is stored before the
      // loop breaks. An empty text therefore still yields one empty name.
      if (*P == ',' || !*P) {
        Info->Data.NameList.push_back(Current);
        Current.clear();
        if (!*P) break;
      } else if (*P != ' ') {
        Current += *P;
      }
    }
    Info->Data.OrdType = otUByte;
    Info->Data.MinValue = 0;
    Info->Data.MaxValue = Int64(Info->Data.NameList.size()) - 1;
    // An enumeration is its own base. A copy made by NamedTypeInfo keeps this pointer to the
    // original, which lets EnumNames find the names and GetPropValue recognise a renamed Boolean.
    Info->Data.BaseType = Info;
    return PTypeInfo(Info);
  });
}

// CompType is part of the key by address, so it must itself be an info that is made once;
// otherwise equal sets would get different infos.
PTypeInfo SetTypeInfo(const char* Name, PTypeInfo CompType)
{
  return MadeOnce({tkSet, Name, String(), CompType}, [&] {
    TTypeInfo* Info = NewTypeInfo(tkSet, Name);
    // One bit for each ordinal from 0 to the element type's maximum, counted from 0 even if the
    // type starts higher. A maximum of 7 gives 8 bits and a byte, 8 gives 9 bits and a word, and
    // 16 gives 17 bits and a long word.
    Int64 Size = CompType->Data.MaxValue + 1;
    Info->Data.OrdType = Size <= 8 ? otUByte : Size <= 16 ? otUWord : otULong;
    Info->Data.CompType = CompType;
    return PTypeInfo(Info);
  });
}

// Makes a distinct type that behaves like Base: the copy keeps the kind, range and other data and
// changes just the name. Its different address is what tells it from Base, as IsDateType relies
// on.
PTypeInfo NamedTypeInfo(const char* Name, PTypeInfo Base)
{
  return MadeOnce({Base->Kind, Name, String(), Base}, [&] {
    auto* Info = new TTypeInfo(*Base);
    Info->Name = Name;
    return PTypeInfo(Info);
  });
}

// Describes a method type from its signature's text and a list of parameter shapes. The names are
// cut out of the text, while flags and types come from Params, so both must list the parameters in
// the same order.
PTypeInfo MethodTypeInfo(const char* Name, const char* Signature, std::initializer_list<TParamShape> Params,
                         PTypeInfo (*Result)())
{
  // The shape: the signature's text and the types of the parameters and the result.
  String Shape = Signature;
  // Flags go into the shape as one character in front of the type's name, so flags of 1 on an
  // Integer parameter add "|1Integer". Two methods that differ just in how a parameter is passed
  // thus get separate infos.
  for (const TParamShape& Param : Params) Shape += String("|") + char('0' + Param.Flags) + Param.TypeInfo()->Name;
  return MadeOnce({tkMethod, Name, Shape, Result ? Result() : nullptr}, [&] {
    TTypeInfo* Info = NewTypeInfo(tkMethod, Name);
    // One span for each parameter. ParamNames fills them with offsets into Signature, where End
    // lies one past the name's last character, so End - Begin is its length.
    std::vector<TNameSpan> Names(Params.size());
    ParamNames(Signature, Names.data(), Integer(Names.size()));
    PTypeInfo ResultType = Result();
    Info->Data.MethodKind = ResultType ? mkFunction : mkProcedure;
    Info->Data.ParamCount = Integer(Params.size());
    std::size_t I = 0;
    for (const TParamShape& Param : Params) {
      const TNameSpan& Span = Names[I++];
      Info->Data.ParamList.push_back({TParamFlags::FromBits(Param.Flags),
                                      String(Signature + Span.Begin, std::size_t(Span.End - Span.Begin)),
                                      Param.TypeInfo()->Name});
    }
    if (ResultType) Info->Data.ResultType = ResultType->Name;
    return PTypeInfo(Info);
  });
}
}  // namespace ObjectsDetail

// ---------------------------------------------------------------------------------------------------
// Enumerations and sets

namespace {
// Goes to the base type when there is one, since an ordinal indexes the base's list. The reference
// stays valid because type infos are never freed.
const std::vector<String>& EnumNames(PTypeInfo TypeInfo)
{
  PTypeInfo Base = TypeInfo->Data.BaseType ? TypeInfo->Data.BaseType : TypeInfo;
  return Base->Data.NameList;
}
}  // namespace

// Integer types are accepted too, giving the number as text, because SetToString calls this for
// the elements of sets whose element type may be an integer.
String GetEnumName(PTypeInfo TypeInfo, Integer Value)
{
  if (TypeInfo->Kind == tkInteger) return IntToStr(Value);
  if (TypeInfo->Kind != tkEnumeration) return String();
  const std::vector<String>& Names = EnumNames(TypeInfo);
  // The class library reads past the names for a value out of range; here it has none.
  return Value >= 0 && std::size_t(Value) < Names.size() ? Names[std::size_t(Value)] : String();
}

// Reverse of GetEnumName, ignoring case. For an enumeration -1 means that no name matches, and
// callers such as SetEnumProp turn that into an exception.
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name)
{
  if (TypeInfo->Kind == tkInteger) return StrToInt(Name);
  if (TypeInfo->Kind != tkEnumeration) return -1;
  const std::vector<String>& Names = EnumNames(TypeInfo);
  for (std::size_t I = 0; I < Names.size(); ++I)
    if (SameText(Names[I], Name)) return Integer(I);
  return -1;
}

// Walks the bits from the lowest up, so the names come out in ordinal order with commas and no
// blanks. For elements a, b and c the value 5 (bits 0 and 2) gives "[a,c]", or "a,c" without
// Brackets. An empty set gives "[]" or an empty string.
String SetToString(PTypeInfo SetType, Cardinal Value, bool Brackets)
{
  PTypeInfo CompType = SetType->Data.CompType;
  String Result;
  for (Integer I = 0; I < 32; ++I)
    if ((Value >> I) & 1u) {
      if (!Result.empty()) Result += ',';
      Result += GetEnumName(CompType, I);
    }
  return Brackets ? "[" + Result + "]" : Result;
}

// Reads what SetToString writes, and more loosely: brackets, commas and blanks all merely separate
// names, so "[a, c]", "a,c" and "a c" each give 5 when a is 0 and c is 2. A name given twice sets
// the same bit again, and text with no names gives the empty set.
Cardinal StringToSet(PTypeInfo SetType, const String& Value)
{
  PTypeInfo CompType = SetType->Data.CompType;
  Cardinal Result = 0;
  std::size_t I = 0;
  auto Separator = [](char C) { return C == '[' || C == ']' || C == ',' || C == ' '; };
  while (I < Value.size()) {
    while (I < Value.size() && Separator(Value[I])) ++I;
    std::size_t Start = I;
    while (I < Value.size() && !Separator(Value[I])) ++I;
    // The text ended in separators, as with a closing bracket, so there is no further name to look
    // up.
    if (I == Start) break;
    String Name = Value.substr(Start, I - Start);
    Integer Element = GetEnumValue(CompType, Name);
    // Checked before the shift below, because shifting a 32-bit value by a negative count or by
    // more than 31 is undefined. An integer element type can deliver such numbers; an unknown name
    // arrives as -1.
    if (Element < 0 || Element > 31) throw EPropertyConvertError(Format(SysConst::SInvalidPropertyElement, {Name}));
    Result |= 1u << Element;
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------------
// Published properties

using ObjectsDetail::TChannel;
using ObjectsDetail::TInternals;
using ObjectsDetail::TPropAccessor;

bool TPropInfo::Writable() const { return FAccess->Writable; }

void TPropAccessor::Unreachable() { throw EPropertyError("Invalid property access"); }

namespace ObjectsDetail {
void RaiseInvalidPropertyValue() { throw EPropertyConvertError(SysConst::SInvalidPropertyValue); }

// Adds one property to a class being built. FOwnProperties owns the infos; FDeclared and
// FProperties hold plain pointers, the first for every declared name and the second for published
// ones. How decides whether the info starts blank or as a copy of an inherited one. Errors in the
// declaration raise an Exception that names the class.
TPropInfo& TInternals::AddProperty(TMetaClass& Class, const char* Name, TDeclaration How)
{
  auto Fail = [&Class](const String& Message) { throw Exception(Class.ClassName() + ": " + Message); };
  if (!IsValidIdent(Name)) Fail(String("not a valid property name: ") + Name);
  // With duplicates within the class refused here, a match found in the two lists below must have
  // come from an ancestor.
  for (const auto& Own : Class.FOwnProperties)
    if (SameText(Own->Name, Name)) Fail(String("property declared twice: ") + Name);
  // Returns the list's size when the name is absent, which the code below uses both as the "not
  // found" mark and as the position a new entry will take.
  auto Find = [Name](const std::vector<PPropInfo>& List) {
    std::size_t At = List.size();
    for (std::size_t I = 0; I < List.size(); ++I)
      if (SameText(List[I]->Name, Name)) At = I;
    return At;
  };
  const std::size_t Declared = Find(Class.FDeclared);
  const std::size_t Slot = Find(Class.FProperties);
  const bool Inherited = Slot < Class.FProperties.size();
  std::unique_ptr<TPropInfo> Info;
  switch (How) {
    case TDeclaration::New:
    case TDeclaration::Unpublished: Info = std::make_unique<TPropInfo>(); break;
    case TDeclaration::Redeclare:
      if (!Inherited) Fail(String("no ancestor's property to redeclare: ") + Name);
      // Copies the published info, so the default and other settings carry over and can then be
      // changed for this class without touching the ancestor's own info.
      Info = std::make_unique<TPropInfo>(*Class.FProperties[Slot]);
      break;
    case TDeclaration::Publish:
      if (Declared == Class.FDeclared.size()) Fail(String("no ancestor declares the property to publish: ") + Name);
      // Taken from FDeclared, since a property that has not been published yet is missing from
      // FProperties.
      Info = std::make_unique<TPropInfo>(*Class.FDeclared[Declared]);
      break;
  }
  if (How != TDeclaration::Redeclare) Info->Name = Name;  // a redeclaration keeps the ancestor's spelling
  Info->FClass = &Class;  // a redeclared stored rule may be the redeclaring class's member
  // An unpublished property has no place in FProperties, so lookups by name through Properties()
  // do not find it. Its entry in FDeclared lets a descendant publish it later.
  if (How == TDeclaration::Unpublished) {
    Info->NameIndex = -1;
  } else {
    // Slot is the position for both cases. With five inherited properties, redeclaring the one at
    // 2 replaces that pointer and keeps index 2, while a new one is appended and gets index 5.
    // Replacing in place keeps the order of the ancestor's properties stable in descendants.
    Info->NameIndex = Integer(Slot);
    if (Inherited) Class.FProperties[Slot] = Info.get();
    else Class.FProperties.push_back(Info.get());
  }
  if (Declared < Class.FDeclared.size()) Class.FDeclared[Declared] = Info.get();
  else Class.FDeclared.push_back(Info.get());
  // Moving the unique_ptr leaves the info at the same address, so the pointers stored above stay
  // good, and so does the returned reference when more properties are added.
  Class.FOwnProperties.push_back(std::move(Info));
  return *Class.FOwnProperties.back();
}

// Changes the default in the class's own copy of the info, after checking that the type can hold
// it.
void TInternals::SetRedeclaredDefault(TPropInfo& Info, Int64 Value)
{
  auto Fail = [&Info](const String& Message) { throw Exception(Info.FClass->ClassName() + ": " + Message); };
  if (!Info.FAccess->HasDefault) Fail("only an ordinal or set property has a default: " + Info.Name);
  PTypeInfo Type = Info.PropType();  // ordinal types never refer to classes: safe while one is built
  // A set's default is a bit mask. With elements 0 to 2 the limit is (1 << 3) - 1 = 7, so 8 is
  // refused. The shift is done in 64 bits so that a 32-element set does not overflow it.
  bool InRange = Type->Kind == tkSet ? Value >= 0 && Value <= (Int64(1) << (Type->Data.CompType->Data.MaxValue + 1)) - 1
                                     : Value >= Type->Data.MinValue && Value <= Type->Data.MaxValue;
  if (!InRange) Fail("default out of range: " + Info.Name);
  Info.Default = Integer(Value);
}
}  // namespace ObjectsDetail

// Names are compared without regard to case. A property that exists but is of a kind outside
// AKinds gives nullptr just like an unknown name, so callers that must tell the two apart should
// look it up with all kinds.
PPropInfo GetPropInfo(TClass AClass, const String& PropName, TTypeKinds AKinds)
{
  for (PPropInfo Info : AClass->Properties())
    if (SameText(Info->Name, PropName)) return AKinds.Contains(Info->PropType()->Kind) ? Info : nullptr;
  return nullptr;
}

PPropInfo GetPropInfo(PTypeInfo TypeInfo, const String& PropName, TTypeKinds AKinds)
{
  return TypeInfo->Kind == tkClass ? GetPropInfo(TypeInfo->Data.ClassType, PropName, AKinds) : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, const String& PropName, TTypeKinds AKinds)
{
  return GetPropInfo(Instance->ClassType(), PropName, AKinds);
}

// Keeps the order of the class's property table. The pointers in the list still belong to the
// classes, so callers must not delete them.
TPropList GetPropList(TClass AClass, TTypeKinds TypeKinds)
{
  TPropList Result;
  for (PPropInfo Info : AClass->Properties())
    if (TypeKinds.Contains(Info->PropType()->Kind)) Result.push_back(Info);
  return Result;
}

// A type info that is not a class gives an empty list instead of an exception.
TPropList GetPropList(PTypeInfo TypeInfo, TTypeKinds TypeKinds)
{
  return TypeInfo->Kind == tkClass ? GetPropList(TypeInfo->Data.ClassType, TypeKinds) : TPropList();
}

TPropList GetPropList(const TObject* Instance, TTypeKinds TypeKinds)
{
  return GetPropList(Instance->ClassType(), TypeKinds);
}

TPropList GetPropInfos(PTypeInfo TypeInfo) { return GetPropList(TypeInfo, tkAny); }

namespace {
// Int64 is not among these: its properties have GetInt64Prop and SetInt64Prop, which need no range
// check because the type covers every value passed in.
constexpr TTypeKinds OrdKinds{tkInteger, tkChar, tkEnumeration, tkSet, tkWChar};
constexpr TTypeKinds StrKinds{tkString, tkLString, tkWString};

// The overloads below that take a property name come through here, so an unknown name raises
// EPropertyError in them where GetPropInfo would give nullptr.
PPropInfo FindPropInfo(const TObject* Instance, const String& PropName)
{
  PPropInfo Info = GetPropInfo(Instance, PropName);
  if (!Info) throw EPropertyError(Format(SysConst::SUnknownProperty, {PropName}));
  return Info;
}

// The accessors of Info, checked to be Instance's and of one of Kinds.
const TPropAccessor& Reader(const TObject* Instance, PPropInfo Info, TTypeKinds Kinds)
{
  // A property info may come from another class. Its accessor treats the instance as the declaring
  // class, so calling it on an unrelated object would touch the wrong memory.
  if (!Instance->InheritsFrom(TInternals::DeclaringClass(Info)))
    throw EPropertyError(Format(SysConst::SUnknownProperty, {Info->Name}));
  if (!Kinds.Contains(Info->PropType()->Kind))
    throw EPropertyError(Format(SysConst::SInvalidPropertyType, {Info->PropType()->Name}));
  return TInternals::Accessor(Info);
}

// Does Reader's checks first, so a property of the wrong class or kind is reported as such before
// a missing setter is.
const TPropAccessor& Writer(const TObject* Instance, PPropInfo Info, TTypeKinds Kinds)
{
  const TPropAccessor& Access = Reader(Instance, Info, Kinds);
  if (!Access.Writable) throw EPropReadOnly(Format(SysConst::SReadOnlyProperty, {Info->Name}));
  return Access;
}

// Refuses an ordinal value the property's type cannot hold.
void CheckOrdinal(PPropInfo Info, Int64 Value)
{
  PTypeInfo Type = Info->PropType();
  bool Valid;
  if (Type->Kind == tkSet) {
    Int64 Size = Type->Data.CompType->Data.MaxValue + 1;
    // A set's bits may come as a negative Integer, as the class library passes them.
    Int64 Bits = Value < 0 && Value >= std::numeric_limits<Integer>::min() ? Int64(Cardinal(Value)) : Value;
    Valid = Bits >= 0 && Bits < (Int64(1) << Size);
  } else {
    Valid = Value >= Type->Data.MinValue && Value <= Type->Data.MaxValue;
  }
  if (!Valid) ObjectsDetail::RaiseInvalidPropertyValue();
}

// Dates are stored as floats, so the kind cannot tell them apart. The comparison by address works
// because MadeOnce gives the same info to each module that names the type.
bool IsDateType(PTypeInfo Type)
{
  return Type == TypeInfo<Named::TDateTime>() || Type == TypeInfo<Named::TDate>() || Type == TypeInfo<Named::TTime>();
}
}  // namespace

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo)
{
  // Called for its check alone: it raises if the property does not belong to the instance, before
  // the stored rule is run on it.
  Reader(Instance, PropInfo, tkAny);
  return TInternals::Stored(Instance, PropInfo);
}
bool IsStoredPropOfClass(PPropInfo PropInfo) { return TInternals::StoredOfClass(PropInfo); }

bool IsStoredProp(TObject* Instance, const String& PropName)
{
  return IsStoredProp(Instance, FindPropInfo(Instance, PropName));
}

// Raises for an unknown property instead of returning a kind, and so do the PropIsType functions
// built on it: a missing property is not reported as false.
TTypeKind PropType(TClass AClass, const String& PropName)
{
  PPropInfo Info = GetPropInfo(AClass, PropName);
  if (!Info) throw EPropertyError(Format(SysConst::SUnknownProperty, {PropName}));
  return Info->PropType()->Kind;
}
TTypeKind PropType(const TObject* Instance, const String& PropName)
{
  return PropType(Instance->ClassType(), PropName);
}
bool PropIsType(TClass AClass, const String& PropName, TTypeKind TypeKind)
{
  return PropType(AClass, PropName) == TypeKind;
}
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind TypeKind)
{
  return PropType(Instance, PropName) == TypeKind;
}

// Index is handed to the accessor along with the instance, here and in the other typed functions.
Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, OrdKinds).GetOrd(Instance, PropInfo->Index);
}
Int64 GetOrdProp(TObject* Instance, const String& PropName)
{
  return GetOrdProp(Instance, FindPropInfo(Instance, PropName));
}
// Checks access first and the value second, and calls the setter last, so a refused value leaves
// the object unchanged.
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value)
{
  const TPropAccessor& Access = Writer(Instance, PropInfo, OrdKinds);
  CheckOrdinal(PropInfo, Value);
  Access.SetOrd(Instance, PropInfo->Index, Value);
}
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value)
{
  SetOrdProp(Instance, FindPropInfo(Instance, PropName), Value);
}

String GetEnumProp(TObject* Instance, PPropInfo PropInfo)
{
  Int64 Value = Reader(Instance, PropInfo, TTypeKinds{tkEnumeration}).GetOrd(Instance, PropInfo->Index);
  return GetEnumName(PropInfo->PropType(), Integer(Value));
}
String GetEnumProp(TObject* Instance, const String& PropName)
{
  return GetEnumProp(Instance, FindPropInfo(Instance, PropName));
}
// Needs no CheckOrdinal, because GetEnumValue returns either a position in the list of names or
// -1, which is refused here.
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value)
{
  const TPropAccessor& Access = Writer(Instance, PropInfo, TTypeKinds{tkEnumeration});
  Integer Ordinal = GetEnumValue(PropInfo->PropType(), Value);
  if (Ordinal < 0) throw EPropertyConvertError(Format(SysConst::SInvalidPropertyElement, {Value}));
  Access.SetOrd(Instance, PropInfo->Index, Ordinal);
}
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value)
{
  SetEnumProp(Instance, FindPropInfo(Instance, PropName), Value);
}

String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets)
{
  Int64 Value = Reader(Instance, PropInfo, TTypeKinds{tkSet}).GetOrd(Instance, PropInfo->Index);
  return SetToString(PropInfo->PropType(), Cardinal(Value), Brackets);
}
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets)
{
  return GetSetProp(Instance, FindPropInfo(Instance, PropName), Brackets);
}
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value)
{
  const TPropAccessor& Access = Writer(Instance, PropInfo, TTypeKinds{tkSet});
  Cardinal Bits = StringToSet(PropInfo->PropType(), Value);
  // StringToSet accepts elements up to 31 whatever the set's size. If the element type is an
  // integer with a maximum of 9, the text "12" gives 4096, which is above the largest mask of 1023
  // and is refused here.
  CheckOrdinal(PropInfo, Bits);
  Access.SetOrd(Instance, PropInfo->Index, Bits);
}
void SetSetProp(TObject* Instance, const String& PropName, const String& Value)
{
  SetSetProp(Instance, FindPropInfo(Instance, PropName), Value);
}

String GetStrProp(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, StrKinds).GetStr(Instance, PropInfo->Index);
}
String GetStrProp(TObject* Instance, const String& PropName)
{
  return GetStrProp(Instance, FindPropInfo(Instance, PropName));
}
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value)
{
  Writer(Instance, PropInfo, StrKinds).SetStr(Instance, PropInfo->Index, Value);
}
void SetStrProp(TObject* Instance, const String& PropName, const String& Value)
{
  SetStrProp(Instance, FindPropInfo(Instance, PropName), Value);
}

Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, TTypeKinds{tkFloat}).GetFloat(Instance, PropInfo->Index);
}
Extended GetFloatProp(TObject* Instance, const String& PropName)
{
  return GetFloatProp(Instance, FindPropInfo(Instance, PropName));
}
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value)
{
  // Floats are passed on without a range check; the same goes for the string, Int64, variant,
  // method and object setters.
  Writer(Instance, PropInfo, TTypeKinds{tkFloat}).SetFloat(Instance, PropInfo->Index, Value);
}
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value)
{
  SetFloatProp(Instance, FindPropInfo(Instance, PropName), Value);
}

Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, TTypeKinds{tkInt64}).GetOrd(Instance, PropInfo->Index);
}
Int64 GetInt64Prop(TObject* Instance, const String& PropName)
{
  return GetInt64Prop(Instance, FindPropInfo(Instance, PropName));
}
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value)
{
  Writer(Instance, PropInfo, TTypeKinds{tkInt64}).SetOrd(Instance, PropInfo->Index, Value);
}
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value)
{
  SetInt64Prop(Instance, FindPropInfo(Instance, PropName), Value);
}

Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, TTypeKinds{tkVariant}).GetVariant(Instance, PropInfo->Index);
}
Variant GetVariantProp(TObject* Instance, const String& PropName)
{
  return GetVariantProp(Instance, FindPropInfo(Instance, PropName));
}
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value)
{
  Writer(Instance, PropInfo, TTypeKinds{tkVariant}).SetVariant(Instance, PropInfo->Index, Value);
}
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value)
{
  SetVariantProp(Instance, FindPropInfo(Instance, PropName), Value);
}

TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo)
{
  return Reader(Instance, PropInfo, tkMethods).GetMethod(Instance, PropInfo->Index);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName)
{
  return GetMethodProp(Instance, FindPropInfo(Instance, PropName));
}
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value)
{
  Writer(Instance, PropInfo, tkMethods).SetMethod(Instance, PropInfo->Index, Value);
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value)
{
  SetMethodProp(Instance, FindPropInfo(Instance, PropName), Value);
}

// MinClass filters the result: an object that does not descend from it is returned as nullptr, not
// reported as an error. The caller then cannot tell it from an empty property. Without MinClass
// any object is returned.
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo, TClass MinClass)
{
  TObject* Obj = Reader(Instance, PropInfo, TTypeKinds{tkClass}).GetObj(Instance, PropInfo->Index);
  return Obj && MinClass && !Obj->InheritsFrom(MinClass) ? nullptr : Obj;
}
TObject* GetObjectProp(TObject* Instance, const String& PropName, TClass MinClass)
{
  return GetObjectProp(Instance, FindPropInfo(Instance, PropName), MinClass);
}
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value)
{
  Writer(Instance, PropInfo, TTypeKinds{tkClass}).SetObj(Instance, PropInfo->Index, Value);
}
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value)
{
  SetObjectProp(Instance, FindPropInfo(Instance, PropName), Value);
}

// Picks the getter and the Variant's type from the property's kind. PreferStrings affects
// enumerations and sets alone, turning them into names instead of numbers. Kinds without a case,
// such as methods and records, raise EPropertyError.
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings)
{
  PPropInfo Info = FindPropInfo(Instance, PropName);
  PTypeInfo Type = Info->PropType();
  switch (Type->Kind) {
  case tkInteger:
  case tkChar:
  case tkWChar: {
    Int64 Value = GetOrdProp(Instance, Info);
    // A Cardinal above 2147483647 would turn negative as an Integer, so unsigned long types get
    // their own conversion.
    return Type->Data.OrdType == otULong ? Variant(Cardinal(Value)) : Variant(Integer(Value));
  }
  case tkEnumeration:
    // Booleans stay Booleans: a script tests them, it does not compare their names.
    if (Type->Data.BaseType == TypeInfo<Boolean>()) return Variant(GetOrdProp(Instance, Info) != 0);
    if (PreferStrings) return Variant(GetEnumProp(Instance, Info));
    return Variant(Integer(GetOrdProp(Instance, Info)));
  case tkSet:
    if (PreferStrings) return Variant(GetSetProp(Instance, Info));
    return Variant(Cardinal(GetOrdProp(Instance, Info)));
  case tkFloat: {
    Extended Value = GetFloatProp(Instance, Info);
    // Currency and dates are sorted out before the general case, since a plain double would lose
    // the fact that the value is money or a date.
    if (Type->Data.FloatType == ftCurr) return Variant(Currency::FromExtended(Value));
    if (IsDateType(Type)) return VarFromDateTime(TDateTime(Value));
    return Variant(double(Value));
  }
  case tkString:
  case tkLString:
  case tkWString:
    return Variant(GetStrProp(Instance, Info));
  case tkInt64:
    return Variant(static_cast<long long>(GetInt64Prop(Instance, Info)));
  case tkVariant:
    return GetVariantProp(Instance, Info);
  case tkClass:
    return VarFromObject(GetObjectProp(Instance, Info));
  default:
    throw EPropertyError(Format(SysConst::SInvalidPropertyType, {Type->Name}));
  }
}

// Counterpart of GetPropValue. It goes through the typed setters, so their checks for read-only
// properties, ranges and unknown names apply here as well.
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value)
{
  PPropInfo Info = FindPropInfo(Instance, PropName);
  PTypeInfo Type = Info->PropType();
  switch (Type->Kind) {
  case tkInteger:
  case tkChar:
  case tkWChar:
    SetOrdProp(Instance, Info, static_cast<long long>(Value));
    break;
  case tkEnumeration:
    // Text is taken as a name and anything else as an ordinal, so both forms that GetPropValue can
    // return for an enumeration are accepted back. Sets work the same way.
    if (VarIsStr(Value)) SetEnumProp(Instance, Info, String(Value));
    else SetOrdProp(Instance, Info, static_cast<long long>(Value));
    break;
  case tkSet:
    if (VarIsStr(Value)) SetSetProp(Instance, Info, String(Value));
    else SetOrdProp(Instance, Info, static_cast<long long>(Value));
    break;
  case tkFloat:
    // Mirrors the order in GetPropValue: Currency goes straight to Extended without a detour
    // through double, and dates use the Variant's date conversion.
    if (Type->Data.FloatType == ftCurr) SetFloatProp(Instance, Info, static_cast<Currency>(Value).ToExtended());
    else if (IsDateType(Type)) SetFloatProp(Instance, Info, VarToDateTime(Value));
    else SetFloatProp(Instance, Info, static_cast<double>(Value));
    break;
  case tkString:
  case tkLString:
  case tkWString:
    SetStrProp(Instance, Info, VarToStr(Value));
    break;
  case tkInt64:
    SetInt64Prop(Instance, Info, static_cast<long long>(Value));
    break;
  case tkVariant:
    SetVariantProp(Instance, Info, Value);
    break;
  case tkClass:
    SetObjectProp(Instance, Info, VarToObject(Value));
    break;
  default:
    throw EPropertyError(Format(SysConst::SInvalidPropertyType, {Type->Name}));
  }
}
