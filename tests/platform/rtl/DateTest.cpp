// Dates and times. The expected values come from fpc/datevalues.pas (Free Pascal in Delphi mode, its output
// kept in fpc/datevalues.txt); where Free Pascal differs from the class library, the case says so.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace {
// Checks how TDateTime values are encoded, decoded, formatted and parsed; such a value counts days
// from 1899-12-30 in its whole part and holds the time of day in its fraction. Tables of cases run
// through short loops, many of them on two fixed moments and with the settings passed in, so that
// the machine's own formats do not matter. The parsing tests go through ExpectParses, which swaps
// the global FormatSettings for the length of a table because the raising functions read it.
// Expected dates that lack a full year are worked out from the current clock.
const TFormatSettings US;  // the defaults are the U.S. settings

// 2003-07-04 (a Friday) at 09:05:07.042 and at 21:45:30.500.
const TDateTime Morning = 37806 + (9 * 3600000 + 5 * 60000 + 7 * 1000 + 42) / 86400000.0;
// The bracket adds up to 78330500 milliseconds since midnight. The divisor has to be a floating
// one: an integer division would give 0 and turn the evening into midnight.
const TDateTime Evening = 37806 + (21 * 3600000 + 45 * 60000 + 30 * 1000 + 500) / 86400000.0;

// Takes the year from Now(), so that expectations for dates typed without a year, or with a short
// one, hold in whatever year the tests run.
Word CurrentYear()
{
  Word Y, M, D;
  DecodeDate(Now(), Y, M, D);
  return Y;
}

// Returns the message of the EConvertError that Call raises, or "no error" when it returns
// normally, so one string comparison checks both that it raised and what it said. An exception of
// another type is not caught here and fails the test that called.
template <typename F> String ConvertErrorOf(F Call)
{
  try {
    Call();
  } catch (const EConvertError& E) {
    return E.Message();
  }
  return "no error";
}
}  // namespace

TEST(Dates, EncodeDateGivesTheDayNumbers)
{
  struct Case { Word Y, M, D; Integer Serial; };
  // The serials cross the epoch, so days before 1899-12-30 are negative. 1900 is no leap year:
  // February 28 is 60 and March 1 follows at 61, with no number left for a 29th.
  for (const Case& C : {Case{1, 1, 1, -693593}, Case{1899, 12, 30, 0}, Case{1899, 12, 29, -1},
                        Case{1900, 1, 1, 2}, Case{1900, 2, 28, 60}, Case{1900, 3, 1, 61},
                        Case{1999, 12, 31, 36525}, Case{2000, 2, 29, 36585}, Case{2003, 7, 4, 37806},
                        Case{2024, 2, 29, 45351}, Case{9999, 12, 31, 2958465}})
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Serial) << C.Y << "-" << C.M << "-" << C.D;

  struct Bad { Word Y, M, D; };
  // Each row breaks one limit: the years on either side of 1 to 9999, February 29 in two common
  // years, months 0 and 13, and days 0, 31 in April and 32.
  for (const Bad& C : {Bad{0, 1, 1}, Bad{10000, 1, 1}, Bad{2023, 2, 29}, Bad{1900, 2, 29}, Bad{2000, 13, 1},
                       Bad{2000, 0, 1}, Bad{2000, 1, 0}, Bad{2000, 4, 31}, Bad{2000, 1, 32}}) {
    // A value that no row could produce by accident; a refused date must leave the caller's
    // variable as it was, not zero it or store half a result.
    TDateTime Untouched = 123;
    EXPECT_FALSE(TryEncodeDate(C.Y, C.M, C.D, Untouched)) << C.Y << "-" << C.M << "-" << C.D;
    EXPECT_EQ(Untouched, 123);
    EXPECT_EQ(ConvertErrorOf([&] { EncodeDate(C.Y, C.M, C.D); }), "Invalid argument to date encode");
  }

  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2004));
  EXPECT_FALSE(IsLeapYear(2100));
  // The first index is the leap year flag, the second the month counted from 0, so [0][1] is
  // February of a common year and [1][1] that of a leap year. The loop of the next test relies on
  // this layout.
  EXPECT_EQ(MonthDays[0][1], 28);
  EXPECT_EQ(MonthDays[1][1], 29);
}

