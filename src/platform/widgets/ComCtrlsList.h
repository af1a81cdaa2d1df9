#pragma once
// The class library's list view (ComCtrls): TListView over the common controls' list view, its items
// (TListItem, TListItems) and its report columns (TListColumn, TListColumns, a collection streamed as
// such). Each control item's lParam is its TListItem; captions, sub items and images come to the control
// on demand (callbacks), so the items are the only copy of the data. The items outlive a window made
// again. Windows only.
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Strings.h"
#include "platform/widgets/ComCtrlsTree.h"

CORVANE_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);
CORVANE_ENUM(TItemChange, ctText, ctImage, ctState);

class TListItem;
class TListItems;
class TListColumn;
class TCustomListView;

namespace ComCtrlsConst {
inline constexpr const char* SInvalidListData = "Invalid list view item data";
inline constexpr const char* SInvalidColumnLimit = "%d is not a valid column width limit";
}  // namespace ComCtrlsConst

CORVANE_EVENT(TLVChangeEvent, void(TObject* Sender, TListItem* Item, TItemChange Change));
CORVANE_EVENT(TLVChangingEvent, void(TObject* Sender, TListItem* Item, TItemChange Change, Boolean& AllowChange));
CORVANE_EVENT(TLVColumnClickEvent, void(TObject* Sender, TListColumn* Column));
CORVANE_EVENT(TLVCompareEvent, void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data,
                                    Integer& Compare));
CORVANE_EVENT(TLVEditedEvent, void(TObject* Sender, TListItem* Item, String& S));
CORVANE_EVENT(TLVEditingEvent, void(TObject* Sender, TListItem* Item, Boolean& AllowEdit));
CORVANE_EVENT(TLVDeletedEvent, void(TObject* Sender, TListItem* Item));
CORVANE_EVENT(TLVCheckedItemEvent, void(TObject* Sender, TListItem* Item));

using TLVCompare = int(CALLBACK*)(LPARAM Item1, LPARAM Item2, LPARAM Data);

// One report column.
class TListColumn : public TCollectionItem {
  CORVANE_CLASS(TListColumn, TCollectionItem, "ComCtrls")
public:
  explicit TListColumn(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The width shown: the control's, which the user may have dragged. Setting it keeps it within MinWidth
  // and MaxWidth (0: no limit).
  Integer Width() const;
  void SetWidth(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  // Later versions' sharing of the view's width among such columns: kept and streamed.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }

protected:
  String GetDisplayName() const override;

private:
  friend class TCustomListView;

  TAlignment FAlignment = taLeftJustify;
  String FCaption;
  Integer FWidth = 50;
  Integer FMinWidth = 0;
  Integer FMaxWidth = 0;
  bool FAutoSize = false;
};

class TListColumns : public TCollection {
  CORVANE_CLASS(TListColumns, TCollection, "ComCtrls")
public:
  explicit TListColumns(TCustomListView* AOwner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return FOwner; }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TCustomListView* FOwner;
};

// One item: caption, sub items (the report view's other columns) and images.
class TListItem : public TPersistent {
  CORVANE_CLASS(TListItem, TPersistent, "ComCtrls")
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  // The place in the control's order; -1 for an item not in it.
  Integer Index() const;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value);
  Integer OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(Integer Value);
  TStrings* SubItems() const { return FSubItems.get(); }
  void SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }
  // The image of sub item Index (-1: none); kept as long as the sub item.
  Integer SubItemImages(Integer Index) const;
  void SetSubItemImages(Integer Index, Integer Value);

  bool Selected() const { return GetState(LVIS_SELECTED); }
  void SetSelected(bool Value) { SetState(LVIS_SELECTED, Value); }
  bool Focused() const { return GetState(LVIS_FOCUSED); }
  void SetFocused(bool Value) { SetState(LVIS_FOCUSED, Value); }
  bool Cut() const { return GetState(LVIS_CUT); }
  void SetCut(bool Value) { SetState(LVIS_CUT, Value); }
  bool DropTarget() const { return GetState(LVIS_DROPHILITED); }
  void SetDropTarget(bool Value) { SetState(LVIS_DROPHILITED, Value); }
  // The item's check box in a view with Checkboxes, which a click on it turns: its state image (StateIndex
  // 1 checked, 0 not).
  bool Checked() const { return FStateIndex == 1; }
  void SetChecked(bool Value) { SetStateIndex(Value ? 1 : 0); }

  bool EditCaption();
  void CancelEdit();
  TRect DisplayRect(Integer Code) const;  // LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS
  void MakeVisible(bool PartialOK);
  void Update();
  void Delete();
  void Assign(TPersistent* Source) override;

private:
  friend class TListItems;
  friend class TCustomListView;

  bool GetState(UINT Bit) const;
  void SetState(UINT Bit, bool Value);
  void SubItemsChanged(TObject* Sender);
  void UpdateStateImages();
  // The state and overlay images as the control takes them: in a view with check boxes an item without
  // a state image shows an empty box.
  UINT ImageStates() const;

  TListItems* FOwner;
  String FCaption;
  void* FData = nullptr;
  Integer FImageIndex = -1;
  Integer FStateIndex = -1;
  Integer FOverlayIndex = -1;
  std::unique_ptr<TStringList> FSubItems;
  std::vector<Integer> FSubItemImages;
  bool FDeleting = false;
};

