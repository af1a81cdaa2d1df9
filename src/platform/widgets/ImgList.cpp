// TCustomImageList, TChangeLink and TImageList.
#include "platform/widgets/ImgList.h"

#include <objidl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/WinUtils.h"

using namespace ImgListConst;

namespace {
// Wraps a system image list that is made on first need or supplied through SetHandle, with sizes
// and colours held in fields until then. Edits to the images end in Change, which drops the bytes
// kept from the last read and tells the registered links and then OnChange, or waits while an
// update is open. Reading measures the data before the system parses it, and writing gives back
// the kept bytes as long as nothing has changed. A link and its list point at each other, and
// whichever is destroyed first clears the other's reference.
COLORREF ListColor(TColor Color)
{
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return COLORREF(ColorToRGB(Color));
}

// The two special values are mapped by hand because they are not colours. A system colour does not
// survive the trip through ListColor and back: it returns as the RGB it stood for at the time.
TColor FromListColor(COLORREF Color)
{
  if (Color == CLR_NONE) return clNone;
  if (Color == CLR_DEFAULT) return clDefault;
  return TColor(Color);
}

// A COM stream over memory that releases its block when the last reference goes.
struct TGlobalStream {
  IStream* Stream = nullptr;
  TGlobalStream()
  {
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &Stream))) throw EOutOfMemory("Out of memory");
  }
  ~TGlobalStream()
  {
    if (Stream) Stream->Release();
  }
  // Not copyable: two holders would each release the single reference.
  TGlobalStream(const TGlobalStream&) = delete;
  TGlobalStream& operator=(const TGlobalStream&) = delete;
  // A seek by zero from the current place moves nothing and reports where the stream stands, which
  // right after writing is the number of bytes written.
  ULONGLONG Position() const
  {
    LARGE_INTEGER Zero{};
    ULARGE_INTEGER Pos{};
    Stream->Seek(Zero, STREAM_SEEK_CUR, &Pos);
    return Pos.QuadPart;
  }
  void Rewind() const
  {
    LARGE_INTEGER Zero{};
    Stream->Seek(Zero, STREAM_SEEK_SET, nullptr);
  }
};

// Reads Size bytes, lowest first, by starting at the highest: 34 12 gives 0x1234. Nothing is
// checked here, so callers must know that At + Size lies within B.
Cardinal Le(const std::vector<Byte>& B, std::size_t At, int Size)
{
  Cardinal V = 0;
  for (int I = Size - 1; I >= 0; --I) V = V << 8 | B[At + std::size_t(I)];
  return V;
}

constexpr std::size_t ListHeaderSize = 28;  // "IL", version, counts, sizes, background, flags, overlays
// Lies inside the header, so the flags may be read once the size has been checked against
// ListHeaderSize. ReadList relies on ListDataLength having done that.
constexpr std::size_t ListFlagsAt = 18;

// The flags the list was made with (ILC_MASK, ILC_COLOR32, ...), from its header.
UINT ListFlags(const std::vector<Byte>& B) { return Le(B, ListFlagsAt, 2); }

