// libFuzzer entry for the AVI header and layout checkers: any bytes get an answer, never a read past them, and an
// accepted header is sane. Built with the fuzz targets (tests/fuzz/CMakeLists.txt), run as
//   build/fuzz/tests/fuzz/fuzz_aviformat -max_len=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/AviFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  Avi::THeader Header;
  String Why;
  if (Avi::CheckHeader(Data, Size, Header, Why) &&
      (Header.FrameWidth < 1 || Header.FrameWidth > Avi::MaxFrameSize || Header.FrameHeight < 1 ||
       Header.FrameHeight > Avi::MaxFrameSize || Header.Scale == 0 || Header.Rate == 0 || Header.FrameCount < 1))
    std::abort();
  // The same bytes as a whole file for the layout walk: it reads only what is there.
  auto Read = [&](Int64 Offset, Byte* Buffer, size_t Count) {
    if (Offset < 0 || size_t(Offset) > Size || Count > Size - size_t(Offset)) return false;
    std::memcpy(Buffer, Data + Offset, Count);
    return true;
  };
  Avi::CheckLayout(Read, Int64(Size), Why);
  return 0;
}
