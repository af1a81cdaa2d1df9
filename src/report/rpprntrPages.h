#pragma once
// The page list: the layout of a report's page stream, in memory during a run and on disk as a page file
// (".RPP"). A 124-byte header, then one record per page, linked both ways:
//
//   header   0  u16 3          2  u16 203        4  4 bytes 0     8  i32 page count
//           12  f64 date and time written (days since 30 December 1899)
//           20  byte 0        21  byte compression flag (0 or 1)   22  102 bytes 0
//   record   0  i32 page number (1, 2, ...)      4  i32 offset just past this record
//            8  the page: its EMF, or, compressed, u32 N (the EMF's size) and the N bytes coded (TRPCompress)
//          end - 4  i32 offset of this record's start
//
// Integers are little-endian; the file's last 4 bytes are the start of its last record. A page file is
// checked whole before it is used. Portable: pages go in and come out as the bytes of their EMF; the
// Windows build adds the metafile forms of AddPage and GetPage.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/graphics/Forward.h"
#include "report/rpprntrStore.h"

inline constexpr Integer RPHeaderSize = 124;
inline constexpr Word RPFileSignature = 3, RPFileVersion = 203;
// The largest page a page file may hold (a page's EMF).
inline constexpr Cardinal RPMaxPageBytes = 256u << 20;

// True when Bits is an enhanced metafile whose header, records and size agree with each other.
bool RPValidEmf(const Byte* Bits, size_t Size);

class TRPPageList : public TObject {
  CORVANE_CLASS(TRPPageList, TObject, "rpprntr")
public:
  TRPPageList() = default;

  void Clear() { FPageCount = 0; }
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  // Appends the page whose EMF is Bits (Size bytes) as the next record.
  void AddPage(const Byte* Bits, Integer Size);
  // The EMF of page PageNumber into Page (emptied first); false when there is no such page.
  bool GetPage(Integer PageNumber, TMemoryStream& Page);
#ifdef _WIN32
  void AddPage(TMetafile* Metafile);
  // A new metafile owned by the caller; nullptr when there is no such page.
  TMetafile* GetPage(Integer PageNumber);
#endif

  void SeekToPage(Integer PageNumber);
  void SeekToFirst();
  void SeekToLast();
  void WriteFileHeader();
  void ReadFileHeader();
  // The header with the final page count (the end of a run).
  void Finish() { WriteFileHeader(); }

  // Opens the page file FileName, checks it whole, and makes it the list's stream (read only), which the
  // caller then owns. ERPError "%s is not a report page file" or "Page %d of %s is damaged" when it is not
  // sound; the list is then unchanged.
  std::unique_ptr<TRPStream> LoadFromFile(const String& FileName);
  // The check LoadFromFile makes of File, a page file named FileName: header, records, links and pages.
  static void CheckPageFile(TStream& File, const String& FileName);
  // Writes the page stream to FileName through a temporary file (SaveFileReplacing): a failure leaves the
  // old file. Nothing is written when the stream is that file already.
  void SaveToFile(const String& FileName);

  bool Compression() const { return FCompression; }
  void SetCompression(bool Value) { FCompression = Value; }
  Integer PageCount() const { return FPageCount; }
  TRPStream* Stream() const { return FStream; }
  void SetStream(TRPStream* Value) { FStream = Value; }
  TRPCompress* Compressor() const { return FCompressor; }

private:
  Integer ReadInt();
  void WriteInt(Integer Value);
  void Damaged(Integer PageNumber) const;

  std::recursive_mutex FLock;
  TRPCompress* FCompressor = nullptr;
  bool FCompression = false;
  Integer FPageCount = 0;
  TRPStream* FStream = nullptr;
  // Kept from page to page, so that a run does not take and give back a page's worth of memory for
  // every page it stores.
  std::vector<Byte> FPageBits;
  TMemoryStream FRecord;
};
