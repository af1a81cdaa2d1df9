// The "Packages/ActiveX" window from the View menu: its ActiveX page lists the installed controls' type
// libraries; a real click on the sample's line puts its Dial on the palette's "ActiveX" page with its own
// glyph, the button inserts a dial into a designed form, a second process of the environment finds the
// page, and unchecking the line takes the page away again.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "IdeInput.h"
#include "designer/ocax.h"
#include "designer/ocpalet.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/packcfg.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/ole/sample/SampleIds.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/Menus.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace IdeInput;

namespace {

// The settings key a second process takes over from the first.
constexpr const char* SettingsVariable = "CORVANE_PACKCFG_SETTINGS";
constexpr const char* SampleLibrary = "Corvane Sample Controls";

TOCPaletteSheet* ActiveXPage(TOCCompPalette* P)
{
  for (Integer I = 0; I < P->PageCount(); ++I)
    if (P->Pages(I)->Caption() == "ActiveX") return static_cast<TOCPaletteSheet*>(P->Pages(I));
  return nullptr;
}

TPaletteButton* DialButton(TOCCompPalette* P)
{
  TOCPaletteSheet* Page = ActiveXPage(P);
  if (!Page) return nullptr;
  for (TPaletteButton* B : P->Buttons(Page))
    if (B->ClassName_ == SampleIds::DialClass) return B;
  return nullptr;
}

Integer LineOf(TCheckListBox* List, const String& Text)
{
  return List->Items()->IndexOf(Text);
}

// A real click on the check box of a line.
void ClickCheckBox(TCheckListBox* List, Integer Line)
{
  RECT R{};
  SendMessageW(List->Handle(), LB_GETITEMRECT, WPARAM(Line), reinterpret_cast<LPARAM>(&R));
  ClickAt(List->ClientToScreen(TPoint{R.left + 6, (R.top + R.bottom) / 2}));
}

TEST(PackageConfig, TheActiveXPagePutsTheSampleOnThePaletteAndTakesItOff)
{
  TOwnSettings OwnSettings{"Packages test"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TOCCompPalette* P = Main->Palette;
  ASSERT_EQ(ActiveXPage(P), nullptr) << "nothing known yet";
  const Integer PagesBefore = P->PageCount();

  TMenuItem* Item = Main->Item("&Packages/ActiveX");
  ASSERT_NE(Item, nullptr);
  ASSERT_TRUE(Item->Enabled());
  Item->Click();
  TPackCfgForm* Dialog = PackageConfigForm();
  ASSERT_NE(Dialog, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Dialog->HandleAllocated() && IsWindowVisible(Dialog->Handle()); }));
  SetForegroundWindow(Dialog->Handle());
  Pump(60);
  EXPECT_EQ(Dialog->Caption(), "Packages/ActiveX");
  EXPECT_EQ(Dialog->PageControl1->ActivePage(), Dialog->ActiveXPage);
  EXPECT_FALSE(Dialog->PackagesPage->TabVisible()) << "this program runs without run-time packages";
  EXPECT_FALSE(Dialog->AddButton->Enabled());
  EXPECT_FALSE(Dialog->RemoveButton->Enabled());
  TCheckListBox* List = Dialog->ActiveXList;
  const Integer Line = LineOf(List, SampleLibrary);
  ASSERT_GE(Line, 0) << List->Items()->Text();
  EXPECT_FALSE(List->Checked(Line));

