/*
 * Implements the drawing tools (font, pen, brush) and the canvas that selects them into a device
 * context. A tool holds a counted resource that its kind's manager shares among tools of equal
 * data, and the GDI object is made only when Handle is first asked for. A setter copies the data,
 * changes it and moves the tool to the matching resource, which fires OnChange. The canvas answers
 * by taking the old object out of its DC, and RequiredState selects the new one at the next
 * drawing call. Only then is the old resource free to go, so this order of deselecting before
 * deleting must hold.
 */
#include "platform/win/WinApi.h"

#include "platform/graphics/Graphics.h"

#include <functional>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GdiSupport.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

// AsRect and AsPoints reinterpret these types as the Windows ones without copying, which needs the
// same layout.
static_assert(sizeof(TPoint) == sizeof(POINT) && sizeof(TRect) == sizeof(RECT) && sizeof(TSize) == sizeof(SIZE));

namespace {
const RECT* AsRect(const TRect& R) { return reinterpret_cast<const RECT*>(&R); }
const POINT* AsPoints(std::span<const TPoint> Points) { return reinterpret_cast<const POINT*>(Points.data()); }

// Mixes Value into Seed. The shifted seed makes the order of the calls count, so the same values
// in other fields give another hash.
void HashInto(std::size_t& Seed, std::size_t Value) { Seed ^= Value + 0x9E3779B97F4A7C15ull + (Seed << 6) + (Seed >> 2); }

// The data of a new font, and the base SetHandle starts from. The height is 8 points at the
// screen's resolution: at 96 pixels per inch MulDiv(8, 96, 72) rounds 10.67 to 11, stored as -11,
// since GDI takes a negative height as that of the characters without internal leading.
const GraphicsDetail::TFontData& DefFontData()
{
  static const GraphicsDetail::TFontData Data = [] {
    GraphicsDetail::TFontData D;
    D.Name = "MS Sans Serif";
    D.Height = -MulDiv(8, ScreenLogPixels(), 72);
    return D;
  }();
  return Data;
}
}  // namespace

Integer ColorToRGB(TColor Color)
{
  // A negative value names a system colour by its low byte: 0x80000005 asks GetSysColor for index
  // 5. Other values pass through unchanged.
  if (Color < 0) return Integer(GetSysColor(Color & 0xFF));
  return Color;
}

// Vertical pixels per inch of the screen, read at the first call and kept for the life of the
// process.
Integer ScreenLogPixels()
{
  static const Integer Value = [] {
    HDC DC = GetDC(nullptr);
    if (!DC) RaiseLastOSError();
    Integer Result = GetDeviceCaps(DC, LOGPIXELSY);
    ReleaseDC(nullptr, DC);
    return Result;
  }();
  return Value;
}

// ---------------------------------------------------------------------------------------------------
// Character set identifiers

namespace {
// Both conversions and the listing below read this table, so a character set added here is known
// to all three.
const TIdentMapEntry CharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};
}  // namespace

bool CharsetToIdent(Integer Charset, String& Ident) { return IntToIdent(Charset, Ident, CharsetNames); }

bool IdentToCharset(const String& Ident, Integer& Charset) { return IdentToInt(Ident, Charset, CharsetNames); }

void GetCharsetValues(const std::function<void(const String& S)>& Proc)
{
  for (const TIdentMapEntry& Entry : CharsetNames) Proc(Entry.Name);
}

void RegisterGraphicsIdents()
{
  RegisterColorIdents();
  static std::once_flag Once;
  std::call_once(Once, [] { RegisterIntegerConsts(TypeInfo<Named::TFontCharset>(), IdentToCharset, CharsetToIdent); });
}

// ---------------------------------------------------------------------------------------------------
// The shared resources

