/*
 * Keeps the functions that report expressions call by name, together with the elements that
 * compute them. GetFunction makes a new element for each lookup, so an aggregate can hold its
 * running state in its own fields. Plain functions only override Calculate; SUM, AVERAGE, MAX and
 * MIN also take in values through Aggregate and start over through Reset, while COUNT does its
 * counting in Value. A plain function given the wrong number or kind of arguments sets an error
 * result and does not throw. InitializeRPFunctions has to come before RegisterRPFunction, which
 * goes straight to the global library.
 */
#include "report/rpprntrFunctions.h"

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpconst.h"
#include "report/rpprntrClock.h"

TRPFunctionLibrary* RPFunctionLibrary = nullptr;
String ArgSeparator = ",";

CORVANE_PUBLISHED(TRPLibraryEntry, C) {}
CORVANE_PUBLISHED(TRPLibrary, C) {}
CORVANE_PUBLISHED(TRPFunctionLibrary, C) {}

// Appends without looking for the name. GetFunction stops at the first match, so a second entry
// under a name already taken is listed but not found by name.
void TRPLibrary::Add(const String& Name, const String& Description, const String& Signature,
                     TRPEvElementFunctionClass ElementClass, const String& Vendor)
{
  auto Entry = std::make_unique<TRPLibraryEntry>();
  Entry->Name = Name;
  Entry->Description = Description;
  Entry->Signature = Signature;
  Entry->ElementClass = ElementClass;
  Entry->Vendor = Vendor;
  FEntries.push_back(std::move(Entry));
}

TRPLibraryEntry* TRPLibrary::GetEntry(Integer Index) const
{
  // The test for a negative index has to come before the cast to size_t. The entry returned still
  // belongs to the library.
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FEntries[size_t(Index)].get();
}

TRPEvElement* TRPLibrary::GetFunction(const String& Name) const
{
  for (const auto& Entry : FEntries)
    if (SameText(Entry->Name, Name)) return Entry->ElementClass.Create();
  // An unknown name gives an error element, not null, so the caller has an element to work with
  // either way.
  return new TRPEvElementError;
}

void RegisterRPFunction(TRPEvElementFunctionClass ElementClass, const String& Name, const String& Description,
                        const String& Vendor, const String& Signature)
{
  // Vendor and Signature arrive here in the opposite order to the one Add takes. Both are strings,
  // so a mix-up would compile.
  RPFunctionLibrary->Add(Name, Description, Signature, ElementClass, Vendor);
}

// ---------------------------------------------------------------------------------------------------
// The functions

namespace {

using TArgs = std::span<const TRPEvResult>;

bool Kinds(TArgs Args, std::initializer_list<TRPEvResultType> Expected)
{
  // The count is compared first, which keeps Args[I++] in range below. Kinds must match exactly:
  // an integer does not pass where a float is expected.
  if (Args.size() != Expected.size()) return false;
  size_t I = 0;
  for (TRPEvResultType K : Expected)
    if (Args[I++].Kind != K) return false;
  return true;
}

bool IsNumber(const TRPEvResult& R) { return R.Kind == resInteger || R.Kind == resFloat; }
// Call it only after IsNumber, since any kind but integer is read as a float. A 32-bit integer
// fits a double exactly.
double AsFloat(const TRPEvResult& R) { return R.Kind == resInteger ? double(R.IntResult) : R.FloatResult; }

}  // namespace

// A function that computes its result from its arguments alone.
#define RP_FUNCTION(Name)                                 \
  class Name : public TRPEvElementFunction {             \
    CORVANE_CLASS(Name, TRPEvElementFunction, "rpprntr") \
  public:                                                 \
    void Calculate(TRPEvResult& Result) override;        \
  };                                                      \
  CORVANE_PUBLISHED(Name, C) {}                           \
  void Name::Calculate(TRPEvResult& Result)

RP_FUNCTION(TRPEvIfFunction)
{
  TArgs A = Args();
  if (A.size() != 3 || A[0].Kind != resBoolean) return Result.SetError();
  // The arguments are already results here, so an error in the one not chosen does no harm. The
  // chosen one is copied with its kind: the same IF may give a number once and a string the next
  // time.
  Result = A[0].BoolResult ? A[1] : A[2];
}

