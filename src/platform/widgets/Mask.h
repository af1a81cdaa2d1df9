#pragma once
// The class library's Mask unit: the edit that takes its input through an edit mask (MaskUtils.h).
// Windows only.
//
// While masked, the edit always shows the whole mask: the literals in place and the blank character where
// nothing is typed. Typing overwrites the position at the caret (shown as a one-character selection) and
// moves on over the literals; a character the position does not take is refused with a beep; Backspace
// and Delete blank positions instead of closing up the text. Escape gives back the text the edit had
// when it was entered (or last set), while it is modified. Leaving the edit validates it.
#include "platform/classes/MaskUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"

namespace Named {
CORVANE_NAMED_TYPE(TEditMask, String);
CORVANE_NAMED_TYPE(TMaskedText, String);
}  // namespace Named

// The input of a mask edit is incomplete or does not fit the mask.
CORVANE_EXCEPTION(EDBEditError, Exception, "Mask");

namespace MaskConst {
inline constexpr const char* SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";
}

class TCustomMaskEdit : public TCustomEdit {
  CORVANE_CLASS(TCustomMaskEdit, TCustomEdit, "Mask")
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  // Keeps the text, laid into the new mask; MaxLength becomes the mask's length (0 for no mask).
  void SetEditMask(const String& Value);
  bool IsMasked() const { return !FLayout.Empty(); }
  // What the edit shows: literals and blank characters included.
  String EditText() { return TControl::Text(); }
  // Laid through the mask (characters that do not fit their position become blanks).
  void SetEditText(const String& Value);
  // The value: blanks as spaces, the literals only when the mask saves them. Setting it lays the value
  // into the mask.
  String Text();
  void SetText(const String& Value);
  void Clear() { SetText(String()); }

  // EDBEditError "Invalid input value.  Use escape key to abandon changes" when the text was changed and
  // a required position is blank or a character does not fit; the caret then goes to that position.
  virtual void ValidateEdit();
  // Gives back the text of when the edit was entered or last set, while it is modified.
  void Reset();

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  WideString WideEditText() { return Utf8ToWide(EditText()); }
  // Shows Text as the edit text with the caret at Pos, as a change of the user's.
  void Edit(const WideString& Text, Integer Pos);
  // The caret at position Pos, showing the position it overwrites.
  void SelectPosition(Integer Pos);
  // Blanks the input positions from Start to before Finish.
  WideString Blanked(WideString Text, Integer Start, Integer Finish) const;
  void TypeChars(const WideString& Chars);
  void DeleteKeys(bool Backspace);
  void ArrowKeys(Word Key);
  void ResetOldValue() { FOldValue = EditText(); }

  void WMChar(TWMKey& Message);
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMClear(TMessage& Message);
  void WMLButtonUp(TWMMouse& Message);
  void WMSetFocus(TMessage& Message);

  String FEditMask;
  TEditMaskLayout FLayout{String()};
  String FOldValue;
};

class TMaskEdit : public TCustomMaskEdit {
  CORVANE_CLASS(TMaskEdit, TCustomMaskEdit, "Mask")
public:
  using CorvaneOwner = TComponent;
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;
};

// Registers the unit's classes for the form reader (calling it again does nothing).
void RegisterMask();
