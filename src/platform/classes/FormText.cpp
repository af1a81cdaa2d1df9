#include "platform/classes/FormText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {
constexpr size_t LineLength = 64;    // characters of a string per text line
constexpr size_t BytesPerLine = 32;  // bytes of binary data per text line
constexpr size_t MaxShortString = 255;
constexpr size_t MaxResName = 255;
constexpr Byte RtRcData = 10;
constexpr Word FormResFlags = 0x1030;  // moveable, pure, discardable

const TFormatSettings& Dot()
{
  static const TFormatSettings Settings;  // a point, whatever the user's settings
  return Settings;
}

// The value of the real Text (digits without suffix) as the text form stores a real of Type: 0 an
// extended, 's' a single, 'd' a date (a double), each rounded once from the digits where the type allows.
// False when Text is no number or the value lies beyond the type's range.
bool TextToReal(const String& Text, char Type, Extended& Value)
{
  if (Type == 'd' || Type == 's') {
    double D = 0;
    if (!TryStrToFloat(Text, D, Dot()) || !std::isfinite(D)) return false;
    if (Type == 's' && std::fabs(D) >= 0x1.ffffffp127) return false;  // rounds beyond the largest single
    Value = Type == 's' ? Extended(float(D)) : Extended(D);
    return true;
  }
  return TryStrToFloat(Text, Value, Dot()) && std::isfinite(Value);
}

// Whether Text reads back as Value, bit for bit, as a real of Type (TextToReal).
bool ReadsBack(const String& Text, char Type, Extended Value)
{
  Extended Read = 0;
  if (!TextToReal(Text, Type, Read)) return false;
  Byte A[10], B[10];
  WriteExtended10(Read, A);
  WriteExtended10(Value, B);
  return std::memcmp(A, B, 10) == 0;
}

// Value with Precision significant digits: in fixed notation with at least 18 decimals where its point
// lies near the digits, else in scientific notation (d.dddE-x).
String DigitsText(Extended Value, int Precision)
{
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.*Le", Precision - 1, Value);
  String Text = Buf, Digits;
  size_t E = Text.find('e');
  for (size_t I = 0; I < E; ++I)
    if (Text[I] >= '0' && Text[I] <= '9') Digits += Text[I];
  int Exponent = std::atoi(Text.c_str() + E + 1);  // of the first digit
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  String Out = Value < 0 ? "-" : "";
  if (Exponent >= -5 && Exponent < 18) {
    if (Exponent < 0) {
      Out += "0." + String(size_t(-Exponent - 1), '0') + Digits;
    } else {
      if (Digits.size() <= size_t(Exponent) + 1) Digits.append(size_t(Exponent) + 2 - Digits.size(), '0');
      Out += Digits.substr(0, size_t(Exponent) + 1) + '.' + Digits.substr(size_t(Exponent) + 1);
    }
    size_t Decimals = Out.size() - Out.find('.') - 1;
    if (Decimals < 18) Out.append(18 - Decimals, '0');
    return Out;
  }
  Out += Digits.substr(0, 1);
  if (Digits.size() > 1) Out += '.' + Digits.substr(1);
  return Out + 'E' + IntToStr(Exponent);
}

// An extended as the class library's later versions write it: 18 significant digits in fixed notation
// with 18 decimals ("255.000000000000000000"), so that a whole number stays a real. Where that gives back
// another value (a tiny one, or one whose 64 bits need more digits), as many digits as it takes (21
// always do), so that a form read and written keeps its numbers bit for bit.
String ExtendedText(Extended Value)
{
  if (!std::isfinite(Value)) return FloatToStr(Value, Dot());  // no text reads these back
  if (Value == 0) return std::signbit(Value) ? "-0.000000000000000000" : "0.000000000000000000";
  String Text = FloatToStrF(Value, ffFixed, 18, 18, Dot());
  for (int Precision = 18; !ReadsBack(Text, 0, Value) && Precision <= 21; ++Precision)
    Text = DigitsText(Value, Precision);
  return Text;
}

// A single or a date as the class library writes them, in its general format with 15 digits and a
// suffix ("0.5s", "36526.25d"); with more digits where 15 give back another value.
String ShortRealText(Extended Value, char Type)
{
  if (!std::isfinite(Value)) return FloatToStr(Value, Dot()) + Type;
  String Text = FloatToStr(Value, Dot());
  for (int Precision = 16; !ReadsBack(Text, Type, Value) && Precision <= 18; ++Precision)
    Text = FloatToStrF(Value, ffGeneral, Precision, 0, Dot());
  return Text + Type;
}

void WriteAll(TStream& Output, const String& Data)
{
  constexpr size_t Chunk = size_t(1) << 30;
  for (size_t Done = 0; Done < Data.size(); Done += Chunk)
    Output.WriteBuffer(Data.data() + Done, Integer(std::min(Chunk, Data.size() - Done)));
}

// Little-endian numbers in a byte string.
template <typename T>
void AppendLE(String& Out, T Value)
{
  unsigned char Bytes[sizeof(T)];
  std::memcpy(Bytes, &Value, sizeof(T));  // both targets are little-endian
  Out.append(reinterpret_cast<const char*>(Bytes), sizeof(T));
}

// ---------------------------------------------------------------------------------------------------
// Binary to text

