/*
 * Exercises the basic routines of the class library: string editing, rounding, the seeded random
 * generator, four-decimal money, rectangles, the ten-byte real format, exceptions and the command
 * line. Tables of cases cover routines that only return a value. Where a routine changes its
 * argument, a run of calls works on the same variable, so each expectation depends on the calls
 * before it and their order matters. The random test also relies on the global RandSeed, which it
 * sets before its first draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/SysUtils.h"

TEST(PascalStrings, CopyPosDeleteInsertClampLikeTheClassLibrary)
{
  // Positions count from 1. Index 0 is moved up to 1 with the count unchanged, so (0, 2) gives
  // "He", and a count past the end stops there, so (4, 99) gives "lo".
  struct Case { const char* S; Integer Index, Count; const char* Expected; };
  for (const Case& C : {Case{"Hello", 2, 3, "ell"}, Case{"Hello", 0, 2, "He"}, Case{"Hello", 4, 99, "lo"},
                        Case{"Hello", 6, 1, ""}, Case{"Hello", 1, -1, ""}, Case{"", 1, 1, ""}})
    EXPECT_EQ(Copy(C.S, C.Index, C.Count), C.Expected) << C.S << " " << C.Index << " " << C.Count;

  EXPECT_EQ(Pos("lo", "Hello"), 4);
  EXPECT_EQ(Pos("", "Hello"), 0);
  EXPECT_EQ(Pos("x", "Hello"), 0);

  String S = "Hello";
  Delete(S, 2, 2);
  EXPECT_EQ(S, "Hlo");
  // Unlike Copy, Delete does not move index 0 up to 1.
  Delete(S, 0, 5);  // index before the string: nothing
  EXPECT_EQ(S, "Hlo");
  Delete(S, 3, 100);
  EXPECT_EQ(S, "Hl");
  Insert("ey", S, 2);
  EXPECT_EQ(S, "Heyl");
  // Insert clamps at both ends: a position past the end appends, and one below 1 puts the text in
  // front.
  Insert("!", S, 99);
  EXPECT_EQ(S, "Heyl!");
  Insert("<", S, -3);
  EXPECT_EQ(S, "<Heyl!");

  SetLength(S, 2);
  EXPECT_EQ(S, "<H");
  SetLength(S, -1);
  EXPECT_EQ(S, "");

  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
  EXPECT_EQ(UpCase('q'), 'Q');
  EXPECT_EQ(UpCase('1'), '1');
}

TEST(Rounding, RoundIsHalfToEvenTruncTowardsZero)
{
  struct Case { Extended X; Int64 Round, Trunc; };
  // A tie goes to the even neighbour, so 1.5 and 2.5 both round to 2, while 2.4999 is no tie and
  // simply goes down.
  for (const Case& C : {Case{0.5L, 0, 0}, Case{1.5L, 2, 1}, Case{2.5L, 2, 2}, Case{-0.5L, 0, 0},
                        Case{-1.5L, -2, -1}, Case{-2.5L, -2, -2}, Case{2.4999L, 2, 2}, Case{-2.6L, -3, -2},
                        Case{1e18L, 1000000000000000000LL, 1000000000000000000LL}}) {
    EXPECT_EQ(Round(C.X), C.Round) << double(C.X);
    EXPECT_EQ(Trunc(C.X), C.Trunc) << double(C.X);
  }
  // Int64 ends near 9.22e18, so these values have no result to return and must raise.
  EXPECT_THROW(Round(1e19L), EInvalidOp);
  EXPECT_THROW(Trunc(-1e300L), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<Extended>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(Sqrt(-1), EInvalidOp);
  EXPECT_EQ(Int(-2.75L), -2.0L);
  // Int and Frac both keep the sign, so their results add up to the argument: -2 + -0.75 = -2.75.
  EXPECT_EQ(Frac(-2.75L), -0.75L);

  EXPECT_EQ(Abs(-7), 7);
  // The positive counterpart of the lowest value does not fit the type, so Abs hands the argument
  // back, still negative.
  EXPECT_EQ(Abs(std::numeric_limits<Integer>::min()), std::numeric_limits<Integer>::min());
  EXPECT_EQ(Abs(std::numeric_limits<Int64>::min()), std::numeric_limits<Int64>::min());
  EXPECT_EQ(Abs(-2.5L), 2.5L);
}

TEST(Random, TheClassLibrarysGeneratorIsRepeatableFromASeed)
{
  RandSeed = 0;
  // RandSeed := RandSeed * $08088405 + 1, and Random(N) takes the high half of Seed * N.
  EXPECT_EQ(Random(100), 0);     // seed 1
  EXPECT_EQ(RandSeed, 1);
  // $08088406 is 134775814; times 1000 and divided by 2^32 that is 31.38, cut to 31.
  EXPECT_EQ(Random(1000), 31);   // seed $08088406: $08088406 * 1000 >> 32
  // Each draw moves RandSeed on, so putting the saved seed back must replay the same number.
  Integer Saved = RandSeed;
  Integer A = Random(1 << 30);
  RandSeed = Saved;
  EXPECT_EQ(Random(1 << 30), A);
  for (int I = 0; I < 1000; ++I) {
    Extended F = Random();
    ASSERT_GE(F, 0.0L);
    ASSERT_LT(F, 1.0L);
    Integer N = Random(7);
    ASSERT_GE(N, 0);
    ASSERT_LT(N, 7);
  }
  EXPECT_EQ(Random(0), 0);
}

TEST(Currency, ArithmeticKeepsFourDecimalsAndReportsOverflow)
{
  Currency A = Currency::FromExtended(1.23456L);  // rounds to 1.2346
  // Value holds the amount times 10000.
  EXPECT_EQ(A.Value, 12346);
  EXPECT_EQ(Currency::FromExtended(0.00005L).Value, 0);   // half to even
  EXPECT_EQ(Currency::FromExtended(0.00015L).Value, 2);
  EXPECT_EQ((A + Currency(1)).Value, 22346);
  EXPECT_EQ((Currency(3) / Currency(4)).Value, 7500);
  // Both factors carry the scale: 15000 * 15000 = 225000000 has to be divided by 10000 once to
  // give 22500.
  EXPECT_EQ((Currency::FromExtended(1.5L) * Currency::FromExtended(1.5L)).Value, 22500);
  EXPECT_THROW(Currency::FromRaw(INT64_MAX) + Currency(1), EOverflow);
  EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
  // Scaled by 10000 this is 1e20, beyond Int64.
  EXPECT_THROW(Currency::FromExtended(1e16L), EOverflow);
}

TEST(Rectangles, EdgesAndEmptyRectangles)
{
  TRect R = Rect(10, 20, 30, 40);
  EXPECT_TRUE(PtInRect(R, Point(10, 20)));
  EXPECT_FALSE(PtInRect(R, Point(30, 25)));  // the right edge lies outside
  EXPECT_FALSE(PtInRect(R, Point(15, 40)));
  // Bounds takes a width and a height where Rect takes the right and bottom edges: 1 + 3 = 4 and 2
  // + 4 = 6.
  EXPECT_EQ(Bounds(1, 2, 3, 4), Rect(1, 2, 4, 6));

  TRect D;
  EXPECT_TRUE(IntersectRect(D, R, Rect(25, 0, 100, 25)));
  // The larger of the left and top edges and the smaller of the right and bottom ones.
  EXPECT_EQ(D, Rect(25, 20, 30, 25));
  EXPECT_FALSE(IntersectRect(D, R, Rect(30, 20, 40, 40)));  // only touching
  EXPECT_EQ(D, TRect{});
  EXPECT_TRUE(UnionRect(D, R, Rect(0, 0, 0, 0)));  // an empty one adds nothing
  EXPECT_EQ(D, R);
  EXPECT_TRUE(UnionRect(D, R, Rect(0, 0, 5, 5)));
  EXPECT_EQ(D, Rect(0, 0, 30, 40));
  OffsetRect(D, 1, -1);
  EXPECT_EQ(D, Rect(1, -1, 31, 39));
  // A negative amount shrinks: left 1 + 1 = 2 and right 31 - 1 = 30, while top and bottom each
  // move out by 2.
  InflateRect(D, -1, 2);
  EXPECT_EQ(D, Rect(2, -3, 30, 41));
  EXPECT_TRUE(IsRectEmpty(Rect(5, 5, 5, 10)));
  EXPECT_TRUE(EqualRect(D, Rect(2, -3, 30, 41)));
  EXPECT_FALSE(EqualRect(D, Rect(2, -3, 30, 40)));
}

TEST(Rectangles, MulDivRoundsHalfAwayFromZeroLikeWindows)
{
  // The product may need more than 32 bits as long as the quotient fits: 2000000000 * 2 / 4 is
  // fine. A quotient that does not fit and a zero divisor both give -1, which a caller cannot tell
  // from a true result of -1.
  struct Case { Integer A, B, C, Expected; };
  for (const Case& C : {Case{10, 1, 4, 3}, Case{-10, 1, 4, -3}, Case{10, -1, 4, -3}, Case{10, 1, -4, -3},
                        Case{9, 1, 4, 2}, Case{96, 72, 96, 72}, Case{2000000000, 2, 4, 1000000000},
                        Case{2000000000, 4, 2, -1}, Case{5, 5, 0, -1}})
    EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected) << C.A << "*" << C.B << "/" << C.C;
}

TEST(Extended10, StoredBytesMatchTheX87LayoutAndRoundTrip)
{
  struct Case { Extended Value; Byte Bytes[10]; };
  const Case Cases[] = {
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.1L, {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},  // 0.1 rounded to 64 bits
      {std::numeric_limits<Extended>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {std::numeric_limits<Extended>::denorm_min(), {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
  };
  // Writing and reading are each compared with fixed bytes, because a round trip alone would also
  // pass if both shared the same mistake.
  for (const Case& C : Cases) {
    Byte Out[10];
    WriteExtended10(C.Value, Out);
    EXPECT_EQ(std::vector<Byte>(Out, Out + 10), std::vector<Byte>(C.Bytes, C.Bytes + 10)) << double(C.Value);
    EXPECT_EQ(ReadExtended10(C.Bytes), C.Value);
  }
  // The second and third values lie outside the range of a Double, so a detour through one would
  // lose them.
  for (Extended V : {3.14159265358979323846L, -1e-4000L, 1.18973149535723176502e+4932L, 123456789.125L}) {
    Byte Out[10];
    WriteExtended10(V, Out);
    EXPECT_EQ(ReadExtended10(Out), V);
  }
  Byte NaN[10];
  WriteExtended10(std::numeric_limits<Extended>::quiet_NaN(), NaN);
  // NaN is unequal to itself, so EXPECT_EQ cannot be used here.
  EXPECT_TRUE(std::isnan(ReadExtended10(NaN)));
  Byte Zero[10];
  WriteExtended10(-0.0L, Zero);
  // -0.0 compares equal to 0.0, so only the stored byte shows the sign.
  EXPECT_EQ(Zero[9], 0x80);  // the sign of negative zero is kept
}

TEST(Exceptions, FamilyMessagesAndAbort)
{
  try {
    Abort();
  } catch (const EAbort& E) {
    EXPECT_EQ(E.Message(), "Operation aborted");
  }
  EListError List = EListError::CreateFmt("List index out of bounds (%d)", {5});
  EXPECT_EQ(List.Message(), "List index out of bounds (5)");
  EXPECT_STREQ(List.ClassName(), "EListError");
  EXPECT_EQ(List.HelpContext(), 0);
  List.SetHelpContext(42);
  EXPECT_EQ(List.HelpContext(), 42);
  // Handlers catch by the class library's ancestors.
  EXPECT_THROW(throw EReadError("x"), EStreamError);
  EXPECT_THROW(throw EFOpenError("x"), EStreamError);
  EXPECT_THROW(throw EZeroDivide("x"), EMathError);
  EXPECT_THROW(throw EDivByZero("x"), EIntError);
}

TEST(CommandLine, ParamStrZeroIsTheProgram)
{
  // Searching in lower case accepts any capitals in the file name and an extension after it.
  EXPECT_NE(LowerCase(ExtractFileName(ParamStr(0))).find("rtl_tests"), String::npos) << ParamStr(0);
  EXPECT_GE(ParamCount(), 0);
  // An index outside 0..ParamCount gives an empty string and does not raise.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
}
