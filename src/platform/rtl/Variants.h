#pragma once
// The class library's Variants unit: Variant, the script machine's value type. A Variant is 16 bytes: its
// type code, a marker for object references, and one data word. Numbers live in the data word; text,
// arrays and interfaces are reference-counted (arrays copy on write), so copying a Variant copies a value.
#include <atomic>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "platform/rtl/System.h"

using TVarType = Word;
enum : TVarType {
  varEmpty = 0x0000, varNull = 0x0001, varSmallint = 0x0002, varInteger = 0x0003, varSingle = 0x0004,
  varDouble = 0x0005, varCurrency = 0x0006, varDate = 0x0007, varOleStr = 0x0008, varDispatch = 0x0009,
  varError = 0x000A, varBoolean = 0x000B, varVariant = 0x000C, varUnknown = 0x000D, varShortInt = 0x0010,
  varByte = 0x0011, varWord = 0x0012, varLongWord = 0x0013, varInt64 = 0x0014, varString = 0x0100,
  varTypeMask = 0x0FFF, varArray = 0x2000, varByRef = 0x4000
};

// The operations of VarOp, numbered as the class library's TVarOp.
enum TVarOp : Byte {
  opAdd, opSubtract, opMultiply, opDivide, opIntDivide, opModulus, opShiftLeft, opShiftRight, opAnd, opOr,
  opXor, opCompare, opNegate, opNot, opCmpEQ, opCmpNE, opCmpLT, opCmpLE, opCmpGT, opCmpGE
};

class Variant;
namespace VariantsDetail {
// The head of every reference-counted block a Variant points to.
struct TVarBlock {
  std::atomic<Integer> Refs{1};
};
struct TVarStrBlock : TVarBlock {
  String Text;
};
struct TVarArrayBlock;
struct TAccess;  // Variants.cpp's way in
}  // namespace VariantsDetail

// The operations, with the promotion rules of Variants.cpp. VarOp's comparisons give Booleans; VarCompare
// takes opCmpEQ .. opCmpGE.
Variant VarOp(const Variant& Left, const Variant& Right, TVarOp Op);
bool VarCompare(const Variant& Left, const Variant& Right, TVarOp Op);
Variant VarNeg(const Variant& V);
Variant VarNot(const Variant& V);

class Variant {
public:
  Variant() noexcept { SetRaw(varEmpty, 0); }
  Variant(const Variant& V)
  {
    CopyRaw(V);
    if (IsManaged(FType)) AddRefManaged();
  }
  Variant(Variant&& V) noexcept
  {
    CopyRaw(V);
    V.ResetRaw();
  }
  ~Variant()
  {
    if (IsManaged(FType)) ReleaseManaged();
  }
  [[gnu::always_inline]] Variant& operator=(const Variant& V)
  {
    if (IsManaged(FType) || IsManaged(V.FType)) return AssignManaged(V);
    CopyRaw(V);
    return *this;
  }
  Variant& operator=(Variant&& V) noexcept
  {
    if (this == &V) return *this;
    UInt64 Head, Data;
    V.LoadRaw(Head, Data);
    V.ResetRaw();  // first: releasing the old value may free V's container
    if (IsManaged(FType)) ReleaseManaged();
    StoreRaw(Head, Data);
    return *this;
  }

