// The package loader's list kept in the registry and in an INI file section, its entries checked against
// the files on disk, and a program without run-time packages: nothing loads and the user hears why once.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "IdeInput.h"
#include "PackageFixtures.h"
#include "designer/ocfdes.h"
#include "designer/ocpalet.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "ide/Environment.h"
#include "ide/HalInsp.h"
#include "ide/MainUnit.h"
#include "ide/ocL0.h"
#include "ide/ocL2Designer.h"
#include "ide/ocpload.h"
#include "ide/packcfg.h"
#include "platform/classes/Objects.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CheckLst.h"
#include "platform/win/WinUtils.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A folder of package files and settings of its own, both removed at the end.
struct TPackagesFixture {
  IdeInput::TOwnSettings Settings{"Package loader test"};
  // The process id keeps two test programs running at once out of each other's folder.
  fs::path Folder = fs::temp_directory_path() / ("corvane-packages-" + std::to_string(GetCurrentProcessId()));
  TPackagesFixture() { fs::create_directories(Folder); }
  ~TPackagesFixture()
  {
    // The overload with an error code does not throw for a file that cannot be removed, as a
    // destructor must not; such a file just stays.
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
  }
  // A file of that name in the folder; its full path.
  String File(const String& Name)
  {
    // The name becomes wide characters first, so that the UTF-8 bytes of a name such as
    // "Pak\xC3\xA9te.dpl" are not read in the ANSI code page.
    const fs::path P = Folder / fs::path(ToWide(Name));
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its path is returned. Its text makes a load by Windows fail.
    std::ofstream(P) << "not a library";
    return FromWide(P.wstring());
  }
  // Builds the path and creates nothing, so it also serves for files that a test has the program
  // write later.
  String Missing(const String& Name) { return FromWide((Folder / fs::path(ToWide(Name))).wstring()); }
};

// The first loader is made with new so that it can go in the middle of the test: its place must
// survive a failed second one and be free again after the delete.
TEST(PackageLoader, OneInstanceAtATime)
{
  auto* First = new TOCPackageLoader(nullptr);
  EXPECT_EQ(GetPackageLoader(), First);
  EXPECT_TRUE(First->Options().Contains(plAutoSave) && First->Options().Contains(plAutoLoad));
  try {
    TOCPackageLoader Second(nullptr);
    ADD_FAILURE() << "a second loader was made";
  } catch (const EComponentError& E) {
    // The second loader throws from its constructor, so its destructor does not run;
    // GetPackageLoader must still give the first one.
    EXPECT_EQ(String(E.what()), "Only one instance of TOCPackageLoader can be created");
  }
  EXPECT_EQ(GetPackageLoader(), First);
  // plAutoSave and plAutoLoad are on by default, as checked above. Clearing the options, as the
  // other tests do too, leaves reading and writing the list to the calls made here.
  First->SetOptions({});
  delete First;
  EXPECT_EQ(GetPackageLoader(), nullptr);
  TOCPackageLoader Again(nullptr);
  Again.SetOptions({});
  EXPECT_EQ(GetPackageLoader(), &Again);
}

