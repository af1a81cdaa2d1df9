#pragma once
// The classes the controls and widgets units declare in their headers (a unit's own helpers, declared in
// its source, are not among them), read from the headers: a test can tell a class of this class library
// from a foreign one without a list of its own.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <regex>

#include "WidgetsTesting.h"
#include "support/TestSupport.h"

namespace WidgetsTesting {

// Each class declared in the headers of the source folders Folders, with its parent.
inline std::map<String, String> DeclaredClassesIn(std::initializer_list<const char*> Folders)
{
  std::map<String, String> Result;
  const std::regex Declaration(R"(CORVANE_CLASS\(\s*(\w+)\s*,\s*(\w+))");
  for (const char* Folder : Folders) {
    for (const auto& Entry : std::filesystem::directory_iterator(SourcePath(Folder))) {
      if (Entry.path().extension() != ".h") continue;
      String Text = ReadFile(Entry.path().string());
      for (std::sregex_iterator It(Text.begin(), Text.end(), Declaration), End; It != End; ++It)
        Result[(*It)[1]] = (*It)[2];
    }
  }
  return Result;
}

// Each class declared in src/platform/controls and src/platform/widgets, with its parent.
inline const std::map<String, String>& DeclaredClasses()
{
  static const std::map<String, String> Parents = DeclaredClassesIn({"src/platform/controls", "src/platform/widgets"});
  return Parents;
}

}  // namespace WidgetsTesting
