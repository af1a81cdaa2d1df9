// The object browser in the environment, by real input: the tree over the whole class registry, the lists
// of each kind of node read back from the list view control, the three buttons and the qualified-symbols
// item, the window kept when closed and taken away by a package's arrival or an unload query.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "IdeInput.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenSettings.h"
#include "foundation/OCGenServices.h"
#include "ide/Environment.h"
#include "ide/HalInsp.h"
#include "ide/MainUnit.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/Menus.h"
#include "script/NativeRegistry.h"
#include "support/Screenshots.h"

namespace {

struct TShownItem {
  String Caption;
  UINT StateImage;
  int Image;
};

// The list view control's items, as the control holds them.
std::vector<TShownItem> Shown(TListView* List)
{
  HWND Wnd = List->Handle();
  std::vector<TShownItem> Items;
  const int Count = int(SendMessageW(Wnd, LVM_GETITEMCOUNT, 0, 0));
  for (int I = 0; I < Count; ++I) {
    wchar_t Text[512] = {};
    LVITEMW Item{};
    Item.mask = LVIF_TEXT | LVIF_STATE | LVIF_IMAGE;
    Item.iItem = I;
    Item.stateMask = LVIS_STATEIMAGEMASK;
    Item.pszText = Text;
    Item.cchTextMax = 512;
    SendMessageW(Wnd, LVM_GETITEMW, 0, LPARAM(&Item));
    Items.push_back({FromWide(Text), (Item.state & LVIS_STATEIMAGEMASK) >> 12, Item.iImage});
  }
  return Items;
}

bool Has(const std::vector<TShownItem>& Items, const String& Caption)
{
  return std::any_of(Items.begin(), Items.end(), [&](const TShownItem& I) { return I.Caption == Caption; });
}

const TShownItem* Find(const std::vector<TShownItem>& Items, const String& Caption)
{
  for (const TShownItem& I : Items)
    if (I.Caption == Caption) return &I;
  return nullptr;
}

using IdeInput::CentreOf;

// Clicks the tree node's text, scrolled into view first.
void ClickNode(THalInspForm* B, TTreeNode* Node)
{
  Node->MakeVisible();
  IdeInput::Pump(30);
  const TRect R = Node->DisplayRect(true);
  IdeInput::ClickAt(B->ObjectTree->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
}

const String P = "property    ", Pr = "procedure ", F = "function    ";

TEST(ObjectBrowser, ShowsWhatAScriptCanCallByRealInput)
{
  // Settings of its own: other test programs running beside it open the browser too, and store where it was.
  IdeInput::TOwnSettings OwnSettings{"Browser test"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  ASSERT_TRUE(Main->Item("B&rowser")->Enabled());
  EXPECT_TRUE(Main->BrowseButton->Enabled());
  IdeInput::ClickAt(CentreOf(Main->BrowseButton));
  THalInspForm* B = ObjectBrowser();
  ASSERT_NE(B, nullptr);
  ASSERT_TRUE(IdeInput::PumpUntil([&] { return B->Visible() && IsWindowVisible(B->Handle()); }));
  EXPECT_EQ(B->Caption(), "Object Browser");
  EXPECT_EQ(Screen->Cursor(), crDefault);
  SetForegroundWindow(B->Handle());
  IdeInput::Pump(60);

  // At the start "Consts" is selected and lists every constant once.
  ASSERT_NE(B->ObjectTree->Selected(), nullptr);
  EXPECT_EQ(B->ObjectTree->Selected()->Text(), "Consts");
  std::vector<TShownItem> L = Shown(B->PropList);
  EXPECT_EQ(int(L.size()), ResConstList().Count());
  EXPECT_TRUE(Has(L, "MBOK") && Has(L, "CLNAVY"));
  for (int I = 0; I < ResConstList().Count(); ++I) EXPECT_TRUE(Has(L, ResConstList().Names(I))) << ResConstList().Names(I);
  EXPECT_TRUE(std::is_sorted(L.begin(), L.end(),
                             [](const TShownItem& X, const TShownItem& Y) { return CompareText(X.Caption, Y.Caption) < 0; }));
  // The roots in their sorted order, all expanded.
  std::vector<String> Roots;
  for (TTreeNode* N = B->ObjectTree->Items()->GetFirstNode(); N; N = N->GetNextSibling()) {
    Roots.push_back(N->Text());
    EXPECT_TRUE(N->Expanded() || !N->HasChildren()) << N->Text();
  }
  EXPECT_EQ(Roots, (std::vector<String>{"Consts", "Functions", "Objects", "Procedures"}));

  // One TObject; every class of the registry has its node under its parent's.
  Integer TObjects = 0;
  for (TTreeNode* N = B->ObjectTree->Items()->GetFirstNode(); N; N = N->GetNext()) TObjects += N->Text() == "TObject";
  EXPECT_EQ(TObjects, 1);
  TList Classes;
  OCApplication->ClassItems()->GetRegisteredClasses(&Classes);
  ASSERT_GT(Classes.Count(), 50);
  for (Integer I = 0; I < Classes.Count(); ++I) {
    auto C = static_cast<TClass>(Classes.Items(I));
    TTreeNode* N = B->ClassNode(C->ClassName());
    ASSERT_NE(N, nullptr) << C->ClassName();
    if (C->ClassParent()) {
      EXPECT_EQ(N->Parent()->Text(), C->ClassParent()->ClassName()) << C->ClassName();
    }
  }
  EXPECT_NE(B->ClassNode("TTable"), nullptr);

  // The routines, each under one root.
  ClickNode(B, B->ObjectTree->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling()->GetNextSibling());
  ASSERT_EQ(B->ObjectTree->Selected()->Text(), "Procedures");
  const std::vector<TShownItem> Procs = Shown(B->PropList);
  EXPECT_TRUE(Has(Procs, Pr + "RUNFORM") && Has(Procs, Pr + "PRINT"));
  EXPECT_FALSE(Has(Procs, Pr + "RUNMACRO"));
  ClickNode(B, B->ObjectTree->Items()->GetFirstNode()->GetNextSibling());
  ASSERT_EQ(B->ObjectTree->Selected()->Text(), "Functions");
  const std::vector<TShownItem> Funcs = Shown(B->PropList);
  EXPECT_TRUE(Has(Funcs, F + "RUNMACRO") && Has(Funcs, F + "INTTOSTR") && Has(Funcs, F + "FORMAT"));
  Integer Routines = 0;
  for (int I = 0; I < FunList().Count(); ++I) {
    const TFunListItem& R = FunList().Items(I);
    if (R.Name.find('.') != String::npos || R.IsSetter) continue;
    ++Routines;
    EXPECT_NE(Has(Procs, Pr + R.Name), Has(Funcs, F + R.Name)) << R.Name;
  }
  EXPECT_EQ(size_t(Routines), Procs.size() + Funcs.size());

  // TButton by a click: its own members only, qualified.
  TTreeNode* ButtonNode = B->ClassNode("TButton");
  ASSERT_NE(ButtonNode, nullptr);
  ClickNode(B, ButtonNode);
  ASSERT_EQ(B->ObjectTree->Selected(), ButtonNode);
  L = Shown(B->PropList);
  for (const char* Member : {"procedure TBUTTON.CLICK", "property    TBUTTON.CANCEL", "property    TBUTTON.DEFAULT",
                             "property    TBUTTON.MODALRESULT"})
    EXPECT_TRUE(Has(L, Member)) << Member;
  EXPECT_TRUE(std::all_of(L.begin(), L.end(), [](const TShownItem& I) { return I.Caption.find(" TBUTTON.") != String::npos; }));
  EXPECT_FALSE(std::any_of(L.begin(), L.end(), [](const TShownItem& I) { return I.Caption.ends_with("_SET"); }));
  const size_t Own = L.size();
  // "Inherited": the ancestors' members too, marked; TObject's among them.
  IdeInput::ClickAt(CentreOf(B->showinherited));
  EXPECT_TRUE(B->showinherited->Down() && B->ShowInherited);
  L = Shown(B->PropList);
  EXPECT_GT(L.size(), Own);
  const TShownItem* Left = Find(L, P + "TCONTROL.LEFT");
  ASSERT_NE(Left, nullptr);
  EXPECT_EQ(Left->StateImage, UINT(biInherited + 1));  // the control counts state images from 1
  EXPECT_EQ(Find(L, "procedure TBUTTON.CLICK")->StateImage, 0u);
  // The columns are wide enough for every caption: no name is cut short.
  const LRESULT Column = SendMessageW(B->PropList->Handle(), LVM_GETCOLUMNWIDTH, 0, 0);
  for (const TShownItem& I : L)
    EXPECT_LT(SendMessageW(B->PropList->Handle(), LVM_GETSTRINGWIDTHW, 0, LPARAM(ToWide(I.Caption).c_str())), Column)
        << I.Caption;
  for (const char* Ancestor : {" TWINCONTROL.", " TCONTROL.", " TCOMPONENT.", " TPERSISTENT.", " TOBJECT."})
    EXPECT_TRUE(std::any_of(L.begin(), L.end(), [&](const TShownItem& I) { return I.Caption.find(Ancestor) != String::npos; }))
        << Ancestor;
  // Variables off: no property; procedures off too: nothing; both back.
  IdeInput::ClickAt(CentreOf(B->showvars));
  L = Shown(B->PropList);
  EXPECT_FALSE(B->ShowVars);
  EXPECT_FALSE(L.empty());
  EXPECT_FALSE(std::any_of(L.begin(), L.end(), [&](const TShownItem& I) { return I.Caption.starts_with(P); }));
  IdeInput::ClickAt(CentreOf(B->showprocs));
  EXPECT_TRUE(Shown(B->PropList).empty());
  IdeInput::ClickAt(CentreOf(B->showvars));
  IdeInput::ClickAt(CentreOf(B->showprocs));
  EXPECT_TRUE(B->ShowVars && B->ShowProcs);
  // The pop-up menu's item by a right click and its key: the names lose their class.
  WidgetsTesting::MoveMouseTo(CentreOf(B->PropList));
  WidgetsTesting::MouseButtonAt(CentreOf(B->PropList), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  IdeInput::QueueKey('Q');
  IdeInput::PumpUntil([&] { return !B->Qualified; });
  EXPECT_FALSE(B->N4->Checked());
  L = Shown(B->PropList);
  EXPECT_TRUE(Has(L, P + "LEFT") && Has(L, "procedure CLICK"));
  EXPECT_FALSE(Has(L, P + "TCONTROL.LEFT"));

  if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
    Screenshots::WriteShot(Screenshots::SettledCapture(B), String(Dir) + "\\Browser.bmp");

  // The edge cases as rows: a node clicked, the buttons and the qualified item set by real input, then
  // captions that must be shown (with their image and state image) or must not.
  struct TShows {
    const char* Caption;
    int Image;       // -1: none
    UINT State;      // the control's state image: biInherited + 1 when inherited, 0 when not
  };
  struct Row {
    const char* Node;
    bool Vars, Procs, Inherited, Qualified;
    std::vector<TShows> Present;
    std::vector<const char*> Absent;
  };
  const Row Rows[] = {
      {"Consts", true, true, false, true, {{"MBOK", -1, 0}, {"CLNAVY", -1, 0}}, {"property    MBOK"}},
      {"Objects", true, true, false, true, {{"TButton", -1, 0}, {"TTable", -1, 0}, {"TControl", -1, 0}}, {}},
      {"TControl", true, true, false, true, {{"property    TCONTROL.LEFT", biProperty, 0}}, {"property    LEFT"}},
      {"TControl", true, true, false, false, {{"property    LEFT", biProperty, 0}}, {"property    TCONTROL.LEFT"}},
      {"TButton",
       true, true, false, true,
       {{"procedure TBUTTON.CLICK", biRoutine, 0}, {"property    TBUTTON.CANCEL", biProperty, 0},
        {"property    TBUTTON.DEFAULT", biProperty, 0}, {"property    TBUTTON.MODALRESULT", biProperty, 0}},
       {"property    TCONTROL.LEFT", "property    TBUTTON.CANCEL_SET"}},
      {"TButton",
       true, true, true, true,
       {{"procedure TBUTTON.CLICK", biRoutine, 0}, {"property    TCONTROL.LEFT", biProperty, biInherited + 1}},
       {}},
      {"TButton", false, true, false, true, {{"procedure TBUTTON.CLICK", biRoutine, 0}}, {"property    TBUTTON.CANCEL"}},
      {"TButton", true, false, false, true, {{"property    TBUTTON.CANCEL", biProperty, 0}}, {"procedure TBUTTON.CLICK"}},
      {"TTable",
       true, true, false, true,
       {{"function    TTABLE.FINDKEY", biRoutine, 0}, {"procedure TTABLE.SETRANGE", biRoutine, 0},
        {"property    TTABLE.TABLENAME", biProperty, 0}},
       {"procedure TDATASET.OPEN", "property    TDATASET.ACTIVE"}},
      {"TTable",
       true, true, true, true,
       {{"procedure TDATASET.OPEN", biRoutine, biInherited + 1}, {"property    TDATASET.ACTIVE", biProperty, biInherited + 1},
        {"function    TTABLE.FINDKEY", biRoutine, 0}},
       {}},
      {"Procedures", true, true, false, true, {{"procedure RUNFORM", biRoutine, 0}, {"procedure PRINT", biRoutine, 0}},
       {"procedure RUNMACRO", "function    RUNMACRO"}},
      {"Functions", true, true, false, true,
       {{"function    RUNMACRO", biRoutine, 0}, {"function    INTTOSTR", biRoutine, 0}, {"function    FORMAT", biRoutine, 0}},
       {"procedure RUNMACRO"}},
  };
  auto NodeNamed = [&](const String& Text) {
    for (TTreeNode* N = B->ObjectTree->Items()->GetFirstNode(); N; N = N->GetNext())
      if (N->Text() == Text) return N;
    return static_cast<TTreeNode*>(nullptr);
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(String(R.Node) + (R.Vars ? " vars" : "") + (R.Procs ? " procs" : "") + (R.Inherited ? " inherited" : "") +
                 (R.Qualified ? " qualified" : ""));
    TTreeNode* Node = NodeNamed(R.Node);
    ASSERT_NE(Node, nullptr);
    ClickNode(B, Node);
    ASSERT_EQ(B->ObjectTree->Selected(), Node);
    const std::pair<TSpeedButton*, bool> Buttons[] = {
        {B->showvars, R.Vars}, {B->showprocs, R.Procs}, {B->showinherited, R.Inherited}};
    for (const auto& [Button, Down] : Buttons)
      if (Button->Down() != Down) IdeInput::ClickAt(CentreOf(Button));
    if (B->Qualified != R.Qualified) {
      WidgetsTesting::MoveMouseTo(CentreOf(B->PropList));
      WidgetsTesting::MouseButtonAt(CentreOf(B->PropList), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      IdeInput::QueueKey('Q');
      IdeInput::PumpUntil([&] { return B->Qualified == R.Qualified; });
    }
    ASSERT_EQ(B->ShowVars, R.Vars);
    ASSERT_EQ(B->ShowProcs, R.Procs);
    ASSERT_EQ(B->ShowInherited, R.Inherited);
    ASSERT_EQ(B->Qualified, R.Qualified);
    L = Shown(B->PropList);
    for (const TShows& Want : R.Present) {
      const TShownItem* Item = Find(L, Want.Caption);
      ASSERT_NE(Item, nullptr) << Want.Caption;
      EXPECT_EQ(Item->Image, Want.Image) << Want.Caption;
      EXPECT_EQ(Item->StateImage, Want.State) << Want.Caption;
    }
    for (const char* Caption : R.Absent) EXPECT_FALSE(Has(L, Caption)) << Caption;
  }
  // Back to the start's options.
  if (!B->showvars->Down()) IdeInput::ClickAt(CentreOf(B->showvars));
  if (!B->showprocs->Down()) IdeInput::ClickAt(CentreOf(B->showprocs));
  if (!B->Qualified) B->N4->Click();

  // Over the whole registry: each member of a class with a node is listed under that node.
  ASSERT_TRUE(B->Qualified);
  if (B->showinherited->Down()) IdeInput::ClickAt(CentreOf(B->showinherited));
  ASSERT_FALSE(B->ShowInherited);
  for (Integer I = 0; I < Classes.Count(); ++I) {
    auto C = static_cast<TClass>(Classes.Items(I));
    B->ObjectTree->SetSelected(B->ClassNode(C->ClassName()));
    L = Shown(B->PropList);
    const String Prefix = UpperCase(C->ClassName()) + ".";
    for (int J = 0; J < FunList().Count(); ++J) {
      const TFunListItem& M = FunList().Items(J);
      if (!M.IsSetter && M.Name.starts_with(Prefix)) {
        EXPECT_TRUE(Has(L, (M.IsProperty ? P : M.IsProcedure ? Pr : F) + M.Name)) << M.Name;
      }
    }
  }

  // Closing hides; the command shows the same window, where it was.
  B->SetBounds(40, 50, 600, 400);
  B->Close();
  IdeInput::Pump(30);
  EXPECT_FALSE(B->Visible());
  Main->Execute("B&rowser");
  EXPECT_EQ(ObjectBrowser(), B);
  EXPECT_TRUE(B->Visible());
  EXPECT_EQ(B->BoundsRect(), Rect(40, 50, 640, 450));

  // An unload query takes it away and never vetoes; the next command builds a new one at the same place.
  HWND Old = B->Handle();
  EXPECT_TRUE(QueryListeners(nullptr, OCM_QUERYUNLOADPACKAGE, 0, 0));
  EXPECT_EQ(ObjectBrowser(), nullptr);
  IdeInput::PumpUntil([&] { return !IsWindow(Old); });
  EXPECT_FALSE(IsWindow(Old));
  Main->Execute("B&rowser");
  B = ObjectBrowser();
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->Left(), 40);
  EXPECT_EQ(B->Top(), 50);
  EXPECT_EQ(B->ObjectTree->Selected()->Text(), "Consts");
  Old = B->Handle();
  Broadcast(nullptr, OCM_PACKAGELOADED, 0, 0);
  EXPECT_EQ(ObjectBrowser(), nullptr);
  IdeInput::PumpUntil([&] { return !IsWindow(Old); });
  EXPECT_FALSE(IsWindow(Old));

  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

}  // namespace
