// libFuzzer entry for the data packet reader: the input read as a client data set's packet (only
// EDatabaseError may come out), and a packet it reads written and read back alike. Built with the fuzz
// targets (tests/fuzz/CMakeLists.txt):
//   build/fuzz/tests/fuzz/fuzz_datapacket -max_len=4096 CORPUS tests/platform/db/datapacket-inputs
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/db/DataPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  TDataPacket Packet;
  try {
    Packet = ReadDataPacket(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EDatabaseError&) {
    return 0;
  }
  String Text;
  try {
    Text = WriteDataPacket(Packet);
  } catch (const EDatabaseError&) {
    return 0;
  }
  const TDataPacket Back = ReadDataPacket(Text);
  if (Back.Fields.size() != Packet.Fields.size() || Back.Rows.size() != Packet.Rows.size()) std::abort();
  if (WriteDataPacket(Back) != Text) std::abort();
  return 0;
}
