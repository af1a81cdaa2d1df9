// Unit ocax: the ActiveX holder, its hosted control and its event sink.
#include "designer/ocax.h"

#include <ocidl.h>

#include <cstring>
#include <map>

#include "foundation/OCGenAxText.h"
#include "foundation/OCGenFiles.h"
#include "foundation/OCGenHooks.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {

// Lines waiting to be told to the user. Holders add one when they become placeholders or cannot
// save their state, and TakeAxHolderReport empties the list.
std::vector<String> HolderReport;

// Copies the bytes as they stand, which relies on TGUID having the size and layout of the Windows
// GUID.
GUID ToGuid(const TGUID& G)
{
  GUID R;
  std::memcpy(&R, &G, sizeof R);
  return R;
}

// Reads from the current position to the end, not from the start. A stream already at its end
// gives an empty vector without a read.
std::vector<Byte> StreamRest(TStream& Stream)
{
  std::vector<Byte> Bytes(size_t(Stream.Size() - Stream.Position()));
  if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
  return Bytes;
}

void WriteBytes(TStream& Stream, const std::vector<Byte>& Bytes)
{
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

// Writes Value through the reference Ref holds, converted to the type it points to.
void WriteThrough(VARIANT& Ref, const Variant& Value)
{
  // With the flag removed, VT_BYREF | VT_I4 becomes VT_I4, the type of the variable behind the
  // pointer.
  const VARTYPE Target = VARTYPE(V_VT(&Ref) & ~VT_BYREF);
  VARIANT Source;
  VariantInit(&Source);
  VariantToOle(Value, Source);
  // A referenced VARIANT can hold any type, so the value goes in unconverted. VariantCopy makes a
  // copy of its own, which is why Source still has to be cleared.
  if (Target == VT_VARIANT) {
    VariantClear(V_VARIANTREF(&Ref));
    VariantCopy(V_VARIANTREF(&Ref), &Source);
    VariantClear(&Source);
    return;
  }
  // A value that cannot become the target type, such as the text "abc" for a VT_I4, leaves the
  // control's variable as it was.
  if (FAILED(VariantChangeType(&Source, &Source, 0, Target))) {
    VariantClear(&Source);
    return;
  }
  switch (Target) {
  case VT_BSTR:
    // The variable owns its old string, which has to be freed before the pointer is overwritten.
    // Source's string then moves in without a copy, and marking Source empty keeps the final
    // VariantClear from freeing it.
    SysFreeString(*V_BSTRREF(&Ref));
    *V_BSTRREF(&Ref) = V_BSTR(&Source);
    V_VT(&Source) = VT_EMPTY;  // handed over
    break;
  case VT_BOOL: *V_BOOLREF(&Ref) = V_BOOL(&Source); break;
  case VT_I1: *V_I1REF(&Ref) = V_I1(&Source); break;
  case VT_UI1: *V_UI1REF(&Ref) = V_UI1(&Source); break;
  case VT_I2: *V_I2REF(&Ref) = V_I2(&Source); break;
  case VT_UI2: *V_UI2REF(&Ref) = V_UI2(&Source); break;
  case VT_I4: *V_I4REF(&Ref) = V_I4(&Source); break;
  case VT_UI4: *V_UI4REF(&Ref) = V_UI4(&Source); break;
  case VT_INT: *V_INTREF(&Ref) = V_INT(&Source); break;
  case VT_UINT: *V_UINTREF(&Ref) = V_UINT(&Source); break;
  case VT_R4: *V_R4REF(&Ref) = V_R4(&Source); break;
  case VT_R8: *V_R8REF(&Ref) = V_R8(&Source); break;
  case VT_CY: *V_CYREF(&Ref) = V_CY(&Source); break;
  case VT_DATE: *V_DATEREF(&Ref) = V_DATE(&Source); break;
  case VT_ERROR: *V_ERRORREF(&Ref) = V_ERROR(&Source); break;
  default: break;  // a reference to what a script value cannot stand for stays as it is
  }
  VariantClear(&Source);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The event sink. The control holds a reference to it for as long as it likes: the holder lets go of it
// when it goes, and events coming later find nobody.

class TOLEEventDispatch final : public IDispatch {
public:
  // The reference count starts at 1. That first reference is the holder's, given back in its
  // destructor.
  explicit TOLEEventDispatch(TOCOLEControl* Holder) : FHolder(Holder) {}
  void Detach() { FHolder = nullptr; }
  void SetEventIID(const GUID& Iid)
  {
    FEventIID = Iid;
    FHasEventIID = true;
  }
  const GUID& EventIID() const { return FEventIID; }
  // The parameter flags (PARAMFLAG_FIN, PARAMFLAG_FOUT) of each event, in the parameters' order.
  std::map<DISPID, std::vector<USHORT>>& ParamFlags() { return FParamFlags; }

  // Besides the two standard interfaces, the sink answers to the event interface's own id, because
  // a control commonly asks its sink for that interface during Advise. The events themselves then
  // come in through Invoke.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    if (Iid == IID_IUnknown || Iid == IID_IDispatch || (FHasEventIID && Iid == FEventIID)) {
      *Object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    const ULONG Count = --FRefCount;
    if (Count == 0) delete this;
    return Count;
  }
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
  // The sink offers no names, since a control raises its events by dispatch id.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The answer is S_OK whatever the handler did, and the result and exception record are left
  // untouched.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Id, REFIID, LCID, WORD, DISPPARAMS* Params, VARIANT*, EXCEPINFO*,
                                   UINT*) override
  {
    try {
      Deliver(Id, Params);
    } catch (...) {
      // Nothing of a handler's failure goes back into the control: the user is told, as for any event's.
      try {
        ApplicationHandleException(FHolder);
      } catch (...) {
        // the report itself failed: there is nobody left to tell
      }
    }
    return S_OK;
  }

private:
  // Private, so that outside code can let go of the sink only through Release.
  ~TOLEEventDispatch() = default;

  // Runs the script handler bound to event Id: converts the arguments, calls OleEventHook and
  // copies the by-reference arguments back. An event is dropped when it has no binding, when the
  // holder is gone or in design mode, or when no hook is installed.
  void Deliver(DISPID Id, DISPPARAMS* Params)
  {
    if (!FHolder || FHolder->ComponentState().Contains(csDesigning) || !OleEventHook || !Params) return;
    TOCOLEControl* Holder = FHolder;
    const Integer Index = Holder->IndexOfEvent(Id);
    if (Index < 0) return;
    // The name is copied because the handler may change the binding, or free the holder, while it
    // runs.
    const String Name = Holder->FEvents[size_t(Index)].HandlerName;
    const UINT Count = Params->cArgs;
    const auto Found = FParamFlags.find(Id);
    // Events have few arguments: they live here, not on the heap.
    constexpr UINT Inline = 8;
    Variant Local[Inline];
    // Eight arguments still use Local; nine go into Many, which otherwise stays empty.
    std::vector<Variant> Many(Count > Inline ? Count : 0);
    Variant* Args = Count > Inline ? Many.data() : Local;
    for (UINT I = 0; I < Count; ++I) {
      const VARIANT& Arg = Params->rgvarg[I];
      // With three arguments, rgvarg[0] is the third, so I = 0 looks up flag 2. Args keeps the
      // reversed order of rgvarg, which lets the loop at the end pair the two by the same index.
      const UINT Natural = Count - 1 - I;  // the array holds the last argument first
      // An event or parameter that the type information did not describe gets flags 0, and its
      // value is passed in like that of any incoming argument.
      const USHORT Flags =
          Found != FParamFlags.end() && Natural < Found->second.size() ? Found->second[Natural] : USHORT(0);
      // An [out] argument brings nothing in: the script sees Empty, whatever the reference holds now.
      if ((V_VT(&Arg) & VT_BYREF) && (Flags & PARAMFLAG_FOUT) && !(Flags & PARAMFLAG_FIN)) continue;
      try {
        Args[I] = OleToVariant(Arg);
      } catch (const Exception&) {
        // a value a script cannot hold arrives Empty
      }
    }
    AddRef();  // the holder may be freed by the handler; this object stays until the call is over
    // Gives the reference back on every way out, an exception from the handler included.
    struct TLetGo {
      TOLEEventDispatch* Self;
      ~TLetGo() { Self->Release(); }
    } LetGo{this};
    // The binding's cache is the call's own while it runs: an event inside it, a change of the bindings or
    // the holder going cannot take it away.
    std::unique_ptr<TOleEventCache> Cache = Holder->TakeEventCache(Id);
    OleEventHook(Holder, Name, Integer(Count), Count ? Args : nullptr, Cache);
    // FHolder is read again, instead of using the local Holder: if the handler freed the holder,
    // Detach has set FHolder to null, and the cache ends with this call.
    if (FHolder) FHolder->KeepEventCache(Id, Name, std::move(Cache));
    // This needs only Params and Args, so the control gets its values back even when the holder is
    // gone.
    for (UINT I = 0; I < Count; ++I) {
      VARIANT& Arg = Params->rgvarg[I];
      // Only what the control handed by reference goes back, through that reference.
      if (V_VT(&Arg) & VT_BYREF) WriteThrough(Arg, Args[I]);
    }
  }

  TOCOLEControl* FHolder;
  GUID FEventIID{};
  bool FHasEventIID = false;
  std::map<DISPID, std::vector<USHORT>> FParamFlags;
  ULONG FRefCount = 1;
};

