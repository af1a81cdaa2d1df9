/*
 * Shows list views, tree views, menus, component structures, open forms, collections and string
 * lists as trees of untyped item pointers, so that a view can work with them all alike. A view
 * reads one level at a time through GetChildren, which calls back with an item and its text, and
 * edits through SetItemText, AddItem, MoveItem and DeleteItem. The sources report changes by
 * broadcast: Changed names the parent to read again, AnnounceDeleted an item that is going,
 * AnnounceTexts the items with new texts. List items and tree nodes get wrapper objects that
 * publish their properties, strings get handles, and the other items stand for themselves. An item
 * pointer is good until its deletion is announced or its source is cleared or linked elsewhere.
 */
#include "foundation/OcTree.h"

#include <algorithm>

#include "foundation/OCGenBus.h"
#include "foundation/OCGenFiles.h"
#include "foundation/OCGenForms.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/Menus.h"

CORVANE_PUBLISHED(TTreeSource, C) {}
CORVANE_PUBLISHED(TComponentSource, C) {}
CORVANE_PUBLISHED(TOCTreeData, C) {}
CORVANE_PUBLISHED(TListData, C)
{
  C.Property<Named::TCaption>("Caption", &TListData::Caption, &TListData::SetCaption);
  C.Property("ImageIndex", &TListData::ImageIndex, &TListData::SetImageIndex);
  C.Property("StateIndex", &TListData::StateIndex, &TListData::SetStateIndex);
  C.Property("SubItems", &TListData::SubItems, &TListData::SetSubItems);
}
CORVANE_PUBLISHED(TTreeNodeData, C)
{
  C.Property("Text", &TTreeNodeData::Text, &TTreeNodeData::SetText);
  C.Property("ImageIndex", &TTreeNodeData::ImageIndex, &TTreeNodeData::SetImageIndex);
  C.Property("SelectedIndex", &TTreeNodeData::SelectedIndex, &TTreeNodeData::SetSelectedIndex);
  C.Property("StateIndex", &TTreeNodeData::StateIndex, &TTreeNodeData::SetStateIndex);
}
CORVANE_PUBLISHED(TFakeTreeSource, C) { C.Message(OCM_MODIFIED, &TFakeTreeSource::OCMModified); }
CORVANE_PUBLISHED(TOCListViewSource, C)
{
  C.Property("ListView", &TOCListViewSource::ListView, &TOCListViewSource::SetListView);
}
CORVANE_PUBLISHED(TOCTreeViewSource, C)
{
  C.Property("TreeView", &TOCTreeViewSource::TreeView, &TOCTreeViewSource::SetTreeView);
}
CORVANE_PUBLISHED(TOcEditSource, C) {}
CORVANE_PUBLISHED(TDOZozeSource, C)
{
  C.Property("Menu", &TDOZozeSource::Menu, &TDOZozeSource::SetMenu);
  C.Message(OCM_MODIFIED, &TDOZozeSource::OCMModified);
}
CORVANE_PUBLISHED(TCustomCompViewSource, C)
{
  C.Message(OCM_COMPONENTRENAMED, &TCustomCompViewSource::OCMComponentRenamed);
}
CORVANE_PUBLISHED(TOCCompViewSource, C)
{
  C.Property("Root", &TOCCompViewSource::Root, &TOCCompViewSource::SetRoot);
  C.Property("Options", &TOCCompViewSource::Options, &TOCCompViewSource::SetOptions);
}
CORVANE_PUBLISHED(TOcFormSource, C) { C.Property("Options", &TOcFormSource::Options, &TOcFormSource::SetOptions); }
CORVANE_PUBLISHED(TOcPersistentSource, C) {}
CORVANE_PUBLISHED(TOCCollectSource, C) { C.Message(OCM_MODIFIED, &TOCCollectSource::OCMModified); }
CORVANE_PUBLISHED(TOCStringSource, C) {}

// Mode indexes the table, so the entries must stay in the order of the TreeAdd codes: 3 gives
// naAddChildFirst, and 4 and 5 both give naInsert. A code outside 0..5 falls back to naAdd.
TNodeAttachMode AttachModeOf(Integer Mode)
{
  static const TNodeAttachMode Modes[] = {naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert, naInsert};
  return Mode >= 0 && Mode < 6 ? Modes[Mode] : naAdd;
}

