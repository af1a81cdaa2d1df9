// TOleControl and the site it gives its control: the client site with the ambient properties, the in-place
// site (this control's window), the control site, and the frame (the form's window, a separate object
// shared with the OLE container's site).
#include "platform/ole/OleCtrls.h"

#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/ole/OleFrame.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinUtils.h"

namespace {

// Shared by all holders and set just on success, so that after a failed OleInitialize the next
// TOleControl tries again.
bool OleStarted = false;

// Clears the variable before releasing, so code that runs during Release already sees null and
// cannot use or release the reference a second time.
template <class I>
void ReleaseAndNil(I*& Ref)
{
  if (!Ref) return;
  I* Held = Ref;
  Ref = nullptr;
  Held->Release();
}

GUID ToGuid(const TGUID& G)
{
  GUID R;
  std::memcpy(&R, &G, sizeof R);
  return R;
}

// At 96 pixels to the inch, 192 pixels become 5080 hundredths of a millimetre.
Integer PixelsToHimetric(Integer Value) { return MulDiv(Value, 2540, ScreenLogPixels()); }

}  // namespace

namespace OleCtrlsDetail {

// One object answers for the four interfaces its control asks of a host. It is counted by
// reference and may outlive the TOleControl when the control keeps a reference, so methods that
// need the holder test FControl first.
class TControlSite final : public IOleClientSite, public IOleInPlaceSite, public IOleControlSite, public IDispatch {
public:
  explicit TControlSite(TOleControl* Control) : FControl(Control) {}
  // The holder goes: later calls of the control find nobody.
  void Detach()
  {
    FControl = nullptr;
    if (FFrame) FFrame->Detach();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    // IUnknown is answered through IOleClientSite each time: COM compares objects by that pointer,
    // and each of the four bases would give a different one. The caller's reference is added
    // below, after a match.
    if (Iid == IID_IUnknown || Iid == IID_IOleClientSite) *Object = static_cast<IOleClientSite*>(this);
    else if (Iid == IID_IOleWindow || Iid == IID_IOleInPlaceSite) *Object = static_cast<IOleInPlaceSite*>(this);
    else if (Iid == IID_IOleControlSite) *Object = static_cast<IOleControlSite*>(this);
    else if (Iid == IID_IDispatch) *Object = static_cast<IDispatch*>(this);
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
    const ULONG Count = --FRefCount;
    if (Count == 0) delete this;
    return Count;
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** Moniker) override
  {
    *Moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** Container) override
  {
    *Container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow and IOleInPlaceSite: the window is the holder's own.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Wnd) override
  {
    *Wnd = FControl && FControl->HandleAllocated() ? FControl->Handle() : nullptr;
    return *Wnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  // S_FALSE refuses activation once the holder is gone.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return FControl ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc, RECT* PosRect,
                                             RECT* ClipRect, OLEINPLACEFRAMEINFO* FrameInfo) override
  {
    *Frame = nullptr;
    *Doc = nullptr;
    if (!FControl || !FControl->HandleAllocated()) return E_FAIL;
    TCustomForm* Form = GetParentForm(FControl);
    HWND FrameWindow = Form ? Form->Handle() : FControl->Handle();
    // The frame is made at the first request and kept; later calls just point it at the current
    // window, since the form's window can be a new one by then.
    if (FFrame) FFrame->SetWindow(FrameWindow);
    else FFrame = new TOleFormFrame(FrameWindow);
    // This reference is for the control, which releases it; the site's own lasts until its
    // destructor.
    FFrame->AddRef();
    *Frame = FFrame;
    // The rectangles are in coordinates of the holder's window, so they begin at 0, 0 and cover
    // its client area.
    const TRect Client = FControl->ClientRect();
    *PosRect = RECT{0, 0, Client.Right, Client.Bottom};
    *ClipRect = *PosRect;
    FrameInfo->fMDIApp = FALSE;
    FrameInfo->hwndFrame = FrameWindow;
    FrameInfo->haccel = nullptr;
    FrameInfo->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT PosRect) override
  {
    // The control's wish is granted unchanged, with the same rectangle for position and clipping.
    // Until Activate has stored FInPlaceObject, the request is accepted without effect.
    if (FControl && FControl->FInPlaceObject) FControl->FInPlaceObject->SetObjectRects(PosRect, PosRect);
    return S_OK;
  }

  // IOleControlSite
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** Disp) override
  {
    *Disp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  // S_FALSE says that the site did not use the key, so the control goes on with it.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch: the ambient properties.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override
  {
    *Count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** Info) override
  {
    *Info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS*, VARIANT* Result, EXCEPINFO*,
                                   UINT*) override
  {
    // Ambient properties can be read but not set or called, and a read needs somewhere to put the
    // value.
    if (!(Flags & DISPATCH_PROPERTYGET) || !Result) return DISP_E_MEMBERNOTFOUND;
    VariantInit(Result);
    switch (Id) {
    case DISPID_AMBIENT_USERMODE:
      V_VT(Result) = VT_BOOL;
      // Designing gives False; running, and a site whose holder has gone, give True.
      V_BOOL(Result) = FControl && FControl->Designing() ? VARIANT_FALSE : VARIANT_TRUE;
      return S_OK;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_MESSAGEREFLECT:
      V_VT(Result) = VT_BOOL;
      V_BOOL(Result) = VARIANT_FALSE;
      return S_OK;
    case DISPID_AMBIENT_LOCALEID:
      V_VT(Result) = VT_I4;
      V_I4(Result) = LONG(GetUserDefaultLCID());
      return S_OK;
    default:
      // Tells the control that this host does not offer the property.
      return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  // Private, so that the site can be destroyed through Release alone and not while the control
  // still holds a reference.
  ~TControlSite()
  {
    if (FFrame) FFrame->Release();
  }
  TOleControl* FControl;
  TOleFormFrame* FFrame = nullptr;
  ULONG FRefCount = 1;
};

}  // namespace OleCtrlsDetail

using OleCtrlsDetail::TControlSite;

CORVANE_PUBLISHED(TOleControl, C) {}

TOleControl::TOleControl(TComponent* AOwner) : TWinControl(AOwner)
{
  if (!OleStarted) OleStarted = SUCCEEDED(OleInitialize(nullptr));
}

TOleControl::~TOleControl() { DestroyControl(); }

bool TOleControl::Designing() const { return ComponentState().Contains(csDesigning); }

// InitControlData is virtual and implemented by the derived class, so this cannot run from
// TOleControl's own constructor. The new control is neither initialised nor active yet: InitNew or
// LoadData does that next.
void TOleControl::CreateControl()
{
  InitControlData();
  if (!FControlData) return;  // a description without a class: nothing to host
  const TGUID Class = FControlData->ClassID;
  // OleCheck throws for this code, so an unregistered class does not get as far as being created.
  if (!IsRegisteredControl(Class)) OleCheck(REGDB_E_CLASSNOTREG);
  const GUID Id = ToGuid(Class);
  IOleObject* Object = nullptr;
  OleCheck(CoCreateInstance(Id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&Object)));
  FOleObject = Object;
  FSite = new TControlSite(this);
  FOleObject->GetMiscStatus(DVASPECT_CONTENT, &FMiscStatus);
  // Controls with this flag want the site, and through it the ambient properties, before their
  // state is set up. The others receive it in InitNew or LoadData, after the state.
  if (FMiscStatus & OLEMISC_SETCLIENTSITEFIRST) FOleObject->SetClientSite(static_cast<IOleClientSite*>(FSite));
  // A control without IDispatch is still hosted; OleObject then returns nullptr.
  if (FAILED(FOleObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&FDispatch)))) FDispatch = nullptr;
}