// ---------------------------------------------------------------------------------------------------
// TOCOleControl_

CORVANE_PUBLISHED(TOCOleControl_, C) {}

// The control is created here, after the initializers, because FClassID must be in place by then.
// From the base constructor a virtual call would not reach this class's InitControlData.
TOCOleControl_::TOCOleControl_(TComponent* AOwner, const TGUID& AClassID) : TOleControl(AOwner), FClassID(AClassID)
{
  CreateControl();
}

void TOCOleControl_::InitControlData()
{
  // The null id leaves FControlData as it was. Otherwise it points at the member FData and stays
  // valid as long as this object.
  if (FClassID == TGUID{}) return;
  FData.ClassID = FClassID;
  FControlData = &FData;
}

// ---------------------------------------------------------------------------------------------------
// TOCOLEControl

CORVANE_PUBLISHED(TCustomOCOleControl, C) {}

CORVANE_PUBLISHED(TOCOLEControl, C)
{
  C.Publish("Align");
  // Declared again over fields nothing writes, so that they are neither edited nor stored.
  C.Property("Hint", &TOCOLEControl::ReadOnlyHint);
  C.Property<Named::TCursor>("Cursor", &TOCOLEControl::ReadOnlyCursor).Default(crDefault);
}

// The sink is made with the holder, before there is a control, because CreateOleControl connects
// it as soon as the control exists.
TOCOLEControl::TOCOLEControl(TComponent* AOwner) : TCustomOCOleControl(AOwner)
{
  SetWidth(121);
  SetHeight(121);
  FEventDispatch = new TOLEEventDispatch(this);
}

