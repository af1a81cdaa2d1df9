#pragma once
// Files, folders and paths. Names are UTF-8; the path delimiter is '\' in the Windows build and '/' in
// the native one, and every routine also accepts '/' on Windows.
#include <memory>

#include "platform/rtl/System.h"

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
inline constexpr char DriveDelim = ':';
inline constexpr char PathSep = ';';
#else
inline constexpr char PathDelim = '/';
inline constexpr char DriveDelim = '\0';
inline constexpr char PathSep = ':';
#endif

Integer LastDelimiter(const String& Delimiters, const String& S);  // 1-based, 0 when none
bool IsPathDelimiter(const String& S, Integer Index);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
String IncludeTrailingBackslash(const String& S);
String ExcludeTrailingBackslash(const String& S);
String ExtractFilePath(const String& FileName);  // with the trailing delimiter
String ExtractFileDir(const String& FileName);   // without it
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);   // with the dot
String ExtractFileDrive(const String& FileName);
String ChangeFileExt(const String& FileName, const String& Extension);
String ExpandFileName(const String& FileName);   // absolute, with '.' and '..' resolved

bool FileExists(const String& FileName);  // an existing file, not a folder
bool DirectoryExists(const String& Name);
bool DeleteFile(const String& FileName);
bool RenameFile(const String& OldName, const String& NewName);  // fails when NewName exists
String GetCurrentDir();
bool SetCurrentDir(const String& Dir);
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
bool ForceDirectories(const String& Dir);  // every missing folder on the path

// File times as the class library's packed DOS date and time; -1 when the file does not exist.
Integer FileAge(const String& FileName);
TDateTime FileDateToDateTime(Integer FileDate);
Integer DateTimeToFileDate(TDateTime DateTime);

inline constexpr Integer faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeID = 0x08,
                         faDirectory = 0x10, faArchive = 0x20, faAnyFile = 0x3F;
Integer FileGetAttr(const String& FileName);  // -1 when it does not exist

struct TSearchRec {
  Integer Time = 0;  // packed DOS date and time
  Int64 Size = 0;
  Integer Attr = 0;
  String Name;
  Integer ExcludeAttr = 0;
  std::shared_ptr<void> FindHandle;  // owned by FindFirst/FindClose
};
// Lists the entries of a folder that match Path's wildcard name ('*', '?') and whose attributes are within
// Attr (plain files always, folders, hidden and system entries only when asked), in name order. 0 when
// found, else the Windows error code (2 no match, 3 no such folder, 18 no more); call FindClose after a
// successful FindFirst. A mask ending in ".*" also takes names without an extension, as on Windows.
Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
bool MatchesMask(const String& FileName, const String& Mask);  // case-insensitive wildcards

// Low-level file handles as TFileStream uses them; -1 (INVALID_HANDLE_VALUE) on failure.
inline constexpr Word fmCreate = 0xFFFF;
inline constexpr Word fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000, fmShareExclusive = 0x0010, fmShareDenyWrite = 0x0020,
                      fmShareDenyRead = 0x0030, fmShareDenyNone = 0x0040;
inline constexpr THandle INVALID_FILE_HANDLE = -1;
THandle FileOpen(const String& FileName, Cardinal Mode);
THandle FileCreate(const String& FileName);
Integer FileRead(THandle Handle, void* Buffer, Integer Count);         // bytes read, -1 on error
Integer FileWrite(THandle Handle, const void* Buffer, Integer Count);  // bytes written, -1 on error
Int64 FileSeek(THandle Handle, Int64 Offset, Integer Origin);          // new position, -1 on error
bool FileTruncate(THandle Handle, Int64 Size);
void FileClose(THandle Handle);

String GetTempDir();  // with a trailing delimiter
// Creates a new empty file with a unique name in Dir (the temporary folder when empty), the name starting
// with Prefix, and returns its full name. EInOutError when it cannot be made.
String CreateTempFile(const String& Dir, const String& Prefix);
