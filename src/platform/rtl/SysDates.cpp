#include "platform/rtl/SysDates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

const Word MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {
constexpr Int64 DateDelta = 693594;  // days from 0001-01-01 (day 1) to 1899-12-30
constexpr Int64 MSecsPerDay = 86400000;

// The message of a failed conversion of S; built here so that it needs nothing of Format.
[[noreturn]] void RaiseConvertError(const char* Msg, const String& S)
{
  String Text = Msg;
  String::size_type At = Text.find("%s");
  if (At != String::npos) Text.replace(At, 2, S);
  throw EConvertError(Text);
}

// A TDateTime split into its day (0 = 1899-12-30, counting back for negative values) and the time of day
// in milliseconds, the absolute fraction counted forward from that day's midnight. A time that rounds
// to a whole day is the next day's midnight, so 23:59:59.9999 never shows as 24:00:00.
struct TDayTime {
  Int64 Day;
  Integer MSec;
};

TDayTime SplitDateTime(TDateTime DateTime)
{
  TDayTime R;
  R.Day = Trunc(DateTime);
  R.MSec = Integer(Round(std::fabs(DateTime - double(R.Day)) * double(MSecsPerDay)));
  if (R.MSec >= MSecsPerDay) {
    R.MSec = 0;
    ++R.Day;
  }
  return R;
}

// The date of a day number; zeros before 0001-01-01 and past the years a Word holds.
void DecodeDay(Int64 Serial, Word& Year, Word& Month, Word& Day)
{
  Year = Month = Day = 0;
  if (Serial < 1 - DateDelta || Serial > 146097 * 164) return;  // the bound keeps the sums in range
  Int64 T = Serial + DateDelta - 1;                              // 0 = 0001-01-01
  Int64 Y = 1 + 400 * (T / 146097);
  T %= 146097;
  Int64 Centuries = T / 36524;
  if (Centuries == 4) Centuries = 3;  // the 400th year's last day
  T -= Centuries * 36524;
  Y += 100 * Centuries;
  Y += 4 * (T / 1461);
  T %= 1461;
  Int64 Years = T / 365;
  if (Years == 4) Years = 3;  // a leap year's last day
  T -= Years * 365;
  Y += Years;
  if (Y > 65535) return;
  Year = Word(Y);
  const Word* Days = MonthDays[IsLeapYear(Year)];
  Word M = 0;
  while (T >= Days[M]) T -= Days[M++];
  Month = Word(M + 1);
  Day = Word(T + 1);
}

Integer DayOfWeekOf(Int64 Day) { return Integer((Day % 7 + DateDelta % 7 + 7) % 7 + 1); }

struct TLocalClock {
  Word Year, Month, Day, Hour, Min, Sec, MSec;
};

TLocalClock ReadLocalClock()
{
  using namespace std::chrono;
  auto Stamp = system_clock::now();
  std::time_t Seconds = system_clock::to_time_t(Stamp);
  auto MSec = duration_cast<milliseconds>(Stamp.time_since_epoch()).count() % 1000;
  if (MSec < 0) MSec += 1000;
  std::tm Local{};
#ifdef _WIN32
  localtime_s(&Local, &Seconds);
#else
  localtime_r(&Seconds, &Local);
#endif
  return {Word(Local.tm_year + 1900), Word(Local.tm_mon + 1), Word(Local.tm_mday), Word(Local.tm_hour),
          Word(Local.tm_min), Word(Local.tm_sec > 59 ? 59 : Local.tm_sec), Word(MSec)};  // no leap second
}

char UpperAscii(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }

// Whether S holds Prefix at Pos, ignoring the case of ASCII letters.
bool HasTextAt(const String& S, size_t Pos, const String& Prefix)
{
  if (Prefix.empty() || Pos + Prefix.size() > S.size()) return false;
  for (size_t I = 0; I < Prefix.size(); ++I)
    if (UpperAscii(S[Pos + I]) != UpperAscii(Prefix[I])) return false;
  return true;
}

// FormatDateTime's interpreter. Nested formats (c, ddddd, t, ...) go two levels deep at most, so a
// ShortDateFormat that names itself cannot recurse for ever.
class TDateTimeFormatter {
public:
  TDateTimeFormatter(TDateTime DateTime, const TFormatSettings& Settings) : FSettings(Settings)
  {
    TDayTime DT = SplitDateTime(DateTime);
    DecodeDay(DT.Day, FYear, FMonth, FDay);
    FDayOfWeek = DayOfWeekOf(DT.Day);
    FHour = Word(DT.MSec / 3600000);
    FMin = Word(DT.MSec / 60000 % 60);
    FSec = Word(DT.MSec / 1000 % 60);
    FMSec = Word(DT.MSec % 1000);
  }

  void Append(const String& Fmt, int Level);
  String Result;

private:
  void AppendNumber(Integer N, Integer Digits)
  {
    String Text = std::to_string(N);
    if (Integer(Text.size()) < Digits) Result.append(Digits - Text.size(), '0');
    Result += Text;
  }
  bool TwelveHourClockAfter(const String& Fmt, size_t Pos) const;

  const TFormatSettings& FSettings;
  Word FYear, FMonth, FDay, FHour, FMin, FSec, FMSec;
  Integer FDayOfWeek;
};

// Whether the h ending before Pos is shown on the 12-hour clock: an am/pm, a/p or ampm follows it before
// the next h. The first unquoted 'a' decides, as in the class library. (Free Pascal looks at the whole
// format instead.)
bool TDateTimeFormatter::TwelveHourClockAfter(const String& Fmt, size_t Pos) const
{
  for (; Pos < Fmt.size(); ++Pos) {
    char C = Fmt[Pos];
    if (C == '\'' || C == '"') {
      Pos = Fmt.find(C, Pos + 1);
      if (Pos == String::npos) return false;
    } else if (C == 'a' || C == 'A') {
      return HasTextAt(Fmt, Pos, "AM/PM") || HasTextAt(Fmt, Pos, "A/P") || HasTextAt(Fmt, Pos, "AMPM");
    } else if (C == 'h' || C == 'H') {
      return false;
    }
  }
  return false;
}

void TDateTimeFormatter::Append(const String& Fmt, int Level)
{
  if (Level >= 2) return;
  char LastToken = ' ';
  size_t P = 0;
  while (P < Fmt.size()) {
    char Starter = Fmt[P];
    char Token = UpperAscii(Starter);
    if (Token >= 'A' && Token <= 'Z') {
      if (Token == 'M' && LastToken == 'H') Token = 'N';  // m straight after h means minutes
      LastToken = Token;
    }
    size_t Start = P++;
    // Runs of a letter count in its case as written: "Mm" is two one-letter runs.
    auto Count = [&] {
      while (P < Fmt.size() && Fmt[P] == Starter) ++P;
      return Integer(P - Start);
    };
    switch (Token) {
    case 'Y':
      if (Count() <= 2)
        AppendNumber(FYear % 100, 2);
      else
        AppendNumber(FYear, 4);
      break;
    case 'M': {
      Integer N = Count();
      if (N <= 2)
        AppendNumber(FMonth, N);
      else if (FMonth >= 1)
        Result += N == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1];
      break;
    }
    case 'D': {
      Integer N = Count();
      if (N <= 2)
        AppendNumber(FDay, N);
      else if (N == 3)
        Result += FSettings.ShortDayNames[FDayOfWeek - 1];
      else if (N == 4)
        Result += FSettings.LongDayNames[FDayOfWeek - 1];
      else if (N == 5)
        Append(FSettings.ShortDateFormat, Level + 1);
      else
        Append(FSettings.LongDateFormat, Level + 1);
      break;
    }
    case 'H': {
      Integer N = std::min(Count(), 2);
      Integer H = FHour;
      if (TwelveHourClockAfter(Fmt, P)) {
        if (H == 0)
          H = 12;
        else if (H > 12)
          H -= 12;
      }
      AppendNumber(H, N);
      break;
    }
    case 'N':
      AppendNumber(FMin, std::min(Count(), 2));
      break;
    case 'S':
      AppendNumber(FSec, std::min(Count(), 2));
      break;
    case 'Z':
      AppendNumber(FMSec, std::min(Count(), 3));
      break;
    case 'T':
      Append(Count() == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, Level + 1);
      break;
    case 'C':
      Count();
      Append(FSettings.ShortDateFormat, Level + 1);
      // Midnight to the second shows no time, as the class library tests it.
      if (FHour != 0 || FMin != 0 || FSec != 0) {
        Result += ' ';
        Append(FSettings.LongTimeFormat, Level + 1);
      }
      break;
    case 'A':
      // am/pm and a/p copy the letters as written, so their case shows in the result.
      if (HasTextAt(Fmt, Start, "AM/PM")) {
        Result.append(Fmt, FHour >= 12 ? Start + 3 : Start, 2);
        P = Start + 5;
      } else if (HasTextAt(Fmt, Start, "A/P")) {
        Result += Fmt[FHour >= 12 ? Start + 2 : Start];
        P = Start + 3;
      } else if (HasTextAt(Fmt, Start, "AMPM")) {
        Result += FHour >= 12 ? FSettings.TimePMString : FSettings.TimeAMString;
        P = Start + 4;
      } else {
        Result += Starter;
      }
      break;
    case '/':
      if (FSettings.DateSeparator) Result += FSettings.DateSeparator;
      break;
    case ':':
      if (FSettings.TimeSeparator) Result += FSettings.TimeSeparator;
      break;
    case '\'':
    case '"': {
      size_t End = Fmt.find(Starter, P);
      if (End == String::npos) End = Fmt.size();
      Result.append(Fmt, P, End - P);
      P = End < Fmt.size() ? End + 1 : End;
      break;
    }
    default:
      Result += Starter;
      break;
    }
  }
}

