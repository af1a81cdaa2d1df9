// Installs the test printer of the Wine test prefix: "Corvane Test Printer" on port FILE:, driven by
// Wine's PostScript driver with the PPD named on the command line, and makes it the default printer.
// Needs no CUPS. Running it again leaves the same state.
//   wine-printer.exe <path of corvane.ppd>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {
const wchar_t PrinterName[] = L"Corvane Test Printer";
const wchar_t PpdName[] = L"corvane.ppd";

int Fail(const char* What)
{
  std::fprintf(stderr, "wine-printer: %s failed (error %lu)\n", What, GetLastError());
  return 1;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: wine-printer.exe <path of corvane.ppd>\n");
    return 2;
  }

  // The driver's data file must lie in the driver folder of its version before the driver is added.
  wchar_t DriverDir[MAX_PATH];
  DWORD Needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(DriverDir), sizeof DriverDir,
                                  &Needed))
    return Fail("GetPrinterDriverDirectory");
  std::wstring VersionDir = std::wstring(DriverDir) + L"\\3";
  CreateDirectoryW(VersionDir.c_str(), nullptr);  // may exist already
  if (!CopyFileW(argv[1], (VersionDir + L"\\" + PpdName).c_str(), FALSE)) return Fail("copying the PPD");

  DRIVER_INFO_3W Driver{};
  Driver.cVersion = 3;
  Driver.pName = const_cast<wchar_t*>(PrinterName);
  Driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
  Driver.pDataFile = const_cast<wchar_t*>(PpdName);
  Driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&Driver)) &&
      GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
    return Fail("AddPrinterDriver");

  PRINTER_INFO_2W Printer{};
  Printer.pPrinterName = const_cast<wchar_t*>(PrinterName);
  Printer.pPortName = const_cast<wchar_t*>(L"FILE:");
  Printer.pDriverName = const_cast<wchar_t*>(PrinterName);
  Printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  Printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  Printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE Handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&Printer));
  if (Handle)
    ClosePrinter(Handle);
  else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
    return Fail("AddPrinter");

  if (!SetDefaultPrinterW(PrinterName)) return Fail("SetDefaultPrinter");
  return 0;
}
