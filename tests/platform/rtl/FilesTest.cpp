#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/rtl/SysUtils.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
const String D(1, PathDelim);

fs::path U8(const String& S) { return fs::path(std::u8string(S.begin(), S.end())); }

// Fixtures are made and read with the standard library, not with the routines under test.
void WriteFixture(const String& Name, const String& Content)
{
  std::ofstream Out(U8(Name), std::ios::binary);
  Out << Content;
}

String ReadFixture(const String& Name)
{
  std::ifstream In(U8(Name), std::ios::binary);
  return String(std::istreambuf_iterator<char>(In), {});
}

// The names FindFirst/FindNext list for Pattern, in order, joined by ','; or "error N".
String List(const String& Pattern, Integer Attr)
{
  TSearchRec F;
  Integer Code = FindFirst(Pattern, Attr, F);
  if (Code != 0) return "error " + std::to_string(Code);
  String Names;
  do {
    Names += (Names.empty() ? "" : ",") + F.Name;
  } while (FindNext(F) == 0);
  EXPECT_EQ(FindNext(F), 18);  // and it stays at the end
  FindClose(F);
  return Names;
}

// The packed DOS date and time, built from its documented fields.
Integer Packed(int Year, int Month, int Day, int Hour, int Min, int Sec)
{
  return Integer(Cardinal(Year - 1980) << 25 | Cardinal(Month) << 21 | Cardinal(Day) << 16 | Cardinal(Hour) << 11 |
                 Cardinal(Min) << 5 | Cardinal(Sec / 2));
}
}  // namespace

TEST(Files, PathPartsFollowTheClassLibrary)
{
  struct Case { const char* Name; const char* Path; const char* Dir; const char* FileName; const char* Ext;
                const char* Changed; const char* Drive; };
#ifdef _WIN32
  for (const Case& C : {
           Case{"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", ".txt", "C:\\dir\\file.new", "C:"},
           Case{"C:\\file", "C:\\", "C:\\", "file", "", "C:\\file.new", "C:"},
           Case{"C:\\", "C:\\", "C:\\", "", "", "C:\\.new", "C:"},
           Case{"C:file.x", "C:", "C:", "file.x", ".x", "C:file.new", "C:"},
           Case{"C:/dir/f.x", "C:/dir/", "C:/dir", "f.x", ".x", "C:/dir/f.new", "C:"},
           Case{"d.x\\a/b.c\\f", "d.x\\a/b.c\\", "d.x\\a/b.c", "f", "", "d.x\\a/b.c\\f.new", ""},
           Case{"\\\\server\\share\\dir\\f.x", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir", "f.x", ".x",
                "\\\\server\\share\\dir\\f.new", "\\\\server\\share"},
           Case{"\\\\server\\share", "\\\\server\\", "\\\\server", "share", "", "\\\\server\\share.new",
                "\\\\server\\share"},
           Case{"//server/share/f", "//server/share/", "//server/share", "f", "", "//server/share/f.new",
                "//server/share"},
           Case{"\\file.tar.gz", "\\", "\\", "file.tar.gz", ".gz", "\\file.tar.new", ""},
           Case{"C:\\Ärger\\ж.тxt", "C:\\Ärger\\", "C:\\Ärger", "ж.тxt", ".тxt", "C:\\Ärger\\ж.new", "C:"},
       }) {
#else
  for (const Case& C : {
           // FPC, except where it takes a leading dot for part of the name: the class library does not.
           Case{"/usr/lib/file.txt", "/usr/lib/", "/usr/lib", "file.txt", ".txt", "/usr/lib/file.new", ""},
           Case{"/file", "/", "/", "file", "", "/file.new", ""},
           Case{"/", "/", "/", "", "", "/.new", ""},
           Case{"file.tar.gz", "", "", "file.tar.gz", ".gz", "file.tar.new", ""},
           Case{"dir.x/file", "dir.x/", "dir.x", "file", "", "dir.x/file.new", ""},
           Case{"dir/.bashrc", "dir/", "dir", ".bashrc", ".bashrc", "dir/.new", ""},
           Case{"file.", "", "", "file.", ".", "file.new", ""},
           Case{"a/b/", "a/b/", "a/b", "", "", "a/b/.new", ""},
           Case{"", "", "", "", "", ".new", ""},
           Case{"C:\\x.y\\f", "", "", "C:\\x.y\\f", ".y\\f", "C:\\x.new", ""},  // no drives, no backslashes
           Case{"/Ärger/ж.тxt", "/Ärger/", "/Ärger", "ж.тxt", ".тxt", "/Ärger/ж.new", ""},
       }) {
#endif
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
    EXPECT_EQ(ExtractFileName(C.Name), C.FileName) << C.Name;
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
    EXPECT_EQ(ChangeFileExt(C.Name, ".new"), C.Changed) << C.Name;
    EXPECT_EQ(ExtractFileDrive(C.Name), C.Drive) << C.Name;
    EXPECT_EQ(ExtractFilePath(C.Name) + ExtractFileName(C.Name), C.Name);
  }
}

TEST(Files, TrailingDelimiters)
{
  EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a" + D);
  EXPECT_EQ(IncludeTrailingPathDelimiter("a" + D), "a" + D);
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), D);
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a" + D), "a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(D), "");
  EXPECT_EQ(IncludeTrailingBackslash("ж"), "ж" + D);
  EXPECT_EQ(ExcludeTrailingBackslash("ж" + D), "ж");
  EXPECT_TRUE(IsPathDelimiter("a" + D + "b", 2));
  EXPECT_FALSE(IsPathDelimiter("a" + D + "b", 1));
  EXPECT_FALSE(IsPathDelimiter("a" + D, 0));
  EXPECT_FALSE(IsPathDelimiter("a" + D, 3));
  EXPECT_EQ(LastDelimiter("/.", "a/b.c"), 4);
  EXPECT_EQ(LastDelimiter("/.", "abc"), 0);
