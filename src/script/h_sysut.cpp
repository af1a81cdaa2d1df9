#include "script/h_sysut.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"

namespace {

using Args = TNativeArgs;

String Str(const Variant& V) { return String(V); }
Integer Int(const Variant& V) { return Integer(V); }

// --- Format over a list: the run-time library's Format takes a fixed argument list, so one caller per
// argument count is made here, up to a bound that no script list of sensible size reaches.
constexpr size_t MaxFormatArgs = 100;

template <size_t... I>
String FormatN(const String& Fmt, const TVarRec* Recs, std::index_sequence<I...>)
{
  return Format(Fmt, {Recs[I]...});
}

using TFormatCaller = String (*)(const String&, const TVarRec*);

template <size_t... N>
constexpr std::array<TFormatCaller, sizeof...(N)> MakeFormatCallers(std::index_sequence<N...>)
{
  return {[](const String& Fmt, const TVarRec* Recs) {
    return FormatN(Fmt, Recs, std::make_index_sequence<N>());
  }...};
}

String FormatList(const String& Fmt, const Variant& List)
{
  static constexpr auto Callers = MakeFormatCallers(std::make_index_sequence<MaxFormatArgs + 1>());
  std::vector<Variant> Items = ListElements(List);
  if (Items.size() > MaxFormatArgs) throw EConvertError("Format takes at most 100 arguments");
  // Each element goes to Format as the typed argument its value is, so %d takes an integer element and %f
  // a real one, as a compiled call's arguments would.
  std::vector<String> Texts;
  Texts.reserve(Items.size());  // never reallocated: the records point into it
  std::vector<TVarRec> Recs;
  Recs.reserve(Items.size());
  for (const Variant& Item : Items) {
    switch (Item.VType()) {
      case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
        Recs.emplace_back(Integer(Item));
        break;
      case varLongWord: case varInt64: Recs.emplace_back(Int64(Item)); break;
      case varSingle: case varDouble: case varDate: Recs.emplace_back(Extended(double(Item))); break;
      case varCurrency: Recs.emplace_back(Currency(Item)); break;
      case varBoolean: Recs.emplace_back(bool(Item)); break;
      default:
        if (VarIsObject(Item) || VarIsArray(Item)) {
          Recs.emplace_back(Item);  // Format refuses it with its own message
        } else {
          Texts.push_back(VarToStr(Item));
          Recs.emplace_back(Texts.back());
        }
    }
  }
  return Callers[Items.size()](Fmt, Recs.data());
}

// A date argument: text is read with StrToDate, anything else taken as a number of days.
TDateTime DateArg(const Variant& V)
{
  if (V.VType() == varString || V.VType() == varOleStr) return StrToDate(Str(V));
  return double(V);
}

// Val's reading of a real: blanks, sign, digits, fraction, exponent. Gives the number of characters read
// and whether they form a number.
bool ParseReal(const String& S, size_t& Used, double& Value)
{
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  size_t Start = I;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  size_t Digits = 0;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  if (I < S.size() && S[I] == '.') {
    ++I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  }
  if (Digits == 0) {
    Used = I;
    return false;
  }
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    size_t E = I + 1;
    if (E < S.size() && (S[E] == '+' || S[E] == '-')) ++E;
    size_t ExpDigits = 0;
    while (E < S.size() && S[E] >= '0' && S[E] <= '9') ++E, ++ExpDigits;
    if (ExpDigits == 0) {
      Used = E;
      return false;
    }
    I = E;
  }
  Used = I;
  const char* First = S.data() + Start;
  if (*First == '+') ++First;  // from_chars takes no plus sign
  auto [End, Error] = std::from_chars(First, S.data() + I, Value);
  if (Error == std::errc::result_out_of_range) throw EConvertError("'" + S + "' is out of range");
  return End == S.data() + I;
}

// --- The natives

void IntToHexNative(TObject*, Args& A, Variant& Result) { Result = IntToHex(Int(A[0]), Int(A[1])); }
void IntToStrNative(TObject*, Args& A, Variant& Result) { Result = IntToStr(Int64(Int(A[0]))); }
void FormatNative(TObject*, Args& A, Variant& Result) { Result = FormatList(Str(A[0]), A[1]); }
void AnsiUpperCaseNative(TObject*, Args& A, Variant& Result) { Result = AnsiUpperCase(Str(A[0])); }
void AnsiLowerCaseNative(TObject*, Args& A, Variant& Result) { Result = AnsiLowerCase(Str(A[0])); }
void FloatToStrNative(TObject*, Args& A, Variant& Result) { Result = FloatToStr(Extended(double(A[0]))); }
void AnsiCompareStrNative(TObject*, Args& A, Variant& Result)
{
  Result = AnsiCompareStr(Str(A[0]), Str(A[1]));
}

