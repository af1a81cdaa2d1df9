/*
 * Turns reals and currencies into text and back, and expands format strings with typed arguments.
 * On the way out a value first becomes a TFloatRec (decimal digits, exponent, sign), rounded once
 * to the wanted length, and the layout routines then only place digits, separators and signs. On
 * the way in ParseNumber reduces text to digits and a power of ten, which ToBinary rounds to a
 * binary real and TextToCurrency to ten-thousandths. Big-integer arithmetic keeps both directions
 * exact up to the deliberate rounding steps. The public functions at the end are thin wrappers:
 * they choose the settings and precision and decide whether failure throws, returns false or gives
 * a default.
 */
#include "platform/rtl/SysFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

// The overloads without a settings argument read this at each call, so a change shows in the next
// conversion.
TFormatSettings FormatSettings;

namespace {

// ExactDigits takes the value apart by its bytes (a 64-bit mantissa with an explicit top bit, then
// 16 bits of sign and exponent), so another long double layout must not compile.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "Extended must be the x87 80-bit format");

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ using UInt128 = unsigned __int128;

// One less than the 19 digits ExactDigits delivers, so that the 19th can decide the rounding.
constexpr Integer MaxExtendedPrecision = 18;
constexpr Integer MaxCurrencyPrecision = 19;  // every digit of a Currency
// Passed as the decimals when only significant digits should count. The smallest Extended has an
// exponent near -4950, so exponent plus 9999 still exceeds every precision used here.
constexpr Integer NoDecimalLimit = 9999;
// These two mark infinity and NaN in TFloatRec.Exponent. Finite values stay roughly within -4950
// to 4933 and cannot collide with them.
constexpr SmallInt InfExponent = 0x7FFF;
constexpr SmallInt NanExponent = SmallInt(-0x8000);

// A message with its one '%s' replaced, made without Format so that a failing Format cannot recurse.
String MessageWith(const char* Msg, const String& Arg)
{
  // Only the first '%s' is replaced, and the inserted text is not scanned again, so a '%s' inside
  // Arg stays as it is.
  String S = Msg;
  size_t P = S.find("%s");
  if (P != String::npos) S.replace(P, 2, Arg);
  return S;
}

// ---------------------------------------------------------------------------------------------------------
// Unsigned big integers, large enough for the exact value of any Extended (5^16445 * 2^64 needs 1,196 limbs).

class BigNum {
public:
  // No method checks this bound. Callers have to limit digits and exponents beforehand, as
  // ToBinary does with its range tests.
  static constexpr int MaxLimbs = 1250;

  // Limbs are stored lowest first and the top one in use is non-zero; zero is N = 0. Compare and
  // BitLength depend on that form.
  void Set(UInt64 V)
  {
    N = 0;
    for (; V; V >>= 32) L[N++] = uint32_t(V);
  }
  bool IsZero() const { return N == 0; }

  // this = this * M + A
  void MulAdd(uint32_t M, uint32_t A)
  {
    // M must not be 0, or zero limbs would stay on top. The carry cannot overflow: (2^32 - 1)^2 +
    // 2^32 - 1 is below 2^64.
    UInt64 Carry = A;
    for (int I = 0; I < N; ++I) {
      UInt64 Cur = UInt64(L[I]) * M + Carry;
      L[I] = uint32_t(Cur);
      Carry = Cur >> 32;
    }
    if (Carry) L[N++] = uint32_t(Carry);
  }

