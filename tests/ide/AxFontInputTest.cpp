// The font of a sample dial on a designed form, chosen as a user chooses it in the environment: a click on
// the inspector's Font row, one on its "..." button, the system's font dialog answered by keys. The dial
// takes the font, the sub-rows tell it, the form is modified, and saved and opened again it keeps it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "DialFont.h"
#include "IdeInput.h"
#include "designer/InspUnit.h"
#include "designer/ocax.h"
#include "foundation/OCGenHooks.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/controls/Dialogs.h"
#include "platform/ole/sample/SampleIds.h"
#include "platform/rtl/SysFiles.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace IdeInput;

namespace {

// The child of the font dialog with control id Id (the combo boxes' ids of the system's dialog template).
constexpr int FaceBox = 0x470, StyleBox = 0x471, SizeBox = 0x472;

// Answers the system's font dialog by keys once it is up, one step a tick: the size typed into its box
// (Alt+S), the style picked in its list by the arrow keys (Alt+Y), then Enter. A dialog still open long
// after is cancelled, so the test cannot hang.
struct TFontDialogWalk {
  String Size, Style;
  HWND Dialog = nullptr;
  int Step = 0, Ticks = 0;
  String ShownSize, ShownStyle;  // what the dialog showed before Enter
  static inline TFontDialogWalk* Current = nullptr;

