// Script engine benchmarks: the same small programs in this language and in Lua 5.4, each timed in the
// same run; the ratio is script time / Lua time. Lua runs as the lua5.4 program (Debian's lua5.4, which
// tools/deps.sh installs), timing itself by its processor time (os.clock) with the same rule as
// bench::SecondsPerCall, and the script side is timed by this process's processor time. Last, compile speed:
// a generated 10,000-line unit compiled by THalCompiler against the same unit's Lua twin loaded by Lua.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "script/Compiler.h"
#include "script/NativeRegistry.h"
#include "script/ScriptRun.h"
#include "script/ScriptUnits.h"
#include "support/Bench.h"

namespace {

// The array walk needs an array and a way to read its elements; the run-time library binds neither, so
// the benchmark registers two natives of its own.
void MakeArray(TObject*, TNativeArgs& Args, Variant& Result)
{
  Integer N = Integer(Args[0]);
  Result = VarArrayCreate({0, N - 1}, varVariant);
  for (Integer I = 0; I < N; ++I) VarArrayPut(Result, I, {I});
}

void ArrayItem(TObject*, TNativeArgs& Args, Variant& Result)
{
  Result = VarArrayGet(Args[0], Integer(Args[1]));
}

struct TProgramCase {
  const char* Name;
  long Items;  // units of work per run, for the items/s figures
  const char* Script;
  const char* Lua;  // the body of a Lua function returning the result
};

const TProgramCase Cases[] = {
    {"integer loop (1e6 additions)", 1000000,
     "var i, s: Integer;\n"
     "begin\n"
     "  s := 0;\n"
     "  for i := 1 to 1000000 do\n"
     "    s := s + i;\n"
     "end.\n",
     "local s = 0\n"
     "for i = 1, 1000000 do s = s + i end\n"
     "return s\n"},
    {"string building (1e5 appends)", 100000,
     "var i: Integer; s: String;\n"
     "begin\n"
     "  s := '';\n"
     "  for i := 1 to 100000 do\n"
     "  begin\n"
     "    s := s + IntToStr(i) + ',';\n"
     "    if Length(s) > 200 then\n"
     "      s := '';\n"
     "  end;\n"
     "end.\n",
     "local s = ''\n"
     "for i = 1, 100000 do\n"
     "  s = s .. tostring(i) .. ','\n"
     "  if #s > 200 then s = '' end\n"
     "end\n"
     "return s\n"},
    {"nested calls (1e5 x 5 calls)", 500000,
     "var i, s: Integer;\n"
     "function Add3(a, b, c: Integer): Integer;\n"
     "begin\n"
     "  Result := a + b + c;\n"
     "end;\n"
     "function Mid(x: Integer): Integer;\n"
     "begin\n"
     "  Result := Add3(x, 1, 2);\n"
     "end;\n"
     "function Outer(x: Integer): Integer;\n"
     "begin\n"
     "  Result := Mid(x) + Mid(x + 1);\n"
     "end;\n"
     "begin\n"
     "  s := 0;\n"
     "  for i := 1 to 100000 do\n"
     "    s := s + Outer(i) mod 7;\n"
     "end.\n",
     "local function Add3(a, b, c) return a + b + c end\n"
     "local function Mid(x) return Add3(x, 1, 2) end\n"
     "local function Outer(x) return Mid(x) + Mid(x + 1) end\n"
     "local s = 0\n"
     "for i = 1, 100000 do s = s + Outer(i) % 7 end\n"
     "return s\n"},
    {"recursive fib(24) (75k calls)", 75025,
     "var r: Integer;\n"
     "function Fib(n: Integer): Integer;\n"
     "begin\n"
     "  if n < 2 then\n"
     "    Result := n\n"
     "  else\n"
     "    Result := Fib(n - 1) + Fib(n - 2);\n"
     "end;\n"
     "begin\n"
     "  r := Fib(24);\n"
     "end.\n",
     "local function Fib(n) if n < 2 then return n end return Fib(n - 1) + Fib(n - 2) end\n"
     "return Fib(24)\n"},
    {"variant array walk (1e5 reads)", 100000,
     "var a: Variant; i, s, k: Integer;\n"
     "begin\n"
     "  a := BenchMakeArray(1000);\n"
     "  s := 0;\n"
     "  for k := 1 to 100 do\n"
     "    for i := 0 to 999 do\n"
     "      s := s + BenchArrayItem(a, i);\n"
     "end.\n",
     // Each read a call of a function of the host (rawget, in C), as the script's read is a native call.
     "local rawget = rawget\n"
     "local a = {}\n"
     "for i = 0, 999 do a[i] = i end\n"
     "local s = 0\n"
     "for k = 1, 100 do\n"
     "  for i = 0, 999 do s = s + rawget(a, i) end\n"
     "end\n"
     "return s\n"},
};

// A unit of 10,000 lines: 100 procedures of 98 statement lines each, then a main block calling them.
void MakeLongUnits(std::string& Script, std::string& Lua, int& Lines)
{
  std::ostringstream S, L;
  Lines = 0;
  auto Line = [&](std::ostringstream& O, const std::string& Text) {
    O << Text << '\n';
    if (&O == &S) ++Lines;
  };
  Line(S, "program Long;");
  Line(S, "var g: Integer;");
  L << "local g = 0\n";
  for (int P = 0; P < 100; ++P) {
    std::string N = std::to_string(P);
    Line(S, "function P" + N + "(x: Integer): Integer;");
    Line(S, "var t: Integer;");
    Line(S, "begin");
    L << "local function P" << N << "(x)\n  local t = 0\n";
    for (int K = 0; K < 46; ++K) {
      std::string Kt = std::to_string(K);
      Line(S, "  t := t + x * " + Kt + " - (x div 3);");
      Line(S, "  if t > 100000 then t := t mod 977 else g := g + 1;");
      L << "  t = t + x * " << Kt << " - (x // 3)\n";
      L << "  if t > 100000 then t = t % 977 else g = g + 1 end\n";
    }
    Line(S, "  Result := t;");
    Line(S, "end;");
    L << "  return t\nend\n";
  }
  Line(S, "begin");
  L << "local r = 0\n";
  while (Lines < 9999) {
    int P = Lines % 100;
    Line(S, "  g := g + P" + std::to_string(P) + "(" + std::to_string(Lines) + ");");
    L << "r = r + P" << P << "(" << Lines << ")\n";
  }
  Line(S, "end.");
  L << "return r\n";
  Script = S.str();
  Lua = L.str();
}

std::string LuaString(const std::string& Text)
{
  return "[==[\n" + Text + "]==]";
}

const char* const LuaMeasure =
    "local function measure(f)\n"
    "  f()\n"
    "  local calls = 1\n"
    "  while true do\n"
    "    local start = os.clock()\n"
    "    for _ = 1, calls do f() end\n"
    "    local elapsed = os.clock() - start\n"
    "    if elapsed >= 0.2 then return elapsed / calls end\n"
    "    if elapsed > 0 then calls = calls * math.max(2, math.floor(0.2 / elapsed * 1.2))\n"
    "    else calls = calls * 10 end\n"
    "  end\n"
    "end\n";

// Seconds per call of the Lua function body Body, measured by lua5.4 itself; 0 when Lua did not run.
// Each case runs right beside its script twin, so a change in the machine's load touches both alike.
double LuaSecondsPerCall(const std::string& Prelude, const std::string& Body)
{
  std::ostringstream Src;
  Src << LuaMeasure << Prelude << "io.write(string.format('%.9e', measure(function()\n" << Body << "end)))\n";
  std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("corvane-script-bench-" + std::to_string(getpid()) + ".lua");
  std::ofstream(File) << Src.str();
  double Seconds = 0;
  std::string Command = "lua5.4 '" + File.string() + "'";
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    if (std::fscanf(Pipe, "%lf", &Seconds) != 1) Seconds = 0;
    pclose(Pipe);
  }
  std::filesystem::remove(File);
  return Seconds;
}

