// TPrinter on the test prefix's file printer ("Corvane Test Printer": Wine's PostScript driver, A4 at 600
// dots per inch, on port FILE:, the default printer). Printed pages are read back by independent tools:
// Ghostscript's ps2pdf, then Poppler's pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include "platform/graphics/Printers.h"

#include "platform/classes/Strings.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

#include <filesystem>
#include <string>
#include <vector>

#include "support/PrintJobLock.h"
#include "support/UnixTools.h"
#include "support/TestSupport.h"

namespace {
const char TestPrinter[] = "Corvane Test Printer";

// The text of each page of a PDF as pdftotext reads it (it ends every page with a form feed).
std::vector<std::string> SplitPages(const std::string& Text)
{
  std::vector<std::string> Pages;
  size_t Start = 0;
  for (size_t FormFeed; (FormFeed = Text.find('\f', Start)) != std::string::npos; Start = FormFeed + 1)
    Pages.push_back(Text.substr(Start, FormFeed - Start));
  return Pages;
}

struct TPrinted {
  std::string PostScript;
  std::vector<std::string> Pages;  // the text of each page
  std::string Info;                // pdfinfo's report
};

// Converts the PostScript file Ps with ps2pdf and reads it back; Pages stays empty when not under Wine.
TPrinted ReadBack(const std::filesystem::path& Ps)
{
  TPrinted Result;
  Result.PostScript = UnixTools::ReadAll(Ps);
  const std::filesystem::path Pdf = Ps.parent_path() / (Ps.stem().string() + ".pdf");
  const std::filesystem::path Txt = Ps.parent_path() / (Ps.stem().string() + ".txt");
  const std::filesystem::path Info = Ps.parent_path() / (Ps.stem().string() + ".info");
  const std::string PsPath = UnixTools::UnixPath(Ps), PdfPath = UnixTools::UnixPath(Pdf);
  if (PsPath.empty()) return Result;
  EXPECT_EQ(UnixTools::Run({"ps2pdf", PsPath, PdfPath}), 0) << "ps2pdf (package ghostscript) failed";
  EXPECT_EQ(UnixTools::Run({"pdftotext", "-enc", "UTF-8", PdfPath, UnixTools::UnixPath(Txt)}), 0);
  EXPECT_EQ(UnixTools::Run({"sh", "-c", "pdfinfo \"$0\" > \"$1\"", PdfPath, UnixTools::UnixPath(Info)}), 0);
  Result.Pages = SplitPages(UnixTools::ReadAll(Txt));
  Result.Info = UnixTools::ReadAll(Info);
  return Result;
}

// A call on a printer that must fail with EPrinter and Message.
struct TRefusedCall {
  const char* Name;
  void (*Call)(TPrinter&);
  const char* Message;
};

void ExpectRefused(TPrinter& Printer, std::initializer_list<TRefusedCall> Calls, const char* When)
{
  for (const TRefusedCall& C : Calls) {
    try {
      C.Call(Printer);
      ADD_FAILURE() << C.Name << " " << When;
    } catch (const EPrinter& E) {
      EXPECT_STREQ(E.what(), C.Message) << C.Name << " " << When;
    }
  }
}

class PrintersTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (Printer.Printers()->IndexOf(TestPrinter) < 0)
      GTEST_SKIP() << "the test printer is not installed (tools/wine-prefix.sh --test installs it)";
  }
  TPrintJobLock JobLock;  // held until Printer, and any document it left open, is gone
  TPrinter Printer;
};
}  // namespace

TEST_F(PrintersTest, ListsThePrinterAndStartsOnTheDefaultOne)
{
  TStrings& List = *Printer.Printers();
  const Integer Index = List.IndexOf(TestPrinter);
  EXPECT_EQ(Printer.PrinterIndex(), Index) << "the test printer is the default one";

  String Device, Driver, Port;
  HGLOBAL Mode = nullptr;
  Printer.GetPrinter(Device, Driver, Port, Mode);
  EXPECT_EQ(Device, TestPrinter);
  EXPECT_EQ(Driver, TestPrinter);  // tools/wine-printer names the driver as the printer
  EXPECT_EQ(Port, "FILE:");
  ASSERT_NE(Mode, nullptr);
  auto* DevMode = static_cast<DEVMODEW*>(GlobalLock(Mode));
  EXPECT_EQ(FromWide(DevMode->dmDeviceName), TestPrinter);
  GlobalUnlock(Mode);

  Printer.SetPrinterIndex(-1);
  EXPECT_EQ(Printer.PrinterIndex(), Index);
}

