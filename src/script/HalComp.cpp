/*
 * Keeps a script's text in a component, compiles it when first run and passes the running to a
 * runner that holds the program. Prepare must come before Run: it drops a runner whose text has
 * changed, makes one when none is left and stores the extra object. Run then refills the runner's
 * named objects, and the runner compiles once and reuses its program on later runs. Evaluate,
 * RunWithSender and RunMacroFile are entries that take this same path.
 */
#include "script/HalComp.h"

#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "script/HalEvents.h"

void (*AddGlobalScriptObjects)(tobjcollect& Objects) = nullptr;

// ---------------------------------------------------------------------------------------------------
// THalRuner

THalRuner::THalRuner(String Source, TObject* HostOwner) : FSource(std::move(Source)), FHostOwner(HostOwner) {}

THalRuner::~THalRuner()
{
  // The destructor body runs before the members are destroyed, so the program and its variables
  // still exist while the allocations go.
  FAllocations.FreeAll();
}

void THalRuner::SetExtraObject(const String& Name, TObject* Object)
{
  FExtraName = Name;
  FExtraObject = Name.empty() ? nullptr : Object;
}

void THalRuner::Compile()
{
  TMemoryStream Unused;
  THalCompiler Compiler(FSource, Unused);
  Compiler.SetNamedObjects(&FNamed);
  Compiler.SetHostOwner(FHostOwner);
  if (!FExtraName.empty())
    Compiler.Predeclare(FExtraName, FExtraObject ? FExtraObject->ClassName() : String("TObject"));
  Compiler.CompileProgram();
  // FProgram is set last. When compiling throws, it stays null, Compiled stays false and the next
  // Run compiles again.
  auto Program = std::make_unique<TBinProg>(Compiler.Program());
  FIdents = Compiler.Identifiers();
  FLines = Compiler.Lines();
  FExtraSlot = -1;
  if (!FExtraName.empty())
    if (const TIdentListItem* Var = FIdents.Find(UpperCase(FExtraName))) FExtraSlot = Var->Value;
  FProgram = std::move(Program);
}

void THalRuner::Run()
{
  if (!FProgram) Compile();
  // Only the value is renewed here; the class the variable resolves by was fixed at the compile.
  // After Prepare with an empty name, the null object replaces the last sender.
  if (FExtraSlot >= 0) FProgram->Vars(FExtraSlot) = ObjToVar(FExtraObject);
  if (FCompileOnly) return;
  TAllocationScope Allocations(&FAllocations);
  FProgram->Run();
}

TBinProg& THalRuner::Program() const
{
  if (!FProgram) throw EInvalidOperation("The script is not compiled");
  return *FProgram;
}

Integer THalRuner::LineOf(Integer Index) const noexcept
{
  return Index >= 0 && size_t(Index) < FLines.size() ? FLines[size_t(Index)] : 0;
}

// ---------------------------------------------------------------------------------------------------
// THalComp

CORVANE_PUBLISHED(THalComp, C)
{
  C.Property("Script", &THalComp::Script, &THalComp::SetScript);
  C.Property("Expression", &THalComp::Expression, &THalComp::SetExpression);
  C.Property("ControlLink", &THalComp::ControlLink, &THalComp::SetControlLink);
  C.Property("EventLink", &THalComp::EventLink, &THalComp::SetEventLink);
  C.Property("VarNameTOID", &THalComp::FVarNameTOID, &THalComp::FVarNameTOID);
  C.Property("GetVar", &THalComp::FGetVar, &THalComp::FGetVar);
  C.Property("SetVar", &THalComp::FSetVar, &THalComp::FSetVar);
}

THalComp::THalComp(TComponent* AOwner) : TComponent(AOwner), FScript(std::make_unique<TStringList>())
{
  FScript->Add("begin");
  FScript->Add("end.");
  FScript->SetOnChange(Bind<&THalComp::ScriptChanged>(this));
}

THalComp::~THalComp()
{
  Destroying();
  FRunner.reset();
  // Its own source only: another component of the same name (on another form) keeps its variables.
  if (FDynaVarSource >= 0) UnregisterDynaVarsAt(FDynaVarSource);
}