// The registry's list: entries whose file is gone or whose shape is wrong are dropped, and the next saved
// list is the kept ones, in order, exactly; awkward paths come back as they were.
TEST(PackageLoader, RegistryListKeepsTheEntriesOfExistingFiles)
{
  TPackagesFixture Fx;
  // While the scope lives, the program's questions are answered from Answers and recorded in it,
  // so a test can count them and no box waits for a user.
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  // A comma separates the fields of an entry, so a path or description holding one shows whether
  // it is quoted; the other names try blanks, an apostrophe and a character outside ASCII.
  const String Blanks = Fx.File("with blanks.dpl"), Comma = Fx.File("a,b.dpl"), Quote = Fx.File("it's.dpl"),
               Umlaut = Fx.File("Pak\xC3\xA9te.dpl"), Gone = Fx.Missing("gone.dpl");
  const std::vector<TPackageEntry> Stored{{"Blanks", Blanks, false},   {"Gone", Gone, false},
                                          {"Comma, too", Comma, false}, {"Quote \"q\"", Quote, false},
                                          {"", Umlaut, false}};
  String Text = WritePackageList(Stored);
  // Three entries of wrong shape: two fields, four fields, and a loaded mark of 2 on a file that
  // does exist, so that the mark alone is the reason to drop it. The '\0' after each is added as a
  // character, since inside a string literal it would end the text.
  Text += String("two,fields") + '\0' + "a,b,c,d" + '\0' + "x," + Blanks + ",2" + '\0';
  WriteToRegistry("Packages", Variant(PackageListToRegistry(Text)));

  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  Loader.SetUseRegistry(true);
  // The section's name is also the name of the registry value written above, so it must be set
  // before LoadList.
  Loader.SetIniSection("Packages");
  Loader.LoadList();
  // Eight entries went in: five from Stored and three of wrong shape. Without the missing file and
  // those three, four are left.
  ASSERT_EQ(Loader.Count(), 4);
  EXPECT_EQ(Loader.PackagePath(0), Blanks);
  EXPECT_EQ(Loader.PackageDesc(0), "Blanks");
  EXPECT_EQ(Loader.PackageDesc(1), "Comma, too");
  EXPECT_EQ(Loader.PackageDesc(2), "Quote \"q\"");
  EXPECT_EQ(Loader.PackagePath(3), Umlaut);
  // The entry was stored with an empty description, which is read back as its path.
  EXPECT_EQ(Loader.PackageDesc(3), Umlaut);
  for (Integer I = 0; I < Loader.Count(); ++I) EXPECT_FALSE(Loader.PackageLoaded(I));
  EXPECT_TRUE(Answers.Questions().empty());

  Loader.SaveList();
  Variant Saved;
  ReadFromRegistry("Packages", Variant(String()), Saved);
  // The last entry is now saved with its path as description too, so the saved text differs from
  // the stored one there even for a kept entry.
  const std::vector<TPackageEntry> Kept{Stored[0], Stored[2], Stored[3], {Umlaut, Umlaut, false}};
  EXPECT_EQ(VarToStr(Saved), PackageListToRegistry(WritePackageList(Kept)));
}

// Without run-time packages an entry to be loaded stays listed, not loaded, and the warning is shown once.
TEST(PackageLoader, WithoutRunTimePackagesNothingLoadsAndTheUserHearsItOnce)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  // One answer for three attempts to load: the first AddPackage uses it up, and the second one and
  // SetLoaded must ask nothing more.
  Answers.Answer(IDOK);
  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  // AddPackage gives the entry's index although the load failed: being listed and being loaded are
  // separate.
  EXPECT_EQ(Loader.AddPackage(Fx.File("one.dpl"), true), 0);
  EXPECT_EQ(Loader.AddPackage(Fx.File("two.dpl"), true), 1);
  Loader.SetLoaded(0, true);
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_EQ(Answers.Questions()[0].Text, "Package Loader will not work if application was compiled without packages");
  EXPECT_EQ(Loader.Count(), 2);
  EXPECT_FALSE(Loader.PackageLoaded(0) || Loader.PackageLoaded(1));
  EXPECT_EQ(Loader.Item(0)->Handle, 0);
}

// The two files differ in folder and in letter case alone, which must not be enough to make them
// different packages.
TEST(PackageLoader, SameBaseNameIsRefusedAndRemovingOutsideTheListDoesNothing)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  const String First = Fx.File("Lights.dpl");
  // The folder has to exist first, because opening an output stream creates a file but no folders.
  fs::create_directories(Fx.Folder / "other");
  const String Second = Fx.File("other\\LIGHTS.DPL");
  ASSERT_EQ(Loader.AddPackage(First, false), 0);
  Answers.Answer(IDOK);
  // The refusal is -1 in place of an index, and the box names both full paths so that the user can
  // tell the two files apart.
  EXPECT_EQ(Loader.AddPackage(Second, false), -1);
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_EQ(Answers.Questions()[0].Text,
            "Can't install package " + Second + "\r\nbecause package " + First + " has the same base name");
  EXPECT_EQ(Loader.Count(), 1);
  // One below the list, one just past its end (the count is 1) and one far past it.
  for (Integer Index : {-1, 1, 5}) {
    Loader.RemovePackage(Index);
    EXPECT_EQ(Loader.Count(), 1) << Index;
  }
  Loader.RemovePackage(0);
  EXPECT_EQ(Loader.Count(), 0);
}

