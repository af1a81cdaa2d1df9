/*
 * Keeps a text as a list of line records and builds its undoable text edits from five primitives:
 * insert, delete, split, join and exchange. Each primitive changes FLines, writes an undo record,
 * moves the tracked positions and marks the changed lines; all but the exchange work at FCursor,
 * which must stand at the place of the edit. BeginUpdate and EndUpdate bracket the work: the
 * outermost pair takes a snapshot, compares with it at the end and tells the views once. Undo runs
 * the inverse primitives along the same path with the two record lists swapped. The Lines and
 * selection string lists hold no text of their own and read from the source.
 */
#include "editor/ocstring.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using MemoChars::ByteOfColumn;
using MemoChars::CharCount;
using MemoChars::CharLength;

namespace {
// The clipboard of the process, used until the Windows editor installs the system's.
class TProcessClipboard : public IMemoClipboard {
public:
  String GetText() override { return FText; }
  void SetText(const String& Text) override { FText = Text; }
  void Clear() override { FText.clear(); }
  // Nothing outside the process can write FText, so the answer is constant.
  bool OwnedByApplication() override { return true; }

private:
  String FText;
};

TProcessClipboard ProcessClipboard;
// Never null: SetMemoClipboard puts the process clipboard back when it is given null, so
// MemoClipboard can dereference it unchecked.
IMemoClipboard* CurrentClipboard = &ProcessClipboard;

// The list is a local static, made at first use, so it is there even for a source constructed
// during static initialisation of another unit.
std::vector<TMemoSource*>& Sources()
{
  static std::vector<TMemoSource*> List;
  return List;
}

// LineText and ColorData return references, so a line out of range needs a string that outlives
// the call.
const String EmptyString;

// Names are UTF-8. Going through u8string makes the path convert them as such; a plain char string
// would be read in the system's narrow encoding on Windows.
std::filesystem::path FsPath(const String& Name)
{
  return std::filesystem::path(std::u8string(Name.begin(), Name.end()));
}
}  // namespace

// One mode for the whole process, not one per source; TMemoSource::SetOverwriteMode changes it and
// tells the views of the source it was called on.
bool OverwriteMode = false;
bool ClipboardIsColumnBlock = false;

IMemoClipboard& MemoClipboard() { return *CurrentClipboard; }
void SetMemoClipboard(IMemoClipboard* Clipboard) { CurrentClipboard = Clipboard ? Clipboard : &ProcessClipboard; }
const std::vector<TMemoSource*>& MemoSourceList() { return Sources(); }

CORVANE_PUBLISHED(TInternalStrings, C) {}
CORVANE_PUBLISHED(TSelectionStrings, C) {}

CORVANE_PUBLISHED(TMemoSource, C)
{
  C.Property("ReadOnly", &TMemoSource::ReadOnly, &TMemoSource::SetReadOnly).Default(false);
  C.Property("Options", &TMemoSource::Options, &TMemoSource::SetOptions).Default(DefaultStringsOptions);
  C.Property("TabStops", &TMemoSource::TabStops, &TMemoSource::SetTabStops);
  C.Property("Delimeters", &TMemoSource::Delimeters, &TMemoSource::SetDelimeters);
  C.Property("OnParseSyntax", &TMemoSource::OnParseSyntax, &TMemoSource::SetOnParseSyntax);
  C.Property("OnSettingChange", &TMemoSource::OnSettingChange, &TMemoSource::SetOnSettingChange);
}

// ---------------------------------------------------------------------------------------------------
// Construction

TMemoSource::TMemoSource(TComponent* AOwner)
    : TComponent(AOwner), FLinesView(*this), FSelectionView(*this)
{
  SetTabStops("9,17");
  // Control characters and the blank always delimit. They are set here too because SetDelimeters
  // returns early for a value equal to the current one, so setting an empty list on a new source
  // would not fill the table.
  for (int C = 0; C <= 32; ++C) FDelimiterSet[C] = true;
  Sources().push_back(this);
}

TMemoSource::~TMemoSource()
{
  Destroying();
  // The views are told while the lines are still there, and before the source leaves the global
  // list.
  ReleaseViews();
  auto& List = Sources();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  // Left over only when the source dies inside an update that keeps the selection. A tracker takes
  // itself out of FTracked when destroyed, so this has to happen before the members go.
  for (TTracked* Kept : FKept) delete Kept;
}

TMemoSource::TTracked::TTracked(TMemoSource& Source, Integer Column, Integer Line)
    : Pos{Line, Column}, FSource(Source)
{
  // The address of Pos is what gets registered, so a tracker must stay where it was made until it
  // is destroyed, and must not outlive its source.
  FSource.FTracked.push_back(&Pos);
}

TMemoSource::TTracked::~TTracked()
{
  // Trackers mostly go in the reverse order of their making, so the search starts at the back.
  // std::next(It).base() is the forward iterator to the element that It stands on.
  auto& List = FSource.FTracked;
  auto It = std::find(List.rbegin(), List.rend(), &Pos);
  if (It != List.rend()) List.erase(std::next(It).base());
}

// ---------------------------------------------------------------------------------------------------
// Change protocol

void TMemoSource::BeginUpdate(Byte ChangeCode)
{
  // Only the outermost call takes the snapshot that EndUpdate compares with. Nested calls just
  // count, so their ChangeCode is dropped and their edits belong to the outer undo group.
  if (FUpdateDepth == 0) {
    FSavedLineCount = LineCount();
    FChangeFlags = 0;
    FSavedInvalidRect = FInvalidRect;
    FInvalidRect = TRect();  // a search match goes with the next change unless that change sets it again
    // An empty range, first above last, so that the first MarkChanged sets both ends through min
    // and max.
    FFirstChanged = INT32_MAX;
    FLastChanged = INT32_MIN;
    // The next record written opens an undo group; WriteRecord clears the mark again, so the rest
    // of the update joins that group.
    FGroupStart = true;
    FChangeCode = ChangeCode;
    FSavedModified = FModified;
    FSavedSelStart = FSelStart;
    FSavedSelEnd = FSelEnd;
    FSavedSelMode = FSelMode;
  }
  ++FUpdateDepth;
}

