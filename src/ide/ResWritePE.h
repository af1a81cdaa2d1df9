#pragma once
// The resources of a PE file (a program or library of 32 or 64 bits) as bytes: our reader of its resource
// directory, our rewrite of one resource's data in place, and the check of a written file against the old
// one. Nothing here trusts the file: every count, offset, RVA and name length is checked against the bytes
// there are, the directory has exactly three levels (type, name, language) and no directory is reached
// twice. Portable: the resource tool uses it on both of its writing roads.
#include <cstddef>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

namespace ResWritePE {

// The error codes the messages end with: a file that is no sound PE file, a key the file lacks.
constexpr Cardinal ErrorBadExeFormat = 193;
constexpr Cardinal ErrorResourceNotFound = 1814;

// A fault of the file or of the wanted key. Message already ends in the error code line; Code is that code.
class EResourceFile : public Exception {
public:
  EResourceFile(const String& Message, Cardinal ACode);
  const char* ClassName() const noexcept override { return "EResourceFile"; }
  const char* UnitName() const noexcept override { return "ResWrite"; }
  Cardinal Code;
};

// A resource type, name or language entry's key: a number, or a UTF-16 string as stored.
struct TResId {
  bool IsString = false;
  Word Id = 0;
  WideString Name;
  bool operator==(const TResId&) const = default;
};

// What a resource is found by: its type, name and language.
struct TResKey {
  TResId Type, Name;
  Word Language = 0;
  bool operator==(const TResKey&) const = default;
};

// One resource of a file: its key and where its data lies.
struct TResource {
  TResKey Key;
  Cardinal Rva = 0, Size = 0;
  Cardinal FileOffset = 0;  // of its data in the file
};

// The file's resources in directory order; none for a file without a resource directory. Raises
// EResourceFile "Invalid file format" (193) for anything that is not a sound PE file or resource directory.
std::vector<TResource> ReadResources(const Byte* Data, std::size_t Size);

// The file with Key's data replaced by NewData: later data, directory entries and names move by the
// difference in size, the section and image sizes follow and a set checksum is recomputed. Serves only a
// file whose resource section comes last with nothing after it and holds all resource data; others, like
// format faults, raise EResourceFile (193). A key the file lacks: "Resource not found" (1814).
std::vector<Byte> RewriteResource(const Byte* Data, std::size_t Size, const TResKey& Key, const Byte* NewData,
                                  std::size_t NewSize);

// The same rewrite done in the file's own bytes, which grow or shrink to the new file: a save of a large
// program then needs no second copy of it. On an exception File is unchanged.
void RewriteResourceInPlace(std::vector<Byte>& File, const TResKey& Key, const Byte* NewData, std::size_t NewSize);

// What a written file is checked against once the old bytes may be gone: the old file's resources in
// directory order and the CRC-32 of each one's data.
struct TResourceDigest {
  std::vector<TResource> Resources;
  std::vector<Cardinal> Crcs;
};
TResourceDigest DigestResources(const Byte* Data, std::size_t Size);

// Checks a written file against the one it replaces: the same keys in the same order, Key holding NewData
// and every other key its old bytes (by their CRC). Raises EResourceFile "Invalid file format" (193) naming
// the first difference otherwise.
void CheckWritten(const TResourceDigest& Before, const Byte* Written, std::size_t WrittenSize, const TResKey& Key,
                  const Byte* NewData, std::size_t NewSize);
void CheckWritten(const Byte* Old, std::size_t OldSize, const Byte* Written, std::size_t WrittenSize,
                  const TResKey& Key, const Byte* NewData, std::size_t NewSize);

// The index of Key in Resources, -1 when absent.
Integer FindResource(const std::vector<TResource>& Resources, const TResKey& Key);

// The PE checksum of a file, its own checksum field (at FieldOffset) counted as zero.
Cardinal PEChecksum(const Byte* Data, std::size_t Size, std::size_t FieldOffset);

}  // namespace ResWritePE
