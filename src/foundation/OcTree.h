#pragma once
// Unit OcTree, its sources: non-visual components that present an existing structure (list or tree view
// items, menu items, a collection or string-list property, the components of a root, the screen's forms) as
// a tree of opaque items that can be added, deleted, renamed and moved. Sources reach the views only over
// the command bus: every change a source makes is announced (OCM_ITEMTEXTSCHANGED, OCM_SOURCECHANGED,
// OCM_ITEMDELETED, OCM_SELECTITEM, each with the source in LParam). Windows only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Messages.h"
#include "platform/widgets/ComCtrlsTree.h"

class TListItem;
class TTreeNode;
class TCustomListView;
class TCustomTreeView;
class TMenu;
class TMenuItem;
class TCollection;
class TStrings;

// Capability codes asked with TTreeSource::Allows.
namespace TreeAllow {
inline constexpr Integer AddChild = 0, Clear = 1, Delete = 2, AddSibling = 3, ChooseCloses = 4,
                         MultiSelect = 5, Hierarchy = 6, Properties = 7, Editable = 8, Drag = 9,
                         EditInPlace = 10;
}

// Add modes of AddItem and MoveItem: last sibling, first sibling, last child, first child, and two
// modes that insert before the reference item.
namespace TreeAdd {
inline constexpr Integer Sibling = 0, FirstSibling = 1, Child = 2, FirstChild = 3, Insert = 4, Insert2 = 5;
}
TNodeAttachMode AttachModeOf(Integer Mode);

// One record of OCM_ITEMTEXTSCHANGED's list: the item and the text it now has.
struct TItemTextRecord {
  String Text;
  void* Item = nullptr;
};

using TTreeChildProc = std::function<void(void* Item, const String& Text)>;

class TTreeSource : public TComponent {
  CORVANE_CLASS(TTreeSource, TComponent, "OcTree")
public:
  explicit TTreeSource(TComponent* AOwner) : TComponent(AOwner) {}

  void* CurrentItem() const { return FCurrentItem; }
  void SetCurrentItem(void* Value) { FCurrentItem = Value; }

  // Proc (child, text) for every child of Item (every top item for nil), in the structure's order.
  virtual void GetChildren(void* Item, const TTreeChildProc& Proc) = 0;
  // Gives Item the text; answers the text it now has.
  virtual String SetItemText(void* Item, const String& Text) = 0;
  // A new item placed by Mode relative to RefItem (nil: the structure's first or root item); nil when
  // the source adds none there.
  virtual void* AddItem(void* RefItem, const String& Text, Integer Mode);
  virtual void Clear() = 0;
  virtual bool DeleteItem(void* Item);
  virtual bool CanMove(void* Item, void* Target);
  // Moves Item relative to Target; answers the item now standing for it (nil: nothing moved).
  virtual void* MoveItem(void* Item, void* Target, Integer Mode);
  // Called once by an editor after it made and linked the source.
  virtual void Start() {}
  // Sources have no stream format: reading and saving do nothing.
  virtual void LoadFromStream(TStream&) {}
  virtual void SaveToStream(TStream&) {}
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  virtual TObject* ItemObject(void*) { return nullptr; }
  virtual bool Allows(void* Item, Integer Code) = 0;
  virtual String GetItemName(void*) { return String(); }
  virtual String GetItemClassName(void* Item) = 0;
  virtual bool IsLinked() = 0;
  virtual void Edit(void*) {}
  virtual TSortType GetSortType() { return stNone; }

  // OCM_SOURCECHANGED for Item's children (nil: everything).
  void Changed(void* Item = nullptr);

protected:
  void AnnounceDeleted(void* Item);
  void AnnounceTexts(const std::vector<TItemTextRecord>& Records);

private:
  void* FCurrentItem = nullptr;
};

// A source adapting one component, Link; a bus listener for its whole life.
class TComponentSource : public TTreeSource {
  CORVANE_CLASS(TComponentSource, TTreeSource, "OcTree")
public:
  explicit TComponentSource(TComponent* AOwner);
  ~TComponentSource() override;

  TComponent* Link() const { return FLink; }
  virtual void SetLink(TComponent* Value);

