/*
 * Checks the built-in script natives by calling their registry entries directly; only the macro
 * file near the end is real script source. TCall finds a native, fills the argument area, runs the
 * entry and keeps both result and arguments, so a test can read what a var parameter received.
 * Call serves where the result alone matters, and List builds the counted array that list
 * parameters take. The print, message and form hooks are global, so the tests that point them at
 * their own locals set them back to null before ending.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Components.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysDates.h"
#include "script/NativeRegistry.h"
#include "script/ScriptUnits.h"
#include "script/h_sys.h"
#include "support/TestSupport.h"

namespace {

// Calls native Name as the machine does: arguments in the area, a fresh result.
struct TCall {
  TNativeArgs Args;
  Variant Result;

  // Neither the number nor the kinds of the arguments are checked here. A test passes a
  // placeholder for each var parameter, such as the two empty Variants after the text for Val.
  TCall(const char* Name, std::initializer_list<Variant> Values, TObject* Instance = nullptr)
  {
    // The lookup needs a filled registry and a test may run alone, so each call asks for the
    // start-up itself.
    InitializeScriptUnits();
    int Index = FindNative(Name);
    if (Index < 0) throw Exception(String("no native ") + Name);
    size_t I = 0;
    for (const Variant& V : Values) Args[I++] = V;
    FunList().Items(Index).Entry(Instance, Args, Result);
  }
};

Variant Call(const char* Name, std::initializer_list<Variant> Values, TObject* Instance = nullptr)
{
  return TCall(Name, Values, Instance).Result;
}

// A list argument as the compiler builds it: element 0 the count.
Variant List(std::initializer_list<Variant> Values)
{
  // The upper bound is inclusive, which leaves room for the count. {7, "a", 1.5} gives bounds 0..3
  // with 3 in element 0 and the values in 1..3; an empty list is the single element 0 holding 0.
  Variant A = VarArrayCreate({0, Integer(Values.size())}, varVariant);
  VarArrayPut(A, Integer(Values.size()), {0});
  Integer I = 1;
  for (const Variant& V : Values) VarArrayPut(A, V, {I++});
  return A;
}

// Gives a fixed text when nothing was thrown, so a comparison with the expected message fails
// readably. Only Exception and its descendants are caught.
String ExceptionText(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(no exception)";
}

}  // namespace

TEST(SysNatives, EveryRoutineIsRegisteredWithItsShape)
{
  InitializeScriptUnits();
  const char* SysNames[] = {
      "RunMacro", "RunForm", "Print", "PrintError", "SetLength", "Length", "Insert", "Pos", "Copy", "Delete",
      "Str", "TOBJECT.FREE", "TOBJECT.CLEANUPINSTANCE", "TOBJECT.CLASSNAME", "TOBJECT.CLASSNAMEIS",
      "TOBJECT.INSTANCESIZE", "TOBJECT.DISPATCH", "TOBJECT.DEFAULTHANDLER", "IORESULT", "MOVE", "PARAMCOUNT",
      "PARAMSTR", "RANDOMIZE", "UPCASE", "VARCLEAR", "VARCOPY", "VARTYPE", "VARASTYPE", "VARISEMPTY",
      "VARISNULL", "VARTOSTR", "VARFROMDATETIME", "VARTODATETIME", "VARARRAYOF", "VARARRAYDIMCOUNT",
      "VARARRAYLOWBOUND", "VARARRAYHIGHBOUND", "VARARRAYREF", "VARISARRAY", "UNIQUESTRING", "FPOWER10",
      "TEXTSTART"};
  const char* SysUtilsNames[] = {
      "IntToHex", "IntToStr", "Format", "AnsiUpperCase", "AnsiLowerCase", "FloatToStr", "AnsiCompareStr",
      "AnsiCompareText", "Trim", "TrimLeft", "TrimRight", "Val", "Date", "Time", "Now", "StrToDate",
      "DateToStr", "DecodeDate", "EncodeDate", "FormatDateTime", "StrToInt", "StrToFloat", "FormatFloat"};
  // These two counts guard the lists in this test: a name dropped from them by accident fails here
  // instead of going unchecked.
  EXPECT_EQ(std::size(SysNames), 42u);
  EXPECT_EQ(std::size(SysUtilsNames), 23u);
  for (const char* Name : SysNames) EXPECT_GE(FindNative(Name), 0) << Name;
  for (const char* Name : SysUtilsNames) EXPECT_GE(FindNative(Name), 0) << Name;

  // Kinds are compared in order, since the place of the var parameter differs: SETLENGTH changes
  // its first argument, INSERT its second. An empty list means no parameters.
  struct Shape {
    const char* Name;
    bool Procedure;
    std::vector<TParamKind> Kinds;
  } Shapes[] = {
      {"SETLENGTH", true, {pkVar, pkValue}},          {"INSERT", true, {pkValue, pkVar, pkValue}},
      {"DELETE", true, {pkVar, pkValue, pkValue}},    {"STR", true, {pkValue, pkVar}},
      {"MOVE", true, {pkValue, pkVar, pkValue}},      {"VARCOPY", true, {pkVar, pkValue}},
      {"VARCLEAR", true, {pkVar}},                    {"TOBJECT.DISPATCH", true, {pkVar}},
      {"PRINT", true, {pkList}},                      {"PRINTERROR", true, {pkList}},
      {"FORMAT", false, {pkValue, pkList}},           {"VAL", true, {pkValue, pkVar, pkVar}},
      {"DECODEDATE", true, {pkValue, pkVar, pkVar, pkVar}}, {"COPY", false, {pkValue, pkValue, pkValue}},
      {"TOBJECT.CLASSNAME", false, {}},               {"NOW", false, {}},
  };
  for (const Shape& S : Shapes) {
    const TFunListItem& Item = FunList().Items(FindNative(S.Name));
    EXPECT_EQ(Item.IsProcedure, S.Procedure) << S.Name;
    EXPECT_EQ(Item.Kinds, S.Kinds) << S.Name;
  }
  int Pi = FindConst("PI");
  // ASSERT rather than EXPECT, because the index is used on the next line.
  ASSERT_GE(Pi, 0);
  EXPECT_EQ(double(ResConstList().Values(Pi)), 3.141592653589793);
}

TEST(SysNatives, StringRoutines)
{
  // Positions count from 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(int(Call("Pos", {"c", "abc"})), 3);
  EXPECT_EQ(int(Call("Pos", {"x", "abc"})), 0);
  EXPECT_EQ(String(Call("Copy", {"abcdef", 2, 3})), "bcd");
  // A count past the end is cut: from position 3 of "abc" one character is left, though 10 are
  // asked for.
  EXPECT_EQ(String(Call("Copy", {"abc", 3, 10})), "c");
  EXPECT_EQ(int(Call("Length", {"abcd"})), 4);
  EXPECT_EQ(int(Call("Length", {12345})), 5);  // arguments go through the Variant conversions

  // Delete, Insert and SetLength return nothing; their effect is read from the var argument, which
  // for Insert is Args[1] because the inserted text comes first.
  TCall Del("Delete", {"abcdef", 2, 3});
  EXPECT_EQ(String(Del.Args[0]), "aef");
  TCall Ins("Insert", {"XY", "abc", 2});
  EXPECT_EQ(String(Ins.Args[1]), "aXYbc");
  TCall Len("SetLength", {"abcdef", 2});
  EXPECT_EQ(String(Len.Args[0]), "ab");
  // The number 42 has to come back as a string in the same argument slot.
  TCall Unique("UNIQUESTRING", {42});
  EXPECT_EQ(Unique.Args[0].VType(), varString);

  EXPECT_EQ(String(Call("UPCASE", {"abc"})), "A");
  EXPECT_EQ(String(Call("UPCASE", {""})), "");

  // Str without width: the 23-place exponent form of an Extended.
  EXPECT_EQ(String(TCall("Str", {1.5, ""}).Args[1]), " 1.50000000000000E+0000");
  // The minus sign takes the place of the leading blank, so the width stays 23.
  EXPECT_EQ(String(TCall("Str", {-250, ""}).Args[1]), "-2.50000000000000E+0002");
}

TEST(SysNatives, PrintConcatenatesTextAndPrintErrorSetsTheFlag)
{
  std::vector<String> Lines, Errors;
  PrintHook = [&](const String& L) { Lines.push_back(L); };
  PrintErrorHook = [&](const String& L) { Errors.push_back(L); };
  Call("Print", {List({"x=", 5})});
  // The values are joined with no separator: 1, 2, "3", 1.5 and true become "1231.5True".
  Call("Print", {List({1, 2, "3", 1.5, true})});
  // An empty list still prints a line, and in the next call Null adds no text, so the four Print
  // calls give four lines.
  Call("Print", {List({})});
  Call("Print", {List({Null(), "after null"})});
  // The flag is global and may still be set from earlier, so it is cleared before the call that
  // should set it.
  PrintErrorFlag = false;
  Call("PrintError", {List({"bad ", 7})});
  EXPECT_EQ(Lines, (std::vector<String>{"x=5", "1231.5True", "", "after null"}));
  EXPECT_EQ(Errors, (std::vector<String>{"bad 7"}));
  EXPECT_TRUE(PrintErrorFlag);

  // Without hooks nothing is shown, and PrintError still sets the flag.
  PrintHook = nullptr;
  PrintErrorHook = nullptr;
  PrintErrorFlag = false;
  Call("Print", {List({"unseen"})});
  Call("PrintError", {List({"unseen"})});
  EXPECT_TRUE(PrintErrorFlag);
  // Still the four lines from before: "unseen" reached no one.
  EXPECT_EQ(Lines.size(), 4u);
  // A list whose count does not fit the array is refused, not read past its end.
  Variant Broken = VarArrayCreate({0, 1}, varVariant);
  // The array has elements 0 and 1, room for one value, while the count claims five.
  VarArrayPut(Broken, 5, {0});
  EXPECT_EQ(ExceptionText([&] { Call("Print", {Broken}); }), "Invalid list argument");
  EXPECT_EQ(ExceptionText([&] { Call("Print", {"not a list"}); }), "Invalid list argument");
}

TEST(SysNatives, Val)
{
  // Code is 0 when the whole text was read, otherwise the position, from 1, of the first character
  // that does not fit: 2 for "1x", 3 for the blank in "12 ", and one past the end for "1e" and "".
  // The value is then the Integer 0. Whole numbers come back as Integer even when written "2.0" or
  // "1e3"; 3000000000 exceeds a 32-bit Integer and is expected as a Double.
  struct Case {
    const char* Text;
    Variant Value;
    int Code;
  } Cases[] = {
      {"12", 12, 0},          {"1.5", 1.5, 0},     {"1x", 0, 2},        {"", 0, 1},
      {"-7", -7, 0},          {"  3", 3, 0},       {"2.0", 2, 0},       {"1e3", 1000, 0},
      {"2.5E-1", 0.25, 0},    {"abc", 0, 1},       {"12 ", 0, 3},       {"1e", 0, 3},
      {"3000000000", 3000000000.0, 0},
  };
  for (const Case& C : Cases) {
    TCall V("Val", {C.Text, Variant(), Variant()});
    EXPECT_EQ(int(V.Args[2]), C.Code) << C.Text;
    // The type is checked on its own, because an Integer 2 and a Double 2.0 could compare equal by
    // value.
    EXPECT_EQ(V.Args[1].VType(), C.Value.VType()) << C.Text;
    EXPECT_TRUE(V.Args[1] == C.Value) << C.Text;
  }
}

TEST(SysNatives, ConversionsAndFormatting)
{
  EXPECT_EQ(String(Call("Format", {"%d-%s-%.2f", List({7, "a", 1.5})})), "7-a-1.50");
  EXPECT_EQ(String(Call("Format", {"none", List({})})), "none");
  EXPECT_THROW(Call("Format", {"%d", List({})}), EConvertError);
  EXPECT_EQ(String(Call("IntToHex", {255, 4})), "00FF");
  EXPECT_EQ(String(Call("IntToStr", {-42})), "-42");
  EXPECT_EQ(int(Call("StrToInt", {"123"})), 123);
  EXPECT_THROW(Call("StrToInt", {"12a"}), EConvertError);
  EXPECT_EQ(double(Call("StrToFloat", {"2.5"})), 2.5);
  EXPECT_EQ(String(Call("FloatToStr", {0.1})), "0.1");
  EXPECT_EQ(String(Call("FormatFloat", {"0.00", 3.14159})), "3.14");
  EXPECT_EQ(String(Call("Trim", {"  a b \t"})), "a b");
  EXPECT_EQ(String(Call("TrimLeft", {"  a "})), "a ");
  EXPECT_EQ(String(Call("TrimRight", {"  a "})), "  a");
  EXPECT_EQ(String(Call("AnsiUpperCase", {"abc"})), "ABC");
  // Only the sign is checked, as the size of a comparison result carries no meaning.
  EXPECT_LT(int(Call("AnsiCompareStr", {"a", "b"})), 0);
  EXPECT_EQ(int(Call("AnsiCompareText", {"ABC", "abc"})), 0);

  Variant D = Call("EncodeDate", {2024, 2, 29});
  EXPECT_EQ(D.VType(), varDate);
  // The inner call yields text, which the outer one must convert to a date and format again.
  // Comparing the two results avoids a fixed text that would depend on the date format.
  EXPECT_EQ(String(Call("DateToStr", {D})), String(Call("DateToStr", {Call("DateToStr", {D})})));
  // The three zeros are placeholders that the native overwrites with year, month and day.
  TCall Parts("DecodeDate", {D, 0, 0, 0});
  EXPECT_EQ(int(Parts.Args[1]), 2024);
  EXPECT_EQ(int(Parts.Args[2]), 2);
  EXPECT_EQ(int(Parts.Args[3]), 29);
  EXPECT_EQ(String(Call("FormatDateTime", {"yyyy-mm-dd", D})), "2024-02-29");
  // 2023 is not a leap year, so the day accepted for 2024 above must be refused here.
  EXPECT_THROW(Call("EncodeDate", {2023, 2, 29}), EConvertError);
  EXPECT_EQ(Call("Now", {}).VType(), varDate);
}

TEST(SysNatives, VariantRoutines)
{
  EXPECT_EQ(String(Call("VARTOSTR", {Null()})), "");
  // Empty and Null are different states: an unassigned Variant is empty but not null. A nil object
  // reference counts as empty too, as checked below.
  EXPECT_FALSE(bool(Call("VARISNULL", {Variant()})));
  EXPECT_TRUE(bool(Call("VARISNULL", {Null()})));
  EXPECT_TRUE(bool(Call("VARISEMPTY", {Variant()})));
  EXPECT_FALSE(bool(Call("VARISEMPTY", {0})));
  EXPECT_TRUE(bool(Call("VARISEMPTY", {ObjToVar(nullptr)})));
  EXPECT_EQ(int(Call("VARTYPE", {"s"})), varString);
  EXPECT_EQ(int(Call("VARTYPE", {1.5})), varDouble);
  EXPECT_EQ(Call("VARASTYPE", {"12", varInteger}).VType(), varInteger);
  // A single value becomes an array of one element, so both its bounds are 0.
  Variant A = Call("VARARRAYOF", {"x"});
  EXPECT_TRUE(bool(Call("VARISARRAY", {A})));
  EXPECT_EQ(int(Call("VARARRAYDIMCOUNT", {A})), 1);
  EXPECT_EQ(int(Call("VARARRAYDIMCOUNT", {5})), 0);
  EXPECT_EQ(int(Call("VARARRAYLOWBOUND", {A, 1})), 0);
  EXPECT_EQ(int(Call("VARARRAYHIGHBOUND", {A, 1})), 0);
  EXPECT_TRUE(VarIsEmpty(Call("VARARRAYREF", {A})));
  EXPECT_EQ(Call("VARFROMDATETIME", {2}).VType(), varDate);
  // The text is read month first, so "1/2/2000" is the second of January.
  EXPECT_EQ(double(Call("VARTODATETIME", {"1/2/2000"})), double(EncodeDate(2000, 1, 2)));

  TCall Cleared("VARCLEAR", {"x"});
  EXPECT_TRUE(VarIsEmpty(Cleared.Args[0]));
  TCall Copied("VARCOPY", {0, "src"});
  EXPECT_EQ(String(Copied.Args[0]), "src");
  // MOVE copies a whole record, or a part of one between values that own nothing.
  TCall Whole("MOVE", {"text", 0, 16});
  EXPECT_EQ(String(Whole.Args[1]), "text");
  // With a count of 0 the destination keeps its 5.
  TCall Nothing("MOVE", {"text", 5, 0});
  EXPECT_EQ(int(Nothing.Args[1]), 5);
  TCall TypeOnly("MOVE", {1.5, 7, 2});  // the type code alone: the Integer's word read as a Double
  EXPECT_EQ(TypeOnly.Args[1].VType(), varDouble);
  // Eight bytes are only a part of the record, and a string is not a value that owns nothing, so
  // the copy must be refused.
  EXPECT_THROW(Call("MOVE", {"text", 5, 8}), Exception);
  EXPECT_EQ(int(Call("IORESULT", {})), 0);
  EXPECT_EQ(int(Call("PARAMCOUNT", {})), ParamCount());
  // PARAMSTR accepts index 0 as well as the counted parameters, hence the inclusive upper bound.
  for (Integer I = 0; I <= ParamCount(); ++I) EXPECT_EQ(String(Call("PARAMSTR", {I})), ParamStr(I));
}

TEST(SysNatives, ObjectRoutinesWorkOnCheckedReferences)
{
  auto* C = new TComponent(nullptr);
  EXPECT_EQ(String(Call("TOBJECT.CLASSNAME", {}, C)), "TComponent");
  EXPECT_TRUE(bool(Call("TOBJECT.CLASSNAMEIS", {"tcomponent"}, C)));
  // CLASSNAMEIS ignores case but compares the object's own class name only; an ancestor's name
  // gives False.
  EXPECT_FALSE(bool(Call("TOBJECT.CLASSNAMEIS", {"TObject"}, C)));
  EXPECT_EQ(int(Call("TOBJECT.INSTANCESIZE", {}, C)), int(sizeof(TComponent)));
  EXPECT_EQ(ExceptionText([] { Call("TOBJECT.CLASSNAME", {}); }), "Object reference is nil");
  EXPECT_NO_THROW(Call("TOBJECT.DISPATCH", {5}, C));

  // The reference is taken before the object is freed. Converting it back afterwards must raise an
  // error instead of returning a pointer to the destroyed object.
  Variant Ref = ObjToVar(C);
  Call("TOBJECT.FREE", {}, C);
  EXPECT_EQ(ExceptionText([&] { VarToObj(Ref); }), "Object reference is no longer valid");
  EXPECT_NO_THROW(Call("TOBJECT.FREE", {}));  // nil: nothing

  // An object reached through another belongs to it: a script cannot free it from under its owner.
  auto* Owner = new TComponent(nullptr);
  auto* Part = new TComponent(nullptr);
  // Called for its effect: it records that Part was reached through Owner, and the returned
  // Variant is not needed.
  ObjToVar(Part, Owner);
  EXPECT_THROW(Call("TOBJECT.FREE", {}, Part), Exception);
  // Both components were created without a TComponent owner, so neither deletes the other and the
  // test frees each one itself.
  delete Part;
  delete Owner;
}

TEST(SysNatives, HostRoutinesGoThroughTheirHooks)
{
  InitializeScriptUnits();  // before the hooks are replaced: the form units install their own when they start
  std::vector<String> Shown;
  ScriptShowMessageHook = [&](const String& Text) { Shown.push_back(Text); };
  // A missing file is reported through the message hook and gives an empty result; nothing is
  // thrown.
  Variant R = Call("RunMacro", {"/no/such/macro.pas"});
  EXPECT_TRUE(VarIsEmpty(R));
  EXPECT_EQ(Shown, (std::vector<String>{"File /no/such/macro.pas not found"}));
  ScriptShowMessageHook = nullptr;

  // A macro file runs and gives back the Result it assigned.
  String Macro = IncludeTrailingPathDelimiter(ScratchDir()) + "macro.pas";
  {
    // The inner block destroys the stream, and so closes the file, before RunMacro opens it.
    TFileStream Out(Macro, fmCreate);
    String Text = "begin Result := 6 * 7; end.";
    Out.WriteBuffer(Text.data(), Integer(Text.size()));
  }
  EXPECT_EQ(int(Call("RunMacro", {Macro})), 42);

  RunFormHook = nullptr;
  // Without a hook RunForm throws, unlike Print, which stays silent.
  EXPECT_THROW(Call("RunForm", {"x.dfm"}), Exception);
  String Ran;
  RunFormHook = [&](const String& FileName) { Ran = FileName; };
  Call("RunForm", {"x.dfm"});
  EXPECT_EQ(Ran, "x.dfm");
  RunFormHook = nullptr;
}
