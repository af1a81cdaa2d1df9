#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Streams.h"
#include "script/Scanner.h"
#include "script/SourceText.h"

namespace {

std::unique_ptr<TMemoryStream> Stream(const String& Text)
{
  auto Result = std::make_unique<TMemoryStream>();
  if (!Text.empty()) Result->WriteBuffer(Text.data(), Integer(Text.size()));
  return Result;
}

// Lines written with "\n" in the test, stored with CR LF as units are.
String Crlf(const String& Text)
{
  String Result;
  for (char C : Text) {
    if (C == '\n') Result += '\r';
    Result += C;
  }
  return Result;
}

struct TPos {
  Integer Line = -7, Column = -7;  // -7: not set
  friend bool operator==(const TPos&, const TPos&) = default;
};

std::ostream& operator<<(std::ostream& Out, const TPos& P) { return Out << P.Line << ":" << P.Column; }

// The new-form unit as the environment generates it for form 1.
const String NewFormUnit =
    "unit unit1;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Messages, SysUtils, Classes, Graphics, Controls, "
    "Forms, Dialogs;\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n  private\r\n    { Private declarations }\r\n"
    "  public\r\n    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  Form1: TForm1;\r\n\r\nimplementation\r\n"
    "\r\n{$R *.DFM}\r\n\r\nend.\r\n";

// The unit generated for an existing form "Orders" with a button and a table.
const String OrdersUnit =
    "unit Orders;\r\n\r\ninterface\r\n\r\nuses Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, "
    "Dialogs, StdCtrls,\r\n     DBTables;\r\n\r\ntype\r\n  TOrders = class(TForm)\r\n    Button1: TButton;\r\n"
    "    Table1: TTable;\r\n  private\r\n  protected\r\n  public\r\n  end;\r\n\r\nvar\r\n  Orders: TOrders;\r\n\r\n"
    "implementation\r\n\r\n{$R *.DFM}\r\n\r\nend.";

// A unit written by hand: its comments and strings hold the keywords and names the services look for.
const String HandUnit = Crlf(R"(unit Main; // the interface uses clause follows
{ uses Fake; type TMainForm = class(TForm) }
interface

uses
  Windows, SysUtils, { Comment, } Forms, StdCtrls
  (* , Dialogs *);

type
  (* TMainForm = class(TDummy) private *)
  TMainForm = class(TForm)
    Button1: TButton;
    Label1: TLabel;
    procedure Button1Click(Sender: TObject);
    procedure FormCreate(Sender: TObject); // private
    procedure Refresh;
  private
    FCount: Integer;
  public
  end;

var
  MainForm: TMainForm;

implementation

uses Extra { , Other } ;

{$R *.DFM}

{ procedure TMainForm.Button1Click(Sender: TObject); }
procedure TMainForm.FormCreate(Sender: TObject);
begin
  Label1.Caption := 'implementation end. TMainForm.Button1Click(';
  // initialization end.
end;

procedure TMainForm.Button1Click(Sender: TObject);
begin
  Label1.Caption := "type TMainForm = class(TForm) private";
  Inc(FCount);
end;

procedure TMainForm.Refresh;
begin
  if FCount > 0 then Caption := 'café €'; TMainForm.Refresh
end;

initialization
  RegisterClass(TMainForm);
end.
)");

TEST(SourceText, NewFormUnit)
{
  auto S = Stream(NewFormUnit);
  TPos A, B;
  Integer Length = 0;
  ASSERT_TRUE(FindUnitName(*S, A.Line, A.Column, Length));
  EXPECT_EQ(A, (TPos{1, 6}));
  EXPECT_EQ(Length, 5);
  ASSERT_TRUE(FindUsesClause(*S, false, A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{5, 5}));
  EXPECT_EQ(B, (TPos{6, 75}));
  EXPECT_FALSE(FindUsesClause(*S, true, A.Line, A.Column, B.Line, B.Column));
  ASSERT_TRUE(FindFormClassName(*S, "Form1", A.Line, A.Column));
  EXPECT_EQ(A, (TPos{9, 3}));
  // No published member yet: both positions stand after the header.
  ASSERT_TRUE(FindClassDeclaration(*S, "TForm1", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{9, 24}));
  EXPECT_EQ(B, (TPos{9, 24}));
  ASSERT_TRUE(FindFormVariable(*S, "Form1", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{17, 3}));
  EXPECT_EQ(B, (TPos{17, 16}));
  ASSERT_TRUE(FindImplementationKeyword(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{19, 15}));
  ASSERT_TRUE(FindImplementationEnd(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{23, 1}));
  TPosList List;
  EXPECT_FALSE(FindClassQualifiers(*S, "Form1", List));
  EXPECT_EQ(List.Count(), 0);
  EXPECT_FALSE(FindMethodDeclaration(*S, "Button1Click", A.Line, A.Column));
  EXPECT_FALSE(FindFormVariable(*S, "Form2", A.Line, A.Column, B.Line, B.Column));
}

TEST(SourceText, GeneratedUnitOfAnExistingForm)
{
  auto S = Stream(OrdersUnit);
  TPos A, B;
  Integer Length = 0;
  ASSERT_TRUE(FindUnitName(*S, A.Line, A.Column, Length));
  EXPECT_EQ(A, (TPos{1, 6}));
  EXPECT_EQ(Length, 6);
  // The clause goes on over a line break.
  ASSERT_TRUE(FindUsesClause(*S, false, A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{5, 5}));
  EXPECT_EQ(B, (TPos{6, 14}));
  // Published part: from the header to the last field.
  ASSERT_TRUE(FindClassDeclaration(*S, "torders", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{9, 25}));
  EXPECT_EQ(B, (TPos{11, 20}));
  ASSERT_TRUE(FindFormVariable(*S, "Orders", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{18, 3}));
  EXPECT_EQ(B, (TPos{18, 18}));
  ASSERT_TRUE(FindImplementationKeyword(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{20, 15}));
  // "end." is the last text, with no line break after it.
  ASSERT_TRUE(FindImplementationEnd(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{24, 1}));
}

TEST(SourceText, HandWrittenUnitSkipsCommentsAndStrings)
{
  auto S = Stream(HandUnit);
  TPos A, B;
  ASSERT_TRUE(FindUsesClause(*S, false, A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{5, 5}));
  EXPECT_EQ(B, (TPos{6, 50}));
  ASSERT_TRUE(FindUsesClause(*S, true, A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{27, 5}));
  EXPECT_EQ(B, (TPos{27, 11}));
  ASSERT_TRUE(FindFormClassName(*S, "MainForm", A.Line, A.Column));
  EXPECT_EQ(A, (TPos{11, 3}));
  // "// private" after the last method is a comment: the published part ends after "Refresh;".
  ASSERT_TRUE(FindClassDeclaration(*S, "TMainForm", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{11, 27}));
  EXPECT_EQ(B, (TPos{16, 23}));
  ASSERT_TRUE(FindFormVariable(*S, "MAINFORM", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{23, 3}));
  EXPECT_EQ(B, (TPos{23, 22}));
  ASSERT_TRUE(FindImplementationKeyword(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{25, 15}));

  ASSERT_TRUE(FindMethodDeclaration(*S, "Button1Click", A.Line, A.Column));
  EXPECT_EQ(A, (TPos{14, 15}));
  ASSERT_TRUE(FindMethodDeclaration(*S, "formcreate", A.Line, A.Column));
  EXPECT_EQ(A, (TPos{15, 15}));
  EXPECT_FALSE(FindMethodDeclaration(*S, "Refresh", A.Line, A.Column));  // no parameter list

  // The header in the brace comment and the one in the string are passed over.
  ASSERT_TRUE(FindMethodImplementation(*S, "TMainForm.Button1Click", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{38, 11}));
  EXPECT_EQ(B, (TPos{38, 33}));
  EXPECT_FALSE(FindMethodImplementation(*S, "TMainForm.Missing", A.Line, A.Column, B.Line, B.Column));

  // Qualifiers after "implementation" only, in text order; the column after "café €" counts characters.
  TPosList List;
  ASSERT_TRUE(FindClassQualifiers(*S, "MainForm", List));
  std::vector<TPos> Got;
  for (Integer I = 0; I < List.Count(); ++I) Got.push_back({List.Items(I)->Line(), List.Items(I)->Column()});
  EXPECT_EQ(Got, (std::vector<TPos>{{32, 11}, {38, 11}, {44, 11}, {46, 43}}));

  // "initialization" in the comment does not count; the section's keyword does.
  ASSERT_TRUE(FindImplementationEnd(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{49, 1}));
}

// New method bodies must go before a main block, not inside it; records (with a variant part), classes,
// forward class declarations, case and try statements all take part in finding it.
TEST(SourceText, ImplementationEndBeforeTheMainBlock)
{
  auto S = Stream(R"(unit Calc;
interface
implementation
type
  TRec = record
    A: Integer;
    case Integer of
      0: (B: Integer);
  end;
  TForm1 = class(TForm)
    procedure Go(X: Integer);
  end;
  TFwd = class;
procedure TForm1.Go(X: Integer);
begin
  case X of
    1: begin X := 2; end;
  end;
  try
    X := 3;
  finally
    X := 4;
  end;
end;
begin
  Form1 := nil;
end.
)");
  TPos A;
  ASSERT_TRUE(FindImplementationEnd(*S, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{25, 1}));

  // The text after the unit's "end." is not read.
  auto Trailing = Stream("unit U; interface implementation\nend.\n{ never closed");
  ASSERT_TRUE(FindImplementationEnd(*Trailing, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{2, 1}));
}

TEST(SourceText, FormVariableMustOpenTheVarSection)
{
  TPos A, B;
  auto Second = Stream("unit U;\ninterface\nvar A: Integer; Form1: TForm1;\nimplementation\nend.");
  EXPECT_FALSE(FindFormVariable(*Second, "Form1", A.Line, A.Column, B.Line, B.Column));
  auto InImplementation = Stream("unit U;\ninterface\nimplementation\nvar Form1: TForm1;\nend.");
  EXPECT_FALSE(FindFormVariable(*InImplementation, "Form1", A.Line, A.Column, B.Line, B.Column));
  auto OtherClass = Stream("unit U;\ninterface\nvar Form1: TForm2;\nimplementation\nend.");
  EXPECT_FALSE(FindFormVariable(*OtherClass, "Form1", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, TPos());
  EXPECT_EQ(B, TPos());
}

TEST(SourceText, ClassDeclarationNeedsParentAndPrivate)
{
  TPos A, B;
  auto NoParent = Stream("type\n  TForm1 = class\n  private\n  end;");
  EXPECT_FALSE(FindClassDeclaration(*NoParent, "TForm1", A.Line, A.Column, B.Line, B.Column));
  auto NoPrivate = Stream("type\n  TForm1 = class(TForm)\n    X: Integer;\n  end;");
  EXPECT_FALSE(FindClassDeclaration(*NoPrivate, "TForm1", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, TPos());
  // A forward declaration first: the scan goes on to the real one.
  auto Forward = Stream("type\n  TForm1 = class;\n  TForm1 = class(TForm) X: Integer; private end;");
  ASSERT_TRUE(FindClassDeclaration(*Forward, "TForm1", A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, (TPos{3, 24}));
  EXPECT_EQ(B, (TPos{3, 36}));
}

// The name's position comes from its token, whatever separates it from "unit".
TEST(SourceText, UnitNameAfterAnySeparator)
{
  struct TCase {
    const char* Text;
    TPos At;
    Integer Length;
  } const Cases[] = {
      {"unit\r\n\tMyUnit ;", {2, 2}, 6},
      {"unit{ name }Report;", {1, 13}, 6},
      {"// unit Fake;\nunit  Gr\xC3\xB6\xC3\x9F" "e;", {2, 7}, 5},
      {"unit Index;", {1, 6}, 5},  // a word the script language reserves
  };
  for (const auto& C : Cases) {
    auto S = Stream(C.Text);
    TPos A;
    Integer Length = 0;
    ASSERT_TRUE(FindUnitName(*S, A.Line, A.Column, Length)) << C.Text;
    EXPECT_EQ(A, C.At) << C.Text;
    EXPECT_EQ(Length, C.Length) << C.Text;
  }
  TPos A;
  Integer Length = -7;
  EXPECT_FALSE(FindUnitName(*Stream("program P;"), A.Line, A.Column, Length));
  EXPECT_FALSE(FindUnitName(*Stream("unit"), A.Line, A.Column, Length));
  EXPECT_EQ(Length, -7);
}

// Lines end as the editor ends them: CR LF, LF or a lone CR.
TEST(SourceText, LineEndsOfEveryKind)
{
  for (const char* Break : {"\r\n", "\n", "\r"}) {
    String B = Break;
    auto S = Stream("unit A;" + B + B + "interface" + B + "implementation" + B + "procedure TA.X;" + B + "end.");
    TPos A, End;
    ASSERT_TRUE(FindImplementationKeyword(*S, A.Line, A.Column));
    EXPECT_EQ(A, (TPos{4, 15}));
    ASSERT_TRUE(FindMethodImplementation(*S, "TA.X", A.Line, A.Column, End.Line, End.Column));
    EXPECT_EQ(A, (TPos{5, 11}));
    EXPECT_EQ(End, (TPos{5, 15}));
    ASSERT_TRUE(FindImplementationEnd(*S, A.Line, A.Column));
    EXPECT_EQ(A, (TPos{6, 1}));
  }
}

TEST(SourceText, NothingFoundLeavesTheOutValues)
{
  for (const String& Text : {String(), String("{ only a comment }"), String("unit U; interface")}) {
    auto S = Stream(Text);
    TPos A, B;
    TPosList List;
    EXPECT_FALSE(FindFormVariable(*S, "Form1", A.Line, A.Column, B.Line, B.Column));
    EXPECT_FALSE(FindFormClassName(*S, "Form1", A.Line, A.Column));
    EXPECT_FALSE(FindClassQualifiers(*S, "Form1", List));
    EXPECT_FALSE(FindImplementationKeyword(*S, A.Line, A.Column));
    EXPECT_FALSE(FindMethodDeclaration(*S, "X", A.Line, A.Column));
    EXPECT_FALSE(FindClassDeclaration(*S, "TForm1", A.Line, A.Column, B.Line, B.Column));
    EXPECT_FALSE(FindUsesClause(*S, false, A.Line, A.Column, B.Line, B.Column));
    EXPECT_FALSE(FindMethodImplementation(*S, "TForm1.X", A.Line, A.Column, B.Line, B.Column));
    EXPECT_FALSE(FindImplementationEnd(*S, A.Line, A.Column));
    EXPECT_EQ(A, TPos()) << Text;
    EXPECT_EQ(B, TPos()) << Text;
    EXPECT_EQ(List.Count(), 0);
  }
  // A uses clause the text ends in, with no ";".
  TPos A, B;
  EXPECT_FALSE(FindUsesClause(*Stream("uses A, B"), false, A.Line, A.Column, B.Line, B.Column));
  EXPECT_EQ(A, TPos());
}

TEST(SourceText, UnterminatedCommentOrStringRaises)
{
  TPos A;
  auto Comment = Stream("unit U;\r\ninterface\r\nimplementation\r\n{ never closed\r\nend.");
  try {
    FindImplementationEnd(*Comment, A.Line, A.Column);
    FAIL() << "no error";
  } catch (const ECompilerError& E) {
    EXPECT_NE(String(E.Message()).find("Unexpected EOF in comment block"), String::npos) << E.Message();
  }
  auto Str = Stream("unit U;\r\nimplementation\r\nx := 'never closed;\r\nend.");
  EXPECT_THROW(FindImplementationEnd(*Str, A.Line, A.Column), ECompilerError);
  // What the pattern needs lies before the fault: it is found without reading on.
  ASSERT_TRUE(FindImplementationKeyword(*Comment, A.Line, A.Column));
  EXPECT_EQ(A, (TPos{3, 15}));
}

}  // namespace
