// Corvane Report: the program's entry. Until the environment is built it shows an empty main window
// titled "Corvane Report" and runs the message loop.
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

namespace {
const wchar_t MainWindowClass[] = L"TCorvaneMainWindow";

LRESULT CALLBACK MainWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  if (Msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

HWND CreateMainWindow(HINSTANCE Instance, int Show)
{
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof(Class);
  Class.lpfnWndProc = MainWindowProc;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  Class.lpszClassName = MainWindowClass;
  Win32Check(RegisterClassExW(&Class));
  HWND Wnd = Win32Check(CreateWindowExW(0, MainWindowClass, L"Corvane Report", WS_OVERLAPPEDWINDOW,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 800, 560, nullptr, nullptr,
                                        Instance, nullptr));
  ShowWindow(Wnd, Show);
  UpdateWindow(Wnd);
  return Wnd;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show)
{
  try {
    InitCommandLineFromWindows();
    CreateMainWindow(Instance, Show);
    MSG Msg;
    while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
    return int(Msg.wParam);
  } catch (const Exception& E) {
    MessageBoxW(nullptr, ToWide(E.Message()).c_str(), L"Corvane Report", MB_OK | MB_ICONERROR);
    return 1;
  }
}
