/*
 * Runs the Format cases, then the Variant cases, in one process.
 */
#include "rtl/Benchmarks.h"

int main()
{
  RunFormatBenchmarks();
  RunVariantBenchmarks();
  return 0;
}