// Reads the binary stream through a buffer; the bytes it has read ahead are given back by Finish.
// Every length read from the stream is checked against what the stream still holds before anything is
// allocated for it.
class TBinaryReader {
public:
  explicit TBinaryReader(TStream& Stream) : FStream(Stream), FStart(Stream.Position())
  {
    FLeft = std::max<Int64>(Stream.Size() - FStart, 0);
  }

  // The stream's position at the byte being read, and at the start of the latest read: where a damaged
  // stream went wrong.
  Int64 Offset() const { return FStart + FUsed + Int64(FPos); }
  Int64 LastRead() const { return FLastRead; }

  // Returns the bytes read ahead to the stream, leaving it just after the last byte used.
  void Finish()
  {
    if (FEnd > FPos) FStream.Seek(-Int64(FEnd - FPos), soFromCurrent);
    FPos = FEnd;
  }

  Int64 Remaining() const { return Int64(FEnd - FPos) + FLeft; }

  Byte PeekByte()
  {
    if (FPos == FEnd) {
      FLastRead = Offset();
      Fill();
    }
    return FBuffer[FPos];
  }

  Byte ReadByte()
  {
    FLastRead = Offset();
    Byte B = PeekByte();
    ++FPos;
    return B;
  }

  void ReadBytes(void* Dest, size_t Count)
  {
    FLastRead = Offset();
    auto* Out = static_cast<Byte*>(Dest);
    while (Count > 0) {
      if (FPos == FEnd) Fill();
      size_t N = std::min(Count, FEnd - FPos);
      std::memcpy(Out, FBuffer + FPos, N);
      FPos += N;
      Out += N;
      Count -= N;
    }
  }

  template <typename T>
  T Read()
  {
    T Value;
    ReadBytes(&Value, sizeof(T));  // both targets are little-endian
    return Value;
  }

  // A length that precedes ElementSize-byte elements: EReadError unless the stream holds them all.
  size_t ReadLength(size_t ElementSize)
  {
    Integer Count = Read<Integer>();
    FLastRead = Offset();  // where the elements should be
    if (Count < 0) {
      FLastRead -= 4;
      throw EReadError(SysConst::SInvalidImage);
    }
    if (Int64(Count) * Int64(ElementSize) > Remaining()) throw EReadError(SysConst::SReadError);
    return size_t(Count);
  }

  String ReadChars(size_t Count)
  {
    FLastRead = Offset();
    if (Int64(Count) > Remaining()) throw EReadError(SysConst::SReadError);
    String S(Count, '\0');
    ReadBytes(S.data(), Count);
    return S;
  }

  TValueType ReadValue()
  {
    Byte B = ReadByte();
    if (B > vaUTF8String) throw EReadError(SysConst::SInvalidPropertyValue);
    return TValueType(B);
  }

  bool EndOfList() { return PeekByte() == vaNull; }

  void ReadListEnd()
  {
    if (ReadByte() != vaNull) throw EReadError(SysConst::SInvalidImage);
  }

  String ReadStr() { return ReadChars(ReadByte()); }

  // An integer of value type Type, which must be one.
  Int64 ReadInteger(TValueType Type)
  {
    switch (Type) {
      case vaInt8: return Read<int8_t>();
      case vaInt16: return Read<int16_t>();
      case vaInt32: return Read<int32_t>();
      case vaInt64: return Read<int64_t>();
      default: throw EReadError(SysConst::SInvalidPropertyValue);
    }
  }

private:
  void Fill()
  {
    Integer N = FStream.Read(FBuffer, Integer(sizeof(FBuffer)));
    if (N <= 0) throw EReadError(SysConst::SReadError);
    FUsed += Int64(FEnd);
    FPos = 0;
    FEnd = size_t(N);
    FLeft = std::max<Int64>(FLeft - N, 0);
  }

  TStream& FStream;
  Int64 FStart;     // the stream's position at the first byte
  Int64 FUsed = 0;  // bytes before the buffer
  Int64 FLastRead = 0;
  Byte FBuffer[4096];
  size_t FPos = 0, FEnd = 0;
  Int64 FLeft = 0;  // bytes in the stream after the buffer
};

class TBinaryToText {
public:
  explicit TBinaryToText(TStream& Input) : FReader(Input) {}

  // The text of the object; EReadError naming the byte where the stream is damaged.
  String Convert()
  {
    try {
      char Signature[4];
      FReader.ReadBytes(Signature, 4);
      if (std::memcmp(Signature, FilerSignature, 4) != 0) throw EReadError(SysConst::SInvalidImage);
      ConvertObject();
    } catch (const EReadError& E) {
      throw EReadError(Format(SysConst::SAtByte, {E.Message(), FReader.LastRead()}));
    }
    FReader.Finish();
    return std::move(FOut);
  }

  // The resource header of a binary form file (TStream::ReadResHeader): the size of the data it gives.
  Cardinal ConvertResourceHeader()
  {
    auto Damaged = [&] {
      throw EInvalidImage(Format(SysConst::SAtByte, {SysConst::SInvalidImage, FReader.LastRead()}));
    };
    try {
      if (FReader.ReadByte() != 0xFF || FReader.ReadByte() != RtRcData || FReader.ReadByte() != 0) Damaged();
      for (size_t Length = 0; FReader.ReadByte() != 0; ++Length)
        if (Length == MaxResName) Damaged();
      FReader.Read<Word>();  // the memory flags
      Cardinal Size = FReader.Read<Cardinal>();
      FReader.Finish();
      return Size;
    } catch (const EReadError& E) {
      throw EReadError(Format(SysConst::SAtByte, {E.Message(), FReader.LastRead()}));
    }
  }

private:
  void WriteIndent() { FOut.append(size_t(FNesting) * 2, ' '); }

