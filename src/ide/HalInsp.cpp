/*
 * Shows the script engine's classes, routines and constants in a window with a tree and a list, at
 * most one such window being held in Browser. BuildTree fills FNodes and the tree together, and
 * each tree node leads back to its entry by index. Selecting a node or clicking a toggle ends in
 * RefreshList, which fills the list anew from the selected entry and the current flags. The window
 * listens on the bus and is taken away when packages change, so a later showing starts from a
 * fresh tree.
 */
#include "ide/HalInsp.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "foundation/OCGen.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "foundation/ocsplit.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"
#include "script/NativeRegistry.h"

CORVANE_PUBLISHED(THalInspForm, C)
{
  C.Message(OCM_PACKAGELOADED, &THalInspForm::OCMClose);
  C.Message(OCM_QUERYUNLOADPACKAGE, &THalInspForm::OCMClose);
}

namespace {

// The browser now in use, or null. CloseObjectBrowser clears it before the form is destroyed, and
// the destructor clears it when the form goes some other way.
THalInspForm* Browser = nullptr;

// The name the window's place is stored under; restoring and both places that save must use the
// same one.
constexpr const char* Placement = "Browser";

}  // namespace

// Makes the controls in code, restores the kept place, joins the bus and fills the tree last,
// because BuildTree reads the toggle buttons and N4.
THalInspForm::THalInspForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("HalInspForm");
  SetCaption("Object Browser");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 587, 394);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(30);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption("");
  Panel1->SetParent(this);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetCaption("Show");
  Label1->SetBounds(8, 8, 30, 13);
  Label1->SetParent(Panel1);
  const struct {
    TSpeedButton*& Field;
    const char* Name;
    const char* Hint;
    const char* Caption;
    bool Down;
    void (THalInspForm::*Click)(TObject*);
  } Buttons[] = {{showvars, "showvars", "Variables", "Vars", true, &THalInspForm::ShowVarsClick},
                 {showprocs, "showprocs", "Function/Procedures", "Procs", true, &THalInspForm::ShowProcsClick},
                 {showinherited, "showinherited", "Inherited", "Inherited", false, &THalInspForm::ShowInheritedClick}};
  Integer X = 44, Group = 1;
  for (const auto& B : Buttons) {
    auto* Button = new TSpeedButton(this);
    Button->SetName(B.Name);
    Button->SetHint(B.Hint);
    Button->SetShowHint(true);
    Button->SetCaption(B.Caption);
    // Each button has a group of its own (1, 2, 3). Together with AllowAllUp this makes it an
    // independent toggle that a second click releases; in a shared group, pressing one would
    // release the others.
    Button->SetGroupIndex(Group++);
    Button->SetAllowAllUp(true);
    Button->SetDown(B.Down);
    Button->SetBounds(X, 3, 60, 24);
    Button->SetParent(Panel1);
    // Buttons are 60 wide with a gap of 2, so they start at 44, 106 and 168.
    X += 62;
    // Field is a reference to the form's own pointer, so this sets showvars, showprocs and
    // showinherited, which the lines after the loop use.
    B.Field = Button;
  }
  showvars->FOnClick = TNotifyEvent(Bind<&THalInspForm::ShowVarsClick>(this));
  showprocs->FOnClick = TNotifyEvent(Bind<&THalInspForm::ShowProcsClick>(this));
  showinherited->FOnClick = TNotifyEvent(Bind<&THalInspForm::ShowInheritedClick>(this));

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);

  ObjectTree = new TTreeView(this);
  ObjectTree->SetName("ObjectTree");
  ObjectTree->SetAlign(alLeft);
  ObjectTree->SetWidth(200);
  ObjectTree->SetReadOnly(true);
  // Keeps the selected node marked while the focus is in the list, so it stays clear whose members
  // are shown.
  ObjectTree->SetHideSelection(false);
  ObjectTree->SetParent(this);

  OCSplitter1 = new TOCSplitter(this);
  OCSplitter1->SetName("OCSplitter1");
  OCSplitter1->SetAlign(alLeft);
  OCSplitter1->SetLeft(200);
  OCSplitter1->SetSaveState(true);
  OCSplitter1->SetParent(this);

  PropList = new TListView(this);
  PropList->SetName("PropList");
  PropList->SetAlign(alClient);
  PropList->SetViewStyle(vsList);
  PropList->SetShowColumnHeaders(false);
  PropList->SetReadOnly(true);
  PropList->SetHideSelection(false);
  PropList->SetParent(this);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  N4 = new TMenuItem(this);
  N4->SetName("N4");
  N4->SetCaption("&Qualified symbols");
  N4->SetChecked(true);
  N4->SetOnClick(TNotifyEvent(Bind<&THalInspForm::N4Click>(this)));
  PopupMenu1->Items()->Add(N4);
  SetPopupMenu(PopupMenu1);

  RestoreFormPlacement(this, Placement);
  // Centred only the first time: a placement kept from before stands where it was.
  if (Left() != 0 || Top() != 0 || Width() != 587 || Height() != 394) SetPosition(poDesigned);
  RegisterListener(this);
  BuildTree();
}

