#include "platform/graphics/Metafiles.h"

#include <cstring>
#include <limits>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TMetafile, C) {}
CORVANE_PUBLISHED(TMetafileCanvas, C) {}

namespace {
const char* const SInvalidMetafile = "Metafile is not valid";

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic(SInvalidMetafile); }

constexpr Integer HundredthMMPerInch = 2540;

Cardinal ReadU32(const Byte* P)
{
  Cardinal V;
  std::memcpy(&V, P, 4);
  return V;
}
Word ReadU16(const Byte* P)
{
  Word V;
  std::memcpy(&V, P, 2);
  return V;
}

// --- Enhanced metafiles --------------------------------------------------------------------------------
// ENHMETAHEADER up to szlMillimeters: the header's first form, which every later one extends.
constexpr Cardinal EmfBaseHeaderSize = 88;
constexpr Cardinal EmrEofSize = 20;  // type, size, nPalEntries, offPalEntries, nSizeLast

// True when Bits (Size bytes: the whole metafile, as the header's nBytes counts it) is an EMF whose
// header and record chain GDI can be trusted with: the header's type, signature, version and sizes, the
// description inside the file, and records of at least 8 bytes, 4-byte aligned, inside the file, up to an
// EMR_EOF that ends it.
bool ValidEmf(const Byte* Bits, Cardinal Size)
{
  if (Size < EmfBaseHeaderSize) return false;
  ENHMETAHEADER H{};
  std::memcpy(&H, Bits, EmfBaseHeaderSize);
  if (H.iType != EMR_HEADER || H.dSignature != ENHMETA_SIGNATURE || H.nVersion != 0x10000) return false;
  if (H.nBytes != Size || Size % 4 != 0) return false;
  if (H.nSize < EmfBaseHeaderSize || H.nSize % 4 != 0 || H.nSize > Size) return false;
  const std::uint64_t DescriptionEnd = std::uint64_t(H.offDescription) + 2 * std::uint64_t(H.nDescription);
  if (H.nDescription != 0 && (H.offDescription < EmfBaseHeaderSize || DescriptionEnd > Size)) return false;
  for (Cardinal Offset = H.nSize; Size - Offset >= 8;) {
    const Cardinal Type = ReadU32(Bits + Offset), RecordSize = ReadU32(Bits + Offset + 4);
    if (RecordSize < 8 || RecordSize % 4 != 0 || RecordSize > Size - Offset) return false;
    if (Type == EMR_EOF) {
      if (RecordSize < EmrEofSize || Offset + RecordSize != Size) return false;
      const Cardinal PalEntries = ReadU32(Bits + Offset + 8), PalOffset = ReadU32(Bits + Offset + 12);
      return PalEntries == 0 ||
             (PalOffset >= 16 && std::uint64_t(PalOffset) + 4 * std::uint64_t(PalEntries) <= RecordSize);
    }
    Offset += RecordSize;
  }
  return false;
}

// --- Placeable Windows metafiles -----------------------------------------------------------------------
// The Aldus header before a WMF: key, handle, bounding box (four 16-bit values), units per inch, reserved,
// and a checksum that XORs the ten words before it.
constexpr Cardinal WmfPlaceableKey = 0x9AC6CDD7;
constexpr Cardinal WmfPlaceableSize = 22;
constexpr Cardinal WmfHeaderSize = 18;  // METAHEADER
constexpr Cardinal WmfEofSize = 6;      // the closing record: size 3 words, function 0

Word PlaceableChecksum(const Byte* Header)
{
  Word Sum = 0;
  for (int I = 0; I < 10; ++I) Sum ^= ReadU16(Header + 2 * I);
  return Sum;
}

