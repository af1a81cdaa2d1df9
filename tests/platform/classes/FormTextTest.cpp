#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/SysUtils.h"
#include "StreamHelpers.h"
#include "support/TestSupport.h"

namespace {
// An object of class T without a name, its one property X about to be written.
TBin PropX() { return TBin().Sig().S("T").S("").S("X"); }
// The text of that object with the value text Value.
String PropXText(const String& Value) { return "object T\r\n  X = " + Value + "\r\nend\r\n"; }

String Extended10(Extended Value)
{
  Byte Bytes[10];
  WriteExtended10(Value, Bytes);
  return String(reinterpret_cast<char*>(Bytes), 10);
}

String Hex(const String& S)
{
  String R;
  for (char C : S) R += IntToHex(Byte(C), 2) + ' ';
  return R;
}

std::vector<String> Lines(const String& Text)
{
  std::vector<String> Result;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == String::npos) End = Text.size();
    String Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Result.push_back(Line);
    Start = End + 1;
  }
  return Result;
}

// Empty when the texts have the same lines (whatever their line ends), else the first difference.
String FirstDifference(const String& Expected, const String& Actual)
{
  std::vector<String> A = Lines(Expected), B = Lines(Actual);
  for (size_t I = 0; I < std::max(A.size(), B.size()); ++I) {
    String X = I < A.size() ? "'" + A[I] + "'" : "(none)", Y = I < B.size() ? "'" + B[I] + "'" : "(none)";
    if (X != Y) return "line " + IntToStr(Int64(I + 1)) + ": expected " + X + ", got " + Y;
  }
  return String();
}

String ReadFile(const std::filesystem::path& Path)
{
  std::ifstream F(Path, std::ios::binary);
  return String(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

template <typename E>
String ErrorOf(void (*Convert)(TStream&, TStream&), const String& Input, String* Output = nullptr)
{
  TStringStream In(Input), Out;
  try {
    Convert(In, Out);
  } catch (const E& Error) {
    if (Output) *Output = Out.DataString();
    return Error.Message();
  } catch (const std::exception& Other) {
    return String("other exception: ") + Other.what();
  }
  return "no error";
}
}  // namespace

// The offset of the first byte where A and B differ (the length of the shorter when one begins the other).
size_t FirstByteDifference(const String& A, const String& B)
{
  return size_t(std::mismatch(A.begin(), A.end(), B.begin(), B.end()).first - A.begin());
}

// Every form file of the fixtures, or of the folder CORVANE_DFM_CORPUS names, converts as a user relies on:
// a text file to binary, back to text and to binary again with the binary unchanged (values, kinds and
// bits); a binary file to text and back byte for byte. Where the text written differs from the file's own
// (a file edited by hand: blanks, case, strings split otherwise; reals in the older notation) that is
// reported, not failed. A binary file whose line ends a tool converted is refused, naming the byte.
TEST(FormText, CorpusRoundTrips)
{
  const char* Env = std::getenv("CORVANE_DFM_CORPUS");
  std::filesystem::path Root = Env && *Env ? Env : SourcePath("tests/platform/classes/dfm");
  ASSERT_TRUE(std::filesystem::is_directory(Root)) << Root;
  int Texts = 0, Binaries = 0;
  std::vector<String> Rewritten;  // "file: the first line written otherwise"
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
    if (!Entry.is_regular_file() || LowerCase(Entry.path().extension().string()) != ".dfm") continue;
    String Name = Entry.path().string(), Original = ReadFile(Entry.path());
    try {
      if (Original.size() >= 2 && Byte(Original[0]) == 0xFF && Original[1] == 0x0A) {
        ++Binaries;
        TStringStream In(Original), Text, Again;
        ObjectResourceToText(In, Text);
        EXPECT_EQ(In.Position(), Int64(Original.size())) << Name;
        Text.SetPosition(0);
        ObjectTextToResource(Text, Again);
        if (Again.DataString() != Original)
          ADD_FAILURE() << Name << ": differs from byte " << FirstByteDifference(Again.DataString(), Original)
                        << " of " << Original.size() << " (got " << Again.DataString().size() << ")";
        // The file as a tool that converts line ends leaves it, either way.
        String Crlf, Lf = Original;
        for (char C : Original) Crlf += C == '\n' ? String("\r\n") : String(1, C);
        for (size_t At; (At = Lf.find("\r\n")) != String::npos;) Lf.erase(At, 1);
        for (const String& Converted : {Crlf, Lf}) {
          if (Converted == Original) continue;
          TStringStream Damaged(Converted), Out;
          try {
            ObjectResourceToText(Damaged, Out);
            ADD_FAILURE() << Name << ": read with its line ends converted";
          } catch (const EFilerError& E) {
            EXPECT_NE(E.Message().find(" at byte "), String::npos) << Name << ": " << E.Message();
          }
        }
      } else {
        ++Texts;
        String Binary = TextToBin(Original);
        String Text = BinToText(Binary);
        String Again = TextToBin(Text);
        if (Again != Binary)
          ADD_FAILURE() << Name << ": the text written reads back otherwise from byte "
                        << FirstByteDifference(Again, Binary);
        if (String Difference = FirstDifference(Original, Text); !Difference.empty())
          Rewritten.push_back(Entry.path().filename().string() + ": " + Difference);
      }
    } catch (const Exception& E) {
      ADD_FAILURE() << Name << ": " << E.ClassName() << ": " << E.Message();
    }
  }
  std::sort(Rewritten.begin(), Rewritten.end());
  std::printf("%d text and %d binary form files; %zu written back in other text:\n", Texts, Binaries,
              Rewritten.size());
  for (const String& Line : Rewritten) std::printf("  %s\n", Line.c_str());
  EXPECT_GT(Texts + Binaries, 0) << "no form files in " << Root;
  if (!Env) {
    EXPECT_EQ(Texts, 80);
    EXPECT_EQ(Binaries, 2);
    // Three were edited by hand after they were written; two hold reals in the older notation.
    std::vector<String> Files;
    for (const String& Line : Rewritten) Files.push_back(Line.substr(0, Line.find(':')));
    EXPECT_EQ(Files, (std::vector<String>{
                         "jvcl_run_JvPainterQBForm.dfm",
                         "tests_RALib_interpreter_demos_JvInterpreterEndUser_new_qr_new.dfm",
                         "tests_RALib_visual_demos_RADBTreeView_fJvDBTree.dfm",
                         "tests_RxLib_Source_JvSBSetup.dfm",
                         "tests_restructured_examples_RALib_RaInterpreterEndUser_Reports_qr_employeelist.dfm",
                     }));
  }
}

