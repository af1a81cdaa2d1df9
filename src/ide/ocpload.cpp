#include "ide/ocpload.h"

#include <windows.h>

#include <vector>

#include "foundation/OCGenFiles.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TPackageListItem, C)
{
  C.Property("Desc", &TPackageListItem::Desc, &TPackageListItem::Desc);
  C.Property("Path", &TPackageListItem::Path, &TPackageListItem::Path);
  C.Property("Loaded", &TPackageListItem::Loaded, &TPackageListItem::Loaded);
  C.Property("SkipUnload", &TPackageListItem::SkipUnload, &TPackageListItem::SkipUnload);
  C.Property("EditorGroup", &TPackageListItem::EditorGroup, &TPackageListItem::EditorGroup);
}

CORVANE_PUBLISHED(TOCPackageLoader, C)
{
  C.Property("Options", &TOCPackageLoader::Options, &TOCPackageLoader::SetOptions);
  C.Property("UseRegistry", &TOCPackageLoader::UseRegistry, &TOCPackageLoader::SetUseRegistry);
  C.Property("IniSection", &TOCPackageLoader::IniSection, &TOCPackageLoader::SetIniSection);
  C.Property("IniFile", &TOCPackageLoader::IniFile, &TOCPackageLoader::SetIniFile);
  C.Property("OnLoaded", &TOCPackageLoader::OnLoaded, &TOCPackageLoader::SetOnLoaded);
  C.Property("OnBeforeUnload", &TOCPackageLoader::OnBeforeUnload, &TOCPackageLoader::SetOnBeforeUnload);
  C.Property("OnPackageUnloaded", &TOCPackageLoader::OnPackageUnloaded, &TOCPackageLoader::SetOnPackageUnloaded);
}

