// TScrollBox.
#include "platform/widgets/ScrollBox.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysUtils.h"

CORVANE_PUBLISHED(TScrollBox, C)
{
  C.Property("Align", &TScrollBox::Align, &TScrollBox::SetAlign).Default(alNone);
  C.Property("Anchors", &TScrollBox::Anchors, &TScrollBox::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TScrollBox::IsAnchorsStored);
  C.Property("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
  PublishBevels(C);
  C.Property<Named::TBorderStyle>("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
      .Default(bsSingle);
  C.Property("Constraints", &TScrollBox::Constraints, &TScrollBox::SetConstraints);
  C.Property<Named::TCursor>("DragCursor", &TScrollBox::DragCursor, &TScrollBox::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TScrollBox::DragMode, &TScrollBox::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TScrollBox::Enabled, &TScrollBox::SetEnabled).Default(true);
  C.Property<Named::TColor>("Color", &TScrollBox::Color, &TScrollBox::SetColor).Stored(&TScrollBox::IsColorStored);
  C.Property("Ctl3D", &TScrollBox::Ctl3D, &TScrollBox::SetCtl3D).Stored(&TScrollBox::IsCtl3DStored);
  C.Property("Font", &TScrollBox::Font, &TScrollBox::SetFont).Stored(&TScrollBox::IsFontStored);
  C.Property("Padding", &TScrollBox::Padding, &TScrollBox::SetPadding);
  C.Property("ParentBackground", &TScrollBox::FParentBackground, &TScrollBox::FParentBackground).Default(true);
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
  PublishMouseWheel(C);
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

// ---------------------------------------------------------------------------------------------------
// TFrame

CORVANE_PUBLISHED(TFrame, C)
{
  C.Property("Align", &TFrame::Align, &TFrame::SetAlign).Default(alNone);
  C.Property("Anchors", &TFrame::Anchors, &TFrame::SetAnchors).Default(TAnchors{akLeft, akTop})
      .Stored(&TFrame::IsAnchorsStored);
  C.Property("AutoScroll", &TFrame::AutoScroll, &TFrame::SetAutoScroll).Default(true);
  C.Property("Constraints", &TFrame::Constraints, &TFrame::SetConstraints);
  C.Property<Named::TCursor>("DragCursor", &TFrame::DragCursor, &TFrame::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TFrame::DragMode, &TFrame::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TFrame::Enabled, &TFrame::SetEnabled).Default(true);
  C.Property<Named::TColor>("Color", &TFrame::Color, &TFrame::SetColor).Stored(&TFrame::IsColorStored);
  C.Property("Ctl3D", &TFrame::Ctl3D, &TFrame::SetCtl3D).Stored(&TFrame::IsCtl3DStored);
  C.Property("Font", &TFrame::Font, &TFrame::SetFont).Stored(&TFrame::IsFontStored);
  C.Property("Padding", &TFrame::Padding, &TFrame::SetPadding);
  C.Property("ParentBackground", &TFrame::FParentBackground, &TFrame::FParentBackground).Default(true);
  C.Property("ParentColor", &TFrame::ParentColor, &TFrame::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TFrame::ParentCtl3D, &TFrame::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TFrame::ParentFont, &TFrame::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TFrame::ParentShowHint, &TFrame::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TFrame::PopupMenu, &TFrame::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TFrame::ShowHint, &TFrame::SetShowHint).Stored(&TFrame::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TFrame::TabOrder, &TFrame::SetTabOrder).Default(-1);
  C.Property("TabStop", &TFrame::TabStop, &TFrame::SetTabStop).Default(false);
  C.Property("Visible", &TFrame::Visible, &TFrame::SetVisible).Default(true);
  C.Property("OnClick", &TFrame::FOnClick, &TFrame::FOnClick);
  C.Property("OnDblClick", &TFrame::FOnDblClick, &TFrame::FOnDblClick);
  C.Property("OnDragDrop", &TFrame::FOnDragDrop, &TFrame::FOnDragDrop);
  C.Property("OnDragOver", &TFrame::FOnDragOver, &TFrame::FOnDragOver);
  C.Property("OnEndDrag", &TFrame::FOnEndDrag, &TFrame::FOnEndDrag);
  C.Property("OnEnter", &TFrame::FOnEnter, &TFrame::FOnEnter);
  C.Property("OnExit", &TFrame::FOnExit, &TFrame::FOnExit);
  C.Property("OnMouseDown", &TFrame::FOnMouseDown, &TFrame::FOnMouseDown);
  C.Property("OnMouseMove", &TFrame::FOnMouseMove, &TFrame::FOnMouseMove);
  C.Property("OnMouseUp", &TFrame::FOnMouseUp, &TFrame::FOnMouseUp);
  PublishMouseWheel(C);
  C.Property("OnResize", &TFrame::FOnResize, &TFrame::FOnResize);
  C.Property("OnStartDrag", &TFrame::FOnStartDrag, &TFrame::FOnStartDrag);
}

TFrame::TFrame(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(FLeft, FTop, 320, 240);
}

void TFrame::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  TScrollingWinControl::GetChildren(Proc, Root);
  if (Root == this) GetParentlessComponents(this, Proc);
}

void RegisterScrollBoxClasses()
{
  RegisterClass(TScrollBox::StaticClass());
  RegisterClass(TFrame::StaticClass());
}
