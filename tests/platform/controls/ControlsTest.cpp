// Controls as real windows under Wine: painting, the message path, the designer's share of the messages,
// exceptions, text, parent properties, alignment, scrolling and superclassing.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ControlsHost.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/WindowHooks.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

using namespace ControlsTesting;

namespace {

// A form with its controls, freed with the fixture; the form owns the controls.
class ControlsFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    Form = std::make_unique<TTestForm>(nullptr);
    Form->SetName("Form");
  }
  void TearDown() override
  {
    Form.reset();
    Pump(10);
  }

  template <class T>
  T* Add(const String& Name, TRect Bounds, TWinControl* Parent = nullptr)
  {
    auto* Control = new T(Form.get());
    Control->SetName(Name);
    Control->SetBoundsRect(Bounds);
    Control->SetParent(Parent ? Parent : Form.get());
    return Control;
  }

  TDesktopInputLock DesktopLock;  // the windows of these tests would take the focus from an input test
  std::unique_ptr<TTestForm> Form;
  TEventLog Log;
};

COLORREF Rgb(TColor C) { return COLORREF(ColorToRGB(C)); }

}  // namespace

TEST_F(ControlsFixture, ShownControlsArePaintedIntoTheFormsWindow)
{
  auto* Window = Add<TProbeControl>("Window", Rect(10, 10, 60, 50));
  auto* Graphic = Add<TProbeGraphic>("Graphic", Rect(100, 20, 140, 60));
  auto* Inner = Add<TProbeGraphic>("Inner", Rect(5, 5, 15, 15), Window);  // painted by the window control
  Inner->FillColor = clLime;
  Form->ShowAndWait();

  HWND Wnd = Form->Handle();
  ASSERT_TRUE(IsWindowVisible(Wnd));
  ASSERT_TRUE(Window->HandleAllocated());
  EXPECT_EQ(GetParent(Window->Handle()), Wnd);
  EXPECT_FALSE(Window->Handle() == Wnd);

  EXPECT_EQ(PixelAt(Wnd, 2, 2), Rgb(clWhite));    // the form's background, its Color
  EXPECT_EQ(PixelAt(Wnd, 30, 40), Rgb(clRed));    // the window control paints itself
  EXPECT_EQ(PixelAt(Wnd, 120, 40), Rgb(clBlue));  // the graphic control, painted by the form
  EXPECT_EQ(PixelAt(Wnd, 140, 40), Rgb(clWhite)); // right edge excluded
  EXPECT_EQ(PixelAt(Window->Handle(), 6, 6), Rgb(clLime));
  EXPECT_EQ(PixelAt(Window->Handle(), 20, 20), Rgb(clRed));

  // PaintTo gives the same picture in any DC.
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  HBITMAP Bitmap = CreateCompatibleBitmap(Screen, 300, 200);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  Form->PaintTo(Memory, 0, 0);
  EXPECT_EQ(GetPixel(Memory, 2, 2), Rgb(clWhite));
  EXPECT_EQ(GetPixel(Memory, 30, 40), Rgb(clRed));
  EXPECT_EQ(GetPixel(Memory, 120, 40), Rgb(clBlue));
  EXPECT_EQ(GetPixel(Memory, 16, 16), Rgb(clLime));
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);

  // A hidden graphic control leaves its place to the parent's background.
  Graphic->Hide();
  Pump(50);
  UpdateWindow(Wnd);
  EXPECT_EQ(PixelAt(Wnd, 120, 40), Rgb(clWhite));
}

// ---------------------------------------------------------------------------------------------------
// The message path

namespace {
constexpr UINT WM_PROBE = WM_USER + 100;

// A control whose own handler for WM_PROBE records it, after whatever came before it.
class TRecordingControl : public TProbeControl {
  CORVANE_CLASS(TRecordingControl, TProbeControl, "ControlsTest")
public:
  explicit TRecordingControl(TComponent* AOwner) : TProbeControl(AOwner) {}
  std::vector<String>* Trace = nullptr;
  bool ThrowOnCreate = false;

private:
  void WMProbe(TMessage& Message)
  {
    if (Trace) Trace->push_back("handler " + IntToStr(Int64(Message.WParam)));
    Message.Result = LRESULT(Message.WParam) * 10;
  }
  void WMCreate(TMessage& Message)
  {
    InheritedMessage(Message);
    if (ThrowOnCreate) throw EConvertError("no window today");
  }
};

// One link of a WindowProc chain: records itself and calls the link it replaced.
class TWndHook : public TObject {
  CORVANE_CLASS(TWndHook, TObject, "ControlsTest")
public:
  TWndHook(String AName, std::vector<String>& ATrace) : Name(std::move(AName)), Trace(ATrace) {}
  void Install(TControl* Control)
  {
    Old = Control->WindowProc();
    Control->SetWindowProc(Bind<&TWndHook::Proc>(this));
  }
  void Proc(TMessage& Message)
  {
    if (Message.Msg == WM_PROBE) Trace.push_back(Name);
    Old(Message);
  }
  String Name;
  std::vector<String>& Trace;
  TWndMethod Old;
};

// Catches what reaches the application's exception handler while it lives.
class TExceptionCatcher {
public:
  TExceptionCatcher() : FSaved(ApplicationHandleException)
  {
    Messages().clear();
    Senders().clear();
    ApplicationHandleException = [](TObject* Sender) {
      try {
        throw;
      } catch (const Exception& E) {
        Messages().push_back(E.Message());
      } catch (...) {
        Messages().push_back("?");
      }
      Senders().push_back(Sender);
    };
  }
  ~TExceptionCatcher() { ApplicationHandleException = FSaved; }
  static std::vector<String>& Messages()
  {
    static std::vector<String> M;
    return M;
  }
  static std::vector<TObject*>& Senders()
  {
    static std::vector<TObject*> S;
    return S;
  }

private:
  void (*FSaved)(TObject*);
};

// Throws from an event handler.
class TThrower : public TObject {
  CORVANE_CLASS(TThrower, TObject, "ControlsTest")
public:
  TThrower() = default;
  int Calls = 0;
  void Click(TObject*)
  {
    ++Calls;
    throw EConvertError("'x' is not a valid integer value");
  }
};
}  // namespace

