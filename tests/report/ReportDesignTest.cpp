// A report as the designer shows it: rulers in millimetres and in inches, margins, column marks, bands
// with their outlines and names, printables, at zoom 100 and 200, and in the low-colour scheme of a screen
// of 256 colours: each capture compared with its reviewed reference (tests/report/design), and the
// layout's fixed positions checked.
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

TEST(ReportDesignTest, ABandedReportShowsItsPageLayoutInEachUnitZoomAndColourScheme)
{
  TUnitsStarted Units({WidgetsUnits(), ReportUnits()});
  const TRPPlatformFacts Saved = RPPlatformFacts;  // the process's, given back at the end
  TScopeExit Restore([&] { RPPlatformFacts = Saved; });
  struct TCase {
    TRPUnit Unit;
    Integer Zoom;
    bool LowColor;
    const char* Name;
  };
  for (const TCase& C : {TCase{TRPUnit::MM, 100, false, "mm-100"}, TCase{TRPUnit::MM, 200, false, "mm-200"},
                         TCase{TRPUnit::Inches, 100, false, "inches-100"}, TCase{TRPUnit::Inches, 200, false, "inches-200"},
                         TCase{TRPUnit::MM, 100, true, "mm-100-256-colours"}}) {
    SCOPED_TRACE(C.Name);
    RPPlatformFacts = {};
    RPPlatformFacts.LowColor = C.LowColor;
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetName("ReportDesign");
    Form->SetCaption("Report design");
    Form->SetBounds(0, 0, 700, 560);
    auto* Report = new TRPReport(Form.get());
    Report->SetName("Report");
    Report->SetParent(Form.get());
    Report->SetUnits(C.Unit);
    Report->Page()->SetColumns(2);
    Report->Page()->SetValue(TRPPage::iColumnSpace, C.Unit == TRPUnit::MM ? 10 : 0.4L);
    Report->Page()->SetValue(TRPPage::iLeftMargin, C.Unit == TRPUnit::MM ? 20 : 0.8L);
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
      if (Type == rbTitle) {
        auto* S = new TRPShape(Form.get());
        S->SetName("Rule");
        S->SetParent(B);
        S->SetShape(rpsHorLine);
      }
    }
    Report->SetZoom(C.Zoom);
    Form->Show();
    const Screenshots::TShot Shot = Screenshots::SettledCapture(Form.get());
    if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
      Screenshots::WriteShot(Shot, String(Dir) + "\\report-design-" + C.Name + ".bmp");
    EXPECT_EQ(Screenshots::CompareWithReference(
                  Form.get(), Shot, SourcePath(String("tests/report/design/report-design-") + C.Name + ".bmp")),
              "");
    // The first band starts at the top margin, 10 mm at the screen's resolution and the zoom; the left
    // margin is the one set in the report's unit.
    auto* Header = static_cast<TRPCustomBand*>(Form->FindComponent("Header"));
    EXPECT_EQ(Header->Top(), IRound(100.0L / (254.0L / ScreenLogPixels()) * C.Zoom * 0.01L));
    EXPECT_EQ(Header->Left(), IRound((C.Unit == TRPUnit::MM ? 200.0L : 203.2L) / (254.0L / ScreenLogPixels()) * C.Zoom * 0.01L));
    // Detail bands are a column wide, the title spans the page.
    auto* Title = static_cast<TRPCustomBand*>(Form->FindComponent("Title"));
    auto* Detail = static_cast<TRPCustomBand*>(Form->FindComponent("Detail"));
    EXPECT_LT(Detail->Width() * 2, Title->Width());
  }
}

}  // namespace
