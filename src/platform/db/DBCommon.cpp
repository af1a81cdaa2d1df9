// The filter expression parser and evaluator, and the SQL parameter scanner.
#include "platform/db/DBCommon.h"

#include <cmath>

#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

// Turns a filter text into an expression tree, tests records against it, and separately rewrites
// SQL with named parameters into text with question marks. A TFilterExpr parses once, resolving
// field names to indexes through a callback; Matches then walks the tree for one record, asking a
// second callback for values by index. Null travels through the tree as "unknown" and counts as no
// match at the end. Faults in a filter are raised as EDatabaseError naming the filter text.
// ParseSQL shares no state with the filter code.
void DatabaseError(const String& Message) { throw EDatabaseError(Message); }

void DatabaseErrorFmt(const String& Fmt, TVarRecs Args) { throw EDatabaseError(Fmt, Args); }

namespace DBCommonDetail {

// Add, Sub, Mul and Div must stay adjacent and in this order, because TEvaluator::Eval uses their
// distance from Add as an index into its operator table.
enum class TOp {
  Field, Const, And, Or, Not, Eq, Ne, Lt, Le, Gt, Ge, Like, In, IsNull, IsNotNull, Add, Sub, Mul, Div, Neg,
  Func
};

enum class TFunc { Upper, Lower, Trim, TrimLeft, TrimRight, Substring, Year, Month, Day, Hour, Minute, Second,
                   Date, Time, GetDate };

// Op decides which other members count. Args holds operands from left to right; for In, entry 0 is
// the tested value and the list starts at entry 1.
struct TExprNode {
  TOp Op;
  Variant Value;        // Const
  Integer Field = -1;   // Field
  TFunc Func = TFunc::Upper;
  bool Partial = false; // Eq/Ne against a constant ending in '*'
  std::vector<std::unique_ptr<TExprNode>> Args;
};

}  // namespace DBCommonDetail

using namespace DBCommonDetail;

namespace {

// Each level of parentheses takes four steps of the descent.
constexpr int MaxFilterDepth = 1000;

// Keywords arrive as Name. A QuotedName is not compared with them, so [not] or "and" can be used
// as field names.
enum class TTok { End, Name, QuotedName, String, Number, Symbol };

// Text has its delimiters removed and doubled quotes in strings undone.
struct TToken {
  TTok Kind = TTok::End;
  String Text;
};

// Reports a fault of the filter Text: the message names the filter.
[[noreturn]] void FilterError(const String& What, const String& Text)
{
  DatabaseErrorFmt(DBConsts::SExprInFilter, {What, Text});
}

// A recursive descent parser with one token of lookahead. FTok holds the first token not yet used,
// and a rule that returns leaves it just after its own part. The rules run from the loosest
// binding (OrExpr) to the tightest (Primary). The field callback is kept by reference and must
// outlive the parser.
class TFilterParser {
public:
  TFilterParser(const String& Text, TFilterOptions Options, const std::function<Integer(const String&)>& FieldIndex)
      : FText(Text), FOptions(Options), FFieldIndex(FieldIndex)
  {
    // Loads the first token, which the rules expect to find in FTok.
    Next();
  }

  std::unique_ptr<TExprNode> Parse()
  {
    // A text that is empty or only blanks is an error, not a filter that accepts every record.
    if (FTok.Kind == TTok::End) Fail(Format(DBConsts::SExprExpected, {String(DBConsts::SExprNothing)}));
    auto Root = OrExpr();
    // Something is left that no rule could use, such as the B in "A = 1 B".
    if (FTok.Kind != TTok::End) Fail(DBConsts::SExprTermination);
    return Root;
  }

private:
  [[noreturn]] void Fail(const String& What) { FilterError(What, FText); }

  String Describe() const
  {
    if (FTok.Kind == TTok::End) return DBConsts::SExprNothing;
    if (FTok.Kind == TTok::String) return "'" + FTok.Text + "'";
    return "'" + FTok.Text + "'";
  }

