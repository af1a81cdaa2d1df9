#pragma once
// The class library's TypInfo unit: type information (kinds, ordinal ranges, enumeration names, set
// element types, class and method types) and access to any object's published properties through it;
// and the CORVANE_PUBLISHED block that declares a class's published properties, methods and message
// handlers, in the class's source:
//
//   CORVANE_PUBLISHED(TMyButton, C)
//   {
//     C.Property<Named::TCaption>("Caption", &TMyButton::Caption, &TMyButton::SetCaption);
//     C.Property<Named::TColor>("Color", &TMyButton::Color, &TMyButton::SetColor).Default(clBtnFace);
//     C.Property("Left", &TMyButton::GetCoord, &TMyButton::SetCoord).Index(0);
//     C.Property("OnClick", &TMyButton::FOnClick, &TMyButton::FOnClick);
//     C.Redeclare("TabStop").Default(true);
//     C.Method<&TMyButton::Button1Click>("Button1Click");
//     C.Message(WM_PAINT, &TMyButton::WMPaint);
//   }
//
// Portable.
#include <functional>

#include "platform/classes/Objects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/Variants.h"

CORVANE_EXCEPTION(EPropertyConvertError, Exception, "TypInfo");

CORVANE_ENUM(TTypeKind, tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
             tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray);
// Bit N is kind N, so a stored filter such as $FEFF (every kind but tkMethod) means what it says.
CORVANE_SET(TTypeKinds, TTypeKind);
inline constexpr TTypeKinds tkAny = TTypeKinds::FromBits(0xFFFFFFFFu);
inline constexpr TTypeKinds tkMethods{tkMethod};
inline constexpr TTypeKinds tkProperties = tkAny - tkMethods - TTypeKinds{tkUnknown};

CORVANE_ENUM(TOrdType, otSByte, otUByte, otSWord, otUWord, otSLong, otULong);
CORVANE_ENUM(TFloatType, ftSingle, ftDouble, ftExtended, ftComp, ftCurr);
CORVANE_ENUM(TMethodKind, mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure,
             mkClassFunction, mkSafeProcedure, mkSafeFunction);
CORVANE_ENUM(TParamFlag, pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut);
CORVANE_SET(TParamFlags, TParamFlag);

// One parameter of a method type.
struct TParamData {
  TParamFlags Flags;
  String ParamName;
  String TypeName;
};

// What a type info says beyond its name and kind; only the fields of its kind mean anything.
struct TTypeData {
  // tkInteger, tkChar, tkEnumeration, tkWChar, tkSet: the stored width; tkInteger .. tkWChar and tkInt64:
  // the range.
  TOrdType OrdType = otSLong;
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  // tkEnumeration: the enumeration whose names these are (itself, unless a named copy), and the names.
  PTypeInfo BaseType = nullptr;
  std::vector<String> NameList;
  // tkSet: the element type.
  PTypeInfo CompType = nullptr;
  // tkFloat
  TFloatType FloatType = ftDouble;
  // tkClass: the class, its parent's type info, its published properties with the ancestors', its unit.
  TClass ClassType = nullptr;
  PTypeInfo ParentInfo = nullptr;
  Integer PropCount = 0;
  String UnitName;
  // tkMethod
  TMethodKind MethodKind = mkProcedure;
  Integer ParamCount = 0;
  std::vector<TParamData> ParamList;
  String ResultType;  // a function's, '' for a procedure
};
using PTypeData = const TTypeData*;

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;
  TTypeData Data;
};

inline PTypeData GetTypeData(PTypeInfo TypeInfo) { return &TypeInfo->Data; }

// An enumeration's value name ('' out of range; tkInteger types give the number), and the value of a name
// in any case (-1 when none).
String GetEnumName(PTypeInfo TypeInfo, Integer Value);
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name);
// A set of type SetType as text, "a,b" or with Brackets "[a,b]", and back: StringToSet takes either, with
// blanks; EPropertyConvertError "Invalid property element: %s" for a name not in the enumeration.
String SetToString(PTypeInfo SetType, Cardinal Value, bool Brackets = false);
Cardinal StringToSet(PTypeInfo SetType, const String& Value);

