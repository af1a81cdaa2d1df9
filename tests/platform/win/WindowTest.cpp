/*
 * Checks the Win32 helpers against the live system: a probe window answers messages and holds a
 * title, while the last two tests need no window. WindowTest makes a fresh window for each of its
 * tests, and ProbeProc turns the probe message into a number the test can predict.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

namespace {
constexpr UINT WM_PROBE = WM_USER + 7;

LRESULT CALLBACK ProbeProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  if (Msg == WM_PROBE) return LRESULT(WParam * 2 + LParam);
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

// A top-level window of a class of its own, destroyed with the fixture.
class WindowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    WNDCLASSW Class{};
    Class.lpfnWndProc = ProbeProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"CorvaneProbe";
    RegisterClassW(&Class);  // already registered by an earlier test: fine
    Wnd = CreateWindowExW(0, L"CorvaneProbe", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(Wnd, nullptr);
  }
  void TearDown() override
  {
    // TearDown runs even after the ASSERT in SetUp has failed, when Wnd is still null.
    if (Wnd) DestroyWindow(Wnd);
  }
  HWND Wnd = nullptr;
};
}  // namespace

TEST_F(WindowTest, SentMessageReachesTheWindowProcedureAndReturnsItsAnswer)
{
  // A send within one thread calls ProbeProc directly: 20 * 2 + 2 = 42. The posted message waits
  // in the queue until it is fetched and dispatched: 1 * 2 + 1 = 3.
  EXPECT_EQ(SendMessageW(Wnd, WM_PROBE, 20, 2), 42);
  PostMessageW(Wnd, WM_PROBE, 1, 1);
  MSG Msg;
  ASSERT_TRUE(PeekMessageW(&Msg, Wnd, WM_PROBE, WM_PROBE, PM_REMOVE));
  EXPECT_EQ(DispatchMessageW(&Msg), 3);
}

TEST_F(WindowTest, WindowTextCrossesTheApiBoundaryAsUtf8)
{
  const String Title = "Größe – Ωμέγα 日本";
  ASSERT_TRUE(SetWindowTextW(Wnd, ToWide(Title).c_str()));
  wchar_t Buffer[64];
  // Len leaves out the terminating null, so FromWide gets the title's characters alone.
  int Len = GetWindowTextW(Wnd, Buffer, 64);
  EXPECT_EQ(FromWide(Buffer, size_t(Len)), Title);
}

TEST(OSErrors, RaiseLastOSErrorCarriesTheCodeAndTheSystemText)
{
  SetLastError(ERROR_FILE_NOT_FOUND);
  try {
    RaiseLastOSError();
    FAIL() << "no exception";
  } catch (const EOSError& E) {
    EXPECT_EQ(E.ErrorCode, Cardinal(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(E.Message().rfind("System Error.  Code: 2.\n", 0), 0u) << E.Message();
    // Strictly longer, so some text must follow the code, whatever the system's language.
    EXPECT_GT(E.Message().size(), String("System Error.  Code: 2.\n").size());
  }
  EXPECT_THROW(Win32Check(FALSE), EOSError);
}

TEST(CommandLine, ParamStrZeroIsTheRunningProgram)
{
  InitCommandLineFromWindows();
  EXPECT_TRUE(SameText(ExtractFileExt(ParamStr(0)), ".exe")) << ParamStr(0);
  EXPECT_GE(ParamCount(), 0);
}