void THalComp::ScriptChanged(TObject*) { FReload = true; }

void THalComp::SetScript(TStrings* Value)
{
  FScript->Assign(Value);
  FReload = true;
}

void THalComp::SetExpression(const String& Value)
{
  FExpression = Value;
  if (Value.empty()) return;
  FReload = true;
  FScript->BeginUpdate();
  FScript->Clear();
  FScript->Add("begin");
  // Both "A+B" and "A+B;" become "Result:=A+B;". back() needs a non-empty string, which the return
  // above ensures.
  FScript->Add("Result:=" + Value + (Value.back() == ';' ? "" : ";"));
  FScript->Add("end.");
  FScript->EndUpdate();
}

void THalComp::SetControlLink(TComponent* Value)
{
  if (Value == FControlLink) return;
  if (FControlLink) FControlLink->RemoveFreeNotification(this);
  FControlLink = Value;
  if (Value) Value->FreeNotification(this);
}

void THalComp::Prepare(const String& Name, TObject* Object)
{
  // Dropping the runner also loses the values its variables kept between runs, and any pointer
  // taken from Runner() before is then invalid.
  if (FReload) {
    FReload = false;
    FRunner.reset();
  }
  if (!FRunner) FRunner = std::make_unique<THalRuner>(FScript->Text(), this);
  FRunner->SetExtraObject(Name, Object);
}

void THalComp::Run()
{
  if (!FRunner) throw Exception(occonst::LoadStr(occonst::SCompileBeforeRun));
  tobjcollect& Named = FRunner->NamedObjects();
  // The list holds plain pointers, so it is rebuilt for each run: a component freed since the last
  // one must not stay in it.
  Named.Clear();
  if (TComponent* Form = Owner()) {
    if (TClass FormClass = GetClass("TCustomForm"); FormClass && !Form->InheritsFrom(FormClass))
      throw EInvalidCast(SysConst::SInvalidCast);
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
      if (TComponent* Component = Form->Components(I); !Component->Name().empty())
        Named.Add(Component->Name(), Component);
    Named.Add("Self", Form);
  }
  if (AddGlobalScriptObjects) AddGlobalScriptObjects(Named);
  FRunner->Run();
}

Variant THalComp::Evaluate()
{
  Prepare(String(), nullptr);
  // Clearing the result first keeps a script that assigns none from returning the value of an
  // earlier run.
  if (InternalVar()) InternalVar()->SetResult(Variant());
  Run();
  return InternalVar() ? InternalVar()->Result() : Variant();
}

void THalComp::RunWithSender(TObject* Sender)
{
  // The scope opens before the run, so a component the script frees, perhaps the sender itself,
  // waits until the event ends.
  TScriptEventScope Event;
  Prepare("Sender", Sender);
  Run();
}

void THalComp::Loaded()
{
  TComponent::Loaded();
  // All three handlers are needed to register, and a source already registered is not registered
  // again.
  if (FVarNameTOID.Assigned() && FGetVar.Assigned() && FSetVar.Assigned() && FDynaVarSource < 0)
    FDynaVarSource = RegisterDynaVars(Name(), this, FVarNameTOID, FSetVar, FGetVar);
  if (ComponentState().Contains(csDesigning) || !FControlLink || FEventLink.empty()) return;
  PPropInfo Event = GetPropInfo(FControlLink, FEventLink, tkMethods);
  if (Event && SameText(Event->PropType()->Name, "TNotifyEvent"))
    SetMethodProp(FControlLink, Event, TNotifyEvent(Bind<&THalComp::RunWithSender>(this)));
}

void THalComp::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FControlLink) {
    FControlLink = nullptr;
    FEventLink.clear();
  }
}

Variant RunMacroFile(const String& FileName)
{
  // Without an owner, Run adds no components and no "Self"; the macro sees just what
  // AddGlobalScriptObjects supplies.
  THalComp Macro(nullptr);
  Macro.Script()->LoadFromFile(FileName);
  return Macro.Evaluate();
}
