#pragma once
// The class library's AxCtrls, as far as hosts need it: OLE's standard font and picture objects made from
// the class library's fonts and pictures, and read back into them. Windows only.
#include <windows.h>
// OLE's headers declare a GUID_NULL of their own, which SysGuid has too.
#define GUID_NULL WindowsGUID_NULL
#include <ocidl.h>
#include <olectl.h>
#undef GUID_NULL

class TFont;
class TPicture;

// A new OLE font with Font's face, size, style and character set; the caller owns the reference.
// EOleSysError when OLE cannot make it.
IFontDisp* OleFontOf(TFont* Font);
// Font takes OleFont's face, size, style and character set (its colour stays: OLE fonts have none), with
// one change notification. OleFont is any object with IFont; nothing changes for one without.
void AssignOleFont(TFont* Font, IUnknown* OleFont);

// A new OLE picture holding a copy of Picture's graphic (a bitmap, icon or enhanced metafile as itself,
// any other graphic drawn into a bitmap); nullptr for an empty picture. The caller owns the reference.
IPictureDisp* OlePictureOf(TPicture* Picture);
// Picture takes a copy of OlePicture's image; an empty picture for nullptr, an object without IPicture or
// a picture of no image.
void AssignOlePicture(TPicture* Picture, IUnknown* OlePicture);
