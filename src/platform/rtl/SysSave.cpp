/*
 * Replaces a file by writing a temporary one beside it and then renaming, with rollback when a
 * rename fails. A TFileSave creates the temporary file, takes the writes and ends in Commit;
 * without Commit its destructor closes and removes the file. Creation, writing, flushing, closing,
 * renaming and removal go through the operations object in force, which is looked up at each use,
 * so it should not be swapped in the middle of a save.
 */
#include "platform/rtl/SysSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

const char SCannotWriteFile[] = "Cannot write file %s";
const char SCannotDeleteFile[] = "Cannot delete file %s";
const char SCannotRenameFile[] = "Cannot rename %s to %s";

// Not owned: whoever installs an object keeps it alive until another is installed. Null selects
// the real file system.
TSaveFileOps* CurrentOps = nullptr;

}  // namespace

THandle TSaveFileOps::CreateNew(const String& FileName)
{
#ifdef _WIN32
  const WideString W = Utf8ToWide(FileName);
  int Fd = _wsopen(reinterpret_cast<const wchar_t*>(W.c_str()),
                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, _S_IREAD | _S_IWRITE);
#else
  // O_EXCL makes the call fail if the name was taken after FreeFileName had found it free.
  int Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
  return Fd < 0 ? INVALID_FILE_HANDLE : THandle(Fd);
}

bool TSaveFileOps::Write(THandle Handle, const void* Buffer, Integer Count)
{
  const char* P = static_cast<const char*>(Buffer);
  while (Count > 0) {
    Integer Written = FileWrite(Handle, P, Count);
    // Zero counts as a failure too, since a write that makes no progress would keep this loop
    // running forever.
    if (Written <= 0) return false;
    P += Written;
    Count -= Written;
  }
  return true;
}

bool TSaveFileOps::Flush(THandle Handle)
{
#ifdef _WIN32
  return _commit(int(Handle)) == 0;
#else
  return fsync(int(Handle)) == 0;
#endif
}

bool TSaveFileOps::Close(THandle Handle)
{
#ifdef _WIN32
  return _close(int(Handle)) == 0;
#else
  return close(int(Handle)) == 0;
#endif
}

bool TSaveFileOps::Rename(const String& OldName, const String& NewName) { return RenameFile(OldName, NewName); }

bool TSaveFileOps::Remove(const String& FileName) { return DeleteFile(FileName); }

TSaveFileOps* SetSaveFileOps(TSaveFileOps* NewOps)
{
  TSaveFileOps* Old = CurrentOps;
  CurrentOps = NewOps;
  return Old;
}

TSaveFileOps& SaveFileOps()
{
  static TSaveFileOps RealOps;
  return CurrentOps ? *CurrentOps : RealOps;
}

String FreeFileName(const String& Base, const String& Suffix)
{
  String Name = Base + Suffix;
  // For "a.txt" and ".~tmp" the names tried are "a.txt.~tmp", "a.txt.~tmp2", "a.txt.~tmp3". The
  // name is only free at the time of the check; nothing reserves it.
  for (Integer N = 2; FileExists(Name) || DirectoryExists(Name); ++N) Name = Base + Suffix + IntToStr(N);
  return Name;
}

TFileSave::TFileSave(const String& FileName) : FFileName(FileName), FTempName(FreeFileName(FileName, ".~tmp"))
{
  FHandle = SaveFileOps().CreateNew(FTempName);
  // The destructor does not run after a throw from here, so the invalid handle is never closed.
  if (FHandle == INVALID_FILE_HANDLE) throw EFCreateError(Format(SysConst::SFCreateError, {FFileName}));
}

TFileSave::~TFileSave()
{
  if (FDone) return;
  SaveFileOps().Close(FHandle);
  SaveFileOps().Remove(FTempName);
}

void TFileSave::Write(const void* Buffer, Integer Count)
{
  if (Count > 0 && !SaveFileOps().Write(FHandle, Buffer, Count))
    throw EWriteError(Format(SCannotWriteFile, {FFileName}));
}

Int64 TFileSave::Seek(Int64 Offset, Integer Origin) { return FileSeek(FHandle, Offset, Origin); }

void TFileSave::Commit(const String& KeepOldAs)
{
  TSaveFileOps& F = SaveFileOps();
  const bool Flushed = F.Flush(FHandle);
  FDone = true;  // the handle is closed below whatever happens; the temporary file is removed on failure
  // Close runs even after a failed flush, so the handle is released before the temporary file is
  // removed.
  const bool Closed = F.Close(FHandle);
  if (!Flushed || !Closed) {
    F.Remove(FTempName);
    throw EWriteError(Format(SCannotWriteFile, {FFileName}));
  }
  auto Fail = [&](auto Error) {
    F.Remove(FTempName);
    throw Error;
  };

  // The new file is complete. The old one moves out of the way (to KeepOldAs, or to a free name when it is
  // not to be kept); a file already at KeepOldAs is only set aside until the new file is in place, so that
  // any failure can put everything back.
  const bool HadFile = FileExists(FFileName);
  // OldName stays empty when there is no old file, and the HadFile tests below then skip each step
  // that would use it.
  const String OldName = !HadFile ? String() : !KeepOldAs.empty() ? KeepOldAs : FreeFileName(FFileName, ".~old");
  String Aside;
  if (HadFile && FileExists(OldName)) {
    Aside = FreeFileName(OldName, ".~old");
    if (!F.Rename(OldName, Aside)) Fail(EFCreateError(Format(SCannotDeleteFile, {OldName})));
  }
  auto PutAsideBack = [&] {
    if (!Aside.empty()) F.Rename(Aside, OldName);
  };
  if (HadFile && !F.Rename(FFileName, OldName)) {
    PutAsideBack();
    Fail(EFCreateError(Format(SCannotRenameFile, {FFileName, OldName})));
  }
  if (!F.Rename(FTempName, FFileName)) {
    // The old file must leave OldName before the file set aside can return there, because Rename
    // fails when the new name exists.
    if (HadFile) F.Rename(OldName, FFileName);
    PutAsideBack();
    Fail(EFCreateError(Format(SysConst::SFCreateError, {FFileName})));
  }
  // The new file is in place from here on, so a failed delete is reported without rolling back.
  if (!Aside.empty() && !F.Remove(Aside)) throw EFCreateError(Format(SCannotDeleteFile, {Aside}));
  if (HadFile && KeepOldAs.empty() && !F.Remove(OldName)) throw EFCreateError(Format(SCannotDeleteFile, {OldName}));
}
