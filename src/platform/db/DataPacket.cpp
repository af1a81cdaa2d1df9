/*
 * Turns a TDataPacket into the text of an XML data packet and reads such a text back. Writing
 * makes one pass over the fields, checking each and encoding its name, then one over the rows,
 * where a null value is simply left out of its ROW. Reading moves a single cursor forward through
 * the caller's text, takes the fields first because they decide how each row's attributes are
 * parsed, and throws with a line number at the first thing it does not accept. Both directions
 * share the type table, the integer ranges and the name encoding, so a change to one of these
 * changes what is written and what is accepted together.
 */
#include "platform/db/DataPacket.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Field types

struct TTypeName {
  TFieldType Type;
  const char* FieldType;
  const char* SubType;  // "" for none
  bool Width;           // WIDTH is written
};

// Searched both ways: by Type when writing, by the pair of FieldType and SubType when reading.
// Each type and each pair must therefore stand here once, or a field would come back as another
// type. ftBCD has Width false although it carries WIDTH, because it is handled apart, together
// with DECIMALS.
const TTypeName TypeNames[] = {
    {ftString, "string", "", true},         {ftFixedChar, "string", "FixedChar", true},
    {ftWideString, "string.uni", "", true}, {ftSmallint, "i2", "", false},
    {ftInteger, "i4", "", false},           {ftWord, "ui2", "", false},
    {ftAutoInc, "i4", "Autoinc", false},    {ftLargeint, "i8", "", false},
    {ftBoolean, "boolean", "", false},      {ftFloat, "r8", "", false},
    {ftCurrency, "r8", "Money", false},     {ftBCD, "fixed", "", false},
    {ftDate, "date", "", false},            {ftTime, "time", "", false},
    {ftDateTime, "dateTime", "", false},    {ftBytes, "bytes", "", true},
    {ftVarBytes, "bytes", "VarBinary", true}, {ftBlob, "bin.hex", "Binary", false},
    {ftMemo, "bin.hex", "Text", false},     {ftFmtMemo, "bin.hex", "Formatted", false},
    {ftGraphic, "bin.hex", "Graphics", false}, {ftParadoxOle, "bin.hex", "Ole", false},
    {ftDBaseOle, "bin.hex", "dBASEOle", false}, {ftTypedBinary, "bin.hex", "TypedBinary", false},
};

// Returns null for a type the packet cannot hold; PacketStoresType and WriteDataPacket both rest
// on that.
const TTypeName* NameOfType(TFieldType Type)
{
  for (const TTypeName& N : TypeNames)
    if (N.Type == Type) return &N;
  return nullptr;
}

enum class TValueKind { Text, Integer, Boolean, Real, Decimal, Date, Time, DateTime, Binary };

// The kind selects both the text form and the parser of a value. ftCurrency is Decimal although
// its packet type is "r8", so its digits never pass through a double. Types not listed fall into
// Binary, so this cannot tell whether a type is supported; NameOfType has to be asked first.
TValueKind KindOf(TFieldType Type)
{
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return TValueKind::Integer;
    case ftBoolean: return TValueKind::Boolean;
    case ftFloat: return TValueKind::Real;
    case ftCurrency: case ftBCD: return TValueKind::Decimal;
    case ftDate: return TValueKind::Date;
    case ftTime: return TValueKind::Time;
    case ftDateTime: return TValueKind::DateTime;
    case ftString: case ftFixedChar: case ftWideString: return TValueKind::Text;
    default: return TValueKind::Binary;
  }
}

// The default branch serves ftInteger and ftAutoInc. The writer and the reader both apply these
// limits.
void IntegerRange(TFieldType Type, Int64& Low, Int64& High)
{
  switch (Type) {
    case ftSmallint: Low = -32768; High = 32767; break;
    case ftWord: Low = 0; High = 65535; break;
    case ftLargeint: Low = INT64_MIN; High = INT64_MAX; break;
    default: Low = INT32_MIN; High = INT32_MAX; break;
  }
}

// ---------------------------------------------------------------------------------------------------
// UTF-8 and XML characters

