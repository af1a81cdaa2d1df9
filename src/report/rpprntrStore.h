#pragma once
// The page store of a report run: TRPStream, a lockable stream that stays in memory until it grows past a
// limit and then moves to a temporary file, and TRPCompress, the adaptive bit-level coder of compressed
// pages (a semi-splayed code tree of 513 nodes, updated after every byte in the same way by both sides, so
// that no table is stored). Portable.
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/classes/Streams.h"

class TRPStream : public TStream {
  CORVANE_CLASS(TRPStream, TStream, "rpprntr")
public:
  // An empty store in memory that moves to a temporary file once it holds more than AMemoryLimit bytes.
  explicit TRPStream(Integer AMemoryLimit);
  // The page file FileName, read only (EFOpenError when it cannot be opened).
  static std::unique_ptr<TRPStream> CreateFromFile(const String& FileName);
  // Frees the store; a temporary file it moved to is deleted.
  ~TRPStream() override;

  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  // All of the store, from its start, to Dest in blocks of 10,240 bytes.
  void SaveToStream(TStream& Dest);
  void LockStream() { FLock.lock(); }
  void UnlockStream() { FLock.unlock(); }

  bool InMemory() const { return FInMemory; }
  Integer MemoryLimit() const { return FMemoryLimit; }
  // The temporary file the store moved to ('' while in memory or for a page file).
  const String& TempFileName() const { return FTempFileName; }
  // The page file the store reads ('' for a run's store).
  const String& FileName() const { return FFileName; }

private:
  TRPStream() = default;
  void MoveToDisk();

  std::recursive_mutex FLock;
  std::unique_ptr<TMemoryStream> FMemoryStream;
  std::unique_ptr<TFileStream> FFileStream;
  String FTempFileName;
  String FFileName;
  bool FInMemory = false;
  Integer FMemoryLimit = 0;
};

// One coder over one stream in one direction. Compressing, it writes the code of each byte passed to
// EncodeByte (least significant bit of each output byte first) and, once finished, the last partly filled
// byte with its unused high bits 0. Expanding, it reads at most Limit bytes of code.
class TRPCompress : public TObject {
  CORVANE_CLASS(TRPCompress, TObject, "rpprntr")
public:
  TRPCompress(TStream& AStream, bool ACompress, Int64 ALimit = -1);
  // Compressing: Finish, unless that was done (errors are the stream's; call Finish to see them).
  ~TRPCompress() override;

  void EncodeByte(Byte B);
  // The Count bytes at Data, coded in turn as EncodeByte codes them.
  void Encode(const Byte* Data, size_t Count);
  // The next byte decoded into B; false when the code would read past its data or leads to the leaf that
  // stands for no byte: damaged data.
  bool DecodeByte(Byte& B);
  // Count bytes decoded into Data as DecodeByte decodes them; false at the first that cannot be.
  bool Decode(Byte* Data, size_t Count);
  // Compressing: writes what is buffered and the last partly filled byte.
  void Finish();
  // Expanding: the bytes of code taken from the stream so far.
  Int64 BytesRead() const { return FBytesRead; }

  // The longest code: a leaf under every internal node.
  static constexpr Integer MaxCodeBits = 256;

private:
  void Splay(const Word* Path, const Byte* Sides, Integer Length);
  void PutLongCode(const Byte* Sides, Integer Length);
  void FlushBits();
  bool NextByte();

  TStream& FStream;
  bool FCompressing;
  bool FFinished = false;
  // Compressing: the code bits not yet written, the first in the lowest bit, and their count (below 8
  // between bytes).
  std::uint64_t FOutBits = 0;
  Integer FOutCount = 0;
  // Expanding: the byte of code being read and the position of its next bit (8: none left).
  Word FInBuffer = 0;
  Integer FInPos = 8;
  Word FChild[256][2];  // the left and right child of each internal node
  Word FUp[513];        // the parent of each node
  Int64 FLimit;
  Int64 FBytesRead = 0;
  // Bytes moving between the coder and the stream in blocks rather than one call each.
  Byte FBuffer[4096];
  Integer FBufferCount = 0;
  Integer FBufferPos = 0;
};