// ---------------------------------------------------------------------------------------------------
// Published properties

namespace ObjectsDetail {
class TPropAccessor;
}  // namespace ObjectsDetail

struct TPropInfo {
  static constexpr Integer NoIndex = Integer(0x80000000);
  static constexpr Integer NoDefault = Integer(0x80000000);

  PTypeInfo PropType() const { return FPropType(); }  // made on first use: types may refer to each other
  String Name;
  Integer Index = NoIndex;      // passed to indexed accessors
  Integer Default = NoDefault;  // ordinal and set properties: the value not stored
  Integer NameIndex = 0;        // position among the class's properties, ancestors first
  bool Writable() const;

private:
  template <class T>
  friend class TClassBuilder;
  friend struct ObjectsDetail::TInternals;

  PTypeInfo (*FPropType)() = nullptr;
  std::shared_ptr<const ObjectsDetail::TPropAccessor> FAccess;
  TClass FClass = nullptr;  // the declaring class: the accessors and stored rule are members of it or its ancestors
  bool FStored = true;
  std::function<bool(TObject*)> FStoredFunction;
};

using TPropList = std::vector<PPropInfo>;

// The property PropName (any case) of a class, or nullptr; with AKinds only a property of those kinds.
PPropInfo GetPropInfo(PTypeInfo TypeInfo, const String& PropName, TTypeKinds AKinds = tkAny);
PPropInfo GetPropInfo(TClass AClass, const String& PropName, TTypeKinds AKinds = tkAny);
PPropInfo GetPropInfo(const TObject* Instance, const String& PropName, TTypeKinds AKinds = tkAny);
// The published properties of a class in declaration order, ancestors' first; GetPropList only those of
// TypeKinds.
TPropList GetPropInfos(PTypeInfo TypeInfo);
TPropList GetPropList(PTypeInfo TypeInfo, TTypeKinds TypeKinds = tkAny);
TPropList GetPropList(TClass AClass, TTypeKinds TypeKinds = tkAny);
TPropList GetPropList(const TObject* Instance, TTypeKinds TypeKinds = tkAny);

// The by-name accessors raise EPropertyError "Property %s does not exist" for an unknown name; all raise
// EPropertyError "Invalid property type: %s" when the property's kind is not the accessor's, EPropReadOnly
// when it has no setter, and EPropertyConvertError for a value it cannot hold (out of range, not a name of
// the enumeration, an object of another class); the object is then unchanged.
bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
bool IsStoredProp(TObject* Instance, const String& PropName);
// Whether instances of the property's class store it, asked of the class: false only for Stored(false); a
// rule that asks the instance counts as stored.
bool IsStoredPropOfClass(PPropInfo PropInfo);
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind TypeKind);
bool PropIsType(TClass AClass, const String& PropName, TTypeKind TypeKind);
TTypeKind PropType(const TObject* Instance, const String& PropName);
TTypeKind PropType(TClass AClass, const String& PropName);

// tkInteger, tkChar, tkEnumeration, tkSet, tkWChar
Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo);
Int64 GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value);
// tkEnumeration, by name
String GetEnumProp(TObject* Instance, PPropInfo PropInfo);
String GetEnumProp(TObject* Instance, const String& PropName);
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value);
// tkSet, as text
String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets = false);
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets = false);
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetSetProp(TObject* Instance, const String& PropName, const String& Value);
// tkLString
String GetStrProp(TObject* Instance, PPropInfo PropInfo);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
// tkFloat
Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo);
Extended GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value);
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value);
// tkInt64
Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo);
Int64 GetInt64Prop(TObject* Instance, const String& PropName);
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value);
// tkVariant
Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo);
Variant GetVariantProp(TObject* Instance, const String& PropName);
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value);
// tkMethod
TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo);
TMethod GetMethodProp(TObject* Instance, const String& PropName);
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value);
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value);
// tkClass; GetObjectProp gives nullptr for an object that is not a MinClass.
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo, TClass MinClass = nullptr);
TObject* GetObjectProp(TObject* Instance, const String& PropName, TClass MinClass = nullptr);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);

// Any property but a method as a Variant: enumerations and sets as their names with PreferStrings,
// TDateTime, TDate and TTime as dates, objects as object references. SetPropValue takes what GetPropValue
// gives, and numbers for enumerations and sets.
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings = true);
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value);

