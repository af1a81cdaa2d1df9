// Records the pages the report benchmark compresses: business pages of many kinds (invoices, stock lists,
// a chart, a letter), each different, drawn through the report output device under Wine and written as
// they are stored (each page's EMF after its size as a 4-byte little-endian number) to the file named on
// the command line; bench/report/pages.bin.gz is that file for 495 pages (10 MB), gzipped. Built with the tests
// (record_bench_pages.exe), run once with tools/wine-run.
#include <cstdio>
#include <memory>
#include <random>

#include "platform/classes/Streams.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"
#include "report/ReportStartup.h"
#include "report/rpprntrDevice.h"

namespace {

// The calls to Pick give the lengths of these three tables as plain numbers: 8 companies, 27
// words, 3 fonts. A change to a table needs the same change in those calls.
const char* const Companies[] = {"Harbour Supplies Ltd", "Northwind Traders", "Kestrel Tools", "Brightwater Foods",
                                 "Alder & Sons", "Meridian Office", "Quayside Marine", "Ridge Electrical"};
const char* const Words[] = {"bolt", "washer", "bracket", "hinge", "panel", "cable", "switch", "valve", "gasket",
                             "filter", "bearing", "spring", "clamp", "socket", "fuse", "lamp", "drill", "saw",
                             "paint", "brush", "glue", "tape", "hose", "pump", "sensor", "relay", "motor"};
const char* const Fonts[] = {"Arial", "Times New Roman", "Courier New"};

// Draws one page per call of Page. A single random generator runs through all pages, so adding,
// removing or moving one draw changes everything drawn after it. The device is held by reference
// and must outlive the maker.
class TPageMaker {
public:
  TPageMaker(TRPPrinter& ADevice, unsigned Seed) : Device(ADevice), Random(Seed) {}

  void Page(Integer N)
  {
    // The canvas is fetched again for every page, and the drawing methods below rely on it. The
    // caller starts the page with NewPage first.
    C = Device.Canvas();
    C->Font()->SetName(Fonts[Pick(3)]);
    // Pages are numbered from 1, so the order is stock list, chart, letter, invoice, and then
    // again from the stock list.
    switch (N % 4) {
      case 0: Invoice(N); break;
      case 1: StockList(N); break;
      case 2: Chart(N); break;
      default: Letter(N); break;
    }
    // Size and style are set again because the kinds of page leave different fonts behind; an
    // invoice ends in bold.
    C->Font()->SetSize(8);
    C->Font()->SetStyle(TFontStyles{});
    C->TextOut(Device.XPos(1700), Device.YPos(2850), "Page " + IntToStr(N));
  }

private:
  // Gives 0 to Count - 1. Count must be above zero, as it is the divisor.
  Integer Pick(Integer Count) { return Integer(Random() % unsigned(Count)); }
  String Item() { return String(Words[Pick(27)]) + " " + Words[Pick(27)] + " " + IntToStr(10 + Pick(990)); }
  void Text(Integer X, Integer Y, const String& S) { C->TextOut(Device.XPos(X), Device.YPos(Y), S); }
  void Line(Integer X1, Integer Y1, Integer X2, Integer Y2)
  {
    C->MoveTo(Device.XPos(X1), Device.YPos(Y1));
    C->LineTo(Device.XPos(X2), Device.YPos(Y2));
  }
  void Heading(const String& Title, Integer N)
  {
    C->Font()->SetSize(16 + Pick(4));
    C->Font()->SetStyle(TFontStyles{fsBold});
    Text(150, 120, Companies[Pick(8)]);
    C->Font()->SetSize(12);
    // The step of 7 keeps the ranges of neighbouring pages apart: page 1 gets 10007 to 10013, page
    // 2 gets 10014 to 10020. No two pages share a number.
    Text(150, 220, Title + " " + IntToStr(10000 + N * 7 + Pick(7)));
    C->Font()->SetStyle(TFontStyles{});
    C->Font()->SetSize(9);
    // Days stop at 28, so the date exists in every month. The years run from 2010 to 2025.
    Text(1400, 220, "Date: " + IntToStr(1 + Pick(28)) + "/" + IntToStr(1 + Pick(12)) + "/20" + IntToStr(10 + Pick(16)));
    Line(150, 300, 1950, 300);
  }
  void Invoice(Integer N)
  {
    Heading("Invoice", N);
    C->Font()->SetSize(9);
    // 15 to 39 rows. With 39 the total stands at 400 + 39 * 55 = 2545, still above the page number
    // at 2850.
    const Integer Rows = 15 + Pick(25);
    double Total = 0;
    for (Integer R = 0; R < Rows; ++R) {
      const Integer Y = 380 + R * 55, Qty = 1 + Pick(50);
      const double Price = (100 + Pick(50000)) / 100.0;
      Total += Qty * Price;
      Text(150, Y, IntToStr(R + 1));
      Text(250, Y, Item());
      Text(1100, Y, IntToStr(Qty));
      Text(1300, Y, FormatFloat("#,##0.00", Price));
      Text(1650, Y, FormatFloat("#,##0.00", Qty * Price));
      // Draws a rule under every fifth row, the first under row 5 (R = 4).
      if (R % 5 == 4) Line(150, Y + 50, 1950, Y + 50);
    }
    C->Font()->SetStyle(TFontStyles{fsBold});
    Text(1300, 400 + Rows * 55, "Total");
    Text(1650, 400 + Rows * 55, FormatFloat("#,##0.00", Total));
  }
  void StockList(Integer N)
  {
    Heading("Stock list", N);
    C->Font()->SetSize(8);
    for (Integer R = 0; R < 45; ++R) {
      const Integer Y = 360 + R * 52;
      if (R % 2) {
        // Takes the same amount off all three colour bytes, so the band stays grey, from F0F0F0
        // down to E1E1E1. At most 15 comes off each F0, so no byte borrows from the next.
        C->Brush()->SetColor(TColor(0xF0F0F0 - Pick(16) * 0x010101));
        C->FillRect(TRect{Device.XPos(150), Device.YPos(Y), Device.XPos(1950), Device.YPos(Y + 50)});
      }
      // With a clear brush the text lets the grey band show through. The solid style is put back
      // after the row for the next band's fill.
      C->Brush()->SetStyle(bsClear);
      Text(160, Y, "SK-" + IntToStr(1000 + Pick(9000)));
      Text(450, Y, Item());
      Text(1250, Y, IntToStr(Pick(2000)));
      Text(1500, Y, IntToStr(Pick(500)));
      Text(1750, Y, Pick(5) ? "in stock" : "reorder");
      C->Brush()->SetStyle(bsSolid);
    }
  }
  void Chart(Integer N)
  {
    Heading("Sales by month", N);
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    C->Pen()->SetWidth(Device.XSize(3));
    Line(250, 2000, 1900, 2000);
    Line(250, 2000, 250, 500);
    C->Pen()->SetWidth(1);
    C->Font()->SetSize(8);
    for (Integer M = 0; M < 12; ++M) {
      // Bars grow upwards from the axis at 2000. The tallest is 1,499 high and reaches 501, just
      // under the top of the vertical axis at 500. The last bar ends at 1730 + 90 = 1820, inside
      // the horizontal axis.
      const Integer Height = 100 + Pick(1400), X = 300 + M * 130;
      C->Brush()->SetColor(TColor(Random() & 0xFFFFFF));
      C->Rectangle(Device.XPos(X), Device.YPos(2000 - Height), Device.XPos(X + 90), Device.YPos(2000));
      C->Brush()->SetStyle(bsClear);
      Text(X, 2030, Months[M]);
      Text(X, 1950 - Height, IntToStr(Height * 37));
      C->Brush()->SetStyle(bsSolid);
    }
    for (Integer K = 0; K < 3; ++K) {
      C->Brush()->SetColor(TColor(Random() & 0xFFFFFF));
      // The largest values end at 1998 across and 2748 down, so the ellipses stay above the page
      // number.
      const Integer X = 300 + Pick(1300), Y = 2200 + Pick(300);
      C->Ellipse(Device.XPos(X), Device.YPos(Y), Device.XPos(X + 200 + Pick(200)), Device.YPos(Y + 150 + Pick(100)));
    }
  }
  void Letter(Integer N)
  {
    Heading("Statement", N);
    C->Font()->SetSize(10);
    const Integer Paragraphs = 3 + Pick(4);
    Integer Y = 400;
    for (Integer P = 0; P < Paragraphs; ++P) {
      const Integer Lines = 2 + Pick(6);
      for (Integer L = 0; L < Lines; ++L, Y += 50) {
        String S;
        // The limit is drawn anew at each test, so a line gets 8 to 12 words and every test uses
        // up a random number. Storing the limit first would change all later pages.
        for (Integer W = 0; W < 8 + Pick(5); ++W) S += String(Words[Pick(27)]) + " ";
        Text(200, Y, S);
      }
      Y += 40;
    }
    Text(200, Y + 100, "Yours faithfully,");
    Text(200, Y + 250, Companies[Pick(8)]);
  }

