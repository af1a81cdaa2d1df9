// CorvaneSample.ocx: a small in-process ActiveX control for the tests and for users to try the ActiveX
// support with. The Dial draws a face with a needle, turns by keys and clicks, and tells its host through
// the events of its type library. Written against the Windows API alone, as any third-party control is.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <ocidl.h>
#include <comcat.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The ids here must match the type library inside the module: TypeInfoOf looks up DIID_DDial and
// CLSID_Dial in it, and DllUnregisterServer removes it by LIBID_Sample. They also end up in the
// registry through RegisterClassKeys, so changing one leaves the keys of an earlier registration
// behind.
const GUID LIBID_Sample = {0xA3E27446, 0x1078, 0x4C8A, {0x9E, 0xE9, 0xF6, 0x72, 0x2A, 0xFD, 0x17, 0xBA}};
const GUID DIID_DDial = {0xF3ADBECE, 0x8B3A, 0x48A4, {0x80, 0x1E, 0x69, 0x8E, 0xF0, 0x9E, 0xF2, 0xE6}};
const GUID DIID_DDialEvents = {0x679BC324, 0x6287, 0x440B, {0x8A, 0x25, 0xA2, 0x69, 0xA1, 0x75, 0xF6, 0x51}};
const GUID CLSID_Dial = {0xF3491C50, 0xAE2F, 0x4AFA, {0x99, 0x7F, 0x77, 0x21, 0x23, 0x55, 0xA1, 0x75}};
const GUID CLSID_FailingDial = {0xC581A31C, 0xC24D, 0x41AB, {0x9E, 0xF4, 0x53, 0x94, 0xF0, 0x27, 0x05, 0x96}};
const GUID CLSID_Counter = {0x35C44EBE, 0x461C, 0x40E3, {0xAF, 0x2F, 0xC5, 0xB6, 0x7B, 0xC1, 0xC1, 0x8C}};
const GUID CATID_Controls = {0x40FC6ED4, 0x2438, 0x11CF, {0xA3, 0xDB, 0x08, 0x00, 0x36, 0xF1, 0x25, 0x02}};

// The negative ids are the stock ones of ActiveX, which lets a host recognise a caption, font or
// click without knowing this control. Properties and events are numbered apart: DispValue and
// EvChanged are both 1 without clashing, because they belong to different dispinterfaces.
enum : DISPID {
  DispCaption = -518, DispValue = 1, DispStyle = 2, DispBackColor = -501, DispNeedleColor = 3, DispUnits = 4,
  DispFont = -512, DispMaximum = 5, DispStep = 6, DispEnabled = -514, DispPicture = -523, DispTurns = 7,
  DispSecret = 8, DispReset = 9, DispStepBy = 10,
  EvChanged = 1, EvClick = -600, EvQuery = 2
};

const long Maximum = 100;
// The index is the stored style value. GetDisplayString indexes this table with FStyle unchecked,
// so the limit of 2 in Invoke, Load and GetPredefinedValue and the count of 3 in
// GetPredefinedStrings must change together with it.
const wchar_t* const StyleNames[] = {L"Plain", L"Sunken", L"Flat"};
const uint32_t StreamMagic = 0x4C445643;  // "CVDL"
// Version 2 adds the font's underline, strikethrough and character set, and the picture; version 1 records
// still load.
const uint32_t StreamVersion = 2;

// Set by DllMain on process attach. ModulePath, and with it the type library and the registration,
// depends on it: a null handle would name the host's executable instead of this module.
HMODULE Module;
// Counts TDial and TCounter objects from constructor to destructor. References to the class
// factories go to ServerLocks instead, so SampleLiveObjects reports real objects only, while
// DllCanUnloadNow needs both counts at zero.
std::atomic<long> LiveObjects{0};
std::atomic<long> ServerLocks{0};

struct TMember {
  const wchar_t* Name;
  DISPID Id;
};
// GetIDsOfNames searches this table without regard to case. A new member needs a row here, a case
// in Invoke and an entry in the type library; without the row, late-bound callers cannot find it
// by name.
const TMember Members[] = {
    {L"Caption", DispCaption}, {L"Value", DispValue},     {L"Style", DispStyle},         {L"BackColor", DispBackColor},
    {L"NeedleColor", DispNeedleColor}, {L"Units", DispUnits}, {L"Font", DispFont},       {L"Maximum", DispMaximum},
    {L"Step", DispStep},       {L"Enabled", DispEnabled}, {L"Picture", DispPicture},     {L"Turns", DispTurns},
    {L"Secret", DispSecret},   {L"Reset", DispReset},     {L"StepBy", DispStepBy}};

std::wstring ModulePath()
{
  wchar_t Path[MAX_PATH];
  DWORD N = GetModuleFileNameW(Module, Path, MAX_PATH);
  return std::wstring(Path, N);
}

// Loads the library from the module's own file with REGKIND_NONE, which writes nothing to the
// registry, so type information is available even when the control was not registered. The caller
// releases the result; null means that loading failed.
ITypeLib* LoadOwnTypeLib()
{
  ITypeLib* Lib = nullptr;
  if (FAILED(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &Lib))) return nullptr;
  return Lib;
}

// Leaves Info null on failure, whether the library does not load or holds no such id. The library
// pointer is released on both outcomes; the caller owns only the type info.
HRESULT TypeInfoOf(const GUID& Id, ITypeInfo** Info)
{
  *Info = nullptr;
  ITypeLib* Lib = LoadOwnTypeLib();
  if (!Lib) return TYPE_E_CANTLOADLIBRARY;
  HRESULT Hr = Lib->GetTypeInfoOfGuid(Id, Info);
  Lib->Release();
  return Hr;
}

// Turns an error into an automation exception with a readable text. The caller of Invoke owns and
// frees the two strings. Without an EXCEPINFO the text is dropped, but the returned code still
// tells of the failure.
HRESULT Fail(EXCEPINFO* Info, const wchar_t* Text)
{
  if (Info) {
    std::memset(Info, 0, sizeof *Info);
    Info->scode = E_FAIL;
    Info->bstrSource = SysAllocString(L"CorvaneSample.Dial");
    Info->bstrDescription = SysAllocString(Text);
  }
  return DISP_E_EXCEPTION;
}

