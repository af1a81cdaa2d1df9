// Writing the designed form: its form file's header and stream, saving with a backup, saves that fail at
// any step, and Save As with its name checks.
#include "DesignerTesting.h"

#include <filesystem>
#include <set>

#include "platform/rtl/SysFiles.h"
#include "support/FailingSaveOps.h"

using namespace DesignerTesting;

namespace {

const String Small = Lines({"object Form1: TForm", "  ClientWidth = 100", "  ClientHeight = 50",
                            "  OnCreate = FormCreate", "end"});

std::set<std::string> FilesIn(const std::string& Dir)
{
  std::set<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) Names.insert(Entry.path().filename().string());
  return Names;
}

void WriteAll(const std::string& Path, const std::string& Text)
{
  TFileStream File(Path, fmCreate);
  File.WriteBuffer(Text.data(), Integer(Text.size()));
}

class Save : public TDesignFixture {};

TEST_F(Save, AFormFileIsItsResourceHeaderAndTheDesignedClassWithItsHandlers)
{
  Open(Small);
  TMemoryStream Stream;
  Designer->WriteFormToStream(Stream, true);
  const auto* Bytes = static_cast<const Byte*>(Stream.Memory());
  // 0xFF, type 10 (RT_RCDATA) as a word, the name upper-cased with its zero, memory flags 0x1030, then the size.
  const Byte Header[] = {0xFF, 0x0A, 0x00, 'T', 'F', 'O', 'R', 'M', '1', 0x00, 0x30, 0x10};
  ASSERT_GT(Stream.Size(), Int64(sizeof Header + 4));
  EXPECT_TRUE(std::equal(std::begin(Header), std::end(Header), Bytes));
  const Cardinal Size = Bytes[12] | Bytes[13] << 8 | Bytes[14] << 16 | Cardinal(Bytes[15]) << 24;
  EXPECT_EQ(Int64(Size), Stream.Size() - 16);
  const Byte Stream0[] = {'T', 'P', 'F', '0', 6, 'T', 'F', 'o', 'r', 'm', '1', 5, 'F', 'o', 'r', 'm', '1'};
  EXPECT_TRUE(std::equal(std::begin(Stream0), std::end(Stream0), Bytes + 16));
  EXPECT_GT(Pos("OnCreate = FormCreate", Written()), 0);

  // Kept, the form's own method table names the handlers: a handler number has no name there.
  Designer->SetKeepMethodTable(true);
  String Kept = Written();
  EXPECT_EQ(Pos("object Form1: TForm1", Kept), 1);
  EXPECT_EQ(Pos("OnCreate", Kept), 0);
}

