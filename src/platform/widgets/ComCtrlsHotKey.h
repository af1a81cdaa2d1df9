#pragma once
// The class library's ComCtrls hot-key box over the common hot-key control (HOTKEY_CLASS): it shows the
// key combination the user presses. Windows only.
#include "platform/controls/Controls.h"

CORVANE_ENUM(THKModifier, hkShift, hkCtrl, hkAlt, hkExt);
CORVANE_SET(THKModifiers, THKModifier);
CORVANE_ENUM(THKInvalidKey, hcNone, hcShift, hcCtrl, hcAlt, hcShiftCtrl, hcShiftAlt, hcCtrlAlt, hcShiftCtrlAlt);
CORVANE_SET(THKInvalidKeys, THKInvalidKey);

// HotKey is the combination shown, a shortcut (the key and scShift, scCtrl, scAlt); Modifiers are its
// modifier keys (hkExt too, which a shortcut cannot hold), so that the two change together: a box starts
// with the key A (HotKey's default, $41) and Modifiers [hkAlt], showing Alt+A. A key the user presses with
// a combination named in InvalidKeys (hcNone: no modifier at all) gets Modifiers instead.
class TCustomHotKey : public TWinControl {
  CORVANE_CLASS(TCustomHotKey, TWinControl, "ComCtrls")
public:
  explicit TCustomHotKey(TComponent* AOwner);

  // With AutoSize the height is a line of the font and the control's border.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TShortCut HotKey();
  void SetHotKey(TShortCut Value);
  THKInvalidKeys InvalidKeys() const { return FInvalidKeys; }
  void SetInvalidKeys(THKInvalidKeys Value);
  THKModifiers Modifiers();
  void SetModifiers(THKModifiers Value);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;
  void AdjustHeight();

private:
  void CMFontChanged(TMessage& Message);
  // The hot key from the window (the user may have changed it), and the window's from the fields.
  void ReadHotKey();
  void SendHotKey();
  void SendRules();

  Byte FKey = 'A';  // the hot key's virtual key, its modifiers in FModifiers
  THKInvalidKeys FInvalidKeys{hcNone, hcShift};
  THKModifiers FModifiers{hkAlt};
  bool FAutoSize = true;
};

class THotKey : public TCustomHotKey {
  CORVANE_CLASS(THotKey, TCustomHotKey, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit THotKey(TComponent* AOwner) : TCustomHotKey(AOwner) {}

  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(PopupMenu);
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
};