// Every value type, read from a stream built by hand, written as text and read back to the same bytes.
TEST(FormText, EveryValueTypeRoundTrips)
{
  TBin B;
  B.Sig().S("TForm1").S("Form1");
  B.S("I8").V(vaInt8).V(0xFB);
  B.S("I16").V(vaInt16).LE<int16_t>(1000);
  B.S("I32").V(vaInt32).LE<int32_t>(-100000);
  B.S("I64").V(vaInt64).LE<int64_t>(5000000000);
  B.S("Ext").V(vaExtended).Raw(Extended10(12.25L));
  B.S("Sgl").V(vaSingle).LE<float>(0.5f);
  B.S("Cur").V(vaCurrency).LE<int64_t>(15000);  // 1.5
  B.S("Dat").V(vaDate).LE<double>(36526.25);
  B.S("Str").V(vaString).S("It's\r\n");
  B.S("Esc").V(vaString).S("caf\xE9");  // a single-byte string keeps its bytes
  B.S("Wid").V(vaWString).LE<int32_t>(4).LE(u'C').LE(u'a').LE(u'f').LE(u'\x00E9');
  B.S("Emp").V(vaString).S("");
  B.S("Idt").V(vaIdent).S("clBtnFace");
  B.S("Ref").V(vaIdent).S("Frame1.Action1");
  B.S("F").V(vaFalse).S("T").V(vaTrue).S("N").V(vaNil).S("Nul").V(vaNull);
  B.S("Bin").V(vaBinary).LE<int32_t>(34);
  for (int I = 0; I < 34; ++I) B.V(I * 7);
  B.S("Set").V(vaSet).S("akLeft").S("akTop").V(0);
  B.S("NoSet").V(vaSet).V(0);
  B.S("Lst").V(vaList).V(vaInt8).V(1).V(vaString).S("a").V(vaList).V(vaInt8).V(2).V(0).V(0);
  B.S("NoLst").V(vaList).V(0);
  B.S("Col").V(vaCollection).V(vaList).S("Width").V(vaInt8).V(50).V(0);
  B.V(vaInt8).V(3).V(vaList).V(0).V(0);  // an item with its order
  B.S("NoCol").V(vaCollection).V(0);
  B.V(0);  // end of properties
  B.V(0xF0 | ffInherited).S("TButton").S("Btn").V(0).V(0);
  B.V(0xF0 | ffInline | ffChildPos).V(vaInt8).V(1).S("TFrame1").S("Frame1").V(0).V(0);
  B.V(0xF0 | ffChildPos).V(vaInt16).LE<int16_t>(300).S("TPanel").S("").V(0).V(0);
  B.V(0);  // end of children

  const String Expected =
      "object Form1: TForm1\r\n"
      "  I8 = -5\r\n"
      "  I16 = 1000\r\n"
      "  I32 = -100000\r\n"
      "  I64 = 5000000000\r\n"
      "  Ext = 12.250000000000000000\r\n"
      "  Sgl = 0.5s\r\n"
      "  Cur = 15000c\r\n"
      "  Dat = 36526.25d\r\n"
      "  Str = 'It'#39's'#13#10\r\n"
      "  Esc = 'caf\xE9'\r\n"
      "  Wid = 'Caf'#233\r\n"
      "  Emp = ''\r\n"
      "  Idt = clBtnFace\r\n"
      "  Ref = Frame1.Action1\r\n"
      "  F = False\r\n"
      "  T = True\r\n"
      "  N = nil\r\n"
      "  Nul = Null\r\n"
      "  Bin = {\r\n"
      "    00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\r\n"
      "    E0E7}\r\n"
      "  Set = [akLeft, akTop]\r\n"
      "  NoSet = []\r\n"
      "  Lst = (\r\n"
      "    1\r\n"
      "    'a'\r\n"
      "    (\r\n"
      "      2))\r\n"
      "  NoLst = ()\r\n"
      "  Col = <\r\n"
      "    item\r\n"
      "      Width = 50\r\n"
      "    end\r\n"
      "    item [3]\r\n"
      "    end>\r\n"
      "  NoCol = <>\r\n"
      "  inherited Btn: TButton\r\n"
      "  end\r\n"
      "  inline Frame1: TFrame1 [1]\r\n"
      "  end\r\n"
      "  object TPanel [300]\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(FirstDifference(Expected, BinToText(B.B)), "");
  EXPECT_EQ(Hex(TextToBin(Expected)), Hex(B.B));
}