  void MulPow5(int K)
  {
    // 5^13 is the largest power of five that fits in 32 bits, so it is used as often as possible:
    // K = 30 multiplies by 5^13 twice and then by 5^4.
    static constexpr uint32_t Pow5[14] = {1,      5,       25,       125,       625,        3125,       15625,
                                          78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
    for (; K >= 13; K -= 13) MulAdd(Pow5[13], 0);
    if (K > 0) MulAdd(Pow5[K], 0);
  }

  void ShiftLeft(int Bits)
  {
    // Zero has no top limb, and the code below would read L[-1].
    if (N == 0 || Bits == 0) return;
    int Words = Bits / 32, Rest = Bits % 32;
    // Whole-limb shifts go separately because shifting a 32-bit value by 32 - 0 bits is undefined.
    if (Rest == 0) {
      // Runs from the top down, since source and target overlap and a limb must be read before it
      // is overwritten.
      for (int I = N - 1; I >= 0; --I) L[I + Words] = L[I];
      N += Words;
    } else {
      // The bits pushed out of the top limb get a limb of their own. It may be 0, which Trim then
      // removes.
      L[N + Words] = L[N - 1] >> (32 - Rest);
      for (int I = N - 1; I > 0; --I) L[I + Words] = (L[I] << Rest) | (L[I - 1] >> (32 - Rest));
      L[Words] = L[0] << Rest;
      N += Words + 1;
    }
    // The vacated low limbs still hold old values and must be cleared.
    std::fill(L, L + Words, 0u);
    Trim();
  }

  // A single pass without the general shift's case split; DivideBig calls it once per quotient
  // bit.
  void ShiftLeft1()
  {
    uint32_t Carry = 0;
    for (int I = 0; I < N; ++I) {
      uint32_t Next = L[I] >> 31;
      L[I] = (L[I] << 1) | Carry;
      Carry = Next;
    }
    if (Carry) L[N++] = Carry;
  }

  // __builtin_clz is undefined for 0, hence the need for a non-zero top limb. Limbs {0, 1} give 32
  // + 32 - 31 = 33 bits.
  int BitLength() const { return N == 0 ? 0 : (N - 1) * 32 + 32 - __builtin_clz(L[N - 1]); }

  int Compare(const BigNum& B) const
  {
    // More limbs means a larger number only because neither side has zero limbs on top.
    if (N != B.N) return N < B.N ? -1 : 1;
    for (int I = N - 1; I >= 0; --I)
      if (L[I] != B.L[I]) return L[I] < B.L[I] ? -1 : 1;
    return 0;
  }

  // this -= B, where B <= this
  void Sub(const BigNum& B)
  {
    int64_t Borrow = 0;
    for (int I = 0; I < N; ++I) {
      // Worked out in 64 signed bits: 0 - 1 gives -1, which is stored as 0xFFFFFFFF with a borrow
      // of 1 for the next limb.
      int64_t Cur = int64_t(L[I]) - (I < B.N ? int64_t(B.L[I]) : 0) - Borrow;
      Borrow = Cur < 0;
      L[I] = uint32_t(Cur + (Borrow << 32));
    }
    // Equal high limbs cancel to zero, so the form has to be restored before the next Compare.
    Trim();
  }

  // this >>= Bits; true when a non-zero bit was shifted out
  bool ShiftRight(int Bits)
  {
    int Words = Bits / 32, Rest = Bits % 32;
    bool Lost = false;
    // Whole limbs about to be dropped are checked first; the limit N keeps the loop off limbs that
    // hold no value.
    for (int I = 0; I < std::min(Words, N); ++I) Lost |= L[I] != 0;
    if (Words >= N) {
      N = 0;
      return Lost;
    }
    // Of the first limb that survives, only the low Rest bits are lost.
    if (Rest) Lost |= (L[Words] & ((1u << Rest) - 1)) != 0;
    for (int I = Words; I < N; ++I) {
      // The test of Rest avoids an undefined shift by 32 when whole limbs move.
      uint32_t Hi = Rest && I + 1 < N ? L[I + 1] << (32 - Rest) : 0;
      L[I - Words] = (L[I] >> Rest) | Hi;
    }
    N -= Words;
    Trim();
    return Lost;
  }

  UInt128 ToUInt128() const  // for values below 2^128
  {
    UInt128 V = 0;
    // Limbs above the fourth are ignored, which is why the value has to be below 2^128.
    for (int I = std::min(N, 4) - 1; I >= 0; --I) V = (V << 32) | L[I];
    return V;
  }

private:
  // Every operation that can leave zero limbs on top ends with this.
  void Trim()
  {
    while (N > 0 && L[N - 1] == 0) --N;
  }

  // Left uninitialised: only the first N limbs have a meaning. An object takes about 5,000 bytes,
  // normally on the stack.
  uint32_t L[MaxLimbs];
  int N = 0;
};

constexpr UInt64 Pow5(int K) { return K == 0 ? 1 : 5 * Pow5(K - 1); }

// floor(Num / Den) for a quotient below 2^127; Sticky tells whether a remainder was left. Both change.
UInt128 DivideBig(BigNum& Num, BigNum& Den, bool& Sticky)
{
  // A Num with fewer bits than Den leaves the quotient 0 and Num itself as the remainder. For 7 /
  // 2 Diff is 1 and Den becomes 4: 7 - 4 = 3 gives bit 1, doubled 6 - 4 = 2 gives bit 1, so Q = 3
  // with a remainder left.
  int Diff = Num.BitLength() - Den.BitLength();
  UInt128 Q = 0;
  if (Diff >= 0) {
    Den.ShiftLeft(Diff);  // Num < 2 Den from here on: one quotient bit per step
    for (int I = 0; I <= Diff; ++I) {
      Q <<= 1;
      if (Num.Compare(Den) >= 0) {
        Num.Sub(Den);
        Q |= 1;
      }
      // Num is doubled instead of halving Den, so no bits are lost. The last doubling does no
      // harm, since only zero or non-zero matters afterwards.
      Num.ShiftLeft1();
    }
  }
  Sticky = !Num.IsZero();
  return Q;
}

// ---------------------------------------------------------------------------------------------------------
// Decimal digits of reals and currencies.

struct Digits19 {
  // Not zero-terminated; Count tells how many are filled.
  char D[20];
  int Count = 0;       // at most 19
  int Exponent = 0;    // value = 0.D * 10^Exponent
  bool Rest = false;   // non-zero digits follow the 19
};

// The exact decimal expansion of a finite, non-zero Extended (its sign ignored): its first 19 digits.
void ExactDigits(Extended Value, Digits19& Out)
{
  // Only 10 bytes carry the value; the rest of a long double is padding with undefined content.
  unsigned char Raw[10];
  std::memcpy(Raw, &Value, 10);
  UInt64 Mant;
  uint16_t SignExp;
  std::memcpy(&Mant, Raw, 8);
  std::memcpy(&SignExp, Raw + 8, 2);
  int BiasedExp = SignExp & 0x7FFF;
  // A stored exponent of 0 (subnormals) has the same scale as 1. For 1.0 the stored exponent is
  // 16383 and the mantissa 2^63, so Exp2 is -63, and dropping 63 zero bits below leaves Mant = 1
  // and Exp2 = 0.
  int Exp2 = (BiasedExp == 0 ? 1 : BiasedExp) - 16383 - 63;  // Value = Mant * 2^Exp2
  // Undefined for a zero mantissa, which is why the caller handles zero first.
  int Zeros = __builtin_ctzll(Mant);
  Mant >>= Zeros;
  Exp2 += Zeros;

  // Value < 2^(Exp2 + bits of Mant), so 10^Upper > Value >= 10^(Upper - 2): Q = floor(Value * 10^Scale)
  // has 19 or 20 digits, and only it and whether anything was cut off are needed.
  int Upper = int(std::floor((Exp2 + 64 - __builtin_clzll(Mant)) * 0.30102999566398119521)) + 1;
  // For 1.5 = 3 * 2^-1 Upper is 1, so Scale is 19 and Shift 18: Q = 3 * 5^19 * 2^18 = 15 * 10^18,
  // a number of 20 digits.
  int Scale = 20 - Upper;
  int Shift = Exp2 + Scale;  // Value * 10^Scale = Mant * 5^Scale * 2^Shift
  UInt128 Q;
  bool Cut = false;
  if (Scale >= 0 && Scale <= 27 && Shift > -128) {  // 5^27 < 2^63: everyday magnitudes need no big numbers
    // Below 2^64 * 2^63, so the product fits in 128 bits.
    UInt128 P = UInt128(Mant) * Pow5(Scale);
    if (Shift >= 0) {
      Q = P << Shift;
    } else {
      Q = P >> -Shift;
      // The bits shifted out are the part of the value below Q; any set bit means that digits
      // follow.
      Cut = (P & ((UInt128(1) << -Shift) - 1)) != 0;
    }
  } else if (Scale >= 0) {
    // Small values: 5^Scale no longer fits in 64 bits, but the result after the shift again does
    // fit in 128.
    BigNum Num;
    Num.Set(Mant);
    Num.MulPow5(Scale);
    if (Shift >= 0)
      Num.ShiftLeft(Shift);
    else
      Cut = Num.ShiftRight(-Shift);
    Q = Num.ToUInt128();
  } else {
    // Large values: dividing by 10^-Scale is a division by 5^-Scale, with the powers of two put on
    // whichever side needs a left shift.
    BigNum Num, Den;
    Num.Set(Mant);
    Den.Set(1);
    Den.MulPow5(-Scale);
    if (Shift >= 0)
      Num.ShiftLeft(Shift);
    else
      Den.ShiftLeft(-Shift);
    Q = DivideBig(Num, Den, Cut);
  }

  // 10^18 <= Q < 10^20: two 64-bit halves of ten digits each, the upper one never 0.
  char Buf[20];
  int Len = 0;
  // Lo always yields ten digits, zeros included, while Hi stops at its first one. Digits come out
  // last first and are reversed afterwards.
  UInt64 Hi = UInt64(Q / 10000000000u), Lo = UInt64(Q % 10000000000u);
  for (int I = 0; I < 10; ++I, Lo /= 10) Buf[Len++] = char('0' + Lo % 10);
  for (; Hi; Hi /= 10) Buf[Len++] = char('0' + Hi % 10);
  std::reverse(Buf, Buf + Len);
  // Q is 0.D * 10^Len and was scaled up by 10^Scale. In the example of 1.5 this is 20 - 19 = 1,
  // for 0.15 * 10^1.
  Out.Exponent = Len - Scale;
  Out.Count = std::min(Len, 19);
  std::memcpy(Out.D, Buf, size_t(Out.Count));
  Out.Rest = Cut;
  // A 20th digit is not kept, but it still counts when deciding whether the 19th is an exact half.
  for (int I = 19; I < Len; ++I) Out.Rest |= Buf[I] != '0';
}

// Adds one unit in the last of Count digits; a carry out of the first digit gives "1" a place higher.
void IncrementDigits(char* D, int& Count, int& Exponent)
{
  // "1299" becomes "1300", and "999" with exponent 0 becomes "1" with exponent 1. With Count = 0
  // the loop does not run and the result is also "1" a place higher, which is what KeepDigits
  // needs when it rounds 0.7 to 1.
  for (int I = Count - 1; I >= 0; --I) {
    if (D[I] != '9') {
      ++D[I];
      return;
    }
    D[I] = '0';
  }
  D[0] = '1';
  Count = 1;
  ++Exponent;
}

// Keeps min(Precision, Exponent + Decimals) digits, rounding halves away from zero, and drops trailing zeros.
void KeepDigits(TFloatRec& R, char* D, int Count, int Exponent, Integer Precision, Integer Decimals)
{
  // Added in 64 bits, so that a huge Decimals cannot overflow. For the currency 12.345 (exponent
  // 2) and two decimals Keep is 4; the digit after those four is 5, so 1234 becomes 1235, shown as
  // 12.35.
  Int64 Keep = std::min<Int64>(Precision, Int64(Exponent) + Decimals);
  if (Keep < Count) {
    // The value is below a tenth of the last place wanted, as 0.004 is with one decimal, so it
    // cannot round up. Keep = 0 is different: there the first digit decides.
    if (Keep < 0) {
      Count = 0;
    } else {
      bool Up = D[Keep] >= '5';
      Count = int(Keep);
      if (Up) IncrementDigits(D, Count, Exponent);
    }
  }
  while (Count > 0 && D[Count - 1] == '0') --Count;
  // Leaves room in the record for the terminating zero.
  Count = std::clamp(Count, 0, int(sizeof R.Digits) - 1);
  std::memcpy(R.Digits, D, size_t(Count));
  R.Digits[Count] = 0;
  // Zero always has no digits and exponent 0; callers test Digits[0] to recognise a value that is
  // zero or was rounded to it.
  R.Exponent = SmallInt(Count == 0 ? 0 : Exponent);
}

void CurrToDecimal(TFloatRec& R, Currency Value, Integer Precision, Integer Decimals)
{
  R.Negative = Value.Value < 0;
  // Negated as unsigned, because the lowest Int64 has no positive counterpart.
  UInt64 Mag = R.Negative ? UInt64(0) - UInt64(Value.Value) : UInt64(Value.Value);
  char D[21];
  int Count = 0;
  for (; Mag; Mag /= 10) D[Count++] = char('0' + Mag % 10);
  std::reverse(D, D + Count);
  // Currency counts ten-thousandths, hence the 4: 12.5 is stored as 125000, six digits with
  // exponent 2, and 0.0005 as 5, one digit with exponent -3.
  KeepDigits(R, D, Count, Count - 4, std::clamp(Precision, 1, MaxCurrencyPrecision), Decimals);
}

// A value to format: an Extended, or a Currency with all its digits.
struct FloatSource {
  // Selects which of the two values below is read; the other is only a filler.
  bool IsCurrency;
  Extended E;
  Currency C;
};

void SourceToDecimal(TFloatRec& R, const FloatSource& Src, Integer Precision, Integer Decimals)
{
  if (Src.IsCurrency)
    CurrToDecimal(R, Src.C, Precision, Decimals);
  else
    FloatToDecimal(R, Src.E, Precision, Decimals);
}

// ---------------------------------------------------------------------------------------------------------
// FloatToText: the five formats of FloatToStrF.

void AppendExponent(String& Out, int Exp, bool AlwaysSign, int MinDigits)
{
  // An exponent of 5 with AlwaysSign and MinDigits 3 gives "+005". Zero still gives one digit when
  // MinDigits is 0.
  if (Exp < 0)
    Out += '-';
  else if (AlwaysSign)
    Out += '+';
  char Buf[12];
  int Len = 0;
  for (unsigned V = unsigned(Exp < 0 ? -Exp : Exp); V || Len == 0; V /= 10) Buf[Len++] = char('0' + V % 10);
  for (int I = Len; I < MinDigits; ++I) Out += '0';
  while (Len) Out += Buf[--Len];
}

// d.dddE-x with no trailing zeros: ffGeneral's scientific form.
void AppendGeneralScientific(String& Out, const TFloatRec& R, int ExpDigits, const TFormatSettings& S)
{
  // R must hold at least one digit, or a zero character would get into the text.
  Out += R.Digits[0];
  if (R.Digits[1]) {
    Out += S.DecimalSeparator;
    Out += R.Digits + 1;
  }
  Out += 'E';
  // The record has the point before the first digit and this form has it after, hence the 1:
  // digits "15" with exponent 21 give 1.5E20.
  AppendExponent(Out, R.Exponent - 1, false, ExpDigits);
}

// The integer digits of R (at least "0"), with thousand separators when Separator is not 0.
void AppendIntegerPart(String& Out, const TFloatRec& R, char Separator)
{
  int IntDigits = R.Exponent;
  if (IntDigits <= 0) {
    Out += '0';
    return;
  }
  int Count = int(std::strlen(R.Digits));
  for (int I = 0; I < IntDigits; ++I) {
    // A separator goes in front of a digit when the digits from there to the point are a multiple
    // of three: with seven digits at I = 1 and 4, as in 1,234,567.
    if (Separator && I > 0 && (IntDigits - I) % 3 == 0) Out += Separator;
    // Trailing zeros are not kept in R, so places past its digits are filled up here.
    Out += I < Count ? R.Digits[I] : '0';
  }
}

void AppendDecimals(String& Out, const TFloatRec& R, int Decimals, const TFormatSettings& S)
{
  if (Decimals <= 0) return;
  Out += S.DecimalSeparator;
  int Count = int(std::strlen(R.Digits));
  for (int I = 0; I < Decimals; ++I) {
    // Negative for zeros between the point and the first digit: 0.05 is "5" with exponent -1, so
    // the places are Index -1, a '0', and Index 0, the '5'.
    int Index = R.Exponent + I;
    Out += Index >= 0 && Index < Count ? R.Digits[Index] : '0';
  }
}

String CurrencyText(const String& Amount, bool Negative, const TFormatSettings& S)
{
  // Amount comes without a sign, which the negative patterns place themselves. The default labels
  // serve pattern 0 and also any number outside the list.
  const String& C = S.CurrencyString;
  if (!Negative) {
    switch (S.CurrencyFormat) {
    case 1: return Amount + C;
    case 2: return C + ' ' + Amount;
    case 3: return Amount + ' ' + C;
    default: return C + Amount;
    }
  }
  switch (S.NegCurrFormat) {
  case 1: return '-' + C + Amount;
  case 2: return C + '-' + Amount;
  case 3: return C + Amount + '-';
  case 4: return '(' + Amount + C + ')';
  case 5: return '-' + Amount + C;
  case 6: return Amount + '-' + C;
  case 7: return Amount + C + '-';
  case 8: return '-' + Amount + ' ' + C;
  case 9: return '-' + C + ' ' + Amount;
  case 10: return Amount + ' ' + C + '-';
  case 11: return C + ' ' + Amount + '-';
  case 12: return C + ' ' + '-' + Amount;
  case 13: return Amount + '-' + ' ' + C;
  case 14: return '(' + C + ' ' + Amount + ')';
  case 15: return '(' + Amount + ' ' + C + ')';
  default: return '(' + C + Amount + ')';
  }
}

String FloatText(const FloatSource& Src, TFloatFormat Format, Integer Precision, Integer Digits,
                 const TFormatSettings& S)
{
  if (!Src.IsCurrency) {
    // These texts ignore the format, width of digits and settings; NaN has to be caught before any
    // digit is worked out.
    if (std::isnan(Src.E)) return "NAN";
    if (std::isinf(Src.E)) return Src.E < 0 ? "-INF" : "INF";
  }
  Integer P = std::clamp(Precision, 1, Src.IsCurrency ? MaxCurrencyPrecision : MaxExtendedPrecision);
  TFloatRec R;
  String Out;
  switch (Format) {
  case ffExponent: {
    SourceToDecimal(R, Src, P, NoDecimalLimit);
    if (R.Negative && R.Digits[0]) Out += '-';
    Out += R.Digits[0] ? R.Digits[0] : '0';
    if (P > 1) {
      Out += S.DecimalSeparator;
      size_t Count = std::strlen(R.Digits);
      // Puts back the trailing zeros the record drops: 1.5 with precision 4 and two exponent
      // digits becomes 1.500E+00.
      for (size_t I = 1; I < size_t(P); ++I) Out += I < Count ? R.Digits[I] : '0';
    }
    Out += 'E';
    AppendExponent(Out, R.Digits[0] ? R.Exponent - 1 : 0, true, std::clamp(Digits, 0, 4));
    return Out;
  }
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    Integer Decimals = std::clamp(Digits, 0, MaxExtendedPrecision);
    SourceToDecimal(R, Src, P, Decimals);
    // A negative value that rounds to nothing gets no sign: -0.001 with two decimals is 0.00.
    bool Negative = R.Negative && R.Digits[0];
    // Writing it in full would show zeros for digits that were rounded away, so it switches to
    // scientific form. A zero has exponent 0 and never gets here.
    if (R.Exponent > P) {  // more integer digits than the precision holds
      if (Negative) Out += '-';
      AppendGeneralScientific(Out, R, 0, S);
      return Out;
    }
    if (Format == ffFixed) {
      if (Negative) Out += '-';
      AppendIntegerPart(Out, R, 0);
      AppendDecimals(Out, R, Decimals, S);
      return Out;
    }
    // Built without the sign, since for currencies the pattern decides where it goes.
    AppendIntegerPart(Out, R, S.ThousandSeparator);
    AppendDecimals(Out, R, Decimals, S);
    if (Format == ffCurrency) return CurrencyText(Out, Negative, S);
    return Negative ? '-' + Out : Out;
  }
  default: {  // ffGeneral
    SourceToDecimal(R, Src, P, NoDecimalLimit);
    if (!R.Digits[0]) return "0";
    if (R.Negative) Out += '-';
    // With precision 15 an exponent of 16 (1E15) is the first to go scientific. At the small end
    // 0.0001 has exponent -3 and is written out, while 0.00001 becomes 1E-5.
    if (R.Exponent > P || R.Exponent < -3) {
      AppendGeneralScientific(Out, R, std::clamp(Digits, 0, 4), S);
      return Out;
    }
    if (R.Exponent <= 0) {
      Out += '0';
      Out += S.DecimalSeparator;
      // The exponent of a value below 0.1 is negative and equals the number of zeros after the
      // point: 0.05 needs one.
      Out.append(size_t(-R.Exponent), '0');
      Out += R.Digits;
      return Out;
    }
    AppendIntegerPart(Out, R, 0);
    // Digits reaching past the integer part are the decimals: "125" with exponent 2 is 12.5, while
    // "12" gets no separator at all.
    if (int(std::strlen(R.Digits)) > R.Exponent) {
      Out += S.DecimalSeparator;
      Out += R.Digits + R.Exponent;
    }
    return Out;
  }
  }
}

// ---------------------------------------------------------------------------------------------------------
// FormatFloat's format strings: up to three sections (positive;negative;zero) of placeholders and text.

struct SectionLayout {
  int IntCount = 0;      // digit placeholders before the decimal point
  int MinInt = 0;        // integer digits always shown (from the first '0')
  int DecCount = 0;      // digit placeholders after the point
  int MinDec = 0;        // decimals always shown (up to the last '0')
  bool Thousands = false;
  bool Scientific = false;
};

// Calls Visit(kind, position, length) for each element of a section: 'q' quoted text (without quotes),
// 'd' a digit placeholder, '.', ',', 'E' an exponent (E+00: length 4) or 't' other text.
template <class F>
void ScanSection(std::string_view Sec, F&& Visit)
{
  // LayoutOf counts with this scan and ApplySection writes with it, so both agree on what is a
  // placeholder and what is text.
  size_t I = 0;
  bool SeenExp = false;
  while (I < Sec.size()) {
    char C = Sec[I];
    if (C == '"' || C == '\'') {
      size_t End = Sec.find(C, I + 1);
      if (End == std::string_view::npos) End = Sec.size();
      Visit('q', I + 1, End - I - 1);
      I = End + 1;
    } else if ((C == '0' || C == '#') && !SeenExp) {
      Visit('d', I, 1);
      ++I;
    } else if ((C == 'E' || C == 'e') && !SeenExp && I + 1 < Sec.size() && (Sec[I + 1] == '+' || Sec[I + 1] == '-')) {
      // An 'E' without a sign behind it is plain text, and after the first exponent further digits
      // and 'E's are text as well.
      size_t End = I + 2;
      while (End < Sec.size() && Sec[End] == '0') ++End;
      Visit('E', I, End - I);
      SeenExp = true;
      I = End;
    } else if (C == '.' || C == ',') {
      Visit(C, I, 1);
      ++I;
    } else {
      Visit('t', I, 1);
      ++I;
    }
  }
}

SectionLayout LayoutOf(std::string_view Sec)
{
  // "#,##0.0#" gives IntCount 4, MinInt 1, DecCount 2, MinDec 1 and Thousands.
  SectionLayout L;
  bool AfterPoint = false;
  int FirstZero = -1;
  ScanSection(Sec, [&](char Kind, size_t Pos, size_t) {
    if (Kind == 'd') {
      bool Zero = Sec[Pos] == '0';
      if (AfterPoint) {
        ++L.DecCount;
        // Overwritten at each '0', so the last one counts, and '#' places before it are shown too.
        if (Zero) L.MinDec = L.DecCount;
      } else {
        if (Zero && FirstZero < 0) FirstZero = L.IntCount;
        ++L.IntCount;
      }
    } else if (Kind == '.') {
      AfterPoint = true;
    } else if (Kind == ',') {
      L.Thousands = true;
    } else if (Kind == 'E') {
      L.Scientific = true;
    }
  });
  // Every place from the first '0' to the point is shown: "#0##" has IntCount 4 and FirstZero 1,
  // so three digits.
  L.MinInt = FirstZero < 0 ? 0 : L.IntCount - FirstZero;
  return L;
}

// Writes R through the section's layout. Sign: a '-' to put in front.
String ApplySection(std::string_view Sec, const SectionLayout& L, const TFloatRec& R, bool Sign,
                    const TFormatSettings& S)
{
  int Count = int(std::strlen(R.Digits));
  // Point: how many digits of R stand before the decimal point as shown.
  int Point = L.Scientific ? L.IntCount : R.Exponent;
  // The mantissa fills the integer placeholders and the exponent takes up the rest. With
  // "0.00E+00" 1234 has the digits "123" and exponent 4, so it shows 4 - 1 = 3: 1.23E+03.
  int ShownExp = L.Scientific && Count > 0 ? R.Exponent - L.IntCount : 0;
  auto DigitAt = [&](int Index) { return Index >= 0 && Index < Count ? R.Digits[Index] : '0'; };
  // Below 1 the value itself needs no integer digit; whether a '0' appears is up to MinInt.
  int ValueInt = Count > 0 && Point > 0 ? Point : 0;
  int IntShown = std::max(ValueInt, L.MinInt);
  // Decimals the value really has, at most one per placeholder, then raised to the required ones:
  // "0.0#" shows 1.5 as 1.5 and 1 as 1.0.
  int DecShown = std::clamp(Count - Point, 0, L.DecCount);
  DecShown = std::max(DecShown, L.MinDec);

  String Out;
  if (Sign) Out += '-';
  auto PutIntDigit = [&](int Place) {  // Place 0 is the units
    Out += DigitAt(Point - 1 - Place);
    // The separator follows the digit at places 3, 6 and so on, so it stands before each full
    // group of three.
    if (L.Thousands && Place > 0 && Place % 3 == 0 && S.ThousandSeparator) Out += S.ThousandSeparator;
  };
  int IntSeen = 0, DecSeen = 0;
  bool AfterPoint = false;
  auto PutExcess = [&] {  // integer digits beyond the placeholders go before the first one
    // With the format "0" and 1234 the places 3 to 1 are written here, and the placeholder itself
    // then writes place 0.
    for (int Place = IntShown - 1; Place >= L.IntCount; --Place) PutIntDigit(Place);
  };
  ScanSection(Sec, [&](char Kind, size_t Pos, size_t Len) {
    switch (Kind) {
    case 'q':
      Out.append(Sec.substr(Pos, Len));
      break;
    case 't':
      Out += Sec[Pos];
      break;
    case 'd':
      if (AfterPoint) {
        ++DecSeen;
        if (DecSeen <= DecShown) Out += DigitAt(Point - 1 + DecSeen);
      } else {
        if (IntSeen == 0) PutExcess();
        int Place = L.IntCount - 1 - IntSeen++;
        // A placeholder to the left of the shown digits writes nothing: "###" gives 7 as "7", and
        // "000" as "007".
        if (Place < IntShown) PutIntDigit(Place);
      }
      break;
    case '.':
      if (!AfterPoint) {
        AfterPoint = true;
        // A format such as ".00" has no integer placeholder to trigger the excess digits, so 12.5
        // gets its "12" here.
        if (L.IntCount == 0) PutExcess();
        // No separator without decimals behind it: "0.##" shows 3 as "3". Later points in the
        // section are ignored.
        if (DecShown > 0) Out += S.DecimalSeparator;
      }
      break;
    case 'E':
      Out += Sec[Pos];
      // Len includes the 'E' and the sign, so the rest is the number of zeros, of which at most
      // four count.
      AppendExponent(Out, ShownExp, Sec[Pos + 1] == '+', int(std::min<size_t>(Len - 2, 4)));
      break;
    default:  // ',' only marks the section for thousand separators
      break;
    }
  });
  return Out;
}

String FormatFloatText(const String& Fmt, const FloatSource& Src, const TFormatSettings& S)
{
  // Infinity and NaN have no digits to put in placeholders.
  if (!Src.IsCurrency && !std::isfinite(Src.E)) return FloatText(Src, ffGeneral, 15, 0, S);
  std::string_view Sections[3];
  int SectionCount = 1;
  {
    std::string_view F = Fmt;
    size_t Start = 0;
    char Quote = 0;
    // Semicolons inside quotes do not split. After two splits further ones stay in the third
    // section as text.
    for (size_t I = 0; I < F.size(); ++I) {
      char C = F[I];
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == ';' && SectionCount < 3) {
        Sections[SectionCount - 1] = F.substr(Start, I - Start);
        Start = I + 1;
        ++SectionCount;
      }
    }
    Sections[SectionCount - 1] = F.substr(Start);
  }
  const std::string_view& ZeroSec = Sections[2];

