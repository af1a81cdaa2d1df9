#pragma once
// TMemoSource: the text of one unit as the source editor holds it: lines with per-line flags, colouring and
// bookmarks; the cursor and the selection; undo and redo; editing options, tab stops and word delimiters.
// Any number of views may show one source; the source tells each of them after every change, and they
// read what changed from the source. Unit ocstring. Portable: the clipboard and the views are reached
// through the small interfaces below, which the Windows editor implements.
#include <functional>
#include <vector>

#include "editor/ocstringChars.h"
#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Types.h"

class TStream;
class TMemoSource;
class TSearchOptions;

// ---------------------------------------------------------------------------------------------------
// Colouring

// The hook that colours one line: StrData is the line's text, InitState the parser state at the end of the
// previous line (0 before the first line), AColorData the line's colour data, handed in as long as the text
// in bytes and zero-filled; the hook writes one token code per byte and returns the state at the end of the
// line. A character's code is the code of its first byte.
CORVANE_EVENT(TOnParseSyntaxEvent, Integer(const String& StrData, Integer InitState, String& AColorData));

// One line of the text.
struct TLineRecord {
  String Text;             // never ends in a blank
  String ColorData;        // one token code per byte of Text, valid below the colouring watermark
  TObject* Object = nullptr;
  Integer EndState = 0;    // parser state at the end of the line
  Integer Bookmark = 0;    // 0 none, 1-9, 10 for bookmark 0
  Byte Flags = 0;          // bit 0: the line carries a bookmark; the others are free for SetLineFlag
  bool Protected = false;  // the line cannot be split, joined or typed into
};

// ---------------------------------------------------------------------------------------------------
// Views and the clipboard

// What a view of a source implements: told after every change that changed anything; it reads the change
// flags and the changed lines from the source. A view unlinks itself (RemoveView) before it goes. A source
// that is freed, or taken off its owner, first forgets its views and then tells each one
// (MemoSourceDestroying), which forgets the source without calling it.
class IMemoSourceView {
public:
  virtual void MemoSourceChanged(TMemoSource* Source) = 0;
  virtual void MemoSourceDestroying(TMemoSource* Source) = 0;

protected:
  ~IMemoSourceView() = default;
};

// The clipboard as the editor uses it. The Windows editor installs the system clipboard; without one the
// editor keeps a clipboard of its own in the process.
class IMemoClipboard {
public:
  virtual String GetText() = 0;
  virtual void SetText(const String& Text) = 0;
  virtual void Clear() = 0;
  // True when the text on the clipboard was put there by this program.
  virtual bool OwnedByApplication() = 0;

protected:
  ~IMemoClipboard() = default;
};

IMemoClipboard& MemoClipboard();
// Installs Clipboard (not owned); nullptr goes back to the editor's own.
void SetMemoClipboard(IMemoClipboard* Clipboard);

// ---------------------------------------------------------------------------------------------------
// Settings, codes and flags

CORVANE_ENUM(TStringsOption, soBackUnindents, soGroupUndo, soBeyondFileEnd, soForceCutCopy, soAutoIndent,
             soSmartTab, soFindTextAtCursor, soUndoAfterSave, soCreateBackups);
CORVANE_SET(TStringsOptions, TStringsOption);
inline constexpr TStringsOptions DefaultStringsOptions = TStringsOptions::FromBits(0x1FF);

// Selection modes.
inline constexpr Byte smNone = 0, smStream = 1, smColumn = 2;

// Change flags: what the last change did, for the views.
inline constexpr Word cfCursorMoved = 0x1, cfLinesChanged = 0x2, cfUndoRunning = 0x4, cfSelectionChanged = 0x8,
                      cfModeChanged = 0x10, cfLineCountChanged = 0x20, cfModifiedChanged = 0x40,
                      cfInvalidRectChanged = 0x80, cfTitleChanged = 0x100;

// Change codes: the code given to BeginUpdate, kept in every undo record.
inline constexpr Byte ccCursor = 2, ccJoinLines = 3, ccSplitLine = 4, ccInsertText = 5, ccDeleteChars = 6,
                      ccBackspace = 8, ccDeleteLine = 9, ccDeleteToLineStart = 10, ccMarkBlockBegin = 11,
                      ccMarkBlockEnd = 12, ccSelectionMode = 13, ccExtendSelection = 16, ccSelectAll = 18,
                      ccSelectLine = 19, ccCut = 20, ccPaste = 21, ccDeleteSelection = 22, ccMoveBlock = 23,
                      ccSelectWord = 30, ccSetSelection = 31, ccDeleteWordLeft = 34, ccReplaceSelection = 38,
                      ccInsertTextBlock = 39, ccNewLine = 40, ccOverwriteMode = 41, ccSetBookmark = 45,
                      ccClearBookmark = 46, ccClearPositions = 47, ccLoad = 48, ccModified = 49, ccAddView = 50,
                      ccRewriterEdit = 51, ccTab = 52, ccLineFlag = 53, ccReplace = 54, ccSearch = 55,
                      ccTitle = 56;

