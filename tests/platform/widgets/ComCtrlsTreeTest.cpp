// TTreeView, TTreeNodes and TTreeNode: navigation against a plain model over random trees, moves in every
// attach mode, sorting, the "Items.Data" stream, a window made again, and real mouse and keyboard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "ComCtrlsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/ImageFixtures.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/win/WinUtils.h"

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;

namespace {

// What the tree's events said, in order.
class TTreeLog : public TObject {
  CORVANE_CLASS(TTreeLog, TObject, "ComCtrlsTreeTest")
public:
  TTreeLog() = default;
  // Grows until a test clears it. Tests clear it just before the action they look at, so that
  // entries from building, showing or focusing the tree don't mix with the ones they compare.
  std::vector<String> Entries;
  // Changing copies this into its Allow argument, so false makes the log veto a selection change.
  bool AllowChange = true;
  String EditTo;  // OnEdited's answer when not empty
  TTreeNode* LastEdited = nullptr;

  // A null node is logged as "nil", so the handlers can pass on whatever node they are given
  // without a check of their own.
  static String Name(TTreeNode* Node) { return Node ? Node->Text() : String("nil"); }
  void Changing(TObject*, TTreeNode* Node, Boolean& Allow)
  {
    // The entry is made whatever the answer, so a vetoed change still leaves a trace. The veto
    // test waits for that entry, since a selection that stays put gives nothing to wait for.
    Entries.push_back("Changing " + Name(Node));
    Allow = AllowChange;
  }
  void Changed(TObject*, TTreeNode* Node) { Entries.push_back("Change " + Name(Node)); }
  void Expanding(TObject*, TTreeNode* Node, Boolean&) { Entries.push_back("Expanding " + Name(Node)); }
  void Expanded(TObject*, TTreeNode* Node) { Entries.push_back("Expanded " + Name(Node)); }
  void Collapsing(TObject*, TTreeNode* Node, Boolean&) { Entries.push_back("Collapsing " + Name(Node)); }
  void Collapsed(TObject*, TTreeNode* Node) { Entries.push_back("Collapsed " + Name(Node)); }
  void Editing(TObject*, TTreeNode* Node, Boolean&) { Entries.push_back("Editing " + Name(Node)); }
  void Edited(TObject*, TTreeNode* Node, String& S)
  {
    // Logged before EditTo is put into S, so the entry holds the text as it was typed and not the
    // replacement.
    Entries.push_back("Edited " + Name(Node) + " -> " + S);
    LastEdited = Node;
    if (!EditTo.empty()) S = EditTo;
  }
  void Deletion(TObject*, TTreeNode* Node) { Entries.push_back("Deletion " + Name(Node)); }
  void Compare(TObject*, TTreeNode* A, TTreeNode* B, Integer, Integer& Result)
  {
    // The negated result gives a descending order ("pear" before "apple"), which plain text
    // sorting can't produce. A test that sees it knows that this handler did the comparing.
    Result = -CompareStr(A->Text(), B->Text());  // reversed
  }
  // A drag from the tree itself is accepted, except over the node dragged.
  void DragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState, Boolean& Accept)
  {
    auto* Tree = static_cast<TTreeView*>(Sender);
    // The selected node stands for the dragged one. Where GetNodeAt finds no node while one is
    // selected, the drop is accepted too, which is why DragDrop checks its target again.
    Accept = Source == Sender && Tree->GetNodeAt(X, Y) != Tree->Selected();
  }
  // The dragged (selected) node goes under the drop target.
  void DragDrop(TObject* Sender, TObject*, Integer X, Integer Y)
  {
    auto* Tree = static_cast<TTreeView*>(Sender);
    TTreeNode* Target = Tree->DropTarget();
    // Recorded before MoveTo, because the move rearranges the rows and another node could then lie
    // at X, Y.
    Drops.push_back(Name(Tree->Selected()) + " on " + Name(Target) + ", under the mouse " +
                    Name(Tree->GetNodeAt(X, Y)));
    if (Tree->Selected() && Target) Tree->Selected()->MoveTo(Target, naAddChild);
  }
  std::vector<String> Drops;
  // Within the class this name hides the free function template Bind, hence the "::" in the body.
  // OnCompare and the two drag events are not set here; the tests that need them set them on their
  // own.
  void Bind(TTreeView* Tree)
  {
    Tree->OnChanging = ::Bind<&TTreeLog::Changing>(this);
    Tree->OnChange = ::Bind<&TTreeLog::Changed>(this);
    Tree->OnExpanding = ::Bind<&TTreeLog::Expanding>(this);
    Tree->OnExpanded = ::Bind<&TTreeLog::Expanded>(this);
    Tree->OnCollapsing = ::Bind<&TTreeLog::Collapsing>(this);
    Tree->OnCollapsed = ::Bind<&TTreeLog::Collapsed>(this);
    Tree->OnEditing = ::Bind<&TTreeLog::Editing>(this);
    Tree->OnEdited = ::Bind<&TTreeLog::Edited>(this);
    Tree->OnDeletion = ::Bind<&TTreeLog::Deletion>(this);
  }
  // Matches a whole entry, so "Change Trees" is not found in "Changing Trees".
  bool Has(const String& Entry) const { return std::find(Entries.begin(), Entries.end(), Entry) != Entries.end(); }
};
CORVANE_PUBLISHED(TTreeLog, C) {}

class TreeViewTest : public TComCtrlsFixture {
protected:
  // NewForm replaces the fixture's form, so a second call would free the first form and the tree
  // on it. A test that needs two trees has to create the second one on FForm directly.
  TTreeView* NewTree()
  {
    TForm* Form = NewForm();
    auto* Tree = new TTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(8, 8, 300, 220);
    return Tree;
  }
};

// ---------------------------------------------------------------------------------------------------
// A plain model of the tree

