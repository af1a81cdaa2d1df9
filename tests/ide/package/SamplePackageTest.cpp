// The sample packages in a program linked as corvane.exe is, on the base package corvbase.dpl: installed, their
// components on the palette, on a form, saved, opened again and run; unloaded without a trace. And what the
// loader refuses as a package: the base package, the program, a package with a class library of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "SampleLights.h"
#include "designer/InspUnit.h"
#include "designer/oinspect.h"
#include "ide/EditUnit.h"
#include "ide/IdeInput.h"
#include "ide/packcfg.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocpload.h"
#include "ide/ocploadList.h"
#include "designer/ocfdes.h"
#include "designer/ocpalet.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/os/Packages.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsTesting.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/StdCtrls.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

namespace {

using WidgetsTesting::PumpUntil;

String ModuleName(HMODULE Module)
{
  wchar_t Path[MAX_PATH] = L"";
  const DWORD Length = GetModuleFileNameW(Module, Path, MAX_PATH);
  const String Full = FromWide(std::wstring(Path, Length));
  return Full.substr(Full.find_last_of("\\/") + 1);
}

TOCPaletteSheet* PalettePage(TOCCompPalette* P, const String& Caption)
{
  for (Integer I = 0; I < P->PageCount(); ++I)
    if (P->Pages(I)->Caption() == Caption) return static_cast<TOCPaletteSheet*>(P->Pages(I));
  return nullptr;
}

std::vector<String> ButtonClasses(TOCCompPalette* P, TOCPaletteSheet* Page)
{
  std::vector<String> Names;
  for (TPaletteButton* B : P->Buttons(Page))
    if (!B->ClassName_.empty()) Names.push_back(B->ClassName_);
  return Names;
}

const String Samples = ProgramPath(CORVANE_SAMPLE_PACKAGES "/CorvaneSamples.dpl");
const String Samples2 = ProgramPath(CORVANE_SAMPLE_PACKAGES "/CorvaneSamples2.dpl");

// The environment as corvane.exe starts it; the package loader is the one its main window makes, told to
// keep no list.
class SamplePackage : public ::testing::Test {
protected:
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  std::string Dir = ScratchDir();
  TMainForm* Main = nullptr;
  TOCPackageLoader* Loader = nullptr;

  void SetUp() override
  {
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
    Loader = GetPackageLoader();
    ASSERT_NE(Loader, nullptr) << "on the base package the main window makes the package loader";
    EXPECT_EQ(Loader->Owner(), Main);
    Loader->SetOptions({});
  }
  void TearDown() override
  {
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    Main->DocumentManager->CloseAll();
    Application->ProcessMessages();
    delete Main;
    Application->ProcessMessages();
  }
  TCorvaneDesigner2* Only()
  {
    EXPECT_EQ(Main->DocumentManager->Documents().size(), 1u);
    return Main->DocumentManager->Documents().empty()
               ? nullptr
               : dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->Documents().front());
  }
};

TEST(BasePackage, TheProgramsClassLibraryIsTheBasePackage)
{
  EXPECT_TRUE(ClassLibraryInPackage());
  EXPECT_TRUE(IsVclPackageLoaded());
  EXPECT_EQ(LowerCase(ModuleName(ClassLibraryModule())), "corvbase.dpl");
  // The built-in classes are the base's, the program's glyphs are found for them.
  EXPECT_EQ(FindClassHInstance(TForm::StaticClass()), ClassLibraryModule());
  // One runtime for all: what the base allocates, the program frees, and its exceptions reach the program.
  EXPECT_NE(GetModuleHandleW(L"libstdc++-6.dll"), nullptr);
  try {
    StrToInt("twelve");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_NE(String(E.what()).find("twelve"), String::npos);
  }
}

