/*
 * Tests TRegistry and TRegIniFile against the live registry, inside one key under
 * HKEY_CURRENT_USER that the fixture clears before and after each test. Values are written through
 * the classes and checked twice: by reading them back the same way, and by comparing type and
 * bytes fetched with the raw API. Expected failures go through RegistryError, which turns the
 * exception into its message so that tables of cases can compare it. Many calls depend on which
 * key is open at that moment, so the order of statements within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/os/Registry.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

namespace {
// A key of this test program's own under HKEY_CURRENT_USER\Software, removed (with everything below it)
// by the fixture, with the raw API so that a fault in DeleteKey cannot leave it behind.
class RegistryTest : public ::testing::Test {
protected:
  // The process id keeps test programs running at the same time apart. Ids are reused, though, so
  // a run that died before TearDown may have left a key of this name; it is deleted first.
  void SetUp() override
  {
    Path = "Software\\Corvane Registry Test " + std::to_string(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(Path).c_str());
  }
  void TearDown() override
  {
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(Path).c_str());
    EXPECT_FALSE(RawKeyExists(Path));
  }

  // Any failure to open counts as absent, including a refusal of access.
  static bool RawKeyExists(const String& Key)
  {
    HKEY K;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ToWide(Key).c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) return false;
    RegCloseKey(K);
    return true;
  }

  // The value as the registry holds it: its type and bytes, read with the raw API.
  struct RawValue {
    DWORD Type = REG_NONE;
    std::vector<Byte> Bytes;
  };
  // Asks twice: the first call has no buffer and yields only the type and size, the second fills a
  // buffer of that size. RRF_NOEXPAND is needed because RegGetValueW otherwise expands
  // REG_EXPAND_SZ text, and %TEMP% would never compare equal. A missing value comes back with no
  // bytes.
  RawValue Raw(const String& Name)
  {
    RawValue V;
    DWORD Size = 0;
    std::wstring Key = ToWide(Path), W = ToWide(Name);
    if (RegGetValueW(HKEY_CURRENT_USER, Key.c_str(), W.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &V.Type, nullptr,
                     &Size) != ERROR_SUCCESS)
      return V;
    V.Bytes.resize(Size);
    RegGetValueW(HKEY_CURRENT_USER, Key.c_str(), W.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &V.Type, V.Bytes.data(),
                 &Size);
    return V;
  }

  // Copies the value's memory as it stands, so T must be trivially copyable. Integer(-7), for
  // instance, becomes F9 FF FF FF.
  template <class T>
  static std::vector<Byte> BytesOf(T Value)
  {
    std::vector<Byte> B(sizeof Value);
    std::memcpy(B.data(), &Value, sizeof Value);
    return B;
  }
  // A string as REG_SZ holds it: UTF-16 with its final 0.
  static std::vector<Byte> TextBytes(const std::u16string& S)
  {
    // Two bytes for each UTF-16 unit plus the terminator, which c_str() supplies: the 8 units of
    // %TEMP%\x make (8 + 1) * 2 = 18 bytes.
    std::vector<Byte> B((S.size() + 1) * 2);
    std::memcpy(B.data(), S.c_str(), B.size());
    return B;
  }

  // The message of the ERegistryException Action raises; fails the test when it raises none.
  static String RegistryError(const std::function<void()>& Action)
  {
    try {
      Action();
    } catch (const ERegistryException& E) {
      return E.Message();
    }
    // ADD_FAILURE rather than FAIL, because FAIL contains a plain return and cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "no ERegistryException";
    return String();
  }

  // Held without a leading backslash, so it is relative: it leads to the right key only while no
  // other key is open. Tests put a backslash in front when one is.
  String Path;
};
}  // namespace

TEST_F(RegistryTest, TypedValuesAreStoredAsTheClassLibraryStoresThemAndReadBack)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(Path, true));
  const TDateTime When = 45291.75;  // 2023-12-31 18:00
  const Currency Price = Currency::FromRaw(-123456789);
  const Byte Blob[] = {0, 1, 2, 0xFF, 0x80};
  Reg.WriteInteger("Int", -7);
  Reg.WriteBool("Bool", true);
  // 0.1 has no exact binary form, so the equality below holds only if every bit of the double
  // survives.
  Reg.WriteFloat("Float", 0.1);
  Reg.WriteCurrency("Cur", Price);
  Reg.WriteDate("Date", When);
  Reg.WriteTime("Time", 0.25);
  Reg.WriteDateTime("DateTime", When);
  Reg.WriteString("Str", "Größe 日本");
  Reg.WriteExpandString("Exp", "%TEMP%\\x");
  Reg.WriteBinaryData("Bin", Blob, sizeof Blob);
  Reg.WriteString("", "the default");

  EXPECT_EQ(Reg.ReadInteger("Int"), -7);
  EXPECT_TRUE(Reg.ReadBool("Bool"));
  EXPECT_EQ(Reg.ReadFloat("Float"), 0.1);
  EXPECT_EQ(Reg.ReadCurrency("Cur"), Price);
  // WriteDate keeps the fraction: the value returns with its .75 and is not cut to midnight.
  EXPECT_EQ(Reg.ReadDate("Date"), When);
  EXPECT_EQ(Reg.ReadTime("Time"), 0.25);
  EXPECT_EQ(Reg.ReadDateTime("DateTime"), When);
  EXPECT_EQ(Reg.ReadString("Str"), "Größe 日本");
  EXPECT_EQ(Reg.ReadExpandString("Exp"), "%TEMP%\\x");
  EXPECT_EQ(Reg.ReadString("Exp"), "%TEMP%\\x");  // not expanded
  EXPECT_EQ(Reg.ReadString(""), "the default");
  Byte Back[8] = {};
  // The result is the number of bytes stored, not the size of the buffer, which is larger here on
  // purpose.
  EXPECT_EQ(Reg.ReadBinaryData("Bin", Back, sizeof Back), 5);
  EXPECT_EQ(std::memcmp(Back, Blob, 5), 0);

  // Each row gives the registry's own type, the class's name for it and the exact bytes. Bool
  // shares a type with Int, and floats, currency and dates are all plain binary, so the stored
  // type alone does not tell them apart.
  struct {
    const char* Name;
    DWORD Type;
    TRegDataType RegData;
    std::vector<Byte> Bytes;
  } Cases[] = {
      {"Int", REG_DWORD, rdInteger, BytesOf(Integer(-7))},
      {"Bool", REG_DWORD, rdInteger, BytesOf(Integer(1))},
      {"Float", REG_BINARY, rdBinary, BytesOf(0.1)},
      {"Cur", REG_BINARY, rdBinary, BytesOf(Int64(-123456789))},
      {"Date", REG_BINARY, rdBinary, BytesOf(When)},
      {"Time", REG_BINARY, rdBinary, BytesOf(0.25)},
      {"DateTime", REG_BINARY, rdBinary, BytesOf(When)},
      {"Str", REG_SZ, rdString, TextBytes(u"Größe 日本")},
      {"Exp", REG_EXPAND_SZ, rdExpandString, TextBytes(u"%TEMP%\\x")},
      {"Bin", REG_BINARY, rdBinary, std::vector<Byte>(Blob, Blob + 5)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    RawValue V = Raw(C.Name);
    EXPECT_EQ(V.Type, C.Type);
    EXPECT_EQ(V.Bytes, C.Bytes);
    TRegDataInfo Info;
    // Must stop the test on failure, since the checks below read Info.
    ASSERT_TRUE(Reg.GetDataInfo(C.Name, Info));
    EXPECT_EQ(Info.RegData, C.RegData);
    EXPECT_EQ(Info.DataSize, Integer(C.Bytes.size()));
    EXPECT_EQ(Reg.GetDataType(C.Name), C.RegData);
    EXPECT_EQ(Reg.GetDataSize(C.Name), Integer(C.Bytes.size()));
  }
  TRegDataInfo Missing;
  EXPECT_FALSE(Reg.GetDataInfo("Nothing", Missing));
  EXPECT_EQ(Missing.RegData, rdUnknown);
  // -1 keeps a missing value distinct from one that exists with no data.
  EXPECT_EQ(Reg.GetDataSize("Nothing"), -1);
  EXPECT_EQ(Reg.GetDataType("Nothing"), rdUnknown);
}

TEST_F(RegistryTest, ReadingAValueOfTheWrongTypeOrSizeRaisesTheClassLibrarysError)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(Path, true));
  const Byte Four[4] = {1, 2, 3, 4};
  const Byte Twelve[12] = {};
  Reg.WriteInteger("Int", 5);
  Reg.WriteString("A", "a");      // 4 bytes, as many as a DWORD
  Reg.WriteString("Long", "abcdef");
  Reg.WriteBinaryData("Four", Four, 4);
  Reg.WriteBinaryData("Twelve", Twelve, 12);
  Reg.WriteFloat("Float", 1.5);

  // The message depends on size as well as type. For the fixed-size reads, data too big for the
  // result fails while being fetched: "abcdef" takes 14 bytes against an Integer's 4. Data that
  // fits but has the wrong type, or the right type and too few bytes, is an invalid type: "Four"
  // is binary, but 4 bytes are no 8-byte double. ReadString and ReadBinaryData differ, reporting
  // an invalid type even for the 12 bytes that overflow an 8-byte buffer.
  struct {
    const char* Value;
    std::function<void(TRegistry&)> Read;
    const char* Message;
  } Cases[] = {
      {"Int", [](TRegistry& R) { R.ReadString("Int"); }, "Invalid data type for 'Int'"},
      {"Int", [](TRegistry& R) { R.ReadFloat("Int"); }, "Invalid data type for 'Int'"},
      {"A", [](TRegistry& R) { R.ReadInteger("A"); }, "Invalid data type for 'A'"},
      {"A", [](TRegistry& R) { R.ReadBool("A"); }, "Invalid data type for 'A'"},
      {"Long", [](TRegistry& R) { R.ReadInteger("Long"); }, "Failed to get data for 'Long'"},
      {"Four", [](TRegistry& R) { R.ReadInteger("Four"); }, "Invalid data type for 'Four'"},
      {"Four", [](TRegistry& R) { R.ReadFloat("Four"); }, "Invalid data type for 'Four'"},
      {"Four", [](TRegistry& R) { R.ReadCurrency("Four"); }, "Invalid data type for 'Four'"},
      {"Twelve", [](TRegistry& R) { R.ReadDate("Twelve"); }, "Failed to get data for 'Twelve'"},
      {"Float", [](TRegistry& R) { R.ReadInteger("Float"); }, "Failed to get data for 'Float'"},
      {"Float", [](TRegistry& R) { R.ReadString("Float"); }, "Invalid data type for 'Float'"},
      {"Missing", [](TRegistry& R) { R.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
      {"Missing", [](TRegistry& R) { R.ReadDateTime("Missing"); }, "Failed to get data for 'Missing'"},
      {"Long", [](TRegistry& R) { Byte B[64]; R.ReadBinaryData("Long", B, 64); }, "Invalid data type for 'Long'"},
      {"Twelve", [](TRegistry& R) { Byte B[8]; R.ReadBinaryData("Twelve", B, 8); },
       "Invalid data type for 'Twelve'"},
  };
  // All rows share one Reg, so a read that raises must also leave its key open for the next.
  for (const auto& C : Cases) EXPECT_EQ(RegistryError([&] { C.Read(Reg); }), C.Message) << C.Value;

  // What the class library reads without complaint: a missing string is '', missing binary data 0 bytes.
  EXPECT_EQ(Reg.ReadString("Missing"), "");
  Byte B[4];
  EXPECT_EQ(Reg.ReadBinaryData("Missing", B, 4), 0);
}

TEST_F(RegistryTest, AFailedWriteRaisesAndAFailedOpenLeavesTheCurrentKey)
{
  TRegistry Setup;
  ASSERT_TRUE(Setup.CreateKey(Path + "\\Locked"));

  TRegistry Reg;
  // Opening read-only is what makes the writes below fail; the key's permissions need no change.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Path + "\\Locked"));
  EXPECT_EQ(Reg.Access(), REGSAM(KEY_READ));
  EXPECT_EQ(RegistryError([&] { Reg.WriteInteger("X", 1); }), "Failed to set data for 'X'");
  EXPECT_EQ(RegistryError([&] { Reg.WriteString("Y", "y"); }), "Failed to set data for 'Y'");
  EXPECT_FALSE(Reg.ValueExists("X"));

  // Opening a missing key fails and keeps the key that was open.
  HKEY Before = Reg.CurrentKey();
  // The leading backslash matters: Locked is open, and without it the search would start below
  // that key.
  EXPECT_FALSE(Reg.OpenKey("\\" + Path + "\\Nowhere", false));
  EXPECT_EQ(Reg.CurrentKey(), Before);
  EXPECT_EQ(Reg.CurrentPath(), Path + "\\Locked");
  EXPECT_FALSE(RawKeyExists(Path + "\\Nowhere"));

  // With no key open there is nowhere to write to.
  Reg.CloseKey();
  EXPECT_EQ(Reg.CurrentKey(), nullptr);
  EXPECT_EQ(Reg.CurrentPath(), "");
  // The write raises instead of landing in the root key itself.
  EXPECT_EQ(RegistryError([&] { Reg.WriteInteger("Z", 1); }), "Failed to set data for 'Z'");
}

TEST_F(RegistryTest, KeysOpenRelativeToTheCurrentKeyOrAbsoluteFromTheRoot)
{
  TRegistry Reg;
  EXPECT_FALSE(Reg.KeyExists(Path));
  ASSERT_TRUE(Reg.OpenKey(Path, true));
  EXPECT_TRUE(RawKeyExists(Path));
  EXPECT_EQ(Reg.CurrentPath(), Path);

  // Relative: below the open key, which the path reports.
  ASSERT_TRUE(Reg.OpenKey("A\\B", true));
  EXPECT_EQ(Reg.CurrentPath(), Path + "\\A\\B");
  Reg.WriteInteger("InB", 2);
  EXPECT_TRUE(RawKeyExists(Path + "\\A\\B"));

  // Absolute: a leading backslash starts again at the root key.
  ASSERT_TRUE(Reg.OpenKey("\\" + Path + "\\A", false));
  EXPECT_EQ(Reg.CurrentPath(), Path + "\\A");
  // KeyExists looks below the open key A, where B was created, and does not move there: the
  // relative calls that follow still start from A.
  EXPECT_TRUE(Reg.KeyExists("B"));
  EXPECT_FALSE(Reg.KeyExists("C"));
  EXPECT_TRUE(Reg.KeyExists("\\" + Path + "\\A\\B"));
  EXPECT_FALSE(Reg.OpenKey("C", false));
  EXPECT_FALSE(RawKeyExists(Path + "\\A\\C"));

  // A trailing backslash names the same key (the settings routines build such paths).
  ASSERT_TRUE(Reg.OpenKey("\\" + Path + "\\A\\B\\", false));
  // InB was written only in A\B, so reading 2 proves which key was opened.
  EXPECT_EQ(Reg.ReadInteger("InB"), 2);

  // The root key: another hive has its own keys, and changing it closes the open key.
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(Reg.CurrentKey(), nullptr);
  EXPECT_TRUE(Reg.KeyExists("Software"));
  // The path contains this process's id and was created under HKEY_CURRENT_USER only.
  EXPECT_FALSE(Reg.KeyExists(Path));
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_EQ(Reg.RootKey(), HKEY_CLASSES_ROOT);
  // Read-only, because an ordinary user may not be allowed to write here.
  EXPECT_TRUE(Reg.OpenKeyReadOnly("CLSID"));
}

TEST_F(RegistryTest, NamesAreListedAndKeysDeletedWithEverythingBelowThem)
{
  TRegistry Reg;
  // One call creates every missing level of the path. It leaves no key open, which is why OpenKey
  // can take the full Path below.
  ASSERT_TRUE(Reg.CreateKey(Path + "\\Tree\\One\\Deep\\Deeper"));
  ASSERT_TRUE(Reg.CreateKey(Path + "\\Tree\\Ωμέγα"));
  ASSERT_TRUE(Reg.OpenKey(Path + "\\Tree", false));
  Reg.WriteInteger("v1", 1);
  Reg.WriteString("Größe", "x");
  Reg.WriteString("", "default");

  TStringList Names;
  // Sorting makes the comparisons independent of the order in which the registry lists names.
  Names.SetSorted(true);
  Reg.GetKeyNames(&Names);
  EXPECT_EQ(Names.CommaText(), "One,Ωμέγα");
  Reg.GetValueNames(&Names);
  EXPECT_EQ(Names.CommaText(), ",Größe,v1");  // the default value is listed as ''
  TRegKeyInfo Info;
  ASSERT_TRUE(Reg.GetKeyInfo(Info));
  // Only direct subkeys count: One and Ωμέγα, but not Deep or Deeper.
  EXPECT_EQ(Info.NumSubKeys, 2);
  EXPECT_EQ(Info.NumValues, 3);

  EXPECT_TRUE(Reg.DeleteValue("v1"));
  // Deleting something already gone reports false and does not raise.
  EXPECT_FALSE(Reg.DeleteValue("v1"));
  EXPECT_FALSE(Reg.ValueExists("v1"));
  EXPECT_TRUE(Reg.ValueExists("Größe"));

  // Deleting from the open key (relative) and from the root (absolute), subkeys and all.
  EXPECT_TRUE(Reg.DeleteKey("One"));
  EXPECT_FALSE(RawKeyExists(Path + "\\Tree\\One"));
  EXPECT_TRUE(RawKeyExists(Path + "\\Tree\\Ωμέγα"));
  EXPECT_FALSE(Reg.DeleteKey("One"));
  EXPECT_FALSE(Reg.DeleteKey(""));  // never the open key itself
  EXPECT_TRUE(RawKeyExists(Path + "\\Tree"));
  // Tree is the open key, so it is closed before being deleted by its absolute path.
  Reg.CloseKey();
  EXPECT_TRUE(Reg.DeleteKey("\\" + Path + "\\Tree"));
  EXPECT_FALSE(RawKeyExists(Path + "\\Tree"));
  EXPECT_TRUE(RawKeyExists(Path));

  // Listing with no key open gives nothing, and clears the list.
  Names.Add("stale");
  Reg.GetKeyNames(&Names);
  EXPECT_EQ(Names.Count(), 0);
}

TEST_F(RegistryTest, RegIniFileKeepsSectionsAsSubkeysAndEntriesAsStrings)
{
  {
    // Constructing the object is enough to open its key, creating it if needed. The scope ends its
    // use before a plain TRegistry looks at what was stored.
    TRegIniFile Ini(Path + "\\Ini");
    EXPECT_EQ(Ini.FileName(), Path + "\\Ini");
    EXPECT_EQ(Ini.CurrentPath(), Path + "\\Ini");
    Ini.WriteString("Colors", "Back", "clWindow");
    Ini.WriteInteger("Sizes", "Width", 640);
    Ini.WriteBool("Sizes", "Wide", true);
    Ini.WriteString("Sizes", "Empty", "");
    Ini.WriteString("Sizes", "Hex", "0x1F");
    Ini.WriteString("Sizes", "Bad", "12a");
  }
  TRegistry Check;
  ASSERT_TRUE(Check.OpenKey(Path + "\\Ini\\Sizes", false));
  EXPECT_EQ(Check.GetDataType("Width"), rdString);
  EXPECT_EQ(Check.ReadString("Width"), "640");
  EXPECT_EQ(Check.ReadString("Wide"), "1");
  // Plants a value of a kind TRegIniFile does not write, since even its integers are stored as
  // text. The error check further down depends on it.
  Check.WriteInteger("Dword", 3);

  TRegIniFile Ini(Path + "\\Ini");
  EXPECT_EQ(Ini.ReadString("Colors", "Back", "?"), "clWindow");
  EXPECT_EQ(Ini.ReadString("Colors", "Fore", "?"), "?");
  EXPECT_EQ(Ini.ReadString("Nowhere", "Back", "?"), "?");
  EXPECT_EQ(Ini.ReadInteger("Sizes", "Width", 0), 640);
  EXPECT_EQ(Ini.ReadInteger("Sizes", "Hex", 0), 31);
  // Text that is not wholly a number gives the default, as does a missing entry; only a value of
  // another registry type raises.
  EXPECT_EQ(Ini.ReadInteger("Sizes", "Bad", -1), -1);
  EXPECT_EQ(Ini.ReadInteger("Sizes", "Missing", 9), 9);
  EXPECT_TRUE(Ini.ReadBool("Sizes", "Wide", false));
  EXPECT_TRUE(Ini.ReadBool("Sizes", "Missing", true));
  // An entry that is not text is the registry's error, as in the class library.
  EXPECT_EQ(RegistryError([&] { Ini.ReadInteger("Sizes", "Dword", 0); }), "Invalid data type for 'Dword'");
  EXPECT_EQ(Ini.CurrentPath(), Path + "\\Ini");  // the sections' keys came and went

  TStringList List;
  Ini.ReadSections(&List);
  List.Sort();
  EXPECT_EQ(List.CommaText(), "Colors,Sizes");
  Ini.ReadSection("Sizes", &List);
  List.Sort();
  // Names are listed whatever their type, so the DWORD appears as well.
  EXPECT_EQ(List.CommaText(), "Bad,Dword,Empty,Hex,Wide,Width");
  // Once the DWORD is gone, every entry left is text and can be listed as Name=Value.
  Ini.DeleteKey("Sizes", "Dword");
  Ini.ReadSectionValues("Sizes", &List);
  List.Sort();
  EXPECT_EQ(List.CommaText(), "Bad=12a,Empty=,Hex=0x1F,Wide=1,Width=640");

  Ini.EraseSection("Sizes");
  EXPECT_FALSE(RawKeyExists(Path + "\\Ini\\Sizes"));
  // The list still holds five lines from before, so a count of 0 shows that an erased section
  // clears it.
  Ini.ReadSection("Sizes", &List);
  EXPECT_EQ(List.Count(), 0);
  Ini.ReadSections(&List);
  EXPECT_EQ(List.CommaText(), "Colors");
}
