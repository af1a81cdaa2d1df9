// The designed form as the screen shows it, compared with reviewed references beside this file
// (DesignerMarks.bmp, DesignerHandles.bmp; how to refresh them: tests/support/Screenshots.h): the grid with no
// dots under an opaque label, gray marks on a windowed control, a graphic one and an icon, the icons' names,
// and the eight grab handles of a single selection. The XOR frames of the gestures are drawn on the screen
// itself: one shows over the controls and a second one puts back every pixel.
#include "DesignerTesting.h"

#include "support/Screenshots.h"

using namespace DesignerTesting;
using namespace Screenshots;

namespace {

const String Scene = Lines({
    "object Form1: TForm",
    "  ClientWidth = 320",
    "  ClientHeight = 200",
    "  Caption = 'Designed'",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 120",
    "    Width = 81",
    "    Height = 33",
    "    AutoSize = False",
    "    Caption = 'Label1'",
    "    Color = clWhite",
    "    ParentColor = False",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 16",
    "    Width = 121",
    "    Height = 81",
    "    Caption = 'Panel1'",
    "    TabOrder = 0",
    "  end",
    "  object Button1: TButton",
    "    Left = 160",
    "    Top = 120",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button1'",
    "    TabOrder = 1",
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 176",
    "    Top = 24",
    "  end",
    "  object MainMenu1: TMainMenu",
    "    Left = 264",
    "    Top = 24",
    "  end",
    "end",
});

class Screenshot : public TDesignFixture {
protected:
  void CheckLooksAsReviewed(const String& Name)
  {
    MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
    ASSERT_TRUE(ShowActive(Form.get()));
    SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TShot Shot = SettledCapture(Form.get());
    ASSERT_FALSE(Shot.Pixels.empty()) << "the form never came to the front";
    String Differences = CompareWithReference(Form.get(), Shot, SourcePath("tests/designer/" + Name + ".bmp"));
    if (!Differences.empty()) ADD_FAILURE() << Name << " does not look as reviewed " << Differences;
  }
};

TEST_F(Screenshot, GridMarksIconsAndCaptionsLookAsReviewed)
{
  Design(Scene);
  Designer->SetShowCaptions(true);
  Designer->SelectComponent(Find("Panel1"));
  Designer->AddToSelection(Find("Label1"));
  Designer->AddToSelection(Find("OpenDialog1"));
  CheckLooksAsReviewed("DesignerMarks");
}

TEST_F(Screenshot, GrabHandlesLookAsReviewed)
{
  Design(Scene);
  Designer->SelectComponent(Find("Button1"));
  CheckLooksAsReviewed("DesignerHandles");
}

TEST_F(Screenshot, AnXorFrameShowsOverTheControlsAndASecondOneRestoresThem)
{
  Design(Scene);
  MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  TShot Before = SettledCapture(Form.get());
  ASSERT_FALSE(Before.Pixels.empty());
  // Across the panel and the button, both windows of their own over the form's.
  TPoint From = FormPoint(8, 40), To = FormPoint(200, 135);
  DrawXorFrameScreen(Rect(From.X, From.Y, To.X, To.Y));
  TShot Framed = Capture(Form->Handle());
  DrawXorFrameScreen(Rect(From.X, From.Y, To.X, To.Y));
  TShot After = Capture(Form->Handle());
  EXPECT_TRUE(After == Before) << "the second frame left pixels changed";
  RECT Window{};
  GetWindowRect(Form->Handle(), &Window);
  auto Changed = [&](TPoint Screen) {
    return Framed.At(Screen.X - Window.left, Screen.Y - Window.top) != Before.At(Screen.X - Window.left, Screen.Y - Window.top);
  };
  EXPECT_TRUE(Changed(At("Panel1", 60, 24)));   // its top edge over the panel
  EXPECT_TRUE(Changed(At("Button1", 20, 15)));  // its bottom edge over the button
  EXPECT_FALSE(Changed(At("Panel1", 60, 40)));  // inside, nothing
}

}  // namespace
