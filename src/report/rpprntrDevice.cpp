/*
 * Exchanges settings with a printer's driver and runs a report's pages either straight to that
 * printer or into metafiles kept in a page list. A run is BeginDoc, NewPage for each page, then
 * EndDoc or AbortDoc, while the status goes from ready to busy to finished; Cleanup makes it ready
 * again, which BeginDoc demands. Measures are tenths of a millimetre until the factors set by
 * BeginDoc turn them into pixels. Stored pages can afterwards be fetched, printed or saved, and
 * loading a page file replaces them and leaves the device finished.
 */
#include "platform/win/WinApi.h"

#include <winspool.h>
// winspool.h renames these to their W forms: TPrinter has methods of the same names.
#undef GetPrinter
#undef SetPrinter

#include "report/rpprntrDevice.h"

#include <cmath>

#include "report/rpprntrRound.h"

#include "platform/classes/Lists.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "report/RPPrev.h"
#include "report/rpconst.h"

CORVANE_PUBLISHED(TPrinterSettings, C) {}
CORVANE_PUBLISHED(TRPPrinter, C) {}

namespace {

// Indexed by TRPPaperSize, so each row must stand at its enumerator's position: A4 is value 9 and
// finds 210 by 297 in row 9.
const TRPPaperEntry PaperTable[] = {
    {0, 0L, 0L},          {1, 215.9L, 279.4L},  {2, 215.9L, 279.4L},  {3, 279.4L, 431.8L}, {4, 431.8L, 279.4L},
    {5, 215.9L, 355.6L},  {6, 139.7L, 215.9L},  {7, 190.5L, 254L},    {8, 297L, 420L},      {9, 210L, 297L},
    {10, 210L, 297L},     {11, 148L, 210L},     {12, 250L, 354L},     {13, 182L, 257L},     {14, 215.9L, 330.2L},
    {15, 215L, 275L},     {16, 254L, 355.6L},   {17, 279.4L, 431.8L}, {18, 215.9L, 279.0L}, {19, 98.43L, 225.4L},
    {20, 104.8L, 241.3L}, {21, 114.3L, 263.5L}, {22, 101.6L, 279.4L}, {23, 127L, 292.1L},   {24, 100L, 100L},
    {25, 100L, 100L},     {26, 100L, 100L},     {256, 0L, 0L},
};
// Catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(PaperTable) == size_t(TRPPaperSize::Custom) + 1);

// Indexed by TRPBin. Codes 1 and 14 occur twice, and ReadSettings takes the first match, so a bin
// set to Upper reads back as First, and Last as Cassette.
const Word BinCodes[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14};

// Tenths of a millimetre from device pixels at PixelsPerInch.
Integer FromPixels(Integer Pixels, Integer PixelsPerInch)
{
  // At 600 pixels per inch, 4960 pixels are 4960 * 254 / 600 = 2099.7, so 2100. A resolution of
  // zero gives 0 instead of a division by zero.
  return PixelsPerInch > 0 ? IRound(Extended(Pixels) * 254 / PixelsPerInch) : 0;
}

// The spooler's file name of the printer's driver ('' when it does not say).
String DriverFileName(const String& Device)
{
  HANDLE Handle = nullptr;
  WideString Name = Utf8ToWide(Device);
  if (!OpenPrinterW(reinterpret_cast<wchar_t*>(Name.data()), &Handle, nullptr)) return String();
  DWORD Needed = 0;
  // This call has no buffer and only reports the bytes needed; the second one fills a buffer of
  // that size.
  GetPrinterDriverW(Handle, nullptr, 2, nullptr, 0, &Needed);
  std::vector<BYTE> Buffer(Needed ? Needed : 1);
  String Result;
  if (Needed && GetPrinterDriverW(Handle, nullptr, 2, Buffer.data(), Needed, &Needed)) {
    // The path is a pointer into Buffer, so its text must be copied into Result before Buffer
    // goes.
    auto* Info = reinterpret_cast<DRIVER_INFO_2W*>(Buffer.data());
    if (Info->pDriverPath) Result = ExtractFileName(WideToUtf8(reinterpret_cast<const WideChar*>(Info->pDriverPath)));
  }
  ClosePrinter(Handle);
  return Result;
}

// The driver escape Escape for a point (GETPRINTINGOFFSET, GETPHYSPAGESIZE) after asking whether the
// driver supports it.
bool EscapePoint(HDC DC, int Function, POINT& Result)
{
  int Query = Function;
  if (Escape(DC, QUERYESCSUPPORT, sizeof Query, reinterpret_cast<LPCSTR>(&Query), nullptr) <= 0) return false;
  return Escape(DC, Function, 0, nullptr, &Result) > 0;
}

}  // namespace

