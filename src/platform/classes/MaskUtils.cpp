// Edit masks.
#include "platform/classes/MaskUtils.h"

#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

// Where the mask proper ends: its first ';' that no '\' makes a literal (the size when none).
size_t MaskProperEnd(const String& EditMask)
{
  // Scanning bytes is enough, since UTF-8 never uses the codes of '\' or ';' inside a longer
  // character. In a\;b;0 the ';' at 2 is skipped with its '\' and the result is 4.
  for (size_t I = 0; I < EditMask.size(); ++I) {
    if (EditMask[I] == mDirLiteral) {
      ++I;
      continue;
    }
    if (EditMask[I] == mMskFieldSeparator) return I;
  }
  return EditMask.size();
}

// The save field and the blank field (the rest: the blank character may itself be ';').
void MaskFields(const String& EditMask, String& SaveField, String& BlankField)
{
  size_t End = MaskProperEnd(EditMask);
  SaveField.clear();
  BlankField.clear();
  if (End >= EditMask.size()) return;
  String Rest = EditMask.substr(End + 1);
  // Only the first ';' splits the rest: 00;0;; leaves "0;;", giving the save field "0" and the
  // blank field ";". Without a second ';' the whole rest is the save field.
  size_t Separator = Rest.find(MaskFieldSeparator);
  SaveField = Rest.substr(0, Separator);
  if (Separator != String::npos) BlankField = Rest.substr(Separator + 1);
}

char16_t Converted(char16_t Ch, bool Upper)
{
  String Utf8 = WideToUtf8(WideString(1, Ch));
  WideString Wide = Utf8ToWide(Upper ? AnsiUpperCase(Utf8) : AnsiLowerCase(Utf8));
  return Wide.size() == 1 ? Wide[0] : Ch;  // a case with another length (German sharp s) stays as it is
}

bool IsDigit(char16_t Ch) { return Ch >= '0' && Ch <= '9'; }

// A letter is an ASCII one or a character with an upper and a lower case.
bool IsLetter(char16_t Ch)
{
  if (Ch < 0x80) return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z');
  // Digits and punctuation above ASCII come back the same from both conversions and so are no
  // letters.
  return Converted(Ch, true) != Converted(Ch, false);
}

}  // namespace

bool MaskGetMaskSave(const String& EditMask)
{
  String Save, Blank;
  MaskFields(EditMask, Save, Blank);
  // Only the first character of the save field counts, and an empty or missing field means that
  // literals are saved.
  return Save.empty() || Save[0] != MaskNoSave;
}

String MaskGetMaskBlank(const String& EditMask)
{
  String Save, Blank;
  MaskFields(EditMask, Save, Blank);
  if (Blank.empty()) return String(1, DefaultBlank);
  // Widened before cutting, so that a blank character of several UTF-8 bytes is not split. The
  // result is one UTF-16 unit.
  WideString Wide = Utf8ToWide(Blank);
  return WideToUtf8(Wide.substr(0, 1));
}

String MaskGetMaskProper(const String& EditMask) { return EditMask.substr(0, MaskProperEnd(EditMask)); }

String FormatMaskText(const String& EditMask, const String& Value)
{
  TEditMaskLayout Layout(EditMask);
  // A mask without positions leaves the value as it is. Otherwise, with the mask 000-00;0, the
  // value 12345 becomes 123-45.
  if (Layout.Empty()) return Value;
  return WideToUtf8(Layout.EditTextOf(Utf8ToWide(Value), u' '));
}

// ---------------------------------------------------------------------------------------------------

