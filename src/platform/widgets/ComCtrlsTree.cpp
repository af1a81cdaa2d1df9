// TTreeNode, TTreeNodes, TCustomTreeView and TTreeView.
#include "platform/widgets/ComCtrlsTree.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/ComCtrlsItems.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

using namespace ComCtrlsConst;

namespace {
// The text of a node record, and the record without it: six 4-byte fields and the length byte.
constexpr Integer NodeRecordFixed = 6 * 4 + 1;
// The length byte of a record counts to 255, so WriteNodes cuts longer texts. Record sizes thus
// run from 25 to 280 bytes with one byte per character, and to 535 with two.
constexpr Integer MaxShortString = 255;

// Each item carries its TTreeNode pointer as lParam, put there by InsertNodeItem; this is the way
// back from the control to the node.
TTreeNode* NodeOf(LPARAM Param) { return reinterpret_cast<TTreeNode*>(Param); }

// CompareStringW answers 1, 2 or 3 for less, equal and greater. Subtracting CSTR_EQUAL, which is
// 2, gives the negative, zero or positive result that the sort callbacks need.
Integer CompareTexts(const String& A, const String& B)
{
  return CompareStringW(LOCALE_USER_DEFAULT, 0, ToWide(A).c_str(), -1, ToWide(B).c_str(), -1) - CSTR_EQUAL;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TTreeNode

CORVANE_PUBLISHED(TTreeNode, C) {}

// Enters the node in the owner's FNodes, the set CNNotify looks in before it uses a pointer taken
// from an item. The node gets its item separately, from InsertNodeItem.
TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) { FOwner->FNodes.insert(this); }

// FDeleting is set first, so that neither Delete nor a notice from the control deletes the node a
// second time. The view's references to the node are cleared before OnDeletion runs, and FNodes
// forgets it last.
TTreeNode::~TTreeNode()
{
  FDeleting = true;
  TCustomTreeView* View = TreeView();
  if (View->FLastDropTarget == this) View->FLastDropTarget = nullptr;
  if (View->FDragNode == this) View->FDragNode = nullptr;
  std::erase_if(View->FWaiting, [this](const TCustomTreeView::TWaitingNode& W) { return W.Node == this; });
  try {
    View->Delete(this);
  } catch (...) {
    // An exception from an OnDeletion handler may not leave a destructor, so it is reported here
    // and the deletion goes on.
    ApplicationHandleException(View);
  }
  if (HTREEITEM Item = FItemId) {
    FItemId = nullptr;  // the control's notice for this item is then not taken for a deletion
    TTreeNode* Node = Parent();
    if (Node && !Node->FDeleting && Node->Count() == 1) {  // the parent loses its last child
      Node->SetState(TVIS_EXPANDED, false);
      Node->SetHasChildren(false);
    }
    // Deleting the item takes its whole branch along. The control sends a notice for each
    // descendant, and CNNotify deletes those nodes in turn.
    SendMessageW(View->WindowHandle(), TVM_DELETEITEM, 0, LPARAM(Item));
  }
  FOwner->FNodes.erase(this);
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

HWND TTreeNode::Handle() const { return FOwner->Handle(); }

// Fills in all fields and lets Mask choose which ones the control takes. Without an item it does
// nothing; the fields reach the control when InsertNodeItem makes one.
void TTreeNode::UpdateItem(UINT Mask)
{
  if (!FItemId) return;
  std::wstring Text = ToWide(FText);
  TVITEMW Item{};
  Item.mask = Mask | TVIF_HANDLE;
  Item.hItem = FItemId;
  Item.pszText = Text.data();
  // Images are given as callbacks: the control asks through TVN_GETDISPINFOW when it paints, so
  // the image events can choose at that moment.
  Item.iImage = I_IMAGECALLBACK;
  Item.iSelectedImage = I_IMAGECALLBACK;
  Item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  // Index 0 means no picture in both state fields. A state index of -1 becomes 0, and the overlay
  // index is shifted by one, so that -1 gives 0 and 14 gives 15.
  Item.state = INDEXTOSTATEIMAGEMASK(std::max(FStateIndex, 0)) | INDEXTOOVERLAYMASK(FOverlayIndex + 1);
  SendMessageW(Handle(), TVM_SETITEMW, 0, LPARAM(&Item));
}

// With a text sort active the node may no longer be in its place, so its siblings are sorted
// again. A root has no parent node to do this, so the view's CustomSort runs, which goes through
// the whole tree.
void TTreeNode::SetText(const String& Value)
{
  FText = Value;
  UpdateItem(TVIF_TEXT);
  TCustomTreeView* View = TreeView();
  if (InTree() && (View->FSortType == stText || View->FSortType == stBoth)) {
    if (TTreeNode* P = Parent()) P->AlphaSort();
    else View->CustomSort(nullptr, 0);
  }
}

// Data has no natural order, so a new value leads to a sort only when an OnCompare handler is
// there to judge it.
void TTreeNode::SetData(void* Value)
{
  FData = Value;
  TCustomTreeView* View = TreeView();
  if (InTree() && (View->FSortType == stData || View->FSortType == stBoth) && View->OnCompare.Assigned()) {
    if (TTreeNode* P = Parent()) P->AlphaSort();
    else View->CustomSort(nullptr, 0);
  }
}

void TTreeNode::SetImageIndex(Integer Value)
{
  FImageIndex = Value;
  UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetSelectedIndex(Integer Value)
{
  FSelectedIndex = Value;
  UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(Integer Value)
{
  // Values below -1 are stored as -1, the value for no state image.
  FStateIndex = std::max(Value, -1);
  UpdateItem(TVIF_STATE);
}

void TTreeNode::SetOverlayIndex(Integer Value)
{
  FOverlayIndex = std::clamp(Value, -1, 14);  // the control has 15 overlay slots
  UpdateItem(TVIF_STATE);
}

// The links between nodes are not kept here; they are asked of the control. A node without an
// item, such as one waiting for a window, therefore has no parent, children or siblings.
TTreeNode* TTreeNode::GetNode(UINT Relation) const
{
  if (!FItemId) return nullptr;
  auto Item = HTREEITEM(SendMessageW(Handle(), TVM_GETNEXTITEM, Relation, LPARAM(FItemId)));
  return FOwner->GetNode(Item);
}

// The answer may carry other state bits as well, so it is masked again. If StateBit holds several
// bits, one of them set is enough for true.
bool TTreeNode::GetState(UINT StateBit) const
{
  if (!FItemId) return false;
  return (SendMessageW(Handle(), TVM_GETITEMSTATE, WPARAM(FItemId), StateBit) & StateBit) != 0;
}

void TTreeNode::SetState(UINT StateBit, bool Value)
{
  if (!FItemId) return;
  TVITEMW Item{};
  Item.mask = TVIF_STATE | TVIF_HANDLE;
  Item.hItem = FItemId;
  // stateMask limits the change to the given bits and leaves the other states of the item as they
  // are.
  Item.stateMask = StateBit;
  Item.state = Value ? StateBit : 0;
  SendMessageW(Handle(), TVM_SETITEMW, 0, LPARAM(&Item));
}

TTreeNode* TTreeNode::Parent() const { return GetNode(TVGN_PARENT); }
TTreeNode* TTreeNode::GetFirstChild() const { return GetNode(TVGN_CHILD); }
TTreeNode* TTreeNode::GetNextSibling() const { return GetNode(TVGN_NEXT); }
TTreeNode* TTreeNode::GetPrevSibling() const { return GetNode(TVGN_PREVIOUS); }

// Walks all children, as the control is asked for one sibling at a time. The cost grows with their
// number.
TTreeNode* TTreeNode::GetLastChild() const
{
  TTreeNode* Node = GetFirstChild();
  while (Node)
    if (TTreeNode* Next = Node->GetNextSibling()) Node = Next;
    else break;
  return Node;
}

// Counts the ancestors, so a root has level 0.
Integer TTreeNode::Level() const
{
  Integer Result = 0;
  for (TTreeNode* Node = Parent(); Node; Node = Node->Parent()) ++Result;
  return Result;
}

Integer TTreeNode::Index() const
{
  Integer Result = 0;
  for (TTreeNode* Node = GetPrevSibling(); Node; Node = Node->GetPrevSibling()) ++Result;
  return Result;
}

// Counts the nodes before this one, depth first. With roots A and B, where A has the children A1
// and A2, B has index 3. In a large tree this is slow, as it steps back over all earlier nodes.
Integer TTreeNode::AbsoluteIndex() const
{
  Integer Result = 0;
  for (TTreeNode* Node = GetPrev(); Node; Node = Node->GetPrev()) ++Result;
  return Result;
}

// Counts the direct children, not the whole branch, and walks them on each call. Loops do better
// to step with GetNextSibling.
Integer TTreeNode::Count() const
{
  Integer Result = 0;
  for (TTreeNode* Node = GetFirstChild(); Node; Node = Node->GetNextSibling()) ++Result;
  return Result;
}

// A negative index and one past the last child both end with a null Result and raise
// ETreeViewError, so callers do not get null.
TTreeNode* TTreeNode::Item(Integer Index) const
{
  TTreeNode* Result = Index < 0 ? nullptr : GetFirstChild();
  for (Integer I = 0; Result && I < Index; ++I) Result = Result->GetNextSibling();
  if (!Result) throw ETreeViewError::CreateFmt(SListIndexError, {Index});
  return Result;
}

// Looks among the direct children; a deeper descendant, a stranger or null gives -1.
Integer TTreeNode::IndexOf(TTreeNode* Value) const
{
  Integer Result = 0;
  for (TTreeNode* Node = GetFirstChild(); Node; Node = Node->GetNextSibling(), ++Result)
    if (Node == Value) return Result;
  return -1;
}

// True if the button flag is set or a child exists. The flag can be set without children, which
// lets a program show an expand button and add the children in OnExpanding.
bool TTreeNode::HasChildren() const
{
  if (!FItemId) return false;
  TVITEMW Item{};
  Item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  Item.hItem = FItemId;
  SendMessageW(Handle(), TVM_GETITEMW, 0, LPARAM(&Item));
  return Item.cChildren > 0 || GetFirstChild() != nullptr;
}

void TTreeNode::SetHasChildren(bool Value)
{
  if (!FItemId) return;
  TVITEMW Item{};
  Item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  Item.hItem = FItemId;
  Item.cChildren = Value ? 1 : 0;
  SendMessageW(Handle(), TVM_SETITEMW, 0, LPARAM(&Item));
}

void TTreeNode::SetExpanded(bool Value)
{
  if (Value) Expand(false);
  else Collapse(false);
}

// Deselecting acts only when this node is the selected one; otherwise it would clear the selection
// of another node.
void TTreeNode::SetSelected(bool Value)
{
  if (Value) SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, LPARAM(FItemId));
  else if (Selected()) SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, 0);
}

void TTreeNode::SetFocused(bool Value) { SetState(TVIS_FOCUSED_BIT, Value); }
void TTreeNode::SetCut(bool Value) { SetState(TVIS_CUT, Value); }

// As with the selection, clearing is limited to the case where this node holds the highlight.
void TTreeNode::SetDropTarget(bool Value)
{
  if (Value) SendMessageW(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, LPARAM(FItemId));
  else if (DropTarget()) SendMessageW(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
}

// The next node depth first: the first child, else the next sibling, else the next sibling of the
// nearest ancestor that has one. After the last node of the tree it returns null.
TTreeNode* TTreeNode::GetNext() const
{
  if (TTreeNode* Child = GetFirstChild()) return Child;
  for (const TTreeNode* Node = this; Node; Node = Node->Parent())
    if (TTreeNode* Sibling = Node->GetNextSibling()) return Sibling;
  return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or the parent when
// there is no such sibling.
TTreeNode* TTreeNode::GetPrev() const
{
  TTreeNode* Node = GetPrevSibling();
  if (!Node) return Parent();
  while (TTreeNode* Last = Node->GetLastChild()) Node = Last;
  return Node;
}

// Visible here means that all ancestors are expanded. The node may still be scrolled out of the
// window.
bool TTreeNode::IsVisible() const
{
  if (!FItemId) return false;
  for (TTreeNode* Node = Parent(); Node; Node = Node->Parent())
    if (!Node->Expanded()) return false;
  return true;
}

TTreeNode* TTreeNode::GetNextVisible() const { return IsVisible() ? GetNode(TVGN_NEXTVISIBLE) : nullptr; }
TTreeNode* TTreeNode::GetPrevVisible() const { return IsVisible() ? GetNode(TVGN_PREVIOUSVISIBLE) : nullptr; }

// Tests for an ancestor at any distance. A node is not its own ancestor, and null gives false.
bool TTreeNode::HasAsParent(TTreeNode* Value) const
{
  if (!Value) return false;
  for (TTreeNode* Node = Parent(); Node; Node = Node->Parent())
    if (Node == Value) return true;
  return false;
}

// Opens or closes a node from code. The events are run here, with FManualNotify raised so that
// CNNotify does not run them again for the control's own notices.
void TTreeNode::ExpandItem(bool DoExpand, bool Recurse)
{
  if (Recurse) {
    TTreeNode* Node = this;
    do {
      Node->ExpandItem(DoExpand, false);
      // Looked up after the node was handled, so children added by an OnExpanding handler are
      // visited too. The walk ends at the first node outside this branch.
      Node = Node->GetNext();
    } while (Node && Node->HasAsParent(this));
    return;
  }
  TCustomTreeView* View = TreeView();
  // The old value is put back rather than false, since a handler may expand another node while
  // this call is still running. The scope guard does so on exceptions as well.
  bool Save = View->FManualNotify;
  View->FManualNotify = true;
  TScopeExit Finally([&] { View->FManualNotify = Save; });
  if (DoExpand ? View->CanExpand(this) : View->CanCollapse(this)) {
    SendMessageW(Handle(), TVM_EXPAND, DoExpand ? TVE_EXPAND : TVE_COLLAPSE, LPARAM(FItemId));
    if (DoExpand) View->Expand(this);
    else View->Collapse(this);
  }
}

void TTreeNode::Expand(bool Recurse) { ExpandItem(true, Recurse); }
void TTreeNode::Collapse(bool Recurse) { ExpandItem(false, Recurse); }

void TTreeNode::MakeVisible() { SendMessageW(Handle(), TVM_ENSUREVISIBLE, 0, LPARAM(FItemId)); }

bool TTreeNode::EditText()
{
  // Tells CNNotify that the edit was asked for by the program, so its focus test does not refuse
  // it.
  TFlagScope ByCode(TreeView()->FEditByCode, true);
  return SendMessageW(Handle(), TVM_EDITLABELW, 0, LPARAM(FItemId)) != 0;
}

void TTreeNode::EndEdit(bool Cancel) { SendMessageW(Handle(), TVM_ENDEDITLABELNOW, Cancel, 0); }

// The control expects the item handle in the first bytes of the RECT that it then overwrites with
// the result. If it has no rectangle to give, the result is empty.
TRect TTreeNode::DisplayRect(bool TextOnly) const
{
  RECT R{};
  if (!FItemId) return TRect{};
  *reinterpret_cast<HTREEITEM*>(&R) = FItemId;
  if (!SendMessageW(Handle(), TVM_GETITEMRECT, TextOnly, LPARAM(&R))) return TRect{};
  return Rect(R.left, R.top, R.right, R.bottom);
}

bool TTreeNode::AlphaSort() { return CustomSort(nullptr, 0); }

// Sorts the direct children and goes no deeper. Without a SortProc, Data is not used: DefaultSort
// needs the view as its parameter.
bool TTreeNode::CustomSort(TTVCompare SortProc, LPARAM Data)
{
  TVSORTCB Sort{};
  Sort.hParent = FItemId;
  Sort.lpfnCompare = SortProc ? SortProc : &TCustomTreeView::DefaultSort;
  Sort.lParam = SortProc ? Data : LPARAM(TreeView());
  return SendMessageW(Handle(), TVM_SORTCHILDRENCB, 0, LPARAM(&Sort)) != 0;
}

// Ends the object, so the pointer must not be used afterwards. If the destructor is already
// running, for instance in an OnDeletion handler, the call does nothing.
void TTreeNode::Delete()
{
  if (!FDeleting) delete this;
}

// Asks for the first child anew in each round, since deleting one changes the list. The button
// flag is cleared last, as it would otherwise remain on a node without children.
void TTreeNode::DeleteChildren()
{
  while (TTreeNode* Child = GetFirstChild()) Child->Delete();
  SetHasChildren(false);
}

// Copies the node's own values through the setters, so the control is updated and an active sort
// may move the node. Children, selection and expansion are not copied.
void TTreeNode::Assign(TPersistent* Source)
{
  auto* Node = dynamic_cast<TTreeNode*>(Source);
  if (!Node) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(Node->FText);
  SetData(Node->FData);
  SetImageIndex(Node->FImageIndex);
  SetSelectedIndex(Node->FSelectedIndex);
  SetStateIndex(Node->FStateIndex);
  SetOverlayIndex(Node->FOverlayIndex);
  SetFocused(Node->Focused());
  SetDropTarget(Node->DropTarget());
  SetCut(Node->Cut());
  SetHasChildren(Node->HasChildren());
}

// Moves the node with its branch by making new items for the same TTreeNode objects, so pointers
// to the nodes stay good. A null Destination stands for the root level.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode)
{
  bool AsChild = Mode == naAddChild || Mode == naAddChildFirst;
  // A node cannot go into its own branch, nor become its own child or be inserted before itself.
  // Adding it beside itself is allowed and moves it to the end or the start of its siblings.
  if (Destination && (Destination->HasAsParent(this) || (Destination == this && (AsChild || Mode == naInsert))))
    return;
  TTreeNode* NewParent = AsChild ? Destination : (Destination ? Destination->Parent() : nullptr);
  HTREEITEM After = TVI_LAST;
  if (Mode == naAddFirst || Mode == naAddChildFirst) {
    After = TVI_FIRST;
  } else if (Mode == naInsert && Destination) {
    TTreeNode* Prev = Destination->GetPrevSibling();
    if (Prev == this) return;  // already just before it
    After = Prev ? Prev->FItemId : TVI_FIRST;
  }
  TCustomTreeView* View = TreeView();
  TTreeNode* OldParent = Parent();
  bool WasSelected = Selected();
  bool SaveMoving = View->FMoving;
  // Deleting the selected old item makes the control change the selection. With FMoving raised,
  // CNNotify runs neither OnChanging nor OnChange for that, nor for the SetSelected at the end.
  View->FMoving = true;
  TScopeExit Finally([&] { View->FMoving = SaveMoving; });
  InternalMove(NewParent ? NewParent->FItemId : TVI_ROOT, After);
  if (NewParent) NewParent->SetHasChildren(true);
  // The old parent was read before the move, when the node still knew it. Its button goes if the
  // moved node was its last child.
  if (OldParent && OldParent != NewParent && !OldParent->GetFirstChild()) OldParent->SetHasChildren(false);
  if (WasSelected) SetSelected(true);
}

// Replaces the node's item by a new one under ParentItem and does the same for its descendants.
// States and children are read first, because the getters work on FItemId, which then points to
// the new item.
void TTreeNode::InternalMove(HTREEITEM ParentItem, HTREEITEM InsertAfter)
{
  HWND Wnd = Handle();
  HTREEITEM Old = FItemId;
  bool WasExpanded = Expanded();
  bool HadButton = HasChildren();
  UINT Marks = UINT(SendMessageW(Wnd, TVM_GETITEMSTATE, WPARAM(Old), TVIS_CUT | TVIS_DROPHILITED | TVIS_BOLD));
  std::vector<TTreeNode*> Children;
  for (TTreeNode* Child = GetFirstChild(); Child; Child = Child->GetNextSibling()) Children.push_back(Child);
  // From here on the node belongs to the new item, so the notice for the old one no longer matches
  // FItemId and CNNotify leaves the node alive.
  FItemId = FOwner->InsertNodeItem(this, ParentItem, InsertAfter);
  // The children leave the old item before it is deleted, as the control would delete them with
  // it. Adding each at the end keeps their order.
  for (TTreeNode* Child : Children) Child->InternalMove(FItemId, TVI_LAST);
  SendMessageW(Wnd, TVM_DELETEITEM, 0, LPARAM(Old));  // no child left; its notice is not this node's now
  SetHasChildren(HadButton);
  SetState(TVIS_CUT, Marks & TVIS_CUT);
  SetState(TVIS_BOLD, Marks & TVIS_BOLD);
  if (Marks & TVIS_DROPHILITED) SetDropTarget(true);
  // Expanding comes last, when the new item has its children; an item without any has nothing to
  // expand.
  if (WasExpanded) SendMessageW(Wnd, TVM_EXPAND, TVE_EXPAND, LPARAM(FItemId));
}

// ---------------------------------------------------------------------------------------------------
// TTreeNodes

CORVANE_PUBLISHED(TTreeNodes, C) {}

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes()
{
  // The control's items are gone by now (the view clears them); what is left waited for a window.
  while (!FNodes.empty()) {
    // The destructor erases the node from FNodes, so the loop takes the first entry anew instead
    // of holding an iterator. With FItemId cleared, it sends nothing to the control.
    TTreeNode* Node = *FNodes.begin();
    Node->FItemId = nullptr;
    delete Node;
  }
}

HWND TTreeNodes::Handle() const { return FOwner->Handle(); }

// Returns null for a null item, for a view without a window and for an item the control does not
// know. It does not create a window itself.
TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const
{
  if (!ItemId || !FOwner->HandleAllocated()) return nullptr;
  TVITEMW Item{};
  Item.mask = TVIF_PARAM | TVIF_HANDLE;
  Item.hItem = ItemId;
  if (!SendMessageW(FOwner->WindowHandle(), TVM_GETITEMW, 0, LPARAM(&Item))) return nullptr;
  return NodeOf(Item.lParam);
}

TTreeNode* TTreeNodes::GetFirstNode() const
{
  return GetNode(HTREEITEM(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// Counts the nodes of all levels. Asking for Handle makes the window if needed, and with it the
// waiting nodes get their items and are counted.
Integer TTreeNodes::Count() const
{
  HWND Wnd = Handle();
  return Integer(SendMessageW(Wnd, TVM_GETCOUNT, 0, 0));
}

// Counts depth first from the first root, so a lookup costs as many steps as the index. Looping
// over all indexes is quadratic; GetNext is the cheaper way.
TTreeNode* TTreeNodes::Item(Integer Index) const
{
  TTreeNode* Result = Index < 0 ? nullptr : GetFirstNode();
  for (Integer I = 0; Result && I < Index; ++I) Result = Result->GetNext();
  if (!Result) throw ETreeViewError::CreateFmt(SListIndexError, {Index});
  return Result;
}

// Makes the control's item for a node and returns its handle; the caller stores it in FItemId.
// ParentItem is TVI_ROOT for a root. InsertAfter is a wish that an active text sort overrides,
// except for TVI_FIRST, which is kept.
HTREEITEM TTreeNodes::InsertNodeItem(TTreeNode* Node, HTREEITEM ParentItem, HTREEITEM InsertAfter)
{
  HWND Wnd = Handle();
  TSortType Sort = FOwner->FSortType;
  if (InsertAfter != TVI_FIRST && (Sort == stText || Sort == stBoth)) {
    // Sorted: after the last sibling that does not come after the node.
    InsertAfter = TVI_FIRST;
    auto Sibling = HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, ParentItem == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD,
                                          ParentItem == TVI_ROOT ? 0 : LPARAM(ParentItem)));
    for (; Sibling; Sibling = HTREEITEM(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(Sibling)))) {
      TTreeNode* Other = GetNode(Sibling);
      // During a move the node's old item can still be among these siblings and leads to the same
      // node. It must not serve as a position, as it is deleted soon after.
      if (Other == Node) continue;
      // With siblings A and C and a new B, A is not greater and becomes the position, and C ends
      // the search, so B lands between them. Equal texts go after those already there. OnCompare,
      // if assigned, may see a node that has no item yet.
      if (TCustomTreeView::DefaultSort(LPARAM(Other), LPARAM(Node), LPARAM(FOwner)) > 0) break;
      InsertAfter = Sibling;
    }
  }
  std::wstring Text = ToWide(Node->FText);
  TVINSERTSTRUCTW Insert{};
  Insert.hParent = ParentItem;
  Insert.hInsertAfter = InsertAfter;
  Insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  Insert.item.pszText = Text.data();
  Insert.item.lParam = LPARAM(Node);
  Insert.item.iImage = I_IMAGECALLBACK;
  Insert.item.iSelectedImage = I_IMAGECALLBACK;
  Insert.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  Insert.item.state =
      INDEXTOSTATEIMAGEMASK(std::max(Node->FStateIndex, 0)) | INDEXTOOVERLAYMASK(Node->FOverlayIndex + 1);
  auto Item = HTREEITEM(SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&Insert)));
  // Raised before the handle is stored. In InternalAddObject the unique_ptr then frees the new
  // node.
  if (!Item) throw ETreeViewError("Failed to insert a tree view item");
  return Item;
}

// The common path of the Add and Insert methods. With AsChild, Node is the parent; otherwise it is
// a sibling whose parent is used. A null Node means the root level in both cases.
TTreeNode* TTreeNodes::InternalAddObject(TTreeNode* Node, const String& S, void* Ptr, TAddMode AddMode,
                                         bool AsChild)
{
  Handle();  // the window first, so that nodes waiting for it take their places before this one
  TTreeNode* ParentNode = AsChild ? Node : (Node ? Node->Parent() : nullptr);
  HTREEITEM After = AddMode == taAddFirst ? TVI_FIRST : TVI_LAST;
  if (AddMode == taInsert && Node) {
    TTreeNode* Prev = Node->GetPrevSibling();
    // The control can insert after an item but not before one, so the previous sibling is used, or
    // TVI_FIRST when Node is the first.
    After = Prev ? Prev->FItemId : TVI_FIRST;
  }
  auto Result = std::make_unique<TTreeNode>(this);
  // Text and data are set before the item is made, because the sorted insertion compares nodes and
  // an OnCompare handler may read either of them.
  Result->FText = S;
  Result->FData = Ptr;
  Result->FItemId = InsertNodeItem(Result.get(), ParentNode ? ParentNode->FItemId : TVI_ROOT, After);
  if (ParentNode) ParentNode->SetHasChildren(true);
  // Ownership passes to the tree: from now on the node is deleted through its item's notice, by
  // Delete, or with TTreeNodes.
  return Result.release();
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Node, const String& S, void* Ptr)
{
  return InternalAddObject(Node, S, Ptr, taAdd, false);
}
TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Node, const String& S, void* Ptr)
{
  return InternalAddObject(Node, S, Ptr, taAddFirst, false);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Node, const String& S, void* Ptr)
{
  return InternalAddObject(Node, S, Ptr, taAdd, true);
}
TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Node, const String& S, void* Ptr)
{
  return InternalAddObject(Node, S, Ptr, taAddFirst, true);
}
// Without a Node there is nothing to insert before, so the new node becomes the last root.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Node, const String& S, void* Ptr)
{
  return InternalAddObject(Node, S, Ptr, Node ? taInsert : taAdd, false);
}