// One argument of an Invoke converted to the wanted type; the arguments come last first.
HRESULT Arg(DISPPARAMS* Params, UINT Index, VARTYPE Type, VARIANT& Out, UINT* ArgErr)
{
  VariantInit(&Out);
  if (Index >= Params->cArgs) return DISP_E_PARAMNOTFOUND;
  // Index counts from the left as a script writes the arguments, while rgvarg holds them reversed.
  // With two arguments, index 0 is found at position 1 and index 1 at position 0. ArgErr receives
  // the position in rgvarg, as IDispatch expects.
  UINT Pos = Params->cArgs - 1 - Index;
  // The conversion makes Out a value of its own, so for strings and objects the caller must clear
  // it. Number and boolean types hold nothing to free, which is why some cases of Invoke skip
  // VariantClear.
  HRESULT Hr = VariantChangeType(&Out, &Params->rgvarg[Pos], 0, Type);
  if (FAILED(Hr) && ArgErr) *ArgErr = Pos;
  return FAILED(Hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// A fixed-size reader and writer of the persisted state, with a checksum so a damaged stream is refused.
struct TStateWriter {
  std::vector<uint8_t> Bytes;
  // Appends the raw bytes of V as they lie in memory, so T must be a plain value without pointers.
  // Callers cast to fixed-width types first, which keeps the record's layout independent of the
  // size of long or bool.
  template <class T> void Put(const T& V)
  {
    const uint8_t* P = reinterpret_cast<const uint8_t*>(&V);
    Bytes.insert(Bytes.end(), P, P + sizeof V);
  }
  void PutText(const std::wstring& S)
  {
    // The length is counted in characters and no terminator is stored: "Dial" takes 4 bytes for
    // the count and 8 for the text. GetText relies on exactly this form.
    Put(static_cast<uint32_t>(S.size()));
    const uint8_t* P = reinterpret_cast<const uint8_t*>(S.data());
    Bytes.insert(Bytes.end(), P, P + S.size() * sizeof(wchar_t));
  }
};

// Walks over bytes it does not own; the buffer must outlive the reader. P and Left move together,
// so Left is the number of unread bytes at each step, and Load uses it to find where the record
// ends.
struct TStateReader {
  const uint8_t* P;
  size_t Left;
  template <class T> bool Get(T& V)
  {
    // A value that does not fit is refused before anything is read, so P and Left stay as they
    // were. The memcpy below copes with fields that lie at odd addresses, which the one-byte flags
    // and the texts cause.
    if (Left < sizeof V) return false;
    std::memcpy(&V, P, sizeof V);
    P += sizeof V;
    Left -= sizeof V;
    return true;
  }
  bool GetText(std::wstring& S)
  {
    uint32_t N;
    // Compares by dividing Left instead of multiplying N, because a huge count from a damaged
    // stream could overflow the product and pass. With 10 bytes left, a count of 5 is accepted and
    // 6 is refused.
    if (!Get(N) || N > Left / sizeof(wchar_t)) return false;
    S.assign(reinterpret_cast<const wchar_t*>(P), N);
    P += N * sizeof(wchar_t);
    Left -= N * sizeof(wchar_t);
    return true;
  }
};

// The 32-bit FNV-1a hash; the product wraps on purpose. Save and Load must compute it alike, so a
// change here makes existing records unreadable. It catches accidental damage, not deliberate
// edits, since anyone can compute it.
uint32_t Checksum(const uint8_t* P, size_t N)
{
  uint32_t H = 2166136261u;
  for (size_t I = 0; I < N; ++I) H = (H ^ P[I]) * 16777619u;
  return H;
}

class TDial;

// The connection point of the Dial's events: it holds the sinks' event interfaces.
class TEventPoint : public IConnectionPoint {
public:
  // Lives as a member inside the Dial and has no count of its own: AddRef and Release pass to the
  // owner. Whoever holds the connection point therefore keeps the whole control alive, and FOwner
  // cannot dangle.
  explicit TEventPoint(TDial& Owner) : FOwner(Owner) {}
  STDMETHODIMP QueryInterface(REFIID Iid, void** Obj) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetConnectionInterface(IID* Iid) override
  {
    *Iid = DIID_DDialEvents;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** Cpc) override;
  STDMETHODIMP Advise(IUnknown* Sink, DWORD* Cookie) override
  {
    if (!Sink || !Cookie) return E_POINTER;
    IDispatch* Disp = nullptr;
    // Asks for the event interface first and falls back to plain IDispatch, which is enough
    // because Fire only calls Invoke. The reference gained by QueryInterface is the one kept in
    // Sinks until Unadvise or ReleaseAll.
    if (FAILED(Sink->QueryInterface(DIID_DDialEvents, reinterpret_cast<void**>(&Disp))) &&
        FAILED(Sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Disp))))
      return CONNECT_E_CANNOTCONNECT;
    // The cookie is the slot's position plus one, so 0 is never a valid cookie. Slots are not
    // reused: after cookies 1 and 2, Unadvise(1) empties the first slot, 2 stays valid and the
    // next sink gets 3.
    Sinks.push_back(Disp);
    *Cookie = static_cast<DWORD>(Sinks.size());
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD Cookie) override
  {
    if (Cookie == 0 || Cookie > Sinks.size() || !Sinks[Cookie - 1]) return CONNECT_E_NOCONNECTION;
    IDispatch* Sink = Sinks[Cookie - 1];
    // The slot is emptied before the release, because releasing can run the sink's code, which may
    // call back here. A second Unadvise with the same cookie then finds null and is refused.
    Sinks[Cookie - 1] = nullptr;
    Sink->Release();
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
  // Called from the Dial's destructor to drop the sinks that hosts left connected. The slots stay
  // in the vector as null, which Fire skips.
  void ReleaseAll()
  {
    for (IDispatch*& Sink : Sinks)
      if (Sink) {
        IDispatch* S = Sink;
        Sink = nullptr;
        S->Release();
      }
  }
  std::vector<IDispatch*> Sinks;

private:
  TDial& FOwner;
};

class TDial : public IDispatch,
              public IOleObject,
              public IOleInPlaceObject,
              public IOleInPlaceActiveObject,
              public IOleControl,
              public IViewObject2,
              public IProvideClassInfo,
              public IConnectionPointContainer,
              public IPersistStreamInit,
              public IPerPropertyBrowsing {
public:
  TDial() : FEvents(*this)
  {
    ++LiveObjects;
    // The size is a currency value scaled by 10000, so 80000 means 8 points. If the creation fails
    // FFont stays null, and Paint, Save and Load each check for that.
    FONTDESC Desc = {sizeof(FONTDESC), const_cast<LPOLESTR>(L"Arial"), {80000, 0}, FW_NORMAL, ANSI_CHARSET, FALSE, FALSE, FALSE};
    OleCreateFontIndirect(&Desc, IID_IFontDisp, reinterpret_cast<void**>(&FFont));
  }
  virtual ~TDial()
  {
    FEvents.ReleaseAll();
    if (FFont) FFont->Release();
    if (FPicture) FPicture->Release();
    if (FSite) FSite->Release();
    if (FViewSink) FViewSink->Release();
    --LiveObjects;
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID Iid, void** Obj) override
  {
    if (!Obj) return E_POINTER;
    *Obj = nullptr;
    // The class inherits IUnknown once through each interface, so a plain cast would be ambiguous.
    // IUnknown is answered through the IDispatch base each time, because COM compares these
    // pointers to tell whether two interfaces belong to the same object.
    if (Iid == IID_IUnknown || Iid == IID_IDispatch || Iid == DIID_DDial)
      *Obj = static_cast<IDispatch*>(this);
    else if (Iid == IID_IOleObject)
      *Obj = static_cast<IOleObject*>(this);
    else if (Iid == IID_IOleWindow || Iid == IID_IOleInPlaceObject)
      *Obj = static_cast<IOleInPlaceObject*>(this);
    else if (Iid == IID_IOleInPlaceActiveObject)
      *Obj = static_cast<IOleInPlaceActiveObject*>(this);
    else if (Iid == IID_IOleControl)
      *Obj = static_cast<IOleControl*>(this);
    else if (Iid == IID_IViewObject || Iid == IID_IViewObject2)
      *Obj = static_cast<IViewObject2*>(this);
    else if (Iid == IID_IProvideClassInfo)
      *Obj = static_cast<IProvideClassInfo*>(this);
    else if (Iid == IID_IConnectionPointContainer)
      *Obj = static_cast<IConnectionPointContainer*>(this);
    else if (Iid == IID_IPersist || Iid == IID_IPersistStreamInit)
      *Obj = static_cast<IPersistStreamInit*>(this);
    else if (Iid == IID_IPerPropertyBrowsing)
      *Obj = static_cast<IPerPropertyBrowsing*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
  STDMETHODIMP_(ULONG) Release() override
  {
    // The result of the decrement is kept in a local: after the delete the member may not be read
    // any more.
    ULONG N = --FRefs;
    if (N == 0) delete this;
    return N;
  }

  // IDispatch, by hand: the members of the table above.
  STDMETHODIMP GetTypeInfoCount(UINT* Count) override
  {
    *Count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT Index, LCID, ITypeInfo** Info) override
  {
    if (Index != 0) return DISP_E_BADINDEX;
    return TypeInfoOf(DIID_DDial, Info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* Names, UINT Count, LCID, DISPID* Ids) override
  {
    HRESULT Hr = S_OK;
    // Names[0] is the member and the rest are its argument names. Index 0 is resolved first, so
    // the check for StepBy can rely on Ids[0]: {"StepBy", "N"} gives 10 and 0. An unknown name
    // gets DISPID_UNKNOWN, and the loop goes on to fill in the others.
    for (UINT I = 0; I < Count; ++I) {
      Ids[I] = DISPID_UNKNOWN;
      if (I > 0) {  // named arguments: only StepBy's N
        if (_wcsicmp(Names[I], L"N") == 0 && Ids[0] == DispStepBy)
          Ids[I] = 0;
        else
          Hr = DISP_E_UNKNOWNNAME;
        continue;
      }
      for (const TMember& M : Members)
        if (_wcsicmp(Names[0], M.Name) == 0) Ids[0] = M.Id;
      if (Ids[0] == DISPID_UNKNOWN) Hr = DISP_E_UNKNOWNNAME;
    }
    return Hr;
  }
  STDMETHODIMP Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* Exc,
                      UINT* ArgErr) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* Site) override
  {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot destroy it in between. A null site disconnects the control.
    if (Site) Site->AddRef();
    if (FSite) FSite->Release();
    FSite = Site;
    // The user mode belongs to the site, so it is read again for each new one. Without a site the
    // control falls back to user mode.
    ReadAmbients();
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** Site) override
  {
    *Site = FSite;
    if (FSite) FSite->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override
  {
    InPlaceDeactivate();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG Verb, LPMSG, IOleClientSite* Site, LONG, HWND, LPCRECT Rect) override
  {
    switch (Verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      // The four verbs do the same: create the window, or show it if it exists. A host may pass no
      // site with the verb; the one from SetClientSite then serves.
      return Activate(Site ? Site : FSite, Rect);
    case OLEIVERB_HIDE:
      // Hiding keeps the window and the in-place site, so a later show verb only has to make the
      // window visible again.
      if (FWindow) ShowWindow(FWindow, SW_HIDE);
      return S_OK;
    default:
      return OLEOBJ_S_INVALIDVERB;
    }
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return OLEOBJ_E_NOVERBS; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* Id) override
  {
    *Id = CLSID_Dial;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD Form, LPOLESTR* Type) override { return OleRegGetUserType(CLSID_Dial, Form, Type); }
  STDMETHODIMP SetExtent(DWORD Aspect, SIZEL* Size) override
  {
    if (Aspect != DVASPECT_CONTENT) return E_NOTIMPL;
    // Only records the size in HIMETRIC for GetExtent. The window itself is moved and sized by
    // SetObjectRects, in pixels.
    FExtent = *Size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD Aspect, SIZEL* Size) override
  {
    if (Aspect != DVASPECT_CONTENT) return E_NOTIMPL;
    *Size = FExtent;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* Status) override
  {
    *Status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_RECOMPOSEONRESIZE |
              OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceObject and IOleInPlaceActiveObject
  STDMETHODIMP GetWindow(HWND* Wnd) override
  {
    *Wnd = FWindow;
    return FWindow ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override
  {
    // Makes a repeated call harmless: Close and the host may both deactivate, and the site must
    // hear of it once.
    if (!FWindow) return S_OK;
    DestroyWindow(FWindow);
    FWindow = nullptr;
    // The flag belongs to the window just destroyed. Left true, it would keep Repaint silent for
    // the next window until that one had painted.
    FPaintPending = false;
    if (FInPlaceSite) {
      // Pairs with OnInPlaceActivate in Activate, and the release gives back the reference that
      // Activate stored in FInPlaceSite.
      FInPlaceSite->OnInPlaceDeactivate();
      FInPlaceSite->Release();
      FInPlaceSite = nullptr;
    }
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT Pos, LPCRECT) override
  {
    if (FWindow)
      MoveWindow(FWindow, Pos->left, Pos->top, Pos->right - Pos->left, Pos->bottom - Pos->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* Info) override
  {
    Info->cb = sizeof *Info;
    Info->hAccel = nullptr;
    Info->cAccel = 0;
    Info->dwFlags = 0;
    return S_OK;
  }
  STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override
  {
    // The id of the changed property is ignored: just one ambient property is used, and reading it
    // again costs little.
    ReadAmbients();
    return S_OK;
  }
  STDMETHODIMP FreezeEvents(BOOL Freeze) override
  {
    // A count rather than a flag, because freezes nest: after two freezes and one thaw, Fire still
    // drops the events. Dropped events are not kept for later.
    FFrozen += Freeze ? 1 : -1;
    return S_OK;
  }

  // IViewObject2
  STDMETHODIMP Draw(DWORD Aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC Dc, LPCRECTL Bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override
  {
    // Lets a host draw the control without an active window. It shares Paint with WM_PAINT, so
    // both look the same. The bounds are taken in the units of Dc.
    if (Aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!Bounds) return E_INVALIDARG;
    RECT R = {Bounds->left, Bounds->top, Bounds->right, Bounds->bottom};
    Paint(Dc, R);
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* Sink) override
  {
    // Takes the new sink's reference before dropping the old one, as SetClientSite does, so
    // passing the same sink twice is fine. A null sink ends the notifications that Changed sends.
    if (Sink) Sink->AddRef();
    if (FViewSink) FViewSink->Release();
    FViewSink = Sink;
    return S_OK;
  }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink** Sink) override
  {
    if (Sink) {
      *Sink = FViewSink;
      if (FViewSink) FViewSink->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD Aspect, LONG, DVTARGETDEVICE*, LPSIZEL Size) override
  {
    return GetExtent(Aspect, Size);
  }

  // IProvideClassInfo
  STDMETHODIMP GetClassInfo(ITypeInfo** Info) override { return TypeInfoOf(CLSID_Dial, Info); }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID Iid, IConnectionPoint** Point) override
  {
    if (!Point) return E_POINTER;
    *Point = nullptr;
    if (Iid != DIID_DDialEvents) return CONNECT_E_NOCONNECTION;
    *Point = &FEvents;
    // Counts on the Dial, since the connection point shares its count; the caller's Release
    // through the point brings it back down.
    AddRef();
    return S_OK;
  }

  // IPersistStreamInit: a signed record of the state, checked on Load.
  STDMETHODIMP GetClassID(CLSID* Id) override
  {
    *Id = CLSID_Dial;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return FDirty ? S_OK : S_FALSE; }
  STDMETHODIMP Load(LPSTREAM Stream) override;
  STDMETHODIMP Save(LPSTREAM Stream, BOOL ClearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* Size) override
  {
    Size->QuadPart = 4096;
    return S_OK;
  }
  STDMETHODIMP InitNew() override { return S_OK; }

  // IPerPropertyBrowsing: Style offers its names.
  STDMETHODIMP GetDisplayString(DISPID Id, BSTR* Text) override
  {
    if (Id != DispStyle) return E_NOTIMPL;
    *Text = SysAllocString(StyleNames[FStyle]);
    return S_OK;
  }
  STDMETHODIMP MapPropertyToPage(DISPID, CLSID* Page) override
  {
    *Page = CLSID_NULL;
    return PERPROP_E_NOPAGEAVAILABLE;
  }
  STDMETHODIMP GetPredefinedStrings(DISPID Id, CALPOLESTR* Strings, CADWORD* Cookies) override
  {
    if (Id != DispStyle) return E_NOTIMPL;
    const ULONG N = 3;
    Strings->cElems = Cookies->cElems = N;
    // The arrays and each string come from CoTaskMemAlloc because the caller frees them with
    // CoTaskMemFree. The cookie of each name is its style number, which lets GetPredefinedValue
    // hand the cookie back as the value.
    Strings->pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(N * sizeof(LPOLESTR)));
    Cookies->pElems = static_cast<DWORD*>(CoTaskMemAlloc(N * sizeof(DWORD)));
    for (ULONG I = 0; I < N; ++I) {
      size_t Bytes = (wcslen(StyleNames[I]) + 1) * sizeof(wchar_t);
      Strings->pElems[I] = static_cast<LPOLESTR>(CoTaskMemAlloc(Bytes));
      std::memcpy(Strings->pElems[I], StyleNames[I], Bytes);
      Cookies->pElems[I] = I;
    }
    return S_OK;
  }
  STDMETHODIMP GetPredefinedValue(DISPID Id, DWORD Cookie, VARIANT* Value) override
  {
    if (Id != DispStyle || Cookie > 2) return E_INVALIDARG;
    VariantInit(Value);
    V_VT(Value) = VT_I4;
    V_I4(Value) = static_cast<LONG>(Cookie);
    return S_OK;
  }

  void Paint(HDC Dc, const RECT& R);
  // Wnd is given: FWindow is still null while the window is being created.
  LRESULT WindowMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  friend class TEventPoint;

  void ReadAmbients()
  {
    // The default when there is no site, or when the site does not answer or answers with
    // something that is not a boolean. Only a host that says false puts the control in design
    // mode, where WindowMessage ignores keys and clicks.
    FUserMode = true;
    IDispatch* Ambient = nullptr;
    if (!FSite || FAILED(FSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Ambient)))) return;
    VARIANT Result;
    VariantInit(&Result);
    DISPPARAMS None = {nullptr, nullptr, 0, 0};
    if (SUCCEEDED(Ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, 0, DISPATCH_PROPERTYGET, &None, &Result,
                                  nullptr, nullptr)) &&
        SUCCEEDED(VariantChangeType(&Result, &Result, 0, VT_BOOL)))
      FUserMode = V_BOOL(&Result) != VARIANT_FALSE;
    VariantClear(&Result);
    Ambient->Release();
  }

  HRESULT Activate(IOleClientSite* Site, LPCRECT Rect);
  // A bitmap picture as a 24-bit bitmap file (OLE's own stream of a bitmap changes its colours under Wine),
  // any other as OLE's picture object streams itself; nothing for none.
  HRESULT SavePicture(std::vector<uint8_t>& Bytes)
  {
    Bytes.clear();
    if (!FPicture) return S_OK;
    IPicture* Pic = nullptr;
    SHORT Type = PICTYPE_NONE;
    OLE_HANDLE Handle = 0;
    if (SUCCEEDED(FPicture->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&Pic)))) {
      Pic->get_Type(&Type);
      Pic->get_Handle(&Handle);
      Pic->Release();
    }
    if (Type == PICTYPE_BITMAP && Handle) {
      HBITMAP Bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(Handle));
      BITMAP Info = {};
      // Fails the whole Save rather than storing a record without its picture.
      if (!GetObjectW(Bitmap, sizeof Info, &Info)) return E_FAIL;
      BITMAPINFOHEADER Header = {sizeof Header, Info.bmWidth, Info.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      // Rows of a bitmap file are padded to a multiple of four bytes. A width of 5 needs 15 bytes:
      // (15 + 3) / 4 is 4, times 4 gives a stride of 16. A width of 4 needs 12 and stays at 12.
      const DWORD Stride = ((static_cast<DWORD>(Info.bmWidth) * 3 + 3) / 4) * 4;
      std::vector<uint8_t> Bits(Stride * static_cast<DWORD>(Info.bmHeight));
      HDC Screen = GetDC(nullptr);
      // The positive height in Header asks for rows from the bottom up, the usual order in a
      // bitmap file. At 24 bits there is no colour table, so passing the bare header as a
      // BITMAPINFO is enough.
      const int Lines = GetDIBits(Screen, Bitmap, 0, Info.bmHeight, Bits.data(),
                                  reinterpret_cast<BITMAPINFO*>(&Header), DIB_RGB_COLORS);
      ReleaseDC(nullptr, Screen);
      if (Lines != Info.bmHeight) return E_FAIL;
      BITMAPFILEHEADER File = {};
      // The letters "BM" in little-endian order, the signature of a bitmap file. With it, the
      // record's picture is a complete file image that OleLoadPicture can read back in
      // LoadPicture.
      File.bfType = 0x4D42;
      File.bfOffBits = sizeof File + sizeof Header;
      File.bfSize = File.bfOffBits + static_cast<DWORD>(Bits.size());
      const uint8_t* F = reinterpret_cast<const uint8_t*>(&File);
      const uint8_t* H = reinterpret_cast<const uint8_t*>(&Header);
      Bytes.insert(Bytes.end(), F, F + sizeof File);
      Bytes.insert(Bytes.end(), H, H + sizeof Header);
      Bytes.insert(Bytes.end(), Bits.begin(), Bits.end());
      return S_OK;
    }
    IPersistStream* Persist = nullptr;
    HRESULT Hr = FPicture->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&Persist));
    if (FAILED(Hr)) return Hr;
    IStream* Memory = nullptr;
    Hr = CreateStreamOnHGlobal(nullptr, TRUE, &Memory);
    if (SUCCEEDED(Hr)) Hr = Persist->Save(Memory, FALSE);
    Persist->Release();
    HGLOBAL Global = nullptr;
    STATSTG Stat = {};
    // Asks the stream for its length because the memory block behind it can be larger than what
    // was written. The copy must happen before Memory is released, which frees the block.
    if (SUCCEEDED(Hr)) Hr = Memory->Stat(&Stat, STATFLAG_NONAME);
    if (SUCCEEDED(Hr)) Hr = GetHGlobalFromStream(Memory, &Global);
    if (SUCCEEDED(Hr)) {
      const uint8_t* P = static_cast<const uint8_t*>(GlobalLock(Global));
      Bytes.assign(P, P + Stat.cbSize.QuadPart);
      GlobalUnlock(Global);
    }
    if (Memory) Memory->Release();
    return Hr;
  }
  static HRESULT LoadPicture(const uint8_t* Bytes, uint32_t Size, IPictureDisp*& Picture)
  {
    // Size must be above zero, since a movable block of zero bytes cannot be locked. Load calls
    // this only when the record holds a picture.
    HGLOBAL Global = GlobalAlloc(GMEM_MOVEABLE, Size);
    if (!Global) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(Global), Bytes, Size);
    GlobalUnlock(Global);
    IStream* Memory = nullptr;
    // TRUE hands the block to the stream, whose last release frees it. Only when no stream was
    // made must the block be freed by hand.
    HRESULT Hr = CreateStreamOnHGlobal(Global, TRUE, &Memory);
    if (FAILED(Hr)) {
      GlobalFree(Global);
      return Hr;
    }
    Hr = OleLoadPicture(Memory, LONG(Size), FALSE, IID_IPictureDisp, reinterpret_cast<void**>(&Picture));
    Memory->Release();
    return Hr;
  }
  // The common end of each visible change: marks the state for saving, repaints the window and
  // tells the view sink. The sink matters for a host that shows the control through Draw, where
  // there is no window to invalidate.
  void Changed()
  {
    FDirty = true;
    Repaint();
    if (FViewSink) FViewSink->OnViewChange(DVASPECT_CONTENT, -1);
  }
  // Asks for the window to be painted again. The whole window is already invalid until the paint that
  // clears the flag begins, so a burst of changes (a script's loop) asks once: the paint draws the last.
  void Repaint()
  {
    if (!FWindow || FPaintPending) return;
    FPaintPending = true;
    InvalidateRect(FWindow, nullptr, TRUE);
  }
  // Fires an event at every sink; the control stays alive while the handlers run.
  void Fire(DISPID Id, VARIANTARG* Args, UINT Count)
  {
    if (FFrozen > 0) return;
    AddRef();
    // Works on a copy because a handler may connect another sink, and growing the vector would
    // break the loop. A sink connected during an event first hears the next one. Empty slots of
    // disconnected sinks are skipped, and a sink's error is ignored.
    std::vector<IDispatch*> Sinks = FEvents.Sinks;
    for (IDispatch* Sink : Sinks)
      if (Sink) {
        Sink->AddRef();
        DISPPARAMS Params = {Args, nullptr, Count, 0};
        Sink->Invoke(Id, IID_NULL, 0, DISPATCH_METHOD, &Params, nullptr, nullptr, nullptr);
        Sink->Release();
      }
    Release();
  }
  // Moves the needle to NewValue unless a handler of Changed cancels it.
  void SetValue(long NewValue)
  {
    // Keeps the needle within 0 to Maximum. From 98 a move by 5 asks for 103 and ends at 100; a
    // further step up then equals the present value and returns below without an event.
    if (NewValue < 0) NewValue = 0;
    if (NewValue > Maximum) NewValue = Maximum;
    if (NewValue == FValue) return;
    VARIANT_BOOL Cancel = VARIANT_FALSE;
    VARIANTARG Args[2];
    // Arguments go last first: Args[1] is the new value and Args[0] the cancel flag. The flag goes
    // by reference, so a handler writes straight into the local Cancel, which is read once Fire
    // has returned.
    V_VT(&Args[1]) = VT_I4;
    V_I4(&Args[1]) = NewValue;
    V_VT(&Args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&Args[0]) = &Cancel;
    Fire(EvChanged, Args, 2);
    // A cancelled move leaves value, turns and dirty flag untouched and repaints nothing. The
    // event comes before the change, so a handler that reads Value still sees the old one.
    if (Cancel != VARIANT_FALSE) return;
    // Counts moves to a lower value, not full rounds: going from 50 to 49 adds one, going up adds
    // none.
    if (NewValue < FValue) ++FTurns;
    FValue = NewValue;
    Changed();
  }
  // Rounds to the nearest whole number, halves away from zero. With a step of 0.5, a turn up from
  // 10 gives 11 and a turn down gives 9; a step of 0.4 rounds to 0, so a single turn does nothing.
  void Turn(double Steps) { SetValue(FValue + std::lround(Steps * FStep)); }
  void Reset()
  {
    // Handlers may put a string here, which then belongs to the control and is freed below. No
    // answer or an empty one keeps the present caption.
    BSTR Answer = nullptr;
    VARIANTARG Arg;
    V_VT(&Arg) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&Arg) = &Answer;
    Fire(EvQuery, &Arg, 1);
    if (Answer && *Answer) FCaption = Answer;
    SysFreeString(Answer);
    FTurns = 0;
    SetValue(0);
    // Needed besides SetValue, which returns early when the value is already 0 or a handler
    // cancels. A new caption would otherwise be neither shown nor marked for saving.
    Changed();
  }

  // Starts at one, the creator's reference; TFactory::CreateInstance gives it back after its
  // QueryInterface.
  std::atomic<ULONG> FRefs{1};
  TEventPoint FEvents;
  IOleClientSite* FSite = nullptr;
  IOleInPlaceSite* FInPlaceSite = nullptr;
  IAdviseSink* FViewSink = nullptr;
  IFontDisp* FFont = nullptr;
  IPictureDisp* FPicture = nullptr;
  HWND FWindow = nullptr;
  // Set by Repaint, cleared at the start of WM_PAINT and when the window is destroyed.
  bool FPaintPending = false;  // the window is invalid and its WM_PAINT not begun
  SIZEL FExtent = {2540, 2540};  // one inch, in HIMETRIC
  bool FUserMode = true;
  bool FDirty = false;
  // Events pass while this is zero or below; see FreezeEvents.
  int FFrozen = 0;
  std::wstring FCaption = L"Dial";
  long FValue = 0;
  long FStyle = 0;
  long FUnits = 0;
  long FTurns = 0;
  long FSecret = 0;
  double FStep = 1;
  bool FEnabled = true;
  // Colours are kept as OLE_COLOR and translated by ColorOf at each paint, so a system colour such
  // as this one follows the user's settings.
  OLE_COLOR FBackColor = 0x8000000F;  // the system's button face
  OLE_COLOR FNeedleColor = RGB(255, 0, 0);
};

