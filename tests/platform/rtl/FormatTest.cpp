// Expected values come from tests/platform/rtl/fpc/formatvalues.pas (its output beside it), run by Free
// Pascal in Delphi mode. Where Free Pascal's library differs from Delphi's documented behaviour the Delphi
// value is used and the line says "FPC: ...".
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "platform/rtl/SysUtils.h"

namespace {

// Got is computed while the list is being built, before ExpectAll starts. An exception from any
// one call therefore ends the test before a single row has been compared.
struct Case {
  String Got;
  const char* Expected;
};

// Compares the rows with EXPECT_EQ, so one wrong row doesn't hide the ones after it.
void ExpectAll(std::initializer_list<Case> Cases)
{
  // Counts rows from 1, not source lines. Comments and blank lines in a table don't count, and
  // inserting a row shifts the number reported for all rows below it.
  int Line = 0;
  for (const Case& C : Cases) {
    ++Line;
    EXPECT_EQ(C.Got, C.Expected) << "case " << Line;
  }
}

// Turns the outcome of Call into a string, so one EXPECT_EQ checks both that EConvertError was
// raised and what it said. Anything else gives a text that matches no expected message. Something
// thrown that isn't derived from std::exception passes through to the test framework.
String ConvertErrorOf(const std::function<void()>& Call)
{
  try {
    Call();
  } catch (const EConvertError& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return String("wrong exception: ") + E.what();
  }
  return "no exception";
}

// Raw values count ten-thousandths: 9223372036854775807 stands for 922337203685477.5807. The
// negative limit goes one unit further, to -922337203685477.5808, so the two ends need separate
// expectations.
const Currency MaxCurrency = Currency::FromRaw(std::numeric_limits<Int64>::max());
const Currency MinCurrency = Currency::FromRaw(std::numeric_limits<Int64>::min());

// Builds the amount from text, so it doesn't pass through a binary floating-point value on the
// way. Bad text raises EConvertError, as StrToCurr does.
Currency Curr(const char* S) { return StrToCurr(S); }

}  // namespace

TEST(Format, Integers)
{
  // The argument's C++ type decides how wide a negative number is under %u and %x: the int -1
  // gives FFFFFFFF, the Int64 -1 gives sixteen Fs. Precision is applied before width, so 7 under
  // %5.3d first becomes 007 and is then padded to five characters. A '*' takes its width from the
  // list just ahead of the value, so {5, 42, 4, 7} is width, value, width, value.
  ExpectAll({
      {Format("%d", {0}), "0"},
      {Format("%d", {-42}), "-42"},
      {Format("%d", {2147483647}), "2147483647"},
      {Format("%d", {std::numeric_limits<Int64>::min()}), "-9223372036854775808"},
      {Format("%5d|%-5d|%.5d|%5.3d", {42, 42, -12, 7}), "   42|42   |-00012|  007"},
      {Format("%u", {-1}), "4294967295"},
      {Format("%u", {Int64(-1)}), "18446744073709551615"},
      {Format("%x|%.4x|%x", {255, 255, -1}), "FF|00FF|FFFFFFFF"},
      {Format("%x", {Int64(-1)}), "FFFFFFFFFFFFFFFF"},
      {Format("%*d|%-*d|", {5, 42, 4, 7}), "   42|7   |"},
      {Format("%D %X", {3, 171}), "3 AB"},
      {Format("%p", {reinterpret_cast<const void*>(1234)}), "00000000000004D2"},
      {Format("%p", {nullptr}), "0000000000000000"},
  });
}