// The order matters: the control leaves its window, closes and lets go of the site while the site
// still knows this holder. The site is detached and released last, as the control may keep it
// alive after that.
void TOleControl::DestroyControl()
{
  if (!FOleObject) return;
  Deactivate();
  FOleObject->Close(OLECLOSE_NOSAVE);
  FOleObject->SetClientSite(nullptr);
  ReleaseAndNil(FDispatch);
  ReleaseAndNil(FOleObject);
  FSite->Detach();
  FSite->Release();
  FSite = nullptr;
}

void TOleControl::InitNew()
{
  // A control already set up by InitNew or LoadData keeps its state.
  if (!FOleObject || FInitialized) return;
  IPersistStreamInit* Persist = nullptr;
  if (SUCCEEDED(FOleObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&Persist)))) {
    const HRESULT Result = Persist->InitNew();
    // Released before the check, which may throw. A refusal leaves FInitialized false, so the
    // control is not activated.
    Persist->Release();
    OleCheck(Result);
  }
  // Reached as well by a control without IPersistStreamInit, which has no state to set up.
  FInitialized = true;
  if (!(FMiscStatus & OLEMISC_SETCLIENTSITEFIRST)) FOleObject->SetClientSite(static_cast<IOleClientSite*>(FSite));
  // Without a window yet, CreateHandle activates the control later.
  if (HandleAllocated()) Activate();
}

