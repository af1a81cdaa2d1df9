// The package list's text: entries written as comma text against Free Pascal's (fpc/packagelist.pas), the
// reading rules as a table, a long list read whole, the registry's form, the same-base-name check, and any
// text read, written and read again giving the same entries.
#include <gtest/gtest.h>

#include <random>

#include "PackListFuzzing.h"
#include "ide/ocploadList.h"

namespace {

auto AllExist = [](const String&) { return true; };

TEST(PackageListText, EntriesAreWrittenAsFreePascalWritesCommaText)
{
  // From FPC in Delphi mode (fpc/packagelist.txt): only fields with blanks, control characters, commas or
  // double quotes are quoted; an empty description is written as the path.
  const struct {
    TPackageEntry Entry;
    const char* Text;
  } Cases[] = {
      {{"Corvane sample components", R"(C:\pkg\CorvaneSamples.dpl)", true}, R"("Corvane sample components",C:\pkg\CorvaneSamples.dpl,1)"},
      {{"", R"(C:\pkg\a.dpl)", false}, R"(C:\pkg\a.dpl,C:\pkg\a.dpl,0)"},
      {{R"(Lights, "amber" and red)", R"(C:\Program Files\My pkg\x.dpl)", false}, R"("Lights, ""amber"" and red","C:\Program Files\My pkg\x.dpl",0)"},
      {{"Zo\xC3\xAB", "C:\\Dossier\xC3\xA9t\xC3\xA9\\z.dpl", true}, "Zo\xC3\xAB,C:\\Dossier\xC3\xA9t\xC3\xA9\\z.dpl,1"},
      {{"tab\there", R"(C:\a,b\c.dpl)", true}, "\"tab\there\",\"C:\\a,b\\c.dpl\",1"},
      {{"'quoted'", R"(C:\q's\q.dpl)", false}, R"('quoted',C:\q's\q.dpl,0)"},
  };
  std::vector<TPackageEntry> All;
  String Expected;
  for (const auto& Case : Cases) {
    const TPackageEntry One[] = {Case.Entry};
    EXPECT_EQ(WritePackageList(One), String(Case.Text) + '\0') << Case.Text;
    All.push_back(Case.Entry);
    Expected += String(Case.Text) + '\0';
  }
  EXPECT_EQ(WritePackageList(All), Expected);
  // Read back: the same entries, the empty description now the path.
  std::vector<TPackageEntry> Back = ReadPackageList(Expected, AllExist);
  All[1].Desc = All[1].Path;
  EXPECT_EQ(Back, All);
}

TEST(PackageListText, EntriesThatDoNotFitAreDropped)
{
  auto Exists = [](const String& Path) { return Path.find("gone") == String::npos; };
  const struct {
    const char* Entry;
    std::vector<TPackageEntry> Read;
  } Cases[] = {
      {"Desc,C:\\p.dpl,1", {{"Desc", "C:\\p.dpl", true}}},
      {"Desc,C:\\p.dpl,0", {{"Desc", "C:\\p.dpl", false}}},
      {"Desc,C:\\p.dpl,10", {{"Desc", "C:\\p.dpl", false}}},  // begins with 1, not "1": listed, not loaded
      {"Desc,C:\\gone.dpl,1", {}},                            // the file no longer exists
      {"Desc,C:\\p.dpl", {}},                                 // two fields
      {"Desc,C:\\p.dpl,1,x", {}},                             // four
      {"Desc,C:\\p.dpl,2", {}},
      {"Desc,C:\\p.dpl,", {}},
      {"Two words,C:\\p.dpl,1", {}},  // unquoted blanks split fields: four
      {"\"a \"\"q\"\" b\",\"C:\\My pkg\\p.dpl\",1", {{"a \"q\" b", "C:\\My pkg\\p.dpl", true}}},
      {"\"unterminated,C:\\p.dpl,1", {}},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ReadPackageList(String(Case.Entry) + '\0', Exists), Case.Read) << Case.Entry;
    EXPECT_EQ(ReadPackageList(String(Case.Entry), Exists), Case.Read) << Case.Entry << " (no final 0)";
  }
  // An empty entry ends the list; what a dropped entry leaves does not.
  const String Text = String("x,C:\\gone.dpl,1") + '\0' + "a,C:\\a.dpl,1" + '\0' + '\0' + "b,C:\\b.dpl,1" + '\0';
  EXPECT_EQ(ReadPackageList(Text, Exists), (std::vector<TPackageEntry>{{"a", "C:\\a.dpl", true}}));
  EXPECT_TRUE(ReadPackageList("", Exists).empty());
}