TEST(Format, RealsAndCurrency)
{
  // 1234.5 is exact in binary, so %.0f meets a true half and must give 1235. Third is not exact:
  // its first 18 digits are 333333333333333315, which shows where digit generation stops.
  const double D = 1234.5, Neg = -1234567.891, Third = 1.0 / 3;
  // For %e the precision counts all significant digits, not decimals, so %.3e of 1234.5 is
  // 1.23E+003. For %f and %n it counts decimals. Currency arguments must keep all 19 digits of
  // MaxCurrency, more than the 18 a floating-point value is given.
  ExpectAll({
      {Format("%e", {D}), "1.23450000000000E+003"},  // FPC: 17 digits
      {Format("%.3e", {D}), "1.23E+003"},
      {Format("%f", {D}), "1234.50"},
      {Format("%.0f", {D}), "1235"},
      {Format("%g", {D}), "1234.5"},
      {Format("%n", {D}), "1,234.50"},
      {Format("%m", {D}), "$1,234.50"},
      {Format("%n", {Neg}), "-1,234,567.89"},
      {Format("%m", {Neg}), "($1,234,567.89)"},
      {Format("%.0n", {Neg}), "-1,234,568"},
      {Format("%12.3f|%-12.1f|", {Neg, Neg}), "-1234567.891|-1234567.9  |"},
      {Format("%g", {1e20}), "1E20"},
      {Format("%f", {1e20}), "1E20"},  // more integer digits than 18: scientific. FPC: 100000000000000000000.00
      {Format("%g", {1.5e-7}), "1.5E-7"},                  // FPC: 1.4999999999999999E-7
      {Format("%e", {1.5e-7}), "1.50000000000000E-007"},  // FPC: 1.4999999999999999E-007
      {Format("%.20f", {Third}), "0.333333333333333315"},  // at most 18 decimals
      {Format("%.4g", {Third}), "0.3333"},
      {Format("%*.*f", {8, 3, Third}), "   0.333"},
      {Format("%.0f|%.0f|%.0f", {0.5, 2.5, -2.5}), "1|3|-3"},  // halves away from zero
      {Format("%f|%e", {NAN, -INFINITY}), "NAN|-INF"},
      {Format("%m|%f|%e", {Currency(1234) + Curr("0.5"), Curr("1234.5"), Curr("1234.5")}),
       "$1,234.50|1234.50|1.23450000000000E+003"},  // FPC: 17 digits for %e
      {Format("%.4f|%.2f", {MaxCurrency, MaxCurrency}), "922337203685477.5807|922337203685477.58"},
      {Format("%f", {1.5f}), "1.50"},
  });
}

TEST(Format, StringsCharactersAndIndexes)
{
  const String Abc = "abc";
  // U+1F600 takes two UTF-16 units, so the conversion has to join the pair into one four-byte
  // UTF-8 sequence instead of encoding each half.
  const WideString Wide = u"Gr\u00FC\u00DF \U0001F600";
  // The first byte is the length and no zero byte ends the array, so the reader must go by the
  // length alone.
  const unsigned char Short[] = {3, 'x', 'y', 'z'};
  TVarRec ShortArg(static_cast<const void*>(Short));
  // The constructor only sees an untyped pointer. The tag has to be changed before the list below
  // is built, because it is what tells Format to read a length-prefixed string.
  ShortArg.VType = TVarRec::vtString;
  ExpectAll({
      {Format("%s|%.2s|%5s|%-5s|", {Abc, "abc", "ab", "ab"}), "abc|ab|   ab|ab   |"},
      {Format("%1:s %0:s %s", {"a", "b", "c"}), "b a b"},
      {Format("%2:s%0:s%s", {"a", "b", "c"}), "cab"},
      {Format("100%% %s", {"sure"}), "100% sure"},
      {Format("[%s]", {static_cast<const char*>(nullptr)}), "[]"},
      {Format("%s%s%s", {'a', u'\u00E9', u"\u20AC"}), "a\u00E9\u20AC"},
      {Format("%s", {Wide}), "Gr\u00FC\u00DF \U0001F600"},
      {Format("%s", {ShortArg}), "xyz"},
      // Widths and precisions count characters, not UTF-8 bytes.
      {Format("%6s|%.3s|%-4s|", {"\u00E9t\u00E9", "\u00E9t\u00E9s", "\u00FC"}), "   \u00E9t\u00E9|\u00E9t\u00E9|\u00FC   |"},
      {Format("no specifiers", {}), "no specifiers"},
  });
}

TEST(Format, BadSpecifierOrMissingArgumentRaisesConvertErrorNamingTheFormat)
{
  // The call is wrapped in a function so that it runs inside ConvertErrorOf's try block and not
  // while the table is being built.
  struct Bad {
    std::function<void()> Call;
    const char* Message;
  };
  // Two failures are told apart: an argument of the wrong type or a malformed specifier, and a
  // list that runs out. An argument taken by '*' counts for both: {1.5, 2} fails on the width's
  // type, while {5} is used up as the width and leaves no value. The message quotes the whole
  // format string, not just the specifier that failed.
  const Bad Cases[] = {
      {[] { Format("%d", {1.5}); }, "Format '%d' invalid or incompatible with argument"},
      {[] { Format("%s", {1}); }, "Format '%s' invalid or incompatible with argument"},
      {[] { Format("%f", {1}); }, "Format '%f' invalid or incompatible with argument"},
      {[] { Format("%x", {true}); }, "Format '%x' invalid or incompatible with argument"},
      {[] { Format("%p", {"text"}); }, "Format '%p' invalid or incompatible with argument"},
      {[] { Format("%*d", {1.5, 2}); }, "Format '%*d' invalid or incompatible with argument"},
      {[] { Format("%d %d", {1}); }, "No argument for format '%d %d'"},
      {[] { Format("%3:s", {"a"}); }, "No argument for format '%3:s'"},
      {[] { Format("%*d", {5}); }, "No argument for format '%*d'"},
      {[] { Format("50%", {1}); }, "Format '50%' invalid or incompatible with argument"},  // FPC: no error
      {[] { Format("%y", {1}); }, "Format '%y' invalid or incompatible with argument"},    // FPC: no error
      {[] { Format("%5.2", {1}); }, "Format '%5.2' invalid or incompatible with argument"},
  };
  for (const Bad& B : Cases) EXPECT_EQ(ConvertErrorOf(B.Call), B.Message);

  // Exception's formatting constructor goes through Format; a bad format must raise, not recurse.
  EXPECT_EQ(Exception("%s has %d items", {"List", 3}).Message(), "List has 3 items");
  // Formatting fails inside the constructor, before there is an Exception object to throw, so the
  // helper should receive Format's EConvertError.
  EXPECT_EQ(ConvertErrorOf([] { throw Exception("%s", {2.5}); }),
            "Format '%s' invalid or incompatible with argument");
}

