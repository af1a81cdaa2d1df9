// A report as the designer shows it: rulers, margins, column marks, bands with their outlines and names,
// printables at zoom 100 and 200. The captures are written to the test's scratch folder (and to
// $CORVANE_SCREENSHOTS when set) to look at; the checks hold the layout's fixed positions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/ReportStartup.h"
#include "report/Rpctrls.h"
#include "report/rpprntrRound.h"
#include "report/rpreport.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

namespace {

TEST(ReportDesignTest, ABandedReportShowsItsPageLayoutAtTwoZooms)
{
  TUnitsStarted Units({WidgetsUnits(), ReportUnits()});
  const TRPPlatformFacts Saved = RPPlatformFacts;  // the process's, given back at the end
  TScopeExit Restore([&] { RPPlatformFacts = Saved; });
  RPPlatformFacts = {};
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(0, 0, 700, 560);
  auto* Report = new TRPReport(Form.get());
  Report->SetParent(Form.get());
  Report->SetUnits(TRPUnit::MM);
  Report->Page()->SetColumns(2);
  Report->Page()->SetValue(TRPPage::iColumnSpace, 10);
  for (auto [Name, Type] : {std::pair<const char*, TRPBandType>{"Title", rbTitle}, {"Header", rbPageHeader},
                            {"Detail", rbDetail}, {"Footer", rbPageFooter}}) {
    auto* B = new TRPBand(Form.get());
    B->SetName(Name);
    B->SetParent(Report);
    B->SetBandType(Type);
    if (Type == rbDetail) {
      auto* L = new TRPLabel(Form.get());
      L->SetName("Amount");
      L->SetParent(B);
      L->SetCaption("Amount");
    }
  }
  Form->Show();
  for (Integer Zoom : {100, 200}) {
    Report->SetZoom(Zoom);
    const Screenshots::TShot Shot = Screenshots::SettledCapture(Form.get());
    const String Name = "report-design-" + IntToStr(Zoom) + ".bmp";
    Screenshots::WriteShot(Shot, ScratchDir() + "\\" + Name);
    if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS")) Screenshots::WriteShot(Shot, String(Dir) + "\\" + Name);
    // The first band starts at the top margin, 10 mm at the screen's resolution and the zoom.
    auto* Header = static_cast<TRPCustomBand*>(Form->FindComponent("Header"));
    EXPECT_EQ(Header->Top(), IRound(100.0L / (254.0L / ScreenLogPixels()) * Zoom * 0.01L)) << Zoom;
    // Detail bands are a column wide, the title spans the page.
    auto* Title = static_cast<TRPCustomBand*>(Form->FindComponent("Title"));
    auto* Detail = static_cast<TRPCustomBand*>(Form->FindComponent("Detail"));
    EXPECT_LT(Detail->Width() * 2, Title->Width()) << Zoom;
  }
}

}  // namespace
