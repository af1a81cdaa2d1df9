// The data packet of client data sets, in both builds: every field type through a round trip (nulls,
// empty and non-ASCII values, extremes, a 10 MB blob), xmllint reading what we write, damaged packets
// refused with a clear error, and the fuzz target's kept inputs (tests/fuzz/DataPacketFuzz.cpp) replayed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/db/DataPacket.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysStrings.h"
#include "support/TestSupport.h"

namespace {

// Same value and same type: a Double 1 and a Currency 1 differ here.
bool SameValue(const Variant& A, const Variant& B)
{
  // Once the types are known to match, testing A alone for null is enough, and a null never equals
  // an empty string.
  if (VarType(A) != VarType(B)) return false;
  if (VarIsNull(A)) return true;
  // Doubles and dates are compared bit by bit, so 0.0 and -0.0 differ and a change in the last
  // binary digit is a failure. NaN has many bit patterns, so two NaNs count as the same without
  // looking at their bits.
  if (VarType(A) == varDouble || VarType(A) == varDate) {
    const double X = static_cast<double>(A), Y = static_cast<double>(B);
    return (std::isnan(X) && std::isnan(Y)) || std::memcmp(&X, &Y, sizeof X) == 0;
  }
  return VarToStr(A) == VarToStr(B);
}

// Size and Precision go into TPacketField unchanged. For ftBCD, Size is the number of decimals and
// Precision the whole width, so {ftBCD, 4, 20} describes WIDTH 20 with DECIMALS 4; for a string,
// Size is the width.
struct TTypeCase {
  TFieldType Type;
  Integer Size, Precision;
  std::vector<Variant> Values;  // each a row of its own
};

// Scaled counts ten-thousandths: Cur(-123450) is -12.345 and Cur(10000) is 1. Starting from the
// raw integer reaches both ends of the Int64 range exactly, which a double could not.
Variant Cur(Int64 Scaled) { return Currency::FromRaw(Scaled); }

// The round trip and the xmllint test both run on this table through EveryTypePacket, so a value
// added here is checked by both.
std::vector<TTypeCase> TypeCases()
{
  // Holds UTF-8 sequences of two, three and four bytes, the characters XML reserves, and a tab,
  // line feed and carriage return. An XML reader turns those last three into blanks in an
  // attribute unless they are written as references.
  const String Zoe = "Zoë 東京 \xF0\x9F\x98\x80 <&>\"' tab\tline\ncr\r";
  // Every byte value once, zero included. Most of the upper half is not valid UTF-8 in this order,
  // so only the binary types below are given it.
  String AllBytes;
  for (int I = 0; I < 256; ++I) AllBytes += char(I);
  // Strings holding a zero byte are built with their length, since a plain literal would end at
  // the zero. The blobs of one, two and three bytes cover the three endings of base64: two padding
  // signs, one, and none.
  return {
      {ftString, 40, 0, {String("Adams"), String(""), Zoe, String("  blanks  ")}},
      {ftFixedChar, 4, 0, {String("AB  ")}},
      {ftWideString, 20, 0, {Zoe}},
      {ftSmallint, 0, 0, {-32768, 32767, 0}},
      {ftInteger, 0, 0, {int(INT32_MIN), int(INT32_MAX), -1}},
      {ftWord, 0, 0, {0, 65535}},
      {ftAutoInc, 0, 0, {1, 1221}},
      {ftLargeint, 0, 0, {static_cast<long long>(INT64_MIN), static_cast<long long>(INT64_MAX)}},
      {ftBoolean, 0, 0, {true, false}},
      {ftFloat, 0, 0, {0.1, -0.0, 1e308, 4.9e-324, 2.2250738585072014e-308, 1.0 / 3, HUGE_VAL, -HUGE_VAL, std::nan("")}},
      {ftCurrency, 0, 0, {Cur(INT64_MIN), Cur(INT64_MAX), Cur(1), Cur(-123456), Cur(0)}},
      {ftBCD, 4, 20, {Cur(125000), Cur(-1), Cur(INT64_MAX)}},
      {ftDate, 0, 0, {VarFromDateTime(EncodeDate(1, 1, 1)), VarFromDateTime(EncodeDate(9999, 12, 31)),
                      VarFromDateTime(EncodeDate(1899, 12, 30)), VarFromDateTime(EncodeDate(2000, 2, 29))}},
      {ftTime, 0, 0, {VarFromDateTime(EncodeTime(0, 0, 0, 0)), VarFromDateTime(EncodeTime(23, 59, 59, 999)),
                      VarFromDateTime(EncodeTime(12, 0, 0, 1))}},
      {ftDateTime, 0, 0,
       {VarFromDateTime(EncodeDate(2026, 12, 13) + EncodeTime(23, 5, 7, 250)),
        VarFromDateTime(EncodeDate(1899, 12, 29) - EncodeTime(12, 0, 0, 0)),  // before 1899: the time counts back
        VarFromDateTime(EncodeDate(1, 1, 1) - EncodeTime(23, 59, 59, 999)),
        VarFromDateTime(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999))}},
      {ftBytes, 3, 0, {String("\0\xFF\x01", 3)}},
      {ftVarBytes, 256, 0, {AllBytes, String("")}},
      {ftBlob, 0, 0, {AllBytes, String(""), String("a"), String("ab"), String("abc")}},
      {ftMemo, 0, 0, {Zoe}},
      {ftFmtMemo, 0, 0, {String("{\\rtf1 x}")}},
      {ftGraphic, 0, 0, {String("BM\0\0", 4)}},
      {ftParadoxOle, 0, 0, {String("ole")}},
      {ftDBaseOle, 0, 0, {String("ole")}},
      {ftTypedBinary, 0, 0, {String("typed")}},
  };
}

