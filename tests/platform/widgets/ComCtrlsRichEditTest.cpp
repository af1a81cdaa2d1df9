// The rich edit over the real RichEdit control: RTF in and out, the character and paragraph formats as the
// control holds them, search, paragraphs as lines, a new window, printing to the test printer, and a real
// form's rich edit read and written back.
#include "CommonControlsTesting.h"

#include <richedit.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "ComCtrlsTesting.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Printers.h"
#include "support/PrintJobLock.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

using namespace CommonControlsTesting;

namespace {

// Two paragraphs: "Plain bold blue" in Arial 12 (bold and blue words), "Centred italic" in Courier New 10,
// centred and italic.
const char SampleRTF[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\n"
    "{\\colortbl;\\red0\\green0\\blue255;}\n"
    "\\pard\\f0\\fs24 Plain \\b bold\\b0  \\cf1 blue\\cf0\\par\n"
    "\\pard\\qc\\f1\\fs20\\i Centred italic\\i0\\par\n"
    "}";

// The control's own character format of the character at Pos.
CHARFORMAT2W FormatAt(TCustomRichEdit* Edit, Integer Pos)
{
  SendMessageW(Edit->Handle(), EM_SETSEL, WPARAM(Pos), LPARAM(Pos + 1));
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(Edit->Handle(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Format));
  return Format;
}

// The control's own paragraph format of the paragraph holding Pos.
PARAFORMAT2 ParagraphAt(TCustomRichEdit* Edit, Integer Pos)
{
  SendMessageW(Edit->Handle(), EM_SETSEL, WPARAM(Pos), LPARAM(Pos));
  PARAFORMAT2 Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(Edit->Handle(), EM_GETPARAFORMAT, 0, LPARAM(&Format));
  return Format;
}

// Checks that Edit holds SampleRTF's text with its formats.
void ExpectSampleFormats(TCustomRichEdit* Edit)
{
  ASSERT_EQ(Edit->Lines()->Count(), 2);
  EXPECT_EQ(Edit->Lines()->Strings(0), "Plain bold blue");
  EXPECT_EQ(Edit->Lines()->Strings(1), "Centred italic");
  struct TExpect {
    Integer Pos;
    const wchar_t* Face;
    LONG Twips;
    DWORD Effects;  // of bold and italic
    COLORREF Color;  // CLR_DEFAULT: automatic
  } Cases[] = {
      {0, L"Arial", 240, 0, CLR_DEFAULT},         // "Plain"
      {6, L"Arial", 240, CFE_BOLD, CLR_DEFAULT},  // "bold"
      {11, L"Arial", 240, 0, RGB(0, 0, 255)},     // "blue"
      {16, L"Courier New", 200, CFE_ITALIC, CLR_DEFAULT},
  };
  for (const TExpect& E : Cases) {
    SCOPED_TRACE(E.Pos);
    CHARFORMAT2W F = FormatAt(Edit, E.Pos);
    EXPECT_STREQ(F.szFaceName, E.Face);
    EXPECT_EQ(F.yHeight, E.Twips);
    EXPECT_EQ(F.dwEffects & (CFE_BOLD | CFE_ITALIC), E.Effects);
    if (E.Color == CLR_DEFAULT) EXPECT_NE(F.dwEffects & CFE_AUTOCOLOR, 0u);
    else EXPECT_EQ(F.crTextColor, E.Color);
  }
  EXPECT_EQ(ParagraphAt(Edit, 0).wAlignment, PFA_LEFT);
  EXPECT_EQ(ParagraphAt(Edit, 16).wAlignment, PFA_CENTER);
}

// Pixels of Rect (form client coordinates) in Image whose colour is near Color.
Integer PixelsNear(TBitmap& Image, const TRect& Rect, COLORREF Color)
{
  Integer Count = 0;
  for (Integer Y = Rect.Top; Y < Rect.Bottom; ++Y)
    for (Integer X = Rect.Left; X < Rect.Right; ++X) {
      const COLORREF P = COLORREF(ColorToRGB(Image.Canvas()->Pixels(X, Y)));
      if (std::abs(GetRValue(P) - GetRValue(Color)) < 60 && std::abs(GetGValue(P) - GetGValue(Color)) < 60 &&
          std::abs(GetBValue(P) - GetBValue(Color)) < 60)
        ++Count;
    }
  return Count;
}

// The form as the screen shows it (the rich edit paints only on its own window), saved in
// $CORVANE_SCREENSHOTS as Name when that is set.
std::unique_ptr<TBitmap> ScreenImage(TForm* Form, const char* Name)
{
  const TPoint Origin = Form->ClientOrigin();
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(Form->ClientWidth(), Form->ClientHeight());
  HDC Screen = GetDC(nullptr);
  BitBlt(Image->Canvas()->Handle(), 0, 0, Image->Width(), Image->Height(), Screen, Origin.X, Origin.Y, SRCCOPY);
  ReleaseDC(nullptr, Screen);
  if (const char* Folder = std::getenv("CORVANE_SCREENSHOTS")) Image->SaveToFile(String(Folder) + "\\" + Name);
  return Image;
}

// What the rich edit's events said.
class TRichLog : public TObject {
  CORVANE_CLASS(TRichLog, TObject, "ComCtrlsRichEditTest")
public:
  TRichLog() = default;
  Integer Changes = 0;
  Integer SelectionChanges = 0;
  std::vector<TRect> Sizes;
  std::vector<std::pair<Integer, Integer>> Protected;
  bool AllowProtected = false;
  bool KeepClipboard = true;
  Integer ClipboardChars = -1;

  void Change(TObject*) { ++Changes; }
  void SelectionChange(TObject*) { ++SelectionChanges; }
  void ResizeRequest(TObject*, const TRect& Rect) { Sizes.push_back(Rect); }
  void ProtectChange(TObject*, Integer StartPos, Integer EndPos, Boolean& AllowChange)
  {
    Protected.push_back({StartPos, EndPos});
    AllowChange = AllowProtected;
  }
  void SaveClipboard(TObject*, Integer, Integer NumChars, Boolean& Save)
  {
    ClipboardChars = NumChars;
    Save = KeepClipboard;
  }
};

CORVANE_PUBLISHED(TRichLog, C) {}

class RichEditTest : public TComCtrlsFixture {
protected:
  TRichEdit* Edit = nullptr;
  TRichLog RichLog;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Edit = NewRichEdit("Edit");
  }
  TRichEdit* NewRichEdit(const char* Name)
  {
    auto* Result = new TRichEdit(Form.get());
    Result->SetName(Name);
    Result->SetParent(Form.get());
    Result->SetBounds(10, 10, 380, 120);
    Result->Clear();  // a new one shows its name
    return Result;
  }
  static void Load(TCustomRichEdit* Target, const String& Data)
  {
    TStringStream Stream(Data);
    Target->Lines()->LoadFromStream(Stream);
  }
  static String Save(TCustomRichEdit* Source)
  {
    TStringStream Stream;
    Source->Lines()->SaveToStream(Stream);
    return Stream.DataString();
  }
};

TEST_F(RichEditTest, RTFLoadedShowsFormattedTextAndWhatIsSavedReadsBackTheSame)
{
  Load(Edit, SampleRTF);
  ExpectSampleFormats(Edit);

  // On the screen: the blue word in blue, the centred line away from the left edge.
  ASSERT_TRUE(ShowActive(Form.get()));
  Edit->Update();
  Pump(100);
  std::unique_ptr<TBitmap> Image = ScreenImage(Form.get(), "richedit.bmp");
  EXPECT_GT(PixelsNear(*Image, Edit->BoundsRect(), RGB(0, 0, 255)), 15);
  const LRESULT First = SendMessageW(Edit->Handle(), EM_POSFROMCHAR, 0, 0);
  const LRESULT Centred = SendMessageW(Edit->Handle(), EM_POSFROMCHAR, 16, 0);
  EXPECT_GT(LOWORD(Centred), LOWORD(First) + 60);

  const String RTF = Save(Edit);
  EXPECT_EQ(RTF.rfind("{\\rtf", 0), 0u) << RTF.substr(0, 40);
  TRichEdit* Copy = NewRichEdit("Copy");
  Load(Copy, RTF);
  ExpectSampleFormats(Copy);
}

TEST_F(RichEditTest, SelAttributesReachTheControlForTheSelectionOnlyAndComeBack)
{
  const Integer Pixels = Screen->PixelsPerInch();
  struct TCase {
    const char* Name;
    std::function<void(TTextAttributes&)> Set;
    std::function<bool(const CHARFORMAT2W&)> InControl;  // the control holds the change
    std::function<bool(TTextAttributes&)> ReadBack;
  } Cases[] = {
      {"style", [](TTextAttributes& A) { A.SetStyle({fsBold, fsItalic, fsUnderline}); },
       [](const CHARFORMAT2W& F) {
         const DWORD All = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE;
         return (F.dwEffects & All) == All;
       },
       [](TTextAttributes& A) { return A.Style() == TFontStyles{fsBold, fsItalic, fsUnderline}; }},
      {"colour", [](TTextAttributes& A) { A.SetColor(clRed); },
       [](const CHARFORMAT2W& F) { return !(F.dwEffects & CFE_AUTOCOLOR) && F.crTextColor == RGB(255, 0, 0); },
       [](TTextAttributes& A) { return A.Color() == clRed; }},
      {"system colour", [](TTextAttributes& A) { A.SetColor(clHighlight); },
       [](const CHARFORMAT2W& F) { return F.crTextColor == COLORREF(ColorToRGB(clHighlight)); },
       [](TTextAttributes& A) { return A.Color() == ColorToRGB(clHighlight); }},
      {"face", [](TTextAttributes& A) { A.SetName("Courier New"); },
       [](const CHARFORMAT2W& F) { return std::wstring(F.szFaceName) == L"Courier New"; },
       [](TTextAttributes& A) { return A.Name() == "Courier New"; }},
      {"size", [](TTextAttributes& A) { A.SetSize(14); }, [](const CHARFORMAT2W& F) { return F.yHeight == 280; },
       [](TTextAttributes& A) { return A.Size() == 14; }},
      {"height", [&](TTextAttributes& A) { A.SetHeight(-MulDiv(18, Pixels, 72)); },
       [](const CHARFORMAT2W& F) { return F.yHeight == 360; },
       [&](TTextAttributes& A) { return A.Size() == 18 && A.Height() == -MulDiv(18, Pixels, 72); }},
      {"protected", [](TTextAttributes& A) { A.SetProtected(true); },
       [](const CHARFORMAT2W& F) { return (F.dwEffects & CFE_PROTECTED) != 0; },
       [](TTextAttributes& A) { return A.Protected(); }},
      {"charset", [](TTextAttributes& A) { A.SetCharset(EASTEUROPE_CHARSET); },
       [](const CHARFORMAT2W& F) { return F.bCharSet == EASTEUROPE_CHARSET; },
       [](TTextAttributes& A) { return A.Charset() == EASTEUROPE_CHARSET; }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Edit->Lines()->SetText("alpha beta gamma");
    Edit->SetSelStart(6);
    Edit->SetSelLength(4);  // "beta"
    Case.Set(*Edit->SelAttributes());
    EXPECT_TRUE(Case.InControl(FormatAt(Edit, 6)));
    EXPECT_TRUE(Case.InControl(FormatAt(Edit, 9)));
    EXPECT_FALSE(Case.InControl(FormatAt(Edit, 5)));
    EXPECT_FALSE(Case.InControl(FormatAt(Edit, 10)));
    Edit->SetSelStart(6);
    Edit->SetSelLength(4);
    EXPECT_TRUE(Case.ReadBack(*Edit->SelAttributes()));
    EXPECT_EQ(Edit->SelText(), "beta");
  }

  // Over "alpha beta" (only beta being bold) the face is the same, the boldness not.
  Edit->Lines()->SetText("alpha beta");
  Edit->SetSelStart(6);
  Edit->SetSelLength(4);
  Edit->SelAttributes()->SetStyle({fsBold});
  Edit->SelectAll();
  const TConsistentAttributes Same = Edit->SelAttributes()->ConsistentAttributes();
  EXPECT_FALSE(Same.Contains(caBold));
  EXPECT_TRUE(Same.Contains(caFace));
  EXPECT_TRUE(Same.Contains(caSize));

  // A font's format goes to the selection in one, and comes back to a font.
  auto Font = std::make_unique<TFont>();
  Font->SetName("Times New Roman");
  Font->SetSize(16);
  Font->SetStyle({fsStrikeOut});
  Font->SetColor(clGreen);
  Edit->SelAttributes()->Assign(Font.get());
  const CHARFORMAT2W F = FormatAt(Edit, 2);
  EXPECT_STREQ(F.szFaceName, L"Times New Roman");
  EXPECT_EQ(F.yHeight, 320);
  EXPECT_EQ(F.dwEffects & (CFE_BOLD | CFE_STRIKEOUT), DWORD(CFE_STRIKEOUT));
  EXPECT_EQ(F.crTextColor, COLORREF(ColorToRGB(clGreen)));
  auto Back = std::make_unique<TFont>();
  Edit->SelectAll();
  Back->Assign(Edit->SelAttributes());
  EXPECT_EQ(Back->Name(), "Times New Roman");
  EXPECT_EQ(Back->Size(), 16);
  EXPECT_EQ(Back->Style(), TFontStyles{fsStrikeOut});
  EXPECT_EQ(Back->Color(), clGreen);
}

// The default format is the one text gets where no other applies: text typed into an empty control, and
// the control's Font at first.
TEST_F(RichEditTest, DefAttributesFormatNewTextAndFollowTheFont)
{
  EXPECT_EQ(Edit->DefAttributes()->Name(), Edit->Font()->Name());
  EXPECT_EQ(Edit->DefAttributes()->Size(), Edit->Font()->Size());
  EXPECT_TRUE(Edit->DefAttributes()->Style().Empty()) << "not the control's own bold System";
  EXPECT_EQ(FormatAt(Edit, 0).dwEffects & CFE_BOLD, 0u);

  Edit->DefAttributes()->SetName("Courier New");
  Edit->DefAttributes()->SetColor(clBlue);
  Edit->DefAttributes()->SetStyle({fsItalic});
  Edit->SetSelText("typed");
  const CHARFORMAT2W F = FormatAt(Edit, 1);
  EXPECT_STREQ(F.szFaceName, L"Courier New");
  EXPECT_EQ(F.crTextColor, RGB(0, 0, 255));
  EXPECT_EQ(F.dwEffects & CFE_ITALIC, DWORD(CFE_ITALIC));

  Edit->Font()->SetName("Arial");
  Edit->Font()->SetSize(20);
  EXPECT_EQ(Edit->DefAttributes()->Name(), "Arial");
  EXPECT_EQ(Edit->DefAttributes()->Size(), 20);
}

TEST_F(RichEditTest, ParagraphFormatsReachTheParagraphsOfTheSelection)
{
  Edit->Lines()->SetText("first\nsecond\nthird");  // paragraphs at 0, 6 and 13
  Edit->SetSelStart(8);
  Edit->Paragraph()->SetAlignment(taRightJustify);
  Edit->Paragraph()->SetNumbering(nsBullet);
  Edit->Paragraph()->SetRightIndent(10);
  Edit->Paragraph()->SetTabCount(2);
  Edit->Paragraph()->SetTab(0, 72);
  Edit->Paragraph()->SetTab(1, 144);
  Edit->SetSelStart(13);
  Edit->Paragraph()->SetFirstIndent(36);
  Edit->Paragraph()->SetLeftIndent(18);

  const PARAFORMAT2 First = ParagraphAt(Edit, 0), Second = ParagraphAt(Edit, 6), Third = ParagraphAt(Edit, 13);
  EXPECT_EQ(First.wAlignment, PFA_LEFT);
  EXPECT_EQ(First.wNumbering, 0);
  EXPECT_EQ(Second.wAlignment, PFA_RIGHT);
  EXPECT_EQ(Second.wNumbering, PFN_BULLET);
  EXPECT_EQ(Second.dxRightIndent, 200);
  ASSERT_EQ(Second.cTabCount, 2);
  EXPECT_EQ(Second.rgxTabs[0] & 0xFFFFFF, 1440);
  EXPECT_EQ(Second.rgxTabs[1] & 0xFFFFFF, 2880);
  EXPECT_EQ(Third.dxStartIndent, 720);
  EXPECT_EQ(Third.dxOffset, 360);
  EXPECT_EQ(First.dxStartIndent, 0);

  Edit->SetSelStart(7);
  EXPECT_EQ(Edit->Paragraph()->Alignment(), taRightJustify);
  EXPECT_EQ(Edit->Paragraph()->Numbering(), nsBullet);
  EXPECT_EQ(Edit->Paragraph()->TabCount(), 2);
  EXPECT_EQ(Edit->Paragraph()->Tab(1), 144);
  Edit->SetSelStart(14);
  EXPECT_EQ(Edit->Paragraph()->FirstIndent(), 36);
  EXPECT_EQ(Edit->Paragraph()->LeftIndent(), 18);

  // Laid out: the indented paragraph starts half an inch in, the right-aligned one ends at the right.
  const LRESULT Left = SendMessageW(Edit->Handle(), EM_POSFROMCHAR, 0, 0);
  const LRESULT Indented = SendMessageW(Edit->Handle(), EM_POSFROMCHAR, 13, 0);
  EXPECT_NEAR(Integer(LOWORD(Indented)) - Integer(LOWORD(Left)), Screen->PixelsPerInch() / 2, 2);
  const LRESULT RightEnd = SendMessageW(Edit->Handle(), EM_POSFROMCHAR, 11, 0);
  EXPECT_GT(Integer(LOWORD(RightEnd)), Edit->ClientWidth() / 2);

  // Only the stops there are: past TabCount (2 here) and past the most a paragraph has, nothing changes.
  Edit->SetSelStart(7);
  for (Integer Bad : {2, TParaAttributes::MaxTabs, 255}) {
    EXPECT_THROW(Edit->Paragraph()->Tab(Byte(Bad)), EListError);
    EXPECT_THROW(Edit->Paragraph()->SetTab(Byte(Bad), 300), EListError);
  }
  EXPECT_THROW(Edit->Paragraph()->SetTabCount(TParaAttributes::MaxTabs + 1), EListError);
  EXPECT_THROW(Edit->Paragraph()->SetTabCount(-1), EListError);
  EXPECT_EQ(Edit->Paragraph()->TabCount(), 2);
  EXPECT_EQ(ParagraphAt(Edit, 6).cTabCount, 2);
}

TEST_F(RichEditTest, FindTextFindsForwardsWithinItsRange)
{
  Edit->Lines()->SetText("The cat scattered the Cats.\ncat");  // the second line starts at 28
  struct TCase {
    const char* Search;
    Integer Start, Length;
    TSearchTypes Options;
    Integer Found;
  } Cases[] = {
      {"cat", 0, -1, {}, 4},
      {"cat", 5, -1, {}, 9},  // inside "scattered"
      {"cat", 11, -1, {}, 22},  // "Cats", any case
      {"cat", 11, -1, {stMatchCase}, 28},
      {"cat", 5, -1, {stWholeWord}, 28},
      {"Cat", 0, -1, {stMatchCase, stWholeWord}, -1},
      {"cat", 0, 7, {}, 4},   // the range ends just after it
      {"cat", 0, 6, {}, -1},  // and just inside it
      {"dog", 0, -1, {}, -1},
      {"the", 1, -1, {}, 18},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Edit->FindText(Case.Search, Case.Start, Case.Length, Case.Options), Case.Found)
        << Case.Search << " from " << Case.Start;
  // A position found selects what was found.
  Edit->SetSelStart(Edit->FindText("scattered", 0, -1, {}));
  Edit->SetSelLength(9);
  EXPECT_EQ(Edit->SelText(), "scattered");
}

// Lines are paragraphs, whatever the wrapping; changed one by one they stay what a string list would hold
// after the same changes.
TEST_F(RichEditTest, LinesAreTheParagraphsAndBehaveAsAStringList)
{
  const std::function<void(TStrings&)> Steps[] = {
      [](TStrings& L) { L.Add("one"); },
      [](TStrings& L) { L.Add(""); },
      [](TStrings& L) { L.Add("three"); },
      [](TStrings& L) { L.Insert(0, "zero"); },
      [](TStrings& L) { L.Insert(2, ""); },
      [](TStrings& L) { L.Delete(L.Count() - 1); },
      [](TStrings& L) { L.SetStrings(L.Count() - 1, ""); },
      [](TStrings& L) { L.Add(""); },
      [](TStrings& L) { L.Delete(0); },
      [](TStrings& L) { L.SetStrings(0, "first"); },
      [](TStrings& L) { L.Exchange(0, 2); },
      [](TStrings& L) { L.SetText("a\r\nb\r\n\r\n"); },
      [](TStrings& L) { L.Delete(1); },
      [](TStrings& L) { L.Clear(); },
      [](TStrings& L) { L.Add(""); },
      [](TStrings& L) { L.Add("x"); },
      [](TStrings& L) { L.Insert(2, "y"); },
  };
  TStringList Expected;
  int Step = 0;
  for (const auto& Do : Steps) {
    Do(Expected);
    Do(*Edit->Lines());
    EXPECT_EQ(Edit->Lines()->Text(), Expected.Text()) << "after step " << Step;
    ++Step;
  }
  EXPECT_THROW(Edit->Lines()->Strings(3), EStringListError);
  EXPECT_THROW(Edit->Lines()->Insert(4, "z"), EStringListError);

  // A long line wraps in a narrow control: many lines on the screen, one paragraph.
  Edit->SetWidth(120);
  Edit->Lines()->SetText("a long paragraph that wraps over a number of lines of a narrow control\nend");
  EXPECT_GT(SendMessageW(Edit->Handle(), EM_GETLINECOUNT, 0, 0), 3);
  ASSERT_EQ(Edit->Lines()->Count(), 2);
  EXPECT_EQ(Edit->Lines()->Strings(1), "end");
}

TEST_F(RichEditTest, TextTypedBreaksParagraphsAndChangesOnce)
{
  Edit->FOnChange = Bind<&TRichLog::Change>(&RichLog);
  Edit->FOnSelectionChange = Bind<&TRichLog::SelectionChange>(&RichLog);
  Edit->SetText("without a window");
  EXPECT_EQ(RichLog.Changes, 1);
  Edit->HandleNeeded();
  RichLog.Changes = 0;
  Edit->SetText("set in code");
  EXPECT_EQ(RichLog.Changes, 1) << "EN_CHANGE for WM_SETTEXT, and no second OnChange";
  Edit->SetText(String());

  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Edit));
  RichLog.Changes = 0;
  RichLog.SelectionChanges = 0;
  for (WORD Key : {WORD('A'), WORD('B'), WORD(VK_RETURN), WORD('C')}) Press(Key);
  ASSERT_EQ(Edit->Lines()->Count(), 2);
  EXPECT_EQ(Edit->Lines()->Strings(0), "ab");
  EXPECT_EQ(Edit->Lines()->Strings(1), "c");
  EXPECT_EQ(RichLog.Changes, 4);
  Press(VK_LEFT, {VK_SHIFT});
  EXPECT_EQ(Edit->SelText(), "c");
  EXPECT_GE(RichLog.SelectionChanges, 5);
}