namespace {

// The objects of OCM_MODIFIED's WParam list.
std::vector<TObject*> ModifiedObjects(const TMessage& Message)
{
  // A null WParam gives an empty result, so a message without a list leads to no announcement.
  std::vector<TObject*> Objects;
  if (auto* List = reinterpret_cast<TList*>(Message.WParam))
    for (Integer I = 0; I < List->Count(); ++I) Objects.push_back(static_cast<TObject*>(List->Items(I)));
  return Objects;
}

// LParam carries the property's name as a C string. The comparison ignores case, and a message
// without a name matches no property.
bool NamesProperty(const TMessage& Message, const char* Name)
{
  auto* Text = reinterpret_cast<const char*>(Message.LParam);
  return Text && SameText(Text, Name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TTreeSource

void* TTreeSource::AddItem(void*, const String&, Integer) { return nullptr; }

// Deletes nothing and says so with false, but still forgets the current item.
bool TTreeSource::DeleteItem(void*)
{
  FCurrentItem = nullptr;
  return false;
}

bool TTreeSource::CanMove(void*, void*) { return false; }
void* TTreeSource::MoveItem(void*, void*, Integer) { return nullptr; }

void TTreeSource::LoadFromFile(const String& FileName)
{
  // Others may go on reading the file while it is loaded, but not write to it.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TTreeSource::SaveToFile(const String& FileName)
{
  // fmCreate empties an existing file as the stream opens, before SaveToStream has written
  // anything.
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

// Item is the parent whose children changed, null for the top level. The source itself travels in
// LParam, so that a listener can tell which source is speaking.
void TTreeSource::Changed(void* Item)
{
  Broadcast(this, OCM_SOURCECHANGED, NativeUInt(Item), NativeInt(this));
}

// The current item is dropped before the broadcast, so that a listener asking for it does not get
// the one that is going. Item is only compared and passed on, not dereferenced, which lets
// Notification call this for a component already being destroyed.
void TTreeSource::AnnounceDeleted(void* Item)
{
  if (FCurrentItem == Item) FCurrentItem = nullptr;
  Broadcast(this, OCM_ITEMDELETED, NativeUInt(Item), NativeInt(this));
}

// The list holds pointers to the caller's records, and both live only as long as this call. A
// listener must copy whatever it wants to keep. Without records nothing is sent, so callers can
// pass an empty result on.
void TTreeSource::AnnounceTexts(const std::vector<TItemTextRecord>& Records)
{
  if (Records.empty()) return;
  TList List;
  for (const TItemTextRecord& Record : Records) List.Add(const_cast<TItemTextRecord*>(&Record));
  Broadcast(this, OCM_ITEMTEXTSCHANGED, NativeUInt(&List), NativeInt(this));
}

// ---------------------------------------------------------------------------------------------------
// TComponentSource

TComponentSource::TComponentSource(TComponent* AOwner) : TTreeSource(AOwner) { RegisterListener(this); }

// The source stops listening first, so that no broadcast reaches it half destroyed. The link must
// then forget it too, or it would later notify a freed object of its own end.
TComponentSource::~TComponentSource()
{
  UnregisterListener(this);
  Destroying();
  if (FLink) FLink->RemoveFreeNotification(this);
}

// Moves the free notification from the old link to the new one, so exactly the current link
// reports its destruction. Setting the same link again does nothing, not even a broadcast.
void TComponentSource::SetLink(TComponent* Value)
{
  if (Value == FLink) return;
  if (FLink) FLink->RemoveFreeNotification(this);
  FLink = Value;
  // The current item belongs to the old link's structure and means nothing in the new one.
  SetCurrentItem(nullptr);
  if (FLink) FLink->FreeNotification(this);
  if (!ComponentState().Contains(csDestroying)) Changed();
}

// The linked component is being freed: the link goes to null, which also tells the views that the
// structure is gone.
void TComponentSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TTreeSource::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLink) SetLink(nullptr);
}

// The class name without its leading T in either case: "TButton" gives "Button", while a name
// starting with another letter stays whole.
String TComponentSource::GetItemName(void* Item)
{
  String Name = GetItemClassName(Item);
  return !Name.empty() && (Name[0] == 'T' || Name[0] == 't') ? Name.substr(1) : Name;
}

// The cast from an untyped pointer checks nothing, so Item must be null or point to a live object.
String TComponentSource::GetItemClassName(void* Item)
{
  return Item ? String(static_cast<TObject*>(Item)->ClassName()) : String();
}

// ---------------------------------------------------------------------------------------------------
// Wrappers

String TListData::Caption() const { return FItem ? FItem->Caption() : String(); }
// Without an item the wrapper reads as an empty caption, 0 or null, and ignores writes. It holds a
// plain pointer and does not own the item, so the source has to drop the wrapper when the item
// goes.
void TListData::SetCaption(const String& Value) { if (FItem) FItem->SetCaption(Value); }
Integer TListData::ImageIndex() const { return FItem ? FItem->ImageIndex() : 0; }
void TListData::SetImageIndex(Integer Value) { if (FItem) FItem->SetImageIndex(Value); }
Integer TListData::StateIndex() const { return FItem ? FItem->StateIndex() : 0; }
void TListData::SetStateIndex(Integer Value) { if (FItem) FItem->SetStateIndex(Value); }
TStrings* TListData::SubItems() const { return FItem ? FItem->SubItems() : nullptr; }
void TListData::SetSubItems(TStrings* Value) { if (FItem) FItem->SetSubItems(Value); }

// The same rules as for TListData: a wrapper without a node reads as empty or 0 and ignores
// writes, and the node is not owned.
String TTreeNodeData::Text() const { return FNode ? FNode->Text() : String(); }
void TTreeNodeData::SetText(const String& Value) { if (FNode) FNode->SetText(Value); }
Integer TTreeNodeData::ImageIndex() const { return FNode ? FNode->ImageIndex() : 0; }
void TTreeNodeData::SetImageIndex(Integer Value) { if (FNode) FNode->SetImageIndex(Value); }
Integer TTreeNodeData::SelectedIndex() const { return FNode ? FNode->SelectedIndex() : 0; }
void TTreeNodeData::SetSelectedIndex(Integer Value) { if (FNode) FNode->SetSelectedIndex(Value); }
Integer TTreeNodeData::StateIndex() const { return FNode ? FNode->StateIndex() : 0; }
void TTreeNodeData::SetStateIndex(Integer Value) { if (FNode) FNode->SetStateIndex(Value); }

// ---------------------------------------------------------------------------------------------------
// TFakeTreeSource

TFakeTreeSource::TFakeTreeSource(TComponent* AOwner) : TComponentSource(AOwner) {}
TFakeTreeSource::~TFakeTreeSource() = default;

// The wrappers point into the old link's items, so they go before the link changes. Setting the
// same link again keeps them.
void TFakeTreeSource::SetLink(TComponent* Value)
{
  if (Value != Link()) FreeWrappers();
  TComponentSource::SetLink(Value);
}

// An item gets its wrapper when GetChildren offers it or AddItem makes it; for an item that went
// through neither the result is null.
TObject* TFakeTreeSource::ItemObject(void* Item) { return WrapperOf(Item); }

TOCTreeData* TFakeTreeSource::WrapperOf(void* Item)
{
  auto Found = FWrappers.find(Item);
  return Found == FWrappers.end() ? nullptr : Found->second.get();
}

// A wrapper already stored for the same address is freed and replaced, which invalidates pointers
// to it that ItemObject gave out. Callers that want to keep it test WrapperOf first.
void TFakeTreeSource::AddWrapper(void* Item, std::unique_ptr<TOCTreeData> Wrapper)
{
  FWrappers[Item] = std::move(Wrapper);
}

void TFakeTreeSource::FreeWrapper(void* Item) { FWrappers.erase(Item); }
void TFakeTreeSource::FreeWrappers() { FWrappers.clear(); }

// The message lists the objects that were edited, and for these sources those are wrappers, not
// items. Each listed object is therefore looked up among the wrappers to find its item; objects of
// other sources match nothing. Only a change of the text property counts, as the announcement
// carries nothing but texts.
void TFakeTreeSource::OCMModified(TMessage& Message)
{
  if (!NamesProperty(Message, GetTextPropName().c_str())) return;
  std::vector<TItemTextRecord> Records;
  for (TObject* Object : ModifiedObjects(Message))
    for (auto& [Item, Wrapper] : FWrappers)
      if (Wrapper.get() == Object) Records.push_back({Wrapper->GetText(), Item});
  AnnounceTexts(Records);
}

// ---------------------------------------------------------------------------------------------------
// TOCListViewSource

TCustomListView* TOCListViewSource::ListView() const { return static_cast<TCustomListView*>(Link()); }
void TOCListViewSource::SetListView(TCustomListView* Value) { SetLink(Value); }

// More than a query: it also makes the control create its window, so that the items can be worked
// with afterwards.
bool TOCListViewSource::IsLinked()
{
  if (!ListView()) return false;
  ListView()->HandleNeeded();
  return true;
}

bool TOCListViewSource::ReadOnly() const { return ListView() && ListView()->ReadOnly(); }
TSortType TOCListViewSource::GetSortType() { return ListView() ? ListView()->SortType() : stNone; }

// A list is flat, so only the null item, the top level, has children.
void TOCListViewSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (Item || !ListView()) return;
  TListItems* Items = ListView()->Items();
  for (Integer I = 0; I < Items->Count(); ++I) {
    TListItem* Entry = Items->Item(I);
    // A wrapper from an earlier reading is kept, so that pointers ItemObject has given out stay
    // good when a view reads the list again.
    if (!WrapperOf(Entry)) AddWrapper(Entry, std::make_unique<TListData>(Entry));
    Proc(Entry, Entry->Caption());
  }
}

// The caption is read back from the item for both the announcement and the result, so views and
// caller get what the control really holds rather than Text.
String TOCListViewSource::SetItemText(void* Item, const String& Text)
{
  if (!Item || !ListView()) return String();
  auto* Entry = static_cast<TListItem*>(Item);
  Entry->SetCaption(Text);
  AnnounceTexts({{Entry->Caption(), Entry}});
  return Entry->Caption();
}

// Child modes are refused, since a list has one level. An insert takes the place of RefItem, or
// the first place without one: with RefItem at index 2 the new item becomes 2 and RefItem 3. The
// remaining modes append.
void* TOCListViewSource::AddItem(void* RefItem, const String& Text, Integer Mode)
{
  if (!ListView() || Mode == TreeAdd::Child || Mode == TreeAdd::FirstChild) return nullptr;
  TListItems* Items = ListView()->Items();
  TListItem* Entry;
  if (Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2)
    Entry = Items->Insert(RefItem ? static_cast<TListItem*>(RefItem)->Index() : 0);
  else
    Entry = Items->Add();
  AddWrapper(Entry, std::make_unique<TListData>(Entry));
  if (!Text.empty()) Entry->SetCaption(Text);
  Changed();
  return Entry;
}

// The wrappers go before the items they point to. One Changed at the end makes the views read the
// now empty list, in place of one announcement per item.
void TOCListViewSource::Clear()
{
  if (!ListView()) return;
  FreeWrappers();
  ListView()->Items()->Clear();
  SetCurrentItem(nullptr);
  Changed();
}

// The announcement comes before Delete, while the pointer still names a live item. False means
// that nothing was deleted.
bool TOCListViewSource::DeleteItem(void* Item)
{
  if (!Item || !ListView()) return false;
  FreeWrapper(Item);
  AnnounceDeleted(Item);
  static_cast<TListItem*>(Item)->Delete();
  return true;
}

bool TOCListViewSource::CanMove(void*, void*) { return ListView() != nullptr; }

// A list item is not moved but copied to its new place and then deleted, so the result is a
// different pointer and the caller must go on with that one. The copy takes the caption, both
// indexes, Data and the subitems. In A, B, C, moving C before A first gives C, A, B, C and then,
// with the old C gone, C, A, B.
void* TOCListViewSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  if (!Item || !ListView() || Item == Target) return nullptr;
  auto* Old = static_cast<TListItem*>(Item);
  TListItems* Items = ListView()->Items();
  TListItem* New = (Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2) && Target
                       ? Items->Insert(static_cast<TListItem*>(Target)->Index())
                       : Items->Add();
  New->SetCaption(Old->Caption());
  New->SetImageIndex(Old->ImageIndex());
  New->SetStateIndex(Old->StateIndex());
  New->SetData(Old->Data());
  New->SubItems()->Assign(Old->SubItems());
  // The old wrapper holds a pointer to the old item, so it cannot be passed on; the copy gets a
  // new one.
  auto Found = FWrappers.find(Old);
  if (Found != FWrappers.end()) {
    FWrappers.erase(Found);
  }
  AddWrapper(New, std::make_unique<TListData>(New));
  // The old item is freed: to every view it is a deletion.
  AnnounceDeleted(Old);
  Old->Delete();
  Changed();
  return New;
}

// Everything except what needs levels or a closing choice. IsLinked is asked first, so even this
// query creates the list's window.
bool TOCListViewSource::Allows(void*, Integer Code)
{
  return IsLinked() && Code != TreeAllow::AddChild && Code != TreeAllow::ChooseCloses &&
         Code != TreeAllow::Hierarchy;
}

// ---------------------------------------------------------------------------------------------------
// TOCTreeViewSource

TCustomTreeView* TOCTreeViewSource::TreeView() const { return static_cast<TCustomTreeView*>(Link()); }
void TOCTreeViewSource::SetTreeView(TCustomTreeView* Value) { SetLink(Value); }

// As for the list view, this creates the control's window as a side effect.
bool TOCTreeViewSource::IsLinked()
{
  if (!TreeView()) return false;
  TreeView()->HandleNeeded();
  return true;
}

bool TOCTreeViewSource::ReadOnly() const { return TreeView() && TreeView()->ReadOnly(); }
TSortType TOCTreeViewSource::GetSortType() { return TreeView() ? TreeView()->SortType() : stNone; }

void TOCTreeViewSource::Wrap(TTreeNode* Node)
{
  if (!WrapperOf(Node)) AddWrapper(Node, std::make_unique<TTreeNodeData>(Node));
}

// Offers one level only: the children of Item, or the top-level nodes for null. Proc must not
// delete the node it is given, because the loop steps on from that node afterwards.
void TOCTreeViewSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (!TreeView()) return;
  TTreeNode* Node = Item ? static_cast<TTreeNode*>(Item)->GetFirstChild() : TreeView()->Items()->GetFirstNode();
  for (; Node; Node = Node->GetNextSibling()) {
    Wrap(Node);
    Proc(Node, Node->Text());
  }
}

