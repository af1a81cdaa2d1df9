#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/ocstringParser.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"

using namespace EditorTest;

namespace {

struct TColoured {
  String Codes;  // one digit per byte
  Integer EndState;
};

TColoured Colour(TOCParser& Parser, const String& Line, Integer State = psNormal)
{
  String Data(Line.size(), '\0');
  Integer End = Parser.ParseLine(Line, State, Data);
  for (char& C : Data) C = char('0' + C);
  return {Data, End};
}

struct TCase {
  const char* Line;
  Integer Start;
  const char* Codes;  // 0 blank, 1 string, 2 comment, 3 identifier, 4 integer, 5 real, 6 reserved, 7 symbol
  Integer End;
};

// Codes under each line: the expected code of every byte.
const TCase Cases[] = {
    // identifiers, numbers and symbols
    {"x := 1+2;", 0,
     "307705557", 0},
    {"Button1.Caption := _a1;", 0,
     "33333337333333307703337", 0},
    {"a\tb", 0,
     "303", 0},
    {"12 1.5E3 1..10 3.14)", 0,
     "44055555055555055557", 0},
    {"$FF $0ff $G", 0,
     "44404444073", 0},
    {"#13#10 #$1F #65a", 0,
     "1111110111101113", 0},
    {"a+-*@^[]<>=,.;b", 0,
     "377777777777773", 0},
    {"a/b (c)", 0,
     "3730737", 0},
    {"\x7F", 0,
     "7", 0},
    // bytes above 127 are letters: a UTF-8 word colours as one identifier, one code per byte
    {"Gr\xC3\xB6\xC3\x9F" "e := 1\xC3\xA9", 0,
     "333333307704" "33", 0},
    // strings: one line only; an apostrophe written twice makes two strings side by side
    {"'abc' + 'd''e'", 0,
     "11111070111111", 0},
    {"s := 'abc", 0,
     "307701111", 0},
    {"'", 0,
     "1", 0},
    {"'{ not a comment' x", 0,
     "1111111111111111103", 0},
    // comments on one line
    {"(* a *) b", 0,
     "222222203", 0},
    {"a // note (* {", 0,
     "30222222222222", 0},
    {"{ a } b { c", 0,
     "22222030222", 1},
    {"{ (* } x", 0,
     "22222203", 0},
    {"(* { *) x", 0,
     "222222203", 0},
    {"*) }", 0,
     "7707", 0},
    // a lone "#", "$", "(" or "/" is a symbol of one byte
    {"#", 0, "7", 0},
    {"$", 0, "7", 0},
    {"(", 0, "7", 0},
    {"/", 0, "7", 0},
    {"#$", 0, "77", 0},
    {"#x", 0, "73", 0},
    {"a(", 0, "37", 0},
    // "(*)" opens a comment without closing it
    {"(*)", 0, "222", 2},
    {"(*)*) x", 0, "2222203", 0},
    {"(**)", 0, "2222", 0},
    // comments carried over from the line above
    {"end }  x", 1,
     "22222003", 0},
    {"}", 1, "2", 0},
    {"still (* inside", 1,
     "222222222222222", 1},
    {"*) y", 2,
     "2203", 0},
    {"} *", 2,
     "222", 2},
    {"*", 2, "2", 2},
    {")", 2, "2", 2},
    {"  ", 1, "22", 1},
    // a start state the tables do not know counts as the normal one
    {"a {", 7, "302", 1},
    {"a {", -1, "302", 1},
};

TEST(Tokenizer, ColoursEachByteByTheTables)
{
  TOCParser Parser(nullptr);
  for (const TCase& C : Cases) {
    TColoured Got = Colour(Parser, C.Line, C.Start);
    EXPECT_EQ(Got.Codes, C.Codes) << "line: " << C.Line << " from state " << C.Start;
    EXPECT_EQ(Got.EndState, C.End) << "line: " << C.Line << " from state " << C.Start;
  }
}

TEST(Tokenizer, EmptyColourDataKeepsTheStartState)
{
  TOCParser Parser(nullptr);
  String Empty;
  EXPECT_EQ(Parser.ParseLine("", psBraceComment, Empty), psBraceComment);
  EXPECT_EQ(Parser.ParseLine("{ x", psStarComment, Empty), psStarComment);
  EXPECT_TRUE(Empty.empty());
}

// A comment opened on one line colours the lines below it through the text model until it closes; closing
// it later recolours the lines after the edit.
TEST(Tokenizer, CommentsSpanLinesInTheTextModel)
{
  TOCParser Parser(nullptr);
  auto Source = MakeSource("a := 1; { start\nstill comment\nend } b\n(* one\ntwo *) c\nd");
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(&Parser)));
  auto Codes = [&](Integer Line) {
    String Data = Source->ColorData(Line);
    for (char& C : Data) C = char('0' + C);
    return Data;
  };
  EXPECT_EQ(Codes(0), "307704702222222");
  EXPECT_EQ(Codes(1), "2222222222222");
  EXPECT_EQ(Codes(2), "2222203");
  EXPECT_EQ(Codes(3), "222222");
  EXPECT_EQ(Codes(4), "22222203");
  EXPECT_EQ(Codes(5), "3");
  EXPECT_EQ(Source->LineEndState(0), psBraceComment);
  EXPECT_EQ(Source->LineEndState(1), psBraceComment);
  EXPECT_EQ(Source->LineEndState(2), psNormal);
  EXPECT_EQ(Source->LineEndState(3), psStarComment);
  EXPECT_EQ(Source->LineEndState(4), psNormal);

  // Closing the first comment at once turns the next line into code.
  Source->MoveCursorTo(15, 0);
  Source->InsertText(" }");
  EXPECT_EQ(Codes(1), "3333303333333");
  EXPECT_EQ(Codes(2), "3330703");
  EXPECT_EQ(Source->LineEndState(2), psNormal);
}