  TRPPrinter& Device;
  std::mt19937 Random;
  // Null until Page sets it, so no drawing method may run before that.
  TCanvas* C = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  try {
    InitCommandLineFromWindows();
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), ReportUnits()});
    if (ParamCount() < 2) {
      std::fprintf(stderr, "usage: record_bench_pages OUTPUT PAGES\n");
      return 2;
    }
    const Integer Pages = StrToInt(ParamStr(2));
    TRPPrinter Device;
    Device.SetCompression(false);
    // With a fixed seed the generator gives the same draws on every run, and a run with fewer
    // pages draws the same first pages as a longer one.
    TPageMaker Maker(Device, 20261213);
    Device.BeginDoc();
    for (Integer N = 1; N <= Pages; ++N) {
      Device.NewPage();
      Maker.Page(N);
    }
    Device.EndDoc();
    // The output is created only after all pages are drawn, so a bad page count or a failure in
    // drawing leaves an existing file untouched.
    TFileStream Out(ParamStr(1), fmCreate);
    for (Integer N = 1; N <= Pages; ++N) {
      // The page is freed at the end of each turn, so the loop does not pile up metafiles.
      std::unique_ptr<TMetafile> Page(Device.GetPage(N));
      TMemoryStream Bits;
      Page->SaveToStream(Bits);
      const Cardinal Size = Cardinal(Bits.Size());
      // The length goes before the bits, so the page is first saved to memory to learn it.
      // Shifting makes the byte order independent of the machine: 70,000 (0x11170) is written as
      // 70 11 01 00 in hex.
      const Byte Le[4] = {Byte(Size), Byte(Size >> 8), Byte(Size >> 16), Byte(Size >> 24)};
      Out.WriteBuffer(Le, 4);
      Out.WriteBuffer(Bits.Memory(), Integer(Size));
    }
    return 0;
  } catch (const std::exception& E) {
    // Exit code 1 stands for a failure during the run, 2 above for missing arguments.
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
}
