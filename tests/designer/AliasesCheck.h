#pragma once
// The check the alias parser must pass on any text, shared by the libFuzzer entry (tests/fuzz/AliasesFuzz.cpp)
// and the test that replays the kept inputs: the parse either succeeds with every entry in a category that
// exists, or raises the string list's duplicate error and leaves the table as it was.
#include "designer/oinspectAliases.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

namespace AliasesCheck {

// '' when Text passes, else what went wrong.
inline String ParseUntrusted(const String& Text)
{
  TStringList Before;
  Before.SetText("[Kept]\r\nTag=Kept,NEVERSHOW\r\n");
  TAliasTable Table;
  Table.Parse(Before, "Other");
  TStringList Lines;
  Lines.SetText(Text);
  try {
    Table.Parse(Lines, "Other");
  } catch (const EStringListError& E) {
    if (String(E.what()) != SysConst::SDuplicateString) return "unexpected message: " + String(E.what());
    const TPInfo* Kept = Table.Find("tag");
    if (Table.Groups().Count() != 2 || !Kept || Kept->Alias != "Kept" || !Kept->NeverShowFlag)
      return "a refused text changed the table";
    return String();
  } catch (const std::exception& E) {
    return "unexpected exception: " + String(E.what());
  }
  const Integer Groups = Table.Groups().Count();
  if (Table.OtherGroupIndex() < 0 || Table.OtherGroupIndex() >= Groups ||
      Table.Groups()[Table.OtherGroupIndex()] != "Other")
    return "the other category is lost";
  for (Integer I = 0; I < Lines.Count(); ++I) {
    const String& Line = Lines[I];
    size_t Cut = Line.find_first_of("=,;");
    const TPInfo* Info = Table.Find(Line.substr(0, Cut));
    if (Info && (Info->Group < -1 || Info->Group >= Groups)) return "an entry names no category";
  }
  return String();
}

}  // namespace AliasesCheck
