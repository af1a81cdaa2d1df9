// TOleContainer: OLE's errors, an empty container, and a real embedded object: a small in-process object
// of the test's own (Wine has no embeddable server that works), registered with CoRegisterClassObject.
#include <cstring>
#include <fstream>
#include <functional>

#include "CommonControlsTesting.h"
#include "platform/classes/Classes.h"
#include "platform/widgets/OleCtnrs.h"
#include "support/TestSupport.h"

using namespace CommonControlsTesting;

namespace {

// {6E1C2B5A-3F47-4C1D-9A2B-7D5E8F0A1C33}
const CLSID CLSID_TestObject = {0x6e1c2b5a, 0x3f47, 0x4c1d, {0x9a, 0x2b, 0x7d, 0x5e, 0x8f, 0x0a, 0x1c, 0x33}};
const char* const TestProgID = "Corvane.TestObject";

// An embeddable object that is a coloured rectangle. It keeps its colour in its storage, draws itself, and
// on activation asks its site whether it may be active in place: then it shows a window of its own in the
// container, otherwise it "opens" (tells its site it shows in a window of its own).
class TTestObject final : public IOleObject, public IPersistStorage, public IViewObject, public IOleInPlaceObject {
public:
  static inline TTestObject* Last = nullptr;  // the object made last, for the tests to reach
  COLORREF Colour = RGB(255, 0, 0);
  std::size_t Extra = 0;  // bytes its storage keeps after the colour: a large object's
  HWND Window = nullptr;  // while active in place
  bool Open = false;

