// TOleContainer and the site it gives its object: the client site, the in-place site with the frame the
// object merges into (the container's form, which takes no menus or tools), and the advise sink.
#include "platform/widgets/OleCtnrs.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/ole/OleFrame.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Menus.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
constexpr const char* SEmptyContainer = "Operation not allowed on an empty OLE container";
constexpr const char* SInvalidStreamFormat = "Invalid stream format";
// Stored low byte first, the number puts the bytes 42 44 4F 43 in the stream.
constexpr Integer StreamSignature = 0x434F4442;  // "BDOC"

// Set by the first container whose OleInitialize succeeds and cleared by FinalizeOleCtnrs, so one
// OleUninitialize answers one OleInitialize. After a failure it stays false and the next container
// tries again.
bool OleInitialized = false;

// The object's data as SaveToStream writes it: this header, then DataSize bytes of OLE storage.
struct TStreamHeader {
  // The struct is written and read as raw memory, 12 bytes, so the order and width of its fields
  // are the stream format.
  Integer Signature;
  Integer DrawAspect;
  Integer DataSize;
};

// ---------------------------------------------------------------------------------------------------
// The compound file (OLE's structured storage) of stored data, checked before OLE opens it: OLE follows
// the file's sector chains and directory tree as it finds them, and damaged ones can keep it going round
// for ever or send it outside the data.

constexpr Cardinal EndOfChain = 0xFFFFFFFE;
// Ends a link in the directory tree, where EndOfChain ends a chain of sectors. Met inside a chain
// it is just a number beyond the sectors, and FollowChain fails.
constexpr Cardinal NoStream = 0xFFFFFFFF;
constexpr Cardinal MiniStreamCutoff = 4096;  // smaller streams lie in the mini stream, in 64-byte sectors
constexpr std::size_t DirEntrySize = 128;

// The sectors of the chain from Start in Table (the FAT or the mini FAT), each below Count; false for a
// chain that leaves them or comes back to a sector.
bool FollowChain(const std::vector<Cardinal>& Table, Cardinal Start, Cardinal Count, std::vector<Cardinal>& Chain)
{
  Chain.clear();
  for (Cardinal Sector = Start; Sector != EndOfChain; Sector = Table[Sector]) {
    // The length test is what stops a loop: a chain without repeats cannot hold more than Count
    // sectors. With Count 3 and a table leading 0 to 1 and back to 0, the sectors 0, 1, 0 are
    // taken and the fourth step fails. The bounds are tested before the loop's step reads
    // Table[Sector]. A Start of EndOfChain gives an empty chain and true.
    if (Sector >= Count || Sector >= Table.size() || Chain.size() >= Count) return false;
    Chain.push_back(Sector);
  }
  return true;
}

