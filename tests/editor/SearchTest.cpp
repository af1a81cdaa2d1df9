// Finding and replacing in the text model with the editors' search options: directions, origins, scopes,
// whole words, case, the replace question's four answers, undo, and the options' lifetime.
#include <gtest/gtest.h>

#include <deque>

#include "EditorTestSupport.h"
#include "editor/OCSearch.h"

using namespace EditorTest;

namespace {

// Answers the replace question from a list and records what searching told the user and stored.
class TRecordingHost : public IMemoSearchHost {
public:
  std::vector<String> Told;  // not-found texts and replace questions, in order
  std::deque<TReplaceAnswer> Answers;
  Integer Saves = 0;
  void SearchNotFound(const String& Message) override { Told.push_back(Message); }
  TReplaceAnswer AskReplace(const String& Question) override
  {
    Told.push_back(Question);
    if (Answers.empty()) return TReplaceAnswer::Cancel;
    TReplaceAnswer A = Answers.front();
    Answers.pop_front();
    return A;
  }
  void LoadSearchOptions(TSearchOptions&) override {}
  void SaveSearchOptions(const TSearchOptions&) override { ++Saves; }
};

class Search : public ::testing::Test {
protected:
  void SetUp() override
  {
    OverwriteMode = false;
    SetMemoSearchHost(&Host);
    InitializeSearchOptions();
  }
  void TearDown() override
  {
    FinalizeSearchOptions();
    SetMemoSearchHost(nullptr);
  }
  // The options of a search started from a dialog.
  TSearchOptions& Find(const String& Text, TSearchDirection Direction = sdForward, TSearchOrigin Origin = soFromCursor)
  {
    TSearchOptions& O = *SearchOptions;
    O.SetTextToFind(Text);
    O.SetDirection(Direction);
    O.SetOrigin(Origin);
    O.SetFirstSearch(true);
    O.SetShowNotFound(true);
    return O;
  }
  TRecordingHost Host;
};

void Without(TMemoSource& S, TStringsOption Option) { S.SetOptions(S.Options() - TStringsOptions{Option}); }

// The message of what Action raises, '' when it raises nothing.
template <class F>
String MessageOf(F Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return String();
}

// Where the last match is: "line:start-end", or "none".
std::string MatchOf(const TMemoSource& S)
{
  const TRect& R = S.InvalidRect();
  if (R.Right <= R.Left) return "none";
  return std::to_string(R.Top) + ":" + std::to_string(R.Left) + "-" + std::to_string(R.Right);
}

}  // namespace

TEST_F(Search, FindingForwardGoesFromMatchToMatchAndSaysWhenThereIsNoMore)
{
  auto S = MakeSource("Total := 0;\nSum := Total + Total;");
  Find("total");
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "0:0-5");
  EXPECT_EQ(S->CursorColumn(), 5);
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "1:7-12");
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "1:15-20");
  EXPECT_FALSE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "none");
  EXPECT_EQ(Host.Told, std::vector<String>{"Search string 'total' not found"});
  // A case-sensitive search passes them by.
  SearchOptions->SetCaseSensitive(true);
  Find("total", sdForward, soEntireScope);
  EXPECT_FALSE(S->FindNext());
}

// Each row: the text (cursor at its start unless Cursor), what to find, the options, and the match.
TEST_F(Search, TheOptionsDecideWhichOccurrenceIsFound)
{
  const struct {
    const char* Text;
    const char* Find;
    TSearchDirection Direction;
    TSearchOrigin Origin;
    bool WholeWords, CaseSensitive;
    Integer CursorColumn, CursorLine;
    const char* Match;
  } Rows[] = {
      // Whole words try every occurrence on a line: "end" after "ending" is found.
      {"ending end", "end", sdForward, soFromCursor, true, false, 0, 0, "0:7-10"},
      {"endless;", "end", sdForward, soFromCursor, true, false, 0, 0, "none"},
      {"x.end;", "end", sdForward, soFromCursor, true, false, 0, 0, "0:2-5"},
      // A delimiter in the text makes whole words off for the search.
      {"a.bc", "a.b", sdForward, soFromCursor, true, false, 0, 0, "0:0-3"},
      // Columns are characters, and a capital found for a small letter stays in its column.
      {"größe Äpfel", "äpfel", sdForward, soFromCursor, false, false, 0, 0, "0:6-11"},
      {"größe Äpfel", "äpfel", sdForward, soFromCursor, false, true, 0, 0, "none"},
      // Backward from the cursor: the character before it, then the lines above from their ends.
      {"ab ab\nab", "ab", sdBackward, soFromCursor, false, false, 1, 1, "1:0-2"},
      {"ab ab\nab", "ab", sdBackward, soFromCursor, false, false, 0, 1, "0:3-5"},
      // The entire scope starts at the text's start, or searching backward, at its end.
      {"ab\nab ab", "ab", sdForward, soEntireScope, false, false, 2, 1, "0:0-2"},
      {"ab\nab ab", "ab", sdBackward, soEntireScope, false, false, 0, 0, "1:3-5"},
      // An empty text finds nothing.
      {"abc", "", sdForward, soEntireScope, false, false, 0, 0, "none"},
  };
  for (const auto& R : Rows) {
    auto S = MakeSource(R.Text);
    S->SetDelimeters("{}+-/*():=,;><$.#[]^@&~|%'");  // the code editor's
    S->MoveCursorTo(R.CursorColumn, R.CursorLine);
    TSearchOptions& O = Find(R.Find, R.Direction, R.Origin);
    O.SetWholeWordsOnly(R.WholeWords);
    O.SetCaseSensitive(R.CaseSensitive);
    O.SetShowNotFound(false);
    S->FindNext();
    EXPECT_EQ(MatchOf(*S), R.Match) << R.Text << " / " << R.Find;
    EXPECT_EQ(O.WholeWordsOnly(), R.WholeWords) << "the saved option stays as the user set it";
  }
}

