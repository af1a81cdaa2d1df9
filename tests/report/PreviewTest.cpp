// The preview and progress windows used as a user uses them, by real mouse clicks and keys: pages and zooms,
// resizing, pages that arrive while the report is still being made, saving and loading page files, a page
// at zoom 100 compared with a reviewed picture, and the progress window's percentage and Cancel.
//
// The reviewed picture is PreviewPage.bmp beside this file. To make it anew:
//     CORVANE_SHOTS_NEW=1 ./test.sh -R Preview
// writes the capture beside it as PreviewPage.new.bmp; look at it and, when the page shows right, move it
// over PreviewPage.bmp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ReportTesting.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "support/Screenshots.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/RPPrev.h"
#include "report/RPPrgres.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

using namespace Screenshots;
namespace fs = std::filesystem;

namespace {

// Page N: its number in large type, a frame and a few lines, the same on every run.
void DrawPage(TRPPrinter& Device, Integer N)
{
  TCanvas* C = Device.Canvas();
  C->Font()->SetName("Arial");
  C->Font()->SetSize(28);
  C->Font()->SetStyle(TFontStyles{fsBold});
  C->TextOut(Device.XPos(200), Device.YPos(150), "Page " + IntToStr(N));
  C->Pen()->SetWidth(2);
  C->Rectangle(Device.XPos(150), Device.YPos(400), Device.XPos(1950), Device.YPos(1400));
  C->Font()->SetSize(12);
  C->Font()->SetStyle(TFontStyles{});
  for (Integer Line = 1; Line <= 6; ++Line)
    C->TextOut(Device.XPos(250), Device.YPos(400 + Line * 140), "Line " + IntToStr(Line) + " of page " + IntToStr(N));
  C->Brush()->SetColor(clYellow);
  C->Ellipse(Device.XPos(1400), Device.YPos(500), Device.XPos(1850), Device.YPos(900));
}

void DrawRun(TRPPrinter& Device, Integer Pages)
{
  Device.BeginDoc();
  for (Integer P = 1; P <= Pages; ++P) {
    Device.NewPage();
    DrawPage(Device, P);
  }
  Device.EndDoc();
}

// A left click in the middle of Control, as the user makes it.
void ClickOn(TControl* Control)
{
  const TPoint Centre = Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2});
  MouseButtonAt(Centre, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump(60);
}

// Key pressed with the modifiers Mods (VK_CONTROL, VK_SHIFT) held.
void Press(WORD Key, std::initializer_list<WORD> Mods = {})
{
  for (WORD M : Mods) SendKey(M, false);
  SendKey(Key, false);
  SendKey(Key, true);
  for (WORD M : Mods) SendKey(M, true);
  Pump(60);
}

class PreviewTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    static TUnitsStarted Units({WidgetsUnits(), ReportUnits()});
    MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  }

  // The standard preview of Device, shown in front.
  std::unique_ptr<TRPStandardPreview> Open(TRPPrinter& Device)
  {
    std::unique_ptr<TRPStandardPreview> Form(TRPStandardPreview::CreatePreview(nullptr, &Device));
    EXPECT_TRUE(ShowActive(Form.get()));
    return Form;
  }

  TDesktopInputLock Input;
};

// The page image lies inside the control's client area and fills one of its sides to about Share.
void ExpectFits(TRPPreview& Preview)
{
  const TRPPreviewImage& Image = *Preview.PreviewImage();
  EXPECT_LE(Image.Width(), Preview.ClientWidth());
  EXPECT_LE(Image.Height(), Preview.ClientHeight());
  const double Filled = std::max(double(Image.Width()) / Preview.Width(), double(Image.Height()) / Preview.Height());
  EXPECT_NEAR(Filled, 0.95, 0.02);
  EXPECT_EQ(Image.Left(), (Preview.ClientWidth() - Image.Width()) / 2);
  EXPECT_EQ(Image.Top(), (Preview.ClientHeight() - Image.Height()) / 2);
}

void ExpectFitsWidth(TRPPreview& Preview)
{
  EXPECT_NEAR(double(Preview.PreviewImage()->Width()) / Preview.Width(), 0.90, 0.02);
}

