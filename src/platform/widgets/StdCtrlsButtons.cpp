// The StdCtrls unit's controls over the Windows BUTTON class: the push button, the check box and the radio
// button. The button's notifications come back reflected (CN_COMMAND); the check state is the control's
// own, shown by the window.
#include "platform/widgets/StdCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"

namespace {
// Whether a check box's or radio button's text stands left of its box: Alignment taLeftJustify, turned
// round right to left.
bool TextLeftOfBox(const TControl& Control, TAlignment Alignment)
{
  return (Alignment == taLeftJustify) != Control.UseRightToLeftAlignment();
}

// Its text's alignment: right to left, a text left of the box is aligned to the right edge.
TAlignment BoxTextAlignment(const TControl& Control, TAlignment Alignment)
{
  return Control.UseRightToLeftAlignment() && TextLeftOfBox(Control, Alignment) ? taLeftJustify : taRightJustify;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TButtonControl, TButton

CORVANE_PUBLISHED(TButtonControl, C) {}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TButtonControl::SetWordWrap(bool Value)
{
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  RecreateWnd();
}

CORVANE_PUBLISHED(TButton, C)
{
  C.Property("Anchors", &TButton::Anchors, &TButton::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TButton::IsAnchorsStored);
  C.Property("BiDiMode", &TButton::BiDiMode, &TButton::SetBiDiMode).Stored(&TButton::IsBiDiModeStored);
  C.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  C.Property<Named::TCaption>("Caption", &TButton::Caption, &TButton::SetCaption);
  C.Property("Constraints", &TButton::Constraints, &TButton::SetConstraints);
  C.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  C.Property<Named::TCursor>("DragCursor", &TButton::DragCursor, &TButton::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TButton::DragMode, &TButton::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TButton::Enabled, &TButton::SetEnabled).Default(true);
  C.Property("Font", &TButton::Font, &TButton::SetFont).Stored(&TButton::IsFontStored);
  C.Property<Named::TModalResult>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  C.Property("ParentBiDiMode", &TButton::ParentBiDiMode, &TButton::SetParentBiDiMode).Default(true);
  C.Property("ParentFont", &TButton::ParentFont, &TButton::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TButton::ParentShowHint, &TButton::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TButton::PopupMenu, &TButton::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TButton::ShowHint, &TButton::SetShowHint).Stored(&TButton::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder).Default(-1);
  C.Property("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
  C.Property("Visible", &TButton::Visible, &TButton::SetVisible).Default(true);
  C.Property("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap).Default(false);
  C.Property("OnClick", &TButton::FOnClick, &TButton::FOnClick);
  C.Property("OnDragDrop", &TButton::FOnDragDrop, &TButton::FOnDragDrop);
  C.Property("OnDragOver", &TButton::FOnDragOver, &TButton::FOnDragOver);
  C.Property("OnEndDrag", &TButton::FOnEndDrag, &TButton::FOnEndDrag);
  C.Property("OnEnter", &TButton::FOnEnter, &TButton::FOnEnter);
  C.Property("OnExit", &TButton::FOnExit, &TButton::FOnExit);
  C.Property("OnKeyDown", &TButton::FOnKeyDown, &TButton::FOnKeyDown);
  C.Property("OnKeyPress", &TButton::FOnKeyPress, &TButton::FOnKeyPress);
  C.Property("OnKeyUp", &TButton::FOnKeyUp, &TButton::FOnKeyUp);
  C.Property("OnMouseDown", &TButton::FOnMouseDown, &TButton::FOnMouseDown);
  C.Property("OnMouseMove", &TButton::FOnMouseMove, &TButton::FOnMouseMove);
  C.Property("OnMouseUp", &TButton::FOnMouseUp, &TButton::FOnMouseUp);
  C.Property("OnStartDrag", &TButton::FOnStartDrag, &TButton::FOnStartDrag);

  C.Message(CN_COMMAND, &TButton::CNCommand);
  C.Message(CM_DIALOGKEY, &TButton::CMDialogKey);
  C.Message(CM_DIALOGCHAR, &TButton::CMDialogChar);
  C.Message(CM_FOCUSCHANGED, &TButton::CMFocusChanged);
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd()
{
  TButtonControl::CreateWnd();
  FActive = FDefault;
}

void TButton::SetButtonStyle(bool ADefault)
{
  if (!HandleAllocated()) return;
  const DWORD Style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if ((GetWindowLongW(FHandle, GWL_STYLE) & 0x0F) != Style) SendMessageW(FHandle, BM_SETSTYLE, Style, TRUE);
}

void TButton::SetDefault(bool Value)
{
  if (Value == FDefault) return;
  FDefault = Value;
  if (!HandleAllocated()) return;
  // The focused button keeps the default frame; otherwise the new default takes it.
  TWinControl* Focused = nullptr;
  if (TCustomForm* Form = GetParentForm(this)) Focused = Form->ActiveControl();
  if (!dynamic_cast<TButton*>(Focused)) {
    FActive = Value;
    SetButtonStyle(Value);
  }
}

void TButton::Click()
{
  if (TCustomForm* Form = GetParentForm(this); Form && FModalResult != mrNone)
    Form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TWMKey& Message)
{
  if (((Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

// The button with the focus shows the default frame; when the focus is on something else than a button,
// the Default button shows it.
void TButton::CMFocusChanged(TCMFocusChanged& Message)
{
  if (dynamic_cast<TButton*>(Message.Sender)) FActive = Message.Sender == this;
  else FActive = FDefault;
  SetButtonStyle(FActive);
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TCustomCheckBox, TCheckBox

CORVANE_PUBLISHED(TCustomCheckBox, C)
{
  C.Message(CN_COMMAND, &TCustomCheckBox::CNCommand);
  C.Message(CM_DIALOGCHAR, &TCustomCheckBox::CMDialogChar);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= BS_3STATE;
  if (TextLeftOfBox(*this, FAlignment)) Params.Style |= BS_LEFTTEXT;
}

TAlignment TCustomCheckBox::GetControlsAlignment() const { return BoxTextAlignment(*this, FAlignment); }

void TCustomCheckBox::CreateWnd()
{
  TButtonControl::CreateWnd();
  SendMessageW(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
  if (Value > taRightJustify) throw EInvalidOperation("Invalid property value");
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
  if (Value == FState) return;
  FState = Value;
  if (HandleAllocated()) SendMessageW(FHandle, BM_SETCHECK, WPARAM(Value), 0);
  if (!FClicksDisabled) Click();
}

void TCustomCheckBox::Toggle()
{
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TCheckBox, C)
{
  C.Property<Named::TLeftRight>("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  C.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  C.Property("Anchors", &TCheckBox::Anchors, &TCheckBox::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TCheckBox::IsAnchorsStored);
  C.Property("BiDiMode", &TCheckBox::BiDiMode, &TCheckBox::SetBiDiMode).Stored(&TCheckBox::IsBiDiModeStored);
  C.Property<Named::TCaption>("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  C.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  C.Property<Named::TColor>("Color", &TCheckBox::Color, &TCheckBox::SetColor).Stored(&TCheckBox::IsColorStored);
  C.Property("Constraints", &TCheckBox::Constraints, &TCheckBox::SetConstraints);
  C.Property("Ctl3D", &TCheckBox::Ctl3D, &TCheckBox::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TCheckBox::DragCursor, &TCheckBox::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TCheckBox::DragMode, &TCheckBox::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TCheckBox::Enabled, &TCheckBox::SetEnabled).Default(true);
  C.Property("Font", &TCheckBox::Font, &TCheckBox::SetFont).Stored(&TCheckBox::IsFontStored);
  C.Property("ParentBiDiMode", &TCheckBox::ParentBiDiMode, &TCheckBox::SetParentBiDiMode).Default(true);
  C.Property("ParentColor", &TCheckBox::ParentColor, &TCheckBox::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TCheckBox::ParentCtl3D, &TCheckBox::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TCheckBox::ParentShowHint, &TCheckBox::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TCheckBox::PopupMenu, &TCheckBox::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TCheckBox::ShowHint, &TCheckBox::SetShowHint).Stored(&TCheckBox::IsShowHintStored);
  C.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  C.Property<Named::TTabOrder>("TabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder).Default(-1);
  C.Property("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop).Default(true);
  C.Property("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible).Default(true);
  C.Property("WordWrap", &TCheckBox::WordWrap, &TCheckBox::SetWordWrap).Default(false);
  C.Property("OnClick", &TCheckBox::FOnClick, &TCheckBox::FOnClick);
  C.Property("OnDragDrop", &TCheckBox::FOnDragDrop, &TCheckBox::FOnDragDrop);
  C.Property("OnDragOver", &TCheckBox::FOnDragOver, &TCheckBox::FOnDragOver);
  C.Property("OnEndDrag", &TCheckBox::FOnEndDrag, &TCheckBox::FOnEndDrag);
  C.Property("OnEnter", &TCheckBox::FOnEnter, &TCheckBox::FOnEnter);
  C.Property("OnExit", &TCheckBox::FOnExit, &TCheckBox::FOnExit);
  C.Property("OnKeyDown", &TCheckBox::FOnKeyDown, &TCheckBox::FOnKeyDown);
  C.Property("OnKeyPress", &TCheckBox::FOnKeyPress, &TCheckBox::FOnKeyPress);
  C.Property("OnKeyUp", &TCheckBox::FOnKeyUp, &TCheckBox::FOnKeyUp);
  C.Property("OnMouseDown", &TCheckBox::FOnMouseDown, &TCheckBox::FOnMouseDown);
  C.Property("OnMouseMove", &TCheckBox::FOnMouseMove, &TCheckBox::FOnMouseMove);
  C.Property("OnMouseUp", &TCheckBox::FOnMouseUp, &TCheckBox::FOnMouseUp);
  C.Property("OnStartDrag", &TCheckBox::FOnStartDrag, &TCheckBox::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------
// TRadioButton

CORVANE_PUBLISHED(TRadioButton, C)
{
  C.Property<Named::TLeftRight>("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment)
      .Default(taRightJustify);
  C.Property("Anchors", &TRadioButton::Anchors, &TRadioButton::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TRadioButton::IsAnchorsStored);
  C.Property("BiDiMode", &TRadioButton::BiDiMode, &TRadioButton::SetBiDiMode).Stored(&TRadioButton::IsBiDiModeStored);
  C.Property<Named::TCaption>("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  C.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  C.Property<Named::TColor>("Color", &TRadioButton::Color, &TRadioButton::SetColor).Stored(&TRadioButton::IsColorStored);
  C.Property("Constraints", &TRadioButton::Constraints, &TRadioButton::SetConstraints);
  C.Property("Ctl3D", &TRadioButton::Ctl3D, &TRadioButton::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TRadioButton::DragCursor, &TRadioButton::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TRadioButton::DragMode, &TRadioButton::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TRadioButton::Enabled, &TRadioButton::SetEnabled).Default(true);
  C.Property("Font", &TRadioButton::Font, &TRadioButton::SetFont).Stored(&TRadioButton::IsFontStored);
  C.Property("ParentBiDiMode", &TRadioButton::ParentBiDiMode, &TRadioButton::SetParentBiDiMode).Default(true);
  C.Property("ParentColor", &TRadioButton::ParentColor, &TRadioButton::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TRadioButton::ParentCtl3D, &TRadioButton::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TRadioButton::ParentFont, &TRadioButton::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TRadioButton::ParentShowHint, &TRadioButton::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TRadioButton::PopupMenu, &TRadioButton::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TRadioButton::ShowHint, &TRadioButton::SetShowHint).Stored(&TRadioButton::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TRadioButton::TabOrder, &TRadioButton::SetTabOrder).Default(-1);
  C.Property("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop).Default(false);
  C.Property("Visible", &TRadioButton::Visible, &TRadioButton::SetVisible).Default(true);
  C.Property("WordWrap", &TRadioButton::WordWrap, &TRadioButton::SetWordWrap).Default(false);
  C.Property("OnClick", &TRadioButton::FOnClick, &TRadioButton::FOnClick);
  C.Property("OnDblClick", &TRadioButton::FOnDblClick, &TRadioButton::FOnDblClick);
  C.Property("OnDragDrop", &TRadioButton::FOnDragDrop, &TRadioButton::FOnDragDrop);
  C.Property("OnDragOver", &TRadioButton::FOnDragOver, &TRadioButton::FOnDragOver);
  C.Property("OnEndDrag", &TRadioButton::FOnEndDrag, &TRadioButton::FOnEndDrag);
  C.Property("OnEnter", &TRadioButton::FOnEnter, &TRadioButton::FOnEnter);
  C.Property("OnExit", &TRadioButton::FOnExit, &TRadioButton::FOnExit);
  C.Property("OnKeyDown", &TRadioButton::FOnKeyDown, &TRadioButton::FOnKeyDown);
  C.Property("OnKeyPress", &TRadioButton::FOnKeyPress, &TRadioButton::FOnKeyPress);
  C.Property("OnKeyUp", &TRadioButton::FOnKeyUp, &TRadioButton::FOnKeyUp);
  C.Property("OnMouseDown", &TRadioButton::FOnMouseDown, &TRadioButton::FOnMouseDown);
  C.Property("OnMouseMove", &TRadioButton::FOnMouseMove, &TRadioButton::FOnMouseMove);
  C.Property("OnMouseUp", &TRadioButton::FOnMouseUp, &TRadioButton::FOnMouseUp);
  C.Property("OnStartDrag", &TRadioButton::FOnStartDrag, &TRadioButton::FOnStartDrag);

  C.Message(WM_SETFOCUS, &TRadioButton::WMSetFocus);
  C.Message(CN_COMMAND, &TRadioButton::CNCommand);
  C.Message(CM_DIALOGCHAR, &TRadioButton::CMDialogChar);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 113, 17);
}

// A plain radio button: the control, not Windows, checks it and turns its siblings off.
void TRadioButton::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= BS_RADIOBUTTON;
  if (TextLeftOfBox(*this, FAlignment)) Params.Style |= BS_LEFTTEXT;
}

TAlignment TRadioButton::GetControlsAlignment() const { return BoxTextAlignment(*this, FAlignment); }

void TRadioButton::CreateWnd()
{
  TButtonControl::CreateWnd();
  SendMessageW(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TAlignment Value)
{
  if (Value > taRightJustify) throw EInvalidOperation("Invalid property value");
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

// Unchecking fires nothing: only the button that becomes checked clicks.
void TRadioButton::SetChecked(bool Value)
{
  if (Value == FChecked) return;
  FChecked = Value;
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageW(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  TurnSiblingsOff();
  if (!FClicksDisabled) Click();
}

void TRadioButton::TurnSiblingsOff()
{
  if (!FParent) return;
  for (Integer I = 0; I < FParent->ControlCount(); ++I)
    if (auto* Sibling = dynamic_cast<TRadioButton*>(FParent->Controls(I)); Sibling && Sibling != this)
      Sibling->SetChecked(false);
}

// A radio button that gets the focus unchecked, other than by a click in progress (an arrow key moved it
// there), is clicked: Windows' own button notifies BN_CLICKED then, Wine's does not. The click goes the
// way of the notification, so that a radio group may still refuse it; on Windows the second one finds
// the button checked and does nothing.
void TRadioButton::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  if (!FChecked && GetCapture() != FHandle && HandleAllocated())
    Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(FHandle));
}

void TRadioButton::CNCommand(TWMCommand& Message)
{
  switch (Message.NotifyCode) {
    case BN_CLICKED: SetChecked(true); break;
    case BN_DOUBLECLICKED: DblClick(); break;
    default: break;
  }
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}