// The code point at Text[I] (advancing I); -1 for bytes that are no UTF-8 character.
Int64 NextCodePoint(std::string_view Text, std::size_t& I)
{
  const auto B = static_cast<unsigned char>(Text[I]);
  if (B < 0x80) {
    ++I;
    return B;
  }
  // The lead byte gives the length; 0 marks a continuation byte (0x80 to 0xBF), which cannot start
  // a character.
  std::size_t Length = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 0;
  if (Length == 0 || B > 0xF4 || I + Length > Text.size()) return -1;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  Int64 Code = B & (0x3F >> (Length - 1));
  for (std::size_t K = 1; K < Length; ++K) {
    const auto C = static_cast<unsigned char>(Text[I + K]);
    if ((C & 0xC0) != 0x80) return -1;
    Code = (Code << 6) | (C & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes. It refuses overlong forms: C0
  // 80 decodes to 0, below 0x80. Surrogates and codes above 0x10FFFF are refused too.
  static const Int64 Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return -1;
  I += Length;
  return Code;
}

bool IsXmlChar(Int64 Code)
{
  // Control characters other than tab, line feed and carriage return are out, even as references,
  // so a string holding a zero byte cannot go into a packet.
  return Code == 0x9 || Code == 0xA || Code == 0xD || (Code >= 0x20 && Code <= 0xD7FF) ||
         (Code >= 0xE000 && Code <= 0xFFFD) || (Code >= 0x10000 && Code <= 0x10FFFF);
}

// Whether Text is UTF-8 made of characters XML carries.
bool IsXmlText(std::string_view Text)
{
  for (std::size_t I = 0; I < Text.size();) {
    const Int64 Code = NextCodePoint(Text, I);
    if (Code < 0 || !IsXmlChar(Code)) return false;
  }
  return true;
}

// Text as an attribute value between double quotes; the white space a reader would fold kept by reference.
void AppendAttrText(String& Out, std::string_view Text)
{
  // Works byte by byte: the bytes of a longer UTF-8 character match no case and are copied
  // unchanged. The text must have passed IsXmlText before, as nothing is checked here.
  for (char C : Text) {
    switch (C) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += "&quot;"; break;
      case '\t': Out += "&#9;"; break;
      case '\n': Out += "&#10;"; break;
      case '\r': Out += "&#13;"; break;
      default: Out += C;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Values

const char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(String& Out, std::string_view Bytes)
{
  // Three bytes make 24 bits, cut into four digits of six bits.
  std::size_t I = 0;
  for (; I + 3 <= Bytes.size(); I += 3) {
    const unsigned N = unsigned(Byte(Bytes[I])) << 16 | unsigned(Byte(Bytes[I + 1])) << 8 | Byte(Bytes[I + 2]);
    const char Quad[4] = {Base64Digits[N >> 18], Base64Digits[(N >> 12) & 63], Base64Digits[(N >> 6) & 63],
                          Base64Digits[N & 63]};
    Out.append(Quad, 4);
  }
  // One or two bytes are left over and are padded with '='. For the single byte "M" (0x4D), N is
  // 0x4D0000, the digits are 19 and 16, and the text is "TQ==".
  if (const std::size_t Rest = Bytes.size() - I) {
    unsigned N = unsigned(Byte(Bytes[I])) << 16;
    if (Rest == 2) N |= unsigned(Byte(Bytes[I + 1])) << 8;
    Out += Base64Digits[N >> 18];
    Out += Base64Digits[(N >> 12) & 63];
    Out += Rest == 2 ? Base64Digits[(N >> 6) & 63] : '=';
    Out += '=';
  }
}

bool DecodeBase64(std::string_view Text, String& Out)
{
  // Built once, on first use. Characters that are no digit map to -1, '=' among them, so padding
  // anywhere but at the end fails in the digit loop.
  static const auto Table = [] {
    std::array<signed char, 256> T{};
    T.fill(-1);
    for (int I = 0; I < 64; ++I) T[Byte(Base64Digits[I])] = static_cast<signed char>(I);
    return T;
  }();
  // An empty text passes and yields no bytes. After a false return Out may hold part of the
  // result.
  if (Text.size() % 4) return false;
  Out.clear();
  Out.reserve(Text.size() / 4 * 3);
  for (std::size_t I = 0; I < Text.size(); I += 4) {
    const bool Last = I + 4 == Text.size();
    // Padding counts only in the last group of four.
    const int Pad = Last ? (Text[I + 3] == '=') + (Text[I + 2] == '=') : 0;
    if (Pad == 1 && Text[I + 2] == '=') return false;
    unsigned N = 0;
    for (int K = 0; K < 4 - Pad; ++K) {
      const int D = Table[Byte(Text[I + K])];
      if (D < 0) return false;
      N = N << 6 | unsigned(D);
    }
    // Moves the digits read to the top of the 24 bits, so the bytes come out at the same places
    // whatever the padding. "TQ==" gives 0x4D0000, one byte 0x4D. "TR==" gives 0x4D1000, whose
    // leftover bits are not zero, and is refused, so that two texts cannot stand for the same
    // bytes.
    N <<= 6 * Pad;
    Out += char(N >> 16);
    if (Pad < 2) Out += char((N >> 8) & 0xFF);
    if (Pad < 1) Out += char(N & 0xFF);
    // The bits the padding drops are zero in a canonical text.
    if ((Pad == 1 && (N & 0xFF)) || (Pad == 2 && (N & 0xFFFF))) return false;
  }
  return true;
}

// Scaled counts ten-thousandths: 125000 gives whole part 12 and fraction "5000", which is trimmed
// to "5", so the text is "12.5".
String DecimalText(Int64 Scaled)
{
  const bool Negative = Scaled < 0;
  // Negated as unsigned, because the lowest Int64 has no positive counterpart.
  UInt64 Magnitude = Negative ? UInt64(0) - UInt64(Scaled) : UInt64(Scaled);
  String Text = std::to_string(Magnitude / 10000);
  if (UInt64 Fraction = Magnitude % 10000) {
    char Digits[5] = {char('0' + Fraction / 1000), char('0' + Fraction / 100 % 10), char('0' + Fraction / 10 % 10),
                      char('0' + Fraction % 10), 0};
    // The fraction is not zero here, so trimming stops before the string is empty.
    String F = Digits;
    while (F.back() == '0') F.pop_back();
    Text += '.' + F;
  }
  return Negative ? '-' + Text : Text;
}

// "[-]digits[.up to four digits]" as a scaled Currency value.
bool ParseDecimal(std::string_view Text, Int64& Scaled)
{
  // The sign is kept aside so that "-0.5", whose whole part is 0, stays negative.
  bool Negative = !Text.empty() && Text[0] == '-';
  if (Negative) Text.remove_prefix(1);
  const std::size_t Dot = Text.find('.');
  std::string_view Whole = Text.substr(0, Dot), Fraction = Dot == Text.npos ? "" : Text.substr(Dot + 1);
  // A point needs digits on both sides: "5." and ".5" are refused, and so is a fifth decimal,
  // rather than rounded.
  if (Whole.empty() || (Dot != Text.npos && (Fraction.empty() || Fraction.size() > 4))) return false;
  UInt64 Value = 0;
  for (std::string_view Part : {Whole, Fraction})
    for (char C : Part)
      if (C < '0' || C > '9') return false;
  for (char C : Whole) {
    // Tested before multiplying, so Value * 10 plus a digit cannot wrap around in 64 bits.
    if (Value > (UInt64(1) << 63) / 10) return false;
    Value = Value * 10 + UInt64(C - '0');
  }
  // Always takes four steps and fills missing decimals with zeros: "12.5" goes from 12 to 125,
  // 1250, 12500 and 125000.
  for (std::size_t K = 0; K < 4; ++K) {
    if (Value > (UInt64(1) << 63) / 10) return false;
    Value = Value * 10 + (K < Fraction.size() ? UInt64(Fraction[K] - '0') : 0);
  }
  // The negative side reaches one further than the positive, so the lowest Int64 that DecimalText
  // can write is read back.
  if (Value > (UInt64(1) << 63) - (Negative ? 0 : 1)) return false;
  Scaled = Negative ? Int64(UInt64(0) - Value) : Int64(Value);
  return true;
}

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale. The three special spellings are the ones ParseReal knows.
String RealText(double D)
{
  if (std::isnan(D)) return "NaN";
  if (std::isinf(D)) return D < 0 ? "-INF" : "INF";
  char Buffer[64];
  auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, D).ptr;
  return String(Buffer, End);
}

bool ParseReal(std::string_view Text, double& D)
{
  if (Text == "NaN") D = std::nan("");
  else if (Text == "INF") D = HUGE_VAL;
  else if (Text == "-INF") D = -HUGE_VAL;
  else {
    // from_chars takes no '+', no blanks and no hex; "inf" and "nan" are spelt as above only.
    if (Text.empty() || !(Text[0] == '-' || (Text[0] >= '0' && Text[0] <= '9'))) return false;
    // The test of the first character would let "-inf" through to from_chars, which accepts it;
    // this loop stops it.
    for (char C : Text)
      if (!((C >= '0' && C <= '9') || C == '-' || C == '+' || C == '.' || C == 'e' || C == 'E')) return false;
    // The whole text must be used up, and a number out of range for a double is an error instead
    // of becoming infinite.
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), D);
    return Error == std::errc() && End == Text.data() + Text.size();
  }
  return true;
}

// Pads with zeros on the left but never cuts: a value wider than Width is written in full.
String Digits(unsigned Value, int Width)
{
  String Text = std::to_string(Value);
  return String(std::size_t(std::max(0, Width - int(Text.size()))), '0') + Text;
}

// Dates "YYYYMMDD", times "hh:mm:ss.zzz", both "YYYYMMDDThh:mm:ss.zzz".
String DateText(TDateTime Value, TValueKind Kind)
{
  // To the millisecond, the time part counted away from zero as TDateTime does before 1899.
  const double Days = std::trunc(Value);
  // Day and time are taken apart by sign: -1.25 is day -1 with 0.25 of a day after it, 06:00, and
  // not 18:00.
  Int64 Milliseconds = std::llround(std::fabs(Value - Days) * 86400000.0);
  Int64 Day = Int64(Days);
  // Rounding can fill up the day: 1.9999999999 gives 86400000 milliseconds, which becomes day 2 at
  // 00:00. The carry goes away from zero, in the direction the time counts. For a Time value the
  // day is dropped, so only 00:00:00.000 remains.
  if (Milliseconds >= 86400000) {
    Milliseconds -= 86400000;
    Day += Value < 0 ? -1 : 1;
  }
  String Text;
  if (Kind != TValueKind::Time) {
    Word Y, M, D;
    DecodeDate(TDateTime(Day), Y, M, D);
    Text = Digits(Y, 4) + Digits(M, 2) + Digits(D, 2);
  }
  if (Kind == TValueKind::DateTime) Text += 'T';
  if (Kind != TValueKind::Date) {
    const unsigned Ms = unsigned(Milliseconds);
    Text += Digits(Ms / 3600000, 2) + ':' + Digits(Ms / 60000 % 60, 2) + ':' + Digits(Ms / 1000 % 60, 2) + '.' +
            Digits(Ms % 1000, 3);
  }
  return Text;
}

bool ParseDigits(std::string_view Text, std::size_t At, std::size_t Count, unsigned& Value)
{
  // This length check is what lets ParseDate call it at positions it has not tested yet.
  if (At + Count > Text.size()) return false;
  Value = 0;
  for (std::size_t K = At; K < At + Count; ++K) {
    if (Text[K] < '0' || Text[K] > '9') return false;
    Value = Value * 10 + unsigned(Text[K] - '0');
  }
  return true;
}

// The exact inverse of DateText's layout: fixed widths, exactly three digits of milliseconds and
// no blanks.
bool ParseDate(std::string_view Text, TValueKind Kind, TDateTime& Value)
{
  double Date = 0, Time = 0;
  std::size_t At = 0;
  if (Kind != TValueKind::Time) {
    unsigned Y, M, D;
    TDateTime Encoded;
    if (!ParseDigits(Text, 0, 4, Y) || !ParseDigits(Text, 4, 2, M) || !ParseDigits(Text, 6, 2, D) ||
        !TryEncodeDate(Word(Y), Word(M), Word(D), Encoded))
      return false;
    Date = Encoded;
    At = 8;
  }
  if (Kind == TValueKind::DateTime) {
    if (At >= Text.size() || Text[At] != 'T') return false;
    ++At;
  }
  if (Kind != TValueKind::Date) {
    unsigned H, N, S, Z;
    TDateTime Encoded;
    // The order matters: the test for exactly twelve remaining characters comes before the direct
    // looks at Text[At + 2] and later.
    if (!ParseDigits(Text, At, 2, H) || At + 12 != Text.size() || Text[At + 2] != ':' ||
        !ParseDigits(Text, At + 3, 2, N) || Text[At + 5] != ':' || !ParseDigits(Text, At + 6, 2, S) ||
        Text[At + 8] != '.' || !ParseDigits(Text, At + 9, 3, Z) ||
        !TryEncodeTime(Word(H), Word(N), Word(S), Word(Z), Encoded))
      return false;
    Time = Encoded;
    At += 12;
  }
  // Catches text after a plain date; the time branch has already tested the length.
  if (At != Text.size()) return false;
  // Before day zero the time is taken away, mirroring DateText: day -1 at 06:00 becomes -1.25,
  // where adding would give -0.75.
  Value = Date < 0 ? Date - Time : Date + Time;
  return true;
}

[[noreturn]] void FieldError(const char* Fmt, const String& Name) { throw EDatabaseError(Fmt, {Name}); }

const char* const SPacketType = "Field '%s' has a type a data packet cannot hold";
const char* const SPacketValue = "Field '%s' holds a value a data packet cannot hold";
const char* const SPacketRow = "A row of the data packet does not have one value per field";
const char* const SInvalidPacket = "Invalid data packet: %s (line %d)";

// Appends the text of one value that is not null. The field's type must be one the packet stores,
// which WriteDataPacket has checked before any row.
void AppendValue(String& Out, const TPacketField& Field, const Variant& V)
{
  // A variant that cannot be converted to the field's type throws EVariantError, which is turned
  // into an error naming the field.
  try {
    switch (KindOf(Field.DataType)) {
      case TValueKind::Text: {
        const String Text = VarIsStr(V) ? String(V) : VarToStr(V);
        if (!IsXmlText(Text)) FieldError(SPacketValue, Field.Name);
        AppendAttrText(Out, Text);
        break;
      }
      case TValueKind::Integer: {
        // Converted at full width first and compared afterwards, so 70000 in an ftWord field is an
        // error and not a wrapped number.
        const Int64 I = static_cast<long long>(V);
        Int64 Low, High;
        IntegerRange(Field.DataType, Low, High);
        if (I < Low || I > High) FieldError(SPacketValue, Field.Name);
        Out += std::to_string(I);
        break;
      }
      case TValueKind::Boolean: Out += static_cast<bool>(V) ? "TRUE" : "FALSE"; break;
      case TValueKind::Real: Out += RealText(static_cast<double>(V)); break;
      case TValueKind::Decimal: Out += DecimalText(static_cast<Currency>(V).Value); break;
      case TValueKind::Date: case TValueKind::Time: case TValueKind::DateTime: {
        const TDateTime D = VarToDateTime(V);
        // NaN and infinity must not get to DateText, where the conversion to a whole number of
        // days would be undefined.
        if (!std::isfinite(D) || std::fabs(D) > 2958466.0) FieldError(SPacketValue, Field.Name);
        Out += DateText(D, KindOf(Field.DataType));
        break;
      }
      case TValueKind::Binary: {
        // Bytes are expected in a string variant. Other variants are refused, as their text form
        // would be stored in place of bytes.
        if (!VarIsStr(V)) FieldError(SPacketValue, Field.Name);
        AppendBase64(Out, String(V));
        break;
      }
    }
  } catch (const EVariantError&) {
    FieldError(SPacketValue, Field.Name);
  }
}

// ---------------------------------------------------------------------------------------------------
// Reading

// An attribute: its value is the packet's own text when it holds no reference and nothing a reader folds
// (most values: nothing is copied), else the text decoded.
struct TAttr {
  // Name and Raw point into the packet's text. When Plain is false, Value() points into this
  // object's own Decoded, so a view of it must be taken after the vector holding the attribute has
  // stopped growing and dropped before that vector is cleared.
  std::string_view Name;
  std::string_view Raw;
  String Decoded;
  bool Plain = true;
  std::string_view Value() const { return Plain ? Raw : std::string_view(Decoded); }
};

// Does not own the text, which must outlive the reader. Each reading method starts at FAt and
// leaves it just behind what it took. An object reads one packet, since the cursor is never set
// back to the start.
class TPacketReader {
public:
  explicit TPacketReader(std::string_view Text) : FText(Text) {}
  TDataPacket Read();

private:
  [[noreturn]] void Fail(const String& What) const
  {
    // The line is counted only on failure, so normal reading pays nothing for it. While a value is
    // being decoded FAt still stands at its beginning, so an error inside it gives the line where
    // the value starts.
    Integer Line = 1;
    for (std::size_t I = 0; I < FAt && I < FText.size(); ++I) Line += FText[I] == '\n';
    throw EDatabaseError(SInvalidPacket, {What, Line});
  }
  bool AtEnd() const { return FAt >= FText.size(); }
  // Needs FAt to be no greater than the text's size, else the unsigned subtraction would wrap;
  // methods move FAt only over characters they have found.
  bool Next(std::string_view S) const { return FText.size() - FAt >= S.size() && FText.compare(FAt, S.size(), S) == 0; }
  bool NextIs(char C) const { return FAt < FText.size() && FText[FAt] == C; }
  void SkipBlanks()
  {
    while (!AtEnd() && (FText[FAt] == ' ' || FText[FAt] == '\t' || FText[FAt] == '\n' || FText[FAt] == '\r')) ++FAt;
  }
  // Blanks and comments between elements.
  void SkipMisc();
  std::string_view ReadName();
  void ReadAttrValue(TAttr& Attr);
  // "<Name" with its attributes; SelfClosed tells whether it ended with "/>".
  void OpenTag(std::string_view Name, std::vector<TAttr>& Attrs, bool& SelfClosed);
  // "<Name" with its attributes when the next element is one, else false. Without CheckTwice an attribute
  // given twice is left to the caller to find.
  bool TryOpenTag(std::string_view Name, std::vector<TAttr>& Attrs, bool& SelfClosed, bool CheckTwice = true);
  void CloseTag(std::string_view Name);
  void ReadFields(TDataPacket& Packet);
  void ReadRows(TDataPacket& Packet);
  Variant ReadValue(const TPacketField& Field, std::string_view Text);

  std::string_view FText;
  std::size_t FAt = 0;
};

void TPacketReader::SkipMisc()
{
  for (;;) {
    SkipBlanks();
    if (!Next("<!--")) return;
    // The search starts behind the opening mark, so "<!-->" does not close itself.
    const std::size_t End = FText.find("-->", FAt + 4);
    if (End == FText.npos) Fail("unterminated comment");
    FAt = End + 3;
  }
}

// Takes bytes from 0x80 up without looking closer, which is wider than XML's own rule; ReadName
// then checks that they form valid characters.
bool IsNameStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == ':' || Byte(C) >= 0x80; }
bool IsNameChar(char C) { return IsNameStart(C) || (C >= '0' && C <= '9') || C == '.' || C == '-'; }

