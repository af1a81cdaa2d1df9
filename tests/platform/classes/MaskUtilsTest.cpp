#include <gtest/gtest.h>

#include "platform/classes/MaskUtils.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

struct TCase {
  const char* Mask;
  const char* Value;
  const char* Expected;
};

TEST(FormatMaskText, LaysTheValueIntoTheMask)
{
  const TCase Cases[] = {
      // The stock masks of the input mask editor with their samples, literals not saved.
      {"!\\(999\\)000-0000;0;_", "4155551212", "(415)555-1212"},
      {"!99999;0;_", "15450", "15450"},
      {"000\\-00\\-0000;0;_", "555555555", "555-55-5555"},
      {"00000;0;_", "90504", "90504"},
      {"00000\\-9999;0;_", "905040000", "90504-0000"},
      {"!99/99/00;0;_", "062794", "06/27/94"},
      {"!90:00:00>LL;0;_", "090515pm", "09:05:15PM"},
      {"!90:00;0;_", "1345", "13:45"},
      // A short value fills from the start, or from the end after '!'; blanks are spaces whatever the
      // blank character; a long value loses its end (its start after '!').
      {"00000;0;*", "12", "12   "},
      {"!99999;0;*", "12", "   12"},
      {"00;0", "1234", "12"},
      {"!00;0", "1234", "34"},
      // Saved literals: the value holds them, or they are put in where it does not.
      {"(999)000-0000;1;_", "(415)555-1212", "(415)555-1212"},
      {"(999)000-0000;1;_", "4155551212", "(415)555-1212"},
      {"99/99", "12/34", "12/34"},
      {"!99/99/00;1;_", "  /  /  ", "  /  /  "},
      // Case directives: '>' upper, '<' lower, "<>" neither.
      {"<LLL;0", "ABC", "abc"},
      {">l<l<>l;0", "aBc", "Abc"},
      {">cc;0", "x1", "X1"},
      // A character that does not fit its position, or a space, leaves it blank.
      {"000;0;_", "1a3", "1 3"},
      {"LL;0", "A1", "A "},
      {"AAA;0", "a1-", "a1 "},
      {"0 0;0", "1 ", "1  "},
      // '#' takes a sign; '\' makes a literal of a mask character, '_' is a literal blank, an escaped ';'
      // belongs to the mask proper.
      {"#99;0", "-12", "-12"},
      {"#99;0", "x12", " 12"},
      {"\\L_0;0", "5", "L 5"},
      {"0\\;0;0", "12", "1;2"},
      // No mask: the value as it is.
      {"", "abc", "abc"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FormatMaskText(C.Mask, C.Value), C.Expected) << C.Mask << " / " << C.Value;
}

TEST(FormatMaskText, SeparatorsComeFromTheFormatSettings)
{
  TFormatSettings Saved = FormatSettings;
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = '-';
  String Date = FormatMaskText("99/99/00;0", "311299");
  String Time = FormatMaskText("00:00;0", "1345");
  FormatSettings = Saved;
  EXPECT_EQ(Date, "31.12.99");
  EXPECT_EQ(Time, "13-45");
}

TEST(MaskUtils, Fields)
{
  EXPECT_FALSE(MaskGetMaskSave("000;0;_"));
  EXPECT_TRUE(MaskGetMaskSave("000;1;_"));
  EXPECT_TRUE(MaskGetMaskSave("000;;_"));
  EXPECT_TRUE(MaskGetMaskSave("000"));
  EXPECT_TRUE(MaskGetMaskSave("0\\;0"));  // the ';' is a literal, so there are no fields
  EXPECT_EQ(MaskGetMaskBlank("000;1;*"), "*");
  EXPECT_EQ(MaskGetMaskBlank("000;1;"), "_");
  EXPECT_EQ(MaskGetMaskBlank("000"), "_");
  EXPECT_EQ(MaskGetMaskBlank("000;1;;"), ";");
  EXPECT_EQ(MaskGetMaskBlank("000;0;\xC3\xA9"), "\xC3\xA9");  // any character, not only a byte
  EXPECT_EQ(MaskGetMaskProper("!\\(999\\)000-0000;1;_"), "!\\(999\\)000-0000");
}

WideString W(const char* S) { return Utf8ToWide(S); }

TEST(EditMaskLayout, PositionsAndCursorSteps)
{
  TEditMaskLayout L("!\\(999\\)000-0000;1;_");
  EXPECT_EQ(L.Length(), 13);
  EXPECT_TRUE(L.Reverse());
  EXPECT_EQ(L.EmptyEditText(), W("(___)___-____"));
  EXPECT_EQ(L.NextInput(0), 1);
  EXPECT_EQ(L.NextInput(4), 5);
  EXPECT_EQ(L.NextInput(13), 13);
  EXPECT_EQ(L.PrevInput(5), 3);
  EXPECT_EQ(L.PrevInput(1), -1);
  EXPECT_EQ(L.PrevInput(13), 12);
  EXPECT_EQ(L.Accept(0, u'('), 0);  // a literal takes nothing, not even itself
  EXPECT_EQ(L.Accept(1, u'7'), u'7');
  EXPECT_EQ(L.Accept(1, u'x'), 0);

  EXPECT_TRUE(TEditMaskLayout("").Empty());
  EXPECT_TRUE(TEditMaskLayout(";1;_").Empty());
  EXPECT_EQ(TEditMaskLayout("\\").Length(), 0);  // a lone '\' at the end is nothing
}

TEST(EditMaskLayout, LettersOutsideAscii)
{
  TEditMaskLayout L(">L<L;0");
  EXPECT_EQ(L.Accept(0, u'\u00E9'), u'\u00C9');  // é made upper case
  EXPECT_EQ(L.Accept(1, u'\u00C9'), u'\u00E9');
  EXPECT_EQ(L.Accept(0, u'\u00D7'), 0);               // the multiplication sign is no letter
}

TEST(EditMaskLayout, TextOfAnEditText)
{
  const struct {
    const char* Mask;
    const char* EditText;
    const char* Text;
  } Cases[] = {
      {"00000;0;_", "12___", "12"},
      {"!99999;0;_", "___12", "12"},
      {"00000;0;_", "1_3__", "1 3"},
      {"!99/99/00;1;_", "__/__/__", "  /  /  "},
      {"(999)000-0000;1;_", "(415)55_-____", "(415)55 -    "},
      {"(999)000-0000;0;_", "(415)555-1212", "4155551212"},
  };
  for (const auto& C : Cases) {
    TEditMaskLayout L(C.Mask);
    EXPECT_EQ(WideToUtf8(L.TextOf(W(C.EditText))), C.Text) << C.Mask << " / " << C.EditText;
    // The text shows the same edit text again.
    EXPECT_EQ(WideToUtf8(L.EditTextOf(W(C.Text), L.Blank())), C.EditText) << C.Mask << " / " << C.Text;
  }
}

TEST(EditMaskLayout, FirstInvalidPosition)
{
  const struct {
    const char* Mask;
    const char* EditText;
    Integer Expected;
  } Cases[] = {
      {"!\\(999\\)000-0000;1;_", "(___)555-1212", -1},  // the area code is optional
      {"!\\(999\\)000-0000;1;_", "(415)55_-1212", 7},
      {"!\\(999\\)000-0000;1;_", "(415)555-121_", 12},
      {"!\\(999\\)000-0000;1;_", "(___)___-____", 5},
      {"LL;0;_", "A1", 1},
      {"LL;0;_", "A", 1},  // a short edit text is blank at its end
      {"0;1;*", "*", 0},
      {"0;1;*", "5", -1},
      {"0;1;*", "_", 0},  // '_' is no blank here, and no digit
      {"00;0;_", "1 ", 1},
      {"cc;0;_", "a_", -1},
      {"CC;0;_", "a ", -1},  // a space is a character
      {"", "anything", -1},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(TEditMaskLayout(C.Mask).FirstInvalid(W(C.EditText)), C.Expected) << C.Mask << " / " << C.EditText;
}

}  // namespace