// Whether the Size bytes at Data are a compound file whose every chain OLE may follow stays inside the
// data and ends, whose directory is a tree, and whose streams have the sectors their sizes need.
bool SoundStorage(const Byte* Data, std::size_t Size)
{
  static constexpr Byte Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // The size is tested first because the header reads below go up to byte 512: the FAT list starts
  // at 0x4C (76) and has 109 entries of 4 bytes, and 76 + 436 = 512.
  if (Size < 512 || std::memcmp(Data, Signature, sizeof Signature) != 0) return false;
  const Cardinal Major = ReadLE16(Data + 0x1A), Shift = ReadLE16(Data + 0x1E);
  // The mini sector shift must be 6, which gives the 64-byte units the mini stream checks below
  // count in. Version 3 goes with 512-byte sectors and version 4 with 4096-byte ones; other pairs
  // are refused.
  if (ReadLE16(Data + 0x1C) != 0xFFFE || ReadLE16(Data + 0x20) != 6 || ReadLE32(Data + 0x38) != MiniStreamCutoff ||
      !((Major == 3 && Shift == 9) || (Major == 4 && Shift == 12)))
    return false;
  const std::size_t SectorSize = std::size_t(1) << Shift;
  if (Size < 2 * SectorSize) return false;  // the header's and the directory's at least
  const Cardinal PerSector = Cardinal(SectorSize / 4);
  // A partial sector at the end does not count: 2148 bytes in 512-byte sectors make 4 whole ones,
  // less the header's, so 3. The size test above keeps this from falling below 1.
  const Cardinal Sectors = Cardinal(Size / SectorSize) - 1;  // the whole sectors after the header's
  // Sector 0 follows the header, hence the + 1. N is not tested here, so callers must have
  // compared it with Sectors first.
  auto SectorAt = [&](Cardinal N) { return Data + (std::size_t(N) + 1) * SectorSize; };
  // Joins the sectors of a table into one flat array indexed by sector number; the chain passed in
  // must already be checked.
  auto Table = [&](const std::vector<Cardinal>& Chain) {
    std::vector<Cardinal> Result;
    for (Cardinal S : Chain)
      for (Cardinal J = 0; J < PerSector; ++J) Result.push_back(ReadLE32(SectorAt(S) + 4 * J));
    return Result;
  };

  // The FAT's sectors: as many as the header says, from its own list and then the chain of DIFAT sectors.
  const Cardinal FatSectors = ReadLE32(Data + 0x2C), DifatSectors = ReadLE32(Data + 0x48);
  // Neither count can exceed the sectors present, which bounds the loops and the memory below by
  // the size of the data.
  if (FatSectors > Sectors || DifatSectors > Sectors) return false;
  std::vector<Cardinal> FatChain;
  for (Cardinal I = 0; I < 109 && FatChain.size() < FatSectors; ++I) FatChain.push_back(ReadLE32(Data + 0x4C + 4 * I));
  Cardinal Difat = ReadLE32(Data + 0x44);
  // The loop runs by the header's count and not until an end mark, so DIFAT sectors that point
  // back at themselves still finish.
  for (Cardinal I = 0; I < DifatSectors; ++I) {
    if (Difat >= Sectors) return false;
    // The last entry of a DIFAT sector is the link to the next one, not a FAT sector. Of the 128
    // entries in a 512-byte sector, 127 name FAT sectors.
    for (Cardinal J = 0; J + 1 < PerSector && FatChain.size() < FatSectors; ++J)
      FatChain.push_back(ReadLE32(SectorAt(Difat) + 4 * J));
    Difat = ReadLE32(SectorAt(Difat) + 4 * (PerSector - 1));
  }
  // Every FAT sector number is compared with Sectors before Table reads through it. A list shorter
  // than the header promised is refused as well.
  if (FatChain.size() < FatSectors ||
      std::any_of(FatChain.begin(), FatChain.end(), [&](Cardinal S) { return S >= Sectors; }))
    return false;
  const std::vector<Cardinal> Fat = Table(FatChain);

  // The directory: 128-byte entries, the root first. Below the root every storage and stream is reached
  // once, with a name that fits and links inside the directory (what no link reaches OLE never reads).
  std::vector<Cardinal> Chain;
  // An empty directory chain is refused because the root, entry 0, is read without a further test.
  if (!FollowChain(Fat, ReadLE32(Data + 0x30), Sectors, Chain) || Chain.empty()) return false;
  std::vector<const Byte*> Entries;
  // The entries are pointers into Data, so they stay valid when Chain is reused for other chains
  // below.
  for (Cardinal S : Chain)
    for (std::size_t J = 0; J < SectorSize; J += DirEntrySize) Entries.push_back(SectorAt(S) + J);
  const Cardinal EntryCount = Cardinal(Entries.size());
  auto Type = [&](Cardinal I) { return Entries[I][0x42]; };
  // Which link: 0 the left sibling, 1 the right one, 2 the first child.
  auto Link = [&](Cardinal I, std::size_t Which) { return ReadLE32(Entries[I] + 0x44 + 4 * Which); };
  auto Start = [&](Cardinal I) { return ReadLE32(Entries[I] + 0x74); };
  auto Length = [&](Cardinal I) {  // a version 3 file keeps only the low half
    return Int64(ReadLE32(Entries[I] + 0x78)) | (Major == 4 ? Int64(ReadLE32(Entries[I] + 0x7C)) << 32 : 0);
  };
  // The root must have type 5 and no siblings; the walk starts from its child link alone.
  if (Type(0) != 5 || Link(0, 0) != NoStream || Link(0, 1) != NoStream) return false;
  // Marks entries already reached. Meeting one again means a loop or two parents, so the directory
  // is not a tree. The walk uses its own stack, Pending, and deep nesting does not use up the call
  // stack.
  std::vector<bool> Seen(EntryCount);
  Seen[0] = true;
  std::vector<Cardinal> Pending{Link(0, 2)};
  while (!Pending.empty()) {
    const Cardinal I = Pending.back();
    Pending.pop_back();
    if (I == NoStream) continue;
    // The range test comes first, since both Seen and Entries are indexed by I.
    if (I >= EntryCount || Seen[I]) return false;
    const Byte T = Type(I);
    const Cardinal NameBytes = ReadLE16(Entries[I] + 0x40);
    // Below the root an entry is a storage (1) or a stream (2). Its name takes at most 64 bytes of
    // two-byte characters, so the length must be even, and a stream may not have children.
    if ((T != 1 && T != 2) || NameBytes > 64 || NameBytes % 2 || (T == 2 && Link(I, 2) != NoStream)) return false;
    Seen[I] = true;
    for (std::size_t Which = 0; Which < 3; ++Which) Pending.push_back(Link(I, Which));
  }

  // The mini stream (the root's data) with its FAT, then the sectors of every stream.
  auto Holds = [&](const std::vector<Cardinal>& In, Cardinal From, Cardinal Count, std::size_t Unit, Int64 Bytes) {
    return FollowChain(In, From, Count, Chain) && Int64(Chain.size()) * Int64(Unit) >= Bytes;
  };
  // MiniFat is built from Chain before the next Holds call, because Holds overwrites Chain with
  // the chain it follows.
  if (!FollowChain(Fat, ReadLE32(Data + 0x3C), Sectors, Chain) || Chain.size() < ReadLE32(Data + 0x40)) return false;
  const std::vector<Cardinal> MiniFat = Table(Chain);
  if (!Holds(Fat, Start(0), Sectors, SectorSize, Length(0))) return false;
  // Rounded up: a mini stream of 100 bytes has (100 + 63) / 64 = 2 mini sectors.
  const auto MiniSectors = Cardinal((Length(0) + 63) / 64);
  for (Cardinal I = 1; I < EntryCount; ++I) {
    // An empty stream needs no sectors, so its start is not followed; entries the walk did not
    // reach are passed over too.
    if (!Seen[I] || Type(I) != 2 || Length(I) == 0) continue;
    // The size decides which table holds the chain: 4095 bytes lie in the mini stream and need 64
    // mini sectors, while 4096 bytes lie in the file's own sectors, 8 of them at 512 bytes.
    if (Length(I) < MiniStreamCutoff ? !Holds(MiniFat, Start(I), MiniSectors, 64, Length(I))
                                     : !Holds(Fat, Start(I), Sectors, SectorSize, Length(I)))
      return false;
  }
  return true;
}

