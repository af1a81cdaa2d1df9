/*
 * Rewrites the Pascal text of a form's unit to follow the designer: uses clauses, component
 * fields, form class, variable and unit names, and event methods. The Find functions report
 * 1-based places in a copy of the text, At makes them 0-based, and Replace changes the live
 * source. The copy is not refreshed, so places are looked up first and changes run from the later
 * place to the earlier. TUnitRewrite spans one such edit: it opens the update, and its destructor
 * closes it, putting the old lines back when an exception ended the edit.
 */
#include "ide/ocL2.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "editor/ocstringChars.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/SysStrings.h"
#include "script/Scanner.h"
#include "script/SourceText.h"

namespace {

struct TPos {
  Integer Line = 0;
  Integer Column = 0;
};

// A position of the source-text services (1-based) as the text model takes it.
TPos At(Integer Line, Integer Column) { return {Line - 1, Column - 1}; }

}  // namespace

// Everything needed to undo the edit is taken before the update begins. FExceptions holds the
// count of exceptions already in flight, which the destructor compares with.
TUnitRewrite::TUnitRewrite(TMemoSource& Source) : S(Source), FExceptions(std::uncaught_exceptions())
{
  for (Integer I = 0; I < S.LineCount(); ++I) FLines.push_back(S.LineText(I));
  FModified = S.Modified();
  FCursorLine = S.CursorLine();
  FCursorColumn = S.CursorColumn();
  S.SaveToStream(FText);
  S.BeginUpdateKeepSelection(ccRewriterEdit);
  TMemoSource::ClearColumnBlockFlag();
  // Replace inserts through the editor's own functions; in overwrite mode these could type over
  // the text that follows.
  S.SetInsertMode();
}

TUnitRewrite::~TUnitRewrite()
{
  // A higher count means that this edit was left by an exception. Comparing counts, not testing
  // for zero, keeps an edit made during another exception's cleanup from being taken as failed: 1
  // at the start and 1 here is a success.
  const bool Failed = std::uncaught_exceptions() > FExceptions;
  try {
    if (Failed) {
      S.Lines().Clear();
      for (const String& L : FLines) S.Lines().Add(L);
      S.SetSelection(smNone, 0, 0, 0, 0);
      S.MoveCursorTo(FCursorColumn, FCursorLine);
    }
    S.EndUpdate();
    if (Failed) S.SetModified(FModified);  // after the change that marked it
  } catch (...) {
  }
  // The undo history goes after a successful edit and a failed one alike, so the user cannot step
  // back into a half-made rewrite.
  S.ClearUndo();
}

TCustomMemoryStream& TUnitRewrite::Text()
{
  // Rewound on each call, so several searches in a row all scan from the start. The text is the
  // one from before the edit, whatever Replace has done since.
  FText.SetPosition(0);
  return FText;
}

String TUnitRewrite::Line(Integer L) const
{
  // Also from the old text; a line number outside it gives an empty string.
  return L >= 0 && L < Integer(FLines.size()) ? FLines[size_t(L)] : String();
}

// The end column is not included: in "uses A, B;" columns 5 to 9 give "A, B". Lines are joined
// with "\r\n", whatever break the source had.
String TUnitRewrite::Range(Integer Line1, Integer Column1, Integer Line2, Integer Column2) const
{
  if (Line1 == Line2) return MemoChars::CopyChars(Line(Line1), Column1, Column2 - Column1);
  String R = MemoChars::CopyChars(Line(Line1), Column1);
  for (Integer L = Line1 + 1; L < Line2; ++L) R += "\r\n" + Line(L);
  return R + "\r\n" + MemoChars::CopyChars(Line(Line2), 0, Column2);
}

void TUnitRewrite::Replace(Integer Line1, Integer Column1, Integer Line2, Integer Column2, const String& With)
{
  // Equal positions make a plain insertion. Otherwise the old text is deleted first, and the new
  // one goes in where it began.
  if (Line1 != Line2 || Column1 != Column2) {
    S.SetSelection(smStream, Column1, Line1, Column2, Line2);
    S.DeleteSelection();
  }
  S.MoveCursorTo(Column1, Line1);
  if (!With.empty()) S.InsertTextBlock(With);
  S.SetSelection(smNone, 0, 0, 0, 0);
}