class TListItems : public TPersistent {
  CORVANE_CLASS(TListItems, TPersistent, "ComCtrls")
public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;

  TCustomListView* Owner() const { return FOwner; }
  HWND Handle() const;
  TListItem* Add();
  TListItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  Integer Count() const;
  // ETreeViewError-like EListError "List index out of bounds (%d)" outside 0 .. Count-1.
  TListItem* Item(Integer Index) const;
  Integer IndexOf(const TListItem* Value) const;
  void Assign(TPersistent* Source) override;

  // The "Data" property: the 4-byte size of the whole block and the item count, then per item ImageIndex,
  // StateIndex, OverlayIndex, the sub item count and Data (low 32 bits) as 4-byte integers, the caption and
  // each sub item as short strings (Windows-1252); then the 2-byte image of every sub item, item by item.
  // ReadData raises EReadError "Invalid list view item data" for data that does not hold together.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  friend class TListItem;
  friend class TCustomListView;
  void InsertControlItem(TListItem* Item, Integer Index);

  TCustomListView* FOwner;
  Integer FUpdateCount = 0;
  std::unordered_set<TListItem*> FItems;
};

class TCustomListView : public TWinControl {
  CORVANE_CLASS(TCustomListView, TWinControl, "ComCtrls")
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListItems* Items() const { return FListItems.get(); }
  void SetItems(TListItems* Value) { FListItems->Assign(Value); }
  TListColumns* Columns() const { return FListColumns.get(); }
  void SetColumns(TListColumns* Value) { FListColumns->Assign(Value); }
  TListColumn* Column(Integer Index) const { return FListColumns->Items(Index); }
  // The first selected item, nullptr for none; setting selects Value alone.
  TListItem* Selected();
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused();
  void SetItemFocused(TListItem* Value);
  Integer SelCount();
  TListItem* GetItemAt(Integer X, Integer Y);
  TListItem* TopItem();
  bool IsEditing();
  bool AlphaSort();
  bool CustomSort(TLVCompare SortProc, LPARAM Data);

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // A check box before each item (LVS_EX_CHECKBOXES; TListItem::Checked); OnItemChecked when one turns.
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  // Later versions' work areas: kept and streamed.
  bool ShowWorkAreas() const { return FShowWorkAreas; }
  void SetShowWorkAreas(bool Value) { FShowWorkAreas = Value; }
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value) { SetImages(FLargeImages, Value, LVSIL_NORMAL, FLargeChangeLink); }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value) { SetImages(FSmallImages, Value, LVSIL_SMALL, FSmallChangeLink); }
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value) { SetImages(FStateImages, Value, LVSIL_STATE, FStateChangeLink); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);

  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVDeletedEvent OnDeletion;
  TLVEditedEvent OnEdited;
  TLVEditingEvent OnEditing;
  TLVDeletedEvent OnInsert;
  TLVCheckedItemEvent OnItemChecked;

  virtual bool CanChange(TListItem* Item, TItemChange Change);
  virtual void Change(TListItem* Item, TItemChange Change);
  virtual void ColClick(TListColumn* Column);
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, String& S);
  virtual void Delete(TListItem* Item);
  virtual void InsertItem(TListItem* Item);

  bool IsCtl3DStored() const { return !ParentCtl3D(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;

  struct TWaitingItem {
    TListItem* Item;
    UINT State;  // LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED
  };
  void SaveItems();
  void RestoreItems();
  void UpdateColumns();
  void UpdateExtendedStyles();
  void SetStyle(DWORD Bit, bool On);
  void SetImages(TCustomImageList*& Field, TCustomImageList* Value, WPARAM Kind, TChangeLink& Link);
  void ImageListChange(TObject* Sender);
  void ResortIfSorted();
  static int CALLBACK DefaultSort(LPARAM Item1, LPARAM Item2, LPARAM View);

  void CNNotify(TWMNotify& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);

  std::unique_ptr<TListColumns> FListColumns;
  std::unique_ptr<TListItems> FListItems;
  std::vector<TWaitingItem> FWaiting;
  TChangeLink FLargeChangeLink, FSmallChangeLink, FStateChangeLink;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TFormBorderStyle FBorderStyle = bsSingle;
  TViewStyle FViewStyle = vsIcon;
  TSortType FSortType = stNone;
  bool FColumnClick = true;
  bool FEditByCode = false;  // a caption edit EditCaption asked for, not the control's own after a click
  bool FGridLines = false;
  bool FHideSelection = true;
  bool FHotTrack = false;
  bool FMultiSelect = false;
  bool FReadOnly = false;
  bool FRowSelect = false;
  bool FShowColumnHeaders = true;
  bool FCheckboxes = false;
  bool FShowWorkAreas = false;
  bool FRestoring = false;  // items going back into a new window: no events
  std::wstring FDispText;  // the text handed to the control last, alive until it asks again
};

class TListView : public TCustomListView {
  CORVANE_CLASS(TListView, TCustomListView, "ComCtrls")
public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(DragMode);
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
  using TControl::FOnResize;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
};

void RegisterComCtrlsListClasses();
