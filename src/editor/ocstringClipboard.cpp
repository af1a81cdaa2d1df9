/*
 * Sends the editor's clipboard calls to the Windows clipboard through one adapter object that
 * lives as long as the program and is installed and removed by its address.
 */
#include "editor/ocstringClipboard.h"


namespace {
class TWindowsMemoClipboard : public IMemoClipboard {
public:
  String GetText() override { return Clipboard()->AsText(); }
  void SetText(const String& Text) override { Clipboard()->SetAsText(Text); }
  void Clear() override { Clipboard()->Clear(); }

  bool OwnedByApplication() override
  {
    HWND Owner = GetClipboardOwner();
    DWORD Process = 0;
    return Owner && GetWindowThreadProcessId(Owner, &Process) && Process == GetCurrentProcessId();
  }
};

TWindowsMemoClipboard WindowsClipboard;
}  // namespace

void InstallWindowsMemoClipboard() { SetMemoClipboard(&WindowsClipboard); }

void RemoveWindowsMemoClipboard()
{
  // A clipboard that was installed after this one stays in place.
  if (&MemoClipboard() == &WindowsClipboard) SetMemoClipboard(nullptr);
}