// A packet with one field per case, named after its type, and a row per value (nulls elsewhere), plus a
// row of nulls only.
TDataPacket EveryTypePacket()
{
  TDataPacket Packet;
  const auto Cases = TypeCases();
  for (const TTypeCase& Case : Cases) {
    TPacketField Field;
    // The position keeps the names unique even if two cases share a type. The leading F makes them
    // plain XML names; a name starting with a digit would be escaped.
    Field.Name = "F" + std::to_string(Packet.Fields.size()) + "_" + std::to_string(Integer(Case.Type));
    Field.DataType = Case.Type;
    Field.Size = Case.Size;
    Field.Precision = Case.Precision;
    Packet.Fields.push_back(Field);
  }
  for (std::size_t F = 0; F < Cases.size(); ++F)
    for (const Variant& V : Cases[F].Values) {
      // One value to a row, so a failure points at a single value. The first case has four values
      // and fills rows 0 to 3 in column 0; the fifth row holds the next case's value in column 1.
      std::vector<Variant> Row(Cases.size(), Null());
      Row[F] = V;
      Packet.Rows.push_back(Row);
    }
  // This row stays last, because the xmllint test leaves the last row out of its comparison of
  // values.
  Packet.Rows.push_back(std::vector<Variant>(Cases.size(), Null()));
  return Packet;
}

// The sizes are asserted because the loops index both packets by them. A failed ASSERT leaves only
// this function, so the calling test goes on. Each row must hold a value for every field.
void ExpectSamePacket(const TDataPacket& Read, const TDataPacket& Written)
{
  ASSERT_EQ(Read.Fields.size(), Written.Fields.size());
  for (std::size_t F = 0; F < Read.Fields.size(); ++F) {
    EXPECT_EQ(Read.Fields[F].Name, Written.Fields[F].Name);
    EXPECT_EQ(Read.Fields[F].DataType, Written.Fields[F].DataType) << Written.Fields[F].Name;
    EXPECT_EQ(Read.Fields[F].Size, Written.Fields[F].Size) << Written.Fields[F].Name;
    EXPECT_EQ(Read.Fields[F].Precision, Written.Fields[F].Precision) << Written.Fields[F].Name;
    EXPECT_EQ(Read.Fields[F].Required, Written.Fields[F].Required) << Written.Fields[F].Name;
  }
  ASSERT_EQ(Read.Rows.size(), Written.Rows.size());
  for (std::size_t R = 0; R < Read.Rows.size(); ++R)
    for (std::size_t F = 0; F < Read.Fields.size(); ++F)
      EXPECT_TRUE(SameValue(Read.Rows[R][F], Written.Rows[R][F]))
          << "row " << R << " field " << Written.Fields[F].Name << ": " << VarToStr(Read.Rows[R][F]) << " for "
          << VarToStr(Written.Rows[R][F]);
}