STDMETHODIMP TEventPoint::QueryInterface(REFIID Iid, void** Obj)
{
  if (Iid == IID_IUnknown || Iid == IID_IConnectionPoint) {
    *Obj = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}
STDMETHODIMP_(ULONG) TEventPoint::AddRef() { return FOwner.AddRef(); }
STDMETHODIMP_(ULONG) TEventPoint::Release() { return FOwner.Release(); }
STDMETHODIMP TEventPoint::GetConnectionPointContainer(IConnectionPointContainer** Cpc)
{
  *Cpc = static_cast<IConnectionPointContainer*>(&FOwner);
  FOwner.AddRef();
  return S_OK;
}

COLORREF ColorOf(OLE_COLOR C)
{
  // A value that cannot be translated is drawn black.
  COLORREF Result;
  return SUCCEEDED(OleTranslateColor(C, nullptr, &Result)) ? Result : RGB(0, 0, 0);
}

void TDial::Paint(HDC Dc, const RECT& R)
{
  HBRUSH Back = CreateSolidBrush(ColorOf(FBackColor));
  FillRect(Dc, &R, Back);
  DeleteObject(Back);
  const int W = R.right - R.left, H = R.bottom - R.top;
  // Leaves 16 pixels for the caption and 4 on each side. In a 100 by 100 area the smaller of 100
  // and 84, less 8, gives a face of 76: its centre is (50, 42), its edges 12 to 88 across and 4 to
  // 80 down. Very small areas get no face.
  const int Size = (W < H - 16 ? W : H - 16) - 8;
  if (Size > 4) {
    const int Cx = R.left + W / 2, Cy = R.top + 4 + Size / 2;
    HGDIOBJ OldBrush = SelectObject(Dc, GetStockObject(FStyle == 2 ? NULL_BRUSH : WHITE_BRUSH));
    Ellipse(Dc, Cx - Size / 2, Cy - Size / 2, Cx + Size / 2, Cy + Size / 2);
    SelectObject(Dc, OldBrush);
    // The needle turns through 270 degrees, from south-west to south-east.
    const double Angle = (225.0 - 270.0 * FValue / Maximum) * 3.14159265358979 / 180.0;
    HPEN Needle = CreatePen(PS_SOLID, 3, ColorOf(FNeedleColor));
    HGDIOBJ OldPen = SelectObject(Dc, Needle);
    MoveToEx(Dc, Cx, Cy, nullptr);
    // The sine is subtracted because y grows downwards on screen. In the 100 by 100 area a value
    // of 50 gives 90 degrees, so the needle runs straight up from (50, 42) to (50, 11). The values
    // 0 and 100 give 225 and -45 degrees.
    LineTo(Dc, Cx + static_cast<int>(std::cos(Angle) * Size * 0.42), Cy - static_cast<int>(std::sin(Angle) * Size * 0.42));
    // The old pen goes back first, because a pen still selected into a device context cannot be
    // deleted.
    SelectObject(Dc, OldPen);
    DeleteObject(Needle);
  }
  // The picture, when there is one, in the top left corner at its own size.
  IPicture* Pic = nullptr;
  if (FPicture && SUCCEEDED(FPicture->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&Pic)))) {
    OLE_XSIZE_HIMETRIC Pw = 0;
    OLE_YSIZE_HIMETRIC Ph = 0;
    Pic->get_Width(&Pw);
    Pic->get_Height(&Ph);
    // HIMETRIC has 2540 units to the inch: a picture 1270 wide is 48 pixels at 96 dots per inch.
    const int Px = MulDiv(Pw, GetDeviceCaps(Dc, LOGPIXELSX), 2540), Py = MulDiv(Ph, GetDeviceCaps(Dc, LOGPIXELSY), 2540);
    // Picture coordinates grow upwards, so the source starts at the height Ph and runs by -Ph;
    // otherwise the picture would be drawn upside down.
    Pic->Render(Dc, R.left + 2, R.top + 2, Px, Py, 0, Ph, Pw, -Ph, nullptr);
    Pic->Release();
  }
  HFONT Font = nullptr;
  IFont* F = nullptr;
  if (FFont && SUCCEEDED(FFont->QueryInterface(IID_IFont, reinterpret_cast<void**>(&F)))) {
    // The handle belongs to the font object and must not be deleted here. The object lives on in
    // FFont after F is released. Without a font the text uses whatever is selected in Dc.
    F->get_hFont(&Font);
    F->Release();
  }
  HGDIOBJ OldFont = Font ? SelectObject(Dc, Font) : nullptr;
  SetBkMode(Dc, TRANSPARENT);
  TEXTMETRICW Metrics = {};
  GetTextMetricsW(Dc, &Metrics);
  // The strip grows with a large font, so the text is not cut off, but is at least the 16 pixels
  // that the face leaves free.
  const int TextHeight = Metrics.tmHeight > 16 ? Metrics.tmHeight : 16;
  RECT Text = {R.left, R.bottom - TextHeight, R.right, R.bottom};
  std::wstring Shown = FCaption + L" " + std::to_wstring(FValue);
  DrawTextW(Dc, Shown.c_str(), -1, &Text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  if (OldFont) SelectObject(Dc, OldFont);
}