TEST(Tokenizer, ReservedWordsFollowTheOptions)
{
  TOCParser Parser(nullptr);
  Parser.ResWords()->Add("begin\t");
  Parser.ResWords()->Add("  End ");
  Parser.ResWords()->Add("");
  Parser.ResWords()->Add("BEGIN");  // a duplicate once upper-cased
  const String Line = "begin BEGIN Begin end ENDING";

  EXPECT_EQ(Colour(Parser, Line).Codes, "3333303333303333303330333333");
  Parser.SetOptions(TParserOptions{poParseResWords});
  EXPECT_EQ(Colour(Parser, Line).Codes, "6666606666606666606660333333");
  // Case-sensitive: a word matches only as written in the list, trimmed.
  Parser.SetOptions(TParserOptions{poParseResWords, poCaseSens});
  EXPECT_EQ(Colour(Parser, Line).Codes, "6666606666603333303330333333");
  EXPECT_EQ(Colour(Parser, "End").Codes, "666");

  // The list follows later changes of ResWords.
  Parser.ResWords()->Clear();
  Parser.ResWords()->Add("ENDING");
  EXPECT_EQ(Colour(Parser, Line).Codes, "3333303333303333303330666666");
  TStringList Other;
  Other.Add("begin");
  Parser.SetResWords(&Other);
  EXPECT_EQ(Colour(Parser, Line).Codes, "6666603333303333303330333333");
}

// Read from a form, the list is built once loading is done, from the options and words read.
TEST(Tokenizer, LoadedFromAFormBuildsTheReservedWords)
{
  RegisterClass(TOCParser::StaticClass());
  TStringStream Text(
      "object SyntaxParser: TOCParser\n"
      "  Options = [poParseResWords]\n"
      "  ResWords.Strings = (\n"
      "    'begin'\n"
      "    'end')\n"
      "end\n");
  TMemoryStream Binary;
  ObjectTextToBinary(Text, Binary);
  Binary.SetPosition(0);
  TOCParser Parser(nullptr);
  Binary.ReadComponent(&Parser);
  EXPECT_EQ(Parser.Name(), "SyntaxParser");
  EXPECT_EQ(Colour(Parser, "Begin x END").Codes, "66666030666");

  TStringStream Written;
  TMemoryStream Out;
  Out.WriteComponent(&Parser);
  Out.SetPosition(0);
  ObjectBinaryToText(Out, Written);
  EXPECT_NE(Written.DataString().find("Options = [poParseResWords]"), String::npos) << Written.DataString();
  EXPECT_NE(Written.DataString().find("'end')"), String::npos) << Written.DataString();
}

// Colour data of another length than the text: codes go only into the bytes it has, and the end state is
// the text's.
TEST(Tokenizer, WritesStayInsideTheColourData)
{
  TOCParser Parser(nullptr);
  const String Line = "ab 'cd' { ef";
  String Short(4, '\x09');
  EXPECT_EQ(Parser.ParseLine(Line, psNormal, Short), psBraceComment);
  EXPECT_EQ(Short, String("\3\3\0\1", 4));

  String Long(Line.size() + 3, '\x09');
  EXPECT_EQ(Parser.ParseLine(Line, psNormal, Long), psBraceComment);
  EXPECT_EQ(Long, String("\3\3\0\1\1\1\1\0\2\2\2\2\x09\x09\x09", 15));
}

// Every text of one or two bytes, in every state: each ends (no rule stands still), ends in a known state
// and gives only known codes.
TEST(Tokenizer, EveryShortTextEnds)
{
  TOCParser Parser(nullptr);
  Parser.ResWords()->Add("a");
  Parser.SetOptions(TParserOptions{poParseResWords});
  String Data;
  for (Integer State = psNormal; State <= psStarComment; ++State) {
    for (int First = 0; First < 256; ++First) {
      for (int Second = -1; Second < 256; ++Second) {
        String Line(1, char(First));
        if (Second >= 0) Line += char(Second);
        Data.assign(Line.size(), '\0');
        Integer End = Parser.ParseLine(Line, State, Data);
        ASSERT_TRUE(End >= psNormal && End <= psStarComment) << First << " " << Second;
        for (char C : Data) ASSERT_LE(Byte(C), tcSymbol) << First << " " << Second;
      }
    }
  }
}

}  // namespace