TEST_F(SamplePackage, ItsComponentsFollowTheUserFromThePaletteToRunAndGoWhenItIsUnloaded)
{
  ASSERT_EQ(Loader->AddPackage(Samples, true), 0);
  ASSERT_TRUE(Loader->PackageLoaded(0)) << (Answers.Questions().empty() ? "" : Answers.Questions()[0].Text);
  EXPECT_EQ(Loader->PackageDesc(0), "Corvane sample components");
  const HMODULE Module = GetModuleHandleW(ToWide(Samples).c_str());
  ASSERT_NE(Module, nullptr);
  TClass Light = GetClass("TTrafficLight");
  ASSERT_NE(Light, nullptr);
  EXPECT_EQ(FindClassHInstance(Light), Module);
  EXPECT_EQ(Light->ClassParent(), TGraphicControl::StaticClass());

  TOCCompPalette* P = Main->Palette;
  TOCPaletteSheet* Page = PalettePage(P, "Samples");
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(ButtonClasses(P, Page), (std::vector<String>{"TTrafficLight", "TLightCycler"}));
  for (TPaletteButton* B : P->Buttons(Page)) {
    if (B->ClassName_.empty()) continue;
    EXPECT_EQ(B->Module, THandle(Module)) << B->ClassName_;
    EXPECT_EQ(B->Glyph()->Width(), 24) << B->ClassName_ << " has no glyph of its own";
  }

  // On a new form: the light, the verb of the program's registries, the cycler with its editor.
  Main->DocumentManager->NewForm();
  TCorvaneDesigner2* D = Only();
  ASSERT_NE(D, nullptr);
  D->InsertComponentAtCenter("TTrafficLight");
  D->InsertComponentAtCenter("TLightCycler");
  auto* Light1 = dynamic_cast<TTrafficLight*>(D->DesignedForm()->FindComponent("TrafficLight1"));
  auto* Cycler1 = dynamic_cast<TLightCycler*>(D->DesignedForm()->FindComponent("LightCycler1"));
  ASSERT_NE(Light1, nullptr);
  ASSERT_NE(Cycler1, nullptr);
  // The package's verb comes after the program's verbs for every control.
  TActionList* Verbs = OCApplication->Actions();
  Integer Next = Verbs->GetVerbCount(Light1) - 1;
  ASSERT_GE(Next, 0);
  ASSERT_EQ(Verbs->GetVerb(Light1, Next), "Next light");
  Verbs->ExecuteVerb(Light1, Next);
  EXPECT_EQ(Light1->State(), lsAmber);
  SetObjectProp(Cycler1, "Light", Light1);
  SetOrdProp(Cycler1, "Interval", 250);  // the package's code, reached through its published members
  std::unique_ptr<TComponentEditor> Editor = GetComponentEditor(Cycler1, D);
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->GetVerbCount(), 1);
  EXPECT_EQ(Editor->GetVerb(0), "Cycle once");
  Editor->ExecuteVerb(0);
  EXPECT_EQ(Light1->State(), lsRed);
  Editor.reset();

  // Saved, closed, opened again: the same components, the unit using SampleLights.
  const std::string Pas = Dir + "\\lights.pas";
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(Main->DocumentManager->SaveDocument());
  ASSERT_TRUE(Main->DocumentManager->CloseAll());
  Application->ProcessMessages();
  Main->DocumentManager->OpenFile(Pas);
  D = Only();
  ASSERT_NE(D, nullptr);
  Light1 = dynamic_cast<TTrafficLight*>(D->DesignedForm()->FindComponent("TrafficLight1"));
  Cycler1 = dynamic_cast<TLightCycler*>(D->DesignedForm()->FindComponent("LightCycler1"));
  ASSERT_NE(Light1, nullptr);
  ASSERT_NE(Cycler1, nullptr);
  EXPECT_EQ(Light1->State(), lsRed);
  EXPECT_EQ(Cycler1->Light(), Light1);
  EXPECT_EQ(GetOrdProp(Cycler1, "Interval"), 250);

  // Run: the running form has its own light, turned by its own cycler.
  TLightState RunState = lsRed;
  bool RanWithLight = false;
  Answers.RunForm([&](TCustomForm& Form) {
    auto* L = dynamic_cast<TTrafficLight*>(Form.FindComponent("TrafficLight1"));
    RanWithLight = L && L != Light1;
    if (L) PumpUntil([&] { return L->State() != lsRed; }, 3000);
    if (L) RunState = L->State();
    Form.Close();
  });
  Main->Execute("&Run");
  EXPECT_TRUE(RanWithLight);
  EXPECT_EQ(RunState, lsGreen);
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1u; }));

  // Unloaded with the form closed: page, classes and module gone.
  ASSERT_TRUE(Main->DocumentManager->CloseAll());
  Application->ProcessMessages();
  Loader->SetLoaded(0, false);
  EXPECT_FALSE(Loader->PackageLoaded(0));
  EXPECT_EQ(PalettePage(P, "Samples"), nullptr);
  EXPECT_EQ(GetClass("TTrafficLight"), nullptr);
  EXPECT_EQ(GetClass("TLightCycler"), nullptr);
  EXPECT_EQ(GetModuleHandleW(ToWide(Samples).c_str()), nullptr);
  EXPECT_EQ(Answers.Pending(), 0);
}

