// report_demo's steps on a form file, through its own code: Invoices.dfm (a query over an SQLite file made
// from committed SQL, a page header, a group per customer with its subtotal, a detail with a stretching
// note, a page footer with the page number and a summary) previewed while it runs, printed as pages 2 to
// 3 in two copies, saved as text; and a 10,000-row print cancelled by a real click on its progress window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "demo/ReportForms.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/db/Odbc.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "report/RPPrgres.h"
#include "report/rpextra.h"
#include "report/ReportStartup.h"
#include "report/Rpctrls.h"
#include "report/rpprntrDevice.h"
#include "report/rpreport.h"
#include "support/PrintJobLock.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

namespace fs = std::filesystem;
using namespace WidgetsTesting;

namespace {

void StartUnits()
{
  static TUnitsStarted Units({WidgetsUnits(), DbUnits(), ReportUnits()});
}

std::string ReadText(const fs::path& File)
{
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Makes the SQLite file Db from the statements of Sql (each ending with ';' at the end of a line; lines
// starting with "--" left out).
void RunSqlFile(const fs::path& Sql, const fs::path& Db)
{
  Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(Db.string()) + ";");
  std::stringstream In(ReadText(Sql));
  std::string Statement, Line;
  while (std::getline(In, Line)) {
    if (Line.rfind("--", 0) == 0) continue;
    Statement += Line + "\n";
    if (!Line.empty() && Line.back() == ';') {
      C.Execute(Statement);
      Statement.clear();
    }
  }
}

class InvoicesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    StartUnits();
    Dir = fs::u8path(ScratchDir());
    SavedDir = GetCurrentDir();
    RunSqlFile(fs::u8path(SourcePath("tests/report/demo/Invoices.sql")), Dir / "Invoices.db");
    fs::copy_file(fs::u8path(SourcePath("tests/report/demo/Invoices.dfm")), Dir / "Invoices.dfm");
  }
  void TearDown() override
  {
    Form.reset();
    if (Session()) Session()->DropConnections();
    SetCurrentDir(SavedDir);
  }
  TRPReport* Open()
  {
    const String File = (Dir / "Invoices.dfm").string();
    Form = OpenReportForm(File);
    return FindReport(Form.get(), File);
  }

  TScriptedInteraction Human;
  TInteractionScope NoDesktop{Human};
  fs::path Dir;
  String SavedDir;
  std::unique_ptr<TCustomForm> Form;
};

// The folder of the test program, where a failing comparison leaves what it got, to look at.
fs::path ProgramFolder()
{
  wchar_t Exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  return fs::path(Exe).parent_path();
}

// Page P of Device read by independent readers: its EMF through emf2svg-conv, rasterised by rsvg-convert,
// looks as the reviewed Reference at the screenshots' tolerance. Work holds the files made on the way.
// CORVANE_SHOTS_NEW=1 writes the page beside its reference as its .new.bmp; a page that differs is left
// beside the program as <reference name>.actual.bmp, with its EMF as <reference name>.actual.emf.
void ExpectPageLooksAsReference(TRPPrinter& Device, Integer P, const fs::path& Work, const String& Reference)
{
  SCOPED_TRACE(Reference);
  const fs::path Base = Work / ("page" + std::to_string(P));
  auto File = [&](const char* Ext) { return fs::path(Base).replace_extension(Ext); };
  std::unique_ptr<TMetafile> Page(Device.GetPage(P));
  ASSERT_NE(Page, nullptr);
  Page->SaveToFile(File(".emf").string());
  ASSERT_EQ(UnixTools::Run({"emf2svg-conv", "-i", UnixTools::UnixPath(File(".emf")), "-o", UnixTools::UnixPath(File(".svg"))}), 0);
  ASSERT_EQ(UnixTools::Run({"rsvg-convert", "-b", "white", "-o", UnixTools::UnixPath(File(".png")), UnixTools::UnixPath(File(".svg"))}), 0);
  ASSERT_EQ(UnixTools::Run({"convert", UnixTools::UnixPath(File(".png")), "BMP3:" + UnixTools::UnixPath(File(".bmp"))}), 0);
  TBitmap Image;
  Image.LoadFromFile(File(".bmp").string());
  const Screenshots::TShot Shot = Screenshots::ShotOf(Image);
  if (std::getenv("CORVANE_SHOTS_NEW")) Screenshots::WriteShot(Shot, ChangeFileExt(Reference, ".new.bmp"));
  ASSERT_TRUE(FileExists(Reference)) << Reference;
  TBitmap Stored;
  Stored.LoadFromFile(Reference);
  const Screenshots::TShot Expected = Screenshots::ShotOf(Stored);
  ASSERT_EQ(Shot.Width, Expected.Width);
  ASSERT_EQ(Shot.Height, Expected.Height);
  Integer Differing = 0;
  for (size_t I = 0; I < Shot.Pixels.size(); ++I) Differing += Screenshots::Differs(Shot.Pixels[I], Expected.Pixels[I]);
  if (Differing > Screenshots::MaxControlPixels) {
    const String Actual = (ProgramFolder() / fs::u8path(ChangeFileExt(ExtractFileName(Reference), ".actual.bmp"))).string();
    Screenshots::WriteShot(Shot, Actual);
    fs::copy_file(File(".emf"), fs::u8path(ChangeFileExt(Actual, ".emf")), fs::copy_options::overwrite_existing);
    ADD_FAILURE() << Differing << " pixels differ (the page: " << Actual << ")";
  }
}

