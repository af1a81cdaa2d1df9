// libFuzzer entry for the resource tool's PE reader and rewrite (ResFuzzing.h). Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_resources -max_len=16384 CORPUS tests/ide/fuzz-inputs/resources
// The small PE files kept there are the starting corpus; inputs that failed go there too, named after what
// they found, and ResWritePEFuzzInputs replays them all through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ResFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Failure = ResFuzzing::ResourcesUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