// The order matters. Disconnecting asks the control for its connection point, so the control must
// still be there, and Detach comes before Release because the control may keep the sink alive
// beyond the holder.
TOCOLEControl::~TOCOLEControl()
{
  DisconnectEventSink();
  FEventDispatch->Detach();
  FEventDispatch->Release();
  delete FOleControl;
  FOleControl = nullptr;
}

// Makes a holder with a new control, where a stored holder gets its class through ReadCGUID.
// InitNew is called because there is no saved state to load. A failure frees the half-made holder
// and goes on to the caller, so no placeholder comes out of here.
TOCOLEControl* TOCOLEControl::CreateForClass(TComponent* AOwner, const TGUID& AClassID)
{
  auto* Holder = new TOCOLEControl(AOwner);
  try {
    Holder->FClassID = AClassID;
    Holder->CreateOleControl();
    Holder->FOleControl->InitNew();
  } catch (...) {
    delete Holder;
    throw;
  }
  return Holder;
}

// Creates the control for FClassID, fits the holder to it, connects the events and works out the
// class name to show. The null id creates nothing. Failures are left to the callers:
// CreateForClass passes them on, ReadCGUID turns the holder into a placeholder.
void TOCOLEControl::CreateOleControl()
{
  if (FClassID == TGUID{}) return;
  FOleControl = new TOCOleControl_(this, FClassID);
  FOleControl->SetControlStyle(FOleControl->ControlStyle() - TControlStyle{csAcceptsControls});
  FOleControl->SetParent(this);
  if (HandleAllocated()) FOleControl->HandleNeeded();
  // The values are the holder's own, but the call still has work to do: once there is a control
  // and a parent, SetBounds passes the size to the control and takes back what it accepts.
  SetBounds(Left(), Top(), Width(), Height());
  ConnectEventSink();
  LPOLESTR ProgID = nullptr;
  String Part;
  const GUID Id = ToGuid(FClassID);
  if (SUCCEEDED(ProgIDFromCLSID(Id, &ProgID)) && ProgID) {
    Part = ProgIDClassPart(FromWide(ProgID));
    CoTaskMemFree(ProgID);
  }
  // A class part "Calendar" gives "TCalendar". A part that makes no valid identifier, or a class
  // without a ProgID, gives "TOCOleControl".
  FOleClassName = !Part.empty() && IsValidIdent("T" + Part) ? "T" + Part : String("TOCOleControl");
}