  void Next()
  {
    const String& S = FText;
    while (FPos < S.size() && (S[FPos] == ' ' || S[FPos] == '\t' || S[FPos] == '\r' || S[FPos] == '\n')) ++FPos;
    // The default kind is End, so running out of text needs no further step.
    FTok = {};
    if (FPos >= S.size()) return;
    char C = S[FPos];
    // The dot counts as part of a name, so Table.Field is one token. Bytes from 0x80 up let UTF-8
    // names through without decoding them.
    auto IsNameChar = [](char Ch) {
      return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9') || Ch == '_' ||
             Ch == '.' || Byte(Ch) >= 0x80;
    };
    if (C == '\'') {
      String Value;
      // A doubled quote stands for one quote: 'it''s' becomes it's. The loop ends at a single
      // quote or fails when the text runs out.
      for (++FPos;; ++FPos) {
        if (FPos >= S.size()) Fail(DBConsts::SExprStringError);
        if (S[FPos] == '\'') {
          if (FPos + 1 < S.size() && S[FPos + 1] == '\'') {
            Value += '\'';
            ++FPos;
            continue;
          }
          ++FPos;
          break;
        }
        Value += S[FPos];
      }
      FTok = {TTok::String, Value};
    } else if (C == '[' || C == '"') {
      char Close = C == '[' ? ']' : '"';
      // No escape exists here: the first closing mark ends the name.
      std::size_t End = S.find(Close, FPos + 1);
      if (End == String::npos) Fail(DBConsts::SExprNameError);
      FTok = {TTok::QuotedName, S.substr(FPos + 1, End - FPos - 1)};
      FPos = End + 1;
    } else if ((C >= '0' && C <= '9') || (C == '.' && FPos + 1 < S.size() && S[FPos + 1] >= '0' && S[FPos + 1] <= '9')) {
      std::size_t Start = FPos;
      while (FPos < S.size() && ((S[FPos] >= '0' && S[FPos] <= '9') || S[FPos] == '.')) ++FPos;
      if (FPos < S.size() && (S[FPos] == 'e' || S[FPos] == 'E')) {
        // An exponent counts only with a digit in it. "1e+5" is one number, while for "2e" the
        // position goes back and the tokens are the number 2 and the name e.
        std::size_t Save = FPos++;
        if (FPos < S.size() && (S[FPos] == '+' || S[FPos] == '-')) ++FPos;
        if (FPos < S.size() && S[FPos] >= '0' && S[FPos] <= '9') {
          while (FPos < S.size() && S[FPos] >= '0' && S[FPos] <= '9') ++FPos;
        } else {
          FPos = Save;
        }
      }
      FTok = {TTok::Number, S.substr(Start, FPos - Start)};
    } else if (IsNameChar(C)) {
      std::size_t Start = FPos;
      while (FPos < S.size() && IsNameChar(S[FPos])) ++FPos;
      FTok = {TTok::Name, S.substr(Start, FPos - Start)};
    } else {
      // Tried before single characters; otherwise "<=" would be split into "<" and "=".
      static const char* const Twos[] = {"<>", "<=", ">=", "!="};
      for (const char* Two : Twos)
        if (S.compare(FPos, 2, Two) == 0) {
          FTok = {TTok::Symbol, Two};
          FPos += 2;
          return;
        }
      if (String("=<>+-*/(),").find(C) == String::npos) {
        std::size_t Len = 1;
        while (FPos + Len < S.size() && (Byte(S[FPos + Len]) & 0xC0) == 0x80) ++Len;
        Fail(Format(DBConsts::SExprInvalidChar, {S.substr(FPos, Len)}));
      }
      FTok = {TTok::Symbol, String(1, C)};
      ++FPos;
    }
  }

  bool IsSymbol(const char* Sym) const { return FTok.Kind == TTok::Symbol && FTok.Text == Sym; }
  bool IsWord(const char* Word) const { return FTok.Kind == TTok::Name && SameText(FTok.Text, Word); }

  // Counts nesting for as long as it lives, so deep input raises an error before it can exhaust
  // the stack. OrExpr, NotExpr, Unary and Primary each hold one: 249 nested parentheses reach 4 *
  // 250 = 1000 and pass, and one more fails. If the constructor raises, the destructor does not
  // run and the count stays up, which does no harm as the whole parse is given up.
  struct TDepth {
    TFilterParser& P;
    explicit TDepth(TFilterParser& Parser) : P(Parser)
    {
      if (++P.FDepth > MaxFilterDepth) P.Fail(DBConsts::SExprTooDeep);
    }
    ~TDepth() { --P.FDepth; }
  };

  // Empty operands are left out, so Args.size() is the true number of operands.
  static std::unique_ptr<TExprNode> Node(TOp Op, std::unique_ptr<TExprNode> A = {}, std::unique_ptr<TExprNode> B = {})
  {
    auto N = std::make_unique<TExprNode>();
    N->Op = Op;
    if (A) N->Args.push_back(std::move(A));
    if (B) N->Args.push_back(std::move(B));
    return N;
  }