CORVANE_PUBLISHED(TRecordingControl, C)
{
  C.Message(WM_PROBE, &TRecordingControl::WMProbe);
  C.Message(WM_CREATE, &TRecordingControl::WMCreate);
}
CORVANE_PUBLISHED(TWndHook, C) {}
CORVANE_PUBLISHED(TThrower, C) {}

TEST_F(ControlsFixture, ReplacedWindowProcsChainInFrontOfTheControlsOwn)
{
  auto* Control = Add<TRecordingControl>("Control", Rect(0, 0, 20, 20));
  std::vector<String> Trace;
  Control->Trace = &Trace;
  TWndHook A("A", Trace), B("B", Trace);
  A.Install(Control);
  B.Install(Control);

  EXPECT_EQ(SendMessageW(Control->Handle(), WM_PROBE, 4, 0), 40);  // through Windows
  EXPECT_EQ(Control->Perform(WM_PROBE, 5, 0), 50);                // straight to WindowProc
  EXPECT_EQ(Trace, (std::vector<String>{"B", "A", "handler 4", "B", "A", "handler 5"}));

  Trace.clear();
  Control->SetWindowProc(B.Old);  // B leaves the chain
  Control->Perform(WM_PROBE, 6, 0);
  EXPECT_EQ(Trace, (std::vector<String>{"A", "handler 6"}));
  Control->SetWindowProc(A.Old);  // the hooks go before the control
}

namespace {
// Window hooks that record what they see; Take answers WM_PROBE itself, Drop unhooks Take when it runs.
class TWindowHooks : public TObject {
public:
  std::vector<String>* Trace = nullptr;
  TWinControl* Control = nullptr;
  bool Take(TMessage& Message)
  {
    if (Message.Msg != WM_PROBE) return false;
    Trace->push_back("take");
    Message.Result = 7;
    return true;
  }
  bool Watch(TMessage& Message)
  {
    if (Message.Msg == WM_PROBE) Trace->push_back("watch");
    return false;
  }
  bool Drop(TMessage& Message)
  {
    if (Message.Msg != WM_PROBE) return false;
    Trace->push_back("drop");
    UnhookWindow(Control, Bind<&TWindowHooks::Take>(this));
    return false;
  }
};
}  // namespace

TEST_F(ControlsFixture, WindowHooksSeeMessagesBeforeTheControlAndOutliveItsWindow)
{
  auto* Control = Add<TRecordingControl>("Control", Rect(0, 0, 20, 20));
  std::vector<String> Trace;
  Control->Trace = &Trace;
  TWindowHooks Hooks;
  Hooks.Trace = &Trace;
  Hooks.Control = Control;
  HookWindow(Control, Bind<&TWindowHooks::Take>(&Hooks));
  HookWindow(Control, Bind<&TWindowHooks::Watch>(&Hooks));
  EXPECT_EQ(SendMessageW(Control->Handle(), WM_PROBE, 1, 0), 7);
  EXPECT_EQ(Trace, (std::vector<String>{"watch", "take"}));

  Control->RecreateWnd();  // a new window keeps them
  Trace.clear();
  EXPECT_EQ(SendMessageW(Control->Handle(), WM_PROBE, 2, 0), 7);
  EXPECT_EQ(Trace, (std::vector<String>{"watch", "take"}));

  // Removed in another order than hooked, one of them by another hook while the message goes round.
  HookWindow(Control, Bind<&TWindowHooks::Drop>(&Hooks));
  Trace.clear();
  EXPECT_EQ(SendMessageW(Control->Handle(), WM_PROBE, 3, 0), 30);
  EXPECT_EQ(Trace, (std::vector<String>{"drop", "watch", "handler 3"}));
  UnhookWindow(Control, Bind<&TWindowHooks::Watch>(&Hooks));
  UnhookWindow(Control, Bind<&TWindowHooks::Watch>(&Hooks));  // not hooked: nothing
  UnhookWindow(Control, Bind<&TWindowHooks::Drop>(&Hooks));
  Trace.clear();
  EXPECT_EQ(Control->Perform(WM_PROBE, 4, 0), 40);
  EXPECT_EQ(Trace, (std::vector<String>{"handler 4"}));
}

TEST_F(ControlsFixture, PostedMessagesArriveInPostingOrderAfterSentOnes)
{
  auto* First = Add<TRecordingControl>("First", Rect(0, 0, 20, 20));
  auto* Second = Add<TRecordingControl>("Second", Rect(30, 0, 50, 20));
  std::vector<String> Trace;
  First->Trace = &Trace;
  Second->Trace = &Trace;
  for (int I = 1; I <= 6; ++I)
    ASSERT_TRUE(PostMessageW((I % 2 ? First : Second)->Handle(), WM_PROBE, WPARAM(I), 0));
  SendMessageW(Second->Handle(), WM_PROBE, 99, 0);  // a sent message does not wait in the queue
  ASSERT_TRUE(PumpUntil([&] { return Trace.size() == 7; }));
  EXPECT_EQ(Trace, (std::vector<String>{"handler 99", "handler 1", "handler 2", "handler 3", "handler 4",
                                        "handler 5", "handler 6"}));
}

