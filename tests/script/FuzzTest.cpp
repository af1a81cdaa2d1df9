// Bounded random testing of the scanner, the compiler and the program loader (the libFuzzer entry
// tests/fuzz/ScriptFuzz.cpp does the same without bounds): random token soups, mutated valid units and
// damaged images may only end in clean errors, and whatever compiles loads.
#include <gtest/gtest.h>

#include <random>

#include "ScriptProbe.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "script/ProgImage.h"
#include "script/ScriptRun.h"
#include "support/TestSupport.h"

namespace {

// Compiles Source; a compiled unit must load. Anything but a compile error fails the test.
void CompileOrFailCleanly(const String& Source)
{
  // Compiling and loading are tried apart because ECompilerError means different things in each:
  // from CompileScript it is an accepted refusal, from the loader it means the compiler wrote an
  // image that its own reader rejects.
  std::vector<Byte> Image;
  try {
    Image = CompileScript(Source);
  } catch (const ECompilerError&) {
    return;
  } catch (const std::exception& E) {
    ADD_FAILURE() << "compiling raised " << E.what() << "\n" << Source;
    return;
  }
  TMemoryStream S;
  S.WriteBuffer(Image.data(), Integer(Image.size()));
  // Writing leaves the position at the end, so without this the loader would find nothing to read.
  S.SetPosition(0);
  try {
    TBinProg P(S);
  } catch (const std::exception& E) {
    ADD_FAILURE() << "a compiled unit did not load: " << E.what() << "\n" << Source;
  }
}

// Valid tokens mixed with awkward ones: 2147483648 is one past the largest 32-bit Integer, and
// "//c\n" carries its own newline, without which the comment would swallow the rest of the soup.
const char* const Words[] = {
    "begin", "end", "var", "x", "y", "i", "Integer", ":", "=", ":=", ";", ",", ".", "(", ")", "[", "]", "+", "-",
    "*", "/", "div", "mod", "and", "or", "not", "if", "then", "else", "while", "do", "repeat", "until", "for",
    "to", "downto", "goto", "label", "L", "procedure", "function", "P", "F", "Result", "type", "T", "class",
    "record", "private", "property", "forward", "uses", "unit", "program", "1", "2147483648", "$", "0FF",
    "0x1F", "#65", "'s'", "'it''s'", "\"q\"", "{c}", "(*c*)", "//c\n", "nil", "true", "Print", "Length",
    "Sc1Add4", "Sc1Swap", "Format", "Button1", "Self", "speed", "<", ">", "<>", "<=", ">=", "@", "^", "!", "\n"};

String TokenSoup(std::mt19937& Random)
{
  // Both bounds are inclusive, hence the - 1.
  std::uniform_int_distribution<size_t> Pick(0, std::size(Words) - 1);
  std::uniform_int_distribution<int> Length(1, 60);
  String Source;
  for (int I = Length(Random); I > 0; --I) {
    Source += Words[Pick(Random)];
    // The space keeps neighbours apart: ":" followed by "=" stays two tokens, while ":=" is drawn
    // as a word of its own.
    Source += ' ';
  }
  return Source;
}

String Mutate(String S, std::mt19937& Random)
{
  std::uniform_int_distribution<int> Kind(0, 3), Byte(0, 255);
  // One to four edits. An erase can empty the text, and the loop must then stop, since the
  // position is taken modulo its size.
  for (int N = 1 + int(Random() % 4); N > 0 && !S.empty(); --N) {
    size_t At = Random() % S.size();
    switch (Kind(Random)) {
      case 0: S[At] = char(Byte(Random)); break;
      // Near the end fewer characters go than asked for, as erase stops at the end of the string.
      case 1: S.erase(At, 1 + Random() % 8); break;
      case 2: S.insert(At, Words[Random() % std::size(Words)]); break;
      // substr copies the piece before the insert moves anything; a length of 0 leaves the text
      // unchanged.
      case 3: S.insert(At, S.substr(Random() % S.size(), Random() % 16)); break;
    }
  }
  return S;
}

// Valid units to mutate: the differential corpus, and a few of our own.
std::vector<String> Seeds()
{
  // These three keep the list non-empty even when the folder yields no programs; the callers take
  // indexes modulo its size.
  std::vector<String> Result = {
      "function Fact(N: Integer): Integer; begin if N <= 1 then Result := 1 else Result := N * Fact(N - 1) end;"
      " var i: Integer; begin for i := 1 to 5 do Print(Fact(i)) end.",
      "label L; var a, b: Integer; begin a := 1; L: a := a + 1; if a < 3 then goto L; Sc1Swap(a, b);"
      " Print('a=', a, [1, 2]) end.",
      "type TForm1 = class(TForm) procedure Go(Sender: TObject); end; procedure TForm1.Go(Sender: TObject);"
      " begin repeat speed := speed - 1 until speed < 0 end; begin end."};
  String Folder = SourcePath("tests/script/corpus");
  TSearchRec F;
  if (FindFirst(IncludeTrailingPathDelimiter(Folder) + "*.pas", faAnyFile & ~faDirectory, F) == 0) {
    do {
      TFileStream S(IncludeTrailingPathDelimiter(Folder) + F.Name, fmOpenRead);
      String Text(size_t(S.Size()), '\0');
      if (!Text.empty()) S.ReadBuffer(Text.data(), Integer(Text.size()));
      Result.push_back(Text);
    } while (FindNext(F) == 0);
    FindClose(F);
  }
  return Result;
}

TEST(FuzzTest, RandomSourcesEndInCompileErrors)
{
  InitProbes();
  // A fixed seed repeats the same run each time with a given standard library, so a failure can be
  // reproduced.
  std::mt19937 Random(20240611);
  for (int I = 0; I < 3000; ++I) CompileOrFailCleanly(TokenSoup(Random));
  std::vector<String> Units = Seeds();
  // The units take turns: with 43 of them, each is mutated 69 or 70 times, always from its
  // unaltered text.
  for (int I = 0; I < 3000; ++I) CompileOrFailCleanly(Mutate(Units[size_t(I) % Units.size()], Random));
}

TEST(FuzzTest, DamagedImagesAreRefusedOrLoad)
{
  InitProbes();
  std::mt19937 Random(7);
  std::vector<std::vector<Byte>> Images;
  for (const String& Unit : Seeds()) {
    try {
      // A seed that does not compile is left out; the check below only demands that one image
      // remains.
      Images.push_back(CompileScript(Unit));
    } catch (const ECompilerError&) {
    }
  }
  ASSERT_FALSE(Images.empty());
  for (int I = 0; I < 5000; ++I) {
    // A copy, so damage never builds up from one round to the next.
    std::vector<Byte> Image = Images[size_t(I) % Images.size()];
    for (int N = 1 + int(Random() % 3); N > 0; --N) {
      size_t At = Random() % Image.size();
      // About one edit in four cuts the image to At bytes, possibly none; the others overwrite one
      // byte.
      if (Random() % 4 == 0)
        Image.resize(At);
      else
        Image[At] = Byte(Random());
      // A further edit would take a remainder by zero.
      if (Image.empty()) break;
    }
    TMemoryStream S;
    if (!Image.empty()) S.WriteBuffer(Image.data(), Integer(Image.size()));
    S.SetPosition(0);
    // Loading without an exception passes too: a changed byte inside a constant, say, can still
    // make a valid program. The program is only loaded, never run.
    try {
      TBinProg P(S);
    } catch (const ECompilerError&) {
    } catch (const EReadError&) {
    } catch (const std::exception& E) {
      ADD_FAILURE() << "loading raised " << E.what();
    }
  }
}

}  // namespace
