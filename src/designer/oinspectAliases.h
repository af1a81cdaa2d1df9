#pragma once
// Unit oinspect, its text formats: the Aliases text that gives properties other names, categories and
// expansion flags, and the Descriptions text that explains them; with the inspector window's default texts.
// Portable.
//
// Aliases, line by line (leading and trailing blanks trimmed, then cut before the first ';'):
//   [Category]                 a category header: the lines below belong to it
//   Name=Alias,FLAGS           a property: its shown name and any of AUTOEXPAND, ALWAYSEXPAND, NEVEREXPAND,
//                              NEVERSHOW, found anywhere after the first ',' in any case
//   Name                       a property that only belongs to the category above it
// Descriptions: NAME=text lines; NAME is a property's shown path ("Font.Size"), any case, the first line of
// a name wins.
#include <map>
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/rtl/System.h"

// One property's entry: its alias ('' keeps the name), its category (-1: none) and its flags.
struct TPInfo {
  String Alias;
  Integer Group = -1;
  bool AutoExpandFlag = false;
  bool AlwaysExpandFlag = false;
  bool NeverExpandFlag = false;
  bool NeverShowFlag = false;
};

// The parsed Aliases text.
class TAliasTable {
public:
  TAliasTable();

  // Parses Lines with OtherGroupName as the category of everything else. A header that repeats an earlier
  // one (any case) or OtherGroupName, or a second line for one property, raises EStringListError "String
  // list does not allow duplicates"; the table is then as it was before.
  void Parse(const TStrings& Lines, const String& OtherGroupName);

  // The category names, sorted (any case), OtherGroupName among them.
  const TStringList& Groups() const { return *FGroups; }
  Integer OtherGroupIndex() const { return FOtherGroupIndex; }
  // The entry of a property's bare name (any case), nullptr when none.
  const TPInfo* Find(const String& Name) const;
  Integer Count() const { return Integer(FIndex.size()); }

private:
  std::unique_ptr<TStringList> FGroups;
  Integer FOtherGroupIndex = 0;
  std::map<String, TPInfo> FIndex;  // by upper-case name
};

// The parsed Descriptions text: the line number of each NAME.
class TDescriptionIndex {
public:
  void Rebuild(const TStrings& Lines);
  // The text after the first '=' of FullName's line (any case), '' when there is none.
  String Find(const TStrings& Lines, const String& FullName) const;

private:
  std::map<String, Integer> FLines;  // upper-case NAME -> line
};

// The inspector window's default Aliases and Descriptions, as CR LF texts.
String DefaultAliasesText();
String DefaultDescriptionsText();