#ifdef _WIN32
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:/a/"), "C:/a/");  // '/' is a delimiter too
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:/a/"), "C:/a");
  EXPECT_TRUE(IsPathDelimiter("a/b", 2));
#endif
}

TEST(Files, ExpandFileNameResolvesDotsAgainstTheCurrentFolder)
{
  const String Here = IncludeTrailingPathDelimiter(GetCurrentDir());
  EXPECT_EQ(ExpandFileName("x" + D + "." + D + "y" + D + ".." + D + "z"), Here + "x" + D + "z");
  EXPECT_EQ(ExpandFileName("ж" + D), Here + "ж" + D);  // a trailing delimiter is kept
  EXPECT_EQ(ExpandFileName("."), GetCurrentDir());
  EXPECT_EQ(ExpandFileName(""), "");
  struct Case { const char* Name; const char* Expanded; };
#ifdef _WIN32
  for (const Case& C : {Case{"C:\\a\\b\\..\\c", "C:\\a\\c"}, Case{"C:/a/./b/", "C:\\a\\b\\"},
                        Case{"C:\\a\\b\\..", "C:\\a"}, Case{"C:\\..", "C:\\"}, Case{"c:\\Ä\\..\\ж", "c:\\ж"},
                        Case{"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"}})
#else
  for (const Case& C : {Case{"/a/b/../c", "/a/c"}, Case{"/a/./b/", "/a/b/"}, Case{"/a/b/..", "/a"},
                        Case{"/..", "/"}, Case{"/a//b", "/a/b"}, Case{"/Ä/../ж", "/ж"}})
#endif
    EXPECT_EQ(ExpandFileName(C.Name), C.Expanded) << C.Name;
}

