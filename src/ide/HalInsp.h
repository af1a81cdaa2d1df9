#pragma once
// Unit HalInsp: the object browser, a window that shows what a script can call: the registered component
// classes as a tree under four roots, and for the selected node its members, the routines or the
// constants of the script engine's registries. It changes nothing. Windows only.
#include <vector>

#include "ide/HalInspItems.h"
#include "platform/controls/Forms.h"

class TPanel;
class TLabel;
class TSpeedButton;
class TTreeView;
class TTreeNode;
class TListView;
class TStatusBar;
class TOCSplitter;
class TPopupMenu;
class TMenuItem;

class THalInspForm : public TForm {
  CORVANE_CLASS(THalInspForm, TForm, "HalInsp")
public:
  explicit THalInspForm(TComponent* AOwner);
  ~THalInspForm() override;

  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TSpeedButton *showvars = nullptr, *showprocs = nullptr, *showinherited = nullptr;
  TTreeView* ObjectTree = nullptr;
  TOCSplitter* OCSplitter1 = nullptr;
  TListView* PropList = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N4 = nullptr;

  bool Qualified = true;
  bool ShowProcs = true;
  bool ShowVars = true;
  bool ShowInherited = false;

  // The tree's node of class ClassName (any case), nullptr when none.
  TTreeNode* ClassNode(const String& ClassName) const;
  // The list again for the selected node.
  void RefreshList();

private:
  void BuildTree();
  void ObjectTreeChange(TObject* Sender, TTreeNode* Node);
  void ShowVarsClick(TObject* Sender);
  void ShowProcsClick(TObject* Sender);
  void ShowInheritedClick(TObject* Sender);
  void N4Click(TObject* Sender);
  void OCMClose(TMessage& Message);

  std::vector<TBrowserNode> FNodes;  // the tree's nodes; each tree node's Data is its index + 1
  std::vector<String> FClassNames;
};

// Creates the browser when there is none (owned by the application, under the hourglass) and shows it.
void ShowObjectBrowser();
// Takes the browser away: the global is cleared at once and the window hidden and released, so a bus
// handler may call it while the window is delivering; the next ShowObjectBrowser builds a fresh tree.
void CloseObjectBrowser();
// The browser window, nullptr when none exists.
THalInspForm* ObjectBrowser();
