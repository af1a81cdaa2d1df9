#pragma once
// Unit OcTree, its views: a tree view with multiple selection on the common control's own selection
// marks, and the view that shows a tree source, kept in step with it over the command bus. Windows only.
#include <memory>
#include <vector>

#include "foundation/OcTree.h"
#include "platform/widgets/ComCtrlsTree.h"

class TFDesigner;
class TPopupMenu;

class TCustomMSTreeView : public TCustomTreeView {
  CORVANE_CLASS(TCustomMSTreeView, TCustomTreeView, "OcTree")
public:
  explicit TCustomMSTreeView(TComponent* AOwner);
  ~TCustomMSTreeView() override;

  // Nesting count: while above 0 nothing paints and no selection notice fires; reaching 0 repaints.
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // The nodes marked besides the focused one (which may be among them).
  const std::vector<TTreeNode*>& SelectedNodes() const { return FSelectedNodes; }
  TTreeNode* Anchor() const { return FAnchor; }

  virtual void DeleteSelected();
  void SelectAll();
  void ClearMultiSelection();
  // One state bit of the control's item: 0 cut, 1 drop highlight, 2 focused, 3 selected, 4 expanded.
  // Kind 3 keeps SelectedNodes in step.
  void SetNodeState(TTreeNode* Node, Integer Kind, bool On);
  bool GetNodeState(TTreeNode* Node, Integer Kind);

  TTVChangedEvent OnSelectionChanged;

protected:
  void WndProc(TMessage& Message) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;
  void SelectionChanged(TTreeNode* Node);
  // The nodes marked now, focused one included, in tree order.
  std::vector<TTreeNode*> MarkedNodes();
  // The marked nodes that lie inside no other marked node, from a snapshot taken now.
  std::vector<TTreeNode*> TopmostMarkedNodes();

private:
  void MarkRange(TTreeNode* From, TTreeNode* To, bool On);
  void LeftButtonDown(TMessage& Message);
  void KeyDownWithShift(TMessage& Message, Word Key);
  void CNNotify(TWMNotify& Message);

  Byte FDirection = 0;
  TTreeNode* FAnchor = nullptr;
  bool FMultiSelect = false;
  bool FSelecting = false;
  std::vector<TTreeNode*> FSelectedNodes;
  Integer FUpdateCount = 0;
};

class TCustomOcTreeView : public TCustomMSTreeView {
  CORVANE_CLASS(TCustomOcTreeView, TCustomMSTreeView, "OcTree")
public:
  explicit TCustomOcTreeView(TComponent* AOwner);
  ~TCustomOcTreeView() override;

  TTreeSource* Source() const { return FSource; }
  void SetSource(TTreeSource* Value);

  void Reload(void* Item);
  void ReloadAll() { Reload(nullptr); }
  // The source's AddItem in mode 4 (insert), 2 (child) or 0 (sibling) relative to Node's item, then a node
  // for the new item; nil when the source added none.
  TTreeNode* InsertItem(TTreeNode* Node, const String& Text) { return AddNodeItem(Node, Text, TreeAdd::Insert); }
  TTreeNode* AddChildItem(TTreeNode* Node, const String& Text) { return AddNodeItem(Node, Text, TreeAdd::Child); }
  TTreeNode* AddItem(TTreeNode* Node, const String& Text) { return AddNodeItem(Node, Text, TreeAdd::Sibling); }
  void DeleteNode(TTreeNode* Node);
  void ClearItems();
  // Moves Node's item through the source, then the node; a move the source refuses leaves both in place.
  void MoveNode(TTreeNode* Node, TTreeNode* Target, Integer Mode);
  void MoveNodeUp(TTreeNode* Node);
  void MoveNodeDown(TTreeNode* Node);
  void GetSelectedObjects(TList& List);
  TObject* SelectedObject();
  // Deletes the topmost marked nodes (a marked node inside another goes with it) through the source.
  void DeleteSelected() override;
  // The node showing Item: the focused one when it does, else the first in tree order; nil for nil.
  TTreeNode* NodeOfItem(void* Item);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CanEdit(TTreeNode* Node) override;
  void Edit(TTreeNode* Node, String& S) override;
  bool CanExpand(TTreeNode* Node) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;
  void WndProc(TMessage& Message) override;

private:
  TTreeNode* AddNodeItem(TTreeNode* Node, const String& Text, Integer Mode);
  void LoadChildren(TTreeNode* Node);
  void LoadAhead(TTreeNode* Node);
  // A right-click or the menu key at a point of the screen ((-1, -1) from the keyboard): the control's
  // OnContextPopup, else the source's menu.
  void ContextMenu(TPoint At);
  // The source's menu at a point of the screen (none when it has no item).
  void ShowContextMenu(TPoint Screen);
  bool IsOwnMessage(const TMessage& Message) const;
  void OCMItemTextsChanged(TMessage& Message);
  void OCMSourceChanged(TMessage& Message);
  void OCMItemDeleted(TMessage& Message);
  void OCMSelectItem(TMessage& Message);

  TTreeSource* FSource = nullptr;
  TTreeNode* FFillNode = nullptr;
  Integer FSourceCalls = 0;  // the view's own calls into the source: it updates itself, not from the bus
  TPopupMenu* FPopup = nullptr;
  std::unique_ptr<TFDesigner> FDesigner;
};

class TOCTreeView : public TCustomOcTreeView {
  CORVANE_CLASS(TOCTreeView, TCustomOcTreeView, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TOCTreeView(TComponent* AOwner) : TCustomOcTreeView(AOwner) {}
  CORVANE_PUBLIC(PopupMenu);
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

class TOCMSTreeView : public TCustomMSTreeView {
  CORVANE_CLASS(TOCMSTreeView, TCustomMSTreeView, "OcTree")
public:
  using CorvaneOwner = TComponent;
  explicit TOCMSTreeView(TComponent* AOwner) : TCustomMSTreeView(AOwner) {}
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

// Registers the tree sources and views for the form reader.
void RegisterOcTreeClasses();
