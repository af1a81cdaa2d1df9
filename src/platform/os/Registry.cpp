/*
 * Reads and writes the system registry through one current key, and builds the section and entry
 * calls of an INI file on top. Key paths go through KeyPath and GetBaseKey, which choose between
 * the root and the current key; an opened key becomes current through ChangeKey, which closes the
 * one before. Typed reads and writes end in GetData and PutData, which raise on failure, so a key
 * must be open first. TRegIniFile makes a section's key current for one operation with TSection
 * and reuses the value methods.
 */
#include "platform/os/Registry.h"

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

#include <memory>

CORVANE_PUBLISHED(TRegistry, C) {}
CORVANE_PUBLISHED(TRegIniFile, C) {}

using namespace RegistryConst;

namespace {
// An empty key counts as relative and so names the base key itself.
bool IsRelative(const String& Key) { return Key.empty() || Key[0] != '\\'; }

// The key path without its leading '\', and whether it was relative.
String KeyPath(const String& Key, bool& Relative)
{
  Relative = IsRelative(Key);
  return Relative ? Key : Key.substr(1);
}

TRegDataType DataTypeToRegData(DWORD Value)
{
  switch (Value) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    // Other system types, such as REG_QWORD, become rdUnknown. The way back is not exact:
    // RegDataToDataType turns rdUnknown into REG_NONE.
    default: return rdUnknown;
  }
}

DWORD RegDataToDataType(TRegDataType Value)
{
  switch (Value) {
    case rdString: return REG_SZ;
    case rdExpandString: return REG_EXPAND_SZ;
    case rdInteger: return REG_DWORD;
    case rdBinary: return REG_BINARY;
    default: return REG_NONE;
  }
}
}  // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(REGSAM AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

HKEY TRegistry::GetBaseKey(bool Relative) const
{
  // With "Software" open, "App" is looked up below it and "\App" below the root. While no key is
  // open, both start at the root.
  return FCurrentKey == nullptr || !Relative ? FRootKey : FCurrentKey;
}

void TRegistry::ChangeKey(HKEY Value, const String& Path)
{
  // The old key is closed before the new one is stored, as CloseKey works on FCurrentKey and
  // clears the path. From here on the object owns Value and closes it.
  CloseKey();
  FCurrentKey = Value;
  FCurrentPath = Path;
}

void TRegistry::CloseKey()
{
  if (FCurrentKey) {
    RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
  }
}

void TRegistry::SetRootKey(HKEY Value)
{
  if (Value == FRootKey) return;
  FRootKey = Value;
  // The current key lies under the former root, so it cannot stay open. Setting the same root
  // again returns above and keeps it.
  CloseKey();
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate)
{
  bool Relative;
  String S = KeyPath(Key, Relative);
  HKEY TempKey = nullptr;
  LONG Status;
  // An empty path names a key that is there already, so it is opened even when CanCreate is true.
  if (!CanCreate || S.empty()) {
    Status = RegOpenKeyExW(GetBaseKey(Relative), ToWide(S).c_str(), 0, FAccess, &TempKey);
  } else {
    DWORD Disposition;
    Status = RegCreateKeyExW(GetBaseKey(Relative), ToWide(S).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             FAccess, nullptr, &TempKey, &Disposition);
  }
  // On failure the key that was current stays open and current.
  if (Status != ERROR_SUCCESS) return false;
  // The full path is put together before ChangeKey, which clears FCurrentPath: "App" opened under
  // "Software" becomes "Software\App". An absolute key replaces the path.
  if (FCurrentKey && Relative) S = FCurrentPath + "\\" + S;
  ChangeKey(TempKey, S);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key)
{
  bool Relative;
  String S = KeyPath(Key, Relative);
  std::wstring W = ToWide(S);
  // Some keys grant less than KEY_READ; the class library falls back to the rights a reader needs.
  for (REGSAM Rights : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS),
                        REGSAM(KEY_QUERY_VALUE)}) {
    HKEY TempKey = nullptr;
    if (RegOpenKeyExW(GetBaseKey(Relative), W.c_str(), 0, Rights, &TempKey) == ERROR_SUCCESS) {
      // The rights that worked are kept for the object's later opens, so a following OpenKey or
      // CreateKey asks for no more than these. When all attempts fail, FAccess and the current key
      // stay as they were.
      FAccess = Rights;
      if (FCurrentKey && Relative) S = FCurrentPath + "\\" + S;
      ChangeKey(TempKey, S);
      return true;
    }
  }
  return false;
}

