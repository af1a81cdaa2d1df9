// The file controls on a folder made for the test: a directory list opened by a double click moves its
// file list and label, a filter combo box sets the file list's mask, and the drive combo box lists the
// system's drives.
#include <memory>

#include "ListsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/FileCtrl.h"

using namespace ListsTesting;

namespace {

// A label as the directory list sees one: a control without a window whose caption it sets.
class TTestLabel : public TGraphicControl {
  CORVANE_CLASS(TTestLabel, TGraphicControl, "FileCtrlTest")
public:
  explicit TTestLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}
  using TControl::Caption;
};

// An edit (the Windows EDIT class) for the file list's FileEdit.
class TTestEdit : public TWinControl {
  CORVANE_CLASS(TTestEdit, TWinControl, "FileCtrlTest")
public:
  explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner) {}
  using TControl::Text;

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
  }
};

}  // namespace

CORVANE_PUBLISHED(TTestLabel, C) {}
CORVANE_PUBLISHED(TTestEdit, C) {}

namespace {

class FileCtrlTest : public TListsFixture {
protected:
  void SetUp() override
  {
    TListsFixture::SetUp();
    Form->SetBounds(400, 200, 520, 320);
    Root = ExcludeTrailingPathDelimiter(CreateTempFile("", "fct"));
    DeleteFile(Root);
    ASSERT_TRUE(ForceDirectories(Root + "\\alpha\\deep"));
    ASSERT_TRUE(CreateDir(Root + "\\beta"));
    for (const char* Name : {"\\report.txt", "\\picture.bmp", "\\notes.txt", "\\alpha\\inner.txt", "\\alpha\\logo.bmp"})
      FileClose(FileCreate(Root + Name));
  }
  void TearDown() override
  {
    TListsFixture::TearDown();
    for (const char* Name : {"\\report.txt", "\\picture.bmp", "\\notes.txt", "\\alpha\\inner.txt", "\\alpha\\logo.bmp"})
      DeleteFile(Root + Name);
    for (const char* Name : {"\\alpha\\deep", "\\alpha", "\\beta", ""}) RemoveDir(Root + Name);
  }
  static String Names(TCustomListBox* List)
  {
    String Result;
    for (Integer I = 0; I < List->Items()->Count(); ++I) Result += (I ? "," : "") + List->Items()->Strings(I);
    return Result;
  }

  String Root;
};

TEST_F(FileCtrlTest, ADoubleClickOpensAFolderAndTheFileListAndLabelFollow)
{
  auto* Files = new TFileListBox(Form.get());
  Files->SetParent(Form.get());
  Files->SetBounds(10, 10, 180, 200);
  auto* Edit = new TTestEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 220, 180, 21);
  Files->SetFileEdit(Edit);
  auto* Dirs = new TDirectoryListBox(Form.get());
  Dirs->SetParent(Form.get());
  Dirs->SetBounds(200, 30, 200, 200);
  auto* Label = new TTestLabel(Form.get());
  Label->SetParent(Form.get());
  Label->SetBounds(200, 10, 300, 16);
  Dirs->SetFileList(Files);
  Dirs->SetDirLabel(Label);
  Dirs->SetDirectory(Root);
  ASSERT_TRUE(ShowActive(Form.get()));

  EXPECT_EQ(Files->Directory(), Root);
  EXPECT_EQ(Label->Caption(), Root);
  EXPECT_EQ(Names(Files), "notes.txt,picture.bmp,report.txt");
  EXPECT_EQ(Edit->Text(), "*.*");  // nothing chosen: the mask
  // The path's folders from the drive down, then the subfolders.
  Integer Alpha = Dirs->Items()->IndexOf("alpha");
  ASSERT_GE(Alpha, 1);
  EXPECT_EQ(Dirs->Items()->Strings(Alpha + 1), "beta");
  EXPECT_EQ(Dirs->GetItemPath(Alpha), Root + "\\alpha");
  EXPECT_EQ(Dirs->GetItemPath(0), ExtractFileDrive(Root) + "\\");

  Click(Dirs, InItem(Dirs, Alpha), true);
  EXPECT_EQ(Dirs->Directory(), Root + "\\alpha");
  EXPECT_EQ(Files->Directory(), Root + "\\alpha");
  EXPECT_EQ(Label->Caption(), Root + "\\alpha");
  EXPECT_EQ(Names(Files), "inner.txt,logo.bmp");
  EXPECT_EQ(Dirs->Items()->Strings(Dirs->ItemIndex()), "alpha");

