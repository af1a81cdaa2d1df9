// The editor view under Wine on the 100,000-line unit: opening it in a view and colouring it up to the first
// painted screen, against reading its bytes; and how many lines a keystroke repaints.
#include <cstdio>
#include <memory>

#include "editor/OCMemo.h"
#include "editor/ocstringParser.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "support/Bench.h"

namespace {
constexpr int LineCount = 100000;

// The block has 16 lines, so 100,000 lines are exactly 6,250 whole copies and the unit ends on the
// block's last line. Each line ends in CR LF, the last one too.
String MakeUnit()
{
  static const char* const Lines[] = {
      "unit Unit1;", "", "  TForm1 = class(TForm)", "    Button1: TButton;",
      "    procedure Button1Click(Sender: TObject);", "  end;", "procedure TForm1.Button1Click(Sender: TObject);",
      "var", "  I, Total: Integer;", "begin", "  { sum the first few numbers }", "  Total := 0;",
      "  for I := 1 to 10 do Total := Total + I * $FF;",
      "  if Total > 1.5E3 then ShowMessage('Total is ' + IntToStr(Total)); // a comment",
      "  Label1.Caption := 'caf\xC3\xA9 \xE2\x82\xAC';", "end;"};
  String Text;
  for (int I = 0; I < LineCount; ++I) {
    Text += Lines[I % (sizeof Lines / sizeof *Lines)];
    Text += "\r\n";
  }
  return Text;
}
}  // namespace

int wmain()
{
  TUnitsStarted Units({PlatformUnits()});
  const String Unit = MakeUnit();
  // Both the timed views and the later keystroke view bind their syntax event to this one parser.
  // It is declared before them and so outlives them.
  TOCParser Parser(nullptr);
  for (const char* W : {"unit", "class", "procedure", "end", "var", "begin", "for", "to", "do", "if", "then"})
    Parser.ResWords()->Add(W);
  Parser.SetOptions(TParserOptions{poParseResWords});
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 800, 600);
  Form.Show();

  auto OpenAndPaint = [&] {
    // Each run builds its own view and destroys it on leaving, so every run pays for a new window
    // and colours from the start.
    auto Memo = std::make_unique<TOCMemo>(&Form);
    Memo->SetParent(&Form);
    Memo->SetAlign(alClient);
    Memo->SetOptions(Memo->Options() + TMemoOptions{moColorSyntax});
    Memo->Source()->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(&Parser)));
    TStringStream In(Unit);
    Memo->Source()->LoadFromStream(In);
    // No message loop runs here. UpdateWindow sends the pending WM_PAINT at once, which puts the
    // first screen's painting inside the timed run.
    UpdateWindow(Memo->Handle());
    bench::Keep(Memo->LinesPainted());
  };
  auto ReadBytes = [&] {
    TStringStream In(Unit);
    String Bytes(size_t(In.Size()), '\0');
    In.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
    bench::Keep(Bytes);
  };
  bench::Case("view open+colour+paint 100k lines (lines)", LineCount, OpenAndPaint, ReadBytes);

  // Lines repainted per keystroke: a letter typed in the middle of the screen, a hundred times.
  TOCMemo Memo(&Form);
  Memo.SetParent(&Form);
  Memo.SetAlign(alClient);
  Memo.SetOptions(Memo.Options() + TMemoOptions{moColorSyntax});
  Memo.Source()->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(&Parser)));
  TStringStream In(Unit);
  Memo.Source()->LoadFromStream(In);
  UpdateWindow(Memo.Handle());
  Memo.Source()->MoveCursorTo(4, 8);
  // Taken after the first screen is painted, so that screen is not counted. If the counter then
  // rises by 250 over the hundred letters, the result is 2.50 lines per keystroke.
  const Int64 Before = Memo.LinesPainted();
  for (int I = 0; I < 100; ++I) {
    Memo.Source()->InsertText("x");
    Memo.Source()->CursorRight();
    // Painting after each letter keeps the keystrokes apart. Without it Windows would merge the
    // invalid areas of many letters into one paint and the count would come out too low.
    UpdateWindow(Memo.Handle());
  }
  std::printf("%-40s %12.2f lines painted per keystroke (%d lines shown)\n", "view keystroke",
              double(Memo.LinesPainted() - Before) / 100, Memo.VisibleLines());
  return 0;
}