// The same road as a user takes it, by real clicks and keys: the package added in the packages window, its
// components placed from the palette, the light's verb chosen from the form's menu, the cycler's light picked
// and the light's OnChange written in the inspector and editor; saved, reopened, run. Then the package is
// unchecked with the form modified: Cancel keeps it, Yes saves and closes the form and unloads it, and the
// saved form no longer opens.
TEST_F(SamplePackage, AUserTakesItsComponentsFromThePaletteToRunAndUnloadsItByRealInput)
{
  using namespace IdeInput;
  WidgetsTesting::TDesktopInputLock Lock;
  TOwnSettings Settings{"Sample package input test"};
  const auto Shot = [](const char* Name) {
    if (const char* Folder = std::getenv("CORVANE_SCREENSHOTS"))
      Screenshots::WriteShot(Screenshots::Capture(GetDesktopWindow()), String(Folder) + "\\" + Name + ".bmp");
  };
  // The list is written at each change, as the program's loader does, into this test's own settings.
  Loader->SetOptions({plAutoUpdate});
  const auto StoredList = [] {
    Variant Value;
    ReadFromRegistry("Packages", Variant(String()), Value);
    return VarToStr(Value);
  };
  const auto ListOfSamples = [&](bool Loaded) {
    const TPackageEntry Entry{"Corvane sample components", Samples, Loaded};
    return PackageListToRegistry(WritePackageList(std::span<const TPackageEntry>(&Entry, 1)));
  };
  Main->SetBounds(0, 0, 1000, Main->Height());
  TAInspForm* Inspector = GetInspectorForm();
  Inspector->SetBounds(0, 130, 300, 630);
  Inspector->SelectTab(0);
  Inspector->Show();
  TOCCompPalette* P = Main->Palette;

  // Step 1: "Add package" in the packages window, the file chosen in the open dialog.
  Main->Item("&Packages/ActiveX")->Click();
  TPackCfgForm* Dialog = PackageConfigForm();
  ASSERT_NE(Dialog, nullptr);
  Dialog->SetBounds(760, 130, 296, 317);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Dialog));
  Answers.AnswerFiles({Samples});
  ClickAt(CentreOf(Dialog->AddButton));
  ASSERT_EQ(Answers.Pending(), 0);
  TCheckListBox* List = Dialog->PackageList;
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Corvane sample components"}));
  ASSERT_TRUE(Loader->PackageLoaded(0));
  EXPECT_EQ(StoredList(), ListOfSamples(true));
  ASSERT_NE(PalettePage(P, "Samples"), nullptr);
  EXPECT_EQ(ButtonClasses(P, PalettePage(P, "Samples")), (std::vector<String>{"TTrafficLight", "TLightCycler"}));

  // Step 2: a new form; the light, the cycler and a label, each by its palette button and a click on the form.
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('N', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1u; }));
  TCorvaneDesigner2* D = Only();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  Form->SetBounds(320, 160, 420, 300);
  if (EditForm) EditForm->SetBounds(320, 480, 600, 200);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  auto* Light = dynamic_cast<TTrafficLight*>(PlaceFromPalette(P, Form, "TTrafficLight", "TrafficLight1", {30, 30}));
  ASSERT_NE(Light, nullptr);
  EXPECT_EQ(Light->BoundsRect().TopLeft(), (TPoint{30, 30}));
  ASSERT_NE(PlaceFromPalette(P, Form, "TLightCycler", "LightCycler1", {200, 30}), nullptr);
  ASSERT_NE(PlaceFromPalette(P, Form, "TLabel", "Label1", {200, 150}), nullptr);
  const String Unit = IdeInput::Text(*D->MemoSource);
  EXPECT_NE(Unit.find("SampleLights"), String::npos) << Unit;
  EXPECT_NE(Unit.find("    TrafficLight1: TTrafficLight;\r\n    LightCycler1: TLightCycler;\r\n"), String::npos) << Unit;
  Shot("SamplesPlaced");

  // The light's verb from the form's menu turns it amber.
  const TPoint LightCentre = Form->ClientToScreen({30 + Light->Width() / 2, 30 + Light->Height() / 2});
  ClickAt(LightCentre);
  ASSERT_EQ(Light->State(), lsGreen);
  EXPECT_TRUE(ChooseFromContextMenu(LightCentre, "Next light"));
  EXPECT_EQ(Light->State(), lsAmber);

  // OnChange by a double-click in the inspector's events, its line typed in the editor.
  ClickAt(LightCentre);
  Inspector->SelectTab(1);
  {
    const Integer Row = Inspector->Properties->FindRow("OnChange");
    ASSERT_GE(Row, 0);
    ClickAt(ValuePoint(Inspector->Properties, Row), 2);
  }
  ASSERT_TRUE(PumpUntil([&] { return D->MethodExists("TrafficLight1Change"); }));
  ASSERT_NE(EditForm, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == EditForm->Handle(); }));
  TypeText("  Label1.Caption := 'changed';");
  EXPECT_NE(IdeInput::Text(*D->MemoSource).find("begin\r\n  Label1.Caption := 'changed';\r\nend;"), String::npos)
      << IdeInput::Text(*D->MemoSource);

  // The cycler's Light picked from its list, its Interval typed.
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  ClickAt(Form->ClientToScreen({210, 40}));
  Inspector->SelectTab(0);
  PickInRow(Inspector->Properties, "Light", "TrafficLight1");
  TypeIntoRow(Inspector->Properties, "Interval", "100");
  auto* Cycler = dynamic_cast<TLightCycler*>(Form->FindComponent("LightCycler1"));
  ASSERT_NE(Cycler, nullptr);
  EXPECT_EQ(Cycler->Light(), Light);
  EXPECT_EQ(GetOrdProp(Cycler, "Interval"), 100);

  // Saved by Ctrl+S, closed by File ▸ Close, opened by Ctrl+O: all there.
  const std::string Pas = Dir + "\\lights.pas";
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('S', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return FileExists(Pas) && !D->GetModified(); }));
  QueueKey('F', {VK_MENU});
  QueueKey('C');
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().empty(); }));
  Answers.AnswerFiles({Pas});
  PressKey('O', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1u; }));
  D = Only();
  ASSERT_NE(D, nullptr);
  Form = D->DesignedForm();
  Light = dynamic_cast<TTrafficLight*>(Form->FindComponent("TrafficLight1"));
  Cycler = dynamic_cast<TLightCycler*>(Form->FindComponent("LightCycler1"));
  ASSERT_TRUE(Light && Cycler && Form->FindComponent("Label1"));
  EXPECT_EQ(Light->State(), lsAmber);
  EXPECT_EQ(Cycler->Light(), Light);
  EXPECT_EQ(D->GetMethodName(GetMethodProp(Light, "OnChange")), "TrafficLight1Change");

  // F9: at Run the cycler turns the running form's light, and its handler changes the label.
  String RunCaption;
  bool Turned = false;
  Answers.RunForm([&](TCustomForm& Running) {
    auto* L = dynamic_cast<TTrafficLight*>(Running.FindComponent("TrafficLight1"));
    auto* Label = dynamic_cast<TLabel*>(Running.FindComponent("Label1"));
    if (L && Label) {
      Turned = PumpUntil([&] { return L->State() != lsAmber && Label->Caption() == "changed"; }, 3000);
      RunCaption = Label->Caption();
    }
    Running.Close();
  });
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return !RunCaption.empty(); }, 5000));
  EXPECT_TRUE(Turned);
  EXPECT_EQ(RunCaption, "changed");
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1u; }));

  // Step 5: the form modified, the package's line unchecked. Cancel to the question: still loaded.
  D = Only();
  ASSERT_NE(D, nullptr);
  Form = D->DesignedForm();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  ClickAt(Form->ClientToScreen({100, 200}));
  TypeIntoRow(Inspector->Properties, "Caption", "Lights");
  ASSERT_TRUE(D->GetModified());
  ASSERT_TRUE(WidgetsTesting::ShowActive(Dialog));
  const size_t Asked = Answers.Questions().size();
  Answers.Answer(mrCancel);
  ClickCheckBox(List, 0);
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_EQ(Answers.Questions().size(), Asked + 1);
  EXPECT_EQ(Answers.Questions().back().Text, "Save changes to " + D->BaseFileName() + "?");
  EXPECT_EQ(Lines(List), (std::vector<String>{"[x] Corvane sample components"}));
  EXPECT_TRUE(Loader->PackageLoaded(0));
  EXPECT_EQ(StoredList(), ListOfSamples(true));
  EXPECT_NE(PalettePage(P, "Samples"), nullptr);
  EXPECT_EQ(Main->DocumentManager->Documents().size(), 1u);
  Shot("SamplesUnloadCancelled");

  // Yes: saved, closed, the page and the module gone.
  Answers.Answer(mrYes);
  ClickCheckBox(List, 0);
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Lines(List), (std::vector<String>{"[ ] Corvane sample components"}));
  EXPECT_FALSE(Loader->PackageLoaded(0));
  EXPECT_EQ(StoredList(), ListOfSamples(false));
  EXPECT_TRUE(Main->DocumentManager->Documents().empty());
  EXPECT_EQ(PalettePage(P, "Samples"), nullptr);
  EXPECT_EQ(GetClass("TTrafficLight"), nullptr);
  EXPECT_EQ(GetModuleHandleW(ToWide(Samples).c_str()), nullptr);
  EXPECT_NE(FormText(ChangeFileExt(Pas, ".dfm")).find("Caption = 'Lights'"), std::string::npos);
  Shot("SamplesUnloaded");

  // The saved form now names a class nobody has: Cancel to that opens nothing, and the failure is reported.
  Answers.AnswerFiles({Pas});
  Answers.Answer(IDCANCEL);
  Answers.Answer(IDOK);
  const size_t Opening = Answers.Questions().size();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('O', {VK_CONTROL});
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_EQ(Answers.Questions().size(), Opening + 3) << "the open dialog and two boxes";
  EXPECT_EQ(Answers.Questions()[Opening + 1].Caption, "Open form error");
  EXPECT_EQ(Answers.Questions()[Opening + 1].Text, "Class TTrafficLight not found");
  EXPECT_EQ(Answers.Questions().back().Text, "Class TTrafficLight not found.");
  EXPECT_TRUE(Main->DocumentManager->Documents().empty());
  Loader->SetOptions({});
  Dialog->Close();
  Application->ProcessMessages();
}

