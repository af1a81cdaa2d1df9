#pragma once
// What the menus and ExtCtrls tests share: a message loop through the application with a deadline, the
// desktop input lock the controls tests use, real input, and pixels read back from a window or the screen.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"

namespace WidgetsTesting {

inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 3000)
{
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    Application->ProcessMessages();
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void Pump(int Ms = 30) { PumpUntil([] { return false; }, Ms); }

// The mouse and keyboard belong to one test at a time across the test programs (the controls tests' lock).
class TDesktopInputLock {
public:
  TDesktopInputLock() : FMutex(CreateMutexW(nullptr, FALSE, L"CorvaneTestDesktopInput"))
  {
    if (FMutex) WaitForSingleObject(FMutex, 100000);
  }
  ~TDesktopInputLock()
  {
    if (!FMutex) return;
    ReleaseMutex(FMutex);
    CloseHandle(FMutex);
  }
  TDesktopInputLock(const TDesktopInputLock&) = delete;
  TDesktopInputLock& operator=(const TDesktopInputLock&) = delete;

private:
  HANDLE FMutex;
};

inline void SendKey(WORD VirtualKey, bool Up)
{
  INPUT In{};
  In.type = INPUT_KEYBOARD;
  In.ki.wVk = VirtualKey;
  In.ki.wScan = WORD(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
  In.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &In, sizeof In);
}

// Queues a move of the mouse to ScreenPos without handling it yet.
inline void SendMouseMove(TPoint ScreenPos)
{
  SetCursorPos(ScreenPos.X, ScreenPos.Y);
  INPUT Move{};
  Move.type = INPUT_MOUSE;
  Move.mi.dx = LONG(ScreenPos.X * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  Move.mi.dy = LONG(ScreenPos.Y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  Move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &Move, sizeof Move);
}

inline void MoveMouseTo(TPoint ScreenPos)
{
  SendMouseMove(ScreenPos);
  Pump(20);
}

// Queues a button going down or up (MOUSEEVENTF_LEFTDOWN, ...).
inline void SendMouseButton(DWORD Flags)
{
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.dwFlags = Flags;
  SendInput(1, &In, sizeof In);
}

inline void MouseButtonAt(TPoint ScreenPos, DWORD DownFlag, DWORD UpFlag)
{
  MoveMouseTo(ScreenPos);
  SendMouseButton(DownFlag);
  SendMouseButton(UpFlag);
}

// Shows Form in front with the focus; false when it did not come.
inline bool ShowActive(TCustomForm* Form)
{
  Form->Show();
  for (int Attempt = 0; Attempt < 10; ++Attempt) {
    SetForegroundWindow(Form->Handle());
    if (PumpUntil([&] { return GetForegroundWindow() == Form->Handle() && GetFocus() != nullptr; }, 300)) {
      Pump(50);
      return true;
    }
  }
  return false;
}

// The colour of a pixel of Wnd's client area, as shown.
inline COLORREF PixelAt(HWND Wnd, int X, int Y)
{
  HDC DC = GetDC(Wnd);
  COLORREF Result = GetPixel(DC, X, Y);
  ReleaseDC(Wnd, DC);
  return Result;
}

// Wnd with its frame as the screen shows it, 32 bits a pixel (the common controls paint into no other DC).
inline void CaptureFromScreen(HWND Wnd, TBitmap& Image)
{
  RECT Bounds{};
  GetWindowRect(Wnd, &Bounds);
  Image.SetPixelFormat(pf32bit);
  Image.SetSize(Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
  HDC Screen = GetDC(nullptr);
  BitBlt(Image.Canvas()->Handle(), 0, 0, Image.Width(), Image.Height(), Screen, Bounds.left, Bounds.top, SRCCOPY);
  ReleaseDC(nullptr, Screen);
}

inline std::string ReadFile(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Text with CR LF line ends made LF.
inline String Unix(String S)
{
  std::erase(S, '\r');
  return S;
}

// The text of the form file at Path with LF line ends (the fixtures are kept with CR LF or LF).
inline String FixtureText(const std::string& Path) { return Unix(ReadFile(Path)); }

// Root in the text form as the writer gives it, with LF line ends.
inline String WrittenText(TComponent* Root)
{
  TMemoryStream Binary;
  Binary.WriteComponent(Root);
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  return Unix(Text.DataString());
}

// What an open menu shows, taken by a timer while the menu loop runs: the menu window's pixels and its
// items' rectangles within them. The menu is closed then, so a menu that never opened fails the test and
// one that opened never hangs it.
class TMenuShot {
public:
  TMenuShot(HMENU Menu, UINT Ms) : FMenu(Menu), FTimer(SetTimer(nullptr, 0, Ms, &Fire)) { Current = this; }
  ~TMenuShot()
  {
    KillTimer(nullptr, FTimer);
    Current = nullptr;
  }
  TMenuShot(const TMenuShot&) = delete;
  TMenuShot& operator=(const TMenuShot&) = delete;

  bool Taken = false;
  TBitmap Image;
  std::vector<TRect> Items;

  // The pixels of Color in R: how many, and the box around them (empty when none).
  Integer Count(const TRect& R, TColor Color, TRect* Box = nullptr)
  {
    Integer Result = 0;
    TRect Around{R.Right, R.Bottom, -1, -1};
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X)
        if (Image.Canvas()->Pixels(X, Y) == ColorToRGB(Color)) {
          ++Result;
          Around = {std::min(Around.Left, X), std::min(Around.Top, Y), std::max(Around.Right, X + 1),
                    std::max(Around.Bottom, Y + 1)};
        }
    if (Box) *Box = Result ? Around : TRect{};
    return Result;
  }

private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
  {
    TMenuShot* Shot = Current;
    HWND Wnd = FindWindowW(L"#32768", nullptr);
    if (Shot && !Shot->Taken && Wnd && IsWindowVisible(Wnd)) {
      Shot->Taken = true;
      CaptureFromScreen(Wnd, Shot->Image);
      RECT Bounds{};
      GetWindowRect(Wnd, &Bounds);
      for (int I = 0; I < GetMenuItemCount(Shot->FMenu); ++I) {
        RECT R{};
        GetMenuItemRect(nullptr, Shot->FMenu, UINT(I), &R);
        Shot->Items.push_back({R.left - Bounds.left, R.top - Bounds.top, R.right - Bounds.left, R.bottom - Bounds.top});
      }
    }
    EndMenu();
  }

  static inline TMenuShot* Current = nullptr;
  HMENU FMenu;
  UINT_PTR FTimer;
};

}  // namespace WidgetsTesting
