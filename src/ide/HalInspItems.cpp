/*
 * Works out what the object browser shows, as plain data without any window. BuildBrowserTree
 * drafts the class hierarchy with child indices, then flattens it into a list in which parents
 * come before their children. BrowserClassNames draws the sorted class names from that list, and
 * BrowserItems uses them, or the registries of routines and constants, to list what belongs to one
 * node. Tree and items are sorted by the same rule, CaptionLess.
 */
#include "ide/HalInspItems.h"

#include <algorithm>
#include <map>

#include "platform/classes/Objects.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"

namespace {

// Compares without regard to case first and breaks ties by exact text, so names differing only in
// case still have a fixed order: "ABC" comes before "abc".
bool CaptionLess(const String& A, const String& B)
{
  const Integer C = CompareText(A, B);
  return C != 0 ? C < 0 : A < B;
}

// A node while the tree is being built. Children are indices into the draft, because pointers
// would not survive the vector's growth.
struct TDraftNode {
  String Text;
  TBrowserRoot Root;
  TClass Class = nullptr;
  std::vector<size_t> Children;
};

// Writes a node, then its sorted children, depth first. Self is the node's place in Out, taken
// before the push, and is handed down as Parent. With no classes registered, Objects lands at 2
// and TObject follows at 3 with Level 1 and Parent 2.
void Flatten(const std::vector<TDraftNode>& Draft, size_t Index, Integer Level, Integer Parent,
             std::vector<TBrowserNode>& Out)
{
  const TDraftNode& D = Draft[Index];
  const Integer Self = Integer(Out.size());
  Out.push_back({D.Text, Level, Parent, D.Root, D.Class});
  std::vector<size_t> Children = D.Children;
  std::stable_sort(Children.begin(), Children.end(),
                   [&](size_t A, size_t B) { return CaptionLess(Draft[A].Text, Draft[B].Text); });
  for (size_t C : Children) Flatten(Draft, C, Level + 1, Self, Out);
}

void AddRoutine(std::vector<TBrowserItem>& Items, const char* Word, const String& Name, Integer Image, bool Inherited)
{
  // A state of -1 stands for a member that is not inherited.
  Items.push_back({String(Word) + Name, Image, Inherited ? biInherited : -1});
}

}  // namespace

const char* BrowserRootName(TBrowserRoot Root)
{
  switch (Root) {
    case TBrowserRoot::brProcedures: return "Procedures";
    case TBrowserRoot::brFunctions: return "Functions";
    case TBrowserRoot::brObjects: return "Objects";
    case TBrowserRoot::brConsts: return "Consts";
  }
  return "";
}

std::vector<TBrowserNode> BuildBrowserTree(std::span<const TClass> Registered)
{
  std::vector<TDraftNode> Draft;
  for (TBrowserRoot R : {TBrowserRoot::brProcedures, TBrowserRoot::brFunctions, TBrowserRoot::brObjects,
                         TBrowserRoot::brConsts})
    Draft.push_back({BrowserRootName(R), R, nullptr, {}});
  // The enum value serves as the draft index, so the roots must be pushed above in the enum's
  // order.
  const size_t Objects = size_t(TBrowserRoot::brObjects);
  // Upper-case class name to its draft node. TObject is in it from the start, so every chain ends there
  // instead of growing a second TObject.
  std::map<String, size_t> Nodes;
  auto Add = [&](TClass C, size_t Parent) {
    Draft.push_back({C->ClassName(), TBrowserRoot::brObjects, C, {}});
    Draft[Parent].Children.push_back(Draft.size() - 1);
    Nodes.emplace(UpperCase(C->ClassName()), Draft.size() - 1);
    return Draft.size() - 1;
  };
  Add(TObject::StaticClass(), Objects);
  // A class already added, as a duplicate or as another's ancestor, is found at the first step;
  // its chain stays empty and nothing is added.
  for (TClass C : Registered) {
    if (!C) continue;
    // The chain from C up to the first class that has a node (or the top), then added downwards.
    std::vector<TClass> Chain;
    size_t Parent = Objects;
    for (TClass P = C; P; P = P->ClassParent()) {
      if (auto It = Nodes.find(UpperCase(P->ClassName())); It != Nodes.end()) {
        Parent = It->second;
        break;
      }
      Chain.push_back(P);
    }
    // The chain runs from the class upwards, so it is walked backwards: for C under B under
    // TObject it holds C, B, and B is added first to be C's parent.
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) Parent = Add(*It, Parent);
  }
  // The four roots are the draft's first entries; by caption they come out as Consts, Functions,
  // Objects, Procedures, that is 3, 1, 2, 0.
  std::vector<size_t> Roots = {0, 1, 2, 3};
  std::stable_sort(Roots.begin(), Roots.end(), [&](size_t A, size_t B) { return CaptionLess(Draft[A].Text, Draft[B].Text); });
  std::vector<TBrowserNode> Tree;
  Tree.reserve(Draft.size());
  for (size_t R : Roots) Flatten(Draft, R, 0, -1, Tree);
  return Tree;
}