  int Sign = Src.IsCurrency ? (Src.C.Value > 0) - (Src.C.Value < 0) : (Src.E > 0) - (Src.E < 0);
  int Chosen = 0;
  // Without a negative section the first one is used and a '-' added: -2.5 is "-2.5" with "0.0"
  // but "(2.5)" with "0.0;(0.0)".
  if (Sign < 0 && !Sections[1].empty()) Chosen = 1;
  if (Sign == 0 && !ZeroSec.empty()) Chosen = 2;
  // An empty section, and so an empty format too, means the general format.
  if (Sections[Chosen].empty()) return FloatText(Src, ffGeneral, 15, 0, S);

  SectionLayout L = LayoutOf(Sections[Chosen]);
  Integer MaxP = Src.IsCurrency ? MaxCurrencyPrecision : MaxExtendedPrecision;
  TFloatRec R;
  // A scientific section rounds to as many significant digits as it has placeholders, a plain one
  // to its decimals.
  if (L.Scientific)
    SourceToDecimal(R, Src, std::clamp(L.IntCount + L.DecCount, 1, MaxP), NoDecimalLimit);
  else
    SourceToDecimal(R, Src, MaxP, L.DecCount);
  if (!R.Digits[0] && Chosen != 2 && !ZeroSec.empty()) {  // rounds to zero: shown as zero
    Chosen = 2;
    // The layout has to change with the section. R can stay, as it holds no digits.
    L = LayoutOf(ZeroSec);
  }
  // The record has at most 18 or 19 digits, so larger values go to the general format instead of
  // being padded with zeros.
  if (!L.Scientific && R.Exponent > MaxExtendedPrecision) return FloatText(Src, ffGeneral, 15, 0, S);
  // A value rounding to zero gets no sign of its own.
  bool Minus = Chosen == 0 && R.Negative && R.Digits[0];
  return ApplySection(Sections[Chosen], L, R, Minus, S);
}

