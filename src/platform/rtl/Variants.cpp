/*
 * Gives Variant its behaviour: ownership of what it holds, conversions, operators and arrays.
 * KindOf reduces the type codes to a few kinds, the To... functions convert by kind, and the
 * operators and VarAsType are built on those. VarOp sends arithmetic to Arithmetic, integer and
 * logical operations to IntegerOp, and comparisons through VarCompare to Order. Strings and arrays
 * live in reference-counted blocks shared between Variants, so a block is changed in place only
 * when its count is 1; UniqueArray and CanAppend keep that rule.
 */
#include "platform/rtl/Variants.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SmallBlocks.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace VariantsDetail {
// Elements are stored with the first index varying fastest, so that redimensioning the last dimension
// keeps every element where it is.
struct TVarArrayBlock : TVarBlock {
  TVarType ElemType = varVariant;
  // One entry per dimension in both vectors; a dimension's high bound is its low bound + count -
  // 1. Items holds as many elements as the product of Counts.
  std::vector<Integer> Lows, Counts;
  std::vector<Variant> Items;
};

// Gives the functions below access to the fields of Variant. The readers do not check the type
// code: the caller must already have picked the right field through Type, IsObject or KindOf.
struct TAccess {
  // Variant::SetRaw writes the type code and the object marker as the low bytes of one word.
  static void CheckLayout()
  {
    static_assert(std::endian::native == std::endian::little);
    static_assert(offsetof(Variant, FType) == 0 && offsetof(Variant, FObjectRef) == sizeof(TVarType) &&
                  offsetof(Variant, FRaw) == 8);
  }
  static TVarType Type(const Variant& V) { return V.FType; }
  static bool IsObject(const Variant& V) { return V.FObjectRef != 0; }
  static Int64 Int(const Variant& V) { return V.FInt64; }
  static bool Bool(const Variant& V) { return V.FBoolean; }
  static float Sgl(const Variant& V) { return V.FSingle; }
  static double Dbl(const Variant& V) { return V.FDouble; }
  static IInterface* Intf(const Variant& V) { return V.FIntf; }
  static TObject* Object(const Variant& V) { return V.FObject; }
  static TVarStrBlock* Str(const Variant& V) { return V.FStr; }
  static TVarArrayBlock* Array(const Variant& V) { return V.FArray; }
  static TVarArrayBlock*& ArrayRef(Variant& V) { return V.FArray; }

  // The starting value of an array element: Empty in an array of Variants, otherwise a zero of the
  // element type, which for strings is a null block that TextOf reads as ''.
  static Variant Zero(TVarType T) { return T == varVariant ? Variant() : Variant(Variant::TRaw::Typed, T); }
  static Variant MakeInt(TVarType T, Int64 I) { return Variant(Variant::TRaw::Typed, T, I); }
  static Variant MakeDouble(TVarType T, double D)
  {
    Variant V(Variant::TRaw::Typed, T);
    V.FDouble = D;
    return V;
  }
  static Variant MakeStr(TVarType T, String&& S)
  {
    Variant V(Variant::TRaw::Typed, T);
    // Empty text gets no block, so code that reads FStr must allow for null.
    if (!S.empty()) {
      // String Variants are made and kept by the hundred thousand (a data set's cached rows): their blocks
      // come from the small-block lists rather than the heap.
      V.FStr = new (SmallBlocks::Allocate(sizeof(TVarStrBlock))) TVarStrBlock;
      V.FStr->Text = std::move(S);
    }
    return V;
  }
  static Variant MakeIntf(TVarType T, IInterface* Intf)
  {
    // The Variant holds a reference of its own, which ReleaseManaged gives back; the caller keeps
    // the one it came with.
    if (Intf) Intf->AddRef();
    Variant V(Variant::TRaw::Typed, T);
    V.FIntf = Intf;
    return V;
  }
  static Variant MakeObject(TObject* Obj)
  {
    Variant V;
    // The type code stays varEmpty and this marker alone tells an object from Empty, so a test for
    // Empty has to look at both. No reference is counted for the object.
    V.FObjectRef = 1;
    V.FObject = Obj;
    return V;
  }
  static Variant MakeArray(TVarArrayBlock* Block)
  {
    Variant V(Variant::TRaw::Typed, TVarType(varArray | Block->ElemType));
    // Takes over the reference a new block starts with, so the count is not raised here.
    V.FArray = Block;
    return V;
  }
  // Whether L + R may append R's text to L's buffer in place.
  static bool CanAppend(const Variant& L, const Variant& R)
  {
    // A count of 1 means no other Variant would see the text change. L needs a block to append to,
    // so an empty string goes the long way through Concat. The marker test keeps objects out, as
    // their type code is varEmpty too.
    return (L.FType == varString || L.FType == varOleStr) && L.FStr &&
           L.FStr->Refs.load(std::memory_order_acquire) == 1 &&
           ((R.FType == varString || R.FType == varOleStr) || (R.FType == varEmpty && !R.FObjectRef));
  }
  static void Append(Variant& L, const Variant& R)
  {
    // The type is tested before FStr because an Empty Variant has no text. R may be L itself, as
    // std::string can append its own text.
    if (R.FType != varEmpty && R.FStr) L.FStr->Text += R.FStr->Text;
    // The same result type as Concat gives: varString as soon as one side is varString.
    if (R.FType == varString) L.FType = varString;
  }
};
}  // namespace VariantsDetail

using VariantsDetail::TAccess;
using VariantsDetail::TVarArrayBlock;
using VariantsDetail::TVarBlock;
using VariantsDetail::TVarStrBlock;

