// libFuzzer entry for page files and the page decoder: the input read as a page file (refused whole with
// ERPError, or every page read back sound) and as the code of a compressed page (the decoder stops before
// reading past it). Built with the fuzz targets (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_pagefile -max_len=65536 CORPUS tests/report/fuzz-inputs/pagefile
// Inputs that failed go to tests/report/fuzz-inputs/pagefile (named after what they found), which
// ReportFuzzInputs.PageFilesAreRead replays through the same function; the page files kept there are the
// starting corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ReportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = ReportFuzzing::ReadPageFileUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
