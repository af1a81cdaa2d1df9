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
  // Registers the accessors and defaults under their names without publishing them; TStaticText
  // below publishes them by name alone, so a name changed here must change there too.
  C.Unpublished("Alignment", &TCustomStaticText::Alignment, &TCustomStaticText::SetAlignment).Default(taLeftJustify);
  C.Unpublished("AutoSize", &TCustomStaticText::AutoSize, &TCustomStaticText::SetAutoSize).Default(true);
  C.Unpublished("BorderStyle", &TCustomStaticText::BorderStyle, &TCustomStaticText::SetBorderStyle).Default(sbsNone);
  C.Unpublished("FocusControl", &TCustomStaticText::FocusControl, &TCustomStaticText::SetFocusControl);
  C.Unpublished("ShowAccelChar", &TCustomStaticText::ShowAccelChar, &TCustomStaticText::SetShowAccelChar).Default(true);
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

// The base call fills Params first, since the lines after it add to that Style. The row of
// Alignments is the reading direction and the column is FAlignment, so left-justified text (column
// 0) gets SS_LEFT normally and SS_RIGHT when right-to-left alignment is in use. SS_NOTIFY is what
// makes a STATIC window report clicks.
void TCustomStaticText::CreateParams(TCreateParams& Params)
{
  static constexpr DWORD Alignments[2][3] = {{SS_LEFT, SS_RIGHT, SS_CENTER}, {SS_RIGHT, SS_LEFT, SS_CENTER}};
  static constexpr DWORD Borders[] = {0, WS_BORDER, SS_SUNKEN};
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"STATIC");
  Params.Style |= SS_NOTIFY | Alignments[UseRightToLeftAlignment()][FAlignment] | Borders[FBorderStyle];
  // Without SS_NOPREFIX the STATIC class takes an ampersand as a prefix and underlines the next
  // character.
  if (!FShowAccelChar) Params.Style |= SS_NOPREFIX;
}

void TCustomStaticText::Loaded()
{
  TWinControl::Loaded();
  // AdjustBounds does nothing while csLoading is set, so sizing is made up for here, after the
  // inherited call.
  AdjustBounds();
}

// With AutoSize: the extent of the caption as written (ampersands included) and room for any border, as
// the class library sizes it, whatever the alignment.
void TCustomStaticText::AdjustBounds()
{
  // While properties are still being read, caption and font may be incomplete, and a size taken
  // from them would overwrite the stored bounds.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize) return;
  std::wstring Wide = ToWide(Caption());
  // The screen's device context serves for measuring, so the control needs no window of its own
  // yet.
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  SIZE Extent{0, 0};
  GetTextExtentPoint32W(DC, Wide.c_str(), int(Wide.size()), &Extent);
  // An empty string has no extent, so the height comes from the font; the width stays 0 plus the
  // border allowance.
  if (Wide.empty()) {  // the height of a line still
    TEXTMETRICW Metrics{};
    GetTextMetricsW(DC, &Metrics);
    Extent.cy = Metrics.tmHeight;
  }
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  // The allowance is the same for each border style: with one-pixel system borders, a text of 50
  // by 13 gives a control of 54 by 17.
  SetBounds(Left(), Top(), Extent.cx + GetSystemMetrics(SM_CXBORDER) * 4,
            Extent.cy + GetSystemMetrics(SM_CYBORDER) * 4);
}

void TCustomStaticText::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  // The alignment is a window style set in CreateParams, so the window is made again; the size
  // doesn't depend on it.
  RecreateWnd();
}

void TCustomStaticText::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Switching AutoSize on resizes at once; switching it off keeps the last size.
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
  // The free notification moves along with the pointer: the old control stops reporting to this
  // one, and the new one tells Notification when it is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  // Drops the pointer when the linked control goes away, so CMDialogChar never focuses a destroyed
  // control.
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
  // The null test comes first because CanFocus is called through the pointer. With the caption
  // "&Name", the character N moves the focus to FocusControl; Result 1 reports the key as handled,
  // and otherwise the message goes on to the inherited handling.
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
  // With AutoSize off, or a new caption of equal extent, the bounds stay as they were, so the
  // repaint is requested explicitly.
  Invalidate();
}

CORVANE_PUBLISHED(TStaticText, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Alignment");
  C.Publish("Anchors");
  PublishBevels(C);
  C.Publish("AutoSize");
  C.Publish("BiDiMode");
  C.Publish("BorderStyle");
  C.Publish("Caption");
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("FocusControl");
  C.Publish("Font");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  // Registered with its accessors because the setter is a template that has to be instantiated for
  // TPopupMenu.
  C.Property("PopupMenu", &TStaticText::PopupMenu, &TStaticText::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowAccelChar");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}