// The second package requires the first: loading it needs the first loaded; its light derives from the
// first's class, and unloading the first takes the second with it.
TEST_F(SamplePackage, ARequiredPackageIsSharedAndUnloadedAfterItsDependent)
{
  ASSERT_EQ(Loader->AddPackage(Samples, true), 0);
  ASSERT_EQ(Loader->AddPackage(Samples2, true), 1);
  ASSERT_TRUE(Loader->PackageLoaded(0) && Loader->PackageLoaded(1));
  TClass Blinking = GetClass("TBlinkingLight");
  ASSERT_NE(Blinking, nullptr);
  EXPECT_EQ(Blinking->ClassParent(), GetClass("TTrafficLight"));
  EXPECT_EQ(ButtonClasses(Main->Palette, PalettePage(Main->Palette, "Samples")),
            (std::vector<String>{"TTrafficLight", "TLightCycler", "TBlinkingLight"}));
  // Each lists the packages it links, the base among them. The base is never loaded as a listed package (it
  // is refused as one), so its name in these lists makes no unload wait for another.
  EXPECT_EQ(Loader->Item(0)->RequirePackages()->CommaText(), "corvbase");
  EXPECT_EQ(Loader->Item(1)->RequirePackages()->CommaText(), "corvbase,CorvaneSamples");

  // Unloading the first takes the second without a question: no document is open.
  Loader->SetLoaded(0, false);
  EXPECT_TRUE(Answers.Questions().empty());
  EXPECT_FALSE(Loader->PackageLoaded(0) || Loader->PackageLoaded(1));
  EXPECT_EQ(GetClass("TBlinkingLight"), nullptr);
  EXPECT_EQ(GetModuleHandleW(ToWide(Samples2).c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleW(ToWide(Samples).c_str()), nullptr);
  EXPECT_EQ(PalettePage(Main->Palette, "Samples"), nullptr);
}

// What is no package of this program is refused with one box naming the file and why, and nothing of it
// stays: the base package and the program stay loaded, as they were.
TEST_F(SamplePackage, TheBaseTheProgramAndAnotherLibrarysPackageAreRefused)
{
  wchar_t Path[MAX_PATH] = L"";
  GetModuleFileNameW(GetModuleHandleW(L"corvbase.dpl"), Path, MAX_PATH);
  const String Base = FromWide(Path);
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  const String Self = FromWide(Path);
  struct TCase {
    String Path;
    String Reason;
  };
  const TCase Cases[] = {{Base, "corvbase.dpl is not a package"},
                         {Self, "package_tests.exe is not a package"},
                         {ProgramPath(CORVANE_EXE), "corvane.exe is not a package"},
                         {ProgramPath(OWN_LIBRARY_PACKAGE), "OwnLibrary.dpl was built on another copy of the class library"}};
  const Integer Pages = Main->Palette->PageCount();
  const size_t Classes = RegisteredClasses().size();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path);
    const size_t Asked = Answers.Questions().size();
    Answers.Answer(IDOK);
    const Integer Index = Loader->AddPackage(C.Path, true);
    ASSERT_GE(Index, 0);
    EXPECT_FALSE(Loader->PackageLoaded(Index));
    ASSERT_EQ(Answers.Questions().size(), Asked + 1);
    const String Text = Answers.Questions().back().Text;
    EXPECT_EQ(Text.rfind("Error during package ", 0), 0u) << Text;
    EXPECT_NE(Text.find(C.Reason), String::npos) << Text;
    Loader->RemovePackage(Index);
  }
  EXPECT_EQ(Main->Palette->PageCount(), Pages);
  EXPECT_EQ(RegisteredClasses().size(), Classes);
  EXPECT_NE(GetModuleHandleW(L"corvbase.dpl"), nullptr);
  EXPECT_EQ(GetModuleHandleW(ToWide(ProgramPath(OWN_LIBRARY_PACKAGE)).c_str()), nullptr);
}

}  // namespace
