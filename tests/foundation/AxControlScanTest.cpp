// The ActiveX scanner on the test prefix: the sample control (registered by the CorvaneSample fixture),
// Wine's own script control, and classes made here in HKEY_CLASSES_ROOT for the cases a real machine may
// hold (Wine's category manager walks the machine's classes only, not HKEY_CURRENT_USER's).
#include <gtest/gtest.h>

#include "platform/ole/sample/SampleIds.h"

#include <windows.h>
// OLE's headers declare a GUID_NULL of their own, which SysGuid has too.
#define GUID_NULL WindowsGUID_NULL
#include <ole2.h>
#undef GUID_NULL

#include "foundation/OCGenAx.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/classes/Strings.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysStrings.h"

namespace {

using namespace SampleIds;

const char ScriptControlClass[] = "{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}";
// Used two ways: as text it names the subkey that puts the made classes in the category, and as a
// GUID it stands for an identifier that no type library is registered under.
const char ControlsCategory[] = "{40FC6ED4-2438-11CF-A3DB-080036F12502}";

// Each test runs between its own OleInitialize and OleUninitialize. A derived fixture that
// overrides SetUp or TearDown has to call these too, or the pair no longer balances.
class AxControlScan : public ::testing::Test {
protected:
  // SUCCEEDED also accepts S_FALSE, which OleInitialize returns when the thread is already
  // initialised; that call needs its OleUninitialize as well.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};

TEST_F(AxControlScan, FindsTheSampleControlsAndWinesScriptControl)
{
  TAxControlCollection Controls;
  TAxControlInfo* Dial = FindAxControl(&Controls, StringToGUID(DialClass));
  ASSERT_NE(Dial, nullptr);
  EXPECT_EQ(Dial->ControlName, "Corvane Sample Dial");
  EXPECT_EQ(Dial->ProgClassName, "Dial");
  EXPECT_EQ(GUIDToString(Dial->TypeLibID), Library);
  const String Server = Dial->ServerPath;
  // Only the file name is compared, without regard to case, as the folder depends on where the
  // control was registered. "CorvaneSample.ocx" has 17 characters, and the size test comes first
  // so that size() - 17 can't wrap below zero.
  EXPECT_TRUE(Server.size() > 17 && SameText(Server.substr(Server.size() - 17), "CorvaneSample.ocx")) << Server;
  EXPECT_EQ(Dial->BitmapFile, Dial->ServerPath);
  EXPECT_EQ(Dial->BitmapIndex, 1);
  EXPECT_NE(FindAxControl(&Controls, StringToGUID(FailingClass)), nullptr);
  EXPECT_EQ(FindAxControl(&Controls, StringToGUID(CounterClass)), nullptr) << "registered, but no control";

  TAxControlInfo* Script = FindAxControl(&Controls, StringToGUID(ScriptControlClass));
  ASSERT_NE(Script, nullptr) << "Wine's msscript.ocx is in the category";
  EXPECT_EQ(Script->ProgClassName, "ScriptControl");
  EXPECT_FALSE(Script->ServerPath.empty());
}

TEST_F(AxControlScan, TheGlyphIsReadFromTheServerAsDataWithoutRunningIt)
{
  TAxControlCollection Controls;
  TAxControlInfo* Dial = FindAxControl(&Controls, StringToGUID(DialClass));
  ASSERT_NE(Dial, nullptr);
  TBitmap Glyph;
  ASSERT_TRUE(LoadAxControlGlyph(Dial, &Glyph));
  EXPECT_EQ(Glyph.Width(), 24);
  EXPECT_EQ(Glyph.Height(), 24);
  EXPECT_EQ(GetModuleHandleW(L"CorvaneSample.ocx"), nullptr) << "loaded as data and let go, never to run";

  // An entry built by hand, outside the collection, with only the bitmap fields set. It fails in
  // two ways: first an index that the real server has no bitmap for, then a file that does not
  // exist.
  TAxControlInfo Missing(nullptr);
  Missing.BitmapFile = Dial->BitmapFile;
  Missing.BitmapIndex = 77;
  EXPECT_FALSE(LoadAxControlGlyph(&Missing, &Glyph));
  Missing.BitmapFile = "C:\\nowhere\\glyphs.dll";
  EXPECT_FALSE(LoadAxControlGlyph(&Missing, &Glyph));
  // Glyph still holds the Dial's bitmap from the successful load above, so a failed load must
  // leave its target as it was.
  EXPECT_EQ(Glyph.Width(), 24) << "unchanged";
}

TEST_F(AxControlScan, ListsEachTypeLibraryOnceWithItsFirstControl)
{
  TAxControlCollection Controls;
  TStringList Lines;
  ListAxTypeLibraries(&Controls, &Lines);
  const TGUID SampleLibrary = StringToGUID(Library);
  EXPECT_EQ(TypeLibName(SampleLibrary), "Corvane Sample Controls");
  Integer Found = 0;
  for (Integer I = 0; I < Lines.Count(); ++I) {
    auto* Info = static_cast<TAxControlInfo*>(Lines.Objects(I));
    // The machine's other libraries are in the list too, so only the sample's lines are counted.
    if (Info->TypeLibID != SampleLibrary) continue;
    ++Found;
    EXPECT_EQ(Lines.Strings(I), "Corvane Sample Controls");
    // FindAxControl is given a library's identifier here instead of a class's, and the pointers
    // are compared: the line must carry the very entry that this search returns.
    EXPECT_EQ(Info, FindAxControl(&Controls, SampleLibrary)) << "the library's first control";
  }
  EXPECT_EQ(Found, 1) << "the Dial and the failing dial share their library's line";
  // A well-formed GUID with no library behind it gives an empty name instead of an error.
  EXPECT_EQ(TypeLibName(StringToGUID(ControlsCategory)), "");
}

// Test classes in the "Controls" category, removed after.
class AxControlScanCases : public AxControlScan {
protected:
  // What SetUp writes for one class; TearDown reads the same table to know what to remove.
  struct TCase {
    const char* Class;
    const char* Name;  // nullptr: a default value of another type
    const char* Bitmap;
    const char* TypeLib;
    const char* ProgID;  // nullptr: none
  };
  // The order matters: the test matches these rows with its Expected rows by index, so a row added
  // here needs one there.
  static constexpr TCase Cases[] = {
      {"{5E0F0D01-0000-4000-8000-000000000001}", "Bitmap with index", "C:\\glyphs.dll,3", "", "Corvane.Case.1"},
      {"{5E0F0D01-0000-4000-8000-000000000002}", "Bitmap alone", "C:\\glyphs.dll", "not a GUID", "NoDots"},
      {"{5E0F0D01-0000-4000-8000-000000000003}", nullptr, "C:\\glyphs.dll,x", "{5E0F0D01-0000-4000-8000-0000000000FF}",
       nullptr},
  };
  void SetUp() override
  {
    // The base comes first here and last in TearDown, so OLE is initialised for as long as the
    // keys exist.
    AxControlScan::SetUp();
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CLASSES_ROOT);
    for (const TCase& C : Cases) {
      const String Key = String("CLSID\\") + C.Class;
      // A failed assertion leaves SetUp at once and the test body is skipped, but googletest still
      // calls TearDown, which goes through all the cases.
      ASSERT_TRUE(Reg.OpenKey(Key, true));
      // The third case gets a number as its default value, where a scan expects a string; the test
      // wants an empty name from it.
      if (C.Name)
        Reg.WriteString("", C.Name);
      else
        Reg.WriteInteger("", 5);
      Reg.CloseKey();
      ASSERT_TRUE(Reg.OpenKey(Key + "\\ToolboxBitmap32", true));
      Reg.WriteString("", C.Bitmap);
      Reg.CloseKey();
      ASSERT_TRUE(Reg.OpenKey(Key + "\\TypeLib", true));
      Reg.WriteString("", C.TypeLib);
      Reg.CloseKey();
      // The key's existence alone puts the class in the category, so no value is written.
      ASSERT_TRUE(Reg.CreateKey(Key + "\\Implemented Categories\\" + ControlsCategory));
      if (C.ProgID) {
        ASSERT_TRUE(Reg.OpenKey(Key + "\\ProgID", true));
        Reg.WriteString("", C.ProgID);
        Reg.CloseKey();
        // The link is written both ways: the class names its ProgID, and the ProgID's own key at
        // the root leads back to the class.
        ASSERT_TRUE(Reg.OpenKey(String(C.ProgID) + "\\CLSID", true));
        Reg.WriteString("", C.Class);
        Reg.CloseKey();
      }
    }
  }
  void TearDown() override
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CLASSES_ROOT);
    for (const TCase& C : Cases) {
      Reg.DeleteKey(String("CLSID\\") + C.Class);
      // The ProgID's key lies outside the class's key and has to be removed separately. The check
      // also keeps the third case's null pointer from being made into a String.
      if (C.ProgID) Reg.DeleteKey(String(C.ProgID));
    }
    AxControlScan::TearDown();
  }
};

