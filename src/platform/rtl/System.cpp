/*
 * Implements the Pascal run-time basics on top of the C++ library: Currency arithmetic, the
 * 10-byte real format, string routines, rounding, random numbers and the command line. String
 * positions are converted from 1-based to the 0-based offsets of std::string. Conversions to
 * 64-bit integers test the range before the cast, since casting an out-of-range real is undefined
 * in C++. The random functions advance the shared RandSeed through NextRandom, and the
 * command-line functions share a list that is filled on first use unless SetCommandLine came
 * first.
 */
#include "platform/rtl/System.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

namespace {
std::vector<String> CommandLine;
bool CommandLineSet = false;

// Without an explicit SetCommandLine the native build reads its own command line from /proc.
void EnsureCommandLine()
{
  if (CommandLineSet) return;
  // Set before reading, so that the list is filled once even when the file cannot be opened.
  CommandLineSet = true;
#ifndef _WIN32
  std::ifstream In("/proc/self/cmdline", std::ios::binary);
  String Arg;
  // A zero byte ends each argument, so an empty argument is kept as an empty string and later ones
  // keep their positions.
  for (char C; In.get(C);) {
    if (C) {
      Arg += C;
    } else {
      CommandLine.push_back(Arg);
      Arg.clear();
    }
  }
#endif
}

[[noreturn]] void RaiseInvalidOp() { throw EInvalidOp(SysConst::SInvalidOp); }

// 2^63 as an Extended: the first value past the 64-bit integers.
constexpr Extended Two63 = 9223372036854775808.0L;
}  // namespace

Currency Currency::FromExtended(Extended E)
{
  Extended Scaled = std::nearbyint(E * 10000);
  // Written as a negated range test so that NaN, which fails every comparison, raises as well.
  if (!(Scaled >= -Two63 && Scaled < Two63)) throw EOverflow(SysConst::SOverflow);
  return FromRaw(Int64(Scaled));
}

Currency operator+(Currency A, Currency B)
{
  Int64 R;
  if (__builtin_add_overflow(A.Value, B.Value, &R)) throw EOverflow(SysConst::SOverflow);
  return Currency::FromRaw(R);
}

Currency operator-(Currency A, Currency B)
{
  Int64 R;
  if (__builtin_sub_overflow(A.Value, B.Value, &R)) throw EOverflow(SysConst::SOverflow);
  return Currency::FromRaw(R);
}

Currency operator*(Currency A, Currency B)
{
  return Currency::FromExtended(A.ToExtended() * B.ToExtended());
}

Currency operator/(Currency A, Currency B)
{
  if (B.Value == 0) throw EZeroDivide(SysConst::SZeroDivide);
  // The scale of 10,000 cancels out in the quotient and FromExtended puts it back: 3 / 2 is 30000
  // / 20000 = 1.5, stored as 15000.
  return Currency::FromExtended(Extended(A.Value) / Extended(B.Value));
}

void WriteExtended10(Extended Value, Byte* Bytes10)
{
  UInt64 Mantissa = 0;
  unsigned Exponent = 0;
  bool Negative = std::signbit(Value);
  Extended A = std::fabs(Value);
  if (std::isnan(Value)) {
    Exponent = 0x7FFF;
    Mantissa = 0xC000000000000000ull;
  } else if (std::isinf(Value)) {
    Exponent = 0x7FFF;
    Mantissa = 0x8000000000000000ull;
  } else if (A != 0) {
    int E2 = 0;
    Extended F = std::frexp(A, &E2);  // A = F * 2^E2, 0.5 <= F < 1
    // The stored form has its integer bit set (1 <= mantissa < 2), hence the - 1. For 1.0, frexp
    // gives F = 0.5 and E2 = 1, so Biased is 16383 and the mantissa is 0.5 * 2^64, just the top
    // bit.
    int Biased = E2 - 1 + 16383;
    if (Biased >= 0x7FFF) {
      Exponent = 0x7FFF;
      Mantissa = 0x8000000000000000ull;
    } else if (Biased <= 0) {  // denormal: no integer bit, exponent field 0 standing for 1
      Mantissa = UInt64(std::ldexp(A, 16382 + 63));
    } else {
      Exponent = unsigned(Biased);
      Mantissa = UInt64(std::ldexp(F, 64));
    }
  }
  for (int I = 0; I < 8; ++I) Bytes10[I] = Byte(Mantissa >> (8 * I));
  unsigned Top = Exponent | (Negative ? 0x8000u : 0u);
  Bytes10[8] = Byte(Top);
  Bytes10[9] = Byte(Top >> 8);
}