// The pages of a PostScript file as pdftotext reads them; empty when it could not be read.
std::vector<std::string> PrintedPages(const fs::path& Ps)
{
  const fs::path Pdf = fs::path(Ps).replace_extension(".pdf"), Txt = fs::path(Ps).replace_extension(".txt");
  if (UnixTools::Run({"ps2pdf", UnixTools::UnixPath(Ps), UnixTools::UnixPath(Pdf)}) != 0) return {};
  if (UnixTools::Run({"pdftotext", "-layout", UnixTools::UnixPath(Pdf), UnixTools::UnixPath(Txt)}) != 0) return {};
  std::vector<std::string> Pages;
  std::stringstream In(ReadText(Txt));
  for (std::string Page; std::getline(In, Page, '\f');) Pages.push_back(Page);
  if (!Pages.empty() && Pages.back().find_first_not_of(" \r\n") == std::string::npos) Pages.pop_back();
  return Pages;
}

// The page files ("RPP..." in the temporary folder) that stored pages spill into.
std::set<std::string> PageFilesLeft()
{
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(fs::u8path(GetTempDir())))
    if (Entry.path().filename().string().rfind("RPP", 0) == 0) Names.insert(Entry.path().filename().string());
  return Names;
}

// The index of the page that holds Text first, -1 when none does.
int PageOf(const std::vector<std::string>& Pages, const std::string& Text)
{
  for (size_t I = 0; I < Pages.size(); ++I)
    if (Pages[I].find(Text) != std::string::npos) return int(I);
  return -1;
}

// Watches a preview run: whether the preview window showed a finished page while the report was still
// running, and closes the window a moment after the run ends.
class TPreviewWatch : public TObject {
public:
  explicit TPreviewWatch(TRPReport* AReport) : Report(AReport)
  {
    Report->FOnStartPage = Bind<&TPreviewWatch::StartPage>(this);
    Report->FOnEndPage = Bind<&TPreviewWatch::EndPage>(this);
  }
  ~TPreviewWatch() override
  {
    Report->FOnStartPage = {};
    Report->FOnEndPage = {};
    if (Timer && Preview && IsWindow(TimerWindow)) KillTimer(TimerWindow, Timer);
    Current = nullptr;
  }
  void StartPage(TObject*)
  {
    TWinControl* Window = Report->RPPrinter ? Report->RPPrinter->Client() : nullptr;
    if (Report->PageNumber == 2 && Window) {
      PagesShownWhileRunning = Report->RPPrinter->PageCount();
      VisibleWhileRunning = IsWindowVisible(Window->Handle()) != 0;
    }
  }
  void EndPage(TObject*)
  {
    if (!Report->FinalPage || !Report->RPPrinter || !Report->RPPrinter->Client()) return;
    // The device's client is the preview control; its form is the window to close.
    Preview = GetParentForm(Report->RPPrinter->Client());
    if (!Preview) return;
    Current = this;
    // A timer of the window: the application's loop dispatches only the messages of windows.
    TimerWindow = Preview->Handle();
    Timer = SetTimer(TimerWindow, 1, 300, &TPreviewWatch::Close);
  }
  static void CALLBACK Close(HWND, UINT, UINT_PTR, DWORD)
  {
    TPreviewWatch* W = Current;
    if (!W || W->Closing) return;
    W->Closing = true;
    KillTimer(W->TimerWindow, W->Timer);
    W->Timer = 0;
    W->Pages = W->Report->RPPrinter ? W->Report->RPPrinter->PageCount() : 0;
    PostMessageW(W->Preview->Handle(), WM_CLOSE, 0, 0);
  }