void PrintLine(const std::string& Name, double Items, double Seconds, double Baseline)
{
  std::printf("%-40s %12.0f items/s  baseline %12.0f items/s  ratio=%.2f\n", Name.c_str(), Items / Seconds,
              Items / Baseline, Seconds / Baseline);
  std::fflush(stdout);
}

int NoLua()
{
  std::fprintf(stderr, "lua5.4 did not run the baseline (is Debian's lua5.4 installed?)\n");
  return 1;
}

}  // namespace

// An argument runs only the cases whose name contains it (for profiling one case).
int main(int argc, char** argv)
{
  const std::string Only = argc > 1 ? argv[1] : "";
  InitializeScriptUnits();
  RegisterFunc("BenchMakeArray", MakeArray, {pkValue});
  RegisterFunc("BenchArrayItem", ArrayItem, {pkValue, pkValue});

  std::string LongScript, LongLua;
  int LongLines = 0;
  MakeLongUnits(LongScript, LongLua, LongLines);
  try {
    for (const TProgramCase& C : Cases) {
      if (std::string(C.Name).find(Only) == std::string::npos) continue;
      std::unique_ptr<TBinProg> Program = LoadScript(C.Script);
      // The two sides take turns, three times each, and each keeps its best time: a burst of load on the
      // shared machine then touches neither side's figure alone.
      double Seconds = 0, Lua = 0;
      for (int Turn = 0; Turn < 3; ++Turn) {
        const double S = bench::SecondsPerCall<bench::ProcessCpuClock>([&] { Program->Run(); });
        const double L = LuaSecondsPerCall("", C.Lua);
        if (L <= 0) return NoLua();
        Seconds = Turn == 0 ? S : std::min(Seconds, S);
        Lua = Turn == 0 ? L : std::min(Lua, L);
      }
      PrintLine(std::string("script vs lua: ") + C.Name, double(C.Items), Seconds, Lua);
    }
    if (!Only.empty()) return 0;
    double Compile = 0, Lua = 0;
    for (int Turn = 0; Turn < 3; ++Turn) {
      const double S =
          bench::SecondsPerCall<bench::ProcessCpuClock>([&] { bench::Keep(CompileScript(LongScript)); });
      const double L =
          LuaSecondsPerCall("local long = " + LuaString(LongLua) + "\n", "return assert(load(long))\n");
      if (L <= 0) return NoLua();
      Compile = Turn == 0 ? S : std::min(Compile, S);
      Lua = Turn == 0 ? L : std::min(Lua, L);
    }
    std::printf("%-40s %12.0f lines/s  baseline %12.0f lines/s  ratio=%.2f\n",
                ("compile a " + std::to_string(LongLines) + "-line unit").c_str(), LongLines / Compile,
                LongLines / Lua, Compile / Lua);
  } catch (const Exception& E) {
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.Message().c_str());
    return 1;
  }
  return 0;
}
