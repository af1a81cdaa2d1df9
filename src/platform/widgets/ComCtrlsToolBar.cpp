// TToolBar and TToolButton.
#include "platform/widgets/ComCtrlsToolBar.h"

#include <algorithm>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The common control's command id of a button: its place among the buttons, offset so that no id is 0.
constexpr Integer ButtonIdBase = 1;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TToolButton

CORVANE_PUBLISHED(TToolButton, C)
{
  PublishLaterVersions(C);
  // Height is not streamed because PlaceButtons sets it from the common control's rectangle. Width
  // is streamed for separators and dividers alone: there it is an input that RecreateButtons
  // reads, while for the other styles it is a result.
  C.Redeclare("Height").Stored(false);
  C.Redeclare("Width").Stored(&TToolButton::IsWidthStored);
  // The defaults in this list repeat the field initialisers in the class. Keep the two equal,
  // since a value that matches its default counts as not worth storing.
  C.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  C.Publish("Caption");
  C.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  C.Property<Named::TImageIndex>("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  C.Property("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate).Default(false);
  C.Property("Marked", &TToolButton::Marked, &TToolButton::SetMarked).Default(false);
  C.Publish("ParentShowHint");
  C.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
  C.Publish("ShowHint");
  C.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
  // Text and visibility changes rebuild the buttons, because UpdateButton sends neither of them; a
  // change of Enabled goes through UpdateButton and keeps the existing buttons.
  C.Message(CM_TEXTCHANGED, &TToolButton::CMTextChanged);
  C.Message(CM_VISIBLECHANGED, &TToolButton::CMVisibleChanged);
  C.Message(CM_ENABLEDCHANGED, &TToolButton::CMEnabledChanged);
}

// The starting size of 23 by 22 equals the bar's default ButtonWidth and ButtonHeight. FToolBar is
// still null here, so SetBounds does no more than the inherited call.
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption};
  SetBounds(0, 0, 23, 22);
}

// Leaves the bar's list, which would otherwise keep a dangling pointer. When the bar goes first,
// its destructor has already set FToolBar to null and nothing happens here.
TToolButton::~TToolButton()
{
  if (FToolBar) FToolBar->RemoveButton(this);
}

// A parent that is null or not a TToolBar gives a null NewToolBar, so the button just leaves its
// old bar. Setting the same bar again returns early and keeps the button's place in the order.
void TToolButton::SetParent(TWinControl* AParent)
{
  TGraphicControl::SetParent(AParent);
  auto* NewToolBar = dynamic_cast<TToolBar*>(AParent);
  if (NewToolBar == FToolBar) return;
  if (FToolBar) FToolBar->RemoveButton(this);
  if (NewToolBar) NewToolBar->InsertButton(this);
}

void TToolButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  // Both tests compare with the old bounds, so they have to run before the inherited SetBounds
  // overwrites them. A nonzero FUpdating means PlaceButtons is doing the moving, and reacting then
  // would rebuild the buttons from within their own placement.
  bool Moved = FToolBar && FToolBar->FUpdating == 0 && (ALeft != FLeft || ATop != FTop) &&
               !ComponentState().Contains(csLoading);
  bool Sized = FToolBar && FToolBar->FUpdating == 0 && AWidth != FWidth;
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FToolBar) return;
  if (Moved) {
    // Dragged to another place (the designer): the button goes where its left edge now is.
    Integer NewIndex = 0;
    // With buttons A, B, C at 0, 23 and 46, dragging A to 30 finds one other button further left
    // (B), so NewIndex is 1. A is erased first, and inserting at 1 into B, C gives B, A, C.
    for (TToolButton* Other : FToolBar->FButtons)
      if (Other != this && Other->FLeft < ALeft) ++NewIndex;
    std::erase(FToolBar->FButtons, this);
    FToolBar->FButtons.insert(FToolBar->FButtons.begin() + NewIndex, this);
    FToolBar->RecreateButtons();
  } else if (Sized && IsWidthStored()) {
    // A separator's width is passed to the common control when its button is inserted, so a new
    // width needs a rebuild. Other buttons get their width back from the control the next time
    // they are placed.
    FToolBar->RecreateButtons();
  }
}

