#include "platform/win/WinApi.h"

#include <winspool.h>
// winspool.h renames these to their W forms: the class library's TPrinter has methods of the same names.
#undef GetPrinter
#undef SetPrinter

#include "platform/graphics/Printers.h"

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TPrinter, C) {}

namespace {
// The class library's messages (its Consts unit).
const char* const SNoDefaultPrinter = "There is no default printer currently selected";
const char* const SInvalidPrinter = "Printer selected is not valid";
const char* const SPrinterIndexError = "Printer index out of range";
const char* const SNotPrinting = "Printer is not currently printing";
const char* const SPrinting = "Printing in progress";
const char* const SInvalidPrinterOp = "Operation not supported on selected printer";

[[noreturn]] void RaiseError(const char* Msg) { throw EPrinter(Msg); }

// What Printers holds for each printer beside its name.
class TPrinterDevice : public TObject {
public:
  String Driver, Port;  // '' until GetPrinter asks the spooler
};

TPrinterDevice& DeviceOf(TStrings& List, Integer Index)
{
  return *static_cast<TPrinterDevice*>(List.Objects(Index));
}

// The device mode the driver gives for the opened printer Device, in new global memory.
HGLOBAL DriverDeviceMode(HANDLE PrinterHandle, const std::wstring& Device)
{
  LONG Size = DocumentPropertiesW(nullptr, PrinterHandle, const_cast<wchar_t*>(Device.c_str()), nullptr,
                                  nullptr, 0);
  if (Size <= 0) RaiseError(SInvalidPrinter);
  HGLOBAL Mode = GlobalAlloc(GHND, SIZE_T(Size));
  if (!Mode) RaiseLastOSError();
  auto* DevMode = static_cast<DEVMODEW*>(GlobalLock(Mode));
  LONG Done = DocumentPropertiesW(nullptr, PrinterHandle, const_cast<wchar_t*>(Device.c_str()), DevMode,
                                  nullptr, DM_OUT_BUFFER);
  GlobalUnlock(Mode);
  if (Done != IDOK) {
    GlobalFree(Mode);
    RaiseError(SInvalidPrinter);
  }
  return Mode;
}

int CALLBACK AddFontFamily(const LOGFONTW* LogFont, const TEXTMETRICW*, DWORD, LPARAM Data)
{
  reinterpret_cast<TStrings*>(Data)->Add(FromWide(LogFont->lfFaceName));
  return 1;
}
}  // namespace

// The printer's canvas: its handle is the printer's DC (an information context outside a document), and
// its font is sized at the printer's resolution.
class TPrinter::TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter& APrinter) : FPrinter(APrinter) {}

  // Keeps the font's point size when the resolution it is measured at becomes the printer's.
  void UpdateFont()
  {
    const Integer PixelsPerInch = GetDeviceCaps(FPrinter.FDC, LOGPIXELSY);
    if (PixelsPerInch == Font()->PixelsPerInch()) return;
    const Integer Size = Font()->Size();
    Font()->SetPixelsPerInch(PixelsPerInch);
    Font()->SetSize(Size);
  }

protected:
  void CreateHandle() override
  {
    FPrinter.SetState(psHandleIC);
    UpdateFont();
    SetHandle(FPrinter.FDC);
  }
  // Drawing outside a document is refused, as the class library does: measuring is not drawing.
  void Changing() override
  {
    FPrinter.CheckPrinting(true);
    TCanvas::Changing();
    UpdateFont();
  }

private:
  TPrinter& FPrinter;
};

TPrinter::TPrinter() : FCanvas(std::make_unique<TPrinterCanvas>(*this)) {}

TPrinter::~TPrinter()
{
  if (FPrinting) {
    AbortDoc(FDC);
    FPrinting = false;
  }
  SetState(psNoHandle);
  FreeDeviceMode();
  FreePrinters();
}

void TPrinter::CheckPrinting(bool Value) const
{
  if (FPrinting != Value) RaiseError(Value ? SNotPrinting : SPrinting);
}

void TPrinter::SetState(TState Value)
{
  if (Value == FState) return;
  if (Value == psNoHandle) {
    CheckPrinting(false);
    FCanvas->SetHandle(nullptr);
    DeleteDC(FDC);
    FDC = nullptr;
    FState = psNoHandle;
    return;
  }
  if (Value == psHandleIC && FState == psHandleDC) return;  // a device context measures as well
  PrinterIndex();  // selects the default printer when none is
  std::wstring Device = ToWide(FPrinters->Strings(FPrinterIndex));
  DEVMODEW* DevMode = FDeviceMode ? static_cast<DEVMODEW*>(GlobalLock(FDeviceMode)) : nullptr;
  HDC DC = Value == psHandleDC ? CreateDCW(L"WINSPOOL", Device.c_str(), nullptr, DevMode)
                               : CreateICW(L"WINSPOOL", Device.c_str(), nullptr, DevMode);
  if (FDeviceMode) GlobalUnlock(FDeviceMode);
  if (!DC) RaiseError(SInvalidPrinter);
  FCanvas->SetHandle(nullptr);
  DeleteDC(FDC);
  FDC = DC;
  FState = Value;
}