namespace {
constexpr size_t MaxArrayDims = 64;
constexpr Int64 MaxArrayElements = Int64(1) << 27;  // 2 GiB of elements
constexpr Extended Two63 = 9223372036854775808.0L;

[[noreturn]] void RaiseCast() { throw EVariantError(SysConst::SInvalidVarCast); }
[[noreturn]] void RaiseOp() { throw EVariantError(SysConst::SInvalidVarOp); }
[[noreturn]] void RaiseArrayCreate() { throw EVariantError(SysConst::SVarArrayCreate); }
[[noreturn]] void RaiseNotArray() { throw EVariantError(SysConst::SVarNotArray); }
[[noreturn]] void RaiseBounds() { throw EVariantError(SysConst::SVarArrayBounds); }

const String EmptyText;

// What a value counts as in conversions and operations.
enum TKind : Byte { kEmpty, kNull, kInt, kInt64, kFloat, kCur, kDate, kStr, kBool, kRef, kOther };

TKind KindOf(const Variant& V)
{
  // Tested first because an object's type code is varEmpty and would count as Empty below.
  if (TAccess::IsObject(V)) return kRef;
  switch (TAccess::Type(V)) {
    case varEmpty: return kEmpty;
    case varNull: return kNull;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: return kInt;
    // A LongWord counts with the 64-bit integers, as its upper half does not fit in an Integer.
    case varLongWord: case varInt64: return kInt64;
    case varSingle: case varDouble: return kFloat;
    case varCurrency: return kCur;
    case varDate: return kDate;
    case varOleStr: case varString: return kStr;
    case varBoolean: return kBool;
    case varDispatch: case varUnknown: return kRef;
    // Array codes carry the varArray bit, match no case above and end up here.
    default: return kOther;
  }
}

const String& TextOf(const Variant& V)
{
  // The reference points into the block and holds as long as some Variant keeps that block. Empty
  // values have no block either, which lets Concat and Order call this for them.
  const TVarStrBlock* Block = TAccess::Str(V);
  return Block ? Block->Text : EmptyText;
}

double FloatOf(const Variant& V)
{
  return TAccess::Type(V) == varSingle ? double(TAccess::Sgl(V)) : TAccess::Dbl(V);
}

bool FitsInteger(Int64 I) { return I >= std::numeric_limits<Integer>::min() && I <= std::numeric_limits<Integer>::max(); }

// An integer result: an Integer when it fits and no operand asked for 64 bits, otherwise an Int64.
Variant IntResult(Int64 I, bool Wide)
{
  // For example 2147483647 + 1 does not fit in an Integer and becomes the Int64 2147483648.
  return TAccess::MakeInt(!Wide && FitsInteger(I) ? varInteger : varInt64, I);
}

bool TryRound(Extended X, Int64& Result)
{
  Extended R = std::nearbyint(X);  // halves to even
  // The upper limit is excluded because 2^63 itself is no Int64. NaN fails both tests and so
  // returns false.
  if (!(R >= -Two63 && R < Two63)) return false;
  Result = Int64(R);
  return true;
}

// Text to an integer: decimal or hexadecimal ('$FF'), or a real rounded to the nearest integer.
bool TryTextToInt64(const String& S, Int64& Result)
{
  // The integer reading comes first so that long numbers keep every digit; '2.5' fails here and is
  // then rounded to 2.
  if (TryStrToInt64(S, Result)) return true;
  Extended E;
  return TryStrToFloat(S, E) && TryRound(E, Result);
}

Int64 ToInt64(const Variant& V)
{
  Int64 Result = 0;
  // Integers of each width are read from the one 64-bit field. A case whose conversion fails
  // breaks out to the RaiseCast at the end, where Null, references and arrays arrive as well.
  switch (KindOf(V)) {
    case kEmpty: return 0;
    case kInt: case kInt64: return TAccess::Int(V);
    case kBool: return TAccess::Bool(V) ? -1 : 0;
    case kFloat: case kDate: if (TryRound(FloatOf(V), Result)) return Result; break;
    case kCur: if (TryRound(Currency::FromRaw(TAccess::Int(V)).ToExtended(), Result)) return Result; break;
    case kStr: if (TryTextToInt64(TextOf(V), Result)) return Result; break;
    default: break;
  }
  RaiseCast();
}

double TextToDouble(const String& S)
{
  // Read as a Double even where the caller wants an Extended, so that text gives the same value as
  // a Double with those digits.
  double D;
  if (!TryStrToFloat(S, D)) RaiseCast();
  return D;
}

// Exact for every integer and Currency where Extended has 64 mantissa bits.
Extended ToExtended(const Variant& V)
{
  switch (KindOf(V)) {
    case kEmpty: return 0;
    case kInt: case kInt64: return Extended(TAccess::Int(V));
    case kBool: return TAccess::Bool(V) ? -1 : 0;
    case kFloat: case kDate: return FloatOf(V);
    case kCur: return Currency::FromRaw(TAccess::Int(V)).ToExtended();
    case kStr: return TextToDouble(TextOf(V));
    default: RaiseCast();
  }
}

double ToDouble(const Variant& V) { return double(ToExtended(V)); }

Currency ToCurrency(const Variant& V)
{
  switch (KindOf(V)) {
    case kCur: return Currency::FromRaw(TAccess::Int(V));
    case kEmpty: case kInt: case kInt64: case kBool: {
      Int64 Scaled;
      // Whole numbers are scaled in integer arithmetic, with no rounding; beyond 922337203685477
      // either way the product overflows and the cast is refused.
      if (__builtin_mul_overflow(ToInt64(V), Int64(10000), &Scaled)) RaiseCast();
      return Currency::FromRaw(Scaled);
    }
    case kFloat: case kDate: {
      // Scaled here and not through Currency::FromExtended, which would raise EOverflow. Order
      // catches the EVariantError raised here to fall back to comparing reals.
      Extended Scaled = std::nearbyint(Extended(FloatOf(V)) * 10000);
      if (!(Scaled >= -Two63 && Scaled < Two63)) RaiseCast();
      return Currency::FromRaw(Int64(Scaled));
    }
    case kStr: {
      Currency C;
      if (!TryStrToCurr(TextOf(V), C)) RaiseCast();
      return C;
    }
    default: RaiseCast();
  }
}

// 'True' and 'False' in any case, or a number (non-zero is True), as TryStrToBool reads them.
bool ToBool(const Variant& V)
{
  switch (KindOf(V)) {
    case kEmpty: return false;
    case kBool: return TAccess::Bool(V);
    // Currency is tested by its scaled integer, so 0.0001 is already True.
    case kInt: case kInt64: case kCur: return TAccess::Int(V) != 0;
    case kFloat: case kDate: return FloatOf(V) != 0;
    case kStr: {
      bool B;
      if (!TryStrToBool(TextOf(V), B)) RaiseCast();
      return B;
    }
    default: RaiseCast();
  }
}

String ToStr(const Variant& V)
{
  switch (KindOf(V)) {
    case kEmpty: return String();
    case kStr: return TextOf(V);
    case kInt: case kInt64: return IntToStr(TAccess::Int(V));
    case kBool: return TAccess::Bool(V) ? "True" : "False";
    // A Single shows the digits it holds (7), not those of its binary expansion ('0.100000001490116').
    case kFloat:
      return TAccess::Type(V) == varSingle ? FloatToStrF(TAccess::Sgl(V), ffGeneral, 7, 0)
                                           : FloatToStr(TAccess::Dbl(V));
    case kCur: return CurrToStr(Currency::FromRaw(TAccess::Int(V)));
    case kDate: return DateTimeToStr(TAccess::Dbl(V));
    // Null raises here too; VarToStr is the function that turns Null into ''.
    default: RaiseCast();
  }
}

TDateTime ToDate(const Variant& V)
{
  if (KindOf(V) != kStr) return ToDouble(V);
  TDateTime D;
  // The date reading takes precedence; text that is no date but reads as a number counts as days.
  if (TryStrToDateTime(TextOf(V), D)) return D;
  double Days;
  if (TryStrToFloat(TextOf(V), Days)) return Days;
  RaiseCast();
}

// To an integer type; True sets every bit (-1, or 255 for a Byte), as the class library does.
template <class T>
T ToIntegral(const Variant& V)
{
  // Handled before the range check, because the -1 that ToInt64 gives for True would be refused by
  // the unsigned types.
  if (KindOf(V) == kBool) return TAccess::Bool(V) ? static_cast<T>(-1) : T(0);
  Int64 I = ToInt64(V);
  // The largest UInt64 does not fit in an Int64, so the general comparison cannot be used;
  // refusing negative values is enough, as ToInt64 yields nothing above the Int64 range.
  if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(Int64)) {
    if (I < 0) RaiseCast();
  } else {
    if (I < Int64(std::numeric_limits<T>::min()) || I > Int64(std::numeric_limits<T>::max())) RaiseCast();
  }
  return T(I);
}

