// Forms full of common controls: read into a plain TForm, written back to the same text, shown and painted.
#include "CommonControlsTesting.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/classes/Classes.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace CommonControlsTesting;

namespace {

std::unique_ptr<TForm> ReadForm(const String& Text)
{
  TStringStream Layout(Text);
  return std::unique_ptr<TForm>(TCustomForm::Create<TForm>(nullptr, Layout));
}

using ComCtrlsFormsTest = TComCtrlsFixture;

TEST_F(ComCtrlsFormsTest, OurFormLoadsShowsAndWritesBackTheSame)
{
  String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/ComCtrlsPagesForm.dfm"));
  std::unique_ptr<TForm> Loaded = ReadForm(Source);
  auto* Pages = dynamic_cast<TPageControl*>(Loaded->FindComponent("PageControl1"));
  auto* Edit = dynamic_cast<TEdit*>(Loaded->FindComponent("CopiesEdit"));
  auto* UpDown = dynamic_cast<TUpDown*>(Loaded->FindComponent("CopiesUpDown"));
  auto* Bar = dynamic_cast<TToolBar*>(Loaded->FindComponent("ToolBar1"));
  auto* Status = dynamic_cast<TStatusBar*>(Loaded->FindComponent("StatusBar1"));
  ASSERT_TRUE(Pages && Edit && UpDown && Bar && Status);
  ASSERT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->ActivePage()->Name(), "LayoutSheet");
  EXPECT_EQ(Pages->Pages(2)->TabVisible(), false);
  EXPECT_EQ(UpDown->Associate(), Edit);
  ASSERT_EQ(Bar->ButtonCount(), 4);
  EXPECT_EQ(Bar->Buttons(2)->Name(), "PortraitButton");
  EXPECT_TRUE(Bar->Buttons(2)->Down());
  EXPECT_EQ(Status->Panels()->Count(), 3);

  EXPECT_EQ(WrittenText(Loaded.get()), Source);

  Loaded->SetLeft(40);  // on the test screen
  Loaded->SetTop(40);
  ASSERT_TRUE(ShowActive(Loaded.get()));
  Loaded->Update();
  Pump(100);
  EXPECT_EQ(Edit->Text(), "1");  // the up-down wrote its position into its associate
  // Windows narrowed the edit to make room for the up-down: the edit keeps its width on the screen, the
  // up-down stands beside it, and the components write back as they were read.
  RECT Shown{};
  GetWindowRect(Edit->Handle(), &Shown);
  EXPECT_EQ(Shown.right - Shown.left, 41);
  EXPECT_EQ(UpDown->Left(), Edit->Left() + Edit->Width());
  auto Components = [](const String& Text) { return Text.substr(Text.find("\n  object ")); };
  EXPECT_EQ(Components(WrittenText(Loaded.get())), Components(Source));
  // To look at: the form as shown, in $CORVANE_SCREENSHOTS when that is set.
  if (const char* Folder = std::getenv("CORVANE_SCREENSHOTS")) {
    const std::vector<Byte> Shot = Screenshots::Rle8File(Screenshots::SettledCapture(Loaded.get()));
    std::ofstream(std::filesystem::path(Folder) / "ComCtrlsPagesForm.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(Shot.data()), std::streamsize(Shot.size()));
  }
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(Pages->Pages(0)->Showing());
  EXPECT_FALSE(Pages->Pages(1)->Showing());
}

// The real forms of the fixtures, these among them, are read, shown and written back by RealFormsTest.

}  // namespace
