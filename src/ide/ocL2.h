#pragma once
// The unit rewriter: the edits that keep a form's unit in step with the form. Each routine works on the
// unit's text model and finds its places with the script engine's source-text services, which see the
// text as it was when the routine started. A routine that edits does so as one change of the text model
// (code 51), which cannot be undone: the undo history is emptied when it ends. One that fails half way (a
// lexical error in the unit) puts the text back as it was before raising. Portable.
#include <vector>

#include "editor/ocstring.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

class TStrings;

// One rewrite of a unit for its lifetime: the text as it was (for the source-text services), the change
// bracket around the edits, and, when the scope ends by an exception, the text, cursor and modified flag
// put back. The undo history is emptied in every case. Rewrites nest: a caller that makes several holds
// one around them, so that a failure in the last undoes the first. Positions are 0-based.
class TUnitRewrite {
public:
  explicit TUnitRewrite(TMemoSource& Source);
  ~TUnitRewrite();
  TUnitRewrite(const TUnitRewrite&) = delete;
  TUnitRewrite& operator=(const TUnitRewrite&) = delete;

  TCustomMemoryStream& Text();
  // The old text from one position to another, lines joined by CR LF.
  String Range(Integer Line1, Integer Column1, Integer Line2, Integer Column2) const;
  // The current text between the positions replaced by With (lines split at CR LF).
  void Replace(Integer Line1, Integer Column1, Integer Line2, Integer Column2, const String& With);

  TMemoSource& S;

private:
  String Line(Integer L) const;

  int FExceptions;
  std::vector<String> FLines;
  TMemoryStream FText;
  bool FModified = false;
  Integer FCursorLine = 0, FCursorColumn = 0;
};

// Name can name a component, a form or a unit: an identifier that is no keyword of the script language.
bool IsValidNewName(const String& Name);

// The header of method MethodName of the method type TypeData: "procedure TForm1.Button1Click(Sender:
// TObject);" (ClassName Form1; no "T" + class and dot when ClassName is empty). Parameters that share
// flags and type share a group.
String MethodHeaderText(const String& ClassName, const String& MethodName, PTypeData TypeData);

// The methods with a parameter list declared in the published part of class "T" + FormName (a header over
// several lines counts once); with TypeData only those whose parameter list is TypeData's.
void ListClassMethods(TMemoSource& Source, const String& FormName, PTypeData TypeData, TStrings& Names);

// Whether the first uses clause lists UnitName; when it does not and DoAdd, UnitName is appended to it (on
// a line of its own when the line would pass column 80). False without a uses clause.
bool AddUsesUnit(TMemoSource& Source, const String& UnitName, bool DoAdd);
// Adds Names to the implementation's uses clause, making one after "implementation" when there is none.
void AddUsesUnits(TMemoSource& Source, const TStrings& Names);
// The names of the implementation's uses clause; false when it has none.
bool GetUsesList(TMemoSource& Source, TStrings& Names);

// Takes the field "CurName: ClassName;" out of the published part of class "T" + FormName.
void RemoveComponentField(TMemoSource& Source, const String& FormName, const String& CurName,
                          const String& ClassName);
// Declares the field "NewName: ClassName;" in the published part of class "T" + FormName, before its first
// method declaration; a field already declared so is not written again.
void AddComponentField(TMemoSource& Source, const String& FormName, const String& NewName,
                       const String& ClassName);
// The form's class, its form variable and every method qualifier renamed from "T" + OldName to "T" +
// NewName.
void RenameFormClass(TMemoSource& Source, const String& OldName, const String& NewName);
// The name after "unit" becomes NewUnitName.
void RenameUnitHeader(TMemoSource& Source, const String& NewUnitName);

// Method Name of class "T" + FormName: its declaration appended to the published part and its skeleton
// (header, begin, an empty line, end) put before "initialization" or the unit's end. False, with nothing
// changed, when the unit has no place for the skeleton.
bool AddMethod(TMemoSource& Source, const String& FormName, const String& Name, PTypeData TypeData);
// The implementation "T" + FormName + "." + CurName and the declaration of CurName renamed to NewName.
void RenameMethodText(TMemoSource& Source, const String& FormName, const String& CurName, const String& NewName);
// The 0-based line of the header of method Name of class "T" + FormName; false when the unit has none.
bool FindMethodLine(TMemoSource& Source, const String& FormName, const String& Name, Integer& Line);