TEST_F(ControlsFixture, ExceptionInAnEventHandlerGoesToTheApplicationAndTheControlCarriesOn)
{
  TExceptionCatcher Catcher;
  auto* Control = Add<TProbeControl>("Control", Rect(0, 0, 40, 30));
  TThrower Thrower;
  Control->FOnClick = Bind<&TThrower::Click>(&Thrower);
  HWND Wnd = Control->Handle();

  // Sent: no exception comes back out of SendMessage.
  EXPECT_NO_THROW({
    SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  });
  ASSERT_EQ(TExceptionCatcher::Messages(), (std::vector<String>{"'x' is not a valid integer value"}));
  EXPECT_EQ(TExceptionCatcher::Senders()[0], Control);

  // Posted and dispatched by the message loop: the same, and the loop goes on.
  PostMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  std::vector<String> Trace;
  PostMessageW(Wnd, WM_NULL, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return Thrower.Calls == 2; }));
  EXPECT_EQ(TExceptionCatcher::Messages().size(), 2u);
  EXPECT_EQ(Control->Perform(WM_GETTEXTLENGTH, 0, 0), 7);  // still answering: "Control", its name
}

TEST_F(ControlsFixture, ExceptionWhileTheWindowIsMadeIsNotLost)
{
  TExceptionCatcher Catcher;
  auto* Control = new TRecordingControl(Form.get());
  Control->ThrowOnCreate = true;
  Control->SetParent(Form.get());
  EXPECT_NO_THROW(Control->HandleNeeded());
  EXPECT_TRUE(Control->HandleAllocated());  // as CreateWindowEx still makes it
  EXPECT_EQ(TExceptionCatcher::Messages(), (std::vector<String>{"no window today"}));
}

// ---------------------------------------------------------------------------------------------------
// The designer

namespace {
// Takes the mouse messages of the designed controls, as the form designer does; lets the rest through.
class TTestDesigner : public IDesignerHook {
public:
  struct TSeen {
    TComponent* Sender;
    UINT Msg;
    TPoint Pos;
  };
  std::vector<TSeen> Seen;
  int Offered = 0;

  bool IsDesignMsg(TComponent* Sender, TMessage& Message) override
  {
    ++Offered;
    if (Message.Msg < WM_MOUSEFIRST || Message.Msg > WM_MOUSELAST) return false;
    Seen.push_back({Sender, Message.Msg, LParamToPoint(Message.LParam)});
    return true;
  }
  void Modified() override {}
  void Notification(TComponent*, TOperation) override {}
  void PaintGrid() override {}
  void ValidateRename(TComponent*, const String&, const String&) override {}
  String UniqueName(const String& BaseName) override { return BaseName + "1"; }
};
}  // namespace