struct TModel {
  // Mirrors one tree node. Node is only borrowed from the tree, and Parent is null for a top-level
  // node.
  struct TNode {
    TTreeNode* Node;
    TNode* Parent = nullptr;
    std::vector<TNode*> Kids;
  };
  // Owns every model node, in order of creation and not of position. The nodes are allocated one
  // by one, so the raw pointers in Parent, Kids and Roots stay valid while this vector grows. Its
  // size is the number of nodes the tree should have.
  std::vector<std::unique_ptr<TNode>> Store;
  std::vector<TNode*> Roots;

  // The sibling list below Parent, or the top level for null. It is a reference into the model, so
  // callers insert and erase through it.
  std::vector<TNode*>& ListOf(TNode* Parent) { return Parent ? Parent->Kids : Roots; }
  TNode* Find(TTreeNode* Node)
  {
    for (auto& N : Store)
      if (N->Node == Node) return N.get();
    return nullptr;
  }
  // Only stores the node and notes its parent. The caller must also put it into ListOf(Parent), at
  // the position the tree is expected to have given it.
  TNode* Make(TTreeNode* Node, TNode* Parent)
  {
    Store.push_back(std::make_unique<TNode>(TNode{Node, Parent, {}}));
    return Store.back().get();
  }
  // Takes N out of its siblings and leaves N, its kids and its Parent as they are, which is what a
  // move needs. N must be in the list of its current Parent, since erasing the end iterator is
  // undefined.
  void Detach(TNode* N)
  {
    auto& L = ListOf(N->Parent);
    L.erase(std::find(L.begin(), L.end(), N));
  }
  // Destroys N and everything below it, the kids first because N's own list is being read. The
  // parent's list is not touched, so Detach must run before this or a dangling pointer stays
  // behind there.
  void Forget(TNode* N)
  {
    for (TNode* K : N->Kids) Forget(K);
    std::erase_if(Store, [N](auto& P) { return P.get() == N; });
  }
  // Strict: a node is not its own ancestor. A null A gives false.
  bool IsAncestor(TNode* A, TNode* N) const
  {
    for (TNode* P = N->Parent; P; P = P->Parent)
      if (P == A) return true;
    return false;
  }
  // A node comes before its kids, and those before its next sibling. This is the order expected of
  // GetNext, AbsoluteIndex and Items->Item.
  void Preorder(std::vector<TNode*>& Out, const std::vector<TNode*>& L) const
  {
    for (TNode* N : L) {
      Out.push_back(N);
      Preorder(Out, N->Kids);
    }
  }
};

// Every navigation member of every node agrees with the model.
void CheckAgainstModel(TTreeView* Tree, TModel& M)
{
  std::vector<TModel::TNode*> Order;
  M.Preorder(Order, M.Roots);
  ASSERT_EQ(Tree->Items()->Count(), Integer(Order.size()));
  TTreeNode* Walk = Tree->Items()->GetFirstNode();
  std::vector<TModel::TNode*> Visible;
  for (TModel::TNode* N : Order) {
    // A node is visible when all its ancestors are expanded, so a top-level node is visible at all
    // times. The model keeps no expansion of its own and asks the tree for it; what is tested here
    // is that visibility follows from it.
    bool Shown = true;
    for (TModel::TNode* P = N->Parent; P; P = P->Parent) Shown = Shown && P->Node->Expanded();
    if (Shown) Visible.push_back(N);
  }
  for (std::size_t I = 0; I < Order.size(); ++I) {
    TModel::TNode* N = Order[I];
    TTreeNode* Node = N->Node;
    // An ASSERT because the next line goes on from Walk, which could be null here. It leaves only
    // this function, so the caller has to look at HasFailure itself.
    ASSERT_EQ(Walk, Node) << "GetNext order at " << I;
    Walk = Walk->GetNext();
    EXPECT_EQ(Node->GetPrev(), I ? Order[I - 1]->Node : nullptr);
    EXPECT_EQ(Node->AbsoluteIndex(), Integer(I));
    EXPECT_EQ(Tree->Items()->Item(Integer(I)), Node);
    EXPECT_EQ(Node->Parent(), N->Parent ? N->Parent->Node : nullptr);
    Integer Level = 0;
    for (TModel::TNode* P = N->Parent; P; P = P->Parent) ++Level;
    EXPECT_EQ(Node->Level(), Level);
    const auto& Siblings = M.ListOf(N->Parent);
    auto At = std::find(Siblings.begin(), Siblings.end(), N) - Siblings.begin();
    EXPECT_EQ(Node->Index(), Integer(At));
    EXPECT_EQ(Node->GetPrevSibling(), At > 0 ? Siblings[std::size_t(At) - 1]->Node : nullptr);
    EXPECT_EQ(Node->GetNextSibling(), std::size_t(At) + 1 < Siblings.size() ? Siblings[std::size_t(At) + 1]->Node : nullptr);
    EXPECT_EQ(Node->Count(), Integer(N->Kids.size()));
    EXPECT_EQ(Node->HasChildren(), !N->Kids.empty());
    for (std::size_t K = 0; K < N->Kids.size(); ++K) EXPECT_EQ(Node->Item(Integer(K)), N->Kids[K]->Node);
    EXPECT_EQ(Node->GetFirstChild(), N->Kids.empty() ? nullptr : N->Kids.front()->Node);
    EXPECT_EQ(Node->GetLastChild(), N->Kids.empty() ? nullptr : N->Kids.back()->Node);
    // One other node for each node instead of all pairs, spread over the order. With five nodes,
    // index 0 is paired with 3, 1 with 0, and 2 with itself, where HasAsParent must say false.
    TModel::TNode* Other = Order[(I * 7 + 3) % Order.size()];
    EXPECT_EQ(Node->HasAsParent(Other->Node), M.IsAncestor(Other, N));
    auto V = std::find(Visible.begin(), Visible.end(), N);
    EXPECT_EQ(Node->IsVisible(), V != Visible.end());
    if (V != Visible.end()) {
      EXPECT_EQ(Node->GetNextVisible(), V + 1 != Visible.end() ? (*(V + 1))->Node : nullptr);
      EXPECT_EQ(Node->GetPrevVisible(), V != Visible.begin() ? (*(V - 1))->Node : nullptr);
    } else {
      // A node under a collapsed ancestor has no next visible node. GetPrevVisible is not checked
      // for such nodes.
      EXPECT_EQ(Node->GetNextVisible(), nullptr);
    }
  }
  EXPECT_EQ(Walk, nullptr);
}

