#include "script/SourceText.h"

#include <algorithm>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"
#include "script/Scanner.h"

namespace {

// The editor's rule: a byte that does not start a complete UTF-8 sequence is a character of its own.
Integer CharLength(const String& S, size_t Index)
{
  unsigned char B = static_cast<unsigned char>(S[Index]);
  size_t N = B < 0x80 ? 1 : B >= 0xC2 && B <= 0xDF ? 2 : B >= 0xE0 && B <= 0xEF ? 3 : B >= 0xF0 && B <= 0xF4 ? 4 : 1;
  if (N == 1 || Index + N > S.size()) return 1;
  for (size_t I = 1; I < N; ++I)
    if ((static_cast<unsigned char>(S[Index + I]) & 0xC0) != 0x80) return 1;
  return Integer(N);
}

Integer CharsBetween(const String& S, Integer From, Integer To)
{
  Integer Count = 0;
  for (Integer I = From; I < To; I += CharLength(S, size_t(I))) ++Count;
  return Count;
}

// Identifiers, registered constants and keywords: any of them may be a name in a unit that is also
// compiled elsewhere (a method called Read, a unit called Index).
bool IsWord(const THalToken& T)
{
  return T.Kind == tokIdentifier || T.Kind == tokConstant || (T.Kind >= kwFirst && T.Kind <= kwLast);
}

bool IsName(const THalToken& T, const String& Name) { return IsWord(T) && AnsiSameText(T.Text, Name); }

// A scanner over the unit text, with byte offsets of the tokens read and their line and column. Offsets
// are 0-based: a token's start is its first byte, its end the byte after it.
class TSourceScan {
public:
  explicit TSourceScan(TCustomMemoryStream& Source) : FScanner(TextOf(Source))
  {
    const String& S = FScanner.Source();
    size_t Zero = S.find('\0');  // the scanner's text ends there
    FLength = Integer(Zero == String::npos ? S.size() : Zero);
  }

  const THalToken& Next()
  {
    FPreviousEnd = End();
    return FScanner.GetToken();
  }
  // The end of the current token (past the text's end the scanner stands one beyond it).
  Integer End() const { return std::min(FScanner.Position(), FLength); }
  // The start of the current token, a word or a symbol.
  Integer Start() const
  {
    const THalToken& T = FScanner.Token();
    return End() - (IsWord(T) ? Integer(T.Text.size()) : 1);
  }
  // The end of the token read before the current one.
  Integer PreviousEnd() const { return FPreviousEnd; }
  const String& Text() const { return FScanner.Source(); }

  void Position(Integer Offset, Integer& Line, Integer& Column)
  {
    const String& S = FScanner.Source();
    if (Offset < FCountedTo) {
      FCountedTo = 0;
      FLine = 1;
    }
    for (; FCountedTo < Offset; ++FCountedTo) {
      char C = S[size_t(FCountedTo)];
      if (C == '\n' || (C == '\r' && (FCountedTo + 1 >= FLength || S[size_t(FCountedTo + 1)] != '\n'))) ++FLine;
    }
    Integer LineStart = Offset;
    while (LineStart > 0 && S[size_t(LineStart - 1)] != '\n' && S[size_t(LineStart - 1)] != '\r') --LineStart;
    Line = FLine;
    Column = 1 + CharsBetween(S, LineStart, Offset);
  }

private:
  static String TextOf(TCustomMemoryStream& Source)
  {
    if (Source.Size() <= 0) return String();
    return String(static_cast<const char*>(Source.Memory()), size_t(Source.Size()));
  }

  THalScanner FScanner;
  Integer FLength = 0;
  Integer FPreviousEnd = 0;
  Integer FCountedTo = 0;  // the line count holds for the text before this offset
  Integer FLine = 1;
};

}  // namespace

CORVANE_PUBLISHED(TPosListItem, C) {}
CORVANE_PUBLISHED(TPosList, C) {}

void TPosList::AddPos(Integer Line, Integer Column)
{
  auto* Item = static_cast<TPosListItem*>(Add());
  Item->SetLine(Line);
  Item->SetColumn(Column);
}

// Patterns of several tokens read the following tokens one by one; a token that breaks a pattern is tested
// again as the start of a new one.

