// Speed buttons and bitmap buttons on real windows under Xvfb, driven by real input: the group rule, the
// mouse held and released outside, a stock kind ending a modal form; the glyph painter's layouts; a form of
// these classes and mask edits read, shown, painted and written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "WidgetsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"

using namespace WidgetsTesting;

namespace {

// Drives speed buttons, bitmap buttons, their glyph painter and mask edits through the real
// message loop, then checks their state, their pixels and the text they are saved as. Tests that
// use the mouse send input to the desktop, pump messages until an expected effect appears, and
// only then assert, because sent input is handled later by the loop. Handlers bound to a click log
// record the sender's name, so order and count can be compared afterwards. Painting is checked by
// counting pixels of one exact colour, either in a window or in an off-screen bitmap. The
// fixture's members are built in declaration order: the interaction object must exist before the
// scope that refers to it.
class ButtonsTest : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
};

// Counts the clicks of the buttons it is bound to, by name.
class TClickLog : public TObject {
  CORVANE_CLASS(TClickLog, TObject, "ButtonsTest")
public:
  TClickLog() = default;
  std::vector<String> Clicks;
  // The downcast is unchecked, so bind this only to events whose sender is a component. A button
  // without a name is logged with that empty name, which is why tests that compare the log name
  // their buttons.
  void Click(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

// Runs Action once, from the message loop, AfterMs from now.
class TLater : public TObject {
  CORVANE_CLASS(TLater, TObject, "ButtonsTest")
public:
  // The timer has no owner, so the unique_ptr alone frees it. Setting the interval and the handler
  // is all that is done to start it; nothing here calls SetEnabled(true).
  TLater(int AfterMs, std::function<void()> Action) : FTimer(std::make_unique<TTimer>(nullptr)), FAction(std::move(Action))
  {
    FTimer->SetInterval(Cardinal(AfterMs));
    FTimer->SetOnTimer(Bind<&TLater::Fire>(this));
  }

private:
  void Fire(TObject*)
  {
    // Switched off before the action runs: an action may pump messages itself, and another tick of
    // the same timer would then run it twice.
    FTimer->SetEnabled(false);
    FAction();
  }
  // Destroyed together with this object, so an action whose time has not come is dropped. A
  // five-second guard costs nothing when the test ends sooner.
  std::unique_ptr<TTimer> FTimer;
  std::function<void()> FAction;
};

// Adds no members of its own: the controls come from the form text and are found by name with
// FindComponent.
class TButtonsOrderForm : public TForm {
  CORVANE_CLASS(TButtonsOrderForm, TForm, "ButtonsTest")
public:
  using CorvaneOwner = TComponent;
  explicit TButtonsOrderForm(TComponent* AOwner) : TForm(AOwner) {}
};

// In screen coordinates, because mouse input is addressed to the desktop and not to a window. For
// a 40 by 24 button the offset from its corner is 20, 12.
TPoint CentreOf(TControl* Control) { return Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2}); }

// Sends a button change without a position, so it takes effect wherever the cursor stands. Call
// MoveMouseTo first. Press and release are separate calls here, which lets a test move the mouse
// while the button is held.
void MouseInput(DWORD Flags)
{
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.dwFlags = Flags;
  SendInput(1, &In, sizeof In);
}

void ClickAt(TPoint ScreenPos) { MouseButtonAt(ScreenPos, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }

// The form is passed as owner, so callers keep a plain pointer and don't delete it. Log is bound
// by address and must be alive whenever a click can arrive. GroupIndex 0 means no group.
TSpeedButton* NewSpeedButton(TForm* Form, const char* Name, Integer Left, Integer GroupIndex, TClickLog& Log)
{
  auto* Button = new TSpeedButton(Form);
  Button->SetName(Name);
  Button->SetParent(Form);
  Button->SetBounds(Left, 10, 40, 24);
  Button->SetGroupIndex(GroupIndex);
  Button->FOnClick = Bind<&TClickLog::Click>(&Log);
  return Button;
}

// Pixels of Wnd's client rectangle R that have Color.
Integer CountPixels(HWND Wnd, const TRect& R, COLORREF Color)
{
  Integer Count = 0;
  // The device context covers the client area, so R is in client coordinates, with its right and
  // bottom edges excluded. Colours must match exactly; a blended edge pixel is not counted.
  HDC DC = GetDC(Wnd);
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X)
      if (GetPixel(DC, X, Y) == Color) ++Count;
  ReleaseDC(Wnd, DC);
  return Count;
}

