/*
 * Implements the class library's file-name and file routines for Windows and Unix, over
 * std::filesystem and C file descriptors. Strings hold UTF-8 and are converted where Windows or
 * std::filesystem needs another form. The Extract and Change routines work on the text alone;
 * ExpandFileName may also need the current folder. FindFirst reads a whole folder and keeps the
 * sorted matches in a state that FindNext walks and FindClose drops. FileOpen and FileCreate give
 * the handle that the read, write, seek and truncate calls take, until FileClose ends it. File
 * times are handed out as packed DOS dates in local time.
 */
#include "platform/rtl/SysFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace fs = std::filesystem;

namespace {
#ifdef _WIN32
constexpr const char* PathDelims = "\\/";
// The colon ends a path only here, so that "C:x" splits into "C:" and "x"; it is not a delimiter
// for IsDelim.
constexpr const char* PathAndDriveDelims = "\\/:";
constexpr bool NamesIgnoreCase = true;
#else
constexpr const char* PathDelims = "/";
constexpr const char* PathAndDriveDelims = "/";
constexpr bool NamesIgnoreCase = false;
#endif

// The Windows error codes FindFirst and FindNext report, in both builds.
constexpr Integer ErrorFileNotFound = 2, ErrorPathNotFound = 3, ErrorNoMoreFiles = 18;

// The test of C itself is needed because strchr also finds the terminating zero, which would make
// a zero byte count as a delimiter.
bool IsDelim(char C) { return C && std::strchr(PathDelims, C); }
bool IsDelimOrDrive(char C) { return C && std::strchr(PathAndDriveDelims, C); }

// Paths are built from UTF-8 explicitly: the narrow constructor would take the ANSI code page on Windows.
fs::path ToPath(const String& S) { return fs::path(std::u8string(S.begin(), S.end())); }

String FromPath(const fs::path& P)
{
  std::u8string U = P.u8string();
  return String(U.begin(), U.end());
}

#ifdef _WIN32
std::wstring ToWide(const String& S)
{
  WideString W = Utf8ToWide(S);
  return std::wstring(W.begin(), W.end());
}

String FromWide(const wchar_t* S) { return WideToUtf8(WideString(S, S + std::wcslen(S))); }
#endif

// The length of the root that starts an absolute name: "/" natively, "C:\" or "\\server\share\" on Windows;
// 0 for a relative name.
std::size_t RootLength(const String& S)
{
#ifdef _WIN32
  // "C:x" and "\x" fall through to 0: they depend on the current drive or its folder, so
  // ExpandFileName has to ask the system about them.
  if (S.size() >= 3 && S[1] == ':' && IsDelim(S[2])) return 3;
  if (S.size() >= 2 && IsDelim(S[0]) && IsDelim(S[1])) {
    std::size_t Server = S.find_first_of(PathDelims, 2);
    std::size_t Share = Server == String::npos ? String::npos : S.find_first_of(PathDelims, Server + 1);
    // A share without a closing delimiter is all root. In "\\srv\data\x" the root is the 11
    // characters up to and including the delimiter after "data".
    return Share == String::npos ? S.size() : Share + 1;
  }
  return 0;
#else
  return !S.empty() && S[0] == '/' ? 1 : 0;
#endif
}

// The 1-based index of the last of Delimiters in S that belongs to the path, 0 when none.
Integer LastPathDelimiter(const String& S, bool WithDot)
{
  return LastDelimiter(WithDot ? String(".") + PathAndDriveDelims : String(PathAndDriveDelims), S);
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar, and back.
Int64 DaysFromCivil(Int64 Y, unsigned M, unsigned D)
{
  // Years are counted from 1 March, which puts the leap day at the end, so January and February
  // belong to the year before. 2000-03-01 has day 0 of its year and of its era 5: 5 * 146097 -
  // 719468 = 11017 days after 1970-01-01.
  Y -= M <= 2;
  const Int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned YearOfEra = unsigned(Y - Era * 400);
  const unsigned DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
  const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + Int64(DayOfEra) - 719468;
}

void CivilFromDays(Int64 Z, Int64& Y, unsigned& M, unsigned& D)
{
  // Undoes DaysFromCivil with the same March-based years. Day 10957 becomes 730425, which is day
  // 146037 of era 4, year 399 of it and day 306 of that year; MP is then 10, so the date is 1
  // January and the year 399 + 1600 + 1 = 2000.
  Z += 719468;
  const Int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned DayOfEra = unsigned(Z - Era * 146097);
  const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const unsigned MP = (5 * DayOfYear + 2) / 153;
  D = DayOfYear - (153 * MP + 2) / 5 + 1;
  M = MP < 10 ? MP + 3 : MP - 9;
  Y = Int64(YearOfEra) + Era * 400 + (M <= 2);
}

constexpr Int64 UnixEpochDay = 25569;  // 1970-01-01 as a TDateTime

// Year must lie in 1980 to 2107 to fit its seven bits, which the callers see to. Seconds are
// halved, so 59 is stored as 29 and reads back as 58. The shift is done unsigned because years
// from 2044 on reach the top bit; such dates are negative as an Integer, so a caller of FileAge
// should compare with -1 and not test for a negative result.
Integer PackFileDate(Int64 Year, unsigned Month, unsigned Day, unsigned Hour, unsigned Min, unsigned Sec)
{
  return Integer(Cardinal(Year - 1980) << 25 | Month << 21 | Day << 16 | Hour << 11 | Min << 5 | Sec / 2);
}

// A file time as the packed DOS date and time of the local clock. The DOS format starts in 1980 and ends in
// 2107; times outside are clamped, so that a file from 1970 still has an age.
Integer FileTimeToFileDate(std::time_t T)
{
  std::tm Tm{};
#ifdef _WIN32
  if (localtime_s(&Tm, &T) != 0) return PackFileDate(1980, 1, 1, 0, 0, 0);
#else
  if (!localtime_r(&T, &Tm)) return PackFileDate(1980, 1, 1, 0, 0, 0);
#endif
  Int64 Year = Tm.tm_year + 1900;
  if (Year < 1980) return PackFileDate(1980, 1, 1, 0, 0, 0);
  if (Year > 2107) return PackFileDate(2107, 12, 31, 23, 59, 58);
  // A leap second is counted as 59.
  return PackFileDate(Year, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min, std::min(Tm.tm_sec, 59));
}

// WriteTime stays in the system's time until FillSearchRec turns it into a local DOS date.
struct TFileInfo {
  Integer Attr;
  Int64 Size;
  std::time_t WriteTime;
};

#ifndef _WIN32
// The native build's idea of the attributes: folders, read-only by the owner's write permission, and the
// Unix convention that a name starting with '.' is hidden.
bool StatFile(const String& FullName, const String& Name, TFileInfo& Info)
{
  // stat follows a link, so a link to a folder counts as a folder. When the target is missing,
  // lstat describes the link itself, which keeps a dangling link in listings.
  struct stat St;
  if (stat(FullName.c_str(), &St) != 0 && lstat(FullName.c_str(), &St) != 0) return false;
  Info.Attr = S_ISDIR(St.st_mode) ? faDirectory : faArchive;
  if (!(St.st_mode & S_IWUSR)) Info.Attr |= faReadOnly;
  if (Name.size() > 1 && Name[0] == '.' && Name != "..") Info.Attr |= faHidden;
  Info.Size = S_ISDIR(St.st_mode) ? 0 : Int64(St.st_size);
  Info.WriteTime = St.st_mtime;
  return true;
}
#endif

// Matches Name against Mask, '*' standing for any run of characters and '?' for one character (not byte).
bool WildMatch(const String& Name, const String& Mask)
{
  const auto CharLength = [&](std::size_t I) {
    std::size_t J = I + 1;
    while (J < Name.size() && (static_cast<unsigned char>(Name[J]) & 0xC0) == 0x80) ++J;
    return J - I;
  };
  std::size_t N = 0, M = 0, StarM = String::npos, StarN = 0;
  while (N < Name.size()) {
    if (M < Mask.size() && Mask[M] == '*') {
      // Remembers the star and where its run starts, and first tries an empty run.
      StarM = M++, StarN = N;
    } else if (M < Mask.size() && Mask[M] == '?') {
      ++M, N += CharLength(N);
    } else if (M < Mask.size() && Mask[M] == Name[N]) {
      ++M, ++N;
    } else if (StarM != String::npos) {
      // On a mismatch the latest star takes one more character and matching resumes after it.
      // "aab" against "*ab" fails at the second 'a', the star then takes the first 'a', and "ab"
      // matches. Going back to the latest star is enough, since a longer run for an earlier one
      // could only leave less of the name to match.
      M = StarM + 1;
      StarN += CharLength(StarN);
      N = StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == '*') ++M;
  return M == Mask.size();
}

// As Windows matches file names: a mask ending in ".*" also takes names without that extension, so "*.*"
// lists every file.
bool MatchFileName(const String& Name, const String& Mask, bool IgnoreCase)
{
  const String N = IgnoreCase ? AnsiUpperCase(Name) : Name;
  const String M = IgnoreCase ? AnsiUpperCase(Mask) : Mask;
  if (WildMatch(N, M)) return true;
  // "README" has no dot and fails "*.*", but passes once the mask is cut to "*"; "readme.*" takes
  // "readme" in the same way.
  return M.size() >= 2 && M.compare(M.size() - 2, 2, ".*") == 0 && WildMatch(N, M.substr(0, M.size() - 2));
}

struct TFoundEntry {
  String Name;
  TFileInfo Info;
};

// The matches of one search, fixed when FindFirst ran: files created or deleted later do not
// change what FindNext gives. Next is the index of the entry to hand out next.
struct TFindState {
  std::vector<TFoundEntry> Entries;
  std::size_t Next = 0;
};

// Hands out the next entry and moves on. The caller must have checked that one is left. The
// reference outlives the temporary pointer because F.FindHandle still owns the state.
void FillSearchRec(TSearchRec& F)
{
  auto& State = *std::static_pointer_cast<TFindState>(F.FindHandle);
  const TFoundEntry& E = State.Entries[State.Next++];
  F.Name = E.Name;
  F.Attr = E.Info.Attr;
  F.Size = E.Info.Size;
  F.Time = FileTimeToFileDate(E.Info.WriteTime);
}

// Every entry of Dir (ending in a delimiter, or empty for the current folder), "." and ".." included as the
// system lists them; false when the folder cannot be read.
bool ListFolder(const String& Dir, std::vector<TFoundEntry>& Entries)
{
#ifdef _WIN32
  _wfinddata64_t Data;
  intptr_t Handle = _wfindfirst64(ToWide(Dir + "*").c_str(), &Data);
  // A folder without a single entry, such as an empty drive's root, also fails with ENOENT; it
  // counts as read, with an empty list.
  if (Handle == -1) return errno == ENOENT && DirectoryExists(Dir.empty() ? "." : Dir);
  do {
    Entries.push_back({FromWide(Data.name), {Integer(Data.attrib), Int64(Data.size), Data.time_write}});
    if (Entries.back().Info.Attr & faDirectory) Entries.back().Info.Size = 0;
  } while (_wfindnext64(Handle, &Data) == 0);
  _findclose(Handle);
#else
  DIR* D = opendir(Dir.empty() ? "." : Dir.c_str());
  if (!D) return false;
  while (const dirent* E = readdir(D)) {
    TFoundEntry Entry{E->d_name, {}};
    // An entry that can no longer be examined, for example because it was deleted since readdir
    // named it, is left out without failing the listing.
    if (StatFile(Dir + Entry.Name, Entry.Name, Entry.Info)) Entries.push_back(std::move(Entry));
  }
  closedir(D);
#endif
  return true;
}

#ifdef _WIN32
// The share mode sits in bits 4 to 7 of Mode, apart from the access mode in the lowest two that
// FileOpen reads.
int ShareFlag(Cardinal Mode)
{
  switch (Mode & 0xF0) {
    case fmShareExclusive: return _SH_DENYRW;
    case fmShareDenyWrite: return _SH_DENYWR;
    case fmShareDenyRead: return _SH_DENYRD;
    default: return _SH_DENYNO;  // fmShareCompat and fmShareDenyNone
  }
}
#endif

THandle OpenDescriptor(const String& FileName, int Flags, Cardinal Mode)
{
#ifdef _WIN32
  // Binary mode keeps the C library from translating line ends, which would upset byte counts and
  // offsets. The handle is not inherited by child processes; O_CLOEXEC does the same for programs
  // started natively.
  int Fd = _wsopen(ToWide(FileName).c_str(), Flags | _O_BINARY | _O_NOINHERIT, ShareFlag(Mode),
                   _S_IREAD | _S_IWRITE);
#else
  (void)Mode;  // the system has no share modes to ask for
  int Fd = open(FileName.c_str(), Flags | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    struct stat St;
    if (fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {  // a folder opens on Unix, never on Windows
      close(Fd);
      return INVALID_FILE_HANDLE;
    }
  }
#endif
  return Fd < 0 ? INVALID_FILE_HANDLE : THandle(Fd);
}

// The class library reports I/O failures with Windows error codes.
Integer IoErrorCode(int Errno)
{
  switch (Errno) {
    // The one caller is creating a file, so ENOENT means that its folder is missing, not the file.
    case ENOENT: return ErrorPathNotFound;
    case EACCES: return 5;
    default: return Errno;
  }
}
}  // namespace

// The 1-based index is also the length up to and including the delimiter, and 0 when there is
// none. ExtractFilePath and ExtractFileName cut at it directly, so their results joined give the
// name back.
Integer LastDelimiter(const String& Delimiters, const String& S)
{
  std::size_t I = S.find_last_of(Delimiters);
  return I == String::npos ? 0 : Integer(I + 1);
}

bool IsPathDelimiter(const String& S, Integer Index)
{
  return Index >= 1 && Index <= Length(S) && IsDelim(S[Index - 1]);
}

// An empty S becomes a lone delimiter, which names the root; where empty has another meaning, test
// for it first, as CreateTempFile does.
String IncludeTrailingPathDelimiter(const String& S)
{
  return !S.empty() && IsDelim(S.back()) ? S : S + PathDelim;
}

// Takes off one delimiter, even that of a root: "/" becomes empty. ExtractFileDir is the one that
// keeps roots.
String ExcludeTrailingPathDelimiter(const String& S)
{
  return !S.empty() && IsDelim(S.back()) ? S.substr(0, S.size() - 1) : S;
}

String IncludeTrailingBackslash(const String& S) { return IncludeTrailingPathDelimiter(S); }
String ExcludeTrailingBackslash(const String& S) { return ExcludeTrailingPathDelimiter(S); }

String ExtractFilePath(const String& FileName) { return FileName.substr(0, LastPathDelimiter(FileName, false)); }

// Keeps the delimiter of a root ("\", "C:\", "/") so that the result still names that folder.
String ExtractFileDir(const String& FileName)
{
  Integer I = LastPathDelimiter(FileName, false);
  // "C:\dir\a.txt" gives "C:\dir", but in "C:\a.txt" the colon before the delimiter keeps it,
  // giving "C:\". With I = 1 the delimiter is the whole path and stays.
  if (I > 1 && IsDelim(FileName[I - 1]) && !IsDelimOrDrive(FileName[I - 2])) --I;
  return FileName.substr(0, I);
}

String ExtractFileName(const String& FileName) { return FileName.substr(LastPathDelimiter(FileName, false)); }

String ExtractFileExt(const String& FileName)
{
  // The dot is searched together with the path delimiters, so a dot in a folder's name does not
  // count: "dir.x/file" has no extension. "a.tar.gz" gives ".gz", and ".profile" is all extension.
  Integer I = LastPathDelimiter(FileName, true);
  return I > 0 && FileName[I - 1] == '.' ? FileName.substr(I - 1) : String();
}

String ExtractFileDrive(const String& FileName)
{
#ifdef _WIN32
  if (FileName.size() >= 2 && FileName[1] == ':') return FileName.substr(0, 2);
  if (FileName.size() >= 2 && IsDelim(FileName[0]) && IsDelim(FileName[1])) {
    // \\server\share: up to the delimiter after the share's name
    std::size_t Server = FileName.find_first_of(PathDelims, 2);
    if (Server == String::npos) return FileName;
    std::size_t Share = FileName.find_first_of(PathDelims, Server + 1);
    return FileName.substr(0, Share);
  }
#else
  (void)FileName;
#endif
  return String();
}

String ChangeFileExt(const String& FileName, const String& Extension)
{
  Integer I = LastPathDelimiter(FileName, true);
  // Without an extension the cut falls after the last character, so Extension is appended. It must
  // bring its own dot: "a.txt" with ".bak" gives "a.bak".
  if (I == 0 || FileName[I - 1] != '.') I = Length(FileName) + 1;
  return FileName.substr(0, I - 1) + Extension;
}

String ExpandFileName(const String& FileName)
{
  if (FileName.empty()) return String();
  String Full = FileName;
  if (RootLength(FileName) == 0) {
#ifdef _WIN32
    std::error_code Ec;  // the system resolves "\x" and "C:x" against the current drive and its folder
    fs::path P = fs::absolute(ToPath(FileName), Ec);
    if (Ec) return FileName;
    Full = FromPath(P);
#else
    Full = IncludeTrailingPathDelimiter(GetCurrentDir()) + FileName;
#endif
  }
  const std::size_t Root = RootLength(Full);
  String Result = Full.substr(0, Root);
  std::replace_if(Result.begin(), Result.end(), IsDelim, PathDelim);
  std::vector<String> Parts;
  // Resolves the rest by its text alone, without asking whether the parts exist or are links.
  // Empty parts and "." vanish, and ".." drops the part before it or, at the root, nothing:
  // "/a/b/../c" becomes "/a/c".
  for (std::size_t I = Root; I < Full.size();) {
    std::size_t End = std::min(Full.find_first_of(PathDelims, I), Full.size());
    String Part = Full.substr(I, End - I);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(std::move(Part));
    }
    I = End + 1;
  }
  for (const String& Part : Parts) {
    if (!Result.empty() && !IsDelim(Result.back())) Result += PathDelim;
    Result += Part;
  }
  // A closing delimiter is kept as given; with no parts left, the root already stands for itself.
  if (!Parts.empty() && IsDelim(FileName.back())) Result += PathDelim;
  return Result;
}

bool FileExists(const String& FileName)
{
  std::error_code Ec;
  // Follows links, so a link whose target is gone does not exist here, although DeleteFile can
  // still remove it.
  fs::file_status S = fs::status(ToPath(FileName), Ec);
  return fs::exists(S) && !fs::is_directory(S);
}

bool DirectoryExists(const String& Name)
{
  std::error_code Ec;
  return !Name.empty() && fs::is_directory(ToPath(Name), Ec);
}

bool DeleteFile(const String& FileName)
{
  std::error_code Ec;
  fs::path P = ToPath(FileName);
  // Looks at the link and not its target, so a link to a folder can be deleted on Unix and the
  // folder stays.
  fs::file_status S = fs::symlink_status(P, Ec);
  if (!fs::exists(S) || fs::is_directory(S)) return false;
  return fs::remove(P, Ec) && !Ec;
}

bool RenameFile(const String& OldName, const String& NewName)
{
  std::error_code Ec;
  fs::path Old = ToPath(OldName), New = ToPath(NewName);
  if (!fs::exists(fs::symlink_status(Old, Ec))) return false;
  // Renaming to the same file under another case is allowed, as on Windows.
  if (fs::exists(fs::symlink_status(New, Ec)) && !fs::equivalent(Old, New, Ec)) return false;
  fs::rename(Old, New, Ec);
  return !Ec;
}

String GetCurrentDir()
{
  std::error_code Ec;
  fs::path P = fs::current_path(Ec);
  return Ec ? String() : FromPath(P);
}

bool SetCurrentDir(const String& Dir)
{
  // The current folder belongs to the whole process, so this changes what relative names mean in
  // every thread.
  std::error_code Ec;
  fs::current_path(ToPath(Dir), Ec);
  return !Ec;
}

bool CreateDir(const String& Dir)
{
  std::error_code Ec;
  // Makes the last level only, and gives false when the folder is already there; ForceDirectories
  // makes the missing parents too and accepts an existing folder.
  return !Dir.empty() && fs::create_directory(ToPath(Dir), Ec) && !Ec;
}

bool RemoveDir(const String& Dir)
{
  std::error_code Ec;
  fs::path P = ToPath(Dir);
  if (Dir.empty() || !fs::is_directory(fs::symlink_status(P, Ec))) return false;
  // remove takes only an empty folder, so one with contents stays and the result is false.
  return fs::remove(P, Ec) && !Ec;
}

bool ForceDirectories(const String& Dir)
{
  if (Dir.empty()) return false;
  String Name = Dir;
  while (Name.size() > 1 && IsDelim(Name.back()) && Name[Name.size() - 2] != ':') Name.pop_back();
  std::error_code Ec;
  fs::create_directories(ToPath(Name), Ec);
  // The folder's presence decides, not the call's own result, which is also false when there was
  // nothing to create.
  return DirectoryExists(Name);
}

Integer FileAge(const String& FileName)
{
#ifdef _WIN32
  struct _stat64 St;
  if (_wstat64(ToWide(FileName).c_str(), &St) != 0 || (St.st_mode & _S_IFDIR)) return -1;
#else
  struct stat St;
  if (stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return -1;
#endif
  return FileTimeToFileDate(St.st_mtime);
}

TDateTime FileDateToDateTime(Integer FileDate)
{
  const Cardinal F = Cardinal(FileDate);
  const Int64 Year = (F >> 25) + 1980;
  const unsigned Month = F >> 21 & 0x0F, Day = F >> 16 & 0x1F;
  const unsigned Hour = F >> 11 & 0x1F, Min = F >> 5 & 0x3F, Sec = (F & 0x1F) * 2;
  // February has 29 here, so a 29th in a common year is refused by the separate test.
  static constexpr unsigned MonthLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
  if (Month < 1 || Month > 12 || Day < 1 || Day > MonthLength[Month - 1] || (Month == 2 && Day == 29 && !Leap))
    throw EConvertError(SysConst::SDateEncodeError);
  // The five bits of the halved seconds can hold up to 31, so 60 and 62 can be read from a damaged
  // value and are refused.
  if (Hour > 23 || Min > 59 || Sec > 59) throw EConvertError(SysConst::STimeEncodeError);
  return TDateTime(DaysFromCivil(Year, Month, Day) + UnixEpochDay) + (Hour * 3600 + Min * 60 + Sec) / 86400.0;
}

// Out of the DOS range (1980 to 2107) the result is 0, as in the class library.
Integer DateTimeToFileDate(TDateTime DateTime)
{
  if (!(DateTime > 0 && DateTime < 100000)) return 0;  // far outside, NaN and infinity included
  Int64 Days = Int64(std::floor(DateTime));
  Int64 MSec = std::llround((DateTime - std::floor(DateTime)) * 86400000.0);
  // A time within half a millisecond of midnight rounds to a full day and becomes the next day's
  // 00:00:00, as hour 24 has no place in the format. 36526.5 is 2000-01-01 12:00 and packs to
  // 673275904.
  if (MSec >= 86400000) ++Days, MSec = 0;
  Int64 Year;
  unsigned Month, Day;
  CivilFromDays(Days - UnixEpochDay, Year, Month, Day);
  if (Year < 1980 || Year > 2107) return 0;
  const unsigned Seconds = unsigned(MSec / 1000);
  return PackFileDate(Year, Month, Day, Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
}

Integer FileGetAttr(const String& FileName)
{
  String Name = FileName;
  while (Name.size() > 1 && IsDelim(Name.back()) && Name[Name.size() - 2] != ':') Name.pop_back();
#ifdef _WIN32
  _wfinddata64_t Data;
  // A name with a wildcard would be taken as a mask and answer for some other file, so it is not
  // searched for.
  intptr_t Handle = Name.find_first_of("*?") == String::npos ? _wfindfirst64(ToWide(Name).c_str(), &Data) : -1;
  if (Handle != -1) {
    _findclose(Handle);
    return Integer(Data.attrib);
  }
  return DirectoryExists(Name) ? faDirectory : -1;  // a root, which has no entry to find
#else
  TFileInfo Info;
  return StatFile(Name, ExtractFileName(Name), Info) ? Info.Attr : -1;
#endif
}

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F)
{
  F.FindHandle.reset();
  // Attr adds kinds of entries to the ordinary files, it does not select: faDirectory gives files
  // and folders alike. Entries with one of these four attributes that Attr lacks are left out;
  // read-only is not among them, so read-only files are found whatever Attr says.
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  const String Dir = ExtractFilePath(Path), Mask = ExtractFileName(Path);
  auto State = std::make_shared<TFindState>();
  std::vector<TFoundEntry> All;
  if (!ListFolder(Dir, All)) return ErrorPathNotFound;
  for (TFoundEntry& E : All)
    if (!(E.Info.Attr & F.ExcludeAttr) && MatchFileName(E.Name, Mask, NamesIgnoreCase))
      State->Entries.push_back(std::move(E));
  if (State->Entries.empty()) return ErrorFileNotFound;
  // The system's order is the file system's; sorting by name makes listings the same everywhere.
  std::sort(State->Entries.begin(), State->Entries.end(), [](const TFoundEntry& A, const TFoundEntry& B) {
    Integer C = CompareText(A.Name, B.Name);
    // Names that CompareText holds equal are put in byte order, which keeps the result the same
    // whatever order the system listed them in.
    return C != 0 ? C < 0 : A.Name < B.Name;
  });
  F.FindHandle = State;
  FillSearchRec(F);
  return 0;
}

Integer FindNext(TSearchRec& F)
{
  // After FindClose or a failed FindFirst the handle is empty, and the search simply reports its
  // end.
  auto State = std::static_pointer_cast<TFindState>(F.FindHandle);
  if (!State || State->Next >= State->Entries.size()) return ErrorNoMoreFiles;
  FillSearchRec(F);
  return 0;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

// Ignores case in both builds, unlike FindFirst, which natively tells "A.txt" from "a.txt".
bool MatchesMask(const String& FileName, const String& Mask) { return MatchFileName(FileName, Mask, true); }

THandle FileOpen(const String& FileName, Cardinal Mode)
{
  static constexpr int Access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  // The lowest two bits choose among three kinds of access; the fourth value would index past the
  // table.
  if ((Mode & 3) == 3) return INVALID_FILE_HANDLE;
  return OpenDescriptor(FileName, Access[Mode & 3], Mode);
}

THandle FileCreate(const String& FileName)
{
  // An existing file is emptied, not refused.
  return OpenDescriptor(FileName, O_RDWR | O_CREAT | O_TRUNC, fmShareDenyNone);
}

// May give fewer bytes than asked, and 0 at the end of the file; -1 means failure. FileWrite too
// can stop short, so callers must compare the result with Count.
Integer FileRead(THandle Handle, void* Buffer, Integer Count)
{
  if (Handle < 0 || Count < 0) return -1;
#ifdef _WIN32
  return _read(int(Handle), Buffer, unsigned(Count));
#else
  return Integer(read(int(Handle), Buffer, std::size_t(Count)));
#endif
}

Integer FileWrite(THandle Handle, const void* Buffer, Integer Count)
{
  if (Handle < 0 || Count < 0) return -1;
#ifdef _WIN32
  return _write(int(Handle), Buffer, unsigned(Count));
#else
  return Integer(write(int(Handle), Buffer, std::size_t(Count)));
#endif
}

Int64 FileSeek(THandle Handle, Int64 Offset, Integer Origin)
{
  // Origin 0, 1 and 2 count Offset from the start, the current position and the end; the result is
  // the new position from the start, or -1.
  if (Handle < 0 || Origin < 0 || Origin > 2) return -1;
  static constexpr int Whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
#ifdef _WIN32
  return _lseeki64(int(Handle), Offset, Whence[Origin]);
#else
  return lseek(int(Handle), off_t(Offset), Whence[Origin]);
#endif
}

// Also lengthens a file when Size is beyond its end, filling with zeros; the handle's position
// does not move.
bool FileTruncate(THandle Handle, Int64 Size)
{
  if (Handle < 0 || Size < 0) return false;
#ifdef _WIN32
  return _chsize_s(int(Handle), Size) == 0;
#else
  return ftruncate(int(Handle), off_t(Size)) == 0;
#endif
}

void FileClose(THandle Handle)
{
  if (Handle < 0) return;
#ifdef _WIN32
  _close(int(Handle));
#else
  close(int(Handle));
#endif
}

String GetTempDir()
{
  std::error_code Ec;
  fs::path P = fs::temp_directory_path(Ec);
  return Ec ? String() : IncludeTrailingPathDelimiter(FromPath(P));
}

// Returns the name of an empty file that now exists and is closed; deleting it is up to the
// caller.
String CreateTempFile(const String& Dir, const String& Prefix)
{
  const String Folder = Dir.empty() ? GetTempDir() : IncludeTrailingPathDelimiter(Dir);
  thread_local std::mt19937 Generator{std::random_device{}()};
  String Name;
  // Starts as EEXIST so that the loop is entered. Only a name already taken is worth another try;
  // any other error ends the loop at once and is reported with the last name tried.
  int Error = EEXIST;
  for (int Attempt = 0; Attempt < 100 && Error == EEXIST; ++Attempt) {
    Name = Folder + Prefix + IntToHex(Integer(Generator()), 8) + ".tmp";
#ifdef _WIN32
    int Fd = _wsopen(ToWide(Name).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                     _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes the check for an existing file and the creation one step, so two processes that
    // draw the same number cannot both get the file.
    int Fd = open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    if (Fd >= 0) {
      FileClose(Fd);
      return Name;
    }
    Error = errno;
  }
  throw EInOutError(Format(SysConst::SFCreateError, {Name}), IoErrorCode(Error));
}