String TOCTreeViewSource::SetItemText(void* Item, const String& Text)
{
  if (!Item || !TreeView()) return String();
  auto* Node = static_cast<TTreeNode*>(Item);
  Node->SetText(Text);
  AnnounceTexts({{Node->Text(), Node}});
  return Node->Text();
}

// Without RefItem the first top-level node stands in for it, so Child then adds below that node.
// In an empty tree there is no such node and the reference stays null.
void* TOCTreeViewSource::AddItem(void* RefItem, const String& Text, Integer Mode)
{
  if (!TreeView()) return nullptr;
  TTreeNodes* Nodes = TreeView()->Items();
  auto* Ref = RefItem ? static_cast<TTreeNode*>(RefItem) : Nodes->GetFirstNode();
  TTreeNode* Node = nullptr;
  switch (Mode) {
    case TreeAdd::Sibling: Node = Nodes->Add(Ref, Text); break;
    case TreeAdd::FirstSibling: Node = Nodes->AddFirst(Ref, Text); break;
    case TreeAdd::Child: Node = Nodes->AddChild(Ref, Text); break;
    case TreeAdd::FirstChild: Node = Nodes->AddChildFirst(Ref, Text); break;
    default: Node = Nodes->Insert(Ref, Text); break;
  }
  Wrap(Node);
  // The new node's parent is what the views have to read again; it is null for a top-level node.
  Changed(Node->Parent());
  return Node;
}

