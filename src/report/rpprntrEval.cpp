/*
 * Turns report expression text into a queue of elements by recursive descent, then computes its
 * value by walking that queue. Prepare starts at the weakest operators and works down to single
 * factors; a level that finds an operator puts its element first and then compiles the text on
 * either side. Value rewinds the queue and asks the first element for its value, and operators,
 * negations and functions pull their operands from the same queue, so the shared read position
 * must move past exactly the elements that belong to them. For 2+3*4 the queue is + 2 * 3 4: the
 * plus reads 2, then the product 12, and gives 14. Prepare comes before SetAggregate and Value,
 * because it builds a new queue with aggregate mode off.
 */
#include "report/rpprntrEval.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpprntrFunctions.h"

CORVANE_PUBLISHED(TRPEvElement, C) {}
CORVANE_PUBLISHED(TRPEvElementOperator, C) {}
CORVANE_PUBLISHED(TRPEvElementNegate, C) {}
CORVANE_PUBLISHED(TRPEvElementConstant, C) {}
CORVANE_PUBLISHED(TRPEvElementString, C) {}
CORVANE_PUBLISHED(TRPEvElementFunction, C) {}
CORVANE_PUBLISHED(TRPEvElementArgumentEnd, C) {}
CORVANE_PUBLISHED(TRPEvElementDataField, C) {}
CORVANE_PUBLISHED(TRPEvElementError, C) {}
CORVANE_PUBLISHED(TRPFiFo, C) {}
CORVANE_PUBLISHED(TRPEvaluator, C) {}

String RPCutString(const String& S)
{
  // Fewer bytes than the limit can hold no more characters than it.
  return S.size() <= size_t(RPMaxStringChars) ? S : Utf8Left(S, RPMaxStringChars);
}

void TRPEvResult::SetString(const String& Value)
{
  Kind = resString;
  StrResult = RPCutString(Value);
}

using RPOp = TRPEvOperator;

// ---------------------------------------------------------------------------------------------------
// Evaluating

