// Random sequences of edits applied to the text model and to a plain reference model, compared after every
// step; then undo goes all the way back to the first text and cursor, and redo all the way forward again.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {
using TChars = std::vector<std::string>;  // one string per character

// Splits UTF-8 text into one string per character, stepping by MemoChars::CharLength so that an
// index into the result is a column, whatever the number of bytes.
TChars Chars(const std::string& S)
{
  TChars Result;
  for (size_t I = 0; I < S.size(); I += size_t(MemoChars::CharLength(S, I)))
    Result.push_back(S.substr(I, size_t(MemoChars::CharLength(S, I))));
  return Result;
}

// Joins the characters from From up to but not including To; a To past the end is cut to the size.
std::string Join(const TChars& C, size_t From = 0, size_t To = SIZE_MAX)
{
  std::string S;
  for (size_t I = From; I < std::min(To, C.size()); ++I) S += C[I];
  return S;
}

// The editor as its rules say, on lines of characters, with the default options and tab stops 9, 17, 25, ...
struct TReference {
  std::vector<TChars> Lines;
  int Line = 0, Column = 0;
  Byte SelMode = smNone;
  // Start and end line and column of the selection. A stream selection excludes column EC, a
  // column selection includes it, so the width is EC - SC in one and EC - SC + 1 in the other.
  int SL = 0, SC = 0, EL = 0, EC = 0;
  std::vector<TChars> Clip;
  bool ClipColumn = false;
  bool Overwrite = false;

  int Count() const { return int(Lines.size()); }
  // A line that does not exist counts as empty, so callers may ask about the cursor's line while
  // the text has no lines.
  int Len(int L) const { return L >= 0 && L < Count() ? int(Lines[size_t(L)].size()) : 0; }
  // The edits here end by trimming the lines they change, so a stored line never ends in a space
  // and a non-empty one has an indent smaller than its size.
  static void Trim(TChars& L)
  {
    while (!L.empty() && L.back() == " ") L.pop_back();
  }
  static void Pad(TChars& L, int N)
  {
    while (int(L.size()) < N) L.push_back(" ");
  }
  static int Indent(const TChars& L)
  {
    int I = 0;
    while (I < int(L.size()) && L[size_t(I)] == " ") ++I;
    return I;
  }
  // The column may lie past the end of the line; only the line number is held within the text, and
  // it is 0 when there are no lines.
  void MoveTo(int C, int L)
  {
    Column = std::max(C, 0);
    Line = std::clamp(L, 0, std::max(Count() - 1, 0));
  }
  // An empty text has no lines at all, so the first insertion has to make one. Returns whether the
  // cursor stands on an existing line.
  bool CreateFirst()
  {
    if (Lines.empty() && Line == 0) Lines.emplace_back();
    return Line < Count();
  }
  void InsertAt(int L, int C, const TChars& Text)
  {
    TChars& S = Lines[size_t(L)];
    // The cursor may stand past the end, where inserting into the vector would be invalid, so the
    // gap is filled first. If Text is only spaces, Trim takes both away again.
    Pad(S, C);
    S.insert(S.begin() + C, Text.begin(), Text.end());
    Trim(S);
  }

  void Type(const std::string& C)
  {
    if (CreateFirst()) {
      if (Overwrite && Column < Len(Line)) Lines[size_t(Line)].erase(Lines[size_t(Line)].begin() + Column);
      InsertAt(Line, Column, {C});
    }
    // The cursor advances even when Trim dropped what was typed: a space typed at the end of "ab"
    // leaves "ab" with the cursor at 3.
    ++Column;
  }