// Values whose kind the text form cannot show come back as the kind the text names.
TEST(FormText, KindsTheTextCannotShow)
{
  // A UTF-8 string is written as a wide one and read back as one.
  String U8 = PropX().V(vaUTF8String).LE<int32_t>(5).Raw("Caf\xC3\xA9").End().B;
  EXPECT_EQ(BinToText(U8), PropXText("'Caf'#233"));
  String Wide = PropX().V(vaWString).LE<int32_t>(4).LE(u'C').LE(u'a').LE(u'f').LE(u'\x00E9').End().B;
  EXPECT_EQ(Hex(TextToBin(BinToText(U8))), Hex(Wide));

  // A wide string of ASCII characters only, like a short long string, reads back as a string.
  String AsciiWide = PropX().V(vaWString).LE<int32_t>(2).LE(u'a').LE(u'b').End().B;
  String ShortLong = PropX().V(vaLString).LE<int32_t>(2).Raw("ab").End().B;
  EXPECT_EQ(BinToText(AsciiWide), PropXText("'ab'"));
  EXPECT_EQ(Hex(TextToBin(BinToText(AsciiWide))), Hex(PropX().V(vaString).S("ab").End().B));
  EXPECT_EQ(Hex(TextToBin(BinToText(ShortLong))), Hex(PropX().V(vaString).S("ab").End().B));

  // A whole number written by the older class library reads back as an integer: its kind is not in the text.
  EXPECT_EQ(Hex(TextToBin(PropXText("100"))), Hex(PropX().V(vaInt8).V(100).End().B));
}

