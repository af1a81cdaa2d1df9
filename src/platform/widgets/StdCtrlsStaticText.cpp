// The StdCtrls unit's static text, over the Windows STATIC control (apart from StdCtrls.cpp, whose object
// file would otherwise pass the limits of the Windows object format).
#include "platform/widgets/StdCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

// ---------------------------------------------------------------------------------------------------
// TCustomStaticText, TStaticText

CORVANE_PUBLISHED(TCustomStaticText, C)
{
  C.Message(CM_DIALOGCHAR, &TCustomStaticText::CMDialogChar);
  C.Message(CM_FONTCHANGED, &TCustomStaticText::CMFontChanged);
  C.Message(CM_TEXTCHANGED, &TCustomStaticText::CMTextChanged);
}

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

void TCustomStaticText::CreateParams(TCreateParams& Params)
{
  static constexpr DWORD Alignments[2][3] = {{SS_LEFT, SS_RIGHT, SS_CENTER}, {SS_RIGHT, SS_LEFT, SS_CENTER}};
  static constexpr DWORD Borders[] = {0, WS_BORDER, SS_SUNKEN};
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"STATIC");
  Params.Style |= SS_NOTIFY | Alignments[UseRightToLeftAlignment()][FAlignment] | Borders[FBorderStyle];
  if (!FShowAccelChar) Params.Style |= SS_NOPREFIX;
}

void TCustomStaticText::Loaded()
{
  TWinControl::Loaded();
  AdjustBounds();
}

// With AutoSize: the extent of the caption as written (ampersands included) and room for any border, as
// the class library sizes it, whatever the alignment.
void TCustomStaticText::AdjustBounds()
{
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize) return;
  std::wstring Wide = ToWide(Caption());
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  SIZE Extent{0, 0};
  GetTextExtentPoint32W(DC, Wide.c_str(), int(Wide.size()), &Extent);
  if (Wide.empty()) {  // the height of a line still
    TEXTMETRICW Metrics{};
    GetTextMetricsW(DC, &Metrics);
    Extent.cy = Metrics.tmHeight;
  }
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  SetBounds(Left(), Top(), Extent.cx + GetSystemMetrics(SM_CXBORDER) * 4,
            Extent.cy + GetSystemMetrics(SM_CYBORDER) * 4);
}

void TCustomStaticText::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomStaticText::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value)
{
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  AdjustBounds();
  RecreateWnd();
}

void TCustomStaticText::SetFocusControl(TWinControl* Value)
{
  if (Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomStaticText::SetShowAccelChar(bool Value)
{
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  AdjustBounds();
  RecreateWnd();
}

void TCustomStaticText::CMDialogChar(TCMDialogChar& Message)
{
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode, Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TCustomStaticText::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  AdjustBounds();
}

void TCustomStaticText::CMTextChanged(TMessage& Message)
{
  InheritedMessage(Message);
  AdjustBounds();
  Invalidate();
}

CORVANE_PUBLISHED(TStaticText, C)
{
  C.Property("Align", &TStaticText::Align, &TStaticText::SetAlign).Default(alNone);
  C.Property("Alignment", &TStaticText::Alignment, &TStaticText::SetAlignment).Default(taLeftJustify);
  C.Property("Anchors", &TStaticText::Anchors, &TStaticText::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TStaticText::IsAnchorsStored);
  PublishBevels(C);
  C.Property("AutoSize", &TStaticText::AutoSize, &TStaticText::SetAutoSize).Default(true);
  C.Property("BiDiMode", &TStaticText::BiDiMode, &TStaticText::SetBiDiMode).Stored(&TStaticText::IsBiDiModeStored);
  C.Property("BorderStyle", &TStaticText::BorderStyle, &TStaticText::SetBorderStyle).Default(sbsNone);
  C.Property<Named::TCaption>("Caption", &TStaticText::Caption, &TStaticText::SetCaption);
  C.Property<Named::TColor>("Color", &TStaticText::Color, &TStaticText::SetColor).Stored(&TStaticText::IsColorStored);
  C.Property("Constraints", &TStaticText::Constraints, &TStaticText::SetConstraints);
  C.Property<Named::TCursor>("DragCursor", &TStaticText::DragCursor, &TStaticText::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TStaticText::DragMode, &TStaticText::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TStaticText::Enabled, &TStaticText::SetEnabled).Default(true);
  C.Property("FocusControl", &TStaticText::FocusControl, &TStaticText::SetFocusControl);
  C.Property("Font", &TStaticText::Font, &TStaticText::SetFont).Stored(&TStaticText::IsFontStored);
  C.Property("ParentBiDiMode", &TStaticText::ParentBiDiMode, &TStaticText::SetParentBiDiMode).Default(true);
  C.Property("ParentColor", &TStaticText::ParentColor, &TStaticText::SetParentColor).Default(true);
  C.Property("ParentFont", &TStaticText::ParentFont, &TStaticText::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TStaticText::ParentShowHint, &TStaticText::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TStaticText::PopupMenu, &TStaticText::SetPopupMenu<TPopupMenu>);
  C.Property("ShowAccelChar", &TStaticText::ShowAccelChar, &TStaticText::SetShowAccelChar).Default(true);
  C.Property("ShowHint", &TStaticText::ShowHint, &TStaticText::SetShowHint).Stored(&TStaticText::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TStaticText::TabOrder, &TStaticText::SetTabOrder).Default(-1);
  C.Property("TabStop", &TStaticText::TabStop, &TStaticText::SetTabStop).Default(false);
  C.Property("Visible", &TStaticText::Visible, &TStaticText::SetVisible).Default(true);
  C.Property("OnClick", &TStaticText::FOnClick, &TStaticText::FOnClick);
  C.Property("OnDblClick", &TStaticText::FOnDblClick, &TStaticText::FOnDblClick);
  C.Property("OnDragDrop", &TStaticText::FOnDragDrop, &TStaticText::FOnDragDrop);
  C.Property("OnDragOver", &TStaticText::FOnDragOver, &TStaticText::FOnDragOver);
  C.Property("OnEndDrag", &TStaticText::FOnEndDrag, &TStaticText::FOnEndDrag);
  C.Property("OnMouseDown", &TStaticText::FOnMouseDown, &TStaticText::FOnMouseDown);
  C.Property("OnMouseMove", &TStaticText::FOnMouseMove, &TStaticText::FOnMouseMove);
  C.Property("OnMouseUp", &TStaticText::FOnMouseUp, &TStaticText::FOnMouseUp);
  C.Property("OnStartDrag", &TStaticText::FOnStartDrag, &TStaticText::FOnStartDrag);
}