TEST(Format, UsesTheSettingsItIsGiven)
{
  TFormatSettings German;
  German.DecimalSeparator = ',';
  German.ThousandSeparator = '.';
  German.CurrencyString = "\u20AC";
  // Layout 3 puts the symbol after the amount with a space between. Negative layout 8 does the
  // same with a leading minus.
  German.CurrencyFormat = 3;
  German.NegCurrFormat = 8;
  // Applies to %m without a precision, so 1234.56 becomes 1.234,6. The CurrToStrF call below
  // passes its own 2 digits, which win over this setting.
  German.CurrencyDecimals = 1;
  EXPECT_EQ(Format("%.2f|%n|%m|%m|%g", {1234.5, 1234567.0, 1234.56, -2.0, 1.5e-7}, German),
            "1234,50|1.234.567,00|1.234,6 \u20AC|-2,0 \u20AC|1,5E-7");
  EXPECT_EQ(FloatToStr(0.5, German), "0,5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, German), "1.234,50");
  EXPECT_EQ(StrToFloat("1,5", German), 1.5L);
  EXPECT_EQ(CurrToStrF(Curr("-1234.5"), ffCurrency, 2, German), "-1.234,50 \u20AC");

  // The global settings are what the plain overloads use.
  TFormatSettings Saved = FormatSettings;
  // Results are collected in variables while the comma is in force and checked only after the
  // settings are back.
  FormatSettings.DecimalSeparator = ',';
  String Text = Format("%.1f", {2.5}) + " " + FloatToStr(0.25) + " " + FloatToStrF(1.5, ffFixed, 15, 1);
  Extended Parsed = 0;
  bool Ok = TryStrToFloat("3,75", Parsed);
  // The settings are global to the process, and other tests here expect '.' as the decimal
  // separator.
  FormatSettings = Saved;
  EXPECT_EQ(Text, "2,5 0,25 1,5");
  EXPECT_TRUE(Ok);
  EXPECT_EQ(Parsed, 3.75L);
}

TEST(FloatToStr, FifteenDigitsScientificOutsideTheFixedRange)
{
  // Fixed notation runs from 0.0001 up to, but not including, 1E15, and the choice is made after
  // rounding to 15 digits: 999999999999999.9 rounds up to 1E15 and so is shown as scientific.
  // Rounding to 15 digits also hides the binary error in 0.1 + 0.2. The rows with exponents in the
  // thousands need an Extended with the 80-bit range.
  ExpectAll({
      {FloatToStr(0), "0"},
      {FloatToStr(1), "1"},
      {FloatToStr(-1), "-1"},
      {FloatToStr(0.1), "0.1"},
      {FloatToStr(0.1 + 0.2), "0.3"},
      {FloatToStr(1.0 / 3), "0.333333333333333"},
      {FloatToStr(2.0 / 3), "0.666666666666667"},
      {FloatToStr(1234.5678), "1234.5678"},
      {FloatToStr(-0.0), "0"},
      {FloatToStr(1e14), "100000000000000"},
      {FloatToStr(1e15), "1E15"},
      {FloatToStr(123456789012345.0), "123456789012345"},
      {FloatToStr(999999999999999.9), "1E15"},
      {FloatToStr(1234567890123456789.0), "1.23456789012346E18"},
      {FloatToStr(0.0001), "0.0001"},
      {FloatToStr(0.00012345), "0.00012345"},
      {FloatToStr(0.00001), "1E-5"},  // FPC: 0.00001
      {FloatToStr(1.5e-7), "1.5E-7"},
      {FloatToStr(1e100), "1E100"},
      {FloatToStr(-1e-100), "-1E-100"},
      {FloatToStr(1.7976931348623157e308), "1.79769313486232E308"},
      {FloatToStr(4.9406564584124654e-324), "4.94065645841247E-324"},
      {FloatToStr(1e-4000L), "1E-4000"},
      {FloatToStr(LDBL_MAX), "1.18973149535723E4932"},  // FPC: 1.1E4932
      {FloatToStr(std::numeric_limits<Extended>::denorm_min()), "3.64519953188247E-4951"},
      {FloatToStr(0.1L), "0.1"},
      {FloatToStr(NAN), "NAN"},  // FPC: Nan, +Inf, -Inf
      {FloatToStr(INFINITY), "INF"},
      {FloatToStr(-INFINITY), "-INF"},
  });
}

TEST(FloatToStrF, PrecisionAndDigitsPerFormat)
{
  // Precision is the number of significant digits. Digits means decimals for the fixed, number and
  // currency formats, but the least number of exponent digits, up to four, for general and
  // exponent. Both limits apply in turn: -1234.5678 with Precision 6 and Digits 3 is first cut to
  // 1234.57, then filled with a zero to -1234.570. A value that rounds to zero loses its minus
  // sign or parentheses.
  ExpectAll({
      {FloatToStrF(1234.5678, ffGeneral, 15, 2), "1234.5678"},
      {FloatToStrF(-1234.5678, ffGeneral, 6, 3), "-1234.57"},
      {FloatToStrF(0, ffGeneral, 15, 2), "0"},
      {FloatToStrF(1e20, ffGeneral, 15, 2), "1E20"},
      {FloatToStrF(-0.001, ffGeneral, 15, 2), "-0.001"},
      {FloatToStrF(12345, ffGeneral, 2, 0), "1.2E4"},
      {FloatToStrF(12345, ffGeneral, 2, 3), "1.2E004"},  // Digits: exponent digits. FPC: 1.2E4

      {FloatToStrF(1234.5678, ffExponent, 15, 2), "1.23456780000000E+03"},
      {FloatToStrF(-1234.5678, ffExponent, 6, 3), "-1.23457E+003"},
      {FloatToStrF(0, ffExponent, 15, 2), "0.00000000000000E+00"},
      {FloatToStrF(1e20, ffExponent, 15, 2), "1.00000000000000E+20"},
      {FloatToStrF(-0.001, ffExponent, 15, 2), "-1.00000000000000E-03"},
      {FloatToStrF(12345, ffExponent, 2, 0), "1.2E+4"},
      {FloatToStrF(12345, ffExponent, 2, 5), "1.2E+0004"},
      {FloatToStrF(0.000123, ffExponent, 3, 1), "1.23E-4"},
      {FloatToStrF(9.9999, ffExponent, 3, 2), "1.00E+01"},

      {FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57"},
      {FloatToStrF(-1234.5678, ffFixed, 6, 3), "-1234.570"},  // Precision digits at most. FPC: -1234.568
      {FloatToStrF(0, ffFixed, 15, 2), "0.00"},
      {FloatToStrF(-0.001, ffFixed, 15, 2), "0.00"},
      {FloatToStrF(2.5, ffFixed, 15, 0), "3"},
      {FloatToStrF(0.6, ffFixed, 15, 0), "1"},
      {FloatToStrF(0.4, ffFixed, 15, 0), "0"},
      {FloatToStrF(0.125, ffFixed, 15, 2), "0.13"},
      // The double nearest 0.285 is 0.28499999999999997...: its 18 digits round down. FPC: 0.29, 1.01
      {FloatToStrF(0.285, ffFixed, 15, 2), "0.28"},
      {FloatToStrF(1.005, ffFixed, 15, 2), "1.00"},
      {FloatToStrF(0.285L, ffFixed, 15, 2), "0.29"},
      {FloatToStrF(1.0 / 3, ffFixed, 30, 30), "0.333333333333333315"},  // FPC: ...310
      // More integer digits than Precision: scientific. FPC: fixed
      {FloatToStrF(123456789, ffFixed, 5, 2), "1.2346E8"},
      {FloatToStrF(1e20, ffFixed, 15, 2), "1E20"},
      {FloatToStrF(1e20, ffNumber, 15, 2), "1E20"},
      {FloatToStrF(1e20, ffCurrency, 15, 2), "1E20"},

      {FloatToStrF(1234.5678, ffNumber, 15, 2), "1,234.57"},
      {FloatToStrF(-1234.5678, ffNumber, 6, 3), "-1,234.570"},
      {FloatToStrF(999999.999, ffNumber, 15, 2), "1,000,000.00"},
      {FloatToStrF(0, ffNumber, 15, 2), "0.00"},
      {FloatToStrF(-0.001, ffNumber, 15, 2), "0.00"},
      {FloatToStrF(1234.5678, ffCurrency, 15, 2), "$1,234.57"},
      {FloatToStrF(-1234.5678, ffCurrency, 6, 3), "($1,234.570)"},
      {FloatToStrF(0, ffCurrency, 15, 2), "$0.00"},
      {FloatToStrF(-0.001, ffCurrency, 15, 2), "$0.00"},

      {FloatToStrF(NAN, ffFixed, 15, 2), "NAN"},
      {FloatToStrF(-INFINITY, ffExponent, 15, 2), "-INF"},
  });
}

TEST(FloatToStrF, CurrencyFormatsFromTheSettings)
{
  // The position in each array is the value of the setting, so the order of the entries is part of
  // what is tested.
  const char* Positive[] = {"\u20AC1.50", "1.50\u20AC", "\u20AC 1.50", "1.50 \u20AC"};
  const char* Negative[] = {"(\u20AC1.50)", "-\u20AC1.50", "\u20AC-1.50", "\u20AC1.50-",
                            "(1.50\u20AC)", "-1.50\u20AC", "1.50-\u20AC", "1.50\u20AC-",
                            "-1.50 \u20AC", "-\u20AC 1.50", "1.50 \u20AC-", "\u20AC 1.50-",
                            "\u20AC -1.50", "1.50- \u20AC", "(\u20AC 1.50)", "(1.50 \u20AC)"};
  TFormatSettings S;
  S.CurrencyString = "\u20AC";
  for (Byte F = 0; F < 4; ++F) {
    S.CurrencyFormat = F;
    // A Byte would be printed as a character, so the cast makes the failing layout readable.
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, S), Positive[F]) << int(F);
  }
  // CurrencyFormat is still 3 from the loop above, yet layouts with the symbol in front are
  // expected: negative amounts follow NegCurrFormat alone.
  for (Byte F = 0; F < 16; ++F) {
    S.NegCurrFormat = F;
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, S), Negative[F]) << int(F);
  }
}

