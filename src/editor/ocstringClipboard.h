#pragma once
// The source editor's clipboard on the Windows clipboard: the text travels as CF_UNICODETEXT, its line ends
// as the editor gives them (CR LF); the text belongs to this program when the clipboard's owner window is
// one of its windows. Windows only.
#include "editor/ocstring.h"
#include "platform/win/WinApi.h"

// The clipboard open for the life of the object. Another program (Wine's bridge to the X selection, say) may
// hold it for a moment, so opening is tried again for a second before Exception "Cannot open clipboard".
// Owner (may be nullptr) becomes the clipboard's owner when it is emptied.
class TClipboardOpen {
public:
  explicit TClipboardOpen(HWND Owner);
  ~TClipboardOpen() { CloseClipboard(); }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

// Makes the Windows clipboard the editor's (SetMemoClipboard); the editor's own again, when it is still the
// one installed.
void InstallWindowsMemoClipboard();
void RemoveWindowsMemoClipboard();
