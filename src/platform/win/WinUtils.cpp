#include "platform/win/WinUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinApi.h"

#include <shellapi.h>

std::wstring ToWide(const String& S)
{
  WideString W = Utf8ToWide(S);
  return std::wstring(W.begin(), W.end());
}

String FromWide(const wchar_t* S, std::size_t Length)
{
  return WideToUtf8(WideString(reinterpret_cast<const char16_t*>(S), Length));
}

String FromWide(const wchar_t* S) { return S ? FromWide(S, wcslen(S)) : String(); }

String SysErrorMessage(Cardinal ErrorCode)
{
  wchar_t* Buffer = nullptr;
  DWORD Len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, ErrorCode, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  String Result;
  if (Buffer) {
    while (Len > 0 && (Buffer[Len - 1] <= L' ' || Buffer[Len - 1] == L'.')) --Len;
    Result = FromWide(Buffer, Len);
    LocalFree(Buffer);
  }
  return Result;
}

void RaiseLastOSError(Cardinal ErrorCode)
{
  if (ErrorCode == 0) throw EOSError(SysConst::SUnkOSError, 0);
  throw EOSError(Format(SysConst::SOSError, {Integer(ErrorCode), SysErrorMessage(ErrorCode)}), ErrorCode);
}

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

void InitCommandLineFromWindows()
{
  int Count = 0;
  wchar_t** Args = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Args) RaiseLastOSError();
  std::vector<String> Params;
  for (int I = 0; I < Count; ++I) Params.push_back(FromWide(Args[I]));
  LocalFree(Args);
  // ParamStr(0) is the program's full path, whatever the command line called it.
  wchar_t Module[MAX_PATH * 4];
  DWORD Len = GetModuleFileNameW(nullptr, Module, DWORD(std::size(Module)));
  if (Len > 0 && Len < std::size(Module)) {
    if (Params.empty()) Params.emplace_back();
    Params[0] = FromWide(Module, Len);
  }
  SetCommandLine(std::move(Params));
}
