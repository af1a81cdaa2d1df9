// The StdCtrls unit's controls over the Windows BUTTON class: the push button, the check box and the radio
// button. The button's notifications come back reflected (CN_COMMAND); the check state is the control's
// own, shown by the window.
#include "platform/widgets/StdCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// Whether a check box's or radio button's text stands left of its box: Alignment taLeftJustify, turned
// round right to left.
bool TextLeftOfBox(const TControl& Control, TAlignment Alignment)
{
  // The two tests work as an exclusive or. Read left to right, taLeftJustify gives true != false,
  // so the text is left; read right to left it gives true != true and the text is right, while
  // taRightJustify then gives false != true and is the one that puts it left.
  return (Alignment == taLeftJustify) != Control.UseRightToLeftAlignment();
}

// Its text's alignment: right to left, a text left of the box is aligned to the right edge.
TAlignment BoxTextAlignment(const TControl& Control, TAlignment Alignment)
{
  // Only one of the four combinations yields taLeftJustify: right to left with Alignment
  // taRightJustify. Right to left with taLeftJustify has the text right of the box and gives
  // taRightJustify, as both left to right cases do.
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
  // BS_MULTILINE is added before the derived controls add their own button type, and it does not
  // overlap the type bits they set.
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TButtonControl::SetWordWrap(bool Value)
{
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // The wrap is a window style that CreateParams reads, so a live window has to be built again to
  // show it. The test above spares that for an unchanged value.
  RecreateWnd();
}

CORVANE_PUBLISHED(TButton, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  C.Publish("Caption");
  C.Publish("Constraints");
  C.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Property<Named::TModalResult>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  C.Publish("ParentBiDiMode");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TButton::PopupMenu, &TButton::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap).Default(false);
  C.Publish("OnClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");

  // These entries route the messages to the handlers. CN_COMMAND brings the mouse and space bar
  // clicks, CM_DIALOGKEY Enter and Escape, CM_DIALOGCHAR the accelerator; all three end in Click.
  C.Message(CN_COMMAND, &TButton::CNCommand);
  C.Message(CM_DIALOGKEY, &TButton::CMDialogKey);
  C.Message(CM_DIALOGCHAR, &TButton::CMDialogChar);
  C.Message(CM_FOCUSCHANGED, &TButton::CMFocusChanged);
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
  // The style set is replaced, not added to, so flags that a base constructor put there do not
  // survive unless they are named here.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  // The type sits in the low bits of the style and is merely or-ed in, so nothing before this line
  // may have set them. BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON is 1.
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd()
{
  TButtonControl::CreateWnd();
  // CreateParams has just given the new window the frame that FDefault asks for. FActive must say
  // the same, or Enter would go to a button that does not show the default frame.
  FActive = FDefault;
}

void TButton::SetButtonStyle(bool ADefault)
{
  // Without a window nothing is lost: CreateParams chooses the style from FDefault when the window
  // is made.
  if (!HandleAllocated()) return;
  const DWORD Style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // The low four bits hold the button type. BM_SETSTYLE with TRUE repaints, and focus changes lead
  // here even when this button's frame stays as it was, so the present type is compared first.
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
  // The cast of a null pointer is null too, so a missing form or a form without an active control
  // counts as no button having the focus, and the frame follows the new value at once.
  if (!dynamic_cast<TButton*>(Focused)) {
    FActive = Value;
    SetButtonStyle(Value);
  }
}

void TButton::Click()
{
  // The form's modal result is set before the inherited click, so code run by that click already
  // finds it there and may put another value in its place.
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
  // Enter goes by FActive, not by FDefault: with the focus on another button, that one answers and
  // the Default button stays quiet. A key held with a shift key, or a button that cannot take the
  // focus, leaves the message to the inherited handling.
  if (((Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
    Click();
    // A result of 1 reports the key as used. The return keeps it from the inherited handler, which
    // would otherwise offer it further.
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    // The accelerator clicks the button without moving the focus to it, unlike that of a check
    // box, which takes the focus first.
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
  // Take OK as the Default button and Cancel beside it. Focus on Cancel makes FActive false for OK
  // and true for Cancel; focus on an edit then makes it true for OK and false for Cancel. A null
  // sender takes the second branch as well.
  if (dynamic_cast<TButton*>(Message.Sender)) FActive = Message.Sender == this;
  else FActive = FDefault;
  SetButtonStyle(FActive);
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TCustomCheckBox, TCheckBox

CORVANE_PUBLISHED(TCustomCheckBox, C)
{
  // The properties are registered here with their accessors and defaults but not published;
  // TCheckBox raises them by name alone.
  C.Unpublished<Named::TLeftRight>("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment)
      .Default(taRightJustify);
  C.Unpublished("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
  C.Unpublished("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
  C.Unpublished("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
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
  // BS_3STATE is not an automatic style: Windows reports a click and leaves the mark alone, and
  // Toggle decides the next state. It is used even when AllowGrayed is false, because SetState
  // accepts cbGrayed at any time.
  Params.Style |= BS_3STATE;
  if (TextLeftOfBox(*this, FAlignment)) Params.Style |= BS_LEFTTEXT;
}

TAlignment TCustomCheckBox::GetControlsAlignment() const { return BoxTextAlignment(*this, FAlignment); }

void TCustomCheckBox::CreateWnd()
{
  TButtonControl::CreateWnd();
  // A new window starts unchecked, so the kept state is sent again. The enumeration goes out as a
  // bare number and has to stay in step with BST_UNCHECKED 0, BST_CHECKED 1 and BST_INDETERMINATE
  // 2. SetState is not used, as it would return early for an equal value.
  SendMessageW(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
  // A box has only two sides for its text, so the centred value is refused, before the field or
  // the window is touched.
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
  // A change made by the program clicks just as the user's does, unless FClicksDisabled is set.
  // The field and the window already hold the new state, so a handler reads the new value.
  if (!FClicksDisabled) Click();
}

void TCustomCheckBox::Toggle()
{
  // With AllowGrayed the round is unchecked, grayed, checked, unchecked; without it, unchecked and
  // checked alternate. A grayed state set by the program still leads to checked.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CNCommand(TWMCommand& Message)
{
  // Click is not called here, because SetState does that once the state has changed; a call here
  // would fire the event twice.
  if (Message.NotifyCode == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    // Taking the focus may fail or be undone by an event, and then the state stays. The key counts
    // as used either way.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TCheckBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Alignment");
  C.Publish("AllowGrayed");
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Publish("Caption");
  C.Publish("Checked");
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TCheckBox::PopupMenu, &TCheckBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("State");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("WordWrap", &TCheckBox::WordWrap, &TCheckBox::SetWordWrap).Default(false);
  C.Publish("OnClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TRadioButton

CORVANE_PUBLISHED(TRadioButton, C)
{
  PublishLaterVersions(C);
  C.Property<Named::TLeftRight>("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment)
      .Default(taRightJustify);
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Publish("Caption");
  C.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TRadioButton::PopupMenu, &TRadioButton::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  // The tab stop follows the check mark (see SetChecked), so an unchecked button has none and
  // false is the usual value.
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Property("WordWrap", &TRadioButton::WordWrap, &TRadioButton::SetWordWrap).Default(false);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");

  C.Message(WM_SETFOCUS, &TRadioButton::WMSetFocus);
  C.Message(CN_COMMAND, &TRadioButton::CNCommand);
  C.Message(CM_DIALOGCHAR, &TRadioButton::CMDialogChar);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  // No tab stop is set here, unlike in the two other constructors; SetChecked gives it to the
  // button that becomes checked.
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
  // The mark is sent straight to the window. Going through SetChecked would return early, and a
  // rebuilt window must neither click nor touch its siblings.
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
  // Only the checked button of a group is a tab stop, so Tab enters the group there and the arrow
  // keys move inside it.
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageW(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  // The siblings go off before the click, so a handler finds a single button checked. Their
  // SetChecked(false) returns on the line above, which ends the recursion and keeps them silent.
  TurnSiblingsOff();
  if (!FClicksDisabled) Click();
}

void TRadioButton::TurnSiblingsOff()
{
  if (!FParent) return;
  // The parent makes the group: radio buttons that are its direct children exclude one another,
  // while those inside a nested panel form a group of their own. Other kinds of controls are
  // passed over.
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
  // A mouse press captures the mouse for the button, and the click then comes with the release, so
  // nothing is done here. The handle is tested after the inherited handling, which may run events.
  if (!FChecked && GetCapture() != FHandle && HandleAllocated())
    Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(FHandle));
}

void TRadioButton::CNCommand(TWMCommand& Message)
{
  switch (Message.NotifyCode) {
    // A click on a checked button ends at once in SetChecked, so it fires nothing and cannot
    // uncheck it.
    case BN_CLICKED: SetChecked(true); break;
    case BN_DOUBLECLICKED: DblClick(); break;
    default: break;
  }
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    // Focusing is enough: WMSetFocus then sends the click that checks the button, by the same way
    // as the arrow keys.
    SetFocus();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}
