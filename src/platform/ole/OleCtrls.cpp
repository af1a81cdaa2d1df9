// The class library's OleCtrls: the pieces a control holder stands on.
#include "platform/ole/OleCtrls.h"

#include <ole2.h>
#include <ocidl.h>

#include <cstring>

#include "platform/rtl/ScopeExit.h"
#include "platform/win/WinUtils.h"

namespace {

const wchar_t ControlsCategory[] = L"{40FC6ED4-2438-11CF-A3DB-080036F12502}";

// Holds one COM reference and releases it at the end of the scope. Copying is forbidden because
// two holders would release the same reference twice.
template <class I>
struct TComRef {
  I* P = nullptr;
  TComRef() = default;
  TComRef(const TComRef&) = delete;
  ~TComRef()
  {
    if (P) P->Release();
  }
  // Lets a holder be passed as an out parameter. It does not release what is already held, so it
  // is to be used on an empty holder.
  I** operator&() { return &P; }
  I* operator->() const { return P; }
  explicit operator bool() const { return P != nullptr; }
  I* Detach()
  {
    I* R = P;
    P = nullptr;
    return R;
  }
};

GUID ToGuid(const TGUID& G)
{
  GUID R;
  static_assert(sizeof R == sizeof G);
  std::memcpy(&R, &G, sizeof R);
  return R;
}

bool KeyExists(const std::wstring& Path)
{
  HKEY Key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

// The default source interface of a coclass: the implemented interface flagged both default and source.
// The search ends at the last implemented interface; none flagged so means no events.
ITypeInfo* SourceOf(ITypeInfo* Class)
{
  TYPEATTR* Attr = nullptr;
  if (FAILED(Class->GetTypeAttr(&Attr))) return nullptr;
  // Both values are copied out first, as Attr's memory is gone after ReleaseTypeAttr.
  const UINT Count = Attr->cImplTypes;
  const bool IsCoclass = Attr->typekind == TKIND_COCLASS;
  Class->ReleaseTypeAttr(Attr);
  if (!IsCoclass) return nullptr;
  for (UINT I = 0; I < Count; ++I) {
    INT Flags = 0;
    if (FAILED(Class->GetImplTypeFlags(I, &Flags))) continue;
    // Both bits must be set: FDEFAULT is 1 and FSOURCE is 2, so an interface with flags 1, the
    // default one for incoming calls, is skipped and one with flags 3 is taken.
    if ((Flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
      continue;
    HREFTYPE Ref;
    ITypeInfo* Source = nullptr;
    if (SUCCEEDED(Class->GetRefTypeOfImplType(I, &Ref)) && SUCCEEDED(Class->GetRefTypeInfo(Ref, &Source)))
      return Source;
    return nullptr;
  }
  return nullptr;
}

}  // namespace

bool IsRegisteredControl(const TGUID& ClassID)
{
  const std::wstring Key = L"CLSID\\" + ToWide(GUIDToString(ClassID));
  // The in-process server is required; after that either sign of a control is enough.
  if (!KeyExists(Key + L"\\InprocServer32")) return false;
  return KeyExists(Key + L"\\Control") || KeyExists(Key + L"\\Implemented Categories\\" + ControlsCategory);
}

ITypeInfo* FindEventTypeInfo(IUnknown* Control, const TGUID& ClassID)
{
  TComRef<ITypeInfo> Class;
  TComRef<IProvideClassInfo> Provider;
  // The outcome of GetClassInfo shows in Class: if it is still null, the registry is tried below.
  if (Control && SUCCEEDED(Control->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&Provider))))
    Provider->GetClassInfo(&Class);
  if (!Class) {
    // The class's registered type library: "CLSID\{...}\TypeLib" names it, its registration finds the file.
    wchar_t Text[40] = {};
    // Counted in bytes, not characters: 40 wide characters make 80 bytes, room for a braced GUID
    // of 38 characters and its terminator.
    LONG Size = sizeof Text;
    const std::wstring Key = L"CLSID\\" + ToWide(GUIDToString(ClassID)) + L"\\TypeLib";
    GUID Lib;
    TComRef<ITypeLib> Library;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, Key.c_str(), Text, &Size) != ERROR_SUCCESS ||
        FAILED(CLSIDFromString(Text, &Lib)))
      return nullptr;
    // The version the class names, 1.0 when it names none.
    wchar_t VersionText[16] = {};
    LONG VersionSize = sizeof VersionText;
    WORD Major = 1, Minor = 0;
    // The defaults survive what the text leaves out: "2.1" gives 2 and 1, while "3" gives 3 and
    // minor version 0.
    if (RegQueryValueW(HKEY_CLASSES_ROOT, (L"CLSID\\" + ToWide(GUIDToString(ClassID)) + L"\\Version").c_str(),
                       VersionText, &VersionSize) == ERROR_SUCCESS)
      swscanf(VersionText, L"%hu.%hu", &Major, &Minor);
    if (FAILED(LoadRegTypeLib(Lib, Major, Minor, 0, &Library))) return nullptr;
    const GUID Id = ToGuid(ClassID);
    if (FAILED(Library->GetTypeInfoOfGuid(Id, &Class))) return nullptr;
  }
  // SourceOf returns a reference of its own, which stays valid when Class is released on return.
  return SourceOf(Class.P);
}

std::vector<Byte> SaveControlData(IUnknown* Control)
{
  TComRef<IPersistStreamInit> Persist;
  OleCheck(Control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&Persist)));
  TComRef<IStream> Stream;
  // TRUE ties the memory block to the stream, so releasing the stream frees it.
  OleCheck(CreateStreamOnHGlobal(nullptr, TRUE, &Stream));
  // TRUE also tells the control to clear its modified state after saving.
  OleCheck(Persist->Save(Stream.P, TRUE));
  // The stream's own size: the memory block under it may be larger than what was written.
  STATSTG Stat = {};
  OleCheck(Stream->Stat(&Stat, STATFLAG_NONAME));
  std::vector<Byte> Data(size_t(Stat.cbSize.QuadPart));
  LARGE_INTEGER Start = {};
  // Saving leaves the position behind the last byte; without going back, the read would find
  // nothing.
  OleCheck(Stream->Seek(Start, STREAM_SEEK_SET, nullptr));
  ULONG Read = 0;
  if (!Data.empty()) OleCheck(Stream->Read(Data.data(), ULONG(Data.size()), &Read));
  // Read holds the number of bytes really delivered, which may be less than was asked for.
  Data.resize(Read);
  return Data;
}

void LoadControlData(IUnknown* Control, const std::vector<Byte>& Data)
{
  TComRef<IPersistStreamInit> Persist;
  OleCheck(Control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&Persist)));
  TComRef<IStream> Stream;
  OleCheck(CreateStreamOnHGlobal(nullptr, TRUE, &Stream));
  if (!Data.empty()) OleCheck(Stream->Write(Data.data(), ULONG(Data.size()), nullptr));
  LARGE_INTEGER Start = {};
  // The write moved the position to the end, and Load reads from wherever the stream stands.
  OleCheck(Stream->Seek(Start, STREAM_SEEK_SET, nullptr));
  OleCheck(Persist->Load(Stream.P));
}