  // OrExpr -> AndExpr { 'or' AndExpr }
  std::unique_ptr<TExprNode> OrExpr()
  {
    TDepth Guard(*this);
    auto Left = AndExpr();
    while (IsWord("or")) {
      Next();
      // Groups to the left: "A or B or C" becomes (A or B) or C.
      Left = Node(TOp::Or, std::move(Left), AndExpr());
    }
    return Left;
  }

  // AndExpr -> NotExpr { 'and' NotExpr }
  std::unique_ptr<TExprNode> AndExpr()
  {
    // Binds tighter than "or": "A or B and C" becomes A or (B and C).
    auto Left = NotExpr();
    while (IsWord("and")) {
      Next();
      Left = Node(TOp::And, std::move(Left), NotExpr());
    }
    return Left;
  }

  // NotExpr -> 'not' NotExpr | Comparison
  std::unique_ptr<TExprNode> NotExpr()
  {
    TDepth Guard(*this);
    if (IsWord("not")) {
      Next();
      // Takes in the whole comparison after it, so "not A = 1" means not (A = 1). The recursion
      // allows repeated "not".
      return Node(TOp::Not, NotExpr());
    }
    return Comparison();
  }

  static bool IsNullConst(const TExprNode& N) { return N.Op == TOp::Const && VarIsNull(N.Value); }

  // Comparison -> Sum [ ('=' | '<>' | '<' | '<=' | '>' | '>=' | ['not'] 'like') Sum | 'is' ['not'] 'null'
  //               | ['not'] 'in' '(' Sum { ',' Sum } ')' ]
  std::unique_ptr<TExprNode> Comparison()
  {
    auto Left = Sum();
    if (IsWord("is")) {
      Next();
      bool Negated = IsWord("not");
      if (Negated) Next();
      if (!IsWord("null")) Fail(Format(DBConsts::SExprExpected, {Describe()}));
      Next();
      return Node(Negated ? TOp::IsNotNull : TOp::IsNull, std::move(Left));
    }
    bool Negated = false;
    if (IsWord("not")) {
      Next();
      Negated = true;
      // After an operand, "not" makes sense only in front of "like" or "in".
      if (!IsWord("like") && !IsWord("in")) Fail(DBConsts::SExprTermination);
    }
    if (IsWord("like")) {
      Next();
      auto N = Node(TOp::Like, std::move(Left), Sum());
      // Built as Not around Like, so a null operand stays unknown in the negated form too.
      return Negated ? Node(TOp::Not, std::move(N)) : std::move(N);
    }
    if (IsWord("in")) {
      Next();
      if (!IsSymbol("(")) Fail(Format(DBConsts::SExprExpected, {Describe()}));
      Next();
      auto N = Node(TOp::In, std::move(Left));
      for (;;) {
        // At least one item is required: for "in ()" Sum meets the ")" and fails.
        N->Args.push_back(Sum());
        if (IsSymbol(",")) {
          Next();
          continue;
        }
        if (!IsSymbol(")")) Fail(Format(DBConsts::SExprNoRParen, {Describe()}));
        Next();
        break;
      }
      return Negated ? Node(TOp::Not, std::move(N)) : std::move(N);
    }
    static const std::pair<const char*, TOp> Ops[] = {{"=", TOp::Eq},  {"<>", TOp::Ne}, {"!=", TOp::Ne},
                                                       {"<", TOp::Lt},  {"<=", TOp::Le}, {">", TOp::Gt},
                                                       {">=", TOp::Ge}};
    for (auto [Sym, Op] : Ops) {
      if (!IsSymbol(Sym)) continue;
      Next();
      auto Right = Sum();
      // A literal null turns the comparison into a null test, on either side: "A = null" becomes
      // IsNull and "null <> A" becomes IsNotNull on A. Ordering against null is refused.
      if (IsNullConst(*Left) || IsNullConst(*Right)) {
        if (Op != TOp::Eq && Op != TOp::Ne) Fail(DBConsts::SExprBadNullTest);
        auto& Tested = IsNullConst(*Left) ? Right : Left;
        return Node(Op == TOp::Eq ? TOp::IsNull : TOp::IsNotNull, std::move(Tested));
      }
      auto N = Node(Op, std::move(Left), std::move(Right));
      TExprNode& R = *N->Args[1];
      // Only a string constant on the right can ask for a prefix match, and foNoPartialCompare
      // turns this off. Name = 'Sm*' keeps 'Sm' and sets Partial; a lone '*' leaves an empty
      // prefix, which any string value begins with.
      if ((Op == TOp::Eq || Op == TOp::Ne) && !FOptions.Contains(foNoPartialCompare) && R.Op == TOp::Const &&
          VarIsStr(R.Value)) {
        String Text = VarToStr(R.Value);
        if (!Text.empty() && Text.back() == '*') {
          Text.pop_back();
          R.Value = Text;
          N->Partial = true;
        }
      }
      // One comparison per level: in "A = 1 = 2" the second "=" is left over and Parse rejects it.
      return N;
    }
    return Left;
  }

