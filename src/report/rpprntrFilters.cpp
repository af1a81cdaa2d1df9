/*
 * Holds the registry of export filters and the neutral defaults that a concrete filter overrides.
 * InitializeRPExportFilters has to run before the global library is used; AddFilter then records
 * each class with its name and extension, and SaveDialogFilter builds the dialog text from those
 * records.
 */
#include "report/rpprntrFilters.h"

#include "platform/classes/TypInfo.h"
#include "report/rpconst.h"

TRPExportFilterLibrary* RPExportFilterLibrary = nullptr;

CORVANE_PUBLISHED(TRPExportFilter, C) {}
CORVANE_PUBLISHED(TRPExportFilterLibraryEntry, C) {}
CORVANE_PUBLISHED(TRPExportFilterLibrary, C) {}

String TRPExportFilter::Description() { return rpconst::LoadStr(rpconst::SAbstractFilterDescription); }
String TRPExportFilter::FileExtension() { return String(); }
String TRPExportFilter::FilterName() { return rpconst::LoadStr(rpconst::SAbstractFilterName); }
String TRPExportFilter::Vendor() { return rpconst::LoadStr(rpconst::SVendor); }
void TRPExportFilter::Start(Integer, Integer, TFont*) {}
void TRPExportFilter::TextOut(Extended, Extended, TFont*, TColor, TAlignment, const String&) {}

void TRPExportFilterLibrary::AddFilter(TRPExportFilterClass FilterClass)
{
  // The name and extension come from virtual methods, so an instance is needed to ask for them;
  // this one has an empty file name and is gone on return.
  std::unique_ptr<TRPExportFilter> Sample(FilterClass.Create(String()));
  auto Entry = std::make_unique<TRPExportFilterLibraryEntry>();
  Entry->FilterClass = FilterClass;
  Entry->FilterName = Sample->FilterName();
  Entry->Extension = Sample->FileExtension();
  FFilters.push_back(std::move(Entry));
}

String TRPExportFilterLibrary::SaveDialogFilter() const
{
  String Result = rpconst::LoadStr(rpconst::SReportPageFile) + "(*.RPP)|*.RPP";
  // A filter named Text with extension TXT adds "|Text (*.TXT)|*.TXT".
  for (const auto& E : FFilters) Result += "|" + E->FilterName + " (*." + E->Extension + ")|*." + E->Extension;
  return Result;
}

void InitializeRPExportFilters()
{
  if (!RPExportFilterLibrary) RPExportFilterLibrary = new TRPExportFilterLibrary;
}

void FinalizeRPExportFilters()
{
  delete RPExportFilterLibrary;
  RPExportFilterLibrary = nullptr;
}