enum TDateOrder { doMDY, doDMY, doYMD };

// The order of day, month and year in a short date format: that of its first date letter.
TDateOrder GetDateOrder(const String& DateFormat)
{
  for (char C : DateFormat) {
    switch (UpperAscii(C)) {
    case 'Y': return doYMD;
    case 'M': return doMDY;
    case 'D': return doDMY;
    default: break;
    }
  }
  return doMDY;
}

// The scanner of StrToDate and StrToTime: blanks may stand before every number and separator.
class TDateScanner {
public:
  TDateScanner(const String& S, const TFormatSettings& Settings) : FS(S), FSettings(Settings) {}

  bool AtEnd()
  {
    ScanBlanks();
    return FPos >= FS.size();
  }
  bool ScanDate(TDateTime& Date);
  bool ScanTime(TDateTime& Time);

private:
  void ScanBlanks()
  {
    while (FPos < FS.size() && FS[FPos] == ' ') ++FPos;
  }
  bool ScanNumber(Word& Number, Integer& Digits);
  bool ScanChar(char C)
  {
    ScanBlanks();
    if (FPos >= FS.size() || FS[FPos] != C) return false;
    ++FPos;
    return true;
  }
  bool ScanString(const String& Symbol)
  {
    ScanBlanks();
    if (!HasTextAt(FS, FPos, Symbol)) return false;
    FPos += Symbol.size();
    return true;
  }

