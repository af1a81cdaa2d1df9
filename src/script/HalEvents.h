#pragma once
// The event bridge: live components' events run script procedures. A form being run has each event that
// its file names a handler for bound to a THalEvent: the event's code is the bridge's thunk for the event's
// type, its object the THalEvent, which runs the resolved procedure of the form's unit with the event's
// arguments as the procedure's parameters (Sender first), and writes the var arguments back. One thunk
// template serves every event type (TBridgeThunk); the types a form's events may have are registered with
// RegisterEventType, and an event of any other type is cleared when the form loads.
//
// This part is portable: the bridged types of the Controls and Forms units, the running of form files and
// the hooks the environment calls are the Windows side's (ScriptForms.h). Also here: the script engine's
// initialisation (its constants, its event types, the script component's class) and what becomes of an
// object a script frees inside an event.
#include <functional>
#include <span>
#include <vector>

#include "foundation/OCGenHooks.h"
#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"
#include "script/Bindings.h"

class THalRuner;
class THalComp;
struct TIdentListItem;

// An error that left an event's script procedure: "Error in TForm1.Button2Click (Form1.pas, line 31):
// Division by zero", for the application's exception handling.
CORVANE_EXCEPTION(EScriptError, Exception, "HalScript");

// ---------------------------------------------------------------------------------------------------
// Bridged event types

struct TEventListItem {
  String Name;        // the event type's name, upper case
  void* Thunk;        // the code of the event's methods
  Integer ParamCount; // the event's parameters, Sender included
  bool HasSender;     // the first parameter is the Sender
};

// Adds (or replaces) the event type TypeName.
void RegisterEventType(const String& TypeName, void* Thunk, Integer ParamCount, bool HasSender);
// The event type TypeName (any case), nullptr when it is not bridged.
const TEventListItem* FindEventType(const String& TypeName);
void ClearEventTypes() noexcept;

// ---------------------------------------------------------------------------------------------------
// THalEvent

// One bound event: the script procedure it runs and the runner that runs it. The form owns it; it lets go
// of the event when it goes first.
class THalEvent : public TComponent {
  CORVANE_CLASS(THalEvent, TComponent, "HalScript")
public:
  // Comp: the form's script component (its runner runs the procedure); Proc: the procedure, QualifiedName
  // its name for messages ("TForm1.Button1Click").
  THalEvent(TComponent* AOwner, THalComp* Comp, const TIdentListItem& Proc, const String& QualifiedName);
  ~THalEvent() override;

  const String& QualifiedName() const noexcept { return FQualifiedName; }
  // The script component whose runner runs the procedure; nullptr once it is gone.
  THalComp* Comp() const noexcept { return FComp; }
  // The event this object is the handler of: Component's property Prop, cleared when this object goes.
  void Attach(TComponent* Component, PPropInfo Prop);

  // Runs the procedure: Sender into its first parameter when HasSender, Args (the event's arguments in
  // their order) into the following ones, as far as the procedure has parameters; afterwards each of Args
  // holds its parameter's value. An error of the run becomes EScriptError (one raised by an event inside
  // it passes unchanged); nothing happens once the script component is gone.
  void CallScriptEvent(TObject* Sender, bool HasSender, std::span<Variant> Args);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  THalComp* FComp;
  String FQualifiedName;
  Integer FLabel;
  std::vector<Integer> FParamSlots;
  TComponent* FComponent = nullptr;
  PPropInfo FProp = nullptr;
};

// The procedure a handler name of Owner's events names: "T", Owner's name (without a suffix "_<number>",
// and then with it), ".", HandlerName, in Runner's unit. nullptr when the unit has none; QualifiedName
// gets the name looked up first ("TForm1.Button1Click").
const TIdentListItem* ResolveEventProc(const THalRuner& Runner, TComponent* Owner, const String& HandlerName,
                                       String& QualifiedName);
// The name without a trailing "_<integer>" (Form1_2 is Form1; My_Form stays).
String RemoveNameSuffix(const String& Name);

// Binds the events of Component that hold a handler number (1 to Names.size()): a bridged type to a new
// THalEvent owned by Form running the procedure the name resolves to; any other type, a procedure the unit
// lacks ("Procedure %s not found") or one with more parameters than its event (added to Problems) leaves
// the event cleared. Events holding real code are left alone.
void BindScriptEvents(TComponent* Component, TComponent* Form, THalComp* Comp, const std::vector<String>& Names,
                      std::vector<String>& Problems);

// HandleOleEvent (the OleEventHook): runs the handler HandlerName of Control's form (its owner's
// form-script component) with Control as Sender and the ArgCount arguments of Args, the first event
// argument last. Nothing happens when the owner has no form-script component. The procedure found is kept
// in Cache and run again from there while the same script component and runner are in place.
void HandleOleEvent(TComponent* Control, const String& HandlerName, Integer ArgCount, Variant* Args,
                    std::unique_ptr<TOleEventCache>& Cache);

// ---------------------------------------------------------------------------------------------------
// Events under way