// True when Bits (Size bytes: the metafile as its METAHEADER's mtSize counts it) is a WMF with a sound
// header and record chain ending with the closing record.
bool ValidWmf(const Byte* Bits, Cardinal Size)
{
  if (Size < WmfHeaderSize + WmfEofSize) return false;
  const Word Type = ReadU16(Bits), HeaderWords = ReadU16(Bits + 2), Version = ReadU16(Bits + 4);
  if ((Type != 1 && Type != 2) || HeaderWords != 9 || (Version != 0x100 && Version != 0x300)) return false;
  if (std::uint64_t(ReadU32(Bits + 6)) * 2 != Size) return false;
  for (Cardinal Offset = WmfHeaderSize; Size - Offset >= WmfEofSize;) {
    const std::uint64_t RecordSize = std::uint64_t(ReadU32(Bits + Offset)) * 2;
    const Word Function = ReadU16(Bits + Offset + 4);
    if (RecordSize < WmfEofSize || RecordSize > Size - Offset) return false;
    if (Function == 0) return Offset + RecordSize == Size;
    Offset += Cardinal(RecordSize);
  }
  return false;
}

// Reads Count bytes or reports a metafile cut short.
void ReadOrInvalid(TStream& Stream, void* Buffer, Cardinal Count)
{
  if (Count == 0) return;
  if (Stream.Read(Buffer, Integer(Count)) != Integer(Count)) InvalidMetafile();
}

// The stream has at least Count bytes after its position: a header cannot make us allocate what the
// stream does not hold.
void CheckAvailable(TStream& Stream, std::uint64_t Count)
{
  if (std::uint64_t(Stream.Size() - Stream.Position()) < Count) InvalidMetafile();
}