TEST_F(Search, TheSelectedTextIsSearchedOnlyWithinTheSelection)
{
  auto S = MakeSource("ab ab ab\nab ab ab\nab ab ab");
  TSearchOptions& O = Find("ab", sdForward, soEntireScope);
  O.SetScope(ssSelectedText);
  EXPECT_EQ(MessageOf([&] { S->FindNext(); }), "Tried to search marked block but it is invalid");
  O.SetFirstSearch(false);
  EXPECT_FALSE(S->FindNext());  // on a later search it only finds nothing

  S->SetSelection(smStream, 4, 0, 4, 1);  // "b ab\nab a"
  O.SetFirstSearch(true);
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "0:6-8");
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "1:0-2");
  EXPECT_FALSE(S->FindNext());  // "ab" at 1:3 reaches past the selection's end

  S->SetSelection(smColumn, 3, 0, 4, 2);  // the columns 3 and 4 of every line
  S->MoveCursorTo(0, 2);
  O.SetOrigin(soFromCursor);
  O.SetFirstSearch(true);
  EXPECT_EQ(MessageOf([&] { S->FindNext(); }),
            "Tried to search marked block from cursor but cursor is outside block");
  S->MoveCursorTo(3, 1);
  O.SetFirstSearch(true);
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "1:3-5");
  EXPECT_TRUE(S->FindNext());
  EXPECT_EQ(MatchOf(*S), "2:3-5");
}

// The replace question answered each way, on three occurrences.
TEST_F(Search, TheReplaceQuestionsAnswersDecideWhatIsReplaced)
{
  using A = TReplaceAnswer;
  const struct {
    std::vector<A> Answers;
    const char* Text;
    size_t Questions;
  } Rows[] = {
      {{A::Yes, A::Yes, A::Yes}, "Sum Sum Sum", 3},
      {{A::No, A::Yes, A::No}, "Total Sum Total", 3},
      {{A::Yes, A::All}, "Sum Sum Sum", 2},
      {{A::Yes, A::Cancel}, "Sum Total Total", 2},
  };
  for (const auto& R : Rows) {
    auto S = MakeSource("Total Total Total");
    TSearchOptions& O = Find("Total");
    O.SetReplaceWith("Sum");
    O.SetPromptOnReplace(true);
    O.SetReplaceAll(true);
    Host.Told.clear();
    Host.Answers.assign(R.Answers.begin(), R.Answers.end());
    S->Replace();
    EXPECT_EQ(TextOf(*S), R.Text);
    EXPECT_EQ(Host.Told.size(), R.Questions);
    EXPECT_EQ(Host.Told[0], "Replace this occurence of 'Total'?");
  }
}

TEST_F(Search, OneUndoTakesBackAReplaceAllMadeWithoutAsking)
{
  auto S = MakeSource("Total\nx Total y\nTotalTotal");
  TSearchOptions& O = Find("Total", sdForward, soEntireScope);
  O.SetReplaceWith("Sum");
  O.SetPromptOnReplace(false);
  O.SetReplaceAll(true);
  S->Replace();
  EXPECT_EQ(TextOf(*S), "Sum\nx Sum y\nSumSum");
  EXPECT_TRUE(Host.Told.empty());
  EXPECT_EQ(MatchOf(*S), "none");
  Without(*S, soGroupUndo);
  S->Undo();
  EXPECT_EQ(TextOf(*S), "Total\nx Total y\nTotalTotal");

  // Answered All at the first question: the rest go without asking, and one undo (grouped) takes all back.
  O.SetFirstSearch(true);
  O.SetPromptOnReplace(true);
  O.SetReplaceAll(false);
  S->SetOptions(S->Options() + TStringsOptions{soGroupUndo});
  Host.Answers = {TReplaceAnswer::All};
  S->Replace();
  EXPECT_EQ(TextOf(*S), "Sum\nx Sum y\nSumSum");
  S->Undo();
  EXPECT_EQ(TextOf(*S), "Total\nx Total y\nTotalTotal");
}