// A new window (HideScrollBars needs one) keeps the formatted text, and the change tells nobody.
TEST_F(RichEditTest, LinesAndTheirFormatsSurviveANewWindow)
{
  Load(Edit, SampleRTF);
  Edit->SetModified(true);
  Edit->FOnChange = Bind<&TRichLog::Change>(&RichLog);
  HWND Before = Edit->Handle();
  Edit->SetHideScrollBars(false);
  ASSERT_NE(Edit->Handle(), Before);
  EXPECT_NE(GetWindowLongW(Edit->Handle(), GWL_STYLE) & ES_DISABLENOSCROLL, 0);
  ExpectSampleFormats(Edit);
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(RichLog.Changes, 0);
  EXPECT_EQ(Edit->DefAttributes()->Name(), Edit->Font()->Name()) << "the font, not the control's System";

  // The parent's new window takes the rich edit's: the text is kept until the next, unless new text comes
  // while there is none.
  Form->RecreateWnd();
  ASSERT_FALSE(Edit->HandleAllocated());
  EXPECT_EQ(Edit->Text(), "Plain bold blue\r\nCentred italic");
  ExpectSampleFormats(Edit);
  Form->RecreateWnd();
  ASSERT_FALSE(Edit->HandleAllocated());
  Edit->SetText("new text");
  EXPECT_EQ(Edit->Lines()->Text(), "new text\r\n");
  EXPECT_EQ(FormatAt(Edit, 0).dwEffects & CFE_BOLD, 0u);
}