namespace {

// The rewrite's places as 0-based positions.
class TRewrite : public TUnitRewrite {
public:
  using TUnitRewrite::TUnitRewrite;
  String Range(TPos A, TPos B) const { return TUnitRewrite::Range(A.Line, A.Column, B.Line, B.Column); }
  void Replace(TPos A, TPos B, const String& With) { TUnitRewrite::Replace(A.Line, A.Column, B.Line, B.Column, With); }
};


String WithoutBlanks(const String& S)
{
  String R;
  for (char C : S)
    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') R += C;
  return R;
}

std::vector<String> SplitLines(const String& Text)
{
  // Starts with one line, so empty text gives one empty line and text ending in a break gives an
  // empty last one; JoinLines then restores the same number of breaks. "\r\n", "\r" and "\n" each
  // count as one break.
  std::vector<String> Lines(1);
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    if (Text[I] == '\r' || Text[I] == '\n') Lines.emplace_back();
    else Lines.back() += Text[I];
  }
  return Lines;
}

String JoinLines(const std::vector<String>& Lines)
{
  String R;
  for (size_t I = 0; I < Lines.size(); ++I) R += (I ? "\r\n" : "") + Lines[I];
  return R;
}

// The published part of class "T" + FormName: from after the class header's ")" to just after the last
// token before "private". False when the class is not declared so.
bool PublishedPart(TRewrite& R, const String& FormName, TPos& Start, TPos& End)
{
  Integer HL = 0, HC = 0, SL = 0, SC = 0;
  if (!FindClassDeclaration(R.Text(), "T" + FormName, HL, HC, SL, SC)) return false;
  Start = At(HL, HC);
  End = At(SL, SC);
  return true;
}

// The method declarations of a published part, each header on one line.
std::vector<String> MethodLines(const std::vector<String>& Part)
{
  std::vector<String> Lines;
  for (size_t I = 0; I < Part.size(); ++I) {
    String L = Part[I];
    // A header written over several lines becomes one; one left open at the part's end stays as it is.
    while (L.find('(') != String::npos && L.find(')') == String::npos && I + 1 < Part.size()) L += Part[++I];
    Lines.push_back(L);
  }
  return Lines;
}

// The uses clause's names: the text between "uses" and ";" without blanks and line breaks, split at commas.
std::vector<String> UsesNames(TRewrite& R, bool InImplementation, TPos& End, bool& Found)
{
  Integer UL = 0, UC = 0, EL = 0, EC = 0;
  Found = FindUsesClause(R.Text(), InImplementation, UL, UC, EL, EC);
  std::vector<String> Names;
  if (!Found) return Names;
  End = At(EL, EC);
  String Body = WithoutBlanks(R.Range(At(UL, UC), End));
  size_t From = 0;
  for (size_t Comma; (Comma = Body.find(',', From)) != String::npos; From = Comma + 1)
    Names.push_back(Body.substr(From, Comma - From));
  // The last name has no comma after it. An empty clause therefore gives one empty name, which
  // GetUsesList leaves out.
  Names.push_back(Body.substr(From));
  return Names;
}

bool Listed(const std::vector<String>& Names, const String& Name)
{
  // Pascal names do not differ by case, so neither do these.
  for (const String& N : Names)
    if (SameText(N, Name)) return true;
  return false;
}

}  // namespace

bool IsValidNewName(const String& Name)
{
  // The keyword table is searched in upper case, so "begin" and "Begin" are both refused.
  return IsValidIdent(Name) && !KeywordTable().Find(UpperCase(Name));
}

// Builds the header from the event's type data. ClassName comes without its "T", and an empty one
// gives the form used inside the class: Form1 and FormMouseMove give "procedure
// TForm1.FormMouseMove(Sender: TObject; ...);", without Form1 "procedure FormMouseMove(...);".
String MethodHeaderText(const String& ClassName, const String& MethodName, PTypeData TypeData)
{
  const bool Function = TypeData->MethodKind == mkFunction || TypeData->MethodKind == mkClassFunction;
  String Text = String(Function ? "function" : "procedure") + " ";
  if (!ClassName.empty()) Text += "T" + ClassName + ".";
  Text += MethodName;
  if (!TypeData->ParamList.empty()) {
    std::vector<String> Groups;
    const TParamData* Previous = nullptr;
    String PreviousType;
    for (const TParamData& P : TypeData->ParamList) {
      const String Type = P.Flags.Contains(pfArray) ? "Array of " + P.TypeName : P.TypeName;
      // Neighbouring parameters with the same flags and type share one group: after "X: Integer"
      // the parameter Y goes in before the colon, which gives "X, Y: Integer". The same type
      // further apart starts a new group, since the order must hold.
      if (Previous && Previous->Flags == P.Flags && SameText(PreviousType, Type)) {
        String& Group = Groups.back();
        Group.insert(Group.find(':'), ", " + P.ParamName);
      } else {
        String Prefix;
        if (P.Flags.Contains(pfVar)) Prefix = "var ";
        else if (P.Flags.Contains(pfConst)) Prefix = "const ";
        else if (P.Flags.Contains(pfOut)) Prefix = "out ";
        Groups.push_back(Prefix + P.ParamName + ": " + Type);
      }
      Previous = &P;
      PreviousType = Type;
    }
    Text += "(";
    for (size_t I = 0; I < Groups.size(); ++I) Text += (I ? "; " : "") + Groups[I];
    Text += ")";
  }
  if (Function) Text += ": " + TypeData->ResultType;
  return Text + ";";
}