TEST(DataPacket, EveryFieldTypeComesBackAsItWasWritten)
{
  const TDataPacket Packet = EveryTypePacket();
  // The same text serves both checks: read back it must equal the packet, and written again it
  // must match byte for byte, so the writer has to choose one fixed form for each value.
  const String Text = WriteDataPacket(Packet);
  ExpectSamePacket(ReadDataPacket(Text), Packet);
  // Written twice, the same bytes.
  EXPECT_EQ(WriteDataPacket(ReadDataPacket(Text)), Text);
}

TEST(DataPacket, ValuesAreWrittenInTheirDocumentedForm)
{
  // A round trip cannot notice a wrong form that the writer and reader share, so the text itself
  // is compared here.
  TDataPacket Packet;
  Packet.Fields = {{"Amount", ftCurrency}, {"Ratio", ftFloat}, {"When", ftDateTime}, {"Pic", ftBlob},
                   {"Ok", ftBoolean},      {"Name", ftString, 10, 0, true}, {"Price", ftBCD, 2, 12}};
  // Traced: -123450 ten-thousandths become -12.345 without a trailing zero, 10000 become 1 in
  // spite of DECIMALS 2, and the bytes "ab" become YWI=. The empty Name must appear as an empty
  // attribute, because a missing attribute reads as null.
  Packet.Rows = {{Cur(-123450), 0.1, VarFromDateTime(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 6)),
                  String("ab"), true, String(""), Cur(10000)}};
  const String Text = WriteDataPacket(Packet);
  // The closing sign is part of the searched text, so an additional attribute at the end would
  // fail too.
  EXPECT_NE(Text.find("<FIELD attrname=\"Amount\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"), String::npos) << Text;
  EXPECT_NE(Text.find("<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"10\" required=\"true\"/>"), String::npos);
  EXPECT_NE(Text.find("<FIELD attrname=\"Price\" fieldtype=\"fixed\" WIDTH=\"12\" DECIMALS=\"2\"/>"), String::npos);
  EXPECT_NE(Text.find("<ROW Amount=\"-12.345\" Ratio=\"0.1\" When=\"20260102T03:04:05.006\" Pic=\"YWI=\" "
                      "Ok=\"TRUE\" Name=\"\" Price=\"1\"/>"),
            String::npos)
      << Text;
}

TEST(DataPacket, NamesThatAreNoXmlNamesAreEscaped)
{
  // An escape is _x, the code point in at least four hex digits, and _. The underscore in "a_x" is
  // itself escaped because it would look like the start of an escape, while "a_b" stays. A digit
  // or hyphen is escaped only in first place: "x-1.2" stays but "-x" changes. The emoji is one
  // code point, not two surrogates.
  const struct {
    const char* Name;
    const char* Encoded;
  } Cases[] = {{"CustNo", "CustNo"},          {"Cust No", "Cust_x0020_No"}, {"1st", "_x0031_st"},
               {"a_x", "a_x005F_x"},           {"a_b", "a_b"},               {"Zoë", "Zo_x00EB_"},
               {"\xF0\x9F\x98\x80", "_x1F600_"}, {"x-1.2", "x-1.2"},          {"-x", "_x002D_x"}};
  TDataPacket Packet;
  for (const auto& Case : Cases) {
    EXPECT_EQ(EncodePacketName(Case.Name), Case.Encoded) << Case.Name;
    Packet.Fields.push_back({Case.Name, ftInteger});
  }
  Packet.Rows.push_back(std::vector<Variant>(Packet.Fields.size(), Variant(7)));
  // Reading must undo the escapes, as ExpectSamePacket compares the names with the unescaped ones.
  ExpectSamePacket(ReadDataPacket(WriteDataPacket(Packet)), Packet);
}