// Editor-wide state.
extern bool OverwriteMode;           // one typing mode for all editors
extern bool ClipboardIsColumnBlock;  // the clipboard text was copied from a column block by this program
// Every source, in creation order.
const std::vector<TMemoSource*>& MemoSourceList();

// One primitive edit, kept to be undone. Kinds: 0 cursor moved by (First lines, Second columns); 1 text
// inserted (First characters, the bytes in Text); 2 line split; 3 next line joined; 4 text deleted (the bytes
// in Text); 5 lines First and Second exchanged. For kinds 1-4 Second is 1 when the edit created the only
// line of an empty text or removed it again.
struct TUndoRecord {
  Byte Kind = 0;
  Integer First = 0;
  Integer Second = 0;
  String Text;
  bool GroupStart = false;
  Byte ChangeCode = 0;
  // Where it happened: the cursor before the edit and, for a text edit, the byte of the line it touched.
  // Undo works at these places, wherever the cursor has gone since.
  Integer Line = 0;
  Integer Column = 0;
  Integer ByteOffset = 0;
};

// ---------------------------------------------------------------------------------------------------
// The lines as a string list

// The source's lines as a TStrings. Reading outside the lines gives an empty string or nothing. Writes go
// through the source's change protocol like any other edit: they can be undone, recolour the lines and
// tell the views. A line's text is stored without trailing blanks.
class TInternalStrings : public TStrings {
  CORVANE_CLASS(TInternalStrings, TStrings, "ocstring")
public:
  explicit TInternalStrings(TMemoSource& Source) : FSource(Source) {}

  void Insert(Integer Index, const String& S) override;  // Index 0 .. Count
  void Delete(Integer Index) override;
  void Clear() override;
  // Swaps two whole lines, with their flags, bookmarks and colours. EStringListError "List index out of
  // bounds (%d)" for an index outside the lines.
  void Exchange(Integer Index1, Integer Index2) override;

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const String& S) override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  Integer GetCapacity() const override;
  void SetUpdateState(bool Updating) override;

private:
  TMemoSource& FSource;
};

// The current selection as a read-only string list: one string per selected line. A stream block gives the
// first line from the start column, the middle lines whole and the last line up to the end column
// (excluded); a column block gives the start column to the end column (included) of each line, padded with
// blanks to that width. Text joins the lines with CR LF.
class TSelectionStrings : public TStrings {
  CORVANE_CLASS(TSelectionStrings, TStrings, "ocstring")
public:
  explicit TSelectionStrings(const TMemoSource& Source) : FSource(Source) {}

  void Insert(Integer Index, const String& S) override;  // EStringListError: the list is read-only
  void Delete(Integer Index) override;
  void Clear() override;

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  String GetTextStr() const override;

private:
  const TMemoSource& FSource;
};

// ---------------------------------------------------------------------------------------------------
// The text model

class TMemoSource : public TComponent {
  CORVANE_CLASS(TMemoSource, TComponent, "ocstring")
public:
  explicit TMemoSource(TComponent* AOwner);
  ~TMemoSource() override;

  // --- Change protocol. Every change of text, cursor, selection or settings is wrapped in BeginUpdate
  // and EndUpdate; the outermost EndUpdate works out the change flags and tells the views when any is set.
  void BeginUpdate(Byte ChangeCode);
  // As BeginUpdate; the outermost EndUpdate then puts the selection and the cursor back where the edits
  // moved them.
  void BeginUpdateKeepSelection(Byte ChangeCode);
  void EndUpdate();
  Word ChangeFlags() const { return FChangeFlags; }
  Byte ChangeCode() const { return FChangeCode; }
  // The lines to repaint after the last change: First > Last when none.
  Integer FirstChangedLine() const { return FFirstChanged; }
  Integer LastChangedLine() const { return FLastChanged; }

