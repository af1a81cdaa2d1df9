// The text model on a unit of 100,000 lines: loading it, colouring every line and saving it, against reading
// and writing the same bytes through the same streams; and the memory the model holds per line.
//
// The colouring is a stand-in until the highlighting tokenizer is wired in here: one pass over each line
// that gives every byte a class by table (letter, digit, symbol, blank), about the work of a tokenizer's
// dispatch without its rules.
#include <malloc.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/MemoSource.h"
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

class TTableColoring : public TObject {
public:
  TTableColoring()
  {
    for (int C = 0; C < 256; ++C)
      FClass[C] = C <= 32 ? 0 : (C >= '0' && C <= '9') ? 4 : std::isalpha(C) || C == '_' || C > 127 ? 3 : 7;
  }
  Integer Parse(const String& StrData, Integer InitState, String& AColorData)
  {
    for (size_t I = 0; I < StrData.size(); ++I) AColorData[I] = char(FClass[static_cast<unsigned char>(StrData[I])]);
    return InitState;
  }

private:
  unsigned char FClass[256];
};

size_t HeapInUse() { return mallinfo2().uordblks; }
}  // namespace

int main()
{
  const String Unit = MakeUnit();
  TTableColoring Coloring;

  auto LoadColourSave = [&] {
    TMemoSource Source(nullptr);
    Source.SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TTableColoring::Parse>(&Coloring)));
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

  // Memory: what a loaded and coloured model holds, per line, beside the bytes of its text.
  size_t Before = HeapInUse();
  auto Source = std::make_unique<TMemoSource>(nullptr);
  Source->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TTableColoring::Parse>(&Coloring)));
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
