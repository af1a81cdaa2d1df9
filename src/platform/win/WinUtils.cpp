/*
 * Converts text between the program's UTF-8 strings and the UTF-16 Windows calls, and uses that to
 * report system errors, fill the parameter list and read the user's locale. An error code travels
 * from RaiseLastOSError through SysErrorMessage into an EOSError. Locale values pass through small
 * helpers that take the present setting as a default, which stands when Windows gives nothing
 * usable.
 */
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

// Length counts UTF-16 units and the text needs no terminator, so part of a buffer can be passed.
// The cast relies on wchar_t being 16 bits wide on Windows.
String FromWide(const wchar_t* S, std::size_t Length)
{
  return WideToUtf8(WideString(reinterpret_cast<const char16_t*>(S), Length));
}

String FromWide(const wchar_t* S) { return S ? FromWide(S, wcslen(S)) : String(); }

String SysErrorMessage(Cardinal ErrorCode)
{
  wchar_t* Buffer = nullptr;
  // With ALLOCATE_BUFFER the call allocates the text itself and writes its address into Buffer,
  // hence the odd cast; LocalFree releases it. IGNORE_INSERTS leaves placeholders such as %1 as
  // they are, since no arguments are supplied. On failure Buffer stays null and the result is
  // empty.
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
  // The code is formatted as a signed number, so 0x80004005 reads -2147467259 in the message,
  // while the exception receives the unsigned code.
  throw EOSError(Format(SysConst::SOSError, {Integer(ErrorCode), SysErrorMessage(ErrorCode)}), ErrorCode);
}

// Call this straight after the failing function: another Windows call in between may replace the
// last error.
void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

void InitCommandLineFromWindows()
{
  int Count = 0;
  wchar_t** Args = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Args) RaiseLastOSError();
  std::vector<String> Params;
  for (int I = 0; I < Count; ++I) Params.push_back(FromWide(Args[I]));
  // The argument array and its strings are one block, so a single LocalFree releases both.
  LocalFree(Args);
  // ParamStr(0) is the program's full path, whatever the command line called it.
  wchar_t Module[MAX_PATH * 4];
  DWORD Len = GetModuleFileNameW(nullptr, Module, DWORD(std::size(Module)));
  // Zero means failure and a length equal to the buffer size means a truncated path; in both cases
  // the name from the command line stays.
  if (Len > 0 && Len < std::size(Module)) {
    if (Params.empty()) Params.emplace_back();
    Params[0] = FromWide(Module, Len);
  }
  SetCommandLine(std::move(Params));
}

namespace {
String LocaleText(LCTYPE Type, const String& Default)
{
  wchar_t Buffer[256];
  int Length = GetLocaleInfoW(LOCALE_USER_DEFAULT, Type, Buffer, 256);
  // The length includes the terminator: "," returns 2 and one character is taken. Failure (0) and
  // an empty value (1) both give Default.
  return Length > 1 ? FromWide(Buffer, size_t(Length - 1)) : Default;
}

// A separator is one Windows-1252 character.
char LocaleChar(LCTYPE Type, char Default)
{
  String Text = LocaleText(Type, String());
  if (Text.empty()) return Default;
  String Single = Utf8ToWin1252(Text);
  return Single.empty() ? Default : Single[0];
}

// Locale numbers arrive as text: "2" gives 2, while "256" or text that is no number gives Default,
// as the result must fit a Byte.
Byte LocaleNumber(LCTYPE Type, Byte Default)
{
  Integer Value;
  return TryStrToInt(LocaleText(Type, String()), Value) && Value >= 0 && Value < 256 ? Byte(Value) : Default;
}

// A Windows time picture in the class library's letters: hours of either clock as h, the AM/PM marker as
// AMPM (whose presence makes h a 12-hour clock).
String TimeFormatOf(const String& Picture)
{
  String Result;
  for (size_t I = 0; I < Picture.size();) {
    char C = Picture[I];
    if (C == 't') {
      while (I < Picture.size() && Picture[I] == 't') ++I;
      // A run of t of any length becomes one marker: "h:mm tt" gives "h:mm AMPM", and "HH:mm"
      // gives "hh:mm".
      Result += "AMPM";
      continue;
    }
    Result += C == 'H' ? 'h' : C;
    ++I;
  }
  return Result;
}
}  // namespace

void ReadLocaleFormatSettings(TFormatSettings& Settings)
{
  Settings.CurrencyString = LocaleText(LOCALE_SCURRENCY, Settings.CurrencyString);
  Settings.CurrencyFormat = LocaleNumber(LOCALE_ICURRENCY, Settings.CurrencyFormat);
  Settings.NegCurrFormat = LocaleNumber(LOCALE_INEGCURR, Settings.NegCurrFormat);
  Settings.CurrencyDecimals = LocaleNumber(LOCALE_ICURRDIGITS, Settings.CurrencyDecimals);
  Settings.ThousandSeparator = LocaleChar(LOCALE_STHOUSAND, Settings.ThousandSeparator);
  Settings.DecimalSeparator = LocaleChar(LOCALE_SDECIMAL, Settings.DecimalSeparator);
  Settings.DateSeparator = LocaleChar(LOCALE_SDATE, Settings.DateSeparator);
  Settings.TimeSeparator = LocaleChar(LOCALE_STIME, Settings.TimeSeparator);
  Settings.ListSeparator = LocaleChar(LOCALE_SLIST, Settings.ListSeparator);
  Settings.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, Settings.ShortDateFormat);
  Settings.LongDateFormat = LocaleText(LOCALE_SLONGDATE, Settings.LongDateFormat);
  Settings.TimeAMString = LocaleText(LOCALE_S1159, Settings.TimeAMString);
  Settings.TimePMString = LocaleText(LOCALE_S2359, Settings.TimePMString);
  // If the query fails, the present setting goes through the conversion too; it comes out
  // unchanged as long as it holds neither H nor t.
  Settings.LongTimeFormat = TimeFormatOf(LocaleText(LOCALE_STIMEFORMAT, Settings.LongTimeFormat));
  Settings.ShortTimeFormat = TimeFormatOf(LocaleText(LOCALE_SSHORTTIME, Settings.ShortTimeFormat));
  for (int I = 0; I < 12; ++I) {
    Settings.ShortMonthNames[I] = LocaleText(LOCALE_SABBREVMONTHNAME1 + I, Settings.ShortMonthNames[I]);
    Settings.LongMonthNames[I] = LocaleText(LOCALE_SMONTHNAME1 + I, Settings.LongMonthNames[I]);
  }
  // Windows counts the days from Monday, the class library from Sunday.
  for (int I = 0; I < 7; ++I) {
    // Sunday, I = 0, takes offset 6, the seventh Windows name; Monday, I = 1, takes offset 0.
    const int Day = (I + 6) % 7;
    Settings.ShortDayNames[I] = LocaleText(LOCALE_SABBREVDAYNAME1 + Day, Settings.ShortDayNames[I]);
    Settings.LongDayNames[I] = LocaleText(LOCALE_SDAYNAME1 + Day, Settings.LongDayNames[I]);
  }
}