IDispatch* TOCOLEControl::GetOleObject() { return FOleControl ? FOleControl->OleObject() : nullptr; }

// Whoever calls this has to release the type information it returns, as ConnectEventSink does.
ITypeInfo* TOCOLEControl::GetEventTypeInfo()
{
  if (!FOleControl) return nullptr;
  return FindEventTypeInfo(FOleControl->ControlUnknown(), FClassID);
}

// Learns the event interface from the type information and subscribes the sink to it.
// FEventConnection stays 0 when there is no such interface, no connection point for it or no
// subscription, and the control then simply works without events.
void TOCOLEControl::ConnectEventSink()
{
  FEventConnection = 0;
  ITypeInfo* Info = GetEventTypeInfo();
  if (!Info) return;
  TYPEATTR* Attr = nullptr;
  if (SUCCEEDED(Info->GetTypeAttr(&Attr))) {
    // The id must be known before Advise: FindConnectionPoint searches by it, and the sink's
    // QueryInterface can answer to it only from now on.
    FEventDispatch->SetEventIID(Attr->guid);
    auto& Flags = FEventDispatch->ParamFlags();
    for (UINT I = 0; I < Attr->cFuncs; ++I) {
      FUNCDESC* Func = nullptr;
      if (FAILED(Info->GetFuncDesc(I, &Func))) continue;
      std::vector<USHORT>& Params = Flags[Func->memid];
      // The flags are stored first parameter to last, the order in which Deliver's Natural index
      // looks them up.
      for (SHORT P = 0; P < Func->cParams; ++P) Params.push_back(Func->lprgelemdescParam[P].paramdesc.wParamFlags);
      Info->ReleaseFuncDesc(Func);
    }
    Info->ReleaseTypeAttr(Attr);
  }
  Info->Release();
  IConnectionPointContainer* Container = nullptr;
  IUnknown* Control = FOleControl->ControlUnknown();
  if (FAILED(Control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&Container)))) return;
  IConnectionPoint* Point = nullptr;
  if (SUCCEEDED(Container->FindConnectionPoint(FEventDispatch->EventIID(), &Point))) {
    DWORD Cookie = 0;
    if (SUCCEEDED(Point->Advise(FEventDispatch, &Cookie))) FEventConnection = Cookie;
    Point->Release();
  }
  Container->Release();
}

// Does nothing without a connection or a control, so a second call is harmless, as when the
// destructor runs after BecomePlaceholder.
void TOCOLEControl::DisconnectEventSink()
{
  if (!FEventConnection || !FOleControl) return;
  IConnectionPointContainer* Container = nullptr;
  IUnknown* Control = FOleControl->ControlUnknown();
  if (FAILED(Control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&Container)))) return;
  IConnectionPoint* Point = nullptr;
  if (SUCCEEDED(Container->FindConnectionPoint(FEventDispatch->EventIID(), &Point))) {
    if (SUCCEEDED(Point->Unadvise(FEventConnection))) FEventConnection = 0;
    Point->Release();
  }
  Container->Release();
}

Integer TOCOLEControl::IndexOfEvent(Integer DispID) const
{
  for (size_t I = 0; I < FEvents.size(); ++I)
    if (FEvents[I].DispID == DispID) return Integer(I);
  return -1;
}

// The cache is dropped first because it was made for the previous handler. An empty name removes
// the binding, and an id not bound before is added at the end.
void TOCOLEControl::SetEventHandler(Integer DispID, const String& Name)
{
  DropEventCache(DispID);
  const Integer Index = IndexOfEvent(DispID);
  if (Name.empty()) {
    if (Index >= 0) FEvents.erase(FEvents.begin() + Index);
    return;
  }
  if (Index >= 0) FEvents[size_t(Index)].HandlerName = Name;
  else FEvents.push_back({DispID, Name});
}

// Moves the cache out but leaves its slot in the list, now null, so that an event of the same id
// raised inside the handler starts without one. An id without a slot gives null as well.
std::unique_ptr<TOleEventCache> TOCOLEControl::TakeEventCache(Integer DispID)
{
  for (auto& [Id, Cache] : FEventCaches)
    if (Id == DispID) return std::move(Cache);
  return nullptr;
}