void TOCTreeViewSource::Clear()
{
  if (!TreeView()) return;
  FreeWrappers();
  TreeView()->Items()->Clear();
  SetCurrentItem(nullptr);
  Changed();
}

// Only Item itself is announced, so a listener has to take its whole branch as gone.
bool TOCTreeViewSource::DeleteItem(void* Item)
{
  if (!Item || !TreeView()) return false;
  auto* Node = static_cast<TTreeNode*>(Item);
  // The node's descendants go with it, wrappers included.
  for (auto It = FWrappers.begin(); It != FWrappers.end();) {
    auto* Other = static_cast<TTreeNode*>(It->first);
    // HasAsParent walks live nodes, so this has to happen before the node is deleted. Erasing
    // returns the next entry, which keeps the iterator usable after a removal.
    It = Other == Node || Other->HasAsParent(Node) ? FWrappers.erase(It) : std::next(It);
  }
  AnnounceDeleted(Item);
  Node->Delete();
  return true;
}

// A node cannot go to itself or to one of its own descendants, as that would cut the branch off
// from the tree.
bool TOCTreeViewSource::CanMove(void* Item, void* Target)
{
  if (!Item || !TreeView()) return false;
  auto* Node = static_cast<TTreeNode*>(Item);
  auto* To = static_cast<TTreeNode*>(Target);
  return !To || (To != Node && !To->HasAsParent(Node));
}

void* TOCTreeViewSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  // CanMove lets a null Target through, but here there must be a node to move to, so it is tested
  // as well.
  if (!CanMove(Item, Target) || !Target) return nullptr;
  auto* Node = static_cast<TTreeNode*>(Item);
  // Taken before the move, because afterwards the node only knows its new parent.
  TTreeNode* OldParent = Node->Parent();
  Node->MoveTo(static_cast<TTreeNode*>(Target), AttachModeOf(Mode));
  // Unlike a list item the node keeps its identity, so Item and its wrapper stay good. Both
  // parents' levels have changed; when the node stays under the same parent one announcement is
  // enough.
  Changed(OldParent);
  if (Node->Parent() != OldParent) Changed(Node->Parent());
  return Node;
}

bool TOCTreeViewSource::Allows(void*, Integer Code) { return IsLinked() && Code != TreeAllow::ChooseCloses; }

// ---------------------------------------------------------------------------------------------------
// TOcEditSource

void TOcEditSource::Edit(void* Item)
{
  // An item that is not a component is passed over without an error. The designer comes from the
  // linked component, and the editor lives only until its Edit returns.
  if (!Link() || !Item) return;
  auto* Component = dynamic_cast<TComponent*>(static_cast<TObject*>(Item));
  if (!Component) return;
  TFormDesigner* Designer = ComponentDesigner(Link());
  if (std::unique_ptr<TComponentEditor> Editor = GetComponentEditor(Component, Designer)) Editor->Edit();
}

// ---------------------------------------------------------------------------------------------------
// TDOZozeSource

TDOZozeSource::TDOZozeSource(TComponent* AOwner) : TOcEditSource(AOwner) {}

TMenu* TDOZozeSource::Menu() const { return static_cast<TMenu*>(Link()); }
void TDOZozeSource::SetMenu(TMenu* Value) { SetLink(Value); }
TMenuItem* TDOZozeSource::Root() const { return Menu() ? Menu()->Items() : nullptr; }

// Climbs from the object to the topmost item and compares that with this menu's root, so items of
// other menus and objects that are not menu items are told apart. The root itself counts as its
// own.
bool TDOZozeSource::IsOwnItem(TObject* Object) const
{
  auto* Item = dynamic_cast<TMenuItem*>(Object);
  while (Item && Item->Parent()) Item = Item->Parent();
  // The test for null matters without a menu: Root() is null then, and a null Item would otherwise
  // equal it.
  return Item && Item == Root();
}

