#include "foundation/occonst.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace occonst;

// The table covers exactly its identifier ranges: the gaps 65081-65087 and 65232-65239 are the class
// library's, everything else from 65072 to 65247 is ours, each identifier once, in order.
TEST(occonst, IdentifiersCoverTheRangesWithoutTheClassLibrarysGaps)
{
  std::set<std::string> Names;
  int Expected = 65072;
  for (int I = 0; I < MessageCount; ++I) {
    if (Expected == 65081) Expected = 65088;
    if (Expected == 65232) Expected = 65240;
    const TOCMessage& M = Messages()[I];
    EXPECT_EQ(M.Id, Expected) << M.Name;
    EXPECT_TRUE(Names.insert(M.Name).second) << "duplicate name " << M.Name;
    EXPECT_NE(std::string(M.Text), "") << M.Name;
    ++Expected;
  }
  EXPECT_EQ(Expected, 65248);
  for (int Id : {65071, 65081, 65087, 65232, 65239, 65248, 0, -1}) {
    EXPECT_EQ(FindStr(Id), nullptr) << Id;
    EXPECT_EQ(LoadStr(Id), "") << Id;
  }
}

// Texts come back exactly, misspellings, doubled blanks, control characters and backslashes included,
// both by identifier number and through the named constant.
TEST(occonst, TextsAreExact)
{
  struct Case {
    int Id;
    const char* Text;
  } Cases[] = {
      {65072, "&Add Fields..."},
      {SFieldExists, "Field with name %s alredy exists"},
      {SReplaceColumns, "Replase existing columns ?"},
      {SErrorCode, "\r\nError code : %d"},
      {65136, "Forms\\"},
      {SSamePackageBaseName, "Can't install package %s\r\nbecause package %s has the same base name"},
      {SSyntaxError, "Syntax error in  (%s): %s."},
      {STypeDeclError, "%s declaration  error"},
      {SParentCloseExpected, ") Expected"},
      {SCloseParenExpected, ") expected"},
      {SCommaOrDelimiterExpected, "Comma or delimeter expected"},
      {SOperatorDelimiterExpected, "Operator delimeter expected"},
      {SUntilExpected, "UNTIL Expected"},
      {65156, "File %S not found"},
      {65120, "File %S not found"},
      {SEditImage, "Edit &image.."},
      {SEditing, "Editing "},
      {SReplaceOccurence, "Replace this occurence of '%s'?"},
      {65247, "Data Access"},
  };
  for (const Case& C : Cases) EXPECT_EQ(LoadStr(C.Id), C.Text) << C.Id;
}
