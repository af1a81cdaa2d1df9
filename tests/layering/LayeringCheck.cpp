// Reads the includes of every file under src/ and reports each one that breaks the layering: a folder that
// includes a folder above it, a portable file that includes a Windows header or a Windows-only header of
// ours, an include of a header that does not exist. A file is portable when the native build compiles it
// (its compile_commands.json), when it is a header of a portable folder, or when its opening comment says
// "Portable"; a header is Windows-only when its opening comment says "Windows only" or it includes a
// Windows header or a Windows-only header of ours. Includes between #ifdef _WIN32 and its #else or #endif
// are the Windows build's and count only there.
//   layering_check <src folder> <native compile_commands.json>
// Prints one line per fault and exits 1 when there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders in their order: a folder may include itself and the folders it lists.
const std::map<std::string, std::vector<std::string>>& Allowed()
{
  static const std::map<std::string, std::vector<std::string>> Table = [] {
    std::map<std::string, std::vector<std::string>> T;
    const std::vector<std::string> Platform = {"platform/rtl",      "platform/classes", "platform/win",
                                               "platform/graphics", "platform/os",      "platform/controls",
                                               "platform/ole",      "platform/widgets", "platform/db",
                                               "platform/design"};
    for (size_t I = 0; I < Platform.size(); ++I)
      T[Platform[I]] = std::vector<std::string>(Platform.begin(), Platform.begin() + I + 1);
    auto With = [&](std::vector<std::string> Extra) {
      std::vector<std::string> R = Platform;
      R.insert(R.end(), Extra.begin(), Extra.end());
      return R;
    };
    T["foundation"] = With({"foundation"});
    T["report"] = With({"report"});
    T["script"] = With({"foundation", "report", "script"});
    T["editor"] = With({"foundation", "editor"});
    T["designer"] = With({"foundation", "designer"});
    T["ide"] = With({"foundation", "report", "script", "editor", "designer", "ide"});
    return T;
  }();
  return Table;
}

const std::set<std::string> WindowsHeaders = {
    "windows.h", "windowsx.h", "shellapi.h", "richedit.h", "objidl.h", "dlgs.h",  "commdlg.h", "commctrl.h",
    "winspool.h", "oledlg.h",  "ole2.h",     "mmsystem.h", "imm.h",   "ddeml.h", "dde.h",     "io.h",
    "share.h",   "objbase.h", "oleauto.h",  "olectl.h",   "ocidl.h", "vfw.h",   "shlobj.h",  "winuser.h"};

struct TInclude {
  std::string Name;  // as written, without the quotes or brackets
  bool Angle;
  bool WindowsOnly;  // inside an #ifdef _WIN32 branch
  int Line;
};

struct TFile {
  std::string Folder;  // "platform/controls", "script"
  std::vector<TInclude> Includes;
  std::string Head;  // the opening comment
};

// The folder of a path relative to src/.
std::string FolderOf(const std::string& Path)
{
  size_t Slash = Path.find('/');
  if (Path.compare(0, 9, "platform/") == 0) Slash = Path.find('/', 9);
  return Slash == std::string::npos ? "" : Path.substr(0, Slash);
}