LRESULT CALLBACK DialWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  // CreateWindowExW passes the TDial as its last parameter, and this is the first chance to attach
  // it to the window. Messages that arrive before, or after WM_NCDESTROY has cleared it, go to the
  // default procedure.
  if (Msg == WM_NCCREATE)
    SetWindowLongPtrW(Wnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams));
  TDial* Dial = reinterpret_cast<TDial*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  return Dial ? Dial->WindowMessage(Wnd, Msg, WParam, LParam) : DefWindowProcW(Wnd, Msg, WParam, LParam);
}

LRESULT TDial::WindowMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  switch (Msg) {
  case WM_PAINT: {
    FPaintPending = false;  // a change from here on asks for the next paint
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(Wnd, &Ps);
    RECT R;
    GetClientRect(Wnd, &R);
    Paint(Dc, R);
    EndPaint(Wnd, &Ps);
    return 0;
  }
  case WM_ERASEBKGND:
    // Reports the background as erased: Paint fills the whole rectangle itself, and erasing first
    // would only flicker.
    return 1;
  case WM_GETDLGCODE:
    // Asks a dialog to leave the arrow keys to the control; it would otherwise use them to move
    // the focus.
    return DLGC_WANTARROWS;
  case WM_KEYDOWN:
    if (FUserMode && FEnabled) {
      if (WParam == VK_RIGHT || WParam == VK_UP) Turn(1);
      if (WParam == VK_LEFT || WParam == VK_DOWN) Turn(-1);
    }
    return 0;
  case WM_LBUTTONDOWN:
    if (FUserMode && FEnabled) {
      SetFocus(Wnd);
      AddRef();  // a handler may release the control
      Fire(EvClick, nullptr, 0);
      // The click handler may have deactivated the control, which clears FWindow; the needle then
      // stays where it is. The extra reference around this keeps the members readable until the
      // test is done.
      if (FWindow) Turn(1);
      Release();
    }
    return 0;
  case WM_NCDESTROY:
    // Cuts the link from window to object, so a late message cannot reach a TDial through it.
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
    break;
  }
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