TEST(Files, FoldersAndFilesWithNonAsciiNames)
{
  const String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  const String Folder = Dir + "Ordner ñ 日本";
  EXPECT_TRUE(CreateDir(Folder));
  EXPECT_FALSE(CreateDir(Folder));  // already there
  EXPECT_TRUE(DirectoryExists(Folder));
  EXPECT_TRUE(DirectoryExists(Folder + D));
  EXPECT_FALSE(FileExists(Folder));
  EXPECT_FALSE(CreateDir(Dir + "missing" + D + "child"));

  const String Deep = Folder + D + "a" + D + "б" + D + "c" + D;
  EXPECT_TRUE(ForceDirectories(Deep));
  EXPECT_TRUE(DirectoryExists(Deep));
  EXPECT_TRUE(ForceDirectories(Deep));  // nothing left to make
  EXPECT_FALSE(ForceDirectories(""));

  const String File = Folder + D + "Größe ж.txt";
  WriteFixture(File, "content");
  EXPECT_TRUE(FileExists(File));
  EXPECT_FALSE(DirectoryExists(File));
  EXPECT_FALSE(FileExists(File + "x"));
  EXPECT_FALSE(ForceDirectories(File + D + "sub"));  // a file is in the way

  EXPECT_FALSE(RemoveDir(Folder + D + "a"));  // not empty
  EXPECT_FALSE(DeleteFile(Folder + D + "a"));  // a folder
  EXPECT_TRUE(RemoveDir(Deep));
  EXPECT_FALSE(DirectoryExists(Deep));
  EXPECT_FALSE(RemoveDir(Deep));
  EXPECT_FALSE(RemoveDir(File));  // a file

  // Renaming never replaces an existing file.
  const String Other = Folder + D + "other ё.txt";
  WriteFixture(Other, "other");
  EXPECT_FALSE(RenameFile(File, Other));
  EXPECT_EQ(ReadFixture(File), "content");
  EXPECT_EQ(ReadFixture(Other), "other");
  const String Moved = Folder + D + "a" + D + "moved ж.txt";
  EXPECT_TRUE(RenameFile(File, Moved));
  EXPECT_FALSE(FileExists(File));
  EXPECT_EQ(ReadFixture(Moved), "content");
  EXPECT_FALSE(RenameFile(File, Dir + "anything"));
  EXPECT_TRUE(RenameFile(Folder + D + "a", Folder + D + "A2 ж"));  // folders too
  EXPECT_EQ(ReadFixture(Folder + D + "A2 ж" + D + "moved ж.txt"), "content");

  EXPECT_TRUE(DeleteFile(Other));
  EXPECT_FALSE(FileExists(Other));
  EXPECT_FALSE(DeleteFile(Other));

  const String Saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Folder));
  EXPECT_TRUE(FileExists("A2 ж" + D + "moved ж.txt"));
  EXPECT_EQ(ExpandFileName("x"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x");
  EXPECT_EQ(ExtractFileName(GetCurrentDir()), "Ordner ñ 日本");
  EXPECT_TRUE(SetCurrentDir(Saved));
  EXPECT_EQ(GetCurrentDir(), Saved);
  EXPECT_FALSE(SetCurrentDir(Dir + "missing"));
}

TEST(Files, AttributesOfFilesAndFolders)
{
  const String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  WriteFixture(Dir + "plain.txt", "x");
  WriteFixture(Dir + "locked ж.txt", "x");
  WriteFixture(Dir + ".hidden", "x");
  const auto Write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(U8(Dir + "locked ж.txt"), Write, fs::perm_options::remove);
  CreateDir(Dir + "sub");

  Integer Plain = FileGetAttr(Dir + "plain.txt");
  EXPECT_EQ(Plain & (faDirectory | faReadOnly | faHidden), 0);
  EXPECT_NE(FileGetAttr(Dir + "locked ж.txt") & faReadOnly, 0);
  EXPECT_NE(FileGetAttr(Dir + "sub") & faDirectory, 0);
  EXPECT_NE(FileGetAttr(Dir + "sub" + D) & faDirectory, 0);
  EXPECT_NE(FileGetAttr(Dir + ".hidden") & faHidden, 0);  // Wine, too, hides names that start with a dot
  EXPECT_EQ(FileGetAttr(Dir + "missing"), -1);
  EXPECT_EQ(FileGetAttr(Dir + "*.txt"), -1);  // a name, not a mask
  fs::permissions(U8(Dir + "locked ж.txt"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(Files, FileAgeIsTheLocalTimePacked)
{
  const String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  const String File = Dir + "dated ж.txt";
  WriteFixture(File, "x");
  const std::time_t When = 1057326331;  // 2003-07-04 13:45:31 UTC
  const auto SetTime = [&](std::time_t T) {
    fs::last_write_time(U8(File), std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(T)));
  };
  SetTime(When);
  std::tm Local = *std::localtime(&When);
  EXPECT_EQ(FileAge(File), Packed(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                                  Local.tm_min, Local.tm_sec));
  EXPECT_EQ(FileAge(Dir + "missing"), -1);
  EXPECT_EQ(FileAge(Dir), -1);  // a folder has no age

  // A file from before 1980 still has one: the earliest the format holds.
  SetTime(86400 * 400);
  EXPECT_EQ(FileAge(File), Packed(1980, 1, 1, 0, 0, 0));
}

TEST(Files, FileDatesConvertToAndFromDateTime)
{
  const TDateTime July4 = 37806;  // 2003-07-04
  const TDateTime AfterNoon = (13 * 3600 + 45 * 60 + 30) / 86400.0;
  EXPECT_EQ(DateTimeToFileDate(July4 + AfterNoon), 0x2EE46DAF);
  EXPECT_EQ(DateTimeToFileDate(July4 + AfterNoon + 1.0 / 86400), 0x2EE46DAF);  // odd seconds round down
  EXPECT_NEAR(FileDateToDateTime(0x2EE46DAF), July4 + AfterNoon, 1e-9);
  EXPECT_EQ(DateTimeToFileDate(36585), Packed(2000, 2, 29, 0, 0, 0));

  // The format's range is 1980 to 2107; outside it the date is 0.
  EXPECT_EQ(DateTimeToFileDate(29220.9), 0);  // 1979-12-31
  EXPECT_EQ(DateTimeToFileDate(29221), 0x00210000);
  EXPECT_EQ(DateTimeToFileDate(75971 + 86399.0 / 86400), Integer(0xFF9FBF7D));  // 2107-12-31 23:59:59
  EXPECT_EQ(DateTimeToFileDate(75972), 0);
  EXPECT_EQ(DateTimeToFileDate(-1.5), 0);

  for (Integer Bad : {0, Packed(2001, 2, 29, 0, 0, 0), Packed(2000, 13, 1, 0, 0, 0), Packed(2000, 4, 31, 0, 0, 0),
                      Packed(2000, 1, 1, 24, 0, 0), Packed(2000, 1, 1, 0, 60, 0), Packed(2000, 1, 1, 0, 0, 60)})
    EXPECT_THROW(FileDateToDateTime(Bad), EConvertError) << std::hex << Bad;

  // Every valid packed value comes back unchanged.
  for (Int64 Day = 29221; Day <= 75971; Day += 37) {
    TDateTime T = TDateTime(Day) + double((Day * 7919) % 86400 / 2 * 2) / 86400;
    Integer F = DateTimeToFileDate(T);
    ASSERT_NE(F, 0) << Day;
    ASSERT_EQ(DateTimeToFileDate(FileDateToDateTime(F)), F) << Day;
    ASSERT_NEAR(FileDateToDateTime(F), T, 0.5 / 86400) << Day;
  }
}

TEST(Files, FindFirstListsWhatTheMaskAndAttributesSelect)
{
  const String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  for (const char* Name : {"a.txt", "B.TXT", "noext", "ünï.txt", "ab.txt.bak", ".hidden"})
    WriteFixture(Dir + Name, "abc");
  CreateDir(Dir + "sub");
  struct Case { const char* Mask; Integer Attr; const char* Native; const char* Windows; };
  for (const Case& C : {
           Case{"*.txt", 0, "a.txt,ünï.txt", "a.txt,B.TXT,ünï.txt"},
           Case{"*.*", 0, "a.txt,ab.txt.bak,B.TXT,noext,ünï.txt", "a.txt,ab.txt.bak,B.TXT,noext,ünï.txt"},
           Case{"*", faDirectory, ".,..,a.txt,ab.txt.bak,B.TXT,noext,sub,ünï.txt",
                ".,..,a.txt,ab.txt.bak,B.TXT,noext,sub,ünï.txt"},
           Case{"*", faHidden, ".hidden,a.txt,ab.txt.bak,B.TXT,noext,ünï.txt",
                ".hidden,a.txt,ab.txt.bak,B.TXT,noext,ünï.txt"},
           Case{"?.txt", faAnyFile, "a.txt", "a.txt,B.TXT"},
           Case{"Ü*", 0, "error 2", "ünï.txt"},
           Case{"ü??.*", 0, "ünï.txt", "ünï.txt"},
           Case{"noext.*", 0, "noext", "noext"},
           Case{"*.bak", 0, "ab.txt.bak", "ab.txt.bak"},
           Case{"s*", 0, "error 2", "error 2"},  // a folder, not asked for
           Case{"s*", faDirectory, "sub", "sub"},
           Case{"none*", faAnyFile, "error 2", "error 2"},
       }) {
#ifdef _WIN32
    EXPECT_EQ(List(Dir + C.Mask, C.Attr), C.Windows) << C.Mask;
#else
    EXPECT_EQ(List(Dir + C.Mask, C.Attr), C.Native) << C.Mask;
#endif
  }
  EXPECT_EQ(List(Dir + "missing" + D + "*", faAnyFile), "error 3");

  TSearchRec F;
  ASSERT_EQ(FindFirst(Dir + "a.txt", faAnyFile, F), 0);
  EXPECT_EQ(F.Name, "a.txt");
  EXPECT_EQ(F.Size, 3);
  EXPECT_EQ(F.Attr & faDirectory, 0);
  EXPECT_EQ(F.Time, FileAge(Dir + "a.txt"));
  FindClose(F);
  ASSERT_EQ(FindFirst(Dir + "sub", faDirectory, F), 0);
  EXPECT_NE(F.Attr & faDirectory, 0);
  FindClose(F);

  const String Saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Dir));
  EXPECT_EQ(List("a*", 0), "a.txt,ab.txt.bak");  // no folder: the current one
  SetCurrentDir(Saved);
}

TEST(Files, MatchesMaskIgnoresCaseAndKnowsWindowsExtensions)
{
  struct Case { const char* Name; const char* Mask; bool Matches; };
  for (const Case& C : {
           Case{"FILE.TXT", "*.txt", true}, Case{"file.txt", "*.TXT", true}, Case{"ÜNÏ.txt", "ünï.*", true},
           Case{"ж.x", "?.x", true}, Case{"жж.x", "?.x", false}, Case{"noext", "*.*", true},
           Case{"readme", "readme.*", true}, Case{"readme", "*.txt", false}, Case{"a.b.c", "*.c", true},
           Case{"abcbc", "a*bc", true}, Case{"abcbd", "a*bc", false}, Case{"x.pas", "*.pa?", true},
           Case{"x.p", "*.pa?", false}, Case{"", "*", true}, Case{"", "?", false}, Case{"a", "", false},
           Case{"", "", true}, Case{"[a].txt", "[a].txt", true}, Case{"a.txt", "[a].txt", false},
           Case{"ΣΟΦΟΣ", "σοφοσ", true},
       })
    EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Matches) << C.Name << " " << C.Mask;
}

