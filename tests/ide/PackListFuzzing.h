#pragma once
// What the package list's fuzz entry (tests/fuzz/PackListFuzz.cpp) and its replay check: any text read as
// the list, written and read again, gives the same entries (a missing description read back as the path, a
// character 1 as a blank), also through the registry's form.
#include "ide/ocploadList.h"

namespace PackListFuzzing {

// '' when the check holds, else what failed.
inline String PackListUntrusted(const String& Input)
{
  auto AllExist = [](const String&) { return true; };
  const std::vector<TPackageEntry> Read = ReadPackageList(Input, AllExist);
  std::vector<TPackageEntry> Expected = Read;
  for (TPackageEntry& E : Expected) {
    if (E.Desc.empty()) E.Desc = E.Path;
    for (String* S : {&E.Desc, &E.Path})
      for (char& C : *S)
        if (C == '\1') C = ' ';
  }
  if (ReadPackageList(WritePackageList(Read), AllExist) != Expected) return "the list read back differs";
  if (ReadPackageList(PackageListFromRegistry(PackageListToRegistry(WritePackageList(Read))), AllExist) != Expected)
    return "the list read back from the registry's form differs";
  return "";
}

}  // namespace PackListFuzzing