// The screen's size in pixels per 0.01 mm, as GDI relates an EMF's frame to the reference device.
struct TScreenScale {
  Integer Pixels, HundredthMM;
};
TScreenScale ScreenScale(bool Horizontal)
{
  HDC DC = GetDC(nullptr);
  TScreenScale S{GetDeviceCaps(DC, Horizontal ? HORZRES : VERTRES),
                 GetDeviceCaps(DC, Horizontal ? HORZSIZE : VERTSIZE) * 100};
  ReleaseDC(nullptr, DC);
  return S;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetafile

TMetafile::TMetafile() = default;

TMetafile::~TMetafile()
{
  if (FHandle) DeleteEnhMetaFile(FHandle);
}

void TMetafile::Clear()
{
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = nullptr;
  FMMWidth = FMMHeight = FTempWidth = FTempHeight = 0;
  FInch = 0;
  Changed(this);
}

// Replaces the picture by Value (owned from now on) with the given size and stream form.
void TMetafile::TakeHandle(HENHMETAFILE Value, Integer MMWidth, Integer MMHeight, Word Inch, bool Enhanced)
{
  if (FHandle && FHandle != Value) DeleteEnhMetaFile(FHandle);
  FHandle = Value;
  FMMWidth = MMWidth;
  FMMHeight = MMHeight;
  FInch = Inch;
  FEnhanced = Enhanced;
  FTempWidth = FTempHeight = 0;
  Changed(this);
}

void TMetafile::SetHandle(HENHMETAFILE Value)
{
  Integer Width = 0, Height = 0;
  if (Value) {
    ENHMETAHEADER Header{};
    if (!GetEnhMetaFileHeader(Value, sizeof Header, &Header)) InvalidMetafile();
    Width = Header.rclFrame.right - Header.rclFrame.left;
    Height = Header.rclFrame.bottom - Header.rclFrame.top;
  }
  TakeHandle(Value, Width, Height, 0, FEnhanced);
}

HENHMETAFILE TMetafile::ReleaseHandle()
{
  HENHMETAFILE Result = FHandle;
  FHandle = nullptr;
  Clear();
  return Result;
}

void TMetafile::Assign(TPersistent* Source)
{
  if (!Source) {
    Clear();
    return;
  }
  auto* Other = dynamic_cast<TMetafile*>(Source);
  if (!Other) {
    TGraphic::Assign(Source);
    return;
  }
  if (Other == this) return;
  HENHMETAFILE Copy = nullptr;
  if (Other->FHandle) Copy = Win32Check(CopyEnhMetaFileW(Other->FHandle, nullptr));
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = Copy;
  FMMWidth = Other->FMMWidth;
  FMMHeight = Other->FMMHeight;
  FTempWidth = Other->FTempWidth;
  FTempHeight = Other->FTempHeight;
  FInch = Other->FInch;
  FEnhanced = Other->FEnhanced;
  Changed(this);
}

String TMetafile::DescriptionPart(int Part) const
{
  if (!FHandle) return {};
  UINT Length = GetEnhMetaFileDescriptionW(FHandle, 0, nullptr);
  if (Length == 0 || Length == GDI_ERROR) return {};
  std::vector<wchar_t> Text(Length + 1, L'\0');
  GetEnhMetaFileDescriptionW(FHandle, Length, Text.data());
  const wchar_t* P = Text.data();
  const wchar_t* End = P + Length;
  for (; Part > 0 && P < End; --Part) P += wcsnlen(P, size_t(End - P)) + 1;
  return P < End ? FromWide(P, wcsnlen(P, size_t(End - P))) : String();
}

String TMetafile::CreatedBy() const { return DescriptionPart(0); }

String TMetafile::Description() const { return DescriptionPart(1); }

void TMetafile::SetEnhanced(bool Value)
{
  if (Value == FEnhanced) return;
  FEnhanced = Value;
  Changed(this);
}

void TMetafile::SetInch(Word Value)
{
  if (Value == FInch) return;
  FInch = Value;
  Changed(this);
}

void TMetafile::SetMMWidth(Integer Value)
{
  if (Value == FMMWidth) return;
  FMMWidth = Value;
  Changed(this);
}

void TMetafile::SetMMHeight(Integer Value)
{
  if (Value == FMMHeight) return;
  FMMHeight = Value;
  Changed(this);
}

Integer TMetafile::Width() const
{
  if (FInch != 0) return MulDiv(FMMWidth, FInch, HundredthMMPerInch);
  if (!FHandle) return FTempWidth;
  const TScreenScale S = ScreenScale(true);
  return MulDiv(FMMWidth, S.Pixels, S.HundredthMM);
}

Integer TMetafile::Height() const
{
  if (FInch != 0) return MulDiv(FMMHeight, FInch, HundredthMMPerInch);
  if (!FHandle) return FTempHeight;
  const TScreenScale S = ScreenScale(false);
  return MulDiv(FMMHeight, S.Pixels, S.HundredthMM);
}

void TMetafile::SetWidth(Integer Value)
{
  if (Value == Width()) return;
  if (FInch != 0)
    FMMWidth = MulDiv(Value, HundredthMMPerInch, FInch);
  else if (!FHandle)
    FTempWidth = Value;
  else {
    const TScreenScale S = ScreenScale(true);
    FMMWidth = MulDiv(Value, S.HundredthMM, S.Pixels);
  }
  Changed(this);
}

void TMetafile::SetHeight(Integer Value)
{
  if (Value == Height()) return;
  if (FInch != 0)
    FMMHeight = MulDiv(Value, HundredthMMPerInch, FInch);
  else if (!FHandle)
    FTempHeight = Value;
  else {
    const TScreenScale S = ScreenScale(false);
    FMMHeight = MulDiv(Value, S.HundredthMM, S.Pixels);
  }
  Changed(this);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
  if (!FHandle) return;
  // Wine's PlayEnhMetaFile maps the frame onto the rectangle's edges as given, so a picture that fills its
  // frame fills Rect less its right and bottom edges, as every rectangle of the canvas. The class library
  // took a pixel off Rect's right and bottom first (for Windows), which here leaves the last column and
  // row unpainted.
  const RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  PlayEnhMetaFile(ACanvas->Handle(), FHandle, &R);
}

void TMetafile::LoadFromStream(TStream& Stream)
{
  Byte Key[4] = {};
  const Int64 Start = Stream.Position();
  const Integer Got = Stream.Read(Key, 4);
  Stream.SetPosition(Start);
  if (Got == 4 && ReadU32(Key) == WmfPlaceableKey)
    ReadWmf(Stream);
  else
    ReadEmf(Stream);
}

void TMetafile::ReadEmf(TStream& Stream)
{
  std::vector<Byte> Bits(EmfBaseHeaderSize);
  ReadOrInvalid(Stream, Bits.data(), EmfBaseHeaderSize);
  ENHMETAHEADER Header{};
  std::memcpy(&Header, Bits.data(), EmfBaseHeaderSize);
  // Enough of the header to know how much to read; ValidEmf checks the rest once it is all there.
  if (Header.iType != EMR_HEADER || Header.dSignature != ENHMETA_SIGNATURE ||
      Header.nBytes < EmfBaseHeaderSize || Header.nBytes > Cardinal(std::numeric_limits<Integer>::max()))
    InvalidMetafile();
  CheckAvailable(Stream, Header.nBytes - EmfBaseHeaderSize);
  Bits.resize(Header.nBytes);
  ReadOrInvalid(Stream, Bits.data() + EmfBaseHeaderSize, Header.nBytes - EmfBaseHeaderSize);
  if (!ValidEmf(Bits.data(), Header.nBytes)) InvalidMetafile();
  HENHMETAFILE Handle = SetEnhMetaFileBits(Header.nBytes, Bits.data());
  if (!Handle) InvalidMetafile();
  const RECTL& Frame = Header.rclFrame;
  TakeHandle(Handle, Frame.right - Frame.left, Frame.bottom - Frame.top, 0, true);
}

void TMetafile::ReadWmf(TStream& Stream)
{
  Byte Placeable[WmfPlaceableSize];
  ReadOrInvalid(Stream, Placeable, WmfPlaceableSize);
  const auto Box = [&](int I) { return Integer(SmallInt(ReadU16(Placeable + 6 + 2 * I))); };
  const Word Inch = ReadU16(Placeable + 14);
  if (PlaceableChecksum(Placeable) != ReadU16(Placeable + 20) || Inch == 0) InvalidMetafile();
  Byte Header[WmfHeaderSize];
  ReadOrInvalid(Stream, Header, WmfHeaderSize);
  const std::uint64_t Size = std::uint64_t(ReadU32(Header + 6)) * 2;
  if (Size < WmfHeaderSize || Size > std::uint64_t(std::numeric_limits<Integer>::max())) InvalidMetafile();
  CheckAvailable(Stream, Size - WmfHeaderSize);
  std::vector<Byte> Bits(Size);
  std::memcpy(Bits.data(), Header, WmfHeaderSize);
  ReadOrInvalid(Stream, Bits.data() + WmfHeaderSize, Cardinal(Size - WmfHeaderSize));
  if (!ValidWmf(Bits.data(), Cardinal(Size))) InvalidMetafile();

  const Integer MMWidth = MulDiv(Box(2) - Box(0), HundredthMMPerInch, Inch);
  const Integer MMHeight = MulDiv(Box(3) - Box(1), HundredthMMPerInch, Inch);
  METAFILEPICT Picture{MM_ANISOTROPIC, MMWidth, MMHeight, nullptr};
  HENHMETAFILE Handle = SetWinMetaFileBits(UINT(Size), Bits.data(), nullptr, &Picture);
  if (!Handle) InvalidMetafile();
  TakeHandle(Handle, MMWidth, MMHeight, Inch, false);
}

void TMetafile::SaveToStream(TStream& Stream)
{
  if (!FHandle) return;
  if (!FEnhanced) {
    WriteWmf(Stream);
    return;
  }
  const UINT Size = Win32Check(GetEnhMetaFileBits(FHandle, 0, nullptr));
  std::vector<Byte> Bits(Size);
  Win32Check(GetEnhMetaFileBits(FHandle, Size, Bits.data()));
  Stream.WriteBuffer(Bits.data(), Integer(Size));
}

void TMetafile::SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette)
{
  HENHMETAFILE Copy = FHandle ? CopyEnhMetaFileW(FHandle, nullptr) : nullptr;
  if (!Copy) InvalidMetafile();
  Format = CF_ENHMETAFILE;
  Data = Copy;
  APalette = nullptr;
}