TEST(FloatToDecimal, ExactDigitsToEighteenHalfEvenThenHalfAwayFromZero)
{
  // The expected record reads as 0.Digits times ten to the Exponent, without trailing zeros. For
  // 123.456 at Precision 4, "1235" with Exponent 3 means 0.1235 * 1000 = 123.5. Decimals of 9999
  // leaves Precision as the only limit.
  struct Digits {
    Extended Value;
    Integer Precision, Decimals;
    const char* Digits;
    SmallInt Exponent;
    bool Negative;
  };
  // Rounding has two steps. The exact value is first cut to 18 digits, halves to even: ...015 and
  // ...025 both end in 2. Those digits are then cut to the requested length, halves away from
  // zero: 0.125 gives 13. A carry can lengthen the number: 99.96 to one decimal becomes 100.0,
  // stored as "1" with Exponent 3.
  const Digits Cases[] = {
      // Exactly representable 19-digit integers: the 19th digit is an exact half.
      {1000000000000000005.0L, 18, 9999, "1", 19, false},
      {1000000000000000015.0L, 18, 9999, "100000000000000002", 19, false},
      {1000000000000000025.0L, 18, 9999, "100000000000000002", 19, false},
      {-1000000000000000035.0L, 18, 9999, "100000000000000004", 19, true},
      // Then halves go away from zero.
      {0.125, 15, 2, "13", 0, false},
      {-2.5, 15, 0, "3", 1, true},
      {0.0005, 15, 3, "1", -2, false},
      {-0.0004, 15, 3, "", 0, true},  // rounds to zero, keeps its sign
      {99.96, 15, 1, "1", 3, false},
      {1.0 / 3, 18, 9999, "333333333333333315", 0, false},
      {1.0 / 3, 40, 9999, "333333333333333315", 0, false},  // precision at most 18
      {123.456, 4, 9999, "1235", 3, false},
      {0, 15, 9999, "", 0, false},
      {-0.0, 15, 9999, "", 0, false},
  };
  for (const Digits& C : Cases) {
    TFloatRec R;
    FloatToDecimal(R, C.Value, C.Precision, C.Decimals);
    EXPECT_STREQ(R.Digits, C.Digits) << double(C.Value);
    EXPECT_EQ(R.Exponent, C.Exponent) << double(C.Value);
    EXPECT_EQ(R.Negative, C.Negative) << double(C.Value);
  }
  TFloatRec R;
  // Infinity and NaN are marked by reserved Exponent values, and infinity keeps its sign.
  FloatToDecimal(R, -INFINITY, 15, 2);
  EXPECT_EQ(R.Exponent, 0x7FFF);
  EXPECT_TRUE(R.Negative);
  FloatToDecimal(R, NAN, 15, 2);
  // The exponent is a signed 16-bit field, so 0x8000 is stored as a negative number. Going through
  // Word keeps it from being sign-extended in the comparison.
  EXPECT_EQ(UInt64(Word(R.Exponent)), 0x8000u);
}

