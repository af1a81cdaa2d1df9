#pragma once
// A seam for the save tests: the real file operations of SaveFileWithBackup, except that operation number
// FailAt (counting from 1) fails; it remembers which one failed.
#include <string>

#include "foundation/OCGen.h"
#include "platform/rtl/SysFiles.h"

class TFailingOps : public TSaveFileOps {
public:
  explicit TFailingOps(int AFailAt) : FailAt(AFailAt) { Previous = SetSaveFileOps(this); }
  ~TFailingOps() override { SetSaveFileOps(Previous); }

  int FailAt;
  int Count = 0;
  std::string Failed;                // the operation that failed: "write", "rename", ...
  std::string FailedOld, FailedNew;  // its file names

  THandle CreateNew(const String& FileName) override
  {
    return Fails("create", FileName) ? INVALID_FILE_HANDLE : TSaveFileOps::CreateNew(FileName);
  }
  bool Write(THandle Handle, const void* Buffer, Integer Count) override
  {
    return !Fails("write") && TSaveFileOps::Write(Handle, Buffer, Count);
  }
  bool Flush(THandle Handle) override { return !Fails("flush") && TSaveFileOps::Flush(Handle); }
  bool Close(THandle Handle) override
  {
    const bool Closed = TSaveFileOps::Close(Handle);  // the handle goes either way
    return !Fails("close") && Closed;
  }
  bool Rename(const String& OldName, const String& NewName) override
  {
    return !Fails("rename", OldName, NewName) && TSaveFileOps::Rename(OldName, NewName);
  }
  bool Remove(const String& FileName) override
  {
    return !Fails("remove", FileName) && TSaveFileOps::Remove(FileName);
  }

private:
  bool Fails(const char* Op, const String& Old = String(), const String& New = String())
  {
    if (++Count != FailAt) return false;
    Failed = Op, FailedOld = Old, FailedNew = New;
    return true;
  }
  TSaveFileOps* Previous;
};

