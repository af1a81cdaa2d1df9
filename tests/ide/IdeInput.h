#pragma once
// Real keys and clicks for the environment's tests, as a user gives them. Windows only.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "designer/ocpalet.h"
#include "designer/oinspect.h"
#include "foundation/OCGenSettings.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/WidgetsTesting.h"

namespace IdeInput {

using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;
using WidgetsTesting::SendKey;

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

// Settings of a test's own while it lives, under a key named for the test and the process: the environment
// stores its windows' places and options as it goes, and other test programs run beside it. The key is
// removed at the end.
// The point a user clicks to edit the value of an inspector grid's row.
inline TPoint ValuePoint(TObjectInspector* Grid, Integer Row)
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
