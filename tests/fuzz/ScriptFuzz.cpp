// libFuzzer entry for the script compiler and the program loader: the input compiled as a unit (only
// compile errors may come out, and a compiled unit must load) and read as a program image (only the
// loader's errors). Built with the fuzz targets (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_script -max_len=4096 CORPUS tests/script/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/classes/Streams.h"
#include "script/ProgImage.h"
#include "script/ScriptRun.h"
#include "script/ScriptUnits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  static const bool Ready = (InitializeScriptUnits(), true);
  (void)Ready;
  const String Input(reinterpret_cast<const char*>(Data), Size);
  std::vector<Byte> Image;
  try {
    Image = CompileScript(Input);
  } catch (const ECompilerError&) {
  }
  if (!Image.empty()) {
    TMemoryStream S;
    S.WriteBuffer(Image.data(), Integer(Image.size()));
    S.SetPosition(0);
    TBinProg Loaded(S);  // what compiled must load: an exception here is a fault
  }
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Integer(Size));
  S.SetPosition(0);
  try {
    TBinProg Loaded(S);
  } catch (const ECompilerError&) {
  } catch (const EReadError&) {
  }
  return 0;
}
