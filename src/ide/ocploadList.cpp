/*
 * Turns the installed packages into list text and back, and carries that text into the registry's
 * form or an INI file's section. Writing and reading mirror each other: entries are comma text
 * ended by a character 0, and an empty entry ends the list. The INI functions work on the file's
 * whole text in memory and treat each line of the section as one entry, so opening and saving the
 * file is left to the caller. No state is kept between calls.
 */
#include "ide/ocploadList.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/rtl/SysStrings.h"

namespace {

// A field without the characters that end an entry in the text (0) or in the registry's form of it (1):
// either would cut the list there when it is read back.
String Field(String S)
{
  std::replace_if(S.begin(), S.end(), [](char C) { return C == '\0' || C == '\1'; }, ' ');
  return S;
}

}  // namespace

String WritePackageList(std::span<const TPackageEntry> Entries)
{
  String Text;
  TStringList Fields;
  for (const TPackageEntry& E : Entries) {
    Fields.Clear();
    Fields.Add(Field(E.Desc.empty() ? E.Path : E.Desc));
    Fields.Add(Field(E.Path));
    Fields.Add(E.Loaded ? "1" : "0");
    Text += Fields.CommaText();
    Text += '\0';
  }
  return Text;
}

// An entry counts as loaded only when its state is exactly "1": "10" passes the first-character
// test but gives Loaded = false.
std::vector<TPackageEntry> ReadPackageList(const String& Text, const std::function<bool(const String&)>& Exists)
{
  std::vector<TPackageEntry> Entries;
  TStringList Fields;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\0', Start);
    if (End == String::npos) End = Text.size();
    if (End == Start) break;
    Fields.SetCommaText(Text.substr(Start, End - Start));
    // Start moves on before the tests below, so an entry dropped by continue can't be read again
    // in an endless loop.
    Start = End + 1;
    if (Fields.Count() != 3) continue;
    const String& State = Fields.Strings(2);
    if (State.empty() || (State[0] != '0' && State[0] != '1') || !Exists(Fields.Strings(1))) continue;
    Entries.push_back({Fields.Strings(0), Fields.Strings(1), State == "1"});
  }
  return Entries;
}

String PackageListToRegistry(String Text)
{
  // Field has already blanked any character 1 inside a field, so text from WritePackageList comes
  // back unchanged through PackageListFromRegistry.
  std::replace(Text.begin(), Text.end(), '\0', '\1');
  return Text;
}

String PackageListFromRegistry(String Text)
{
  std::replace(Text.begin(), Text.end(), '\1', '\0');
  return Text;
}

namespace {

// The file name of a Windows path, in either build.
String BaseName(const String& Path)
{
  // The colon counts as a delimiter too, so "C:a.bpl" gives "a.bpl".
  const size_t Delimiter = Path.find_last_of("\\/:");
  return Delimiter == String::npos ? Path : Path.substr(Delimiter + 1);
}

}  // namespace

Integer SameBaseNameIndex(std::span<const TPackageEntry> Entries, const String& Path)
{
  const String Name = BaseName(Path);
  for (size_t I = 0; I < Entries.size(); ++I)
    if (AnsiSameText(BaseName(Entries[I].Path), Name)) return Integer(I);
  return -1;
}

namespace {

// The file's lines, as a string list splits text (CR LF or LF).
std::vector<String> TextLines(const String& Text)
{
  TStringList List;
  List.SetText(Text);
  std::vector<String> Lines;
  for (Integer I = 0; I < List.Count(); ++I) Lines.push_back(List.Strings(I));
  return Lines;
}

// The section a line heads, or nothing when it heads none.
bool SectionHeader(const String& Line, String& Name)
{
  const String T = Trim(Line);
  // The size test keeps a lone "[" out and T.size() - 2 from wrapping below zero; "[]" passes and
  // heads a section with an empty name.
  if (T.size() < 2 || T.front() != '[' || T.back() != ']') return false;
  Name = Trim(T.substr(1, T.size() - 2));
  return true;
}

}  // namespace

String IniSectionList(const String& FileText, const String& Section)
{
  String List, Name;
  bool In = false;
  for (const String& Line : TextLines(FileText)) {
    if (SectionHeader(Line, Name)) {
      In = SameText(Name, Section);
      continue;
    }
    if (In && !Trim(Line).empty()) {
      List += Line;
      List += '\0';
    }
  }
  return List;
}

String ReplaceIniSection(const String& FileText, const String& Section, const String& ListText)
{
  String Entries;
  for (size_t Start = 0; Start < ListText.size();) {
    size_t End = ListText.find('\0', Start);
    if (End == String::npos) End = ListText.size();
    if (End == Start) break;
    Entries += ListText.substr(Start, End - Start) + "\r\n";
    Start = End + 1;
  }
  String Out, Name;
  bool In = false, Written = false;
  for (const String& Line : TextLines(FileText)) {
    if (SectionHeader(Line, Name)) {
      In = SameText(Name, Section);
      if (In) {
        if (!Written && !Entries.empty()) Out += "[" + Section + "]\r\n" + Entries;
        // Set at the first matching header, so a second section of the same name loses its lines
        // without the entries being written again, and nothing is appended at the end.
        Written = true;
        continue;
      }
    }
    // Lines before the first header are kept as well, since In starts false; each kept line ends
    // in CR LF, whatever ended it before.
    if (!In) Out += Line + "\r\n";
  }
  if (!Written && !Entries.empty()) Out += "[" + Section + "]\r\n" + Entries;
  return Out;
}