std::string_view TPacketReader::ReadName()
{
  const std::size_t Start = FAt;
  if (AtEnd() || !IsNameStart(FText[FAt])) Fail("a name expected");
  // Remembers whether a byte above ASCII was seen, so the UTF-8 check runs only for names that
  // need it.
  bool Ascii = true;
  while (!AtEnd() && IsNameChar(FText[FAt])) Ascii &= Byte(FText[FAt++]) < 0x80;
  const std::string_view Name = FText.substr(Start, FAt - Start);
  if (!Ascii && !IsXmlText(Name)) Fail("a name that is not UTF-8");
  return Name;
}

void TPacketReader::ReadAttrValue(TAttr& Attr)
{
  if (AtEnd() || (FText[FAt] != '"' && FText[FAt] != '\'')) Fail("a quoted value expected");
  const char Quote = FText[FAt++];
  // Ends at the same kind of quote that opened the value, so the other kind may stand inside it.
  const std::size_t End = FText.find(Quote, FAt);
  if (End == FText.npos) Fail("unterminated value");
  const std::string_view Raw = FText.substr(FAt, End - FAt);
  // Plain printable ASCII, most of a packet, is the value as it stands.
  const auto IsPlain = [](char C) { return C >= 0x20 && C < 0x7F && C != '&' && C != '<'; };
  Attr.Raw = Raw;
  Attr.Plain = std::all_of(Raw.begin(), Raw.end(), IsPlain);
  if (Attr.Plain) {
    FAt = End + 1;
    return;
  }
  // The slow path, for values with references, white space to fold or characters outside printable
  // ASCII.
  String& Value = Attr.Decoded;
  Value.clear();
  Value.reserve(Raw.size());
  for (std::size_t I = 0; I < Raw.size();) {
    // Plain text is taken a run at a time.
    std::size_t Plain = I;
    while (Plain < Raw.size() && IsPlain(Raw[Plain])) ++Plain;
    if (Plain > I) {
      Value.append(Raw.substr(I, Plain - I));
      I = Plain;
      continue;
    }
    const char C = Raw[I];
    if (C == '<') Fail("'<' in a value");
    if (C == '&') {
      const std::size_t Semi = Raw.find(';', I);
      // The longest code needs far less, "&#1114111;" having nine characters before its semicolon,
      // so a longer run is taken as a stray '&'.
      if (Semi == Raw.npos || Semi - I > 12) Fail("unterminated reference");
      const std::string_view Ref = Raw.substr(I + 1, Semi - I - 1);
      if (Ref == "amp") Value += '&';
      else if (Ref == "lt") Value += '<';
      else if (Ref == "gt") Value += '>';
      else if (Ref == "quot") Value += '"';
      else if (Ref == "apos") Value += '\'';
      else if (Ref.size() > 1 && Ref[0] == '#') {
        // Example: "&#x41;" has Hex set and Number "41", which gives code 0x41 and appends "A". A
        // sign fails, because from_chars accepts none for an unsigned target. A referenced line
        // feed is kept as such and not folded, which is why AppendAttrText writes it that way.
        const bool Hex = Ref[1] == 'x';
        const std::string_view Number = Ref.substr(Hex ? 2 : 1);
        UInt64 Code = 0;
        auto [End2, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), Code, Hex ? 16 : 10);
        if (Number.empty() || Error != std::errc() || End2 != Number.data() + Number.size() || !IsXmlChar(Int64(Code)))
          Fail("a bad character reference");
        AppendUtf8(Value, char32_t(Code));
      } else
        Fail("an unknown entity");
      I = Semi + 1;
      continue;
    }
    std::size_t Next = I;
    const Int64 Code = NextCodePoint(Raw, Next);
    if (Code < 0 || !IsXmlChar(Code)) Fail("a byte that is no character");
    // A reader folds literal white space in a value to blanks.
    if (C == '\t' || C == '\n' || C == '\r') {
      // A carriage return with its line feed counts as one line end and gives one blank, not two.
      if (C == '\r' && I + 1 < Raw.size() && Raw[I + 1] == '\n') ++Next;
      Value += ' ';
    } else
      Value.append(Raw.substr(I, Next - I));
    I = Next;
  }
  FAt = End + 1;
}

