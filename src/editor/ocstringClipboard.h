#pragma once
// The source editor's clipboard on the Windows clipboard: the text travels as CF_UNICODETEXT, its line ends
// as the editor gives them (CR LF); the text belongs to this program when the clipboard's owner window is
// one of its windows. Windows only.
#include "editor/ocstring.h"
#include "platform/controls/Clipbrd.h"

// Makes the Windows clipboard the editor's (SetMemoClipboard); the editor's own again, when it is still the
// one installed.
void InstallWindowsMemoClipboard();
void RemoveWindowsMemoClipboard();