bool TRegistry::CreateKey(const String& Key)
{
  bool Relative;
  String S = KeyPath(Key, Relative);
  HKEY TempKey = nullptr;
  DWORD Disposition;
  // Missing keys along the path are created too, and a key that exists is simply opened. Failure
  // is reported by the exception, so the result is true whenever the method returns.
  if (RegCreateKeyExW(GetBaseKey(Relative), ToWide(S).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess,
                      nullptr, &TempKey, &Disposition) != ERROR_SUCCESS)
    throw ERegistryException::CreateFmt(SRegCreateFailed, {Key});
  // Creating does not change the current key, so the handle is not needed any longer.
  RegCloseKey(TempKey);
  return true;
}

bool TRegistry::DeleteKey(const String& Key)
{
  bool Relative;
  String S = KeyPath(Key, Relative);
  // An empty path would name the base key itself: deleting the whole of it is never what is meant.
  if (S.empty()) return false;
  // Removes the key together with its values and all keys below it. A missing key gives false.
  return RegDeleteTreeW(GetBaseKey(Relative), ToWide(S).c_str()) == ERROR_SUCCESS;
}

HKEY TRegistry::GetKey(const String& Key)
{
  bool Relative;
  String S = KeyPath(Key, Relative);
  HKEY Result = nullptr;
  // A handle that is returned belongs to the caller, who must close it; the current key is not
  // touched.
  if (RegOpenKeyExW(GetBaseKey(Relative), ToWide(S).c_str(), 0, FAccess, &Result) != ERROR_SUCCESS) return nullptr;
  return Result;
}