  TRPReport* Report;
  TCustomForm* Preview = nullptr;
  Integer PagesShownWhileRunning = -1, Pages = 0;
  bool VisibleWhileRunning = false, Closing = false;
  UINT_PTR Timer = 0;
  HWND TimerWindow = nullptr;
  static inline TPreviewWatch* Current = nullptr;
};

// Step 1: the preview opens at once and shows the first page while the others are still made; closed, it
// leaves the report ready for the next run.
TEST_F(InvoicesTest, PreviewShowsPagesWhileTheReportRuns)
{
  TDesktopInputLock Input;
  TRPReport* R = Open();
  {
    TPreviewWatch Watch(R);
    R->Preview();
    EXPECT_TRUE(Watch.VisibleWhileRunning);
    EXPECT_GE(Watch.PagesShownWhileRunning, 1);
    EXPECT_GE(Watch.Pages, 3) << "the long note takes pages of its own";
    EXPECT_TRUE(Watch.Closing);
  }
  EXPECT_TRUE(R->Available);
  EXPECT_EQ(R->RPPrinter, nullptr);
  EXPECT_EQ(R->Units(), TRPUnit::MM);
}

// Step 1 on paper: each customer's invoices end with its subtotal, the long note continues on the next
// page, each page carries its number and the summary the grand total.
TEST_F(InvoicesTest, PrintsEachCustomerWithItsSubtotalAndTheNoteOverTwoPages)
{
  TPrintJobLock Lock;
  TRPReport* R = Open();
  PrintReport(R, {0, 0, 1, (Dir / "all.ps").string()});
  EXPECT_TRUE(R->Available);
  if (UnixTools::UnixPath(Dir).empty()) GTEST_SKIP() << "not under Wine";
  const std::vector<std::string> Pages = PrintedPages(Dir / "all.ps");
  ASSERT_GE(Pages.size(), 3u);
  std::string All;
  for (const std::string& P : Pages) All += P;
  const struct {
    const char* Customer;
    const char* Subtotal;
  } Customers[] = {{"Adams Hardware", "215.75"}, {"Baker and Sons", "342.10"}, {"Clark Office Supply", "359.99"}};
  size_t From = 0;
  for (const auto& C : Customers) {
    SCOPED_TRACE(C.Customer);
    const size_t Name = All.find(C.Customer, From), Sub = All.find("Subtotal", Name);
    ASSERT_NE(Name, std::string::npos) << All;
    ASSERT_NE(Sub, std::string::npos);
    EXPECT_EQ(All.find(C.Subtotal, Sub), All.find_first_of("0123456789", Sub)) << All.substr(Sub, 80);
    From = Sub;
  }
  EXPECT_NE(All.find("917.84", All.find("Grand total")), std::string::npos);
  EXPECT_LT(PageOf(Pages, "Long note:"), PageOf(Pages, "End of note."));
  for (size_t I = 0; I < Pages.size(); ++I) EXPECT_NE(Pages[I].find("Page " + std::to_string(I + 1)), std::string::npos) << I;
}

