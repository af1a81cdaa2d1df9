/*
 * Two layers of tree view are built here: one adds multiple selection to the platform tree view,
 * the other fills its nodes from a TTreeSource and keeps both sides in step. A mark is the
 * control's own selected state bit, mirrored in FSelectedNodes, while the caret node counts as
 * marked without being listed. User edits go from node to source through direct calls, and changes
 * made elsewhere come back as bus messages that reload, rename, delete or select nodes.
 * FSourceCalls is above zero during the view's own calls, so their echoes on the bus are dropped.
 * BeginUpdate and EndUpdate nest; while one is open, painting and OnSelectionChanged are held
 * back.
 */
#include "foundation/OcTreeView.h"

#include <algorithm>
#include <set>

#include "foundation/FDesigner.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/Lists.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Menus.h"

CORVANE_PUBLISHED(TCustomMSTreeView, C)
{
  C.Message(CN_NOTIFY, &TCustomMSTreeView::CNNotify);
}

CORVANE_PUBLISHED(TCustomOcTreeView, C)
{
  C.Message(OCM_ITEMTEXTSCHANGED, &TCustomOcTreeView::OCMItemTextsChanged);
  C.Message(OCM_SOURCECHANGED, &TCustomOcTreeView::OCMSourceChanged);
  C.Message(OCM_ITEMDELETED, &TCustomOcTreeView::OCMItemDeleted);
  C.Message(OCM_SELECTITEM, &TCustomOcTreeView::OCMSelectItem);
}

namespace {

// The published properties both views share, in the order forms write them.
// PublishPopupMenu publishes the protected PopupMenu (only the class itself may name its accessors).
template <class T, class P>
void PublishTreeViewProperties(TClassBuilder<T>& C, P PublishPopupMenu)
{
  C.Publish("Align");
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Ctl3D").NoDefault().Stored(&T::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HideSelection");
  C.Publish("Images");
  C.Publish("Indent");
  C.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  PublishPopupMenu(C);
  C.Publish("ReadOnly");
  C.Publish("RightClickSelect");
  C.Publish("ShowButtons");
  C.Publish("ShowHint");
  C.Publish("ShowLines");
  C.Publish("ShowRoot");
  C.Publish("SortType");
  C.Publish("StateImages");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnChanging");
  C.Publish("OnClick");
  C.Publish("OnCollapsed");
  C.Publish("OnCollapsing");
  C.Publish("OnCompare");
  C.Publish("OnDblClick");
  C.Publish("OnDeletion");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEdited");
  C.Publish("OnEditing");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnExpanded");
  C.Publish("OnExpanding");
  C.Publish("OnGetImageIndex");
  C.Publish("OnGetSelectedIndex");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnSelectionChanged", &T::OnSelectionChanged);
  C.Publish("OnStartDrag");
}

// Indexed by the Kind argument of GetNodeState and SetNodeState, so the order is fixed and both
// methods refuse a Kind outside 0 to 4. Kind 3, the selected bit, is the multi-selection mark used
// throughout this unit.
constexpr UINT StateBits[] = {TVIS_CUT, TVIS_DROPHILITED, 0x0001 /* TVIS_FOCUSED */, TVIS_SELECTED, TVIS_EXPANDED};

// The virtual key codes from VK_PRIOR to VK_DOWN are consecutive: Page Up, Page Down, End, Home,
// Left, Up, Right, Down. One range test therefore covers all eight.
bool IsNavigationKey(Word Key) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

}  // namespace

CORVANE_PUBLISHED(TOCTreeView, C)
{
  PublishTreeViewProperties(C, [](TClassBuilder<TOCTreeView>& B) {
    B.Property("PopupMenu", &TOCTreeView::PopupMenu, &TOCTreeView::SetPopupMenu<TPopupMenu>);
  });
  C.Property("Source", &TOCTreeView::Source, &TOCTreeView::SetSource);
}