// A linear search. Index plus ButtonIdBase is the button's command id, so ids shift when a button
// before it comes or goes; RecreateButtons numbers them anew.
Integer TToolButton::Index() const
{
  if (!FToolBar) return -1;
  auto& Buttons = FToolBar->FButtons;
  return Integer(std::find(Buttons.begin(), Buttons.end(), this) - Buttons.begin());
}

void TToolButton::UpdateControl()
{
  if (FToolBar) FToolBar->UpdateButton(this);
}

// Sets the state and passes it to the common control. The neighbours' FDown is written directly
// rather than through SetDown, so no call runs back into this one, and UpdateButtonStates then
// sends the whole bar's states.
void TToolButton::SetDown(bool Value)
{
  if (Value == FDown) return;
  FDown = Value;
  // One button of a group is down at most: the others of the run of grouped buttons come up.
  if (Value && FGrouped && FToolBar) {
    Integer I = Index();
    auto& Buttons = FToolBar->FButtons;
    // Walks outwards from this button in both directions and stops at the first one that is not a
    // grouped tbsCheck. If 2, 3 and 4 are such buttons and 5 is not grouped, pressing 3 raises 2
    // and 4 and leaves 5 alone.
    for (Integer J = I - 1; J >= 0 && Buttons[size_t(J)]->FGrouped && Buttons[size_t(J)]->FStyle == tbsCheck; --J)
      Buttons[size_t(J)]->FDown = false;
    for (Integer J = I + 1; J < Integer(Buttons.size()) && Buttons[size_t(J)]->FGrouped &&
                            Buttons[size_t(J)]->FStyle == tbsCheck;
         ++J)
      Buttons[size_t(J)]->FDown = false;
    FToolBar->UpdateButtonStates();
  }
  UpdateControl();
}

// Grouping selects the button style given at insertion, so the buttons are made again instead of
// updated.
void TToolButton::SetGrouped(bool Value)
{
  if (Value == FGrouped) return;
  FGrouped = Value;
  if (FToolBar) FToolBar->RecreateButtons();
}

void TToolButton::SetImageIndex(Integer Value)
{
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  UpdateControl();
}

void TToolButton::SetIndeterminate(bool Value)
{
  if (Value == FIndeterminate) return;
  FIndeterminate = Value;
  UpdateControl();
}

void TToolButton::SetMarked(bool Value)
{
  if (Value == FMarked) return;
  FMarked = Value;
  UpdateControl();
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    // A separator or divider starts 8 pixels wide. While loading this is left out, so that a width
    // read from the stream is not overwritten.
    if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, 8, FHeight);
  }
  if (FToolBar) FToolBar->RecreateButtons();
}

// The wrap state is set when a button is inserted and UpdateButton does not send it, hence the
// rebuild.
void TToolButton::SetWrap(bool Value)
{
  if (Value == FWrap) return;
  FWrap = Value;
  if (FToolBar) FToolBar->RecreateButtons();
}

// Brings FDown in line with the common control before the inherited Click, so that an OnClick
// handler already reads the new Down.
void TToolButton::Click()
{
  // A check button's state is the common control's, which toggled it before telling.
  if (FToolBar && FToolBar->HandleAllocated() && FStyle == tbsCheck) {
    bool Checked = SendMessageW(FToolBar->Handle(), TB_ISBUTTONCHECKED, WPARAM(Index() + ButtonIdBase), 0) != 0;
    // FDown still holds the state before the click. Down before and unchecked now means the user
    // released the button; in a group that may not be all up it is checked again, and as Checked
    // then equals FDown, SetDown is not called.
    if (!Checked && FGrouped && !FAllowAllUp && FDown) {
      // The last button of a group down stays down unless the group may be all up.
      SendMessageW(FToolBar->Handle(), TB_CHECKBUTTON, WPARAM(Index() + ButtonIdBase), TRUE);
      Checked = true;
    }
    if (Checked != FDown) SetDown(Checked);
  }
  TGraphicControl::Click();
}

