#pragma once
// The class library's Registry unit: TRegistry over the Windows registry, and TRegIniFile, which reads and
// writes the registry as if it were an INI file (sections are keys, entries string values). Names are
// UTF-8; the registry is called through its wide API. Windows only.
//
// A TRegistry works on one open key at a time (CurrentKey). Key paths are relative to the open key, or to
// RootKey when no key is open or the path begins with '\'. Values are read and written by name in the open
// key; '' names the key's default (unnamed) value.
#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinApi.h"

CORVANE_EXCEPTION(ERegistryException, Exception, "Registry");

// The Registry unit's messages, as the class library words them.
namespace RegistryConst {
inline constexpr const char* SRegCreateFailed = "Failed to create key %s";
inline constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
inline constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
inline constexpr const char* SInvalidRegType = "Invalid data type for '%s'";
}  // namespace RegistryConst

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;  // bytes
};

struct TRegKeyInfo {
  Integer NumSubKeys = 0;
  Integer MaxSubKeyLen = 0;  // characters
  Integer NumValues = 0;
  Integer MaxValueLen = 0;  // characters
  Integer MaxDataLen = 0;   // bytes
  FILETIME FileTime{};
};

class TRegistry : public TObject {
  CORVANE_CLASS(TRegistry, TObject, "Registry")
public:
  TRegistry();  // RootKey HKEY_CURRENT_USER, Access KEY_ALL_ACCESS
  explicit TRegistry(REGSAM AAccess);
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens Key (creating it, with any missing parents, when CanCreate) as the current key, closing the one
  // open before; false when it cannot be opened.
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens Key for reading only; Access becomes the read access that succeeded.
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  // Creates Key without opening it; ERegistryException "Failed to create key %s" when that fails.
  bool CreateKey(const String& Key);
  // Deletes Key with everything below it; false when it does not exist or cannot be deleted.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key);
  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  // The names of the current key's subkeys and values (Strings is cleared first).
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  bool GetKeyInfo(TRegKeyInfo& Value);

  // The type and size of a value: false (and rdUnknown, size 0) when it does not exist.
  bool GetDataInfo(const String& ValueName, TRegDataInfo& Value);
  Integer GetDataSize(const String& ValueName);       // -1 when the value does not exist
  TRegDataType GetDataType(const String& ValueName);  // rdUnknown when the value does not exist

  // The typed accessors. A read raises ERegistryException "Invalid data type for '%s'" when the value has
  // another registry type (or size), "Failed to get data for '%s'" when it cannot be read (missing, or
  // larger than the type); a write "Failed to set data for '%s'". Integer and Bool are DWORDs; Float,
  // Date, Time and DateTime the 8 bytes of a double, Currency its 8-byte scaled integer, all REG_BINARY.
  Integer ReadInteger(const String& Name);
  void WriteInteger(const String& Name, Integer Value);
  bool ReadBool(const String& Name);
  void WriteBool(const String& Name, bool Value);
  double ReadFloat(const String& Name);
  void WriteFloat(const String& Name, double Value);
  Currency ReadCurrency(const String& Name);
  void WriteCurrency(const String& Name, Currency Value);
  TDateTime ReadDate(const String& Name);
  void WriteDate(const String& Name, TDateTime Value);
  TDateTime ReadTime(const String& Name);
  void WriteTime(const String& Name, TDateTime Value);
  TDateTime ReadDateTime(const String& Name);
  void WriteDateTime(const String& Name, TDateTime Value);
  // A string or expandable string value ('' when the value does not exist, as in the class library);
  // the text ends at its first character 0. Environment references are not expanded.
  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  String ReadExpandString(const String& Name);
  void WriteExpandString(const String& Name, const String& Value);
  // Copies a binary (or untyped) value into Buffer and returns its size; 0 when the value does not exist;
  // "Invalid data type for '%s'" when it has another type or more than BufSize bytes.
  Integer ReadBinaryData(const String& Name, void* Buffer, Integer BufSize);
  void WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize);

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);  // closes the current key
  HKEY CurrentKey() const { return FCurrentKey; }
  const String& CurrentPath() const { return FCurrentPath; }
  REGSAM Access() const { return FAccess; }
  void SetAccess(REGSAM Value) { FAccess = Value; }

protected:
  // Opens Key with Access and returns the new handle (0 when it cannot be opened); the caller closes it.
  HKEY GetKey(const String& Key);
  // Makes Value the current key without closing the one before (the caller owns both).
  void SetCurrentKey(HKEY Value) { FCurrentKey = Value; }
  Integer GetData(const String& Name, void* Buffer, DWORD BufSize, TRegDataType& RegData);
  void PutData(const String& Name, const void* Buffer, DWORD BufSize, TRegDataType RegData);

private:
  HKEY GetBaseKey(bool Relative) const;
  void ChangeKey(HKEY Value, const String& Path);
  [[noreturn]] static void ReadError(const String& Name);
  double ReadDouble(const String& Name);
  void WriteText(const String& Name, const String& Value, TRegDataType RegData);

  HKEY FRootKey = HKEY_CURRENT_USER;
  HKEY FCurrentKey = nullptr;
  String FCurrentPath;
  REGSAM FAccess = KEY_ALL_ACCESS;
};

// An INI file kept in the registry: FileName is the key (opened, and created, below RootKey), sections are
// its subkeys and entries their string values. Numbers and Booleans are stored as text, as in an INI file.
class TRegIniFile : public TRegistry {
  CORVANE_CLASS(TRegIniFile, TRegistry, "Registry")
public:
  explicit TRegIniFile(const String& FileName);
  TRegIniFile(const String& FileName, REGSAM AAccess);

  const String& FileName() const { return FFileName; }

  // A missing section or entry gives Default.
  String ReadString(const String& Section, const String& Ident, const String& Default);
  void WriteString(const String& Section, const String& Ident, const String& Value);
  // Decimal, '$' or '0x' hexadecimal text; Default when there is none or it is not a number.
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  void WriteInteger(const String& Section, const String& Ident, Integer Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);
  // The entry names of a section, the section names, and the section as "name=value" lines.
  void ReadSection(const String& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  void ReadSectionValues(const String& Section, TStrings* Strings);
  void EraseSection(const String& Section);
  void DeleteKey(const String& Section, const String& Ident);

  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

private:
  class TSection;
  String FFileName;
};