bool TRegistry::KeyExists(const String& Key)
{
  REGSAM OldAccess = FAccess;
  // GetKey opens with FAccess, so it is lowered for this one call. A key that may only be read
  // then still counts as existing, while one that denies reading does not.
  FAccess = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
  HKEY TempKey = GetKey(Key);
  FAccess = OldAccess;
  if (TempKey) RegCloseKey(TempKey);
  return TempKey != nullptr;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& Value)
{
  // Cleared first, so after a failure the caller sees empty figures and not those of an earlier
  // key.
  Value = TRegKeyInfo();
  DWORD NumSubKeys = 0, MaxSubKeyLen = 0, NumValues = 0, MaxValueLen = 0, MaxDataLen = 0;
  bool Result = RegQueryInfoKeyW(FCurrentKey, nullptr, nullptr, nullptr, &NumSubKeys, &MaxSubKeyLen, nullptr,
                                 &NumValues, &MaxValueLen, &MaxDataLen, nullptr, &Value.FileTime) == ERROR_SUCCESS;
  if (Result) {
    Value.NumSubKeys = Integer(NumSubKeys);
    Value.MaxSubKeyLen = Integer(MaxSubKeyLen);
    Value.NumValues = Integer(NumValues);
    Value.MaxValueLen = Integer(MaxValueLen);
    Value.MaxDataLen = Integer(MaxDataLen);
  }
  return Result;
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
  Strings->Clear();
  TRegKeyInfo Info;
  if (!GetKeyInfo(Info)) return;
  // The longest length is counted in characters without the final 0, hence the one added.
  std::wstring Name(std::size_t(Info.MaxSubKeyLen) + 1, L'\0');
  for (Integer I = 0; I < Info.NumSubKeys; ++I) {
    // Len is the buffer's size going in and the name's length coming out, so it is set anew each
    // time. After "abc" it would be 3, too small for most names that follow.
    DWORD Len = DWORD(Name.size());
    if (RegEnumKeyExW(FCurrentKey, DWORD(I), Name.data(), &Len, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS)
      Strings->Add(FromWide(Name.data(), Len));
  }
}

void TRegistry::GetValueNames(TStrings* Strings)
{
  Strings->Clear();
  TRegKeyInfo Info;
  if (!GetKeyInfo(Info)) return;
  // The key's default value has an empty name and is listed as such.
  std::wstring Name(std::size_t(Info.MaxValueLen) + 1, L'\0');
  for (Integer I = 0; I < Info.NumValues; ++I) {
    DWORD Len = DWORD(Name.size());
    if (RegEnumValueW(FCurrentKey, DWORD(I), Name.data(), &Len, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS)
      Strings->Add(FromWide(Name.data(), Len));
  }
}

bool TRegistry::ValueExists(const String& Name)
{
  TRegDataInfo Info;
  return GetDataInfo(Name, Info);
}

bool TRegistry::DeleteValue(const String& Name)
{
  return RegDeleteValueW(FCurrentKey, ToWide(Name).c_str()) == ERROR_SUCCESS;
}

bool TRegistry::GetDataInfo(const String& ValueName, TRegDataInfo& Value)
{
  Value = TRegDataInfo();
  DWORD DataType = REG_NONE, DataSize = 0;
  // Without a buffer the call gives only the type and the size in bytes. For text the size
  // includes a stored final 0: "abc" takes 8.
  if (RegQueryValueExW(FCurrentKey, ToWide(ValueName).c_str(), nullptr, &DataType, nullptr, &DataSize) !=
      ERROR_SUCCESS)
    return false;
  Value.RegData = DataTypeToRegData(DataType);
  Value.DataSize = Integer(DataSize);
  return true;
}

Integer TRegistry::GetDataSize(const String& ValueName)
{
  TRegDataInfo Info;
  // -1 tells a missing value from one that exists with no data, which gives 0.
  return GetDataInfo(ValueName, Info) ? Info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const String& ValueName)
{
  TRegDataInfo Info;
  return GetDataInfo(ValueName, Info) ? Info.RegData : rdUnknown;
}

Integer TRegistry::GetData(const String& Name, void* Buffer, DWORD BufSize, TRegDataType& RegData)
{
  DWORD DataType = REG_NONE;
  // BufSize is the room going in and the bytes read coming out. Data larger than the buffer fails
  // and raises here, before any caller can check the type.
  if (RegQueryValueExW(FCurrentKey, ToWide(Name).c_str(), nullptr, &DataType, static_cast<BYTE*>(Buffer),
                       &BufSize) != ERROR_SUCCESS)
    throw ERegistryException::CreateFmt(SRegGetDataFailed, {Name});
  RegData = DataTypeToRegData(DataType);
  return Integer(BufSize);
}

void TRegistry::PutData(const String& Name, const void* Buffer, DWORD BufSize, TRegDataType RegData)
{
  if (RegSetValueExW(FCurrentKey, ToWide(Name).c_str(), 0, RegDataToDataType(RegData),
                     static_cast<const BYTE*>(Buffer), BufSize) != ERROR_SUCCESS)
    throw ERegistryException::CreateFmt(SRegSetDataFailed, {Name});
}

void TRegistry::ReadError(const String& Name) { throw ERegistryException::CreateFmt(SInvalidRegType, {Name}); }

Integer TRegistry::ReadInteger(const String& Name)
{
  Integer Result = 0;
  TRegDataType RegData;
  GetData(Name, &Result, sizeof Result, RegData);
  // The type is known only after the read, so it is checked here: binary data small enough to fit
  // would otherwise pass as a number.
  if (RegData != rdInteger) ReadError(Name);
  return Result;
}

void TRegistry::WriteInteger(const String& Name, Integer Value) { PutData(Name, &Value, sizeof Value, rdInteger); }

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadDouble(const String& Name)
{
  double Result = 0;
  TRegDataType RegData;
  Integer Len = GetData(Name, &Result, sizeof Result, RegData);
  // The length is checked as well, since shorter binary data would fill only some of the bytes of
  // Result.
  if (RegData != rdBinary || Len != Integer(sizeof Result)) ReadError(Name);
  return Result;
}

double TRegistry::ReadFloat(const String& Name) { return ReadDouble(Name); }

// Stored as the raw bytes of the double. The date and time methods use the same form, so ReadFloat
// can read what they write.
void TRegistry::WriteFloat(const String& Name, double Value) { PutData(Name, &Value, sizeof Value, rdBinary); }

Currency TRegistry::ReadCurrency(const String& Name)
{
  Int64 Result = 0;
  TRegDataType RegData;
  Integer Len = GetData(Name, &Result, sizeof Result, RegData);
  if (RegData != rdBinary || Len != Integer(sizeof Result)) ReadError(Name);
  // The stored integer is taken over as the raw value, so the amount does not pass through a
  // double and is not rounded.
  return Currency::FromRaw(Result);
}

void TRegistry::WriteCurrency(const String& Name, Currency Value)
{
  PutData(Name, &Value.Value, sizeof Value.Value, rdBinary);
}

TDateTime TRegistry::ReadDate(const String& Name) { return ReadDouble(Name); }
void TRegistry::WriteDate(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadTime(const String& Name) { return ReadDouble(Name); }
void TRegistry::WriteTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadDateTime(const String& Name) { return ReadDouble(Name); }
void TRegistry::WriteDateTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }

String TRegistry::ReadString(const String& Name)
{
  // The size is in bytes. Text "abc" stored without its 0 has 6, which gives 6 / 2 + 1 = 4
  // characters, the last of them 0.
  Integer Len = GetDataSize(Name);
  // A missing value (-1) and one without data (0) both give empty text, before the type is looked
  // at.
  if (Len <= 0) return String();
  // One character more than the data holds, so that text stored without its final 0 still ends.
  std::wstring Buffer(std::size_t(Len) / sizeof(wchar_t) + 1, L'\0');
  TRegDataType RegData;
  // Only Len bytes are offered, not the whole buffer, which keeps the added last character 0.
  GetData(Name, Buffer.data(), DWORD(Len), RegData);
  if (RegData != rdString && RegData != rdExpandString) ReadError(Name);
  // Taken up to the first 0, so the stored terminator does not become part of the text.
  return FromWide(Buffer.c_str());
}

// The text comes back as stored: names such as %PATH% in it are not replaced.
String TRegistry::ReadExpandString(const String& Name) { return ReadString(Name); }

void TRegistry::WriteText(const String& Name, const String& Value, TRegDataType RegData)
{
  std::wstring W = ToWide(Value);
  // The size is in bytes and includes the final 0: "abc" is written as (3 + 1) * 2 = 8.
  PutData(Name, W.c_str(), DWORD((W.size() + 1) * sizeof(wchar_t)), RegData);
}

void TRegistry::WriteString(const String& Name, const String& Value) { WriteText(Name, Value, rdString); }

void TRegistry::WriteExpandString(const String& Name, const String& Value)
{
  WriteText(Name, Value, rdExpandString);
}

Integer TRegistry::ReadBinaryData(const String& Name, void* Buffer, Integer BufSize)
{
  TRegDataInfo Info;
  if (!GetDataInfo(Name, Info)) return 0;
  // Data of a type without a name in TRegDataType is accepted as raw bytes, but text and integers
  // are refused. Data larger than the buffer raises instead of being cut.
  if ((Info.RegData != rdBinary && Info.RegData != rdUnknown) || Info.DataSize > BufSize) ReadError(Name);
  TRegDataType RegData;
  return GetData(Name, Buffer, DWORD(Info.DataSize), RegData);
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize)
{
  PutData(Name, Buffer, DWORD(BufSize), rdBinary);
}

// ---------------------------------------------------------------------------------------------------
// TRegIniFile

// A section's key as the current key for one operation; then the previous key is current again and the
// section's is closed.
class TRegIniFile::TSection {
public:
  // FOldKey is taken in the initialiser list, before the body changes the current key; the other
  // way round the section's own key would be remembered.
  TSection(TRegIniFile& Ini, HKEY Key) : FIni(Ini), FKey(Key), FOldKey(Ini.CurrentKey()) { FIni.SetCurrentKey(FKey); }
  ~TSection()
  {
    // The former key is current again before the section's is closed, so the object is not left
    // with a closed handle as its current key.
    FIni.SetCurrentKey(FOldKey);
    RegCloseKey(FKey);
  }
  // A copy would close the same key a second time.
  TSection(const TSection&) = delete;
  TSection& operator=(const TSection&) = delete;

private:
  TRegIniFile& FIni;
  HKEY FKey;
  HKEY FOldKey;
};

TRegIniFile::TRegIniFile(const String& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const String& FileName, REGSAM AAccess) : TRegistry(AAccess), FFileName(FileName)
{
  // The key named by FileName becomes the current key, and sections are the keys below it.
  OpenKey(FileName, true);
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
  HKEY Key = GetKey(Section);
  if (!Key) return Default;
  TSection Scope(*this, Key);
  // The qualified name picks the reader of the current key. It raises when the value exists but is
  // not text, so Default stands only for a missing section or value.
  return ValueExists(Ident) ? TRegistry::ReadString(Ident) : Default;
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
  // CreateKey closes the handle it opens, so the section is opened again below for TSection, which
  // needs one to own.
  CreateKey(Section);
  HKEY Key = GetKey(Section);
  // The class library writes nothing then, silently; a setting that cannot be stored must not look stored.
  if (!Key) throw ERegistryException::CreateFmt(SRegSetDataFailed, {Ident});
  TSection Scope(*this, Key);
  TRegistry::WriteString(Ident, Value);
}

Integer TRegIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default)
{
  // Integers are kept as text here, as in an INI file. A value stored as REG_DWORD therefore
  // raises in ReadString and does not give its number.
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value)
{
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings)
{
  HKEY Key = GetKey(Section);
  if (!Key) {
    // A missing section gives an empty list, not the names left from an earlier call.
    Strings->Clear();
    return;
  }
  TSection Scope(*this, Key);
  GetValueNames(Strings);
}

// Works on the current key, which is FileName's own while no TSection is alive.
void TRegIniFile::ReadSections(TStrings* Strings) { GetKeyNames(Strings); }

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
  TStringList Names;
  // The section is closed again when this returns; each ReadString below opens it for its one
  // value.
  ReadSection(Section, &Names);
  Strings->BeginUpdate();
  TScopeExit Finally([&] { Strings->EndUpdate(); });
  Strings->Clear();
  for (Integer I = 0; I < Names.Count(); ++I)
    Strings->Add(Names[I] + "=" + ReadString(Section, Names[I], String()));
}

// Removes the section's key with everything below it. The base method refuses an empty name, so
// the key that holds the sections cannot be deleted this way.
void TRegIniFile::EraseSection(const String& Section) { TRegistry::DeleteKey(Section); }

void TRegIniFile::DeleteKey(const String& Section, const String& Ident)
{
  HKEY Key = GetKey(Section);
  // Without the section there is nothing to delete, and no error is raised.
  if (!Key) return;
  TSection Scope(*this, Key);
  DeleteValue(Ident);
}
