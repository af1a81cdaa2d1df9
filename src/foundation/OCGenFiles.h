#pragma once
// OCGen's files and names: backups, saving through a temporary file, unique and cleaned-up names.
// Portable.
#include <functional>

#include "platform/classes/Forward.h"
#include "platform/rtl/SysSave.h"
#include "platform/rtl/System.h"

// FileName with "~" after the extension's dot and the extension cut to four characters: a.pas gives
// a.~pa; a name without extension gets ".~".
String BackupFileName(const String& FileName);
// When FileName exists: deletes an older backup and renames the file to its backup name. EFCreateError
// naming the file when a delete or a rename fails.
void BackupFile(const String& FileName);
// Saves FileName as the system does: Write fills a stream with the new content, which goes to a
// temporary file beside FileName; only once that file is complete does the old file become the backup
// (BackupFile's naming) and the temporary file take its name. When any step fails, the old file and its
// backup are as they were, the temporary file is gone, and an exception names the file: EFCreateError or
// EWriteError. (Should deleting the previous backup fail at the very end, the new file is in place, the
// old one is the backup, and the error names the file left over.)
void SaveFileWithBackup(const String& FileName, const std::function<void(TStream& Stream)>& Write);

// The file operations of BackupFile and SaveFileWithBackup are the rtl's (TSaveFileOps, SysSave.h): tests
// install one that fails on purpose.

// Base, or Base_1, Base_2, ... until no form or data module has that name (FindGlobalComponent); ''
// when no global lookup is installed.
String MakeUniqueName(const String& Base);
// Base1, Base2, ...: the first name Owner has no component of (any case); Base1 when Owner is nil.
String UniqueComponentName(TComponent* Owner, const String& Base);
// Only the letters A-Z, a-z and '_' of S.
String RemoveNonLetters(const String& S);
// Path with a trailing '\' unless it is empty or has one.
String AddBackslash(const String& Path);
// RegisterClass unless a class of AClass's name is registered.
void EnsureClassRegistered(TClass AClass);