// The length of the image list ImageList_Write wrote at the start of Bytes: its header, the image bitmap
// and, for a masked list, the mask bitmap, each a bitmap file whose pixels begin where its file header
// says (after the colour table or the colour masks). Zero when the bytes do not hold one whole: the
// system's reader takes a list cut short without complaint.
std::size_t ListDataLength(const std::vector<Byte>& B)
{
  // The size test comes first, since the other tests index into the header.
  if (B.size() < ListHeaderSize || B[0] != 'I' || B[1] != 'L' || Le(B, 2, 2) != 0x0101) return 0;
  std::size_t At = ListHeaderSize;
  for (int Bitmaps = (ListFlags(B) & ILC_MASK) ? 2 : 1; Bitmaps > 0; --Bitmaps) {
    // 54 bytes are the 14 of the file header and the 40 of the smallest info header accepted
    // below. The subtraction can't wrap, as At never passes the end of B.
    if (B.size() - At < 54 || B[At] != 'B' || B[At + 1] != 'M') return 0;
    std::size_t Info = At + 14;
    Cardinal Bits = Le(B, At + 10, 4), InfoSize = Le(B, Info, 4);
    // A negative height marks rows stored top down, so its absolute value is what counts below.
    auto Width = Integer(Le(B, Info + 4, 4)), Height = Integer(Le(B, Info + 8, 4));
    Cardinal BitCount = Le(B, Info + 14, 2), Compression = Le(B, Info + 16, 4), SizeImage = Le(B, Info + 20, 4);
    Cardinal Used = Le(B, Info + 32, 4);
    if (InfoSize < 40 || InfoSize > 124 || Width <= 0 || Height == 0 || Width > 0x8000 || std::abs(Height) > 0x8000)
      return 0;
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32)
      return 0;
    // Only depths up to 8 bits count a colour table here. Zero used entries mean a full one, 256
    // for 8 bits, and a larger number than the depth allows is cut to that.
    std::size_t Palette = BitCount <= 8 ? std::size_t(Used ? std::min<Cardinal>(Used, 1u << BitCount) : 1u << BitCount) : 0;
    // Three 4-byte colour masks follow a 40-byte header; the longer headers hold them inside
    // themselves.
    std::size_t Masks = Compression == BI_BITFIELDS && InfoSize == 40 ? 12 : 0;
    // The pixels may not start inside the headers or table, nor past the end. For 8 bits with a
    // full table the least offset is 14 + 40 + 1024 = 1078.
    if (Bits < 14 + InfoSize + Palette * 4 + Masks || Bits > B.size() - At) return 0;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8, so 32
    // bytes.
    std::size_t Stride = (std::size_t(Width) * BitCount + 31) / 32 * 4;
    // Run-length data has no size that follows from the dimensions, so the header's own figure is
    // used.
    std::size_t Pixels = Compression == BI_RLE8 || Compression == BI_RLE4 ? SizeImage : Stride * std::size_t(std::abs(Height));
    if (B.size() - At - Bits < Pixels) return 0;
    // Moves to the mask bitmap, or after the last bitmap to the total length that is returned.
    At += Bits + Pixels;
  }
  return At;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TChangeLink, C) {}

