#pragma once
// The class library's tree view (ComCtrls): TTreeView over the common controls' tree view, with its nodes
// (TTreeNode) and their list (TTreeNodes) kept in step with the real control's items. Each item's lParam
// is its node; the structure (parents, siblings, order) is the control's and is read from it. When the
// window is made again the nodes outlive it and go into the new one. The nodes stream as the "Items.Data"
// binary property (see TTreeNodes::WriteData). Windows only.
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/classes/Persistent.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/StdCtrls.h"  // TBorderStyle, TAlignment

CORVANE_EXCEPTION(ETreeViewError, Exception, "ComCtrls");

CORVANE_ENUM(TSortType, stNone, stData, stText, stBoth);
CORVANE_ENUM(TNodeAttachMode, naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert);

// The item state bit of the focused item, which the headers here lack.
inline constexpr UINT TVIS_FOCUSED_BIT = 0x0001;

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

namespace ComCtrlsConst {
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SInvalidTreeData = "Invalid tree view item data";
inline constexpr const char* SInvalidBorderStyle = "Invalid property value";
}  // namespace ComCtrlsConst

CORVANE_EVENT(TTVChangingEvent, void(TObject* Sender, TTreeNode* Node, Boolean& AllowChange));
CORVANE_EVENT(TTVChangedEvent, void(TObject* Sender, TTreeNode* Node));
CORVANE_EVENT(TTVEditingEvent, void(TObject* Sender, TTreeNode* Node, Boolean& AllowEdit));
CORVANE_EVENT(TTVEditedEvent, void(TObject* Sender, TTreeNode* Node, String& S));
CORVANE_EVENT(TTVExpandingEvent, void(TObject* Sender, TTreeNode* Node, Boolean& AllowExpansion));
CORVANE_EVENT(TTVCollapsingEvent, void(TObject* Sender, TTreeNode* Node, Boolean& AllowCollapse));
CORVANE_EVENT(TTVExpandedEvent, void(TObject* Sender, TTreeNode* Node));
CORVANE_EVENT(TTVCompareEvent, void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data,
                                    Integer& Compare));

// A sort function for CustomSort: the lParams of two items (their nodes) and the caller's Data.
using TTVCompare = int(CALLBACK*)(LPARAM Node1, LPARAM Node2, LPARAM Data);

// One node: its own data (Text, Data, image indexes) and, through the control, its place in the tree.
// Navigation gives nullptr at the ends. A node belongs to its tree: Delete (or deleting a parent, or
// Clear) frees it.
class TTreeNode : public TPersistent {
  CORVANE_CLASS(TTreeNode, TPersistent, "ComCtrls")
public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  HWND Handle() const;
  HTREEITEM ItemId() const { return FItemId; }
  bool Deleting() const { return FDeleting; }

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value);
  Integer OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(Integer Value);

  TTreeNode* Parent() const;
  Integer Level() const;
  // The place among the siblings, and in the whole tree (GetNext order), from 0.
  Integer Index() const;
  Integer AbsoluteIndex() const;
  Integer Count() const;
  // Child Index; ETreeViewError "List index out of bounds (%d)" outside 0 .. Count-1.
  TTreeNode* Item(Integer Index) const;
  Integer IndexOf(TTreeNode* Value) const;
  // Whether the control shows an expand button: children, or set by hand for children to come.
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  bool Expanded() const { return GetState(TVIS_EXPANDED); }
  void SetExpanded(bool Value);
  bool Selected() const { return GetState(TVIS_SELECTED); }
  void SetSelected(bool Value);
  bool Focused() const { return GetState(TVIS_FOCUSED_BIT); }
  void SetFocused(bool Value);
  bool Cut() const { return GetState(TVIS_CUT); }
  void SetCut(bool Value);
  bool DropTarget() const { return GetState(TVIS_DROPHILITED); }
  void SetDropTarget(bool Value);

  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  TTreeNode* GetNextChild(TTreeNode* Value) const { return Value ? Value->GetNextSibling() : nullptr; }
  TTreeNode* GetPrevChild(TTreeNode* Value) const { return Value ? Value->GetPrevSibling() : nullptr; }
  // Depth first: the first child, else the next sibling of this node or of the nearest parent that has one.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The same over the nodes whose parents are all expanded; nullptr from a node that is not such a one.
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool IsVisible() const;
  // True when Value is a parent of this node at any level.
  bool HasAsParent(TTreeNode* Value) const;

  // Moves the node with its children: naAdd and naAddFirst as the last or first sibling of Destination
  // (top level for nullptr), naAddChild and naAddChildFirst as its last or first child, naInsert before it.
  // A move into the node's own subtree does nothing. The node keeps its identity, selection and expansion.
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();
  // Starts editing the label in place; false when the control refused (read-only, OnEditing).
  bool EditText();
  void EndEdit(bool Cancel);
  TRect DisplayRect(bool TextOnly) const;
  bool AlphaSort();
  bool CustomSort(TTVCompare SortProc, LPARAM Data);
  void Delete();
  void DeleteChildren();
  void Assign(TPersistent* Source) override;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;

  TTreeNode* GetNode(UINT Relation) const;
  bool GetState(UINT StateBit) const;
  void SetState(UINT StateBit, bool Value);
  void ExpandItem(bool Expand, bool Recurse);
  // Makes the item of this node under ParentItem after InsertAfter, children and all, and drops the old one.
  void InternalMove(HTREEITEM ParentItem, HTREEITEM InsertAfter);
  void UpdateItem(UINT Mask);
  bool InTree() const { return FItemId != nullptr; }

  TTreeNodes* FOwner;
  HTREEITEM FItemId = nullptr;
  String FText;
  void* FData = nullptr;
  Integer FImageIndex = 0;
  Integer FSelectedIndex = 0;
  Integer FStateIndex = -1;
  Integer FOverlayIndex = -1;
  bool FDeleting = false;
};