bool TPacketReader::TryOpenTag(std::string_view Name, std::vector<TAttr>& Attrs, bool& SelfClosed, bool CheckTwice)
{
  // Blanks and comments stay consumed even when the result is false; only the tag itself is given
  // back.
  SkipMisc();
  if (!Next("<") || Next("</")) return false;
  const std::size_t Start = FAt;
  ++FAt;
  // Another element's name puts the cursor back at its '<', so the caller can try a different tag
  // or expect a closing one. Attrs is untouched in that case.
  if (ReadName() != Name) {
    FAt = Start;
    return false;
  }
  Attrs.clear();
  for (;;) {
    const std::size_t Before = FAt;
    SkipBlanks();
    if (Next("/>")) {
      FAt += 2;
      SelfClosed = true;
      return true;
    }
    if (NextIs('>')) {
      ++FAt;
      SelfClosed = false;
      return true;
    }
    // Two attributes need white space between them: a="1"b="2" is refused.
    if (Before == FAt) Fail("a blank expected before an attribute");
    TAttr& Attr = Attrs.emplace_back();
    Attr.Name = ReadName();
    SkipBlanks();
    if (!NextIs('=')) Fail("'=' expected");
    ++FAt;
    SkipBlanks();
    ReadAttrValue(Attr);
    // Compares with all earlier attributes, which is cheap for the few a FIELD has. ReadRows turns
    // it off, as a row may have one for each field.
    if (CheckTwice)
      for (std::size_t I = 0; I + 1 < Attrs.size(); ++I)
        if (Attrs[I].Name == Attr.Name) Fail("attribute " + String(Attr.Name) + " given twice");
  }
}

