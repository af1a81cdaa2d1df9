#include "ide/ResWrite.h"

#include <algorithm>

#include "foundation/OCGenFiles.h"
#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysPlatform.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

using namespace ResWritePE;

namespace {

[[noreturn]] void RaiseWriterError(int Message, DWORD Code)
{
  throw EResourceFile(occonst::LoadStr(Message), Code);
}

// The whole file, read through a handle that lets nobody else write meanwhile; the writer's first step.
// Room bytes more are reserved, for a rewrite in place that grows the file.
std::vector<Byte> ReadForWriting(const String& FileName, std::size_t Room)
{
  const std::wstring Name = ToWide(FileName);
  HANDLE File = CreateFileW(Name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) RaiseWriterError(occonst::SCantOpenForWriting, GetLastError());
  TScopeExit Close([&] { CloseHandle(File); });
  // Wine lets its administrator open a read-only file for writing; the file's owner said otherwise.
  BY_HANDLE_FILE_INFORMATION Info;
  if (!GetFileInformationByHandle(File, &Info)) RaiseWriterError(occonst::SCantOpenForWriting, GetLastError());
  if (Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) RaiseWriterError(occonst::SCantOpenForWriting, ERROR_ACCESS_DENIED);
  if (Info.nFileSizeHigh != 0 || Info.nFileSizeLow > 0x7FFFFFFFu)
    throw EResourceFile(occonst::LoadStr(occonst::SInvalidFileFormat), ErrorBadExeFormat);
  std::vector<Byte> Bytes;
  Bytes.reserve(std::size_t(Info.nFileSizeLow) + Room);
  Bytes.resize(Info.nFileSizeLow);
  DWORD Done = 0;
  if (!Bytes.empty() && (!ReadFile(File, Bytes.data(), DWORD(Bytes.size()), &Done, nullptr) || Done != Bytes.size()))
    RaiseWriterError(occonst::SCantOpenForWriting, GetLastError());
  return Bytes;
}

void WriteWhole(const std::wstring& Name, const std::vector<Byte>& Bytes)
{
  HANDLE File = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) RaiseWriterError(occonst::SCantOpenForWriting, GetLastError());
  DWORD Done = 0;
  const bool Written = WriteFile(File, Bytes.data(), DWORD(Bytes.size()), &Done, nullptr) && Done == Bytes.size();
  const DWORD Error = GetLastError();
  CloseHandle(File);
  if (!Written) RaiseWriterError(occonst::SCantOpenForWriting, Error);
}

std::vector<Byte> ReadWhole(const std::wstring& Name)
{
  TFileStream Stream(FromWide(Name), fmOpenRead | fmShareDenyWrite);
  std::vector<Byte> Bytes(std::size_t(Stream.Size()));
  Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
  return Bytes;
}

// The update API's road: the change made on a scratch copy beside the file, which is then read back.
std::vector<Byte> UpdateByApi(const String& FileName, const std::vector<Byte>& Old, const TResKey& Key,
                              const void* Data, Integer Size)
{
  const std::wstring Copy = ToWide(FreeFileName(FileName, ".~res"));
  TScopeExit Remove([&] { DeleteFileW(Copy.c_str()); });
  WriteWhole(Copy, Old);
  HANDLE Update = BeginUpdateResourceW(Copy.c_str(), FALSE);
  if (!Update) RaiseWriterError(occonst::SCantOpenForWriting, GetLastError());
  std::wstring TypeBuffer, NameBuffer;
  const bool Updated = UpdateResourceW(Update, ResourceIdArg(Key.Type, TypeBuffer), ResourceIdArg(Key.Name, NameBuffer),
                                       Key.Language, const_cast<void*>(Data), DWORD(Size));
  const DWORD Error = GetLastError();
  if (!EndUpdateResourceW(Update, !Updated) || !Updated)
    RaiseWriterError(occonst::SCantOpenForWriting, Updated ? GetLastError() : Error);
  return ReadWhole(Copy);
}

}  // namespace

LPCWSTR ResourceIdArg(const TResId& Id, std::wstring& Buffer)
{
  if (!Id.IsString) return MAKEINTRESOURCEW(Id.Id);
  Buffer.assign(Id.Name.begin(), Id.Name.end());
  return Buffer.c_str();
}

void WriteResource(const String& FileName, const TResKey& Key, const void* Data, Integer Size)
{
  // The new data, and the section's alignment at most (64 KB).
  std::vector<Byte> File = ReadForWriting(FileName, std::size_t(std::max(Size, 0)) + 0x10000);
  const TResourceDigest Before = DigestResources(File.data(), File.size());
  if (FindResource(Before.Resources, Key) < 0) RaiseWriterError(occonst::SResourceNotFound, ErrorResourceNotFound);
  const auto* Bytes = static_cast<const Byte*>(Data);
  // Our rewrite works in the bytes read, the update API on a copy of the file beside it.
  if (Win32Platform == 2)
    File = UpdateByApi(FileName, File, Key, Data, Size);
  else
    RewriteResourceInPlace(File, Key, Bytes, std::size_t(Size));
  CheckWritten(Before, File.data(), File.size(), Key, Bytes, std::size_t(Size));
  SaveFileWithBackup(FileName, [&](TStream& Stream) { Stream.WriteBuffer(File.data(), Integer(File.size())); });
}