// The program's printer is one object, made on first use (and freed when the program ends).
TEST_F(PrintersTest, GlobalPrinter)
{
  TPrinter* Global = ::Printer();
  ASSERT_NE(Global, nullptr);
  EXPECT_EQ(::Printer(), Global);
  EXPECT_EQ(Global->Printers()->Strings(Global->PrinterIndex()), TestPrinter);
  EXPECT_GT(Global->Canvas()->TextWidth("Corvane"), 0);
}

TEST_F(PrintersTest, RefusesABadIndexOrDeviceAndKeepsTheSelection)
{
  const Integer Index = Printer.PrinterIndex();
  const Integer Width = Printer.PageWidth();
  for (Integer Bad : {-2, Printer.Printers()->Count(), 1000}) {
    try {
      Printer.SetPrinterIndex(Bad);
      ADD_FAILURE() << "index " << Bad << " was taken";
    } catch (const EPrinter& E) {
      EXPECT_STREQ(E.what(), "Printer index out of range");
    }
  }
  try {
    Printer.SetPrinter("No Such Printer", "", "", nullptr);
    ADD_FAILURE() << "an unknown device was taken";
  } catch (const EPrinter& E) {
    EXPECT_STREQ(E.what(), "Printer selected is not valid");
  }
  EXPECT_EQ(Printer.PrinterIndex(), Index);
  EXPECT_EQ(Printer.Printers()->IndexOf("No Such Printer"), -1);
  EXPECT_EQ(Printer.PageWidth(), Width);
}