const TRPPaperEntry& RPPaperEntry(TRPPaperSize Size) { return PaperTable[size_t(Size)]; }

TRPPaperSize RPLocaleDefaultPaper()
{
  // The buffer starts empty, so a query that fails leads to A4.
  wchar_t Measure[4] = L"";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Measure, 4);
  return Measure[0] == L'1' ? TRPPaperSize::Letter : TRPPaperSize::A4;
}

// ---------------------------------------------------------------------------------------------------
// TPrinterSettings

void TPrinterSettings::SetPrinter(TPrinter* APrinter)
{
  Printer = APrinter;
  if (Printer && Printer->Printers()->Count() > 0) ReadSettings();
}

// Needs Printer to be set. Without a device mode, the copies, bin, duplex, orientation and paper
// size keep their earlier values, while resolution, offsets, page size and the list of papers are
// still read from the device.
void TPrinterSettings::ReadSettings()
{
  HGLOBAL Mode = nullptr;
  Printer->GetPrinter(Device, Driver, Port, Mode);
  // An empty answer keeps the driver name that GetPrinter gave.
  if (String File = DriverFileName(Device); !File.empty()) Driver = File;
  HDC DC = Printer->Handle();
  PixelsPerInchX = GetDeviceCaps(DC, LOGPIXELSX);
  PixelsPerInchY = GetDeviceCaps(DC, LOGPIXELSY);
  const WideString WDevice = Utf8ToWide(Device), WPort = Utf8ToWide(Port);
  auto Caps = [&](WORD Capability, wchar_t* Output = nullptr) {
    return DeviceCapabilitiesW(reinterpret_cast<const wchar_t*>(WDevice.c_str()),
                               reinterpret_cast<const wchar_t*>(WPort.c_str()), Capability, Output, nullptr);
  };
  auto* DevMode = Mode ? static_cast<DEVMODEW*>(GlobalLock(Mode)) : nullptr;
  if (DevMode) {
    Copies = Caps(DC_COPIES) > 1 ? DevMode->dmCopies : 1;
    for (size_t I = 0; I < std::size(BinCodes); ++I)
      if (BinCodes[I] == DevMode->dmDefaultSource) {
        OutputBin = TRPBin(I);
        break;
      }
    Duplex = Caps(DC_DUPLEX) == 1 && DevMode->dmDuplex != DMDUP_SIMPLEX;
    Orientation = DevMode->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    // A code missing from the table leaves Default, and PortraitPaper then uses the page size
    // measured below. The search starts at 1 because row 0 is Default itself.
    PaperSize = TRPPaperSize::Default;
    for (size_t I = 1; I < std::size(PaperTable); ++I)
      if (PaperTable[I].Code == DevMode->dmPaperSize) {
        PaperSize = TRPPaperSize(I);
        break;
      }
    GlobalUnlock(Mode);
  }
  // The offset and the physical page by the driver's escapes; where the driver has none of them, the same
  // figures from its device capabilities.
  POINT Offset{}, Size{};
  if (!EscapePoint(DC, GETPRINTINGOFFSET, Offset))
    Offset = {GetDeviceCaps(DC, PHYSICALOFFSETX), GetDeviceCaps(DC, PHYSICALOFFSETY)};
  if (!EscapePoint(DC, GETPHYSPAGESIZE, Size)) Size = {GetDeviceCaps(DC, PHYSICALWIDTH), GetDeviceCaps(DC, PHYSICALHEIGHT)};
  LeftOffset = FromPixels(Offset.x, PixelsPerInchX);
  TopOffset = FromPixels(Offset.y, PixelsPerInchY);
  PaperWidth = FromPixels(Size.x, PixelsPerInchX);
  PaperLength = FromPixels(Size.y, PixelsPerInchY);
  FPapers = 0;
  const int Count = Caps(DC_PAPERS);
  // The query gives -1 on failure, so the count must be positive before it sizes the buffer. With
  // no papers listed, Supports refuses every size and SetPaperSize accepts only Default.
  if (Count > 0) {
    std::vector<WORD> Codes(static_cast<size_t>(Count));
    // The parameter is typed for text, but this capability fills an array of WORD codes, which
    // have the same width as wchar_t on Windows.
    Caps(DC_PAPERS, reinterpret_cast<wchar_t*>(Codes.data()));
    for (WORD Code : Codes)
      for (size_t I = 1; I < std::size(PaperTable); ++I)
        if (PaperTable[I].Code == Code) FPapers |= 1ull << I;
  }
}

