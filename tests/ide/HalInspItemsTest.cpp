// The object browser's tree and item lists, over real classes and small registries of natives and
// constants; the fuzz entry's checks over kept and generated inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "BrowserFuzzing.h"
#include "support/TestSupport.h"

// Flattens the browser tree to indented text and compares it whole with an expected list, then
// checks the links between nodes one by one. The item test builds one tree, one class name list,
// one routine list and one constant list, and asks for single nodes' items under varying options.
// The last test hands raw bytes to a check that answers with an empty string when nothing went
// wrong. GoogleTest finds PrintTo by its argument's type, so a failed item comparison shows the
// caption and both image numbers.
void PrintTo(const TBrowserItem& I, std::ostream* Out) { *Out << '"' << I.Caption << "\" " << I.ImageIndex << ' ' << I.StateIndex; }

namespace {

using BrowserFuzzing::NoOp;

// Two spaces stand for each level, so TPersistent at level 2 gets four. Comparing the result
// checks order, depth and text at once.
std::vector<String> Texts(const std::vector<TBrowserNode>& Tree)
{
  std::vector<String> T;
  for (const TBrowserNode& N : Tree) T.push_back(String(size_t(N.Level) * 2, ' ') + N.Text);
  return T;
}

// The reference points into Tree, which must outlive it. An unknown name throws, so a misspelt
// node fails the test instead of comparing nothing.
const TBrowserNode& NodeOf(const std::vector<TBrowserNode>& Tree, const String& Text)
{
  for (const TBrowserNode& N : Tree)
    if (N.Text == Text) return N;
  throw Exception("no node " + Text);
}

// Chains are added up to TObject, which stands once; a class met again (itself or as an ancestor) keeps
// its one node; roots and siblings are sorted.
TEST(BrowserTree, ChainsMeetInOneTObject)
{
  // TStringList comes twice and TStrings only after its descendant; the null entry in the middle
  // must neither add a node nor end the list.
  const TClass Registered[] = {TStringList::StaticClass(), TComponent::StaticClass(), nullptr,
                               TStrings::StaticClass(), TStringList::StaticClass(), TCollection::StaticClass()};
  const std::vector<TBrowserNode> Tree = BuildBrowserTree(Registered);
  EXPECT_EQ(Texts(Tree), (std::vector<String>{"Consts", "Functions", "Objects", "  TObject", "    TPersistent",
                                              "      TCollection", "      TComponent", "      TStrings",
                                              "        TStringList", "Procedures"}));
  for (size_t I = 0; I < Tree.size(); ++I) {
    const TBrowserNode& N = Tree[I];
    if (N.Parent < 0) {
      EXPECT_EQ(N.Level, 0);
      EXPECT_EQ(N.Class, nullptr);
      continue;
    }
    // Parents stand before their children. This has to be an ASSERT, because Parent is used as an
    // index right below.
    ASSERT_LT(size_t(N.Parent), I) << N.Text;
    EXPECT_EQ(Tree[size_t(N.Parent)].Level + 1, N.Level) << N.Text;
    EXPECT_EQ(N.Root, TBrowserRoot::brObjects) << N.Text;
    ASSERT_NE(N.Class, nullptr);
    EXPECT_EQ(N.Class->ClassName(), N.Text);
    // Level 1 is TObject, whose parent node is the Objects root and has no class. From level 2 on,
    // the parent node must hold the direct ancestor.
    if (N.Level > 1) {
      EXPECT_EQ(Tree[size_t(N.Parent)].Class, N.Class->ClassParent()) << N.Text;
    }
  }
  // The flat list is sorted by name alone, so TStringList comes before TStrings, although the tree
  // puts the ancestor first.
  EXPECT_EQ(BrowserClassNames(Tree), (std::vector<String>{"TCollection", "TComponent", "TObject", "TPersistent",
                                                          "TStringList", "TStrings"}));
  // Nothing registered: the roots and TObject.
  EXPECT_EQ(Texts(BuildBrowserTree({})),
            (std::vector<String>{"Consts", "Functions", "Objects", "  TObject", "Procedures"}));
}

TEST(BrowserItems, EachNodeListsWhatAScriptCanCall)
{
  static const TParamKind None[] = {pkNone}, Value[] = {pkValue};
  TFunList N;
  // Registered as the bindings do (names upper case, classes not): a member on the class, its setter, one
  // on each ancestor, a routine of each kind, a routine setter, and a member of a class with no node.
  N.Add("TSTRINGLIST.SORT", NoOp, None, true, false, false);
  // The first flag separates procedures (true) from functions (false), the second marks a
  // property, and the third a setter, which no expected list shows.
  N.Add("TSTRINGLIST.FIND", NoOp, Value, false, false, false);
  N.Add("TSTRINGLIST.SORTED", NoOp, None, false, true, false);
  N.Add("TSTRINGLIST.SORTED_SET", NoOp, Value, true, true, true);
  N.Add("TSTRINGS.STRINGS", NoOp, Value, false, true, false);
  N.Add("TSTRINGS.STRINGS_VET", NoOp, Value, true, true, true);
  // Added in mixed case, but expected below as TPERSISTENT.ASSIGN.
  N.Add("TPersistent.Assign", NoOp, Value, true, false, false);
  N.Add("TOBJECT.FREE", NoOp, None, true, false, false);
  N.Add("TCOMPONENT.NAME", NoOp, None, false, true, false);
  N.Add("PRINT", NoOp, Value, true, false, false);
  N.Add("INTTOSTR", NoOp, Value, false, false, false);
  N.Add("CURSOR_SET", NoOp, Value, true, true, true);
  N.Add("TOTHER.THING", NoOp, None, true, false, false);
  TResConstList C;
  // Added in the opposite order to the expected one, so the Consts case also checks sorting.
  C.Add("MBOK", Variant(Integer(4)));
  C.Add("CLNAVY", Variant(Integer(0x800000)));

  const TClass Registered[] = {TStringList::StaticClass(), TComponent::StaticClass()};
  const std::vector<TBrowserNode> Tree = BuildBrowserTree(Registered);
  const std::vector<String> Names = BrowserClassNames(Tree);
  // H marks a member taken from an ancestor, X the node's own: TOBJECT.FREE has H under
  // TStringList but X under TObject.
  const Integer P = biProperty, R = biRoutine, H = biInherited, X = -1;
  // Items are ordered by the whole caption, keyword included. Without class names ASSIGN therefore
  // precedes FREE, while qualified TOBJECT.FREE precedes TPERSISTENT.ASSIGN.
  const struct {
    const char* Node;
    TBrowserOptions Options;
    std::vector<TBrowserItem> Items;
  } Cases[] = {
      {"Consts", {}, {{"CLNAVY"}, {"MBOK"}}},
      {"Objects", {}, {{"TComponent"}, {"TObject"}, {"TPersistent"}, {"TStringList"}, {"TStrings"}}},
      {"Procedures", {}, {{"procedure PRINT", R, X}}},
      {"Functions", {}, {{"function    INTTOSTR", R, X}}},
      {"TStringList",
       {},
       {{"function    TSTRINGLIST.FIND", R, X}, {"procedure TSTRINGLIST.SORT", R, X}, {"property    TSTRINGLIST.SORTED", P, X}}},
      {"TStringList", {true, true, false, false}, {{"function    FIND", R, X}, {"procedure SORT", R, X}, {"property    SORTED", P, X}}},
      {"TStringList", {false, true, false, true}, {{"function    TSTRINGLIST.FIND", R, X}, {"procedure TSTRINGLIST.SORT", R, X}}},
      {"TStringList", {true, false, false, true}, {{"property    TSTRINGLIST.SORTED", P, X}}},
      {"TStringList",
       {true, true, true, true},
       {{"function    TSTRINGLIST.FIND", R, X},
        {"procedure TOBJECT.FREE", R, H},
        {"procedure TPERSISTENT.ASSIGN", R, H},
        {"procedure TSTRINGLIST.SORT", R, X},
        {"property    TSTRINGLIST.SORTED", P, X},
        {"property    TSTRINGS.STRINGS", P, H}}},
      {"TStringList",
       {true, true, true, false},
       {{"function    FIND", R, X}, {"procedure ASSIGN", R, H}, {"procedure FREE", R, H}, {"procedure SORT", R, X},
        {"property    SORTED", P, X}, {"property    STRINGS", P, H}}},
      {"TComponent", {true, true, true, true}, {{"procedure TOBJECT.FREE", R, H}, {"procedure TPERSISTENT.ASSIGN", R, H}, {"property    TCOMPONENT.NAME", P, X}}},
      {"TObject", {true, true, true, true}, {{"procedure TOBJECT.FREE", R, X}}},
      {"TPersistent", {true, true, false, true}, {{"procedure TPERSISTENT.ASSIGN", R, X}}},
  };
  for (const auto& Case : Cases) {
    const auto Items = BrowserItems(NodeOf(Tree, Case.Node), Case.Options, Names, N, C);
    EXPECT_EQ(Items, Case.Items) << Case.Node << " vars " << Case.Options.ShowVars << " procs "
                                 << Case.Options.ShowProcs << " inherited " << Case.Options.ShowInherited
                                 << " qualified " << Case.Options.Qualified;
  }
}

// The inputs kept for the fuzz entry, then generated ones, through the same checks.
TEST(BrowserFuzzInputs, KeptAndGeneratedInputsPass)
{
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/ide/fuzz-inputs/browser"))) {
    // Binary mode keeps line ends and control bytes as they are in the file.
    std::ifstream F(Entry.path(), std::ios::binary);
    const String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    EXPECT_EQ(BrowserFuzzing::BrowserUntrusted(Input), "") << Entry.path();
    ++Files;
  }
  // Without this count an empty directory would pass unnoticed.
  EXPECT_GE(Files, 1);
  // The fixed seed gives the same inputs on each run, so the run number is enough to find a
  // failing one again.
  std::mt19937 Random(28);
  for (int Run = 0; Run < 300; ++Run) {
    // Lengths run from 0 to 399, so empty input can occur too.
    String Input(size_t(Random() % 400), '\0');
    for (char& Ch : Input) Ch = char(Random());
    ASSERT_EQ(BrowserFuzzing::BrowserUntrusted(Input), "") << "run " << Run;
  }
}

}  // namespace