  const String& FS;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

// A number of at most four significant digits, as a year can have; Digits counts the digits written.
bool TDateScanner::ScanNumber(Word& Number, Integer& Digits)
{
  ScanBlanks();
  size_t Start = FPos;
  Integer N = 0;
  while (FPos < FS.size() && FS[FPos] >= '0' && FS[FPos] <= '9' && N < 1000) N = N * 10 + (FS[FPos++] - '0');
  if (FPos == Start) return false;
  Number = Word(N);
  Digits = Integer(FPos - Start);
  return true;
}

// Two or three numbers in the order of ShortDateFormat (two mean a day of the current year), then an
// optional closing separator. A year written with one or two digits is placed by
// TwoDigitYearCenturyWindow: in the current century when it is 0, else in the hundred years starting
// at the current year less the window.
bool TDateScanner::ScanDate(TDateTime& Date)
{
  TDateOrder Order = GetDateOrder(FSettings.ShortDateFormat);
  Word N1, N2, N3, Y, M, D;
  Integer L1, L2, L3;
  if (!(ScanNumber(N1, L1) && ScanChar(FSettings.DateSeparator) && ScanNumber(N2, L2))) return false;
  if (ScanChar(FSettings.DateSeparator)) {
    if (!ScanNumber(N3, L3)) return false;
    Integer YearDigits;
    switch (Order) {
    case doMDY: Y = N3; YearDigits = L3; M = N1; D = N2; break;
    case doDMY: Y = N3; YearDigits = L3; M = N2; D = N1; break;
    default: Y = N1; YearDigits = L1; M = N2; D = N3; break;
    }
    if (YearDigits <= 2) {
      Integer Pivot = ReadLocalClock().Year - FSettings.TwoDigitYearCenturyWindow;
      Integer Year = Y + Pivot / 100 * 100;
      if (FSettings.TwoDigitYearCenturyWindow > 0 && Year < Pivot) Year += 100;
      Y = Word(Year);
    }
  } else {
    Y = ReadLocalClock().Year;
    if (Order == doDMY) {
      D = N1;
      M = N2;
    } else {
      M = N1;
      D = N2;
    }
  }
  ScanChar(FSettings.DateSeparator);
  return TryEncodeDate(Y, M, D, Date);
}

// [AM|PM] hour [':' min [':' sec ['.' msec]]] [AM|PM], with TimeAMString/TimePMString or the English
// words; the digits after the decimal separator count milliseconds, as the class library reads them.
bool TDateScanner::ScanTime(TDateTime& Time)
{
  auto ScanAmPm = [&]() -> Integer {
    if (ScanString(FSettings.TimeAMString) || ScanString("AM")) return 0;
    if (ScanString(FSettings.TimePMString) || ScanString("PM")) return 12;
    return -1;
  };
  Integer BaseHour = ScanAmPm();
  Word Hour, Min = 0, Sec = 0, MSec = 0;
  Integer Digits;
  if (!ScanNumber(Hour, Digits)) return false;
  if (ScanChar(FSettings.TimeSeparator)) {
    if (!ScanNumber(Min, Digits)) return false;
    if (ScanChar(FSettings.TimeSeparator)) {
      if (!ScanNumber(Sec, Digits)) return false;
      if (ScanChar(FSettings.DecimalSeparator) && !ScanNumber(MSec, Digits)) return false;
    }
  }
  if (BaseHour < 0) BaseHour = ScanAmPm();
  if (BaseHour >= 0) {
    if (Hour == 0 || Hour > 12) return false;
    if (Hour == 12) Hour = 0;
    Hour = Word(Hour + BaseHour);
  }
  return TryEncodeTime(Hour, Min, Sec, MSec, Time);
}
}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date)
{
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return false;
  const Word* Days = MonthDays[IsLeapYear(Year)];
  if (Day < 1 || Day > Days[Month - 1]) return false;
  Int64 N = Day;
  for (Integer I = 0; I < Month - 1; ++I) N += Days[I];
  Int64 Y = Year - 1;
  Date = double(Y * 365 + Y / 4 - Y / 100 + Y / 400 + N - DateDelta);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day)
{
  TDateTime Result;
  if (!TryEncodeDate(Year, Month, Day, Result)) throw EConvertError(SysConst::SDateEncodeError);
  return Result;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time)
{
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  Time = double(Hour * 3600000 + Min * 60000 + Sec * 1000 + MSec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec)
{
  TDateTime Result;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, Result)) throw EConvertError(SysConst::STimeEncodeError);
  return Result;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day)
{
  DecodeDay(SplitDateTime(Date).Day, Year, Month, Day);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
  Integer T = SplitDateTime(Time).MSec;
  Hour = Word(T / 3600000);
  Min = Word(T / 60000 % 60);
  Sec = Word(T / 1000 % 60);
  MSec = Word(T % 1000);
}

