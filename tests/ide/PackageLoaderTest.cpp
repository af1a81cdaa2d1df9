// The package loader's list kept in the registry and in an INI file section, its entries checked against
// the files on disk, and a program without run-time packages: nothing loads and the user hears why once.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "IdeInput.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "ide/ocpload.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {

namespace fs = std::filesystem;

// A folder of package files and settings of its own, both removed at the end.
struct TPackagesFixture {
  IdeInput::TOwnSettings Settings{"Package loader test"};
  fs::path Folder = fs::temp_directory_path() / ("corvane-packages-" + std::to_string(GetCurrentProcessId()));
  TPackagesFixture() { fs::create_directories(Folder); }
  ~TPackagesFixture()
  {
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
  }
  // A file of that name in the folder; its full path.
  String File(const String& Name)
  {
    const fs::path P = Folder / fs::path(ToWide(Name));
    std::ofstream(P) << "not a library";
    return FromWide(P.wstring());
  }
  String Missing(const String& Name) { return FromWide((Folder / fs::path(ToWide(Name))).wstring()); }
};

TEST(PackageLoader, OneInstanceAtATime)
{
  auto* First = new TOCPackageLoader(nullptr);
  EXPECT_EQ(GetPackageLoader(), First);
  EXPECT_TRUE(First->Options().Contains(plAutoSave) && First->Options().Contains(plAutoLoad));
  try {
    TOCPackageLoader Second(nullptr);
    ADD_FAILURE() << "a second loader was made";
  } catch (const EComponentError& E) {
    EXPECT_EQ(String(E.what()), "Only one instance of TOCPackageLoader can be created");
  }
  EXPECT_EQ(GetPackageLoader(), First);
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
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  const String Blanks = Fx.File("with blanks.dpl"), Comma = Fx.File("a,b.dpl"), Quote = Fx.File("it's.dpl"),
               Umlaut = Fx.File("Pak\xC3\xA9te.dpl"), Gone = Fx.Missing("gone.dpl");
  const std::vector<TPackageEntry> Stored{{"Blanks", Blanks, false},   {"Gone", Gone, false},
                                          {"Comma, too", Comma, false}, {"Quote \"q\"", Quote, false},
                                          {"", Umlaut, false}};
  String Text = WritePackageList(Stored);
  Text += String("two,fields") + '\0' + "a,b,c,d" + '\0' + "x," + Blanks + ",2" + '\0';
  WriteToRegistry("Packages", Variant(PackageListToRegistry(Text)));

  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  Loader.SetUseRegistry(true);
  Loader.SetIniSection("Packages");
  Loader.LoadList();
  ASSERT_EQ(Loader.Count(), 4);
  EXPECT_EQ(Loader.PackagePath(0), Blanks);
  EXPECT_EQ(Loader.PackageDesc(0), "Blanks");
  EXPECT_EQ(Loader.PackageDesc(1), "Comma, too");
  EXPECT_EQ(Loader.PackageDesc(2), "Quote \"q\"");
  EXPECT_EQ(Loader.PackagePath(3), Umlaut);
  EXPECT_EQ(Loader.PackageDesc(3), Umlaut);
  for (Integer I = 0; I < Loader.Count(); ++I) EXPECT_FALSE(Loader.PackageLoaded(I));
  EXPECT_TRUE(Answers.Questions().empty());

  Loader.SaveList();
  Variant Saved;
  ReadFromRegistry("Packages", Variant(String()), Saved);
  const std::vector<TPackageEntry> Kept{Stored[0], Stored[2], Stored[3], {Umlaut, Umlaut, false}};
  EXPECT_EQ(VarToStr(Saved), PackageListToRegistry(WritePackageList(Kept)));
}

// Without run-time packages an entry to be loaded stays listed, not loaded, and the warning is shown once.
TEST(PackageLoader, WithoutRunTimePackagesNothingLoadsAndTheUserHearsItOnce)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  Answers.Answer(IDOK);
  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  EXPECT_EQ(Loader.AddPackage(Fx.File("one.dpl"), true), 0);
  EXPECT_EQ(Loader.AddPackage(Fx.File("two.dpl"), true), 1);
  Loader.SetLoaded(0, true);
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_EQ(Answers.Questions()[0].Text, "Package Loader will not work if application was compiled without packages");
  EXPECT_EQ(Loader.Count(), 2);
  EXPECT_FALSE(Loader.PackageLoaded(0) || Loader.PackageLoaded(1));
  EXPECT_EQ(Loader.Item(0)->Handle, 0);
}

TEST(PackageLoader, SameBaseNameIsRefusedAndRemovingOutsideTheListDoesNothing)
{
  TPackagesFixture Fx;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TOCPackageLoader Loader(nullptr);
  Loader.SetOptions({});
  const String First = Fx.File("Lights.dpl");
  fs::create_directories(Fx.Folder / "other");
  const String Second = Fx.File("other\\LIGHTS.DPL");
  ASSERT_EQ(Loader.AddPackage(First, false), 0);
  Answers.Answer(IDOK);
  EXPECT_EQ(Loader.AddPackage(Second, false), -1);
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_EQ(Answers.Questions()[0].Text,
            "Can't install package " + Second + "\r\nbecause package " + First + " has the same base name");
  EXPECT_EQ(Loader.Count(), 1);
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
  for (int I = 0; I < 300; ++I) {
    const String Name = "package number " + std::to_string(I) + " with a long name, to pass the first buffer.dpl";
    Entries.push_back({"Description of package " + std::to_string(I), Fx.File(Name), false});
  }
  const String Text = WritePackageList(Entries);
  ASSERT_GT(Text.size(), 32000u);
  // Another section of the file, before and after the list's, stays.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"Key", L"Value", ToWide(Ini).c_str()));
  {
    TOCPackageLoader Writer(nullptr);
    Writer.SetOptions({});
    Writer.SetIniFile(Ini);
    Writer.SetIniSection("Packages");
    for (const TPackageEntry& E : Entries) Writer.AddPackage(E.Path, false);
    for (size_t I = 0; I < Entries.size(); ++I) Writer.SetPackageDesc(Integer(I), Entries[I].Desc);
    Writer.SaveList();
  }
  TOCPackageLoader Reader(nullptr);
  Reader.SetOptions({});
  Reader.SetIniFile(Ini);
  Reader.SetIniSection("Packages");
  Reader.LoadList();
  ASSERT_EQ(Reader.Count(), Integer(Entries.size()));
  EXPECT_EQ(Reader.WritePackageList(), Text);
  EXPECT_EQ(Reader.PackageDesc(299), "Description of package 299");
  wchar_t Value[16] = {};
  GetPrivateProfileStringW(L"Other", L"Key", L"", Value, 16, ToWide(Ini).c_str());
  EXPECT_EQ(std::wstring(Value), L"Value");
  // Saving again replaces the section: one entry left, nothing of the old list after it.
  for (Integer I = Reader.Count() - 1; I > 0; --I) Reader.RemovePackage(I);
  Reader.SaveList();
  Reader.LoadList();
  ASSERT_EQ(Reader.Count(), 1);
  EXPECT_EQ(Reader.PackagePath(0), Entries[0].Path);
  EXPECT_TRUE(Answers.Questions().empty());
}

}  // namespace
