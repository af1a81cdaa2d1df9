#pragma once
// Report expressions ([Amount] * 1.25, IF([Qty] > 0, 'yes', 'no'), SUM([Amount]), Customer.Name): compiled
// once into a queue of elements in prefix order (each operator before its two operands, each function
// before its arguments and their end mark) and evaluated once per record by walking the queue. Values are
// typed; an expression that is malformed or ill-typed never raises while it is evaluated, it gives the
// error value. Strings are UTF-8 and hold at most 255 characters. Portable.
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/rtl/System.h"

enum TRPEvResultType : Byte { resInteger, resFloat, resString, resBoolean, resError };

// The most characters a string value holds; longer ones are cut, never inside a character.
inline constexpr Integer RPMaxStringChars = 255;

// One value: its kind and the value of that kind.
struct TRPEvResult {
  TRPEvResultType Kind = resError;
  Integer IntResult = 0;
  double FloatResult = 0;
  bool BoolResult = false;
  String StrResult;

  void SetInteger(Integer Value)
  {
    Kind = resInteger;
    IntResult = Value;
  }
  void SetFloat(double Value)
  {
    Kind = resFloat;
    FloatResult = Value;
  }
  void SetBoolean(bool Value)
  {
    Kind = resBoolean;
    BoolResult = Value;
  }
  void SetString(const String& Value);  // cut to RPMaxStringChars
  void SetError() { Kind = resError; }
};

// S cut to RPMaxStringChars characters.
String RPCutString(const String& S);

// The evaluator's view of a data set: how field references find their fields and read them. The report
// engine's data sets give one; tests give an in-memory table.
class IRPDataSet {
public:
  virtual ~IRPDataSet() = default;
  virtual String ComponentName() = 0;
  // The index of the field named FieldName (upper-cased) in the data set, -1 when it has none.
  virtual Integer FindField(const String& FieldName) = 0;
  // True when the data set makes its fields itself each time it opens (it has no persistent fields): a
  // field found once is then fetched again by its index whenever it is read.
  virtual bool DefaultFields() = 0;
  // The field at Index as the data set holds it now; nullptr when there is none.
  virtual TObject* Field(Integer Index) = 0;
  // Field's current value (the error value for a field of a kind expressions cannot show).
  virtual void FieldValue(TObject* Field, TRPEvResult& Result) = 0;
};

class TRPFiFo;

// An element of a compiled expression.
class TRPEvElement : public TObject {
  CORVANE_CLASS(TRPEvElement, TObject, "rpprntr")
public:
  TRPEvElement() = default;
  // The element's value; operators and functions take their operands from FiFo.
  virtual void Value(TRPFiFo& FiFo, TRPEvResult& Result) = 0;
  // Restarts an aggregate.
  virtual void Reset() {}
  // True for the mark that ends a function's arguments.
  virtual bool EndsArguments() const { return false; }

  bool IsAggregate = false;
};

// Scoped: the Variant operators of the class library have the same names.
enum class TRPEvOperator : Byte {
  opLess, opLessOrEqual, opGreater, opGreaterOrEqual, opEqual, opUnequal, opPlus, opMinus, opOr, opMul, opDiv, opAnd
};

// A binary operator applied to the next two values of the queue.
class TRPEvElementOperator : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementOperator, TRPEvElement, "rpprntr")
public:
  explicit TRPEvElementOperator(TRPEvOperator AOperator) : Operator(AOperator) {}
  void Value(TRPFiFo& FiFo, TRPEvResult& Result) override;

  TRPEvOperator Operator;

private:
  TRPEvResult FLeft, FRight;
};

// Unary minus and "not": the next value's negative or opposite.
class TRPEvElementNegate : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementNegate, TRPEvElement, "rpprntr")
public:
  void Value(TRPFiFo& FiFo, TRPEvResult& Result) override;
};

// A number.
class TRPEvElementConstant : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementConstant, TRPEvElement, "rpprntr")
public:
  explicit TRPEvElementConstant(const TRPEvResult& AValue) : Constant(AValue) {}
  void Value(TRPFiFo&, TRPEvResult& Result) override { Result = Constant; }

  TRPEvResult Constant;
};

// A string literal.
class TRPEvElementString : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementString, TRPEvElement, "rpprntr")
public:
  explicit TRPEvElementString(const String& Text) { Constant.SetString(Text); }
  void Value(TRPFiFo&, TRPEvResult& Result) override { Result = Constant; }

  TRPEvResult Constant;
};

