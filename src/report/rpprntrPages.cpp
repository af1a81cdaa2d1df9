/*
 * Stores report pages in a stream as records linked in both directions, and fetches them back in
 * any order. AddPage builds a record in memory and appends it; GetPage follows the links to the
 * record, copies or decodes its page and leaves the stream at the next record. LoadFromFile checks
 * a page file from end to end before the list turns to it. AddPage and GetPage take the list's
 * lock first and the stream's second, an order to keep. The list does not own its stream, which
 * must live as long as the list uses it.
 */
#include "report/rpprntrPages.h"

#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpconst.h"
#include "report/rpprntrClock.h"

CORVANE_PUBLISHED(TRPPageList, C) {}

namespace {

const char SNotPageFile[] = "%s is not a report page file";
const char SPageDamaged[] = "Page %d of %s is damaged";

// Put together byte by byte, so neither the machine's byte order nor the alignment of P matters.
Cardinal U32(const Byte* P) { return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24; }

void PutU32(Byte* P, Cardinal V)
{
  for (int I = 0; I < 4; ++I) P[I] = Byte(V >> (8 * I));
}

// Enhanced metafile layout: the header record (type 1) with the signature " EMF" at 40, the version at 44,
// the file's size at 48 and its description (count, offset) at 60; records of type and size; EMR_EOF (14) last.
constexpr Cardinal EmfHeaderSize = 88, EmfSignature = 0x464D4520, EmfVersion = 0x10000, EmrEof = 14;

// The name a damaged-page message gives the store: its file, or the run's own store.
String StoreName(const TRPStream* Stream) { return Stream && !Stream->FileName().empty() ? Stream->FileName() : "the report"; }

// Holds a stream's lock for a scope: a page is read or written whole.
class TStreamLock {
public:
  explicit TStreamLock(TRPStream& AStream) : FStream(AStream) { FStream.LockStream(); }
  // Runs on an exception as well, so a damaged page does not leave the stream locked.
  ~TStreamLock() { FStream.UnlockStream(); }
  // A copy would unlock the stream a second time.
  TStreamLock(const TStreamLock&) = delete;
  TStreamLock& operator=(const TStreamLock&) = delete;

private:
  TRPStream& FStream;
};

bool SameFile(const String& A, const String& B)
{
#ifdef _WIN32
  return AnsiSameText(ExpandFileName(A), ExpandFileName(B));
#else
  return ExpandFileName(A) == ExpandFileName(B);
#endif
}

}  // namespace