// Each step does one operation on the tree and the same on the model: of twelve equally likely
// numbers, 0 to 5 add, 6 and 7 delete, 8 to 10 move, and 11 expands or collapses. The model works
// out its positions without asking the tree, so a difference shows up in CheckAgainstModel.
TEST_F(TreeViewTest, NavigationAgreesWithAModelOverRandomTreesAddsDeletesAndMoves)
{
  TTreeView* Tree = NewTree();
  TTreeLog Log;
  Log.Bind(Tree);
  TTreeNodes* Items = Tree->Items();
  TModel M;
  // The seed is fixed and the standard lays down the numbers of mt19937. The tests take remainders
  // of them instead of using a distribution, whose results may differ between libraries, so a
  // failure can be repeated.
  std::mt19937 Random(20240611);
  // Gives null about one time in eight when AllowNil is set, and also when the model is empty.
  // This covers the calls that pass no node and so mean the top level.
  auto Pick = [&](bool AllowNil) -> TModel::TNode* {
    if (M.Store.empty() || (AllowNil && Random() % 8 == 0)) return nullptr;
    return M.Store[Random() % M.Store.size()].get();
  };
  int Label = 0;
  for (int Step = 0; Step < 400; ++Step) {
    unsigned Op = Random() % 12;
    String Text = "n" + IntToStr(++Label);
    TModel::TNode* N = Pick(true);
    TTreeNode* Node = N ? N->Node : nullptr;
    // With fewer than four nodes it adds whatever Op says, so deletions can't leave the tree
    // nearly empty for long.
    if (Op <= 5 || M.Store.size() < 4) {
      unsigned Kind = Random() % 5;
      TTreeNode* Made = nullptr;
      TModel::TNode* Parent = nullptr;
      std::size_t Pos = 0;
      if (Kind == 0 || Kind == 1 || Kind == 4) {  // siblings of N
        Parent = N ? N->Parent : nullptr;
        auto& L = M.ListOf(Parent);
        // Add appends to the end of the list N is in, not right behind N. Insert puts the new node
        // directly before N: with a, b, c and N = c, Pos is 2 and the new node lands between b and
        // c. Without N, both append to the top level.
        if (Kind == 0) Made = Items->Add(Node, Text), Pos = L.size();
        else if (Kind == 1) Made = Items->AddFirst(Node, Text), Pos = 0;
        else Made = Items->Insert(Node, Text), Pos = N ? std::size_t(std::find(L.begin(), L.end(), N) - L.begin()) : L.size();
      } else {
        Parent = N;
        auto& L = M.ListOf(Parent);
        if (Kind == 2) Made = Items->AddChild(Node, Text), Pos = L.size();
        else Made = Items->AddChildFirst(Node, Text), Pos = 0;
      }
      // Make may move the vector Store, but L refers to Roots or to the Kids of a separately
      // allocated node, so it stays valid.
      auto& L = M.ListOf(Parent);
      L.insert(L.begin() + std::ptrdiff_t(Pos), M.Make(Made, Parent));
    } else if (Op <= 7) {
      if (!N) continue;
      Log.Entries.clear();
      std::size_t Before = M.Store.size();
      // Copied now, because Node must not be used after Delete.
      String Name = Node->Text();
      // The model drops the whole subtree first, so Before less the new size is the number of
      // OnDeletion calls to expect. A node with two children, one of which has a child, gives
      // four.
      M.Detach(N);
      M.Forget(N);
      Node->Delete();
      // OnDeletion for the node and each of its children.
      EXPECT_EQ(Log.Entries.size(), Before - M.Store.size());
      EXPECT_EQ(Log.Entries.front(), "Deletion " + Name);  // the node first, then its children
    } else if (Op <= 10) {
      if (!N) continue;
      TModel::TNode* D = Pick(true);
      auto Mode = TNodeAttachMode(Random() % 5);
      bool AsChild = Mode == naAddChild || Mode == naAddChildFirst;
      // The moves that must change nothing: a node under or beside one of its own descendants, as
      // its own child, or inserted before itself. Adding a node relative to itself with naAdd or
      // naAddFirst is a real move, to the end or the start of its own list.
      bool Refused = D && (M.IsAncestor(N, D) || (D == N && (AsChild || Mode == naInsert)));
      if (!Refused && Mode == naInsert && D) {
        auto& L = M.ListOf(D->Parent);
        auto At = std::find(L.begin(), L.end(), D);
        // N already stands directly before D, so the order would come out the same either way and
        // the model need not act.
        Refused = At != L.begin() && *(At - 1) == N;  // already there
      }
      bool WasExpanded = Node->Expanded();
      Node->MoveTo(D ? D->Node : nullptr, Mode);
      if (!Refused) {
        // Detach looks N up through its old Parent, so it runs before Parent is set. It also runs
        // before Where is taken, because N and D may share a list and the erase would invalidate
        // the iterator. Moving a before c in a, b, c leaves b, c and then gives b, a, c.
        M.Detach(N);
        TModel::TNode* Parent = AsChild ? D : (D ? D->Parent : nullptr);
        auto& L = M.ListOf(Parent);
        // The end serves naAdd, naAddChild, and naInsert without a target.
        auto Where = L.end();
        if (Mode == naAddFirst || Mode == naAddChildFirst) Where = L.begin();
        else if (Mode == naInsert && D) Where = std::find(L.begin(), L.end(), D);
        L.insert(Where, N);
        N->Parent = Parent;
      }
      // A move, carried out or refused, must keep the expansion of the moved node.
      EXPECT_EQ(Node->Expanded(), WasExpanded);
    } else {
      if (!N || N->Kids.empty()) continue;
      if (Random() % 2) Node->Expand(false);
      else Node->Collapse(false);
    }
    if (Step % 20 == 19) {
      CheckAgainstModel(Tree, M);
      // Once tree and model differ, further steps would only add failures that follow from the
      // first.
      if (HasFailure()) return;
    }
  }
  CheckAgainstModel(Tree, M);
}

