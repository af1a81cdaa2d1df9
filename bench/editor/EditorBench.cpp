// The text model on a unit of 100,000 lines: loading it, colouring every line and saving it, against reading
// and writing the same bytes through the same streams; and the memory the model holds per line. The lines
// are coloured by the highlighting tokenizer as the code editor sets it up: reserved words on, ignoring case.
#include <malloc.h>

#include <cstdio>
#include <memory>

#include "editor/ocstring.h"
#include "editor/ocstringParser.h"
#include "editor/OCSearch.h"
#include "platform/classes/Streams.h"
#include "support/Bench.h"

namespace {
constexpr int LineCount = 100000;

// A unit of LineCount lines of the usual mixture: declarations, statements, comments, blank lines.
String MakeUnit()
{
  static const char* const Lines[] = {
      "unit Unit1;",
      "",
      "  TForm1 = class(TForm)",
      "    Button1: TButton;",
      "    procedure Button1Click(Sender: TObject);",
      "  end;",
      "procedure TForm1.Button1Click(Sender: TObject);",
      "var",
      "  I, Total: Integer;",
      "begin",
      "  { sum the first few numbers }",
      "  Total := 0;",
      "  for I := 1 to 10 do Total := Total + I * $FF;",
      "  if Total > 1.5E3 then ShowMessage('Total is ' + IntToStr(Total)); // a comment",
      "  Label1.Caption := 'caf\xC3\xA9 \xE2\x82\xAC';",
      "end;",
  };
  String Text;
  Text.reserve(size_t(LineCount) * 40);
  for (int I = 0; I < LineCount; ++I) {
    Text += Lines[I % (sizeof Lines / sizeof *Lines)];
    Text += "\r\n";
  }
  return Text;
}

void SetUpParser(TOCParser& Parser)
{
  // The code editor's list.
  static const char* const Words[] = {
      "and", "exports", "mod", "shr", "array", "file", "nil", "string", "as", "finalization", "not",
      "stringresource", "asm", "finally", "object", "then", "begin", "for", "of", "threadvar", "case",
      "function", "or", "to", "class", "goto", "out", "try", "const", "if", "packed", "type", "constructor",
      "implementation", "procedure", "unit", "destructor", "in", "program", "until", "dispinterface",
      "inherited", "property", "uses", "div", "initialization", "raise", "var", "do", "inline", "record",
      "while", "downto", "interface", "repeat", "with", "else", "is", "resourcestring", "xor", "end", "label",
      "set", "except", "library", "shl", "absolute", "external", "pascal", "safecall", "abstract", "far",
      "private", "stdcall", "assembler", "forward", "protected", "stored", "automated", "index", "public",
      "virtual", "cdecl", "message", "published", "write", "default", "name", "read", "writeonly", "dispid",
      "near", "readonly", "dynamic", "nodefault", "register", "export", "override", "resident"};
  for (const char* Word : Words) Parser.ResWords()->Add(Word);
  Parser.SetOptions(TParserOptions{poParseResWords});
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// The unit with a word to replace on every tenth line: 10,000 occurrences.
String MarkedUnit(const String& Unit, const String& Word)
{
  String Text;
  Text.reserve(Unit.size() + size_t(LineCount / 10) * (Word.size() + 4));
  size_t Line = 0;
  for (size_t I = 0; I < Unit.size();) {
    size_t End = Unit.find("\r\n", I);
    Text.append(Unit, I, End - I);
    if (Line++ % 10 == 0) Text += " // " + Word;
    Text += "\r\n";
    I = End + 2;
  }
  return Text;
}

// Every From in Text replaced by To, as a program would do it with the standard string alone.
String ReplacedString(const String& Text, const String& From, const String& To)
{
  String Result;
  Result.reserve(Text.size());
  size_t I = 0;
  for (size_t At; (At = Text.find(From, I)) != String::npos; I = At + From.size()) {
    Result.append(Text, I, At - I);
    Result += To;
  }
  Result.append(Text, I, String::npos);
  return Result;
}
}  // namespace

int main()
{
  const String Unit = MakeUnit();
  TOCParser Parser(nullptr);
  SetUpParser(Parser);

  auto LoadColourSave = [&] {
    TMemoSource Source(nullptr);
    Source.SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(&Parser)));
    TStringStream In(Unit);
    Source.LoadFromStream(In);
    Source.ColorLines(Source.LineCount() - 1);
    TMemoryStream Out;
    Source.SaveToStream(Out);
    bench::Keep(Out.Size());
  };
  auto ReadWrite = [&] {
    TStringStream In(Unit);
    String Bytes(size_t(In.Size()), '\0');
    In.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
    TMemoryStream Out;
    Out.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    bench::Keep(Out.Size());
  };
  bench::Case("editor load+colour+save 100k lines (lines)", LineCount, LoadColourSave, ReadWrite);

  auto Load = [&] {
    TMemoSource Source(nullptr);
    TStringStream In(Unit);
    Source.LoadFromStream(In);
    bench::Keep(Source.LineCount());
  };
  auto Read = [&] {
    TStringStream In(Unit);
    String Bytes(size_t(In.Size()), '\0');
    In.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
    bench::Keep(Bytes);
  };
  bench::Case("editor load 100k lines (lines)", LineCount, Load, Read);

  TMemoSource Loaded(nullptr);
  {
    TStringStream In(Unit);
    Loaded.LoadFromStream(In);
  }
  auto Save = [&] {
    TMemoryStream Out;
    Loaded.SaveToStream(Out);
    bench::Keep(Out.Size());
  };
  auto Write = [&] {
    TMemoryStream Out;
    Out.WriteBuffer(Unit.data(), Integer(Unit.size()));
    bench::Keep(Out.Size());
  };
  bench::Case("editor save 100k lines (lines)", LineCount, Save, Write);

  // Replace-all without asking, case-sensitive, 10,000 occurrences: each call turns the word into the other
  // one and back on the next, so every call does the same work.
  {
    const String Marked = MarkedUnit(Unit, "Needle");
    InitializeSearchOptions();
    TMemoSource Replacing(nullptr);
    TStringStream In(Marked);
    Replacing.LoadFromStream(In);
    bool Flip = false;
    auto ReplaceAll = [&] {
      TSearchOptions& O = *SearchOptions;
      O.SetTextToFind(Flip ? "Nebble" : "Needle");
      O.SetReplaceWith(Flip ? "Needle" : "Nebble");
      O.SetCaseSensitive(true);
      O.SetPromptOnReplace(false);
      O.SetReplaceAll(true);
      O.SetOrigin(soEntireScope);
      O.SetFirstSearch(true);
      O.SetShowNotFound(false);
      Replacing.Replace();
      Replacing.ClearUndo();
      Flip = !Flip;
    };
    String Text = Marked;
    bool StringFlip = false;
    auto StringReplace = [&] {
      Text = StringFlip ? ReplacedString(Text, "Nebble", "Needle") : ReplacedString(Text, "Needle", "Nebble");
      StringFlip = !StringFlip;
      bench::Keep(Text);
    };
    bench::Case<bench::ProcessCpuClock>("editor replace all 10,000 (occurrences)", LineCount / 10, ReplaceAll,
                                        StringReplace);
    FinalizeSearchOptions();
  }

  // Memory: what a loaded and coloured model holds, per line, beside the bytes of its text.
  size_t Before = HeapInUse();
  auto Source = std::make_unique<TMemoSource>(nullptr);
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(&Parser)));
  {
    TStringStream In(Unit);
    Source->LoadFromStream(In);
  }
  size_t Loaded1 = HeapInUse();
  Source->ColorLines(Source->LineCount() - 1);
  size_t Coloured = HeapInUse();
  std::printf("%-40s %12.1f bytes/line loaded, %.1f coloured (text %.1f bytes/line, line record %zu bytes)\n",
              "editor memory per line", double(Loaded1 - Before) / LineCount, double(Coloured - Before) / LineCount,
              double(Unit.size()) / LineCount, sizeof(TLineRecord));
  return 0;
}
