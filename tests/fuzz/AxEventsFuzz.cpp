// libFuzzer entry for the ActiveX holder's "Events" reader, checked by AxEventsCheck::ReadUntrusted. Built
// with the fuzz targets (tests/fuzz/CMakeLists.txt); run from the kept inputs:
//   build/fuzz/tests/fuzz/fuzz_axevents -max_len=512 CORPUS tests/designer/axevents-inputs
// Inputs that failed go to tests/designer/axevents-inputs/, which ocaxEvents replays through the same check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "AxEventsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = AxEventsCheck::ReadUntrusted(Data, Size);
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
