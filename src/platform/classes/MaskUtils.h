#pragma once
// The class library's MaskUtils unit: edit masks, as TMaskEdit and FormatMaskText use them. Portable.
//
// An edit mask has up to three fields separated by ';': the mask proper, the save-literals flag ("0": the
// literal characters are not part of the value; anything else or nothing: they are) and the blank character
// (its first character; '_' when the field is missing or empty). In the mask proper each character is one
// position of the edit text, except the directives:
//   !  a value shorter than the mask fills it from the end (leading blanks), not from the start
//   >  the characters after it are made upper case, <  lower case, <> neither (until the next directive)
//   \  the next character is a literal
// and the input characters: L a letter, l an optional letter, A a letter or digit, a an optional one,
// C any character, c an optional one, 0 a digit, 9 an optional digit, # an optional digit, '+' or '-'.
// ':' and '/' are the time and date separators of FormatSettings, '_' a literal blank; every other
// character is a literal.
//
// Three texts: the edit text (what the control shows: literals in place, the blank character where
// nothing was typed), the text (the value: blanks as spaces, without the literals unless they are saved)
// and the formatted text of FormatMaskText (the edit text with spaces for blanks).
#include <vector>

#include "platform/rtl/System.h"

inline constexpr char mDirReverse = '!';
inline constexpr char mDirUpperCase = '>';
inline constexpr char mDirLowerCase = '<';
inline constexpr char mDirLiteral = '\\';
inline constexpr char mMskAlpha = 'L';
inline constexpr char mMskAlphaOpt = 'l';
inline constexpr char mMskAlphaNum = 'A';
inline constexpr char mMskAlphaNumOpt = 'a';
inline constexpr char mMskAscii = 'C';
inline constexpr char mMskAsciiOpt = 'c';
inline constexpr char mMskNumeric = '0';
inline constexpr char mMskNumericOpt = '9';
inline constexpr char mMskNumSymOpt = '#';
inline constexpr char mMskTimeSeparator = ':';
inline constexpr char mMskDateSeparator = '/';
inline constexpr char mMskFieldSeparator = ';';
inline constexpr char mMskBlank = '_';
inline constexpr char MaskFieldSeparator = ';';
inline constexpr char MaskNoSave = '0';
inline constexpr char DefaultBlank = '_';

// The value Value shown through EditMask with the literals in place and spaces for the positions Value
// leaves empty: Value holds the literals when the mask saves them, else only the input characters.
String FormatMaskText(const String& EditMask, const String& Value);
// The mask's fields.
bool MaskGetMaskSave(const String& EditMask);
String MaskGetMaskBlank(const String& EditMask);  // one character
// The mask proper, without the save and blank fields.
String MaskGetMaskProper(const String& EditMask);

// A mask taken apart into its positions, for the mask edit. Positions count UTF-16 units, as the edit
// control does.
class TEditMaskLayout {
public:
  enum TKind : Byte { mkLiteral, mkLetter, mkAlphaNum, mkAny, mkDigit, mkDigitOrSign };
  enum TCase : Byte { mcNone, mcUpper, mcLower };
  struct TPosition {
    TKind Kind = mkLiteral;
    bool Required = false;
    TCase Case = mcNone;
    char16_t Literal = 0;
  };

  explicit TEditMaskLayout(const String& EditMask);

  // No positions: the edit is not masked.
  bool Empty() const { return FPositions.empty(); }
  Integer Length() const { return Integer(FPositions.size()); }
  const TPosition& Position(Integer Pos) const { return FPositions[size_t(Pos)]; }
  bool IsLiteral(Integer Pos) const { return FPositions[size_t(Pos)].Kind == mkLiteral; }
  bool SaveLiterals() const { return FSaveLiterals; }
  bool Reverse() const { return FReverse; }
  char16_t Blank() const { return FBlank; }

  // Ch as position Pos takes it (case converted), or 0 when it does not fit there. A literal position
  // takes nothing.
  char16_t Accept(Integer Pos, char16_t Ch) const;
  // The first input position at or after Pos (Length() when none), and the last one before Pos (-1).
  Integer NextInput(Integer Pos) const;
  Integer PrevInput(Integer Pos) const;

  // The edit text of nothing typed.
  WideString EmptyEditText() const;
  // The edit text showing Value: with the literals (SaveLiterals) or without, as Text gives it. Characters
  // that do not fit their position and spaces become blanks.
  WideString EditTextOf(const WideString& Value, char16_t BlankChar) const;
  // EditText (literals and blank characters in place) laid through the mask again.
  WideString Conformed(const WideString& EditText) const { return Lay(EditText, true, FBlank); }
  // The text of an edit text: blanks as spaces; without the literals unless they are saved, and then
  // without the blanks at the end the mask fills last (the start for a reversed mask).
  WideString TextOf(const WideString& EditText) const;
  // The first input position of EditText that is blank where a character is required or holds one that
  // does not fit; -1 when EditText is complete.
  Integer FirstInvalid(const WideString& EditText) const;

private:
  // Value laid into the positions, literals placed from Value when WithLiterals and it has them there.
  WideString Lay(const WideString& Value, bool WithLiterals, char16_t BlankChar) const;

  std::vector<TPosition> FPositions;
  bool FSaveLiterals = true;
  bool FReverse = false;
  char16_t FBlank = DefaultBlank;
};