  Variant(bool B) noexcept : Variant(TRaw::Typed, varBoolean) { FBoolean = B; }
  Variant(signed char I) noexcept : Variant(TRaw::Typed, varShortInt, I) {}
  Variant(unsigned char I) noexcept : Variant(TRaw::Typed, varByte, I) {}
  Variant(short I) noexcept : Variant(TRaw::Typed, varSmallint, I) {}
  Variant(unsigned short I) noexcept : Variant(TRaw::Typed, varWord, I) {}
  Variant(int I) noexcept : Variant(TRaw::Typed, varInteger, I) {}
  Variant(unsigned I) noexcept : Variant(TRaw::Typed, varLongWord, I) {}
  Variant(long I) noexcept : Variant(TRaw::Typed, sizeof(long) == 4 ? varInteger : varInt64, I) {}
  Variant(unsigned long I) noexcept;
  Variant(long long I) noexcept : Variant(TRaw::Typed, varInt64, I) {}
  Variant(unsigned long long I) noexcept;  // past the Int64 range a Double
  Variant(float F) noexcept : Variant(TRaw::Typed, varSingle) { FSingle = F; }
  Variant(double F) noexcept : Variant(TRaw::Typed, varDouble) { FDouble = F; }
  Variant(long double F) noexcept : Variant(double(F)) {}  // the class library holds Extended as Double
  Variant(Currency C) noexcept : Variant(TRaw::Typed, varCurrency, C.Value) {}
  Variant(char C);      // a string of one character
  Variant(char16_t C);  // a wide string of one character
  Variant(const char* S);
  Variant(const String& S);
  Variant(String&& S);
  Variant(const char16_t* S);    // varOleStr
  Variant(const WideString& S);  // varOleStr
  Variant(IInterface* Intf);     // varUnknown, holding a reference
  template <class T>
    requires std::is_convertible_v<T*, IInterface*>
  Variant(T* Intf) : Variant(static_cast<IInterface*>(Intf)) {}
  // Any other pointer would silently become a Boolean: object references go through VarFromObject.
  template <class T>
    requires(!std::is_convertible_v<T*, IInterface*>)
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;

  // Conversions by the class library's rules; EVariantError "Invalid variant type conversion" when the
  // value has none (Null, a non-numeric string, a number out of the target's range).
  explicit operator bool() const;
  explicit operator signed char() const;
  explicit operator unsigned char() const;
  explicit operator short() const;
  explicit operator unsigned short() const;
  explicit operator int() const { return FType == varInteger ? Int() : ConvertToInt(); }
  explicit operator unsigned() const;
  explicit operator long() const;
  explicit operator unsigned long() const;
  explicit operator long long() const;
  explicit operator unsigned long long() const;
  explicit operator float() const;
  explicit operator double() const;
  explicit operator long double() const;
  explicit operator Currency() const;
  explicit operator String() const;
  explicit operator WideString() const;

  TVarType VType() const noexcept { return FType; }

  // Fast paths of the script machine. The value of a varInteger or varInt64 Variant (check VType first);
  // SetIntegerData rewrites it in a Variant that already holds an integer of that type (an Integer's value
  // must fit in 32 bits); SharesDataWith tells whether two Variants hold the same text or array block.
  Int64 IntegerData() const noexcept { return FInt64; }
  void SetIntegerData(Int64 Value) noexcept { FInt64 = Value; }
  bool SharesDataWith(const Variant& Other) const noexcept
  {
    return FType == Other.FType && IsManaged(FType) && FRaw == Other.FRaw;
  }

  // Infix operators: / is always real, % is mod, << and >> are shl and shr, & | ^ ~ are and, or, xor and
  // not (Booleans give Booleans). div has no C++ operator: VarOp(L, R, opIntDivide). The machine's
  // commonest cases, Integer with Integer, stay inline.
  friend Variant operator+(const Variant& L, const Variant& R)
  {
    Integer Sum;
    if (BothIntegers(L, R) && !__builtin_add_overflow(L.Int(), R.Int(), &Sum)) return Variant(Sum);
    return VarOp(L, R, opAdd);
  }
  friend Variant operator+(Variant&& L, const Variant& R);  // reuses L's text when only L holds it
  Variant& operator+=(const Variant& R);                      // the same, in place
  friend Variant operator-(const Variant& L, const Variant& R)
  {
    Integer Diff;
    if (BothIntegers(L, R) && !__builtin_sub_overflow(L.Int(), R.Int(), &Diff)) return Variant(Diff);
    return VarOp(L, R, opSubtract);
  }
  friend Variant operator*(const Variant& L, const Variant& R)
  {
    Integer Product;
    if (BothIntegers(L, R) && !__builtin_mul_overflow(L.Int(), R.Int(), &Product)) return Variant(Product);
    return VarOp(L, R, opMultiply);
  }
  friend Variant operator/(const Variant& L, const Variant& R) { return VarOp(L, R, opDivide); }
  friend Variant operator%(const Variant& L, const Variant& R) { return VarOp(L, R, opModulus); }
  friend Variant operator<<(const Variant& L, const Variant& R) { return VarOp(L, R, opShiftLeft); }
  friend Variant operator>>(const Variant& L, const Variant& R) { return VarOp(L, R, opShiftRight); }
  friend Variant operator&(const Variant& L, const Variant& R) { return VarOp(L, R, opAnd); }
  friend Variant operator|(const Variant& L, const Variant& R) { return VarOp(L, R, opOr); }
  friend Variant operator^(const Variant& L, const Variant& R) { return VarOp(L, R, opXor); }
  friend Variant operator~(const Variant& V) { return VarNot(V); }
  friend Variant operator-(const Variant& V) { return VarNeg(V); }

