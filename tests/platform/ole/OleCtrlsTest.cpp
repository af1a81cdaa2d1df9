// What a holder needs to know of a control class, on the sample control's classes.
#include <gtest/gtest.h>

#include "platform/ole/sample/SampleIds.h"

#include "platform/ole/OleCtrls.h"

#include <ole2.h>

#include <cstring>
#include <vector>

namespace {

using namespace SampleIds;

// A well-formed class id that the tests expect to find unregistered, for the paths where a lookup
// comes back empty.
const char NowhereClass[] = "{5E0F0D01-0000-4000-8000-0000000000AA}";

// Keeps OLE initialised around each test and owns the objects that Create makes, so a test uses
// the pointers without releasing them.
class OleCtrls : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override
  {
    // Every object is released while OLE is still up; after OleUninitialize their server may be
    // unloaded.
    for (IUnknown* U : Made) U->Release();
    OleUninitialize();
  }
  IUnknown* Create(const char* Class)
  {
    const TGUID Id = StringToGUID(Class);
    GUID G;
    // TGUID and GUID are distinct types of the same layout, so the bytes are copied instead of
    // casting the pointer.
    std::memcpy(&G, &Id, sizeof G);
    IUnknown* U = nullptr;
    // A function that returns a value cannot use ASSERT_EQ. After a failure the caller gets null,
    // and nothing is added to Made.
    EXPECT_EQ(CoCreateInstance(G, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&U)), S_OK)
        << Class;
    if (U) Made.push_back(U);
    return U;
  }
  // Gives the id of the event interface as text, or "none" when no type info is found, so that
  // both outcomes compare as strings.
  static String EventsOf(IUnknown* Control, const char* Class)
  {
    ITypeInfo* Info = FindEventTypeInfo(Control, StringToGUID(Class));
    if (!Info) return "none";
    TYPEATTR* Attr = nullptr;
    Info->GetTypeAttr(&Attr);
    TGUID Id;
    std::memcpy(&Id, &Attr->guid, sizeof Id);
    // Attr belongs to Info: the id is copied out first, then Attr is given back, and Info is
    // released last.
    Info->ReleaseTypeAttr(Attr);
    Info->Release();
    return GUIDToString(Id);
  }
  std::vector<IUnknown*> Made;
};

TEST_F(OleCtrls, OnlyInProcessClassesRegisteredAsControlsAreHosted)
{
  EXPECT_TRUE(IsRegisteredControl(StringToGUID(DialClass)));
  EXPECT_TRUE(IsRegisteredControl(StringToGUID(FailingClass))) << "registered as one; its creation fails later";
  EXPECT_FALSE(IsRegisteredControl(StringToGUID(CounterClass))) << "an automation object, no control";
  EXPECT_FALSE(IsRegisteredControl(StringToGUID(NowhereClass)));
  EXPECT_FALSE(IsRegisteredControl(TGUID{}));
}

TEST_F(OleCtrls, TheEventInterfaceComesFromClassInfoOrTheRegisteredLibrary)
{
  EXPECT_EQ(EventsOf(Create(DialClass), DialClass), DialEvents) << "IProvideClassInfo";
  // Without a control there is no object to ask, which leaves only what is registered for the
  // class.
  EXPECT_EQ(EventsOf(nullptr, DialClass), DialEvents) << "the registered library's coclass";
  EXPECT_EQ(EventsOf(Create(CounterClass), CounterClass), "none") << "a coclass without a source interface";
  EXPECT_EQ(EventsOf(nullptr, FailingClass), "none");
  EXPECT_EQ(EventsOf(nullptr, NowhereClass), "none");
}

TEST_F(OleCtrls, ControlDataIsExactlyWhatTheControlSavedAndLoadsBack)
{
  IUnknown* Dial = Create(DialClass);
  IDispatch* Disp = nullptr;
  Dial->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Disp));
  const Variant Value[] = {Variant(64)};
  DispatchInvoke(Disp, DispatchIdOf(Disp, "Value"), DISPATCH_PROPERTYPUT, Value);
  Disp->Release();
  const std::vector<Byte> Data = SaveControlData(Dial);
  // Stops the test here, because the damage below indexes into Data and needs at least one byte.
  ASSERT_FALSE(Data.empty());
  EXPECT_EQ(SaveControlData(Dial), Data) << "saving again gives the same bytes, and no more";

  IUnknown* Other = Create(DialClass);
  // The second control is new and never had 64 put into it, so equal bytes can only come from
  // loading.
  LoadControlData(Other, Data);
  EXPECT_EQ(SaveControlData(Other), Data);
  std::vector<Byte> Damaged = Data;
  // Flips the lowest bit of the middle byte and leaves the length as it was, so a check of the
  // size alone would not notice.
  Damaged[Damaged.size() / 2] ^= 1;
  EXPECT_THROW(LoadControlData(Create(DialClass), Damaged), EOleSysError);
  EXPECT_THROW(SaveControlData(Create(CounterClass)), EOleSysError) << "nothing to save with";
}

}  // namespace
