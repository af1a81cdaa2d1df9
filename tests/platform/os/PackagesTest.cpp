#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Components.h"
#include "platform/os/Packages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"
#include "platform/os/packages/FixtureCommon.h"
#include "support/TestSupport.h"

namespace {
std::string Fixture(const std::string& Name) { return ProgramPath(CORVANE_PACKAGE_FIXTURES "/" + Name); }

bool IsLoaded(const std::string& Name) { return GetModuleHandleW(ToWide(Name).c_str()) != nullptr; }

std::string LoadError(const std::string& Path)
{
  try {
    HMODULE Module = LoadPackage(Path);
    UnloadPackage(Module);
  } catch (const EPackageError& E) {
    return E.Message();
  }
  return "(loaded)";
}
}  // namespace

TEST(Packages, LoadStartsUnitsInOrderAndUnloadEndsThemInReverse)
{
  TakeFixtureLog();
  HMODULE Module = LoadPackage(Fixture("Good.dpl"));
  ASSERT_NE(Module, nullptr);
  // The required package comes along; its unit is started by its own LoadPackage only.
  EXPECT_TRUE(IsLoaded("Required.dpl"));
  EXPECT_EQ(TakeFixtureLog(), "A+ B+ ");
  const TCorvanePackageInfo* Info = GetPackageInfo(Module);
  ASSERT_NE(Info, nullptr);
  EXPECT_STREQ(Info->Description, "Good fixture \xC3\xA9");
  EXPECT_EQ(PackageRequires(Module), std::vector<String>{"Required"});
  EXPECT_NE(GetProcAddress(Module, "GoodUnitA.Register@51F89FF7"), nullptr);

  // A second load of the same package counts: its units neither start again nor end before the last unload.
  EXPECT_EQ(LoadPackage(Fixture("Good.dpl")), Module);
  EXPECT_EQ(TakeFixtureLog(), "");
  UnloadPackage(Module);
  EXPECT_EQ(TakeFixtureLog(), "");
  EXPECT_TRUE(IsLoaded("Good.dpl"));
  UnloadPackage(Module);
  EXPECT_EQ(TakeFixtureLog(), "B- A- ");
  EXPECT_FALSE(IsLoaded("Good.dpl"));
  EXPECT_FALSE(IsLoaded("Required.dpl"));
}

TEST(Packages, BadPackagesAreRefusedWithTheReasonAndFreed)
{
  const std::string Text = ScratchDir() + "\\junk.dpl";
  {
    HANDLE File = CreateFileW(ToWide(Text).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(File, INVALID_HANDLE_VALUE);
    DWORD Written = 0;
    WriteFile(File, "not a library\r\n", 15, &Written, nullptr);
    CloseHandle(File);
  }
  struct Case {
    std::string Path;
    std::string Module;  // must not stay loaded
    std::string MessageStart;
  };
  const Case Cases[] = {
      {Text, "junk.dpl", "Can't load junk.dpl: "},
      {Fixture("NoInfo.dpl"), "NoInfo.dpl", "NoInfo.dpl is not a package"},
      {Fixture("OtherLibrary.dpl"), "OtherLibrary.dpl", "OtherLibrary.dpl was built on another copy of the class library"},
      {Fixture("OldInterface.dpl"), "OldInterface.dpl", "OldInterface.dpl was built for another version of the program"},
      {Fixture("NeedsGone.dpl"), "NeedsGone.dpl", "Can't load NeedsGone.dpl: "},
      {Fixture("Missing.dpl"), "Missing.dpl", "Can't load Missing.dpl: "},
      {Fixture("FailingUnit.dpl"), "FailingUnit.dpl", "A unit of FailingUnit.dpl failed to start: "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Path);
    TakeFixtureLog();
    const std::string Message = LoadError(C.Path);
    EXPECT_EQ(Message.substr(0, C.MessageStart.size()), C.MessageStart) << Message;
    EXPECT_EQ(Message.find("%1"), std::string::npos) << "the system's text names the file: " << Message;
    EXPECT_FALSE(IsLoaded(C.Module));
    EXPECT_EQ(TakeFixtureLog().find("Other+"), std::string::npos);  // a refused package's units never run
  }
  // The failing unit's reason reaches the message; the unit started before it is finalised, the one after
  // it never starts.
  TakeFixtureLog();
  const std::string Message = LoadError(Fixture("FailingUnit.dpl"));
  EXPECT_NE(Message.find("no database here"), std::string::npos) << Message;
  EXPECT_EQ(TakeFixtureLog(), "F1+ F1- ");
}

TEST(Packages, ALoadedModuleKeepsItsCountWhenRefused)
{
  // The program itself is no package: refusing it must not free it.
  wchar_t Exe[MAX_PATH];
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  EXPECT_THROW(LoadPackage(FromWide(Exe)), EPackageError);
  HMODULE Kept = LoadLibraryW(ToWide(Fixture("NoInfo.dpl")).c_str());
  ASSERT_NE(Kept, nullptr);
  EXPECT_THROW(LoadPackage(Fixture("NoInfo.dpl")), EPackageError);
  EXPECT_TRUE(IsLoaded("NoInfo.dpl"));
  FreeLibrary(Kept);
  EXPECT_FALSE(IsLoaded("NoInfo.dpl"));
}

TEST(Packages, ClassesBelongToTheModuleThatDefinesThem)
{
  // The test program links the class library itself: its classes are the executable's, and it runs
  // without run-time packages.
  EXPECT_EQ(FindClassHInstance(TComponent::StaticClass()), GetModuleHandleW(nullptr));
  EXPECT_EQ(FindClassHInstance(nullptr), nullptr);
  EXPECT_FALSE(ClassLibraryInPackage());

  RegisterClass(TComponent::StaticClass());
  HMODULE Module = LoadPackage(Fixture("Required.dpl"));
  UnRegisterModuleClasses(Module);  // defines no class: the program's stay
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
  UnloadPackage(Module);
  TakeFixtureLog();
}
