/*
 * Registers the report components with the design environment and supplies the editors the object
 * inspector and the form designer use for them. RegisterReportComponents is the entry point: it
 * announces the classes and then ties the two property editors and the component editor to them.
 * After that the environment calls the editors, which work on the designer's root or on the edited
 * component and keep no state of their own here.
 */
#include "ide/RPReg.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFormat.h"
#include "report/RPPrev.h"
#include "report/Rpctrls.h"
#include "report/rpconst.h"
#include "report/rpreport.h"
#include "report/rpreport1.h"

CORVANE_PUBLISHED(TFloatProperty2, C) {}
CORVANE_PUBLISHED(TMasterProperty, C) {}
CORVANE_PUBLISHED(TRPReportEditor, C) {}

// Only the displayed text is rounded: 12.3456 shows as 12.35 and 12.5 as 12.50, with the decimal
// separator in use. The stored value keeps its precision.
String TFloatProperty2::GetValue() { return FloatToStrF(GetFloatValue(), ffFixed, 18, 2); }

namespace {

// The casts accept descendants of the three classes as well, and a null component gives false.
bool IsMaster(TComponent* C)
{
  return dynamic_cast<TRPReport*>(C) || dynamic_cast<TRPController*>(C) || dynamic_cast<TRPControllerBand*>(C);
}

}  // namespace

// Offers the root first, since the designed form may itself be a report, then the components it
// owns in their order. Those without a name are left out because the name is what the list offers.
// Without a designer or a root the list stays empty.
void TMasterProperty::GetValues(const TGetStrProc& Proc)
{
  TComponent* Root = Designer() ? Designer()->GetRoot() : nullptr;
  if (!Root) return;
  if (!Root->Name().empty() && IsMaster(Root)) Proc(Root->Name());
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    TComponent* C = Root->Components(I);
    if (!C->Name().empty() && IsMaster(C)) Proc(C->Name());
  }
}

// Indexes 2 and 5 fall to the default and become separators. The numbers are shared with
// ExecuteVerb and bounded by GetVerbCount, so a verb inserted here moves the cases there too.
String TRPReportEditor::GetVerb(Integer Index)
{
  using namespace rpconst;
  switch (Index) {
    case 0: return LoadStr(SReportSettings);
    case 1: return LoadStr(SPreview);
    case 3: return LoadStr(SZoomIn);
    case 4: return LoadStr(SZoomOut);
    case 6: return LoadStr(SRotateBands);
    case 7: return LoadStr(SHideBands);
    case 8: return LoadStr(SResetBands);
    default: return "-";
  }
}

void TRPReportEditor::ExecuteVerb(Integer Index)
{
  auto* Report = dynamic_cast<TRPReport*>(Component());
  if (!Report) return;
  switch (Index) {
    case 1: Report->Preview(); break;
    // Zoom moves in steps of 20, so 100 becomes 120 here and 80 with the next verb.
    case 3: Report->SetZoom(Report->Zoom() + 20); break;
    case 4: Report->SetZoom(Report->Zoom() - 20); break;
    case 6: Report->SetRotateBands(Report->RotateBands() + 1); break;
    case 7: Report->SetHideBands(true); break;
    case 8:
      // Takes back both band verbs at once: the rotation returns to 0 and hidden bands are shown
      // again.
      Report->SetRotateBands(0);
      Report->SetHideBands(false);
      break;
    default: return;
  }
  if ((Index == 4 || Index == 7 || Index == 8) && Designer()) Designer()->Modified();
}

void RegisterReportComponents()
{
  // The palette's page is the environment's: without one (no hook set) there is no palette to fill.
  if (RegisterComponentsProc)
    RegisterComponents(
        "Reports", {TRPSubDetail::StaticClass(), TRPMemo::StaticClass(), TRPPreview::StaticClass(),
                    TRPDBImage::StaticClass(), TRPBand::StaticClass(), TRPChildBand::StaticClass(),
                    TRPDBRichText::StaticClass(), TRPGroup::StaticClass(), TRPDBText::StaticClass(),
                    TRPExpr::StaticClass(), TRPReport::StaticClass(), TRPSysData::StaticClass(),
                    TRPRichText::StaticClass(), TRPLabel::StaticClass(), TRPShape::StaticClass(),
                    TRPImage::StaticClass(), TRPCompositeReport::StaticClass()});
  // These classes can be created by name when a form is read, but they get no button on the
  // palette.
  RegisterClasses({TRP1Report::StaticClass(), TRPDBCalc::StaticClass(), TRPDetailLink::StaticClass()});
  RegisterNonActiveX({TRPSubDetail::StaticClass(), TRPBand::StaticClass(), TRPImage::StaticClass(),
                      TRPPrintable::StaticClass(), TRPReport::StaticClass(), TRPChildBand::StaticClass(),
                      TRPGroup::StaticClass(), TRPCustomLabel::StaticClass(), TRPDBImage::StaticClass(), TRPDBText::StaticClass(),
                      TRPExpr::StaticClass(), TRPSysData::StaticClass(), TRPMemo::StaticClass(),
                      TRPShape::StaticClass(), TRPLabel::StaticClass(), TRPCompositeReport::StaticClass(),
                      TRPPreview::StaticClass(), TRPControllerBand::StaticClass(), TRPBasePanel::StaticClass(),
                      TRPCustomBand::StaticClass(), TRPDBRichText::StaticClass(), TRPCustomRichText::StaticClass(),
                      TRPRichText::StaticClass()},
                     axrIncludeDescendants);
  // The data-field editors of DB rich text, DB text and DB image wait for the data-access palette's.
  const PTypeInfo Float = TypeInfo<Extended>();
  // The empty property name applies the editor to each property of this type in the class and its
  // descendants; the caption and master editors below are limited to one named property.
  RegisterPropertyEditor<TFloatProperty2>(Float, TRPPage::StaticClass(), "");
  RegisterPropertyEditor<TFloatProperty2>(Float, TRPBandSize::StaticClass(), "");
  RegisterPropertyEditor<TFloatProperty2>(Float, TRPPrintableSize::StaticClass(), "");
  RegisterPropertyEditor<TCaptionProperty>(TypeInfo<String>(), TRPCustomLabel::StaticClass(), "Caption");
  for (TClass C : {TRPGroup::StaticClass(), TRPExpr::StaticClass(), TRPSubDetail::StaticClass()})
    RegisterPropertyEditor<TMasterProperty>(TypeInfo<TComponent*>(), C, "Master");
  RegisterComponentEditor<TRPReportEditor>(TRPReport::StaticClass());
}