// Step 2: pages 2 to 3 in two copies, the same sheets as in the whole print: the page left out is laid out
// as on paper, so the pages after it break where they did.
TEST_F(InvoicesTest, PagesTwoToThreePrintInTwoCopies)
{
  TPrintJobLock Lock;
  TRPReport* R = Open();
  PrintReport(R, {0, 0, 1, (Dir / "all.ps").string()});
  if (UnixTools::UnixPath(Dir).empty()) GTEST_SKIP() << "not under Wine";
  const std::vector<std::string> Pages = PrintedPages(Dir / "all.ps");
  ASSERT_GE(Pages.size(), 3u);
  PrintReport(R, {2, 3, 2, (Dir / "range.ps").string()});
  // Wine's PostScript driver carries the copies in the job ticket, not as /NumCopies.
  EXPECT_NE(ReadText(Dir / "range.ps").find("%cupsJobTicket: copies=2\n"), std::string::npos);
  const std::vector<std::string> Range = PrintedPages(Dir / "range.ps");
  ASSERT_EQ(Range.size(), 2u);
  EXPECT_EQ(Range[0], Pages[1]);
  EXPECT_EQ(Range[1], Pages[2]);
}

// Step 2: Save as "Text file" writes the report's text, the same each time.
TEST_F(InvoicesTest, SavedAsTextTheReportIsTheExpectedFile)
{
  TRPReport* R = Open();
  EXPECT_EQ(RPExportFilterLibrary->SaveDialogFilter(), "Report page file(*.RPP)|*.RPP|Text file (*.TXT)|*.TXT");
  ExportReportText(R, (Dir / "Invoices.txt").string());
  const std::string Got = ReadText(Dir / "Invoices.txt"),
                    Expected = ReadText(fs::u8path(SourcePath("tests/report/demo/Invoices.txt")));
  if (Got != Expected) {
    std::ofstream(ProgramFolder() / "Invoices.actual.txt", std::ios::binary) << Got;
    ADD_FAILURE() << "the text differs from the expected file (what it got: Invoices.actual.txt beside the program)";
  }
  EXPECT_TRUE(R->Available);
}

// The report's stored pages read by independent readers: each page's EMF through emf2svg-conv, rasterised
// by rsvg-convert, looks as its reviewed reference (tests/report/golden) at the screenshots' tolerance, and
// the page count is exact. CORVANE_SHOTS_NEW=1 writes each page beside its reference as its .new.bmp.
TEST_F(InvoicesTest, EachStoredPageLooksAsItsReviewedReference)
{
  TRPReport* R = Open();
  TRPPrinter Device;
  R->RPPrinter = &Device;
  R->CreateReport();
  R->RPPrinter = nullptr;
  ASSERT_EQ(Device.PageCount(), 3);
  {
    // emf2svg-conv turns a rectangle one device pixel high into an SVG rect of height 0, which SVG does not
    // draw, so the page header's bottom frame line is missing from the references. The stored page holds
    // it: played back by GDI, the band's last row is dark from its left to its right edge.
    std::unique_ptr<TMetafile> Page(Device.GetPage(1));
    ASSERT_NE(Page, nullptr);
    TBitmap Played;
    Played.SetWidth(Page->Width());
    Played.SetHeight(Page->Height());
    Played.Canvas()->Brush()->SetColor(clWhite);
    Played.Canvas()->FillRect(Rect(0, 0, Page->Width(), Page->Height()));
    Played.Canvas()->Draw(0, 0, Page.get());
    const TRect Header = static_cast<TRPCustomBand*>(Form->FindComponent("PageHeader"))->BandRect;
    ASSERT_GT(Header.Bottom, Header.Top);
    auto DarkIn = [&](Integer Y) {
      Integer Dark = 0;
      for (Integer X = Header.Left; X < Header.Right; ++X) Dark += Played.Canvas()->Pixels(X, Y) == clBlack;
      return Dark;
    };
    EXPECT_EQ(DarkIn(Header.Bottom - 1), Header.Right - Header.Left) << "the header's bottom frame line";
    EXPECT_LT(DarkIn(Header.Bottom - 2), (Header.Right - Header.Left) / 2) << "one line, not a filled band";
  }
  if (UnixTools::UnixPath(Dir).empty()) GTEST_SKIP() << "the readers are Unix programs, reached only under Wine";
  for (Integer P = 1; P <= Device.PageCount(); ++P)
    ExpectPageLooksAsReference(Device, P, Dir, SourcePath("tests/report/golden/Invoices-" + std::to_string(P) + ".bmp"));
}

