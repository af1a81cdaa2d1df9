// The editing operations of TMemoSource: the five primitives, and everything built from them inside one
// change; cursor movement, selections, blocks and the clipboard.
#include <algorithm>
#include <climits>

#include "editor/ocstring.h"

using MemoChars::ByteOfColumn;
using MemoChars::CharCount;
using MemoChars::CharLength;

namespace {
// The byte offset of every character of S, and S's length after them.
std::vector<Integer> CharStarts(const String& S)
{
  // There is one entry more than S has characters, so Starts.size() - 1 is the character count and
  // an empty S gives just {0}.
  std::vector<Integer> Starts;
  for (size_t I = 0; I < S.size(); I += size_t(CharLength(S, I))) Starts.push_back(Integer(I));
  Starts.push_back(Integer(S.size()));
  return Starts;
}

// The column of the first character of S that is not a blank (the number of characters when none is).
Integer Indentation(const String& S)
{
  size_t I = S.find_first_not_of(' ');
  return I == String::npos ? CharCount(S) : Integer(I);  // blanks are one byte each
}

// Callers form their sums and differences in 64 bits and saturate them here, where plain Integer
// arithmetic could overflow.
Integer Clamp(Int64 Value) { return Integer(std::clamp<Int64>(Value, INT32_MIN, INT32_MAX)); }

// Text split at CR LF, LF or CR; a final line break gives a final empty line, so that a copied whole line
// pastes with its line break.
std::vector<String> SplitTextLines(const String& Text)
{
  std::vector<String> Lines;
  size_t Start = 0;
  for (size_t I = 0; I < Text.size();) {
    if (Text[I] != '\r' && Text[I] != '\n') {
      ++I;
      continue;
    }
    Lines.push_back(Text.substr(Start, I - Start));
    // CR LF is one break, but LF followed by CR is two, with an empty line between them.
    I += Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n' ? 2 : 1;
    Start = I;
  }
  // Also reached for an empty Text, so the result has at least one line and callers may use
  // front() and back().
  Lines.push_back(Text.substr(Start));
  return Lines;
}

// Strict order in the text, line first and then column; two equal positions are not before each
// other.
bool Before(Integer Line1, Integer Column1, Integer Line2, Integer Column2)
{
  return Line1 < Line2 || (Line1 == Line2 && Column1 < Column2);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Primitives

void TMemoSource::MoveCursor(Integer LineDelta, Integer ColumnDelta)
{
  // Negative targets stop at 0.
  Integer L = std::max(Clamp(Int64(FCursor.Line) + LineDelta), 0);
  Integer C = std::max(Clamp(Int64(FCursor.Column) + ColumnDelta), 0);
  // With soBeyondFileEnd in the options the line is held to the last one, or to 0 in an empty
  // text. The column has no such limit.
  if (FOptions.Contains(soBeyondFileEnd)) L = std::min(L, std::max(LineCount() - 1, 0));
  if (L == FCursor.Line && C == FCursor.Column) return;
  BeginUpdate(ccCursor);
  // The record holds the distance really moved after the limits, not the one asked for, and the
  // position before the move, so it must be written before FCursor changes.
  WriteRecord({0, L - FCursor.Line, C - FCursor.Column, String(), false, 0, FCursor.Line, FCursor.Column, 0});
  FCursor = {L, C};
  FChangeFlags |= cfCursorMoved;
  EndUpdate();
}

void TMemoSource::InsertText(const String& Text)
{
  const bool Create = CanCreateFirstLine();
  if (Text.empty() || (!Create && !CanEditLine(FCursor.Line))) return;
  BeginUpdate(ccInsertText);
  // A line that is yet to be created has no text to measure, so the cursor column itself serves as
  // the byte offset. For an existing line ByteOfColumn adds one byte for each blank missing
  // between its end and the cursor.
  DoInsert(Create ? FCursor.Column : ByteOfColumn(LineText(FCursor.Line), FCursor.Column), Text, Create);
  EndUpdate();
}

// Deletes up to the end of the cursor line at most and never its line break, so callers pass
// INT32_MAX for "the rest of the line". A cursor at or past the end deletes nothing.
void TMemoSource::DeleteChars(Integer Count)
{
  if (Count <= 0 || !CanEditLine(FCursor.Line)) return;
  const String& S = LineText(FCursor.Line);
  size_t Start = size_t(ByteOfColumn(S, FCursor.Column)), End = Start;
  if (Start >= S.size()) return;
  // Count is in characters but DoDelete takes bytes: two characters of three bytes each make End -
  // Start 6.
  for (; Count > 0 && End < S.size(); --Count) End += size_t(CharLength(S, End));
  BeginUpdate(ccDeleteChars);
  DoDelete(Integer(Start), Integer(End - Start), false);
  EndUpdate();
}

void TMemoSource::SplitLine()
{
  const bool Create = CanCreateFirstLine();
  if (!Create && !CanEditLine(FCursor.Line)) return;
  BeginUpdate(ccSplitLine);
  DoSplit(Create ? FCursor.Column : ByteOfColumn(LineText(FCursor.Line), FCursor.Column), Create);
  EndUpdate();
}

void TMemoSource::JoinLine()
{
  const Integer L = FCursor.Line;
  // Joining works only from the end of the line or beyond it; from a column inside the text
  // nothing happens. Callers therefore place the cursor first.
  if (L + 1 >= LineCount() || !CanEditLine(L) || !CanEditLine(L + 1) || FCursor.Column < LineLength(L)) return;
  BeginUpdate(ccJoinLines);
  // Past the end the offset includes the missing blanks: an ASCII line of 3 characters with the
  // cursor at column 5 gives 5.
  DoJoin(ByteOfColumn(LineText(L), FCursor.Column), false);
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Cursor movement

void TMemoSource::MoveCursorTo(Integer Column, Integer Line)
{
  // The arguments are column first and line second, the reverse of TPos. The limits of MoveCursor
  // apply, so the cursor may stop short of the line asked for.
  MoveCursor(Clamp(Int64(Line) - FCursor.Line), Clamp(Int64(Column) - FCursor.Column));
}

void TMemoSource::LineEnd() { MoveToColumn(LineLength(FCursor.Line)); }

void TMemoSource::TextEnd()
{
  BeginUpdate(ccCursor);
  // The line comes first, because LineEnd measures the line the cursor is on.
  MoveToLine(std::max(LineCount() - 1, 0));
  LineEnd();
  EndUpdate();
}

// Skips the rest of the word under the cursor and then the delimiters after it. With the blank as
// a delimiter, column 1 of "ab  cd" goes to 4. At or past the end of the line the cursor goes to
// the start of the next line, if there is one.
void TMemoSource::WordRight()
{
  const Integer L = FCursor.Line;
  const String& S = LineText(L);
  const std::vector<Integer> Starts = CharStarts(S);
  Integer C = FCursor.Column;
  const Integer N = Integer(Starts.size()) - 1;
  if (C >= N) {
    if (L < LineCount() - 1) MoveCursorTo(0, L + 1);
    return;
  }
  while (C < N && !IsDelimiter(S, Starts[size_t(C)])) ++C;
  while (C < N && IsDelimiter(S, Starts[size_t(C)])) ++C;
  MoveToColumn(C);
}

// The reverse of WordRight: passes the delimiters left of the cursor, then the word before them,
// and gives that word's first column. With nothing but delimiters to the left it gives the end of
// the line above, or column 0 on the first line. The cursor stays where it is, so DeleteWordLeft
// can use the result as the start of a block.
TMemoSource::TPos TMemoSource::WordLeftPos() const
{
  const Integer L = FCursor.Line;
  const String& S = LineText(L);
  const std::vector<Integer> Starts = CharStarts(S);
  // A cursor beyond the end of the line searches from the end, which keeps the index within
  // Starts.
  Integer C = std::min(FCursor.Column, Integer(Starts.size()) - 1);
  while (C > 0 && IsDelimiter(S, Starts[size_t(C - 1)])) --C;
  if (C == 0) return L > 0 ? TPos{L - 1, LineLength(L - 1)} : TPos{L, 0};
  while (C > 0 && !IsDelimiter(S, Starts[size_t(C - 1)])) --C;
  return {L, C};
}

void TMemoSource::WordLeft()
{
  TPos P = WordLeftPos();
  MoveCursorTo(P.Column, P.Line);
}

// ---------------------------------------------------------------------------------------------------
// Selection

void TMemoSource::ExtendSelection(Byte Mode, const std::function<void()>& Movement)
{
  if (Mode != smStream && Mode != smColumn) return;
  BeginUpdate(ccExtendSelection);
  // The position before the movement tells ExtendTo which end of the block the cursor was holding.
  TPos Old = FCursor;
  if (Movement) Movement();
  ExtendTo(Mode, Old);
  EndUpdate();
}

// If the cursor stood on an end of the present block, that end follows it and the opposite one
// stays; otherwise a new block is laid between Old and New.
void TMemoSource::ExtendTo(Byte Mode, TPos Old)
{
  const TPos New = FCursor;
  if (FSelMode != smNone && Mode == smStream && (Old == FSelStart || Old == FSelEnd)) {
    (Old == FSelStart ? FSelStart : FSelEnd) = New;
    // Moving one end past the other exchanges them: a block from column 2 to 5 whose start moves
    // to 8 becomes 5 to 8.
    if (Before(FSelEnd.Line, FSelEnd.Column, FSelStart.Line, FSelStart.Column)) std::swap(FSelStart, FSelEnd);
    FSelMode = Mode;
    return;
  }
  if (FSelMode != smNone && Mode == smColumn && (Old.Line == FSelStart.Line || Old.Line == FSelEnd.Line) &&
      (Old.Column == FSelStart.Column || Old.Column == FSelEnd.Column)) {
    (Old.Line == FSelStart.Line ? FSelStart : FSelEnd).Line = New.Line;
    (Old.Column == FSelStart.Column ? FSelStart : FSelEnd).Column = New.Column;
    if (FSelStart.Line > FSelEnd.Line) std::swap(FSelStart.Line, FSelEnd.Line);
    if (FSelStart.Column > FSelEnd.Column) std::swap(FSelStart.Column, FSelEnd.Column);
    FSelMode = Mode;
    return;
  }
  if (Mode == smStream) {
    bool OldFirst = Before(Old.Line, Old.Column, New.Line, New.Column);
    FSelStart = OldFirst ? Old : New;
    FSelEnd = OldFirst ? New : Old;
  } else {
    FSelStart = {std::min(Old.Line, New.Line), std::min(Old.Column, New.Column)};
    FSelEnd = {std::max(Old.Line, New.Line), std::max(Old.Column, New.Column)};
  }
  FSelMode = Mode;
}

void TMemoSource::MarkBlockBegin()
{
  BeginUpdate(ccMarkBlockBegin);
  FSelStart = FCursor;
  // A block that already has a mode keeps it; only the start moves.
  if (FSelMode == smNone) FSelMode = smStream;
  EndUpdate();
}

void TMemoSource::MarkBlockEnd()
{
  BeginUpdate(ccMarkBlockEnd);
  FSelEnd = FCursor;
  if (FSelMode == smNone) FSelMode = smStream;
  EndUpdate();
}

void TMemoSource::SelectAll()
{
  BeginUpdate(ccSelectAll);
  TextStart();
  // Both marks are put at the cursor so that ExtendSelection finds it on an end of the block and
  // stretches that block. An earlier column block becomes a stream block there.
  MarkBlockBegin();
  MarkBlockEnd();
  ExtendSelection(smStream, [this] { TextEnd(); });
  EndUpdate();
}

void TMemoSource::SelectLine()
{
  BeginUpdate(ccSelectLine);
  FSelMode = smStream;
  FSelStart = {FCursor.Line, 0};
  // Ending at column 0 of the next line takes the line break into the block. On the last line this
  // end lies beyond the text, which SelectionEditable and DeleteSelection allow for.
  FSelEnd = {FCursor.Line + 1, 0};
  EndUpdate();
}

// Takes the word character at Column, else the nearest one to the left, else the first one to the
// right, and widens it both ways. First and Last both belong to the word. With the blank as a
// delimiter, column 3 of "ab  cd" gives 0 and 1. Without a word in the line the result is false
// and First and Last are left alone.
bool TMemoSource::WordAt(Integer Column, Integer Line, Integer& First, Integer& Last) const
{
  const String& S = LineText(Line);
  const std::vector<Integer> Starts = CharStarts(S);
  const Integer N = Integer(Starts.size()) - 1;
  auto IsWordChar = [&](Integer C) { return C >= 0 && C < N && !IsDelimiter(S, Starts[size_t(C)]); };
  Integer C = Column, Found = -1;
  if (IsWordChar(C)) Found = C;
  for (Integer I = std::min(C, N) - 1; Found < 0 && I >= 0; --I)
    if (IsWordChar(I)) Found = I;
  for (Integer I = C; Found < 0 && I < N; ++I)
    if (IsWordChar(I)) Found = I;
  if (Found < 0) return false;
  First = Last = Found;
  while (IsWordChar(First - 1)) --First;
  while (IsWordChar(Last + 1)) ++Last;
  return true;
}

String TMemoSource::WordAtCursor() const
{
  Integer First = 0, Last = 0;
  if (!WordAt(FCursor.Column, FCursor.Line, First, Last)) return String();
  return MemoChars::CopyChars(LineText(FCursor.Line), First, Last - First + 1);
}

void TMemoSource::SelectWord()
{
  BeginUpdate(ccSelectWord);
  // The old block goes even when the line has no word to select.
  FSelMode = smNone;
  Integer First = 0, Last = 0;
  if (WordAt(FCursor.Column, FCursor.Line, First, Last)) {
    FSelMode = smStream;
    FSelStart = {FCursor.Line, First};
    // Last is the word's final character, while a stream block ends just after its text, hence the
    // + 1.
    FSelEnd = {FCursor.Line, Last + 1};
    MoveToColumn(Last + 1);
  }
  EndUpdate();
}

// The position right after the last selected character counts as inside. The end column of a
// column block is itself selected, so columns 2 to 4 accept 2 to 5; a stream block already ends
// after its text.
bool TMemoSource::InsideSelection(Integer Column, Integer Line) const
{
  if (FSelMode == smColumn)
    return Line >= FSelStart.Line && Line <= FSelEnd.Line && Column >= FSelStart.Column &&
           Column <= FSelEnd.Column + 1;
  if (FSelMode == smStream)
    return !Before(Line, Column, FSelStart.Line, FSelStart.Column) &&
           !Before(FSelEnd.Line, FSelEnd.Column, Line, Column);
  return false;
}

// One protected line bars the whole block, and the end line counts even when the block reaches
// only its column 0.
bool TMemoSource::SelectionEditable() const
{
  if (FReadOnly) return false;
  for (Integer L = FSelStart.Line; L <= std::min(FSelEnd.Line, LineCount() - 1); ++L)
    if (FLines[size_t(L)].Protected) return false;
  return true;
}

// The lines are copies, so MoveBlock can still insert them after the block has been deleted.
std::vector<String> TMemoSource::SelectedLines() const
{
  std::vector<String> Lines;
  for (Integer I = 0; I < FSelectionView.Count(); ++I) Lines.push_back(FSelectionView[I]);
  return Lines;
}

// ---------------------------------------------------------------------------------------------------
// Deleting

void TMemoSource::DeleteChar()
{
  // At or past the end of the line there is no character to delete, so the line break goes
  // instead.
  if (LineLength(FCursor.Line) > FCursor.Column) DeleteChars(1);
  else JoinLine();
}

// The column smart backspace goes back to from column Column of the cursor line: after the last blank at or
// before Column - 2 of the nearest line above that is not empty and not indented beyond Column.
Integer TMemoSource::BackUnindentColumn(Integer Column) const
{
  Integer I = FCursor.Line - 1;
  while (I > 0 && (LineText(I).empty() || Indentation(LineText(I)) > Column)) --I;
  const String& S = LineText(I);
  const std::vector<Integer> Starts = CharStarts(S);
  // Starts.size() - 2 is the line's last character. From column 8 under "    foo" the search
  // begins at 6, meets the blank at 3 and returns 4, the column of the f.
  for (Integer C = std::min(Column - 2, Integer(Starts.size()) - 2); C >= 0; --C)
    if (S[size_t(Starts[size_t(C)])] == ' ') return C + 1;
  return 0;
}

void TMemoSource::Backspace()
{
  const Integer L = FCursor.Line, C = FCursor.Column;
  const String& S = LineText(L);
  const Integer N = LineLength(L);
  BeginUpdate(ccBackspace);
  if (C > 0 && C <= N) {
    if (CanEditLine(L)) {
      // The cursor stands exactly at the first character that is not a blank, so everything to its
      // left is indentation.
      if (FOptions.Contains(soBackUnindents) && Indentation(S) == C) {
        Integer Target = BackUnindentColumn(C);
        // What goes is all blanks, so deleting them from column 0 has the same result as deleting
        // them before the cursor: from column 8 to target 4, four blanks go and the text moves to
        // column 4.
        LineStart();
        DeleteChars(C - Target);
        MoveToColumn(Target);
      } else {
        CursorLeft();
        DeleteChars(1);
      }
    }
  } else if (C > N) {
    // Beyond the end of the line there is nothing to delete, so only the cursor moves.
    CursorLeft();
  } else if (C == 0 && L > 0 && CanEditLine(L - 1) && CanEditLine(L)) {
    // JoinLine acts from the end of the upper line. Both lines were checked beforehand, so the
    // cursor does not move up for a join that would be refused.
    CursorUp();
    LineEnd();
    JoinLine();
  }
  EndUpdate();
}

void TMemoSource::DeleteLine()
{
  if (!CanEditLine(FCursor.Line)) return;
  BeginUpdate(ccDeleteLine);
  LineStart();
  DeleteChars(INT32_MAX);
  // The emptied line is joined with the one below. On the last line, or above a protected one,
  // JoinLine does nothing and an empty line remains.
  JoinLine();
  EndUpdate();
}

void TMemoSource::DeleteToLineStart()
{
  if (!CanEditLine(FCursor.Line)) return;
  BeginUpdate(ccDeleteToLineStart);
  // Must be read before LineStart changes the cursor column.
  Integer Count = std::min(FCursor.Column, LineLength(FCursor.Line));
  LineStart();
  DeleteChars(Count);
  EndUpdate();
}

void TMemoSource::DeleteToLineEnd() { DeleteChars(INT32_MAX); }

void TMemoSource::DeleteSelection()
{
  if (FSelMode == smNone || !SelectionEditable()) return;
  BeginUpdate(ccDeleteSelection);
  {
    // The primitives work at FCursor, so the deleting below moves it about; the tracked copy keeps
    // the place to return to at the end.
    TTracked Cursor(*this, FCursor.Column, FCursor.Line);
    // Copies, so that the loops keep to the bounds the block had at the start, whatever the edits
    // do to the fields.
    TPos S = FSelStart, E = FSelEnd;
    const Byte Mode = FSelMode;
    if (S.Line < LineCount()) {
      // A stream block that ends below the last line is cut back to the end of the text.
      if (Mode == smStream && E.Line >= LineCount()) E = {LineCount() - 1, LineLength(LineCount() - 1)};
      if (Mode == smColumn || S.Line == E.Line) {
        // The end column belongs to a column block but not to a stream block: columns 2 to 5 are
        // four characters in the first and three in the second.
        Integer Width = Mode == smColumn ? E.Column - S.Column + 1 : E.Column - S.Column;
        for (Integer L = S.Line; L <= std::min(E.Line, LineCount() - 1); ++L) {
          MoveCursorTo(S.Column, L);
          DeleteChars(Width);
        }
      } else {
        // From the bottom up, so that each join moves only the lines below the block.
        MoveCursorTo(0, E.Line);
        // The selected head of the last line goes first, then the whole lines between, then the
        // tail of the first line. The final join puts what is left of the first and last lines
        // together.
        DeleteChars(E.Column);
        for (Integer L = E.Line - 1; L > S.Line; --L) {
          MoveCursorTo(0, L);
          DeleteChars(INT32_MAX);
          JoinLine();
        }
        MoveCursorTo(S.Column, S.Line);
        DeleteChars(INT32_MAX);
        JoinLine();
      }
    }
    FSelMode = smNone;
    MoveCursorTo(Cursor.Pos.Column, Cursor.Pos.Line);
  }
  EndUpdate();
}

// Borrows the selection fields: the stretch from the word's start to the cursor becomes a stream
// block for DeleteSelection, after which the user's own block, tracked through the deletion, is
// put back. At column 0 the stretch is the line break before the cursor, so the two lines are
// joined.
void TMemoSource::DeleteWordLeft()
{
  BeginUpdate(ccDeleteWordLeft);
  {
    const Byte Mode = FSelMode;
    TTracked Start(*this, FSelStart.Column, FSelStart.Line), End(*this, FSelEnd.Column, FSelEnd.Line);
    TPos Word = WordLeftPos();
    FSelMode = smStream;
    FSelStart = Word;
    FSelEnd = FCursor;
    DeleteSelection();
    // DeleteSelection may leave smNone behind, so the mode is restored together with the bounds.
    FSelMode = Mode;
    FSelStart = Start.Pos;
    FSelEnd = End.Pos;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Inserting

void TMemoSource::OpenLineAfter(Integer Line)
{
  const Integer End = LineLength(Line);
  std::vector<std::pair<TPos*, Integer>> Staying;
  // Positions at or past the end of the line are noted before the split and set back after it, so
  // that they stay on Line and keep their column instead of going to the new line.
  ForEachPosition([&](TPos& P) {
    if (P.Line == Line && P.Column >= End) Staying.push_back({&P, P.Column});
  });
  MoveCursorTo(End, Line);
  SplitLine();
  for (auto [P, Column] : Staying) *P = {Line, Column};
}

void TMemoSource::AppendLine()
{
  if (LineCount() == 0) {
    MoveCursorTo(0, 0);
    // An empty text has no line to split, and InsertText ignores an empty string, so the first
    // line is made directly.
    DoInsert(0, String(), true);
  } else {
    OpenLineAfter(LineCount() - 1);
  }
}

// Several lines of stream text split the cursor line and go between its halves. A column block or
// a single line goes in at the cursor column, one text line to each line downwards. The inserted
// text ends up selected.
void TMemoSource::InsertLines(const std::vector<String>& Lines, bool ColumnBlock)
{
  const Integer L = FCursor.Line, C = FCursor.Column, N = Integer(Lines.size());
  if (N == 0) return;
  // All or nothing: beyond the text, or on a protected line, nothing goes in.
  if (!CanCreateFirstLine() && !CanEditLine(L)) return;
  const bool Stream = !ColumnBlock && N > 1;
  // Only lines that already exist are checked; the missing ones are appended further down.
  if (!Stream)
    for (Integer I = 1; I < N && L + I < LineCount(); ++I)
      if (!CanEditLine(L + I)) return;
  BeginUpdate(ccPaste);
  if (Stream) {
    // The outer lines go onto the two halves first and the middle ones are then opened between
    // them. Inserting x, y and z at column 2 of "abcd" gives "ab" and "cd", then "abx" and "zcd",
    // then "abx", "y" and "zcd".
    SplitLine();
    InsertText(Lines.front());
    MoveCursorTo(0, L + 1);
    InsertText(Lines.back());
    for (Integer I = 1; I + 1 < N; ++I) {
      MoveCursorTo(LineLength(L + I - 1), L + I - 1);
      SplitLine();
      MoveCursorTo(0, L + I);
      InsertText(Lines[size_t(I)]);
    }
    const Integer EndColumn = CharCount(Lines.back());
    FSelMode = smStream;
    FSelStart = {L, C};
    FSelEnd = {L + N - 1, EndColumn};
    MoveCursorTo(EndColumn, L + N - 1);
  } else {
    Integer Width = 0;
    for (Integer I = 0; I < N; ++I) {
      if (L + I >= LineCount()) AppendLine();
      // Set after AppendLine, which may move the cursor.
      MoveCursorTo(C, L + I);
      InsertText(Lines[size_t(I)]);
      Width = std::max(Width, CharCount(Lines[size_t(I)]));
    }
    if (N == 1) {
      FSelMode = smStream;
      FSelStart = {L, C};
      FSelEnd = {L, C + Width};
      // Leaves the cursor on the line below, so that a repeated paste goes under the last one.
      if (ColumnBlock) MoveCursorTo(C, L + 1);
      else MoveCursorTo(C + Width, L);
    } else {
      FSelMode = smColumn;
      FSelStart = {L, C};
      // The end column is part of the block, hence the - 1: width 3 at column 4 ends at column 6.
      FSelEnd = {L + N - 1, C + Width - 1};
      MoveCursorTo(C, L);
    }
  }
  EndUpdate();
}

void TMemoSource::InsertStrings(const TStrings& List)
{
  std::vector<String> Lines;
  for (Integer I = 0; I < List.Count(); ++I) Lines.push_back(List[I]);
  InsertLines(Lines, ClipboardIsColumnBlock);
}

void TMemoSource::InsertTextBlock(const String& Text)
{
  BeginUpdate(ccInsertTextBlock);
  InsertLines(SplitTextLines(Text), ClipboardIsColumnBlock);
  EndUpdate();
}

void TMemoSource::ReplaceSelection(const String& Text)
{
  // A block that may not be deleted stops the replacement before anything changes.
  if (FSelMode != smNone && !SelectionEditable()) return;
  BeginUpdate(ccReplaceSelection);
  if (FSelMode != smNone) {
    // DeleteSelection clears the block and returns to the cursor's own place, which need not be
    // where the block began.
    TPos Start = FSelStart;
    DeleteSelection();
    MoveCursorTo(Start.Column, Start.Line);
  }
  InsertTextBlock(Text);
  EndUpdate();
}

void TMemoSource::NewLine()
{
  BeginUpdate(ccNewLine);
  if (OverwriteMode) {
    OverwriteNewLine();
  } else if (CanCreateFirstLine() || CanEditLine(FCursor.Line)) {
    const Integer L = FCursor.Line, C = FCursor.Column;
    // A copy, because SplitLine changes the line.
    const String Text = LineText(L);
    // Within the leading blanks the cursor column becomes the new indent. With four blanks and the
    // cursor at 2, two blanks stay above, two go down and two are inserted, so the text keeps
    // column 4.
    const bool WithinIndent = !Text.empty() && Indentation(Text) > 0 && C <= Indentation(Text);
    SplitLine();
    Integer Indent = 0;
    if (FOptions.Contains(soAutoIndent)) {
      if (WithinIndent) {
        Indent = C;
      } else {
        // Runs after the split, so line L holds only what stood left of the cursor; if that is
        // empty, the lines above decide.
        for (Integer I = L; I >= 0; --I)
          if (!LineText(I).empty()) {
            Indent = Indentation(LineText(I));
            break;
          }
      }
    }
    MoveCursorTo(0, L + 1);
    InsertText(String(size_t(Indent), ' '));
    MoveToColumn(Indent);
  }
  EndUpdate();
}

// Splits nothing and only moves the cursor to the next line: to column 0 without soAutoIndent, to
// the same column from within the indentation, and otherwise to the next line's own indentation.
void TMemoSource::OverwriteNewLine()
{
  const Integer L = FCursor.Line, C = FCursor.Column;
  const String& Text = LineText(L);
  if (!FOptions.Contains(soAutoIndent)) MoveCursorTo(0, L + 1);
  else if (!Text.empty() && Indentation(Text) > 0 && C <= Indentation(Text)) MoveCursorTo(C, L + 1);
  else MoveCursorTo(Indentation(LineText(L + 1)), L + 1);
}

void TMemoSource::Tab()
{
  BeginUpdate(ccTab);
  const Integer L = FCursor.Line, C = FCursor.Column;
  Integer Target = NextTabStop(C);
  if (FOptions.Contains(soSmartTab))
    for (Integer I = L - 1; I >= 0; --I) {
      if (LineLength(I) <= C) continue;
      // The next word of the nearest line above that reaches past the cursor.
      const String& S = LineText(I);
      const std::vector<Integer> Starts = CharStarts(S);
      const Integer N = Integer(Starts.size()) - 1;
      Integer P = C;
      while (P < N && !IsDelimiter(S, Starts[size_t(P)])) ++P;
      while (P < N && IsDelimiter(S, Starts[size_t(P)])) ++P;
      // Under "foo bar", with the blank as a delimiter, column 1 gives 4. If no further word
      // follows, the target is the end of that line.
      Target = P;
      break;
    }
  // In overwrite mode the text stays as it is and only the cursor moves.
  if (!OverwriteMode) InsertText(String(size_t(Target - C), ' '));
  MoveToColumn(Target);
  EndUpdate();
}

void TMemoSource::BackTab() { MoveToColumn(PreviousTabStop(FCursor.Column)); }

void TMemoSource::MoveBlock()
{
  // A drop inside the block or at its edge would change nothing useful, so it is refused.
  if (FSelMode == smNone || InsideSelection(FCursor.Column, FCursor.Line) || !SelectionEditable()) return;
  // The text and the mode must both be taken before DeleteSelection clears the block.
  std::vector<String> Lines = SelectedLines();
  const bool Column = FSelMode == smColumn;
  // The drop point must take the block, or the block would only be deleted.
  if (!CanEditLine(FCursor.Line)) return;
  if (Column)
    for (Integer I = 1; I < Integer(Lines.size()) && FCursor.Line + I < LineCount(); ++I)
      if (!CanEditLine(FCursor.Line + I)) return;
  BeginUpdate(ccMoveBlock);
  DeleteSelection();  // the cursor moves with the text to the drop point
  InsertLines(Lines, Column);
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Clipboard

void TMemoSource::CopyToClipboard()
{
  if (FSelMode != smNone) {
    MemoClipboard().SetText(FSelectionView.Text());
    // The text alone does not tell a column block from a stream, so the shape is kept beside it
    // for the next paste.
    ClipboardIsColumnBlock = FSelMode == smColumn;
  } else if (FOptions.Contains(soForceCutCopy)) {
    MemoClipboard().Clear();
  }
}

void TMemoSource::CutToClipboard()
{
  // Without a block this is the same as copying and opens no change.
  if (FSelMode == smNone) {
    CopyToClipboard();
    return;
  }
  BeginUpdate(ccCut);
  // Copying reads the block, so it comes before the deletion. If the block holds a protected line
  // it is still copied but stays in the text.
  CopyToClipboard();
  DeleteSelection();
  EndUpdate();
}

void TMemoSource::PasteFromClipboard()
{
  IMemoClipboard& Clipboard = MemoClipboard();
  // Text from another program carries no block shape, so it goes in as a stream.
  if (!Clipboard.OwnedByApplication()) ClipboardIsColumnBlock = false;
  String Text = Clipboard.GetText();
  if (Text.empty()) return;
  std::vector<String> Lines = SplitTextLines(Text);
  // A tab becomes four blanks whatever its column, and the search resumes after them.
  for (String& Line : Lines)
    for (size_t P = 0; (P = Line.find('\t', P)) != String::npos; P += 4) Line.replace(P, 1, "    ");
  InsertLines(Lines, ClipboardIsColumnBlock);
}
