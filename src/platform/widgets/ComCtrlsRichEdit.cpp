// TRichEdit, its lines (the control's paragraphs), and its character and paragraph formats.
#include "platform/widgets/ComCtrlsRichEdit.h"

#include <commdlg.h>  // FR_DOWN, ...
#include <richedit.h>
#undef FindText      // commdlg's, which would rename TCustomRichEdit::FindText

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <utility>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// msftedit.dll, which registers RICHEDIT50W, loaded for the first rich edit and kept: windows of its
// class may live until the end.
void LoadRichEditModule()
{
  static HMODULE Module = nullptr;
  if (!Module) Module = LoadLibraryW(L"msftedit.dll");
  if (!Module) RaiseLastOSError();
}

// The messages that only read the control or come and go without touching its text: everything else may
// have changed the text (and outdates the lines read from it).
bool LeavesTextAlone(UINT Msg)
{
  switch (Msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETTEXTEX:
    case EM_GETTEXTLENGTHEX:
    case EM_GETTEXTRANGE:
    case EM_GETSEL:
    case EM_EXGETSEL:
    case EM_GETSELTEXT:
    case EM_GETCHARFORMAT:
    case EM_GETPARAFORMAT:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
    case EM_GETLINE:
    case EM_FINDTEXTEXW:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
    case EM_GETMODIFY:
    case EM_STREAMOUT:
    case EM_FORMATRANGE:
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
      return true;
    default:
      return false;
  }
}

// Line breaks of any kind (CR LF, LF, CR) as the control's paragraph mark, CR.
std::wstring ParagraphText(const String& S)
{
  std::wstring Wide = ToWide(S);
  std::wstring Result;
  Result.reserve(Wide.size());
  for (size_t I = 0; I < Wide.size(); ++I) {
    const wchar_t C = Wide[I];
    if (C == L'\n' || C == L'\r') {
      Result += L'\r';
      if (C == L'\r' && I + 1 < Wide.size() && Wide[I + 1] == L'\n') ++I;
    } else {
      Result += C;
    }
  }
  return Result;
}

// Streams Data into the control (SF_RTF, SF_TEXT, ... in Format), replacing its text.
void StreamIn(HWND Wnd, WPARAM Format, const String& Data)
{
  struct TSource {
    const String& Data;
    size_t Position = 0;
  } Source{Data};
  EDITSTREAM Stream{};
  Stream.dwCookie = DWORD_PTR(&Source);
  Stream.pfnCallback = [](DWORD_PTR Cookie, LPBYTE Buffer, LONG Count, LONG* Done) -> DWORD {
    auto& S = *reinterpret_cast<TSource*>(Cookie);
    const size_t N = std::min(size_t(std::max<LONG>(Count, 0)), S.Data.size() - S.Position);
    std::memcpy(Buffer, S.Data.data() + S.Position, N);
    S.Position += N;
    *Done = LONG(N);
    return 0;
  };
  SendMessageW(Wnd, EM_STREAMIN, Format, LPARAM(&Stream));
  if (Stream.dwError != 0) throw EStreamError("Invalid stream format");
}

// The control's text written out in Format (SF_RTF, SF_TEXT, ...).
String StreamOut(HWND Wnd, WPARAM Format)
{
  String Result;
  EDITSTREAM Stream{};
  Stream.dwCookie = DWORD_PTR(&Result);
  Stream.pfnCallback = [](DWORD_PTR Cookie, LPBYTE Buffer, LONG Count, LONG* Done) -> DWORD {
    try {  // nothing may unwind through the control
      reinterpret_cast<String*>(Cookie)->append(reinterpret_cast<const char*>(Buffer), size_t(Count));
    } catch (...) {
      return 1;
    }
    *Done = Count;
    return 0;
  };
  SendMessageW(Wnd, EM_STREAMOUT, Format, LPARAM(&Stream));
  if (Stream.dwError != 0) throw EStreamError("Stream write error");
  return Result;
}

// The number of characters in the control, a paragraph mark counting one.
LONG CharCount(HWND Wnd)
{
  GETTEXTLENGTHEX Length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  return LONG(SendMessageW(Wnd, EM_GETTEXTLENGTHEX, WPARAM(&Length), 0));
}

bool IsRTF(const String& Data) { return Data.compare(0, 5, "{\\rtf") == 0; }

// Pages formatted by the control (EM_FORMATRANGE, in twips) on DC within Area (device pixels), NewPage
// between two; false when the control formats none of a text that is not empty. A page that takes no
// text ends the printing: it would take none on the next page either.
bool FormatRangePages(HWND Wnd, HDC DC, const TRect& Area, const std::function<void()>& NewPage)
{
  const Integer LogX = GetDeviceCaps(DC, LOGPIXELSX), LogY = GetDeviceCaps(DC, LOGPIXELSY);
  FORMATRANGE Range{};
  Range.hdc = DC;
  Range.hdcTarget = DC;
  Range.rcPage = RECT{MulDiv(Area.Left, 1440, LogX), MulDiv(Area.Top, 1440, LogY), MulDiv(Area.Right, 1440, LogX),
                      MulDiv(Area.Bottom, 1440, LogY)};
  const LONG Length = CharCount(Wnd);
  struct TRelease {  // the control lets go of the DC
    HWND Wnd;
    ~TRelease() { SendMessageW(Wnd, EM_FORMATRANGE, FALSE, 0); }
  } Release{Wnd};
  for (LONG First = 0;;) {
    Range.rc = Range.rcPage;
    Range.chrg = CHARRANGE{First, -1};
    const LONG Next = LONG(SendMessageW(Wnd, EM_FORMATRANGE, TRUE, LPARAM(&Range)));
    if (First == 0 && Next <= 0) return Length == 0;
    if (Next <= First || Next >= Length) return true;
    NewPage();
    First = Next;
  }
}

