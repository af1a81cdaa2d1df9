/*
 * Gives the program one shared object over the Windows clipboard. Reads and writes run inside a
 * scope that counts nested openings, so a caller can Open, set several formats and Close, and
 * Windows sees one opening. The first write of an opening empties the clipboard, and later ones
 * add their formats beside it. Text and buffers are copied into global memory and handed over
 * through SetAsHandle, after which the system owns them; graphics supply their own handle and take
 * the same way.
 */
#include "platform/classes/TypInfo.h"
#include "platform/controls/Clipbrd.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TClipboard, C) {}

namespace {
const char* const SCannotOpenClipboard = "Cannot open clipboard";
// Twenty tries with nineteen pauses of 50 milliseconds between them: a caller waits about 950
// milliseconds before the exception.
constexpr int OpenTries = 20;
constexpr DWORD OpenRetryDelay = 50;  // milliseconds

// The program's hidden window owns what the program puts on the clipboard.
HWND OwnerWindow() { return Application ? Application->Handle() : nullptr; }

// A block of Size bytes of the clipboard's kind (movable global memory) holding Data.
HGLOBAL NewBlock(const void* Data, size_t Size)
{
  // A movable block of zero bytes has no memory to lock, so at least one byte is asked for.
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size ? Size : 1);
  if (!Memory) RaiseLastOSError();
  void* Bytes = GlobalLock(Memory);
  if (!Bytes) {
    GlobalFree(Memory);
    RaiseLastOSError();
  }
  if (Size) std::memcpy(Bytes, Data, Size);
  GlobalUnlock(Memory);
  return Memory;
}
}  // namespace

TClipboardOpen::TClipboardOpen(HWND Owner)
{
  for (int Try = 1; !OpenClipboard(Owner); ++Try) {
    if (Try == OpenTries) throw Exception(SCannotOpenClipboard);
    Sleep(OpenRetryDelay);
  }
}

// The clipboard open while the object lives: a nested Open keeps it open, and the first write after
// opening empties it once.
class TClipboard::TScope {
public:
  // If Open throws, the destructor does not run, so the count stays balanced.
  explicit TScope(TClipboard& Owner) : FOwner(Owner) { FOwner.Open(); }
  ~TScope() { FOwner.Close(); }
  // Empties the clipboard before the first format of this opening is set.
  void Adding()
  {
    if (FOwner.FEmptied) return;
    Win32Check(EmptyClipboard());
    FOwner.FEmptied = true;
  }

private:
  TClipboard& FOwner;
};

TClipboard::~TClipboard()
{
  // Windows was opened once however high the count is, so one call closes it.
  if (FOpenRefCount > 0) CloseClipboard();
}