TChangeLink::~TChangeLink()
{
  // Leaves the list, which would otherwise keep a pointer to a dead link and call it at the next
  // change.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() { OnChange(FSender); }

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TCustomImageList, C) {
  // These are declared with their accessors and defaults here but not published, so that a
  // descendant can pick them by name, as TImageList does.
  C.Unpublished("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy).Default(4);
  C.Unpublished<Named::TColor>("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor).Default(clNone);
  C.Unpublished<Named::TColor>("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor)
      .Default(clNone);
  C.Unpublished("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
  C.Unpublished("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
  C.Unpublished("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType).Default(itImage);
  C.Unpublished("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked).Default(true);
  C.Unpublished("OnChange", &TCustomImageList::OnChange, &TCustomImageList::OnChange);
  C.Unpublished("ShareImages", &TCustomImageList::ShareImages, &TCustomImageList::SetShareImages).Default(false);
  C.Unpublished("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
}

// The class library's published order: colours, then the rest alphabetically with Width last.
CORVANE_PUBLISHED(TImageList, C)
{
  C.Publish("BlendColor");
  C.Publish("BkColor");
  C.Publish("AllocBy");
  C.Publish("DrawingStyle");
  C.Publish("Height");
  C.Publish("ImageType");
  C.Publish("Masked");
  C.Publish("OnChange");
  C.Publish("ShareImages");
  C.Publish("Width");
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList()
{
  // Links may outlive the list. With FSender cleared, their destructors don't call back into it.
  for (TChangeLink* Link : FClients) Link->FSender = nullptr;
  FClients.clear();
  FreeHandle();
}

// Drops the handle and destroys the system list only when it isn't shared. Change is left to the
// callers.
void TCustomImageList::FreeHandle()
{
  if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

void TCustomImageList::CreateImageList()
{
  UINT Flags = ILC_COLORDDB;
  if (FMasked) Flags |= ILC_MASK;
  // AllocBy serves both as the room made at first and as the step by which the list grows.
  FHandle = ImageList_Create(FWidth, FHeight, Flags, FAllocBy, FAllocBy);
  if (!FHandle) throw EInvalidOperation(SInvalidImageList);
  // The background isn't among the creation arguments, so it is applied once the list exists.
  if (FBkColor != clNone) ImageList_SetBkColor(FHandle, ListColor(FBkColor));
}

HIMAGELIST TCustomImageList::Handle()
{
  if (!FHandle) CreateImageList();
  return FHandle;
}

// Frees the old list under the current FShareImages, then takes the size and background from the
// new one. FMasked is not touched, so callers that know better, Assign and ReadList, set it
// themselves.
void TCustomImageList::SetHandle(HIMAGELIST Value)
{
  // Going on with the same handle would destroy the very list being kept.
  if (Value == FHandle) return;
  FreeHandle();
  FHandle = Value;
  if (FHandle) {
    int CX = 0, CY = 0;
    ImageList_GetIconSize(FHandle, &CX, &CY);
    FWidth = CX;
    FHeight = CY;
    FBkColor = FromListColor(ImageList_GetBkColor(FHandle));
  }
  Change();
}

void TCustomImageList::Assign(TPersistent* Source)
{
  auto* List = dynamic_cast<TCustomImageList*>(Source);
  if (!List) {
    TComponent::Assign(Source);
    return;
  }
  // SetHandle calls Change while the fields are only partly copied; the open update holds the
  // notice back until EndUpdate.
  BeginUpdate();
  TScopeExit Finally([&] { EndUpdate(); });
  FMasked = List->FMasked;
  FImageType = List->FImageType;
  FDrawingStyle = List->FDrawingStyle;
  FBlendColor = List->FBlendColor;
  FAllocBy = List->FAllocBy;
  // Asking for the source's Handle makes its system list if it had none. FShareImages must still
  // describe our old list here, since SetHandle decides by it whether to destroy that list.
  SetHandle(ImageList_Duplicate(List->Handle()));
  FShareImages = false;  // the copy is ours
  // SetHandle has just read the colour back as plain RGB; this restores the source's own value,
  // such as a system colour.
  FBkColor = List->FBkColor;
}

void TCustomImageList::SetNewDimensions(Integer AWidth, Integer AHeight)
{
  if (AWidth <= 0 || AHeight <= 0) throw EInvalidOperation(SInvalidImageSize);
  // Leaves early for an unchanged size, since setting the icon size would drop the images for
  // nothing.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);  // drops every image
  Change();
}

void TCustomImageList::SetAllocBy(Integer Value)
{
  if (Value < 1) throw EInvalidOperation(SInvalidImageList);
  // Takes effect when the next system list is made; one that exists keeps its step.
  FAllocBy = Value;
}

void TCustomImageList::SetMasked(bool Value)
{
  if (Value == FMasked) return;
  FMasked = Value;
  if (FHandle) {
    FreeHandle();  // a list is masked or not from its making: a new, empty one
    Change();
  }
}

// The system list's colour wins once there is one, so a system colour set earlier is then reported
// as RGB.
TColor TCustomImageList::BkColor()
{
  if (FHandle) return FromListColor(ImageList_GetBkColor(FHandle));
  return FBkColor;
}

void TCustomImageList::SetBkColor(TColor Value)
{
  FBkColor = Value;
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value)
{
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

// Doesn't create the list just to count it: without a handle there are no images.
Integer TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

// Refuses only bitmaps that are too small, and lets null pass. A larger one is allowed because the
// system cuts a strip into images: 48 by 16 gives three of 16 by 16.
void TCustomImageList::CheckImage(TBitmap* Image)
{
  if (Image && (Image->Width() < FWidth || Image->Height() < FHeight)) throw EInvalidOperation(SInvalidImageSize);
}

// Passing this check also proves that FHandle is set, as Count is 0 without it. Delete, Replace,
// GetBitmap and GetIcon use FHandle directly on that ground.
void TCustomImageList::CheckIndex(Integer Index)
{
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(SImageIndexError);
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
  CheckImage(Image);
  CheckImage(Mask);
  HIMAGELIST List = Handle();
  Integer Result = ImageList_Add(List, Image ? Image->Handle() : nullptr, Mask ? Mask->Handle() : nullptr);
  Change();
  return Result;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
  CheckImage(Image);
  HIMAGELIST List = Handle();
  Integer Result;
  // An unmasked list has nowhere to keep transparency, and clNone asks for none, so both cases add
  // the picture alone. Image must not be null on either path.
  if (FMasked && MaskColor != clNone) {
    // ImageList_AddMasked blackens the masked pixels of the bitmap it is given: hand it a copy.
    TBitmap Copy;
    Copy.Assign(Image);
    Result = ImageList_AddMasked(List, Copy.Handle(), COLORREF(ColorToRGB(MaskColor)));
  } else {
    Result = ImageList_Add(List, Image->Handle(), nullptr);
  }
  Change();
  return Result;
}

Integer TCustomImageList::AddIcon(TIcon* Image)
{
  if (!Image) return -1;
  Integer Result = ImageList_AddIcon(Handle(), Image->Handle());
  Change();
  return Result;
}

void TCustomImageList::Delete(Integer Index)
{
  CheckIndex(Index);
  ImageList_Remove(FHandle, Index);
  Change();
}

void TCustomImageList::Clear()
{
  // Index -1 removes all the images; the system list itself stays, with its size and colour.
  if (FHandle) ImageList_Remove(FHandle, -1);
  Change();
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask)
{
  CheckIndex(Index);
  CheckImage(Image);
  CheckImage(Mask);
  if (!ImageList_Replace(FHandle, Index, Image ? Image->Handle() : nullptr, Mask ? Mask->Handle() : nullptr))
    throw EInvalidOperation(SReplaceImage);
  Change();
}

UINT TCustomImageList::DrawFlags() const
{
  // Indexed by FDrawingStyle, so the order must follow that of TDrawingStyle.
  static const UINT Styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT Flags = Styles[FDrawingStyle];
  if (FImageType == itMask) Flags |= ILD_MASK;
  return Flags;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled)
{
  // A bad index draws nothing, where GetBitmap and GetIcon throw.
  if (!FHandle || Index < 0 || Index >= Count()) return;
  HDC DC = Canvas->Handle();
  if (Enabled) {
    // The two zeros after the position ask for the image's full size.
    ImageList_DrawEx(FHandle, Index, DC, X, Y, 0, 0, ListColor(BkColor()), ListColor(FBlendColor), DrawFlags());
    return;
  }
  // Greyed: the image's opaque part (black in its mask) as an embossed shape, highlight below right, shadow
  // on top.
  TBitmap MaskImage;
  MaskImage.SetMonochrome(true);
  MaskImage.SetSize(FWidth, FHeight);
  ImageList_DrawEx(FHandle, Index, MaskImage.Canvas()->Handle(), 0, 0, 0, 0, CLR_DEFAULT, CLR_DEFAULT, ILD_MASK);
  HDC MaskDC = MaskImage.Canvas()->Handle();
  auto Stamp = [&](Integer DX, Integer DY, int SysColor) {
    HBRUSH Brush = CreateSolidBrush(GetSysColor(SysColor));
    HGDIOBJ Old = SelectObject(DC, Brush);
    // The mask's black comes as the text colour, its white as the background: DSPDxax then puts the brush
    // where the source is white, so black must become white.
    COLORREF OldText = SetTextColor(DC, RGB(255, 255, 255));
    COLORREF OldBack = ::SetBkColor(DC, RGB(0, 0, 0));
    // The operation computes D ^ (S & (P ^ D)): with S all ones the result is the brush, with S
    // zero it is the destination unchanged, so pixels outside the shape keep what was there.
    BitBlt(DC, X + DX, Y + DY, FWidth, FHeight, MaskDC, 0, 0, 0x00E20746);  // ROP DSPDxax
    SetTextColor(DC, OldText);
    ::SetBkColor(DC, OldBack);
    // The brush must be out of the device context before it is deleted.
    SelectObject(DC, Old);
    DeleteObject(Brush);
  };
  Stamp(1, 1, COLOR_BTNHIGHLIGHT);
  Stamp(0, 0, COLOR_BTNSHADOW);
}

void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image)
{
  if (!Image) return;
  CheckIndex(Index);
  Image->SetSize(FWidth, FHeight);
  TCanvas* Canvas = Image->Canvas();
  // Filled first because transparent pixels leave the canvas as it is; white stands in when the
  // list has no background.
  Canvas->Brush()->SetColor(BkColor() == clNone ? clWhite : BkColor());
  Canvas->FillRect(Rect(0, 0, FWidth, FHeight));
  ImageList_DrawEx(FHandle, Index, Canvas->Handle(), 0, 0, 0, 0, CLR_DEFAULT, CLR_NONE, ILD_NORMAL);
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image)
{
  if (!Image) return;
  CheckIndex(Index);
  HICON Icon = ImageList_GetIcon(FHandle, Index, ILD_NORMAL);
  if (!Icon) RaiseLastOSError();
  Image->SetHandle(Icon);
}

void TCustomImageList::EndUpdate()
{
  // Updates nest, and only the outermost end sends the notice. A surplus call can't take the count
  // below zero.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChanged) {
    // Cleared before the call, so a handler that opens and closes an update of its own doesn't set
    // off the same notice again.
    FChanged = false;
    Change();
  }
}

void TCustomImageList::Change()
{
  // Done even while an update is open: the kept bytes no longer match the images, and WriteList
  // must not give them out.
  FStreamed.clear();
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // A link may leave the list from its handler: walk a copy, skipping those gone.
  std::vector<TChangeLink*> Clients = FClients;
  for (TChangeLink* Link : Clients)
    if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end()) Link->Change();
  OnChange(this);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
  if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end()) return;
  // A link belongs to one list at a time, so registering it here takes it from its former list.
  if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
  Value->FSender = this;
  FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
  auto It = std::find(FClients.begin(), FClients.end(), Value);
  if (It == FClients.end()) return;
  FClients.erase(It);
  Value->FSender = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Streaming

void TCustomImageList::WriteList(TStream& Stream)
{
  if (!FStreamed.empty()) {  // unchanged since read: the bytes as they came, with whatever trails them
    Stream.WriteBuffer(FStreamed.data(), Integer(FStreamed.size()));
    return;
  }
  TGlobalStream Buffer;
  if (!ImageList_Write(Handle(), Buffer.Stream)) throw EWriteError(SImageWriteFail);
  ULONGLONG Size = Buffer.Position();
  Buffer.Rewind();
  std::vector<Byte> Bytes(static_cast<std::size_t>(Size));
  ULONG Done = 0;
  // A short read counts as a failure too, or the tail of the block would be written as zeros.
  if (Size && (FAILED(Buffer.Stream->Read(Bytes.data(), ULONG(Size), &Done)) || Done != Size))
    throw EWriteError(SImageWriteFail);
  Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

// Takes all the bytes left in the stream but hands the system only the Length that ListDataLength
// vouches for. Nothing in this object changes until the new list exists, so a failure before that
// leaves the old images in place.
void TCustomImageList::ReadList(TStream& Stream)
{
  Int64 Start = Stream.Position();
  Int64 Left = Stream.Size() - Start;
  std::vector<Byte> Bytes(static_cast<std::size_t>(std::max<Int64>(Left, 0)));
  if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
  // Back to the start, so bad data leaves the stream where it was found.
  Stream.SetPosition(Start);
  std::size_t Length = ListDataLength(Bytes);
  if (Length == 0) throw EReadError(SImageReadFail);
  TGlobalStream Buffer;
  ULONG Done = 0;
  if (FAILED(Buffer.Stream->Write(Bytes.data(), ULONG(Length), &Done)) || Done != Length)
    throw EReadError(SImageReadFail);
  Buffer.Rewind();
  HIMAGELIST List = ImageList_Read(Buffer.Stream);
  if (!List) throw EReadError(SImageReadFail);
  Stream.SetPosition(Start + Int64(Bytes.size()));  // the property's bytes are all this list's
  bool WasShared = FShareImages;
  FShareImages = false;  // a list read is ours, whoever owned the old one
  FreeHandle();
  FShareImages = WasShared;
  SetHandle(List);
  // SetHandle can't tell whether the list is masked, so this comes from the flags in the data.
  FMasked = (ListFlags(Bytes) & ILC_MASK) != 0;
  // Must come after SetHandle, whose Change empties FStreamed.
  FStreamed = std::move(Bytes);
}

void TCustomImageList::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  bool HasData = Count() > 0;
  // With an ancestor, the images are stored only if their bytes differ from its own. An empty list
  // under an ancestor with images differs in size, so it is written too; otherwise loading would
  // bring the ancestor's images back.
  if (auto* Ancestor = dynamic_cast<TCustomImageList*>(Filer->Ancestor())) {
    TMemoryStream Mine, Theirs;
    if (HasData) WriteList(Mine);
    if (Ancestor->Count() > 0) Ancestor->WriteList(Theirs);
    // The sizes are compared first, so memcmp runs only over blocks of equal length.
    HasData = Mine.Size() != Theirs.Size() ||
              std::memcmp(Mine.Memory(), Theirs.Memory(), static_cast<std::size_t>(Mine.Size())) != 0;
  }
  Filer->DefineBinaryProperty(
      "Bitmap", [this](TStream& Stream) { ReadList(Stream); }, [this](TStream& Stream) { WriteList(Stream); },
      HasData);
}

// Makes TImageList known by name, which a form stream needs to create one.
void RegisterImageListClasses() { RegisterClasses({TImageList::StaticClass()}); }
