/*
 * Connects component events to procedures of a compiled script, and puts off the freeing of
 * components that a script frees during an event. BindScriptEvents replaces the handler numbers in
 * a component's method properties with a registered thunk and a THalEvent, whose CallScriptEvent
 * moves arguments into the procedure's slots, runs it and moves them back. HandleOleEvent reaches
 * the same call by handler name, through a handler kept in the caller's cache. Event scopes count
 * nesting, and closing the outermost one frees or schedules what waits. InitializeScriptEngine and
 * FinalizeScriptEngine are counted, so calls must pair up.
 */
#include "script/HalEvents.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "foundation/OCGenHooks.h"
#include "foundation/occonst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/HalComp.h"
#include "script/NativeRegistry.h"
#include "script/h_sys.h"

CORVANE_PUBLISHED(THalEvent, C) {}

// ---------------------------------------------------------------------------------------------------
// Bridged event types

namespace {
std::map<String, TEventListItem>& EventList()
{
  // A function-local static is built on first use, so types can be registered from start-up code
  // in any order.
  static std::map<String, TEventListItem> List;
  return List;
}
}  // namespace

void RegisterEventType(const String& TypeName, void* Thunk, Integer ParamCount, bool HasSender)
{
  // The key is upper-cased here and in FindEventType, so case does not matter. Registering a name
  // again replaces its entry.
  String Key = UpperCase(TypeName);
  EventList()[Key] = TEventListItem{Key, Thunk, ParamCount, HasSender};
}

const TEventListItem* FindEventType(const String& TypeName)
{
  auto It = EventList().find(UpperCase(TypeName));
  return It == EventList().end() ? nullptr : &It->second;
}

void ClearEventTypes() noexcept { EventList().clear(); }

// ---------------------------------------------------------------------------------------------------
// THalEvent

THalEvent::THalEvent(TComponent* AOwner, THalComp* Comp, const TIdentListItem& Proc, const String& QualifiedName)
    : TComponent(AOwner), FComp(Comp), FQualifiedName(QualifiedName), FLabel(Proc.Value), FParamSlots(Proc.ParamSlots)
{
  if (FComp) FComp->FreeNotification(this);
}

THalEvent::~THalEvent()
{
  Destroying();
  // The event still naming this object is cleared: it must not call a handler that is gone. When the
  // owner goes, its components (and the owner itself) go with it and fire no more events.
  const bool OwnerGoing = Owner() && Owner()->ComponentState().Contains(csDestroying);
  const bool GoesAlong = FComponent && (FComponent == Owner() || FComponent->Owner() == Owner());
  if (FComponent && FProp && !(OwnerGoing && GoesAlong) && !FComponent->ComponentState().Contains(csDestroying)) {
    // The property is cleared only while it still points at this object; a handler assigned since
    // then stays. Data is untyped, so the comparison needs the same TObject pointer that
    // BindScriptEvents stored.
    TMethod Current = GetMethodProp(FComponent, FProp);
    if (Current.Data == static_cast<TObject*>(this)) SetMethodProp(FComponent, FProp, TMethod());
  }
}

void THalEvent::Attach(TComponent* Component, PPropInfo Prop)
{
  FComponent = Component;
  FProp = Prop;
  if (Component && Component != Owner()) Component->FreeNotification(this);
}

void THalEvent::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  // Two separate tests, because the script component can itself be the component whose event is
  // bound.
  if (AComponent == FComp) FComp = nullptr;
  if (AComponent == FComponent) FComponent = nullptr;
}