  friend bool operator==(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() == R.Int() : VarCompare(L, R, opCmpEQ);
  }
  friend bool operator!=(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() != R.Int() : VarCompare(L, R, opCmpNE);
  }
  friend bool operator<(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() < R.Int() : VarCompare(L, R, opCmpLT);
  }
  friend bool operator<=(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() <= R.Int() : VarCompare(L, R, opCmpLE);
  }
  friend bool operator>(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() > R.Int() : VarCompare(L, R, opCmpGT);
  }
  friend bool operator>=(const Variant& L, const Variant& R)
  {
    return BothIntegers(L, R) ? L.Int() >= R.Int() : VarCompare(L, R, opCmpGE);
  }

private:
  friend struct VariantsDetail::TAccess;
  enum class TRaw : Byte { Typed };  // tags the constructors that take a type code
  Variant(TRaw, TVarType T) noexcept { SetRaw(T, 0); }
  Variant(TRaw, TVarType T, Int64 I) noexcept { SetRaw(T, UInt64(I)); }
  static constexpr bool IsManaged(TVarType T)
  {
    // varString and varArray are bits of the code; varOleStr, varDispatch and varUnknown bits 8, 9, 13 here.
    return T >= varOleStr && ((T & (varString | varArray)) || (T < 32 && ((0x2300u >> T) & 1u)));
  }
  static bool BothIntegers(const Variant& L, const Variant& R)
  {
    return L.FType == varInteger && R.FType == varInteger;
  }
  Integer Int() const { return Integer(FInt64); }
  // The type word and the data word are written and copied whole: copying the fields one by one costs
  // the script machine's loop twice the instructions, and a word read soon after narrower writes to it
  // stalls the processor. SetRaw relies on the little-endian layout (checked in Variants.cpp).
  void SetRaw(TVarType T, UInt64 Data) noexcept
  {
    const UInt64 Words[2] = {T, Data};  // FObjectRef 0
    __builtin_memcpy(static_cast<void*>(this), Words, sizeof(Variant));
  }
  void ResetRaw() noexcept { SetRaw(varEmpty, 0); }
  // Word by word through general registers: a 16-byte vector load of a Variant whose data word was just
  // written alone (SetIntegerData) cannot take the value from the pending store and waits for it.
  // The same holds for a value just returned by a function, which is written word by word.
  void LoadRaw(UInt64& Head, UInt64& Data) const noexcept
  {
    __builtin_memcpy(&Head, static_cast<const void*>(this), 8);
    __builtin_memcpy(&Data, reinterpret_cast<const char*>(this) + 8, 8);
    asm("" : "+r"(Head), "+r"(Data));  // keeps the compiler from pairing the words into one vector move
  }
  void StoreRaw(UInt64 Head, UInt64 Data) noexcept
  {
    __builtin_memcpy(static_cast<void*>(this), &Head, 8);
    __builtin_memcpy(reinterpret_cast<char*>(this) + 8, &Data, 8);
  }
  void CopyRaw(const Variant& V) noexcept
  {
    UInt64 Head, Data;
    V.LoadRaw(Head, Data);
    StoreRaw(Head, Data);
  }
  int ConvertToInt() const;
  Variant& AssignManaged(const Variant& V);
  void AddRefManaged() const;
  void ReleaseManaged() noexcept;