namespace {

// A float result: the error value when it overflowed (or was no number).
void SetFloatChecked(TRPEvResult& Result, double Value)
{
  if (std::isfinite(Value)) Result.SetFloat(Value);
  else Result.SetError();
}

// Integer arithmetic wraps at 32 bits, as the report engine's integers always have.
Integer Wrap(Int64 Value) { return Integer(static_cast<std::uint32_t>(static_cast<std::uint64_t>(Value))); }

// Uses only the less-than operator, so a NaN would come out as equal; ApplyFloat sorts NaNs out
// before it relies on this.
template <class T>
int Compare(const T& A, const T& B)
{
  return A < B ? -1 : B < A ? 1 : 0;
}

// The six comparisons on an order (Cmp < 0, = 0, > 0).
bool Compared(TRPEvOperator Op, int Cmp)
{
  switch (Op) {
    case RPOp::opLess: return Cmp < 0;
    case RPOp::opLessOrEqual: return Cmp <= 0;
    case RPOp::opGreater: return Cmp > 0;
    case RPOp::opGreaterOrEqual: return Cmp >= 0;
    case RPOp::opEqual: return Cmp == 0;
    // Stands for opUnequal, since callers test IsComparison first.
    default: return Cmp != 0;
  }
}

// Depends on the order of the enumeration: the six comparisons come first and opUnequal is the
// last of them. A new operator placed before it would be taken for a comparison.
bool IsComparison(TRPEvOperator Op) { return Op <= RPOp::opUnequal; }

void ApplyInteger(TRPEvOperator Op, Integer L, Integer R, TRPEvResult& Result)
{
  if (IsComparison(Op)) return Result.SetBoolean(Compared(Op, Compare(L, R)));
  switch (Op) {
    case RPOp::opPlus: return Result.SetInteger(Wrap(Int64(L) + R));
    case RPOp::opMinus: return Result.SetInteger(Wrap(Int64(L) - R));
    case RPOp::opMul: return Result.SetInteger(Wrap(Int64(L) * R));
    case RPOp::opDiv:
      if (R == 0) return Result.SetError();
      return Result.SetInteger(Wrap(Int64(L) / R));  // toward zero; the lowest integer by -1 wraps to itself
    // On integers "or" and "and" work on bits: 6 or 1 gives 7, 6 and 3 gives 2.
    case RPOp::opOr: return Result.SetInteger(L | R);
    case RPOp::opAnd: return Result.SetInteger(L & R);
    default: return Result.SetError();
  }
}

void ApplyFloat(TRPEvOperator Op, double L, double R, TRPEvResult& Result)
{
  if (IsComparison(Op)) {
    // Exact comparison; a NaN (only a field can give one) is unordered and unequal.
    const bool Ordered = !std::isnan(L) && !std::isnan(R);
    if (Op == RPOp::opUnequal) return Result.SetBoolean(!Ordered || L != R);
    return Result.SetBoolean(Ordered && Compared(Op, Compare(L, R)));
  }
  switch (Op) {
    case RPOp::opPlus: return SetFloatChecked(Result, L + R);
    case RPOp::opMinus: return SetFloatChecked(Result, L - R);
    case RPOp::opMul: return SetFloatChecked(Result, L * R);
    case RPOp::opDiv:
      // Tested apart from the overflow check, so that a zero divisor gives the error value without
      // dividing; negative zero matches too.
      if (R == 0.0) return Result.SetError();
      return SetFloatChecked(Result, L / R);
    default: return Result.SetError();
  }
}

void ApplyString(TRPEvOperator Op, const String& L, const String& R, TRPEvResult& Result)
{
  // Byte by byte, a shorter prefix first: std::string compares its bytes as unsigned characters.
  if (IsComparison(Op)) return Result.SetBoolean(Compared(Op, L.compare(R)));
  if (Op != RPOp::opPlus) return Result.SetError();
  // SetString applies the length limit to the joined text: two strings of 200 characters give one
  // of 255.
  Result.SetString(L + R);
}

void ApplyBoolean(TRPEvOperator Op, bool L, bool R, TRPEvResult& Result)
{
  // Booleans have no order here, so less, greater and the arithmetic operators give the error
  // value.
  switch (Op) {
    case RPOp::opEqual: return Result.SetBoolean(L == R);
    case RPOp::opUnequal: return Result.SetBoolean(L != R);
    case RPOp::opOr: return Result.SetBoolean(L || R);
    case RPOp::opAnd: return Result.SetBoolean(L && R);
    default: return Result.SetError();
  }
}

}  // namespace

void TRPEvElementOperator::Value(TRPFiFo& FiFo, TRPEvResult& Result)
{
  // Both operands are read even when the left one is an error or already decides the result.
  // Skipping one would leave its elements in the queue, and the next reader would take them for
  // its own operand.
  FiFo.Next(FLeft);
  FiFo.Next(FRight);
  TRPEvResultType Kind = FLeft.Kind;
  if (FLeft.Kind != FRight.Kind) {
    // An integer meets a float as a float; any other mix is an error.
    if (FLeft.Kind == resInteger && FRight.Kind == resFloat) FLeft.SetFloat(FLeft.IntResult), Kind = resFloat;
    else if (FLeft.Kind == resFloat && FRight.Kind == resInteger) FRight.SetFloat(FRight.IntResult);
    else Kind = resError;
  }
  // Two error operands have equal kinds and skip the mixing step above; they end in the default
  // case, so the error carries on.
  switch (Kind) {
    case resInteger: return ApplyInteger(Operator, FLeft.IntResult, FRight.IntResult, Result);
    case resFloat: return ApplyFloat(Operator, FLeft.FloatResult, FRight.FloatResult, Result);
    case resString: return ApplyString(Operator, FLeft.StrResult, FRight.StrResult, Result);
    case resBoolean: return ApplyBoolean(Operator, FLeft.BoolResult, FRight.BoolResult, Result);
    default: return Result.SetError();
  }
}

