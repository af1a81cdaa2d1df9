#include "foundation/OCGen.h"

#include <gtest/gtest.h>

#include "support/FailingSaveOps.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& Name)
{
  std::ifstream In(fs::u8path(Name), std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

void WriteAll(const std::string& Name, const std::string& Text)
{
  std::ofstream(fs::u8path(Name), std::ios::binary) << Text;
}

std::set<std::string> FilesIn(const std::string& Dir)
{
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(fs::u8path(Dir))) {
    const std::u8string Name = Entry.path().filename().u8string();
    Names.insert(std::string(Name.begin(), Name.end()));
  }
  return Names;
}

auto Content(const std::string& Text)
{
  return [Text](TStream& Stream) { Stream.WriteBuffer(Text.data(), Integer(Text.size())); };
}

}  // namespace

TEST(OCGenFiles, BackupFileName)
{
  const std::pair<const char*, const char*> Cases[] = {
      {"a.pas", "a.~pa"},     {"a.dfm", "a.~df"}, {"a", "a.~"},       {"x.c", "x.~c"},
      {"x.cp", "x.~cp"},      {"x.", "x.~"},      {"d.dir/u.pas", "d.dir/u.~pa"},
      {"u.\xC3\xA4\xC3\xB6x", "u.~\xC3\xA4\xC3\xB6"},  // whole characters of a non-ASCII extension
  };
  for (auto [Name, Backup] : Cases) EXPECT_EQ(BackupFileName(Name), Backup) << Name;
}

// Each failing operation of a save leaves the old file and its backup as they were, no temporary file,
// and an error that names the file; the operations after the last one that can fail give the new file
// with the old one as its backup. From three starting points: a file with a backup, a file without one,
// and no file yet.
TEST(OCGenFiles, ASaveThatFailsAnywhereChangesNothing)
{
  struct Start {
    const char* Name;
    bool HasFile, HasBackup;
    int MinSteps;  // operations that can fail, at the least
  } Starts[] = {{"file and backup", true, true, 8}, {"file only", true, false, 6}, {"no file", false, false, 5}};
  for (const Start& S : Starts) {
    SCOPED_TRACE(S.Name);
    const std::string Dir = ScratchDir();
    const std::string File = Dir + PathDelim + "Unit1.pas";
    const std::string Backup = Dir + PathDelim + "Unit1.~pa";
    if (S.HasFile) WriteAll(File, "old");
    if (S.HasBackup) WriteAll(Backup, "older");
    const std::set<std::string> Before = FilesIn(Dir);

    int N = 1;
    for (;; ++N) {
      SCOPED_TRACE("operation " + std::to_string(N) + " fails");
      TFailingOps Ops(N);
      try {
        SaveFileWithBackup(File, Content("new content"));
      } catch (const Exception& E) {
        ASSERT_FALSE(Ops.Failed.empty()) << E.Message();
        std::string Expected;
        if (Ops.Failed == "create") Expected = "Cannot create file " + File;
        else if (Ops.Failed == "write" || Ops.Failed == "flush" || Ops.Failed == "close")
          Expected = "Cannot write file " + File;
        else if (Ops.Failed == "rename" && Ops.FailedOld == Backup) Expected = "Cannot delete file " + Backup;
        else if (Ops.Failed == "rename" && Ops.FailedOld == File)
          Expected = "Cannot rename " + File + " to " + Backup;
        else if (Ops.Failed == "rename" && Ops.FailedNew == File) Expected = "Cannot create file " + File;
        if (Ops.Failed == "remove") {
          // Only the previous backup, set aside, can be left: the save itself is done.
          EXPECT_EQ(E.Message(), "Cannot delete file " + Ops.FailedOld);
          EXPECT_EQ(ReadAll(File), "new content");
          EXPECT_EQ(ReadAll(Backup), "old");
          EXPECT_EQ(ReadAll(Ops.FailedOld), "older");
          fs::remove(fs::u8path(Ops.FailedOld));
          EXPECT_EQ(FilesIn(Dir), (std::set<std::string>{"Unit1.pas", "Unit1.~pa"}));
          if (S.HasBackup) WriteAll(Backup, "older");
          if (S.HasFile) WriteAll(File, "old");
          continue;
        }
        EXPECT_EQ(E.Message(), Expected) << Ops.Failed << " " << Ops.FailedOld << " " << Ops.FailedNew;
        EXPECT_EQ(FilesIn(Dir), Before);
        if (S.HasFile) {
          EXPECT_EQ(ReadAll(File), "old");
        }
        if (S.HasBackup) {
          EXPECT_EQ(ReadAll(Backup), "older");
        }
        continue;
      }
      EXPECT_LE(Ops.Count, N - 1) << "every operation was tried";
      break;
    }
    EXPECT_GE(N - 1, S.MinSteps);
    EXPECT_EQ(ReadAll(File), "new content");
    std::set<std::string> After = {"Unit1.pas"};
    if (S.HasFile) {
      After.insert("Unit1.~pa");
      EXPECT_EQ(ReadAll(Backup), "old");
    }
    EXPECT_EQ(FilesIn(Dir), After);
  }
}