void TMetafile::LoadFromClipboardFormat(Word Format, HANDLE Data, HPALETTE)
{
  if (Format != CF_ENHMETAFILE) throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
  HENHMETAFILE Copy = Data ? CopyEnhMetaFileW(static_cast<HENHMETAFILE>(Data), nullptr) : nullptr;
  if (!Copy) InvalidMetafile();
  try {
    SetHandle(Copy);
  } catch (...) {
    DeleteEnhMetaFile(Copy);
    throw;
  }
}

void TMetafile::WriteWmf(TStream& Stream)
{
  const Word Inch = FInch != 0 ? FInch : 96;  // the class library's units for a metafile that had none
  Byte Placeable[WmfPlaceableSize] = {};
  const auto Put16 = [&](int Offset, Integer V) {
    const Word W = Word(V);
    std::memcpy(Placeable + Offset, &W, 2);
  };
  const Cardinal Key = WmfPlaceableKey;
  std::memcpy(Placeable, &Key, 4);
  Put16(10, MulDiv(FMMWidth, Inch, HundredthMMPerInch));
  Put16(12, MulDiv(FMMHeight, Inch, HundredthMMPerInch));
  Put16(14, Inch);
  Put16(20, PlaceableChecksum(Placeable));

  HDC DC = GetDC(nullptr);
  const UINT Size = GetWinMetaFileBits(FHandle, 0, nullptr, MM_ANISOTROPIC, DC);
  std::vector<Byte> Bits(Size);
  const UINT Got = Size ? GetWinMetaFileBits(FHandle, Size, Bits.data(), MM_ANISOTROPIC, DC) : 0;
  ReleaseDC(nullptr, DC);
  if (Got == 0) RaiseLastOSError();
  Stream.WriteBuffer(Placeable, WmfPlaceableSize);
  Stream.WriteBuffer(Bits.data(), Integer(Got));
}

