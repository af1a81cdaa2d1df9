// The "Packages/ActiveX" window from the View menu. Its ActiveX page lists the installed controls' type
// libraries; a real click on the sample's line puts its Dial on the palette's "ActiveX" page with its own
// glyph, the button inserts a dial into a designed form, a second process of the environment finds the
// page, and unchecking the line takes the page away again. Its Packages page, with a package loader, by
// real clicks and keys: packages added through the open dialog, loaded and unloaded by their boxes,
// removed, and the list kept in the setting "Packages".
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <variant>

#include "IdeInput.h"
#include "PackageFixtures.h"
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
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace IdeInput;

namespace {

namespace fs = std::filesystem;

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

// The setting as the registry holds it: comma text entries, each ended by character 1.
String StoredList()
{
  Variant Value;
  ReadFromRegistry("Packages", Variant(String()), Value);
  return VarToStr(Value);
}

TEST(PackageConfig, ThePackagesPageAddsLoadsUnloadsAndRemovesByRealInput)
{
  TOwnSettings OwnSettings{"Packages page test"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TOCCompPalette* P = Main->Palette;
  const std::vector<String> Palette = PaletteState(P);
  const String Required = FixturePackage("Required.dpl"), Lamps = FixturePackage("Lamps.dpl"),
               MoreLamps = FixturePackage("MoreLamps.dpl");
  ASSERT_EQ(Lamps.find_first_of(" ,\""), String::npos) << "the expected values below hold the paths unquoted";
  // Kept from before: one package, not loaded; the loader made as the main window makes it.
  WriteToRegistry("Packages", Variant("\"Required fixture\"," + Required + ",0\x01"));
  auto* Loader = new TSharingLoader(nullptr);
  Loader->SetUseRegistry(true);
  Loader->SetIniSection("Packages");
  Loader->SetOptions({});
  Loader->LoadList();
  Loader->SaveList();
  Loader->SetOptions({plAutoSave, plAutoUpdate});
  ASSERT_EQ(Loader->Count(), 1);

  Main->Item("&Packages/ActiveX")->Click();
  TPackCfgForm* Dialog = PackageConfigForm();
  ASSERT_NE(Dialog, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Dialog->HandleAllocated() && IsWindowVisible(Dialog->Handle()); }));
  SetForegroundWindow(Dialog->Handle());
  Pump(60);
  EXPECT_TRUE(Dialog->PackagesPage->TabVisible());
  EXPECT_EQ(Dialog->PageControl1->ActivePage(), Dialog->PackagesPage);
  EXPECT_TRUE(Dialog->AddButton->Enabled() && Dialog->RemoveButton->Enabled());
  TCheckListBox* List = Dialog->PackageList;
  EXPECT_EQ(Lines(List), (std::vector<String>{"[ ] Required fixture"}));

