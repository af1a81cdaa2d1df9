#pragma once
// What every binding unit has in common: the natives that make a class-library member reachable from
// scripts are declared one line per member, in the unit's registration routine, and the shapes below make
// them:
//
//   TBindingUnit Unit("h_contr");
//   using B = TBinder<TControl>;
//   B::Proc<"TCONTROL.BRINGTOFRONT", &TControl::BringToFront>();
//   B::Prop<"TCONTROL.LEFT", &TControl::Left, &TControl::SetLeft>();
//   B::Prop<"TCONTROL.HINT", &TControl::Hint, &TControlAccess::FHint>();   // a field, written straight
//   B::Func<"TWINCONTROL.CANFOCUS", &TWinControl::CanFocus>();
//   B::Indexed<"TSTRINGS.STRINGS", &TStrings::Strings, &TStrings::SetStrings>();
//   B::Create<"TBUTTON.CREATE">();
//   BindConst("alClient", 5);
//
// A member is a member function, a field, or a function taking the object first (Self&) for what is no
// single member of the class. Every native checks its object: it must be of the binder's class (the class
// the member is registered on), else EInvalidCast names the class and the member; object arguments are
// checked against their parameters' classes the same way. Values convert by their C++ types: integers,
// enumerations (checked against their range), Booleans, strings, one-character strings (a Windows-1252
// Char to and from one UTF-8 character), reals, Variants and objects; a non-const reference to a value is
// a var parameter, whose new value goes back to the script's variable; TScriptList takes a list. An object
// given back that is no component belongs to the object it was reached through (a control's font, a memo's
// lines): its reference ends with that object.
//
// Constructors: a class name stands for its class in a script (TButton.Create(Self)), so Create makes a new
// object of the class it was called through, a descendant of the binder's class, with the owner given; on
// an object it raises. What a script makes without an owner belongs to the runner that ran it, which frees
// what is still alive when it goes (TScriptAllocations). Portable.
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/rtl/Exceptions.h"
#include "script/NativeRegistry.h"

// ---------------------------------------------------------------------------------------------------
// Classes as script values

// The object a class name stands for in a script: the instance of a member called through the class name
// itself (TButton.Create). One per class, kept until the script engine ends.
class TScriptClassRef : public TObject {
  CORVANE_CLASS(TScriptClassRef, TObject, "System")
public:
  explicit TScriptClassRef(TClass AClass) : FClassRef(AClass) {}
  TClass ClassRef() const noexcept { return FClassRef; }

private:
  TClass FClassRef;
};

// The class reference of AClass (made on first use).
TScriptClassRef* ScriptClassRef(TClass AClass);
// Frees the class references (the script engine's finalisation).
void ClearScriptClassRefs() noexcept;

// ---------------------------------------------------------------------------------------------------
// Objects a script makes without an owner

// The objects made during the runs of one runner without an owner, by their references: FreeAll frees
// those still alive (a script may have freed some itself), the last made first.
class TScriptAllocations {
public:
  TScriptAllocations() = default;
  ~TScriptAllocations() { FreeAll(); }
  TScriptAllocations(const TScriptAllocations&) = delete;
  TScriptAllocations& operator=(const TScriptAllocations&) = delete;

  void Add(TObject* Obj);
  void FreeAll() noexcept;
  Integer Count() const noexcept { return Integer(FHandles.size()); }

private:
  std::vector<TObjectHandle> FHandles;
};

// While it lives, what scripts make without an owner is added to Allocations (nested scopes: the innermost).
class TAllocationScope {
public:
  explicit TAllocationScope(TScriptAllocations* Allocations) noexcept;
  ~TAllocationScope();
  TAllocationScope(const TAllocationScope&) = delete;
  TAllocationScope& operator=(const TAllocationScope&) = delete;

private:
  TScriptAllocations* FSaved;
};

// Obj was made by a script without an owner: it goes to the allocations of the scope in force (none
// outside every scope: then whoever runs the script answers for it).
void NoteScriptAllocation(TObject* Obj);

// ---------------------------------------------------------------------------------------------------
// What the binding units registered, for the tests and the object browser

enum class TBoundKind { Procedure, Function, Property, IndexedProperty, Constant };

struct TBoundMember {
  String Unit;  // "h_contr"
  String Name;  // as registered, upper case ("TCONTROL.LEFT"), or a constant's name as written
  TBoundKind Kind = TBoundKind::Procedure;
  std::vector<TParamKind> Kinds;  // the parameters (an indexed property: its indexes)
  bool Writable = false;          // a property with a setter
};

