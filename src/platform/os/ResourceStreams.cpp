/*
 * Loads a module as data and exposes one of its resources as a read-only stream; a failed load is
 * kept as an error code, while a missing resource raises EResNotFound.
 */
#include "platform/os/ResourceStreams.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFormat.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TResourceStream, C) {}

using namespace ResourceStreamsConst;

TResourceModule::TResourceModule(const String& FileName)
{
  FHandle = LoadLibraryExW(ToWide(FileName).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!FHandle) FError = GetLastError();
}

TResourceModule::~TResourceModule()
{
  if (FHandle) FreeLibrary(FHandle);
}

TResourceStream::TResourceStream(HMODULE Module, LPCWSTR Name, LPCWSTR Type, WORD Language,
                                 const String& DisplayName)
{
  // FindResourceExW takes the type before the name, the reverse of this constructor.
  HRSRC Info = FindResourceExW(Module, Type, Name, Language);
  HGLOBAL Data = Info ? LoadResource(Module, Info) : nullptr;
  void* Bytes = Data ? LockResource(Data) : nullptr;
  if (!Bytes) throw EResNotFound::CreateFmt(SResNotFound, {DisplayName});
  // The bytes lie inside the loaded module, so Module has to stay loaded while they are read.
  SetPointer(Bytes, SizeofResource(Module, Info));
}

Integer TResourceStream::Write(const void*, Integer)
{
  throw EStreamError(SCantWriteResourceStream);
}
