// Forms with real windows under Xvfb: made from stored layouts, shown, painted and read back from their
// DCs, closed, released, run modally, activated in turn, placed and printed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <tuple>
#include <utility>

#include "FormsTesting.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Strings.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/win/WinUtils.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "support/PrintJobLock.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

using namespace FormsTesting;

namespace {
// A form class whose stored layout binds its events to its published methods.
class TLayoutForm : public TForm {
  CORVANE_CLASS(TLayoutForm, TForm, "FormsTest")
public:
  explicit TLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  // The handlers' calls in the order they came, so a test can check the order as well as the fact.
  std::vector<String> Calls;
  // Notes whether the form was visible at the time, which tells an OnCreate that runs before the
  // stored Visible is applied from one that runs after.
  void FormCreate(TObject*) { Calls.push_back("FormCreate visible=" + String(Visible() ? "1" : "0")); }
  void FormShow(TObject*) { Calls.push_back("FormShow"); }
};
}  // namespace

// The layout names its handlers as text, so the names given here must be those LayoutText writes
// after OnCreate and OnShow.
CORVANE_PUBLISHED(TLayoutForm, C)
{
  C.Method<&TLayoutForm::FormCreate>("FormCreate");
  C.Method<&TLayoutForm::FormShow>("FormShow");
}

namespace {
// The height of a line of the forms' default font on the screen: the TextHeight a layout made here stores.
Integer DefaultTextHeight()
{
  TFont Font;
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font.Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  // The old font goes back before the DC is released, so that Font's handle is no longer selected
  // anywhere when Font is destroyed.
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Metrics.tmHeight;
}

// A layout with children of the test classes: a red bar at the top, a lime panel with a blue shape on it,
// and a button; TextHeight as given.
String LayoutText(Integer TextHeight, bool Scaled = true)
{
  return "object LayoutForm: TLayoutForm\n"
         "  Left = 120\n"
         "  Top = 90\n"
         "  BorderStyle = bsSingle\n"
         "  Caption = 'Layout Test'\n"
         "  ClientHeight = 120\n"
         "  ClientWidth = 200\n"
         "  Color = clWhite\n"
         "  Font.Charset = DEFAULT_CHARSET\n"
         "  Font.Color = clWindowText\n"
         "  Font.Height = -11\n"
         "  Font.Name = 'MS Sans Serif'\n"
         "  Font.Style = []\n"
         "  OldCreateOrder = False\n"
         "  ActiveControl = Okay\n" +
         String(Scaled ? "" : "  Scaled = False\n") +
         "  Visible = True\n"
         "  OnCreate = FormCreate\n"
         "  OnShow = FormShow\n"
         "  PixelsPerInch = 96\n"
         "  TextHeight = " + IntToStr(TextHeight) + "\n"
         "  object Bar: TFormTestPanel\n"
         "    Left = 0\n"
         "    Top = 0\n"
         "    Width = 200\n"
         "    Height = 30\n"
         "    Align = alTop\n"
         "    Color = clRed\n"
         "  end\n"
         "  object Body: TFormTestPanel\n"
         "    Left = 10\n"
         "    Top = 40\n"
         "    Width = 50\n"
         "    Height = 40\n"
         "    Color = clLime\n"
         "    object Dot: TFormTestShape\n"
         "      Left = 6\n"
         "      Top = 6\n"
         "      Width = 10\n"
         "      Height = 10\n"
         "      Color = clBlue\n"
         "    end\n"
         "  end\n"
         "  object Okay: TFormTestButton\n"
         "    Left = 110\n"
         "    Top = 84\n"
         "    Width = 75\n"
         "    Height = 25\n"
         "    Caption = 'OK'\n"
         "    ModalResult = 1\n"
         "  end\n"
         "end\n";
}

// Every test leaves the screen's forms as it found them.
class FormsTest : public TFormsFixture {
protected:
  // The test controls are registered before any layout is read, because a layout names its classes
  // as text. The count taken here is the one TearDown expects to find again.
  void SetUp() override
  {
    RegisterTestControls();
    FormCount = Screen->FormCount();
  }
  // Runs after the test body has ended, so forms held by local pointers are already gone and only
  // a leaked one changes the count.
  void TearDown() override { EXPECT_EQ(Screen->FormCount(), FormCount) << "a form was left behind"; }

  // A hidden form of its own (no owner), freed by the test.
  static std::unique_ptr<TForm> NewForm(const String& Name, TRect Bounds = {40, 40, 280, 200})
  {
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetName(Name);
    // The rectangle holds edges, not sizes: the default {40, 40, 280, 200} makes a form 240 wide
    // and 160 high.
    Form->SetBoundsRect(Bounds);
    return Form;
  }

