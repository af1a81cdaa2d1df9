#pragma once
// Saving a file so that no failure leaves half of it: the new content goes to a temporary file beside the
// target, and only once that file is complete and flushed does it take the target's place. Every file
// operation of a save passes one replaceable set of operations (TSaveFileOps), so that tests can make
// any one of them fail. Portable.
#include "platform/rtl/System.h"

// The file operations of a save. Tests install one that fails on purpose.
class TSaveFileOps {
public:
  virtual ~TSaveFileOps() = default;
  // A new file (never an existing one) open for writing; INVALID_FILE_HANDLE when it cannot be made.
  virtual THandle CreateNew(const String& FileName);
  virtual bool Write(THandle Handle, const void* Buffer, Integer Count);  // all of Buffer
  virtual bool Flush(THandle Handle);                                     // to the disk
  virtual bool Close(THandle Handle);
  virtual bool Rename(const String& OldName, const String& NewName);  // fails when NewName exists
  virtual bool Remove(const String& FileName);
};
// Installs Ops (nullptr: the real file system) and returns the one installed before.
TSaveFileOps* SetSaveFileOps(TSaveFileOps* Ops);
// The operations in force.
TSaveFileOps& SaveFileOps();

// The first of Base + Suffix, Base + Suffix + "2", Base + Suffix + "3", ... that names no file or folder.
String FreeFileName(const String& Base, const String& Suffix);

// One save of FileName. Creating it makes the temporary file beside FileName (EFCreateError "Cannot create
// file %s" naming FileName); Write and Seek work on that file (EWriteError "Cannot write file %s" when a
// write fails); Commit puts it in FileName's place. A save that is destroyed without a successful Commit
// removes its temporary file, and FileName is as it was.
class TFileSave {
public:
  explicit TFileSave(const String& FileName);
  ~TFileSave();
  TFileSave(const TFileSave&) = delete;
  TFileSave& operator=(const TFileSave&) = delete;

  void Write(const void* Buffer, Integer Count);
  Int64 Seek(Int64 Offset, Integer Origin);  // as FileSeek
  // Flushes and closes the temporary file, then replaces FileName with it. The old file, when there is
  // one, is kept as KeepOldAs when that is given (a file already there is set aside meanwhile and deleted
  // last), else deleted last. When a step fails, FileName and KeepOldAs are as they were and the temporary
  // file is gone: EWriteError "Cannot write file %s" (flush, close), EFCreateError "Cannot delete file %s"
  // (the older KeepOldAs could not be set aside), "Cannot rename %s to %s" (the old file could not move)
  // or "Cannot create file %s" (the new file could not take its place). Should only the last delete fail,
  // the new file is in place and EFCreateError "Cannot delete file %s" names the file left over.
  void Commit(const String& KeepOldAs = String());

  const String& FileName() const { return FFileName; }

private:
  String FFileName;
  String FTempName;
  THandle FHandle;
  bool FDone = false;
};