  // Choosing a file writes it into the edit and names it with its folder.
  Click(Files, InItem(Files, 1));
  EXPECT_EQ(Edit->Text(), "logo.bmp");
  EXPECT_EQ(Files->FileName(), Root + "\\alpha\\logo.bmp");

  // Back up by the parent's line in the path.
  Click(Dirs, InItem(Dirs, Alpha - 1), true);
  EXPECT_EQ(Files->Directory(), Root);

  // What is typed: a folder moves there, a wildcard name sets the mask, a name chooses the file.
  Files->ApplyFilePath("beta");
  EXPECT_EQ(Dirs->Directory(), Root + "\\beta");
  Files->ApplyFilePath("..\\*.txt");
  EXPECT_EQ(Files->Directory(), Root);
  EXPECT_EQ(Files->Mask(), "*.txt");
  EXPECT_EQ(Names(Files), "notes.txt,report.txt");
  Files->ApplyFilePath("report.txt");
  EXPECT_EQ(Files->FileName(), Root + "\\report.txt");

  EXPECT_THROW(Dirs->SetDirectory(Root + "\\missing"), EInOutError);
  EXPECT_EQ(Dirs->Directory(), Root);
  // The folders show with FileType's ftDirectory.
  Files->SetMask("*.bmp");
  Files->SetFileType(TFileType{ftNormal, ftDirectory});
  EXPECT_EQ(Names(Files), "[..],[alpha],[beta],picture.bmp");

  delete Label;  // the reference goes with it
  EXPECT_EQ(Dirs->DirLabel(), nullptr);
}

TEST_F(FileCtrlTest, TheFilterComboSetsTheFileListsMask)
{
  auto* Files = new TFileListBox(Form.get());
  Files->SetParent(Form.get());
  Files->SetBounds(10, 10, 180, 200);
  Files->SetDirectory(Root);
  auto* Filter = new TFilterComboBox(Form.get());
  Filter->SetParent(Form.get());
  Filter->SetBounds(200, 10, 200, 21);
  Filter->SetFilter("Text files (*.txt)|*.txt|Bitmaps (*.bmp)|*.bmp|Everything|*.txt;*.bmp|Dangling");
  Filter->SetFileList(Files);
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Filter->Items()->CommaText(), "\"Text files (*.txt)\",\"Bitmaps (*.bmp)\",Everything");
  EXPECT_EQ(Filter->Mask(), "*.txt");

  Filter->SetFocus();
  Key(VK_DOWN);
  EXPECT_EQ(Filter->ItemIndex(), 1);
  EXPECT_EQ(Files->Mask(), "*.bmp");
  EXPECT_EQ(Names(Files), "picture.bmp");
  Key(VK_DOWN);
  EXPECT_EQ(Names(Files), "notes.txt,picture.bmp,report.txt");
}

TEST_F(FileCtrlTest, TheDriveComboListsTheSystemsDrivesAndMovesItsDirectoryList)
{
  auto* Dirs = new TDirectoryListBox(Form.get());
  Dirs->SetParent(Form.get());
  Dirs->SetBounds(10, 40, 200, 200);
  Dirs->SetDirectory(Root);
  auto* Drives = new TDriveComboBox(Form.get());
  Drives->SetParent(Form.get());
  Drives->SetBounds(10, 10, 200, 21);
  Drives->SetDirList(Dirs);
  Form->Show();
  // Under Wine C: is the prefix's drive and Z: the Unix root.
  String All = Drives->Items()->Text();
  EXPECT_NE(All.find("c:"), String::npos) << All;
  EXPECT_NE(All.find("z:"), String::npos) << All;
  EXPECT_EQ(TDriveComboBox::DriveTypeOf('c'), dtFixed);
  EXPECT_EQ(Drives->Drive(), Char(std::tolower(static_cast<unsigned char>(GetCurrentDir()[0]))));

  // The test's folder is on the prefix's drive; the other drive moves the list to its current folder.
  ASSERT_EQ(Dirs->Drive(), 'c');
  Drives->SetDrive('c');
  EXPECT_EQ(Dirs->Directory(), Root);
  const Char Other = 'z';
  Drives->SetDrive(Other);
  EXPECT_EQ(Dirs->Drive(), Other);
  EXPECT_TRUE(DirectoryExists(Dirs->Directory()));
  EXPECT_EQ(Drives->Items()->Strings(Drives->ItemIndex())[0], Other);
  EXPECT_THROW(Drives->SetDrive('q'), EInOutError);
  EXPECT_EQ(Drives->Drive(), Other);
  Drives->SetTextCase(tcUpperCase);
  EXPECT_EQ(Drives->Items()->Strings(Drives->ItemIndex())[0], Char(std::toupper(Other)));
}

}  // namespace
