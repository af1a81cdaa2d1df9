#pragma once
// The class library's System unit: basic types, the Pascal string routines (1-based), rounding, the
// random generator and the command line. Portable.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using String = std::string;  // UTF-8
using AnsiString = std::string;
using WideString = std::u16string;
using AnsiChar = char;
using WideChar = char16_t;
using Char = char;
using PChar = const char*;

using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Integer = std::int32_t;
using LongInt = std::int32_t;
using Int64 = std::int64_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using UInt64 = std::uint64_t;
using NativeInt = std::intptr_t;
using NativeUInt = std::uintptr_t;
using Boolean = bool;
using Single = float;
using Double = double;
using Extended = long double;
using Comp = std::int64_t;
using TDateTime = double;  // days since 1899-12-30, time of day in the fraction
using THandle = std::intptr_t;

// Currency: a fixed-point number with four decimals, held as a 64-bit integer scaled by 10,000.
struct Currency {
  Int64 Value = 0;  // the scaled integer

  constexpr Currency() = default;
  constexpr Currency(int I) : Value(Int64(I) * 10000) {}
  static constexpr Currency FromRaw(Int64 Scaled) { Currency C; C.Value = Scaled; return C; }
  // Rounds to the nearest 1/10,000, halves to even; EOverflow when out of range.
  static Currency FromExtended(Extended E);
  Extended ToExtended() const { return Extended(Value) / 10000; }
  double ToDouble() const { return double(ToExtended()); }

  friend constexpr bool operator==(Currency A, Currency B) { return A.Value == B.Value; }
  friend constexpr auto operator<=>(Currency A, Currency B) { return A.Value <=> B.Value; }
  friend constexpr Currency operator-(Currency A) { return FromRaw(-A.Value); }
  friend Currency operator+(Currency A, Currency B);
  friend Currency operator-(Currency A, Currency B);
  friend Currency operator*(Currency A, Currency B);
  friend Currency operator/(Currency A, Currency B);
};

class Variant;
class TObject;
struct TGUID;

// The class library's IInterface, laid out as COM's IUnknown so that real COM objects can be held.
struct IInterface {
  virtual long QueryInterface(const TGUID& IID, void** Obj) = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

protected:
  ~IInterface() = default;
};

// One element of an "array of const", as Format and Exception's message arguments take it.
struct TVarRec {
  enum : Byte {
    vtInteger = 0, vtBoolean = 1, vtChar = 2, vtExtended = 3, vtString = 4, vtPointer = 5, vtPChar = 6,
    vtObject = 7, vtClass = 8, vtWideChar = 9, vtPWideChar = 10, vtAnsiString = 11, vtCurrency = 12,
    vtVariant = 13, vtInterface = 14, vtWideString = 15, vtInt64 = 16
  };
  Byte VType;
  union {
    Integer VInteger;
    Boolean VBoolean;
    AnsiChar VChar;
    WideChar VWideChar;
    Extended VExtended;
    const void* VPointer;
    const char* VPChar;
    const char16_t* VPWideChar;
    const String* VAnsiString;
    const WideString* VWideString;
    Currency VCurrency;
    const Variant* VVariant;
    const TObject* VObject;
    const void* VClass;  // a class descriptor
    IInterface* VInterface;
    Int64 VInt64;
  };

  TVarRec(int I) : VType(vtInteger), VInteger(I) {}
  TVarRec(short I) : VType(vtInteger), VInteger(I) {}
  TVarRec(signed char I) : VType(vtInteger), VInteger(I) {}
  TVarRec(unsigned char I) : VType(vtInteger), VInteger(I) {}
  TVarRec(unsigned short I) : VType(vtInteger), VInteger(I) {}
  TVarRec(unsigned I) : TVarRec((unsigned long long)I) {}
  TVarRec(long I) : TVarRec((long long)I) {}
  TVarRec(unsigned long I) : TVarRec((unsigned long long)I) {}
  TVarRec(long long I) : VType(vtInt64), VInt64(I) {}
  TVarRec(unsigned long long I) : VType(vtInt64), VInt64(Int64(I)) {}
  TVarRec(bool B) : VType(vtBoolean), VBoolean(B) {}
  TVarRec(char C) : VType(vtChar), VChar(C) {}
  TVarRec(char16_t C) : VType(vtWideChar), VWideChar(C) {}
  TVarRec(float F) : VType(vtExtended), VExtended(F) {}
  TVarRec(double F) : VType(vtExtended), VExtended(F) {}
  TVarRec(long double F) : VType(vtExtended), VExtended(F) {}
  TVarRec(const char* S) : VType(vtPChar), VPChar(S) {}
  TVarRec(const char16_t* S) : VType(vtPWideChar), VPWideChar(S) {}
  TVarRec(const String& S) : VType(vtAnsiString), VAnsiString(&S) {}
  TVarRec(const WideString& S) : VType(vtWideString), VWideString(&S) {}
  TVarRec(Currency C) : VType(vtCurrency), VCurrency(C) {}
  TVarRec(const Variant& V) : VType(vtVariant), VVariant(&V) {}
  TVarRec(const TObject* O) : VType(vtObject), VObject(O) {}
  TVarRec(const void* P) : VType(vtPointer), VPointer(P) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
};
using TVarRecs = std::initializer_list<TVarRec>;

// The 10-byte extended real of stored data (form and page files): a 64-bit mantissa with its integer bit,
// then the sign and a 15-bit exponent biased by 16383, little-endian. Exact in both directions wherever
// Extended has 64 mantissa bits.
void WriteExtended10(Extended Value, Byte* Bytes10);
Extended ReadExtended10(const Byte* Bytes10);

// Pascal string routines over bytes of UTF-8, positions 1-based, out-of-range arguments clamped as
// the class library does.
inline Integer Length(const String& S) { return Integer(S.size()); }
void SetLength(String& S, Integer NewLength);
String Copy(const String& S, Integer Index, Integer Count);
Integer Pos(const String& SubStr, const String& S);
void Delete(String& S, Integer Index, Integer Count);
void Insert(const String& Source, String& S, Integer Index);
char UpCase(char C);
String StringOfChar(char C, Integer Count);

// Real to integer: Round goes to the nearest integer with halves to even, Trunc towards zero; both
// raise EInvalidOp when the value has no 64-bit integer (NaN, infinity, out of range).
Int64 Round(Extended X);
Int64 Trunc(Extended X);
Extended Int(Extended X);
Extended Frac(Extended X);
Extended Sqrt(Extended X);  // EInvalidOp for a negative argument
// The most negative integer is its own absolute value, as in the class library without overflow checks.
inline Integer Abs(Integer X) { return X < 0 ? Integer(0u - Cardinal(X)) : X; }
inline Int64 Abs(Int64 X) { return X < 0 ? Int64(0ull - UInt64(X)) : X; }
inline Extended Abs(Extended X) { return X < 0 ? -X : X; }
inline double Abs(double X) { return X < 0 ? -X : X; }

// The class library's linear congruential generator: RandSeed := RandSeed * $08088405 + 1.
extern Integer RandSeed;
void Randomize();                 // seeds from the clock
Integer Random(Integer Range);    // 0 <= result < Range (0 when Range <= 0)
Extended Random();                // 0 <= result < 1

// The command line: ParamStr(0) is the program, 1..ParamCount its arguments, all UTF-8.
Integer ParamCount();
String ParamStr(Integer Index);
void SetCommandLine(std::vector<String> Args);  // called once at start-up by the program's entry