String ReadFixture(const std::string& Name)
{
  std::ifstream In(SourcePath("tests/platform/widgets/dfm/" + Name), std::ios::binary);
  std::ostringstream Out;
  // A file that can't be opened inserts nothing and leaves the result empty, so the caller has to
  // check for an empty string.
  Out << In.rdbuf();
  String Text = Out.str();
  // Carriage returns go, so that the comparison does not depend on the line endings the file was
  // checked out with.
  std::erase(Text, '\r');
  return Text;
}

}  // namespace

CORVANE_PUBLISHED(TClickLog, C) {}
CORVANE_PUBLISHED(TLater, C) {}
CORVANE_PUBLISHED(TButtonsOrderForm, C) {}

TEST_F(ButtonsTest, ClickingASpeedButtonOfAGroupRaisesTheOtherAndTheMouseReleasedOutsideClicksNothing)
{
  TDesktopInputLock Lock;
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(120, 120, 320, 120);
  TClickLog Log;
  TSpeedButton* Left = NewSpeedButton(Form.get(), "Left", 10, 1, Log);
  TSpeedButton* Centre = NewSpeedButton(Form.get(), "Centre", 50, 1, Log);
  TSpeedButton* Right = NewSpeedButton(Form.get(), "Right", 90, 1, Log);
  TSpeedButton* Other = NewSpeedButton(Form.get(), "Other", 150, 2, Log);
  TSpeedButton* Plain = NewSpeedButton(Form.get(), "Plain", 210, 0, Log);
  // Put down beforehand, so that the click on Centre has a button to raise.
  Left->SetDown(true);
  Other->SetDown(true);  // another group: not touched by group 1
  ASSERT_TRUE(ShowActive(Form.get()));

  ClickAt(CentreOf(Centre));
  // The log entry is the sign that the queued click was handled; checking Down() straight after
  // sending would race with the message loop.
  ASSERT_TRUE(PumpUntil([&] { return Log.Clicks.size() == 1; }));
  EXPECT_TRUE(Centre->Down());
  EXPECT_FALSE(Left->Down());
  EXPECT_FALSE(Right->Down());
  EXPECT_TRUE(Other->Down());
  // bsExclusive is the lasting state of a group's down button, while bsDown below is the passing
  // state during a press.
  EXPECT_EQ(Centre->State(), bsExclusive);
  EXPECT_EQ(Left->State(), bsUp);

  // Without AllowAllUp the button that is down stays down, but the click still counts.
  ClickAt(CentreOf(Centre));
  // Centre was down already, so only the second log entry proves that this click arrived.
  ASSERT_TRUE(PumpUntil([&] { return Log.Clicks.size() == 2; }));
  EXPECT_TRUE(Centre->Down());

  // Held on Right, the mouse is captured: dragged off, the button comes up again; released there, nothing.
  MoveMouseTo(CentreOf(Right));
  MouseInput(MOUSEEVENTF_LEFTDOWN);
  // The press must be handled before the cursor moves, or there would be no drag to test.
  ASSERT_TRUE(PumpUntil([&] { return Right->State() == bsDown; }));
  // Right covers 90 to 130 across and 10 to 34 down, so 100, 90 is still in its columns but well
  // below it.
  MoveMouseTo(Form->ClientToScreen(TPoint{100, 90}));
  ASSERT_TRUE(PumpUntil([&] { return Right->State() == bsUp; }));
  MouseInput(MOUSEEVENTF_LEFTUP);
  // Nothing is expected to happen, so there is no condition to wait for; a fixed time gives a
  // wrong click the chance to show up.
  Pump(100);
  EXPECT_FALSE(Right->Down());
  EXPECT_TRUE(Centre->Down());
  EXPECT_EQ(Log.Clicks.size(), 2u);

  // AllowAllUp set on one button is the group's: a click then raises the button that is down.
  Left->SetAllowAllUp(true);
  EXPECT_TRUE(Centre->AllowAllUp());
  EXPECT_TRUE(Right->AllowAllUp());
  EXPECT_FALSE(Other->AllowAllUp());
  ClickAt(CentreOf(Centre));
  ASSERT_TRUE(PumpUntil([&] { return Log.Clicks.size() == 3; }));
  EXPECT_FALSE(Left->Down() || Centre->Down() || Right->Down());

  // Without a group a button springs back and cannot be put down.
  ClickAt(CentreOf(Plain));
  ASSERT_TRUE(PumpUntil([&] { return Log.Clicks.size() == 4; }));
  EXPECT_FALSE(Plain->Down());
  EXPECT_EQ(Plain->State(), bsUp);
  Plain->SetDown(true);
  EXPECT_FALSE(Plain->Down());
  // Three clicks on Centre and one on Plain; the press on Right that was dragged off has left no
  // entry.
  EXPECT_EQ(Log.Clicks, (std::vector<String>{"Centre", "Centre", "Centre", "Plain"}));
}