// ---------------------------------------------------------------------------------------------------
// Declaring a class's published members

namespace ObjectsDetail {
enum class TChannel : Byte { Ord, Float, Str, Variant, Method, Object };

template <class V>
concept OrdinalValue = (std::is_integral_v<V> && sizeof(V) <= 4) || std::is_enum_v<V> || IsSetType<V>;

template <class V>
constexpr TChannel ChannelOf()
{
  if constexpr (std::is_integral_v<V> || std::is_enum_v<V> || IsSetType<V>) return TChannel::Ord;
  else if constexpr (std::is_floating_point_v<V> || std::is_same_v<V, Currency>) return TChannel::Float;
  else if constexpr (std::is_same_v<V, String>) return TChannel::Str;
  else if constexpr (std::is_same_v<V, Variant>) return TChannel::Variant;
  else if constexpr (std::is_base_of_v<TMethod, V>) return TChannel::Method;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>)
    return TChannel::Object;
  else static_assert(sizeof(V) == 0, "no published property can have this type yet");
}

template <class V>
constexpr Int64 ToOrd(V Value)
{
  if constexpr (IsSetType<V>) return Value.Bits();
  else if constexpr (std::is_same_v<V, bool>) return Value ? 1 : 0;
  else if constexpr (std::is_same_v<V, char>) return static_cast<unsigned char>(Value);
  else if constexpr (std::is_enum_v<V>) return static_cast<Int64>(static_cast<std::underlying_type_t<V>>(Value));
  else return static_cast<Int64>(Value);
}

template <class V>
constexpr V FromOrd(Int64 Value)
{
  if constexpr (IsSetType<V>) return V::FromBits(static_cast<Cardinal>(Value));
  else if constexpr (std::is_same_v<V, bool>) return Value != 0;
  else if constexpr (std::is_enum_v<V>) return static_cast<V>(static_cast<std::underlying_type_t<V>>(Value));
  else return static_cast<V>(Value);
}

[[noreturn]] void RaiseInvalidPropertyValue();

// A property's accessors behind one interface per kind of value: the "channel" its C++ type travels in.
class TPropAccessor {
public:
  TPropAccessor(TChannel Channel, bool Indexed, bool Writable, bool HasDefault)
      : Channel(Channel), Indexed(Indexed), Writable(Writable), HasDefault(HasDefault)
  {
  }
  virtual ~TPropAccessor() = default;
  const TChannel Channel;
  const bool Indexed;
  const bool Writable;
  const bool HasDefault;  // an ordinal or set property, which can have a default

  virtual Int64 GetOrd(TObject*, Integer) const { Unreachable(); }
  virtual void SetOrd(TObject*, Integer, Int64) const { Unreachable(); }
  virtual Extended GetFloat(TObject*, Integer) const { Unreachable(); }
  virtual void SetFloat(TObject*, Integer, Extended) const { Unreachable(); }
  virtual String GetStr(TObject*, Integer) const { Unreachable(); }
  virtual void SetStr(TObject*, Integer, const String&) const { Unreachable(); }
  virtual Variant GetVariant(TObject*, Integer) const { Unreachable(); }
  virtual void SetVariant(TObject*, Integer, const Variant&) const { Unreachable(); }
  virtual TMethod GetMethod(TObject*, Integer) const { Unreachable(); }
  virtual void SetMethod(TObject*, Integer, const TMethod&) const { Unreachable(); }
  virtual TObject* GetObj(TObject*, Integer) const { Unreachable(); }
  virtual void SetObj(TObject*, Integer, TObject*) const { Unreachable(); }

private:
  [[noreturn]] static void Unreachable();  // the callers check the channel first
};

struct TNoSetter {};

// True for a member function whose first of Arity parameters is the Integer index.
template <class Tr, int Arity>
constexpr bool TakesIndex()
{
  if constexpr (Tr::Arity != Arity) return false;
  else return std::is_same_v<typename Tr::template Arg<0>, Integer>;
}

