#pragma once
// TOCParser: colours Pascal-like source one line at a time for the editor. Table-driven: for each lexical
// state a table of 256 handlers indexed by the byte at the read position; a handler consumes one token and
// gives its token code, which is written into the line's colour data, one code per byte. A multi-line
// comment carries over to the next line in the state number. Bytes above 127 (the parts of UTF-8
// characters) are letters. Unit ocstring. Portable.
#include <array>
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"

CORVANE_ENUM(TParserOption, poParseResWords, poCaseSens);
CORVANE_SET(TParserOptions, TParserOption);

// Token codes, the byte stored per character in the colour data.
inline constexpr Byte tcBlank = 0, tcString = 1, tcComment = 2, tcIdentifier = 3, tcInteger = 4, tcReal = 5,
                      tcResWord = 6, tcSymbol = 7;

// Parser states at a line's end.
inline constexpr Integer psNormal = 0, psBraceComment = 1, psStarComment = 2;

class TOCParser : public TComponent {
  CORVANE_CLASS(TOCParser, TComponent, "ocstring")
public:
  explicit TOCParser(TComponent* AOwner);
  ~TOCParser() override;

  // Colours StrData, starting in InitState, into AColorData (as long as the text, one code per byte; bytes
  // without a token get 0) and gives the state at the line's end. Empty colour data gives InitState back
  // untouched. Codes are never written past the end of AColorData, whatever its length; an unknown start
  // state counts as the normal one.
  Integer ParseLine(const String& StrData, Integer InitState, String& AColorData);

  // Rebuilds the reserved-word list from ResWords: every non-empty entry trimmed of blanks and control
  // characters, upper-cased unless poCaseSens is set. Nothing while loading or being destroyed.
  virtual void UpdateResWords();

  TParserOptions Options() const { return FOptions; }
  void SetOptions(TParserOptions Value);
  TStrings* ResWords() const { return FResWords.get(); }
  void SetResWords(TStrings* Value) { FResWords->Assign(Value); }

protected:
  void Loaded() override;
  void BuildStateTables();

private:
  using THandler = Byte (TOCParser::*)();
  static constexpr Integer StateCount = 3;

  void ResWordsChanged(TObject* Sender);
  bool IsResWord(const char* Word, size_t Length);

  // The handlers: each starts at FTokenStart == FPos and leaves FPos after its token.
  Byte ParseSymbol();
  Byte ParseString();
  Byte ParseBraceComment();
  Byte ParseIdentifier();
  Byte ParseHexNumber();
  Byte ParseNumber();
  Byte ParseSlash();
  Byte ParseParenthesis();
  Byte ParseStarComment();
  Byte ParseCharConstant();
  // Skips to the end of a "(*" comment from FPos, setting the state.
  void SkipStarComment();
  bool At(size_t Pos, char C) const { return Pos < FLength && FText[Pos] == C; }

  TParserOptions FOptions;
  std::vector<String> FWords;  // sorted, no duplicates, compared byte for byte
  std::unique_ptr<TStringList> FResWords;
  std::array<std::array<THandler, 256>, StateCount> FTables{};
  Integer FState = psNormal;
  // The line being parsed
  const char* FText = nullptr;
  size_t FLength = 0;
  size_t FTokenStart = 0;
  size_t FPos = 0;
  Byte FToken = tcBlank;
  size_t FLongestWord = 0;
  String FWord;  // room for the identifier being looked up, upper-cased
};
