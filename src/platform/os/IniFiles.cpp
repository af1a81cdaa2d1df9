/*
 * Gives INI entries as strings, integers and booleans and reaches the file through the system's
 * profile API. The base class builds its typed calls and existence tests on the virtual
 * ReadString, WriteString and ReadSection, so TIniFile supplies only the text access. Reads go
 * through ProfileText, and AddNames then splits the lists. Writes may stay in the system's cache
 * until UpdateFile, which the destructor also calls.
 */
#include "platform/os/IniFiles.h"

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TCustomIniFile, C) {}
CORVANE_PUBLISHED(TIniFile, C) {}

using namespace IniFilesConst;

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default)
{
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value)
{
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
  // Default travels as 1 or 0, so text that is not a number gives it back unchanged, while "-1" or
  // "2" reads as true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TCustomIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
  // The names go into a list of their own first, as each one is needed again to read its value.
  TStringList Names;
  ReadSection(Section, &Names);
  Strings->BeginUpdate();
  // Ends the update even when a read below throws, so Strings is not left in its updating state.
  TScopeExit Finally([&] { Strings->EndUpdate(); });
  Strings->Clear();
  // Added as lines, not through Values[], which would drop the entries whose value is empty.
  for (Integer I = 0; I < Names.Count(); ++I)
    Strings->Add(Names[I] + "=" + ReadString(Section, Names[I], String()));
}

bool TCustomIniFile::SectionExists(const String& Section)
{
  TStringList Names;
  ReadSection(Section, &Names);
  return Names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident)
{
  TStringList Names;
  ReadSection(Section, &Names);
  // The name is looked up in the list and no value is read, so an entry with an empty value exists
  // too.
  return Names.IndexOf(Ident) >= 0;
}

namespace {
// Calls Get with a growing buffer until the result fits: the class library's fixed buffers (2048
// characters for a value, 16384 for a list) cut longer text short. Get returns what the profile API
// returns; Reserve is how far short of the buffer's size a result that fits stays (1 for a value, 2 for a
// list of 0-terminated names).
template <class TGet>
std::wstring ProfileText(TGet Get, DWORD Reserve)
{
  std::wstring Buffer(2048, L'\0');
  for (;;) {
    DWORD Len = Get(Buffer.data(), DWORD(Buffer.size()));
    // A cut value returns the size less 1 and a cut list the size less 2: with 2048 characters,
    // 2047 + 1 or 2046 + 2 is not below 2048, so the buffer doubles. A value of 2046 characters
    // passes at once. From 64M characters on, the text is returned as it is, which bounds the
    // loop.
    if (Len + Reserve < Buffer.size() || Buffer.size() >= 64 * 1024 * 1024) {
      Buffer.resize(Len);
      return Buffer;
    }
    Buffer.assign(Buffer.size() * 2, L'\0');
  }
}

void AddNames(const std::wstring& List, TStrings* Strings)
{
  Strings->BeginUpdate();
  Strings->Clear();
  std::size_t Start = 0;
  while (Start < List.size()) {
    // For "ab", 0, "c", 0 the ends found are 2 and 4 and the starts 0, 3 and 5, where the loop
    // stops. A last name without its 0 ends with the list.
    std::size_t End = List.find(L'\0', Start);
    if (End == std::wstring::npos) End = List.size();
    if (End > Start) Strings->Add(FromWide(List.data() + Start, End - Start));
    Start = End + 1;
  }
  Strings->EndUpdate();
}
}  // namespace

TIniFile::~TIniFile() { UpdateFile(); }

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
  // The wide texts are kept in locals because ProfileText may call the lambda several times and
  // their pointers must stay valid throughout.
  std::wstring S = ToWide(Section), I = ToWide(Ident), D = ToWide(Default), F = ToWide(FileName());
  return FromWide(ProfileText(
      [&](wchar_t* Buffer, DWORD Size) {
        return GetPrivateProfileStringW(S.c_str(), I.c_str(), D.c_str(), Buffer, Size, F.c_str());
      },
      1));
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
  if (!WritePrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(), ToWide(Value).c_str(),
                                  ToWide(FileName()).c_str()))
    throw EIniFileException::CreateFmt(SIniFileWriteError, {FileName()});
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings)
{
  std::wstring S = ToWide(Section), F = ToWide(FileName());
  AddNames(ProfileText(
               [&](wchar_t* Buffer, DWORD Size) {
                 // A null entry name asks for the names of the section's entries instead of a
                 // value.
                 return GetPrivateProfileStringW(S.c_str(), nullptr, nullptr, Buffer, Size, F.c_str());
               },
               2),
           Strings);
}

void TIniFile::ReadSections(TStrings* Strings)
{
  std::wstring F = ToWide(FileName());
  AddNames(ProfileText(
               [&](wchar_t* Buffer, DWORD Size) {
                 // A null section name asks for the names of the sections.
                 return GetPrivateProfileStringW(nullptr, nullptr, nullptr, Buffer, Size, F.c_str());
               },
               2),
           Strings);
}

void TIniFile::EraseSection(const String& Section)
{
  // A null entry name removes the section with all its entries.
  if (!WritePrivateProfileStringW(ToWide(Section).c_str(), nullptr, nullptr, ToWide(FileName()).c_str()))
    throw EIniFileException::CreateFmt(SIniFileWriteError, {FileName()});
}

void TIniFile::DeleteKey(const String& Section, const String& Ident)
{
  // A null value removes the entry. The result is not looked at, so a failure raises nothing,
  // unlike in WriteString.
  WritePrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(), nullptr,
                             ToWide(FileName()).c_str());
}

// With all three names null, the call flushes the cached file instead of writing an entry.
void TIniFile::UpdateFile() { WritePrivateProfileStringW(nullptr, nullptr, nullptr, ToWide(FileName()).c_str()); }
