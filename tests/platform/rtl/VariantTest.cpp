// Variant: conversions, operators with their result types, arrays, object and interface references.
// Expected values follow the class library's documented behaviour; tests/platform/rtl/fpc/variantvalues.pas
// printed Free Pascal's answers for the same cases, and the comments mark where they differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {
// The mask drops the array and by-reference flags, so an array is named after its element type;
// Describe puts "Array of" in front.
const char* TypeName(TVarType T)
{
  switch (T & varTypeMask) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    default: return "?";
  }
}

// "Type text", for failure messages and the tables' expectations.
String Describe(const Variant& V)
{
  // This has to come first: VarType reports varEmpty for an object reference, which would
  // otherwise be described as "Empty".
  if (VarIsObject(V)) return "Object";
  String Result = TypeName(VarType(V));
  if (VarIsArray(V)) return "Array of " + Result;
  // VarToStr raises for values without text, such as interface references. The type name then
  // stands alone, as it does for Null, Empty and an empty string, whose text is "". Failure
  // messages call Describe too, so it must not raise for them.
  try {
    String Text = VarToStr(V);
    if (!Text.empty()) Result += " " + Text;
  } catch (const Exception&) {
  }
  return Result;
}

// What an operation gave: "Type text", or "!EClass" for what it raised.
template <class F>
String Outcome(F&& Operation)
{
  // The operation runs inside the try block, so a case that raises becomes text to compare and the
  // table goes on. ClassName tells related classes apart, for example EZeroDivide from a real
  // division and EDivByZero from an integer one.
  try {
    return Describe(Operation());
  } catch (const Exception& E) {
    return String("!") + E.ClassName();
  }
}

const Double NaN = std::numeric_limits<Double>::quiet_NaN();
const Integer MinInt = std::numeric_limits<Integer>::min();
const Integer MaxInt = std::numeric_limits<Integer>::max();
const Int64 MaxInt64 = std::numeric_limits<Int64>::max();
const Int64 MinInt64 = std::numeric_limits<Int64>::min();

// Amounts are written as decimal text, so a case such as 0.0001 does not start out as a binary
// real that only comes close to it.
Variant Cur(const char* Text) { return Variant(StrToCurr(Text)); }

// A stand-in for an object: TObject is only declared, and a reference is only ever compared and handed back.
TObject* FakeObject(int& Storage) { return reinterpret_cast<TObject*>(&Storage); }

// An interface that counts its references.
struct TCounted : IInterface {
  // The count starts at 0 and reaching 0 again frees nothing, because the tests keep these objects
  // on the stack. Such an object must therefore be declared before the Variants that refer to it,
  // so that it outlives them.
  long Refs = 0;
  long QueryInterface(const TGUID&, void** Obj) override
  {
    *Obj = nullptr;
    // Every query is refused, and the out pointer is cleared as COM requires of a failed one.
    return long(0x80004002);  // E_NOINTERFACE
  }
  unsigned long AddRef() override { return ++Refs; }
  unsigned long Release() override { return --Refs; }
};
}  // namespace

// GoogleTest calls this to print a Variant, so a failed EXPECT_EQ shows text such as "Integer 5".
static void PrintTo(const Variant& V, std::ostream* Os) { *Os << Describe(V); }

TEST(VariantTest, ConstructionPicksTheClassLibrarysTypeCode)
{
  struct Case { Variant V; TVarType Type; };
  // The C++ type of the argument alone picks the code: a plain 5 is an Integer, a char is text and
  // not a number, and char16_t text becomes OleStr. The largest UInt64 does not fit Int64 and is
  // held as a Double.
  const Case Cases[] = {
      {Variant(), varEmpty}, {Null(), varNull}, {true, varBoolean}, {ShortInt(-5), varShortInt},
      {Byte(5), varByte}, {SmallInt(5), varSmallint}, {Word(5), varWord}, {5, varInteger},
      {Cardinal(5), varLongWord}, {Int64(5), varInt64}, {~UInt64(0), varDouble}, {1.5f, varSingle},
      {1.5, varDouble}, {Extended(1.5), varDouble}, {Currency(3), varCurrency}, {'x', varString},
      {u'x', varOleStr}, {"abc", varString}, {String("abc"), varString}, {WideString(u"abc"), varOleStr},
      {u"abc", varOleStr}, {VarFromDateTime(1.5), varDate}, {Unassigned(), varEmpty}};
  for (const Case& C : Cases) EXPECT_EQ(VarType(C.V), C.Type) << Describe(C.V);
  // Fails if a new or wider field makes every Variant larger.
  EXPECT_EQ(sizeof(Variant), 16u);
}