void TToolButton::Paint()
{
  // The common control paints the buttons; a designed separator shows where it is.
  if (!ComponentState().Contains(csDesigning) || !IsWidthStored()) return;
  Canvas()->Pen()->SetColor(clBtnShadow);
  Canvas()->MoveTo(FWidth / 2, 0);
  Canvas()->LineTo(FWidth / 2, FHeight);
}

void TToolButton::CMTextChanged(TMessage&)
{
  if (FToolBar) FToolBar->RecreateButtons();
}

void TToolButton::CMVisibleChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FToolBar) FToolBar->RecreateButtons();
}

void TToolButton::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  UpdateControl();
}

// ---------------------------------------------------------------------------------------------------
// TToolBar

CORVANE_PUBLISHED(TToolBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align").Default(alTop);
  C.Publish("Anchors");
  C.Property("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize).Default(false);
  C.Property("BorderWidth", &TToolBar::BorderWidth, &TToolBar::SetBorderWidth).Default(0);
  C.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  C.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  C.Publish("Caption");
  C.Publish("Color").Default(clBtnFace);
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Property("EdgeBorders", &TToolBar::EdgeBorders, &TToolBar::SetEdgeBorders).Default(TEdgeBorders{ebTop});
  C.Property("EdgeInner", &TToolBar::EdgeInner, &TToolBar::SetEdgeInner).Default(esRaised);
  C.Property("EdgeOuter", &TToolBar::EdgeOuter, &TToolBar::SetEdgeOuter).Default(esLowered);
  C.Publish("Enabled");
  C.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
  C.Publish("Font");
  C.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
  C.Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
  C.Property("List", &TToolBar::List, &TToolBar::SetList).Default(false);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TToolBar::PopupMenu, &TToolBar::SetPopupMenu<TPopupMenu>);
  C.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Property("Transparent", &TToolBar::Transparent, &TToolBar::SetTransparent).Default(false);
  C.Publish("Visible");
  C.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
  // The common control reports a press as a command to its parent, and it arrives here as
  // CN_COMMAND; CNCommand turns it into the button's Click.
  C.Message(CN_COMMAND, &TToolBar::CNCommand);
  C.Message(WM_NCCALCSIZE, &TToolBar::WMNCCalcSize);
  C.Message(WM_NCPAINT, &TToolBar::WMNCPaint);
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  // The bar's own colour until it takes its parent's.
  SetColor(clBtnFace);
  SetParentColor(true);
  // The link is only prepared here. SetImages registers it with the image list, and from then on
  // changes of the list reach ImageListChange.
  FImageChangeLink.OnChange = Bind<&TToolBar::ImageListChange>(this);
}

TToolBar::~TToolBar()
{
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
  // The buttons are not deleted here. Clearing FToolBar keeps their own destructors from calling
  // RemoveButton on a bar that is gone.
  for (TToolButton* Button : FButtons) Button->FToolBar = nullptr;
  FButtons.clear();
}

// An index outside 0 to ButtonCount() - 1 raises the list index error before the vector is read.
TToolButton* TToolBar::Buttons(Integer Index) const
{
  if (Index < 0 || Index >= ButtonCount()) TList::Error(SysConst::SListIndexError, Index);
  return FButtons[size_t(Index)];
}