// Every member and constant bound so far, in registration order.
const std::vector<TBoundMember>& BoundMembers();

// The unit whose registration routine is running: what is bound meanwhile is recorded under its name.
class TBindingUnit {
public:
  explicit TBindingUnit(const char* Unit) noexcept;
  ~TBindingUnit();
  TBindingUnit(const TBindingUnit&) = delete;
  TBindingUnit& operator=(const TBindingUnit&) = delete;

private:
  const char* FSaved;
};

// A constant of the binding unit (RegisterConst, recorded).
void BindConst(const String& Name, const Variant& Value);

// ---------------------------------------------------------------------------------------------------
// The shapes

// A list argument (kind 3): the list's elements.
struct TScriptList {
  std::vector<Variant> Items;
};

// A class-library unit gives its protected members to the bindings through a class like this one (the
// class library's own bindings reach them the same way): `struct TControlAccess : TControl { using
// TControl::Color; ... };` then `&TControlAccess::Color` is TControl's member.

namespace BindingsDetail {

void RecordMember(const char* Name, TBoundKind Kind, std::vector<TParamKind> Kinds, bool Writable);
void Register(const char* Name, TNativeProc Entry, std::vector<TParamKind> Kinds, bool Procedure, bool Property,
              bool Setter);

[[noreturn]] void NilObject(const char* Member);
[[noreturn]] void WrongObject(const char* Member, const char* Expected, TObject* Actual);
[[noreturn]] void NilArgument(const char* Member, int Index);
[[noreturn]] void WrongArgument(const char* Member, int Index, const char* Expected, TObject* Actual);
[[noreturn]] void OutOfRange(const char* Member, int Index, Int64 Value);
[[noreturn]] void NotOnAClass(const char* Member);

// The object of a member native: Instance as a C.
template <class C>
C& SelfAs(TObject* Instance, const char* Member)
{
  if (!Instance) NilObject(Member);
  C* Typed = dynamic_cast<C*>(Instance);
  if (!Typed) WrongObject(Member, C::CorvaneName, Instance);
  return *Typed;
}

// An object argument as a T; nil stays nil.
template <class T>
T* ObjectArg(const Variant& V, const char* Member, int Index)
{
  TObject* Obj = VarToObj(V);
  if (!Obj) return nullptr;
  T* Typed = dynamic_cast<T*>(Obj);
  if (!Typed) WrongArgument(Member, Index, T::CorvaneName, Obj);
  return Typed;
}

// One character of a script: a Windows-1252 Char and a one-character string.
Char CharFromText(const String& S);  // the first character; #0 for the empty string
String TextFromChar(Char C);         // one character, #0 too

// The value given back to a script: Anchor is the object it was reached through.
Variant ResultValue(TObject* Obj, TObject* Anchor);

template <class T>
concept ObjectType = std::is_class_v<T> && std::is_base_of_v<TObject, T>;
template <class T>
concept ObjectPointer = std::is_pointer_v<T> && ObjectType<std::remove_pointer_t<T>>;
template <class E>
concept CountedEnum = std::is_enum_v<E> && requires { CorvaneEnumCount(static_cast<E*>(nullptr)); };

// How a parameter of type P travels: its kind, the value held for the call, and its conversions.
template <class P>
struct TParam {
  using Base = std::remove_cvref_t<P>;
  static constexpr bool IsObjectRef = ObjectType<Base>;  // T& or const T&: an object, never nil
  static constexpr bool IsVar = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                !IsObjectRef;
  static constexpr bool IsList = std::is_same_v<Base, TScriptList>;
  static constexpr TParamKind Kind = IsList ? pkList : IsVar ? pkVar : pkValue;
  using Storage = std::conditional_t<IsObjectRef, Base*, Base>;

