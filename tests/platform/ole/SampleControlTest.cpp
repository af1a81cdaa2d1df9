// The sample control the ActiveX tests host, as a host sees it through COM alone: registered by the
// CorvaneSample fixture, its members through IDispatch, its events with their by-reference arguments, its
// signed persisted state, and its two odd classes.
#include <gtest/gtest.h>

#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// These ids must equal the ones the control registers, or creation and Advise fail.
const CLSID DialClass = {0xF3491C50, 0xAE2F, 0x4AFA, {0x99, 0x7F, 0x77, 0x21, 0x23, 0x55, 0xA1, 0x75}};
const CLSID FailingClass = {0xC581A31C, 0xC24D, 0x41AB, {0x9E, 0xF4, 0x53, 0x94, 0xF0, 0x27, 0x05, 0x96}};
const CLSID CounterClass = {0x35C44EBE, 0x461C, 0x40E3, {0xAF, 0x2F, 0xC5, 0xB6, 0x7B, 0xC1, 0xC1, 0x8C}};
const IID EventsIID = {0x679BC324, 0x6287, 0x440B, {0x8A, 0x25, 0xA2, 0x69, 0xA1, 0x75, 0xF6, 0x51}};

// Counts the objects alive in the control's module. A module that is not loaded counts as 0, while
// a missing export gives -1, so a comparison with 0 cannot pass by accident.
LONG LiveObjects()
{
  HMODULE Module = GetModuleHandleW(L"CorvaneSample.ocx");
  if (!Module) return 0;
  auto Count = reinterpret_cast<LONG(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(Module, "SampleLiveObjects")));
  return Count ? Count() : -1;
}

// An event sink that records the events and answers Changed's Cancel and Query's Answer.
class TSink : public IDispatch {
public:
  // Values strictly above this are cancelled: with 80, a change to 80 goes through and one to 81
  // does not.
  long CancelAbove = 1000;
  std::wstring Answer;
  std::vector<DISPID> Fired;
  std::vector<long> Values;
  STDMETHODIMP QueryInterface(REFIID Iid, void** Obj) override
  {
    *Obj = nullptr;
    // The event interface is a dispinterface, called through IDispatch, so the sink answers its id
    // with the same pointer. A connection point may ask for exactly that id in Advise.
    if (Iid != IID_IUnknown && Iid != IID_IDispatch && Iid != EventsIID) return E_NOINTERFACE;
    *Obj = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++Refs; }
  // Never deletes, because the sink is a local variable of the test; Refs only shows who still
  // holds it.
  STDMETHODIMP_(ULONG) Release() override { return --Refs; }
  STDMETHODIMP GetTypeInfoCount(UINT* N) override
  {
    *N = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID Id, REFIID, LCID, WORD, DISPPARAMS* P, VARIANT*, EXCEPINFO*, UINT*) override
  {
    Fired.push_back(Id);
    // Arguments arrive last first: Cancel is rgvarg[0] and the new value rgvarg[1]. The type is
    // checked before anything is written through the reference.
    if (Id == 1 && P->cArgs == 2 && V_VT(&P->rgvarg[0]) == (VT_BOOL | VT_BYREF)) {
      Values.push_back(V_I4(&P->rgvarg[1]));
      if (V_I4(&P->rgvarg[1]) > CancelAbove) *V_BOOLREF(&P->rgvarg[0]) = VARIANT_TRUE;
    }
    // The string is handed over through the reference, and from then on it is the control's to
    // free.
    if (Id == 2 && P->cArgs == 1 && V_VT(&P->rgvarg[0]) == (VT_BSTR | VT_BYREF))
      *V_BSTRREF(&P->rgvarg[0]) = SysAllocString(Answer.c_str());
    return S_OK;
  }
  ULONG Refs = 1;
};

