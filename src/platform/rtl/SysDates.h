#pragma once
// Dates and times: TDateTime is days since 1899-12-30 with the time of day in the fraction (negative
// values count back, the fraction still forward).
#include "platform/rtl/SysFormat.h"

bool IsLeapYear(Word Year);
extern const Word MonthDays[2][12];  // [IsLeapYear][month - 1]

// EConvertError "Invalid argument to date encode" / "... time encode" when out of range.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
Integer DayOfWeek(TDateTime Date);  // 1 = Sunday ... 7 = Saturday

TDateTime Date();  // local date and time from the machine's clock
TDateTime Time();
TDateTime Now();

String DateToStr(TDateTime Date);
String TimeToStr(TDateTime Time);
String DateTimeToStr(TDateTime DateTime);
String DateToStr(TDateTime Date, const TFormatSettings& Settings);
String TimeToStr(TDateTime Time, const TFormatSettings& Settings);
String DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings);
// The class library's format letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : 'quoted' "quoted".
String FormatDateTime(const String& Fmt, TDateTime DateTime);
String FormatDateTime(const String& Fmt, TDateTime DateTime, const TFormatSettings& Settings);
// EConvertError "'%s' is not a valid date" (time, date and time) when S does not parse.
TDateTime StrToDate(const String& S);
TDateTime StrToTime(const String& S);
TDateTime StrToDateTime(const String& S);
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
