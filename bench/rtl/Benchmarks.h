#pragma once
// The benchmark cases of the run-time library set, one function per source file, run by Main.cpp.

void RunFormatBenchmarks();   // FormatBench.cpp
void RunVariantBenchmarks();  // VariantBench.cpp