// Makes a fresh dial for each test and checks afterwards that no object of the control's module is
// left alive.
class SampleControl : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_EQ(CoCreateInstance(DialClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&Dial)),
              S_OK)
        << "CorvaneSample.ocx is not registered";
  }
  void TearDown() override
  {
    if (Dial) Dial->Release();
    // Counted after the fixture's own release and before OLE shuts down, so any reference a test
    // forgot shows up as a failure of that test.
    EXPECT_EQ(LiveObjects(), 0);
    OleUninitialize();
  }
  DISPID Id(const wchar_t* Name)
  {
    // Stays DISPID_UNKNOWN if the lookup writes nothing, so callers can compare the result without
    // seeing the HRESULT.
    DISPID Result = DISPID_UNKNOWN;
    LPOLESTR Names[] = {const_cast<LPOLESTR>(Name)};
    Dial->GetIDsOfNames(IID_NULL, Names, 1, 0, &Result);
    return Result;
  }
  HRESULT Put(const wchar_t* Name, VARIANT Value, EXCEPINFO* Exc = nullptr)
  {
    // A property put must name its value argument DISPID_PROPERTYPUT; that is why the call has one
    // argument and one named argument.
    DISPID Named = DISPID_PROPERTYPUT;
    DISPPARAMS P = {&Value, &Named, 1, 1};
    return Dial->Invoke(Id(Name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &P, nullptr, Exc, nullptr);
  }
  HRESULT Call(const wchar_t* Name, VARIANT* Result, std::vector<VARIANT> Args = {}, EXCEPINFO* Exc = nullptr)
  {
    // Args go to Invoke in the order given, and Invoke expects the last parameter first, so a call
    // with several arguments has to list them in reverse.
    DISPPARAMS P = {Args.data(), nullptr, UINT(Args.size()), 0};
    return Dial->Invoke(Id(Name), IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &P, Result, Exc, nullptr);
  }
  long Long(const wchar_t* Name)
  {
    VARIANT R;
    VariantInit(&R);
    EXPECT_EQ(Call(Name, &R), S_OK) << "reading a member";
    // Converts in place, so members of other numeric types can be read by the same helper.
    EXPECT_EQ(VariantChangeType(&R, &R, 0, VT_I4), S_OK);
    return V_I4(&R);
  }
  static VARIANT I4(long V)
  {
    VARIANT R;
    V_VT(&R) = VT_I4;
    V_I4(&R) = V;
    return R;
  }
  IDispatch* Dial = nullptr;
};

TEST_F(SampleControl, MembersThroughIDispatch)
{
  EXPECT_EQ(Id(L"value"), 1) << "names match ignoring case";
  // The stock id of a caption, DISPID_CAPTION, and not a number of the control's own like the 1 of
  // Value.
  EXPECT_EQ(Id(L"Caption"), -518);
  EXPECT_EQ(Id(L"NoSuchMember"), DISPID_UNKNOWN);
  EXPECT_EQ(Put(L"Value", I4(40)), S_OK);
  EXPECT_EQ(Long(L"Value"), 40);
  EXPECT_EQ(Long(L"Maximum"), 100);
  EXPECT_EQ(Put(L"Maximum", I4(5)), DISP_E_MEMBERNOTFOUND) << "read-only";
  EXPECT_EQ(Call(L"StepBy", nullptr, {I4(7)}), S_OK);
  // 40 put above plus a step of 7.
  EXPECT_EQ(Long(L"Value"), 47);
  EXCEPINFO Exc = {};
  // One above the Maximum of 100, the nearest value that has to be refused.
  EXPECT_EQ(Put(L"Value", I4(101), &Exc), DISP_E_EXCEPTION);
  EXPECT_STREQ(Exc.bstrDescription, L"Value out of range");
  // The strings in a filled EXCEPINFO belong to the caller.
  SysFreeString(Exc.bstrDescription);
  SysFreeString(Exc.bstrSource);
  EXPECT_EQ(Call(L"Reset", nullptr), S_OK);
  EXPECT_EQ(Long(L"Value"), 0);
}

