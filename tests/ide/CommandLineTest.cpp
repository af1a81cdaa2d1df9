// corvane.exe as a user starts it, a process of its own: two form files and, between them, an argument naming
// no file. The main window shows with both forms and nothing to answer; closed, it ends without a question.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TWindowSeen {
  HWND Wnd;
  std::wstring Class, Text;
};

// The visible top-level windows of the process.
std::vector<TWindowSeen> VisibleWindowsOf(DWORD Process)
{
  struct TSearch {
    DWORD Process;
    std::vector<TWindowSeen> Found;
  } Search{Process, {}};
  EnumWindows(
      [](HWND Wnd, LPARAM Param) -> BOOL {
        auto& S = *reinterpret_cast<TSearch*>(Param);
        DWORD Pid = 0;
        GetWindowThreadProcessId(Wnd, &Pid);
        if (Pid != S.Process || !IsWindowVisible(Wnd)) return TRUE;
        wchar_t Class[128] = {}, Text[256] = {};
        GetClassNameW(Wnd, Class, 128);
        GetWindowTextW(Wnd, Text, 256);
        S.Found.push_back({Wnd, Class, Text});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

const TWindowSeen* Find(const std::vector<TWindowSeen>& Windows, const std::wstring& Text)
{
  for (const TWindowSeen& W : Windows)
    if (W.Text == Text) return &W;
  return nullptr;
}

std::string Describe(const std::vector<TWindowSeen>& Windows)
{
  std::string Out;
  for (const TWindowSeen& W : Windows)
    Out += "  " + fs::path(W.Class).string() + " \"" + fs::path(W.Text).string() + "\"\n";
  return Out;
}

// The running program, ended by force when the test leaves it running.
class TRunningProgram {
public:
  explicit TRunningProgram(std::wstring CommandLine)
  {
    STARTUPINFOW Start{};
    Start.cb = sizeof Start;
    Started = CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start,
                             &Process) != FALSE;
  }
  ~TRunningProgram()
  {
    if (!Started) return;
    if (WaitForSingleObject(Process.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(Process.hProcess, 1);
      WaitForSingleObject(Process.hProcess, 10000);
    }
    CloseHandle(Process.hProcess);
    CloseHandle(Process.hThread);
  }
  // The program's windows once Done says they are complete, or as they are after a minute.
  template <class TDone>
  std::vector<TWindowSeen> WaitForWindows(TDone Done)
  {
    std::vector<TWindowSeen> Windows;
    const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < Limit && WaitForSingleObject(Process.hProcess, 0) != WAIT_OBJECT_0) {
      Windows = VisibleWindowsOf(Process.dwProcessId);
      if (Done(Windows)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Windows;
  }

  bool Started = false;
  PROCESS_INFORMATION Process{};
};

std::wstring Quoted(const std::string& Path) { return L"\"" + fs::u8path(Path).wstring() + L"\""; }

}  // namespace

TEST(CorvaneProgram, OpensTheFormsNamedOnItsCommandLineAndClosesWithoutAQuestion)
{
  const std::string Dir = ScratchDir();
  const std::string Standard = SourcePath("tests/platform/classes/dfm/dfm-standard/");
  const std::string A = Dir + "\\a.dfm", Missing = Dir + "\\missing.dfm", B = Dir + "\\b.dfm";
  fs::copy_file(fs::u8path(Standard + "jvcl_install_JVCLInstall_FrmCompileMessages.dfm"), fs::u8path(A));
  fs::copy_file(fs::u8path(Standard + "jvcl_run_JvPatchForm.dfm"), fs::u8path(B));
  auto Text = [](const std::string& Path) {
    std::ifstream In(fs::u8path(Path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  const std::string TextA = Text(A), TextB = Text(B);

  TRunningProgram Corvane(Quoted(ProgramPath(CORVANE_EXE)) + L" " + Quoted(A) + L" " + Quoted(Missing) + L" " +
                          Quoted(B));
  ASSERT_TRUE(Corvane.Started) << "corvane.exe did not start";
  const auto Ready = [](const std::vector<TWindowSeen>& W) {
    return Find(W, L"Corvane Report") && Find(W, L"Compiler Messages") && Find(W, L"Patcher Editor");
  };
  std::vector<TWindowSeen> Windows = Corvane.WaitForWindows(Ready);
  ASSERT_TRUE(Ready(Windows)) << "the windows shown:\n" << Describe(Windows);
  const TWindowSeen* Main = Find(Windows, L"Corvane Report");
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->Class, L"TMainForm");
  EXPECT_NE(Find(Windows, L"Object Inspector"), nullptr) << Describe(Windows);
  // The splash is gone, and no message or question stands among the windows.
  for (const TWindowSeen& W : Windows)
    EXPECT_TRUE(W.Class != L"#32770" && W.Class != L"TMessageForm" && W.Class != L"TAboutForm")
        << "shown:\n" << Describe(Windows);
  EXPECT_FALSE(fs::exists(fs::u8path(Missing)));

  // Nothing changed, nothing to ask: the program ends.
  PostMessageW(Main->Wnd, WM_CLOSE, 0, 0);
  const DWORD Ended = WaitForSingleObject(Corvane.Process.hProcess, 60000);
  EXPECT_EQ(Ended, WAIT_OBJECT_0) << "still running, showing:\n" << Describe(VisibleWindowsOf(Corvane.Process.dwProcessId));
  DWORD Code = 1;
  GetExitCodeProcess(Corvane.Process.hProcess, &Code);
  EXPECT_EQ(Code, 0u);
  EXPECT_EQ(Text(A), TextA);
  EXPECT_EQ(Text(B), TextB);
  EXPECT_FALSE(fs::exists(fs::u8path(Dir + "\\a.~df")));
}