float ToSingle(const Variant& V)
{
  double D = ToDouble(V);
  // Infinities and NaN pass through as they are; a finite value too large for a Single raises
  // instead of turning into infinity.
  if (std::isfinite(D) && std::fabs(D) > std::numeric_limits<float>::max()) RaiseCast();
  return float(D);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life of a value

Variant& Variant::AssignManaged(const Variant& V)
{
  if (this != &V) {
    // The copy takes its reference before the old value is let go by Copy's destructor. V may
    // therefore be an element of the very array this Variant holds, which could vanish if the old
    // value were released first.
    Variant Copy(V);
    std::swap(FType, Copy.FType);
    std::swap(FObjectRef, Copy.FObjectRef);
    std::swap(FRaw, Copy.FRaw);
  }
  return *this;
}

void Variant::AddRefManaged() const
{
  // Meant for types that own something: whatever is neither an interface nor an array is taken for
  // a string block.
  if (FType == varDispatch || FType == varUnknown) {
    if (FIntf) FIntf->AddRef();
  } else {
    TVarBlock* Block = (FType & varArray) ? static_cast<TVarBlock*>(FArray) : static_cast<TVarBlock*>(FStr);
    // Relaxed order is enough, since the caller already holds a reference that keeps the block
    // alive.
    if (Block) Block->Refs.fetch_add(1, std::memory_order_relaxed);
  }
}

void Variant::ReleaseManaged() noexcept
{
  if (FType == varDispatch || FType == varUnknown) {
    if (FIntf) FIntf->Release();
  } else if (FType & varArray) {
    // The Variant that takes the count from 1 to 0 deletes the block. Acquire-release order makes
    // the other owners' earlier work on the block visible before that.
    if (FArray && FArray->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FArray;
  } else {
    if (FStr && FStr->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // The block was built by placement new in small-block memory, so it is destroyed by hand and
      // handed back with the same size that MakeStr asked for; delete would go to the wrong
      // allocator.
      FStr->~TVarStrBlock();
      SmallBlocks::Free(FStr, sizeof(TVarStrBlock));
    }
  }
  // With the pointer gone, a second release finds nothing to free.
  FRaw = 0;
}

Variant::Variant(unsigned long I) noexcept : Variant(TRaw::Typed, varLongWord, Int64(I))
{
  // Where unsigned long has 64 bits the value may exceed a LongWord, so the 64-bit constructor
  // decides the type.
  if (sizeof(unsigned long) > sizeof(LongWord)) *this = Variant((unsigned long long)I);
}

Variant::Variant(unsigned long long I) noexcept : Variant(TRaw::Typed, varInt64, Int64(I))
{
  // Values from 2^63 up have no Int64 and are kept as a Double, which has 53 mantissa bits and so
  // may lose low digits.
  if (I > UInt64(std::numeric_limits<Int64>::max())) {
    FType = varDouble;
    FDouble = double(I);
  }
}

Variant::Variant(char C) : Variant(String(1, C)) {}
Variant::Variant(char16_t C) : Variant(WideString(1, C)) {}
Variant::Variant(const char* S) : Variant(String(S ? S : "")) {}
Variant::Variant(const String& S) : Variant(String(S)) {}
Variant::Variant(String&& S) : Variant(TAccess::MakeStr(varString, std::move(S))) {}
Variant::Variant(const char16_t* S) : Variant(WideString(S ? S : u"")) {}
// Wide text is stored as UTF-8 like any other; varOleStr just records that it was wide.
Variant::Variant(const WideString& S) : Variant(TAccess::MakeStr(varOleStr, WideToUtf8(S))) {}
Variant::Variant(IInterface* Intf) : Variant(TAccess::MakeIntf(varUnknown, Intf)) {}

Variant::operator bool() const { return ToBool(*this); }
Variant::operator signed char() const { return ToIntegral<signed char>(*this); }
Variant::operator unsigned char() const { return ToIntegral<unsigned char>(*this); }
Variant::operator short() const { return ToIntegral<short>(*this); }
Variant::operator unsigned short() const { return ToIntegral<unsigned short>(*this); }
int Variant::ConvertToInt() const { return ToIntegral<int>(*this); }
Variant::operator unsigned() const { return ToIntegral<unsigned>(*this); }
Variant::operator long() const { return ToIntegral<long>(*this); }
Variant::operator unsigned long() const { return ToIntegral<unsigned long>(*this); }
Variant::operator long long() const { return ToIntegral<long long>(*this); }
Variant::operator unsigned long long() const { return ToIntegral<unsigned long long>(*this); }
Variant::operator float() const { return ToSingle(*this); }
Variant::operator double() const { return ToDouble(*this); }
Variant::operator long double() const { return ToExtended(*this); }
Variant::operator Currency() const { return ToCurrency(*this); }
Variant::operator String() const { return ToStr(*this); }
Variant::operator WideString() const { return Utf8ToWide(ToStr(*this)); }

// ---------------------------------------------------------------------------------------------------------
// Operations. The promotion table, the class library's:
//  - Null with anything gives Null (comparisons aside); arrays, interfaces and objects allow no arithmetic.
//  - Empty counts as 0 ('' beside text, False beside a Boolean), a Boolean as 0 or -1, text as the Double
//    StrToFloat reads (EVariantError when it reads none). Text + text (or + Empty) concatenates.
//  - + - * /: the result type is the highest the operands reach in Integer < Int64 < Double < Currency <
//    Date, where text counts as Double; / gives at least a Double. Date +/- anything stays a Date, but
//    Date - Date, and Date * or / anything, give a Double. Integer overflow widens to Int64, Int64 overflow
//    to Double; Double and Currency overflow raise EOverflow, division by zero EZeroDivide.
//  - div, mod, shl, shr: integers (reals rounded half to even), an Integer unless an operand is an Int64 or
//    LongWord or the value needs 64 bits; shl and shr take the count modulo the width, shr is logical.
//  - and, or, xor: Booleans when one operand is a Boolean and the other a Boolean, text or Empty;
//    otherwise integers as for div.
//  - Comparisons: text with text ordinally; a Boolean with a Boolean, text or Empty as Booleans (False <
//    True); otherwise as numbers by the table above, text read as a number (EVariantError when it is
//    none, as the class library does). Null = Null, Null is below every other value and equal to none.
//    Objects and interfaces compare by identity, = and <> only, Empty counting as nil.

namespace {
// The order is the promotion order: Arithmetic and Order take the std::max of the two operands'
// classes as the class to work in.
enum TNumClass : Byte { nInt, nInt64, nDouble, nCur, nDate };

TNumClass NumClass(TKind K)
{
  switch (K) {
    case kInt64: return nInt64;
    case kFloat: case kStr: return nDouble;
    case kCur: return nCur;
    case kDate: return nDate;
    default: return nInt;  // Empty, Boolean, the 32-bit integers
  }
}

bool IsText(TKind K) { return K == kStr || K == kEmpty; }

// Joins two texts, either of which may be Empty. The result is varOleStr when neither side is
// varString, so Empty beside wide text leaves it wide.
Variant Concat(const Variant& L, const Variant& R)
{
  const String& A = TextOf(L);
  const String& B = TextOf(R);
  String S;
  S.reserve(A.size() + B.size());
  S.append(A).append(B);
  bool Wide = TAccess::Type(L) != varString && TAccess::Type(R) != varString;
  return TAccess::MakeStr(Wide ? varOleStr : varString, std::move(S));
}

[[noreturn]] void RaiseRealDivide(Extended Dividend)
{
  // 0 / 0 and NaN / 0 have no meaningful quotient and count as invalid operations; another
  // dividend over zero is a division by zero.
  if (Dividend == 0 || std::isnan(Dividend)) throw EInvalidOp(SysConst::SInvalidOp);
  throw EZeroDivide(SysConst::SZeroDivide);
}

double DoubleOp(double A, double B, TVarOp Op)
{
  double R;
  switch (Op) {
    case opAdd: R = A + B; break;
    case opSubtract: R = A - B; break;
    case opMultiply: R = A * B; break;
    default:
      if (B == 0) RaiseRealDivide(A);
      R = A / B;
      break;
  }
  // An infinity made from two finite operands is an overflow; one that was already in an operand
  // is passed on.
  if (std::isinf(R) && std::isfinite(A) && std::isfinite(B)) throw EOverflow(SysConst::SOverflow);
  return R;
}

bool ExactCurrency(TKind K) { return K == kCur || K == kInt || K == kInt64 || K == kBool || K == kEmpty; }

Currency CurrencyOperand(const Variant& V)
{
  if (KindOf(V) == kCur) return Currency::FromRaw(TAccess::Int(V));
  Int64 Scaled;
  // Raises EOverflow, where ToCurrency would raise EVariantError, because here the operand is part
  // of an arithmetic operation.
  if (__builtin_mul_overflow(ToInt64(V), Int64(10000), &Scaled)) throw EOverflow(SysConst::SOverflow);
  return Currency::FromRaw(Scaled);
}

Currency CurrencyOp(const Variant& L, const Variant& R, TVarOp Op)
{
  // Sums of Currency and whole numbers are done on the scaled integers, so they stay exact even
  // where Extended is no wider than Double.
  if ((Op == opAdd || Op == opSubtract) && ExactCurrency(KindOf(L)) && ExactCurrency(KindOf(R))) {
    Currency A = CurrencyOperand(L), B = CurrencyOperand(R);
    return Op == opAdd ? A + B : A - B;
  }
  // A real or text operand enters unrounded and the result alone is rounded to four decimals:
  // Currency 100 * 0.12345 gives 12.345, which rounding the factor first would miss.
  Extended A = ToExtended(L), B = ToExtended(R);
  switch (Op) {
    case opAdd: return Currency::FromExtended(A + B);
    case opSubtract: return Currency::FromExtended(A - B);
    case opMultiply: return Currency::FromExtended(A * B);
    default:
      if (B == 0) RaiseRealDivide(A);
      return Currency::FromExtended(A / B);
  }
}

Variant Int64Op(Int64 A, Int64 B, TVarOp Op)
{
  Int64 R;
  bool Overflow;
  switch (Op) {
    case opAdd: Overflow = __builtin_add_overflow(A, B, &R); break;
    case opSubtract: Overflow = __builtin_sub_overflow(A, B, &R); break;
    default: Overflow = __builtin_mul_overflow(A, B, &R); break;
  }
  if (!Overflow) return TAccess::MakeInt(varInt64, R);
  // On overflow R holds a wrapped value, so the operation is done again in Double from the
  // original operands.
  return Variant(DoubleOp(double(A), double(B), Op));
}

Variant Arithmetic(const Variant& L, const Variant& R, TVarOp Op)
{
  TKind KL = KindOf(L), KR = KindOf(R);
  // Null is tested before the kinds that raise, so Null with an array or an object still gives
  // Null.
  if (KL == kNull || KR == kNull) return Null();
  // Relies on the order of TKind, where kRef and kOther come last.
  if (KL >= kRef || KR >= kRef) RaiseOp();
  // At least one side must be real text: '2' + '3' is '23', while '2' + 3 goes on as numbers and
  // gives 5, and Empty + Empty gives the Integer 0.
  if (Op == opAdd && IsText(KL) && IsText(KR) && (KL == kStr || KR == kStr)) return Concat(L, R);
  TNumClass C = std::max(NumClass(KL), NumClass(KR));
  if (C == nDate) {
    if (Op == opAdd || Op == opSubtract) {
      // Text beside a date is read by ToDate, as a date first and as a number of days second.
      double A = ToDate(L), B = ToDate(R);
      double Result = DoubleOp(A, B, Op);
      if (Op == opSubtract && KL == kDate && KR == kDate) return Variant(Result);
      return VarFromDateTime(Result);
    }
    // Multiplying or dividing a date leaves plain numbers, so the date's day count is used as a
    // Double.
    C = nDouble;
  }
  // Integers are divided as reals: 7 / 2 is 3.5, and 6 / 2 is the Double 3. Currency ranks above
  // Double and stays Currency.
  if (Op == opDivide && C < nDouble) C = nDouble;
  switch (C) {
    case nCur: return Variant(CurrencyOp(L, R, Op));
    case nDouble: return Variant(DoubleOp(ToDouble(L), ToDouble(R), Op));
    case nInt64: return Int64Op(ToInt64(L), ToInt64(R), Op);
    default: {
      Int64 A = ToInt64(L), B = ToInt64(R);  // 32-bit values: no 64-bit overflow
      return IntResult(Op == opAdd ? A + B : Op == opSubtract ? A - B : A * B, false);
    }
  }
}

Variant IntegerOp(const Variant& L, const Variant& R, TVarOp Op)
{
  TKind KL = KindOf(L), KR = KindOf(R);
  if (KL == kNull || KR == kNull) return Null();
  if (KL >= kRef || KR >= kRef) RaiseOp();
  // Logical only when both sides can be read as a Boolean. True and 3 falls through to the bitwise
  // form, where True is -1 and the result is 3.
  if ((Op == opAnd || Op == opOr || Op == opXor) && (KL == kBool || KR == kBool) &&
      (KL == kBool || IsText(KL)) && (KR == kBool || IsText(KR))) {
    bool A = ToBool(L), B = ToBool(R);
    return Variant(Op == opAnd ? A && B : Op == opOr ? A || B : A != B);
  }
  Int64 A = ToInt64(L), B = ToInt64(R);
  bool Wide = KL == kInt64 || KR == kInt64;
  switch (Op) {
    case opIntDivide: case opModulus:
      if (B == 0) throw EDivByZero(SysConst::SDivByZero);
      // The quotient would be 2^63, which no Int64 holds, and C++ leaves both operators undefined
      // for this pair. The remainder is 0, so mod can still answer.
      if (A == std::numeric_limits<Int64>::min() && B == -1) {
        if (Op == opModulus) return IntResult(0, Wide);
        throw EIntOverflow(SysConst::SIntOverflow);
      }
      // C++ division cuts towards zero, so -7 div 2 is -3 and -7 mod 2 is -1.
      return IntResult(Op == opIntDivide ? A / B : A % B, Wide);
    case opShiftLeft: case opShiftRight:
      // The left operand alone sets the width; a 64-bit count does not widen the result.
      if (KL == kInt64 || !FitsInteger(A)) {
        UInt64 U = UInt64(A);
        return TAccess::MakeInt(varInt64, Int64(Op == opShiftLeft ? U << (B & 63) : U >> (B & 63)));
      } else {
        // Shifting as unsigned brings in zeros from the left: -1 shr 28 is 15. The mask takes the
        // count modulo 32, so a shift by 33 moves one bit.
        Cardinal U = Cardinal(A);
        return Variant(Integer(Op == opShiftLeft ? U << (B & 31) : U >> (B & 31)));
      }
    case opAnd: return IntResult(A & B, Wide);
    case opOr: return IntResult(A | B, Wide);
    default: return IntResult(A ^ B, Wide);
  }
}

// oUnordered stands for operands that are neither less, equal nor greater, such as NaN or two
// different references; VarCompare then answers True to <> and False to the other operators.
enum TOrder { oLess, oEqual, oGreater, oUnordered };

template <class T>
TOrder OrderOf(T A, T B)
{
  return A < B ? oLess : A > B ? oGreater : A == B ? oEqual : oUnordered;
}

TOrder Identity(const Variant& L, TKind KL, const Variant& R, TKind KR)
{
  auto Pointer = [](const Variant& V, TKind K) -> const void* {
    if (K == kEmpty) return nullptr;
    return TAccess::IsObject(V) ? static_cast<const void*>(TAccess::Object(V)) : TAccess::Intf(V);
  };
  // Empty counts as nil of either sort, so it sets both flags. An object beside an interface
  // satisfies neither pair and raises, as their addresses say nothing about each other.
  bool ObjectL = KL == kEmpty || TAccess::IsObject(L), ObjectR = KR == kEmpty || TAccess::IsObject(R);
  bool IntfL = KL == kEmpty || !TAccess::IsObject(L), IntfR = KR == kEmpty || !TAccess::IsObject(R);
  if (!(ObjectL && ObjectR) && !(IntfL && IntfR)) RaiseOp();
  return Pointer(L, KL) == Pointer(R, KR) ? oEqual : oUnordered;
}

TOrder Order(const Variant& L, const Variant& R, bool EqualityOnly)
{
  TKind KL = KindOf(L), KR = KindOf(R);
  // Decided before the checks that raise, so Null can be compared with an array or an object.
  if (KL == kNull || KR == kNull) return KL == KR ? oEqual : KL == kNull ? oLess : oGreater;
  if (KL == kOther || KR == kOther) RaiseOp();
  if (KL == kRef || KR == kRef) {
    // References have no order, so <, <=, > and >= raise, and so does a partner that is neither a
    // reference nor Empty.
    if (!EqualityOnly || (KL != kRef && KL != kEmpty) || (KR != kRef && KR != kEmpty)) RaiseOp();
    return Identity(L, KL, R, KR);
  }
  // Two Empty values come here as well and are equal as ''.
  if (IsText(KL) && IsText(KR)) {
    Integer C = TextOf(L).compare(TextOf(R));
    return C < 0 ? oLess : C > 0 ? oGreater : oEqual;
  }
  if ((KL == kBool || KR == kBool) && (KL == kBool || IsText(KL)) && (KR == kBool || IsText(KR)))
    return OrderOf(int(ToBool(L)), int(ToBool(R)));
  switch (std::max(NumClass(KL), NumClass(KR))) {
    case nDate: return OrderOf(ToDate(L), ToDate(R));
    case nCur: {
      // Beside Currency a real counts as Currency, rounded to four decimals; past its range as a real.
      try {
        // Rounding to four decimals makes the Double 1.00004 equal to Currency 1.
        return OrderOf(ToCurrency(L), ToCurrency(R));
      } catch (const EVariantError&) {
        // Text that is no Currency is an error for the caller. Without text, the exception means
        // that a number lies outside the Currency range, and the two are then compared as reals.
        if (KL == kStr || KR == kStr) throw;
        return OrderOf(ToExtended(L), ToExtended(R));
      }
    }
    case nDouble: {
      // Text is read as a Double, so '0.1' equals the Double 0.1; integers stay exact in an Extended.
      auto Real = [](const Variant& V, TKind K) { return K == kStr ? Extended(ToDouble(V)) : ToExtended(V); };
      return OrderOf(Real(L, KL), Real(R, KR));
    }
    default: return OrderOf(ToInt64(L), ToInt64(R));
  }
}
}  // namespace

Variant VarOp(const Variant& Left, const Variant& Right, TVarOp Op)
{
  switch (Op) {
    case opAdd: case opSubtract: case opMultiply: case opDivide: return Arithmetic(Left, Right, Op);
    case opIntDivide: case opModulus: case opShiftLeft: case opShiftRight: case opAnd: case opOr: case opXor:
      return IntegerOp(Left, Right, Op);
    // The unary operations take their operand from Left and ignore Right.
    case opNegate: return VarNeg(Left);
    case opNot: return VarNot(Left);
    case opCmpEQ: case opCmpNE: case opCmpLT: case opCmpLE: case opCmpGT: case opCmpGE:
      return Variant(VarCompare(Left, Right, Op));
    default: RaiseOp();
  }
}

bool VarCompare(const Variant& Left, const Variant& Right, TVarOp Op)
{
  // Tells Order whether references are acceptable, as they can be tested for equality but not
  // ordered.
  TOrder O = Order(Left, Right, Op == opCmpEQ || Op == opCmpNE);
  switch (Op) {
    case opCmpEQ: return O == oEqual;
    case opCmpNE: return O != oEqual;
    case opCmpLT: return O == oLess;
    case opCmpLE: return O == oLess || O == oEqual;
    case opCmpGT: return O == oGreater;
    case opCmpGE: return O == oGreater || O == oEqual;
    default: RaiseOp();
  }
}

Variant VarNeg(const Variant& V)
{
  switch (KindOf(V)) {
    case kNull: return Null();
    case kEmpty: return Variant(0);
    // True counts as -1, so its negation is 1.
    case kBool: return Variant(TAccess::Bool(V) ? 1 : 0);
    // Negated in 64 bits, so the lowest Integer, -2147483648, becomes the Int64 2147483648.
    case kInt: return IntResult(-TAccess::Int(V), false);
    case kInt64:
      // The lowest Int64 has no positive counterpart and widens to a Double, as overflow in
      // Int64Op does.
      if (TAccess::Int(V) == std::numeric_limits<Int64>::min()) return Variant(-double(TAccess::Int(V)));
      return TAccess::MakeInt(varInt64, -TAccess::Int(V));
    case kFloat:
      if (TAccess::Type(V) == varSingle) return Variant(-TAccess::Sgl(V));
      return Variant(-TAccess::Dbl(V));
    case kCur:
      // Currency has no wider type to move to, so its lowest value raises.
      if (TAccess::Int(V) == std::numeric_limits<Int64>::min()) throw EOverflow(SysConst::SOverflow);
      return Variant(Currency::FromRaw(-TAccess::Int(V)));
    case kDate: return VarFromDateTime(-TAccess::Dbl(V));
    case kStr: return Variant(-ToDouble(V));
    default: RaiseOp();
  }
}

Variant VarNot(const Variant& V)
{
  switch (KindOf(V)) {
    case kNull: return Null();
    case kBool: return Variant(!TAccess::Bool(V));
    case kStr: {
      Int64 I;
      // Text that reads as a number is inverted bit by bit, so '5' gives -6; other text must read
      // as a Boolean, so 'True' gives False.
      if (TryTextToInt64(TextOf(V), I)) return IntResult(~I, false);
      return Variant(!ToBool(V));
    }
    case kRef: case kOther: RaiseOp();
    // Empty counts as 0 and gives -1. Reals and dates are rounded to an integer first.
    default: return IntResult(~ToInt64(V), KindOf(V) == kInt64);
  }
}

Variant operator+(Variant&& L, const Variant& R)
{
  // L is a temporary whose buffer can be reused, so in a chain such as A + B + C the second step
  // extends the first result instead of copying it.
  if (TAccess::CanAppend(L, R)) {
    TAccess::Append(L, R);
    return std::move(L);
  }
  // The cast selects the overload for constant operands; passing L on as an rvalue would call this
  // function again.
  return static_cast<const Variant&>(L) + R;
}

Variant& Variant::operator+=(const Variant& R)
{
  // Appending in place keeps a loop of += from copying the whole text each time.
  if (TAccess::CanAppend(*this, R))
    TAccess::Append(*this, R);
  else
    *this = *this + R;
  return *this;
}

// ---------------------------------------------------------------------------------------------------------
// Types and conversions

Variant VarAsType(const Variant& V, TVarType VarType)
{
  if (VarType == varEmpty) return Variant();
  if (V.VType() == VarType && !TAccess::IsObject(V)) return V;
  // The converters raise EVariantError for Null, so Null converts to nothing but varNull and
  // varEmpty.
  switch (VarType) {
    case varNull: return Null();
    case varSmallint: return Variant(ToIntegral<SmallInt>(V));
    case varInteger: return Variant(ToIntegral<Integer>(V));
    case varSingle: return Variant(ToSingle(V));
    case varDouble: return Variant(ToDouble(V));
    case varCurrency: return Variant(ToCurrency(V));
    case varDate: return VarFromDateTime(ToDate(V));
    // Wide and plain strings hold the same UTF-8 text, so going from one to the other changes just
    // the type code.
    case varOleStr: case varString: return TAccess::MakeStr(VarType, ToStr(V));
    case varBoolean: return Variant(ToBool(V));
    case varShortInt: return Variant(ToIntegral<ShortInt>(V));
    case varByte: return Variant(ToIntegral<Byte>(V));
    case varWord: return Variant(ToIntegral<Word>(V));
    case varLongWord: return Variant(ToIntegral<LongWord>(V));
    case varInt64: return Variant(ToIntegral<Int64>(V));
    case varUnknown:  // an IDispatch is an IUnknown; the other way needs QueryInterface
      if (V.VType() == varDispatch) return TAccess::MakeIntf(varUnknown, TAccess::Intf(V));
      RaiseCast();
    default: RaiseCast();
  }
}

bool VarIsEmpty(const Variant& V) noexcept { return V.VType() == varEmpty && !TAccess::IsObject(V); }
bool VarIsNull(const Variant& V) noexcept { return V.VType() == varNull; }
bool VarIsArray(const Variant& V) noexcept { return (V.VType() & varArray) != 0; }
bool VarIsStr(const Variant& V) noexcept { return V.VType() == varString || V.VType() == varOleStr; }

bool VarIsNumeric(const Variant& V) noexcept
{
  // A Boolean counts as numeric here, a date does not.
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varBoolean:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

String VarToStr(const Variant& V) { return VarIsNull(V) ? String() : ToStr(V); }
void VarClear(Variant& V) noexcept { V = Variant(); }
void VarCopy(Variant& Dest, const Variant& Source) { Dest = Source; }
Variant Unassigned() noexcept { return Variant(); }
Variant Null() noexcept { return TAccess::MakeInt(varNull, 0); }

Variant VarFromDateTime(TDateTime DateTime) noexcept { return TAccess::MakeDouble(varDate, DateTime); }
TDateTime VarToDateTime(const Variant& V) { return ToDate(V); }

Variant VarFromObject(TObject* Obj) noexcept { return TAccess::MakeObject(Obj); }
bool VarIsObject(const Variant& V) noexcept { return TAccess::IsObject(V); }

TObject* VarToObject(const Variant& V)
{
  // The marker is tested before the type code, which is varEmpty for an object as well. True Empty
  // gives nil, and other values raise, Null among them.
  if (TAccess::IsObject(V)) return TAccess::Object(V);
  if (V.VType() == varEmpty) return nullptr;
  RaiseCast();
}

Variant VarFromDispatch(IInterface* Disp) { return TAccess::MakeIntf(varDispatch, Disp); }

IInterface* VarToInterface(const Variant& V)
{
  // No reference is added for the caller: the pointer is good for as long as a Variant or someone
  // else holds one.
  if (V.VType() == varDispatch || V.VType() == varUnknown) return TAccess::Intf(V);
  if (VarIsEmpty(V)) return nullptr;
  RaiseCast();
}

// ---------------------------------------------------------------------------------------------------------
// Arrays

namespace {
bool IsArrayElementType(TVarType T)
{
  switch (T) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varOleStr: case varDispatch: case varBoolean: case varVariant: case varUnknown: case varShortInt:
    case varByte: case varWord: case varLongWord: case varInt64: case varString:
      return true;
    default:
      return false;
  }
}

TVarArrayBlock& ArrayOf(const Variant& A)
{
  if (!VarIsArray(A)) RaiseNotArray();
  // The block may be shared with other Variants, so writers go through UniqueArray instead.
  return *TAccess::Array(A);
}

// A itself, copied first when another Variant shares its elements.
TVarArrayBlock& UniqueArray(Variant& A)
{
  TVarArrayBlock*& Block = TAccess::ArrayRef(A);
  if (Block->Refs.load(std::memory_order_acquire) != 1) {
    auto* Copy = new TVarArrayBlock;
    Copy->ElemType = Block->ElemType;
    Copy->Lows = Block->Lows;
    Copy->Counts = Block->Counts;
    // Copies the Variants one by one; string elements go on sharing their text blocks with the old
    // array.
    Copy->Items = Block->Items;
    // Other owners may have let go since the count was read, in which case this is the last
    // reference and the old block must be deleted here.
    if (Block->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Block;
    Block = Copy;
  }
  return *Block;
}

size_t ElementIndex(const TVarArrayBlock& Block, std::span<const Integer> Indices)
{
  if (Indices.size() != Block.Counts.size()) RaiseBounds();
  size_t Index = 0, Stride = 1;
  for (size_t D = 0; D < Indices.size(); ++D) {
    // Subtracted in 64 bits, because an index far from a negative low bound could overflow an
    // Integer.
    Int64 I = Int64(Indices[D]) - Block.Lows[D];
    if (I < 0 || I >= Block.Counts[D]) RaiseBounds();
    // The first index has stride 1. With counts 3 and 4 and low bounds 0, element [2, 1] is at 2 +
    // 1 * 3 = 5.
    Index += size_t(I) * Stride;
    Stride *= size_t(Block.Counts[D]);
  }
  return Index;
}

Integer CheckedDim(const TVarArrayBlock& Block, Integer Dim)
{
  if (Dim < 1 || size_t(Dim) > Block.Counts.size()) RaiseBounds();
  // Dimensions are numbered from 1 for callers and from 0 in Lows and Counts.
  return Dim - 1;
}
}  // namespace

Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType)
{
  if (Bounds.empty() || Bounds.size() % 2 != 0 || Bounds.size() / 2 > MaxArrayDims ||
      !IsArrayElementType(VarType))
    RaiseArrayCreate();
  auto* Block = new TVarArrayBlock;
  Block->ElemType = VarType;
  // Because Result already owns the block, the exceptions raised in the loop below free it.
  Variant Result = TAccess::MakeArray(Block);  // owns the block from here on
  Int64 Total = 1;
  for (size_t I = 0; I < Bounds.size(); I += 2) {
    Int64 Count = Int64(Bounds[I + 1]) - Bounds[I] + 1;
    // A high bound one below the low bound is allowed and makes an empty dimension.
    if (Count < 0) RaiseArrayCreate();
    Total *= Count;
    // Tested after each dimension, so Total is at most 2^27 before the next multiplication by at
    // most 2^32 and cannot overflow.
    if (Total > MaxArrayElements) RaiseArrayCreate();
    Block->Lows.push_back(Bounds[I]);
    Block->Counts.push_back(Integer(Count));
  }
  Block->Items.assign(size_t(Total), TAccess::Zero(VarType));
  return Result;
}

Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType)
{
  return VarArrayCreate(std::span<const Integer>(Bounds.begin(), Bounds.size()), VarType);
}

Variant VarArrayOf(std::span<const Variant> Values)
{
  // Tested before the size is narrowed to an Integer. An empty list gives the bounds 0 to -1, an
  // array without elements.
  if (Values.size() > size_t(MaxArrayElements)) RaiseArrayCreate();
  Variant Result = VarArrayCreate({0, Integer(Values.size()) - 1}, varVariant);
  TAccess::Array(Result)->Items.assign(Values.begin(), Values.end());
  return Result;
}

Variant VarArrayOf(std::initializer_list<Variant> Values)
{
  return VarArrayOf(std::span<const Variant>(Values.begin(), Values.size()));
}

Integer VarArrayDimCount(const Variant& A) { return Integer(ArrayOf(A).Counts.size()); }

Integer VarArrayLowBound(const Variant& A, Integer Dim)
{
  const TVarArrayBlock& Block = ArrayOf(A);
  return Block.Lows[CheckedDim(Block, Dim)];
}

Integer VarArrayHighBound(const Variant& A, Integer Dim)
{
  const TVarArrayBlock& Block = ArrayOf(A);
  Integer D = CheckedDim(Block, Dim);
  // For an empty dimension this is the low bound - 1, so a loop from low to high does not run.
  return Integer(Int64(Block.Lows[D]) + Block.Counts[D] - 1);
}

Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices)
{
  if (Indices.size() == 1) return VarArrayGet(A, Indices[0]);
  const TVarArrayBlock& Block = ArrayOf(A);
  return Block.Items[ElementIndex(Block, Indices)];
}