// An accessor taking the property's index: X(Integer Index) or SetX(Integer Index, Value).
template <class M>
constexpr bool IsIndexedAccessor()
{
  if constexpr (!std::is_member_pointer_v<M>) return false;
  else {
    using Tr = TMemberTraits<M>;
    if constexpr (!Tr::IsFunction) return false;
    else if constexpr (std::is_void_v<typename Tr::Result>) return TakesIndex<Tr, 2>();
    else return TakesIndex<Tr, 1>();
  }
}

// The value type of a getter: a field, X() or X(Integer Index).
template <class G>
struct TGetterValue {
  using Tr = TMemberTraits<G>;
  static auto Pick()
  {
    if constexpr (!Tr::IsFunction) return std::type_identity<typename Tr::Member>{};
    else {
      static_assert(Tr::Arity == 0 || TakesIndex<Tr, 1>(), "a getter takes no argument, or the Integer index");
      return std::type_identity<std::remove_cvref_t<typename Tr::Result>>{};
    }
  }
  using Type = typename decltype(Pick())::type;
};

// The value type of a setter: a field, SetX(Value) or SetX(Integer Index, Value).
template <class S>
struct TSetterValue {
  using Tr = TMemberTraits<S>;
  static auto Pick()
  {
    if constexpr (!Tr::IsFunction) return std::type_identity<typename Tr::Member>{};
    else {
      static_assert(Tr::Arity == 1 || TakesIndex<Tr, 2>(),
                    "a setter takes the value, or the Integer index and the value");
      using P = typename Tr::template Arg<Tr::Arity - 1>;
      static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                    "a setter takes its value by value or const reference");
      return std::type_identity<std::remove_cvref_t<P>>{};
    }
  }
  using Type = typename decltype(Pick())::type;
};

template <class T, class V, class G, class S>
class TPropAccessorOf final : public TPropAccessor {
  static constexpr TChannel Ch = ChannelOf<V>();

public:
  TPropAccessorOf(G Getter, S Setter)
      : TPropAccessor(Ch, IsIndexedAccessor<G>(), !std::is_same_v<S, TNoSetter>, OrdinalValue<V>),
        FGet(Getter), FSet(Setter)
  {
  }

  Int64 GetOrd(TObject* I, Integer Index) const override
  {
    if constexpr (Ch == TChannel::Ord) return ToOrd(Read(I, Index));
    else return TPropAccessor::GetOrd(I, Index);
  }
  void SetOrd(TObject* I, Integer Index, Int64 Value) const override
  {
    if constexpr (Ch == TChannel::Ord) Write(I, Index, FromOrd<V>(Value));
    else TPropAccessor::SetOrd(I, Index, Value);
  }
  Extended GetFloat(TObject* I, Integer Index) const override
  {
    if constexpr (std::is_same_v<V, Currency>) return Read(I, Index).ToExtended();
    else if constexpr (Ch == TChannel::Float) return Read(I, Index);
    else return TPropAccessor::GetFloat(I, Index);
  }
  void SetFloat(TObject* I, Integer Index, Extended Value) const override
  {
    if constexpr (std::is_same_v<V, Currency>) Write(I, Index, Currency::FromExtended(Value));
    else if constexpr (Ch == TChannel::Float) Write(I, Index, static_cast<V>(Value));
    else TPropAccessor::SetFloat(I, Index, Value);
  }
  String GetStr(TObject* I, Integer Index) const override
  {
    if constexpr (Ch == TChannel::Str) return Read(I, Index);
    else return TPropAccessor::GetStr(I, Index);
  }
  void SetStr(TObject* I, Integer Index, const String& Value) const override
  {
    if constexpr (Ch == TChannel::Str) Write(I, Index, Value);
    else TPropAccessor::SetStr(I, Index, Value);
  }
  Variant GetVariant(TObject* I, Integer Index) const override
  {
    if constexpr (Ch == TChannel::Variant) return Read(I, Index);
    else return TPropAccessor::GetVariant(I, Index);
  }
  void SetVariant(TObject* I, Integer Index, const Variant& Value) const override
  {
    if constexpr (Ch == TChannel::Variant) Write(I, Index, Value);
    else TPropAccessor::SetVariant(I, Index, Value);
  }
  TMethod GetMethod(TObject* I, Integer Index) const override
  {
    if constexpr (Ch == TChannel::Method) return static_cast<const TMethod&>(Read(I, Index));
    else return TPropAccessor::GetMethod(I, Index);
  }
  void SetMethod(TObject* I, Integer Index, const TMethod& Value) const override
  {
    if constexpr (Ch == TChannel::Method) Write(I, Index, V(Value));
    else TPropAccessor::SetMethod(I, Index, Value);
  }
  TObject* GetObj(TObject* I, Integer Index) const override
  {
    if constexpr (Ch == TChannel::Object) return Read(I, Index);
    else return TPropAccessor::GetObj(I, Index);
  }
  void SetObj(TObject* I, Integer Index, TObject* Value) const override
  {
    if constexpr (Ch == TChannel::Object) {
      V Typed = dynamic_cast<V>(Value);
      if (Value && !Typed) RaiseInvalidPropertyValue();
      Write(I, Index, Typed);
    } else {
      TPropAccessor::SetObj(I, Index, Value);
    }
  }

private:
  V Read(TObject* Instance, Integer Index) const
  {
    T* Obj = static_cast<T*>(Instance);
    if constexpr (!TMemberTraits<G>::IsFunction) return Obj->*FGet;
    else if constexpr (IsIndexedAccessor<G>()) return (Obj->*FGet)(Index);
    else return (Obj->*FGet)();
  }
  void Write(TObject* Instance, Integer Index, V Value) const
  {
    if constexpr (std::is_same_v<S, TNoSetter>) {
      RaiseInvalidPropertyValue();  // never reached: read-only properties are refused before
    } else {
      T* Obj = static_cast<T*>(Instance);
      if constexpr (!TMemberTraits<S>::IsFunction) Obj->*FSet = std::move(Value);
      else if constexpr (IsIndexedAccessor<S>()) (Obj->*FSet)(Index, std::move(Value));
      else (Obj->*FSet)(std::move(Value));
    }
  }