  // Sum -> Product { ('+' | '-') Product }
  std::unique_ptr<TExprNode> Sum()
  {
    auto Left = Product();
    while (IsSymbol("+") || IsSymbol("-")) {
      TOp Op = IsSymbol("+") ? TOp::Add : TOp::Sub;
      Next();
      // Groups to the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5.
      Left = Node(Op, std::move(Left), Product());
    }
    return Left;
  }

  // Product -> Unary { ('*' | '/') Unary }
  std::unique_ptr<TExprNode> Product()
  {
    auto Left = Unary();
    while (IsSymbol("*") || IsSymbol("/")) {
      TOp Op = IsSymbol("*") ? TOp::Mul : TOp::Div;
      Next();
      Left = Node(Op, std::move(Left), Unary());
    }
    return Left;
  }

  // Unary -> '-' Unary | Primary
  std::unique_ptr<TExprNode> Unary()
  {
    TDepth Guard(*this);
    if (IsSymbol("-")) {
      Next();
      // The sign belongs to the operand and not to the number token, so -2 * 3 is (-2) * 3.
      return Node(TOp::Neg, Unary());
    }
    return Primary();
  }

  std::unique_ptr<TExprNode> FieldNode(const String& Name)
  {
    // Names are resolved once, at parse time. The index kept in the node must mean the same field
    // to the callback later given to Matches.
    Integer Index = FFieldIndex ? FFieldIndex(Name) : -1;
    if (Index < 0) Fail(Format(DBConsts::SExprBadField, {Name}));
    auto N = Node(TOp::Field);
    N->Field = Index;
    return N;
  }

  // Primary -> Constant | FieldName | Function '(' [Sum { ',' Sum }] ')' | '(' OrExpr ')'
  std::unique_ptr<TExprNode> Primary()
  {
    TDepth Guard(*this);
    if (IsSymbol("(")) {
      Next();
      auto Inner = OrExpr();
      if (!IsSymbol(")")) Fail(Format(DBConsts::SExprNoRParen, {Describe()}));
      Next();
      return Inner;
    }
    if (FTok.Kind == TTok::String) {
      auto N = Node(TOp::Const);
      N->Value = FTok.Text;
      Next();
      return N;
    }
    if (FTok.Kind == TTok::Number) {
      auto N = Node(TOp::Const);
      Int64 I = 0;
      double D = 0;
      if (FTok.Text.find_first_of(".eE") == String::npos && TryStrToInt64(FTok.Text, I)) {
        // The smallest fitting type is used: 5 becomes a 32-bit Integer, 3000000000 an Int64.
        // Digits too long for Int64 fail the test above and are read as a float.
        N->Value = I >= -2147483648LL && I <= 2147483647LL ? Variant(Integer(I)) : Variant(I);
      } else {
        TFormatSettings Dot = FormatSettings;
        // Filter text uses the dot whatever the locale's decimal separator is.
        Dot.DecimalSeparator = '.';
        if (!TryStrToFloat(FTok.Text, D, Dot)) Fail(Format(DBConsts::SExprInvalidChar, {FTok.Text}));
        N->Value = D;
      }
      Next();
      return N;
    }
    if (FTok.Kind == TTok::QuotedName) {
      // Copied out because Next replaces FTok.
      String Name = FTok.Text;
      Next();
      return FieldNode(Name);
    }
    if (FTok.Kind == TTok::Name) {
      String Name = FTok.Text;
      // These words are constants when bare; a field with such a name has to be quoted.
      if (SameText(Name, "null") || SameText(Name, "true") || SameText(Name, "false")) {
        auto N = Node(TOp::Const);
        N->Value = SameText(Name, "null") ? Null() : Variant(SameText(Name, "true"));
        Next();
        return N;
      }
      Next();
      // Only a following "(" makes a name a function, so a field called Year can still be used.
      if (IsSymbol("(")) return Function(Name);
      return FieldNode(Name);
    }
    Fail(Format(DBConsts::SExprExpected, {Describe()}));
  }