// Every day of years 1 to 9999 follows the one before, decodes to itself (at 6 p.m. too) and steps the
// week on.
TEST(Dates, EveryDayEncodesAndDecodesInSequence)
{
  // The serial of 0001-01-01. It is stepped by one for each day and never recomputed, so a gap or
  // a repeat at a month's end or in a leap year shows up at once.
  TDateTime Expected = -693593;
  Integer Week = 2;  // 0001-01-01 was a Monday
  for (Word Y = 1; Y <= 9999; ++Y)
    for (Word M = 1; M <= 12; ++M)
      for (Word D = 1; D <= MonthDays[IsLeapYear(Y)][M - 1]; ++D) {
        TDateTime Serial = EncodeDate(Y, M, D);
        Word Y2, M2, D2;
        // Below zero the time is taken away from the day number, not added: 6 p.m. on 1899-12-29
        // is -1.75. Adding 0.75 to -1 would give -0.25, which is 6 a.m. on the day after.
        DecodeDate(Serial >= 0 ? Serial + 0.75 : Serial - 0.75, Y2, M2, D2);  // 6 p.m. that day
        Integer Weekday = DayOfWeek(Serial);
        if (Serial != Expected || Y2 != Y || M2 != M || D2 != D || Weekday != Week) {
          ADD_FAILURE() << Y << "-" << M << "-" << D << ": " << Serial << " decodes as " << Y2 << "-" << M2
                        << "-" << D2 << ", day of week " << Weekday;
          // Stops at the first wrong day, as a single slip would put every later day out of step
          // too and flood the output.
          return;
        }
        Expected += 1;
        // Weekdays run from 1 for Sunday to 7 for Saturday, and 7 % 7 + 1 leads back to 1.
        Week = Week % 7 + 1;
      }
  // One past the serial of 9999-12-31, which shows that the loops went through the whole range and
  // did not end early.
  EXPECT_EQ(Expected, 2958466);
}

TEST(Dates, EncodeTimeAndItsLimits)
{
  struct Case { Word H, N, S, Z; Integer MSecs; };
  // The last column is the count of milliseconds since midnight: 9:05:07.042 is 32400000 + 300000
  // + 7000 + 42 = 32707042. The comparison is exact, so EncodeTime has to match one single
  // division to the last bit; a sum of separately rounded fractions could miss it.
  for (const Case& C : {Case{0, 0, 0, 0, 0}, Case{12, 0, 0, 0, 43200000}, Case{23, 59, 59, 999, 86399999},
                        Case{9, 5, 7, 42, 32707042}})
    EXPECT_EQ(EncodeTime(C.H, C.N, C.S, C.Z), C.MSecs / 86400000.0) << C.H << ":" << C.N << ":" << C.S;
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);

  struct Bad { Word H, N, S, Z; };
  // Each row puts one field just past its top value while the others stay valid, so no other field
  // can be the cause of the refusal.
  for (const Bad& C : {Bad{24, 0, 0, 0}, Bad{0, 60, 0, 0}, Bad{0, 0, 60, 0}, Bad{0, 0, 0, 1000}}) {
    TDateTime Untouched = 0.25;
    EXPECT_FALSE(TryEncodeTime(C.H, C.N, C.S, C.Z, Untouched));
    EXPECT_EQ(Untouched, 0.25);
    EXPECT_EQ(ConvertErrorOf([&] { EncodeTime(C.H, C.N, C.S, C.Z); }), "Invalid argument to time encode");
  }
}

// Whole and half seconds on days far from the epoch on both sides decode to exactly what was encoded: the
// fraction is rounded to the millisecond, never truncated (12:00:00.000 is not 11:59:59.999).
TEST(Dates, EveryTimeOfDayDecodesToItself)
{
  // The last day of year 9999 is the hardest for precision: near 2958465 neighbouring doubles lie
  // about 0.04 milliseconds apart, so a decoded fraction is slightly off and only rounding to the
  // millisecond brings back the time that went in.
  for (TDateTime Day : {0.0, 45000.0, 2958465.0, -30000.0})
    for (Word H = 0; H < 24; ++H)
      for (Word N = 0; N < 60; ++N)
        for (Word S = 0; S < 60; ++S)
          for (Word Z : {0, 1, 500, 999}) {
            TDateTime T = EncodeTime(H, N, S, Z);
            // The time moves away from zero on negative days, the same rule by which 6 a.m. on day
            // -1 is -1.25.
            TDateTime Value = Day >= 0 ? Day + T : Day - T;
            Word H2, N2, S2, Z2;
            DecodeTime(Value, H2, N2, S2, Z2);
            if (H2 != H || N2 != N || S2 != S || Z2 != Z) {
              ADD_FAILURE() << Day << " " << H << ":" << N << ":" << S << "." << Z << " decodes as " << H2
                            << ":" << N2 << ":" << S2 << "." << Z2;
              return;
            }
          }
}