// Fetches the printer's current mode, changes only the fields the driver marks as present in
// dmFields, and hands the mode back. The driver's other settings therefore survive.
void TPrinterSettings::WriteSettings()
{
  HGLOBAL Mode = nullptr;
  String D, Dr, P;
  Printer->GetPrinter(D, Dr, P, Mode);
  auto* DevMode = Mode ? static_cast<DEVMODEW*>(GlobalLock(Mode)) : nullptr;
  if (!DevMode) return;
  const DWORD Has = DevMode->dmFields;
  DWORD Set = 0;
  if (PaperSize == TRPPaperSize::Custom) {
    // The device mode also counts in tenths of a millimetre, so the value goes in without
    // conversion.
    if (Has & DM_PAPERLENGTH) DevMode->dmPaperLength = short(PaperLength), Set |= DM_PAPERLENGTH;
    if (Has & DM_PAPERWIDTH) DevMode->dmPaperWidth = short(PaperWidth), Set |= DM_PAPERWIDTH;
  }
  // Default leaves the paper chosen in the driver as it is.
  if (PaperSize != TRPPaperSize::Default && (Has & DM_PAPERSIZE))
    DevMode->dmPaperSize = short(RPPaperEntry(PaperSize).Code), Set |= DM_PAPERSIZE;
  if (Has & DM_COPIES) DevMode->dmCopies = short(Copies), Set |= DM_COPIES;
  if (Has & DM_DEFAULTSOURCE) DevMode->dmDefaultSource = short(BinCodes[size_t(OutputBin)]), Set |= DM_DEFAULTSOURCE;
  if (Has & DM_ORIENTATION)
    DevMode->dmOrientation = Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT, Set |= DM_ORIENTATION;
  DevMode->dmFields |= Set;
  GlobalUnlock(Mode);
  Printer->SetPrinter(D, Dr, P, Mode);
}

// ---------------------------------------------------------------------------------------------------
// TRPPrinter

TRPPrinter::TRPPrinter()
    : FPrinter(std::make_unique<TPrinter>()),
      FSettings(std::make_unique<TPrinterSettings>()),
      FPageList(std::make_unique<TRPPageList>())
{
  FPrinterOK = FPrinter->Printers()->Count() > 0;
  if (FPrinterOK) {
    try {
      FPrinter->SetPrinterIndex(-1);
    } catch (const Exception&) {
      FPrinterOK = false;  // printers, but none the default
    }
  }
  // Assigned directly, not through SetPrinter, which would read the settings even when printers
  // exist but none is the default. FSettings does not own the printer; it is declared after
  // FPrinter and so destroyed before it.
  FSettings->Printer = FPrinter.get();
  if (FPrinterOK) FSettings->ReadSettings();
  FTopOffset = FSettings->TopOffset;
  FLeftOffset = FSettings->LeftOffset;
}

