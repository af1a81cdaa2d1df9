// The object browser under Wine: opening it (the tree over the whole class registry, "Consts" listed) and
// selecting TButton with "Inherited" on, then closing it, against a form with the same two controls filled
// directly with the same node texts and the same list captions, shown and freed alike.
#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "ide/Environment.h"
#include "ide/HalInsp.h"
#include "ide/MainUnit.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "support/Bench.h"

namespace {

struct TShownNode {
  String Text;
  int Parent;  // index in the list, -1 for a root
};

// What the browser shows, read back from its controls: the tree, and the list's captions and images.
struct TShown {
  std::vector<TShownNode> Nodes;
  std::vector<std::pair<String, Integer>> Consts, Button;
};

std::vector<std::pair<String, Integer>> ListOf(TListView* List)
{
  std::vector<std::pair<String, Integer>> Items;
  for (Integer I = 0; I < List->Items()->Count(); ++I)
    Items.emplace_back(List->Items()->Item(I)->Caption(), List->Items()->Item(I)->ImageIndex());
  return Items;
}

THalInspForm* OpenAndSelectButton()
{
  auto* B = new THalInspForm(Application);
  B->Show();
  B->showinherited->SetDown(true);
  B->ShowInherited = true;
  B->ObjectTree->SetSelected(B->ClassNode("TButton"));
  return B;
}

void FillList(TListView* List, const std::vector<std::pair<String, Integer>>& Items)
{
  TListItems* L = List->Items();
  L->BeginUpdate();
  L->Clear();
  for (const auto& [Caption, Image] : Items) {
    TListItem* Item = L->Add();
    Item->SetCaption(Caption);
    Item->SetImageIndex(Image);
  }
  L->EndUpdate();
}

// The same controls as the browser's, set up alike, filled with the texts it showed.
void FillDirectly(const TShown& Shown)
{
  auto* Form = new TForm(Application);
  Form->SetBounds(0, 0, 587, 394);
  auto* Tree = new TTreeView(Form);
  Tree->SetAlign(alLeft);
  Tree->SetWidth(200);
  Tree->SetReadOnly(true);
  Tree->SetHideSelection(false);
  Tree->SetParent(Form);
  auto* List = new TListView(Form);
  List->SetAlign(alClient);
  List->SetViewStyle(vsList);
  List->SetShowColumnHeaders(false);
  List->SetReadOnly(true);
  List->SetHideSelection(false);
  List->SetParent(Form);
  TTreeNodes* Items = Tree->Items();
  Items->BeginUpdate();
  std::vector<TTreeNode*> Made;
  Made.reserve(Shown.Nodes.size());
  for (const TShownNode& N : Shown.Nodes)
    Made.push_back(N.Parent < 0 ? Items->Add(nullptr, N.Text) : Items->AddChild(Made[size_t(N.Parent)], N.Text));
  for (TTreeNode* Node : Made)
    if (!Node->Parent()) Node->Expand(true);
  Items->EndUpdate();
  Tree->SetSelected(Items->GetFirstNode());
  FillList(List, Shown.Consts);
  Form->Show();
  FillList(List, Shown.Button);
  Form->Hide();
  delete Form;
}

}  // namespace

int wmain()
{
  // Settings of its own, removed at the end: the browser keeps its place there.
  const String Base = String(DefaultRegistryBasePath) + "\\Browser bench";
  RegistryBasePath = Base;
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});

  TShown Shown;
  {
    auto* B = new THalInspForm(Application);
    B->Show();
    Shown.Consts = ListOf(B->PropList);
    // Each node's parent by the index it was read at: looking a node up by index walks the tree from its
    // first node, which over the whole tree took minutes under Wine.
    std::map<TTreeNode*, int> Index;
    for (TTreeNode* N = B->ObjectTree->Items()->GetFirstNode(); N; N = N->GetNext()) {
      const auto Parent = Index.find(N->Parent());
      Index[N] = int(Shown.Nodes.size());
      Shown.Nodes.push_back({N->Text(), Parent == Index.end() ? -1 : Parent->second});
    }
    delete B;
    B = OpenAndSelectButton();
    Shown.Button = ListOf(B->PropList);
    delete B;
  }
  std::printf("%zu tree nodes, %zu constants, %zu items of TButton with its ancestors'\n", Shown.Nodes.size(),
              Shown.Consts.size(), Shown.Button.size());
  bench::Case("browser opened, TButton with Inherited", 1,
              [] {
                THalInspForm* B = OpenAndSelectButton();
                B->Hide();
                delete B;
              },
              [&] { FillDirectly(Shown); });

  RegistryBasePath = DefaultRegistryBasePath;
  RegDeleteTreeW(HKEY_CURRENT_USER, ToWide("Software\\" + Base).c_str());
  Main->CloseQuery();
  delete Main;
  return 0;
}
