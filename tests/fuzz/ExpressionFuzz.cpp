// libFuzzer entry for report expressions: the input compiled and evaluated over a small table, plain and
// in aggregate mode; Prepare may raise only EConvertError, evaluating never raises. Built with the fuzz
// targets (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_expression -max_len=512 -dict=tests/report/fuzz-inputs/expressions.dict CORPUS \
//     tests/report/fuzz-inputs/expression
// Inputs that failed go to tests/report/fuzz-inputs/expression, which
// ReportFuzzInputs.ExpressionsAreEvaluated replays through the same function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ReportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  String Failure = ReportFuzzing::EvaluateUntrusted(String(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