// Null stands for the menu's root item, which is itself not offered; the views see its children as
// the top level.
void TDOZozeSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  TMenuItem* Parent = Item ? static_cast<TMenuItem*>(Item) : Root();
  if (!Parent) return;
  for (Integer I = 0; I < Parent->Count(); ++I) Proc(Parent->Items(I), Parent->Items(I)->Caption());
}

String TDOZozeSource::SetItemText(void* Item, const String& Text)
{
  if (!Item || !Menu()) return String();
  auto* MenuItem = static_cast<TMenuItem*>(Item);
  MenuItem->SetCaption(Text);
  AnnounceTexts({{MenuItem->Caption(), MenuItem}});
  return MenuItem->Caption();
}

// New items get the menu's owner as theirs. The siblings' parent is the root when RefItem is
// missing or is the root, since the root has no parent to add to.
void* TDOZozeSource::AddItem(void* RefItem, const String& Text, Integer Mode)
{
  if (!Menu()) return nullptr;
  auto* Ref = RefItem ? static_cast<TMenuItem*>(RefItem) : Root();
  TMenuItem* Parent = Ref == Root() || !Ref->Parent() ? Root() : Ref->Parent();
  TComponent* Owner = Menu()->Owner();
  // Until it sits in the menu the item belongs to this pointer, so an exception while naming or
  // inserting it frees it again.
  auto Item = std::make_unique<TMenuItem>(Owner);
  Item->SetCaption(Text);
  // A name of N and digits is what RenameMenuItemAfterCaption takes for a generated one and may
  // replace later.
  Item->SetName(UniqueComponentName(Owner, "N"));
  TMenuItem* Into = Parent;
  // With no other choice the item goes last among its siblings. With three siblings Sibling gives
  // index 3 and FirstSibling 0; Insert before an item at index 1 gives 1, and Child below an item
  // with two children gives 2 in that item.
  Integer Index = Parent->Count();
  switch (Mode) {
    case TreeAdd::Sibling: break;
    case TreeAdd::FirstSibling:
    case TreeAdd::Insert2: Index = 0; break;
    case TreeAdd::Child: Into = Ref; Index = Ref->Count(); break;
    case TreeAdd::FirstChild: Into = Ref; Index = 0; break;
    default: Index = Ref == Root() ? 0 : Ref->MenuIndex(); break;
  }
  Into->Insert(Index, Item.get());
  // Released right after the insertion and before Changed, so that an exception from a listener
  // cannot free an item the menu already holds.
  TMenuItem* Added = Item.release();
  // The root is reported as null, since the views know the top level by that and have not been
  // given the root.
  Changed(Into == Root() ? nullptr : Into);
  return Added;
}

// Deletes from the end, so the remaining items keep their indexes. The loop relies on a deleted
// item leaving its parent; otherwise Count would not fall.
void TDOZozeSource::Clear()
{
  if (!Root()) return;
  while (Root()->Count() > 0) delete Root()->Items(Root()->Count() - 1);
  SetCurrentItem(nullptr);
  Changed();
}

// The root item is refused because it belongs to the menu itself. The announcement comes first,
// while the item still exists.
bool TDOZozeSource::DeleteItem(void* Item)
{
  if (!Item || !Menu() || Item == Root()) return false;
  AnnounceDeleted(Item);
  delete static_cast<TMenuItem*>(Item);
  return true;
}

bool TDOZozeSource::CanMove(void* Item, void* Target)
{
  if (!Item || !Target || !Menu() || Item == Target) return false;
  // Not into itself: no parent of the target may be the item.
  for (TMenuItem* P = static_cast<TMenuItem*>(Target)->Parent(); P; P = P->Parent())
    if (P == Item) return false;
  // The item becomes a sibling of the target, so the target needs a parent; this rules out the
  // root.
  return static_cast<TMenuItem*>(Target)->Parent() != nullptr;
}

void* TDOZozeSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  if (!CanMove(Item, Target)) return nullptr;
  auto* MenuItem = static_cast<TMenuItem*>(Item);
  auto* To = static_cast<TMenuItem*>(Target);
  TMenuItem* OldParent = MenuItem->Parent();
  TMenuItem* NewParent = To->Parent();
  // The item is taken out before the target's index is read, since its removal can shift the
  // target. In A, B, C, moving A before C leaves B, C with C at 1, and inserting there gives B, A,
  // C. The index read beforehand, 2, would put A last.
  if (OldParent) OldParent->Remove(MenuItem);
  if (Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2) NewParent->Insert(To->MenuIndex(), MenuItem);
  else NewParent->Add(MenuItem);
  Changed(OldParent == Root() ? nullptr : OldParent);
  if (NewParent != OldParent) Changed(NewParent == Root() ? nullptr : NewParent);
  return MenuItem;
}

bool TDOZozeSource::Allows(void*, Integer Code) { return IsLinked() && Code != TreeAllow::ChooseCloses; }

// Menu items are objects with properties of their own, so no wrapper is needed.
TObject* TDOZozeSource::ItemObject(void* Item) { return static_cast<TObject*>(Item); }

// Only captions show in the tree, so changes to other properties are ignored. IsOwnItem also makes
// the cast below valid, since it passes nothing but menu items.
void TDOZozeSource::OCMModified(TMessage& Message)
{
  if (!Menu() || !NamesProperty(Message, "Caption")) return;
  std::vector<TItemTextRecord> Records;
  for (TObject* Object : ModifiedObjects(Message))
    if (IsOwnItem(Object)) Records.push_back({static_cast<TMenuItem*>(Object)->Caption(), Object});
  AnnounceTexts(Records);
}

