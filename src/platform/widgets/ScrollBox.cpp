// TScrollBox.
#include "platform/widgets/ScrollBox.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

CORVANE_PUBLISHED(TScrollBox, C)
{
  C.Property("Align", &TScrollBox::Align, &TScrollBox::SetAlign).Default(alNone);
  C.Property("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
      .Default(bsSingle);
  C.Property<Named::TCursor>("DragCursor", &TScrollBox::DragCursor, &TScrollBox::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TScrollBox::DragMode, &TScrollBox::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TScrollBox::Enabled, &TScrollBox::SetEnabled).Default(true);
  C.Property<Named::TColor>("Color", &TScrollBox::Color, &TScrollBox::SetColor).Stored(&TScrollBox::IsColorStored);
  C.Property("Ctl3D", &TScrollBox::Ctl3D, &TScrollBox::SetCtl3D).Stored(&TScrollBox::IsCtl3DStored);
  C.Property("Font", &TScrollBox::Font, &TScrollBox::SetFont).Stored(&TScrollBox::IsFontStored);
  C.Property("ParentColor", &TScrollBox::ParentColor, &TScrollBox::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TScrollBox::ParentCtl3D, &TScrollBox::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TScrollBox::ParentFont, &TScrollBox::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TScrollBox::ParentShowHint, &TScrollBox::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TScrollBox::PopupMenu, &TScrollBox::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TScrollBox::ShowHint, &TScrollBox::SetShowHint).Stored(&TScrollBox::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TScrollBox::TabOrder, &TScrollBox::SetTabOrder).Default(-1);
  C.Property("TabStop", &TScrollBox::TabStop, &TScrollBox::SetTabStop).Default(false);
  C.Property("Visible", &TScrollBox::Visible, &TScrollBox::SetVisible).Default(true);
  C.Property("OnClick", &TScrollBox::FOnClick, &TScrollBox::FOnClick);
  C.Property("OnDblClick", &TScrollBox::FOnDblClick, &TScrollBox::FOnDblClick);
  C.Property("OnDragDrop", &TScrollBox::FOnDragDrop, &TScrollBox::FOnDragDrop);
  C.Property("OnDragOver", &TScrollBox::FOnDragOver, &TScrollBox::FOnDragOver);
  C.Property("OnEndDrag", &TScrollBox::FOnEndDrag, &TScrollBox::FOnEndDrag);
  C.Property("OnEnter", &TScrollBox::FOnEnter, &TScrollBox::FOnEnter);
  C.Property("OnExit", &TScrollBox::FOnExit, &TScrollBox::FOnExit);
  C.Property("OnMouseDown", &TScrollBox::FOnMouseDown, &TScrollBox::FOnMouseDown);
  C.Property("OnMouseMove", &TScrollBox::FOnMouseMove, &TScrollBox::FOnMouseMove);
  C.Property("OnMouseUp", &TScrollBox::FOnMouseUp, &TScrollBox::FOnMouseUp);
  C.Property("OnResize", &TScrollBox::FOnResize, &TScrollBox::FOnResize);
  C.Property("OnStartDrag", &TScrollBox::FOnStartDrag, &TScrollBox::FOnStartDrag);

  C.Message(CM_CTL3DCHANGED, &TScrollBox::CMCtl3DChanged);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(FLeft, FTop, 185, 41);
}

void TScrollBox::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidOperation(Format("Value must be between %d and %d", {Integer(bsNone), Integer(bsSingle)}));
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle != bsSingle) return;
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

void TScrollBox::CMCtl3DChanged(TMessage& Message)
{
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
  InheritedMessage(Message);
}

void RegisterScrollBoxClasses() { RegisterClass(TScrollBox::StaticClass()); }
