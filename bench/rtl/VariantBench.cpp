// Variant against the plain C++ values it stands for in the script machine: integer arithmetic,
// comparison and string concatenation.
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"
#include "rtl/Benchmarks.h"
#include "support/Bench.h"

namespace {
constexpr int Count = 1000;
}  // namespace

void RunVariantBenchmarks()
{
  std::vector<int> Ints;
  std::vector<Variant> Vars;
  for (int I = 0; I < Count; ++I) {
    // 7919 shares no factor with 1000, so each value from 0 to 999 appears once in scattered
    // order: 0, 919, 838 and so on.
    Ints.push_back((I * 7919) % 1000);
    Vars.push_back(Ints.back());
  }

  bench::Case(
      "Variant Integer arithmetic", Count,
      [&] {
        // The constants are Variants too, so each operator works on two Variants and no conversion
        // is timed.
        Variant Sum = 0, Three = 3, One = 1;
        for (const Variant& V : Vars) {
          // The sum ends at 3 * 499500 - 1000 = 1,497,500, well inside an int on the baseline
          // side.
          Sum = Sum + V * Three - One;
          bench::Keep(Sum);  // one value at a time on both sides, as the machine computes
        }
      },
      [&] {
        int Sum = 0;
        for (int V : Ints) {
          Sum = Sum + V * 3 - 1;
          bench::Keep(Sum);
        }
      });

  bench::Case(
      "Variant Integer comparison", Count,
      [&] {
        int Below = 0;
        Variant Pivot = 500;
        for (const Variant& V : Vars) {
          // Exactly 500 of the values lie below the pivot.
          Below += V < Pivot;
          bench::Keep(Below);
        }
      },
      [&] {
        int Below = 0;
        int Pivot = 500;
        for (int V : Ints) {
          Below += V < Pivot;
          bench::Keep(Below);
        }
      });

  std::vector<std::string> Words;
  std::vector<Variant> WordVars;
  for (int I = 0; I < Count; ++I) {
    // Every third word, from index 0, is longer: "word0 and some more text" has 24 characters,
    // while the short ones have at most 7, so both short and longer strings are joined.
    Words.push_back("word" + std::to_string(I) + (I % 3 ? "" : " and some more text"));
    WordVars.push_back(Words.back());
  }
  bench::Case(
      "Variant string concatenation (a + b)", Count,
      [&] {
        // Stops at the pair 998 and 999, as each step reads the following word.
        for (int I = 0; I + 1 < Count; ++I) {
          Variant R = WordVars[I] + WordVars[I + 1];
          bench::Keep(R);
        }
      },
      [&] {
        for (int I = 0; I + 1 < Count; ++I) {
          std::string R = Words[I] + Words[I + 1];
          bench::Keep(R);
        }
      });

  bench::Case(
      "Variant string append (s := s + w)", Count,
      [&] {
        Variant S = "";
        // One growing string, ending at 13,236 characters, is the result here, so it is kept once
        // after the loop and not at each step.
        for (const Variant& W : WordVars) S = std::move(S) + W;
        bench::Keep(S);
      },
      [&] {
        std::string S;
        // Moving S lets the library append to its buffer instead of copying the whole text for
        // every word.
        for (const std::string& W : Words) S = std::move(S) + W;
        bench::Keep(S);
      });
}
