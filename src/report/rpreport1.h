#pragma once
// Reports stored by the library's first version: TRP1Report and TRPDetailLink load with their old
// properties, which take no part in design or generation. Opened in the designer, a first-version report
// is replaced by a report of this version with its name and bands. Windows only.
#include "report/rpreport.h"

class TDataSource;

CORVANE_ENUM(TRP1PaperSize, rppDefault, rppLetter, rppLegal, rppA3, rppA4, rppA5, rppCustom);
CORVANE_ENUM(TRPPrintOrder, rpColByCol, rpRowByRow);
CORVANE_EVENT(TRPFilterEvent, void(Boolean& PrintRecord));

class TRP1Report : public TRPReport {
  CORVANE_CLASS(TRP1Report, TRPReport, "rpreport")
public:
  explicit TRP1Report(TComponent* AOwner);
  ~TRP1Report() override;

  TNotifyEvent FAfterDetail, FBeforeDetail;
  Integer FColumnMarginInches = 0, FColumnMarginMM = 0, FColumns = 0;
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  bool FDisplayPrintDialog = false;
  Integer FLeftMarginInches = 0, FLeftMarginMM = 0;
  TRPFilterEvent FOnFilter;
  TPrinterOrientation FOrientation = poPortrait;
  TRPFrame* PageFrame() const { return FPageFrame.get(); }
  void SetPageFrame(TRPFrame* Value) { FPageFrame->Assign(Value); }
  Integer FPaperLength = 0, FPaperWidth = 0;
  TRP1PaperSize FPaperSize = rppDefault;
  TRPPrintOrder FPrintOrder = rpColByCol;
  bool FRestartData = false, FSQLCompatible = false, FTitleBeforeHeader = false;

  // Replaces this report by a report of this version, then frees it.
  void Convert();

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void RPConvert(TMessage& Message);
  TDataSource* FDataSource = nullptr;
  std::unique_ptr<TRPFrame> FPageFrame;
};

class TRPDetailLink : public TRPSubDetail {
  CORVANE_CLASS(TRPDetailLink, TRPSubDetail, "rpreport")
public:
  explicit TRPDetailLink(TComponent* AOwner) : TRPSubDetail(AOwner) {}
  String DataSourceName, DetailBandName;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
};