TEST(FloatToDecimal, SeventeenDigitsReadBackAsTheSameDouble)
{
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 Random(20240607);
  for (int I = 0; I < 20000; ++I) {
    UInt64 Bits = Random();
    double D;
    // Random bits, unlike random numbers from a range, spread the values over all exponents, both
    // signs and the subnormals.
    std::memcpy(&D, &Bits, sizeof D);
    if (!std::isfinite(D)) continue;
    // Seventeen significant digits are enough to tell any two doubles apart, so reading them back
    // must give the same value.
    String Text = FloatToStrF(D, ffExponent, 17, 0);
    double Back = 0;
    ASSERT_TRUE(TryStrToFloat(Text, Back)) << Text;
    ASSERT_EQ(Back, D) << Text;
  }
}

#ifndef _WIN32
// glibc prints the exact expansion rounded half to even: the first step of the digit generation.
// (mingw's printf does not, so the Windows build leaves this out.)
TEST(FloatToDecimal, EighteenDigitsMatchGlibcForRandomExtendeds)
{
  std::mt19937_64 Random(4932);
  for (int I = 0; I < 5000; ++I) {
    // The 80-bit format stores its leading mantissa bit explicitly, and a normal number must have
    // it set.
    UInt64 Mant = Random() | (UInt64(1) << 63);
    // The remainder stays below 32767, the exponent that marks infinity and NaN. The sign bit
    // above it stays clear, so only positive values are tried.
    uint16_t Exp = uint16_t(Random() % 32767);
    if (I % 50 == 0) {  // now and then a subnormal
      // Shifting by 1 to 63 clears the leading bit as a subnormal requires, and since that bit was
      // set beforehand, at least one bit is left.
      Mant >>= 1 + Random() % 63;
      Exp = 0;
    }
    // The layout is eight mantissa bytes, low byte first, then two exponent bytes. The rest is
    // padding and stays zero.
    unsigned char Raw[16] = {};
    std::memcpy(Raw, &Mant, 8);
    std::memcpy(Raw + 8, &Exp, 2);
    Extended X;
    std::memcpy(&X, Raw, sizeof X);
    if (X == 0) continue;
    char Buf[64];
    // One digit before the point and 17 after it make the 18 significant digits requested from
    // FloatToStrF below.
    std::snprintf(Buf, sizeof Buf, "%.17Le", X);
    char* E = std::strchr(Buf, 'e');
    // The C library writes at least two exponent digits and a plus sign. Going through a number
    // turns "e+05" into "E5".
    String Expected = String(Buf, E) + "E" + std::to_string(std::atoi(E + 1));
    String Got = FloatToStrF(X, ffExponent, 18, 0);
    // With Digits 0 the exponent has no leading zeros but keeps its plus sign, so removing that
    // brings both texts to the same form.
    if (Got.find("E+") != String::npos) Got.erase(Got.find("E+") + 1, 1);
    ASSERT_EQ(Got, Expected) << Buf;
  }
}
#endif