// ---------------------------------------------------------------------------------------------------------
// Text to numbers.

constexpr int MaxParseDigits = 5000;  // digits past these only tell that the value is a little larger

// About 5,000 bytes, kept on the stack. Digits is neither initialised nor terminated past Count.
struct ParsedNumber {
  bool Negative = false;
  int Count = 0;            // significant digits kept, no leading or trailing zeros
  bool Sticky = false;      // non-zero digits dropped after them
  Int64 Exponent = 0;       // value = 0.Digits * 10^Exponent
  char Digits[MaxParseDigits];
};

// Plain ASCII comparison, independent of the C locale and defined for negative char values.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Blanks, sign, digits with at most one decimal separator, optional exponent, blanks.
bool ParseNumber(const String& S, char DecimalSeparator, ParsedNumber& P)
{
  // P must be freshly constructed, because digits and exponent are added to what it already holds.
  size_t I = 0, N = S.size();
  while (I < N && S[I] == ' ') ++I;
  if (I < N && (S[I] == '+' || S[I] == '-')) P.Negative = S[I++] == '-';
  bool AnyDigit = false;
  auto Digit = [&](char C, bool Fraction) {
    AnyDigit = true;
    // Leading zeros are not stored, but after the point each one lowers the exponent: "0.05"
    // becomes "5" with exponent -1.
    if (P.Count == 0 && C == '0') {
      if (Fraction) --P.Exponent;
      return;
    }
    // Counted even for digits that no longer fit, so the magnitude stays right.
    if (!Fraction) ++P.Exponent;
    if (P.Count < MaxParseDigits)
      P.Digits[P.Count++] = C;
    else if (C != '0')
      P.Sticky = true;
  };
  for (; I < N && IsDigit(S[I]); ++I) Digit(S[I], false);
  if (I < N && S[I] == DecimalSeparator) {
    ++I;
    for (; I < N && IsDigit(S[I]); ++I) Digit(S[I], true);
  }
  if (!AnyDigit) return false;
  if (I < N && (S[I] == 'E' || S[I] == 'e')) {
    ++I;
    bool NegExp = false;
    if (I < N && (S[I] == '+' || S[I] == '-')) NegExp = S[I++] == '-';
    // "1E" and "1E+" are not numbers.
    if (I == N || !IsDigit(S[I])) return false;
    Int64 E = 0;
    // Capped so that a long row of exponent digits cannot overflow; the cap is far outside the
    // range of both binary formats.
    for (; I < N && IsDigit(S[I]); ++I) E = std::min<Int64>(E * 10 + (S[I] - '0'), 1000000000);
    P.Exponent += NegExp ? -E : E;
  }
  while (I < N && S[I] == ' ') ++I;
  if (I != N) return false;
  while (P.Count > 0 && P.Digits[P.Count - 1] == '0') --P.Count;
  // Zero gets a single form, so "0E99" is the same as "0".
  if (P.Count == 0) P.Exponent = 0;
  return true;
}

