#pragma once
// Shared by the fixture packages of the package loading tests. They link nothing of the class library: each
// finds the program's marker by name (the program exports it), or makes one of its own, and records what its
// units do in an environment variable of the process, which outlives the module.
#include <windows.h>

#include <string>

#include "platform/os/PackageInfo.h"

inline const void* ProgramMarker()
{
  return reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(nullptr), "CorvaneClassLibraryMarker"));
}

// Exports the package's description Info (a TCorvanePackageInfo), made with the program's marker.
#define FIXTURE_PACKAGE_INFO(Info)                                                             \
  extern "C" __declspec(dllexport) const TCorvanePackageInfo* CorvanePackageInfo()             \
  {                                                                                            \
    Info.Marker = ProgramMarker();                                                             \
    return &Info;                                                                              \
  }                                                                                            \
  static_assert(true)

// Asks the program that loads the package to register the classes named What for it (a package of the
// class library would register its own): the test program exports CorvaneFixtureRegister for that. Nothing
// when the program has none.
inline void RegisterThroughProgram(const char* What)
{
  using TRegisterProc = void (*)(const char*);
  if (auto Proc = reinterpret_cast<TRegisterProc>(
          reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(nullptr), "CorvaneFixtureRegister"))))
    Proc(What);
}

// Appends Event and a blank to the variable CORVANE_PACKAGE_LOG.
inline void LogEvent(const char* Event)
{
  char Old[4096] = "";
  GetEnvironmentVariableA("CORVANE_PACKAGE_LOG", Old, sizeof Old);
  const std::string New = std::string(Old) + Event + " ";
  SetEnvironmentVariableA("CORVANE_PACKAGE_LOG", New.c_str());
}

// What the fixtures did since the last call; the log is emptied (for the tests).
inline std::string TakeFixtureLog()
{
  char Text[4096] = "";
  GetEnvironmentVariableA("CORVANE_PACKAGE_LOG", Text, sizeof Text);
  SetEnvironmentVariableA("CORVANE_PACKAGE_LOG", "");
  return Text;
}