TEST_F(PreviewTest, ButtonsAndKeysTurnThePagesAndZoom)
{
  TRPPrinter Device;
  DrawRun(Device, 5);
  auto Form = Open(Device);
  TRPPreview& Preview = *Form->RPPreview;
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Preview.ZoomState(), 1);
  EXPECT_TRUE(Form->ZoomToWidthButton->Down());
  ExpectFitsWidth(Preview);
  EXPECT_TRUE(Preview.PreviewImage()->PageLoaded());
  EXPECT_EQ(Form->Status->Caption(), "Page 1 of 5");
  EXPECT_FALSE(Form->Gauge->Visible());

  auto ExpectPage = [&](Integer Page) {
    EXPECT_EQ(Preview.PageNumber(), Page);
    EXPECT_EQ(Preview.PreviewImage()->PageNumber(), Page);
    EXPECT_TRUE(Preview.PreviewImage()->PageLoaded());
    EXPECT_EQ(Form->Status->Caption(), "Page " + IntToStr(Page) + " of 5");
  };
  const struct {
    TSpeedButton* Button;
    Integer Page;
  } Clicks[] = {{Form->NextPageButton, 2}, {Form->NextPageButton, 3}, {Form->LastPageButton, 5},
                {Form->NextPageButton, 5}, {Form->PrevPageButton, 4}, {Form->FirstPageButton, 1},
                {Form->PrevPageButton, 1}};
  for (const auto& C : Clicks) {
    SCOPED_TRACE(C.Button->Name());
    ClickOn(C.Button);
    ExpectPage(C.Page);
  }

  const struct {
    const char* Name;
    WORD Key;
    std::initializer_list<WORD> Mods;
    Integer Page;
  } Keys[] = {{"Page Down", VK_NEXT, {}, 2},
              {"Ctrl+Page Down: the last page", VK_NEXT, {VK_CONTROL}, 5},
              {"Page Up", VK_PRIOR, {}, 4},
              {"Ctrl+Page Up: the first page", VK_PRIOR, {VK_CONTROL}, 1},
              {"Ctrl+Shift+Page Down is a plain Page Down", VK_NEXT, {VK_CONTROL, VK_SHIFT}, 2},
              {"Ctrl+Shift+Page Up is a plain Page Up", VK_PRIOR, {VK_CONTROL, VK_SHIFT}, 1},
              {"End", VK_END, {}, 5},
              {"Home", VK_HOME, {}, 1}};
  for (const auto& K : Keys) {
    SCOPED_TRACE(K.Name);
    Press(K.Key, K.Mods);
    ExpectPage(K.Page);
  }

  ClickOn(Form->ZoomTo100Button);
  EXPECT_EQ(Preview.Zoom(), 100);
  EXPECT_EQ(Preview.ZoomState(), 2);
  EXPECT_TRUE(Form->ZoomTo100Button->Down());
  EXPECT_FALSE(Form->ZoomToWidthButton->Down());
  EXPECT_EQ(Preview.PreviewImage()->Width(), Device.XSize(Device.PaperWidth()) + 4);
  EXPECT_EQ(Preview.PreviewImage()->Height(), Device.YSize(Device.PaperLength()) + 4);

  ClickOn(Form->ZoomToFitButton);
  EXPECT_EQ(Preview.ZoomState(), 0);
  ExpectFits(Preview);
  ClickOn(Form->ZoomToWidthButton);
  EXPECT_EQ(Preview.ZoomState(), 1);
  ExpectFitsWidth(Preview);

  const HWND Window = Form->Handle();
  ClickOn(Form->ExitButton);
  Form.release();  // closing frees the window
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(Window); }, 2000)) << "Close closes the window";
}

// A window resized keeps fitting the page, or its width; after a custom zoom the page keeps its size and is
// centred again.
TEST_F(PreviewTest, ResizingKeepsTheFitMode)
{
  TRPPrinter Device;
  DrawRun(Device, 2);
  auto Form = Open(Device);
  TRPPreview& Preview = *Form->RPPreview;
  Form->SetWindowState(wsNormal);

  ClickOn(Form->ZoomToFitButton);
  for (const TPoint Size : {TPoint{500, 400}, TPoint{900, 380}, TPoint{420, 700}}) {
    Form->SetBounds(0, 0, Size.X, Size.Y);
    Pump(60);
    SCOPED_TRACE(Size.X);
    EXPECT_EQ(Preview.ZoomState(), 0);
    ExpectFits(Preview);
  }
  ClickOn(Form->ZoomToWidthButton);
  for (const TPoint Size : {TPoint{700, 500}, TPoint{450, 600}}) {
    Form->SetBounds(0, 0, Size.X, Size.Y);
    Pump(60);
    SCOPED_TRACE(Size.X);
    EXPECT_EQ(Preview.ZoomState(), 1);
    ExpectFitsWidth(Preview);
  }
  Form->SetBounds(0, 0, 600, 500);
  Pump(60);
  ClickOn(Form->ZoomTo100Button);
  Form->SetBounds(0, 0, 1000, 700);
  Pump(60);
  EXPECT_EQ(Preview.Zoom(), 100);
  EXPECT_EQ(Preview.ZoomState(), 2);
  const TRPPreviewImage& Image = *Preview.PreviewImage();
  ASSERT_LT(Image.Width(), Preview.ClientWidth());
  EXPECT_EQ(Image.Left(), (Preview.ClientWidth() - Image.Width()) / 2);
  EXPECT_EQ(Image.Top(), 0) << "taller than the window: from the top";
}