TEST(DataPacket, ABlobOfTenMegabytes)
{
  // That is 10485760 bytes, one more than a multiple of three, so the base64 text ends in two
  // padding signs.
  String Blob(10 * 1024 * 1024, '\0');
  // A fixed seed gives the same bytes on each run.
  std::mt19937 Random(27);
  for (char& C : Blob) C = char(Random());
  TDataPacket Packet;
  Packet.Fields = {{"Id", ftInteger}, {"Data", ftBlob}};
  Packet.Rows = {{1, Blob}, {2, Null()}};
  const TDataPacket Read = ReadDataPacket(WriteDataPacket(Packet));
  ASSERT_EQ(Read.Rows.size(), 2u);
  // Compared inside EXPECT_TRUE so that a failure does not print both blobs.
  EXPECT_TRUE(String(Read.Rows[0][1]) == Blob);
  EXPECT_TRUE(VarIsNull(Read.Rows[1][1]));
}

// What a packet cannot hold is refused when writing, naming the field.
TEST(DataPacket, WritingRefusesWhatAPacketCannotHold)
{
  // Each case breaks one rule. A cursor is refused for its type even with a null value; \x07 is a
  // character XML 1.0 does not allow; \xC3 starts a two-byte sequence that "(" cannot finish;
  // 40000 is above the Smallint limit of 32767; and a blob wants a string, not a number.
  const struct {
    TPacketField Field;
    Variant Value;
    const char* Message;
  } Cases[] = {
      {{"Cursor", ftCursor}, Null(), "Field 'Cursor' has a type a data packet cannot hold"},
      {{"", ftInteger}, 1, "Field name missing"},
      {{"Bell", ftString, 10}, String("a\x07"), "Field 'Bell' holds a value a data packet cannot hold"},
      {{"Bad", ftString, 10}, String("\xC3("), "Field 'Bad' holds a value a data packet cannot hold"},
      {{"Small", ftSmallint}, 40000, "Field 'Small' holds a value a data packet cannot hold"},
      {{"Num", ftInteger}, String("abc"), "Field 'Num' holds a value a data packet cannot hold"},
      {{"Pic", ftBlob}, 12, "Field 'Pic' holds a value a data packet cannot hold"},
  };
  for (const auto& Case : Cases) {
    TDataPacket Packet;
    Packet.Fields = {Case.Field};
    Packet.Rows = {{Case.Value}};
    try {
      WriteDataPacket(Packet);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test.
      ADD_FAILURE() << Case.Message;
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), Case.Message);
    }
  }
  // Field names that differ only in case count as the same name.
  TDataPacket Twice;
  Twice.Fields = {{"Name", ftString, 5}, {"NAME", ftString, 5}};
  EXPECT_THROW(WriteDataPacket(Twice), EDatabaseError);
  // A row with fewer values than there are fields is refused rather than filled up with nulls.
  TDataPacket Short;
  Short.Fields = {{"A", ftInteger}, {"B", ftInteger}};
  Short.Rows = {{1}};
  EXPECT_THROW(WriteDataPacket(Short), EDatabaseError);
}

const char* const Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
const char* const Fields = "<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Name\" fieldtype=\"string\" "
                           "WIDTH=\"20\"/>";
const char* const Middle = "</FIELDS><PARAMS/></METADATA><ROWDATA>";
const char* const Tail = "</ROWDATA></DATAPACKET>";

// Both arguments go in as they are, unescaped, so a case can break the markup itself. A value left
// open runs on into Tail, which has no quote to end it.
String PacketWith(const String& FieldsText, const String& Rows) { return Head + FieldsText + Middle + Rows + Tail; }