CORVANE_PUBLISHED(TOCMSTreeView, C)
{
  // TOCTreeView does not publish Items, because its nodes come from its Source; this view has no
  // source, so its nodes are stored with the form.
  C.Publish("Items");
  PublishTreeViewProperties(C, [](TClassBuilder<TOCMSTreeView>& B) {
    B.Property("PopupMenu", &TOCMSTreeView::PopupMenu, &TOCMSTreeView::SetPopupMenu<TPopupMenu>);
  });
}

// ---------------------------------------------------------------------------------------------------
// TCustomMSTreeView

TCustomMSTreeView::TCustomMSTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
// Leaves the counter at one, so SelectionChanged stays silent while the base class tears down its
// nodes and handlers are not called on a half-destroyed view.
TCustomMSTreeView::~TCustomMSTreeView() { FUpdateCount = 1; }

void TCustomMSTreeView::BeginUpdate() { ++FUpdateCount; }

void TCustomMSTreeView::EndUpdate()
{
  // An EndUpdate without a matching BeginUpdate is ignored, so the counter cannot go below zero.
  // The repaint makes up for the WM_PAINT messages that WndProc swallowed in the meantime.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && HandleAllocated()) Invalidate();
}

void TCustomMSTreeView::SetMultiSelect(bool Value)
{
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  if (!Value) ClearMultiSelection();
}

// Silent while an update is open. Methods that change many marks close their own update first and
// then call this once, which gives the handler one event instead of one per node; inside an outer
// update even that call does nothing.
void TCustomMSTreeView::SelectionChanged(TTreeNode* Node)
{
  if (FUpdateCount == 0) OnSelectionChanged(this, Node);
}

// Asks the control itself, not FSelectedNodes, because the control also sets and clears the
// selected bit on its own when the caret moves.
bool TCustomMSTreeView::GetNodeState(TTreeNode* Node, Integer Kind)
{
  if (!Node || !Node->ItemId() || Kind < 0 || Kind > 4) return false;
  const UINT Bit = StateBits[Kind];
  return (SendMessageW(Handle(), TVM_GETITEMSTATE, WPARAM(Node->ItemId()), Bit) & Bit) != 0;
}

void TCustomMSTreeView::SetNodeState(TTreeNode* Node, Integer Kind, bool On)
{
  if (!Node || !Node->ItemId() || Kind < 0 || Kind > 4) return;
  TVITEMW Item{};
  Item.mask = TVIF_STATE | TVIF_HANDLE;
  Item.hItem = Node->ItemId();
  Item.stateMask = StateBits[Kind];
  Item.state = On ? StateBits[Kind] : 0;
  SendMessageW(Handle(), TVM_SETITEMW, 0, LPARAM(&Item));
  // The other kinds are plain display states. A change of the mark is mirrored in FSelectedNodes,
  // where the search keeps a node from being listed twice, and is then announced even if the state
  // was already the wanted one.
  if (Kind != 3) return;
  auto Found = std::find(FSelectedNodes.begin(), FSelectedNodes.end(), Node);
  if (On && Found == FSelectedNodes.end()) FSelectedNodes.push_back(Node);
  if (!On && Found != FSelectedNodes.end()) FSelectedNodes.erase(Found);
  SelectionChanged(Node);
}

// The result is in tree order, top to bottom, whatever order the nodes were marked in. The caret
// node is included even when its state bit is off.
std::vector<TTreeNode*> TCustomMSTreeView::MarkedNodes()
{
  std::vector<TTreeNode*> Marked;
  for (TTreeNode* Node = Items()->GetFirstNode(); Node; Node = Node->GetNext())
    if (Node == Selected() || GetNodeState(Node, 3)) Marked.push_back(Node);
  return Marked;
}

void TCustomMSTreeView::SelectAll()
{
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  for (TTreeNode* Node = Items()->GetFirstNode(); Node; Node = Node->GetNext())
    if (Node != Selected()) SetNodeState(Node, 3, true);
}

