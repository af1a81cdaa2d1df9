// Pages of a rich edit's text laid out and drawn here, for a RichEdit control that cannot format pages
// itself (Wine's EM_FORMATRANGE formats nothing): paragraphs of runs of one character format, broken into
// lines at spaces to the page's width less the paragraph's indents, aligned, one line after another down
// the pages. A picture in the text (an object of the control) stands in its line as a word does, its
// bottom on the line's baseline.
#include <ole2.h>
#include <richedit.h>
#include <richole.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/win/WinUtils.h"

namespace {
constexpr DWORD RunMask =
    CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
constexpr LONG DefaultTabTwips = 720;

CHARFORMAT2W FormatOf(HWND Wnd, LONG Start, LONG End)
{
  CHARRANGE Range{Start, End};
  SendMessageW(Wnd, EM_EXSETSEL, 0, LPARAM(&Range));
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(Wnd, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Format));
  return Format;
}

bool Uniform(HWND Wnd, LONG Start, LONG End) { return (FormatOf(Wnd, Start, End).dwMask & RunMask) == RunMask; }

// Where the run of one format beginning at Start ends (Limit at the most): found by doubling, then halving.
LONG RunEnd(HWND Wnd, LONG Start, LONG Limit)
{
  LONG Good = Start + 1, Step = 1;
  while (Good < Limit && Uniform(Wnd, Start, std::min(Limit, Good + Step))) {
    Good = std::min(Limit, Good + Step);
    Step *= 2;
  }
  if (Good >= Limit) return Limit;
  LONG Bad = std::min(Limit, Good + Step);
  while (Bad - Good > 1) {
    const LONG Middle = Good + (Bad - Good) / 2;
    (Uniform(Wnd, Start, Middle) ? Good : Bad) = Middle;
  }
  return Good;
}

// A run of one character format, with its font on the printer.
struct TRun {
  LONG Start = 0, End = 0;
  COLORREF Color = 0;
  HFONT Font = nullptr;
  TEXTMETRICW Metrics{};
};

// A word, the spaces after it, a tab, a line break or a picture, within one run; Width in device pixels.
constexpr wchar_t PictureKind = 1;
struct TPiece {
  LONG Start = 0, End = 0;
  size_t Run = 0;
  Integer Width = 0;
  wchar_t Kind = 0;  // 0 a word, ' ' spaces, '\t' a tab, '\v' a line break, PictureKind a picture
};

// A picture of the text: the object's character, its size on the DC, and what it draws (a bitmap or an
// enhanced metafile, as the object gives it).
class TPicture {
public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  ~TPicture() { ReleaseStgMedium(&FMedium); }
  // The picture of the object at index Index of Ole, sized for DC; false when the object gives no picture.
  bool Read(IRichEditOle* Ole, LONG Index, HDC DC);
  void Draw(HDC DC, const TRect& Bounds) const;
  LONG Pos = 0;
  SIZE Size{};

private:
  STGMEDIUM FMedium{};
};

