#pragma once
// Resources of another program or library: a module loaded as data only (its code never runs) and a
// read-only stream over one of its resources (the class library's TResourceStream over FindResourceExW and
// LoadResource). Windows only.
#include "platform/classes/Streams.h"
#include "platform/win/WinApi.h"

namespace ResourceStreamsConst {
inline constexpr const char* SResNotFound = "Resource %s not found";
inline constexpr const char* SCantWriteResourceStream = "Can't write to a read-only resource stream";
}  // namespace ResourceStreamsConst

// A program or library loaded as a data file, freed with the object. Handle() is nullptr and Error() the
// system's error code when it could not be loaded.
class TResourceModule {
public:
  explicit TResourceModule(const String& FileName);
  ~TResourceModule();
  TResourceModule(const TResourceModule&) = delete;
  TResourceModule& operator=(const TResourceModule&) = delete;

  HMODULE Handle() const { return FHandle; }
  DWORD Error() const { return FError; }

private:
  HMODULE FHandle = nullptr;
  DWORD FError = 0;
};

// The bytes of resource Name of Type in Language, read only. Name and Type as the resource functions take
// them (a string or MAKEINTRESOURCEW). EResNotFound "Resource %s not found" with DisplayName when Module
// has no such resource.
class TResourceStream : public TCustomMemoryStream {
  CORVANE_CLASS(TResourceStream, TCustomMemoryStream, "Classes")
public:
  TResourceStream(HMODULE Module, LPCWSTR Name, LPCWSTR Type, WORD Language, const String& DisplayName);
  Integer Write(const void* Buffer, Integer Count) override;  // EStreamError: the stream is read only
};