void TCustomMSTreeView::ClearMultiSelection()
{
  FAnchor = nullptr;
  FSelecting = false;
  if (!FSelectedNodes.empty()) {
    BeginUpdate();
    TScopeExit Done([this] { EndUpdate(); });
    TTreeNode* Focused = HandleAllocated() ? Selected() : nullptr;
    // Walks a copy because SetNodeState erases each node from FSelectedNodes, which would
    // invalidate the iteration. The caret node keeps its highlight and is dropped from the list by
    // the clear() that follows.
    for (TTreeNode* Node : std::vector<TTreeNode*>(FSelectedNodes))
      if (Node != Focused) SetNodeState(Node, 3, false);
    FSelectedNodes.clear();
  }
  SelectionChanged(HandleAllocated() ? Selected() : nullptr);
}

// Keeps the marked nodes that have no marked ancestor at any depth. With A, its child B and B's
// child C, marking A and C gives just A, although B between them is unmarked.
std::vector<TTreeNode*> TCustomMSTreeView::TopmostMarkedNodes()
{
  std::vector<TTreeNode*> Topmost = MarkedNodes();
  // A separate set of the full selection is needed because erase_if rearranges Topmost while the
  // ancestors are still being looked up.
  std::set<TTreeNode*> Marked(Topmost.begin(), Topmost.end());
  std::erase_if(Topmost, [&](TTreeNode* Node) {
    for (TTreeNode* P = Node->Parent(); P; P = P->Parent())
      if (Marked.count(P)) return true;
    return false;
  });
  return Topmost;
}

void TCustomMSTreeView::DeleteSelected()
{
  // A marked node inside another marked one goes with it: deleting it again would free it twice.
  std::vector<TTreeNode*> Doomed = TopmostMarkedNodes();
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  for (TTreeNode* Node : Doomed) Node->Delete();
}

// Sets or clears the mark on the nodes between two ends, both included and given in either order:
// From at index 7 and To at 3 cover 3 to 7. Nodes hidden in collapsed branches are passed over,
// and a null end makes the call do nothing.
void TCustomMSTreeView::MarkRange(TTreeNode* From, TTreeNode* To, bool On)
{
  if (!From || !To) return;
  Integer A = From->AbsoluteIndex(), B = To->AbsoluteIndex();
  if (A > B) std::swap(A, B);
  BeginUpdate();
  {
    TScopeExit Done([this] { EndUpdate(); });
    for (TTreeNode* Node = Items()->GetFirstNode(); Node; Node = Node->GetNext()) {
      const Integer I = Node->AbsoluteIndex();
      if (I >= A && I <= B && Node->IsVisible()) SetNodeState(Node, 3, On);
    }
  }
  SelectionChanged(Selected());
}

// A plain click drops the marks and lets the control select. Ctrl toggles the clicked node, and
// Shift marks the range from FAnchor, which starts as the caret node at the first modified click
// or key and stays until the marks are cleared.
void TCustomMSTreeView::LeftButtonDown(TMessage& Message)
{
  const bool Ctrl = (Message.WParam & MK_CONTROL) != 0;
  const bool Shift = (Message.WParam & MK_SHIFT) != 0;
  if (!Ctrl && !Shift) {
    ClearMultiSelection();
    TCustomTreeView::WndProc(Message);
    return;
  }
  if (!FAnchor) FAnchor = Selected();
  FSelecting = true;
  TScopeExit Reset([this] { FSelecting = false; });
  // The coordinates are signed 16-bit values: a low word of 0xFFFB means -5, not 65531, when the
  // pointer is left of the window.
  const POINT P{SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam))};
  TTreeNode* Clicked = GetNodeAt(P.x, P.y);
  TTreeNode* Previous = Selected();
  if (Ctrl) {
    // Has to be read before the inherited handler runs, since that moves the caret to the clicked
    // node and marks it.
    const bool WasMarked = Clicked && GetNodeState(Clicked, 3);
    BeginUpdate();
    {
      TScopeExit Done([this] { EndUpdate(); });
      TCustomTreeView::WndProc(Message);
      if (Clicked && WasMarked) {
        // The caret is taken off the node first, because MarkedNodes counts the caret node
        // whatever its bit says. Ctrl+clicking the caret node B while A is marked thus leaves A
        // alone selected.
        SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, 0);
        SetNodeState(Clicked, 3, false);
      } else if (Clicked && Selected() != Clicked) {
        SetSelected(Clicked);
      }
      if (Clicked && !WasMarked) SetNodeState(Clicked, 3, true);
      // Moving the caret clears the highlight of the node it leaves, so the former caret node is
      // marked again to stay in the selection.
      if (Previous && Previous != Clicked) SetNodeState(Previous, 3, true);
    }
    SelectionChanged(Selected());
    return;
  }
  BeginUpdate();
  {
    TScopeExit Done([this] { EndUpdate(); });
    TCustomTreeView::WndProc(Message);
    // The old range is cleared before the new one is marked; the reverse order would wipe the
    // overlap. With the anchor at 2, the old caret at 6 and a click on 4, rows 2 to 6 are cleared
    // and then 2 to 4 marked.
    MarkRange(FAnchor, Previous, false);
    MarkRange(FAnchor, Clicked, true);
  }
  SelectionChanged(Selected());
}