TEST(VariantTest, TextIsHeldAsUtf8AndWideTextRoundTrips)
{
  // The last character lies outside the 16-bit range: it takes two UTF-16 units but four bytes in
  // UTF-8, so both directions must treat the pair as one character.
  Variant V = WideString(u"Gr\u00fc\u00dfe \U0001F600");
  EXPECT_EQ(VarType(V), varOleStr);
  // The literal is split before the "e" because a hexadecimal escape takes every hex digit that
  // follows, and \x9Fe would be read as one number.
  EXPECT_EQ(VarToStr(V), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  EXPECT_EQ(WideString(V), u"Gr\u00fc\u00dfe \U0001F600");
  EXPECT_EQ(String(Variant(u'\u00e9')), "\xC3\xA9");
  // A null character pointer counts as empty text.
  EXPECT_EQ(String(Variant(static_cast<const char*>(nullptr))), "");
}

TEST(VariantTest, VarAsTypeConvertsByTheClassLibrarysRules)
{
  // Expected holds the type as well as the text, so the right number in the wrong type still
  // fails.
  struct Case { Variant V; TVarType To; const char* Expected; };
  // Some numbers worked out: 5 as a Date is five days after 12/30/1899, so 1/4/1900. MaxInt64
  // cannot become Currency, because the scale of 10000 leaves room only up to about 9.22E14. The
  // text "2.5" becomes the Integer 2 and "3.7" becomes 4, since the real that was read is then
  // rounded half to even. 36526.5 is noon on 1/1/2000, the half being half a day.
  const Case Cases[] = {
      // Integers
      {5, varDouble, "Double 5"}, {5, varString, "String 5"}, {5, varOleStr, "OleStr 5"},
      {5, varBoolean, "Boolean True"}, {0, varBoolean, "Boolean False"}, {5, varCurrency, "Currency 5"},
      {5, varByte, "Byte 5"}, {5, varDate, "Date 1/4/1900"},
      // Out of the target's range raises rather than wrapping (FPC: Byte(300) = 44).
      {300, varByte, "!EVariantError"}, {-1, varByte, "!EVariantError"}, {-1, varLongWord, "!EVariantError"},
      {70000, varSmallint, "!EVariantError"}, {Int64(1) << 40, varInteger, "!EVariantError"},
      {Cardinal(4000000000u), varInteger, "!EVariantError"}, {Cardinal(4000000000u), varInt64, "Int64 4000000000"},
      {Int64(MaxInt64), varCurrency, "!EVariantError"},
      // Booleans: True is -1, every bit set in an unsigned type.
      {true, varInteger, "Integer -1"}, {true, varByte, "Byte 255"}, {true, varWord, "Word 65535"},
      {true, varLongWord, "LongWord 4294967295"}, {true, varInt64, "Int64 -1"}, {true, varDouble, "Double -1"},
      {true, varString, "String True"}, {false, varString, "String False"}, {false, varInteger, "Integer 0"},
      // Reals round half to even.
      {2.5, varInteger, "Integer 2"}, {3.5, varInteger, "Integer 4"}, {-2.5, varInteger, "Integer -2"},
      {2.4999, varInteger, "Integer 2"}, {1e10, varInt64, "Int64 10000000000"}, {1e300, varInteger, "!EVariantError"},
      {NaN, varInteger, "!EVariantError"}, {0.0, varBoolean, "Boolean False"}, {0.1, varBoolean, "Boolean True"},
      {1.23456, varCurrency, "Currency 1.2346"}, {1e300, varCurrency, "!EVariantError"},
      // A Single shows its own 7 digits (FPC: '0.100000001490116').
      {1e300, varSingle, "!EVariantError"}, {0.1f, varString, "String 0.1"}, {0.1f, varDouble, "Double 0.100000001490116"},
      {1.5, varString, "String 1.5"},
      // Currency
      {Cur("1.5"), varDouble, "Double 1.5"}, {Cur("2.5"), varInteger, "Integer 2"}, {Cur("-0.0001"), varString, "String -0.0001"},
      // Strings: StrToFloat's rules, integers also in hexadecimal, reals rounded to integers (as the class
      // library does through its fallback; FPC raises for '2.5').
      {"12", varInteger, "Integer 12"}, {"$FF", varInteger, "Integer 255"}, {"2.5", varInteger, "Integer 2"},
      {"3.7", varInteger, "Integer 4"}, {"-3.7", varSmallint, "Smallint -4"}, {"abc", varInteger, "!EVariantError"},
      {"", varInteger, "!EVariantError"}, {"99999999999", varInteger, "!EVariantError"},
      {"99999999999", varInt64, "Int64 99999999999"}, {"1.5", varDouble, "Double 1.5"}, {"1e3", varDouble, "Double 1000"},
      {"abc", varDouble, "!EVariantError"}, {"1.5", varCurrency, "Currency 1.5"}, {"x", varCurrency, "!EVariantError"},
      {"true", varBoolean, "Boolean True"}, {"FALSE", varBoolean, "Boolean False"}, {"0", varBoolean, "Boolean False"},
      {"2.5", varBoolean, "Boolean True"}, {"yes", varBoolean, "!EVariantError"}, {"12", varOleStr, "OleStr 12"},
      {"1/1/2000", varDate, "Date 1/1/2000"}, {"36526.5", varDate, "Date 1/1/2000 12:00:00 PM"},
      {"someday", varDate, "!EVariantError"},
      // Dates are days since 1899-12-30.
      {VarFromDateTime(36526.5), varDouble, "Double 36526.5"}, {VarFromDateTime(36526.5), varInteger, "Integer 36526"},
      {VarFromDateTime(36526.5), varString, "String 1/1/2000 12:00:00 PM"},
      // Empty is 0, '' and False; Null has no value of any other type.
      {Variant(), varInteger, "Integer 0"}, {Variant(), varString, "String"}, {Variant(), varBoolean, "Boolean False"},
      {Variant(), varDouble, "Double 0"}, {Variant(), varDate, "Date 12/30/1899"}, {Null(), varInteger, "!EVariantError"},
      {Null(), varString, "!EVariantError"}, {Null(), varBoolean, "!EVariantError"}, {Null(), varDate, "!EVariantError"},
      {5, varNull, "Null"}, {5, varEmpty, "Empty"},
      // No conversion into or out of arrays.
      {VarArrayOf({1}), varInteger, "!EVariantError"}, {VarArrayOf({1}), varString, "!EVariantError"},
      {5, TVarType(varArray | varInteger), "!EVariantError"}, {5, varVariant, "!EVariantError"},
      {5, varDispatch, "!EVariantError"}, {5, varUnknown, "!EVariantError"}};
  // The conversion is passed as a lambda so that it runs inside Outcome, where an exception turns
  // into "!EVariantError".
  for (const Case& C : Cases)
    EXPECT_EQ(Outcome([&] { return VarAsType(C.V, C.To); }), C.Expected)
        << Describe(C.V) << " as " << TypeName(C.To);
}

TEST(VariantTest, ConversionOperatorsAndVarToStr)
{
  Variant V = "42";
  EXPECT_EQ(static_cast<int>(V), 42);
  EXPECT_EQ(static_cast<Int64>(V), 42);
  EXPECT_EQ(static_cast<Byte>(V), 42);
  EXPECT_EQ(static_cast<double>(V), 42.0);
  EXPECT_EQ(static_cast<Extended>(Variant(MaxInt64)), Extended(MaxInt64));  // exact, not through a Double
  EXPECT_EQ(static_cast<Currency>(V), Currency(42));
  EXPECT_TRUE(static_cast<bool>(V));
  EXPECT_EQ(static_cast<String>(Variant(42)), "42");
  EXPECT_EQ(static_cast<UInt64>(Variant(Cardinal(7))), 7u);
  // A negative value has no unsigned counterpart and raises instead of wrapping.
  EXPECT_THROW(static_cast<UInt64>(Variant(-7)), EVariantError);
  // A finite number too large for a float raises; it does not quietly turn into infinity.
  EXPECT_THROW(static_cast<float>(Variant(1e300)), EVariantError);
  EXPECT_TRUE(std::isinf(static_cast<float>(Variant(HUGE_VAL))));  // infinity is a float

  try {
    // The outer cast to void discards the result; only the exception matters.
    static_cast<void>(static_cast<int>(Null()));
    ADD_FAILURE() << "Null converted";
  } catch (const EVariantError& E) {
    EXPECT_EQ(E.Message(), "Invalid variant type conversion");
  }
  // VarToStr is the lenient way to get text: Null gives "", whereas the conversion operator raises
  // for the same value.
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_THROW(static_cast<void>(static_cast<String>(Null())), EVariantError);
  EXPECT_EQ(VarToStr(Variant()), "");
  EXPECT_EQ(VarToStr(Variant(true)), "True");
  EXPECT_EQ(VarToStr(Cur("1234.5")), "1234.5");

  EXPECT_EQ(VarToDateTime(VarFromDateTime(1.25)), 1.25);
  // One day before 1/1/2000, which is day 36526.
  EXPECT_EQ(VarToDateTime(Variant("12/31/1999")), 36525.0);
  EXPECT_EQ(VarToDateTime(Variant(3)), 3.0);
  EXPECT_THROW(VarToDateTime(Null()), EVariantError);
}

TEST(VariantTest, TypePredicates)
{
  int Storage = 0;
  // At most one flag is set for a value. A Boolean counts as numeric but a Date does not, and an
  // object reference, even a nil one, sets none of them, although its type code is varEmpty.
  struct Case { Variant V; bool Empty, Null, Numeric, Str, Array; };
  const Case Cases[] = {
      {Variant(), true, false, false, false, false},     {Null(), false, true, false, false, false},
      {5, false, false, true, false, false},             {true, false, false, true, false, false},
      {1.5f, false, false, true, false, false},          {Cur("1"), false, false, true, false, false},
      {Cardinal(1), false, false, true, false, false},   {VarFromDateTime(1), false, false, false, false, false},
      {"5", false, false, false, true, false},           {u"5", false, false, false, true, false},
      {VarArrayOf({1}), false, false, false, false, true}, {VarFromObject(FakeObject(Storage)), false, false, false, false, false},
      {VarFromObject(nullptr), false, false, false, false, false}};
  for (const Case& C : Cases) {
    EXPECT_EQ(VarIsEmpty(C.V), C.Empty) << Describe(C.V);
    EXPECT_EQ(VarIsNull(C.V), C.Null) << Describe(C.V);
    EXPECT_EQ(VarIsNumeric(C.V), C.Numeric) << Describe(C.V);
    EXPECT_EQ(VarIsStr(C.V), C.Str) << Describe(C.V);
    EXPECT_EQ(VarIsArray(C.V), C.Array) << Describe(C.V);
  }
}

namespace {
// The operation through its C++ operator, where it has one.
Variant ViaOperator(const Variant& L, TVarOp Op, const Variant& R)
{
  // L / R is the real division. The integer division and opCompare have no operator, so for them
  // the default branch calls VarOp again and the second check in the table test repeats the first.
  switch (Op) {
    case opAdd: return L + R;
    case opSubtract: return L - R;
    case opMultiply: return L * R;
    case opDivide: return L / R;
    case opModulus: return L % R;
    case opShiftLeft: return L << R;
    case opShiftRight: return L >> R;
    case opAnd: return L & R;
    case opOr: return L | R;
    case opXor: return L ^ R;
    default: return VarOp(L, R, Op);
  }
}
}  // namespace

// The operand types decide the result type. Null gives Null even over a zero divisor, so it is
// looked at before the division. Adding a number to a Date keeps the Date, even when the number is
// Currency; otherwise Currency wins over Double and over text. Text beside a plain number is read
// as a Double, and only + between two texts, or text and Empty, joins them. Integers stay integers
// and move to a wider type when the result needs it.
TEST(VariantTest, BinaryOperatorsPromoteByTheTable)
{
  int Storage = 0;
  // Declared before the table, so it is still alive when the Variants in the table release it.
  TCounted Intf;
  const Variant Date = VarFromDateTime(40000.5);  // 7/6/2009 12:00 PM
  // The expected type matters as much as the value: 6 / 3 must be "Double 2" and not "Integer 2".
  struct Case { Variant L; TVarOp Op; Variant R; const char* Expected; };
  // Some cases worked out: 46341 squared is 2147488281, just above MaxInt, so it becomes an Int64,
  // and 3000000000 * 4000000000 = 1.2E19 exceeds Int64 and becomes a Double. For div, 7.5 rounds
  // to 8 and gives 4, while 6.5 rounds to 6 and gives 3. -7 div 2 is cut to -3, which leaves -7 +
  // 6 = -1 for mod. A shift by 33 on an Integer is a shift by 33 mod 32 = 1. True and 3 is -1 and
  // 3, so 3. 40000.5 + 2.5 = 40003 falls on midnight, so no time is shown.
  const Case Cases[] = {
      // Integer arithmetic widens on overflow instead of wrapping.
      {2, opAdd, 3, "Integer 5"}, {MaxInt, opAdd, 1, "Int64 2147483648"}, {MinInt, opSubtract, 1, "Int64 -2147483649"},
      {46341, opMultiply, 46341, "Int64 2147488281"}, {MaxInt64, opAdd, 1, "Double 9.22337203685478E18"},
      {Int64(3000000000), opMultiply, Int64(4000000000), "Double 1.2E19"}, {Byte(200), opAdd, Byte(200), "Integer 400"},
      {SmallInt(30000), opAdd, SmallInt(30000), "Integer 60000"}, {Cardinal(4000000000u), opAdd, 1, "Int64 4000000001"},
      {Int64(2), opMultiply, 3, "Int64 6"}, {2, opAdd, 0.5, "Double 2.5"}, {1.5f, opAdd, 1.5f, "Double 3"},
      // Text: + of two texts concatenates; otherwise text is read as a Double.
      {"5", opAdd, "3", "String 53"}, {"5", opAdd, 3, "Double 8"}, {"5", opSubtract, "3", "Double 2"},
      {"2", opMultiply, "2.5", "Double 5"}, {"abc", opAdd, 3, "!EVariantError"}, {u"a", opAdd, u"b", "OleStr ab"},
      {u"a", opAdd, "b", "String ab"},
      // Empty is 0 or '' (FPC gives Empty for all of these).
      {Variant(), opAdd, "abc", "String abc"}, {"abc", opAdd, Variant(), "String abc"}, {Variant(), opAdd, 5, "Integer 5"},
      {Variant(), opAdd, Variant(), "Integer 0"}, {Variant(), opAdd, 2.5, "Double 2.5"},
      {5, opSubtract, Variant(), "Integer 5"},
      // A Boolean counts as -1 or 0 (FPC makes True + True a Double).
      {true, opAdd, true, "Integer -2"}, {true, opAdd, 1, "Integer 0"}, {"1", opAdd, true, "Double 0"},
      // Null propagates.
      {Null(), opAdd, 3, "Null"}, {3, opMultiply, Null(), "Null"}, {Null(), opAdd, "a", "Null"}, {Null(), opDivide, 0, "Null"},
      {Null(), opIntDivide, 0, "Null"}, {Null(), opAnd, true, "Null"},
      // Currency outranks Double and stays Currency, also through /.
      {Cur("1.5"), opAdd, 2, "Currency 3.5"}, {Cur("1.5"), opAdd, 2.5, "Currency 4"}, {Cur("1.5"), opAdd, "2", "Currency 3.5"},
      {Cur("1.5"), opMultiply, 2.5, "Currency 3.75"}, {Cur("1.5"), opDivide, 2, "Currency 0.75"},
      {Cur("1.5"), opDivide, Cur("1.5"), "Currency 1"}, {Cur("1.5"), opDivide, 2.5, "Currency 0.6"},
      {Cur("1"), opDivide, 3, "Currency 0.3333"}, {Cur("0.0001"), opMultiply, 0.5, "Currency 0"},
      {Cur("100"), opDivide, 0.00001, "Currency 10000000"}, {Cur("1"), opDivide, 0, "!EZeroDivide"},
      {Variant(Currency::FromRaw(MaxInt64)), opAdd, Cur("0.0001"), "!EOverflow"},
      // Date +/- a number stays a Date; Date - Date and Date * x are Doubles.
      {Date, opAdd, 1, "Date 7/7/2009 12:00:00 PM"}, {Date, opSubtract, 1, "Date 7/5/2009 12:00:00 PM"},
      {Date, opAdd, 2.5, "Date 7/9/2009"}, {1, opAdd, Date, "Date 7/7/2009 12:00:00 PM"},
      {Date, opSubtract, VarFromDateTime(1), "Double 39999.5"}, {Date, opAdd, VarFromDateTime(1), "Date 7/7/2009 12:00:00 PM"},
      {Date, opMultiply, 2, "Double 80001"}, {Date, opDivide, 2, "Double 20000.25"}, {Date, opAdd, Cur("1"), "Date 7/7/2009 12:00:00 PM"},
      // / is always real; a zero divisor raises as the class library's reals do (FPC: EInvalidOp for 7 / 0).
      {7, opDivide, 2, "Double 3.5"}, {6, opDivide, 3, "Double 2"}, {7, opDivide, 0, "!EZeroDivide"},
      {7.0, opDivide, 0, "!EZeroDivide"}, {0.0, opDivide, 0, "!EInvalidOp"}, {1e308, opMultiply, 10, "!EOverflow"},
      {-1e308, opSubtract, 1e308, "!EOverflow"},
      // div and mod: integers, reals rounded half to even; '7.6' is rounded as a conversion to Integer is
      // (FPC raises).
      {7, opIntDivide, 2, "Integer 3"}, {-7, opIntDivide, 2, "Integer -3"}, {-7, opModulus, 2, "Integer -1"},
      {7, opModulus, -2, "Integer 1"}, {7, opIntDivide, 0, "!EDivByZero"}, {7, opModulus, 0, "!EDivByZero"},
      {7.5, opIntDivide, 2, "Integer 4"}, {6.5, opIntDivide, 2, "Integer 3"}, {"7", opIntDivide, "2", "Integer 3"},
      {"7.6", opIntDivide, 2, "Integer 4"}, {Int64(10), opIntDivide, 3, "Int64 3"}, {10, opModulus, Int64(3), "Int64 1"},
      {MinInt, opIntDivide, -1, "Int64 2147483648"}, {MinInt64, opIntDivide, -1, "!EIntOverflow"},
      {MinInt64, opModulus, -1, "Int64 0"}, {1e10, opIntDivide, 2, "Int64 5000000000"}, {true, opIntDivide, 1, "Integer -1"},
      {"x", opModulus, 2, "!EVariantError"},
      // shl and shr: the count modulo the width, shr logical.
      {1, opShiftLeft, 31, "Integer -2147483648"}, {-1, opShiftRight, 1, "Integer 2147483647"}, {1, opShiftLeft, 33, "Integer 2"},
      {Int64(1), opShiftLeft, 33, "Int64 8589934592"}, {Int64(-1), opShiftRight, 60, "Int64 15"},
      {Cardinal(0x80000000u), opShiftRight, 31, "Int64 1"},
      // and, or, xor: Booleans with Booleans (or text or Empty), integers otherwise.
      {true, opAnd, false, "Boolean False"}, {true, opOr, false, "Boolean True"}, {true, opXor, true, "Boolean False"},
      {true, opAnd, 3, "Integer 3"}, {6, opAnd, 3, "Integer 2"}, {6, opOr, 3, "Integer 7"}, {6, opXor, 3, "Integer 5"},
      {"True", opOr, false, "Boolean True"}, {false, opOr, Variant(), "Boolean False"}, {6.4, opAnd, 3, "Integer 2"},
      {"True", opOr, "False", "!EVariantError"}, {"yes", opAnd, true, "!EVariantError"},
      {Int64(0xF0F0F0F0F0), opAnd, 0xFF, "Int64 240"},
      // Impossible operations.
      {VarArrayOf({1}), opAdd, 1, "!EVariantError"}, {1, opMultiply, VarArrayOf({1}), "!EVariantError"},
      {VarFromObject(FakeObject(Storage)), opAdd, 1, "!EVariantError"}, {Variant(&Intf), opAnd, 1, "!EVariantError"},
      {VarFromObject(nullptr), opAdd, "a", "!EVariantError"}, {1, opCompare, 1, "!EVariantError"}};
  for (const Case& C : Cases) {
    String Expected = C.Expected;
    // Each case runs twice, through VarOp and through the C++ operator, and both must agree on
    // value, type and exception class.
    EXPECT_EQ(Outcome([&] { return VarOp(C.L, C.R, C.Op); }), Expected)
        << Describe(C.L) << " op" << int(C.Op) << " " << Describe(C.R);
    EXPECT_EQ(Outcome([&] { return ViaOperator(C.L, C.Op, C.R); }), Expected)
        << Describe(C.L) << " op" << int(C.Op) << " " << Describe(C.R) << " (C++ operator)";
  }
  // A higher count would mean that building the table or the failed operation on the interface
  // kept a reference.
  EXPECT_EQ(Intf.Refs, 1);  // the one the table holds

  // Outcome sees only the class of an exception, so the message texts are checked separately here
  // and below.
  try {
    VarOp(VarArrayOf({1}), 1, opSubtract);
    ADD_FAILURE() << "an array subtracted";
  } catch (const EVariantError& E) {
    EXPECT_EQ(E.Message(), "Invalid variant operation");
  }
  try {
    VarOp(7, 0, opIntDivide);
    ADD_FAILURE() << "divided by zero";
  } catch (const EDivByZero& E) {
    EXPECT_EQ(E.Message(), "Division by zero");
  }
}

// FPC keeps the small integer types and wraps -MinInt; here every integer result is at least an Integer
// and widens instead of wrapping, as the binary operators do.
TEST(VariantTest, UnaryOperators)
{
  struct Case { Variant V; TVarOp Op; const char* Expected; };
  // Some cases worked out: not 5 is -6, since every bit is flipped, and not 2.5 rounds to 2 first
  // and gives -3. The text "True" is taken as a Boolean, "5" as an Integer. -(-128) is 128, which
  // a ShortInt cannot hold, so the result is an Integer. A Single stays a Single here, although
  // adding two of them gives a Double. A negated Date counts back from 12/30/1899, so day 1
  // becomes 12/29/1899.
  const Case Cases[] = {
      {5, opNegate, "Integer -5"}, {MinInt, opNegate, "Int64 2147483648"}, {MinInt64, opNegate, "Double 9.22337203685478E18"},
      {Cardinal(4000000000u), opNegate, "Int64 -4000000000"}, {true, opNegate, "Integer 1"}, {"5", opNegate, "Double -5"},
      {"abc", opNegate, "!EVariantError"}, {Variant(), opNegate, "Integer 0"}, {Null(), opNegate, "Null"},
      {Cur("1.5"), opNegate, "Currency -1.5"}, {1.5f, opNegate, "Single -1.5"}, {VarFromDateTime(1), opNegate, "Date 12/29/1899"},
      {ShortInt(-128), opNegate, "Integer 128"}, {VarArrayOf({1}), opNegate, "!EVariantError"},
      {true, opNot, "Boolean False"}, {5, opNot, "Integer -6"}, {"True", opNot, "Boolean False"}, {"5", opNot, "Integer -6"},
      {Variant(), opNot, "Integer -1"}, {2.5, opNot, "Integer -3"}, {Null(), opNot, "Null"}, {"abc", opNot, "!EVariantError"},
      {Int64(0), opNot, "Int64 -1"}, {VarArrayOf({1}), opNot, "!EVariantError"}};
  for (const Case& C : Cases) {
    // VarOp always takes two operands; a unary operation gets an Empty one on the right.
    EXPECT_EQ(Outcome([&] { return VarOp(C.V, Variant(), C.Op); }), C.Expected) << Describe(C.V) << " op" << int(C.Op);
    EXPECT_EQ(Outcome([&] { return C.Op == opNegate ? -C.V : ~C.V; }), C.Expected) << Describe(C.V) << " op" << int(C.Op);
  }
  // The day number is checked directly, since the sign of a Date is hard to see in its text.
  EXPECT_EQ(VarToDateTime(-VarFromDateTime(40000)), -40000.0);
}

TEST(VariantTest, Comparisons)
{
  int A = 0, B = 0;
  TCounted Intf;
  // A and B hold the same number, so the two references differ only in their addresses, which is
  // what the comparison must go by.
  const Variant ObjA = VarFromObject(FakeObject(A)), ObjB = VarFromObject(FakeObject(B));
  // Expected: the results of = <> < <= > >= as six characters, or "!" when they raise.
  struct Case { Variant L, R; const char* Expected; };
  // Equal values read "TFFTFT", a smaller left side "FTTTFF" and a larger one "FTFFTT"; NaN is
  // only ever unequal, "FTFFFF". The Int64 9007199254740993 is 2^53 + 1, which a Double cannot
  // hold, so comparing the two as Doubles would wrongly call them equal. "B" sorts before "a"
  // because text goes by character code. True is below 1 because it counts as -1 there. An object
  // compared with Null does have an order, since Null is below everything.
  const Case Cases[] = {
      {1, 2, "FTTTFF"}, {2, 2, "TFFTFT"}, {3, 2, "FTFFTT"},
      {1, "1", "TFFTFT"}, {10, "9", "FTFFTT"}, {1.5, "1.5", "TFFTFT"}, {0.1, "0.1", "TFFTFT"},
      {1, "abc", "!"},  // the class library cannot convert 'abc' to a number and says so
      {"abc", "abd", "FTTTFF"}, {"B", "a", "FTTTFF"}, {"a", "ab", "FTTTFF"}, {"a", u"a", "TFFTFT"},
      {"10", "9", "FTTTFF"},  // text with text: ordinal, never numeric
      // Null equals Null and is below everything else.
      {Null(), Null(), "TFFTFT"}, {Null(), 1, "FTTTFF"}, {1, Null(), "FTFFTT"}, {Null(), Variant(), "FTTTFF"},
      {Null(), "", "FTTTFF"},
      // Empty is 0, '' or False (FPC: Empty equals only Empty).
      {Variant(), 0, "TFFTFT"}, {Variant(), "", "TFFTFT"}, {Variant(), Variant(), "TFFTFT"}, {Variant(), false, "TFFTFT"},
      {Variant(), 1, "FTTTFF"}, {Variant(), -1, "FTFFTT"},
      // Booleans: False < True among themselves, -1 and 0 beside numbers.
      {true, -1, "TFFTFT"}, {true, 1, "FTTTFF"}, {false, true, "FTTTFF"}, {true, "True", "TFFTFT"},
      {false, "0", "TFFTFT"}, {true, 0, "FTTTFF"},
      {true, "abc", "!"},  // 'abc' is no Boolean (FPC: not equal)
      // Numbers of different types compare exactly.
      {Cur("1.5"), 1.5, "TFFTFT"}, {Cur("0.1"), 0.1, "TFFTFT"}, {Cur("1.5"), 2, "FTTTFF"}, {Cur("1"), "1.00", "TFFTFT"},
      {Cur("1"), Int64(MaxInt64), "FTTTFF"}, {VarFromDateTime(2), 2, "TFFTFT"}, {VarFromDateTime(2), "1/1/1900", "TFFTFT"},
      {Int64(9007199254740993), 9007199254740992.0, "FTFFTT"}, {MaxInt, Int64(MaxInt) + 1, "FTTTFF"},
      {Cardinal(4000000000u), -1, "FTFFTT"}, {1.5f, 1.5, "TFFTFT"}, {0.1f, 0.1, "FTFFTT"},
      {NaN, NaN, "FTFFFF"}, {NaN, 1, "FTFFFF"},
      // References compare by identity, with = and <> only.
      {ObjA, ObjA, "TF!!!!"}, {ObjA, ObjB, "FT!!!!"}, {ObjA, Variant(), "FT!!!!"}, {VarFromObject(nullptr), Variant(), "TF!!!!"},
      {ObjA, 1, "!"}, {ObjA, "x", "!"}, {Variant(&Intf), Variant(&Intf), "TF!!!!"}, {Variant(&Intf), VarFromDispatch(&Intf), "TF!!!!"},
      {Variant(&Intf), ObjA, "!"}, {ObjA, Null(), "FTFFTT"},
      {VarArrayOf({1}), VarArrayOf({1}), "!"}};
  // The order must match the six characters of Expected.
  const TVarOp Ops[] = {opCmpEQ, opCmpNE, opCmpLT, opCmpLE, opCmpGT, opCmpGE};
  for (const Case& C : Cases) {
    String Got, ViaOperators;
    // Each comparison has its own try block, because for references = and <> succeed while the
    // other four raise, giving "TF!!!!".
    for (TVarOp Op : Ops) {
      try {
        Got += VarCompare(C.L, C.R, Op) ? 'T' : 'F';
      } catch (const EVariantError&) {
        Got += '!';
      }
      try {
        // The last branch takes >= for whatever is left, so an operator added to Ops needs a
        // branch of its own here.
        bool R = Op == opCmpEQ ? C.L == C.R : Op == opCmpNE ? C.L != C.R : Op == opCmpLT ? C.L < C.R
                 : Op == opCmpLE ? C.L <= C.R : Op == opCmpGT ? C.L > C.R : C.L >= C.R;
        ViaOperators += R ? 'T' : 'F';
      } catch (const EVariantError&) {
        ViaOperators += '!';
      }
    }
    String Expected = C.Expected;
    // A single "!" in the table is short for all six comparisons raising.
    if (Expected == "!") Expected = "!!!!!!";
    EXPECT_EQ(Got, Expected) << Describe(C.L) << " vs " << Describe(C.R);
    EXPECT_EQ(ViaOperators, Expected) << Describe(C.L) << " vs " << Describe(C.R) << " (C++ operators)";
  }
  // Through VarOp a comparison gives a Boolean Variant instead of a bool.
  EXPECT_EQ(Describe(VarOp(1, 2, opCmpLT)), "Boolean True");
}

TEST(VariantTest, CopiesAreIndependentValues)
{
  Variant A = "ab";
  Variant B = A;
  // A and B may share the text until one of them is changed; the append must give B its own.
  B += "c";
  EXPECT_EQ(A, "ab");
  EXPECT_EQ(B, "abc");

  Variant C = B;
  Variant D = std::move(C) + "d";  // C shares its text with B, so B must not see the d
  EXPECT_EQ(B, "abc");
  EXPECT_EQ(D, "abcd");

  // When E is appended to itself, the source is also the target, so growing it must not lose the
  // text still to be read: 40 characters become exactly 80.
  Variant E = String(40, 'x');
  E += E;  // appends to itself
  EXPECT_EQ(VarToStr(E), String(80, 'x'));
  // Beside text, Empty counts as "" and adds nothing.
  E += Variant();
  EXPECT_EQ(VarToStr(E), String(80, 'x'));
  EXPECT_THROW(E += 5, EVariantError);  // text + number reads the text as a number
  // The failed append has left the old text in place.
  EXPECT_EQ(VarToStr(E), String(80, 'x'));
}

TEST(VariantTest, AppendingNumbersToTextAddsThemAsNumbers)
{
  // += follows the same rules as +, so the variable changes its type from String to Double: 12 + 5
  // = 17.
  Variant E = "12";
  E += 5;
  EXPECT_EQ(Describe(E), "Double 17");
  // Wide text joined with narrow text becomes String, not OleStr.
  Variant F = u"x";
  F += "y";
  EXPECT_EQ(Describe(F), "String xy");
  Variant G = 1;
  G += 2;
  EXPECT_EQ(Describe(G), "Integer 3");
  // Sum starts out Empty, which counts as 0, so the loop needs no first value: 1 + 2 + 3 + 4 = 10,
  // still an Integer.
  Variant Sum;
  for (int I = 1; I <= 4; ++I) Sum += I;
  EXPECT_EQ(Describe(Sum), "Integer 10");
}

TEST(VariantTest, AssignmentKeepsReferenceCountsRight)
{
  // Stands outside the block, so that the count can be read after all Variants in the block are
  // gone.
  TCounted Intf;
  {
    Variant A(&Intf);
    EXPECT_EQ(Intf.Refs, 1);
    Variant B = A;
    Variant C = VarFromDispatch(&Intf);
    // One reference each for A, B and C; the kind of reference makes no difference to the count.
    EXPECT_EQ(Intf.Refs, 3);
    EXPECT_EQ(VarType(C), varDispatch);
    // Dispatch converts to Unknown, and the new Variant holds a fourth reference. The opposite
    // conversion raises for this object.
    Variant U = VarAsType(C, varUnknown);
    EXPECT_EQ(VarType(U), varUnknown);
    EXPECT_EQ(Intf.Refs, 4);
    EXPECT_THROW(VarAsType(A, varDispatch), EVariantError);
    // The pointer comes back without a reference added for the caller; the counts below would be
    // too high otherwise. Empty gives a null pointer, while a number raises.
    EXPECT_EQ(VarToInterface(B), &Intf);
    EXPECT_EQ(VarToInterface(Variant()), nullptr);
    EXPECT_THROW(VarToInterface(5), EVariantError);
    EXPECT_THROW(VarToStr(A), EVariantError);
    // Overwriting B drops its reference, from 4 to 3, which also shows that the failed conversions
    // above kept none.
    B = 5;
    EXPECT_EQ(Intf.Refs, 3);
    A = A;  // self-assignment keeps the reference
    EXPECT_EQ(Intf.Refs, 3);
    // C gives up its own reference and takes over the one A held, so the count falls by one; C and
    // U remain. The source is left Empty.
    C = std::move(A);
    EXPECT_EQ(Intf.Refs, 2);
    EXPECT_TRUE(VarIsEmpty(A));
    // C, U and the two elements make 4.
    Variant Arr = VarArrayOf({C, C});
    EXPECT_EQ(Intf.Refs, 4);
    Variant Arr2 = Arr;  // shares the elements
    EXPECT_EQ(Intf.Refs, 4);
    // Writing to the shared array first copies both elements, 4 + 2 = 6, and then replaces one of
    // the copies with 0, which leaves 5.
    VarArrayPut(Arr2, 0, {0});  // copies them first
    EXPECT_EQ(Intf.Refs, 5);
    // What remains is U, two elements in Arr and one in Arr2.
    VarClear(C);
    EXPECT_EQ(Intf.Refs, 4);
    VarCopy(C, Arr);
    EXPECT_EQ(VarArrayGet(C, {1}), VarArrayGet(Arr, {1}));
  }
  // Every reference taken in the block, including those held by array elements, has been released.
  EXPECT_EQ(Intf.Refs, 0);

  Variant V = Variant(VarArrayOf({"x"}));
  // Source and target are the same Variant, so the element must own its text before the old array
  // is released.
  V = VarArrayGet(V, {0});  // the array dies while its element is taken
  EXPECT_EQ(V, "x");
}

TEST(VariantTest, ObjectReferencesAreNeitherEmptyNorNumbers)
{
  int Storage = 0;
  TObject* Obj = FakeObject(Storage);
  Variant V = VarFromObject(Obj);
  // Code that goes by VarType alone takes an object for Empty; VarIsObject and VarIsEmpty tell
  // them apart.
  EXPECT_EQ(VarType(V), varEmpty);  // the script engine relies on this
  EXPECT_FALSE(VarIsEmpty(V));
  EXPECT_FALSE(VarIsNull(V));
  EXPECT_FALSE(VarIsNumeric(V));
  EXPECT_TRUE(VarIsObject(V));
  EXPECT_EQ(VarToObject(V), Obj);
  EXPECT_THROW(static_cast<void>(static_cast<int>(V)), EVariantError);
  EXPECT_THROW(static_cast<void>(static_cast<bool>(V)), EVariantError);
  EXPECT_THROW(VarToStr(V), EVariantError);
  EXPECT_THROW(VarAsType(V, varInteger), EVariantError);

  Variant Copy = V;
  EXPECT_EQ(VarToObject(Copy), Obj);
  // The bounds come first, then the element type; varVariant elements can hold an object reference
  // as it is.
  Variant Arr = VarArrayCreate({0, 1}, varVariant);
  VarArrayPut(Arr, V, {1});
  EXPECT_TRUE(VarIsObject(VarArrayGet(Arr, {1})));
  EXPECT_EQ(VarToObject(VarArrayGet(Arr, {1})), Obj);

  // A nil object reference is still an object reference and not Empty. VarToObject gives nullptr
  // for both, so only VarIsObject can tell which one it was.
  Variant Nil = VarFromObject(nullptr);
  EXPECT_TRUE(VarIsObject(Nil));
  EXPECT_FALSE(VarIsEmpty(Nil));
  EXPECT_EQ(VarToObject(Nil), nullptr);
  EXPECT_EQ(VarToObject(Variant()), nullptr);
  EXPECT_FALSE(VarIsObject(Variant()));
  // Apart from object references only Empty is accepted; a number or Null raises.
  EXPECT_THROW(VarToObject(5), EVariantError);
  EXPECT_THROW(VarToObject(Null()), EVariantError);
  V = 5;  // an object reference overwritten is gone
  EXPECT_FALSE(VarIsObject(V));
}

TEST(VariantTest, ArraysHoldTypedElements)
{
  // Bounds are given in pairs of lowest and highest index, both included, so this array has three
  // elements, all starting at 0.
  Variant A = VarArrayCreate({0, 2}, varInteger);
  EXPECT_EQ(VarType(A), varArray | varInteger);
  EXPECT_EQ(Describe(VarArrayGet(A, {1})), "Integer 0");
  VarArrayPut(A, "12", {1});  // converted to the element type
  EXPECT_EQ(Describe(VarArrayGet(A, {1})), "Integer 12");
  // Rounded half to even, as in VarAsType.
  VarArrayPut(A, 2.5, {2});
  EXPECT_EQ(Describe(VarArrayGet(A, {2})), "Integer 2");
  // The value is converted before anything is stored, so a value that cannot be converted leaves
  // the old element as it was.
  EXPECT_THROW(VarArrayPut(A, "abc", {1}), EVariantError);
  EXPECT_THROW(VarArrayPut(A, Null(), {1}), EVariantError);
  EXPECT_EQ(Describe(VarArrayGet(A, {1})), "Integer 12");  // a failed put changes nothing

  // New elements hold the zero value of their type. For the text types Zero is only the type name,
  // because Describe leaves out an empty text.
  struct Case { TVarType Type; const char* Zero; };
  for (const Case& C : {Case{varOleStr, "OleStr"}, Case{varString, "String"}, Case{varVariant, "Empty"},
                        Case{varBoolean, "Boolean False"}, Case{varCurrency, "Currency 0"}, Case{varDate, "Date 12/30/1899"},
                        Case{varSingle, "Single 0"}, Case{varByte, "Byte 0"}, Case{varUnknown, "Unknown"}})
    EXPECT_EQ(Describe(VarArrayGet(VarArrayCreate({1, 1}, C.Type), {1})), C.Zero) << TypeName(C.Type);

  // VarArrayOf numbers its elements from 0 and makes them Variants, so each keeps its own type,
  // even another array.
  Variant Of = VarArrayOf({1, "a", Null(), VarArrayOf({2, 3})});
  EXPECT_EQ(VarType(Of), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(Of, 1), 0);
  EXPECT_EQ(VarArrayHighBound(Of, 1), 3);
  EXPECT_EQ(Describe(VarArrayGet(Of, {1})), "String a");
  EXPECT_TRUE(VarIsNull(VarArrayGet(Of, {2})));
  EXPECT_EQ(VarArrayGet(VarArrayGet(Of, {3}), {1}), 3);

  // An empty list still has one dimension, 0..-1, so a loop from the low to the high bound does
  // not run at all.
  Variant None = VarArrayOf({});
  EXPECT_EQ(VarArrayDimCount(None), 1);
  EXPECT_EQ(VarArrayHighBound(None, 1), -1);
  EXPECT_THROW(VarArrayGet(None, {0}), EVariantError);
}

TEST(VariantTest, MultiDimensionalArraysCheckEveryBound)
{
  // Two pairs of bounds give two dimensions, 1..3 and -2..2, so 15 elements. The functions that
  // ask for a bound number the dimensions from 1.
  Variant A = VarArrayCreate({1, 3, -2, 2}, varVariant);
  EXPECT_EQ(VarArrayDimCount(A), 2);
  EXPECT_EQ(VarArrayLowBound(A, 1), 1);
  EXPECT_EQ(VarArrayHighBound(A, 1), 3);
  EXPECT_EQ(VarArrayLowBound(A, 2), -2);
  EXPECT_EQ(VarArrayHighBound(A, 2), 2);
  // Each element gets a value of its own, 8..12, 18..22 and 28..32, so two index pairs that reach
  // the same element, or swapped indices, show up when reading back.
  for (Integer I = 1; I <= 3; ++I)
    for (Integer J = -2; J <= 2; ++J) VarArrayPut(A, I * 10 + J, {I, J});
  for (Integer I = 1; I <= 3; ++I)
    for (Integer J = -2; J <= 2; ++J) EXPECT_EQ(VarArrayGet(A, {I, J}), I * 10 + J) << I << "," << J;

  struct Probe { Integer I, J; };
  // The first four probes lie just outside one bound. In the last two, an index minus its low
  // bound no longer fits 32 bits, so a check that subtracts first could be fooled.
  for (const Probe& P : {Probe{0, 0}, Probe{4, 0}, Probe{1, -3}, Probe{1, 3}, Probe{MinInt, 0}, Probe{MaxInt, MaxInt}}) {
    try {
      VarArrayGet(A, {P.I, P.J});
      ADD_FAILURE() << P.I << "," << P.J << " read";
    } catch (const EVariantError& E) {
      EXPECT_EQ(E.Message(), "Variant array index out of bounds");
    }
    EXPECT_THROW(VarArrayPut(A, 0, {P.I, P.J}), EVariantError);
  }
  EXPECT_THROW(VarArrayGet(A, {1}), EVariantError);         // too few indices
  EXPECT_THROW(VarArrayGet(A, {1, 0, 0}), EVariantError);   // too many
  // There is no dimension 0, and A has only two.
  EXPECT_THROW(VarArrayLowBound(A, 0), EVariantError);
  EXPECT_THROW(VarArrayHighBound(A, 3), EVariantError);

  // Redim changes the last dimension and keeps what stays.
  VarArrayRedim(A, 3);
  EXPECT_EQ(VarArrayHighBound(A, 2), 3);
  for (Integer I = 1; I <= 3; ++I) {
    for (Integer J = -2; J <= 2; ++J) EXPECT_EQ(VarArrayGet(A, {I, J}), I * 10 + J) << I << "," << J;
    // The elements added by the larger bound are Empty, as in a new varVariant array.
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(A, {I, 3})));
  }
  // The last dimension is now -2..-1. The element at (3, -1) still holds 3 * 10 - 1 = 29, and
  // index 0 has become out of bounds.
  VarArrayRedim(A, -1);
  EXPECT_EQ(VarArrayGet(A, {3, -1}), 29);
  EXPECT_THROW(VarArrayGet(A, {1, 0}), EVariantError);
  // A high bound one below the low one is allowed and means no elements; one step further, -4,
  // raises.
  VarArrayRedim(A, -3);  // no elements
  EXPECT_THROW(VarArrayGet(A, {1, -2}), EVariantError);
  EXPECT_THROW(VarArrayRedim(A, -4), EVariantError);
}

