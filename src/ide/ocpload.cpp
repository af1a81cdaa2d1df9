/*
 * Keeps the list of design packages: reads and writes it in an INI file or the registry, loads the
 * packages, has their units register themselves, and unloads them again. LoadPackage finds or
 * loads a module and hands it to RegisterPackage, which marks the item loaded as its last change
 * of the item, or rolls back and raises. Unloading works out the dependent packages first, asks
 * for consent, looks for components still in use, and then changes state. The flags FReading,
 * FDestroying and FListRead keep SetLoaded from saving a list that is incomplete or being torn
 * down.
 */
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
#include "foundation/OCGenBus.h"
#include "foundation/OCGenHooks.h"
#include "platform/controls/Messages.h"
#include "platform/design/DsgnIntf.h"
#include "platform/os/Packages.h"

#include <algorithm>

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
// Set by the constructor and cleared by the destructor; null while no loader exists.
TOCPackageLoader* Instance = nullptr;

const char SNoRegistration[] = "%s registers nothing: none of its units has a registration procedure";
const char SPackageInUse[] = "%s can't be unloaded while %s: %s exists";

// An INI file's text, whichever way the profile routines would read it: UTF-16 after its mark, UTF-8 after
// its mark, otherwise the system's code page. '' when the file cannot be read.
String ReadIniText(const String& FileName)
{
  // What the profile routines hold of the file and have not written yet goes to it first.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, ToWide(FileName).c_str());
  // The sharing flags let the file be read while another program has it open for reading or
  // writing.
  HANDLE File = CreateFileW(ToWide(FileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return String();
  std::string Bytes;
  char Buffer[65536];
  DWORD Got = 0;
  while (ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) Bytes.append(Buffer, Got);
  CloseHandle(File);
  // The length is counted in two-byte units after the mark: a file of 10 bytes gives 4 characters,
  // and an odd last byte is dropped.
  if (Bytes.size() >= 2 && Bytes[0] == '\xFF' && Bytes[1] == '\xFE')
    return FromWide(reinterpret_cast<const wchar_t*>(Bytes.data() + 2), (Bytes.size() - 2) / 2);
  if (Bytes.starts_with("\xEF\xBB\xBF")) return Bytes.substr(3);
  // MultiByteToWideChar fails on a length of zero, so an empty file is dealt with first.
  if (Bytes.empty()) return String();
  // The first call has no output buffer and just measures; the second fills a string of exactly
  // that size.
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

// Copies the state as well as the settings: the target gets the same Handle and Loaded without a
// package being loaded. The required names are copied into the target's own list, since each item
// deletes its list when it is destroyed.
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
  // Checked before anything is allocated. A constructor that throws does not run this class's
  // destructor, so the first loader stays registered.
  if (Instance) throw EComponentError(occonst::LoadStr(occonst::SOnePackageLoader));
  FPackages = new TCollection(TPackageListItem::StaticClass());
  FOptions = {plAutoSave, plAutoLoad};
  Instance = this;
}

TOCPackageLoader::~TOCPackageLoader()
{
  FDestroying = true;
  // The list is saved before the packages are unloaded; afterwards every unloaded package would be
  // written as not loaded, and the next start would not bring it back.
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
  // The handler runs before the options are tested and the list is read, so settings it changes
  // still count. It is called at design time too.
  FOnLoaded(this);
  if (ComponentState().Contains(csDesigning) || !FOptions.Contains(plAutoLoad)) return;
  LoadList();
  // Writes back the list as it turned out, with packages that failed to load marked as not loaded.
  if (FOptions.Contains(plUpdateOnLoad)) SaveList();
}

TPackageListItem* TOCPackageLoader::Item(Integer Index) const
{
  return static_cast<TPackageListItem*>(FPackages->Items(Index));
}

String TOCPackageLoader::PackageDesc(Integer Index) const
{
  const TPackageListItem* I = Item(Index);
  // A package without a description, such as one that has not been loaded yet, is shown by its
  // path.
  return I->Desc.empty() ? I->Path : I->Desc;
}

String TOCPackageLoader::IniFileName() const
{
  // Without a set name the file lies beside the program: C:\App\Tool.exe gives C:\App\Tool.INI.
  return FIniFile.empty() ? ChangeFileExt(ParamStr(0), ".INI") : FIniFile;
}

void TOCPackageLoader::LoadList()
{
  String Text;
  // Both sources are brought to the same list text, so ReadPackageList need not know where it came
  // from. FIniSection serves as the registry name or as the INI section.
  if (FUseRegistry) {
    Variant Value;
    ReadFromRegistry(FIniSection, Variant(String()), Value);
    Text = PackageListFromRegistry(VarToStr(Value));
  } else {
    Text = IniSectionList(ReadIniText(IniFileName()), FIniSection);
  }
  ReadPackageList(Text);
  // From now on a change is saved at once with plAutoUpdate, however the list was read (the main window
  // reads it itself, not through Loaded).
  FListRead = true;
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
  // The other sections are read and written back with the new one, because the whole file is
  // replaced.
  const std::wstring Wide = ToWide(ReplaceIniSection(ReadIniText(File), FIniSection, Text));
  SaveFileWithBackup(File, [&](TStream& Stream) {
    // The two bytes are the little-endian UTF-16 mark by which ReadIniText recognises the file
    // next time. The size below is in bytes, not characters.
    Stream.WriteBuffer("\xFF\xFE", 2);
    Stream.WriteBuffer(Wide.data(), Integer(Wide.size() * sizeof(wchar_t)));
  });
}

void TOCPackageLoader::ReadPackageList(const String& Text)
{
  // AddPackage goes through SetLoaded, which would otherwise save a half-read list over the stored
  // one with plAutoUpdate. The scope exit resets the flag after an exception as well.
  FReading = true;
  TScopeExit Done([this] { FReading = false; });
  for (Integer I = Count() - 1; I >= 0; --I) UnloadPackage(I);
  FPackages->Clear();
  // The leading colons select the free parsing function; without them the name would mean this
  // method.
  for (const TPackageEntry& E : ::ReadPackageList(Text, [](const String& Path) { return FileExists(Path); })) {
    const Integer Index = AddPackage(E.Path, E.Loaded);
    // A package that loads takes its description from its own information in RegisterPackage, so
    // the stored one is used just for entries not to be loaded. The index is -1 when the base name
    // was already in the list.
    if (Index >= 0 && !E.Loaded) Item(Index)->Desc = E.Desc;
  }
}

String TOCPackageLoader::WritePackageList() const
{
  std::vector<TPackageEntry> Entries;
  for (Integer I = 0; I < Count(); ++I) Entries.push_back({Item(I)->Desc, Item(I)->Path, Item(I)->Loaded});
  return ::WritePackageList(Entries);
}

// Returns the new index, or -1 after a message when the list already has a package of the same
// base name, whatever its folder. A package that fails to load still gets an index and stays in
// the list, not loaded.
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
  // Unloading can be refused, by a listener for instance. The item is then still loaded and must
  // stay, since it holds the handle.
  if (!Item(Index)->Loaded) FPackages->Delete(Index);
}

void TOCPackageLoader::SetLoaded(Integer Index, bool Load)
{
  if (Item(Index)->Loaded == Load) return;
  if (Load) LoadPackage(Index);
  else UnloadPackage(Index);
  // Before the stored list has been read, saving would replace it with the few packages added so
  // far. The save also follows a failed load or a refused unload, and writes the state as it is.
  if (FOptions.Contains(plAutoUpdate) && !FReading && !FDestroying && FListRead) SaveList();
}

bool TOCPackageLoader::RunsOnPackages() const { return IsVclPackageLoaded(); }

void TOCPackageLoader::LoadPackage(Integer Index)
{
  // A program that links the class library itself would have a package register its classes into the
  // package's copy of it: nothing is loaded. The user hears of it once.
  if (!RunsOnPackages()) {
    if (!FWarned)
      InteractionService().MessageBox(occonst::LoadStr(occonst::SPackagesRequired), Application->Title(),
                                      MB_OK | MB_ICONWARNING);
    FWarned = true;
    return;
  }
  TPackageListItem* I = Item(Index);
  RegisteringModule = 0;
  String Reason;
  // GetModuleHandleW adds no reference to the module. AlreadyLoaded therefore keeps the rollback
  // and a later unload from releasing a module this loader did not load.
  HMODULE Module = GetModuleHandleW(ToWide(I->Path).c_str());
  const bool AlreadyLoaded = Module != nullptr;
  try {
    if (!Module) {
      const String Dir = GetCurrentDir();
      TScopeExit Back([&] { SetCurrentDir(Dir); });
      // The package's folder is made current so that packages it requires can be found beside it.
      // The scope exit restores the old directory even when loading raises.
      SetCurrentDir(ExtractFilePath(ExpandFileName(I->Path)));
      Module = ::LoadPackage(I->Path);
    }
    RegisterPackage(I, THandle(Module), AlreadyLoaded);
  } catch (...) {
    Reason = PackageErrorText(std::current_exception());
  }
  RegisteringModule = 0;
  // Loaded is set only when registration has gone through, so it tells success from failure
  // whichever step failed. Reason adds the text of the exception, if there was one.
  if (!I->Loaded)
    InteractionService().MessageBox(Format(occonst::LoadStr(occonst::SPackageLoadError), {I->Path}) +
                                        (Reason.empty() ? String() : "\r\n" + Reason),
                                    Application->Title(), MB_OK | MB_ICONERROR);
}

void TOCPackageLoader::RegisterPackage(TPackageListItem* I, THandle Handle, bool AlreadyLoaded)
{
  const auto Module = reinterpret_cast<HMODULE>(Handle);
  // Whatever fails from here takes back what the package registered, without asking anybody, and frees it.
  auto RollBack = [&] {
    RegisteringModule = 0;
    SetCurrentEditorGroup(0);
    ForgetModule(THandle(Module), I->EditorGroup);
    I->EditorGroup = 0;
    I->Handle = 0;
    if (!AlreadyLoaded) ::UnloadPackage(Module);
  };
  // Nothing is registered yet at this point, so a module without package information is just
  // released, without the full rollback.
  const TCorvanePackageInfo* Info = GetPackageInfo(Module);
  if (!Info) {
    if (!AlreadyLoaded) ::UnloadPackage(Module);
    throw EPackageError(Format(PackagesConst::SNotAPackage, {ExtractFileName(I->Path)}));
  }
  // Classes and editors registered from here on belong to this module and its new editor group;
  // that is how ForgetModule can find them again.
  RegisteringModule = THandle(Module);
  I->Handle = THandle(Module);
  I->EditorGroup = NewEditorGroup();
  Integer Procedures = 0;
  bool Failed = false;
  String Failure;
  try {
    for (Integer U = 0; U < Info->UnitCount; ++U) {
      const String Unit = Info->Units[U].Name ? Info->Units[U].Name : "";
      if (SameText(Unit, "DDEReg") || SameText(Unit, "DBExpt")) continue;
      // The export is looked up by unit name plus suffix, so a unit MyUnit is tried as
      // "MyUnit.Register@51F89FF7" first. A unit may have either, both or neither; those found are
      // called and counted.
      for (const char* Kind : {".Register@51F89FF7", ".CorvaneRegister@51F89FF7"}) {
        auto Proc = reinterpret_cast<void (*)()>(GetProcAddress(Module, (Unit + Kind).c_str()));
        if (!Proc) continue;
        ++Procedures;
        Proc();
      }
    }
    // A package in which no procedure was found is treated as a failure and rolled back like one
    // that raised.
    if (Procedures == 0) {
      Failed = true;
      Failure = Format(SNoRegistration, {ExtractFileName(I->Path)});
    }
  } catch (...) {
    Failed = true;
    Failure = PackageErrorText(std::current_exception());
  }
  // Rolled back once the package's exception is gone: its code may be the package's.
  if (Failed) {
    RollBack();
    throw EPackageError(Failure);
  }
  RegisteringModule = 0;
  SetCurrentEditorGroup(0);
  I->Desc = Info->Description ? Info->Description : "";
  I->RequirePackages()->Clear();
  // Kept for Dependents, which looks in these names for packages that need another one.
  for (const String& Name : PackageRequires(Module)) I->RequirePackages()->Add(Name);
  I->Loaded = true;
  I->SkipUnload = AlreadyLoaded;
  // Sent last, so that listeners find the item complete and marked loaded.
  Broadcast(this, OCM_PACKAGELOADED, NativeUInt(THandle(Module)), 0);
}

void TOCPackageLoader::ForgetModule(THandle Module, Integer EditorGroup)
{
  // Listeners are told while the classes are still registered. Callers must run this before they
  // release the module, as the classes lie in it.
  Broadcast(this, OCM_PACKAGEUNLOADING, NativeUInt(Module), 0);
  UnRegisterModuleClasses(reinterpret_cast<HMODULE>(Module));
  FreeEditorGroup(EditorGroup);
}

// Appends the loaded packages that need this one, directly or through others, with the outermost
// first. If B requires A and C requires B, the call for A recurses into B, which adds C, and then
// adds B: the order is C, B. The caller appends A itself.
void TOCPackageLoader::Dependents(Integer Index, std::vector<Integer>& Order) const
{
  // Required packages are compared by bare name, so C:\Bpl\Tools.bpl is looked up as "Tools".
  const String Name = ChangeFileExt(ExtractFileName(Item(Index)->Path), "");
  for (Integer J = 0; J < Count(); ++J) {
    if (J == Index || !Item(J)->Loaded || std::find(Order.begin(), Order.end(), J) != Order.end()) continue;
    if (Item(J)->RequirePackages()->IndexOf(Name) >= 0) {
      Dependents(J, Order);
      if (std::find(Order.begin(), Order.end(), J) == Order.end()) Order.push_back(J);
    }
  }
}

namespace {
// A component anywhere below Root whose class (or an ancestor of it) is defined by one of Modules.
TComponent* FindUser(TComponent* Root, const std::vector<HMODULE>& Modules)
{
  // The ancestors count as well: a form class defined in the program but derived from a package's
  // class still needs that package's code. The search then goes down through owned components,
  // depth first, and stops at the first match.
  for (TClass C = Root->ClassType(); C; C = C->ClassParent())
    if (std::find(Modules.begin(), Modules.end(), FindClassHInstance(C)) != Modules.end()) return Root;
  for (Integer J = 0; J < Root->ComponentCount(); ++J)
    if (TComponent* Found = FindUser(Root->Components(J), Modules)) return Found;
  return nullptr;
}
}  // namespace

// True means the package is not loaded at the end, including when it was not loaded to begin with.
// False means a refusal or a component still in use, and then no package has been unregistered.
bool TOCPackageLoader::UnloadPackage(Integer Index)
{
  // A package that is not loaded has nothing to unload: no listener is asked (which could close documents).
  if (!Item(Index)->Loaded) return true;
  // The packages that require it go first, those requiring them before them.
  std::vector<Integer> Order;
  Dependents(Index, Order);
  Order.push_back(Index);

  // Everybody is asked before anything changes: one refusal keeps every package as it was.
  for (Integer J : Order) {
    // Starts as true, so a missing handler counts as consent.
    Boolean CanUnload = true;
    FOnBeforeUnload(this, Item(J)->Handle, CanUnload);
    if (!CanUnload) return false;
  }
  for (Integer J : Order)
    if (!QueryListeners(this, OCM_QUERYUNLOADPACKAGE, NativeUInt(Item(J)->Handle), 0)) return false;

  // Forms closed just now are freed by posted messages: that code is the packages' own, so it runs first.
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, CM_RELEASE, CM_RELEASE, PM_REMOVE)) DispatchMessageW(&Msg);
  std::vector<HMODULE> Modules;
  for (Integer J : Order) Modules.push_back(reinterpret_cast<HMODULE>(Item(J)->Handle));
  // A component left alive would run code from a module no longer in memory, so one such component
  // stops the whole unload.
  if (Application)
    if (TComponent* User = FindUser(Application, Modules)) {
      // The message names the package that defines the component's own class. If just an ancestor
      // comes from a package, no handle may match, and the path of the package asked for is shown
      // instead.
      const THandle Module = THandle(FindClassHInstance(User->ClassType()));
      String Path = Item(Index)->Path;
      for (Integer J : Order)
        if (Item(J)->Handle == Module) Path = Item(J)->Path;
      InteractionService().MessageBox(Format(SPackageInUse, {Path, User->Name(), User->ClassName()}),
                                      Application->Title(), MB_OK | MB_ICONERROR);
      return false;
    }

  for (Integer J : Order) {
    TPackageListItem* I = Item(J);
    // Kept in a local because the item's handle is cleared before the module is released.
    const THandle Module = I->Handle;
    ForgetModule(Module, I->EditorGroup);
    I->EditorGroup = 0;
    FOnPackageUnloaded(this, Module);
    I->Handle = 0;
    I->Loaded = false;
    // A module that was already in memory when it was registered is left there; its registrations
    // are gone all the same.
    if (!I->SkipUnload) {
      try {
        ::UnloadPackage(reinterpret_cast<HMODULE>(Module));
      } catch (const Exception& E) {
        // The item is already marked as not loaded, so an error here is shown and the remaining
        // packages are still unloaded.
        InteractionService().MessageBox(E.Message(), Application->Title(), MB_OK | MB_ICONERROR);
      }
    }
  }
  return true;
}
