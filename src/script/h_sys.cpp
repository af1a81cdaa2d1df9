#include "script/h_sys.h"

#include <cstring>

#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"

std::function<void(const String& Line)> PrintHook;
std::function<void(const String& Line)> PrintErrorHook;
bool PrintErrorFlag = false;
std::function<void(const String& Text)> ScriptShowMessageHook;
std::function<Variant(const String& FileName)> RunMacroHook;
std::function<void(const String& FileName)> RunFormHook;
std::function<bool(TObject* Obj)> ScriptFreeHook;

String PrintText(const Variant& List)
{
  // Each element's text is appended: a number after a text joins it rather than being added to it.
  String Text;
  for (const Variant& Item : ListElements(List)) Text += VarToStr(Item);
  return Text;
}

namespace {

using Args = TNativeArgs;

String Str(const Variant& V) { return String(V); }
Integer Int(const Variant& V) { return Integer(V); }

bool IsIntegerType(TVarType T)
{
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}

// Values held whole in the 16-byte record, with nothing to own: what may be copied byte by byte.
bool IsPlainValue(const Variant& V)
{
  if (VarIsObject(V)) return false;
  TVarType T = V.VType();
  return T == varEmpty || T == varNull || T == varSingle || T == varDouble || T == varCurrency ||
         T == varDate || T == varBoolean || IsIntegerType(T);
}

// --- Script host routines

void RunMacro(TObject*, Args& A, Variant& Result)
{
  String FileName = Str(A[0]);
  if (!FileExists(FileName)) {
    if (ScriptShowMessageHook)
      ScriptShowMessageHook(Format(occonst::LoadStr(occonst::SScriptFileNotFound), {FileName}));
    return;
  }
  if (RunMacroHook) {
    Result = RunMacroHook(FileName);
    return;
  }
  // Without a script component: the file runs with no named objects, and its Result is the one it
  // assigned to the shared store's Result.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  String Source(size_t(Stream.Size()), '\0');
  if (!Source.empty()) Stream.ReadBuffer(Source.data(), Integer(Source.size()));
  RunScript(Source);
  if (InternalVar()) Result = InternalVar()->Result();
}

void RunForm(TObject*, Args& A, Variant&)
{
  if (!RunFormHook) throw Exception("RunForm is not available: no form runner is installed");
  RunFormHook(Str(A[0]));
}

void Print(TObject*, Args& A, Variant&)
{
  String Text = PrintText(A[0]);
  if (PrintHook) PrintHook(Text);
}

void PrintError(TObject*, Args& A, Variant&)
{
  PrintErrorFlag = true;
  if (PrintErrorHook) PrintErrorHook(PrintText(A[0]));
}

// --- Strings

void SetLengthNative(TObject*, Args& A, Variant&)
{
  String S = Str(A[0]);
  SetLength(S, Int(A[1]));
  A[0] = std::move(S);
}

void LengthNative(TObject*, Args& A, Variant& Result) { Result = Length(Str(A[0])); }

void InsertNative(TObject*, Args& A, Variant&)
{
  String S = Str(A[1]);
  Insert(Str(A[0]), S, Int(A[2]));
  A[1] = std::move(S);
}

void PosNative(TObject*, Args& A, Variant& Result) { Result = Pos(Str(A[0]), Str(A[1])); }

void CopyNative(TObject*, Args& A, Variant& Result) { Result = Copy(Str(A[0]), Int(A[1]), Int(A[2])); }

void DeleteNative(TObject*, Args& A, Variant&)
{
  String S = Str(A[0]);
  Delete(S, Int(A[1]), Int(A[2]));
  A[0] = std::move(S);
}

// Str(X, S) without width or precision: the exponent form of an Extended, right-aligned in 23 places.
void StrNative(TObject*, Args& A, Variant&)
{
  String S = FloatToStrF(Extended(double(A[0])), ffExponent, 15, 4);
  if (S.size() < 23) S.insert(0, 23 - S.size(), ' ');
  A[1] = std::move(S);
}

void UpCaseNative(TObject*, Args& A, Variant& Result)
{
  String S = Str(A[0]);
  Result = S.empty() ? String() : String(1, UpCase(S[0]));
}

void UniqueStringNative(TObject*, Args& A, Variant&) { A[0] = Str(A[0]); }

// --- Objects

void ObjectFree(TObject* Instance, Args&, Variant&)
{
  if (!Instance) return;
  if (ObjectIsAnchored(Instance))
    throw Exception("Cannot free " + Instance->ClassName() + ": it belongs to another object");
  if (ScriptFreeHook && ScriptFreeHook(Instance)) return;
  ReleaseObjectHandle(Instance);
  delete Instance;
}

// Finalising the fields of an object that stays alive would leave it unusable; a C++ object's members are
// finalised only by its destructor, so there is nothing to do here.
void ObjectCleanupInstance(TObject* Instance, Args&, Variant&) { NativeInstance(Instance); }

void ObjectClassName(TObject* Instance, Args&, Variant& Result)
{
  Result = NativeInstance(Instance)->ClassName();
}

void ObjectClassNameIs(TObject* Instance, Args& A, Variant& Result)
{
  Result = NativeInstance(Instance)->ClassNameIs(Str(A[0]));
}

void ObjectInstanceSize(TObject* Instance, Args&, Variant& Result)
{
  Result = NativeInstance(Instance)->ClassType()->InstanceSize();
}

// The message record made of the argument: its type code is the message number, an integer value the
// LParam. The argument itself is left as it was: a handler's writes into a record laid over a Variant would
// break the value.
TMessage MessageOf(const Variant& V)
{
  TMessage M{};
  M.Msg = VarType(V);
  if (IsIntegerType(V.VType())) M.LParam = std::intptr_t(Int64(V));
  return M;
}

void ObjectDispatch(TObject* Instance, Args& A, Variant&)
{
  TMessage M = MessageOf(A[0]);
  NativeInstance(Instance)->Dispatch(M);
}

void ObjectDefaultHandler(TObject* Instance, Args& A, Variant&)
{
  TMessage M = MessageOf(A[0]);
  NativeInstance(Instance)->DefaultHandler(M);
}

// --- Program

// The run-time library keeps no Pascal file state, so no I/O operation ever leaves an error to report.
void IOResultNative(TObject*, Args&, Variant& Result) { Result = 0; }

// Copies the first Count bytes of Source's value record over Dest's. Counts of a whole record copy the
// value; a part of a record is copied only between values that own nothing (a part of a text or array
// reference would break it).
void MoveNative(TObject*, Args& A, Variant&)
{
  Integer Count = Int(A[2]);
  if (Count <= 0) return;
  if (Count >= Integer(sizeof(Variant))) {
    A[1] = A[0];
    return;
  }
  if (!IsPlainValue(A[0]) || !IsPlainValue(A[1]))
    throw Exception("Move of part of a text, array or object value is not possible");
  std::memcpy(static_cast<void*>(&A[1]), static_cast<const void*>(&A[0]), size_t(Count));
}

void ParamCountNative(TObject*, Args&, Variant& Result) { Result = ParamCount(); }
void ParamStrNative(TObject*, Args& A, Variant& Result) { Result = ParamStr(Int(A[0])); }
void RandomizeNative(TObject*, Args&, Variant&) { Randomize(); }
void NoEffect(TObject*, Args&, Variant&) {}

// --- Variants

void VarClearNative(TObject*, Args& A, Variant&) { VarClear(A[0]); }
void VarCopyNative(TObject*, Args& A, Variant&) { A[0] = A[1]; }
void VarTypeNative(TObject*, Args& A, Variant& Result) { Result = Integer(VarType(A[0])); }
void VarAsTypeNative(TObject*, Args& A, Variant& Result) { Result = VarAsType(A[0], TVarType(Int(A[1]))); }

void VarIsEmptyNative(TObject*, Args& A, Variant& Result)
{
  const Variant& V = A[0];
  if (VarIsObject(V)) Result = VarToHandle(V) == NilHandle;
  else if (V.VType() == varDispatch || V.VType() == varUnknown) Result = VarToInterface(V) == nullptr;
  else Result = VarIsEmpty(V);
}

void VarIsNullNative(TObject*, Args& A, Variant& Result) { Result = VarIsNull(A[0]); }
void VarToStrNative(TObject*, Args& A, Variant& Result) { Result = VarToStr(A[0]); }
void VarFromDateTimeNative(TObject*, Args& A, Variant& Result) { Result = VarFromDateTime(double(A[0])); }
void VarToDateTimeNative(TObject*, Args& A, Variant& Result) { Result = VarFromDateTime(VarToDateTime(A[0])); }
void VarArrayOfNative(TObject*, Args& A, Variant& Result) { Result = VarArrayOf({A[0]}); }

void VarArrayDimCountNative(TObject*, Args& A, Variant& Result)
{
  Result = VarIsArray(A[0]) ? VarArrayDimCount(A[0]) : 0;
}

void VarArrayLowBoundNative(TObject*, Args& A, Variant& Result)
{
  Result = VarArrayLowBound(A[0], Int(A[1]));
}

void VarArrayHighBoundNative(TObject*, Args& A, Variant& Result)
{
  Result = VarArrayHighBound(A[0], Int(A[1]));
}
void VarIsArrayNative(TObject*, Args& A, Variant& Result) { Result = VarIsArray(A[0]); }

}  // namespace