void TCustomMSTreeView::KeyDownWithShift(TMessage& Message, Word Key)
{
  FSelecting = true;
  TScopeExit Reset([this] { FSelecting = false; });
  if (!FAnchor) FAnchor = Selected();
  TTreeNode* Old = Selected();
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME) {
    BeginUpdate();
    {
      TScopeExit Done([this] { EndUpdate(); });
      TCustomTreeView::WndProc(Message);
      // These keys can jump over many rows, so whole ranges are redone. With the anchor at 5 and
      // the caret at 8, Shift+Home clears 0 to 8 and then marks 0 to 5.
      MarkRange(Old, Selected(), false);
      MarkRange(FAnchor, Selected(), true);
    }
    SelectionChanged(Selected());
    return;
  }
  FDirection = Key == VK_LEFT || Key == VK_UP ? 1 : 0;
  TCustomTreeView::WndProc(Message);
  TTreeNode* New = Selected();
  // At the end of the tree the caret does not move, and the marks are left as they are.
  if (!Old || New == Old || !FAnchor) return;
  const Integer Left = Old->AbsoluteIndex(), From = FAnchor->AbsoluteIndex();
  // Tells whether the selection is growing away from the anchor or shrinking towards it. With the
  // anchor at 5 and the caret at 7, Down keeps 7 and marks 8, while Up unmarks 7 and keeps 6.
  const bool AnchorSide = FDirection == 0 ? Left >= From : Left <= From;
  SetNodeState(Old, 3, AnchorSide);
  if (New) SetNodeState(New, 3, true);
}