// Leaves the bus first, so no message is delivered to a form that is being taken apart.
THalInspForm::~THalInspForm()
{
  UnregisterListener(this);
  if (HandleAllocated()) SaveFormPlacement(this, Placement);
  // After CloseObjectBrowser the global is null or already holds a newer browser, which must not
  // be cleared by the old one's end.
  if (Browser == this) Browser = nullptr;
}

void THalInspForm::BuildTree()
{
  // The handler is off during the rebuild, since clearing and selecting could call RefreshList
  // while the nodes and FNodes disagree. The list is refreshed once by hand below, and the handler
  // is put back last.
  ObjectTree->OnChange = TTVChangedEvent();
  std::vector<TClass> Registered;
  // Without an OCApplication the list of classes stays empty, and the tree still gets its four
  // roots and TObject.
  if (OCApplication) {
    TList Classes;
    OCApplication->ClassItems()->GetRegisteredClasses(&Classes);
    for (Integer I = 0; I < Classes.Count(); ++I) Registered.push_back(static_cast<TClass>(Classes.Items(I)));
  }
  FNodes = BuildBrowserTree(Registered);
  FClassNames = BrowserClassNames(FNodes);
  TTreeNodes* Items = ObjectTree->Items();
  Items->BeginUpdate();
  Items->Clear();
  std::vector<TTreeNode*> Made;
  Made.reserve(FNodes.size());
  for (size_t I = 0; I < FNodes.size(); ++I) {
    const TBrowserNode& N = FNodes[I];
    // Index + 1 leaves zero to mean no entry: FNodes[0] is stored as 1, and readers subtract 1
    // after checking the range.
    void* Data = reinterpret_cast<void*>(I + 1);
    // A parent comes before its children in FNodes, so its tree node is already in Made. A
    // negative Parent marks a root.
    Made.push_back(N.Parent < 0 ? Items->AddObject(nullptr, N.Text, Data)
                                : Items->AddChildObject(Made[size_t(N.Parent)], N.Text, Data));
  }
  for (TTreeNode* Node : Made)
    if (!Node->Parent()) Node->Expand(true);
  // The flags are taken from the buttons, so the first list agrees with what the buttons show.
  ShowVars = showvars->Down();
  ShowProcs = showprocs->Down();
  ShowInherited = showinherited->Down();
  Items->EndUpdate();
  if (Items->Count() > 0) {
    ObjectTree->SetSelected(Items->GetFirstNode());
    Qualified = N4->Checked();
    RefreshList();
  }
  ObjectTree->OnChange = TTVChangedEvent(Bind<&THalInspForm::ObjectTreeChange>(this));
}

// Walks the whole tree in display order. Roots have no Class and are passed over, so a root's
// caption is not mistaken for a class name.
TTreeNode* THalInspForm::ClassNode(const String& ClassName) const
{
  for (TTreeNode* N = ObjectTree->Items()->GetFirstNode(); N; N = N->GetNext()) {
    const size_t I = reinterpret_cast<size_t>(N->Data());
    if (I > 0 && I <= FNodes.size() && FNodes[I - 1].Class && SameText(FNodes[I - 1].Text, ClassName)) return N;
  }
  return nullptr;
}