  void NewLine()
  {
    const int L = Line, C = Column;
    // In overwrite mode the text stays as it is and only the cursor goes down, to the same column
    // from within an indent, otherwise to the next line's indent. On the last line MoveTo keeps
    // the line.
    if (Overwrite) {
      const TChars& T = Lines.empty() ? TChars() : Lines[size_t(L)];
      if (!T.empty() && Indent(T) > 0 && C <= Indent(T)) MoveTo(C, L + 1);
      else MoveTo(L + 1 < Count() ? Indent(Lines[size_t(L + 1)]) : 0, L + 1);
      return;
    }
    if (!CreateFirst()) return;
    TChars T = Lines[size_t(L)];
    // A cursor within the indent pushes the text down without shifting it: "    ab" split at 2
    // leaves an empty line, and 2 new spaces plus the tail "  ab" give "    ab" again.
    bool Within = !T.empty() && Indent(T) > 0 && C <= Indent(T);
    TChars Head(T.begin(), T.begin() + std::min(C, int(T.size()))), Tail;
    if (C < int(T.size())) Tail.assign(T.begin() + C, T.end());
    Trim(Head);
    // Stored before the search for an indent below, which starts at this line. "  abcd" split at 4
    // leaves "  ab", so "cd" gets indent 2; if the head is empty, the nearest non-empty line above
    // decides.
    Lines[size_t(L)] = Head;
    int Ind = 0;
    if (Within) Ind = C;
    else
      for (int I = L; I >= 0; --I)
        if (!Lines[size_t(I)].empty()) {
          Ind = Indent(Lines[size_t(I)]);
          break;
        }
    TChars New(size_t(Ind), " ");
    New.insert(New.end(), Tail.begin(), Tail.end());
    Trim(New);
    Lines.insert(Lines.begin() + L + 1, New);
    Line = L + 1;
    // Set from Ind and not from the line's length, since Trim empties a new line that holds only
    // its indent.
    Column = Ind;
  }

  void Tab()
  {
    int Target = 9;
    while (Target <= Column) Target += 8;
    // The nearest line above that reaches past the cursor overrides the tab stops: the target is
    // past the rest of its word and the spaces after it. Under "ab  cd" a tab from column 0 goes
    // to 4, not 9. The target is always right of the cursor, so the count of spaces inserted is
    // positive.
    for (int I = Line - 1; I >= 0; --I)
      if (Len(I) > Column) {
        const TChars& S = Lines[size_t(I)];
        int P = Column;
        while (P < Len(I) && S[size_t(P)] != " ") ++P;
        while (P < Len(I) && S[size_t(P)] == " ") ++P;
        Target = P;
        break;
      }
    if (!Overwrite && CreateFirst()) InsertAt(Line, Column, TChars(size_t(Target - Column), " "));
    Column = Target;
  }

  void BackTab()
  {
    int Target = 0;
    // Finds the last stop strictly left of the cursor, so 18 goes to 17, 17 to 9, and 9 to 0. The
    // text does not change.
    for (int Stop = 9; Stop < Column; Stop += 8) Target = Stop;
    Column = Target;
  }

  void Backspace()
  {
    const int L = Line, C = Column, N = Len(L);
    if (C > 0 && C <= N) {
      TChars& S = Lines[size_t(L)];
      // With only spaces before the cursor, one backspace can remove several of them, back to a
      // column suggested by a line above.
      if (Indent(S) == C) {
        int I = L - 1;
        while (I > 0 && (Lines[size_t(I)].empty() || Indent(Lines[size_t(I)]) > C)) --I;
        TChars Above = I >= 0 ? Lines[size_t(I)] : TChars();
        int T = 0;
        // Starting at C - 2 keeps T below C, so at least one space goes. With C = 4 above "  ab",
        // K = 2 is a letter and K = 1 a space, so T = 2 and two spaces are removed. Without a
        // space to find, T stays 0 and the whole indent goes.
        for (int K = std::min(C - 2, int(Above.size()) - 1); K >= 0; --K)
          if (Above[size_t(K)] == " ") {
            T = K + 1;
            break;
          }
        S.erase(S.begin(), S.begin() + (C - T));
        Column = T;
      } else {
        S.erase(S.begin() + C - 1);
        Column = C - 1;
      }
      Trim(S);
    } else if (C > N) {
      // Past the end of the line there is nothing to delete, so only the cursor moves.
      Column = C - 1;
    } else if (C == 0 && L > 0) {
      // Taken before the lines are joined, because the old length of the upper line is the place
      // of the join.
      Column = Len(L - 1);
      Line = L - 1;
      TChars& Up = Lines[size_t(L - 1)];
      Up.insert(Up.end(), Lines[size_t(L)].begin(), Lines[size_t(L)].end());
      Trim(Up);
      Lines.erase(Lines.begin() + L);
    }
  }

