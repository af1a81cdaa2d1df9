// Report expressions against the same work done by Free Pascal in Delphi mode: integer and float
// arithmetic and comparisons, string comparisons, INT, FRAC, SQRT, STR and FORMATNUMERIC. The expected
// values are tests/report/fpc/evaluatorvalues.txt, printed by evaluatorvalues.pas beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "ReportTesting.h"
#include "support/TestSupport.h"
#include "platform/rtl/SysFormat.h"

using namespace ReportTesting;

namespace {

// A value as the Pascal program prints it; a float by its bits, so that a last-bit difference fails.
String ShowExactly(const TRPEvResult& R)
{
  switch (R.Kind) {
    case resInteger: return "INTEGER " + IntToStr(R.IntResult);
    case resFloat: {
      std::uint64_t Bits = 0;
      std::memcpy(&Bits, &R.FloatResult, sizeof Bits);
      return "FLOAT " + IntToHex(Int64(Bits), 16);
    }
    case resString: return "STRING " + R.StrResult;
    case resBoolean: return R.BoolResult ? "BOOLEAN True" : "BOOLEAN False";
    default: return "ERROR";
  }
}

}  // namespace

TEST(EvaluatorFpc, ValuesAgreeWithFreePascal)
{
  StartReportUnits();
  TFormatSettings Saved = FormatSettings;
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  std::ifstream File(SourcePath("tests/report/fpc/evaluatorvalues.txt"), std::ios::binary);
  ASSERT_TRUE(File) << "evaluatorvalues.txt";
  TRPEvaluator Evaluator;
  int Lines = 0, Failures = 0;
  for (std::string Line; std::getline(File, Line);) {
    const size_t Arrow = Line.find(" => ");
    ASSERT_NE(Arrow, std::string::npos) << Line;
    const String Expression = Line.substr(0, Arrow), Expected = Line.substr(Arrow + 4);
    Evaluator.Prepare(Expression);
    const String Got = ShowExactly(Evaluator.Value());
    ++Lines;
    if (Got != Expected && ++Failures <= 40)
      ADD_FAILURE() << Expression << "\n  got      " << Got << "\n  expected " << Expected;
  }
  FormatSettings = Saved;
  EXPECT_EQ(Failures, 0);
  EXPECT_GT(Lines, 8000);  // the whole table was read
}
