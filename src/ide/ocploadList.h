#pragma once
// The package loader's list text: the installed packages as the setting "Packages" (or an INI section)
// keeps them, one entry per package, each the comma text of its description (the path when it has none),
// its path and "1" when loaded or "0" when not, ended by a character 0. Portable.
#include <functional>
#include <span>
#include <vector>

#include "platform/rtl/System.h"

struct TPackageEntry {
  String Desc;
  String Path;
  bool Loaded = false;
  bool operator==(const TPackageEntry&) const = default;
};

// The list text of Entries, in their order; a character 0 or 1 in a field is written as a blank.
String WritePackageList(std::span<const TPackageEntry> Entries);
// The entries of Text up to its first empty one (or its end; the whole text is read, however long), each
// split as comma text; kept only with exactly three fields, a path for which Exists holds and a third field
// that begins with "0" or "1" (loaded only when it is "1"). Desc is the first field. Others are dropped.
std::vector<TPackageEntry> ReadPackageList(const String& Text, const std::function<bool(const String&)>& Exists);
// The text as the registry holds it, one string: every character 0 turned into character 1, and back.
String PackageListToRegistry(String Text);
String PackageListFromRegistry(String Text);
// The index of the entry whose file name (without folder, ignoring case) is Path's; -1 when none.
Integer SameBaseNameIndex(std::span<const TPackageEntry> Entries, const String& Path);

// The list in an INI file's text (lines ended by CR LF or LF): the lines of the section named Section (any
// case) as list text, each line an entry (lines without "=" included; empty lines skipped); '' when the
// section is missing. ReplaceIniSection gives the file's text with that section's lines replaced by the
// entries of ListText (the section appended when missing, removed when ListText is empty); the other
// sections and lines stay as they were.
String IniSectionList(const String& FileText, const String& Section);
String ReplaceIniSection(const String& FileText, const String& Section, const String& ListText);