Integer DayOfWeek(TDateTime Date) { return DayOfWeekOf(SplitDateTime(Date).Day); }

TDateTime Now()
{
  TLocalClock C = ReadLocalClock();
  return EncodeDate(C.Year, C.Month, C.Day) + EncodeTime(C.Hour, C.Min, C.Sec, C.MSec);
}

TDateTime Date()
{
  TLocalClock C = ReadLocalClock();
  return EncodeDate(C.Year, C.Month, C.Day);
}

TDateTime Time()
{
  TLocalClock C = ReadLocalClock();
  return EncodeTime(C.Hour, C.Min, C.Sec, C.MSec);
}

String FormatDateTime(const String& Fmt, TDateTime DateTime, const TFormatSettings& Settings)
{
  TDateTimeFormatter Formatter(DateTime, Settings);
  Formatter.Append(Fmt.empty() ? String("C") : Fmt, 0);
  return Formatter.Result;
}

String FormatDateTime(const String& Fmt, TDateTime DateTime)
{
  return FormatDateTime(Fmt, DateTime, FormatSettings);
}

String DateToStr(TDateTime Date, const TFormatSettings& Settings)
{
  return FormatDateTime(Settings.ShortDateFormat, Date, Settings);
}

String TimeToStr(TDateTime Time, const TFormatSettings& Settings)
{
  return FormatDateTime(Settings.LongTimeFormat, Time, Settings);
}

String DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings)
{
  return FormatDateTime("", DateTime, Settings);
}

String DateToStr(TDateTime Date) { return DateToStr(Date, FormatSettings); }
String TimeToStr(TDateTime Time) { return TimeToStr(Time, FormatSettings); }
String DateTimeToStr(TDateTime DateTime) { return DateTimeToStr(DateTime, FormatSettings); }

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings)
{
  TDateScanner Scanner(S, Settings);
  TDateTime Date;
  if (!Scanner.ScanDate(Date) || !Scanner.AtEnd()) return false;
  Value = Date;
  return true;
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings)
{
  TDateScanner Scanner(S, Settings);
  TDateTime Time;
  if (!Scanner.ScanTime(Time) || !Scanner.AtEnd()) return false;
  Value = Time;
  return true;
}

// A date, a date and a time, or a time alone. Before 1899-12-30 the time still counts forward from the
// day's midnight, so it is subtracted from the negative day.
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings)
{
  TDateScanner Scanner(S, Settings);
  TDateTime Date, Time = 0;
  if (!Scanner.ScanDate(Date) || !(Scanner.AtEnd() || (Scanner.ScanTime(Time) && Scanner.AtEnd())))
    return TryStrToTime(S, Value, Settings);
  Value = Date >= 0 ? Date + Time : Date - Time;
  return true;
}

bool TryStrToDate(const String& S, TDateTime& Value) { return TryStrToDate(S, Value, FormatSettings); }
bool TryStrToTime(const String& S, TDateTime& Value) { return TryStrToTime(S, Value, FormatSettings); }
bool TryStrToDateTime(const String& S, TDateTime& Value)
{
  return TryStrToDateTime(S, Value, FormatSettings);
}

TDateTime StrToDate(const String& S)
{
  TDateTime Result;
  if (!TryStrToDate(S, Result)) RaiseConvertError(SysConst::SInvalidDate, S);
  return Result;
}

TDateTime StrToTime(const String& S)
{
  TDateTime Result;
  if (!TryStrToTime(S, Result)) RaiseConvertError(SysConst::SInvalidTime, S);
  return Result;
}

TDateTime StrToDateTime(const String& S)
{
  TDateTime Result;
  if (!TryStrToDateTime(S, Result)) RaiseConvertError(SysConst::SInvalidDateTime, S);
  return Result;
}
