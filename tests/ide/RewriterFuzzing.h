#pragma once
// What the unit rewriter's fuzz entry (tests/fuzz/RewriterFuzz.cpp) and the replay of its kept inputs
// check: any text, read as a form's unit, goes through every routine of the rewriter. Each routine either
// ends normally, leaving no undo history, or raises the compiler's lexical error with the text, cursor and
// modified flag as they were before it. A uses unit added is listed after; a field added twice is written
// once; a handler added is found where it was put.
#include <vector>

#include "editor/ocstring.h"
#include "ide/ocL2.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "script/ScriptErrors.h"

namespace RewriterFuzzing {

inline String TextOf(const TMemoSource& S)
{
  TStringStream Stream;
  S.SaveToStream(Stream);
  return Stream.DataString();
}

// '' when every check holds, else what failed.
inline String RewriterUntrusted(const String& Input)
{
  TMemoSource S(nullptr);
  {
    TStringStream Stream(Input);
    S.LoadFromStream(Stream);
  }
  S.SetModified(false);
  String Failure;
  // Runs Step; false when it raised the lexical error (then the text must be as before).
  auto Run = [&](const char* Name, auto Step) {
    if (!Failure.empty()) return false;
    const String Before = TextOf(S);
    const bool Modified = S.Modified();
    const Integer Line = S.CursorLine(), Column = S.CursorColumn();
    try {
      Step();
    } catch (const ECompilerError&) {
      if (TextOf(S) != Before) Failure = String(Name) + " failed and left the text changed";
      else if (S.Modified() != Modified) Failure = String(Name) + " failed and changed the modified flag";
      else if (S.CursorLine() != Line || S.CursorColumn() != Column) Failure = String(Name) + " failed and moved the cursor";
      return false;
    } catch (const Exception& E) {
      Failure = String(Name) + " raised " + E.Message();
      return false;
    }
    if (S.UndoCount() != 0) Failure = String(Name) + " left an undo history";
    return Failure.empty();
  };

  const String Start = TextOf(S);
  bool Listed = false;
  if (Run("AddUsesUnit", [&] { Listed = AddUsesUnit(S, "StdCtrls", true); }) && !Listed) {
    // Not listed before: appended, or no uses clause and the text unchanged.
    const bool Changed = TextOf(S) != Start;
    bool Now = false;
    if (Run("AddUsesUnit again", [&] { Now = AddUsesUnit(S, "StdCtrls", false); }) && Now != Changed)
      Failure = Changed ? "the unit added to the uses clause is not listed" : "a unit is listed without a change";
  }
  Run("AddComponentField", [&] { AddComponentField(S, "Form1", "Button1", "TButton"); });
  const String Once = TextOf(S);
  Run("AddComponentField twice", [&] { AddComponentField(S, "Form1", "Button1", "TButton"); });
  if (Failure.empty() && TextOf(S) != Once) Failure = "a field added twice is written twice";
  bool Added = false;
  if (Run("AddMethod", [&] { Added = AddMethod(S, "Form1", "Button1Click", GetTypeData(TypeInfo<TNotifyEvent>())); }) &&
      Added) {
    Integer At = -1;
    bool Found = false;
    Run("FindMethodLine", [&] { Found = FindMethodLine(S, "Form1", "Button1Click", At); });
    if (Failure.empty() && !Found) Failure = "the handler added is not found";
  }
  TStringList Names;
  Run("ListClassMethods", [&] { ListClassMethods(S, "Form1", GetTypeData(TypeInfo<TNotifyEvent>()), Names); });
  Run("GetUsesList", [&] { GetUsesList(S, Names); });
  Run("AddUsesUnits", [&] {
    TStringList Units;
    Units.Add("Dialogs");
    Units.Add("ExtCtrls");
    AddUsesUnits(S, Units);
  });
  Run("RenameMethodText", [&] { RenameMethodText(S, "Form1", "Button1Click", "OkButtonClick"); });
  Run("RemoveComponentField", [&] { RemoveComponentField(S, "Form1", "Button1", "TButton"); });
  Run("RenameFormClass", [&] { RenameFormClass(S, "Form1", "Main"); });
  Run("RenameUnitHeader", [&] { RenameUnitHeader(S, "hello"); });
  return Failure;
}

}  // namespace RewriterFuzzing