void THalEvent::CallScriptEvent(TObject* Sender, bool HasSender, std::span<Variant> Args)
{
  THalRuner* Runner = FComp ? FComp->Runner() : nullptr;
  // With the script component gone or its program not compiled, the event does nothing and the
  // arguments keep their values.
  if (!Runner || !Runner->Compiled()) return;
  TBinProg& Program = Runner->Program();
  // Declared before Allocations, so it closes after it. Closing may free waiting components, and
  // nothing in this method is used after that.
  TScriptEventScope Event;
  TAllocationScope Allocations(&Runner->Allocations());
  Program.EnterProcedure(FLabel);
  try {
    size_t K = 0;
    auto Set = [&](const Variant& Value) {
      // K advances even when there is no slot, so a procedure may take fewer parameters than the
      // event gives. With a sender, two arguments and two slots, the sender goes to slot entry 0,
      // the first argument to entry 1, and the second is dropped.
      if (K < FParamSlots.size()) Program.Vars(FParamSlots[K]) = Value;
      ++K;
    };
    if (HasSender) Set(ObjToVar(Sender));
    for (const Variant& Arg : Args) Set(Arg);
    Program.RunFromLabel(Program.LabelIndex(FLabel));
    // Starting at 1 skips the sender's slot, so the first argument is read back from entry 1. An
    // argument without a slot keeps the value it came with.
    K = HasSender ? 1 : 0;
    for (Variant& Arg : Args) {
      if (K < FParamSlots.size()) Arg = Program.Vars(FParamSlots[K]);
      ++K;
    }
  } catch (...) {
    // The line is looked up before LeaveProcedure works on the program again.
    const Integer Line = Runner->LineOf(Program.ErrorIndex());
    try {
      Program.LeaveProcedure(FLabel);
    } catch (...) {
      // The procedure's activation is gone with the run that failed; nothing is left to restore.
    }
    // Throwing again sorts the failure by type. Script errors and EAbort pass unchanged, other
    // known exceptions gain the procedure, unit and line, and anything else leaves as it is.
    try {
      throw;
    } catch (const EScriptError&) {
      throw;  // an event inside this one failed: its own message says where
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& E) {
      throw EScriptError(
          Format("Error in %s (%s, line %d): %s", {FQualifiedName, Runner->UnitName(), Line, E.Message()}));
    } catch (const std::exception& E) {
      throw EScriptError(
          Format("Error in %s (%s, line %d): %s", {FQualifiedName, Runner->UnitName(), Line, String(E.what())}));
    }
  }
  Program.LeaveProcedure(FLabel);
}

// ---------------------------------------------------------------------------------------------------
// Binding

String RemoveNameSuffix(const String& Name)
{
  // Only the last numeric suffix goes: "Form1_2" gives "Form1", "Form_1_2" gives "Form_1", and
  // "Form_A" stays whole.
  size_t Bar = Name.rfind('_');
  if (Bar == String::npos) return Name;
  Integer Number;
  return TryStrToInt(Name.substr(Bar + 1), Number) ? Name.substr(0, Bar) : Name;
}

const TIdentListItem* ResolveEventProc(const THalRuner& Runner, TComponent* Owner, const String& HandlerName,
                                       String& QualifiedName)
{
  const String Full = Owner ? Owner->Name() : String();
  const String Short = RemoveNameSuffix(Full);
  auto Find = [&](const String& OwnerName, String& Name) -> const TIdentListItem* {
    Name = "T" + OwnerName + "." + HandlerName;
    const TIdentListItem* Proc = Runner.Identifiers().Find(UpperCase(Name));
    // A method declared but never implemented has no code to run.
    return Proc && Proc->IsProcedure && Proc->FrameAt >= 0 ? Proc : nullptr;
  };
  // For an owner "Form1_2", TForm1 is tried first and TForm1_2 second. When both fail,
  // QualifiedName keeps the first form, which the callers put in their messages.
  const TIdentListItem* Proc = Find(Short, QualifiedName);
  if (!Proc && Short != Full) {
    String Other;
    if ((Proc = Find(Full, Other))) QualifiedName = Other;
  }
  return Proc;
}

void BindScriptEvents(TComponent* Component, TComponent* Form, THalComp* Comp, const std::vector<String>& Names,
                      std::vector<String>& Problems)
{
  auto Report = [&Problems](const String& Problem) {
    if (std::find(Problems.begin(), Problems.end(), Problem) == Problems.end()) Problems.push_back(Problem);
  };
  for (PPropInfo Prop : GetPropList(Component, tkMethods)) {
    const TMethod Method = GetMethodProp(Component, Prop);
    const auto Number = reinterpret_cast<std::uintptr_t>(Method.Code);
    // Before binding, the code pointer holds a 1-based index into Names: 3 means Names[2].
    if (Number == 0 || Number > Names.size()) continue;  // none, or real code
    const TEventListItem* Type = FindEventType(Prop->PropType()->Name);
    // The number is cleared before any check can skip the property, since firing the event would
    // otherwise call that number as an address.
    SetMethodProp(Component, Prop, TMethod());
    if (!Type || !Comp || !Comp->Runner()) continue;
    String Qualified;
    const TIdentListItem* Proc = ResolveEventProc(*Comp->Runner(), Form, Names[Number - 1], Qualified);
    if (!Proc) {
      Report(Format(occonst::LoadStr(occonst::SProcedureNotFound), {Qualified}));
      continue;
    }
    // Extra parameters would get no value from the event, so they are refused; fewer are accepted,
    // as CallScriptEvent drops the surplus.
    if (Proc->ParamCount > Type->ParamCount) {
      Report(Format("Procedure %s has %d parameters: its event %s gives %d",
                    {Qualified, Proc->ParamCount, Prop->PropType()->Name, Type->ParamCount}));
      continue;
    }
    auto* Handler = new THalEvent(Form, Comp, *Proc, Qualified);
    Handler->Attach(Component, Prop);
    SetMethodProp(Component, Prop, TMethod{Type->Thunk, static_cast<TObject*>(Handler)});
  }
}