// Shown for designing, a form still writes the Visible it was read with; the form's window shows either way.
TEST_F(Save, AShownDesignedFormWritesTheVisibleItWasReadWith)
{
  struct TCase {
    const char* Visible;  // the line read, or none
    bool Written;
  };
  for (const TCase& Case : {TCase{nullptr, false}, TCase{"  Visible = True", true}, TCase{"  Visible = False", false}}) {
    SCOPED_TRACE(Case.Visible ? Case.Visible : "no Visible");
    String Text = "object Form1: TForm\n  ClientWidth = 100\n  ClientHeight = 50\n";
    if (Case.Visible) Text += String(Case.Visible) + "\n";
    Open(Text + "end\n");
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    Designer->SetActive(true);
    Form->Show();
    Pump(20);
    ASSERT_TRUE(Form->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    EXPECT_EQ(Pos("Visible = True", Written()) > 0, Case.Written) << Written();
    Designer->SetActive(false);
    Form->SetDesigner(nullptr);
    Designer.reset();
    Form.reset();
  }
}

TEST_F(Save, ASaveKeepsTheOldFileAsItsBackupAndOnlyWhenThereIsSomethingToSave)
{
  Open(Small);
  const std::string Dir = ScratchDir();
  Designer->SetFileName(Dir + PathDelim + "unit1.pas");
  EXPECT_EQ(Designer->FormFileName(), Dir + PathDelim + "unit1.dfm");
  EXPECT_EQ(Designer->UnitFileName(), Dir + PathDelim + "unit1.pas");
  EXPECT_EQ(Designer->UnitName(), "unit1");
  WriteAll(Designer->FormFileName(), "old");
  Designer->SetModified(true);
  Designer->DoSave();
  EXPECT_EQ(ReadFile(Dir + PathDelim + "unit1.~df"), "old");
  std::string Saved = ReadFile(Designer->FormFileName());
  ASSERT_GT(Saved.size(), 16u);
  EXPECT_EQ(Byte(Saved[0]), 0xFF);
  EXPECT_TRUE(Designer->Named());
  EXPECT_FALSE(Designer->GetModified());

  // Nothing changed since: nothing is written.
  WriteAll(Designer->FormFileName(), "untouched");
  Designer->DoSave();
  EXPECT_EQ(ReadFile(Designer->FormFileName()), "untouched");
  EXPECT_TRUE(Designer->Save());
  EXPECT_EQ(ReadFile(Designer->FormFileName()), "untouched");
}

TEST_F(Save, ASaveThatFailsAtAnyStepLeavesTheFilesAndTheFormModified)
{
  Open(Small);
  const std::string Dir = ScratchDir();
  Designer->SetFileName(Dir + PathDelim + "unit1.pas");
  const std::string File = Designer->FormFileName(), Backup = Dir + PathDelim + "unit1.~df";
  WriteAll(File, "old");
  WriteAll(Backup, "older");
  const std::set<std::string> Before = FilesIn(Dir);
  Designer->SetModified(true);
  for (int N = 1;; ++N) {
    SCOPED_TRACE(N);
    TFailingOps Ops(N);
    try {
      Designer->DoSave();
    } catch (const Exception& E) {
      if (Ops.Failed == "remove") {
        // Only the backup before, set aside, is left: the form file itself is saved.
        EXPECT_EQ(Byte(ReadFile(File)[0]), 0xFF);
        EXPECT_EQ(ReadFile(Backup), "old");
        EXPECT_EQ(ReadFile(Ops.FailedOld), "older");
        DeleteFile(Ops.FailedOld);
        WriteAll(File, "old");
        WriteAll(Backup, "older");
        continue;
      }
      EXPECT_EQ(ReadFile(File), "old");
      EXPECT_EQ(ReadFile(Backup), "older");
      EXPECT_EQ(FilesIn(Dir), Before);
      EXPECT_TRUE(Designer->GetModified());
      EXPECT_NE(E.Message().find("unit1"), String::npos) << E.Message();
      continue;
    }
    // No step failed any more: the new file is there, the old one its backup.
    EXPECT_GT(N, 3);
    EXPECT_EQ(ReadFile(Backup), "old");
    EXPECT_FALSE(Designer->GetModified());
    break;
  }
}

TEST_F(Save, SaveAsAsksForAFormFileAndRefusesNamesThatAreNoUnitNames)
{
  Open(Small);
  const std::string Dir = ScratchDir();
  Designer->SetFileName(Dir + PathDelim + "unit1.pas");
  NoHuman.CancelDialog();
  EXPECT_FALSE(Designer->SaveAs());
  const TQuestion& Asked = NoHuman.Questions().back();
  const auto& File = std::get<TFileQuestion>(Asked.Dialog);
  EXPECT_TRUE(File.Save);
  EXPECT_EQ(File.Filter, "Delphi form|*.dfm");
  EXPECT_EQ(File.FileName, Designer->FormFileName());
  EXPECT_NE(File.Flags & OFN_OVERWRITEPROMPT, 0u);
  EXPECT_NE(File.Flags & OFN_HIDEREADONLY, 0u);

  NoHuman.AnswerFiles({Dir + PathDelim + "my unit.dfm"});
  try {
    Designer->SaveAs();
    ADD_FAILURE() << "a blank in the name";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "'my unit' is not a valid name.");
  }
  EXPECT_FALSE(Designer->Named());
  EXPECT_EQ(FilesIn(Dir).size(), 0u);

  NoHuman.AnswerFiles({Dir + PathDelim + "Main.dfm"});
  EXPECT_TRUE(Designer->SaveAs());
  EXPECT_EQ(Designer->UnitName(), "Main");
  EXPECT_TRUE(FileExists(Dir + PathDelim + "Main.dfm"));
  EXPECT_TRUE(Designer->Named());
}

}  // namespace