  G FGet;
  S FSet;
};

// The building of descriptors, for TClassBuilder.
struct TInternals {
  // A new descriptor for a C++ class, with its parent's properties and message handlers.
  static std::unique_ptr<TMetaClass> NewClass(const char* Name, const char* Unit, TClass Parent,
                                              TObjectFactory Factory, Integer InstanceSize);
  // How a property enters a class: declared and published (New), an ancestor's published one declared
  // again (Redeclare), declared for descendants to publish (Unpublished), or the nearest ancestor's
  // declaration published here (Publish).
  enum class TDeclaration { New, Redeclare, Unpublished, Publish };
  // The entry of the class's property Name. A published one takes the ancestor's slot when an ancestor
  // published the name, else the next; a redeclared or republished one starts as a copy of the ancestor's.
  static TPropInfo& AddProperty(TMetaClass& Class, const char* Name, TDeclaration How);
  static void AddMethod(TMetaClass& Class, const char* Name, void* Code);
  static void AddMessageHandler(TMetaClass& Class, Cardinal Msg, std::function<void(TObject&, TMessage&)> Handler);
  static void SetRegistrationRoot(TMetaClass& Class);
  static void SetCode(TMetaClass& Class, const void* Code);
  // Checks that Info is an ordinal or set property and Value one of its values.
  static void SetRedeclaredDefault(TPropInfo& Info, Int64 Value);
  // Called once the class's own members are declared: checks them and completes the descriptor.
  static void FinishClass(TMetaClass& Class);

  // For the property functions of TypInfo.cpp.
  static const TPropAccessor& Accessor(PPropInfo Info) { return *Info->FAccess; }
  static TClass DeclaringClass(PPropInfo Info) { return Info->FClass; }
  static bool StoredOfClass(PPropInfo Info) { return Info->FStoredFunction || Info->FStored; }
  static bool Stored(TObject* Instance, PPropInfo Info)
  {
    return Info->FStoredFunction ? Info->FStoredFunction(Instance) : Info->FStored;
  }
};

