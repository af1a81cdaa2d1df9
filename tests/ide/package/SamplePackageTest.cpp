// The sample packages in a program linked as corvane.exe is, on the base package corvbase.dpl: installed, their
// components on the palette, on a form, saved, opened again and run; unloaded without a trace. And what the
// loader refuses as a package: the base package, the program, a package with a class library of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "SampleLights.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocpload.h"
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
  const std::vector<String> Requires = PackageRequires(GetModuleHandleW(ToWide(Samples2).c_str()));
  EXPECT_NE(std::find(Requires.begin(), Requires.end(), "CorvaneSamples"), Requires.end());

  Answers.Answer(mrYes);  // unloading the dependent too
  Loader->SetLoaded(0, false);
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
