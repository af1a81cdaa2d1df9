/*
 * Drives the editor's text model through its public calls and checks what comes back: the lines,
 * the saved bytes, the cursor, the selection, line flags, undo and colouring. A test usually
 * builds a source with MakeSource, edits it by cursor commands or through the Lines() strings, and
 * compares the result with TextOf or Saved. What views are told is read from the Notes of a
 * TRecordingView, which is linked after the preparing edits so that these leave no notes.
 * Colouring goes through small parsers bound to the source's parse event. Positions are zero-based
 * and are passed column first, then line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "EditorTestSupport.h"
#include "support/TestSupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"

using namespace EditorTest;

namespace {
class TextModel : public ::testing::Test {
protected:
  // Both are globals that outlive a source. The column paste test turns ClipboardIsColumnBlock on
  // and leaves it on, so without this reset the outcome of later tests would depend on their
  // order.
  void SetUp() override
  {
    OverwriteMode = false;
    ClipboardIsColumnBlock = false;
  }
};

// Goes through SaveToStream, so the result shows the line ends and the trimming of a real save.
// TextOf instead joins the lines with a bare "\n" and adds none at the end.
String Saved(const TMemoSource& Source)
{
  TStringStream Stream;
  Source.SaveToStream(Stream);
  return Stream.DataString();
}

// Colours every character with its line's index and ends each line in the state (start state + 1), counting
// the lines it is asked for.
class TCountingParser : public TObject {
public:
  // The text of each line asked for, in the order of asking. Tests clear it before a step to see
  // exactly which lines that step parses again.
  std::vector<String> Seen;
  Integer Parse(const String& StrData, Integer InitState, String& AColorData)
  {
    Seen.push_back(StrData);
    // AColorData arrives already sized to the text, one element per byte. It is filled in place
    // and keeps its length.
    for (char& C : AColorData) C = char(InitState + 1);
    return InitState + 1;
  }
};
}  // namespace

// CR LF, a lone LF and a lone CR each end a line, and every saved line gets CR LF, even a last one
// that had no line end. A line end at the very end of the input opens no further line: two CR LF
// pairs are two empty lines, joined here by one "\n".
TEST_F(TextModel, LoadKeepsEveryByteAndSavesLinesWithCrLf)
{
  struct Case {
    // std::string rather than a plain literal, because one case holds zero bytes. It is built with
    // explicit lengths (8, 5 and 8), since a literal alone would be cut at its first zero.
    std::string In, Lines, Out;
  } Cases[] = {
      {"", "", ""},
      {"a", "a", "a\r\n"},
      {"a\r\n", "a", "a\r\n"},
      {"a\r\nb\nc\rd", "a\nb\nc\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"\r\n\r\n", "\n", "\r\n\r\n"},
      {"x  \r\n  y \r\n", "x\n  y", "x\r\n  y\r\n"},  // trailing blanks are never kept
      {std::string("a\0b\r\n\0\r\n", 8), std::string("a\0b\n\0", 5), std::string("a\0b\r\n\0\r\n", 8)},
      {"tab\t\r\n", "tab\t", "tab\t\r\n"},  // only blanks are trimmed
      {"\xE2\x82\r\n\xFF\xFEok\x80\r\n", "\xE2\x82\n\xFF\xFEok\x80", "\xE2\x82\r\n\xFF\xFEok\x80\r\n"},
  };
  for (const Case& C : Cases) {
    auto Source = MakeSource(C.In);
    EXPECT_EQ(TextOf(*Source), C.Lines) << C.In;
    EXPECT_EQ(Saved(*Source), C.Out) << C.In;
  }
}

TEST_F(TextModel, LoadResetsCursorSelectionAndUndo)
{
  auto Source = MakeSource("one\ntwo");
  // Gives the load something to reset: a cursor away from 0:0, an undo entry and a selection.
  Source->MoveCursorTo(2, 1);
  Type(*Source, "x");
  Source->SetSelection(smStream, 0, 0, 1, 1);
  TRecordingView View;
  Source->AddView(&View, false);
  TStringStream Stream("alpha\r\nbeta\r\ngamma\r\n");
  Source->LoadFromStream(Stream);
  EXPECT_EQ(TextOf(*Source), "alpha\nbeta\ngamma");
  EXPECT_EQ(Source->CursorLine(), 0);
  EXPECT_EQ(Source->CursorColumn(), 0);
  EXPECT_EQ(Source->SelectionMode(), smNone);
  EXPECT_FALSE(Source->CanUndo());
  // However many lines come in, a load is a single change, and its range runs from the first to
  // the last new line, both included.
  ASSERT_EQ(View.Notes.size(), 1u);
  EXPECT_EQ(View.Notes[0].Code, ccLoad);
  EXPECT_EQ(View.Notes[0].First, 0);
  EXPECT_EQ(View.Notes[0].Last, 2);
  EXPECT_TRUE(View.Notes[0].Flags & cfLinesChanged);
  EXPECT_TRUE(View.Notes[0].Flags & cfLineCountChanged);
}

TEST_F(TextModel, AFileThatIsNotUtf8IsSavedUnchangedByteForByte)
{
  // Several ways of breaking UTF-8: lead bytes whose continuation bytes are missing or cut short,
  // and an overlong pair on the second line.
  std::string Bytes = "caf\xE9 \xC3\x28 \xF0\x9F\r\n\xC0\xAF end\r\n";
  auto Source = MakeSource(Bytes);
  // Editing another line leaves the bad bytes alone.
  Source->Lines().Add("new");
  EXPECT_EQ(Saved(*Source), Bytes + "new\r\n");
  // Columns step over a bad byte as one character each, never into the middle of a good one.
  Source->MoveCursorTo(0, 0);
  Source->MoveCursorTo(3, 0);
  // Columns 0 to 2 are "caf", so column 3 is the lone \xE9. Deleting one character there takes
  // exactly that byte and leaves the other bad bytes of the line as they were.
  Source->DeleteChars(1);
  EXPECT_EQ(Source->LineText(0), "caf \xC3\x28 \xF0\x9F");
}

TEST_F(TextModel, NestedChangesTellTheViewsOnceAndOnlyWhenSomethingChanged)
{
  auto Source = MakeSource("a\nb");
  TRecordingView View1, View2;
  Source->AddView(&View1, false);
  Source->AddView(&View2, false);
  // Only the outermost EndUpdate may tell the views, and here it has nothing to tell because no
  // edit came between.
  Source->BeginUpdate(ccRewriterEdit);
  Source->BeginUpdate(ccInsertText);
  Source->EndUpdate();
  Source->EndUpdate();
  EXPECT_TRUE(View1.Notes.empty());

  Source->BeginUpdate(ccRewriterEdit);
  Source->MoveCursorTo(1, 1);
  Source->InsertText("x");
  EXPECT_TRUE(View1.Notes.empty());
  Source->EndUpdate();
  ASSERT_EQ(View1.Notes.size(), 1u);
  ASSERT_EQ(View2.Notes.size(), 1u);
  const auto& Note = View1.Notes[0];
  // The code is the one given to the outermost BeginUpdate; the InsertText inside does not replace
  // it. The flags of the inner steps are joined: the cursor move, the changed line and the first
  // setting of Modified.
  EXPECT_EQ(Note.Code, ccRewriterEdit);
  EXPECT_EQ(Note.Flags, cfCursorMoved | cfLinesChanged | cfModifiedChanged);
  EXPECT_EQ(Note.First, 1);
  EXPECT_EQ(Note.Last, 1);
  EXPECT_TRUE(Source->Modified());

  // Modified is already set: the next edit does not report it again.
  Source->InsertText("y");
  EXPECT_EQ(View1.Notes.back().Flags, cfLinesChanged);
  Source->SplitLine();
  EXPECT_EQ(View1.Notes.back().Flags, cfLinesChanged | cfLineCountChanged);
  Source->RemoveView(&View2);
  Source->SetModified(false);
  EXPECT_EQ(View1.Notes.back().Flags, cfModifiedChanged);
  // Three notes: the grouped edit, the "y" and the split. SetModified came after RemoveView, so
  // only View1 heard of it.
  EXPECT_EQ(View2.Notes.size(), 3u);
}

TEST_F(TextModel, AddingAViewWithNotificationTellsEveryLineWithoutModifyingTheText)
{
  auto Source = MakeSource("a\nb\nc");
  Type(*Source, "x");
  // Typing and undoing leaves an entry to redo. Any real edit would drop it, so it shows below
  // whether linking the view counted as one.
  Source->Undo();
  ASSERT_TRUE(Source->CanRedo());
  Source->SetModified(false);
  TRecordingView View;
  Source->AddView(&View, true);
  ASSERT_EQ(View.Notes.size(), 1u);
  // 63 is the six lowest flag bits together: a view that has just been linked is told of many
  // kinds of change at once, over all lines, although nothing was edited.
  EXPECT_EQ(View.Notes[0].Flags, 63);
  EXPECT_EQ(View.Notes[0].Code, ccAddView);
  EXPECT_EQ(View.Notes[0].First, 0);
  EXPECT_EQ(View.Notes[0].Last, 2);
  EXPECT_FALSE(Source->Modified());
  EXPECT_TRUE(Source->CanRedo());
}

TEST_F(TextModel, AViewMayUnlinkAnotherWhileBeingTold)
{
  auto Source = MakeSource("a");
  TRecordingView Second;
  struct TUnlinking : TTestView {
    IMemoSourceView* Other;
    // Shrinks the list of views while the source is walking through it. Views are told in the
    // order they were added, so Second is unlinked before its turn and must not hear of this very
    // change.
    void MemoSourceChanged(TMemoSource* S) override { S->RemoveView(Other); }
  } First;
  First.Other = &Second;
  Source->AddView(&First, false);
  Source->AddView(&Second, false);
  Source->InsertText("x");
  EXPECT_TRUE(Second.Notes.empty());
}

// A source that goes, freed or taken off its owner, lets go of its views first and then tells each of them,
// which must not call it back.
TEST_F(TextModel, ASourceThatGoesTellsItsViewsAfterLettingGo)
{
  struct TWatching : IMemoSourceView {
    TMemoSource* Shown = nullptr;
    void MemoSourceChanged(TMemoSource*) override {}
    void MemoSourceDestroying(TMemoSource* S) override
    {
      EXPECT_EQ(S, Shown);
      S->RemoveView(this);  // harmless: the source has forgotten its views already
      Shown = nullptr;
    }
  } A, B;
  auto* Source = new TMemoSource(nullptr);
  A.Shown = B.Shown = Source;
  Source->AddView(&A, false);
  // One view is linked silently and one with notification, since both ways must end in the same
  // farewell.
  Source->AddView(&B, true);
  delete Source;
  EXPECT_EQ(A.Shown, nullptr);
  EXPECT_EQ(B.Shown, nullptr);

  TComponent Owner(nullptr);
  auto* Owned = new TMemoSource(&Owner);
  A.Shown = Owned;
  Owned->AddView(&A, false);
  // Taking the source off its owner does not free it. It stays usable without views, and the test
  // has to delete it itself.
  Owner.RemoveComponent(Owned);
  EXPECT_EQ(A.Shown, nullptr);
  Owned->InsertText("x");  // no view is told any more
  // A must not be told a second time here: its Shown is null by now, so the comparison in
  // MemoSourceDestroying would fail.
  delete Owned;
}

TEST_F(TextModel, TabStops)
{
  TMemoSource Source(nullptr);
  EXPECT_EQ(Source.TabStops(), "9,17");
  std::vector<Integer> Stops;
  for (Integer I = 0; I < 4; ++I) Stops.push_back(Source.TabStop(I));
  // Past the end of the list the last gap repeats: 17 - 9 = 8 gives 25 and 33. A single stop
  // counts its gap from 0, so "4" goes on with 8, 12 and 16, and "3, 5, 10" goes on with 15.
  EXPECT_EQ(Stops, (std::vector<Integer>{9, 17, 25, 33}));

  struct Case {
    const char* Text;
    std::vector<Integer> Stops;
  } Valid[] = {{"4", {4, 8, 12, 16}}, {"3, 5, 10", {3, 5, 10, 15}}, {"2,3", {2, 3, 4, 5}}};
  for (const Case& C : Valid) {
    Source.SetTabStops(C.Text);
    for (Integer I = 0; I < 4; ++I) EXPECT_EQ(Source.TabStop(I), C.Stops[size_t(I)]) << C.Text;
  }

  Source.SetTabStops("9,17");
  // Stops must be above 0 and strictly rising: 12 comes after 17, 0 and -4 are too small, and 8 is
  // given twice.
  for (const char* Bad : {"9,17,12", "0,8", "-4", "8,8"}) {
    try {
      Source.SetTabStops(Bad);
      ADD_FAILURE() << Bad;
    } catch (const Exception& E) {
      // The class name is compared so that a descendant such as EConvertError, which text that is
      // no number raises, does not pass for this error.
      EXPECT_STREQ(E.ClassName(), "Exception");
      EXPECT_EQ(E.Message(), "Invalid Tab Rack");
    }
    // A refused list must leave the old one whole, both as text and as the stops worked out from
    // it.
    EXPECT_EQ(Source.TabStops(), "9,17");
    EXPECT_EQ(Source.TabStop(1), 17);
  }
  EXPECT_THROW(Source.SetTabStops("9,x"), EConvertError);
  Source.SetTabStops("");
  EXPECT_EQ(Source.TabStops(), "9,17");
}

TEST_F(TextModel, DelimetersAddWordBoundariesToBlanksAndControlCharacters)
{
  auto Source = MakeSource("a.b,c d\te");
  // Collects every column at which WordRight stops, from the start of the line until the cursor no
  // longer moves. Last starts at -1 so that the loop is entered at column 0.
  auto Stops = [&] {
    std::vector<Integer> Columns;
    Source->MoveCursorTo(0, 0);
    for (Integer Last = -1; Source->CursorColumn() != Last;) {
      Last = Source->CursorColumn();
      Source->WordRight();
      if (Source->CursorColumn() != Last) Columns.push_back(Source->CursorColumn());
    }
    return Columns;
  };
  // The blank is at 5 and the tab at 7, so words start at 6 and 8, and 9 is the end of the line.
  // With "." at 1 and "," at 3 as delimiters, the stops 2 and 4 join them.
  EXPECT_EQ(Stops(), (std::vector<Integer>{6, 8, 9}));
  Source->SetDelimeters(".,;");
  EXPECT_EQ(Stops(), (std::vector<Integer>{2, 4, 6, 8, 9}));
  auto Wide = MakeSource("x\xC2\xA7y\xC2\xA7z");  // § as a delimiter
  Wide->SetDelimeters("\xC2\xA7");
  Wide->WordRight();
  // The delimiter takes two bytes but one column, so "y" is at column 2.
  EXPECT_EQ(Wide->CursorColumn(), 2);
  EXPECT_TRUE(Wide->IsDelimiter("\xC2\xA7", 0));
  EXPECT_FALSE(Wide->IsDelimiter("\xC3\xA9", 0));
}

TEST_F(TextModel, LineFlagsAndBookmarksNeitherModifyNorClearRedo)
{
  auto Source = MakeSource("a\nb\nc");
  Type(*Source, "x");
  Source->Undo();
  Source->SetModified(false);
  TRecordingView View;
  Source->AddView(&View, false);

  Source->SetLineFlag(1, 3, true);
  EXPECT_TRUE(Source->GetLineFlag(1, 3));
  // A line flag is reported as a change of selection, not of lines, which is why it touches
  // neither Modified nor the redo list.
  EXPECT_EQ(View.Notes.back().Flags, cfSelectionChanged);
  EXPECT_EQ(View.Notes.back().Code, ccLineFlag);
  EXPECT_EQ(View.Notes.back().First, 1);
  EXPECT_EQ(View.Notes.back().Last, 1);

  Source->MoveCursorTo(0, 2);
  Source->ToggleBookmark(5);
  EXPECT_EQ(Source->Bookmark(2), 5);
  // A bookmark also shows as line flag 0 of its line. Bookmark() gives 0 for a line without one,
  // so the numbers in use start at 1.
  EXPECT_TRUE(Source->GetLineFlag(2, 0));
  EXPECT_EQ(View.Notes.back().Code, ccSetBookmark);
  // Setting it on another line moves it there.
  Source->MoveCursorTo(0, 0);
  Source->ToggleBookmark(5);
  EXPECT_EQ(Source->Bookmark(2), 0);
  EXPECT_FALSE(Source->GetLineFlag(2, 0));
  EXPECT_EQ(Source->Bookmark(0), 5);
  Source->MoveCursorTo(0, 1);
  Source->GotoBookmark(5);
  EXPECT_EQ(Source->CursorLine(), 0);
  Source->GotoBookmark(7);  // none holds it
  EXPECT_EQ(Source->CursorLine(), 0);
  // GotoBookmark left the cursor on the line that holds 5. Toggling a bookmark on its own line
  // clears it, while on another line it would move.
  Source->ToggleBookmark(5);
  EXPECT_EQ(Source->Bookmark(0), 0);
  EXPECT_EQ(View.Notes.back().Code, ccClearBookmark);

  EXPECT_FALSE(Source->Modified());
  EXPECT_TRUE(Source->CanRedo());
  for (const auto& Note : View.Notes) EXPECT_FALSE(Note.Flags & (cfLinesChanged | cfModifiedChanged));
}

TEST_F(TextModel, ExchangeSwapsWholeLinesAndCanBeUndone)
{
  auto Source = MakeSource("first\nsecond\nthird");
  TCountingParser Parser;
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TCountingParser::Parse>(&Parser)));
  // Colours all three lines first, so that colours left over from the old order would be noticed
  // after the swap.
  Source->ColorLines(2);
  TObject Tag;
  Source->Lines().SetObjects(0, &Tag);
  Source->SetLineFlag(0, 4, true);
  Source->ToggleBookmark(3);  // on line 0
  Source->Lines().Exchange(0, 2);
  EXPECT_EQ(TextOf(*Source), "third\nsecond\nfirst");
  EXPECT_EQ(Source->Bookmark(2), 3);
  EXPECT_TRUE(Source->GetLineFlag(2, 4));
  EXPECT_EQ(Source->Lines().Objects(2), &Tag);
  EXPECT_EQ(Source->Lines().Objects(0), nullptr);
  EXPECT_EQ(Source->Bookmark(0), 0);
  EXPECT_TRUE(Source->Modified());
  // The colours are redone for the lines in their new places.
  Parser.Seen.clear();
  EXPECT_EQ(Source->ColorData(2), String(5, char(3)));
  EXPECT_EQ(Parser.Seen, (std::vector<String>{"third", "second", "first"}));
  Source->Undo();
  EXPECT_EQ(TextOf(*Source), "first\nsecond\nthird");
  EXPECT_EQ(Source->Bookmark(0), 3);

  try {
    // Exchange raises on an index outside the lines and names that index, whereas Insert and
    // Delete ignore one.
    Source->Lines().Exchange(1, 5);
    ADD_FAILURE();
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (5)");
  }
}

TEST_F(TextModel, WritesThroughLinesAreEditsOfTheSource)
{
  auto Source = MakeSource("one\ntwo\nthree");
  TRecordingView View;
  Source->AddView(&View, false);
  Source->MoveCursorTo(2, 1);
  Source->SetLineFlag(1, 2, true);
  Source->SetLineFlag(2, 3, true);
  const Integer Notes = Integer(View.Notes.size());

  // Trailing blanks are cut here as they are on loading, and the write gives a single note.
  Source->Lines().SetStrings(1, "TWO   ");
  EXPECT_EQ(TextOf(*Source), "one\nTWO\nthree");
  EXPECT_EQ(Integer(View.Notes.size()), Notes + 1);
  EXPECT_TRUE(View.Notes.back().Flags & cfLinesChanged);

  Source->Lines().Insert(0, "zero");
  Source->Lines().Insert(2, "one and a half");
  Source->Lines().Add("four");
  EXPECT_EQ(TextOf(*Source), "zero\none\none and a half\nTWO\nthree\nfour");
  // Flags stay on the lines that carried them; the cursor stays on its text.
  EXPECT_TRUE(Source->GetLineFlag(3, 2));
  EXPECT_TRUE(Source->GetLineFlag(4, 3));
  EXPECT_FALSE(Source->GetLineFlag(0, 2) || Source->GetLineFlag(2, 2));
  EXPECT_EQ(Source->CursorLine(), 3);
  EXPECT_EQ(Source->CursorColumn(), 2);

  Source->Lines().Delete(0);
  // The first Delete moved everything up by one, so index 2 is now "TWO" and "three" takes its
  // place together with its flag.
  Source->Lines().Delete(2);
  EXPECT_EQ(TextOf(*Source), "one\none and a half\nthree\nfour");
  EXPECT_TRUE(Source->GetLineFlag(2, 3));
  Source->Lines().Insert(9, "nowhere");  // outside the lines: nothing
  Source->Lines().Delete(9);
  EXPECT_EQ(Source->LineCount(), 4);

  while (Source->CanUndo()) Source->Undo();
  EXPECT_EQ(TextOf(*Source), "one\ntwo\nthree");
  // The cursor was at 2:1 before the first edit, yet undoing everything takes it back to 0:0.
  EXPECT_EQ(Source->CursorLine(), 0);
  EXPECT_EQ(Source->CursorColumn(), 0);

  Source->Lines().SetText("a\r\nb\r\n");
  EXPECT_EQ(TextOf(*Source), "a\nb");
  Source->Lines().Clear();
  EXPECT_EQ(Source->LineCount(), 0);
  while (Source->CanUndo()) Source->Undo();
  // SetText and Clear are edits as well: the original lines come back even after the source held
  // none.
  EXPECT_EQ(TextOf(*Source), "one\ntwo\nthree");
}

// A line inserted through Lines at Index moves every position on line Index or below one line down and leaves
// the others where they are: a position at or past the end of the line before stays on that line, a
// position on line 0 goes down with line 0's text. Undo puts back the text and the cursor.
TEST_F(TextModel, LinesInsertLeavesEveryPositionWithItsText)
{
  for (const String Text : {"ab\n\ncdef", "\nxy"}) {
    const Integer Count = MakeSource(Text)->LineCount();
    // Index may equal Count, which appends. With five columns each, this makes 4 * 3 * 5 = 60 runs
    // for the first text and 3 * 2 * 5 = 30 for the second, many of them with the cursor beyond
    // the end of its line.
    for (Integer Index = 0; Index <= Count; ++Index)
      for (Integer Line = 0; Line < Count; ++Line)
        for (Integer Column : {0, 1, 2, 4, 6}) {
          SCOPED_TRACE(testing::Message() << '"' << Text << "\" line " << Index << ", cursor " << Column << ':'
                                          << Line);
          // A fresh source for each run, so that no undo entry or bookmark of the run before is
          // left.
          auto Source = MakeSource(Text);
          for (Integer L = 0; L < Count; ++L) {
            Source->MoveCursorTo(0, L);
            // Gives each line its own number, from 1 because 0 stands for no bookmark, so that
            // every line can be followed.
            Source->ToggleBookmark(L + 1);
          }
          Source->MoveCursorTo(Column, Line);
          Source->SetSelection(smStream, 0, 0, Column, Line);
          const Byte Mode = Source->SelectionMode();  // none for the empty block at 0:0
          auto Moved = [&](Integer L) { return L >= Index ? L + 1 : L; };

          Source->Lines().Insert(Index, "new");
          EXPECT_EQ(Source->LineText(Index), "new");
          EXPECT_EQ(Source->Bookmark(Index), 0);
          for (Integer L = 0; L < Count; ++L) EXPECT_EQ(Source->Bookmark(Moved(L)), L + 1);
          EXPECT_EQ(Source->CursorLine(), Moved(Line));
          EXPECT_EQ(Source->CursorColumn(), Column);
          EXPECT_EQ(Source->SelectionMode(), Mode);
          if (Mode != smNone) {
            // The selection starts at 0:0, so its start moves only when Index is 0.
            EXPECT_EQ(Source->SelStartLine(), Moved(0));
            EXPECT_EQ(Source->SelStartColumn(), 0);
            EXPECT_EQ(Source->SelEndLine(), Moved(Line));
            EXPECT_EQ(Source->SelEndColumn(), Column);
          }

          Source->Undo();
          EXPECT_EQ(TextOf(*Source), Text);
          EXPECT_EQ(Source->CursorLine(), Line);
          EXPECT_EQ(Source->CursorColumn(), Column);
          for (Integer L = 0; L < Count; ++L) EXPECT_EQ(Source->Bookmark(L), L + 1);
        }
  }
}

TEST_F(TextModel, ColoursLazilyFromTheFirstChangedLine)
{
  String Text;
  for (int I = 0; I < 20; ++I) Text += "line " + std::to_string(I) + "\n";
  auto Source = MakeSource(Text);
  TCountingParser Parser;
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TCountingParser::Parse>(&Parser)));
  EXPECT_EQ(Source->ColorLines(19), 20);
  EXPECT_EQ(Parser.Seen.size(), 20u);
  EXPECT_EQ(Source->ColorData(4), String(6, char(5)));
  EXPECT_EQ(Source->LineEndState(19), 20);

  Parser.Seen.clear();
  Source->MoveCursorTo(0, 10);
  Source->InsertText("é");
  EXPECT_TRUE(Parser.Seen.empty());
  EXPECT_EQ(Source->ColorData(3), String(6, char(4)));
  EXPECT_TRUE(Parser.Seen.empty());
  const String& Colors = Source->ColorData(12);
  EXPECT_EQ(Colors.size(), Source->LineText(12).size());
  EXPECT_EQ(Parser.Seen, (std::vector<String>{"éline 10", "line 11", "line 12"}));
  EXPECT_EQ(Source->ColorData(10).size(), 9u);  // one code per byte
  // Same end states as before: nothing further down needs repainting.
  EXPECT_EQ(Source->ColorLines(19), -1);
  EXPECT_EQ(Source->ColorLines(50), -1);
}

TEST_F(TextModel, ColourDataStaysTheLengthOfTheText)
{
  auto Source = MakeSource("abc");
  struct TGreedy : TObject {
    Integer Parse(const String&, Integer, String& Colors)
    {
      // A parser may resize the data it is given. The source must still hand out one code per
      // byte, here three of the hundred.
      Colors.assign(100, '\7');
      return 0;
    }
  } Parser;
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TGreedy::Parse>(&Parser)));
  EXPECT_EQ(Source->ColorData(0), "\7\7\7");
}

TEST_F(TextModel, KeepSelectionPutsSelectionAndCursorWhereTheEditsMovedThem)
{
  auto Source = MakeSource("procedure A;\nbegin\nend;");
  Source->SetSelection(smStream, 0, 1, 3, 2);
  Source->MoveCursorTo(2, 2);
  Source->BeginUpdateKeepSelection(ccRewriterEdit);
  Source->Lines().Insert(0, "{ added }");
  Source->Lines().SetStrings(2, "  begin");
  // Deliberately leaves the cursor elsewhere: EndUpdate must put back the kept position, not this
  // one.
  Source->MoveCursorTo(0, 0);
  Source->EndUpdate();
  EXPECT_EQ(Source->SelectionMode(), smStream);
  EXPECT_EQ(Source->SelStartLine(), 2);
  EXPECT_EQ(Source->SelEndLine(), 3);
  EXPECT_EQ(Source->SelEndColumn(), 3);
  EXPECT_EQ(Source->CursorLine(), 3);
  EXPECT_EQ(Source->CursorColumn(), 2);
}

// A column block pasted on the last line adds lines after it; a kept selection ending at that line's end stays
// there.
TEST_F(TextModel, LinesAddedByAColumnPasteTakeNoKeptPosition)
{
  auto Source = MakeSource("ab\ncd");
  Source->SetSelection(smStream, 1, 0, 2, 1);
  Source->BeginUpdateKeepSelection(ccRewriterEdit);
  Source->MoveCursorTo(0, 1);
  ClipboardIsColumnBlock = true;
  Source->InsertTextBlock("1\r\n2");
  Source->EndUpdate();
  EXPECT_EQ(TextOf(*Source), "ab\n1cd\n2");
  EXPECT_EQ(Source->Selection().Text(), "b\r\n1cd");
}

TEST_F(TextModel, SelectionStrings)
{
  auto Source = MakeSource("héllo world\nsecond line\nthird");
  Source->SetSelection(smStream, 6, 0, 3, 2);
  EXPECT_EQ(Source->Selection().Count(), 3);
  EXPECT_EQ(Source->Selection().Text(), "world\r\nsecond line\r\nthi");
  Source->SetSelection(smStream, 1, 0, 4, 0);
  // Columns count characters, not bytes, and the end column of a stream selection is not part of
  // it: 1 to 4 gives three characters.
  EXPECT_EQ(Source->Selection().Text(), "éll");
  Source->SetSelection(smColumn, 1, 0, 8, 2);
  // A column block includes its end column: 1 to 8 is eight characters a row, and "hird" is filled
  // up with four blanks.
  EXPECT_EQ(Source->Selection().Text(), "éllo wor\r\necond li\r\nhird    ");
  Source->SetSelection(smStream, 20, 0, 0, 1);  // from beyond the end of a line
  EXPECT_EQ(Source->Selection().Text(), "\r\n");
  Source->SetSelection(smStream, 4, 1, 2, 1);  // start after end: no selection
  EXPECT_EQ(Source->SelectionMode(), smNone);
  EXPECT_EQ(Source->Selection().Count(), 0);
  EXPECT_THROW(Source->Selection().Add("x"), EStringListError);
}

TEST_F(TextModel, TitleAndSearchMatchAreChangesOfTheirOwn)
{
  auto Source = MakeSource("a\nb\nc");
  TRecordingView View;
  Source->AddView(&View, false);
  EXPECT_TRUE(Source->SetTitle("x"));
  // Setting the same title again returns false and tells nobody, so the count of notes stays at
  // one.
  EXPECT_FALSE(Source->SetTitle("x"));
  ASSERT_EQ(View.Notes.size(), 1u);
  EXPECT_EQ(View.Notes[0].Flags, cfTitleChanged);
  EXPECT_EQ(View.Notes[0].Code, ccTitle);

  Source->SetInvalidRect(Rect(0, 1, 1, 2));
  EXPECT_EQ(View.Notes.back().Flags, cfInvalidRectChanged);
  EXPECT_EQ(View.Notes.back().First, 1);
  EXPECT_EQ(View.Notes.back().Last, 1);
  // The next change takes the match away.
  Source->MoveCursorTo(0, 2);
  EXPECT_TRUE(IsRectEmpty(Source->InvalidRect()));
  EXPECT_EQ(View.Notes.back().Flags, cfCursorMoved | cfInvalidRectChanged);
}

TEST_F(TextModel, SourcesAreListedInCreationOrder)
{
  size_t Before = MemoSourceList().size();
  auto A = std::make_unique<TMemoSource>(nullptr);
  {
    TComponent Owner(nullptr);
    auto* B = new TMemoSource(&Owner);
    // Counted against Before, as other sources may be alive. The one with an owner is freed with
    // it at the end of the block and must then be gone from the list.
    ASSERT_EQ(MemoSourceList().size(), Before + 2);
    EXPECT_EQ(MemoSourceList()[Before], A.get());
    EXPECT_EQ(MemoSourceList()[Before + 1], B);
  }
  EXPECT_EQ(MemoSourceList().size(), Before + 1);
}

TEST_F(TextModel, SettingsArePublishedAndAssigned)
{
  TMemoSource A(nullptr), B(nullptr);
  EXPECT_EQ(GetOrdProp(&A, "Options"), 0x1FF);
  SetStrProp(&A, "TabStops", "4,8");
  SetStrProp(&A, "Delimeters", ".");
  SetOrdProp(&A, "Options", 0x3);
  SetOrdProp(&A, "ReadOnly", 1);
  EXPECT_TRUE(A.ReadOnly());
  B.AssignSettings(&A);
  EXPECT_EQ(B.TabStops(), "4,8");
  EXPECT_EQ(B.Delimeters(), ".");
  EXPECT_EQ(B.Options().Bits(), 0x3u);
  // ReadOnly belongs to the single source and is not carried over, unlike the tab stops,
  // delimiters and options.
  EXPECT_FALSE(B.ReadOnly());
  // Checks that the copied delimiters are in effect, not just stored as text.
  EXPECT_TRUE(B.IsDelimiter(".", 0));
}

TEST_F(TextModel, SaveToFileReplacesTheFileThroughATemporaryOne)
{
  String Dir = ScratchDir();
  String Name = IncludeTrailingPathDelimiter(Dir) + "unit1.pas";
  {
    std::ofstream Old(Name, std::ios::binary);
    // Longer than the new text, so that a tail of the old file would show if the save only wrote
    // over its beginning.
    Old << "old text that is longer than the new one\r\n";
  }
  auto Source = MakeSource("unit unit1;\n\nend.");
  Source->SaveToFile(Name);
  std::ifstream In(Name, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Bytes, "unit unit1;\r\n\r\nend.\r\n");
  TSearchRec F;
  int Files = 0;
  if (FindFirst(IncludeTrailingPathDelimiter(Dir) + "*", faAnyFile, F) == 0) {
    do
      if (!(F.Attr & faDirectory)) ++Files;
    while (FindNext(F) == 0);
    FindClose(F);
  }
  // Only the saved file may be left in the folder; a temporary one that stayed behind would make
  // it two.
  EXPECT_EQ(Files, 1);
  EXPECT_THROW(Source->SaveToFile(IncludeTrailingPathDelimiter(Dir) + "missing" + PathDelim + "x.pas"),
               Exception);
}
