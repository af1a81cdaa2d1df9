/*
 * Checks the type information made for the events of ActiveX controls: the names given to variant
 * type numbers, and method types built at run time from parameter lists. Both use "Variant" where
 * a type has no better name, but a number outside the table gives an empty name.
 */
#include <gtest/gtest.h>

#include <map>

#include "designer/oinspectAxTypes.h"

namespace {

TEST(oinspectAxTypes, NamesEveryVariantTypeAsTheScriptDoes)
{
  const std::map<Word, String> Named = {
      {2, "Smallint"},  {3, "Longint"},    {4, "Single"},   {5, "Double"},    {6, "Currency"}, {7, "TDateTime"},
      {8, "PWideChar"}, {9, "Pointer"},    {10, "Integer"}, {11, "WordBool"}, {12, "Variant"}, {13, "Pointer"},
      {14, "PWideChar"}, {16, "ShortInt"}, {17, "Byte"},    {18, "Word"},     {19, "Cardinal"}, {20, "Variant"},
      {21, "Variant"},  {22, "Integer"},   {23, "Cardinal"}, {24, "Variant"}, {25, "HResult"}, {27, "Variant"},
      {28, "Variant"},  {30, "PChar"},     {31, "PWideChar"}};
  // Runs past the table's end and over its gaps, such as 15 and 26, where the name must be empty.
  for (Word VarType = 0; VarType < 80; ++VarType) {
    auto It = Named.find(VarType);
    EXPECT_EQ(AxVarTypeName(VarType), It == Named.end() ? "" : It->second) << "variant type " << VarType;
  }
  // 0x2000 is the array flag, here combined with 3 for Longint.
  EXPECT_EQ(AxVarTypeName(0x2003), "") << "an array of Longint is no type of its own";
}

TEST(oinspectAxTypes, BuiltTypesStartWithSenderAndKeepTheirFlags)
{
  // The returned pointers are used until the end of the test, so the builder has to live as long.
  TAxMethodTypeBuilder Builder;
  PTypeInfo Changed = Builder.Build("Changed", {{"NewValue", "Longint"}, {"Cancel", "WordBool", true, true}});
  PTypeInfo Query = Builder.Build("Query", {{"Answer", "PWideChar", true, true}, {"Hint", "", true, false}});
  PTypeInfo Count = Builder.Build("Count", {}, true, "");
  // The first type is still whole after others were built: the builder owns them all.
  ASSERT_EQ(Changed->Kind, tkMethod);
  EXPECT_EQ(Changed->Name, "Changed");
  const TTypeData& C = Changed->Data;
  EXPECT_EQ(C.MethodKind, mkProcedure);
  // Two parameters were given, and Sender is put in front as the third.
  ASSERT_EQ(C.ParamCount, 3);
  ASSERT_EQ(C.ParamList.size(), 3u);
  EXPECT_EQ(C.ParamList[0].ParamName, "Sender");
  EXPECT_EQ(C.ParamList[0].TypeName, "TObject");
  EXPECT_EQ(C.ParamList[0].Flags, TParamFlags{});
  EXPECT_EQ(C.ParamList[1].Flags, TParamFlags{});
  // The first flag gives pfOut and the second adds pfVar. Hint below has only the first set and
  // gets pfOut alone.
  EXPECT_EQ(C.ParamList[2].Flags, (TParamFlags{pfVar, pfOut}));
  EXPECT_EQ(Query->Data.ParamList[2].TypeName, "Variant") << "an unnamed type";
  EXPECT_EQ(Query->Data.ParamList[2].Flags, TParamFlags{pfOut});
  EXPECT_EQ(Count->Data.MethodKind, mkFunction);
  EXPECT_EQ(Count->Data.ResultType, "Variant");
  // Without parameters of its own the function still takes Sender.
  EXPECT_EQ(Count->Data.ParamCount, 1);
}

}  // namespace