// The CCS styles stop the common control from moving, sizing and edging itself, since alignment
// and edges are handled by this class. Flat, List, Transparent and Wrapable are read here, so a
// change of them needs a new window.
void TToolBar::CreateParams(TCreateParams& Params)
{
  ComCtrlsDetail::InitCommonControl(ICC_BAR_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, TOOLBARCLASSNAMEW);
  Params.Style |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
  if (FFlat) Params.Style |= TBSTYLE_FLAT;
  if (FList) Params.Style |= TBSTYLE_LIST;
  if (FTransparent) Params.Style |= TBSTYLE_TRANSPARENT;
  if (FWrapable) Params.Style |= TBSTYLE_WRAPABLE;
}

// The order matters: the control must know the size of TBBUTTON before any button is inserted, and
// it gets indent and images before RecreateButtons lays the buttons out.
void TToolBar::CreateWnd()
{
  TWinControl::CreateWnd();
  SendMessageW(FHandle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(FHandle, TB_SETINDENT, WPARAM(FIndent), 0);
  UpdateImages();
  RecreateButtons();
}

// The bar does not own the list. It unregisters from the old list before taking the new one, and
// FreeNotification makes Notification clear the reference when the list is destroyed.
void TToolBar::SetImages(TCustomImageList* Value)
{
  if (Value == FImages) return;
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(&FImageChangeLink);
    FImages->FreeNotification(this);
  }
  UpdateImages();
  RecreateButtons();
}

void TToolBar::UpdateImages()
{
  if (!FHandle) return;
  SendMessageW(FHandle, TB_SETIMAGELIST, 0, LPARAM(FImages ? FImages->Handle() : nullptr));
}

void TToolBar::ImageListChange(TObject*)
{
  UpdateImages();
  // The buttons keep their image indexes when the list changes, so repainting is enough and no
  // rebuild is done.
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TToolBar::Loaded()
{
  TWinControl::Loaded();
  // Read buttons come in the stream's order, which is their order on the bar.
  std::stable_sort(FButtons.begin(), FButtons.end(), [](TToolButton* A, TToolButton* B) {
    // Orders by row first and by left edge within a row. The sort is stable, so buttons with equal
    // Top and Left keep the order in which they were read.
    return A->FTop < B->FTop || (A->FTop == B->FTop && A->FLeft < B->FLeft);
  });
  RecreateButtons();
}

// With buttons at 0, 23 and 46, a button whose Left is 30 finds 46 as the first left edge not
// below its own and is inserted at index 2. A Left of 0, or a bar that is loading, puts it at the
// end.
void TToolBar::InsertButton(TToolButton* Button)
{
  // A button dropped on the bar goes before the first button right of it; a new one at the end.
  Integer Position = Integer(FButtons.size());
  if (!ComponentState().Contains(csLoading) && Button->FLeft > 0)
    for (Integer I = 0; I < Integer(FButtons.size()); ++I)
      if (FButtons[size_t(I)]->FLeft >= Button->FLeft) {
        Position = I;
        break;
      }
  FButtons.insert(FButtons.begin() + Position, Button);
  Button->FToolBar = this;
  RecreateButtons();
}

void TToolBar::RemoveButton(TToolButton* Button)
{
  std::erase(FButtons, Button);
  Button->FToolBar = nullptr;
  // A bar that is being destroyed skips the rebuild, which would be wasted on a window about to
  // go.
  if (!ComponentState().Contains(csDestroying)) RecreateButtons();
}

// Hands out the buttons in bar order, so that they are written in that order. Other controls
// follow if Root owns them; buttons are passed over in the second loop, as they would come twice.
void TToolBar::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  for (TToolButton* Button : FButtons) Proc(Button);
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Control = Controls(I);
    if (!dynamic_cast<TToolButton*>(Control) && Control->Owner() == Root) Proc(Control);
  }
}