void TMemoSource::BeginUpdateKeepSelection(Byte ChangeCode)
{
  // Tested before BeginUpdate raises the depth. Inside an update that is already running the
  // request has no effect, and the selection is treated as that update treats it.
  if (FUpdateDepth == 0 && !FKeepSelection) {
    FKeepSelection = true;
    FKeptSelMode = FSelMode;
    // RestoreKeptSelection reads these by index: selection start, selection end, cursor. As
    // trackers they follow the text through the edits made in between.
    FKept = {new TTracked(*this, FSelStart.Column, FSelStart.Line),
             new TTracked(*this, FSelEnd.Column, FSelEnd.Line),
             new TTracked(*this, FCursor.Column, FCursor.Line)};
  }
  BeginUpdate(ChangeCode);
}

// Runs while the outermost update is still open, so moving the cursor back is part of the same
// notification. The positions are copied out before the trackers are deleted.
void TMemoSource::RestoreKeptSelection()
{
  FKeepSelection = false;
  std::vector<TTracked*> Kept;
  Kept.swap(FKept);
  FSelMode = FKeptSelMode;
  FSelStart = Kept[0]->Pos;
  FSelEnd = Kept[1]->Pos;
  TPos Cursor = Kept[2]->Pos;
  for (TTracked* P : Kept) delete P;
  MoveCursorTo(Cursor.Column, Cursor.Line);
}

void TMemoSource::EndUpdate()
{
  // An EndUpdate without its BeginUpdate is ignored, so the depth never goes below zero.
  if (FUpdateDepth <= 0) return;
  // Has to come before the count drops: at depth 1 the cursor move made here is still nested,
  // while at depth 0 it would be an update of its own.
  if (FUpdateDepth == 1 && FKeepSelection) RestoreKeptSelection();
  if (--FUpdateDepth > 0) return;

  // A selection that is empty or runs backwards becomes none. The end column of a stream selection
  // is exclusive, so columns 5 to 5 on one line select nothing; in column mode it is inclusive, so
  // 5 to 5 is one character wide and stays.
  if (FSelMode == smStream &&
      (FSelStart.Line > FSelEnd.Line || (FSelStart.Line == FSelEnd.Line && FSelStart.Column >= FSelEnd.Column)))
    FSelMode = smNone;
  if (FSelMode == smColumn && (FSelStart.Line > FSelEnd.Line || FSelStart.Column > FSelEnd.Column))
    FSelMode = smNone;

  // A new text change makes the undone edits impossible to repeat. While Undo runs the lists are
  // swapped and FRedoList holds the records still to be undone, so it must not be cleared then.
  if ((FChangeFlags & cfLinesChanged) && !(FChangeFlags & cfUndoRunning)) FRedoList.clear();

  bool SelectionMoved = FSelMode != smNone && (FSelStart != FSavedSelStart || FSelEnd != FSavedSelEnd);
  if (FSelMode != FSavedSelMode || SelectionMoved) {
    FChangeFlags |= cfSelectionChanged;
    // Both the old and the new range are marked, so that a view repaints the lines that lost the
    // selection as well as those that gained it.
    if (FSavedSelMode != smNone) MarkChanged(FSavedSelStart.Line, FSavedSelEnd.Line);
    if (FSelMode != smNone) MarkChanged(FSelStart.Line, FSelEnd.Line);
  }
  if (FInvalidRect != FSavedInvalidRect) {
    FChangeFlags |= cfInvalidRectChanged;
    // Bottom is exclusive, hence the 1 taken off for the last line.
    if (!IsRectEmpty(FSavedInvalidRect)) MarkChanged(FSavedInvalidRect.Top, FSavedInvalidRect.Bottom - 1);
    if (!IsRectEmpty(FInvalidRect)) MarkChanged(FInvalidRect.Top, FInvalidRect.Bottom - 1);
  }
  if (LineCount() != FSavedLineCount) FChangeFlags |= cfLineCountChanged;
  // A view linked with notification is told of every line without the text having changed.
  if ((FChangeFlags & cfLinesChanged) && FChangeCode != ccAddView) {
    FModified = true;
    // Colours from the first changed line on are out of date; ColorLines starts again from there
    // when it is next asked.
    FColorWatermark = std::min(FColorWatermark, FFirstChanged);
  }
  if (FModified != FSavedModified) FChangeFlags |= cfModifiedChanged;
  if (FChangeFlags) Notify();
}

void TMemoSource::Notify()
{
  std::vector<IMemoSourceView*> Views = FViews;  // a view may unlink itself while told
  // Looked up in the live list again, so a view that an earlier one unlinked during this round is
  // not called.
  for (IMemoSourceView* View : Views)
    if (std::find(FViews.begin(), FViews.end(), View) != FViews.end()) View->MemoSourceChanged(this);
}

void TMemoSource::MarkChanged(Integer First, Integer Last)
{
  if (First > Last) std::swap(First, Last);
  FFirstChanged = std::min(FFirstChanged, std::max(First, 0));
  FLastChanged = std::max(FLastChanged, Last);
}

void TMemoSource::MarkLinesChanged(Integer First, Integer Last)
{
  MarkChanged(First, Last);
  // This flag is what makes EndUpdate set the modified mark, drop the redo records and lower the
  // colour watermark. Changes that touch no text call MarkChanged instead.
  FChangeFlags |= cfLinesChanged;
}

// Checks no bounds and opens no update, so it belongs inside one: the next outermost BeginUpdate
// would wipe the flag set here. Arguments go column first, while TPos holds the line first.
void TMemoSource::SetCursorQuiet(Integer Column, Integer Line)
{
  if (FCursor.Column == Column && FCursor.Line == Line) return;
  FCursor = {Line, Column};
  FChangeFlags |= cfCursorMoved;
}

