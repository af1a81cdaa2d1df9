// A form of the widgets in the text form format: it loads, shows and paints, its menus work, and it is
// written back as it was read.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "WidgetsTesting.h"
#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ScrollBox.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"

using namespace WidgetsTesting;

namespace {
// The form the fixture file is loaded into. Each handler adds its own word to Calls, so a test can
// tell which handlers ran, how often and in what order.
class TViewerForm : public TForm {
  CORVANE_CLASS(TViewerForm, TForm, "WidgetsFormTest")
public:
  explicit TViewerForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Calls;
  void OpenItemClick(TObject*) { Calls.push_back("Open"); }
  void ExitItemClick(TObject*) { Calls.push_back("Exit"); }
  void PopupMenu1Popup(TObject*) { Calls.push_back("Popup"); }
};
}  // namespace

// Makes the handlers findable by name, which is how an event written in the form's text reaches a
// method. A string here must match the name in the form file, whatever the C++ method is called.
CORVANE_PUBLISHED(TViewerForm, C)
{
  C.Method<&TViewerForm::OpenItemClick>("OpenItemClick");
  C.Method<&TViewerForm::ExitItemClick>("ExitItemClick");
  C.Method<&TViewerForm::PopupMenu1Popup>("PopupMenu1Popup");
}

namespace {
class WidgetsFormTest : public ::testing::Test {
protected:
  // Reads the bytes unchanged, and gives an empty string when the file can't be opened. AsText
  // turns CR LF into LF and this doesn't, so the two compare equal only while the fixture is kept
  // with LF line ends.
  static String Fixture()
  {
    std::ifstream In(SourcePath("tests/platform/widgets/dfm/ViewerForm.dfm"), std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
  }

  // Streams the form out in binary, then converts that to text. The position goes back to 0 in
  // between because writing leaves it at the end, where the converter would find nothing to read.
  static String AsText(TViewerForm* Form)
  {
    TMemoryStream Binary;
    Binary.WriteComponent(Form);
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(Binary, Text);
    return StringReplace(Text.DataString(), "\r\n", "\n", TReplaceFlags{rfReplaceAll});
  }

  // Declared before NoDesktop, which is constructed from it. Members are destroyed in reverse
  // order, so the units stop first and the scope ends while NoHuman still exists.
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
};

COLORREF Rgb(TColor Color) { return COLORREF(ColorToRGB(Color)); }
}  // namespace

TEST_F(WidgetsFormTest, TheViewerFormLoadsShowsPaintsAndIsWrittenBackAsItWasRead)
{
  TDesktopInputLock Lock;
  const String Source = Fixture();
  ASSERT_FALSE(Source.empty());
  TStringStream Layout(Source);
  std::unique_ptr<TViewerForm> Form(TCustomForm::Create<TViewerForm>(nullptr, Layout));
  // Taken before the form is shown, so nothing that showing or painting changes can get into the
  // comparison.
  const String Written = AsText(Form.get());
  EXPECT_EQ(Written, Source);
  if (Written != Source) std::ofstream(ScratchDir() + "/ViewerForm.written.dfm", std::ios::binary) << Written;

  auto* Menu = dynamic_cast<TMainMenu*>(Form->Menu());
  auto* Popup = dynamic_cast<TPopupMenu*>(Form->FindComponent("PopupMenu1"));
  auto* Tools = dynamic_cast<TPanel*>(Form->FindComponent("ToolPanel"));
  auto* View = dynamic_cast<TPanel*>(Form->FindComponent("ViewPanel"));
  auto* Thumbs = dynamic_cast<TScrollBox*>(Form->FindComponent("Thumbs"));
  auto* Thumb1 = dynamic_cast<TImage*>(Form->FindComponent("Thumb1"));
  ASSERT_TRUE(Menu && Popup && Tools && View && Thumbs && Thumb1);
  ASSERT_EQ(Menu->Items()->Count(), 2);
  EXPECT_EQ(Menu->Items()->Items(0)->Count(), 3);
  EXPECT_EQ(Menu->Items()->Items(1)->Items(0)->Name(), "SmallItem");
  EXPECT_EQ(Popup->Items()->Items(0)->Owner(), Form.get());

  // The picture read: 4 x 3 pixels in diagonals of red, lime, blue and yellow.
  auto* Picture = dynamic_cast<TBitmap*>(Thumb1->Picture()->Graphic());
  ASSERT_NE(Picture, nullptr);
  EXPECT_EQ(Picture->Width(), 4);
  EXPECT_EQ(Picture->Height(), 3);

  // Shown: the bar on the window, the frame of the panels, the shape, the picture stretched 16 times.
  ASSERT_TRUE(ShowActive(Form.get()));
  Form->Update();
  Pump(100);
  HWND Wnd = Form->Handle();
  ASSERT_EQ(GetMenu(Wnd), Menu->Handle());
  EXPECT_EQ(GetMenuItemCount(GetMenu(Wnd)), 2);
  // The tool panel: raised outer bevel, two pixels of border, lowered inner bevel.
  EXPECT_EQ(PixelAt(Tools->Handle(), 0, 10), Rgb(clBtnHighlight));
  // Counting x from the left edge: 0 is the outer bevel, 1 and 2 are the border, 3 is the inner
  // bevel.
  EXPECT_EQ(PixelAt(Tools->Handle(), 2, 10), Rgb(clBtnFace));
  EXPECT_EQ(PixelAt(Tools->Handle(), 3, 10), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(Tools->Handle(), 18, 16), Rgb(clRed));
  EXPECT_EQ(PixelAt(View->Handle(), 0, 100), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(View->Handle(), 100, 100), Rgb(clGray));
  // The picture starts 8 pixels in, and each of its pixels covers 16 on screen, so + 8 is the
  // middle of pixel 0 and + 24 the middle of pixel 1. Likewise 56 / 16 and 40 / 16 give pixel (3,
  // 2).
  EXPECT_EQ(PixelAt(Thumbs->Handle(), 8 + 8, 8 + 8), Rgb(clRed));
  EXPECT_EQ(PixelAt(Thumbs->Handle(), 8 + 24, 8 + 8), Rgb(clLime));
  EXPECT_EQ(PixelAt(Thumbs->Handle(), 8 + 56, 8 + 40), Rgb(clLime));  // the pixel (3, 2)
  EXPECT_NE(GetWindowLongW(Thumbs->Handle(), GWL_STYLE) & WS_VSCROLL, 0);

  // Its shortcut reaches the handler the form file named.
  SendKey(VK_CONTROL, false);
  // O goes down and up while Ctrl is held. Ctrl is released last, since injected keys act on the
  // whole desktop and one left down would carry over into later input.
  SendKey('O', false);
  SendKey('O', true);
  SendKey(VK_CONTROL, true);
  ASSERT_TRUE(PumpUntil([&] { return !Form->Calls.empty(); }));
  EXPECT_EQ(Form->Calls, std::vector<String>{"Open"});
}
