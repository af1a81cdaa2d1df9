#pragma once
// The one way Windows sources include the Windows API: <windows.h> without the macros that would rename
// the class library's own routines (DeleteFile -> DeleteFileW and the like).
#include <windows.h>

#undef DeleteFile
#undef CreateDirectory
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef FindFirstFile
#undef FindNextFile
#undef GetClassName
#undef GetObject
#undef DrawText
#undef TextOut
#undef LoadBitmap
#undef LoadIcon
#undef LoadCursor
#undef CreateFont
#undef CreateWindow
#undef PostMessage
#undef SendMessage
#undef MessageBox
#undef GetMessage
#undef DispatchMessage
#undef PeekMessage
#undef RegisterClass
#undef UnregisterClass
#undef FindResource
#undef CopyFile
#undef MoveFile
#undef GetUserName
#undef GetProp
#undef SetProp
#undef RemoveProp
#undef EnumProps
#undef Yield
