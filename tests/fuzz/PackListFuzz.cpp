// libFuzzer entry for the package list's text (PackListFuzzing.h). Built with the fuzz targets
// (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_packlist -max_len=1024 CORPUS
// an input that fails goes into tests/ide/ocploadListTest.cpp's table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PackListFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Failure = PackListFuzzing::PackListUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