// Step 3: over a table of 10,000 rows Print shows "Printing progress"; a real click on its Cancel stops the
// run at the next record, no group footer or summary prints after it, the print job is aborted, and the
// report previews again.
TEST_F(InvoicesTest, ARealClickOnCancelStopsTheTenThousandRowPrint)
{
  TDesktopInputLock Input;
  TPrintJobLock Lock;
  Lock.HoldUntilExit();  // the aborted job's spool file closes only when the program ends
  TRPReport* R = Open();
  auto* Many = new TTable(Form.get());
  Many->SetDatabaseName("Invoices.db");
  Many->SetTableName("many");
  Many->Open();
  ASSERT_EQ(Many->RecordCount(), 10000);
  TDataSet* Query = R->DataSet();
  auto Use = [&](TDataSet* Data) {
    R->SetDataSet(Data);
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
      if (auto* T = dynamic_cast<TRPDBText*>(Form->Components(I))) T->SetDataSet(Data);
  };
  Use(Many);

  struct TWatch : TObject {
    TRPReport* R = nullptr;
    Integer ClickedAt = 0, LastDetail = 0, FootersAfter = 0;
    bool ProgressShown = false;
    void StartPage(TObject*)
    {
      if (R->PageNumber != 3 || ClickedAt) return;
      auto* P = dynamic_cast<TRPProgressForm*>(R->RPPrinter->Client());
      if (!P) return;
      ProgressShown = IsWindowVisible(P->Handle()) && P->Caption() == "Printing progress";
      ClickedAt = R->RecordNumber();
      const TPoint Centre = P->CancelButton->ClientToScreen({P->CancelButton->Width() / 2, P->CancelButton->Height() / 2});
      MouseButtonAt(Centre, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    }
    void Detail(TObject*, Boolean&) { LastDetail = R->RecordNumber(); }
    void Footer(TObject*, Boolean&) { FootersAfter += ClickedAt ? 1 : 0; }
  } Watch;
  Watch.R = R;
  R->FOnStartPage = Bind<&TWatch::StartPage>(&Watch);
  const std::set<std::string> PageFiles = PageFilesLeft();
  auto Band = [&](const char* Name) { return static_cast<TRPCustomBand*>(Form->FindComponent(Name)); };
  Band("Detail")->FBeforePrint = Bind<&TWatch::Detail>(&Watch);
  Band("CustomerFooter")->FBeforePrint = Bind<&TWatch::Footer>(&Watch);
  Band("Summary")->FBeforePrint = Bind<&TWatch::Footer>(&Watch);
  PrintReport(R, {0, 0, 1, (Dir / "many.ps").string()});
  R->FOnStartPage = {};

  EXPECT_TRUE(Watch.ProgressShown);
  ASSERT_GT(Watch.ClickedAt, 0);
  EXPECT_LE(Watch.LastDetail, Watch.ClickedAt + 1) << "the run goes on after Cancel";
  EXPECT_EQ(Watch.FootersAfter, 0);
  EXPECT_FALSE(fs::exists(Dir / "many.ps")) << "an aborted job reaches the file";
  EXPECT_EQ(PageFilesLeft(), PageFiles) << "a page file is left";
  EXPECT_TRUE(R->Available);
  EXPECT_EQ(R->RPPrinter, nullptr);

  Band("Detail")->FBeforePrint = {};
  Band("CustomerFooter")->FBeforePrint = {};
  Band("Summary")->FBeforePrint = {};
  Use(Query);
  TPreviewWatch Again(R);
  R->Preview();
  EXPECT_GE(Again.Pages, 3);
}

// A report form over Invoices.db: a detail band of Height tenths of a millimetre with a label "Row" and an
// expression, a page footer (with a stretching memo of FooterLines lines, when not 0) and a summary
// "End of report" (printed also when there are no records), over a query of Sql, open or closed.
std::string BadForm(const char* Sql, bool Active, const char* Expression, int Height, int FooterLines)
{
  std::string Footer;
  if (FooterLines) {
    Footer = "      object Notes: TRPMemo\n        Size.Values = (\n          50.0\n          0.0\n          0.0\n          1000.0)\n"
             "        AutoStretch = True\n        Lines.Strings = (";
    for (int I = 0; I < FooterLines; ++I) Footer += "\n          'footer line " + std::to_string(I) + "'";
    Footer += ")\n      end\n";
  }
  return std::string("object BadForm: TForm\n"
                     "  object Report: TRPReport\n"
                     "    DataSet = Data\n"
                     "    Page.PaperSize = A4\n"
                     "    PrintIfEmpty = True\n"
                     "    Units = MM\n"
                     "    object Detail: TRPBand\n"
                     "      Size.Values = (\n        ") + std::to_string(Height) + ".0\n        1846.791667)\n"
         "      BandType = rbDetail\n"
         "      object RowCaption: TRPLabel\n        Caption = 'Row'\n      end\n"
         "      object Value: TRPExpr\n        Size.Values = (\n          50.0\n          500.0\n          0.0\n          500.0)\n"
         "        Expression = '" + Expression + "'\n      end\n"
         "    end\n"
         "    object PageFooter: TRPBand\n      BandType = rbPageFooter\n" + Footer + "    end\n"
         "    object Summary: TRPBand\n      BandType = rbSummary\n"
         "      object Done: TRPLabel\n        Caption = 'End of report'\n      end\n"
         "    end\n"
         "  end\n"
         "  object Data: TQuery\n"
         "    Active = " + (Active ? "True" : "False") + "\n"
         "    DatabaseName = 'Invoices.db'\n"
         "    SQL.Strings = (\n      '" + Sql + "')\n"
         "  end\n"
         "end\n";
}

size_t Occurrences(const std::string& Text, const std::string& What)
{
  size_t N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + What.size())) ++N;
  return N;
}