void TPacketReader::OpenTag(std::string_view Name, std::vector<TAttr>& Attrs, bool& SelfClosed)
{
  if (!TryOpenTag(Name, Attrs, SelfClosed)) Fail("<" + String(Name) + "> expected");
}

void TPacketReader::CloseTag(std::string_view Name)
{
  // Only blanks and comments are passed over, so text or child elements inside the element make
  // this fail.
  SkipMisc();
  if (!Next("</")) Fail("</" + String(Name) + "> expected");
  FAt += 2;
  if (ReadName() != Name) Fail("</" + String(Name) + "> expected");
  SkipBlanks();
  if (!Next(">")) Fail("'>' expected");
  ++FAt;
}

bool ParseCount(std::string_view Text, Integer& Value)
{
  // Nine digits give at most 999999999, which fits a 32-bit integer without an overflow test.
  if (Text.empty() || Text.size() > 9) return false;
  Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  return true;
}

void TPacketReader::ReadFields(TDataPacket& Packet)
{
  std::vector<TAttr> Attrs;
  bool SelfClosed;
  OpenTag("FIELDS", Attrs, SelfClosed);
  if (!Attrs.empty()) Fail("FIELDS has no attributes");
  // A self-closed FIELDS is a packet without fields.
  if (SelfClosed) return;
  while (TryOpenTag("FIELD", Attrs, SelfClosed)) {
    // The closing tag is taken at once; this leaves Attrs alone, so the views taken from it below
    // stay valid until the next TryOpenTag.
    if (!SelfClosed) CloseTag("FIELD");
    TPacketField Field;
    // Optional, so that an attribute left out can be told from one that is empty.
    std::optional<std::string_view> Type, SubType, Width, Decimals;
    bool Named = false;
    for (const TAttr& A : Attrs) {
      if (A.Name == "attrname") {
        Field.Name = String(A.Value());
        Named = true;
      } else if (A.Name == "fieldtype") Type = A.Value();
      else if (A.Name == "SUBTYPE") SubType = A.Value();
      else if (A.Name == "WIDTH") Width = A.Value();
      else if (A.Name == "DECIMALS") Decimals = A.Value();
      else if (A.Name == "required") {
        if (A.Value() != "true" && A.Value() != "false") Fail("required is true or false");
        Field.Required = A.Value() == "true";
      } else
        Fail("FIELD has no attribute " + String(A.Name));
    }
    if (!Named || Field.Name.empty()) Fail("a field without a name");
    if (!Type) Fail("field " + Field.Name + " has no fieldtype");
    const TTypeName* Found = nullptr;
    // A missing SUBTYPE counts as "". So "string" alone is ftString, with "FixedChar" it is
    // ftFixedChar, and with an unlisted subtype it is refused instead of falling back to ftString.
    for (const TTypeName& N : TypeNames)
      if (*Type == N.FieldType && SubType.value_or(std::string_view()) == N.SubType) Found = &N;
    if (!Found) Fail("field " + Field.Name + " has an unknown type");
    Field.DataType = Found->Type;
    const bool Bcd = Field.DataType == ftBCD;
    // WIDTH must be present exactly for the types that carry it and for ftBCD, DECIMALS exactly
    // for ftBCD; one too many is as wrong as one missing.
    if (Width.has_value() != (Found->Width || Bcd) || Decimals.has_value() != Bcd)
      Fail("field " + Field.Name + ": WIDTH or DECIMALS wrong for its type");
    // For ftBCD, WIDTH goes to Precision and DECIMALS to Size: WIDTH="18" DECIMALS="4" gives
    // Precision 18 and Size 4. This must run before the DECIMALS check, which compares the two.
    if (Width && (!ParseCount(*Width, Bcd ? Field.Precision : Field.Size) || (!Bcd && Field.Size == 0)))
      Fail("field " + Field.Name + ": a bad WIDTH");
    if (Decimals && (!ParseCount(*Decimals, Field.Size) || Field.Size > 4 || Field.Precision > 32 ||
                     Field.Size > Field.Precision))
      Fail("field " + Field.Name + ": a bad DECIMALS");
    for (const TPacketField& Other : Packet.Fields)
      if (SameText(Other.Name, Field.Name)) Fail("field " + Field.Name + " given twice");
    Packet.Fields.push_back(std::move(Field));
  }
  CloseTag("FIELDS");
}

