#pragma once
// Format, and the conversions between reals, currency and text, after the settings record
// FormatSettings (U.S. settings unless the program changes them, so no result depends on the machine's locale).
#include "platform/rtl/System.h"

struct TFormatSettings {
  String CurrencyString = "$";
  Byte CurrencyFormat = 0;  // 0 '$1', 1 '1$', 2 '$ 1', 3 '1 $'
  Byte NegCurrFormat = 0;   // 0 '($1)', 1 '-$1', ... 15 '(1 $)'
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  Byte CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  String ShortDateFormat = "M/d/yyyy";
  String LongDateFormat = "dddd, MMMM dd, yyyy";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String ShortTimeFormat = "h:mm AMPM";
  String LongTimeFormat = "h:mm:ss AMPM";
  String ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  String LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
  String ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  String LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  Word TwoDigitYearCenturyWindow = 50;  // two-digit years within 50 years before now and 49 after
};

// The settings the routines below use unless given others.
extern TFormatSettings FormatSettings;

// Format with the class library's specifiers %d %u %e %f %g %n %m %p %s %x, each with optional index
// ("%1:s"), '-' for left alignment, width and precision ('*' takes them from the arguments).
// EConvertError when a specifier does not fit its argument or an argument is missing.
String Format(const String& Fmt, TVarRecs Args);
String Format(const String& Fmt, TVarRecs Args, const TFormatSettings& Settings);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
enum TFloatValue { fvExtended, fvCurrency };

// A real as decimal digits: Digits holds up to 18 significant digits (no trailing zeros), the value is
// 0.Digits * 10^Exponent. Special values have Exponent $7FFF (infinity) or $8000 (NaN).
struct TFloatRec {
  SmallInt Exponent = 0;
  bool Negative = false;
  char Digits[21] = {};
};
// Precision: significant digits (1..18); Decimals: at most so many digits after the point.
void FloatToDecimal(TFloatRec& Result, Extended Value, Integer Precision, Integer Decimals);

String FloatToStr(Extended Value);                         // ffGeneral, 15 digits
String FloatToStr(Extended Value, const TFormatSettings& Settings);
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings);
String FormatFloat(const String& Fmt, Extended Value);
String FormatFloat(const String& Fmt, Extended Value, const TFormatSettings& Settings);
// Text to real: blanks around, a sign, digits with the settings' decimal separator, an exponent; the
// nearest real (halves to even). EConvertError (StrToFloat) when not a number or beyond the type's range.
Extended StrToFloat(const String& S);
Extended StrToFloat(const String& S, const TFormatSettings& Settings);
Extended StrToFloatDef(const String& S, Extended Default);
Extended StrToFloatDef(const String& S, Extended Default, const TFormatSettings& Settings);
bool TryStrToFloat(const String& S, Extended& Value);
bool TryStrToFloat(const String& S, double& Value);
bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& Settings);
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings);

// Currency keeps all its digits: CurrToStr never switches to scientific notation.
String CurrToStr(Currency Value);
String CurrToStr(Currency Value, const TFormatSettings& Settings);
String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits);
String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits, const TFormatSettings& Settings);
String FormatCurr(const String& Fmt, Currency Value);
String FormatCurr(const String& Fmt, Currency Value, const TFormatSettings& Settings);
// Rounds to four decimals, halves to even; EConvertError (StrToCurr) when not a number or out of range.
Currency StrToCurr(const String& S);
Currency StrToCurr(const String& S, const TFormatSettings& Settings);
bool TryStrToCurr(const String& S, Currency& Value);
bool TryStrToCurr(const String& S, Currency& Value, const TFormatSettings& Settings);
