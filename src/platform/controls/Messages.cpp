/*
 * Translates between the key and mouse state Windows reports, TShiftState sets, packed shortcut
 * words and the text menus show. KeyName is the one source of key names: ShortCutToText writes
 * with it, and TextToShortCut reverses it by trying key codes until a name matches, so changing a
 * name changes both directions. Names outside its fixed ranges come from the keyboard driver and
 * can differ between machines.
 */
#include "platform/controls/Messages.h"

#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {
constexpr Integer AltMask = 0x20000000;  // the context bit of a key message's data

// The key names of the menus.
constexpr const char* MenuKeyCaps[] = {"BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home",
                                       "Left", "Up", "Right", "Down", "Ins", "Del"};
// Indexes into MenuKeyCaps, so both lists must keep the same order. Space to Down and Ins to Del
// also follow the virtual key codes, which lets KeyName subtract: 0x25 gives 4 + 5 = 9, "Left".
enum : int { mkcBkSp, mkcTab, mkcEsc, mkcEnter, mkcSpace, mkcPgUp, mkcPgDn, mkcEnd, mkcHome, mkcLeft, mkcUp,
             mkcRight, mkcDown, mkcIns, mkcDel };
constexpr const char* SShift = "Shift+";
constexpr const char* SCtrl = "Ctrl+";
constexpr const char* SAlt = "Alt+";

// The keyboard's name of Key (GetKeyNameText), '' when it has no scan code.
String SpecialKeyName(Byte Key)
{
  UINT ScanCode = MapVirtualKeyW(Key, MAPVK_VK_TO_VSC);
  if (ScanCode == 0) return String();
  wchar_t Name[256];
  // The scan code goes in bits 16 to 23, where a key message's LParam carries it.
  int Len = GetKeyNameTextW(LONG(ScanCode << 16), Name, 256);
  return Len > 0 ? FromWide(Name, size_t(Len)) : String();
}

// The name of the key of a shortcut, without its modifiers.
String KeyName(Byte Key)
{
  switch (Key) {
    case 0x08: case 0x09: return MenuKeyCaps[mkcBkSp + Key - 0x08];
    case 0x0D: return MenuKeyCaps[mkcEnter];
    case 0x1B: return MenuKeyCaps[mkcEsc];
    default: break;
  }
  if (Key >= 0x20 && Key <= 0x28) return MenuKeyCaps[mkcSpace + Key - 0x20];
  if (Key >= 0x2D && Key <= 0x2E) return MenuKeyCaps[mkcIns + Key - 0x2D];
  if (Key >= 0x30 && Key <= 0x39) return String(1, char(Key));
  if (Key >= 0x41 && Key <= 0x5A) return String(1, char(Key));
  // 0x61 gives "1", the same name as 0x31, so a keypad shortcut turned to text reads back as the
  // main row's digit.
  if (Key >= 0x60 && Key <= 0x69) return String(1, char('0' + Key - 0x60));  // keypad digits
  if (Key >= 0x70 && Key <= 0x87) return "F" + IntToStr(Key - 0x6F);
  return SpecialKeyName(Key);
}

// Removes Front from the start of Text (any case) and says whether it was there.
bool TakeFront(String& Text, const String& Front)
{
  if (Text.size() < Front.size() || !SameText(Text.substr(0, Front.size()), Front)) return false;
  Text.erase(0, Front.size());
  return true;
}
}  // namespace

TShiftState KeysToShiftState(Word Keys)
{
  TShiftState Result;
  if (Keys & MK_SHIFT) Result.Include(ssShift);
  if (Keys & MK_CONTROL) Result.Include(ssCtrl);
  if (Keys & MK_LBUTTON) Result.Include(ssLeft);
  if (Keys & MK_RBUTTON) Result.Include(ssRight);
  if (Keys & MK_MBUTTON) Result.Include(ssMiddle);
  // The MK_ flags have no bit for Alt; a negative GetKeyState means the key is down.
  if (GetKeyState(VK_MENU) < 0) Result.Include(ssAlt);
  return Result;
}

TShiftState KeyDataToShiftState(Integer KeyData)
{
  TShiftState Result;
  if (GetKeyState(VK_SHIFT) < 0) Result.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) Result.Include(ssCtrl);
  if (KeyData & AltMask) Result.Include(ssAlt);
  return Result;
}

TShortCut ShortCut(Word Key, TShiftState Shift)
{
  // A larger code could run into the modifier bits.
  if (Key > 0xFF) return 0;
  TShortCut Result = Key;
  if (Shift.Contains(ssShift)) Result |= scShift;
  if (Shift.Contains(ssCtrl)) Result |= scCtrl;
  if (Shift.Contains(ssAlt)) Result |= scAlt;
  return Result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
  Key = ShortCut & ~(scShift | scCtrl | scAlt);
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut ShortCut)
{
  String Name = KeyName(Byte(ShortCut & 0xFF));
  // Modifiers alone give no text.
  if (Name.empty()) return String();
  String Result;
  if (ShortCut & scShift) Result += SShift;
  if (ShortCut & scCtrl) Result += SCtrl;
  if (ShortCut & scAlt) Result += SAlt;
  return Result + Name;
}

TShortCut TextToShortCut(const String& Text)
{
  String Rest = Text;
  TShortCut Shift = 0;
  // Takes prefixes in any order, repeats included: "^Shift+F5" gives 0x4000 | 0x2000 | 0x74 =
  // 0x6074.
  for (;;) {
    if (TakeFront(Rest, SShift)) Shift |= scShift;
    else if (TakeFront(Rest, "^")) Shift |= scCtrl;
    else if (TakeFront(Rest, SCtrl)) Shift |= scCtrl;
    else if (TakeFront(Rest, SAlt)) Shift |= scAlt;
    else break;
  }
  // An empty rest would otherwise match the first key that has no name.
  if (Rest.empty()) return 0;
  // The first key whose name matches; the class library searched on past 255, where the names repeat.
  for (Word Key = 0x08; Key <= 0xFF; ++Key)
    if (SameText(Rest, KeyName(Byte(Key)))) return TShortCut(Key | Shift);
  return 0;
}