// Extended values through the text form: written in the class library's later notation (18 significant
// digits, 18 decimals) where that reads back to the same bits, else with the digits it takes; read back
// bit for bit and as extended, from either notation of the class library. The bytes are Free Pascal's
// (fpc/formreals.txt), for values it computed or read from text itself.
TEST(FormText, ExtendedValuesKeepTheirBits)
{
  struct Case {
    const char* Name;
    const char* Bytes;  // the ten bytes of the value, in hex
    const char* Text;   // as written
    std::vector<const char*> Read;  // other texts that read as the same value
  };
  const Case Cases[] = {
      {"zero", "00000000000000000000", "0.000000000000000000", {"0.0", "0E0"}},
      {"minus zero", "00000000000000000080", "-0.000000000000000000", {"-0.0"}},
      {"one", "0000000000000080FF3F", "1.000000000000000000", {"1.0", "1E0"}},
      {"whole", "00000000000000FF0640", "255.000000000000000000", {"255.0", "2.55E2"}},
      {"negative", "00000000000000C402C0", "-12.250000000000000000", {"-12.25"}},
      {"0.1", "CDCCCCCCCCCCCCCCFB3F", "0.100000000000000000", {"0.1"}},
      {"1/3", "ABAAAAAAAAAAAAAAFD3F", "0.33333333333333333334", {}},
      {"a double's 0.1", "00D0CCCCCCCCCCCCFB3F", "0.10000000000000000555", {}},
      {"a single's 1.08", "0000000000713D8AFF3F", "1.0800000429153442383", {}},
      {"largest", "FFFFFFFFFFFFFFFFFE7F", "1.189731495357231765E4932", {}},
      {"smallest normal", "00000000000000800100", "3.3621031431120935063E-4932", {}},
      {"largest denormal", "FFFFFFFFFFFFFF7F0000", "3.362103143112093506E-4932", {}},
      {"smallest denormal", "01000000000000000000", "3.6451995318824746E-4951", {}},
      {"beyond 18 integer digits", "000062ACC5EB78AD4140", "1E20", {"100000000000000000000.0"}},
      {"a date with its time", "00508F80247E2D920E40", "37421.492744479168323000", {}},
      // Written by the class library: in its later notation, and in its older one (15 digits).
      {"later date", "7B96C38D247E2D920E40", "37421.492745266200000000", {"37421.4927452662"}},
      {"later", "6AF7FFFFFF703D8AFF3F", "1.080000042915344000", {}},
      {"older", "04EFA9AAAAAAAAD30540", "105.833333333333000000", {"105.833333333333"}},
  };
  TFormatSettings Saved = FormatSettings;
  FormatSettings.DecimalSeparator = ',';  // the text form's point, whatever the settings
  for (const Case& C : Cases) {
    String Bytes;
    for (int I = 0; I < 10; ++I) Bytes += char(std::stoi(String(C.Bytes + 2 * I, 2), nullptr, 16));
    String Binary = PropX().V(vaExtended).Raw(Bytes).End().B;
    EXPECT_EQ(BinToText(Binary), PropXText(C.Text)) << C.Name;
    EXPECT_EQ(Hex(TextToBin(PropXText(C.Text))), Hex(Binary)) << C.Name;
    for (const char* Other : C.Read) EXPECT_EQ(Hex(TextToBin(PropXText(Other))), Hex(Binary)) << C.Name << ": " << Other;
  }
  FormatSettings = Saved;
}

// Singles and dates keep the class library's short notation with their suffix, and the digits they need to
// read back the same; currency is written as its scaled integer, exactly even where a real would round.
TEST(FormText, SinglesDatesAndCurrency)
{
  struct Case { String Binary; const char* Text; };
  const Case Cases[] = {
      {TBin().V(vaSingle).LE<float>(0.5f).B, "0.5s"},
      {TBin().V(vaSingle).LE<float>(1.08f).B, "1.08000004291534s"},
      {TBin().V(vaSingle).LE<float>(16777215.0f).B, "16777215s"},
      {TBin().V(vaSingle).LE<float>(-3.4028234663852886e38f).B, "-3.40282346638529E38s"},
      {TBin().V(vaDate).LE<double>(36526.25).B, "36526.25d"},
      // 15 digits read back as another double.
      {TBin().V(vaDate).LE<double>(37421.492744479168).B, "37421.49274447917d"},
      {TBin().V(vaDate).LE<double>(0.1).B, "0.1d"},
      {TBin().V(vaCurrency).LE<int64_t>(-9223372036854775807 - 1).B, "-9223372036854775808c"},
  };
  for (const Case& C : Cases) {
    String Binary = PropX().Raw(C.Binary).End().B;
    EXPECT_EQ(BinToText(Binary), PropXText(C.Text)) << C.Text;
    EXPECT_EQ(Hex(TextToBin(PropXText(C.Text))), Hex(Binary)) << C.Text;
  }
}