TEST(FormatFloat, SectionsPlaceholdersAndText)
{
  // Digits fill the placeholders from the right, with literal text kept in place, so 123 under
  // "0-00" is 1-23. A '0' forces a digit and a '#' doesn't, but a '#' between a '0' and the point
  // still prints: "#0#" gives 05. In scientific formats the integer placeholders set the exponent:
  // "00.00E+0" shows 1234.5 as 12.35E+2. An empty negative section falls back to the first one
  // with a minus sign. A value that rounds to zero uses the third section if there is one.
  ExpectAll({
      {FormatFloat("0.00", 1234.567), "1234.57"},
      {FormatFloat("#,##0.00", 1234567.891), "1,234,567.89"},
      {FormatFloat("#,##0.00", -1234567.891), "-1,234,567.89"},
      {FormatFloat("#,##0.00", 0.5), "0.50"},
      {FormatFloat("#,##0.00", 999.999), "1,000.00"},
      {FormatFloat("0,000", 12), "0,012"},
      {FormatFloat("0000", 12), "0012"},
      {FormatFloat("###0", 12), "12"},
      {FormatFloat("#0#", 5), "05"},
      {FormatFloat("#", 0), ""},
      {FormatFloat("#", 0.6), "1"},
      {FormatFloat("#.##", 3), "3"},
      {FormatFloat("#.##", 0.001), ""},  // FPC: .00
      {FormatFloat("0.#0", 1.5), "1.50"},
      {FormatFloat("#0.0#", 3.125), "3.13"},
      {FormatFloat("0.0", 0.05), "0.1"},
      {FormatFloat("0.0", 0.25), "0.3"},
      {FormatFloat("0.0", 0.35), "0.3"},  // the double is 0.34999999999999997...
      {FormatFloat("0-00", 123), "1-23"},
      {FormatFloat(".00", 12.5), "12.50"},

      {FormatFloat("0.00E+00", 1234.5), "1.23E+03"},
      {FormatFloat("0.00E-00", 0.00012), "1.20E-04"},
      {FormatFloat("0.00E-00", 1234.5), "1.23E03"},
      {FormatFloat("0.00E+00", -0.00012), "-1.20E-04"},
      {FormatFloat("0.00E+00", 0), "0.00E+00"},
      {FormatFloat("00.00E+0", 1234.5), "12.35E+2"},
      {FormatFloat("#.##E+00", 1234.5), "1.23E+03"},
      {FormatFloat("0.0e+0000", 12345), "1.2e+0004"},
      {FormatFloat("0E+0", 95), "1E+2"},
      {FormatFloat(".00E+00", 1234), ".12E+04"},
      {FormatFloat("0.0E", 12345), "12345.0E"},  // 'E' without a sign is text

      {FormatFloat("\"$\"0.00", -5), "-$5.00"},
      {FormatFloat("x0x", -3), "-x3x"},
      {FormatFloat("0 \"items\"", 12), "12 items"},
      {FormatFloat("\"x\"0'y'", 5), "x5y"},
      {FormatFloat("'0;#'0", 5), "0;#5"},
      {FormatFloat("abc", 3), "abc"},

      {FormatFloat("0.00;(0.00)", -1.5), "(1.50)"},
      {FormatFloat("0.00;(0.00);\"zero\"", 0), "zero"},
      {FormatFloat("0.0;", -1.5), "-1.5"},
      {FormatFloat(";", -1.5), "-1.5"},
      {FormatFloat("", 1.5), "1.5"},
      {FormatFloat(";0", 1.5), "1.5"},
      // A value that rounds to zero is shown as zero. FPC: 0.00, (0.00), -0.00
      {FormatFloat("0.00;(0.00);\"zero\"", 0.001), "zero"},
      {FormatFloat("0.00;(0.00);\"zero\"", -0.001), "zero"},
      {FormatFloat("0.00;(0.00)", -0.001), "(0.00)"},
      {FormatFloat("0.00", -0.001), "0.00"},

      // Beyond 18 integer digits the general format takes over. FPC: already at 18
      {FormatFloat("0", 1e18), "1E18"},
      {FormatFloat("0", 123456789012345678.0), "123456789012345680"},
      {FormatFloat("0.000000000000000000", 1.0 / 3), "0.333333333333333315"},  // FPC: ...310
      {FormatFloat("0.00", NAN), "NAN"},
  });
}