void TMemoSource::WriteRecord(TUndoRecord Record)
{
  // The primitives leave these two fields blank in their records. Records always go to FUndoList;
  // Undo and Redo swap the lists so that this is the right one.
  Record.GroupStart = FGroupStart;
  Record.ChangeCode = FChangeCode;
  FGroupStart = false;
  FUndoList.push_back(std::move(Record));
}

// ---------------------------------------------------------------------------------------------------
// The primitive edits and the positions they move

bool TMemoSource::CanEditLine(Integer Line) const
{
  // The primitives do not check this themselves; whoever calls them must have done so, or an edit
  // would go through on a protected line.
  return !FReadOnly && Line >= 0 && Line < LineCount() && !FLines[size_t(Line)].Protected;
}

bool TMemoSource::CanCreateFirstLine() const { return !FReadOnly && FLines.empty() && FCursor.Line == 0; }

void TMemoSource::StoreText(TLineRecord& Line, String Text)
{
  // Only blanks: other control characters at the end are bytes of the file and stay.
  size_t End = Text.find_last_not_of(' ');
  // Stored lines never end in blanks: "ab  " becomes "ab", and a line of blanks only becomes
  // empty. Columns past the end are filled up again by the edits that need them.
  Text.erase(End == String::npos ? 0 : End + 1);
  Line.Text = std::move(Text);
}

void TMemoSource::GrowLines()
{
  size_t Capacity = FLines.capacity();
  if (FLines.size() < Capacity) return;
  // Capacity grows by 4 up to 8 lines, by 16 up to 64, then by a quarter: 64, 80, 100, 125.
  // Growing moves the records, so references into FLines taken before the call are no longer
  // valid.
  size_t Delta = Capacity > 64 ? Capacity / 4 : Capacity > 8 ? 16 : 4;
  FLines.reserve(Capacity + Delta);
}

// Moves P as the text around it moves, with FCursor as the place of the edit; the cursor must
// therefore still be there when this runs. Count is in characters, not bytes.
void TMemoSource::AdjustPosition(TPos& P, Byte Kind, Integer Count) const
{
  const Integer L = FCursor.Line, C = FCursor.Column;
  switch (Kind) {
  case 1:
    // A position exactly at the cursor stays in front of the inserted text. With 3 characters
    // inserted at column 5, column 5 stays and column 6 becomes 9.
    if (P.Line == L && P.Column > C) P.Column += Count;
    break;
  case 4:
    // Positions inside the deleted piece fall back to the cursor. With 3 characters deleted at
    // column 5, column 6 becomes 5 and column 10 becomes 7.
    if (P.Line == L && P.Column > C) P.Column = std::max(C, P.Column - Count);
    break;
  case 2:
    // The split point itself goes to the new line: after a split at column 5, column 5 becomes
    // column 0 and column 8 becomes column 3 of the next line.
    if (P.Line == L && P.Column >= C) {
      ++P.Line;
      P.Column -= C;
    } else if (P.Line > L) {
      ++P.Line;
    }
    break;
  case 3:
    // The lower line is put behind column C: after a join at column 5, column 3 of the lower line
    // becomes column 8. Positions past C on the upper line are pulled back to C.
    if (P.Line == L + 1) {
      P.Line = L;
      P.Column += C;
    } else if (P.Line == L && P.Column >= C) {
      P.Column = C;
    } else if (P.Line > L + 1) {
      --P.Line;
    }
    break;
  }
  P.Line = std::max(P.Line, 0);
  P.Column = std::max(P.Column, 0);
}

void TMemoSource::AdjustPositions(Byte Kind, Integer Count)
{
  ForEachPosition([&](TPos& P) { AdjustPosition(P, Kind, Count); });
}

void TMemoSource::DoInsert(Integer ByteOffset, const String& Text, bool CreateLine)
{
  if (CreateLine) FLines.emplace_back();
  String& S = FLines[size_t(FCursor.Line)].Text;  // changed in place: no copy of the line per keystroke
  // An insert past the end fills the gap with blanks. This also brings back trimmed ones: deleting
  // "cd" from "ab  cd" leaves "ab", and undoing it inserts at offset 4, giving "ab  cd" again.
  if (size_t(ByteOffset) > S.size()) S.append(size_t(ByteOffset) - S.size(), ' ');
  S.insert(size_t(ByteOffset), Text);
  // For a line of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  S.erase(S.find_last_not_of(' ') + 1);  // only blanks, as StoreText
  Integer Chars = CharCount(Text);
  WriteRecord({1, Chars, CreateLine ? 1 : 0, Text, false, 0, FCursor.Line, FCursor.Column, ByteOffset});
  AdjustPositions(1, Chars);
  MarkLinesChanged(FCursor.Line, FCursor.Line);
}

void TMemoSource::DoDelete(Integer ByteOffset, Integer Bytes, bool RemoveLine)
{
  TLineRecord& R = FLines[size_t(FCursor.Line)];
  String Deleted;
  // Deleting past the end of the line changes no text, but a record with empty text is still
  // written. substr cuts Bytes down to what is there, so Deleted holds what really went.
  if (size_t(ByteOffset) < R.Text.size()) {
    Deleted = R.Text.substr(size_t(ByteOffset), size_t(Bytes));
    R.Text.erase(size_t(ByteOffset), Deleted.size());
    R.Text.erase(R.Text.find_last_not_of(' ') + 1);  // only blanks, as StoreText
  }
  MarkLinesChanged(FCursor.Line, FCursor.Line);
  // The line goes only if it is the last one left and now empty. The record notes whether it did,
  // and not what was asked for.
  RemoveLine = RemoveLine && FLines.size() == 1 && R.Text.empty();
  Integer Chars = CharCount(Deleted);
  WriteRecord({4, Chars, RemoveLine ? 1 : 0, Deleted, false, 0, FCursor.Line, FCursor.Column, ByteOffset});
  AdjustPositions(4, Chars);
  // Comes last, because R refers into FLines and the record and positions are still worked out
  // from the line.
  if (RemoveLine) FLines.clear();
}