namespace GraphicsDetail {
namespace {
// Chooses the entries to compare, while Alloc decides by the full data. It may use only fields
// that the equality compares too, or equal data could land under different hashes and not be
// shared.
std::size_t HashOf(const TFontData& D)
{
  std::size_t H = std::hash<String>()(D.Name);
  HashInto(H, std::size_t(reinterpret_cast<std::uintptr_t>(D.Handle)));
  HashInto(H, std::size_t(D.Height));
  // Pitch takes the two lowest bits, the style flags start at bit 2 and the character set at bit
  // 8: pitch 1, style bits 3 and character set 204 give 1 + 12 + 52224 = 52237.
  HashInto(H, D.Pitch | D.Style.Bits() << 2 | std::size_t(D.Charset) << 8);
  return H;
}
std::size_t HashOf(const TPenData& D)
{
  std::size_t H = std::size_t(reinterpret_cast<std::uintptr_t>(D.Handle));
  HashInto(H, Cardinal(D.Color));
  // The styles end at PS_INSIDEFRAME, 6, and so fit in the three bits below the width: width 2
  // with style 1 gives 17.
  HashInto(H, std::size_t(D.Width) << 3 | D.Style);
  return H;
}
std::size_t HashOf(const TBrushData& D)
{
  std::size_t H = std::size_t(reinterpret_cast<std::uintptr_t>(D.Handle));
  HashInto(H, Cardinal(D.Color));
  HashInto(H, std::size_t(reinterpret_cast<std::uintptr_t>(D.Bitmap)));
  HashInto(H, D.Style);
  return H;
}
}  // namespace

template <class D>
struct TResourceOf : TResource {
  // The key of the entry, which must not change after Alloc, because Free hashes it again to find
  // the entry. A GDI object made later goes into the resource's own Handle, while Data.Handle
  // stays null.
  D Data;
};

// The resources of one kind of tool, found by their data.
template <class D>
class TResourceManager {
public:
  // For the tools' Handle methods, which must test and fill a shared resource's Handle under the
  // same lock as Alloc and Free.
  std::recursive_mutex& Mutex() { return FMutex; }

  // The resource of Data, shared with every tool of equal data, with one reference more.
  TResource* Alloc(const D& Data)
  {
    std::lock_guard Guard(FMutex);
    std::size_t Hash = HashOf(Data);
    auto [First, Last] = FResources.equal_range(Hash);
    for (auto It = First; It != Last; ++It)
      if (It->second->Data == Data) {
        // The resource found may have its GDI object already, which the new user then shares.
        ++It->second->RefCount;
        return It->second.get();
      }
    auto Resource = std::make_unique<TResourceOf<D>>();
    Resource->RefCount = 1;
    // Null for data made by a setter, so the tool's Handle method creates the object later. A
    // handle given through SetHandle is usable at once.
    Resource->Handle = Data.Handle;
    Resource->Data = Data;
    return FResources.emplace(Hash, std::move(Resource))->second.get();
  }

  // One reference less; the last one deletes the GDI object.
  void Free(TResource* Resource)
  {
    if (!Resource) return;
    std::lock_guard Guard(FMutex);
    if (--Resource->RefCount > 0) return;
    // This includes a handle taken over by SetHandle: the resource owns it from then on, and the
    // caller must not delete it.
    if (Resource->Handle) DeleteObject(Resource->Handle);
    // Different data can share a hash, so the entry is picked by its address among those found.
    auto [First, Last] = FResources.equal_range(HashOf(Data(Resource)));
    for (auto It = First; It != Last; ++It)
      if (It->second.get() == Resource) {
        // Erasing destroys Resource and invalidates the iterator, so the loop must end here.
        FResources.erase(It);
        return;
      }
  }

  // Moves Object to the resource of Data; OnChange when that is another one. The old resource is let go
  // after OnChange, so that a canvas has deselected its GDI object by then.
  void Change(TGraphicsObject& Object, const D& Data)
  {
    TResource* Old = Object.FResource;
    // The new reference is taken before the old one is dropped. If Data equals the current data,
    // Alloc returns the same resource, its count goes up and down by one, and no OnChange fires.
    Object.FResource = Alloc(Data);
    // Runs at the end of the scope, also when an OnChange handler throws, so the old reference is
    // not leaked.
    TScopeExit Release([&] { Free(Old); });
    if (Object.FResource != Old) Object.Changed();
  }

  // Makes Object share Resource (another tool's).
  void Assign(TGraphicsObject& Object, TResource* Resource)
  {
    TResource* Old = Object.FResource;
    if (Old == Resource) return;
    {
      // The lock covers only the count and is released before OnChange runs. The reference is
      // taken before the old one is let go.
      std::lock_guard Guard(FMutex);
      ++Resource->RefCount;
    }
    Object.FResource = Resource;
    TScopeExit Release([&] { Free(Old); });
    Object.Changed();
  }

  // The cast holds because a manager creates its resources solely as TResourceOf<D>. A resource
  // must therefore be read through the manager of its own kind.
  static const D& Data(const TResource* Resource) { return static_cast<const TResourceOf<D>*>(Resource)->Data; }

private:
  // Recursive, so that a thread holding it in a Handle method can enter Alloc or Free.
  std::recursive_mutex FMutex;
  // A multimap, because unequal data may have equal hashes. It owns the resources, and the tools
  // hold plain pointers backed by the count.
  std::unordered_multimap<std::size_t, std::unique_ptr<TResourceOf<D>>> FResources;
};
}  // namespace GraphicsDetail

using namespace GraphicsDetail;

