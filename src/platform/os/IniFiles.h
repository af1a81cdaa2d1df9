#pragma once
// The class library's IniFiles unit: TCustomIniFile, the interface of an INI file (sections of
// "name=value" entries), and TIniFile, which reads and writes a real INI file through the system's
// profile API (GetPrivateProfileStringW and its family). Names are UTF-8. Windows only.
#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"
#include "platform/rtl/Exceptions.h"

CORVANE_EXCEPTION(EIniFileException, Exception, "IniFiles");

namespace IniFilesConst {
inline constexpr const char* SIniFileWriteError = "Unable to write to %s";
}  // namespace IniFilesConst

class TCustomIniFile : public TObject {
  CORVANE_CLASS(TCustomIniFile, TObject, "IniFiles")
public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}

  const String& FileName() const { return FFileName; }

  // A missing section or entry gives Default.
  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, '$' or '0x' hexadecimal text; Default when there is none or it is not a number.
  virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);  // any number but 0 is true
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);    // '1' or '0'
  // The entry names of a section, the section names, and the section as "name=value" lines (Strings is
  // cleared first).
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void ReadSectionValues(const String& Section, TStrings* Strings);
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;
  // A section exists when it has at least one entry.
  bool SectionExists(const String& Section);
  bool ValueExists(const String& Section, const String& Ident);

private:
  String FFileName;
};

// A file name without a path is looked for in the Windows folder, as the profile API does.
class TIniFile : public TCustomIniFile {
  CORVANE_CLASS(TIniFile, TCustomIniFile, "IniFiles")
public:
  explicit TIniFile(const String& FileName) : TCustomIniFile(FileName) {}
  ~TIniFile() override;  // UpdateFile

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  // EIniFileException "Unable to write to %s" when the file cannot be written.
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void EraseSection(const String& Section) override;  // EIniFileException as WriteString
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes what the system still holds in its cache to the file.
  void UpdateFile() override;
};