// The preview opens while the report is being made: empty until page 1 is finished, then page 1 fitted to
// the width; a page asked for before it is finished shows once it is; Save, Load and Print are greyed
// until the run ends; the progress bar shows only between 0 and 100.
TEST_F(PreviewTest, PagesShowAsTheyAreFinished)
{
  TRPPrinter Device;
  Device.BeginDoc();
  auto Form = Open(Device);
  TRPPreview& Preview = *Form->RPPreview;
  TRPPreviewImage& Image = *Preview.PreviewImage();
  ClickOn(Form->ZoomTo100Button);
  EXPECT_FALSE(Image.PageLoaded());
  for (TSpeedButton* B : {Form->SaveButton, Form->LoadButton, Form->PrintButton}) EXPECT_FALSE(B->Enabled()) << B->Name();

  Device.NewPage();
  DrawPage(Device, 1);
  Device.SetProgress(30);
  Pump(60);
  EXPECT_FALSE(Image.PageLoaded()) << "page 1 is not finished yet";
  EXPECT_TRUE(Form->Gauge->Visible());
  EXPECT_EQ(Form->Gauge->Position(), 30);

  Device.NewPage();  // page 1 is finished
  ASSERT_TRUE(PumpUntil([&] { return Image.PageLoaded(); }, 2000));
  EXPECT_EQ(Preview.ZoomState(), 1) << "shown fitted to the width";
  ExpectFitsWidth(Preview);
  DrawPage(Device, 2);

  ClickOn(Form->NextPageButton);  // page 2 is still being drawn
  EXPECT_EQ(Preview.PageNumber(), 2);
  EXPECT_FALSE(Image.PageLoaded());
  Device.NewPage();
  ASSERT_TRUE(PumpUntil([&] { return Image.PageLoaded(); }, 2000));
  EXPECT_EQ(Image.PageNumber(), 2);
  DrawPage(Device, 3);
  Device.SetProgress(100);
  Device.EndDoc();
  ASSERT_TRUE(PumpUntil([&] { return Form->Status->Caption() == "Page 2 of 3"; }, 2000)) << Form->Status->Caption();
  EXPECT_FALSE(Form->Gauge->Visible());
  for (TSpeedButton* B : {Form->SaveButton, Form->LoadButton, Form->PrintButton}) EXPECT_TRUE(B->Enabled()) << B->Name();
  ClickOn(Form->LastPageButton);
  EXPECT_EQ(Preview.PageNumber(), 3);
}

