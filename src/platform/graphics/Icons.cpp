#include "platform/win/WinApi.h"

#include "platform/graphics/Icons.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/DibFormat.h"
#include "platform/graphics/GdiSupport.h"
#include "platform/rtl/ByteOrder.h"

using namespace GraphicsDetail;

namespace {
constexpr size_t DirHeaderSize = 6, DirEntrySize = 16;
// An icon file is at most this long: room for many 256 x 256 images.
constexpr Int64 MaxIconFileBytes = Int64(64) << 20;
constexpr Byte PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Cardinal GetU32BE(const Byte* P) { return Cardinal(P[0]) << 24 | Cardinal(P[1]) << 16 | Cardinal(P[2]) << 8 | P[3]; }

[[noreturn]] void InvalidIcon() { throw EInvalidGraphic(GraphicsConst::SInvalidIcon); }

// One image of an icon file, as its own header describes it.
struct TEntry {
  size_t Offset = 0, Size = 0;
  Integer Width = 0, Height = 0;
  Word BitCount = 0;
};

// The number of images of the directory header at Data; 0 when it is not an icon's.
size_t ImageCount(const Byte* Data)
{
  if (ReadLE16(Data) != 0 || ReadLE16(Data + 2) != 1) return 0;
  return ReadLE16(Data + 4);
}

// The end of the last image the directory at Data (its header and Count entries) names.
Int64 FileExtent(const Byte* Data, size_t Count)
{
  Int64 Extent = Int64(DirHeaderSize + Count * DirEntrySize);
  for (size_t I = 0; I < Count; ++I) {
    const Byte* Entry = Data + DirHeaderSize + I * DirEntrySize;
    Extent = std::max(Extent, Int64(ReadLE32(Entry + 12)) + Int64(ReadLE32(Entry + 8)));
  }
  return Extent;
}

// Reads the directory of the icon file in Data[0, Size) and checks every image: inside the file, after the
// directory, and a sound packed DIB or a PNG image. False when damaged.
bool ReadDirectory(const Byte* Data, size_t Size, std::vector<TEntry>& Entries)
{
  if (Size < DirHeaderSize) return false;
  const size_t Count = ImageCount(Data);
  if (Count == 0 || (Size - DirHeaderSize) / DirEntrySize < Count) return false;
  const size_t DirEnd = DirHeaderSize + Count * DirEntrySize;
  Entries.clear();
  for (size_t I = 0; I < Count; ++I) {
    const Byte* P = Data + DirHeaderSize + I * DirEntrySize;
    TEntry E;
    E.Size = ReadLE32(P + 8);
    E.Offset = ReadLE32(P + 12);
    if (E.Offset < DirEnd || E.Offset > Size || E.Size == 0 || E.Size > Size - E.Offset) return false;
    const Byte* Image = Data + E.Offset;
    if (E.Size >= 8 && std::memcmp(Image, PngSignature, 8) == 0) {
      // The IHDR chunk comes first: its width and height.
      if (E.Size < 24 || std::memcmp(Image + 12, "IHDR", 4) != 0) return false;
      Cardinal W = GetU32BE(Image + 16), H = GetU32BE(Image + 20);
      if (W == 0 || H == 0 || W > Cardinal(Dib::MaxDimension) || H > Cardinal(Dib::MaxDimension)) return false;
      E.Width = Integer(W);
      E.Height = Integer(H);
      E.BitCount = 32;
    } else {
      Dib::TIconImage Dib;
      if (!Dib::ReadIconImage(Image, E.Size, Dib)) return false;
      E.Width = Dib.Color.Width;
      E.Height = Dib.Color.Height;
      E.BitCount = Dib.Color.BitCount;
    }
    Entries.push_back(E);
  }
  return true;
}

// The image nearest Width x Height; among those as near, the larger, then the one with more colours.
const TEntry& Choose(const std::vector<TEntry>& Entries, Integer Width, Integer Height)
{
  auto Rank = [&](const TEntry& E) {
    return std::make_tuple(std::abs(E.Width - Width) + std::abs(E.Height - Height), E.Width < Width, -E.BitCount);
  };
  const TEntry* Best = &Entries.front();
  for (const TEntry& E : Entries)
    if (Rank(E) < Rank(*Best)) Best = &E;
  return *Best;
}

HICON CreateIconFrom(const std::vector<Byte>& Data, size_t Offset, size_t Size, Integer Width, Integer Height)
{
  return CreateIconFromResourceEx(const_cast<Byte*>(Data.data() + Offset), DWORD(Size), TRUE, 0x00030000, Width,
                                  Height, LR_DEFAULTCOLOR);
}

// The rows of Bitmap (not selected into any DC) at BitCount bits, 1 with a black-and-white table.
Dib::TImage ReadBitmap(HBITMAP Bitmap, Integer Width, Integer Height, Integer FirstRow, Word BitCount)
{
  Dib::TImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.BitCount = BitCount;
  if (BitCount == 1) Image.Colors = {Dib::TRGBQuad{0, 0, 0, 0}, Dib::TRGBQuad{255, 255, 255, 0}};
  Image.Bits.resize(Image.Stride() * size_t(Height));
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Width;
  Info.Header.biHeight = Height;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = BitCount;
  Info.Header.biCompression = BI_RGB;
  HDC Screen = GetDC(nullptr);
  // GetDIBits counts scan lines from the bottom: the rows FirstRow .. FirstRow + Height - 1 from the top
  // of a bitmap of 2 * Height rows (a monochrome icon's mask) start at line Height - FirstRow.
  BITMAP Size{};
  GetObjectW(Bitmap, sizeof Size, &Size);
  int Start = Size.bmHeight - FirstRow - Height;
  GetDIBits(Screen, Bitmap, UINT(Start), UINT(Height), Image.Bits.data(), reinterpret_cast<BITMAPINFO*>(&Info),
            DIB_RGB_COLORS);
  ReleaseDC(nullptr, Screen);
  return Image;
}
}  // namespace