TEST_F(ButtonsTest, AnOKBitBtnClickedEndsItsModalFormWithMrOk)
{
  TDesktopInteraction Desktop;
  // Takes the place of the fixture's scripted interaction until this test ends.
  TInteractionScope UseDesktop(Desktop);
  TDesktopInputLock Lock;
  auto Dialog = std::make_unique<TForm>(nullptr);
  Dialog->SetBounds(200, 150, 260, 140);
  auto* Ok = new TBitBtn(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetBounds(20, 40, 75, 25);
  Ok->SetKind(bkOK);
  auto* Cancel = new TBitBtn(Dialog.get());
  Cancel->SetParent(Dialog.get());
  Cancel->SetBounds(120, 40, 75, 25);
  Cancel->SetKind(bkCancel);
  bool Drawn = false;
  // ShowModal does not return until the form is closed, so the click has to be scheduled
  // beforehand and comes from inside the modal loop.
  TLater Press(200, [&] {
    // The button type is a number in the low style bits and not a single flag, so it is masked out
    // and compared whole.
    Drawn = (GetWindowLongW(Ok->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    ClickAt(CentreOf(Ok));
  });
  // If the click never lands, this ends the loop with mrAbort, and the test fails instead of
  // hanging.
  TLater Guard(5000, [&] { Dialog->SetModalResult(mrAbort); });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(Drawn);
}

TEST_F(ButtonsTest, KindsGiveTheirStockValuesUntilOneIsChanged)
{
  const struct {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default, Cancel;
  } Kinds[] = {
      {bkOK, "OK", mrOk, true, false},         {bkCancel, "Cancel", mrCancel, false, true},
      {bkHelp, "&Help", mrNone, false, false}, {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, true},        {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
  };
  for (const auto& K : Kinds) {
    // A new button for each kind, so no value can be left over from the kind before. It has
    // neither owner nor parent: the stock values must be there without a window.
    TBitBtn Button(nullptr);
    Button.SetKind(K.Kind);
    EXPECT_EQ(Button.Kind(), K.Kind);
    EXPECT_EQ(Button.Caption(), K.Caption);
    EXPECT_EQ(Button.ModalResult(), K.Result) << K.Caption;
    EXPECT_EQ(Button.Default(), K.Default) << K.Caption;
    EXPECT_EQ(Button.Cancel(), K.Cancel) << K.Caption;
    EXPECT_EQ(Button.NumGlyphs(), 2);
    // Two pictures side by side, 36 / 2 = 18 pixels each: the normal one and the disabled one.
    EXPECT_EQ(Button.Glyph()->Width(), 36) << K.Caption;
    EXPECT_FALSE(Button.IsCustomCaption());
  }
  // Any stock value changed makes the button custom; a caption of its own alone does not.
  const std::function<void(TBitBtn&)> Changes[] = {
      [](TBitBtn& B) { B.SetModalResult(mrCancel); },
      [](TBitBtn& B) { B.SetDefault(false); },
      [](TBitBtn& B) { B.SetCancel(true); },
      [](TBitBtn& B) { B.SetGlyph(nullptr); },
      [](TBitBtn& B) { B.Glyph()->Canvas()->SetPixels(2, 2, clRed); },  // the glyph changed in place
  };
  // bkOK starts with mrOk, Default true and Cancel false, so each setter above really alters
  // something. Setting a stock value again would prove nothing.
  for (const auto& Change : Changes) {
    TBitBtn Button(nullptr);
    Button.SetKind(bkOK);
    Change(Button);
    EXPECT_EQ(Button.Kind(), bkCustom);
  }
  TBitBtn Renamed(nullptr);
  Renamed.SetKind(bkOK);
  Renamed.SetCaption("&Accept");
  EXPECT_EQ(Renamed.Kind(), bkOK);
  EXPECT_TRUE(Renamed.IsCustomCaption());
}

TEST_F(ButtonsTest, ACloseBitBtnClosesItsFormWithoutAClick)
{
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(100, 100, 200, 100);
  auto* Close = new TBitBtn(Form.get());
  Close->SetName("Close");
  Close->SetParent(Form.get());
  Close->SetKind(bkClose);
  TClickLog Log;
  // Bound only to show that it isn't called: this kind closes the form in place of firing the
  // event.
  Close->FOnClick = Bind<&TClickLog::Click>(&Log);
  Form->Show();
  Pump(50);
  // Sent straight to the window and handled before the call returns, so neither the cursor nor the
  // desktop input lock is needed.
  SendMessageW(Close->Handle(), BM_CLICK, 0, 0);
  Pump(50);
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(Log.Clicks.empty());
}

TEST_F(ButtonsTest, TheGlyphStandsWhereTheLayoutMarginAndSpacingSay)
{
  auto Glyph = std::make_unique<TBitmap>();
  Glyph->SetPixelFormat(pf24bit);
  Glyph->SetSize(16, 16);
  Glyph->Canvas()->Brush()->SetColor(clRed);
  Glyph->Canvas()->FillRect(TRect(0, 0, 16, 16));
  Glyph->Canvas()->SetPixels(0, 15, clOlive);  // the transparent colour: one pixel left out

  auto Canvas = std::make_unique<TBitmap>();
  Canvas->SetPixelFormat(pf24bit);
  Canvas->SetSize(120, 60);
  const struct {
    TButtonLayout Layout;
    // A margin of -1 centres glyph and text together; a spacing of -1 lets the painter share out
    // the free room.
    Integer Margin, Spacing;
  } Cases[] = {{blGlyphLeft, -1, 4}, {blGlyphRight, -1, 4}, {blGlyphTop, -1, 4}, {blGlyphBottom, -1, 4},
               {blGlyphLeft, 2, 4},  {blGlyphLeft, 2, -1},  {blGlyphTop, 3, 0},  {blGlyphLeft, -1, -1}};
  for (const auto& C : Cases) {
    TButtonGlyph Painter;
    Painter.SetGlyph(Glyph.get());
    Canvas->Canvas()->Brush()->SetColor(clWhite);
    Canvas->Canvas()->FillRect(TRect(0, 0, 120, 60));
    // Set off from the canvas corner on purpose, so that a painter that ignored the rectangle's
    // origin would fail.
    const TRect Client(10, 5, 110, 55);
    TRect Text = Painter.Draw(Canvas->Canvas(), Client, TPoint{0, 0}, "Go", C.Layout, C.Margin, C.Spacing, bsUp);
    // Starts inside out, so the first red pixel sets all four edges. A pixel at 12, 20 gives 12,
    // 20, 13, 21, with right and bottom excluded as in the other rectangles.
    TRect Red(1000, 1000, -1, -1);
    Integer Count = 0;
    for (Integer Y = 0; Y < 60; ++Y)
      for (Integer X = 0; X < 120; ++X)
        if (Canvas->Canvas()->Pixels(X, Y) == clRed) {
          ++Count;
          Red = TRect(std::min(Red.Left, X), std::min(Red.Top, Y), std::max(Red.Right, X + 1), std::max(Red.Bottom, Y + 1));
        }
    const String What = "layout " + std::to_string(C.Layout) + " margin " + std::to_string(C.Margin);
    EXPECT_EQ(Count, 16 * 16 - 1) << What;  // every pixel but the transparent one
    EXPECT_EQ(Red.Width(), 16) << What;
    const Integer Spacing = C.Spacing;
    switch (C.Layout) {
      case blGlyphLeft:
        if (Spacing >= 0) {
          EXPECT_EQ(Text.Left - Red.Right, Spacing) << What;
        }
        if (C.Margin >= 0) {
          EXPECT_EQ(Red.Left - Client.Left, C.Margin) << What;
        }
        // Centred: the free space on both outer sides is the same (to a pixel).
        if (C.Margin < 0 && Spacing >= 0) {
          EXPECT_LE(std::abs((Red.Left - Client.Left) - (Client.Right - Text.Right)), 1) << What;
        }
        // Spacing -1: the room left over is shared between the gap and the far side.
        if (Spacing < 0 && C.Margin >= 0) {
          // With margin 2 the glyph spans 12 to 28, which leaves 82 pixels up to 110. Less the
          // text's width, these are halved between the gap and the right side; an odd remainder
          // explains the tolerance of one.
          EXPECT_LE(std::abs((Text.Left - Red.Right) - (Client.Right - Text.Right)), 1) << What;
        }
        if (Spacing < 0 && C.Margin < 0) {
          EXPECT_LE(std::abs((Red.Left - Client.Left) - (Text.Left - Red.Right)), 1) << What;
        }
        // Compares sums of edges instead of midpoints, which avoids rounding. The client gives 5 +
        // 55 = 60, and a 16-pixel glyph at 22 to 38 gives 60 as well.
        EXPECT_LE(std::abs((Red.Top + Red.Bottom) - (Client.Top + Client.Bottom)), 1) << What;
        break;
      case blGlyphRight: EXPECT_EQ(Red.Left - Text.Right, Spacing) << What; break;
      case blGlyphTop:
        EXPECT_EQ(Text.Top - Red.Bottom, Spacing) << What;
        if (C.Margin >= 0) {
          EXPECT_EQ(Red.Top - Client.Top, C.Margin) << What;
        }
        EXPECT_LE(std::abs((Red.Left + Red.Right) - (Client.Left + Client.Right)), 1) << What;
        break;
      case blGlyphBottom: EXPECT_EQ(Red.Top - Text.Bottom, Spacing) << What; break;
    }
  }
}

TEST_F(ButtonsTest, NumGlyphsFollowsTheGlyphsShapeAndStaysInItsRange)
{
  TButtonGlyph Painter;
  // The count is width over height when that is whole and at most 4: 72 / 18 = 4. 90 / 18 = 5 is
  // too many and 20 is no multiple of 18, so both fall back to 1.
  for (auto [Width, Expected] : {std::pair{36, 2}, {72, 4}, {18, 1}, {90, 1}, {20, 1}}) {
    TBitmap Bitmap;
    Bitmap.SetSize(Width, 18);
    // Reset first, so that a count from the previous bitmap can't pass for the new one.
    Painter.SetNumGlyphs(1);
    Painter.SetGlyph(&Bitmap);
    EXPECT_EQ(Painter.NumGlyphs(), Expected) << Width;
  }
  // 0 and 5 lie just outside the range 1 to 4.
  for (Integer Bad : {0, 5, -1}) EXPECT_THROW(Painter.SetNumGlyphs(Bad), EInvalidOperation) << Bad;
  EXPECT_THROW(TSpeedButton(nullptr).SetMargin(-2), EInvalidOperation);
}

TEST_F(ButtonsTest, TheStockGlyphShowsOnTheButtonAndGoesGreyWhenItIsDisabled)
{
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(100, 100, 200, 100);
  auto* Ok = new TBitBtn(Form.get());
  Ok->SetParent(Form.get());
  Ok->SetBounds(10, 10, 90, 30);
  Ok->SetKind(bkOK);
  auto* Speed = new TSpeedButton(Form.get());
  Speed->SetParent(Form.get());
  Speed->SetBounds(110, 10, 30, 30);
  Speed->SetGlyph(GetBitBtnGlyph(bkYes));
  Form->Show();
  Form->Update();
  Pump(100);
  const COLORREF Green = RGB(0, 128, 0);
  const TRect Inside(0, 0, 90, 30);
  EXPECT_GT(CountPixels(Ok->Handle(), Inside, Green), 15);
  // A speed button has no window of its own and is painted on the form, so its pixels are read
  // there at its bounds. The bitmap button is a window and is read from its own 0, 0.
  EXPECT_GT(CountPixels(Form->Handle(), Speed->BoundsRect(), Green), 15);

  Ok->SetEnabled(false);
  Speed->SetEnabled(false);
  Form->Update();
  Ok->Update();
  Pump(100);
  EXPECT_EQ(CountPixels(Ok->Handle(), Inside, Green), 0);
  // Shadow-coloured pixels show that the glyph is still drawn, in grey, and has not merely
  // vanished. clBtnShadow is a system colour and needs converting before it can be compared.
  EXPECT_GT(CountPixels(Ok->Handle(), Inside, COLORREF(ColorToRGB(clBtnShadow))), 15);
  EXPECT_EQ(CountPixels(Form->Handle(), Speed->BoundsRect(), Green), 0);
}

TEST_F(ButtonsTest, AFormOfButtonsAndMaskEditsLoadsShowsPaintsAndWritesBackTheSameText)
{
  // The class registry outlasts a single test, so the class is registered only if it isn't there
  // yet, for instance when tests are repeated in one process.
  if (!GetClass("TButtonsOrderForm")) RegisterClass(TButtonsOrderForm::StaticClass());
  const String Original = ReadFixture("ButtonsOrderForm.dfm");
  ASSERT_FALSE(Original.empty());
  TStringStream Layout(Original);
  std::unique_ptr<TButtonsOrderForm> Form(TCustomForm::Create<TButtonsOrderForm>(nullptr, Layout));

  auto* AlignLeft = dynamic_cast<TSpeedButton*>(Form->FindComponent("AlignLeft"));
  auto* AlignCenter = dynamic_cast<TSpeedButton*>(Form->FindComponent("AlignCenter"));
  auto* Bold = dynamic_cast<TSpeedButton*>(Form->FindComponent("BoldButton"));
  auto* Phone = dynamic_cast<TMaskEdit*>(Form->FindComponent("PhoneEdit"));
  auto* Date = dynamic_cast<TMaskEdit*>(Form->FindComponent("DateEdit"));
  auto* Zip = dynamic_cast<TMaskEdit*>(Form->FindComponent("ZipEdit"));
  auto* Ok = dynamic_cast<TBitBtn*>(Form->FindComponent("OkButton"));
  auto* Send = dynamic_cast<TBitBtn*>(Form->FindComponent("SendButton"));
  // A null pointer here means either that the name is missing or that the component was created as
  // another class.
  ASSERT_TRUE(AlignLeft && AlignCenter && Bold && Phone && Date && Zip && Ok && Send);
  EXPECT_TRUE(AlignLeft->Down());
  EXPECT_EQ(AlignLeft->State(), bsExclusive);
  EXPECT_TRUE(Bold->AllowAllUp());
  EXPECT_FALSE(AlignCenter->AllowAllUp());
  EXPECT_EQ(Ok->Caption(), "OK");
  EXPECT_EQ(Ok->ModalResult(), mrOk);
  EXPECT_TRUE(Ok->Default());
  EXPECT_EQ(Send->Kind(), bkCustom);
  EXPECT_EQ(Send->Caption(), "&Send");
  EXPECT_EQ(Phone->EditText(), "(415)555-1212");
  EXPECT_EQ(Date->EditText(), "__/__/__");
  EXPECT_EQ(Zip->EditText(), "90504-****");
  // Text leaves out the unfilled optional part that EditText shows as "-****".
  EXPECT_EQ(Zip->Text(), "90504");

  Form->Show();
  Form->Update();
  Pump(100);
  // The window itself holds the eight characters of the empty mask "__/__/__", not an empty text.
  EXPECT_EQ(GetWindowTextLengthW(Date->Handle()), 8);
  // What the screen shows of the form's client area (the owner-drawn buttons included).
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(Form->ClientWidth(), Form->ClientHeight());
  HDC Screen = GetDC(Form->Handle());
  BitBlt(Image->Canvas()->Handle(), 0, 0, Form->ClientWidth(), Form->ClientHeight(), Screen, 0, 0, SRCCOPY);
  ReleaseDC(Form->Handle(), Screen);
  if (const char* Shot = std::getenv("CORVANE_BUTTONS_SHOT")) Image->SaveToFile(Shot);
  // The OK button's glyph and the down speed button's checked face are painted.
  Integer Green = 0, Highlight = 0;
  for (Integer Y = Ok->Top(); Y < Ok->Top() + Ok->Height(); ++Y)
    for (Integer X = Ok->Left(); X < Ok->Left() + Ok->Width(); ++X)
      if (Image->Canvas()->Pixels(X, Y) == TColor(0x008000)) ++Green;
  const TRect Down = AlignLeft->BoundsRect();
  // Samples one column three pixels in from the left and skips three rows at top and bottom, which
  // keeps the border out of the count.
  for (Integer Y = Down.Top + 3; Y < Down.Bottom - 3; ++Y)
    if (ColorToRGB(Image->Canvas()->Pixels(Down.Left + 3, Y)) == ColorToRGB(clBtnHighlight)) ++Highlight;
  EXPECT_GT(Green, 15);
  EXPECT_GT(Highlight, 3);

  Form->Hide();
  TMemoryStream Binary;
  Binary.WriteComponent(Form.get());
  // Writing leaves the position at the end; without going back to 0 the conversion would find
  // nothing to read.
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  String Written = Text.DataString();
  std::erase(Written, '\r');
  // Compares the whole text, so a property that is lost, added, reordered or formatted differently
  // fails the test.
  EXPECT_EQ(Written, Original);
}