// Text to binary takes the smallest integer type, reads every float suffix and every string notation.
TEST(FormText, TextValuesToBinary)
{
  struct Case { const char* Value; String Binary; };
  const Case Cases[] = {
      {"127", TBin().V(vaInt8).V(127).B},
      {"-128", TBin().V(vaInt8).V(0x80).B},
      {"128", TBin().V(vaInt16).LE<int16_t>(128).B},
      {"-129", TBin().V(vaInt16).LE<int16_t>(-129).B},
      {"32768", TBin().V(vaInt32).LE<int32_t>(32768).B},
      {"-2147483648", TBin().V(vaInt32).LE<int32_t>(-2147483647 - 1).B},
      {"2147483648", TBin().V(vaInt64).LE<int64_t>(2147483648).B},
      {"-9223372036854775808", TBin().V(vaInt64).LE<int64_t>(-9223372036854775807 - 1).B},
      {"$FF", TBin().V(vaInt16).LE<int16_t>(255).B},
      {"$FFFFFFFFFFFFFFFF", TBin().V(vaInt8).V(0xFF).B},
      {"0.25s", TBin().V(vaSingle).LE<float>(0.25f).B},
      {"2S", TBin().V(vaSingle).LE<float>(2.0f).B},
      {"15000c", TBin().V(vaCurrency).LE<int64_t>(15000).B},
      {"-1.5E3d", TBin().V(vaDate).LE<double>(-1500.0).B},
      {"'a' + 'b' +\r\n  #99", TBin().V(vaString).S("abc").B},
      {"'it''s'#$41", TBin().V(vaString).S("it'sA").B},
      {"#0'\xE9'", TBin().V(vaString).S(String("\0\xE9", 2)).B},
      {"'\x80'#8364", TBin().V(vaWString).LE<int32_t>(2).LE(u'\x20AC').LE(u'\x20AC').B},
      {"TRUE", TBin().V(vaTrue).B},
      {"Nil", TBin().V(vaNil).B},
      {"null", TBin().V(vaNull).B},
      {"[1, 3]", TBin().V(vaSet).S("1").S("3").V(0).B},
      {"{ 0a ff\r\n 10 }", TBin().V(vaBinary).LE<int32_t>(3).Raw("\x0A\xFF\x10").B},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Hex(TextToBin(PropXText(C.Value))), Hex(PropX().Raw(C.Binary).End().B)) << C.Value;
  String Long(300, 'x');
  EXPECT_EQ(TextToBin(PropXText("'" + Long + "'")), PropX().V(vaLString).LE<int32_t>(300).Raw(Long).End().B);
}

// Long strings break after every 64 characters with ' +', control characters and quotes go by number.
TEST(FormText, LongStringsSplitIntoLines)
{
  auto Written = [](const String& Value) { return BinToText(PropX().V(vaString).S(Value).End().B); };
  String S64(64, 'a');
  EXPECT_EQ(Written(S64), PropXText("'" + S64 + "'"));
  EXPECT_EQ(Written(S64 + "b"), PropXText("\r\n    '" + S64 + "' +\r\n    'b'"));
  String Mixed = String(62, 'a') + "\t'b";  // the break falls after the numbered characters
  EXPECT_EQ(Written(Mixed), PropXText("\r\n    '" + String(62, 'a') + "'#9#39 +\r\n    'b'"));
  String S128 = S64 + S64;
  EXPECT_EQ(Written(S128), PropXText("\r\n    '" + S64 + "' +\r\n    '" + S64 + "'"));

  // In a list a long item starts on a line of its own, one level deeper.
  String List = PropX().V(vaList).V(vaString).S(S64 + "b").V(0).End().B;
  EXPECT_EQ(BinToText(List), PropXText("(\r\n    \r\n      '" + S64 + "' +\r\n      'b')"));
  for (const String& Value : {S64 + "b", Mixed, S128}) {
    String Binary = PropX().V(vaString).S(Value).End().B;
    EXPECT_EQ(TextToBin(BinToText(Binary)), Binary);
  }
  String Long = String(200, 'x') + "\r\n" + String(200, 'y');
  String LongBinary = PropX().V(vaLString).LE<int32_t>(Integer(Long.size())).Raw(Long).End().B;
  EXPECT_EQ(TextToBin(BinToText(LongBinary)), LongBinary);
}

// Several objects follow each other in one stream; each call converts one and stops after it.
TEST(FormText, OneObjectPerCall)
{
  TStringStream Text("object A: TA\r\nend\r\ninherited B: TB\r\n  X = 1\r\nend\r\n"), Binary;
  ObjectTextToBinary(Text, Binary);
  Int64 FirstEnd = Binary.Position();
  ObjectTextToBinary(Text, Binary);
  EXPECT_EQ(Text.Position(), Text.Size());
  EXPECT_EQ(Binary.DataString().substr(0, size_t(FirstEnd)), TBin().Sig().S("TA").S("A").V(0).V(0).B);

  Binary.SetPosition(0);
  TStringStream Back;
  ObjectBinaryToText(Binary, Back);
  EXPECT_EQ(Binary.Position(), FirstEnd);
  ObjectBinaryToText(Binary, Back);
  EXPECT_EQ(Back.DataString(), Text.DataString());
}

