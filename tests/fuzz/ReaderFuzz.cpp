// libFuzzer entry for the form reader: a binary component stream read into components of the test
// classes (tests/platform/classes/FilerClasses.h), then written and read back. Bad input must end in the
// class library's exceptions, with nothing left behind. Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_reader -max_len=8192 CORPUS
// The corpus to start from: binary streams of forms (ObjectTextToBinary of the form files in
// tests/platform/classes/dfm). Inputs that crashed go to tests/platform/classes/filer-inputs/, which
// FilerErrors.KeptFuzzInputsAreRead replays through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FilerClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = FilerTest::ReadUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