void TMemoSource::DoSplit(Integer ByteOffset, bool CreateLine)
{
  if (CreateLine) FLines.emplace_back();
  // Done before the reference to the line's text is taken, since growing may move every record.
  GrowLines();
  const size_t Line = size_t(FCursor.Line);
  TLineRecord New;
  String& Text = FLines[Line].Text;
  if (size_t(ByteOffset) < Text.size()) {
    New.Text = Text.substr(size_t(ByteOffset));
    // The upper line loses its trailing blanks here, but the record keeps the byte offset. "ab
    // cd" split at 4 gives "ab" and "cd", and the inverse join fills up to 4 before appending.
    StoreText(FLines[Line], Text.substr(0, size_t(ByteOffset)));
  }
  FLines.insert(FLines.begin() + std::ptrdiff_t(Line) + 1, std::move(New));
  WriteRecord({2, 0, CreateLine ? 1 : 0, String(), false, 0, FCursor.Line, FCursor.Column, ByteOffset});
  AdjustPositions(2, 0);
  // Marked down to the last line, because every line below the split has moved.
  MarkLinesChanged(FCursor.Line, LineCount() - 1);
}

void TMemoSource::DoJoin(Integer ByteOffset, bool RemoveLine)
{
  const size_t Line = size_t(FCursor.Line);
  // Marked before the line is erased, so that the last line, which will be gone, is still in the
  // range.
  MarkLinesChanged(FCursor.Line, LineCount() - 1);
  String S = FLines[Line].Text;
  // The offset never falls inside the upper line's text; past its end the gap is filled with
  // blanks. The offset actually used goes into the record, so the inverse split cuts there.
  ByteOffset = std::max(ByteOffset, Integer(S.size()));
  S.append(size_t(ByteOffset) - S.size(), ' ');
  S += FLines[Line + 1].Text;
  StoreText(FLines[Line], std::move(S));
  // The upper record survives with its flags, bookmark and object; those of the lower line go with
  // its record.
  FLines.erase(FLines.begin() + std::ptrdiff_t(Line) + 1);
  RemoveLine = RemoveLine && FLines.size() == 1 && FLines[0].Text.empty();
  WriteRecord({3, 0, RemoveLine ? 1 : 0, String(), false, 0, FCursor.Line, FCursor.Column, ByteOffset});
  AdjustPositions(3, 0);
  if (RemoveLine) FLines.clear();
}

void TMemoSource::DoExchange(Integer Index1, Integer Index2)
{
  // Whole records change places, so flags, bookmark and object travel with the text. The exchange
  // is its own inverse, which is why the record needs just the two indexes.
  std::swap(FLines[size_t(Index1)], FLines[size_t(Index2)]);
  // Positions go with their text.
  ForEachPosition([&](TPos& P) {
    if (P.Line == Index1) P.Line = Index2;
    else if (P.Line == Index2) P.Line = Index1;
  });
  WriteRecord({5, Index1, Index2, String(), false, 0, FCursor.Line, FCursor.Column, 0});
  MarkLinesChanged(Index1, Index1);
  MarkLinesChanged(Index2, Index2);
}

void TMemoSource::RunInverse(const TUndoRecord& R)
{
  if (R.Kind == 0) {
    SetCursorQuiet(R.Column + R.Second, R.Line + R.First);
    MoveCursor(-R.First, -R.Second);
    return;
  }
  if (R.Kind == 5) {
    if (std::max(R.First, R.Second) < LineCount()) DoExchange(R.First, R.Second);
    return;
  }
  SetCursorQuiet(R.Column, R.Line);
  bool Empty = FLines.empty() && R.Line == 0;
  switch (R.Kind) {
  case 1:
    if (R.Line < LineCount()) DoDelete(R.ByteOffset, Integer(R.Text.size()), R.Second != 0);
    break;
  case 2:
    if (R.Line + 1 < LineCount()) DoJoin(R.ByteOffset, R.Second != 0);
    break;
  case 3:
    if (R.Line < LineCount() || Empty) DoSplit(R.ByteOffset, Empty);
    break;
  case 4:
    if (R.Line < LineCount() || Empty) DoInsert(R.ByteOffset, R.Text, Empty);
    break;
  }
}

void TMemoSource::Undo()
{
  if (FUndoList.empty() || FReadOnly) return;
  // The inverse edits write their records into the other list.
  std::swap(FUndoList, FRedoList);
  // One call undoes records of a single change code. BeginUpdate gets the same code, so the
  // inverse records carry it as well.
  const Byte Code = FRedoList.back().ChangeCode;
  BeginUpdate(Code);
  // Set after BeginUpdate, which zeroes the flags.
  FChangeFlags |= cfUndoRunning;
  while (!FRedoList.empty()) {
    FGroupStart = true;
    if (FRedoList.back().ChangeCode != Code) break;
    TUndoRecord R = std::move(FRedoList.back());
    FRedoList.pop_back();
    RunInverse(R);
    // Without soGroupUndo the call stops once the group's first record is undone. With it,
    // neighbouring groups of the same change code go together: five updates in a row with one code
    // are undone at once.
    if (R.GroupStart && !FOptions.Contains(soGroupUndo)) break;
  }
  FSelMode = smNone;
  EndUpdate();
  std::swap(FUndoList, FRedoList);
}

void TMemoSource::Redo()
{
  // Undo takes its records from the redo list this way and writes the inverses to the undo list.
  // The second swap puts both back, also when Undo returned at once because there was nothing to
  // do.
  std::swap(FUndoList, FRedoList);
  Undo();
  std::swap(FUndoList, FRedoList);
}

void TMemoSource::ClearUndo()
{
  FUndoList.clear();
  FRedoList.clear();
}

// ---------------------------------------------------------------------------------------------------
// Text

const String& TMemoSource::LineText(Integer Line) const
{
  // The reference points into the line record and holds only until the lines change.
  return Line >= 0 && Line < LineCount() ? FLines[size_t(Line)].Text : EmptyString;
}

