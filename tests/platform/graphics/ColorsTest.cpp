/*
 * Checks how colour values turn into identifiers or numbers and back, first through the conversion
 * functions and then through the form stream. For the stream, a small component with one colour
 * property is written to binary and converted to text, or taken the opposite way. Identifiers can
 * appear in that text once RegisterColorIdents has run, so the stream test calls it first.
 */
#include <gtest/gtest.h>

#include "platform/classes/Components.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A component with a colour, as controls have one.
class TColorHolder : public TComponent {
  CORVANE_CLASS(TColorHolder, TComponent, "ColorsTest")
public:
  explicit TColorHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

private:
  // Has to agree with the default given to the published property: the writer leaves out a value
  // equal to that default, and a reader then keeps this one.
  TColor FColor = clWindow;
};

// Goes through the binary form, since the component is written as binary and the text is made from
// it.
String ToText(TComponent* Root)
{
  TStringStream Binary, Text;
  Binary.WriteComponent(Root);
  // Writing leaves the position at the end, so it is set back for the converter to read from the
  // start.
  Binary.SetPosition(0);
  ObjectBinaryToText(Binary, Text);
  return Text.DataString();
}

// The reverse of ToText, reading into an existing component; errors from the conversion or the
// reading pass to the caller.
void FromText(const String& Text, TComponent* Root)
{
  TStringStream Source(Text), Binary;
  ObjectTextToBinary(Source, Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Root);
}
}  // namespace

CORVANE_PUBLISHED(TColorHolder, C)
{
  // With a colour type of its own in place of a plain integer, the stream can use colour
  // identifiers for this property.
  C.Property<Named::TColor>("Color", &TColorHolder::Color, &TColorHolder::SetColor).Default(clWindow);
}

TEST(Colors, IdentifiersAndValuesMapBothWays)
{
  struct Case {
    TColor Color;
    const char* Text;
  };
  const Case Cases[] = {
      {clBlack, "clBlack"},
      {0x000080, "clMaroon"},
      {0x800000, "clNavy"},
      {0xC0C0C0, "clSilver"},  // clLtGray's value: the table's first name for it
      {0x808080, "clGray"},
      {0x0000FF, "clRed"},
      {0xFF0000, "clBlue"},
      {0xFFFFFF, "clWhite"},
      {TColor(0x80000000u), "clScrollBar"},
      {TColor(0x80000005u), "clWindow"},
      {TColor(0x80000008u), "clWindowText"},
      {TColor(0x8000000Fu), "clBtnFace"},
      {TColor(0x80000018u), "clInfoBk"},
      {0x1FFFFFFF, "clNone"},
      {0x00FF8000, "$00FF8000"},
      {0x00000001, "$00000001"},
      {0x20000000, "$20000000"},           // clDefault has no identifier in this era's table
      {TColor(0x80000019u), "$80000019"},  // a system colour index past clInfoBk
      {-1, "$FFFFFFFF"},
  };
  // Both directions are checked, so a value without a name has to come out as $ and eight hex
  // digits and be read back from that.
  for (const Case& C : Cases) {
    EXPECT_EQ(ColorToString(C.Color), C.Text) << C.Text;
    EXPECT_EQ(StringToColor(C.Text), C.Color) << C.Text;
  }
}

TEST(Colors, StringToColorTakesAnyCaseAndNumbersAndRejectsTheRest)
{
  EXPECT_EQ(StringToColor("CLWINDOWTEXT"), clWindowText);
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  EXPECT_EQ(StringToColor("255"), clRed);
  // This is $80000008 read as a signed 32-bit number, the value of clWindowText.
  EXPECT_EQ(StringToColor("-2147483640"), clWindowText);
  EXPECT_EQ(StringToColor("$ff"), clRed);
  // Neither a trailing space nor a name without its prefix is accepted, and the message quotes the
  // text unchanged.
  for (const char* Bad : {"", "clMoneyGreen", "clRed ", "red", "$", "12x"}) {
    try {
      StringToColor(Bad);
      ADD_FAILURE() << "accepted '" << Bad << "'";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), Format("'%s' is not a valid integer value", {String(Bad)}));
    }
  }
}

