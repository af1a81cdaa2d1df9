// libFuzzer entry for the object browser's item lists (BrowserFuzzing.h). Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_browser -max_len=1024 CORPUS tests/ide/fuzz-inputs/browser
// Inputs that failed go to tests/ide/fuzz-inputs/browser, named after what they found, and
// BrowserFuzzInputs replays them all through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BrowserFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Failure = BrowserFuzzing::BrowserUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