void TTreeNodes::Delete(TTreeNode* Node)
{
  if (Node) Node->Delete();
}

// Deleting TVI_ROOT removes all items, and CNNotify deletes the node of each. Nodes still waiting
// for a window have no item, so they are deleted directly; each destructor takes its entry out of
// FWaiting, which ends the loop.
void TTreeNodes::Clear()
{
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
  while (!FOwner->FWaiting.empty()) delete FOwner->FWaiting.back().Node;
}

// Calls may be nested: painting stops with the first BeginUpdate and resumes with the matching
// last EndUpdate.
void TTreeNodes::BeginUpdate()
{
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate()
{
  // An EndUpdate without a BeginUpdate is ignored, so the count does not go below zero.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FOwner->HandleAllocated()) return;
  SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, TRUE, 0);
  FOwner->Invalidate();
}

// Copies by writing the other tree to memory and reading it back, so the limits of the stream form
// hold here: texts are cut at 255 characters, and expansion and selection are not carried over.
void TTreeNodes::Assign(TPersistent* Source)
{
  auto* Nodes = dynamic_cast<TTreeNodes*>(Source);
  if (!Nodes) {
    TPersistent::Assign(Source);
    return;
  }
  TMemoryStream Stream;
  Nodes->WriteNodes(Stream, true);  // every character kept
  Stream.SetPosition(0);
  ReadNodes(Stream, true);
  // ReadNodes set FWide to true for this passage through memory; the source's own value is put
  // back in its place.
  FWide = Nodes->FWide;
}