TStrings* TPrinter::Printers()
{
  if (FPrinters) return FPrinters.get();
  auto List = std::make_unique<TStringList>();
  const DWORD Flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD Needed = 0, Count = 0;
  EnumPrintersW(Flags, nullptr, 4, nullptr, 0, &Needed, &Count);
  std::vector<BYTE> Buffer(Needed);
  if (Needed > 0 && EnumPrintersW(Flags, nullptr, 4, Buffer.data(), Needed, &Needed, &Count)) {
    auto* Info = reinterpret_cast<const PRINTER_INFO_4W*>(Buffer.data());
    for (DWORD I = 0; I < Count; ++I) List->AddObject(FromWide(Info[I].pPrinterName), new TPrinterDevice);
  }
  FPrinters = std::move(List);
  return FPrinters.get();
}

void TPrinter::FreePrinters()
{
  if (!FPrinters) return;
  for (Integer I = 0; I < FPrinters->Count(); ++I) delete FPrinters->Objects(I);
  FPrinters.reset();
}

Integer TPrinter::PrinterIndex()
{
  if (FPrinterIndex == -1) SetToDefaultPrinter();
  return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(Integer Value)
{
  CheckPrinting(false);
  if (Value == -1) {
    SetToDefaultPrinter();
    return;
  }
  if (Value < 0 || Value >= Printers()->Count()) RaiseError(SPrinterIndexError);
  SelectPrinter(Value, nullptr);
}

void TPrinter::SetToDefaultPrinter()
{
  wchar_t Name[512];
  DWORD Size = DWORD(std::size(Name));
  if (GetDefaultPrinterW(Name, &Size)) {
    TStrings& List = *Printers();
    String Device = FromWide(Name);
    for (Integer I = 0; I < List.Count(); ++I)
      if (AnsiSameText(List[I], Device)) {
        SelectPrinter(I, nullptr);
        return;
      }
  }
  RaiseError(SNoDefaultPrinter);
}

// Makes printer Index of Printers the selected one with ADeviceMode (owned from now on; nullptr for the
// driver's defaults). Leaves everything as it was, ADeviceMode still the caller's, when the spooler refuses
// the printer.
void TPrinter::SelectPrinter(Integer Index, HGLOBAL ADeviceMode)
{
  std::wstring Device = ToWide(Printers()->Strings(Index));
  HANDLE Handle = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(Device.c_str()), &Handle, nullptr)) RaiseError(SInvalidPrinter);
  {
    TScopeExit Undo([&] { ClosePrinter(Handle); });
    if (!ADeviceMode) ADeviceMode = DriverDeviceMode(Handle, Device);
    Undo.Dismiss();
  }
  SetState(psNoHandle);
  FreeFonts();
  if (ADeviceMode == FDeviceMode) FDeviceMode = nullptr;  // SetPrinter given back our own device mode
  FreeDeviceMode();
  FPrinterHandle = Handle;
  FDeviceMode = ADeviceMode;
  FPrinterIndex = Index;
}

void TPrinter::FreeDeviceMode()
{
  if (FDeviceMode) GlobalFree(FDeviceMode);
  FDeviceMode = nullptr;
  if (FPrinterHandle) ClosePrinter(FPrinterHandle);
  FPrinterHandle = nullptr;
}

void TPrinter::FreeFonts() { FFonts.reset(); }

void TPrinter::GetPrinter(String& ADevice, String& ADriver, String& APort, HGLOBAL& ADeviceMode)
{
  Integer Index = PrinterIndex();
  TPrinterDevice& Info = DeviceOf(*FPrinters, Index);
  if (Info.Driver.empty()) {
    DWORD Needed = 0;
    GetPrinterW(FPrinterHandle, 2, nullptr, 0, &Needed);
    std::vector<BYTE> Buffer(Needed);
    if (Needed > 0 && GetPrinterW(FPrinterHandle, 2, Buffer.data(), Needed, &Needed)) {
      auto* Info2 = reinterpret_cast<const PRINTER_INFO_2W*>(Buffer.data());
      Info.Driver = FromWide(Info2->pDriverName);
      Info.Port = FromWide(Info2->pPortName);
    }
  }
  ADevice = FPrinters->Strings(Index);
  ADriver = Info.Driver;
  APort = Info.Port;
  ADeviceMode = FDeviceMode;
}