// Reads the source without a TUnitRewrite, so its text and undo history stay as they are. Without
// TypeData every method with a parameter list is added, otherwise those whose list matches.
void ListClassMethods(TMemoSource& Source, const String& FormName, PTypeData TypeData, TStrings& Names)
{
  TMemoryStream Text;
  Source.SaveToStream(Text);
  Text.SetPosition(0);
  Integer HL = 0, HC = 0, SL = 0, SC = 0;
  if (!FindClassDeclaration(Text, "T" + FormName, HL, HC, SL, SC)) return;
  std::vector<String> All;
  for (Integer I = 0; I < Source.LineCount(); ++I) All.push_back(Source.LineText(I));
  std::vector<String> Part;
  for (Integer L = HL - 1; L <= SL - 1 && L < Integer(All.size()); ++L) {
    String Line = All[size_t(L)];
    // The end is cut before the start: when the class stands on one line, cutting the start first
    // would shift the column SC refers to.
    if (L == SL - 1) Line = MemoChars::CopyChars(Line, 0, SC - 1);
    if (L == HL - 1) Line = MemoChars::CopyChars(Line, HC - 1);
    Part.push_back(Line);
  }
  String Sig;
  if (TypeData) {
    const String Header = MethodHeaderText("", "", TypeData);
    // Just the part from "(" on is compared, without blanks and case, so parameter names and a
    // result type count too. The min keeps substr in range when the header has no "(".
    Sig = WithoutBlanks(Header.substr(std::min(Header.find('('), Header.size())));
  }
  for (const String& Line : MethodLines(Part)) {
    const size_t Open = Line.find('(');
    // Fields and headers without a parameter list end here.
    if (Open == String::npos || Line.find(')') == String::npos) continue;
    const String LineSig = WithoutBlanks(Line.substr(Open));
    String Name = TrimRight(Line.substr(0, Open));
    // The name is the last word before "(": "    procedure Button1Click(Sender: TObject);" gives
    // Button1Click.
    const size_t Blank = Name.find_last_of(" \t");
    if (Blank != String::npos) Name = Name.substr(Blank + 1);
    if (Name.empty()) continue;
    if (Sig.empty() || SameText(LineSig, Sig)) Names.Add(Name);
  }
}

// Works on the interface's uses clause. True means that the unit was there already or the name is
// empty; a unit added just now still gives false, as does a missing clause.
bool AddUsesUnit(TMemoSource& Source, const String& UnitName, bool DoAdd)
{
  TRewrite R(Source);
  TPos End;
  bool Found = false;
  const std::vector<String> Names = UsesNames(R, false, End, Found);
  if (!Found) return false;
  if (UnitName.empty() || Listed(Names, UnitName)) return true;
  if (!DoAdd) return false;
  // The 3 stands for the comma, the blank and the semicolon. With the clause ending at column 70 a
  // name of 7 characters makes 80 and stays on the line; one of 8 goes to the next.
  if (Integer(UnitName.size()) + End.Column + 3 > 80) {
    R.Replace(End, End, ",");
    // The cursor must stand just behind the new comma, because NewLine breaks the line where the
    // cursor is.
    Source.MoveCursorTo(End.Column + 1, End.Line);
    Source.NewLine();
    Source.InsertText(UnitName);
  } else {
    R.Replace(End, End, ", " + UnitName);
  }
  return false;
}