template <class T>
TObjectFactory FactoryOf()
{
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (requires { typename T::CorvaneOwner; }) {
    using O = typename T::CorvaneOwner;
    if constexpr (std::is_constructible_v<T, O*>)
      return [](TObject* Owner) -> TObject* {
        O* Typed = dynamic_cast<O*>(Owner);
        if (Owner && !Typed) throw EInvalidCast(SysConst::SInvalidCast);
        return new T(Typed);
      };
    else
      return nullptr;
  } else if constexpr (std::is_default_constructible_v<T>) {
    return [](TObject* Owner) -> TObject* {
      if (Owner) throw EInvalidCast(SysConst::SInvalidCast);  // this class takes no owner
      return new T();
    };
  } else {
    return nullptr;
  }
}
}  // namespace ObjectsDetail

// The options a property declaration and a redeclaration share, for T's property; each returns the
// declaration (Self), so that the options chain.
template <class Self, class T>
class TPropertyOptions {
public:
  explicit TPropertyOptions(TPropInfo& Info) : FInfo(Info) {}

  Self& NoDefault()
  {
    FInfo.Default = TPropInfo::NoDefault;
    return This();
  }
  // Stored(false), or a member function (or field) of the class saying whether to store the value.
  Self& Stored(bool Value)
  {
    TClassBuilder<T>::SetStored(FInfo, Value);
    return This();
  }
  template <class M>
    requires std::is_member_pointer_v<M>
  Self& Stored(M Member)
  {
    TClassBuilder<T>::SetStored(FInfo, Member);
    return This();
  }

protected:
  Self& This() { return static_cast<Self&>(*this); }
  TPropInfo& FInfo;
};

// The options of a property being declared: C.Property(...).Default(0).Stored(&T::IsStored).
template <class T, class V, bool Indexed>
class TPropertyDeclaration : public TPropertyOptions<TPropertyDeclaration<T, V, Indexed>, T> {
  using Options = TPropertyOptions<TPropertyDeclaration<T, V, Indexed>, T>;

public:
  explicit TPropertyDeclaration(TPropInfo& Info) : Options(Info) {}

  // The value not stored; ordinal and set properties only (the class library has no other defaults).
  TPropertyDeclaration& Default(V Value)
    requires ObjectsDetail::OrdinalValue<V>
  {
    this->FInfo.Default = Integer(ObjectsDetail::ToOrd(Value));
    return *this;
  }
  // The index passed to indexed accessors: X(Index), SetX(Index, Value).
  TPropertyDeclaration& Index(Integer Value)
    requires Indexed
  {
    this->FInfo.Index = Value;
    return *this;
  }
};

// The options of an ancestor's property redeclared: C.Redeclare("Color").Default(clWhite). The value's
// kind and range are checked when the class is built.
template <class T>
class TRedeclaration : public TPropertyOptions<TRedeclaration<T>, T> {
  using Options = TPropertyOptions<TRedeclaration<T>, T>;

public:
  explicit TRedeclaration(TPropInfo& Info) : Options(Info) {}

  template <ObjectsDetail::OrdinalValue X>
  TRedeclaration& Default(X Value)
  {
    TClassBuilder<T>::SetRedeclaredDefault(this->FInfo, ObjectsDetail::ToOrd(Value));
    return *this;
  }
};

// Declares the published members of T in its CORVANE_PUBLISHED block. Each declaration is checked as far
// as C++ can: accessors of the wrong type, or a type without type info, do not compile.
template <class T>
class TClassBuilder {
public:
  // The published property Name, read by Getter and written by Setter (none for a read-only property):
  // each a field of T (or an ancestor), or a member function named as the property (Caption(),
  // SetCaption(Value)), or indexed (X(Integer Index), SetX(Integer Index, Value)) with .Index(N). Its type
  // is the getter's value type, or the named type Tag (Property<Named::TColor>). Declaring an ancestor's
  // property again keeps its place in the list.
  template <class Tag = void, class G, class... S>
    requires(sizeof...(S) <= 1 && std::is_member_pointer_v<G>)
  auto Property(const char* Name, G Getter, S... Setter)
  {
    return Declare<Tag>(ObjectsDetail::TInternals::AddProperty(FClass, Name, TDeclaration::New), Getter, Setter...);
  }