// While it lives, a script event is running: a component a script frees meanwhile (Button1.Free inside
// Button1Click) is freed once the outermost event is over.
class TScriptEventScope {
public:
  TScriptEventScope() noexcept;
  ~TScriptEventScope();
  TScriptEventScope(const TScriptEventScope&) = delete;
  TScriptEventScope& operator=(const TScriptEventScope&) = delete;
};
Integer ScriptEventDepth() noexcept;
// Frees the components whose freeing waited (those still alive, in the order they were freed) that Ready
// lets go (all when it is empty); true when some are left waiting. What runs it once the outermost event is
// over: the Windows side posts it to the message loop (the event's own caller may still use its object);
// unassigned, it runs at once.
bool FreeDeferredObjects(const std::function<bool(TComponent* Obj)>& Ready = {});
extern std::function<void()> ScheduleDeferredFree;
// An object scripts may not free (the screen, the application).
void ProtectFromScriptFree(TObject* Obj);

// ---------------------------------------------------------------------------------------------------
// The script engine

// Its initialisation: the registries, the mouse-button, shift-state and report constants, the event types
// of this part (TNotifyEvent, THelpEvent) and the script component's class; finalisation in reverse.
void InitializeScriptEngine();
void FinalizeScriptEngine();

// ---------------------------------------------------------------------------------------------------
// The thunks

namespace HalEventsDetail {

// An event argument as the script sees it, and back.
template <class T>
Variant ArgToScript(const T& Value)
{
  using Base = std::remove_cvref_t<T>;
  if constexpr (IsSetType<Base>) return Variant(Integer(Value.Bits()));
  else if constexpr (BindingsDetail::ObjectPointer<Base>) return ObjToVar(Value);
  else return BindingsDetail::ToScript(Value, nullptr);
}

template <class T>
void ArgFromScript(const Variant& V, T& Value, const char* Event)
{
  if constexpr (IsSetType<T>) Value = T::FromBits(Cardinal(Integer(V)));
  else if constexpr (BindingsDetail::ObjectPointer<T>) Value = BindingsDetail::ObjectArg<std::remove_pointer_t<T>>(V, Event, 0);
  else Value = BindingsDetail::TParam<T>::Get(V, Event, 0);
}

// The event's argument as written in its declaration is a var argument: written back after the run.
template <class P>
constexpr bool IsVarArg = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <class E>
struct TBridgeThunk;

template <ObjectsDetail::TFixedString N, ObjectsDetail::TFixedString S, class R, class... P>
struct TBridgeThunk<TEvent<N, S, R(P...)>> {
  using Event = TEvent<N, S, R(P...)>;
  template <class First, class... Rest>
  static constexpr bool SenderFirst() { return std::is_same_v<First, TObject*>; }
  static constexpr bool HasSender = sizeof...(P) > 0 && SenderFirst<P..., void>();

  static typename Event::Result Call(void* Data, typename ObjectsDetail::TCallType<P>::Type... Args)
  {
    auto* Handler = static_cast<THalEvent*>(static_cast<TObject*>(Data));
    Run(*Handler, std::index_sequence_for<P...>{}, Args...);
    if constexpr (!std::is_void_v<R>) return typename Event::Result(true);  // a THelpEvent handler has answered
  }

  template <size_t... I, class... A>
  static void Run(THalEvent& Handler, std::index_sequence<I...>, A&... Args)
  {
    constexpr size_t Skip = HasSender ? 1 : 0;
    TObject* Sender = nullptr;
    if constexpr (HasSender) Sender = std::get<0>(std::tie(Args...));
    std::vector<Variant> Values;
    Values.reserve(sizeof...(P) - Skip);
    // An object that is no component (a drag object) lives only as long as the event: the reference made
    // for it goes with it.
    std::vector<TObject*> Transient;
    auto Put = [&]<size_t K>(auto& Arg) {
      if constexpr (K >= Skip) {
        using Base = std::remove_cvref_t<decltype(Arg)>;
        if constexpr (BindingsDetail::ObjectPointer<Base>)
          if (Arg && !dynamic_cast<const TComponent*>(Arg) && !ObjectHasHandle(Arg)) Transient.push_back(Arg);
        Values.push_back(ArgToScript(Arg));
      }
    };
    (Put.template operator()<I>(Args), ...);
    struct TRelease {
      std::vector<TObject*>& List;
      ~TRelease()
      {
        for (TObject* Obj : List) ReleaseObjectHandle(Obj);
      }
    } Release{Transient};
    Handler.CallScriptEvent(Sender, HasSender, Values);
    auto Back = [&]<size_t K, class Q>(auto& Arg) {
      if constexpr (K >= Skip && IsVarArg<Q>) ArgFromScript(Values[K - Skip], Arg, N.Text);
    };
    (Back.template operator()<I, P>(Args), ...);
  }
};

}  // namespace HalEventsDetail

// Registers the event type E with the bridge's thunk for it.
template <class E>
void RegisterEventType()
{
  using T = HalEventsDetail::TBridgeThunk<E>;
  RegisterEventType(TypeInfo<E>()->Name, reinterpret_cast<void*>(&T::Call), Integer(TypeInfo<E>()->Data.ParamCount),
                    T::HasSender);
}