// Himetric units (0.01 mm) to screen pixels.
Integer HimetricToPixels(LONG Value) { return MulDiv(Value, ScreenLogPixels(), 2540); }

// A storage in memory for a new object.
void NewStorage(ILockBytes*& Bytes, IStorage*& Storage)
{
  // TRUE makes the lock bytes own their memory block, which goes with their last Release.
  OleCheck(CreateILockBytesOnHGlobal(nullptr, TRUE, &Bytes));
  HRESULT Result =
      StgCreateDocfileOnILockBytes(Bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &Storage);
  // On failure the lock bytes are released and cleared before OleCheck throws, so the caller has
  // nothing to free.
  if (FAILED(Result)) {
    Bytes->Release();
    Bytes = nullptr;
    OleCheck(Result);
  }
}

// The pointer is cleared before Release, because releasing can call back into the site, which
// tests these fields for null.
template <class I>
void ReleaseAndNil(I*& Ref)
{
  if (!Ref) return;
  I* Held = Ref;
  Ref = nullptr;
  Held->Release();
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOleSite

namespace OleCtnrsDetail {

// One object serves the three interfaces through which the embedded object calls back. It is
// reference counted apart from the container and may outlive it, so methods that use FContainer
// test it for null first.
class TOleSite final : public IOleClientSite, public IOleInPlaceSite, public IAdviseSink {
public:
  explicit TOleSite(TOleContainer* Container) : FContainer(Container) {}
  // The container goes: later calls of the object find nobody.
  void Detach()
  {
    FContainer = nullptr;
    if (FFrame) FFrame->Detach();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    // Each interface has its own base subobject, so the cast decides which pointer goes out.
    // IUnknown is reached through IOleClientSite, both because a plain conversion would be
    // ambiguous and because COM compares IUnknown pointers to tell whether two objects are the
    // same.
    if (Iid == IID_IUnknown || Iid == IID_IOleClientSite) *Object = static_cast<IOleClientSite*>(this);
    else if (Iid == IID_IOleWindow || Iid == IID_IOleInPlaceSite) *Object = static_cast<IOleInPlaceSite*>(this);
    else if (Iid == IID_IAdviseSink) *Object = static_cast<IAdviseSink*>(this);
    else {
      *Object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    // The count is copied first, as the member is gone after delete this.
    ULONG Count = --FRefCount;
    if (Count == 0) delete this;
    return Count;
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override
  {
    if (!FContainer || !FContainer->FOleObject) return E_FAIL;
    IPersistStorage* Persist = nullptr;
    HRESULT Result = FContainer->FOleObject->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&Persist));
    if (FAILED(Result)) return Result;
    // TRUE says that the storage is the one the object was loaded from. SaveCompleted follows even
    // when OleSave failed, since it ends the state in which the object may not write to its
    // storage; the result of OleSave is what the caller gets.
    Result = OleSave(Persist, FContainer->FStorage, TRUE);
    Persist->SaveCompleted(nullptr);
    Persist->Release();
    return Result;
  }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** Moniker) override
  {
    *Moniker = nullptr;
    // The container offers no moniker, so others cannot link to the object inside it.
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** Container) override
  {
    *Container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL Show) override
  {
    // osOpen makes Paint hatch the object for as long as its own window is showing.
    if (FContainer) FContainer->SetState(Show ? osOpen : osRunning);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (the in-place site's; the frame has the same window)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Wnd) override
  {
    *Wnd = nullptr;
    if (!FContainer) return E_FAIL;
    TCustomForm* Form = GetParentForm(FContainer);
    *Wnd = Form ? Form->Handle() : FContainer->Handle();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override
  {
    // S_FALSE makes the object open in a window of its own. That is the answer for a detached
    // site, when in-place activation is switched off, and for an object shown as an icon.
    return FContainer && FContainer->FAllowInPlace && !FContainer->Iconic() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override
  {
    if (FContainer) FContainer->SetState(osInPlaceActive);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override
  {
    if (!FContainer) return E_FAIL;
    // The state is set before the event, so a handler already sees osUIActive.
    FContainer->SetState(osUIActive);
    FContainer->FOnActivate(FContainer);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc, RECT* PosRect,
                                             RECT* ClipRect, OLEINPLACEFRAMEINFO* FrameInfo) override
  {
    *Frame = nullptr;
    *Doc = nullptr;
    if (!FContainer) return E_FAIL;
    HWND FrameWindow = nullptr;
    GetWindow(&FrameWindow);
    // The frame is made at the first activation and kept. Later ones only give it the current
    // window, as the form's handle may have changed in between.
    if (FFrame) FFrame->SetWindow(FrameWindow);
    else FFrame = new TOleFormFrame(FrameWindow);
    // This reference is the caller's to release; the site keeps its own until its destructor.
    FFrame->AddRef();
    *Frame = FFrame;
    TRect R = FContainer->ObjectRect();
    *PosRect = RECT{R.Left, R.Top, R.Right, R.Bottom};
    TRect Client = FContainer->ClientRect();
    *ClipRect = RECT{Client.Left, Client.Top, Client.Right, Client.Bottom};
    FrameInfo->fMDIApp = FALSE;
    FrameInfo->hwndFrame = FrameWindow;
    // No accelerators are handed over, so the count is 0 as well.
    FrameInfo->haccel = nullptr;
    FrameInfo->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override
  {
    if (!FContainer) return S_OK;
    // Losing the user interface leaves the object active in place; OnInPlaceDeactivate then takes
    // the state down to osRunning.
    FContainer->SetState(osInPlaceActive);
    FContainer->FOnDeactivate(FContainer);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override
  {
    if (FContainer) FContainer->SetState(osRunning);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override
  {
    IOleInPlaceObject* InPlace = nullptr;
    if (FContainer && FContainer->FOleObject &&
        SUCCEEDED(FContainer->FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&InPlace)))) {
      InPlace->UIDeactivate();
      InPlace->Release();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT PosRect) override
  {
    if (!FContainer || !FContainer->FOleObject) return E_FAIL;
    IOleInPlaceObject* InPlace = nullptr;
    if (SUCCEEDED(FContainer->FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&InPlace)))) {
      TRect Client = FContainer->ClientRect();
      RECT Clip{Client.Left, Client.Top, Client.Right, Client.Bottom};
      // The object gets the rectangle it asked for, clipped to the container's client area.
      // OnObjectMove is called afterwards, even when the object has no in-place interface.
      InPlace->SetObjectRects(PosRect, &Clip);
      InPlace->Release();
    }
    FContainer->FOnObjectMove(FContainer, Rect(PosRect->left, PosRect->top, PosRect->right, PosRect->bottom));
    return S_OK;
  }

  // IAdviseSink
  void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override
  {
    // InitObject registers the site for view changes with SetAdvise, so a change in the object
    // repaints the container.
    if (FContainer) FContainer->Invalidate();
  }
  void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
  void STDMETHODCALLTYPE OnSave() override {}
  void STDMETHODCALLTYPE OnClose() override
  {
    // Without the test for an object, a late notice would turn an empty container from osEmpty
    // into osLoaded.
    if (FContainer && FContainer->FOleObject) FContainer->SetState(osLoaded);
  }

private:
  ~TOleSite()
  {
    if (FFrame) FFrame->Release();
  }
  TOleContainer* FContainer;
  TOleFormFrame* FFrame = nullptr;
  // The first reference belongs to the container that creates the site and is given up in the
  // container's destructor.
  ULONG FRefCount = 1;
};

}  // namespace OleCtnrsDetail

using OleCtnrsDetail::TOleSite;

// ---------------------------------------------------------------------------------------------------
// TOleContainer

CORVANE_PUBLISHED(TOleContainer, C)
{
  PublishLaterVersions(C);
  C.Property("AllowInPlace", &TOleContainer::AllowInPlace, &TOleContainer::SetAllowInPlace).Default(true);
  C.Property("AutoActivate", &TOleContainer::AutoActivate, &TOleContainer::SetAutoActivate).Default(aaDoubleClick);
  C.Property("AutoVerbMenu", &TOleContainer::AutoVerbMenu, &TOleContainer::SetAutoVerbMenu).Default(true);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Property<Named::TBorderStyle>("BorderStyle", &TOleContainer::BorderStyle, &TOleContainer::SetBorderStyle)
      .Default(bsSingle);
  C.Publish("Caption");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TOleContainer::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("SizeMode", &TOleContainer::SizeMode, &TOleContainer::SetSizeMode).Default(smClip);
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TOleContainer::PopupMenu, &TOleContainer::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("OnActivate", &TOleContainer::FOnActivate, &TOleContainer::FOnActivate);
  C.Publish("OnClick");
  C.Property("OnDeactivate", &TOleContainer::FOnDeactivate, &TOleContainer::FOnDeactivate);
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnObjectMove", &TOleContainer::FOnObjectMove, &TOleContainer::FOnObjectMove);
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
  C.Message(WM_CONTEXTMENU, &TOleContainer::WMContextMenu);
  C.Message(CM_CTL3DCHANGED, &TOleContainer::CMCtl3DChanged);
}

TOleContainer::TOleContainer(TComponent* AOwner) : TCustomControl(AOwner), FSite(new TOleSite(this))
{
  if (!OleInitialized) {
    HRESULT Result = OleInitialize(nullptr);
    OleInitialized = SUCCEEDED(Result);
  }
  // csOpaque holds because Paint fills the whole client area before it draws the object.
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 121, 121);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
}

TOleContainer::~TOleContainer()
{
  // The object is closed while the site still answers, then the site is detached, then released.
  // The server may hold further references to the site, so the Release here need not be the last
  // one.
  ReleaseObject();
  FSite->Detach();
  FSite->Release();
}

void TOleContainer::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  // Keeps the container's own painting out of the window of an object active in place.
  Params.Style |= WS_CLIPCHILDREN;
  if (FBorderStyle != bsSingle) return;
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

void TOleContainer::CMCtl3DChanged(TMessage& Message)
{
  // The 3D look chooses between two window styles in CreateParams, and these take effect when the
  // window is made. Without a border neither is used, so nothing needs rebuilding.
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
  InheritedMessage(Message);
}

void TOleContainer::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidOperation(Format("Value must be between %d and %d", {Integer(bsNone), Integer(bsSingle)}));
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TOleContainer::SetAllowInPlace(bool Value)
{
  if (Value == FAllowInPlace) return;
  FAllowInPlace = Value;
  // An object active in place now opens in its own window at its next activation.
  if (!Value && (FState == osInPlaceActive || FState == osUIActive)) Close();
}

void TOleContainer::SetSizeMode(TSizeMode Value)
{
  if (Value == FSizeMode) return;
  FSizeMode = Value;
  if (Value == smAutoSize && FOleObject) {
    TSize Size = ObjectSize();
    // A size of zero means that the object gave no extent; the control then keeps the size it has.
    if (Size.cx > 0 && Size.cy > 0) SetClientWidth(Size.cx), SetClientHeight(Size.cy);
  }
  Invalidate();
}

void TOleContainer::SetState(TObjectState Value)
{
  if (Value == FState) return;
  FState = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// The object

void TOleContainer::InitObject(IOleObject* Object, IStorage* Storage, ILockBytes* Bytes, DWORD Aspect)
{
  // Takes over the caller's references to all three interfaces. The previous object goes only
  // here, after the new one was made, so a failed creation or load leaves it in place. It must
  // also go before FDrawAspect changes, because ReleaseObject cancels the view advice under the
  // old aspect.
  ReleaseObject();
  FOleObject = Object;
  FStorage = Storage;
  FLockBytes = Bytes;
  FDrawAspect = Aspect;
  std::wstring App = ToWide(Application ? Application->Title() : String());
  std::wstring Doc = ToWide(Name());
  FOleObject->SetHostNames(App.c_str(), Doc.c_str());
  // Two registrations are needed: this one brings the notices of closing, saving and renaming,
  // while SetAdvise on the view brings those of a changed picture.
  FOleObject->Advise(static_cast<IAdviseSink*>(FSite), &FAdviseConnection);
  IViewObject* View = nullptr;
  if (SUCCEEDED(FOleObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&View)))) {
    View->SetAdvise(Aspect, 0, static_cast<IAdviseSink*>(FSite));
    View->Release();
  }
  // Marks the object as embedded, so that the container's own references do not keep its server
  // running.
  OleSetContainedObject(FOleObject, TRUE);
  // Set directly and not through SetState, since the Invalidate at the end repaints in either
  // case.
  FState = OleIsRunning(FOleObject) ? osRunning : osLoaded;
  if (FSizeMode == smAutoSize) {
    TSize Size = ObjectSize();
    if (Size.cx > 0 && Size.cy > 0) SetClientWidth(Size.cx), SetClientHeight(Size.cy);
  }
  Invalidate();
}

void TOleContainer::ReleaseObject()
{
  if (!FOleObject) return;
  IViewObject* View = nullptr;
  if (SUCCEEDED(FOleObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&View)))) {
    View->SetAdvise(FDrawAspect, 0, nullptr);
    View->Release();
  }
  // The connection is dropped before Close, so that closing does not come back as OnClose. Zero
  // means that there is none.
  if (FAdviseConnection) FOleObject->Unadvise(FAdviseConnection);
  FAdviseConnection = 0;
  FOleObject->Close(OLECLOSE_NOSAVE);
  // Makes the object let go of the site, which otherwise would be kept alive by that reference.
  FOleObject->SetClientSite(nullptr);
  // The order runs from user to used: the object works on the storage, and the storage on the lock
  // bytes.
  ReleaseAndNil(FOleObject);
  ReleaseAndNil(FStorage);
  ReleaseAndNil(FLockBytes);
  FState = osEmpty;
}

void TOleContainer::CreateObject(const String& ClassName, bool Iconic)
{
  std::wstring Name = ToWide(ClassName);
  CLSID ClassID;
  // A name that starts with a brace is read as a class identifier in text form, otherwise as a
  // ProgID. OleClassName returns either form, so its result can be passed back here.
  OleCheck(Name.starts_with(L"{") ? CLSIDFromString(Name.c_str(), &ClassID) : CLSIDFromProgID(Name.c_str(), &ClassID));
  ILockBytes* Bytes = nullptr;
  IStorage* Storage = nullptr;
  NewStorage(Bytes, Storage);
  IOleObject* Object = nullptr;
  // OLERENDER_DRAW has OLE cache a picture of the object, so that it can be drawn without its
  // server running.
  HRESULT Result = OleCreate(ClassID, IID_IOleObject, OLERENDER_DRAW, nullptr, static_cast<IOleClientSite*>(FSite),
                             Storage, reinterpret_cast<void**>(&Object));
  if (FAILED(Result)) {
    Storage->Release();
    Bytes->Release();
    OleCheck(Result);
  }
  InitObject(Object, Storage, Bytes, Iconic ? DVASPECT_ICON : DVASPECT_CONTENT);
}

void TOleContainer::CreateObjectFromFile(const String& FileName, bool Iconic)
{
  // A relative name is resolved against the current directory at this moment, before OLE sees it.
  std::wstring File = ToWide(ExpandFileName(FileName));
  ILockBytes* Bytes = nullptr;
  IStorage* Storage = nullptr;
  NewStorage(Bytes, Storage);
  IOleObject* Object = nullptr;
  HRESULT Result = OleCreateFromFile(CLSID_NULL, File.c_str(), IID_IOleObject, OLERENDER_DRAW, nullptr,
                                     static_cast<IOleClientSite*>(FSite), Storage, reinterpret_cast<void**>(&Object));
  if (FAILED(Result)) {
    Storage->Release();
    Bytes->Release();
    OleCheck(Result);
  }
  InitObject(Object, Storage, Bytes, Iconic ? DVASPECT_ICON : DVASPECT_CONTENT);
}

bool TOleContainer::InsertObjectDialog()
{
  TInsertObjectQuestion Question;
  // The dialog starts with the icon choice of the present object; an empty container starts
  // without it.
  Question.Iconic = Iconic() && FOleObject;
  if (!InteractionService().InsertObjectDialog(Question)) return false;
  if (Question.CreateFromFile) CreateObjectFromFile(Question.FileName, Question.Iconic);
  else CreateObject(Question.ClassName, Question.Iconic);
  return true;
}

void TOleContainer::DestroyObject()
{
  // ReleaseObject does not repaint, so the Invalidate here clears the old picture.
  ReleaseObject();
  Invalidate();
}

void TOleContainer::DoVerb(Integer Verb)
{
  if (!FOleObject) throw EOleError(SEmptyContainer);
  // ovPrimary is the container's own number and has to be translated; other verbs go to the object
  // as given.
  if (Verb == ovPrimary) Verb = OLEIVERB_PRIMARY;
  TRect R = ObjectRect();
  RECT Pos{R.Left, R.Top, R.Right, R.Bottom};
  MSG Msg{};
  OleCheck(FOleObject->DoVerb(Verb, &Msg, static_cast<IOleClientSite*>(FSite), 0, Handle(), &Pos));
  // During the verb the site's callbacks may already have set osOpen or osUIActive. The comparison
  // relies on the order of TObjectState and raises only the states below osRunning.
  if (FState < osRunning && OleIsRunning(FOleObject)) SetState(osRunning);
}

void TOleContainer::Close()
{
  if (!FOleObject) return;
  // A changed object is saved by calling SaveObject on the site, so FStorage must still be there.
  OleCheck(FOleObject->Close(OLECLOSE_SAVEIFDIRTY));
  SetState(osLoaded);
}

String TOleContainer::OleClassName()
{
  if (!FOleObject) return {};
  CLSID ClassID;
  OleCheck(FOleObject->GetUserClassID(&ClassID));
  LPOLESTR Name = nullptr;
  // A class without a ProgID is named by its identifier in braces. Both calls allocate the text,
  // and it is freed after the copy.
  if (FAILED(ProgIDFromCLSID(ClassID, &Name))) OleCheck(StringFromCLSID(ClassID, &Name));
  String Result = FromWide(Name);
  CoTaskMemFree(Name);
  return Result;
}

// ---------------------------------------------------------------------------------------------------
// Streams

void TOleContainer::SaveToStream(TStream& Stream)
{
  if (!FOleObject) throw EOleError(SEmptyContainer);
  IPersistStorage* Persist = nullptr;
  OleCheck(FOleObject->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&Persist)));
  HRESULT Result = OleSave(Persist, FStorage, TRUE);
  Persist->SaveCompleted(nullptr);
  Persist->Release();
  // The check waits until SaveCompleted and Release are done, so an exception leaks no reference.
  OleCheck(Result);
  // Brings the lock bytes up to date; their size and memory are read only after this.
  OleCheck(FStorage->Commit(STGC_DEFAULT));
  STATSTG Stat{};
  // The size comes from Stat because a global memory block may be larger than the data in it.
  OleCheck(FLockBytes->Stat(&Stat, STATFLAG_NONAME));
  HGLOBAL Memory = nullptr;
  // The handle still belongs to the lock bytes, so it is locked and unlocked here but not freed.
  OleCheck(GetHGlobalFromILockBytes(FLockBytes, &Memory));
  TStreamHeader Header{StreamSignature, Integer(FDrawAspect), Integer(Stat.cbSize.QuadPart)};
  Stream.WriteBuffer(&Header, sizeof Header);
  const void* Bytes = GlobalLock(Memory);
  TScopeExit Finally([&] { GlobalUnlock(Memory); });
  Stream.WriteBuffer(Bytes, Header.DataSize);
}

