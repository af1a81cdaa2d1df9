// Values between Variant and VARIANT, and late-bound calls into the sample control.
#include <gtest/gtest.h>

#include "platform/ole/ComObj.h"

#include <ole2.h>

namespace {

// Sends each case from Variant to VARIANT and back, checking the OLE type in between and the
// Variant type and value at the end.
TEST(ComObj, ValuesRoundTripThroughVARIANT)
{
  Currency Money;
  // Currency counts ten-thousandths in an integer, as VT_CY does, so 123456 is the amount 12.3456.
  Money.Value = 123456;
  const struct {
    Variant Value;
    VARTYPE OleType;
  } Cases[] = {
      {Unassigned(), VT_EMPTY},       {Null(), VT_NULL},
      {Variant(short(-7)), VT_I2},    {Variant(-70000), VT_I4},
      {Variant(1.5f), VT_R4},         {Variant(2.25), VT_R8},
      {Variant(Money), VT_CY},        {Variant(true), VT_BOOL},
      {Variant(false), VT_BOOL},      {Variant(static_cast<signed char>(-3)), VT_I1},
      {Variant(static_cast<unsigned char>(200)), VT_UI1}, {Variant(static_cast<unsigned short>(60000)), VT_UI2},
      {Variant(4000000000u), VT_UI4}, {Variant(1LL << 40), VT_I8},
      {Variant(String("Zoë")), VT_BSTR}, {Variant(u"wide"), VT_BSTR},
      {VarFromDateTime(45000.5), VT_DATE},
  };
  for (const auto& C : Cases) {
    VARIANT Ole;
    VariantToOle(C.Value, Ole);
    EXPECT_EQ(V_VT(&Ole), C.OleType) << VarToStr(C.Value);
    const Variant Back = OleToVariant(Ole);
    // OLE has one string type here, VT_BSTR, so the u"wide" case comes back as varString and not
    // as the type it started with. Every other case must return with its own type.
    EXPECT_EQ(VarType(Back), C.OleType == VT_BSTR ? TVarType(varString) : VarType(C.Value)) << VarToStr(C.Value);
    // Empty and Null carry no value to compare, so the type check above is the whole test for
    // them.
    if (!VarIsEmpty(C.Value) && !VarIsNull(C.Value)) EXPECT_TRUE(Back == C.Value) << VarToStr(C.Value);
    // In the string cases Ole owns a BSTR, which has to be freed before the next turn of the loop.
    VariantClear(&Ole);
  }
  // Reads a BSTR that VariantToOle did not make, so an encoding mistake that cancels itself out on
  // the round trip would still show here.
  EXPECT_EQ(String(OleToVariant([] {
              VARIANT V;
              V_VT(&V) = VT_BSTR;
              V_BSTR(&V) = SysAllocString(L"Zo\u00EB");
              return V;
            }())),
            "Zoë");
}

TEST(ComObj, ByReferenceValuesAreReadThroughTheirReference)
{
  VARIANT_BOOL Flag = VARIANT_TRUE;
  VARIANT Ref;
  V_VT(&Ref) = VT_BOOL | VT_BYREF;
  V_BOOLREF(&Ref) = &Flag;
  EXPECT_TRUE(bool(OleToVariant(Ref)));
  // Only the variable changes, Ref stays as it was, so the second reading proves that the value is
  // fetched through the pointer at each conversion.
  Flag = VARIANT_FALSE;
  EXPECT_FALSE(bool(OleToVariant(Ref)));
  VARIANT Inner;
  V_VT(&Inner) = VT_I4;
  V_I4(&Inner) = 42;
  VARIANT Outer;
  // A reference to a whole VARIANT has no value type of its own: the conversion must follow it and
  // then go by the inner type, here VT_I4 with 42.
  V_VT(&Outer) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&Outer) = &Inner;
  EXPECT_EQ(int(OleToVariant(Outer)), 42);
}