void RegisterSystemNatives()
{
  RegisterFunc("RunMacro", RunMacro, {pkValue});
  RegisterProc("RunForm", RunForm, {pkValue});
  RegisterProc("Print", Print, {pkList});
  RegisterProc("PrintError", PrintError, {pkList});
  RegisterConst("pi", 3.141592653589793);
  RegisterProc("SetLength", SetLengthNative, {pkVar, pkValue});
  RegisterFunc("Length", LengthNative, {pkValue});
  RegisterProc("Insert", InsertNative, {pkValue, pkVar, pkValue});
  RegisterFunc("Pos", PosNative, {pkValue, pkValue});
  RegisterFunc("Copy", CopyNative, {pkValue, pkValue, pkValue});
  RegisterProc("Delete", DeleteNative, {pkVar, pkValue, pkValue});
  RegisterProc("Str", StrNative, {pkValue, pkVar});
  RegisterProc("TOBJECT.FREE", ObjectFree, {pkNone});
  RegisterProc("TOBJECT.CLEANUPINSTANCE", ObjectCleanupInstance, {pkNone});
  RegisterFunc("TOBJECT.CLASSNAME", ObjectClassName, {pkNone});
  RegisterFunc("TOBJECT.CLASSNAMEIS", ObjectClassNameIs, {pkValue});
  RegisterFunc("TOBJECT.INSTANCESIZE", ObjectInstanceSize, {pkNone});
  RegisterProc("TOBJECT.DISPATCH", ObjectDispatch, {pkVar});
  RegisterProc("TOBJECT.DEFAULTHANDLER", ObjectDefaultHandler, {pkVar});
  RegisterFunc("IORESULT", IOResultNative, {pkNone});
  RegisterProc("MOVE", MoveNative, {pkValue, pkVar, pkValue});
  RegisterFunc("PARAMCOUNT", ParamCountNative, {pkNone});
  RegisterFunc("PARAMSTR", ParamStrNative, {pkValue});
  RegisterProc("RANDOMIZE", RandomizeNative, {pkNone});
  RegisterFunc("UPCASE", UpCaseNative, {pkValue});
  RegisterProc("VARCLEAR", VarClearNative, {pkVar});
  RegisterProc("VARCOPY", VarCopyNative, {pkVar, pkValue});
  RegisterFunc("VARTYPE", VarTypeNative, {pkValue});
  RegisterFunc("VARASTYPE", VarAsTypeNative, {pkValue, pkValue});
  RegisterFunc("VARISEMPTY", VarIsEmptyNative, {pkValue});
  RegisterFunc("VARISNULL", VarIsNullNative, {pkValue});
  RegisterFunc("VARTOSTR", VarToStrNative, {pkValue});
  RegisterFunc("VARFROMDATETIME", VarFromDateTimeNative, {pkValue});
  RegisterFunc("VARTODATETIME", VarToDateTimeNative, {pkValue});
  RegisterFunc("VARARRAYOF", VarArrayOfNative, {pkValue});
  RegisterFunc("VARARRAYDIMCOUNT", VarArrayDimCountNative, {pkValue});
  RegisterFunc("VARARRAYLOWBOUND", VarArrayLowBoundNative, {pkValue, pkValue});
  RegisterFunc("VARARRAYHIGHBOUND", VarArrayHighBoundNative, {pkValue, pkValue});
  RegisterFunc("VARARRAYREF", NoEffect, {pkValue});
  RegisterFunc("VARISARRAY", VarIsArrayNative, {pkValue});
  RegisterProc("UNIQUESTRING", UniqueStringNative, {pkVar});
  RegisterProc("FPOWER10", NoEffect, {pkNone});
  RegisterProc("TEXTSTART", NoEffect, {pkNone});
}