// Adds to the implementation's uses clause. Names already in it are not looked for, so the caller
// must leave them out.
void AddUsesUnits(TMemoSource& Source, const TStrings& Names)
{
  if (Names.Count() == 0) return;
  String Text = Names[0];
  Integer Running = Integer(Names[0].size());
  for (Integer I = 1; I < Names.Count(); ++I) {
    const String& Name = Names[I];
    Text += ", ";
    // At a running length of 68 a name of 5 characters reaches 75 and starts a new line; the count
    // restarts at the 5 blanks of the indent and stands at 12 after the name.
    if (Integer(Name.size()) + Running + 2 >= 75) {
      Text += "\r\n     ";
      Running = 5;
    }
    Text += Name;
    Running += Integer(Name.size()) + 2;
  }
  TRewrite R(Source);
  Integer UL = 0, UC = 0, EL = 0, EC = 0;
  if (FindUsesClause(R.Text(), true, UL, UC, EL, EC)) {
    const TPos End = At(EL, EC);
    // Only the first line of Text joins the existing line; the others were already broken above.
    const bool Wrap = Integer(SplitLines(Text).front().size()) + End.Column > 80;
    R.Replace(End, End, Wrap ? ", \r\n     " + Text : ", " + Text);
    return;
  }
  Integer IL = 0, IC = 0;
  // Without a uses clause one is made at the implementation keyword; without that keyword the
  // source stays unchanged.
  if (FindImplementationKeyword(R.Text(), IL, IC)) R.Replace(At(IL, IC), At(IL, IC), "\r\n\r\nuses " + Text + ";");
}

bool GetUsesList(TMemoSource& Source, TStrings& Names)
{
  TRewrite R(Source);
  TPos End;
  bool Found = false;
  for (const String& Name : UsesNames(R, true, End, Found))
    if (!Name.empty()) Names.Add(Name);
  // Tells whether the clause exists, even when no name was added.
  return Found;
}

void RemoveComponentField(TMemoSource& Source, const String& FormName, const String& CurName,
                          const String& ClassName)
{
  if (CurName.empty()) return;
  TRewrite R(Source);
  TPos Start, End;
  if (!PublishedPart(R, FormName, Start, End)) return;
  std::vector<String> Part = SplitLines(R.Range(Start, End));
  // Compared without blanks and case, so "button1 : TButton;" matches Button1. A line that
  // declares several fields together does not match and stays.
  const String Decl = UpperCase(WithoutBlanks(CurName + ":" + ClassName + ";"));
  for (size_t I = 0; I < Part.size(); ++I)
    if (UpperCase(WithoutBlanks(Part[I])) == Decl) {
      Part.erase(Part.begin() + std::ptrdiff_t(I));
      // The line goes with its line break: the part keeps the header's remainder as its first line.
      if (Part.empty()) Part.emplace_back();
      R.Replace(Start, End, JoinLines(Part));
      // Stops at the first match: Part was changed and already written back.
      return;
    }
}

void AddComponentField(TMemoSource& Source, const String& FormName, const String& NewName,
                       const String& ClassName)
{
  if (NewName.empty()) return;
  TRewrite R(Source);
  TPos Start, End;
  if (!PublishedPart(R, FormName, Start, End)) return;
  std::vector<String> Part = SplitLines(R.Range(Start, End));
  const String Decl = NewName + ": " + ClassName + ";";
  for (const String& Line : Part)
    if (SameText(WithoutBlanks(Line), WithoutBlanks(Decl))) return;  // a removed component's field, kept
  // Object Pascal wants fields before methods, so the new one goes ahead of the first line with a
  // "(", or at the end of the part when there is none.
  size_t At = 0;
  while (At < Part.size() && Part[At].find('(') == String::npos) ++At;
  // The first line is what follows the class header on its line: a field never goes before it.
  if (At == 0) {
    // The empty line ends the header's line, and the text that stood there moves below the new
    // field.
    Part.insert(Part.begin(), String());
    At = 1;
  }
  Part.insert(Part.begin() + std::ptrdiff_t(At), "    " + Decl);
  R.Replace(Start, End, JoinLines(Part));
}

