// TScrollBox.
#include "platform/widgets/ScrollBox.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysUtils.h"

// Supplies two scrolling containers on top of TScrollingWinControl: one with an optional edge, one
// that is designed and stored like a form. The tables list the properties a form file may hold.
// The edge is decided only while a window is being created, so a change to BorderStyle or Ctl3D
// reaches an existing window by making it again. RegisterScrollBoxClasses has to run before a form
// that names either class is read.
CORVANE_PUBLISHED(TScrollBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("AutoScroll");
  PublishBevels(C);
  C.Property<Named::TBorderStyle>("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
      .Default(bsSingle);
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Color").NoDefault();
  // Written only when the box does not follow its parent's Ctl3D; NoDefault keeps the value itself
  // from deciding.
  C.Publish("Ctl3D").NoDefault().Stored(&TScrollBox::IsCtl3DStored);
  C.Publish("Font");
  C.Property("Padding", &TScrollBox::Padding, &TScrollBox::SetPadding);
  C.Property("ParentBackground", &TScrollBox::FParentBackground, &TScrollBox::FParentBackground).Default(true);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TScrollBox::PopupMenu, &TScrollBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  PublishMouseWheel(C);
  C.Publish("OnResize");
  C.Publish("OnStartDrag");

  C.Message(CM_CTL3DCHANGED, &TScrollBox::CMCtl3DChanged);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
  // Assigned, not added to: styles set by the inherited constructor are dropped unless they are
  // named here.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(FLeft, FTop, 185, 41);
}

void TScrollBox::SetBorderStyle(TFormBorderStyle Value)
{
  // Checked before anything is stored, so a refused value leaves the box as it was.
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidOperation(Format("Value must be between %d and %d", {Integer(bsNone), Integer(bsSingle)}));
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // CreateParams turns the field into window styles. Without a window the stored field is enough,
  // as the next CreateParams reads it.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle != bsSingle) return;
  // WS_EX_CLIENTEDGE is an extended style and WS_BORDER a plain one, so they go into different
  // fields; just one of them is set.
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

void TScrollBox::CMCtl3DChanged(TMessage& Message)
{
  // Ctl3D picks between the two edges in CreateParams, so only a box with an edge and a window has
  // to be made again.
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TFrame

CORVANE_PUBLISHED(TFrame, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("AutoScroll");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Color").NoDefault();
  C.Publish("Ctl3D").NoDefault().Stored(&TFrame::IsCtl3DStored);
  C.Publish("Font");
  C.Property("Padding", &TFrame::Padding, &TFrame::SetPadding);
  C.Property("ParentBackground", &TFrame::FParentBackground, &TFrame::FParentBackground).Default(true);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TFrame::PopupMenu, &TFrame::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  PublishMouseWheel(C);
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
}

TFrame::TFrame(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(FLeft, FTop, 320, 240);
}

void TFrame::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  TScrollingWinControl::GetChildren(Proc, Root);
  // Only a frame written as the root adds its parentless components. Inside another root they are
  // left out here, and only the inherited children are passed to Proc.
  if (Root == this) GetParentlessComponents(this, Proc);
}

void RegisterScrollBoxClasses()
{
  RegisterClass(TScrollBox::StaticClass());
  RegisterClass(TFrame::StaticClass());
}