  TTestObject() { Last = this; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    if (Iid == IID_IUnknown || Iid == IID_IOleObject) *Object = static_cast<IOleObject*>(this);
    else if (Iid == IID_IPersistStorage || Iid == IID_IPersist) *Object = static_cast<IPersistStorage*>(this);
    else if (Iid == IID_IViewObject) *Object = static_cast<IViewObject*>(this);
    else if (Iid == IID_IOleInPlaceObject || Iid == IID_IOleWindow) *Object = static_cast<IOleInPlaceObject*>(this);
    else {
      *Object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    ULONG Count = --FRefs;
    if (Count == 0) {
      if (Last == this) Last = nullptr;
      if (FSite) FSite->Release();
      if (FAdvise) FAdvise->Release();
      if (FViewSink) FViewSink->Release();
      delete this;
    }
    return Count;
  }

  // Tells the container the picture changed.
  void SetColour(COLORREF Value)
  {
    Colour = Value;
    if (FViewSink) FViewSink->OnViewChange(DVASPECT_CONTENT, -1);
  }

  // IPersistStorage
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* Class) override
  {
    *Class = CLSID_TestObject;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InitNew(IStorage*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IStorage* Storage) override
  {
    IStream* Stream = nullptr;
    HRESULT Result = Storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &Stream);
    if (FAILED(Result)) return Result;
    Result = Stream->Read(&Colour, sizeof Colour, nullptr);
    STATSTG Stat{};
    if (SUCCEEDED(Result)) Result = Stream->Stat(&Stat, STATFLAG_NONAME);
    Extra = std::size_t(Stat.cbSize.QuadPart) - sizeof Colour;
    Stream->Release();
    return Result;
  }
  HRESULT STDMETHODCALLTYPE Save(IStorage* Storage, BOOL) override
  {
    IStream* Stream = nullptr;
    HRESULT Result = Storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &Stream);
    if (FAILED(Result)) return Result;
    Result = Stream->Write(&Colour, sizeof Colour, nullptr);
    std::vector<Byte> Bytes(Extra, 0x5A);
    if (SUCCEEDED(Result) && Extra) Result = Stream->Write(Bytes.data(), ULONG(Extra), nullptr);
    Stream->Release();
    return Result;
  }
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* Site) override
  {
    if (Site) Site->AddRef();
    if (FSite) FSite->Release();
    FSite = Site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** Site) override
  {
    *Site = FSite;
    if (FSite) FSite->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override
  {
    InPlaceDeactivate();
    if (Open && FSite) FSite->OnShowWindow(FALSE);
    Open = false;
    if (FAdvise) FAdvise->SendOnClose();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG Verb, LPMSG, IOleClientSite* Site, LONG, HWND Parent, LPCRECT Pos) override
  {
    if (Verb == OLEIVERB_HIDE) return Close(0);
    IOleInPlaceSite* InPlace = nullptr;
    if (Verb != OLEIVERB_OPEN && SUCCEEDED(Site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&InPlace)))) {
      if (InPlace->CanInPlaceActivate() == S_OK) {
        InPlace->OnInPlaceActivate();
        IOleInPlaceFrame* Frame = nullptr;
        IOleInPlaceUIWindow* Doc = nullptr;
        RECT PosRect, ClipRect;
        OLEINPLACEFRAMEINFO Info{};
        Info.cb = sizeof Info;
        InPlace->GetWindowContext(&Frame, &Doc, &PosRect, &ClipRect, &Info);
        if (Frame) Frame->Release();
        if (Doc) Doc->Release();
        Window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, Pos->left, Pos->top,
                                 Pos->right - Pos->left, Pos->bottom - Pos->top, Parent, nullptr, nullptr, nullptr);
        FInPlaceSite = InPlace;
        InPlace->OnUIActivate();
        return S_OK;
      }
      InPlace->Release();
    }
    Open = true;
    Site->OnShowWindow(TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* Class) override { return GetClassID(Class); }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD Aspect, SIZEL* Size) override
  {
    if (Aspect != DVASPECT_CONTENT) return E_FAIL;
    *Size = SIZEL{1270, 635};  // half an inch by a quarter
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* Sink, DWORD* Connection) override
  {
    if (!FAdvise && FAILED(CreateOleAdviseHolder(&FAdvise))) return E_OUTOFMEMORY;
    return FAdvise->Advise(Sink, Connection);
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD Connection) override
  {
    return FAdvise ? FAdvise->Unadvise(Connection) : OLE_E_NOCONNECTION;
  }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* Status) override
  {
    *Status = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IViewObject
  HRESULT STDMETHODCALLTYPE Draw(DWORD Aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC DC, LPCRECTL Bounds,
                                 LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override
  {
    if (Aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    HBRUSH Brush = CreateSolidBrush(Colour);
    RECT R{Bounds->left, Bounds->top, Bounds->right, Bounds->bottom};
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override
  {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink* Sink) override
  {
    if (Sink) Sink->AddRef();
    if (FViewSink) FViewSink->Release();
    FViewSink = Sink;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Wnd) override
  {
    *Wnd = Window;
    return Window ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
  {
    if (!FInPlaceSite) return S_OK;
    UIDeactivate();
    DestroyWindow(Window);
    Window = nullptr;
    IOleInPlaceSite* Site = FInPlaceSite;
    FInPlaceSite = nullptr;
    Site->OnInPlaceDeactivate();
    Site->Release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override
  {
    if (FInPlaceSite) FInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT Pos, LPCRECT) override
  {
    if (Window) MoveWindow(Window, Pos->left, Pos->top, Pos->right - Pos->left, Pos->bottom - Pos->top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

private:
  ~TTestObject() = default;
  ULONG FRefs = 1;
  IOleClientSite* FSite = nullptr;
  IOleInPlaceSite* FInPlaceSite = nullptr;
  IOleAdviseHolder* FAdvise = nullptr;
  IAdviseSink* FViewSink = nullptr;
};

class TTestFactory final : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    if (Iid != IID_IUnknown && Iid != IID_IClassFactory) {
      *Object = nullptr;
      return E_NOINTERFACE;
    }
    *Object = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* Outer, REFIID Iid, void** Object) override
  {
    if (Outer) return CLASS_E_NOAGGREGATION;
    auto* Created = new TTestObject;
    HRESULT Result = Created->QueryInterface(Iid, Object);
    Created->Release();
    return Result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TTestFactory Factory;

// The ProgID and class keys of the test object (in the classes root: Wine's CLSIDFromProgID does not read
// the user's classes) and its class object, for the test's lifetime.
class TRegisteredTestObject {
public:
  TRegisteredTestObject()
  {
    const std::wstring Clsid = L"{6E1C2B5A-3F47-4C1D-9A2B-7D5E8F0A1C33}";
    Set(L"Corvane.TestObject\\CLSID", Clsid);
    Set(L"CLSID\\" + Clsid + L"\\ProgID", L"Corvane.TestObject");
    CoRegisterClassObject(CLSID_TestObject, &Factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &FCookie);
  }
  ~TRegisteredTestObject()
  {
    CoRevokeClassObject(FCookie);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Corvane.TestObject");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"CLSID\\{6E1C2B5A-3F47-4C1D-9A2B-7D5E8F0A1C33}");
  }

private:
  static void Set(const std::wstring& Key, const std::wstring& Value)
  {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, Key.c_str(), nullptr, REG_SZ, Value.c_str(),
                    DWORD((Value.size() + 1) * sizeof(wchar_t)));
  }
  DWORD FCookie = 0;
};

class TOleLog : public TObject {
  CORVANE_CLASS(TOleLog, TObject, "OleCtnrsTest")
public:
  TOleLog() = default;
  std::vector<String> Entries;
  void Activate(TObject*) { Entries.push_back("Activate"); }
  void Deactivate(TObject*) { Entries.push_back("Deactivate"); }
};

}  // namespace

CORVANE_PUBLISHED(TOleLog, C) {}

namespace {

class OleCtnrsTest : public TComCtrlsFixture {
protected:
  TOleContainer* Container = nullptr;
  TOleLog Events;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Container = NewContainer("OleContainer1");
  }
  TOleContainer* NewContainer(const String& Name)
  {
    auto* Result = new TOleContainer(Form.get());
    Result->SetName(Name);
    Result->SetParent(Form.get());
    Result->SetBounds(10, 10, 120, 80);
    Result->FOnActivate = TNotifyEvent(Bind<&TOleLog::Activate>(&Events));
    Result->FOnDeactivate = TNotifyEvent(Bind<&TOleLog::Deactivate>(&Events));
    return Result;
  }
  static COLORREF Rgb(TColor C) { return COLORREF(ColorToRGB(C)); }
};

TEST_F(OleCtnrsTest, ObjectsOLECannotMakeGiveEOleErrorAndLeaveTheContainerAsItWas)
{
  struct {
    const char* ClassName;
    const char* Message;
  } const Cases[] = {
      {"No.Such.Class", "Invalid class string"},
      {"{12345678-1234-1234-0102-030405060708}", "Class not registered"},
  };
  for (const auto& C : Cases) {
    try {
      Container->CreateObject(C.ClassName, false);
      ADD_FAILURE() << C.ClassName;
    } catch (const EOleError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.ClassName;
    }
    EXPECT_EQ(Container->State(), osEmpty);
    EXPECT_EQ(Container->OleObjectInterface(), nullptr);
  }
  // Wine's own insertable classes: the packager cannot make a new package, and its media player is a
  // control without the storage an embedded object needs. Either way a clear error, never a crash.
  for (const char* ClassName : {"Package", "WMPlayer.OCX"}) {
    try {
      Container->CreateObject(ClassName, false);
      EXPECT_NE(Container->State(), osEmpty) << ClassName;
      Container->DestroyObject();
    } catch (const EOleError& E) {
      EXPECT_FALSE(E.Message().empty()) << ClassName;
      EXPECT_EQ(Container->State(), osEmpty) << ClassName;
    }
  }
  // A file with no class registered for it.
  String File = ScratchDir() + "\\note.txt";
  std::ofstream(File) << "hello";
  EXPECT_THROW(Container->CreateObjectFromFile(File, false), EOleError);
  EXPECT_EQ(Container->State(), osEmpty);
  // The empty container has nothing to save, nor to activate.
  TMemoryStream Stream;
  EXPECT_THROW(Container->SaveToStream(Stream), EOleError);
  EXPECT_THROW(Container->DoVerb(ovPrimary), EOleError);
}

TEST_F(OleCtnrsTest, AnEmbeddedObjectIsDrawnActivatedAndSaved)
{
  TRegisteredTestObject Registered;
  Form->Show();
  Container->CreateObject(TestProgID, false);
  ASSERT_NE(TTestObject::Last, nullptr);
  EXPECT_EQ(Container->OleClassName(), TestProgID);
  EXPECT_EQ(Container->State(), osRunning);  // an object in the process, without a running state of its own
  // smClip: the object's own size (half an inch by a quarter: 48 x 24 pixels at 96 dpi) at the top left.
  Container->Update();
  HWND Wnd = Container->Handle();
  EXPECT_EQ(PixelAt(Wnd, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(Wnd, 47, 23), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(Wnd, 60, 40), Rgb(clWindow));
  Container->SetSizeMode(smStretch);
  Container->Update();
  EXPECT_EQ(PixelAt(Wnd, 100, 60), RGB(255, 0, 0));
  // The object tells of a new picture: the container draws it.
  TTestObject::Last->SetColour(RGB(0, 0, 255));
  Container->Update();
  EXPECT_EQ(PixelAt(Wnd, 100, 60), RGB(0, 0, 255));

  // In place: the object's window inside the container, the container told.
  Container->DoVerb(ovPrimary);
  EXPECT_EQ(Container->State(), osUIActive);
  ASSERT_NE(TTestObject::Last->Window, nullptr);
  EXPECT_EQ(GetParent(TTestObject::Last->Window), Wnd);
  EXPECT_EQ(Events.Entries, std::vector<String>{"Activate"});
  Container->Close();
  EXPECT_EQ(Container->State(), osLoaded);
  EXPECT_EQ(TTestObject::Last->Window, nullptr);
  EXPECT_EQ(Events.Entries, (std::vector<String>{"Activate", "Deactivate"}));
  // Not in place: it opens in a window of its own.
  Container->SetAllowInPlace(false);
  Container->DoVerb(ovPrimary);
  EXPECT_EQ(Container->State(), osOpen);
  EXPECT_TRUE(TTestObject::Last->Open);
  Container->Close();

  // Saved and read into another container: the same object, with its colour.
  TMemoryStream Stream;
  Container->SaveToStream(Stream);
  Stream.SetPosition(0);
  Integer Signature = 0;
  Stream.ReadBuffer(&Signature, 4);
  EXPECT_EQ(Signature, 0x434F4442);
  Stream.SetPosition(0);
  TOleContainer* Copy = NewContainer("OleContainer2");
  Copy->SetLeft(200);
  Copy->SetSizeMode(smStretch);
  Copy->LoadFromStream(Stream);
  EXPECT_EQ(Copy->OleClassName(), TestProgID);
  Copy->Update();
  EXPECT_EQ(PixelAt(Copy->Handle(), 60, 40), RGB(0, 0, 255));

  // A stream of something else changes nothing.
  TMemoryStream Bad;
  const char Junk[] = "BDOC but not an OLE storage at all";
  Bad.WriteBuffer(Junk, sizeof Junk);
  Bad.SetPosition(0);
  EXPECT_THROW(Copy->LoadFromStream(Bad), EOleError);
  EXPECT_EQ(Copy->OleClassName(), TestProgID);
  Integer Header[3] = {0x434F4442, DVASPECT_CONTENT, 1 << 30};  // more data than the stream holds
  TMemoryStream Short;
  Short.WriteBuffer(Header, sizeof Header);
  Short.SetPosition(0);
  EXPECT_THROW(Copy->LoadFromStream(Short), EOleError);
  EXPECT_NE(Copy->OleObjectInterface(), nullptr);

  Copy->DestroyObject();
  EXPECT_EQ(Copy->State(), osEmpty);
}

TEST_F(OleCtnrsTest, InsertObjectDialogAsksTheInteractionService)
{
  TRegisteredTestObject Registered;
  NoHuman.CancelDialog();
  EXPECT_FALSE(Container->InsertObjectDialog());
  EXPECT_EQ(Container->State(), osEmpty);
  NoHuman.AcceptDialog<TInsertObjectQuestion>([](TInsertObjectQuestion& Q) { Q.ClassName = TestProgID; });
  EXPECT_TRUE(Container->InsertObjectDialog());
  EXPECT_EQ(Container->OleClassName(), TestProgID);
  ASSERT_EQ(NoHuman.Questions().size(), 2u);
  EXPECT_TRUE(std::holds_alternative<TInsertObjectQuestion>(NoHuman.Questions()[1].Dialog));
}

TEST_F(OleCtnrsTest, TheObjectIsKeptInTheFormFileAsData)
{
  TRegisteredTestObject Registered;
  Container->CreateObject(TestProgID, false);
  TTestObject::Last->SetColour(RGB(0, 128, 0));
  TMemoryStream Binary;
  Binary.WriteComponent(Form.get());
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  EXPECT_NE(Text.DataString().find("Data = {"), String::npos);

  Text.SetPosition(0);
  TStringStream Layout(Text.DataString());
  std::unique_ptr<TForm> Read(TCustomForm::Create<TForm>(nullptr, Layout));
  auto* Loaded = dynamic_cast<TOleContainer*>(Read->FindComponent("OleContainer1"));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->OleClassName(), TestProgID);
  ASSERT_NE(TTestObject::Last, nullptr);
  EXPECT_EQ(TTestObject::Last->Colour, RGB(0, 128, 0));
}


// The object's data as SaveToStream writes it.
std::vector<Byte> SavedBytes(TOleContainer* Container)
{
  TMemoryStream Stream;
  Container->SaveToStream(Stream);
  const auto* Bytes = static_cast<const Byte*>(Stream.Memory());
  return std::vector<Byte>(Bytes, Bytes + Stream.Size());
}

// Bytes loaded into Container: '' when they loaded, else the message of the EOleError raised.
String LoadResult(TOleContainer* Container, const std::vector<Byte>& Bytes)
{
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  Stream.SetPosition(0);
  try {
    Container->LoadFromStream(Stream);
    return {};
  } catch (const EOleError& E) {
    return E.Message();
  }
}

// Damaged data (the compound file OLE keeps the object in) is refused before OLE follows it, and the
// container keeps the object it had; whatever is damaged, it loads or it is refused, and never hangs.
TEST_F(OleCtnrsTest, DamagedDataIsRefusedAndTheContainerKeepsItsObject)
{
  TRegisteredTestObject Registered;
  Container->CreateObject(TestProgID, false);
  const std::vector<Byte> Good = SavedBytes(Container);
  TOleContainer* Copy = NewContainer("OleContainer2");
  ASSERT_EQ(LoadResult(Copy, Good), "");
  IOleObject* Kept = Copy->OleObjectInterface();

  // The compound file follows the container's 12 bytes: its header, then its sector N at 512 * (N + 1).
  constexpr std::size_t File = 12;
  auto Get = [](const std::vector<Byte>& B, std::size_t At) {
    Cardinal Value;
    std::memcpy(&Value, &B[At], 4);
    return Value;
  };
  auto Put = [](std::vector<Byte>& B, std::size_t At, Cardinal Value) { std::memcpy(&B[At], &Value, 4); };
  auto SectorAt = [](Cardinal N) { return File + 512 * (std::size_t(N) + 1); };
  const Cardinal Directory = Get(Good, File + 0x30);
  const std::size_t RootChild = SectorAt(Directory) + 128 * Get(Good, SectorAt(Directory) + 0x4C);  // a stream
  struct TCase {
    const char* What;
    std::function<void(std::vector<Byte>&)> Damage;
  } Cases[] = {
      {"cut short", [&](auto& B) { B.resize(B.size() - 512), Put(B, 8, Get(B, 8) - 512); }},
      {"not a compound file", [&](auto& B) { B[File] = 0; }},
      {"more DIFAT sectors than there are", [&](auto& B) { Put(B, File + 0x48, 0xFFFFFFFF); }},
      {"the directory's chain coming back to itself",
       [&](auto& B) { Put(B, SectorAt(Get(B, File + 0x4C)) + 4 * Directory, Directory); }},
      {"a directory entry linking to itself",
       [&](auto& B) { Put(B, RootChild + 0x44, Get(B, SectorAt(Directory) + 0x4C)); }},
      {"a stream longer than its sectors", [&](auto& B) { Put(B, RootChild + 0x78, 0x00100000); }},
  };
  for (const TCase& Case : Cases) {
    std::vector<Byte> Bytes = Good;
    Case.Damage(Bytes);
    EXPECT_EQ(LoadResult(Copy, Bytes), "Invalid stream format") << Case.What;
    EXPECT_EQ(Copy->OleObjectInterface(), Kept) << Case.What;
  }

  for (Byte Fill : {Byte(0x00), Byte(0xFF)})
    for (std::size_t At = File; At < Good.size(); At += 16) {
      std::vector<Byte> Bytes = Good;
      std::fill_n(Bytes.begin() + std::ptrdiff_t(At), std::min<std::size_t>(16, Bytes.size() - At), Fill);
      if (!LoadResult(Copy, Bytes).empty()) {
        EXPECT_EQ(Copy->OleObjectInterface(), Kept) << At;
      }
      Kept = Copy->OleObjectInterface();
    }
}

// A large object's data, with streams past the mini stream and a FAT longer than the header lists, is
// read back as it was.
TEST_F(OleCtnrsTest, ALargeObjectsDataIsReadBack)
{
  TRegisteredTestObject Registered;
  TOleContainer* Copy = NewContainer("OleContainer2");
  for (std::size_t Extra : {std::size_t(10000), std::size_t(8) << 20}) {
    Container->CreateObject(TestProgID, false);
    TTestObject::Last->Extra = Extra;
    ASSERT_EQ(LoadResult(Copy, SavedBytes(Container)), "") << Extra;
    ASSERT_NE(TTestObject::Last, nullptr);
    EXPECT_EQ(TTestObject::Last->Extra, Extra);
  }
}

// A form whose container's Data value is cut short or damaged gives that error as it is read.
TEST_F(OleCtnrsTest, AFormTextWithADamagedDataValueIsRefused)
{
  TRegisteredTestObject Registered;
  Container->CreateObject(TestProgID, false);
  const String Text = WrittenText(Form.get());
  const std::size_t Data = Text.find("Data = {");
  ASSERT_NE(Data, String::npos);
  const std::size_t Storage = Text.find("D0CF11E0", Data), End = Text.find('}', Data);
  ASSERT_LT(Storage, End);
  // Cut short: the line before the value's last taken out.
  const std::size_t LastLine = Text.rfind('\n', End), LineBefore = Text.rfind('\n', LastLine - 1);
  String CutShort = Text;
  CutShort.erase(LineBefore, LastLine - LineBefore);
  String Damaged = Text;
  Damaged.replace(Storage, 8, "00000000");
  for (const String& Damage : {CutShort, Damaged}) {
    TStringStream Layout(Damage);
    try {
      std::unique_ptr<TForm> Read(TCustomForm::Create<TForm>(nullptr, Layout));
      ADD_FAILURE() << "read";
    } catch (const EOleError& E) {
      EXPECT_EQ(E.Message(), "Invalid stream format");
    }
  }
}

}  // namespace