TRPPrinter::~TRPPrinter()
{
  // An exception leaving a destructor would end the program, so a failing Cleanup is swallowed
  // here.
  if (FStatus != psReady) {
    try {
      Cleanup();
    } catch (...) {
    }
  }
}

// Positions are counted from the printable area's corner, so the driver's offset comes off first;
// sizes have no origin and skip this. At 600 pixels per inch with an offset of 42, position 100
// becomes 58 * 600 / 254 = 137, while a size of 100 becomes 236.
Integer TRPPrinter::XPos(Extended Value) const { return IRound((Value - FLeftOffset) * FXFactor); }
Integer TRPPrinter::YPos(Extended Value) const { return IRound((Value - FTopOffset) * FYFactor); }
Integer TRPPrinter::XSize(Extended Value) const { return IRound(Value * FXFactor); }
Integer TRPPrinter::YSize(Extended Value) const { return IRound(Value * FYFactor); }

void TRPPrinter::PortraitPaper(Integer& Width, Integer& Length) const
{
  TRPPaperSize Size = FSettings->PaperSize;
  Width = FSettings->PaperWidth;
  Length = FSettings->PaperLength;
  // Default or Custom paper the driver gave no size for is the locale's sheet, never a page of nothing.
  if ((Size == TRPPaperSize::Default || Size == TRPPaperSize::Custom) && (Width <= 0 || Length <= 0))
    Size = RPLocaleDefaultPaper();
  // A named size takes its figures from the table, not from the driver: A4 gives 2100 by 2970.
  if (Size != TRPPaperSize::Default && Size != TRPPaperSize::Custom) {
    Width = IRound(RPPaperEntry(Size).Width * 10);
    Length = IRound(RPPaperEntry(Size).Length * 10);
  }
}

Integer TRPPrinter::PaperWidth() const
{
  Integer W, L;
  PortraitPaper(W, L);
  return FSettings->Orientation == poLandscape ? L : W;
}

Integer TRPPrinter::PaperLength() const
{
  Integer W, L;
  PortraitPaper(W, L);
  return FSettings->Orientation == poLandscape ? W : L;
}

void TRPPrinter::SetPaperSize(TRPPaperSize Value)
{
  if (Value == TRPPaperSize::Default || FSettings->Supports(Value)) FSettings->PaperSize = Value;
}

void TRPPrinter::SetPaperWidth(Integer Value)
{
  if (FSettings->PaperSize == TRPPaperSize::Custom) FSettings->PaperWidth = Value;
}

void TRPPrinter::SetPaperLength(Integer Value)
{
  if (FSettings->PaperSize == TRPPaperSize::Custom) FSettings->PaperLength = Value;
}

Integer TRPPrinter::PrinterIndex() const { return FPrinterOK ? FPrinter->PrinterIndex() : -1; }

void TRPPrinter::SetPrinterIndex(Integer Value)
{
  if (!FPrinterOK) return;
  FPrinter->SetPrinterIndex(Value);
  FSettings->ReadSettings();
}

bool TRPPrinter::InRange(Integer Page) const
{
  // A bound of zero or below is open: first 3 and last 0 accept page 3 and all after it.
  return (FFirstPage <= 0 || Page >= FFirstPage) && (FLastPage <= 0 || Page <= FLastPage);
}

void TRPPrinter::Post(UINT Msg, Integer Value)
{
  // Posting does not wait for the window to handle the message, so drawing goes on at once.
  // Without a client nothing is sent.
  if (FClient) PostMessageW(FClient->Handle(), Msg, WPARAM(Value), 0);
}