RP_FUNCTION(TRPEvStrFunction)
{
  TArgs A = Args();
  if (A.size() != 1) return Result.SetError();
  switch (A[0].Kind) {
    case resInteger: return Result.SetString(IntToStr(A[0].IntResult));
    case resFloat: return Result.SetString(FloatToStr(A[0].FloatResult));
    case resBoolean: return Result.SetString(A[0].BoolResult ? "True" : "False");
    // Strings end up here too: STR takes numbers and Booleans only.
    default: return Result.SetError();
  }
}

RP_FUNCTION(TRPEvUpperFunction)
{
  if (!Kinds(Args(), {resString})) return Result.SetError();
  Result.SetString(AnsiUpperCase(Args()[0].StrResult));
}

RP_FUNCTION(TRPEvLowerFunction)
{
  if (!Kinds(Args(), {resString})) return Result.SetError();
  Result.SetString(AnsiLowerCase(Args()[0].StrResult));
}

RP_FUNCTION(TRPEvPrettyFunction)
{
  if (!Kinds(Args(), {resString})) return Result.SetError();
  const String& S = Args()[0].StrResult;
  // The length in bytes of the first character, so that a letter of several bytes is raised whole.
  // An empty string is not looked into. Only the start of the string is raised, not each word:
  // "hELLO wORLD" gives "Hello world".
  const size_t First = S.empty() ? 0 : size_t(Utf8CharLength(S, 0));
  Result.SetString(AnsiUpperCase(S.substr(0, First)) + AnsiLowerCase(S.substr(First)));
}

RP_FUNCTION(TRPEvTimeFunction)
{
  if (!Args().empty()) return Result.SetError();
  Result.SetString(TimeToStr(RPNow()));
}

RP_FUNCTION(TRPEvDateFunction)
{
  if (!Args().empty()) return Result.SetError();
  Result.SetString(DateToStr(RPNow()));
}

RP_FUNCTION(TRPEvCopyFunction)
{
  if (!Kinds(Args(), {resString, resInteger, resInteger})) return Result.SetError();
  const String& S = Args()[0].StrResult;
  // Raising the start leaves the count as it is: start -2 with count 2 on "abc" gives "ab".
  const Integer Start = std::max(Args()[1].IntResult, 1), Count = Args()[2].IntResult;
  // Characters, as Copy counts them: a start below 1 counts from the first.
  size_t From = 0;
  // Steps over Start - 1 characters, moving From by their bytes. In "éa1" a start of 3 takes From
  // through 0, 2 and 3, so the copy begins at "1". The test against the size ends the walk when
  // the start lies past the end, and the result is then empty.
  for (Integer I = 1; I < Start && From < S.size(); ++I) From += size_t(Utf8CharLength(S, From));
  Result.SetString(Count <= 0 || From >= S.size() ? String() : Utf8Left(S.substr(From), Count));
}

RP_FUNCTION(TRPEvTrue)
{
  if (!Args().empty()) return Result.SetError();
  Result.SetBoolean(true);
}

RP_FUNCTION(TRPEvFalse)
{
  if (!Args().empty()) return Result.SetError();
  Result.SetBoolean(false);
}

RP_FUNCTION(TRPEvIntFunction)
{
  TArgs A = Args();
  if (A.size() != 1 || !IsNumber(A[0])) return Result.SetError();
  if (A[0].Kind == resInteger) return Result.SetInteger(A[0].IntResult);
  // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2. Cutting before the range test lets
  // 2147483647.5 through as 2147483647.
  const double T = std::trunc(A[0].FloatResult);
  // A NaN fails both tests; an infinity or a value beyond the integers has no integer part to give.
  if (!(T >= -2147483648.0 && T <= 2147483647.0)) return Result.SetError();
  Result.SetInteger(Integer(T));
}

RP_FUNCTION(TRPEvFracFunction)
{
  TArgs A = Args();
  if (A.size() != 1 || !IsNumber(A[0])) return Result.SetError();
  if (A[0].Kind == resInteger) return Result.SetFloat(0.0);
  // An infinity less itself would be a NaN, so it is refused here. Finite values keep their sign:
  // -2.75 gives -0.75.
  if (!std::isfinite(A[0].FloatResult)) return Result.SetError();
  Result.SetFloat(A[0].FloatResult - std::trunc(A[0].FloatResult));
}

