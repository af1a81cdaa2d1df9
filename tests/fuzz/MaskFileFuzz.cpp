// libFuzzer entry for the input mask editor's mask-file reader, checked by MaskFileCheck::ReadUntrusted.
// Built with the fuzz targets (tests/fuzz/CMakeLists.txt); run from the kept inputs:
//   build/fuzz/tests/fuzz/fuzz_maskfile -max_len=4096 CORPUS tests/designer/maskfile-inputs
// Inputs that failed go to tests/designer/maskfile-inputs/, which MaskFile replays through the same check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "MaskFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = MaskFileCheck::ReadUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