  void NewLine()
  {
    FOut += "\r\n";
    WriteIndent();
  }

  void Enter()
  {
    if (++FDepth > MaxFormNesting) throw EReadError(Format(SysConst::SNestingTooDeep, {MaxFormNesting}));
  }

  // Object -> [Prefix] ClassName ObjectName Property* vaNull Object* vaNull
  void ConvertObject()
  {
    Enter();
    Byte Flags = 0;
    std::optional<Int64> Position;
    Byte Prefix = FReader.PeekByte();
    if ((Prefix & 0xF0) == 0xF0) {
      FReader.ReadByte();
      Flags = Prefix & 0x0F;
      if (Flags & ~(ffInherited | ffChildPos | ffInline)) throw EReadError(SysConst::SInvalidImage);
      if (Flags & ffChildPos) {
        TValueType Type = FReader.ReadValue();
        if (Type != vaInt8 && Type != vaInt16 && Type != vaInt32) throw EReadError(SysConst::SInvalidPropertyValue);
        Position = FReader.ReadInteger(Type);
      }
    }
    String ClassName = FReader.ReadStr();
    String ObjectName = FReader.ReadStr();

    WriteIndent();
    // Both flags cannot be written; inherited wins, as in the class library.
    FOut += (Flags & ffInherited) ? "inherited " : (Flags & ffInline) ? "inline " : "object ";
    if (!ObjectName.empty()) FOut += ObjectName + ": ";
    FOut += ClassName;
    if (Position) FOut += " [" + IntToStr(*Position) + "]";
    FOut += "\r\n";

    ++FNesting;
    while (!FReader.EndOfList()) ConvertProperty();
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject();
    FReader.ReadListEnd();
    --FNesting;
    WriteIndent();
    FOut += "end\r\n";
    --FDepth;
  }

  void ConvertProperty()
  {
    WriteIndent();
    FOut += FReader.ReadStr();
    FOut += " = ";
    ConvertValue();
    FOut += "\r\n";
  }

  void ConvertValue()
  {
    TValueType Type = FReader.ReadValue();
    switch (Type) {
      case vaList: ConvertList(); break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: FOut += IntToStr(FReader.ReadInteger(Type)); break;
      case vaExtended: {
        Byte Bytes[10];
        FReader.ReadBytes(Bytes, 10);
        FOut += ExtendedText(ReadExtended10(Bytes));
        break;
      }
      case vaSingle: FOut += ShortRealText(FReader.Read<float>(), 's'); break;
      // The class library writes the scaled integer through a real; the digits themselves are exact
      // where that would overflow or round.
      case vaCurrency: FOut += IntToStr(FReader.Read<int64_t>()) + 'c'; break;
      case vaDate: FOut += ShortRealText(FReader.Read<double>(), 'd'); break;
      case vaString: WriteQuoted(FReader.ReadStr()); break;
      case vaLString: WriteQuoted(FReader.ReadChars(FReader.ReadLength(1))); break;
      case vaWString: {
        WideString S(FReader.ReadLength(2), u'\0');
        FReader.ReadBytes(S.data(), S.size() * 2);
        WriteQuoted(S);
        break;
      }
      case vaUTF8String: WriteQuoted(Utf8ToWide(FReader.ReadChars(FReader.ReadLength(1)))); break;
      case vaIdent: FOut += FReader.ReadStr(); break;
      case vaFalse: FOut += "False"; break;
      case vaTrue: FOut += "True"; break;
      case vaNil: FOut += "nil"; break;
      case vaNull: FOut += "Null"; break;  // a Variant property holding Null; a list has ended before
      case vaBinary: ConvertBinary(); break;
      case vaSet: ConvertSet(); break;
      case vaCollection: ConvertCollection(); break;
    }
  }

  // '(' Value* ')', each value on a line of its own
  void ConvertList()
  {
    Enter();
    FOut += '(';
    ++FNesting;
    while (!FReader.EndOfList()) {
      NewLine();
      ConvertValue();
    }
    FReader.ReadListEnd();
    --FNesting;
    FOut += ')';
    --FDepth;
  }

  void ConvertSet()
  {
    FOut += '[';
    for (bool First = true;; First = false) {
      String Element = FReader.ReadStr();
      if (Element.empty()) break;
      if (!First) FOut += ", ";
      FOut += Element;
    }
    FOut += ']';
  }

  // '<' ('item' ['[' Order ']'] Property* 'end')* '>'
  void ConvertCollection()
  {
    Enter();
    FOut += '<';
    ++FNesting;
    while (!FReader.EndOfList()) {
      NewLine();
      FOut += "item";
      Byte Next = FReader.PeekByte();
      if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
        FOut += " [" + IntToStr(FReader.ReadInteger(FReader.ReadValue())) + "]";
      if (FReader.ReadValue() != vaList) throw EReadError(SysConst::SInvalidPropertyValue);
      FOut += "\r\n";
      ++FNesting;
      while (!FReader.EndOfList()) ConvertProperty();
      FReader.ReadListEnd();
      --FNesting;
      WriteIndent();
      FOut += "end";
    }
    FReader.ReadListEnd();
    --FNesting;
    FOut += '>';
    --FDepth;
  }