// The binary format a text is converted to: MantBits significant bits, value = M * 2^X with
// MinX <= X <= MaxX for M of MantBits bits (smaller M at MinX: the subnormals).
struct BinaryFormat {
  int MantBits, MinX, MaxX;
  int MaxDecExp, MinDecExp;  // beyond: certainly too large / rounds to zero
};
// The largest Extended is (2^64 - 1) * 2^16320, about 1.19E4932, so 1E4933 is too large. Anything
// below 1E-4951 is less than half of the smallest subnormal, 2^-16445. The double limits follow in
// the same way.
constexpr BinaryFormat ExtendedBinary{64, -16445, 16320, 4933, -4951};
constexpr BinaryFormat DoubleBinary{53, -1074, 971, 309, -324};

// The nearest binary value of P (halves to even); false when it is too large for the format.
bool ToBinary(const ParsedNumber& P, const BinaryFormat& F, Extended& Value)
{
  if (P.Count == 0) {
    Value = P.Negative ? -0.0L : 0.0L;
    return true;
  }
  // Tested before any arithmetic: the two limits also bound the size of the big integers and let
  // the exponent fit in an int.
  if (P.Exponent - 1 >= F.MaxDecExp) return false;
  if (P.Exponent <= F.MinDecExp) {
    Value = P.Negative ? -0.0L : 0.0L;
    return true;
  }
  // "2.5" has the digits 25 and exponent 1, so Exp10 is -1.
  int Exp10 = int(P.Exponent) - P.Count;  // value = Digits * 10^Exp10
  BigNum Num, Den;
  Num.Set(0);
  int I = 0;
  // Nine digits at a time, since 10^9 is the largest power of ten that fits in a 32-bit
  // multiplier.
  for (; I + 9 <= P.Count; I += 9) {
    uint32_t Chunk = 0;
    for (int K = 0; K < 9; ++K) Chunk = Chunk * 10 + uint32_t(P.Digits[I + K] - '0');
    Num.MulAdd(1000000000u, Chunk);
  }
  if (I < P.Count) {
    uint32_t Chunk = 0, Scale = 1;
    for (; I < P.Count; ++I) {
      Chunk = Chunk * 10 + uint32_t(P.Digits[I] - '0');
      Scale *= 10;
    }
    Num.MulAdd(Scale, Chunk);
  }
  Den.Set(1);
  // Only the fives of 10^Exp10 are multiplied out; its twos go straight into Exp2 below.
  if (Exp10 >= 0)
    Num.MulPow5(Exp10);
  else
    Den.MulPow5(-Exp10);
  // value = Num / Den * 2^Exp2; scaled so that the quotient has 66 or 67 bits.
  int Exp2 = Exp10;
  int Diff = Num.BitLength() - Den.BitLength();
  // At least two bits more than the widest mantissa remain for rounding, and the upper half of Q
  // is non-zero, as the __builtin_clzll below requires.
  if (Diff > 66) {
    Den.ShiftLeft(Diff - 66);
    Exp2 += Diff - 66;
  } else if (Diff < 66) {
    Num.ShiftLeft(66 - Diff);
    Exp2 -= 66 - Diff;
  }
  bool Sticky;
  UInt128 Q = DivideBig(Num, Den, Sticky);
  // Digits dropped by the parser count like a remainder: both lie below the last bit of Q.
  Sticky |= P.Sticky;  // value = (Q + fraction) * 2^Exp2

  int QBits = 128 - __builtin_clzll(UInt64(Q >> 64));
  int Shift = QBits - F.MantBits;
  int X = Exp2 + Shift;
  // Subnormal range: the exponent cannot go lower, so more bits are shifted out and the mantissa
  // gets shorter. Rounding happens only after this, and so only once.
  if (X < F.MinX) {
    Shift += F.MinX - X;
    X = F.MinX;
  }
  UInt128 M = 0;  // below half the smallest subnormal when shifted out entirely
  // Shifting a 128-bit value by 128 or more is undefined.
  if (Shift < 128) {
    M = Q >> Shift;
    UInt128 Rem = Q & ((UInt128(1) << Shift) - 1);
    UInt128 Half = UInt128(1) << (Shift - 1);
    // An exact half goes to the even neighbour, but with anything left below it the value is above
    // the half and goes up.
    if (Rem > Half || (Rem == Half && (Sticky || (M & 1)))) ++M;
    // Rounding up a mantissa of all ones gives one bit too many; halving it loses nothing.
    if (M == UInt128(1) << F.MantBits) {
      M >>= 1;
      ++X;
    }
  }
  // Tested last, because the carry above can push a value just under the limit past it.
  if (X > F.MaxX) return false;
  // Exact: M has at most 64 bits and X is within the format.
  Value = std::ldexp(Extended(UInt64(M)), X);
  if (P.Negative) Value = -Value;
  return true;
}