TEST_F(RichEditTest, PlainTextIsReadAndWrittenAsTextOfUTF8Lines)
{
  // Without PlainText, data that is no RTF is read as text.
  Load(Edit, "Größe\r\nzwei\r\n");
  ASSERT_EQ(Edit->Lines()->Count(), 2);
  EXPECT_EQ(Edit->Lines()->Strings(0), "Größe");

  Edit->SetPlainText(true);
  Load(Edit, "{\\rtf1 not read as RTF}\r\nsecond");
  EXPECT_EQ(Edit->Lines()->Strings(0), "{\\rtf1 not read as RTF}");
  EXPECT_EQ(Save(Edit), "{\\rtf1 not read as RTF}\r\nsecond\r\n");
  Edit->Lines()->SetText("Größe");
  EXPECT_EQ(Save(Edit), "Größe\r\n");

  // No limit of its own: more than the control's default 64K characters.
  String Long;
  for (int I = 0; I < 5000; ++I) Long += "line " + std::to_string(I) + " of a long text\r\n";
  Load(Edit, Long);
  EXPECT_EQ(Edit->Lines()->Count(), 5000);
  EXPECT_EQ(Edit->Lines()->Strings(4999), "line 4999 of a long text");
  EXPECT_EQ(Save(Edit), Long);
}

