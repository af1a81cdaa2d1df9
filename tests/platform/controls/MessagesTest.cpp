// The message records over the real messages, the shift state, and the menus' shortcut texts.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/controls/Messages.h"

namespace {
template <class M>
M Decode(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage Raw{Msg, WParam, LParam, 0};
  M Record;
  std::memcpy(&Record, &Raw, sizeof Record);
  return Record;
}
}  // namespace

TEST(MessageRecords, ReadTheParametersWhereWindowsPutsThem)
{
  // Mouse positions are signed 16-bit halves of LParam: a capture sees points left of and above the window.
  auto Mouse = Decode<TWMMouse>(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 300));
  EXPECT_EQ(Mouse.Msg, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(Mouse.Keys, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(Mouse.XPos, -5);
  EXPECT_EQ(Mouse.YPos, 300);
  EXPECT_EQ(Mouse.Pos(), (TPoint{-5, 300}));
  EXPECT_EQ(LParamToPoint(PointToLParam({-7, -8})), (TPoint{-7, -8}));

  auto Key = Decode<TWMKey>(WM_KEYDOWN, VK_F5, 0x203F0001);
  EXPECT_EQ(Key.CharCode, VK_F5);
  EXPECT_EQ(Key.KeyData, 0x203F0001);

  int Dummy = 0;
  HWND Button = reinterpret_cast<HWND>(&Dummy);  // any handle value
  auto Command = Decode<TWMCommand>(WM_COMMAND, MAKEWPARAM(1234, BN_CLICKED), LPARAM(Button));
  EXPECT_EQ(Command.ItemID, 1234);
  EXPECT_EQ(Command.NotifyCode, BN_CLICKED);
  EXPECT_EQ(Command.Ctl, Button);

  auto Size = Decode<TWMSize>(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
  EXPECT_EQ(Size.SizeType, WPARAM(SIZE_MAXIMIZED));
  EXPECT_EQ(Size.Width, 640);
  EXPECT_EQ(Size.Height, 480);

  auto Scroll = Decode<TWMScroll>(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 77), LPARAM(Button));
  EXPECT_EQ(Scroll.ScrollCode, SB_THUMBTRACK);
  EXPECT_EQ(Scroll.Pos, 77);
  EXPECT_EQ(Scroll.ScrollBar, Button);

  auto Cursor = Decode<TWMSetCursor>(WM_SETCURSOR, WPARAM(Button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(Cursor.CursorWnd, Button);
  EXPECT_EQ(Cursor.HitTest, HTCLIENT);
  EXPECT_EQ(Cursor.MouseMsg, WM_MOUSEMOVE);

  auto Move = Decode<TWMMove>(WM_MOVE, 0, MAKELPARAM(-20, 15));
  EXPECT_EQ(Move.XPos, -20);
  EXPECT_EQ(Move.YPos, 15);

  NMHDR Header{};
  auto Notify = Decode<TWMNotify>(WM_NOTIFY, 42, LPARAM(&Header));
  EXPECT_EQ(Notify.IDCtrl, WPARAM(42));
  EXPECT_EQ(Notify.NMHdr, &Header);

  // The result travels back in the same place.
  TWMKey Out = Key;
  Out.Result = -3;
  TMessage Back;
  std::memcpy(&Back, &Out, sizeof Back);
  EXPECT_EQ(Back.Result, -3);
}

TEST(MessageRecords, ComponentMessagesKeepTheClassLibrarysNumbers)
{
  EXPECT_EQ(CM_BASE, 0xB000u);
  EXPECT_EQ(CM_DIALOGKEY, 0xB005u);
  EXPECT_EQ(CM_VISIBLECHANGED, 0xB00Bu);
  EXPECT_EQ(CM_MOUSEENTER, 0xB013u);
  EXPECT_EQ(CM_WANTSPECIALKEY, 0xB01Eu);
  EXPECT_EQ(CM_CONTROLCHANGE, 0xB036u);
  EXPECT_EQ(CN_COMMAND, 0xBC00u + WM_COMMAND);
  EXPECT_EQ(CN_KEYDOWN, 0xBD00u);
  EXPECT_EQ(CN_NOTIFY, 0xBC4Eu);
}

TEST(ShiftState, FromTheMouseFlags)
{
  EXPECT_EQ(KeysToShiftState(MK_SHIFT | MK_LBUTTON) - TShiftState{ssAlt}, (TShiftState{ssShift, ssLeft}));
  EXPECT_EQ(KeysToShiftState(MK_CONTROL | MK_RBUTTON | MK_MBUTTON) - TShiftState{ssAlt},
            (TShiftState{ssCtrl, ssRight, ssMiddle}));
  // Alt comes with the key message's context bit.
  EXPECT_TRUE(KeyDataToShiftState(0x20000000).Contains(ssAlt));
  EXPECT_FALSE(KeyDataToShiftState(0).Contains(ssAlt));
}

TEST(ShortCuts, TextOfEachKindOfKey)
{
  struct TCase {
    Word Key;
    TShiftState Shift;
    const char* Text;
  };
  const TCase Cases[] = {
      {'A', {ssCtrl}, "Ctrl+A"},
      {'Z', {}, "Z"},
      {'0', {ssAlt}, "Alt+0"},
      {VK_F1, {}, "F1"},
      {VK_F12, {ssShift}, "Shift+F12"},
      {VK_F24, {}, "F24"},
      {VK_DELETE, {ssShift, ssCtrl, ssAlt}, "Shift+Ctrl+Alt+Del"},
      {VK_INSERT, {ssCtrl}, "Ctrl+Ins"},
      {VK_BACK, {ssAlt}, "Alt+BkSp"},
      {VK_TAB, {}, "Tab"},
      {VK_RETURN, {ssCtrl}, "Ctrl+Enter"},
      {VK_ESCAPE, {}, "Esc"},
      {VK_SPACE, {}, "Space"},
      {VK_PRIOR, {}, "PgUp"},
      {VK_NEXT, {}, "PgDn"},
      {VK_END, {}, "End"},
      {VK_HOME, {}, "Home"},
      {VK_LEFT, {}, "Left"},
      {VK_UP, {}, "Up"},
      {VK_RIGHT, {}, "Right"},
      {VK_DOWN, {}, "Down"},
      {VK_NUMPAD7, {}, "7"},  // the keypad's digits read as digits
  };
  for (const TCase& C : Cases) {
    TShortCut S = ShortCut(C.Key, C.Shift);
    EXPECT_EQ(ShortCutToText(S), C.Text) << C.Key;
    Word Key;
    TShiftState Shift;
    ShortCutToKey(S, Key, Shift);
    EXPECT_EQ(Key, C.Key);
    EXPECT_EQ(Shift, C.Shift);
  }
  EXPECT_EQ(ShortCut('A', {ssShift, ssCtrl, ssAlt}), 'A' | scShift | scCtrl | scAlt);
  EXPECT_EQ(ShortCut(0x141, {ssCtrl}), 0);  // not a key
  EXPECT_EQ(ShortCutToText(0), "");
}

TEST(ShortCuts, TextBackToTheShortCut)
{
  // Every key with a name comes back from its text, with each set of modifiers.
  for (Word Key = 0x08; Key <= 0xFF; ++Key) {
    String Name = ShortCutToText(Key);
    if (Name.empty()) continue;
    TShortCut First = TextToShortCut(Name);
    // Where two keys share a name (a digit and its keypad key) the first one is meant.
    EXPECT_EQ(ShortCutToText(First), Name) << Key;
    EXPECT_EQ(TextToShortCut(ShortCutToText(First | scCtrl | scAlt)), First | scCtrl | scAlt) << Key;
  }
  EXPECT_EQ(TextToShortCut("7"), '7');  // not VK_NUMPAD7
  EXPECT_EQ(TextToShortCut("ctrl+shift+a"), 'A' | scCtrl | scShift);  // any order and case
  EXPECT_EQ(TextToShortCut("^C"), 'C' | scCtrl);
  EXPECT_EQ(TextToShortCut("Shift+"), 0);
  EXPECT_EQ(TextToShortCut(""), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+ A"), 0);
}
