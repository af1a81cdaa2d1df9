#pragma once
// The class library's Printers unit: TPrinter, which prints through the Windows spooler, and the global
// Printer. Windows only.
//
// The printer is chosen by PrinterIndex (-1, the start, is the system's default printer) or SetPrinter; its
// device mode (a DEVMODE in global memory, read from the driver with DocumentPropertiesW) carries the
// orientation and copies. A document runs from BeginDoc to EndDoc: Canvas draws on the current page of
// the printer's device context. Outside a document the canvas measures (TextWidth, fonts) on an
// information context of the printer, and drawing on it is an error, as in the class library.
#include <memory>

#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"
#include "platform/graphics/Forward.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinApi.h"

CORVANE_EXCEPTION(EPrinter, Exception, "Printers");

CORVANE_ENUM(TPrinterOrientation, poPortrait, poLandscape);

class TPrinter : public TObject {
  CORVANE_CLASS(TPrinter, TObject, "Printers")
public:
  TPrinter();
  ~TPrinter() override;

  // Starts a document of one page on the selected printer, titled Title; "Printing in progress" while
  // one is running.
  void BeginDoc();
  // Ends the last page and the document (the spooler then prints it).
  void EndDoc();
  // Ends the current page and starts the next one.
  void NewPage();
  // Cancels the running document (AbortDoc): nothing of it is printed, and Aborted is true until the
  // next BeginDoc.
  void Abort();

  // The selected printer: its device (printer) name, driver name, port and device mode handle. The
  // handle stays the printer's: change its DEVMODE in place (GlobalLock) to change the settings.
  void GetPrinter(String& ADevice, String& ADriver, String& APort, HGLOBAL& ADeviceMode);
  // Selects the printer named ADevice (added to Printers when it is not listed) with the device mode
  // ADeviceMode, which this printer then owns and frees; 0 reads the driver's defaults. ADriver and APort
  // are informative, as the spooler finds both from the name. "Printer selected is not valid" when the
  // spooler does not know ADevice.
  void SetPrinter(const String& ADevice, const String& ADriver, const String& APort, HGLOBAL ADeviceMode);

  // Not in the class library: the file the next document is written to instead of the printer's port
  // (DOCINFO's lpszOutput), '' for the port. Tests print to a file with it.
  const String& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const String& Value);

  bool Aborted() const { return FAborted; }
  // The canvas of the printer: the current page between BeginDoc and EndDoc.
  TCanvas* Canvas();
  Integer Copies();
  void SetCopies(Integer Value);
  // The font families the printer offers, sorted.
  TStrings* Fonts();
  // The printer's device context (an information context outside a document), for GetDeviceCaps.
  HDC Handle();
  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation Value);
  // The printable area of a page in device pixels.
  Integer PageHeight();
  Integer PageWidth();
  Integer PageNumber() const { return FPageNumber; }  // 1 for the first page, 0 outside a document
  // The selected printer's index in Printers; -1 selects the default printer. "There is no default
  // printer currently selected" when there is none; "Printer index out of range" for a bad index.
  Integer PrinterIndex();
  void SetPrinterIndex(Integer Value);
  bool Printing() const { return FPrinting; }
  // The installed printers (local ones and connections) by name.
  TStrings* Printers();
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

private:
  enum TState { psNoHandle, psHandleIC, psHandleDC };
  class TPrinterCanvas;
  friend class TPrinterCanvas;

  void CheckPrinting(bool Value) const;
  void SetState(TState Value);
  void SetToDefaultPrinter();
  void SelectPrinter(Integer Index, HGLOBAL ADeviceMode);
  DEVMODEW& LockDeviceMode();
  void UnlockDeviceMode();
  void FreePrinters();
  void FreeFonts();
  void FreeDeviceMode();

  HDC FDC = nullptr;
  TState FState = psNoHandle;
  std::unique_ptr<TPrinterCanvas> FCanvas;
  std::unique_ptr<TStringList> FPrinters;
  std::unique_ptr<TStringList> FFonts;
  Integer FPrinterIndex = -1;
  HANDLE FPrinterHandle = nullptr;  // the selected printer opened in the spooler
  HGLOBAL FDeviceMode = nullptr;
  String FTitle;
  String FOutputFileName;
  Integer FPageNumber = 0;
  bool FPrinting = false;
  bool FAborted = false;
};

// The program's printer, made on first use and freed when the program ends.
TPrinter* Printer();