TEST(DataPacket, DamagedPacketsAreRefusedWithAClearError)
{
  const struct {
    String Text;
    const char* Message;
  } Cases[] = {
      {"", "Invalid data packet: <DATAPACKET> expected (line 1)"},
      {"PK\x03\x04", "Invalid data packet: <DATAPACKET> expected (line 1)"},
      {"<!DOCTYPE x [<!ENTITY a \"b\">]><DATAPACKET/>", "Invalid data packet: a document type declaration (line 1)"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DATAPACKET/>",
       "Invalid data packet: an encoding other than UTF-8 (line 1)"},
      {"<DATAPACKET Version=\"1.0\"></DATAPACKET>", "Invalid data packet: version 1.0 is not 2.0 (line 1)"},
      {PacketWith(Fields, "<ROW Id=\"1\" Name=\"a"),
       "Invalid data packet: unterminated value (line 1)"},
      {PacketWith(Fields, "<ROW Id=\"x\"/>"), "Invalid data packet: field Id has a bad value (line 1)"},
      {PacketWith(Fields, "<ROW Id=\"99999999999\"/>"), "Invalid data packet: field Id has a bad value (line 1)"},
      {PacketWith(Fields, "<ROW Id=\"1\"\nCity=\"x\"/>"), "Invalid data packet: ROW names no field City (line 2)"},
      {PacketWith(Fields, "<ROW Id=\"1\" Id=\"2\"/>"), "Invalid data packet: attribute Id given twice (line 1)"},
      {PacketWith(Fields, "<ROW Name=\"&bogus;\"/>"), "Invalid data packet: an unknown entity (line 1)"},
      {PacketWith(Fields, "<ROW Name=\"&#1;\"/>"), "Invalid data packet: a bad character reference (line 1)"},
      {PacketWith(Fields, "<ROW Name=\"\xFF\"/>"), "Invalid data packet: a byte that is no character (line 1)"},
      {PacketWith(Fields, "<ROW/>junk"), "Invalid data packet: </ROWDATA> expected (line 1)"},
      {PacketWith(Fields, "") + "<x/>", "Invalid data packet: text after the packet (line 1)"},
      {PacketWith(Fields + String(Fields), ""), "Invalid data packet: field Id given twice (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"r16\"/>", ""),
       "Invalid data packet: field A has an unknown type (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"string\"/>", ""),
       "Invalid data packet: field A: WIDTH or DECIMALS wrong for its type (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"fixed\" WIDTH=\"4\" DECIMALS=\"6\"/>", ""),
       "Invalid data packet: field A: a bad DECIMALS (line 1)"},
      {PacketWith("<FIELD fieldtype=\"i4\"/>", ""), "Invalid data packet: a field without a name (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"i4\" rowstate=\"4\"/>", ""),
       "Invalid data packet: FIELD has no attribute rowstate (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>", "<ROW A=\"YWJ=\"/>"),
       "Invalid data packet: field A has a bad value (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"20260230\"/>"),
       "Invalid data packet: field A has a bad value (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>", "<ROW A=\"1.23456\"/>"),
       "Invalid data packet: field A has a bad value (line 1)"},
      {PacketWith("<FIELD attrname=\"A\" fieldtype=\"r8\"/>", "<ROW A=\"0x10\"/>"),
       "Invalid data packet: field A has a bad value (line 1)"},
  };
  for (const auto& Case : Cases) {
    try {
      ReadDataPacket(Case.Text);
      ADD_FAILURE() << "read: " << Case.Text;
    } catch (const EDatabaseError& E) {
      // The whole message is compared, line number included, so rewording an error in the reader
      // means changing it here.
      EXPECT_EQ(E.Message(), Case.Message) << Case.Text;
    }
  }
}