TEST_F(TreeViewTest, EveryAddingFormPlacesTheNodeAndTheObjectFormsSetData)
{
  TTreeView* Tree = NewTree();
  TTreeNodes* Items = Tree->Items();
  int A = 1, B = 2;
  // Built out of order on purpose. Under root, "last" comes first, "first" goes ahead of it and
  // "middle" is inserted before "last"; "top" and "end" then go to the two ends of root's own
  // list.
  TTreeNode* Root = Items->Add(nullptr, "root");
  TTreeNode* Last = Items->AddChildObject(Root, "last", &A);
  TTreeNode* First = Items->AddChildObjectFirst(Root, "first", &B);
  TTreeNode* Middle = Items->InsertObject(Last, "middle", &A);
  TTreeNode* Top = Items->AddObjectFirst(Root, "top", &B);
  TTreeNode* End = Items->AddObject(Root, "end", nullptr);
  auto Texts = [&] {
    String S;
    for (TTreeNode* N = Items->GetFirstNode(); N; N = N->GetNext()) S += N->Text() + "/" + IntToStr(N->Level()) + " ";
    return S;
  };
  EXPECT_EQ(Texts(), "top/0 root/0 first/1 middle/1 last/1 end/0 ");
  EXPECT_EQ(Last->Data(), &A);
  EXPECT_EQ(First->Data(), &B);
  EXPECT_EQ(Middle->Data(), &A);
  EXPECT_EQ(Top->Data(), &B);
  EXPECT_EQ(End->Data(), nullptr);
  // Six nodes make 0 to 5 the valid indexes of Items, and three children make 0 to 2 those of
  // Root. Anything beyond, or negative, must throw.
  EXPECT_THROW(Items->Item(6), ETreeViewError);
  EXPECT_THROW(Root->Item(3), ETreeViewError);
  EXPECT_THROW(Root->Item(-1), ETreeViewError);

  Items->BeginUpdate();
  Root->DeleteChildren();
  Items->EndUpdate();
  EXPECT_FALSE(Root->HasChildren());
  EXPECT_EQ(Texts(), "top/0 root/0 end/0 ");
  Items->Clear();
  EXPECT_EQ(Items->Count(), 0);
  EXPECT_EQ(Items->GetFirstNode(), nullptr);
}

TEST_F(TreeViewTest, SortingByTextKeepsNewAndRenamedNodesInOrder)
{
  TTreeView* Tree = NewTree();
  TTreeNodes* Items = Tree->Items();
  TTreeNode* P = Items->Add(nullptr, "pear");
  Items->Add(nullptr, "apple");
  TTreeNode* Fig = Items->Add(nullptr, "fig");
  Items->AddChild(P, "zeta");
  Items->AddChild(P, "alpha");
  auto Roots = [&] {
    String S;
    // Steps from sibling to sibling, so only top-level texts are listed and children need a check
    // of their own.
    for (TTreeNode* N = Items->GetFirstNode(); N; N = N->GetNextSibling()) S += N->Text() + " ";
    return S;
  };
  EXPECT_EQ(Roots(), "pear apple fig ");
  // Sorts what is already there, on every level. While it is set, a node added or renamed later
  // must go to its place by itself.
  Tree->SetSortType(stText);
  EXPECT_EQ(Roots(), "apple fig pear ");
  EXPECT_EQ(P->GetFirstChild()->Text(), "alpha");
  Items->Add(nullptr, "banana");
  EXPECT_EQ(Roots(), "apple banana fig pear ");
  Fig->SetText("cherry");
  EXPECT_EQ(Roots(), "apple banana cherry pear ");

  TTreeLog Log;
  // With automatic sorting off, the order changes only through the AlphaSort call below, which
  // must ask OnCompare.
  Tree->SetSortType(stNone);
  Tree->OnCompare = Bind<&TTreeLog::Compare>(&Log);
  Tree->AlphaSort();
  EXPECT_EQ(Roots(), "pear cherry banana apple ");
  EXPECT_EQ(P->GetFirstChild()->Text(), "zeta");
}

// The nodes outlive the window: the same objects, order, selection and expansion, and no deletion.
TEST_F(TreeViewTest, AWindowMadeAgainKeepsTheNodes)
{
  TTreeView* Tree = NewTree();
  TTreeLog Log;
  TTreeNodes* Items = Tree->Items();
  TTreeNode* A = Items->Add(nullptr, "a");
  TTreeNode* A1 = Items->AddChild(A, "a1");
  TTreeNode* A11 = Items->AddChild(A1, "a11");
  TTreeNode* B = Items->Add(nullptr, "b");
  Items->AddChild(B, "b1");
  int Value = 5;
  A11->SetData(&Value);
  A11->SetImageIndex(3);
  A->Expand(false);
  A1->Expand(false);
  A11->SetSelected(true);
  // Bound only now, so building, expanding and selecting leave no entries. Anything logged below
  // comes from the window being made again.
  Log.Bind(Tree);
  HWND Old = Tree->Handle();
  Tree->SetBorderStyle(bsNone);  // makes the window again
  EXPECT_NE(Tree->Handle(), Old);
  EXPECT_EQ(Items->Count(), 5);
  EXPECT_EQ(Items->GetFirstNode(), A);
  EXPECT_EQ(A->GetFirstChild(), A1);
  EXPECT_EQ(A1->GetFirstChild(), A11);
  EXPECT_EQ(A->GetNextSibling(), B);
  EXPECT_TRUE(A->Expanded());
  EXPECT_TRUE(A1->Expanded());
  EXPECT_FALSE(B->Expanded());
  EXPECT_TRUE(B->HasChildren());
  EXPECT_EQ(Tree->Selected(), A11);
  EXPECT_EQ(A11->Data(), &Value);
  EXPECT_EQ(A11->ImageIndex(), 3);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Log.Entries.empty()) << Log.Entries.front();
}

