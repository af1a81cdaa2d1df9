#include "editor/ocstringClipboard.h"

#include <cstring>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/WinUtils.h"

namespace {
const char* const SCannotOpenClipboard = "Cannot open clipboard";
constexpr int OpenTries = 20;
constexpr DWORD OpenRetryDelay = 50;  // milliseconds

// The program's hidden window owns what the editor puts on the clipboard.
HWND OwnerWindow() { return Application ? Application->Handle() : nullptr; }

class TWindowsMemoClipboard : public IMemoClipboard {
public:
  String GetText() override
  {
    TClipboardOpen Open(nullptr);
    HANDLE Data = GetClipboardData(CF_UNICODETEXT);
    if (!Data) return String();
    const auto* Text = static_cast<const wchar_t*>(GlobalLock(Data));
    if (!Text) return String();
    // Another program's data need not end in a zero within its block.
    const size_t Size = GlobalSize(Data) / sizeof(wchar_t);
    size_t Length = 0;
    while (Length < Size && Text[Length]) ++Length;
    String Result = FromWide(Text, Length);
    GlobalUnlock(Data);
    return Result;
  }

  void SetText(const String& Text) override
  {
    const std::wstring Wide = ToWide(Text);
    const size_t Size = (Wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
    if (!Memory) RaiseLastOSError();
    TScopeExit Undo([&] { GlobalFree(Memory); });
    void* Bytes = GlobalLock(Memory);
    if (!Bytes) RaiseLastOSError();
    std::memcpy(Bytes, Wide.c_str(), Size);
    GlobalUnlock(Memory);
    TClipboardOpen Open(OwnerWindow());
    Win32Check(EmptyClipboard());
    Win32Check(SetClipboardData(CF_UNICODETEXT, Memory));  // the clipboard owns the memory from here on
    Undo.Dismiss();
  }

  void Clear() override
  {
    TClipboardOpen Open(OwnerWindow());
    Win32Check(EmptyClipboard());
  }

  bool OwnedByApplication() override
  {
    HWND Owner = GetClipboardOwner();
    DWORD Process = 0;
    return Owner && GetWindowThreadProcessId(Owner, &Process) && Process == GetCurrentProcessId();
  }
};

TWindowsMemoClipboard WindowsClipboard;
}  // namespace

TClipboardOpen::TClipboardOpen(HWND Owner)
{
  for (int Try = 1; !OpenClipboard(Owner); ++Try) {
    if (Try == OpenTries) throw Exception(SCannotOpenClipboard);
    Sleep(OpenRetryDelay);
  }
}

void InstallWindowsMemoClipboard() { SetMemoClipboard(&WindowsClipboard); }

void RemoveWindowsMemoClipboard()
{
  if (&MemoClipboard() == &WindowsClipboard) SetMemoClipboard(nullptr);
}