TEST(ComObj, WhatOleCannotHoldIsRefused)
{
  VARIANT Ole;
  EXPECT_THROW(VariantToOle(VarArrayOf({Variant(1)}), Ole), EVariantError);
  V_VT(&Ole) = VT_ERROR;
  V_ERROR(&Ole) = E_FAIL;
  EXPECT_THROW(OleToVariant(Ole), EVariantError);
  // Automation marks an omitted optional argument with VT_ERROR and this code. The type is the
  // same as in the E_FAIL case above, so the conversion has to look at the code as well.
  V_ERROR(&Ole) = DISP_E_PARAMNOTFOUND;
  EXPECT_TRUE(VarIsEmpty(OleToVariant(Ole))) << "a missing optional argument";
}

TEST(ComObj, OleCheckRaisesWithTheCodeAndText)
{
  EXPECT_NO_THROW(OleCheck(S_OK));
  // S_FALSE is a success code although it differs from S_OK, so the check must go by the sign of
  // the HRESULT and not by equality.
  EXPECT_NO_THROW(OleCheck(S_FALSE));
  try {
    OleCheck(REGDB_E_CLASSNOTREG);
    FAIL() << "no exception";
  } catch (const EOleSysError& E) {
    EXPECT_EQ(E.ErrorCode(), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(E.Message().empty());
  }
  // The top bit of 0x8FFF1234 is set, which makes it a failure. EXPECT_THROW also accepts classes
  // derived from EOleError.
  EXPECT_THROW(OleCheck(HRESULT(0x8FFF1234)), EOleError) << "callers that catch EOleError still do";
}

class ComObjDial : public ::testing::Test {
protected:
  void SetUp() override
  {
    // S_FALSE means the thread was initialised before, which is a success too and also needs its
    // OleUninitialize.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    CLSID Dial;
    ASSERT_EQ(CLSIDFromProgID(L"CorvaneSample.Dial", &Dial), S_OK) << "CorvaneSample.ocx is not registered";
    ASSERT_EQ(CoCreateInstance(Dial, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&Disp)),
              S_OK);
  }
  void TearDown() override
  {
    // Disp stays null when an assertion in SetUp fails, since TearDown runs even then. The object
    // must go before OLE is shut down.
    if (Disp) Disp->Release();
    OleUninitialize();
  }
  Variant Get(const char* Name)
  {
    // Both flags are passed, so one helper reads properties and calls methods without arguments
    // alike.
    return DispatchInvoke(Disp, DispatchIdOf(Disp, Name), DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
  }
  void Put(const char* Name, const Variant& Value)
  {
    DispatchInvoke(Disp, DispatchIdOf(Disp, Name), DISPATCH_PROPERTYPUT, std::span<const Variant>(&Value, 1));
  }
  IDispatch* Disp = nullptr;
};

TEST_F(ComObjDial, MembersAreCalledLateBound)
{
  Put("Value", Variant(String("25")));  // converted by the control
  EXPECT_EQ(int(Get("Value")), 25);
  Put("Caption", Variant(String("Geschwindigkeit ü")));
  EXPECT_EQ(String(Get("Caption")), "Geschwindigkeit ü");
  const Variant Steps[] = {Variant(5)};
  EXPECT_TRUE(VarIsEmpty(DispatchInvoke(Disp, DispatchIdOf(Disp, "StepBy"), DISPATCH_METHOD, Steps)));
  // 25 from the string put above, plus the step of 5.
  EXPECT_EQ(int(Get("Value")), 30);
  EXPECT_EQ(VarType(Get("Enabled")), TVarType(varBoolean));
  EXPECT_EQ(VarType(Get("Font")), TVarType(varDispatch));
}

TEST_F(ComObjDial, FailuresRaiseTheControlsOwnMessage)
{
  try {
    Put("Value", Variant(500));
    FAIL() << "no exception";
  } catch (const EOleException& E) {
    EXPECT_EQ(E.Message(), "Value out of range");
    EXPECT_EQ(E.Source(), "CorvaneSample.Dial");
  }
  try {
    // The lookup of the name itself fails, so nothing is invoked and the error is a plain
    // EOleSysError with the code.
    DispatchIdOf(Disp, "Speed");
    FAIL() << "no exception";
  } catch (const EOleSysError& E) {
    EXPECT_EQ(E.ErrorCode(), DISP_E_UNKNOWNNAME);
  }
  EXPECT_THROW(Put("Maximum", Variant(5)), EOleSysError) << "read-only";
  EXPECT_THROW(Put("Value", Variant(String("many"))), EOleSysError) << "no number";
}

}  // namespace
