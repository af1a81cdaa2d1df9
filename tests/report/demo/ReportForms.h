#pragma once
// What report_demo does with a form file, shared with the tests that try the same steps: the form read
// from its file (binary, with or without its resource header, or text), the report on it found, and the
// report previewed, printed or written as text. Windows only.
#include <memory>

#include "platform/controls/Forms.h"
#include "report/rpreport.h"

// Reads the form FileName holds; data sets on it that name files by relative paths find them beside the
// form (the current folder becomes the form's). EReadError, EParserError or the data access error of a
// data set that does not open, naming the file.
std::unique_ptr<TCustomForm> OpenReportForm(const String& FileName);

// The first report the form owns; EComponentError "<file> holds no report" when there is none.
TRPReport* FindReport(TComponent* Form, const String& FileName);

// How the report is to be printed: pages First..Last (0: all), Copies, and the file the printer writes
// ('' for its port).
struct TDemoPrint {
  Integer First = 0, Last = 0, Copies = 1;
  String OutputFile;
};

// Prints Report as Settings say; the printer's output file is set on the run's own device before it
// begins its document.
void PrintReport(TRPReport* Report, const TDemoPrint& Settings);

// Writes Report's text to TextFile (the preview's "Text file" choice).
void ExportReportText(TRPReport* Report, const String& TextFile);
