// OCGen's ActiveX control scanner over the component-category manager and HKEY_CLASSES_ROOT.
#include "foundation/OCGenAx.h"

#include <windows.h>
// OLE's headers declare a GUID_NULL of their own, which SysGuid has too.
#define GUID_NULL WindowsGUID_NULL
#include <comcat.h>
#include <objbase.h>
#undef GUID_NULL

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/OCGenAxText.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/os/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/WinUtils.h"

// Finds the ActiveX controls installed on the machine and reads their details from the registry.
// The scan asks the category manager for the controls category, enumerates its classes and fills
// one collection item from each class key, and the listing, lookup and glyph routines then work on
// those items. COM has to be initialized on the calling thread beforehand, or the manager cannot
// be created and the collection stays empty. The collection owns its items, and a new scan frees
// them, so pointers to them must not be kept across one.
CORVANE_PUBLISHED(TAxControlInfo, C) {}
CORVANE_PUBLISHED(TAxControlCollection, C) {}

namespace {

const CATID CatidControl = {0x40FC6ED4, 0x2438, 0x11CF, {0xA3, 0xDB, 0x08, 0x00, 0x36, 0xF1, 0x25, 0x02}};

// Holds one COM reference and releases it at the end of the scope, which covers the early returns
// below. The address operator hands out the inner pointer for a call to fill, so it is to be used
// only while the reference is empty; a pointer already held would be overwritten without a
// Release.
template <class I>
struct TComRef {
  I* P = nullptr;
  ~TComRef()
  {
    if (P) P->Release();
  }
  I** operator&() { return &P; }
  I* operator->() const { return P; }
  explicit operator bool() const { return P != nullptr; }
};

// Copies the bytes, as the two types describe the same 16-byte layout; the assertion stops the
// build if their sizes differ.
TGUID FromGuid(const GUID& G)
{
  TGUID R;
  static_assert(sizeof R == sizeof G);
  std::memcpy(&R, &G, sizeof R);
  return R;
}

GUID ToGuid(const TGUID& G)
{
  GUID R;
  std::memcpy(&R, &G, sizeof R);
  return R;
}

bool IsControlsCategory(const wchar_t* Description)
{
  return _wcsicmp(Description, L"Control") == 0 || _wcsicmp(Description, L"Controls") == 0;
}

// The "Controls" category. The category manager answers for the exact locale of a description only, so
// the user's locale is asked first, then U.S. English, then the neutral one.
bool FindControlsCategory(ICatInformation* Cats, CATID& Found)
{
  const LCID Locales[] = {GetUserDefaultLCID(), 0x409, 0};
  for (LCID Locale : Locales) {
    TComRef<IEnumCATEGORYINFO> Enum;
    if (FAILED(Cats->EnumCategories(Locale, &Enum)) || !Enum) continue;
    CATEGORYINFO Info;
    ULONG Got = 0;
    // Items are fetched singly, and anything but S_OK ends this locale, so a failing enumeration
    // simply leads on to the next one.
    while (Enum->Next(1, &Info, &Got) == S_OK && Got == 1)
      if (IsControlsCategory(Info.szDescription)) {
        Found = Info.catid;
        return true;
      }
  }
  return false;
}

// A key's default value; '' when the key is missing or its value is no text.
String DefaultValue(TRegistry& Reg, const String& Key)
{
  if (!Reg.OpenKeyReadOnly(Key)) return "";
  TScopeExit Close([&] { Reg.CloseKey(); });
  try {
    return Reg.ReadString("");
  } catch (const Exception&) {
    return "";
  }
}

// Fills one item from its class key. Missing subkeys give empty texts, so a partly registered
// control still gets its item, with ClassID set at the least.
void ReadControl(TRegistry& Reg, const CLSID& Id, TAxControlInfo* Info)
{
  Info->ClassID = FromGuid(Id);
  // A class key that cannot be opened leaves every text empty (never the root's own default value).
  const String Key = "CLSID\\" + GUIDToString(Info->ClassID);
  if (!Reg.KeyExists(Key)) return;
  Info->ControlName = DefaultValue(Reg, Key);
  SplitToolboxBitmap(DefaultValue(Reg, Key + "\\ToolboxBitmap32"), Info->BitmapFile, Info->BitmapIndex);
  Info->ServerPath = DefaultValue(Reg, Key + "\\InprocServer32");
  // A malformed library identifier counts as none; it does not end the scan.
  if (!TryStringToGUID(DefaultValue(Reg, Key + "\\TypeLib"), Info->TypeLibID)) Info->TypeLibID = GUID_NULL;
  LPOLESTR ProgID = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(Id, &ProgID)) && ProgID) {
    Info->ProgClassName = ProgIDClassPart(FromWide(ProgID));
    // OLE allocated the string for the caller, who has to free it with the task allocator.
    CoTaskMemFree(ProgID);
  }
}

}  // namespace

