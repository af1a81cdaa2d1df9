#include "script/Compiler.h"

#include <algorithm>
#include <limits>

#include "foundation/OCGenHooks.h"
#include "foundation/occonst.h"
#include "platform/classes/Objects.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/Bindings.h"
#include "script/NativeRegistry.h"
#include "script/ProgImage.h"

namespace {

using namespace occonst;

constexpr Integer kMaxNesting = 256;  // statements and factors inside one another
constexpr const char* STooDeep = "Nesting too deep (more than %d levels)";
constexpr const char* SIntegerRange = "Integer constant out of range";
constexpr const char* STooManyParams = "Too many parameters (at most %d)";
constexpr const char* STooManyElements = "Too many list elements (at most %d)";
constexpr const char* SCompilerBusy = "A script is already being compiled";

// The native behind every call of an automation member: its list holds the member's identifier, the
// Invoke flags, then the arguments. No script can name it.
constexpr const char* kAutomationNative = "$AXINVOKE";
constexpr Integer kAutomationMethod = 1, kAutomationGet = 3, kAutomationPut = 4;  // DISPATCH_...

void AutomationNative(TObject* Instance, TNativeArgs& Args, Variant& Result)
{
  const std::vector<Variant> List = ListElements(Args[0]);
  if (!Instance || !AxInvokeHook || List.size() < 2) throw Exception("The control has no automation object");
  Result = AxInvokeHook(Instance, Integer(List[0]), Word(Integer(List[1])), List.data() + 2, Integer(List.size() - 2));
}

String Msg(int Id) { return LoadStr(Id); }
String Msg(int Id, const String& Arg) { return Format(LoadStr(Id), {Arg}); }

bool IsKeyword(Integer Kind) { return Kind >= kwFirst && Kind <= kwLast; }

bool IsDirective(Integer Kind)
{
  return Kind == kwVirtual || Kind == kwOverride || Kind == kwDynamic || Kind == kwAbstract || Kind == kwStdcall;
}

// Hexadecimal digits to an Integer (up to eight significant digits, wrapping as the class library's
// StrToInt does for $FFFFFFFF). False for a bad digit, Overflow set past 32 bits.
bool HexToInteger(const String& Digits, Integer& Value, bool& Overflow)
{
  std::uint64_t V = 0;
  Overflow = false;
  if (Digits.empty()) return false;
  for (char C : Digits) {
    const char U = C >= 'a' && C <= 'f' ? char(C - 32) : C;
    const int D = U >= '0' && U <= '9' ? U - '0' : U >= 'A' && U <= 'F' ? U - 'A' + 10 : -1;
    if (D < 0) return false;
    V = V * 16 + std::uint64_t(D);
    if (V > 0xFFFFFFFFull) Overflow = true;
  }
  Value = Integer(std::uint32_t(V));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Named objects

void tobjcollect::Add(const String& Name, TObject* Obj)
{
  FItems[UpperCase(Name)] = tobjitem{Obj ? UpperCase(Obj->ClassName()) : String(), Obj};
}

const tobjitem* tobjcollect::Find(std::string_view UpperName) const noexcept
{
  auto It = FItems.find(UpperName);
  return It == FItems.end() ? nullptr : &It->second;
}

// ---------------------------------------------------------------------------------------------------
// Compiler

struct THalCompiler::TExpr {
  Integer Slot;
  bool IsTemp;  // false: the slot of a variable, which the expression only reads
};

struct THalCompiler::TInstance {
  enum TKind { None, Object, Slot } Kind = None;
  Integer Value = 0;  // the object's handle, or the slot holding the object
};

struct THalCompiler::TName {
  String Text;  // upper case, dotted; an object prefix replaced by its class name
  bool Dotted = false;
  TInstance Instance;
  // A member of a named object's automation object: its identifier, whether it is a method.
  bool Automation = false;
  Integer AutomationId = 0;
  bool AutomationMethod = false;
};

// Counts one level of the grammar for as long as it lives: too deep is a compile error, never a stack
// overflow.
struct THalCompiler::TNest {
  THalCompiler& Compiler;
  explicit TNest(THalCompiler& C) : Compiler(C)
  {
    if (++Compiler.FDepth > kMaxNesting) Compiler.Error(Format(STooDeep, {kMaxNesting}));
  }
  ~TNest() { --Compiler.FDepth; }
};

THalCompiler::THalCompiler(TCustomMemoryStream& Source, TStream& Output)
    : THalCompiler(String(static_cast<const char*>(Source.Memory()), size_t(Source.Size())), Output)
{
}

THalCompiler::THalCompiler(String Source, TStream& Output)
    : THalScanner(std::move(Source)), FGen(*this), FOutput(&Output)
{
  SetDirectivesAsNames(true);
}

THalCompiler::~THalCompiler() = default;

void THalCompiler::Compile()
{
  CompileProgram();
  WriteProgramImage(FProgram, *FOutput);
}

void THalCompiler::CompileProgram()
{
  if (CompilerPumpingMessages()) throw EInvalidOperation(SCompilerBusy);
  FGen.Reserve(Source().size());
  Unit();
  FGen.LinkCheck();
  FProgram = FGen.Finish();
  for (const Variant& V : FProgram.Constants)
    if (!IsImageConstant(V)) Error(Msg(SUnknownVarTypeWriting));
}

void THalCompiler::Predeclare(const String& Name, const String& TypeName)
{
  FPredeclared.emplace_back(UpperCase(Name), UpperCase(TypeName));
}

// Unit -> [('program' | 'unit') Ident ';'] Declarations MainBlock any-token
void THalCompiler::Unit()
{
  for (const auto& [Name, TypeName] : FPredeclared) {
    Declare(Name, TypeName);
    if (const TIdentListItem* Var = FIdents.Find(Name)) FPredeclaredSlots.push_back(Var->Value);
  }
  Integer Main = FGen.NewLabel();
  FGen.Reference(Main);
  FGen.Emit(TOpcode::Jump, Main);
  Integer K = PeekToken().Kind;
  if (K == kwProgram || K == kwUnit) {
    GetToken();
    if (GetToken().Kind != tokIdentifier) Error(Msg(SProgramNameExpected));
    Expect(';', SOperatorDelimiterExpected);
  }
  Declarations();
  FGen.Place(Main);
  FGen.BeginBody();
  MainBlock();
  FGen.Emit(TOpcode::Stop);
  GetToken();  // normally "."
}

// Declarations -> { 'interface' | 'implementation' | UsesClause | LabelSection | VarSection | TypeSection
//                   | ProcedureDeclaration }   up to 'begin' or 'end'
void THalCompiler::Declarations()
{
  for (;;) {
    switch (PeekToken().Kind) {
      case kwBegin:
      case kwEnd:
        return;
      case kwInterface:
      case kwImplementation:
        GetToken();
        break;
      case kwUses:
        GetToken();
        UsesClause();
        break;
      case kwLabel:
        GetToken();
        LabelSection();
        break;
      case kwVar:
        GetToken();
        do VariableLine();
        while (!IsKeyword(PeekToken().Kind));
        break;
      case kwType:
        GetToken();
        while (PeekToken().Kind == tokIdentifier) TypeDeclaration();
        break;
      case kwProcedure:
      case kwFunction:
        GetToken();
        ProcedureDeclaration();
        break;
      default:
        GetToken();
        Error(Msg(SDeclarationBlockError));
    }
  }
}

// UsesClause -> Ident {',' Ident} any-token
void THalCompiler::UsesClause()
{
  do {
    if (GetToken().Kind != tokIdentifier) Error(Msg(SIdentifierExpected));
  } while (GetToken().Kind == ',');
}

// LabelSection -> Ident {',' Ident} ';'   (labels belong to the routine that declares them)
void THalCompiler::LabelSection()
{
  for (;;) {
    if (GetToken().Kind != tokIdentifier) Error(Msg(SLabelNameExpected));
    String Name = Token().Text;
    if (!FLabelNames.try_emplace(FPrefix + Name, FGen.NewLabel()).second) Error(Msg(SLabelDefined, Name));
    Integer K = GetToken().Kind;
    if (K == ';') return;
    if (K != ',') Error(Msg(SCommaOrDelimiterExpected));
  }
}

// VariableLine -> Ident {',' Ident} ':' type-token ';'
void THalCompiler::VariableLine()
{
  std::vector<String> Names;
  for (;;) {
    if (GetToken().Kind != tokIdentifier) Error(Msg(SVariableNameExpected));
    Names.push_back(Token().Text);
    Integer K = GetToken().Kind;
    if (K == ':') break;
    if (K != ',') Error(Msg(SVarDeclBlockError));
  }
  String TypeName = GetToken().Text;
  Expect(';', SOperatorDelimiterExpected);
  for (const String& Name : Names) Declare(Name, TypeName);
}

void THalCompiler::Declare(const String& Name, const String& TypeName)
{
  // A field named as a live component keeps meaning that component; a host's predeclared variable stays.
  if (FNamed && FNamed->Find(Name)) return;
  if (TIdentListItem* Existing = Lookup(Name); Existing && FPrefix.empty() && !Existing->IsProcedure &&
                                                 std::count(FPredeclaredSlots.begin(), FPredeclaredSlots.end(),
                                                            Existing->Value))
    return;
  if (Lookup(Name)) Error(Msg(SVariableDefined, Name));
  TIdentListItem Item;
  Item.Value = FGen.NewVariable();
  Item.TypeName = TypeName;
  FIdents.Add(FPrefix + Name, std::move(Item));
}

// TypeDeclaration -> Ident '=' ('class' | 'record') ClassBody
void THalCompiler::TypeDeclaration()
{
  String TypeName = GetToken().Text;
  if (GetToken().Kind != '=') Error(Format(Msg(STypeDeclError), {TypeName}));
  Integer K = GetToken().Kind;
  if (K != kwClass && K != kwRecord) Error(Msg(SOnlyClassDecls));
  ClassBody(TypeName);
}

// ClassBody -> ['(' Ident ')'] (';' | { visibility | VariableLine | Header | 'property' } 'end' ';')
void THalCompiler::ClassBody(const String& TypeName)
{
  const String Outer = FPrefix;
  FPrefix = TypeName + ".";
  if (PeekToken().Kind == '(') {
    GetToken();
    if (GetToken().Kind != tokIdentifier) Error(Msg(SParentNameExpected));
    if (GetToken().Kind != ')') Error(Msg(SParentCloseExpected));
  }
  if (PeekToken().Kind == ';') {  // a forward declaration
    GetToken();
    FPrefix = Outer;
    return;
  }
  for (;;) {
    switch (PeekToken().Kind) {
      case kwEnd:
        GetToken();
        Expect(';', SOperatorDelimiterExpected);
        FPrefix = Outer;
        return;
      case kwPrivate:
      case kwPublic:
      case kwProtected:
      case kwPublished:
        GetToken();
        break;
      case tokIdentifier:
        VariableLine();
        break;
      case kwProcedure:
      case kwFunction: {
        GetToken();
        String Stored;
        bool Implemented;
        Header(Stored, Implemented);
        break;
      }
      case kwProperty:
        GetToken();
        Error(Msg(SPropertiesNotImplemented));
      default:
        GetToken();
        Error(Msg(SDeclarationBlockError));
    }
  }
}

// Header -> Ident {'.' Ident} ['(' ParamGroup {';' ParamGroup} ')'] [':' type-token] ';' [directive ';']
//           [directive ';'];   ParamGroup -> ['var' | 'const'] Ident {',' Ident} ':' type-token
// A name declared before (a method declared in its class, a forward declaration) keeps its declaration;
// the parameters written again are read and ignored.
TIdentListItem& THalCompiler::Header(String& StoredName, bool& Implemented)
{
  if (GetToken().Kind != tokIdentifier) Error(Msg(SIdentifierExpected));
  String Name = Token().Text;
  while (PeekToken().Kind == '.') {
    GetToken();
    String Member = MemberName(GetToken());
    if (Member.empty()) Error(Msg(SIdentifierExpected));
    Name += "." + Member;
  }
  struct TParam {
    String Name, TypeName;
    bool IsVar;
  };
  std::vector<TParam> Params;
  if (PeekToken().Kind == '(') {
    GetToken();
    for (;;) {
      Integer K = GetToken().Kind;
      bool IsVar = K == kwVar;
      if (K == kwVar || K == kwConst) K = GetToken().Kind;
      if (K != tokIdentifier) Error(Msg(SMethodParamsDeclError));
      size_t GroupStart = Params.size();
      Params.push_back({Token().Text, String(), IsVar});
      while ((K = GetToken().Kind) == ',') {
        if (GetToken().Kind != tokIdentifier) Error(Msg(SMethodParamsDeclError));
        Params.push_back({Token().Text, String(), IsVar});
      }
      if (K != ':') Error(Msg(SMethodDeclError));
      String TypeName = GetToken().Text;
      for (size_t I = GroupStart; I < Params.size(); ++I) Params[I].TypeName = TypeName;
      K = GetToken().Kind;
      if (K == ')') break;
      if (K != ';') Error(Msg(SMethodDeclError));
    }
  }
  String ResultType;
  if (PeekToken().Kind == ':') {
    GetToken();
    ResultType = GetToken().Text;
  }
  Expect(';', SOperatorDelimiterExpected);
  for (int I = 0; I < 2 && IsDirective(PeekToken().Kind); ++I) {
    GetToken();
    Expect(';', SOperatorDelimiterExpected);
  }
  if (Params.size() > kMaxParams) Error(Format(STooManyParams, {Integer(kMaxParams)}));

  if (TIdentListItem* Existing = Lookup(Name)) {
    if (!Existing->IsProcedure) Error(Msg(SVariableDefined, Name));
    StoredName = FLookupKey;
    Implemented = Existing->FrameAt >= 0;
    return *Existing;
  }
  StoredName = FPrefix + Name;
  Implemented = false;
  TIdentListItem Proc;
  Proc.IsProcedure = true;
  Proc.Value = FGen.NewLabel();
  Proc.TypeName = ResultType;
  Proc.ParamCount = Integer(Params.size());
  for (const TParam& P : Params) {
    TIdentListItem Param;
    Param.Value = FGen.NewVariable();
    Param.TypeName = P.TypeName;
    if (FIdents.Find(StoredName + "." + P.Name)) Error(Msg(SVariableDefined, P.Name));
    Proc.ParamFlags.push_back(P.IsVar ? 1 : 0);
    Proc.ParamNames.push_back(P.Name);
    Proc.ParamSlots.push_back(Param.Value);
    FIdents.Add(StoredName + "." + P.Name, std::move(Param));
  }
  TIdentListItem Result;
  Result.Value = Proc.ResultSlot = FGen.NewVariable();
  Result.TypeName = ResultType;
  FIdents.Add(StoredName + ".RESULT", std::move(Result));
  return FIdents.Add(StoredName, std::move(Proc));
}

// ProcedureDeclaration -> Header ('forward' ';' | Body)
void THalCompiler::ProcedureDeclaration()
{
  String Stored;
  bool Implemented;
  TIdentListItem& Proc = Header(Stored, Implemented);
  if (PeekToken().Kind == kwForward) {
    GetToken();
    Expect(';', SOperatorDelimiterExpected);
    return;
  }
  if (Implemented) Error(Msg(SFunctionDefined, Stored));
  Body(Proc, Stored);
}

// Body -> Declarations CompoundStatement ';'
// The procedure's code is preceded by a frame descriptor: the slots an activation owns (parameters and
// result; then its body's: locals and nested routines, then temporaries), which the machine saves when the
// procedure is entered again while active.
void THalCompiler::Body(TIdentListItem& Proc, const String& StoredName)
{
  const String Outer = FPrefix;
  TIdentListItem* const OuterProc = FProc;
  const Integer OuterTemps = FTempBase;
  FPrefix = StoredName + ".";
  const Integer BodyStart = FGen.HighWater();
  Declarations();
  Proc.FrameAt = FGen.Emit(TOpcode::Frame);
  FGen.EmitCarrier(0, 0, 0);
  FGen.Place(Proc.Value);
  FGen.Reference(Proc.Value);
  FGen.BeginBody();
  FProc = &Proc;
  FTempBase = FGen.HighWater();
  const Integer TempStart = FTempBase;
  CompoundStatement();
  Expect(';', SOperatorDelimiterExpected);
  FPrefix = Outer;
  FProc = OuterProc;
  FTempBase = OuterTemps;
  FGen.Emit(TOpcode::Return);

  const Integer First = Proc.ParamSlots.empty() ? Proc.ResultSlot : Proc.ParamSlots.front();
  FGen.At(Proc.FrameAt) = {std::uint32_t(First), std::uint32_t(Proc.ResultSlot - First + 1),
                           std::uint32_t(TOpcode::Frame)};
  FGen.At(Proc.FrameAt + 1) = {std::uint32_t(TempStart), std::uint32_t(FGen.HighWater()),
                               std::uint32_t(BodyStart)};
}

// MainBlock -> 'end' | CompoundStatement
void THalCompiler::MainBlock()
{
  if (PeekToken().Kind == kwEnd) {
    GetToken();
    return;
  }
  CompoundStatement();
}

// CompoundStatement -> 'begin' StatementList 'end'
void THalCompiler::CompoundStatement()
{
  if (GetToken().Kind != kwBegin) Error(Msg(SBeginExpected));
  StatementList(kwEnd, SEndExpected);
  GetToken();
}

// StatementList -> { Statement [';'] }   up to Closer ('end' or 'until'), which is not consumed.
// A ';' must follow a statement unless 'end' or 'until' does or the statement defined a label.
void THalCompiler::StatementList(Integer Closer, int MissingCloser)
{
  for (;;) {
    Integer K = PeekToken().Kind;
    if (K == Closer) return;
    if (K == tokEnd) {
      GetToken();
      Error(Msg(MissingCloser));
    }
    bool LabelDefined = Statement();
    K = PeekToken().Kind;
    if (K == ';')
      GetToken();
    else if (K != kwEnd && K != kwUntil && !LabelDefined)
      Error(Msg(SOperatorDelimiterExpected));
  }
}

// Statement -> IfStatement | WhileStatement | RepeatStatement | ForStatement | GotoStatement
//            | CompoundStatement | NameStatement.   True when it defined a label.
bool THalCompiler::Statement()
{
  TNest Nest(*this);
  const Integer Mark = FGen.TempMark();
  bool LabelDefined = false;
  switch (PeekToken().Kind) {
    case kwIf: GetToken(); IfStatement(); break;
    case kwWhile: GetToken(); WhileStatement(); break;
    case kwRepeat: GetToken(); RepeatStatement(); break;
    case kwFor: GetToken(); ForStatement(); break;
    case kwGoto: GetToken(); GotoStatement(); break;
    case kwBegin: CompoundStatement(); break;
    case tokIdentifier: LabelDefined = NameStatement(); break;
    default:
      GetToken();
      Error(Msg(SUnknownIdentifier, VarToStr(Token().Value())));
  }
  FGen.ReleaseTemps(Mark);
  return LabelDefined;
}

// IfStatement -> 'if' Expression 'then' Statement ['else' Statement]
void THalCompiler::IfStatement()
{
  const Integer Mark = FGen.TempMark();
  TExpr Cond = Expression();
  if (GetToken().Kind != kwThen) Error(Msg(SThenExpected));
  Integer Else = FGen.NewLabel();
  FGen.Reference(Else);
  FGen.Emit(TOpcode::JumpFalse, Cond.Slot, Else);
  FGen.ReleaseTemps(Mark);
  Statement();
  Integer K = PeekToken().Kind;
  if (K == kwElse) {
    GetToken();
    Integer End = FGen.NewLabel();
    FGen.Reference(End);
    FGen.Emit(TOpcode::Jump, End);
    FGen.Place(Else);
    Statement();
    FGen.Place(End);
    return;
  }
  if (K != ';' && K != kwEnd) Error(Msg(SElseExpected));
  FGen.Place(Else);
}

// WhileStatement -> 'while' Expression 'do' Statement
void THalCompiler::WhileStatement()
{
  Integer Top = FGen.NewLabel(), Exit = FGen.NewLabel();
  FGen.Reference(Top);
  FGen.Reference(Exit);
  FGen.Place(Top);
  const Integer Mark = FGen.TempMark();
  TExpr Cond = Expression();
  if (GetToken().Kind != kwDo) Error(Msg(SDoExpected));
  FGen.Emit(TOpcode::JumpFalse, Cond.Slot, Exit);
  FGen.ReleaseTemps(Mark);
  Statement();
  FGen.Emit(TOpcode::Jump, Top);
  FGen.Place(Exit);
}

// RepeatStatement -> 'repeat' StatementList 'until' Expression
void THalCompiler::RepeatStatement()
{
  Integer Top = FGen.NewLabel();
  FGen.Reference(Top);
  FGen.Place(Top);
  StatementList(kwUntil, SUntilExpected);
  GetToken();
  TExpr Cond = Expression();
  FGen.Emit(TOpcode::JumpFalse, Cond.Slot, Top);
}

// ForStatement -> 'for' Ident ':' '=' Expression ('to' | 'downto') Expression 'do' Statement
// The limit is evaluated again before every test; the variable ends one step past it.
void THalCompiler::ForStatement()
{
  if (GetToken().Kind != tokIdentifier) Error(Msg(SVariableNameExpected));
  String Name = Token().Text;
  TIdentListItem* Var = Lookup(Name);
  if (!Var || Var->IsProcedure) Error(Msg(SVariableNotDefined, Name));
  const Integer Slot = Var->Value;
  if (GetToken().Kind != ':') Error(Msg(SColonExpected));
  if (GetToken().Kind != '=') Error(Msg(SEqualExpected));
  const Integer Mark = FGen.TempMark();
  FGen.Emit(TOpcode::Move, Slot, Expression().Slot);
  FGen.ReleaseTemps(Mark);
  Integer Direction = GetToken().Kind;
  if (Direction != kwTo && Direction != kwDownTo) Error(Msg(SToOrDowntoExpected));
  Integer Top = FGen.NewLabel(), Exit = FGen.NewLabel();
  FGen.Reference(Top);
  FGen.Reference(Exit);
  FGen.Place(Top);
  const Integer LimitAt = FGen.Here();
  TExpr Limit = Expression();
  if (GetToken().Kind != kwDo) Error(Msg(SDoExpected));
  // A constant limit reads the same before every test: it is loaded once, before the loop, into a
  // temporary the body leaves alone.
  bool Constant = FGen.Here() == LimitAt + 1 && FGen.At(LimitAt).Opcode == std::uint32_t(TOpcode::LoadConst);
  if (Constant) FGen.Place(Top);
  Integer Test = FGen.NewTemp();
  FGen.Emit(TOpcode::Move, Test, Slot);
  FGen.Emit(Direction == kwTo ? TOpcode::LessEqual : TOpcode::GreaterEqual, Test, Limit.Slot);
  FGen.Emit(TOpcode::JumpFalse, Test, Exit);
  FGen.ReleaseTemps(Constant ? Limit.Slot + 1 : Mark);
  Statement();
  FGen.Emit(Direction == kwTo ? TOpcode::Increment : TOpcode::Decrement, Slot);
  FGen.Emit(TOpcode::Jump, Top);
  FGen.Place(Exit);
}

// GotoStatement -> 'goto' Ident   (a label of the routine the statement is in)
void THalCompiler::GotoStatement()
{
  if (GetToken().Kind != tokIdentifier) Error(Msg(SLabelNameExpected));
  auto It = FLabelNames.find(FPrefix + Token().Text);
  if (It == FLabelNames.end()) Error(Msg(SLabelNotDefined, Token().Text));
  FGen.Reference(It->second);
  FGen.Emit(TOpcode::Jump, It->second);
}

// NameStatement -> Name ':' '=' Expression | Ident ':' | Name [Arguments]
bool THalCompiler::NameStatement()
{
  TName N = Name();
  if (PeekToken().Kind == ':') {
    GetToken();
    if (PeekToken().Kind == '=') {
      GetToken();
      const Integer Start = FGen.Here();
      TExpr Value = Expression();
      Assign(N, Value, Start);
      return false;
    }
    auto It = N.Dotted ? FLabelNames.end() : FLabelNames.find(FPrefix + N.Text);
    if (It == FLabelNames.end()) Error(Msg(SLabelNotDefined, N.Text));
    if (FGen.LabelAt(It->second).Placed) Error(Msg(SLabelDefined, N.Text));
    FGen.Place(It->second);
    return true;
  }
  if (TIdentListItem* Proc = Lookup(N.Text); Proc && Proc->IsProcedure) {
    ProcedureCall(*Proc, false);
    return false;
  }
  if (N.Automation) {
    AutomationCall(N, N.AutomationMethod ? kAutomationMethod : kAutomationGet, nullptr);
    return false;
  }
  Integer Native = FindNativeInClassChain(N.Text + "_VET");
  if (Native < 0) Native = FindNativeInClassChain(N.Text);
  if (Native < 0) Error(Msg(SUnknownIdentifier, N.Text));
  NativeCall(N, Native, false);
  return false;
}

// Name -> Ident {'.' member}, a member being any word (keywords too: Button1.Default).
// An object prefix is resolved here and kept with the name, so that each call acts on its own object: a
// named object (its class name replaces it), or a variable whose type is a registered class.
THalCompiler::TName THalCompiler::Name()
{
  TName N;
  GetToken();
  N.Text = Token().Text;
  if (PeekToken().Kind != '.') return N;
  N.Dotted = true;
  const tobjitem* Named = FNamed ? FNamed->Find(N.Text) : nullptr;
  if (const tobjitem* Obj = Named) {
    N.Instance = {TInstance::Object, Integer(ObjectHandle(Obj->Object))};
    N.Text = Obj->ClassName;
  } else if (TIdentListItem* Var = Lookup(N.Text)) {
    if (!Var->IsProcedure && !Var->TypeName.empty() && GetClass(Var->TypeName)) {
      N.Instance = {TInstance::Slot, Var->Value};
      N.Text = Var->TypeName;
    }
  } else if (TClass Class = GetClass(N.Text)) {
    // A class name stands for its class: a member called through it gets the class, never the object of
    // an earlier call.
    N.Instance = {TInstance::Object, Integer(ObjectHandle(ScriptClassRef(Class)))};
  }
  Integer Members = 0;
  String First;
  while (PeekToken().Kind == '.') {
    GetToken();
    String Member = MemberName(GetToken());
    if (Member.empty()) Error(Msg(SIdentifierExpected));
    if (++Members == 1) First = Token().Text;
    N.Text += '.';
    N.Text += Member;
  }
  // A control's own members come before its holder's natives; the identifier is looked up once, here.
  if (Named && Members == 1 && AxFindMemberHook && Named->Object) {
    Integer Id = 0;
    bool Method = false;
    if (AxFindMemberHook(Named->Object, First, Id, Method)) {
      N.Automation = true;
      N.AutomationId = Id;
      N.AutomationMethod = Method;
    }
  }
  return N;
}

// A late-bound call of N's automation member with Flags (IDispatch::Invoke's); for a method, its
// arguments are read here. The slot of the result.
Integer THalCompiler::AutomationCall(const TName& N, Integer Flags, const TExpr* Value)
{
  // Registered on first use: the registry is made again each time the engine starts.
  Integer Native = FunList().IndexOf(kAutomationNative);
  if (Native < 0) {
    const TParamKind Kinds[] = {pkList};
    Native = AddNative(kAutomationNative, &AutomationNative, Kinds, false, false, false);
  }
  std::vector<Integer> Slots{LoadConstant(Variant(N.AutomationId)), LoadConstant(Variant(Flags))};
  if (Value) Slots.push_back(Value->Slot);
  if (N.AutomationMethod && (PeekToken().Kind == '(' || PeekToken().Kind == '[')) {
    const Integer Open = GetToken().Kind;
    const Integer Closer = Open == '(' ? ')' : ']';
    if (PeekToken().Kind == Closer) {
      GetToken();
    } else {
      for (;;) {
        Slots.push_back(Temp(Expression()));
        const Integer K = GetToken().Kind;
        if (K == ',') continue;
        if (K == Closer) break;
        Error(Msg(SCloseParenExpected));
      }
    }
  }
  if (Integer(Slots.size()) > Integer(kMaxListCount)) Error(Format(STooManyElements, {Integer(kMaxListCount)}));
  const Integer Array = FGen.NewTemp(), CountSlot = LoadConstant(Variant(Integer(Slots.size())));
  FGen.Emit(TOpcode::NewList, Array, Integer(Slots.size()));
  FGen.Emit(TOpcode::ListPut, 0, CountSlot);
  FGen.EmitCarrier(0, Array, 0);
  for (size_t I = 0; I < Slots.size(); ++I) {
    FGen.Emit(TOpcode::ListPut, Integer(I + 1), Slots[I]);
    FGen.EmitCarrier(0, Array, 0);
  }
  EmitInstance(N.Instance);
  const Integer Result = FGen.NewTemp();
  FGen.Emit(TOpcode::CallNative, Result, Native);
  FGen.EmitCarrier(std::uint32_t(Array), 0, 0);
  return Result;
}

// The declared name, looked up from the innermost scope outward.
TIdentListItem* THalCompiler::Lookup(const String& Name)
{
  String Prefix = FPrefix;
  for (;;) {
    FLookupKey = Prefix;
    FLookupKey += Name;
    if (TIdentListItem* Item = FIdents.Find(FLookupKey)) return Item;
    if (Prefix.empty()) return nullptr;
    Prefix.pop_back();
    size_t Dot = Prefix.rfind('.');
    Prefix.resize(Dot == String::npos ? 0 : Dot + 1);
  }
}

// Assignment -> a declared variable, else a host variable, else a property setter (NAME_SET). The value's
// code starts at Start.
void THalCompiler::Assign(const TName& Target, const TExpr& Value, Integer Start)
{
  if (TIdentListItem* Var = Lookup(Target.Text); Var && !Var->IsProcedure) {
    if (!Value.IsTemp || !FGen.AccumulateInPlace(Start, Value.Slot, Var->Value))
      FGen.Emit(TOpcode::Move, Var->Value, Value.Slot);
    return;
  }
  int Source, Id;
  if (FindDynaVar(Target.Text, FHostOwner, Source, Id)) {
    FGen.Emit(TOpcode::SetHostVar, Id, Source);
    FGen.EmitCarrier(kHostVarCarrier, Value.Slot, 0);
    return;
  }
  if (Target.Automation && !Target.AutomationMethod) {
    AutomationCall(Target, kAutomationPut, &Value);
    return;
  }
  if (Target.Dotted) {
    Integer Setter = FindNativeInClassChain(Target.Text + "_SET");
    if (Setter >= 0) {
      const Integer Params = FunList().Items(Setter).ParamCount;
      EmitInstance(Target.Instance);
      FGen.Emit(TOpcode::CallNative, FGen.NewTemp(), Setter);
      for (Integer I = 0; I < Params; I += 3) FGen.EmitCarrier(std::uint32_t(I == 0 ? Value.Slot : 0), 0, 0);
      return;
    }
  }
  Error(Msg(SVariableNotDefined, Target.Text));
}

void THalCompiler::EmitInstance(const TInstance& Inst)
{
  if (Inst.Kind == TInstance::Object) FGen.Emit(TOpcode::SetInstance, Inst.Value);
  if (Inst.Kind == TInstance::Slot) FGen.Emit(TOpcode::InstanceFromVar, Inst.Value);
}

// A call of a script procedure. The arguments are all evaluated first; then SaveFrame, the binding of
// the parameters, the call, and RestoreFrame moving the result and the var parameters out. The slot of
// the result (in a temporary), or -1.
Integer THalCompiler::ProcedureCall(TIdentListItem& Proc, bool WantResult)
{
  const Integer Mark = FGen.TempMark();
  std::vector<TArgument> Args;
  if (Proc.ParamCount > 0) {
    Integer Open = GetToken().Kind;
    if (Open != '(' && Open != '[') Error(Msg(SOpenParenExpected));
    for (Integer I = 0; I < Proc.ParamCount; ++I) {
      if (I > 0 && GetToken().Kind != ',') Error(Msg(SCommaExpected));
      if (Proc.ParamFlags[size_t(I)]) {
        const Integer Var = VariableArgument();
        Args.push_back({Var, true, FGen.Here(), Var});
      } else {
        Args.push_back(ValueArgument());
      }
    }
    Integer Close = GetToken().Kind;
    if (Close != ')' && Close != ']') Error(Msg(SCloseParenExpected));
  }
  SettleArguments(Args, &Proc.ParamSlots);
  // The arguments are bound before the call, so its result can take the first of their temporaries.
  FGen.ReleaseTemps(Mark);
  const Integer Result = WantResult ? FGen.NewTemp() : -1;
  FGen.Reference(Proc.Value);
  // Calling itself, a procedure knows which of its temporaries hold values it still needs: those in use
  // before the arguments.
  FGen.Emit(TOpcode::SaveFrame, Proc.Value, &Proc == FProc ? Mark - FTempBase : Integer(kWholeFrame));
  for (size_t I = 0; I < Args.size(); ++I) FGen.Emit(TOpcode::Move, Proc.ParamSlots[I], Args[I].Slot);
  FGen.Emit(TOpcode::Call, Proc.Value);
  std::vector<std::pair<Integer, Integer>> Transfers;  // destination, source
  for (size_t I = 0; I < Args.size(); ++I)
    if (Args[I].Var >= 0) Transfers.emplace_back(Args[I].Var, Proc.ParamSlots[I]);
  if (WantResult) Transfers.emplace_back(Result, Proc.ResultSlot);
  FGen.Emit(TOpcode::RestoreFrame, Proc.Value, Integer(Transfers.size()));
  for (auto [Destination, Source] : Transfers) FGen.EmitCarrier(0, Destination, Source);
  return Result;
}

// A value argument: its slot, and whether that is a variable read where the call takes it.
THalCompiler::TArgument THalCompiler::ValueArgument()
{
  TExpr E = Expression();
  return {E.Slot, !E.IsTemp, FGen.Here(), -1};
}

// A variable passed as its own slot is read when the call takes its arguments. That is its value when the
// argument was written only if no code that runs later in the argument list can change it, and no binding
// of an earlier parameter (Bound, for a script procedure) overwrites it: otherwise a copy is taken where
// the argument stands.
void THalCompiler::SettleArguments(std::vector<TArgument>& Args, const std::vector<Integer>* Bound)
{
  for (size_t I = Args.size(); I-- > 0;) {
    TArgument& A = Args[I];
    if (!A.Direct) continue;
    bool Copy = FGen.RunsCodeSince(A.End);
    for (size_t J = 0; Bound && J < I && !Copy; ++J) Copy = (*Bound)[J] == A.Slot;
    if (!Copy) continue;
    const Integer T = FGen.FreshTemp();
    FGen.InsertMove(A.End, T, A.Slot);
    A.Slot = T;
    A.Direct = false;
  }
}

// A var argument: a declared variable, whose slot is passed.
Integer THalCompiler::VariableArgument()
{
  if (GetToken().Kind != tokIdentifier) Error(Msg(SVariableNameExpected));
  String Name = Token().Text;
  TIdentListItem* Var = Lookup(Name);
  if (!Var || Var->IsProcedure) Error(Msg(SVariableNotDefined, Name));
  return Var->Value;
}

// A call of a native; the slot receiving its result.
// Arguments -> ('(' | '[') Argument {',' Argument} (')' | ']'), by the parameters' kinds; a sole list
// parameter takes the bare argument list; an indexed-property setter ends with ')' ':' '=' Expression.
Integer THalCompiler::NativeCall(const TName& N, Integer Native, bool WantResult)
{
  const TFunListItem& F = FunList().Items(Native);
  if (WantResult && F.IsProcedure) Error(Msg(SInvalidProcedureUsage));
  const Integer Mark = FGen.TempMark();
  std::vector<TArgument> Args;
  if (F.ParamCount > 0) {
    Integer Open = GetToken().Kind;
    if (Open != '(' && Open != '[') Error(Msg(SOpenParenExpected));
    if (F.ParamCount == 1 && F.Kinds[0] == pkList) {
      if (PeekToken().Kind == '[') {
        GetToken();
        Args.push_back({List(']'), false, 0, -1});
        Integer Close = GetToken().Kind;
        if (Close != ')' && Close != ']') Error(Msg(SCloseParenExpected));
      } else {
        Args.push_back({List(')'), false, 0, -1});
      }
    } else {
      for (Integer I = 0; I < F.ParamCount; ++I) {
        TParamKind Kind = F.Kinds[size_t(I)];
        if (I > 0 && Kind != pkIndexedValue && GetToken().Kind != ',') Error(Msg(SCommaExpected));
        switch (Kind) {
          case pkValue:
            Args.push_back(ValueArgument());
            break;
          case pkVar:
            Args.push_back({VariableArgument(), false, 0, -1});  // the variable itself is what is passed
            break;
          case pkList:
            if (GetToken().Kind != '[') Error(Msg(SOpenBracketExpected, TokenName(Token())));
            Args.push_back({List(']'), false, 0, -1});
            break;
          case pkIndexedValue: {
            Integer Close = GetToken().Kind;
            if (Close != ')' && Close != ']') Error(Msg(SCloseParenExpected));
            if (GetToken().Kind != ':') Error(Msg(SColonExpected));
            if (GetToken().Kind != '=') Error(Msg(SEqualExpected));
            Args.push_back(ValueArgument());
            break;
          }
          default:
            Error(Msg(SUnsupportedParamType));
        }
      }
      if (F.Kinds.back() != pkIndexedValue) {
        Integer Close = GetToken().Kind;
        if (Close != ')' && Close != ']') Error(Msg(SCloseParenExpected));
      }
    }
  }
  SettleArguments(Args, nullptr);
  EmitInstance(N.Instance);
  // The arguments are copied out before the native runs, so its result can take one of their temporaries.
  FGen.ReleaseTemps(Mark);
  const Integer Result = FGen.NewTemp();
  FGen.Emit(TOpcode::CallNative, Result, Native);
  auto Arg = [&](size_t I) { return I < Args.size() ? Args[I].Slot : 0; };
  for (size_t I = 0; I < Args.size(); I += 3)
    FGen.EmitCarrier(std::uint32_t(Arg(I)), Arg(I + 1), Arg(I + 2));
  return Result;
}

// List -> [Expression {',' Expression}] Closer   (the opening bracket read by the caller; a bare list
// ends at ')' or ']'). The elements go into a Variant array 0..n whose element 0 holds n.
Integer THalCompiler::List(Integer Closer)
{
  const Integer Array = FGen.NewTemp(), CountSlot = FGen.NewTemp();
  const Integer Create = FGen.Emit(TOpcode::NewList, Array, 0);
  const Integer CountConst = FGen.AddConstant(Variant(0));
  FGen.Emit(TOpcode::LoadConst, CountSlot, CountConst);
  FGen.Emit(TOpcode::ListPut, 0, CountSlot);
  FGen.EmitCarrier(0, Array, 0);
  auto IsCloser = [Closer](Integer K) { return K == Closer || (Closer == ')' && K == ']'); };
  Integer Count = 0;
  if (IsCloser(PeekToken().Kind)) {
    GetToken();
  } else {
    for (;;) {
      const Integer Mark = FGen.TempMark();
      TExpr Element = Expression();
      if (++Count > Integer(kMaxListCount)) Error(Format(STooManyElements, {Integer(kMaxListCount)}));
      FGen.Emit(TOpcode::ListPut, Count, Element.Slot);
      FGen.EmitCarrier(0, Array, 0);
      FGen.ReleaseTemps(Mark);
      Integer K = GetToken().Kind;
      if (K == ',') continue;
      if (IsCloser(K)) break;
      Error(Msg(SCloseBracketExpected, TokenName(Token())));
    }
  }
  FGen.At(Create).Source = std::uint32_t(Count);
  FGen.SetConstant(CountConst, Variant(Count));
  return Array;
}

// ---------------------------------------------------------------------------------------------------
// Expressions

// Expression -> SimpleExpression [relop SimpleExpression]; relop -> '=' | '<' '>' | '<' | '<' '='
//             | '>' | '>' '='
THalCompiler::TExpr THalCompiler::Expression()
{
  TExpr Left = SimpleExpression();
  TOpcode Op;
  switch (PeekToken().Kind) {
    case '=':
      GetToken();
      Op = TOpcode::Equal;
      break;
    case '<':
      GetToken();
      if (Integer K = PeekToken().Kind; K == '>' || K == '=') {
        GetToken();
        Op = K == '>' ? TOpcode::NotEqual : TOpcode::LessEqual;
      } else {
        Op = TOpcode::Less;
      }
      break;
    case '>':
      GetToken();
      if (PeekToken().Kind == '=') {
        GetToken();
        Op = TOpcode::GreaterEqual;
      } else {
        Op = TOpcode::Greater;
      }
      break;
    default:
      return Left;
  }
  const Integer L = Temp(Left);
  TExpr Right = SimpleExpression();
  FGen.Emit(Op, L, Right.Slot);
  return {L, true};
}

// SimpleExpression -> Term {('+' | '-' | 'or' | 'xor') Term}
THalCompiler::TExpr THalCompiler::SimpleExpression()
{
  TExpr Left = Term();
  for (;;) {
    TOpcode Op;
    switch (PeekToken().Kind) {
      case '+': Op = TOpcode::Add; break;
      case '-': Op = TOpcode::Subtract; break;
      case kwOr: Op = TOpcode::Or; break;
      case kwXor: Op = TOpcode::Xor; break;
      default: return Left;
    }
    GetToken();
    const Integer L = Temp(Left);
    TExpr Right = Term();
    FGen.Emit(Op, L, Right.Slot);
    Left = {L, true};
  }
}

// Term -> Factor {('*' | '/' | 'div' | 'mod' | 'shl' | 'shr' | 'and') Factor}
THalCompiler::TExpr THalCompiler::Term()
{
  TExpr Left = Factor();
  for (;;) {
    TOpcode Op;
    switch (PeekToken().Kind) {
      case '*': Op = TOpcode::Multiply; break;
      case '/': Op = TOpcode::Divide; break;
      case kwDiv: Op = TOpcode::IntDivide; break;
      case kwMod: Op = TOpcode::Modulus; break;
      case kwShl: Op = TOpcode::ShiftLeft; break;
      case kwShr: Op = TOpcode::ShiftRight; break;
      case kwAnd: Op = TOpcode::And; break;
      default: return Left;
    }
    GetToken();
    const Integer L = Temp(Left);
    TExpr Right = Factor();
    FGen.Emit(Op, L, Right.Slot);
    Left = {L, true};
  }
}

// Factor -> StringFactor | 'true' | 'false' | 'nil' | NumberFactor | constant | '$' number | 0x-number
//         | 'not' Factor | '-' Factor | '+' Factor | '(' Expression ')' | '[' List | NameFactor
THalCompiler::TExpr THalCompiler::Factor()
{
  TNest Nest(*this);
  switch (PeekToken().Kind) {
    case tokString:
    case '#':
      return StringFactor();
    case kwTrue:
      GetToken();
      return {LoadConstant(Variant(true)), true};
    case kwFalse:
      GetToken();
      return {LoadConstant(Variant(false)), true};
    case kwNil:
      GetToken();
      return {LoadConstant(Variant(0)), true};
    case tokNumber:
      return NumberFactor();
    case tokConstant:
      GetToken();
      return {LoadConstant(ResConstList().Values(Token().Index)), true};
    case '$': {
      GetToken();
      Integer Value;
      bool Overflow;
      if (GetToken().Kind != tokNumber || !HexToInteger(Token().Text, Value, Overflow) || Overflow)
        Error(Msg(SHexConstError));
      return {LoadConstant(Variant(Value)), true};
    }
    case tokHexNumber: {
      GetToken();
      Integer Value;
      bool Overflow;
      if (!HexToInteger(Token().Text, Value, Overflow))
        Value = 0;
      else if (Overflow)
        Error(Msg(SHexConstError));
      return {LoadConstant(Variant(Value)), true};
    }
    case kwNot: {
      GetToken();
      const Integer T = Temp(Factor());
      FGen.Emit(TOpcode::Not, T);
      return {T, true};
    }
    case '-': {
      GetToken();
      // A negative literal is one constant, so that -2147483648 is an Integer as in Pascal.
      if (PeekToken().Kind == tokNumber) return NumberFactor(true);
      const Integer T = Temp(Factor());
      FGen.Emit(TOpcode::Negate, T);
      return {T, true};
    }
    case '+':
      GetToken();
      return Factor();
    case '(': {
      GetToken();
      TExpr E = Expression();
      Integer Close = GetToken().Kind;
      if (Close != ')' && Close != ']') Error(Msg(SCloseParenExpected));
      return E;
    }
    case '[':
      GetToken();
      return {List(']'), true};
    case tokIdentifier:
      return NameFactor();
    default:
      GetToken();
      Error(Msg(SUnknownIdentifier, VarToStr(Token().Value())));
  }
}

// StringFactor -> (string | '#' number) {string | '#' number}: one string constant.
THalCompiler::TExpr THalCompiler::StringFactor()
{
  String Text;
  for (;;) {
    Integer K = PeekToken().Kind;
    if (K == tokString) {
      GetToken();
      Text += Token().Text;
    } else if (K == '#') {
      GetToken();
      if (GetToken().Kind != tokNumber) Error(Msg(SStringConstError));
      const String& Digits = Token().Text;
      Integer Code = 0;
      for (char C : Digits) {
        if (C < '0' || C > '9' || Code > 255) Error(Msg(SStringConstError));
        Code = Code * 10 + (C - '0');
      }
      if (Code > 255) Error(Msg(SStringConstError));
      // A character code of the Windows code page; the text is UTF-8.
      Text += Code < 128 ? String(1, char(Code)) : Win1252ToUtf8(String(1, char(Code)));
    } else {
      break;
    }
  }
  return {LoadConstant(Variant(Text)), true};
}

// NumberFactor -> number ['.' number]: an Integer (32 bits), or a real; Negative: the literal had a minus
// sign before it, which the constant takes.
THalCompiler::TExpr THalCompiler::NumberFactor(bool Negative)
{
  GetToken();
  String Digits = Token().Text;
  if (PeekToken().Kind == '.') {
    GetToken();
    if (GetToken().Kind != tokNumber) Error(Msg(SRealConstError));
    TFormatSettings Settings;
    Settings.DecimalSeparator = '.';
    double Value;
    if (!TryStrToFloat(Digits + "." + Token().Text, Value, Settings)) Error(Msg(SRealConstError));
    return {LoadConstant(Variant(Negative ? -Value : Value)), true};
  }
  Int64 Value = 0;
  for (char C : Digits) {
    if (C < '0' || C > '9') Error(Msg(SBadIdentifier, Digits));
    Value = Value * 10 + (C - '0');
    if (Value > Int64(std::numeric_limits<Integer>::max()) + Negative) Error(SIntegerRange);
  }
  return {LoadConstant(Variant(Integer(Negative ? -Value : Value))), true};
}

// NameFactor -> Name [Arguments]: a named object, a declared variable, a host variable, or a call of a
// script function or a native.
THalCompiler::TExpr THalCompiler::NameFactor()
{
  TName N = Name();
  if (N.Automation) return {AutomationCall(N, kAutomationGet, nullptr), true};
  Integer K = PeekToken().Kind;
  if (K != '(' && K != '[') {
    if (!N.Dotted && FNamed)
      if (const tobjitem* Obj = FNamed->Find(N.Text))
        return {LoadConstant(HandleToVar(ObjectHandle(Obj->Object))), true};
    if (TIdentListItem* Item = Lookup(N.Text)) {
      if (Item->IsProcedure) Error(Msg(SInvalidProcedureUsage));
      return {Item->Value, false};
    }
    int Source, Id;
    if (FindDynaVar(N.Text, FHostOwner, Source, Id)) {
      const Integer T = FGen.NewTemp();
      FGen.Emit(TOpcode::GetHostVar, Id, Source);
      FGen.EmitCarrier(kHostVarCarrier, T, 0);
      return {T, true};
    }
  } else if (TIdentListItem* Proc = Lookup(N.Text); Proc && Proc->IsProcedure) {
    return {ProcedureCall(*Proc, true), true};
  }
  Integer Native = FindNativeInClassChain(N.Text);
  if (Native < 0) Error(Msg(SUnknownIdentifier, N.Text));
  return {NativeCall(N, Native, true), true};
}

// ---------------------------------------------------------------------------------------------------
// Helpers

// E's value in a temporary of its own.
Integer THalCompiler::Temp(const TExpr& E)
{
  if (E.IsTemp) return E.Slot;
  const Integer T = FGen.NewTemp();
  FGen.Emit(TOpcode::Move, T, E.Slot);
  return T;
}

Integer THalCompiler::LoadConstant(const Variant& Value)
{
  const Integer T = FGen.NewTemp();
  FGen.Emit(TOpcode::LoadConst, T, FGen.AddConstant(Value));
  return T;
}

void THalCompiler::Expect(Integer Kind, int MessageId)
{
  if (GetToken().Kind != Kind) Error(Msg(MessageId));
}

String THalCompiler::TokenName(const THalToken& T) const
{
  if (T.Kind > 0 && T.Kind < 256) return String(1, char(T.Kind));
  if (T.Kind == tokConstant) return ResConstList().Names(T.Index);
  return VarToStr(T.Value());
}

String THalCompiler::MemberName(const THalToken& T) const
{
  if (T.Kind == tokIdentifier || IsKeyword(T.Kind)) return T.Text;
  if (T.Kind == tokConstant) return ResConstList().Names(T.Index);
  return String();
}

std::vector<Byte> CompileScript(const String& Source, const tobjcollect* NamedObjects, TObject* HostOwner)
{
  TMemoryStream Unused;
  THalCompiler Compiler(Source, Unused);
  Compiler.SetNamedObjects(NamedObjects);
  Compiler.SetHostOwner(HostOwner);
  Compiler.CompileProgram();
  return ProgramImage(Compiler.Program());
}
