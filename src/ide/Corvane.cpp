// Corvane Report: the program's entry. Everything it does is the environment's start (Environment.h),
// which the end-to-end tests run too.
#include <string>

#include "ide/Environment.h"
#include "platform/os/Packages.h"
#include "platform/win/WinApi.h"

namespace {

// The program runs on the base package, whose class library its packages share; a build that linked a copy
// of its own would load packages that register into another library and are silently absent.
bool RunsOnBasePackage()
{
  if (!ClassLibraryInPackage()) return false;
  wchar_t Path[MAX_PATH] = L"";
  const DWORD Length = GetModuleFileNameW(ClassLibraryModule(), Path, MAX_PATH);
  if (Length == 0 || Length >= MAX_PATH) return false;
  std::wstring Name(Path, Length);
  Name = Name.substr(Name.find_last_of(L"\\/") + 1);
  return CompareStringOrdinal(Name.c_str(), -1, L"corvbase.dpl", -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  if (!RunsOnBasePackage()) {
    MessageBoxW(nullptr, L"Corvane Report must run on its base package corvbase.dpl.", L"Corvane Report",
                MB_OK | MB_ICONERROR);
    return 1;
  }
  return RunEnvironment();
}
