/*
 * Moves bytes between a program and files, memory blocks or strings, and can replace a file by way
 * of a temporary one. The base stream builds exact-length transfers, copying and the size query on
 * the virtual Read, Write and Seek, so a kind of stream has to supply just those three. Handle
 * streams keep their position in the file handle, while memory and string streams count their own
 * in FPosition. A plain Read or Write tells of trouble by a short count, which ReadBuffer and
 * WriteBuffer turn into exceptions.
 */
#include "platform/classes/Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysSave.h"

namespace {
constexpr Int64 MaxInt64 = std::numeric_limits<Int64>::max();
constexpr Int64 MinInt64 = std::numeric_limits<Int64>::min();

// A + B, held at the ends of Int64 instead of overflowing.
Int64 AddClamped(Int64 A, Int64 B)
{
  Int64 Sum;
  // A sum overflows only when both numbers have the same sign, so the sign of B alone tells which
  // end was passed.
  if (__builtin_add_overflow(A, B, &Sum)) return B > 0 ? MaxInt64 : MinInt64;
  return Sum;
}

// The result may lie outside 0 to Size: the memory stream stores it as it is, the string stream
// clamps it. With Size 100, Offset -5 from the end gives 95. An unknown Origin leaves the position
// where it was.
Int64 SeekTarget(Int64 Position, Int64 Size, Int64 Offset, Word Origin)
{
  switch (Origin) {
    case soFromBeginning: return Offset;
    case soFromCurrent: return AddClamped(Position, Offset);
    case soFromEnd: return AddClamped(Size, Offset);
    default: return Position;
  }
}
}  // namespace

CORVANE_PUBLISHED(TStream, C) {}
CORVANE_PUBLISHED(THandleStream, C) {}
CORVANE_PUBLISHED(TFileStream, C) {}
CORVANE_PUBLISHED(TCustomMemoryStream, C) {}
CORVANE_PUBLISHED(TMemoryStream, C) {}
CORVANE_PUBLISHED(TStringStream, C) {}

// TStream

void TStream::ReadBuffer(void* Buffer, Integer Count)
{
  // A short read is an error even though the bytes that did arrive are already in Buffer and the
  // position has moved past them. A Count of 0 succeeds without calling Read.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SysConst::SReadError);
}

void TStream::WriteBuffer(const void* Buffer, Integer Count)
{
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SysConst::SWriteError);
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count)
{
  // The buffer is the smaller of Count and 61440 bytes, so copying 150000 bytes takes pieces of
  // 61440, 61440 and 27120.
  constexpr Int64 MaxBufSize = 0xF000;
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  // Catches both an empty Source and a negative Count, before Count sizes the buffer.
  if (Count <= 0) return 0;
  std::vector<Byte> Buffer(size_t(std::min(Count, MaxBufSize)));
  for (Int64 Left = Count; Left > 0;) {
    Integer N = Integer(std::min(Left, Int64(Buffer.size())));
    // When Source ends early this raises, and the pieces written before it stay in this stream.
    Source.ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Left -= N;
  }
  return Count;
}

Int64 TStream::Size()
{
  // The size is found by moving to the end and back, so the position changes for a moment and a
  // descendant's Seek must cope with that.
  Int64 Pos = Seek(0, soFromCurrent);
  Int64 Result = Seek(0, soFromEnd);
  Seek(Pos, soFromBeginning);
  return Result;
}

void TStream::SetSize(Int64) {}

// THandleStream

Integer THandleStream::Read(void* Buffer, Integer Count)
{
  if (Count <= 0) return 0;
  Integer Result = FileRead(FHandle, Buffer, Count);
  // A failed read counts as 0 bytes, just like the end of the file; ReadBuffer then raises
  // EReadError.
  return Result < 0 ? 0 : Result;
}

Integer THandleStream::Write(const void* Buffer, Integer Count)
{
  if (Count <= 0) return 0;
  Integer Result = FileWrite(FHandle, Buffer, Count);
  return Result < 0 ? 0 : Result;
}

Int64 THandleStream::Seek(Int64 Offset, Word Origin) { return FileSeek(FHandle, Offset, Origin); }

void THandleStream::SetSize(Int64 NewSize)
{
  // The position moves to the new end, so that writing after emptying a file starts at its beginning.
  Seek(NewSize, soFromBeginning);
  if (!FileTruncate(FHandle, NewSize)) throw EWriteError(SysConst::SWriteError);
}

// TFileStream