void TMemoSource::LoadFromStream(TStream& Stream)
{
  String Data(size_t(std::max<Int64>(Stream.Size() - Stream.Position(), 0)), '\0');
  // Reads in pieces of at most 0x40000000 bytes, so that each count fits an Integer. A read that
  // gives nothing ends the loop and cuts the data to what arrived.
  for (size_t Done = 0; Done < Data.size();) {
    Integer N = Stream.Read(Data.data() + Done, Integer(std::min<size_t>(Data.size() - Done, 0x40000000)));
    if (N <= 0) {
      Data.resize(Done);
      break;
    }
    Done += size_t(N);
  }
  // Counts the lines beforehand so that the list is allocated once. A CR LF pair counts at its LF,
  // and a last line without a line end adds one: "a\r\nb" gives 2.
  size_t Count = 0;
  for (size_t I = 0; I < Data.size(); ++I)
    if (Data[I] == '\n' || (Data[I] == '\r' && (I + 1 == Data.size() || Data[I + 1] != '\n'))) ++Count;
  if (!Data.empty() && Data.back() != '\n' && Data.back() != '\r') ++Count;

  BeginUpdate(ccLoad);
  std::vector<TLineRecord> Lines;
  Lines.reserve(Count);
  for (size_t I = 0; I < Data.size();) {
    size_t Start = I;
    while (I < Data.size() && Data[I] != '\r' && Data[I] != '\n') ++I;
    Lines.emplace_back();
    StoreText(Lines.back(), Data.substr(Start, I - Start));
    // Takes CR, LF or CR LF as one line end. A line end at the very end of the data opens no
    // further line, so "a\r\n" loads as one line.
    if (I < Data.size() && Data[I] == '\r') ++I;
    if (I < Data.size() && Data[I] == '\n') ++I;
  }
  // Runs before the swap, while LineCount still gives the old number, so the range covers the
  // longer of the two texts.
  MarkLinesChanged(0, std::max(LineCount(), Integer(Lines.size())) - 1);
  FLines.swap(Lines);
  FColorWatermark = 0;
  FCursor = TPos();
  FChangeFlags |= cfCursorMoved;
  FSelStart = FSelEnd = TPos();
  FSelMode = smNone;
  // The old records name places in a text that is gone.
  FUndoList.clear();
  FRedoList.clear();
  EndUpdate();
}

void TMemoSource::SaveToStream(TStream& Stream) const
{
  String Data;
  size_t Size = 0;
  for (const TLineRecord& R : FLines) Size += R.Text.size() + 2;
  Data.reserve(Size);
  for (const TLineRecord& R : FLines) {
    Data += R.Text;
    // Every line gets CR LF, the last one too, whatever line ends were loaded: "a\nb" is saved as
    // "a\r\nb\r\n".
    Data += "\r\n";
  }
  for (size_t Done = 0; Done < Data.size();) {
    Integer N = Integer(std::min<size_t>(Data.size() - Done, 0x40000000));
    Stream.WriteBuffer(Data.data() + Done, N);
    Done += size_t(N);
  }
}

void TMemoSource::SaveToFile(const String& FileName) const
{
  String Dir = ExtractFilePath(ExpandFileName(FileName));
  // The text goes to a temporary file beside the target, which is replaced only after the write
  // succeeded. Being in the same directory, the file can be renamed rather than copied.
  String Temp = CreateTempFile(Dir, "~ed");
  // Deletes the temporary file on every way out by exception; dismissed after the rename, when
  // that name no longer exists.
  TScopeExit Undo([&] { DeleteFile(Temp); });
  {
    // The inner block closes the stream before the rename, since Windows does not rename a file
    // that is held open this way.
    TFileStream Stream(Temp, fmCreate);
    SaveToStream(Stream);
  }
  std::error_code Error;
  std::filesystem::rename(FsPath(Temp), FsPath(FileName), Error);
  if (Error) throw EFCreateError(Format(SysConst::SFCreateError, {FileName}));
  Undo.Dismiss();
}

// ---------------------------------------------------------------------------------------------------
// Selection

void TMemoSource::SetSelection(Byte Mode, Integer StartColumn, Integer StartLine, Integer EndColumn,
                               Integer EndLine)
{
  BeginUpdate(ccSetSelection);
  // An unknown mode selects nothing. Negative positions become 0, but the ends are not checked
  // against the number of lines; readers get empty text there.
  FSelMode = Mode <= smColumn ? Mode : smNone;
  FSelStart = {std::max(StartLine, 0), std::max(StartColumn, 0)};
  FSelEnd = {std::max(EndLine, 0), std::max(EndColumn, 0)};
  EndUpdate();
}