// The nodes of a tree view. Adding makes the view's window when it has none; each form of adding gives the
// new node: Add/AddFirst as the last/first sibling of Node (top level for nullptr), AddChild/AddChildFirst as
// its last/first child, Insert before it; the ...Object forms also set Data.
class TTreeNodes : public TPersistent {
  CORVANE_CLASS(TTreeNodes, TPersistent, "ComCtrls")
public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  HWND Handle() const;

  TTreeNode* Add(TTreeNode* Node, const String& S) { return AddObject(Node, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Node, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Node, const String& S) { return AddObjectFirst(Node, S, nullptr); }
  TTreeNode* AddObjectFirst(TTreeNode* Node, const String& S, void* Ptr);
  TTreeNode* AddChild(TTreeNode* Node, const String& S) { return AddChildObject(Node, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Node, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Node, const String& S) { return AddChildObjectFirst(Node, S, nullptr); }
  TTreeNode* AddChildObjectFirst(TTreeNode* Node, const String& S, void* Ptr);
  TTreeNode* Insert(TTreeNode* Node, const String& S) { return InsertObject(Node, S, nullptr); }
  TTreeNode* InsertObject(TTreeNode* Node, const String& S, void* Ptr);
  void Delete(TTreeNode* Node);
  void Clear();
  // Between BeginUpdate and EndUpdate the control does not repaint.
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  TTreeNode* GetFirstNode() const;
  // Node Index in GetNext order; ETreeViewError "List index out of bounds (%d)" when there is none.
  TTreeNode* Item(Integer Index) const;
  Integer Count() const;
  // The node of a control item, nullptr for none.
  TTreeNode* GetNode(HTREEITEM ItemId) const;
  void Assign(TPersistent* Source) override;

  // The "Data" property: a 4-byte count of top-level nodes, then each node depth first as a record: its
  // 4-byte size (of what follows), ImageIndex, SelectedIndex, StateIndex, OverlayIndex, Data (the pointer's
  // low 32 bits) and the child count as 4-byte integers, and the text as a short string (a length byte and
  // up to 255 Windows-1252 bytes). ReadData raises EReadError "Invalid tree view item data" for data that
  // does not hold together, and then changes nothing.
  void ReadData(TStream& Stream) { ReadNodes(Stream, false); }
  void WriteData(TStream& Stream) { WriteNodes(Stream, false); }
  // The "NodeData" property of later versions: the same, with the text as a length byte and up to 255
  // UTF-16 characters. Nodes read from it are written back so.
  void ReadNodeData(TStream& Stream) { ReadNodes(Stream, true); }
  void WriteNodeData(TStream& Stream) { WriteNodes(Stream, true); }

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  friend class TTreeNode;
  friend class TCustomTreeView;

  enum TAddMode { taAddFirst, taAdd, taInsert };
  TTreeNode* InternalAddObject(TTreeNode* Node, const String& S, void* Ptr, TAddMode AddMode, bool AsChild);
  // Inserts Node's item under ParentItem after InsertAfter (or in sorted place when the view sorts).
  HTREEITEM InsertNodeItem(TTreeNode* Node, HTREEITEM ParentItem, HTREEITEM InsertAfter);

  void ReadNodes(TStream& Stream, bool Wide);
  void WriteNodes(TStream& Stream, bool Wide);

  TCustomTreeView* FOwner;
  Integer FUpdateCount = 0;
  std::unordered_set<TTreeNode*> FNodes;  // every node alive, in the control or waiting for it
  bool FWide = false;  // read from NodeData, so written to it
};

// The tree view control. Its published properties are TTreeView's.
class TCustomTreeView : public TWinControl {
  CORVANE_CLASS(TCustomTreeView, TWinControl, "ComCtrls")
public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FTreeNodes.get(); }
  void SetItems(TTreeNodes* Value) { FTreeNodes->Assign(Value); }
  TTreeNode* Selected();
  void SetSelected(TTreeNode* Value);
  // The node highlighted as where a drag would drop; while OnDragDrop runs (the highlight is gone by
  // then), the node that was highlighted last.
  TTreeNode* DropTarget();
  void SetDropTarget(TTreeNode* Value);
  TTreeNode* TopItem();
  // The node on the row at X, Y of the client area, nullptr for none.
  TTreeNode* GetNodeAt(Integer X, Integer Y);
  // The TVHT_ flags of what lies at X, Y.
  UINT GetHitTestInfoAt(Integer X, Integer Y);
  bool IsEditing();
  bool AlphaSort();
  bool CustomSort(TTVCompare SortProc, LPARAM Data);
  void FullExpand();
  void FullCollapse();

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  Integer Indent();
  void SetIndent(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value);

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandedEvent OnCollapsed;
  TTVCollapsingEvent OnCollapsing;
  TTVCompareEvent OnCompare;
  TTVExpandedEvent OnDeletion;
  TTVEditedEvent OnEdited;
  TTVEditingEvent OnEditing;
  TTVExpandedEvent OnExpanded;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;

  // The steps of the events, as the class library names them.
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, String& S);
  virtual void Delete(TTreeNode* Node);
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);

  // Stored rules.
  bool IsCtl3DStored() const { return !ParentCtl3D(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // With dmAutomatic a press goes to the control, which tells whether the mouse then moved away with the
  // button down (TVN_BEGINDRAG, TVN_BEGINRDRAG): only that starts a drag, of the node pressed.
  void WndProc(TMessage& Message) override;
  void SetDragMode(TDragMode Value) override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;

  // A node waiting for the window: after the window went (or before it came, read from a stream).
  struct TWaitingNode {
    TTreeNode* Node;
    Integer Level;
    bool Expanded;
    bool Selected;
    bool HasChildren;  // the button, shown also without children
  };
  void SaveNodes();
  void RestoreNodes();
  void SetStyle(DWORD Bit, bool On);
  void ImageListChange(TObject* Sender);
  void SetImageList(HIMAGELIST Value, WPARAM Kind);
  static int CALLBACK DefaultSort(LPARAM Node1, LPARAM Node2, LPARAM View);

  // After a press the control handled: the drag of the node it reported, if it reported one.
  void BeginNodeDrag();

  void CNNotify(TWMNotify& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMRButtonDown(TWMMouse& Message);
  void CMDrag(TCMDrag& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);

  std::unique_ptr<TTreeNodes> FTreeNodes;
  std::vector<TWaitingNode> FWaiting;
  TChangeLink FImageChangeLink;
  TChangeLink FStateChangeLink;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TTreeNode* FLastDropTarget = nullptr;  // the drop target as the drag left the view
  TTreeNode* FDragNode = nullptr;        // the node of the control's TVN_BEGINDRAG during a press
  TFormBorderStyle FBorderStyle = bsSingle;
  Integer FIndent = 19;
  TSortType FSortType = stNone;
  bool FHideSelection = true;
  bool FHotTrack = false;
  bool FReadOnly = false;
  bool FRightClickSelect = false;
  bool FRowSelect = false;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FToolTips = true;
  bool FManualNotify = false;  // expanding or collapsing by code: the control's own notices are not events
  bool FEditByCode = false;    // a label edit EditText asked for, not the control's own after a click
  bool FMoving = false;        // a node being moved: selection notices are not events
};

class TTreeView : public TCustomTreeView {
  CORVANE_CLASS(TTreeView, TCustomTreeView, "ComCtrls")
public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(ParentShowHint);
  using TControl::DragMode;
  using TControl::SetDragMode;
  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(Ctl3D);
  CORVANE_PUBLIC(ParentCtl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
};

// Registers the tree and list view classes for the form reader and loads the common controls (part of the
// widgets' start-up).
void RegisterComCtrlsTreeClasses();