// ---------------------------------------------------------------------------------------------------
// The stream

void Fill(TTreeNodes* Items, std::mt19937& Random)
{
  std::vector<TTreeNode*> All;
  for (int I = 0; I < 60; ++I) {
    // The first node, and about a quarter of the others, go to the top level; the rest go under a
    // random earlier node.
    TTreeNode* Parent = All.empty() || Random() % 4 == 0 ? nullptr : All[Random() % All.size()];
    // Every seventh text holds an accented letter, two bytes in UTF-8, to take the text through
    // the stream's code page. The others are 0 to 11 equal letters, so empty texts occur too.
    String Text = I % 7 == 0 ? String("caf\xC3\xA9 ") + IntToStr(I) : String(std::size_t(Random() % 12), char('a' + I % 26));
    // Data carries a number in a pointer that is never followed. The first node gets 0, that is,
    // null.
    TTreeNode* Node = Items->AddChildObject(Parent, Text, reinterpret_cast<void*>(std::intptr_t(I * 3)));
    Node->SetImageIndex(Integer(Random() % 5) - 1);
    Node->SetSelectedIndex(Integer(Random() % 5));
    Node->SetStateIndex(Integer(Random() % 3) - 1);
    All.push_back(Node);
  }
}

String Dump(TTreeNodes* Items)
{
  // Levels listed in tree order fix the shape of the tree, so equal strings mean equal trees in
  // the fields listed. The top node of TwoNodes would give "0:To:2,3,-1:7:1|".
  String S;
  for (TTreeNode* N = Items->GetFirstNode(); N; N = N->GetNext())
    S += Format("%d:%s:%d,%d,%d:%d:%d|", {N->Level(), N->Text(), N->ImageIndex(), N->SelectedIndex(),
                                          N->StateIndex(), Integer(reinterpret_cast<std::intptr_t>(N->Data())),
                                          N->Count()});
  return S;
}

TEST_F(TreeViewTest, ItemsWrittenReadBackTheSameTree)
{
  TTreeView* Tree = NewTree();
  std::mt19937 Random(7);
  Fill(Tree->Items(), Random);
  TMemoryStream First;
  Tree->Items()->WriteData(First);

  // Put on the existing form, since NewTree would free the form that Tree is on.
  auto* Copy = new TTreeView(FForm.get());
  Copy->SetParent(FForm.get());
  First.SetPosition(0);
  Copy->Items()->ReadData(First);
  // The reader must use up exactly what was written, as other data may follow it in a stream.
  EXPECT_EQ(First.Position(), First.Size());
  EXPECT_EQ(Dump(Copy->Items()), Dump(Tree->Items()));
  TMemoryStream Second;
  Copy->Items()->WriteData(Second);
  ASSERT_EQ(Second.Size(), First.Size());
  // Comparing the bytes also covers what Dump leaves out, such as the overlay index.
  EXPECT_EQ(std::memcmp(Second.Memory(), First.Memory(), std::size_t(First.Size())), 0);

  // Assign goes the same way; a long text keeps its first 255 bytes.
  Tree->Items()->GetFirstNode()->SetText(String(300, 'x'));
  Copy->SetItems(Tree->Items());
  EXPECT_EQ(Copy->Items()->GetFirstNode()->Text(), String(255, 'x'));
}

// Field by field: the count of top-level nodes, then per node its size, ImageIndex, SelectedIndex,
// StateIndex, OverlayIndex, Data, child count and text.
const Byte TwoNodes[] = {
    0x01, 0, 0, 0,                                                  // one top-level node
    0x1B, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // size 27, image 2, selected 3, state -1
    0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0, 0x01, 0, 0, 0,          // overlay -1, data 7, one child
    0x02, 'T', 'o',                                                  // "To"
    0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // size 26, images 0, state -1
    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,                // overlay -1, no data, no children
    0x01, 0xE9,                                                      // "é" in Windows-1252
};

TEST_F(TreeViewTest, ItemDataFollowsTheRecordLayout)
{
  TTreeView* Tree = NewTree();
  TMemoryStream In;
  In.WriteBuffer(TwoNodes, Integer(sizeof TwoNodes));
  In.SetPosition(0);
  Tree->Items()->ReadData(In);
  TTreeNode* Top = Tree->Items()->GetFirstNode();
  ASSERT_NE(Top, nullptr);
  EXPECT_EQ(Top->Text(), "To");
  EXPECT_EQ(Top->ImageIndex(), 2);
  EXPECT_EQ(Top->SelectedIndex(), 3);
  EXPECT_EQ(Top->StateIndex(), -1);
  EXPECT_EQ(Top->Data(), reinterpret_cast<void*>(7));
  ASSERT_EQ(Top->Count(), 1);
  // The single byte 0xE9 in the stream becomes the two UTF-8 bytes of the same letter, and must
  // turn back into one byte when written.
  EXPECT_EQ(Top->Item(0)->Text(), "\xC3\xA9");
  TMemoryStream Out;
  Tree->Items()->WriteData(Out);
  ASSERT_EQ(Out.Size(), Int64(sizeof TwoNodes));
  EXPECT_EQ(std::memcmp(Out.Memory(), TwoNodes, sizeof TwoNodes), 0);
}

