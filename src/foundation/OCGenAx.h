#pragma once
// OCGen's ActiveX control scanner: the controls of the machine's "Controls" component category, with what
// their class keys say, for the packages dialog and the palette. Windows only.
#include "platform/classes/Collections.h"
#include "platform/rtl/SysGuid.h"

class TBitmap;
class TStrings;

// One installed control.
class TAxControlInfo : public TCollectionItem {
  CORVANE_CLASS(TAxControlInfo, TCollectionItem, "OCGen")
public:
  explicit TAxControlInfo(TCollection* Collection) : TCollectionItem(Collection) {}

  TGUID ClassID;
  String ControlName;    // the class key's default value
  String BitmapFile;     // "ToolboxBitmap32" before its first comma
  Integer BitmapIndex = 0;
  String ServerPath;     // "InprocServer32"
  String ProgClassName;  // the programmatic identifier's middle part
  TGUID TypeLibID;       // null when the class names no (readable) type library
};

class TAxControlCollection : public TCollection {
  CORVANE_CLASS(TAxControlCollection, TCollection, "OCGen")
public:
  // Filled at once by ScanActiveXControls.
  TAxControlCollection();
  TAxControlInfo* Items(Integer Index) const { return static_cast<TAxControlInfo*>(TCollection::Items(Index)); }
};

// Clears Collection and fills it with the installed controls, in the category manager's order. A missing
// category manager or category leaves it empty; nothing is reported.
void ScanActiveXControls(TAxControlCollection* Collection);
// One line per type library of the controls (the library's name, else the first control's server path),
// with the first control of the library as the line's object; controls without a library share one line.
void ListAxTypeLibraries(TAxControlCollection* Collection, TStrings* Strings);
// The registered name of a type library (its first version's), '' when it is not registered.
String TypeLibName(const TGUID& TypeLib);
// The control's palette glyph into Bitmap: bitmap resource BitmapIndex of BitmapFile, which is opened as
// data (none of its code runs). False, Bitmap unchanged, when the file or the bitmap is missing.
bool LoadAxControlGlyph(const TAxControlInfo* Info, TBitmap* Bitmap);
// The first control whose TypeLibID or ClassID is Id, nullptr when none.
TAxControlInfo* FindAxControl(TAxControlCollection* Collection, const TGUID& Id);
