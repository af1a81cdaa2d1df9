#include "report/rpprntrStore.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFiles.h"

CORVANE_PUBLISHED(TRPStream, C) {}
CORVANE_PUBLISHED(TRPCompress, C) {}

// ---------------------------------------------------------------------------------------------------
// TRPStream

TRPStream::TRPStream(Integer AMemoryLimit)
    : FMemoryStream(std::make_unique<TMemoryStream>()), FInMemory(true), FMemoryLimit(AMemoryLimit)
{
}

std::unique_ptr<TRPStream> TRPStream::CreateFromFile(const String& FileName)
{
  std::unique_ptr<TRPStream> Stream(new TRPStream());
  Stream->FFileStream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  Stream->FFileName = FileName;
  return Stream;
}

TRPStream::~TRPStream()
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FMemoryStream.reset();
  FFileStream.reset();
  if (!FTempFileName.empty()) DeleteFile(FTempFileName);
}

Integer TRPStream::Read(void* Buffer, Integer Count)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FInMemory ? FMemoryStream->Read(Buffer, Count) : FFileStream->Read(Buffer, Count);
}

Integer TRPStream::Write(const void* Buffer, Integer Count)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (!FInMemory) return FFileStream->Write(Buffer, Count);
  const Integer Written = FMemoryStream->Write(Buffer, Count);
  if (FMemoryStream->Size() > FMemoryLimit) MoveToDisk();
  return Written;
}

Int64 TRPStream::Seek(Int64 Offset, Word Origin)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FInMemory ? FMemoryStream->Seek(Offset, Origin) : FFileStream->Seek(Offset, Origin);
}

// The store goes on in a new temporary file ("RPP..." in the user's temporary folder) holding what it has
// so far, at the same position. When that fails it stays in memory, whole, and the error travels on.
void TRPStream::MoveToDisk()
{
  const String Name = CreateTempFile(GetTempDir(), "RPP");
  try {
    auto File = std::make_unique<TFileStream>(Name, fmCreate);
    const Int64 Position = FMemoryStream->Position();
    File->WriteBuffer(FMemoryStream->Memory(), Integer(FMemoryStream->Size()));
    File->SetPosition(Position);
    FFileStream = std::move(File);
  } catch (...) {
    DeleteFile(Name);
    throw;
  }
  FTempFileName = Name;
  FMemoryStream.reset();
  FInMemory = false;
}

void TRPStream::SaveToStream(TStream& Dest)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  Seek(0, soFromBeginning);
  Byte Buffer[10240];
  for (Integer N; (N = Read(Buffer, Integer(sizeof Buffer))) > 0;) Dest.WriteBuffer(Buffer, N);
}

// ---------------------------------------------------------------------------------------------------
// TRPCompress
//
// Node 0 is the root, 1-255 the other internal nodes; leaf 256 + b stands for byte b and leaf 512 for
// none. A byte's code is the path from the root down to its leaf, 0 for each step left and 1 for each
// step right. After each byte both sides semi-splay that path, so that frequent bytes get short codes.

TRPCompress::TRPCompress(TStream& AStream, bool ACompress, Int64 ALimit)
    : FStream(AStream), FCompressing(ACompress), FLimit(ALimit)
{
  // The initial tree: node i's children are 2i + 1 and 2i + 2.
  for (Integer I = 1; I <= 512; ++I) FUp[I] = Word((I - 1) / 2);
  FUp[0] = 0;
  for (Integer J = 0; J < 256; ++J) {
    FChild[J][0] = Word(2 * J + 1);
    FChild[J][1] = Word(2 * J + 2);
  }
}

TRPCompress::~TRPCompress()
{
  if (!FCompressing || FFinished) return;
  try {
    Finish();
  } catch (...) {
    // The caller who wanted to know called Finish.
  }
}

// Semi-splays the path Path[0] (a leaf), Path[1], ..., Path[Length] (the root), where Sides[I] is 1 when
// Path[I] is the right child of Path[I + 1]: going up two nodes at a time, each node on it takes the place
// of its parent's sibling, which moves down to the node's old place.
void TRPCompress::Splay(const Word* Path, const Byte* Sides, Integer Length)
{
  for (Integer I = 0; I + 1 < Length; I += 2) {
    const Integer A = Path[I], C = Path[I + 1], D = Path[I + 2];
    Word& Uncle = FChild[D][Sides[I + 1] ^ 1];
    const Integer X = Uncle;
    Uncle = Word(A);
    FChild[C][Sides[I]] = Word(X);
    FUp[A] = Word(D);
    FUp[X] = Word(C);
  }
}