  void ConvertBinary()
  {
    static const char Hex[] = "0123456789ABCDEF";
    size_t Count = FReader.ReadLength(1);
    FOut += '{';
    ++FNesting;
    Byte Line[BytesPerLine];
    while (Count > 0) {
      NewLine();
      size_t N = std::min(Count, BytesPerLine);
      FReader.ReadBytes(Line, N);
      for (size_t I = 0; I < N; ++I) {
        FOut += Hex[Line[I] >> 4];
        FOut += Hex[Line[I] & 15];
      }
      Count -= N;
    }
    --FNesting;
    FOut += '}';
  }

  // A string as quoted runs of printable characters and #nnn for the others, split into lines of
  // LineLength characters joined by '+'. Single-byte strings keep their bytes; in wide strings every
  // character above 127 is written by number.
  template <typename TStr>
  void WriteQuoted(const TStr& S)
  {
    constexpr bool Wide = sizeof(S[0]) == 2;
    auto Code = [&](size_t I) -> unsigned {
      if constexpr (Wide)
        return unsigned(S[I]);
      else
        return unsigned(Byte(S[I]));
    };
    auto Plain = [&](unsigned C) { return C >= ' ' && C != '\'' && (!Wide || C <= 127); };

    const size_t L = S.size();
    if (L == 0) {
      FOut += "''";
      return;
    }
    ++FNesting;
    if (L > LineLength) NewLine();
    size_t I = 0, K = 0;  // K: the first character of the current line
    while (I < L) {
      unsigned C = Code(I);
      if (Plain(C)) {
        FOut += '\'';
        do {
          FOut += char(Code(I));
          ++I;
        } while (I < L && Plain(Code(I)) && I - K < LineLength);
        FOut += '\'';
      } else {
        FOut += '#';
        FOut += IntToStr(C);
        ++I;
      }
      if (I - K >= LineLength && I < L) {
        FOut += " +";
        NewLine();
        K = I;
      }
    }
    --FNesting;
  }

  TBinaryReader FReader;
  String FOut;
  Integer FNesting = 0;  // indentation level
  Integer FDepth = 0;    // objects, lists and collections entered
};

// ---------------------------------------------------------------------------------------------------
// Text to binary

enum TToken : int { toEOF = -1, toSymbol = -2, toString = -3, toInteger = -4, toFloat = -5 };

// A string value of the text form: the bytes of its quoted runs, taken as single-byte characters, and
// the characters given by number. One numbered above 127 can only come from a wide string.
struct TTextString {
  WideString Units;
  std::vector<bool> Raw;  // the unit is a byte of a quoted run
  bool Wide = false;

  void Append(const TTextString& S)
  {
    Units += S.Units;
    Raw.insert(Raw.end(), S.Raw.begin(), S.Raw.end());
    Wide = Wide || S.Wide;
  }
};

bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
int HexValue(char C)
{
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The text at a stream's position, read from the stream only as far as the parser looks (and a little
// ahead): converting one object of many in a row costs what its own text does, not what follows it.
class TTextSource {
public:
  explicit TTextSource(TStream& Stream) : FStream(Stream), FStart(Stream.Position()) {}

  // The character at Pos, counted from the start; NUL past the end of the stream.
  char operator[](size_t Pos)
  {
    while (Pos >= FText.size())
      if (!ReadMore()) return '\0';
    return FText[Pos];
  }

  // The Count characters from Pos, all of which have been looked at.
  String Substr(size_t Pos, size_t Count) const { return FText.substr(Pos, Count); }

  // Leaves the stream at Pos.
  void SeekTo(size_t Pos) { FStream.SetPosition(FStart + Int64(Pos)); }

private:
  // Reads as much again as has been read, from 4 KB up to 1 MB at a time.
  bool ReadMore()
  {
    if (FEnded) return false;
    const size_t Old = FText.size();
    const size_t Chunk = std::clamp<size_t>(Old, size_t(4) << 10, size_t(1) << 20);
    FText.resize(Old + Chunk);
    Integer N = FStream.Read(FText.data() + Old, Integer(Chunk));
    FText.resize(Old + size_t(std::max(N, 0)));
    FEnded = N <= 0;
    return !FEnded;
  }

  TStream& FStream;
  Int64 FStart;
  String FText;  // what has been read so far
  bool FEnded = false;
};

// The tokens of the text form, with the line each one is on.
class TParser {
public:
  explicit TParser(TTextSource& Source) : FSrc(Source) { NextToken(); }

  int Token() const { return FToken; }
  const String& TokenString() const { return FText; }
  const TTextString& TokenText() const { return FString; }
  char FloatType() const { return FFloatType; }
  size_t TokenStart() const { return FTokenStart; }

  [[noreturn]] void Error(const String& Message) const
  {
    throw EParserError(Format(SysConst::SParseError, {Message, FTokenLine}));
  }

  void CheckToken(int Expected) const
  {
    if (FToken == Expected) return;
    switch (Expected) {
      case toSymbol: Error(SysConst::SIdentifierExpected);
      case toString: Error(SysConst::SStringExpected);
      case toInteger:
      case toFloat: Error(SysConst::SNumberExpected);
      default: Error(Format(SysConst::SCharExpected, {String(1, char(Expected))}));
    }
  }

  bool TokenSymbolIs(const char* S) const { return FToken == toSymbol && SameText(FText, S); }

  Int64 TokenInt() const
  {
    UInt64 Value = 0;
    const char* P = FText.c_str();
    if (*P == '$') {
      for (++P; *P; ++P) {
        if (Value >> 60) Error(SysConst::SInvalidNumber);
        Value = Value << 4 | UInt64(HexValue(*P));
      }
      return Int64(Value);
    }
    bool Negative = *P == '-';
    if (Negative) ++P;
    for (; *P; ++P) {
      if (Value > (UInt64(1) << 63) / 10) Error(SysConst::SInvalidNumber);
      Value = Value * 10 + UInt64(*P - '0');
    }
    if (Value > (UInt64(1) << 63) - (Negative ? 0 : 1)) Error(SysConst::SInvalidNumber);
    return Negative ? Int64(0 - Value) : Int64(Value);
  }

  // The real token's value, read as its suffix's type stores it.
  Extended TokenFloat() const
  {
    Extended Value = 0;
    String Digits = FFloatType ? FText.substr(0, FText.size() - 1) : FText;
    if (!TextToReal(Digits, FFloatType == 'c' ? 0 : FFloatType, Value)) Error(SysConst::SInvalidNumber);
    return Value;
  }

  void NextToken()
  {
    SkipBlanks();
    FTokenStart = FPos;
    FTokenLine = FLine;
    FText.clear();
    FFloatType = 0;
    if (AtEnd()) {
      FToken = toEOF;
      return;
    }
    char C = FSrc[FPos];
    if (IsIdentStart(C)) {
      while (!AtEnd() && IsIdentChar(FSrc[FPos])) ++FPos;
      FToken = toSymbol;
    } else if (C == '\'' || C == '#') {
      ScanString();
      FToken = toString;
    } else if (C == '$') {
      ++FPos;
      if (AtEnd() || HexValue(FSrc[FPos]) < 0) Error(SysConst::SInvalidNumber);
      while (!AtEnd() && HexValue(FSrc[FPos]) >= 0) ++FPos;
      FToken = toInteger;
    } else if (IsDigit(C) || (C == '-' && IsDigit(FSrc[FPos + 1]))) {
      ScanNumber();
    } else {
      ++FPos;
      FToken = Byte(C);
    }
    if (FToken != toString) FText = FSrc.Substr(FTokenStart, FPos - FTokenStart);
  }

  // The bytes of a binary value, the '{' being the current token: pairs of hexadecimal digits up to '}',
  // blanks allowed between pairs. Moves to the token after '}'.
  String HexToBinary()
  {
    String Data;
    SkipBlanks();
    while (!AtEnd() && FSrc[FPos] != '}') {
      int Hi = HexValue(FSrc[FPos]);
      int Lo = HexValue(FSrc[FPos + 1]);
      if (Hi < 0 || Lo < 0) {
        FTokenLine = FLine;
        Error(SysConst::SInvalidBinary);
      }
      Data += char(Hi << 4 | Lo);
      FPos += 2;
      SkipBlanks();
    }
    if (AtEnd()) {
      FTokenLine = FLine;
      Error(SysConst::SInvalidBinary);
    }
    ++FPos;
    NextToken();
    return Data;
  }

private:
  // A NUL ends the text, as in the class library.
  bool AtEnd() { return FSrc[FPos] == '\0'; }

  void SkipBlanks()
  {
    while (!AtEnd() && Byte(FSrc[FPos]) <= ' ') {
      if (FSrc[FPos] == '\n') ++FLine;
      ++FPos;
    }
  }

  // Number -> ['-'] Digits ['.' Digits] [('e'|'E') ['+'|'-'] Digits] ['s'|'c'|'d' (either case)]
  void ScanNumber()
  {
    bool Float = false;
    if (FSrc[FPos] == '-') ++FPos;
    while (!AtEnd() && IsDigit(FSrc[FPos])) ++FPos;
    if (!AtEnd() && FSrc[FPos] == '.') {
      Float = true;
      ++FPos;
      while (!AtEnd() && IsDigit(FSrc[FPos])) ++FPos;
    }
    if (!AtEnd() && (FSrc[FPos] == 'e' || FSrc[FPos] == 'E')) {
      size_t P = FPos + 1;
      if (FSrc[P] == '+' || FSrc[P] == '-') ++P;
      if (IsDigit(FSrc[P])) {
        Float = true;
        FPos = P;
        while (!AtEnd() && IsDigit(FSrc[FPos])) ++FPos;
      }
    }
    if (!AtEnd()) {
      char S = FSrc[FPos];
      if (S == 's' || S == 'S' || S == 'c' || S == 'C' || S == 'd' || S == 'D') {
        FFloatType = char(S | 0x20);
        Float = true;
        ++FPos;
      }
    }
    FToken = Float ? toFloat : toInteger;
  }

  // String -> ( '\'' Chars '\'' | '#' Number )+, a doubled quote standing for one inside quotes
  void ScanString()
  {
    FString = TTextString();
    for (;;) {
      if (AtEnd()) return;
      if (FSrc[FPos] == '#') {
        ++FPos;
        unsigned Value = 0;
        size_t Digits = 0;
        if (!AtEnd() && FSrc[FPos] == '$') {
          for (++FPos; !AtEnd() && HexValue(FSrc[FPos]) >= 0; ++FPos, ++Digits)
            if ((Value = Value * 16 + unsigned(HexValue(FSrc[FPos]))) > 0xFFFF) Error(SysConst::SInvalidString);
        } else {
          for (; !AtEnd() && IsDigit(FSrc[FPos]); ++FPos, ++Digits)
            if ((Value = Value * 10 + unsigned(FSrc[FPos] - '0')) > 0xFFFF) Error(SysConst::SInvalidString);
        }
        if (Digits == 0) Error(SysConst::SInvalidString);
        FString.Units += char16_t(Value);
        FString.Raw.push_back(false);
        if (Value > 127) FString.Wide = true;
      } else if (FSrc[FPos] == '\'') {
        ++FPos;
        for (;;) {
          if (AtEnd() || FSrc[FPos] == '\r' || FSrc[FPos] == '\n') Error(SysConst::SInvalidString);
          if (FSrc[FPos] == '\'') {
            ++FPos;
            if (AtEnd() || FSrc[FPos] != '\'') break;
          }
          FString.Units += char16_t(Byte(FSrc[FPos]));
          FString.Raw.push_back(true);
          ++FPos;
        }
      } else {
        return;
      }
    }
  }

  TTextSource& FSrc;
  size_t FPos = 0;
  Integer FLine = 1;
  int FToken = toEOF;
  size_t FTokenStart = 0;
  Integer FTokenLine = 1;
  String FText;
  TTextString FString;
  char FFloatType = 0;
};

// The binary stream being written.
class TBinaryWriter {
public:
  String& Data() { return FOut; }

  void WriteValue(TValueType Value) { FOut += char(Value); }
  void WriteByte(Byte Value) { FOut += char(Value); }
  void WriteListEnd() { FOut += char(vaNull); }
  void WriteStr(const String& S)  // S is at most MaxShortString bytes
  {
    FOut += char(Byte(S.size()));
    FOut += S;
  }
  template <typename T>
  void Write(T Value)
  {
    AppendLE(FOut, Value);
  }

  // The smallest integer type that holds Value.
  void WriteInteger(Int64 Value)
  {
    if (Value >= -128 && Value <= 127) {
      WriteValue(vaInt8);
      Write(int8_t(Value));
    } else if (Value >= -32768 && Value <= 32767) {
      WriteValue(vaInt16);
      Write(int16_t(Value));
    } else if (Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max()) {
      WriteValue(vaInt32);
      Write(int32_t(Value));
    } else {
      WriteValue(vaInt64);
      Write(int64_t(Value));
    }
  }

private:
  String FOut;
};

char16_t Win1252Char(Byte B)
{
  if (B < 128) return B;
  WideString W = Utf8ToWide(Win1252ToUtf8(String(1, char(B))));
  return W.empty() ? u'?' : W[0];
}

class TTextToBinary {
public:
  explicit TTextToBinary(TTextSource& Source) : FParser(Source) {}

  // The binary stream of the first object; RootClass gets its class name.
  String Convert(String& RootClass)
  {
    FWriter.Data().append(FilerSignature, 4);
    ConvertObject(&RootClass);
    return std::move(FWriter.Data());
  }

  // Where the text after the object begins.
  size_t End() const { return FParser.TokenStart(); }

private:
  void Enter()
  {
    if (++FDepth > MaxFormNesting) FParser.Error(Format(SysConst::SNestingTooDeep, {MaxFormNesting}));
  }

  // A name stored as a short string.
  const String& CheckShort(const String& Name)
  {
    if (Name.size() > MaxShortString)
      FParser.Error(Format(SysConst::SNameTooLong, {Integer(MaxShortString)}));
    return Name;
  }

  // Object -> ('object' | 'inherited' | 'inline') [Name ':'] Class ['[' Position ']'] Property* Object*
  //           'end'
  void ConvertObject(String* RootClass = nullptr)
  {
    Enter();
    Byte Flags = 0;
    if (FParser.TokenSymbolIs("inherited"))
      Flags = ffInherited;
    else if (FParser.TokenSymbolIs("inline"))
      Flags = ffInline;
    else if (!FParser.TokenSymbolIs("object"))
      FParser.Error(Format(SysConst::SCharExpected, {"object"}));
    FParser.NextToken();
    FParser.CheckToken(toSymbol);
    String ObjectName = FParser.TokenString(), ClassName;
    FParser.NextToken();
    if (FParser.Token() == ':') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      ClassName = FParser.TokenString();
      FParser.NextToken();
    } else {
      ClassName = std::move(ObjectName);
      ObjectName.clear();
    }
    std::optional<Integer> Position = ConvertOrderModifier();
    if (Position) Flags |= ffChildPos;
    if (Flags) {
      FWriter.WriteByte(0xF0 | Flags);
      if (Position) FWriter.WriteInteger(*Position);
    }
    FWriter.WriteStr(CheckShort(ClassName));
    FWriter.WriteStr(CheckShort(ObjectName));
    if (RootClass) *RootClass = ClassName;

    while (!FParser.TokenSymbolIs("end") && !FParser.TokenSymbolIs("object") &&
           !FParser.TokenSymbolIs("inherited") && !FParser.TokenSymbolIs("inline"))
      ConvertProperty();
    FWriter.WriteListEnd();
    while (!FParser.TokenSymbolIs("end")) ConvertObject();
    FWriter.WriteListEnd();
    FParser.NextToken();
    --FDepth;
  }

  // ['[' Integer ']'], the child position of an object or the order of a collection item
  std::optional<Integer> ConvertOrderModifier()
  {
    if (FParser.Token() != '[') return std::nullopt;
    FParser.NextToken();
    FParser.CheckToken(toInteger);
    Int64 Value = FParser.TokenInt();
    if (Value < std::numeric_limits<Integer>::min() || Value > std::numeric_limits<Integer>::max())
      FParser.Error(SysConst::SInvalidNumber);
    FParser.NextToken();
    FParser.CheckToken(']');
    FParser.NextToken();
    return Integer(Value);
  }

  // Property -> Name ('.' Name)* '=' Value
  void ConvertProperty()
  {
    FParser.CheckToken(toSymbol);
    String Name = FParser.TokenString();
    FParser.NextToken();
    while (FParser.Token() == '.') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      Name += '.' + FParser.TokenString();
      FParser.NextToken();
    }
    FWriter.WriteStr(CheckShort(Name));
    FParser.CheckToken('=');
    FParser.NextToken();
    ConvertValue();
  }

  void ConvertValue()
  {
    switch (FParser.Token()) {
      case toInteger:
        FWriter.WriteInteger(FParser.TokenInt());
        FParser.NextToken();
        break;
      case toFloat:
        ConvertFloat();
        FParser.NextToken();
        break;
      case toString: ConvertString(); break;
      case toSymbol: ConvertIdent(); break;
      case '[': ConvertSet(); break;
      case '(': ConvertList(); break;
      case '{': {
        String Data = FParser.HexToBinary();
        if (Data.size() > size_t(std::numeric_limits<Integer>::max())) FParser.Error(SysConst::SInvalidBinary);
        FWriter.WriteValue(vaBinary);
        FWriter.Write(Integer(Data.size()));
        FWriter.Data() += Data;
        break;
      }
      case '<': ConvertCollection(); break;
      default: FParser.Error(SysConst::SInvalidPropertyValue);
    }
  }

  // A number with a suffix: s single, c currency (its scaled integer), d date; without one an extended.
  void ConvertFloat()
  {
    Extended Value = FParser.TokenFloat();
    switch (FParser.FloatType()) {
      case 's':
        if (std::fabs(Value) > std::numeric_limits<float>::max()) FParser.Error(SysConst::SInvalidNumber);
        FWriter.WriteValue(vaSingle);
        FWriter.Write(float(Value));
        break;
      case 'c':
        if (!(Value >= -0x1p63L && Value < 0x1p63L)) FParser.Error(SysConst::SInvalidNumber);
        FWriter.WriteValue(vaCurrency);
        FWriter.Write(int64_t(Round(Value)));
        break;
      case 'd':
        if (std::fabs(Value) > std::numeric_limits<double>::max()) FParser.Error(SysConst::SInvalidNumber);
        FWriter.WriteValue(vaDate);
        FWriter.Write(double(Value));
        break;
      default: {
        Byte Bytes[10];
        WriteExtended10(Value, Bytes);
        FWriter.WriteValue(vaExtended);
        FWriter.Data().append(reinterpret_cast<const char*>(Bytes), 10);
      }
    }
  }

  // String ('+' String)*: a single-byte string (short or long by its length), or a wide string when
  // any character is given by a number above 127.
  void ConvertString()
  {
    TTextString Value = FParser.TokenText();
    FParser.NextToken();
    while (FParser.Token() == '+') {
      FParser.NextToken();
      FParser.CheckToken(toString);
      Value.Append(FParser.TokenText());
      FParser.NextToken();
    }
    const size_t L = Value.Units.size();
    if (L > size_t(std::numeric_limits<Integer>::max())) FParser.Error(SysConst::SInvalidString);
    if (Value.Wide) {
      WideString W = Value.Units;
      for (size_t I = 0; I < L; ++I)
        if (Value.Raw[I]) W[I] = Win1252Char(Byte(W[I]));
      FWriter.WriteValue(vaWString);
      FWriter.Write(Integer(L));
      for (char16_t C : W) FWriter.Write(C);
      return;
    }
    String S(L, '\0');
    for (size_t I = 0; I < L; ++I) S[I] = char(Value.Units[I]);
    if (L <= MaxShortString) {
      FWriter.WriteValue(vaString);
      FWriter.WriteStr(S);
    } else {
      FWriter.WriteValue(vaLString);
      FWriter.Write(Integer(L));
      FWriter.Data() += S;
    }
  }

  // Ident ('.' Ident)*: True, False, nil, Null or an identifier (a component reference may name its owner)
  void ConvertIdent()
  {
    String Ident = FParser.TokenString();
    FParser.NextToken();
    while (FParser.Token() == '.') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      Ident += '.' + FParser.TokenString();
      FParser.NextToken();
    }
    if (SameText(Ident, "True"))
      FWriter.WriteValue(vaTrue);
    else if (SameText(Ident, "False"))
      FWriter.WriteValue(vaFalse);
    else if (SameText(Ident, "nil"))
      FWriter.WriteValue(vaNil);
    else if (SameText(Ident, "Null"))
      FWriter.WriteValue(vaNull);
    else {
      FWriter.WriteValue(vaIdent);
      FWriter.WriteStr(CheckShort(Ident));
    }
  }

  // Set -> '[' [Element (',' Element)*] ']'
  void ConvertSet()
  {
    FParser.NextToken();
    FWriter.WriteValue(vaSet);
    if (FParser.Token() != ']') {
      for (;;) {
        if (FParser.Token() != toInteger) FParser.CheckToken(toSymbol);
        FWriter.WriteStr(CheckShort(FParser.TokenString()));
        FParser.NextToken();
        if (FParser.Token() == ']') break;
        FParser.CheckToken(',');
        FParser.NextToken();
      }
    }
    FWriter.WriteStr(String());
    FParser.NextToken();
  }

  // List -> '(' Value* ')'. Null is refused there: its vaNull would end the list.
  void ConvertList()
  {
    Enter();
    FParser.NextToken();
    FWriter.WriteValue(vaList);
    while (FParser.Token() != ')') {
      if (FParser.TokenSymbolIs("Null")) FParser.Error(SysConst::SInvalidPropertyValue);
      ConvertValue();
    }
    FWriter.WriteListEnd();
    FParser.NextToken();
    --FDepth;
  }

  // Collection -> '<' ('item' ['[' Order ']'] Property* 'end')* '>'
  void ConvertCollection()
  {
    Enter();
    FParser.NextToken();
    FWriter.WriteValue(vaCollection);
    while (FParser.Token() != '>') {
      if (!FParser.TokenSymbolIs("item")) FParser.Error(Format(SysConst::SCharExpected, {"item"}));
      FParser.NextToken();
      if (std::optional<Integer> Order = ConvertOrderModifier()) FWriter.WriteInteger(*Order);
      FWriter.WriteValue(vaList);
      while (!FParser.TokenSymbolIs("end")) ConvertProperty();
      FWriter.WriteListEnd();
      FParser.NextToken();
    }
    FWriter.WriteListEnd();
    FParser.NextToken();
    --FDepth;
  }

  TParser FParser;
  TBinaryWriter FWriter;
  Integer FDepth = 0;
};