  // Expects FTok at the "(". The name is matched without regard to case, and the argument count is
  // checked after the list has been read.
  std::unique_ptr<TExprNode> Function(const String& Name)
  {
    static const std::pair<const char*, TFunc> Funcs[] = {
        {"UPPER", TFunc::Upper},   {"LOWER", TFunc::Lower},       {"TRIM", TFunc::Trim},
        {"TRIMLEFT", TFunc::TrimLeft}, {"TRIMRIGHT", TFunc::TrimRight}, {"SUBSTRING", TFunc::Substring},
        {"YEAR", TFunc::Year},     {"MONTH", TFunc::Month},       {"DAY", TFunc::Day},
        {"HOUR", TFunc::Hour},     {"MINUTE", TFunc::Minute},     {"SECOND", TFunc::Second},
        {"DATE", TFunc::Date},     {"TIME", TFunc::Time},         {"GETDATE", TFunc::GetDate}};
    auto N = Node(TOp::Func);
    bool Known = false;
    for (auto [FuncName, Func] : Funcs)
      if (SameText(Name, FuncName)) {
        N->Func = Func;
        Known = true;
      }
    if (!Known) Fail(Format(DBConsts::SExprUnknownFunction, {Name}));
    Next();  // '('
    if (!IsSymbol(")")) {
      for (;;) {
        N->Args.push_back(Sum());
        if (!IsSymbol(",")) break;
        Next();
      }
    }
    if (!IsSymbol(")")) Fail(Format(DBConsts::SExprNoRParen, {Describe()}));
    Next();
    // GetDate takes no argument, Substring two or three, the others one.
    std::size_t Wanted = N->Func == TFunc::GetDate ? 0 : N->Func == TFunc::Substring ? 2 : 1;
    if (N->Args.size() != Wanted && !(N->Func == TFunc::Substring && N->Args.size() == 3))
      Fail(DBConsts::SExprTypeMis);
    return N;
  }

  String FText;
  TFilterOptions FOptions;
  const std::function<Integer(const String&)>& FFieldIndex;
  std::size_t FPos = 0;
  TToken FTok;
  int FDepth = 0;
};

// LIKE with % (any run) and _ (one character), on UTF-8 text compared byte by byte outside the wildcards.
bool LikeMatch(const String& S, std::size_t SI, const String& P, std::size_t PI, int Budget = 100000)
{
  while (PI < P.size()) {
    // Limits the work a pattern with several % can cause. Each try after a % gets half of what is
    // left, and running out counts as no match.
    if (--Budget < 0) return false;
    char C = P[PI];
    if (C == '%') {
      while (PI < P.size() && P[PI] == '%') ++PI;
      // A trailing % takes whatever remains, even nothing.
      if (PI == P.size()) return true;
      // Tries the rest of the pattern at each position. For "banana" and "%na" it fails at 2,
      // where "na" leaves text over, and succeeds at 4.
      for (std::size_t K = SI; K <= S.size(); ++K)
        if (LikeMatch(S, K, P, PI, Budget / 2)) return true;
      return false;
    }
    if (SI >= S.size()) return false;
    if (C == '_') {
      // Steps over the lead byte and then its UTF-8 continuation bytes, so _ matches one code
      // point however many bytes it takes.
      ++SI;
      while (SI < S.size() && (Byte(S[SI]) & 0xC0) == 0x80) ++SI;
      ++PI;
      continue;
    }
    if (S[SI] != C) return false;
    ++SI;
    ++PI;
  }
  // With the pattern used up, leftover text means no match.
  return SI == S.size();
}

// Computes a tree's value for one record. It keeps references to the filter text and the field
// callback, so it must not outlive the Matches call that makes it.
class TEvaluator {
public:
  TEvaluator(const String& Text, TFilterOptions Options, const std::function<Variant(Integer)>& FieldValue)
      : FText(Text), FOptions(Options), FFieldValue(FieldValue)
  {
  }