// Objects pasted as text follow each other in one stream, one of them large. Each call converts one,
// leaves the stream where the next begins, and reads little more of the stream than its own object: the
// whole rest each time made converting many objects cost the square of their number.
TEST(FormText, ManyObjectsInARowAreReadOneByOne)
{
  // A stream that counts the bytes read from it.
  class TCountingStream : public TStringStream {
  public:
    using TStringStream::TStringStream;
    Integer Read(void* Buffer, Integer Count) override
    {
      Integer N = TStringStream::Read(Buffer, Count);
      BytesRead += N;
      return N;
    }
    Int64 BytesRead = 0;
  };
  std::vector<String> Objects;
  for (int I = 0; I < 300; ++I) {
    String Name = "Item" + IntToStr(I);
    if (I == 150) {
      String Data = "object Big: TItem\r\n  Data = {";
      for (int Line = 0; Line < 2000; ++Line) Data += "\r\n    " + String(64, "0123456789ABCDEF"[Line % 16]);
      Objects.push_back(Data + "}\r\nend\r\n");
    } else {
      Objects.push_back("object " + Name + ": TItem\r\n  Tag = " + IntToStr(I) + "\r\n  object Child: TSub\r\n  "
                        "end\r\nend\r\n" + String(I % 3, ' ') + (I % 2 ? "\r\n" : ""));
    }
  }
  String Text;
  for (const String& Object : Objects) Text += Object;

  for (auto Convert : {ObjectTextToBinary, ObjectTextToResource}) {
    TCountingStream In(Text);
    TStringStream Out;
    Int64 Start = 0;
    for (size_t I = 0; I < Objects.size(); ++I) {
      const Int64 ReadBefore = In.BytesRead, OutBefore = Out.Size();
      Convert(In, Out);
      Start += Int64(Objects[I].size());
      ASSERT_EQ(In.Position(), Start) << "after object " << I;
      EXPECT_LE(In.BytesRead - ReadBefore, 2 * Int64(Objects[I].size()) + 8192) << "object " << I;
      TStringStream One(Objects[I]), Expected;
      Convert(One, Expected);
      ASSERT_EQ(Out.DataString().substr(size_t(OutBefore)), Expected.DataString()) << "object " << I;
    }
  }
}

// The resource header: FF, type 10, the class name upper-cased, the flags $1030, the size of the data.
TEST(FormText, ResourceHeader)
{
  TStringStream Text("object Form1: TForm1\r\nend\r\n"), Res;
  ObjectTextToResource(Text, Res);
  String Data = TBin().Sig().S("TForm1").S("Form1").V(0).V(0).B;
  EXPECT_EQ(Hex(Res.DataString()), Hex(TBin().V(0xFF).V(10).V(0).Raw("TFORM1").V(0).V(0x30).V(0x10)
                                              .LE<uint32_t>(uint32_t(Data.size())).Raw(Data).B));
  Res.SetPosition(0);
  EXPECT_EQ(Res.ReadResHeader(), Cardinal(Data.size()));
  EXPECT_EQ(Res.Position(), 16);

  TMemoryStream M;
  M.WriteBuffer("xy", 2);
  Int64 Fixup = M.WriteResourceHeader("abc");
  M.WriteBuffer("12345", 5);
  M.FixupResourceHeader(Fixup);
  EXPECT_EQ(M.Position(), M.Size());
  M.SetPosition(2);
  EXPECT_EQ(M.ReadResHeader(), 5u);
}