  String GetItemName(void* Item) override;
  String GetItemClassName(void* Item) override;
  bool IsLinked() override { return FLink != nullptr; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FLink = nullptr;
};

// The object the inspector edits in place of a list item or tree node.
class TOCTreeData : public TPersistent {
  CORVANE_CLASS(TOCTreeData, TPersistent, "OcTree")
public:
  virtual void* Item() const = 0;
  virtual String GetText() const = 0;
};

class TListData : public TOCTreeData {
  CORVANE_CLASS(TListData, TOCTreeData, "OcTree")
public:
  explicit TListData(TListItem* AItem) : FItem(AItem) {}
  void* Item() const override { return FItem; }
  String GetText() const override { return Caption(); }
  String Caption() const;
  void SetCaption(const String& Value);
  Integer ImageIndex() const;
  void SetImageIndex(Integer Value);
  Integer StateIndex() const;
  void SetStateIndex(Integer Value);
  TStrings* SubItems() const;
  void SetSubItems(TStrings* Value);
  void Forget() { FItem = nullptr; }

private:
  TListItem* FItem;
};

class TTreeNodeData : public TOCTreeData {
  CORVANE_CLASS(TTreeNodeData, TOCTreeData, "OcTree")
public:
  explicit TTreeNodeData(TTreeNode* ANode) : FNode(ANode) {}
  void* Item() const override { return FNode; }
  String GetText() const override { return Text(); }
  String Text() const;
  void SetText(const String& Value);
  Integer ImageIndex() const;
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const;
  void SetSelectedIndex(Integer Value);
  Integer StateIndex() const;
  void SetStateIndex(Integer Value);

private:
  TTreeNode* FNode;
};

// A source over a list or tree view's items, with one wrapper per item met so far.
class TFakeTreeSource : public TComponentSource {
  CORVANE_CLASS(TFakeTreeSource, TComponentSource, "OcTree")
public:
  explicit TFakeTreeSource(TComponent* AOwner);
  ~TFakeTreeSource() override;

  void SetLink(TComponent* Value) override;
  TObject* ItemObject(void* Item) override;
  virtual String GetTextPropName() = 0;

protected:
  TOCTreeData* WrapperOf(void* Item);
  void AddWrapper(void* Item, std::unique_ptr<TOCTreeData> Wrapper);
  void FreeWrapper(void* Item);
  void FreeWrappers();
  void OCMModified(TMessage& Message);

  std::map<void*, std::unique_ptr<TOCTreeData>> FWrappers;
};

class TOCListViewSource : public TFakeTreeSource {
  CORVANE_CLASS(TOCListViewSource, TFakeTreeSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  using TFakeTreeSource::TFakeTreeSource;
  TCustomListView* ListView() const;
  void SetListView(TCustomListView* Value);

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void* Item, void* Target) override;
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  bool Allows(void* Item, Integer Code) override;
  bool IsLinked() override;
  TSortType GetSortType() override;
  String GetTextPropName() override { return "Caption"; }
  bool ReadOnly() const;
};

class TOCTreeViewSource : public TFakeTreeSource {
  CORVANE_CLASS(TOCTreeViewSource, TFakeTreeSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  using TFakeTreeSource::TFakeTreeSource;
  TCustomTreeView* TreeView() const;
  void SetTreeView(TCustomTreeView* Value);

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void* Item, void* Target) override;
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  bool Allows(void* Item, Integer Code) override;
  bool IsLinked() override;
  TSortType GetSortType() override;
  String GetTextPropName() override { return "Text"; }
  bool ReadOnly() const;

private:
  void Wrap(TTreeNode* Node);
};

// A source whose items have component editors: Edit runs the editor of the form holding Link.
class TOcEditSource : public TComponentSource {
  CORVANE_CLASS(TOcEditSource, TComponentSource, "OcTree")
public:
  using TComponentSource::TComponentSource;
  void Edit(void* Item) override;
};

// The items of a menu.
class TDOZozeSource : public TOcEditSource {
  CORVANE_CLASS(TDOZozeSource, TOcEditSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TDOZozeSource(TComponent* AOwner);
  TMenu* Menu() const;
  void SetMenu(TMenu* Value);

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void* Item, void* Target) override;
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  bool Allows(void* Item, Integer Code) override;
  TObject* ItemObject(void* Item) override;

private:
  TMenuItem* Root() const;
  bool IsOwnItem(TObject* Object) const;
  void OCMModified(TMessage& Message);
};

CORVANE_ENUM(TCompViewOption, voHideEmpty, voShowRoot, voTrackInsert, voMultiSelect, voShowClassname,
             voTrackSelect);
CORVANE_SET(TCompViewOptions, TCompViewOption);

// The components of a root, as its owner and parent structure nests them.
class TCustomCompViewSource : public TOcEditSource {
  CORVANE_CLASS(TCustomCompViewSource, TOcEditSource, "OcTree")
public:
  explicit TCustomCompViewSource(TComponent* AOwner);