  Variant Eval(const TExprNode& N)
  {
    switch (N.Op) {
      case TOp::Const: return N.Value;
      case TOp::Field: return FFieldValue(N.Field);
      // Three-valued, as SQL: a comparison with null is unknown, and so is its negation.
      case TOp::And: {
        Variant L = Eval(*N.Args[0]);
        // A false left side settles the result and the right side is not evaluated. An unknown
        // left side does not, since unknown and false is false.
        if (!IsNullish(L) && !Truth(L)) return false;
        Variant R = Eval(*N.Args[1]);
        if (!IsNullish(R) && !Truth(R)) return false;
        return IsNullish(L) || IsNullish(R) ? Null() : Variant(true);
      }
      case TOp::Or: {
        Variant L = Eval(*N.Args[0]);
        // The mirror of And: one true side is enough, even when the other is unknown.
        if (!IsNullish(L) && Truth(L)) return true;
        Variant R = Eval(*N.Args[1]);
        if (!IsNullish(R) && Truth(R)) return true;
        return IsNullish(L) || IsNullish(R) ? Null() : Variant(false);
      }
      case TOp::Not: {
        Variant V = Eval(*N.Args[0]);
        if (IsNullish(V)) return Null();
        return !Truth(V);
      }
      // Null tests give a definite true or false, which is how a filter can select null values at
      // all.
      case TOp::IsNull: return IsNullish(Eval(*N.Args[0]));
      case TOp::IsNotNull: return !IsNullish(Eval(*N.Args[0]));
      case TOp::Eq: case TOp::Ne: case TOp::Lt: case TOp::Le: case TOp::Gt: case TOp::Ge:
        return Compare(N);
      case TOp::Like: {
        Variant L = Eval(*N.Args[0]), R = Eval(*N.Args[1]);
        if (IsNullish(L) || IsNullish(R)) return Null();
        String S = VarToStr(L), P = VarToStr(R);
        if (FOptions.Contains(foCaseInsensitive)) {
          S = AnsiUpperCase(S);
          P = AnsiUpperCase(P);
        }
        return LikeMatch(S, 0, P, 0);
      }
      case TOp::In: {
        Variant L = Eval(*N.Args[0]);
        if (IsNullish(L)) return Null();
        for (std::size_t I = 1; I < N.Args.size(); ++I) {
          Variant R = Eval(*N.Args[I]);
          // Null items are passed over, so 5 in (1, null) is false and not unknown. Prefix is off,
          // so a '*' in a list item is an ordinary character.
          if (!IsNullish(R) && CompareValues(L, R, false) == 0) return true;
        }
        return false;
      }
      case TOp::Add: case TOp::Sub: case TOp::Mul: case TOp::Div: {
        Variant L = Eval(*N.Args[0]), R = Eval(*N.Args[1]);
        if (IsNullish(L) || IsNullish(R)) return Null();
        static const TVarOp Ops[] = {opAdd, opSubtract, opMultiply, opDivide};
        try {
          // Mul, two places after Add, picks entry 2, opMultiply.
          return VarOp(L, R, Ops[int(N.Op) - int(TOp::Add)]);
        } catch (const EVariantError&) {
          Mismatch();
        } catch (const EMathError&) {
          // Arithmetic that cannot be done, such as a division by zero, makes the value unknown
          // for this record and does not stop the filtering.
          return Null();
        } catch (const EIntError&) {
          return Null();
        }
      }
      case TOp::Neg: {
        Variant V = Eval(*N.Args[0]);
        if (IsNullish(V)) return Null();
        try {
          return VarNeg(V);
        } catch (const EVariantError&) {
          Mismatch();
        }
      }
      case TOp::Func: return Function(N);
    }
    return Null();
  }

  // Reduces a value to a yes or no with unknown as no. A value that cannot be converted to a
  // boolean raises the type mismatch error.
  bool Truth(const Variant& V)
  {
    if (IsNullish(V)) return false;
    try {
      return bool(V);
    } catch (const EVariantError&) {
      Mismatch();
    }
  }

private:
  [[noreturn]] void Mismatch() { FilterError(DBConsts::SExprTypeMis, FText); }

  // Empty and Null are treated alike throughout the evaluation.
  static bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