TFile Read(const fs::path& File, const std::string& Rel)
{
  TFile Result;
  Result.Folder = FolderOf(Rel);
  std::ifstream In(File);
  std::string Line;
  // One entry per open #if: whether its current branch is the Windows build's only (1), the other
  // build's only (-1), or both (0).
  std::vector<int> Branches;
  static const std::regex Include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  static const std::regex IfWin(R"(^\s*#\s*(ifdef\s+_WIN32|if\s+defined\s*\(\s*_WIN32\s*\))\b)");
  static const std::regex IfNotWin(R"(^\s*#\s*(ifndef\s+_WIN32|if\s+!\s*defined\s*\(\s*_WIN32\s*\))\b)");
  static const std::regex If(R"(^\s*#\s*if)");
  static const std::regex Else(R"(^\s*#\s*else\b)");
  static const std::regex Elif(R"(^\s*#\s*elif\b)");
  static const std::regex Endif(R"(^\s*#\s*endif\b)");
  bool InHead = true;
  for (int N = 1; std::getline(In, Line); ++N) {
    if (InHead) {
      if (Line.rfind("//", 0) == 0) Result.Head += Line + "\n";
      else if (Line.rfind("#pragma", 0) != 0 && !Line.empty()) InHead = false;
    }
    std::smatch M;
    if (std::regex_search(Line, IfWin)) Branches.push_back(1);
    else if (std::regex_search(Line, IfNotWin)) Branches.push_back(-1);
    else if (std::regex_search(Line, If)) Branches.push_back(0);
    else if (std::regex_search(Line, Else) && !Branches.empty()) Branches.back() = -Branches.back();
    else if (std::regex_search(Line, Elif) && !Branches.empty()) Branches.back() = 0;
    else if (std::regex_search(Line, Endif) && !Branches.empty()) Branches.pop_back();
    else if (std::regex_search(Line, M, Include)) {
      bool WindowsOnly = std::find(Branches.begin(), Branches.end(), 1) != Branches.end();
      bool NativeOnly = std::find(Branches.begin(), Branches.end(), -1) != Branches.end();
      if (!NativeOnly || !WindowsOnly) Result.Includes.push_back({M[2], M[1] == "<", WindowsOnly, N});
    }
  }
  return Result;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: layering_check <src folder> <native compile_commands.json>\n");
    return 2;
  }
  const fs::path Src = fs::canonical(argv[1]);
  std::map<std::string, TFile> Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Src)) {
    const std::string Ext = Entry.path().extension().string();
    if (!Entry.is_regular_file() || (Ext != ".h" && Ext != ".cpp")) continue;
    const std::string Rel = fs::relative(Entry.path(), Src).generic_string();
    Files[Rel] = Read(Entry.path(), Rel);
  }

  // The sources the native build compiles.
  std::set<std::string> Portable;
  {
    std::ifstream In(argv[2]);
    std::stringstream Text;
    Text << In.rdbuf();
    const std::string All = Text.str();
    static const std::regex FileEntry(R"re("file"\s*:\s*"([^"]+)")re");
    const std::string Prefix = Src.generic_string() + "/";
    for (auto It = std::sregex_iterator(All.begin(), All.end(), FileEntry); It != std::sregex_iterator(); ++It) {
      std::string Path = fs::weakly_canonical((*It)[1].str()).generic_string();
      if (Path.rfind(Prefix, 0) == 0) Portable.insert(Path.substr(Prefix.size()));
    }
    if (Portable.empty()) {
      std::fprintf(stderr, "%s names no source under %s\n", argv[2], Src.c_str());
      return 2;
    }
  }
  for (const auto& [Rel, File] : Files)
    if (Rel.ends_with(".h") && (File.Folder == "platform/rtl" || File.Folder == "platform/classes" ||
                                File.Head.find("Portable") != std::string::npos))
      Portable.insert(Rel);

  // Windows-only headers: marked, or including Windows headers or Windows-only headers outside _WIN32.
  std::set<std::string> WindowsOnly;
  for (const auto& [Rel, File] : Files)
    if (Rel.ends_with(".h") && (File.Head.find("Windows only") != std::string::npos || File.Folder == "platform/win"))
      WindowsOnly.insert(Rel);
  for (bool Grew = true; Grew;) {
    Grew = false;
    for (const auto& [Rel, File] : Files) {
      if (!Rel.ends_with(".h") || WindowsOnly.count(Rel)) continue;
      for (const TInclude& I : File.Includes)
        if (!I.WindowsOnly && (I.Angle ? WindowsHeaders.count(I.Name) > 0 : WindowsOnly.count(I.Name) > 0)) {
          WindowsOnly.insert(Rel);
          Grew = true;
          break;
        }
    }
  }

  int Faults = 0;
  auto Fault = [&](const std::string& Rel, int Line, const std::string& What) {
    std::printf("src/%s:%d: %s\n", Rel.c_str(), Line, What.c_str());
    ++Faults;
  };
  for (const auto& [Rel, File] : Files) {
    auto Rules = Allowed().find(File.Folder);
    for (const TInclude& I : File.Includes) {
      if (I.Angle) {
        if (Portable.count(Rel) && !I.WindowsOnly && WindowsHeaders.count(I.Name))
          Fault(Rel, I.Line, "a portable file includes <" + I.Name + ">");
        continue;
      }
      if (!Files.count(I.Name)) {
        Fault(Rel, I.Line, "includes \"" + I.Name + "\", which is not a header under src/");
        continue;
      }
      const std::string Target = FolderOf(I.Name);
      if (Rules == Allowed().end()) {
        Fault(Rel, I.Line, "the folder " + File.Folder + " has no place in the layering");
      } else if (std::find(Rules->second.begin(), Rules->second.end(), Target) == Rules->second.end()) {
        Fault(Rel, I.Line, File.Folder + " includes " + I.Name + ", of " + Target + ", which stands above it");
      }
      if (Portable.count(Rel) && !I.WindowsOnly && WindowsOnly.count(I.Name))
        Fault(Rel, I.Line, "a portable file includes the Windows-only " + I.Name);
    }
  }
  std::printf("%d files read, %d portable, %d Windows-only headers; %d faults\n", int(Files.size()),
              int(Portable.size()), int(WindowsOnly.size()), Faults);
  return Faults ? 1 : 0;
}