// Negative values count the days back from 1899-12-30 and the time forward from that day's midnight.
TEST(Dates, DecodeDateAndTimeIncludingNegativeValues)
{
  struct Case { const char* Name; TDateTime Value; Word Y, M, D, H, N, S, Z; Integer Dow; };
  // The whole part picks the day and the size of the fraction the time, whatever the sign:
  // -36526.75 is day -36526 at 18:00, and -0.5 and 0.5 are the same noon. In -1 + 1e-10 the whole
  // part is 0, thus 1899-12-30, and the fraction rounds up to 24 hours, which carries the date on
  // to 1899-12-31.
  const Case Cases[] = {
      {"0", 0, 1899, 12, 30, 0, 0, 0, 0, 7},
      {"1", 1, 1899, 12, 31, 0, 0, 0, 0, 1},
      {"-1", -1, 1899, 12, 29, 0, 0, 0, 0, 6},
      {"-1.25", -1.25, 1899, 12, 29, 6, 0, 0, 0, 6},
      {"-0.5", -0.5, 1899, 12, 30, 12, 0, 0, 0, 7},
      {"0.5", 0.5, 1899, 12, 30, 12, 0, 0, 0, 7},
      {"-36526.75", -36526.75, 1799, 12, 28, 18, 0, 0, 0, 7},
      {"-693593", -693593, 1, 1, 1, 0, 0, 0, 0, 2},
      {"2958465", 2958465, 9999, 12, 31, 0, 0, 0, 0, 6},
      {"37806.75", 37806.75, 2003, 7, 4, 18, 0, 0, 0, 6},
      {"morning", Morning, 2003, 7, 4, 9, 5, 7, 42, 6},
      {"2003-07-04 23:59:59.999", 37806 + 86399999 / 86400000.0, 2003, 7, 4, 23, 59, 59, 999, 6},
      // A time that rounds to a whole day is the next midnight, its date and weekday included. Free Pascal
      // keeps the weekday of the day before for these, and takes -1 + 1e-10 for 1899-12-29.
      {"1 - 1e-10", 1 - 1e-10, 1899, 12, 31, 0, 0, 0, 0, 1},
      {"36526 - 1e-9", 36526 - 1e-9, 2000, 1, 1, 0, 0, 0, 0, 7},
      {"-1 + 1e-10", -1 + 1e-10, 1899, 12, 31, 0, 0, 0, 0, 1},
  };
  for (const Case& C : Cases) {
    Word Y, M, D, H, N, S, Z;
    DecodeDate(C.Value, Y, M, D);
    DecodeTime(C.Value, H, N, S, Z);
    // Comparing all eight fields as one list shows the complete decoded moment when a row fails,
    // so a wrong carry from time to date can be told from a wrong time.
    EXPECT_EQ((std::vector<Integer>{Y, M, D, H, N, S, Z, DayOfWeek(C.Value)}),
              (std::vector<Integer>{C.Y, C.M, C.D, C.H, C.N, C.S, C.Z, C.Dow}))
        << C.Name;
  }

  Word Y, M, D;
  // Dates that cannot be shown decode to zeros and raise nothing. Formatting then prints zeros for
  // the numbers and nothing for the month name, which is why the expected text ends in a blank.
  // The two large values lie close to the ends of the 64-bit integer range. Only NaN, checked
  // after the loop, raises.
  for (TDateTime Outside : {-693594.0, -9.2e18, 9.2e18}) {  // before year 1, past what a Word holds
    DecodeDate(Outside, Y, M, D);
    EXPECT_EQ((std::vector<Integer>{Y, M, D}), (std::vector<Integer>{0, 0, 0})) << Outside;
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd mmm", Outside, US), "0000/00/00 ") << Outside;
  }
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::quiet_NaN(), Y, M, D), EInvalidOp);
}

