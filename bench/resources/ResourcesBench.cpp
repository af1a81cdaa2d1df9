// A form saved into a program of 64 MB by our rewrite, the whole road of a save (the file read, the resource
// replaced, the result read back and checked, the new file written beside the old and put in its place, the
// old kept as the backup) against copying the same file as CopyFileW does under Wine, by reading and writing
// it (the kernel's own copy, copy_file_range, may share the blocks and write nothing). The update API's road
// needs Windows and is not measured here.
#include <filesystem>
#include <fstream>

#include "foundation/OCGenFiles.h"
#include "ide/ResWritePE.h"
#include "platform/classes/Streams.h"
#include "support/Bench.h"

using namespace ResWritePE;

namespace {

std::vector<Byte> ReadAll(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  std::vector<Byte> Bytes(std::size_t(In.tellg()));
  In.seekg(0);
  In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Bytes.size()));
  return Bytes;
}

TResKey RcData(const char* Name)
{
  TResKey K;
  K.Type.Id = 10;
  K.Name.IsString = true;
  for (const char* C = Name; *C; ++C) K.Name.Name += char16_t(*C);
  K.Language = 1033;
  return K;
}

}  // namespace

int main()
{
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / "corvane-bench-resources";
  fs::create_directories(Dir);
  const std::string File = (Dir / "big.dll").string(), Copy = (Dir / "copy.dll").string();
  // The test library with its first resource grown to 64 MB, so that the form's save moves little but
  // rewrites a file of that size.
  const std::vector<Byte> Small = ReadAll(std::string(CORVANE_SOURCE_ROOT) + "/tests/ide/resfixtures/res64.dll");
  TResKey Typed;
  Typed.Type.IsString = Typed.Name.IsString = true;
  Typed.Type.Name = u"TYPED";
  Typed.Name.Name = u"MYTYPE";
  Typed.Language = 1033;
  const std::vector<Byte> Filler(64 << 20, 0x5A);
  const std::vector<Byte> Big = RewriteResource(Small.data(), Small.size(), Typed, Filler.data(), Filler.size());
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(Big.data()), std::streamsize(Big.size()));

  std::vector<Byte> Form(400, 'f');
  const TResKey Key = RcData("TFORM1");
  bench::Case("save a form into a 64 MB program", 1, [&] {
    Form[10]++;  // a change each time
    const std::vector<Byte> Old = ReadAll(File);
    const std::vector<Byte> New = RewriteResource(Old.data(), Old.size(), Key, Form.data(), Form.size());
    CheckWritten(Old.data(), Old.size(), New.data(), New.size(), Key, Form.data(), Form.size());
    SaveFileWithBackup(File, [&](TStream& S) { S.WriteBuffer(New.data(), Integer(New.size())); });
  }, [&] {
    const std::vector<Byte> Bytes = ReadAll(File);
    std::ofstream(Copy, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  });
  fs::remove_all(Dir);
  return 0;
}
