#include "editor/OCSearch.h"

#include <algorithm>

#include "editor/ocstringChars.h"
#include "editor/ocstring.h"
#include "foundation/occonst.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using MemoChars::CharLength;

namespace {
class TSilentSearchHost : public IMemoSearchHost {
public:
  void SearchNotFound(const String&) override {}
  TReplaceAnswer AskReplace(const String&) override { return TReplaceAnswer::Yes; }
  void LoadSearchOptions(TSearchOptions&) override {}
  void SaveSearchOptions(const TSearchOptions&) override {}
};

TSilentSearchHost SilentHost;
IMemoSearchHost* CurrentHost = &SilentHost;

// A line as the search compares it: upper-cased character by character unless the search is case-sensitive
// (a character's capital may take other bytes, never another count of characters), with the byte where
// each column starts. A line of single bytes maps columns to bytes one to one.
class TSearchLine {
public:
  TSearchLine(const String& Line, bool CaseSensitive)
  {
    const bool Ascii = std::all_of(Line.begin(), Line.end(), [](char C) { return (unsigned char)C < 0x80; });
    if (CaseSensitive && Ascii) {
      FText = &Line;
      FColumns = Integer(Line.size());
      return;
    }
    FOwn.reserve(Line.size());
    if (!Ascii) FStarts.reserve(Line.size() + 1);
    for (size_t I = 0; I < Line.size();) {
      const size_t N = size_t(CharLength(Line, I));
      if (!Ascii) FStarts.push_back(Integer(FOwn.size()));
      if (CaseSensitive) FOwn.append(Line, I, N);
      else if (N == 1) FOwn += AsciiUpper(Line[I]);
      else FOwn += AnsiUpperCase(Line.substr(I, N));
      I += N;
    }
    FColumns = Ascii ? Integer(Line.size()) : Integer(FStarts.size());
    if (!Ascii) FStarts.push_back(Integer(FOwn.size()));
    FText = &FOwn;
  }

  const String& Text() const { return *FText; }
  Integer Columns() const { return FColumns; }
  Integer ByteOf(Integer Column) const { return FStarts.empty() ? Column : FStarts[size_t(Column)]; }
  // The column starting at byte Byte, -1 when Byte falls inside a character.
  Integer ColumnAt(Integer Byte) const
  {
    if (FStarts.empty()) return Byte;
    auto It = std::lower_bound(FStarts.begin(), FStarts.end(), Byte);
    return It != FStarts.end() && *It == Byte ? Integer(It - FStarts.begin()) : -1;
  }

private:
  static char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }
  const String* FText = nullptr;
  String FOwn;
  std::vector<Integer> FStarts;  // empty: a column is a byte
  Integer FColumns = 0;
};

// What one search looks for.
struct TNeedle {
  String Text;  // upper-cased unless case-sensitive
  Integer Chars = 0;
  bool WholeWords = false;
};

// The occurrences of Needle in Line (the source's line, or a line of the selection) starting in columns
// From to To: the first of them, or with Last the last; -1 when there is none. A whole-word search tries
// every occurrence of the line until one stands between delimiters.
Integer FindInLine(const TMemoSource& Source, const String& Line, const TNeedle& Needle, bool CaseSensitive,
                   Integer From, Integer To, bool Last)
{
  if (To < From || Line.size() < Needle.Text.size()) return -1;
  const TSearchLine S(Line, CaseSensitive);
  if (From > S.Columns()) return -1;
  const Integer Length = Integer(Needle.Text.size());
  Integer Found = -1;
  for (size_t Byte = S.Text().find(Needle.Text, size_t(S.ByteOf(From))); Byte != String::npos;
       Byte = S.Text().find(Needle.Text, Byte + 1)) {
    const Integer Column = S.ColumnAt(Integer(Byte));
    if (Column < 0) continue;  // inside a character
    if (Column > To) break;
    const Integer End = Column + Needle.Chars;
    if (End > S.Columns() || S.ByteOf(End) != Integer(Byte) + Length) continue;
    if (Needle.WholeWords &&
        ((Column > 0 && !Source.IsDelimiter(Line, MemoChars::ByteOfColumn(Line, Column - 1))) ||
         !Source.IsDelimiter(Line, MemoChars::ByteOfColumn(Line, End))))
      continue;
    Found = Column;
    if (!Last) break;
  }
  return Found;
}

// The lines a search runs over: the text's, or the selection's with their place in the text.
class TSearchedLines {
public:
  TSearchedLines(TMemoSource& Source, bool Selection) : FSource(Source), FSelection(Selection) {}

  Integer Count() const { return FSelection ? FSource.Selection().Count() : FSource.LineCount(); }
  const String& Line(Integer I)
  {
    if (!FSelection) return FSource.LineText(I);
    FLine = FSource.Selection()[I];
    FLine.erase(FLine.find_last_not_of(' ') + 1);  // a column block pads its lines
    return FLine;
  }
  // The text's line and the column of a line's column 0.
  Integer TextLine(Integer I) const { return FSelection ? FSource.SelStartLine() + I : I; }
  Integer ColumnOffset(Integer I) const
  {
    return FSelection && (I == 0 || FSource.SelectionMode() == smColumn) ? FSource.SelStartColumn() : 0;
  }

private:
  TMemoSource& FSource;
  bool FSelection;
  String FLine;
};
}  // namespace