  // "Add package": the open dialog offers the packages, several at once; the one chosen loads, its line is
  // checked and selected, and its class is on the palette.
  Answers.AnswerFiles({Lamps});
  ClickAt(CentreOf(Dialog->AddButton));
  ASSERT_EQ(Answers.Pending(), 0);
  const TFileQuestion& Open = std::get<TFileQuestion>(Answers.Questions().back().Dialog);
  EXPECT_EQ(Open.Filter, "Packages|*.dpl");
  for (Cardinal Flag : {Cardinal(OFN_ALLOWMULTISELECT), Cardinal(OFN_FILEMUSTEXIST), Cardinal(OFN_HIDEREADONLY)})
    EXPECT_TRUE(Open.Flags & Flag) << Flag;
  EXPECT_EQ(Lines(List), (std::vector<String>{"[ ] Required fixture", "[x] Lamp fixture"}));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Dialog->StatusBar1->Panels()->Items(0)->Text(), Lamps);
  EXPECT_TRUE(PaletteHasClass(P, FixtureLamp));
  EXPECT_EQ(StoredList(), "\"Required fixture\"," + Required + ",0\x01\"Lamp fixture\"," + Lamps + ",1\x01");

  // Insert on the list: the same, for the package that requires the first.
  ClickLine(List, 0);
  EXPECT_EQ(Dialog->StatusBar1->Panels()->Items(0)->Text(), Required);
  Answers.AnswerFiles({MoreLamps});
  PressKey(VK_INSERT);
  ASSERT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[ ] Required fixture", "[x] Lamp fixture", "[x] More lamps fixture"}));
  EXPECT_TRUE(PaletteHasClass(P, FixtureMoreLamp));

  // The open dialog cancelled adds nothing; a package of a listed one's file name is refused.
  const size_t Asked = Answers.Questions().size();
  Answers.CancelDialog();
  ClickAt(CentreOf(Dialog->AddButton));
  EXPECT_EQ(Loader->Count(), 3);
  fs::path Copy = fs::temp_directory_path() / ("corvane-packcfg-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(Copy);
  Copy /= "LAMPS.DPL";
  fs::copy_file(fs::path(ToWide(Lamps)), Copy, fs::copy_options::overwrite_existing);
  Answers.AnswerFiles({FromWide(Copy.wstring())});
  Answers.Answer(IDOK);
  ClickAt(CentreOf(Dialog->AddButton));
  ASSERT_EQ(Answers.Pending(), 0);
  ASSERT_EQ(Answers.Questions().size(), Asked + 3);
  EXPECT_EQ(Answers.Questions().back().Text,
            "Can't install package " + FromWide(Copy.wstring()) + "\r\nbecause package " + Lamps + " has the same base name");
  EXPECT_EQ(Loader->Count(), 3);
  std::error_code Ignored;
  fs::remove_all(Copy.parent_path(), Ignored);

  // Unchecking the first lamps unloads the package that requires it too: both lines unchecked, the page gone.
  TakeFixtureLog();
  ClickCheckBox(List, 1);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[ ] Required fixture", "[ ] Lamp fixture", "[ ] More lamps fixture"}));
  EXPECT_EQ(TakeFixtureLog(), "MoreLamps- Lamps- ");
  EXPECT_FALSE(ModuleLoaded("Lamps.dpl") || ModuleLoaded("MoreLamps.dpl"));
  EXPECT_EQ(PaletteState(P), Palette);
  EXPECT_EQ(StoredList(), "\"Required fixture\"," + Required + ",0\x01\"Lamp fixture\"," + Lamps +
                              ",0\x01\"More lamps fixture\"," + MoreLamps + ",0\x01");
  // Checking the required one loads it.
  ClickCheckBox(List, 0);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Required fixture", "[ ] Lamp fixture", "[ ] More lamps fixture"}));
  EXPECT_TRUE(ModuleLoaded("Required.dpl"));
  EXPECT_EQ(TakeFixtureLog(), "Required+ RegisterRequired ");
  // Checking a lamp whose unload the user then refuses by Cancel shows it checked again.
  ClickCheckBox(List, 1);
  ASSERT_TRUE(Loader->PackageLoaded(1));
  Main->DocumentManager->NewForm();
  Main->DocumentManager->Documents().back()->SetModified(true);
  SetForegroundWindow(Dialog->Handle());
  Pump(60);
  Answers.Answer(mrCancel);
  ClickCheckBox(List, 1);
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Required fixture", "[x] Lamp fixture", "[ ] More lamps fixture"}));
  EXPECT_TRUE(PaletteHasClass(P, FixtureLamp));

  if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
    Screenshots::WriteShot(Screenshots::SettledCapture(Dialog), String(Dir) + "\\PackagesPage.bmp");

  // Remove with no line selected does nothing.
  List->SetItemIndex(-1);
  const size_t Before = Answers.Questions().size();
  ClickAt(CentreOf(Dialog->RemoveButton));
  EXPECT_EQ(Loader->Count(), 3);
  EXPECT_EQ(Answers.Questions().size(), Before);
  // Delete on the selected line: unloaded (the open document closed, its changes dropped) and removed; the
  // selection stays at its index.
  ClickLine(List, 1);
  Answers.Answer(mrNo);  // the modified document is closed without saving
  PressKey(VK_DELETE);
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Required fixture", "[ ] More lamps fixture"}));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_FALSE(ModuleLoaded("Lamps.dpl"));
  EXPECT_EQ(PaletteState(P), Palette);
  // The last line removed by the button: the selection moves to the line before.
  ClickAt(CentreOf(Dialog->RemoveButton));
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Required fixture"}));
  EXPECT_EQ(List->ItemIndex(), 0);

  Dialog->Close();
  Application->ProcessMessages();
  EXPECT_EQ(PackageConfigForm(), nullptr);
  // At the end the list is saved as it is, and the packages are unloaded.
  delete Loader;
  EXPECT_EQ(StoredList(), "\"Required fixture\"," + Required + ",1\x01");
  EXPECT_FALSE(ModuleLoaded("Required.dpl"));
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