bool TPicture::Read(IRichEditOle* Ole, LONG Index, HDC DC)
{
  REOBJECT Object{};
  Object.cbStruct = sizeof Object;
  // The interface's method took the name of the GDI macro in force when its header was read.
  if (FAILED(Ole->GetObjectW(Index, &Object, REO_GETOBJ_POLEOBJ)) || !Object.poleobj) return false;
  IDataObject* Data = nullptr;
  const HRESULT Asked = Object.poleobj->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&Data));
  Object.poleobj->Release();
  if (FAILED(Asked) || !Data) return false;
  bool Got = false;
  for (auto [Format, Medium] : {std::pair<CLIPFORMAT, DWORD>{CF_BITMAP, TYMED_GDI}, {CF_ENHMETAFILE, TYMED_ENHMF}}) {
    FORMATETC Etc{Format, nullptr, DVASPECT_CONTENT, -1, Medium};
    if (SUCCEEDED(Data->GetData(&Etc, &FMedium)) && FMedium.tymed == Medium) {
      Got = true;
      break;
    }
    ReleaseStgMedium(&FMedium);
    FMedium = STGMEDIUM{};
  }
  Data->Release();
  if (!Got) return false;
  Pos = Object.cp;
  const Integer LogX = GetDeviceCaps(DC, LOGPIXELSX), LogY = GetDeviceCaps(DC, LOGPIXELSY);
  // The object's size is in hundredths of a millimetre; without one, a bitmap takes its pixels at the
  // screen's 96 per inch and a metafile its frame.
  if (Object.sizel.cx > 0 && Object.sizel.cy > 0) {
    Size = SIZE{MulDiv(Object.sizel.cx, LogX, 2540), MulDiv(Object.sizel.cy, LogY, 2540)};
  } else if (FMedium.tymed == TYMED_GDI) {
    BITMAP Bits{};
    GetObjectW(FMedium.hBitmap, sizeof Bits, &Bits);
    Size = SIZE{MulDiv(Bits.bmWidth, LogX, 96), MulDiv(Bits.bmHeight, LogY, 96)};
  } else {
    ENHMETAHEADER Header{};
    GetEnhMetaFileHeader(FMedium.hEnhMetaFile, sizeof Header, &Header);
    Size = SIZE{MulDiv(Header.rclFrame.right - Header.rclFrame.left, LogX, 2540),
                MulDiv(Header.rclFrame.bottom - Header.rclFrame.top, LogY, 2540)};
  }
  Size.cx = std::max<LONG>(Size.cx, 1);
  Size.cy = std::max<LONG>(Size.cy, 1);
  return true;
}

