#pragma once
// The boundary between our UTF-8 strings and the wide Windows API, and its error reporting.
#include <string>

#include "platform/rtl/System.h"

std::wstring ToWide(const String& S);
String FromWide(const wchar_t* S);
String FromWide(const wchar_t* S, std::size_t Length);
inline String FromWide(const std::wstring& S) { return FromWide(S.data(), S.size()); }

// The system's text for an error code, without the trailing line break.
String SysErrorMessage(Cardinal ErrorCode);
// Raises EOSError for GetLastError() (or the given code), with the class library's message.
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(Cardinal ErrorCode);
// Raises EOSError when a Windows call reported failure by returning zero.
template <class T>
T Win32Check(T Result)
{
  if (!Result) RaiseLastOSError();
  return Result;
}

// Hands the program's wide command line to ParamStr/ParamCount as UTF-8.
void InitCommandLineFromWindows();

struct TFormatSettings;
// Settings as the user's locale gives them (separators, date and time formats, names, currency).
void ReadLocaleFormatSettings(TFormatSettings& Settings);