HRESULT TDial::Activate(IOleClientSite* Site, LPCRECT Rect)
{
  // Already active: showing the window is enough, and the site is not told a second time.
  if (FWindow) {
    ShowWindow(FWindow, SW_SHOW);
    return S_OK;
  }
  if (!Site) return E_INVALIDARG;
  IOleInPlaceSite* InPlace = nullptr;
  if (FAILED(Site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&InPlace)))) return E_NOINTERFACE;
  // Compared with S_OK and not tested with FAILED, because a site refuses with S_FALSE, which
  // counts as a success code.
  if (InPlace->CanInPlaceActivate() != S_OK) {
    InPlace->Release();
    return E_FAIL;
  }
  HWND Parent = nullptr;
  if (FAILED(InPlace->GetWindow(&Parent))) {
    InPlace->Release();
    return E_FAIL;
  }
  InPlace->OnInPlaceActivate();
  IOleInPlaceFrame* Frame = nullptr;
  IOleInPlaceUIWindow* Doc = nullptr;
  RECT Pos = {0, 0, 100, 100}, Clip = {0, 0, 100, 100};
  OLEINPLACEFRAMEINFO Info = {sizeof Info, FALSE, nullptr, nullptr, 0};
  // The frame and document windows are not used and are released at once. The call is for the
  // position; if it fails, the 100 by 100 default stands.
  if (SUCCEEDED(InPlace->GetWindowContext(&Frame, &Doc, &Pos, &Clip, &Info))) {
    if (Frame) Frame->Release();
    if (Doc) Doc->Release();
  }
  // A rectangle passed with the verb wins over the one from the site.
  if (Rect) Pos = *Rect;
  FWindow = CreateWindowExW(0, L"CorvaneSampleDial", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                            Pos.left, Pos.top, Pos.right - Pos.left, Pos.bottom - Pos.top, Parent, nullptr, Module,
                            this);
  if (!FWindow) {
    // Takes back the OnInPlaceActivate above, so the site does not believe in a control without a
    // window.
    InPlace->OnInPlaceDeactivate();
    InPlace->Release();
    return E_FAIL;
  }
  // The reference from QueryInterface passes to the member here, which is why this path has no
  // Release; InPlaceDeactivate gives it back.
  FInPlaceSite = InPlace;
  return S_OK;
}