std::vector<String> BrowserClassNames(std::span<const TBrowserNode> Tree)
{
  std::vector<String> Names;
  for (const TBrowserNode& N : Tree)
    if (N.Class) Names.push_back(N.Text);
  std::stable_sort(Names.begin(), Names.end(), CaptionLess);
  return Names;
}

// Lists a root's items by its kind and a class's members by the prefix of their registered names.
// Options affect classes only.
std::vector<TBrowserItem> BrowserItems(const TBrowserNode& Node, const TBrowserOptions& Options,
                                       std::span<const String> ClassNames, const TFunList& Natives,
                                       const TResConstList& Consts)
{
  std::vector<TBrowserItem> Items;
  if (!Node.Class) {
    switch (Node.Root) {
      case TBrowserRoot::brObjects:
        for (const String& Name : ClassNames) Items.push_back({Name});
        break;
      case TBrowserRoot::brConsts:
        for (int I = 0; I < Consts.Count(); ++I) Items.push_back({Consts.Names(I)});
        break;
      case TBrowserRoot::brProcedures:
      case TBrowserRoot::brFunctions: {
        const bool Procedures = Node.Root == TBrowserRoot::brProcedures;
        for (int I = 0; I < Natives.Count(); ++I) {
          const TFunListItem& F = Natives.Items(I);
          // A dot in the name marks a class member, which is listed under its class and not here.
          if (F.Name.find('.') != String::npos || F.IsSetter || F.IsProcedure != Procedures) continue;
          AddRoutine(Items, Procedures ? BrowserProcedureWord : BrowserFunctionWord, F.Name, biRoutine, false);
        }
        break;
      }
    }
  } else {
    // Upper-case "CLASS." of the class and, with ShowInherited, of each ancestor: inherited or not.
    std::map<String, bool> Prefixes{{UpperCase(Node.Class->ClassName()) + ".", false}};
    // Emplace does not replace an entry, so the class's own prefix keeps its false mark.
    if (Options.ShowInherited)
      for (TClass P = Node.Class->ClassParent(); P; P = P->ClassParent())
        Prefixes.emplace(UpperCase(P->ClassName()) + ".", true);
    for (int I = 0; I < Natives.Count(); ++I) {
      const TFunListItem& F = Natives.Items(I);
      // Properties follow ShowVars and everything else ShowProcs. Setters are dropped, so a
      // property with both a getter and a setter appears once.
      if (F.IsProperty ? F.IsSetter || !Options.ShowVars : !Options.ShowProcs) continue;
      const size_t Dot = F.Name.find('.');
      if (Dot == String::npos) continue;
      // The dot stays in the key: "TList.Count" looks up "TLIST.", and without Qualified it is
      // shown as "Count".
      const auto It = Prefixes.find(UpperCase(F.Name.substr(0, Dot + 1)));
      if (It == Prefixes.end()) continue;
      const String Name = Options.Qualified ? F.Name : F.Name.substr(Dot + 1);
      if (F.IsProperty) AddRoutine(Items, BrowserPropertyWord, Name, biProperty, It->second);
      else AddRoutine(Items, F.IsProcedure ? BrowserProcedureWord : BrowserFunctionWord, Name, biRoutine, It->second);
    }
  }
  // The kind word is part of the caption, so a class's members are grouped by that word first and
  // by name within it.
  std::stable_sort(Items.begin(), Items.end(),
                   [](const TBrowserItem& A, const TBrowserItem& B) { return CaptionLess(A.Caption, B.Caption); });
  return Items;
}
