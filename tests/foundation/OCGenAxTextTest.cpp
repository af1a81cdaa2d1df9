/*
 * Table tests for two text helpers, one taking the class part out of a ProgID, the other splitting
 * a bitmap reference into file and index.
 */
#include <gtest/gtest.h>

#include "foundation/OCGenAxText.h"

namespace {

// With no dot the whole text comes back, yet "Lib." gives an empty part.
TEST(OCGenAxText, ProgIDClassPartTakesTheTextBetweenTheFirstTwoDots)
{
  const struct {
    const char* ProgID;
    const char* Part;
  } Cases[] = {
      {"CorvaneSample.Dial.1", "Dial"},
      {"CorvaneSample.Dial", "Dial"},
      {"Lib.Class.Sub.2", "Class"},
      {"NoDots", "NoDots"},
      {"", ""},
      {"Lib.", ""},
      {".Class.1", "Class"},
      {"Lib..1", ""},
      {"My Lib.My Class.1", "My Class"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ProgIDClassPart(C.ProgID), C.Part) << C.ProgID;
}

// The index falls back to 0 unless everything after the first comma is a number, negatives
// included.
TEST(OCGenAxText, ToolboxBitmapSplitsAtTheFirstComma)
{
  const struct {
    const char* Value;
    const char* File;
    Integer Index;
  } Cases[] = {
      {"C:\\Windows\\system32\\dial.ocx,3", "C:\\Windows\\system32\\dial.ocx", 3},
      {"C:\\dial.ocx", "C:\\dial.ocx", 0},
      {"C:\\dial.ocx,", "C:\\dial.ocx", 0},
      {"C:\\dial.ocx,abc", "C:\\dial.ocx", 0},
      {"C:\\dial.ocx,-2", "C:\\dial.ocx", -2},
      {"a,1,2", "a", 0},  // the rest after the comma is no number
      {"", "", 0},
      {",7", "", 7},
  };
  for (const auto& C : Cases) {
    // Stale starting values prove both outputs are overwritten, even for empty input.
    String File = "stale";
    Integer Index = 99;
    SplitToolboxBitmap(C.Value, File, Index);
    EXPECT_EQ(File, C.File) << C.Value;
    EXPECT_EQ(Index, C.Index) << C.Value;
  }
}

}  // namespace