void TMetafile::ReadData(TStream& Stream)
{
  Integer Length = 0;
  Stream.ReadBuffer(&Length, 4);
  if (Length <= 4)
    Assign(nullptr);
  else
    LoadFromStream(Stream);
}

void TMetafile::WriteData(TStream& Stream)
{
  const Int64 Start = Stream.Position();
  Integer Length = 0;
  Stream.WriteBuffer(&Length, 4);
  SaveToStream(Stream);
  const Int64 End = Stream.Position();
  Length = Integer(End - Start);
  Stream.SetPosition(Start);
  Stream.WriteBuffer(&Length, 4);
  Stream.SetPosition(End);
}

// ---------------------------------------------------------------------------------------------------
// TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC RefDC)
    : TMetafileCanvas(AMetafile, RefDC, AMetafile->CreatedBy(), AMetafile->Description())
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC RefDC, const String& CreatedBy,
                                 const String& Description)
    : FMetafile(AMetafile), FDC(nullptr)
{
  HDC Screen = RefDC ? nullptr : GetDC(nullptr);
  HDC Ref = RefDC ? RefDC : Screen;
  // The frame in 0.01 mm from a size in pixels of the reference device.
  const auto ToMM = [&](Integer Pixels, int SizeIndex, int ResIndex) {
    return MulDiv(Pixels, GetDeviceCaps(Ref, SizeIndex) * 100, GetDeviceCaps(Ref, ResIndex));
  };
  if (FMetafile->MMWidth() == 0)
    FMetafile->SetMMWidth(FMetafile->Width() == 0 ? GetDeviceCaps(Ref, HORZSIZE) * 100
                                                  : ToMM(FMetafile->Width(), HORZSIZE, HORZRES));
  if (FMetafile->MMHeight() == 0)
    FMetafile->SetMMHeight(FMetafile->Height() == 0 ? GetDeviceCaps(Ref, VERTSIZE) * 100
                                                    : ToMM(FMetafile->Height(), VERTSIZE, VERTRES));
  const RECT Frame{0, 0, FMetafile->MMWidth(), FMetafile->MMHeight()};
  std::wstring Comment;
  if (!CreatedBy.empty() || !Description.empty())
    Comment = ToWide(CreatedBy) + L'\0' + ToWide(Description) + L'\0' + L'\0';
  HDC DC = CreateEnhMetaFileW(Ref, nullptr, &Frame, Comment.empty() ? nullptr : Comment.c_str());
  const DWORD Error = GetLastError();
  if (Screen) ReleaseDC(nullptr, Screen);
  if (!DC) RaiseLastOSError(Error);
  FDC = DC;
  SetHandle(DC);
}

TMetafileCanvas::~TMetafileCanvas()
{
  SetHandle(nullptr);  // the canvas's tools leave the recording before it closes
  HENHMETAFILE Picture = CloseEnhMetaFile(FDC);
  try {
    FMetafile->SetHandle(Picture);
  } catch (...) {  // a destructor cannot report it: the metafile stays as it was
    DeleteEnhMetaFile(Picture);
  }
}
