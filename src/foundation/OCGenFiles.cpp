// OCGen's backups and saving: the system's backup rule on top of the rtl's save through a temporary file,
// so that a failure at any point (or a process killed while it writes) leaves the old file and its backup
// as they were. Portable.
#include <algorithm>

#include "foundation/OCGenFiles.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

const char SCannotDeleteFile[] = "Cannot delete file %s";
const char SCannotRenameFile[] = "Cannot rename %s to %s";

// The number of bytes of the UTF-8 character starting with Lead.
std::size_t CharSize(unsigned char Lead)
{
  if (Lead < 0xC0) return 1;
  if (Lead < 0xE0) return 2;
  if (Lead < 0xF0) return 3;
  return 4;
}

}  // namespace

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
  if (FileExists(Backup) && !SaveFileOps().Remove(Backup))
    throw EFCreateError(Format(SCannotDeleteFile, {Backup}));
  if (!SaveFileOps().Rename(FileName, Backup))
    throw EFCreateError(Format(SCannotRenameFile, {FileName, Backup}));
}

void SaveFileWithBackup(const String& FileName, const std::function<void(TStream& Stream)>& Write)
{
  SaveFileReplacing(FileName, Write, BackupFileName(FileName));
}