void TOleContainer::LoadFromStream(TStream& Stream)
{
  TStreamHeader Header{};
  Int64 Available = Stream.Size() - Stream.Position();
  // Until InitObject at the end nothing in the container changes, so data that is refused leaves
  // the present object as it was.
  if (Available < Int64(sizeof Header)) throw EOleError(SInvalidStreamFormat);
  Stream.ReadBuffer(&Header, sizeof Header);
  // DataSize is compared with what the stream still holds before memory is allocated for it: with
  // 112 bytes left and a 12-byte header, 100 is the largest accepted. A damaged size therefore
  // cannot ask for gigabytes.
  if (Header.Signature != StreamSignature || Header.DataSize <= 0 ||
      Header.DataSize > Available - Int64(sizeof Header) ||
      (Header.DrawAspect != DVASPECT_CONTENT && Header.DrawAspect != DVASPECT_ICON))
    throw EOleError(SInvalidStreamFormat);
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(Header.DataSize));
  if (!Memory) throw EOutOfMemory("Out of memory");
  void* Data = GlobalLock(Memory);
  {
    // Covers a read that throws. Once it is dismissed, the code below unlocks and frees the block
    // itself.
    TScopeExit Undo([&] {
      GlobalUnlock(Memory);
      GlobalFree(Memory);
    });
    Stream.ReadBuffer(Data, Header.DataSize);
    Undo.Dismiss();
  }
  bool Sound = SoundStorage(static_cast<const Byte*>(Data), std::size_t(Header.DataSize));
  GlobalUnlock(Memory);
  ILockBytes* Bytes = nullptr;
  // Success hands the memory to Bytes, whose Release frees it from then on. Before that it has to
  // be freed here, once.
  if (!Sound || FAILED(CreateILockBytesOnHGlobal(Memory, TRUE, &Bytes))) {
    GlobalFree(Memory);
    throw EOleError(SInvalidStreamFormat);
  }
  IStorage* Storage = nullptr;
  HRESULT Result = StgOpenStorageOnILockBytes(Bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                              &Storage);
  if (FAILED(Result)) {
    Bytes->Release();
    throw EOleError(SInvalidStreamFormat);
  }
  IOleObject* Object = nullptr;
  Result = OleLoad(Storage, IID_IOleObject, static_cast<IOleClientSite*>(FSite), reinterpret_cast<void**>(&Object));
  if (FAILED(Result)) {
    Storage->Release();
    Bytes->Release();
    // The storage's own failures: data that is not an object as OLE stores one.
    if (HRESULT_FACILITY(Result) == FACILITY_STORAGE) throw EOleError(SInvalidStreamFormat);
    // Other failures, such as a class that is not registered, keep their own OLE error.
    OleCheck(Result);
  }
  InitObject(Object, Storage, Bytes, DWORD(Header.DrawAspect));
}