// Gives an item with a generated name one made from its caption: "N12" with the caption "&Save As"
// becomes "SaveAs", or a unique form of it. A generated name is N or n followed by digits only, so
// "New1" is kept, as is a lone "N". A caption that leaves no valid identifier, such as the
// separator "-", changes nothing.
void RenameMenuItemAfterCaption(TMenuItem* Item)
{
  String Clean;
  for (char C : Item->Caption())
    if (C != ' ' && C != '&') Clean += C;
  const String& Name = Item->Name();
  const bool Generated = Name.size() > 1 && (Name[0] == 'N' || Name[0] == 'n') &&
                         std::all_of(Name.begin() + 1, Name.end(), [](char C) { return C >= '0' && C <= '9'; });
  if (Generated && IsValidIdent(Clean)) Item->SetName(UniqueComponentName(Item->Owner(), Clean));
}

// ---------------------------------------------------------------------------------------------------
// TCustomCompViewSource

TCustomCompViewSource::TCustomCompViewSource(TComponent* AOwner) : TOcEditSource(AOwner) {}

void TCustomCompViewSource::SetOptions(TCompViewOptions Value)
{
  if (Value == FOptions) return;
  FOptions = Value;
  if (Link()) Changed();
}

// The name is passed in rather than read from the component, so that a rename can be shown with
// the name its message carries. An unnamed component shows its class name.
String TCustomCompViewSource::TextOf(TComponent* Component, const String& Name)
{
  if (FOptions.Contains(voShowClassname)) return ComponentDisplayName(Component, Name);
  return Name.empty() ? String(Component->ClassName()) : Name;
}

// Asks to be told when the component is freed, so that Notification can announce it. The link is
// left out because SetLink has already registered with it.
void TCustomCompViewSource::Watch(TComponent* Component)
{
  if (Component != Link()) Component->FreeNotification(this);
}

// A component can be reached as an owned component, as a child control, as a menu's item or
// through the screen's lists. The conditions in the loops below keep it from being offered twice
// under one parent.
void TCustomCompViewSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  TComponent* Root = Link();
  if (!Root) return;
  const bool HideEmpty = FOptions.Contains(voHideEmpty);
  auto Offer = [&](TComponent* C) {
    if (HideEmpty && C->Name().empty()) return;
    Watch(C);
    Proc(C, TextOf(C, C->Name()));
  };
  // With voShowRoot the top level is the root alone, and its children follow when it is passed as
  // Item. Without it the root's children form the top level.
  if (!Item) {
    if (FOptions.Contains(voShowRoot)) {
      Offer(Root);
      return;
    }
    Item = Root;
  }
  auto* P = static_cast<TComponent*>(Item);
  if (P != Application || P->ComponentCount() > 0) Watch(P);
  for (Integer I = 0; I < P->ComponentCount(); ++I) {
    TComponent* C = P->Components(I);
    // Menu items are offered under their menu or parent item further down, not under their owner,
    // and the source does not list itself.
    if (dynamic_cast<TMenuItem*>(C) || C == this) continue;
    // An owned component that sits in another one is shown there, not here. A button owned by a
    // form but placed on a panel is skipped under the form and offered under the panel by the next
    // loop.
    TComponent* ParentComponent = C->GetParentComponent();
    if (!ParentComponent || ParentComponent == P) Offer(C);
  }
  // These are the controls placed on P but owned by something else; those P owns came through the
  // loop above.
  if (auto* Control = dynamic_cast<TWinControl*>(P))
    for (Integer I = 0; I < Control->ControlCount(); ++I)
      if (Control->Controls(I)->Owner() != P) Offer(Control->Controls(I));
  if (auto* Menu = dynamic_cast<TMenu*>(P))
    for (Integer I = 0; I < Menu->Items()->Count(); ++I) Offer(Menu->Items()->Items(I));
  if (auto* MenuItem = dynamic_cast<TMenuItem*>(P))
    for (Integer I = 0; I < MenuItem->Count(); ++I) Offer(MenuItem->Items(I));
  // Forms and data modules owned by P were met among its components. This adds those with another
  // owner or none, leaving out what the screen owns.
  if (P == Application || P == Screen) {
    for (Integer I = 0; I < Screen->CustomFormCount(); ++I) {
      TCustomForm* Form = Screen->CustomForms(I);
      if (Form->Owner() != Screen && Form->Owner() != P) Offer(Form);
    }
    for (Integer I = 0; I < Screen->DataModuleCount(); ++I) {
      TComponent* Module = Screen->DataModules(I);
      if (Module->Owner() != Screen && Module->Owner() != P) Offer(Module);
    }
  }
}

// Editing the text renames the component. If SetName raises an exception, nothing is announced.
// The result is the displayed text, which can contain more than the name when class names are
// shown.
String TCustomCompViewSource::SetItemText(void* Item, const String& Text)
{
  if (!Item || !Link()) return String();
  auto* Component = static_cast<TComponent*>(Item);
  Component->SetName(Text);
  AnnounceTexts({{TextOf(Component, Component->Name()), Component}});
  return TextOf(Component, Component->Name());
}

// Destroys what the linked component owns but not the component itself, so the link stays.
void TCustomCompViewSource::Clear()
{
  if (!Link()) return;
  Link()->DestroyComponents();
  SetCurrentItem(nullptr);
  Changed();
}

// The linked component itself is refused. There is no AnnounceDeleted here as in the other
// sources: Notification makes that call whoever deletes the component, and a second one would
// announce it twice.
bool TCustomCompViewSource::DeleteItem(void* Item)
{
  if (!Item || !Link() || Item == Link()) return false;
  auto* Component = static_cast<TComponent*>(Item);
  Watch(Component);  // its removal is announced from Notification
  delete Component;
  return true;
}

// A range test, so it depends on the order of the TreeAllow codes: a code placed between
// MultiSelect and Editable becomes allowed here.
bool TCustomCompViewSource::Allows(void*, Integer Code)
{
  return IsLinked() && Code >= TreeAllow::MultiSelect && Code <= TreeAllow::Editable;
}

// Announces any component being removed, without testing whether it was offered to a view. During
// the source's own destruction it keeps silent.
void TCustomCompViewSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TOcEditSource::Notification(AComponent, Operation);
  if (Operation == opRemove && !ComponentState().Contains(csDestroying)) AnnounceDeleted(AComponent);
}