IMemoSearchHost& MemoSearchHost() { return *CurrentHost; }
void SetMemoSearchHost(IMemoSearchHost* Host) { CurrentHost = Host ? Host : &SilentHost; }

String DoubleAmpersands(const String& S)
{
  String Result;
  Result.reserve(S.size());
  for (char C : S) {
    Result += C;
    if (C == '&') Result += '&';
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------------
// TSearchOptions

TSearchOptions* SearchOptions = nullptr;

CORVANE_PUBLISHED(TSearchOptions, C)
{
  C.Property("CaseSensitive", &TSearchOptions::CaseSensitive, &TSearchOptions::SetCaseSensitive);
  C.Property("WholeWordsOnly", &TSearchOptions::WholeWordsOnly, &TSearchOptions::SetWholeWordsOnly);
  C.Property("RegularExpr", &TSearchOptions::RegularExpr, &TSearchOptions::SetRegularExpr);
  C.Property("Direction", &TSearchOptions::Direction, &TSearchOptions::SetDirection);
  C.Property("Scope", &TSearchOptions::Scope, &TSearchOptions::SetScope);
  C.Property("Origin", &TSearchOptions::Origin, &TSearchOptions::SetOrigin);
  C.Property("PromptOnReplace", &TSearchOptions::PromptOnReplace, &TSearchOptions::SetPromptOnReplace);
  C.Property("TextToFind", &TSearchOptions::TextToFind, &TSearchOptions::SetTextToFind);
  C.Property("ReplaceWith", &TSearchOptions::ReplaceWith, &TSearchOptions::SetReplaceWith);
  C.Property("FirstSearch", &TSearchOptions::FirstSearch, &TSearchOptions::SetFirstSearch);
  C.Property("InReplace", &TSearchOptions::InReplace, &TSearchOptions::SetInReplace);
  C.Property("ReplaceAll", &TSearchOptions::ReplaceAll, &TSearchOptions::SetReplaceAll);
  C.Property("ShowNotFound", &TSearchOptions::ShowNotFound, &TSearchOptions::SetShowNotFound);
}

TSearchOptions::TSearchOptions() { MemoSearchHost().LoadSearchOptions(*this); }

// Only the global options are the user's: a dialog's copy that was cancelled must not overwrite them.
TSearchOptions::~TSearchOptions()
{
  if (SearchOptions != this) return;
  try {
    MemoSearchHost().SaveSearchOptions(*this);
  } catch (const Exception&) {
    // the settings cannot be written: the options of this session are lost, nothing else
  }
}

void TSearchOptions::Assign(TPersistent* Source)
{
  auto* S = dynamic_cast<TSearchOptions*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FCaseSensitive = S->FCaseSensitive;
  FWholeWordsOnly = S->FWholeWordsOnly;
  FRegularExpr = S->FRegularExpr;
  FDirection = S->FDirection;
  FScope = S->FScope;
  FOrigin = S->FOrigin;
  FPromptOnReplace = S->FPromptOnReplace;
  FTextToFind = S->FTextToFind;
  FReplaceWith = S->FReplaceWith;
  FFirstSearch = S->FFirstSearch;
  FInReplace = S->FInReplace;
  FReplaceAll = S->FReplaceAll;
  FShowNotFound = S->FShowNotFound;
}

void InitializeSearchOptions()
{
  if (!SearchOptions) SearchOptions = new TSearchOptions();
}

void FinalizeSearchOptions()
{
  delete SearchOptions;  // saves itself, as the global options
  SearchOptions = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Searching in the text model

void TMemoSource::PrepareSearchOptions(TSearchOptions& Options) const
{
  if (FOptions.Contains(soFindTextAtCursor)) {
    const String Word = WordAtCursor();
    if (!Word.empty()) Options.SetTextToFind(Word);
  }
  Options.SetScope(FSelMode != smNone && InsideSelection(FCursor.Column, FCursor.Line) ? ssSelectedText : ssGlobal);
}

bool TMemoSource::FindNext()
{
  TSearchOptions& O = *SearchOptions;
  const bool InSelection = O.Scope() == ssSelectedText;
  if (InSelection && FSelMode == smNone) {
    if (O.FirstSearch()) throw Exception(occonst::LoadStr(occonst::SMarkedBlockInvalid));
    return false;
  }
  if (InSelection && O.FirstSearch() && O.Origin() == soFromCursor && !InsideSelection(FCursor.Column, FCursor.Line))
    throw Exception(occonst::LoadStr(occonst::SCursorOutsideBlock));

  TNeedle Needle;
  Needle.Text = O.CaseSensitive() ? O.TextToFind() : AnsiUpperCase(O.TextToFind());
  Needle.Chars = MemoChars::CharCount(O.TextToFind());
  // A text with a delimiter in it cannot be one word: whole words are off for this search.
  Needle.WholeWords = O.WholeWordsOnly();
  for (size_t I = 0; Needle.WholeWords && I < O.TextToFind().size(); I += size_t(CharLength(O.TextToFind(), I)))
    if (IsDelimiter(O.TextToFind(), Integer(I))) Needle.WholeWords = false;

  TSearchedLines Lines(*this, InSelection);
  const bool Forward = O.Direction() == sdForward;
  Integer Line, Column;  // where the search starts, in the searched lines
  if (O.FirstSearch() && O.Origin() == soEntireScope) {
    Line = Forward ? 0 : Lines.Count() - 1;
    Column = Forward ? 0 : INT32_MAX;
  } else {
    Line = InSelection ? FCursor.Line - FSelStart.Line : FCursor.Line;
    Column = FCursor.Column - (Line >= 0 && Line < Lines.Count() ? Lines.ColumnOffset(Line) : 0);
    if (!Forward) --Column;
  }
  O.SetFirstSearch(false);

  BeginUpdate(ccSearch);
  bool Found = false;
  if (!Needle.Text.empty()) {
    const Integer Count = Lines.Count(), Step = Forward ? 1 : -1;
    for (; Line >= 0 && Line < Count; Line += Step, Column = Forward ? 0 : INT32_MAX) {
      const String& Text = InSelection ? Lines.Line(Line) : FLines[size_t(Line)].Text;
      if (O.CaseSensitive() && Text.find(Needle.Text) == String::npos) continue;  // most lines
      const Integer At = Forward ? FindInLine(*this, Text, Needle, O.CaseSensitive(), std::max(Column, 0), INT32_MAX, false)
                                 : FindInLine(*this, Text, Needle, O.CaseSensitive(), 0, Column, true);
      if (At >= 0) {
        const Integer TextLine = Lines.TextLine(Line), Start = At + Lines.ColumnOffset(Line);
        const Integer End = Start + Needle.Chars;
        SetInvalidRect(Rect(Start, TextLine, End, TextLine + 1));
        MoveCursorTo(Forward ? End : Start, TextLine);
        Found = true;
        break;
      }
    }
  }
  EndUpdate();
  if (!Found && O.ShowNotFound())
    MemoSearchHost().SearchNotFound(
        Format(occonst::LoadStr(occonst::SSearchStringNotFound), {DoubleAmpersands(O.TextToFind())}));
  return Found;
}

bool TMemoSource::ReplaceNext()
{
  TSearchOptions& O = *SearchOptions;
  if (!FindNext()) return false;
  if (O.PromptOnReplace()) {
    switch (MemoSearchHost().AskReplace(
        Format(occonst::LoadStr(occonst::SReplaceOccurence), {DoubleAmpersands(O.TextToFind())}))) {
    case TReplaceAnswer::Cancel:
      return false;
    case TReplaceAnswer::No:
      return true;
    case TReplaceAnswer::All:
      O.SetPromptOnReplace(false);
      O.SetReplaceAll(true);
      break;
    case TReplaceAnswer::Yes:
      break;
    }
  }
  // A line that cannot change keeps its occurrence, and the cursor stays where the search put it, past it.
  if (FReadOnly || LineProtected(FCursor.Line)) return true;
  const Integer Length = MemoChars::CharCount(O.TextToFind());
  BeginUpdate(ccReplace);
  if (O.Direction() == sdBackward) {
    DeleteChars(Length);
    InsertText(O.ReplaceWith());
  } else {
    MoveCursor(0, -Length);
    DeleteChars(Length);
    InsertText(O.ReplaceWith());
    MoveCursor(0, MemoChars::CharCount(O.ReplaceWith()));
  }
  EndUpdate();
  return true;
}

void TMemoSource::Replace()
{
  TSearchOptions& O = *SearchOptions;
  if (!O.ReplaceAll()) {
    const bool Replaced = ReplaceNext();
    O.SetShowNotFound(false);
    if (!Replaced || !O.ReplaceAll()) return;
  }
  // Replacements made without asking are one change, so that one undo takes them all back; once the user
  // answers All, the rest are.
  bool Open = false;
  try {
    for (;;) {
      if (!Open && !O.PromptOnReplace()) {
        BeginUpdate(ccReplace);
        Open = true;
      }
      if (!ReplaceNext()) break;
      O.SetShowNotFound(false);
    }
  } catch (...) {
    if (Open) EndUpdate();
    throw;
  }
  if (Open) {
    SetInvalidRect(TRect());
    EndUpdate();
  }
}

void TMemoSource::SearchAgain()
{
  TSearchOptions& O = *SearchOptions;
  O.SetShowNotFound(true);
  if (FSelMode == smNone) O.SetScope(ssGlobal);
  if (O.FirstSearch()) return;
  if (O.InReplace()) Replace();
  else FindNext();
}
