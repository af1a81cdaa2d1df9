#include "script/Scanner.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "foundation/occonst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"

TProcessMessagesProc CompilerProcessMessages = nullptr;

namespace {

bool Pumping = false;
std::chrono::steady_clock::time_point LastPump;
constexpr unsigned kPumpCheckEvery = 64;  // tokens between looks at the clock

TIdentList& Keywords()
{
  static TIdentList Table = [] {
    struct TEntry {
      const char* Name;
      Integer Id;
    };
    static constexpr TEntry Entries[] = {
        {"Program", kwProgram}, {"Label", kwLabel}, {"Goto", kwGoto}, {"Var", kwVar}, {"Begin", kwBegin},
        {"End", kwEnd}, {"And", kwAnd}, {"Or", kwOr}, {"Xor", kwXor}, {"Not", kwNot}, {"Shl", kwShl},
        {"Shr", kwShr}, {"Div", kwDiv}, {"Mod", kwMod}, {"True", kwTrue}, {"False", kwFalse}, {"If", kwIf},
        {"then", kwThen}, {"else", kwElse}, {"While", kwWhile}, {"Repeat", kwRepeat}, {"Until", kwUntil},
        {"For", kwFor}, {"To", kwTo}, {"DownTo", kwDownTo}, {"Do", kwDo}, {"Nil", kwNil},
        {"initialization", kwInitialization}, {"finalization", kwFinalization}, {"class", kwClass},
        {"type", kwType}, {"constructor", kwConstructor}, {"destructor", kwDestructor}, {"uses", kwUses},
        {"unit", kwUnit}, {"interface", kwInterface}, {"implementation", kwImplementation},
        {"procedure", kwProcedure}, {"private", kwPrivate}, {"public", kwPublic}, {"protected", kwProtected},
        {"published", kwPublished}, {"function", kwFunction}, {"const", kwConst}, {"property", kwProperty},
        {"virtual", kwVirtual}, {"override", kwOverride}, {"dynamic", kwDynamic}, {"record", kwRecord},
        {"forward", kwForward}, {"index", kwIndex}, {"read", kwRead}, {"write", kwWrite},
        {"stored", kwStored}, {"default", kwDefault}, {"abstract", kwAbstract}, {"stdcall", kwStdcall}};
    static_assert(std::size(Entries) == 57);
    TIdentList List;
    for (const TEntry& E : Entries) {
      TIdentListItem Item;
      Item.Value = E.Id;
      List.Add(UpperCase(E.Name), std::move(Item));
    }
    return List;
  }();
  return Table;
}

bool IsBlank(unsigned char C) { return C >= 1 && C <= 32; }

bool IsSymbol(unsigned char C)
{
  switch (C) {
    case '#': case '$': case '%': case '&': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case '/': case ':': case ';': case '<': case '=': case '>': case '@': case '[': case ']':
    case '^': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool IsWordEnd(unsigned char C)
{
  return C <= 32 || (C >= 34 && C <= 47) || (C >= 58 && C <= 62) || C == '@' || C == '[' || C == ']' ||
         C == '^' || (C >= 123 && C <= 126);
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'A' && C <= 'F'); }

// Letters are those of the Windows code page once upper-cased: A-Z, '_' and the code points 192-223. The
// text is UTF-8, where those are 0xC3 followed by 0x80-0x9F; upper-casing maps 0xC3 0xA0-0xBE (but the
// division sign 0xB7) down by 0x20.
void UpperCaseWord(String& W)
{
  for (size_t I = 0; I < W.size(); ++I) {
    unsigned char C = static_cast<unsigned char>(W[I]);
    if (C >= 'a' && C <= 'z') {
      W[I] = char(C - 32);
    } else if (C == 0xC3 && I + 1 < W.size()) {
      unsigned char N = static_cast<unsigned char>(W[I + 1]);
      if (N >= 0xA0 && N <= 0xBE && N != 0xB7) W[I + 1] = char(N - 0x20);
      ++I;
    }
  }
}

// The length of the identifier character at W[I] (1, or 2 for a letter of the code page), 0 when none.
size_t IdentCharAt(const String& W, size_t I, bool First)
{
  unsigned char C = static_cast<unsigned char>(W[I]);
  if ((C >= 'A' && C <= 'Z') || C == '_' || (!First && IsDigit(char(C)))) return 1;
  if (C == 0xC3 && I + 1 < W.size()) {
    unsigned char N = static_cast<unsigned char>(W[I + 1]);
    if (N >= 0x80 && N <= 0x9F) return 2;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIdentList

TIdentListItem& TIdentList::Add(const String& Name, TIdentListItem Item)
{
  return FItems.try_emplace(Name, std::move(Item)).first->second;
}

TIdentListItem* TIdentList::Find(std::string_view Name) noexcept
{
  auto It = FItems.find(Name);
  return It == FItems.end() ? nullptr : &It->second;
}

const TIdentListItem* TIdentList::Find(std::string_view Name) const noexcept
{
  auto It = FItems.find(Name);
  return It == FItems.end() ? nullptr : &It->second;
}

std::vector<String> TIdentList::Names() const
{
  std::vector<String> Result;
  Result.reserve(FItems.size());
  for (const auto& Entry : FItems) Result.push_back(Entry.first);
  std::sort(Result.begin(), Result.end());
  return Result;
}

const TIdentList& KeywordTable() { return Keywords(); }

void RegisterKeyword(const String& Name, Integer Id)
{
  TIdentListItem Item;
  Item.Value = Id;
  Keywords().Add(UpperCase(Name), std::move(Item));
}

bool CompilerPumpingMessages() noexcept { return Pumping; }

Variant THalToken::Value() const
{
  if (Kind == tokConstant) return Variant(Index);
  if (Kind > 0 && Kind < 256) return Variant(0);
  if (Kind == tokEnd) return Variant(0);
  return Variant(Text);
}

// ---------------------------------------------------------------------------------------------------
// THalScanner

THalScanner::THalScanner(String Source) : FSource(std::move(Source))
{
  FLength = Integer(std::min<size_t>(FSource.size(), 0x7FFFFFFF));
  auto Zero = FSource.find('\0');
  if (Zero != String::npos && Integer(Zero) < FLength) FLength = Integer(Zero);
}

void THalScanner::Error(const String& Msg) const
{
  throw ECompilerError(Format(occonst::LoadStr(occonst::SSyntaxError), {IntToStr(FLine), "\r\n" + Msg}),
                       FLine);
}

char THalScanner::NextChar() noexcept
{
  if (FPos >= FLength) {
    FPos = FLength + 1;
    return 0;
  }
  char C = FSource[size_t(FPos++)];
  if (C == '\n') ++FLine;
  return C;
}

char THalScanner::LookChar() const noexcept
{
  return FPos < FLength ? FSource[size_t(FPos)] : '\0';
}

void THalScanner::StepBack(Integer N) noexcept
{
  for (; N > 0 && FPos > 0; --N) {
    if (FPos <= FLength && FSource[size_t(FPos - 1)] == '\n') --FLine;
    --FPos;
  }
}

void THalScanner::SetPosition(Integer Pos) noexcept
{
  Pos = std::clamp(Pos, 0, FLength);
  FLine = 1 + Integer(std::count(FSource.begin(), FSource.begin() + Pos, '\n'));
  FPos = Pos;
  FPeekFrom = -1;
}

void THalScanner::LineAndColumn(Integer& Line, Integer& Column) const noexcept
{
  Line = FLine;
  Integer P = std::min(FPos, FLength);
  Integer Start = P;
  while (Start > 0 && FSource[size_t(Start - 1)] != '\n' && FSource[size_t(Start - 1)] != '\r') --Start;
  Column = P - Start + 1;
}

void THalScanner::PumpMessages()
{
  if (!CompilerProcessMessages || Pumping) return;
  if (FPumpCountdown-- != 0) return;
  FPumpCountdown = kPumpCheckEvery;
  auto Now = std::chrono::steady_clock::now();
  if (Now - LastPump < std::chrono::milliseconds(kPumpIntervalMs)) return;
  Pumping = true;
  struct TReset {
    ~TReset()
    {
      Pumping = false;
      LastPump = std::chrono::steady_clock::now();
    }
  } Reset;
  CompilerProcessMessages();
}

const THalToken& THalScanner::GetToken()
{
  if (FPeekFrom == FPos) {
    // The token was read ahead from here: take it as it was read.
    FCurrent = 1 - FCurrent;
    FPos = FPeekTo;
    FLine = FPeekLine;
    FPeekFrom = -1;
  } else {
    Scan(FTokens[FCurrent]);
  }
  return FTokens[FCurrent];
}

const THalToken& THalScanner::PeekToken()
{
  THalToken& Ahead = FTokens[1 - FCurrent];
  if (FPeekFrom == FPos) return Ahead;
  Integer From = FPos, Line = FLine;
  FPeekFrom = -1;
  Scan(Ahead);
  FPeekTo = FPos;
  FPeekLine = FLine;
  FPos = From;
  FLine = Line;
  FPeekFrom = From;
  return Ahead;
}

void THalScanner::Scan(THalToken& T)
{
  PumpMessages();
  T.Index = 0;
  T.Text.clear();
  for (;;) {
    char C;
    do C = NextChar();
    while (IsBlank(static_cast<unsigned char>(C)));

    if ((C == '/' || C == '-') && LookChar() == C) {  // a line comment, "//" or "--"
      do C = NextChar();
      while (static_cast<unsigned char>(C) >= 32);
      if (C == 0) {
        T.Kind = tokEnd;
        return;
      }
      continue;
    }
    if ((C == '(' || C == '/') && LookChar() == '*') {
      NextChar();
      SkipBlockComment(C);
      continue;
    }
    if (C == '{') {
      do C = NextChar();
      while (C != '}' && C != 0);
      if (C == 0) Error(occonst::LoadStr(occonst::SEofInComment));
      continue;
    }
    if (IsSymbol(static_cast<unsigned char>(C))) {
      T.Kind = static_cast<unsigned char>(C);
      FHex = C == '$';
      return;
    }
    if (C == 0) {
      T.Kind = tokEnd;
      return;
    }
    if (C == '"' || C == '\'') {
      ScanString(T, C);
      return;
    }
    ScanWord(T, C);
    return;
  }
}

void THalScanner::SkipBlockComment(char Opener)
{
  char Closer = Opener == '(' ? ')' : '/';
  for (;;) {
    char C = NextChar();
    if (C == 0) Error(occonst::LoadStr(occonst::SEofInComment));
    if (C == '*' && LookChar() == Closer) {
      NextChar();
      return;
    }
  }
}

// A quote written twice inside the literal stands for one quote character, as in Pascal.
void THalScanner::ScanString(THalToken& T, char Quote)
{
  T.Kind = tokString;
  for (;;) {
    Integer Start = FPos;
    const char* Base = FSource.data();
    const void* Found = Start < FLength ? std::memchr(Base + Start, Quote, size_t(FLength - Start)) : nullptr;
    if (!Found) {
      FPos = FLength;
      FLine += Integer(std::count(Base + Start, Base + FLength, '\n'));
      Error(occonst::LoadStr(occonst::SEofInString));
    }
    Integer End = Integer(static_cast<const char*>(Found) - Base);
    FLine += Integer(std::count(Base + Start, Base + End, '\n'));
    T.Text.append(Base + Start, size_t(End - Start));
    FPos = End + 1;
    if (LookChar() != Quote) return;
    T.Text += Quote;
    NextChar();
  }
}

void THalScanner::ScanWord(THalToken& T, char First)
{
  T.Text += First;
  for (;;) {
    char C = NextChar();
    if (IsWordEnd(static_cast<unsigned char>(C))) {
      StepBack(1);
      break;
    }
    T.Text += C;
  }
  UpperCaseWord(T.Text);
  const String& W = T.Text;
  if (size_t N = IdentCharAt(W, 0, true)) {
    for (size_t I = N; I < W.size(); I += N)
      if ((N = IdentCharAt(W, I, false)) == 0)
        Error(Format(occonst::LoadStr(occonst::SBadIdentifierName), {W}));
    if (const TIdentListItem* Keyword = Keywords().Find(W)) {
      T.Kind = Keyword->Value;
      return;
    }
    Integer Const = FindConstUpper(W);
    if (Const >= 0) {
      T.Kind = tokConstant;
      T.Index = Const;
      return;
    }
    T.Kind = tokIdentifier;
    return;
  }
  if (W.size() >= 2 && W[1] == 'X') {
    T.Kind = tokHexNumber;
    T.Text.erase(0, 2);
    return;
  }
  for (char C : W)
    if (!(IsDigit(C) || (FHex && IsHexDigit(C)))) Error(Format(occonst::LoadStr(occonst::SBadIdentifier), {W}));
  T.Kind = tokNumber;
}