// Empties the common control and fills it again from FButtons. Without a window or while loading
// it returns at once, and CreateWnd or Loaded calls it later. FUpdating is raised for the
// duration, so that SetBounds and AlignControls do not start another rebuild or placement.
void TToolBar::RecreateButtons()
{
  if (!FHandle || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  ++FUpdating;
  try {
    while (SendMessageW(FHandle, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(FHandle, TB_DELETEBUTTON, 0, 0);
    SendMessageW(FHandle, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));  // no images: text only
    // Sized before the loop and not resized after, so the c_str pointers handed to the control
    // stay valid while the items are inserted.
    std::vector<std::wstring> Texts(FButtons.size());
    for (size_t I = 0; I < FButtons.size(); ++I) {
      TToolButton* Button = FButtons[I];
      TBBUTTON Item{};
      Item.idCommand = Integer(I) + ButtonIdBase;
      Item.iBitmap = Button->FImageIndex >= 0 ? Button->FImageIndex : I_IMAGENONE;
      // Packs the button's properties into the state byte. A button with Visible false is hidden
      // at run time but still shown in the designer, where it has to be reachable.
      Item.fsState = BYTE((Button->Enabled() ? TBSTATE_ENABLED : 0) | (Button->FDown ? TBSTATE_CHECKED : 0) |
                          (Button->FWrap ? TBSTATE_WRAP : 0) | (Button->FIndeterminate ? TBSTATE_INDETERMINATE : 0) |
                          (Button->FMarked ? TBSTATE_MARKED : 0) |
                          (Button->Visible() || ComponentState().Contains(csDesigning) ? 0 : TBSTATE_HIDDEN));
      switch (Button->FStyle) {
        case tbsCheck: Item.fsStyle = BYTE(Button->FGrouped ? TBSTYLE_CHECKGROUP : TBSTYLE_CHECK); break;
        case tbsDropDown: Item.fsStyle = TBSTYLE_DROPDOWN; break;
        case tbsSeparator:
        case tbsDivider:
          Item.fsStyle = TBSTYLE_SEP;
          // For a separator the control reads iBitmap as a width in pixels, so this replaces the
          // image index set above.
          Item.iBitmap = Button->FWidth;  // a separator's width
          break;
        default: Item.fsStyle = TBSTYLE_BUTTON; break;
      }
      if (FShowCaptions && !Button->IsWidthStored()) {
        Texts[I] = ToWide(Button->Caption());
        Item.iString = INT_PTR(Texts[I].c_str());
      } else {
        Item.iString = -1;
      }
      if (!SendMessageW(FHandle, TB_INSERTBUTTONW, WPARAM(I), LPARAM(&Item)))
        throw EOutOfResources("Failed to create tool button");
    }
    SendMessageW(FHandle, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
    SendMessageW(FHandle, TB_AUTOSIZE, 0, 0);
  } catch (...) {
    // The count has to come down on failure too; left raised, it would make the bar ignore later
    // moves of its buttons.
    --FUpdating;
    throw;
  }
  --FUpdating;
  PlaceButtons();
}

// Sends the states that can change without a rebuild. Caption, style, wrap and visibility are not
// among them; their setters call RecreateButtons.
void TToolBar::UpdateButton(TToolButton* Button)
{
  if (!FHandle || ComponentState().Contains(csLoading)) return;
  WPARAM Id = WPARAM(Button->Index() + ButtonIdBase);
  SendMessageW(FHandle, TB_CHECKBUTTON, Id, Button->FDown);
  SendMessageW(FHandle, TB_ENABLEBUTTON, Id, Button->Enabled());
  SendMessageW(FHandle, TB_INDETERMINATE, Id, Button->FIndeterminate);
  SendMessageW(FHandle, TB_MARKBUTTON, Id, Button->FMarked);
  SendMessageW(FHandle, TB_CHANGEBITMAP, Id, LPARAM(Button->FImageIndex >= 0 ? Button->FImageIndex : I_IMAGENONE));
}

void TToolBar::UpdateButtonStates()
{
  for (TToolButton* Button : FButtons) UpdateButton(Button);
}

// Copies the common control's layout to the button controls, which makes the control the source of
// their positions. FUpdating is raised so that SetBounds does not take these moves for drags.
void TToolBar::PlaceButtons()
{
  if (!FHandle) return;
  ++FUpdating;
  Integer Bottom = 0;
  for (size_t I = 0; I < FButtons.size(); ++I) {
    RECT R{};
    // A button for which the control gives no rectangle keeps its former bounds and does not count
    // towards the bar's height.
    if (!SendMessageW(FHandle, TB_GETITEMRECT, WPARAM(I), LPARAM(&R))) continue;
    FButtons[I]->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    Bottom = std::max<Integer>(Bottom, R.bottom);
  }
  --FUpdating;
  if (FAutoSize && Bottom > 0) {
    RECT Window{}, Client{};
    ::GetWindowRect(FHandle, &Window);
    ::GetClientRect(FHandle, &Client);
    // Frame is what the non-client edges take from the height. A window 31 high with a client area
    // of 29 gives 2, so buttons ending at 24 make the bar 26 high. The comparison below stops the
    // resizing once the height fits.
    Integer Frame = (Window.bottom - Window.top) - Client.bottom;
    if (FHeight != Bottom + Frame) SetBounds(FLeft, FTop, FWidth, Bottom + Frame);
  }
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect)
{
  // The buttons are where the common control puts them; only other controls align.
  if (FUpdating == 0 && FHandle && !dynamic_cast<TToolButton*>(AControl)) {
    // The control lays its buttons out for the new size first, under FUpdating; PlaceButtons then
    // copies the result.
    ++FUpdating;
    SendMessageW(FHandle, TB_AUTOSIZE, 0, 0);
    --FUpdating;
    PlaceButtons();
  }
  TWinControl::AlignControls(AControl, Rect);
}

void TToolBar::WndProc(TMessage& Message)
{
  // The mouse belongs to the common control, which presses its buttons, not to the button controls
  // lying over them; in the designer they are the designer's to pick.
  if (!ComponentState().Contains(csDesigning) && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    TControl::WndProc(Message);
    return;
  }
  TWinControl::WndProc(Message);
}

// Undoes the numbering of RecreateButtons: id 1 is button 0. Ids that belong to no button are
// ignored.
void TToolBar::CNCommand(TWMCommand& Message)
{
  Integer Index = Integer(Message.ItemID) - ButtonIdBase;
  Message.Result = 0;
  if (Index >= 0 && Index < ButtonCount()) FButtons[size_t(Index)]->Click();
}

// Shared by the properties that CreateParams turns into window styles. They take effect when the
// window is made, so a real change recreates it.
void TToolBar::SetStyleFlag(bool& Field, bool Value)
{
  if (Value == Field) return;
  Field = Value;
  RecreateWnd();
}

void TToolBar::SetFlat(bool Value) { SetStyleFlag(FFlat, Value); }
void TToolBar::SetList(bool Value) { SetStyleFlag(FList, Value); }
void TToolBar::SetTransparent(bool Value) { SetStyleFlag(FTransparent, Value); }
void TToolBar::SetWrapable(bool Value) { SetStyleFlag(FWrapable, Value); }

void TToolBar::SetShowCaptions(bool Value)
{
  if (Value == FShowCaptions) return;
  FShowCaptions = Value;
  RecreateButtons();
}

// Turning it on fits the height at once through PlaceButtons; turning it off leaves the present
// height.
void TToolBar::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  PlaceButtons();
}

void TToolBar::SetButtonHeight(Integer Value)
{
  if (Value == FButtonHeight) return;
  FButtonHeight = Value;
  RecreateButtons();
}

void TToolBar::SetButtonWidth(Integer Value)
{
  if (Value == FButtonWidth) return;
  FButtonWidth = Value;
  RecreateButtons();
}

void TToolBar::SetIndent(Integer Value)
{
  if (Value == FIndent) return;
  FIndent = Value;
  // Without a window the field is enough, as CreateWnd sends it.
  if (!FHandle) return;
  SendMessageW(FHandle, TB_SETINDENT, WPARAM(Value), 0);
  PlaceButtons();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value)
{
  if (Value == FEdgeBorders) return;
  FEdgeBorders = Value;
  RecreateWnd();
}

void TToolBar::SetEdgeInner(TEdgeStyle Value)
{
  if (Value == FEdgeInner) return;
  FEdgeInner = Value;
  RecreateWnd();
}

void TToolBar::SetEdgeOuter(TEdgeStyle Value)
{
  if (Value == FEdgeOuter) return;
  FEdgeOuter = Value;
  RecreateWnd();
}

void TToolBar::SetBorderWidth(Integer Value)
{
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  RecreateWnd();
}

// The inherited call leaves the client rectangle in rgrc[0], and this shrinks it further. With the
// default edges Edge is 2 and only the top moves; a BorderWidth of 3 then takes 3 from all sides,
// which makes 5 at the top. WMNCPaint has to paint the same area.
void TToolBar::WMNCCalcSize(TWMNCCalcSize& Message)
{
  InheritedMessage(Message);
  // The edges take one pixel for each of the inner and outer edge styles on the sides EdgeBorders names,
  // and BorderWidth more on every side.
  Integer Edge = (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
  RECT& R = Message.CalcSize_Params->rgrc[0];
  if (FEdgeBorders.Contains(ebLeft)) R.left += Edge;
  if (FEdgeBorders.Contains(ebTop)) R.top += Edge;
  if (FEdgeBorders.Contains(ebRight)) R.right -= Edge;
  if (FEdgeBorders.Contains(ebBottom)) R.bottom -= Edge;
  InflateRect(&R, -FBorderWidth, -FBorderWidth);
}

void TToolBar::WMNCPaint(TMessage& Message)
{
  InheritedMessage(Message);
  HDC DC = GetWindowDC(FHandle);
  if (!DC) return;
  RECT R{};
  ::GetWindowRect(FHandle, &R);
  // A window DC has its origin at the window's own corner, so the screen rectangle is shifted to
  // start at 0, 0.
  OffsetRect(&R, -R.left, -R.top);
  UINT Flags = 0;
  if (FEdgeBorders.Contains(ebLeft)) Flags |= BF_LEFT;
  if (FEdgeBorders.Contains(ebTop)) Flags |= BF_TOP;
  if (FEdgeBorders.Contains(ebRight)) Flags |= BF_RIGHT;
  if (FEdgeBorders.Contains(ebBottom)) Flags |= BF_BOTTOM;
  // Both tables are indexed by TEdgeStyle and depend on its order: esNone, esRaised, esLowered.
  static constexpr UINT Inner[] = {0, BDR_RAISEDINNER, BDR_SUNKENINNER};
  static constexpr UINT Outer[] = {0, BDR_RAISEDOUTER, BDR_SUNKENOUTER};
  UINT EdgeKind = Inner[FEdgeInner] | Outer[FEdgeOuter];
  // BF_ADJUST shrinks R to the area inside the drawn edges, which the border fill below uses. With
  // no edges drawn, R stays the whole window.
  if (EdgeKind != 0 && Flags != 0) DrawEdge(DC, &R, EdgeKind, Flags | BF_ADJUST);
  // The border inside the edges in the bar's colour.
  if (FBorderWidth > 0) {
    RECT Client{};
    ::GetClientRect(FHandle, &Client);
    POINT Origin{0, 0};
    ::ClientToScreen(FHandle, &Origin);
    RECT Window{};
    ::GetWindowRect(FHandle, &Window);
    OffsetRect(&Client, Origin.x - Window.left, Origin.y - Window.top);
    // Moves the client area into window coordinates and cuts it out of the clip region, so that
    // the fill colours the border and leaves the buttons untouched.
    ExcludeClipRect(DC, Client.left, Client.top, Client.right, Client.bottom);
    FillRect(DC, &R, Brush()->Handle());
  }
  ReleaseDC(FHandle, DC);
}