TAxControlCollection::TAxControlCollection() : TCollection(TAxControlInfo::StaticClass())
{
  ScanActiveXControls(this);
}

// The collection is cleared before the first step that can fail, so no controls from an earlier
// scan remain after an early return.
void ScanActiveXControls(TAxControlCollection* Collection)
{
  Collection->Clear();
  TComRef<ICatInformation> Cats;
  if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                              reinterpret_cast<void**>(&Cats))))
    return;
  CATID Category;
  if (!FindControlsCategory(Cats.P, Category)) return;
  TComRef<IEnumCLSID> Classes;
  if (FAILED(Cats->EnumClassesOfCategories(1, &Category, 0, nullptr, &Classes)) || !Classes) return;
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  CLSID Id;
  ULONG Got = 0;
  Collection->BeginUpdate();
  // Balances BeginUpdate even if reading a control throws.
  TScopeExit End([&] { Collection->EndUpdate(); });
  while (Classes->Next(1, &Id, &Got) == S_OK && Got == 1)
    ReadControl(Reg, Id, static_cast<TAxControlInfo*>(Collection->Add()));
}

// The line objects point into Collection, which has to outlive the list's use of them.
void ListAxTypeLibraries(TAxControlCollection* Collection, TStrings* Strings)
{
  Strings->BeginUpdate();
  TScopeExit End([&] { Strings->EndUpdate(); });
  Strings->Clear();
  std::vector<TGUID> Listed;
  for (Integer I = 0; I < Collection->Count(); ++I) {
    TAxControlInfo* Info = Collection->Items(I);
    // Compares identifiers and not names, so two libraries with the same name get a line each.
    if (std::find(Listed.begin(), Listed.end(), Info->TypeLibID) != Listed.end()) continue;
    Listed.push_back(Info->TypeLibID);
    String Name = TypeLibName(Info->TypeLibID);
    Strings->AddObject(Name.empty() ? Info->ServerPath : Name, Info);
  }
}

String TypeLibName(const TGUID& TypeLib)
{
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  const String Key = "TypeLib\\" + GUIDToString(TypeLib);
  if (!Reg.OpenKeyReadOnly(Key)) return "";
  TStringList Versions;
  Reg.GetKeyNames(&Versions);
  // Closed before DefaultValue opens the version's key through the same TRegistry, with a path
  // that again starts at the root.
  Reg.CloseKey();
  if (Versions.Count() == 0) return "";
  return DefaultValue(Reg, Key + "\\" + Versions.Strings(0));
}

// Accepts either identifier, and the order of the collection decides. A null Id finds the first
// control without a type library.
TAxControlInfo* FindAxControl(TAxControlCollection* Collection, const TGUID& Id)
{
  for (Integer I = 0; I < Collection->Count(); ++I) {
    TAxControlInfo* Info = Collection->Items(I);
    if (Info->TypeLibID == Id || Info->ClassID == Id) return Info;
  }
  return nullptr;
}

bool LoadAxControlGlyph(const TAxControlInfo* Info, TBitmap* Bitmap)
{
  if (Info->BitmapFile.empty()) return false;
  HMODULE Module = LoadLibraryExW(ToWide(Info->BitmapFile).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!Module) return false;
  TScopeExit Free([&] { FreeLibrary(Module); });
  // The size 0, 0 without LR_DEFAULTSIZE keeps the bitmap's own measures. The image is loaded as a
  // copy of its own, so it stays valid after the module is freed on return.
  HANDLE Image = LoadImageW(Module, MAKEINTRESOURCEW(Info->BitmapIndex), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!Image) return false;
  Bitmap->SetHandle(static_cast<HBITMAP>(Image));
  return true;
}
