#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

// Values marked "FPC" were made by fpc/stringvalues.pas (Free Pascal, Delphi mode).

TEST(Strings, PlainCaseRoutinesChangeOnlyAsciiLetters)
{
  EXPECT_EQ(UpperCase("abz AZ 09 [`{ äöü"), "ABZ AZ 09 [`{ äöü");
  EXPECT_EQ(LowerCase("ABZ az 09 @[ ÄÖÜ"), "abz az 09 @[ ÄÖÜ");
}

TEST(Strings, AnsiCaseRoutinesMapLatinGreekAndCyrillic)
{
  struct Case { const char* Lower; const char* Upper; };
  for (const Case& C : {
           Case{"abc xyz 123", "ABC XYZ 123"},
           Case{"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},  // Latin-1
           Case{"āăąćčďđēęěğħįłńňőœřśşšťůűųźżž", "ĀĂĄĆČĎĐĒĘĚĞĦĮŁŃŇŐŒŘŚŞŠŤŮŰŲŹŻŽ"},     // Latin Extended-A
           Case{"ƀɓƃǎǐǒǔǆǉǌșțȼ", "ɃƁƂǍǏǑǓǄǇǊȘȚȻ"},                                         // Latin Extended-B
           Case{"ạệữỳ", "ẠỆỮỲ"},                                                            // Vietnamese
           Case{"αβγδεζηθικλμνξοπρστυφχψω άέήίόύώ ϊϋ", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ ΆΈΉΊΌΎΏ ΪΫ"},
           Case{"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
           Case{"ђѓєѕіїјљњћќўџґ ѣ ӑ", "ЂЃЄЅІЇЈЉЊЋЌЎЏҐ Ѣ Ӑ"},  // Cyrillic beyond Russian
           Case{"日本 😀 ß µ", "日本 😀 ß µ"},  // no case, or no single capital: unchanged
       }) {
    EXPECT_EQ(AnsiUpperCase(C.Lower), C.Upper) << C.Lower;
    EXPECT_EQ(AnsiLowerCase(C.Upper), C.Lower) << C.Upper;
  }
  // Mappings that are not pairs, and ones that change the length in bytes.
  EXPECT_EQ(AnsiUpperCase("ÿ"), "Ÿ");
  EXPECT_EQ(AnsiLowerCase("Ÿ"), "ÿ");
  EXPECT_EQ(AnsiUpperCase("ς"), "Σ");
  EXPECT_EQ(AnsiLowerCase("Σ"), "σ");
  EXPECT_EQ(AnsiUpperCase("ı"), "I");
  EXPECT_EQ(AnsiLowerCase("İ"), "i");
  EXPECT_EQ(AnsiLowerCase("ǅ"), "ǆ");
  EXPECT_EQ(AnsiUpperCase("ǅ"), "Ǆ");
  // Bytes that are not UTF-8 pass through untouched, and the letters around them are still mapped.
  EXPECT_EQ(AnsiUpperCase("a\xff" "b\xc3" "c\xe2\x82"), "A\xff" "B\xc3" "C\xe2\x82");
}

TEST(Strings, OrdinalComparisonsReturnTheDifferenceLikeTheClassLibrary)
{
  struct Case { const char* A; const char* B; Integer Str, Text; };
  for (const Case& C : {Case{"abc", "abd", -1, -1}, Case{"abc", "ab", 1, 1}, Case{"a", "B", 31, -1},
                        Case{"ABC", "abc", -32, 0}, Case{"", "x", -1, -1}, Case{"[", "a", -6, 26},
                        Case{"_", "A", 30, 30}, Case{"a\xc8", "ad", 100, 132}, Case{"same", "same", 0, 0}}) {  // FPC
    EXPECT_EQ(CompareStr(C.A, C.B), C.Str) << C.A << " " << C.B;
    EXPECT_EQ(CompareText(C.A, C.B), C.Text) << C.A << " " << C.B;
    EXPECT_EQ(SameText(C.A, C.B), C.Text == 0) << C.A << " " << C.B;
    EXPECT_EQ(SameStr(C.A, C.B), C.Str == 0) << C.A << " " << C.B;
  }
  EXPECT_FALSE(SameText("é", "É"));  // ASCII only
}

TEST(Strings, AnsiComparisonsGoByCodePointsAndFoldCase)
{
  struct Case { const char* A; const char* B; Integer Str, Text; };
  for (const Case& C : {Case{"a", "b", -1, -1}, Case{"z", "é", -1, -1}, Case{"é", "ж", -1, -1},
                        Case{"\xef\xbf\xbf", "😀", -1, -1},  // U+FFFF before U+1F600: not UTF-16 order
                        Case{"Straße", "STRASSE", 1, 1},     // no expansion of ß
                        Case{"ПРИВЕТ", "привет", -1, 0}, Case{"ΟΔΟΣ", "οδος", -1, 0},
                        Case{"οδος", "οδoς", 1, 1},           // Greek omicron is not Latin o
                        Case{"ſ", "S", 1, 0}, Case{"ı", "i", 1, 1}, Case{"abc", "ABCD", 1, -1},
                        Case{"", "", 0, 0}}) {
    EXPECT_EQ(AnsiCompareStr(C.A, C.B), C.Str) << C.A << " " << C.B;
    EXPECT_EQ(AnsiCompareStr(C.B, C.A), -C.Str) << C.A << " " << C.B;
    EXPECT_EQ(AnsiCompareText(C.A, C.B), C.Text) << C.A << " " << C.B;
    EXPECT_EQ(AnsiCompareText(C.B, C.A), -C.Text) << C.A << " " << C.B;
    EXPECT_EQ(AnsiSameText(C.A, C.B), C.Text == 0) << C.A << " " << C.B;
    EXPECT_EQ(AnsiSameStr(C.A, C.B), C.Str == 0) << C.A << " " << C.B;
  }
  // A final sigma folds to the same letter as the other sigma.
  EXPECT_TRUE(AnsiSameText("ΟΔΟΣ", "οδος"));
  EXPECT_TRUE(AnsiSameText("οδοσ", "οδος"));
}

TEST(Strings, TrimRemovesControlCharactersAndBlanksOnly)
{
  EXPECT_EQ(Trim(String("\x01\t a b \n\0", 9)), "a b");  // FPC
  EXPECT_EQ(TrimLeft(String("\0 x ", 4)), "x ");         // FPC
  EXPECT_EQ(TrimRight(" x \x1f"), " x");                  // FPC
  EXPECT_EQ(Trim(" \t\r\n"), "");
  EXPECT_EQ(Trim("\xc2\xa0x\xc2\xa0"), "\xc2\xa0x\xc2\xa0");  // no-break spaces are characters, not blanks
  EXPECT_EQ(Trim("ж"), "ж");
}

TEST(Strings, QuotingDoublesTheQuoteAndExtractingUndoesIt)
{
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");

  struct Case { const char* Src; const char* Extracted; int Consumed; const char* Dequoted; };
  for (const Case& C : {Case{"'abc'", "abc", 5, "abc"}, Case{"'it''s' tail", "it's", 7, "it's"},
                        Case{"'open", "open", 5, "open"}, Case{"''", "", 2, ""}, Case{"''''", "'", 4, "'"},
                        Case{"'ж''ё'", "ж'ё", 8, "ж'ё"},
                        // Not quoted: nothing taken, Src left alone (FPC returns the text here).
                        Case{"none", "", 0, "none"}, Case{"", "", 0, ""}}) {  // FPC but for "none"
    const char* P = C.Src;
    EXPECT_EQ(AnsiExtractQuotedStr(P, '\''), C.Extracted) << C.Src;
    EXPECT_EQ(P - C.Src, C.Consumed) << C.Src;
    EXPECT_EQ(AnsiDequotedStr(C.Src, '\''), C.Dequoted) << C.Src;
  }
  for (const String S : {"", "a", "'", "''", "it's", "'x'y''"})
    EXPECT_EQ(AnsiDequotedStr(QuotedStr(S), '\''), S) << S;
}

TEST(Strings, IsValidIdentTakesPascalIdentifiers)
{
  for (const char* Good : {"a", "_", "_a1", "Z_9", "Button1"}) EXPECT_TRUE(IsValidIdent(Good)) << Good;
  for (const char* Bad : {"", "1a", "a.b", "a b", "a-b", "é", "nаme" /* Cyrillic a */})
    EXPECT_FALSE(IsValidIdent(Bad)) << Bad;
}

TEST(Strings, StringReplace)
{
  struct Case { const char* S; const char* Old; const char* New; TReplaceFlags Flags; const char* Expected; };
  for (const Case& C : {
           Case{"aXbxc", "x", "-", 0, "aXb-c"},                                   // FPC
           Case{"aXbxc", "x", "-", rfIgnoreCase, "a-bxc"},                        // FPC
           Case{"aXbxcX", "x", "-", rfReplaceAll | rfIgnoreCase, "a-b-c-"},       // FPC
           Case{"aaaa", "aa", "a", rfReplaceAll, "aa"},                           // FPC: no rescanning
           Case{"abc", "", "-", rfReplaceAll, "abc"},                             // FPC
           Case{"abc", "abc", "", rfReplaceAll, ""},
           Case{"abc", "abcd", "-", rfReplaceAll, "abc"},
           Case{"ÄäA", "ä", "-", rfReplaceAll | rfIgnoreCase, "--A"},
           Case{"ΣΟΦΟΣ σοφος", "σοφος", "x", rfReplaceAll | rfIgnoreCase, "x x"},  // final sigma too
           Case{"Straße", "SSE", "-", rfReplaceAll | rfIgnoreCase, "Straße"},
           Case{"xſx", "S", "-", rfReplaceAll | rfIgnoreCase, "x-x"},              // 2 bytes matched by 1
           Case{"éé", "\xa9", "-", rfReplaceAll, "éé"},                           // never inside a character
       })
    EXPECT_EQ(StringReplace(C.S, C.Old, C.New, C.Flags), C.Expected) << C.S << " " << C.Old;
}

TEST(Strings, AdjustLineBreaksTurnsEveryKindOfBreakIntoOne)
{
  const String Mixed = "a\rb\nc\r\nd\n\re\n\nf\r\rg\n\r\n";
  EXPECT_EQ(AdjustLineBreaks(Mixed, tlbsLF), "a\nb\nc\nd\ne\n\nf\n\ng\n\n");  // FPC
  EXPECT_EQ(AdjustLineBreaks(Mixed), "a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf\r\n\r\ng\r\n\r\n");
  EXPECT_EQ(AdjustLineBreaks("", tlbsCRLF), "");
  EXPECT_EQ(AdjustLineBreaks("no breaks", tlbsCRLF), "no breaks");
}

TEST(Strings, IntToStrAndIntToHex)
{
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");

  EXPECT_EQ(IntToHex(255, 4), "00FF");                      // FPC
  EXPECT_EQ(IntToHex(Integer(-1), 1), "FFFFFFFF");          // FPC: a 32-bit value keeps 32 bits
  EXPECT_EQ(IntToHex(Int64(-1), 1), "FFFFFFFFFFFFFFFF");    // FPC
  EXPECT_EQ(IntToHex(Int64(0x123456789), 2), "123456789");  // FPC
  EXPECT_EQ(IntToHex(0, 0), "0");                           // FPC
  EXPECT_EQ(IntToHex(Integer(0x8000000F), 8), "8000000F");  // FPC: a system colour
  EXPECT_EQ(IntToHex(Cardinal(0x8000000F), 8), "8000000F");
  EXPECT_EQ(IntToHex(Byte(0xAB), 4), "00AB");
}

TEST(Strings, StrToIntReadsDecimalAndHexInRange)
{
  // "error" where the value does not fit: FPC wraps the 32-bit decimal ones, the class library refuses them.
  struct Case { const char* S; const char* Int32; const char* Int64; };
  for (const Case& C : {
           Case{"0", "0", "0"}, Case{"007", "7", "7"}, Case{"+7", "7", "7"},
           Case{"  42", "42", "42"}, Case{"\t5", "5", "5"},  // leading blanks
           Case{"42 ", "error", "error"},  // trailing ones are not part of a number
           Case{"-2147483648", "-2147483648", "-2147483648"}, Case{"2147483647", "2147483647", "2147483647"},
           Case{"2147483648", "error", "2147483648"}, Case{"-2147483649", "error", "-2147483649"},
           Case{"$7FFFFFFF", "2147483647", "2147483647"}, Case{"$80000000", "-2147483648", "2147483648"},
           Case{"$FFFFFFFF", "-1", "4294967295"}, Case{"$100000000", "error", "4294967296"},
           Case{"0x1F", "31", "31"}, Case{"0X1f", "31", "31"}, Case{"-$10", "-16", "-16"},
           Case{"9223372036854775807", "error", "9223372036854775807"},
           Case{"-9223372036854775808", "error", "-9223372036854775808"},
           Case{"9223372036854775808", "error", "error"}, Case{"$FFFFFFFFFFFFFFFF", "error", "-1"},
           Case{"$10000000000000000", "error", "error"},
           Case{"", "error", "error"}, Case{"  ", "error", "error"}, Case{"-", "error", "error"},
           Case{"$", "error", "error"}, Case{"0x", "error", "error"}, Case{"1 2", "error", "error"},
           Case{"12a", "error", "error"}, Case{"- 5", "error", "error"}, Case{"1.0", "error", "error"},
           Case{"٣", "error", "error"},  // only ASCII digits
       }) {
    Integer V32 = 12345;
    bool Ok32 = TryStrToInt(C.S, V32);
    EXPECT_EQ(Ok32 ? std::to_string(V32) : "error", C.Int32) << '"' << C.S << '"';
    Int64 V64 = 12345;
    bool Ok64 = TryStrToInt64(C.S, V64);
    EXPECT_EQ(Ok64 ? std::to_string(V64) : "error", C.Int64) << '"' << C.S << '"';
    EXPECT_EQ(StrToIntDef(C.S, -7), Ok32 ? V32 : -7);
    EXPECT_EQ(StrToInt64Def(C.S, -7), Ok64 ? V64 : -7);
    if (!Ok32) {
      EXPECT_THROW(StrToInt(C.S), EConvertError) << C.S;
    }
    if (!Ok64) {
      EXPECT_THROW(StrToInt64(C.S), EConvertError) << C.S;
    }
  }
  EXPECT_EQ(StrToInt(" -12"), -12);
  EXPECT_THROW(StrToInt("-12 "), EConvertError);  // trailing blanks are not a number
  EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), INT64_MAX);
  try {
    StrToInt("12a");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'12a' is not a valid integer value");
  }
}

TEST(Strings, BooleansAsTextAndBack)
{
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");

  struct Case { const char* S; const char* Expected; };
  for (const Case& C : {Case{"0", "false"}, Case{"1", "true"}, Case{"-1", "true"}, Case{"2", "true"},
                        Case{"0.0", "false"}, Case{"0.5", "true"}, Case{"true", "true"}, Case{"FALSE", "false"},
                        Case{"yes", "error"}, Case{"", "error"}, Case{"Truth", "error"}, Case{"1e", "error"},
                        Case{".", "error"}}) {  // FPC, but for ".", which it takes for 0
    bool B = false;
    bool Ok = TryStrToBool(C.S, B);
    EXPECT_EQ(!Ok ? "error" : B ? "true" : "false", String(C.Expected)) << '"' << C.S << '"';
    if (Ok) {
      EXPECT_EQ(StrToBool(C.S), B);
    } else {
      EXPECT_THROW(StrToBool(C.S), EConvertError) << C.S;
    }
  }
  for (bool B : {false, true}) {
    EXPECT_EQ(StrToBool(BoolToStr(B)), B);
    EXPECT_EQ(StrToBool(BoolToStr(B, true)), B);
  }
  try {
    StrToBool("maybe");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'maybe' is not a valid boolean value");
  }
}

TEST(Strings, Utf16ConversionsHandleSurrogatePairs)
{
  EXPECT_EQ(Utf8ToWide("aé€😀"), u"aé€😀");
  EXPECT_EQ(WideToUtf8(u"aé€😀"), "aé€😀");
  EXPECT_EQ(Utf8ToWide("\xf4\x8f\xbf\xbf"), (WideString{0xDBFF, 0xDFFF}));  // U+10FFFF
  EXPECT_EQ(Utf8ToWide(String("a\0b", 3)), WideString(u"a\0b", 3));
  EXPECT_EQ(Utf8ToWide(""), u"");

  // Every code point survives the trip through UTF-16.
  for (char32_t C = 1; C <= 0x10FFFF; C += C < 0x3000 ? 1 : 97) {
    if (C >= 0xD800 && C <= 0xDFFF) continue;
    WideString W = C < 0x10000 ? WideString(1, char16_t(C))
                               : WideString{char16_t(0xD800 + ((C - 0x10000) >> 10)),
                                            char16_t(0xDC00 + ((C - 0x10000) & 0x3FF))};
    ASSERT_EQ(Utf8ToWide(WideToUtf8(W)), W) << std::hex << unsigned(C);
  }
}

TEST(Strings, MalformedTextBecomesReplacementCharacters)
{
  struct Case { const char* Utf8; const char16_t* Wide; };
  for (const Case& C : {
           Case{"a\x80z", u"a\uFFFDz"},                 // a stray continuation byte
           Case{"a\xc3", u"a\uFFFD"},                   // cut short at the end
           Case{"a\xe2\x82z", u"a\uFFFDz"},             // cut short: one replacement for the whole prefix
           Case{"\xc0\xaf", u"\uFFFD\uFFFD"},           // an overlong '/'
           Case{"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},  // an overlong '/' in three bytes
           Case{"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
           Case{"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
           Case{"\xff\xfe", u"\uFFFD\uFFFD"},
       })
    EXPECT_EQ(Utf8ToWide(C.Utf8), C.Wide) << C.Utf8;

  EXPECT_EQ(WideToUtf8(WideString{u'a', 0xD800, u'b'}), "a\uFFFD" "b");  // a lone high surrogate
  EXPECT_EQ(WideToUtf8(WideString{0xDC00, 0xD800}), "\uFFFD\uFFFD");      // the pair in the wrong order
  EXPECT_EQ(WideToUtf8(WideString{u'a', 0xDBFF}), "a\uFFFD");             // cut short at the end
}

TEST(Strings, Windows1252IsTheRealTable)
{
  EXPECT_EQ(Win1252ToUtf8("\x80\x82\x8a\x8c\x8e\x99\x9f"), "€‚ŠŒŽ™Ÿ");
  EXPECT_EQ(Win1252ToUtf8("\x81\x8d\x8f\x90\x9d"), "\u0081\u008D\u008F\u0090\u009D");  // unassigned: as Windows
  EXPECT_EQ(Win1252ToUtf8("A\xa0\xe9\xff"), "A\u00A0éÿ");
  EXPECT_EQ(Utf8ToWin1252("€ café ÿŸ"), "\x80 caf\xe9 \xff\x9f");
  EXPECT_EQ(Utf8ToWin1252("ж日😀\u0080\u0098"), "?????");  // C1 controls other than the five have no byte
  EXPECT_EQ(Utf8ToWin1252("a\xffz"), "a?z");

  // Every byte survives the trip through UTF-8.
  String All;
  for (int B = 0; B < 256; ++B) All += char(B);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(All)), All);
}

TEST(Strings, IsAscii)
{
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii(String("\0\x7f~", 3)));
  EXPECT_FALSE(IsAscii("abcé"));
  EXPECT_FALSE(IsAscii("\x80"));
}