// The INI section holds lines without "="; a list longer than 32,000 bytes is read whole and saved whole.
TEST(PackageLoader, IniSectionListIsReadWholePastThirtyTwoThousandBytes)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  const String Ini = Fx.Missing("loader.ini");
  std::vector<TPackageEntry> Entries;
  // The comma in each name also makes the long list depend on quoting, and the files are really
  // created, as LoadList drops entries without one.
  for (int I = 0; I < 300; ++I) {
    const String Name = "package number " + std::to_string(I) + " with a long name, to pass the first buffer.dpl";
    Entries.push_back({"Description of package " + std::to_string(I), Fx.File(Name), false});
  }
  const String Text = WritePackageList(Entries);
  ASSERT_GT(Text.size(), 32000u);
  // Another section of the file, before and after the list's, stays.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"Key", L"Value", ToWide(Ini).c_str()));
  {
    // The block ends the writer before the reader is made: a second loader alive at the same time
    // would throw.
    TOCPackageLoader Writer(nullptr);
    Writer.SetOptions({});
    Writer.SetIniFile(Ini);
    Writer.SetIniSection("Packages");
    for (const TPackageEntry& E : Entries) Writer.AddPackage(E.Path, false);
    // AddPackage takes no description, so these are set afterwards by index. The index matches
    // Entries because all 300 base names differ and none is refused.
    for (size_t I = 0; I < Entries.size(); ++I) Writer.SetPackageDesc(Integer(I), Entries[I].Desc);
    Writer.SaveList();
  }
  TOCPackageLoader Reader(nullptr);
  Reader.SetOptions({});
  Reader.SetIniFile(Ini);
  Reader.SetIniSection("Packages");
  Reader.LoadList();
  ASSERT_EQ(Reader.Count(), Integer(Entries.size()));
  // Comparing the whole text checks order, descriptions and loaded marks of all entries at once.
  EXPECT_EQ(Reader.WritePackageList(), Text);
  EXPECT_EQ(Reader.PackageDesc(299), "Description of package 299");
  wchar_t Value[16] = {};
  GetPrivateProfileStringW(L"Other", L"Key", L"", Value, 16, ToWide(Ini).c_str());
  EXPECT_EQ(std::wstring(Value), L"Value");
  // Saving again replaces the section: one entry left, nothing of the old list after it.
  for (Integer I = Reader.Count() - 1; I > 0; --I) Reader.RemovePackage(I);
  // Entries were removed from the end down to index 1, so the first one stays. The files of the
  // removed ones are still on disk, so any line left over in the section would be read back and
  // counted below.
  Reader.SaveList();
  Reader.LoadList();
  ASSERT_EQ(Reader.Count(), 1);
  EXPECT_EQ(Reader.PackagePath(0), Entries[0].Path);
  EXPECT_TRUE(Answers.Questions().empty());
}