TEST(VariantTest, ArraysCopyOnWrite)
{
  Variant A = VarArrayOf({1, 2, 3});
  Variant B = A;
  // B shared its elements with A until now; the write gives B a copy, so A keeps its 2.
  VarArrayPut(B, 20, {1});
  EXPECT_EQ(VarArrayGet(A, {1}), 2);
  EXPECT_EQ(VarArrayGet(B, {1}), 20);
  Variant C = B;
  // Resizing separates the arrays just as writing does, so B still ends at index 2.
  VarArrayRedim(C, 5);
  EXPECT_EQ(VarArrayHighBound(B, 1), 2);
  EXPECT_EQ(VarArrayHighBound(C, 1), 5);

  // An array stored into itself holds its former contents.
  VarArrayPut(A, A, {0});
  // The stored element is the array as it was before the write, 1, 2, 3, and not a reference back
  // to A, which would make the array contain itself.
  Variant Inner = VarArrayGet(A, {0});
  EXPECT_TRUE(VarIsArray(Inner));
  EXPECT_EQ(VarArrayGet(Inner, {0}), 1);
  EXPECT_TRUE(VarIsArray(VarArrayGet(A, {0})));

  // Nested arrays are values too.
  Variant Outer = VarArrayOf({VarArrayOf({1, 2})});
  Variant Copy = Outer;
  Variant Row = VarArrayGet(Copy, {0});
  // Row is a copy of the inner array, so this write does not reach Copy until Row is put back on
  // the next line, and it never reaches Outer.
  VarArrayPut(Row, 9, {0});
  VarArrayPut(Copy, Row, {0});
  EXPECT_EQ(VarArrayGet(VarArrayGet(Outer, {0}), {0}), 1);
  EXPECT_EQ(VarArrayGet(VarArrayGet(Copy, {0}), {0}), 9);
}