namespace {
// Runs before the THandleStream part is built. When it raises, no stream comes into being and no
// destructor tries to close an invalid handle.
THandle OpenFileStream(const String& FileName, Word Mode)
{
  if (Mode == fmCreate) {  // fmCreate holds every bit, so fmCreate | a share flag is still fmCreate
    THandle Handle = FileCreate(FileName);
    if (Handle == INVALID_FILE_HANDLE) throw EFCreateError::CreateFmt(SysConst::SFCreateError, {FileName});
    return Handle;
  }
  THandle Handle = FileOpen(FileName, Mode);
  if (Handle == INVALID_FILE_HANDLE) throw EFOpenError::CreateFmt(SysConst::SFOpenError, {FileName});
  return Handle;
}
}  // namespace

TFileStream::TFileStream(const String& FileName, Word Mode) : THandleStream(OpenFileStream(FileName, Mode)) {}

// The base class leaves its handle open, so the one opened by the constructor is closed here.
TFileStream::~TFileStream() { FileClose(FHandle); }

// TCustomMemoryStream

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count)
{
  // Seek accepts any position, so both ends are checked before the subtraction. With FSize 10 and
  // FPosition 8, a Count of 5 gives 2 bytes.
  if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
  Integer Result = Integer(std::min(FSize - FPosition, Int64(Count)));
  std::memcpy(Buffer, static_cast<Byte*>(FMemory) + FPosition, size_t(Result));
  FPosition += Result;
  return Result;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, Word Origin)
{
  FPosition = SeekTarget(FPosition, FSize, Offset, Origin);
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream)
{
  const Byte* P = static_cast<const Byte*>(FMemory);
  for (Int64 Left = FSize; Left > 0;) {
    // WriteBuffer takes an Integer count, so a larger block goes out in pieces of at most 1 GiB.
    Integer N = Integer(std::min<Int64>(Left, 0x40000000));
    Stream.WriteBuffer(P, N);
    P += N;
    Left -= N;
  }
}

void TCustomMemoryStream::SaveToFile(const String& FileName)
{
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

// Only records the block: the former one is not freed and FPosition is not adjusted, which is left
// to the caller.
void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size)
{
  FMemory = Ptr;
  FSize = Size;
}

// TMemoryStream

namespace {
constexpr Int64 MemoryDelta = 0x2000;  // capacities are whole multiples of it
// Far beyond any memory, and small enough that rounding and growing never overflow.
constexpr Int64 MaxMemoryStreamSize = Int64(1) << 56;
}  // namespace

// The block goes back through std::free, so a descendant overriding Realloc must return memory
// that std::free accepts. An empty stream passes nullptr, which is allowed.
TMemoryStream::~TMemoryStream() { std::free(Memory()); }

