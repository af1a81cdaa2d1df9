// libFuzzer entry for the object inspector's Aliases parser, checked by AliasesCheck::ParseUntrusted. Built
// with the fuzz targets (tests/fuzz/CMakeLists.txt); run from the default text and the kept inputs:
//   build/fuzz/tests/fuzz/fuzz_aliases -max_len=2048 CORPUS tests/designer/aliases-inputs
// Inputs that failed go to tests/designer/aliases-inputs/, which InspectorAliases replays through the same
// check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "AliasesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = AliasesCheck::ParseUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