  // -1, 0, 1; strings ignoring case with foCaseInsensitive, Prefix: whether L begins with R.
  int CompareValues(const Variant& L, const Variant& R, bool Prefix)
  {
    if (VarIsStr(L) && VarIsStr(R)) {
      String A = VarToStr(L), B = VarToStr(R);
      if (FOptions.Contains(foCaseInsensitive)) {
        A = AnsiUpperCase(A);
        B = AnsiUpperCase(B);
      }
      // Compares only as many bytes as R has: "Smith" against "Sm" gives 0, while "S" gives 1. The
      // result says equal or not and carries no order, which is enough for the Eq and Ne nodes
      // that set Partial.
      if (Prefix) return A.compare(0, B.size(), B) == 0 ? 0 : 1;
      int C = A.compare(B);
      return C < 0 ? -1 : C > 0 ? 1 : 0;
    }
    try {
      Variant A = L, B = R;
      // A date against text: the text as a date, in the locale's format or as yyyy-mm-dd.
      auto AsDate = [](Variant& Text) {
        TDateTime D = 0;
        String S = VarToStr(Text);
        // Text that is a date in neither format stays text, and the comparison below then decides
        // what becomes of it.
        if (TryStrToDateTime(S, D)) Text = VarFromDateTime(D);
        else {
          TFormatSettings Iso = FormatSettings;
          Iso.DateSeparator = '-';
          Iso.ShortDateFormat = "yyyy-mm-dd";
          if (TryStrToDateTime(S, D, Iso)) Text = VarFromDateTime(D);
        }
      };
      if (VarType(A) == varDate && VarIsStr(B)) AsDate(B);
      if (VarType(B) == varDate && VarIsStr(A)) AsDate(A);
      if (VarCompare(A, B, opCmpEQ)) return 0;
      return VarCompare(A, B, opCmpLT) ? -1 : 1;
    } catch (const EVariantError&) {
      Mismatch();
    }
  }

  Variant Compare(const TExprNode& N)
  {
    Variant L = Eval(*N.Args[0]), R = Eval(*N.Args[1]);
    if (IsNullish(L) || IsNullish(R)) return Null();
    // The prefix rule needs text on the left. A number compared with '12*' is compared with '12',
    // because the parser has already cut the star.
    int C = CompareValues(L, R, N.Partial && VarIsStr(L));
    switch (N.Op) {
      case TOp::Eq: return C == 0;
      case TOp::Ne: return C != 0;
      case TOp::Lt: return C < 0;
      case TOp::Le: return C <= 0;
      case TOp::Gt: return C > 0;
      default: return C >= 0;
    }
  }

  Variant Function(const TExprNode& N)
  {
    // Handled first, as this function has no Args[0] to evaluate.
    if (N.Func == TFunc::GetDate) return VarFromDateTime(Now());
    Variant A = Eval(*N.Args[0]);
    if (IsNullish(A)) return Null();
    try {
      switch (N.Func) {
        case TFunc::Upper: return AnsiUpperCase(VarToStr(A));
        case TFunc::Lower: return AnsiLowerCase(VarToStr(A));
        case TFunc::Trim: return Trim(VarToStr(A));
        case TFunc::TrimLeft: return TrimLeft(VarToStr(A));
        case TFunc::TrimRight: return TrimRight(VarToStr(A));
        case TFunc::Substring: {
          // Positions are counted in UTF-16 units, not in UTF-8 bytes, and start at 1:
          // Substring('planet', 3, 2) is "an".
          WideString W = Utf8ToWide(VarToStr(A));
          Integer From = Integer(Eval(*N.Args[1]));
          Integer Len = N.Args.size() > 2 ? Integer(Eval(*N.Args[2])) : Integer(W.size());
          // A start before the text moves to 1 and the length stays whole: ('planet', -1, 2) gives
          // "pl".
          if (From < 1) From = 1;
          // Also keeps substr in range, as it throws for a start beyond the end.
          if (Len < 0 || std::size_t(From) > W.size()) return String();
          return WideToUtf8(W.substr(std::size_t(From - 1), std::size_t(Len)));
        }
        default: break;
      }
      // The text functions have returned by now; the remaining ones take the argument as a date
      // and time.
      TDateTime D = VarToDateTime(A);
      Word Y, M, Day, H, Min, S, MS;
      DecodeDate(D, Y, M, Day);
      DecodeTime(D, H, Min, S, MS);
      switch (N.Func) {
        case TFunc::Year: return Integer(Y);
        case TFunc::Month: return Integer(M);
        case TFunc::Day: return Integer(Day);
        case TFunc::Hour: return Integer(H);
        case TFunc::Minute: return Integer(Min);
        case TFunc::Second: return Integer(S);
        // The whole part of a TDateTime is the day and the fraction the time: 45000.75 splits into
        // 45000 and 0.75, which is 18:00.
        case TFunc::Date: return VarFromDateTime(std::floor(D));
        case TFunc::Time: return VarFromDateTime(D - std::floor(D));
        default: return Null();
      }
    } catch (const EVariantError&) {
      Mismatch();
    } catch (const EConvertError&) {
      Mismatch();
    }
  }

