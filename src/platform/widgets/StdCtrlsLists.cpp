// TCustomListBox/TListBox and TCustomComboBox/TComboBox over the Windows LISTBOX and COMBOBOX classes.
#include "platform/widgets/StdCtrlsLists.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

using SysConst::SListIndexError;

namespace {
constexpr const char* SInsertLineError = "Unable to insert a line";

// The flags are independent, so several members may come out at once: ODS_SELECTED with ODS_FOCUS,
// 0x0001 | 0x0010, gives odSelected and odFocused. Flags that are not tested here are dropped.
TOwnerDrawState DrawStateOf(UINT ItemState)
{
  TOwnerDrawState State;
  if (ItemState & ODS_SELECTED) State.Include(odSelected);
  if (ItemState & ODS_GRAYED) State.Include(odGrayed);
  if (ItemState & ODS_DISABLED) State.Include(odDisabled);
  if (ItemState & ODS_CHECKED) State.Include(odChecked);
  if (ItemState & ODS_FOCUS) State.Include(odFocused);
  return State;
}

// The text of an item by the control's length and text messages (LB_GETTEXTLEN/LB_GETTEXT or the CB_
// ones); EListError for an index the control does not hold.
String ItemText(HWND Wnd, UINT LenMsg, UINT TextMsg, Integer Index)
{
  LRESULT Len = SendMessageW(Wnd, LenMsg, WPARAM(Index), 0);
  if (Len < 0) TStrings::Error(SListIndexError, Index);
  // The length does not count the terminating null that the text message also writes, hence the
  // extra character. An item "abc" reports 3 and needs a buffer of 4.
  std::wstring Buffer(size_t(Len) + 1, L'\0');
  LRESULT Got = SendMessageW(Wnd, TextMsg, WPARAM(Index), LPARAM(Buffer.data()));
  if (Got < 0) TStrings::Error(SListIndexError, Index);
  // The reported length may exceed the real one, so the count that was copied decides. This also
  // cuts the terminator off.
  Buffer.resize(size_t(Got));
  return FromWide(Buffer);
}

// Paints an item as the class library does without OnDrawItem: the background and the text, with the
// list's tab stops.
void DefaultDrawItem(TCanvas& Canvas, const String& Text, const TRect& Rect)
{
  Canvas.FillRect(Rect);
  std::wstring Wide = ToWide(Text);
  // The text starts two pixels inside the item, while the fill above covers the full rectangle, so
  // the margin has the background colour too.
  RECT R{Rect.Left + 2, Rect.Top, Rect.Right, Rect.Bottom};
  // DT_NOPREFIX keeps an ampersand in an item as a plain character instead of underlining the next
  // one.
  DrawTextW(Canvas.Handle(), Wide.c_str(), int(Wide.size()), &R,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
}

// The messages of a Windows list (LB_...) or combo box (CB_...) that the items go through.
struct TListMessages {
  // The tables below fill these fields by position, and they all have the same type, so a changed
  // order compiles without complaint and sends the wrong messages. Keep the three in step.
  UINT GetCount, AddString, GetTextLen, GetText, GetItemData, SetItemData;
};
constexpr TListMessages ListBoxMessages{LB_GETCOUNT, LB_ADDSTRING, LB_GETTEXTLEN, LB_GETTEXT, LB_GETITEMDATA, LB_SETITEMDATA};
constexpr TListMessages ComboBoxMessages{CB_GETCOUNT,     CB_ADDSTRING,    CB_GETLBTEXTLEN,
                                         CB_GETLBTEXT,    CB_GETITEMDATA,  CB_SETITEMDATA};

// The items of Wnd with their raw data, nullptr when it has none.
std::unique_ptr<std::vector<ListsDetail::TSavedItem>> SaveItems(HWND Wnd, const TListMessages& M)
{
  LRESULT Count = SendMessageW(Wnd, M.GetCount, 0, 0);
  // An empty list and a failed count both end here. The callers then leave their saved fields as
  // they were.
  if (Count <= 0) return nullptr;
  auto Saved = std::make_unique<std::vector<ListsDetail::TSavedItem>>();
  for (Integer I = 0; I < Integer(Count); ++I)
    Saved->push_back({ItemText(Wnd, M.GetTextLen, M.GetText, I), SendMessageW(Wnd, M.GetItemData, WPARAM(I), 0)});
  return Saved;
}

// Adds Saved's items to Wnd; the raw data travels with its text, whatever order the list now sorts them in.
void RestoreItems(HWND Wnd, const TListMessages& M, const std::vector<ListsDetail::TSavedItem>& Saved)
{
  SendMessageW(Wnd, WM_SETREDRAW, FALSE, 0);
  for (const ListsDetail::TSavedItem& Item : Saved) {
    // The returned index counts, not the loop's. With "b" then "a" saved and a sorted list, "b"
    // lands at 0 and "a" also at 0, pushing "b" to 1; each has its data attached at the moment its
    // own index is valid. The converted text lives until the call returns.
    LRESULT Index = SendMessageW(Wnd, M.AddString, 0, LPARAM(ToWide(Item.Text).c_str()));
    // An item the window did not take has no index to hang its data on, so it is passed over and
    // the rest still go in.
    if (Index >= 0) SendMessageW(Wnd, M.SetItemData, WPARAM(Index), Item.Data);
  }
  // Redrawing was off so that a long list does not repaint for each item; it has to come on again
  // or the window would stay frozen.
  SendMessageW(Wnd, WM_SETREDRAW, TRUE, 0);
}

// Draws the item of a WM_DRAWITEM of Control on Canvas: the control's font and brush (the highlight
// colours for a selected item), DrawItem for an item, the background for the empty list's focus, and the
// focus rectangle.
template <class D>
void OwnerDraw(TWinControl& Control, TFont* Font, TCanvas& Canvas, DRAWITEMSTRUCT& Item, D DrawItem)
{
  TOwnerDrawState State = DrawStateOf(Item.itemState);
  TRect Rect{Item.rcItem.left, Item.rcItem.top, Item.rcItem.right, Item.rcItem.bottom};
  // The device context is lent for this one message. The canvas draws on it and lets go of it at
  // the end, since it is not valid afterwards.
  Canvas.SetHandle(Item.hDC);
  // Font and brush are assigned anew for each item, so the highlight colours of a selected item do
  // not stay for the next one. The colours below must therefore come after these two lines.
  Canvas.Font()->Assign(Font);
  Canvas.Brush()->Assign(Control.Brush());
  // An empty list asks for item 0xFFFFFFFF to show its focus; as a signed number that is -1, so
  // the test for 0 and above tells real items from it.
  if (Integer(Item.itemID) >= 0 && State.Contains(odSelected)) {
    Canvas.Brush()->SetColor(clHighlight);
    Canvas.Font()->SetColor(clHighlightText);
  }
  if (Integer(Item.itemID) >= 0) DrawItem(Integer(Item.itemID), Rect, State);
  else Canvas.FillRect(Rect);
  // DrawFocusRect inverts the pixels, so it runs once and last, over whatever DrawItem painted; a
  // second call on the same rectangle would erase it.
  if (State.Contains(odFocused)) DrawFocusRect(Item.hDC, &Item.rcItem);
  Canvas.SetHandle(nullptr);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TListBoxStrings: the items of a list box, kept by the list box's window.

class TListBoxStrings : public TStrings {
  CORVANE_CLASS(TListBoxStrings, TStrings, "StdCtrls")
public:
  // The pointer is a plain back reference. The list box owns this object through FItems, so it
  // outlives it.
  explicit TListBoxStrings(TCustomListBox* AListBox) : ListBox(AListBox) {}

  Integer Add(const String& S) override
  {
    // In a sorted list the new item may land anywhere, so the position the window reports is
    // returned rather than the count. LB_ERR and LB_ERRSPACE are both negative and raise the same
    // exception.
    LRESULT Result = SendMessageW(ListBox->Handle(), LB_ADDSTRING, 0, LPARAM(ToWide(S).c_str()));
    if (Result < 0) throw EOutOfResources(SInsertLineError);
    return Integer(Result);
  }
  void Insert(Integer Index, const String& S) override
  {
    // LB_INSERTSTRING does not sort, even in a list with LBS_SORT: the item goes exactly to Index.
    // An Index of -1 appends it.
    if (SendMessageW(ListBox->Handle(), LB_INSERTSTRING, WPARAM(Index), LPARAM(ToWide(S).c_str())) < 0)
      throw EOutOfResources(SInsertLineError);
  }
  void Delete(Integer Index) override { ListBox->DeleteString(Index); }
  void Clear() override { ListBox->ResetContent(); }
  Integer IndexOf(const String& S) const override
  {
    // Starting after -1 searches the list from its first item. The match is of the whole text but
    // ignores case, so "ABC" finds "abc".
    LRESULT Result = SendMessageW(ListBox->Handle(), LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(ToWide(S).c_str()));
    return Result < 0 ? -1 : Integer(Result);
  }

protected:
  String Get(Integer Index) const override { return ItemText(ListBox->Handle(), LB_GETTEXTLEN, LB_GETTEXT, Index); }
  Integer GetCount() const override { return Integer(SendMessageW(ListBox->Handle(), LB_GETCOUNT, 0, 0)); }
  // The object is kept as the item's data in the window, a bare pointer that this class never
  // deletes. It travels with the item when the window is rebuilt.
  TObject* GetObject(Integer Index) const override { return reinterpret_cast<TObject*>(ListBox->GetItemData(Index)); }
  void PutObject(Integer Index, TObject* AObject) override { ListBox->SetItemData(Index, LRESULT(AObject)); }
  void SetUpdateState(bool Updating) override
  {
    SendMessageW(ListBox->Handle(), WM_SETREDRAW, !Updating, 0);
    // Turning WM_SETREDRAW on does not repaint what changed meanwhile, so the list is refreshed
    // here.
    if (!Updating) ListBox->Refresh();
  }

private:
  TCustomListBox* ListBox;
};

CORVANE_PUBLISHED(TListBoxStrings, C) {}

// ---------------------------------------------------------------------------------------------------
// TCustomListBox

CORVANE_PUBLISHED(TCustomListBox, C)
{
  // These are registered without being published; TListBox picks them up by name. The setters that
  // change a window style rebuild the window, and DestroyWnd and CreateWnd carry the items across.
  C.Unpublished("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle);
  C.Unpublished("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns).Default(0);
  C.Unpublished("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
  C.Unpublished("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight).Default(false);
  C.Unpublished("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  C.Unpublished("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  C.Unpublished("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
  C.Unpublished("OnDrawItem", &TCustomListBox::FOnDrawItem, &TCustomListBox::FOnDrawItem);
  C.Unpublished("OnMeasureItem", &TCustomListBox::FOnMeasureItem, &TCustomListBox::FOnMeasureItem);
  C.Unpublished("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
  C.Unpublished("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  C.Unpublished("TabWidth", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth).Default(0);
  C.Message(CN_COMMAND, &TCustomListBox::CNCommand);
  C.Message(CN_DRAWITEM, &TCustomListBox::CNDrawItem);
  C.Message(CN_MEASUREITEM, &TCustomListBox::CNMeasureItem);
}

// The strings object gets this pointer before the body has run. That works because its constructor
// only stores it and sends no message.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)), FCanvas(std::make_unique<TControlCanvas>())
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  FCanvas->SetControl(this);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"LISTBOX");
  // LBS_NOTIFY makes the window report selection changes and double clicks; without it CNCommand
  // would receive neither and OnClick would not fire.
  Params.Style |= WS_VSCROLL | LBS_NOTIFY;
  // LBS_HASSTRINGS keeps the texts in an owner-drawn list. Without it the window would store only
  // a value for each item, and ItemText would have no string to read.
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  else if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
  if (FSorted) Params.Style |= LBS_SORT;
  // Extended selection uses Shift and Ctrl for ranges, whereas LBS_MULTIPLESEL toggles an item
  // with each click. ExtendedSelect has no effect while MultiSelect is off.
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FColumns > 0) Params.Style |= LBS_MULTICOLUMN | WS_HSCROLL;
  // The flag is the reverse of the property: left to itself, Windows shrinks the list so that no
  // item is partly shown.
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FTabWidth != 0) Params.Style |= LBS_USETABSTOPS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // The class would otherwise repaint the entire window at each change of size.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd()
{
  TWinControl::CreateWnd();
  HWND Wnd = FHandle;
  // Only the fixed style takes one height for the whole list here. A variable list is asked item
  // by item in CNMeasureItem, and a standard one goes by its font.
  if (FStyle == lbOwnerDrawFixed) SendMessageW(Wnd, LB_SETITEMHEIGHT, 0, FItemHeight);
  SetColumnWidth();
  if (FTabWidth != 0) {
    // A single stop stands for a spacing: the window repeats it at each multiple of the value,
    // which is in dialog units.
    INT Stops = FTabWidth;
    SendMessageW(Wnd, LB_SETTABSTOPS, 1, LPARAM(&Stops));
  }
  if (FSaveItems) {
    // The exchange empties the member and hands over the list, which lives until RestoreItems
    // returns. So the saved items are put back once, and a later empty window does not receive
    // them again.
    RestoreItems(Wnd, ListBoxMessages, *std::exchange(FSaveItems, nullptr));
    // The scroll position and the current item mean something only once the items are in, so both
    // follow the restoring.
    SendMessageW(Wnd, LB_SETTOPINDEX, WPARAM(FSaveTopIndex), 0);
    SetItemIndex(FSaveItemIndex);
  }
}

void TCustomListBox::DestroyWnd()
{
  // All this has to be read before the inherited call destroys the window, which is the only place
  // that holds the items.
  if (auto Saved = SaveItems(FHandle, ListBoxMessages)) {
    FSaveTopIndex = TopIndex();
    FSaveItemIndex = ItemIndex();
    FSaveItems = std::move(Saved);
  }
  TWinControl::DestroyWnd();
}

void TCustomListBox::WndProc(TMessage& Message)
{
  TWinControl::WndProc(Message);
  // The columns share the width, so a new size means a new column width. This runs after the
  // inherited handling of the size.
  if (Message.Msg == WM_SIZE && FHandle) SetColumnWidth();
}

void TCustomListBox::SetColumnWidth()
{
  if (FColumns <= 0 || !FHandle) return;
  // With a width of 121 and 2 columns this gives (121 + 2 - 3) / 2 = 60; with 3 columns, 121 / 3 =
  // 40. Zero columns never get here, so the division holds.
  FColumnWidth = (FWidth + FColumns - 3) / FColumns;
  SendMessageW(FHandle, LB_SETCOLUMNWIDTH, WPARAM(FColumnWidth), 0);
}

LRESULT TCustomListBox::InternalGetItemData(Integer Index) { return SendMessageW(Handle(), LB_GETITEMDATA, WPARAM(Index), 0); }

void TCustomListBox::InternalSetItemData(Integer Index, LRESULT AData)
{
  if (SendMessageW(Handle(), LB_SETITEMDATA, WPARAM(Index), AData) == LB_ERR) TStrings::Error(SListIndexError, Index);
}

LRESULT TCustomListBox::GetItemData(Integer Index)
{
  LRESULT Data = InternalGetItemData(Index);
  // LB_ERR is -1, which may also be the very value stored with an item. Only when the index lies
  // outside the list is it an error; otherwise -1 is returned as data.
  if (Data == LB_ERR && (Index < 0 || Index >= FItems->Count())) TStrings::Error(SListIndexError, Index);
  return Data;
}

void TCustomListBox::SetItemData(Integer Index, LRESULT AData) { InternalSetItemData(Index, AData); }

void TCustomListBox::DeleteString(Integer Index)
{
  if (SendMessageW(Handle(), LB_DELETESTRING, WPARAM(Index), 0) == LB_ERR) TStrings::Error(SListIndexError, Index);
}

void TCustomListBox::ResetContent() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

void TCustomListBox::Clear() { FItems->Clear(); }

Integer TCustomListBox::ItemIndex()
{
  // In a multiple selection no single item is the selected one, so the item with the caret stands
  // for it. In a single selection LB_ERR, -1, means that none is selected.
  return Integer(SendMessageW(Handle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value)
{
  if (ItemIndex() == Value) return;
  if (FMultiSelect) SendMessageW(Handle(), LB_SETCARETINDEX, WPARAM(Value), 0);
  else SendMessageW(Handle(), LB_SETCURSEL, WPARAM(Value), 0);
}

// The window answers LB_ERR, -1, for a list without multiple selection, and that is passed on
// unchanged.
Integer TCustomListBox::SelCount() { return Integer(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0)); }

bool TCustomListBox::Selected(Integer Index)
{
  LRESULT Result = SendMessageW(Handle(), LB_GETSEL, WPARAM(Index), 0);
  if (Result < 0) throw EListError::CreateFmt(SListIndexError, {Index});
  return Result != 0;
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
  // The range is tested first because LB_SETSEL takes an index of -1 as every item: without the
  // test, one bad index would select or clear the whole list.
  if (Index < 0 || Index >= FItems->Count()) throw EListError::CreateFmt(SListIndexError, {Index});
  // A single selection has no message of this kind, so it goes through the item index: true moves
  // it to Index, false clears it only if Index is the current item and leaves another selection
  // alone.
  if (FMultiSelect) SendMessageW(Handle(), LB_SETSEL, WPARAM(Value), LPARAM(Index));
  else if (Value) SetItemIndex(Index);
  else if (ItemIndex() == Index) SetItemIndex(-1);
}

Integer TCustomListBox::TopIndex() { return Integer(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TCustomListBox::SetTopIndex(Integer Value)
{
  if (TopIndex() != Value) SendMessageW(Handle(), LB_SETTOPINDEX, WPARAM(Value), 0);
}

Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing)
{
  Integer Count = FItems->Count();
  // The search starts at the first visible item, as those above it cannot lie under the point. It
  // asks the window for each rectangle, which also suits variable heights and columns.
  for (Integer I = TopIndex(); I >= 0 && I < Count; ++I) {
    RECT R{};
    if (SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(I), LPARAM(&R)) != LB_ERR && PtInRect(&R, POINT{Pos.X, Pos.Y}))
      return I;
  }
  // A miss gives -1 when an existing item is wanted, else the count, which is the place where a
  // new item would be appended.
  return Existing ? -1 : Count;
}

TRect TCustomListBox::ItemRect(Integer Index)
{
  // The index may run from 0 to the count inclusive. Any other one falls through both branches and
  // returns the empty rectangle.
  Integer Count = FItems->Count();
  RECT R{};
  if (Index >= 0 && Index < Count) {
    SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(Index), LPARAM(&R));
  } else if (Index == Count) {
    // The place a new last item would take.
    if (Count > 0) {
      SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(Count - 1), LPARAM(&R));
      // The last item's rectangle is moved down by its own height: one from 32 to 48 gives 48 to
      // 64 for the place after it.
      OffsetRect(&R, 0, R.bottom - R.top);
    } else {
      R = {0, 0, ClientWidth(), ItemHeight()};
    }
  }
  return {R.left, R.top, R.right, R.bottom};
}

void TCustomListBox::SetColumns(Integer Value)
{
  if (Value == FColumns) return;
  // The multicolumn style belongs to the window's creation, so only a step between none and some
  // rebuilds it. From 0 to 2 does; from 2 to 3 merely sets a new column width.
  bool Restyle = (FColumns == 0) != (Value == 0);
  FColumns = Value;
  if (Restyle) RecreateWnd();
  else SetColumnWidth();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
  if (Value == FExtendedSelect) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
  if (Value == FIntegralHeight) return;
  FIntegralHeight = Value;
  RecreateWnd();
}

Integer TCustomListBox::ItemHeight()
{
  // A standard list's height comes from the font, so a live window is asked. For the owner-drawn
  // styles, or before there is a window, the stored value is the answer.
  if (FHandle && FStyle == lbStandard) return Integer(SendMessageW(FHandle, LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value)
{
  // Zero and negative heights are ignored silently, leaving the old one in force.
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value)
{
  if (Value == FSorted) return;
  FSorted = Value;
  // The rebuilt window adds the saved items one by one, and with LBS_SORT that sorts them. Turning
  // Sorted off keeps the order they have by then.
  RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetTabWidth(Integer Value)
{
  // The value is brought to 0 before the comparison, so setting -5 on a list without tab stops
  // does not rebuild the window.
  if (Value < 0) Value = 0;
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle Value)
{
  // The type is shared with forms and has more values than a list can show; only none and single
  // are accepted, and the field is untouched when this throws.
  if (Value != bsNone && Value != bsSingle) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomListBox::CNCommand(TWMCommand& Message)
{
  switch (Message.NotifyCode) {
    // Windows sends this for a choice by the user, not for LB_SETCURSEL, so SetItemIndex does not
    // click.
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
  }
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  // OwnerDraw has already set the canvas's context, font and colours. A handler replaces the
  // standard painting entirely, background included, but the focus rectangle is still added after
  // it.
  if (FOnDrawItem.Assigned()) FOnDrawItem(this, Index, Rect, State);
  else DefaultDrawItem(*FCanvas, FItems->Strings(Index), Rect);
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) { FOnMeasureItem(this, Index, Height); }

void TCustomListBox::CNDrawItem(TWMDrawItem& Message)
{
  OwnerDraw(*this, Font(), *FCanvas, *Message.DrawItemStruct,
            [this](Integer Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
  Message.Result = 1;
}

void TCustomListBox::CNMeasureItem(TWMMeasureItem& Message)
{
  MEASUREITEMSTRUCT& Item = *Message.MeasureItemStruct;
  Integer Height = FItemHeight;
  // Height goes in as the stored item height and by reference, so a handler that leaves it alone
  // gives the item that height.
  if (FStyle == lbOwnerDrawVariable) MeasureItem(Integer(Item.itemID), Height);
  // The height is held to at least 1, before the cast: a negative value from a handler would
  // otherwise turn into an enormous unsigned one.
  Item.itemHeight = UINT(std::max(Height, 1));
  Message.Result = 1;
}

// The class library's declaration order; Color and Font are stored unless taken from the parent.
CORVANE_PUBLISHED(TListBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Property("AutoComplete", &TListBox::FAutoComplete, &TListBox::FAutoComplete).Default(true);
  PublishBevels(C);
  C.Publish("BiDiMode");
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Columns");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TListBox::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("ExtendedSelect");
  C.Publish("Font");
  C.Publish("IntegralHeight");
  // The ancestor registers ItemHeight without a default, so it is given here, where the property
  // becomes published.
  C.Publish("ItemHeight").Default(16);
  C.Publish("Items");
  C.Publish("MultiSelect");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TListBox::PopupMenu, &TListBox::SetPopupMenu<TPopupMenu>);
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
}

// ---------------------------------------------------------------------------------------------------
// TComboBoxStrings: the items of a combo box, kept by the combo box's window.

class TComboBoxStrings : public TStrings {
  CORVANE_CLASS(TComboBoxStrings, TStrings, "StdCtrls")
public:
  explicit TComboBoxStrings(TCustomComboBox* AComboBox) : ComboBox(AComboBox) {}

  Integer Add(const String& S) override
  {
    LRESULT Result = SendMessageW(ComboBox->Handle(), CB_ADDSTRING, 0, LPARAM(ToWide(S).c_str()));
    if (Result < 0) throw EOutOfResources(SInsertLineError);
    return Integer(Result);
  }
  void Insert(Integer Index, const String& S) override
  {
    // As in a list box, the item goes to Index even when the combo box is sorted; only
    // CB_ADDSTRING looks for the sorted place.
    if (SendMessageW(ComboBox->Handle(), CB_INSERTSTRING, WPARAM(Index), LPARAM(ToWide(S).c_str())) < 0)
      throw EOutOfResources(SInsertLineError);
  }
  void Delete(Integer Index) override
  {
    if (SendMessageW(ComboBox->Handle(), CB_DELETESTRING, WPARAM(Index), 0) == CB_ERR)
      Error(SListIndexError, Index);
  }
  // The text of the edit part stays.
  void Clear() override
  {
    // CB_RESETCONTENT empties the edit along with the list, so the text has to be read before it
    // and set again after it.
    String S = ComboBox->Text();
    SendMessageW(ComboBox->Handle(), CB_RESETCONTENT, 0, 0);
    ComboBox->SetText(S);
    ComboBox->Update();
  }
  Integer IndexOf(const String& S) const override
  {
    LRESULT Result = SendMessageW(ComboBox->Handle(), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(ToWide(S).c_str()));
    return Result < 0 ? -1 : Integer(Result);
  }

protected:
  String Get(Integer Index) const override { return ItemText(ComboBox->Handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, Index); }
  Integer GetCount() const override { return Integer(SendMessageW(ComboBox->Handle(), CB_GETCOUNT, 0, 0)); }
  TObject* GetObject(Integer Index) const override
  {
    LRESULT Data = SendMessageW(ComboBox->Handle(), CB_GETITEMDATA, WPARAM(Index), 0);
    // CB_ERR is -1 and may be an item's own data, so the index decides whether it is an error, as
    // in the list box.
    if (Data == CB_ERR && (Index < 0 || Index >= GetCount())) Error(SListIndexError, Index);
    return reinterpret_cast<TObject*>(Data);
  }
  void PutObject(Integer Index, TObject* AObject) override
  {
    if (SendMessageW(ComboBox->Handle(), CB_SETITEMDATA, WPARAM(Index), LPARAM(AObject)) == CB_ERR)
      Error(SListIndexError, Index);
  }
  void SetUpdateState(bool Updating) override
  {
    SendMessageW(ComboBox->Handle(), WM_SETREDRAW, !Updating, 0);
    if (!Updating) ComboBox->Refresh();
  }

private:
  TCustomComboBox* ComboBox;
};

CORVANE_PUBLISHED(TComboBoxStrings, C) {}

// ---------------------------------------------------------------------------------------------------
// TCustomComboBox

namespace {
// The properties that tie a child window of a combo box (its edit, or the list of csSimple) to the combo.
const wchar_t* const ComboProp = L"CorvaneComboBox";
// This one holds the window procedure the child had before, to which its messages are passed on.
const wchar_t* const ComboDefProcProp = L"CorvaneComboDefProc";
}  // namespace

CORVANE_PUBLISHED(TCustomComboBox, C)
{
  C.Unpublished("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  C.Unpublished("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  C.Unpublished("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  C.Unpublished("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  C.Unpublished("OnChange", &TCustomComboBox::FOnChange, &TCustomComboBox::FOnChange);
  C.Unpublished("OnDrawItem", &TCustomComboBox::FOnDrawItem, &TCustomComboBox::FOnDrawItem);
  C.Unpublished("OnDropDown", &TCustomComboBox::FOnDropDown, &TCustomComboBox::FOnDropDown);
  C.Unpublished("OnMeasureItem", &TCustomComboBox::FOnMeasureItem, &TCustomComboBox::FOnMeasureItem);
  C.Unpublished("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  C.Unpublished("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  C.Message(CN_COMMAND, &TCustomComboBox::CNCommand);
  C.Message(CN_DRAWITEM, &TCustomComboBox::CNDrawItem);
  C.Message(CN_MEASUREITEM, &TCustomComboBox::CNMeasureItem);
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TComboBoxStrings>(this)), FCanvas(std::make_unique<TControlCanvas>())
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 145, 25);
  SetTabStop(true);
  SetParentColor(false);
  FCanvas->SetControl(this);
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"COMBOBOX");
  // CBS_HASSTRINGS keeps the texts in the owner-drawn styles too, and CBS_AUTOHSCROLL lets typed
  // text run past the width of the edit.
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  switch (FStyle) {
    case csDropDown: Params.Style |= CBS_DROPDOWN; break;
    case csSimple: Params.Style |= CBS_SIMPLE; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
    // Both owner-drawn styles are built on the drop-down list, so they have no edit part and
    // FEditHandle stays null for them.
    case csOwnerDrawFixed: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  if (FSorted) Params.Style |= CBS_SORT;
  // The window text is set once the items are back (CreateWnd), so that it is the edit's.
  Params.Caption.clear();
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomComboBox::SetTextHint(const String& Value)
{
  if (Value == FTextHint) return;
  FTextHint = Value;
  // Without a window the hint just waits in its field, and CreateWnd sends it.
  if (HandleAllocated()) SendMessageW(WindowHandle(), CB_SETCUEBANNER, 0, LPARAM(ToWide(FTextHint).c_str()));
}

void TCustomComboBox::CreateWnd()
{
  // The text is copied before the window exists, since creating it and filling its list may change
  // the text; it is put back at the end.
  String SaveText = FText;
  TWinControl::CreateWnd();
  HWND Wnd = FHandle;
  SendMessageW(Wnd, CB_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (!FTextHint.empty()) SendMessageW(Wnd, CB_SETCUEBANNER, 0, LPARAM(ToWide(FTextHint).c_str()));
  if (FStyle == csOwnerDrawFixed) SendMessageW(Wnd, CB_SETITEMHEIGHT, 0, FItemHeight);
  // The handles are cleared first, so a style without an edit or a fixed list leaves them null.
  // SubclassChild ignores a null window, which lets both calls below stand without a test.
  FEditHandle = FListHandle = nullptr;
  if (FStyle == csDropDown || FStyle == csSimple) FEditHandle = FindWindowExW(Wnd, nullptr, L"Edit", nullptr);
  // Only csSimple has its list as a child inside the combo box; a dropping list is not among the
  // children and would not be found this way.
  if (FStyle == csSimple) FListHandle = FindWindowExW(Wnd, nullptr, L"ComboLBox", nullptr);
  SubclassChild(FEditHandle);
  SubclassChild(FListHandle);
  if (FSaveItems) {
    RestoreItems(Wnd, ComboBoxMessages, *std::exchange(FSaveItems, nullptr));
    // Selecting an item overwrites the edit, and an index of -1 clears it. Typed text that matches
    // no item, such as "xyz", therefore survives only because the text is set after this line.
    SendMessageW(Wnd, CB_SETCURSEL, WPARAM(FSaveItemIndex), 0);
  }
  if (!SaveText.empty()) SetWindowTextW(Wnd, ToWide(SaveText).c_str());
}

void TCustomComboBox::DestroyWnd()
{
  if (auto Saved = SaveItems(FHandle, ComboBoxMessages)) {
    // The index is read while the window still exists. An empty combo box saves nothing and keeps
    // the earlier index.
    FSaveItemIndex = ItemIndex();
    FSaveItems = std::move(Saved);
  }
  TWinControl::DestroyWnd();
  // The edit and the list are destroyed with their parent, so their handles must not be used until
  // CreateWnd finds the new ones.
  FEditHandle = FListHandle = nullptr;
}

// The edit part (and the list of csSimple) are windows of their own: their focus and keys go through the
// combo box's key events and tell its form which control has the focus.
void TCustomComboBox::SubclassChild(HWND Child)
{
  if (!Child) return;
  SetPropW(Child, ComboProp, this);
  // Both properties are in place before the procedure is exchanged, because ChildProcedure looks
  // them up with the first message it gets. The old procedure must be read before it is replaced.
  SetPropW(Child, ComboDefProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(Child, GWLP_WNDPROC)));
  SetWindowLongPtrW(Child, GWLP_WNDPROC, LONG_PTR(&TCustomComboBox::ChildProcedure));
}

LRESULT CALLBACK TCustomComboBox::ChildProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  auto* Combo = static_cast<TCustomComboBox*>(GetPropW(Wnd, ComboProp));
  auto Default = reinterpret_cast<WNDPROC>(GetPropW(Wnd, ComboDefProcProp));
  // Without the saved procedure there is nothing to pass the message to, so Windows' own default
  // handling takes it.
  if (!Default) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  // WM_NCDESTROY is the last message a window receives: the old procedure is put back and the
  // properties are taken off, as they must be before the window is gone. Default was read
  // beforehand, so it can still be called with this message.
  if (Msg == WM_NCDESTROY || !Combo) {
    SetWindowLongPtrW(Wnd, GWLP_WNDPROC, LONG_PTR(Default));
    RemovePropW(Wnd, ComboProp);
    RemovePropW(Wnd, ComboDefProcProp);
    return CallWindowProcW(Default, Wnd, Msg, WParam, LParam);
  }
  try {
    return Combo->ChildWndProc(Wnd, Default, Msg, WParam, LParam);
  } catch (...) {
    // An exception must not unwind through Windows' own frames, so it ends here and goes to the
    // application's handler; the message then counts as dealt with.
    ApplicationHandleException(Combo);
    return 0;
  }
}

LRESULT TCustomComboBox::ChildWndProc(HWND Wnd, WNDPROC Default, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  // The key events get this record and may change its CharCode, which is copied back into WParam
  // below. That is how a handler substitutes one key for another.
  TWMKey Key{};
  Key.Msg = Msg;
  Key.CharCode = Word(WParam);
  Key.KeyData = Integer(LParam);
  switch (Msg) {
    case WM_SETFOCUS:
      // When the form refuses the combo box as its focused control, the child's own procedure does
      // not see the message, so the edit does not behave as if it had the focus.
      if (IParentForm* Form = FindParentForm(this); Form && !Form->SetFocusedControl(this)) return 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A true result means the key was used up by the combo box or its form, and the edit never
      // gets it.
      if (DoKeyDown(Key)) return 0;
      WParam = Key.CharCode;
      break;
    case WM_CHAR:
      if (DoKeyPress(Key)) return 0;
      WParam = Key.CharCode;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(Key)) return 0;
      WParam = Key.CharCode;
      break;
  }
  if (Msg == WM_KEYDOWN || Msg == WM_CHAR || Msg == WM_KEYUP) {
    // A handler that sets the key to 0 cancels it here. The system key messages are not in the
    // condition and go on to the child.
    if (WParam == 0) return 0;  // the key event took the key
  }
  LRESULT Result = CallWindowProcW(Default, Wnd, Msg, WParam, LParam);
  FreeDeviceContexts();
  return Result;
}

void TCustomComboBox::Change() { FOnChange(this); }

void TCustomComboBox::DropDown() { FOnDropDown(this); }

void TCustomComboBox::AdjustDropDown()
{
  if (FStyle == csSimple || !FHandle) return;
  // At least one row is shown and at most DropDownCount: 20 items with a count of 8 give 8, an
  // empty list gives 1. The inner maximum keeps the upper bound from falling below the lower one.
  Integer Count = std::clamp(FItems->Count(), 1, std::max(FDropDownCount, 1));
  Integer ItemsHeight = 0;
  for (Integer I = 0; I < Count; ++I) {
    // Rows differ only in the variable style, where each is asked for its own height; elsewhere
    // index 0 speaks for them all. If the window gives no height, the stored one is used.
    LRESULT H = SendMessageW(FHandle, CB_GETITEMHEIGHT, WPARAM(FStyle == csOwnerDrawVariable ? I : 0), 0);
    ItemsHeight += H > 0 ? Integer(H) : FItemHeight;
  }
  RECT R{};
  GetWindowRect(FHandle, &R);
  // Windows takes the room for the open list from the height given to the combo box itself. With a
  // closed height of 24 and 8 rows of 16 this sets 24 + 128 + 2 = 154. The zero position is
  // ignored through SWP_NOMOVE.
  SetWindowPos(FHandle, nullptr, 0, 0, FWidth, (R.bottom - R.top) + ItemsHeight + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TCustomComboBox::CNCommand(TWMCommand& Message)
{
  switch (Message.NotifyCode) {
    case CBN_DBLCLK: DblClick(); break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN:
      // The event comes first, so that items a handler adds at the last moment are counted when
      // the list is sized.
      DropDown();
      AdjustDropDown();
      break;
    case CBN_SELCHANGE: {
      // The edit shows the chosen item only after this notification: the events see it now.
      Integer Index = ItemIndex();
      // With no item chosen, or in a style without an edit, there is nothing to write, but both
      // events still follow.
      if (Index >= 0 && FEditHandle) SetWindowTextW(FEditHandle, ToWide(FItems->Strings(Index)).c_str());
      Click();
      Change();
      break;
    }
  }
}

Integer TCustomComboBox::ItemIndex() { return Integer(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void TCustomComboBox::SetItemIndex(Integer Value) { SendMessageW(Handle(), CB_SETCURSEL, WPARAM(Value), 0); }

bool TCustomComboBox::DroppedDown() { return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

void TCustomComboBox::SetDroppedDown(bool Value) { SendMessageW(Handle(), CB_SHOWDROPDOWN, WPARAM(Value), 0); }

Integer TCustomComboBox::SelStart()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), CB_GETEDITSEL, WPARAM(&Start), LPARAM(&End));
  return Integer(Start);
}

void TCustomComboBox::SetSelStart(Integer Value)
{
  // An equal start and end leave no selection and place the caret there. The two ends travel as
  // 16-bit halves of one value.
  SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(Value, Value));
}

Integer TCustomComboBox::SelLength()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), CB_GETEDITSEL, WPARAM(&Start), LPARAM(&End));
  return Integer(End - Start);
}

void TCustomComboBox::SetSelLength(Integer Value)
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), CB_GETEDITSEL, WPARAM(&Start), LPARAM(&End));
  // The start stays where it is and only the end moves: a start of 3 and a length of 4 select from
  // 3 to 7.
  SendMessageW(FHandle, CB_SETEDITSEL, 0, MAKELPARAM(Start, Integer(Start) + Value));
}

String TCustomComboBox::SelText()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), CB_GETEDITSEL, WPARAM(&Start), LPARAM(&End));
  std::wstring Wide(size_t(GetWindowTextLengthW(FHandle)) + 1, L'\0');
  Wide.resize(size_t(GetWindowTextW(FHandle, Wide.data(), int(Wide.size()))));
  // The ends are held inside the text that was actually read, and the end not before the start, so
  // the substring below can neither throw nor have a negative length. A start of 9 in a text of 5
  // gives an empty string.
  Start = std::min<DWORD>(Start, DWORD(Wide.size()));
  End = std::clamp<DWORD>(End, Start, DWORD(Wide.size()));
  return FromWide(Wide.substr(Start, End - Start));
}

void TCustomComboBox::SetSelText(const String& Value)
{
  // The edit's handle is known only after CreateWnd has run, so the window is made first. The
  // styles without an edit then ignore the call.
  HandleNeeded();
  if (FEditHandle) SendMessageW(FEditHandle, EM_REPLACESEL, 0, LPARAM(ToWide(Value).c_str()));
}

// A start of 0 with an end of -1 stands for the whole text, whatever its length.
void TCustomComboBox::SelectAll() { SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

void TCustomComboBox::Clear()
{
  // The text needs a clearing of its own, because clearing the items deliberately keeps what the
  // edit shows.
  SetText("");
  FItems->Clear();
  FSaveItemIndex = -1;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  // The style is fixed at creation. DestroyWnd and CreateWnd carry the items, their data, the
  // current item and the text over to the new window.
  RecreateWnd();
}

Integer TCustomComboBox::ItemHeight()
{
  // In the styles Windows draws itself, the font sets the height and the window knows it; the
  // owner-drawn ones use the stored value, as does a combo box without a window.
  if (FHandle && (FStyle == csDropDown || FStyle == csSimple || FStyle == csDropDownList))
    return Integer(SendMessageW(FHandle, CB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  RecreateWnd();
}

void TCustomComboBox::SetMaxLength(Integer Value)
{
  if (Value < 0) Value = 0;
  if (Value == FMaxLength) return;
  FMaxLength = Value;
  // The limit can be changed on a live window, so nothing is rebuilt; CreateWnd sends it to later
  // ones. A value of 0 means the control's own maximum.
  if (FHandle) SendMessageW(FHandle, CB_LIMITTEXT, WPARAM(Value), 0);
}

void TCustomComboBox::SetSorted(bool Value)
{
  if (Value == FSorted) return;
  FSorted = Value;
  RecreateWnd();
}

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  if (FOnDrawItem.Assigned()) FOnDrawItem(this, Index, Rect, State);
  else DefaultDrawItem(*FCanvas, FItems->Strings(Index), Rect);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) { FOnMeasureItem(this, Index, Height); }

void TCustomComboBox::CNDrawItem(TWMDrawItem& Message)
{
  OwnerDraw(*this, Font(), *FCanvas, *Message.DrawItemStruct,
            [this](Integer Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
  Message.Result = 1;
}

void TCustomComboBox::CNMeasureItem(TWMMeasureItem& Message)
{
  MEASUREITEMSTRUCT& Item = *Message.MeasureItemStruct;
  Integer Height = FItemHeight;
  // In the fixed style the handler is not asked, so the stored height holds for all rows.
  if (FStyle == csOwnerDrawVariable) MeasureItem(Integer(Item.itemID), Height);
  Item.itemHeight = UINT(std::max(Height, 1));
  Message.Result = 1;
}

// Style comes first, so that the items are read into a window of the stored style.
CORVANE_PUBLISHED(TComboBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Style");
  C.Publish("Anchors");
  C.Property("AutoComplete", &TComboBox::FAutoComplete, &TComboBox::FAutoComplete).Default(true);
  C.Property("AutoCloseUp", &TComboBox::FAutoCloseUp, &TComboBox::FAutoCloseUp).Default(false);
  C.Property("AutoDropDown", &TComboBox::FAutoDropDown, &TComboBox::FAutoDropDown).Default(false);
  PublishBevels(C);
  C.Publish("BiDiMode");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TComboBox::IsCtl3DStored);
  C.Publish("DragMode");
  C.Publish("DragCursor");
  C.Publish("DropDownCount");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ItemHeight");
  C.Publish("Items");
  C.Publish("MaxLength");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TComboBox::PopupMenu, &TComboBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("Sorted");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Text");
  C.Publish("Visible");
  C.Property("TextHint", &TComboBox::TextHint, &TComboBox::SetTextHint);
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnDrawItem");
  C.Publish("OnDropDown");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMeasureItem");
  C.Publish("OnStartDrag");
}

void RegisterListControls()
{
  // One class stands for both, since they are registered together. The test lets this be called
  // again without registering them twice.
  if (!GetClass("TListBox")) RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()});
}
