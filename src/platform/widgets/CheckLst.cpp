// TCheckListBox.
#include "platform/widgets/CheckLst.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/Menus.h"

namespace {
constexpr Integer CheckSize = 13;          // the box
// 13 + 4 = 17 pixels. CNDrawItem puts the box 2 pixels in, which leaves 2 on either side of it,
// and MouseDown takes a click in the same 17 pixels as a click on the box.
constexpr Integer CheckWidth = CheckSize + 4;  // the part of an item before its text
}  // namespace

// The list box has one data slot for an item, and this record's address takes it; Data keeps the
// value that callers store through SetItemData. A slot of 0 means no record yet, which reads as
// unchecked with data 0.
struct TCheckListBox::TItemState {
  LRESULT Data = 0;
  TCheckBoxState State = cbUnchecked;
};

CORVANE_PUBLISHED(TCheckListBox, C)
{
  PublishLaterVersions(C);
  C.Property("OnClickCheck", &TCheckListBox::FOnClickCheck, &TCheckListBox::FOnClickCheck);
  C.Publish("Align");
  C.Property("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed).Default(false);
  C.Publish("Anchors");
  PublishBevels(C);
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Columns");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TCheckListBox::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("IntegralHeight");
  C.Publish("ItemHeight");
  C.Publish("Items");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TCheckListBox::PopupMenu, &TCheckListBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("Sorted");
  C.Publish("Style");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("TabWidth");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnDrawItem");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMeasureItem");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");

  C.Message(CN_DRAWITEM, &TCheckListBox::CNDrawItem);
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

// The records belong to this class, so they are freed here, from the window or from the saved
// items, whichever holds them now.
TCheckListBox::~TCheckListBox() { FreeItemStates(); }

void TCheckListBox::CreateParams(TCreateParams& Params)
{
  TCustomListBox::CreateParams(Params);
  // The box can only be painted through CN_DRAWITEM, so a list that is not owner-drawn yet is made
  // so. LBS_HASSTRINGS makes Windows keep the item texts, which an owner-drawn list box otherwise
  // does not.
  if (!(Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
    Params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

void TCheckListBox::CreateWnd()
{
  TCustomListBox::CreateWnd();
  if (Style() == lbStandard) {
    // The standard style sizes its items by the font, and never below the box.
    Canvas()->Font()->Assign(Font());
    // A text height of 16 gives items of 16 pixels; a small font of height 10 gives 13, so the box
    // still fits.
    Integer Height = std::max(Canvas()->TextHeight("Wg"), CheckSize);
    SendMessageW(FHandle, LB_SETITEMHEIGHT, 0, Height);
  }
}

void TCheckListBox::WndProc(TMessage& Message)
{
  // A window destroyed for good (not made again, which keeps the items) takes the item records with it.
  if (Message.Msg == WM_DESTROY && !FSaveItems) FreeItemStates();
  // The inherited handling comes last: FreeItemStates reads the record addresses out of the list
  // box, which must still have its items then.
  TCustomListBox::WndProc(Message);
}

// Reads the raw slot, not GetItemData, which is overridden to give the caller's value. LB_ERR
// means a bad index and raises EListError. With MakeIt false the result may be nullptr, and the
// callers must treat that as an unchecked item.
TCheckListBox::TItemState* TCheckListBox::ItemState(Integer Index, bool MakeIt)
{
  LRESULT Data = InternalGetItemData(Index);
  if (Data == LB_ERR) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  auto* Result = reinterpret_cast<TItemState*>(Data);
  if (!Result && MakeIt) {
    Result = new TItemState;
    InternalSetItemData(Index, LRESULT(Result));
  }
  return Result;
}

// The records are reached through the window while there is one, otherwise through the items saved
// while it is being made again. Each slot is set to 0 after its delete, so a second call, such as
// the destructor's after WM_DESTROY, frees nothing twice.
void TCheckListBox::FreeItemStates()
{
  if (FHandle) {
    LRESULT Count = SendMessageW(FHandle, LB_GETCOUNT, 0, 0);
    for (Integer I = 0; I < Integer(Count); ++I) {
      delete reinterpret_cast<TItemState*>(SendMessageW(FHandle, LB_GETITEMDATA, WPARAM(I), 0));
      SendMessageW(FHandle, LB_SETITEMDATA, WPARAM(I), 0);
    }
  } else if (FSaveItems) {
    for (ListsDetail::TSavedItem& Item : *FSaveItems) {
      delete reinterpret_cast<TItemState*>(Item.Data);
      Item.Data = 0;
    }
  }
}

// Callers see the value they stored, never the address of the record in the slot.
LRESULT TCheckListBox::GetItemData(Integer Index)
{
  TItemState* State = ItemState(Index, false);
  return State ? State->Data : 0;
}

// Makes the record if there is none, even when AData is 0.
void TCheckListBox::SetItemData(Integer Index, LRESULT AData) { ItemState(Index, true)->Data = AData; }

void TCheckListBox::DeleteString(Integer Index)
{
  // A bad index raises here, before anything is changed. The slot is then cleared so that the
  // inherited deletion finds no address of a freed record.
  delete ItemState(Index, false);
  InternalSetItemData(Index, 0);
  TCustomListBox::DeleteString(Index);
}

void TCheckListBox::ResetContent()
{
  // With the window made first, the records are freed through its slots, and before the inherited
  // call empties the list and loses their addresses.
  HandleNeeded();
  FreeItemStates();
  TCustomListBox::ResetContent();
}

bool TCheckListBox::Checked(Integer Index) { return State(Index) != cbUnchecked; }

void TCheckListBox::SetChecked(Integer Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

TCheckBoxState TCheckListBox::State(Integer Index)
{
  TItemState* Item = ItemState(Index, false);
  return Item ? Item->State : cbUnchecked;
}

void TCheckListBox::SetState(Integer Index, TCheckBoxState Value)
{
  // A record is made only for a state other than cbUnchecked; unchecking an item that has none
  // ends at the next line. OnClickCheck is not fired from here, only from ToggleClickCheck.
  TItemState* Item = ItemState(Index, Value != cbUnchecked);
  if (!Item || Item->State == Value) return;
  Item->State = Value;
  InvalidateItem(Index);
}

void TCheckListBox::InvalidateItem(Integer Index)
{
  if (!FHandle) return;
  TRect R = ItemRect(Index);
  RECT Box{R.Left, R.Top, R.Right, R.Bottom};
  // FALSE leaves the background unerased; CNDrawItem fills the box's part itself. Without a window
  // there is nothing to repaint.
  InvalidateRect(FHandle, &Box, FALSE);
}

void TCheckListBox::ClickCheck() { FOnClickCheck(this); }

// The user's way to change a check, by mouse or keyboard. Without AllowGrayed an item goes from
// unchecked to checked and back; with it, from unchecked to grayed to checked to unchecked.
void TCheckListBox::ToggleClickCheck(Integer Index)
{
  // KeyPress passes ItemIndex, which is -1 when no item is selected.
  if (Index < 0 || Index >= Items()->Count() || !Enabled()) return;
  switch (State(Index)) {
    case cbUnchecked: SetState(Index, FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(Index, cbUnchecked); break;
    case cbGrayed: SetState(Index, cbChecked); break;
  }
  // Fired after the new state is stored, so a handler that reads State sees the result of the
  // click.
  ClickCheck();
}

void TCheckListBox::KeyPress(Char& Key)
{
  if (Key == ' ') ToggleClickCheck(ItemIndex());
  TCustomListBox::KeyPress(Key);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft) {
    Integer Index = ItemAtPos({X, Y}, true);
    // Measured from the item's own left edge, which is not 0 in every column of a list with
    // Columns. For an item starting at 100, X = 116 toggles the check and X = 117 does not.
    if (Index != -1 && X - ItemRect(Index).Left < CheckWidth) ToggleClickCheck(Index);
  }
  TCustomListBox::MouseDown(Button, Shift, X, Y);
}

// The box is drawn on the list's own colours before the item, whose text then starts after it.
void TCheckListBox::CNDrawItem(TWMDrawItem& Message)
{
  DRAWITEMSTRUCT& Item = *Message.DrawItemStruct;
  // Windows sends an itemID of -1 to draw the focus of an empty list; there is no state to show
  // then, and only the inherited drawing runs.
  if (Integer(Item.itemID) >= 0 && Integer(Item.itemID) < Items()->Count()) {
    RECT Area = Item.rcItem;
    Area.right = std::min<LONG>(Area.left + CheckWidth, Area.right);
    FillRect(Item.hDC, &Area, Brush()->Handle());
    // Centres the box: in an item 17 pixels high it starts (17 - 13) / 2 = 2 pixels down.
    Integer Top = Area.top + (Area.bottom - Area.top - CheckSize) / 2;
    RECT Box{Area.left + 2, Top, Area.left + 2 + CheckSize, Top + CheckSize};
    UINT Flags = DFCS_BUTTONCHECK | DFCS_FLAT;
    switch (State(Integer(Item.itemID))) {
      case cbUnchecked: break;
      case cbChecked: Flags |= DFCS_CHECKED; break;
      // Grayed shows as a check mark in an inactive box. A checked item of a disabled list gets
      // the same flags below, so the two look alike.
      case cbGrayed: Flags |= DFCS_CHECKED | DFCS_INACTIVE; break;
    }
    if (!Enabled()) Flags |= DFCS_INACTIVE;
    DrawFrameControl(Item.hDC, &Box, DFC_BUTTON, Flags);
    // Item refers to the message's own structure, so the inherited drawing gets the narrowed
    // rectangle and leaves the box alone.
    Item.rcItem.left = Area.right;
  }
  InheritedMessage(Message);
}

void RegisterCheckListControls()
{
  if (!GetClass("TCheckListBox")) RegisterClass(TCheckListBox::StaticClass());
}