void TCustomMSTreeView::WndProc(TMessage& Message)
{
  switch (Message.Msg) {
    case WM_PAINT:
      if (FUpdateCount > 0) {
        // Without validating the area, Windows would keep sending WM_PAINT for as long as the
        // update is open.
        ValidateRect(WindowHandle(), nullptr);
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (FUpdateCount > 0) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
      if (FMultiSelect && !IsEditing() && !ComponentState().Contains(csDesigning)) {
        LeftButtonDown(Message);
        return;
      }
      break;
    case WM_KEYDOWN:
      if (FMultiSelect && !IsEditing()) {
        const Word Key = Word(Message.WParam);
        const bool Shift = GetKeyState(VK_SHIFT) < 0, Ctrl = GetKeyState(VK_CONTROL) < 0;
        if (Shift && IsNavigationKey(Key)) {
          KeyDownWithShift(Message, Key);
          return;
        }
        // Plain navigation drops the marks before the caret moves. With Ctrl held they are kept.
        if (!Shift && !Ctrl && IsNavigationKey(Key)) ClearMultiSelection();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomTreeView::WndProc(Message);
      // The colours of marked rows depend on the focus, see CNNotify, so every row has to be
      // repainted and not just the caret row.
      if (HandleAllocated()) Invalidate();
      return;
    default: break;
  }
  TCustomTreeView::WndProc(Message);
}

void TCustomMSTreeView::CNNotify(TWMNotify& Message)
{
  // The control itself stops painting marks besides its caret item after a right-click (Wine): the view
  // paints every marked item as selected.
  if (Message.NMHdr->code == UINT(NM_CUSTOMDRAW) && FMultiSelect) {
    auto* Draw = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.NMHdr);
    if (Draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
      // The control sends the per-item stage below just when this reply asks for it.
      Message.Result = CDRF_NOTIFYITEMDRAW;
      return;
    }
    if (Draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      const auto Item = reinterpret_cast<HTREEITEM>(Draw->nmcd.dwItemSpec);
      const bool Marked = SendMessageW(WindowHandle(), TVM_GETITEMSTATE, WPARAM(Item), TVIS_SELECTED) & TVIS_SELECTED;
      if (Marked && (Focused() || !HideSelection())) {
        Draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        Draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
      }
      Message.Result = CDRF_DODEFAULT;
      return;
    }
  }
  InheritedMessage(Message);
}

void TCustomMSTreeView::Change(TTreeNode* Node)
{
  TCustomTreeView::Change(Node);
  SelectionChanged(Node);
}

void TCustomMSTreeView::Delete(TTreeNode* Node)
{
  // The node is about to be freed, so the references to it in the selection list and the anchor
  // have to go first.
  std::erase(FSelectedNodes, Node);
  if (FAnchor == Node) FAnchor = nullptr;
  TCustomTreeView::Delete(Node);
}

// ---------------------------------------------------------------------------------------------------
// TCustomOcTreeView

TCustomOcTreeView::TCustomOcTreeView(TComponent* AOwner)
    : TCustomMSTreeView(AOwner), FPopup(new TPopupMenu(this)), FDesigner(std::make_unique<TFDesigner>())
{
  RegisterListener(this);
}

TCustomOcTreeView::~TCustomOcTreeView()
{
  UnregisterListener(this);
  BeginUpdate();
  if (FSource) FSource->RemoveFreeNotification(this);
  FSource = nullptr;
}

void TCustomOcTreeView::SetSource(TTreeSource* Value)
{
  if (Value == FSource) return;
  if (FSource) FSource->RemoveFreeNotification(this);
  FSource = Value;
  if (FSource) FSource->FreeNotification(this);
  ReloadAll();
}

void TCustomOcTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomMSTreeView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSource) {
    // Cleared before the nodes are removed, so that Delete, called for each of them, does not
    // touch the source being destroyed. The nodes go because their Data would point to items of a
    // source that is gone.
    FSource = nullptr;
    if (!ComponentState().Contains(csDestroying) && HandleAllocated()) Items()->Clear();
  }
}

// Every listener hears the bus, so LParam picks out the messages of this view's source. While
// FSourceCalls is above zero the view itself caused the change and updates its own node, so
// handling the message would do the work twice.
bool TCustomOcTreeView::IsOwnMessage(const TMessage& Message) const
{
  return FSource && Message.LParam == NativeInt(FSource) && FSourceCalls == 0 &&
         !ComponentState().Contains(csDestroying);
}

// Tries the caret node before walking the whole tree. Null comes back for a nil item and for one
// without a node, and Reload takes both as a request to rebuild everything.
TTreeNode* TCustomOcTreeView::NodeOfItem(void* Item)
{
  if (!Item) return nullptr;
  if (TTreeNode* Focused = Selected(); Focused && Focused->Data() == Item) return Focused;
  for (TTreeNode* Node = Items()->GetFirstNode(); Node; Node = Node->GetNext())
    if (Node->Data() == Item) return Node;
  return nullptr;
}

void TCustomOcTreeView::LoadChildren(TTreeNode* Node)
{
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  Node->DeleteChildren();
  // A node without an item must stop here, because a nil item would make GetChildren list the top
  // items beneath it.
  if (!FSource || !Node->Data()) return;
  FSource->GetChildren(Node->Data(), [&](void* Child, const String& Text) {
    Items()->AddChildObject(Node, Text, Child);
  });
}

