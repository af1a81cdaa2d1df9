#pragma once
// Real keys and clicks for the environment's tests, as a user gives them. Windows only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "designer/ocpalet.h"
#include "designer/oinspect.h"
#include "foundation/OCGenSettings.h"
#include "platform/widgets/CheckLst.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/WidgetsTesting.h"
// After the ones above, which tidy away the system headers' names.
#include "editor/ocstring.h"
#include "foundation/ocedit.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"

namespace IdeInput {

using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;
using WidgetsTesting::SendKey;

// A file's bytes ('' when it cannot be read); Path in UTF-8.
inline std::string Bytes(const std::string& Path)
{
  std::ifstream In(std::filesystem::u8path(Path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A unit's text as the environment would save it.
inline String Text(TMemoSource& S)
{
  TStringStream Stream;
  S.SaveToStream(Stream);
  return Stream.DataString();
}

// A form file's text, whether it was written as text or binary.
inline std::string FormText(const std::string& Path)
{
  const std::string Data = Bytes(Path);
  if (Data.empty() || Data[0] != char(0xFF)) return Data;
  TStringStream Binary(Data), Out("");
  ObjectResourceToText(Binary, Out);
  return Out.DataString();
}

// Queues Key with Modifiers held, without handling it yet: a menu's own loop takes what follows.
inline void QueueKey(WORD Key, std::initializer_list<WORD> Modifiers = {})
{
  for (WORD M : Modifiers) SendKey(M, false);
  SendKey(Key, false);
  SendKey(Key, true);
  for (auto M = std::rbegin(Modifiers); M != std::rend(Modifiers); ++M) SendKey(*M, true);
}

inline void PressKey(WORD Key, std::initializer_list<WORD> Modifiers = {})
{
  QueueKey(Key, Modifiers);
  Pump(80);
}

inline void TypeText(const String& Typed)
{
  for (char C : Typed) {
    const SHORT Scan = VkKeyScanW(wchar_t(C));
    if ((Scan >> 8) & 1) QueueKey(WORD(Scan & 0xFF), {VK_SHIFT});
    else QueueKey(WORD(Scan & 0xFF));
  }
  Pump(80);
}

// A click, or two in quick succession (a double-click), at a screen point.
inline void ClickAt(TPoint Screen, int Clicks = 1)
{
  WidgetsTesting::MoveMouseTo(Screen);
  Pump(30);
  for (int I = 0; I < Clicks; ++I) WidgetsTesting::MouseButtonAt(Screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump(120);
}

inline TPoint CentreOf(TControl* Control) { return Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2}); }

// A real click on the check box of a check list's line.
inline void ClickCheckBox(TCheckListBox* List, Integer Line)
{
  RECT R{};
  SendMessageW(List->Handle(), LB_GETITEMRECT, WPARAM(Line), reinterpret_cast<LPARAM>(&R));
  ClickAt(List->ClientToScreen(TPoint{R.left + 6, (R.top + R.bottom) / 2}));
}

// A real click on the text of a check list's line (selecting it and giving the list the keyboard).
inline void ClickLine(TCheckListBox* List, Integer Line)
{
  RECT R{};
  SendMessageW(List->Handle(), LB_GETITEMRECT, WPARAM(Line), reinterpret_cast<LPARAM>(&R));
  ClickAt(List->ClientToScreen(TPoint{R.left + 60, (R.top + R.bottom) / 2}));
}

// A check list's lines as a user sees them: "[x] " or "[ ] " and the text.
inline std::vector<String> Lines(TCheckListBox* List)
{
  std::vector<String> Texts;
  for (Integer I = 0; I < List->Items()->Count(); ++I)
    Texts.push_back((List->Checked(I) ? "[x] " : "[ ] ") + List->Items()->Strings(I));
  return Texts;
}

// The point a user clicks to edit the value of an inspector grid's row.
inline TPoint ValuePoint(TCustomObjectInspector* Grid, Integer Row)
{
  const TRect R = Grid->CellRect(1, Row);
  return Grid->ClientToScreen(TPoint{R.Left + 20, R.Top + R.Height() / 2});
}

// The palette's button of ClassName on whichever page has it, that page shown.
inline TPaletteButton* PaletteButtonOnItsPage(TOCCompPalette* P, const String& ClassName)
{
  for (Integer I = 0; I < P->PageCount(); ++I) {
    auto* Sheet = static_cast<TOCPaletteSheet*>(P->Pages(I));
    for (TPaletteButton* B : P->Buttons(Sheet))
      if (B->ClassName_ == ClassName) {
        P->SetActivePage(Sheet);
        Pump(100);
        return B;
      }
  }
  ADD_FAILURE() << "no palette button " << ClassName;
  return nullptr;
}

// ClassName from its palette page, placed by a click at At on the designed form; the component named Name.
inline TComponent* PlaceFromPalette(TOCCompPalette* P, TCustomForm* Form, const String& ClassName, const String& Name,
                                    TPoint At)
{
  TPaletteButton* B = PaletteButtonOnItsPage(P, ClassName);
  if (!B) return nullptr;
  ClickAt(B->ClientToScreen({13, 13}));
  ClickAt(Form->ClientToScreen(At));
  PumpUntil([&] { return Form->FindComponent(Name) != nullptr; });
  TComponent* Made = Form->FindComponent(Name);
  EXPECT_NE(Made, nullptr) << Name;
  return Made;
}

// Value typed into the row Name of an inspector grid, as a user does: a click on the value, the old text
// selected, the new typed, Enter.
inline void TypeIntoRow(TObjectInspector* Grid, const String& Name, const String& Value)
{
  const Integer Row = Grid->FindRow(Name);
  ASSERT_GE(Row, 0) << Name;
  ASSERT_LT(Grid->CellRect(1, Row).Bottom, Grid->ClientHeight()) << Name << " out of sight";
  ClickAt(ValuePoint(Grid, Row));
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  TypeText(Value);
  PressKey(VK_RETURN);
}

// Value chosen from the drop-down list of the row Name of an inspector grid: a click on the value, Alt+Down,
// the arrow keys to the item, Enter.
inline void PickInRow(TObjectInspector* Grid, const String& Name, const String& Value)
{
  const Integer Row = Grid->FindRow(Name);
  ASSERT_GE(Row, 0) << Name;
  ASSERT_LT(Grid->CellRect(1, Row).Bottom, Grid->ClientHeight()) << Name << " out of sight";
  ClickAt(ValuePoint(Grid, Row));
  PressKey(VK_DOWN, {VK_MENU});
  TOInplaceEdit* Edit = Grid->InplaceEditor();
  ASSERT_TRUE(Edit && Edit->DroppedDown()) << Name << ": no list dropped down";
  auto* List = dynamic_cast<TCustomListBox*>(Edit->PopupWindow());
  ASSERT_NE(List, nullptr) << Name;
  const Integer Wanted = List->Items()->IndexOf(Value);
  ASSERT_GE(Wanted, 0) << Value << " is not offered for " << Name;
  for (Integer Keys = 0; List->ItemIndex() != Wanted && Keys <= List->Items()->Count(); ++Keys)
    PressKey(List->ItemIndex() < Wanted ? VK_DOWN : VK_UP);
  PressKey(VK_RETURN);
}

namespace Detail {

// Walks the context menu on the screen to one item by keys once it is up: Down to it, Enter (Escape when it
// has no such item).
struct TMenuWalk {
  String Caption;
  bool Seen = false;
  bool Found = false;
  static inline TMenuWalk* Current = nullptr;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
  {
    TMenuWalk* Self = Current;
    if (!Self || Self->Seen) return;
    HWND Up = FindWindowW(L"#32768", nullptr);  // the system's class of a menu on the screen
    if (!Up || !IsWindowVisible(Up)) return;
    auto* Menu = reinterpret_cast<HMENU>(SendMessageW(Up, MN_GETHMENU, 0, 0));
    if (!Menu) return;
    Self->Seen = true;
    Integer Downs = 0;
    for (int I = 0; I < GetMenuItemCount(Menu) && !Self->Found; ++I) {
      wchar_t Text[256] = {};
      MENUITEMINFOW Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = MIIM_FTYPE | MIIM_STRING;
      Info.dwTypeData = Text;
      Info.cch = 255;
      GetMenuItemInfoW(Menu, UINT(I), TRUE, &Info);
      if (Info.fType & MFT_SEPARATOR) continue;
      ++Downs;
      Self->Found = FromWide(Text) == Self->Caption;
    }
    auto Press = [](WORD Key) {
      SendKey(Key, false);
      SendKey(Key, true);
    };
    if (Self->Found)
      for (Integer I = 0; I < Downs; ++I) Press(VK_DOWN);
    Press(Self->Found ? VK_RETURN : VK_ESCAPE);
  }
};

}  // namespace Detail

// The item Caption (with its '&') of the context menu a right-click at Screen brings up, chosen as a user
// does, by keys; what it runs has run when this returns. False when no menu came up or it had no such item.
inline bool ChooseFromContextMenu(TPoint Screen, const String& Caption)
{
  Detail::TMenuWalk Walk{Caption};
  Detail::TMenuWalk::Current = &Walk;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, &Detail::TMenuWalk::Tick);
  WidgetsTesting::MoveMouseTo(Screen);
  Pump(30);
  WidgetsTesting::MouseButtonAt(Screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  PumpUntil([&] { return Walk.Seen; }, 4000);
  Pump(150);
  KillTimer(nullptr, Timer);
  Detail::TMenuWalk::Current = nullptr;
  EXPECT_TRUE(Walk.Seen) << "no menu came up for " << Caption;
  EXPECT_TRUE(!Walk.Seen || Walk.Found) << "the menu has no " << Caption;
  return Walk.Found;
}

// Settings of a test's own while it lives, under a key named for the test and the process: the environment
// stores its windows' places and options as it goes, and other test programs run beside it. The key is
// removed at the end.
class TOwnSettings {
public:
  explicit TOwnSettings(const String& Name)
      : FBase(String(DefaultRegistryBasePath) + "\\" + Name + " " + std::to_string(GetCurrentProcessId()))
  {
    RegistryBasePath = FBase;
  }
  ~TOwnSettings()
  {
    RegistryBasePath = DefaultRegistryBasePath;
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide("Software\\" + FBase).c_str());
  }
  TOwnSettings(const TOwnSettings&) = delete;
  TOwnSettings& operator=(const TOwnSettings&) = delete;
  const String& Base() const { return FBase; }

private:
  String FBase;
};

}  // namespace IdeInput
