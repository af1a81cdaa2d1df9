// libFuzzer entry for the property filer's reader: a colour-scheme file (a header and a collection) read
// into styles shaped like the editor's (tests/foundation/SchemeClasses.h). A file must be read, then write
// back the same, or be refused with an exception and leave the styles as they were. Built with the fuzz
// targets (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_scheme -max_len=2048 tests/foundation/scheme-inputs
// Inputs that failed go to tests/foundation/scheme-inputs/ (beside the seeds), which
// OCFiler.KeptSchemeInputsAreReadSafely replays through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "SchemeClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = SchemeTest::ReadSchemeUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