  const String& FText;
  TFilterOptions FOptions;
  const std::function<Variant(Integer)>& FFieldValue;
};

}  // namespace

TFilterExpr::TFilterExpr(const String& Text, TFilterOptions Options,
                         const std::function<Integer(const String&)>& FieldIndex)
    : FText(Text), FOptions(Options)
{
  // The parser lives only inside this constructor, so FieldIndex is not needed after it.
  TFilterParser Parser(Text, Options, FieldIndex);
  FRoot = Parser.Parse();
}

// Defined where TExprNode is a complete type, which deleting the tree requires.
TFilterExpr::~TFilterExpr() = default;

bool TFilterExpr::Matches(const std::function<Variant(Integer)>& FieldValue) const
{
  TEvaluator E(FText, FOptions, FieldValue);
  // Unknown becomes false only here, at the root. With A null, neither "A = 1" nor "not A = 1"
  // matches.
  return E.Truth(E.Eval(*FRoot));
}

// ---------------------------------------------------------------------------------------------------
// SQL parameters

TParsedSQL ParseSQL(const String& SQL)
{
  // Names gets one entry per occurrence, in order, so a repeated name is listed again: "A = :x or
  // B = :x" gives "A = ? or B = ?" and the names x, x.
  TParsedSQL Result;
  Result.Text.reserve(SQL.size());
  auto IsNameChar = [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || Byte(C) >= 0x80;
  };
  const std::size_t N = SQL.size();
  std::size_t I = 0;
  while (I < N) {
    char C = SQL[I];
    // Copied unchanged, so a colon inside quotes does not start a parameter.
    if (C == '\'' || C == '"' || C == '`') {  // a string or quoted name, its doubled quotes inside
      std::size_t End = I + 1;
      while (End < N) {
        if (SQL[End] == C) {
          if (End + 1 < N && SQL[End + 1] == C) {
            End += 2;
            continue;
          }
          break;
        }
        ++End;
      }
      // Takes in the closing quote; without one, the rest of the text is copied.
      End = std::min(End + 1, N);
      Result.Text.append(SQL, I, End - I);
      I = End;
    } else if (C == '-' && I + 1 < N && SQL[I + 1] == '-') {
      std::size_t End = SQL.find('\n', I);
      // The line break is left for the next pass, which copies it as an ordinary character.
      End = End == String::npos ? N : End;
      Result.Text.append(SQL, I, End - I);
      I = End;
    } else if (C == '/' && I + 1 < N && SQL[I + 1] == '*') {
      std::size_t End = SQL.find("*/", I + 2);
      // A comment without an end runs to the end of the text.
      End = End == String::npos ? N : End + 2;
      Result.Text.append(SQL, I, End - I);
      I = End;
    } else if (C == ':' && I + 1 < N && SQL[I + 1] == ':') {
      // Copied as a pair; otherwise the second colon of a cast like a::int would be looked at as
      // the start of a parameter.
      Result.Text += "::";
      I += 2;
    } else if (C == ':' && I + 1 < N && (IsNameChar(SQL[I + 1]) || SQL[I + 1] == '"') &&
               !(I > 0 && (IsNameChar(SQL[I - 1]) || SQL[I - 1] == ']'))) {
      // A colon directly after a name character or "]" does not get here, so an unquoted 10:30 is
      // copied as it stands.
      String Name;
      std::size_t End = I + 1;
      if (SQL[End] == '"') {
        std::size_t Close = SQL.find('"', End + 1);
        if (Close == String::npos) {  // no closing quote: not a parameter
          Result.Text.append(SQL, I, N - I);
          break;
        }
        // A quoted parameter name may hold characters such as blanks; its quotes are not kept.
        Name = SQL.substr(End + 1, Close - End - 1);
        End = Close + 1;
      } else {
        while (End < N && IsNameChar(SQL[End])) ++End;
        Name = SQL.substr(I + 1, End - I - 1);
      }
      Result.Names.push_back(Name);
      Result.Text += '?';
      I = End;
    } else {
      Result.Text += C;
      ++I;
    }
  }
  return Result;
}
