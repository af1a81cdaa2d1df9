// The ExtCtrls controls on a shown form: what they paint (read back from the screen), the splitter dragged
// with the real mouse, and the image's canvas.
#include <gtest/gtest.h>

#include <memory>

#include "WidgetsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icons.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/WidgetsStartup.h"

using namespace WidgetsTesting;

namespace {

class TSplitterLog : public TObject {
  CORVANE_CLASS(TSplitterLog, TObject, "ExtCtrlsTest")
public:
  Integer Moved = 0;
  Integer Painted = 0;
  void SplitterMoved(TObject*) { ++Moved; }
  // Paints the paint box it is told of: olive with a white cross through its middle.
  void PaintBoxPaint(TObject* Sender)
  {
    auto* Box = static_cast<TPaintBox*>(Sender);
    ++Painted;
    TCanvas* C = Box->Canvas();
    C->Brush()->SetColor(clOlive);
    C->FillRect(Rect(0, 0, Box->Width(), Box->Height()));
    C->Pen()->SetColor(clWhite);
    C->MoveTo(Box->Width() / 2, 0);
    C->LineTo(Box->Width() / 2, Box->Height());
  }
};

class ExtCtrlsTest : public ::testing::Test {
protected:
  ExtCtrlsTest()
  {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 360, 260);
    Form->SetColor(clWhite);
  }

  // Shows the form and lets every control paint.
  HWND ShowForm()
  {
    Form->Show();
    Form->Update();
    Pump(100);
    return Form->Handle();
  }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  std::unique_ptr<TForm> Form;
};

COLORREF Rgb(TColor Color) { return COLORREF(ColorToRGB(Color)); }

}  // namespace

CORVANE_PUBLISHED(TSplitterLog, C) {}

TEST_F(ExtCtrlsTest, APanelPaintsItsBevelsBorderAndFaceAndKeepsAlignedControlsInsideTheFrame)
{
  auto* Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(10, 10, 200, 100);
  Panel->SetParentColor(false);
  Panel->SetColor(clYellow);
  Panel->SetBevelOuter(bvRaised);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBevelWidth(2);
  Panel->SetBorderWidth(3);
  auto* Inside = new TPanel(Form.get());
  Inside->SetParent(Panel);
  Inside->SetAlign(alClient);
  HWND Wnd = ShowForm();
  HWND PanelWnd = Panel->Handle();
  (void)Wnd;

  // Outer bevel (raised): highlight top-left, shadow bottom-right, two pixels; then the border in the face
  // colour, three pixels; then the inner bevel (lowered): shadow top-left.
  const struct {
    int X, Y;
    TColor Color;
  } Cases[] = {{0, 50, clBtnHighlight},   {1, 50, clBtnHighlight}, {199, 50, clBtnShadow}, {198, 50, clBtnShadow},
               {100, 99, clBtnShadow},    {100, 0, clBtnHighlight}, {2, 50, clYellow},     {4, 50, clYellow},
               {5, 50, clBtnShadow},      {6, 50, clBtnShadow},     {194, 50, clBtnHighlight}};
  for (const auto& Case : Cases)
    EXPECT_EQ(PixelAt(PanelWnd, Case.X, Case.Y), Rgb(Case.Color)) << Case.X << "," << Case.Y;
  // The aligned panel fills what the frame leaves: 2 + 3 + 2 pixels on every side.
  EXPECT_EQ(Inside->BoundsRect(), Rect(7, 7, 193, 93));

  // No frame at all: the whole panel is its face, and the aligned control takes all of it.
  Panel->SetBevelOuter(bvNone);
  Panel->SetBevelInner(bvNone);
  Panel->SetBorderWidth(0);
  Inside->SetVisible(false);
  Panel->Update();
  EXPECT_EQ(PixelAt(PanelWnd, 0, 0), Rgb(clYellow));
  EXPECT_EQ(PixelAt(PanelWnd, 199, 99), Rgb(clYellow));
  Inside->SetVisible(true);
  EXPECT_EQ(Inside->BoundsRect(), Rect(0, 0, 200, 100));

  EXPECT_THROW(Panel->SetBevelWidth(0), EInvalidOperation);
  EXPECT_THROW(Panel->SetBorderWidth(-1), EInvalidOperation);
  EXPECT_EQ(Panel->BevelWidth(), 2);
}