void RenameFormClass(TMemoSource& Source, const String& OldName, const String& NewName)
{
  TRewrite R(Source);
  struct TEdit {
    TPos A, B;
    String Text;
  };
  std::vector<TEdit> Edits;
  // Counted in characters, not bytes, because the columns are characters.
  const Integer OldClass = MemoChars::CharCount("T" + OldName);
  Integer L = 0, C = 0;
  if (FindFormClassName(R.Text(), OldName, L, C)) {
    const TPos P = At(L, C);
    Edits.push_back({P, {P.Line, P.Column + OldClass}, "T" + NewName});
  }
  Integer NL = 0, NC = 0, EL = 0, EC = 0;
  // Name and type of the form variable are replaced as one piece, so this place does not need a
  // separate edit for the class name.
  if (FindFormVariable(R.Text(), OldName, NL, NC, EL, EC))
    Edits.push_back({At(NL, NC), At(EL, EC), NewName + ": T" + NewName});
  TPosList Qualifiers;
  if (FindClassQualifiers(R.Text(), OldName, Qualifiers))
    for (Integer I = 0; I < Qualifiers.Count(); ++I) {
      const TPos P = At(Qualifiers.Items(I)->Line(), Qualifiers.Items(I)->Column());
      Edits.push_back({P, {P.Line, P.Column + OldClass}, "T" + NewName});
    }
  // From the last place back, so that every position still means the text it was found in.
  std::sort(Edits.begin(), Edits.end(), [](const TEdit& X, const TEdit& Y) {
    return X.A.Line != Y.A.Line ? X.A.Line > Y.A.Line : X.A.Column > Y.A.Column;
  });
  for (const TEdit& E : Edits) R.Replace(E.A, E.B, E.Text);
}

// Changes the name in the unit header alone; without a header nothing happens.
void RenameUnitHeader(TMemoSource& Source, const String& NewUnitName)
{
  TRewrite R(Source);
  Integer L = 0, C = 0, Length = 0;
  if (!FindUnitName(R.Text(), L, C, Length)) return;
  const TPos P = At(L, C);
  R.Replace(P, {P.Line, P.Column + Length}, NewUnitName);
}

bool AddMethod(TMemoSource& Source, const String& FormName, const String& Name, PTypeData TypeData)
{
  TRewrite R(Source);
  Integer IL = 0, IC = 0;
  // Checked before any change, so false means an untouched source. True promises the body only:
  // when the published part is not found, no declaration is added.
  if (!FindImplementationEnd(R.Text(), IL, IC)) return false;
  TPos Start, End;
  const bool Declared = PublishedPart(R, FormName, Start, End);
  // The skeleton first: it lies after the class, so the class's positions still hold.
  const TPos Body = At(IL, IC);
  R.Replace(Body, Body, MethodHeaderText(FormName, Name, TypeData) + "\r\nbegin\r\n\r\nend;\r\n\r\n\r\n");
  // End lies right behind the last token of the part, so the declaration brings its own line break
  // and indent.
  if (Declared) R.Replace(End, End, "\r\n    " + MethodHeaderText("", Name, TypeData));
  return true;
}

void RenameMethodText(TMemoSource& Source, const String& FormName, const String& CurName, const String& NewName)
{
  // Names that differ only in case or outer blanks count as the same, and nothing is rewritten.
  if (SameText(Trim(CurName), Trim(NewName))) return;
  TRewrite R(Source);
  const String Cur = Trim(CurName), New = Trim(NewName);
  Integer SL = 0, SC = 0, EL = 0, EC = 0;
  Integer DL = 0, DC = 0;
  // Both places are looked up in the unchanged text. Either may be missing; the other is still
  // renamed.
  const bool Implemented = FindMethodImplementation(R.Text(), "T" + FormName + "." + Cur, SL, SC, EL, EC);
  const bool Declared = FindMethodDeclaration(R.Text(), Cur, DL, DC);
  // The implementation lies later in the text: changed first, the declaration's place still holds.
  if (Implemented) R.Replace(At(SL, SC), At(EL, EC), "T" + FormName + "." + New);
  if (Declared) {
    const TPos P = At(DL, DC);
    R.Replace(P, {P.Line, P.Column + MemoChars::CharCount(Cur)}, New);
  }
}

bool FindMethodLine(TMemoSource& Source, const String& FormName, const String& Name, Integer& Line)
{
  TMemoryStream Text;
  Source.SaveToStream(Text);
  Text.SetPosition(0);
  Integer SL = 0, SC = 0, EL = 0, EC = 0;
  if (!FindMethodImplementation(Text, "T" + FormName + "." + Trim(Name), SL, SC, EL, EC)) return false;
  // Turned into the source's 0-based line. Line keeps its value when the method is not found.
  Line = SL - 1;
  return true;
}
