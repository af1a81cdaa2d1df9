// The report's component editor in a designed form: its nine verbs, the zoom's bounds, and which verbs
// mark the form modified; the measures as the inspector shows them.
#include <gtest/gtest.h>

#include <memory>

#include "designer/ocfdes.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenForms.h"
#include "ide/RPReg.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/ReportStartup.h"
#include "report/rpreport.h"

namespace {

// A report on a form being designed, no dialog reaching the desktop.
class ReportEditorTest : public ::testing::Test {
protected:
  // Members are built in this order and destroyed in reverse, so the units start before any form
  // exists and end only after the designer and the form are gone.
  TUnitsStarted Units{{PlatformUnits(), WidgetsUnits(), FoundationUnits(), ReportUnits(), DesignerUnits()}};
  TScriptedInteraction Human;
  // Declared after Human, which it refers to, so the scope ends while Human still exists.
  TInteractionScope NoDesktop{Human};
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TOCFormDesigner> Designer = std::make_unique<TOCFormDesigner>();
  // Not a smart pointer: the form is passed as the report's owner and frees it with its other
  // components.
  TRPReport* Report = nullptr;

  ReportEditorTest()
  {
    SetComponentDesigning(Form.get(), true);
    Designer->SetForm(Form.get());
    Form->SetDesigner(Designer.get());
    Report = new TRPReport(Form.get());
    Report->SetParent(Form.get());
  }
  // Designer is declared after Form and so is destroyed first; without this the form would be left
  // pointing at a dead designer during its own destruction.
  ~ReportEditorTest() override { Form->SetDesigner(nullptr); }
};

TEST_F(ReportEditorTest, NineVerbsZoomWithinBoundsAndThreeMarkTheFormModified)
{
  auto* Band = new TRPBand(Form.get());
  Band->SetName("A");
  Band->SetParent(Report);
  Band = new TRPBand(Form.get());
  Band->SetName("B");
  Band->SetParent(Report);
  Band->SetBandType(rbDetail);
  TRPReportEditor Editor(Report, Designer.get());
  ASSERT_EQ(Editor.GetVerbCount(), 9);
  const char* const Captions[] = {"Report settings", "Preview", "-", "Zoom in", "Zoom out", "-",
                                  "Rotate band view", "Hide bands", "Reset band view"};
  // The "-" separators count as verbs and take up indexes 2 and 5, so Zoom in is verb 3 and Rotate
  // band view verb 6 in the cases below.
  for (Integer I = 0; I < 9; ++I) EXPECT_EQ(Editor.GetVerb(I), Captions[I]) << I;

  struct TCase {
    Integer Verb, ZoomBefore, ZoomAfter;
    bool Modified;
  };
  // A step is 20 and the zoom stays within 20 to 300: 100 becomes 120 or 80, while 300 and 20 stay
  // put. Zoom out marks the form modified even at its lower bound; Zoom in does not mark it at
  // all.
  for (const TCase& C : {TCase{3, 100, 120, false}, TCase{3, 300, 300, false}, TCase{4, 100, 80, true},
                         TCase{4, 20, 20, true}, TCase{0, 100, 100, false}, TCase{2, 100, 100, false}}) {
    Report->SetZoom(C.ZoomBefore);
    // Cleared after the zoom is set, so that a raised flag can only come from the verb.
    Designer->SetModified(false);
    Editor.ExecuteVerb(C.Verb);
    EXPECT_EQ(Report->Zoom(), C.ZoomAfter) << C.Verb << " " << C.ZoomBefore;
    EXPECT_EQ(Designer->GetModified(), C.Modified) << C.Verb;
  }
  struct TViewCase {
    Integer Verb, Rotate;
    bool Hidden, Modified;
  };
  // Unlike the zoom cases, these build on each other and their order matters: two rotations reach
  // 2, hiding keeps that 2, and the reset brings back 0 and the hidden bands.
  for (const TViewCase& C : {TViewCase{6, 1, false, false}, TViewCase{6, 2, false, false},
                             TViewCase{7, 2, true, true}, TViewCase{8, 0, false, true}}) {
    Designer->SetModified(false);
    Editor.ExecuteVerb(C.Verb);
    EXPECT_EQ(Report->RotateBands(), C.Rotate) << C.Verb;
    EXPECT_EQ(Report->HideBands(), C.Hidden) << C.Verb;
    EXPECT_EQ(Designer->GetModified(), C.Modified) << C.Verb;
  }
}

// The inspector shows the page's and a band's measures in the report's unit with two decimals, and takes them
// back the same way.
TEST_F(ReportEditorTest, MeasuresShowTwoDecimalsInTheReportsUnit)
{
  RegisterReportComponents();
  Report->SetUnits(TRPUnit::MM);
  Report->Page()->SetValue(TRPPage::iLeftMargin, 10);
  auto* Band = new TRPBand(Form.get());
  Band->SetName("Detail");
  Band->SetParent(Report);
  Band->SetBandType(rbDetail);
  Band->Size()->SetValue(0, 12.5L);
  struct TCase {
    TPersistent* Object;
    const char* Property;
    const char* Shown;
  };
  for (const TCase& C : {TCase{Report->Page(), "LeftMargin", "10.00"}, TCase{Band->Size(), "Height", "12.50"}}) {
    SCOPED_TRACE(C.Property);
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(C.Object, C.Property, Designer.get());
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->GetValue(), C.Shown);
  }
  auto Margin = CreatePropertyEditor(Report->Page(), "LeftMargin", Designer.get());
  Margin->SetValue("12.5");
  EXPECT_EQ(Margin->GetValue(), "12.50");
  // An exact comparison is sound here because 12.5 has an exact binary form.
  EXPECT_EQ(Report->Page()->GetValue(TRPPage::iLeftMargin), 12.5L);
  Report->SetUnits(TRPUnit::Inches);
  // The 12.5 mm margin set above, now read in inches: 12.5 / 25.4 = 0.492, shown as 0.49.
  EXPECT_EQ(CreatePropertyEditor(Report->Page(), "LeftMargin", Designer.get())->GetValue(), "0.49");
}

}  // namespace