// A list far past any fixed buffer is read whole, and saved whole again.
TEST(PackageListText, ALongListIsReadWhole)
{
  std::vector<TPackageEntry> Many;
  for (int I = 0; I < 700; ++I)
    Many.push_back({"Package number " + std::to_string(I), "C:\\Some Folder\\pkg" + std::to_string(I) + ".dpl", I % 2 == 0});
  const String Text = WritePackageList(Many);
  ASSERT_GT(Text.size(), 32000u);
  EXPECT_EQ(ReadPackageList(Text, AllExist), Many);
  // The registry's one string: no character 0, and back again.
  const String Stored = PackageListToRegistry(Text);
  EXPECT_EQ(Stored.find('\0'), String::npos);
  EXPECT_EQ(Stored.size(), Text.size());
  EXPECT_EQ(PackageListFromRegistry(Stored), Text);
  // A character 1 in a description would end its entry in the registry's form: it is written as a blank.
  const TPackageEntry Odd[] = {{"odd\1name", "C:\\odd.dpl", true}, {"next", "C:\\next.dpl", false}};
  EXPECT_EQ(ReadPackageList(PackageListFromRegistry(PackageListToRegistry(WritePackageList(Odd))), AllExist),
            (std::vector<TPackageEntry>{{"odd name", "C:\\odd.dpl", true}, {"next", "C:\\next.dpl", false}}));
}

TEST(PackageListText, SameBaseNameIgnoresFolderAndCase)
{
  const std::vector<TPackageEntry> Listed = {{"a", "C:\\one\\first.dpl", true}, {"b", "D:\\b\\x.dpl", false}};
  EXPECT_EQ(SameBaseNameIndex(Listed, "C:\\a\\x.dpl"), 1);
  EXPECT_EQ(SameBaseNameIndex(Listed, "E:\\X.DPL"), 1);
  EXPECT_EQ(SameBaseNameIndex(Listed, "FIRST.dpl"), 0);
  EXPECT_EQ(SameBaseNameIndex(Listed, "C:\\one\\first.bpl"), -1);
  EXPECT_EQ(SameBaseNameIndex({}, "C:\\x.dpl"), -1);
}

// Any text, as the fuzz entry checks it: what is read is written and read back as the same entries.
TEST(PackageListText, AnyTextReadsWritesAndReadsBackTheSame)
{
  std::mt19937 Random(107);
  const char Alphabet[] = {'a', 'Z', ' ', ',', '"', '\'', '\\', ':', '.', '0', '1', '2', '\0', '\t', '\xC3', '\xA9'};
  for (int Run = 0; Run < 2000; ++Run) {
    String Text(size_t(Random() % 80), ' ');
    for (char& C : Text) C = Alphabet[Random() % sizeof Alphabet];
    ASSERT_EQ(PackListFuzzing::PackListUntrusted(Text), "") << "run " << Run;
  }
}

// The list's section of an INI file: its lines are the entries (with or without "="), whatever the case of
// its name; replacing it keeps every other section and line, and an empty list removes the section.
TEST(PackageListText, IniSectionIsReadAndReplacedAlone)
{
  const String File = "; comment\r\n[Other]\r\nKey=Value\r\n[ packages ]\r\na,C:\\a.dpl,1\r\n\r\nb=c,C:\\b.dpl,0\n[Last]\r\nX=1\r\n";
  EXPECT_EQ(IniSectionList(File, "Packages"), String("a,C:\\a.dpl,1") + '\0' + "b=c,C:\\b.dpl,0" + '\0');
  EXPECT_EQ(IniSectionList(File, "Missing"), "");
  const String List = String("x,C:\\x.dpl,0") + '\0';
  const struct {
    const char* Name;
    String Before, Section, List, After;
  } Cases[] = {
      {"replaced in place", File, "Packages", List,
       "; comment\r\n[Other]\r\nKey=Value\r\n[Packages]\r\nx,C:\\x.dpl,0\r\n[Last]\r\nX=1\r\n"},
      {"removed when empty", File, "PACKAGES", "", "; comment\r\n[Other]\r\nKey=Value\r\n[Last]\r\nX=1\r\n"},
      {"appended when missing", "[Other]\r\nKey=Value", "Packages", List,
       "[Other]\r\nKey=Value\r\n[Packages]\r\nx,C:\\x.dpl,0\r\n"},
      {"a new file", "", "Packages", List, "[Packages]\r\nx,C:\\x.dpl,0\r\n"},
  };
  for (const auto& C : Cases) {
    const String After = ReplaceIniSection(C.Before, C.Section, C.List);
    EXPECT_EQ(After, C.After) << C.Name;
    EXPECT_EQ(IniSectionList(After, C.Section), C.List) << C.Name;
  }
}

}  // namespace