  static Storage Get(const Variant& V, const char* Member, int Index)
  {
    if constexpr (IsObjectRef) {
      Base* Obj = ObjectArg<Base>(V, Member, Index);
      if (!Obj) NilArgument(Member, Index);
      return Obj;
    } else if constexpr (ObjectPointer<Base>) {
      return ObjectArg<std::remove_pointer_t<Base>>(V, Member, Index);
    } else if constexpr (IsList) {
      return TScriptList{ListElements(V)};
    } else if constexpr (std::is_same_v<Base, Variant>) {
      return V;
    } else if constexpr (std::is_same_v<Base, String>) {
      return String(V);
    } else if constexpr (std::is_same_v<Base, Char>) {
      return CharFromText(String(V));
    } else if constexpr (std::is_same_v<Base, bool>) {
      return bool(V);
    } else if constexpr (std::is_floating_point_v<Base>) {
      return Base(double(V));
    } else if constexpr (CountedEnum<Base>) {
      const Int64 Value = static_cast<long long>(V);
      if (Value < 0 || Value >= CorvaneEnumCount(static_cast<Base*>(nullptr))) OutOfRange(Member, Index, Value);
      return static_cast<Base>(Value);
    } else if constexpr (std::is_integral_v<Base>) {
      const Int64 Value = static_cast<long long>(V);
      if (Value < Int64(std::numeric_limits<Base>::min()) || Value > Int64(std::numeric_limits<Base>::max()))
        OutOfRange(Member, Index, Value);
      return static_cast<Base>(Value);
    } else {
      static_assert(sizeof(Base) == 0, "no script value converts to this parameter type");
    }
  }

