#pragma once
// The script component THalComp: the non-visual component through which a form, a macro or any host runs
// a script. It holds the script text, compiles it on demand into a runner (THalRuner) and runs it with the
// owner form's components, the form itself ("Self"), the screen and the application as named objects. An
// expression can stand for a whole script; a TNotifyEvent of another component (ControlLink, EventLink) can
// run it; three events let the host supply variables. The event bridge compiles a loaded form's unit with
// one (its form-script flag set); RunMacro uses a temporary one. Portable.
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "script/Bindings.h"
#include "script/Compiler.h"
#include "script/Machine.h"

// A compiled script with what it runs with: its text, the named objects it is compiled with, the program
// (its variables keep their values from run to run), the declared names and the line of each instruction,
// and what its runs made without an owner (freed with the runner).
class THalRuner {
public:
  // Source: the script text; HostOwner: the component whose owner-bound host variables it sees.
  THalRuner(String Source, TObject* HostOwner);
  ~THalRuner();
  THalRuner(const THalRuner&) = delete;
  THalRuner& operator=(const THalRuner&) = delete;

  tobjcollect& NamedObjects() noexcept { return FNamed; }
  // Run compiles only and never runs the main block (a form's unit).
  bool CompileOnly() const noexcept { return FCompileOnly; }
  void SetCompileOnly(bool Value) noexcept { FCompileOnly = Value; }
  // The unit as errors name it ("Form1.pas").
  const String& UnitName() const noexcept { return FUnitName; }
  void SetUnitName(const String& Value) { FUnitName = Value; }
  // Object goes to the script, for the next runs, as the unit-level variable Name; at the first compile the
  // variable is declared of Object's class, so its members resolve as that class's. An empty Name: none.
  void SetExtraObject(const String& Name, TObject* Object);

  // Compiles on first use (ECompilerError), then, unless compile-only, runs the main block; what the run
  // raises passes through.
  void Run();
  bool Compiled() const noexcept { return FProgram != nullptr; }
  // The program; EInvalidOperation before the first compile.
  TBinProg& Program() const;
  const TIdentList& Identifiers() const noexcept { return FIdents; }
  // The unit line of instruction Index of the program, 0 when unknown.
  Integer LineOf(Integer Index) const noexcept;
  TScriptAllocations& Allocations() noexcept { return FAllocations; }

private:
  void Compile();

  String FSource;
  TObject* FHostOwner;
  tobjcollect FNamed;
  String FUnitName;
  bool FCompileOnly = false;
  String FExtraName;
  TObject* FExtraObject = nullptr;
  Integer FExtraSlot = -1;
  TScriptAllocations FAllocations;  // before the program: freed after it, while its values still hold them
  std::unique_ptr<TBinProg> FProgram;
  TIdentList FIdents;
  std::vector<Integer> FLines;
};

// The script engine's objects every script sees by name (the screen and the application), added to a
// runner's named objects before each run; the Windows start-up assigns it.
extern void (*AddGlobalScriptObjects)(tobjcollect& Objects);

class THalComp : public TComponent {
  CORVANE_CLASS(THalComp, TComponent, "HalComp")
public:
  using CorvaneOwner = TComponent;
  explicit THalComp(TComponent* AOwner);
  ~THalComp() override;

  // The script text, "begin" and "end." at first; assigning copies the lines. Any change recompiles.
  TStrings* Script() const noexcept { return FScript.get(); }
  void SetScript(TStrings* Value);
  // An expression that stands for the whole script: a non-empty one rewrites Script as "begin",
  // "Result:=" and the expression (";" added unless it ends in one), "end.".
  const String& Expression() const noexcept { return FExpression; }
  void SetExpression(const String& Value);
  // The component whose TNotifyEvent named EventLink runs the script (set when the component is loaded).
  TComponent* ControlLink() const noexcept { return FControlLink; }
  void SetControlLink(TComponent* Value);
  const String& EventLink() const noexcept { return FEventLink; }
  void SetEventLink(const String& Value) { FEventLink = Value; }
  // The host variables: names reach VarNameTOID upper-cased; GetVar and SetVar read and write by id.
  TDynaVarNameTOId FVarNameTOID;
  TDynaGetVar FGetVar;
  TDynaSetVar FSetVar;

  // The event bridge's component: it compiles the unit of a form being run.
  bool FormScript() const noexcept { return FFormScript; }
  void SetFormScript(bool Value) noexcept { FFormScript = Value; }
  // The runner; nullptr before Prepare.
  THalRuner* Runner() const noexcept { return FRunner.get(); }

  // Makes the runner when there is none or the text changed since, and gives the next runs the extra
  // object Object under Name (none for an empty Name).
  void Prepare(const String& Name, TObject* Object);
  // Runs the runner (compiling it on first use) with the named objects: the owner's components, the owner
  // as "Self" (the owner must be a form), the screen, the application. Exception "Compile before run"
  // without Prepare; what compiling and running raise passes through.
  void Run();
  // Prepare, Run, and the Result the script assigned (Empty when it assigned none).
  Variant Evaluate();
  // Prepare with the extra object "Sender", Run: what ControlLink's event calls.
  void RunWithSender(TObject* Sender);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ScriptChanged(TObject* Sender);

  std::unique_ptr<TStringList> FScript;
  String FExpression;
  TComponent* FControlLink = nullptr;
  String FEventLink;
  Integer FDynaVarSource = -1;  // the host-variable source registered, -1 when none
  bool FFormScript = false;
  bool FReload = true;
  std::unique_ptr<THalRuner> FRunner;
};

// RunMacro's script component: runs FileName's text in a temporary component without owner and gives its
// Result (the RunMacroHook of the script engine).
Variant RunMacroFile(const String& FileName);
