#pragma once
// Unit ResWrite: writes one resource's data back into a program or library, on either road: the system's
// resource-update functions (on the NT platform) or our rewrite of the resource section (ResWritePE.h).
// Both roads share one frame: the file must open for writing (a running program or a read-only file does
// not), our reader must find the key, the result is read back and checked, and only then does it replace
// the file through a temporary file, the old one kept as its backup (probe.~ex). Windows only.
#include <string>

#include "ide/ResWritePE.h"
#include "platform/win/WinApi.h"

// Puts Size bytes at Data into FileName as the resource Key, by Win32Platform's road. Raises
// ResWritePE::EResourceFile with the message and its "\r\nError code : %d" line, or the save's own error,
// the file as it was.
void WriteResource(const String& FileName, const ResWritePE::TResKey& Key, const void* Data, Integer Size);

// Key's type or name as the resource functions take it: a string or MAKEINTRESOURCEW (Buffer keeps the string).
LPCWSTR ResourceIdArg(const ResWritePE::TResId& Id, std::wstring& Buffer);
