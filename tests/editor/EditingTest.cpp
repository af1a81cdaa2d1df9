/*
 * Drives the editor's text source without a window: cursor moves, typing, deletion, selections,
 * clipboard and undo. A test sets up a text, performs operations at a cursor position given as
 * column and line, both from 0, and compares text, cursor and selection. Columns count characters,
 * not bytes, and may lie beyond a line's end. Overwrite mode and the column block flag are shared
 * by all sources, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {
class Editing : public ::testing::Test {
protected:
  void SetUp() override
  {
    OverwriteMode = false;
    ClipboardIsColumnBlock = false;
  }
  // Takes the place of the clipboard for one test. CopyElsewhere acts as another program, while
  // assigning Text changes only the contents.
  TTestClipboard Clipboard;
};

struct TCursor {
  Integer Column, Line;
  friend bool operator==(const TCursor&, const TCursor&) = default;
  // Lets a failed comparison print the position instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& S, const TCursor& C)
  {
    return S << "(" << C.Column << ", " << C.Line << ")";
  }
};
TCursor CursorOf(const TMemoSource& S) { return {S.CursorColumn(), S.CursorLine()}; }

// The selection as "mode: start column, start line - end column, end line".
std::string SelectionOf(const TMemoSource& S)
{
  // The other fields mean nothing without a mode, so they are left out.
  if (S.SelectionMode() == smNone) return "none";
  return std::string(S.SelectionMode() == smStream ? "stream" : "column") + ": " +
         std::to_string(S.SelStartColumn()) + "," + std::to_string(S.SelStartLine()) + " - " +
         std::to_string(S.SelEndColumn()) + "," + std::to_string(S.SelEndLine());
}

// Takes one option away and leaves the others as they are, so a test depends only on the one it
// names.
void Without(TMemoSource& S, TStringsOption Option) { S.SetOptions(S.Options() - TStringsOptions{Option}); }
}  // namespace

TEST_F(Editing, GroupUndoRevertsARunOfTypingAndRedoRestoresIt)
{
  TMemoSource S(nullptr);
  Type(S, "abc");
  EXPECT_EQ(TextOf(S), "abc");
  S.Undo();
  // The source began without lines, and undo returns it to that state instead of leaving one empty
  // line.
  EXPECT_EQ(S.LineCount(), 0);
  EXPECT_EQ(CursorOf(S), (TCursor{0, 0}));
  S.Redo();
  EXPECT_EQ(TextOf(S), "abc");
  EXPECT_EQ(CursorOf(S), (TCursor{3, 0}));

  TMemoSource One(nullptr);
  Without(One, soGroupUndo);
  Type(One, "abc");
  One.Undo();
  // Without grouping one undo takes back one typed character together with the cursor move it
  // caused.
  EXPECT_EQ(TextOf(One), "ab");
  EXPECT_EQ(CursorOf(One), (TCursor{2, 0}));
  One.Undo();
  One.Undo();
  EXPECT_EQ(One.LineCount(), 0);
  EXPECT_FALSE(One.CanUndo());
  // Without grouping one redo restores one primitive: the character, then the move.
  One.Redo();
  EXPECT_EQ(TextOf(One), "a");
  EXPECT_EQ(CursorOf(One), (TCursor{0, 0}));
  One.Redo();
  EXPECT_EQ(CursorOf(One), (TCursor{1, 0}));
}

TEST_F(Editing, UndoAfterABlockDeleteRestoresTheTextAndLeavesNoSelection)
{
  auto S = MakeSource("one\ntwo\nthree");
  // The stream runs from after "o" to before "ree", so both line breaks go and the rest joins up
  // as "oree". The cursor lands at the start of the gap.
  S->SetSelection(smStream, 1, 0, 2, 2);
  S->MoveCursorTo(2, 2);
  S->DeleteSelection();
  EXPECT_EQ(TextOf(*S), "oree");
  EXPECT_EQ(CursorOf(*S), (TCursor{1, 0}));
  S->Undo();
  EXPECT_EQ(TextOf(*S), "one\ntwo\nthree");
  EXPECT_EQ(SelectionOf(*S), "none");
  // Undo puts the cursor back where it stood before the delete, not at the start of the restored
  // text.
  EXPECT_EQ(CursorOf(*S), (TCursor{2, 2}));
}

TEST_F(Editing, RedoAfterANewEditDoesNothing)
{
  auto S = MakeSource("x");
  Type(*S, "ab");
  S->Undo();
  ASSERT_TRUE(S->CanRedo());
  S->MoveCursorTo(0, 0);  // moving does not clear it
  EXPECT_TRUE(S->CanRedo());
  // A new edit makes the undone one unreachable. It must not come back later on top of a text it
  // was not made for.
  Type(*S, "c");
  EXPECT_FALSE(S->CanRedo());
  S->Redo();
  EXPECT_EQ(TextOf(*S), "cx");
}

TEST_F(Editing, UndoAndRedoWorkAtTheEditsPlaceWhereverTheCursorWent)
{
  auto S = MakeSource("one\ntwo\nthree");
  S->MoveCursorTo(3, 1);
  Type(*S, "X");
  S->Undo();
  S->MoveCursorTo(0, 2);  // a click elsewhere
  S->Redo();
  EXPECT_EQ(TextOf(*S), "one\ntwoX\nthree");
  // A delete undone after the cursor went elsewhere puts the text back where it was.
  S->MoveCursorTo(1, 0);
  S->DeleteChars(2);
  S->MoveCursorTo(4, 2);
  // Cursor moves are recorded too. With grouping off each undo takes back one of them, so the test
  // can step down to the delete below.
  Without(*S, soGroupUndo);
  S->Undo();  // the move
  // This move is itself recorded on top of the delete, which is why two more undos are needed.
  S->MoveCursorTo(0, 1);
  S->Undo();  // the move just made
  S->Undo();  // the delete
  EXPECT_EQ(TextOf(*S), "one\ntwoX\nthree");
}

TEST_F(Editing, Backspace)
{
  // With unindenting on, a backspace inside the indentation goes to the nearest column on its left
  // where a word starts above. From column 8 below "if a then b" that is 5, the start of "then",
  // and the blank line between is passed over. Beyond a line's end only the cursor moves.
  struct Case {
    const char* Text;
    TCursor From;
    bool Unindent;
    const char* Result;
    TCursor To;
  } Cases[] = {
      {"  begin\n    end", {4, 1}, true, "  begin\n  end", {2, 1}},
      {"  begin\n    end", {4, 1}, false, "  begin\n   end", {3, 1}},
      {"x\n        deep\n    y", {4, 2}, true, "x\n        deep\ny", {0, 2}},
      {"if a then b\n\n        c", {8, 2}, true, "if a then b\n\n     c", {5, 2}},
      {"    a", {4, 0}, true, "a", {0, 0}},
      {"ab\ncd", {0, 1}, true, "abcd", {2, 0}},
      {"ab", {5, 0}, true, "ab", {4, 0}},
      {"abc", {2, 0}, true, "ac", {1, 0}},
      {"a\xC3\xA9\xE2\x82\xAC", {3, 0}, true, "a\xC3\xA9", {2, 0}},
      {"ab", {0, 0}, true, "ab", {0, 0}},
  };
  for (const Case& C : Cases) {
    auto S = MakeSource(C.Text);
    if (!C.Unindent) Without(*S, soBackUnindents);
    S->MoveCursorTo(C.From.Column, C.From.Line);
    S->Backspace();
    EXPECT_EQ(TextOf(*S), C.Result) << C.Text;
    EXPECT_EQ(CursorOf(*S), C.To) << C.Text;
    while (S->CanUndo()) S->Undo();
    // However many blanks one backspace took, undoing everything must bring back the exact text.
    EXPECT_EQ(TextOf(*S), C.Text);
  }
}

TEST_F(Editing, DeleteKeysAndLines)
{
  struct Case {
    const char* Name;
    // A pointer to a member function, so one loop can run the different operations.
    void (TMemoSource::*Op)();
    TCursor From;
    const char* Result;
    TCursor To;
  } Cases[] = {
      {"delete a character", &TMemoSource::DeleteChar, {1, 0}, "a\xE2\x82\xAC" "c\nd", {1, 0}},
      {"delete at the end joins", &TMemoSource::DeleteChar, {4, 0}, "ab\xE2\x82\xAC" "cd", {4, 0}},
      {"delete line", &TMemoSource::DeleteLine, {2, 0}, "d", {0, 0}},
      {"delete line, last line", &TMemoSource::DeleteLine, {1, 1}, "ab\xE2\x82\xAC" "c\n", {0, 1}},
      {"delete to line start", &TMemoSource::DeleteToLineStart, {2, 0}, "\xE2\x82\xAC" "c\nd", {0, 0}},
      {"delete to line start beyond the end", &TMemoSource::DeleteToLineStart, {9, 0}, "\nd", {0, 0}},
      {"delete to line end", &TMemoSource::DeleteToLineEnd, {1, 0}, "a\nd", {1, 0}},
      {"insert a line break", &TMemoSource::InsertLineBreak, {2, 0}, "ab\n\xE2\x82\xAC" "c\nd", {2, 0}},
  };
  for (const Case& C : Cases) {
    // The euro sign is three bytes and one column. The literal is split behind it because a
    // following "c" would be read as another hexadecimal digit.
    auto S = MakeSource("ab\xE2\x82\xAC" "c\nd");
    S->MoveCursorTo(C.From.Column, C.From.Line);
    (S.get()->*C.Op)();
    EXPECT_EQ(TextOf(*S), C.Result) << C.Name;
    EXPECT_EQ(CursorOf(*S), C.To) << C.Name;
  }
}

TEST_F(Editing, JoinPadsTheLineUpToTheCursor)
{
  auto S = MakeSource("ab\ncd");
  // Column 4 is two beyond the end of "ab", so joining first adds two blanks and "cd" starts at
  // the cursor. Undo takes the blanks away as well.
  S->MoveCursorTo(4, 0);
  S->JoinLine();
  EXPECT_EQ(TextOf(*S), "ab  cd");
  S->Undo();
  EXPECT_EQ(TextOf(*S), "ab\ncd");
}

TEST_F(Editing, TypingABlankAtTheEndStoresNothingUntilTextFollows)
{
  auto S = MakeSource("ab");
  S->MoveCursorTo(2, 0);
  Type(*S, " ");
  // Blanks at the end of a line are not stored, only the cursor advances. The "c" typed at column
  // 3 then brings the blank into the text, and one undo removes both.
  EXPECT_EQ(TextOf(*S), "ab");
  EXPECT_EQ(CursorOf(*S), (TCursor{3, 0}));
  Type(*S, "c");
  EXPECT_EQ(TextOf(*S), "ab c");
  S->Undo();
  EXPECT_EQ(TextOf(*S), "ab");
}

TEST_F(Editing, CharactersAreColumnsWhateverTheirBytes)
{
  auto S = MakeSource("h\xE2\x82\xAC" "llo");
  S->LineEnd();
  EXPECT_EQ(S->CursorColumn(), 5);
  S->MoveCursorTo(1, 0);
  Type(*S, "\xF0\x9D\x84\x9E");  // four bytes, one column
  EXPECT_EQ(S->CursorColumn(), 2);
  // The cursor stands at column 2, behind the inserted character, so this removes the whole euro
  // sign with its three bytes.
  S->DeleteChars(1);
  EXPECT_EQ(TextOf(*S), "h\xF0\x9D\x84\x9E" "llo");
  S->Backspace();
  EXPECT_EQ(TextOf(*S), "hllo");
  S->MoveCursorTo(7, 0);
  Type(*S, "\xC3\xA9");
  // The line has four characters and the cursor is at column 7, so three blanks fill the gap.
  EXPECT_EQ(TextOf(*S), "hllo   \xC3\xA9");
}

TEST_F(Editing, ABookmarkOnTheNextLineMovesDownWhenEnterSplitsTheLine)
{
  auto S = MakeSource("abcd\nx");
  S->MoveCursorTo(0, 1);
  S->ToggleBookmark(2);
  S->MoveCursorTo(0, 0);
  S->ToggleBookmark(1);
  S->MoveCursorTo(2, 0);
  S->NewLine();
  EXPECT_EQ(TextOf(*S), "ab\ncd\nx");
  EXPECT_EQ(S->Bookmark(0), 1);
  EXPECT_EQ(S->Bookmark(2), 2);
  EXPECT_TRUE(S->GetLineFlag(2, 0));
}

TEST_F(Editing, NewLine)
{
  // The new line takes the indentation of the text above: splitting "  begin end" at 8 puts "end"
  // at column 2. In overwrite mode Enter changes no text and only goes to the next line, to its
  // indentation at 4 in the example, or to column 0 without auto indent.
  struct Case {
    const char* Text;
    TCursor From;
    bool AutoIndent, Overwrite;
    const char* Result;
    TCursor To;
  } Cases[] = {
      {"  begin", {7, 0}, true, false, "  begin\n", {2, 1}},
      {"  begin end", {8, 0}, true, false, "  begin\n  end", {2, 1}},
      {"    x", {2, 0}, true, false, "\n    x", {2, 1}},  // within the indentation
      {"  a\nx", {0, 1}, true, false, "  a\n\n  x", {2, 2}},
      {"  a\n\nb", {4, 1}, true, false, "  a\n\n\nb", {2, 2}},
      {"  ab", {4, 0}, false, false, "  ab\n", {0, 1}},
      {"  \xC3\xA9t\xC3\xA9", {3, 0}, true, false, "  \xC3\xA9\n  t\xC3\xA9", {2, 1}},
      {"", {0, 0}, true, false, "\n", {0, 1}},
      {"  ab\n    cd", {3, 0}, true, true, "  ab\n    cd", {4, 1}},
      {"  ab\n    cd", {1, 0}, true, true, "  ab\n    cd", {1, 1}},
      {"  ab\n    cd", {3, 0}, false, true, "  ab\n    cd", {0, 1}},
  };
  for (const Case& C : Cases) {
    auto S = MakeSource(C.Text);
    if (!C.AutoIndent) Without(*S, soAutoIndent);
    OverwriteMode = C.Overwrite;
    S->MoveCursorTo(C.From.Column, C.From.Line);
    S->NewLine();
    EXPECT_EQ(TextOf(*S), C.Result) << C.Text;
    EXPECT_EQ(CursorOf(*S), C.To) << C.Text;
    while (S->CanUndo()) S->Undo();
    EXPECT_EQ(TextOf(*S), C.Text);
    // The initial cursor move was recorded too, so undoing everything ends at the start of the
    // text.
    EXPECT_EQ(CursorOf(*S), (TCursor{0, 0}));
  }
}

TEST_F(Editing, TabAndBackTab)
{
  // The fixed stops seen here are 9, 17 and 25. Smart tabs stop under the next word start above
  // instead: below "begin  x := 1" a tab from 0 goes to 7, under "x", and without the option to 9.
  // In overwrite mode or beyond the line's end no blanks are stored.
  struct Case {
    const char* Text;
    TCursor From;
    bool Smart, Overwrite;
    const char* Result;
    TCursor To;
  } Cases[] = {
      {"x", {0, 0}, true, false, "         x", {9, 0}},
      {"abcdefghijk", {10, 0}, true, false, "abcdefghij       k", {17, 0}},
      {"abc", {20, 0}, true, false, "abc", {25, 0}},
      {"begin  x := 1\ny", {0, 1}, true, false, "begin  x := 1\n       y", {7, 1}},
      {"begin  x := 1\ny", {0, 1}, false, false, "begin  x := 1\n         y", {9, 1}},
      {"begin  x := 1\nab\n\nwxyz", {3, 3}, true, false, "begin  x := 1\nab\n\nwxy    z", {7, 3}},
      {"x", {0, 0}, true, true, "x", {9, 0}},
  };
  for (const Case& C : Cases) {
    auto S = MakeSource(C.Text);
    if (!C.Smart) Without(*S, soSmartTab);
    OverwriteMode = C.Overwrite;
    S->MoveCursorTo(C.From.Column, C.From.Line);
    S->Tab();
    EXPECT_EQ(TextOf(*S), C.Result) << C.Text;
    EXPECT_EQ(CursorOf(*S), C.To) << C.Text;
  }
  TMemoSource S(nullptr);
  std::vector<Integer> Back;
  for (Integer From : {30, 25, 17, 12, 9, 3, 0}) {
    S.MoveCursorTo(From, 0);
    S.BackTab();
    Back.push_back(S.CursorColumn());
  }
  // From 12 the cursor goes back to the stop at 9, and from 9 itself to 0, where it stays.
  EXPECT_EQ(Back, (std::vector<Integer>{25, 17, 9, 9, 0, 0, 0}));
}

TEST_F(Editing, WordMovement)
{
  auto S = MakeSource("begin  x := 1;\n  end");
  std::vector<TCursor> Right, Left;
  for (int I = 0; I < 7; ++I) {
    S->WordRight();
    Right.push_back(CursorOf(*S));
  }
  // The stops are the word starts, the line's end and the start of the next line. The semicolon at
  // 13 is no stop of its own, so the step from "1" at 12 goes to 14.
  EXPECT_EQ(Right, (std::vector<TCursor>{{7, 0}, {9, 0}, {12, 0}, {14, 0}, {0, 1}, {2, 1}, {5, 1}}));
  S->MoveCursorTo(9, 1);  // beyond the end
  for (int I = 0; I < 7; ++I) {
    S->WordLeft();
    Left.push_back(CursorOf(*S));
  }
  // At the very start of the text a further step does nothing, hence the repeated last position.
  EXPECT_EQ(Left, (std::vector<TCursor>{{2, 1}, {14, 0}, {12, 0}, {9, 0}, {7, 0}, {0, 0}, {0, 0}}));
}

TEST_F(Editing, SelectWordTakesTheWordUnderLeftOfOrRightOfTheCursor)
{
  struct Case {
    // The word "alpha" covers 2 to 7 and "beta" 8 to 12. Column 7 still belongs to the word that
    // ends there, 0 takes the word to its right and 20 the one to its left.
    Integer Column;
    const char* Selection;
    Integer Cursor;
  } Cases[] = {{3, "stream: 2,0 - 7,0", 7}, {7, "stream: 2,0 - 7,0", 7}, {0, "stream: 2,0 - 7,0", 7},
               {20, "stream: 8,0 - 12,0", 12}, {9, "stream: 8,0 - 12,0", 12}};
  for (const Case& C : Cases) {
    auto S = MakeSource("  alpha beta");
    S->MoveCursorTo(C.Column, 0);
    S->SelectWord();
    EXPECT_EQ(SelectionOf(*S), C.Selection) << C.Column;
    EXPECT_EQ(S->CursorColumn(), C.Cursor) << C.Column;
  }
  auto Empty = MakeSource("a\n\nb");
  Empty->SetSelection(smStream, 0, 0, 1, 0);
  Empty->MoveCursorTo(0, 1);
  Empty->SelectWord();
  // A line without a word clears even a selection made elsewhere.
  EXPECT_EQ(SelectionOf(*Empty), "none");
}

TEST_F(Editing, ExtendingSelections)
{
  auto S = MakeSource("abcdef\nghijkl\nmnopqr");
  S->MoveCursorTo(2, 0);
  auto Right = [&] { S->CursorRight(); };
  auto Left = [&] { S->CursorLeft(); };
  auto Down = [&] { S->CursorDown(); };
  // Each call runs the move and then stretches the selection from its fixed end to the new cursor.
  // That end stays at 2,0 until the selection is gone.
  S->ExtendSelection(smStream, Right);
  S->ExtendSelection(smStream, Right);
  EXPECT_EQ(SelectionOf(*S), "stream: 2,0 - 4,0");
  S->ExtendSelection(smStream, Down);
  EXPECT_EQ(SelectionOf(*S), "stream: 2,0 - 4,1");
  EXPECT_EQ(S->Selection().Text(), "cdef\r\nghij");
  S->ExtendSelection(smStream, [&] { S->MoveCursorTo(0, 0); });  // the moved end passes the other
  EXPECT_EQ(SelectionOf(*S), "stream: 0,0 - 2,0");
  S->ExtendSelection(smStream, [&] { S->MoveCursorTo(2, 0); });  // nothing left: no selection
  EXPECT_EQ(SelectionOf(*S), "none");
  S->ExtendSelection(smStream, Left);
  EXPECT_EQ(SelectionOf(*S), "stream: 1,0 - 2,0");

  S->SetSelection(smNone, 0, 0, 0, 0);
  S->MoveCursorTo(1, 0);
  S->ExtendSelection(smColumn, Down);
  // A column block from 1 to 1 is a real selection, as its end column is included. A stream
  // excludes its end, so start equal to end leaves none.
  EXPECT_EQ(SelectionOf(*S), "column: 1,0 - 1,1");
  S->ExtendSelection(smColumn, Right);
  S->ExtendSelection(smColumn, Right);
  EXPECT_EQ(SelectionOf(*S), "column: 1,0 - 3,1");
  EXPECT_EQ(S->Selection().Text(), "bcd\r\nhij");

  S->SelectAll();
  EXPECT_EQ(SelectionOf(*S), "stream: 0,0 - 6,2");
  EXPECT_EQ(CursorOf(*S), (TCursor{6, 2}));
  S->MoveCursorTo(3, 1);
  S->SelectLine();
  // The end at column 0 of the next line makes the line break part of the selection.
  EXPECT_EQ(SelectionOf(*S), "stream: 0,1 - 0,2");
  S->MoveCursorTo(1, 2);
  S->MarkBlockBegin();
  S->MoveCursorTo(4, 2);
  S->MarkBlockEnd();
  EXPECT_EQ(SelectionOf(*S), "stream: 1,2 - 4,2");
}

TEST_F(Editing, DeletingSelections)
{
  struct Case {
    Byte Mode;
    Integer StartColumn, StartLine, EndColumn, EndLine;
    const char* Result;
  } Cases[] = {
      {smStream, 1, 0, 3, 0, "a\ncdef\nghij"},
      {smStream, 5, 0, 2, 2, "ab   ij"},
      {smStream, 0, 1, 0, 2, "ab\nghij"},
      {smStream, 0, 2, 0, 3, "ab\ncdef\n"},       // a whole last line: emptied
      {smStream, 1, 1, 9, 7, "ab\nc"},            // ending beyond the text
      {smColumn, 1, 0, 2, 2, "a\ncf\ngj"},
      {smColumn, 1, 1, 1, 5, "ab\ncef\ngij"},      // lines beyond the text are left alone
  };
  for (const Case& C : Cases) {
    auto S = MakeSource("ab\ncdef\nghij");
    S->SetSelection(C.Mode, C.StartColumn, C.StartLine, C.EndColumn, C.EndLine);
    S->DeleteSelection();
    EXPECT_EQ(TextOf(*S), C.Result) << C.StartColumn << "," << C.StartLine;
    EXPECT_EQ(SelectionOf(*S), "none");
    S->Undo();
    EXPECT_EQ(TextOf(*S), "ab\ncdef\nghij");
  }

  auto W = MakeSource("one\nalpha beta");
  W->SetSelection(smColumn, 0, 0, 1, 0);
  W->MoveCursorTo(10, 1);
  W->DeleteWordLeft();
  // Deleting "beta" leaves a blank at the end, which is not stored, while the cursor keeps its
  // column 6.
  EXPECT_EQ(TextOf(*W), "one\nalpha");
  EXPECT_EQ(CursorOf(*W), (TCursor{6, 1}));
  EXPECT_EQ(SelectionOf(*W), "column: 0,0 - 1,0");  // the selection is kept
  W->MoveCursorTo(0, 1);
  W->DeleteWordLeft();
  // At column 0 there is no word on the left, so the line joins the one above.
  EXPECT_EQ(TextOf(*W), "onealpha");
  EXPECT_EQ(CursorOf(*W), (TCursor{3, 0}));
}

TEST_F(Editing, AStreamSelectionMovesWithTheTextAndAColumnBlockStays)
{
  auto S = MakeSource("abcdef\nxyz");
  S->SetSelection(smStream, 2, 0, 4, 0);
  Type(*S, "12");
  // Two characters typed before the selection shift both of its ends by 2. The split at column 1
  // then moves it to the next line and back by 1, from 4 to 3.
  EXPECT_EQ(SelectionOf(*S), "stream: 4,0 - 6,0");
  S->MoveCursorTo(1, 0);
  S->NewLine();
  EXPECT_EQ(SelectionOf(*S), "stream: 3,1 - 5,1");
  S->SetSelection(smColumn, 2, 1, 3, 2);
  S->MoveCursorTo(0, 1);
  Type(*S, "zz");
  // A column block marks places on the screen and not text, so typing before it does not move it.
  EXPECT_EQ(SelectionOf(*S), "column: 2,1 - 3,2");
}

TEST_F(Editing, PastingAColumnBlockOfThisProgramAndTheSameTextFromAnother)
{
  auto S = MakeSource("abc\ndef\nghi");
  S->SetSelection(smColumn, 1, 0, 1, 1);
  S->CopyToClipboard();
  EXPECT_EQ(Clipboard.Text, "b\r\ne");
  EXPECT_TRUE(ClipboardIsColumnBlock);
  S->MoveCursorTo(3, 0);
  S->PasteFromClipboard();
  // The block goes in at the cursor's column on two existing lines, and no line is added.
  EXPECT_EQ(TextOf(*S), "abcb\ndefe\nghi");
  EXPECT_EQ(SelectionOf(*S), "column: 3,0 - 3,1");
  EXPECT_EQ(CursorOf(*S), (TCursor{3, 0}));

  Clipboard.CopyElsewhere("b\r\ne");
  S->MoveCursorTo(0, 2);
  S->PasteFromClipboard();
  // The text is the same, but it was put there by someone else. Pasting notices this, drops the
  // flag and inserts a plain stream with a line break.
  EXPECT_FALSE(ClipboardIsColumnBlock);
  EXPECT_EQ(TextOf(*S), "abcb\ndefe\nb\neghi");
  EXPECT_EQ(SelectionOf(*S), "stream: 0,2 - 1,3");
  EXPECT_EQ(CursorOf(*S), (TCursor{1, 3}));

  // A column block reaching past the last line adds lines.
  S->SetSelection(smColumn, 0, 0, 1, 2);
  S->CopyToClipboard();
  S->MoveCursorTo(2, 3);
  S->PasteFromClipboard();
  // The block's lines go in at column 2. The first splits "eghi", and the other two fall below the
  // text, so new lines are made with two blanks in front.
  EXPECT_EQ(TextOf(*S), "abcb\ndefe\nb\negabhi\n  de\n  b");
  while (S->CanUndo()) S->Undo();
  EXPECT_EQ(TextOf(*S), "abc\ndef\nghi");
}

TEST_F(Editing, PastedTabsBecomeFourBlanksWhateverTheTabStops)
{
  auto S = MakeSource("");
  S->SetTabStops("2");
  Clipboard.CopyElsewhere("a\tb\r\n\tc");
  S->PasteFromClipboard();
  // Tab stops of 2 do not matter: a pasted tab becomes four blanks even behind the "a", where
  // aligning to a stop would give fewer.
  EXPECT_EQ(TextOf(*S), "a    b\n    c");
  EXPECT_EQ(SelectionOf(*S), "stream: 0,0 - 5,1");
}

TEST_F(Editing, ACopiedWholeLinePastesWithItsLineBreak)
{
  auto S = MakeSource("one\ntwo\nthree");
  S->SelectLine();
  S->CopyToClipboard();
  EXPECT_EQ(Clipboard.Text, "one\r\n");
  S->MoveCursorTo(0, 2);
  S->PasteFromClipboard();
  EXPECT_EQ(TextOf(*S), "one\ntwo\none\nthree");
  EXPECT_EQ(SelectionOf(*S), "stream: 0,2 - 0,3");
  EXPECT_EQ(CursorOf(*S), (TCursor{0, 3}));
  S->MoveCursorTo(1, 1);
  S->SelectLine();
  // Cutting a whole line takes its break along, so no empty line stays behind.
  S->CutToClipboard();
  EXPECT_EQ(TextOf(*S), "one\none\nthree");
  EXPECT_EQ(Clipboard.Text, "two\r\n");
}

TEST_F(Editing, CutAndCopyWithoutASelection)
{
  auto S = MakeSource("abc");
  Clipboard.Text = "kept";
  Without(*S, soForceCutCopy);
  S->CopyToClipboard();
  S->CutToClipboard();
  EXPECT_EQ(Clipboard.Text, "kept");
  // With this option a cut without a selection still writes the clipboard, which empties it.
  // Without the option it keeps its contents.
  S->SetOptions(S->Options() + TStringsOptions{soForceCutCopy});
  S->CutToClipboard();
  EXPECT_EQ(Clipboard.Text, "");
  EXPECT_EQ(TextOf(*S), "abc");
}

TEST_F(Editing, MoveBlockMovesInMemoryAndKeepsTheDropPoint)
{
  auto S = MakeSource("abcdef");
  Clipboard.Text = "the user's";
  ClipboardIsColumnBlock = true;
  S->SetSelection(smStream, 0, 0, 2, 0);
  S->MoveCursorTo(4, 0);  // before "e"
  S->MoveBlock();
  // The drop point at 4 lies behind the block, so it slides back by the two characters removed and
  // the text still lands before "e".
  EXPECT_EQ(TextOf(*S), "cdabef");
  EXPECT_EQ(SelectionOf(*S), "stream: 2,0 - 4,0");
  // The move does not go through the clipboard, so neither its contents nor the flag change.
  EXPECT_EQ(Clipboard.Text, "the user's");
  EXPECT_TRUE(ClipboardIsColumnBlock);
  S->Undo();
  EXPECT_EQ(TextOf(*S), "abcdef");
  S->SetSelection(smStream, 1, 0, 4, 0);
  S->MoveCursorTo(2, 0);  // inside: nothing
  S->MoveBlock();
  EXPECT_EQ(TextOf(*S), "abcdef");

  auto Lines = MakeSource("l1\nl2\nl3\nl4");
  Lines->SetSelection(smStream, 0, 0, 0, 1);
  Lines->MoveCursorTo(0, 3);
  Lines->MoveBlock();
  EXPECT_EQ(TextOf(*Lines), "l2\nl3\nl1\nl4");

  auto Column = MakeSource("abcd\nefgh");
  Column->SetSelection(smColumn, 1, 0, 2, 1);
  Column->MoveCursorTo(4, 0);
  Column->MoveBlock();
  // Removing columns 1 and 2 brings the drop column from 4 to 2, the end of the shortened lines.
  EXPECT_EQ(TextOf(*Column), "adbc\nehfg");
  EXPECT_EQ(SelectionOf(*Column), "column: 2,0 - 3,1");
}

TEST_F(Editing, AnInsertBeyondTheLastLineDoesNotHalfHappen)
{
  auto S = MakeSource("a\nb");
  Without(*S, soBeyondFileEnd);
  S->MoveCursorTo(0, 5);
  Clipboard.Text = "x\r\ny\r\nz";
  for (bool Column : {false, true}) {
    ClipboardIsColumnBlock = Column;
    S->PasteFromClipboard();
    S->InsertTextBlock("p\r\nq");
  }
  Type(*S, "t");
  S->NewLine();
  S->SplitLine();
  EXPECT_EQ(TextOf(*S), "a\nb");
  EXPECT_EQ(S->LineCount(), 2);
}

TEST_F(Editing, AnEmptyTextTakesTheFirstInsertAndUndoEmptiesItAgain)
{
  TMemoSource S(nullptr);
  // The edits run in turn on one source, and each starts from a text without lines.
  for (auto Edit : std::initializer_list<std::function<void()>>{
           [&] { Type(S, "a"); }, [&] { S.NewLine(); }, [&] { S.InsertTextBlock("x\r\ny"); },
           [&] { S.Lines().Add(""); }, [&] { S.Tab(); }}) {
    Edit();
    EXPECT_GE(S.LineCount(), 1);
    while (S.CanUndo()) S.Undo();
    EXPECT_EQ(S.LineCount(), 0);
    while (S.CanRedo()) S.Redo();
    EXPECT_GE(S.LineCount(), 1);
    S.Lines().Clear();
    EXPECT_EQ(S.LineCount(), 0);
    // Clearing the lines may leave undo records, which would let the next round's undo loop bring
    // old text back.
    S.ClearUndo();
  }
  ClipboardIsColumnBlock = true;
  S.MoveCursorTo(0, 0);
  S.InsertTextBlock("ab\r\ncd");
  EXPECT_EQ(TextOf(S), "ab\ncd");
}

TEST_F(Editing, ProtectedLinesAndReadOnlyTakeNoEdit)
{
  auto S = MakeSource("ab\ncd\nef");
  S->SetLineProtected(1, true);
  const Integer Records = S->UndoCount();
  // The same attempts run twice, first against one protected line and then against a read-only
  // source, so both kinds of refusal cover the same operations.
  auto Attempts = [&] {
    S->MoveCursorTo(1, 1);
    Type(*S, "x");
    S->SplitLine();
    S->DeleteChars(1);
    S->Backspace();
    S->MoveCursorTo(5, 0);
    S->JoinLine();  // into the protected line
    S->MoveCursorTo(0, 2);
    S->Backspace();  // join with it
    // The selection starts and ends in lines that may be edited but has the protected one in
    // between, so the delete is refused entirely.
    S->SetSelection(smStream, 1, 0, 1, 2);
    S->DeleteSelection();
    S->CutToClipboard();
    S->MoveCursorTo(0, 1);
    S->NewLine();
    S->DeleteLine();
    Clipboard.Text = "p\r\nq";
    S->PasteFromClipboard();
    S->Lines().SetStrings(1, "new");
    S->Lines().Delete(1);
    S->Lines().Exchange(0, 1);
  };
  Attempts();
  EXPECT_EQ(TextOf(*S), "ab\ncd\nef");

  S->SetLineProtected(1, false);
  S->MoveCursorTo(0, 0);
  Type(*S, "z");
  S->SetReadOnly(true);
  Attempts();
  S->SetLineProtected(1, false);
  EXPECT_EQ(TextOf(*S), "zab\ncd\nef");
  const Integer Kept = S->UndoCount();
  S->Undo();
  EXPECT_EQ(TextOf(*S), "zab\ncd\nef");
  // Undo is refused as well, and its record stays for when the source can be edited again.
  EXPECT_EQ(S->UndoCount(), Kept);
  S->SetReadOnly(false);
  // Typing the "z" did add records, so the refused undo above really had something to take back.
  EXPECT_GT(Kept, Records);
}
