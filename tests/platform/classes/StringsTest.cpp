/*
 * Exercises string lists: index errors, sorting, duplicates, text formats, name and value pairs,
 * notifications and storage in files and streams. Lists are built from plain vectors and turned
 * back into them, so that contents and order are compared in one step. Many tests run a table of
 * cases against one shared list, where each case depends on the state the earlier ones left. The
 * last test uses a minimal list of its own to show what the abstract base builds from a few
 * overridden methods.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestSupport.h"

namespace {
using Lines = std::vector<String>;

// Reads through the abstract base, so it serves both the full string list and the minimal one near
// the end.
Lines Contents(const TStrings& L)
{
  Lines Result;
  for (Integer I = 0; I < L.Count(); ++I) Result.push_back(L[I]);
  return Result;
}

// The list is unsorted, so items keep their order and duplicates stay. A temporary such as
// *ListOf(...) lives to the end of the full expression, long enough to be passed to a call.
std::unique_ptr<TStringList> ListOf(const Lines& Items)
{
  auto L = std::make_unique<TStringList>();
  for (const String& S : Items) L->Add(S);
  return L;
}

// Makes a recognisable pointer out of a number. Nothing exists at that address, so it may be
// stored and compared but never dereferenced or freed.
TObject* Obj(std::intptr_t N) { return reinterpret_cast<TObject*>(N); }

// Counts the notifications of a string list.
class TChangeCounter : public TObject {
public:
  int Changing = 0, Changed = 0;
  Integer CountWhenChanging = -1;  // the list's count at the last OnChanging
  TObject* LastSender = nullptr;
  // Both handlers are bound to this counter, so it must be alive whenever the list notifies.
  explicit TChangeCounter(TStringList& L)
  {
    L.SetOnChanging(Bind<&TChangeCounter::ListChanging>(this));
    L.SetOnChange(Bind<&TChangeCounter::ListChanged>(this));
  }
  void ListChanging(TObject* Sender)
  {
    ++Changing;
    // The cast needs Sender to be the list itself. Reading Count here records the state before the
    // change is made.
    CountWhenChanging = static_cast<TStrings*>(Sender)->Count();
    LastSender = Sender;
  }
  void ListChanged(TObject* Sender)
  {
    ++Changed;
    LastSender = Sender;
  }
};

// Catches just EStringListError; another exception leaves the helper and fails the test. What
// tells the cases of a table apart in the output.
void ExpectListError(const std::function<void()>& Op, const String& Message, const char* What)
{
  try {
    Op();
    ADD_FAILURE() << What << " raised nothing";
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), Message) << What;
  }
}
}  // namespace

TEST(TStringList, IndexErrorsNameTheIndexAndLoseNothing)
{
  auto L = ListOf({"a", "b"});
  struct Case { const char* What; std::function<void()> Op; const char* Message; };
  // The cases share one list and run in order, so each must leave "a", "b" behind for the next.
  // With Count 2 the first bad index is 2, but 3 for Insert, which may append at 2. Exchange(1, 2)
  // must name the index that is wrong, not the first one.
  const Case Cases[] = {
      {"Strings", [&] { L->Strings(2); }, "List index out of bounds (2)"},
      {"SetStrings", [&] { L->SetStrings(-1, "x"); }, "List index out of bounds (-1)"},
      {"Objects", [&] { L->Objects(5); }, "List index out of bounds (5)"},
      {"SetObjects", [&] { L->SetObjects(2, nullptr); }, "List index out of bounds (2)"},
      {"Insert", [&] { L->Insert(3, "x"); }, "List index out of bounds (3)"},
      {"Delete", [&] { L->Delete(2); }, "List index out of bounds (2)"},
      {"Exchange", [&] { L->Exchange(1, 2); }, "List index out of bounds (2)"},
      {"Move to bad index", [&] { L->Move(0, 2); }, "List index out of bounds (2)"},
      {"Move from bad index", [&] { L->Move(-1, 0); }, "List index out of bounds (-1)"},
      {"Names", [&] { L->Names(2); }, "List index out of bounds (2)"},
      {"Capacity below Count", [&] { L->SetCapacity(1); }, "List capacity out of bounds (1)"},
  };
  for (const Case& C : Cases) {
    ExpectListError(C.Op, C.Message, C.What);
    // Checked after each case, since a Move that removed the item before checking its target would
    // lose it here.
    EXPECT_EQ(Contents(*L), (Lines{"a", "b"})) << C.What;
  }
}

TEST(TStringList, SortedListsPlaceStringsAndApplyDuplicates)
{
  // AddedAt is the index Add must return; under dupError Add raises, so its -1 is not compared.
  struct Case { TDuplicates Dup; Lines Expected; Integer AddedAt; };
  // Adding "B" to the sorted, case-insensitive list a, b, c.
  for (const Case& C : {Case{dupIgnore, {"a", "b", "c"}, 1}, Case{dupAccept, {"a", "B", "b", "c"}, 1},
                        Case{dupError, {"a", "b", "c"}, -1}}) {
    auto L = ListOf({"c", "a", "b"});
    L->SetDuplicates(C.Dup);
    // Switching Sorted on sorts the items already there, so "c", "a", "b" becomes "a", "b", "c".
    // "B" equals "b" at 1: dupIgnore returns that place, dupAccept inserts before it.
    L->SetSorted(true);
    EXPECT_EQ(Contents(*L), (Lines{"a", "b", "c"}));
    if (C.Dup == dupError)
      ExpectListError([&] { L->Add("B"); }, "String list does not allow duplicates", "dupError");
    else
      EXPECT_EQ(L->Add("B"), C.AddedAt) << C.Dup;
    EXPECT_EQ(Contents(*L), C.Expected) << C.Dup;
  }

  // Duplicates binds a sorted list only.
  auto U = ListOf({"x"});
  U->SetDuplicates(dupError);
  U->Add("x");
  EXPECT_EQ(U->Count(), 2);

  // Find gives the match (the first of equal ones under dupAccept) or the place where a string would go.
  auto S = ListOf({"b", "d", "d", "d", "f"});
  S->SetDuplicates(dupAccept);
  S->SetSorted(true);
  Integer Index = -1;
  EXPECT_TRUE(S->Find("D", Index));
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(S->IndexOf("d"), 1);
  struct Miss { const char* S; Integer At; };
  // A miss gives the insertion point in b, d, d, d, f: "e" goes behind the three equal items at 4,
  // and "z" goes to 5, which equals Count.
  for (const Miss& M : {Miss{"a", 0}, Miss{"c", 1}, Miss{"e", 4}, Miss{"z", 5}}) {
    EXPECT_FALSE(S->Find(M.S, Index)) << M.S;
    EXPECT_EQ(Index, M.At) << M.S;
    EXPECT_EQ(S->IndexOf(M.S), -1) << M.S;
  }

  // Positional changes are refused without touching the list.
  const char* Refused = "Operation not allowed on sorted string list";
  ExpectListError([&] { S->Insert(0, "a"); }, Refused, "Insert");
  ExpectListError([&] { S->SetStrings(0, "a"); }, Refused, "SetStrings");
  ExpectListError([&] { S->Move(0, 4); }, Refused, "Move");
  EXPECT_EQ(Contents(*S), (Lines{"b", "d", "d", "d", "f"}));
  // A comparison that answers 1 for every pair gives no usable order, so the list would be likely
  // to change if it were called.
  S->CustomSort([](TStringList*, Integer, Integer) { return 1; });  // a sorted list ignores it
  EXPECT_EQ(Contents(*S), (Lines{"b", "d", "d", "d", "f"}));
}

TEST(TStringList, CaseSensitivityDecidesEqualityAndOrder)
{
  // Without case sensitivity the first match wins, so "BETA" finds "Beta" at 0. With it, "BETA"
  // matches nothing and "beta" is found at 3.
  auto L = ListOf({"Beta", "alpha", "ALPHA", "beta", "Gamma"});
  EXPECT_EQ(L->IndexOf("BETA"), 0);
  L->SetCaseSensitive(true);
  EXPECT_EQ(L->IndexOf("BETA"), -1);
  EXPECT_EQ(L->IndexOf("beta"), 3);

  // Under case-insensitivity, dupAccept puts each new "b" or "B" before its equals, alternating them; the
  // switch to case-sensitivity must sort the list again.
  TStringList S;
  S.SetDuplicates(dupAccept);
  S.SetSorted(true);
  // Step by step: b; B b; b B b; B b B b; then "a" goes to the front.
  for (const char* Item : {"b", "B", "b", "B", "a"}) S.Add(Item);
  EXPECT_EQ(Contents(S), (Lines{"a", "B", "b", "B", "b"}));
  S.SetCaseSensitive(true);
  EXPECT_EQ(S.Count(), 5);
  // Checks neighbours instead of a fixed list, because which of "b" and "B" comes first depends on
  // the collation.
  for (Integer I = 1; I < S.Count(); ++I) EXPECT_LE(AnsiCompareStr(S[I - 1], S[I]), 0) << I;
  // With "a" at 0, items 1 and 4 are the ends of the sorted group of "b" and "B", so they must
  // differ in spelling.
  EXPECT_NE(S[1], S[4]);  // both spellings are still there

  // With dupIgnore, strings differing only in case are one under case-insensitivity only.
  auto D = std::make_unique<TStringList>();
  // Duplicates is not set here: the dropped second "zeta" shows that a new list starts with
  // dupIgnore.
  D->SetSorted(true);
  D->Add("Zeta");
  D->Add("zeta");
  EXPECT_EQ(D->Count(), 1);
  D->SetCaseSensitive(true);
  D->Add("zeta");
  EXPECT_EQ(D->Count(), 2);
}

TEST(TStringList, TextSplitsOnEveryLineBreakAndJoinsWithCrLf)
{
  // Expected lists from FPC in Delphi mode (fpc/strings.pas).
  struct Case { const char* Text; Lines Expected; };
  // CR LF counts as one break, but LF CR and CR CR as two, with an empty line between. A final
  // break closes the last line and opens no new one, so "a\r\n" gives one item, while "\r\n" gives
  // one empty item and "" none.
  for (const Case& C : {Case{"a\r\nb", {"a", "b"}}, Case{"a\n\rb", {"a", "", "b"}}, Case{"a\r\rb", {"a", "", "b"}},
                        Case{"a\r\n", {"a"}}, Case{"\r\n", {""}}, Case{"a\nb\r", {"a", "b"}}, Case{"", {}},
                        Case{"a\r\n\r\n", {"a", ""}}, Case{"\xC3\xA4\n\xE2\x82\xAC", {"\xC3\xA4", "\xE2\x82\xAC"}}}) {
    TStringList L;
    L.SetText(C.Text);
    EXPECT_EQ(Contents(L), C.Expected) << C.Text;
  }
  auto L = ListOf({"a", "", " b "});
  // Each item is followed by a break, the last one too; this is what lets trailing empty items
  // survive the way back.
  EXPECT_EQ(L->Text(), "a\r\n\r\n b \r\n");
  TStringList Back;
  Back.SetText(L->Text());
  EXPECT_TRUE(Back.Equals(*L));
  EXPECT_EQ(TStringList().Text(), "");
}

TEST(TStringList, CommaTextQuotesWhatWouldNotReadBack)
{
  // From FPC in Delphi mode (fpc/strings.pas): only items with blanks, control characters, quotes or
  // commas are quoted, and an empty item shows as "" only when it is the whole list.
  struct Case { Lines Items; const char* Text; };
  // A single empty item must be written as a pair of quotes, or it would look the same as an empty
  // list. Two empty items need no quotes, as the comma already shows them. A quote inside an item
  // is doubled.
  for (const Case& C : {Case{{"a", "", "b"}, "a,,b"}, Case{{""}, "\"\""}, Case{{}, ""},
                        Case{{"a b", "c\"d", "e,f", "", "x"}, "\"a b\",\"c\"\"d\",\"e,f\",,x"},
                        Case{{"", ""}, ","}, Case{{"\tx"}, "\"\tx\""}, Case{{"it's"}, "it's"},
                        Case{{"\xC3\xA4\xC3\xB6"}, "\xC3\xA4\xC3\xB6"}}) {
    auto L = ListOf(C.Items);
    EXPECT_EQ(L->CommaText(), C.Text);
    TStringList Back;
    Back.SetCommaText(L->CommaText());
    EXPECT_EQ(Contents(Back), C.Items) << C.Text;
  }
}

TEST(TStringList, CommaTextParsesQuotedAndBareItemsBetweenCommasOrBlanks)
{
  // From FPC in Delphi mode (fpc/strings.pas).
  struct Case { const char* Text; Lines Expected; };
  // Blanks separate items as commas do, but blanks around a comma add no item. A trailing comma
  // adds an empty one. A closing quote ends its item even with no separator behind it, so "a"b,c
  // gives three items, and a missing closing quote takes the rest of the text.
  for (const Case& C : {Case{"a,,b", {"a", "", "b"}}, Case{"a,", {"a", ""}}, Case{"a, ", {"a", ""}},
                        Case{",", {"", ""}}, Case{"", {}}, Case{"\"\"", {""}}, Case{"  a  ,  b  ", {"a", "b"}},
                        Case{"a b c", {"a", "b", "c"}},
                        Case{"\"a\"b,c", {"a", "b", "c"}}, Case{"\"a\"\"b\" c", {"a\"b", "c"}},
                        Case{"\"unterminated", {"unterminated"}}, Case{"a,\"\",b", {"a", "", "b"}},
                        Case{"a , , b", {"a", "", "b"}}, Case{" , ", {"", ""}}, Case{"a\r\nb\tc", {"a", "b", "c"}},
                        Case{"\"x, y\"", {"x, y"}}}) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(Contents(L), C.Expected) << C.Text;
  }
}

TEST(TStringList, DelimitedTextFollowsDelimiterAndQuoteChar)
{
  auto L = ListOf({"a", "b c", "it's", "x;y"});
  L->SetDelimiter(';');
  L->SetQuoteChar('\'');
  // Which items need quotes depends on the characters in use: here "it's" and "x;y" do, while in
  // CommaText below just "b c" does.
  EXPECT_EQ(L->DelimitedText(), "a;'b c';'it''s';'x;y'");
  EXPECT_EQ(L->CommaText(), "a,\"b c\",it's,x;y");  // CommaText keeps its own characters
  TStringList Back;
  // Both characters must be set before the text is assigned, because parsing uses them.
  Back.SetDelimiter(';');
  Back.SetQuoteChar('\'');
  Back.SetDelimitedText("a;'b c';'it''s';'x;y'");
  EXPECT_TRUE(Back.Equals(*L));
}

TEST(TStringList, NamesAndValues)
{
  auto L = ListOf({"Host=example", "port=80", "plain", "=empty name", "Path=a=b", "Empty="});
  struct Case { Integer Index; const char* Name; const char* Value; };
  // The first '=' splits the line, so "Path=a=b" has the value "a=b". A line without '=' gives
  // neither name nor value, while "=empty name" has a value under an empty name.
  for (const Case& C : {Case{0, "Host", "example"}, Case{1, "port", "80"}, Case{2, "", ""}, Case{3, "", "empty name"},
                        Case{4, "Path", "a=b"}, Case{5, "Empty", ""}}) {
    EXPECT_EQ(L->Names(C.Index), C.Name) << C.Index;
    EXPECT_EQ(L->ValueFromIndex(C.Index), C.Value) << C.Index;
  }
  EXPECT_EQ(L->Values("PORT"), "80");  // names compare as the list compares strings
  EXPECT_EQ(L->Values("path"), "a=b");
  EXPECT_EQ(L->Values("plain"), "");   // a line without '=' has no name
  EXPECT_EQ(L->IndexOfName("empty"), 5);
  EXPECT_EQ(L->IndexOfName("missing"), -1);

  L->SetValues("PORT", "8080");  // replaces the line, spelt as given
  L->SetValues("User", "me");    // adds one
  L->SetValues("host", "");      // removes one
  L->SetValues("nothing", "");   // removes nothing
  // The replaced line keeps its place, the new one goes to the end, and an empty value takes the
  // line out. "Empty=" stays, as it was not named in a call.
  EXPECT_EQ(Contents(*L), (Lines{"PORT=8080", "plain", "=empty name", "Path=a=b", "Empty=", "User=me"}));
  L->SetCaseSensitive(true);
  EXPECT_EQ(L->Values("port"), "");
}

TEST(TStringList, ChangesAreNotifiedOnceAroundEachChangeOrUpdate)
{
  TStringList L;
  TChangeCounter N(L);
  struct Case { const char* What; std::function<void()> Op; int Expected; };
  // The cases run in order on one list, which must hold enough items for each: AddStrings brings
  // it to six before Move(0, 3), Exchange, Sort and Delete, and Clear empties it for the last two.
  const Case Cases[] = {
      {"Add", [&] { L.Add("x"); }, 1},
      {"SetStrings", [&] { L.SetStrings(0, "y"); }, 1},
      {"SetObjects", [&] { L.SetObjects(0, Obj(1)); }, 1},
      {"Update of three adds",
       [&] {
         L.BeginUpdate();
         L.Add("a");
         L.BeginUpdate();  // nested
         L.Add("b");
         // Closes the inner update only, so no notification may come yet; the outer EndUpdate
         // sends the one for all three adds.
         L.EndUpdate();
         L.Add("c");
         L.EndUpdate();
       },
       1},
      {"SetText", [&] { L.SetText("1\r\n2\r\n3"); }, 1},
      {"SetCommaText", [&] { L.SetCommaText("a,b,c,d"); }, 1},
      {"AddStrings", [&] { L.AddStrings(*ListOf({"e", "f"})); }, 1},
      {"Move", [&] { L.Move(0, 3); }, 1},
      {"Exchange", [&] { L.Exchange(0, 1); }, 1},
      {"Sort", [&] { L.Sort(); }, 1},
      {"Delete", [&] { L.Delete(0); }, 1},
      {"Clear", [&] { L.Clear(); }, 1},
      {"Clear of an empty list", [&] { L.Clear(); }, 0},
      {"Sort of an empty list", [&] { L.Sort(); }, 0},
  };
  for (const Case& C : Cases) {
    // Both counters start again for each case, so Expected is the count of that operation alone.
    N.Changing = N.Changed = 0;
    C.Op();
    EXPECT_EQ(N.Changing, C.Expected) << C.What;
    EXPECT_EQ(N.Changed, C.Expected) << C.What;
  }
  L.Add("x");
  EXPECT_EQ(N.CountWhenChanging, 0) << "OnChanging comes before the change";
  EXPECT_EQ(N.LastSender, &L);

  // A failure inside an update still ends it.
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  N.Changing = N.Changed = 0;
  // The list holds "x": "y" is added, then the second "x" raises. The item already added stays,
  // and the update still sends one pair of notifications.
  EXPECT_THROW(L.AddStrings(*ListOf({"y", "x"})), EStringListError);
  EXPECT_EQ(N.Changing, 1);
  EXPECT_EQ(N.Changed, 1);
  EXPECT_EQ(Contents(L), (Lines{"x", "y"}));
  // Shows that the update depth is back at zero: if the failure had left the list inside an
  // update, this Add would stay silent and Changed would remain 1.
  L.Add("z");
  EXPECT_EQ(N.Changed, 2);
}

TEST(TStringList, AssignAddStringsEqualsAndObjectsTravelTogether)
{
  auto Source = ListOf({"one", "two", "three"});
  Source->SetObjects(1, Obj(2));
  Source->SetDelimiter(';');
  Source->SetQuoteChar('\'');

  auto Target = ListOf({"old"});
  Target->Assign(Source.get());
  EXPECT_EQ(Contents(*Target), (Lines{"one", "two", "three"}));
  EXPECT_EQ(Target->Objects(1), Obj(2));
  EXPECT_EQ(Target->IndexOfObject(Obj(2)), 1);
  EXPECT_EQ(Target->IndexOfObject(Obj(9)), -1);
  EXPECT_EQ(Target->Delimiter(), ';');
  EXPECT_EQ(Target->QuoteChar(), '\'');
  EXPECT_TRUE(Target->Equals(*Source));

  // A copy that cleared the target first would empty its own source here.
  Target->Assign(Target.get());  // assigning a list to itself keeps it
  EXPECT_EQ(Target->Count(), 3);
  EXPECT_THROW(Target->Assign(nullptr), EConvertError);

  // The number of items has to be fixed before adding, as a loop up to the growing Count would
  // never end.
  Target->AddStrings(*Target);  // adding a list to itself doubles it
  EXPECT_EQ(Contents(*Target), (Lines{"one", "two", "three", "one", "two", "three"}));
  EXPECT_EQ(Target->Objects(4), Obj(2));

  // Move takes the first "two" to the end: one, three, one, two, three, two. Exchange then swaps
  // the first two items, and each "two" must still have its object, now at 5 and 3.
  Target->Move(1, 5);
  Target->Exchange(0, 1);
  EXPECT_EQ(Contents(*Target), (Lines{"three", "one", "one", "two", "three", "two"}));
  EXPECT_EQ(Target->Objects(5), Obj(2));
  EXPECT_EQ(Target->Objects(3), Obj(2));

  auto Upper = ListOf({"ONE", "TWO", "THREE"});
  EXPECT_FALSE(Upper->Equals(*Source)) << "Equals is case-sensitive";
  EXPECT_EQ(Upper->IndexOf("two"), 1) << "IndexOf is not, by default";
  EXPECT_FALSE(ListOf({"one", "two"})->Equals(*Source));

  // A sorted target sorts what it is given.
  TStringList Sorted;
  Sorted.SetSorted(true);
  Sorted.Assign(Source.get());
  EXPECT_EQ(Contents(Sorted), (Lines{"one", "three", "two"}));
  // "two" was at 1 in the source and sorts to 2, so its object has to move with it.
  EXPECT_EQ(Sorted.Objects(2), Obj(2));
}

TEST(TStringList, CustomSortAndCapacity)
{
  auto L = ListOf({"ccc", "a", "bb", "dddd", ""});
  L->CustomSort([](TStringList* List, Integer I, Integer J) {
    return Integer(List->Strings(J).size()) - Integer(List->Strings(I).size());
  });
  EXPECT_EQ(Contents(*L), (Lines{"dddd", "ccc", "bb", "a", ""}));

  TStringList C;
  for (int I = 0; I < 20; ++I) C.Add("x");
  // After 4, 8 and 12, the thirteenth item adds 16 and gives 28, which holds all twenty.
  EXPECT_EQ(C.Capacity(), 28);  // 4, 8, 12, then 16 at a time
  C.SetCapacity(20);
  EXPECT_EQ(C.Capacity(), 20);
  C.Clear();
  EXPECT_EQ(C.Capacity(), 0);
}

TEST(TStringList, FilesAndStreamsHoldTheTextAsBytesWithCrLf)
{
  // The literal is split before "e", which the hex escape would otherwise take as another digit.
  String Name = ScratchDir() + PathDelim + "Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC.txt";
  auto L = ListOf({"\xC3\xA4", "", "z"});
  L->SaveToFile(Name);

  TStringStream Bytes;
  {
    TFileStream F(Name, fmOpenRead | fmShareDenyNone);
    // A count of 0 copies the whole file, so the check below sees the raw bytes and not text
    // parsed by a list.
    Bytes.CopyFrom(F, 0);
  }
  EXPECT_EQ(Bytes.DataString(), "\xC3\xA4\r\n\r\nz\r\n");

  TStringList Back;
  Back.Add("replaced");
  Back.LoadFromFile(Name);
  EXPECT_TRUE(Back.Equals(*L));

  // Loading reads from the stream's position; any line break style is taken.
  TStringStream Mixed("skip|one\ntwo\rthree\r\n");
  // Skips the five bytes of "skip|".
  Mixed.SetPosition(5);
  Back.LoadFromStream(Mixed);
  EXPECT_EQ(Contents(Back), (Lines{"one", "two", "three"}));
  EXPECT_EQ(Mixed.Position(), Mixed.Size());

  TMemoryStream Out;
  Back.SaveToStream(Out);
  // Two items of 3 bytes and one of 5, each with a two-byte break: 5+5+7=17.
  EXPECT_EQ(Out.Size(), 17);

  // The file has to be opened before the old items are dropped, or they would be gone when opening
  // fails.
  EXPECT_THROW(Back.LoadFromFile(ScratchDir() + PathDelim + "missing.txt"), EFOpenError);
  EXPECT_EQ(Back.Count(), 3) << "a failed load changes nothing";
}

namespace {
// The least a TStrings must provide: strings only, no objects, no notifications of its own.
class TPlainStrings : public TStrings {
public:
  // Records the calls in order, so a test sees both how many updates took effect and that each
  // true is followed by its false.
  std::vector<bool> UpdateStates;  // what SetUpdateState was told

  void Insert(Integer Index, const String& S) override
  {
    // Count itself is a valid index here and appends. Error has to raise, as the insertion below
    // relies on a valid index.
    if (Index < 0 || Index > Count()) Error(SysConst::SListIndexError, Index);
    FItems.insert(FItems.begin() + Index, S);
  }
  void Delete(Integer Index) override
  {
    Check(Index);
    FItems.erase(FItems.begin() + Index);
  }
  void Clear() override { FItems.clear(); }

protected:
  String Get(Integer Index) const override
  {
    Check(Index);
    return FItems[Index];
  }
  Integer GetCount() const override { return Integer(FItems.size()); }
  void SetUpdateState(bool Updating) override { UpdateStates.push_back(Updating); }

private:
  void Check(Integer Index) const
  {
    // Stricter than Insert: Count is refused, as there is no item at that place to read or delete.
    if (Index < 0 || Index >= Count()) Error(SysConst::SListIndexError, Index);
  }
  std::vector<String> FItems;
};
}  // namespace

TEST(TStrings, TheBaseClassBuildsEverythingOnGetInsertAndDelete)
{
  TPlainStrings L;
  L.SetText("b=2\nA=1\nc");
  // Three lines are added, yet one pair is recorded: SetText wraps them in a single update.
  EXPECT_EQ(L.UpdateStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(L.Add("d"), 3);
  EXPECT_EQ(L.AddObject("e", Obj(5)), 4);
  EXPECT_EQ(L.Objects(4), nullptr) << "a list without objects drops them";
  // This list has no capacity of its own, so the base answers with Count.
  EXPECT_EQ(L.Capacity(), 5);

  // From b=2, A=1, c, d, e: replacing index 2 gives C, the exchange puts A=1 first, and the Move
  // takes it to the end.
  L.SetStrings(2, "C");  // Put as Delete and Insert
  L.Exchange(0, 1);
  L.Move(0, 4);
  EXPECT_EQ(Contents(L), (Lines{"b=2", "C", "d", "e", "A=1"}));
  // Move is built from Delete and Insert, so the target must be checked before the item is taken
  // out.
  ExpectListError([&] { L.Move(0, 5); }, "List index out of bounds (5)", "Move past the end");
  ExpectListError([&] { L.Move(9, 0); }, "List index out of bounds (9)", "Move from past the end");
  EXPECT_EQ(Contents(L), (Lines{"b=2", "C", "d", "e", "A=1"})) << "a failed Move loses nothing";

  EXPECT_EQ(L.IndexOf("c"), 1);  // AnsiCompareText unless a descendant says otherwise
  EXPECT_EQ(L.Values("a"), "1");
  // Names compare without case here, so "B" replaces "b=2" in place, and "a" with an empty value
  // removes "A=1".
  L.SetValues("B", "3");
  L.SetValues("a", "");
  EXPECT_EQ(L.CommaText(), "B=3,C,d,e");

  TStringList Copy;
  Copy.Assign(&L);
  EXPECT_TRUE(Copy.Equals(L));
  // Emptied so that just the updates of the Assign are recorded; those nested inside it must not
  // show.
  L.UpdateStates.clear();
  L.Assign(ListOf({"x", "y"}).get());
  EXPECT_EQ(Contents(L), (Lines{"x", "y"}));
  EXPECT_EQ(L.UpdateStates, (std::vector<bool>{true, false})) << "one update around the whole Assign";
}