TEST_F(ExtCtrlsTest, ShapesBevelsAndPaintBoxesPaintOnTheirParent)
{
  auto* Circle = new TShape(Form.get());
  Circle->SetParent(Form.get());
  Circle->SetBounds(10, 10, 100, 60);  // a circle of 60 centred in it
  Circle->SetShape(stCircle);
  Circle->Brush()->SetColor(clRed);
  Circle->Pen()->SetColor(clBlue);
  Circle->Pen()->SetWidth(3);
  auto* Box = new TBevel(Form.get());
  Box->SetParent(Form.get());
  Box->SetBounds(130, 10, 50, 40);
  auto* Line = new TBevel(Form.get());
  Line->SetParent(Form.get());
  Line->SetBounds(130, 60, 50, 10);
  Line->SetShape(bsTopLine);
  Line->SetStyle(bsRaised);
  TSplitterLog Log;
  auto* Paint = new TPaintBox(Form.get());
  Paint->SetParent(Form.get());
  Paint->SetBounds(200, 10, 40, 40);
  Paint->SetOnPaint(Bind<&TSplitterLog::PaintBoxPaint>(&Log));
  HWND Wnd = ShowForm();

  EXPECT_EQ(PixelAt(Wnd, 60, 40), Rgb(clRed));     // the circle's middle
  EXPECT_EQ(PixelAt(Wnd, 31, 40), Rgb(clBlue));    // its left edge, 20 pixels in from the shape's
  EXPECT_EQ(PixelAt(Wnd, 15, 40), Rgb(clWhite));   // left of the circle: the form
  EXPECT_EQ(PixelAt(Wnd, 12, 12), Rgb(clWhite));   // the corner of the bounds
  EXPECT_EQ(PixelAt(Wnd, 130, 30), Rgb(clBtnShadow));     // a lowered box: shadow left and top ...
  EXPECT_EQ(PixelAt(Wnd, 150, 10), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(Wnd, 179, 30), Rgb(clBtnHighlight));  // ... highlight right and bottom
  EXPECT_EQ(PixelAt(Wnd, 150, 49), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(Wnd, 150, 60), Rgb(clBtnHighlight));  // a raised top line: light over dark
  EXPECT_EQ(PixelAt(Wnd, 150, 61), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(Wnd, 150, 62), Rgb(clWhite));
  EXPECT_GE(Log.Painted, 1);
  EXPECT_EQ(PixelAt(Wnd, 205, 15), Rgb(clOlive));
  EXPECT_EQ(PixelAt(Wnd, 220, 30), Rgb(clWhite));

  // A change of the brush repaints the shape.
  Circle->Brush()->SetColor(clLime);
  Form->Update();
  EXPECT_EQ(PixelAt(Wnd, 60, 40), Rgb(clLime));
}

