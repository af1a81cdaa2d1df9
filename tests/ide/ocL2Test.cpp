// The unit rewriter on real unit texts: a new form's unit followed through an insertion, a handler and the
// renames to the exact text the environment writes; the method headers of event types; the places where a
// naive rewrite breaks the unit (a second qualifier on a line, a field written twice, a header left open at
// the end of the published part, a lexical error half way).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "EventHeaders.h"
#include "RewriterFuzzing.h"
#include "support/TestSupport.h"
#include "editor/ocstring.h"
#include "foundation/OCGenText.h"
#include "ide/ocL2.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "script/ScriptErrors.h"

CORVANE_ENUM(TRewriterDragState, dsEnter, dsLeave, dsMove);
CORVANE_EVENT(TRewriterDragOver, void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                      TRewriterDragState State, Boolean& Accept));
CORVANE_EVENT(TRewriterKeyEvent, void(TObject* Sender, Word& Key, const String& Text, Integer& Count));
CORVANE_EVENT(TRewriterHelpEvent, Boolean(Word Command, Integer Data, Boolean& CallHelp));
// Named as the class library's drawing events name theirs: words the script language keeps for properties.
CORVANE_EVENT(TRewriterDrawEvent, void(TObject* Sender, Integer Index, Integer& Default));

namespace {

PTypeData Data(PTypeInfo Info) { return GetTypeData(Info); }

void Load(TMemoSource& S, const String& Text)
{
  TStringStream Stream(Text);
  S.LoadFromStream(Stream);
}

String Text(const TMemoSource& S)
{
  TStringStream Stream;
  S.SaveToStream(Stream);
  return Stream.DataString();
}

const String Head =
    "unit unit1;\r\n\r\ninterface\r\n\r\nuses\r\n"
    "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs";
const String Tail =
    "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n  end;\r\n\r\n"
    "var\r\n  Form1: TForm1;\r\n\r\nimplementation\r\n\r\n{$R *.DFM}\r\n\r\n";

TEST(UnitRewriter, MethodHeadersGroupParametersByFlagsAndType)
{
  struct Case {
    PTypeInfo Type;
    const char* Class;
    const char* Method;
    const char* Header;
  };
  const Case Cases[] = {
      {TypeInfo<TNotifyEvent>(), "Form1", "Button1Click", "procedure TForm1.Button1Click(Sender: TObject);"},
      {TypeInfo<TRewriterDragOver>(), "Form1", "Button1DragOver",
       "procedure TForm1.Button1DragOver(Sender, Source: TObject; X, Y: Integer; State: TRewriterDragState; "
       "var Accept: Boolean);"},
      // A var parameter never joins a value parameter of the same type, nor a const one a var one.
      {TypeInfo<TRewriterKeyEvent>(), "", "Key",
       "procedure Key(Sender: TObject; var Key: Word; const Text: String; var Count: Integer);"},
      {TypeInfo<TRewriterHelpEvent>(), "Main", "Help",
       "function TMain.Help(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;"},
  };
  for (const Case& C : Cases) EXPECT_EQ(MethodHeaderText(C.Class, C.Method, Data(C.Type)), C.Header);
}

// Every kind of parameter the headers write (grouped, var, const, an enumeration, a function's result,
// names the language keeps for properties) reaches the script compiler as the event passes it.
TEST(UnitRewriter, HandlersOfEachKindOfEventCompile)
{
  for (PTypeInfo Type : {TypeInfo<TNotifyEvent>(), TypeInfo<TRewriterDragOver>(), TypeInfo<TRewriterKeyEvent>(),
                         TypeInfo<TRewriterHelpEvent>(), TypeInfo<TRewriterDrawEvent>()})
    EXPECT_EQ(EventHeaders::HandlerCompiles(Type), "");
}

TEST(UnitRewriter, NamesMustBeIdentifiersAndNoKeywords)
{
  for (const char* Good : {"Button1", "_x", "OK1", "Form1_1"}) EXPECT_TRUE(IsValidNewName(Good)) << Good;
  for (const char* Bad : {"", "begin", "BEGIN", "1st", "a b", "end", "procedure"}) EXPECT_FALSE(IsValidNewName(Bad)) << Bad;
}

// A new form's unit through the steps a user takes: a button placed, a click handler, the button renamed.
TEST(UnitRewriter, FollowsANewFormThroughInsertionHandlerAndRenames)
{
  TMemoSource S(nullptr);
  Load(S, NewFormUnitText("1"));
  S.SetModified(false);

  EXPECT_FALSE(AddUsesUnit(S, "StdCtrls", true));
  EXPECT_TRUE(AddUsesUnit(S, "stdctrls", true));  // listed once, in any case
  AddComponentField(S, "Form1", "Button1", "TButton");
  const String Inserted = Head + ",\r\n  StdCtrls;\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n    Button1: TButton;\r\n" +
                          Tail + "end.\r\n";
  EXPECT_EQ(Text(S), Inserted);
  EXPECT_EQ(S.UndoCount(), 0);  // not undoable

  ASSERT_TRUE(AddMethod(S, "Form1", "Button1Click", Data(TypeInfo<TNotifyEvent>())));
  const String Handled = Head +
                         ",\r\n  StdCtrls;\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n    Button1: TButton;\r\n"
                         "    procedure Button1Click(Sender: TObject);\r\n" +
                         Tail +
                         "procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\n"
                         "end.\r\n";
  EXPECT_EQ(Text(S), Handled);
  Integer Line = -1;
  ASSERT_TRUE(FindMethodLine(S, "Form1", "button1click", Line));
  EXPECT_EQ(S.LineText(Line), "procedure TForm1.Button1Click(Sender: TObject);");

  // A second field goes after the first, before the methods.
  AddComponentField(S, "Form1", "Label1", "TLabel");
  TStringList Methods;
  ListClassMethods(S, "Form1", Data(TypeInfo<TNotifyEvent>()), Methods);
  EXPECT_EQ(Methods.Text(), "Button1Click\r\n");
  Methods.Clear();
  ListClassMethods(S, "Form1", Data(TypeInfo<TRewriterDragOver>()), Methods);
  EXPECT_EQ(Methods.Count(), 0);

  // Button1 becomes OkButton: its field and its handler.
  RemoveComponentField(S, "Form1", "Button1", "TButton");
  AddComponentField(S, "Form1", "OkButton", "TButton");
  RenameMethodText(S, "Form1", "Button1Click", "OkButtonClick");
  EXPECT_EQ(Text(S), Head +
                         ",\r\n  StdCtrls;\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n    Label1: TLabel;\r\n"
                         "    OkButton: TButton;\r\n    procedure OkButtonClick(Sender: TObject);\r\n" +
                         Tail +
                         "procedure TForm1.OkButtonClick(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n\r\n"
                         "end.\r\n");
  EXPECT_TRUE(S.Modified());
}

TEST(UnitRewriter, UsesClauseWrapsAtColumn80)
{
  // The clause's body ends at column X (0-based): a name goes on the same line while X + length + 3 <= 80.
  struct Case {
    Integer Width;  // characters before ";"
    const char* Unit;
    bool Wrapped;
  };
  for (const Case& C : {Case{72, "Forms", false}, Case{73, "Forms", true}, Case{75, "DB", false},
                        Case{76, "DB", true}}) {
    SCOPED_TRACE(C.Width);
    TMemoSource S(nullptr);
    const String Body = "uses " + String(size_t(C.Width - 5), 'A');
    Load(S, "unit u;\r\ninterface\r\n" + Body + ";\r\nimplementation\r\nend.\r\n");
    AddUsesUnit(S, C.Unit, true);
    const String Expected = C.Wrapped ? Body + ",\r\n" + C.Unit + ";" : Body + ", " + C.Unit + ";";
    EXPECT_EQ(Text(S), "unit u;\r\ninterface\r\n" + Expected + "\r\nimplementation\r\nend.\r\n");
  }
}

TEST(UnitRewriter, ImplementationUsesWrapAt75AndAreMadeWhenMissing)
{
  TMemoSource S(nullptr);
  Load(S, "unit u;\r\ninterface\r\nimplementation\r\nend.\r\n");
  TStringList Names;
  for (const char* N : {"UnitNumberOne", "UnitNumberTwo", "UnitNumberThree", "UnitNumberFour", "UnitNumberFive",
                        "Six"})
    Names.Add(N);
  TStringList Listed;
  EXPECT_FALSE(GetUsesList(S, Listed));
  AddUsesUnits(S, Names);
  // 13 + 2 + 13 + 2 + 15 + 2 + 14 = 61; with the next 14 + 2 the running length would reach 77 >= 75.
  EXPECT_EQ(Text(S), "unit u;\r\ninterface\r\nimplementation\r\n\r\nuses UnitNumberOne, UnitNumberTwo, "
                     "UnitNumberThree, UnitNumberFour,\r\n     UnitNumberFive, Six;\r\nend.\r\n");
  ASSERT_TRUE(GetUsesList(S, Listed));
  EXPECT_EQ(Listed.CommaText(), "UnitNumberOne,UnitNumberTwo,UnitNumberThree,UnitNumberFour,UnitNumberFive,Six");
  TStringList More;
  More.Add("Extra");
  AddUsesUnits(S, More);
  EXPECT_EQ(S.LineText(5), "     UnitNumberFive, Six, Extra;");
}

TEST(UnitRewriter, RenamingTheFormRenamesEveryQualifierAlsoTwoOnALine)
{
  TMemoSource S(nullptr);
  Load(S, "unit u;\r\ninterface\r\ntype\r\n  TForm1 = class(TForm)\r\n  private\r\n  end;\r\nvar\r\n"
          "  Form1: TForm1;\r\nimplementation\r\nprocedure TForm1.A(Sender: TObject); begin end; "
          "procedure TForm1.B(Sender: TObject); begin end;\r\nend.\r\n");
  RenameFormClass(S, "Form1", "MainWindow");
  EXPECT_EQ(Text(S), "unit u;\r\ninterface\r\ntype\r\n  TMainWindow = class(TForm)\r\n  private\r\n  end;\r\nvar\r\n"
                     "  MainWindow: TMainWindow;\r\nimplementation\r\nprocedure TMainWindow.A(Sender: TObject); "
                     "begin end; procedure TMainWindow.B(Sender: TObject); begin end;\r\nend.\r\n");
  RenameUnitHeader(S, "hello");
  EXPECT_EQ(S.LineText(0), "unit hello;");
}

TEST(UnitRewriter, AFieldRemovedAndAddedAgainIsWrittenOnce)
{
  TMemoSource S(nullptr);
  Load(S, NewFormUnitText("1"));
  AddComponentField(S, "Form1", "Button1", "TButton");
  const String Once = Text(S);
  AddComponentField(S, "Form1", "Button1", "TButton");
  EXPECT_EQ(Text(S), Once);
  RemoveComponentField(S, "Form1", "Button1", "TButton");
  EXPECT_EQ(Text(S), NewFormUnitText("1"));
  RemoveComponentField(S, "Form1", "Button1", "TButton");  // nothing left to remove
  EXPECT_EQ(Text(S), NewFormUnitText("1"));
}

TEST(UnitRewriter, AHeaderLeftOpenAtTheEndOfThePublishedPartEndsTheListing)
{
  TMemoSource S(nullptr);
  Load(S, "unit u;\r\ninterface\r\ntype\r\n  TForm1 = class(TForm)\r\n"
          "    procedure Two(Sender,\r\n      Source: TObject);\r\n    procedure Open(Sender:\r\n  private\r\n"
          "  end;\r\nimplementation\r\nend.\r\n");
  TStringList Names;
  ListClassMethods(S, "Form1", nullptr, Names);
  EXPECT_EQ(Names.Text(), "Two\r\n");
}

TEST(UnitRewriter, ALexicalErrorLeavesTheTextAsItWas)
{
  String Broken = NewFormUnitText("1");
  Broken.insert(Broken.find("{$R"), "(* never closed\r\n");
  TMemoSource S(nullptr);
  Load(S, Broken);
  S.SetModified(false);
  EXPECT_THROW(AddMethod(S, "Form1", "Click", Data(TypeInfo<TNotifyEvent>())), ECompilerError);
  EXPECT_THROW(RenameFormClass(S, "Form1", "Main"), ECompilerError);
  EXPECT_EQ(Text(S), Broken);
  EXPECT_FALSE(S.Modified());
  EXPECT_EQ(S.UndoCount(), 0);
}

TEST(UnitRewriter, WithoutItsPlacesTheUnitIsLeftAlone)
{
  const String Bare = "unit u;\r\ninterface\r\nimplementation\r\n";
  TMemoSource S(nullptr);
  Load(S, Bare);
  EXPECT_FALSE(AddUsesUnit(S, "StdCtrls", true));
  AddComponentField(S, "Form1", "Button1", "TButton");
  EXPECT_FALSE(AddMethod(S, "Form1", "Click", Data(TypeInfo<TNotifyEvent>())));
  RenameFormClass(S, "Form1", "Main");
  EXPECT_EQ(Text(S), Bare);
}

// The units kept for the fuzz entry (tests/fuzz/RewriterFuzz.cpp) and a real form's unit, replayed through
// the same checks, and the same checks over those units cut, spliced and with bytes changed, from a fixed
// seed.
TEST(UnitRewriterFuzzInputs, KeptAndMutatedUnitsAreRewrittenOrRestored)
{
  std::vector<std::filesystem::path> Files{SourcePath("tests/scriptrun/fixtures/Form1.pas")};
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/ide/fuzz-inputs/rewriter")))
    Files.push_back(Entry.path());
  std::vector<String> Units;
  for (const auto& File : Files) {
    std::ifstream F(File, std::ios::binary);
    Units.emplace_back(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
    EXPECT_EQ(RewriterFuzzing::RewriterUntrusted(Units.back()), "") << File;
  }
  ASSERT_GE(Units.size(), 6u);
  std::mt19937 Random(18);
  const char Bytes[] = "();:,.'{}*\r\n TFormend begin uses";
  for (int I = 0; I < 300; ++I) {
    String Unit = Units[Random() % Units.size()];
    for (int Edits = 1 + int(Random() % 4); Edits > 0 && !Unit.empty(); --Edits) {
      const size_t At = Random() % Unit.size();
      switch (Random() % 3) {
        case 0: Unit.erase(At, 1 + Random() % 40); break;
        case 1: Unit[At] = Bytes[Random() % (sizeof Bytes - 1)]; break;
        default: {
          const String& Other = Units[Random() % Units.size()];
          const size_t From = Random() % Other.size();
          Unit.insert(At, Other.substr(From, 1 + Random() % 60));
        }
      }
    }
    EXPECT_EQ(RewriterFuzzing::RewriterUntrusted(Unit), "") << Unit;
  }
}

}  // namespace