TEST(CurrencyText, ToTextKeepsEveryDigit)
{
  // The general format ignores Digits and shows the decimals the amount has. The exponent format
  // uses 19 significant digits, with Digits setting only the exponent's width. Amounts are rounded
  // with halves away from zero, unlike the parsing tested below.
  ExpectAll({
      {CurrToStr(Currency()), "0"},
      {CurrToStr(Curr("1234.5")), "1234.5"},
      {CurrToStr(Curr("-0.0001")), "-0.0001"},
      {CurrToStr(MaxCurrency), "922337203685477.5807"},
      {CurrToStr(MinCurrency), "-922337203685477.5808"},
      {CurrToStrF(Curr("1234.5"), ffGeneral, 2), "1234.5"},
      {CurrToStrF(Curr("1234.5"), ffFixed, 2), "1234.50"},
      {CurrToStrF(Curr("-1234.5"), ffNumber, 0), "-1,235"},
      {CurrToStrF(Curr("-1234.5"), ffCurrency, 2), "($1,234.50)"},
      {CurrToStrF(Curr("1234.5"), ffExponent, 2), "1.234500000000000000E+03"},  // FPC: 17 decimals
      {CurrToStrF(MaxCurrency, ffNumber, 4), "922,337,203,685,477.5807"},
      {CurrToStrF(MinCurrency, ffFixed, 2), "-922337203685477.58"},
      {CurrToStrF(Curr("0.125"), ffFixed, 2), "0.13"},
      {CurrToStrF(Curr("-0.004"), ffFixed, 2), "0.00"},
      {FormatCurr("#,##0.00", Curr("1234.5")), "1,234.50"},
      {FormatCurr("0", Curr("2.5")), "3"},
      {FormatCurr("0", Curr("-2.5")), "-3"},
      {FormatCurr("0.0000", MaxCurrency), "922337203685477.5807"},  // FPC: ...5800
      {FormatCurr("0.00E+00", Curr("1234.5")), "1.23E+03"},
  });
}