void TRPPrinter::SetAvailablePages(Integer Value)
{
  FAvailablePages = Value;
  Post(RP_PAGEAVAILABLE, Value);
}

void TRPPrinter::SetProgress(Integer Value)
{
  FProgress = Value;
  Post(RP_PROGRESS, Value);
}

void TRPPrinter::SetShowingPreview(bool Value)
{
  // Setting the same value again stops here, so closing the preview raises AfterPreview only once.
  // Closing it during a run also cancels that run.
  if (Value == FShowingPreview) return;
  FShowingPreview = Value;
  if (Value) return;
  if (FStatus == psBusy) Cancel();
  if (AfterPreview.Assigned()) AfterPreview(this);
}

void TRPPrinter::BeginDoc()
{
  // Nothing changes, not even the driver's settings, for a device that is not ready.
  if (FStatus != psReady) throw ERPError(rpconst::LoadStr(rpconst::SNotReady));
  FAvailablePages = 0;
  FCancelled = false;
  const bool ToPrinter = FDestination == pdPrinter;
  if (ToPrinter && !FPrinterOK) throw EPrinter("There is no default printer currently selected");
  // A stored page covers the whole sheet and needs no offset; only a printer's canvas begins at
  // the printable corner.
  FTopOffset = ToPrinter ? FSettings->TopOffset : 0;
  FLeftOffset = ToPrinter ? FSettings->LeftOffset : 0;
  if (ToPrinter) {
    // Written before the resolution is read, so the factors belong to the device as it is now set
    // up.
    FSettings->WriteSettings();
    FPrinter->SetTitle(FTitle);
    FXFactor = Extended(GetDeviceCaps(FPrinter->Handle(), LOGPIXELSX)) / 254;
    FYFactor = Extended(GetDeviceCaps(FPrinter->Handle(), LOGPIXELSY)) / 254;
  } else {
    FStream = std::make_unique<TRPStream>(100000);
    FPageList->Clear();
    FPageList->SetStream(FStream.get());
    // At 96 pixels per inch the factor is 96 / 254 = 0.378, and an A4 page 2100 wide becomes 794
    // pixels.
    FXFactor = FYFactor = Extended(ScreenLogPixels()) / 254;
  }
  FPageCount = FPageNumber = 0;
  FJobStarted = false;
  FStatus = psBusy;
}

void TRPPrinter::StartMetafilePage()
{
  FMetafile = std::make_unique<TMetafile>();
  FMetafile->SetWidth(XSize(PaperWidth()));
  FMetafile->SetHeight(YSize(PaperLength()));
  // A page left out of a printed range is still laid out as on paper: measured at the printer's
  // resolution, or its bands would take other heights and the pages after it would break elsewhere.
  HDC Reference = FDestination == pdPrinter ? FPrinter->Handle() : nullptr;
  FMetafileCanvas = std::make_unique<TMetafileCanvas>(FMetafile.get(), Reference);
  if (Reference) {
    // The point size is noted before the resolution changes and set again afterwards, so that it
    // holds at the printer's resolution.
    TFont* Font = FMetafileCanvas->Font();
    const Integer Size = Font->Size();
    Font->SetPixelsPerInch(GetDeviceCaps(Reference, LOGPIXELSY));
    Font->SetSize(Size);
  }
  FCanvas = FMetafileCanvas.get();
}

// Ends the page being drawn: stored in the page store, or, drawn outside the printed range, dropped. A
// page inside the range stays on the printer's sheet until the next sheet or the end of the job.
void TRPPrinter::CloseOpenPage()
{
  FCanvas = nullptr;
  if (!FMetafile) return;
  FMetafileCanvas.reset();  // completes the metafile
  if (FDestination == pdMetafile) FPageList->AddPage(FMetafile.get());
  FMetafile.reset();
}

