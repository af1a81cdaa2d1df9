// The environment's start-up: from CreateProcess until corvane.exe's main window is visible and answers a
// sent WM_NULL, the median of several starts, against a trivial Win32 program (this program started with
// --trivial) that shows one window, measured alike under the same wineserver. ratio = corvane / trivial.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Starts = 7;
const wchar_t* const TrivialClass = L"CorvaneStartupTrivial";

LRESULT CALLBACK TrivialProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
  if (Msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Wnd, Msg, W, L);
}

int RunTrivial()
{
  WNDCLASSW Class{};
  Class.lpfnWndProc = TrivialProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  Class.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  Class.lpszClassName = TrivialClass;
  RegisterClassW(&Class);
  HWND Wnd = CreateWindowExW(0, TrivialClass, L"Trivial", WS_OVERLAPPEDWINDOW, 0, 0, 509, 154, nullptr, nullptr,
                             Class.hInstance, nullptr);
  ShowWindow(Wnd, SW_SHOWNORMAL);
  UpdateWindow(Wnd);
  MSG Msg;
  while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  return 0;
}

struct TSearch {
  DWORD Process;
  const wchar_t* Class;
  HWND Found;
};

BOOL CALLBACK FindWindowOf(HWND Wnd, LPARAM Data)
{
  auto& S = *reinterpret_cast<TSearch*>(Data);
  DWORD Process = 0;
  GetWindowThreadProcessId(Wnd, &Process);
  wchar_t Class[64] = {};
  GetClassNameW(Wnd, Class, 64);
  if (Process != S.Process || !IsWindowVisible(Wnd) || wcscmp(Class, S.Class) != 0) return TRUE;
  S.Found = Wnd;
  return FALSE;
}

// Seconds from CreateProcess until the process's visible window of class WindowClass answers WM_NULL;
// negative when it never does within a minute.
double TimeStart(const std::wstring& CommandLine, const wchar_t* WindowClass)
{
  std::wstring Line = CommandLine;
  STARTUPINFOW Info{};
  Info.cb = sizeof Info;
  PROCESS_INFORMATION Process{};
  const auto Start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Info, &Process))
    return -1;
  double Seconds = -1;
  for (;;) {
    const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Elapsed > 60 || WaitForSingleObject(Process.hProcess, 0) == WAIT_OBJECT_0) break;
    TSearch S{Process.dwProcessId, WindowClass, nullptr};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&S));
    DWORD_PTR Result = 0;
    if (S.Found && SendMessageTimeoutW(S.Found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &Result)) {
      Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
      break;
    }
    Sleep(1);
  }
  TerminateProcess(Process.hProcess, 0);
  WaitForSingleObject(Process.hProcess, 10000);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return Seconds;
}

double Median(const std::wstring& CommandLine, const wchar_t* WindowClass)
{
  std::vector<double> Times;
  for (int I = 0; I < Starts; ++I) {
    const double T = TimeStart(CommandLine, WindowClass);
    if (T < 0) return -1;
    Times.push_back(T);
  }
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
  if (argc > 1 && std::wstring(argv[1]) == L"--trivial") return RunTrivial();
  wchar_t Self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, Self, MAX_PATH);
  std::wstring Corvane = Self;
  Corvane = Corvane.substr(0, Corvane.find_last_of(L"\\/") + 1) + L"corvane.exe";
  // One start of each first, so that neither side pays for loading the files from disk alone.
  TimeStart(L"\"" + Corvane + L"\"", L"TMainForm");
  TimeStart(L"\"" + std::wstring(Self) + L"\" --trivial", TrivialClass);
  const double C = Median(L"\"" + Corvane + L"\"", L"TMainForm");
  const double T = Median(L"\"" + std::wstring(Self) + L"\" --trivial", TrivialClass);
  if (C < 0 || T < 0) {
    std::printf("startup: %s never showed its window\n", C < 0 ? "corvane.exe" : "the trivial program");
    return 1;
  }
  std::printf("%-40s %8.3f s  baseline %8.3f s  ratio=%.2f\n", "start until the main window answers", C, T, C / T);
  return 0;
}
