/*
 * Implements copying for the sample font and style classes, publishes their properties and
 * provides the helpers that test reading and writing a collection of styles. SampleScheme builds a
 * known collection and Describe turns one into text, so that two can be compared by value.
 * ReadSchemeUntrusted joins them: it reads input over a sample, then requires either an exception
 * with nothing changed or a result that survives being written and read again.
 */
#include "SchemeClasses.h"

#include "platform/classes/Streams.h"
#include <string>

namespace SchemeTest {

void TSchemeFont::Assign(TPersistent* Source)
{
  auto* S = dynamic_cast<TSchemeFont*>(Source);
  // A source of another class goes to the base class before any field has been changed.
  if (!S) return TPersistent::Assign(Source);
  FCharset = S->FCharset;
  FColor = S->FColor;
  FHeight = S->FHeight;
  FName = S->FName;
  FPitch = S->FPitch;
  FStyle = S->FStyle;
}

TSchemeStyle::TSchemeStyle(TCollection* Collection) : TCollectionItem(Collection) {}

void TSchemeStyle::Assign(TPersistent* Source)
{
  auto* S = dynamic_cast<TSchemeStyle*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  FName = S->FName;
  FColor = S->FColor;
  // Copies the contents, so that both styles keep a font object of their own.
  FFont->Assign(S->FFont.get());
}

std::unique_ptr<TCollection> SampleScheme(Integer Count)
{
  auto Styles = std::make_unique<TCollection>(TSchemeStyle::StaticClass());
  const struct {
    const char* Name;
    Integer Color, FontColor, Height;
    TSchemeFontStyles Style;
  } Rows[] = {{"Comment", 0xFFFFFF, 0x808080, -13, {ssItalic}},
              {"Reserved words", 0xC0FFC0, 0x800000, -17, {ssBold, ssUnderline}},
              {"Search Match", 0, 0x00FFFF, -12, {}}};
  for (const auto& R : Rows) {
    // Stops at the requested number: 0 gives an empty collection, and more than 3 gives the three
    // rows.
    if (Styles->Count() == Count) break;
    auto* S = static_cast<TSchemeStyle*>(Styles->Add());
    S->SetName(R.Name);
    S->SetColor(R.Color);
    S->Font()->SetColor(R.FontColor);
    S->Font()->SetHeight(R.Height);
    S->Font()->SetStyle(R.Style);
  }
  return Styles;
}

String Describe(const TCollection& Styles)
{
  String Result;
  for (Integer I = 0; I < Styles.Count(); ++I) {
    // The cast requires a collection of TSchemeStyle items, as SampleScheme creates.
    auto* S = static_cast<TSchemeStyle*>(Styles.Items(I));
    const TSchemeFont& F = *S->Font();
    // Widening to Int64 makes the numbers print alike. The first sample style begins "16777215 1
    // 8421504 -13 0".
    for (Int64 V : {Int64(S->Color()), Int64(F.Charset()), Int64(F.Color()), Int64(F.Height()), Int64(F.Pitch()),
                    Int64(F.Style().Bits())})
      Result += std::to_string(V) + ' ';
    Result += S->Name() + ' ' + F.Name() + ';';
  }
  return Result;
}

String ReadSchemeUntrusted(const String& Input)
{
  auto Styles = SampleScheme();
  const String Before = Describe(*Styles);
  try {
    TStringStream S(Input);
    ReadCollectionFile(S, Styles.get());
  } catch (const Exception&) {
    // The snapshot was taken before reading, so a file refused halfway through is caught if it had
    // already altered a style.
    return Describe(*Styles) == Before ? String() : String("a refused file changed the styles");
  }
  // Read: what was read writes back to the same styles.
  TStringStream Out;
  WriteCollectionFile(Out, Styles.get());
  // Starts from the samples and not from an empty collection, so leftovers from before the read
  // would show up as a difference.
  auto Again = SampleScheme();
  TStringStream In(Out.DataString());
  ReadCollectionFile(In, Again.get());
  return Describe(*Again) == Describe(*Styles) ? String() : String("the styles read do not write back the same");
}

}  // namespace SchemeTest

using namespace SchemeTest;

CORVANE_PUBLISHED(TSchemeFont, C)
{
  C.Property("Charset", &TSchemeFont::Charset, &TSchemeFont::SetCharset);
  C.Property("Color", &TSchemeFont::Color, &TSchemeFont::SetColor);
  C.Property("Height", &TSchemeFont::Height, &TSchemeFont::SetHeight);
  C.Property("Name", &TSchemeFont::Name, &TSchemeFont::SetName);
  C.Property("Pitch", &TSchemeFont::Pitch, &TSchemeFont::SetPitch).Default(spDefault);
  // Size is computed from Height, with rounding: height -13 gives size 9, and setting size 9 gives
  // height -12. Storing both could therefore alter the height on reading.
  C.Property("Size", &TSchemeFont::Size, &TSchemeFont::SetSize).Stored(false);
  C.Property("Style", &TSchemeFont::Style, &TSchemeFont::SetStyle);
}

CORVANE_PUBLISHED(TSchemeStyle, C)
{
  C.Property("Name", &TSchemeStyle::Name, &TSchemeStyle::SetName);
  C.Property("Color", &TSchemeStyle::Color, &TSchemeStyle::SetColor);
  // The setter copies into the style's own font, so the object passed in stays with the caller.
  C.Property("Font", &TSchemeStyle::Font, &TSchemeStyle::SetFont);
}