// Fills the children of Node one level further down, so they can show an expand button before they
// are opened. CanExpand calls it at each expansion, which keeps the loaded part one level ahead of
// the user; children already filled are not read again.
void TCustomOcTreeView::LoadAhead(TTreeNode* Node)
{
  for (TTreeNode* Child = Node->GetFirstChild(); Child; Child = Child->GetNextSibling())
    if (Child->Data() && !Child->GetFirstChild()) LoadChildren(Child);
}

void TCustomOcTreeView::Reload(void* Item)
{
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TTreeNode* Node = NodeOfItem(Item);
  BeginUpdate();
  {
    TScopeExit Done([this] { EndUpdate(); });
    if (Node) Node->DeleteChildren();
    else Items()->Clear();
    FFillNode = Node;
    // A node inside a collapsed branch is just emptied. When its parent is next expanded,
    // LoadAhead finds it childless and fills it.
    if (FSource && (!Node || Node->IsVisible())) {
      FSource->GetChildren(Node ? Node->Data() : nullptr, [&](void* Child, const String& Text) {
        if (FFillNode) Items()->AddChildObject(FFillNode, Text, Child);
        else Items()->AddObject(nullptr, Text, Child);
      });
      if (Node) {
        LoadAhead(Node);
      } else {
        for (TTreeNode* Top = Items()->GetFirstNode(); Top; Top = Top->GetNextSibling()) LoadChildren(Top);
      }
      if (TTreeNode* Focus = Node ? Node : Items()->GetFirstNode()) SetSelected(Focus);
    }
    FFillNode = nullptr;
  }
  SelectionChanged(Node);
}

TTreeNode* TCustomOcTreeView::AddNodeItem(TTreeNode* Node, const String& Text, Integer Mode)
{
  if (!FSource) return nullptr;
  ++FSourceCalls;
  TScopeExit Calls([this] { --FSourceCalls; });
  // The source goes first: if it adds nothing, no node appears, and the tree never shows an item
  // the source lacks.
  void* Item = FSource->AddItem(Node ? Node->Data() : nullptr, Text, Mode);
  if (!Item) return nullptr;
  String S = Text;
  // An empty text is replaced by the item's own name, and the node shows the text the source
  // answers, which may differ from the one asked for.
  if (S.empty()) S = FSource->SetItemText(Item, FSource->GetItemName(Item));
  TTreeNode* New;
  if (Mode == TreeAdd::Sibling || Mode == TreeAdd::FirstSibling)
    New = Items()->AddObject(Node, S, Item);
  else if (Mode == TreeAdd::Child || Mode == TreeAdd::FirstChild)
    New = Items()->AddChildObject(Node, S, Item);
  else
    New = Node ? Items()->InsertObject(Node, S, Item) : Items()->AddObject(nullptr, S, Item);
  return New;
}

void TCustomOcTreeView::DeleteNode(TTreeNode* Node)
{
  if (!Node) return;
  // Read before the node is freed, since the source still needs the item afterwards.
  void* Item = Node->Data();
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  Node->Delete();
  if (FSource && Item) {
    ++FSourceCalls;
    TScopeExit Calls([this] { --FSourceCalls; });
    FSource->DeleteItem(Item);
  }
}

void TCustomOcTreeView::DeleteSelected()
{
  for (TTreeNode* Node : TopmostMarkedNodes()) DeleteNode(Node);
}

void TCustomOcTreeView::ClearItems()
{
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  Items()->Clear();
  if (FSource) {
    ++FSourceCalls;
    TScopeExit Calls([this] { --FSourceCalls; });
    FSource->Clear();
  }
  Invalidate();
}

void TCustomOcTreeView::MoveNode(TTreeNode* Node, TTreeNode* Target, Integer Mode)
{
  if (!Node || !Target || !FSource) return;
  void* Item;
  {
    ++FSourceCalls;
    TScopeExit Calls([this] { --FSourceCalls; });
    Item = FSource->MoveItem(Node->Data(), Target->Data(), Mode);
  }
  if (!Item) return;
  // The source may have replaced the item by a new one in moving it, so the node takes over the
  // answered pointer. A nil answer has already left the node where it was.
  Node->SetData(Item);
  Node->MoveTo(Target, AttachModeOf(Mode));
}