void TCustomCompViewSource::OCMComponentRenamed(TMessage& Message)
{
  auto* Component = reinterpret_cast<TComponent*>(Message.WParam);
  auto* NewName = reinterpret_cast<const char*>(Message.LParam);
  if (!Link() || !Component || !NewName) return;
  AnnounceTexts({{TextOf(Component, NewName), Component}});
}

// ---------------------------------------------------------------------------------------------------
// TOcFormSource

TOcFormSource::TOcFormSource(TComponent* AOwner) : TCustomCompViewSource(AOwner) { SetLink(Screen); }

void TOcFormSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (Item || Link() != Screen || !Screen) return;
  if (Application) Application->FreeNotification(this);
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I) {
    TCustomForm* Form = Screen->CustomForms(I);
    // Leaves out the form that owns this source and forms not visible on screen. HandleAllocated
    // is tested first because asking for Handle would create the window.
    if (Form == Owner() || !Form->HandleAllocated() || !IsWindowVisible(Form->Handle())) continue;
    // The caption, or the display name for a form without one. With voShowClassname the class
    // comes first: a TForm1 captioned "Orders" shows as "TForm1:Orders".
    String Text = Form->Caption();
    if (Text.empty()) Text = ComponentDisplayName(Form, Form->Name());
    if (Options().Contains(voShowClassname)) Text = String(Form->ClassName()) + ":" + Text;
    if (Form->Owner() != Application) Form->FreeNotification(this);
    Proc(Form, Text);
  }
}

// The form may have been freed since the view was filled, so the pointer is only compared with the
// screen's current forms until one matches. The form holding this source is then hidden, unless it
// is the chosen one.
void TOcFormSource::Edit(void* Item)
{
  auto* Form = static_cast<TCustomForm*>(Item);
  for (Integer I = 0; Screen && I < Screen->CustomFormCount(); ++I)
    if (Screen->CustomForms(I) == Form) {
      Form->Show();
      Form->BringToFront();
      if (auto* Holder = dynamic_cast<TCustomForm*>(Owner()); Holder && Holder != Form) Holder->Hide();
      return;
    }
}

// ---------------------------------------------------------------------------------------------------
// TOcPersistentSource

TOcPersistentSource::~TOcPersistentSource()
{
  Destroying();
  if (auto* Component = dynamic_cast<TComponent*>(FPersistentLink)) Component->RemoveFreeNotification(this);
}

// Only a component reports its own destruction. When the link is another kind of TPersistent,
// whoever frees it must change the link first.
void TOcPersistentSource::SetPersistentLink(TPersistent* Value)
{
  if (Value == FPersistentLink) return;
  if (auto* Old = dynamic_cast<TComponent*>(FPersistentLink)) Old->RemoveFreeNotification(this);
  FPersistentLink = Value;
  if (auto* New = dynamic_cast<TComponent*>(FPersistentLink)) New->FreeNotification(this);
  LinkChanged();
}

void TOcPersistentSource::SetPropName(const String& Value)
{
  if (Value == FPropName) return;
  FPropName = Value;
  LinkChanged();
}

// The name is stored directly, not through SetPropName, so that LinkChanged does not run once with
// the old object and the new name. Both branches lead to one LinkChanged even when the pair is the
// same, so a repeated call looks the property up again.
void TOcPersistentSource::LinkTo(TPersistent* Value, const String& APropName)
{
  FPropName = APropName;
  if (Value == FPersistentLink) LinkChanged();
  else SetPersistentLink(Value);
}

// Null when there is no link or name, when the object has no published property of class type with
// that name, or when its value is not a MinClass. The callers' unchecked casts depend on that last
// rule.
TObject* TOcPersistentSource::PropertyObject(TClass MinClass) const
{
  if (!FPersistentLink || FPropName.empty()) return nullptr;
  PPropInfo Info = GetPropInfo(FPersistentLink, FPropName, TTypeKinds{tkClass});
  return Info ? GetObjectProp(FPersistentLink, Info, MinClass) : nullptr;
}

void TOcPersistentSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponentSource::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPersistentLink) {
    // Cleared before LinkChanged, which would otherwise read a property of a component being
    // destroyed.
    FPersistentLink = nullptr;
    if (!ComponentState().Contains(csDestroying)) LinkChanged();
  }
}

// ---------------------------------------------------------------------------------------------------
// TOCCollectSource

TOCCollectSource::TOCCollectSource(TComponent* AOwner) : TOcPersistentSource(AOwner) {}

// The collection is looked up here and kept for the other methods. If the property later holds
// another collection, LinkTo with the same pair finds it.
void TOCCollectSource::LinkChanged()
{
  FCollection = static_cast<TCollection*>(PropertyObject(TCollection::StaticClass()));
  SetCurrentItem(nullptr);
  Changed();
}

bool TOCCollectSource::IsOwnItem(TObject* Object) const
{
  auto* Item = dynamic_cast<TCollectionItem*>(Object);
  return FCollection && Item && Item->Collection() == FCollection;
}

void TOCCollectSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (Item || !FCollection) return;
  for (Integer I = 0; I < FCollection->Count(); ++I) Proc(FCollection->Items(I), FCollection->Items(I)->DisplayName());
}

String TOCCollectSource::SetItemText(void* Item, const String& Text)
{
  if (!Item || !FCollection) return String();
  auto* Entry = static_cast<TCollectionItem*>(Item);
  Entry->SetDisplayName(Text);
  AnnounceTexts({{Entry->DisplayName(), Entry}});
  return Entry->DisplayName();
}

void* TOCCollectSource::AddItem(void* RefItem, const String& Text, Integer Mode)
{
  if (!FCollection || Mode == TreeAdd::Child || Mode == TreeAdd::FirstChild) return nullptr;
  TCollectionItem* Entry = FCollection->Add();
  // The new entry starts at the end and is then moved to RefItem's place: with four entries and
  // RefItem at 1 it goes from 4 to 1, and RefItem becomes 2.
  if ((Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2) && RefItem)
    Entry->SetIndex(static_cast<TCollectionItem*>(RefItem)->Index());
  if (!Text.empty()) Entry->SetDisplayName(Text);
  Changed();
  return Entry;
}

