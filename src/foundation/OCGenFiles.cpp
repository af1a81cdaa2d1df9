// OCGen's backups and saving: the system's backup rule on top of the rtl's save through a temporary file,
// so that a failure at any point (or a process killed while it writes) leaves the old file and its backup
// as they were. Portable.
#include <algorithm>

#include "foundation/OCGenFiles.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

namespace {

const char SCannotDeleteFile[] = "Cannot delete file %s";
const char SCannotRenameFile[] = "Cannot rename %s to %s";
const char SCannotWriteFile[] = "Cannot write file %s";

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

void SaveFilesWithBackup(const std::vector<TFileContent>& Files)
{
  TSaveFileOps& F = SaveFileOps();
  std::vector<String> Temps;
  auto RemoveTemps = [&] {
    for (const String& T : Temps) F.Remove(T);
  };
  // Every new content complete on the disk before anything else.
  try {
    for (const TFileContent& File : Files) {
      TMemoryStream Data;
      File.Write(Data);
      const String Temp = FreeFileName(File.FileName, ".~tmp");
      const THandle Handle = F.CreateNew(Temp);
      if (Handle == INVALID_FILE_HANDLE) throw EFCreateError(Format(SysConst::SFCreateError, {File.FileName}));
      Temps.push_back(Temp);
      const bool Written = F.Write(Handle, Data.Memory(), Integer(Data.Size())) && F.Flush(Handle);
      if (!F.Close(Handle) || !Written) throw EWriteError(Format(SCannotWriteFile, {File.FileName}));
    }
  } catch (...) {
    RemoveTemps();
    throw;
  }
  // Then the exchange, each step with its way back.
  std::vector<std::function<void()>> Undo;
  std::vector<String> Asides;
  try {
    for (std::size_t I = 0; I < Files.size(); ++I) {
      const String Name = Files[I].FileName, Backup = BackupFileName(Name), Temp = Temps[I];
      if (FileExists(Name)) {
        if (FileExists(Backup)) {
          const String Aside = FreeFileName(Backup, ".~old");
          if (!F.Rename(Backup, Aside)) throw EFCreateError(Format(SCannotDeleteFile, {Backup}));
          Undo.push_back([&F, Aside, Backup] { F.Rename(Aside, Backup); });
          Asides.push_back(Aside);
        }
        if (!F.Rename(Name, Backup)) throw EFCreateError(Format(SCannotRenameFile, {Name, Backup}));
        Undo.push_back([&F, Name, Backup] { F.Rename(Backup, Name); });
      }
      if (!F.Rename(Temp, Name)) throw EFCreateError(Format(SysConst::SFCreateError, {Name}));
      Undo.push_back([&F, Name, Temp] { F.Rename(Name, Temp); });
    }
  } catch (...) {
    for (auto Step = Undo.rbegin(); Step != Undo.rend(); ++Step) (*Step)();
    RemoveTemps();
    throw;
  }
  for (const String& Aside : Asides)
    if (!F.Remove(Aside)) throw EFCreateError(Format(SCannotDeleteFile, {Aside}));
}
