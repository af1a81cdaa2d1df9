// Report generation: 10,000 records of an SQLite query in two group levels (country, city) run into stored
// pages, against the same walk of the same query drawing the same texts at the same places on one metafile
// canvas per page (ratio = report time / walk time); the second line stores its pages compressed.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/db/Odbc.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/ReportStartup.h"
#include "report/Rpctrls.h"
#include "report/rpprntrDevice.h"
#include "report/rpprntrRound.h"
#include "report/rpreport.h"
#include "support/Bench.h"

namespace {

// Divides evenly into 5 countries of 2,000 records, each with 8 cities of 250, so a run prints 5 +
// 40 + 10,000 bands.
constexpr long Records = 10000;

// The texts a band prints, in tenths of a millimetre from the band's left edge.
struct TColumn {
  const char* Field;
  Integer Left, Width;
};
const TColumn CountryColumns[] = {{"Country", 0, 600}};
const TColumn CityColumns[] = {{"City", 100, 600}};
const TColumn DetailColumns[] = {{"Name", 200, 600}, {"Amount", 900, 300}};

class TBench {
public:
  TBench()
  {
    const String File = (std::filesystem::temp_directory_path() / "corvane-reportgen.db").string();
    // A database left by an earlier run would make CREATE TABLE fail.
    std::filesystem::remove(std::filesystem::path(File));
    {
      // The inner block ends this connection before the TQuery opens the same file.
      Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(File) + ";");
      C.Execute("CREATE TABLE sales (Country VARCHAR(20), City VARCHAR(20), Name VARCHAR(30), Amount INTEGER)");
      // The recursion counts i from 0 to 9999. Record 2250, for example, gets 'Country 1' (2250 /
      // 2000), 'City 1.1' (9 % 8) and the amount 15750 % 1000 = 750.
      C.Execute("INSERT INTO sales WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                IntToStr(Records - 1) +
                ") SELECT 'Country ' || (i / 2000), 'City ' || (i / 2000) || '.' || (i / 250 % 8), "
                "'Customer number ' || i, i * 7 % 1000 FROM n");
    }
    Form.reset(new TForm(nullptr));
    // The query, report, bands and texts are created with the form as owner, so TBench keeps plain
    // pointers to them and deletes none.
    Query = new TQuery(Form.get());
    Query->SetDatabaseName(File);
    // The order keeps each country's and city's records together; Walk prints a header whenever a
    // value changes, so unsorted records would repeat headers.
    Query->SQL()->SetText("SELECT * FROM sales ORDER BY Country, City, Name");
    Query->Open();

    Report = new TRPReport(Form.get());
    Report->SetParent(Form.get());
    Report->FShowProgress = false;
    Report->SetUnits(TRPUnit::Native);
    Report->SetDataSet(Query);
    CountryBand = Band<TRPGroup>("[Country]", CountryColumns);
    CityBand = Band<TRPGroup>("[City]", CityColumns);
    DetailBand = Band<TRPBand>("", DetailColumns);
    // Band returns the common base, while the band type is set through TRPBand; the cast fits
    // because the line above created exactly that type.
    static_cast<TRPBand*>(DetailBand)->SetBandType(rbDetail);
    // Sizes in tenths of a millimetre, once every band is on the report and takes its unit.
    Report->SetUnits(TRPUnit::Native);
    for (TRPCustomBand* B : {CountryBand, CityBand, DetailBand}) B->Size()->SetValue(0, 60);
    // Band only collects the texts with their columns; their sizes are set here, after the unit is
    // settled. City, for example, gets 100 and 600.
    for (auto [Text, Column] : Texts)
      for (auto [Index, Value] : {std::pair{0, 50}, {1, Column->Left}, {2, 0}, {3, Column->Width}})
        Text->Size()->SetValue(Index, Value);
  }

  // The report run into a device's stored pages.
  void Generate(bool Compressed)
  {
    // The device lives for one run, so every timed call starts with no stored pages.
    TRPPrinter Device;
    Device.SetCompression(Compressed);
    // Assigned in both cases, so a plain run clears the option an earlier compressed run left
    // behind.
    Report->FOptions = Compressed ? TRPReportOptions{TRPReportOption::Compression} : TRPReportOptions{};
    Report->RPPrinter = &Device;
    Report->CreateReport();
    // Device ends with this call and the report outlives it, so the report must not keep the
    // pointer.
    Report->RPPrinter = nullptr;
    Pages = Device.PageCount();
  }