// The device capabilities come from the driver through the spooler: our PPD's A4 page at 600 dpi.
TEST_F(PrintersTest, DeviceCapsDescribeThePage)
{
  HDC DC = Printer.Handle();
  ASSERT_NE(DC, nullptr);
  EXPECT_EQ(GetDeviceCaps(DC, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(DC, LOGPIXELSY), 600);
  const int PhysicalWidth = GetDeviceCaps(DC, PHYSICALWIDTH);
  const int PhysicalHeight = GetDeviceCaps(DC, PHYSICALHEIGHT);
  EXPECT_NEAR(PhysicalWidth, 210 * 600 / 25.4, 3);  // A4: 210 x 297 mm
  EXPECT_NEAR(PhysicalHeight, 297 * 600 / 25.4, 3);
  const int OffsetX = GetDeviceCaps(DC, PHYSICALOFFSETX), OffsetY = GetDeviceCaps(DC, PHYSICALOFFSETY);
  EXPECT_GT(OffsetX, 0);
  EXPECT_GT(OffsetY, 0);
  // The printable area lies inside the sheet, after its margin.
  EXPECT_GT(Printer.PageWidth(), 0);
  EXPECT_LE(OffsetX + Printer.PageWidth(), PhysicalWidth);
  EXPECT_LE(OffsetY + Printer.PageHeight(), PhysicalHeight);
  EXPECT_GT(Printer.PageHeight(), Printer.PageWidth());
}

TEST_F(PrintersTest, OrientationAndCopiesGoThroughTheDeviceMode)
{
  EXPECT_EQ(Printer.Orientation(), poPortrait);
  const Integer Width = Printer.PageWidth(), Height = Printer.PageHeight();
  Printer.SetOrientation(poLandscape);
  EXPECT_EQ(Printer.Orientation(), poLandscape);
  EXPECT_EQ(Printer.PageWidth(), Height);
  EXPECT_EQ(Printer.PageHeight(), Width);

  Printer.SetCopies(3);
  EXPECT_EQ(Printer.Copies(), 3);
  String Device, Driver, Port;
  HGLOBAL Mode = nullptr;
  Printer.GetPrinter(Device, Driver, Port, Mode);
  auto* DevMode = static_cast<DEVMODEW*>(GlobalLock(Mode));
  EXPECT_EQ(DevMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(DevMode->dmCopies, 3);
  EXPECT_TRUE(DevMode->dmFields & DM_COPIES);
  // Changed in place and handed back, as the class library's printer setup does.
  DevMode->dmOrientation = DMORIENT_PORTRAIT;
  GlobalUnlock(Mode);
  Printer.SetPrinter(Device, Driver, Port, Mode);
  EXPECT_EQ(Printer.Orientation(), poPortrait);
  EXPECT_EQ(Printer.PageWidth(), Width);
  EXPECT_EQ(Printer.Copies(), 3);
}

TEST_F(PrintersTest, FontsAreThoseOfThePrinter)
{
  TStrings& Fonts = *Printer.Fonts();
  EXPECT_GE(Fonts.IndexOf("Arial"), 0);
  EXPECT_GE(Fonts.IndexOf("Courier New"), 0);
  for (Integer I = 1; I < Fonts.Count(); ++I)
    EXPECT_LT(AnsiCompareText(Fonts[I - 1], Fonts[I]), 0) << "sorted, each once";
}

TEST_F(PrintersTest, DocumentStateIsChecked)
{
  ExpectRefused(Printer,
                {
                    {"EndDoc", [](TPrinter& P) { P.EndDoc(); }, "Printer is not currently printing"},
                    {"NewPage", [](TPrinter& P) { P.NewPage(); }, "Printer is not currently printing"},
                    {"Abort", [](TPrinter& P) { P.Abort(); }, "Printer is not currently printing"},
                },
                "outside a document");

  Printer.SetOutputFileName((std::filesystem::path(ScratchDir()) / "state.ps").string());
  Printer.BeginDoc();
  ExpectRefused(Printer,
                {
                    {"BeginDoc", [](TPrinter& P) { P.BeginDoc(); }, "Printing in progress"},
                    {"SetPrinterIndex", [](TPrinter& P) { P.SetPrinterIndex(-1); }, "Printing in progress"},
                    {"SetOrientation", [](TPrinter& P) { P.SetOrientation(poLandscape); }, "Printing in progress"},
                    {"SetCopies", [](TPrinter& P) { P.SetCopies(2); }, "Printing in progress"},
                },
                "inside a document");
  EXPECT_TRUE(Printer.Printing());
  EXPECT_EQ(Printer.Orientation(), poPortrait);
  JobLock.HoldUntilExit();
  Printer.Abort();
  EXPECT_FALSE(Printer.Printing());
  EXPECT_TRUE(Printer.Aborted());
  EXPECT_EQ(Printer.PageNumber(), 0);
}

// With no printer to choose from, whatever needs one fails with the class library's message and
// nothing crashes. The spooler's list is emptied on this printer only (the prefix's printer stays
// installed for the other tests), which leaves the default printer that GetDefaultPrinter names unlisted,
// as when none is installed.
TEST(PrintersWithoutAPrinter, EveryUseIsAClearError)
{
  TPrinter Printer;
  TStrings& List = *Printer.Printers();
  while (List.Count() > 0) {
    delete List.Objects(0);  // the printer's own information about the device, as it frees it
    List.Delete(0);
  }
  const char* const NoDefault = "There is no default printer currently selected";
  for (const char* When : {"without a printer", "once more"})  // a failure leaves the printer as it was
    ExpectRefused(Printer,
                  {
                      {"PrinterIndex", [](TPrinter& P) { P.PrinterIndex(); }, NoDefault},
                      {"SetPrinterIndex(-1)", [](TPrinter& P) { P.SetPrinterIndex(-1); }, NoDefault},
                      {"SetPrinterIndex(0)", [](TPrinter& P) { P.SetPrinterIndex(0); }, "Printer index out of range"},
                      {"GetPrinter",
                       [](TPrinter& P) {
                         String Device, Driver, Port;
                         HGLOBAL Mode = nullptr;
                         P.GetPrinter(Device, Driver, Port, Mode);
                       },
                       NoDefault},
                      {"Handle", [](TPrinter& P) { P.Handle(); }, NoDefault},
                      {"PageWidth", [](TPrinter& P) { P.PageWidth(); }, NoDefault},
                      {"Fonts", [](TPrinter& P) { P.Fonts(); }, NoDefault},
                      {"Orientation", [](TPrinter& P) { P.Orientation(); }, NoDefault},
                      {"SetCopies", [](TPrinter& P) { P.SetCopies(2); }, NoDefault},
                      {"measuring on the canvas", [](TPrinter& P) { P.Canvas()->TextWidth("Corvane"); }, NoDefault},
                      {"BeginDoc", [](TPrinter& P) { P.BeginDoc(); }, NoDefault},
                      {"EndDoc", [](TPrinter& P) { P.EndDoc(); }, "Printer is not currently printing"},
                  },
                  When);
  EXPECT_FALSE(Printer.Printing());
}

// Two pages drawn on the canvas reach a PostScript file through the spooler, each text on its own page,
// the title in the document, the font at its point size on the printer.
TEST_F(PrintersTest, PrintsPagesThroughTheSpooler)
{
  const std::filesystem::path Ps = std::filesystem::path(ScratchDir()) / "pages.ps";
  Printer.SetOutputFileName(Ps.string());
  Printer.SetTitle("Corvane printer test");
  const std::vector<String> Lines = {"Corvane first page Größe", "Corvane second page"};

  TCanvas& Canvas = *Printer.Canvas();
  Canvas.Font()->SetName("Arial");
  Canvas.Font()->SetSize(14);
  EXPECT_FALSE(Printer.Printing());
  Printer.BeginDoc();
  EXPECT_TRUE(Printer.Printing());
  EXPECT_EQ(Canvas.Font()->PixelsPerInch(), 600);
  EXPECT_EQ(Canvas.Font()->Size(), 14);
  // 14 points at 600 dpi: a line about 14 / 72 * 600 = 117 pixels high (with leading).
  EXPECT_NEAR(Canvas.TextHeight("Xg"), 14 * 600 / 72 * 1.15, 20);
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Printer.NewPage();
    EXPECT_EQ(Printer.PageNumber(), Integer(I + 1));
    Canvas.TextOut(600, 600, Lines[I]);
    Canvas.Rectangle(500, 500, Printer.PageWidth() - 500, 900);
  }
  Printer.EndDoc();
  EXPECT_FALSE(Printer.Printing());
  EXPECT_EQ(Printer.PageNumber(), 0);

  const TPrinted Printed = ReadBack(Ps);
  ASSERT_EQ(Printed.PostScript.rfind("%!PS-Adobe-", 0), 0u) << Printed.PostScript.substr(0, 40);
  EXPECT_NE(Printed.PostScript.find("%%Title: Corvane printer test"), std::string::npos);
  if (Printed.Info.empty()) GTEST_SKIP() << "the pages are read back by Unix tools, reached only under Wine";
  ASSERT_EQ(Printed.Pages.size(), Lines.size());
  for (size_t I = 0; I < Printed.Pages.size(); ++I)
    for (size_t J = 0; J < Lines.size(); ++J)
      EXPECT_EQ(Printed.Pages[I].find(Lines[J]) != std::string::npos, I == J)
          << "page " << I + 1 << " reads: " << Printed.Pages[I];
  EXPECT_NE(Printed.Info.find("Pages:           2"), std::string::npos) << Printed.Info;
  EXPECT_NE(Printed.Info.find("595 x 842 pts (A4)"), std::string::npos) << Printed.Info;
  EXPECT_NE(Printed.Info.find("Page rot:        0"), std::string::npos) << Printed.Info;
}

// A landscape document prints on sheets turned on their side; measuring on the canvas works outside a
// document, drawing does not.
TEST_F(PrintersTest, LandscapeAndTheCanvasOutsideADocument)
{
  TCanvas& Canvas = *Printer.Canvas();
  Canvas.Font()->SetName("Arial");
  Canvas.Font()->SetSize(10);
  const Integer Width = Canvas.TextWidth("Corvane");
  EXPECT_GT(Width, 10 * 600 / 72) << "measured at the printer's resolution";
  try {
    Canvas.TextOut(0, 0, "outside");
    ADD_FAILURE() << "drawing outside a document";
  } catch (const EPrinter& E) {
    EXPECT_STREQ(E.what(), "Printer is not currently printing");
  }

  const std::filesystem::path Ps = std::filesystem::path(ScratchDir()) / "landscape.ps";
  Printer.SetOutputFileName(Ps.string());
  Printer.SetOrientation(poLandscape);
  Printer.BeginDoc();
  EXPECT_GT(Printer.PageWidth(), Printer.PageHeight());
  Canvas.TextOut(300, 300, "Corvane landscape");
  Printer.EndDoc();

  const TPrinted Printed = ReadBack(Ps);
  if (Printed.Info.empty()) GTEST_SKIP() << "the pages are read back by Unix tools, reached only under Wine";
  ASSERT_EQ(Printed.Pages.size(), 1u);
  EXPECT_NE(Printed.Pages[0].find("Corvane landscape"), std::string::npos) << Printed.Pages[0];
  // The driver prints landscape as an A4 sheet turned a quarter.
  const bool Turned = Printed.Info.find("842 x 595 pts") != std::string::npos ||
                      Printed.Info.find("Page rot:        90") != std::string::npos ||
                      Printed.Info.find("Page rot:        270") != std::string::npos;
  EXPECT_TRUE(Turned) << Printed.Info;
}