// The rich edit's notifications: sizes the text asks for come from the control; a change of protected
// text and the clipboard kept when the control goes are asked with the control's own notifications (Wine's
// RichEdit sends neither of them), and the handlers' answers go back.
TEST_F(RichEditTest, ItsNotificationsReachTheirEvents)
{
  Edit->FOnResizeRequest = Bind<&TRichLog::ResizeRequest>(&RichLog);
  Edit->FOnProtectChange = Bind<&TRichLog::ProtectChange>(&RichLog);
  Edit->FOnSaveClipboard = Bind<&TRichLog::SaveClipboard>(&RichLog);
  Integer Heights[2] = {};
  for (Integer& Height : Heights) {
    Edit->Lines()->Add("another line");
    RichLog.Sizes.clear();
    SendMessageW(Edit->Handle(), EM_REQUESTRESIZE, 0, 0);
    ASSERT_EQ(RichLog.Sizes.size(), 1u);
    Height = RichLog.Sizes.back().Height();
    Edit->Lines()->AddStrings(*Edit->Lines());
  }
  // One line, then three (and the control's margin).
  EXPECT_GT(Heights[0], 0);
  EXPECT_NEAR(Heights[1], Heights[0] * 3, 4);

  ENPROTECTED Protect{};
  Protect.nmhdr = {Edit->Handle(), UINT_PTR(GetDlgCtrlID(Edit->Handle())), EN_PROTECTED};
  Protect.msg = WM_CHAR;
  Protect.chrg = {4, 7};
  for (bool Allow : {false, true}) {
    RichLog.AllowProtected = Allow;
    EXPECT_EQ(SendMessageW(Form->Handle(), WM_NOTIFY, Protect.nmhdr.idFrom, LPARAM(&Protect)), Allow ? 0 : 1);
  }
  ASSERT_EQ(RichLog.Protected.size(), 2u);
  EXPECT_EQ(RichLog.Protected[0], std::make_pair(4, 7));
  // The program's own change of a format (unprotecting the text, say) is let through without asking.
  RichLog.AllowProtected = false;
  Protect.msg = EM_SETCHARFORMAT;
  EXPECT_EQ(SendMessageW(Form->Handle(), WM_NOTIFY, Protect.nmhdr.idFrom, LPARAM(&Protect)), 0);
  EXPECT_EQ(RichLog.Protected.size(), 2u);

  ENSAVECLIPBOARD Save{};
  Save.nmhdr = {Edit->Handle(), Protect.nmhdr.idFrom, EN_SAVECLIPBOARD};
  Save.cch = 12;
  for (bool Keep : {true, false}) {
    RichLog.KeepClipboard = Keep;
    EXPECT_EQ(SendMessageW(Form->Handle(), WM_NOTIFY, Save.nmhdr.idFrom, LPARAM(&Save)), Keep ? 0 : 1);
  }
  EXPECT_EQ(RichLog.ClipboardChars, 12);
}