void TOleControl::LoadData(const std::vector<Byte>& Data)
{
  if (!FOleObject) return;
  LoadControlData(FOleObject, Data);
  // The first load takes the place of InitNew and also hands over the site and activates. A later
  // load changes the state alone. If the load throws, the flag is unchanged.
  const bool WasInitialized = FInitialized;
  FInitialized = true;
  if (!WasInitialized) {
    if (!(FMiscStatus & OLEMISC_SETCLIENTSITEFIRST)) FOleObject->SetClientSite(static_cast<IOleClientSite*>(FSite));
    if (HandleAllocated()) Activate();
  }
}

std::vector<Byte> TOleControl::SaveData()
{
  // E_UNEXPECTED is a failure, so this throws when there is no control to save.
  if (!FOleObject) OleCheck(E_UNEXPECTED);
  return SaveControlData(FOleObject);
}

void TOleControl::Activate()
{
  // The conditions may come true in either order, state first or window first, so several places
  // call this and it does nothing until all of them hold. A second call on an active control has
  // no effect.
  if (!FOleObject || !FInitialized || FInPlaceObject || !HandleAllocated()) return;
  const TRect Client = ClientRect();
  SIZEL Extent{PixelsToHimetric(Client.Right), PixelsToHimetric(Client.Bottom)};
  FOleObject->SetExtent(DVASPECT_CONTENT, &Extent);
  IOleInPlaceObject* InPlace = nullptr;
  // A control without this interface stays inactive, and PaintWindow draws it instead.
  if (FAILED(FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&InPlace)))) return;
  RECT Pos{0, 0, Client.Right, Client.Bottom};
  // While this runs the control calls back into the site for its window and frame. FInPlaceObject
  // is set after success, so a failed activation leaves the holder in its drawn state.
  if (FAILED(FOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(FSite), 0, Handle(),
                                &Pos))) {
    InPlace->Release();
    return;
  }
  FInPlaceObject = InPlace;
  HWND Window = nullptr;
  // A control that reports no window gets no mouse hook and no key handling, but counts as active
  // in place.
  if (SUCCEEDED(FInPlaceObject->GetWindow(&Window)) && Window) {
    FControlWindow = Window;
    HookControlWindow();
  }
}

void TOleControl::Deactivate()
{
  if (!FInPlaceObject) return;
  // The hook goes first, because deactivating may destroy the window it sits on.
  UnhookControlWindow();
  FInPlaceObject->InPlaceDeactivate();
  ReleaseAndNil(FInPlaceObject);
  FControlWindow = nullptr;
}

namespace {
// The control's window while designed: transparent to the mouse, so that the designer gets it.
LRESULT CALLBACK DesignedControlProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR)
{
  // HTTRANSPARENT sends the hit test on to the window beneath, which is the holder's; its WndProc
  // answers the same while designing, so the mouse reaches the parent.
  if (Msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefSubclassProc(Wnd, Msg, WParam, LParam);
}
}  // namespace

void TOleControl::HookControlWindow()
{
  // The procedure and the number 1 together identify the subclass; UnhookControlWindow must pass
  // the same pair.
  if (FControlWindow && Designing()) SetWindowSubclass(FControlWindow, DesignedControlProc, 1, 0);
}

void TOleControl::UnhookControlWindow()
{
  // The control may have destroyed its window already. Removing a subclass that was not set, as at
  // run, does no harm.
  if (FControlWindow && IsWindow(FControlWindow)) RemoveWindowSubclass(FControlWindow, DesignedControlProc, 1);
}

