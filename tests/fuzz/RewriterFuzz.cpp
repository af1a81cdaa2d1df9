// libFuzzer entry for the unit rewriter (RewriterFuzzing.h). Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_rewriter -max_len=4096 -timeout=10 CORPUS tests/ide/fuzz-inputs/rewriter \
//     tests/scriptrun/fixtures
// The units kept there and the real form's unit are the starting corpus; inputs that failed go to the
// first folder, named after what they found, and UnitRewriterFuzzInputs replays them all through the same
// function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "RewriterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Failure = RewriterFuzzing::RewriterUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
