#pragma once
// The script scanner: turns the text of a unit into tokens for the compiler and the source-text services.
// It is the front of every compiler object (THalCompiler derives from it); GetToken consumes a token,
// PeekToken reads one and puts the position back. Keywords come from one table built on first use;
// names of registered constants scan as constants, so a registered constant behaves like a literal.
// Portable.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Variants.h"
#include "script/ScriptErrors.h"

// Token kinds: 1..255 are single-character symbols (the kind is the character code).
enum : Integer {
  tokEnd = 0,
  tokIdentifier = 256,
  tokString = 257,
  tokNumber = 258,
  tokConstant = 261,   // a registered constant; Index is its number in the constant registry
  tokHexNumber = 262,  // written with a 0x prefix; Text is what follows the first two characters
};

// Keyword ids (the token kind of a keyword).
enum : Integer {
  kwProgram = 1000, kwLabel, kwGoto, kwVar, kwBegin, kwEnd, kwAnd, kwOr, kwXor, kwNot, kwShl, kwShr, kwDiv,
  kwMod, kwTrue, kwFalse, kwIf, kwThen, kwElse, kwWhile, kwRepeat, kwUntil, kwFor, kwTo, kwDownTo, kwDo,
  kwNil = 1027,
  kwInitialization = 1031, kwFinalization, kwClass, kwType, kwConstructor, kwDestructor, kwUses, kwUnit,
  kwInterface, kwImplementation, kwProcedure, kwPrivate, kwPublic, kwProtected, kwPublished, kwFunction,
  kwConst, kwProperty, kwVirtual, kwOverride, kwDynamic, kwRecord, kwForward, kwIndex, kwRead, kwWrite,
  kwStored, kwDefault, kwAbstract,
  kwStdcall = 1069,
  kwFirst = 1000, kwLast = 1069
};

// One declared name: a variable (Value is its slot), a procedure or function (Value is its label), or a
// keyword (Value is its id).
struct TIdentListItem {
  Integer Value = 0;
  String TypeName;            // the text after the colon
  bool IsProcedure = false;   // every procedure and function header
  Integer ParamCount = 0;
  std::vector<Byte> ParamFlags;  // one per parameter: 1 var, 0 value or const
  std::vector<String> ParamNames;
  // Procedures: the slots of the parameters in order, the result slot, and where the frame descriptor
  // before the procedure's first instruction stands (-1 until its body is compiled).
  std::vector<Integer> ParamSlots;
  Integer ResultSlot = -1;
  Integer FrameAt = -1;
};

// Names (upper case) to items. A reference to an item stays valid while the list lives.
class TIdentList {
public:
  // Adds Name; the item for the name (an existing one stays).
  TIdentListItem& Add(const String& Name, TIdentListItem Item);
  TIdentListItem* Find(std::string_view Name) noexcept;
  const TIdentListItem* Find(std::string_view Name) const noexcept;
  Integer Count() const noexcept { return Integer(FItems.size()); }
  // The names in sorted order, for code that lists them.
  std::vector<String> Names() const;

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>()(S); }
  };
  std::unordered_map<String, TIdentListItem, THash, std::equal_to<>> FItems;
};

// The keyword table, filled with the 57 keywords on first use; RegisterKeyword adds one more.
const TIdentList& KeywordTable();
void RegisterKeyword(const String& Name, Integer Id);

// Lets the application handle pending messages while a long unit compiles (the host installs its message
// loop step here). The scanner calls it at most every kPumpIntervalMs and never from inside itself.
using TProcessMessagesProc = void (*)();
extern TProcessMessagesProc CompilerProcessMessages;
inline constexpr int kPumpIntervalMs = 20;
// True while the hook runs: a compile started then would re-enter the one that called it.
bool CompilerPumpingMessages() noexcept;

struct THalToken {
  Integer Kind = tokEnd;
  String Text;        // identifiers and keywords upper-cased; a string literal's characters; a number's digits
  Integer Index = 0;  // tokConstant: the constant's number
  // The token's value as a Variant: the text, or for a constant its number, or Integer 0 for symbols.
  Variant Value() const;
};

class THalScanner {
public:
  explicit THalScanner(String Source);
  virtual ~THalScanner() = default;
  THalScanner(const THalScanner&) = delete;
  THalScanner& operator=(const THalScanner&) = delete;

  // Reads and consumes the next token, which becomes the current token.
  const THalToken& GetToken();
  // Reads the next token and puts the position back; the current token is unchanged.
  const THalToken& PeekToken();
  const THalToken& Token() const noexcept { return FTokens[FCurrent]; }

  // 1 plus the line feeds read so far.
  Integer Line() const noexcept { return FLine; }
  // The line and the column of the read position (the column counts back to the previous line break).
  void LineAndColumn(Integer& Line, Integer& Column) const noexcept;
  // The 1-based index of the character read last (0 before the first); SetPosition moves it (the line
  // count follows).
  Integer Position() const noexcept { return FPos; }
  void SetPosition(Integer Pos) noexcept;
  const String& Source() const noexcept { return FSource; }

  // With On, the property directives (index, read, write, stored, default) scan as names: they mean
  // something only in a property declaration, which the language refuses, and the class library's events
  // pass an Index.
  void SetDirectivesAsNames(bool On) noexcept { FDirectivesAsNames = On; }

  // Raises ECompilerError for Msg at the current line.
  [[noreturn]] void Error(const String& Msg) const;

private:
  char NextChar() noexcept;
  char LookChar() const noexcept;
  void StepBack(Integer N) noexcept;
  void Scan(THalToken& T);
  void ScanString(THalToken& T, char Quote);
  void ScanWord(THalToken& T, char First);
  void SkipBlockComment(char Opener);
  void PumpMessages();

  String FSource;
  Integer FLength;  // up to the first character 0
  Integer FPos = 0;
  Integer FLine = 1;
  bool FHex = false;
  bool FDirectivesAsNames = false;
  THalToken FTokens[2];     // the current token, and the one read ahead
  int FCurrent = 0;
  Integer FPeekFrom = -1;  // the position the token read ahead was read from, -1 when none
  Integer FPeekTo = 0, FPeekLine = 0;
  unsigned FPumpCountdown = 0;
};
