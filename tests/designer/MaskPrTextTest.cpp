/*
 * Pins down how mask text is split, composed, read from files and edited through linked boxes. Two
 * separators are in play: bars cut a line into description, sample and mask, and semicolons cut
 * the mask into its fields. ParseMaskFile fills a string list, whose lines MaskRowCells and
 * MaskOfLine then turn into what a grid shows. A text that is refused must leave that list as it
 * was, so the failure cases start from a filled one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "MaskFileCheck.h"
#include "designer/MaskPrText.h"
#include "platform/rtl/SysFiles.h"
#include "support/TestSupport.h"

TEST(MaskText, ExtractFieldCountsPiecesBetweenSeparators)
{
  struct Case {
    const char* Text;
    Integer Index;
    const char* Field;
  };
  // The index counts from 0, and one outside the pieces, -1 included, gives an empty text instead
  // of an error. Neighbouring separators enclose an empty piece, so "*" is piece 2 of ";;*".
  const Case Cases[] = {
      {"000;1;_", 0, "000"}, {"000;1;_", 1, "1"},  {"000;1;_", 2, "_"}, {"000;1;_", 3, ""},
      {"000", 1, ""},        {";;*", 2, "*"},      {"", 0, ""},         {"a;b", -1, ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ExtractField(C.Text, C.Index, ';'), C.Field) << C.Text << " #" << C.Index;
}

TEST(MaskText, ComposeMaskTakesTheBoxes)
{
  struct Case {
    const char* Mask;
    String Blank;
    Integer Mode;
    String Result;
  };
  // Mode 0 or 1 is written as the middle field, and mode 2 leaves that field empty. KeepMaskBlank
  // on a mask without a blank field yields a NUL character, so Result is a String: a plain C
  // string would end before it.
  const Case Cases[] = {
      {"000", "_", 2, "000;;_"},
      {"!99/99/00;1;_", "*", 0, "!99/99/00;0;*"},
      {"!99/99/00;1;_", "_", 0, "!99/99/00;0;_"},
      {"0", "_", 2, "0;;_"},
      {"0;;_", "_", 0, "0;0;_"},
      {"000;0;*", KeepMaskBlank, 1, "000;1;*"},  // the mask keeps its own blank
      {"000", KeepMaskBlank, 0, String("000;0;") + '\0'},
  };
  for (const Case& C : Cases) EXPECT_EQ(ComposeMask(C.Mask, C.Blank, C.Mode), C.Result) << C.Mask;
}

TEST(MaskText, TheBuiltInRowsShowEachSampleThroughItsMask)
{
  TStringList Lines;
  DefaultMaskLines(Lines);
  ASSERT_EQ(Lines.Count(), 8);
  // Lines are cut right at the bars, so a description keeps the blank before the bar and a sample
  // the blank after it. The stored 4155551212 is shown through its mask as (415)555-1212.
  const char* Shown[][2] = {
      {"Phone ", " (415)555-1212"},         {"Extension ", " 15450"},
      {"Social Security ", " 555-55-5555"}, {"Short Zip Code ", " 90504"},
      {"Long Zip Code ", " 90504-0000"},    {"Date ", " 06/27/94"},
      {"Long Time ", " 09:05:15PM"},        {"Short Time ", " 13:45"},
  };
  for (Integer I = 0; I < 8; ++I) {
    TMaskRowCells Cells = MaskRowCells(Lines[I]);
    EXPECT_EQ(Cells.Description, Shown[I][0]);
    EXPECT_EQ(Cells.Sample, Shown[I][1]);
  }
  EXPECT_EQ(MaskOfLine(Lines[0]), "!\\(999\\)000-0000;1;_");
  // A line without bars gives an empty sample and does not throw, which matters because the reader
  // keeps blank lines.
  EXPECT_EQ(MaskRowCells("   ").Sample, "");
}

TEST(MaskText, AMaskFileIsReadAsUtf8ElseAsWindows1252)
{
  TStringList Lines;
  // The literal is split after the byte order mark because C, a and f are hex digits and would be
  // read into the last escape. The mark is dropped, the blank line stays as an item, and the final
  // line break adds none.
  ParseMaskFile("a.dem", "\xEF\xBB\xBF" "Caf\xC3\xA9 | 12 | 00;1;_\r\n\r\nTwo | 3 | 0\n", Lines);
  ASSERT_EQ(Lines.Count(), 3);
  EXPECT_EQ(Lines[0], "Caf\xC3\xA9 | 12 | 00;1;_");
  EXPECT_EQ(Lines[1], "");
  EXPECT_EQ(Lines[2], "Two | 3 | 0");
  // E9 followed by a blank is not valid UTF-8, so the text is taken as Windows-1252 and stored as
  // C3 A9. The new line replaces the three from before.
  ParseMaskFile("b.dem", "Caf\xE9 | 12 | 00;1;_", Lines);
  ASSERT_EQ(Lines.Count(), 1);
  EXPECT_EQ(Lines[0], "Caf\xC3\xA9 | 12 | 00;1;_");
  ParseMaskFile("c.dem", "", Lines);
  EXPECT_EQ(Lines.Count(), 0);
}

TEST(MaskText, AMalformedMaskFileIsRefusedWhole)
{
  struct Case {
    const char* Why;
    String Data;
    const char* Message;
  };
  // The NUL case passes its length, 21, because the constructor would otherwise stop at the NUL.
  // In the first case a good line comes before the bad one, so keeping the lines read so far would
  // show in the list.
  const Case Cases[] = {
      {"one bar", "Good | 1 | 0\r\nBad | 1\r\n", "line 2 is not \"description | sample | mask\""},
      {"three bars", "A | 1 | 0 | x", "line 1 is not"},
      {"a NUL byte", String("A | 1 | 0\r\nB | 2 |\0 0", 21), "it holds a NUL byte"},
      {"over 1 MB", String(MaxMaskFileSize + 1, ' '), "it is larger than 1 MB"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStringList Lines;
    DefaultMaskLines(Lines);
    try {
      ParseMaskFile("C:\\m\\masks.dem", C.Data, Lines);
      ADD_FAILURE() << "accepted";
    } catch (const EMaskFileError& E) {
      EXPECT_NE(String(E.what()).find("\"C:\\m\\masks.dem\" is not a mask file: "), String::npos) << E.what();
      EXPECT_NE(String(E.what()).find(C.Message), String::npos) << E.what();
    }
    EXPECT_EQ(Lines.Count(), 8);
    EXPECT_EQ(Lines[0], "Phone | 4155551212 | !\\(999\\)000-0000;1;_");
  }
  // exactly the limit is still read
  TStringList Lines;
  // One line of blanks has no bars and is still accepted, so the rule of two bars does not apply
  // to blank lines.
  ParseMaskFile("big.dem", String(MaxMaskFileSize, ' '), Lines);
  EXPECT_EQ(Lines.Count(), 1);
}

TEST(MaskText, ReadMaskFileReadsFromDisk)
{
  const String Path = GetTempDir() + "corvane-maskfile-test.dem";
  {
    // Binary mode keeps the line break as written. The block closes the stream, so the text is on
    // disk before it is read.
    std::ofstream Out(Path, std::ios::binary);
    Out << "Code | 42 | 00;0;_\r\n";
  }
  TStringList Lines;
  ReadMaskFile(Path, Lines);
  DeleteFile(Path);
  ASSERT_EQ(Lines.Count(), 1);
  EXPECT_EQ(MaskRowCells(Lines[0]).Sample, " 42");
  // The file is gone by now; the failed read throws and leaves the earlier line in the list.
  EXPECT_THROW(ReadMaskFile(Path, Lines), Exception);
  EXPECT_EQ(Lines.Count(), 1);
}

TEST(MaskText, KeptFuzzInputsPassTheReaderCheck)
{
  Integer Replayed = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/designer/maskfile-inputs"))) {
    std::ifstream In(Entry.path(), std::ios::binary);
    String Data{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    EXPECT_EQ(MaskFileCheck::ReadUntrusted(Data), "") << Entry.path().filename().string();
    ++Replayed;
  }
  // Without this an empty folder would pass with nothing checked.
  EXPECT_GT(Replayed, 0);
}

TEST(MaskText, TheInputMaskEditorsBoxesReactInAChain)
{
  struct Case {
    const char* Why;
    const char* Opened;
    std::function<void(TMaskBoxes&)> Act;
    const char* Mask;
    const char* Blank;
    bool Literal;
  };
  // A mask without fields is completed with 0 and "_", which also clears SaveLiteral, while an
  // empty mask stays empty and leaves it set. Clearing the blank box empties Blank but not the
  // blank inside the mask.
  const Case Cases[] = {
      {"typing 0 into an empty box", "", [](TMaskBoxes& B) { B.SetMask("0"); }, "0;0;_", "_", false},
      {"a mask without fields", "000", [](TMaskBoxes&) {}, "000;0;_", "_", false},
      {"an empty mask", "", [](TMaskBoxes&) {}, "", "_", true},
      {"unchecking", "!99/99/00;1;_", [](TMaskBoxes& B) { B.SetSaveLiteral(false); }, "!99/99/00;0;_", "_", false},
      {"then a blank",
       "!99/99/00;1;_",
       [](TMaskBoxes& B) {
         B.SetSaveLiteral(false);
         B.SetBlank("*");
       },
       "!99/99/00;0;*", "*", false},
      {"its own blank kept", "000;0;*", [](TMaskBoxes&) {}, "000;0;*", "*", false},
      {"the phone row", "", [](TMaskBoxes& B) { B.SetMask("!\\(999\\)000-0000;1;_"); }, "!\\(999\\)000-0000;1;_", "_", true},
      {"a cleared blank box", "000;1;_", [](TMaskBoxes& B) { B.SetBlank(""); }, "000;1;_", "", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Why);
    TMaskBoxes Boxes;
    Boxes.SetMask(C.Opened);
    C.Act(Boxes);
    EXPECT_EQ(Boxes.Mask, C.Mask);
    EXPECT_EQ(Boxes.Blank, C.Blank);
    EXPECT_EQ(Boxes.SaveLiteral, C.Literal);
  }
}