TEST(DataPacket, WhatOtherWritersMayVaryIsRead)
{
  // A byte order mark, comments, single quotes, blanks, references and line breaks in values (folded).
  const String Text = "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- a comment -->\n<DATAPACKET Version='2.0'>\n"
                      " <METADATA>\n  <FIELDS>\n   <FIELD attrname='Id' fieldtype='i4' />\n"
                      "   <FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"></FIELD>\n  </FIELDS>\n"
                      "  <PARAMS CHANGE_LOG=\"\"/>\n </METADATA>\n <ROWDATA>\n"
                      "  <ROW Id = \"1\" Name=\"a&#x26;b&lt;&#10;c\nd\"/>\n  <ROW></ROW>\n </ROWDATA>\n</DATAPACKET>\n";
  const TDataPacket Packet = ReadDataPacket(Text);
  ASSERT_EQ(Packet.Rows.size(), 2u);
  EXPECT_EQ(Packet.Rows[0][0].operator int(), 1);
  // The reference &#10; stays a line feed, while the raw line break before d becomes a blank, as
  // XML prescribes for attribute values.
  EXPECT_EQ(String(Packet.Rows[0][1]), "a&b<\nc d");
  // A ROW without attributes still counts as a row, with nulls in its fields.
  EXPECT_TRUE(VarIsNull(Packet.Rows[1][0]));
}

// xmllint (libxml2) reads the file we write and finds the rows and values we wrote.
#ifndef _WIN32
String RunCommand(const String& Command)
{
  // Returns what the command prints on standard output, or an empty string if it could not be
  // started. The exit status is dropped, so callers judge by the text alone.
  String Output;
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    while (std::size_t N = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, N);
    pclose(Pipe);
  }
  return Output;
}
#endif

TEST(DataPacket, XmllintReadsTheRowsAndValues)
{
#ifdef _WIN32
  GTEST_SKIP() << "xmllint runs in the native build";
#else
  // The shell prints something here only if it finds the program.
  if (RunCommand("command -v xmllint").empty()) GTEST_SKIP() << "no xmllint (libxml2-utils)";
  const TDataPacket Packet = EveryTypePacket();
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "corvane-datapacket-test.cds";
  {
    // The inner block closes the stream, so the file is complete before xmllint opens it.
    std::ofstream Out(File, std::ios::binary);
    Out << WriteDataPacket(Packet);
  }
  const String Path = File.string();
  // xmllint reports errors on the error stream, which is joined in here; for a well-formed file it
  // prints nothing.
  EXPECT_EQ(RunCommand("xmllint --noout " + Path + " 2>&1"), "");
  EXPECT_EQ(RunCommand("xmllint --xpath 'count(//ROW)' " + Path), std::to_string(Packet.Rows.size()) + "\n");
  EXPECT_EQ(RunCommand("xmllint --xpath 'count(//FIELD)' " + Path), std::to_string(Packet.Fields.size()) + "\n");
  // Each row's one value, as xmllint reads the attribute (entities and references resolved), against ours.
  for (std::size_t R = 0; R + 1 < Packet.Rows.size(); ++R)
    for (std::size_t F = 0; F < Packet.Fields.size(); ++F) {
      // XPath's string() gives an empty text for a missing attribute, the same as for an empty
      // value, so nulls cannot be told apart this way.
      if (VarIsNull(Packet.Rows[R][F])) continue;
      // A packet of this one field supplies the right header and field definition for the text
      // rebuilt below.
      TDataPacket One;
      One.Fields = {Packet.Fields[F]};
      One.Rows = {{Packet.Rows[R][F]}};
      const String Ours = WriteDataPacket(One);
      // XPath counts rows from 1, R from 0.
      const String Xpath = "string(//ROW[" + std::to_string(R + 1) + "]/@" + EncodePacketName(Packet.Fields[F].Name) + ")";
      String Theirs = RunCommand("xmllint --xpath '" + Xpath + "' " + Path);
      // xmllint ends what it prints with a line feed.
      ASSERT_FALSE(Theirs.empty()) << Xpath;
      // Just one line feed is taken off, so one that belongs to the value survives. An empty value
      // still prints its line feed, which is why empty output above means the command failed.
      if (Theirs.back() == '\n') Theirs.pop_back();
      // Our reader of the one-value packet and xmllint agree on the attribute's text.
      const std::size_t At = Ours.find("<ROW ");
      ASSERT_NE(At, String::npos);
      // Keeps our header up to the first row, then puts xmllint's text in place of our own value.
      String Rebuilt = Ours.substr(0, At) + "<ROW " + EncodePacketName(Packet.Fields[F].Name) + "=\"";
      // xmllint has resolved the references, so they must be put back. A raw &, < or quote would
      // break the markup, and a raw tab or line break would be read as a blank.
      for (char C : Theirs) {
        if (C == '&') Rebuilt += "&amp;";
        else if (C == '<') Rebuilt += "&lt;";
        else if (C == '"') Rebuilt += "&quot;";
        else if (C == '\t') Rebuilt += "&#9;";
        else if (C == '\n') Rebuilt += "&#10;";
        else if (C == '\r') Rebuilt += "&#13;";
        else Rebuilt += C;
      }
      Rebuilt += "\"/>\n</ROWDATA></DATAPACKET>\n";
      const TDataPacket Back = ReadDataPacket(Rebuilt);
      // The comparison is between values, not texts, so the field's type takes part in it.
      EXPECT_TRUE(SameValue(Back.Rows[0][0], Packet.Rows[R][F])) << Xpath << ": " << Theirs;
    }
  std::filesystem::remove(File);
#endif
}