Extended ReadExtended10(const Byte* Bytes10)
{
  UInt64 Mantissa = 0;
  for (int I = 7; I >= 0; --I) Mantissa = (Mantissa << 8) | Bytes10[I];
  unsigned Top = unsigned(Bytes10[8]) | (unsigned(Bytes10[9]) << 8);
  bool Negative = (Top & 0x8000u) != 0;
  int Exponent = int(Top & 0x7FFFu);
  Extended Result;
  if (Exponent == 0x7FFF) {
    // The shift drops the integer bit; what remains is zero for an infinity and non-zero for a
    // NaN.
    Result = (Mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                  : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    Result = std::ldexp(Extended(Mantissa), (Exponent == 0 ? 1 : Exponent) - 16383 - 63);
  }
  return Negative ? -Result : Result;
}

void SetLength(String& S, Integer NewLength) { S.resize(NewLength < 0 ? 0 : size_t(NewLength)); }

String Copy(const String& S, Integer Index, Integer Count)
{
  // Count is not reduced when Index is raised to 1: Copy('abc', -1, 2) is 'ab'. A Count past the
  // end is cut short by substr.
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > Length(S)) return String();
  return S.substr(size_t(Index - 1), size_t(Count));
}

Integer Pos(const String& SubStr, const String& S)
{
  // find would report an empty pattern at offset 0, which would come out as position 1.
  if (SubStr.empty()) return 0;
  size_t P = S.find(SubStr);
  return P == String::npos ? 0 : Integer(P) + 1;
}

void Delete(String& S, Integer Index, Integer Count)
{
  if (Index < 1 || Index > Length(S) || Count <= 0) return;
  S.erase(size_t(Index - 1), size_t(Count));
}

void Insert(const String& Source, String& S, Integer Index)
{
  if (Index < 1) Index = 1;
  if (Index > Length(S)) Index = Length(S) + 1;
  S.insert(size_t(Index - 1), Source);
}

char UpCase(char C) { return C >= 'a' && C <= 'z' ? char(C - 'a' + 'A') : C; }

String StringOfChar(char C, Integer Count) { return Count > 0 ? String(size_t(Count), C) : String(); }

Int64 Round(Extended X)
{
  Extended R = std::nearbyint(X);  // the default rounding mode: halves to even
  if (!(R >= -Two63 && R < Two63)) RaiseInvalidOp();
  return Int64(R);
}

Int64 Trunc(Extended X)
{
  Extended R = std::trunc(X);
  if (!(R >= -Two63 && R < Two63)) RaiseInvalidOp();
  return Int64(R);
}

Extended Int(Extended X) { return std::trunc(X); }

Extended Frac(Extended X) { return X - std::trunc(X); }

Extended Sqrt(Extended X)
{
  if (X < 0) RaiseInvalidOp();
  return std::sqrt(X);
}

Integer RandSeed = 0;

void Randomize()
{
  auto Ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
               std::chrono::system_clock::now().time_since_epoch().count();
  RandSeed = Integer(Cardinal(Ticks ^ (Ticks >> 32)));
}

namespace {
Cardinal NextRandom()
{
  // Unsigned arithmetic makes the product wrap modulo 2^32, where signed overflow would be
  // undefined.
  RandSeed = Integer(Cardinal(RandSeed) * 0x08088405u + 1u);
  return Cardinal(RandSeed);
}
}  // namespace

Integer Random(Integer Range)
{
  // Drawn before Range is tested, so the sequence advances by one step whatever the argument.
  Cardinal Seed = NextRandom();
  if (Range <= 0) return 0;
  // Scales the 32-bit seed to the range by keeping the high half of the product: seed 0x80000000
  // with Range 10 gives 5.
  return Integer((UInt64(Seed) * UInt64(Cardinal(Range))) >> 32);
}

Extended Random() { return Extended(NextRandom()) / 4294967296.0L; }

Integer ParamCount()
{
  EnsureCommandLine();
  return CommandLine.empty() ? 0 : Integer(CommandLine.size()) - 1;
}

String ParamStr(Integer Index)
{
  EnsureCommandLine();
  if (Index < 0 || Index >= Integer(CommandLine.size())) return String();
  return CommandLine[size_t(Index)];
}

void SetCommandLine(std::vector<String> Args)
{
  CommandLine = std::move(Args);
  CommandLineSet = true;
}
