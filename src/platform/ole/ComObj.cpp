// The class library's ComObj: OLE's failures as exceptions, VARIANT values and IDispatch calls.
#include "platform/ole/ComObj.h"

#include <oleauto.h>

#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/win/WinUtils.h"

namespace {

// Eight hexadecimal digits with leading zeros, so a code of 0x80040001 reads "OLE error 80040001".
constexpr const char* SOleError = "OLE error %.8X";
const IID NoIID = {};  // IID_NULL, which names the GUID_NULL that SysGuid takes

// OLE's codes whose text Wine's system messages lack.
const char* KnownOleError(HRESULT Result)
{
  switch (Result) {
    case CO_E_CLASSSTRING: return "Invalid class string";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case E_NOINTERFACE: return "No such interface supported";
    case E_NOTIMPL: return "Not implemented";
    case STG_E_FILENOTFOUND: return "The system cannot find the file specified";
    case DISP_E_UNKNOWNNAME: return "Unknown name";
    case DISP_E_MEMBERNOTFOUND: return "Member not found";
    case DISP_E_TYPEMISMATCH: return "Type mismatch";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters";
    default: return nullptr;
  }
}

// Tries the system's message first, then the table above, then the bare number, so an exception
// has a text even for a code nobody describes.
String OleErrorText(HRESULT Result)
{
  String Message = SysErrorMessage(Cardinal(Result));
  if (Message.empty())
    if (const char* Known = KnownOleError(Result)) Message = Known;
  if (Message.empty()) Message = Format(SOleError, {Integer(Result)});
  return Message;
}

[[noreturn]] void InvalidConversion() { throw EVariantError(SysConst::SInvalidVarCast); }

// A null BSTR is OLE's way to write an empty string. The length comes from the BSTR's own prefix,
// so zero characters inside the text do not cut it short.
String FromBstr(BSTR S) { return S ? FromWide(S, SysStringLen(S)) : String(); }

}  // namespace

EOleSysError::EOleSysError(const String& Message, HRESULT ErrorCode, Integer HelpContext)
    : EOleError(Message), FErrorCode(ErrorCode)
{
  SetHelpContext(HelpContext);
}

EOleException::EOleException(const String& Message, HRESULT ErrorCode, const String& Source, const String& HelpFile,
                             Integer HelpContext)
    : EOleSysError(Message, ErrorCode, HelpContext), FSource(Source), FHelpFile(HelpFile)
{
}

void OleCheck(HRESULT Result)
{
  // Success codes other than S_OK, such as S_FALSE, pass without an exception; a caller that cares
  // about them has to look at the HRESULT itself.
  if (FAILED(Result)) throw EOleSysError(OleErrorText(Result), Result);
}

