#pragma once
// Export filters: a report run given as text placed on pages rather than as drawings, which a filter
// writes to a file in a format of its own. The library of filter classes is what the preview's save
// dialog offers beside the page file. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Forward.h"
#include "platform/graphics/Colors.h"

class TRPExportFilter : public TObject {
  CORVANE_CLASS(TRPExportFilter, TObject, "rpprntr")
public:
  explicit TRPExportFilter(const String& AFileName) : FileName(AFileName) {}

  virtual String Description();
  virtual String FileExtension();
  virtual String FilterName();
  virtual String Vendor();
  // The run begins: the paper in tenths of a millimetre and the report's font.
  virtual void Start(Integer PaperWidth, Integer PaperHeight, TFont* Font);
  virtual void EndPage() {}
  virtual void Finish() {}
  virtual void NewPage() {}
  // One line of text: its anchor (the left edge, the right edge or the middle, by Alignment; Y its top) in
  // tenths of a millimetre.
  virtual void TextOut(Extended X, Extended Y, TFont* Font, TColor BgColor, TAlignment Alignment, const String& Text);

  String FileName;
};

// The class of a filter: makes one for a file name.
struct TRPExportFilterClass {
  TClass Class = nullptr;
  TRPExportFilter* (*Create)(const String& FileName) = nullptr;
};
template <class T>
TRPExportFilterClass RPExportFilterClass()
{
  return {T::StaticClass(), [](const String& FileName) -> TRPExportFilter* { return new T(FileName); }};
}

class TRPExportFilterLibraryEntry : public TObject {
  CORVANE_CLASS(TRPExportFilterLibraryEntry, TObject, "rpprntr")
public:
  TRPExportFilterLibraryEntry() = default;
  TRPExportFilterClass FilterClass;
  String FilterName;
  String Extension;
};

class TRPExportFilterLibrary : public TObject {
  CORVANE_CLASS(TRPExportFilterLibrary, TObject, "rpprntr")
public:
  TRPExportFilterLibrary() = default;
  void AddFilter(TRPExportFilterClass FilterClass);
  // The filter text of a file dialog: the page file first, then each filter in the order added.
  String SaveDialogFilter() const;
  const std::vector<std::unique_ptr<TRPExportFilterLibraryEntry>>& Filters() const { return FFilters; }

private:
  std::vector<std::unique_ptr<TRPExportFilterLibraryEntry>> FFilters;
};

extern TRPExportFilterLibrary* RPExportFilterLibrary;

void InitializeRPExportFilters();
void FinalizeRPExportFilters();
