#pragma once
// Portable classes shaped like the editor's text styles, for the property filer's tests and its fuzz entry:
// a collection item with a name, a colour and an owned font-like object of ordinals, a string and a set.
#include <memory>

#include "foundation/OCFiler.h"

namespace SchemeTest {

CORVANE_ENUM(TSchemePitch, spDefault, spVariable, spFixed);
CORVANE_ENUM(TSchemeFontStyle, ssBold, ssItalic, ssUnderline, ssStrikeOut);
CORVANE_SET(TSchemeFontStyles, TSchemeFontStyle);

class TSchemeFont : public TPersistent {
  CORVANE_CLASS(TSchemeFont, TPersistent, "SchemeClasses")
public:
  void Assign(TPersistent* Source) override;
  Byte Charset() const { return FCharset; }
  void SetCharset(Byte Value) { FCharset = Value; }
  Integer Color() const { return FColor; }
  void SetColor(Integer Value) { FColor = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TSchemePitch Pitch() const { return FPitch; }
  void SetPitch(TSchemePitch Value) { FPitch = Value; }
  Integer Size() const { return -FHeight * 72 / 96; }
  void SetSize(Integer Value) { FHeight = -Value * 96 / 72; }
  TSchemeFontStyles Style() const { return FStyle; }
  void SetStyle(TSchemeFontStyles Value) { FStyle = Value; }
  bool operator==(const TSchemeFont& O) const
  {
    return FCharset == O.FCharset && FColor == O.FColor && FHeight == O.FHeight && FName == O.FName &&
           FPitch == O.FPitch && FStyle == O.FStyle;
  }

private:
  Byte FCharset = 1;
  Integer FColor = 0;
  Integer FHeight = -13;
  String FName = "Courier";
  TSchemePitch FPitch = spDefault;
  TSchemeFontStyles FStyle;
};

class TSchemeStyle : public TCollectionItem {
  CORVANE_CLASS(TSchemeStyle, TCollectionItem, "SchemeClasses")
public:
  explicit TSchemeStyle(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  Integer Color() const { return FColor; }
  void SetColor(Integer Value) { FColor = Value; }
  TSchemeFont* Font() const { return FFont.get(); }
  void SetFont(TSchemeFont* Value) { FFont->Assign(Value); }

private:
  String FName;
  Integer FColor = 0xFFFFFF;
  std::unique_ptr<TSchemeFont> FFont = std::make_unique<TSchemeFont>();
};

// Up to three styles with different values in every field.
std::unique_ptr<TCollection> SampleScheme(Integer Count = 3);
// The styles as one line each, for comparing two collections.
String Describe(const TCollection& Styles);
// Reads Input as a scheme file into a collection of sample styles. "" when it was read, or refused with an
// exception and the collection unchanged; otherwise what went wrong.
String ReadSchemeUntrusted(const String& Input);

}  // namespace SchemeTest