bool TextToExtended(const String& S, Extended& Value, const TFormatSettings& Settings)
{
  // Value is left as it was when either step fails.
  ParsedNumber P;
  return ParseNumber(S, Settings.DecimalSeparator, P) && ToBinary(P, ExtendedBinary, Value);
}

bool TextToCurrency(const String& S, Currency& Value, const TFormatSettings& Settings)
{
  ParsedNumber P;
  if (!ParseNumber(S, Settings.DecimalSeparator, P)) return false;
  if (P.Count == 0) {
    Value = Currency();
    return true;
  }
  // "12.5" has the digits 125 and exponent 2, so six digits are taken and padded with zeros to
  // 125000.
  Int64 IntDigits = P.Exponent + 4;  // digits of the value in ten-thousandths before its point
  // The largest Int64 has 19 digits; the exact limit is checked at the end.
  if (IntDigits > 19) return false;
  UInt128 Scaled = 0;
  for (Int64 I = 0; I < IntDigits; ++I) Scaled = Scaled * 10 + (I < P.Count ? P.Digits[I] - '0' : 0);
  // Below 0 the value is under a tenth of a ten-thousandth and stays 0. At 0 the first digit
  // decides alone: 0.00006 becomes 0.0001.
  if (IntDigits >= 0 && IntDigits < P.Count) {
    int First = P.Digits[IntDigits] - '0';
    bool More = P.Sticky || IntDigits + 1 < P.Count;  // trailing zeros are gone: any later digit is non-zero
    // Exact halves go to the even neighbour: 0.00005 becomes 0 and 0.00015 becomes 0.0002.
    if (First > 5 || (First == 5 && (More || (Scaled & 1)))) ++Scaled;
  }
  // The negative side reaches one further, to -2^63, which is also why the negation below is done
  // unsigned.
  UInt128 Limit = P.Negative ? (UInt128(1) << 63) : (UInt128(1) << 63) - 1;
  if (Scaled > Limit) return false;
  Value = Currency::FromRaw(P.Negative ? Int64(UInt64(0) - UInt64(Scaled)) : Int64(Scaled));
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Format.

[[noreturn]] void InvalidFormat(const String& Fmt) { throw EConvertError(MessageWith(SysConst::SInvalidFormat, Fmt)); }
[[noreturn]] void ArgumentMissing(const String& Fmt) { throw EConvertError(MessageWith(SysConst::SArgumentMissing, Fmt)); }

// Widths and precisions count characters, not the bytes of their UTF-8.
size_t CharCount(std::string_view S)
{
  // Bytes of the form 10xxxxxx continue a UTF-8 character; all others start one.
  size_t N = 0;
  for (char C : S) N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  return N;
}

std::string_view FirstChars(std::string_view S, size_t Chars)
{
  size_t N = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    // The cut falls on the first byte of the next character, so no UTF-8 sequence is split.
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80 && N++ == Chars) return S.substr(0, I);
  }
  return S;
}

