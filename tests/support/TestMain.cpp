#include "support/TestSupport.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

// The units' initialisation, as the program's entry runs it (platform/rtl/Startup.h), in the test
// programs whose build links it (CORVANE_TEST_UNITS): in the Windows build the whole platform list, in the
// native build its portable part.
#ifdef CORVANE_TEST_UNITS
#include "platform/controls/PlatformUnits.h"
#ifdef _WIN32
#include "platform/controls/Dialogs.h"
#endif
#endif

namespace {
std::filesystem::path ScratchRoot;
std::atomic<int> ScratchCount{0};
}  // namespace

std::string ProgramPath(const std::string& Path)
{
#ifdef _WIN32
  if (!Path.empty() && Path[0] == '/') {
    std::string Result = "Z:" + Path;
    std::replace(Result.begin(), Result.end(), '/', '\\');
    return Result;
  }
#endif
  return Path;
}

std::string SourcePath(const std::string& RelativeToRoot)
{
  return ProgramPath(std::string(CORVANE_SOURCE_ROOT) + "/" + RelativeToRoot);
}

std::string ScratchDir()
{
  if (ScratchRoot.empty()) {
    ScratchRoot = std::filesystem::temp_directory_path() /
                  ("corvane-test-" + std::to_string(static_cast<unsigned>(std::random_device{}())));
  }
  auto Dir = ScratchRoot / std::to_string(++ScratchCount);
  std::filesystem::create_directories(Dir);
  return Dir.string();
}

#ifdef _WIN32
void* StartThisTestProgram(const std::string& Filter)
{
  wchar_t Exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  std::wstring CommandLine = L"\"" + std::wstring(Exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                             std::wstring(Filter.begin(), Filter.end());
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Process))
    return nullptr;
  CloseHandle(Process.hThread);
  return Process.hProcess;
}

long RunThisTestProgram(const std::string& Filter)
{
  HANDLE Process = StartThisTestProgram(Filter);
  if (!Process) return -1;
  DWORD Code = DWORD(-1);
  if (WaitForSingleObject(Process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(Process, &Code);
  else TerminateProcess(Process, Code);
  CloseHandle(Process);
  return long(Code);
}
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
  // A crashing test ends with a failure, never with a dialog waiting for a click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
#endif
  SetCommandLine(std::vector<String>(argv, argv + argc));
  ::testing::InitGoogleTest(&argc, argv);
#ifdef CORVANE_TEST_UNITS
#ifdef _WIN32
  // No test waits for a human: a question no test scripted fails (an exception) instead of showing a
  // window. A test that means to show one installs the desktop service itself.
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop(NoHuman);
#endif
  TUnitsStarted Units({PlatformUnits()});
#endif
  int Result = RUN_ALL_TESTS();
  if (!ScratchRoot.empty()) {
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchRoot, Ignored);
  }
  return Result;
}
