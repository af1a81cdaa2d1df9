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