RP_FUNCTION(TRPEvSQRTFunction)
{
  TArgs A = Args();
  if (A.size() != 1 || !IsNumber(A[0])) return Result.SetError();
  const double X = AsFloat(A[0]);
  // Written as a negated test so that a NaN, which fails every comparison, is refused along with
  // the negative numbers.
  if (!(X >= 0) || !std::isfinite(X)) return Result.SetError();
  Result.SetFloat(std::sqrt(X));
}

RP_FUNCTION(TRPEvTypeOfFunction)
{
  // Kind is the index, so the names must stay in the order of TRPEvResultType, and a new kind
  // needs a name here. An argument that is an error gives the plain string "ERROR" and does not
  // pass the error on.
  static const char* const Names[] = {"INTEGER", "FLOAT", "STRING", "BOOLEAN", "ERROR"};
  if (Args().size() != 1) return Result.SetError();
  Result.SetString(Names[Args()[0].Kind]);
}

RP_FUNCTION(TRPEvFormatNumericFunction)
{
  TArgs A = Args();
  if (A.size() != 2 || A[0].Kind != resString || !IsNumber(A[1])) return Result.SetError();
  try {
    Result.SetString(FormatFloat(A[0].StrResult, AsFloat(A[1])));
  } catch (const Exception&) {
    Result.SetError();  // a mask the formatter refuses: evaluating never raises
  }
}

#undef RP_FUNCTION

// SUM: the running sum of the numbers fed to it. A float fed to an integer sum (or an integer to a float
// one) makes the sum a float holding both.
class TRPEvSumFunction : public TRPEvElementFunction {
  CORVANE_CLASS(TRPEvSumFunction, TRPEvElementFunction, "rpprntr")
public:
  TRPEvSumFunction() { IsAggregate = true; }
  void Reset() override
  {
    FAssigned = false;
    FSum.SetError();
  }
  // The first value decides the kind the sum starts with. After that a string turns the sum into
  // an error, which stays until Reset, while Booleans and errors are passed over. Fed 1, 2 and
  // 0.5, the sum is the integer 3 and then the float 3.5.
  void Aggregate() override
  {
    TArgs A = Args();
    if (A.size() != 1) return FSum.SetError();
    const TRPEvResult& X = A[0];
    if (!FAssigned) {
      FAssigned = true;
      if (IsNumber(X)) FSum = X;
      else FSum.SetError();
      return;
    }
    if (X.Kind == resString) return FSum.SetError();
    if (!IsNumber(X) || FSum.Kind == resError) return;
    // Two integers are added as unsigned numbers, because signed overflow is undefined in C++. A
    // sum past the top wraps: 2147483647 + 1 gives -2147483648.
    if (FSum.Kind == resInteger && X.Kind == resInteger)
      FSum.SetInteger(Integer(std::uint32_t(FSum.IntResult) + std::uint32_t(X.IntResult)));
    else FSum.SetFloat(AsFloat(FSum) + AsFloat(X));
  }
  void Calculate(TRPEvResult& Result) override
  {
    // With nothing fed since Reset the result is an error, not 0.
    if (FAssigned) Result = FSum;
    else Result.SetError();
  }

protected:
  TRPEvResult FSum;
  // Tells a sum not yet begun from one that has become an error; the kind of FSum is resError in
  // both cases after Reset.
  bool FAssigned = false;
};

// Builds on the sum of its base class and works out the average anew at every value fed, so
// Calculate only hands over FAverage.
class TRPEvAverageFunction : public TRPEvSumFunction {
  CORVANE_CLASS(TRPEvAverageFunction, TRPEvSumFunction, "rpprntr")
public:
  // An element that has been neither reset nor fed gives the integer 0; after Reset it gives an
  // error until a number is fed.
  TRPEvAverageFunction() { FAverage.SetInteger(0); }
  void Reset() override
  {
    TRPEvSumFunction::Reset();
    FCount = 0;
    FAverage.SetError();
  }
  void Aggregate() override
  {
    // The base must add the value before the division below. The result is a float even for
    // integers: 1 and 2 give 3 / 2 = 1.5.
    TRPEvSumFunction::Aggregate();
    ++FCount;
    if (IsNumber(FSum)) FAverage.SetFloat(AsFloat(FSum) / FCount);
    else FAverage.SetError();
  }
  void Calculate(TRPEvResult& Result) override { Result = FAverage; }

private:
  Integer FCount = 0;
  TRPEvResult FAverage;
};