// Asks BrowserItems for the node's items under the current flags and replaces the whole list. With
// nothing selected, or Data outside FNodes, the list stays as it was.
void THalInspForm::RefreshList()
{
  TTreeNode* Node = ObjectTree->Selected();
  if (!Node) return;
  const size_t I = reinterpret_cast<size_t>(Node->Data());
  if (I == 0 || I > FNodes.size()) return;
  const std::vector<TBrowserItem> Items =
      BrowserItems(FNodes[I - 1], {ShowVars, ShowProcs, ShowInherited, Qualified}, FClassNames, FunList(), ResConstList());
  TListItems* List = PropList->Items();
  List->BeginUpdate();
  List->Clear();
  for (const TBrowserItem& Item : Items) {
    TListItem* L = List->Add();
    L->SetCaption(Item.Caption);
    L->SetImageIndex(Item.ImageIndex);
    L->SetStateIndex(Item.StateIndex);
  }
  List->EndUpdate();
  // The list style's columns are of one width, the control's default cuts long member names short.
  Integer Width = 0;
  for (const TBrowserItem& Item : Items)
    Width = std::max(Width, Integer(SendMessageW(PropList->Handle(), LVM_GETSTRINGWIDTHW, 0,
                                                 LPARAM(ToWide(Item.Caption).c_str()))));
  // The measured width covers the text alone, so 24 pixels are added: a longest caption of 150
  // gives columns of 174. An empty list measures 0 and leaves the width alone.
  if (Width > 0) SendMessageW(PropList->Handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(Width + 24, 0));
}

void THalInspForm::ObjectTreeChange(TObject*, TTreeNode*) { RefreshList(); }

// The button has already changed its Down state when the click arrives, so the flag is copied from
// it and not flipped here.
void THalInspForm::ShowVarsClick(TObject*)
{
  ShowVars = showvars->Down();
  RefreshList();
}

void THalInspForm::ShowProcsClick(TObject*)
{
  ShowProcs = showprocs->Down();
  RefreshList();
}

void THalInspForm::ShowInheritedClick(TObject*)
{
  ShowInherited = showinherited->Down();
  RefreshList();
}

// The menu item's check mark is flipped here by hand, unlike the speed buttons, and Qualified then
// follows it.
void THalInspForm::N4Click(TObject*)
{
  N4->SetChecked(!N4->Checked());
  Qualified = N4->Checked();
  RefreshList();
}

// A loaded package or an unload query takes the window away (never vetoing): its tree would name classes
// that come or go.
void THalInspForm::OCMClose(TMessage&) { CloseObjectBrowser(); }

void ShowObjectBrowser()
{
  if (!Browser) {
    Screen->SetCursor(crHourGlass);
    try {
      // If the constructor throws, Browser stays null and the next call tries again; the cursor is
      // put back on both paths.
      Browser = new THalInspForm(Application);
    } catch (...) {
      Screen->SetCursor(crDefault);
      throw;
    }
    Screen->SetCursor(crDefault);
  }
  Browser->Show();
  // Centred the first time only: a form keeping its centring would go back to the middle at every showing,
  // wherever the user had moved it.
  Browser->SetPosition(poDesigned);
}

void CloseObjectBrowser()
{
  THalInspForm* F = Browser;
  if (!F) return;
  // Cleared before anything else, so a second call returns at once and ShowObjectBrowser makes a
  // new window instead of showing the one on its way out.
  Browser = nullptr;
  // Its place is kept now, while it still has its window: the release frees it later.
  if (F->HandleAllocated()) SaveFormPlacement(F, Placement);
  // Nameless while its release is pending: a browser opened before that must not clash with it.
  F->SetName("");
  F->Hide();
  F->Release();
}

THalInspForm* ObjectBrowser() { return Browser; }