CORVANE_PUBLISHED(TIcon, C) {}

TIcon::TIcon() { FTransparent = true; }

TIcon::~TIcon()
{
  if (FHandle) DestroyIcon(FHandle);
}

void TIcon::Install(HICON Handle, std::vector<Byte> Data, const TChoice& Choice, Integer AWidth, Integer AHeight)
{
  if (FHandle && FHandle != Handle) DestroyIcon(FHandle);
  FHandle = Handle;
  FData = std::move(Data);
  FChoice = Choice;
  FWidth = AWidth;
  FHeight = AHeight;
}

void TIcon::HandleNeeded()
{
  if (FHandle || FData.empty()) return;
  FHandle = CreateIconFrom(FData, FChoice.Offset, FChoice.Size, FChoice.Width, FChoice.Height);
  if (!FHandle) InvalidIcon();
}

void TIcon::SetSize(Integer AWidth, Integer AHeight)
{
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (!Empty()) throw EInvalidGraphicOperation(GraphicsConst::SChangeIconSize);
  FRequestedWidth = AWidth;
  FRequestedHeight = AHeight;
}

HICON TIcon::Handle()
{
  HandleNeeded();
  return FHandle;
}

void TIcon::SetHandle(HICON Value)
{
  if (Value == FHandle) return;
  Integer W = 0, H = 0;
  if (Value) {
    ICONINFO Info{};
    if (!GetIconInfo(Value, &Info)) InvalidIcon();
    BITMAP B{};
    GetObjectW(Info.hbmColor ? Info.hbmColor : Info.hbmMask, sizeof B, &B);
    W = B.bmWidth;
    H = Info.hbmColor ? B.bmHeight : B.bmHeight / 2;
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
    if (Info.hbmMask) DeleteObject(Info.hbmMask);
  }
  Install(Value, {}, {}, W, H);
  Changed(this);
}

HICON TIcon::ReleaseHandle()
{
  HandleNeeded();
  HICON Result = FHandle;
  FHandle = nullptr;
  if (FData.empty()) FWidth = FHeight = 0;
  Changed(this);
  return Result;
}

void TIcon::LoadFromStream(TStream& Stream)
{
  const Int64 Avail = Stream.Size() - Stream.Position();
  Byte Header[DirHeaderSize];
  if (Avail < Int64(DirHeaderSize)) InvalidIcon();
  Stream.ReadBuffer(Header, sizeof Header);
  const size_t Count = ImageCount(Header);
  if (Count == 0 || Int64(Count * DirEntrySize) > Avail - Int64(DirHeaderSize)) InvalidIcon();
  std::vector<Byte> Data(DirHeaderSize + Count * DirEntrySize);
  std::memcpy(Data.data(), Header, DirHeaderSize);
  Stream.ReadBuffer(Data.data() + DirHeaderSize, Integer(Count * DirEntrySize));
  const Int64 Extent = FileExtent(Data.data(), Count);
  if (Extent > Avail || Extent > MaxIconFileBytes) InvalidIcon();
  const size_t Read = Data.size();
  Data.resize(size_t(Extent));
  Stream.ReadBuffer(Data.data() + Read, Integer(Extent - Int64(Read)));

  std::vector<TEntry> Entries;
  if (!ReadDirectory(Data.data(), Data.size(), Entries)) InvalidIcon();
  const TEntry& E = Choose(Entries, FRequestedWidth ? FRequestedWidth : GetSystemMetrics(SM_CXICON),
                           FRequestedHeight ? FRequestedHeight : GetSystemMetrics(SM_CYICON));
  HICON Handle = CreateIconFrom(Data, E.Offset, E.Size, E.Width, E.Height);
  if (!Handle) InvalidIcon();
  Install(Handle, std::move(Data), {E.Offset, E.Size, E.Width, E.Height}, E.Width, E.Height);
  Changed(this);
}

