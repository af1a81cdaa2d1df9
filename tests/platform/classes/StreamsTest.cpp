/*
 * Drives the memory, string and file streams through reads, writes, seeks and resizes, and
 * compares positions, sizes and contents with worked-out values. Two small helper streams stand in
 * where the real ones cannot show a case: one counts memory resizes, the other runs out of room.
 * Within a test the steps share one stream and its position, so most expectations depend on the
 * calls before them. File tests close each stream by leaving its block before the same file is
 * opened again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestSupport.h"

namespace {
// A memory stream that shows its capacity and counts how often its memory is resized.
class TWatchedMemoryStream : public TMemoryStream {
public:
  using TMemoryStream::Capacity;
  int Reallocs = 0;

protected:
  // The reference goes on to the base class as it came, so whatever the base writes into it still
  // reaches the caller.
  void* Realloc(Int64& NewCapacity) override
  {
    ++Reallocs;
    return TMemoryStream::Realloc(NewCapacity);
  }
};

// A stream that takes at most Room bytes in all.
class TFullStream : public TStream {
public:
  explicit TFullStream(Integer Room) : FRoom(Room) {}
  Integer Read(void*, Integer) override { return 0; }
  // Takes what fits and reports it, without raising. With Room 3, "ab" takes 2 and leaves 1; "cd"
  // then gets 1 of its 2 bytes, the short count that WriteBuffer must turn into an error.
  Integer Write(const void*, Integer Count) override
  {
    Integer N = std::min(Count, FRoom);
    FRoom -= N;
    return N;
  }
  Int64 Seek(Int64, Word) override { return 0; }

private:
  Integer FRoom;
};

// Built from pointer and length, so zero bytes inside the stream are compared too.
String Bytes(TCustomMemoryStream& S) { return String(static_cast<const char*>(S.Memory()), size_t(S.Size())); }

String TempName(const char* Name) { return ScratchDir() + PathDelim + Name; }
}  // namespace

TEST(TStream, ShortTransfersRaiseStreamErrors)
{
  TMemoryStream M;
  M.WriteBuffer("abcde", 5);
  M.SetPosition(2);
  char Buf[8] = {};
  try {
    M.ReadBuffer(Buf, 4);  // only three are left
    ADD_FAILURE() << "reading past the end raised nothing";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
  // Set again because the failed ReadBuffer may have moved the position.
  M.SetPosition(2);
  EXPECT_EQ(M.Read(Buf, 8), 3);
  EXPECT_EQ(String(Buf, 3), "cde");
  M.ReadBuffer(Buf, 0);  // nothing wanted, nothing missing

  TFullStream Full(3);
  Full.WriteBuffer("ab", 2);
  try {
    Full.WriteBuffer("cd", 2);
    ADD_FAILURE() << "a short write raised nothing";
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Stream write error");
  }

  // A truncated source stops CopyFrom with a read error.
  TStringStream Source("0123456789");
  TMemoryStream Dest;
  Source.SetPosition(4);
  EXPECT_EQ(Dest.CopyFrom(Source, 3), 3);
  EXPECT_EQ(Bytes(Dest), "456");
  // The first copy left Source at 7, so "789" remains and a request for four falls one short.
  EXPECT_THROW(Dest.CopyFrom(Source, 4), EReadError);
  EXPECT_EQ(Dest.CopyFrom(Source, 0), 10) << "0 copies the whole source from its start";
  // Only the last ten bytes are compared: the failed copy may or may not have left a part of its
  // data before them.
  EXPECT_EQ(Bytes(Dest).substr(Bytes(Dest).size() - 10), "0123456789");
}

TEST(TMemoryStream, SeekAnywhereReadNothingPastTheEndWriteThereToGrow)
{
  TMemoryStream M;
  M.WriteBuffer("hello", 5);
  struct Case { Int64 Offset; Word Origin; Int64 Position; };
  // Each case starts where the one before ended: 2, 2+1=3, 5-1=4, 4-4=0, then far out, 5+3=8 and
  // -10. The order matters, and the checks below need the final -10.
  for (const Case& C : {Case{2, soFromBeginning, 2}, Case{1, soFromCurrent, 3}, Case{-1, soFromEnd, 4},
                        Case{-4, soFromCurrent, 0}, Case{Int64(1) << 40, soFromBeginning, Int64(1) << 40},
                        Case{3, soFromEnd, 8}, Case{-10, soFromBeginning, -10}})
    EXPECT_EQ(M.Seek(C.Offset, C.Origin), C.Position) << C.Offset << " from " << C.Origin;

  char Buf[4];
  EXPECT_EQ(M.Read(Buf, 4), 0) << "before the start";
  EXPECT_EQ(M.Write("x", 1), 0) << "before the start";
  EXPECT_THROW(M.WriteBuffer("x", 1), EWriteError);
  M.SetPosition(Int64(1) << 40);
  EXPECT_EQ(M.Read(Buf, 4), 0) << "past the end";
  EXPECT_EQ(M.Size(), 5) << "seeking alone changes no size";

  M.SetPosition(8);
  // Size is 5 and the position 8, so bytes 5 to 7 are filled in and the new byte lands at 8,
  // giving size 9.
  M.WriteBuffer("!", 1);
  EXPECT_EQ(M.Size(), 9);
  EXPECT_EQ(Bytes(M), String("hello\0\0\0!", 9)) << "the bytes skipped are zero";
  M.SetPosition(1);
  M.WriteBuffer("EL", 2);  // inside: overwrites
  EXPECT_EQ(M.Position(), 3);
  EXPECT_EQ(Bytes(M), String("hELlo\0\0\0!", 9));

  M.SetSize(3);
  EXPECT_EQ(M.Position(), 3) << "a position past the new end moves to it";
  // Bytes 3 and 4 held "lo" before the cut and may still be in the buffer, so growing has to clear
  // them.
  M.SetSize(6);
  EXPECT_EQ(Bytes(M), String("hEL\0\0\0", 6)) << "bytes regained by growing are zero, not the old ones";
  EXPECT_EQ(M.Position(), 3);

  M.Clear();
  EXPECT_EQ(M.Size(), 0);
  EXPECT_EQ(M.Position(), 0);
  EXPECT_EQ(M.Memory(), nullptr);
}

TEST(TMemoryStream, CapacityGrowsIn8KiBStepsAndGeometricallyWhenWritten)
{
  TWatchedMemoryStream M;
  M.WriteBuffer("x", 1);
  EXPECT_EQ(M.Capacity(), 0x2000);
  M.SetSize(0x2001);
  EXPECT_EQ(M.Capacity(), 0x4000);

  // A megabyte written a byte at a time: a fixed 8 KiB step would resize the memory 128 times.
  M.Clear();
  // Reset after Clear, which may itself go through Realloc, so that just the writes are counted.
  M.Reallocs = 0;
  for (int I = 0; I < (1 << 20); ++I) {
    // The pattern repeats only every 256 bytes, so data shifted or lost by a resize shows up in
    // the comparison below.
    char C = char(I * 7);
    M.WriteBuffer(&C, 1);
  }
  EXPECT_EQ(M.Size(), 1 << 20);
  EXPECT_LT(M.Reallocs, 40);
  EXPECT_EQ(M.Capacity() % 0x2000, 0);
  const char* P = static_cast<const char*>(M.Memory());
  bool Intact = true;
  for (int I = 0; I < (1 << 20); ++I) Intact = Intact && P[I] == char(I * 7);
  EXPECT_TRUE(Intact);

  EXPECT_THROW(M.SetSize(-1), EStreamError);
  EXPECT_THROW(M.SetSize(Int64(1) << 62), EStreamError);
  EXPECT_EQ(M.Size(), 1 << 20) << "a size that cannot be had changes nothing";
}

TEST(TStringStream, ReadsWritesAndSeeksInsideItsString)
{
  TStringStream S("abcdef");
  EXPECT_EQ(S.ReadString(2), "ab");
  EXPECT_EQ(S.ReadString(100), "cdef");
  EXPECT_EQ(S.ReadString(1), "");

  struct Case { Int64 Offset; Word Origin; Int64 Position; };
  // Unlike the memory stream, this one holds the position within 0 and Size: 5+10 gives 6, and -1
  // gives 0. The last case leaves 3 for the write that follows.
  for (const Case& C : {Case{-2, soFromEnd, 4}, Case{1, soFromCurrent, 5}, Case{10, soFromCurrent, 6},
                        Case{-1, soFromBeginning, 0}, Case{3, soFromBeginning, 3}})
    EXPECT_EQ(S.Seek(C.Offset, C.Origin), C.Position) << C.Offset << " from " << C.Origin;

  S.WriteString("XY");  // inside: overwrites and keeps the rest
  EXPECT_EQ(S.DataString(), "abcXYf");
  // Starts at 5, replaces the "f" and runs on past the old end: 5+4=9.
  S.WriteString("1234");
  EXPECT_EQ(S.DataString(), "abcXY1234");
  EXPECT_EQ(S.Position(), 9);
  EXPECT_EQ(S.Size(), 9);

  S.SetSize(4);
  EXPECT_EQ(S.DataString(), "abcX");
  EXPECT_EQ(S.Position(), 4);
  char Buf[8];
  EXPECT_EQ(S.Read(Buf, 8), 0);
  S.SetPosition(1);
  EXPECT_EQ(S.Read(Buf, 8), 3);
  EXPECT_EQ(String(Buf, 3), "bcX");
}

TEST(TFileStream, CreatesOpensAndReportsFilesWithNonAsciiNames)
{
  // The "b" and "e" are escapes as well, since a hex escape would swallow them as further digits.
  String Name = TempName("\xC3\xBC\x62\x65r \xD0\xBC\xD0\xB8\xD1\x80.bin");
  {
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("0123456789", 10);
    EXPECT_EQ(F.Size(), 10);
  }
  EXPECT_TRUE(FileExists(Name));
  {
    TFileStream F(Name, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(F.Seek(-3, soFromEnd), 7);
    // Overwrites bytes 7 and 8. The cut to 4 then leaves "0123", and the "!" makes the five bytes
    // read back below.
    F.WriteBuffer("AB", 2);
    EXPECT_EQ(F.Position(), 9);
    F.SetSize(4);  // cuts the file and moves to its end
    EXPECT_EQ(F.Position(), 4);
    F.WriteBuffer("!", 1);
  }
  {
    TFileStream F(Name, fmOpenRead | fmShareDenyWrite);
    char Buf[16];
    EXPECT_EQ(F.Read(Buf, 16), 5);
    EXPECT_EQ(String(Buf, 5), "0123!");
    EXPECT_THROW(F.WriteBuffer("x", 1), EWriteError) << "opened for reading only";
    EXPECT_THROW(F.ReadBuffer(Buf, 1), EReadError);
  }
  EXPECT_TRUE(DeleteFile(Name)) << "the stream closed its file";

  // Positions past 4 GiB: the file grows there, sparsely where the file system can.
  String Big = TempName("big.bin");
  {
    TFileStream F(Big, fmCreate | fmShareDenyWrite);
    // 5 GiB is 5368709120, more than 32 bits hold, so a truncated offset would give another size.
    const Int64 Far = Int64(5) << 30;
    EXPECT_EQ(F.Seek(Far, soFromBeginning), Far);
    F.WriteBuffer("z", 1);
    EXPECT_EQ(F.Size(), Far + 1);
    F.SetSize(3);
    EXPECT_EQ(F.Size(), 3);
  }
  {
    TFileStream F(Big, fmCreate);  // an existing file is emptied
    EXPECT_EQ(F.Size(), 0);
  }
}

TEST(TFileStream, FailuresNameTheFile)
{
  String Missing = TempName("n\xC3\xA4mnd.txt");
  try {
    TFileStream F(Missing, fmOpenRead);
    ADD_FAILURE() << "opening a missing file raised nothing";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Cannot open file " + Missing);
  }
  String NoFolder = TempName("no folder") + PathDelim + "x.txt";
  try {
    TFileStream F(NoFolder, fmCreate);
    ADD_FAILURE() << "creating in a missing folder raised nothing";
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file " + NoFolder);
  }
  EXPECT_THROW(TFileStream(Missing, fmOpenReadWrite | fmShareDenyNone), EStreamError);
}

TEST(TMemoryStream, LoadsAndSavesWholeStreamsAndFiles)
{
  String Name = TempName("\xE2\x82\xAC-data.bin");
  TMemoryStream M;
  const char Data[] = "line\0with\0zeros";
  // sizeof counts the closing zero too: 16 bytes, three of them zero, which a copy ending at the
  // first zero would lose.
  M.WriteBuffer(Data, sizeof Data);
  M.SetPosition(3);  // saving takes everything, whatever the position
  M.SaveToFile(Name);

  TMemoryStream Back;
  Back.LoadFromFile(Name);
  EXPECT_EQ(Back.Size(), Int64(sizeof Data));
  EXPECT_EQ(std::memcmp(Back.Memory(), Data, sizeof Data), 0);

  TStringStream Source("0123456789");
  Source.SetPosition(7);
  Back.LoadFromStream(Source);  // from the source's start
  EXPECT_EQ(Bytes(Back), "0123456789");
  TStringStream Copy;
  Back.SaveToStream(Copy);
  EXPECT_EQ(Copy.DataString(), "0123456789");
}