  // --- Text
  TInternalStrings& Lines() { return FLinesView; }
  Integer LineCount() const { return Integer(FLines.size()); }
  const String& LineText(Integer Line) const;  // empty outside the lines
  // Loads the text, every byte of it (lines end at CR LF, LF or CR); cursor and selection go to the start
  // and the undo and redo lists are cleared. Change code 48.
  void LoadFromStream(TStream& Stream);
  // Each line followed by CR LF.
  void SaveToStream(TStream& Stream) const;
  // Writes a temporary file beside FileName and renames it over FileName.
  void SaveToFile(const String& FileName) const;

  // --- Cursor and selection (columns count characters and may lie beyond a line's end)
  Integer CursorLine() const { return FCursor.Line; }
  Integer CursorColumn() const { return FCursor.Column; }
  Byte SelectionMode() const { return FSelMode; }
  Integer SelStartColumn() const { return FSelStart.Column; }
  Integer SelStartLine() const { return FSelStart.Line; }
  Integer SelEndColumn() const { return FSelEnd.Column; }
  Integer SelEndLine() const { return FSelEnd.Line; }
  TSelectionStrings& Selection() { return FSelectionView; }
  const TSelectionStrings& Selection() const { return FSelectionView; }
  // Change code 31. A start after the end leaves no selection.
  void SetSelection(Byte Mode, Integer StartColumn, Integer StartLine, Integer EndColumn, Integer EndLine);
  void SetSelectionMode(Byte Mode);  // change code 13

