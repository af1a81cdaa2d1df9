#pragma once
// What the resource fuzz entry (tests/fuzz/ResourcesFuzz.cpp) and the replay of its kept inputs check: any
// bytes are read as a PE file without a read past them, refused with EResourceFile or listed; a listed
// file's first and last resources rewritten (longer, then emptied) either refused with EResourceFile or
// passing the check of a written file, and the written file read back with the same keys.
#include <algorithm>

#include "ide/ResWritePE.h"

namespace ResFuzzing {

// '' when every check holds, else what failed.
inline String ResourcesUntrusted(const String& Input)
{
  using namespace ResWritePE;
  const auto* Data = reinterpret_cast<const Byte*>(Input.data());
  std::vector<TResource> List;
  try {
    List = ReadResources(Data, Input.size());
  } catch (const EResourceFile&) {
    return "";
  }
  for (const TResource& R : List)
    if (R.FileOffset > Input.size() || R.Size > Input.size() - R.FileOffset) return "data outside the file";
  if (List.empty()) return "";
  const Byte NewData[] = {'T', 'P', 'F', '0', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (const TResource* R : {&List.front(), &List.back()}) {
    for (std::size_t NewSize : {sizeof NewData, std::size_t(0)}) {
      std::vector<Byte> Written;
      try {
        Written = RewriteResource(Data, Input.size(), R->Key, NewData, NewSize);
      } catch (const EResourceFile&) {
        continue;
      }
      try {
        CheckWritten(Data, Input.size(), Written.data(), Written.size(), R->Key, NewData, NewSize);
      } catch (const EResourceFile& E) {
        return "a rewrite accepted gave a wrong file: " + E.Message();
      }
    }
  }
  return "";
}

}  // namespace ResFuzzing