  // A property declared here but not published: the class library's protected property, which a
  // descendant publishes with Publish. The same accessors and options as Property; not in the type info.
  template <class Tag = void, class G, class... S>
    requires(sizeof...(S) <= 1 && std::is_member_pointer_v<G>)
  auto Unpublished(const char* Name, G Getter, S... Setter)
  {
    return Declare<Tag>(ObjectsDetail::TInternals::AddProperty(FClass, Name, TDeclaration::Unpublished), Getter,
                        Setter...);
  }

  // An ancestor's property published here by name, with the type, accessors, index, default and stored
  // rule the nearest ancestor declared it with (published or not); the options change the default or the
  // stored rule. Building the class fails when no ancestor declares Name. Published by an ancestor
  // already, it keeps its place in the list.
  TRedeclaration<T> Publish(const char* Name)
  {
    return TRedeclaration<T>(ObjectsDetail::TInternals::AddProperty(FClass, Name, TDeclaration::Publish));
  }

  // An ancestor's published property declared again to change its default or stored rule.
  TRedeclaration<T> Redeclare(const char* Name)
  {
    return TRedeclaration<T>(ObjectsDetail::TInternals::AddProperty(FClass, Name, TDeclaration::Redeclare));
  }

private:
  using TDeclaration = ObjectsDetail::TInternals::TDeclaration;

  // Property's and Unpublished's: Info takes the accessors and type.
  template <class Tag, class G, class... S>
  auto Declare(TPropInfo& Info, G Getter, S... Setter)
  {
    using V = typename ObjectsDetail::TGetterValue<G>::Type;
    using TypeTag = std::conditional_t<std::is_void_v<Tag>, V, Tag>;
    static_assert(std::is_base_of_v<typename ObjectsDetail::TMemberTraits<G>::Class, T>,
                  "the getter is a member of another class");
    static_assert(HasTypeInfo<TypeTag>, "a published property's type needs type info (CORVANE_ENUM, "
                                        "CORVANE_SET, CORVANE_NAMED_TYPE, CORVANE_EVENT or CORVANE_CLASS)");
    static_assert(std::is_same_v<typename TTypeOf<TypeTag>::Value, V>, "the named type holds another C++ type");
    constexpr bool Indexed = ObjectsDetail::IsIndexedAccessor<G>();
    if constexpr (sizeof...(S) == 1) {
      using SetterType = std::tuple_element_t<0, std::tuple<S...>>;
      static_assert(std::is_member_pointer_v<SetterType>, "a setter is a member function or field");
      static_assert(std::is_base_of_v<typename ObjectsDetail::TMemberTraits<SetterType>::Class, T>,
                    "the setter is a member of another class");
      static_assert(std::is_same_v<typename ObjectsDetail::TSetterValue<SetterType>::Type, V>,
                    "the setter takes another type than the getter gives");
      static_assert(ObjectsDetail::IsIndexedAccessor<SetterType>() == Indexed,
                    "both accessors are indexed, or neither");
      Info.FAccess = std::make_shared<ObjectsDetail::TPropAccessorOf<T, V, G, SetterType>>(Getter, Setter...);
    } else {
      Info.FAccess = std::make_shared<ObjectsDetail::TPropAccessorOf<T, V, G, ObjectsDetail::TNoSetter>>(
          Getter, ObjectsDetail::TNoSetter{});
    }
    Info.FPropType = &TTypeOf<TypeTag>::Info;
    return TPropertyDeclaration<T, V, Indexed>(Info);
  }

public:
  // The published method Name, whose Code calls member function M.
  template <auto M>
  void Method(const char* Name)
  {
    static_assert(std::is_member_function_pointer_v<decltype(M)>, "a published method is a member function");
    static_assert(std::is_base_of_v<typename ObjectsDetail::TMemberTraits<decltype(M)>::Class, T>,
                  "the method is a member of another class");
    ObjectsDetail::TInternals::AddMethod(FClass, Name, ObjectsDetail::ThunkCode<M>());
  }