  Integer FormCount = 0;
  // Takes effect only in the tests that put it in a TInteractionScope, as each test here that runs
  // a form modally does.
  TDesktopInteraction Desktop;  // the modal loops here are real ones, ended by timers
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Stored layouts

TEST_F(FormsTest, AFormReadFromTextLayoutIsShownWithItsControlsAndPaintedAsTheyAre)
{
  // Stored with the text height measured here, so nothing is scaled and the layout's own numbers
  // can be expected below.
  TStringStream Layout(LayoutText(DefaultTextHeight()));
  std::unique_ptr<TLayoutForm> Form(TCustomForm::Create<TLayoutForm>(nullptr, Layout));

  EXPECT_EQ(Form->Name(), "LayoutForm");
  EXPECT_EQ(Form->Caption(), "Layout Test");
  EXPECT_EQ(Form->ClientWidth(), 200);
  EXPECT_EQ(Form->ClientHeight(), 120);
  EXPECT_EQ(Form->BorderStyle(), bsSingle);
  // OnCreate comes once the layout is read, before the stored Visible shows the form; OnShow then.
  EXPECT_EQ(Form->Calls, (std::vector<String>{"FormCreate visible=0", "FormShow"}));
  ASSERT_TRUE(Form->Visible());
  auto* Bar = dynamic_cast<TFormTestPanel*>(Form->FindComponent("Bar"));
  auto* Body = dynamic_cast<TFormTestPanel*>(Form->FindComponent("Body"));
  auto* Dot = dynamic_cast<TFormTestShape*>(Form->FindComponent("Dot"));
  auto* Okay = dynamic_cast<TFormTestButton*>(Form->FindComponent("Okay"));
  ASSERT_TRUE(Bar && Body && Dot && Okay);
  EXPECT_EQ(Dot->Parent(), Body);
  EXPECT_EQ(Body->Parent(), Form.get());
  EXPECT_EQ(Okay->ModalResult(), mrOk);
  EXPECT_EQ(Form->ActiveControl(), Okay);
  EXPECT_EQ(Bar->BoundsRect(), Rect(0, 0, 200, 30));  // aligned to the client width

  // Painted and pumped before any pixel is read, as the probes below look at what is really in the
  // window.
  Form->Update();
  Pump(100);
  HWND Wnd = Form->Handle();
  EXPECT_EQ(PixelAt(Wnd, 100, 10), RGB(255, 0, 0));    // the bar
  EXPECT_EQ(PixelAt(Wnd, 12, 42), RGB(0, 255, 0));     // the panel
  // The shape sits at 6,6 on a panel at 10,40, so in the form it covers 16 to 25 across and 46 to
  // 55 down. The point 20,50 is inside it, while 12,42 above is on the panel but outside the
  // shape.
  EXPECT_EQ(PixelAt(Wnd, 20, 50), RGB(0, 0, 255));     // the shape on the panel, painted by it
  EXPECT_EQ(PixelAt(Wnd, 150, 50), RGB(255, 255, 255));  // the form's own colour

  // The form's image holds the same.
  std::unique_ptr<TBitmap> Image = Form->GetFormImage();
  // The image is as large as the client area, so the same coordinates can be probed in it as in
  // the window.
  ASSERT_EQ(Image->Width(), 200);
  ASSERT_EQ(Image->Height(), 120);
  EXPECT_EQ(Image->Canvas()->Pixels(100, 10), clRed);
  EXPECT_EQ(Image->Canvas()->Pixels(12, 42), clLime);
  EXPECT_EQ(Image->Canvas()->Pixels(20, 50), clBlue);
  EXPECT_EQ(Image->Canvas()->Pixels(150, 50), clWhite);
}

TEST_F(FormsTest, TheSameLayoutReadsFromABinaryFormFileAndFromTheBareStream)
{
  // ObjectTextToResource puts a resource header before the binary layout and ObjectTextToBinary
  // writes the layout alone. Create gets no hint which one it is given.
  for (bool WithHeader : {true, false}) {
    TStringStream Text(LayoutText(DefaultTextHeight()));
    TMemoryStream Binary;
    if (WithHeader) ObjectTextToResource(Text, Binary);
    else ObjectTextToBinary(Text, Binary);
    // Writing leaves the position at the end, so without this the reader would find nothing.
    Binary.SetPosition(0);
    std::unique_ptr<TLayoutForm> Form(TCustomForm::Create<TLayoutForm>(nullptr, Binary));
    EXPECT_EQ(Form->Caption(), "Layout Test") << WithHeader;
    // Bar, Body, Dot and Okay. Dot counts although its parent is Body, because the form owns every
    // component its layout names.
    EXPECT_EQ(Form->ComponentCount(), 4) << WithHeader;
  }
}

TEST_F(FormsTest, AFormWrittenAndReadBackIsWrittenTheSame)
{
  // Rewinds the stream before converting it, since both streams have been written or read up to
  // then.
  auto AsText = [](TMemoryStream& Binary) {
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(Binary, Text);
    return Text.DataString();
  };
  TMemoryStream First, Second;
  {
    // The inner block frees the first form before the copy is read, so two forms named LayoutForm
    // never exist at once.
    TStringStream Layout(LayoutText(DefaultTextHeight()));
    std::unique_ptr<TLayoutForm> Form(TCustomForm::Create<TLayoutForm>(nullptr, Layout));
    // The layout says Visible = True. Hiding the form first means that both writings are made from
    // a hidden form, and that the copy is not shown when it is read.
    Form->SetVisible(false);
    First.WriteComponent(Form.get());
  }
  First.SetPosition(0);
  std::unique_ptr<TLayoutForm> Copy(TCustomForm::Create<TLayoutForm>(nullptr, First));
  Second.WriteComponent(Copy.get());
  const String Text = AsText(First);
  // The texts are compared first because a difference in them can be read in the failure. The
  // sizes must match before the bytes are compared, or memcmp could read past the end of the
  // shorter stream.
  ASSERT_EQ(Text, AsText(Second));
  ASSERT_EQ(First.Size(), Second.Size());
  EXPECT_EQ(std::memcmp(First.Memory(), Second.Memory(), size_t(First.Size())), 0);
  // The form's own properties come as the class library writes them: the size as the layout stored it
  // (its client size: a layout of a designer whose forms do not scroll by default), and its scaling data
  // last.
  EXPECT_LT(Text.find("  Caption = 'Layout Test'"), Text.find("  ClientHeight = 120"));
  // The line break and the two spaces limit the search to the form's own properties: those of its
  // controls are indented further, and ClientHeight does not match either.
  EXPECT_EQ(Text.find("\n  Height = "), String::npos);
  EXPECT_LT(Text.find("  OnShow = FormShow"), Text.find("  PixelsPerInch = 96"));
  EXPECT_LT(Text.find("  PixelsPerInch = 96"), Text.find("  TextHeight = "));
  EXPECT_LT(Text.find("  TextHeight = "), Text.find("  object Bar: TFormTestPanel"));
}

TEST_F(FormsTest, ALayoutMadeAtAnotherTextHeightIsScaledUnlessTheFormIsNotScaled)
{
  // Half as tall again, not twice: a bordered window keeps Windows' minimum tracking width.
  const Integer Here = DefaultTextHeight(), There = Here * 3 / 2;
  auto Scale = [&](Integer V) { return MulDiv(V, Here, There); };
  TStringStream Layout(LayoutText(There));
  std::unique_ptr<TLayoutForm> Form(TCustomForm::Create<TLayoutForm>(nullptr, Layout));
  EXPECT_EQ(Form->ClientWidth(), Scale(200));
  EXPECT_EQ(Form->ClientHeight(), Scale(120));
  TControl* Body = static_cast<TControl*>(Form->FindComponent("Body"));
  // The edges are scaled and the size follows from them. With 13 and 19 the bottom is Scale(80) =
  // 55, while Scale(40) + Scale(40) would give 27 + 27 = 54.
  EXPECT_EQ(Body->BoundsRect(), Rect(Scale(10), Scale(40), Scale(60), Scale(80)));

  TStringStream Unscaled(LayoutText(There, false));
  std::unique_ptr<TLayoutForm> Same(TCustomForm::Create<TLayoutForm>(nullptr, Unscaled));
  // The text height differs just as much as before, but Scaled = False keeps the stored numbers.
  EXPECT_FALSE(Same->Scaled());
  EXPECT_EQ(Same->ClientWidth(), 200);
  EXPECT_EQ(static_cast<TControl*>(Same->FindComponent("Body"))->BoundsRect(), Rect(10, 40, 60, 80));
}

TEST_F(FormsTest, ADamagedLayoutFreesTheFormAgain)
{
  String Bad = LayoutText(DefaultTextHeight());
  // Ten is the length of "object Dot". The second name stands where the colon should be, so the
  // text cannot be parsed.
  Bad.replace(Bad.find("object Dot"), 10, "object Dot Dot");
  TStringStream Layout(Bad);
  EXPECT_THROW(TCustomForm::Create<TLayoutForm>(nullptr, Layout), EParserError);
  // Create threw and so returned nothing the test could delete; the count shows that no half-read
  // form stays on the screen's list.
  EXPECT_EQ(Screen->FormCount(), FormCount);

  String WithUnknown = LayoutText(DefaultTextHeight());
  // Both names are 14 characters long and the text stays well formed, so this fails when the class
  // is looked up and not in the parser.
  WithUnknown.replace(WithUnknown.find("TFormTestShape"), 14, "TNoSuchControl");
  TStringStream Unknown(WithUnknown);
  EXPECT_THROW(TCustomForm::Create<TLayoutForm>(nullptr, Unknown), EClassNotFound);
  EXPECT_EQ(Screen->FormCount(), FormCount);
}

TEST_F(FormsTest, AFormClassWithoutAStoredLayoutInTheProgramIsRefused)
{
  try {
    // Without a stream the layout is looked for among the program's resources under the class's
    // name, and the test program has none for this class.
    TCustomForm::Create<TLayoutForm>(nullptr);
    FAIL() << "no exception";
  } catch (const EResNotFound& E) {
    EXPECT_EQ(E.Message(), "Resource TLayoutForm not found");
  }
  EXPECT_EQ(Screen->FormCount(), FormCount);
  // TForm itself has none and needs none.
  std::unique_ptr<TCustomForm> Plain(TCustomForm::Create<TForm>(nullptr));
  EXPECT_EQ(Plain->ComponentCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Modal forms

TEST_F(FormsTest, ShowModalEndsWithTheModalResultOfTheButtonPressedAndDisablesTheOtherForms)
{
  TInteractionScope UseDesktop(Desktop);
  auto Other = NewForm("Other");
  Other->Show();
  auto Dialog = NewForm("Dialog", {300, 200, 560, 360});
  // Owned by the dialog, which frees it; the pointer is valid for as long as the dialog lives.
  auto* Ok = new TFormTestButton(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetModalResult(mrOk);
  TFormLog Log;
  Dialog->SetOnShow(Bind<&TFormLog::Show>(&Log));
  Dialog->SetOnHide(Bind<&TFormLog::Hide>(&Log));
  Dialog->SetOnActivate(Bind<&TFormLog::Activate>(&Log));
  Dialog->SetOnDeactivate(Bind<&TFormLog::Deactivate>(&Log));
  Dialog->SetOnClose(Bind<&TFormLog::Close>(&Log));

  bool OtherDisabled = false, DialogShown = false;
  TLater Press(80, [&] {
    // Both states are read inside the modal loop, because ShowModal enables the other forms and
    // hides the dialog before it returns.
    OtherDisabled = !IsWindowEnabled(Other->Handle());
    DialogShown = IsWindowVisible(Dialog->Handle()) != FALSE;
    // The click hands the button's modal result to the form, and that ends the loop.
    SendMessageW(Ok->Handle(), BM_CLICK, 0, 0);
  });
  // A fallback that ends the loop with a result the test does not expect, so a missed click shows
  // as a failure and not as a hang.
  TLater Guard(5000, [&] { Dialog->SetModalResult(mrAbort); });

  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(OtherDisabled);
  EXPECT_TRUE(DialogShown);
  EXPECT_TRUE(IsWindowEnabled(Other->Handle()));
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(IsWindowVisible(Dialog->Handle()));
  EXPECT_FALSE(Dialog->FormState().Contains(fsModal));
  // The whole order is fixed: OnClose comes while the dialog is still active, then it is
  // deactivated, and OnHide is last.
  EXPECT_EQ(Log.Joined(), "Show Dialog | Activate Dialog | Close Dialog | Deactivate Dialog | Hide Dialog");
}

TEST_F(FormsTest, EscapeReachesTheCancelButtonThroughTheApplicationsKeyHandling)
{
  TInteractionScope UseDesktop(Desktop);
  auto Dialog = NewForm("Dialog");
  // Created first, so it is first in the tab order and gets the focus. Cancel is moved to 100,0 so
  // that the two do not overlap.
  auto* Ok = new TFormTestButton(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetModalResult(mrOk);
  auto* Cancel = new TFormTestButton(Dialog.get());
  Cancel->SetParent(Dialog.get());
  Cancel->SetBounds(100, 0, 75, 25);
  Cancel->SetModalResult(mrCancel);
  // This is what ties Escape to the button; its modal result alone would not.
  Cancel->SetCancel(true);
  HWND Focused = nullptr;
  TLater Press(80, [&] {
    Focused = GetFocus();
    // The key goes to the focused OK button and not to Cancel, so mrCancel can only come from the
    // key handling in the message loop. A sent message would bypass that loop.
    PostMessageW(Focused, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  });
  TLater Guard(5000, [&] { Dialog->SetModalResult(mrAbort); });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(Focused, Ok->Handle()) << "the first control of the tab order has the focus";
}

TEST_F(FormsTest, OnlyAHiddenEnabledFormCanBeShownModally)
{
  TInteractionScope UseDesktop(Desktop);
  auto Form = NewForm("Shown");
  Form->Show();
  try {
    Form->ShowModal();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "Cannot make a visible window modal");
  }
  Form->Hide();
  Form->SetEnabled(false);
  // The form is hidden by now, so this refusal can only come from its being disabled.
  EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, AModalFormWhoseOnCloseQueryRefusesGoesOnRunning)
{
  TInteractionScope UseDesktop(Desktop);
  auto Dialog = NewForm("Dialog");
  TFormLog Log;
  // The log's handler answers with this field, so changing it later changes what the running
  // dialog is told.
  Log.CanClose = false;
  Dialog->SetOnCloseQuery(Bind<&TFormLog::CloseQuery>(&Log));
  // The first result is refused at 50 ms and the second, mrYes, is accepted at 150 ms. ShowModal
  // must return mrYes: the refused mrOk is dropped and the loop goes on.
  TLater First(50, [&] { Dialog->SetModalResult(mrOk); });
  TLater Second(150, [&] {
    Log.CanClose = true;
    Dialog->SetModalResult(mrYes);
  });
  TLater Guard(5000, [&] { Dialog->SetModalResult(mrAbort); });
  EXPECT_EQ(Dialog->ShowModal(), mrYes);
  EXPECT_EQ(Log.Joined(), "CloseQuery Dialog | CloseQuery Dialog");
}

// ---------------------------------------------------------------------------------------------------
// Closing and releasing

TEST_F(FormsTest, CloseAsksOnCloseQueryThenDoesWhatOnCloseAnswers)
{
  // Action is what OnClose answers and CanClose what OnCloseQuery answers. The other three fields
  // are the state expected afterwards; Visible and State are not checked when Freed is set, as
  // there is no form left to ask.
  struct TCase {
    TCloseAction Action;
    bool CanClose;
    bool Visible;
    TWindowState State;
    bool Freed;
  } Cases[] = {
      {caHide, false, true, wsNormal, false},      // refused: nothing happens
      {caNone, true, true, wsNormal, false},
      {caHide, true, false, wsNormal, false},
      {caMinimize, true, true, wsMinimized, false},
      {caFree, true, false, wsNormal, true},
  };
  for (const TCase& Case : Cases) {
    // Taken out of its smart pointer because the caFree case frees the form itself, and a second
    // delete would follow. The other cases delete it by hand below.
    auto* Form = NewForm("Closing").release();
    TFormLog Log;
    Log.Action = Case.Action;
    Log.CanClose = Case.CanClose;
    Form->SetOnCloseQuery(Bind<&TFormLog::CloseQuery>(&Log));
    Form->SetOnClose(Bind<&TFormLog::Close>(&Log));
    Form->SetOnDestroy(Bind<&TFormLog::Destroy>(&Log));
    Form->Show();
    Pump();
    SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);  // what the close box sends
    // Gives freeing that is put off until after the message time to happen before the log is
    // checked.
    Pump(80);
    const String Tag = "action " + IntToStr(Case.Action) + " can close " + IntToStr(Case.CanClose);
    // OnClose must run exactly when OnCloseQuery agreed, so the expected value is CanClose itself.
    EXPECT_EQ(Log.Has("Close Closing"), Case.CanClose) << Tag;
    EXPECT_EQ(Log.Has("Destroy Closing"), Case.Freed) << Tag;
    if (!Case.Freed) {
      EXPECT_EQ(Form->Visible(), Case.Visible) << Tag;
      EXPECT_EQ(Form->WindowState(), Case.State) << Tag;
      EXPECT_EQ(IsIconic(Form->Handle()) != FALSE, Case.State == wsMinimized) << Tag;
      // The log is still alive here, so the OnDestroy bound to it can be called during this
      // delete.
      delete Form;
    }
  }
}

namespace {
class TReleaser : public TObject {
public:
  TForm* Form = nullptr;
  String CaptionAfterRelease;
  void Click(TObject*)
  {
    // Release only asks for the form to be freed later. Were it freed at once, the next line and
    // the button's own click handling would run on a deleted object.
    Form->Release();
    CaptionAfterRelease = Form->Caption();  // the form lives until this message is done
  }
};
}  // namespace

TEST_F(FormsTest, ReleaseInsideAnEventHandlerFreesTheFormAfterTheMessage)
{
  // The form frees itself through Release, so no smart pointer may keep hold of it.
  TForm* Form = NewForm("Released").release();
  Form->SetCaption("Still here");
  TFormLog Log;
  Form->SetOnDestroy(Bind<&TFormLog::Destroy>(&Log));
  auto* Button = new TFormTestButton(Form);
  Button->SetParent(Form);
  TReleaser Releaser;
  Releaser.Form = Form;
  Button->FOnClick = Bind<&TReleaser::Click>(&Releaser);
  Form->Show();
  Pump();
  // Sent, so the handler has finished when this returns, and no further message has been pumped.
  // That makes the check that the form still lives meaningful.
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Releaser.CaptionAfterRelease, "Still here");
  EXPECT_FALSE(Log.Has("Destroy Released")) << "freed inside its own handler";
  // Pumping lets the put-off release run. From here on Form points to nothing, and only the log
  // and the form count are used.
  EXPECT_TRUE(PumpUntil([&] { return Log.Has("Destroy Released"); }));
  EXPECT_EQ(Screen->FormCount(), FormCount);
}

// ---------------------------------------------------------------------------------------------------
// Activation, focus and keys

TEST_F(FormsTest, TheScreenListsTheFormsMostRecentlyActiveFirst)
{
  // The three forms lie side by side without overlapping: 20 to 220, 240 to 440 and 460 to 660
  // across.
  auto A = NewForm("A", {20, 20, 220, 160});
  auto B = NewForm("B", {240, 20, 440, 160});
  auto C = NewForm("C", {460, 20, 660, 160});
  TFormLog Log;
  // Screen outlives this test and the log does not, so the handler has to be taken off again
  // before the end.
  Screen->SetOnActiveFormChange(Bind<&TFormLog::Activate>(&Log));
  // Lists only the three forms of this test, so a form that was there before does not disturb the
  // expected order.
  auto Order = [&] {
    String Result;
    for (Integer I = 0; I < Screen->FormCount(); ++I)
      if (Screen->Forms(I) == A.get() || Screen->Forms(I) == B.get() || Screen->Forms(I) == C.get())
        Result += Screen->Forms(I)->Name();
    return Result;
  };
  EXPECT_EQ(Order(), "ABC") << "listed from their creation, before any is shown";
  for (TForm* Form : {A.get(), B.get(), C.get()}) {
    Form->Show();
    // Each activation is awaited before the next form is shown, so that each one gives its own
    // change event and the count below holds.
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == Form; })) << Form->Name();
  }
  EXPECT_EQ(Order(), "CBA");
  A->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == A.get(); }));
  // A form that becomes active moves to the front and the others keep their order: CBA becomes
  // ACB, and then BAC when B gets the focus.
  EXPECT_EQ(Order(), "ACB");
  EXPECT_TRUE(A->Active());
  EXPECT_FALSE(C->Active());
  B->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == B.get(); }));
  EXPECT_EQ(Order(), "BAC");
  EXPECT_EQ(Screen->CustomForms(0), B.get());
  // Three forms shown and two given the focus again make five.
  EXPECT_EQ(Log.Entries.size(), 5u) << "one change for each activation: " << Log.Joined();
  Screen->SetOnActiveFormChange({});

  // A form that goes leaves the list and stops being the active one.
  TForm* Gone = B.get();
  B.reset();
  EXPECT_EQ(Order(), "AC");
  EXPECT_NE(Screen->ActiveForm(), Gone);
}