// Bad input in a report form, one row each: what the user sees (the error's words, or none), the records
// printed, the pages made. A run that fails leaves the report as it was (ready, in its unit, no device),
// no page file behind, no print job, and the pages of an earlier run and the page file saved from them as
// they were.
TEST_F(InvoicesTest, BadInputInAReportEndsWithTheErrorAUserSees)
{
  TPrintJobLock Lock;
  {
    Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath((Dir / "Invoices.db").string()) + ";");
    C.Execute("CREATE TABLE small (Id INTEGER)");
    C.Execute("INSERT INTO small VALUES (1), (2), (3), (4)");
    // abs() fails on the 200th row.
    C.Execute("CREATE TABLE big (Id INTEGER, V INTEGER)");
    C.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO big SELECT i, CASE WHEN i = 200 THEN -9223372036854775808 ELSE -i END FROM n");
  }
  // The earlier run, kept as a preview keeps it, and saved.
  TRPReport* Invoices = Open();
  TRPPrinter Earlier;
  Invoices->RPPrinter = &Earlier;
  Invoices->CreateReport();
  Invoices->RPPrinter = nullptr;
  const Integer EarlierPages = Earlier.PageCount();
  ASSERT_GT(EarlierPages, 0);
  Earlier.Save((Dir / "earlier.rpp").string());
  const std::string Saved = ReadText(Dir / "earlier.rpp");
  ASSERT_FALSE(Saved.empty());
  const std::set<std::string> PageFiles = PageFilesLeft();

  const struct {
    const char* Name;
    std::string Form;
    const char* Error;  // what the message says; nullptr: no error
    size_t Rows;        // details printed (an empty report that prints prints its detail once)
    Integer Pages;
    const char* Shown;  // a text the export holds
  } Cases[] = {
      {"closed", BadForm("SELECT Id FROM small ORDER BY Id", false, "[Id]", 100, 0), nullptr, 1, 1, "End of report"},
      {"overflow", BadForm("SELECT Id, abs(V) AS A FROM big ORDER BY Id", true, "[A]", 100, 0), "integer overflow", 0, 0, ""},
      {"unparsed", BadForm("SELECT Id FROM small ORDER BY Id", true, "[Id] +* 2", 100, 0), nullptr, 4, 1, "[Id] +* 2"},
      {"number", BadForm("SELECT Id FROM small ORDER BY Id", true, "1e-5", 100, 0), "' is not a valid floating point value", 0, 0, ""},
      {"tallband", BadForm("SELECT Id FROM small ORDER BY Id", true, "[Id]", 4000, 0), nullptr, 4, 5, "End of report"},
      {"footer", BadForm("SELECT Id FROM small ORDER BY Id", true, "[Id]", 100, 200), nullptr, 4, 1, "footer line 0"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const fs::path File = Dir / (std::string(C.Name) + ".dfm");
    std::ofstream(File, std::ios::binary) << C.Form;
    // A query reads all its rows when it opens: one that fails at a later row fails there, and the form
    // does not open.
    std::unique_ptr<TCustomForm> BadFormOpen;
    String Error;
    try {
      BadFormOpen = OpenReportForm(File.string());
    } catch (const Exception& E) {
      Error = E.Message();
    }
    if (!BadFormOpen) {
      ASSERT_NE(C.Error, nullptr) << Error;
      EXPECT_NE(Error.find(C.Error), String::npos) << Error;
      EXPECT_NE(Error.find(File.filename().string()), String::npos) << Error;
      EXPECT_EQ(PageFilesLeft(), PageFiles);
      EXPECT_EQ(Earlier.PageCount(), EarlierPages);
      EXPECT_EQ(ReadText(Dir / "earlier.rpp"), Saved);
      continue;
    }
    TRPReport* R = FindReport(BadFormOpen.get(), File.string());
    const fs::path Text = Dir / (std::string(C.Name) + ".txt");
    try {
      ExportReportText(R, Text.string());
    } catch (const Exception& E) {
      Error = E.Message();
    }
    TRPPrinter Pages;
    try {
      R->RPPrinter = &Pages;
      R->CreateReport();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Error);
    }
    R->RPPrinter = nullptr;
    if (!C.Error) {
      EXPECT_EQ(Error, "");
      const std::string Got = ReadText(Text);
      EXPECT_EQ(Occurrences(Got, "Row"), C.Rows) << Got;
      EXPECT_NE(Got.find(C.Shown), std::string::npos) << Got;
      EXPECT_EQ(Pages.PageCount(), C.Pages);
    } else {
      EXPECT_NE(Error.find(C.Error), String::npos) << Error;
      // Printing fails the same way and no job reaches the printer's file.
      const fs::path Ps = Dir / (std::string(C.Name) + ".ps");
      try {
        PrintReport(R, {0, 0, 1, Ps.string()});
        ADD_FAILURE() << "printing gave no error";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), Error);
      }
      EXPECT_FALSE(fs::exists(Ps)) << "a failed run's job reached the printer";
    }
    EXPECT_TRUE(R->Available);
    EXPECT_EQ(R->Units(), TRPUnit::MM);
    EXPECT_EQ(R->RPPrinter, nullptr);
    EXPECT_EQ(PageFilesLeft(), PageFiles);
    EXPECT_EQ(Earlier.PageCount(), EarlierPages);
    EXPECT_EQ(ReadText(Dir / "earlier.rpp"), Saved);
  }
  // The earlier pages still show.
  std::unique_ptr<TMetafile> First(Earlier.GetPage(1));
  EXPECT_NE(First, nullptr);
}