  void DeleteKey()
  {
    if (Len(Line) > Column) {
      Lines[size_t(Line)].erase(Lines[size_t(Line)].begin() + Column);
      Trim(Lines[size_t(Line)]);
    } else if (Line + 1 < Count()) {
      TChars& S = Lines[size_t(Line)];
      // The next line joins at the cursor, even past the end: "ab" with the cursor at 4 and "cd"
      // below become "ab  cd".
      Pad(S, Column);
      S.insert(S.end(), Lines[size_t(Line + 1)].begin(), Lines[size_t(Line + 1)].end());
      Trim(S);
      Lines.erase(Lines.begin() + Line + 1);
    }
  }

  void Select(Byte Mode, int C1, int L1, int C2, int L2)
  {
    SelMode = Mode;
    SL = L1, SC = C1, EL = L2, EC = C2;
    // An end that is not after the start selects nothing. A column block may have equal start and
    // end columns, as it is then one column wide.
    if (Mode == smStream && (SL > EL || (SL == EL && SC >= EC))) SelMode = smNone;
    if (Mode == smColumn && (SL > EL || SC > EC)) SelMode = smNone;
  }

  std::vector<TChars> Selected() const
  {
    std::vector<TChars> Result;
    for (int L = SL; L <= EL; ++L) {
      const TChars& S = Lines[size_t(L)];
      if (SelMode == smColumn) {
        TChars Part;
        // Short lines are filled with spaces so that each row of a column block has the full
        // width: columns 1 to 2 of "abc" and "d" give "bc" and two spaces.
        for (int C = SC; C <= EC; ++C) Part.push_back(C < int(S.size()) ? S[size_t(C)] : " ");
        Result.push_back(Part);
      } else {
        int From = L == SL ? SC : 0, To = L == EL ? EC : int(S.size());
        TChars Part;
        for (int C = From; C < std::min(To, int(S.size())); ++C) Part.push_back(S[size_t(C)]);
        Result.push_back(Part);
      }
    }
    return Result;
  }

  std::string ClipText() const
  {
    std::string Result;
    for (size_t I = 0; I < Clip.size(); ++I) Result += (I ? "\r\n" : "") + Join(Clip[I]);
    return Result;
  }

  void Copy()
  {
    if (SelMode == smNone) {
      // Copying without a selection empties the clipboard but leaves ClipColumn as it was.
      Clip.clear();
      return;
    }
    Clip = Selected();
    ClipColumn = SelMode == smColumn;
  }

  // Deletes the selection; the cursor keeps its place in the text.
  void DeleteSelection()
  {
    if (SelMode == smNone) return;
    // A stream selection within one line is deleted like a column block one line high.
    if (SelMode == smColumn || SL == EL) {
      int Width = SelMode == smColumn ? EC - SC + 1 : EC - SC;
      for (int L = SL; L <= EL; ++L) {
        TChars& S = Lines[size_t(L)];
        // Counts only the characters the line really has in the block: for "abcd" with SC = 2 and
        // Width = 4, N is 2.
        int N = std::min(Width, std::max(0, int(S.size()) - SC));
        if (N > 0) S.erase(S.begin() + SC, S.begin() + SC + N);
        Trim(S);
        // A cursor right of the start moves left by what was removed, but not past SC: with SC = 2
        // and N = 3, column 7 becomes 4 and column 3 becomes 2.
        if (Line == L && Column > SC) Column = std::max(SC, Column - N);
      }
    } else {
      TChars First = Lines[size_t(SL)];
      First.resize(std::min(size_t(SC), First.size()));
      Pad(First, SC);
      // Needs EC to be at most the length of the last line, and must run before the erase below
      // removes that line.
      First.insert(First.end(), Lines[size_t(EL)].begin() + EC, Lines[size_t(EL)].end());
      Trim(First);
      Lines[size_t(SL)] = First;
      Lines.erase(Lines.begin() + SL + 1, Lines.begin() + EL + 1);
      // A cursor inside the deleted text lands at its start; one after it on the last line keeps
      // its distance from the end. With SC = 2 and EC = 3, column 7 becomes 6.
      if (Line == SL && Column > SC) Column = SC;
      else if (Line > SL && Line < EL) Line = SL, Column = SC;
      else if (Line == EL) Line = SL, Column = SC + std::max(0, Column - EC);
      else if (Line > EL) Line -= EL - SL;
    }
    SelMode = smNone;
  }

