/*
 * Takes edit masks and mask-list lines apart and puts them together again, without touching the
 * dialog's controls. ReadMaskFile hands a file's bytes to ParseMaskFile, whose lines MaskRowCells
 * and MaskOfLine later cut at "|", while ComposeMask and TMaskBoxes work on the ";" fields of a
 * mask. The setters of TMaskBoxes call one another, and the chain ends because each returns at
 * once when given the value it already holds.
 */
#include "designer/MaskPrText.h"

#include <memory>

#include "platform/classes/MaskUtils.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"

String ExtractField(const String& Text, Integer Index, char Separator)
{
  if (Index < 0) return String();
  size_t Start = 0;
  // In "a;b" index 1 reaches the last piece and takes the rest, "b"; index 2 runs out of
  // separators first and gives ''.
  for (Integer Piece = 0;; ++Piece) {
    size_t End = Text.find(Separator, Start);
    if (Piece == Index) return Text.substr(Start, End == String::npos ? String::npos : End - Start);
    if (End == String::npos) return String();
    Start = End + 1;
  }
}

String ComposeMask(const String& Mask, const String& Blank, Integer Mode)
{
  // "!99999;1;_" with KeepMaskBlank and mode 0 becomes "!99999;0;_". Fields after the third are
  // dropped.
  String Result = ExtractField(Mask, 0, ';') + ";";
  if (Mode == 0) Result += "0";
  else if (Mode == 1) Result += "1";
  else Result += ExtractField(Mask, 1, ';');
  const String OwnBlank = ExtractField(Mask, 2, ';');
  return Result + ";" + (Blank == KeepMaskBlank && !OwnBlank.empty() ? OwnBlank : Blank);
}

void TMaskBoxes::SetMask(const String& Text)
{
  if (Text == Mask) return;
  // Stored before the other boxes are set, as they compose from Mask. Starting from "_" and a
  // ticked box, "00000" first becomes "00000;;_"; its field 1 is not "1", so the tick goes and the
  // mask ends as "00000;0;_".
  Mask = Text;
  const String Own = ExtractField(Text, 2, ';').substr(0, 1);
  SetBlank(Own);
  if (Blank.empty()) SetBlank("_");
  SetSaveLiteral(ExtractField(Text, 1, ';') == "1");
}

void TMaskBoxes::SetBlank(const String& Text)
{
  if (Text == Blank) return;
  Blank = Text;
  // An emptied blank box leaves the mask alone until a new character comes, and an empty mask has
  // nothing to rewrite.
  if (!Mask.empty() && !Blank.empty()) SetMask(ComposeMask(Mask, Blank, 2));
}

void TMaskBoxes::SetSaveLiteral(bool Value)
{
  if (Value == SaveLiteral) return;
  SaveLiteral = Value;
  if (!Mask.empty()) SetMask(ComposeMask(Mask, Blank, Value ? 1 : 0));
}

void DefaultMaskLines(TStrings& Lines)
{
  static const char* const Defaults[] = {
      "Phone | 4155551212 | !\\(999\\)000-0000;1;_",
      "Extension | 15450 | !99999;1;_",
      "Social Security | 555555555 | 000\\-00\\-0000;1;_",
      "Short Zip Code | 90504 | 00000;1;_",
      "Long Zip Code | 905040000 | 00000\\-9999;1;_",
      "Date | 062794 | !99/99/00;1;_",
      "Long Time | 090515PM | !90:00:00>LL;1;_",
      "Short Time | 1345 | !90:00;1;_",
  };
  Lines.BeginUpdate();
  Lines.Clear();
  for (const char* Line : Defaults) Lines.Add(Line);
  Lines.EndUpdate();
}

namespace {

// Whether Data is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const String& Data)
{
  // Read as unsigned bytes, or those from 0x80 up would be negative where char is signed.
  const auto* P = reinterpret_cast<const unsigned char*>(Data.data());
  const size_t N = Data.size();
  for (size_t I = 0; I < N;) {
    const unsigned char C = P[I];
    size_t Len;
    Cardinal Min;
    Cardinal Code;
    if (C < 0x80) { ++I; continue; }
    if ((C & 0xE0) == 0xC0) { Len = 2; Min = 0x80; Code = C & 0x1F; }
    else if ((C & 0xF0) == 0xE0) { Len = 3; Min = 0x800; Code = C & 0x0F; }
    else if ((C & 0xF8) == 0xF0) { Len = 4; Min = 0x10000; Code = C & 0x07; }
    else return false;
    if (I + Len > N) return false;
    for (size_t K = 1; K < Len; ++K) {
      if ((P[I + K] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (P[I + K] & 0x3F);
    }
    // Min turns down overlong forms: C0 80 decodes to 0, below 0x80, while C3 A9 gives 0xE9 and
    // passes.
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    I += Len;
  }
  return true;
}

[[noreturn]] void Refuse(const String& FileName, const String& Why)
{
  throw EMaskFileError("\"" + FileName + "\" is not a mask file: " + Why);
}

}  // namespace

void ParseMaskFile(const String& FileName, const String& Data, TStrings& Lines)
{
  if (Data.size() > size_t(MaxMaskFileSize)) Refuse(FileName, "it is larger than 1 MB");
  if (Data.find('\0') != String::npos) Refuse(FileName, "it holds a NUL byte");
  String Text;
  if (IsValidUtf8(Data)) Text = Data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? Data.substr(3) : Data;
  else Text = Win1252ToUtf8(Data);

  TStringList Read;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == String::npos) End = Text.size();
    const String Line = Text.substr(Start, End - Start);
    // An empty line skips the check but is still added, so rows stay in step with the file and
    // Read.Count() + 1 is the line number for the message.
    if (!Trim(Line).empty()) {
      size_t Bars = 0;
      for (char C : Line) Bars += C == '|';
      if (Bars != 2)
        Refuse(FileName, "line " + IntToStr(Read.Count() + 1) + " is not \"description | sample | mask\"");
    }
    Read.Add(Line);
    // CR LF counts as one line end, and so does a lone CR or LF. In "a\r\nb" End moves from 1 to 2
    // and the next line starts at 3.
    if (End < Text.size() && Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  Lines.Assign(&Read);
}

void ReadMaskFile(const String& FileName, TStrings& Lines)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  const Int64 Size = Stream.Size();
  // Checked before the buffer is made, so a huge file is not loaded; the size then also fits the
  // Integer cast below.
  if (Size > MaxMaskFileSize) Refuse(FileName, "it is larger than 1 MB");
  String Data(size_t(Size), '\0');
  if (Size > 0) Stream.ReadBuffer(Data.data(), Integer(Size));
  ParseMaskFile(FileName, Data, Lines);
}

TMaskRowCells MaskRowCells(const String& Line)
{
  if (Trim(Line).empty()) return {};
  // Flag 0 says that the sample holds no literals, so formatting puts them in: 4155551212 is shown
  // as (415)555-1212.
  const String Mask = ComposeMask(MaskOfLine(Line), KeepMaskBlank, 0);
  return {ExtractField(Line, 0, '|'), " " + FormatMaskText(Mask, Trim(ExtractField(Line, 1, '|')))};
}

String MaskOfLine(const String& Line)
{
  return Trim(ExtractField(Line, 2, '|'));
}