namespace {

bool FreeWaits(TComponent* Obj);

// A holder's bound event as found on its first run: the procedure's event object, made once, and the
// arguments in their natural order (kept so that an event allocates nothing).
class TOleHandlerCache final : public TOleEventCache {
public:
  // Handler is a plain member of the cache, so it gets no owner: an owner would try to delete it
  // as well.
  TOleHandlerCache(THalComp* Comp, const TIdentListItem& Proc, const String& Qualified, const String& Name)
      : Handler(nullptr, Comp, Proc, Qualified), Runner(Comp->Runner()), HandlerName(Name)
  {
  }
  // Still the procedure Name finds: the script component and its runner are the ones it was found in.
  bool Serves(const String& Name) const
  {
    // The handler copied its label and slots from one program. After a reload they could point
    // elsewhere in the new one, so a changed runner makes the cache unusable.
    return Handler.Comp() && Handler.Comp()->Runner() == Runner && HandlerName == Name;
  }

  THalEvent Handler;
  THalRuner* Runner;
  String HandlerName;
  std::vector<Variant> Values;
};

}  // namespace

void HandleOleEvent(TComponent* Control, const String& HandlerName, Integer ArgCount, Variant* Args,
                    std::unique_ptr<TOleEventCache>& Cache)
{
  // A control a script freed is gone for the scripts, even while its freeing waits for the event to end.
  if (Control && FreeWaits(Control)) return;
  auto* Found = dynamic_cast<TOleHandlerCache*>(Cache.get());
  if (!Found || !Found->Serves(HandlerName)) {
    // The old cache goes before the search, so a search that ends early or throws leaves none
    // behind.
    Cache.reset();
    TComponent* Owner = Control ? Control->Owner() : nullptr;
    if (!Owner) return;
    THalComp* Comp = nullptr;
    for (Integer I = 0; I < Owner->ComponentCount() && !Comp; ++I)
      if (auto* Candidate = dynamic_cast<THalComp*>(Owner->Components(I)); Candidate && Candidate->FormScript())
        Comp = Candidate;
    if (!Comp || !Comp->Runner()) return;
    String Qualified;
    const TIdentListItem* Proc = ResolveEventProc(*Comp->Runner(), Owner, HandlerName, Qualified);
    if (!Proc) throw Exception(Format(occonst::LoadStr(occonst::SProcedureNotFound), {Qualified}));
    auto Made = std::make_unique<TOleHandlerCache>(Comp, *Proc, Qualified, HandlerName);
    Found = Made.get();
    Cache = std::move(Made);
  }
  // The caller hands each run a cache of its own: a run inside this one finds the list free.
  std::vector<Variant>& Values = Found->Values;
  const size_t Count = size_t(std::max<Integer>(ArgCount, 0));
  // Arguments arrive last first: with three, {C, B, A} becomes {A, B, C}. The copy after the call
  // turns them back.
  if (Count) Values.assign(std::make_reverse_iterator(Args + Count), std::make_reverse_iterator(Args));
  // The list is emptied on an exception too, so the cache holds no values between events while the
  // vector keeps its storage.
  struct TDone {
    std::vector<Variant>& List;
    ~TDone() { List.clear(); }
  } Done{Values};
  Found->Handler.CallScriptEvent(Control, true, Values);
  std::copy(Values.rbegin(), Values.rend(), Args);
}

// ---------------------------------------------------------------------------------------------------
// Freeing inside events

std::function<void()> ScheduleDeferredFree;

namespace {
Integer EventDepth = 0;
std::vector<TObject*> ProtectedObjects;

// The components whose freeing waits; it lets go of one that goes meanwhile.
class TDeferredFree : public TComponent {
public:
  TDeferredFree() : TComponent(nullptr) {}
  ~TDeferredFree() override
  {
    for (TComponent* C : FList) C->RemoveFreeNotification(this);
  }
  void Add(TComponent* C)
  {
    if (std::find(FList.begin(), FList.end(), C) != FList.end()) return;
    FList.push_back(C);
    C->FreeNotification(this);
  }
  bool Empty() const { return FList.empty(); }
  // Returns a copy, so that a caller can walk it while notifications shrink FList.
  std::vector<TComponent*> List() const { return FList; }
  bool Contains(TComponent* C) const { return std::find(FList.begin(), FList.end(), C) != FList.end(); }
  void Remove(TComponent* C)
  {
    std::erase(FList, C);
    C->RemoveFreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) std::erase(FList, AComponent);
  }

private:
  std::vector<TComponent*> FList;
};

