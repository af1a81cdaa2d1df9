// One of each control of the palette, on two forms read from their form files, shown, captured from the
// screen and compared with reviewed reference images beside this file: a control that stops painting, or
// paints somewhere else or otherwise, fails the test, which names it.
//
// A control is added with one object in dfm/PaletteStandardForm.dfm (the Standard, Additional and System
// pages) or dfm/PaletteWin32Form.dfm (Win32, Win 3.1), beside the others, holding contents that do not
// depend on the date, the machine or the user (or filled in by FillContents below), and nothing that moves
// (no animation playing; the focus stays on the form's ActiveControl, which shows no caret). Then its
// reference is refreshed:
//     CORVANE_SHOTS_NEW=1 ./test.sh -R PaletteScreenshotTest
// writes each form's capture beside its reference as <Form>.new.bmp (the test still compares and fails where
// they differ). Look at it (`convert <Form>.new.bmp /tmp/form.png`) and, once every control looks right,
// move it over <Form>.bmp and commit that. A failed comparison leaves its capture in the test's working
// folder (build/windows/tests) and names it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "ComCtrlsTesting.h"
#include "support/Screenshots.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrlsAnimate.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/FileCtrl.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Outline.h"

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;
using namespace Screenshots;

namespace {

// The forms' class: the paint box's painting.
class TPaletteForm : public TForm {
  CORVANE_CLASS(TPaletteForm, TForm, "PaletteScreenshotTest")
public:
  explicit TPaletteForm(TComponent* AOwner) : TForm(AOwner) {}

  void PaintBoxPaint(TObject* Sender)
  {
    auto* Box = static_cast<TPaintBox*>(Sender);
    TCanvas* C = Box->Canvas();
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(0, 0, Box->Width(), Box->Height()));
    C->Pen()->SetColor(clNavy);
    C->Brush()->SetColor(clAqua);
    C->Ellipse(8, 8, 88, 68);
    C->Brush()->SetColor(clFuchsia);
    C->Rectangle(64, 40, 168, 92);
    C->MoveTo(0, Box->Height() - 1);
    C->LineTo(Box->Width(), 0);
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(clMaroon);
    C->TextOut(100, 8, "OnPaint");
  }
};

}  // namespace

CORVANE_PUBLISHED(TPaletteForm, C) { C.Method<&TPaletteForm::PaintBoxPaint>("PaintBoxPaint"); }

namespace {

// A folder with the same names in it on every machine, for the file controls.
const String FilesFolder = "C:\\PaletteFiles";
const char* const FolderNames[] = {"\\Archive", "\\Drafts"};
const char* const FileNames[] = {"\\budget.rpt", "\\notes.txt", "\\sales.rpt", "\\summary.txt"};

// What the form files cannot hold: the string grid's cells, a check in the check list, the tree and the
// outline opened, the file controls on FilesFolder.
void FillContents(TCustomForm* Form)
{
  if (auto* Grid = dynamic_cast<TStringGrid*>(Form->FindComponent("StringGrid1"))) {
    const char* Cells[][3] = {{"Region", "Units", "Sales"}, {"North", "120", "4,800"}, {"South", "75", "3,000"},
                              {"East", "210", "8,400"}, {"West", "33", "1,320"}};
    for (Integer Row = 0; Row < 5; ++Row)
      for (Integer Col = 0; Col < 3; ++Col) Grid->SetCells(Col, Row, Cells[Row][Col]);
  }
  if (auto* Checks = dynamic_cast<TCheckListBox*>(Form->FindComponent("CheckListBox1"))) Checks->SetChecked(1, true);
  if (auto* Tree = dynamic_cast<TTreeView*>(Form->FindComponent("TreeView1"))) Tree->FullExpand();
  if (auto* Outline = dynamic_cast<TOutline*>(Form->FindComponent("Outline1"))) Outline->FullExpand();
  if (auto* Drives = dynamic_cast<TDriveComboBox*>(Form->FindComponent("DriveComboBox1"))) Drives->SetDrive('c');
  if (auto* Folders = dynamic_cast<TDirectoryListBox*>(Form->FindComponent("DirectoryListBox1")))
    Folders->SetDirectory(FilesFolder);
  // A clip of the tests' own, standing still on its first frame (Wine's control shows none on opening).
  if (auto* Clip = dynamic_cast<TAnimate*>(Form->FindComponent("Animate1"))) {
    Clip->SetFileName(SourcePath("tests/platform/widgets/avi/TestSrc.avi"));
    Clip->Seek(1);
  }
}

class PaletteScreenshotTest : public TComCtrlsFixture {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(ForceDirectories(FilesFolder));
    for (const char* Name : FolderNames) ASSERT_TRUE(ForceDirectories(FilesFolder + Name));
    for (const char* Name : FileNames)
      if (!FileExists(FilesFolder + Name)) FileClose(FileCreate(FilesFolder + Name));
  }
  void TearDown() override
  {
    for (const char* Name : FileNames) DeleteFile(FilesFolder + Name);
    for (const char* Name : FolderNames) RemoveDir(FilesFolder + Name);
    RemoveDir(FilesFolder);
  }

  // Loads the form of dfm/<Name>.dfm, shows it in front with the mouse away, and compares it with <Name>.bmp.
  void CheckLooksAsReviewed(const String& Name)
  {
    TDesktopInputLock Input;
    TStringStream Layout(ReadFile(SourcePath("tests/platform/widgets/dfm/" + Name + ".dfm")));
    std::unique_ptr<TPaletteForm> Form(TCustomForm::Create<TPaletteForm>(nullptr, Layout));
    FillContents(Form.get());
    MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
    ASSERT_TRUE(ShowActive(Form.get()));
    SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TShot Shot = SettledCapture(Form.get());
    ASSERT_FALSE(Shot.Pixels.empty()) << "the form never came to the front";

    String Differences = CompareWithReference(Form.get(), Shot, SourcePath("tests/platform/widgets/" + Name + ".bmp"));
    if (!Differences.empty()) ADD_FAILURE() << Name << " does not look as reviewed " << Differences;
  }
};

TEST_F(PaletteScreenshotTest, StandardAdditionalAndSystemPagesLookAsReviewed)
{
  CheckLooksAsReviewed("PaletteStandardForm");
}

TEST_F(PaletteScreenshotTest, Win32AndWin31PagesLookAsReviewed) { CheckLooksAsReviewed("PaletteWin32Form"); }

}  // namespace