// Converts the first object of the text at Input's position, leaving Input where the text after it
// begins; the binary stream, and the root's class name in RootClass.
String TextToBinary(TStream& Input, String& RootClass)
{
  TTextSource Source(Input);
  TTextToBinary Converter(Source);
  String Data = Converter.Convert(RootClass);
  Source.SeekTo(Converter.End());
  return Data;
}
}  // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) { WriteAll(Output, TBinaryToText(Input).Convert()); }

void ObjectTextToBinary(TStream& Input, TStream& Output)
{
  String RootClass;
  WriteAll(Output, TextToBinary(Input, RootClass));
}

// The header's size of the data must be the object's: a file whose line ends a tool converted has lost or
// gained bytes, which may leave a stream that reads, but wrongly.
void ObjectResourceToText(TStream& Input, TStream& Output)
{
  Cardinal Size = TBinaryToText(Input).ConvertResourceHeader();
  const Int64 Start = Input.Position();
  String Text = TBinaryToText(Input).Convert();
  if (Input.Position() - Start != Int64(Size))
    throw EReadError(Format(SysConst::SFormSizeMismatch, {Input.Position(), Start + Int64(Size)}));
  WriteAll(Output, Text);
}

void ObjectTextToResource(TStream& Input, TStream& Output)
{
  String RootClass;
  String Data = TextToBinary(Input, RootClass);
  Int64 FixupInfo = Output.WriteResourceHeader(RootClass);
  WriteAll(Output, Data);
  Output.FixupResourceHeader(FixupInfo);
}

