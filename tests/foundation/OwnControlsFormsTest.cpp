// Real form files with a background fill and a transparent check box added: each standard form of the
// fixtures (and of the folder CORVANE_STD_DFM_CORPUS names when set) is read, given the two controls, shown
// and painted with no error reaching the application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "OCEditTesting.h"
#include "platform/widgets/ComCtrlsTesting.h"
#include "support/TestSupport.h"
#include "foundation/FormFill.h"
#include "foundation/TrCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysStrings.h"

using namespace ComCtrlsTesting;
using WidgetsTesting::Pump;

namespace {
class OwnControlsFormsTest : public OCEditTesting::TOCEditFixture {};

// '' when the form read from Source shows and paints with a fill and a transparent check box, else what
// went wrong; Read is false when the form itself could not be read as a form (the real forms' own test
// covers reading).
String PaintWithOwnControls(const String& Source, bool& Read)
{
  Read = false;
  const String RootClassName = ObjectClasses(Source).front();
  std::unique_ptr<TMetaClass> Own;
  if (!SameText(RootClassName, "TForm")) Own = CopyClass(TForm::StaticClass(), RootClassName);
  auto Form = std::make_unique<TForm>(nullptr);
  if (Own) Form->SetClassType(Own.get());
  Form->SetScaled(false);
  try {
    ComCtrlsTesting::TFormText Text;
    Text.Read(Source, Form.get());
  } catch (const Exception&) {
    return {};
  }
  Read = true;
  const char* Stage = "adding";
  try {
    TCaughtErrors Errors;
    auto* Fill = new TOCFormFill(Form.get());
    Fill->SetParent(Form.get());
    Fill->SetFillType("Harvard");
    Fill->SendToBack();
    auto* Check = new TTrCheckBox(Form.get());
    Check->SetCaption("See-through");
    Check->SetBounds(4, 4, 120, 20);
    Check->SetParent(Form.get());
    Stage = "showing";
    Form->Show();
    Form->Update();
    Pump(20);
    Form->Repaint();
    Pump(20);
    Stage = "painting";
    HDC Screen = GetDC(nullptr);
    HDC DC = CreateCompatibleDC(Screen);
    HBITMAP Bitmap = CreateCompatibleBitmap(Screen, std::max(Form->Width(), 1), std::max(Form->Height(), 1));
    ReleaseDC(nullptr, Screen);
    HGDIOBJ Old = SelectObject(DC, Bitmap);
    Form->PaintTo(DC, 0, 0);
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
    Check->SetChecked(true);
    Pump(20);
    Form->Hide();
    if (!Errors.Messages.empty()) return String("showing raised ") + Errors.Messages.front();
    return {};
  } catch (const Exception& E) {
    return Stage + String(" raised ") + E.ClassName() + ": " + E.Message();
  }
}
}  // namespace

TEST_F(OwnControlsFormsTest, StandardFormsPaintWithAFillAndATransparentCheckBox)
{
  std::vector<std::filesystem::path> Folders{SourcePath("tests/platform/classes/dfm/dfm-standard")};
  if (const char* Extra = std::getenv("CORVANE_STD_DFM_CORPUS"); Extra && *Extra) Folders.push_back(ProgramPath(Extra));
  int Painted = 0, Unread = 0, Foreign = 0;
  for (const auto& Folder : Folders) {
    ASSERT_TRUE(std::filesystem::is_directory(Folder)) << Folder.string();
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    for (const auto& File : Files) {
      const String Source = FormFileText(File);
      const std::vector<String> Classes = ObjectClasses(Source);
      if (Classes.empty() || std::any_of(Classes.begin() + 1, Classes.end(), [](const String& C) { return !GetClass(C); })) {
        ++Foreign;
        continue;
      }
      bool Read = false;
      const String Fault = PaintWithOwnControls(Source, Read);
      if (!Read) {
        ++Unread;
        continue;
      }
      EXPECT_EQ(Fault, "") << File.filename().string();
      ++Painted;
    }
  }
  std::printf("%d forms painted with a fill and a transparent check box, %d not forms, %d with other classes\n",
              Painted, Unread, Foreign);
  EXPECT_GT(Painted, 0);
}