void TMemoSource::SetSelectionMode(Byte Mode)
{
  BeginUpdate(ccSelectionMode);
  FSelMode = Mode <= smColumn ? Mode : smNone;
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TMemoSource::AssignSettings(TMemoSource* Source)
{
  if (!Source || Source == this) return;
  SetOptions(Source->Options());
  SetTabStops(Source->TabStops());
  SetDelimeters(Source->Delimeters());
}

void TMemoSource::SetOptions(TStringsOptions Value) { FOptions = Value; }

void TMemoSource::SetTabStops(const String& Value)
{
  // An empty value is ignored rather than clearing the stops, so the list keeps at least the
  // constructor's entries.
  if (Value.empty() || Value == FTabStops) return;
  TStringList Entries;
  Entries.SetCommaText(Value);
  if (Entries.Count() == 0) return;
  // The stops are gathered aside and stored only when all are good, so an exception leaves the old
  // ones in force.
  std::vector<Integer> Stops;
  for (Integer I = 0; I < Entries.Count(); ++I) {
    Integer Stop = StrToInt(Entries[I]);
    // A stop at 0 or below, or one not past the one before, would leave Tab nowhere to go.
    if (Stop <= 0 || (!Stops.empty() && Stop <= Stops.back()))
      throw Exception(occonst::LoadStr(occonst::SInvalidTabRack));
    Stops.push_back(Stop);
  }
  FTabList = std::move(Stops);
  FTabStops = Value;
}

// Past the list the last gap repeats. "9,17" has a width of 8, so index 2 gives 17 + 8 = 25. A
// single stop repeats its own distance from 0: 9, 18, 27.
Integer TMemoSource::TabStop(Integer Index) const
{
  const Integer N = Integer(FTabList.size());
  if (Index >= 0 && Index < N) return FTabList[size_t(Index)];
  Integer Width = N == 0 ? 8 : N == 1 ? FTabList[0] : FTabList[size_t(N - 1)] - FTabList[size_t(N - 2)];
  Integer Last = N == 0 ? 0 : FTabList[size_t(N - 1)];
  return Last + (Index - (N - 1)) * Width;
}

// Past the listed stops they go on at a fixed width, so the stop is found by arithmetic.
Integer TMemoSource::NextTabStop(Integer Column) const
{
  for (Integer Stop : FTabList)
    if (Stop > Column) return Stop;
  const Integer N = Integer(FTabList.size());
  // SetTabStops lets only rising stops through, so Width is above 0. With "9,17", column 17 gives
  // 25 and column 30 gives 17 + (13 / 8 + 1) * 8 = 33. Int64 keeps the sum from overflowing before
  // it is limited.
  const Int64 Last = TabStop(N - 1), Width = TabStop(N) - Last;
  return Integer(std::min<Int64>(Last + ((Column - Last) / Width + 1) * Width, INT32_MAX));
}

Integer TMemoSource::PreviousTabStop(Integer Column) const
{
  const Integer N = Integer(FTabList.size());
  const Int64 Last = TabStop(N - 1), Width = TabStop(N) - Last;
  // The 1 taken off makes the result lie strictly before Column. With "9,17", column 30 gives 25
  // and column 25 gives 17; before the first stop the answer is 0.
  if (Column > Last) return Integer(Last + (Column - Last - 1) / Width * Width);
  Integer Result = 0;
  for (Integer Stop : FTabList)
    if (Stop < Column) Result = Stop;
  return Result;
}

void TMemoSource::SetDelimeters(const String& Value)
{
  if (Value == FDelimeters) return;
  FDelimeters = Value;
  std::fill(std::begin(FDelimiterSet), std::end(FDelimiterSet), false);
  for (int C = 0; C <= 32; ++C) FDelimiterSet[C] = true;
  FWideDelimiters.clear();
  for (size_t I = 0; I < Value.size();) {
    Integer N = CharLength(Value, I);
    unsigned char B = static_cast<unsigned char>(Value[I]);
    // ASCII delimiters go into the table for a quick lookup; longer characters are kept as whole
    // UTF-8 sequences and compared as such.
    if (N == 1 && B < 128) FDelimiterSet[B] = true;
    else FWideDelimiters.push_back(Value.substr(I, size_t(N)));
    I += size_t(N);
  }
}

bool TMemoSource::IsDelimiter(const String& S, Integer Index) const
{
  // Index counts bytes. Both ends of the text count as delimiters, so a word at the edge of a line
  // ends there.
  if (Index < 0 || size_t(Index) >= S.size()) return true;
  unsigned char B = static_cast<unsigned char>(S[size_t(Index)]);
  if (B < 128) return FDelimiterSet[B];
  if (FWideDelimiters.empty()) return false;
  String C = S.substr(size_t(Index), size_t(CharLength(S, size_t(Index))));
  return std::find(FWideDelimiters.begin(), FWideDelimiters.end(), C) != FWideDelimiters.end();
}

void TMemoSource::SetModified(bool Value)
{
  // EndUpdate compares the mark with its snapshot, so views hear of it only when it really
  // changed.
  BeginUpdate(ccModified);
  FModified = Value;
  EndUpdate();
}

void TMemoSource::SetOverwriteMode(bool Value)
{
  BeginUpdate(ccOverwriteMode);
  if (OverwriteMode != Value) {
    OverwriteMode = Value;
    FChangeFlags |= cfModeChanged;
  }
  EndUpdate();
}

bool TMemoSource::SetTitle(const String& Value)
{
  if (Value == FTitle) return false;
  BeginUpdate(ccTitle);
  FTitle = Value;
  FChangeFlags |= cfTitleChanged;
  EndUpdate();
  return true;
}

void TMemoSource::SetInvalidRect(const TRect& Value)
{
  // BeginUpdate has already cleared the old rectangle as the outermost call; setting the same one
  // again compares equal and tells nobody.
  BeginUpdate(ccSearch);
  FInvalidRect = Value;
  EndUpdate();
}

void TMemoSource::SetOnParseSyntax(TOnParseSyntaxEvent Value)
{
  FOnParseSyntax = Value;
  // The new hook may colour everything differently, so all lines count as uncoloured.
  FColorWatermark = 0;
}

// ---------------------------------------------------------------------------------------------------
// Line flags and bookmarks: they change no text, so they neither mark the text modified nor touch redo.

bool TMemoSource::GetLineFlag(Integer Line, Integer Bit) const
{
  if (Line < 0 || Line >= LineCount() || Bit < 0 || Bit > 7) return false;
  return (FLines[size_t(Line)].Flags >> Bit) & 1;
}

void TMemoSource::SetLineFlag(Integer Line, Integer Bit, bool On)
{
  if (Line < 0 || Line >= LineCount() || Bit < 0 || Bit > 7) return;
  BeginUpdate(ccLineFlag);
  Byte& Flags = FLines[size_t(Line)].Flags;
  Flags = On ? Byte(Flags | (1u << Bit)) : Byte(Flags & ~(1u << Bit));
  MarkChanged(Line, Line);
  // Nothing else here sets a flag, and without one EndUpdate would not tell the views.
  FChangeFlags |= cfSelectionChanged;
  EndUpdate();
}

bool TMemoSource::LineProtected(Integer Line) const
{
  return Line >= 0 && Line < LineCount() && FLines[size_t(Line)].Protected;
}

void TMemoSource::SetLineProtected(Integer Line, bool Value)
{
  if (Line < 0 || Line >= LineCount()) return;
  BeginUpdate(ccLineFlag);
  FLines[size_t(Line)].Protected = Value;
  MarkChanged(Line, Line);
  FChangeFlags |= cfSelectionChanged;
  EndUpdate();
}

TObject* TMemoSource::LineObject(Integer Line) const
{
  return Line >= 0 && Line < LineCount() ? FLines[size_t(Line)].Object : nullptr;
}

Integer TMemoSource::Bookmark(Integer Line) const
{
  return Line >= 0 && Line < LineCount() ? FLines[size_t(Line)].Bookmark : 0;
}

void TMemoSource::ToggleBookmark(Integer N)
{
  const Integer L = FCursor.Line;
  if (N < 1 || N > 10 || L >= LineCount()) return;
  const bool Clear = FLines[size_t(L)].Bookmark == N;
  BeginUpdate(Clear ? ccClearBookmark : ccSetBookmark);
  for (Integer I = 0; I < LineCount(); ++I) {
    TLineRecord& R = FLines[size_t(I)];
    if (R.Bookmark == N || I == L) {
      R.Bookmark = 0;
      R.Flags &= Byte(~1u);
      MarkChanged(I, I);
    }
  }
  if (!Clear) {
    FLines[size_t(L)].Bookmark = N;
    FLines[size_t(L)].Flags |= 1;
  }
  FChangeFlags |= cfSelectionChanged;
  EndUpdate();
}

void TMemoSource::GotoBookmark(Integer N)
{
  if (N < 1 || N > 10) return;
  for (Integer I = 0; I < LineCount(); ++I)
    if (FLines[size_t(I)].Bookmark == N) {
      MoveCursorTo(0, I);
      return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Views and colouring

void TMemoSource::AddView(IMemoSourceView* View, bool Notify)
{
  if (!View) return;
  // A view is linked once, however often it is added, so it is told once per change.
  if (std::find(FViews.begin(), FViews.end(), View) == FViews.end()) FViews.push_back(View);
  if (!Notify) return;
  BeginUpdate(ccAddView);
  MarkChanged(0, std::max(LineCount() - 1, 0));
  FChangeFlags |= 63;
  EndUpdate();
}

void TMemoSource::RemoveView(IMemoSourceView* View)
{
  FViews.erase(std::remove(FViews.begin(), FViews.end(), View), FViews.end());
}

void TMemoSource::ReleaseViews()
{
  // The list is emptied first, so a view may call RemoveView while told, and a second call finds
  // nobody left to tell.
  std::vector<IMemoSourceView*> Views;
  Views.swap(FViews);
  for (IMemoSourceView* View : Views) View->MemoSourceDestroying(this);
}

void TMemoSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == this) ReleaseViews();
}

Integer TMemoSource::ColorLines(Integer UpTo)
{
  UpTo = std::min(UpTo, LineCount() - 1);
  if (!FOnParseSyntax.Assigned() || FColorWatermark > UpTo) return -1;
  Integer Result = -1;
  for (Integer I = FColorWatermark; I <= UpTo; ++I) {
    TLineRecord& R = FLines[size_t(I)];
    R.ColorData.assign(R.Text.size(), '\0');
    Integer State = FOnParseSyntax(R.Text, I == 0 ? 0 : FLines[size_t(I - 1)].EndState, R.ColorData);
    R.ColorData.resize(R.Text.size(), '\0');  // whatever the hook did, one code per byte
    if (State != R.EndState) {
      R.EndState = State;
      Result = I + 1;
    }
  }
  FColorWatermark = UpTo + 1;
  return Result;
}

const String& TMemoSource::ColorData(Integer Line)
{
  if (Line < 0 || Line >= LineCount()) return EmptyString;
  // Colours on demand and from the watermark on, since each line starts with the end state of the
  // one before.
  ColorLines(Line);
  return FLines[size_t(Line)].ColorData;
}

Integer TMemoSource::LineEndState(Integer Line) const
{
  return Line >= 0 && Line < LineCount() ? FLines[size_t(Line)].EndState : 0;
}

// ---------------------------------------------------------------------------------------------------
// Writes through Lines: edits at the lines' places, the cursor put back afterwards.

void TMemoSource::PutLine(Integer Index, const String& S)
{
  if (!CanEditLine(Index)) return;
  BeginUpdate(ccRewriterEdit);
  {
    const TPos Old = FCursor;
    // Follows the cursor's text through the edits. On the replaced line itself it would be pulled
    // to the start by the deletion, which is why the old column is kept as well.
    TTracked Cursor(*this, FCursor.Column, FCursor.Line);
    MoveCursorTo(0, Index);
    DeleteChars(INT32_MAX);
    InsertText(S);
    // A cursor on the replaced line keeps its column.
    MoveCursorTo(Old.Line == Index ? Old.Column : Cursor.Pos.Column, Cursor.Pos.Line);
  }
  EndUpdate();
}

void TMemoSource::InsertLine(Integer Index, const String& S)
{
  if (FReadOnly || Index < 0 || Index > LineCount()) return;
  // The line that the new one is opened from must be editable: the one before it, or the first
  // line for an insert at the top. An empty source has no such line and needs none.
  if (Index == 0 ? LineCount() > 0 && !CanEditLine(0) : !CanEditLine(Index - 1)) return;
  BeginUpdate(ccRewriterEdit);
  {
    TTracked Cursor(*this, FCursor.Column, FCursor.Line);
    if (LineCount() == 0) {
      MoveCursorTo(0, 0);
      DoInsert(0, S, true);
    } else {
      // The new line is opened after the line before it; one for the top goes after the first and is then
      // swapped before it, so that the first line keeps its flags and bookmark, and its positions.
      OpenLineAfter(Index == 0 ? 0 : Index - 1);
      if (Index == 0) DoExchange(0, 1);
      MoveCursorTo(0, Index);
      InsertText(S);
    }
    MoveCursorTo(Cursor.Pos.Column, Cursor.Pos.Line);
  }
  EndUpdate();
}

void TMemoSource::DeleteLineAt(Integer Index)
{
  // The neighbour takes part in the join, so it must be editable too; otherwise nothing is
  // deleted.
  if (!CanEditLine(Index) || (LineCount() > 1 && !CanEditLine(Index == 0 ? 1 : Index - 1))) return;
  BeginUpdate(ccRewriterEdit);
  {
    TTracked Cursor(*this, FCursor.Column, FCursor.Line);
    if (LineCount() == 1) {
      MoveCursorTo(0, 0);
      DoDelete(0, Integer(FLines[0].Text.size()), true);
    } else {
      // The line goes with its record: it is joined to the end of the line before and its text deleted.
      if (Index == 0) {
        // Swapped down so that the neighbour is the upper line of the join. Its record is the one
        // that survives, with its own flags and bookmark.
        DoExchange(0, 1);
        Index = 1;
      }
      // Measured before the join, when the line's text can still be told apart. With "ab" and
      // "cde", the join gives "abcde" and 3 bytes are deleted from offset 2.
      Integer Bytes = Integer(FLines[size_t(Index)].Text.size());
      MoveCursorTo(LineLength(Index - 1), Index - 1);
      JoinLine();
      DoDelete(ByteOfColumn(FLines[size_t(Index - 1)].Text, FCursor.Column), Bytes, false);
    }
    MoveCursorTo(Cursor.Pos.Column, Cursor.Pos.Line);
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// TInternalStrings

String TInternalStrings::Get(Integer Index) const { return FSource.LineText(Index); }
Integer TInternalStrings::GetCount() const { return FSource.LineCount(); }
void TInternalStrings::Put(Integer Index, const String& S) { FSource.PutLine(Index, S); }
void TInternalStrings::Insert(Integer Index, const String& S) { FSource.InsertLine(Index, S); }
void TInternalStrings::Delete(Integer Index) { FSource.DeleteLineAt(Index); }
TObject* TInternalStrings::GetObject(Integer Index) const { return FSource.LineObject(Index); }
Integer TInternalStrings::GetCapacity() const { return Integer(FSource.FLines.capacity()); }

void TInternalStrings::PutObject(Integer Index, TObject* AObject)
{
  // Stores the pointer outside any update, so there is no undo record and no view is told.
  if (Index >= 0 && Index < FSource.LineCount()) FSource.FLines[size_t(Index)].Object = AObject;
}

void TInternalStrings::Clear()
{
  FSource.BeginUpdate(ccRewriterEdit);
  // From the last line up, so the indexes still to come stay valid. Lines that DeleteLineAt
  // refuses remain.
  for (Integer I = FSource.LineCount() - 1; I >= 0; --I) FSource.DeleteLineAt(I);
  FSource.EndUpdate();
}

void TInternalStrings::Exchange(Integer Index1, Integer Index2)
{
  // Both indexes are checked before anything is changed. A bad index throws here, whereas Put,
  // Insert and Delete ignore one.
  for (Integer Index : {Index1, Index2})
    if (Index < 0 || Index >= FSource.LineCount())
      throw EStringListError(Format(occonst::LoadStr(occonst::SListIndexOutOfBounds), {Index}));
  if (Index1 == Index2 || !FSource.CanEditLine(Index1) || !FSource.CanEditLine(Index2)) return;
  FSource.BeginUpdate(ccRewriterEdit);
  FSource.DoExchange(Index1, Index2);
  FSource.EndUpdate();
}

void TInternalStrings::SetUpdateState(bool Updating)
{
  // Brackets on the string list become brackets on the source, so a batch of writes is one
  // notification and one undo group.
  if (Updating) FSource.BeginUpdate(ccRewriterEdit);
  else FSource.EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// TSelectionStrings

Integer TSelectionStrings::GetCount() const
{
  // Inside an open update the ends may still stand the wrong way round, since EndUpdate puts that
  // right; the count is then kept at 0.
  return FSource.FSelMode == smNone ? 0 : std::max(FSource.FSelEnd.Line - FSource.FSelStart.Line + 1, 0);
}

String TSelectionStrings::Get(Integer Index) const
{
  if (Index < 0 || Index >= GetCount()) return String();
  const auto& Start = FSource.FSelStart;
  const auto& End = FSource.FSelEnd;
  const String& S = FSource.LineText(Start.Line + Index);
  if (FSource.FSelMode == smColumn) {
    // The end column belongs to the block, so columns 2 to 4 are 3 wide. Shorter lines are filled
    // with blanks to keep the block a rectangle: "abcd" gives "cd ".
    Integer Width = End.Column - Start.Column + 1;
    String Result = MemoChars::CopyChars(S, Start.Column, Width);
    return Result + String(size_t(std::max(Width - CharCount(Result), 0)), ' ');
  }
  const bool First = Index == 0, Last = Index == GetCount() - 1;
  // In a stream selection the end column is exclusive: columns 2 to 4 of "abcd" give "cd".
  if (First && Last) return MemoChars::CopyChars(S, Start.Column, std::max(End.Column - Start.Column, 0));
  if (First) return MemoChars::CopyChars(S, Start.Column);
  if (Last) return MemoChars::CopyChars(S, 0, End.Column);
  return S;
}

String TSelectionStrings::GetTextStr() const
{
  String Result;
  for (Integer I = 0; I < GetCount(); ++I) {
    // Line ends go between the lines only, so a selection within one line yields no line end.
    if (I > 0) Result += "\r\n";
    Result += Get(I);
  }
  return Result;
}

void TSelectionStrings::Insert(Integer, const String&) { throw EStringListError("The selection is read-only"); }
void TSelectionStrings::Delete(Integer) { throw EStringListError("The selection is read-only"); }
void TSelectionStrings::Clear() { throw EStringListError("The selection is read-only"); }