TEST(Colors, IdentToColorLeavesTheValueAloneWhenTheNameIsUnknown)
{
  Integer Color = 12345;
  // An arbitrary value that must survive the failed lookup, so callers can set a fallback
  // beforehand.
  EXPECT_FALSE(IdentToColor("clCream", Color));
  EXPECT_EQ(Color, 12345);
  String Ident = "kept";
  EXPECT_FALSE(ColorToIdent(0x123456, Ident));
  EXPECT_EQ(Ident, "kept");
}

TEST(Colors, GetColorValuesListsTheStandardThenTheSystemColoursThenClNone)
{
  std::vector<String> Names;
  GetColorValues([&](const String& S) { Names.push_back(S); });
  // 16 standard colours, 25 system colours and clNone. A wrong count ends the test here, before
  // the fixed indexes below are used.
  ASSERT_EQ(Names.size(), 42u);
  EXPECT_EQ(Names[0], "clBlack");
  EXPECT_EQ(Names[15], "clWhite");
  EXPECT_EQ(Names[41], "clNone");
  // The system colours follow in their index order, so each name gives $80000000 + its position.
  for (int I = 0; I < 25; ++I) EXPECT_EQ(StringToColor(Names[16 + I]), TColor(0x80000000u + Cardinal(I))) << Names[16 + I];
  // Each listed name must come back from its value, so the list holds no second name for the same
  // colour.
  for (const String& Name : Names) EXPECT_EQ(ColorToString(StringToColor(Name)), Name);
}

TEST(Colors, TColorIsANamedIntegerTypeOfItsOwn)
{
  PTypeInfo Info = TypeInfo<Named::TColor>();
  EXPECT_EQ(Info->Name, "TColor");
  EXPECT_EQ(Info->Kind, tkInteger);
  // Separate type information keeps colour properties distinct from ordinary integers.
  EXPECT_NE(Info, TypeInfo<Integer>());
  // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
  // applied.
  EXPECT_EQ(GetTypeData(Info)->MinValue, -2147483647 - 1);
  EXPECT_EQ(GetTypeData(Info)->MaxValue, 2147483647);
}

TEST(Colors, TheFormStreamWritesAndReadsColoursByTheirIdentifiers)
{
  RegisterColorIdents();
  RegisterColorIdents();  // again: nothing more
  TColorHolder Holder(nullptr);
  Holder.SetName("Holder");
  EXPECT_EQ(ToText(&Holder), "object Holder: TColorHolder\r\nend\r\n");  // the default is not written
  Holder.SetColor(clBtnFace);
  EXPECT_EQ(ToText(&Holder), "object Holder: TColorHolder\r\n  Color = clBtnFace\r\nend\r\n");
  Holder.SetColor(0x123456);
  // A colour without an identifier is written in decimal: 0x123456 is 1193046.
  EXPECT_EQ(ToText(&Holder), "object Holder: TColorHolder\r\n  Color = 1193046\r\nend\r\n");

  TColorHolder Read(nullptr);
  // Identifiers are read in any case here too, as StringToColor reads them.
  FromText("object Holder: TColorHolder\r\n  Color = CLINFOBK\r\nend\r\n", &Read);
  EXPECT_EQ(Read.Color(), clInfoBk);
  FromText("object Holder: TColorHolder\r\n  Color = -2147483640\r\nend\r\n", &Read);
  EXPECT_EQ(Read.Color(), clWindowText);
  // A colour of a later version of the class library is not one of this era's.
  EXPECT_THROW(FromText("object Holder: TColorHolder\r\n  Color = clMoneyGreen\r\nend\r\n", &Read), EReadError);
}