// A damaged binary stream or resource header gives EReadError naming the byte, leaves Output alone, never
// crashes nor allocates what the stream cannot hold.
TEST(FormText, DamagedBinaryStreams)
{
  auto Object = [] { return TBin().Sig().S("TForm1").S("Form1"); };
  auto Nested = [](int Levels) {
    TBin B;
    B.Sig().S("T").S("").S("X");
    for (int I = 0; I < Levels; ++I) B.V(vaList);
    for (int I = 0; I < Levels; ++I) B.V(0);
    return B.V(0).V(0).B;
  };
  auto Objects = [](int Levels) {
    TBin B;
    B.Sig();
    for (int I = 0; I < Levels; ++I) B.S("T").S("").V(0);
    for (int I = 0; I < Levels; ++I) B.V(0);
    return B.B;
  };
  const String Deep = "Objects and values nested deeper than 100 levels";
  struct Case { const char* Name; String Input; String Message; };
  const Case Cases[] = {
      {"empty", "", "Stream read error at byte 0"},
      {"signature", "TPF1" + Object().V(0).V(0).B.substr(4), "Invalid stream format at byte 0"},
      {"text given", "object Form1: TForm1\r\nend\r\n", "Invalid stream format at byte 0"},
      {"no end", Object().B, "Stream read error at byte 17"},
      {"cut class name", TBin().Sig().V(6).Raw("TFo").B, "Stream read error at byte 5"},
      {"cut integer", Object().S("X").V(vaInt32).V(1).B, "Stream read error at byte 20"},
      {"cut extended", Object().S("X").V(vaExtended).Raw("123").B, "Stream read error at byte 20"},
      {"value type 21", Object().S("X").V(21).V(0).V(0).B, "Invalid property value at byte 19"},
      {"value type 255", Object().S("X").V(255).V(0).V(0).B, "Invalid property value at byte 19"},
      {"huge long string", Object().S("X").V(vaLString).LE<int32_t>(0x7FFFFFFF).Raw("abc").B,
       "Stream read error at byte 24"},
      {"negative length", Object().S("X").V(vaLString).LE<int32_t>(-1).Raw("abc").B, "Invalid stream format at byte 20"},
      {"huge wide string", Object().S("X").V(vaWString).LE<int32_t>(0x40000000).Raw("ab").B,
       "Stream read error at byte 24"},
      {"huge UTF-8 string", Object().S("X").V(vaUTF8String).LE<int32_t>(1 << 30).B, "Stream read error at byte 24"},
      {"huge binary", Object().S("X").V(vaBinary).LE<int32_t>(0x7FFFFFF0).Raw("ab").B, "Stream read error at byte 24"},
      {"unknown flag", TBin().Sig().V(0xF8).S("T").S("").V(0).V(0).B, "Invalid stream format at byte 4"},
      {"position not an integer", TBin().Sig().V(0xF2).V(vaString).S("1").S("T").S("").V(0).V(0).B,
       "Invalid property value at byte 5"},
      {"item without list", Object().S("C").V(vaCollection).V(vaInt8).V(1).V(vaString).B,
       "Invalid property value at byte 22"},
      {"set without end", Object().S("S").V(vaSet).S("a").B, "Stream read error at byte 22"},
      {"lists too deep", Nested(100), Deep + " at byte 108"},
      {"objects too deep", Objects(MaxFormNesting + 1), Deep + " at byte 403"},
  };
  for (const Case& C : Cases) {
    String Output = "untouched";
    EXPECT_EQ(ErrorOf<EReadError>(ObjectBinaryToText, C.Input, &Output), C.Message) << C.Name;
    EXPECT_EQ(Output, "") << C.Name;
  }
  // One level less than the limit of lists (the object is the first level) and exactly the limit of objects.
  EXPECT_NO_THROW(BinToText(Nested(99)));
  EXPECT_NO_THROW(BinToText(Objects(MaxFormNesting)));

  // A header that is not a form's is EInvalidImage, as the class library's ReadResHeader raises.
  struct ResCase { const char* Name; String Input; const char* Error; };
  auto WithoutCr = [](String S) { return S.erase(S.find('\r'), 1); };
  const String Data = Object().V(0).V(0).B;
  const ResCase ResCases[] = {
      {"not a resource", Data, "EInvalidImage: Invalid stream format at byte 0"},
      {"wrong type", TBin().V(0xFF).V(11).V(0).Raw("T").V(0).V(0x30).V(0x10).LE<int32_t>(0).Raw(Data).B,
       "EInvalidImage: Invalid stream format at byte 1"},
      {"endless name", TBin().V(0xFF).V(10).V(0).Raw(String(300, 'N')).B, "EInvalidImage: Invalid stream format at byte 258"},
      {"cut header", TBin().V(0xFF).V(10).V(0).Raw("T").V(0).V(0x30).B, "EReadError: Stream read error at byte 5"},
      // The header's size of the data is not the object's: bytes were lost or gained.
      {"size too big", TBin().V(0xFF).V(10).V(0).Raw("T").V(0).V(0x30).V(0x10).LE<int32_t>(Integer(Data.size()) + 1)
                           .Raw(Data).B,
       "EReadError: Form data ends at byte 30 where its resource header says 31"},
      // A string's line break lost its CR to a tool that converted line ends.
      {"line ends converted", WithoutCr(TBin().V(0xFF).V(10).V(0).Raw("T").V(0).V(0x30).V(0x10).LE<int32_t>(27)
                                            .Raw(Object().S("X").V(vaString).S("a\r\nb").V(0).V(0).B).B),
       "EReadError: Stream read error at byte 37"},
      {"size too small", TBin().V(0xFF).V(10).V(0).Raw("T").V(0).V(0x30).V(0x10).LE<int32_t>(Integer(Data.size()) - 1)
                             .Raw(Data + "x").B,
       "EReadError: Form data ends at byte 30 where its resource header says 29"},
  };
  for (const ResCase& C : ResCases) {
    TStringStream In(C.Input), Out;
    try {
      ObjectResourceToText(In, Out);
      ADD_FAILURE() << C.Name << ": no error";
    } catch (const Exception& E) {
      EXPECT_EQ(String(E.ClassName()) + ": " + E.Message(), C.Error) << C.Name;
    }
  }
}