TEST_F(AxControlScanCases, ReadsWhatTheClassKeysHoldAndSurvivesWhatIsMalformed)
{
  TAxControlCollection Controls;
  // What the scan should make of each row of Cases. "C:\glyphs.dll,3" splits into the file and 3,
  // while a missing index and the unreadable ",x" both give 0. "Corvane.Case.1" yields its middle
  // part, "Case"; "NoDots" has no parts and is kept whole.
  struct {
    const char* Name;
    const char* BitmapFile;
    Integer BitmapIndex;
    const char* TypeLib;
    const char* ProgClassName;
  } const Expected[] = {
      {"Bitmap with index", "C:\\glyphs.dll", 3, "{00000000-0000-0000-0000-000000000000}", "Case"},
      {"Bitmap alone", "C:\\glyphs.dll", 0, "{00000000-0000-0000-0000-000000000000}", "NoDots"},
      {"", "C:\\glyphs.dll", 0, "{5E0F0D01-0000-4000-8000-0000000000FF}", ""},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    TAxControlInfo* Info = FindAxControl(&Controls, StringToGUID(Cases[I].Class));
    ASSERT_NE(Info, nullptr) << Cases[I].Class;
    EXPECT_EQ(Info->ControlName, Expected[I].Name);
    EXPECT_EQ(Info->BitmapFile, Expected[I].BitmapFile);
    EXPECT_EQ(Info->BitmapIndex, Expected[I].BitmapIndex);
    // The third case's identifier is kept although the fixture registers no library for it: the
    // scan reports what the class key says.
    EXPECT_EQ(GUIDToString(Info->TypeLibID), Expected[I].TypeLib);
    EXPECT_EQ(Info->ProgClassName, Expected[I].ProgClassName);
  }
  // The malformed library identifier did not end the scan: the sample control is still found.
  EXPECT_NE(FindAxControl(&Controls, StringToGUID(DialClass)), nullptr);

  // Controls without a library share the line of the first of them, named by its server path ('' here).
  TStringList Lines;
  ListAxTypeLibraries(&Controls, &Lines);
  Integer WithoutLibrary = 0;
  for (Integer I = 0; I < Lines.Count(); ++I)
    if (static_cast<TAxControlInfo*>(Lines.Objects(I))->TypeLibID == TGUID{}) ++WithoutLibrary;
  // The first two cases both end up without a library, so a count of 1 shows that they were
  // merged; the third has an identifier of its own and is not counted.
  EXPECT_EQ(WithoutLibrary, 1);
}

}  // namespace