  // The same walk drawn by hand: each group's and record's texts at the band's place, one metafile per page.
  void Walk()
  {
    TRPPage* P = Report->Page();
    // Pixels per tenth of a millimetre, an inch being 254 tenths: at 96 pixels per inch a band of
    // 60 comes to 22.68, rounded to 23.
    const Extended Factor = Extended(ScreenPixelsPerInch()) / 254;
    const Integer Top = IRound(P->FTopMargin), Bottom = IRound(P->FLength - P->FBottomMargin);
    const Integer Left = IRound(P->FLeftMargin);
    auto Px = [&](Extended V) { return IRound(V * Factor); };
    std::unique_ptr<TMetafile> Page;
    // Declared after Page so that it is destroyed first, as it draws on that metafile.
    std::unique_ptr<TMetafileCanvas> Canvas;
    // Y starts at the bottom edge, so the first Print opens the first page without a special case.
    Integer Y = Bottom, Count = 0;
    TFont* Font = Report->Font();
    auto Print = [&](TRPCustomBand* B, const auto& Columns) {
      const Integer Height = IRound(B->Size()->Height);
      // A band that ends exactly on the bottom margin still fits; only one reaching past it starts
      // a new page.
      if (Y + Height > Bottom) {
        // The old canvas must end before the next line frees the metafile under it.
        Canvas.reset();
        Page = std::make_unique<TMetafile>();
        Page->SetWidth(Px(P->FWidth));
        Page->SetHeight(Px(P->FLength));
        Canvas = std::make_unique<TMetafileCanvas>(Page.get(), nullptr);
        Canvas->Font()->Assign(Font);
        Y = Top;
        ++Count;
      }
      for (const TColumn& C : Columns) {
        // Each edge is rounded from its full position, so errors don't add up: from 0, bands of 60
        // start at pixels 0, 23 and 45 at 96 pixels per inch, not at 46.
        const TRect R = Rect(Px(Left + C.Left), Px(Y), Px(Left + C.Left + C.Width), Px(Y + Height));
        Canvas->TextRect(R, R.Left, R.Top, Query->FieldByName(C.Field)->AsString());
      }
      Y += Height;
    };
    String Country, City;
    for (Query->First(); !Query->Eof(); Query->Next()) {
      const String NewCountry = Query->FieldByName("Country")->AsString(), NewCity = Query->FieldByName("City")->AsString();
      // Clearing City forces a city header under each new country, even if the city's name were
      // the same as the last one printed.
      if (NewCountry != Country) Print(CountryBand, CountryColumns), City.clear();
      if (NewCity != City) Print(CityBand, CityColumns);
      Country = NewCountry;
      City = NewCity;
      Print(DetailBand, DetailColumns);
    }
    Canvas.reset();
    Pages = Count;
  }

  // Both Generate and Walk overwrite this, so a caller comparing them must copy the first count.
  Integer Pages = 0;

private:
  // Creates a band with one data text per column. Expression is used for groups only; the
  // constexpr test keeps the group's members from being compiled for TRPBand.
  template <class B, size_t N>
  TRPCustomBand* Band(const String& Expression, const TColumn (&Columns)[N])
  {
    auto* Result = new B(Form.get());
    Result->SetParent(Report);
    if constexpr (std::is_same_v<B, TRPGroup>) {
      Result->FExpression = Expression;
      Result->SetMaster(Report);
    }
    for (const TColumn& C : Columns) {
      auto* Text = new TRPDBText(Form.get());
      Text->SetParent(Result);
      Text->SetAutoSize(false);
      // The stored address stays valid because the column tables are constants at namespace scope.
      Texts.push_back({Text, &C});
      Text->SetDataSet(Query);
      Text->SetDataField(C.Field);
    }
    return Result;
  }
  static Integer ScreenPixelsPerInch()
  {
    // The screen's own device context, which must be given back after the query.
    HDC DC = GetDC(nullptr);
    const Integer Value = GetDeviceCaps(DC, LOGPIXELSY);
    ReleaseDC(nullptr, DC);
    return Value;
  }

  std::vector<std::pair<TRPDBText*, const TColumn*>> Texts;
  std::unique_ptr<TForm> Form;
  TQuery* Query = nullptr;
  TRPReport* Report = nullptr;
  TRPCustomBand *CountryBand = nullptr, *CityBand = nullptr, *DetailBand = nullptr;
};

}  // namespace

int wmain()
{
  try {
    TUnitsStarted Units({WidgetsUnits(), DbUnits(), ReportUnits()});
    TScriptedInteraction Nobody;
    TInteractionScope Scope(Nobody);
    TBench Bench;
    Bench.Generate(false);
    // Copied before Walk replaces it; the printed pair shows whether both sides filled the same
    // number of pages.
    const Integer ReportPages = Bench.Pages;
    Bench.Walk();
    std::printf("%d pages from the report, %d from the walk\n", int(ReportPages), int(Bench.Pages));
    std::fflush(stdout);
    for (bool Compressed : {false, true})
      bench::Case(Compressed ? "reportgen 10,000 records, Compression" : "reportgen 10,000 records", Records,
                  [&] { Bench.Generate(Compressed); }, [&] { Bench.Walk(); });
    if (Session()) Session()->DropConnections();
  } catch (const Exception& E) {
    std::fprintf(stderr, "%s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