// Good.dpl requires Required.dpl, so unloading the first entry concerns both. The test follows one
// load, one refused unload and one that goes through, reading the fixtures' log at each stage.
TEST(PackageLoader, APackageRegistersAndItsDependentsUnloadFirst)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TSharingLoader Loader(nullptr);
  Loader.SetOptions({});
  // The events take a plain function and a data pointer, so the lambdas capture nothing and reach
  // their state through this struct.
  struct TLog {
    std::vector<THandle> Unloaded;
    THandle Refused = 0;
  } Log;
  const std::vector<THandle>& Unloaded = Log.Unloaded;
  Loader.SetOnPackageUnloaded(TPackageUnloadedEvent(
      [](void* Data, TOCPackageLoader*, THandle H) { static_cast<TLog*>(Data)->Unloaded.push_back(H); }, &Log));
  Loader.SetOnBeforeUnload(TOnBeforeUnloadEvent(
      [](void* Data, TOCPackageLoader*, THandle H, Boolean& CanUnload) {
        // Refuses the one module whose handle is in Refused. With 0 there, no loaded module
        // matches and all may go.
        CanUnload = H != static_cast<TLog*>(Data)->Refused;
      },
      &Log));
  const String Dir = GetCurrentDir();
  // Taking the log also empties it, so what earlier tests left does not get into the comparison.
  TakeFixtureLog();
  ASSERT_EQ(Loader.AddPackage(FixturePackage("Required.dpl"), true), 0);
  ASSERT_EQ(Loader.AddPackage(FixturePackage("Good.dpl"), true), 1);
  EXPECT_TRUE(Answers.Questions().empty());
  // The mark + is a unit starting and - one stopping. Required is started and registered before
  // Good; within Good both units start before anything registers.
  EXPECT_EQ(TakeFixtureLog(), "Required+ RegisterRequired A+ B+ RegisterA CorvaneRegisterA ");
  EXPECT_EQ(GetCurrentDir(), Dir);
  ASSERT_TRUE(Loader.PackageLoaded(0) && Loader.PackageLoaded(1));
  // The handles are kept now because an entry's Handle is 0 once its package is unloaded, and the
  // order of unloading is compared with them later.
  const THandle Good = Loader.Item(1)->Handle, Required = Loader.Item(0)->Handle;
  EXPECT_EQ(Good, THandle(GetModuleHandleW(L"Good.dpl")));
  EXPECT_EQ(Loader.PackageDesc(1), "Good fixture \xC3\xA9");
  EXPECT_EQ(Loader.Item(1)->RequirePackages()->CommaText(), "Required");
  EXPECT_NE(Loader.Item(0)->EditorGroup, Loader.Item(1)->EditorGroup);
  // The loader loaded this module itself, so it may free it; a module that was there before gets
  // SkipUnload set.
  EXPECT_FALSE(Loader.Item(1)->SkipUnload);

  // Refused for the package that requires it: both stay as they were.
  Log.Refused = Good;
  // The refusal comes from the dependent, not from the package asked for. The empty log shows that
  // it is known before any unit is stopped, so there is nothing to undo.
  Loader.SetLoaded(0, false);
  EXPECT_TRUE(Loader.PackageLoaded(0) && Loader.PackageLoaded(1));
  EXPECT_EQ(TakeFixtureLog(), "");
  EXPECT_TRUE(Unloaded.empty());

  Log.Refused = 0;
  Loader.SetLoaded(0, false);
  EXPECT_FALSE(Loader.PackageLoaded(0) || Loader.PackageLoaded(1));
  // The reverse of the start order: B before A within Good, and Required last, as Good still needs
  // it until then.
  EXPECT_EQ(TakeFixtureLog(), "B- A- Required- ");
  EXPECT_EQ(Unloaded, (std::vector<THandle>{Good, Required}));
  EXPECT_FALSE(ModuleLoaded("Good.dpl") || ModuleLoaded("Required.dpl"));
  EXPECT_EQ(Loader.Item(0)->Handle, 0);
  EXPECT_EQ(Loader.Count(), 2);
  EXPECT_TRUE(Answers.Questions().empty());
}