void TOCCollectSource::Clear()
{
  if (!FCollection) return;
  FCollection->Clear();
  SetCurrentItem(nullptr);
  Changed();
}

// An item of another collection is refused, not just null. The announcement comes before the entry
// is freed.
bool TOCCollectSource::DeleteItem(void* Item)
{
  if (!Item || !IsOwnItem(static_cast<TObject*>(Item))) return false;
  AnnounceDeleted(Item);
  delete static_cast<TCollectionItem*>(Item);
  return true;
}

void* TOCCollectSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  if (!Item || !FCollection) return nullptr;
  auto* Entry = static_cast<TCollectionItem*>(Item);
  Integer Index = FCollection->Count() - 1;
  if ((Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2) && Target) {
    Index = static_cast<TCollectionItem*>(Target)->Index();
    // SetIndex takes the final position, and leaving an earlier place moves the target one down.
    // In A, B, C, D, moving A before D gives 3 - 1 = 2 and B, C, A, D. Moving D before B needs no
    // correction: index 1 gives A, D, B, C.
    if (Entry->Index() < Index) --Index;
  }
  Entry->SetIndex(Index);
  Changed();
  return Entry;
}

bool TOCCollectSource::Allows(void*, Integer Code)
{
  return IsLinked() && Code != TreeAllow::AddChild && Code != TreeAllow::ChooseCloses &&
         Code != TreeAllow::Hierarchy && Code != TreeAllow::EditInPlace;
}

TObject* TOCCollectSource::ItemObject(void* Item) { return static_cast<TObject*>(Item); }

String TOCCollectSource::GetItemName(void* Item)
{
  return Item ? static_cast<TCollectionItem*>(Item)->DisplayName() : String();
}

// There is no test of the property's name, unlike the menu's, because an entry's display name may
// depend on any of its properties.
void TOCCollectSource::OCMModified(TMessage& Message)
{
  std::vector<TItemTextRecord> Records;
  for (TObject* Object : ModifiedObjects(Message))
    if (IsOwnItem(Object)) Records.push_back({static_cast<TCollectionItem*>(Object)->DisplayName(), Object});
  AnnounceTexts(Records);
}

// ---------------------------------------------------------------------------------------------------
// TOCStringSource

TOCStringSource::TOCStringSource(TComponent* AOwner) : TOcPersistentSource(AOwner) {}
TOCStringSource::~TOCStringSource() = default;

void TOCStringSource::LinkChanged()
{
  FStrings = static_cast<TStrings*>(PropertyObject(TStrings::StaticClass()));
  // Resync keeps the handles when the count is the same, so without this a new list of equal
  // length would take over the old list's items.
  FHandles.clear();
  Resync();
  SetCurrentItem(nullptr);
  Changed();
}

// Shows a list directly, without a property behind it. The list is not owned and gives no notice
// of its end, so it must outlive its use here; the next LinkChanged replaces it.
void TOCStringSource::SetStrings(TStrings* Strings)
{
  FStrings = Strings;
  FHandles.clear();
  Resync();
  SetCurrentItem(nullptr);
  Changed();
}

// A string has no address that could serve as its item, so each position gets a handle that does.
// Only the counts are compared: texts changed in place keep their handles, but going from three
// strings to four replaces all of them, and item pointers from before match nothing.
void TOCStringSource::Resync()
{
  const size_t Count = FStrings ? size_t(FStrings->Count()) : 0;
  if (FHandles.size() == Count) return;
  FHandles.clear();
  for (size_t I = 0; I < Count; ++I) FHandles.push_back(std::make_unique<THandle>());
}

// Compares addresses without following them, so null or a foreign item gives -1.
Integer TOCStringSource::IndexOfItem(void* Item) const
{
  for (size_t I = 0; I < FHandles.size(); ++I)
    if (FHandles[I].get() == Item) return Integer(I);
  return -1;
}

void TOCStringSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (Item || !FStrings) return;
  // The list may have changed since the last reading; afterwards there is one handle per string,
  // so the index below fits both.
  Resync();
  for (size_t I = 0; I < FHandles.size(); ++I) Proc(FHandles[I].get(), FStrings->Strings(Integer(I)));
}

String TOCStringSource::SetItemText(void*, const String& Text) { return Text; }

bool TOCStringSource::CanMove(void* Item, void*) { return IsLinked() && IndexOfItem(Item) >= 0; }

// Moves a string by inserting a copy with its object and deleting the original; without a valid
// target or in another mode it goes to the end. In A, B, C, D, moving C to 0 gives C, A, B, C, D,
// so the original is now at 2 + 1 = 3. Moving A before D inserts at 3 and leaves the original at
// 0, giving B, C, A, D.
void* TOCStringSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  const Integer From = IndexOfItem(Item);
  if (!FStrings || From < 0) return nullptr;
  const Integer Count = FStrings->Count();
  Integer To = Count;
  if ((Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2) && IndexOfItem(Target) >= 0) To = IndexOfItem(Target);
  const String Text = FStrings->Strings(From);
  TObject* Object = FStrings->Objects(From);
  // Brackets the two steps, so that whoever watches the list can treat them as one change.
  FStrings->BeginUpdate();
  FStrings->InsertObject(To, Text, Object);
  FStrings->Delete(To <= From ? From + 1 : From);
  FStrings->EndUpdate();
  // The handle moves along with its string, so Item still names the same text afterwards. It is
  // taken out first, which lowers later places by one: in the move of A before D it goes to 3 - 1
  // = 2.
  std::unique_ptr<THandle> Handle = std::move(FHandles[size_t(From)]);
  FHandles.erase(FHandles.begin() + From);
  FHandles.insert(FHandles.begin() + (To <= From ? To : To - 1), std::move(Handle));
  Changed();
  return Item;
}

bool TOCStringSource::Allows(void*, Integer Code)
{
  // Strings are only reordered here: no adding, deleting or clearing.
  return IsLinked() && (Code == TreeAllow::MultiSelect || Code == TreeAllow::Properties ||
                        Code == TreeAllow::Editable || Code == TreeAllow::Drag);
}