namespace {
// One record as read from the stream, with the text already converted. Count is the number of
// direct children, whose records follow at once.
struct TNodeRecord {
  Integer ImageIndex, SelectedIndex, StateIndex, OverlayIndex, Data, Count;
  String Text;  // UTF-8
};

[[noreturn]] void BadData() { throw EReadError(SInvalidTreeData); }
}  // namespace

// Reads the root count and then the records, depth first, each telling how many children follow.
// The records are collected in a list first, so damaged data raises an error while the present
// nodes are still untouched.
void TTreeNodes::ReadNodes(TStream& Stream, bool Wide)
{
  // Everything is checked before anything changes.
  Int64 Left = Stream.Size() - Stream.Position();
  // A negative rest is treated as empty, and the check for the root count then rejects it.
  std::vector<Byte> Bytes(static_cast<std::size_t>(std::max<Int64>(Left, 0)));
  if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
  std::size_t Pos = 0;
  auto Need = [&](std::size_t N) {
    // Pos does not pass the end of the buffer, because it advances only over bytes already
    // checked. The unsigned subtraction therefore cannot wrap.
    if (Bytes.size() - Pos < N) BadData();
  };
  Need(4);
  Integer Roots = ComCtrlsItems::GetInt32(&Bytes[Pos]);
  Pos += 4;
  if (Roots < 0) BadData();
  std::vector<std::pair<TNodeRecord, Integer>> Records;  // with their levels, depth first
  std::vector<Integer> Pending{Roots};                     // children still to read at each level
  while (!Pending.empty()) {
    // A finished level is dropped and its parent level goes on. With two roots, the first having
    // one child, the stack runs 2; 1,1; 1,0,0; 1 and then 0,0, which puts the records at levels 0,
    // 1 and 0.
    if (Pending.back() == 0) {
      Pending.pop_back();
      continue;
    }
    --Pending.back();
    Need(4);
    Integer Size = ComCtrlsItems::GetInt32(&Bytes[Pos]);
    Pos += 4;
    const Integer CharSize = Wide ? 2 : 1;
    // The size is checked against both limits before the bytes are read. The test below also wants
    // it to fit the length byte exactly: a wide record of 31 bytes holds 3 characters, as 25 + 2 *
    // 3 = 31.
    if (Size < NodeRecordFixed || Size > NodeRecordFixed + CharSize * MaxShortString) BadData();
    Need(std::size_t(Size));
    const Byte* P = &Bytes[Pos];
    TNodeRecord R{ComCtrlsItems::GetInt32(P), ComCtrlsItems::GetInt32(P + 4), ComCtrlsItems::GetInt32(P + 8), ComCtrlsItems::GetInt32(P + 12), ComCtrlsItems::GetInt32(P + 16), ComCtrlsItems::GetInt32(P + 20), {}};
    Byte Length = P[24];
    if (CharSize * Length != Size - NodeRecordFixed || R.Count < 0) BadData();
    if (Wide) {
      WideString Text(Length, u'\0');
      // Two bytes per character with the low byte first, as WriteNodes puts them.
      for (std::size_t I = 0; I < Length; ++I) Text[I] = char16_t(P[25 + 2 * I] | P[26 + 2 * I] << 8);
      R.Text = WideToUtf8(Text);
    } else {
      R.Text = Win1252ToUtf8(String(reinterpret_cast<const char*>(P + 25), Length));
    }
    Pos += std::size_t(Size);
    // This record's own level is still on the stack, so the depth less one is its level, 0 for a
    // root. Its child count is pushed afterwards and opens the next level.
    Integer Level = Integer(Pending.size()) - 1;
    Records.emplace_back(std::move(R), Level);
    Pending.push_back(Records.back().first.Count);
  }
  Stream.SetPosition(Stream.Position() - Int64(Bytes.size() - Pos));  // what follows is not ours

  TCustomTreeView* View = FOwner;
  FWide = Wide;
  BeginUpdate();
  TScopeExit Finally([&] { EndUpdate(); });
  // All records have been checked by now, so the old nodes can go. This also empties FWaiting,
  // which is filled again below.
  Clear();
  std::vector<TCustomTreeView::TWaitingNode> Waiting;
  for (auto& [R, Level] : Records) {
    auto* Node = new TTreeNode(this);
    Node->FText = R.Text;
    Node->FData = reinterpret_cast<void*>(static_cast<std::intptr_t>(R.Data));
    Node->FImageIndex = R.ImageIndex;
    Node->FSelectedIndex = R.SelectedIndex;
    // The fields are set directly, so the limits that SetStateIndex and SetOverlayIndex apply are
    // repeated here.
    Node->FStateIndex = std::max(R.StateIndex, -1);
    Node->FOverlayIndex = std::clamp(R.OverlayIndex, -1, 14);
    Waiting.push_back({Node, Level, false, false, R.Count > 0});
  }
  // The nodes have no items yet. With a window RestoreNodes makes them now; without one they wait
  // until CreateWnd does.
  View->FWaiting = std::move(Waiting);
  if (View->HandleAllocated()) View->RestoreNodes();
}