TEST(VariantTest, ArrayErrors)
{
  // Valid bounds come in pairs, at least one pair, with the high bound no more than one below the
  // low. The type must be a plain element type, without array or by-reference flags.
  struct Case { std::vector<Integer> Bounds; TVarType Type; bool Valid; };
  // {0, -1} is a valid array without elements, but {5, 3} is two below and fails. In the last case
  // each dimension is small, yet 16385 * 16385 = 268468225 elements exceed the limit, so the
  // product has to be checked and not just each dimension.
  const Case Cases[] = {{{0, 2}, varInteger, true},   {{0, -1}, varInteger, true},  {{0}, varInteger, false},
                        {{}, varInteger, false},      {{5, 3}, varInteger, false},  {{0, 2}, varEmpty, false},
                        {{0, 2}, varNull, false},     {{0, 2}, varError, false},    {{0, 2}, TVarType(varArray | varInteger), false},
                        {{0, 2}, TVarType(varByRef | varInteger), false}, {{0, 2}, 0x42, false},
                        {{MinInt, MaxInt}, varByte, false},  // more elements than the limit
                        {{0, 1 << 14, 0, 1 << 14}, varByte, false}};
  for (const Case& C : Cases) {
    if (C.Valid) {
      // Streams the number of bounds and the type code, since a vector of bounds has no text of
      // its own.
      EXPECT_NO_THROW(VarArrayCreate(C.Bounds, C.Type)) << C.Bounds.size() << " " << C.Type;
      continue;
    }
    try {
      VarArrayCreate(C.Bounds, C.Type);
      ADD_FAILURE() << "created " << C.Bounds.size() << " " << C.Type;
    } catch (const EVariantError& E) {
      EXPECT_EQ(E.Message(), "Error creating variant array");
    }
  }
  // Empty and Null are refused like any other value that is no array; neither is treated as an
  // array without elements.
  for (const Variant& NotArray : {Variant(5), Variant(), Null(), Variant("a")}) {
    try {
      VarArrayDimCount(NotArray);
      ADD_FAILURE() << Describe(NotArray);
    } catch (const EVariantError& E) {
      EXPECT_EQ(E.Message(), "Variant is not an array");
    }
    EXPECT_THROW(VarArrayHighBound(NotArray, 1), EVariantError);
    EXPECT_THROW(VarArrayGet(NotArray, {0}), EVariantError);
    // Put and Redim change their argument, so they need a copy that is not const.
    Variant Target = NotArray;
    EXPECT_THROW(VarArrayPut(Target, 1, {0}), EVariantError);
    EXPECT_THROW(VarArrayRedim(Target, 1), EVariantError);
  }
}