TEST_F(TreeViewTest, DamagedItemDataIsRefusedAndTheTreeKept)
{
  TTreeView* Tree = NewTree();
  Tree->Items()->Add(nullptr, "kept");
  std::vector<Byte> Good(std::begin(TwoNodes), std::end(TwoNodes));
  // A record's size counts six four-byte fields, the length byte and the text, but not itself: 24
  // + 1 + 2 = 27 for "To". So 0x10 is below the least size of 25, and 0x0120 = 288 is above 24 +
  // 256 = 280. The first record's child count ends at offset 31, its text length is at 32, and its
  // child's record begins at 35, where one case cuts the data.
  struct TCase {
    const char* What;
    std::function<void(std::vector<Byte>&)> Damage;
  } Cases[] = {
      {"empty", [](auto& B) { B.clear(); }},
      {"cut in a record", [](auto& B) { B.resize(B.size() - 1); }},
      {"a child missing", [](auto& B) { B.resize(35); }},
      {"negative root count", [](auto& B) { B[3] = 0x80; }},
      {"size below a record", [](auto& B) { B[4] = 0x10; }},
      {"size past a short string", [](auto& B) { B[4] = 0x20, B[5] = 0x01; }},
      {"text length not the size's", [](auto& B) { B[32] = 0x03; }},
      {"negative child count", [](auto& B) { B[31] = 0x80; }},
  };
  for (const TCase& Case : Cases) {
    std::vector<Byte> Bytes = Good;
    Case.Damage(Bytes);
    TMemoryStream In;
    // An empty vector may have no buffer to point to, so the stream is just left empty.
    if (!Bytes.empty()) In.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    In.SetPosition(0);
    // Written out instead of using EXPECT_THROW, so that the message can be compared as well.
    try {
      Tree->Items()->ReadData(In);
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Invalid tree view item data") << Case.What;
    }
    // The old node must survive each bad stream, so ReadData may not give up the present items
    // before the new data has proved good.
    ASSERT_EQ(Tree->Items()->Count(), 1) << Case.What;
    EXPECT_EQ(Tree->Items()->GetFirstNode()->Text(), "kept") << Case.What;
  }
}

// The tree of a real form: 29 top-level nodes, their children, and the same bytes written back.
TEST_F(TreeViewTest, FormFileItemsReadAndWriteBack)
{
  std::vector<Byte> Data =
      ImageFixtures::FormBinaryValue("dfm-standard/tests_Jans_Source_PainterEffectsU.dfm", "Items.Data");
  ASSERT_FALSE(Data.empty());
  TTreeView* Tree = NewTree();
  TMemoryStream In;
  In.WriteBuffer(Data.data(), Integer(Data.size()));
  In.SetPosition(0);
  Tree->Items()->ReadData(In);
  Integer Roots = 0;
  for (TTreeNode* N = Tree->Items()->GetFirstNode(); N; N = N->GetNextSibling()) ++Roots;
  EXPECT_EQ(Roots, 29);
  EXPECT_EQ(Tree->Items()->GetFirstNode()->Text(), "Contrast");
  // Items->Item counts through the whole tree, children included, while Blur->Item below counts
  // only Blur's own children.
  TTreeNode* Blur = Tree->Items()->Item(3);
  EXPECT_EQ(Blur->Text(), "Blur");
  ASSERT_EQ(Blur->Count(), 2);
  EXPECT_EQ(Blur->Item(1)->Text(), "Split Blur");
  EXPECT_EQ(Blur->Item(1)->ImageIndex(), 4);
  TMemoryStream Out;
  Tree->Items()->WriteData(Out);
  ASSERT_EQ(Out.Size(), Int64(Data.size()));
  EXPECT_EQ(std::memcmp(Out.Memory(), Data.data(), Data.size()), 0);
}

// ---------------------------------------------------------------------------------------------------
// Real input

class TreeViewInputTest : public TreeViewTest {
protected:
  TDesktopInputLock Lock;