// Writes the root count and then each node followed by its branch, the layout ReadNodes expects.
// All bytes are gathered in Out and written in one go. The lambda receives itself as Self in order
// to call itself for the children.
void TTreeNodes::WriteNodes(TStream& Stream, bool Wide)
{
  std::vector<Byte> Out;
  auto Write = [&Out, Wide](TTreeNode* Node, auto& Self) -> void {
    String Text;
    if (Wide) {
      WideString W = Utf8ToWide(Node->FText).substr(0, MaxShortString);
      for (char16_t C : W) Text += {char(C & 0xFF), char(C >> 8)};
    } else {
      // Cut after the conversion, when one byte is one character.
      Text = Utf8ToWin1252(Node->FText).substr(0, MaxShortString);
    }
    // The size covers the fixed fields, the length byte and the text, but not these four bytes.
    // For the text Root it is 29, or 33 in the wide form.
    ComCtrlsItems::PutInt32(Out, NodeRecordFixed + Integer(Text.size()));
    ComCtrlsItems::PutInt32(Out, Node->FImageIndex);
    ComCtrlsItems::PutInt32(Out, Node->FSelectedIndex);
    ComCtrlsItems::PutInt32(Out, Node->FStateIndex);
    ComCtrlsItems::PutInt32(Out, Node->FOverlayIndex);
    ComCtrlsItems::PutInt32(Out, Integer(reinterpret_cast<std::intptr_t>(Node->FData)));
    ComCtrlsItems::PutInt32(Out, Node->Count());
    // The length counts characters, not bytes, so the wide form halves the byte count.
    Out.push_back(Byte(Wide ? Text.size() / 2 : Text.size()));
    Out.insert(Out.end(), Text.begin(), Text.end());
    for (TTreeNode* Child = Node->GetFirstChild(); Child; Child = Child->GetNextSibling()) Self(Child, Self);
  };
  Integer Roots = 0;
  for (TTreeNode* Node = GetFirstNode(); Node; Node = Node->GetNextSibling()) ++Roots;
  ComCtrlsItems::PutInt32(Out, Roots);
  for (TTreeNode* Node = GetFirstNode(); Node; Node = Node->GetNextSibling()) Write(Node, Write);
  Stream.WriteBuffer(Out.data(), Integer(Out.size()));
}