  static String TextOf(HWND Box)
  {
    wchar_t Text[64] = {};
    GetWindowTextW(Box, Text, 64);
    return FromWide(Text);
  }
  static void Press(WORD Key, WORD Modifier = 0)
  {
    if (Modifier) SendKey(Modifier, false);
    SendKey(Key, false);
    SendKey(Key, true);
    if (Modifier) SendKey(Modifier, true);
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
  {
    TFontDialogWalk* Self = Current;
    if (!Self) return;
    ++Self->Ticks;
    if (!Self->Dialog) {
      HWND Up = GetForegroundWindow();
      if (Up && GetDlgItem(Up, SizeBox) && GetDlgItem(Up, FaceBox) && IsWindowVisible(Up)) Self->Dialog = Up;
      return;
    }
    if (!IsWindow(Self->Dialog)) return;
    if (Self->Ticks > 150) {
      PostMessageW(Self->Dialog, WM_CLOSE, 0, 0);
      return;
    }
    HWND StyleList = GetDlgItem(Self->Dialog, StyleBox);
    switch (Self->Step++) {
      case 0:
        Press('S', VK_MENU);
        for (char C : Self->Size) Press(WORD(VkKeyScanW(wchar_t(C)) & 0xFF));
        break;
      case 1: {
        Press('Y', VK_MENU);
        const auto Wanted = SendMessageW(StyleList, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(ToWide(Self->Style).c_str()));
        const auto At = SendMessageW(StyleList, CB_GETCURSEL, 0, 0);
        if (Wanted == CB_ERR) break;  // not offered: Enter then keeps the style, and the test sees it
        for (LRESULT I = At; I < Wanted; ++I) Press(VK_DOWN);
        for (LRESULT I = At; I > Wanted; --I) Press(VK_UP);
        break;
      }
      case 2:
        Self->ShownSize = TextOf(GetDlgItem(Self->Dialog, SizeBox));
        Self->ShownStyle = TextOf(StyleList);
        Press(VK_RETURN);
        break;
      default: break;
    }
  }
};

// With the parameter true the inspector starts hidden, and the environment shows it again for the new form.
class AxFontInput : public ::testing::TestWithParam<bool> {
protected:
  WidgetsTesting::TDesktopInputLock Lock;
  TOwnSettings OwnSettings{"Ax font input"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  std::string Dir = ScratchDir();
  TMainForm* Main = nullptr;
  TAInspForm* Inspector = nullptr;

  void SetUp() override
  {
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
    Main->SetBounds(0, 0, 1000, Main->Height());
    Inspector = GetInspectorForm();
    Inspector->SetBounds(0, 130, 260, 630);
    Inspector->SelectTab(0);
    if (GetParam()) Inspector->Hide();
    else Inspector->Show();
  }
  void TearDown() override
  {
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    EXPECT_TRUE(Main->CloseQuery());
    delete Main;
    Application->ProcessMessages();
  }
  TCorvaneDesigner2* Active() { return dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->ActiveDesigner()); }
  // Ctrl+S on the main window; the first time the file dialog is answered with Pas.
  void Save(const std::string& Pas, bool First)
  {
    if (First) Answers.AnswerFiles({Pas});
    ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
    PressKey('S', {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return !Active()->GetModified(); }));
  }
  // The value of the inspector's row Name, '' when there is no such row.
  String RowValue(const String& Name)
  {
    const Integer Row = Inspector->Properties->FindRow(Name);
    return Row < 0 ? String() : Inspector->Properties->Rows(Row)->Editor->GetValue();
  }
};

TEST_P(AxFontInput, TheFontRowsButtonOpensTheFontDialogAndTheChosenFontIsTheDialsAndKept)
{
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('N', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }));
  TCorvaneDesigner2* D = Active();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  Form->SetBounds(320, 160, 420, 300);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));

  // The dial class chosen (the palette's own button is the packages window's test), a click on the form.
  ChosenClass = SampleIds::DialClass;
  ClickAt(Form->ClientToScreen({40, 40}));
  ChosenClass.clear();
  ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("Dial1") != nullptr; }));
  auto* Dial = dynamic_cast<TOCOLEControl*>(Form->FindComponent("Dial1"));
  ASSERT_NE(Dial, nullptr);
  ASSERT_FALSE(Dial->IsPlaceholder());
  const std::string Pas = Dir + "\\axfont.pas";
  Save(Pas, true);
  const TDialFont Before = FontOf(Dial);
  ASSERT_NE(Before.Points, 14);
  ASSERT_FALSE(Before.Bold);

  ASSERT_TRUE(PumpUntil([&] { return Inspector->Visible(); })) << "the environment shows its inspector";
  Pump(200);

  // A click on the Font row's value: the in-place editor stands on that row, whatever row it stood on.
  TObjectInspector* Grid = Inspector->Properties;
  ASSERT_TRUE(PumpUntil([&] { return Grid->FindRow("Font") >= 0; }));
  const Integer Row = Grid->FindRow("Font");
  const TRect Cell = Grid->CellRect(1, Row);
  ASSERT_GT(Cell.Height(), 0) << "the Font row is out of sight";
  ClickAt(ValuePoint(Grid, Row));
  ASSERT_EQ(Grid->Row(), Row);
  TOInplaceEdit* Edit = Grid->InplaceEditor();
  ASSERT_TRUE(Edit && Edit->Visible());
  const TRect Placed = Edit->BoundsRect();
  EXPECT_TRUE(Placed.Top >= Cell.Top && Placed.Bottom <= Cell.Bottom + Grid->GridLineWidth())
      << "the editor stands at " << Placed.Top << ".." << Placed.Bottom << ", the row at " << Cell.Top << ".."
      << Cell.Bottom;

  // Its "..." button, at the right end of the row: the system's font dialog, answered by keys.
  TFontDialogWalk Walk;
  Walk.Size = "14";
  Walk.Style = "Bold";
  TFontDialogWalk::Current = &Walk;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 100, &TFontDialogWalk::Tick);
  TDesktopInteraction RealDialogs;
  {
    TInteractionScope UseRealDialogs(RealDialogs);
    ClickAt(Edit->ClientToScreen({Edit->Width() - 6, Edit->Height() / 2}));
    PumpUntil([&] { return Walk.Step > 2 && !IsWindow(Walk.Dialog); }, 20000);
  }
  KillTimer(nullptr, Timer);
  TFontDialogWalk::Current = nullptr;
  ASSERT_NE(Walk.Dialog, nullptr) << "no font dialog came up";
  EXPECT_LT(Walk.Ticks, 150) << "the dialog did not close on Enter";
  EXPECT_EQ(Walk.ShownSize, "14");
  EXPECT_EQ(Walk.ShownStyle, "Bold");

  // The dial has the font chosen and keeps the face; the sub-rows tell it; the form is modified.
  const TDialFont After = FontOf(Dial);
  EXPECT_EQ(After.Name, Before.Name);
  EXPECT_EQ(After.Points, 14);
  EXPECT_TRUE(After.Bold);
  EXPECT_FALSE(After.Italic);
  EXPECT_TRUE(D->GetModified());
  if (Grid->FindRow("Font.Size") < 0) ClickAt(Grid->ClientToScreen({Cell.Left - 40, Cell.Top + Cell.Height() / 2}), 2);
  EXPECT_EQ(RowValue("Font.Size"), "14");
  EXPECT_EQ(RowValue("Font.Style"), "[fsBold]");
  if (const char* Shots = std::getenv("CORVANE_SCREENSHOTS")) {
    Screenshots::WriteShot(Screenshots::SettledCapture(Inspector), String(Shots) + "\\AxFontInspector.bmp");
    Screenshots::WriteShot(Screenshots::SettledCapture(Form), String(Shots) + "\\AxFontDial.bmp");
  }

  // Saved, closed, opened again: the dial has the font.
  Save(Pas, false);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  QueueKey('F', {VK_MENU});
  QueueKey('C');
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().empty(); }));
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('O', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }));
  auto* Again = dynamic_cast<TOCOLEControl*>(Active()->DesignedForm()->FindComponent("Dial1"));
  ASSERT_NE(Again, nullptr);
  const TDialFont Read = FontOf(Again);
  EXPECT_EQ(Read.Name, Before.Name);
  EXPECT_EQ(Read.Points, 14);
  EXPECT_TRUE(Read.Bold);
  EXPECT_FALSE(Active()->GetModified());
}

INSTANTIATE_TEST_SUITE_P(InspectorShown, AxFontInput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "AfterThePlacing" : "BeforeThePlacing";
                         });

}  // namespace
