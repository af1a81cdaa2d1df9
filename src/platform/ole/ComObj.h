#pragma once
// The class library's ComObj: OLE's failures as exceptions, values between Variant and OLE's VARIANT, and
// late-bound calls through IDispatch. Windows only.
#include <windows.h>
// OLE's headers declare a GUID_NULL of their own, which SysGuid has too.
#define GUID_NULL WindowsGUID_NULL
#include <oaidl.h>
#undef GUID_NULL

#include <span>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// A failed OLE call: its HRESULT with the system's text for it.
class EOleSysError : public EOleError {
public:
  EOleSysError(const String& Message, HRESULT ErrorCode, Integer HelpContext = 0);
  HRESULT ErrorCode() const noexcept { return FErrorCode; }
  const char* ClassName() const noexcept override { return "EOleSysError"; }
  const char* UnitName() const noexcept override { return "ComObj"; }

private:
  HRESULT FErrorCode;
};

// An exception an automation object raised (DISP_E_EXCEPTION), with its description as the message.
class EOleException : public EOleSysError {
public:
  EOleException(const String& Message, HRESULT ErrorCode, const String& Source, const String& HelpFile,
                Integer HelpContext);
  const String& Source() const noexcept { return FSource; }
  const String& HelpFile() const noexcept { return FHelpFile; }
  const char* ClassName() const noexcept override { return "EOleException"; }
  const char* UnitName() const noexcept override { return "ComObj"; }

private:
  String FSource, FHelpFile;
};

// Raises EOleSysError with OLE's text for Result (or "OLE error %.8X" when the system has none) when Result
// is a failure.
void OleCheck(HRESULT Result);

// V as a VARIANT the caller clears (VariantClear). Text becomes a BSTR, interfaces are referenced once more.
// EVariantError "Invalid variant type conversion" for what OLE cannot hold (arrays, object references).
void VariantToOle(const Variant& V, VARIANT& Out);
// A VARIANT (by reference or not) as a Variant; EVariantError for types a Variant cannot hold.
Variant OleToVariant(const VARIANT& V);

// Calls member Id of Disp with Flags (DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...) and Args in their natural
// order; a property put passes its value as the named argument DISPID_PROPERTYPUT. The result, Empty for
// none. An automation exception raises EOleException with its description, any other failure EOleSysError.
Variant DispatchInvoke(IDispatch* Disp, DISPID Id, WORD Flags, std::span<const Variant> Args);
// The dispatch identifier of Name; EOleSysError (DISP_E_UNKNOWNNAME) when Disp has no such member.
DISPID DispatchIdOf(IDispatch* Disp, const String& Name);
