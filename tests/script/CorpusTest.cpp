// The differential corpus: small programs that this language and Free Pascal (Delphi mode) both accept
// with the same meaning, each name.pas beside name.out, the output the Free Pascal compiler's build of
// it printed (tests/script/corpus/fpc/make-expected.sh). Each program is compiled and run here and its
// Print lines compared with that output. CORVANE_SCRIPT_CORPUS names one more folder of such pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"
#include "script/ScriptUnits.h"
#include "script/h_sys.h"
#include "support/TestSupport.h"

namespace {

String ReadFile(const String& FileName)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  String Text(size_t(Stream.Size()), '\0');
  if (!Text.empty()) Stream.ReadBuffer(Text.data(), Integer(Text.size()));
  return Text;
}

// The text with line ends as "\n" (a checkout may have given the expected files CR LF).
String Unix(String Text)
{
  Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
  return Text;
}

std::vector<String> CorpusPrograms(const String& Folder)
{
  std::vector<String> Names;
  TSearchRec F;
  if (FindFirst(IncludeTrailingPathDelimiter(Folder) + "*.pas", faAnyFile & ~faDirectory, F) == 0) {
    do Names.push_back(F.Name.substr(0, F.Name.size() - 4));
    while (FindNext(F) == 0);
    FindClose(F);
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Runs one program; empty when its output is the expected one, else what went wrong.
String CheckProgram(const String& Folder, const String& Name)
{
  String Base = IncludeTrailingPathDelimiter(Folder) + Name;
  if (!FileExists(Base + ".out")) return "no expected output " + Name + ".out";
  String Expected = Unix(ReadFile(Base + ".out"));
  String Output;
  PrintHook = [&](const String& Line) { Output += Line + "\n"; };
  if (InternalVar()) InternalVar()->Clear();
  try {
    RunScript(ReadFile(Base + ".pas"));
  } catch (const Exception& E) {
    PrintHook = nullptr;
    return String(E.ClassName()) + ": " + E.Message() + "\n  output so far:\n" + Output;
  }
  PrintHook = nullptr;
  if (Output == Expected) return "";
  return "output differs\n  expected:\n" + Expected + "  got:\n" + Output;
}

// Runs every program of Folder, failing once per program that does not match; gives the number run.
size_t RunCorpus(const String& Folder)
{
  InitializeScriptUnits();
  std::vector<String> Names = CorpusPrograms(Folder);
  for (const String& Name : Names) {
    String Fault = CheckProgram(Folder, Name);
    if (!Fault.empty()) ADD_FAILURE() << "corpus program " << Name << ": " << Fault;
  }
  return Names.size();
}

}  // namespace

TEST(Corpus, ProgramsPrintWhatFreePascalPrinted)
{
  size_t Count = RunCorpus(SourcePath("tests/script/corpus"));
  EXPECT_GE(Count, 40u);  // the corpus itself: a folder that went missing must not pass as empty
}

TEST(Corpus, FolderNamedByTheEnvironment)
{
  const char* Folder = std::getenv("CORVANE_SCRIPT_CORPUS");
  if (!Folder || !*Folder) GTEST_SKIP() << "CORVANE_SCRIPT_CORPUS is not set";
  EXPECT_GT(RunCorpus(Folder), 0u) << "no programs in " << Folder;
}