// Each bad package, added by the packages window's button: one box, "Error during package ... loading" and
// why; its line unchecked, its module gone, what it registered taken back (registries and palette as
// before) and the current folder as it was.
TEST(PackageLoader, BadPackagesSayWhyAndChangeNothing)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TSharingLoader Loader(nullptr);
  Loader.SetOptions({});
  ShowPackageConfig();
  TPackCfgForm* Dialog = PackageConfigForm();
  ASSERT_NE(Dialog, nullptr);
  // Both snapshots are taken with the environment started and no package added, so they hold the
  // program's own registrations and each case is compared with the same state.
  const TRegistryState Registries = RegistryState();
  const std::vector<String> Palette = PaletteState(Main->Palette);
  const String Junk = Fx.File("junk.dpl");
  struct Case {
    String Path;
    String Reason;  // a part of the box's second line
    String Log;     // what its units did
  };
  // The cases go from the earliest failure to the latest. The first five run no unit and leave no
  // log; FailingUnit stops the unit that had started; Empty starts and stops without registering;
  // the last two fail while registering, so there the loader has registrations to undo.
  const Case Cases[] = {
      {Junk, "Can't load junk.dpl: ", ""},
      {FixturePackage("NoInfo.dpl"), "NoInfo.dpl is not a package", ""},
      {FixturePackage("OtherLibrary.dpl"), "OtherLibrary.dpl was built on another copy of the class library", ""},
      {FixturePackage("OldInterface.dpl"), "OldInterface.dpl was built for another version of the program", ""},
      {FixturePackage("NeedsGone.dpl"), "Can't load NeedsGone.dpl: ", ""},
      {FixturePackage("FailingUnit.dpl"), "A unit of FailingUnit.dpl failed to start: no database here", "F1+ F1- "},
      {FixturePackage("Empty.dpl"), "Empty.dpl registers nothing", "Empty+ Empty- "},
      {FixturePackage("RaisingRegister.dpl"), "the verb table is full", "Raising+ RegisterRaising Raising- "},
      {FixturePackage("TakenName.dpl"), "A class named TButton already exists",
       "TakenName+ RegisterTakenName TakenName- "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Path);
    // Questions keeps growing over the cases, so each one counts from here.
    const size_t Asked = Answers.Questions().size();
    // The Add button asks for a file first, and the failed load then shows its box: one answer for
    // each.
    Answers.AnswerFiles({C.Path});
    Answers.Answer(IDOK);
    const String Dir = GetCurrentDir();
    TakeFixtureLog();
    Dialog->AddClick(Dialog->AddButton);
    EXPECT_EQ(Answers.Pending(), 0);
    ASSERT_EQ(Answers.Questions().size(), Asked + 2) << "the open dialog and one box";
    const String& Text = Answers.Questions().back().Text;
    // The fixed first line is compared whole. The reason is looked for after it, because Windows
    // words part of the message itself and the path in the first line could otherwise match.
    const String First = "Error during package " + C.Path + " loading\r\n";
    EXPECT_EQ(Text.substr(0, First.size()), First) << Text;
    EXPECT_NE(Text.find(C.Reason, First.size()), String::npos) << Text;
    EXPECT_EQ(TakeFixtureLog(), C.Log);
    // A package that fails stays in the list, unchecked and without a handle.
    ASSERT_EQ(Loader.Count(), 1);
    EXPECT_FALSE(Loader.PackageLoaded(0));
    EXPECT_EQ(Loader.Item(0)->Handle, 0);
    ASSERT_EQ(Dialog->PackageList->Items()->Count(), 1);
    EXPECT_EQ(Dialog->PackageList->Items()->Strings(0), C.Path) << "a package that never loaded has no description";
    EXPECT_FALSE(Dialog->PackageList->Checked(0));
    EXPECT_FALSE(ModuleLoaded(ExtractFileName(C.Path)));
    EXPECT_EQ(GetCurrentDir(), Dir);
    EXPECT_EQ(RegistryState(), Registries);
    EXPECT_EQ(PaletteState(Main->Palette), Palette);
    // Takes the failed entry out again, so that the next case also finds its package at index 0.
    Dialog->RemoveClick(Dialog->RemoveButton);
    EXPECT_EQ(Loader.Count(), 0);
  }
  Dialog->Close();
  // Closed windows are released while messages are processed, so this runs before the main form
  // goes.
  Application->ProcessMessages();
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

// A module the process had loaded itself is registered but never freed by the loader.
TEST(PackageLoader, AModuleLoadedBeforeIsNeverFreed)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TSharingLoader Loader(nullptr);
  Loader.SetOptions({});
  // The test holds its own reference to the module, so the loader finds it already in the process.
  HMODULE Own = LoadLibraryW(ToWide(FixturePackage("Required.dpl")).c_str());
  ASSERT_NE(Own, nullptr);
  // Drops the "Required+" that this load wrote, so the log below shows what the loader caused.
  TakeFixtureLog();
  ASSERT_EQ(Loader.AddPackage(FixturePackage("Required.dpl"), true), 0);
  EXPECT_TRUE(Loader.PackageLoaded(0));
  EXPECT_TRUE(Loader.Item(0)->SkipUnload);
  Loader.SetLoaded(0, false);
  EXPECT_FALSE(Loader.PackageLoaded(0));
  // No "Required+" and no "Required-": the units were running already and the loader leaves them
  // running.
  EXPECT_EQ(TakeFixtureLog(), "RegisterRequired ");
  EXPECT_TRUE(ModuleLoaded("Required.dpl"));
  FreeLibrary(Own);
  // The test's reference was the last one, so the loader left none of its own behind.
  EXPECT_FALSE(ModuleLoaded("Required.dpl"));
}