TEST_F(FormsTest, TheActiveControlGetsTheFocusWhenTheFormIsActivated)
{
  auto Form = NewForm("Focusing");
  auto* First = new TFormTestPanel(Form.get());
  First->SetParent(Form.get());
  First->SetTabStop(true);
  auto* Second = new TFormTestPanel(Form.get());
  Second->SetParent(Form.get());
  Second->SetLeft(60);
  Second->SetTabStop(true);
  // The second panel is chosen because the first would get the focus by tab order anyway, which
  // would prove nothing.
  Form->SetActiveControl(Second);
  TFormLog Log;
  Screen->SetOnActiveControlChange(Bind<&TFormLog::Activate>(&Log));
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Second->Handle(); }));
  EXPECT_EQ(Screen->ActiveControl(), Second);
  First->SetFocus();
  EXPECT_EQ(Form->ActiveControl(), First);
  EXPECT_EQ(GetFocus(), First->Handle());
  EXPECT_EQ(Screen->ActiveControl(), First);
  // Taken off before the test ends, as Screen would otherwise keep a handler bound to a log that
  // is gone.
  Screen->SetOnActiveControlChange({});
  EXPECT_FALSE(Log.Entries.empty());
  EXPECT_EQ(Log.Entries.back(), "Activate TScreen") << "the screen tells of the change";
  // A hidden control cannot become the active one.
  Second->SetVisible(false);
  EXPECT_THROW(Form->SetActiveControl(Second), EInvalidOperation);
  EXPECT_EQ(Form->ActiveControl(), First);
}