namespace {
// Never destroyed: tools of static lifetime may outlive any static manager.
TResourceManager<TFontData>& FontManager()
{
  static auto* Manager = new TResourceManager<TFontData>;
  return *Manager;
}
TResourceManager<TPenData>& PenManager()
{
  static auto* Manager = new TResourceManager<TPenData>;
  return *Manager;
}
TResourceManager<TBrushData>& BrushManager()
{
  static auto* Manager = new TResourceManager<TBrushData>;
  return *Manager;
}

// A tool's data to change: without the handle, which belongs to the old data.
template <class D>
D Fresh(const D& Data)
{
  // With the handle kept, the old and the new resource would both own one GDI object, and the
  // first to go would delete it under the other. A null handle also makes the next Handle call
  // create an object that shows the change.
  D Result = Data;
  Result.Handle = nullptr;
  return Result;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TGraphicsObject

CORVANE_PUBLISHED(TGraphicsObject, C) {}

void TGraphicsObject::Changed() { FOnChange(this); }

// Holds the owner's lock while the result lives. A tool without an owner gets an empty lock
// object, so callers can keep the guard in either case.
std::unique_lock<std::recursive_mutex> TGraphicsObject::Locked() const
{
  return FOwnerLock ? std::unique_lock(*FOwnerLock) : std::unique_lock<std::recursive_mutex>();
}

// ---------------------------------------------------------------------------------------------------
// TFont

CORVANE_PUBLISHED(TFont, C)
{
  C.Property<Named::TFontCharset>("Charset", &TFont::Charset, &TFont::SetCharset);
  C.Property<Named::TColor>("Color", &TFont::Color, &TFont::SetColor);
  C.Property("Height", &TFont::Height, &TFont::SetHeight);
  C.Property<Named::TFontName>("Name", &TFont::Name, &TFont::SetName);
  C.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Not written to the stream, since it is only another view of Height.
  C.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  C.Property("Style", &TFont::Style, &TFont::SetStyle);
}

// New fonts share one resource until they are changed.
TFont::TFont() : FPixelsPerInch(ScreenLogPixels()) { FResource = FontManager().Alloc(DefFontData()); }

TFont::~TFont() { FontManager().Free(FResource); }

const TFontData& TFont::Data() const { return TResourceManager<TFontData>::Data(FResource); }

void TFont::SetData(const TFontData& Value) { FontManager().Change(*this, Value); }

void TFont::Assign(TPersistent* Source)
{
  if (auto* Font = dynamic_cast<TFont*>(Source)) {
    // The owner locks are recursive, so assigning between tools under the same lock does not block
    // the thread.
    auto Guard = Locked();
    auto SourceGuard = Font->Locked();
    FontManager().Assign(*this, Font->FResource);
    // The colour is kept in the font and not in the shared data, because GDI applies it to the DC
    // and not to the font object. It can fire an OnChange of its own after that of the resource.
    SetColor(Font->FColor);
    // Keeps the point size when the resolutions differ: a height of -11 at 96 pixels per inch is
    // size 8, which becomes -16 at 144.
    if (FPixelsPerInch != Font->FPixelsPerInch) SetSize(Font->Size());
    return;
  }
  TGraphicsObject::Assign(Source);
}

HFONT TFont::Handle()
{
  auto Guard = Locked();
  // Held from the test to the assignment, so that two fonts sharing the resource cannot both
  // create a handle. The owner's lock is taken first, then the manager's; keep that order.
  std::lock_guard ManagerGuard(FontManager().Mutex());
  if (!FResource->Handle) {
    const TFontData& D = Data();
    LOGFONTW Log{};
    Log.lfHeight = D.Height;
    Log.lfWeight = D.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    Log.lfItalic = D.Style.Contains(fsItalic);
    Log.lfUnderline = D.Style.Contains(fsUnderline);
    Log.lfStrikeOut = D.Style.Contains(fsStrikeOut);
    Log.lfCharSet = D.Charset;
    Log.lfOutPrecision = OUT_DEFAULT_PRECIS;
    Log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    Log.lfQuality = DEFAULT_QUALITY;
    Log.lfPitchAndFamily = D.Pitch == fpVariable ? VARIABLE_PITCH : D.Pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    // The name "Default" stands for the default face only here. The data keeps it, so Name still
    // returns what was set.
    std::wstring Face = ToWide(SameText(D.Name, "Default") ? DefFontData().Name : D.Name);
    // wstring::copy writes no terminator. At most LF_FACESIZE - 1 characters go into the zeroed
    // structure, so the last one stays null.
    Face.copy(Log.lfFaceName, LF_FACESIZE - 1);
    FResource->Handle = GDICheck(CreateFontIndirectW(&Log));
  }
  return static_cast<HFONT>(FResource->Handle);
}

// Takes over Value and describes it as far as GDI can. The default data stays for a null handle,
// or for one that does not fill a whole LOGFONTW; Log is read only after that test.
void TFont::SetHandle(HFONT Value)
{
  TFontData D = DefFontData();
  D.Handle = Value;
  LOGFONTW Log;
  if (Value && GetObjectW(Value, sizeof Log, &Log) == sizeof Log) {
    D.Height = Log.lfHeight;
    D.Style = {};
    // The weight is reduced to a flag: 700 and above count as bold, while 600 reads as normal.
    if (Log.lfWeight >= FW_BOLD) D.Style.Include(fsBold);
    if (Log.lfItalic) D.Style.Include(fsItalic);
    if (Log.lfUnderline) D.Style.Include(fsUnderline);
    if (Log.lfStrikeOut) D.Style.Include(fsStrikeOut);
    D.Charset = Log.lfCharSet;
    D.Name = FromWide(Log.lfFaceName);
    // The two lowest bits hold the pitch and the higher ones the family: 0x22 gives 2,
    // VARIABLE_PITCH.
    Byte Pitch = Log.lfPitchAndFamily & 3;
    D.Pitch = Pitch == FIXED_PITCH ? fpFixed : Pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  }
  SetData(D);
}

TFontCharset TFont::Charset() const { return Data().Charset; }

// Works as the other setters of shared data do: copy without the handle, change one field, find or
// make the resource. Setting the present value changes nothing, unless the font holds a handle
// from SetHandle; then it moves to a resource without that handle.
void TFont::SetCharset(TFontCharset Value)
{
  TFontData D = Fresh(Data());
  D.Charset = Value;
  SetData(D);
}

void TFont::SetColor(TColor Value)
{
  // Change does this test for the shared data, but the colour lies outside it, so equal values
  // must be stopped here to avoid an OnChange.
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

Integer TFont::Height() const { return Data().Height; }

void TFont::SetHeight(Integer Value)
{
  TFontData D = Fresh(Data());
  D.Height = Value;
  SetData(D);
}

String TFont::Name() const { return Data().Name; }

void TFont::SetName(const String& Value)
{
  // An empty name is ignored and the font keeps its face.
  if (Value.empty()) return;
  std::wstring Face = ToWide(Value);
  if (Face.size() > LF_FACESIZE - 1) {
    Face.resize(LF_FACESIZE - 1);
    // The cut can fall inside a surrogate pair. The half left over is dropped, which leaves 30
    // units instead of 31.
    if (IS_HIGH_SURROGATE(Face.back())) Face.pop_back();
  }
  TFontData D = Fresh(Data());
  D.Name = FromWide(Face);
  SetData(D);
}

TFontPitch TFont::Pitch() const { return Data().Pitch; }

void TFont::SetPitch(TFontPitch Value)
{
  TFontData D = Fresh(Data());
  D.Pitch = Value;
  SetData(D);
}

// The sign turns over with the height: at 96 pixels per inch a height of -11 is size 8, and a cell
// height of 16 is size -12.
Integer TFont::Size() const { return -MulDiv(Height(), 72, FPixelsPerInch); }

// Stores only the rounded height: size 10 at 96 pixels per inch gives -13, from which Size gets
// 9.75, rounded to 10 again.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

TFontStyles TFont::Style() const { return Data().Style; }

void TFont::SetStyle(TFontStyles Value)
{
  TFontData D = Fresh(Data());
  D.Style = Value;
  SetData(D);
}

// ---------------------------------------------------------------------------------------------------
// TPen

CORVANE_PUBLISHED(TPen, C)
{
  C.Property<Named::TColor>("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
  C.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  C.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  C.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

TPen::TPen() { FResource = PenManager().Alloc(TPenData{}); }

TPen::~TPen() { PenManager().Free(FResource); }

const TPenData& TPen::Data() const { return TResourceManager<TPenData>::Data(FResource); }

void TPen::SetData(const TPenData& Value) { PenManager().Change(*this, Value); }

// Shares the source's resource, then copies the mode, which belongs to the pen because GDI keeps
// it in the DC. Each step fires OnChange only if it changes something.
void TPen::Assign(TPersistent* Source)
{
  if (auto* Pen = dynamic_cast<TPen*>(Source)) {
    auto Guard = Locked();
    auto SourceGuard = Pen->Locked();
    PenManager().Assign(*this, Pen->FResource);
    SetMode(Pen->FMode);
    return;
  }
  TGraphicsObject::Assign(Source);
}

HPEN TPen::Handle()
{
  // PS_SOLID .. PS_INSIDEFRAME are numbered as TPenStyle.
  static_assert(PS_DASHDOTDOT == psDashDotDot && PS_NULL == psClear && PS_INSIDEFRAME == psInsideFrame);
  // The owner's lock comes first, then the manager's, which stays held until the shared handle is
  // stored.
  auto Guard = Locked();
  std::lock_guard ManagerGuard(PenManager().Mutex());
  if (!FResource->Handle) {
    const TPenData& D = Data();
    // A system colour is resolved here, and the GDI pen keeps the colour it had at this moment.
    // GDI uses only x of the width.
    LOGPEN Log{UINT(D.Style), {D.Width, 0}, COLORREF(ColorToRGB(D.Color))};
    FResource->Handle = GDICheck(CreatePenIndirect(&Log));
  }
  return static_cast<HPEN>(FResource->Handle);
}

void TPen::SetHandle(HPEN Value)
{
  TPenData D;
  D.Handle = Value;
  LOGPEN Log;
  // A pen that does not fill a LOGPEN, or whose style lies beyond TPenStyle, is still taken over,
  // but described by the default data.
  if (Value && GetObjectW(Value, sizeof Log, &Log) == sizeof Log && Log.lopnStyle <= PS_INSIDEFRAME) {
    D.Style = TPenStyle(Log.lopnStyle);
    D.Width = Log.lopnWidth.x;
    D.Color = TColor(Log.lopnColor);
  }
  SetData(D);
}

TColor TPen::Color() const { return Data().Color; }

void TPen::SetColor(TColor Value)
{
  TPenData D = Fresh(Data());
  D.Color = Value;
  SetData(D);
}

void TPen::SetMode(TPenMode Value)
{
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

TPenStyle TPen::Style() const { return Data().Style; }

void TPen::SetStyle(TPenStyle Value)
{
  TPenData D = Fresh(Data());
  D.Style = Value;
  SetData(D);
}

Integer TPen::Width() const { return Data().Width; }

void TPen::SetWidth(Integer Value)
{
  // A negative width is ignored. Zero is kept, and GDI draws it one pixel wide.
  if (Value < 0) return;
  TPenData D = Fresh(Data());
  D.Width = Value;
  SetData(D);
}

// ---------------------------------------------------------------------------------------------------
// TBrush

CORVANE_PUBLISHED(TBrush, C)
{
  C.Property<Named::TColor>("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
  C.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

TBrush::TBrush() { FResource = BrushManager().Alloc(TBrushData{}); }

TBrush::~TBrush() { BrushManager().Free(FResource); }

const TBrushData& TBrush::Data() const { return TResourceManager<TBrushData>::Data(FResource); }

void TBrush::SetData(const TBrushData& Value) { BrushManager().Change(*this, Value); }

void TBrush::Assign(TPersistent* Source)
{
  if (auto* Brush = dynamic_cast<TBrush*>(Source)) {
    auto Guard = Locked();
    auto SourceGuard = Brush->Locked();
    BrushManager().Assign(*this, Brush->FResource);
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::Handle()
{
  // HS_HORIZONTAL .. HS_DIAGCROSS are numbered as the hatched styles from bsHorizontal.
  static_assert(HS_DIAGCROSS == bsDiagCross - bsHorizontal);
  auto Guard = Locked();
  std::lock_guard ManagerGuard(BrushManager().Mutex());
  if (!FResource->Handle) {
    const TBrushData& D = Data();
    LOGBRUSH Log{};
    // The bitmap comes before style and colour, so setting those on a brush that has one does not
    // change the pattern.
    if (D.Bitmap) {
      Log.lbStyle = BS_PATTERN;
      Log.lbHatch = ULONG_PTR(BrushPatternHandle(D.Bitmap));
    } else if (D.Style == bsSolid) {
      Log.lbStyle = BS_SOLID;
    } else if (D.Style == bsClear) {
      Log.lbStyle = BS_HOLLOW;
    } else {
      Log.lbStyle = BS_HATCHED;
      // GDI counts hatches from 0, so bsHorizontal becomes HS_HORIZONTAL.
      Log.lbHatch = D.Style - bsHorizontal;
    }
    // GDI ignores the colour for hollow and pattern brushes, so it can be set in every case.
    Log.lbColor = COLORREF(ColorToRGB(D.Color));
    FResource->Handle = GDICheck(CreateBrushIndirect(&Log));
  }
  return static_cast<HBRUSH>(FResource->Handle);
}

// Takes over Value. Null gives the default brush, and a kind without a matching style, such as a
// pattern, keeps the default style while drawing with the handle given.
void TBrush::SetHandle(HBRUSH Value)
{
  TBrushData D;
  D.Handle = Value;
  LOGBRUSH Log;
  if (Value && GetObjectW(Value, sizeof Log, &Log) == sizeof Log) {
    D.Color = TColor(Log.lbColor);
    if (Log.lbStyle == BS_HOLLOW) D.Style = bsClear;
    else if (Log.lbStyle == BS_HATCHED && Log.lbHatch <= HS_DIAGCROSS) D.Style = TBrushStyle(bsHorizontal + Log.lbHatch);
  }
  SetData(D);
}

TBitmap* TBrush::Bitmap() const { return Data().Bitmap; }

void TBrush::SetBitmap(TBitmap* Value)
{
  // Starts from the default data, so setting a bitmap, or null, also drops the earlier colour and
  // style.
  TBrushData D;
  D.Bitmap = Value;
  SetData(D);
}

TColor TBrush::Color() const { return Data().Color; }

void TBrush::SetColor(TColor Value)
{
  TBrushData D = Fresh(Data());
  D.Color = Value;
  // A colour makes a clear brush solid, so the order of the setters counts: bsClear followed by a
  // colour gives a solid brush, the other way round a clear one.
  if (D.Style == bsClear) D.Style = bsSolid;
  SetData(D);
}

TBrushStyle TBrush::Style() const { return Data().Style; }

void TBrush::SetStyle(TBrushStyle Value)
{
  TBrushData D = Fresh(Data());
  D.Style = Value;
  // A clear brush shows no colour. Giving it a fixed one lets clear brushes share a resource
  // whatever colour they had.
  if (Value == bsClear) D.Color = clWhite;
  SetData(D);
}

// ---------------------------------------------------------------------------------------------------
// TCanvas
//
// The drawing calls do not raise when GDI answers FALSE: it does so for degenerate shapes (a polygon of one
// point), which the class library draws as nothing.

CORVANE_PUBLISHED(TCanvas, C)
{
  C.Property("Brush", &TCanvas::Brush, &TCanvas::SetBrush);
  C.Property("CopyMode", &TCanvas::CopyMode, &TCanvas::SetCopyMode).Default(cmSrcCopy);
  C.Property("Font", &TCanvas::Font, &TCanvas::SetFont);
  C.Property("Pen", &TCanvas::Pen, &TCanvas::SetPen);
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
  // The handlers take a changed tool out of the DC. The owner lock makes a tool's Handle and
  // Assign wait while another thread has the canvas locked.
  FFont->SetOnChange(Bind<&TCanvas::FontChanged>(this));
  FFont->SetOwnerLock(&FLock);
  FPen->SetOnChange(Bind<&TCanvas::PenChanged>(this));
  FPen->SetOwnerLock(&FLock);
  FBrush->SetOnChange(Bind<&TCanvas::BrushChanged>(this));
  FBrush->SetOwnerLock(&FLock);
}

// Puts the DC's own objects back while the tools still exist, since their GDI objects may be
// deleted with them. The DC itself is not released here.
TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::Changed() { FOnChange(this); }

void TCanvas::Changing() { FOnChanging(this); }

// Does nothing here. An override must leave a DC in FHandle, or RequiredState raises.
void TCanvas::CreateHandle() {}

// Brings the DC to the state a drawing call needs, doing only what is not valid yet. The handle
// comes first, as the tools are selected into it.
void TCanvas::RequiredState(TCanvasState ReqState)
{
  TCanvasState Needed = ReqState - FState;
  if (Needed.Empty()) return;
  if (Needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  }
  if (Needed.Contains(csFontValid)) CreateFont();
  if (Needed.Contains(csPenValid)) CreatePen();
  if (Needed.Contains(csBrushValid)) CreateBrush();
  // Reached only when every step succeeded. After an exception the flags stay clear, and the next
  // call selects the tools again.
  FState = FState + Needed;
}

void TCanvas::CreateFont()
{
  HGDIOBJ Old = GDICheck(SelectObject(FHandle, FFont->Handle()));
  // Only the DC's original object is remembered. Selecting again after a failed attempt returns
  // our own font, which must not replace it. Pen and brush follow the same rule.
  if (!FOldFont) FOldFont = Old;
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())));
}

void TCanvas::CreatePen()
{
  // Indexed by TPenMode, so the entries must stand in the order of that enumeration. The assertion
  // below checks only their number.
  static constexpr int PenModes[] = {R2_BLACK,       R2_WHITE,       R2_NOP,         R2_NOT,
                                     R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                     R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,    R2_NOTMERGEPEN,
                                     R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};
  static_assert(std::size(PenModes) == pmNotXor + 1);
  HGDIOBJ Old = GDICheck(SelectObject(FHandle, FPen->Handle()));
  if (!FOldPen) FOldPen = Old;
  SetROP2(FHandle, PenModes[FPen->Mode()]);
}

void TCanvas::CreateBrush()
{
  HBRUSH Brush = FBrush->Handle();
  UnrealizeObject(Brush);
  HGDIOBJ Old = GDICheck(SelectObject(FHandle, Brush));
  if (!FOldBrush) FOldBrush = Old;
  COLORREF Color = COLORREF(ColorToRGB(FBrush->Color()));
  // The background set here also serves text and the gaps of dashed lines: a solid brush fills
  // them, others leave them open. The mask keeps the complement to 24 bits, so a brush of 0x0000FF
  // gets the background 0xFFFF00.
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, Color);
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatches are drawn on a transparent background; a background colour equal to the brush's would
    // hide them on some systems.
    SetBkColor(FHandle, ~Color & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
}

// A tool that changes is taken out of the DC at once (its GDI object may be deleted next) and selected
// again by the next drawing call.
void TCanvas::FontChanged(TObject*)
{
  // Without the flag the font is not in the DC and nothing needs undoing. With it, FOldFont has
  // been set by CreateFont.
  if (!FState.Contains(csFontValid)) return;
  FState.Exclude(csFontValid);
  SelectObject(FHandle, FOldFont);
}

void TCanvas::PenChanged(TObject*)
{
  if (!FState.Contains(csPenValid)) return;
  FState.Exclude(csPenValid);
  SelectObject(FHandle, FOldPen);
}

void TCanvas::BrushChanged(TObject*)
{
  if (!FState.Contains(csBrushValid)) return;
  FState.Exclude(csBrushValid);
  SelectObject(FHandle, FOldBrush);
}

void TCanvas::DeselectHandles()
{
  if (FHandle) {
    if (FOldFont) SelectObject(FHandle, FOldFont);
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
  }
  // Forgotten because the next DC brings objects of its own. The handle stays valid, and the next
  // drawing call selects the tools again.
  FOldFont = FOldPen = FOldBrush = nullptr;
  FState = FState - TCanvasState{csFontValid, csPenValid, csBrushValid};
}

// Selects all the tools, as the caller may draw anything with the DC. Both events have fired by
// the time the caller gets it, so its own GDI calls are not reported.
HDC TCanvas::Handle()
{
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  Changed();
  return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
  if (FHandle == Value) return;
  if (FHandle) {
    // Must come before FHandle is cleared, as it needs the DC to put the original objects back.
    DeselectHandles();
    POINT Pos;
    // The pen position lives in the DC. It is kept here so that drawing goes on from the same
    // point in the next one.
    if (GetCurrentPositionEx(FHandle, &Pos)) FPenPos = {Pos.x, Pos.y};
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    // The flag and the handle are set before the position, so that a RequiredState call made on
    // the way finds a valid canvas and does not go to CreateHandle.
    FState.Include(csHandleValid);
    FHandle = Value;
    SetPenPos(FPenPos);
  }
}

// Keeps the DC and only has the tools selected anew, which also sets text colour, background and
// drawing mode again after outside code changed them.
void TCanvas::Refresh() { DeselectHandles(); }

TPoint TCanvas::PenPos()
{
  RequiredState({csHandleValid});
  POINT Pos{};
  GetCurrentPositionEx(FHandle, &Pos);
  return {Pos.x, Pos.y};
}

TRect TCanvas::ClipRect()
{
  RequiredState({csHandleValid});
  RECT R{};
  GetClipBox(FHandle, &R);
  return {R.left, R.top, R.right, R.bottom};
}

TColor TCanvas::Pixels(Integer X, Integer Y)
{
  RequiredState({csHandleValid});
  // GetPixel answers CLR_INVALID outside the clipping region, which arrives here as -1.
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value)
{
  // Changing comes before RequiredState, so whatever its handler does to the DC or the tools is
  // made good before drawing. Changed follows the GDI call and does not fire if RequiredState
  // raises. The other drawing methods keep this order.
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, COLORREF(ColorToRGB(Value)));
  Changed();
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4)
{
  Changing();
  // An arc is an open line and needs no brush to fill it, unlike the closed shapes below.
  RequiredState({csHandleValid, csPenValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::MoveTo(Integer X, Integer Y)
{
  // Nothing is drawn, so neither event fires.
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y)
{
  Changing();
  // The brush is needed for its background colour and mode, which GDI uses in the gaps of dashed
  // pens.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, AsPoints(Points), int(Points.size()));
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(FHandle, AsPoints(Points), int(Points.size()));
  Changed();
}

void TCanvas::PolyBezier(std::span<const TPoint> Points)
{
  Changing();
  // GDI expects a start point and three more for each curve, so 4 points give one curve and 7 give
  // two.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezier(FHandle, AsPoints(Points), DWORD(Points.size()));
  Changed();
}

void TCanvas::FillRect(const TRect& Rect)
{
  Changing();
  // GDI leaves out the right and bottom edges: a rectangle from 0, 0 to 10, 5 fills columns 0 to 9
  // and rows 0 to 4. No pen takes part.
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, AsRect(Rect), FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect)
{
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, AsRect(Rect), FBrush->Handle());
  Changed();
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle)
{
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // fsSurface fills the connected area that has Color; otherwise the fill spreads until it meets
  // Color.
  ExtFloodFill(FHandle, X, Y, COLORREF(ColorToRGB(Color)), FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
  Changing();
  // GDI draws the rectangle by XOR, so a second call with the same rectangle removes it.
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, AsRect(Rect));
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text)
{
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  std::wstring W = ToWide(Text);
  ExtTextOutW(FHandle, X, Y, 0, nullptr, W.data(), UINT(W.size()), nullptr);
  SIZE Extent{};
  // Measured to leave the pen after the text, so that output can go on from PenPos: a text 40 wide
  // drawn at 10 moves it to 50. The lengths count UTF-16 units, not the bytes of Text.
  GetTextExtentPoint32W(FHandle, W.data(), int(W.size()), &Extent);
  MoveTo(X + Extent.cx, Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text)
{
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT Options = ETO_CLIPPED;
  // With a clear brush the rectangle keeps what is under the text; otherwise it is filled first.
  // The pen position does not move, unlike in TextOut.
  if (FBrush->Style() != bsClear) Options |= ETO_OPAQUE;
  std::wstring W = ToWide(Text);
  ExtTextOutW(FHandle, X, Y, Options, AsRect(Rect), W.data(), UINT(W.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text)
{
  // Only measures, so no brush is selected and no event fires.
  RequiredState({csHandleValid, csFontValid});
  std::wstring W = ToWide(Text);
  SIZE Extent{};
  GetTextExtentPoint32W(FHandle, W.data(), int(W.size()), &Extent);
  return {Extent.cx, Extent.cy};
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
  Changing();
  // The font and brush set the text and background colours, which GDI uses when a monochrome
  // source is copied to colour. In the other direction the source's background decides which
  // pixels turn white, hence its brush below.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
             Source.Width(), Source.Height(), DWORD(FCopyMode));
  Changed();
}

void TCanvas::BrushCopyFromDC(const TRect& Dest, HDC Source, const TRect& SourceRect, TColor Color)
{
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  COLORREF Key = COLORREF(ColorToRGB(Color));
  if (FBrush->Style() == bsClear) {
    TransparentBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source, SourceRect.Left,
                   SourceRect.Top, SourceRect.Width(), SourceRect.Height(), Key);
  } else {
    // A monochrome mask, white where the source has the colour: copying colour to monochrome gives 1 for
    // the pixels of the source's background colour.
    HBITMAP Mask = GDICheck(CreateBitmap(SourceRect.Width(), SourceRect.Height(), 1, 1, nullptr));
    // Declared before MaskDC so that it runs after it: the bitmap has to be out of the DC before
    // it can be deleted.
    TScopeExit FreeMask([&] { DeleteObject(Mask); });
    TMemoryDC MaskDC(Mask);
    // Changed only for the making of the mask and put back at once, since the DC belongs to the
    // caller.
    COLORREF OldSourceBack = SetBkColor(Source, Key);
    BitBlt(MaskDC, 0, 0, SourceRect.Width(), SourceRect.Height(), Source, SourceRect.Left, SourceRect.Top, SRCCOPY);
    SetBkColor(Source, OldSourceBack);

    // The whole image goes down first, pixels of the key colour included. The second copy then
    // lays the brush over those.
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source, SourceRect.Left, SourceRect.Top,
               SourceRect.Width(), SourceRect.Height(), SRCCOPY);
    // DSPDxax: the brush where the mask is white (expanded to all ones), the copy where it is black.
    constexpr DWORD ROP_DSPDxax = 0x00E20746;
    // These colours turn the mask's 0 bits into all zeros and its 1 bits into all ones. The
    // operation computes D ^ (S & (P ^ D)): zeros for S leave D, the copied pixel, and ones give D
    // ^ P ^ D, which is P, the brush.
    COLORREF OldText = SetTextColor(FHandle, 0);
    COLORREF OldBack = SetBkColor(FHandle, 0xFFFFFF);
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), MaskDC, 0, 0, SourceRect.Width(),
               SourceRect.Height(), ROP_DSPDxax);
    SetTextColor(FHandle, OldText);
    SetBkColor(FHandle, OldBack);
  }
  Changed();
}

void TCanvas::Lock()
{
  // One thread holding the lock and one waiting for it give a count of 2.
  ++FLockCount;  // counted while waiting too, as the class library does
  FLock.lock();
}

bool TCanvas::TryLock()
{
  // Counts only a lock it got. True obliges the caller to call Unlock, once for each success.
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock()
{
  // Must be called by the thread that holds the lock, as often as it locked. The count falls after
  // the release, so for a moment it can still include this thread.
  FLock.unlock();
  --FLockCount;
}