TEST_F(SampleControl, EventsWriteThroughTheirByReferenceArguments)
{
  IConnectionPointContainer* Cpc = nullptr;
  ASSERT_EQ(Dial->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&Cpc)), S_OK);
  IConnectionPoint* Point = nullptr;
  ASSERT_EQ(Cpc->FindConnectionPoint(EventsIID, &Point), S_OK);
  TSink Sink;
  Sink.CancelAbove = 80;
  Sink.Answer = L"Speed";
  DWORD Cookie = 0;
  ASSERT_EQ(Point->Advise(&Sink, &Cookie), S_OK);

  EXPECT_EQ(Put(L"Value", I4(70)), S_OK);
  // From 70 a step of 20 asks for 90, which is above CancelAbove. The sink sets Cancel and the
  // value stays 70, yet the call itself succeeds: a cancelled change is no error.
  EXPECT_EQ(Call(L"StepBy", nullptr, {I4(20)}), S_OK) << "to 90: cancelled";
  EXPECT_EQ(Long(L"Value"), 70);
  // The sink notes a value before deciding on it, so the cancelled 90 is listed too.
  EXPECT_EQ(Sink.Values, (std::vector<long>{70, 90}));
  EXPECT_EQ(Call(L"Reset", nullptr), S_OK);
  VARIANT Caption;
  VariantInit(&Caption);
  EXPECT_EQ(Call(L"Caption", &Caption), S_OK);
  EXPECT_STREQ(V_BSTR(&Caption), L"Speed") << "Query's [out] Answer reached the control";
  VariantClear(&Caption);

  // Must come before Sink leaves scope, or the control would keep a pointer to a dead local.
  EXPECT_EQ(Point->Unadvise(Cookie), S_OK);
  EXPECT_EQ(Sink.Refs, 1u) << "the control keeps no reference after Unadvise";
  Point->Release();
  Cpc->Release();
}

TEST_F(SampleControl, SavedStateLoadsBackAndADamagedOneIsRefused)
{
  EXPECT_EQ(Put(L"Value", I4(33)), S_OK);
  IPersistStreamInit* Persist = nullptr;
  ASSERT_EQ(Dial->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&Persist)), S_OK);
  IStream* Stream = nullptr;
  // TRUE makes the stream free its memory with its last Release.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &Stream), S_OK);
  ASSERT_EQ(Persist->Save(Stream, TRUE), S_OK);
  STATSTG Stat;
  // STATFLAG_NONAME leaves out the name, which would otherwise be allocated for the caller to
  // free.
  Stream->Stat(&Stat, STATFLAG_NONAME);
  const ULONG Size = ULONG(Stat.cbSize.QuadPart);
  std::vector<BYTE> Bytes(Size);
  LARGE_INTEGER Zero = {};
  // Saving left the position at the end of the data, so reading has to start over from the
  // beginning.
  Stream->Seek(Zero, STREAM_SEEK_SET, nullptr);
  Stream->Read(Bytes.data(), Size, nullptr);
  Stream->Release();
  Persist->Release();

  // Loads the data into a new control and gives its Value, or -1 when Load refuses. Since the
  // control is new, a 33 can only come from the data.
  auto LoadInto = [&](const std::vector<BYTE>& Data) {
    IDispatch* Other = nullptr;
    EXPECT_EQ(CoCreateInstance(DialClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&Other)),
              S_OK);
    IPersistStreamInit* P = nullptr;
    Other->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&P));
    IStream* S = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &S);
    S->Write(Data.data(), ULONG(Data.size()), nullptr);
    S->Seek(Zero, STREAM_SEEK_SET, nullptr);
    HRESULT Hr = P->Load(S);
    S->Release();
    P->Release();
    // Long reads through the fixture's Dial, so the new control takes its place for one call. The
    // second swap must come before the release, or the fixture's control would be released
    // instead.
    std::swap(Other, Dial);
    long Value = SUCCEEDED(Hr) ? Long(L"Value") : -1;
    std::swap(Other, Dial);
    Other->Release();
    return SUCCEEDED(Hr) ? Value : -1;
  };
  EXPECT_EQ(LoadInto(Bytes), 33);
  // Changes one bit in the first byte, in one near the start and in the last, each time in a fresh
  // copy, so damage at either end has to be noticed.
  for (size_t At : {size_t(0), size_t(12), Bytes.size() - 1}) {
    std::vector<BYTE> Damaged = Bytes;
    Damaged[At] ^= 0x40;
    EXPECT_EQ(LoadInto(Damaged), -1) << "a byte changed at " << At;
  }
  // Needs a saved state of more than 20 bytes; with fewer, the end iterator would lie outside
  // Bytes.
  EXPECT_EQ(LoadInto(std::vector<BYTE>(Bytes.begin(), Bytes.begin() + 20)), -1) << "cut short";
}

