// Report engine benchmarks. The page coder against zlib at its default level on the same bytes: real
// page EMFs recorded under Wine (pages.bin.gz beside this file, made by record/RecordPages.cpp), each
// page coded on its own as the page store codes it; time and size ratios, no target. Then a band's
// expressions evaluated over an in-memory table against the same work written in C++ (target: 50).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>

#include "../../tests/report/ReportTesting.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpprntrStore.h"
#include "support/Bench.h"

using namespace ReportTesting;

namespace {

using TPage = std::vector<Byte>;

// Reads length-prefixed pages until a full four-byte length can no longer be read, which is the
// normal end of the file. A page body shorter than its length ends the program, as does a file
// that cannot be opened.
std::vector<TPage> ReadPages(const std::string& File)
{
  gzFile In = gzopen(File.c_str(), "rb");
  if (!In) {
    std::fprintf(stderr, "cannot open %s\n", File.c_str());
    std::exit(1);
  }
  std::vector<TPage> Pages;
  for (Byte Le[4]; gzread(In, Le, 4) == 4;) {
    // The lowest byte comes first: the bytes 10 27 00 00 (hex) give 0x2710, a page of 10,000
    // bytes.
    const unsigned Size = unsigned(Le[0]) | unsigned(Le[1]) << 8 | unsigned(Le[2]) << 16 | unsigned(Le[3]) << 24;
    Pages.emplace_back(Size);
    if (gzread(In, Pages.back().data(), Size) != int(Size)) {
      std::fprintf(stderr, "%s is cut short\n", File.c_str());
      std::exit(1);
    }
  }
  gzclose(In);
  return Pages;
}

// Emptying the stream first lets one stream serve page after page. A new coder for each call means
// that no page depends on the one before it.
TMemoryStream& Encode(const TPage& Page, TMemoryStream& Out)
{
  Out.SetSize(0);
  TRPCompress Coder(Out, true);
  Coder.Encode(Page.data(), Page.size());
  Coder.Finish();
  return Out;
}

// Page must already have its decoded length, because that length is how many bytes are asked for.
// The rewind lets the same code be decoded again on every run.
void Decode(TMemoryStream& Code, TPage& Page)
{
  Code.SetPosition(0);
  TRPCompress Coder(Code, false, Code.Size());
  if (!Coder.Decode(Page.data(), Page.size())) std::abort();
}

void CoderCases(const std::vector<TPage>& Pages)
{
  size_t Total = 0;
  for (const TPage& P : Pages) Total += P.size();
  std::vector<TMemoryStream> Coded(Pages.size());
  std::vector<std::vector<Byte>> Zipped(Pages.size());
  size_t OurSize = 0, ZlibSize = 0;
  for (size_t I = 0; I < Pages.size(); ++I) {
    OurSize += size_t(Encode(Pages[I], Coded[I]).Size());
    // compressBound gives the worst case for the buffer. compress2 then puts the real length in
    // Len, and the second resize cuts the vector to it, so its size can be passed to uncompress
    // later.
    uLongf Len = compressBound(uLong(Pages[I].size()));
    Zipped[I].resize(Len);
    compress2(Zipped[I].data(), &Len, Pages[I].data(), uLong(Pages[I].size()), Z_DEFAULT_COMPRESSION);
    Zipped[I].resize(Len);
    ZlibSize += Len;
  }
  // A size ratio below 1 means the page coder's output is the smaller: 900 bytes against zlib's
  // 1,000 prints 0.90.
  std::printf("%zu pages, %zu bytes: coded %zu bytes (%.1f%%), zlib %zu bytes (%.1f%%), size ratio=%.2f\n",
              Pages.size(), Total, OurSize, 100.0 * double(OurSize) / double(Total), ZlibSize,
              100.0 * double(ZlibSize) / double(Total), double(OurSize) / double(ZlibSize));

  TMemoryStream Scratch;
  // Allocated once, outside the timing, with room for the worst case of a page of up to 8 MiB.
  std::vector<Byte> ZScratch(compressBound(uLong(8 << 20)));
  bench::Case("compress page EMFs (bytes)", long(Total),
              [&] {
                for (const TPage& P : Pages) bench::Keep(Encode(P, Scratch).Size());
              },
              [&] {
                for (const TPage& P : Pages) {
                  uLongf Len = uLongf(ZScratch.size());
                  compress2(ZScratch.data(), &Len, P.data(), uLong(P.size()), Z_DEFAULT_COMPRESSION);
                  bench::Keep(Len);
                }
              });
  // Neither format is asked for its decoded length, so the buffers take theirs from the original
  // pages. Both decoders write into these same buffers.
  std::vector<TPage> Out(Pages.size());
  for (size_t I = 0; I < Pages.size(); ++I) Out[I].resize(Pages[I].size());
  // Every page must come back byte for byte before decoding is timed, so a broken coder stops the
  // program here and gets no decompression figure.
  for (size_t I = 0; I < Pages.size(); ++I) {
    Decode(Coded[I], Out[I]);
    if (Out[I] != Pages[I]) {
      std::fprintf(stderr, "page %zu does not decode to itself\n", I + 1);
      std::exit(1);
    }
  }
  bench::Case("decompress page EMFs (bytes)", long(Total),
              [&] {
                for (size_t I = 0; I < Pages.size(); ++I) Decode(Coded[I], Out[I]);
              },
              [&] {
                for (size_t I = 0; I < Pages.size(); ++I) {
                  // Len carries the buffer's capacity in and the decoded length out, so it is set
                  // afresh for each page.
                  uLongf Len = uLongf(Out[I].size());
                  uncompress(Out[I].data(), &Len, Zipped[I].data(), uLong(Zipped[I].size()));
                  bench::Keep(Len);
                }
              });
}

// A detail band of five expressions over 200,000 records: 1,000,000 evaluations a run.
constexpr int Records = 200000;

void EvaluatorCase()
{
  StartReportUnits();
  TMemTable Items{"Items", {"Qty", "Price", "Name"}};
  const char* const Names[] = {"widget", "gadget", "sprocket", "flange", "bracket", "hinge", "spindle"};
  // The row number fixes the values. Row 100 has Qty 100 % 23 = 8, Price 3 * 1.25 + 0.5 = 4.25 and
  // the name "sprocket", so its amount is 34.00 and its kind 'single'.
  for (int R = 0; R < 1000; ++R) Items.Rows.push_back({Int(R % 23), Float((R % 97) * 1.25 + 0.5), Str(Names[R % 7])});
  const char* const Expressions[] = {"[Qty] * [Price]", "IF([Qty] > 10, 'bulk', 'single')", "UPPER([Name])",
                                     "FORMATNUMERIC('#,##0.00', [Qty] * [Price])", "SUM([Qty] * [Price])"};
  std::vector<std::unique_ptr<TRPEvaluator>> Band;
  for (const char* E : Expressions) {
    Band.push_back(std::make_unique<TRPEvaluator>());
    // Each evaluator keeps a pointer to Items, which is declared before Band and so outlives it.
    Band.back()->DataSets = {&Items};
    Band.back()->Prepare(E);
  }
  // SUM has to stay the last expression: the loop below evaluates all but the last in the plain
  // way and treats this one apart.
  TRPEvaluator& Sum = *Band.back();
  TRPEvResult Result;
  bench::Case("band expressions (evaluations)", 5L * Records,
              [&] {
                // The sum is cleared at the start of each run, as Total is in the C++ version.
                Sum.Reset();
                for (int R = 0; R < Records; ++R) {
                  // Moving this one index changes the record for all five expressions. The 200,000
                  // records go through the 1,000 rows 200 times.
                  Items.Row = size_t(R % 1000);
                  for (size_t E = 0; E + 1 < Band.size(); ++E) {
                    Band[E]->Value(Result);
                    bench::Keep(Result);
                  }
                  // Aggregate mode is on only while the sum is evaluated, once for each record.
                  Sum.SetAggregate(true);
                  Sum.Value(Result);
                  Sum.SetAggregate(false);
                  bench::Keep(Result);
                }
              },
              [&] {
                double Total = 0;
                for (int R = 0; R < Records; ++R) {
                  const auto& Row = Items.Rows[size_t(R % 1000)];
                  const double Amount = Row[0].IntResult * Row[1].FloatResult;
                  bench::Keep(Amount);
                  String Kind = Row[0].IntResult > 10 ? "bulk" : "single";
                  bench::Keep(Kind);
                  String Upper = AnsiUpperCase(Row[2].StrResult);
                  bench::Keep(Upper);
                  String Shown = FormatFloat("#,##0.00", Amount);
                  bench::Keep(Shown);
                  // The running total is kept after every record, not just at the end, to match
                  // the sum being evaluated per record.
                  Total += Amount;
                  bench::Keep(Total);
                }
              });
}

}  // namespace

// bench/run.sh runs it from the checkout's root.
int main(int Argc, char** Argv)
{
  // ReadPages exits the program when the page file is unusable, so the evaluator case does not run
  // then either.
  CoderCases(ReadPages(Argc > 1 ? Argv[1] : "bench/report/pages.bin.gz"));
  EvaluatorCase();
  return 0;
}
