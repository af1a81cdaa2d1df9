#pragma once
// What a handler of an event type looks like to the script engine: a new form's unit given the handler by
// the rewriter (its declaration in the class and its skeleton) must compile, and the compiled method must
// take the event's parameters, by reference exactly where the event passes one by reference.
#include "editor/ocstring.h"
#include "foundation/OCGenText.h"
#include "ide/ocL2.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "script/Compiler.h"
#include "script/ScriptErrors.h"

namespace EventHeaders {

// '' when a handler of Type compiles with the event's parameters, else what went wrong.
inline String HandlerCompiles(PTypeInfo Type)
{
  const PTypeData Data = GetTypeData(Type);
  const String Header = MethodHeaderText("Form1", "Handler", Data);
  TMemoSource S(nullptr);
  {
    TStringStream Stream(NewFormUnitText("1"));
    S.LoadFromStream(Stream);
  }
  if (!AddMethod(S, "Form1", "Handler", Data)) return Type->Name + ": the rewriter found no place";
  TStringStream Unit;
  S.SaveToStream(Unit);
  TMemoryStream Image;
  THalCompiler Compiler(Unit.DataString(), Image);
  try {
    Compiler.CompileProgram();
  } catch (const ECompilerError& E) {
    return Type->Name + ": " + Header + " is refused: " + E.Message();
  }
  const TIdentListItem* Proc = Compiler.Identifiers().Find("TFORM1.HANDLER");
  if (!Proc || !Proc->IsProcedure) return Type->Name + ": " + Header + " declares no method";
  if (size_t(Proc->ParamCount) != Data->ParamList.size())
    return Type->Name + ": " + Header + " takes " + IntToStr(Proc->ParamCount) + " parameters";
  for (size_t I = 0; I < Data->ParamList.size(); ++I) {
    const TParamData& P = Data->ParamList[I];
    if (!SameText(Proc->ParamNames[I], P.ParamName) || (Proc->ParamFlags[I] != 0) != P.Flags.Contains(pfVar))
      return Type->Name + ": " + Header + " reads parameter " + P.ParamName + " otherwise";
  }
  return "";
}

}  // namespace EventHeaders