// Unloading a package that put a class on the palette, in the environment, row by row: whether documents
// are open (one holding a component of the package's class) and what their user answers, a refusal by
// OnBeforeUnload, the package that requires it, and a document closed just before. An unload takes back its
// registrations, buttons and page, frees the modules (the dependent first) and takes the object browser
// away; a form saved with the package's component no longer opens. A refused one changes nothing.
TEST(PackageLoader, UnloadTableInTheEnvironment)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TOCCompPalette* P = Main->Palette;
  TCorvaneReport2* Documents = Main->DocumentManager;
  TSharingLoader Loader(nullptr);
  Loader.SetOptions({});
  // Module is the package to refuse, 0 for none; Asked counts the calls, so a row can check how
  // far the asking went.
  struct TRefusal {
    THandle Module = 0;
    Integer Asked = 0;
  } Refusal;
  Loader.SetOnBeforeUnload(TOnBeforeUnloadEvent(
      [](void* Data, TOCPackageLoader*, THandle H, Boolean& CanUnload) {
        auto* R = static_cast<TRefusal*>(Data);
        ++R->Asked;
        CanUnload = H != R->Module;
      },
      &Refusal));
  const TRegistryState Registries = RegistryState();
  const std::vector<String> Palette = PaletteState(P);
  // Both are listed without being loaded. The rows load and unload them by index, so each row must
  // end with both unloaded.
  ASSERT_EQ(Loader.AddPackage(FixturePackage("Lamps.dpl"), false), 0);
  ASSERT_EQ(Loader.AddPackage(FixturePackage("MoreLamps.dpl"), false), 1);

  // JustClosed is a document already gone from the list whose window still waits for its release.
  enum class TDocument { None, Modified, UsingTheClass, JustClosed };
  enum class TRefuser { Nobody, ThePackage, TheDependent };
  struct Row {
    const char* Name;
    TDocument Document;
    Integer Answer;  // to "Save changes to ...?", 0 when not asked
    bool Dependent;  // MoreLamps.dpl loaded too
    TRefuser Refuser;
    bool Unloads;
  };
  const Row Rows[] = {
      {"no document", TDocument::None, 0, false, TRefuser::Nobody, true},
      {"modified, Yes", TDocument::Modified, mrYes, false, TRefuser::Nobody, true},
      {"modified, No", TDocument::Modified, mrNo, false, TRefuser::Nobody, true},
      {"modified, Cancel", TDocument::Modified, mrCancel, false, TRefuser::Nobody, false},
      {"using the class, Yes", TDocument::UsingTheClass, mrYes, false, TRefuser::Nobody, true},
      {"using the class, No", TDocument::UsingTheClass, mrNo, false, TRefuser::Nobody, true},
      {"using the class, Cancel", TDocument::UsingTheClass, mrCancel, false, TRefuser::Nobody, false},
      {"OnBeforeUnload refusing", TDocument::Modified, 0, false, TRefuser::ThePackage, false},
      {"the dependent first", TDocument::None, 0, true, TRefuser::Nobody, true},
      {"the dependent refused", TDocument::None, 0, true, TRefuser::TheDependent, false},
      {"right after a close", TDocument::JustClosed, 0, false, TRefuser::Nobody, true},
  };
  // Numbers the files of the rows that answer Yes, Lamp1.pas and Lamp2.pas, so that the second
  // does not meet the first's file.
  Integer Saved = 0;
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TakeFixtureLog();
    // A browser open when a package arrives goes: its tree lacks the new classes.
    ShowObjectBrowser();
    ASSERT_NE(ObjectBrowser(), nullptr);
    Loader.SetLoaded(0, true);
    EXPECT_EQ(ObjectBrowser(), nullptr);
    if (R.Dependent) Loader.SetLoaded(1, true);
    ASSERT_TRUE(Loader.PackageLoaded(0));
    ASSERT_EQ(Loader.PackageLoaded(1), R.Dependent);
    EXPECT_TRUE(PaletteHasClass(P, FixtureLamp));
    EXPECT_EQ(PaletteHasClass(P, FixtureMoreLamp), R.Dependent);
    EXPECT_NE(GetClass(FixtureLamp), nullptr);
    EXPECT_EQ(OCApplication->ClassItems()->ModuleOf(GetClass(FixtureLamp)), Loader.Item(0)->Handle);
    ShowObjectBrowser();
    ASSERT_NE(ObjectBrowser(), nullptr);
    EXPECT_NE(ObjectBrowser()->ClassNode(FixtureLamp), nullptr) << "the browser shows the package's class";
    // Read while loaded, as the entries lose their handles on unload. MoreLamps is 0 in a row that
    // does not load it.
    const THandle Lamps = Loader.Item(0)->Handle, MoreLamps = Loader.Item(1)->Handle;
    Refusal.Module = R.Refuser == TRefuser::ThePackage ? Lamps : R.Refuser == TRefuser::TheDependent ? MoreLamps : 0;
    Refusal.Asked = 0;

    HWND ClosedForm = nullptr;
    String SavedFile;
    if (R.Document != TDocument::None) {
      Documents->NewForm();
      TOCFormDesigner* D = Documents->Documents().back();
      if (R.Document == TDocument::Modified) D->SetModified(true);
      else if (R.Document == TDocument::UsingTheClass) {
        // The new component is named after its class without the T and with a number, which gives
        // FixtureLamp1.
        D->InsertComponentAtCenter(FixtureLamp);
        ASSERT_NE(D->DesignedForm()->FindComponent("FixtureLamp1"), nullptr);
        ASSERT_TRUE(D->GetModified());
      } else {
        ClosedForm = D->DesignedForm()->Handle();
        Answers.Answer(mrNo);  // a new form was never saved: its close asks
        ASSERT_TRUE(Documents->CloseDocument());
        ASSERT_TRUE(Documents->Documents().empty());
        // If the window were gone already, the row would not test what it is for: code of the form
        // still running when the package is unloaded.
        ASSERT_TRUE(IsWindow(ClosedForm)) << "its release is still pending";
      }
    }
    // Counted after the document was set up, so the question that closing it asked in the
    // JustClosed row is left out.
    const size_t Asked = Answers.Questions().size();
    if (R.Answer) Answers.Answer(R.Answer);
    // Yes on a form never saved leads on to the save dialog, which needs a file name of its own.
    if (R.Answer == mrYes) {
      SavedFile = Fx.Missing("Lamp" + std::to_string(++Saved) + ".pas");
      Answers.AnswerFiles({SavedFile});
    }
    TakeFixtureLog();
    // OnBeforeUnload is asked before the user is: a row where it refuses has a modified document
    // and yet no question, while a Cancel row still counts one call.
    Loader.SetLoaded(0, false);
    EXPECT_EQ(Answers.Pending(), 0);
    if (R.Answer) {
      ASSERT_GT(Answers.Questions().size(), Asked);
      // 16 is the length of "Save changes to " with its last blank; the document's name after it
      // is not compared.
      EXPECT_EQ(Answers.Questions()[Asked].Text.substr(0, 16), "Save changes to ");
    }
    // Yes counts two, the question and the save dialog; No and Cancel count one; a row without an
    // answer counts none.
    EXPECT_EQ(Answers.Questions().size(), Asked + (R.Answer ? 1 : 0) + (R.Answer == mrYes ? 1 : 0));
    // Every package to go is asked in turn, the dependent first, until one refuses.
    EXPECT_EQ(Refusal.Asked, R.Refuser == TRefuser::Nobody ? 1 + Integer(R.Dependent) : 1);
    if (R.Unloads) {
      EXPECT_FALSE(Loader.PackageLoaded(0) || Loader.PackageLoaded(1));
      EXPECT_FALSE(ModuleLoaded("Lamps.dpl") || ModuleLoaded("MoreLamps.dpl"));
      EXPECT_EQ(TakeFixtureLog(), R.Dependent ? "MoreLamps- Lamps- " : "Lamps- ");
      EXPECT_EQ(RegistryState(), Registries);
      EXPECT_EQ(PaletteState(P), Palette);
      EXPECT_EQ(ObjectBrowser(), nullptr);
      EXPECT_TRUE(Documents->Documents().empty());
      // A window left after the module was freed could still call into its code, so the pending
      // release has to be carried out first.
      if (ClosedForm) EXPECT_FALSE(IsWindow(ClosedForm)) << "the closed form went before the package";
      if (!SavedFile.empty()) {
        EXPECT_TRUE(FileExists(SavedFile));
        // What was saved holds the package's component: without the package it opens nothing.
        if (R.Document == TDocument::UsingTheClass) {
          // Makes sure the file does name the package's class; otherwise the failed opening below
          // would show nothing.
          EXPECT_NE(IdeInput::FormText(ChangeFileExt(SavedFile, ".dfm")).find("object FixtureLamp1: TFixtureLamp"),
                    std::string::npos);
          const size_t Opening = Answers.Questions().size();
          // One answer for the box about the unknown class; Cancel gives up the opening, which
          // then throws.
          Answers.Answer(IDCANCEL);
          EXPECT_ANY_THROW(Documents->OpenFile(SavedFile));
          ASSERT_EQ(Answers.Questions().size(), Opening + 1);
          EXPECT_EQ(Answers.Questions().back().Text, "Class TFixtureLamp not found");
          // Lets a half-opened form be released before the list of documents is checked.
          Application->ProcessMessages();
          EXPECT_TRUE(Documents->Documents().empty());
        }
      }
    } else {
      EXPECT_TRUE(Loader.PackageLoaded(0));
      EXPECT_EQ(Loader.PackageLoaded(1), R.Dependent);
      EXPECT_TRUE(ModuleLoaded("Lamps.dpl"));
      EXPECT_EQ(ModuleLoaded("MoreLamps.dpl"), R.Dependent);
      EXPECT_EQ(TakeFixtureLog(), "");
      EXPECT_TRUE(PaletteHasClass(P, FixtureLamp));
      EXPECT_EQ(PaletteHasClass(P, FixtureMoreLamp), R.Dependent);
      EXPECT_EQ(OCApplication->ClassItems()->ModuleOf(GetClass(FixtureLamp)), Lamps);
      // Checked just for refusals by OnBeforeUnload, which come before the browser is touched;
      // after a Cancel by the user the test says nothing of the browser.
      if (R.Refuser != TRefuser::Nobody) EXPECT_NE(ObjectBrowser(), nullptr) << "nobody was asked";
      if (R.Document == TDocument::UsingTheClass)
        EXPECT_NE(Documents->Documents().back()->DesignedForm()->FindComponent("FixtureLamp1"), nullptr);
      if (R.Document != TDocument::None) {
        ASSERT_EQ(Documents->Documents().size(), 1u) << "the document stays open";
        Answers.Answer(mrNo);  // closed without saving when the package goes below
      }
      // With the refusal lifted, the same call now goes through, which shows that a refused unload
      // does not block a later one and leaves the next row a clean start.
      Refusal.Module = 0;
      Loader.SetLoaded(0, false);
      EXPECT_EQ(Answers.Pending(), 0);
      ASSERT_FALSE(Loader.PackageLoaded(0) || Loader.PackageLoaded(1));
      EXPECT_EQ(RegistryState(), Registries);
    }
    CloseObjectBrowser();
    // Releases still pending from this row are done now, so they do not fall into the next one.
    Application->ProcessMessages();
  }
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