TEST_F(FormsTest, KeyPreviewGivesTheFormsOnKeyDownTheKeysOfItsControlsFirst)
{
  auto Form = NewForm("Previewing");
  auto* Panel = new TFormTestPanel(Form.get());
  Panel->SetParent(Form.get());
  // Lets the panel take the focus, so the keys go to a control and not to the form itself.
  Panel->SetTabStop(true);
  TFormLog Log;
  Form->SetOnKeyDown(Bind<&TFormLog::KeyDown>(&Log));
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Panel->Handle(); }));
  // The same key is posted twice, first without KeyPreview and then with it. The empty log after
  // the first shows that the form does not hear its control's keys by default.
  PostMessageW(Panel->Handle(), WM_KEYDOWN, 'A', 0x001E0001);
  Pump();
  EXPECT_TRUE(Log.Entries.empty()) << "without KeyPreview: " << Log.Joined();
  Form->SetKeyPreview(true);
  PostMessageW(Panel->Handle(), WM_KEYDOWN, 'A', 0x001E0001);
  Pump();
  // One entry for two key presses; 65 is the code of the letter A.
  EXPECT_EQ(Log.Joined(), "KeyDown Previewing 65");
}

// ---------------------------------------------------------------------------------------------------
// The window: frame, painting, placement, designer

