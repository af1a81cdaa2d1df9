/*
 * Loads packages, starts their units once and ends them when the last load is undone. LoadPackage
 * checks the module's description before it touches the units, then keeps them in the map behind
 * Loaded, keyed by module handle. UnloadPackage counts the same entry down, so the two are called
 * in pairs. The other functions find the module an address or a class belongs to, or read a loaded
 * module's import table.
 */
#include "platform/os/Packages.h"

#include <map>
#include <memory>

#include "platform/classes/Objects.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

// Exported, so that a module can find the class library of the program that loads it by name.
extern "C" __declspec(dllexport) const char CorvaneClassLibraryMarker = 0;

namespace {
// The units of each loaded package, with the number of LoadPackage calls not yet matched by an unload.
struct TLoadedPackage {
  std::unique_ptr<TUnitsStarted> Units;
  int Count = 0;
};
std::map<HMODULE, TLoadedPackage>& Loaded()
{
  static std::map<HMODULE, TLoadedPackage> Map;
  return Map;
}

HMODULE ModuleOfAddress(const void* Address)
{
  HMODULE Module = nullptr;
  // The flags make the call take an address instead of a name and leave the module's load count
  // alone. The handle is therefore only borrowed: the caller must not free it, and asking does not
  // keep a package loaded.
  if (!Address ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(Address), &Module))
    return nullptr;
  return Module;
}

}  // namespace

String PackageErrorText(std::exception_ptr Error)
{
  try {
    // Rethrowing is the way to reach the object behind the pointer, so Error must not be null.
    std::rethrow_exception(Error);
  } catch (const Exception& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "unknown error";
  }
}

const void* ClassLibraryMarker() { return &CorvaneClassLibraryMarker; }

HMODULE ClassLibraryModule() { return ModuleOfAddress(ClassLibraryMarker()); }

// A null name gives the handle of the program's executable.
bool ClassLibraryInPackage() { return ClassLibraryModule() != GetModuleHandleW(nullptr); }

const TCorvanePackageInfo* GetPackageInfo(HMODULE Module)
{
  if (!Module) return nullptr;
  auto Proc = reinterpret_cast<TCorvanePackageInfoProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(Module, "CorvanePackageInfo")));
  if (!Proc) return nullptr;
  const TCorvanePackageInfo* Info = Proc();
  // The version is compared first, as the fields after it can be read only when the layout is the
  // expected one.
  if (!Info || Info->InterfaceVersion != CorvanePackageInterface || Info->Marker != ClassLibraryMarker()) return nullptr;
  return Info;
}

HMODULE LoadPackage(const String& FileName)
{
  const String Name = ExtractFileName(FileName);
  HMODULE Module = LoadLibraryExW(ToWide(FileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Some system texts hold the file as an insert ("%1 is not a valid Win32 application"): it is named there.
  if (!Module)
    throw EPackageError(Format(PackagesConst::SCannotLoad,
                               {Name, StringReplace(SysErrorMessage(GetLastError()), "%1", Name, {rfReplaceAll})}));
  // Gives back the load made above and throws. As it does not return, each check below can rely on
  // those before it, such as Info not being null.
  auto Refuse = [&](const char* Why) {
    FreeLibrary(Module);
    throw EPackageError(Format(Why, {Name}));
  };
  auto Proc = reinterpret_cast<TCorvanePackageInfoProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(Module, "CorvanePackageInfo")));
  const TCorvanePackageInfo* Info = Proc ? Proc() : nullptr;
  if (!Info) Refuse(PackagesConst::SNotAPackage);
  if (Info->InterfaceVersion != CorvanePackageInterface) Refuse(PackagesConst::SOldInterface);
  if (Info->Marker != ClassLibraryMarker()) Refuse(PackagesConst::SOtherLibrary);
  // No units at all is allowed, but a count without a table is not.
  if (Info->UnitCount < 0 || (Info->UnitCount > 0 && !Info->Units)) Refuse(PackagesConst::SNotAPackage);

  // A first load creates the entry with a count of 0 here. A later load of the same module finds
  // its count above 0 and does not start the units again.
  TLoadedPackage& Entry = Loaded()[Module];
  if (Entry.Count == 0) {
    String Why;
    try {
      Entry.Units = std::make_unique<TUnitsStarted>(
          std::initializer_list<std::span<const TUnitEntry>>{
              std::span<const TUnitEntry>(Info->Units, std::size_t(Info->UnitCount))});
    } catch (...) {
      Why = PackageErrorText(std::current_exception());
    }
    // The package's exception is gone by now: its code (its destructor) must not outlive the module.
    if (!Entry.Units) {
      Loaded().erase(Module);
      FreeLibrary(Module);
      throw EPackageError(Format(PackagesConst::SUnitFailed, {Name, Why}));
    }
  }
  // Counted only once the units run, so the count equals the successful loads, each of which holds
  // one system reference to the module.
  ++Entry.Count;
  return Module;
}

void UnloadPackage(HMODULE Module)
{
  auto It = Loaded().find(Module);
  // A module that LoadPackage did not load is left alone, and not freed either.
  if (It == Loaded().end()) return;
  // After two loads the first unload goes from 2 to 1 and gives back one system reference; the
  // second reaches 0 and ends the units.
  if (--It->second.Count == 0) {
    // The units are moved out and the entry erased before they end, so the map no longer lists the
    // module while finalisations run or if one throws.
    std::unique_ptr<TUnitsStarted> Units = std::move(It->second.Units);
    Loaded().erase(It);
    try {
      Units->Finalize();
    } catch (...) {
      // The module goes whatever its units' finalisations did: its code must not be called again.
      FreeLibrary(Module);
      throw;
    }
  }
  FreeLibrary(Module);
}

std::vector<String> PackageRequires(HMODULE Module)
{
  std::vector<String> Names;
  if (!Module) return Names;
  // A module handle is the address the image is mapped at, so the relative addresses in its
  // headers are offsets from it.
  const auto* Base = reinterpret_cast<const BYTE*>(Module);
  const auto* Dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base);
  if (Dos->e_magic != IMAGE_DOS_SIGNATURE) return Names;
  const auto* Nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(Base + Dos->e_lfanew);
  if (Nt->Signature != IMAGE_NT_SIGNATURE) return Names;
  const IMAGE_DATA_DIRECTORY& Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!Dir.VirtualAddress) return Names;
  // The import table has no count: a descriptor whose name is 0 ends it.
  for (const auto* D = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Base + Dir.VirtualAddress); D->Name; ++D) {
    const String Library = reinterpret_cast<const char*>(Base + D->Name);
    // An import of "base.dpl" adds "base"; a ".dll" is passed over.
    if (SameText(ExtractFileExt(Library), ".dpl")) Names.push_back(ChangeFileExt(Library, ""));
  }
  return Names;
}

HMODULE FindClassHInstance(TClass AClass) { return AClass ? ModuleOfAddress(AClass->CodeAddress()) : nullptr; }

void UnRegisterModuleClasses(HMODULE Module)
{
  // FindClassHInstance gives null for a class whose module is not found, so a null Module would
  // match such classes and unregister them.
  if (!Module) return;
  for (TClass C : RegisteredClasses())
    if (FindClassHInstance(C) == Module) UnRegisterClass(C);
}