// Bad text gives EParserError naming the line, and leaves Output alone.
TEST(FormText, BadText)
{
  // An object whose properties are the lines Body, which start on line 2.
  auto Obj = [](const String& Body) { return "object A: T\n" + Body + "end\n"; };
  auto Nested = [&](int Levels) {
    return Obj("  X = " + String(size_t(Levels), '(') + String(size_t(Levels), ')') + "\n");
  };
  const String Name255(255, 'n'), Name256(256, 'n');
  struct Case { const char* Name; String Text; String Message; };
  const Case Cases[] = {
      {"empty", "", "'object' expected on line 1"},
      {"no header", "form Form1: TForm1\nend\n", "'object' expected on line 1"},
      {"no class", "object Form1: 5\nend\n", "Identifier expected on line 1"},
      {"no end", "object A: T\n  Left = 1\n", "Identifier expected on line 3"},
      {"no equals", Obj("  Left 1\n"), "'=' expected on line 2"},
      {"no value", Obj("  Left = )\n"), "Invalid property value on line 2"},
      {"Null in a list", Obj("  X = (\n    1\n    null)\n"), "Invalid property value on line 4"},
      {"open string", Obj("  Caption = 'abc\n"), "Invalid string constant on line 2"},
      {"character number too big", Obj("  Caption = #65536\n"), "Invalid string constant on line 2"},
      {"no character number", Obj("  Caption = 'a'#\n"), "Invalid string constant on line 2"},
      {"plus without string", Obj("  Caption = 'a' +\n    5\n"), "String expected on line 3"},
      {"integer too big", Obj("  Left = 9223372036854775808\n"), "Invalid numeric value on line 2"},
      {"hex too big", Obj("  Left = $10000000000000000\n"), "Invalid numeric value on line 2"},
      {"real too big", Obj("  X = 1E5000\n"), "Invalid numeric value on line 2"},
      {"single too big", Obj("  X = 1E50s\n"), "Invalid numeric value on line 2"},
      {"odd hex digits", Obj("  Data = {\n    0A1}\n"), "Invalid binary value on line 3"},
      {"open binary", "object A: T\n  Data = {\n    0A", "Invalid binary value on line 3"},
      {"set without comma", Obj("  S = [a b]\n"), "',' expected on line 2"},
      {"not an item", Obj("  C = <\n    thing\n  >\n"), "'item' expected on line 3"},
      {"position not a number", "object A: T [x]\nend\n", "Number expected on line 1"},
      {"position too big", "object A: T [2147483648]\nend\n", "Invalid numeric value on line 1"},
      {"name too long", Obj("  " + Name256 + " = 1\n"), "Name longer than 255 characters on line 2"},
      {"too deep", Nested(100), "Objects and values nested deeper than 100 levels on line 2"},
  };
  for (const Case& C : Cases) {
    String Output = "untouched";
    EXPECT_EQ(ErrorOf<EParserError>(ObjectTextToBinary, C.Text, &Output), C.Message) << C.Name;
    EXPECT_EQ(Output, "") << C.Name;
  }
  EXPECT_NO_THROW(TextToBin(Nested(99)));  // with the object, exactly the limit
  EXPECT_NO_THROW(TextToBin(Obj("  " + Name255 + " = 1\n")));
}
