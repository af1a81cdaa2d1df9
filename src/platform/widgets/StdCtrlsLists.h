#pragma once
// The list controls of the class library's StdCtrls unit: TCustomListBox/TListBox over the Windows LISTBOX
// class and TCustomComboBox/TComboBox over COMBOBOX. Their Items live in the real control (a TStrings that
// sends LB_ and CB_ messages, objects kept as item data) and are carried over when the window is made
// again. Owner-drawn styles paint through OnDrawItem and size through OnMeasureItem, from the parent's
// WM_DRAWITEM and WM_MEASUREITEM reflected to the control. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

CORVANE_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);
CORVANE_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);
CORVANE_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused);
CORVANE_SET(TOwnerDrawState, TOwnerDrawStateItem);

CORVANE_EVENT(TDrawItemEvent, void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State));
CORVANE_EVENT(TMeasureItemEvent, void(TWinControl* Control, Integer Index, Integer& Height));

namespace ListsDetail {
// An item of a list control while its window is away: the text and the raw item data.
struct TSavedItem {
  String Text;
  LRESULT Data;
};
}  // namespace ListsDetail

// ---------------------------------------------------------------------------------------------------
// TCustomListBox

class TCustomListBox : public TWinControl {
  CORVANE_CLASS(TCustomListBox, TWinControl, "StdCtrls")
public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // -1 for none. In a multi-select list the item with the focus rectangle.
  Integer ItemIndex();
  void SetItemIndex(Integer Value);
  Integer SelCount();  // -1 unless MultiSelect
  bool Selected(Integer Index);
  // EListError "List index out of bounds (%d)" for an index outside the items.
  void SetSelected(Integer Index, bool Value);
  Integer TopIndex();
  void SetTopIndex(Integer Value);
  // The item at Pos (client coordinates); with Existing -1 below the last item, else Count.
  Integer ItemAtPos(const TPoint& Pos, bool Existing);
  // The item's rectangle in client coordinates; the empty rectangle for an index outside the items.
  TRect ItemRect(Integer Index);
  void Clear();
  TCanvas* Canvas() const { return FCanvas.get(); }

  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  Integer ItemHeight();
  void SetItemHeight(Integer Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  Integer TabWidth() const { return FTabWidth; }
  void SetTabWidth(Integer Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);

  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;

protected:
  friend class TListBoxStrings;

  bool IsCtl3DStored() const { return !ParentCtl3D(); }

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  // Paints one item of an owner-drawn list on Canvas: OnDrawItem, else the text on the state's colours.
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);

  // The item data as the Objects of Items see it, and what deleting and clearing do to it; a descendant
  // that keeps data of its own in the items overrides them.
  virtual LRESULT GetItemData(Integer Index);
  virtual void SetItemData(Integer Index, LRESULT AData);
  virtual void DeleteString(Integer Index);
  virtual void ResetContent();
  // The item data as the window holds it.
  LRESULT InternalGetItemData(Integer Index);
  void InternalSetItemData(Integer Index, LRESULT AData);

  // The items while the window is away (made again), nullptr while it is there or was never made.
  std::unique_ptr<std::vector<ListsDetail::TSavedItem>> FSaveItems;

private:
  void CNCommand(TWMCommand& Message);
  void CNDrawItem(TWMDrawItem& Message);
  void CNMeasureItem(TWMMeasureItem& Message);
  void SetColumnWidth();

  std::unique_ptr<TStrings> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  TFormBorderStyle FBorderStyle = bsSingle;
  Integer FColumns = 0;
  Integer FColumnWidth = 0;
  Integer FItemHeight = 16;
  Integer FTabWidth = 0;
  TListBoxStyle FStyle = lbStandard;
  bool FExtendedSelect = true;
  bool FIntegralHeight = false;
  bool FMultiSelect = false;
  bool FSorted = false;
  Integer FSaveTopIndex = 0;
  Integer FSaveItemIndex = -1;
};

class TListBox : public TCustomListBox {
  CORVANE_CLASS(TListBox, TCustomListBox, "StdCtrls")
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
  CORVANE_PUBLIC(Ctl3D);
};

// ---------------------------------------------------------------------------------------------------
// TCustomComboBox

class TCustomComboBox : public TWinControl {
  CORVANE_CLASS(TCustomComboBox, TWinControl, "StdCtrls")
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex();
  void SetItemIndex(Integer Value);
  bool DroppedDown();
  void SetDroppedDown(bool Value);
  // The selection in the edit part (none in csDropDownList).
  Integer SelStart();
  void SetSelStart(Integer Value);
  Integer SelLength();
  void SetSelLength(Integer Value);
  String SelText();
  void SetSelText(const String& Value);
  void SelectAll();
  void Clear();
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The window of the edit part, nullptr for a style without one.
  HWND EditHandle() const { return FEditHandle; }

  CORVANE_PUBLIC(Text);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  Integer ItemHeight();
  void SetItemHeight(Integer Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);

  TNotifyEvent FOnChange;
  TNotifyEvent FOnDropDown;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;

protected:
  friend class TComboBoxStrings;

  bool IsCtl3DStored() const { return !ParentCtl3D(); }

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void Change();
  virtual void DropDown();
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);

private:
  static LRESULT CALLBACK ChildProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT ChildWndProc(HWND Wnd, WNDPROC Default, UINT Msg, WPARAM WParam, LPARAM LParam);
  void SubclassChild(HWND Child);
  void AdjustDropDown();
  void CNCommand(TWMCommand& Message);
  void CNDrawItem(TWMDrawItem& Message);
  void CNMeasureItem(TWMMeasureItem& Message);

  std::unique_ptr<TStrings> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  HWND FEditHandle = nullptr;
  HWND FListHandle = nullptr;
  TComboBoxStyle FStyle = csDropDown;
  Integer FDropDownCount = 8;
  Integer FItemHeight = 16;
  Integer FMaxLength = 0;
  bool FSorted = false;
  std::unique_ptr<std::vector<ListsDetail::TSavedItem>> FSaveItems;
  Integer FSaveItemIndex = -1;
};

class TComboBox : public TCustomComboBox {
  CORVANE_CLASS(TComboBox, TCustomComboBox, "StdCtrls")
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
  CORVANE_PUBLIC(Ctl3D);
};

// The StdCtrls list controls' part of the widgets' start-up: registers their classes with the streaming
// system. Calling it again does nothing.
void RegisterListControls();