void TTreeNodes::DefineProperties(TFiler* Filer)
{
  TPersistent::DefineProperties(Filer);
  bool HasData;
  if (auto* Ancestor = dynamic_cast<TTreeNodes*>(Filer->Ancestor())) {
    // Both trees are written in this tree's form, so a mere difference in FWide does not count as
    // a change from the ancestor.
    HasData = ComCtrlsItems::WritesOtherData([this](TStream& S) { WriteNodes(S, FWide); },
                                             [Ancestor, this](TStream& S) { Ancestor->WriteNodes(S, FWide); });
  } else {
    // Count asks for the window, so it is reached only when there is one, nodes are waiting, or
    // the view has a Parent.
    HasData = (FOwner->HandleAllocated() || !FOwner->FWaiting.empty() || FOwner->Parent()) && Count() > 0;
  }
  // The nodes go back to the property they came from; a text the older one cannot hold (a character
  // outside Windows-1252) takes them to the later one.
  const bool Wide = FWide || std::any_of(FNodes.begin(), FNodes.end(), [](const TTreeNode* Node) {
                      return Win1252ToUtf8(Utf8ToWin1252(Node->FText)) != Node->FText;
                    });
  // At most one of the two properties is written, but both have a reader, so a tree stored in
  // either form can be loaded.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); }, HasData && !Wide);
  Filer->DefineBinaryProperty(
      "NodeData", [this](TStream& S) { ReadNodeData(S); }, [this](TStream& S) { WriteNodeData(S); },
      HasData && Wide);
}

// ---------------------------------------------------------------------------------------------------
// TCustomTreeView