bool FindFormVariable(TCustomMemoryStream& Source, const String& FormName, Integer& NameLine,
                      Integer& NameColumn, Integer& ClassEndLine, Integer& ClassEndColumn)
{
  TSourceScan S(Source);
  const String ClassName = "T" + FormName;
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd && T->Kind != kwImplementation) {
    if (T->Kind != kwVar) {
      T = &S.Next();
      continue;
    }
    T = &S.Next();
    if (!IsName(*T, FormName)) continue;
    Integer NameAt = S.Start();
    T = &S.Next();
    if (T->Kind != ':') continue;
    T = &S.Next();
    if (!IsName(*T, ClassName)) continue;
    S.Position(NameAt, NameLine, NameColumn);
    S.Position(S.End(), ClassEndLine, ClassEndColumn);
    return true;
  }
  return false;
}

bool FindFormClassName(TCustomMemoryStream& Source, const String& FormName, Integer& Line, Integer& Column)
{
  TSourceScan S(Source);
  const String ClassName = "T" + FormName;
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd) {
    if (T->Kind != kwType) {
      T = &S.Next();
      continue;
    }
    T = &S.Next();
    if (!IsName(*T, ClassName)) continue;
    S.Position(S.Start(), Line, Column);
    return true;
  }
  return false;
}

bool FindClassQualifiers(TCustomMemoryStream& Source, const String& FormName, TPosList& List)
{
  TSourceScan S(Source);
  const String ClassName = "T" + FormName;
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd && T->Kind != kwImplementation) T = &S.Next();
  bool Found = false;
  while (T->Kind != tokEnd) {
    if (!IsName(*T, ClassName)) {
      T = &S.Next();
      continue;
    }
    Integer At = S.Start();
    T = &S.Next();
    if (T->Kind != '.') continue;
    Integer Line, Column;
    S.Position(At, Line, Column);
    List.AddPos(Line, Column);
    Found = true;
    T = &S.Next();
  }
  return Found;
}

bool FindImplementationKeyword(TCustomMemoryStream& Source, Integer& Line, Integer& Column)
{
  TSourceScan S(Source);
  for (const THalToken* T = &S.Next(); T->Kind != tokEnd; T = &S.Next()) {
    if (T->Kind == kwImplementation) {
      S.Position(S.End(), Line, Column);
      return true;
    }
  }
  return false;
}

bool FindMethodDeclaration(TCustomMemoryStream& Source, const String& MethodName, Integer& Line,
                           Integer& Column)
{
  TSourceScan S(Source);
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd) {
    if (T->Kind != kwProcedure && T->Kind != kwFunction) {
      T = &S.Next();
      continue;
    }
    T = &S.Next();
    if (!IsName(*T, MethodName)) continue;
    Integer At = S.Start();
    T = &S.Next();
    if (T->Kind != '(') continue;
    S.Position(At, Line, Column);
    return true;
  }
  return false;
}

bool FindClassDeclaration(TCustomMemoryStream& Source, const String& ClassName, Integer& HeaderEndLine,
                          Integer& HeaderEndColumn, Integer& SectionLine, Integer& SectionColumn)
{
  TSourceScan S(Source);
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd) {
    if (!IsName(*T, ClassName)) {
      T = &S.Next();
      continue;
    }
    if ((T = &S.Next())->Kind != '=') continue;
    if ((T = &S.Next())->Kind != kwClass) continue;
    if ((T = &S.Next())->Kind != '(') continue;
    if (!IsWord(*(T = &S.Next()))) continue;
    if ((T = &S.Next())->Kind != ')') continue;
    Integer HeaderEnd = S.End();
    do T = &S.Next();
    while (T->Kind != tokEnd && T->Kind != kwPrivate);
    if (T->Kind == tokEnd) return false;
    S.Position(HeaderEnd, HeaderEndLine, HeaderEndColumn);
    S.Position(S.PreviousEnd(), SectionLine, SectionColumn);
    return true;
  }
  return false;
}

// The name's own token gives its start, so a line break, a tab or a comment between "unit" and the name
// makes no difference.
bool FindUnitName(TCustomMemoryStream& Source, Integer& Line, Integer& Column, Integer& Length)
{
  TSourceScan S(Source);
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd && T->Kind != kwUnit) T = &S.Next();
  if (T->Kind == tokEnd || !IsWord(*(T = &S.Next()))) return false;
  Integer At = S.Start();
  S.Position(At, Line, Column);
  Length = CharsBetween(S.Text(), At, S.End());
  return true;
}

