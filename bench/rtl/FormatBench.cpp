// Format and FloatToStr against the C library's snprintf doing the same work.
#include <cstdio>
#include <random>
#include <vector>

#include "platform/rtl/SysFormat.h"
#include "rtl/Benchmarks.h"
#include "support/Bench.h"

namespace {

// Values of every everyday magnitude: amounts, measures, ratios, with a few large and tiny ones.
std::vector<double> SampleReals(size_t Count)
{
  // The fixed seed gives the same values in every run, so timings can be compared.
  std::mt19937_64 Random(42);
  std::uniform_real_distribution<double> Mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> Exponent(-8, 12);
  std::vector<double> Values;
  for (size_t I = 0; I < Count; ++I) {
    double V = Mantissa(Random);
    // Only a positive draw multiplies; the next loop draws afresh and only a negative one divides.
    // Draws of 3 and -5 thus leave V a hundredth of its start, and values span about 1e-8 to 1e13.
    for (int E = Exponent(Random); E > 0; --E) V *= 10;
    for (int E = Exponent(Random); E < 0; ++E) V /= 10;
    // Every fourth value, from index 0, is negative, so the sign is formatted too.
    Values.push_back(I % 4 == 0 ? -V : V);
  }
  return Values;
}

}  // namespace

void RunFormatBenchmarks()
{
  const std::vector<double> Reals = SampleReals(512);
  const std::vector<String> Names = {"Total", "Subtotal", "Net amount", "VAT", "Discount", "Freight"};
  const long Items = long(Reals.size());

  bench::Case(
      "Format(\"%d %s %.2f\") vs snprintf", Items,
      [&] {
        for (size_t I = 0; I < Reals.size(); ++I) {
          String S = Format("%d %s %.2f", {Integer(I), Names[I % Names.size()], Reals[I]});
          bench::Keep(S);
        }
      },
      [&] {
        char Buf[128];
        for (size_t I = 0; I < Reals.size(); ++I) {
          std::snprintf(Buf, sizeof Buf, "%d %s %.2f", int(I), Names[I % Names.size()].c_str(), Reals[I]);
          // The copy into a String gives the baseline the same kind of result as Format.
          String S = Buf;
          bench::Keep(S);
        }
      });

  bench::Case(
      "FloatToStr vs snprintf(\"%.15Lg\")", Items,
      [&] {
        for (double V : Reals) {
          String S = FloatToStr(V);
          bench::Keep(S);
        }
      },
      [&] {
        char Buf[64];
        for (double V : Reals) {
          // The L in the format requires a long double; passing the double itself would be
          // undefined.
          std::snprintf(Buf, sizeof Buf, "%.15Lg", static_cast<long double>(V));
          String S = Buf;
          bench::Keep(S);
        }
      });
}
