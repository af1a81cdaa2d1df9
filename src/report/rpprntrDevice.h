#pragma once
// The report output device, TRPPrinter: the one object a report run draws through. It hands out the canvas
// of the current page, converts report measures (tenths of a millimetre) into device pixels, and either
// stores each page as a metafile in its page store (for the preview, page files and later printing) or
// prints it at once on its own printer, optionally only a range of pages. It keeps the paper, orientation,
// bin and copies in step with the printer's driver, and tells the window that shows its run about
// finished pages and progress by posted messages. Windows only.
#include <memory>

#include "platform/classes/Persistent.h"
#include "platform/controls/Forward.h"
#include "platform/graphics/Forward.h"
#include "platform/graphics/Printers.h"
#include "report/rpprntrPages.h"

class TRPPrinter;
class TRPExportFilter;

// The messages the device posts to its Client: the progress (percentage in WParam), a finished page (the
// number of pages available in WParam).
inline constexpr UINT RP_PROGRESS = WM_USER;
inline constexpr UINT RP_PAGEAVAILABLE = WM_USER + 1;

// Scoped: the values' names (Default, First, Last, ...) are too plain for the global namespace.
enum class TRPPaperSize : Byte {
  Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small, A5, B4, B5, Folio,
  Quarto, rp10X14, rp11X17, Note, Env9, Env10, Env11, Env12, Env14, CSheet, DSheet, ESheet, Custom
};
enum class TRPBin : Byte {
  First, Upper, Lower, Middle, Manual, Envelope, EnvManual, Auto, Tractor, SmallFormat, LargeFormat, LargeCapacity,
  Cassette, Last
};
enum TRPPrinterDestination { pdMetafile, pdPrinter };
enum TRPPrinterStatus { psReady, psBusy, psFinished };

// A paper size's Windows code and its portrait width and length in millimetres (0 for Default and Custom).
struct TRPPaperEntry {
  Word Code;
  Extended Width, Length;
};
const TRPPaperEntry& RPPaperEntry(TRPPaperSize Size);
// The locale's sheet: Letter where the measurement system is the U.S. one, else A4.
TRPPaperSize RPLocaleDefaultPaper();

CORVANE_EVENT(TRPAfterPrintEvent, void(TObject * Sender));
CORVANE_EVENT(TRPAfterPreviewEvent, void(TObject * Sender));
CORVANE_EVENT(TRPExportEvent, void(TObject * Sender, TRPExportFilter* Filter));

// The driver's settings of one printer, read from it and written back to it.
class TPrinterSettings : public TObject {
  CORVANE_CLASS(TPrinterSettings, TObject, "rpprntr")
public:
  TPrinterSettings() = default;
  // Reads the settings of APrinter (when printers exist).
  void SetPrinter(TPrinter* APrinter);
  void ReadSettings();
  void WriteSettings();
  bool Supports(TRPPaperSize Size) const { return FPapers >> unsigned(Size) & 1; }

  String Device, Driver, Port;
  Integer Copies = 1;
  bool Duplex = false;
  TPrinterOrientation Orientation = poPortrait;
  TRPBin OutputBin = TRPBin::First;
  TRPPaperSize PaperSize = TRPPaperSize::A4;
  Integer PaperWidth = 0, PaperLength = 0;  // 0.1 mm: the driver's physical page, for Default and Custom
  Integer PixelsPerInchX = 0, PixelsPerInchY = 0;
  Integer TopOffset = 0, LeftOffset = 0;  // 0.1 mm: the driver's printing offset
  TPrinter* Printer = nullptr;

private:
  unsigned long long FPapers = 0;  // one bit per TRPPaperSize the driver offers
};

class TRPPrinter : public TPersistent {
  CORVANE_CLASS(TRPPrinter, TPersistent, "rpprntr")
public:
  TRPPrinter();
  ~TRPPrinter() override;

  // Run control.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void AbortDoc();
  void Cancel() { FCancelled = true; }
  void Cleanup();

  // Measures in tenths of a millimetre to device pixels, rounded.
  Integer XPos(Extended Value) const;
  Integer YPos(Extended Value) const;
  Integer XSize(Extended Value) const;
  Integer YSize(Extended Value) const;
  // The page in tenths of a millimetre, for the orientation.
  Integer PaperWidth() const;
  Integer PaperLength() const;