void TIcon::ReadData(TStream& Stream)
{
  LoadFromStream(Stream);
  const Int64 Rest = Stream.Size() - Stream.Position();
  if (Rest <= 0 || Rest > MaxIconFileBytes) return;
  FData.resize(FData.size() + size_t(Rest));
  Stream.ReadBuffer(FData.data() + (FData.size() - size_t(Rest)), Integer(Rest));
}

// The file read, or for an icon given as a handle a file of its one image: 32-bit colour (1-bit for a
// monochrome icon) and the mask.
std::vector<Byte> TIcon::FileBytes() const
{
  if (!FData.empty() || !FHandle) return FData;
  ICONINFO Info{};
  if (!GetIconInfo(FHandle, &Info)) InvalidIcon();
  Dib::TIconImage Image;
  if (Info.hbmColor) {
    Image.Color = ReadBitmap(Info.hbmColor, FWidth, FHeight, 0, 32);
    Image.Mask = ReadBitmap(Info.hbmMask, FWidth, FHeight, 0, 1);
    DeleteObject(Info.hbmColor);
  } else {  // the mask's upper half is the AND mask, its lower half the image
    Image.Mask = ReadBitmap(Info.hbmMask, FWidth, FHeight, 0, 1);
    Image.Color = ReadBitmap(Info.hbmMask, FWidth, FHeight, FHeight, 1);
  }
  DeleteObject(Info.hbmMask);
  std::vector<Byte> Bits = Dib::WriteIconImage(Image);
  std::vector<Byte> File;
  auto Put16 = [&](Word V) { File.insert(File.end(), {Byte(V), Byte(V >> 8)}); };
  auto Put32 = [&](Cardinal V) { File.insert(File.end(), {Byte(V), Byte(V >> 8), Byte(V >> 16), Byte(V >> 24)}); };
  Put16(0);
  Put16(1);
  Put16(1);
  File.push_back(Byte(FWidth < 256 ? FWidth : 0));
  File.push_back(Byte(FHeight < 256 ? FHeight : 0));
  File.push_back(Image.Color.BitCount == 1 ? 2 : 0);
  File.push_back(0);
  Put16(1);
  Put16(Image.Color.BitCount);
  Put32(Cardinal(Bits.size()));
  Put32(Cardinal(DirHeaderSize + DirEntrySize));
  File.insert(File.end(), Bits.begin(), Bits.end());
  return File;
}

void TIcon::SaveToClipboardFormat(Word&, HANDLE&, HPALETTE&)
{
  throw EInvalidGraphicOperation(GraphicsConst::SIconToClipboard);
}

void TIcon::SaveToStream(TStream& Stream)
{
  std::vector<Byte> Bytes = FileBytes();
  Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

void TIcon::Assign(TPersistent* Source)
{
  if (!Source) {
    Install(nullptr, {}, {}, 0, 0);
    Changed(this);
    return;
  }
  auto* Icon = dynamic_cast<TIcon*>(Source);
  if (!Icon) {
    TGraphic::Assign(Source);
    return;
  }
  if (Icon == this) return;
  HICON Copy = nullptr;
  if (Icon->FData.empty() && Icon->FHandle) Copy = GDICheck(CopyIcon(Icon->FHandle));
  Install(Copy, Icon->FData, Icon->FChoice, Icon->FWidth, Icon->FHeight);
  FRequestedWidth = Icon->FRequestedWidth;
  FRequestedHeight = Icon->FRequestedHeight;
  Changed(this);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
  HDC DC = ACanvas->Handle();  // as the class library does: the destination hears of the drawing
  DrawIconEx(DC, Rect.Left, Rect.Top, Handle(), Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}