void TOCOLEControl::KeepEventCache(Integer DispID, const String& Name, std::unique_ptr<TOleEventCache> Cache)
{
  // A binding changed meanwhile, or a cache made by an event inside this one, wins.
  const Integer Index = IndexOfEvent(DispID);
  if (!Cache || Index < 0 || FEvents[size_t(Index)].HandlerName != Name) return;
  for (auto& [Id, Kept] : FEventCaches)
    if (Id == DispID) {
      if (!Kept) Kept = std::move(Cache);
      return;
    }
  FEventCaches.emplace_back(DispID, std::move(Cache));
}

// A cache that a running event has taken is not in the list and escapes this. KeepEventCache
// discards it afterwards if the handler's name is no longer the same.
void TOCOLEControl::DropEventCache(Integer DispID)
{
  std::erase_if(FEventCaches, [DispID](const auto& Slot) { return Slot.first == DispID; });
}

String TOCOLEControl::GetEventHandler(Integer DispID) const
{
  const Integer Index = IndexOfEvent(DispID);
  return Index >= 0 ? FEvents[size_t(Index)].HandlerName : String();
}

// The control is sized first and the holder takes the size it settles on: asked for 121 by 121, a
// control that keeps itself at 32 by 32 makes the holder 32 by 32. Without a control or a parent
// the requested size stands.
void TOCOLEControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  if (FOleControl && Parent()) {
    FOleControl->SetBounds(0, 0, AWidth, AHeight);
    AWidth = FOleControl->Width();
    AHeight = FOleControl->Height();
  }
  TCustomOCOleControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TOCOLEControl::CreateHandle()
{
  TCustomOCOleControl::CreateHandle();
  if (FOleControl) {
    FOleControl->SetParent(this);
    FOleControl->HandleNeeded();  // the control is made active in place in its window
    SetBounds(Left(), Top(), Width(), Height());
  }
}

// A control still uninitialised after reading, for instance because no ControlData was stored, is
// started with InitNew. If that fails the holder becomes a placeholder, and loading goes on.
void TOCOLEControl::Loaded()
{
  TCustomOCOleControl::Loaded();
  if (!FOleControl || FOleControl->Initialized()) return;
  try {
    FOleControl->InitNew();
  } catch (const Exception& E) {
    BecomePlaceholder(E.Message());
  }
}

// Gives up the control but keeps the holder, along with the data it was read from. The first
// reason wins: later calls return before they change the text or add a second line to the report.
void TOCOLEControl::BecomePlaceholder(const String& Reason)
{
  if (FOleControl) {
    // The bindings already read stay, in the bytes they came in, for writing back.
    DisconnectEventSink();
    delete FOleControl;
    FOleControl = nullptr;
  }
  if (!FFailure.empty()) return;
  FFailure = Reason.empty() ? String("The control cannot be created") : Reason;
  HolderReport.push_back(Format("%s (%s): %s", {Name(), FCGUIDText, FFailure}));
  Invalidate();
}

void TOCOLEControl::ReadCGUID(TReader& Reader)
{
  // The text is kept before anything can fail, because a placeholder shows it, reports it and
  // writes it back as it was read, even when it is no class identifier.
  FCGUIDText = Reader.ReadString();
  try {
    FClassID = StringToGUID(FCGUIDText);
  } catch (const Exception&) {
    BecomePlaceholder("\"" + FCGUIDText + "\" is not a class identifier");
    return;
  }
  try {
    CreateOleControl();
  } catch (const Exception& E) {
    BecomePlaceholder(E.Message());
  }
}

void TOCOLEControl::ReadEvents(TStream& Stream)
{
  // The raw bytes are kept whether or not they can be parsed, because a placeholder writes these
  // back and not FEvents.
  FEventsRead = StreamRest(Stream);
  FHasEventsRead = true;
  TMemoryStream Bytes;
  WriteBytes(Bytes, FEventsRead);
  Bytes.SetPosition(0);
  // The whole list of bindings is replaced, so caches made for the old ones must not survive.
  FEventCaches.clear();
  try {
    FEvents = ReadAxEvents(Bytes);
  } catch (const Exception&) {
    FEvents.clear();
    BecomePlaceholder("Its event bindings are damaged");
  }
}

void TOCOLEControl::ReadControlData(TStream& Stream)
{
  // The bytes are kept even without a control to load them into: a placeholder writes them back,
  // and DefineProperties falls back on them when SaveData fails.
  FControlDataRead = StreamRest(Stream);
  FHasControlDataRead = true;
  if (!FOleControl) return;
  try {
    FOleControl->LoadData(FControlDataRead);
  } catch (const Exception& E) {
    BecomePlaceholder(E.Message());
  }
}