Integer TMemoryStream::Write(const void* Buffer, Integer Count)
{
  if (FPosition < 0 || Count <= 0) return 0;
  // Keeps the sum on the next line from overflowing.
  if (FPosition > MaxMemoryStreamSize) throw EStreamError(SysConst::SMemoryStreamError);
  Int64 Pos = FPosition + Count;
  Int64 OldSize = Size();
  // With a full capacity of 0x8000, writing one more byte asks for the larger of 0x8001 and
  // 0xA000, which is 0xA000.
  if (Pos > OldSize) {
    // Growing by at least a quarter keeps writing a large stream in small pieces linear.
    if (Pos > FCapacity) SetCapacity(std::max(Pos, FCapacity + FCapacity / 4));
    // The gap left by seeking past the end may hold bytes from earlier, longer content, so it is
    // cleared.
    if (FPosition > OldSize) std::memset(static_cast<Byte*>(Memory()) + OldSize, 0, size_t(FPosition - OldSize));
    SetPointer(Memory(), Pos);
  }
  // Memory() is asked again because growing may have moved the block.
  std::memcpy(static_cast<Byte*>(Memory()) + FPosition, Buffer, size_t(Count));
  FPosition = Pos;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize)
{
  Int64 OldSize = Size();
  SetCapacity(NewSize);
  if (NewSize > OldSize) std::memset(static_cast<Byte*>(Memory()) + OldSize, 0, size_t(NewSize - OldSize));
  // SetCapacity keeps the old size, so after shrinking, the size matches the block again only from
  // here.
  SetPointer(Memory(), NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear()
{
  SetCapacity(0);
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
  Stream.SetPosition(0);
  Int64 Count = Stream.Size();
  // Replaces the old content but does not rewind this stream: FPosition stays unless it is past
  // the new end.
  SetSize(Count);
  Byte* P = static_cast<Byte*>(Memory());
  for (Int64 Left = Count; Left > 0;) {
    Integer N = Integer(std::min<Int64>(Left, 0x40000000));
    Stream.ReadBuffer(P, N);
    P += N;
    Left -= N;
  }
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TMemoryStream::SetCapacity(Int64 NewCapacity)
{
  // Realloc may round NewCapacity up through its reference, and the rounded value is what
  // FCapacity gets. When it raises, block and capacity stay as they were.
  SetPointer(Realloc(NewCapacity), Size());
  FCapacity = NewCapacity;
}

void* TMemoryStream::Realloc(Int64& NewCapacity)
{
  if (NewCapacity < 0 || NewCapacity > MaxMemoryStreamSize) throw EStreamError(SysConst::SMemoryStreamError);
  // 0x2001 becomes 0x4000, but a request for exactly the current size is not rounded, which trims
  // the block to its content.
  if (NewCapacity > 0 && NewCapacity != Size()) NewCapacity = (NewCapacity + (MemoryDelta - 1)) & ~(MemoryDelta - 1);
  void* Result = Memory();
  if (NewCapacity == FCapacity) return Result;
  if (NewCapacity == 0) {
    std::free(Result);
    return nullptr;
  }
  // Where size_t is narrower than Int64, the cast could drop high bits and allocate too small a
  // block.
  if (Int64(size_t(NewCapacity)) != NewCapacity) throw EStreamError(SysConst::SMemoryStreamError);
  // On failure std::realloc leaves the old block valid, and this stream still owns it.
  void* Grown = std::realloc(Result, size_t(NewCapacity));
  if (!Grown) throw EStreamError(SysConst::SMemoryStreamError);
  return Grown;
}

// TStringStream

Integer TStringStream::Read(void* Buffer, Integer Count)
{
  if (Count <= 0) return 0;
  Integer Result = Integer(std::min(Size() - FPosition, Int64(Count)));
  std::memcpy(Buffer, FDataString.data() + FPosition, size_t(Result));
  FPosition += Result;
  return Result;
}

Integer TStringStream::Write(const void* Buffer, Integer Count)
{
  if (Count <= 0) return 0;
  WriteBytes(static_cast<const char*>(Buffer), size_t(Count));
  return Count;
}

void TStringStream::WriteBytes(const char* Buffer, size_t Count)
{
  // Writing inside the string overwrites; the bytes after the written ones stay.
  size_t End = size_t(FPosition) + Count;
  // With "abcdef" at position 4, writing "XYZ" makes End 7 and the string "abcdXYZ".
  if (End > FDataString.size()) FDataString.resize(End);
  std::memcpy(FDataString.data() + FPosition, Buffer, Count);
  FPosition = Int64(End);
}

Int64 TStringStream::Seek(Int64 Offset, Word Origin)
{
  // Read, ReadString and WriteBytes count on a position inside the string and do not check it
  // themselves.
  FPosition = std::clamp<Int64>(SeekTarget(FPosition, Size(), Offset, Origin), 0, Size());
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize)
{
  if (NewSize < 0) NewSize = 0;
  FDataString.resize(size_t(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

String TStringStream::ReadString(Integer Count)
{
  if (Count <= 0) return String();
  size_t N = size_t(std::min(Size() - FPosition, Int64(Count)));
  String Result = FDataString.substr(size_t(FPosition), N);
  FPosition += Int64(N);
  return Result;
}

void TStringStream::WriteString(const String& AString) { WriteBytes(AString.data(), AString.size()); }

namespace {
// The stream a save's writer fills: its temporary file, write-only.
class TSaveStream : public TStream {
public:
  explicit TSaveStream(TFileSave& ASave) : FSave(ASave) {}
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void* Buffer, Integer Count) override
  {
    FSave.Write(Buffer, Count);
    return Count;
  }
  Int64 Seek(Int64 Offset, Word Origin) override { return FSave.Seek(Offset, Origin); }

private:
  TFileSave& FSave;
};
}  // namespace

void SaveFileReplacing(const String& FileName, const std::function<void(TStream& Stream)>& Write,
                       const String& KeepOldAs)
{
  TFileSave Save(FileName);
  TSaveStream Stream(Save);
  Write(Stream);
  // Reached only when Write returns normally; an exception from it leaves Save to be destroyed
  // uncommitted.
  Save.Commit(KeepOldAs);
}