void TOleContainer::DefineProperties(TFiler* Filer)
{
  TCustomControl::DefineProperties(Filer);
  // The object is written only when there is one, so SaveToStream does not meet an empty container
  // here.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& Stream) { LoadFromStream(Stream); }, [this](TStream& Stream) { SaveToStream(Stream); },
      FOleObject != nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Showing

TSize TOleContainer::ObjectSize()
{
  SIZEL Extent{};
  if (!FOleObject || FAILED(FOleObject->GetExtent(FDrawAspect, &Extent))) return TSize{0, 0};
  // An inch is 2540 units: at 96 pixels to the inch an extent of 5080 becomes 192.
  return TSize{HimetricToPixels(Extent.cx), HimetricToPixels(Extent.cy)};
}

TRect TOleContainer::ObjectRect()
{
  TRect Client = ClientRect();
  TSize Size = ObjectSize();
  // An object without a usable size fills the client area in any mode, which also keeps zero out
  // of the divisions below.
  if (FSizeMode == smStretch || Size.cx <= 0 || Size.cy <= 0) return Client;
  switch (FSizeMode) {
    case smCenter: {
      // An object larger than the client area gets a negative offset and loses the same on both
      // sides: 140 wide in 100 gives X = -20.
      Integer X = (Client.Width() - Size.cx) / 2, Y = (Client.Height() - Size.cy) / 2;
      return Rect(X, Y, X + Size.cx, Y + Size.cy);
    }
    case smScale: {
      // The largest size of the object's proportions that fits, centred.
      Integer W = Client.Width(), H = MulDiv(Size.cy, Client.Width(), Size.cx);
      // The full width is tried first. In a client area of 100 by 100, an object of 200 by 100
      // becomes 100 by 50 at Y = 25; one of 100 by 200 would be 200 high, so it is cut to 50 by
      // 100 at X = 25.
      if (H > Client.Height()) {
        H = Client.Height();
        W = MulDiv(Size.cx, Client.Height(), Size.cy);
      }
      Integer X = (Client.Width() - W) / 2, Y = (Client.Height() - H) / 2;
      return Rect(X, Y, X + W, Y + H);
    }
    default: return Rect(0, 0, Size.cx, Size.cy);
  }
}

void TOleContainer::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  if (!FOleObject) return;
  TRect R = ObjectRect();
  RECT Bounds{R.Left, R.Top, R.Right, R.Bottom};
  HDC DC = C->Handle();
  TRect Client = ClientRect();
  // The object's rectangle can reach beyond the client area, so drawing is clipped to it.
  // SelectClipRgn works with a copy, and the region can be deleted afterwards.
  HRGN Clip = CreateRectRgn(Client.Left, Client.Top, Client.Right, Client.Bottom);
  int Saved = SaveDC(DC);
  SelectClipRgn(DC, Clip);
  OleDraw(FOleObject, FDrawAspect, DC, &Bounds);  // an object that cannot draw itself leaves the background
  RestoreDC(DC, Saved);
  DeleteObject(Clip);
  // An object open in its server's window is shown hatched, as OLE's user interface asks.
  if (FState == osOpen) {
    HBRUSH Hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    // Transparent mode leaves the object visible between the hatch lines.
    int OldMode = SetBkMode(DC, TRANSPARENT);
    HGDIOBJ Old = SelectObject(DC, Hatch);
    SelectObject(DC, GetStockObject(NULL_PEN));
    // With a null pen Rectangle stops one pixel short at the right and bottom, hence the + 1.
    Rectangle(DC, Bounds.left, Bounds.top, Bounds.right + 1, Bounds.bottom + 1);
    // A brush cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(DC, Old);
    SetBkMode(DC, OldMode);
    DeleteObject(Hatch);
  }
}