  // The tests use the absolute indexes this gives: Fruit 0, Apple 1, Pear 2, Trees 3, Oak 4,
  // Stones 5. All nodes start collapsed. Showing and focusing happen with the log already bound,
  // so tests clear Entries afterwards.
  TTreeView* ShownTree(TTreeLog& Log)
  {
    TTreeView* Tree = NewTree();
    TTreeNodes* Items = Tree->Items();
    TTreeNode* Fruit = Items->Add(nullptr, "Fruit");
    Items->AddChild(Fruit, "Apple");
    Items->AddChild(Fruit, "Pear");
    TTreeNode* Trees = Items->Add(nullptr, "Trees");
    Items->AddChild(Trees, "Oak");
    Items->Add(nullptr, "Stones");
    Log.Bind(Tree);
    // An EXPECT, because ASSERT returns without a value and can't be used in a function that
    // returns one.
    EXPECT_TRUE(ShowActive(FForm.get()));
    Tree->SetFocus();
    Pump(50);
    return Tree;
  }
  // The screen point of a node's text (or of its expand button).
  TPoint OnText(TTreeView* Tree, TTreeNode* Node)
  {
    TRect R = Node->DisplayRect(true);
    return Tree->ClientToScreen(Point(R.Left + 4, (R.Top + R.Bottom) / 2));
  }
  TPoint OnButton(TTreeView* Tree, TTreeNode* Node)
  {
    TRect R = Node->DisplayRect(true);
    // The button lies in the indent column left of the text, as the tree has no images. With a
    // text starting at 40 and an indent of 19, this gives 40 - 9 - 1 = 30.
    return Tree->ClientToScreen(Point(R.Left - Tree->Indent() / 2 - 1, (R.Top + R.Bottom) / 2));
  }
  void Click(TPoint P)
  {
    MouseButtonAt(P, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    Pump(60);
  }
  // Each character is sent as a virtual key code, which equals its ASCII code only for capital
  // letters and digits. Shift is not pressed, so "ROCKS" arrives as "rocks"; small letters in Keys
  // would press other keys.
  void Type(const char* Keys)
  {
    for (const char* K = Keys; *K; ++K) {
      SendKey(WORD(*K), false);
      SendKey(WORD(*K), true);
    }
    Pump(60);
  }
};

TEST_F(TreeViewInputTest, AClickSelectsThroughOnChangingAndOnChangeAndAVetoKeepsTheSelection)
{
  TTreeLog Log;
  TTreeView* Tree = ShownTree(Log);
  TTreeNode* Trees = Tree->Items()->Item(3);
  TTreeNode* Stones = Tree->Items()->Item(5);
  Log.Entries.clear();
  Click(OnText(Tree, Trees));
  ASSERT_TRUE(PumpUntil([&] { return Tree->Selected() == Trees; }, 2000));
  EXPECT_TRUE(Log.Has("Changing Trees"));
  EXPECT_TRUE(Log.Has("Change Trees"));
  EXPECT_LT(std::find(Log.Entries.begin(), Log.Entries.end(), "Changing Trees"),
            std::find(Log.Entries.begin(), Log.Entries.end(), "Change Trees"));

  Log.AllowChange = false;
  Log.Entries.clear();
  Click(OnText(Tree, Stones));
  // Waits for the vetoed attempt to be logged; before that, an unchanged selection would prove
  // nothing.
  EXPECT_TRUE(PumpUntil([&] { return Log.Has("Changing Stones"); }, 2000));
  EXPECT_EQ(Tree->Selected(), Trees);
  EXPECT_FALSE(Log.Has("Change Stones"));
  EXPECT_TRUE(Trees->Selected());
  EXPECT_FALSE(Stones->Selected());
}

TEST_F(TreeViewInputTest, AClickOnTheButtonExpandsAndCollapsesThroughTheEvents)
{
  TTreeLog Log;
  TTreeView* Tree = ShownTree(Log);
  TTreeNode* Fruit = Tree->Items()->GetFirstNode();
  Log.Entries.clear();
  Click(OnButton(Tree, Fruit));
  ASSERT_TRUE(PumpUntil([&] { return Fruit->Expanded(); }, 2000));
  // Compares the whole list, so an event that comes twice or in the wrong order fails too.
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Expanding Fruit", "Expanded Fruit"}));
  EXPECT_TRUE(Fruit->GetFirstChild()->IsVisible());
  Log.Entries.clear();
  Click(OnButton(Tree, Fruit));
  ASSERT_TRUE(PumpUntil([&] { return !Fruit->Expanded(); }, 2000));
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Collapsing Fruit", "Collapsed Fruit"}));
  // By code the same events come, once.
  Log.Entries.clear();
  Fruit->Expand(false);
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Expanding Fruit", "Expanded Fruit"}));
}

TEST_F(TreeViewInputTest, F2AndTypingRenamesTheNodeThroughOnEdited)
{
  TTreeLog Log;
  TTreeView* Tree = ShownTree(Log);
  TTreeNode* Stones = Tree->Items()->Item(5);
  Stones->SetSelected(true);
  Pump(30);
  Log.Entries.clear();
  SendKey(VK_F2, false);
  SendKey(VK_F2, true);
  ASSERT_TRUE(PumpUntil([&] { return Tree->IsEditing(); }, 2000)) << "no edit began";
  EXPECT_EQ(Log.Entries.front(), "Editing Stones");
  // The edit box opens with all its text selected, so the first key replaces "Stones" instead of
  // adding to it.
  Type("ROCKS");
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, true);
  ASSERT_TRUE(PumpUntil([&] { return !Tree->IsEditing(); }, 2000));
  EXPECT_TRUE(Log.Has("Edited Stones -> rocks")) << Log.Entries.back();
  EXPECT_EQ(Log.LastEdited, Stones);
  EXPECT_EQ(Stones->Text(), "rocks");

  // OnEdited may change the text; a read-only tree does not edit.
  Log.EditTo = "Pebbles";
  ASSERT_TRUE(Stones->EditText());
  Type("X");
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, true);
  ASSERT_TRUE(PumpUntil([&] { return !Tree->IsEditing(); }, 2000));
  EXPECT_EQ(Stones->Text(), "Pebbles");
  Tree->SetReadOnly(true);
  SendKey(VK_F2, false);
  SendKey(VK_F2, true);
  // There is no event to wait for when nothing should happen, so this gives an edit some time to
  // appear.
  Pump(100);
  EXPECT_FALSE(Tree->IsEditing());
}

// A click on the selected node edits its text once the double-click time is over, but only while the tree
// still has the focus: a click on another control in that time keeps the keys typed there for that control.
TEST_F(TreeViewInputTest, AClickOnTheSelectedNodeEditsItOnlyWhileTheTreeKeepsTheFocus)
{
  TTreeLog Log;
  TTreeView* Tree = ShownTree(Log);
  // Leaves the tree's right edge at 208, clear of the edit control that starts at 220.
  Tree->SetWidth(200);
  auto* Edit = new TEdit(FForm.get());
  Edit->SetParent(FForm.get());
  Edit->SetBounds(220, 8, 90, 24);
  TTreeNode* Stones = Tree->Items()->Item(5);
  // Selected by code, so that the click below falls on a node that is already selected.
  Stones->SetSelected(true);
  Pump(30);
  Click(OnText(Tree, Stones));
  ASSERT_TRUE(PumpUntil([&] { return Tree->IsEditing(); }, 3000)) << "no edit began";
  SendKey(VK_ESCAPE, false);
  SendKey(VK_ESCAPE, true);
  ASSERT_TRUE(PumpUntil([&] { return !Tree->IsEditing(); }, 2000));

  Click(OnText(Tree, Stones));
  Click(Edit->ClientToScreen(Point(20, 12)));
  // Past the time the tree's edit would have come up.
  const DWORD Clicked = GetTickCount();
  // Messages keep being handled during the wait, so a pending edit would get its chance to open.
  // The unsigned subtraction stays right when the tick count wraps round to 0.
  PumpUntil([&] { return GetTickCount() - Clicked > GetDoubleClickTime() + 300; }, 5000);
  Type("ABC");
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Stones->Text(), "Stones");
}