Variant TPacketReader::ReadValue(const TPacketField& Field, std::string_view Text)
{
  // Bad always throws through Fail, but the compiler is not told so, which is why the function
  // ends with a Fail of its own.
  const auto Bad = [&]() { Fail("field " + Field.Name + " has a bad value"); };
  switch (KindOf(Field.DataType)) {
    case TValueKind::Text: return String(Text);
    case TValueKind::Integer: {
      Int64 I = 0, Low, High;
      // from_chars takes a leading '-' but no '+' and no blanks, and reports a number beyond Int64
      // as an error.
      auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), I);
      IntegerRange(Field.DataType, Low, High);
      if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || I < Low || I > High) Bad();
      // ftLargeint gives a 64-bit variant and the other integer types an int, which their ranges
      // guarantee to fit.
      if (Field.DataType == ftLargeint) return static_cast<long long>(I);
      return int(I);
    }
    case TValueKind::Boolean:
      if (Text != "TRUE" && Text != "FALSE") Bad();
      return Text == "TRUE";
    case TValueKind::Real: {
      double D;
      if (!ParseReal(Text, D)) Bad();
      return D;
    }
    case TValueKind::Decimal: {
      Int64 Scaled;
      if (!ParseDecimal(Text, Scaled)) Bad();
      // The value is already scaled by ParseDecimal, so it is taken raw; converting it as a number
      // would scale it again.
      return Currency::FromRaw(Scaled);
    }
    case TValueKind::Date: case TValueKind::Time: case TValueKind::DateTime: {
      TDateTime D;
      if (!ParseDate(Text, KindOf(Field.DataType), D)) Bad();
      return VarFromDateTime(D);
    }
    case TValueKind::Binary: {
      String Bytes;
      if (!DecodeBase64(Text, Bytes)) Bad();
      return Bytes;
    }
  }
  Fail("field " + Field.Name + " has a bad value");
}