CORVANE_PUBLISHED(TCustomTreeView, C)
{
  // These entries give name, accessors and default; TTreeView publishes them again by name. A view
  // that descends from TCustomTreeView can choose its own set.
  C.Unpublished<Named::TBorderStyle>("BorderStyle", &TCustomTreeView::BorderStyle, &TCustomTreeView::SetBorderStyle)
      .Default(bsSingle);
  C.Unpublished("DragMode", &TCustomTreeView::DragMode, &TCustomTreeView::SetDragMode).Default(dmManual);
  C.Unpublished("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
  C.Unpublished("HotTrack", &TCustomTreeView::HotTrack, &TCustomTreeView::SetHotTrack).Default(false);
  C.Unpublished("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
  C.Unpublished("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent);
  C.Unpublished("Items", &TCustomTreeView::Items, &TCustomTreeView::SetItems);
  C.Unpublished("OnChange", &TCustomTreeView::OnChange, &TCustomTreeView::OnChange);
  C.Unpublished("OnChanging", &TCustomTreeView::OnChanging, &TCustomTreeView::OnChanging);
  C.Unpublished("OnCollapsed", &TCustomTreeView::OnCollapsed, &TCustomTreeView::OnCollapsed);
  C.Unpublished("OnCollapsing", &TCustomTreeView::OnCollapsing, &TCustomTreeView::OnCollapsing);
  C.Unpublished("OnCompare", &TCustomTreeView::OnCompare, &TCustomTreeView::OnCompare);
  C.Unpublished("OnDeletion", &TCustomTreeView::OnDeletion, &TCustomTreeView::OnDeletion);
  C.Unpublished("OnEdited", &TCustomTreeView::OnEdited, &TCustomTreeView::OnEdited);
  C.Unpublished("OnEditing", &TCustomTreeView::OnEditing, &TCustomTreeView::OnEditing);
  C.Unpublished("OnExpanded", &TCustomTreeView::OnExpanded, &TCustomTreeView::OnExpanded);
  C.Unpublished("OnExpanding", &TCustomTreeView::OnExpanding, &TCustomTreeView::OnExpanding);
  C.Unpublished("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex, &TCustomTreeView::OnGetImageIndex);
  C.Unpublished("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex, &TCustomTreeView::OnGetSelectedIndex);
  C.Unpublished("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
  C.Unpublished("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect)
      .Default(false);
  C.Unpublished("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect).Default(false);
  C.Unpublished("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
  C.Unpublished("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
  C.Unpublished("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
  C.Unpublished("SortType", &TCustomTreeView::SortType, &TCustomTreeView::SetSortType).Default(stNone);
  C.Unpublished("StateImages", &TCustomTreeView::StateImages, &TCustomTreeView::SetStateImages);
  C.Unpublished("ToolTips", &TCustomTreeView::ToolTips, &TCustomTreeView::SetToolTips).Default(true);
  C.Message(CN_NOTIFY, &TCustomTreeView::CNNotify);
  C.Message(WM_LBUTTONDOWN, &TCustomTreeView::WMLButtonDown);
  C.Message(WM_RBUTTONDOWN, &TCustomTreeView::WMRButtonDown);
  C.Message(CM_DRAG, &TCustomTreeView::CMDrag);
  C.Message(CM_WANTSPECIALKEY, &TCustomTreeView::CMWantSpecialKey);
  C.Message(CM_COLORCHANGED, &TCustomTreeView::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TCustomTreeView::CMFontChanged);
}

// The class library's published order; Items comes last so that the nodes are read once the image events
// are bound.
CORVANE_PUBLISHED(TTreeView, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  PublishBevels(C);
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TTreeView::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HideSelection");
  C.Publish("HotTrack");
  C.Publish("Images");
  C.Publish("Indent");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TTreeView::PopupMenu, &TTreeView::SetPopupMenu<TPopupMenu>);
  C.Publish("ReadOnly");
  C.Publish("RightClickSelect");
  C.Publish("RowSelect");
  C.Publish("ShowButtons");
  C.Publish("ShowHint");
  C.Publish("ShowLines");
  C.Publish("ShowRoot");
  C.Publish("SortType");
  C.Publish("StateImages");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("ToolTips");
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
  C.Publish("OnExpanding");
  C.Publish("OnExpanded");
  C.Publish("OnGetImageIndex");
  C.Publish("OnGetSelectedIndex");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
  C.Publish("Items");
}

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FTreeNodes(std::make_unique<TTreeNodes>(this))
{
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls} + TControlStyle{csCaptureMouse};
  SetBounds(FLeft, FTop, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  // Both links lead to the same method, which tells the two lists apart by its Sender.
  FImageChangeLink.OnChange = Bind<&TCustomTreeView::ImageListChange>(this);
  FStateChangeLink.OnChange = Bind<&TCustomTreeView::ImageListChange>(this);
}

TCustomTreeView::~TCustomTreeView()
{
  // The nodes go while the view is whole; OnDeletion is not run for a view whose owner is going.
  if (HandleAllocated()) FTreeNodes->Clear();
  // FWaiting holds plain pointers to nodes that FTreeNodes owns, so it is emptied first. The nodes
  // are deleted here and not with the members, because their destructors still use fields of the
  // view.
  FWaiting.clear();
  FTreeNodes.reset();
}

// Several styles have the opposite sense of their property: labels can be edited unless ReadOnly,
// the selection stays shown unless HideSelection, and tips are off unless ToolTips. The setters
// below invert in the same way.
void TCustomTreeView::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEWW);
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (DragMode() == dmManual) Params.Style |= TVS_DISABLEDRAGDROP;
  if (FHotTrack) Params.Style |= TVS_TRACKSELECT;
  if (FRowSelect) Params.Style |= TVS_FULLROWSELECT;
  if (!FToolTips) Params.Style |= TVS_NOTOOLTIPS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Without these class styles a resize does not repaint the whole control, which reduces flicker.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// A new control knows none of the view's settings, so colours, indent and images are sent again.
// The nodes come last, when the control is ready to show them.
void TCustomTreeView::CreateWnd()
{
  TWinControl::CreateWnd();
  HWND Wnd = WindowHandle();
  SendMessageW(Wnd, TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
  SendMessageW(Wnd, TVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
  SendMessageW(Wnd, TVM_SETINDENT, WPARAM(FIndent), 0);
  if (FImages) SetImageList(FImages->Handle(), TVSIL_NORMAL);
  if (FStateImages) SetImageList(FStateImages->Handle(), TVSIL_STATE);
  RestoreNodes();
}

void TCustomTreeView::DestroyWnd()
{
  // The nodes live in the control's items, so they are collected before the window goes. A view
  // being destroyed has no use for them later.
  if (!ComponentState().Contains(csDestroying)) SaveNodes();
  TWinControl::DestroyWnd();
}

// Lists the nodes depth first with level, expansion, selection and button flag, which is what
// RestoreNodes needs to build them up again. The indent is read back as well, so the next window
// gets the same.
void TCustomTreeView::SaveNodes()
{
  HWND Wnd = WindowHandle();
  FIndent = Integer(SendMessageW(Wnd, TVM_GETINDENT, 0, 0));
  std::vector<TWaitingNode> Saved;
  Integer Level = 0;
  for (TTreeNode* Node = FTreeNodes->GetFirstNode(); Node;) {
    Saved.push_back({Node, Level, Node->Expanded(), Node->Selected(), Node->HasChildren()});
    if (TTreeNode* Child = Node->GetFirstChild()) {
      Node = Child;
      ++Level;
      continue;
    }
    // Climbs until a node with a next sibling is found, lowering Level with each step. After the
    // last root Node is null and the walk ends. For A with A1 and A2, then B, the levels are 0, 1,
    // 1, 0.
    while (Node && !Node->GetNextSibling()) {
      Node = Node->Parent();
      --Level;
    }
    if (Node) Node = Node->GetNextSibling();
  }
  // Done after the walk, which needs the items. From here on CNNotify finds no match and leaves
  // the nodes alive while the window is destroyed.
  for (TWaitingNode& W : Saved) W.Node->FItemId = nullptr;  // their items' notices are no deletions now
  FWaiting.insert(FWaiting.end(), Saved.begin(), Saved.end());
}

// Gives the waiting nodes their items. The entries must be depth first, parents before children,
// as SaveNodes and ReadNodes deliver them.
void TCustomTreeView::RestoreNodes()
{
  if (FWaiting.empty()) return;
  // The entries are taken out first, so that FWaiting is already empty while the items are being
  // made.
  std::vector<TWaitingNode> Waiting = std::move(FWaiting);
  FWaiting.clear();
  bool SaveMoving = FMoving, SaveManual = FManualNotify;
  FMoving = true;  // no selection or expansion events while the items come back
  FManualNotify = true;
  std::vector<HTREEITEM> Parents{TVI_ROOT};
  TTreeNode* ToSelect = nullptr;
  TScopeExit Finally([&] {
    FMoving = SaveMoving;
    FManualNotify = SaveManual;
  });
  for (const TWaitingNode& W : Waiting) {
    // Parents holds the item of each level above the current node. After A at level 0 it is root,
    // A; A1 at level 1 keeps both and goes under A; B at level 0 cuts it back to root.
    Parents.resize(std::size_t(W.Level) + 1);
    W.Node->FItemId = FTreeNodes->InsertNodeItem(W.Node, Parents.back(), TVI_LAST);
    if (W.HasChildren) W.Node->SetHasChildren(true);
    if (W.Selected) ToSelect = W.Node;
    Parents.push_back(W.Node->FItemId);
  }
  // A second pass, because a node can be expanded only once its children have their items.
  for (const TWaitingNode& W : Waiting)
    if (W.Expanded) SendMessageW(WindowHandle(), TVM_EXPAND, TVE_EXPAND, LPARAM(W.Node->FItemId));
  if (ToSelect) ToSelect->SetSelected(true);
}

// Changes the style of an existing window in place. Without a window the setter's field is enough,
// as CreateParams reads it.
void TCustomTreeView::SetStyle(DWORD Bit, bool On)
{
  if (HandleAllocated()) ComCtrlsItems::SetStyleBit(WindowHandle(), Bit, On);
}

// Of the form border styles a tree accepts none and single. The border is fixed when the window is
// made, so it is recreated; DestroyWnd and CreateWnd carry the nodes across.
void TCustomTreeView::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle) throw EPropertyConvertError(SInvalidBorderStyle);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomTreeView::SetHideSelection(bool Value)
{
  FHideSelection = Value;
  SetStyle(TVS_SHOWSELALWAYS, !Value);
}

void TCustomTreeView::SetHotTrack(bool Value)
{
  FHotTrack = Value;
  SetStyle(TVS_TRACKSELECT, Value);
}

void TCustomTreeView::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  SetStyle(TVS_EDITLABELS, !Value);
}

void TCustomTreeView::SetRowSelect(bool Value)
{
  FRowSelect = Value;
  SetStyle(TVS_FULLROWSELECT, Value);
}

void TCustomTreeView::SetShowButtons(bool Value)
{
  FShowButtons = Value;
  SetStyle(TVS_HASBUTTONS, Value);
}

void TCustomTreeView::SetShowLines(bool Value)
{
  FShowLines = Value;
  SetStyle(TVS_HASLINES, Value);
}

void TCustomTreeView::SetShowRoot(bool Value)
{
  FShowRoot = Value;
  SetStyle(TVS_LINESATROOT, Value);
}

void TCustomTreeView::SetToolTips(bool Value)
{
  FToolTips = Value;
  SetStyle(TVS_NOTOOLTIPS, !Value);
}

// With a window the control's own value is returned, which may differ from the one set. FIndent
// serves while there is none.
Integer TCustomTreeView::Indent()
{
  if (HandleAllocated()) return Integer(SendMessageW(WindowHandle(), TVM_GETINDENT, 0, 0));
  return FIndent;
}

void TCustomTreeView::SetIndent(Integer Value)
{
  FIndent = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), TVM_SETINDENT, WPARAM(Value), 0);
}

void TCustomTreeView::SetSortType(TSortType Value)
{
  if (Value == FSortType) return;
  FSortType = Value;
  // Sorting by data needs an OnCompare handler, sorting by text does not. The inner test avoids
  // making a window just to sort an empty tree. Changing to stNone leaves the order as it is.
  if (((Value == stData || Value == stBoth) && OnCompare.Assigned()) || Value == stText || Value == stBoth)
    if (HandleAllocated() || !FWaiting.empty()) AlphaSort();
}

void TCustomTreeView::SetImageList(HIMAGELIST Value, WPARAM Kind)
{
  if (HandleAllocated()) SendMessageW(WindowHandle(), TVM_SETIMAGELIST, Kind, LPARAM(Value));
}

// The view refers to the list without owning it: it leaves the old list's change links, joins
// those of the new one, and asks to be told when that is freed.
void TCustomTreeView::SetImages(TCustomImageList* Value)
{
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(&FImageChangeLink);
    FImages->FreeNotification(this);
    SetImageList(FImages->Handle(), TVSIL_NORMAL);
  } else {
    SetImageList(nullptr, TVSIL_NORMAL);
  }
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value)
{
  if (FStateImages) FStateImages->UnRegisterChanges(&FStateChangeLink);
  FStateImages = Value;
  if (FStateImages) {
    FStateImages->RegisterChanges(&FStateChangeLink);
    FStateImages->FreeNotification(this);
    SetImageList(FStateImages->Handle(), TVSIL_STATE);
  } else {
    SetImageList(nullptr, TVSIL_STATE);
  }
}

void TCustomTreeView::ImageListChange(TObject* Sender)
{
  if (!HandleAllocated()) return;
  auto* List = static_cast<TCustomImageList*>(Sender);
  // A list that has lost its handle is taken off the control instead of being made to create a new
  // one here.
  SetImageList(List->HandleAllocated() ? List->Handle() : nullptr, List == FImages ? TVSIL_NORMAL : TVSIL_STATE);
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, since one list may serve as both Images and StateImages.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

TTreeNode* TCustomTreeView::Selected()
{
  return FTreeNodes->GetNode(HTREEITEM(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value)
{
  if (Value) Value->SetSelected(true);
  else SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, 0);
}

// Falls back on the node that CMDrag remembered when the highlight was taken away, so a drop
// handler can still ask for the target.
TTreeNode* TCustomTreeView::DropTarget()
{
  TTreeNode* Result = FTreeNodes->GetNode(HTREEITEM(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
  return Result ? Result : FLastDropTarget;
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value)
{
  if (Value) Value->SetDropTarget(true);
  else SendMessageW(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
}

TTreeNode* TCustomTreeView::TopItem()
{
  return FTreeNodes->GetNode(HTREEITEM(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

// The control also reports the nearest item for points outside, so the flags decide: the item, its
// indent, its button and the space to its right count as a hit.
TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y)
{
  TVHITTESTINFO Hit{};
  Hit.pt = {X, Y};
  auto Item = HTREEITEM(SendMessageW(Handle(), TVM_HITTEST, 0, LPARAM(&Hit)));
  if (!Item || !(Hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT))) return nullptr;
  return FTreeNodes->GetNode(Item);
}

UINT TCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y)
{
  TVHITTESTINFO Hit{};
  Hit.pt = {X, Y};
  SendMessageW(Handle(), TVM_HITTEST, 0, LPARAM(&Hit));
  return Hit.flags;
}

bool TCustomTreeView::IsEditing()
{
  return HandleAllocated() && SendMessageW(WindowHandle(), TVM_GETEDITCONTROL, 0, 0) != 0;
}

// The control's sort callback, also called directly by InsertNodeItem. View is the tree passed as
// lParam. An OnCompare handler takes precedence even when sorting by text; if it leaves Compare
// alone, the nodes count as equal.
int CALLBACK TCustomTreeView::DefaultSort(LPARAM Node1, LPARAM Node2, LPARAM View)
{
  auto* Tree = reinterpret_cast<TCustomTreeView*>(View);
  TTreeNode* A = NodeOf(Node1);
  TTreeNode* B = NodeOf(Node2);
  if (Tree->OnCompare.Assigned()) {
    Integer Compare = 0;
    Tree->OnCompare(Tree, A, B, 0, Compare);
    return Compare;
  }
  return CompareTexts(A->Text(), B->Text());
}

// Sorts the roots, then the children of each node that has some. A node's children are sorted
// before GetNext steps down to them, so the walk meets them in their final order. The result tells
// about the root level only.
bool TCustomTreeView::CustomSort(TTVCompare SortProc, LPARAM Data)
{
  HWND Wnd = Handle();
  TVSORTCB Sort{};
  Sort.hParent = TVI_ROOT;
  Sort.lpfnCompare = SortProc ? SortProc : &DefaultSort;
  Sort.lParam = SortProc ? Data : LPARAM(this);
  bool Result = SendMessageW(Wnd, TVM_SORTCHILDRENCB, 0, LPARAM(&Sort)) != 0;
  for (TTreeNode* Node = FTreeNodes->GetFirstNode(); Node; Node = Node->GetNext())
    if (Node->GetFirstChild()) Node->CustomSort(SortProc, Data);
  return Result;
}

bool TCustomTreeView::AlphaSort() { return CustomSort(nullptr, 0); }

// Goes over the roots alone, as Expand(true) covers the branch below each.
void TCustomTreeView::FullExpand()
{
  for (TTreeNode* Node = FTreeNodes->GetFirstNode(); Node; Node = Node->GetNextSibling()) Node->Expand(true);
}

void TCustomTreeView::FullCollapse()
{
  for (TTreeNode* Node = FTreeNodes->GetFirstNode(); Node; Node = Node->GetNextSibling()) Node->Collapse(true);
}

// The events.

bool TCustomTreeView::CanChange(TTreeNode* Node)
{
  // Starts as true, so a view without a handler allows the change. The other Can methods work the
  // same way.
  Boolean Result = true;
  OnChanging(this, Node, Result);
  return Result;
}

void TCustomTreeView::Change(TTreeNode* Node) { OnChange(this, Node); }

bool TCustomTreeView::CanExpand(TTreeNode* Node)
{
  Boolean Result = true;
  OnExpanding(this, Node, Result);
  return Result;
}

void TCustomTreeView::Expand(TTreeNode* Node) { OnExpanded(this, Node); }

bool TCustomTreeView::CanCollapse(TTreeNode* Node)
{
  Boolean Result = true;
  OnCollapsing(this, Node, Result);
  return Result;
}

void TCustomTreeView::Collapse(TTreeNode* Node) { OnCollapsed(this, Node); }

bool TCustomTreeView::CanEdit(TTreeNode* Node)
{
  Boolean Result = true;
  OnEditing(this, Node, Result);
  return Result;
}

void TCustomTreeView::Edit(TTreeNode* Node, String& S) { OnEdited(this, Node, S); }

// Called from the node's destructor while the item still exists, so a handler can read the node's
// place in the tree. It is silent while the view itself is being destroyed.
void TCustomTreeView::Delete(TTreeNode* Node)
{
  if (!ComponentState().Contains(csDestroying)) OnDeletion(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) { OnGetImageIndex(this, Node); }
void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) { OnGetSelectedIndex(this, Node); }

// Turns the control's notices into node changes and events. The notice structures share their
// header, so both casts are made up front and each case uses the one that belongs to its code. A
// nonzero Result refuses the action where the control asks for leave.
void TCustomTreeView::CNNotify(TWMNotify& Message)
{
  Message.Result = 0;
  NMHDR* Header = Message.NMHdr;
  auto* View = reinterpret_cast<NMTREEVIEWW*>(Header);
  auto* Disp = reinterpret_cast<NMTVDISPINFOW*>(Header);
  switch (Header->code) {
    case TVN_DELETEITEMW: {
      TTreeNode* Node = NodeOf(View->itemOld.lParam);
      // Only the item that is the node's now: a moved node's old item, or the items of a window being
      // made again, leave the node alone.
      if (Node && FTreeNodes && FTreeNodes->FNodes.count(Node) && Node->FItemId == View->itemOld.hItem) {
        // Cleared before the delete, so that the destructor does not ask the control to delete an
        // item it is already deleting.
        Node->FItemId = nullptr;
        if (!Node->FDeleting) delete Node;
      }
      break;
    }
    case TVN_SELCHANGINGW:
      if (!FMoving) Message.Result = !CanChange(FTreeNodes->GetNode(View->itemNew.hItem));
      break;
    case TVN_SELCHANGEDW:
      if (!FMoving) Change(FTreeNodes->GetNode(View->itemNew.hItem));
      break;
    case TVN_ITEMEXPANDINGW:
      if (!FManualNotify) {
        TTreeNode* Node = FTreeNodes->GetNode(View->itemNew.hItem);
        if (View->action == TVE_EXPAND) Message.Result = !CanExpand(Node);
        else if (View->action == TVE_COLLAPSE) Message.Result = !CanCollapse(Node);
      }
      break;
    case TVN_ITEMEXPANDEDW:
      if (!FManualNotify) {
        TTreeNode* Node = FTreeNodes->GetNode(View->itemNew.hItem);
        if (View->action == TVE_EXPAND) Expand(Node);
        else if (View->action == TVE_COLLAPSE) Collapse(Node);
      }
      break;
    case TVN_BEGINLABELEDITW:
      // A click on the selected item starts its edit once the double-click time is over; when the user went
      // on to another control meanwhile, no edit comes up to take the keys typed there.
      if (!FEditByCode && GetFocus() != Handle()) {
        Message.Result = TRUE;
        break;
      }
      Message.Result = !CanEdit(FTreeNodes->GetNode(Disp->item.hItem));
      break;
    case TVN_ENDLABELEDITW:
      // No text means that the edit was cancelled. Result stays 0, so the control does not take
      // over the typed text itself; SetText stores it after OnEdited had the chance to change it.
      if (Disp->item.pszText) {
        TTreeNode* Node = FTreeNodes->GetNode(Disp->item.hItem);
        String S = FromWide(Disp->item.pszText);
        Edit(Node, S);
        if (Node) Node->SetText(S);
      }
      break;
    case TVN_GETDISPINFOW: {
      TTreeNode* Node = NodeOf(Disp->item.lParam);
      if (!Node || !FTreeNodes->FNodes.count(Node)) break;
      if (Disp->item.mask & TVIF_IMAGE) {
        // The event runs first and may set the node's ImageIndex, which is then read. The selected
        // image below works the same way.
        GetImageIndex(Node);
        Disp->item.iImage = Node->FImageIndex;
      }
      if (Disp->item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(Node);
        Disp->item.iSelectedImage = Node->FSelectedIndex;
      }
      break;
    }
    case TVN_BEGINDRAGW: case TVN_BEGINRDRAGW:
      // The node is only remembered here. The drag starts in BeginNodeDrag, once the control has
      // returned from handling the mouse press.
      FDragNode = FTreeNodes->GetNode(View->itemNew.hItem);
      break;
    case NM_RCLICK:
      if (FRightClickSelect) {
        POINT P{};
        GetCursorPos(&P);
        ::ScreenToClient(WindowHandle(), &P);
        if (TTreeNode* Node = GetNodeAt(P.x, P.y)) Node->SetSelected(true);
      }
      break;
    default: break;
  }
}

// With automatic dragging a left press goes straight to the message handlers, so that
// WMLButtonDown can let the control tell a click from a drag. csLButtonDown is set by hand because
// the inherited WndProc is passed over.
void TCustomTreeView::WndProc(TMessage& Message)
{
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      !ComponentState().Contains(csDesigning) && !Dragging()) {
    FControlState.Include(csLButtonDown);
    Dispatch(Message);
    return;
  }
  TWinControl::WndProc(Message);
}

void TCustomTreeView::SetDragMode(TDragMode Value)
{
  // The style follows the mode, as the control reports the start of a drag only without
  // TVS_DISABLEDRAGDROP. It is compared before the inherited call changes DragMode.
  if (Value != DragMode()) SetStyle(TVS_DISABLEDRAGDROP, Value == dmManual);
  TWinControl::SetDragMode(Value);
}

// Takes the remembered node and clears it at once, so one press starts at most one drag. The node
// is selected first, so that the drag handlers find it as Selected.
void TCustomTreeView::BeginNodeDrag()
{
  TTreeNode* Node = FDragNode;
  FDragNode = nullptr;
  if (!Node || DragMode() != dmAutomatic || ComponentState().Contains(csDesigning)) return;
  Node->SetFocused(true);
  Node->SetSelected(true);
  BeginDrag(false);
}

void TCustomTreeView::WMLButtonDown(TWMMouse& Message)
{
  // A node left from an earlier press must not start a drag now. The inherited call sets FDragNode
  // anew, through CNNotify, if the mouse moves far enough.
  FDragNode = nullptr;
  // The control follows the mouse until the button goes up (which it keeps) or the mouse moves away.
  InheritedMessage(Message);
  if (DragMode() != dmAutomatic || ComponentState().Contains(csDesigning)) return;
  SetFocus();
  if (FDragNode) {
    BeginNodeDrag();
  } else {
    // The press ended inside the control: the release it kept reaches the mouse-up steps.
    POINT P{};
    GetCursorPos(&P);
    ::ScreenToClient(WindowHandle(), &P);
    Perform(WM_LBUTTONUP, 0, PointToLParam({P.x, P.y}));
  }
}

// The same sequence for the right button. BeginNodeDrag checks the drag mode itself and does
// nothing if no drag was noted.
void TCustomTreeView::WMRButtonDown(TWMMouse& Message)
{
  FDragNode = nullptr;
  InheritedMessage(Message);
  BeginNodeDrag();
}

void TCustomTreeView::CMDrag(TCMDrag& Message)
{
  InheritedMessage(Message);
  switch (TDragMessage(Message.DragMessage)) {
    case dmDragMove: {
      // The node under the mouse shows as the drop target while the view accepts the drag there.
      TPoint P = ScreenToClient(Message.DragRec->Pos);
      TTreeNode* Node = Message.Result ? GetNodeAt(P.X, P.Y) : nullptr;
      // Cleared first, so that DropTarget below returns what the control really highlights and not
      // the remembered node. The highlight is sent only when it changes.
      FLastDropTarget = nullptr;
      if (Node != DropTarget()) SetDropTarget(Node);
      break;
    }
    case dmDragLeave:
      // Remembered before the highlight goes, as DropTarget could not find it afterwards.
      FLastDropTarget = DropTarget();
      SetDropTarget(nullptr);
      break;
    // The inherited handling above has already run the drop, so the remembered target has served
    // its purpose.
    case dmDragDrop: FLastDropTarget = nullptr; break;
    default: break;
  }
}

// The inherited call runs first, so an OnKeyDown handler can consume F2 by clearing Key. Key is
// set to 0 here once the key has been used to start an edit.
void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift)
{
  TWinControl::KeyDown(Key, Shift);
  // F2 edits the label of the selected node, as in the system's own views.
  if (Key == VK_F2 && Shift.Empty() && !FReadOnly)
    if (TTreeNode* Node = Selected()) {
      Node->EditText();
      Key = 0;
    }
}

void TCustomTreeView::CMWantSpecialKey(TMessage& Message)
{
  // While a label is edited, Enter and Escape end the edit rather than pressing the form's buttons.
  Message.Result = (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && IsEditing() ? 1 : 0;
}

// The control keeps its own background colour, so a change is passed on. Without a window
// CreateWnd does it later.
void TCustomTreeView::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (HandleAllocated()) SendMessageW(WindowHandle(), TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
}

void TCustomTreeView::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (HandleAllocated()) SendMessageW(WindowHandle(), TVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
}

// Registers the control classes with Windows, which must happen before a view makes its window,
// and TTreeView with the class library, so that it can be found by name when a form is read.
void RegisterComCtrlsTreeClasses()
{
  INITCOMMONCONTROLSEX Init{sizeof Init, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&Init);
  RegisterClasses({TTreeView::StaticClass()});
}