// The control's items as "Text(Child Child) Text", read with the tree view's own messages.
String ItemOutline(HWND Wnd, HTREEITEM Item)
{
  String Result;
  // Goes along the siblings and calls itself for children. A null item gives an empty string,
  // which ends the recursion.
  for (; Item; Item = HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(Item)))) {
    wchar_t Text[64]{};
    TVITEMW Data{};
    Data.mask = TVIF_TEXT | TVIF_HANDLE;
    Data.hItem = Item;
    Data.pszText = Text;
    Data.cchTextMax = 64;
    SendMessageW(Wnd, TVM_GETITEMW, 0, LPARAM(&Data));
    Result += (Result.empty() ? "" : " ") + FromWide(Text);
    if (auto Child = HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(Item))))
      Result += "(" + ItemOutline(Wnd, Child) + ")";
  }
  return Result;
}

// A node dragged with the mouse (either button) onto another: where the view accepts it (OnDragOver) the
// node under the mouse shows as the drop target, and OnDragDrop moves the dragged node under it.
TEST_F(TreeViewInputTest, ANodeDraggedWithTheMouseOntoAnotherMovesUnderIt)
{
  TTreeLog Log;
  TTreeView* Tree = ShownTree(Log);
  Tree->SetDragMode(dmAutomatic);
  Tree->FOnDragOver = Bind<&TTreeLog::DragOver>(&Log);
  Tree->FOnDragDrop = Bind<&TTreeLog::DragDrop>(&Log);
  TTreeNodes* Items = Tree->Items();
  TTreeNode* Fruit = Items->Item(0);
  TTreeNode* Trees = Items->Item(3);
  TTreeNode* Stones = Items->Item(5);
  HWND Wnd = Tree->Handle();
  // Asks the control itself which item it highlights and maps that to a node, so the display is
  // checked apart from Tree->DropTarget().
  auto Highlighted = [&] { return Items->GetNode(HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0))); };

  struct TCase {
    DWORD Down, Up;
    TTreeNode *Dragged, *Target;
  };
  // The order matters: Stones goes under Trees first, and Trees then takes it along under Fruit.
  // The outline checked at the end depends on both.
  for (auto [Down, Up, Dragged, Target] : {TCase{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, Stones, Trees},
                                           TCase{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, Trees, Fruit}}) {
    SCOPED_TRACE(Dragged->Text());
    Log.Drops.clear();
    TPoint From = OnText(Tree, Dragged);
    MoveMouseTo(From);
    // The press and the move away go together: the control follows the mouse inside its press.
    SendMouseButton(Down);
    SendMouseMove({From.X + 24, From.Y});
    ASSERT_TRUE(PumpUntil([&] { return Tree->Dragging(); }));
    EXPECT_EQ(Tree->Selected(), Dragged);
    MoveMouseTo(OnText(Tree, Target));
    ASSERT_TRUE(PumpUntil([&] { return Highlighted() == Target; }));
    EXPECT_TRUE(Target->DropTarget());
    EXPECT_EQ(Tree->DropTarget(), Target);
    MoveMouseTo(From);  // refused over itself: nothing shows
    EXPECT_TRUE(PumpUntil([&] { return Highlighted() == nullptr; }));
    MoveMouseTo(OnText(Tree, Target));
    ASSERT_TRUE(PumpUntil([&] { return Highlighted() == Target; }));
    SendMouseButton(Up);
    ASSERT_TRUE(PumpUntil([&] { return !Tree->Dragging(); }));
    // Comparing the whole list shows that there was exactly one drop, and that the drop target was
    // the node under the mouse.
    EXPECT_EQ(Log.Drops, std::vector<String>{Dragged->Text() + " on " + Target->Text() + ", under the mouse " +
                                             Target->Text()});
    EXPECT_EQ(Highlighted(), nullptr);
    EXPECT_EQ(Tree->DropTarget(), nullptr);
    EXPECT_EQ(Tree->Selected(), Dragged);
  }

  // With dmManual the control starts no drag.
  Tree->SetDragMode(dmManual);
  Log.Drops.clear();
  TPoint From = OnText(Tree, Fruit);
  MoveMouseTo(From);
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  // Far enough to count as a drag, so only the drag mode can keep one from starting.
  SendMouseMove({From.X, From.Y + 40});
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  EXPECT_FALSE(PumpUntil([&] { return Tree->Dragging(); }, 300));
  EXPECT_TRUE(Log.Drops.empty());
  // The control must not be left holding the mouse after a press that led to no drag.
  EXPECT_NE(GetCapture(), Wnd);

  // Checks the items in the control first; the model below then checks that the node objects tell
  // the same story.
  EXPECT_EQ(ItemOutline(Wnd, HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_ROOT, 0))),
            "Fruit(Apple Pear Trees(Oak Stones))");
  TModel M;
  // Finds the node by its text, which works because the texts are unique. Each one is appended to
  // its parent's list, so the calls must come in sibling order with parents first.
  auto Add = [&](const char* Text, TModel::TNode* Parent) {
    TTreeNode* Node = nullptr;
    for (Integer I = 0; I < Items->Count() && !Node; ++I)
      if (Items->Item(I)->Text() == Text) Node = Items->Item(I);
    TModel::TNode* N = M.Make(Node, Parent);
    M.ListOf(Parent).push_back(N);
    return N;
  };
  TModel::TNode* MFruit = Add("Fruit", nullptr);
  Add("Apple", MFruit);
  Add("Pear", MFruit);
  TModel::TNode* MTrees = Add("Trees", MFruit);
  Add("Oak", MTrees);
  Add("Stones", MTrees);
  CheckAgainstModel(Tree, M);
}

}  // namespace
