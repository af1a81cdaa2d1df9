#pragma once
// The text export filter: the text of each page laid out on a character grid and written as plain lines,
// UTF-8 with CR LF, to a text file that takes its name only once the run has finished. Windows only.
#include <memory>
#include <vector>

#include "platform/rtl/SysSave.h"
#include "report/rpprntrFilters.h"

class TRPAsciiExportFilter : public TRPExportFilter {
  CORVANE_CLASS(TRPAsciiExportFilter, TRPExportFilter, "rpextra")
public:
  // The grid's lines: 0 to 200.
  static constexpr Integer MaxLines = 201;

  explicit TRPAsciiExportFilter(const String& AFileName);
  ~TRPAsciiExportFilter() override;

  String Description() override;
  String FileExtension() override;
  String FilterName() override;
  // Opens the file's temporary copy; a cell is the font's size high and wide (a size of 0 or below counts
  // as its absolute value, at least one point), and a page has as many lines as fit, at most MaxLines.
  void Start(Integer PaperWidth, Integer PaperHeight, TFont* Font) override;
  // Writes the page's non-empty lines.
  void EndPage() override;
  // Closes the file and gives it its name.
  void Finish() override;
  void NewPage() override;
  // Places Text on the grid: a left-aligned text starts at its anchor's column, a right-aligned one ends just
  // before it, a centred one is centred on it; rows outside the grid are dropped.
  void TextOut(Extended X, Extended Y, TFont* Font, TColor BgColor, TAlignment Alignment, const String& Text) override;

  Integer LineCount = 0;
  Extended CharWidth = 0, CharHeight = 0;
  // Line I of the current page, as its characters (each a UTF-8 sequence).
  const std::vector<String>& Line(Integer I) const { return FLines[size_t(I)]; }

private:
  std::vector<std::vector<String>> FLines;
  std::unique_ptr<TFileSave> FOutput;
};

// The unit's start: the report classes join the class registry, the text filter the export filter library.
void InitializeRpextra();