TEST_F(FormsTest, TheBorderStyleAndFormStyleMakeTheWindowsFrame)
{
  struct TCase {
    TFormBorderStyle Border;
    TFormStyle Style;
    // StyleOn must be present in full, StyleOff must be wholly absent, and ExOn is the same as
    // StyleOn for the extended style.
    LONG_PTR StyleOn, StyleOff, ExOn;
  } Cases[] = {
      {bsSizeable, fsNormal, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_CHILD, 0},
      {bsSingle, fsNormal, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_CHILD, 0},
      {bsDialog, fsNormal, WS_CAPTION | WS_POPUP | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_EX_DLGMODALFRAME},
      {bsNone, fsNormal, WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0},
      {bsToolWindow, fsNormal, WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
      {bsSizeToolWin, fsStayOnTop, WS_CAPTION | WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
  };
  for (const TCase& Case : Cases) {
    auto Form = NewForm("Framed");
    Form->SetBorderStyle(Case.Border);
    Form->SetFormStyle(Case.Style);
    // The border and form styles are set before the handle is first asked for, and the form is
    // never shown: its window is made just to read its styles.
    LONG_PTR Style = GetWindowLongPtrW(Form->Handle(), GWL_STYLE);
    LONG_PTR ExStyle = GetWindowLongPtrW(Form->Handle(), GWL_EXSTYLE);
    // Compared with the whole mask and not with zero, because WS_CAPTION is two bits, WS_BORDER
    // and WS_DLGFRAME, and a plain border would already give a result other than zero.
    EXPECT_EQ(Style & Case.StyleOn, Case.StyleOn) << int(Case.Border);
    EXPECT_EQ(Style & Case.StyleOff, 0) << int(Case.Border);
    EXPECT_EQ(ExStyle & Case.ExOn, Case.ExOn) << int(Case.Border);
    EXPECT_EQ(GetWindow(Form->Handle(), GW_OWNER), Application->Handle()) << "the application's window owns forms";
  }
  // The form's icon is its window's.
  auto Form = NewForm("Iconic");
  // The icon LoadIconW returns is shared and must not be destroyed, so the form's icon is given a
  // copy.
  Form->Icon()->SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  EXPECT_EQ(HICON(SendMessageW(Form->Handle(), WM_GETICON, ICON_BIG, 0)), Form->Icon()->Handle());
}

namespace {
class TPainter : public TObject {
public:
  TForm* Form = nullptr;
  void Paint(TObject*)
  {
    Form->Canvas()->Brush()->SetColor(clFuchsia);
    // Covers 10 to 49 both ways, so the test finds fuchsia at 20,20 and the form's own white at
    // 60,60.
    Form->Canvas()->FillRect(Rect(10, 10, 50, 50));
  }
};

// A designer that paints a grid and hears of the form's components.
class TGridDesigner : public IDesignerHook {
public:
  TForm* Form = nullptr;
  std::vector<String> Events;
  // Takes no message for the designer, so the form goes on handling them all.
  bool IsDesignMsg(TComponent*, TMessage&) override { return false; }
  void Modified() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    // Notes the name as it is at that moment, so a component inserted before it is named is logged
    // as "insert " with nothing after it.
    Events.push_back(String(Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
  }
  void PaintGrid() override
  {
    Events.push_back("grid");
    Form->Canvas()->Brush()->SetColor(clNavy);
    Form->Canvas()->FillRect(Rect(0, 0, 8, 8));
  }
  void ValidateRename(TComponent*, const String& CurName, const String& NewName) override
  {
    Events.push_back("rename " + CurName + ">" + NewName);
  }
  String UniqueName(const String& BaseName) override { return BaseName + "1"; }
};
}  // namespace

TEST_F(FormsTest, OnPaintDrawsOnTheFormsCanvasAndADesignerPaintsTheGridInstead)
{
  auto Form = NewForm("Painted");
  Form->SetColor(clWhite);
  TPainter Painter;
  Painter.Form = Form.get();
  Form->SetOnPaint(Bind<&TPainter::Paint>(&Painter));
  Form->Show();
  Form->Update();
  Pump();
  EXPECT_EQ(PixelAt(Form->Handle(), 20, 20), RGB(255, 0, 255));
  EXPECT_EQ(PixelAt(Form->Handle(), 60, 60), RGB(255, 255, 255));

  TGridDesigner Designer;
  Designer.Form = Form.get();
  Form->SetDesigner(&Designer);
  // Setting the designer is followed by a full repaint, so the fuchsia left by OnPaint is gone if
  // OnPaint is not run again.
  Form->Invalidate();
  Form->Update();
  Pump();
  EXPECT_EQ(PixelAt(Form->Handle(), 2, 2), RGB(0, 0, 128));
  EXPECT_EQ(PixelAt(Form->Handle(), 20, 20), RGB(255, 255, 255)) << "OnPaint is the designed form's, not run";
  // Creating the panel logs "insert " with no name yet, naming it logs "rename >Panel1", and
  // deleting it logs the rename back to nothing and then its removal.
  auto* Panel = new TFormTestPanel(Form.get());
  Panel->SetName("Panel1");
  delete Panel;
  // The designer is a local declared after the form and so is destroyed first; the form must let
  // go of it before that.
  Form->SetDesigner(nullptr);
  EXPECT_EQ(Designer.Events.front(), "grid");
  // Leaving the form, the component's name is checked against '' before it goes.
  EXPECT_EQ(std::vector<String>(Designer.Events.end() - 4, Designer.Events.end()),
            (std::vector<String>{"insert ", "rename >Panel1", "rename Panel1>", "remove Panel1"}));
}

TEST_F(FormsTest, TheBorderWidthIsAMarginInTheFormsColourAroundTheClientArea)
{
  auto Form = NewForm("Margined");
  Form->SetColor(clLime);
  const Integer Width = Form->ClientWidth();
  Form->SetBorderWidth(6);
  // The margin of 6 is taken off on both sides, hence 12.
  EXPECT_EQ(Form->ClientWidth(), Width - 12);
  EXPECT_THROW(Form->SetBorderWidth(-1), EInvalidOperation);
  Form->Show();
  Form->Update();
  Pump();
  // The margin's pixels, in the window's coordinates: three pixels outside the client area's corners.
  RECT Window;
  GetWindowRect(Form->Handle(), &Window);
  POINT Origin{0, 0};
  // The client area's corner on the screen, less the window's corner, gives its place in window
  // coordinates, which a DC from GetWindowDC uses. Frame, caption and margin are all counted in
  // that distance.
  ClientToScreen(Form->Handle(), &Origin);
  const int Left = Origin.x - Window.left, Top = Origin.y - Window.top;
  auto MarginColours = [&] {
    HDC DC = GetWindowDC(Form->Handle());
    // Both probes are the third pixel out, inside the margin of 6. On the far side the first pixel
    // outside is Left + ClientWidth, so the third is at + 2.
    std::pair Colours{GetPixel(DC, Left - 3, Top - 3),
                      GetPixel(DC, Left + Form->ClientWidth() + 2, Top + Form->ClientHeight() + 2)};
    ReleaseDC(Form->Handle(), DC);
    return Colours;
  };
  EXPECT_EQ(MarginColours(), std::pair(RGB(0, 255, 0), RGB(0, 255, 0)));
  // A colour given while the form is on screen reaches the margin too.
  Form->SetColor(clRed);
  Form->Update();
  Pump();
  EXPECT_EQ(MarginColours(), std::pair(RGB(255, 0, 0), RGB(255, 0, 0)));
}

TEST_F(FormsTest, TheWindowPlacementOfAHiddenFormWaitsForItToBeShown)
{
  auto Form = NewForm("Placed");
  WINDOWPLACEMENT Placement{};
  // Windows expects the structure's length to be filled in before the structure is used.
  Placement.length = sizeof Placement;
  Placement.showCmd = SW_SHOWMAXIMIZED;
  Placement.rcNormalPosition = RECT{50, 60, 350, 260};
  Form->SetWindowPlacement(Placement);
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
  // The form already reports the maximized state and its normal bounds although its window is
  // still hidden; only showing it makes the window zoomed.
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Form->BoundsRect(), Rect(50, 60, 350, 260));

  WINDOWPLACEMENT Read{};
  Form->GetWindowPlacement(Read);
  EXPECT_EQ(Read.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(Read.rcNormalPosition.left, 50);
  EXPECT_EQ(Read.rcNormalPosition.bottom, 260);

  Form->Show();
  Pump();
  EXPECT_TRUE(IsZoomed(Form->Handle()));
  Form->SetWindowState(wsNormal);
  Pump();
  EXPECT_FALSE(IsZoomed(Form->Handle()));
  // Leaving the maximized state must bring back the normal rectangle given before the form was
  // ever shown.
  EXPECT_EQ(Form->BoundsRect(), Rect(50, 60, 350, 260));
  Form->GetWindowPlacement(Read);
  EXPECT_EQ(Read.showCmd, UINT(SW_SHOWNORMAL));
}

TEST_F(FormsTest, APositionedFormIsCentredWhenShown)
{
  auto Form = NewForm("Centred", {0, 0, 300, 200});
  Form->SetPosition(poScreenCenter);
  Form->Show();
  // On a screen of 1024 by 768 a form of 300 by 200 is put at 362,284.
  EXPECT_EQ(Form->Left(), (Screen->Width() - 300) / 2);
  EXPECT_EQ(Form->Top(), (Screen->Height() - 200) / 2);
}

// A form read and written keeps the place its layout gave it, wherever the system (poDefault...) or its
// Position put its window; its Left and Top say where the window is, and a place its program gives it is
// written.
TEST_F(FormsTest, AFormPlacedByItsPositionIsWrittenWhereItsLayoutPutIt)
{
  // Writes the form to a binary stream and gives it back as text, so that the stored place can be
  // searched for.
  auto Written = [](TForm& Form) {
    TMemoryStream Binary;
    Binary.WriteComponent(&Form);
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(Binary, Text);
    return Text.DataString();
  };
  const struct {
    const char* Position;
    const char* BorderStyle;
  } Cases[] = {{"poDefaultPosOnly", "bsDialog"}, {"poDefault", "bsSingle"}, {"poScreenCenter", "bsSizeable"},
               {"poDesigned", "bsSizeable"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Position);
    const String Layout = String("object Placed: TForm\n  Left = 497\n  Top = 165\n  BorderStyle = ") +
                          Case.BorderStyle + "\n  Caption = 'Placed'\n  ClientHeight = 120\n  ClientWidth = 200\n"
                          "  Position = " + Case.Position + "\nend\n";
    TStringStream Source(Layout);
    TMemoryStream Binary;
    ObjectTextToBinary(Source, Binary);
    Binary.SetPosition(0);
    // Each case reads into a plain TForm made beforehand, and not through Create, so no class of
    // its own is needed.
    TForm Form(nullptr);
    Binary.ReadComponent(&Form);
    Form.HandleNeeded();
    Form.Show();
    Pump();
    RECT Window{};
    GetWindowRect(Form.Handle(), &Window);
    // Left and Top follow the real window, even though the text written below still has to say 497
    // and 165.
    EXPECT_EQ(Form.Left(), Window.left);
    EXPECT_EQ(Form.Top(), Window.top);
    // Of the four positions, only this one puts the window at a place the test can work out for
    // itself.
    if (String(Case.Position) == "poScreenCenter") EXPECT_EQ(Form.Left(), (Screen->Width() - Form.Width()) / 2);
    String Text = Written(Form);
    EXPECT_NE(Text.find("  Left = 497\r\n  Top = 165\r\n"), String::npos) << Text;
    EXPECT_EQ(GetOrdProp(&Form, "Left"), Window.left);  // outside writing, the window's place
    // Moving the form from the program replaces the place its layout gave, so 20 and 30 are
    // written from now on.
    Form.SetBounds(20, 30, Form.Width(), Form.Height());
    Text = Written(Form);
    EXPECT_NE(Text.find("  Left = 20\r\n  Top = 30\r\n"), String::npos) << Text;
    Form.Hide();
  }
}

TEST_F(FormsTest, PrintPutsTheFormsImageOnAPage)
{
  TPrintJobLock JobLock;
  if (Printer()->Printers()->IndexOf("Corvane Test Printer") < 0)
    GTEST_SKIP() << "the test printer is not installed (tools/wine-prefix.sh --test installs it)";
  auto Form = NewForm("Printed", {40, 40, 240, 190});
  Form->SetColor(clWhite);
  auto* Panel = new TFormTestPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetColor(clRed);
  // The panel of 100 by 100 pixels in the top left corner is what the red count below looks for.
  Panel->SetBounds(0, 0, 100, 100);
  Form->Show();
  Pump();
  const std::filesystem::path Dir(ScratchDir());
  const std::filesystem::path Ps = Dir / "form.ps", Pdf = Dir / "form.pdf", Ppm = Dir / "form";
  Printer()->SetOutputFileName(Ps.string());
  Form->Print();
  // The printer object is shared by the whole program, so the file name is cleared at once, before
  // any check can end the test early.
  Printer()->SetOutputFileName("");
  ASSERT_TRUE(std::filesystem::exists(Ps));
  const std::string PdfPath = UnixTools::UnixPath(Pdf);
  if (PdfPath.empty()) GTEST_SKIP() << "not under Wine";
  ASSERT_EQ(UnixTools::Run({"ps2pdf", UnixTools::UnixPath(Ps), PdfPath}), 0);
  // The page at 10 pixels per inch: the red panel is an inch and a bit from the top left corner, printed
  // at the screen's size (PrintScale poProportional).
  ASSERT_EQ(UnixTools::Run({"pdftoppm", "-r", "10", "-singlefile", PdfPath, UnixTools::UnixPath(Ppm)}), 0);
  std::string Image = UnixTools::ReadAll(Dir / "form.ppm");
  ASSERT_GT(Image.size(), 20u);
  // P6 header: "P6\n<w> <h>\n255\n", then RGB triples.
  std::istringstream Header(Image);
  std::string Magic;
  int W = 0, H = 0, Max = 0;
  Header >> Magic >> W >> H >> Max;
  ASSERT_EQ(Magic, "P6");
  // The last number read stops just before the single whitespace that ends the header, so the
  // pixels start one byte further on.
  size_t Start = size_t(Header.tellg()) + 1;
  auto Pixel = [&](int X, int Y) {
    // Rows follow one another with three bytes to a pixel: in an image 85 wide, the pixel 2,1
    // starts (85 + 2) * 3 = 261 bytes after the header.
    size_t At = Start + (size_t(Y) * size_t(W) + size_t(X)) * 3;
    return std::make_tuple(Byte(Image[At]), Byte(Image[At + 1]), Byte(Image[At + 2]));
  };
  // 100 screen pixels at 96 per inch: about an inch, so 10 pixels here from the printable area's corner.
  int Red = 0;
  // Looks at the 16 by 16 corner only, or less if the page is smaller. The colour limits are
  // loose, so that slightly blended pixels at the panel's edge still count as red.
  for (int Y = 0; Y < 16 && Y < H; ++Y)
    for (int X = 0; X < 16 && X < W; ++X) {
      auto [R, G, B] = Pixel(X, Y);
      if (R > 200 && G < 80 && B < 80) ++Red;
    }
  // The full panel would give about 100 red pixels. Asking for 49, which is 7 by 7, leaves room
  // for the page's unprintable edge and for blended borders.
  EXPECT_GE(Red, 49) << "the panel, about 10 x 10 pixels, is red on the page";
  // The form prints about 21 by 16 pixels at this resolution, so the middle of the page should be
  // blank paper.
  auto [R, G, B] = Pixel(W / 2, H / 2);
  EXPECT_EQ(std::make_tuple(R, G, B), std::make_tuple(Byte(255), Byte(255), Byte(255))) << "the rest of the page";
}

// ---------------------------------------------------------------------------------------------------
// Data modules and the screen's cursors

TEST_F(FormsTest, ADataModuleIsReadFromItsLayoutAndListedWhileItLives)
{
  // Counted beforehand, so modules that already exist do not matter.
  const Integer Modules = Screen->DataModuleCount();
  TStringStream Layout("object Data1: TDataModule\n"
                       "  OldCreateOrder = False\n"
                       "  Left = 200\n"
                       "  Top = 100\n"
                       "  Height = 150\n"
                       "  Width = 215\n"
                       "end\n");
  std::unique_ptr<TDataModule> Module(TDataModule::Create(TDataModule::StaticClass(), nullptr, Layout));
  EXPECT_EQ(Module->Name(), "Data1");
  // The layout gives Height before Width, but the point holds the width first.
  EXPECT_EQ(Module->DesignSize(), (TPoint{215, 150}));
  EXPECT_EQ(Screen->DataModuleCount(), Modules + 1);
  // Asked for in capitals on purpose: component names are found whatever their case.
  EXPECT_EQ(FindGlobalComponent("DATA1"), Module.get());
  Module.reset();
  EXPECT_EQ(Screen->DataModuleCount(), Modules);
  EXPECT_EQ(FindGlobalComponent("Data1"), nullptr);
}

TEST_F(FormsTest, TheClassLibrarysOwnCursorsAreTheProgramsResources)
{
  struct TCase {
    TCursor Cursor;
    const wchar_t* Resource;
  } Cases[] = {{crDrag, L"DRAG"},     {crNoDrop, L"NODROP"},       {crHSplit, L"HSPLIT"}, {crVSplit, L"VSPLIT"},
               {crMultiDrag, L"MULTIDRAG"}, {crSQLWait, L"SQLWAIT"}, {crHandPoint, L"HANDPOINT"}};
  for (const TCase& Case : Cases) {
    HCURSOR Own = LoadCursorW(GetModuleHandleW(nullptr), Case.Resource);
    ASSERT_NE(Own, nullptr) << "no cursor resource " << FromWide(Case.Resource);
    // LoadCursorW gives the same shared handle each time for one resource, so equal handles prove
    // that the screen took its cursor from there. Being shared, it is not destroyed here.
    EXPECT_EQ(Screen->Cursors(Case.Cursor), Own);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Own, &Info));
    EXPECT_FALSE(Info.fIcon);
    // GetIconInfo makes new bitmaps that the caller must delete. A black and white cursor has no
    // colour bitmap, so each handle is checked first.
    if (Info.hbmMask) DeleteObject(Info.hbmMask);
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
  }
  EXPECT_EQ(Screen->Cursors(crArrow), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursorW(nullptr, IDC_IBEAM));
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  EXPECT_EQ(Screen->Cursors(1234), Screen->Cursors(crDefault)) << "an unknown cursor is the default";
  // A cursor of the program's own.
  HCURSOR Mine = CopyCursor(LoadCursorW(nullptr, IDC_CROSS));
  Screen->SetCursors(1, Mine);
  EXPECT_EQ(Screen->Cursors(1), Mine);
  // Setting null removes the entry, and the index then gives the default cursor like any unknown
  // one.
  Screen->SetCursors(1, nullptr);
  EXPECT_EQ(Screen->Cursors(1), Screen->Cursors(crDefault));
}

TEST_F(FormsTest, TheScreenKnowsItsFontsMetricsAndCursor)
{
  TStrings* Fonts = Screen->Fonts();
  // There must be at least two fonts, or the loop below would compare nothing.
  ASSERT_GT(Fonts->Count(), 1);
  // Starts at 1 because each name is compared with the one before. The strict comparison also
  // fails on names that differ only in case.
  for (Integer I = 1; I < Fonts->Count(); ++I)
    EXPECT_LT(AnsiCompareText(Fonts->Strings(I - 1), Fonts->Strings(I)), 0) << "sorted, each once";
  EXPECT_GE(Fonts->IndexOf("MS Sans Serif"), 0) << "the test prefix has Wine's fonts";
  for (Integer I = 0; I < Fonts->Count(); ++I) EXPECT_NE(Fonts->Strings(I)[0], '@') << "no vertical fonts";
  EXPECT_EQ(Screen->Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(Screen->Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(Screen->PixelsPerInch(), ScreenLogPixels());

  Screen->SetCursor(crHourGlass);
  // Checked without pumping messages, so the cursor has to change inside SetCursor itself.
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
  // Screen is shared by the tests, so the hourglass must not stay behind.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}