  // The handler of message Msg: void Handler(TMessage&), or a typed message record of the same layout.
  template <class H>
    requires std::is_member_function_pointer_v<H>
  void Message(Cardinal Msg, H Handler)
  {
    using Tr = ObjectsDetail::TMemberTraits<H>;
    static_assert(std::is_base_of_v<typename Tr::Class, T>, "the handler is a member of another class");
    static_assert(Tr::Arity == 1, "a message handler takes the message");
    using P = typename Tr::template Arg<0>;
    using M = std::remove_reference_t<P>;
    static_assert(std::is_lvalue_reference_v<P> && !std::is_const_v<M> && ObjectsDetail::MessageRecord<M>,
                  "a message handler takes TMessage&, or a record of TMessage's size and layout");
    ObjectsDetail::TInternals::AddMessageHandler(FClass, Msg, [Handler](TObject& Obj, TMessage& Message) {
      T& Self = static_cast<T&>(Obj);
      if constexpr (std::is_same_v<M, TMessage>) {
        (Self.*Handler)(Message);
      } else {
        M Typed;
        std::memcpy(&Typed, &Message, sizeof Typed);
        (Self.*Handler)(Typed);
        std::memcpy(&Message, &Typed, sizeof Typed);
      }
    });
  }

  // RegisterClass registers a class's ancestors up to this one (TPersistent), no further.
  void RegistrationRoot() { ObjectsDetail::TInternals::SetRegistrationRoot(FClass); }

  // CORVANE_PUBLISHED's: the descriptor of T, built once.
  static TClass Build()
  {
    static_assert(std::is_same_v<typename T::CorvaneSelf, T>, "the class needs CORVANE_CLASS in its body");
    TClass Parent = nullptr;
    if constexpr (!std::is_same_v<T, TObject>) {
      static_assert(std::is_base_of_v<typename T::inherited, T>, "CORVANE_CLASS names another parent");
      Parent = T::inherited::StaticClass();
    }
    std::unique_ptr<TMetaClass> Class =
        ObjectsDetail::TInternals::NewClass(T::CorvaneName, T::CorvaneUnit, Parent, ObjectsDetail::FactoryOf<T>(),
                                            Integer(sizeof(T)));
    // Code compiled with the class itself, whose module is the class's (a package's class is its package's).
    ObjectsDetail::TInternals::SetCode(*Class, reinterpret_cast<const void*>(&T::CorvaneDeclare));
    TClassBuilder Builder(*Class);
    T::CorvaneDeclare(Builder);
    ObjectsDetail::TInternals::FinishClass(*Class);
    return Class.release();  // kept for the life of the program
  }

private:
  template <class, class>
  friend class TPropertyOptions;
  template <class>
  friend class TRedeclaration;

  explicit TClassBuilder(TMetaClass& Class) : FClass(Class) {}

  static void SetStored(TPropInfo& Info, bool Value)
  {
    Info.FStored = Value;
    Info.FStoredFunction = nullptr;
  }
  template <class M>
  static void SetStored(TPropInfo& Info, M Member)
  {
    using Tr = ObjectsDetail::TMemberTraits<M>;
    static_assert(std::is_base_of_v<typename Tr::Class, T>, "the stored rule is a member of another class");
    if constexpr (Tr::IsFunction) {
      static_assert(Tr::Arity == 0 && std::is_same_v<typename Tr::Result, bool>, "a stored rule is bool F()");
      Info.FStoredFunction = [Member](TObject* Obj) { return (static_cast<T*>(Obj)->*Member)(); };
    } else {
      static_assert(std::is_same_v<typename Tr::Member, bool>, "a stored field is a bool");
      Info.FStoredFunction = [Member](TObject* Obj) { return static_cast<T*>(Obj)->*Member; };
    }
    Info.FStored = true;
  }
  static void SetRedeclaredDefault(TPropInfo& Info, Int64 Value)
  {
    ObjectsDetail::TInternals::SetRedeclaredDefault(Info, Value);
  }

  TMetaClass& FClass;
};

// The descriptor of Name and the declaration of its published members, in the class's source:
//   CORVANE_PUBLISHED(TMyButton, C) { C.Property(...); ... }
// An empty block for a class that publishes nothing.
#define CORVANE_PUBLISHED(Name, Builder)                                 \
  TClass Name::StaticClass()                                             \
  {                                                                      \
    static const TClass Class = ::TClassBuilder<Name>::Build();          \
    return Class;                                                        \
  }                                                                      \
  void Name::CorvaneDeclare([[maybe_unused]] ::TClassBuilder<Name>& Builder)