  // Pages after (or during) a run: a new metafile the caller owns, or nullptr.
  TMetafile* GetPage(Integer PageNumber);
  void PrintStoredPages();
  // Writes the pages as a page file; only when the run is finished.
  void Save(const String& FileName);
  // Shows the pages of the page file FileName in place of the current ones. The file is checked whole
  // first: a file that is not sound raises ERPError and the current pages stay.
  void Load(const String& FileName);
  void ExportToFilter(TRPExportFilter* Filter);
  void Preview();
  void PrintSetup();

  TCanvas* Canvas() const { return FCanvas; }
  Integer AvailablePages() const { return FAvailablePages; }
  void SetAvailablePages(Integer Value);
  bool Cancelled() const { return FCancelled; }
  TWinControl* Client() const { return FClient; }
  void SetClient(TWinControl* Value) { FClient = Value; }
  TMetafile* CurrentPage() const { return FCurrentPage.get(); }
  TRPPrinterDestination Destination() const { return FDestination; }
  void SetDestination(TRPPrinterDestination Value) { FDestination = Value; }
  Integer FirstPage() const { return FFirstPage; }
  void SetFirstPage(Integer Value) { FFirstPage = Value; }
  Integer LastPage() const { return FLastPage; }
  void SetLastPage(Integer Value) { FLastPage = Value; }
  Integer LeftOffset() const { return FLeftOffset; }
  Integer TopOffset() const { return FTopOffset; }
  Integer PageCount() const { return FPageCount; }
  Integer PageNumber() const { return FPageNumber; }
  TRPPageList* PageList() const { return FPageList.get(); }
  TPrinter* Printer() const { return FPrinter.get(); }
  TPrinterSettings* PrinterSettings() const { return FSettings.get(); }
  bool PrinterOK() const { return FPrinterOK; }
  Integer Progress() const { return FProgress; }
  void SetProgress(Integer Value);
  bool ShowingPreview() const { return FShowingPreview; }
  void SetShowingPreview(bool Value);
  TRPPrinterStatus Status() const { return FStatus; }
  TRPStream* Stream() const { return FStream.get(); }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  Extended XFactor() const { return FXFactor; }
  Extended YFactor() const { return FYFactor; }

  // Forwarded to the settings.
  Integer Copies() const { return FSettings->Copies; }
  void SetCopies(Integer Value) { FSettings->Copies = Value; }
  TPrinterOrientation Orientation() const { return FSettings->Orientation; }
  void SetOrientation(TPrinterOrientation Value) { FSettings->Orientation = Value; }
  TRPBin OutputBin() const { return FSettings->OutputBin; }
  void SetOutputBin(TRPBin Value) { FSettings->OutputBin = Value; }
  TRPPaperSize PaperSize() const { return FSettings->PaperSize; }
  void SetPaperSize(TRPPaperSize Value);  // only a size the driver offers, or Default
  void SetPaperWidth(Integer Value);      // only while PaperSize is Custom
  void SetPaperLength(Integer Value);
  Integer PrinterIndex() const;
  void SetPrinterIndex(Integer Value);
  bool Compression() const { return FPageList->Compression(); }
  void SetCompression(bool Value) { FPageList->SetCompression(Value); }

  TRPAfterPrintEvent AfterPrint;
  TRPAfterPreviewEvent AfterPreview;
  TNotifyEvent OnPrint;
  TRPExportEvent OnExportToFilter;
  TNotifyEvent OnPreview;
  TNotifyEvent OnPrintSetup;

private:
  void PortraitPaper(Integer& Width, Integer& Length) const;
  bool InRange(Integer Page) const;
  void StartMetafilePage();
  void CloseOpenPage();
  void Post(UINT Msg, Integer Value);

  std::unique_ptr<TPrinter> FPrinter;
  std::unique_ptr<TPrinterSettings> FSettings;
  std::unique_ptr<TRPStream> FStream;
  std::unique_ptr<TRPPageList> FPageList;
  std::unique_ptr<TMetafile> FMetafile;
  std::unique_ptr<TCanvas> FMetafileCanvas;
  std::unique_ptr<TMetafile> FCurrentPage;
  TCanvas* FCanvas = nullptr;
  TWinControl* FClient = nullptr;
  Integer FAvailablePages = 0;
  bool FCancelled = false;
  TRPPrinterDestination FDestination = pdMetafile;
  Integer FFirstPage = 0, FLastPage = 0;
  Integer FLeftOffset = 0, FTopOffset = 0;
  Integer FPageCount = 0, FPageNumber = 0;
  bool FPrinterOK = false;
  bool FJobStarted = false;  // a page inside the range started the print job
  Integer FProgress = 0;
  String FTitle;
  bool FShowingPreview = false;
  TRPPrinterStatus FStatus = psReady;
  Extended FXFactor = 1, FYFactor = 1;
};
