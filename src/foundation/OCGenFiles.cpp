// OCGen's backups and saving: a save writes a temporary file beside the target and puts it in the
// target's place only once it is complete, so that a failure at any point (or a process killed while it
// writes) leaves the old file and its backup as they were. Portable.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <algorithm>

#include "foundation/OCGenFiles.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

const char SCannotWriteFile[] = "Cannot write file %s";
const char SCannotDeleteFile[] = "Cannot delete file %s";
const char SCannotRenameFile[] = "Cannot rename %s to %s";

TSaveFileOps& RealOps()
{
  static TSaveFileOps Ops;
  return Ops;
}

TSaveFileOps* CurrentOps = nullptr;

TSaveFileOps& Ops() { return CurrentOps ? *CurrentOps : RealOps(); }

// The first name of Base + Suffix, Base + Suffix + "2", ... that no file has.
String FreeName(const String& Base, const String& Suffix)
{
  String Name = Base + Suffix;
  for (Integer N = 2; FileExists(Name) || DirectoryExists(Name); ++N) Name = Base + Suffix + IntToStr(N);
  return Name;
}

// The number of bytes of the UTF-8 character starting with Lead.
std::size_t CharSize(unsigned char Lead)
{
  if (Lead < 0xC0) return 1;
  if (Lead < 0xE0) return 2;
  if (Lead < 0xF0) return 3;
  return 4;
}

}  // namespace

THandle TSaveFileOps::CreateNew(const String& FileName)
{
#ifdef _WIN32
  const WideString W = Utf8ToWide(FileName);
  int Fd = _wsopen(reinterpret_cast<const wchar_t*>(W.c_str()),
                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, _S_IREAD | _S_IWRITE);
#else
  int Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
  return Fd < 0 ? INVALID_FILE_HANDLE : THandle(Fd);
}

bool TSaveFileOps::Write(THandle Handle, const void* Buffer, Integer Count)
{
  const char* P = static_cast<const char*>(Buffer);
  while (Count > 0) {
    Integer Written = FileWrite(Handle, P, Count);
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

String BackupFileName(const String& FileName)
{
  const String Ext = ExtractFileExt(FileName);
  String NewExt = ".~";
  // Up to two characters of the extension after its dot: whole characters, never half of one.
  std::size_t At = 1;
  for (int Chars = 0; Chars < 2 && At < Ext.size(); ++Chars) {
    const std::size_t Size = std::min(CharSize(static_cast<unsigned char>(Ext[At])), Ext.size() - At);
    NewExt += Ext.substr(At, Size);
    At += Size;
  }
  return ChangeFileExt(FileName, NewExt);
}

void BackupFile(const String& FileName)
{
  if (!FileExists(FileName)) return;
  const String Backup = BackupFileName(FileName);
  if (FileExists(Backup) && !Ops().Remove(Backup))
    throw EFCreateError(Format(SCannotDeleteFile, {Backup}));
  if (!Ops().Rename(FileName, Backup))
    throw EFCreateError(Format(SCannotRenameFile, {FileName, Backup}));
}

void SaveFileWithBackup(const String& FileName, const std::function<void(TStream& Stream)>& Write)
{
  // The content first, in memory: a writer that fails has then touched no file.
  TMemoryStream Content;
  Write(Content);

  TSaveFileOps& F = Ops();
  const String Temp = FreeName(FileName, ".~tmp");
  THandle Handle = F.CreateNew(Temp);
  if (Handle == INVALID_FILE_HANDLE) throw EFCreateError(Format(SysConst::SFCreateError, {FileName}));
  const bool Written = F.Write(Handle, Content.Memory(), Integer(Content.Size())) && F.Flush(Handle);
  if (!F.Close(Handle) || !Written) {
    F.Remove(Temp);
    throw EWriteError(Format(SCannotWriteFile, {FileName}));
  }

  // The new file is complete: now the old one becomes the backup. The backup before it is only set
  // aside until the new file is in place, so that any failure can put everything back.
  const String Backup = BackupFileName(FileName);
  const bool HadFile = FileExists(FileName);
  String Aside;
  if (HadFile && FileExists(Backup)) {
    Aside = FreeName(Backup, ".~old");
    if (!F.Rename(Backup, Aside)) {
      F.Remove(Temp);
      throw EFCreateError(Format(SCannotDeleteFile, {Backup}));
    }
  }
  auto PutBackupBack = [&] {
    if (!Aside.empty()) F.Rename(Aside, Backup);
  };
  if (HadFile && !F.Rename(FileName, Backup)) {
    PutBackupBack();
    F.Remove(Temp);
    throw EFCreateError(Format(SCannotRenameFile, {FileName, Backup}));
  }
  if (!F.Rename(Temp, FileName)) {
    if (HadFile) F.Rename(Backup, FileName);
    PutBackupBack();
    F.Remove(Temp);
    throw EFCreateError(Format(SysConst::SFCreateError, {FileName}));
  }
  if (!Aside.empty() && !F.Remove(Aside)) throw EFCreateError(Format(SCannotDeleteFile, {Aside}));
}