// MAX and MIN: the first value fed is kept whole; later ones replace it when strictly greater (MAX) or
// lesser (MIN). Integers and floats compare by value across the two kinds; other kinds only with their own.
class TRPEvMaxFunction : public TRPEvElementFunction {
  CORVANE_CLASS(TRPEvMaxFunction, TRPEvElementFunction, "rpprntr")
public:
  TRPEvMaxFunction() { IsAggregate = true; }
  void Reset() override
  {
    FAssigned = false;
    FValue.SetError();
  }
  void Aggregate() override
  {
    TArgs A = Args();
    if (A.size() != 1) return FValue.SetError();
    const TRPEvResult& X = A[0];
    if (!FAssigned) {
      FAssigned = true;
      // Any kind is accepted as the first value. An error kept here stays until Reset, since Order
      // gives 0 for whatever is held against it.
      FValue = X;
      return;
    }
    if (Replaces(X)) FValue = X;
  }
  void Calculate(TRPEvResult& Result) override
  {
    if (FAssigned) Result = FValue;
    else Result.SetError();
  }

protected:
  // -1, 0 or 1 for X against the running value; 0 also where they cannot be compared.
  int Order(const TRPEvResult& X) const
  {
    if (IsNumber(FValue) && IsNumber(X)) {
      const double L = AsFloat(X), R = AsFloat(FValue);
      // Two integers are compared as integers; the second comparison yields 0 or 1 and so
      // completes the three-way answer.
      if (FValue.Kind == resInteger && X.Kind == resInteger) return X.IntResult < FValue.IntResult ? -1 : X.IntResult > FValue.IntResult;
      // A NaN is neither less nor greater, so it gives 0 and the running value stays.
      return L < R ? -1 : L > R ? 1 : 0;
    }
    if (FValue.Kind != X.Kind) return 0;
    if (X.Kind == resString) {
      // Strings go by character code and not by the rules of a language: "a" comes after "Z".
      const int C = X.StrResult.compare(FValue.StrResult);
      return C < 0 ? -1 : C > 0;
    }
    // False ranks below True.
    if (X.Kind == resBoolean) return int(X.BoolResult) - int(FValue.BoolResult);
    return 0;
  }
  // The one step in which MAX and MIN differ. The test is strict, so among equal values the first
  // is kept with its kind: 2 followed by 2.0 leaves the integer 2.
  virtual bool Replaces(const TRPEvResult& X) const { return Order(X) > 0; }

  TRPEvResult FValue;
  bool FAssigned = false;
};

class TRPEvMinFunction : public TRPEvMaxFunction {
  CORVANE_CLASS(TRPEvMinFunction, TRPEvMaxFunction, "rpprntr")
protected:
  bool Replaces(const TRPEvResult& X) const override { return Order(X) < 0; }
};

// COUNT: counts the records fed to it.
class TRPEvCountFunction : public TRPEvElementFunction {
  CORVANE_CLASS(TRPEvCountFunction, TRPEvElementFunction, "rpprntr")
public:
  TRPEvCountFunction() { IsAggregate = true; }
  void Reset() override { FCount = 0; }
  // Overrides Value itself, as there is no argument to collect. GetArguments runs first because
  // the test on Args() depends on it. The count rises only while FiFo.Aggregate is set; any other
  // evaluation just reads it.
  void Value(TRPFiFo& FiFo, TRPEvResult& Result) override
  {
    GetArguments(FiFo);
    if (!Args().empty()) return Result.SetError();
    if (FiFo.Aggregate) ++FCount;
    Result.SetInteger(FCount);
  }

private:
  Integer FCount = 0;
};

