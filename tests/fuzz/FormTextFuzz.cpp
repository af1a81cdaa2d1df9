// libFuzzer entry for both readers of form files: the binary component stream (with and without its
// resource header) and the text form. Bad input must end in the class library's exceptions only.
// Built by hand with clang, outside the ordinary build:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc tests/fuzz/FormTextFuzz.cpp \
//     src/platform/classes/*.cpp src/platform/rtl/*.cpp -lz -o build/FormTextFuzz
//   build/FormTextFuzz -max_len=4096 tests/platform/classes/dfm/dfm tests/platform/classes/dfm/dfm-standard
#include <cstddef>
#include <cstdint>

#include "platform/classes/Classes.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Input(reinterpret_cast<const char*>(Data), Size);
  for (auto Convert : {ObjectBinaryToText, ObjectResourceToText, ObjectTextToBinary}) {
    TStringStream In(Input), Out;
    try {
      Convert(In, Out);
    } catch (const Exception&) {
    }
  }
  return 0;
}
