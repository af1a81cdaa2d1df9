/*
 * Colours source text one line at a time. ParseLine looks up a handler by state and byte; the
 * handler moves FPos past its token and returns the token's kind, which is written over the
 * token's bytes in the caller's colour string. The state at the end of the line, normal or inside
 * one of two kinds of comment, is returned for the caller to pass in with the next line.
 * Identifiers are looked up in a sorted copy of the reserved words that is rebuilt when the list
 * or the options change.
 */
#include "editor/ocstringParser.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"

namespace {

// Character sets of the tables. Bytes above 127 are letters: a UTF-8 character colours as part of a word.
constexpr bool IsIdentStart(unsigned char C)
{
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C > 127;
}
constexpr bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }
constexpr bool IsIdentPart(unsigned char C) { return IsIdentStart(C) || IsDigit(C); }
constexpr bool IsHexDigit(unsigned char C)
{
  return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
constexpr bool IsRealPart(unsigned char C)
{
  return IsDigit(C) || C == '+' || C == '-' || C == '.' || C == 'E' || C == 'e';
}

}  // namespace

CORVANE_PUBLISHED(TOCParser, C)
{
  C.Property("Options", &TOCParser::Options, &TOCParser::SetOptions).Default(TParserOptions());
  C.Property("ResWords", &TOCParser::ResWords, &TOCParser::SetResWords);
}

TOCParser::TOCParser(TComponent* AOwner) : TComponent(AOwner), FResWords(std::make_unique<TStringList>())
{
  // Edits made directly to the list arrive as change events, which keeps FWords in step with it.
  FResWords->SetOnChange(TNotifyEvent(Bind<&TOCParser::ResWordsChanged>(this)));
  BuildStateTables();
}

TOCParser::~TOCParser()
{
  Destroying();
  // Unhooked first, so that the list cannot call back into an object that is being destroyed.
  FResWords->SetOnChange(TNotifyEvent());
}

void TOCParser::Loaded()
{
  // The base call must come first: while csLoading is set, UpdateResWords returns at once.
  TComponent::Loaded();
  UpdateResWords();
}

void TOCParser::SetOptions(TParserOptions Value)
{
  if (Value == FOptions) return;
  FOptions = Value;
  UpdateResWords();
}

void TOCParser::ResWordsChanged(TObject*) { UpdateResWords(); }

void TOCParser::UpdateResWords()
{
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  FWords.clear();
  bool CaseSens = FOptions.Contains(poCaseSens);
  for (Integer I = 0; I < FResWords->Count(); ++I) {
    String Word = Trim(FResWords->Strings(I));
    if (Word.empty()) continue;
    // Without poCaseSens the words are kept in upper case, to match the key that IsResWord folds.
    FWords.push_back(CaseSens ? Word : UpperCase(Word));
  }
  // IsResWord searches by halving, which needs sorted words.
  std::sort(FWords.begin(), FWords.end());
  FWords.erase(std::unique(FWords.begin(), FWords.end()), FWords.end());
  FLongestWord = 0;
  for (const String& Word : FWords) FLongestWord = std::max(FLongestWord, Word.size());
  // Scratch space for folding a key of up to the longest word without allocating for each
  // identifier.
  FWord.resize(FLongestWord);
}

bool TOCParser::IsResWord(const char* Word, size_t Length)
{
  // Besides saving the search, this keeps the folding below within FWord.
  if (Length > FLongestWord) return false;
  std::string_view Key(Word, Length);
  if (!FOptions.Contains(poCaseSens)) {
    for (size_t I = 0; I < Length; ++I) {
      char C = Word[I];
      // Only ASCII letters are folded: b (98) becomes B (66), and the bytes of longer UTF-8
      // characters stay as they are.
      FWord[I] = C >= 'a' && C <= 'z' ? char(C - 32) : C;
    }
    Key = std::string_view(FWord.data(), Length);
  }
  return std::binary_search(FWords.begin(), FWords.end(), Key, std::less<>());
}

// A later entry replaces an earlier one for the same state and byte; bytes 0-32 in the normal state
// have no handler.
void TOCParser::BuildStateTables()
{
  for (auto& Table : FTables) Table.fill(nullptr);
  auto& Normal = FTables[psNormal];
  // The general entry for every byte above the blank comes first, because the more specific ones
  // below overwrite it.
  for (int C = 33; C <= 255; ++C) Normal[C] = &TOCParser::ParseSymbol;
  Normal['\''] = &TOCParser::ParseString;
  Normal['{'] = &TOCParser::ParseBraceComment;
  // Inside a comment each byte, blanks included, leads back to the comment's handler, so the
  // comment is coloured without gaps.
  FTables[psBraceComment].fill(&TOCParser::ParseBraceComment);
  for (int C = 0; C <= 255; ++C)
    if (IsIdentStart(static_cast<unsigned char>(C))) Normal[C] = &TOCParser::ParseIdentifier;
  Normal['$'] = &TOCParser::ParseHexNumber;
  for (int C = '0'; C <= '9'; ++C) Normal[C] = &TOCParser::ParseNumber;
  Normal['/'] = &TOCParser::ParseSlash;
  Normal['('] = &TOCParser::ParseParenthesis;
  Normal['#'] = &TOCParser::ParseCharConstant;
  FTables[psStarComment].fill(&TOCParser::ParseStarComment);
}