void TOleControl::CreateHandle()
{
  TWinControl::CreateHandle();
  // Comes after the inherited call because Activate needs the window to exist.
  Activate();
}

void TOleControl::DestroyWnd()
{
  // The control's window lies inside this one, so the control has to leave before this window is
  // destroyed.
  Deactivate();
  TWinControl::DestroyWnd();
}

void TOleControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A size set before initialisation is not lost: Activate passes the client size on.
  if (!FOleObject || !FInitialized) return;
  // Width and Height are read back after the inherited call, so the control gets the size that was
  // really taken. The extent is in HIMETRIC, the rectangle below in pixels.
  SIZEL Extent{PixelsToHimetric(Width()), PixelsToHimetric(Height())};
  FOleObject->SetExtent(DVASPECT_CONTENT, &Extent);
  if (FInPlaceObject) {
    RECT Pos{0, 0, Width(), Height()};
    FInPlaceObject->SetObjectRects(&Pos, &Pos);
  }
}

namespace {
// Whether the window with the focus asks for the key itself (WM_GETDLGCODE), before the form's dialog keys.
bool WantsKey(HWND Focus, const MSG& Msg)
{
  // The message itself goes along, so a window can answer for this one key with DLGC_WANTMESSAGE.
  const LRESULT Code = SendMessageW(Focus, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Msg));
  if (Code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return true;
  // Decided before the switch because a character message carries a character code, not a key
  // code: "%" is 0x25, the same number as VK_LEFT.
  if (Msg.message == WM_CHAR || Msg.message == WM_SYSCHAR) return (Code & DLGC_WANTCHARS) != 0;
  switch (Msg.wParam) {
  case VK_TAB:
    return (Code & DLGC_WANTTAB) != 0;
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN:
    return (Code & DLGC_WANTARROWS) != 0;
  default:
    return false;
  }
}
}  // namespace

// At run a key for the control goes to its accelerators first, then to its window when the window wants
// it, and only then to the form's dialog keys.
bool TOleControl::ControlTakesKey(TMessage& Message)
{
  HWND Focus = GetFocus();
  // The focus may be on the control's window or on one nested in it; with the focus elsewhere the
  // key is none of its business.
  if (!FControlWindow || !Focus || (Focus != FControlWindow && !IsChild(FControlWindow, Focus))) return false;
  // Subtracting CN_BASE restores the original message, such as WM_KEYDOWN, which the control and
  // its window understand.
  MSG Msg{Focus, UINT(Message.Msg - CN_BASE), Message.WParam, Message.LParam, GetMessageTime(), {}};
  IOleInPlaceActiveObject* Active = nullptr;
  if (SUCCEEDED(FOleObject->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&Active)))) {
    const HRESULT Translated = Active->TranslateAccelerator(&Msg);
    Active->Release();
    // S_OK means that the control used the key; other answers, S_FALSE included, leave it to the
    // next step.
    if (Translated == S_OK) {
      // A result of 1 reports the key as used up, in contrast to the 0 below.
      Message.Result = 1;
      return true;
    }
  }
  if (!WantsKey(Focus, Msg)) return false;
  Message.Result = 0;  // not taken here: the message loop hands it to the control's window
  return true;
}

void TOleControl::WndProc(TMessage& Message)
{
  if (Message.Msg == WM_NCHITTEST && Designing()) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  // ControlTakesKey stands last because it acts on the key and reads FOleObject, which is set
  // whenever FInPlaceObject is. When it declines, the inherited handling and the form's dialog
  // keys get their turn.
  if (Message.Msg >= CN_BASE + WM_KEYFIRST && Message.Msg <= CN_BASE + WM_KEYLAST && FInPlaceObject &&
      !Designing() && ControlTakesKey(Message))
    return;
  TWinControl::WndProc(Message);
}

void TOleControl::PaintWindow(HDC DC)
{
  // A control active in place paints in its own window, so drawing it here as well would be double
  // work.
  if (!FOleObject || FInPlaceObject) return;
  const TRect Client = ClientRect();
  RECT R{0, 0, Client.Right, Client.Bottom};
  OleDraw(FOleObject, DVASPECT_CONTENT, DC, &R);
}