void TClipboard::Open()
{
  if (FOpenRefCount == 0) {
    // Opening is tried again while another program holds the clipboard; the object closes it itself.
    for (int Try = 1; !OpenClipboard(OwnerWindow()); ++Try) {
      if (Try == OpenTries) throw Exception(SCannotOpenClipboard);
      Sleep(OpenRetryDelay);
    }
    // A new outermost opening has written nothing yet. The count rises only after success, so a
    // failed Open needs no Close.
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close()
{
  // A Close without an Open is ignored and cannot make the count negative.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear()
{
  TScope Scope(*this);
  // Resetting the flag forces the emptying even if this opening has already written. Adding sets
  // it again, so formats set afterwards are kept together.
  FEmptied = false;
  Scope.Adding();
}

bool TClipboard::HasFormat(Word Format) { return IsClipboardFormatAvailable(Format) != 0; }

Integer TClipboard::FormatCount() { return CountClipboardFormats(); }

Word TClipboard::Formats(Integer Index)
{
  TScope Scope(*this);
  UINT Format = 0;
  // Windows offers only a walk from one format to the next, so Index 2 takes three steps. Zero
  // marks the end and means the index is too high; a negative index skips the loop and is caught
  // below it.
  for (Integer I = 0; I <= Index; ++I) {
    Format = EnumClipboardFormats(Format);
    if (!Format) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  }
  if (Index < 0) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  return Word(Format);
}

HANDLE TClipboard::GetAsHandle(Word Format)
{
  TScope Scope(*this);
  // The handle remains the clipboard's and must not be freed. It is meant for use while the
  // clipboard is open, so a caller holds its own Open around this call and the reading.
  return GetClipboardData(Format);
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value)
{
  TScope Scope(*this);
  Scope.Adding();
  // On success the system owns Value; if this throws, the caller still does and has to free it.
  Win32Check(SetClipboardData(Format, Value) != nullptr);
}

void TClipboard::Assign(TPersistent* Source)
{
  TGraphic* Graphic = dynamic_cast<TGraphic*>(Source);
  auto* Picture = dynamic_cast<TPicture*>(Source);
  if (Picture) Graphic = Picture->Graphic();
  if (!Graphic && !Picture) {
    TPersistent::Assign(Source);
    return;
  }
  TScope Scope(*this);
  if (!Graphic || Graphic->Empty()) {
    // Assigning an empty picture empties the clipboard.
    Clear();
    return;
  }
  Word Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Palette = nullptr;
  Graphic->SaveToClipboardFormat(Format, Data, Palette);
  try {
    SetAsHandle(Format, Data);  // the clipboard owns it from here on
  } catch (...) {
    // The handle was not taken over, and its kind decides how it is freed: a metafile has its own
    // call, other formats are global memory.
    if (Format == CF_ENHMETAFILE) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(Data));
    else GlobalFree(Data);
    if (Palette) DeleteObject(Palette);
    throw;
  }
  // The palette is an extra: if it is refused, it is freed here and the picture stays on the
  // clipboard.
  if (Palette && !SetClipboardData(CF_PALETTE, Palette)) DeleteObject(Palette);
}

void TClipboard::AssignTo(TPersistent* Dest)
{
  auto* Picture = dynamic_cast<TPicture*>(Dest);
  auto* Graphic = dynamic_cast<TGraphic*>(Dest);
  if (!Picture && !dynamic_cast<TBitmap*>(Dest) && !dynamic_cast<TMetafile*>(Dest)) {
    TPersistent::AssignTo(Dest);
    return;
  }
  TScope Scope(*this);
  // A TPicture can hold either kind and takes the metafile when there is one; a bitmap or metafile
  // accepts only its own format.
  const bool Metafile = Picture ? HasFormat(CF_ENHMETAFILE) : dynamic_cast<TMetafile*>(Dest) != nullptr;
  const Word Format = Metafile ? CF_ENHMETAFILE : CF_DIB;
  HANDLE Data = HasFormat(Format) ? GetClipboardData(Format) : nullptr;
  if (!Data) throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
  HANDLE Palette = HasFormat(CF_PALETTE) ? GetClipboardData(CF_PALETTE) : nullptr;
  if (Picture) {
    std::unique_ptr<TGraphic> Read;
    if (Metafile) Read = std::make_unique<TMetafile>();
    else Read = std::make_unique<TBitmap>();
    Read->LoadFromClipboardFormat(Format, Data, static_cast<HPALETTE>(Palette));
    Picture->SetGraphic(Read.get());
  } else {
    Graphic->LoadFromClipboardFormat(Format, Data, static_cast<HPALETTE>(Palette));
  }
}

void TClipboard::SetBuffer(Word Format, const void* Buffer, Integer Size)
{
  // The block is made before the clipboard is emptied, so running out of memory leaves the old
  // contents in place. A negative Size counts as zero.
  HGLOBAL Memory = NewBlock(Buffer, size_t(std::max(Size, 0)));
  try {
    SetAsHandle(Format, Memory);  // the clipboard owns the memory from here on
  } catch (...) {
    GlobalFree(Memory);
    throw;
  }
}

String TClipboard::AsText()
{
  TScope Scope(*this);
  // Windows converts between its text formats, so text another program set as CF_TEXT is found
  // here too.
  HANDLE Data = GetClipboardData(CF_UNICODETEXT);
  if (!Data) return String();
  const auto* Text = static_cast<const wchar_t*>(GlobalLock(Data));
  if (!Text) return String();
  // Another program's data need not end in a zero within its block.
  const size_t Size = GlobalSize(Data) / sizeof(wchar_t);
  size_t Length = 0;
  while (Length < Size && Text[Length]) ++Length;
  String Result = FromWide(Text, Length);
  GlobalUnlock(Data);
  return Result;
}

void TClipboard::SetAsText(const String& Value)
{
  const std::wstring Wide = ToWide(Value);
  // The closing zero is part of the data: "Hi" takes 3 characters, 6 bytes.
  SetBuffer(CF_UNICODETEXT, Wide.c_str(), Integer((Wide.size() + 1) * sizeof(wchar_t)));
}

String TClipboard::TextBuf()
{
  TScope Scope(*this);
  HANDLE Data = GetClipboardData(CF_TEXT);
  if (!Data) return String();
  const auto* Text = static_cast<const char*>(GlobalLock(Data));
  if (!Text) return String();
  const size_t Size = GlobalSize(Data);
  size_t Length = 0;
  while (Length < Size && Text[Length]) ++Length;
  String Result(Text, Length);
  GlobalUnlock(Data);
  return Result;
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize)
{
  if (!Buffer || BufSize <= 0) return 0;
  String Text = TextBuf();
  // One byte is kept for the closing zero: with BufSize 5, "Clipboard" is cut to "Clip" and 4 is
  // returned.
  const size_t N = std::min(Text.size(), size_t(BufSize - 1));
  std::memcpy(Buffer, Text.data(), N);
  Buffer[N] = '\0';
  return Integer(N);
}

void TClipboard::SetTextBuf(const char* Buffer)
{
  // A null Buffer puts an empty text on the clipboard, one byte long.
  const char* Text = Buffer ? Buffer : "";
  SetBuffer(CF_TEXT, Text, Integer(std::strlen(Text) + 1));
}

TClipboard* Clipboard()
{
  // Made at the first call and destroyed at program exit, where the destructor closes a clipboard
  // left open.
  static TClipboard Instance;
  return &Instance;
}