void TPacketReader::ReadRows(TDataPacket& Packet)
{
  std::unordered_map<String, std::size_t> Index;
  // Keyed by the encoded name, since a ROW uses it as an attribute name while FIELD gives the name
  // as it is.
  for (std::size_t I = 0; I < Packet.Fields.size(); ++I) Index.emplace(EncodePacketName(Packet.Fields[I].Name), I);
  std::vector<TAttr> Attrs;
  bool SelfClosed;
  OpenTag("ROWDATA", Attrs, SelfClosed);
  if (!Attrs.empty()) Fail("ROWDATA has no attributes");
  if (SelfClosed) return;
  std::vector<String> Names(Packet.Fields.size());
  for (const auto& [Name, I] : Index) Names[I] = Name;
  // A row's attributes are its fields' values: one given twice names a field already seen in the row (found
  // here, by field, rather than by comparing every pair of names).
  std::vector<std::size_t> FieldOf;
  // Lives across rows to save clearing it for each one; every row must leave it all false.
  std::vector<bool> Seen(Packet.Fields.size(), false);
  while (TryOpenTag("ROW", Attrs, SelfClosed, false)) {
    FieldOf.clear();
    // The search runs forward from the field after the last one found. With fields A, B, C and a
    // row giving A and C, A is found at 0, then B is passed over and C found at 2. A row in field
    // order thus needs one walk along the names; only a name not found ahead goes to the map.
    std::size_t Expected = 0;  // values come in their fields' order, as written
    for (TAttr& A : Attrs) {
      std::size_t Field = Expected;
      while (Field < Names.size() && Names[Field] != A.Name) ++Field;
      if (Field == Names.size()) {
        auto Found = Index.find(String(A.Name));
        if (Found == Index.end()) Fail("ROW names no field " + String(A.Name));
        Field = Found->second;
      }
      if (Seen[Field]) Fail("attribute " + String(A.Name) + " given twice");
      Seen[Field] = true;
      // FieldOf runs parallel to Attrs: entry K is the field that attribute K belongs to.
      FieldOf.push_back(Field);
      Expected = Field + 1;
    }
    // Resets only the entries this row set, so a short row in a wide packet stays cheap.
    for (std::size_t I : FieldOf) Seen[I] = false;
    if (!SelfClosed) CloseTag("ROW");
    // Starts all null, so a field the row does not mention comes out as Null.
    std::vector<Variant> Row(Packet.Fields.size(), Null());
    for (std::size_t I = 0; I < FieldOf.size(); ++I)
      Row[FieldOf[I]] = ReadValue(Packet.Fields[FieldOf[I]], Attrs[I].Value());
    Packet.Rows.push_back(std::move(Row));
  }
  CloseTag("ROWDATA");
}

TDataPacket TPacketReader::Read()
{
  // A UTF-8 byte order mark may come first.
  if (Next("\xEF\xBB\xBF")) FAt += 3;
  // The declaration is accepted only at the very start. After a blank or comment it meets the
  // check for "<?" below and is refused.
  if (Next("<?xml")) {
    const std::size_t End = FText.find("?>", FAt);
    if (End == FText.npos) Fail("unterminated XML declaration");
    const std::string_view Decl = FText.substr(FAt, End - FAt);
    const std::size_t Encoding = Decl.find("encoding");
    if (Encoding != Decl.npos) {
      // Looks for UTF-8 in upper case after the word "encoding", so "utf-8" is accepted as well. A
      // declaration without an encoding passes.
      String Rest = UpperCase(String(Decl.substr(Encoding)));
      if (Rest.find("UTF-8") == String::npos) Fail("an encoding other than UTF-8");
    }
    FAt = End + 2;
  }
  SkipMisc();
  // Comments have been skipped, so "<!" here is a declaration. Without one no entities can be
  // defined, and the five names in ReadAttrValue are all there are.
  if (Next("<!")) Fail("a document type declaration");
  if (Next("<?")) Fail("a processing instruction");
  std::vector<TAttr> Attrs;
  bool SelfClosed;
  OpenTag("DATAPACKET", Attrs, SelfClosed);
  bool Versioned = false;
  for (const TAttr& A : Attrs) {
    if (A.Name != "Version") Fail("DATAPACKET has no attribute " + String(A.Name));
    if (A.Value() != "2.0") Fail("version " + String(A.Value()) + " is not 2.0");
    Versioned = true;
  }
  if (!Versioned) Fail("DATAPACKET without a version");
  if (SelfClosed) Fail("a packet without METADATA");
  TDataPacket Packet;
  OpenTag("METADATA", Attrs, SelfClosed);
  if (!Attrs.empty() || SelfClosed) Fail("METADATA without FIELDS");
  // Must come before ReadRows, which sizes its rows and picks its parsers from Packet.Fields.
  ReadFields(Packet);
  // PARAMS holds properties of the packet this format stores none of.
  if (TryOpenTag("PARAMS", Attrs, SelfClosed) && !SelfClosed) CloseTag("PARAMS");
  CloseTag("METADATA");
  ReadRows(Packet);
  CloseTag("DATAPACKET");
  SkipMisc();
  if (!AtEnd()) Fail("text after the packet");
  return Packet;
}

}  // namespace