void TPrinter::SetPrinter(const String& ADevice, const String& /*ADriver*/, const String& /*APort*/,
                          HGLOBAL ADeviceMode)
{
  CheckPrinting(false);
  TStrings& List = *Printers();
  Integer Index = 0;
  while (Index < List.Count() && !AnsiSameText(List[Index], ADevice)) ++Index;
  if (Index == List.Count()) {
    // Known to the spooler but not listed (a connection made since the list was read): list it.
    HANDLE Probe = nullptr;
    std::wstring Device = ToWide(ADevice);
    if (!OpenPrinterW(const_cast<wchar_t*>(Device.c_str()), &Probe, nullptr)) RaiseError(SInvalidPrinter);
    ClosePrinter(Probe);
    Index = List.AddObject(ADevice, new TPrinterDevice);
  }
  SelectPrinter(Index, ADeviceMode);
}

DEVMODEW& TPrinter::LockDeviceMode()
{
  PrinterIndex();
  auto* DevMode = FDeviceMode ? static_cast<DEVMODEW*>(GlobalLock(FDeviceMode)) : nullptr;
  if (!DevMode) RaiseError(SInvalidPrinterOp);
  return *DevMode;
}

void TPrinter::UnlockDeviceMode() { GlobalUnlock(FDeviceMode); }

TPrinterOrientation TPrinter::Orientation()
{
  DEVMODEW& DevMode = LockDeviceMode();
  bool Landscape = DevMode.dmOrientation == DMORIENT_LANDSCAPE;
  UnlockDeviceMode();
  return Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
  CheckPrinting(false);
  DEVMODEW& DevMode = LockDeviceMode();
  DevMode.dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  DevMode.dmFields |= DM_ORIENTATION;
  UnlockDeviceMode();
  SetState(psNoHandle);  // the page's size changes with it
}

Integer TPrinter::Copies()
{
  DEVMODEW& DevMode = LockDeviceMode();
  Integer Result = DevMode.dmCopies;
  UnlockDeviceMode();
  return Result;
}

void TPrinter::SetCopies(Integer Value)
{
  CheckPrinting(false);
  DEVMODEW& DevMode = LockDeviceMode();
  DevMode.dmCopies = short(Value);
  DevMode.dmFields |= DM_COPIES;
  UnlockDeviceMode();
  SetState(psNoHandle);
}

TCanvas* TPrinter::Canvas() { return FCanvas.get(); }

HDC TPrinter::Handle()
{
  SetState(psHandleIC);
  return FDC;
}

Integer TPrinter::PageWidth() { return GetDeviceCaps(Handle(), HORZRES); }

Integer TPrinter::PageHeight() { return GetDeviceCaps(Handle(), VERTRES); }

TStrings* TPrinter::Fonts()
{
  if (!FFonts) {
    auto List = std::make_unique<TStringList>();
    List->SetSorted(true);
    List->SetDuplicates(dupIgnore);
    LOGFONTW LogFont{};
    LogFont.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(Handle(), &LogFont, AddFontFamily, reinterpret_cast<LPARAM>(List.get()), 0);
    FFonts = std::move(List);
  }
  return FFonts.get();
}

void TPrinter::SetOutputFileName(const String& Value)
{
  CheckPrinting(false);
  FOutputFileName = Value;
}

void TPrinter::BeginDoc()
{
  CheckPrinting(false);
  SetState(psHandleDC);
  std::wstring Title = ToWide(FTitle), Output = ToWide(FOutputFileName);
  DOCINFOW DocInfo{};
  DocInfo.cbSize = sizeof DocInfo;
  DocInfo.lpszDocName = Title.c_str();
  DocInfo.lpszOutput = Output.empty() ? nullptr : Output.c_str();
  if (StartDocW(FDC, &DocInfo) <= 0) RaiseLastOSError();
  if (StartPage(FDC) <= 0) {
    DWORD Error = GetLastError();
    AbortDoc(FDC);
    RaiseLastOSError(Error);
  }
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FCanvas->Refresh();
  FCanvas->UpdateFont();
}

void TPrinter::EndDoc()
{
  CheckPrinting(true);
  FPrinting = false;
  FPageNumber = 0;
  if (EndPage(FDC) <= 0 || ::EndDoc(FDC) <= 0) {
    DWORD Error = GetLastError();
    AbortDoc(FDC);
    RaiseLastOSError(Error);
  }
}

void TPrinter::NewPage()
{
  CheckPrinting(true);
  if (EndPage(FDC) <= 0 || StartPage(FDC) <= 0) RaiseLastOSError();
  ++FPageNumber;
  FCanvas->Refresh();
}

// The class library's Abort clears Aborted again on its way out through EndDoc, which leaves the flag
// nothing to report: here it stays true until the next BeginDoc. AbortDoc's result is not checked: Wine's
// PostScript driver refuses it, and then the job is left unscheduled, which prints nothing either (ending
// it instead would print the pages so far).
void TPrinter::Abort()
{
  CheckPrinting(true);
  AbortDoc(FDC);
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

TPrinter* Printer()
{
  static std::unique_ptr<TPrinter> Instance;
  if (!Instance) Instance = std::make_unique<TPrinter>();
  return Instance.get();
}