// The commonest read, kept apart from the general index arithmetic.
Variant VarArrayGet(const Variant& A, Integer Index)
{
  const TVarArrayBlock& Block = ArrayOf(A);
  if (Block.Counts.size() != 1) RaiseBounds();
  // An index below the low bound wraps to a huge unsigned number, so the single comparison that
  // follows refuses both sides.
  const UInt64 I = UInt64(Int64(Index) - Block.Lows[0]);
  if (I >= UInt64(Block.Counts[0])) RaiseBounds();
  return Block.Items[I];
}

Variant VarArrayGet(const Variant& A, std::initializer_list<Integer> Indices)
{
  if (Indices.size() == 1) return VarArrayGet(A, *Indices.begin());
  return VarArrayGet(A, std::span<const Integer>(Indices.begin(), Indices.size()));
}

void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices)
{
  TVarType ElemType = ArrayOf(A).ElemType;
  size_t Index = ElementIndex(ArrayOf(A), Indices);
  // Index check and conversion come before UniqueArray, so a failure leaves A untouched and
  // uncopied. Value may be A itself: the copy held in Element raises the block's count,
  // UniqueArray then splits A off, and the array does not end up containing itself.
  Variant Element = ElemType == varVariant ? Value : VarAsType(Value, ElemType);
  UniqueArray(A).Items[Index] = std::move(Element);
}

void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<Integer> Indices)
{
  VarArrayPut(A, Value, std::span<const Integer>(Indices.begin(), Indices.size()));
}

void VarArrayRedim(Variant& A, Integer HighBound)
{
  const TVarArrayBlock& Block = ArrayOf(A);
  // Only the last dimension changes, and it keeps its low bound.
  Int64 Count = Int64(HighBound) - Block.Lows.back() + 1;
  if (Count < 0) RaiseArrayCreate();
  Int64 Total = Count;
  for (size_t D = 0; D + 1 < Block.Counts.size(); ++D) {
    Total *= Block.Counts[D];
    if (Total > MaxArrayElements) RaiseArrayCreate();
  }
  if (Total > MaxArrayElements) RaiseArrayCreate();
  // Block must not be used from here on, as A may now have a different block.
  TVarArrayBlock& Unique = UniqueArray(A);
  Unique.Counts.back() = Integer(Count);
  // The strides of the earlier dimensions stay the same, so elements keep their positions: going
  // from 3 by 4 to 3 by 5 adds items 12 to 14 as zeros, and shrinking cuts off the tail.
  Unique.Items.resize(size_t(Total), TAccess::Zero(Unique.ElemType));
}
