// A form saved into a program of 64 MB by our rewrite, the whole road of a save (the file read, the resource
// replaced, the result read back and checked, the new file written beside the old and put in its place, the
// old kept as the backup) against copying the same file as CopyFileW does under Wine, by reading and writing
// it (the kernel's own copy, copy_file_range, may share the blocks and write nothing). The update API's road
// needs Windows and is not measured here.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/OCGenFiles.h"
#include "ide/ResWritePE.h"
#include "platform/classes/Streams.h"
#include "support/Bench.h"

using namespace ResWritePE;

namespace {

// The whole file, with Room bytes more reserved (as the writer reserves them for a rewrite in place).
std::vector<Byte> ReadAll(const std::string& Path, std::size_t Room = 0)
{
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  std::vector<Byte> Bytes;
  Bytes.reserve(std::size_t(In.tellg()) + Room);
  Bytes.resize(std::size_t(In.tellg()));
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
  auto Save = [&] {
    Form[10]++;  // a change each time
    std::vector<Byte> Bytes = ReadAll(File, Form.size() + 0x10000);
    const TResourceDigest Before = DigestResources(Bytes.data(), Bytes.size());
    RewriteResourceInPlace(Bytes, Key, Form.data(), Form.size());
    CheckWritten(Before, Bytes.data(), Bytes.size(), Key, Form.data(), Form.size());
    SaveFileWithBackup(File, [&](TStream& S) { S.WriteBuffer(Bytes.data(), Integer(Bytes.size())); });
  };
  auto CopyFile = [&] {
    const std::vector<Byte> Bytes = ReadAll(File);
    std::ofstream(Copy, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  };
  // Both go through the disk's cache of a machine other work shares: they take turns, three times each,
  // and each keeps its best time.
  double Work = 0, Baseline = 0;
  for (int Turn = 0; Turn < 3; ++Turn) {
    const double W = bench::SecondsPerCall(Save), B = bench::SecondsPerCall(CopyFile);
    Work = Turn == 0 ? W : std::min(Work, W);
    Baseline = Turn == 0 ? B : std::min(Baseline, B);
  }
  std::printf("%-40s %12.2f items/s  baseline %12.2f items/s  ratio=%.2f\n", "save a form into a 64 MB program",
              1 / Work, 1 / Baseline, Work / Baseline);
  fs::remove_all(Dir);
  return 0;
}