// The one correspondence of the two value types: the Variant codes with a VARIANT type of the same number
// carry the same value; text and Booleans and interfaces need their own handling.
void VariantToOle(const Variant& V, VARIANT& Out)
{
  // Done before anything can throw, so that Out is a valid empty VARIANT even when the conversion
  // is refused.
  VariantInit(&Out);
  if (VarIsObject(V) || VarIsArray(V)) InvalidConversion();
  switch (V.VType()) {
    case varEmpty: return;
    case varNull: V_VT(&Out) = VT_NULL; return;
    case varSmallint: V_VT(&Out) = VT_I2; V_I2(&Out) = short(V); return;
    case varInteger: V_VT(&Out) = VT_I4; V_I4(&Out) = int(V); return;
    case varSingle: V_VT(&Out) = VT_R4; V_R4(&Out) = float(V); return;
    case varDouble: V_VT(&Out) = VT_R8; V_R8(&Out) = double(V); return;
    // The scaled 64-bit integer is carried over as it is, without a detour through floating point
    // that could lose digits.
    case varCurrency: V_VT(&Out) = VT_CY; V_CY(&Out).int64 = Currency(V).Value; return;
    case varDate: V_VT(&Out) = VT_DATE; V_DATE(&Out) = VarToDateTime(V); return;
    // VARIANT_TRUE is -1, with all bits set, so a C++ true stored directly would give the wrong
    // value.
    case varBoolean: V_VT(&Out) = VT_BOOL; V_BOOL(&Out) = bool(V) ? VARIANT_TRUE : VARIANT_FALSE; return;
    case varShortInt: V_VT(&Out) = VT_I1; V_I1(&Out) = static_cast<signed char>(V); return;
    case varByte: V_VT(&Out) = VT_UI1; V_UI1(&Out) = static_cast<unsigned char>(V); return;
    case varWord: V_VT(&Out) = VT_UI2; V_UI2(&Out) = static_cast<unsigned short>(V); return;
    case varLongWord: V_VT(&Out) = VT_UI4; V_UI4(&Out) = unsigned(V); return;
    case varInt64: V_VT(&Out) = VT_I8; V_I8(&Out) = static_cast<long long>(V); return;
    case varString:
    case varOleStr: {
      const std::wstring Text = ToWide(String(V));
      V_VT(&Out) = VT_BSTR;
      V_BSTR(&Out) = SysAllocStringLen(Text.data(), UINT(Text.size()));
      return;
    }
    case varDispatch:
    case varUnknown: {
      auto* Intf = reinterpret_cast<IUnknown*>(VarToInterface(V));
      V_VT(&Out) = V.VType() == varDispatch ? VT_DISPATCH : VT_UNKNOWN;
      // VT_DISPATCH and VT_UNKNOWN share the same pointer slot of the union, so one assignment
      // serves both.
      V_UNKNOWN(&Out) = Intf;
      // This reference is the one VariantClear gives back later; V keeps its own.
      if (Intf) Intf->AddRef();
      return;
    }
    default: InvalidConversion();
  }
}

// Follows references to the innermost value, then picks the Variant by type. Types without a case,
// arrays among them since VT_ARRAY changes the type number, end in EVariantError.
Variant OleToVariant(const VARIANT& V)
{
  const VARIANT* P = &V;
  while (V_VT(P) == (VT_VARIANT | VT_BYREF)) P = V_VARIANTREF(P);
  const VARTYPE Type = V_VT(P);
  const bool ByRef = (Type & VT_BYREF) != 0;
  // A by-reference value is read through its reference: copy it out by value first.
  VARIANT Value;
  VariantInit(&Value);
  // Runs after the returned Variant has been built, so the cases below may read from Value. When
  // nothing was copied, Value is empty and clearing it does nothing.
  TScopeExit Clear([&] { VariantClear(&Value); });
  if (ByRef) {
    // The copy has the VT_BYREF flag removed, so the switch needs only the plain types.
    if (FAILED(VariantCopyInd(&Value, const_cast<VARIANT*>(P)))) InvalidConversion();
    P = &Value;
  }
  switch (V_VT(P)) {
    case VT_EMPTY: return Unassigned();
    case VT_NULL: return Null();
    case VT_I2: return Variant(short(V_I2(P)));
    case VT_I4: case VT_INT: return Variant(int(V_I4(P)));
    case VT_R4: return Variant(V_R4(P));
    case VT_R8: return Variant(V_R8(P));
    case VT_CY: { Currency C; C.Value = V_CY(P).int64; return Variant(C); }
    case VT_DATE: return VarFromDateTime(V_DATE(P));
    case VT_BSTR: return Variant(FromBstr(V_BSTR(P)));
    // Compared with VARIANT_FALSE rather than VARIANT_TRUE, so a server that stores 1 for true is
    // understood as well.
    case VT_BOOL: return Variant(V_BOOL(P) != VARIANT_FALSE);
    case VT_I1: return Variant(static_cast<signed char>(V_I1(P)));
    case VT_UI1: return Variant(static_cast<unsigned char>(V_UI1(P)));
    case VT_UI2: return Variant(static_cast<unsigned short>(V_UI2(P)));
    case VT_UI4: case VT_UINT: return Variant(unsigned(V_UI4(P)));
    case VT_I8: return Variant(static_cast<long long>(V_I8(P)));
    case VT_UI8: return Variant(static_cast<unsigned long long>(V_UI8(P)));
    case VT_ERROR:  // a missing optional argument; another error code has no Variant
      if (V_ERROR(P) == DISP_E_PARAMNOTFOUND) return Unassigned();
      InvalidConversion();
    case VT_DISPATCH: return VarFromDispatch(reinterpret_cast<IInterface*>(V_DISPATCH(P)));
    case VT_UNKNOWN: return Variant(reinterpret_cast<IInterface*>(V_UNKNOWN(P)));
    default: InvalidConversion();
  }
}