void TOleContainer::Resize()
{
  TCustomControl::Resize();
  // An object active in place has its own window, which does not follow the container's size by
  // itself and must be told the new rectangles.
  if (!FOleObject || (FState != osInPlaceActive && FState != osUIActive)) return;
  IOleInPlaceObject* InPlace = nullptr;
  if (SUCCEEDED(FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&InPlace)))) {
    TRect R = ObjectRect();
    TRect Client = ClientRect();
    RECT Pos{R.Left, R.Top, R.Right, R.Bottom}, Clip{Client.Left, Client.Top, Client.Right, Client.Bottom};
    InPlace->SetObjectRects(&Pos, &Clip);
    InPlace->Release();
  }
}

void TOleContainer::DblClick()
{
  TCustomControl::DblClick();
  // The object is tested after the inherited call, because an OnDblClick handler may have removed
  // it.
  if (FAutoActivate == aaDoubleClick && FOleObject) DoVerb(ovPrimary);
}

void TOleContainer::DoEnter()
{
  TCustomControl::DoEnter();
  // An object that already has the user interface is not activated a second time when the focus
  // enters.
  if (FAutoActivate == aaGetFocus && FOleObject && FState != osUIActive) DoVerb(ovShow);
}

// The object's verbs as a menu at the mouse; the one chosen runs.
void TOleContainer::WMContextMenu(TMessage& Message)
{
  // A popup menu set on the control takes precedence over the verbs.
  if (!FAutoVerbMenu || !FOleObject || PopupMenu()) {
    InheritedMessage(Message);
    return;
  }
  IEnumOLEVERB* Verbs = nullptr;
  if (FAILED(FOleObject->EnumVerbs(&Verbs)) || !Verbs) return;
  HMENU Menu = CreatePopupMenu();
  OLEVERB Verb{};
  ULONG Fetched = 0;
  while (Verbs->Next(1, &Verb, &Fetched) == S_OK) {
    // Negative verbs are OLE's standard ones, such as show and hide, and stay off the menu. The
    // item number is the verb plus 1, because TrackPopupMenu returns 0 when nothing is chosen and
    // 0 is also the primary verb.
    if (Verb.lVerb >= 0 && (Verb.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU) && Verb.lpszVerbName)
      AppendMenuW(Menu, MF_STRING | Verb.fuFlags, UINT_PTR(Verb.lVerb) + 1, Verb.lpszVerbName);
    // The enumerator allocates each name for the caller, so names left off the menu are freed too.
    CoTaskMemFree(Verb.lpszVerbName);
  }
  Verbs->Release();
  POINT At{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens at the
  // control's top left corner.
  if (At.x == -1 && At.y == -1) {
    At = POINT{0, 0};
    ::ClientToScreen(Handle(), &At);
  }
  UINT Chosen = GetMenuItemCount(Menu) > 0
                    ? UINT(TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, At.x, At.y, 0, Handle(), nullptr))
                    : 0;
  DestroyMenu(Menu);
  // Takes the 1 off again: item 1 runs verb 0.
  if (Chosen) DoVerb(Integer(Chosen) - 1);
}

void InitializeOleCtnrs()
{
  // The lookup lets this be called again without registering the class twice.
  if (!GetClass("TOleContainer")) RegisterClass(TOleContainer::StaticClass());
}

void FinalizeOleCtnrs()
{
  // Call this after the last container is gone, as their destructors still use OLE. Clearing the
  // flag lets a later container start OLE again.
  if (!OleInitialized) return;
  OleUninitialize();
  OleInitialized = false;
}
