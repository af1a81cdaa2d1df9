// The header of a handler for an ActiveX event, from the method type built for it.
#include <gtest/gtest.h>

#include "designer/oinspectAxTypes.h"
#include "ide/ocL2.h"

namespace {

// Builds method types at run time from parameter lists and compares the header text made from
// each; Sender: TObject comes first in every header though no list names it.
TEST(ocL2AxEventHeader, HandlersOfTheSampleDialsEvents)
{
  TAxMethodTypeBuilder Builder;
  // Of a parameter's two flags, true, true gives var, true, false gives out, and none gives a
  // plain value parameter; neighbours A and B of type Double share one group.
  const struct {
    PTypeInfo Type;
    const char* Header;
  } Cases[] = {
      {Builder.Build("Changed", {{"NewValue", "Longint"}, {"Cancel", "WordBool", true, true}}),
       "procedure TForm1.Dial1Changed(Sender: TObject; NewValue: Longint; var Cancel: WordBool);"},
      {Builder.Build("Click", {}), "procedure TForm1.Dial1Click(Sender: TObject);"},
      {Builder.Build("Query", {{"Answer", "PWideChar", true, true}}),
       "procedure TForm1.Dial1Query(Sender: TObject; var Answer: PWideChar);"},
      {Builder.Build("Copied", {{"Count", "Longint", true, false}}),
       "procedure TForm1.Dial1Copied(Sender: TObject; out Count: Longint);"},
      {Builder.Build("Ask", {{"A", "Double"}, {"B", "Double"}}, true, "WordBool"),
       "function TForm1.Dial1Ask(Sender: TObject; A, B: Double): WordBool;"},
  };
  // The type's Name is the event name given to Build, so "Changed" yields the method Dial1Changed.
  for (const auto& C : Cases)
    EXPECT_EQ(MethodHeaderText("Form1", "Dial1" + C.Type->Name, GetTypeData(C.Type)), C.Header);
  // An empty class name drops the "TForm1." qualifier.
  EXPECT_EQ(MethodHeaderText("", "Dial1Changed", GetTypeData(Cases[0].Type)),
            "procedure Dial1Changed(Sender: TObject; NewValue: Longint; var Cancel: WordBool);");
}

}  // namespace