// Fifty loads and unloads of a package with a palette page leave the process's window and drawing handles,
// its modules and the registries as they were.
TEST(PackageLoader, LoadUnloadCyclesLeaveNothingBehind)
{
  IdeInput::TOwnSettings Settings{"Package cycles test"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TSharingLoader Loader(nullptr);
  Loader.SetOptions({});
  ASSERT_EQ(Loader.AddPackage(FixturePackage("Lamps.dpl"), false), 0);
  // One load and unload before counting: what the program creates once, at the first load, and
  // then keeps would otherwise look like a leak.
  Loader.SetLoaded(0, true);
  ASSERT_TRUE(PaletteHasClass(Main->Palette, FixtureLamp));
  Loader.SetLoaded(0, false);
  // Pending releases would still hold handles, so messages are processed before this count and
  // again before the second one.
  Application->ProcessMessages();
  const TRegistryState Registries = RegistryState();
  const std::vector<String> Palette = PaletteState(Main->Palette);
  // Drawing objects and window objects are counted apart, and both must match exactly: even one
  // handle lost per cycle would show as 50.
  const DWORD Gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD User = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int I = 0; I < 50; ++I) {
    Loader.SetLoaded(0, true);
    ASSERT_TRUE(Loader.PackageLoaded(0)) << I;
    ASSERT_TRUE(PaletteHasClass(Main->Palette, FixtureLamp)) << I;
    Loader.SetLoaded(0, false);
    // Checked in each cycle, because a module that stayed loaded would make the next load a mere
    // second reference.
    ASSERT_FALSE(ModuleLoaded("Lamps.dpl")) << I;
  }
  Application->ProcessMessages();
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), Gdi);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), User);
  EXPECT_EQ(RegistryState(), Registries);
  EXPECT_EQ(PaletteState(Main->Palette), Palette);
  EXPECT_TRUE(Answers.Questions().empty());
  // Empties the log of all these cycles, so that a later test in the same process does not find
  // it.
  TakeFixtureLog();
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

}  // namespace
