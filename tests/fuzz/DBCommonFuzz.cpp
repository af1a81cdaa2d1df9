// libFuzzer entry for the filter parser and evaluator and the SQL parameter scanner: the input parsed as a
// filter over three fields (only EDatabaseError may come out, also when a parsed filter is evaluated) and
// scanned as SQL (every parameter becomes one '?'). Built with the fuzz targets (tests/fuzz/CMakeLists.txt):
//   build/fuzz/tests/fuzz/fuzz_dbcommon -max_len=512 CORPUS tests/platform/db/fuzz-inputs
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/db/DBCommon.h"
#include "platform/rtl/SysStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Input(reinterpret_cast<const char*>(Data), Size);
  auto Index = [](const String& Name) -> Integer {
    if (SameText(Name, "Name")) return 0;
    if (SameText(Name, "Amount")) return 1;
    if (SameText(Name, "Born")) return 2;
    return -1;
  };
  auto Value = [](Integer I) -> Variant {
    if (I == 0) return String("Zoë");
    if (I == 1) return 12.5;
    return Null();
  };
  for (TFilterOptions Options : {TFilterOptions{}, TFilterOptions{foCaseInsensitive, foNoPartialCompare}}) {
    try {
      TFilterExpr Filter(Input, Options, Index);
      Filter.Matches(Value);
    } catch (const EDatabaseError&) {
    }
  }
  TParsedSQL Parsed = ParseSQL(Input);
  std::size_t Marks = 0, Original = 0;
  for (char C : Parsed.Text) Marks += C == '?';
  for (char C : Input) Original += C == '?';
  if (Marks != Original + Parsed.Names.size()) std::abort();
  return 0;
}