bool RPValidEmf(const Byte* Bits, size_t Size)
{
  // Has to come first: the fields read below reach up to byte 67.
  if (Size < EmfHeaderSize || Size % 4 != 0 || Size > RPMaxPageBytes) return false;
  const Cardinal HeaderSize = U32(Bits + 4);
  if (U32(Bits) != 1 || U32(Bits + 40) != EmfSignature || U32(Bits + 44) != EmfVersion || U32(Bits + 48) != Size)
    return false;
  if (HeaderSize < EmfHeaderSize || HeaderSize % 4 != 0 || HeaderSize > Size) return false;
  // The description is counted in characters of two bytes. The sum is made in 64 bits, as a large
  // count would wrap in 32 and slip past the test.
  const std::uint64_t Description = U32(Bits + 60), DescriptionAt = U32(Bits + 64);
  if (Description != 0 && (DescriptionAt < EmfHeaderSize || DescriptionAt + 2 * Description > Size)) return false;
  for (size_t At = HeaderSize; Size - At >= 8;) {
    const Cardinal Type = U32(Bits + At), RecordSize = U32(Bits + At + 4);
    // A record size of 0 would hold the walk in place for ever, and one beyond the remaining bytes
    // would carry At past Size, where Size - At wraps.
    if (RecordSize < 8 || RecordSize % 4 != 0 || RecordSize > Size - At) return false;
    At += RecordSize;
    // The end record must close the data exactly. Data that runs out without one is refused below.
    if (Type == EmrEof) return At == Size;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Records

Integer TRPPageList::ReadInt()
{
  Byte B[4];
  FStream->ReadBuffer(B, 4);
  return Integer(U32(B));
}

void TRPPageList::WriteInt(Integer Value)
{
  Byte B[4];
  PutU32(B, Cardinal(Value));
  FStream->WriteBuffer(B, 4);
}

void TRPPageList::Damaged(Integer PageNumber) const
{
  // Always throws, so callers go on after it as if their test had passed.
  throw ERPError(Format(SPageDamaged, {PageNumber, StoreName(FStream)}));
}

void TRPPageList::WriteFileHeader()
{
  Byte H[RPHeaderSize] = {};
  H[0] = Byte(RPFileSignature);
  H[2] = Byte(RPFileVersion);
  PutU32(H + 8, Cardinal(FPageCount));
  const double Written = RPNow();
  std::memcpy(H + 12, &Written, 8);
  H[21] = FCompression ? 1 : 0;
  // Overwrites the header in place and leaves the position after it. AddPage calls this for the
  // first page, when the count is 1; Finish calls it again with the final count.
  FStream->Seek(0, soFromBeginning);
  FStream->WriteBuffer(H, RPHeaderSize);
}

void TRPPageList::ReadFileHeader()
{
  Byte H[RPHeaderSize];
  FStream->Seek(0, soFromBeginning);
  FStream->ReadBuffer(H, RPHeaderSize);
  // Takes the fields as they stand; LoadFromFile has had them tested by CheckPageFile before.
  FPageCount = Integer(U32(H + 8));
  FCompression = H[21] != 0;
}

void TRPPageList::AddPage(const Byte* Bits, Integer Size)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  TStreamLock StreamGuard(*FStream);  // the record is written whole
  // The header must be there before the end of the stream is sought, so that in an empty stream
  // the first record starts at 124.
  if (++FPageCount == 1) WriteFileHeader();
  const Int64 Start = FStream->Seek(0, soFromEnd);
  // The record is made in memory and written at once: a store that has moved to its file would otherwise
  // take a dozen small writes and seeks per page. Its buffer is written over from the start each time.
  TMemoryStream& Record = FRecord;
  Record.SetPosition(0);
  auto Put = [&Record](Integer Value) {
    Byte B[4];
    PutU32(B, Cardinal(Value));
    Record.WriteBuffer(B, 4);
  };
  Put(FPageCount);
  Put(0);  // the offset past the record, once its size is known
  if (!FCompression) {
    Record.WriteBuffer(Bits, Size);
  } else {
    Put(Size);
    TRPCompress Coder(Record, true);
    FCompressor = &Coder;
    Coder.Encode(Bits, size_t(Size));
    Coder.Finish();
    FCompressor = nullptr;
  }
  Put(Integer(Start));
  // The position is the length, not the stream's size: a longer record from before may have left
  // bytes behind it.
  const Int64 Length = Record.Position();
  const Int64 End = Start + Length;
  // An uncompressed first page of 1000 bytes starts at 124, takes 4 + 4 + 1000 + 4 = 1012 bytes
  // and gets the offset 1136. Compressed records hold 4 bytes more for the page's size.
  PutU32(static_cast<Byte*>(Record.Memory()) + 4, Cardinal(Integer(End)));
  FStream->WriteBuffer(Record.Memory(), Integer(Length));
}

void TRPPageList::SeekToFirst() { FStream->Seek(RPHeaderSize, soFromBeginning); }

void TRPPageList::SeekToLast()
{
  // The last 4 bytes of the stream are the start of the last record.
  FStream->Seek(-4, soFromEnd);
  FStream->Seek(ReadInt(), soFromBeginning);
}

void TRPPageList::SeekToPage(Integer PageNumber)
{
  if (PageNumber == 1) return SeekToFirst();
  if (PageNumber == FPageCount) return SeekToLast();
  // Unless page 1 or the last is wanted, the position must be at the start of a record, as GetPage
  // leaves it. At the end of the stream there is none to read, so the walk sets out from the last.
  if (FStream->Position() >= FStream->Size()) SeekToLast();
  const Integer P = ReadInt();
  FStream->Seek(-4, soFromCurrent);
  // The links lead from record to record; no walk needs more steps than there are pages.
  if (PageNumber > P) {
    for (Integer Steps = 0;; ++Steps) {
      if (ReadInt() == PageNumber) break;
      if (Steps > FPageCount) Damaged(PageNumber);
      // After the number comes the offset past the record, which is where the next one starts.
      FStream->Seek(ReadInt(), soFromBeginning);
    }
    FStream->Seek(-4, soFromCurrent);
  } else if (PageNumber < P) {
    for (Integer Steps = 0;; ++Steps) {
      if (ReadInt() == PageNumber) break;
      if (Steps > FPageCount) Damaged(PageNumber);
      // With a record at 1136, reading its number leaves the position at 1140; 8 back is 1132,
      // where the record before keeps its own start, 124.
      FStream->Seek(-8, soFromCurrent);  // onto the last field of the record before
      FStream->Seek(ReadInt(), soFromBeginning);
    }
    // Back over the number just read, to the start of the record.
    FStream->Seek(-4, soFromCurrent);
  }
}

bool TRPPageList::GetPage(Integer PageNumber, TMemoryStream& Page)
{
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  Page.Clear();
  if (!FStream || PageNumber < 1 || PageNumber > FPageCount) return false;
  TStreamLock StreamGuard(*FStream);
  SeekToPage(PageNumber);
  const Int64 Start = FStream->Position();
  if (ReadInt() != PageNumber) Damaged(PageNumber);
  const Int64 End = ReadInt();
  const Int64 DataEnd = End - 4;
  // Refuses a record with no page bytes or one that runs past the stream, before its length is
  // used for copying.
  if (DataEnd <= Start + 8 || End > FStream->Size()) Damaged(PageNumber);
  if (!FCompression) {
    Page.CopyFrom(*FStream, DataEnd - Start - 8);
  } else {
    const Cardinal Size = Cardinal(ReadInt());
    // The 12 bytes taken off are the number, the offset and the page's size.
    const Int64 Coded = DataEnd - Start - 12;
    // Tested before memory is taken for the page. The size may be at most 8 times the coded
    // length: 100 coded bytes can stand for no more than 800.
    if (Coded < 0 || Size > RPMaxPageBytes || Int64(Size) > 8 * Coded) Damaged(PageNumber);
    Page.SetSize(Size);
    auto* Bits = static_cast<Byte*>(Page.Memory());
    TRPCompress Coder(*FStream, false, Coded);
    FCompressor = &Coder;
    const bool Whole = Coder.Decode(Bits, Size);
    FCompressor = nullptr;
    if (!Whole) Damaged(PageNumber);
  }
  Page.SetPosition(0);
  // Sets the position afresh, however far the decoder has read.
  FStream->Seek(DataEnd, soFromBeginning);
  ReadInt();  // the record's own start: the position is then the next record's
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Page files

void TRPPageList::CheckPageFile(TStream& File, const String& FileName)
{
  File.Seek(0, soFromBeginning);
  const Int64 Size = File.Size();
  auto NotPageFile = [&] { throw ERPError(Format(SNotPageFile, {FileName})); };
  Byte H[RPHeaderSize];
  if (Size < RPHeaderSize || File.Read(H, RPHeaderSize) != RPHeaderSize) NotPageFile();
  const Integer Count = Integer(U32(H + 8));
  if (H[0] != RPFileSignature || H[1] != 0 || H[2] != RPFileVersion || H[3] != 0 || Count < 0 || H[21] > 1)
    NotPageFile();
  const bool Compressed = H[21] == 1;

  // Every record: numbered in order, linked to its neighbours, its page whole and filling it.
  auto Damage = [&](Integer Page) { throw ERPError(Format(SPageDamaged, {Page, FileName})); };
  std::vector<Byte> Record, Bits;
  Int64 Start = RPHeaderSize;
  for (Integer Page = 1; Page <= Count; ++Page) {
    Byte Head[8];
    if (Size - Start < 12 || File.Read(Head, 8) != 8) Damage(Page);
    const Int64 End = Integer(U32(Head + 4));
    // An offset too large for an Integer turns negative and fails against Start + 12. That test
    // also makes each record end beyond its start, so the check moves forward. The 8 added to the
    // limit leaves room for the page's size and the link back.
    if (Integer(U32(Head)) != Page || End < Start + 12 || End > Size || End - Start - 8 > Int64(RPMaxPageBytes) + 8)
      Damage(Page);
    Record.resize(size_t(End - Start - 8));
    if (File.Read(Record.data(), Integer(Record.size())) != Integer(Record.size())) Damage(Page);
    const size_t DataSize = Record.size() - 4;
    if (U32(Record.data() + DataSize) != Cardinal(Start)) Damage(Page);
    if (!Compressed) {
      if (!RPValidEmf(Record.data(), DataSize)) Damage(Page);
    } else {
      if (DataSize < 4) Damage(Page);
      const Cardinal N = U32(Record.data());
      const size_t Coded = DataSize - 4;
      if (N > RPMaxPageBytes || std::uint64_t(N) > 8 * std::uint64_t(Coded)) Damage(Page);
      Bits.resize(N);
      TMemoryStream CodeStream;
      CodeStream.WriteBuffer(Record.data() + 4, Integer(Coded));
      CodeStream.SetPosition(0);
      TRPCompress Coder(CodeStream, false, Int64(Coded));
      if (!Coder.Decode(Bits.data(), N)) Damage(Page);
      // The coded bytes must be used up exactly, with none to spare, and the decoded page must be
      // a sound metafile.
      if (Coder.BytesRead() != Int64(Coded) || !RPValidEmf(Bits.data(), N)) Damage(Page);
    }
    Start = End;
  }
  // The last record must end where the file ends. With no pages there is none to blame, so the
  // file as a whole is refused.
  if (Start != Size) {
    if (Count == 0) NotPageFile();
    Damage(Count);
  }
}

std::unique_ptr<TRPStream> TRPPageList::LoadFromFile(const String& FileName)
{
  std::unique_ptr<TRPStream> File = TRPStream::CreateFromFile(FileName);
  CheckPageFile(*File, FileName);
  TRPStream* Previous = FStream;
  FStream = File.get();
  try {
    ReadFileHeader();
  } catch (...) {
    // ReadFileHeader sets its fields only after the read has succeeded, so putting the stream back
    // is enough to leave the list as it was.
    FStream = Previous;
    throw;
  }
  SeekToFirst();
  return File;
}

void TRPPageList::SaveToFile(const String& FileName)
{
  // Held during the whole copy, so that no page is added halfway through.
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (!FStream->FileName().empty() && SameFile(FStream->FileName(), FileName)) return;
  SaveFileReplacing(FileName, [&](TStream& Dest) { FStream->SaveToStream(Dest); });
}