// Bad input a user may give report_demo: each a clear error naming the file.
TEST_F(InvoicesTest, AFileThatIsNoReportFormGivesAClearError)
{
  const struct {
    const char* Name;
    const char* Content;
    const char* Error;
  } Cases[] = {
      {"broken.dfm", "object F: TForm\n  Caption = \n", "broken.dfm"},
      {"noreport.dfm", "object F: TForm\n  Caption = 'x'\nend\n", "noreport.dfm holds no report"},
      {"nodata.dfm", "object F: TForm\n  object Q: TQuery\n    DatabaseName = 'missing.db'\n    SQL.Strings = ('SELECT * FROM t')\n    Active = True\n  end\nend\n", "nodata.dfm"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::ofstream(Dir / C.Name, std::ios::binary) << C.Content;
    const String File = (Dir / C.Name).string();
    try {
      auto F = OpenReportForm(File);
      FindReport(F.get(), File);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find(C.Error), String::npos) << E.Message();
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Golden reports

// A folder of reports, each <name>.dfm over the SQLite file <name>.db made from <name>.sql (when there is
// one), with its expected text <name>.txt and its reviewed pages <name>-1.bmp, <name>-2.bmp, ...: each
// report's text export equals its file byte for byte, it has exactly as many pages as references, and
// each stored page looks as its reference.
class GoldenReportsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    StartUnits();
    SavedDir = GetCurrentDir();
  }
  void TearDown() override
  {
    if (Session()) Session()->DropConnections();
    SetCurrentDir(SavedDir);
  }
  void CheckFolder(const fs::path& Folder)
  {
    std::vector<fs::path> Forms;
    for (const auto& Entry : fs::directory_iterator(Folder))
      if (Entry.path().extension() == ".dfm") Forms.push_back(Entry.path());
    std::sort(Forms.begin(), Forms.end());
    ASSERT_FALSE(Forms.empty()) << Folder.string() << " holds no form";
    for (const fs::path& Source : Forms) Check(Folder, Source.stem().string());
  }
  void Check(const fs::path& Folder, const std::string& Name)
  {
    SCOPED_TRACE(Name);
    const fs::path Work = fs::u8path(ScratchDir()) / fs::u8path(Name);
    fs::create_directories(Work);
    const fs::path Sql = Folder / fs::u8path(Name + ".sql");
    if (fs::exists(Sql)) RunSqlFile(Sql, Work / fs::u8path(Name + ".db"));
    fs::copy_file(Folder / fs::u8path(Name + ".dfm"), Work / fs::u8path(Name + ".dfm"), fs::copy_options::overwrite_existing);
    const String File = (Work / fs::u8path(Name + ".dfm")).string();
    std::unique_ptr<TCustomForm> Form = OpenReportForm(File);
    TRPReport* R = FindReport(Form.get(), File);

    const fs::path Text = Work / fs::u8path(Name + ".txt");
    ExportReportText(R, Text.string());
    const std::string Got = ReadText(Text), Expected = ReadText(Folder / fs::u8path(Name + ".txt"));
    if (Got.empty() || Got != Expected) {
      std::ofstream(ProgramFolder() / fs::u8path(Name + ".actual.txt"), std::ios::binary) << Got;
      auto Lines = [](const std::string& Text) {
        std::vector<std::string> Result;
        std::istringstream In(Text);
        for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
        return Result;
      };
      const std::vector<std::string> GotLines = Lines(Got), ExpectedLines = Lines(Expected);
      size_t L = 0;
      while (L < GotLines.size() && L < ExpectedLines.size() && GotLines[L] == ExpectedLines[L]) ++L;
      auto At = [L](const std::vector<std::string>& V) { return L < V.size() ? "\"" + V[L] + "\"" : std::string("the end"); };
      ADD_FAILURE() << "the text differs from " << Name << ".txt at line " << L + 1 << ": expected " << At(ExpectedLines)
                    << ", got " << At(GotLines) << " (all it got: " << Name << ".actual.txt beside the program)";
    }

    TRPPrinter Device;
    R->RPPrinter = &Device;
    R->CreateReport();
    R->RPPrinter = nullptr;
    auto Reference = [&](Integer P) { return (Folder / fs::u8path(Name + "-" + std::to_string(P) + ".bmp")).string(); };
    Integer References = 0;
    while (FileExists(Reference(References + 1))) ++References;
    if (!std::getenv("CORVANE_SHOTS_NEW")) {
      EXPECT_EQ(Device.PageCount(), References) << "pages";
    }
    if (UnixTools::UnixPath(Work).empty()) return;  // the readers are Unix programs, reached only under Wine
    for (Integer P = 1; P <= Device.PageCount(); ++P) ExpectPageLooksAsReference(Device, P, Work, Reference(P));
  }
  String SavedDir;
};

TEST_F(GoldenReportsTest, EachGoldenReportPrintsItsTextAndPages)
{
  CheckFolder(fs::u8path(SourcePath("tests/report/golden")));
}

// The same over a folder of other reports, when CORVANE_REPORT_CORPUS names one.
TEST_F(GoldenReportsTest, EachReportOfTheCorpusPrintsItsTextAndPages)
{
  const char* Corpus = std::getenv("CORVANE_REPORT_CORPUS");
  if (!Corpus || !*Corpus) GTEST_SKIP() << "CORVANE_REPORT_CORPUS is not set";
  CheckFolder(fs::u8path(Corpus));
}

}  // namespace