  void Paste(const std::vector<TChars>& Block, bool ColumnBlock)
  {
    const int L = Line, C = Column, N = int(Block.size());
    if (N == 0 || !CreateFirst()) return;
    // Only a stream block of several lines splits the current line. Column blocks and single rows
    // are inserted at column C, without regard to overwrite mode.
    if (!ColumnBlock && N > 1) {
      TChars T = Lines[size_t(L)];
      TChars Head(T.begin(), T.begin() + std::min(C, int(T.size()))), Tail;
      if (C < int(T.size())) Tail.assign(T.begin() + C, T.end());
      Pad(Head, C);
      Head.insert(Head.end(), Block[0].begin(), Block[0].end());
      Trim(Head);
      Lines[size_t(L)] = Head;
      std::vector<TChars> Added(Block.begin() + 1, Block.end());
      // The tail is added before trimming, or spaces at the end of the block's last row would be
      // lost from between it and the tail.
      Added.back().insert(Added.back().end(), Tail.begin(), Tail.end());
      for (TChars& A : Added) Trim(A);
      Lines.insert(Lines.begin() + L + 1, Added.begin(), Added.end());
      Select(smStream, C, L, int(Block.back().size()), L + N - 1);
      MoveTo(int(Block.back().size()), L + N - 1);
      return;
    }
    int Width = 0;
    for (int I = 0; I < N; ++I) {
      // A block reaching below the text adds lines; one for each row is enough, since the cursor's
      // line exists.
      if (L + I >= Count()) Lines.emplace_back();
      InsertAt(L + I, C, Block[size_t(I)]);
      Width = std::max(Width, int(Block[size_t(I)].size()));
    }
    if (N == 1) {
      Select(smStream, C, L, C + Width, L);
      // After a column block of one row the cursor goes to the line below in the same column, or
      // stays on the last line.
      if (ColumnBlock) MoveTo(C, L + 1);
      else MoveTo(C + Width, L);
    } else {
      Select(smColumn, C, L, C + Width - 1, L + N - 1);
      MoveTo(C, L);
    }
  }

  bool Inside() const
  {
    // The column just right of the block, EC + 1, still counts as inside, as does the end position
    // of a stream block.
    if (SelMode == smColumn) return Line >= SL && Line <= EL && Column >= SC && Column <= EC + 1;
    auto Key = [](int L, int C) { return std::pair(L, C); };
    return Key(SL, SC) <= Key(Line, Column) && Key(Line, Column) <= Key(EL, EC);
  }

  void MoveBlock()
  {
    if (SelMode == smNone || Inside() || Line >= Count()) return;
    std::vector<TChars> Block = Selected();
    // Text and kind are both taken before DeleteSelection, which resets SelMode and moves the
    // cursor along with the text, so Paste finds the intended place.
    bool Column = SelMode == smColumn;
    DeleteSelection();
    Paste(Block, Column);
  }
};

class RandomEditing : public ::testing::TestWithParam<unsigned> {
protected:
  void SetUp() override
  {
    // These two flags live outside the fixture and would otherwise carry over from one test to the
    // next.
    OverwriteMode = false;
    ClipboardIsColumnBlock = false;
  }
  void TearDown() override { OverwriteMode = false; }
  TTestClipboard Clipboard;
};

std::string Describe(const TMemoSource& S)
{
  std::ostringstream Out;
  Out << "cursor " << S.CursorColumn() << "," << S.CursorLine() << " text:\n" << TextOf(S);
  return Out.str();
}
}  // namespace

