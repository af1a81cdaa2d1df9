#pragma once
// The script compiler: a single-pass recursive-descent parser over the scanner's tokens that emits
// instructions through the code generator as it parses. Every variable, parameter, result and expression
// temporary lives in one space of numbered slots; names the unit does not declare are resolved against the
// runner's named objects, the host variables and the native registry. Portable.
#include <unordered_map>
#include <vector>

#include "platform/classes/Forward.h"
#include "script/CodeGen.h"
#include "script/ObjectHandles.h"
#include "script/Scanner.h"

// The runner's named objects: upper-case name to the object and its class name (upper case).
struct tobjitem {
  String ClassName;
  TObject* Object = nullptr;
};

class tobjcollect {
public:
  // Adds (or replaces) Name for Obj, whose class name is recorded.
  void Add(const String& Name, TObject* Obj);
  const tobjitem* Find(std::string_view UpperName) const noexcept;
  void Clear() noexcept { FItems.clear(); }
  Integer Count() const noexcept { return Integer(FItems.size()); }

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>()(S); }
  };
  std::unordered_map<String, tobjitem, THash, std::equal_to<>> FItems;
};

class THalCompiler : public THalScanner {
public:
  // Source: the unit text. Output receives the program image when Compile succeeds.
  THalCompiler(TCustomMemoryStream& Source, TStream& Output);
  THalCompiler(String Source, TStream& Output);
  ~THalCompiler() override;

  void SetNamedObjects(const tobjcollect* Objects) noexcept { FNamed = Objects; }
  void SetHostOwner(TObject* Owner) noexcept { FHostOwner = Owner; }
  // Declares the unit-level variable Name of the class TypeName before the unit's own declarations: an
  // object the host gives each run (a sender) whose members resolve by that class. A variable the unit
  // declares under the same name is this one.
  void Predeclare(const String& Name, const String& TypeName);

  // Compiles the whole unit, checks its labels and writes the image to the output stream. ECompilerError
  // on the first fault; the output then holds nothing usable. Refused while another compile lets the
  // application handle its messages (a compile started from there would re-enter it).
  virtual void Compile();
  // Compile without writing the image: the program is Program().
  void CompileProgram();

  // The declared names after Compile: procedures (by stored name, as TFORM1.BUTTON1CLICK) with their
  // labels and parameters, variables with their slots.
  const TIdentList& Identifiers() const noexcept { return FIdents; }
  // The compiled program (also after Compile wrote it out).
  const TProgramCode& Program() const noexcept { return FProgram; }
  // Per instruction of the program: the line of the unit it came from.
  const std::vector<Integer>& Lines() const noexcept { return FGen.Lines(); }

private:
  struct TExpr;
  struct TName;
  struct TInstance;
  struct TNest;
  // One argument of a call: the slot the call reads, whether that is a variable read in place, where its
  // code ended, and for a var parameter the variable the result goes back to (-1 otherwise).
  struct TArgument {
    Integer Slot;
    bool Direct;
    Integer End;
    Integer Var;
  };

  // Grammar, one method per rule.
  void Unit();
  void Declarations();
  void UsesClause();
  void LabelSection();
  void VariableLine();
  void TypeDeclaration();
  void ClassBody(const String& TypeName);
  TIdentListItem& Header(String& StoredName, bool& Implemented);
  void ProcedureDeclaration();
  void Body(TIdentListItem& Proc, const String& StoredName);
  void MainBlock();
  void CompoundStatement();
  void StatementList(Integer Closer, int MissingCloser);
  bool Statement();
  void IfStatement();
  void WhileStatement();
  void RepeatStatement();
  void ForStatement();
  void GotoStatement();
  bool NameStatement();
  TExpr Expression();
  TExpr SimpleExpression();
  TExpr Term();
  TExpr Factor();
  TExpr StringFactor();
  TExpr NumberFactor(bool Negative = false);
  TExpr NameFactor();
  Integer List(Integer Closer);

  // Names and calls.
  TName Name();
  TIdentListItem* Lookup(const String& Name);
  Integer ProcedureCall(TIdentListItem& Proc, bool WantResult);
  Integer NativeCall(const TName& N, Integer Native, bool WantResult);
  Integer AutomationCall(const TName& N, Integer Flags, const TExpr* Value);
  Integer VariableArgument();
  TArgument ValueArgument();
  void SettleArguments(std::vector<TArgument>& Args, const std::vector<Integer>* Bound);
  void Assign(const TName& Target, const TExpr& Value, Integer Start);
  void EmitInstance(const TInstance& Inst);

  // Helpers.
  Integer Temp(const TExpr& E);
  Integer LoadConstant(const Variant& Value);
  void Expect(Integer Kind, int MessageId);
  String TokenName(const THalToken& T) const;
  String MemberName(const THalToken& T) const;
  void Declare(const String& Name, const String& TypeName);

  THalCodeGen FGen;
  TStream* FOutput;
  const tobjcollect* FNamed = nullptr;
  TObject* FHostOwner = nullptr;
  String FPrefix;     // the scope prefix: "" at unit level, else names ending in "."
  String FLookupKey;  // the stored name Lookup found
  TIdentList FIdents;
  std::vector<std::pair<String, String>> FPredeclared;  // upper-case name, type name
  std::vector<Integer> FPredeclaredSlots;
  std::unordered_map<String, Integer> FLabelNames;  // prefix + name to label number
  TProgramCode FProgram;
  TIdentListItem* FProc = nullptr;  // the procedure whose body is being compiled
  Integer FTempBase = 0;            // the first temporary of that body
  Integer FDepth = 0;  // nesting of the grammar, bounded by kMaxNesting
};

// Compiles Source to a program image. ECompilerError on a fault.
std::vector<Byte> CompileScript(const String& Source, const tobjcollect* NamedObjects = nullptr,
                                TObject* HostOwner = nullptr);