  // --- Settings
  // Copies Options, TabStops and Delimeters of Source.
  virtual void AssignSettings(TMemoSource* Source);
  TStringsOptions Options() const { return FOptions; }
  void SetOptions(TStringsOptions Value);
  const String& TabStops() const { return FTabStops; }
  // Comma text of increasing positive integers ("9,17"); Exception "Invalid Tab Rack" otherwise, and the
  // class library's conversion error for an entry that is not a number; the stops stay as they were then.
  // An empty text changes nothing.
  void SetTabStops(const String& Value);
  // Tab stop Index (0-based column): the listed ones, then on at the spacing of the last two.
  Integer TabStop(Integer Index) const;
  const String& Delimeters() const { return FDelimeters; }
  // The word delimiters: characters 0-32 and every character of Value.
  void SetDelimeters(const String& Value);
  // Whether the character at byte Index of S is a word delimiter (a position past the end counts as one).
  bool IsDelimiter(const String& S, Integer Index) const;
  bool Modified() const { return FModified; }
  void SetModified(bool Value);  // change code 49
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }  // no view is told
  void SetOverwriteMode(bool Value);  // change code 41, for every editor
  void SetInsertMode() { SetOverwriteMode(false); }
  void ToggleOverwriteMode() { SetOverwriteMode(!OverwriteMode); }
  // A string kept for the owner; a different value is a change (code 56) and gives true.
  const String& Title() const { return FTitle; }
  virtual bool SetTitle(const String& Value);
  // The search match, in characters and lines (Right and Bottom outside); empty when none. A change empties
  // it unless that change sets it again.
  const TRect& InvalidRect() const { return FInvalidRect; }
  void SetInvalidRect(const TRect& Value);
  TOnParseSyntaxEvent OnParseSyntax() const { return FOnParseSyntax; }
  void SetOnParseSyntax(TOnParseSyntaxEvent Value);
  TNotifyEvent OnSettingChange() const { return FOnSettingChange; }
  void SetOnSettingChange(TNotifyEvent Value) { FOnSettingChange = Value; }

  // --- Line flags, protection and bookmarks. None of them changes the text.
  bool GetLineFlag(Integer Line, Integer Bit) const;
  void SetLineFlag(Integer Line, Integer Bit, bool On);  // change code 53
  bool LineProtected(Integer Line) const;
  void SetLineProtected(Integer Line, bool Value);       // change code 53
  TObject* LineObject(Integer Line) const;
  // The bookmark number of a line: 0 none, 1-9, 10 for bookmark 0.
  Integer Bookmark(Integer Line) const;
  // Bookmark N (1-10) off the cursor line when it holds it (code 46), else moved there (code 45).
  void ToggleBookmark(Integer N);
  void GotoBookmark(Integer N);  // column 0 of the line holding N; nothing when none does

  // --- Views
  // Links View; with Notify it is told at once, as change code 50 with every line changed.
  void AddView(IMemoSourceView* View, bool Notify);
  void RemoveView(IMemoSourceView* View);

  // --- Colouring
  // Colours the lines from the first uncoloured one up to UpTo through OnParseSyntax; the index after the
  // last line whose end state changed, -1 when none did.
  Integer ColorLines(Integer UpTo);
  // Line's colour data, colouring up to it first.
  const String& ColorData(Integer Line);
  Integer LineEndState(Integer Line) const;

  // --- Primitives. Each is one change with one undo record; nothing happens (and nothing is recorded)
  // where it cannot apply.
  // Moves the cursor; neither goes below 0, and with soBeyondFileEnd the line stays within the text.
  void MoveCursor(Integer LineDelta, Integer ColumnDelta);
  // Inserts Text at the cursor, padding the line with blanks up to the cursor first; the cursor stays.
  // The first insert into an empty text makes its first line.
  void InsertText(const String& Text);
  void DeleteChars(Integer Count);  // at the cursor, up to the line's end
  void SplitLine();                 // the text from the cursor on goes to a new next line; the cursor stays
  void JoinLine();                  // with the cursor at or past the line's end: appends the next line

  // --- Cursor movement
  void MoveCursorTo(Integer Column, Integer Line);
  void CursorLeft() { MoveCursor(0, -1); }
  void CursorRight() { MoveCursor(0, 1); }
  void CursorUp() { MoveCursor(-1, 0); }
  void CursorDown() { MoveCursor(1, 0); }
  void MoveToColumn(Integer Column) { MoveCursorTo(Column, FCursor.Line); }
  void MoveToLine(Integer Line) { MoveCursorTo(FCursor.Column, Line); }
  void LineStart() { MoveToColumn(0); }
  void LineEnd();
  void TextStart() { MoveCursorTo(0, 0); }
  void TextEnd();
  void WordLeft();
  void WordRight();

  // --- Selection
  // Runs Movement and extends the selection (Mode stream or column) to the new cursor.
  void ExtendSelection(Byte Mode, const std::function<void()>& Movement);
  void MarkBlockBegin();
  void MarkBlockEnd();
  void SelectAll();
  void SelectLine();
  void SelectWord();

  // --- Deleting and inserting
  void DeleteChar();         // the Delete key: a character, or the next line joined at the line's end
  void Backspace();
  void DeleteLine();
  void DeleteToLineStart();
  void DeleteToLineEnd();
  void InsertLineBreak() { SplitLine(); }
  void DeleteSelection();
  void DeleteWordLeft();
  // Text split into lines (CR LF, LF or CR; a final line break gives a final empty line), inserted as
  // InsertStrings does.
  void InsertTextBlock(const String& Text);
  void ReplaceSelection(const String& Text);
  // Several lines not from a column block go in as a stream, left selected, the cursor at their end; a single
  // line, or the lines of a column block, go in at the cursor column of successive lines.
  void InsertStrings(const TStrings& List);
  void NewLine();
  void Tab();
  void BackTab();
  // Moves the selected block to the cursor, in memory (the clipboard is left alone).
  void MoveBlock();

  // --- Clipboard
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  static void ClearColumnBlockFlag() { ClipboardIsColumnBlock = false; }

  // --- Searching with the editors' SearchOptions (OCSearch.cpp)
  // The next occurrence of the text to find, in the direction, scope and from the origin of the options,
  // as one change (code 55): it becomes the search match and the cursor goes after it (before it, searching
  // backward). Not found, and with ShowNotFound, the search host is told. Exception when the scope is the
  // selection and there is none, or the cursor is outside it, on a first search.
  bool FindNext();
  // FindNext, then the occurrence replaced (change code 54), after asking when PromptOnReplace: false when
  // nothing was found or the user cancelled.
  bool ReplaceNext();
  // One replacement, or with ReplaceAll (or when the user answers All) every one; replacements made without
  // asking are one change.
  void Replace();
  // The last find or replace once more; nothing before a first one.
  void SearchAgain();
  // Before a find or replace dialog: the word at the cursor as the text to find (soFindTextAtCursor), the
  // selection as the scope when the cursor is in it.
  void PrepareSearchOptions(TSearchOptions& Options) const;
  // The word Select word would take, without selecting it; '' when there is none.
  String WordAtCursor() const;

  // --- Undo and redo
  bool CanUndo() const { return !FUndoList.empty(); }
  bool CanRedo() const { return !FRedoList.empty(); }
  void Undo();
  void Redo();
  void ClearUndo();
  Integer UndoCount() const { return Integer(FUndoList.size()); }