TEST(Dates, FormatDateTimeLetters)
{
  struct Case { const char* Fmt; const char* Morning; const char* Evening; };
  // An m is the month unless the specifier before it was an hour: "hh:mm" gives 09:05, but "h d m"
  // gives 9 4 7, since d came between. A letter copied as written breaks the tie as well, so "h
  // am" ends in the month, 7. With am/pm or a/p the output keeps the case typed in the format,
  // while ampm prints the words of the settings.
  const Case Cases[] = {
      {"", "7/4/2003 9:05:07 AM", "7/4/2003 9:45:30 PM"},
      {"c", "7/4/2003 9:05:07 AM", "7/4/2003 9:45:30 PM"},
      {"d", "4", "4"},
      {"dd", "04", "04"},
      {"ddd", "Fri", "Fri"},
      {"dddd", "Friday", "Friday"},
      {"ddddd", "7/4/2003", "7/4/2003"},
      {"dddddd", "Friday, July 04, 2003", "Friday, July 04, 2003"},
      {"ddddddd", "Friday, July 04, 2003", "Friday, July 04, 2003"},
      {"m", "7", "7"},
      {"mm", "07", "07"},
      {"mmm", "Jul", "Jul"},
      {"mmmm", "July", "July"},
      {"mmmmm", "July", "July"},
      {"y", "03", "03"},
      {"yy", "03", "03"},
      {"yyy", "2003", "2003"},
      {"yyyy", "2003", "2003"},
      {"yyyyy", "2003", "2003"},
      {"h", "9", "21"},
      {"hh", "09", "21"},
      {"hhh", "09", "21"},
      {"n", "5", "45"},
      {"nn", "05", "45"},
      {"nnn", "05", "45"},
      {"s", "7", "30"},
      {"ss", "07", "30"},
      {"sss", "07", "30"},
      {"z", "42", "500"},
      {"zz", "42", "500"},  // the class library pads zz to two digits; Free Pascal to three
      {"zzz", "042", "500"},
      {"zzzz", "042", "500"},
      {"t", "9:05 AM", "9:45 PM"},
      {"tt", "9:05:07 AM", "9:45:30 PM"},
      {"hh:mm:ss tt", "09:05:07 9:05:07 AM", "21:45:30 9:45:30 PM"},
      {"h:m", "9:5", "21:45"},
      {"hh:mm:ss", "09:05:07", "21:45:30"},
      {"mm/dd hh:mm", "07/04 09:05", "07/04 21:45"},
      {"hh\"h\"mm", "09h05", "21h45"},  // quoted text between h and m keeps m the minutes
      {"hh'x'm", "09x5", "21x45"},
      {"h d m", "9 4 7", "21 4 7"},
      {"h:mm d:mm", "9:05 4:07", "21:45 4:07"},
      {"h:nn am/pm", "9:05 am", "9:45 pm"},
      {"h:nn AM/PM", "9:05 AM", "9:45 PM"},
      {"h:nn Am/pM", "9:05 Am", "9:45 pM"},
      {"h a/p", "9 a", "9 p"},
      {"H:NN A/P", "9:05 A", "9:45 P"},
      {"hh ampm", "09 AM", "09 PM"},
      {"h:nn AMPM", "9:05 AM", "9:45 PM"},
      {"a/p", "a", "p"},
      {"am/pm", "am", "pm"},
      {"h \"am/pm\"", "9 am/pm", "21 am/pm"},
      {"h 'a/p' am/pm", "9 a/p am", "9 a/p pm"},
      // am/pm sets the 12-hour clock only for the h before it: Free Pascal gives "PM 9" and "9 09 pm".
      {"ampm h", "AM 9", "PM 21"},
      {"h hh am/pm", "9 09 am", "21 09 pm"},
      // Letters that are no specifier are copied as written (Free Pascal raises for 'a', upper-cases x w q).
      {"h a", "9 a", "21 a"},
      {"h am", "9 a7", "21 a7"},
      {"x w q", "x w q", "x w q"},
      // A run of a letter counts in one case only (Free Pascal mixes the cases: "07", "Friday").
      {"Mm", "77", "77"},
      {"Dddd", "4Fri", "4Fri"},
      {"h:nn aMpM", "9:05 AM", "9:45 PM"},
      {"h:nn:ss.zzz", "9:05:07.042", "21:45:30.500"},
      {"hh:nn:ss.z", "09:05:07.42", "21:45:30.500"},
      {"yyyy/mm/dd", "2003/07/04", "2003/07/04"},
      {"dd/mm/yy", "04/07/03", "04/07/03"},
      {"ddd m/d/y", "Fri 7/4/03", "Fri 7/4/03"},
      {"mmm-yyyy", "Jul-2003", "Jul-2003"},
      {"MMMM D, YYYY", "July 4, 2003", "July 4, 2003"},
      {"dddd, mmmm d, yyyy", "Friday, July 4, 2003", "Friday, July 4, 2003"},
      {"yyyy-mm-dd\"T\"hh:nn:ss", "2003-07-04T09:05:07", "2003-07-04T21:45:30"},
      {"h':'n", "9:5", "21:45"},
      {"\"h\" h", "h 9", "h 21"},
      {"'quoted' d", "quoted 4", "quoted 4"},
      {"'unterminated", "unterminated", "unterminated"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(FormatDateTime(C.Fmt, Morning, US), C.Morning) << C.Fmt;
    EXPECT_EQ(FormatDateTime(C.Fmt, Evening, US), C.Evening) << C.Fmt;
  }
}

TEST(Dates, FormatDateTimeAcrossTheRange)
{
  struct Case { const char* Name; TDateTime Value; const char* Full; const char* C; const char* AmPm; };
  const Case Cases[] = {
      {"midnight", 37806, "2003-07-04 00:00:00.000 Fri", "7/4/2003", "12:00 am a AM"},
      {"noon", 37806.5, "2003-07-04 12:00:00.000 Fri", "7/4/2003 12:00:00 PM", "12:00 pm p PM"},
      {"-1.25", -1.25, "1899-12-29 06:00:00.000 Fri", "12/29/1899 6:00:00 AM", "6:00 am a AM"},
      {"0.5", 0.5, "1899-12-30 12:00:00.000 Sat", "12/30/1899 12:00:00 PM", "12:00 pm p PM"},
      {"year 1", -693593, "0001-01-01 00:00:00.000 Mon", "1/1/0001", "12:00 am a AM"},
      {"last moment", 2958465 + 86399999 / 86400000.0, "9999-12-31 23:59:59.999 Fri",
       "12/31/9999 11:59:59 PM", "11:59 pm p PM"},
      // The date alone when the time shows as midnight to the second, as the class library tests it.
      {"a millisecond past midnight", 36526 + 1 / 86400000.0, "2000-01-01 00:00:00.001 Sat", "1/1/2000",
       "12:00 am a AM"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz ddd", C.Value, US), C.Full) << C.Name;
    EXPECT_EQ(FormatDateTime("c", C.Value, US), C.C) << C.Name;
    // Three kinds of marker follow a single h. Hours 0 and 12 both show as 12 on this clock, so
    // midnight and noon differ by the marker alone.
    EXPECT_EQ(FormatDateTime("h:nn am/pm a/p ampm", C.Value, US), C.AmPm) << C.Name;
  }
}

TEST(Dates, FormatDateTimeFollowsTheSettings)
{
  // A slash in a format stands for DateSeparator, so "d/m/y" comes out with dots. The time keeps
  // its AM because only the date settings were changed.
  TFormatSettings German = US;
  German.DateSeparator = '.';
  German.ShortDateFormat = "dd.MM.yyyy";
  EXPECT_EQ(FormatDateTime("ddddd", Morning, German), "04.07.2003");
  EXPECT_EQ(FormatDateTime("c", Morning, German), "04.07.2003 9:05:07 AM");
  EXPECT_EQ(FormatDateTime("d/m/y", Morning, German), "4.7.03");

  TFormatSettings Other = US;
  Other.TimeSeparator = '.';
  Other.TimeAMString = "vorm.";
  Other.TimePMString = "nachm.";
  // The name arrays count from 0, months from January and days from Sunday, so 6 is July and 5 is
  // Friday. DayOfWeek counts from 1 and gives 6 for that same Friday.
  Other.LongMonthNames[6] = "Juli";
  Other.LongDayNames[5] = "Freitag";
  EXPECT_EQ(FormatDateTime("dddd d mmmm, h:nn ampm", Evening, Other), "Freitag 4 Juli, 9.45 nachm.");

  // A short date format naming itself stops after two levels instead of recursing.
  TFormatSettings Looping = US;
  Looping.ShortDateFormat = "c|ddddd";
  Looping.LongTimeFormat = "tt";
  // The first blank comes from the nested c, which still separates its empty date from its empty
  // time; the bar is literal text, and the last blank is the outer c's own. Formats nested one
  // level deeper add nothing.
  EXPECT_EQ(FormatDateTime("c", Morning, Looping), " | ");
}

TEST(Dates, DateTimeToStrAndFriends)
{
  struct Case { const char* Name; TDateTime Value; const char* Date; const char* Time; const char* Both; };
  // TimeToStr writes midnight out as 12:00:00 AM, whereas DateTimeToStr leaves a midnight time
  // away and shows the date alone.
  const Case Cases[] = {
      {"morning", Morning, "7/4/2003", "9:05:07 AM", "7/4/2003 9:05:07 AM"},
      {"evening", Evening, "7/4/2003", "9:45:30 PM", "7/4/2003 9:45:30 PM"},
      {"midnight", 37806, "7/4/2003", "12:00:00 AM", "7/4/2003"},
      {"noon", 37806.5, "7/4/2003", "12:00:00 PM", "7/4/2003 12:00:00 PM"},
      {"-1.25", -1.25, "12/29/1899", "6:00:00 AM", "12/29/1899 6:00:00 AM"},
      {"0.5", 0.5, "12/30/1899", "12:00:00 PM", "12/30/1899 12:00:00 PM"},
      {"year 1", -693593, "1/1/0001", "12:00:00 AM", "1/1/0001"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(DateToStr(C.Value, US), C.Date) << C.Name;
    EXPECT_EQ(TimeToStr(C.Value, US), C.Time) << C.Name;
    EXPECT_EQ(DateTimeToStr(C.Value, US), C.Both) << C.Name;
  }

  // The forms without settings read the global FormatSettings.
  TFormatSettings Saved = FormatSettings;
  // From here until Saved is put back the checks have to be EXPECT ones: a failed ASSERT returns
  // at once and would leave these formats in force for the tests that run later.
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  EXPECT_EQ(DateToStr(Evening), "2003-07-04");
  EXPECT_EQ(TimeToStr(Evening), "21:45:30");
  EXPECT_EQ(DateTimeToStr(Evening), "2003-07-04 21:45:30");
  // A single t follows the short time format, which was not changed above, so the 12-hour clock is
  // back although the long format now shows 21:45:30.
  EXPECT_EQ(FormatDateTime("ddddd t", Evening), "2003-07-04 9:45 PM");
  TDateTime Value;
  EXPECT_TRUE(TryStrToDate("2003-7-4", Value));
  EXPECT_EQ(Value, 37806);
  EXPECT_EQ(StrToDateTime("2003-07-04 21:45:30.500"), Evening);
  FormatSettings = Saved;
}

namespace {
// The value of a parsed string, or the error it raised.
struct ParseCase {
  const char* S;
  double Value;  // ignored when Error is set
  // The complete message that the raising function must give. Null, the default, means the string
  // must parse, so a row with two entries expects success.
  const char* Error = nullptr;
};

using TTryParse = bool (*)(const String&, TDateTime&, const TFormatSettings&);

// Runs each string through both forms of a parser. Parse takes no settings and reads the global
// ones, so these are replaced by the very settings that TryParse receives. A refused string must
// leave the 42 in Value and make Parse raise the given message; an accepted one must come within
// 5e-10 of a day, about 43 microseconds, of the written value, and both forms must then agree
// exactly.
void ExpectParses(TDateTime (*Parse)(const String&), TTryParse TryParse, const TFormatSettings& Settings,
                  std::initializer_list<ParseCase> Cases)
{
  TFormatSettings Saved = FormatSettings;
  FormatSettings = Settings;
  for (const ParseCase& C : Cases) {
    TDateTime Value = 42;
    bool Parsed = TryParse(C.S, Value, Settings);
    if (C.Error) {
      EXPECT_FALSE(Parsed) << "'" << C.S << "' gave " << Value;
      EXPECT_EQ(Value, 42) << C.S;
      EXPECT_EQ(ConvertErrorOf([&] { Parse(C.S); }), C.Error);
    } else {
      EXPECT_TRUE(Parsed) << "'" << C.S << "'";
      EXPECT_NEAR(Value, C.Value, 5e-10) << "'" << C.S << "'";  // the values are written to 9 decimals
      EXPECT_EQ(Parse(C.S), Value);
    }
  }
  FormatSettings = Saved;
}

const TTryParse TryDate = TryStrToDate, TryTime = TryStrToTime, TryDateTime = TryStrToDateTime;
}  // namespace

TEST(Dates, StrToDateInTheOrderOfShortDateFormat)
{
  const double ThisJuly4 = EncodeDate(CurrentYear(), 7, 4);
  // A year of three or more digits is taken as it stands: 003 and 0003 both mean the year 3, and
  // 0099 the year 99, not one of this century. Blanks around the parts are allowed. The message
  // quotes the input unchanged.
  ExpectParses(StrToDate, TryDate, US,
               {{"7/4/2003", 37806}, {"07/04/2003", 37806}, {" 7 / 4 / 2003 ", 37806}, {"7/4/2003/", 37806},
                {"7/4", ThisJuly4}, {"2/29/2000", 36585}, {"12/30/1899", 0}, {"7/4/003", -692679},
                {"7/4/0003", -692679}, {"1/1/0099", -657799},
                {"2/29/2001", 0, "'2/29/2001' is not a valid date"},
                {"13/1/2003", 0, "'13/1/2003' is not a valid date"},
                {"0/1/2000", 0, "'0/1/2000' is not a valid date"},
                {"1/1/10000", 0, "'1/1/10000' is not a valid date"},
                {"1/1/99999", 0, "'1/1/99999' is not a valid date"},
                {"7-4-2003", 0, "'7-4-2003' is not a valid date"},
                {"", 0, "'' is not a valid date"},
                {"abc", 0, "'abc' is not a valid date"},
                {"7/4/2003 10:00", 0, "'7/4/2003 10:00' is not a valid date"},
                {"7/4/2003x", 0, "'7/4/2003x' is not a valid date"},
                {"7//2003", 0, "'7//2003' is not a valid date"},
                {"+7/4/2003", 0, "'+7/4/2003' is not a valid date"},
                // A closing separator follows a whole date only (Free Pascal also takes this as July 4).
                {"7/4/", 0, "'7/4/' is not a valid date"}});

  TFormatSettings German = US;
  German.DateSeparator = '.';
  German.ShortDateFormat = "dd.MM.yyyy";
  ExpectParses(StrToDate, TryDate, German,
               {{"4.7.2003", 37806}, {"04.07.2003", 37806}, {"31.12.1999", 36525}, {"4.7", ThisJuly4},
                {"7/4/2003", 0, "'7/4/2003' is not a valid date"}});

  TFormatSettings Iso = US;
  Iso.DateSeparator = '-';
  Iso.ShortDateFormat = "yyyy-MM-dd";
  // The order of the parts comes from ShortDateFormat. Two parts leave the year out, so "7-4" is
  // still month and day here, while "1-2-3" starts with the year: 2001-02-03 for a run in 2026.
  ExpectParses(StrToDate, TryDate, Iso,
               {{"2003-07-04", 37806}, {"2003-7-4", 37806}, {"7-4", ThisJuly4},
                {"1-2-3", EncodeDate(Word(CurrentYear() / 100 * 100 + 1), 2, 3)}});
}

// A year of one or two digits lands in the current century (window 0), or in the hundred years that
// start at the current year less the window.
TEST(Dates, TwoDigitYearsFollowTheCenturyWindow)
{
  const Integer ThisYear = CurrentYear();
  for (Word Window : {0, 50, 1}) {
    TFormatSettings Settings = US;
    Settings.TwoDigitYearCenturyWindow = Window;
    for (Integer YY = 0; YY < 100; ++YY) {
      // The first year of the hundred allowed, from which the next line climbs to the one ending
      // in YY. In 2026 with window 50 it is 1976: 76 matches at once, and 75 only after 99 steps,
      // at 2075.
      Integer Expected = Window == 0 ? ThisYear / 100 * 100 : ThisYear - Window;
      while (Expected % 100 != YY) ++Expected;
      for (String Year : {std::to_string(YY), (YY < 10 ? "0" : "") + std::to_string(YY)}) {
        TDateTime Value;
        // Ends the test on failure, since Value would then hold no parsed date to compare. Leaving
        // early is harmless here, as the settings are a local copy and nothing global has to be
        // restored.
        ASSERT_TRUE(TryStrToDate("3/1/" + Year, Value, Settings)) << Year;
        EXPECT_EQ(Value, EncodeDate(Word(Expected), 3, 1)) << "window " << Window << ", year " << Year;
      }
    }
  }
  // The values Free Pascal gave in 2026 with window 50: 1976 to 2075.
  if (ThisYear == 2026) {
    TFormatSettings Settings = US;
    Settings.TwoDigitYearCenturyWindow = 50;
    TDateTime Value;
    // Fixed serials check the window without the year arithmetic above. 75 and 76 sit at its two
    // edges: 2075 is 63920, but 1976 is 27760.
    for (auto [Text, Serial] :
         {std::pair{"1/1/75", 63920}, {"1/1/76", 27760}, {"1/1/99", 36161}, {"1/1/00", 36526}}) {
      EXPECT_TRUE(TryStrToDate(Text, Value, Settings));
      EXPECT_EQ(Value, Serial) << Text;
    }
  }
}

TEST(Dates, StrToTimeWithAmPm)
{
  // The marker may stand before or after the time, so "PM 3:00" is 15 / 24 = 0.625. With a marker
  // the hour must lie between 1 and 12: 12 AM is 0 and 12 PM is 0.5, while 0 AM and 13 PM are
  // refused.
  ExpectParses(StrToTime, TryTime, US,
               {{"9:05", 0.378472222}, {"9:05:07", 0.378553241}, {"9:05:07.042", 0.378553727},
                {"9:05:07.5", 0.378553299},  // 5 ms: the digits after the point count milliseconds
                {"9", 0.375}, {"9 PM", 0.875}, {"9pm", 0.875}, {"12 AM", 0}, {"12:00 AM", 0},
                {"12:00 PM", 0.5}, {"12:30:15 pm", 0.521006944}, {"PM 3:00", 0.625}, {"am 3:00", 0.125},
                {"23:59:59.999", 0.999999988},
                {" 10:00 ", 0.416666667}, {"10 : 30", 0.4375}, {"1:2:3", 0.043090278},
                {"0 AM", 0, "'0 AM' is not a valid time"},
                {"13 PM", 0, "'13 PM' is not a valid time"},
                {"24:00", 0, "'24:00' is not a valid time"},
                {"10:60", 0, "'10:60' is not a valid time"},
                {"10:", 0, "'10:' is not a valid time"},
                {"10:00 XM", 0, "'10:00 XM' is not a valid time"},
                {"", 0, "'' is not a valid time"},
                {"am", 0, "'am' is not a valid time"},
                {"10:00:00:00", 0, "'10:00:00:00' is not a valid time"},
                {"10:00:00.1000", 0, "'10:00:00.1000' is not a valid time"},
                {"10:30 P", 0, "'10:30 P' is not a valid time"},
                {"10:00 AM PM", 0, "'10:00 AM PM' is not a valid time"}});

  TFormatSettings Other = US;
  Other.TimeSeparator = '.';
  Other.DecimalSeparator = ',';
  // This word ends in a dot, which is also the time separator set above, and the parser must still
  // take it as a whole. The digits after the comma are milliseconds, and plain PM goes on working
  // beside the custom word.
  Other.TimePMString = "nachm.";
  // Free Pascal takes only "AM" and "PM" here, not the settings' own words.
  ExpectParses(StrToTime, TryTime, Other,
               {{"9.45.30,500 nachm.", (21 * 3600000 + 45 * 60000 + 30500) / 86400000.0},
                {"9.45 PM", (21 * 60 + 45) / 1440.0}, {"9:45", 0, "'9:45' is not a valid time"}});
}

TEST(Dates, StrToDateTimeTakesADateATimeOrBoth)
{
  // A time joined to a negative day is subtracted: 12/29/1899 6:00 is -1 - 0.25, as -1 + 0.25
  // would mean 6 p.m. a day later. A bad time spoils the whole string, and the message quotes date
  // and time together.
  ExpectParses(StrToDateTime, TryDateTime, US,
               {{"7/4/2003 9:05:07 PM", 37806.878553241}, {"7/4/2003", 37806}, {"9:05", 0.378472222},
                {"7/4/2003 9:05:07.042", 37806.378553727}, {"7/4/2003  12:00 AM", 37806},
                {"7/4 10:00", EncodeDate(CurrentYear(), 7, 4) + 10 / 24.0},
                {"12/29/1899 6:00", -1.25},  // the time counts forward from a negative day
                {"12/30/1899 6:00", 0.25},
                {"7/4/2003 25:00", 0, "'7/4/2003 25:00' is not a valid date and time"},
                {"7/4/2003 x", 0, "'7/4/2003 x' is not a valid date and time"},
                {"", 0, "'' is not a valid date and time"}});

  // Every value shown by DateTimeToStr reads back to itself, to the second.
  for (TDateTime Value : {Morning, Evening, 37806.0, -1.25, -700.75, 2958465.5})
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(Value)), Value, 0.5 / 86400) << DateTimeToStr(Value);
}

TEST(Dates, NowReadsTheLocalClock)
{
  // Now, Date and Time each read the clock for themselves. When the second is the same before and
  // after the three calls, they all fall within it and can be held against one expected moment;
  // otherwise the attempt is thrown away.
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    std::time_t Before = std::time(nullptr);
    TDateTime Current = Now(), Today = Date(), TimeOfDay = Time();
    std::time_t After = std::time(nullptr);
    if (Before != After) continue;  // a second ticked over in between: read again
    std::tm Local{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second, the POSIX one the other way
    // round.
    localtime_s(&Local, &Before);
#else
    localtime_r(&Before, &Local);
#endif
    // std::tm counts years from 1900 and months from 0, hence the two additions. The milliseconds
    // are left at 0, so the clock may read up to one second more than this, and the checks below
    // allow just that span.
    TDateTime Expected = EncodeDate(Word(Local.tm_year + 1900), Word(Local.tm_mon + 1), Word(Local.tm_mday)) +
                         EncodeTime(Word(Local.tm_hour), Word(Local.tm_min), Word(Local.tm_sec), 0);
    EXPECT_GE(Current, Expected);
    EXPECT_LT(Current, Expected + 1.0 / 86400);
    EXPECT_EQ(Today, Int(Expected));
    EXPECT_GE(TimeOfDay, Expected - Today);
    EXPECT_LT(TimeOfDay, Expected - Today + 1.0 / 86400);
    return;
  }
  FAIL() << "the clock never held still for a second";
}
