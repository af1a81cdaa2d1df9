/*
 * Lays each page's text out on a grid of characters and writes it to a text file. Start opens the
 * output and derives the cell size and the number of lines from the font and the paper, so TextOut
 * does nothing before it has run. TextOut then fills the lines, EndPage writes them, NewPage
 * empties them for the next page, and Finish commits the file.
 */
#include "report/rpextra.h"

#include <cmath>

#include "report/rpprntrRound.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysStrings.h"
#include "report/Rpctrls.h"
#include "report/rpconst.h"
#include "report/rpreport.h"
#include "report/rpreport1.h"

CORVANE_PUBLISHED(TRPAsciiExportFilter, C) {}

namespace {

// One element is one grid cell, so a two-byte UTF-8 character still takes a single column.
std::vector<String> CharactersOf(const String& S)
{
  std::vector<String> Result;
  for (size_t I = 0; I < S.size();) {
    const size_t N = size_t(Utf8CharLength(S, I));
    Result.push_back(S.substr(I, N));
    I += N;
  }
  return Result;
}

}  // namespace

TRPAsciiExportFilter::TRPAsciiExportFilter(const String& AFileName) : TRPExportFilter(AFileName), FLines(MaxLines) {}

TRPAsciiExportFilter::~TRPAsciiExportFilter() = default;

String TRPAsciiExportFilter::Description() { return rpconst::LoadStr(rpconst::STextFilterDescription); }
String TRPAsciiExportFilter::FileExtension() { return rpconst::LoadStr(rpconst::STextFilterExtension); }
String TRPAsciiExportFilter::FilterName() { return rpconst::LoadStr(rpconst::STextFilterName); }

void TRPAsciiExportFilter::Start(Integer, Integer PaperHeight, TFont* Font)
{
  FOutput = std::make_unique<TFileSave>(FileName);
  const Integer Points = std::max(std::abs(Font ? Font->Size() : 10), 1);
  CharHeight = Extended(Points) * 254 / 72;
  CharWidth = CharHeight;
  // At 10 points a cell is 10 * 254 / 72 = 35.28 high, so a sheet 2970 high gets 84 lines.
  LineCount = std::clamp(IRound(PaperHeight / CharHeight), 0, MaxLines);
}

void TRPAsciiExportFilter::TextOut(Extended X, Extended Y, TFont*, TColor, TAlignment Alignment, const String& Text)
{
  if (CharWidth <= 0) return;  // not started
  const std::vector<String> T = CharactersOf(Text);
  const Extended Length = Extended(T.size());
  Extended Column = X / CharWidth * 1.7;
  if (Alignment == taRightJustify) Column -= Length;
  else if (Alignment == taCenter) Column -= Length / 2;
  const Extended Row = std::nearbyint(Y / CharHeight);
  if (!(Row >= 0 && Row < MaxLines)) return;  // off the grid (or no number at all)
  std::vector<String>& L = FLines[size_t(Row)];
  const Extended C = std::nearbyint(Column);
  if (!(std::fabs(C) < 1e6)) return;  // no line is that long
  // The bound above keeps this conversion within Integer's range.
  const Integer Pos = Integer(C);
  // Pads with spaces up to the text's start. On an empty line at 10 points, X = 100 gives column
  // 4.82 and Pos 5; the line grows to five spaces and the text replaces the fifth.
  if (Column > Extended(L.size()) && Pos > Integer(L.size())) L.resize(size_t(Pos), " ");
  if (Pos < 1) {
    L.insert(L.begin(), T.begin(), T.end());
    return;
  }
  // The text takes positions Pos to Pos + Length - 1, over what stood there and past the end.
  const size_t From = size_t(Pos - 1);
  const size_t Erase = std::min(T.size(), L.size() > From ? L.size() - From : 0);
  L.erase(L.begin() + std::ptrdiff_t(std::min(From, L.size())), L.begin() + std::ptrdiff_t(std::min(From, L.size()) + Erase));
  L.insert(L.begin() + std::ptrdiff_t(std::min(From, L.size())), T.begin(), T.end());
}

void TRPAsciiExportFilter::EndPage()
{
  if (!FOutput) return;
  // TextOut accepts rows up to MaxLines - 1, but those from LineCount on are not written.
  for (Integer I = 0; I < LineCount; ++I) {
    const std::vector<String>& L = FLines[size_t(I)];
    if (L.empty()) continue;
    String Bytes;
    for (const String& Char : L) Bytes += Char;
    Bytes += "\r\n";
    FOutput->Write(Bytes.data(), Integer(Bytes.size()));
  }
}

void TRPAsciiExportFilter::NewPage()
{
  for (auto& L : FLines) L.clear();
}

void TRPAsciiExportFilter::Finish()
{
  if (!FOutput) return;
  FOutput->Commit();
  FOutput.reset();
}

void InitializeRpextra()
{
  InitializeRpreport();
  RegisterClasses({TRPReport::StaticClass(), TRPBand::StaticClass(), TRPChildBand::StaticClass(), TRPGroup::StaticClass(),
                   TRPSubDetail::StaticClass(), TRPController::StaticClass(), TRPCompositeReport::StaticClass(),
                   TRP1Report::StaticClass(), TRPDetailLink::StaticClass()});
  RegisterRpctrlsClasses();
  // A library that already holds a filter is left alone, so a repeated call adds no second one.
  if (RPExportFilterLibrary && RPExportFilterLibrary->Filters().empty())
    RPExportFilterLibrary->AddFilter(RPExportFilterClass<TRPAsciiExportFilter>());
}
