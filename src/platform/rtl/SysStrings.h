#pragma once
// SysUtils string routines and integer/boolean conversions. Strings are UTF-8; the "Ansi" routines
// handle every character, the plain ones only ASCII letters, as in the class library.
#include <type_traits>

#include "platform/rtl/System.h"

String UpperCase(const String& S);
String LowerCase(const String& S);
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);
// Ordinal comparisons: < 0, 0 or > 0.
Integer CompareStr(const String& A, const String& B);
Integer CompareText(const String& A, const String& B);  // ASCII letters ignoring case
bool SameStr(const String& A, const String& B);
bool SameText(const String& A, const String& B);
Integer AnsiCompareStr(const String& A, const String& B);
Integer AnsiCompareText(const String& A, const String& B);
bool AnsiSameText(const String& A, const String& B);
bool AnsiSameStr(const String& A, const String& B);

String Trim(const String& S);       // control characters and blanks, as the class library
String TrimLeft(const String& S);
String TrimRight(const String& S);
String QuotedStr(const String& S);  // 'it''s'
String AnsiQuotedStr(const String& S, char Quote);
// Reads a quoted string at Src, which must start with Quote, doubled quotes standing for one; leaves Src
// after the closing quote (or at the end). Returns '' and leaves Src alone when Src does not start with Quote.
String AnsiExtractQuotedStr(const char*& Src, char Quote);
String AnsiDequotedStr(const String& S, char Quote);
bool IsValidIdent(const String& Ident);

enum TReplaceFlag : Byte { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = Byte;
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags);
enum TTextLineBreakStyle { tlbsLF, tlbsCRLF };
String AdjustLineBreaks(const String& S, TTextLineBreakStyle Style = tlbsCRLF);

String IntToStr(Int64 Value);
// Upper case, at least Digits digits. A negative value shows its two's complement in the width of its
// type, as the class library's Integer and Int64 overloads do: IntToHex(-1, 1) is 'FFFFFFFF'.
String IntToHex(Int64 Value, Integer Digits);
String IntToHex(Integer Value, Integer Digits);
template <typename T>
  requires std::is_integral_v<T>
String IntToHex(T Value, Integer Digits)
{
  if constexpr (sizeof(T) <= sizeof(Integer))
    return IntToHex(Integer(Value), Digits);
  else
    return IntToHex(Int64(Value), Digits);
}
// Decimal, or hexadecimal after '$' or '0x'; leading blanks are allowed, trailing ones not. EConvertError when not valid.
Integer StrToInt(const String& S);
Integer StrToIntDef(const String& S, Integer Default);
bool TryStrToInt(const String& S, Integer& Value);
Int64 StrToInt64(const String& S);
Int64 StrToInt64Def(const String& S, Int64 Default);
bool TryStrToInt64(const String& S, Int64& Value);

// '-1'/'0', or 'True'/'False' with UseBoolStrs.
String BoolToStr(bool B, bool UseBoolStrs = false);
bool StrToBool(const String& S);
bool TryStrToBool(const String& S, bool& Value);

// Text encodings at the boundaries: UTF-16 for the Windows API, Windows-1252 for single-byte stored text.
// Malformed UTF-8 becomes U+FFFD, never an error.
WideString Utf8ToWide(const String& S);
String WideToUtf8(const WideString& S);
String Utf8ToWin1252(const String& S);  // characters with no Windows-1252 byte become '?'
String Win1252ToUtf8(const String& S);
bool IsAscii(const String& S);
// C written as UTF-8 at the end of Out.
void AppendUtf8(String& Out, char32_t C);
// Characters of UTF-8 text: a byte that does not start a complete sequence is a character of its own, so
// text that is not valid UTF-8 still splits into characters and keeps its bytes.
// The length in bytes of the character starting at S[Index] (1 at or past the end).
Integer Utf8CharLength(const String& S, size_t Index);
Integer Utf8CharCount(const String& S);
// The first Count characters of S (all of S when it has no more).
String Utf8Left(const String& S, Integer Count);
