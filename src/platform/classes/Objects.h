#pragma once
// The class library's object model: TObject and its class descriptor (TClass), the type information a
// class header needs (enumerations, sets, named types, events), messages and their dispatch, TMethod
// and typed events, and the class registry. Portable.
//
// A class joins the model with CORVANE_CLASS as the first thing in its body, and lists its published
// properties, methods and message handlers once, in its source file, in a CORVANE_PUBLISHED block
// (TypInfo.h):
//
//   class TMyButton : public TMyControl {
//     CORVANE_CLASS(TMyButton, TMyControl, "StdCtrls")
//   public:
//     ...
//   };
//
// A descriptor is built on its first use (StaticClass()), its ancestors' first, so nothing depends on the
// order of C++ static initialisers.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

class TObject;
class TMetaClass;
using TClass = const TMetaClass*;  // a class descriptor, never changed once built
struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;
struct TPropInfo;
using PPropInfo = const TPropInfo*;
template <class T>
class TClassBuilder;

namespace ObjectsDetail {
struct TInternals;

// A string literal as a template argument.
template <std::size_t N>
struct TFixedString {
  char Text[N]{};
  constexpr TFixedString(const char (&S)[N])
  {
    for (std::size_t I = 0; I < N; ++I) Text[I] = S[I];
  }
};

constexpr bool IsIdentChar(char C)
{
  return C == '_' || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

// The number of comma-separated names in List ("alNone, alTop"), 0 for a blank list.
constexpr int CountNames(const char* List)
{
  int Count = 0;
  bool InName = false;
  for (; *List; ++List) {
    if (*List == ',') InName = false;
    else if (*List != ' ' && !InName) { InName = true; ++Count; }
  }
  return Count;
}

// True when List holds plain names only: an enumeration whose values are numbered from 0 in order.
constexpr bool PlainNames(const char* List)
{
  for (; *List; ++List)
    if (!IsIdentChar(*List) && *List != ',' && *List != ' ') return false;
  return true;
}

// One parameter name in a function type written out.
struct TNameSpan {
  int Begin = 0, End = 0;
};

// The parameter names of a function type as written, "void(TObject* Sender, Word& Key)": each
// parameter's last identifier. Fills Names (room for Max) and gives the number of parameters, or -1
// when one has no name after its type.
constexpr int ParamNames(const char* Sig, TNameSpan* Names, int Max)
{
  int I = 0;
  while (Sig[I] && Sig[I] != '(') ++I;
  if (!Sig[I]) return -1;
  int Start = ++I, Depth = 0, Count = 0;
  bool Blank = true;
  for (;; ++I) {
    char C = Sig[I];
    if (!C) return -1;
    if (C == '(' || C == '<' || C == '[') ++Depth;
    else if ((C == ')' || C == '>' || C == ']') && Depth > 0) --Depth;
    else if (C == ',' || C == ')') {
      if (C == ')' && Blank && Count == 0) return 0;  // "void()"
      int End = I;
      while (End > Start && Sig[End - 1] == ' ') --End;
      int Begin = End;
      while (Begin > Start && IsIdentChar(Sig[Begin - 1])) --Begin;
      int TypeEnd = Begin;
      while (TypeEnd > Start && Sig[TypeEnd - 1] == ' ') --TypeEnd;
      if (Begin == End || TypeEnd == Start || (Sig[Begin] >= '0' && Sig[Begin] <= '9')) return -1;
      if (Count < Max) Names[Count] = {Begin, End};
      ++Count;
      if (C == ')') return Count;
      Start = I + 1;
      continue;
    }
    if (C != ' ') Blank = false;
  }
}

template <int N>
constexpr bool NamesEveryParam(const char* Sig)
{
  TNameSpan Names[N > 0 ? N : 1];
  return ParamNames(Sig, Names, N) == N;
}

// Type information made at run time by TypInfo.cpp, each once, and kept for the life of the program.
PTypeInfo EnumTypeInfo(const char* Name, const char* Names);
PTypeInfo SetTypeInfo(const char* Name, PTypeInfo CompType);
PTypeInfo NamedTypeInfo(const char* Name, PTypeInfo Base);
// A parameter of an event type: its type info (asked when the event's is built) and flags (pfVar = 1,
// pfConst = 2).
struct TParamShape {
  PTypeInfo (*TypeInfo)();
  Byte Flags;
};
// Result gives the result's type info, nullptr for a procedure.
PTypeInfo MethodTypeInfo(const char* Name, const char* Signature, std::initializer_list<TParamShape> Params,
                         PTypeInfo (*Result)());
}  // namespace ObjectsDetail

// ---------------------------------------------------------------------------------------------------
// Type information of C++ types

// TTypeOf<T>::Info() is the type info of T and TTypeOf<T>::Value the C++ type of its values. It exists for
// the class library's simple types below, for enumerations and sets declared with CORVANE_ENUM and
// CORVANE_SET, for named types (Named::TColor, ...), for events, and for pointers to classes; any other type
// has none, and a property or event parameter of such a type is a compile error.
template <class T>
struct TTypeOf;

template <class T>
concept HasTypeInfo = requires {
  { TTypeOf<T>::Info() } -> std::same_as<PTypeInfo>;
};

template <class T>
PTypeInfo TypeInfo()
{
  static_assert(HasTypeInfo<T>, "this type has no type info (CORVANE_ENUM, CORVANE_SET, CORVANE_NAMED_TYPE, "
                                "CORVANE_EVENT or CORVANE_CLASS declare it)");
  return TTypeOf<T>::Info();
}

#define CORVANE_SIMPLE_TYPE_INFO(CppType)    \
  template <>                                \
  struct TTypeOf<CppType> {                  \
    using Value = CppType;                   \
    static PTypeInfo Info();                 \
  }
CORVANE_SIMPLE_TYPE_INFO(Integer);   // tkInteger
CORVANE_SIMPLE_TYPE_INFO(Cardinal);  // tkInteger
CORVANE_SIMPLE_TYPE_INFO(SmallInt);  // tkInteger
CORVANE_SIMPLE_TYPE_INFO(ShortInt);  // tkInteger
CORVANE_SIMPLE_TYPE_INFO(Byte);      // tkInteger
CORVANE_SIMPLE_TYPE_INFO(Word);      // tkInteger
CORVANE_SIMPLE_TYPE_INFO(Boolean);   // tkEnumeration
CORVANE_SIMPLE_TYPE_INFO(Char);      // tkChar
CORVANE_SIMPLE_TYPE_INFO(WideChar);  // tkWChar
CORVANE_SIMPLE_TYPE_INFO(Int64);     // tkInt64
CORVANE_SIMPLE_TYPE_INFO(Single);    // tkFloat
CORVANE_SIMPLE_TYPE_INFO(Double);    // tkFloat
CORVANE_SIMPLE_TYPE_INFO(Extended);  // tkFloat
CORVANE_SIMPLE_TYPE_INFO(Currency);  // tkFloat
CORVANE_SIMPLE_TYPE_INFO(String);    // tkLString
CORVANE_SIMPLE_TYPE_INFO(Variant);   // tkVariant
CORVANE_SIMPLE_TYPE_INFO(TPoint);    // tkRecord, for event parameters
CORVANE_SIMPLE_TYPE_INFO(TRect);     // tkRecord, for event parameters
#undef CORVANE_SIMPLE_TYPE_INFO

namespace ObjectsDetail {
template <class T>
concept AdlTypeInfo = requires(T* P) {
  { CorvaneTypeInfo(P) } -> std::same_as<PTypeInfo>;
};
template <class T>
concept MemberTypeInfo = std::is_class_v<T> && requires {
  { T::CorvaneTypeInfo() } -> std::same_as<PTypeInfo>;
};
template <class T>
struct TValueOf {
  using Type = T;
};
template <class T>
  requires requires { typename T::CorvaneValue; }
struct TValueOf<T> {
  using Type = typename T::CorvaneValue;
};
}  // namespace ObjectsDetail

// Enumerations and sets (CORVANE_ENUM, CORVANE_SET).
template <ObjectsDetail::AdlTypeInfo T>
struct TTypeOf<T> {
  using Value = T;
  static PTypeInfo Info() { return CorvaneTypeInfo(static_cast<T*>(nullptr)); }
};

// Named types and events: they describe themselves.
template <ObjectsDetail::MemberTypeInfo T>
struct TTypeOf<T> {
  using Value = typename ObjectsDetail::TValueOf<T>::Type;
  static PTypeInfo Info() { return T::CorvaneTypeInfo(); }
};

// Object references: the class's own type info.
template <class T>
  requires std::is_class_v<T> && std::is_base_of_v<TObject, T>
struct TTypeOf<T*> {
  using Value = T*;
  static PTypeInfo Info();  // below TMetaClass
};

// An enumeration with its type info, numbered from 0 in the order given, one byte wide:
//   CORVANE_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
#define CORVANE_ENUM(Name, ...)                                                                       \
  enum Name : Byte { __VA_ARGS__ };                                                                   \
  [[maybe_unused]] inline PTypeInfo CorvaneTypeInfo(Name*)                                            \
  {                                                                                                   \
    static const PTypeInfo Info = ::ObjectsDetail::EnumTypeInfo(#Name, #__VA_ARGS__);                 \
    return Info;                                                                                      \
  }                                                                                                   \
  [[maybe_unused]] constexpr int CorvaneEnumCount(Name*) { return ::ObjectsDetail::CountNames(#__VA_ARGS__); } \
  static_assert(::ObjectsDetail::PlainNames(#__VA_ARGS__),                                            \
                "CORVANE_ENUM: values are numbered from 0 in order; give no explicit values")

// A set over an enumeration of at most 32 elements, held (and streamed) as a Cardinal: element N is bit N.
template <class E>
class TSet {
public:
  static constexpr int Size = CorvaneEnumCount(static_cast<E*>(nullptr));
  static_assert(Size <= 32, "a set holds at most 32 elements");
  static constexpr Cardinal Mask = Size == 32 ? 0xFFFFFFFFu : (1u << Size) - 1;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Elements)
  {
    for (E Element : Elements) Include(Element);
  }
  // Bits outside the enumeration are dropped.
  static constexpr TSet FromBits(Cardinal Bits)
  {
    TSet S;
    S.FBits = Bits & Mask;
    return S;
  }
  constexpr Cardinal Bits() const { return FBits; }

  constexpr bool Contains(E Element) const { return (FBits >> Byte(Element)) & 1u; }
  constexpr TSet& Include(E Element)
  {
    FBits |= 1u << Byte(Element);
    return *this;
  }
  constexpr TSet& Exclude(E Element)
  {
    FBits &= ~(1u << Byte(Element));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }

  friend constexpr TSet operator+(TSet A, TSet B) { return FromBits(A.FBits | B.FBits); }
  friend constexpr TSet operator-(TSet A, TSet B) { return FromBits(A.FBits & ~B.FBits); }
  friend constexpr TSet operator*(TSet A, TSet B) { return FromBits(A.FBits & B.FBits); }
  friend constexpr bool operator==(TSet A, TSet B) = default;

private:
  Cardinal FBits = 0;
};

template <class T>
inline constexpr bool IsSetType = false;
template <class E>
inline constexpr bool IsSetType<TSet<E>> = true;

// A set type with its type info, over an enumeration declared with CORVANE_ENUM:
//   CORVANE_SET(TAnchors, TAnchorKind);
#define CORVANE_SET(Name, Enum)                                                                        \
  using Name = ::TSet<Enum>;                                                                           \
  [[maybe_unused]] inline PTypeInfo CorvaneTypeInfo(::TSet<Enum>*)                                     \
  {                                                                                                    \
    static const PTypeInfo Info = ::ObjectsDetail::SetTypeInfo(#Name, ::TypeInfo<Enum>());             \
    return Info;                                                                                       \
  }                                                                                                    \
  static_assert(true)

// A type the class library names apart from the type it is made of (TColor is an Integer, TCaption a
// String): its own type info, with Base's kind and range. C++ code uses the base type's values; a
// property or event parameter names the type with its tag, Named::TColor.
#define CORVANE_NAMED_TYPE(Name, Base)                                                                 \
  struct Name {                                                                                        \
    using CorvaneValue = typename ::TTypeOf<Base>::Value;                                              \
    static PTypeInfo CorvaneTypeInfo()                                                                 \
    {                                                                                                  \
      static const PTypeInfo Info = ::ObjectsDetail::NamedTypeInfo(#Name, ::TypeInfo<Base>());         \
      return Info;                                                                                     \
    }                                                                                                  \
  }

namespace Named {
CORVANE_NAMED_TYPE(TDateTime, Double);
CORVANE_NAMED_TYPE(TDate, Named::TDateTime);
CORVANE_NAMED_TYPE(TTime, Named::TDateTime);
CORVANE_NAMED_TYPE(TCaption, String);
CORVANE_NAMED_TYPE(TColor, Integer);  // its identifiers (clRed, ...) come with Graphics
CORVANE_NAMED_TYPE(TCursor, SmallInt);
CORVANE_NAMED_TYPE(TShortCut, Word);
CORVANE_NAMED_TYPE(TModalResult, Integer);
CORVANE_NAMED_TYPE(TFontName, String);
CORVANE_NAMED_TYPE(TImageIndex, Integer);
}  // namespace Named

// ---------------------------------------------------------------------------------------------------
// Messages

// A window message, laid out as the Windows API's: WParam is WPARAM, LParam LPARAM and Result LRESULT.
// Plain data, so that typed message records can be copied in and out of it.
struct TMessage {
  Cardinal Msg;
  std::uintptr_t WParam;
  std::intptr_t LParam;
  std::intptr_t Result;
};

namespace ObjectsDetail {
// A typed message record (TWMKey, ...) reinterprets TMessage: same size, plain data.
template <class M>
concept MessageRecord = std::is_same_v<M, TMessage> ||
                        (sizeof(M) == sizeof(TMessage) && std::is_standard_layout_v<M> &&
                         std::is_trivially_copyable_v<M>);
struct TMessageTable;
}  // namespace ObjectsDetail

// ---------------------------------------------------------------------------------------------------
// TObject

// Every class of the class library descends from TObject. Its class descriptor answers ClassName,
// ClassParent, MethodAddress, ...; an object can be switched to a run-time copy of its class
// (SetClassType), after which it answers as that class while its C++ behaviour stays the same.
class TObject {
public:
  using CorvaneSelf = TObject;
  static constexpr const char* CorvaneName = "TObject";
  static constexpr const char* CorvaneUnit = "System";

  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClass StaticClass();
  // The descriptor of the object's C++ class, whatever copy it has been switched to.
  virtual TClass NativeClass() const { return StaticClass(); }

  TClass ClassType() const { return FClass ? FClass : NativeClass(); }
  const String& ClassName() const;
  bool ClassNameIs(const String& Name) const;
  TClass ClassParent() const;
  bool InheritsFrom(TClass AClass) const;
  PTypeInfo ClassInfo() const;
  const String& UnitName() const;
  // The Code of the published method Name (any case, ancestors searched), nullptr when none.
  void* MethodAddress(const String& Name) const;
  // The name of the published method whose Code is Code, '' when none.
  String MethodName(const void* Code) const;

  // Makes the object answer as AClass: a run-time copy of its C++ class (CopyClass), or that class itself
  // to switch back. EInvalidCast for any other class.
  void SetClassType(TClass AClass);

  // Sends Message to the handler its class (or the nearest ancestor) declares for Message.Msg, else to
  // DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  // What becomes of a message no handler took; nothing here.
  virtual void DefaultHandler(TMessage& Message);

protected:
  // Dispatch starting at AClass's table: a handler's "inherited" (CORVANE_CLASS declares
  // InheritedMessage, which passes the class's parent).
  void DispatchFrom(TClass AClass, TMessage& Message);
  template <ObjectsDetail::MessageRecord M>
  void DispatchFrom(TClass AClass, M& Message)
  {
    TMessage Raw;
    std::memcpy(&Raw, &Message, sizeof Raw);
    DispatchFrom(AClass, Raw);
    std::memcpy(&Message, &Raw, sizeof Raw);
  }

private:
  friend class TClassBuilder<TObject>;
  friend class TMetaClass;
  static void CorvaneDeclare(TClassBuilder<TObject>& C);

  TClass FClass = nullptr;  // the run-time copy this object answers as, when switched
};

// In the header of a class that publishes an inherited property whose accessors are not public (the class
// library's protected property): makes its getter and setter public here, as publishing does.
//   public: CORVANE_PUBLIC(Caption);   // with C.Publish("Caption") in the class's CORVANE_PUBLISHED
#define CORVANE_PUBLIC(Name) \
  using inherited::Name;     \
  using inherited::Set##Name

// Declares Name's descriptor. The first thing in the class body (it leaves the access private, as at the
// start of a class); the class's source gives the matching CORVANE_PUBLISHED block.
#define CORVANE_CLASS(Name, Parent, Unit)                                                      \
public:                                                                                        \
  using inherited = Parent;                                                                    \
  using CorvaneSelf = Name;                                                                    \
  static constexpr const char* CorvaneName = #Name;                                            \
  static constexpr const char* CorvaneUnit = Unit;                                             \
  static TClass StaticClass();                                                                 \
  TClass NativeClass() const override { return StaticClass(); }                               \
                                                                                               \
protected:                                                                                     \
  /* A message handler's "inherited": the parent's handler for the message, or DefaultHandler. */ \
  template <class CorvaneMessage>                                                              \
  void InheritedMessage(CorvaneMessage& Message)                                               \
  {                                                                                            \
    this->DispatchFrom(inherited::StaticClass(), Message);                                     \
  }                                                                                            \
                                                                                               \
private:                                                                                       \
  friend class ::TClassBuilder<Name>;                                                          \
  static void CorvaneDeclare(::TClassBuilder<Name>& Builder);

// Frees Obj; nothing for nullptr (the class library's Obj.Free).
inline void Free(TObject* Obj) noexcept { delete Obj; }

// Clears Ref, then frees what it held.
template <class T>
void FreeAndNil(T*& Ref) noexcept
{
  static_assert(std::is_base_of_v<TObject, T>);
  T* Obj = Ref;
  Ref = nullptr;
  delete Obj;
}

// ---------------------------------------------------------------------------------------------------
// Class descriptors

// Makes an instance of a class for virtual construction: Owner is the new component's owner.
using TObjectFactory = TObject* (*)(TObject* Owner);

class TMetaClass {
public:
  struct TMethodEntry {
    String Name;
    void* Code;
  };

  ~TMetaClass();
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const String& ClassName() const noexcept { return FClassName; }
  bool ClassNameIs(const String& Name) const;  // any case
  TClass ClassParent() const noexcept { return FParent; }
  // The size in bytes of an instance of the C++ class (of the class copied from, for a run-time copy).
  Integer InstanceSize() const noexcept { return FNative->FInstanceSize; }
  bool InheritsFrom(TClass AClass) const noexcept;
  PTypeInfo ClassInfo() const noexcept { return FTypeInfo.get(); }
  const String& UnitName() const noexcept { return FUnitName; }  // the class-library unit declaring it
  void* MethodAddress(const String& Name) const;
  String MethodName(const void* Code) const;

  // The published properties, ancestors' first, in declaration order.
  const std::vector<PPropInfo>& Properties() const noexcept { return FProperties; }
  // The class's own published methods, in declaration order (ancestors' not included).
  const std::vector<TMethodEntry>& Methods() const noexcept { return FMethods; }
  bool RegistrationRoot() const noexcept { return FRegistrationRoot; }

  // The C++ class: the class itself, or for a run-time copy the class it was copied from.
  TClass NativeClass() const noexcept { return FNative; }
  bool IsRuntimeCopy() const noexcept { return FNative != this; }
  // The address of code compiled with the C++ class (in the module that defines it).
  const void* CodeAddress() const noexcept { return FNative->FCode; }

  // Virtual construction. Owner goes to the constructor of a class that declares one taking an owner
  // (using CorvaneOwner = TComponent); a class without one takes none. An instance made from a run-time
  // copy answers as the copy. EInvalidOperation for an abstract class, EInvalidCast for an owner of the
  // wrong class.
  bool CanCreate() const noexcept { return FNative->FFactory != nullptr; }
  TObject* Create(TObject* Owner = nullptr) const;

  // A run-time copy's method table is its own to edit: sets (or adds) the method Name, or removes it.
  // EInvalidOperation for a class that is not a run-time copy.
  void SetMethodAddress(const String& Name, void* Code);
  bool RemoveMethod(const String& Name);

private:
  friend class TObject;
  friend std::unique_ptr<TMetaClass> CopyClass(TClass Source, const String& NewName);
  friend struct ObjectsDetail::TInternals;

  TMetaClass() = default;
  void MakeTypeInfo();

  String FClassName;
  String FUnitName;
  TClass FParent = nullptr;
  TClass FNative = nullptr;
  TObjectFactory FFactory = nullptr;
  const void* FCode = nullptr;
  Integer FInstanceSize = 0;
  bool FRegistrationRoot = false;
  std::unique_ptr<TTypeInfo> FTypeInfo;
  std::vector<PPropInfo> FProperties;
  std::vector<PPropInfo> FDeclared;  // every property known here, published or not: the nearest declaration
  std::vector<std::unique_ptr<TPropInfo>> FOwnProperties;
  std::vector<TMethodEntry> FMethods;
  std::shared_ptr<ObjectsDetail::TMessageTable> FMessages;  // with the ancestors' handlers; shared when none are own
};

template <class T>
  requires std::is_class_v<T> && std::is_base_of_v<TObject, T>
PTypeInfo TTypeOf<T*>::Info()
{
  return T::StaticClass()->ClassInfo();
}

// A new descriptor named NewName that descends from Source (ClassParent is Source), with Source's
// properties, message handlers and unit, and a copy of Source's own method table that is then its own.
// Objects of Source's C++ class can be switched to it (TObject::SetClassType). The caller owns it and
// frees it after the last object using it; freeing it unregisters it.
std::unique_ptr<TMetaClass> CopyClass(TClass Source, const String& NewName);

// ---------------------------------------------------------------------------------------------------
// Methods and events

// A method pointer: Code is called as a plain function with Data, the object, as its first argument.
struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  friend bool operator==(const TMethod& A, const TMethod& B) = default;
};

// A Code below this is a designed form's handler number (the 1-based index of a handler name), not a
// function: such a method counts as unassigned and is never called.
inline constexpr std::uintptr_t MinMethodCode = 65536;

inline bool Assigned(const TMethod& Method) noexcept
{
  return reinterpret_cast<std::uintptr_t>(Method.Code) >= MinMethodCode;
}
inline bool SameMethod(const TMethod& A, const TMethod& B) noexcept { return A == B; }

namespace ObjectsDetail {
// A member function's type taken apart, whatever its const and noexcept.
template <class F>
struct TFunctionTraits {
  static constexpr bool IsFunction = false;
};
template <class R, class... A>
struct TFunctionTraits<R(A...)> {
  static constexpr bool IsFunction = true;
  static constexpr int Arity = sizeof...(A);
  using Result = R;
  using Code = R (*)(void*, A...);  // the call shape of a method: Data first
  template <int N>
  using Arg = std::tuple_element_t<N, std::tuple<A...>>;
};
template <class R, class... A>
struct TFunctionTraits<R(A...) const> : TFunctionTraits<R(A...)> {};
template <class R, class... A>
struct TFunctionTraits<R(A...) noexcept> : TFunctionTraits<R(A...)> {};
template <class R, class... A>
struct TFunctionTraits<R(A...) const noexcept> : TFunctionTraits<R(A...)> {};

// A pointer to member taken apart: its class and the member's type (a function type for a method).
template <class M>
struct TMemberTraits;
template <class B, class F>
struct TMemberTraits<F B::*> : TFunctionTraits<F> {
  using Class = B;
  using Member = F;
};

// The one plain function that calls member function M on the object in Data: a published method's Code.
template <auto M, class Code = typename TMemberTraits<decltype(M)>::Code>
struct TThunk;
template <auto M, class R, class... A>
struct TThunk<M, R (*)(void*, A...)> {
  using Class = typename TMemberTraits<decltype(M)>::Class;
  static_assert(std::is_base_of_v<TObject, Class>, "a method's class descends from TObject");
  static R Call(void* Data, A... Args)
  {
    return (static_cast<Class*>(static_cast<TObject*>(Data))->*M)(std::forward<A>(Args)...);
  }
};

template <auto M>
void* ThunkCode()
{
  return reinterpret_cast<void*>(&TThunk<M>::Call);
}

// The C++ type an event parameter or result is passed as: a named type's tag stands for its value type.
template <class P>
struct TCallType {
  using Type = P;
};
template <class P>
  requires requires { typename std::remove_cvref_t<P>::CorvaneValue; }
struct TCallType<P> {
  using Value = typename std::remove_cvref_t<P>::CorvaneValue;
  using Qualified = std::conditional_t<std::is_const_v<std::remove_reference_t<P>>, const Value, Value>;
  using Type = std::conditional_t<std::is_lvalue_reference_v<P>, Qualified&, Qualified>;
};

template <class P>
constexpr TParamShape ParamShape()
{
  using Base = std::remove_cvref_t<P>;
  static_assert(HasTypeInfo<Base>, "an event parameter's type has no type info");
  Byte Flags = 0;
  if constexpr (std::is_lvalue_reference_v<P>) Flags = std::is_const_v<std::remove_reference_t<P>> ? 2 : 1;
  return {&TTypeOf<Base>::Info, Flags};
}
}  // namespace ObjectsDetail

// Member function M bound to an object: converts to any event type whose parameters M takes exactly.
template <auto M>
struct TBoundMethod : TMethod {};

template <auto M>
TBoundMethod<M> Bind(typename ObjectsDetail::TMemberTraits<decltype(M)>::Class* Object)
{
  TBoundMethod<M> Result;
  Result.Code = ObjectsDetail::ThunkCode<M>();
  Result.Data = static_cast<TObject*>(Object);
  return Result;
}

// An event type ("procedure of object"): a TMethod whose Code takes Data and the parameters of Signature.
// Declare one with CORVANE_EVENT, which keeps the parameter names for the event's type info.
template <ObjectsDetail::TFixedString Name, ObjectsDetail::TFixedString Signature, class F>
class TEvent;

template <ObjectsDetail::TFixedString Name, ObjectsDetail::TFixedString Signature, class R, class... P>
class TEvent<Name, Signature, R(P...)> : public TMethod {
  static_assert(ObjectsDetail::NamesEveryParam<int(sizeof...(P))>(Signature.Text),
                "CORVANE_EVENT: name every parameter");

public:
  using Result = typename ObjectsDetail::TCallType<R>::Type;
  using TCode = Result (*)(void* Data, typename ObjectsDetail::TCallType<P>::Type...);

  TEvent() = default;
  explicit TEvent(const TMethod& Method) : TMethod(Method) {}
  TEvent(TCode Code, void* Data) : TMethod{reinterpret_cast<void*>(Code), Data} {}
  template <auto M>
    requires std::is_same_v<typename ObjectsDetail::TMemberTraits<decltype(M)>::Code, TCode>
  TEvent(TBoundMethod<M> Bound) : TMethod(Bound)
  {
  }

  bool Assigned() const noexcept { return ::Assigned(*this); }
  // Calls the handler; an unassigned event (also a handler number) does nothing and gives Result().
  Result operator()(typename ObjectsDetail::TCallType<P>::Type... Args) const
  {
    if (!Assigned()) return Result();
    return reinterpret_cast<TCode>(Code)(Data, std::forward<typename ObjectsDetail::TCallType<P>::Type>(Args)...);
  }

  static PTypeInfo CorvaneTypeInfo()
  {
    static const PTypeInfo Info = ObjectsDetail::MethodTypeInfo(
        Name.Text, Signature.Text, {ObjectsDetail::ParamShape<P>()...}, ResultInfo);
    return Info;
  }

private:
  static PTypeInfo ResultInfo()
  {
    if constexpr (std::is_void_v<R>) return nullptr;
    else return TypeInfo<std::remove_cvref_t<R>>();
  }
};

// Declares an event type in one line, its parameters named:
//   CORVANE_EVENT(TKeyEvent, void(TObject* Sender, Word& Key, TShiftState Shift));
// A T& parameter is a var parameter, a const T& a const one; named types go by their tags (Named::TColor&).
#define CORVANE_EVENT(Name, ...) using Name = ::TEvent<#Name, #__VA_ARGS__, __VA_ARGS__>

CORVANE_EVENT(TNotifyEvent, void(TObject* Sender));

// ---------------------------------------------------------------------------------------------------
// The class registry: classes by name (any case) for the form reader and the script engine.

// Registers AClass and then its ancestors up to the first registration root (TPersistent) or the first one
// already registered. EFilerError "A class named %s already exists" when another class has one of the
// names; nothing is registered then.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
// Registers AClass, and Alias as a second name for it.
void RegisterClassAlias(TClass AClass, const String& Alias);
// Removes AClass and its aliases.
void UnRegisterClass(TClass AClass);
TClass GetClass(const String& Name);   // nullptr when none
TClass FindClass(const String& Name);  // EClassNotFound "Class %s not found" when none
// The registered classes (aliases not repeated), in no particular order.
std::vector<TClass> RegisteredClasses();

#ifdef _WIN32
// <windows.h> makes RegisterClass a macro for RegisterClassW: a source that includes it reaches the same
// function under that name.
void RegisterClassW(TClass AClass);
#endif