void AnsiCompareTextNative(TObject*, Args& A, Variant& Result)
{
  Result = AnsiCompareText(Str(A[0]), Str(A[1]));
}
void TrimNative(TObject*, Args& A, Variant& Result) { Result = Trim(Str(A[0])); }
void TrimLeftNative(TObject*, Args& A, Variant& Result) { Result = TrimLeft(Str(A[0])); }
void TrimRightNative(TObject*, Args& A, Variant& Result) { Result = TrimRight(Str(A[0])); }

// Val(S, V, Code): V gets an integer when the number has no fractional part and fits one, else the real;
// Code the 1-based position of the first character that is no part of the number, 0 when all of S is.
void ValNative(TObject*, Args& A, Variant&)
{
  String S = Str(A[0]);
  size_t Used = 0;
  double Value = 0;
  bool Ok = ParseReal(S, Used, Value);
  if (!Ok || Used < S.size() || S.empty()) {
    A[1] = 0;
    A[2] = Integer(std::min(Used, S.size()) + 1);
    return;
  }
  if (Value == double(Int64(Value)) && Value >= -2147483648.0 && Value <= 2147483647.0)
    A[1] = Integer(Value);
  else
    A[1] = Value;
  A[2] = 0;
}

void DateNative(TObject*, Args&, Variant& Result) { Result = VarFromDateTime(Date()); }
void TimeNative(TObject*, Args&, Variant& Result) { Result = VarFromDateTime(Time()); }
void NowNative(TObject*, Args&, Variant& Result) { Result = VarFromDateTime(Now()); }
void StrToDateNative(TObject*, Args& A, Variant& Result) { Result = VarFromDateTime(StrToDate(Str(A[0]))); }
void DateToStrNative(TObject*, Args& A, Variant& Result) { Result = DateToStr(DateArg(A[0])); }

void DecodeDateNative(TObject*, Args& A, Variant&)
{
  Word Y, M, D;
  DecodeDate(DateArg(A[0]), Y, M, D);
  A[1] = Integer(Y);
  A[2] = Integer(M);
  A[3] = Integer(D);
}

void EncodeDateNative(TObject*, Args& A, Variant& Result)
{
  auto WordArg = [](const Variant& V) {
    Integer I = Int(V);
    if (I < 0 || I > 65535) throw EConvertError("Invalid argument to date encode");
    return Word(I);
  };
  Result = VarFromDateTime(EncodeDate(WordArg(A[0]), WordArg(A[1]), WordArg(A[2])));
}

void FormatDateTimeNative(TObject*, Args& A, Variant& Result)
{
  TDateTime D = DateArg(A[1]);
  A[1] = VarFromDateTime(D);  // as the class library's binding does; a value parameter, so no script sees it
  Result = FormatDateTime(Str(A[0]), D);
}

void StrToIntNative(TObject*, Args& A, Variant& Result) { Result = StrToInt(Str(A[0])); }
void StrToFloatNative(TObject*, Args& A, Variant& Result) { Result = double(StrToFloat(Str(A[0]))); }
void FormatFloatNative(TObject*, Args& A, Variant& Result)
{
  Result = FormatFloat(Str(A[0]), Extended(double(A[1])));
}

}  // namespace

void RegisterSysUtilsNatives()
{
  RegisterFunc("IntToHex", IntToHexNative, {pkValue, pkValue});
  RegisterFunc("IntToStr", IntToStrNative, {pkValue});
  RegisterFunc("Format", FormatNative, {pkValue, pkList});
  RegisterFunc("AnsiUpperCase", AnsiUpperCaseNative, {pkValue});
  RegisterFunc("AnsiLowerCase", AnsiLowerCaseNative, {pkValue});
  RegisterFunc("FloatToStr", FloatToStrNative, {pkValue});
  RegisterFunc("AnsiCompareStr", AnsiCompareStrNative, {pkValue, pkValue});
  RegisterFunc("AnsiCompareText", AnsiCompareTextNative, {pkValue, pkValue});
  RegisterFunc("Trim", TrimNative, {pkValue});
  RegisterFunc("TrimLeft", TrimLeftNative, {pkValue});
  RegisterFunc("TrimRight", TrimRightNative, {pkValue});
  RegisterProc("Val", ValNative, {pkValue, pkVar, pkVar});
  RegisterFunc("Date", DateNative, {pkNone});
  RegisterFunc("Time", TimeNative, {pkNone});
  RegisterFunc("Now", NowNative, {pkNone});
  RegisterFunc("StrToDate", StrToDateNative, {pkValue});
  RegisterFunc("DateToStr", DateToStrNative, {pkValue});
  RegisterProc("DecodeDate", DecodeDateNative, {pkValue, pkVar, pkVar, pkVar});
  RegisterFunc("EncodeDate", EncodeDateNative, {pkValue, pkValue, pkValue});
  RegisterFunc("FormatDateTime", FormatDateTimeNative, {pkValue, pkValue});
  RegisterFunc("StrToInt", StrToIntNative, {pkValue});
  RegisterFunc("StrToFloat", StrToFloatNative, {pkValue});
  RegisterFunc("FormatFloat", FormatFloatNative, {pkValue, pkValue});
}
