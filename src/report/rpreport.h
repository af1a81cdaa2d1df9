#pragma once
// The report a user places on a form (TRPReport): its page and measures, its bands (title, headers,
// detail, groups, sub-details, child bands, footers), the controller that walks the records and decides
// which band prints, and the generation that lays the bands out page by page into the output device.
// Every length is held in tenths of a millimetre as an extended value and shown in the report's unit.
// Windows only.
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "report/rpprntrDevice.h"
#include "report/rpprntrEval.h"

static_assert(std::numeric_limits<Extended>::digits == 64, "report measures are stored as 80-bit extended values");

class TDataSet;
class TReader;
class TWriter;
class TRPReport;
class TRPCustomBand;
class TRPController;
class TRPPrintable;
class TRPExportFilter;

// A scoped enumeration's type info, for the form stream (the values' names are too plain for the global
// namespace).
#define RP_SCOPED_ENUM_INFO(Name, ...)                                                               \
  [[maybe_unused]] inline PTypeInfo CorvaneTypeInfo(Name*)                                           \
  {                                                                                                  \
    static const PTypeInfo Info = ::ObjectsDetail::EnumTypeInfo(#Name, #__VA_ARGS__);                \
    return Info;                                                                                     \
  }                                                                                                  \
  [[maybe_unused]] constexpr int CorvaneEnumCount(Name*) { return ::ObjectsDetail::CountNames(#__VA_ARGS__); }

enum class TRPUnit : Byte { MM, Inches, Pixels, Characters, Native };
RP_SCOPED_ENUM_INFO(TRPUnit, MM, Inches, Pixels, Characters, Native)
enum class TRPReportOption : Byte { FirstPageHeader, LastPageFooter, Compression };
RP_SCOPED_ENUM_INFO(TRPReportOption, FirstPageHeader, LastPageFooter, Compression)
CORVANE_SET(TRPReportOptions, TRPReportOption);
RP_SCOPED_ENUM_INFO(TRPPaperSize, Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4,
                    A4Small, A5, B4, B5, Folio, Quarto, rp10X14, rp11X17, Note, Env9, Env10, Env11, Env12, Env14,
                    CSheet, DSheet, ESheet, Custom)
RP_SCOPED_ENUM_INFO(TRPBin, First, Upper, Lower, Middle, Manual, Envelope, EnvManual, Auto, Tractor, SmallFormat,
                    LargeFormat, LargeCapacity, Cassette, Last)

CORVANE_ENUM(TRPBandType, rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader, rbGroupFooter,
             rbSubDetail, rbColumnHeader, rbOverlay, rbChild);
CORVANE_ENUM(TRPNotifyOperation, rpMasterDataAdvance, rpBandPrinted, rpBandSizeChange);

CORVANE_EVENT(TRPNotifyEvent, void(TObject* Sender));
CORVANE_EVENT(TRPReportBeforePrintEvent, void(TObject* Sender, Boolean& PrintReport));
CORVANE_EVENT(TRPOnNeedDataEvent, void(TObject* Sender, Boolean& MoreData));
CORVANE_EVENT(TRPBandBeforePrintEvent, void(TObject* Sender, Boolean& PrintBand));
CORVANE_EVENT(TRPBandAfterPrintEvent, void(TObject* Sender, Boolean BandPrinted));
CORVANE_EVENT(TRPNotifyOperationEvent, void(TObject* Sender, TRPNotifyOperation Operation));

// The platform facts the report engine reads once when it starts: whether the locale measures in the
// U.S. system (new reports then take inches and Letter) and whether the screen shows a palette of at most
// 256 colours (the design-time low-colour scheme). Tests set them.
struct TRPPlatformFacts {
  bool USMeasure = false;
  bool LowColor = false;
};
extern TRPPlatformFacts RPPlatformFacts;

// ---------------------------------------------------------------------------------------------------
// Measures

// The base of every measure holder: native values (tenths of a millimetre) shown in Units, stored in the
// form file as the defined property "Values", a list of extended values in the holder's own order.
class TRPUnitBase : public TPersistent {
  CORVANE_CLASS(TRPUnitBase, TPersistent, "rpreport")
public:
  TRPUnitBase();

  Integer Resolution;
  TRPUnit Units;
  TRPUnit SavedUnits = TRPUnit::MM;
  TRPReport* ParentReport = nullptr;
  bool Updating = false;
  Integer Zoom = 100;
  bool ValuesRead = false;  // the stream held "Values"

  // A native value in Unit, and back.
  virtual Extended LoadUnit(Extended Value, TRPUnit Unit, bool Horizontal);
  virtual Extended SaveUnit(Extended Value, TRPUnit Unit, bool Horizontal);
  virtual TRPUnit GetUnits() { return Units; }
  virtual void Loaded() { SetParentSizes(); }
  virtual void ReadValues(TReader& Reader);
  virtual void SetParentSizes() {}
  virtual void SetUnits(TRPUnit Value) { Units = Value; }
  virtual void WriteValues(TWriter& Writer);
  // The stored values in their stored order.
  virtual std::vector<Extended*> StoredValues() = 0;

  // Switches to Unit for a while (SavedUnits keeps the unit to go back to).
  void PushUnits(TRPUnit Unit);
  void PopUnits();

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  // The character cell in millimetres for the report font.
  Extended CharCell(bool Horizontal) const;
};

class TRPPage : public TRPUnitBase {
  CORVANE_CLASS(TRPPage, TRPUnitBase, "rpreport")
public:
  explicit TRPPage(TRPReport* AParentReport);

  // Indices of the seven measures; Width, LeftMargin, RightMargin and ColumnSpace are horizontal.
  enum : Integer { iBottomMargin, iLength, iTopMargin, iWidth, iLeftMargin, iRightMargin, iColumnSpace };

  Extended GetValue(Integer Index);
  void SetValue(Integer Index, Extended Value);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  TRPPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TRPPaperSize Value);
  bool Ruler() const { return FRuler; }
  void SetRuler(bool Value);
  void SetUnits(TRPUnit Value) override;
  void SetParentSizes() override;
  std::vector<Extended*> StoredValues() override;

  Extended FBottomMargin = 0, FColumnSpace = 0;
  Integer FColumns = 1;
  Extended FLeftMargin = 0, FLength = 0;
  TPrinterOrientation FOrientation = poPortrait;
  TRPPaperSize FPaperSize = TRPPaperSize::Default;
  Extended FRightMargin = 0;
  bool FRuler = true;
  Extended FTopMargin = 0, FWidth = 0;

private:
  Extended& Field(Integer Index);
};

// The frame of a report, band or printable control: any of four sides, in points of 1/72 inch.
class TRPFrame : public TPersistent {
  CORVANE_CLASS(TRPFrame, TPersistent, "rpreport")
public:
  TRPFrame() = default;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool Draw(Integer Index) const;
  void SetDraw(Integer Index, bool Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  bool AnySide() const { return FDrawTop || FDrawBottom || FDrawLeft || FDrawRight; }
  // Paints the sides that are set inside Rect, with device pixels per tenth of a millimetre.
  void PaintIt(TCanvas* Canvas, const TRect& Rect, Extended XFactor, Extended YFactor) const;
  void Assign(TPersistent* Source) override;

  TControl* Parent = nullptr;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  void Changed();

  TColor FColor = clBlack;
  bool FDrawBottom = false, FDrawLeft = false;
  TPenStyle FStyle = psSolid;
  bool FDrawRight = false, FDrawTop = false;
  Integer FWidth = 1;
};

// The base of the report and of bands: a panel with a zoom, a frame and a ruler.
class TRPBasePanel : public TCustomPanel {
  CORVANE_CLASS(TRPBasePanel, TCustomPanel, "rpreport")
public:
  explicit TRPBasePanel(TComponent* AOwner);
  ~TRPBasePanel() override;
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);

  Integer FontSize = 12;
  Integer Zoom() const { return FZoom; }
  virtual void SetZoom(Integer Value);
  virtual void PaintRuler(TRPUnit Units);
  TRPFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TRPFrame* Value);
  // Prepare or Unprepare on every printable on the panel and on every panel within.
  void PrepareComponents();
  void UnprepareComponents();

protected:
  void CreateParams(TCreateParams& Params) override;

  Integer FZoom = 100;
  std::unique_ptr<TRPFrame> FFrame;
};

// ---------------------------------------------------------------------------------------------------
// Bands

class TRPBandSize : public TRPUnitBase {
  CORVANE_CLASS(TRPBandSize, TRPUnitBase, "rpreport")
public:
  TRPBandSize() = default;
  Extended GetValue(Integer Index);  // 0 Height, 1 Width
  void SetValue(Integer Index, Extended Value);
  void SetParentSizes() override;
  std::vector<Extended*> StoredValues() override { return {&Height, &Width}; }

  Extended Width = 40, Height = 20;
  TRPCustomBand* ParentBand = nullptr;
};

class TRPCustomBand : public TRPBasePanel {
  CORVANE_CLASS(TRPCustomBand, TRPBasePanel, "rpreport")
public:
  explicit TRPCustomBand(TComponent* AOwner);
  ~TRPCustomBand() override;

  TRect BandRect;
  TRPBandAfterPrintEvent FAfterPrint;
  bool FAlignToBottom = false;
  TRPBandBeforePrintEvent FBeforePrint;
  bool FEnabled = true;
  bool FForceNewColumn = false, FForceNewPage = false;
  TRPReport* ParentReport = nullptr;
  bool Arranging = false;
  Integer StoredHeight = 40;

  TRPBandType BandType() const { return FBandType; }
  virtual void SetBandType(TRPBandType Value);
  TRPBandSize* Size() const { return FSize.get(); }
  void SetSize(TRPBandSize* Value);
  bool HasChild() const { return ChildBand() != nullptr; }
  void SetHasChild(bool Value);
  // The first child band whose parent band this is.
  TRPCustomBand* ChildBand() const;
  TRPUnit GetUnits() const;
  virtual void SetUnits(TRPUnit Value);

  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetZoom(Integer Value) override;
  void PaintRuler(TRPUnit Units) override;

  // Generation.
  void Print();
  // True for a band the page logic prints (page header, page footer, column header and their child
  // bands): it never moves to another page, it is cut at the page's bottom.
  bool Fixed() const;
  void MakeSpace();
  bool CanExpand(Extended Amount);
  bool ExpandBand(Extended Value, Extended& NewTop, Extended& OfsX);

protected:
  void Loaded() override;
  void Paint() override;
  void DefineProperties(TFiler* Filer) override;

  TRPBandType FBandType = rbTitle;
  std::unique_ptr<TRPBandSize> FSize;
};

class TRPBand : public TRPCustomBand {
  CORVANE_CLASS(TRPBand, TRPCustomBand, "rpreport")
public:
  explicit TRPBand(TComponent* AOwner) : TRPCustomBand(AOwner) {}
};

class TRPChildBand : public TRPCustomBand {
  CORVANE_CLASS(TRPChildBand, TRPCustomBand, "rpreport")
public:
  explicit TRPChildBand(TComponent* AOwner);
  TRPCustomBand* ParentBand() const { return FParentBand; }
  void SetParentBand(TRPCustomBand* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TRPCustomBand* FParentBand = nullptr;
};

class TRPGroup : public TRPCustomBand {
  CORVANE_CLASS(TRPGroup, TRPCustomBand, "rpreport")
public:
  explicit TRPGroup(TComponent* AOwner);
  ~TRPGroup() override;

  TRPEvaluator* Evaluator() const { return FEvaluator.get(); }
  String FExpression;
  TRPCustomBand* FooterBand() const { return FFooterBand; }
  void SetFooterBand(TRPCustomBand* Value);
  TComponent* Master() const { return FMaster; }
  void SetMaster(TComponent* Value);
  bool Break = false;
  TRPEvResult LastResult;
  bool HasResult = false;

  void SetParent(TWinControl* AParent) override;
  void Prepare();
  void Check();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

private:
  std::unique_ptr<TRPEvaluator> FEvaluator;
  TRPCustomBand* FFooterBand = nullptr;
  TComponent* FMaster = nullptr;
};

class TRPControllerBand : public TRPCustomBand {
  CORVANE_CLASS(TRPControllerBand, TRPCustomBand, "rpreport")
public:
  explicit TRPControllerBand(TComponent* AOwner);
  ~TRPControllerBand() override;

  TRPController* Controller() const { return FController; }
  TComponent* Master() const { return FMaster; }
  virtual void AddBandsInOrder();
  virtual void SetMaster(TComponent* Value);
  void SetParent(TWinControl* AParent) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TRPController* FController = nullptr;
  TComponent* FMaster = nullptr;
};

class TRPSubDetail;

class TRPSubDetailGroupBands : public TPersistent {
  CORVANE_CLASS(TRPSubDetailGroupBands, TPersistent, "rpreport")
public:
  explicit TRPSubDetailGroupBands(TRPSubDetail* ASubDetail = nullptr) : FSubDetail(ASubDetail) {}
  bool HasHeader() const;
  void SetHasHeader(bool Value);
  bool HasFooter() const;
  void SetHasFooter(bool Value);

private:
  TRPSubDetail* FSubDetail;
};

class TRPSubDetail : public TRPControllerBand {
  CORVANE_CLASS(TRPSubDetail, TRPControllerBand, "rpreport")
public:
  explicit TRPSubDetail(TComponent* AOwner);
  ~TRPSubDetail() override;

  TRPSubDetailGroupBands* Bands() const { return FBands.get(); }
  void SetBands(TRPSubDetailGroupBands*) {}
  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* Value);
  TRPCustomBand* HeaderBand() const;
  void SetHeaderBand(TRPCustomBand* Value);
  TRPCustomBand* FooterBand() const;
  void SetFooterBand(TRPCustomBand* Value);
  TRPOnNeedDataEvent OnNeedData() const;
  void SetOnNeedData(TRPOnNeedDataEvent Value);
  bool PrintBefore() const;
  void SetPrintBefore(bool Value);
  bool PrintIfEmpty() const;
  void SetPrintIfEmpty(bool Value);
  void AddBandsInOrder() override;
  void AddNotifyClient(TRPPrintable* Printable);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TRPSubDetailGroupBands> FBands;
};

// ---------------------------------------------------------------------------------------------------
// Controller

// Walks one data set (or asks OnNeedData) and prints, record by record, the bands it decides on.
class TRPController : public TComponent {
  CORVANE_CLASS(TRPController, TComponent, "rpreport")
public:
  explicit TRPController(TComponent* AOwner);
  ~TRPController() override;

  TComponent* Master() const { return FMaster; }
  void SetMaster(TComponent* Value);
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  TRPCustomBand* Detail() const { return FDetail; }
  void SetDetail(TRPCustomBand* Value) { Link(FDetail, Value); }
  TRPCustomBand* Footer() const { return FFooter; }
  void SetFooter(TRPCustomBand* Value) { Link(FFooter, Value); }
  TRPCustomBand* Header() const { return FHeader; }
  void SetHeader(TRPCustomBand* Value) { Link(FHeader, Value); }
  TRPOnNeedDataEvent OnNeedData;
  Integer DetailNumber = 0;
  TRPReport* ParentReport = nullptr;
  bool PrintBefore() const { return FPrintBefore; }
  virtual void SetPrintBefore(bool Value) { FPrintBefore = Value; }
  bool PrintIfEmpty = false;
  TComponent* Host;
  std::vector<TRPGroup*> Groups;
  std::vector<TRPPrintable*> NotifyClients;
  std::vector<TRPController*> AfterList, BeforeList;

  void AddNotifyClient(TRPPrintable* Printable) { NotifyClients.push_back(Printable); }
  void BuildTree();
  void Prepare();
  void Execute();
  bool CheckGroups();
  void AddBandsInOrder();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Link(TRPCustomBand*& Field, TRPCustomBand* Value);
  void PrintGroupFooters();
  void PrintEmpty();
  bool DataSetUsable() const;

  TComponent* FMaster = nullptr;
  TDataSet* FDataSet = nullptr;
  TRPCustomBand* FDetail = nullptr;
  TRPCustomBand* FFooter = nullptr;
  TRPCustomBand* FHeader = nullptr;
  bool FPrintBefore = false;
};

// ---------------------------------------------------------------------------------------------------
// Report

class TRPReportBands : public TPersistent {
  CORVANE_CLASS(TRPReportBands, TPersistent, "rpreport")
public:
  explicit TRPReportBands(TRPReport* AReport = nullptr) : FReport(AReport) {}
  // Index: 1 title, 2 page header, 3 column header, 4 detail, 5 (no band), 6 page footer, 7 summary.
  bool Has(Integer Index) const { return Band(Index) != nullptr; }
  void SetHas(Integer Index, bool Value);
  TRPCustomBand* Band(Integer Index) const;

private:
  TRPReport* FReport;
};

class TRPReportPrinterSettings : public TPersistent {
  CORVANE_CLASS(TRPReportPrinterSettings, TPersistent, "rpreport")
public:
  TRPReportPrinterSettings() = default;
  void Assign(TPersistent* Source) override;

  Integer Copies = 1;
  bool Duplex = false;
  TRPBin OutputBin = TRPBin::First;
  Integer PrinterIndex = -1;
  String Title;
  Integer FirstPage = 0, LastPage = 0;
};

// The evaluator's view of a data set of the class library.
class TRPDataSetView : public IRPDataSet {
public:
  explicit TRPDataSetView(TDataSet* ADataSet) : DataSet(ADataSet) {}
  String ComponentName() override;
  Integer FindField(const String& FieldName) override;
  bool DefaultFields() override;
  TObject* Field(Integer Index) override;
  void FieldValue(TObject* Field, TRPEvResult& Result) override;
  TDataSet* DataSet;
};

class TRPReport : public TRPBasePanel {
  CORVANE_CLASS(TRPReport, TRPBasePanel, "rpreport")
public:
  explicit TRPReport(TComponent* AOwner);
  ~TRPReport() override;

  // Published.
  TRPAfterPreviewEvent FAfterPreview;
  TRPAfterPrintEvent FAfterPrint;
  TRPReportBands* Bands() const { return FBands.get(); }
  void SetBands(TRPReportBands*) {}
  TRPReportBeforePrintEvent FBeforePrint;
  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* Value);
  TStrings* Description() const { return FDescription.get(); }
  void SetDescription(TStrings* Value) { FDescription->Assign(Value); }
  TRPNotifyEvent FOnEndPage;
  TRPOnNeedDataEvent FOnNeedData;
  TNotifyEvent FOnPreview;
  TRPNotifyEvent FOnStartPage;
  TRPReportOptions FOptions{TRPReportOption::FirstPageHeader, TRPReportOption::LastPageFooter};
  TRPPage* Page() const { return FPage.get(); }
  void SetPage(TRPPage* Value);
  bool PrintIfEmpty() const;
  void SetPrintIfEmpty(bool Value);
  TRPReportPrinterSettings* PrinterSettings() const { return FPrinterSettings.get(); }
  void SetPrinterSettings(TRPReportPrinterSettings* Value) { FPrinterSettings->Assign(Value); }
  String FReportTitle;
  bool FShowProgress = true;
  bool FSnapToGrid = true;
  TRPUnit Units() const;
  void SetUnits(TRPUnit Value);
  void SetZoom(Integer Value) override;

  // Working state.
  TRPController* Controller() const { return FController.get(); }
  std::vector<TRPCustomBand*> AllBands;
  // The data sets of the current run, for the evaluators.
  std::vector<IRPDataSet*> DataSets;
  bool Available = true;
  Integer ColumnTopY = 0, CurrentColumn = 1, CurrentX = 0, CurrentY = 0;
  TRPExportFilter* ExportFilter = nullptr;
  bool Exporting = false;
  bool RenderOutput = true;
  bool HideBands() const { return FHideBands; }
  void SetHideBands(bool Value);
  bool FinalPage = false;
  Integer PageNumber = 0;
  Extended PageFooterHeight = 0;
  Integer RotateBands() const { return FRotateBands; }
  void SetRotateBands(Integer Value);
  TRPPrinter* RPPrinter = nullptr;
  bool ForcedColumnSeen = false, ForcedPageSeen = false;
  HDC MeasureDC() const { return FMeasureDC; }

  // Entry points.
  void Print();
  void Preview();
  void PrinterSetup();
  void ExportToFilter(TRPExportFilter* Filter);
  bool CreateRPPrinter();
  TRPCustomBand* CreateBand(TRPBandType BandType);
  void AddNotifyClient(TRPPrintable* Printable);
  Integer RecordCount();
  Integer RecordNumber() const;
  Integer TextHeight(TFont* Font, const String& Text);
  Integer TextWidth(TFont* Font, const String& Text);
  // The height of a line of Font on the device's canvas, in native units; measured once per font in a run.
  Extended DeviceLineHeight(TFont* Font);

  // Bands.
  void AddBand(TRPCustomBand* Band);
  void RemoveBand(TRPCustomBand* Band);
  void SortBands();
  void AddBandToOrder(TRPCustomBand* Band);
  void ReArrange();

  // Generation.
  void CreateReport();
  void AddRunDataSet(TDataSet* Value);
  // Lets the application handle pending messages (at most every 20 ms, never re-entered); true when the
  // run was cancelled.
  bool PumpMessages();
  void PrintBand(TRPCustomBand* Band);
  void NewPage();
  void EndPage();
  void NewColumn();
  Integer AvailableSpace();
  // The height between the top margin and the page footers: the most room a band can have on a page.
  Integer RoomOfAnEmptyPage() const;
  void ForceNewColumn();
  void ForceNewPage();
  // The page's printable height: the paper length (portrait) or width (landscape) of the device.
  Integer PaperLength() const;
  // The printables placed directly on the report.
  std::vector<TRPPrintable*> OwnPrintables() const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

private:
  void DoAfterPrint(TObject* Sender);
  void DoAfterPreview(TObject* Sender);
  void PreviewPrint(TObject* Sender);
  void PreviewPrintSetup(TObject* Sender);
  void PreviewExport(TObject* Sender, TRPExportFilter* Filter);
  void PassPrinterValues();
  void PaintMargins();
  void PaintPageFrame();
  void PaintColumns();

  std::unique_ptr<TStrings> FDescription;
  std::unique_ptr<TRPReportBands> FBands;
  std::unique_ptr<TRPPage> FPage;
  std::unique_ptr<TRPReportPrinterSettings> FPrinterSettings;
  std::unique_ptr<TRPController> FController;
  std::vector<std::unique_ptr<TRPDataSetView>> FDataSetViews;
  std::vector<TRPCustomBand*> FOrder;  // the band order being built
  bool FSorting = false;
  UInt64 FLastPump = 0;
  bool FPumping = false;
  bool FHideBands = false;
  Integer FRotateBands = 0;
  HDC FMeasureDC = nullptr;
  // Line heights by the font's attributes: on the measuring context, and on the device's canvas in a run.
  std::map<String, Integer> FTextHeights;
  std::map<String, Extended> FDeviceLineHeights;
  bool FInEntry = false;  // Print, Preview or ExportToFilter is running
};

// Settings only: how several reports would be combined is not decided.
class TRPCompositeReport : public TComponent {
  CORVANE_CLASS(TRPCompositeReport, TComponent, "rpreport")
public:
  explicit TRPCompositeReport(TComponent* AOwner);
  ~TRPCompositeReport() override;
  TRPReportPrinterSettings* PrinterSettings() const { return FPrinterSettings.get(); }
  void SetPrinterSettings(TRPReportPrinterSettings* Value) { FPrinterSettings->Assign(Value); }
  TNotifyEvent FOnAddReports, FOnFinished;
  TRPReportOptions FOptions{TRPReportOption::FirstPageHeader, TRPReportOption::LastPageFooter};
  String FReportTitle;

private:
  std::unique_ptr<TRPReportPrinterSettings> FPrinterSettings;
};

// The band texts of the string table, by type.
String RPBandDisplayName(TRPBandType Type);
String RPBandBaseName(TRPBandType Type);

// The unit's start: reads the platform facts and registers the classes.
void InitializeRpreport();