Integer TOCParser::ParseLine(const String& StrData, Integer InitState, String& AColorData)
{
  // With no room for colours the line is not scanned and the state comes back as given.
  if (AColorData.empty()) return InitState;
  FState = InitState >= 0 && InitState < StateCount ? InitState : psNormal;
  FText = StrData.data();
  FLength = StrData.size();
  FPos = 0;
  char* Colors = AColorData.data();
  const size_t ColorLength = AColorData.size();
  while (FPos < FLength) {
    FTokenStart = FPos;
    THandler Handler = FTables[size_t(FState)][static_cast<unsigned char>(FText[FPos])];
    if (!Handler) {
      if (FPos < ColorLength) Colors[FPos] = char(tcBlank);
      ++FPos;
      continue;
    }
    FToken = (this->*Handler)();
    assert(FPos > FTokenStart && FPos <= FLength);  // every handler consumes at least its first byte
    // A colour string shorter than the line takes only what fits; scanning goes on, so the
    // returned state still covers the whole line.
    if (FTokenStart < ColorLength)
      std::memset(Colors + FTokenStart, FToken, std::min(FPos, ColorLength) - FTokenStart);
  }
  FText = nullptr;
  FLength = 0;
  return FState;
}

Byte TOCParser::ParseSymbol()
{
  ++FPos;
  return tcSymbol;
}

// To the next apostrophe or the line's end; a string does not continue on the next line.
Byte TOCParser::ParseString()
{
  ++FPos;
  const void* Quote = std::memchr(FText + FPos, '\'', FLength - FPos);
  // A doubled apostrophe needs no case of its own: 'it''s' is read as two strings side by side,
  // which get the same colour.
  FPos = Quote ? size_t(static_cast<const char*>(Quote) - FText) + 1 : FLength;
  return tcString;
}

// From "{" in the normal state, or from any byte inside a comment carried over from the line above.
Byte TOCParser::ParseBraceComment()
{
  const void* Close = std::memchr(FText + FPos, '}', FLength - FPos);
  if (Close) {
    FPos = size_t(static_cast<const char*>(Close) - FText) + 1;
    FState = psNormal;
  } else {
    FPos = FLength;
    FState = psBraceComment;
  }
  return tcComment;
}

Byte TOCParser::ParseIdentifier()
{
  ++FPos;
  while (FPos < FLength && IsIdentPart(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  if (FOptions.Contains(poParseResWords) && IsResWord(FText + FTokenStart, FPos - FTokenStart))
    return tcResWord;
  return tcIdentifier;
}

// "$" without a hexadecimal digit after it is a symbol.
Byte TOCParser::ParseHexNumber()
{
  ++FPos;
  // The "$" is already consumed here, so it becomes a token of one byte.
  if (FPos >= FLength || !IsHexDigit(static_cast<unsigned char>(FText[FPos]))) return tcSymbol;
  while (FPos < FLength && IsHexDigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  return tcInteger;
}

// Digits, and then every real-number character that follows: 1.5E3, and also 1+2, is one real number.
Byte TOCParser::ParseNumber()
{
  while (FPos < FLength && IsDigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  if (FPos >= FLength || !IsRealPart(static_cast<unsigned char>(FText[FPos]))) return tcInteger;
  while (FPos < FLength && IsRealPart(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  return tcReal;
}

Byte TOCParser::ParseSlash()
{
  if (At(FPos + 1, '/')) {
    FPos = FLength;
    return tcComment;
  }
  ++FPos;
  return tcSymbol;
}

Byte TOCParser::ParseParenthesis()
{
  if (!At(FPos + 1, '*')) {
    ++FPos;
    return tcSymbol;
  }
  // The search starts after the opening "(*", so "(*)" stays open.
  FPos += 2;
  SkipStarComment();
  return tcComment;
}

Byte TOCParser::ParseStarComment()
{
  SkipStarComment();
  return tcComment;
}

// Searches from FPos for a star directly followed by ")". After any other star the search resumes
// at the very next byte, so "**)" closes at its second star. Without a close the rest of the line
// is comment and the state carries over to the next line.
void TOCParser::SkipStarComment()
{
  for (;;) {
    // FPos is already at the end when the line stops right after "(*".
    const void* Star = FPos < FLength ? std::memchr(FText + FPos, '*', FLength - FPos) : nullptr;
    if (!Star) {
      FPos = FLength;
      FState = psStarComment;
      return;
    }
    FPos = size_t(static_cast<const char*>(Star) - FText) + 1;
    if (At(FPos, ')')) {
      ++FPos;
      FState = psNormal;
      return;
    }
  }
}

// "#" followed by digits, or by "$" and hexadecimal digits; a "#" without them is a symbol.
Byte TOCParser::ParseCharConstant()
{
  // P looks ahead while FPos stays at the "#", so a failed match consumes only that byte. "#$1F"
  // is one token of four bytes; in "#$" followed by a blank, "#" and "$" are two symbols.
  size_t P = FPos + 1;
  if (At(P, '$')) {
    size_t Digits = P + 1;
    while (Digits < FLength && IsHexDigit(static_cast<unsigned char>(FText[Digits]))) ++Digits;
    if (Digits > P + 1) {
      FPos = Digits;
      return tcString;
    }
  } else if (P < FLength && IsDigit(static_cast<unsigned char>(FText[P]))) {
    while (P < FLength && IsDigit(static_cast<unsigned char>(FText[P]))) ++P;
    FPos = P;
    return tcString;
  }
  ++FPos;
  return tcSymbol;
}
