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

TRPCompress::TRPCompress(TStream& AStream, bool ACompress, Int64 ALimit)
    : FStream(AStream), FCompressing(ACompress), FBitPos(ACompress ? 0 : 7), FLimit(ALimit)
{
  // The initial tree: node i's children are 2i + 1 and 2i + 2, rooted at 0; leaf 256 + b stands for b.
  for (Integer I = 1; I <= 512; ++I) FUp[I] = Word((I - 1) / 2);
  FUp[0] = 0;
  for (Integer J = 0; J < 256; ++J) {
    FLeft[J] = Word(2 * J + 1);
    FRight[J] = Word(2 * J + 2);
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

void TRPCompress::Splay(Integer B)
{
  Integer A = B + 256;
  while (A != 0) {
    const Integer C = FUp[A];
    if (C == 0) break;
    const Integer D = FUp[C];
    Integer X = FLeft[D];
    if (X == C) {
      X = FRight[D];
      FRight[D] = Word(A);
    } else {
      FLeft[D] = Word(A);
    }
    if (FLeft[C] == A) FLeft[C] = Word(X);
    else FRight[C] = Word(X);
    FUp[A] = Word(D);
    FUp[X] = Word(C);
    A = D;
  }
}

void TRPCompress::Emit(Byte B)
{
  FBuffer[FBufferCount++] = B;
  if (FBufferCount == Integer(sizeof FBuffer)) {
    FStream.WriteBuffer(FBuffer, FBufferCount);
    FBufferCount = 0;
  }
}

void TRPCompress::EncodeByte(Byte B)
{
  // The path from the leaf up to the root, then its bits from the root down.
  bool Bits[512];
  Integer Count = 0;
  for (Integer A = B + 256; A != 0; A = FUp[A]) Bits[Count++] = FRight[FUp[A]] == A;
  while (Count > 0) {
    if (Bits[--Count]) FOutBuffer |= Word(1u << FBitPos);
    if (FBitPos == 7) {
      Emit(Byte(FOutBuffer));
      FBitPos = 0;
      FOutBuffer = 0;
    } else {
      ++FBitPos;
    }
  }
  Splay(B);
}

bool TRPCompress::DecodeByte(Byte& B)
{
  Integer A = 0;
  while (A <= 255) {
    if (FBitPos == 7) {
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
      FBitPos = 0;
    } else {
      ++FBitPos;
    }
    A = (FInBuffer >> FBitPos) & 1 ? FRight[A] : FLeft[A];
  }
  if (A == 512) return false;  // the leaf of no byte: only damaged data lead there
  B = Byte(A - 256);
  Splay(B);
  return true;
}

void TRPCompress::Finish()
{
  if (!FCompressing || FFinished) return;
  FFinished = true;
  if (FBitPos != 0) Emit(Byte(FOutBuffer));
  if (FBufferCount > 0) FStream.WriteBuffer(FBuffer, FBufferCount);
  FBufferCount = 0;
}