TEST_F(ControlsFixture, DesignedControlsHandTheirMessagesToTheDesignerFirst)
{
  TTestDesigner Designer;
  Form->FDesigner = &Designer;
  auto* Window = Add<TProbeControl>("Window", Rect(10, 10, 60, 50));
  auto* Graphic = Add<TProbeGraphic>("Graphic", Rect(100, 20, 140, 60));
  Window->FOnMouseDown = Bind<&TEventLog::MouseDown>(&Log);
  Window->FOnClick = Bind<&TEventLog::Click>(&Log);
  Graphic->FOnMouseDown = Bind<&TEventLog::MouseDown>(&Log);
  Form->SetDesigning(true);
  ASSERT_TRUE(Window->ComponentState().Contains(csDesigning));
  Form->ShowAndWait();

  SendMessageW(Window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  SendMessageW(Window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
  // A click on the graphic control reaches its parent's window and is routed to it, then to the designer.
  SendMessageW(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(105, 30));
  SendMessageW(Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(105, 30));

  ASSERT_EQ(Designer.Seen.size(), 4u);
  EXPECT_EQ(Designer.Seen[0].Sender, Window);
  EXPECT_EQ(Designer.Seen[0].Msg, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(Designer.Seen[1].Msg, UINT(WM_LBUTTONUP));
  EXPECT_EQ(Designer.Seen[2].Sender, Graphic);
  EXPECT_EQ(Designer.Seen[2].Pos, (TPoint{5, 10}));  // in the graphic control's coordinates
  EXPECT_TRUE(Log.Entries.empty()) << Log.Joined();  // the controls never saw them

  // What the designer lets through reaches the control as usual.
  EXPECT_EQ(Window->Caption(), "Window");  // named with an empty caption: the caption follows the name
  int TextChanged = Window->TextChanged;
  Window->SetCaption("Designed");
  EXPECT_EQ(Window->Caption(), "Designed");
  EXPECT_EQ(Window->TextChanged, TextChanged + 1);
  EXPECT_GT(Designer.Offered, 4);

  Form->SetDesigning(false);
  SendMessageW(Window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  SendMessageW(Window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
  EXPECT_EQ(Log.Joined(), "Window.MouseDown L 3,4 | Window.Click");
  EXPECT_EQ(Designer.Seen.size(), 4u);
}

// ---------------------------------------------------------------------------------------------------
// Standard controls by superclassing

namespace {
// A check box made from the system's BUTTON class, as the standard controls are.
class TTestCheckBox : public TWinControl {
  CORVANE_CLASS(TTestCheckBox, TWinControl, "ControlsTest")
public:
  explicit TTestCheckBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 80, 20); }
  using TControl::Caption;
  using TControl::SetCaption;
  using TWinControl::DefWndProc;
  std::vector<Word> Notifications;

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    Params.Style |= BS_AUTOCHECKBOX;
  }

private:
  void CNCommand(TWMCommand& Message) { Notifications.push_back(Message.NotifyCode); }
};
}  // namespace

CORVANE_PUBLISHED(TTestCheckBox, C) { C.Message(CN_COMMAND, &TTestCheckBox::CNCommand); }

TEST_F(ControlsFixture, StandardControlsSuperclassTheSystemClass)
{
  auto* Check = Add<TTestCheckBox>("Check", Rect(10, 10, 110, 30));
  Check->SetCaption("Größe");
  HWND Wnd = Check->Handle();

  wchar_t Name[64];
  GetClassNameW(Wnd, Name, 64);
  EXPECT_EQ(FromWide(Name), "TTestCheckBox");  // a window class of the control's own
  WNDCLASSW Button{};
  ASSERT_TRUE(GetClassInfoW(nullptr, L"BUTTON", &Button));
  EXPECT_EQ(Check->DefWndProc(), Button.lpfnWndProc);  // what the control does not handle goes there

  wchar_t Text[32];
  GetWindowTextW(Wnd, Text, 32);
  EXPECT_EQ(FromWide(Text), "Größe");

  // The system's button behaviour: checking, clicking, and its notification coming back to the control.
  EXPECT_EQ(SendMessageW(Wnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(Wnd, BM_CLICK, 0, 0);
  Pump(20);
  EXPECT_EQ(Check->Perform(BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Check->Notifications, (std::vector<Word>{BN_CLICKED}));
}

// ---------------------------------------------------------------------------------------------------
// Text, window state and parent properties

TEST_F(ControlsFixture, TextLivesInTheWindowAndSurvivesItsRecreation)
{
  auto* Control = new TProbeControl(Form.get());
  Control->SetCaption("Übung");
  EXPECT_EQ(Control->TextChanged, 1);
  Control->SetCaption("Übung");  // unchanged: no notification
  EXPECT_EQ(Control->TextChanged, 1);
  EXPECT_FALSE(Control->HandleAllocated());

  Control->SetParent(Form.get());
  Control->SetBounds(5, 6, 70, 20);
  HWND First = Control->Handle();
  wchar_t Text[32];
  GetWindowTextW(First, Text, 32);
  EXPECT_EQ(FromWide(Text), "Übung");
  SetWindowTextW(First, L"Changed in the window");
  EXPECT_EQ(Control->Text(), "Changed in the window");

  // GetTextBuf copies whole characters only.
  Control->SetText("Größe");
  char Buffer[8];
  EXPECT_EQ(Control->GetTextBuf(Buffer, 5), 4);
  EXPECT_STREQ(Buffer, "Grö");
  EXPECT_EQ(Control->GetTextBuf(Buffer, 4), 2);
  EXPECT_STREQ(Buffer, "Gr");

  auto* Child = Add<TProbeControl>("Child", Rect(1, 1, 10, 10), Control);
  Child->SetCaption("inner");
  HWND ChildFirst = Child->Handle();
  Form->ShowAndWait();
  Control->RecreateWnd();
  EXPECT_TRUE(Control->HandleAllocated());
  EXPECT_NE(Control->Handle(), First);
  EXPECT_FALSE(IsWindow(First));
  EXPECT_FALSE(IsWindow(ChildFirst));
  EXPECT_EQ(Control->Caption(), "Größe");
  EXPECT_EQ(Control->BoundsRect(), Rect(5, 6, 75, 26));
  EXPECT_TRUE(Child->HandleAllocated());  // the children come back with it
  EXPECT_EQ(GetParent(Child->Handle()), Control->Handle());
  EXPECT_EQ(Child->Caption(), "inner");

  // A control without a window keeps its own text.
  auto* Graphic = Add<TProbeGraphic>("Graphic", Rect(0, 0, 5, 5));
  Graphic->SetCaption("drawn");
  EXPECT_EQ(Graphic->Caption(), "drawn");
  EXPECT_EQ(Graphic->GetTextLen(), 5);
}

TEST_F(ControlsFixture, ParentColorAndParentFontFollowTheParentUntilSetOwn)
{
  auto* Child = Add<TProbeControl>("Child", Rect(0, 0, 10, 10));
  EXPECT_TRUE(Child->ParentColor());
  EXPECT_EQ(Child->Color(), clWhite);  // the form's, taken on insertion
  EXPECT_FALSE(IsStoredProp(Child, "Color"));

  int Before = Child->ColorChanged;
  Form->SetColor(clYellow);
  EXPECT_EQ(Child->Color(), clYellow);
  EXPECT_EQ(Child->ColorChanged, Before + 1);
  EXPECT_TRUE(Child->ParentColor());

  Child->SetColor(clAqua);
  EXPECT_FALSE(Child->ParentColor());
  EXPECT_TRUE(IsStoredProp(Child, "Color"));
  Form->SetColor(clNavy);
  EXPECT_EQ(Child->Color(), clAqua);
  Child->SetParentColor(true);
  EXPECT_EQ(Child->Color(), clNavy);

  Form->Font()->SetSize(14);
  EXPECT_EQ(Child->Font()->Size(), 14);
  EXPECT_TRUE(Child->ParentFont());
  EXPECT_FALSE(IsStoredProp(Child, "Font"));
  Child->Font()->SetStyle({fsBold});
  EXPECT_FALSE(Child->ParentFont());
  Form->Font()->SetSize(10);
  EXPECT_EQ(Child->Font()->Size(), 14);
  EXPECT_TRUE(Child->Font()->Style().Contains(fsBold));

  // The window's font is the control's.
  HFONT Sent = reinterpret_cast<HFONT>(SendMessageW(Child->Handle(), WM_GETFONT, 0, 0));
  (void)Sent;  // a custom control keeps no font of its own; the canvas takes Font when it paints
  EXPECT_EQ(Child->Perform(CM_PARENTCTL3DCHANGED, 0, 0), 0);
  Form->Perform(CM_CTL3DCHANGED, 0, 0);
  EXPECT_TRUE(Child->Ctl3D());
}

// ---------------------------------------------------------------------------------------------------
// Alignment

TEST_F(ControlsFixture, AlignedControlsFillTheClientAreaInTheClassLibrarysOrder)
{
  struct TCase {
    const char* Name;
    TAlign Align;
    TRect Start;
  };
  const TCase Cases[] = {
      {"Client", alClient, Rect(50, 50, 60, 60)}, {"Right", alRight, Rect(0, 0, 25, 10)},
      {"Top2", alTop, Rect(0, 50, 10, 60)},       {"Left", alLeft, Rect(0, 0, 30, 10)},
      {"Bottom", alBottom, Rect(0, 0, 10, 15)},   {"Top1", alTop, Rect(0, 0, 10, 20)},
  };
  std::map<String, TProbeControl*> C;
  for (const TCase& Case : Cases) {
    C[Case.Name] = Add<TProbeControl>(Case.Name, Case.Start);
    C[Case.Name]->SetAlign(Case.Align);
  }
  auto* Hidden = Add<TProbeControl>("Hidden", Rect(0, 0, 10, 40));
  Hidden->SetVisible(false);
  Hidden->SetAlign(alTop);  // invisible: takes no room
  C["Client"]->FOnResize = Bind<&TEventLog::Resize>(&Log);
  Form->ShowAndWait();

  auto Expect = [&](Integer W, Integer H) {
    EXPECT_EQ(C["Top1"]->BoundsRect(), Bounds(0, 0, W, 20));
    EXPECT_EQ(C["Top2"]->BoundsRect(), Bounds(0, 20, W, 10));  // below Top1, which stood higher
    EXPECT_EQ(C["Bottom"]->BoundsRect(), Bounds(0, H - 15, W, 15));
    EXPECT_EQ(C["Left"]->BoundsRect(), Bounds(0, 30, 30, H - 45));
    EXPECT_EQ(C["Right"]->BoundsRect(), Bounds(W - 25, 30, 25, H - 45));
    EXPECT_EQ(C["Client"]->BoundsRect(), Bounds(30, 30, W - 55, H - 45));
  };
  ASSERT_EQ(Form->ClientRect(), Rect(0, 0, 300, 200));
  Expect(300, 200);

  Log.Entries.clear();
  Form->SetBounds(100, 100, 400, 300);
  Expect(400, 300);
  EXPECT_TRUE(Log.Has("Client.Resize"));
  RECT R;
  GetWindowRect(C["Client"]->Handle(), &R);  // the windows moved, not just the numbers
  EXPECT_EQ(R.right - R.left, 345);

  // The control that moved goes first among its kind.
  C["Top2"]->SetTop(0);
  EXPECT_EQ(C["Top2"]->BoundsRect(), Bounds(0, 0, 400, 10));
  EXPECT_EQ(C["Top1"]->BoundsRect(), Bounds(0, 10, 400, 20));

  // A left bar turned into a top bar swaps its width and height.
  C["Left"]->SetAlign(alTop);
  EXPECT_EQ(C["Left"]->Height(), 30);
  EXPECT_EQ(C["Left"]->Top(), 30);

  // While aligning is off nothing moves; turned on again, the alignment asked for meanwhile happens.
  Form->DisableAlign();
  Form->SetBounds(100, 100, 200, 150);
  EXPECT_EQ(C["Top1"]->Width(), 400);
  Form->EnableAlign();
  EXPECT_EQ(C["Top1"]->Width(), 200);
  EXPECT_EQ(C["Bottom"]->Top(), 135);
}

// A control anchored on every side stretches with the form, and its own bounds stay the explicit ones: the
// form grown and shrunk back returns it to them, and nothing explicit is written. Bounds it is given while
// stretched become its own.
TEST_F(ControlsFixture, AnchoredControlsStretchWithTheFormAndKeepTheirOwnBounds)
{
  const TRect Own = Bounds(10, 20, 100, 50);
  auto* Stretched = Add<TWinControl>("Stretched", Own);
  Stretched->SetAnchors({akLeft, akTop, akRight, akBottom});
  Form->ShowAndWait();
  auto Written = [&] {
    TMemoryStream Stream;
    Stream.WriteComponent(Form.get());
    Stream.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(Stream, Text);
    return Text.DataString();
  };
  auto Grow = [&](Integer DX, Integer DY) {
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + DX, Form->Height() + DY);
  };

  Grow(40, 30);
  EXPECT_EQ(Stretched->BoundsRect(), Bounds(10, 20, 140, 80));
  EXPECT_EQ(Stretched->ExplicitBounds(), Own);
  EXPECT_NE(Written().find("ExplicitWidth = 100"), String::npos);
  Grow(-40, -30);
  EXPECT_EQ(Stretched->BoundsRect(), Own);
  EXPECT_EQ(Stretched->ExplicitBounds(), Own);
  EXPECT_EQ(Written().find("Explicit"), String::npos) << Written();

  Grow(40, 30);
  Stretched->SetBounds(5, 20, 200, 90);
  EXPECT_EQ(Stretched->ExplicitBounds(), Bounds(5, 20, 200, 90));
  Grow(-40, -30);  // the distances to the edges are the new bounds'
  EXPECT_EQ(Stretched->BoundsRect(), Bounds(5, 20, 160, 60));
  EXPECT_EQ(Stretched->ExplicitBounds(), Bounds(5, 20, 200, 90));
  Grow(40, 30);
  EXPECT_EQ(Written().find("Explicit"), String::npos) << Written();
}

// ---------------------------------------------------------------------------------------------------
// Scrolling

TEST_F(ControlsFixture, ScrollingFormRangesOverItsControlsAndScrollsThemIntoView)
{
  auto* Far = Add<TProbeControl>("Far", Rect(250, 150, 350, 250));
  auto* Pinned = Add<TProbeControl>("Pinned", Rect(200, 10, 240, 30));  // scrolls as the others do
  Pinned->SetAnchors({akTop, akRight});
  Form->ShowAndWait();
  EXPECT_EQ(Form->HorzScrollBar()->Range(), 350);
  EXPECT_EQ(Form->VertScrollBar()->Range(), 250);
  LONG Style = GetWindowLongW(Form->Handle(), GWL_STYLE);
  EXPECT_TRUE(Style & WS_HSCROLL);
  EXPECT_TRUE(Style & WS_VSCROLL);
  Integer CW = Form->ClientWidth(), CH = Form->ClientHeight();
  EXPECT_LT(CW, 300);  // the bars take their room

  const Integer PinnedLeft = Pinned->Left();
  Form->ScrollInView(Far);
  EXPECT_EQ(Pinned->Left(), PinnedLeft - Form->HorzScrollBar()->Position());
  Form->Realign();
  EXPECT_EQ(Pinned->Left(), PinnedLeft - Form->HorzScrollBar()->Position());
  EXPECT_EQ(Far->Left() + Far->Width(), CW);
  EXPECT_EQ(Far->Top() + Far->Height(), CH);
  EXPECT_EQ(Form->HorzScrollBar()->Position(), 350 - CW);
  RECT R;
  GetWindowRect(Far->Handle(), &R);
  POINT P{R.left, R.top};
  ScreenToClient(Form->Handle(), &P);
  EXPECT_EQ(P.x, Far->Left());

  // A page up and back down by the window's own bar.
  SendMessageW(Form->Handle(), WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(Form->HorzScrollBar()->Position(), 0);
  EXPECT_EQ(Far->Left(), 250);
  Form->HorzScrollBar()->SetPosition(100000);  // clamped to the range
  EXPECT_EQ(Form->HorzScrollBar()->Position(), 350 - CW);

  Form->SetAutoScroll(false);
  EXPECT_EQ(Form->HorzScrollBar()->Range(), 0);
  EXPECT_FALSE(GetWindowLongW(Form->Handle(), GWL_STYLE) & WS_HSCROLL);
}

// ---------------------------------------------------------------------------------------------------
// Published properties

TEST(ControlsPublished, ControlsPublishTheirPropertiesInTheClassLibrarysOrder)
{
  std::vector<String> Names;
  for (PPropInfo Info : GetPropList(TProbeControl::StaticClass())) Names.push_back(Info->Name);
  // Then what later versions of the class library publish on every control and every windowed control; what
  // they publish class by class (DragKind, DoubleBuffered, ...) a class of its own does not show.
  const std::vector<String> Expected = {
      "Name",  "Tag",      "Left",  "Top",  "Width",          "Height",       "Cursor",       "Hint",
      "AlignWithMargins",  "Margins",       "OnContextPopup", "HelpContext",  "HelpKeyword",  "HelpType",
      "Caption",    "Color", "Ctl3D", "Font",         "ParentColor",  "ParentFont",
      "TabOrder", "TabStop", "Visible", "OnClick", "OnKeyDown"};
  EXPECT_EQ(Names, Expected);
  EXPECT_EQ(GetPropInfo(TProbeControl::StaticClass(), "Cursor")->PropType()->Name, "TCursor");
  EXPECT_EQ(GetPropInfo(TProbeControl::StaticClass(), "Caption")->PropType()->Name, "TCaption");
  EXPECT_EQ(GetPropInfo(TTestForm::StaticClass(), "HorzScrollBar")->PropType()->Name, "TControlScrollBar");

  TTestForm Form(nullptr);
  auto* Control = new TProbeControl(&Form);
  Control->SetParent(&Form);
  SetStrProp(Control, "Caption", "Through the property");
  EXPECT_EQ(Control->Caption(), "Through the property");
  SetOrdProp(Control, "Cursor", crHandPoint);
  EXPECT_EQ(Control->Cursor(), crHandPoint);
  RegisterCursorIdents();
  EXPECT_EQ(CursorToString(crHandPoint), "crHandPoint");
  EXPECT_EQ(StringToCursor("crHSplit"), crHSplit);
  EXPECT_EQ(StringToCursor("7"), 7);
  EXPECT_THROW(StringToCursor("crNothing"), EConvertError);
}

// ---------------------------------------------------------------------------------------------------
// Parents, windows and the order of controls

TEST_F(ControlsFixture, ParentsHoldTheirControlsAndFreeThemWithThemselves)
{
  auto* Panel = Add<TProbeControl>("Panel", Rect(0, 0, 100, 100));
  auto* Inner = Add<TProbeControl>("Inner", Rect(5, 5, 20, 20), Panel);
  auto* Graphic = Add<TProbeGraphic>("Graphic", Rect(30, 30, 40, 40), Panel);
  EXPECT_EQ(Panel->ControlCount(), 2);
  EXPECT_EQ(Panel->Controls(0), Graphic);  // the controls without a window first
  EXPECT_EQ(Panel->Controls(1), Inner);
  EXPECT_THROW(Panel->Controls(2), EListError);
  EXPECT_TRUE(Form->ContainsControl(Inner));
  EXPECT_FALSE(Inner->ContainsControl(Panel));
  EXPECT_THROW(Panel->SetParent(Panel), EInvalidOperation);

  Form->ShowAndWait();
  HWND InnerWnd = Inner->Handle();
  EXPECT_EQ(FindControl(InnerWnd), Inner);
  EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
  EXPECT_EQ(FindVCLWindow(Inner->ClientToScreen({2, 2})), Inner);
  EXPECT_EQ(FindDragTarget(Graphic->ClientToScreen({2, 2}), false), Graphic);
  EXPECT_EQ(Panel->ControlAtPos({32, 32}, false), Graphic);
  EXPECT_EQ(Panel->ControlAtPos({10, 10}, false), nullptr);  // windows only when asked
  EXPECT_EQ(Panel->ControlAtPos({10, 10}, false, true), Inner);
  Graphic->SetEnabled(false);
  EXPECT_EQ(Panel->ControlAtPos({32, 32}, false), nullptr);
  EXPECT_EQ(Panel->ControlAtPos({32, 32}, true), Graphic);

  // Moving a control to another parent takes its window along.
  Inner->SetParent(Form.get());
  EXPECT_FALSE(IsWindow(InnerWnd));
  EXPECT_EQ(Panel->ControlCount(), 1);
  EXPECT_EQ(GetParent(Inner->Handle()), Form->Handle());

  // A freed parent frees the controls it holds, whoever owns them.
  Inner->SetParent(Panel);
  Integer Owned = Form->ComponentCount();
  delete Panel;
  EXPECT_EQ(Form->ComponentCount(), Owned - 3);
  EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(ControlsFixture, VisibleAndEnabledReachTheWindow)
{
  auto* Control = Add<TProbeControl>("Control", Rect(10, 10, 50, 50));
  Form->ShowAndWait();
  HWND Wnd = Control->Handle();
  EXPECT_TRUE(Control->Showing());
  EXPECT_TRUE(IsWindowVisible(Wnd));
  Control->Hide();
  EXPECT_FALSE(IsWindowVisible(Wnd));
  EXPECT_FALSE(Control->Showing());
  Control->Show();
  EXPECT_TRUE(IsWindowVisible(Wnd));
  Control->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Wnd));
  Control->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(Wnd));

  // A control added to a hidden form gets its window only when the form shows.
  Form->Hide();
  auto* Late = Add<TProbeControl>("Late", Rect(60, 10, 80, 30));
  EXPECT_FALSE(Late->HandleAllocated());
  Form->ShowAndWait();
  EXPECT_TRUE(Late->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Late->Handle()));
}

TEST_F(ControlsFixture, BringToFrontAndSendToBackChangeThePaintingAndWindowOrder)
{
  auto* Under = Add<TProbeGraphic>("Under", Rect(10, 10, 50, 50));
  auto* Over = Add<TProbeGraphic>("Over", Rect(30, 30, 70, 70));
  Over->FillColor = clYellow;
  auto* W1 = Add<TProbeControl>("W1", Rect(100, 10, 140, 50));
  auto* W2 = Add<TProbeControl>("W2", Rect(120, 30, 160, 70));
  W2->FillColor = clLime;
  Form->ShowAndWait();
  HWND Wnd = Form->Handle();
  EXPECT_EQ(PixelAt(Wnd, 40, 40), Rgb(clYellow));  // the later one paints on top
  EXPECT_EQ(Form->ControlAtPos({40, 40}, false), Over);

  Under->BringToFront();
  Pump(30);
  UpdateWindow(Wnd);
  EXPECT_EQ(PixelAt(Wnd, 40, 40), Rgb(clBlue));
  EXPECT_EQ(Form->ControlAtPos({40, 40}, false), Under);
  EXPECT_EQ(Form->Controls(1), Under);

  auto Above = [](HWND A, HWND B) {  // A lies above B among its siblings
    for (HWND W = GetWindow(A, GW_HWNDNEXT); W; W = GetWindow(W, GW_HWNDNEXT))
      if (W == B) return true;
    return false;
  };
  EXPECT_TRUE(Above(W2->Handle(), W1->Handle()));
  W2->SendToBack();
  EXPECT_TRUE(Above(W1->Handle(), W2->Handle()));
  EXPECT_EQ(Form->Controls(2), W2);
  W2->BringToFront();
  EXPECT_TRUE(Above(W2->Handle(), W1->Handle()));
}

TEST_F(ControlsFixture, ScaleByScalesBoundsAndOwnFonts)
{
  auto* Child = Add<TProbeControl>("Child", Rect(10, 20, 50, 40));
  auto* Graphic = Add<TProbeGraphic>("Graphic", Rect(3, 3, 8, 8));
  Child->Font()->SetSize(10);  // its own font from now on
  Graphic->Constraints()->SetMaxWidth(5);  // at its width: the scaled width is held to the scaled limit
  Form->SetBounds(0, 0, 200, 100);
  Form->ShowAndWait();
  Form->ScaleBy(3, 2);
  EXPECT_EQ(Child->BoundsRect(), Rect(15, 30, 75, 60));
  EXPECT_EQ(Graphic->BoundsRect(), Rect(5, 5, 12, 12));  // the edges scale, MulDiv rounding 4.5 up
  EXPECT_EQ(Graphic->Constraints()->MaxWidth(), 8);
  EXPECT_EQ(Child->Font()->Size(), 15);
  EXPECT_EQ(Form->Width(), 300);
}

TEST_F(ControlsFixture, ShowHintFollowsTheParentUntilSetOwn)
{
  auto* Child = Add<TProbeControl>("Child", Rect(0, 0, 10, 10));
  EXPECT_FALSE(Child->ShowHint());
  Form->SetShowHint(true);
  EXPECT_TRUE(Child->ShowHint());
  Child->SetShowHint(false);
  Form->SetShowHint(false);
  Form->SetShowHint(true);
  EXPECT_FALSE(Child->ShowHint());
  EXPECT_THROW(TProbeGraphic(nullptr).ClientOrigin(), EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------------
// Streaming

TEST_F(ControlsFixture, FormWithControlsStreamsOutAndBackWithParentsAndTabOrder)
{
  RegisterClasses({TProbeControl::StaticClass(), TProbeGraphic::StaticClass()});
  RegisterCursorIdents();
  RegisterColorIdents();
  auto* Panel = Add<TProbeControl>("Panel", Rect(10, 10, 110, 90));
  auto* First = Add<TProbeControl>("First", Rect(5, 5, 30, 25), Panel);
  auto* Second = Add<TProbeControl>("Second", Rect(40, 5, 70, 25), Panel);
  Add<TProbeGraphic>("Mark", Rect(1, 60, 9, 68), Panel);
  Second->SetTabOrder(0);
  First->SetCaption("One");
  First->SetColor(clRed);
  Second->SetCursor(crHandPoint);

  TMemoryStream Stream;
  Stream.WriteComponent(Form.get());
  Stream.SetPosition(0);
  TStringStream Text("");
  ObjectBinaryToText(Stream, Text);
  const String Expected = "  object Panel: TProbeControl\n"
                          "    Left = 10\n"
                          "    Top = 10\n"
                          "    Width = 100\n"
                          "    Height = 80\n"
                          "    Caption = 'Panel'\n"
                          "    TabOrder = 0\n"
                          "    object Mark: TProbeGraphic\n"  // the controls without a window first
                          "      Left = 1\n"
                          "      Top = 60\n"
                          "      Width = 8\n"
                          "      Height = 8\n"
                          "    end\n"
                          "    object First: TProbeControl\n"
                          "      Left = 5\n"
                          "      Top = 5\n"
                          "      Width = 25\n"
                          "      Height = 20\n"
                          "      Caption = 'One'\n"
                          "      Color = clRed\n"
                          "      ParentColor = False\n"
                          "      TabOrder = 1\n"
                          "    end\n"
                          "    object Second: TProbeControl\n"
                          "      Left = 40\n"
                          "      Top = 5\n"
                          "      Width = 30\n"
                          "      Height = 20\n"
                          "      Cursor = crHandPoint\n"
                          "      Caption = 'Second'\n"
                          "      TabOrder = 0\n"
                          "    end\n";
  String Written = Text.DataString();
  std::erase(Written, '\r');
  EXPECT_NE(Written.find(Expected), String::npos) << Written;

  TTestForm Copy(nullptr);
  Stream.SetPosition(0);
  Stream.ReadComponent(&Copy);
  auto* CopyPanel = dynamic_cast<TProbeControl*>(Copy.FindComponent("Panel"));
  auto* CopyFirst = dynamic_cast<TProbeControl*>(Copy.FindComponent("First"));
  auto* CopySecond = dynamic_cast<TProbeControl*>(Copy.FindComponent("Second"));
  auto* CopyMark = dynamic_cast<TProbeGraphic*>(Copy.FindComponent("Mark"));
  ASSERT_TRUE(CopyPanel && CopyFirst && CopySecond && CopyMark);
  EXPECT_EQ(CopyPanel->Parent(), &Copy);
  EXPECT_EQ(CopyFirst->Parent(), CopyPanel);
  EXPECT_EQ(CopyMark->Parent(), CopyPanel);
  EXPECT_EQ(CopyFirst->BoundsRect(), Rect(5, 5, 30, 25));
  EXPECT_EQ(CopyFirst->Caption(), "One");
  EXPECT_EQ(CopyFirst->Color(), clRed);
  EXPECT_FALSE(CopyFirst->ParentColor());
  EXPECT_TRUE(CopySecond->ParentColor());
  EXPECT_EQ(CopySecond->Color(), clWhite);  // the parent's, once read
  EXPECT_EQ(CopySecond->Cursor(), crHandPoint);
  EXPECT_EQ(CopySecond->TabOrder(), 0);  // written after First, yet first in the tab order
  EXPECT_EQ(CopyFirst->TabOrder(), 1);
}
