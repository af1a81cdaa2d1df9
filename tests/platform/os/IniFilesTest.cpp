/*
 * Checks TIniFile from both ends, using real files in the scratch directory. One test has the
 * class read bytes that the test wrote itself, and another writes through the class and then
 * searches the raw text, so a mistake shared by reading and writing would still show. The last
 * test aims at a path inside a folder that is not there, to separate a failed write, which raises,
 * from a failed read, which falls back to the default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/classes/Strings.h"
#include "platform/os/IniFiles.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

namespace {
// Binary mode keeps each \r\n as given; text mode on Windows would turn it into \r\r\n. The
// temporary stream closes at the end of its statement, so the bytes are on disk before the path is
// returned.
String WriteFile(const String& Name, const std::string& Bytes)
{
  String File = ScratchDir() + "\\" + Name;
  std::ofstream(File, std::ios::binary) << Bytes;
  return File;
}
}  // namespace

TEST(IniFile, ReadsAFileWrittenByHandWithItsSectionsEntriesAndNumbers)
{
  String File = WriteFile("hand.ini",
                          "[Main]\r\nName=Corvane\r\nCount=42\r\nMask=0x1F\r\nDollar=$10\r\nNotNum=4x\r\n"
                          "On=1\r\nOff=0\r\nEmpty=\r\n\r\n[Other]\r\nKey=Value\r\n");
  TIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("Main", "Name", "?"), "Corvane");
  EXPECT_EQ(Ini.ReadString("main", "NAME", "?"), "Corvane");  // names ignore case
  EXPECT_EQ(Ini.ReadString("Main", "Missing", "dflt"), "dflt");
  EXPECT_EQ(Ini.ReadString("Nowhere", "Name", "dflt"), "dflt");
  EXPECT_EQ(Ini.ReadString("Main", "Empty", "dflt"), "");
  EXPECT_EQ(Ini.ReadInteger("Main", "Count", 0), 42);
  // Hexadecimal is accepted in both spellings: 0x1F is 16 + 15 = 31, and $10 is 16.
  EXPECT_EQ(Ini.ReadInteger("Main", "Mask", 0), 31);
  EXPECT_EQ(Ini.ReadInteger("Main", "Dollar", 0), 16);
  // The whole text must be a number: 4x gives the default, not a leading 4.
  EXPECT_EQ(Ini.ReadInteger("Main", "NotNum", -1), -1);
  EXPECT_EQ(Ini.ReadInteger("Main", "Missing", 7), 7);
  EXPECT_TRUE(Ini.ReadBool("Main", "On", false));
  EXPECT_FALSE(Ini.ReadBool("Main", "Off", true));
  EXPECT_TRUE(Ini.ReadBool("Main", "Missing", true));

  TStringList List;
  Ini.ReadSections(&List);
  EXPECT_EQ(List.CommaText(), "Main,Other");
  // The list still holds the two section names, so the exact match also proves that the call
  // replaces old contents.
  Ini.ReadSection("Other", &List);
  EXPECT_EQ(List.CommaText(), "Key");
  Ini.ReadSectionValues("Main", &List);
  // One line for each entry from Name to Empty; the blank line before [Other] is not counted.
  EXPECT_EQ(List.Count(), 8);
  EXPECT_EQ(List[0], "Name=Corvane");
  EXPECT_EQ(List[7], "Empty=");  // an empty value keeps its line
  EXPECT_TRUE(Ini.SectionExists("Other"));
  EXPECT_FALSE(Ini.SectionExists("Nowhere"));
  EXPECT_TRUE(Ini.ValueExists("Main", "Empty"));
  EXPECT_FALSE(Ini.ValueExists("Main", "Nothing"));
  EXPECT_FALSE(Ini.ValueExists("Nowhere", "Name"));
}

TEST(IniFile, WritesEntriesTheFileThenHoldsAndErasesThem)
{
  String File = ScratchDir() + "\\written.ini";
  const String Long(5000, 'x');  // longer than the class library's 2048-character buffer
  {
    // The inner scope destroys this object before the file's text is read below.
    TIniFile Ini(File);
    Ini.WriteString("Packages", "First", "C:\\a.dpl");
    Ini.WriteInteger("Packages", "Count", -3);
    Ini.WriteBool("Packages", "Auto", true);
    Ini.WriteString("Big", "Text", Long);
    Ini.WriteString("Gone", "X", "1");
    Ini.WriteString("Packages", "Drop", "me");
    Ini.DeleteKey("Packages", "Drop");
    Ini.EraseSection("Gone");
    EXPECT_EQ(Ini.ReadString("Big", "Text", ""), Long);
  }
  std::string Text = UnixTools::ReadAll(File);
  EXPECT_NE(Text.find("[Packages]"), std::string::npos) << Text;
  EXPECT_NE(Text.find("First=C:\\a.dpl"), std::string::npos);
  EXPECT_NE(Text.find("Count=-3"), std::string::npos);
  EXPECT_NE(Text.find("Auto=1"), std::string::npos);
  EXPECT_NE(Text.find("Text=" + Long), std::string::npos);
  EXPECT_EQ(Text.find("Drop"), std::string::npos);
  EXPECT_EQ(Text.find("[Gone]"), std::string::npos);

  TIniFile Ini(File);
  TStringList List;
  Ini.ReadSections(&List);
  // Sections come back in the order they were first written, without the erased one.
  EXPECT_EQ(List.CommaText(), "Packages,Big");
  EXPECT_EQ(Ini.ReadInteger("Packages", "Count", 0), -3);
}

TEST(IniFile, AWriteThatCannotReachItsFileRaises)
{
  String File = ScratchDir() + "\\no such folder\\x.ini";
  TIniFile Ini(File);
  // Caught by hand because the message is checked too. FAIL leaves the test at once, so the read
  // at the end runs only after the expected exception.
  try {
    Ini.WriteString("S", "I", "V");
    FAIL() << "no EIniFileException";
  } catch (const EIniFileException& E) {
    EXPECT_EQ(E.Message(), "Unable to write to " + File);
  }
  EXPECT_EQ(Ini.ReadString("S", "I", "none"), "none");
}