// Unsigned digits of V in base 10 or 16 (upper case), at least MinDigits of them, into the end of Buf.
char* UnsignedDigits(char* End, UInt64 V, unsigned Base, int MinDigits)
{
  // Written backwards from End without a bound: the caller has to leave room for MinDigits or the
  // full number.
  char* P = End;
  // Runs at least once, so 0 gives "0".
  do {
    *--P = "0123456789ABCDEF"[V % Base];
    V /= Base;
  } while (V);
  while (End - P < MinDigits) *--P = '0';
  return P;
}

String FormatText(const String& Fmt, TVarRecs Args, const TFormatSettings& S)
{
  const TVarRec* ArgList = Args.begin();
  const int ArgCount = int(Args.size());
  // Position of the next argument, shared by values, '*' widths and '*' precisions, which are
  // taken in the order they appear.
  int ArgIndex = 0;
  String Out;
  Out.reserve(Fmt.size() + 8 * Args.size());
  const size_t N = Fmt.size();
  size_t I = 0;
  auto NextArg = [&]() -> const TVarRec& {
    if (ArgIndex >= ArgCount) ArgumentMissing(Fmt);
    return ArgList[ArgIndex++];
  };
  // A number in the specifier, or '*' taking it from the arguments; false when there is none.
  auto Number = [&](Int64& Value) -> bool {
    if (I < N && Fmt[I] == '*') {
      ++I;
      const TVarRec& V = NextArg();
      // A '*' accepts only a 32-bit integer argument.
      if (V.VType != TVarRec::vtInteger) InvalidFormat(Fmt);
      Value = V.VInteger;
      return true;
    }
    if (I >= N || !IsDigit(Fmt[I])) return false;
    Value = 0;
    // Capped to the largest 32-bit integer, so long digit rows cannot overflow.
    for (; I < N && IsDigit(Fmt[I]); ++I) Value = std::min<Int64>(Value * 10 + (Fmt[I] - '0'), 0x7FFFFFFF);
    return true;
  };
  char NumBuf[80];
  char* const NumEnd = NumBuf + sizeof NumBuf;

  while (I < N) {
    size_t Pct = Fmt.find('%', I);
    if (Pct == String::npos) {
      Out.append(Fmt, I, String::npos);
      break;
    }
    Out.append(Fmt, I, Pct - I);
    I = Pct + 1;
    if (I < N && Fmt[I] == '%') {
      Out += '%';
      ++I;
      continue;
    }
    Int64 Num = 0;
    // The first number may be an argument index or the width, and only a ':' after it tells: "%5d"
    // has width 5, "%1:5d" takes argument 1 with width 5.
    bool HaveNum = Number(Num);
    if (I < N && Fmt[I] == ':') {
      if (!HaveNum || Num < 0) InvalidFormat(Fmt);
      // Later specifiers go on from here: "%1:s %s" uses arguments 1 and 2.
      ArgIndex = int(Num);
      ++I;
      HaveNum = false;
    }
    bool Left = false;
    // A '-' counts only before the width, so it is not looked for once a width was read.
    if (!HaveNum && I < N && Fmt[I] == '-') {
      Left = true;
      ++I;
    }
    if (!HaveNum) HaveNum = Number(Num);
    size_t Width = HaveNum ? size_t(Num < 0 ? -Num : Num) : 0;  // a negative '*' width counts as its size
    Int64 Prec = -1;                                            // none; a negative '*' one too
    if (I < N && Fmt[I] == '.') {
      ++I;
      Int64 P = 0;
      // A point without a number means precision 0, not none.
      Prec = Number(P) ? (P < 0 ? -1 : P) : 0;
    }
    if (I >= N) InvalidFormat(Fmt);
    char Type = Fmt[I++];
    if (Type >= 'A' && Type <= 'Z') Type = char(Type - 'A' + 'a');
    // strchr also finds the terminating zero, so a zero character has to be excluded explicitly.
    if (Type == 0 || !std::strchr("duefgnmpsx", Type)) InvalidFormat(Fmt);
    const TVarRec& V = NextArg();

    // View is what gets written; it points into the argument, NumBuf or Text, so Text has to live
    // as long as View.
    String Text;
    std::string_view View;
    switch (Type) {
    case 'd':
    case 'u':
    case 'x': {
      UInt64 Mag;
      bool Negative = false;
      if (V.VType == TVarRec::vtInteger) {
        if (Type == 'd') {
          Negative = V.VInteger < 0;
          // Widened before the negation, so the lowest 32-bit integer gets its right magnitude.
          Mag = Negative ? UInt64(0) - UInt64(Int64(V.VInteger)) : UInt64(V.VInteger);
        } else {
          Mag = Cardinal(V.VInteger);  // the 32-bit two's complement
        }
      } else if (V.VType == TVarRec::vtInt64) {
        Negative = Type == 'd' && V.VInt64 < 0;
        Mag = Negative ? UInt64(0) - UInt64(V.VInt64) : UInt64(V.VInt64);
      } else {
        InvalidFormat(Fmt);
      }
      // At most 64, so that digits and sign fit in NumBuf. Without a precision this is -1 and adds
      // no zeros.
      int MinDigits = int(std::min<Int64>(Prec, 64));
      char* P = UnsignedDigits(NumEnd, Mag, Type == 'x' ? 16 : 10, MinDigits);
      // The sign is not one of the precision's digits: "%.3d" gives -5 as -005.
      if (Negative) *--P = '-';
      View = std::string_view(P, size_t(NumEnd - P));
      break;
    }
    case 'p': {
      if (V.VType != TVarRec::vtPointer) InvalidFormat(Fmt);
      // Padded to the full pointer size, two digits per byte.
      char* P = UnsignedDigits(NumEnd, UInt64(reinterpret_cast<uintptr_t>(V.VPointer)), 16, 2 * int(sizeof(void*)));
      View = std::string_view(P, size_t(NumEnd - P));
      break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      FloatSource Src{false, 0, Currency()};
      if (V.VType == TVarRec::vtExtended) {
        Src.E = V.VExtended;
      } else if (V.VType == TVarRec::vtCurrency) {
        Src.IsCurrency = true;
        Src.C = V.VCurrency;
      } else {
        InvalidFormat(Fmt);
      }
      Integer MaxP = Src.IsCurrency ? MaxCurrencyPrecision : MaxExtendedPrecision;
      // For 'e' and 'g' the precision means significant digits, 15 by default. For 'f', 'n' and
      // 'm' it means decimals, and the significant digits stay at their maximum.
      Integer P = Prec < 0 ? -1 : Integer(std::min<Int64>(Prec, MaxExtendedPrecision));
      switch (Type) {
      case 'e': Text = FloatText(Src, ffExponent, P < 0 ? 15 : P, 3, S); break;
      case 'g': Text = FloatText(Src, ffGeneral, P < 0 ? 15 : P, 0, S); break;
      case 'f': Text = FloatText(Src, ffFixed, MaxP, P < 0 ? 2 : P, S); break;
      case 'n': Text = FloatText(Src, ffNumber, MaxP, P < 0 ? 2 : P, S); break;
      default: Text = FloatText(Src, ffCurrency, MaxP, P < 0 ? S.CurrencyDecimals : P, S); break;
      }
      View = Text;
      break;
    }
    default: {  // 's'
      switch (V.VType) {
      case TVarRec::vtAnsiString: View = *V.VAnsiString; break;
      // A null pointer prints as an empty string, here and for the other pointer kinds checked
      // below.
      case TVarRec::vtPChar: View = V.VPChar ? std::string_view(V.VPChar) : std::string_view(); break;
      case TVarRec::vtChar: View = std::string_view(&V.VChar, 1); break;
      case TVarRec::vtString: {  // a ShortString: its length byte, then the characters
        auto* P = static_cast<const unsigned char*>(V.VPointer);
        View = P ? std::string_view(reinterpret_cast<const char*>(P + 1), P[0]) : std::string_view();
        break;
      }
      case TVarRec::vtWideChar: Text = WideToUtf8(WideString(1, V.VWideChar)); View = Text; break;
      case TVarRec::vtPWideChar:
        if (V.VPWideChar) Text = WideToUtf8(V.VPWideChar);
        View = Text;
        break;
      case TVarRec::vtWideString: Text = WideToUtf8(*V.VWideString); View = Text; break;
      default: InvalidFormat(Fmt);
      }
      // For strings the precision is a maximum length in characters.
      if (Prec >= 0) View = FirstChars(View, size_t(Prec));
      break;
    }
    }

    size_t Chars = Width > View.size() ? CharCount(View) : View.size();
    size_t Pad = Width > Chars ? Width - Chars : 0;
    if (!Left) Out.append(Pad, ' ');
    Out.append(View);
    if (Left) Out.append(Pad, ' ');
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

String Format(const String& Fmt, TVarRecs Args) { return FormatText(Fmt, Args, FormatSettings); }
String Format(const String& Fmt, TVarRecs Args, const TFormatSettings& Settings)
{
  return FormatText(Fmt, Args, Settings);
}

// The value's exact decimal expansion is rounded to 18 digits (halves to even), then to the digits wanted
// (halves away from zero), as the class library's conversion through 18-digit BCD does.
void FloatToDecimal(TFloatRec& Result, Extended Value, Integer Precision, Integer Decimals)
{
  // Starts from an empty record, so the early returns below leave no old digits behind.
  Result = TFloatRec();
  Result.Negative = std::signbit(Value);
  if (std::isnan(Value)) {
    Result.Exponent = NanExponent;
    return;
  }
  if (std::isinf(Value)) {
    Result.Exponent = InfExponent;
    return;
  }
  if (Value == 0) {
    // Negative zero is shown without a sign.
    Result.Negative = false;
    return;
  }
  Digits19 E;
  ExactDigits(Value, E);
  int Count = E.Count, Exponent = E.Exponent;
  if (Count > MaxExtendedPrecision) {
    char Next = E.D[MaxExtendedPrecision];
    bool Odd = (E.D[MaxExtendedPrecision - 1] - '0') & 1;
    Count = MaxExtendedPrecision;
    // Next is an exact half only when nothing follows it. The Extended nearest to 2.675 is off by
    // about 1E-19 at most, so 18 digits restore 2.675 and two decimals then give 2.68.
    if (Next > '5' || (Next == '5' && (E.Rest || Odd))) IncrementDigits(E.D, Count, Exponent);
  }
  KeepDigits(Result, E.D, Count, Exponent, std::clamp(Precision, 1, MaxExtendedPrecision), Decimals);
}

String FloatToStr(Extended Value) { return FloatToStr(Value, FormatSettings); }
String FloatToStr(Extended Value, const TFormatSettings& Settings)
{
  // Fifteen digits hide the noise of double arithmetic: 0.1 + 0.2 computed in doubles shows as
  // 0.3.
  return FloatText({false, Value, Currency()}, ffGeneral, 15, 0, Settings);
}

String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits)
{
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings)
{
  return FloatText({false, Value, Currency()}, Format, Precision, Digits, Settings);
}

String FormatFloat(const String& Fmt, Extended Value) { return FormatFloat(Fmt, Value, FormatSettings); }
String FormatFloat(const String& Fmt, Extended Value, const TFormatSettings& Settings)
{
  return FormatFloatText(Fmt, {false, Value, Currency()}, Settings);
}

Extended StrToFloat(const String& S) { return StrToFloat(S, FormatSettings); }
Extended StrToFloat(const String& S, const TFormatSettings& Settings)
{
  Extended V;
  // Malformed text and a value too large for an Extended raise the same error.
  if (!TextToExtended(S, V, Settings)) throw EConvertError(MessageWith(SysConst::SInvalidFloat, S));
  return V;
}

Extended StrToFloatDef(const String& S, Extended Default) { return StrToFloatDef(S, Default, FormatSettings); }
Extended StrToFloatDef(const String& S, Extended Default, const TFormatSettings& Settings)
{
  Extended V;
  // The default also stands in for a value out of range, not just for malformed text.
  return TextToExtended(S, V, Settings) ? V : Default;
}

bool TryStrToFloat(const String& S, Extended& Value) { return TryStrToFloat(S, Value, FormatSettings); }
bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& Settings)
{
  return TextToExtended(S, Value, Settings);
}

