// The editor's clipboard on the Windows clipboard, installed by the editor's start-up: the text model's copy
// read back with the Windows API, text put there by another program pasted, and a clipboard held by someone
// else for a moment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "EditorTestSupport.h"
#include "editor/EditorStartup.h"
#include "editor/ocstringClipboard.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

using namespace EditorTest;
using WidgetsTesting::PumpUntil;

namespace {

// What the other program copies.
const wchar_t OtherText[] = L"caf\u00e9\tau lait\r\n\u20ac 2";

class WindowsMemoClipboard : public ::testing::Test {
protected:
  TUnitsStarted Units{EditorUnits()};
  void SetUp() override
  {
    OverwriteMode = false;
    ClipboardIsColumnBlock = false;
  }
};

// The clipboard's text as CF_UNICODETEXT, read with the Windows API.
std::wstring SystemClipboardText()
{
  TClipboardOpen Open(nullptr);
  HANDLE Data = GetClipboardData(CF_UNICODETEXT);
  if (!Data) return L"<none>";
  std::wstring Text = static_cast<const wchar_t*>(GlobalLock(Data));
  GlobalUnlock(Data);
  return Text;
}

DWORD OwnerProcess()
{
  DWORD Process = 0;
  if (HWND Owner = GetClipboardOwner()) GetWindowThreadProcessId(Owner, &Process);
  return Process;
}

// Events shared with the other program, named after its process.
HANDLE OtherProgramEvent(const wchar_t* Name, DWORD Process)
{
  return CreateEventW(nullptr, TRUE, FALSE, (std::wstring(Name) + std::to_wstring(Process)).c_str());
}

}  // namespace

// The other program, run as a process of its own by the paste test: a window of its own owns the text it puts
// on the clipboard; it stays until the test is done with it.
TEST(WindowsMemoClipboardOtherProgram, DISABLED_Copy)
{
  HANDLE Ready = OtherProgramEvent(L"CorvaneClipboardReady", GetCurrentProcessId());
  HANDLE Done = OtherProgramEvent(L"CorvaneClipboardDone", GetCurrentProcessId());
  HWND Window = CreateWindowExW(0, L"STATIC", L"other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(Window);
  {
    TClipboardOpen Open(Window);
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, sizeof OtherText);
    std::memcpy(GlobalLock(Memory), OtherText, sizeof OtherText);
    GlobalUnlock(Memory);
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Memory));
  }
  SetEvent(Ready);
  PumpUntil([&] { return WaitForSingleObject(Done, 0) == WAIT_OBJECT_0; }, 30000);
  DestroyWindow(Window);
}

TEST_F(WindowsMemoClipboard, CopyPutsUnicodeTextWithCrLfOnTheSystemClipboard)
{
  auto Source = MakeSource("\xc3\xbc" "ber alles\n  zw\xc3\xb6lf \xe2\x82\xac\nend");  // über alles, zwölf €
  Source->SetSelection(smStream, 1, 0, 2, 2);
  Source->CopyToClipboard();
  EXPECT_EQ(SystemClipboardText(), L"ber alles\r\n  zw\u00f6lf \u20ac\r\nen");
  EXPECT_EQ(OwnerProcess(), GetCurrentProcessId());
  EXPECT_TRUE(MemoClipboard().OwnedByApplication());
  EXPECT_FALSE(ClipboardIsColumnBlock);

  // A column block stays one when pasted from the clipboard it went to.
  Source->SetSelection(smColumn, 2, 0, 3, 1);
  Source->CopyToClipboard();
  EXPECT_EQ(SystemClipboardText(), L"er\r\nzw");
  EXPECT_TRUE(ClipboardIsColumnBlock);
  Source->MoveCursorTo(0, 2);
  Source->PasteFromClipboard();
  EXPECT_TRUE(ClipboardIsColumnBlock);
  EXPECT_EQ(TextOf(*Source), "\xc3\xbc" "ber alles\n  zw\xc3\xb6lf \xe2\x82\xac\nerend\nzw");
  EXPECT_EQ(Source->SelectionMode(), smColumn);

  // Without a selection and with soForceCutCopy, copying empties the clipboard.
  Source->SetSelectionMode(smNone);
  Source->CopyToClipboard();
  EXPECT_EQ(SystemClipboardText(), L"<none>");
  EXPECT_EQ(MemoClipboard().GetText(), "");
}

TEST_F(WindowsMemoClipboard, TextFromAnotherProgramPastesAsLines)
{
  auto Source = MakeSource("ab\ncd\nef");
  Source->SetSelection(smColumn, 0, 0, 0, 1);
  Source->CopyToClipboard();
  ASSERT_TRUE(ClipboardIsColumnBlock);

  HANDLE Other = StartThisTestProgram("WindowsMemoClipboardOtherProgram.*");
  ASSERT_TRUE(Other);
  const DWORD OtherProcess = GetProcessId(Other);
  HANDLE Ready = OtherProgramEvent(L"CorvaneClipboardReady", OtherProcess);
  HANDLE Done = OtherProgramEvent(L"CorvaneClipboardDone", OtherProcess);
  // Our window gives up the clipboard to the other program's while we wait.
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(Ready, 0) == WAIT_OBJECT_0; }, 30000));

  EXPECT_EQ(OwnerProcess(), OtherProcess);
  EXPECT_FALSE(MemoClipboard().OwnedByApplication());
  Source->MoveCursorTo(1, 2);
  Source->PasteFromClipboard();
  EXPECT_FALSE(ClipboardIsColumnBlock);
  EXPECT_EQ(TextOf(*Source), "ab\ncd\necaf\xc3\xa9    au lait\n\xe2\x82\xac 2f");
  EXPECT_EQ(Source->SelectionMode(), smStream);

  SetEvent(Done);
  EXPECT_EQ(WaitForSingleObject(Other, 30000), WAIT_OBJECT_0);
  DWORD ExitCode = 1;
  GetExitCodeProcess(Other, &ExitCode);
  EXPECT_EQ(ExitCode, 0u);
  for (HANDLE H : {Ready, Done, Other}) CloseHandle(H);
}

// Opening is tried again while another thread holds the clipboard; one that keeps it gives a clear error and
// leaves the clipboard and the column-block flag as they were.
TEST_F(WindowsMemoClipboard, OpeningWaitsForAHolderAndFailsClearlyWhenItKeepsTheClipboard)
{
  auto Source = MakeSource("one\ntwo");
  auto Hold = [](int Ms, HANDLE Held) {
    return std::thread([=] {
      if (!OpenClipboard(nullptr)) return;
      SetEvent(Held);
      Sleep(DWORD(Ms));
      CloseClipboard();
    });
  };
  HANDLE Held = CreateEventW(nullptr, FALSE, FALSE, nullptr);

  std::thread Brief = Hold(300, Held);
  ASSERT_EQ(WaitForSingleObject(Held, 10000), WAIT_OBJECT_0);
  Source->SetSelection(smStream, 0, 0, 3, 0);
  Source->CopyToClipboard();
  Brief.join();
  EXPECT_EQ(SystemClipboardText(), L"one");

  std::thread Long = Hold(2000, Held);
  ASSERT_EQ(WaitForSingleObject(Held, 10000), WAIT_OBJECT_0);
  Source->SetSelection(smColumn, 0, 1, 1, 1);
  try {
    Source->CopyToClipboard();
    ADD_FAILURE() << "copied while another thread held the clipboard";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot open clipboard");
  }
  Long.join();
  EXPECT_FALSE(ClipboardIsColumnBlock);
  EXPECT_EQ(SystemClipboardText(), L"one");
  CloseHandle(Held);
}