CORVANE_PUBLISHED(TRPEvSumFunction, C) {}
CORVANE_PUBLISHED(TRPEvAverageFunction, C) {}
CORVANE_PUBLISHED(TRPEvMaxFunction, C) {}
CORVANE_PUBLISHED(TRPEvMinFunction, C) {}
CORVANE_PUBLISHED(TRPEvCountFunction, C) {}

void InitializeRPFunctions()
{
  // A second call changes nothing, so the functions are not entered twice and those registered
  // since are kept.
  if (RPFunctionLibrary) return;
  RPFunctionLibrary = new TRPFunctionLibrary;
  ArgSeparator = ",";
  using namespace rpconst;
  const String Vendor = LoadStr(SVendor);
  struct TFunction {
    TRPEvElementFunctionClass Class;
    const char* Name;
    const char* Syntax;
    int Text;
    const char* Signature;
  };
  // The signature is only stored by the library. What a function accepts is decided by its own
  // element: STR is listed with N but takes a Boolean too.
  const TFunction Functions[] = {
      {RPFunctionClass<TRPEvIfFunction>(), "IF", "IF(<Exp>, <X>, <Y>)", SIfDescription, "5BVV"},
      {RPFunctionClass<TRPEvStrFunction>(), "STR", "STR(<X>)", SStrDescription, "7N"},
      {RPFunctionClass<TRPEvUpperFunction>(), "UPPER", "UPPER(<X>)", SUpperDescription, "7S"},
      {RPFunctionClass<TRPEvLowerFunction>(), "LOWER", "LOWER(<X>)", SLowerDescription, "7S"},
      {RPFunctionClass<TRPEvPrettyFunction>(), "PRETTY", "PRETTY(<X>)", SPrettyDescription, "7S"},
      {RPFunctionClass<TRPEvTimeFunction>(), "TIME", "TIME", STimeDescription, "1"},
      {RPFunctionClass<TRPEvDateFunction>(), "DATE", "DATE", SDateDescription, "1"},
      {RPFunctionClass<TRPEvCopyFunction>(), "COPY", "COPY(<X>, <St>,<Len>)", SCopyDescription, "7SNN"},
      {RPFunctionClass<TRPEvSumFunction>(), "SUM", "SUM(<X>)", SSumDescription, "3N"},
      {RPFunctionClass<TRPEvCountFunction>(), "COUNT", "COUNT", SCountDescription, "3"},
      {RPFunctionClass<TRPEvMaxFunction>(), "MAX", "MAX(<X>)", SMaxDescription, "3V"},
      {RPFunctionClass<TRPEvMinFunction>(), "MIN", "MIN(<X>)", SMinDescription, "3V"},
      {RPFunctionClass<TRPEvAverageFunction>(), "AVERAGE", "AVERAGE(<X>)", SAverageDescription, "3N"},
      {RPFunctionClass<TRPEvTrue>(), "TRUE", "TRUE", SBooleanDescription, "5"},
      {RPFunctionClass<TRPEvFalse>(), "FALSE", "FALSE", SBooleanDescription, "5"},
      {RPFunctionClass<TRPEvIntFunction>(), "INT", "INT(<X>)", SIntDescription, "2N"},
      {RPFunctionClass<TRPEvFracFunction>(), "FRAC", "FRAC(<X>)", SFracDescription, "2N"},
      {RPFunctionClass<TRPEvSQRTFunction>(), "SQRT", "SQRT(<X>)", SSqrtDescription, "2N"},
      {RPFunctionClass<TRPEvTypeOfFunction>(), "TYPEOF", "TYPEOF(<Exp>)", STypeOfDescription, "6N"},
      {RPFunctionClass<TRPEvFormatNumericFunction>(), "FORMATNUMERIC", "FORMATNUMERIC(<F>,<N>",
       SFormatNumericDescription, "7SN"},
  };
  // The texts are loaded once, here, and kept in the entries as syntax, "|" and description.
  for (const TFunction& F : Functions)
    RegisterRPFunction(F.Class, F.Name, String(F.Syntax) + "|" + LoadStr(F.Text), Vendor, F.Signature);
}

void FinalizeRPFunctions()
{
  // The entries go with the library, so pointers taken from GetEntry end here. The null below lets
  // InitializeRPFunctions build a new library.
  delete RPFunctionLibrary;
  RPFunctionLibrary = nullptr;
}
