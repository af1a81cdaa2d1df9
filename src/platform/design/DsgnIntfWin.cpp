// The editors of DsgnIntf whose names and values come from the window system, and the colour and font
// dialogs of the colour and font editors.
#include "platform/design/DsgnIntf.h"

#include <imm.h>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"

CORVANE_PUBLISHED(TCursorProperty, C) {}
CORVANE_PUBLISHED(TShortCutProperty, C) {}
CORVANE_PUBLISHED(TFontCharsetProperty, C) {}
CORVANE_PUBLISHED(TImeNameProperty, C) {}
CORVANE_PUBLISHED(TFontProperty, C) {}
CORVANE_PUBLISHED(TFontNameProperty, C) {}

TPropertyAttributes TCursorProperty::GetAttributes() { return {paMultiSelect, paSortList, paValueList, paRevertable}; }

String TCursorProperty::GetValue() { return CursorToString(TCursor(GetOrdValue())); }

void TCursorProperty::GetValues(const TGetStrProc& Proc) { GetCursorValues(Proc); }

// A cursor name is tried first; text that names no cursor goes to the integer editor's own
// SetValue. Cursor has no value until IdentToCursor succeeds, so it must not be read on the other
// path.
void TCursorProperty::SetValue(const String& Value)
{
  Integer Cursor;
  if (IdentToCursor(Value, Cursor)) SetOrdValue(Cursor);
  else TIntegerProperty::SetValue(Value);
}

namespace {
// The shortcuts the list offers, after "(None)": Ctrl+A .. Ctrl+Z, F1 .. F12 plain, with Ctrl, with Shift and
// with Shift+Ctrl, then the editing keys.
std::vector<TShortCut> MenuShortCuts()
{
  std::vector<TShortCut> List;
  // The codes of the letters A to Z are also their virtual key codes, so a letter can be joined
  // with a modifier bit directly: Ctrl+A is 0x41 | scCtrl. This gives 26 entries.
  for (Word Key = 'A'; Key <= 'Z'; ++Key) List.push_back(TShortCut(Key | scCtrl));
  // Four passes over the 12 function keys, plain ones first, add 48 entries; with the 26 letters
  // before and the 8 editing keys after, the list holds 82.
  for (TShortCut Modifiers : {TShortCut(0), scCtrl, scShift, TShortCut(scShift | scCtrl)})
    for (Word Key = VK_F1; Key <= VK_F12; ++Key) List.push_back(TShortCut(Key | Modifiers));
  for (TShortCut ShortCut : {TShortCut(VK_INSERT), TShortCut(VK_INSERT | scShift), TShortCut(VK_INSERT | scCtrl),
                             TShortCut(VK_DELETE), TShortCut(VK_DELETE | scShift), TShortCut(VK_DELETE | scCtrl),
                             TShortCut(VK_BACK | scAlt), TShortCut(VK_BACK | scShift | scAlt)})
    List.push_back(ShortCut);
  return List;
}
}  // namespace

// Unlike the cursor editor this one does not ask for sorting, so the order in which MenuShortCuts
// builds the list matters.
TPropertyAttributes TShortCutProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }

String TShortCutProperty::GetValue()
{
  TShortCut Value = TShortCut(GetOrdValue());
  return Value == scNone ? String(DsgnConst::srNone) : ShortCutToText(Value);
}

void TShortCutProperty::GetValues(const TGetStrProc& Proc)
{
  Proc(DsgnConst::srNone);
  for (TShortCut ShortCut : MenuShortCuts()) Proc(ShortCutToText(ShortCut));
}

void TShortCutProperty::SetValue(const String& Value)
{
  // Empty text and the "(None)" entry, in any letter case, clear the shortcut. For other text
  // scNone can only mean that TextToShortCut did not understand it, so that is an error and not a
  // second way to clear. The throw comes before SetOrdValue, which leaves the property unchanged.
  TShortCut NewValue = scNone;
  if (!Value.empty() && !AnsiSameText(Value, DsgnConst::srNone)) {
    NewValue = TextToShortCut(Value);
    if (NewValue == scNone) throw EPropertyError(SysConst::SInvalidPropertyValue);
  }
  SetOrdValue(NewValue);
}

TPropertyAttributes TFontCharsetProperty::GetAttributes() { return {paMultiSelect, paSortList, paValueList}; }

String TFontCharsetProperty::GetValue()
{
  String Ident;
  // A charset without a name is shown as its number, and SetValue hands text that is no charset
  // name to the integer editor, so both forms can be typed back.
  if (CharsetToIdent(Integer(GetOrdValue()), Ident)) return Ident;
  return IntToStr(GetOrdValue());
}

void TFontCharsetProperty::GetValues(const TGetStrProc& Proc) { GetCharsetValues(Proc); }

void TFontCharsetProperty::SetValue(const String& Value)
{
  Integer Charset;
  if (IdentToCharset(Value, Charset)) SetOrdValue(Charset);
  else TIntegerProperty::SetValue(Value);
}

TPropertyAttributes TFontNameProperty::GetAttributes()
{
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

void TFontNameProperty::GetValues(const TGetStrProc& Proc)
{
  if (!Screen) return;  // before the Forms unit starts there is no screen to ask
  TStrings* Fonts = Screen->Fonts();
  for (Integer I = 0; I < Fonts->Count(); ++I) Proc(Fonts->Strings(I));
}

TPropertyAttributes TFontProperty::GetAttributes()
{
  return {paMultiSelect, paSubProperties, paDialog, paReadOnly};
}

void TFontProperty::Edit()
{
  TFontDialog Dialog(nullptr);
  // The dialog starts from the property's font when there is one; with a null or foreign object it
  // keeps its own initial font. Cancelling stores nothing.
  if (auto* Font = dynamic_cast<TFont*>(GetObjectValue())) Dialog.SetFont(Font);
  if (Dialog.Execute()) SetObjectValue(Dialog.Font());
}

void TColorProperty::Edit()
{
  TColorDialog Dialog(nullptr);
  Dialog.SetColor(TColor(GetOrdValue()));
  if (Dialog.Execute()) SetOrdValue(Dialog.Color());
}

TPropertyAttributes TImeNameProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

// The descriptions of the keyboard layouts that are input methods, as the class library's Screen.Imes.
void TImeNameProperty::GetValues(const TGetStrProc& Proc)
{
  // The first call passes no buffer and just asks for the number of layouts; the second fills the
  // array and returns how many it stored, which is the count the loop uses.
  int Count = GetKeyboardLayoutList(0, nullptr);
  std::vector<HKL> Layouts(std::size_t(std::max(Count, 0)));
  Count = GetKeyboardLayoutList(Count, Layouts.data());
  for (int I = 0; I < Count; ++I) {
    HKL Layout = Layouts[std::size_t(I)];
    if (!ImmIsIME(Layout)) continue;
    // The length excludes the closing null, hence the extra element: a description of 8 characters
    // needs a buffer of 9, and the second call returns 8 again, so the null stays out of the
    // converted string.
    UINT Length = ImmGetDescriptionW(Layout, nullptr, 0);
    if (Length == 0) continue;
    std::vector<wchar_t> Description(Length + 1);
    Length = ImmGetDescriptionW(Layout, Description.data(), Length + 1);
    Proc(WideToUtf8(WideString(Description.data(), Description.data() + Length)));
  }
}