// Each step draws an operation from the seeded generator and applies it to S and Ref alike, so a
// failing seed can be run again. Comparing after the step names the first operation where the two
// part.
TEST_P(RandomEditing, AgreesWithTheReferenceAndUndoesAndRedoesAllTheWay)
{
  // The space is listed twice to come up more often, which exercises indents and trimming. The
  // last three characters take 2, 3 and 4 bytes, so a column counted in bytes would show.
  const std::vector<std::string> Alphabet = {"a", "b", "x", " ", " ", ".", "\xC3\xA9", "\xE2\x82\xAC",
                                             "\xF0\x9D\x84\x9E"};
  std::mt19937 Random(GetParam());
  auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };

  TReference Ref;
  std::string Initial;
  for (int L = Pick(0, 5); L > 0; --L) {
    std::string Text(size_t(Pick(0, 1) * 2 * Pick(0, 3)), ' ');
    for (int C = Pick(0, 8); C > 0; --C) Text += Alphabet[size_t(Pick(0, int(Alphabet.size()) - 1))];
    Initial += Text + "\n";
  }
  auto S = MakeSource(Initial);
  // Undo one change at a time, or every run of changes of one kind at once.
  if (GetParam() % 2) S->SetOptions(S->Options() - TStringsOptions{soGroupUndo});
  // Copied from the editor after loading and not from Initial, so what loading does to the lines
  // is not part of the comparison.
  for (Integer I = 0; I < S->LineCount(); ++I) Ref.Lines.push_back(Chars(S->LineText(I)));
  const std::string First = TextOf(*S);
  const Integer FirstCount = S->LineCount();

  for (int Step = 0; Step < 300; ++Step) {
    std::string Op;
    int Kind = Pick(0, 99);
    if (Kind < 22) {
      std::string C = Alphabet[size_t(Pick(0, int(Alphabet.size()) - 1))];
      Op = "type '" + C + "'";
      Type(*S, C);
      Ref.Type(C);
    } else if (Kind < 30) {
      Op = "new line";
      S->NewLine();
      Ref.NewLine();
    } else if (Kind < 35) {
      Op = "tab";
      S->Tab();
      Ref.Tab();
    } else if (Kind < 38) {
      Op = "back tab";
      S->BackTab();
      Ref.BackTab();
    } else if (Kind < 46) {
      Op = "backspace";
      S->Backspace();
      Ref.Backspace();
    } else if (Kind < 51) {
      Op = "delete";
      S->DeleteChar();
      Ref.DeleteKey();
    } else if (Kind < 63) {
      // Up to three columns past the end of the line, so the edits that pad are reached too.
      int L = Pick(0, std::max(Ref.Count() - 1, 0)), C = Pick(0, Ref.Len(L) + 3);
      Op = "move to " + std::to_string(C) + "," + std::to_string(L);
      S->MoveCursorTo(C, L);
      Ref.MoveTo(C, L);
    } else if (Kind < 66) {
      Op = "overwrite mode";
      S->ToggleOverwriteMode();
      Ref.Overwrite = !Ref.Overwrite;
    } else if (Kind < 90) {
      // A block: selected, then copied, cut, deleted or moved.
      if (Ref.Count() == 0) continue;
      Byte Mode = Pick(0, 1) ? smStream : smColumn;
      int L1 = Pick(0, Ref.Count() - 1), L2 = std::min(L1 + Pick(0, 3), Ref.Count() - 1);
      int C1 = Pick(0, Ref.Len(L1) + 2);
      // A stream end stays within its line because the reference's DeleteSelection relies on it.
      // C1 may still lie after C2 on one line, which tests the operations with nothing selected.
      int C2 = Mode == smStream ? Pick(0, Ref.Len(L2)) : C1 + Pick(0, 4);
      S->SetSelection(Mode, C1, L1, C2, L2);
      Ref.Select(Mode, C1, L1, C2, L2);
      int What = Pick(0, 3);
      Op = std::string(Mode == smStream ? "stream " : "column ") + std::to_string(C1) + "," +
           std::to_string(L1) + "-" + std::to_string(C2) + "," + std::to_string(L2) + " " +
           (What == 0 ? "copy" : What == 1 ? "cut" : What == 2 ? "delete" : "move");
      if (What == 0) {
        S->CopyToClipboard();
        Ref.Copy();
      } else if (What == 1) {
        S->CutToClipboard();
        Ref.Copy();
        Ref.DeleteSelection();
      } else if (What == 2) {
        S->DeleteSelection();
        Ref.DeleteSelection();
      } else {
        // The target may fall inside the block, in which case the reference's MoveBlock changes
        // nothing and keeps the selection.
        int L = Pick(0, Ref.Count() - 1), C = Pick(0, Ref.Len(L) + 2);
        S->MoveCursorTo(C, L);
        Ref.MoveTo(C, L);
        S->MoveBlock();
        Ref.MoveBlock();
      }
      if (What < 2) {
        ASSERT_EQ(Clipboard.Text, Ref.ClipText()) << Op;
        ASSERT_EQ(ClipboardIsColumnBlock, Ref.ClipColumn) << Op;
      }
    } else if (Kind < 97) {
      Op = "paste";
      S->PasteFromClipboard();
      Ref.Paste(Ref.Clip, Ref.ClipColumn);
    } else if (S->CanUndo()) {
      // Undo then redo changes nothing, wherever the cursor went in between.
      Op = "undo and redo";
      std::string Before = TextOf(*S);
      Integer Column = S->CursorColumn(), Line = S->CursorLine();
      S->Undo();
      S->MoveCursorTo(Pick(0, 5), Pick(0, S->LineCount()));
      while (S->CanRedo()) S->Redo();
      ASSERT_EQ(TextOf(*S), Before);
      ASSERT_EQ(S->CursorColumn(), Column);
      ASSERT_EQ(S->CursorLine(), Line);
      // Ref took no part in this step, so it still matches and needs no comparison.
      continue;
    } else {
      continue;
    }

    std::string Expected;
    for (int L = 0; L < Ref.Count(); ++L) Expected += (L ? "\n" : "") + Join(Ref.Lines[size_t(L)]);
    // Compared apart from the text, because no lines and one empty line both join to an empty
    // string.
    ASSERT_EQ(S->LineCount(), Ref.Count()) << "step " << Step << ": " << Op << "\n" << Describe(*S);
    ASSERT_EQ(TextOf(*S), Expected) << "step " << Step << ": " << Op;
    ASSERT_EQ(S->CursorLine(), Ref.Line) << "step " << Step << ": " << Op << "\n" << Describe(*S);
    ASSERT_EQ(S->CursorColumn(), Ref.Column) << "step " << Step << ": " << Op << "\n" << Describe(*S);
    // The block just put in is left selected (an empty clipboard puts nothing in and selects nothing).
    if ((Op == "paste" && !Ref.Clip.empty()) || Op.ends_with("move")) {
      ASSERT_EQ(S->SelectionMode(), Ref.SelMode) << "step " << Step << ": " << Op;
      // With nothing selected the reference's bounds are left over from earlier, so only the mode
      // is compared.
      if (Ref.SelMode != smNone) {
        ASSERT_EQ(std::vector<Integer>({S->SelStartColumn(), S->SelStartLine(), S->SelEndColumn(), S->SelEndLine()}),
                  std::vector<Integer>({Ref.SC, Ref.SL, Ref.EC, Ref.EL}))
            << "step " << Step << ": " << Op;
      }
    }
  }

  const std::string Final = TextOf(*S);
  const Integer FinalColumn = S->CursorColumn(), FinalLine = S->CursorLine();
  const Integer FinalCount = S->LineCount();
  int Undos = 0;
  while (S->CanUndo()) {
    S->Undo();
    // Makes the test fail rather than run forever if undoing never came to an end.
    ASSERT_LT(++Undos, 100000);
  }
  EXPECT_EQ(TextOf(*S), First);
  EXPECT_EQ(S->LineCount(), FirstCount);
  EXPECT_EQ(S->CursorColumn(), 0);
  EXPECT_EQ(S->CursorLine(), 0);
  while (S->CanRedo()) S->Redo();
  EXPECT_EQ(TextOf(*S), Final);
  EXPECT_EQ(S->LineCount(), FinalCount);
  EXPECT_EQ(S->CursorColumn(), FinalColumn);
  EXPECT_EQ(S->CursorLine(), FinalLine);
}

// The upper bound is excluded, so the seeds are 1 to 100; the 50 odd ones run without soGroupUndo.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, ::testing::Range(1u, 101u));