bool FindUsesClause(TCustomMemoryStream& Source, bool InImplementation, Integer& UsesLine, Integer& UsesColumn,
                    Integer& EndLine, Integer& EndColumn)
{
  TSourceScan S(Source);
  const THalToken* T = &S.Next();
  if (InImplementation)
    while (T->Kind != tokEnd && T->Kind != kwImplementation) T = &S.Next();
  while (T->Kind != tokEnd && T->Kind != kwUses) T = &S.Next();
  if (T->Kind == tokEnd) return false;
  Integer UsesEnd = S.End();
  do T = &S.Next();
  while (T->Kind != tokEnd && T->Kind != ';');
  if (T->Kind == tokEnd) return false;
  S.Position(UsesEnd, UsesLine, UsesColumn);
  S.Position(S.PreviousEnd(), EndLine, EndColumn);
  return true;
}

bool FindMethodImplementation(TCustomMemoryStream& Source, const String& QualifiedName, Integer& StartLine,
                              Integer& StartColumn, Integer& EndLine, Integer& EndColumn)
{
  auto Dot = QualifiedName.find('.');
  if (Dot == String::npos) return false;
  const String ClassName = QualifiedName.substr(0, Dot), MethodName = QualifiedName.substr(Dot + 1);
  TSourceScan S(Source);
  const THalToken* T = &S.Next();
  while (T->Kind != tokEnd) {
    if (!IsName(*T, ClassName)) {
      T = &S.Next();
      continue;
    }
    Integer At = S.Start();
    if ((T = &S.Next())->Kind != '.') continue;
    if (!IsName(*(T = &S.Next()), MethodName)) continue;
    S.Position(At, StartLine, StartColumn);
    S.Position(S.End(), EndLine, EndColumn);
    return true;
  }
  return false;
}

// The blocks that "end" closes are followed so that the "end." of a main block is told from the unit's
// bare "end.": "begin", "record", a class, interface or object type that is not a forward declaration, and
// "case" (but a record's variant part, which has no "end" of its own), "try" and "asm".
bool FindImplementationEnd(TCustomMemoryStream& Source, Integer& Line, Integer& Column)
{
  enum TBlock { bkBegin, bkRecord, bkOther };
  struct TOpen {
    TBlock Kind;
    Integer At;
  };
  std::vector<TOpen> Open;
  TSourceScan S(Source);
  Integer Previous = tokEnd;  // the kind of the token before the current one
  const THalToken* T = &S.Next();
  auto Advance = [&] {
    Previous = T->Kind;
    T = &S.Next();
  };
  while (T->Kind != tokEnd) {
    switch (T->Kind) {
      case kwInitialization:
        S.Position(S.Start(), Line, Column);
        return true;
      case kwBegin:
        Open.push_back({bkBegin, S.Start()});
        Advance();
        continue;
      case kwRecord:
        Open.push_back({bkRecord, S.Start()});
        Advance();
        continue;
      case kwClass:
      case kwInterface: {
        if (Previous != '=') break;
        Advance();
        if (T->Kind == '(') {
          while (T->Kind != tokEnd && T->Kind != ')') Advance();
          if (T->Kind == tokEnd) return false;
          Advance();
        }
        bool Forward = T->Kind == ';' || (T->Kind == tokIdentifier && T->Text == "OF");
        if (!Forward) Open.push_back({bkOther, S.Start()});
        continue;  // the token after the header may start something itself
      }
      case kwEnd: {
        Integer EndAt = S.Start();
        bool ClosedMainBlock = Open.size() == 1 && Open.back().Kind == bkBegin;
        Integer BeginAt = ClosedMainBlock ? Open.back().At : 0;
        if (!Open.empty()) Open.pop_back();
        Advance();
        if (T->Kind == '.' && Open.empty()) {
          S.Position(ClosedMainBlock ? BeginAt : EndAt, Line, Column);
          return true;
        }
        continue;
      }
      case tokIdentifier:
        if (T->Text == "TRY" || T->Text == "ASM" || (T->Text == "OBJECT" && Previous == '='))
          Open.push_back({bkOther, S.Start()});
        else if (T->Text == "CASE" && (Open.empty() || Open.back().Kind != bkRecord))
          Open.push_back({bkOther, S.Start()});
        break;
      default:
        break;
    }
    Advance();
  }
  return false;
}