TDeferredFree* Deferred = nullptr;

bool FreeWaits(TComponent* Obj) { return Deferred && Deferred->Contains(Obj); }

// TOBJECT.FREE: the objects scripts may not free refuse; a component inside an event waits.
bool FreeFromScript(TObject* Obj)
{
  if (std::find(ProtectedObjects.begin(), ProtectedObjects.end(), Obj) != ProtectedObjects.end())
    throw EInvalidOperation(Format("A script cannot free the %s object", {Obj->ClassName()}));
  auto* Component = dynamic_cast<TComponent*>(Obj);
  // False means nothing was put off. Only components can wait, because the list relies on their
  // free notification to forget one that goes early.
  if (EventDepth == 0 || !Component) return false;
  ReleaseObjectHandle(Component);  // gone for the scripts at once
  if (!Deferred) Deferred = new TDeferredFree;
  Deferred->Add(Component);
  return true;
}
}  // namespace

TScriptEventScope::TScriptEventScope() noexcept { ++EventDepth; }

TScriptEventScope::~TScriptEventScope()
{
  // Only the outermost scope goes on: leaving an inner event takes the depth from 2 to 1 and
  // returns.
  if (--EventDepth > 0 || !Deferred || Deferred->Empty()) return;
  if (ScheduleDeferredFree) ScheduleDeferredFree();
  else FreeDeferredObjects();
}

Integer ScriptEventDepth() noexcept { return EventDepth; }

bool FreeDeferredObjects(const std::function<bool(TComponent* Obj)>& Ready)
{
  if (!Deferred) return false;
  // Freeing one may free others of the list (a form its controls): each is looked for again.
  for (TComponent* Obj : Deferred->List()) {
    // The pointer may already be deleted, so Contains, which only compares addresses, comes before
    // Ready or anything else that uses the object.
    if (!Deferred->Contains(Obj) || (Ready && !Ready(Obj))) continue;
    // Taken off the list before the delete, so that a nested call made while it is destroyed
    // cannot find it and delete it twice.
    Deferred->Remove(Obj);
    delete Obj;
  }
  return !Deferred->Empty();
}

void ProtectFromScriptFree(TObject* Obj)
{
  if (Obj && std::find(ProtectedObjects.begin(), ProtectedObjects.end(), Obj) == ProtectedObjects.end())
    ProtectedObjects.push_back(Obj);
}

// ---------------------------------------------------------------------------------------------------
// The script engine

namespace {
Integer EngineStarted = 0;
}

void InitializeScriptEngine()
{
  // After two starts, the first FinalizeScriptEngine only lowers the count and the second one
  // tears down.
  if (EngineStarted++ > 0) return;
  InitializeNativeRegistry();
  RegisterClass(THalComp::StaticClass());
  const std::pair<const char*, Integer> Constants[] = {
      {"rpMasterDataAdvance", 0}, {"rpBandPrinted", 1}, {"rpBandSizeChange", 2}, {"mbLeft", 0},
      {"mbRight", 1},             {"mbMiddle", 2},      {"ssShift", 0},          {"ssAlt", 1},
      {"ssCtrl", 2},              {"ssLeft", 3},        {"ssRight", 4},          {"ssMiddle", 5},
      {"ssDouble", 6}};
  for (const auto& [Name, Value] : Constants) RegisterConst(Name, Value);
  RegisterEventType<TNotifyEvent>();
  RegisterEventType<THelpEvent>();
  OleEventHook = &HandleOleEvent;
  RunMacroHook = &RunMacroFile;
  ScriptFreeHook = &FreeFromScript;
}

void FinalizeScriptEngine()
{
  // The test for 0 comes first, so a surplus call cannot make the count negative.
  if (EngineStarted == 0 || --EngineStarted > 0) return;
  ScriptFreeHook = nullptr;
  RunMacroHook = nullptr;
  if (OleEventHook == &HandleOleEvent) OleEventHook = nullptr;
  // Must come before Deferred is deleted: its destructor only withdraws the notifications and
  // would leave the waiting components unfreed.
  FreeDeferredObjects();
  delete Deferred;
  Deferred = nullptr;
  ProtectedObjects.clear();
  ClearEventTypes();
  ClearScriptClassRefs();
  FinalizeNativeRegistry();
}