protected:
  // Taken off its owner: its views forget it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TInternalStrings;
  friend class TSelectionStrings;

  void ReleaseViews();

  struct TPos {
    Integer Line = 0;
    Integer Column = 0;
    friend bool operator==(const TPos&, const TPos&) = default;
  };
  // A position that moves with the edits for as long as it lives.
  class TTracked {
  public:
    TTracked(TMemoSource& Source, Integer Column, Integer Line);
    ~TTracked();
    TTracked(const TTracked&) = delete;
    TTracked& operator=(const TTracked&) = delete;
    TPos Pos;

  private:
    TMemoSource& FSource;
  };

  // Change protocol
  void MarkChanged(Integer First, Integer Last);
  void MarkLinesChanged(Integer First, Integer Last);
  void WriteRecord(TUndoRecord Record);
  void SetCursorQuiet(Integer Column, Integer Line);
  void RestoreKeptSelection();
  void Notify();

  // Text edits at the cursor, with their records and the moves of the tracked positions. ByteOffset is the
  // byte of the cursor line they work at (past the end: padded with blanks).
  bool CanEditLine(Integer Line) const;
  bool CanCreateFirstLine() const;
  void DoInsert(Integer ByteOffset, const String& Text, bool CreateLine);
  void DoDelete(Integer ByteOffset, Integer Bytes, bool RemoveLine);
  void DoSplit(Integer ByteOffset, bool CreateLine);
  void DoJoin(Integer ByteOffset, bool RemoveLine);
  void DoExchange(Integer Index1, Integer Index2);
  // Calls Fn on every position that moves with the text: the tracked ones and, unless the selection is a
  // column block (which keeps its place on the screen), the selection's ends.
  template <class F>
  void ForEachPosition(F Fn)
  {
    for (TPos* P : FTracked) Fn(*P);
    if (FSelMode != smColumn) {
      Fn(FSelStart);
      Fn(FSelEnd);
    }
  }
  void AdjustPositions(Byte Kind, Integer Count);
  void AdjustPosition(TPos& P, Byte Kind, Integer Count) const;
  static void StoreText(TLineRecord& Line, String Text);
  void GrowLines();
  void RunInverse(const TUndoRecord& Record);

  // Editing helpers
  Integer LineLength(Integer Line) const { return MemoChars::CharCount(LineText(Line)); }
  TPos WordLeftPos() const;
  void ExtendTo(Byte Mode, TPos Old);
  void InsertLines(const std::vector<String>& Lines, bool ColumnBlock);
  // A new empty line after line Line (split at its end); positions on Line stay there, even those at or
  // past its end, which a split at the cursor would carry down onto the new line.
  void OpenLineAfter(Integer Line);
  void AppendLine();
  std::vector<String> SelectedLines() const;
  bool InsideSelection(Integer Column, Integer Line) const;
  // The word under Column of Line, or the nearest one to its left, or to its right: its first and last
  // columns; false when the line has none.
  bool WordAt(Integer Column, Integer Line, Integer& First, Integer& Last) const;
  bool SelectionEditable() const;
  void OverwriteNewLine();
  Integer BackUnindentColumn(Integer Column) const;
  Integer NextTabStop(Integer Column) const;      // the first stop after Column
  Integer PreviousTabStop(Integer Column) const;  // the last stop before Column, 0 when none

  // Lines writes through TInternalStrings
  void PutLine(Integer Index, const String& S);
  void InsertLine(Integer Index, const String& S);
  void DeleteLineAt(Integer Index);

  std::vector<TLineRecord> FLines;
  TInternalStrings FLinesView;
  TSelectionStrings FSelectionView;
  TPos FCursor;
  TPos FSelStart, FSelEnd;
  Byte FSelMode = smNone;
  std::vector<TPos*> FTracked;
  std::vector<TUndoRecord> FUndoList, FRedoList;

  // State of the open change
  Integer FUpdateDepth = 0;
  Byte FChangeCode = 0;
  bool FGroupStart = false;
  Word FChangeFlags = 0;
  Integer FFirstChanged = 0, FLastChanged = -1;
  TRect FInvalidRect, FSavedInvalidRect;
  Integer FSavedLineCount = 0;
  bool FSavedModified = false;
  TPos FSavedSelStart, FSavedSelEnd;
  Byte FSavedSelMode = smNone;
  bool FKeepSelection = false;
  Byte FKeptSelMode = smNone;
  std::vector<TTracked*> FKept;  // selection start, selection end, cursor

  bool FModified = false;
  bool FReadOnly = false;
  TStringsOptions FOptions = DefaultStringsOptions;
  String FTabStops;
  std::vector<Integer> FTabList;
  String FDelimeters;
  bool FDelimiterSet[128] = {};  // single-byte delimiters
  std::vector<String> FWideDelimiters;  // delimiters of more than one byte
  String FTitle;
  TOnParseSyntaxEvent FOnParseSyntax;
  TNotifyEvent FOnSettingChange;
  Integer FColorWatermark = 0;
  std::vector<IMemoSourceView*> FViews;
};
