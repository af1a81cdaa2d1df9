#pragma once
// Run-time packages: libraries built on the program's class library that add classes to it while they
// are loaded (the class library's LoadPackage, UnloadPackage, FindClassHInstance and
// UnRegisterModuleClasses). A package is refused unless it describes itself (PackageInfo.h) and was built
// on the very class library the program runs on; its units start when it is loaded and end before it is
// freed, never in static initialisers. Windows only.
#include <exception>
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/os/PackageInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinApi.h"

namespace PackagesConst {
inline constexpr const char* SNotAPackage = "%s is not a package";
inline constexpr const char* SOtherLibrary = "%s was built on another copy of the class library";
inline constexpr const char* SOldInterface = "%s was built for another version of the program";
inline constexpr const char* SCannotLoad = "Can't load %s: %s";
inline constexpr const char* SUnitFailed = "A unit of %s failed to start: %s";
}  // namespace PackagesConst

class EPackageError : public Exception {
public:
  using Exception::Exception;
};

// The address of a variable of the class library: the same address in the program and in every package
// built on the same class library, another one in a module with a copy of its own.
const void* ClassLibraryMarker();
// The module that holds the class library: the base package, or the executable of a program linked with a
// static copy.
HMODULE ClassLibraryModule();
// True when the class library lives in a module of its own (the base package) rather than in the program's
// executable: only then can packages share it.
bool ClassLibraryInPackage();

// Loads FileName (the libraries it requires are looked for beside it first), checks that it is a package
// of this class library and starts its units. EPackageError with the reason otherwise; the module is freed
// again then (a module the process had loaded before keeps its count as it was).
HMODULE LoadPackage(const String& FileName);
// Ends the units LoadPackage started, in the reverse order, then frees the module.
void UnloadPackage(HMODULE Module);
// Module's description of itself; nullptr when it is no package of this class library.
const TCorvanePackageInfo* GetPackageInfo(HMODULE Module);
// The packages Module imports from: the names of its imported ".dpl" libraries without extension.
std::vector<String> PackageRequires(HMODULE Module);

// The text of an exception a package raised, taken while it is handled: the exception must be gone before
// the package is freed, as its code may be the package's.
String PackageErrorText(std::exception_ptr Error);

// The module whose code defines AClass (the program's executable or base package for its own classes).
HMODULE FindClassHInstance(TClass AClass);
// Takes every class defined by Module out of the streaming registry.
void UnRegisterModuleClasses(HMODULE Module);
