// The test prefix's file printer (tools/wine-printer): a page printed through the spooler arrives as
// PostScript, and independent tools (Ghostscript's ps2pdf, Poppler's pdftotext) find the text on the
// right pages.
#include <gtest/gtest.h>

#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

#include <winspool.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/PrintJobLock.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

namespace {
// One test looks the printer up in the spooler's list, the other prints two lines through GDI, one
// a page, and reads them back. The data goes from a device context to a PostScript file, then to
// PDF, then to plain text, and each step needs the file the step before it wrote. SplitPages cuts
// the final text so that pages and lines compare by index.
const wchar_t TestPrinter[] = L"Corvane Test Printer";

// The text of each page of a PDF as pdftotext reads it (it ends every page with a form feed).
std::vector<std::string> SplitPages(const std::string& Text)
{
  std::vector<std::string> Pages;
  size_t Start = 0;
  // Text after the last form feed is dropped: "a\fb\f" gives "a" and "b", and text with no form
  // feed gives no pages.
  for (size_t FormFeed; (FormFeed = Text.find('\f', Start)) != std::string::npos; Start = FormFeed + 1)
    Pages.push_back(Text.substr(Start, FormFeed - Start));
  return Pages;
}
}  // namespace

TEST(TestPrinter, IsInstalledOnTheFilePortAsTheDefaultPrinter)
{
  DWORD Needed = 0, Count = 0;
  // With no buffer this call only reports the bytes needed; Needed stays 0 when there are no
  // printers.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &Needed, &Count);
  ASSERT_GT(Needed, 0u) << "no printer at all";
  // The names the entries point to lie in this buffer too, so it must outlive Found.
  std::vector<BYTE> Buffer(Needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, Buffer.data(), Needed, &Needed, &Count));
  auto* Printers = reinterpret_cast<PRINTER_INFO_2W*>(Buffer.data());
  const PRINTER_INFO_2W* Found = nullptr;
  for (DWORD I = 0; I < Count; ++I)
    if (std::wstring(Printers[I].pPrinterName) == TestPrinter) Found = &Printers[I];
  ASSERT_NE(Found, nullptr) << "tools/wine-prefix.sh --test did not install the test printer";
  EXPECT_EQ(std::wstring(Found->pPortName), L"FILE:");

  wchar_t Default[256];
  DWORD Size = 256;
  ASSERT_TRUE(GetDefaultPrinterW(Default, &Size));
  EXPECT_EQ(std::wstring(Default), TestPrinter);
}

TEST(TestPrinter, PrintsEachPageThroughTheSpoolerIntoAPostScriptFile)
{
  TPrintJobLock JobLock;  // other test programs print at the same time
  HDC DC = CreateDCW(L"WINSPOOL", TestPrinter, nullptr, nullptr);
  ASSERT_NE(DC, nullptr);
  // A failed ASSERT returns from the test at once; this owner still deletes the context then, and
  // before JobLock is destroyed, since it is declared later.
  struct DCOwner {
    HDC DC;
    ~DCOwner() { DeleteDC(DC); }
  } Owner{DC};

  // The device is the one our PPD describes: A4 at 600 dots per inch (595 x 842 points).
  EXPECT_EQ(GetDeviceCaps(DC, LOGPIXELSX), 600);
  // Integer division gives 4958 pixels here and 7016 below; 3 pixels either way are allowed.
  EXPECT_NEAR(GetDeviceCaps(DC, PHYSICALWIDTH), 595 * 600 / 72, 3);
  EXPECT_NEAR(GetDeviceCaps(DC, PHYSICALHEIGHT), 842 * 600 / 72, 3);

  const std::filesystem::path Dir(ScratchDir());
  const std::filesystem::path Ps = Dir / "out.ps", Pdf = Dir / "out.pdf", Txt = Dir / "out.txt";
  const std::vector<String> Lines = {"Corvane first page Größe", "Corvane second page"};

  // A negative height asks for the character height without internal leading: 14 * 600 / 72,
  // rounded by MulDiv to 117 pixels.
  HFONT Font = CreateFontW(-MulDiv(14, GetDeviceCaps(DC, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  ASSERT_NE(Font, nullptr);
  HGDIOBJ OldFont = SelectObject(DC, Font);
  DOCINFOW Doc{};
  Doc.cbSize = sizeof Doc;
  Doc.lpszDocName = L"Corvane print test";
  Doc.lpszOutput = Ps.c_str();
  ASSERT_GT(StartDocW(DC, &Doc), 0);
  for (const String& Line : Lines) {
    ASSERT_GT(StartPage(DC), 0);
    std::wstring Text = ToWide(Line);
    EXPECT_TRUE(TextOutW(DC, 600, 600, Text.c_str(), int(Text.size())));
    ASSERT_GT(EndPage(DC), 0);
  }
  ASSERT_GT(EndDoc(DC), 0);
  // A font must not be deleted while it is selected, so the old one goes back first.
  SelectObject(DC, OldFont);
  DeleteObject(Font);

  const std::string PostScript = UnixTools::ReadAll(Ps);
  ASSERT_EQ(PostScript.rfind("%!PS-Adobe-", 0), 0u) << "not PostScript: " << PostScript.substr(0, 40);

  const std::string PsPath = UnixTools::UnixPath(Ps), PdfPath = UnixTools::UnixPath(Pdf),
                    TxtPath = UnixTools::UnixPath(Txt);
  if (PsPath.empty()) GTEST_SKIP() << "the pages are read back with Unix tools, reached only under Wine";
  ASSERT_EQ(UnixTools::Run({"ps2pdf", PsPath, PdfPath}), 0) << "ps2pdf (package ghostscript) failed";
  ASSERT_EQ(UnixTools::Run({"pdftotext", "-enc", "UTF-8", PdfPath, TxtPath}), 0)
      << "pdftotext (package poppler-utils) failed";

  const std::vector<std::string> Pages = SplitPages(UnixTools::ReadAll(Txt));
  ASSERT_EQ(Pages.size(), Lines.size());
  // Each line must be on its own page and missing from the other, which catches swapped or merged
  // pages.
  for (size_t I = 0; I < Pages.size(); ++I)
    for (size_t J = 0; J < Lines.size(); ++J)
      EXPECT_EQ(Pages[I].find(Lines[J]) != std::string::npos, I == J)
          << "page " << I + 1 << " reads: " << Pages[I];
}
