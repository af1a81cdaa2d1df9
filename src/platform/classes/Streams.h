#pragma once
// The class library's streams: TStream and its handle, file, memory and string streams. Positions and
// sizes are 64-bit; one Read or Write moves at most an Integer's worth of bytes. Portable.
#include <functional>

#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"
#include "platform/rtl/System.h"

// Seek origins.
inline constexpr Word soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2;

class TStream : public TObject {
  CORVANE_CLASS(TStream, TObject, "Classes")
public:
  TStream() = default;

  // Reads up to Count bytes at the position into Buffer and moves past them; the number read.
  virtual Integer Read(void* Buffer, Integer Count) = 0;
  // Writes Count bytes of Buffer at the position and moves past them; the number written.
  virtual Integer Write(const void* Buffer, Integer Count) = 0;
  // Moves to Offset from the beginning, the position or the end (Origin soFrom...); the new position.
  virtual Int64 Seek(Int64 Offset, Word Origin) = 0;

  // Read and Write for exactly Count bytes: EReadError / EWriteError when fewer are moved.
  void ReadBuffer(void* Buffer, Integer Count);
  void WriteBuffer(const void* Buffer, Integer Count);
  // Copies Count bytes from Source's position, or all of Source from its start when Count is 0; EReadError
  // when Source ends first. The number of bytes copied.
  Int64 CopyFrom(TStream& Source, Int64 Count);

  Int64 Position() { return Seek(0, soFromCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soFromBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);  // a stream that cannot change its size ignores it

  // A component with all it streams, as a binary component stream at the position (Filer.cpp). Instance
  // may be nullptr for ReadComponent: the stream's root class is then made (and freed again if reading
  // fails). The component read. Writing a component that cannot be stored (EWriteError: a name too long,
  // objects nested too deep) writes nothing.
  TComponent* ReadComponent(TComponent* Instance);
  void WriteComponent(TComponent* Instance);
  // Only what differs from Ancestor, an instance of Instance's ancestor form.
  void WriteDescendent(TComponent* Instance, TComponent* Ancestor);
  // As above with the 16-bit resource header of a form file before the stream.
  TComponent* ReadComponentRes(TComponent* Instance);
  void WriteComponentRes(const String& ResName, TComponent* Instance);
  void WriteDescendentRes(const String& ResName, TComponent* Instance, TComponent* Ancestor);

  // The resource header of a form file (FormText.cpp): FF, type 10 as a word, the zero-terminated
  // upper-cased name, the memory flags $1030, the 32-bit size of the data. ReadResHeader reads it at the
  // position and leaves the stream at the data; the data size. EInvalidImage "Invalid stream format" when
  // it is not the header of a form, EReadError when the stream ends inside it.
  Cardinal ReadResHeader();
  // Writes the header for ResName with the size left open; the FixupInfo FixupResourceHeader needs once
  // the data is written after it.
  Int64 WriteResourceHeader(const String& ResName);
  // Fills in the size of the data written since WriteResourceHeader and returns to the data's end.
  void FixupResourceHeader(Int64 FixupInfo);
};

// A stream over an open file handle (SysFiles' FileOpen, FileCreate), which it does not close.
class THandleStream : public TStream {
  CORVANE_CLASS(THandleStream, TStream, "Classes")
public:
  explicit THandleStream(THandle AHandle) : FHandle(AHandle) {}

  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  // Cuts or extends the file to NewSize and moves the position there; EWriteError when the file refuses.
  void SetSize(Int64 NewSize) override;
  THandle Handle() const { return FHandle; }

protected:
  THandle FHandle;
};

// A stream over a named file. Mode is fmCreate (a new or emptied file; EFCreateError when it cannot be made)
// or fmOpenRead, fmOpenWrite or fmOpenReadWrite with a share flag (EFOpenError when it cannot be opened).
class TFileStream : public THandleStream {
  CORVANE_CLASS(TFileStream, THandleStream, "Classes")
public:
  TFileStream(const String& FileName, Word Mode);
  ~TFileStream() override;
};

// A stream over a block of memory that someone else provides.
class TCustomMemoryStream : public TStream {
  CORVANE_CLASS(TCustomMemoryStream, TStream, "Classes")
public:
  Integer Read(void* Buffer, Integer Count) override;
  // Any position is allowed, also past the end: reading there gives nothing.
  Int64 Seek(Int64 Offset, Word Origin) override;
  Int64 Size() override { return FSize; }
  void SaveToStream(TStream& Stream);  // the whole content, whatever the position
  void SaveToFile(const String& FileName);
  void* Memory() const { return FMemory; }

protected:
  void SetPointer(void* Ptr, Int64 Size);
  Int64 FPosition = 0;

private:
  void* FMemory = nullptr;
  Int64 FSize = 0;
};

// A memory stream owning its memory, which grows as it is written: writing past the end extends the
// content, the bytes skipped reading as zero.
class TMemoryStream : public TCustomMemoryStream {
  CORVANE_CLASS(TMemoryStream, TCustomMemoryStream, "Classes")
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  Integer Write(const void* Buffer, Integer Count) override;
  void SetSize(Int64 NewSize) override;  // new bytes are zero; the position stays unless past the new end
  void Clear();
  void LoadFromStream(TStream& Stream);  // all of Stream, from its start
  void LoadFromFile(const String& FileName);

protected:
  Int64 Capacity() const { return FCapacity; }
  void SetCapacity(Int64 NewCapacity);
  // The memory resized for NewCapacity, which it may round up; EStreamError when there is no such memory.
  virtual void* Realloc(Int64& NewCapacity);

private:
  Int64 FCapacity = 0;
};

// A stream over a string's bytes. Its position stays between 0 and the string's length.
class TStringStream : public TStream {
  CORVANE_CLASS(TStringStream, TStream, "Classes")
public:
  explicit TStringStream(const String& AString = String()) : FDataString(AString) {}

  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  Int64 Size() override { return Int64(FDataString.size()); }
  void SetSize(Int64 NewSize) override;
  String ReadString(Integer Count);  // up to Count bytes
  void WriteString(const String& AString);
  const String& DataString() const { return FDataString; }

private:
  void WriteBytes(const char* Buffer, size_t Count);

  String FDataString;
  Int64 FPosition = 0;
};

// Saves FileName through a temporary file beside it (TFileSave, SysSave.h): Write fills a stream over that
// file (it may seek; reading gives nothing), which then takes FileName's place, the old file kept as
// KeepOldAs or, when that is '', deleted. When Write or any step fails, FileName (and KeepOldAs) are as they
// were and no temporary file is left; the error is Write's own or TFileSave's.
void SaveFileReplacing(const String& FileName, const std::function<void(TStream& Stream)>& Write,
                       const String& KeepOldAs = String());
