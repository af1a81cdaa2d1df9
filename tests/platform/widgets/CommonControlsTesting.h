#pragma once
// What the common controls' tests share: the units started, a form to put controls on, an event log, an
// edit control (the Windows EDIT class) for the up-down's buddy, and real input helpers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "WidgetsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"

namespace CommonControlsTesting {

using namespace WidgetsTesting;

// What the controls' events said, in order.
class TEventLog : public TObject {
  CORVANE_CLASS(TEventLog, TObject, "ComCtrlsTest")
public:
  TEventLog() = default;
  std::vector<String> Entries;
  bool Allow = true;  // what the OnChanging events answer

  void Change(TObject* Sender) { Entries.push_back("Change " + NameOf(Sender)); }
  void Click(TObject* Sender) { Entries.push_back("Click " + NameOf(Sender)); }
  void Changing(TObject* Sender, Boolean& AllowChange)
  {
    Entries.push_back("Changing " + NameOf(Sender));
    AllowChange = Allow;
  }
  void UDClick(TObject* Sender, TUDBtnType Button)
  {
    Entries.push_back("Click " + NameOf(Sender) + (Button == btNext ? " next" : " prev"));
  }
  void SectionClick(THeaderControl*, THeaderSection* Section) { Entries.push_back("SectionClick " + Section->Text()); }
  void SectionResize(THeaderControl*, THeaderSection* Section)
  {
    Entries.push_back("SectionResize " + Section->Text() + " " + std::to_string(Section->Width()));
  }
  void SectionTrack(THeaderControl*, THeaderSection* Section, Integer, TSectionTrackState State)
  {
    // Moves come many at a time: one entry for a run of them.
    String Entry = "SectionTrack " + Section->Text() + " " + GetEnumName(TypeInfo<TSectionTrackState>(), State);
    if (Entries.empty() || Entries.back() != Entry) Entries.push_back(Entry);
  }
  void DrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect)
  {
    Entries.push_back("DrawPanel " + std::to_string(Panel->Index()));
    Bar->Canvas()->Brush()->SetColor(clRed);
    Bar->Canvas()->FillRect(Rect);
  }
  String Joined() const
  {
    String Result;
    for (const String& E : Entries) Result += (Result.empty() ? "" : " | ") + E;
    return Result;
  }
  static String NameOf(TObject* Sender)
  {
    auto* Component = dynamic_cast<TComponent*>(Sender);
    return Component && !Component->Name().empty() ? Component->Name() : String(Sender ? Sender->ClassName() : "nil");
  }
};

// A single-line edit over the Windows EDIT class.
class TTestEdit : public TWinControl {
  CORVANE_CLASS(TTestEdit, TWinControl, "ComCtrlsTest")
public:
  explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner)
  {
    SetBounds(0, 0, 80, 21);
    SetTabStop(true);
  }
  using TControl::Text;
  using TControl::SetText;

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
    Params.Style |= ES_AUTOHSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

// The base of the tests: the platform's and the control families' units, no human to answer, and a
// form placed away from other test programs' windows.
class TComCtrlsFixture : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  std::unique_ptr<TForm> Form;
  TEventLog Log;

  void SetUp() override
  {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName("Form");
    Form->SetBounds(560, 360, 420, 300);
  }
  void TearDown() override
  {
    Form.reset();
    Pump(10);
  }

  // The screen point of client point P of Control.
  static TPoint ScreenOf(TWinControl* Control, TPoint P) { return Control->ClientToScreen(P); }
  static void Click(TWinControl* Control, TPoint P)
  {
    MouseButtonAt(ScreenOf(Control, P), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    Pump(60);
  }
  static void Press(WORD Key, std::initializer_list<WORD> Modifiers = {})
  {
    for (WORD M : Modifiers) SendKey(M, false);
    SendKey(Key, false);
    SendKey(Key, true);
    for (WORD M : Modifiers) SendKey(M, true);
    Pump(60);
  }
  bool FocusOn(TWinControl* Control)
  {
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
      SetForegroundWindow(Form->Handle());
      Control->SetFocus();
      if (PumpUntil([&] { return Control->Focused(); }, 300)) return true;
    }
    return false;
  }
};

}  // namespace CommonControlsTesting