// What the fuzz target checks of one input: a clear error, or a packet that writes and reads back alike.
void CheckInput(const String& Input)
{
  TDataPacket Packet;
  try {
    // Only EDatabaseError counts as a clear error; any other exception leaves this function and
    // fails the test.
    Packet = ReadDataPacket(Input);
  } catch (const EDatabaseError&) {
    return;
  }
  String Text;
  try {
    Text = WriteDataPacket(Packet);
  } catch (const EDatabaseError&) {
    return;  // a name a packet read but cannot write: the reader's input is kept as it was
  }
  // This read stands outside the try blocks: text our writer produced must be readable, so an
  // error here is a failure.
  ExpectSamePacket(ReadDataPacket(Text), Packet);
}

TEST(DataPacketFuzzTest, KeptInputsAndMutatedOnesEndInClearErrors)
{
  namespace fs = std::filesystem;
  fs::path Kept = SourcePath("tests/platform/db/datapacket-inputs");
  // Without the directory the mutated inputs below still run.
  if (fs::is_directory(Kept))
    for (const auto& Entry : fs::directory_iterator(Kept)) {
      std::ifstream In(Entry.path(), std::ios::binary);
      // Stream buffer iterators take the bytes as they are, blanks and line breaks included.
      CheckInput(String(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
    }
  TDataPacket Small;
  // A small seed with references, a null in several types and an empty blob, so that a random
  // change often hits something the reader has to judge.
  Small.Fields = {{"Id", ftInteger}, {"Name", ftString, 10}, {"When", ftDateTime}, {"Pic", ftBlob}, {"P", ftBCD, 2, 8}};
  Small.Rows = {{1, String("Zoë"), VarFromDateTime(EncodeDate(2020, 1, 1)), String("xyz"), Cur(12300)},
                {Null(), String("&<"), Null(), String(""), Null()}};
  const String Seed = WriteDataPacket(Small);
  // The fixed seed makes a failing round come back when the same build runs again.
  std::mt19937 Random(20261213);
  for (int Round = 0; Round < 3000; ++Round) {
    String Input = Seed;
    // One to four changes, each made on the result of the one before.
    const int Changes = int(Random() % 4) + 1;
    for (int K = 0; K < Changes; ++K) {
      // Input must not be empty here, since the remainder by zero is undefined; the check at the
      // end of the loop sees to that.
      const std::size_t At = Random() % Input.size();
      switch (Random() % 3) {
        case 0: Input[At] = char(Random() % 256); break;
        // Takes out one to eight bytes, fewer if the text ends sooner.
        case 1: Input.erase(At, Random() % 8 + 1); break;
        // Copies up to eleven bytes from one place to another, which can repeat a piece of markup
        // or of a value.
        default: Input.insert(At, Input.substr(Random() % Input.size(), Random() % 12)); break;
      }
      // Leaves the loop of changes only, so the empty input is still checked below.
      if (Input.empty()) break;
    }
    CheckInput(Input);
  }
}

}  // namespace