// Save writes a page file; Load shows its pages; a damaged copy is refused with a clear message and the
// pages shown stay; a file that is not there is said so.
TEST_F(PreviewTest, SavesAndLoadsPageFiles)
{
  const String Dir = ScratchDir();
  const String Saved = Dir + PathDelim + "saved.rpp", Cut = Dir + PathDelim + "cut.rpp";
  TRPPrinter Source;
  DrawRun(Source, 4);
  auto Form = Open(Source);
  TScriptedInteraction Script;
  TInteractionScope Scope(Script);

  Script.AnswerFiles({Saved}, 1);
  ClickOn(Form->SaveButton);
  ASSERT_TRUE(FileExists(Saved));
  ASSERT_EQ(Script.Questions().size(), 1u);
  const auto& Asked = std::get<TFileQuestion>(Script.Questions()[0].Dialog);
  EXPECT_EQ(Asked.Filter, "Report page file(*.RPP)|*.RPP") << "no export entry without a report to run again";
  EXPECT_EQ(Asked.DefaultExt, "RPP");
  std::string Bytes = UnixTools::ReadAll(fs::u8path(Saved));
  std::ofstream(fs::u8path(Cut), std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);

  TRPPrinter Device;
  DrawRun(Device, 2);
  auto Viewer = Open(Device);
  Script.AnswerFiles({Cut}).Answer(IDOK);
  ClickOn(Viewer->LoadButton);
  ASSERT_EQ(Script.Pending(), 0);
  EXPECT_NE(Script.Questions().back().Text.find("cut.rpp"), String::npos) << Script.Questions().back().Text;
  EXPECT_EQ(Device.PageCount(), 2);
  EXPECT_TRUE(Viewer->RPPreview->PreviewImage()->PageLoaded());
  EXPECT_EQ(Viewer->Status->Caption(), "Page 1 of 2");

  ClickOn(Viewer->LastPageButton);
  Script.AnswerFiles({Saved});
  ClickOn(Viewer->LoadButton);
  EXPECT_EQ(Device.PageCount(), 4);
  EXPECT_EQ(Viewer->RPPreview->PageNumber(), 1);
  EXPECT_TRUE(Viewer->RPPreview->PreviewImage()->PageLoaded());
  EXPECT_EQ(Viewer->Status->Caption(), "Page 1 of 4");
}

// Page 1 at zoom 100 looks as reviewed.
TEST_F(PreviewTest, APageAtZoom100LooksAsReviewed)
{
  TRPPrinter Device;
  Device.SetTitle("Preview of a known page");
  DrawRun(Device, 3);
  auto Form = Open(Device);
  Form->SetWindowState(wsNormal);
  Form->SetBounds(40, 30, 640, 560);
  ClickOn(Form->ZoomTo100Button);
  MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  TShot Shot = SettledCapture(Form.get());
  ASSERT_FALSE(Shot.Pixels.empty()) << "the window never came to the front";

  const String Reference = SourcePath("tests/report/PreviewPage.bmp");
  if (std::getenv("CORVANE_SHOTS_NEW")) WriteShot(Shot, ChangeFileExt(Reference, ".new.bmp"));
  ASSERT_TRUE(FileExists(Reference)) << "no reference: see how to make one at the top of this file";
  TBitmap Stored;
  Stored.LoadFromFile(Reference);
  const TShot Expected = ShotOf(Stored);
  ASSERT_EQ(Shot.Width, Expected.Width);
  ASSERT_EQ(Shot.Height, Expected.Height);
  Integer Differing = 0;
  for (size_t I = 0; I < Shot.Pixels.size(); ++I) Differing += Differs(Shot.Pixels[I], Expected.Pixels[I]);
  if (Differing > Integer(Shot.Pixels.size() / 500)) {
    const String Failed = ExpandFileName("PreviewPage.failed.bmp");
    WriteShot(Shot, Failed);
    ADD_FAILURE() << Differing << " pixels differ from the reviewed picture (the capture: " << Failed << ")";
  }
}

// The progress window shows every fifth percent with its text, and Cancel cancels the run.
TEST_F(PreviewTest, TheProgressWindowShowsFifthsOfAHundredAndCancels)
{
  TRPPrinter Device;
  std::unique_ptr<TRPProgressForm> Form(TCustomForm::Create<TRPProgressForm>(nullptr));
  Form->RPPrinter = &Device;
  Device.SetClient(Form.get());
  ASSERT_TRUE(ShowActive(Form.get()));
  EXPECT_EQ(Form->Caption(), "Printing progress");
  EXPECT_EQ(Form->ClientWidth(), 147);
  EXPECT_EQ(Form->Gauge->Width(), Form->Width() - 20);

  const struct {
    Integer Progress;
    const char* Shown;
    Integer Position;
  } Steps[] = {{37, "", 0}, {40, "40%  Completed", 40}, {41, "40%  Completed", 40}, {100, "100%  Completed", 100}};
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Progress);
    Device.SetProgress(S.Progress);
    Pump(60);
    EXPECT_EQ(Form->Info->Caption(), S.Shown);
    EXPECT_EQ(Form->Gauge->Position(), S.Position);
  }

  EXPECT_FALSE(Device.Cancelled());
  ClickOn(Form->CancelButton);
  EXPECT_TRUE(Device.Cancelled());
  Device.SetClient(nullptr);
}

}  // namespace