// Converts Args to VARIANTs, calls Invoke, then turns either the error details into an exception
// or the result into a Variant. The scope exits clear the arguments and the result on each path,
// exceptions included.
Variant DispatchInvoke(IDispatch* Disp, DISPID Id, WORD Flags, std::span<const Variant> Args)
{
  // OLE takes the arguments last first. Calls have few: they live here, not on the heap.
  constexpr size_t Inline = 8;
  VARIANT Local[Inline];
  // Empty for up to eight arguments, where Local serves; from nine on the vector holds them all.
  std::vector<VARIANT> Many(Args.size() > Inline ? Args.size() : 0);
  VARIANT* Ole = Args.size() > Inline ? Many.data() : Local;
  const size_t Count = Args.size();
  // Counts the arguments converted so far, filling from the end. With three arguments, the first
  // goes to slot 2, the second to slot 1 and the third to slot 0. If the second conversion throws,
  // Made is 1 and just slot 2 is cleared; Local's other slots were never initialised and must not
  // be touched.
  size_t Made = 0;
  TScopeExit Clear([&] {
    for (size_t I = 0; I < Made; ++I) VariantClear(&Ole[Count - 1 - I]);
  });
  for (; Made < Count; ++Made) VariantToOle(Args[Made], Ole[Count - 1 - Made]);
  DISPID Put = DISPID_PROPERTYPUT;
  const bool IsPut = (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // Named arguments come first in OLE's array. Args is reversed, so its last element, the value to
  // put, lies in slot 0 and is the one DISPID_PROPERTYPUT names. A put therefore needs at least
  // one argument, with the value last.
  DISPPARAMS Params = {Count ? Ole : nullptr, IsPut ? &Put : nullptr, UINT(Count), IsPut ? 1u : 0u};
  VARIANT Result;
  VariantInit(&Result);
  TScopeExit ClearResult([&] { VariantClear(&Result); });
  EXCEPINFO Exc = {};
  UINT ArgErr = 0;
  // A put gets no place for a result, so Result stays empty and the function returns Unassigned.
  const HRESULT Hr = Disp->Invoke(Id, NoIID, LOCALE_USER_DEFAULT, Flags, &Params, IsPut ? nullptr : &Result, &Exc,
                                  &ArgErr);
  if (Hr == DISP_E_EXCEPTION) {
    // A server may postpone filling in its error texts; they have to be fetched before they are
    // read.
    if (Exc.pfnDeferredFillIn) Exc.pfnDeferredFillIn(&Exc);
    // The strings are copied before the BSTRs are freed, because the caller of Invoke owns these
    // and the exception outlives them.
    const String Description = FromBstr(Exc.bstrDescription), Source = FromBstr(Exc.bstrSource),
                 HelpFile = FromBstr(Exc.bstrHelpFile);
    SysFreeString(Exc.bstrDescription);
    SysFreeString(Exc.bstrSource);
    SysFreeString(Exc.bstrHelpFile);
    // A server reports either an scode or its own 16-bit wCode. With scode 0 and wCode 1001, the
    // exception's code is 1001.
    const HRESULT Code = Exc.scode ? Exc.scode : HRESULT(Exc.wCode);
    throw EOleException(Description.empty() ? OleErrorText(Code) : Description, Code, Source, HelpFile,
                        Integer(Exc.dwHelpContext));
  }
  OleCheck(Hr);
  return OleToVariant(Result);
}

DISPID DispatchIdOf(IDispatch* Disp, const String& Name)
{
  // GetIDsOfNames takes pointers to writable text, hence the local copy instead of a constant
  // string.
  std::wstring Wide = ToWide(Name);
  LPOLESTR Names[] = {Wide.data()};
  DISPID Id = DISPID_UNKNOWN;
  OleCheck(Disp->GetIDsOfNames(NoIID, Names, 1, LOCALE_USER_DEFAULT, &Id));
  return Id;
}