TEditMaskLayout::TEditMaskLayout(const String& EditMask)
{
  FSaveLiterals = MaskGetMaskSave(EditMask);
  FBlank = Utf8ToWide(MaskGetMaskBlank(EditMask))[0];
  WideString Mask = Utf8ToWide(MaskGetMaskProper(EditMask));
  TCase Case = mcNone;
  // Case is captured by reference, so each position records the conversion in force when it is
  // added. Directives add no position themselves: >LL<ll gives four, two upper and two lower.
  auto Add = [&](TKind Kind, bool Required, char16_t Literal = 0) {
    FPositions.push_back(TPosition{Kind, Required, Case, Literal});
  };
  for (size_t I = 0; I < Mask.size(); ++I) {
    char16_t Ch = Mask[I];
    switch (Ch) {
      // This applies to the whole mask, wherever the directive stands in it.
      case mDirReverse: FReverse = true; break;
      case mDirUpperCase: Case = mcUpper; break;
      case mDirLowerCase:
        if (I + 1 < Mask.size() && Mask[I + 1] == mDirUpperCase) {  // "<>": no conversion
          Case = mcNone;
          ++I;
        } else {
          Case = mcLower;
        }
        break;
      case mDirLiteral:
        // The increment consumes the escaped character, so it is not read again as a directive. A
        // '\' at the very end adds nothing.
        if (I + 1 < Mask.size()) Add(mkLiteral, false, Mask[++I]);
        break;
      case mMskAlpha: Add(mkLetter, true); break;
      case mMskAlphaOpt: Add(mkLetter, false); break;
      case mMskAlphaNum: Add(mkAlphaNum, true); break;
      case mMskAlphaNumOpt: Add(mkAlphaNum, false); break;
      case mMskAscii: Add(mkAny, true); break;
      case mMskAsciiOpt: Add(mkAny, false); break;
      case mMskNumeric: Add(mkDigit, true); break;
      case mMskNumericOpt: Add(mkDigit, false); break;
      case mMskNumSymOpt: Add(mkDigitOrSign, false); break;
      // The separator is fixed when the layout is built; later changes to FormatSettings do not
      // reach it. The cast through Byte keeps a char above 127 from being sign-extended.
      case mMskTimeSeparator: Add(mkLiteral, false, char16_t(Byte(FormatSettings.TimeSeparator))); break;
      case mMskDateSeparator: Add(mkLiteral, false, char16_t(Byte(FormatSettings.DateSeparator))); break;
      case mMskBlank: Add(mkLiteral, false, u' '); break;
      default: Add(mkLiteral, false, Ch); break;
    }
  }
}

char16_t TEditMaskLayout::Accept(Integer Pos, char16_t Ch) const
{
  // 0 is the sign of refusal, so a null character can never be accepted.
  if (Pos < 0 || Pos >= Length() || Ch == 0) return 0;
  const TPosition& P = Position(Pos);
  bool Fits = false;
  switch (P.Kind) {
    case mkLiteral: return 0;
    case mkLetter: Fits = IsLetter(Ch); break;
    case mkAlphaNum: Fits = IsLetter(Ch) || IsDigit(Ch); break;
    // Control characters are refused even where any character may stand.
    case mkAny: Fits = Ch >= u' '; break;
    case mkDigit: Fits = IsDigit(Ch); break;
    case mkDigitOrSign: Fits = IsDigit(Ch) || Ch == u'+' || Ch == u'-'; break;
  }
  if (!Fits) return 0;
  // Converted only after the test, which therefore judges the character as it was given.
  if (P.Case != mcNone) Ch = Converted(Ch, P.Case == mcUpper);
  return Ch;
}

Integer TEditMaskLayout::NextInput(Integer Pos) const
{
  // For the mask (00), NextInput(0) is 1 and NextInput(3) is 4, the length; PrevInput(3) is 2 and
  // PrevInput(1) is -1.
  if (Pos < 0) Pos = 0;
  while (Pos < Length() && IsLiteral(Pos)) ++Pos;
  return Pos;
}

Integer TEditMaskLayout::PrevInput(Integer Pos) const
{
  Integer P = (Pos > Length() ? Length() : Pos) - 1;
  while (P >= 0 && IsLiteral(P)) --P;
  return P;
}

