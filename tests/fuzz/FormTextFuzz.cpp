// libFuzzer entry for both readers of form files: the binary component stream (with and without its
// resource header) and the text form. Bad input must end in the class library's exceptions only; text the
// converter takes must come back from the binary stream as text that converts to the same text again.
// Built by hand with clang, outside the ordinary build:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc tests/fuzz/FormTextFuzz.cpp \
//     src/platform/classes/*.cpp src/platform/rtl/*.cpp -lz -o build/FormTextFuzz
//   build/FormTextFuzz -max_len=4096 tests/platform/classes/dfm/dfm tests/platform/classes/dfm/dfm-standard
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/classes/Classes.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/Exceptions.h"

namespace {
String Converted(void (*Convert)(TStream&, TStream&), const String& Input)
{
  TStringStream In(Input), Out;
  Convert(In, Out);
  return Out.DataString();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const String Input(reinterpret_cast<const char*>(Data), Size);
  for (auto Convert : {ObjectBinaryToText, ObjectResourceToText}) {
    try {
      Converted(Convert, Input);
    } catch (const Exception&) {
    }
  }
  String Binary;
  try {
    Binary = Converted(ObjectTextToBinary, Input);
  } catch (const Exception&) {
    return 0;
  }
  // An exception from here on escapes, and is reported as a crash.
  String Text = Converted(ObjectBinaryToText, Binary);
  if (Converted(ObjectBinaryToText, Converted(ObjectTextToBinary, Text)) != Text) std::abort();
  return 0;
}