  TVarType FType;
  Byte FObjectRef;  // 1: an object reference, with FType varEmpty as the script engine expects
  union {
    UInt64 FRaw;
    Int64 FInt64;  // every integer type, widened; varCurrency's scaled value
    bool FBoolean;
    float FSingle;
    double FDouble;  // varDouble, varDate
    VariantsDetail::TVarStrBlock* FStr;  // nullptr: the empty string
    VariantsDetail::TVarArrayBlock* FArray;
    IInterface* FIntf;
    TObject* FObject;
  };
};
static_assert(sizeof(Variant) == 16);

// The value's type code: varArray or'ed with the element type for arrays; varEmpty for an object reference.
inline TVarType VarType(const Variant& V) noexcept { return V.VType(); }
// V converted to type VarType (not an array type); EVariantError when it has no such value.
Variant VarAsType(const Variant& V, TVarType VarType);
bool VarIsEmpty(const Variant& V) noexcept;  // false for an object reference
bool VarIsNull(const Variant& V) noexcept;
bool VarIsArray(const Variant& V) noexcept;
bool VarIsNumeric(const Variant& V) noexcept;  // the integer types, Boolean, Single, Double, Currency
bool VarIsStr(const Variant& V) noexcept;
// V as text; '' for Null (where a conversion to String raises).
String VarToStr(const Variant& V);
void VarClear(Variant& V) noexcept;
void VarCopy(Variant& Dest, const Variant& Source);
Variant Unassigned() noexcept;
Variant Null() noexcept;

Variant VarFromDateTime(TDateTime DateTime) noexcept;
// Dates, numbers and strings (StrToDateTime, or a number of days); EVariantError otherwise.
TDateTime VarToDateTime(const Variant& V);

// Object references: VType varEmpty with the object in the data word, which the script engine relies
// on; not Empty, not Null, and no number. VarToObject gives nullptr for Empty, and raises for anything
// but an object reference.
Variant VarFromObject(TObject* Obj) noexcept;
TObject* VarToObject(const Variant& V);
bool VarIsObject(const Variant& V) noexcept;

// Interfaces: the Variant holds a reference (AddRef on copy, Release on clear). VarToInterface lends the
// held pointer (nullptr for Empty) and raises for anything else.
Variant VarFromDispatch(IInterface* Disp);
IInterface* VarToInterface(const Variant& V);

// Arrays: Bounds holds low and high bound pairs, one pair per dimension (high = low - 1 for none);
// EVariantError "Error creating variant array" for a bad shape or element type. Elements start as the
// element type's zero ('' for text, Empty for varVariant). An element written to a typed array is
// converted to the element type.
Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType);
Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType);
Variant VarArrayOf(std::initializer_list<Variant> Values);  // varVariant elements 0..N-1
Variant VarArrayOf(std::span<const Variant> Values);
// Dim is 1-based. EVariantError "Variant is not an array", or "... index out of bounds" for a bad Dim.
Integer VarArrayDimCount(const Variant& A);
Integer VarArrayLowBound(const Variant& A, Integer Dim);
Integer VarArrayHighBound(const Variant& A, Integer Dim);
// One index per dimension; EVariantError "Variant array index out of bounds".
Variant VarArrayGet(const Variant& A, std::initializer_list<Integer> Indices);
Variant VarArrayGet(const Variant& A, Integer Index);  // a one-dimensional array's element
Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices);
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<Integer> Indices);
void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices);
// Changes the high bound of the last dimension, keeping the elements that remain.
void VarArrayRedim(Variant& A, Integer HighBound);