void TRPEvElementNegate::Value(TRPFiFo& FiFo, TRPEvResult& Result)
{
  // The operand is read straight into Result and then replaced by its opposite.
  FiFo.Next(Result);
  switch (Result.Kind) {
    // The lowest integer has no positive counterpart in 32 bits and wraps to itself.
    case resInteger: return Result.SetInteger(Wrap(-Int64(Result.IntResult)));
    case resFloat: return Result.SetFloat(-Result.FloatResult);
    case resBoolean: return Result.SetBoolean(!Result.BoolResult);
    default: return Result.SetError();
  }
}

void TRPEvElementFunction::GetArguments(TRPFiFo& FiFo)
{
  FArgCount = 0;
  // A nested call takes its own end mark while its Value runs, so the first mark seen here belongs
  // to this call.
  while (TRPEvElement* E = FiFo.Get()) {
    if (E->EndsArguments()) break;
    // Slots from earlier calls are reused and may still hold old values in their other fields;
    // Kind tells which field counts.
    if (FArgCount == FArgs.size()) FArgs.emplace_back();
    E->Value(FiFo, FArgs[FArgCount++]);
  }
}

void TRPEvElementFunction::Value(TRPFiFo& FiFo, TRPEvResult& Result)
{
  GetArguments(FiFo);
  // The arguments must be read first, and the aggregate fed before Calculate, so that the result
  // includes the current record.
  if (FiFo.Aggregate) Aggregate();
  Calculate(Result);
  // Makes Args() empty between calls while the slots stay allocated.
  FArgCount = 0;
}

void TRPEvElementDataField::Value(TRPFiFo&, TRPEvResult& Result)
{
  // A data set that makes its own fields makes new ones whenever it opens: fetch by index each time.
  if (DataSet->DefaultFields()) Field = DataSet->Field(FieldIndex);
  // Field is null when the data set had no field at that index, either at compile time or on the
  // fetch just made.
  if (Field) DataSet->FieldValue(Field, Result);
  else Result.SetError();
}

void TRPFiFo::Put(TRPEvElement* Element) { FItems.emplace_back(Element); }

// ---------------------------------------------------------------------------------------------------
// Compiling

