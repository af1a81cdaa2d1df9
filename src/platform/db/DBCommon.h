#pragma once
// The parts of the data-access layer that know no database: the filter expression a data set applies to
// each record (parsed by us, so that a filter means the same on every driver), and the scanner that finds
// the ":name" parameters of an SQL text. Portable: both take text from users and stored forms, and are
// fuzzed in the native build.
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Variants.h"

// The class library's field types, with the later versions' names (stored field definitions of their form
// files use them); the data sets here make only the first 22.
CORVANE_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
             ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
             ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
             ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
             ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo);

CORVANE_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare);
CORVANE_SET(TFilterOptions, TFilterOption);

namespace DBCommonDetail {
struct TExprNode;
}

// A filter in the class library's syntax: comparisons (= <> < > <= >=, LIKE, IN (...), IS [NOT] NULL) of
// field names (plain, or in [brackets] or "quotes" when they hold blanks) and constants ('strings',
// numbers, TRUE, FALSE, NULL), arithmetic (+ - * /), AND, OR, NOT, parentheses, and the functions UPPER,
// LOWER, TRIM, TRIMLEFT, TRIMRIGHT, SUBSTRING, YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, DATE, TIME and
// GETDATE. A string constant ending in '*' compared with = matches every value that begins with the rest,
// unless foNoPartialCompare; foCaseInsensitive compares strings ignoring case. A comparison with a null
// value is false (IS NULL and = NULL test for it).
class TFilterExpr {
public:
  // Parses Text. FieldIndex gives the index of a field name (any case), -1 for a name the data set lacks.
  // EDatabaseError "<what is wrong> in filter: <Text>" for a text that is no filter.
  TFilterExpr(const String& Text, TFilterOptions Options, const std::function<Integer(const String&)>& FieldIndex);
  ~TFilterExpr();
  TFilterExpr(const TFilterExpr&) = delete;
  TFilterExpr& operator=(const TFilterExpr&) = delete;

  // Whether a record passes: FieldValue gives the value of the field of an index FieldIndex gave.
  // EDatabaseError "Type mismatch in expression in filter: ..." when values cannot be compared.
  bool Matches(const std::function<Variant(Integer)>& FieldValue) const;
  const String& Text() const { return FText; }

private:
  String FText;
  TFilterOptions FOptions;
  std::unique_ptr<DBCommonDetail::TExprNode> FRoot;
};

// An SQL text with its ":name" parameters found: Text has a '?' in place of each, Names has their names in
// the order they appear (a name used twice is there twice). Colons inside quoted strings, quoted
// identifiers and comments, a "::" (a cast), and a colon that follows a letter, digit or ']' are left as
// they are; ":"quoted name"" names a parameter with blanks.
struct TParsedSQL {
  String Text;
  std::vector<String> Names;
};
TParsedSQL ParseSQL(const String& SQL);