TEST(Files, HandlesReadWriteSeekAndTruncateInBinary)
{
  const String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  const String Name = Dir + "Größe ж 日本.bin";
  const String Data("ab\r\n\x1a\0cd", 8);
  THandle H = FileCreate(Name);
  ASSERT_NE(H, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileWrite(H, Data.data(), 8), 8);
  EXPECT_EQ(FileSeek(H, 0, 1), 8);
  EXPECT_EQ(FileSeek(H, 0, 0), 0);
  char Buffer[64] = {};
  EXPECT_EQ(FileRead(H, Buffer, sizeof Buffer), 8);
  EXPECT_EQ(String(Buffer, 8), Data);
  EXPECT_EQ(FileRead(H, Buffer, sizeof Buffer), 0);  // at the end
  EXPECT_EQ(FileSeek(H, 2, 0), 2);
  EXPECT_EQ(FileWrite(H, "XY", 2), 2);
  EXPECT_TRUE(FileTruncate(H, 5));
  EXPECT_EQ(FileSeek(H, 0, 2), 5);
  EXPECT_EQ(FileSeek(H, -1, 2), 4);
  EXPECT_EQ(FileSeek(H, 0, 3), -1);
  FileClose(H);
  EXPECT_EQ(ReadFixture(Name), String("abXY\x1a"));

  H = FileOpen(Name, fmOpenRead | fmShareDenyWrite);
  ASSERT_NE(H, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileWrite(H, "Q", 1), -1);  // opened for reading
  EXPECT_EQ(FileRead(H, Buffer, sizeof Buffer), 5);
  FileClose(H);

  H = FileOpen(Name, fmOpenWrite);
  ASSERT_NE(H, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileWrite(H, "Q", 1), 1);
  EXPECT_EQ(FileRead(H, Buffer, 1), -1);  // opened for writing
  FileClose(H);
  EXPECT_EQ(ReadFixture(Name), String("QbXY\x1a"));

  H = FileCreate(Name);  // an existing file starts again empty
  ASSERT_NE(H, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileSeek(H, 0, 2), 0);
  FileClose(H);

  EXPECT_EQ(FileOpen(Dir + "missing", fmOpenRead), INVALID_FILE_HANDLE);
  EXPECT_EQ(FileOpen(Dir, fmOpenRead), INVALID_FILE_HANDLE);  // a folder
  EXPECT_EQ(FileOpen(Name, 3), INVALID_FILE_HANDLE);          // no such access mode
  EXPECT_EQ(FileCreate(Dir + "missing" + D + "x"), INVALID_FILE_HANDLE);
  EXPECT_EQ(FileRead(INVALID_FILE_HANDLE, Buffer, 1), -1);
}

