/*
 * Takes in reports stored by the first version and, in the designer, swaps each for a current
 * report. The reader fills the published fields, then Loaded posts RP1_CONVERT to the report's own
 * window; RPConvert answers it by calling Convert and freeing the old report. Convert carries the
 * bands and the name across, but none of the old property values. Detail links keep the data
 * source name as text and turn it into a data set once loading is over.
 */
#include "platform/win/WinApi.h"

#include "report/rpreport1.h"

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DB.h"
#include "report/rpconst.h"

namespace {

// Posted by a first-version report that was read at design time: converted once the reader has finished.
constexpr UINT RP1_CONVERT = WM_USER + 0x180;

}  // namespace

CORVANE_PUBLISHED(TRP1Report, C)
{
  C.Property("AfterDetail", &TRP1Report::FAfterDetail, &TRP1Report::FAfterDetail);
  C.Property("BeforeDetail", &TRP1Report::FBeforeDetail, &TRP1Report::FBeforeDetail);
  C.Property("ColumnMarginInches", &TRP1Report::FColumnMarginInches, &TRP1Report::FColumnMarginInches);
  C.Property("ColumnMarginMM", &TRP1Report::FColumnMarginMM, &TRP1Report::FColumnMarginMM);
  C.Property("Columns", &TRP1Report::FColumns, &TRP1Report::FColumns);
  C.Property("DataSource", &TRP1Report::DataSource, &TRP1Report::SetDataSource);
  C.Property("DisplayPrintDialog", &TRP1Report::FDisplayPrintDialog, &TRP1Report::FDisplayPrintDialog);
  C.Property("LeftMarginInches", &TRP1Report::FLeftMarginInches, &TRP1Report::FLeftMarginInches);
  C.Property("LeftMarginMM", &TRP1Report::FLeftMarginMM, &TRP1Report::FLeftMarginMM);
  C.Property("OnFilter", &TRP1Report::FOnFilter, &TRP1Report::FOnFilter);
  C.Property("Orientation", &TRP1Report::FOrientation, &TRP1Report::FOrientation);
  C.Property("PageFrame", &TRP1Report::PageFrame, &TRP1Report::SetPageFrame);
  C.Property("PaperLength", &TRP1Report::FPaperLength, &TRP1Report::FPaperLength);
  C.Property("PaperWidth", &TRP1Report::FPaperWidth, &TRP1Report::FPaperWidth);
  C.Property("PaperSize", &TRP1Report::FPaperSize, &TRP1Report::FPaperSize);
  C.Property("PrintOrder", &TRP1Report::FPrintOrder, &TRP1Report::FPrintOrder);
  C.Property("RestartData", &TRP1Report::FRestartData, &TRP1Report::FRestartData);
  C.Property("SQLCompatible", &TRP1Report::FSQLCompatible, &TRP1Report::FSQLCompatible);
  C.Property("TitleBeforeHeader", &TRP1Report::FTitleBeforeHeader, &TRP1Report::FTitleBeforeHeader);
  C.Message(RP1_CONVERT, &TRP1Report::RPConvert);
}

TRP1Report::TRP1Report(TComponent* AOwner) : TRPReport(AOwner), FPageFrame(std::make_unique<TRPFrame>()) {}

TRP1Report::~TRP1Report() = default;

void TRP1Report::SetDataSource(TDataSource* Value)
{
  FDataSource = Value;
  // Asks to be told when the data source is freed, so that Notification can clear the pointer even
  // if the source belongs to another form.
  if (Value) Value->FreeNotification(this);
}

void TRP1Report::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSource) FDataSource = nullptr;
}

void TRP1Report::Loaded()
{
  inherited::Loaded();
  // Freeing this report inside its own loading would pull it from under the reader.
  if (Designing()) PostMessageW(Handle(), RP1_CONVERT, 0, 0);
}

void TRP1Report::RPConvert(TMessage&)
{
  Convert();
  delete this;  // nothing on the way back from this message touches the report
}

void TRP1Report::Convert()
{
  TComponent* Form = Owner();
  auto* Report = new TRPReport(Form);
  Report->SetParent(Parent());
  // Only this report's bands: another report on the same form keeps its own.
  std::vector<TRPCustomBand*> Bands;
  for (Integer I = 0; I < (Form ? Form->ComponentCount() : 0); ++I)
    if (auto* B = dynamic_cast<TRPCustomBand*>(Form->Components(I)); B && B->Parent() == this) Bands.push_back(B);
  for (TRPCustomBand* B : Bands) {
    // The band's own SetParent takes it off the old report and enters it in the new one.
    B->SetParent(Report);
    // Each printable is put back on its band, so that it takes the new report's unit, report and zoom.
    for (Integer N = B->ControlCount(); N > 0; --N) {
      TControl* C = B->Controls(0);
      C->SetParent(nullptr);
      C->SetParent(B);
    }
  }
  const String OldName = Name();
  // Both reports have the same owner, where a component name must be unique, so the old one gives
  // its name up first.
  SetName("");
  Report->SetName(OldName);
  ShowMessage(rpconst::LoadStr(rpconst::SPartiallyConverted));
}

CORVANE_PUBLISHED(TRPDetailLink, C) {}

void TRPDetailLink::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  // None of these properties has a writer, so they are read from old forms but not saved again.
  Filer->DefineProperty("DataSource", [this](TReader& R) { DataSourceName = R.ReadIdent(); }, nullptr, false);
  Filer->DefineProperty("DetailBand", [this](TReader& R) { DetailBandName = R.ReadIdent(); }, nullptr, false);
  Filer->DefineProperty("OnFilter", [](TReader& R) { R.SkipValue(); }, nullptr, false);
}

void TRPDetailLink::Loaded()
{
  inherited::Loaded();
  // The source may come later in the stream than this link, hence the lookup here. An unknown name
  // or a source without a data set leaves the link's data set as it was.
  if (DataSourceName.empty() || !Owner()) return;
  if (auto* Source = dynamic_cast<TDataSource*>(Owner()->FindComponent(DataSourceName)))
    if (Source->DataSet()) SetDataSet(Source->DataSet());
}