// Moves the whole bytes of the pending bits to the buffer (at most 63 bits are pending), and the buffer to
// the stream when it is nearly full.
inline void TRPCompress::FlushBits()
{
  const Integer Whole = FOutCount >> 3;
  if (Whole == 0) return;
  if (FBufferCount > Integer(sizeof FBuffer) - 8) {
    FStream.WriteBuffer(FBuffer, FBufferCount);
    FBufferCount = 0;
  }
  Byte* Out = FBuffer + FBufferCount;
  for (Integer I = 0; I < 8; ++I) Out[I] = Byte(FOutBits >> (8 * I));  // one store; the bytes past Whole are scratch
  FBufferCount += Whole;
  FOutBits >>= 8 * Whole;
  FOutCount &= 7;
}

// Appends a code longer than the pending bits can take at once, from Sides[Length - 1] (the step below
// the root) to Sides[0], in pieces.
void TRPCompress::PutLongCode(const Byte* Sides, Integer Length)
{
  for (Integer I = Length; I > 0;) {
    std::uint64_t Bits = 0;
    Integer N = 0;
    for (; N < 56 && I > 0; ++N) Bits |= std::uint64_t(Sides[--I]) << N;
    FOutBits |= Bits << FOutCount;
    FOutCount += N;
    FlushBits();
  }
}

void TRPCompress::EncodeByte(Byte B)
{
  // The path from the leaf up to the root; Bits holds its steps with the root's lowest, which is the order
  // they are written in (whole while the path is at most 64 long).
  Word Path[MaxCodeBits + 1];
  Byte Sides[MaxCodeBits + 1];
  std::uint64_t Bits = 0;
  Integer Length = 0;
  Integer A = B + 256;
  do {
    const Integer Up = FUp[A];
    const Byte Side = FChild[Up][1] == A;
    Path[Length] = Word(A);
    Sides[Length++] = Side;
    Bits = Bits << 1 | Side;
    A = Up;
  } while (A != 0);
  Path[Length] = 0;
  if (Length <= 56) {  // with the at most 7 pending bits, still inside 64
    FOutBits |= Bits << FOutCount;
    FOutCount += Length;
    FlushBits();
  } else {
    PutLongCode(Sides, Length);
  }
  Splay(Path, Sides, Length);
}

void TRPCompress::Encode(const Byte* Data, size_t Count)
{
  for (size_t I = 0; I < Count; ++I) EncodeByte(Data[I]);
}

// The next byte of code into FInBuffer; false at the limit or the stream's end.
bool TRPCompress::NextByte()
{
  if (FBufferPos == FBufferCount) {
    const Int64 Left = FLimit - FBytesRead;
    if (Left <= 0) return false;
    FBufferCount = FStream.Read(FBuffer, Integer(std::min<Int64>(Left, sizeof FBuffer)));
    FBufferPos = 0;
    if (FBufferCount <= 0) {
      FBufferCount = 0;
      return false;
    }
  }
  FInBuffer = FBuffer[FBufferPos++];
  ++FBytesRead;
  FInPos = 0;
  return true;
}

bool TRPCompress::DecodeByte(Byte& B)
{
  // The path down from the root, kept from the end of the arrays so that it reads leaf first for Splay.
  Word Path[MaxCodeBits + 1];
  Byte Sides[MaxCodeBits + 1];
  Integer At = MaxCodeBits;
  Path[At] = 0;
  Integer A = 0;
  do {
    if (FInPos == 8 && !NextByte()) return false;
    const Byte Side = (FInBuffer >> FInPos++) & 1;
    A = FChild[A][Side];
    --At;
    Path[At] = Word(A);
    Sides[At] = Side;
  } while (A <= 255);
  if (A == 512) return false;  // the leaf of no byte: only damaged data lead there
  B = Byte(A - 256);
  Splay(Path + At, Sides + At, MaxCodeBits - At);
  return true;
}

bool TRPCompress::Decode(Byte* Data, size_t Count)
{
  for (size_t I = 0; I < Count; ++I)
    if (!DecodeByte(Data[I])) return false;
  return true;
}

void TRPCompress::Finish()
{
  if (!FCompressing || FFinished) return;
  FFinished = true;
  if (FOutCount != 0) {  // the last byte, its unused high bits 0
    FOutCount = 8;
    FlushBits();
  }
  if (FBufferCount > 0) FStream.WriteBuffer(FBuffer, FBufferCount);
  FBufferCount = 0;
}
