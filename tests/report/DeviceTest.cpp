// The output device under Wine: pages stored and announced, printed on the test printer (read back with
// ps2pdf and pdftotext), loaded from page files; the text export filter's file, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>

#include "ReportTesting.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/rpconst.h"
#include "report/rpextra.h"
#include "report/rpprntrDevice.h"
#include "support/PrintJobLock.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

using namespace ReportTesting;
namespace fs = std::filesystem;

namespace {

void StartUnits()
{
  static TUnitsStarted Units({WidgetsUnits(), ReportUnits()});
}

// A window that records the device's messages in the order they come.
class TRecorder : public TForm {
public:
  explicit TRecorder(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<std::pair<UINT, Integer>> Got;

protected:
  void WndProc(TMessage& Message) override
  {
    if (Message.Msg == RP_PROGRESS || Message.Msg == RP_PAGEAVAILABLE) Got.emplace_back(UINT(Message.Msg), Integer(Message.WParam));
    TForm::WndProc(Message);
  }
};

void Pump()
{
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
}

// Draws Pages pages, each with its number as text, through Device.
void DrawRun(TRPPrinter& Device, Integer Pages)
{
  Device.BeginDoc();
  for (Integer P = 1; P <= Pages; ++P) {
    Device.NewPage();
    Device.Canvas()->Font()->SetName("Arial");
    Device.Canvas()->Font()->SetSize(24);
    Device.Canvas()->TextOut(Device.XPos(300), Device.YPos(300), "Printed page " + IntToStr(P));
    Device.SetProgress(P * 100 / Pages);
  }
  Device.EndDoc();
}

using UnixTools::ReadAll;

// The text of the PostScript file Ps as pdftotext reads it, each word with its box in points from the top
// left corner of its sheet (pdftotext -bbox).
std::string PrintedWords(const fs::path& Ps)
{
  const fs::path Pdf = fs::path(Ps).replace_extension(".pdf"), Html = fs::path(Ps).replace_extension(".html");
  if (UnixTools::Run({"ps2pdf", UnixTools::UnixPath(Ps), UnixTools::UnixPath(Pdf)}) != 0) return {};
  if (UnixTools::Run({"pdftotext", "-bbox", UnixTools::UnixPath(Pdf), UnixTools::UnixPath(Html)}) != 0) return {};
  return ReadAll(Html);
}

// The top left corner of Word in pdftotext's -bbox output; {-1, -1} when it is not there.
std::pair<double, double> WordAt(const std::string& Words, const std::string& Word)
{
  const size_t End = Words.find(">" + Word + "</word>");
  const size_t Start = End == std::string::npos ? End : Words.rfind("<word ", End);
  if (Start == std::string::npos) return {-1, -1};
  auto Attribute = [&](const char* Name) {
    const size_t At = Words.find(Name, Start);
    return At < End ? std::stod(Words.substr(At + std::strlen(Name))) : -1.0;
  };
  return {Attribute("xMin=\""), Attribute("yMin=\"")};
}

}  // namespace

// A three-page run stores three records and tells its client each finished page and each percentage, in
// order; the device then refuses a second run and pages after the end.
TEST(Device, ARunStoresItsPagesAndTellsItsClient)
{
  StartUnits();
  TRPPrinter Device;
  TRecorder Client(nullptr);
  Device.SetClient(&Client);
  DrawRun(Device, 3);
  Pump();
  const std::vector<std::pair<UINT, Integer>> Expected = {
      {RP_PROGRESS, 33}, {RP_PAGEAVAILABLE, 1}, {RP_PROGRESS, 66}, {RP_PAGEAVAILABLE, 2},
      {RP_PROGRESS, 100}, {RP_PAGEAVAILABLE, 3}};
  EXPECT_EQ(Client.Got, Expected);
  EXPECT_EQ(Device.PageCount(), 3);
  EXPECT_EQ(Device.PageList()->PageCount(), 3);
  EXPECT_EQ(Device.Status(), psFinished);
  for (Integer P = 1; P <= 3; ++P) {
    std::unique_ptr<TMetafile> Page(Device.GetPage(P));
    ASSERT_TRUE(Page) << P;
    EXPECT_EQ(Page->Width(), Device.XSize(Device.PaperWidth()));
  }
  EXPECT_FALSE(Device.GetPage(4));
  EXPECT_FALSE(Device.GetPage(0));
  try {
    Device.NewPage();
    ADD_FAILURE();
  } catch (const ERPError& E) {
    EXPECT_EQ(E.Message(), "Illegal call to NewPage");
  }
  try {
    Device.BeginDoc();
    ADD_FAILURE();
  } catch (const ERPError& E) {
    EXPECT_EQ(E.Message(), "RPPrinter not ready");
  }
  Device.SetClient(nullptr);
}

// A damaged page file leaves the pages shown; a sound one replaces them.
TEST(Device, LoadKeepsThePagesWhenTheFileIsDamaged)
{
  StartUnits();
  const std::string Dir = ScratchDir();
  const std::string Name = Dir + PathDelim + "five.rpp";
  TRPPrinter Saved;
  Saved.SetCompression(true);
  DrawRun(Saved, 5);
  Saved.Save(Name);
  std::string Bytes = ReadAll(fs::u8path(Name));
  const std::string Cut = Dir + PathDelim + "cut.rpp";
  std::ofstream(fs::u8path(Cut), std::ios::binary) << Bytes.substr(0, Bytes.size() - 10);

  TRPPrinter Device;
  DrawRun(Device, 2);
  EXPECT_THROW(Device.Load(Cut), ERPError);
  EXPECT_EQ(Device.PageCount(), 2);
  EXPECT_EQ(Device.Status(), psFinished);
  std::unique_ptr<TMetafile> Kept(Device.GetPage(2));
  EXPECT_TRUE(Kept);
  Device.Load(Name);
  EXPECT_EQ(Device.PageCount(), 5);
  std::unique_ptr<TMetafile> Loaded(Device.GetPage(5));
  EXPECT_TRUE(Loaded);
}

TEST(Device, PaperSizesTheDriverDoesNotOfferAreRefused)
{
  StartUnits();
  TRPPrinter Device;
  ASSERT_TRUE(Device.PrinterOK());
  Device.SetPaperSize(TRPPaperSize::Letter);
  EXPECT_EQ(Device.PaperSize(), TRPPaperSize::Letter);
  Device.SetPaperSize(TRPPaperSize::A3);  // the test printer has A4 and Letter only
  EXPECT_EQ(Device.PaperSize(), TRPPaperSize::Letter);
  Device.SetPaperWidth(1000);
  EXPECT_EQ(Device.PaperWidth(), 2159);
  Device.SetPaperSize(TRPPaperSize::Default);
  EXPECT_GT(Device.PaperWidth(), 0);
  EXPECT_GT(Device.PaperLength(), Device.PaperWidth());
  Device.SetOrientation(poLandscape);
  EXPECT_GT(Device.PaperWidth(), Device.PaperLength());
}

// What the device reads from the test printer's driver: its driver file, resolution, printing offset and
// physical page (from the driver's escapes: 150 and 4958 x 7016 pixels at 600 dots an inch) and its papers.
TEST(Device, ReadsTheTestPrintersSettings)
{
  StartUnits();
  TRPPrinter Device;
  ASSERT_TRUE(Device.PrinterOK());
  const TPrinterSettings& Settings = *Device.PrinterSettings();
  EXPECT_EQ(AnsiLowerCase(Settings.Driver), "wineps.drv");
  EXPECT_EQ(Settings.PixelsPerInchX, 600);
  EXPECT_EQ(Settings.PixelsPerInchY, 600);
  EXPECT_EQ(Settings.LeftOffset, 64);
  EXPECT_EQ(Settings.TopOffset, 64);
  EXPECT_EQ(Settings.PaperWidth, 2099);
  EXPECT_EQ(Settings.PaperLength, 2970);
  EXPECT_EQ(Settings.PaperSize, TRPPaperSize::A4);
  EXPECT_EQ(Settings.Copies, 1);
  EXPECT_EQ(Settings.Orientation, poPortrait);
  for (Integer Size = Integer(TRPPaperSize::Letter); Size < Integer(TRPPaperSize::Custom); ++Size)
    EXPECT_EQ(Settings.Supports(TRPPaperSize(Size)), Size == Integer(TRPPaperSize::A4) || Size == Integer(TRPPaperSize::Letter))
        << Size;
  EXPECT_EQ(Device.LeftOffset(), 64);
  EXPECT_EQ(Device.TopOffset(), 64);
}

// Printing straight to the test printer, pages 2 and 3 of 5 in two copies: ps2pdf and pdftotext find those
// two pages, in order, and the PostScript asks for two copies (Wine's PostScript driver says so in a CUPS
// job ticket, the only place it writes copies).
TEST(Device, PrintsARangeOfPagesInCopies)
{
  StartUnits();
  TPrintJobLock Lock;
  const fs::path Dir = fs::u8path(ScratchDir());
  TRPPrinter Device;
  ASSERT_TRUE(Device.PrinterOK());
  Device.SetDestination(pdPrinter);
  Device.SetFirstPage(2);
  Device.SetLastPage(3);
  Device.SetCopies(2);
  Device.SetTitle("Range");
  Device.Printer()->SetOutputFileName((Dir / "range.ps").string());
  DrawRun(Device, 5);
  EXPECT_EQ(Device.Printer()->Copies(), 2);
  const std::string Pdf = UnixTools::UnixPath(Dir / "range.pdf"), Txt = UnixTools::UnixPath(Dir / "range.txt");
  if (Pdf.empty()) GTEST_SKIP() << "not under Wine";
  const std::string Ps = ReadAll(Dir / "range.ps");
  EXPECT_NE(Ps.find("%cupsJobTicket: copies=2\n"), std::string::npos) << Ps.substr(0, 400);
  ASSERT_EQ(UnixTools::Run({"ps2pdf", UnixTools::UnixPath(Dir / "range.ps"), Pdf}), 0);
  ASSERT_EQ(UnixTools::Run({"pdftotext", Pdf, Txt}), 0);
  std::string Text = ReadAll(Dir / "range.txt");
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\f'), 2) << Text;
  const size_t Two = Text.find("Printed page 2"), Three = Text.find("Printed page 3");
  EXPECT_NE(Two, std::string::npos);
  EXPECT_NE(Three, std::string::npos);
  EXPECT_LT(Two, Three);
  for (const char* Other : {"Printed page 1", "Printed page 4", "Printed page 5"}) EXPECT_EQ(Text.find(Other), std::string::npos);

  // Nothing in the range: no job at all, and no error.
  TRPPrinter Past;
  Past.SetDestination(pdPrinter);
  Past.SetFirstPage(9);
  Past.Printer()->SetOutputFileName((Dir / "none.ps").string());
  EXPECT_NO_THROW(DrawRun(Past, 3));
  EXPECT_FALSE(fs::exists(Dir / "none.ps"));
}

// Pages loaded from a page file print one a sheet, each stretched over the paper: two marks 170 mm apart
// across and 260 mm down an A4 page are as far apart on the printed sheet.
TEST(Device, ALoadedFilePrintsFillingThePaper)
{
  StartUnits();
  TPrintJobLock Lock;
  const fs::path Dir = fs::u8path(ScratchDir());
  const String File = (Dir / "marks.rpp").string();
  {
    TRPPrinter Run;
    Run.SetPaperSize(TRPPaperSize::A4);
    Run.BeginDoc();
    for (const char* Page : {"One", "Two"}) {
      Run.NewPage();
      TCanvas* C = Run.Canvas();
      C->Font()->SetName("Arial");
      C->Font()->SetSize(12);
      C->TextOut(Run.XPos(100), Run.YPos(100), String("Near") + Page);
      C->TextOut(Run.XPos(1800), Run.YPos(2700), String("Far") + Page);
    }
    Run.EndDoc();
    Run.Save(File);
  }
  TRPPrinter Device;
  ASSERT_TRUE(Device.PrinterOK());
  Device.Load(File);
  Device.Printer()->SetOutputFileName((Dir / "marks.ps").string());
  Device.PrintStoredPages();
  if (UnixTools::UnixPath(Dir).empty()) GTEST_SKIP() << "not under Wine";
  const std::string Words = PrintedWords(Dir / "marks.ps");
  ASSERT_FALSE(Words.empty());
  const double Point = 25.4 / 72;  // millimetres
  for (const char* Page : {"One", "Two"}) {
    SCOPED_TRACE(Page);
    const auto Near = WordAt(Words, String("Near") + Page), Far = WordAt(Words, String("Far") + Page);
    ASSERT_GE(Near.first, 0) << Words;
    ASSERT_GE(Far.first, 0) << Words;
    EXPECT_NEAR((Far.first - Near.first) * Point, 170, 1.5);
    EXPECT_NEAR((Far.second - Near.second) * Point, 260, 1.5);
    // The page starts at the corner of the printable area, the printer's offset (6.4 mm) in.
    EXPECT_NEAR(Near.first * Point, 10 + 6.4, 2);
  }
  const size_t Second = Words.find("NearTwo"), Sheets = Words.find("<page", Words.find("<page") + 1);
  EXPECT_LT(Sheets, Second) << "one page a sheet";
}

TEST(TextExport, TheDialogFilterNamesThePageFileAndTheTextFile)
{
  StartUnits();
  EXPECT_EQ(RPExportFilterLibrary->SaveDialogFilter(), "Report page file(*.RPP)|*.RPP|Text file (*.TXT)|*.TXT");
  TRPExportFilterLibrary Empty;
  EXPECT_EQ(Empty.SaveDialogFilter(), "Report page file(*.RPP)|*.RPP");
}

// Text placed on the character grid of a 10-point report (a cell 35.28 tenths of a millimetre; a column
// is X / cell x 1.7): the file's bytes exactly.
TEST(TextExport, TextLandsOnTheGrid)
{
  StartUnits();
  TFont Font;
  Font.SetSize(10);
  struct TText {
    Extended X, Y;
    TAlignment Alignment;
    String Text;
  };
  struct TCase {
    const char* Name;
    std::vector<TText> Texts;
    std::string Bytes;
    Integer FontSize = 10;
  } const Cases[] = {
      {"left at X 200 starts at 10", {{200, 0, taLeftJustify, "Name"}}, "         Name\r\n"},
      {"right-aligned Total ends before X 1800, at 82", {{1800, 0, taRightJustify, "Total"}},
       std::string(81, ' ') + "Total\r\n"},
      {"centred on its anchor", {{200, 0, taCenter, "abcd"}}, "       abcd\r\n"},
      {"overlap: the later text wins", {{200, 0, taLeftJustify, "Hello"}, {250, 0, taLeftJustify, "XY"}},
       "         HeXYo\r\n"},
      {"a gap is blanks", {{0, 0, taLeftJustify, "A"}, {200, 0, taLeftJustify, "B"}}, "A        B\r\n"},
      {"column 0 or less goes in front", {{200, 0, taLeftJustify, "tail"}, {0, 0, taLeftJustify, ">"}},
       ">         tail\r\n"},
      {"an empty text only pads", {{200, 0, taLeftJustify, ""}, {0, 100, taLeftJustify, "x"}},
       "          \r\n"
       "x\r\n"},
      {"rows off the grid are dropped", {{0, -100, taLeftJustify, "up"}, {0, 7200, taLeftJustify, "down"}, {0, 36, taLeftJustify, "in"}},
       "in\r\n"},
      {"empty lines vanish", {{0, 0, taLeftJustify, "one"}, {0, 353 * 3, taLeftJustify, "four"}}, "one\r\nfour\r\n"},
      {"characters, not bytes", {{0, 0, taLeftJustify, "Zo\xC3\xAB"}, {83, 0, taLeftJustify, "!"}}, "Zo\xC3\xAB!\r\n"},
      {"a 4-point font", {{200, 100, taLeftJustify, "small"}}, std::string(23, ' ') + "small\r\n", 4},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Name = ScratchDir() + PathDelim + "page.txt";
    Font.SetSize(C.FontSize);
    TRPAsciiExportFilter Filter(Name);
    Filter.Start(2100, 2970, &Font);
    Filter.EndPage();
    Filter.NewPage();
    for (const TText& T : C.Texts) Filter.TextOut(T.X, T.Y, &Font, clWhite, T.Alignment, T.Text);
    Filter.EndPage();
    EXPECT_FALSE(FileExists(Name)) << "only Finish gives the file its name";
    Filter.Finish();
    EXPECT_EQ(ReadAll(fs::u8path(Name)), C.Bytes);
    if (C.FontSize == 10) {
      EXPECT_EQ(Filter.LineCount, 84);
    }
  }
  TRPAsciiExportFilter Tiny(ScratchDir() + PathDelim + "tiny.txt");
  Font.SetSize(0);
  Tiny.Start(2100, 2970, &Font);
  EXPECT_EQ(Tiny.LineCount, 201) << "a font of size 0 counts as one point; the grid has 201 lines";
  Font.SetSize(-10);
  Tiny.Start(2100, 2970, &Font);
  EXPECT_EQ(Tiny.LineCount, 84);
}