  static decltype(auto) Pass(Storage& S)
  {
    if constexpr (IsObjectRef) return static_cast<P>(*S);
    else if constexpr (std::is_lvalue_reference_v<P>) return static_cast<Storage&>(S);
    else return static_cast<Storage&&>(S);
  }
};

// A value of type T given to a script.
template <class T>
Variant ToScript(const T& Value, TObject* Anchor)
{
  using Base = std::remove_cvref_t<T>;
  if constexpr (ObjectPointer<Base>) return ResultValue(Value, Anchor);
  else if constexpr (std::is_same_v<Base, Variant>) return Value;
  else if constexpr (std::is_same_v<Base, String>) return Variant(Value);
  else if constexpr (std::is_same_v<Base, Char>) return Variant(TextFromChar(Value));
  else if constexpr (std::is_same_v<Base, bool>) return Variant(Value);
  else if constexpr (std::is_floating_point_v<Base>) return Variant(double(Value));
  else if constexpr (std::is_enum_v<Base>) return Variant(Integer(Value));
  else if constexpr (std::is_integral_v<Base> && sizeof(Base) < 4) return Variant(Integer(Value));
  else if constexpr (std::is_same_v<Base, Cardinal>) return Value <= 0x7FFFFFFFu ? Variant(Integer(Value))
                                                                                 : Variant(static_cast<long long>(Value));
  else if constexpr (std::is_integral_v<Base>) return Variant(Value);
  else static_assert(sizeof(Base) == 0, "this type does not convert to a script value");
}

template <class... P>
struct TTypes {};

// A member as the natives call it: a member function, a field, or a function taking the object first.
template <auto F>
struct TMember;
// What every callable member shares: its object class, its result and its parameters.
template <auto F, class X, class R, class... P>
struct TCallableMember {
  using Self = X;
  using Result = R;
  using Params = TTypes<P...>;
  template <class... A>
  static R Call(X& Obj, A&&... Args)
  {
    if constexpr (std::is_member_function_pointer_v<decltype(F)>)
      return (Obj.*F)(std::forward<A>(Args)...);
    else
      return F(Obj, std::forward<A>(Args)...);
  }
};
template <class X, class R, class... P, R (X::*F)(P...)>
struct TMember<F> : TCallableMember<F, X, R, P...> {};
template <class X, class R, class... P, R (X::*F)(P...) const>
struct TMember<F> : TCallableMember<F, X, R, P...> {};
template <class X, class R, class... P, R (X::*F)(P...) noexcept>
struct TMember<F> : TCallableMember<F, X, R, P...> {};
template <class X, class R, class... P, R (X::*F)(P...) const noexcept>
struct TMember<F> : TCallableMember<F, X, R, P...> {};
template <class X, class R, class... P, R (*F)(X&, P...)>
struct TMember<F> : TCallableMember<F, X, R, P...> {};
template <class X, class T, T X::*F>
  requires(!std::is_function_v<T>)
struct TMember<F> {
  using Self = X;
  using Value = T;
};

// A routine: a function without an object.
template <auto F>
struct TRoutine;
template <class R, class... P, R (*F)(P...)>
struct TRoutine<F> {
  using Result = R;
  using Params = TTypes<P...>;
  template <class... A>
  static R Call(A&&... Args) { return F(std::forward<A>(Args)...); }
};

template <class... P>
std::vector<TParamKind> KindsOf(TTypes<P...>)
{
  return {TParam<P>::Kind...};
}

// Converts arguments First.. of A to P..., calls Call with them, writes back the var parameters and
// stores what Call gives (a non-void result) into Result.
template <ObjectsDetail::TFixedString Name, class R, class... P, size_t... I, class Fn>
void Invoke(TTypes<P...>, std::index_sequence<I...>, TNativeArgs& A, int First, Variant& Result, TObject* Anchor,
            Fn&& Call)
{
  std::tuple<typename TParam<P>::Storage...> Values{TParam<P>::Get(A[size_t(First) + I], Name.Text, int(I))...};
  if constexpr (std::is_void_v<R>) {
    Call(TParam<P>::Pass(std::get<I>(Values))...);
  } else {
    Result = ToScript(Call(TParam<P>::Pass(std::get<I>(Values))...), Anchor);
  }
  [[maybe_unused]] auto WriteBack = [&]<size_t K, class Q>() {
    if constexpr (TParam<Q>::IsVar) A[size_t(First) + K] = ToScript(std::get<K>(Values), nullptr);
  };
  (WriteBack.template operator()<I, P>(), ...);
}

template <class... P>
constexpr size_t CountOf(TTypes<P...>)
{
  return sizeof...(P);
}

// The natives.
template <class C, ObjectsDetail::TFixedString Name, auto F>
void MemberNative(TObject* Instance, TNativeArgs& A, Variant& Result)
{
  using M = TMember<F>;
  static_assert(std::is_base_of_v<typename M::Self, C>, "the member is not one of the binder's class");
  C& Self = SelfAs<C>(Instance, Name.Text);
  Invoke<Name, typename M::Result>(typename M::Params{}, std::make_index_sequence<CountOf(typename M::Params{})>{}, A,
                                   0, Result, &Self, [&Self](auto&&... Args) -> decltype(auto) {
                                     return M::Call(Self, std::forward<decltype(Args)>(Args)...);
                                   });
}

template <ObjectsDetail::TFixedString Name, auto F>
void RoutineNative(TObject*, TNativeArgs& A, Variant& Result)
{
  using M = TRoutine<F>;
  Invoke<Name, typename M::Result>(typename M::Params{}, std::make_index_sequence<CountOf(typename M::Params{})>{}, A,
                                   0, Result, nullptr, [](auto&&... Args) -> decltype(auto) {
                                     return M::Call(std::forward<decltype(Args)>(Args)...);
                                   });
}

// The value of a field, or what a getter without arguments gives.
template <class C, ObjectsDetail::TFixedString Name, auto Get>
void GetterNative(TObject* Instance, TNativeArgs& A, Variant& Result)
{
  using M = TMember<Get>;
  if constexpr (requires { typename M::Value; }) {
    C& Self = SelfAs<C>(Instance, Name.Text);
    Result = ToScript(static_cast<typename M::Self&>(Self).*Get, &Self);
  } else {
    MemberNative<C, Name, Get>(Instance, A, Result);
  }
}

// Writes argument 0 into a field, or through a setter.
template <class C, ObjectsDetail::TFixedString Name, auto Set>
void SetterNative(TObject* Instance, TNativeArgs& A, Variant& Result)
{
  using M = TMember<Set>;
  if constexpr (requires { typename M::Value; }) {
    C& Self = SelfAs<C>(Instance, Name.Text);
    auto Value = TParam<typename M::Value>::Get(A[0], Name.Text, 0);
    static_cast<typename M::Self&>(Self).*Set = TParam<typename M::Value>::Pass(Value);
  } else {
    MemberNative<C, Name, Set>(Instance, A, Result);
  }
}

template <class C, ObjectsDetail::TFixedString Name, class Make>
void CreateNative(TObject* Instance, TNativeArgs& A, Variant& Result)
{
  auto* Ref = dynamic_cast<TScriptClassRef*>(Instance);
  if (!Ref) NotOnAClass(Name.Text);
  TClass Class = Ref->ClassRef();
  if (!Class->InheritsFrom(C::StaticClass())) WrongObject(Name.Text, C::CorvaneName, Instance);
  TComponent* Owner = ObjectArg<TComponent>(A[0], Name.Text, 0);
  TObject* Obj = Make::Make(Class, Owner);
  if (!Owner) NoteScriptAllocation(Obj);
  Result = ResultValue(Obj, nullptr);
}

struct TVirtualCreate {
  static TObject* Make(TClass Class, TComponent* Owner) { return Class->Create(Owner); }
};

}  // namespace BindingsDetail