// Printed on the test printer, a text of more than a page reaches the PostScript file on as many pages,
// and the independent tools read its words back.
TEST_F(RichEditTest, PrintsItsPagesOnThePrinter)
{
  TPrintJobLock JobLock;
  TPrinter* APrinter = Printer();
  if (APrinter->Printers()->IndexOf("Corvane Test Printer") < 0)
    GTEST_SKIP() << "the test printer is not installed (tools/wine-prefix.sh --test installs it)";
  String Text = "Corvane title\n";
  for (int I = 1; I <= 90; ++I) Text += "Corvane paragraph " + std::to_string(I) + "\tof the printed text\n";
  Edit->Lines()->SetText(Text);
  Edit->SelectAll();
  Edit->SelAttributes()->SetSize(14);
  Edit->SetSelStart(0);
  Edit->SetSelLength(13);
  Edit->SelAttributes()->SetStyle({fsBold});
  Edit->SelAttributes()->SetSize(20);
  Edit->Paragraph()->SetAlignment(taCenter);

  const std::filesystem::path Ps = std::filesystem::path(ScratchDir()) / "richedit.ps";
  APrinter->SetOutputFileName(Ps.string());
  Edit->Print("Corvane rich edit");
  APrinter->SetOutputFileName(String());
  EXPECT_FALSE(APrinter->Printing());

  const std::string PostScript = UnixTools::ReadAll(Ps);
  ASSERT_EQ(PostScript.rfind("%!PS-Adobe-", 0), 0u) << PostScript.substr(0, 40);
  EXPECT_NE(PostScript.find("%%Title: Corvane rich edit"), std::string::npos);
  const std::filesystem::path Pdf = Ps.parent_path() / "richedit.pdf", Txt = Ps.parent_path() / "richedit.txt";
  const std::string PdfPath = UnixTools::UnixPath(Pdf);
  if (PdfPath.empty()) GTEST_SKIP() << "the pages are read back by Unix tools, reached only under Wine";
  ASSERT_EQ(UnixTools::Run({"ps2pdf", UnixTools::UnixPath(Ps), PdfPath}), 0);
  ASSERT_EQ(UnixTools::Run({"pdftotext", "-enc", "UTF-8", PdfPath, UnixTools::UnixPath(Txt)}), 0);
  if (const char* Folder = std::getenv("CORVANE_SCREENSHOTS"))
    std::filesystem::copy_file(Pdf, std::filesystem::path(Folder) / "richedit.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> Pages;
  std::istringstream All(UnixTools::ReadAll(Txt));
  for (std::string Page; std::getline(All, Page, '\f');) Pages.push_back(Page);
  // 90 lines of 14 points (about 17 points each with leading) on A4 pages of about 800 points.
  ASSERT_GE(Pages.size(), 2u);
  EXPECT_NE(Pages.front().find("Corvane title"), std::string::npos) << Pages.front();
  EXPECT_NE(Pages.back().find("Corvane paragraph 90 "), std::string::npos) << Pages.back();
  for (int I = 1; I <= 90; ++I) {
    const std::string Line = "Corvane paragraph " + std::to_string(I) + " ";
    int Found = 0;
    for (const std::string& Page : Pages) Found += Page.find(Line) != std::string::npos;
    EXPECT_EQ(Found, 1) << Line;
  }
}

// The rich edit of a real form file: its lines (plain text, empty ones at the end too) and its anchors read
// into the control and written back as they were.
TEST_F(RichEditTest, ARealFormsRichEditReadsAndWritesBackItsLines)
{
  const String File =
      FixtureText(SourcePath("tests/platform/classes/dfm/dfm/jvcl_examples_JvValidators_BCB_MainFrm.dfm"));
  const size_t Start = File.find("  object reResults: TRichEdit\n");
  ASSERT_NE(Start, String::npos);
  const String Block = File.substr(Start, File.find("\n  end\n", Start) + 7 - Start);
  auto Without = [](String Text, const String& Line) {
    const size_t At = Text.find(Line);
    return At == String::npos ? Text : Text.erase(At, Text.find('\n', At) + 1 - At);
  };
  const String& Read = Block;
  const String Source = "object Form: TForm\n  Left = 0\n  Top = 0\n  Width = 640\n  Height = 480\n" + Read + "end\n";
  const size_t LinesAt = Block.find("    Lines.Strings = (");
  const String LinesBlock = Block.substr(LinesAt, Block.find(")\n", LinesAt) + 2 - LinesAt);
  // Written back as this class library writes it: TabStop in its place after TabOrder (the only control
  // here is 0 in the tab order), and Ctl3D, which is its default, not at all.
  String Expected = Without(Without(Without(Read, "    TabStop = "), "    Ctl3D = "), "    TabOrder = ");
  Expected.insert(Expected.find("    WordWrap = False\n"), "    TabOrder = 0\n    TabStop = False\n");

  TForm Loaded(nullptr);
  ComCtrlsTesting::TFormText Text;
  Text.Read(Source, &Loaded);
  auto* Results = dynamic_cast<TRichEdit*>(Loaded.FindComponent("reResults"));
  ASSERT_NE(Results, nullptr);
  ASSERT_EQ(Results->Lines()->Count(), 15);
  EXPECT_EQ(Results->Lines()->Strings(0).substr(0, 21), "This is a demo for th");
  EXPECT_EQ(Results->Lines()->Strings(1), "");
  EXPECT_EQ(Results->Lines()->Strings(12).substr(0, 11), "By clicking");
  EXPECT_EQ(Results->Lines()->Strings(13), "");
  EXPECT_EQ(Results->Lines()->Strings(14), "");
  EXPECT_TRUE(Results->ReadOnly());
  EXPECT_FALSE(Results->WordWrap());
  EXPECT_EQ(Results->ScrollBars(), ssBoth);
  EXPECT_EQ(Results->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  Loaded.Show();
  Loaded.Update();
  Pump(50);
  // Anchored on every side, it grows with the form.
  const Integer Width = Results->Width(), Height = Results->Height();
  Loaded.SetBounds(Loaded.Left(), Loaded.Top(), Loaded.Width() + 40, Loaded.Height() + 30);
  EXPECT_EQ(Results->Width(), Width + 40);
  EXPECT_EQ(Results->Height(), Height + 30);
  Loaded.SetBounds(Loaded.Left(), Loaded.Top(), Loaded.Width() - 40, Loaded.Height() - 30);

  String Written = ComCtrlsTesting::Unix(Text.Write(&Loaded));
  EXPECT_NE(Written.find(LinesBlock), String::npos) << Written;
  EXPECT_NE(Written.find(Expected), String::npos) << Written;
}

}  // namespace