// The dial drawn through OleDraw (how a host shows a control it cannot activate in place) into 32-bit pixels.
// CORVANE_SAMPLE_SHOT names a .bmp file to keep the picture in, to look at.
std::vector<DWORD> Drawn(IDispatch* Dial, int W, int H)
{
  BITMAPINFO Info = {};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Bitmap = CreateDIBSection(Dc, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(Dc, Bitmap);
  RECT R = {0, 0, W, H};
  EXPECT_EQ(OleDraw(Dial, DVASPECT_CONTENT, Dc, &R), S_OK);
  // GDI may batch its drawing; the bits can only be read directly once the batch is flushed.
  GdiFlush();
  // Copied now, because the memory behind Bits goes with the bitmap.
  std::vector<DWORD> Pixels(static_cast<DWORD*>(Bits), static_cast<DWORD*>(Bits) + W * H);
  if (const char* Shot = std::getenv("CORVANE_SAMPLE_SHOT")) {
    // 0x4D42 is stored as the letters BM. For 120 by 140 pixels the file size is 14 + 40 + 67200 =
    // 67254 bytes.
    BITMAPFILEHEADER File = {0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + W * H * 4), 0, 0,
                             sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream Out(Shot, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(&File), sizeof File);
    // The height stays negative in the file too, which marks its rows as top-down and matches the
    // order of Pixels.
    Out.write(reinterpret_cast<const char*>(&Info.bmiHeader), sizeof Info.bmiHeader);
    Out.write(reinterpret_cast<const char*>(Pixels.data()), std::streamsize(Pixels.size() * 4));
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(Dc, Old);
  DeleteObject(Bitmap);
  DeleteDC(Dc);
  return Pixels;
}

TEST_F(SampleControl, DrawsItsNeedleInItsColourWhereTheValueSays)
{
  VARIANT Green;
  V_VT(&Green) = VT_UI4;
  // COLORREF and the pixels order red and blue differently. Pure green is 0x00FF00 in both, so no
  // conversion is needed to find it.
  V_UI4(&Green) = RGB(0, 255, 0);
  ASSERT_EQ(Put(L"NeedleColor", Green), S_OK);
  // Collects the indexes of the pixels that are exactly green. The mask drops the top byte, which
  // holds no colour, and blended edge pixels do not count.
  auto GreenPixels = [](const std::vector<DWORD>& Pixels) {
    std::vector<size_t> At;
    for (size_t I = 0; I < Pixels.size(); ++I)
      if ((Pixels[I] & 0xFFFFFF) == 0x00FF00) At.push_back(I);
    return At;
  };
  const auto AtZero = GreenPixels(Drawn(Dial, 120, 140));
  ASSERT_EQ(Put(L"Value", I4(100)), S_OK);
  const auto AtFull = GreenPixels(Drawn(Dial, 120, 140));
  EXPECT_GT(AtZero.size(), 20u) << "the needle is drawn in its colour";
  EXPECT_GT(AtFull.size(), 20u);
  EXPECT_NE(AtZero, AtFull) << "the needle turned";
  // At 0 it points to the lower left, at 100 to the lower right: compare the columns of the needles' ends.
  auto MeanColumn = [](const std::vector<size_t>& At) {
    size_t Sum = 0;
    // 120 is the width drawn above and has to change with it: index 245 is row 2, column 5.
    for (size_t I : At) Sum += I % 120;
    // With no pixels this is 0.0 / 0.0, a NaN, and both comparisons below fail instead of passing.
    return double(Sum) / double(At.size());
  };
  // 60 is the middle of the 120 columns.
  EXPECT_LT(MeanColumn(AtZero), 60.0);
  EXPECT_GT(MeanColumn(AtFull), 60.0);
}

// Does without the fixture, whose dial would be counted by LiveObjects as well.
TEST(SampleControlClasses, OneFailsCreationAndOneIsNoControl)
{
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  IUnknown* Made = nullptr;
  EXPECT_TRUE(FAILED(CoCreateInstance(FailingClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&Made))));
  ASSERT_EQ(CoCreateInstance(CounterClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&Made)),
            S_OK);
  IOleObject* Ole = nullptr;
  EXPECT_EQ(Made->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&Ole)), E_NOINTERFACE);
  // Only the counter is alive, so the failed creation before it left no object behind.
  EXPECT_EQ(LiveObjects(), 1);
  Made->Release();
  EXPECT_EQ(LiveObjects(), 0);
  OleUninitialize();
}

}  // namespace