void TCustomOcTreeView::MoveNodeUp(TTreeNode* Node)
{
  if (!Node) return;
  if (TTreeNode* Before = Node->GetPrevSibling()) MoveNode(Node, Before, TreeAdd::Insert);
}

void TCustomOcTreeView::MoveNodeDown(TTreeNode* Node)
{
  if (!Node) return;
  TTreeNode* Next = Node->GetNextSibling();
  if (!Next) return;
  // Insert places before its target, so moving down aims at the node after the next: in A, B, C,
  // moving A before C gives B, A, C. With just A and B there is no such node, and A becomes the
  // last sibling.
  if (TTreeNode* After = Next->GetNextSibling()) MoveNode(Node, After, TreeAdd::Insert);
  else MoveNode(Node, Next, TreeAdd::Sibling);
}

void TCustomOcTreeView::GetSelectedObjects(TList& List)
{
  List.Clear();
  if (!FSource) return;
  for (TTreeNode* Node : SelectedNodes())
    if (TObject* Object = FSource->ItemObject(Node->Data())) List.Add(Object);
  // The caret node may be missing from the marked nodes, so it is added at the end unless its
  // object is already listed.
  if (TTreeNode* Focused = Selected())
    if (TObject* Object = FSource->ItemObject(Focused->Data()); Object && List.IndexOf(Object) < 0) List.Add(Object);
}

TObject* TCustomOcTreeView::SelectedObject()
{
  TTreeNode* Focused = Selected();
  return FSource && Focused ? FSource->ItemObject(Focused->Data()) : nullptr;
}

bool TCustomOcTreeView::CanEdit(TTreeNode* Node)
{
  if (FSource && !FSource->Allows(Node ? Node->Data() : nullptr, TreeAllow::EditInPlace)) return false;
  return TCustomMSTreeView::CanEdit(Node);
}

void TCustomOcTreeView::Edit(TTreeNode* Node, String& S)
{
  TCustomMSTreeView::Edit(Node, S);
  // The base class runs first and may change S. The source then has the last word, and its answer
  // goes back through S, so the label shows the text the item really has.
  if (!FSource || !Node || !Node->Data()) return;
  ++FSourceCalls;
  TScopeExit Calls([this] { --FSourceCalls; });
  S = FSource->SetItemText(Node->Data(), S);
}

bool TCustomOcTreeView::CanExpand(TTreeNode* Node)
{
  const bool Allowed = TCustomMSTreeView::CanExpand(Node);
  // An expansion refused by the base class loads nothing.
  if (Allowed && Node && FSource) LoadAhead(Node);
  return Allowed;
}

void TCustomOcTreeView::Change(TTreeNode* Node)
{
  // Caret moves inside an update, such as the one Reload makes, leave the source's CurrentItem as
  // it was.
  if (FSource && UpdateCount() == 0) FSource->SetCurrentItem(Node ? Node->Data() : nullptr);
  TCustomMSTreeView::Change(Node);
}

void TCustomOcTreeView::Delete(TTreeNode* Node)
{
  if (FSource && Node && FSource->CurrentItem() == Node->Data()) FSource->SetCurrentItem(nullptr);
  TCustomMSTreeView::Delete(Node);
}

void TCustomOcTreeView::ShowContextMenu(TPoint Screen)
{
  std::unique_ptr<TComponentEditor> Editor;
  if (FSource) {
    FDesigner->SetForm(ComponentForm(FSource));
    Editor = GetComponentEditor(FSource, FDesigner.get());
  }
  TPopupMenu* Menu = FindPopupMenu(this);
  if (Menu == FPopup) Menu = nullptr;
  // This menu is not popped up itself; FPopup is shown in its place. Its OnPopup is therefore
  // called by hand, before the menu is built, so that the handler can still adjust the items.
  if (Menu) Menu->OnPopup()(Menu);
  BuildComponentMenu(Menu, FPopup, std::move(Editor));
  if (FPopup->Items()->Count() > 0) FPopup->Popup(Screen.X, Screen.Y);
}