// CGUID comes first because reading it creates the control that ControlData is loaded into. Both
// branches below define readers for the other two properties, so a holder whose class failed still
// takes in their bytes.
void TOCOLEControl::DefineProperties(TFiler* Filer)
{
  TCustomOCOleControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "CGUID", [this](TReader& Reader) { ReadCGUID(Reader); },
      [this](TWriter& Writer) { Writer.WriteString(IsPlaceholder() ? FCGUIDText : GUIDToString(FClassID)); }, true);
  if (IsPlaceholder()) {
    Filer->DefineBinaryProperty(
        "Events", [this](TStream& Stream) { ReadEvents(Stream); },
        [this](TStream& Stream) { WriteBytes(Stream, FEventsRead); }, FHasEventsRead);
    Filer->DefineBinaryProperty(
        "ControlData", [this](TStream& Stream) { ReadControlData(Stream); },
        [this](TStream& Stream) { WriteBytes(Stream, FControlDataRead); }, FHasControlDataRead);
    return;
  }
  Filer->DefineBinaryProperty(
      "Events", [this](TStream& Stream) { ReadEvents(Stream); },
      [this](TStream& Stream) { WriteAxEvents(Stream, FEvents); }, !FEvents.empty());
  // Whether there is state to write is known only by asking the control for it: asked once, now.
  bool HasData = false;
  if (dynamic_cast<TWriter*>(Filer) && GetOleObject()) {
    try {
      FControlDataToWrite = FOleControl->SaveData();
      HasData = true;
    } catch (const Exception& E) {
      // A control that will not save keeps the state it was read with.
      FControlDataToWrite = FControlDataRead;
      HasData = FHasControlDataRead;
      // The refusal is reported once per holder, however often the document is saved.
      if (!FSaveRefusedTold) {
        FSaveRefusedTold = true;
        HolderReport.push_back(
            Format("%s (%s) did not save its state (%s)%s", {Name(), FOleClassName, E.Message(),
                                                             String(HasData ? "; the state it was read with is kept"
                                                                            : "; it is stored without it")}));
      }
    }
  }
  Filer->DefineBinaryProperty(
      "ControlData", [this](TStream& Stream) { ReadControlData(Stream); },
      [this](TStream& Stream) { WriteBytes(Stream, FControlDataToWrite); }, HasData);
}

void TOCOLEControl::Paint()
{
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Brush()->SetColor(clBtnFace);
  C->Pen()->SetColor(clBtnShadow);
  C->Rectangle(R);
  C->Brush()->SetStyle(bsClear);
  const String Class = IsPlaceholder() ? FCGUIDText : FOleClassName;
  C->TextRect(Rect(2, 2, R.Right - 2, R.Bottom - 2), 4, 4, Class);
  // The reason goes under the class identifier: with text 13 pixels high it starts at 6 + 13 = 19.
  if (IsPlaceholder()) C->TextRect(Rect(2, 2, R.Right - 2, R.Bottom - 2), 4, 6 + C->TextHeight(Class), FFailure);
}

// Joins the waiting lines with line breaks and clears the list, so that each is handed out once.
String TakeAxHolderReport()
{
  if (HolderReport.empty()) return "";
  String Result;
  for (const String& Line : HolderReport) Result += (Result.empty() ? "" : "\n") + Line;
  HolderReport.clear();
  return Result;
}

// The list is already empty when the box appears, so whatever is reported while it is open waits
// for the next call.
void TellAxHolderReport()
{
  const String Report = TakeAxHolderReport();
  if (!Report.empty()) InteractionService().MessageBox(Report, "ActiveX", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// Goes through the components Root lists itself, not through theirs, and compares handler names
// without regard to case. The inner loop walks a copy of the bindings because SetEventHandler
// alters the holder's own list. An empty NewName removes the matching bindings.
void RenameAxHandlers(TComponent* Root, const String& CurName, const String& NewName)
{
  if (!Root) return;
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    auto* Holder = dynamic_cast<TOCOLEControl*>(Root->Components(I));
    if (!Holder) continue;
    for (const TAxEventBinding& Binding : TAxEventBindings(Holder->Events()))
      if (SameText(Binding.HandlerName, CurName)) Holder->SetEventHandler(Binding.DispID, NewName);
  }
}

void InitializeOcax()
{
  EnsureClassRegistered(TOCOLEControl::StaticClass());
  InstallAxScriptHooks();
}
