#pragma once
// Running the host's independent readers (emf2svg-conv, ps2pdf, pdftotext) from a Windows test under
// Wine, Wine's own entry points start a Unix program and map a
// Windows path to its Unix one.
#include "platform/win/WinApi.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace UnixTools {
// Runs a program found on the Unix PATH and waits for it: its exit status, or -1 when this is not Wine.
inline int Run(std::vector<std::string> Args)
{
  using Spawn = LONG(WINAPI*)(char* const* Argv, int Wait);
  auto SpawnVp = reinterpret_cast<Spawn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  if (!SpawnVp) return -1;
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return int(SpawnVp(Argv.data(), 1));
}

// The Unix path of a Windows path, '' when this is not Wine.
inline std::string UnixPath(const std::filesystem::path& WindowsPath)
{
  using ToUnix = char*(CDECL*)(const wchar_t*);
  auto Convert = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!Convert) return {};
  char* Path = Convert(WindowsPath.c_str());
  if (!Path) return {};
  std::string Result(Path);
  HeapFree(GetProcessHeap(), 0, Path);
  return Result;
}

inline std::string ReadAll(const std::filesystem::path& File)
{
  std::ifstream In(File, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}
}  // namespace UnixTools