void TRPPrinter::NewPage()
{
  if (FStatus != psBusy) throw ERPError(rpconst::LoadStr(rpconst::SIllegalNewPage));
  // A page counts as available only once the next one begins or the run ends. At the third call
  // two pages are announced and page 3 is opened.
  if (FPageNumber > 0) {
    CloseOpenPage();
    SetAvailablePages(FAvailablePages + 1);
  }
  ++FPageCount;
  ++FPageNumber;
  // With a range of 3 to 4, pages 1 and 2 are drawn on metafiles that are later dropped, page 3
  // starts the job, page 4 takes a new sheet, and page 5 goes to a metafile again. A range no page
  // falls in starts no print job.
  if (FDestination == pdMetafile || !InRange(FPageNumber)) return StartMetafilePage();
  if (!FJobStarted) {
    FPrinter->BeginDoc();
    FJobStarted = true;
  } else {
    FPrinter->NewPage();
  }
  FCanvas = FPrinter->Canvas();
}

void TRPPrinter::EndDoc()
{
  // Taken before the status changes below. It keeps a second call from announcing the last page
  // again.
  const bool PageOpen = FPageNumber > 0 && FStatus == psBusy;
  if (PageOpen) CloseOpenPage();
  if (FDestination == pdPrinter && FJobStarted && FPrinter->Printing()) FPrinter->EndDoc();
  FJobStarted = false;
  if (PageOpen) SetAvailablePages(FAvailablePages + 1);
  FStatus = psFinished;
  if (FDestination == pdMetafile && FPageList->Stream()) FPageList->Finish();
  else if (FDestination == pdPrinter && AfterPrint.Assigned()) AfterPrint(this);
}

// Unlike EndDoc, it neither stores nor announces the open page and does not raise AfterPrint. The
// status still becomes finished, so Cleanup must come before the next BeginDoc.
void TRPPrinter::AbortDoc()
{
  FCanvas = nullptr;
  FMetafileCanvas.reset();
  FMetafile.reset();
  if (FDestination == pdPrinter && FJobStarted && FPrinter->Printing()) FPrinter->Abort();
  FJobStarted = false;
  FStatus = psFinished;
}

void TRPPrinter::Cleanup()
{
  if (FStatus == psBusy) Cancel();
  FCanvas = nullptr;
  // The canvas records into the metafile, so it goes first.
  FMetafileCanvas.reset();
  FMetafile.reset();
  FPageList->Clear();
  // The list must let go of the stream before the stream is destroyed, or it would keep a dangling
  // pointer.
  FPageList->SetStream(nullptr);
  FStream.reset();
  FPageCount = FPageNumber = 0;
  FStatus = psReady;
}

TMetafile* TRPPrinter::GetPage(Integer PageNumber)
{
  if (FStatus == psReady || PageNumber < 1 || PageNumber > FPageCount) return nullptr;
  return FPageList->GetPage(PageNumber);
}

void TRPPrinter::PrintStoredPages()
{
  // A handler takes over completely; the stored pages are then not sent from here.
  if (OnPrint.Assigned()) return OnPrint(this);
  if (FStatus != psFinished || !FPrinterOK) return;
  FCancelled = false;
  FPrinter->SetTitle(FTitle);
  if (FPrinter->Printing()) FPrinter->Abort();
  const Extended PerInchX = GetDeviceCaps(FPrinter->Handle(), LOGPIXELSX);
  const Extended PerInchY = GetDeviceCaps(FPrinter->Handle(), LOGPIXELSY);
  // The sheet in printer pixels: at 600 per inch, 2100 by 2970 becomes 4961 by 7016. Each page is
  // stretched to it, whatever resolution it was recorded at.
  const TRect Sheet = Rect(0, 0, IRound(FSettings->PaperWidth * PerInchX / 254), IRound(FSettings->PaperLength * PerInchY / 254));
  for (Integer Page = 1; Page <= FPageCount; ++Page) {
    // Handling messages between pages gives the user's Cancel a chance to arrive; the job is then
    // aborted as a whole.
    if (Application) Application->ProcessMessages();
    if (FCancelled) {
      if (FPrinter->Printing()) FPrinter->Abort();
      return;
    }
    // Takes ownership of the new metafile and frees the previous page's.
    FCurrentPage.reset(FPageList->GetPage(Page));
    FPageNumber = Page;
    if (Page == 1) FPrinter->BeginDoc();
    else FPrinter->NewPage();
    // A page the list cannot supply leaves its sheet blank, so the later pages keep their places.
    if (FCurrentPage) FPrinter->Canvas()->StretchDraw(Sheet, FCurrentPage.get());
  }
  if (FPrinter->Printing()) FPrinter->EndDoc();
}