void TCustomOcTreeView::WndProc(TMessage& Message)
{
  if (!ComponentState().Contains(csDesigning)) {
    // The common control keeps the right button's release to itself (it watches for a drag) and reports
    // the click as NM_RCLICK; taken here, it sends no WM_CONTEXTMENU after it. Shift+F10 and the menu key
    // come as WM_CONTEXTMENU.
    if (Message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == NM_RCLICK) {
      TCustomMSTreeView::WndProc(Message);
      // NM_RCLICK carries no position, so the pointer's screen position is taken from the message
      // being processed.
      const DWORD At = GetMessagePos();
      ContextMenu({SmallInt(LOWORD(At)), SmallInt(HIWORD(At))});
      Message.Result = 1;
      return;
    }
    if (Message.Msg == WM_CONTEXTMENU) {
      ContextMenu({SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam))});
      Message.Result = 1;
      return;
    }
  }
  TCustomMSTreeView::WndProc(Message);
}

void TCustomOcTreeView::ContextMenu(TPoint At)
{
  // WM_CONTEXTMENU gives -1, -1 when it comes from the keyboard. That pair is passed on to
  // DoContextPopup unconverted, so a handler can still recognise it.
  const bool FromKeyboard = At.X == -1 && At.Y == -1;
  bool Handled = false;
  DoContextPopup(FromKeyboard ? At : ScreenToClient(At), Handled);
  if (Handled) return;
  if (FromKeyboard) {
    // Under the focused node's text, else at the corner.
    TPoint Corner{0, 0};
    if (TTreeNode* Node = Selected()) {
      const TRect R = Node->DisplayRect(true);
      Corner = {R.Left, R.Bottom};
    }
    At = ClientToScreen(Corner);
  }
  ShowContextMenu(At);
}

void TCustomOcTreeView::OCMItemTextsChanged(TMessage& Message)
{
  if (!IsOwnMessage(Message)) return;
  auto* Records = reinterpret_cast<TList*>(Message.WParam);
  BeginUpdate();
  TScopeExit Done([this] { EndUpdate(); });
  for (Integer I = 0; Records && I < Records->Count(); ++I) {
    auto* Record = static_cast<TItemTextRecord*>(Records->Items(I));
    if (TTreeNode* Node = NodeOfItem(Record->Item)) Node->SetText(Record->Text);
  }
}

void TCustomOcTreeView::OCMSourceChanged(TMessage& Message)
{
  if (IsOwnMessage(Message)) Reload(reinterpret_cast<void*>(Message.WParam));
}

void TCustomOcTreeView::OCMItemDeleted(TMessage& Message)
{
  if (!IsOwnMessage(Message)) return;
  // Deletes the node alone. DeleteNode would ask the source to delete an item it has just
  // announced as deleted.
  if (TTreeNode* Node = NodeOfItem(reinterpret_cast<void*>(Message.WParam))) Node->Delete();
}

void TCustomOcTreeView::OCMSelectItem(TMessage& Message)
{
  if (!IsOwnMessage(Message)) return;
  if (TTreeNode* Node = NodeOfItem(reinterpret_cast<void*>(Message.WParam))) SetSelected(Node);
}

void RegisterOcTreeClasses()
{
  // Registration lets form streaming create these classes by name. The abstract bases, such as
  // TTreeSource, are not listed because no instance of them can be made.
  RegisterClasses({TOCTreeView::StaticClass(), TOCMSTreeView::StaticClass(), TOCListViewSource::StaticClass(),
                   TOCTreeViewSource::StaticClass(), TDOZozeSource::StaticClass(), TOCCompViewSource::StaticClass(),
                   TOcFormSource::StaticClass(), TOCCollectSource::StaticClass(), TOCStringSource::StaticClass()});
}