TEST_F(ExtCtrlsTest, AnImageDrawsItsPictureAndItsCanvasMakesABitmapOfItsSize)
{
  auto* Image = new TImage(Form.get());
  Image->SetParent(Form.get());
  Image->SetBounds(10, 10, 80, 50);
  TCanvas* Canvas = Image->Canvas();  // an empty image: a bitmap of the control's size
  auto* Bitmap = dynamic_cast<TBitmap*>(Image->Picture()->Graphic());
  ASSERT_NE(Bitmap, nullptr);
  EXPECT_EQ(Bitmap->Width(), 80);
  EXPECT_EQ(Bitmap->Height(), 50);
  Canvas->Brush()->SetColor(clNavy);
  Canvas->FillRect(Rect(0, 0, 40, 50));
  Canvas->Brush()->SetColor(clAqua);
  Canvas->FillRect(Rect(40, 0, 80, 50));
  HWND Wnd = ShowForm();
  EXPECT_EQ(PixelAt(Wnd, 20, 30), Rgb(clNavy));
  EXPECT_EQ(PixelAt(Wnd, 70, 30), Rgb(clAqua));
  Canvas->Brush()->SetColor(clPurple);  // drawn while shown: it shows
  Canvas->FillRect(Rect(0, 0, 20, 20));
  Form->Update();
  EXPECT_EQ(PixelAt(Wnd, 15, 15), Rgb(clPurple));

  // A smaller picture: at the top left, centred, or stretched over the control.
  auto Small = std::make_unique<TBitmap>();
  Small->SetSize(20, 10);
  Small->Canvas()->Brush()->SetColor(clMaroon);
  Small->Canvas()->FillRect(Rect(0, 0, 20, 10));
  Image->Picture()->SetGraphic(Small.get());
  Form->Update();
  EXPECT_EQ(PixelAt(Wnd, 15, 15), Rgb(clMaroon));
  EXPECT_EQ(PixelAt(Wnd, 50, 35), Rgb(Form->Color()));
  Image->SetCenter(true);
  Form->Update();
  EXPECT_EQ(PixelAt(Wnd, 50, 35), Rgb(clMaroon));
  EXPECT_EQ(PixelAt(Wnd, 15, 15), Rgb(Form->Color()));
  Image->SetStretch(true);
  Form->Update();
  EXPECT_EQ(PixelAt(Wnd, 12, 12), Rgb(clMaroon));
  EXPECT_EQ(PixelAt(Wnd, 88, 58), Rgb(clMaroon));
  // AutoSize takes the picture's size.
  Image->SetAutoSize(true);
  EXPECT_EQ(Image->Width(), 20);
  EXPECT_EQ(Image->Height(), 10);
  // An icon has no canvas to draw on.
  auto Icon = std::make_unique<TIcon>();
  Image->Picture()->SetIcon(Icon.get());
  EXPECT_THROW(Image->Canvas(), EInvalidOperation);
}

TEST_F(ExtCtrlsTest, DraggingASplitterResizesTheControlBesideItWithinMinSize)
{
  TDesktopInputLock Lock;
  TSplitterLog Log;
  auto* Left = new TPanel(Form.get());
  Left->SetParent(Form.get());
  Left->SetAlign(alLeft);
  Left->SetWidth(100);
  auto* Splitter = new TSplitter(Form.get());
  Splitter->SetParent(Form.get());
  Splitter->SetLeft(100);
  Splitter->SetWidth(5);
  Splitter->SetAutoSnap(false);
  Splitter->SetOnMoved(Bind<&TSplitterLog::SplitterMoved>(&Log));
  auto* Rest = new TPanel(Form.get());
  Rest->SetParent(Form.get());
  Rest->SetAlign(alClient);
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_EQ(Splitter->Left(), 100);

  auto Drag = [&](Integer From, Integer To) {
    const Integer Y = Form->ClientHeight() / 2;
    MoveMouseTo(Form->ClientToScreen(TPoint{From, Y}));
    WidgetsTesting::MouseButtonAt(Form->ClientToScreen(TPoint{From, Y}), MOUSEEVENTF_LEFTDOWN, 0);
    Pump(50);
    MoveMouseTo(Form->ClientToScreen(TPoint{(From + To) / 2, Y}));
    MoveMouseTo(Form->ClientToScreen(TPoint{To, Y}));
    INPUT Up{};
    Up.type = INPUT_MOUSE;
    Up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &Up, sizeof Up);
    Pump(100);
  };
  Drag(102, 162);
  EXPECT_EQ(Left->Width(), 160);
  EXPECT_EQ(Splitter->Left(), 160);
  EXPECT_EQ(Rest->Left(), 165);
  EXPECT_EQ(Log.Moved, 1);

  // Not below MinSize (30 by default); with AutoSnap a drag far below it closes the control.
  Drag(162, 5);
  EXPECT_EQ(Left->Width(), 30);
  Splitter->SetAutoSnap(true);
  Drag(32, 2);
  EXPECT_EQ(Left->Width(), 0);
  EXPECT_EQ(Log.Moved, 3);
  EXPECT_EQ(Splitter->Cursor(), crHSplit);
  Splitter->SetAlign(alTop);
  EXPECT_EQ(Splitter->Cursor(), crVSplit);
  EXPECT_THROW(Splitter->SetAlign(alClient), EInvalidOperation);
}

