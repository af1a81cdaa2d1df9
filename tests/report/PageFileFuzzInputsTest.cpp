// The inputs kept for the page-file fuzz entry (tests/fuzz/PageFileFuzz.cpp) replayed through the same
// function: its corpus, minimised (page files made from the layout and what the fuzzer grew from them),
// and any input that once failed, named after what it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReportFuzzing.h"
#include "support/TestSupport.h"

namespace {

// Runs Check on every file of the kept folder; the number of files run.
template <class TCheck>
int ReplayKept(const char* Folder, TCheck Check)
{
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath(Folder))) {
    std::ifstream F(Entry.path(), std::ios::binary);
    const String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Check(Input), "") << Entry.path();
    ++Files;
  }
  return Files;
}

}  // namespace

TEST(ReportFuzzInputs, PageFilesAreRead)
{
  ReportTesting::StartReportUnits();
  EXPECT_GT(ReplayKept("tests/report/fuzz-inputs/pagefile", ReportFuzzing::ReadPageFileUntrusted), 20);
}

TEST(ReportFuzzInputs, ExpressionsAreEvaluated)
{
  EXPECT_GT(ReplayKept("tests/report/fuzz-inputs/expression", ReportFuzzing::EvaluateUntrusted), 20);
}