namespace {

// From the weakest binding to the strongest, the order in which the text is split.
enum TLevel { lvRelational, lvAdditive, lvMultiplicative };

struct TFound {
  TRPEvOperator Op;
  // For "A or B" the scan matches at the blank, but this is 2, the offset of the word itself; the
  // blanks left on both sides are trimmed in CompileFactor.
  size_t At;      // byte offset of the operator
  size_t Length;  // its bytes
};

// Ignores the case of S only, so Word must be given in lower case.
bool NextIs(const String& S, size_t At, const char* Word)
{
  for (; *Word; ++Word, ++At)
    if (At >= S.size() || std::tolower(static_cast<unsigned char>(S[At])) != *Word) return false;
  return true;
}

// The leftmost operator of Level in S at depth 0 outside quotes, at a character position from 2 to the
// next-to-last and not beyond the 255th.
bool FindOperator(const String& S, TLevel Level, TFound& Found)
{
  // The last character is left out because an operator there would have no right operand.
  const Integer Last = std::min(Utf8CharCount(S) - 1, RPMaxStringChars);
  bool Quoted = false;
  Integer Depth = 0;
  Integer Position = 0;
  for (size_t I = 0; I < S.size(); I += size_t(Utf8CharLength(S, I))) {
    if (++Position > Last) return false;
    const char C = S[I];
    if (C == '\'') Quoted = !Quoted;
    if (Quoted || C == '\'') continue;
    if (C == '(') ++Depth;
    if (C == ')') --Depth;
    // A sign in first position belongs to the factor: -3+5 splits at the plus and gives 2.
    if (Depth != 0 || Position < 2) continue;
    const char Next = I + 1 < S.size() ? S[I + 1] : '\0';
    auto Take = [&](TRPEvOperator Op, size_t At, size_t Length) {
      Found = {Op, At, Length};
      return true;
    };
    switch (Level) {
      case lvRelational:
        // The second character is looked at first, otherwise "<=" would split as "<" and leave "="
        // at the start of the right side.
        if (C == '<') return Next == '>' ? Take(RPOp::opUnequal, I, 2) : Next == '=' ? Take(RPOp::opLessOrEqual, I, 2) : Take(RPOp::opLess, I, 1);
        if (C == '=') return Take(RPOp::opEqual, I, 1);
        if (C == '>') return Next == '=' ? Take(RPOp::opGreaterOrEqual, I, 2) : Take(RPOp::opGreater, I, 1);
        break;
      case lvAdditive:
        if (C == '+') return Take(RPOp::opPlus, I, 1);
        if (C == '-') return Take(RPOp::opMinus, I, 1);
        // The blanks on both sides keep a name such as Color from being split at its "or".
        if (C == ' ' && NextIs(S, I + 1, "or ")) return Take(RPOp::opOr, I + 1, 2);
        break;
      case lvMultiplicative:
        if (C == '*') return Take(RPOp::opMul, I, 1);
        if (C == '/') return Take(RPOp::opDiv, I, 1);
        if (C == ' ' && NextIs(S, I + 1, "and ")) return Take(RPOp::opAnd, I + 1, 3);
        break;
    }
  }
  return false;
}

// The byte offset of the first Separator in S at depth 0 outside quotes, from the first to the next-to-last
// character; npos when there is none.
size_t FindSeparator(const String& S, const String& Separator)
{
  bool Quoted = false;
  Integer Depth = 0;
  // Stepping by bytes is enough here, since the bytes of a multi-byte UTF-8 character never equal
  // a quote or a parenthesis.
  for (size_t I = 0; I + 1 < S.size(); ++I) {
    const char C = S[I];
    if (C == '\'') Quoted = !Quoted;
    if (Quoted || C == '\'') continue;
    if (C == '(') ++Depth;
    if (C == ')') --Depth;
    // The depth test leaves the separators of nested calls to the compilation of those calls.
    if (Depth == 0 && S.compare(I, Separator.size(), Separator) == 0) return I;
  }
  return String::npos;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

}  // namespace

TRPEvaluator::~TRPEvaluator()
{
  if (FPrepared) Unprepare();
}

void TRPEvaluator::Prepare(const String& Expression)
{
  // Releases the earlier queue and clears FPrepared, so a failed compilation leaves the evaluator
  // unprepared rather than with its old expression.
  if (FPrepared) Unprepare();
  FFiFo = std::make_unique<TRPFiFo>();
  try {
    CompileRelational(Expression.empty() ? String("' '") : Expression);
  } catch (...) {
    // A conversion error can come after some elements were put; the partial queue is dropped, and
    // Value then gives the error value.
    FFiFo.reset();
    throw;
  }
  FPrepared = true;
}

void TRPEvaluator::Unprepare()
{
  FFiFo.reset();
  FPrepared = false;
}

void TRPEvaluator::Value(TRPEvResult& Result)
{
  if (!FFiFo) return Result.SetError();
  // Rewinding lets the same queue be evaluated again for the next record.
  FFiFo->Start();
  FFiFo->Next(Result);
}

TRPEvResult TRPEvaluator::Value()
{
  TRPEvResult Result;
  Value(Result);
  return Result;
}

void TRPEvaluator::Reset()
{
  if (!FFiFo) return;
  // The queue is flat, so aggregates nested inside other calls are reached as well.
  for (auto& E : FFiFo->Items()) E->Reset();
}

bool TRPEvaluator::IsAggregate() const
{
  if (!FFiFo) return false;
  for (auto& E : FFiFo->Items())
    if (E->IsAggregate) return true;
  return false;
}

void TRPEvaluator::SetAggregate(bool Value)
{
  // The mode lives in the queue: without one the call has no effect, and the next Prepare loses
  // the setting.
  if (FFiFo) FFiFo->Aggregate = Value;
}

// Relational -> Additive [RelOp Additive]   (a second operator on the right is no operator)
void TRPEvaluator::CompileRelational(const String& Text)
{
  TFound F;
  if (!FindOperator(Text, lvRelational, F)) return CompileAdditive(Text);
  // Put before the operands are compiled, which is what gives the queue its prefix order.
  Put(new TRPEvElementOperator(F.Op));
  CompileAdditive(Text.substr(0, F.At));
  // The right side skips the relational level, so in 1<2<3 the text "2<3" reaches CompileNumber
  // and becomes an error element.
  CompileAdditive(Text.substr(F.At + F.Length));
}

// Additive -> Multiplicative [AddOp Additive]   (split at the first operator: a-b-c is a-(b-c))
void TRPEvaluator::CompileAdditive(const String& Text)
{
  TFound F;
  if (!FindOperator(Text, lvAdditive, F)) return CompileMultiplicative(Text);
  Put(new TRPEvElementOperator(F.Op));
  CompileMultiplicative(Text.substr(0, F.At));
  // The right side is compiled at this same level and so is computed first: 10-4-3 gives 10-(4-3),
  // which is 9.
  CompileAdditive(Text.substr(F.At + F.Length));
}

// Multiplicative -> Factor [MulOp Multiplicative]
void TRPEvaluator::CompileMultiplicative(const String& Text)
{
  TFound F;
  if (!FindOperator(Text, lvMultiplicative, F)) return CompileFactor(Text);
  Put(new TRPEvElementOperator(F.Op));
  CompileFactor(Text.substr(0, F.At));
  // Groups to the right as well: 100/10/2 is 100/(10/2), which gives 20.
  CompileMultiplicative(Text.substr(F.At + F.Length));
}

// Factor -> 'not' Factor | Number | Call | '[' Field ']' | '\'' Text '\'' | '(' Relational ')' | ('+'|'-') Factor
void TRPEvaluator::CompileFactor(const String& Text)
{
  const String S = Trim(Text);
  // A missing operand still gets an element, so the operator before it finds two values in the
  // queue.
  if (S.empty()) return Put(new TRPEvElementError);
  if (NextIs(S, 0, "not")) {
    // Comparisons were split off before this point, so "not [A] = [B]" negates [A] and then
    // compares.
    Put(new TRPEvElementNegate);
    return CompileFactor(S.substr(3));
  }
  const char First = S.front();
  // The length test keeps a lone quote from serving as both the opening and the closing one.
  auto Enclosed = [&](char Last) { return S.size() >= 2 && S.back() == Last; };
  const String Inner = S.size() >= 2 ? S.substr(1, S.size() - 2) : String();
  if (IsDigit(First)) return CompileNumber(S);
  if (IsLetter(First)) return CompileCall(S);
  switch (First) {
    case '[':
      if (Enclosed(']')) return CompileFieldRef(Inner);
      break;
    case '\'':
      if (Enclosed('\'')) return Put(new TRPEvElementString(Inner));
      break;
    case '(':
      // Parentheses start again at the weakest level, so any operator may stand inside them.
      if (Enclosed(')')) return CompileRelational(Inner);
      break;
    case '+': return CompileFactor(S.substr(1));
    case '-':
      Put(new TRPEvElementNegate);
      return CompileFactor(S.substr(1));
  }
  // Reached by a bracket, quote or parenthesis without its partner at the end, and by a first
  // character that starts no factor.
  Put(new TRPEvElementError);
}

// Number -> digits, then only "+-.0123456789Ee" (any of which makes it a float)
void TRPEvaluator::CompileNumber(const String& Text)
{
  String S = Utf8Left(Text, RPMaxStringChars);
  size_t I = 0;
  while (I < S.size() && IsDigit(S[I])) ++I;
  // Anything after the leading digits makes a float: 12 is an integer, 12.0 is not, so 7/2 gives 3
  // and 7.0/2 gives 3.5.
  const bool IsFloat = I < S.size();
  for (; I < S.size(); ++I)
    if (!std::strchr("+-.0123456789Ee", S[I])) return Put(new TRPEvElementError);
  TRPEvResult Value;
  if (!IsFloat) {
    Value.SetInteger(StrToInt(S));
  } else {
    // Expressions are written with a point, while StrToFloat expects the separator of the current
    // format settings.
    if (FormatSettings.DecimalSeparator != '.')
      for (char& C : S)
        if (C == '.') C = FormatSettings.DecimalSeparator;
    const Extended V = StrToFloat(S);
    // A Double holds the value: one beyond its range is a number it cannot read.
    if (!(std::fabs(V) <= std::numeric_limits<double>::max()))
      throw EConvertError(Format("'%s' is not a valid floating point value", {S}));
    Value.SetFloat(double(V));
  }
  Put(new TRPEvElementConstant(Value));
}

// Call -> Name ['(' Args ')']
void TRPEvaluator::CompileCall(const String& Text)
{
  const size_t Open = Text.find('(');
  if (Open == String::npos) return CompileFunction(Text, String());
  if (Text.back() != ')') return CompileFunction(String(), String());
  // In SUM([Qty]) the parenthesis is at 3 and the length is 10, so the arguments are the 5 bytes
  // from offset 4: [Qty].
  CompileFunction(Text.substr(0, Open), Text.substr(Open + 1, Text.size() - Open - 2));
}

void TRPEvaluator::CompileFunction(const String& Name, const String& Args)
{
  // The element is held here until it is put, so it is freed when the name turns out to be a
  // field.
  std::unique_ptr<TRPEvElement> Element(RPFunctionLibrary ? RPFunctionLibrary->GetFunction(UpperCase(Name))
                                                          : new TRPEvElementError);
  const bool Found = !dynamic_cast<TRPEvElementError*>(Element.get());
  // The function library is asked first, so a function hides a field of the same name.
  if (!Found && Args.empty()) return CompileFieldRef(Name);  // Amount, Customer.Name
  Put(Element.release());
  // The single error element stands for the whole call, end mark included, and whoever reads it
  // moves on to the right element.
  if (!Found) return;  // a call of a function nobody knows: its arguments are not compiled
  String Rest = Args;
  for (;;) {
    const size_t At = FindSeparator(Rest, ArgSeparator);
    if (At == String::npos) break;
    CompileRelational(Rest.substr(0, At));
    Rest.erase(0, At + ArgSeparator.size());
  }
  // The text after the last separator is the last argument; an empty list compiles no argument.
  if (!Rest.empty()) CompileRelational(Rest);
  // Needed even without arguments, as GetArguments would otherwise take the elements that follow
  // the call.
  Put(new TRPEvElementArgumentEnd);
}

void TRPEvaluator::CompileFieldRef(const String& Name)
{
  if (DataSets.empty()) return Put(new TRPEvElementError);
  const size_t Dot = Name.find('.');
  // Customer.Name is looked up as field NAME in data set CUSTOMER; without a dot Table stays empty
  // and every data set is a candidate.
  const String Table = Dot == String::npos ? String() : AnsiUpperCase(Name.substr(0, Dot));
  const String FieldName = AnsiUpperCase(Dot == String::npos ? Name : Name.substr(Dot + 1));
  for (IRPDataSet* DataSet : DataSets) {
    if (!DataSet) continue;
    if (!Table.empty() && AnsiUpperCase(DataSet->ComponentName()) != Table) continue;
    const Integer Index = DataSet->FindField(FieldName);
    // The first data set that has the field wins, so the order of DataSets decides between equal
    // names.
    if (Index >= 0) return Put(new TRPEvElementDataField(DataSet, Index, DataSet->Field(Index)));
    if (!Table.empty()) break;  // only the first data set of that name is searched
  }
  // An unknown field does not stop the compilation; it shows as the error value when the
  // expression is evaluated.
  Put(new TRPEvElementError);
}