STDMETHODIMP TDial::Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* Exc,
                           UINT* ArgErr)
{
  if (!Params) return E_INVALIDARG;
  // A method call counts as a read, because script languages often send both flags for an
  // expression like Dial.Value. Put is tested first in the cases below. A read without a Result
  // does nothing and succeeds.
  const bool Get = (Flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0 && Params->cNamedArgs == 0;
  const bool Put = (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  VARIANT V;
  VariantInit(&V);
  if (Result) VariantInit(Result);
  auto Out = [&](VARTYPE Type) -> VARIANT* {
    if (!Result) return nullptr;
    V_VT(Result) = Type;
    return Result;
  };
  // The value a property put brings is the named argument DISPID_PROPERTYPUT, the first one.
  auto PutArg = [&](VARTYPE Type) -> HRESULT {
    if (Params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    return Arg(Params, 0, Type, V, ArgErr);
  };
  HRESULT Hr = S_OK;
  switch (Id) {
  case DispCaption:
    if (Put) {
      if (FAILED(Hr = PutArg(VT_BSTR))) return Hr;
      // A null BSTR is a valid empty string in automation, but std::wstring cannot be built from
      // null.
      FCaption = V_BSTR(&V) ? V_BSTR(&V) : L"";
      VariantClear(&V);
      Changed();
    } else if (Get && Result)
      V_BSTR(Out(VT_BSTR)) = SysAllocString(FCaption.c_str());
    return S_OK;
  case DispValue:
    if (Put) {
      if (FAILED(Hr = PutArg(VT_I4))) return Hr;
      // A value set from outside is refused when out of range, while StepBy and the keys are
      // clamped by SetValue. Setting 101 raises the exception; stepping by 10 from 95 ends at 100.
      // A put that a handler cancels still returns S_OK.
      if (V_I4(&V) < 0 || V_I4(&V) > Maximum) return Fail(Exc, L"Value out of range");
      SetValue(V_I4(&V));
    } else if (Get && Result)
      V_I4(Out(VT_I4)) = FValue;
    return S_OK;
  case DispStyle:
  case DispUnits: {
    long& Field = Id == DispStyle ? FStyle : FUnits;
    if (Put) {
      if (FAILED(Hr = PutArg(VT_I4))) return Hr;
      // Style and Units share the range 0 to 2. GetDisplayString relies on it for its table
      // access.
      if (V_I4(&V) < 0 || V_I4(&V) > 2) return Fail(Exc, L"Invalid property value");
      Field = V_I4(&V);
      Changed();
    } else if (Get && Result)
      V_I4(Out(VT_I4)) = Field;
    return S_OK;
  }
  case DispBackColor:
  case DispNeedleColor: {
    OLE_COLOR& Field = Id == DispBackColor ? FBackColor : FNeedleColor;
    if (Put) {
      if (FAILED(Hr = PutArg(VT_UI4))) return Hr;
      Field = V_UI4(&V);
      Changed();
    } else if (Get && Result)
      V_UI4(Out(VT_UI4)) = Field;
    return S_OK;
  }
  case DispFont:
  case DispPicture: {
    IDispatch*& Field = Id == DispFont ? reinterpret_cast<IDispatch*&>(FFont) : reinterpret_cast<IDispatch*&>(FPicture);
    const IID& Wanted = Id == DispFont ? IID_IFontDisp : IID_IPictureDisp;
    if (Put) {
      if (FAILED(Hr = PutArg(VT_DISPATCH))) return Hr;
      IDispatch* New = nullptr;
      // The query refuses an object of the wrong kind, such as a picture given as a font. A null
      // object passes with New left null and clears the property.
      if (V_DISPATCH(&V) && FAILED(V_DISPATCH(&V)->QueryInterface(Wanted, reinterpret_cast<void**>(&New)))) {
        VariantClear(&V);
        return DISP_E_TYPEMISMATCH;
      }
      // New holds its own reference by now, so the argument can go before the old object is
      // released, even if both are the same object.
      VariantClear(&V);
      if (Field) Field->Release();
      Field = New;
      Changed();
    } else if (Get && Result) {
      V_DISPATCH(Out(VT_DISPATCH)) = Field;
      // The caller of Invoke gets a reference of its own, which clearing the result releases.
      if (Field) Field->AddRef();
    }
    return S_OK;
  }
  case DispMaximum:
  case DispTurns:
    if (Put) return DISP_E_MEMBERNOTFOUND;  // read-only
    if (Get && Result) V_I4(Out(VT_I4)) = Id == DispMaximum ? Maximum : FTurns;
    return S_OK;
  case DispStep:
    if (Put) {
      if (FAILED(Hr = PutArg(VT_R8))) return Hr;
      FStep = V_R8(&V);
      Changed();
    } else if (Get && Result)
      V_R8(Out(VT_R8)) = FStep;
    return S_OK;
  case DispEnabled:
    if (Put) {
      if (FAILED(Hr = PutArg(VT_BOOL))) return Hr;
      FEnabled = V_BOOL(&V) != VARIANT_FALSE;
      Changed();
    } else if (Get && Result)
      V_BOOL(Out(VT_BOOL)) = FEnabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  case DispSecret:
    if (Put) {
      if (FAILED(Hr = PutArg(VT_I4))) return Hr;
      FSecret = V_I4(&V);
    } else if (Get && Result)
      V_I4(Out(VT_I4)) = FSecret;
    return S_OK;
  case DispReset:
    if (!(Flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (Params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    Reset();
    return S_OK;
  case DispStepBy:
    if (!(Flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (Params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // The step is a whole number here, while Turn multiplies it by FStep: StepBy(3) with a step of
    // 2.5 moves by 7.5, rounded to 8.
    if (FAILED(Hr = Arg(Params, 0, VT_I4, V, ArgErr))) return Hr;
    Turn(V_I4(&V));
    return S_OK;
  default:
    return DISP_E_MEMBERNOTFOUND;
  }
}

STDMETHODIMP TDial::Save(LPSTREAM Stream, BOOL ClearDirty)
{
  // The record is built in memory first, so the checksum can cover it and a failure while
  // collecting writes nothing to the stream. The order of the fields is the format: Load reads
  // them in the same order, and a new field needs a new version.
  TStateWriter W;
  W.Put(StreamMagic);
  W.Put(StreamVersion);
  W.PutText(FCaption);
  W.Put(static_cast<int32_t>(FValue));
  W.Put(static_cast<int32_t>(FStyle));
  W.Put(static_cast<int32_t>(FUnits));
  W.Put(static_cast<int32_t>(FTurns));
  W.Put(static_cast<int32_t>(FSecret));
  W.Put(FStep);
  W.Put(static_cast<uint8_t>(FEnabled));
  W.Put(static_cast<uint32_t>(FBackColor));
  W.Put(static_cast<uint32_t>(FNeedleColor));
  BSTR Name = nullptr;
  CY Size = {{0, 0}};
  BOOL Bold = FALSE, Italic = FALSE, Underline = FALSE, Strike = FALSE;
  SHORT Charset = 0;
  IFont* F = nullptr;
  if (FFont && SUCCEEDED(FFont->QueryInterface(IID_IFont, reinterpret_cast<void**>(&F)))) {
    F->get_Name(&Name);
    F->get_Size(&Size);
    F->get_Bold(&Bold);
    F->get_Italic(&Italic);
    F->get_Underline(&Underline);
    F->get_Strikethrough(&Strike);
    F->get_Charset(&Charset);
    F->Release();
  }
  // Without a font an empty name and zeros are written, so the record has the same fields in any
  // case.
  W.PutText(Name ? Name : L"");
  SysFreeString(Name);
  W.Put(Size.int64);
  W.Put(static_cast<uint8_t>(Bold ? 1 : 0));
  W.Put(static_cast<uint8_t>(Italic ? 1 : 0));
  W.Put(static_cast<uint8_t>(Underline ? 1 : 0));
  W.Put(static_cast<uint8_t>(Strike ? 1 : 0));
  W.Put(static_cast<int16_t>(Charset));
  std::vector<uint8_t> Picture;
  if (HRESULT Hr = SavePicture(Picture); FAILED(Hr)) return Hr;
  W.Put(static_cast<uint32_t>(Picture.size()));
  W.Bytes.insert(W.Bytes.end(), Picture.begin(), Picture.end());
  // Covers everything before it, magic number and picture included, so it must be the last field
  // added.
  W.Put(Checksum(W.Bytes.data(), W.Bytes.size()));
  ULONG Written = 0;
  HRESULT Hr = Stream->Write(W.Bytes.data(), static_cast<ULONG>(W.Bytes.size()), &Written);
  if (FAILED(Hr)) return Hr;
  if (Written != W.Bytes.size()) return STG_E_MEDIUMFULL;
  // Only after the full record is written; a failed save leaves the control dirty, so the host can
  // try again.
  if (ClearDirty) FDirty = false;
  return S_OK;
}

STDMETHODIMP TDial::Load(LPSTREAM Stream)
{
  // The record's length is not stored: read the header and text lengths as they come.
  std::vector<uint8_t> Bytes;
  uint8_t Chunk[512];
  for (;;) {
    ULONG Got = 0;
    HRESULT Hr = Stream->Read(Chunk, sizeof Chunk, &Got);
    if (FAILED(Hr)) return Hr;
    Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
    // A short read means the end of the stream. The limit of about 1 MiB stops a long stream from
    // being pulled into memory whole.
    if (Got < sizeof Chunk || Bytes.size() > (1u << 20)) break;
  }
  TStateReader R{Bytes.data(), Bytes.size()};
  uint32_t Magic = 0, Version = 0, Sum = 0;
  int32_t Value, Style, Units, Turns, Secret;
  double Step;
  uint8_t Enabled, Bold, Italic, Underline = 0, Strike = 0;
  int16_t Charset = ANSI_CHARSET;
  uint32_t Back, NeedleC, PictureSize = 0;
  int64_t Size;
  std::wstring Caption, FontName;
  // Reads stop at the first field that fails, and the order is the one Save writes. Everything
  // goes to locals, so a record refused anywhere in this method leaves the control as it was.
  if (!R.Get(Magic) || Magic != StreamMagic || !R.Get(Version) || Version < 1 || Version > StreamVersion ||
      !R.GetText(Caption) || !R.Get(Value) || !R.Get(Style) || !R.Get(Units) || !R.Get(Turns) || !R.Get(Secret) ||
      !R.Get(Step) || !R.Get(Enabled) || !R.Get(Back) || !R.Get(NeedleC) || !R.GetText(FontName) || !R.Get(Size) ||
      !R.Get(Bold) || !R.Get(Italic))
    return STG_E_DOCFILECORRUPT;
  const uint8_t* PictureBytes = nullptr;
  if (Version >= 2) {
    // Version 1 ends after the italic flag. The defaults set above then stand for the font's
    // details, and no picture is loaded. PictureSize is checked against the bytes left before the
    // reader skips over it.
    if (!R.Get(Underline) || !R.Get(Strike) || !R.Get(Charset) || !R.Get(PictureSize) || PictureSize > R.Left)
      return STG_E_DOCFILECORRUPT;
    PictureBytes = R.P;
    R.P += PictureSize;
    R.Left -= PictureSize;
  }
  // The length of what was read so far, taken before the checksum itself is read. It ends where
  // the checksum begins, even when other data follows the record.
  const size_t Signed = Bytes.size() - R.Left;
  // The ranges are checked as well as the checksum, because Paint, SetValue and GetDisplayString
  // trust these members to lie within them.
  if (!R.Get(Sum) || Sum != Checksum(Bytes.data(), Signed) || Value < 0 || Value > Maximum || Style < 0 ||
      Style > 2 || Units < 0 || Units > 2)
    return STG_E_DOCFILECORRUPT;
  IPictureDisp* Picture = nullptr;
  if (PictureSize > 0) {
    if (HRESULT Hr = LoadPicture(PictureBytes, PictureSize, Picture); FAILED(Hr)) return STG_E_DOCFILECORRUPT;
  }
  // Give back what follows the record, so a container reading further finds its own data.
  LARGE_INTEGER Back2;
  // Reading goes in chunks of 512 and may run past the record. With a record of 700 bytes and 100
  // more behind it, R.Left is 100 here and the stream moves back by 100.
  Back2.QuadPart = -static_cast<LONGLONG>(R.Left);
  Stream->Seek(Back2, STREAM_SEEK_CUR, nullptr);
  FCaption = Caption;
  FValue = Value;
  FStyle = Style;
  FUnits = Units;
  FTurns = Turns;
  FSecret = Secret;
  FStep = Step;
  FEnabled = Enabled != 0;
  FBackColor = Back;
  FNeedleColor = NeedleC;
  IFont* F = nullptr;
  if (FFont && SUCCEEDED(FFont->QueryInterface(IID_IFont, reinterpret_cast<void**>(&F)))) {
    BSTR Name = SysAllocString(FontName.c_str());
    F->put_Name(Name);
    SysFreeString(Name);
    CY Cy;
    Cy.int64 = Size;
    F->put_Size(Cy);
    F->put_Bold(Bold != 0);
    F->put_Italic(Italic != 0);
    F->put_Underline(Underline != 0);
    F->put_Strikethrough(Strike != 0);
    F->put_Charset(Charset);
    F->Release();
  }
  if (FPicture) FPicture->Release();
  FPicture = Picture;
  // The state now equals the stored one. For that reason only Repaint is called, as Changed would
  // mark it dirty again.
  FDirty = false;
  Repaint();
  return S_OK;
}

// The class that is registered as a control but whose creation always fails, and the automation object
// that is no control (IDispatch only).
class TCounter : public IDispatch {
public:
  TCounter() { ++LiveObjects; }
  virtual ~TCounter() { --LiveObjects; }
  STDMETHODIMP QueryInterface(REFIID Iid, void** Obj) override
  {
    *Obj = nullptr;
    if (Iid != IID_IUnknown && Iid != IID_IDispatch) return E_NOINTERFACE;
    *Obj = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
  STDMETHODIMP_(ULONG) Release() override
  {
    ULONG N = --FRefs;
    if (N == 0) delete this;
    return N;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* Count) override
  {
    *Count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // The object offers no names and no members; it exists to be created, counted and released as
  // something that is not a control.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
  {
    return DISP_E_MEMBERNOTFOUND;
  }

private:
  std::atomic<ULONG> FRefs{1};
};

class TFactory : public IClassFactory {
public:
  explicit TFactory(const CLSID& Id) : FId(Id) {}
  STDMETHODIMP QueryInterface(REFIID Iid, void** Obj) override
  {
    *Obj = nullptr;
    if (Iid != IID_IUnknown && Iid != IID_IClassFactory) return E_NOINTERFACE;
    *Obj = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override
  {
    // The factories are global objects and are not deleted, so a reference only keeps the module
    // loaded. The returned 2 and 1 are mere placeholders for a count; callers may not rely on such
    // values.
    ++ServerLocks;
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override
  {
    --ServerLocks;
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* Outer, REFIID Iid, void** Obj) override
  {
    *Obj = nullptr;
    if (Outer) return CLASS_E_NOAGGREGATION;
    // Comes before any object is made, so a failed creation leaves LiveObjects unchanged.
    if (FId == CLSID_FailingDial) return E_OUTOFMEMORY;
    // The detour through IDispatch picks one of the Dial's many IUnknown bases, the same one its
    // QueryInterface answers with.
    IUnknown* Made = FId == CLSID_Dial ? static_cast<IUnknown*>(static_cast<IDispatch*>(new TDial))
                                       : static_cast<IUnknown*>(new TCounter);
    HRESULT Hr = Made->QueryInterface(Iid, Obj);
    // Drops the reference the object was born with. After a successful query the caller's is the
    // only one left; after a failed one this deletes the object.
    Made->Release();
    return Hr;
  }
  STDMETHODIMP LockServer(BOOL Lock) override
  {
    ServerLocks += Lock ? 1 : -1;
    return S_OK;
  }

private:
  CLSID FId;
};

TFactory DialFactory(CLSID_Dial), FailingFactory(CLSID_FailingDial), CounterFactory(CLSID_Counter);

std::wstring GuidText(const GUID& Id)
{
  // The text form has 38 characters with its braces, and the terminator makes 39.
  wchar_t Text[40];
  StringFromGUID2(Id, Text, 40);
  return Text;
}

// Creates the key and any missing parents under HKEY_CLASSES_ROOT, then writes one string. A null
// Name sets the key's default value.
LONG SetKey(const std::wstring& Key, const wchar_t* Name, const std::wstring& Value)
{
  HKEY K;
  LONG Rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr);
  if (Rc != ERROR_SUCCESS) return Rc;
  // The size is in bytes and includes the terminator: "1.0" is written as 8 bytes.
  Rc = RegSetValueExW(K, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                      static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(K);
  return Rc;
}

struct TClassEntry {
  const CLSID* Id;
  const wchar_t* Name;
  const wchar_t* ProgID;
  // Tells whether the class gets the control keys and the Controls category; the Counter must not
  // show up in a host's list of controls.
  bool Control;
};
const TClassEntry Classes[] = {
    {&CLSID_Dial, L"Corvane Sample Dial", L"CorvaneSample.Dial", true},
    {&CLSID_FailingDial, L"Corvane Sample Failing Dial", L"CorvaneSample.FailingDial", true},
    {&CLSID_Counter, L"Corvane Sample Counter", L"CorvaneSample.Counter", false},
};

HRESULT RegisterClassKeys(const TClassEntry& C)
{
  const std::wstring Path = ModulePath(), Id = GuidText(*C.Id), Key = L"CLSID\\" + Id;
  // The versioned name, such as CorvaneSample.Dial.1, goes under the class, and CurVer leads to it
  // from the plain name. Both names lead to the same class id.
  const std::wstring ProgID = std::wstring(C.ProgID) + L".1";
  // The first failure stops the chain and its code is returned; keys written before it stay. They
  // can be removed by DllUnregisterServer, which does not need a full set.
  LONG Rc = SetKey(Key, nullptr, C.Name);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\InprocServer32", nullptr, Path);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\ProgID", nullptr, ProgID);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\VersionIndependentProgID", nullptr, C.ProgID);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\TypeLib", nullptr, GuidText(LIBID_Sample));
  if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\Version", nullptr, L"1.0");
  if (Rc == ERROR_SUCCESS) Rc = SetKey(ProgID + L"\\CLSID", nullptr, Id);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(C.ProgID + std::wstring(L"\\CLSID"), nullptr, Id);
  if (Rc == ERROR_SUCCESS) Rc = SetKey(C.ProgID + std::wstring(L"\\CurVer"), nullptr, ProgID);
  if (C.Control) {
    if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\Control", nullptr, L"");
    if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\ToolboxBitmap32", nullptr, Path + L",1");
    if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\MiscStatus", nullptr, L"0");
    // The sum of the flags that GetMiscStatus returns: 131072 + 256 + 128 + 16 + 1. Hosts may read
    // it here without creating the control, so both places must change together. The key's name 1
    // is the content aspect.
    if (Rc == ERROR_SUCCESS) Rc = SetKey(Key + L"\\MiscStatus\\1", nullptr, L"131473");
  }
  return HRESULT_FROM_WIN32(Rc);
}

void RemoveClassKeys(const TClassEntry& C)
{
  // Results are ignored, so a class that was only partly registered is still removed as far as it
  // exists.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(*C.Id)).c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(C.ProgID) + L".1").c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, C.ProgID);
}

// Runs Work with the system's category manager and releases it afterwards. Work is a plain
// function pointer, so the lambdas passed in cannot capture anything. COM must be initialised on
// the calling thread.
HRESULT WithCategories(HRESULT (*Work)(ICatRegister*))
{
  ICatRegister* Cats = nullptr;
  HRESULT Hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                reinterpret_cast<void**>(&Cats));
  if (FAILED(Hr)) return Hr;
  Hr = Work(Cats);
  Cats->Release();
  return Hr;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID)
{
  if (Reason == DLL_PROCESS_ATTACH) {
    Module = Instance;
    DisableThreadLibraryCalls(Instance);
    WNDCLASSW Class = {};
    // A change of size invalidates the whole window, since the face and the needle scale with it.
    Class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    Class.lpfnWndProc = DialWindowProc;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = L"CorvaneSampleDial";
    RegisterClassW(&Class);
  } else if (Reason == DLL_PROCESS_DETACH)
    UnregisterClassW(L"CorvaneSampleDial", Instance);
  return TRUE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID Id, REFIID Iid, void** Obj)
{
  *Obj = nullptr;
  TFactory* F = Id == CLSID_Dial ? &DialFactory : Id == CLSID_FailingDial ? &FailingFactory
                : Id == CLSID_Counter ? &CounterFactory : nullptr;
  if (!F) return CLASS_E_CLASSNOTAVAILABLE;
  // QueryInterface takes the reference that keeps the module loaded until the caller releases the
  // factory.
  return F->QueryInterface(Iid, Obj);
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
  return LiveObjects == 0 && ServerLocks == 0 ? S_OK : S_FALSE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer()
{
  ITypeLib* Lib = nullptr;
  // Registers the type library first; if that fails no class key is written. The pointer itself is
  // not needed.
  HRESULT Hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_REGISTER, &Lib);
  if (FAILED(Hr)) return Hr;
  Lib->Release();
  for (const TClassEntry& C : Classes)
    if (FAILED(Hr = RegisterClassKeys(C))) return Hr;
  return WithCategories([](ICatRegister* Cats) {
    CATEGORYINFO Info = {CATID_Controls, 0x409, L"Controls"};
    HRESULT Hr = Cats->RegisterCategories(1, &Info);
    // Hr carries over from one class to the next, so the first failure skips the remaining ones
    // and becomes the result.
    for (const TClassEntry& C : Classes)
      if (SUCCEEDED(Hr) && C.Control) Hr = Cats->RegisterClassImplCategories(*C.Id, 1, const_cast<CATID*>(&CATID_Controls));
    return Hr;
  });
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer()
{
  // The categories go before the class keys, as they are stored below them. Failures are ignored
  // throughout, so removing a control that is partly or not at all registered reports success.
  WithCategories([](ICatRegister* Cats) {
    for (const TClassEntry& C : Classes)
      if (C.Control) Cats->UnRegisterClassImplCategories(*C.Id, 1, const_cast<CATID*>(&CATID_Controls));
    return S_OK;
  });
  for (const TClassEntry& C : Classes) RemoveClassKeys(C);
  UnRegisterTypeLib(LIBID_Sample, 1, 0, 0, SYS_WIN64);
  return S_OK;
}

// How many of the server's objects are alive: the tests check that a host leaves none behind.
__declspec(dllexport) LONG STDAPICALLTYPE SampleLiveObjects() { return LiveObjects; }

}  // extern "C"
