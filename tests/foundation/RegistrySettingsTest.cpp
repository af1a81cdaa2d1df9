/*
 * Tests reading and writing settings in the current user's registry: variants, raw bytes, string
 * lists, window placements and the value history of a property editor. The fixture points the
 * shared RegistryBasePath at a key made for the running test, so that the code under test works
 * there, and puts the default back afterwards. Results are checked by reading back through the
 * same functions and independently through the raw registry API or the output of reg.exe. One test
 * starts this program again and passes it the key in an environment variable; in that second
 * process the fixture adopts the key and leaves its removal to the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "foundation/OCGenSettings.h"
#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysDates.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

namespace {
// Tells a copy of this program, started by a test, that it is the second process: the master key to
// read from is the variable's value.
constexpr const wchar_t* ChildVariable = L"CORVANE_SETTINGS_CHILD_BASE";

// Gives an empty string when the variable is not set, and also when its value does not fit: the
// call then returns the size it needs, which is 512 or more.
String ChildBase()
{
  wchar_t Buffer[512];
  DWORD Len = GetEnvironmentVariableW(ChildVariable, Buffer, 512);
  return Len > 0 && Len < 512 ? FromWide(Buffer, Len) : String();
}

// Runs CommandLine and waits for it: its exit code, and what it wrote to its standard output.
DWORD RunProgram(const String& CommandLine, std::string* Output = nullptr)
{
  // Handles made with these attributes can be inherited, which the child needs for the pipe's
  // write end.
  SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
  HANDLE Read = nullptr, Write = nullptr;
  if (Output && !CreatePipe(&Read, &Write, &Inherit, 0)) RaiseLastOSError();
  // The read end stays in this process; the child would otherwise inherit a copy of it as well.
  if (Read) SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  if (Output) {
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdOutput = Write;
    // With STARTF_USESTDHANDLES set, the three handles are taken from this structure, so input and
    // error output must be passed on explicitly.
    Startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION Process{};
  // CreateProcessW may write into its command line, so it gets a buffer of its own that can be
  // changed.
  std::wstring Command = ToWide(CommandLine);
  BOOL Started = CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup,
                                &Process);
  // This copy of the write end must go before the reading below: the pipe reports its end once the
  // last write handle is closed, and ReadFile would otherwise wait forever.
  if (Write) CloseHandle(Write);
  if (!Started) {
    if (Read) CloseHandle(Read);
    RaiseLastOSError();
  }
  if (Output) {
    char Buffer[4096];
    DWORD Got;
    while (ReadFile(Read, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) Output->append(Buffer, Got);
    CloseHandle(Read);
  }
  // Waiting comes after the pipe is drained. A child with more output than the pipe holds blocks
  // until somebody reads, so the opposite order could hang both processes.
  WaitForSingleObject(Process.hProcess, INFINITE);
  // Starts as a failure, so that a failed query of the exit code is not taken for success.
  DWORD ExitCode = 1;
  GetExitCodeProcess(Process.hProcess, &ExitCode);
  CloseHandle(Process.hProcess);
  CloseHandle(Process.hThread);
  return ExitCode;
}

// Every test works below a master key of its own, a subkey of the real one, removed with all it holds
// at the end (with the raw API, so that nothing of the code under test decides what is cleaned).
class RegistrySettings : public ::testing::Test {
protected:
  void SetUp() override
  {
    // In the second process the base comes from the first. Otherwise the process id and the test's
    // name keep simultaneous runs and different tests apart.
    String Child = ChildBase();
    Base = !Child.empty() ? Child
                          : String(DefaultRegistryBasePath) + "\\Tests " + std::to_string(GetCurrentProcessId()) +
                                " " + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RegistryBasePath = Base;
    Owner = Child.empty();
    // Process ids are reused, so an aborted run may have left a key of this name. The second
    // process must skip this, or it would delete the values it is there to read.
    if (Owner) RegDeleteTreeW(HKEY_CURRENT_USER, ToWide("Software\\" + Base).c_str());
  }
  void TearDown() override
  {
    RegistryBasePath = DefaultRegistryBasePath;
    if (Owner) {
      RegDeleteTreeW(HKEY_CURRENT_USER, ToWide("Software\\" + Base).c_str());
      // An empty subkey stands for the test's master key itself, so this checks that the deletion
      // took effect.
      EXPECT_FALSE(KeyExists(""));
    }
  }

  // Whether a key below this test's master key exists.
  bool KeyExists(const String& SubKey) const
  {
    HKEY Key;
    String Path = "Software\\" + Base + (SubKey.empty() ? "" : "\\" + SubKey);
    // Opening, unlike creating, leaves no key behind, so the check does not change what it looks
    // for.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ToWide(Path).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
    RegCloseKey(Key);
    return true;
  }

  // The registry type of a value below this test's master key, REG_NONE when there is none.
  DWORD RawType(const String& SubKey, const String& Value) const
  {
    DWORD Type = REG_NONE;
    String Path = "Software\\" + Base + (SubKey.empty() ? "" : "\\" + SubKey);
    // Without a data buffer the call reports the type alone, and RRF_RT_ANY accepts whichever type
    // is stored. An empty value name asks for the key's unnamed value.
    if (RegGetValueW(HKEY_CURRENT_USER, ToWide(Path).c_str(), ToWide(Value).c_str(), RRF_RT_ANY, &Type, nullptr,
                     nullptr) != ERROR_SUCCESS)
      return REG_NONE;
    return Type;
  }

  // Static, so that lambdas without captures can call it from the tests.
  static Variant Read(const String& Name, const Variant& Default)
  {
    Variant Value;
    ReadFromRegistry(Name, Default, Value);
    return Value;
  }

  // Returns the message of the expected exception type. An exception of another type passes
  // through to the test framework, and an action that raises nothing is recorded as a failure.
  template <class E>
  static String ErrorOf(const std::function<void()>& Action)
  {
    try {
      Action();
    } catch (const E& Error) {
      return Error.Message();
    }
    ADD_FAILURE() << "nothing raised";
    return String();
  }

  // Path of the master key below Software, without a backslash at either end.
  String Base;
  // True when this process made the key and must remove it; false in the second process.
  bool Owner = true;
};

// The settings of the cross-process test: name, the value written, and a default of the same kind.
struct TTypedSetting {
  const char* Name;
  Variant Value;
  Variant Default;
  // Can differ from the type written: a short comes back as varInteger and a float as varDouble.
  TVarType ReadType;  // the kind of Variant reading gives back
  // The type as the raw API reports it, while RegData is the same fact as TRegistry reports it.
  DWORD RegType;
  TRegDataType RegData;
};

// Both processes build this table for themselves, so just the master key has to be handed over.
// The defaults differ from the values, which makes a missing value show up as a wrong one. The
// last row has to stay last, because ReadTypedSettingsBack checks the path of the key it opened
// last.
std::vector<TTypedSetting> TypedSettings()
{
  return {
      {"Designer\\GridSize", Variant(8), Variant(0), varInteger, REG_DWORD, rdInteger},
      {"Designer\\Small", Variant(short(-3)), Variant(short(0)), varInteger, REG_DWORD, rdInteger},
      {"Designer\\ShowGrid", Variant(true), Variant(false), varBoolean, REG_DWORD, rdInteger},
      {"Designer\\Hidden", Variant(false), Variant(true), varBoolean, REG_DWORD, rdInteger},
      {"Units\\Ratio", Variant(0.1), Variant(0.0), varDouble, REG_BINARY, rdBinary},
      {"Units\\Half", Variant(1.5f), Variant(0.0f), varDouble, REG_BINARY, rdBinary},
      {"Money", Variant(Currency::FromRaw(12345678)), Variant(Currency(0)), varCurrency, REG_BINARY, rdBinary},
      {"Dates\\Last", VarFromDateTime(EncodeDate(2024, 2, 29) + 0.5), VarFromDateTime(0), varDate, REG_BINARY,
       rdBinary},
      {"Text\\Title", Variant("Größe – 日本"), Variant(""), varString, REG_SZ, rdString},
      {"Text\\Wide", Variant(u"wide text"), Variant(u""), varString, REG_SZ, rdString},
      {"Forms\\MainForm\\", Variant("unnamed value"), Variant(""), varString, REG_SZ, rdString},
  };
}
}  // namespace

TEST_F(RegistrySettings, NamesSplitIntoKeyAndValueAtTheLastBackslashOrColon)
{
  // A fixed path is harmless here, since the test computes names and does not touch the registry.
  const String Master = "Orrin Company\\Corvane Report";
  const String Key = "Software\\" + Master + "\\";
  struct {
    String BasePath;
    const char* Name;
    String Key;
    const char* Value;
  } Cases[] = {
      {Master, "Designer\\ShowGrid", Key + "Designer\\", "ShowGrid"},
      {Master, "KnownActiveXs", Key, "KnownActiveXs"},
      {Master, "Forms\\MainForm\\", Key + "Forms\\MainForm\\", ""},
      {Master, "A\\b:c", Key + "A\\b:", "c"},
      {Master, "A:b\\c", Key + "A:b\\", "c"},
      {"Other\\Place\\", "X\\Y", "Software\\Other\\Place\\X\\", "Y"},
      {"", "X", "Software\\", "X"},
  };
  for (const auto& C : Cases) {
    RegistryBasePath = C.BasePath;
    String Key, Value;
    // The separator stays at the end of the key. In "A\b:c" the colon comes last, giving "A\b:"
    // and "c"; in "A:b\c" the backslash does, giving "A:b\" and "c". A base path that already ends
    // in a backslash gets no second one.
    RegistryKeyAndValue(C.Name, Key, Value);
    EXPECT_EQ(Key, C.Key) << C.Name;
    EXPECT_EQ(Value, C.Value) << C.Name;
  }
}

// The second process of the next test: reads what the first one wrote, with its types.
static void ReadTypedSettingsBack(const String& Base)
{
  TRegistry Reg;
  for (const TTypedSetting& S : TypedSettings()) {
    SCOPED_TRACE(S.Name);
    // Closes the previous row's key first, because the paths from RegistryKeyAndValue have no
    // leading backslash to mark them as starting at the root.
    Reg.CloseKey();
    Variant Value = [&] {
      Variant V;
      ReadFromRegistry(S.Name, S.Default, V);
      return V;
    }();
    EXPECT_EQ(VarType(Value), S.ReadType);
    EXPECT_TRUE(Value == S.Value) << VarToStr(Value) << " <> " << VarToStr(S.Value);
    String Key, ValueName;
    RegistryKeyAndValue(S.Name, Key, ValueName);
    // A failed assertion leaves this function alone, not the test that called it, so the remaining
    // rows and the path check are skipped.
    ASSERT_TRUE(Reg.OpenKeyReadOnly(Key));
    EXPECT_EQ(Reg.GetDataType(ValueName), S.RegData);
  }
  // The last row's key is still open here, and its path keeps the trailing backslash it was opened
  // with.
  EXPECT_EQ(Reg.CurrentPath(), "Software\\" + Base + "\\Forms\\MainForm\\");
}

TEST_F(RegistrySettings, ValuesWrittenByOneProcessAreReadBackWithTheirTypesByAnother)
{
  // The second process runs this same test and takes this branch: it reads and writes nothing.
  if (!Owner) {
    ReadTypedSettingsBack(Base);
    return;
  }
  for (const TTypedSetting& S : TypedSettings()) {
    WriteToRegistry(S.Name, S.Value);
    String Key, ValueName;
    RegistryKeyAndValue(S.Name, Key, ValueName);
    // Cuts off "Software\", the base and the backslash after it: 9 characters, the base's length
    // and 1 more. For "Money" that leaves an empty string, which means the master key itself.
    EXPECT_EQ(RawType(Key.substr(Base.size() + 10), ValueName), S.RegType) << S.Name;
  }
  ReadTypedSettingsBack(Base);  // this process first

  wchar_t Self[MAX_PATH];
  GetModuleFileNameW(nullptr, Self, MAX_PATH);
  // The child gets this process's environment, so the variable has to be set before it starts.
  SetEnvironmentVariableW(ChildVariable, ToWide(Base).c_str());
  // Has to match this test's suite and name exactly for the child to run it; rename them together.
  const String Filter = "RegistrySettings.ValuesWrittenByOneProcessAreReadBackWithTheirTypesByAnother";
  DWORD ExitCode = RunProgram("\"" + FromWide(Self) + "\" --gtest_filter=" + Filter);
  // A null value removes the variable. If it stayed, SetUp would take later tests in this process
  // for the second process, and they would share this key and not clean up.
  SetEnvironmentVariableW(ChildVariable, nullptr);
  EXPECT_EQ(ExitCode, 0u) << "the second process found other values (its output is above)";
}

TEST_F(RegistrySettings, RegQueryShowsTheValuesUnderTheMasterKeyAsWritten)
{
  WriteToRegistry("KnownActiveXs", "{00000000-0000-0000-C000-000000000046}");
  WriteToRegistry("Designer\\GridSize", 8);
  WriteToRegistry("Designer\\ShowGrid", true);
  WriteToRegistry("Designer\\Ratio", 0.1);  // the 8 bytes of the double, least significant first
  WriteToRegistry("Money", Currency(1));    // 10000 as a 64-bit integer
  // A zero in the middle shows that the length given decides what is stored, not a terminator.
  const Byte Blob[3] = {0xAB, 0x00, 0x7F};
  WriteBinaryToRegistry("Forms\\Probe\\", Blob, 3);

  std::string Output;
  // The path is quoted because the base contains blanks, and /s makes reg list the subkeys too.
  ASSERT_EQ(RunProgram("reg.exe query \"HKCU\\Software\\" + Base + "\" /s", &Output), 0u) << Output;
  // reg prints each key's path, then one line per value: its name, type and data, four blanks apart.
  std::map<std::string, std::string> Lines;
  std::string Key;
  std::size_t Start = 0;
  while (Start < Output.size()) {
    std::size_t End = Output.find('\n', Start);
    // A last line without a line feed ends with the text; Start then moves past the end and the
    // loop stops.
    if (End == std::string::npos) End = Output.size();
    std::string Line = Output.substr(Start, End - Start);
    Start = End + 1;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.rfind("HKEY_CURRENT_USER\\", 0) == 0) {
      // Keeps what follows the master key: nothing for the key itself, "\Designer" for a subkey.
      // The full hive name is matched because reg prints that even when asked for HKCU.
      Key = Line.substr(std::strlen("HKEY_CURRENT_USER\\Software\\") + Base.size());
    } else if (Line.rfind("    ", 0) == 0) {
      // Searching from column 4 skips the indentation. "    GridSize    REG_DWORD    0x8" is split
      // after the name, giving the entry "\Designer|GridSize" with "REG_DWORD    0x8".
      std::size_t Gap = Line.find("    ", 4);
      Lines[Key + "|" + Line.substr(4, Gap - 4)] = Line.substr(Gap + 4);
    }
  }
  std::map<std::string, std::string> Expected = {
      {"|KnownActiveXs", "REG_SZ    {00000000-0000-0000-C000-000000000046}"},
      {"\\Designer|GridSize", "REG_DWORD    0x8"},
      {"\\Designer|ShowGrid", "REG_DWORD    0x1"},
      {"\\Designer|Ratio", "REG_BINARY    9A9999999999B93F"},
      {"|Money", "REG_BINARY    1027000000000000"},
      {"\\Forms\\Probe|(Default)", "REG_BINARY    AB007F"},
  };
  // Comparing whole maps also catches values that should not have been written, not just missing
  // or wrong ones.
  EXPECT_EQ(Lines, Expected) << Output;
}

TEST_F(RegistrySettings, AValueOfAnotherRegistryTypeGivesTheRegistrysErrorNotTheDefault)
{
  WriteToRegistry("Designer\\GridSize", 8);
  WriteToRegistry("Designer\\Caption", "x");
  WriteToRegistry("Designer\\Ratio", 2.5);
  // The default's type decides how the value is read, so a string default asks for a string where
  // a DWORD is stored. The message names the value without its key.
  EXPECT_EQ(ErrorOf<ERegistryException>([] { Read("Designer\\GridSize", "default"); }),
            "Invalid data type for 'GridSize'");
  EXPECT_EQ(ErrorOf<ERegistryException>([] { Read("Designer\\GridSize", 1.0); }),
            "Invalid data type for 'GridSize'");
  EXPECT_EQ(ErrorOf<ERegistryException>([] { Read("Designer\\Caption", true); }),
            "Invalid data type for 'Caption'");
  // An integer read of the 8 bytes of a double is refused too, but with a different message from
  // the mismatches above.
  EXPECT_EQ(ErrorOf<ERegistryException>([] { Read("Designer\\Ratio", 0); }), "Failed to get data for 'Ratio'");
  // The same value read by its own kind.
  EXPECT_EQ(int(Read("Designer\\GridSize", 0)), 8);
}

TEST_F(RegistrySettings, UnsupportedVariantTypesFailBeforeAnythingIsWritten)
{
  const String Message = "This type isn't supported by WriteToRegistry";
  // The integers matter here: int and short are supported, yet a byte, a 64-bit and an unsigned
  // 32-bit integer are not.
  std::vector<Variant> Unsupported = {Unassigned(), Null(),          Variant((unsigned char)7),
                                      Variant(7LL), Variant(7u),     VarArrayOf({1, 2}),
                                      VarFromObject(nullptr)};
  for (const Variant& V : Unsupported) {
    EXPECT_EQ(ErrorOf<Exception>([&] { WriteToRegistry("Bad\\Value", V); }), Message) << VarType(V);
    // The type is looked up through the raw API, so a value stored before the failure would be
    // seen.
    EXPECT_EQ(RawType("Bad", "Value"), DWORD(REG_NONE));
  }
  // Reading with such a default fails only when there is a value to read.
  Variant Missing = Read("Bad\\Value", Variant((unsigned char)7));
  // With nothing stored the default is handed back as it is, even though its type could not be
  // read or written.
  EXPECT_EQ(VarType(Missing), varByte);
  WriteToRegistry("Bad\\Value", 7);
  for (const Variant& V : Unsupported)
    EXPECT_EQ(ErrorOf<Exception>([&] { Read("Bad\\Value", V); }), Message) << VarType(V);
}

TEST_F(RegistrySettings, AMissingValueGivesTheDefaultAndReadingCreatesTheKey)
{
  EXPECT_FALSE(KeyExists("Inspector"));
  Variant Value = Read("Inspector\\ShowHints", true);
  EXPECT_EQ(VarType(Value), varBoolean);
  EXPECT_TRUE(bool(Value));
  EXPECT_TRUE(KeyExists("Inspector"));
  // The read above left an empty key: the default was returned but not stored.
  EXPECT_EQ(RawType("Inspector", "ShowHints"), DWORD(REG_NONE));

  // Another master key is another set of settings, from the next access on.
  WriteToRegistry("Inspector\\Width", 240);
  // Lies below the test's own key, so TearDown removes it along with the rest.
  RegistryBasePath = Base + "\\Elsewhere";
  EXPECT_EQ(int(Read("Inspector\\Width", 100)), 100);
  WriteToRegistry("Inspector\\Width", 300);
  RegistryBasePath = Base;
  // Still 240: the 300 went to the other master key.
  EXPECT_EQ(int(Read("Inspector\\Width", 100)), 240);
  EXPECT_EQ(RawType("Elsewhere\\Inspector", "Width"), DWORD(REG_DWORD));
}

TEST_F(RegistrySettings, AWriteWhoseKeyCannotBeOpenedFailsAndLandsNowhere)
{
  // A volatile key cannot have a lasting subkey: the settings key below it cannot be created.
  HKEY Volatile;
  DWORD Disposition;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToWide("Software\\" + Base + "\\Volatile").c_str(), 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &Volatile, &Disposition),
            ERROR_SUCCESS);
  // Closing the handle does not delete the key; it remains for the writes below, and TearDown
  // removes it.
  RegCloseKey(Volatile);
  String Key, ValueName;
  // Supplies the full path, with its trailing backslash, that the error message is expected to
  // quote.
  RegistryKeyAndValue("Volatile\\Lasting\\Value", Key, ValueName);
  EXPECT_EQ(ErrorOf<ERegistryException>([] { WriteToRegistry("Volatile\\Lasting\\Value", 1); }),
            "Failed to create key " + Key);
  const Byte Data[4] = {};
  EXPECT_EQ(ErrorOf<ERegistryException>([&] { WriteBinaryToRegistry("Volatile\\Lasting\\Value", Data, 4); }),
            "Failed to create key " + Key);
  EXPECT_FALSE(KeyExists("Volatile\\Lasting"));
  // Guards against a write that falls back to a key further up when its own cannot be created.
  for (const char* Where : {"", "Volatile"}) EXPECT_EQ(RawType(Where, "Value"), DWORD(REG_NONE)) << Where;
  // Reading from there gives the default.
  EXPECT_EQ(int(Read("Volatile\\Lasting\\Value", 5)), 5);
}

TEST_F(RegistrySettings, BinaryValuesAndStringListsRoundTrip)
{
  const Byte Data[6] = {1, 2, 3, 0, 255, 9};
  WriteBinaryToRegistry("Blobs\\One", Data, 6);
  Byte Back[16] = {};
  // The result is the number of bytes stored, not the size of the buffer.
  EXPECT_EQ(ReadBinaryFromRegistry("Blobs\\One", Back, 16), 6);
  EXPECT_EQ(std::memcmp(Back, Data, 6), 0);
  EXPECT_EQ(ReadBinaryFromRegistry("Blobs\\Two", Back, 16), 0);
  EXPECT_EQ(ReadBinaryFromRegistry("NoKey\\One", Back, 16), 0);
  // Reading bytes does not create the key, whereas reading a variant does.
  EXPECT_FALSE(KeyExists("NoKey"));
  // A buffer of 5 bytes for a value of 6 is an error; the data is not cut short.
  EXPECT_EQ(ErrorOf<ERegistryException>([&] { ReadBinaryFromRegistry("Blobs\\One", Back, 5); }),
            "Invalid data type for 'One'");

  TStringList List;
  List.Add("{A}");
  // An empty line in the middle has to survive, so it must not be dropped or taken for the end of
  // the list.
  List.Add("");
  List.Add("Größe");
  WriteStringsToRegistry("KnownActiveXs", &List);
  EXPECT_EQ(RawType("", "KnownActiveXs"), DWORD(REG_SZ));
  // The list is one string in which each entry, the last included, ends with a line break.
  EXPECT_EQ(String(Read("KnownActiveXs", "")), "{A}\r\n\r\nGröße\r\n");
  TStringList Back2;
  // An old entry shows that reading replaces the list's contents and does not add to them.
  Back2.Add("old");
  ReadStringsFromRegistry("KnownActiveXs", &Back2);
  EXPECT_TRUE(Back2.Equals(List));
  ReadStringsFromRegistry("Missing", &Back2);  // nothing stored: unchanged
  EXPECT_TRUE(Back2.Equals(List));
}

namespace {
// Owns a plain window that is not shown, created at (40, 50) with a size of 300 by 200, so its
// normal bounds are {40, 50, 340, 250}. The tests check Wnd first, since it is null when creation
// failed.
class PlacementWindow {
public:
  PlacementWindow()
  {
    WNDCLASSW Class{};
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"CorvanePlacementProbe";
    RegisterClassW(&Class);  // registered by an earlier test: fine
    Wnd = CreateWindowExW(0, Class.lpszClassName, L"placement", WS_OVERLAPPEDWINDOW, 40, 50, 300, 200, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~PlacementWindow()
  {
    if (Wnd) DestroyWindow(Wnd);
  }
  RECT Normal() const
  {
    WINDOWPLACEMENT P{};
    // Windows requires the length to be filled in before the call.
    P.length = sizeof P;
    GetWindowPlacement(Wnd, &P);
    return P.rcNormalPosition;
  }
  HWND Wnd;
};

// RECT has no comparison of its own.
bool operator==(const RECT& A, const RECT& B)
{
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}
}  // namespace

TEST_F(RegistrySettings, AWindowPlacementIsSavedAsItsRecordAndRestoredToItsNormalBounds)
{
  PlacementWindow W;
  ASSERT_NE(W.Wnd, nullptr);
  RestoreFormPlacement(W.Wnd, "Probe");  // nothing saved: nothing changes
  EXPECT_TRUE(W.Normal() == (RECT{40, 50, 340, 250}));
  EXPECT_FALSE(KeyExists("Forms\\Probe"));

  SaveFormPlacement(W.Wnd, "Probe");
  WINDOWPLACEMENT Stored{};
  // 44 is the size of WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a rectangle
  // of 16. The trailing backslash in the name selects the key's unnamed value.
  EXPECT_EQ(ReadBinaryFromRegistry("Forms\\Probe\\", &Stored, sizeof Stored), 44);
  EXPECT_EQ(Stored.length, 44u);
  EXPECT_TRUE(Stored.rcNormalPosition == (RECT{40, 50, 340, 250}));
  EXPECT_EQ(RawType("Forms\\Probe", ""), DWORD(REG_BINARY));

  // Moves the window to {5, 6, 105, 86}, so that the restored bounds cannot be mistaken for
  // unchanged ones.
  SetWindowPos(W.Wnd, nullptr, 5, 6, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  RestoreFormPlacement(W.Wnd, "Probe");
  EXPECT_TRUE(W.Normal() == (RECT{40, 50, 340, 250}));

  // The cast selects the overload for window handles. A null window is accepted and nothing is
  // stored.
  SaveFormPlacement(HWND(nullptr), "Nothing");
  EXPECT_FALSE(KeyExists("Forms\\Nothing"));
  RestoreFormPlacement(HWND(nullptr), "Probe");
}

TEST_F(RegistrySettings, ABrokenStoredPlacementIsIgnored)
{
  PlacementWindow W;
  ASSERT_NE(W.Wnd, nullptr);
  WINDOWPLACEMENT Good{};
  Good.length = 44;
  Good.showCmd = SW_SHOWNORMAL;
  Good.rcNormalPosition = RECT{10, 20, 210, 120};
  WINDOWPLACEMENT Flat = Good;
  // Left and right are both 10, so the width is zero.
  Flat.rcNormalPosition.right = Flat.rcNormalPosition.left;
  WINDOWPLACEMENT Inverted = Good;
  // The bottom at 0 lies above the top at 20.
  Inverted.rcNormalPosition.bottom = 0;
  // A valid record followed by 4 zero bytes, so that its length is the one thing wrong with it.
  Byte Long[48] = {};
  std::memcpy(Long, &Good, 44);

  struct {
    const char* What;
    std::function<void()> Store;
  } Cases[] = {
      {"40 bytes", [&] { WriteBinaryToRegistry("Forms\\Probe\\", &Good, 40); }},
      {"48 bytes", [&] { WriteBinaryToRegistry("Forms\\Probe\\", Long, 48); }},
      {"a string", [&] { WriteToRegistry("Forms\\Probe\\", "44 bytes"); }},
      {"an empty rectangle", [&] { WriteBinaryToRegistry("Forms\\Probe\\", &Flat, 44); }},
      {"an inverted rectangle", [&] { WriteBinaryToRegistry("Forms\\Probe\\", &Inverted, 44); }},
  };
  // The cases overwrite the same value, and the window has to keep its original bounds after each
  // of them.
  for (const auto& C : Cases) {
    C.Store();
    EXPECT_NO_THROW(RestoreFormPlacement(W.Wnd, "Probe")) << C.What;
    EXPECT_TRUE(W.Normal() == (RECT{40, 50, 340, 250})) << C.What;
  }
  // The unspoiled record is accepted, which shows that the refusals above came from the changes
  // made to it.
  WriteBinaryToRegistry("Forms\\Probe\\", &Good, 44);
  RestoreFormPlacement(W.Wnd, "Probe");
  EXPECT_TRUE(W.Normal() == (RECT{10, 20, 210, 120}));
}

TEST_F(RegistrySettings, AFormKeepsItsWindowStateWithItsPlacement)
{
  // Declared before the form, so it is destroyed after it.
  TUnitsStarted Units({PlatformUnits()});  // a form's window is owned by the application's
  TCustomForm Form(nullptr);
  Form.SetBounds(40, 50, 300, 200);
  SaveFormPlacement(&Form, "ProbeForm");  // no window yet: nothing to save
  EXPECT_FALSE(KeyExists("Forms\\ProbeForm"));
  Form.HandleNeeded();
  Form.SetWindowState(wsMinimized);
  SaveFormPlacement(&Form, "ProbeForm");
  EXPECT_EQ(RawType("Forms\\ProbeForm", ""), DWORD(REG_BINARY));
  EXPECT_EQ(RawType("Forms\\ProbeForm", "WindowState"), DWORD(REG_DWORD));
  // wsMinimized is stored as its ordinal, 1.
  EXPECT_EQ(int(Read("Forms\\ProbeForm\\WindowState", -1)), 1);

  auto Bounds = [&] {
    return std::to_string(Form.Left()) + "," + std::to_string(Form.Top()) + "," + std::to_string(Form.Width()) +
           "," + std::to_string(Form.Height());
  };
  // State and bounds are both changed first, so that the restore has to bring back both.
  Form.SetWindowState(wsNormal);
  Form.SetBounds(1, 2, 150, 90);
  RestoreFormPlacement(&Form, "ProbeForm");
  EXPECT_EQ(Bounds(), "40,50,300,200");
  EXPECT_EQ(Form.WindowState(), wsMinimized);

  // A stored state that is no state stops the whole placement.
  Form.SetWindowState(wsNormal);
  Form.SetBounds(1, 2, 150, 90);
  // 3 and -1 are outside the range of states. "2" and 2.0 name a possible state but are stored as
  // a string and as binary data, not as an integer.
  for (const Variant& Bad : {Variant(3), Variant(-1), Variant("2"), Variant(2.0)}) {
    WriteToRegistry("Forms\\ProbeForm\\WindowState", Bad);
    EXPECT_NO_THROW(RestoreFormPlacement(&Form, "ProbeForm")) << VarToStr(Bad);
    // The stored placement is still valid, so unchanged bounds show that a bad state keeps it from
    // being applied as well.
    EXPECT_EQ(Bounds(), "1,2,150,90") << VarToStr(Bad);
    EXPECT_EQ(Form.WindowState(), wsNormal) << VarToStr(Bad);
  }
  // No state stored: the placement, and the normal state.
  Form.SetWindowState(wsMaximized);
  TRegistry Reg;
  // The leading backslash starts at the root, and false means that a missing key is not created.
  ASSERT_TRUE(Reg.OpenKey("\\Software\\" + Base + "\\Forms\\ProbeForm", false));
  ASSERT_TRUE(Reg.DeleteValue("WindowState"));
  RestoreFormPlacement(&Form, "ProbeForm");
  EXPECT_EQ(Bounds(), "40,50,300,200");
  EXPECT_EQ(Form.WindowState(), wsNormal);
  RestoreFormPlacement(static_cast<TControl*>(nullptr), "ProbeForm");
}

namespace {
// An edit control's stand-in: a component with a published string property Text.
class THistoryProbeEdit : public TComponent {
  CORVANE_CLASS(THistoryProbeEdit, TComponent, "HistoryProbe")
public:
  explicit THistoryProbeEdit(TComponent* AOwner) : TComponent(AOwner) {}
  // The published property reads and writes this field directly, so the test can see what an
  // editor stored.
  String FText;
};
}  // namespace

CORVANE_PUBLISHED(THistoryProbeEdit, C) { C.Property("Text", &THistoryProbeEdit::FText, &THistoryProbeEdit::FText); }

TEST_F(RegistrySettings, AHistoryEditorRemembersEnteredValuesMostRecentFirst)
{
  // Limited to the Text property of this class, so that CreatePropertyEditor returns the history
  // editor for it.
  RegisterPropertyEditor<THistoryStringEdit>(TypeInfo<String>(), THistoryProbeEdit::StaticClass(), "Text");
  TComponent Form(nullptr);
  // The owner's name becomes part of the history key, before the component's and the property's.
  Form.SetName("Form1");
  auto* Edit = new THistoryProbeEdit(&Form);
  Edit->SetName("Edit1");
  // Without an owner the key starts with the component's own name, as checked further down.
  THistoryProbeEdit Loose(nullptr);
  Loose.SetName("Edit2");

  auto Values = [](TPropertyEditor& Editor) {
    String All;
    Editor.GetValues([&](const String& S) { All += S + ";"; });
    return All;
  };
  {
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Edit, "Text", nullptr);
    auto* History = dynamic_cast<THistoryStringEdit*>(Editor.get());
    ASSERT_NE(History, nullptr);
    EXPECT_EQ(History->HistoryKey(), "EditHistory\\Form1Edit1Text");
    EXPECT_TRUE(History->GetAttributes().Contains(paValueList));
    EXPECT_EQ(Values(*History), "");
    // After three entries the list is gamma, beta, alpha. "ALPHA" replaces "alpha" and goes to the
    // front; the empty string is set as the property's value but not remembered.
    for (const char* Entered : {"alpha", "beta", "gamma", "ALPHA", ""}) History->SetValue(Entered);
    EXPECT_EQ(Edit->FText, "");
    EXPECT_EQ(Values(*History), "ALPHA;gamma;beta;");  // the equal entry of another case moved up
  }
  EXPECT_EQ(RawType("EditHistory", "Form1Edit1Text"), DWORD(REG_SZ));
  EXPECT_EQ(String(Read("EditHistory\\Form1Edit1Text", "")), "ALPHA\r\ngamma\r\nbeta\r\n");

  // A new editor of the same property finds the history; one of another component keeps its own.
  std::unique_ptr<TPropertyEditor> Again = CreatePropertyEditor(Edit, "Text", nullptr);
  EXPECT_EQ(Values(*Again), "ALPHA;gamma;beta;");
  std::unique_ptr<TPropertyEditor> Other = CreatePropertyEditor(&Loose, "Text", nullptr);
  EXPECT_EQ(static_cast<THistoryStringEdit&>(*Other).HistoryKey(), "EditHistory\\Edit2Text");
  EXPECT_EQ(Values(*Other), "");
  Other->SetValue("delta");
  EXPECT_EQ(Loose.FText, "delta");
  EXPECT_EQ(Values(*Again), "ALPHA;gamma;beta;");
  // Other still exists here, so the history is stored when the value is set and not when the
  // editor is destroyed.
  EXPECT_EQ(String(Read("EditHistory\\Edit2Text", "")), "delta\r\n");
}