void TPicture::Draw(HDC DC, const TRect& Bounds) const
{
  if (FMedium.tymed == TYMED_ENHMF) {
    const RECT R{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
    PlayEnhMetaFile(DC, FMedium.hEnhMetaFile, &R);
    return;
  }
  BITMAP Bits{};
  GetObjectW(FMedium.hBitmap, sizeof Bits, &Bits);
  HDC Source = CreateCompatibleDC(nullptr);
  if (!Source) return;
  const HGDIOBJ Old = SelectObject(Source, FMedium.hBitmap);
  const int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
  StretchBlt(DC, Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top, Source, 0, 0,
             Bits.bmWidth, Bits.bmHeight, SRCCOPY);
  SetStretchBltMode(DC, OldMode);
  SelectObject(Source, Old);
  DeleteDC(Source);
}

// Thrown in a range's layout at the first line that does not fit: where that line begins.
struct TRangeFull {
  LONG Next;
};

class TPageWriter {
public:
  // Without NewPage, one area only: a line that does not fit ends the layout (TRangeFull).
  TPageWriter(HWND Copy, HDC DC, const TRect& Area, const std::function<void()>& NewPage)
      : FWnd(Copy), FDC(DC), FArea(Area), FNewPage(NewPage), FLogX(GetDeviceCaps(DC, LOGPIXELSX)),
        FLogY(GetDeviceCaps(DC, LOGPIXELSY)), FY(Area.Top), FOldFont(GetCurrentObject(DC, OBJ_FONT)),
        FOldAlign(GetTextAlign(DC)), FOldBkMode(GetBkMode(DC)), FOldColor(GetTextColor(DC))
  {
  }
  // The DC gets back what it had, so that the runs' fonts can go.
  ~TPageWriter()
  {
    SelectObject(FDC, FOldFont);
    SetTextAlign(FDC, FOldAlign);
    SetBkMode(FDC, FOldBkMode);
    SetTextColor(FDC, FOldColor);
    for (TRun& Run : FRuns) DeleteObject(Run.Font);
  }
  TPageWriter(const TPageWriter&) = delete;
  TPageWriter& operator=(const TPageWriter&) = delete;

  // Lays out the text from First; Continued: First is within a paragraph, whose later lines' indent it takes.
  void Write(LONG First = 0);
  // Lines are measured and placed, not drawn.
  bool Render = true;
  // The area's first line is placed even when it does not fit.
  bool Force = false;
  // Told each line placed: where it begins and its text.
  std::function<void(const TPoint&, const String&)> OnLine;
  LONG Length() const { return LONG(FText.size()); }

private:
  Integer X(LONG Twips) const { return MulDiv(Twips, FLogX, 1440); }
  void ReadRuns(LONG Length);
  void ReadPictures();
  size_t RunAt(LONG Pos) const;
  const TPicture* PictureAt(LONG Pos) const;
  std::vector<TPiece> Pieces(LONG Start, LONG End);
  void WriteParagraph(LONG Start, LONG End, bool Continued);
  // Draws Line (its pieces, beginning at From) from Left, aligned within Left..Right; Bullet before it.
  void WriteLine(const std::vector<TPiece>& Line, LONG From, Integer Left, Integer Right, WORD Alignment, bool Bullet,
                 size_t HeightRun);

  HWND FWnd;
  HDC FDC;
  TRect FArea;
  const std::function<void()>& FNewPage;
  Integer FLogX, FLogY;
  Integer FY;
  bool FPageUsed = false;
  std::wstring FText;
  std::vector<TRun> FRuns;
  std::vector<std::unique_ptr<TPicture>> FPictures;  // by position
  PARAFORMAT2 FPara{};
  HGDIOBJ FOldFont;
  UINT FOldAlign;
  int FOldBkMode;
  COLORREF FOldColor;
};

void TPageWriter::ReadRuns(LONG Length)
{
  for (LONG Start = 0; Start < Length;) {
    TRun Run;
    Run.Start = Start;
    Run.End = RunEnd(FWnd, Start, Length);
    const CHARFORMAT2W Format = FormatOf(FWnd, Run.Start, Run.End);
    LOGFONTW Log{};
    Log.lfHeight = -MulDiv(Format.yHeight, FLogY, 1440);
    Log.lfWeight = (Format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    Log.lfItalic = (Format.dwEffects & CFE_ITALIC) != 0;
    Log.lfUnderline = (Format.dwEffects & CFE_UNDERLINE) != 0;
    Log.lfStrikeOut = (Format.dwEffects & CFE_STRIKEOUT) != 0;
    Log.lfCharSet = Format.bCharSet;
    Log.lfPitchAndFamily = Format.bPitchAndFamily;
    // The name only: the control leaves whatever it had after the name's end, and a font made with that
    // records it in a metafile's page, where readers take it for part of the name.
    const size_t NameLength = wcsnlen(Format.szFaceName, LF_FACESIZE - 1);
    std::copy(Format.szFaceName, Format.szFaceName + NameLength, Log.lfFaceName);
    Run.Font = CreateFontIndirectW(&Log);
    Run.Color = (Format.dwEffects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : Format.crTextColor;
    SelectObject(FDC, Run.Font);
    GetTextMetricsW(FDC, &Run.Metrics);
    FRuns.push_back(Run);
    Start = Run.End;
  }
}

void TPageWriter::ReadPictures()
{
  IRichEditOle* Ole = nullptr;
  if (!SendMessageW(FWnd, EM_GETOLEINTERFACE, 0, LPARAM(&Ole)) || !Ole) return;
  const LONG Count = Ole->GetObjectCount();
  for (LONG I = 0; I < Count; ++I) {
    auto Picture = std::make_unique<TPicture>();
    if (Picture->Read(Ole, I, FDC) && Picture->Pos >= 0 && Picture->Pos < LONG(FText.size()))
      FPictures.push_back(std::move(Picture));
  }
  Ole->Release();
  std::sort(FPictures.begin(), FPictures.end(), [](const auto& A, const auto& B) { return A->Pos < B->Pos; });
}

const TPicture* TPageWriter::PictureAt(LONG Pos) const
{
  auto It = std::lower_bound(FPictures.begin(), FPictures.end(), Pos, [](const auto& P, LONG At) { return P->Pos < At; });
  return It != FPictures.end() && (*It)->Pos == Pos ? It->get() : nullptr;
}

size_t TPageWriter::RunAt(LONG Pos) const
{
  auto It = std::upper_bound(FRuns.begin(), FRuns.end(), Pos, [](LONG P, const TRun& R) { return P < R.End; });
  return It == FRuns.end() ? FRuns.size() - 1 : size_t(It - FRuns.begin());
}

// The pieces of Start..End, measured; a tab's width is left for the line to find.
std::vector<TPiece> TPageWriter::Pieces(LONG Start, LONG End)
{
  std::vector<TPiece> Result;
  auto KindOf = [](wchar_t C) -> wchar_t { return C == L' ' || C == L'\t' || C == L'\v' ? C : 0; };
  for (LONG Pos = Start; Pos < End;) {
    TPiece Piece;
    Piece.Start = Pos;
    Piece.Run = RunAt(Pos);
    const TPicture* Picture = PictureAt(Pos);
    Piece.Kind = Picture ? PictureKind : KindOf(FText[size_t(Pos)]);
    const LONG Limit = std::min(End, FRuns[Piece.Run].End);
    Pos += 1;
    const bool Single = Piece.Kind == L'\t' || Piece.Kind == L'\v' || Piece.Kind == PictureKind;
    if (!Single)
      while (Pos < Limit && KindOf(FText[size_t(Pos)]) == Piece.Kind && !PictureAt(Pos)) ++Pos;
    Piece.End = Pos;
    if (Picture) Piece.Width = Picture->Size.cx;
    if (!Single) {
      SelectObject(FDC, FRuns[Piece.Run].Font);
      SIZE Extent{};
      GetTextExtentPoint32W(FDC, FText.data() + Piece.Start, int(Piece.End - Piece.Start), &Extent);
      Piece.Width = Extent.cx;
    }
    Result.push_back(Piece);
  }
  return Result;
}

void TPageWriter::Write(LONG First)
{
  GETTEXTLENGTHEX Length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  FText.assign(size_t(SendMessageW(FWnd, EM_GETTEXTLENGTHEX, WPARAM(&Length), 0)) + 1, L'\0');
  GETTEXTEX Get{};
  Get.cb = DWORD(FText.size() * sizeof(wchar_t));
  Get.flags = GT_DEFAULT;
  Get.codepage = 1200;
  FText.resize(size_t(SendMessageW(FWnd, EM_GETTEXTEX, WPARAM(&Get), LPARAM(FText.data()))));
  if (FText.empty()) return;
  ReadRuns(LONG(FText.size()));
  ReadPictures();
  SetBkMode(FDC, TRANSPARENT);
  SetTextAlign(FDC, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  LONG Start = std::clamp<LONG>(First, 0, LONG(FText.size()));
  const bool Continued = Start > 0 && FText[size_t(Start - 1)] != L'\r';
  for (bool Within = Continued; Start < LONG(FText.size()); Within = false) {  // a mark at the very end starts no paragraph
    LONG End = Start;
    while (End < LONG(FText.size()) && FText[size_t(End)] != L'\r') ++End;
    WriteParagraph(Start, End, Within);
    Start = End + 1;
  }
}

void TPageWriter::WriteParagraph(LONG Start, LONG End, bool Continued)
{
  SendMessageW(FWnd, EM_SETSEL, WPARAM(Start), LPARAM(Start));
  FPara = PARAFORMAT2{};
  FPara.cbSize = sizeof FPara;
  SendMessageW(FWnd, EM_GETPARAFORMAT, 0, LPARAM(&FPara));
  const bool Bullet = FPara.wNumbering == PFN_BULLET;
  const Integer Right = std::max(FArea.Right - X(FPara.dxRightIndent), FArea.Left + 1);
  Integer Left = FArea.Left + X(FPara.dxStartIndent + (Continued ? FPara.dxOffset : 0));
  const std::vector<TPiece> All = Pieces(Start, End);
  if (All.empty()) {  // an empty paragraph: a line of its mark's height
    WriteLine({}, Start, Left, Right, FPara.wAlignment, Bullet, RunAt(End < LONG(FText.size()) ? End : Start));
    return;
  }
  std::vector<TPiece> Line;
  Integer Width = 0;
  bool First = !Continued;
  LONG At = Start;  // where the piece being placed begins
  auto Flush = [&] {
    WriteLine(Line, Line.empty() ? At : Line.front().Start, Left, Right, FPara.wAlignment, Bullet && First,
              Line.empty() ? All.front().Run : Line.front().Run);
    Line.clear();
    Width = 0;
    Left = FArea.Left + X(FPara.dxStartIndent + FPara.dxOffset);
    First = false;
  };
  // The width a line has; after the first line of the paragraph it starts at the other lines' indent.
  auto Room = [&] { return std::max(Right - Left, 1); };
  for (TPiece Piece : All) {
    At = Piece.Start;
    if (Piece.Kind == L'\v') {
      Flush();
      continue;
    }
    if (Piece.Kind == L'\t') {
      LONG Stop = 0;
      const LONG At = MulDiv(Width, 1440, FLogX);
      for (SHORT I = 0; I < FPara.cTabCount && Stop <= At; ++I) Stop = FPara.rgxTabs[I] & 0x00FFFFFF;
      if (Stop <= At) Stop = (At / DefaultTabTwips + 1) * DefaultTabTwips;
      Piece.Width = X(Stop) - Width;
    }
    if ((Piece.Kind == 0 || Piece.Kind == PictureKind) && Width + Piece.Width > Room() && !Line.empty()) Flush();
    // A word wider than a whole line is cut where it fills one.
    while (Piece.Kind == 0 && Piece.Width > Room() && Line.empty()) {
      SelectObject(FDC, FRuns[Piece.Run].Font);
      INT Fit = 0;
      SIZE Extent{};
      GetTextExtentExPointW(FDC, FText.data() + Piece.Start, int(Piece.End - Piece.Start), Room(), &Fit, nullptr,
                            &Extent);
      TPiece Part = Piece;
      Part.End = Piece.Start + std::max<LONG>(Fit, 1);
      GetTextExtentPoint32W(FDC, FText.data() + Part.Start, int(Part.End - Part.Start), &Extent);
      Part.Width = Extent.cx;
      Line.push_back(Part);
      Flush();
      Piece.Start = Part.End;
      GetTextExtentPoint32W(FDC, FText.data() + Piece.Start, int(Piece.End - Piece.Start), &Extent);
      Piece.Width = Extent.cx;
    }
    if (Piece.Start < Piece.End) {
      Line.push_back(Piece);
      Width += Piece.Width;
    }
  }
  if (!Line.empty()) Flush();
}

void TPageWriter::WriteLine(const std::vector<TPiece>& Line, LONG From, Integer Left, Integer Right, WORD Alignment,
                            bool Bullet, size_t HeightRun)
{
  Integer Ascent = FRuns[HeightRun].Metrics.tmAscent, Descent = FRuns[HeightRun].Metrics.tmDescent;
  Integer Width = 0, Ink = 0;  // Ink: the width without the spaces at the end
  for (const TPiece& Piece : Line) {
    if (Piece.Kind == PictureKind) Ascent = std::max<Integer>(Ascent, PictureAt(Piece.Start)->Size.cy);
    Ascent = std::max<Integer>(Ascent, FRuns[Piece.Run].Metrics.tmAscent);
    Descent = std::max<Integer>(Descent, FRuns[Piece.Run].Metrics.tmDescent);
    Width += Piece.Width;
    if (Piece.Kind != L' ') Ink = Width;
  }
  if (FY + Ascent + Descent > FArea.Bottom && (FPageUsed || (!FNewPage && !Force))) {
    if (!FNewPage) throw TRangeFull{From};
    FNewPage();
    FY = FArea.Top;
  }
  FPageUsed = true;
  Integer X = Left;
  if (Alignment == PFA_RIGHT) X = std::max(Left, Right - Ink);
  else if (Alignment == PFA_CENTER) X = std::max(Left, Left + (Right - Left - Ink) / 2);
  if (OnLine) {
    std::wstring Text = Bullet ? L"\x2022 " : L"";
    for (const TPiece& Piece : Line)
      if (Piece.Kind != PictureKind)
        Text.append(Piece.Kind == L'\t' ? L" " : FText.substr(size_t(Piece.Start), size_t(Piece.End - Piece.Start)));
    while (!Text.empty() && Text.back() == L' ') Text.pop_back();
    OnLine(TPoint{X, FY}, FromWide(Text.c_str()));
  }
  if (!Render) {
    FY += Ascent + Descent;
    return;
  }
  const Integer Baseline = FY + Ascent;
  if (Bullet) {
    const TRun& Run = FRuns[Line.empty() ? HeightRun : Line.front().Run];
    SelectObject(FDC, Run.Font);
    SetTextColor(FDC, Run.Color);
    SIZE Extent{};
    GetTextExtentPoint32W(FDC, L"\x2022  ", 3, &Extent);
    ExtTextOutW(FDC, X, Baseline, 0, nullptr, L"\x2022", 1, nullptr);
    X += Extent.cx;
  }
  for (const TPiece& Piece : Line) {
    if (Piece.Kind == 0) {
      const TRun& Run = FRuns[Piece.Run];
      SelectObject(FDC, Run.Font);
      SetTextColor(FDC, Run.Color);
      ExtTextOutW(FDC, X, Baseline, 0, nullptr, FText.data() + Piece.Start, UINT(Piece.End - Piece.Start), nullptr);
    } else if (Piece.Kind == PictureKind) {
      // A picture that goes beyond the area is cut at its edges.
      const TPicture& Picture = *PictureAt(Piece.Start);
      const TRect Bounds = Rect(X, Baseline - Picture.Size.cy, X + Picture.Size.cx, Baseline);
      const bool Cut = Bounds.Left < FArea.Left || Bounds.Top < FArea.Top || Bounds.Right > FArea.Right ||
                       Bounds.Bottom > FArea.Bottom;
      const int Saved = Cut ? SaveDC(FDC) : 0;
      if (Cut) IntersectClipRect(FDC, FArea.Left, FArea.Top, FArea.Right, FArea.Bottom);
      Picture.Draw(FDC, Bounds);
      if (Cut) RestoreDC(FDC, Saved);
    }
    X += Piece.Width;
  }
  FY += Ascent + Descent;
}
}  // namespace

namespace ComCtrlsDetail {
void DrawRichTextPages(HWND Copy, HDC DC, const TRect& Area, const std::function<void()>& NewPage)
{
  TPageWriter(Copy, DC, Area, NewPage).Write();
}

LONG DrawRichTextRange(HWND Copy, HDC DC, const TRect& Area, LONG First, bool Render, bool Force,
                       const std::function<void(const TPoint&, const String&)>& OnLine)
{
  const std::function<void()> NoPages;
  TPageWriter Writer(Copy, DC, Area, NoPages);
  Writer.Render = Render;
  Writer.Force = Force;
  Writer.OnLine = OnLine;
  try {
    Writer.Write(First);
  } catch (const TRangeFull& Full) {
    return Full.Next;
  }
  return Writer.Length();
}
}  // namespace ComCtrlsDetail