// A function call: its arguments follow it in the queue, ended by a TRPEvElementArgumentEnd. Value
// evaluates every argument (IF evaluates both branches), feeds an aggregate when the queue is in aggregate
// mode, and gives Calculate's result.
class TRPEvElementFunction : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementFunction, TRPEvElement, "rpprntr")
public:
  void Value(TRPFiFo& FiFo, TRPEvResult& Result) override;
  virtual void Aggregate() {}
  virtual void Calculate(TRPEvResult& Result) { Result.SetError(); }

protected:
  // Evaluates the arguments that follow in FiFo up to their end mark.
  void GetArguments(TRPFiFo& FiFo);
  // The arguments of the call being evaluated.
  std::span<const TRPEvResult> Args() const { return {FArgs.data(), FArgCount}; }

private:
  std::vector<TRPEvResult> FArgs;  // kept between calls so that their strings keep their memory
  size_t FArgCount = 0;
};

class TRPEvElementArgumentEnd : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementArgumentEnd, TRPEvElement, "rpprntr")
public:
  void Value(TRPFiFo&, TRPEvResult& Result) override { Result.SetError(); }
  bool EndsArguments() const override { return true; }
};

// A field of a data set: its current value.
class TRPEvElementDataField : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementDataField, TRPEvElement, "rpprntr")
public:
  TRPEvElementDataField(IRPDataSet* ADataSet, Integer AFieldIndex, TObject* AField)
      : DataSet(ADataSet), FieldIndex(AFieldIndex), Field(AField)
  {
  }
  void Value(TRPFiFo& FiFo, TRPEvResult& Result) override;

  IRPDataSet* DataSet;
  Integer FieldIndex;
  TObject* Field;
};

class TRPEvElementError : public TRPEvElement {
  CORVANE_CLASS(TRPEvElementError, TRPEvElement, "rpprntr")
public:
  void Value(TRPFiFo&, TRPEvResult& Result) override { Result.SetError(); }
};

// The compiled queue: the elements in the order they were put, and a read position.
class TRPFiFo : public TObject {
  CORVANE_CLASS(TRPFiFo, TObject, "rpprntr")
public:
  TRPFiFo() = default;
  void Start() { FPosition = 0; }
  void Put(TRPEvElement* Element);  // the queue owns it from then on
  // The element at the position, moving past it; nullptr at the end.
  TRPEvElement* Get() { return FPosition < FItems.size() ? FItems[FPosition++].get() : nullptr; }
  // The next element's value; the error value when the queue has ended.
  void Next(TRPEvResult& Result)
  {
    if (TRPEvElement* E = Get()) E->Value(*this, Result);
    else Result.SetError();
  }
  const std::vector<std::unique_ptr<TRPEvElement>>& Items() const { return FItems; }

  bool Aggregate = false;

private:
  std::vector<std::unique_ptr<TRPEvElement>> FItems;
  size_t FPosition = 0;
};

// Compiles one expression (Prepare) and evaluates it (Value).
class TRPEvaluator : public TObject {
  CORVANE_CLASS(TRPEvaluator, TObject, "rpprntr")
public:
  TRPEvaluator() = default;
  ~TRPEvaluator() override;

  // Compiles Expression ("' '" when empty). Only the class library's conversion error (EConvertError) for
  // a number it cannot read can leave it; every other fault compiles to the error value.
  void Prepare(const String& Expression);
  void Unprepare();
  // The expression's value now. Only on a prepared evaluator.
  void Value(TRPEvResult& Result);
  TRPEvResult Value();
  // Restarts every aggregate.
  void Reset();
  bool IsAggregate() const;
  // In aggregate mode, each Value feeds one record to the aggregates.
  void SetAggregate(bool Value);

  bool Prepared() const { return FPrepared; }
  TRPFiFo* FiFo() const { return FFiFo.get(); }
  // The data sets field references are resolved against, in search order (not owned).
  std::vector<IRPDataSet*> DataSets;

protected:
  // How a call Name(Args) and a bare name compile; descendants may replace them.
  virtual void CompileFunction(const String& Name, const String& Args);
  virtual void CompileFieldRef(const String& Name);
  void Put(TRPEvElement* Element) { FFiFo->Put(Element); }
  // The three operator levels and the factor.
  void CompileRelational(const String& Text);
  void CompileAdditive(const String& Text);
  void CompileMultiplicative(const String& Text);
  void CompileFactor(const String& Text);

private:
  void CompileNumber(const String& Text);
  void CompileCall(const String& Text);

  std::unique_ptr<TRPFiFo> FFiFo;
  bool FPrepared = false;
};