// A hidden RichEdit window holding RTF, destroyed with this object. It takes Font before the text, as its
// own default is bold System.
class TRichEditCopy {
public:
  TRichEditCopy(const String& RTF, HFONT Font)
      : FWnd(CreateWindowExW(0, MSFTEDIT_CLASS, L"", WS_POPUP | ES_MULTILINE, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr))
  {
    if (!FWnd) RaiseLastOSError();
    SendMessageW(FWnd, WM_SETFONT, WPARAM(Font), 0);
    SendMessageW(FWnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    TScopeExit Undo([&] { DestroyWindow(FWnd); });
    StreamIn(FWnd, SF_RTF, RTF);
    Undo.Dismiss();
  }
  ~TRichEditCopy() { DestroyWindow(FWnd); }
  TRichEditCopy(const TRichEditCopy&) = delete;
  TRichEditCopy& operator=(const TRichEditCopy&) = delete;
  HWND Handle() const { return FWnd; }

private:
  HWND FWnd;
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCustomRichEdit::TRichEditStrings

// The paragraphs of a rich edit: the text between paragraph marks, read once for every version of the
// control's text.
class TCustomRichEdit::TRichEditStrings : public TStrings {
  CORVANE_CLASS(TRichEditStrings, TStrings, "ComCtrls")
public:
  explicit TRichEditStrings(TCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}

  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override { SetText(String()); }
  // RTF, or plain text with PlainText set or when the data is no RTF.
  void LoadFromStream(TStream& Stream) override;
  // RTF, or plain text (each line and a line break, UTF-8) with PlainText set.
  void SaveToStream(TStream& Stream) const override;

  String ReadRTF() const { return StreamOut(FRichEdit->Handle(), SF_RTF); }
  void WriteRTF(const String& RTF) { StreamIn(FRichEdit->Handle(), SF_RTF, RTF); }

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override { return Integer(Paragraphs().Starts.size()); }
  void Put(Integer Index, const String& S) override;
  void SetTextStr(const String& Value) override;
  void SetUpdateState(bool Updating) override;

private:
  struct TParagraphs {
    std::wstring Text;            // paragraph marks as CR
    std::vector<Integer> Starts;  // where each line begins
    Cardinal Version = 0;
    bool Valid = false;
  };

  const TParagraphs& Paragraphs() const;
  // Where line Index ends, before its paragraph mark; whether it has one.
  Integer LineEnd(Integer Index) const;
  bool Terminated(Integer Index) const;
  void CheckIndex(Integer Index) const
  {
    if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
  }
  void Replace(Integer Start, Integer End, const std::wstring& Text);

  TCustomRichEdit* FRichEdit;
  mutable TParagraphs FCache;
};

CORVANE_PUBLISHED(TCustomRichEdit::TRichEditStrings, C) {}

const TCustomRichEdit::TRichEditStrings::TParagraphs& TCustomRichEdit::TRichEditStrings::Paragraphs() const
{
  HWND Wnd = FRichEdit->Handle();
  if (FCache.Valid && FCache.Version == FRichEdit->FTextVersion) return FCache;
  const LONG Length = CharCount(Wnd);
  std::wstring Text(size_t(std::max<LONG>(Length, 0)) + 1, L'\0');
  GETTEXTEX Get{};
  Get.cb = DWORD(Text.size() * sizeof(wchar_t));
  Get.flags = GT_DEFAULT;
  Get.codepage = 1200;
  Text.resize(size_t(SendMessageW(Wnd, EM_GETTEXTEX, WPARAM(&Get), LPARAM(Text.data()))));
  FCache.Text = std::move(Text);
  FCache.Starts.clear();
  if (!FCache.Text.empty()) FCache.Starts.push_back(0);
  for (size_t I = 0; I + 1 < FCache.Text.size(); ++I)
    if (FCache.Text[I] == L'\r') FCache.Starts.push_back(Integer(I + 1));
  FCache.Version = FRichEdit->FTextVersion;
  FCache.Valid = true;
  return FCache;
}

bool TCustomRichEdit::TRichEditStrings::Terminated(Integer Index) const
{
  const TParagraphs& P = Paragraphs();
  return size_t(Index) + 1 < P.Starts.size() || P.Text.back() == L'\r';
}

Integer TCustomRichEdit::TRichEditStrings::LineEnd(Integer Index) const
{
  const TParagraphs& P = Paragraphs();
  if (size_t(Index) + 1 < P.Starts.size()) return P.Starts[size_t(Index) + 1] - 1;
  return Integer(P.Text.size()) - (Terminated(Index) ? 1 : 0);
}

String TCustomRichEdit::TRichEditStrings::Get(Integer Index) const
{
  CheckIndex(Index);
  const TParagraphs& P = Paragraphs();
  const Integer Start = P.Starts[size_t(Index)];
  return FromWide(P.Text.data() + Start, size_t(LineEnd(Index) - Start));
}

void TCustomRichEdit::TRichEditStrings::Replace(Integer Start, Integer End, const std::wstring& Text)
{
  HWND Wnd = FRichEdit->Handle();
  SendMessageW(Wnd, EM_SETSEL, WPARAM(Start), LPARAM(End));
  SendMessageW(Wnd, EM_REPLACESEL, 0, LPARAM(Text.c_str()));
}

// An empty last line keeps a paragraph mark of its own: a mark at the end of the text starts no line.
void TCustomRichEdit::TRichEditStrings::Put(Integer Index, const String& S)
{
  CheckIndex(Index);
  std::wstring Text = ParagraphText(S);
  if (Text.empty() && Index == GetCount() - 1 && !Terminated(Index)) Text = L"\r";
  Replace(Paragraphs().Starts[size_t(Index)], LineEnd(Index), Text);
}

// A line inserted before another ends with a paragraph mark; a line added at the end gets one before
// it when the last line has none, and one after it when it is empty (else it would not count).
void TCustomRichEdit::TRichEditStrings::Insert(Integer Index, const String& S)
{
  const Integer Count = GetCount();
  if (Index < 0 || Index > Count) Error(SysConst::SListIndexError, Index);
  std::wstring Text = ParagraphText(S);
  if (Index < Count) {
    const Integer Start = Paragraphs().Starts[size_t(Index)];
    Replace(Start, Start, Text + L'\r');
    return;
  }
  const Integer End = Integer(Paragraphs().Text.size());
  if (Text.empty()) Text = L'\r';
  if (Count > 0 && !Terminated(Count - 1)) Text.insert(Text.begin(), L'\r');
  Replace(End, End, Text);
}

void TCustomRichEdit::TRichEditStrings::Delete(Integer Index)
{
  CheckIndex(Index);
  const TParagraphs& P = Paragraphs();
  const Integer Start = P.Starts[size_t(Index)];
  const Integer End = Terminated(Index) ? LineEnd(Index) + 1 : LineEnd(Index);
  Replace(Start, End, std::wstring());
}

// The new text comes in plain, in the default format (streamed, so that text beginning like RTF stays text).
void TCustomRichEdit::TRichEditStrings::SetTextStr(const String& Value)
{
  const std::wstring Text = ParagraphText(Value);
  StreamIn(FRichEdit->Handle(), SF_TEXT | SF_UNICODE,
           String(reinterpret_cast<const char*>(Text.data()), Text.size() * sizeof(wchar_t)));
}

void TCustomRichEdit::TRichEditStrings::LoadFromStream(TStream& Stream)
{
  if (FRichEdit->PlainText()) {
    TStrings::LoadFromStream(Stream);
    return;
  }
  String Data(size_t(std::max<Int64>(Stream.Size() - Stream.Position(), 0)), '\0');
  Stream.ReadBuffer(Data.data(), Integer(Data.size()));
  if (IsRTF(Data)) WriteRTF(Data);
  else SetTextStr(Data);
}

void TCustomRichEdit::TRichEditStrings::SaveToStream(TStream& Stream) const
{
  if (FRichEdit->PlainText()) {
    TStrings::SaveToStream(Stream);
    return;
  }
  const String RTF = ReadRTF();
  Stream.WriteBuffer(RTF.data(), Integer(RTF.size()));
}

void TCustomRichEdit::TRichEditStrings::SetUpdateState(bool Updating)
{
  if (!FRichEdit->HandleAllocated()) return;
  SendMessageW(FRichEdit->Handle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
  if (!Updating) FRichEdit->Refresh();
}

// ---------------------------------------------------------------------------------------------------
// TTextAttributes

namespace {
CHARFORMAT2W ReadCharFormat(TCustomRichEdit* RichEdit, TAttributeType Type)
{
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(RichEdit->Handle(), EM_GETCHARFORMAT, Type == atSelected ? SCF_SELECTION : SCF_DEFAULT,
               LPARAM(&Format));
  return Format;
}

// The default format of an empty control goes to its one paragraph mark too, which gives its format to
// the text typed there (the control keeps the mark's own format otherwise).
void WriteCharFormat(TCustomRichEdit* RichEdit, TAttributeType Type, CHARFORMAT2W& Format)
{
  Format.cbSize = sizeof Format;
  HWND Wnd = RichEdit->Handle();
  SendMessageW(Wnd, EM_SETCHARFORMAT, Type == atSelected ? SCF_SELECTION : SCF_DEFAULT, LPARAM(&Format));
  if (Type == atDefaultText && CharCount(Wnd) == 0) SendMessageW(Wnd, EM_SETCHARFORMAT, SCF_ALL, LPARAM(&Format));
}

// A format that changes only what Mask names.
CHARFORMAT2W FormatOf(DWORD Mask)
{
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  Format.dwMask = Mask;
  return Format;
}

constexpr DWORD StyleMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;

DWORD StyleEffects(TFontStyles Style)
{
  return (Style.Contains(fsBold) ? CFE_BOLD : 0) | (Style.Contains(fsItalic) ? CFE_ITALIC : 0) |
         (Style.Contains(fsUnderline) ? CFE_UNDERLINE : 0) | (Style.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
}

BYTE PitchBits(TFontPitch Pitch)
{
  static constexpr BYTE Bits[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
  return Bits[Pitch];
}

void SetFace(CHARFORMAT2W& Format, const String& Name)
{
  const std::wstring Wide = ToWide(Name).substr(0, LF_FACESIZE - 1);
  std::wmemset(Format.szFaceName, 0, LF_FACESIZE);
  std::wmemcpy(Format.szFaceName, Wide.data(), Wide.size());
}
}  // namespace

CORVANE_PUBLISHED(TTextAttributes, C) {}

TTextAttributes::TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType)
    : FRichEdit(AOwner), FType(AttributeType)
{
}

void TTextAttributes::Assign(TPersistent* Source)
{
  if (auto* Font = dynamic_cast<TFont*>(Source)) {
    CHARFORMAT2W Format = FormatOf(CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET | StyleMask);
    SetFace(Format, Font->Name());
    Format.bPitchAndFamily = PitchBits(Font->Pitch());
    Format.yHeight = Font->Size() * 20;
    Format.bCharSet = Font->Charset();
    Format.dwEffects = StyleEffects(Font->Style());
    if (Font->Color() == clWindowText) Format.dwEffects |= CFE_AUTOCOLOR;
    else Format.crTextColor = COLORREF(ColorToRGB(Font->Color()));
    WriteCharFormat(FRichEdit, FType, Format);
    return;
  }
  if (auto* Attributes = dynamic_cast<TTextAttributes*>(Source)) {
    CHARFORMAT2W Format = ReadCharFormat(Attributes->FRichEdit, Attributes->FType);
    WriteCharFormat(FRichEdit, FType, Format);
    return;
  }
  TPersistent::Assign(Source);
}

void TTextAttributes::AssignTo(TPersistent* Dest)
{
  if (auto* Font = dynamic_cast<TFont*>(Dest)) {
    Font->SetColor(Color());
    Font->SetName(Name());
    Font->SetCharset(Charset());
    Font->SetStyle(Style());
    Font->SetSize(Size());
    Font->SetPitch(Pitch());
    return;
  }
  TPersistent::AssignTo(Dest);
}

TFontCharset TTextAttributes::Charset() const { return ReadCharFormat(FRichEdit, FType).bCharSet; }

void TTextAttributes::SetCharset(TFontCharset Value)
{
  CHARFORMAT2W Format = FormatOf(CFM_CHARSET);
  Format.bCharSet = Value;
  WriteCharFormat(FRichEdit, FType, Format);
}

TColor TTextAttributes::Color() const
{
  const CHARFORMAT2W Format = ReadCharFormat(FRichEdit, FType);
  return (Format.dwEffects & CFE_AUTOCOLOR) ? clWindowText : TColor(Format.crTextColor);
}

void TTextAttributes::SetColor(TColor Value)
{
  CHARFORMAT2W Format = FormatOf(CFM_COLOR);
  if (Value == clWindowText) Format.dwEffects = CFE_AUTOCOLOR;
  else Format.crTextColor = COLORREF(ColorToRGB(Value));
  WriteCharFormat(FRichEdit, FType, Format);
}

TConsistentAttributes TTextAttributes::ConsistentAttributes() const
{
  static constexpr std::pair<DWORD, TConsistentAttribute> Masks[] = {
      {CFM_BOLD, caBold},     {CFM_COLOR, caColor},         {CFM_FACE, caFace},
      {CFM_ITALIC, caItalic}, {CFM_SIZE, caSize},           {CFM_STRIKEOUT, caStrikeOut},
      {CFM_UNDERLINE, caUnderline}, {CFM_PROTECTED, caProtected}};
  const DWORD Mask = ReadCharFormat(FRichEdit, FType).dwMask;
  TConsistentAttributes Result;
  for (const auto& [Bit, Attribute] : Masks)
    if (Mask & Bit) Result.Include(Attribute);
  return Result;
}

String TTextAttributes::Name() const { return FromWide(ReadCharFormat(FRichEdit, FType).szFaceName); }

void TTextAttributes::SetName(const String& Value)
{
  CHARFORMAT2W Format = ReadCharFormat(FRichEdit, FType);  // for the pitch, which goes with the face
  Format.dwMask = CFM_FACE;
  SetFace(Format, Value);
  WriteCharFormat(FRichEdit, FType, Format);
}

TFontPitch TTextAttributes::Pitch() const
{
  switch (ReadCharFormat(FRichEdit, FType).bPitchAndFamily & 0x03) {
    case VARIABLE_PITCH: return fpVariable;
    case FIXED_PITCH: return fpFixed;
    default: return fpDefault;
  }
}

void TTextAttributes::SetPitch(TFontPitch Value)
{
  CHARFORMAT2W Format = ReadCharFormat(FRichEdit, FType);  // the face goes with the pitch
  Format.dwMask = CFM_FACE;
  Format.bPitchAndFamily = BYTE((Format.bPitchAndFamily & ~0x03) | PitchBits(Value));
  WriteCharFormat(FRichEdit, FType, Format);
}

bool TTextAttributes::Protected() const { return ReadCharFormat(FRichEdit, FType).dwEffects & CFE_PROTECTED; }

void TTextAttributes::SetProtected(bool Value)
{
  CHARFORMAT2W Format = FormatOf(CFM_PROTECTED);
  Format.dwEffects = Value ? CFE_PROTECTED : 0;
  WriteCharFormat(FRichEdit, FType, Format);
}

Integer TTextAttributes::Size() const { return ReadCharFormat(FRichEdit, FType).yHeight / 20; }

void TTextAttributes::SetSize(Integer Value)
{
  CHARFORMAT2W Format = FormatOf(CFM_SIZE);
  Format.yHeight = Value * 20;
  WriteCharFormat(FRichEdit, FType, Format);
}

Integer TTextAttributes::Height() const { return -MulDiv(Size(), Screen->PixelsPerInch(), 72); }
void TTextAttributes::SetHeight(Integer Value) { SetSize(-MulDiv(Value, 72, Screen->PixelsPerInch())); }

TFontStyles TTextAttributes::Style() const
{
  const DWORD Effects = ReadCharFormat(FRichEdit, FType).dwEffects;
  TFontStyles Result;
  if (Effects & CFE_BOLD) Result.Include(fsBold);
  if (Effects & CFE_ITALIC) Result.Include(fsItalic);
  if (Effects & CFE_UNDERLINE) Result.Include(fsUnderline);
  if (Effects & CFE_STRIKEOUT) Result.Include(fsStrikeOut);
  return Result;
}

void TTextAttributes::SetStyle(TFontStyles Value)
{
  CHARFORMAT2W Format = FormatOf(StyleMask);
  Format.dwEffects = StyleEffects(Value);
  WriteCharFormat(FRichEdit, FType, Format);
}

// ---------------------------------------------------------------------------------------------------
// TParaAttributes

namespace {
PARAFORMAT2 ReadParaFormat(TCustomRichEdit* RichEdit)
{
  PARAFORMAT2 Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(RichEdit->Handle(), EM_GETPARAFORMAT, 0, LPARAM(&Format));
  return Format;
}

void WriteParaFormat(TCustomRichEdit* RichEdit, PARAFORMAT2& Format, DWORD Mask)
{
  Format.cbSize = sizeof Format;
  Format.dwMask = Mask;
  SendMessageW(RichEdit->Handle(), EM_SETPARAFORMAT, 0, LPARAM(&Format));
}

// Sets the indent Field (Mask) of the selection's paragraphs to Points.
void WriteIndent(TCustomRichEdit* RichEdit, LONG PARAFORMAT2::*Field, DWORD Mask, Integer Points)
{
  PARAFORMAT2 Format{};
  Format.*Field = Points * 20;
  WriteParaFormat(RichEdit, Format, Mask);
}

void CheckTab(Integer Index, Integer Limit)
{
  if (Index < 0 || Index >= Limit) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
}
}  // namespace

CORVANE_PUBLISHED(TParaAttributes, C) {}

TParaAttributes::TParaAttributes(TCustomRichEdit* AOwner) : FRichEdit(AOwner) {}

void TParaAttributes::Assign(TPersistent* Source)
{
  if (auto* Para = dynamic_cast<TParaAttributes*>(Source)) {
    PARAFORMAT2 Format = ReadParaFormat(Para->FRichEdit);
    WriteParaFormat(FRichEdit, Format,
                    PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_NUMBERING | PFM_TABSTOPS);
    return;
  }
  TPersistent::Assign(Source);
}

TAlignment TParaAttributes::Alignment() const
{
  switch (ReadParaFormat(FRichEdit).wAlignment) {
    case PFA_RIGHT: return taRightJustify;
    case PFA_CENTER: return taCenter;
    default: return taLeftJustify;
  }
}

void TParaAttributes::SetAlignment(TAlignment Value)
{
  static constexpr WORD Alignments[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER};
  PARAFORMAT2 Format{};
  Format.wAlignment = Alignments[Value];
  WriteParaFormat(FRichEdit, Format, PFM_ALIGNMENT);
}

Integer TParaAttributes::FirstIndent() const { return ReadParaFormat(FRichEdit).dxStartIndent / 20; }

void TParaAttributes::SetFirstIndent(Integer Value)
{
  WriteIndent(FRichEdit, &PARAFORMAT2::dxStartIndent, PFM_STARTINDENT, Value);
}

Integer TParaAttributes::LeftIndent() const { return ReadParaFormat(FRichEdit).dxOffset / 20; }

void TParaAttributes::SetLeftIndent(Integer Value)
{
  WriteIndent(FRichEdit, &PARAFORMAT2::dxOffset, PFM_OFFSET, Value);
}

Integer TParaAttributes::RightIndent() const { return ReadParaFormat(FRichEdit).dxRightIndent / 20; }

void TParaAttributes::SetRightIndent(Integer Value)
{
  WriteIndent(FRichEdit, &PARAFORMAT2::dxRightIndent, PFM_RIGHTINDENT, Value);
}

TNumberingStyle TParaAttributes::Numbering() const
{
  return ReadParaFormat(FRichEdit).wNumbering == PFN_BULLET ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value)
{
  PARAFORMAT2 Format{};
  Format.wNumbering = Value == nsBullet ? PFN_BULLET : 0;
  WriteParaFormat(FRichEdit, Format, PFM_NUMBERING);
}

Integer TParaAttributes::Tab(Byte Index) const
{
  const PARAFORMAT2 Format = ReadParaFormat(FRichEdit);
  CheckTab(Index, Format.cTabCount);
  return (Format.rgxTabs[Index] & 0x00FFFFFF) / 20;  // the high byte holds the stop's kind
}

// Only the stops below TabCount exist: the control would drop a stop past them.
void TParaAttributes::SetTab(Byte Index, Integer Value)
{
  PARAFORMAT2 Format = ReadParaFormat(FRichEdit);
  CheckTab(Index, Format.cTabCount);
  Format.rgxTabs[Index] = Value * 20;
  WriteParaFormat(FRichEdit, Format, PFM_TABSTOPS);
}

Integer TParaAttributes::TabCount() const { return ReadParaFormat(FRichEdit).cTabCount; }

void TParaAttributes::SetTabCount(Integer Value)
{
  CheckTab(Value, MaxTabs + 1);
  PARAFORMAT2 Format = ReadParaFormat(FRichEdit);
  Format.cTabCount = SHORT(Value);
  WriteParaFormat(FRichEdit, Format, PFM_TABSTOPS);
}

// ---------------------------------------------------------------------------------------------------
// TCustomRichEdit

CORVANE_PUBLISHED(TCustomRichEdit, C)
{
  C.Unpublished("HideScrollBars", &TCustomRichEdit::HideScrollBars, &TCustomRichEdit::SetHideScrollBars).Default(true);
  C.Unpublished("OnProtectChange", &TCustomRichEdit::FOnProtectChange, &TCustomRichEdit::FOnProtectChange);
  C.Unpublished("OnResizeRequest", &TCustomRichEdit::FOnResizeRequest, &TCustomRichEdit::FOnResizeRequest);
  C.Unpublished("OnSaveClipboard", &TCustomRichEdit::FOnSaveClipboard, &TCustomRichEdit::FOnSaveClipboard);
  C.Unpublished("OnSelectionChange", &TCustomRichEdit::FOnSelectionChange, &TCustomRichEdit::FOnSelectionChange);
  C.Unpublished("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText).Default(false);
  C.Message(CN_NOTIFY, &TCustomRichEdit::CNNotify);
  C.Message(CM_COLORCHANGED, &TCustomRichEdit::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TCustomRichEdit::CMFontChanged);
  C.Message(CM_TEXTCHANGED, &TCustomRichEdit::CMTextChanged);
}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner, std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this))
{
}

struct TCustomRichEdit::TRangeCopy {
  TRichEditCopy Copy;
  Cardinal Version;
};

TCustomRichEdit::~TCustomRichEdit() = default;

TCustomRichEdit::TRichEditStrings& TCustomRichEdit::RichLines() const
{
  return static_cast<TRichEditStrings&>(*Lines());
}

// The text comes after the window (CreateWnd).
void TCustomRichEdit::CreateParams(TCreateParams& Params)
{
  LoadRichEditModule();
  TCustomMemo::CreateParams(Params);
  CreateSubClass(Params, MSFTEDIT_CLASS);
  if (!FHideScrollBars) Params.Style |= ES_DISABLENOSCROLL;
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
  Params.Caption.clear();
}

// The empty window takes the font as its default format (its own is bold System), then the text: the
// formatted text it had, or plain text given while it had none. The events are asked for last, so that
// making the window again tells nobody of a change.
void TCustomRichEdit::CreateWnd()
{
  const String PlainText = FText;
  TCustomMemo::CreateWnd();
  SendMessageW(FHandle, EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
  SendMessageW(FHandle, EM_SETTARGETDEVICE, 0, WordWrap() ? 0 : 1);
  FDefAttributes->Assign(Font());
  const bool WasModified = SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
  if (FHasSavedRTF) {
    FHasSavedRTF = false;
    RichLines().WriteRTF(std::exchange(FSavedRTF, String()));
  } else if (!PlainText.empty()) {
    RichLines().SetText(PlainText);
  }
  SendMessageW(FHandle, EM_SETMODIFY, WasModified ? TRUE : FALSE, 0);
  SendMessageW(FHandle, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE | ENM_PROTECTED);
}

void TCustomRichEdit::DestroyWnd()
{
  if (!ComponentState().Contains(csDestroying)) {
    FSavedRTF = RichLines().ReadRTF();
    FHasSavedRTF = true;
  }
  TCustomMemo::DestroyWnd();
}

void TCustomRichEdit::WndProc(TMessage& Message)
{
  const bool Changes = !LeavesTextAlone(Message.Msg);
  if (Changes) ++FTextVersion;
  switch (Message.Msg) {
    case EM_LIMITTEXT:  // a limit of 0 means none, as in an edit (a rich edit would take 64K)
      Message.Msg = EM_EXLIMITTEXT;
      Message.LParam = Message.WParam != 0 ? LPARAM(Message.WParam) : 0x7FFFFFFE;
      Message.WParam = 0;
      break;
    case WM_SETTEXT:  // new text for a control without a window replaces the text kept for it
      if (!FHandle) {
        FHasSavedRTF = false;
        FSavedRTF.clear();
      }
      break;
    default:
      break;
  }
  TCustomMemo::WndProc(Message);
  if (Changes) ++FTextVersion;  // text read while the message was handled may be old now
}

void TCustomRichEdit::SetHideScrollBars(bool Value)
{
  if (Value == FHideScrollBars) return;
  FHideScrollBars = Value;
  RecreateWnd();
}

// The control counts a paragraph mark as one character; the text given back has CR LF, as Text has.
String TCustomRichEdit::SelText()
{
  CHARRANGE Range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, LPARAM(&Range));
  std::wstring Buffer(size_t(std::max<LONG>(Range.cpMax - Range.cpMin, 0)) + 1, L'\0');
  Buffer.resize(size_t(SendMessageW(FHandle, EM_GETSELTEXT, 0, LPARAM(Buffer.data()))));
  return AdjustLineBreaks(FromWide(Buffer.c_str()));  // the control ends its paragraphs with CR alone
}

Integer TCustomRichEdit::FindText(const String& SearchStr, Integer StartPos, Integer Length, TSearchTypes Options)
{
  const std::wstring Wide = ToWide(SearchStr);
  FINDTEXTEXW Find{};
  Find.chrg.cpMin = StartPos;
  Find.chrg.cpMax = Length < 0 ? -1 : StartPos + Length;
  Find.lpstrText = Wide.c_str();
  WPARAM Flags = FR_DOWN;  // from RichEdit 2.0 on, the control searches backwards without it
  if (Options.Contains(stWholeWord)) Flags |= FR_WHOLEWORD;
  if (Options.Contains(stMatchCase)) Flags |= FR_MATCHCASE;
  return Integer(SendMessageW(Handle(), EM_FINDTEXTEXW, Flags, LPARAM(&Find)));
}

// The control formats the pages when it can; otherwise (Wine's RichEdit formats none) a hidden copy of the
// text is laid out here.
void TCustomRichEdit::Print(const String& Caption)
{
  HWND Wnd = Handle();
  TPrinter* APrinter = Printer();
  APrinter->SetTitle(Caption);
  APrinter->BeginDoc();
  {
    TScopeExit Undo([&] { APrinter->Abort(); });
    HDC DC = APrinter->Canvas()->Handle();
    const TRect Area = IsRectEmpty(FPageRect) ? Rect(0, 0, APrinter->PageWidth(), APrinter->PageHeight()) : FPageRect;
    const std::function<void()> NewPage = [APrinter] { APrinter->NewPage(); };
    const int OldMapMode = SetMapMode(DC, MM_TEXT);
    if (!FormatRangePages(Wnd, DC, Area, NewPage)) {
      TRichEditCopy Copy(RichLines().ReadRTF(), Font()->Handle());
      ComCtrlsDetail::DrawRichTextPages(Copy.Handle(), DC, Area, NewPage);
    }
    SetMapMode(DC, OldMapMode);
    Undo.Dismiss();
  }
  APrinter->EndDoc();
}

// The control lays out the range when it can; where it lays out none of what is left (Wine's), a hidden
// copy of the text does, kept until ReleaseFormatRange. On a metafile or a memory DC the copy always does:
// there Wine's control lays out some runs and not others, so a page kept as a metafile would change from
// run to run, and a text measured on a memory DC must break where the same text printed on a metafile does.
Integer TCustomRichEdit::FormatRange(TCanvas* Canvas, const TRect& Twips, Integer First, bool Render, bool Force,
                                     const TRangeLineEvent& OnLine)
{
  HWND Wnd = Handle();
  HDC DC = Canvas->Handle();
  const LONG Length = CharCount(Wnd);
  if (First >= Length) return Length;
  First = std::max<Integer>(First, 0);
  const DWORD Kind = GetObjectType(DC);
  const bool OwnLayout = Kind == OBJ_ENHMETADC || Kind == OBJ_METADC || Kind == OBJ_MEMDC;
  if (!Force && !OwnLayout) {
    FORMATRANGE Range{};
    Range.hdc = DC;
    Range.hdcTarget = DC;
    Range.rc = Range.rcPage = RECT{Twips.Left, Twips.Top, Twips.Right, Twips.Bottom};
    Range.chrg = CHARRANGE{First, -1};
    const LONG Next = LONG(SendMessageW(Wnd, EM_FORMATRANGE, Render, LPARAM(&Range)));
    if (Next > First) return Next;
  }
  if (!FRangeCopy || FRangeCopy->Version != FTextVersion) {
    FRangeCopy.reset();
    FRangeCopy.reset(new TRangeCopy{TRichEditCopy(RichLines().ReadRTF(), Font()->Handle()), FTextVersion});
  }
  const Integer LogX = GetDeviceCaps(DC, LOGPIXELSX), LogY = GetDeviceCaps(DC, LOGPIXELSY);
  const TRect Area = Rect(MulDiv(Twips.Left, LogX, 1440), MulDiv(Twips.Top, LogY, 1440), MulDiv(Twips.Right, LogX, 1440),
                          MulDiv(Twips.Bottom, LogY, 1440));
  // Measuring on a metafile would record every run's font in the page, once per measure: it measures on a
  // memory DC of the metafile's reference device instead, when that has the same resolution.
  HDC Measure = nullptr;
  if (!Render && (Kind == OBJ_ENHMETADC || Kind == OBJ_METADC)) {
    Measure = CreateCompatibleDC(DC);
    if (Measure && (GetDeviceCaps(Measure, LOGPIXELSX) != LogX || GetDeviceCaps(Measure, LOGPIXELSY) != LogY)) {
      DeleteDC(Measure);
      Measure = nullptr;
    }
  }
  TScopeExit Free([&] { if (Measure) DeleteDC(Measure); });
  HDC Layout = Measure ? Measure : DC;
  const int OldMapMode = SetMapMode(Layout, MM_TEXT);
  TScopeExit Restore([&] { SetMapMode(Layout, OldMapMode); });
  return ComCtrlsDetail::DrawRichTextRange(FRangeCopy->Copy.Handle(), Layout, Area, First, Render, Force, OnLine);
}

void TCustomRichEdit::ReleaseFormatRange()
{
  if (HandleAllocated()) SendMessageW(Handle(), EM_FORMATRANGE, FALSE, 0);
  FRangeCopy.reset();
}

void TCustomRichEdit::RequestSize(const TRect& Rect) { FOnResizeRequest(this, Rect); }
void TCustomRichEdit::SelectionChange() { FOnSelectionChange(this); }

bool TCustomRichEdit::ProtectChange(Integer StartPos, Integer EndPos)
{
  Boolean AllowChange = false;
  FOnProtectChange(this, StartPos, EndPos, AllowChange);
  return AllowChange;
}

bool TCustomRichEdit::SaveClipboard(Integer NumObjects, Integer NumChars)
{
  Boolean Save = true;
  FOnSaveClipboard(this, NumObjects, NumChars, Save);
  return Save;
}

// The control's EN_CHANGE, which it also sends for WM_SETTEXT, is its only OnChange while it has a window.
void TCustomRichEdit::CMTextChanged(TMessage& Message)
{
  if (!FHandle) InheritedMessage(Message);
}

void TCustomRichEdit::CNNotify(TWMNotify& Message)
{
  switch (Message.NMHdr->code) {
    case EN_SELCHANGE:
      SelectionChange();
      break;
    case EN_REQUESTRESIZE: {
      const RECT& R = reinterpret_cast<REQRESIZE*>(Message.NMHdr)->rc;
      RequestSize(Rect(R.left, R.top, R.right, R.bottom));
      break;
    }
    case EN_PROTECTED: {  // the program's own format changes (SelAttributes, Paragraph) are not asked
      const auto* Protected = reinterpret_cast<ENPROTECTED*>(Message.NMHdr);
      const bool Format = Protected->msg == EM_SETCHARFORMAT || Protected->msg == EM_SETPARAFORMAT;
      Message.Result = Format || ProtectChange(Protected->chrg.cpMin, Protected->chrg.cpMax) ? 0 : 1;
      break;
    }
    case EN_SAVECLIPBOARD: {
      const auto* Save = reinterpret_cast<ENSAVECLIPBOARD*>(Message.NMHdr);
      Message.Result = SaveClipboard(Save->cObjectCount, Save->cch) ? 0 : 1;
      break;
    }
    default:
      break;
  }
}

// The control paints its own background.
void TCustomRichEdit::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FHandle) SendMessageW(FHandle, EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
}

// A new font becomes the default format: text of its own format keeps it (WM_SETFONT, which the base
// would send, would give the whole text the font).
void TCustomRichEdit::CMFontChanged(TMessage&)
{
  if (FHandle) FDefAttributes->Assign(Font());
  Invalidate();
}

CORVANE_PUBLISHED(TRichEdit, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Alignment");
  C.Publish("Anchors");
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HideSelection");
  C.Publish("HideScrollBars");
  C.Publish("Lines");
  C.Publish("MaxLength");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("PlainText");
  C.Property("PopupMenu", &TRichEdit::PopupMenu, &TRichEdit::SetPopupMenu<TPopupMenu>);
  C.Publish("ReadOnly");
  C.Publish("ScrollBars");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("WantTabs");
  C.Publish("WantReturns");
  C.Publish("WordWrap");
  C.Publish("OnChange");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnProtectChange");
  C.Publish("OnResizeRequest");
  C.Publish("OnSaveClipboard");
  C.Publish("OnSelectionChange");
  C.Publish("OnStartDrag");
}
