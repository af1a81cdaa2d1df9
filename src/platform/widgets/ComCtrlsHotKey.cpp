// THotKey.
#include "platform/widgets/ComCtrlsHotKey.h"

#include "platform/classes/TypInfo.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/controls/ControlsPublish.h"

// Wraps the Windows hot-key control and keeps its key and modifiers in two fields. The setters
// write the fields and send them on when a window exists; the getters of the key and the modifiers
// first read the control back, since the user may have typed another combination. CreateWnd sends
// the rules and the key, and DestroyWnd reads the key back, so a window made again shows the same
// combination. With auto-size on, the height follows the font once loading is over.
CORVANE_PUBLISHED(TCustomHotKey, C) {
  C.Unpublished("AutoSize", &TCustomHotKey::AutoSize, &TCustomHotKey::SetAutoSize).Default(true);
  C.Unpublished<Named::TShortCut>("HotKey", &TCustomHotKey::HotKey, &TCustomHotKey::SetHotKey).Default(0x0041);
  C.Unpublished("InvalidKeys", &TCustomHotKey::InvalidKeys, &TCustomHotKey::SetInvalidKeys)
      .Default(THKInvalidKeys{hcNone, hcShift});
  C.Unpublished("Modifiers", &TCustomHotKey::Modifiers, &TCustomHotKey::SetModifiers)
      .Default(THKModifiers{hkAlt}); C.Message(CM_FONTCHANGED, &TCustomHotKey::CMFontChanged); }

TCustomHotKey::TCustomHotKey(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  AdjustHeight();
}

void TCustomHotKey::CreateParams(TCreateParams& Params)
{
  ComCtrlsDetail::InitCommonControl(ICC_HOTKEY_CLASS);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, HOTKEY_CLASSW);
}

// The sets' bits are the control's: InvalidKeys' are HKCOMB_NONE, HKCOMB_S, ... in order, Modifiers'
// HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT and HOTKEYF_EXT.
void TCustomHotKey::SendRules()
{
  // The low word of the second parameter holds the modifiers that replace a forbidden combination;
  // the starting values send 3 (none, Shift) and 4 (Alt).
  SendMessageW(FHandle, HKM_SETRULES, WPARAM(FInvalidKeys.Bits()), MAKELPARAM(FModifiers.Bits(), 0));
}

// The key is the low byte and the modifiers the high byte: Alt+A goes out as 0x0441.
void TCustomHotKey::SendHotKey() { SendMessageW(FHandle, HKM_SETHOTKEY, MAKEWORD(FKey, FModifiers.Bits()), 0); }

void TCustomHotKey::ReadHotKey()
{
  const WORD Value = LOWORD(SendMessageW(FHandle, HKM_GETHOTKEY, 0, 0));
  FKey = LOBYTE(Value);
  FModifiers = THKModifiers::FromBits(HIBYTE(Value));
}

void TCustomHotKey::CreateWnd()
{
  TWinControl::CreateWnd();
  SendRules();
  SendHotKey();
}

void TCustomHotKey::DestroyWnd()
{
  // Must come before the inherited call, after which there is no window left to ask.
  ReadHotKey();
  TWinControl::DestroyWnd();
}

void TCustomHotKey::Loaded()
{
  TWinControl::Loaded();
  // AdjustHeight does nothing during loading, so the height is made up for here.
  AdjustHeight();
}

TShortCut TCustomHotKey::HotKey()
{
  if (FHandle) ReadHotKey();
  return TShortCut(FKey | (FModifiers.Contains(hkShift) ? scShift : 0) | (FModifiers.Contains(hkCtrl) ? scCtrl : 0) |
                   (FModifiers.Contains(hkAlt) ? scAlt : 0));
}

void TCustomHotKey::SetHotKey(TShortCut Value)
{
  FKey = Byte(Value & 0xFF);
  // Starts from the empty set, so hkExt goes too: a shortcut has no bit that could bring it back.
  FModifiers = THKModifiers{};
  if (Value & scShift) FModifiers.Include(hkShift);
  if (Value & scCtrl) FModifiers.Include(hkCtrl);
  if (Value & scAlt) FModifiers.Include(hkAlt);
  if (FHandle) SendHotKey();
}

void TCustomHotKey::SetInvalidKeys(THKInvalidKeys Value)
{
  if (Value == FInvalidKeys) return;
  FInvalidKeys = Value;
  if (FHandle) SendRules();
}

THKModifiers TCustomHotKey::Modifiers()
{
  if (FHandle) ReadHotKey();
  return FModifiers;
}

// The rules take the new modifiers even when the hot key has them already: the user may have typed them.
void TCustomHotKey::SetModifiers(THKModifiers Value)
{
  // Fetches the key the user typed, which SendHotKey sends again below; the modifiers read with it
  // are overwritten at once.
  if (FHandle) ReadHotKey();
  FModifiers = Value;
  if (!FHandle) return;
  SendRules();
  SendHotKey();
}

void TCustomHotKey::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustHeight();
}

// The control draws a sunken edge of two pixels on each side, as an edit's.
void TCustomHotKey::AdjustHeight()
{
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  SetHeight(FontLineHeight(Font()) + 8);
}

void TCustomHotKey::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  AdjustHeight();
}

CORVANE_PUBLISHED(THotKey, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("AutoSize");
  C.Publish("Constraints");
  C.Publish("Enabled");
  C.Publish("HotKey");
  C.Publish("InvalidKeys");
  C.Publish("Modifiers");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &THotKey::PopupMenu, &THotKey::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnEnter");
  C.Publish("OnExit");
}