// Replacing must come to an end however the replacement relates to the text: one that holds the text, an
// empty one, a backward search (from the text's end), a text that cannot change, nothing to find.
TEST_F(Search, EveryReplaceAllComesToAnEnd)
{
  const struct {
    const char* Text;
    const char* Find;
    const char* With;
    TSearchDirection Direction;
    bool ReadOnly;
    const char* Result;
  } Rows[] = {
      {"a ba", "a", "aa", sdForward, false, "aa baa"},
      {"a ba", "a", "aa", sdBackward, false, "aa baa"},
      {"a ba", "a", "", sdForward, false, " b"},
      {"a baab", "ab", "", sdBackward, false, "a ba"},
      {"a ba", "a", "", sdForward, true, "a ba"},
      {"a ba", "", "x", sdForward, false, "a ba"},
  };
  for (const auto& R : Rows) {
    auto S = MakeSource(R.Text);
    if (R.Direction == sdBackward) S->TextEnd();
    S->SetReadOnly(R.ReadOnly);
    TSearchOptions& O = Find(R.Find, R.Direction);
    O.SetReplaceWith(R.With);
    O.SetPromptOnReplace(false);
    O.SetReplaceAll(true);
    O.SetShowNotFound(false);
    S->Replace();
    EXPECT_EQ(TextOf(*S), R.Result) << R.Find << " -> " << R.With;
  }
}

TEST_F(Search, SearchAgainRepeatsTheLastFindOrReplace)
{
  auto S = MakeSource("x x x");
  TSearchOptions& O = *SearchOptions;
  O.SetTextToFind("x");
  O.SetFirstSearch(true);
  S->SearchAgain();  // before any search: nothing
  EXPECT_EQ(S->CursorColumn(), 0);
  EXPECT_EQ(MatchOf(*S), "none");

  Find("x");
  S->FindNext();
  S->SearchAgain();
  EXPECT_EQ(MatchOf(*S), "0:2-3");
  O.SetInReplace(true);
  O.SetReplaceWith("y");
  O.SetPromptOnReplace(false);
  S->SearchAgain();
  EXPECT_EQ(TextOf(*S), "x x y");
  // With nothing selected the scope is the whole text again.
  O.SetScope(ssSelectedText);
  S->SearchAgain();
  EXPECT_EQ(O.Scope(), ssGlobal);
  EXPECT_EQ(Host.Told, std::vector<String>{"Search string 'x' not found"});
}

// A label of the message box draws an ampersand as a mnemonic, so the texts carry them doubled.
TEST_F(Search, AmpersandsAreDoubledInWhatTheUserIsTold)
{
  auto S = MakeSource("R&D");
  Find("a&b");
  S->FindNext();
  Find("R&D").SetReplaceWith("x");
  SearchOptions->SetPromptOnReplace(true);
  SearchOptions->SetReplaceAll(false);
  Host.Answers = {TReplaceAnswer::No};
  S->Replace();
  EXPECT_EQ(Host.Told, (std::vector<String>{"Search string 'a&&b' not found", "Replace this occurence of 'R&&D'?"}));
}

TEST_F(Search, ADialogStartsFromTheWordAtTheCursorAndTheSelectionItStandsIn)
{
  auto S = MakeSource("begin Total := 1;\nend");
  TSearchOptions O;
  S->MoveCursorTo(8, 0);
  S->PrepareSearchOptions(O);
  EXPECT_EQ(O.TextToFind(), "Total");
  EXPECT_EQ(O.Scope(), ssGlobal);
  S->SetSelection(smStream, 6, 0, 11, 0);
  S->PrepareSearchOptions(O);
  EXPECT_EQ(O.Scope(), ssSelectedText);
  S->MoveCursorTo(1, 1);
  S->PrepareSearchOptions(O);
  EXPECT_EQ(O.TextToFind(), "end");
  EXPECT_EQ(O.Scope(), ssGlobal);
  Without(*S, soFindTextAtCursor);
  S->MoveCursorTo(0, 0);
  S->PrepareSearchOptions(O);
  EXPECT_EQ(O.TextToFind(), "end");
}

// Only the global options are kept: a dialog's copy, cancelled or not, never writes the settings.
TEST_F(Search, OnlyTheGlobalOptionsAreSaved)
{
  {
    TSearchOptions Copy;
    SearchOptions->SetCaseSensitive(true);
    SearchOptions->SetReplaceWith("r");
    SearchOptions->SetInReplace(true);
    Copy.Assign(SearchOptions);
    EXPECT_TRUE(Copy.CaseSensitive());
    EXPECT_EQ(Copy.ReplaceWith(), "r");
    EXPECT_TRUE(Copy.InReplace());
  }
  EXPECT_EQ(Host.Saves, 0);
  FinalizeSearchOptions();
  EXPECT_EQ(Host.Saves, 1);
  InitializeSearchOptions();
}