// A writer that fails touches no file.
TEST(OCGenFiles, AFailingWriterTouchesNoFile)
{
  const std::string Dir = ScratchDir();
  const std::string File = Dir + PathDelim + "Form1.dfm";
  WriteAll(File, "old");
  EXPECT_THROW(SaveFileWithBackup(File, [](TStream&) { throw EWriteError("no"); }), EWriteError);
  EXPECT_EQ(FilesIn(Dir), std::set<std::string>{"Form1.dfm"});
  EXPECT_EQ(ReadAll(File), "old");
}

// BackupFile on its own: an older backup goes, the file takes its place; a failed delete or rename is
// reported and changes nothing more.
TEST(OCGenFiles, BackupFileChecksEachStep)
{
  const std::string Dir = ScratchDir();
  const std::string File = Dir + PathDelim + "Unit1.pas";
  const std::string Backup = Dir + PathDelim + "Unit1.~pa";
  BackupFile(File);  // nothing to back up
  EXPECT_TRUE(FilesIn(Dir).empty());

  WriteAll(File, "old");
  WriteAll(Backup, "older");
  {
    TFailingOps Ops(1);
    try {
      BackupFile(File);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      EXPECT_EQ(E.Message(), "Cannot delete file " + Backup);
    }
  }
  EXPECT_EQ(ReadAll(Backup), "older");
  {
    TFailingOps Ops(2);
    try {
      BackupFile(File);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      EXPECT_EQ(E.Message(), "Cannot rename " + File + " to " + Backup);
    }
  }
  EXPECT_EQ(ReadAll(File), "old");
  BackupFile(File);
  EXPECT_EQ(FilesIn(Dir), std::set<std::string>{"Unit1.~pa"});
  EXPECT_EQ(ReadAll(Backup), "old");
}

#ifndef _WIN32
// A save whose process is killed while it writes leaves the old file and its backup as they were.
TEST(OCGenFiles, ASaveKilledWhileWritingLeavesTheOldFiles)
{
  const std::string Dir = ScratchDir();
  const std::string File = Dir + PathDelim + "Unit1.pas";
  const std::string Backup = Dir + PathDelim + "Unit1.~pa";
  WriteAll(File, "old");
  WriteAll(Backup, "older");
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // Writes half, tells the parent, and waits to be killed.
    struct THalfWrite : TSaveFileOps {
      int Signal;
      bool Write(THandle Handle, const void* Buffer, Integer Count) override
      {
        TSaveFileOps::Write(Handle, Buffer, Count / 2);
        [[maybe_unused]] auto Ignored = ::write(Signal, "w", 1);
        for (;;) pause();
      }
    } Ops;
    Ops.Signal = Pipe[1];
    SetSaveFileOps(&Ops);
    SaveFileWithBackup(File, Content(std::string(100000, 'n')));
    _exit(0);
  }
  char C;
  ASSERT_EQ(read(Pipe[0], &C, 1), 1);
  kill(Child, SIGKILL);
  int Status = 0;
  waitpid(Child, &Status, 0);
  close(Pipe[0]);
  close(Pipe[1]);
  EXPECT_TRUE(WIFSIGNALED(Status));
  EXPECT_EQ(ReadAll(File), "old");
  EXPECT_EQ(ReadAll(Backup), "older");
}
#endif
