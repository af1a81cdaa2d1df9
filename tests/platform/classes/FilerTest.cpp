/*
 * Checks that values and whole component trees come back from the binary stream as they went in,
 * and what the reader and writer do at the edges. The first half drives TWriter and TReader
 * directly on in-memory streams and compares type bytes and positions as well as values. The
 * second half builds forms in code or from text, passes them through the stream and looks the
 * components up by name in the result, with BinToText making the bytes comparable as text. Writers
 * buffer, so a test ends the writer's scope or flushes it before looking at the stream, and
 * rewinds that stream before building a reader on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "FilerClasses.h"
#include "FilerFixture.h"
#include "StreamHelpers.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

using namespace FilerTest;

namespace {
// Gives the component tests the fixture's registration and its count of living objects. The
// FilerValues tests are plain TESTs because they stream bare values and need no registered class.
class Filer : public TFilerFixture {};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Values

TEST(FilerValues, IntegersTakeTheSmallestType)
{
  struct TCase {
    Int64 Value;
    TValueType Type;
    size_t Size;
  };
  // Values on both sides of each limit. Size counts the bytes after the type byte, so 127 takes 1
  // + 1 bytes while 128 no longer fits a signed byte and takes 1 + 2.
  const TCase Cases[] = {
      {0, vaInt8, 1},         {127, vaInt8, 1},          {-128, vaInt8, 1},         {128, vaInt16, 2},
      {-129, vaInt16, 2},     {32767, vaInt16, 2},       {-32768, vaInt16, 2},      {32768, vaInt32, 4},
      {-32769, vaInt32, 4},   {INT32_MAX, vaInt32, 4},   {INT32_MIN, vaInt32, 4},   {Int64(INT32_MAX) + 1, vaInt64, 8},
      {Int64(INT32_MIN) - 1, vaInt64, 8}, {INT64_MIN, vaInt64, 8},
  };
  for (const TCase& C : Cases) {
    TStringStream S;
    {
      // The scope ends the writer before S is looked at: its buffered bytes have to reach the
      // stream first.
      TWriter Writer(S);
      Writer.WriteInteger(C.Value);
    }
    const String& Data = S.DataString();
    ASSERT_EQ(Data.size(), 1 + C.Size) << C.Value;
    EXPECT_EQ(Byte(Data[0]), C.Type) << C.Value;
    S.SetPosition(0);
    TReader Reader(S);
    EXPECT_EQ(Reader.ReadInt64(), C.Value);
    // ReadInteger refuses vaInt64 whatever number it holds, so the second reading is done just for
    // the three narrower types.
    if (C.Type != vaInt64) {
      S.SetPosition(0);
      TReader Again(S);
      EXPECT_EQ(Again.ReadInteger(), C.Value);
    }
  }
}

TEST(FilerValues, StringsTakeTheKindThatKeepsThem)
{
  struct TCase {
    String Value;
    TValueType Type;
  };
  // A vaString has a one-byte length, so 255 characters are the most it takes and the 256th moves
  // the text to vaLString. Text that is not pure ASCII goes to vaWString even when it is short,
  // because the single-byte kinds are read as Windows-1252 and would change it.
  const TCase Cases[] = {
      {"", vaString},
      {"plain", vaString},
      {String(255, 'a'), vaString},
      {String(256, 'a'), vaLString},
      {"caf\xC3\xA9", vaWString},      // é: not ASCII, kept as UTF-16
      {"\xF0\x9F\x98\x80", vaWString},  // a character outside the BMP: a surrogate pair
  };
  for (const TCase& C : Cases) {
    TStringStream S;
    {
      TWriter Writer(S);
      Writer.WriteString(C.Value);
    }
    EXPECT_EQ(Byte(S.DataString()[0]), C.Type) << C.Value;
    S.SetPosition(0);
    TReader Reader(S);
    EXPECT_EQ(Reader.ReadString(), C.Value);
  }
}

TEST(FilerValues, StoredStringsAreReadAsUtf8)
{
  struct TCase {
    String Stream;
    String Expected;
  };
  // The length before the data counts the units of its kind: the vaWString of é and ! has length 2
  // for four bytes, while the vaUTF8String of é alone has length 2 for its two bytes. In the
  // single-byte kinds E9 becomes C3 A9, and 80, the euro sign, becomes E2 82 AC.
  const TCase Cases[] = {
      // Single-byte strings are Windows-1252.
      {TBin().V(vaString).S("caf\xE9 \x80").B, "caf\xC3\xA9 \xE2\x82\xAC"},
      {TBin().V(vaLString).LE<Integer>(2).Raw("\x93\x94").B, "\xE2\x80\x9C\xE2\x80\x9D"},
      {TBin().V(vaWString).LE<Integer>(2).LE<char16_t>(u'\u00E9').LE<char16_t>(u'!').B, "\xC3\xA9!"},
      {TBin().V(vaUTF8String).LE<Integer>(2).Raw("\xC3\xA9").B, "\xC3\xA9"},
  };
  for (const TCase& C : Cases) {
    TStringStream S(C.Stream);
    TReader Reader(S);
    EXPECT_EQ(Reader.ReadString(), C.Expected);
    S.SetPosition(0);
    // The first reader may have read ahead, so S is put back to the start before a second reader
    // takes the same bytes through the wide path.
    TReader Wide(S);
    EXPECT_EQ(WideToUtf8(Wide.ReadWideString()), C.Expected);
  }
}

TEST(FilerValues, EveryKindReadsBackWhatWasWritten)
{
  TStringStream S;
  {
    // The values follow one another with nothing between them, so the reads below must ask for the
    // same kinds in the same order.
    TWriter W(S);
    W.WriteFloat(1.0L / 3);
    W.WriteSingle(-2.5f);
    W.WriteCurrency(Currency::FromRaw(-987654321));
    W.WriteDate(45000.25);
    W.WriteBoolean(true);
    W.WriteBoolean(false);
    W.WriteIdent("clRed");
    W.WriteIdent("nil");
    W.WriteChar('x');
    W.WriteWideChar(u'y');
    W.WriteWideChar(u'\u20AC');
    W.WriteListBegin();
    W.WriteInteger(5);
    W.WriteListEnd();
    W.WriteStr("Name");
  }
  S.SetPosition(0);
  TReader R(S);
  // An exact comparison: a third has no finite binary form, so a detour through Double would drop
  // digits and fail here.
  EXPECT_EQ(R.ReadFloat(), 1.0L / 3);
  EXPECT_EQ(R.ReadSingle(), -2.5f);
  EXPECT_EQ(R.ReadCurrency(), Currency::FromRaw(-987654321));
  EXPECT_EQ(R.ReadDate(), 45000.25);
  EXPECT_TRUE(R.ReadBoolean());
  EXPECT_FALSE(R.ReadBoolean());
  EXPECT_EQ(R.ReadIdent(), "clRed");
  // NextValue looks at the type byte without taking it, which is why ReadIdent can still read the
  // value. It also shows that the identifier nil is stored as a kind of its own and not as vaIdent
  // with a name.
  EXPECT_EQ(R.NextValue(), vaNil);
  EXPECT_EQ(R.ReadIdent(), "nil");
  EXPECT_EQ(R.ReadChar(), 'x');
  EXPECT_EQ(R.ReadWideChar(), u'y');
  EXPECT_EQ(R.ReadWideChar(), u'\u20AC');
  R.ReadListBegin();
  EXPECT_FALSE(R.EndOfList());
  EXPECT_EQ(R.ReadInteger(), 5);
  // EndOfList only tests for the end mark; ReadListEnd has to take it, or the next read would
  // start on that byte.
  EXPECT_TRUE(R.EndOfList());
  R.ReadListEnd();
  EXPECT_EQ(R.ReadStr(), "Name");
  EXPECT_EQ(R.Position(), S.Size());
}

TEST(FilerValues, VariantsKeepTheirKinds)
{
  // The last entry is an array within an array, with an Empty element inside: its element 1 is the
  // inner array, whose elements 0 and 1 are "a" and Empty. The checks below walk down those
  // indexes.
  const Variant Values[] = {Variant(),
                            Null(),
                            Variant(static_cast<signed char>(-5)),
                            Variant(short(1000)),
                            Variant(100000),
                            Variant(static_cast<long long>(1) << 40),
                            Variant(2.5),
                            Variant(1.5f),
                            Variant(Currency::FromRaw(12345)),
                            VarFromDateTime(40000.5),
                            Variant("text"),
                            Variant(true),
                            VarArrayOf({Variant(1), VarArrayOf({Variant("a"), Variant()})})};
  for (const Variant& V : Values) {
    TStringStream S;
    {
      TWriter W(S);
      W.WriteVariant(V);
    }
    S.SetPosition(0);
    TReader R(S);
    Variant Back = R.ReadVariant();
    // For Empty and Null this is the whole check, as they hold no value to compare; the branches
    // below deal with the other kinds.
    EXPECT_EQ(VarType(Back), VarType(V)) << VarToStr(V);
    if (VarIsArray(V)) {
      ASSERT_TRUE(VarIsArray(Back));
      EXPECT_EQ(VarArrayHighBound(Back, 1), 1);
      EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Back, {1}), {0})), "a");
      EXPECT_TRUE(VarIsEmpty(VarArrayGet(VarArrayGet(Back, {1}), {1})));
    } else if (!VarIsEmpty(V) && !VarIsNull(V)) {
      EXPECT_TRUE(Back == V) << VarToStr(V);
    }
    EXPECT_EQ(R.Position(), S.Size());
  }
  // A Variant the stream has no kind for.
  TStringStream S;
  TWriter W(S);
  EXPECT_THROW(W.WriteVariant(VarFromObject(&S)), EWriteError);
}

TEST(FilerValues, AValueOfTheWrongKindIsRefused)
{
  struct TCase {
    const char* What;
    String Stream;
    std::function<void(TReader&)> Read;
  };
  // Each stream holds one well-formed value, so the refusal comes from the kind asked for and not
  // from damaged data. "Integer from an Int64" holds just 1, which shows that the stored type
  // decides and not whether the number would fit.
  const TCase Cases[] = {
      {"integer from a string", TBin().V(vaString).S("1").B, [](TReader& R) { R.ReadInteger(); }},
      {"Integer from an Int64", TBin().V(vaInt64).LE<Int64>(1).B, [](TReader& R) { R.ReadInteger(); }},
      {"boolean from an integer", TBin().V(vaInt8).V(1).B, [](TReader& R) { R.ReadBoolean(); }},
      {"string from an identifier", TBin().V(vaIdent).S("x").B, [](TReader& R) { R.ReadString(); }},
      {"identifier from a string", TBin().V(vaString).S("x").B, [](TReader& R) { R.ReadIdent(); }},
      {"char from two", TBin().V(vaString).S("xy").B, [](TReader& R) { R.ReadChar(); }},
      {"list begin from nil", TBin().V(vaNil).B, [](TReader& R) { R.ReadListBegin(); }},
      {"float from a string", TBin().V(vaString).S("1").B, [](TReader& R) { R.ReadFloat(); }},
  };
  for (const TCase& C : Cases) {
    TStringStream S(C.Stream);
    TReader R(S);
    try {
      C.Read(R);
      ADD_FAILURE() << C.What << ": no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Invalid property value") << C.What;
    }
  }
}

TEST(FilerValues, SkipValuePassesOverEveryKind)
{
  TBin B;
  // The first vaNull is a value by itself. The list after it holds the integer 1 and an empty
  // list, so of the two closing vaNulls the first ends the inner list and the second the outer
  // one. Skipping that stopped at the first would leave the reader one byte short.
  B.V(vaNull).V(vaList).V(vaInt8).V(1).V(vaList).V(vaNull).V(vaNull);
  B.V(vaInt8).V(1).V(vaInt16).LE<int16_t>(2).V(vaInt32).LE<int32_t>(3).V(vaInt64).LE<int64_t>(4);
  B.V(vaExtended).Raw(String(10, '\0')).V(vaSingle).LE<float>(1).V(vaCurrency).LE<int64_t>(1).V(vaDate).LE<double>(1);
  B.V(vaString).S("abc").V(vaIdent).S("id").V(vaLString).LE<Integer>(3).Raw("xyz");
  B.V(vaWString).LE<Integer>(1).LE<char16_t>(u'w').V(vaUTF8String).LE<Integer>(1).Raw("u");
  B.V(vaFalse).V(vaTrue).V(vaNil).V(vaBinary).LE<Integer>(2).Raw("\x01\x02");
  // A set has no count: its element names run until an empty name, here the single zero byte.
  B.V(vaSet).S("a").S("b").V(0);
  // A collection of two items. The first has an integer in front of its list and one property, P =
  // 1; the second is an empty list. One vaNull ends each item and the last one ends the
  // collection.
  B.V(vaCollection).V(vaInt8).V(0).V(vaList).S("P").V(vaInt8).V(1).V(vaNull).V(vaList).V(vaNull).V(vaNull);
  // Counts outermost values, line by line: 2 + 4 + 4 + 3 + 2 + 4 + 1 + 1. Change it along with the
  // lines above, since a nested list or an item is passed over as part of the value that holds it.
  const int Values = 21;
  B.V(vaString).S("end");
  TStringStream S(B.B);
  TReader R(S);
  for (int I = 0; I < Values; ++I) R.SkipValue();
  // A marker behind the skipped values: had one skip taken a byte too many or too few, this read
  // would not start on a string.
  EXPECT_EQ(R.ReadString(), "end");
}

TEST(FilerValues, TheStreamIsLeftAfterWhatWasRead)
{
  TStringStream S(TBin().V(vaInt8).V(1).V(vaInt8).V(2).B);
  {
    TReader R(S);
    EXPECT_EQ(R.ReadInteger(), 1);
  }
  EXPECT_EQ(S.Position(), 2);  // the reader read ahead into its buffer, and gave the rest back
  TStringStream Out("ab");
  Out.SetPosition(2);
  {
    TWriter W(Out);
    W.WriteInteger(3);
    // Position takes in what the writer still has in its buffer: 2 bytes that were there before,
    // plus the type byte and the value.
    EXPECT_EQ(W.Position(), 4);
  }
  EXPECT_EQ(Out.DataString(), String("ab\x02\x03", 4));
}

// ---------------------------------------------------------------------------------------------------
// Components

TEST_F(Filer, AFormIsReadBackAsItWasWritten)
{
  String First;
  {
    // The source form is freed before its bytes are read, so what is checked below can come from
    // the stream alone.
    auto Form = MakeRichForm();
    First = WriteForm(Form.get());
  }
  auto Form = ReadForm(First);
  ASSERT_TRUE(Form);
  EXPECT_EQ(Form->Name(), "Form1");
  EXPECT_EQ(Form->FCaption, "Main");
  auto* Panel = dynamic_cast<TFtWidget*>(Form->FindComponent("Panel1"));
  auto* Button = dynamic_cast<TFtWidget*>(Form->FindComponent("Button1"));
  auto* Thing = dynamic_cast<TFtThing*>(Form->FindComponent("Thing1"));
  ASSERT_TRUE(Panel && Button && Thing);
  // Panel1, Button1 and Thing1 make three and the form's own Inner the fourth. The Inner objects
  // of the panel and the button are not counted here, as the form does not own them.
  EXPECT_EQ(Form->ComponentCount(), 4);  // with the form's own sub-component
  EXPECT_EQ(Panel->ParentWidget(), Form.get());
  EXPECT_EQ(Button->ParentWidget(), Panel);  // children go to their container's GetChildParent
  EXPECT_EQ(Button->Owner(), Form.get());    // and belong to the root (GetChildOwner)

  TFtWidget* W = Panel;
  EXPECT_EQ(W->FWidth, 300);
  EXPECT_EQ(W->FMask, 0xFFFFFFF0u);
  EXPECT_EQ(W->FAccel, 'P');
  EXPECT_EQ(W->FWideAccel, u'\u03A9');
  EXPECT_FALSE(W->FVisible);
  EXPECT_EQ(W->FAlign, ftaClient);
  EXPECT_EQ(W->FStyles, (TFtStyles{ftsBold, ftsUnderline}));
  // The literal is split after \x9F because a hex escape takes every hex digit that follows it,
  // and the letter e is one.
  EXPECT_EQ(W->FCaption, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");
  EXPECT_EQ(W->FColor, ftRed);
  EXPECT_EQ(W->FCursor, -21);
  EXPECT_EQ(W->FRatio, 0.1);
  EXPECT_EQ(W->FScale, 2.5f);
  EXPECT_EQ(W->FPrecise, 1.0L / 3);
  EXPECT_EQ(W->FPrice, Currency::FromRaw(123456789));
  EXPECT_EQ(W->FBorn, 36526.5);
  EXPECT_EQ(W->FBig, Int64(1) << 40);
  ASSERT_TRUE(VarIsArray(W->FData));
  EXPECT_EQ(VarToStr(VarArrayGet(W->FData, {1})), "two");
  EXPECT_EQ(VarArrayHighBound(W->FData, 1), 2);
  // A method is stored by name and looked up in the root again, so the event must point to the new
  // form's method and carry the new form as its object.
  EXPECT_EQ(W->FOnClick.Code, Form->MethodAddress("ButtonClick"));
  EXPECT_EQ(W->FOnClick.Data, static_cast<TObject*>(Form.get()));
  // A forward reference: properties come before child objects in the stream, so Button1 does not
  // exist yet when Buddy is read. The name is kept and the pointer set later, as for the item's
  // Link below.
  EXPECT_EQ(W->FBuddy, Button);
  EXPECT_EQ(W->FFont->FName, "Arial");
  EXPECT_EQ(W->FFont->FStyle, TFtStyles{ftsItalic});
  EXPECT_EQ(W->FFont->FColor, ftWindow);
  ASSERT_EQ(W->FItems->Count(), 2);
  EXPECT_EQ(static_cast<TFtItem*>(W->FItems->Items(0))->FCaption, "First");
  EXPECT_EQ(static_cast<TFtItem*>(W->FItems->Items(0))->FLink, Button);
  EXPECT_EQ(static_cast<TFtItem*>(W->FItems->Items(1))->FWidth, 75);
  EXPECT_EQ(W->FInner->Tag(), 7);
  // The root is referred to as Owner in the stream, not by its name, so this reference would hold
  // even if the form were renamed while being read.
  EXPECT_EQ(W->FInner->FTarget, Form.get());
  EXPECT_EQ(W->FSecret, "hidden");
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(W->FBlob, String("\x00\x01\xFF", 3));
  EXPECT_EQ(Button->FCaption, "OK");
  EXPECT_EQ(Thing->FTarget, Button);

  // The events call the form's methods.
  W->FOnClick(Button);
  EXPECT_EQ(Form->Clicks, 1);
  EXPECT_EQ(Form->LastSender, Button);

  // Written again, the same bytes.
  EXPECT_EQ(WriteForm(Form.get()), First);
}

TEST_F(Filer, TheTextFormShowsWhatWasWritten)
{
  auto Form = MakeRichForm();
  // Several values look different as text: the Cardinal FFFFFFF0 is shown as the signed -16, the
  // wide character 03A9 as #937, and a Currency as its raw number with a c. The Double 0.1 shows
  // the digits of its nearest binary value. What DefineProperties adds, Secret and Blob, stands
  // after the published properties and before the children.
  EXPECT_EQ(BinToText(WriteForm(Form.get())), CrLf(R"(object Form1: TFtForm
  Caption = 'Main'
  Cursor = 0
  Items = <>
  object Panel1: TFtWidget
    Width = 300
    Mask = -16
    Accel = 'P'
    WideAccel = #937
    Visible = False
    Align = ftaClient
    Styles = [ftsBold, ftsUnderline]
    Caption = 'Gr'#246#223'e '#8364
    Color = ftRed
    Cursor = -21
    Ratio = 0.10000000000000000555
    Scale = 2.5s
    Precise = 0.33333333333333333334
    Price = 123456789c
    Born = 36526.5d
    Big = 1099511627776
    Data = (
      1
      'two'
      True)
    OnClick = ButtonClick
    Buddy = Button1
    Font.Name = 'Arial'
    Font.Style = [ftsItalic]
    Font.Color = ftWindow
    Items = <
      item
        Caption = 'First'
        Link = Button1
      end
      item
        Width = 75
      end>
    Inner.Tag = 7
    Inner.Target = Owner
    Secret = 'hidden'
    Blob = {
      0001FF}
    object Button1: TFtWidget
      Width = 75
      Caption = 'OK'
      Cursor = 0
      OnClick = OtherClick
      Items = <>
    end
  end
  object Thing1: TFtThing
    Target = Button1
  end
end
)"));
}

// A Variant property holding Null is written as vaNull, shown as Null, and read back as Null.
TEST_F(Filer, ANullVariantGoesThroughTheTextForm)
{
  TFtForm Form(nullptr);
  Form.SetName("Form1");
  // An untouched Variant is Empty and is left out of the stream. Null is a different kind, so it
  // counts as a change and gets written.
  Form.FData = Null();
  String Binary = WriteForm(&Form);
  String Text = BinToText(Binary);
  EXPECT_NE(Text.find("\r\n  Data = Null\r\n"), String::npos) << Text;
  TStringStream In(Text), Back;
  ObjectTextToBinary(In, Back);
  EXPECT_EQ(Back.DataString(), Binary);
  auto Again = ReadForm(Back.DataString());
  ASSERT_TRUE(Again);
  EXPECT_TRUE(VarIsNull(Again->FData));
}

TEST_F(Filer, OnlyWhatDiffersFromTheDefaultsIsWritten)
{
  TFtForm Form(nullptr);
  Form.SetName("Form1");
  // W is left untouched, yet its Cursor and Items appear below while Width, still at 64, does not:
  // a property is left out for equalling its default, and these two are written at their starting
  // values too.
  auto* W = Make<TFtWidget>(&Form, "W", &Form);
  Make<TFtThing>(&Form, "T");
  EXPECT_EQ(BinToText(WriteForm(&Form)), CrLf(R"(object Form1: TFtForm
  Cursor = 0
  Items = <>
  object W: TFtWidget
    Cursor = 0
    Items = <>
  end
  object T: TFtThing
  end
end
)"));
  // Back at a default after a change: left out again.
  W->FWidth = 65;
  W->FStyles = {ftsBold};
  EXPECT_NE(BinToText(WriteForm(&Form)).find("Width = 65"), String::npos);
  // 64 is the starting value of FWidth. Writing compares the present value with the default and
  // keeps no record that it was once 65.
  W->FWidth = 64;
  W->FStyles = {};
  EXPECT_EQ(BinToText(WriteForm(&Form)).find("Width"), String::npos);
  EXPECT_EQ(BinToText(WriteForm(&Form)).find("Styles"), String::npos);
}

TEST_F(Filer, ReadingCallsLoadedOnceAfterTheReferences)
{
  auto Source = MakeRichForm();
  auto Form = ReadForm(WriteForm(Source.get()));
  ASSERT_TRUE(Form);
  auto* Panel = dynamic_cast<TFtWidget*>(Form->FindComponent("Panel1"));
  auto* Thing = dynamic_cast<TFtThing*>(Form->FindComponent("Thing1"));
  // The cast gives both entries the same pointer type, without which the braced list has no common
  // type to loop over.
  for (TFtWidget* W : {static_cast<TFtWidget*>(Form.get()), Panel}) {
    EXPECT_EQ(W->LoadedCalls, 1) << W->Name();
    EXPECT_TRUE(W->LoadingWhenLoaded);
    EXPECT_FALSE(W->ComponentState().Contains(csLoading));
    EXPECT_FALSE(W->ComponentState().Contains(csReading));
  }
  // Asked of the panel alone: in the rich form it has a Buddy and an item's Link to wait for,
  // while the form itself refers to nothing.
  EXPECT_TRUE(Panel->ReferencesSetWhenLoaded);
  EXPECT_EQ(Thing->LoadedCalls, 1);
}

TEST_F(Filer, AStreamIsReadIntoAnExistingRootOfAnotherClass)
{
  // TSomeDesignedForm is not registered. That does not matter when a root is passed in, as no
  // object has to be created from the name; the properties and handlers are looked up in the root
  // given.
  String Data = ToBinary(R"(object Form7: TSomeDesignedForm
  Caption = 'Designed'
  object B: TFtWidget
    OnClick = ButtonClick
  end
end
)");
  TFtForm Form(nullptr);
  TStringStream S(Data);
  EXPECT_EQ(S.ReadComponent(&Form), &Form);
  EXPECT_EQ(Form.Name(), "Form7");
  EXPECT_EQ(Form.FCaption, "Designed");
  auto* B = dynamic_cast<TFtWidget*>(Form.FindComponent("B"));
  ASSERT_TRUE(B);
  EXPECT_EQ(B->FOnClick.Data, static_cast<TObject*>(&Form));

  // A root being designed keeps its name.
  TFtForm Designed(nullptr);
  Designed.SetName("Kept");
  Designed.SetDesigning(true);
  TStringStream Again(Data);
  Again.ReadComponent(&Designed);
  EXPECT_EQ(Designed.Name(), "Kept");
}

namespace {
// Installs a FindGlobalComponent over a list of roots for one test.
class GlobalRoots {
public:
  GlobalRoots() : FOld(FindGlobalComponent)
  {
    // Starts from an empty list, because the static list outlives each test. For the same reason
    // two of these objects must not overlap: the second would empty the first one's list.
    Roots().clear();
    // The lambda captures nothing and reaches the roots through the static function. Names are
    // compared without regard to case, the first match wins, and nullptr tells the caller that the
    // name is free or the form not there yet.
    FindGlobalComponent = [](const String& Name) -> TComponent* {
      for (TComponent* C : Roots())
        if (SameText(C->Name(), Name)) return C;
      return nullptr;
    };
  }
  ~GlobalRoots()
  {
    FindGlobalComponent = FOld;
    Roots().clear();
  }
  // The list holds plain pointers and owns none of them. A test adds a root once it should be
  // found by name, and must take it out before a lookup could meet it freed.
  static std::vector<TComponent*>& Roots()
  {
    static std::vector<TComponent*> List;
    return List;
  }

private:
  TFindGlobalComponent FOld;
};
}  // namespace

TEST_F(Filer, ARootTakesANameNoOtherRootHas)
{
  GlobalRoots Globals;
  String Data = ToBinary("object Main: TFtForm\nend\n");
  TFtForm First(nullptr), Second(nullptr), Third(nullptr);
  for (TFtForm* F : {&First, &Second, &Third}) {
    TStringStream S(Data);
    S.ReadComponent(F);
    // A root joins the list after it was read, so each one sees just those before it. The second
    // finds Main taken and becomes Main_1; the third finds both taken and becomes Main_2.
    GlobalRoots::Roots().push_back(F);
  }
  EXPECT_EQ(First.Name(), "Main");
  EXPECT_EQ(Second.Name(), "Main_1");
  EXPECT_EQ(Third.Name(), "Main_2");
  // Read again, a root keeps its own name: it is no other root.
  TStringStream S(Data);
  S.ReadComponent(&First);
  EXPECT_EQ(First.Name(), "Main");
}

TEST_F(Filer, ReferencesAcrossFormsWaitForTheOtherForm)
{
  GlobalRoots Globals;
  String Other = ToBinary(R"(object Other: TFtForm
  object Target: TFtWidget
  end
end
)");
  String Main = ToBinary(R"(object Main: TFtForm
  object T1: TFtThing
    Target = Other.Target
  end
  object T2: TFtThing
    Target = Other.Owner
  end
end
)");
  // Main first: its references wait until Other is read.
  auto MainForm = ReadForm(Main);
  ASSERT_TRUE(MainForm);
  GlobalRoots::Roots().push_back(MainForm.get());
  auto* T1 = static_cast<TFtThing*>(MainForm->FindComponent("T1"));
  auto* T2 = static_cast<TFtThing*>(MainForm->FindComponent("T2"));
  EXPECT_EQ(T1->FTarget, nullptr);
  // Written while they wait, they keep the names they were read with.
  String WhileWaiting = BinToText(WriteForm(MainForm.get()));
  EXPECT_NE(WhileWaiting.find("Target = Other.Target"), String::npos) << WhileWaiting;
  EXPECT_NE(WhileWaiting.find("Target = Other.Owner"), String::npos) << WhileWaiting;
  auto OtherForm = std::make_unique<TFtForm>(nullptr);
  // Listed before it is read: the waiting references are looked up by the name Other at the end of
  // that read, and by then this root has to be findable.
  GlobalRoots::Roots().push_back(OtherForm.get());
  TStringStream S(Other);
  S.ReadComponent(OtherForm.get());
  EXPECT_EQ(T1->FTarget, OtherForm->FindComponent("Target"));
  // Owner after the form's name stands for the form itself, not for a component called Owner.
  EXPECT_EQ(T2->FTarget, OtherForm.get());

  // Written, the reference names the other form.
  EXPECT_NE(BinToText(WriteForm(MainForm.get())).find("Target = Other.Target"), String::npos);

  // Read when the other form exists: resolved at once.
  auto Again = ReadForm(Main);
  EXPECT_EQ(static_cast<TFtThing*>(Again->FindComponent("T1"))->FTarget, OtherForm->FindComponent("Target"));

  // A form whose references wait, freed: nothing is left to set later.
  GlobalRoots::Roots().clear();
  auto Waiting = ReadForm(Main);
  Waiting.reset();
  // With a root named Other findable again, a reference still waiting for the freed form would now
  // be resolved and written into freed memory. This makes the next read the actual test.
  GlobalRoots::Roots().push_back(OtherForm.get());
  TStringStream Third(Other);
  std::unique_ptr<TFtForm> Another(new TFtForm(nullptr));
  Third.ReadComponent(Another.get());  // resolves what waits: the freed form's references are gone
  // The form referred to goes first, while T1 and T2 are still alive and pointing into it.
  OtherForm.reset();
  MainForm.reset();
}

TEST_F(Filer, DesignedFormsNameTheirClassAndHandlersThroughHooks)
{
  TFtForm Form(nullptr);
  Form.SetName("Form1");
  auto* W = Make<TFtWidget>(&Form, "W", &Form);
  // Code holds a number in place of an address, so it must not be called or looked up as a
  // published method; the hook below turns it into a name.
  W->FOnClick = TNotifyEvent(TMethod{reinterpret_cast<void*>(std::uintptr_t(3)), &Form});  // handler number 3
  TStringStream S;
  {
    TWriter Writer(S);
    Writer.OnGetRootClassName = [](TWriter&, TComponent*, String& ClassName) { ClassName = "TForm1"; };
    Writer.OnGetMethodName = [](TWriter&, const TMethod& Method, String& Name) {
      Name = "Handler" + IntToStr(Integer(reinterpret_cast<std::uintptr_t>(Method.Code)));
    };
    Writer.WriteRootComponent(&Form);
  }
  EXPECT_EQ(BinToText(S.DataString()), CrLf(R"(object Form1: TForm1
  Cursor = 0
  Items = <>
  object W: TFtWidget
    Cursor = 0
    OnClick = Handler3
    Items = <>
  end
end
)"));

  // Read back: the class through OnFindComponentClass, the handler number through OnFindMethod.
  S.SetPosition(0);
  TReader Reader(S);
  // TForm1 exists just as a name in the stream. With no root passed in, the reader needs a class
  // to create, and this hook supplies TFtForm.
  Reader.OnFindComponentClass = [](TReader&, const String& ClassName, TClass& Class) {
    if (ClassName == "TForm1") Class = TFtForm::StaticClass();
  };
  Reader.OnFindMethod = [](TReader&, const String& Name, void*& Address, bool& Error) {
    // "Handler" has 7 letters, so for Handler3 what remains is "3", and the number 3 goes back
    // into the address.
    Address = reinterpret_cast<void*>(std::uintptr_t(StrToInt(Name.substr(7))));
    // Tells the reader to accept the address as found, although no published method has it.
    Error = false;
  };
  std::unique_ptr<TComponent> Root(Reader.ReadRootComponent(nullptr));
  auto* Back = static_cast<TFtWidget*>(Root->FindComponent("W"));
  EXPECT_EQ(Back->FOnClick.Code, reinterpret_cast<void*>(std::uintptr_t(3)));
  // Code is 3 and yet the event counts as unassigned, so code that tests Assigned before calling
  // passes over handler numbers.
  EXPECT_FALSE(Back->FOnClick.Assigned());
  Back->FOnClick(Back);  // a handler number is never called

  // An event the root cannot name is not written.
  W->FOnClick = TNotifyEvent(TMethod{reinterpret_cast<void*>(std::uintptr_t(3)), &Form});
  EXPECT_EQ(BinToText(WriteForm(&Form)).find("OnClick"), String::npos);
}

TEST_F(Filer, TheReaderAsksItsHooksAboutNamesAndComponents)
{
  String Data = ToBinary(R"(object F: TFtForm
  object A: TFtWidget
    Buddy = Old
  end
  object Old: TFtWidget
  end
end
)");
  TFtForm Form(nullptr);
  std::vector<String> Created;
  TStringStream S(Data);
  TReader Reader(S);
  Reader.OnSetName = [](TReader&, TComponent*, String& Name) { Name += "Copy"; };
  // Both hooks have to change names alike. Old is created as OldCopy, so A's reference to Old must
  // become OldCopy as well or it would find nothing.
  Reader.OnReferenceName = [](TReader&, String& Name) { Name += "Copy"; };
  Reader.OnCreateComponent = [&](TReader& R, TComponentClass Class, TComponent*& Component) {
    // The hook takes over the creation and must give the component its owner; otherwise
    // FindComponent on the form would not find it. The root is passed in and not created, so two
    // classes are recorded and not three.
    Component = Class.Create(R.Owner());
    Created.push_back(Class->ClassName());
  };
  Reader.ReadRootComponent(&Form);
  EXPECT_EQ(Created, (std::vector<String>{"TFtWidget", "TFtWidget"}));
  auto* A = static_cast<TFtWidget*>(Form.FindComponent("ACopy"));
  ASSERT_TRUE(A);
  EXPECT_EQ(A->FBuddy, Form.FindComponent("OldCopy"));
}

TEST_F(Filer, ADescendantIsWrittenAsWhatDiffersFromItsAncestor)
{
  auto Ancestor = MakeRichForm();
  auto Descendant = ReadForm(WriteForm(Ancestor.get()));
  auto* Button = static_cast<TFtWidget*>(Descendant->FindComponent("Button1"));
  Button->FCaption = "Changed";
  Make<TFtWidget>(Descendant.get(), "Added", Descendant.get());
  TStringStream S;
  // Panel1 has no change of its own but is written as the way to Button1. Button1 shows just its
  // Caption, as its other values equal the ancestor's. Added has no counterpart there, so it is
  // compared with the defaults and written as a new object, Cursor and Items included.
  S.WriteDescendent(Descendant.get(), Ancestor.get());
  // Thing1, unchanged, is left out.
  EXPECT_EQ(BinToText(S.DataString()), CrLf(R"(inherited Form1: TFtForm
  inherited Panel1: TFtWidget
    inherited Button1: TFtWidget
      Caption = 'Changed'
    end
  end
  object Added: TFtWidget
    Cursor = 0
    Items = <>
  end
end
)"));
}

TEST_F(Filer, AnInheritedFormIsReadOverItsAncestor)
{
  auto Ancestor = MakeRichForm();
  String Base = WriteForm(Ancestor.get());
  String Changes = ToBinary(R"(inherited Form1: TFtForm
  Caption = 'Derived'
  inherited Panel1: TFtWidget
    inherited Button1: TFtWidget
      Caption = 'Changed'
    end
  end
  inherited Missing: TFtWidget
  end
end
)");
  auto Form = ReadForm(Base);
  Integer Count = Form->ComponentCount();
  TStringStream S(Changes);
  TReader Reader(S);
  std::vector<String> Asked;
  Reader.OnAncestorNotFound = [&](TReader&, const String& Name, TClass Class, TComponent*& Component) {
    Asked.push_back(Name + ":" + (Class ? Class->ClassName() : String("?")));
    // The component given here stands in for Missing, so none is created and the count at the end
    // is unchanged. Class may be null, hence the "?" above.
    Component = Form->FindComponent("Thing1");
  };
  Reader.ReadRootComponent(Form.get());
  EXPECT_EQ(Form->FCaption, "Derived");
  EXPECT_EQ(static_cast<TFtWidget*>(Form->FindComponent("Button1"))->FCaption, "Changed");
  EXPECT_EQ(static_cast<TFtWidget*>(Form->FindComponent("Panel1"))->FWidth, 300);  // the ancestor's value stays
  EXPECT_EQ(Asked, std::vector<String>{"Missing:TFtWidget"});
  EXPECT_EQ(Form->ComponentCount(), Count);
}

namespace {
// A frame: a form placed inline in another, with a handler of its own.
class TFtFrame : public TFtForm {
  CORVANE_CLASS(TFtFrame, TFtForm, "FtUnit")
public:
  explicit TFtFrame(TComponent* AOwner) : TFtForm(AOwner) {}
  void MakeInline() { SetInline(true); }
  void FrameClick(TObject* Sender) { LastSender = Sender; }
};
// Publishing the method gives it the name under which the writer stores the handler and the reader
// finds it in the frame.
CORVANE_PUBLISHED(TFtFrame, C) { C.Method<&TFtFrame::FrameClick>("FrameClick"); }
}  // namespace

// An inline frame's children are the frame's: read into it, their references, handlers and inherited
// components found there, not among the form's components of the same names.
TEST_F(Filer, AnInlineFramesChildrenAreItsOwn)
{
  // The fixture does not register this class, and the reader has to create the frame from its
  // class name.
  RegisterClass(TFtFrame::StaticClass());
  auto Form = std::make_unique<TFtForm>(nullptr);
  Form->SetName("Form1");
  auto* Frame = Make<TFtFrame>(Form.get(), "Frame1", Form.get());
  Frame->MakeInline();
  // Owned by the frame, not the form. Names are unique within one owner, which lets the form have
  // a Button1 of its own further down.
  auto* Button = Make<TFtWidget>(Frame, "Button1", Frame);
  Button->FOnClick = Bind<&TFtFrame::FrameClick>(Frame);
  Make<TFtThing>(Frame, "Thing1")->SetTarget(Button);
  Make<TFtWidget>(Form.get(), "Button1", Form.get());  // the same name outside the frame
  String First = WriteForm(Form.get());

  auto Back = ReadForm(First);
  ASSERT_TRUE(Back);
  auto* BackFrame = dynamic_cast<TFtFrame*>(Back->FindComponent("Frame1"));
  ASSERT_TRUE(BackFrame);
  EXPECT_TRUE(BackFrame->ComponentState().Contains(csInline));
  auto* BackButton = dynamic_cast<TFtWidget*>(BackFrame->FindComponent("Button1"));
  auto* BackThing = dynamic_cast<TFtThing*>(BackFrame->FindComponent("Thing1"));
  ASSERT_TRUE(BackButton && BackThing);
  EXPECT_EQ(BackButton->ParentWidget(), BackFrame);
  EXPECT_EQ(BackThing->FTarget, BackButton);
  // The handler was looked up in the frame. The form, though it is the root, publishes no
  // FrameClick.
  EXPECT_EQ(BackButton->FOnClick.Data, static_cast<TObject*>(BackFrame));
  EXPECT_EQ(WriteForm(Back.get()), First);

  // Read over the form, an inherited frame's inherited child is the frame's.
  TStringStream Changes(ToBinary(R"(inherited Form1: TFtForm
  inherited Frame1: TFtFrame
    inherited Button1: TFtWidget
      Caption = 'Changed'
    end
  end
end
)"));
  Changes.ReadComponent(Back.get());
  EXPECT_EQ(BackButton->FCaption, "Changed");
  // The form's own Button1 keeps its empty caption, which shows that the inherited child was
  // searched for in the frame and not in the root.
  EXPECT_EQ(static_cast<TFtWidget*>(Back->FindComponent("Button1"))->FCaption, "");
}

TEST_F(Filer, AFormFileKeepsItsResourceHeader)
{
  auto Form = MakeRichForm();
  TMemoryStream S;
  S.WriteComponentRes("Form1", Form.get());
  // Copied by size, since the data contains zero bytes.
  String Data(static_cast<const char*>(S.Memory()), size_t(S.Size()));
  String Stream = WriteForm(Form.get());
  // FF, type 10, the upper-cased name, the memory flags, the size of the stream after the header.
  String Header = TBin().V(0xFF).V(0x0A).V(0).Raw("FORM1").V(0).V(0x30).V(0x10).LE(Cardinal(Stream.size())).B;
  // The header is 15 bytes long here: 1 for FF, 2 for the type, 6 for FORM1 with its closing zero,
  // 2 for the flags and 4 for the size. The stream follows it unchanged.
  EXPECT_EQ(Data, Header + Stream);
  S.SetPosition(0);
  std::unique_ptr<TComponent> Back(S.ReadComponentRes(nullptr));
  EXPECT_EQ(Back->ClassName(), "TFtForm");
  EXPECT_EQ(S.Position(), S.Size());
}

TEST_F(Filer, SeveralComponentsAreReadIntoAnOwner)
{
  // As the clipboard holds them: each with its signature, then the end of the list.
  auto Source = MakeRichForm();
  String Data;
  for (const char* Name : {"Button1", "Thing1"}) {
    TStringStream S;
    TWriter W(S);
    // The components are written without their form, so the writer has to be told the root against
    // which references such as Thing1's Target are named.
    W.SetRoot(Source.get());
    W.WriteSignature();
    W.WriteComponent(Source->FindComponent(Name));
    // W is still alive when the data is taken on the next line, so its buffer has to be emptied by
    // hand.
    W.FlushBuffer();
    Data += S.DataString();
  }
  // Appended as a single character: this zero byte ends the list, and as a string literal it would
  // add nothing.
  Data += '\0';
  TFtForm Target(nullptr);
  std::vector<String> Read;
  TStringStream S(Data);
  TReader Reader(S);
  Reader.ReadComponents(&Target, &Target, [&](TComponent* C) { Read.push_back(C->Name()); });
  EXPECT_EQ(Read, (std::vector<String>{"Button1", "Thing1"}));
  auto* Button = static_cast<TFtWidget*>(Target.FindComponent("Button1"));
  EXPECT_EQ(Button->ParentWidget(), &Target);
  EXPECT_EQ(Button->LoadedCalls, 1);
  // The reference was stored by name and found again among the components just read. It points to
  // the new button and not to the one in Source, which is still alive.
  EXPECT_EQ(static_cast<TFtThing*>(Target.FindComponent("Thing1"))->FTarget, Button);
}