void TRPPrinter::Save(const String& FileName)
{
  if (FStatus == psFinished && FPageList->Stream()) FPageList->SaveToFile(FileName);
}

void TRPPrinter::Load(const String& FileName)
{
  // A run still drawing keeps its store: the pages are not this file's to replace.
  if (FStatus == psBusy) throw ERPError(rpconst::LoadStr(rpconst::SNotReady));
  // The file is read into a separate list first, so an exception from LoadFromFile leaves the
  // current pages and status untouched.
  auto List = std::make_unique<TRPPageList>();
  std::unique_ptr<TRPStream> File = List->LoadFromFile(FileName);
  Cleanup();
  FPageList = std::move(List);
  FStream = std::move(File);
  FPageCount = FPageList->PageCount();
  FStatus = psFinished;
  // With its handler gone, PrintStoredPages prints the loaded pages itself, while ExportToFilter
  // and PrintSetup do nothing until new handlers are set.
  OnPrint = {};
  OnExportToFilter = {};
  OnPrintSetup = {};
}

void TRPPrinter::ExportToFilter(TRPExportFilter* Filter)
{
  if (OnExportToFilter.Assigned()) OnExportToFilter(this, Filter);
}

void TRPPrinter::PrintSetup()
{
  if (OnPrintSetup.Assigned()) OnPrintSetup(this);
}

void TRPPrinter::Preview()
{
  if (OnPreview.Assigned()) return OnPreview(this);
  TRPStandardPreview* Form = TRPStandardPreview::CreatePreview(Application, this);
  Form->Show();
}

// ---------------------------------------------------------------------------------------------------
// The page list's metafile forms

void TRPPageList::AddPage(TMetafile* Metafile)
{
  // Only an enhanced metafile with a handle can give its bits directly; others go through a memory
  // stream.
  if (!Metafile->Enhanced() || !Metafile->Handle()) {
    TMemoryStream Bits;
    Metafile->SaveToStream(Bits);
    AddPage(static_cast<const Byte*>(Bits.Memory()), Integer(Bits.Size()));
    return;
  }
  // The recorded bytes straight into the buffer every page reuses.
  const UINT Size = Win32Check(GetEnhMetaFileBits(Metafile->Handle(), 0, nullptr));
  // The buffer only grows, so it may be longer than this page; the page's own Size must be passed
  // on, not the buffer's.
  if (FPageBits.size() < Size) FPageBits.resize(Size);
  Win32Check(GetEnhMetaFileBits(Metafile->Handle(), Size, FPageBits.data()));
  AddPage(FPageBits.data(), Integer(Size));
}

TMetafile* TRPPageList::GetPage(Integer PageNumber)
{
  TMemoryStream Bits;
  if (!GetPage(PageNumber, Bits)) return nullptr;
  // Held by a smart pointer until loading succeeds, so an exception frees it; release then makes
  // the caller its owner.
  auto Page = std::make_unique<TMetafile>();
  Page->LoadFromStream(Bits);
  return Page.release();
}