WideString TEditMaskLayout::EmptyEditText() const { return Lay(WideString(), false, FBlank); }

WideString TEditMaskLayout::EditTextOf(const WideString& Value, char16_t BlankChar) const
{
  return Lay(Value, FSaveLiterals, BlankChar);
}

// Walks mask and value in step, each input position using up one character of the value.
// Characters beyond the last position are dropped. With the mask !999 the value 12 is laid from
// the end and gives _12 when the blank is '_'.
WideString TEditMaskLayout::Lay(const WideString& Value, bool WithLiterals, char16_t BlankChar) const
{
  const Integer N = Length();
  const Integer Count = Integer(Value.size());
  WideString Result(size_t(N), BlankChar);
  // Forward, or from the end for a reversed mask: I walks the positions, J the value, both in Step's way.
  const Integer Step = FReverse ? -1 : 1;
  Integer J = FReverse ? Count - 1 : 0;
  auto HasValue = [&] { return J >= 0 && J < Count; };
  for (Integer K = 0; K < N; ++K) {
    Integer I = FReverse ? N - 1 - K : K;
    const TPosition& P = Position(I);
    if (P.Kind == mkLiteral) {
      // A literal uses up a value character only if it matches, so with literals both 12-34 and
      // 1234 fill 00-00 as 12-34. Without them the '-' stays in the value and is offered to the
      // next input position, which refuses it.
      if (WithLiterals && HasValue() && Value[size_t(J)] == P.Literal) J += Step;
      Result[size_t(I)] = P.Literal;
      continue;
    }
    if (!HasValue()) continue;
    char16_t Ch = Value[size_t(J)];
    J += Step;
    // The character is already used up, so a blank or a refused character leaves its position
    // blank and those after it keep their places. Spaces are caught here because Accept would take
    // them at an mkAny position.
    if (Ch == u' ' || Ch == BlankChar) continue;
    if (char16_t Taken = Accept(I, Ch)) Result[size_t(I)] = Taken;
  }
  return Result;
}

WideString TEditMaskLayout::TextOf(const WideString& EditText) const
{
  WideString Result;
  for (Integer I = 0; I < Length(); ++I) {
    // An edit text shorter than the mask counts as blank in the positions it lacks.
    char16_t Ch = size_t(I) < EditText.size() ? EditText[size_t(I)] : FBlank;
    if (IsLiteral(I)) {
      // Taken from the mask, not from the edit text, whose character here is ignored.
      if (FSaveLiterals) Result += Position(I).Literal;
      continue;
    }
    Result += Ch == FBlank ? u' ' : Ch;
  }
  // With saved literals the text keeps one character for each position, so nothing is trimmed.
  if (FSaveLiterals) return Result;
  // Only the side that Lay fills last is trimmed; inner blanks stay as spaces to hold later
  // characters in place. With 00-00;0 the edit text 1_-3_ gives "1 3", which lays out as 1_-3_
  // again.
  if (FReverse) {
    size_t First = Result.find_first_not_of(u' ');
    return First == WideString::npos ? WideString() : Result.substr(First);
  }
  size_t Last = Result.find_last_not_of(u' ');
  return Last == WideString::npos ? WideString() : Result.substr(0, Last + 1);
}

Integer TEditMaskLayout::FirstInvalid(const WideString& EditText) const
{
  for (Integer I = 0; I < Length(); ++I) {
    if (IsLiteral(I)) continue;
    char16_t Ch = size_t(I) < EditText.size() ? EditText[size_t(I)] : FBlank;
    // A space counts as typed only at an mkAny position, elsewhere as a blank. For the mask 0099,
    // 12__ is complete, while 1___ returns 1, the second required digit.
    if (Ch == FBlank || (Ch == u' ' && Position(I).Kind != mkAny)) {
      if (Position(I).Required) return I;
      continue;
    }
    if (!Accept(I, Ch)) return I;
  }
  return -1;
}