TEST(CurrencyText, FromTextRoundsHalfEvenWithinRange)
{
  struct Parse {
    const char* Text;
    // The expected amount in ten-thousandths, so -12.5 is -125000.
    Int64 Raw;
  };
  // Halves of the last unit go to the even neighbour: 1.23455 is 12345.5 units and becomes 12346,
  // and 1.23465 is 12346.5 and also becomes 12346. Any digit beyond the half tips it upwards, as
  // in 1.234650001. The range is checked after rounding, so a text slightly above the maximum can
  // still be accepted.
  const Parse Cases[] = {
      {"0", 0},
      {" -12.5 ", -125000},
      {"1.23455", 12346},
      {"1.23465", 12346},
      {"1.234650001", 12347},
      {"-0.00005", 0},
      {"0.00015", 2},
      {"1e3", 10000000},
      {"12.5e-2", 1250},
      {"922337203685477.5807", std::numeric_limits<Int64>::max()},
      {"922337203685477.58074", std::numeric_limits<Int64>::max()},
      {"-922337203685477.5808", std::numeric_limits<Int64>::min()},
  };
  for (const Parse& C : Cases) {
    Currency V;
    ASSERT_TRUE(TryStrToCurr(C.Text, V)) << C.Text;
    EXPECT_EQ(V.Value, C.Raw) << C.Text;
  }
  for (const char* Bad : {"", "1,5", "abc", "922337203685477.5808", "-922337203685477.58086", "1e15", "1e"}) {
    // Starts from a recognisable value to show that a failed parse leaves the caller's variable
    // alone.
    Currency V = Currency(7);
    EXPECT_FALSE(TryStrToCurr(Bad, V)) << Bad;
    EXPECT_EQ(V, Currency(7)) << Bad;
  }
  EXPECT_EQ(ConvertErrorOf([] { StrToCurr("12x"); }), "'12x' is not a valid currency value");
}

TEST(StrToFloat, ReadsTheNearestValue)
{
  struct Parse {
    const char* Text;
    Extended Value;
  };
  // Above 2^64 neighbouring Extended values are 2 apart, so ...617 lies halfway between ...616 and
  // ...618 and goes to ...616, whose mantissa is even. A 1 in the 21st decimal place moves it past
  // the half, so the parser may not drop distant digits. A number too small for the type is read
  // as zero, while one too large is an error.
  const Parse Cases[] = {
      {"1.5", 1.5L},
      {"  -1.5e3  ", -1500.0L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"+1E+2", 100.0L},
      {"0.1", 0.1L},
      {"000123.4500e-2", 1.2345L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"1e-4000", 1e-4000L},
      {"1.18973149535723176502e4932", LDBL_MAX},
      {"3.6451995318824746025e-4951", std::numeric_limits<Extended>::denorm_min()},
      {"1e-5000", 0.0L},
      // Halves go to the even neighbour; anything beyond a half goes up.
      {"18446744073709551617", 18446744073709551616.0L},
      {"18446744073709551619", 18446744073709551620.0L},
      {"18446744073709551617.000000000000000000001", 18446744073709551618.0L},
  };
  for (const Parse& C : Cases) {
    // Starts at a value no row expects, so a call that reports success without storing anything
    // fails the zero row as well.
    Extended V = -1;
    ASSERT_TRUE(TryStrToFloat(C.Text, V)) << C.Text;
    EXPECT_EQ(V, C.Value) << C.Text;
  }
  // Negative zero compares equal to zero, so only the sign bit can show that the minus was kept.
  EXPECT_TRUE(std::signbit(StrToFloat("-0")));

  // Read straight to a double: rounding through an Extended first would give 1.
  double D = 0;
  // The text lies just above the midpoint between 1 and the next double. An Extended would round
  // it to exactly that midpoint, and a second rounding would then go to the even neighbour, 1.
  ASSERT_TRUE(TryStrToFloat("1.00000000000000011104940751682779165321335312910377979278564453125", D));
  EXPECT_EQ(D, 1.0000000000000002);
  // 2^53 + 1 lies exactly between two doubles, so the even one, 2^53, is right here.
  ASSERT_TRUE(TryStrToFloat("9007199254740993", D));
  EXPECT_EQ(D, 9007199254740992.0);
  // 1E309 fits an Extended but not a double, so the limit must be that of the type being read.
  EXPECT_FALSE(TryStrToFloat("1e309", D));

  // The whole text has to be a number, so a half-finished exponent, a second point or an inner
  // space is refused. "INF" is refused too, although FloatToStr writes it.
  for (const char* Bad : {"", " ", "1,5", "1e", "e5", "1 5", "0x10", "-", ".", "1.2.3", "1e5000", "INF", "--1"}) {
    Extended V = 7;
    EXPECT_FALSE(TryStrToFloat(Bad, V)) << Bad;
    EXPECT_EQ(V, 7.0L) << Bad;
    EXPECT_EQ(StrToFloatDef(Bad, -2), -2.0L) << Bad;
  }
  EXPECT_EQ(ConvertErrorOf([] { StrToFloat("1,5"); }), "'1,5' is not a valid floating point value");
}