bool TryStrToFloat(const String& S, double& Value) { return TryStrToFloat(S, Value, FormatSettings); }
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings)
{
  // Rounded once, straight to a double: through an Extended some values would round twice.
  ParsedNumber P;
  Extended V;
  if (!ParseNumber(S, Settings.DecimalSeparator, P) || !ToBinary(P, DoubleBinary, V)) return false;
  // Exact, as V already has at most 53 bits and an exponent in the range of a double.
  Value = double(V);
  return true;
}

String CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings); }
String CurrToStr(Currency Value, const TFormatSettings& Settings)
{
  // All 19 digits, so nothing is rounded. Currency exponents lie between -3 and 15, so the general
  // format does not turn scientific here.
  return FloatText({true, 0, Value}, ffGeneral, MaxCurrencyPrecision, 0, Settings);
}

String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits)
{
  return CurrToStrF(Value, Format, Digits, FormatSettings);
}
String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits, const TFormatSettings& Settings)
{
  // The precision is fixed at the maximum; Digits alone controls the rounding in the fixed
  // formats.
  return FloatText({true, 0, Value}, Format, MaxCurrencyPrecision, Digits, Settings);
}

String FormatCurr(const String& Fmt, Currency Value) { return FormatCurr(Fmt, Value, FormatSettings); }
String FormatCurr(const String& Fmt, Currency Value, const TFormatSettings& Settings)
{
  return FormatFloatText(Fmt, {true, 0, Value}, Settings);
}

Currency StrToCurr(const String& S) { return StrToCurr(S, FormatSettings); }
Currency StrToCurr(const String& S, const TFormatSettings& Settings)
{
  Currency V;
  // Also raised when the value does not fit in a Currency; surplus decimals are rounded instead.
  if (!TextToCurrency(S, V, Settings)) throw EConvertError(MessageWith(SysConst::SInvalidCurrency, S));
  return V;
}

bool TryStrToCurr(const String& S, Currency& Value) { return TryStrToCurr(S, Value, FormatSettings); }
bool TryStrToCurr(const String& S, Currency& Value, const TFormatSettings& Settings)
{
  // Value changes only on success.
  return TextToCurrency(S, Value, Settings);
}