  TCompViewOptions Options() const { return FOptions; }
  void SetOptions(TCompViewOptions Value);

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool Allows(void* Item, Integer Code) override;
  TObject* ItemObject(void* Item) override { return static_cast<TObject*>(Item); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  String TextOf(TComponent* Component, const String& Name);
  void Watch(TComponent* Component);

private:
  void OCMComponentRenamed(TMessage& Message);
  TCompViewOptions FOptions;
};

class TOCCompViewSource : public TCustomCompViewSource {
  CORVANE_CLASS(TOCCompViewSource, TCustomCompViewSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  using TCustomCompViewSource::TCustomCompViewSource;
  TComponent* Root() const { return Link(); }
  void SetRoot(TComponent* Value) { SetLink(Value); }
};

// The visible forms of the screen.
class TOcFormSource : public TCustomCompViewSource {
  CORVANE_CLASS(TOcFormSource, TCustomCompViewSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TOcFormSource(TComponent* AOwner);
  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  bool Allows(void*, Integer Code) override { return Code == TreeAllow::ChooseCloses; }
  String GetItemClassName(void*) override { return String(); }
  void Edit(void* Item) override;
};

// A source over a published object property (PropName) of a persistent Link.
class TOcPersistentSource : public TComponentSource {
  CORVANE_CLASS(TOcPersistentSource, TComponentSource, "OcTree")
public:
  using TComponentSource::TComponentSource;
  ~TOcPersistentSource() override;

  TPersistent* PersistentLink() const { return FPersistentLink; }
  void SetPersistentLink(TPersistent* Value);
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value);
  // Links Value's property PropName at once.
  void LinkTo(TPersistent* Value, const String& APropName);

protected:
  // Re-reads the list from the property; then Changed.
  virtual void LinkChanged() = 0;
  TObject* PropertyObject(TClass MinClass) const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TPersistent* FPersistentLink = nullptr;
  String FPropName;
};

class TOCCollectSource : public TOcPersistentSource {
  CORVANE_CLASS(TOCCollectSource, TOcPersistentSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TOCCollectSource(TComponent* AOwner);
  TCollection* Collection() const { return FCollection; }

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void*, void*) override { return IsLinked(); }
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  bool Allows(void* Item, Integer Code) override;
  TObject* ItemObject(void* Item) override;
  String GetItemName(void* Item) override;
  bool IsLinked() override { return FCollection != nullptr; }

protected:
  void LinkChanged() override;

private:
  bool IsOwnItem(TObject* Object) const;
  void OCMModified(TMessage& Message);
  TCollection* FCollection = nullptr;
};

// The strings of a string list. A string has no identity of its own, so each entry gets a handle owned
// by the source, which moves with it; the handles are made again when the list is relinked or its length
// changed behind the source's back.
class TOCStringSource : public TOcPersistentSource {
  CORVANE_CLASS(TOCStringSource, TOcPersistentSource, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TOCStringSource(TComponent* AOwner);
  ~TOCStringSource() override;
  TStrings* Strings() const { return FStrings; }
  // Shows Strings without a property link.
  void SetStrings(TStrings* Strings);
  // The entry's index of an item, -1 for one that is not (or no longer) an entry.
  Integer IndexOfItem(void* Item) const;

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void Clear() override {}
  bool CanMove(void* Item, void* Target) override;
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  bool Allows(void* Item, Integer Code) override;
  String GetItemClassName(void*) override { return String(); }
  String GetItemName(void*) override { return String(); }
  bool IsLinked() override { return FStrings != nullptr; }

protected:
  void LinkChanged() override;

private:
  struct THandle {};
  void Resync();
  TStrings* FStrings = nullptr;
  std::vector<std::unique_ptr<THandle>> FHandles;
};

// Renames a menu item after its caption: see TMenuNameEditor.
void RenameMenuItemAfterCaption(TMenuItem* Item);