#ifdef _WIN32
TEST(Files, ShareModesAreHonouredOnWindows)
{
  const String Name = IncludeTrailingPathDelimiter(ScratchDir()) + "shared ж.txt";
  WriteFixture(Name, "x");
  THandle First = FileOpen(Name, fmOpenRead | fmShareExclusive);
  ASSERT_NE(First, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileOpen(Name, fmOpenRead | fmShareDenyNone), INVALID_FILE_HANDLE);
  FileClose(First);

  First = FileOpen(Name, fmOpenRead | fmShareDenyWrite);
  ASSERT_NE(First, INVALID_FILE_HANDLE);
  EXPECT_EQ(FileOpen(Name, fmOpenReadWrite | fmShareDenyNone), INVALID_FILE_HANDLE);
  THandle Second = FileOpen(Name, fmOpenRead | fmShareDenyNone);
  EXPECT_NE(Second, INVALID_FILE_HANDLE);
  FileClose(Second);
  FileClose(First);
}

TEST(Files, ForwardSlashesAndDriveLettersWorkOnWindows)
{
  String Dir = IncludeTrailingPathDelimiter(ScratchDir());
  ASSERT_EQ(Dir[1], ':');
  WriteFixture(Dir + "ä.txt", "x");
  std::replace(Dir.begin(), Dir.end(), '\\', '/');
  EXPECT_TRUE(FileExists(Dir + "ä.txt"));
  EXPECT_TRUE(DirectoryExists(Dir));
  EXPECT_EQ(List(Dir + "*.TXT", 0), "ä.txt");
  EXPECT_EQ(ExpandFileName(Dir + "x/../ä.txt"), StringReplace(Dir, "/", "\\", rfReplaceAll) + "ä.txt");
  const String Source = SourcePath("CMakeLists.txt");
  EXPECT_EQ(ExtractFileDrive(Source), "Z:");
  EXPECT_TRUE(FileExists(Source));
}
#endif

TEST(Files, TemporaryFilesAreNewAndUnique)
{
  const String Dir = ScratchDir();
  const String Folder = IncludeTrailingPathDelimiter(Dir);
  std::set<String> Names;
  for (int I = 0; I < 50; ++I) {
    String Name = CreateTempFile(Dir, "tmp-ж-");
    EXPECT_EQ(ExtractFilePath(Name), Folder);
    EXPECT_EQ(ExtractFileName(Name).rfind("tmp-ж-", 0), 0u) << Name;
    EXPECT_TRUE(FileExists(Name));
    EXPECT_EQ(ReadFixture(Name), "");
    Names.insert(Name);
  }
  EXPECT_EQ(Names.size(), 50u);
  EXPECT_THROW(CreateTempFile(Folder + "missing", "x"), EInOutError);

  const String Temp = GetTempDir();
  EXPECT_TRUE(IsPathDelimiter(Temp, Length(Temp)));
  EXPECT_TRUE(DirectoryExists(Temp));
  String Default = CreateTempFile("", "crv");
  EXPECT_EQ(ExtractFilePath(Default), Temp);
  EXPECT_TRUE(DeleteFile(Default));
}