  // Checked by a click on its box: the palette gets the page with the dial's button and glyph.
  ClickCheckBox(List, Line);
  ASSERT_TRUE(List->Checked(Line));
  EXPECT_TRUE(OCApplication->IsKnownActiveX(StringToGUID(SampleIds::Library)));
  EXPECT_NE(Dialog->StatusBar1->Panels()->Items(0)->Text().find("CorvaneSample.ocx"), String::npos)
      << "the status shows the library's server";
  TPaletteButton* Dial = DialButton(P);
  ASSERT_NE(Dial, nullptr);
  EXPECT_EQ(Dial->Hint(), "Dial");
  EXPECT_EQ(Dial->Tag(), -2);
  ASSERT_FALSE(Dial->Glyph()->Empty());
  // Its glyph is the control's bitmap, not the palette's question mark.
  bool Differs = Dial->Glyph()->Width() != P->UnknownGlyph()->Width() || Dial->Glyph()->Height() != P->UnknownGlyph()->Height();
  for (Integer Y = 0; !Differs && Y < Dial->Glyph()->Height(); ++Y)
    for (Integer X = 0; !Differs && X < Dial->Glyph()->Width(); ++X)
      Differs = Dial->Glyph()->Canvas()->Pixels(X, Y) != P->UnknownGlyph()->Canvas()->Pixels(X, Y);
  EXPECT_TRUE(Differs);
  if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS")) {
    Screenshots::WriteShot(Screenshots::SettledCapture(Dialog), String(Dir) + "\\PackagesActiveX.bmp");
  }

  // The button, pressed for real, then a click on a designed form: a dial there.
  Main->DocumentManager->NewForm();
  TOCFormDesigner* D = Main->DocumentManager->Documents().back();
  P->SetActivePage(ActiveXPage(P));
  Pump(60);
  SetForegroundWindow(Main->Handle());
  Pump(60);
  ClickAt(Dial->ClientToScreen(TPoint{13, 13}));
  EXPECT_EQ(ChosenClass, SampleIds::DialClass);
  SetForegroundWindow(D->DesignedForm()->Handle());
  Pump(60);
  ClickAt(D->DesignedForm()->ClientToScreen(TPoint{40, 40}));
  auto* Holder = dynamic_cast<TOCOLEControl*>(D->DesignedForm()->FindComponent("Dial1"));
  ASSERT_NE(Holder, nullptr);
  EXPECT_FALSE(Holder->IsPlaceholder());
  EXPECT_TRUE(P->ArrowSelected) << "back to the arrow after one insertion";
  if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS")) {
    Screenshots::WriteShot(Screenshots::SettledCapture(Main), String(Dir) + "\\PaletteActiveX.bmp");
  }

  // A second process of the environment starts with the page.
  SetEnvironmentVariableW(ToWide(SettingsVariable).c_str(), ToWide(OwnSettings.Base()).c_str());
  EXPECT_EQ(RunThisTestProgram("PackageConfigSecondProcess.DISABLED_FindsTheActiveXPage"), 0)
      << "the second process found no ActiveX page (its output is above)";
  SetEnvironmentVariableW(ToWide(SettingsVariable).c_str(), nullptr);

  // Unchecked by its box: the buttons and the page go.
  SetForegroundWindow(Dialog->Handle());
  Pump(60);
  ClickCheckBox(List, Line);
  EXPECT_FALSE(List->Checked(Line));
  EXPECT_FALSE(OCApplication->IsKnownActiveX(StringToGUID(SampleIds::Library)));
  EXPECT_EQ(ActiveXPage(P), nullptr);
  EXPECT_EQ(P->PageCount(), PagesBefore) << "the other pages stay";

  // Closed, it is freed.
  Dialog->Close();
  Application->ProcessMessages();
  EXPECT_EQ(PackageConfigForm(), nullptr);
  Answers.Answer(mrNo);
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

TEST(PackageConfigSecondProcess, DISABLED_FindsTheActiveXPage)
{
  const char* Base = std::getenv(SettingsVariable);
  ASSERT_NE(Base, nullptr);
  RegistryBasePath = Base;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TPaletteButton* Dial = DialButton(Main->Palette);
  EXPECT_NE(Dial, nullptr);
  if (Dial) EXPECT_EQ(Dial->Hint(), "Dial");
  Answers.Answer(mrNo);
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  RegistryBasePath = DefaultRegistryBasePath;
}

}  // namespace
