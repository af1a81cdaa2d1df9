#pragma once
// Source-text services: where things stand in a unit's text, for the environment's unit rewriter. Each
// service runs the script scanner over the text (so comments and strings are skipped as the compiler skips
// them) until its pattern is found or the text ends. Positions are 1-based lines and columns; lines end as
// the editor ends them (CR LF, LF or a lone CR) and columns count characters, as the editor does. A
// position "at" a token is its first character, one "after" a token the character that follows it. Names
// match ignoring case. Every service gives False, leaving its out values alone, when the text ends without
// a match; a lexical fault in the text (an unterminated comment or string) raises ECompilerError.
// Portable.
#include "platform/classes/Collections.h"
#include "platform/classes/Streams.h"

// One text position.
class TPosListItem : public TCollectionItem {
  CORVANE_CLASS(TPosListItem, TCollectionItem, "SourceText")
public:
  using TCollectionItem::TCollectionItem;
  Integer Line() const { return FLine; }
  void SetLine(Integer Value) { FLine = Value; }
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value) { FColumn = Value; }

private:
  Integer FLine = 0;
  Integer FColumn = 0;
};

class TPosList : public TCollection {
  CORVANE_CLASS(TPosList, TCollection, "SourceText")
public:
  TPosList() : TCollection(TPosListItem::StaticClass()) {}
  TPosListItem* Items(Integer Index) const { return static_cast<TPosListItem*>(TCollection::Items(Index)); }
  void AddPos(Integer Line, Integer Column);
};

// The variable FormName of class "T" + FormName declared first in a var section ("var Form1: TForm1"),
// before "implementation": the position at the name and the position after the class name.
bool FindFormVariable(TCustomMemoryStream& Source, const String& FormName, Integer& NameLine,
                      Integer& NameColumn, Integer& ClassEndLine, Integer& ClassEndColumn);
// "type" directly followed by "T" + FormName: the position at that class name.
bool FindFormClassName(TCustomMemoryStream& Source, const String& FormName, Integer& Line, Integer& Column);
// After "implementation", every "T" + FormName followed by "." (the qualifiers of the form's method
// implementations) is added to List, in text order; True when any was.
bool FindClassQualifiers(TCustomMemoryStream& Source, const String& FormName, TPosList& List);
// The position after "implementation".
bool FindImplementationKeyword(TCustomMemoryStream& Source, Integer& Line, Integer& Column);
// "procedure" or "function", MethodName and "(": the position at the name. Methods without a parameter
// list are not found.
bool FindMethodDeclaration(TCustomMemoryStream& Source, const String& MethodName, Integer& Line,
                           Integer& Column);
// ClassName "=" "class" "(" parent ")": the position after ")" and, where published members are added, the
// position just after the last token before the next "private". False when either is missing.
bool FindClassDeclaration(TCustomMemoryStream& Source, const String& ClassName, Integer& HeaderEndLine,
                          Integer& HeaderEndColumn, Integer& SectionLine, Integer& SectionColumn);
// The name after "unit": its position and its length in characters.
bool FindUnitName(TCustomMemoryStream& Source, Integer& Line, Integer& Column, Integer& Length);
// The first "uses" (with InImplementation the first one after "implementation"): the position after
// "uses" and the position just after the last token before the clause's closing ";".
bool FindUsesClause(TCustomMemoryStream& Source, bool InImplementation, Integer& UsesLine, Integer& UsesColumn,
                    Integer& EndLine, Integer& EndColumn);
// The first "Class" "." "Method" for QualifiedName "Class.Method": the position at Class and the position
// after Method.
bool FindMethodImplementation(TCustomMemoryStream& Source, const String& QualifiedName, Integer& StartLine,
                              Integer& StartColumn, Integer& EndLine, Integer& EndColumn);
// Where new method bodies go: at "initialization" when the unit has one; else at the "begin" of the unit's
// main block when it has one ("begin ... end."), so that the bodies stay outside it; else at the "end" of
// the final "end.".
bool FindImplementationEnd(TCustomMemoryStream& Source, Integer& Line, Integer& Column);