namespace {
TOCPackageLoader* Instance = nullptr;

// An INI file's text, whichever way the profile routines would read it: UTF-16 after its mark, UTF-8 after
// its mark, otherwise the system's code page. '' when the file cannot be read.
String ReadIniText(const String& FileName)
{
  // What the profile routines hold of the file and have not written yet goes to it first.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, ToWide(FileName).c_str());
  HANDLE File = CreateFileW(ToWide(FileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return String();
  std::string Bytes;
  char Buffer[65536];
  DWORD Got = 0;
  while (ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) Bytes.append(Buffer, Got);
  CloseHandle(File);
  if (Bytes.size() >= 2 && Bytes[0] == '\xFF' && Bytes[1] == '\xFE')
    return FromWide(reinterpret_cast<const wchar_t*>(Bytes.data() + 2), (Bytes.size() - 2) / 2);
  if (Bytes.starts_with("\xEF\xBB\xBF")) return Bytes.substr(3);
  if (Bytes.empty()) return String();
  const int Count = MultiByteToWideChar(CP_ACP, 0, Bytes.data(), int(Bytes.size()), nullptr, 0);
  std::wstring Wide(size_t(Count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Bytes.data(), int(Bytes.size()), Wide.data(), Count);
  return FromWide(Wide.data(), Wide.size());
}
}  // namespace

TOCPackageLoader* GetPackageLoader() { return Instance; }

TPackageListItem::TPackageListItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FRequirePackages(new TStringList)
{
}

TPackageListItem::~TPackageListItem() { delete FRequirePackages; }

void TPackageListItem::Assign(TPersistent* Source)
{
  auto* S = dynamic_cast<TPackageListItem*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  Handle = S->Handle;
  EditorGroup = S->EditorGroup;
  FRequirePackages->Assign(S->FRequirePackages);
  Desc = S->Desc;
  Path = S->Path;
  Loaded = S->Loaded;
  SkipUnload = S->SkipUnload;
}

TOCPackageLoader::TOCPackageLoader(TComponent* AOwner) : TComponent(AOwner)
{
  if (Instance) throw EComponentError(occonst::LoadStr(occonst::SOnePackageLoader));
  FPackages = new TCollection(TPackageListItem::StaticClass());
  FOptions = {plAutoSave, plAutoLoad};
  Instance = this;
}

TOCPackageLoader::~TOCPackageLoader()
{
  FDestroying = true;
  if (!ComponentState().Contains(csDesigning) && FOptions.Contains(plAutoSave)) {
    try {
      SaveList();
    } catch (...) {
      // A list that cannot be written must not stop the program's end.
    }
  }
  for (Integer I = Count() - 1; I >= 0; --I) UnloadPackage(I);
  FPackages->Clear();
  delete FPackages;
  if (Instance == this) Instance = nullptr;
}

void TOCPackageLoader::Loaded()
{
  TComponent::Loaded();
  FOnLoaded(this);
  if (ComponentState().Contains(csDesigning) || !FOptions.Contains(plAutoLoad)) return;
  LoadList();
  FListRead = true;
  if (FOptions.Contains(plUpdateOnLoad)) SaveList();
}

TPackageListItem* TOCPackageLoader::Item(Integer Index) const
{
  return static_cast<TPackageListItem*>(FPackages->Items(Index));
}

String TOCPackageLoader::PackageDesc(Integer Index) const
{
  const TPackageListItem* I = Item(Index);
  return I->Desc.empty() ? I->Path : I->Desc;
}

String TOCPackageLoader::IniFileName() const
{
  return FIniFile.empty() ? ChangeFileExt(ParamStr(0), ".INI") : FIniFile;
}

void TOCPackageLoader::LoadList()
{
  String Text;
  if (FUseRegistry) {
    Variant Value;
    ReadFromRegistry(FIniSection, Variant(String()), Value);
    Text = PackageListFromRegistry(VarToStr(Value));
  } else {
    Text = IniSectionList(ReadIniText(IniFileName()), FIniSection);
  }
  ReadPackageList(Text);
}

void TOCPackageLoader::SaveList()
{
  const String Text = WritePackageList();
  if (FUseRegistry) {
    WriteToRegistry(FIniSection, Variant(PackageListToRegistry(Text)));
    return;
  }
  // The profile routines drop lines without "=" when they write a section: the file is written here,
  // in UTF-16, which they read on every system.
  const String File = IniFileName();
  const std::wstring Wide = ToWide(ReplaceIniSection(ReadIniText(File), FIniSection, Text));
  SaveFileWithBackup(File, [&](TStream& Stream) {
    Stream.WriteBuffer("\xFF\xFE", 2);
    Stream.WriteBuffer(Wide.data(), Integer(Wide.size() * sizeof(wchar_t)));
  });
}

void TOCPackageLoader::ReadPackageList(const String& Text)
{
  FReading = true;
  TScopeExit Done([this] { FReading = false; });
  for (Integer I = Count() - 1; I >= 0; --I) UnloadPackage(I);
  FPackages->Clear();
  for (const TPackageEntry& E : ::ReadPackageList(Text, [](const String& Path) { return FileExists(Path); })) {
    const Integer Index = AddPackage(E.Path, E.Loaded);
    if (Index >= 0 && !E.Loaded) Item(Index)->Desc = E.Desc;
  }
}

String TOCPackageLoader::WritePackageList() const
{
  std::vector<TPackageEntry> Entries;
  for (Integer I = 0; I < Count(); ++I) Entries.push_back({Item(I)->Desc, Item(I)->Path, Item(I)->Loaded});
  return ::WritePackageList(Entries);
}

Integer TOCPackageLoader::AddPackage(const String& Path, bool Load)
{
  std::vector<TPackageEntry> Entries;
  for (Integer I = 0; I < Count(); ++I) Entries.push_back({Item(I)->Desc, Item(I)->Path, Item(I)->Loaded});
  const Integer Same = SameBaseNameIndex(Entries, Path);
  if (Same >= 0) {
    InteractionService().MessageBox(Format(occonst::LoadStr(occonst::SSamePackageBaseName), {Path, Item(Same)->Path}),
                                    Application->Title(), MB_OK | MB_ICONERROR);
    return -1;
  }
  auto* New = static_cast<TPackageListItem*>(FPackages->Add());
  New->Path = Path;
  const Integer Index = New->Index();
  SetLoaded(Index, Load);
  return Index;
}

void TOCPackageLoader::RemovePackage(Integer Index)
{
  if (Index < 0 || Index >= Count()) return;
  UnloadPackage(Index);
  if (!Item(Index)->Loaded) FPackages->Delete(Index);
}

void TOCPackageLoader::SetLoaded(Integer Index, bool Load)
{
  if (Item(Index)->Loaded == Load) return;
  if (Load) LoadPackage(Index);
  else UnloadPackage(Index);
  if (FOptions.Contains(plAutoUpdate) && !FReading && !FDestroying && FListRead) SaveList();
}

void TOCPackageLoader::LoadPackage(Integer)
{
  // Every build of the program links the class library statically: a package would register its classes
  // into a copy of its own, so nothing is loaded. The user hears of it once.
  if (!IsVclPackageLoaded()) {
    if (!FWarned)
      InteractionService().MessageBox(occonst::LoadStr(occonst::SPackagesRequired), Application->Title(),
                                      MB_OK | MB_ICONWARNING);
    FWarned = true;
  }
}

void TOCPackageLoader::UnloadPackage(Integer Index)
{
  // A package that is not loaded has nothing to unload: no listener is asked (which could close documents).
  if (!Item(Index)->Loaded) return;
}
