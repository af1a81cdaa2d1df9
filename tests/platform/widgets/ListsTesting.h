#pragma once
// What the list control tests share: the widgets' units running, a form away from other programs'
// windows, an event log, and real clicks and keys.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WidgetsTesting.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "platform/widgets/WidgetsStartup.h"

namespace ListsTesting {

using namespace WidgetsTesting;

// What the controls' events said, in order.
class TListLog : public TObject {
  CORVANE_CLASS(TListLog, TObject, "ListsTest")
public:
  TListLog() = default;
  std::vector<String> Entries;

  void Click(TObject*) { Entries.push_back("Click"); }
  void DblClick(TObject*) { Entries.push_back("DblClick"); }
  void Change(TObject*) { Entries.push_back("Change"); }
  void DropDown(TObject*) { Entries.push_back("DropDown"); }
  void ClickCheck(TObject*) { Entries.push_back("ClickCheck"); }
  void KeyPress(TObject*, Char& Key) { Entries.push_back(String("KeyPress ") + Key); }
  void DrawItem(TWinControl*, Integer Index, TRect, TOwnerDrawState) { Drawn.push_back(Index); }
  void MeasureItem(TWinControl*, Integer Index, Integer& Height) { Height = 14 + Index * 2; }
  Integer Count(const String& Entry) const
  {
    Integer N = 0;
    for (const String& E : Entries) N += E == Entry;
    return N;
  }
  String Joined() const
  {
    String Result;
    for (const String& E : Entries) Result += (Result.empty() ? "" : " | ") + E;
    return Result;
  }
  std::vector<Integer> Drawn;
};

class TListsFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(640, 420, 320, 260);
  }
  void TearDown() override
  {
    Form.reset();
    Pump(10);
  }

  void Click(TControl* Control, TPoint At, bool Double = false)
  {
    TPoint P = Control->ClientToScreen(At);
    MouseButtonAt(P, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    if (Double) MouseButtonAt(P, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    Pump(60);
  }
  // A click at At with Modifier (VK_SHIFT, VK_CONTROL) held down.
  void ClickWith(WORD Modifier, TControl* Control, TPoint At)
  {
    MoveMouseTo(Control->ClientToScreen(At));
    SendKey(Modifier, false);
    Pump(20);
    for (DWORD Flags : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
      INPUT In{};
      In.type = INPUT_MOUSE;
      In.mi.dwFlags = Flags;
      SendInput(1, &In, sizeof In);
    }
    Pump(40);
    SendKey(Modifier, true);
    Pump(20);
  }
  void Key(WORD VirtualKey)
  {
    SendKey(VirtualKey, false);
    SendKey(VirtualKey, true);
    Pump(40);
  }
  void KeyWith(WORD Modifier, WORD VirtualKey)
  {
    SendKey(Modifier, false);
    Key(VirtualKey);
    SendKey(Modifier, true);
    Pump(20);
  }
  // The control's point in the middle of item Index, X pixels from its left.
  static TPoint InItem(TCustomListBox* List, Integer Index, Integer X = 30)
  {
    TRect R = List->ItemRect(Index);
    return {R.Left + X, (R.Top + R.Bottom) / 2};
  }

  TDesktopInputLock InputLock;  // taken before the form is made, given back after it is gone
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  std::unique_ptr<TForm> Form;
  TListLog Log;
};

}  // namespace ListsTesting
