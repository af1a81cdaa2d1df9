/*
 * Loads a form from a file, finds the report on it, and prints that report or writes it as text.
 * The form must outlive the report pointer taken from it. Printing borrows the report's
 * before-print event for one run, so that an output file name can reach the device.
 */
#include "ReportForms.h"

#include <algorithm>

#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpextra.h"

std::unique_ptr<TCustomForm> OpenReportForm(const String& FileName)
{
  const String Full = ExpandFileName(FileName);
  TMemoryStream File;
  File.LoadFromFile(Full);
  TMemoryStream Binary;
  try {
    const auto* Bytes = static_cast<const unsigned char*>(File.Memory());
    const Int64 Size = File.Size();
    File.SetPosition(0);
    // The first bytes decide the format: 0xFF means a resource header to strip, the filer
    // signature means bare binary, and anything else, even an empty file, is parsed as text.
    if (Size > 0 && Bytes[0] == 0xFF) {
      File.ReadResHeader();
      Binary.CopyFrom(File, Size - File.Position());
    } else if (Size >= 4 && std::equal(FilerSignature, FilerSignature + 4, Bytes)) {
      Binary.CopyFrom(File, 0);
    } else {
      ObjectTextToBinary(File, Binary);
    }
  } catch (Exception& E) {
    E.SetMessage(Full + ": " + E.Message());
    throw;
  }
  Binary.SetPosition(0);
  // The current directory stays changed after this call, so callers must expand their own relative
  // paths first, as FormDemo does with its output names.
  SetCurrentDir(ExtractFilePath(Full));
  try {
    return std::unique_ptr<TCustomForm>(TCustomForm::Create(TForm::StaticClass(), nullptr, Binary));
  } catch (Exception& E) {
    E.SetMessage(Full + ": " + E.Message());
    throw;
  }
}

TRPReport* FindReport(TComponent* Form, const String& FileName)
{
  for (Integer I = 0; I < Form->ComponentCount(); ++I)
    if (auto* R = dynamic_cast<TRPReport*>(Form->Components(I))) return R;
  throw EComponentError(FileName + " holds no report");
}

namespace {

// Points the printing run's device at the output file before its document begins.
class TPrintTarget : public TObject {
public:
  TPrintTarget(TRPReport* AReport, String AFile) : Report(AReport), File(std::move(AFile)) {}
  void BeforePrint(TObject*, Boolean& PrintReport)
  {
    // Set before the chained handler runs, so the report's own handler still has the last word,
    // including on PrintReport.
    if (Report->RPPrinter && !File.empty()) Report->RPPrinter->Printer()->SetOutputFileName(File);
    if (Chained.Assigned()) Chained(Report, PrintReport);
  }
  TRPReport* Report;
  String File;
  TRPReportBeforePrintEvent Chained;
};

}  // namespace

void PrintReport(TRPReport* Report, const TDemoPrint& Settings)
{
  TRPReportPrinterSettings* P = Report->PrinterSettings();
  P->FirstPage = Settings.First;
  P->LastPage = Settings.Last;
  P->Copies = Settings.Copies;
  TPrintTarget Target(Report, Settings.OutputFile);
  Target.Chained = Report->FBeforePrint;
  Report->FBeforePrint = Bind<&TPrintTarget::BeforePrint>(&Target);
  // Target lives on this stack frame, so the event must let go of it even when Print throws.
  TScopeExit Restore([&] { Report->FBeforePrint = Target.Chained; });
  Report->Print();
}

void ExportReportText(TRPReport* Report, const String& TextFile)
{
  TRPAsciiExportFilter Filter(TextFile);
  Report->ExportToFilter(&Filter);
}