// Lets a caller ask beforehand, as WriteDataPacket throws for a field of any other type.
bool PacketStoresType(TFieldType Type) { return NameOfType(Type) != nullptr; }

// Makes any field name usable as an XML attribute name by writing other characters as _xHHHH_:
// "Unit Price" becomes "Unit_x0020_Price". Digits, '.' and '-' may not come first, so "2nd"
// becomes "_x0032_nd". Letters outside ASCII are escaped too. An empty name stays empty.
String EncodePacketName(const String& Name)
{
  String Out;
  for (std::size_t I = 0; I < Name.size();) {
    const std::size_t Start = I;
    const Int64 Code = NextCodePoint(Name, I);
    const char C = Name[Start];
    const bool Letter = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
    const bool Kept = Code >= 0 && (Letter || (C == '_' && (I >= Name.size() || Name[I] != 'x')) ||
                                    (Start > 0 && ((C >= '0' && C <= '9') || C == '.' || C == '-')));
    if (Kept) {
      Out += C;
      continue;
    }
    if (Code < 0) I = Start + 1;  // a stray byte is written as itself, a code below 256
    char Hex[16];
    // Four digits are the minimum: codes above FFFF take five or six, which the buffer has room
    // for.
    std::snprintf(Hex, sizeof Hex, "_x%04X_", unsigned(Code < 0 ? Byte(C) : Code));
    Out += Hex;
  }
  return Out;
}

// Throws on the first field or value that cannot be stored. The text is built in a local string,
// so a failure hands nothing incomplete to the caller.
String WriteDataPacket(const TDataPacket& Packet)
{
  String Out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  std::vector<String> Names;
  for (const TPacketField& Field : Packet.Fields) {
    const TTypeName* Type = NameOfType(Field.DataType);
    if (Field.Name.empty()) DatabaseError(DBConsts::SFieldNameMissing);
    if (!IsXmlText(Field.Name)) FieldError(SPacketValue, Field.Name);
    if (!Type) FieldError(SPacketType, Field.Name);
    // Names are compared without regard to case, as ReadFields does, so a packet with such a pair
    // is stopped here and not when it is read.
    for (const TPacketField& Other : Packet.Fields)
      if (&Other != &Field && SameText(Other.Name, Field.Name)) FieldError(DBConsts::SDuplicateFieldName, Field.Name);
    Out += "<FIELD attrname=\"";
    AppendAttrText(Out, Field.Name);
    // Sizes are adjusted rather than refused: an ftBCD field with Precision 0 and Size 4 gets
    // WIDTH 4 and DECIMALS 4, and a string of size 0 gets WIDTH 1, because the reader rejects a
    // zero width for it.
    Out += "\" fieldtype=\"" + String(Type->FieldType) + '"';
    if (Field.DataType == ftBCD)
      Out += " WIDTH=\"" + std::to_string(std::clamp(Field.Precision, std::max(Field.Size, 1), 32)) + "\" DECIMALS=\"" +
             std::to_string(std::clamp(Field.Size, 0, 4)) + '"';
    else if (Type->Width)
      Out += " WIDTH=\"" + std::to_string(std::max(Field.Size, 1)) + '"';
    if (*Type->SubType) Out += " SUBTYPE=\"" + String(Type->SubType) + '"';
    if (Field.Required) Out += " required=\"true\"";
    Out += "/>";
    // Encoded once per field and used again for every row.
    Names.push_back(EncodePacketName(Field.Name));
  }
  Out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
  for (const std::vector<Variant>& Row : Packet.Rows) {
    // Checked before the loop, which uses the same index for the row, the names and the fields.
    if (Row.size() != Packet.Fields.size()) DatabaseError(SPacketRow);
    Out += "<ROW";
    for (std::size_t I = 0; I < Row.size(); ++I) {
      // A null or empty variant writes no attribute, while an empty string writes one with an
      // empty value, so the two stay apart when read back.
      if (VarIsNull(Row[I]) || VarIsEmpty(Row[I])) continue;
      Out += ' ' + Names[I] + "=\"";
      AppendValue(Out, Packet.Fields[I], Row[I]);
      Out += '"';
    }
    // Line ends inside values are written as references, so each row takes one line and the line
    // number in a reader's error points to the row.
    Out += "/>\n";
  }
  Out += "</ROWDATA></DATAPACKET>\n";
  return Out;
}

// The packet returned holds its own copies of names and values, so Text is needed only during the
// call.
TDataPacket ReadDataPacket(std::string_view Text) { return TPacketReader(Text).Read(); }