TEST_F(ExtCtrlsTest, ASplitterOnEachSideGrowsItsNeighbourWhenDraggedAwayFromIt)
{
  TDesktopInputLock Lock;
  const struct {
    TAlign Side;
    TPoint Away;  // 30 pixels away from the neighbour
  } Cases[] = {{alLeft, {30, 0}}, {alRight, {-30, 0}}, {alTop, {0, 30}}, {alBottom, {0, -30}}};
  for (const auto& Case : Cases) {
    auto Host = std::make_unique<TForm>(nullptr);
    Host->SetBounds(60, 60, 360, 300);
    auto* Neighbour = new TPanel(Host.get());
    Neighbour->SetParent(Host.get());
    Neighbour->SetAlign(Case.Side);
    const bool Across = Case.Side == alLeft || Case.Side == alRight;
    if (Across) Neighbour->SetWidth(100);
    else Neighbour->SetHeight(100);
    auto* Splitter = new TSplitter(Host.get());
    Splitter->SetAlign(Case.Side);
    if (Across) Splitter->SetWidth(5);
    else Splitter->SetHeight(5);
    // Beyond the neighbour on its side: after it in the alignment.
    if (Case.Side == alLeft) Splitter->SetLeft(100);
    if (Case.Side == alTop) Splitter->SetTop(100);
    if (Case.Side == alRight) Splitter->SetLeft(0);
    if (Case.Side == alBottom) Splitter->SetTop(0);
    Splitter->SetParent(Host.get());
    ASSERT_TRUE(ShowActive(Host.get()));
    const TPoint Middle{Splitter->Left() + Splitter->Width() / 2, Splitter->Top() + Splitter->Height() / 2};
    const TPoint To{Middle.X + Case.Away.X, Middle.Y + Case.Away.Y};
    MouseButtonAt(Host->ClientToScreen(Middle), MOUSEEVENTF_LEFTDOWN, 0);
    Pump(50);
    MoveMouseTo(Host->ClientToScreen(To));
    INPUT Up{};
    Up.type = INPUT_MOUSE;
    Up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &Up, sizeof Up);
    Pump(100);
    EXPECT_EQ(Across ? Neighbour->Width() : Neighbour->Height(), 130) << int(Case.Side);
    // The neighbour still touches its side of the form, the splitter its other edge.
    const TRect Client = Host->ClientRect();
    switch (Case.Side) {
      case alLeft: EXPECT_EQ(Splitter->Left(), Neighbour->Left() + 130); break;
      case alRight:
        EXPECT_EQ(Neighbour->Left() + 130, Client.Right);
        EXPECT_EQ(Splitter->Left() + 5, Neighbour->Left());
        break;
      case alTop: EXPECT_EQ(Splitter->Top(), Neighbour->Top() + 130); break;
      case alBottom:
        EXPECT_EQ(Neighbour->Top() + 130, Client.Bottom);
        EXPECT_EQ(Splitter->Top() + 5, Neighbour->Top());
        break;
      default: break;
    }
    EXPECT_EQ(Splitter->Cursor(), Across ? crHSplit : crVSplit);
  }
}