// The natives of the members of C: each registered under its name (CLASS.MEMBER) for objects of C and its
// descendants.
template <class C>
struct TBinder {
  // A procedure or function: member function, field-less; its kind follows its result.
  template <ObjectsDetail::TFixedString Name, auto F>
  static void Member()
  {
    using M = BindingsDetail::TMember<F>;
    constexpr bool Procedure = std::is_void_v<typename M::Result>;
    auto Kinds = BindingsDetail::KindsOf(typename M::Params{});
    BindingsDetail::Register(Name.Text, &BindingsDetail::MemberNative<C, Name, F>, Kinds, Procedure, false, false);
    BindingsDetail::RecordMember(Name.Text, Procedure ? TBoundKind::Procedure : TBoundKind::Function, Kinds, false);
  }
  template <ObjectsDetail::TFixedString Name, auto F>
  static void Proc()
  {
    static_assert(std::is_void_v<typename BindingsDetail::TMember<F>::Result>, "a procedure gives nothing");
    Member<Name, F>();
  }
  template <ObjectsDetail::TFixedString Name, auto F>
  static void Func()
  {
    static_assert(!std::is_void_v<typename BindingsDetail::TMember<F>::Result>, "a function gives a value");
    Member<Name, F>();
  }

  // A property: its getter (a field or a member without arguments) under Name, its setter (a field or a
  // member taking the value), when given, under Name + "_SET".
  template <ObjectsDetail::TFixedString Name, auto Get, auto Set = nullptr>
  static void Prop()
  {
    constexpr bool Writable = !std::is_same_v<decltype(Set), std::nullptr_t>;
    TNativeProc Setter = nullptr;
    if constexpr (Writable) Setter = &BindingsDetail::SetterNative<C, Name, Set>;
    RegisterProp(Name.Text, &BindingsDetail::GetterNative<C, Name, Get>, Setter);
    BindingsDetail::RecordMember(Name.Text, TBoundKind::Property, {}, Writable);
  }

  // An indexed property: the getter takes the indexes, the setter the indexes and then the value.
  template <ObjectsDetail::TFixedString Name, auto Get, auto Set = nullptr>
  static void Indexed()
  {
    using M = BindingsDetail::TMember<Get>;
    constexpr int Count = int(BindingsDetail::CountOf(typename M::Params{}));
    constexpr bool Writable = !std::is_same_v<decltype(Set), std::nullptr_t>;
    TNativeProc Setter = nullptr;
    if constexpr (Writable) Setter = &BindingsDetail::MemberNative<C, Name, Set>;
    RegisterIndexedProp(Name.Text, Count, &BindingsDetail::MemberNative<C, Name, Get>, Setter);
    BindingsDetail::RecordMember(Name.Text, TBoundKind::IndexedProperty, BindingsDetail::KindsOf(typename M::Params{}),
                                 Writable);
  }

  // A constructor (CREATE, CREATENEW): called through a class name, a new object of that class (C or a
  // descendant) with the owner given, made by Make::Make(Class, Owner) (the class's own constructor by
  // default).
  template <ObjectsDetail::TFixedString Name, class Make = BindingsDetail::TVirtualCreate>
  static void Create()
  {
    BindingsDetail::Register(Name.Text, &BindingsDetail::CreateNative<C, Name, Make>, {pkValue}, false, false, false);
    BindingsDetail::RecordMember(Name.Text, TBoundKind::Function, {pkValue}, false);
  }
};

// Routines: natives without an object.
struct TRoutineBinder {
  template <ObjectsDetail::TFixedString Name, auto F>
  static void Routine()
  {
    using M = BindingsDetail::TRoutine<F>;
    constexpr bool Procedure = std::is_void_v<typename M::Result>;
    auto Kinds = BindingsDetail::KindsOf(typename M::Params{});
    BindingsDetail::Register(Name.Text, &BindingsDetail::RoutineNative<Name, F>, Kinds, Procedure, false, false);
    BindingsDetail::RecordMember(Name.Text, Procedure ? TBoundKind::Procedure : TBoundKind::Function, Kinds, false);
  }
};