// ---------------------------------------------------------------------------------------------------
// The resource header of a form file

Cardinal TStream::ReadResHeader()
{
  Byte Head[3];
  ReadBuffer(Head, 3);
  if (Head[0] != 0xFF || Head[1] != RtRcData || Head[2] != 0) throw EInvalidImage(SysConst::SInvalidImage);
  for (size_t Length = 0;; ++Length) {
    char C;
    ReadBuffer(&C, 1);
    if (C == '\0') break;
    if (Length == MaxResName) throw EInvalidImage(SysConst::SInvalidImage);
  }
  Byte Tail[6];
  ReadBuffer(Tail, 6);  // the memory flags, then the size
  return Cardinal(Tail[2]) | Cardinal(Tail[3]) << 8 | Cardinal(Tail[4]) << 16 | Cardinal(Tail[5]) << 24;
}

Int64 TStream::WriteResourceHeader(const String& ResName)
{
  String Header("\xFF\x0A\x00", 3);
  Header += UpperCase(ResName.substr(0, MaxResName));
  Header += '\0';
  AppendLE(Header, FormResFlags);
  AppendLE(Header, Cardinal(0));
  WriteAll(*this, Header);
  return Position();
}

void TStream::FixupResourceHeader(Int64 FixupInfo)
{
  Int64 End = Position();
  String Size;
  AppendLE(Size, Cardinal(End - FixupInfo));
  SetPosition(FixupInfo - 4);
  WriteAll(*this, Size);
  SetPosition(End);
}
