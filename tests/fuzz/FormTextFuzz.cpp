// libFuzzer entry for both readers of form files: the binary component stream (with and without its
// resource header) and the text form, checked by FilerTest::ConvertUntrusted. Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt); run from the form files:
//   build/fuzz/tests/fuzz/fuzz_formtext -max_len=4096 CORPUS tests/platform/classes/dfm/dfm \
//     tests/platform/classes/dfm/dfm-standard
// Inputs that failed go to tests/platform/classes/formtext-inputs/, which
// FilerErrors.KeptFuzzInputsAreConverted replays through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FilerClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = FilerTest::ConvertUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
