/*
 * Drives real windows for the controls tests and makes their behaviour visible. The input
 * functions only queue events through SendInput, so the controls hear of them when a pump next
 * runs; the pump offers keys to a control before dispatching them. The form keeps track of the
 * active and the focused control and turns focus changes into exit and enter messages. The probes
 * fill themselves with a plain colour that can be read back as a pixel, and the log turns events
 * into strings in the order they happened.
 */
#include "ControlsHost.h"

#include <chrono>
#include <thread>

#include "platform/rtl/SysStrings.h"

namespace ControlsTesting {

// Drains the whole queue before asking Done, so Done is asked at least once even with a timeout of
// 0, and a condition met just at the deadline still counts as success.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs)
{
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) {
        // As the application: the nearest control (or the window that has the mouse) sees the key first.
        HWND Wnd = GetCapture();
        if (!Wnd) {
          // A window that is no control, such as one nested inside a control, passes its keys up
          // to the nearest control above it; with none above, the window itself is asked.
          Wnd = Msg.hwnd;
          while (Wnd && !IsControlWindow(Wnd)) Wnd = GetParent(Wnd);
          if (!Wnd) Wnd = Msg.hwnd;
        }
        // A non-zero answer means the key was taken. Skipping TranslateMessage then also keeps a
        // taken key-down from producing a WM_CHAR.
        if (SendMessageW(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0) continue;
      }
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    // Sleeps until input arrives, but for 10 ms at most, so that a Done depending on time or
    // another thread is asked again and the deadline is not overslept by much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Pump(int Ms)
{
  PumpUntil([] { return false; }, Ms);
}

// Being named, the mutex is shared between processes. It is created unowned, so the wait below is
// what acquires it.
TDesktopInputLock::TDesktopInputLock() : FMutex(CreateMutexW(nullptr, FALSE, L"CorvaneTestDesktopInput"))
{
  // A holder that died leaves the mutex abandoned, which is as good as released.
  if (FMutex) WaitForSingleObject(FMutex, 100000);
}

TDesktopInputLock::~TDesktopInputLock()
{
  if (!FMutex) return;
  // A mutex can be released only by the thread that owns it, so the lock must be destroyed on the
  // thread that created it.
  ReleaseMutex(FMutex);
  CloseHandle(FMutex);
}

namespace {
// Carries no position: the button changes wherever the cursor is, so move the mouse first.
void SendMouse(DWORD Flags)
{
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.dwFlags = Flags;
  SendInput(1, &In, sizeof In);
}

void SendKey(WORD VirtualKey, bool Up)
{
  INPUT In{};
  In.type = INPUT_KEYBOARD;
  In.ki.wVk = VirtualKey;
  In.ki.wScan = WORD(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
  In.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &In, sizeof In);
}
}  // namespace

void MoveMouseTo(TPoint ScreenPos)
{
  SetCursorPos(ScreenPos.X, ScreenPos.Y);
  // A move event as well, so that the windows hear of it as a user's move.
  INPUT In{};
  In.type = INPUT_MOUSE;
  // Absolute coordinates run from 0 to 65535 over the primary screen. At 1920 pixels wide, X =
  // 1919 gives 65535 and X = 960 gives 960 * 65535 / 1919 = 32784.
  In.mi.dx = LONG(ScreenPos.X * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  In.mi.dy = LONG(ScreenPos.Y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  In.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &In, sizeof In);
}

void MouseDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void MouseUp() { SendMouse(MOUSEEVENTF_LEFTUP); }

void MouseClickAt(TPoint ScreenPos)
{
  MoveMouseTo(ScreenPos);
  // Lets the windows handle the move before the press arrives. The press and release are still
  // queued on return, so the caller has to pump to see the click.
  Pump(20);
  MouseDown();
  MouseUp();
}

void KeyDownUp(WORD VirtualKey)
{
  SendKey(VirtualKey, false);
  SendKey(VirtualKey, true);
}
void KeyDownOnly(WORD VirtualKey) { SendKey(VirtualKey, false); }
void KeyUpOnly(WORD VirtualKey) { SendKey(VirtualKey, true); }

// GetPixel gives CLR_INVALID for a point outside the DC's clipping region, which then matches no
// ordinary colour.
COLORREF PixelAt(HWND Wnd, int X, int Y)
{
  HDC DC = GetDC(Wnd);
  COLORREF C = GetPixel(DC, X, Y);
  ReleaseDC(Wnd, DC);
  return C;
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TEventLog, C) {}

namespace {
String NameOf(TObject* Sender)
{
  // A null sender, or one that is no component, is logged as "?".
  auto* C = dynamic_cast<TComponent*>(Sender);
  return C ? C->Name() : String("?");
}
const char* ButtonName(TMouseButton B) { return B == mbLeft ? "L" : B == mbRight ? "R" : "M"; }
}  // namespace

void TEventLog::Click(TObject* Sender) { Entries.push_back(NameOf(Sender) + ".Click"); }
void TEventLog::DblClick(TObject* Sender) { Entries.push_back(NameOf(Sender) + ".DblClick"); }
void TEventLog::MouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer X, Integer Y)
{
  // Gives entries such as "Window.MouseDown L 3,4"; the shift state is left out.
  Entries.push_back(NameOf(Sender) + ".MouseDown " + ButtonName(Button) + " " + IntToStr(X) + "," + IntToStr(Y));
}
void TEventLog::MouseUp(TObject* Sender, TMouseButton Button, TShiftState, Integer X, Integer Y)
{
  Entries.push_back(NameOf(Sender) + ".MouseUp " + ButtonName(Button) + " " + IntToStr(X) + "," + IntToStr(Y));
}
void TEventLog::KeyDown(TObject* Sender, Word& Key, TShiftState) { Entries.push_back(NameOf(Sender) + ".KeyDown " + IntToStr(Key)); }
void TEventLog::KeyPress(TObject* Sender, Char& Key) { Entries.push_back(NameOf(Sender) + ".KeyPress " + String(1, Key)); }
void TEventLog::KeyUp(TObject* Sender, Word& Key, TShiftState) { Entries.push_back(NameOf(Sender) + ".KeyUp " + IntToStr(Key)); }
void TEventLog::Enter(TObject* Sender) { Entries.push_back(NameOf(Sender) + ".Enter"); }
void TEventLog::Exit(TObject* Sender) { Entries.push_back(NameOf(Sender) + ".Exit"); }
void TEventLog::Resize(TObject* Sender) { Entries.push_back(NameOf(Sender) + ".Resize"); }

bool TEventLog::Has(const String& Entry) const
{
  // Matches whole entries only: "Client.Resize" is found, "Client" alone is not.
  return std::find(Entries.begin(), Entries.end(), Entry) != Entries.end();
}

String TEventLog::Joined() const
{
  String Result;
  for (const String& E : Entries) Result += (Result.empty() ? "" : " | ") + E;
  return Result;
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TTestForm, C)
{
  C.Message(CM_SHOWINGCHANGED, &TTestForm::CMShowingChanged);
  C.Message(CM_DIALOGKEY, &TTestForm::CMDialogKey);
}

TTestForm::TTestForm(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  SetBounds(100, 100, 300, 200);
  SetColor(clWhite);
}

void TTestForm::CreateParams(TCreateParams& Params)
{
  TScrollingWinControl::CreateParams(Params);
  // Done after the inherited call so that its style is adjusted, not overwritten. WS_CHILD has to
  // go because a child window cannot exist without a parent.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
  Params.WndParent = nullptr;
}

void TTestForm::CMShowingChanged(TMessage&)
{
  if (Showing()) {
    // Shown without activation, so a form that merely appears does not take the focus from another
    // window.
    ShowWindow(WindowHandle(), SW_SHOWNOACTIVATE);
  } else {
    ShowWindow(WindowHandle(), SW_HIDE);
  }
}

void TTestForm::ShowAndWait(bool Activate)
{
  Show();
  if (Activate) {
    SetForegroundWindow(Handle());
    ::SetFocus(FActiveControl ? FActiveControl->Handle() : Handle());
  }
  Pump(50);
  UpdateWindow(Handle());
  // Repaints the form and its children before returning, so pixels can be read afterwards; the
  // second pump handles messages this leaves behind.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump(50);
}

// Moves the focus through the control tree. Going from A in Panel1 to B in Panel2 sends CM_EXIT to
// A and Panel1, then CM_ENTER to Panel2 and B. The csFocusing flag makes a nested call for the
// same control, say from one of those handlers, return false.
bool TTestForm::SetFocusedControl(TWinControl* Control)
{
  if (Control->ControlState().Contains(csFocusing)) return false;
  FActiveControl = Control != this ? Control : nullptr;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // CM_EXIT up from the control losing the focus to the common parent, CM_ENTER down to the new one.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* Leaving = FFocusedControl;
      // Stepped up before CM_EXIT is sent, so a handler that looks at the form already finds the
      // parent recorded. The form itself is the top and is not stepped past.
      if (FFocusedControl != this) FFocusedControl = FFocusedControl->Parent();
      Leaving->Perform(CM_EXIT, 0, 0);
    }
    while (FFocusedControl != Control) {
      // Climbs from the target to the child directly below the current position, so each pass
      // enters one level and outer controls hear CM_ENTER before inner ones.
      TWinControl* Step = Control;
      while (Step->Parent() != FFocusedControl) Step = Step->Parent();
      FFocusedControl = Step;
      Step->Perform(CM_ENTER, 0, 0);
    }
    Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
  }
  Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
  return true;
}

void TTestForm::FocusControl(TWinControl* Control)
{
  // Remembered even when the control cannot take the focus yet; ShowAndWait with Activate hands it
  // over later.
  FActiveControl = Control;
  if (HandleAllocated() && Control->CanFocus()) ::SetFocus(Control->Handle());
}

void TTestForm::DefocusControl(TWinControl* Control, bool Removing)
{
  // A control being removed must not stay recorded, so its parent takes over. Otherwise the
  // focused control is kept, and the next focus change still sends it CM_EXIT.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TTestForm::CMDialogKey(TCMDialogKey& Message)
{
  // GetKeyState is negative while a key is down, so this takes Tab with or without Shift and
  // leaves Ctrl+Tab and Alt+Tab to the inherited handler. Shift held makes the search go
  // backwards.
  if (Message.CharCode == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
    SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TProbeControl, C)
{
  // As a standard control publishes them.
  C.Property<Named::TCaption>("Caption", &TProbeControl::Caption, &TProbeControl::SetCaption);
  // The Stored function decides whether a colour is written to a stream: one followed from the
  // parent is not, one set on the control is.
  C.Property<Named::TColor>("Color", &TProbeControl::Color, &TProbeControl::SetColor)
      .Default(clWindow)
      .Stored(&TProbeControl::IsColorStored);
  // The order of these declarations matters: property lists and the streamed form text follow it.
  C.Property("Ctl3D", &TProbeControl::Ctl3D, &TProbeControl::SetCtl3D).Default(true);
  C.Property("Font", &TProbeControl::Font, &TProbeControl::SetFont).Stored(&TProbeControl::IsFontStored);
  C.Property("ParentColor", &TProbeControl::ParentColor, &TProbeControl::SetParentColor).Default(true);
  C.Property("ParentFont", &TProbeControl::ParentFont, &TProbeControl::SetParentFont).Default(true);
  C.Property("TabOrder", &TProbeControl::TabOrder, &TProbeControl::SetTabOrder).Default(-1);
  C.Property("TabStop", &TProbeControl::TabStop, &TProbeControl::SetTabStop).Default(false);
  C.Property("Visible", &TProbeControl::Visible, &TProbeControl::SetVisible).Default(true);
  C.Property("OnClick", &TProbeControl::FOnClick, &TProbeControl::FOnClick);
  C.Property("OnKeyDown", &TProbeControl::FOnKeyDown, &TProbeControl::FOnKeyDown);

  C.Message(WM_GETDLGCODE, &TProbeControl::WMGetDlgCode);
  C.Message(CM_WANTSPECIALKEY, &TProbeControl::CMWantSpecialKey);
  C.Message(CM_DIALOGCHAR, &TProbeControl::CMDialogChar);
  C.Message(CM_TEXTCHANGED, &TProbeControl::CMTextChanged);
  C.Message(CM_COLORCHANGED, &TProbeControl::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TProbeControl::CMFontChanged);
}

TProbeControl::TProbeControl(TComponent* AOwner) : TCustomControl(AOwner)
{
  SetBounds(0, 0, 40, 30);
}

void TProbeControl::Paint()
{
  // Uses FillColor, not the Color property, so a colour inherited from the parent leaves the
  // expected pixels alone.
  Canvas()->Brush()->SetColor(FillColor);
  Canvas()->FillRect(ClientRect());
}

void TProbeControl::WMGetDlgCode(TMessage& Message) { Message.Result = DlgCode; }
void TProbeControl::CMWantSpecialKey(TMessage& Message) { Message.Result = WantsSpecialKey ? 1 : 0; }

void TProbeControl::CMDialogChar(TCMDialogChar& Message)
{
  // Only the accelerator is raised to upper case; the character code is compared as it comes. An
  // accelerator of 0 takes nothing, and what is not taken goes on to the inherited handler.
  if (Accelerator && Message.CharCode == Word(UpCase(Accelerator))) {
    ++AcceleratorHits;
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TProbeControl::CMTextChanged(TMessage& Message)
{
  // Counts and then passes the message on, so the normal handling still happens. Setup such as
  // naming a control may already have counted, so compare differences, not totals.
  ++TextChanged;
  InheritedMessage(Message);
}

void TProbeControl::CMColorChanged(TMessage& Message)
{
  ++ColorChanged;
  InheritedMessage(Message);
}

void TProbeControl::CMFontChanged(TMessage& Message)
{
  ++FontChanged;
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TProbeGraphic, C) {}

TProbeGraphic::TProbeGraphic(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }

void TProbeGraphic::Paint()
{
  Canvas()->Brush()->SetColor(FillColor);
  Canvas()->FillRect(ClientRect());
}

}  // namespace ControlsTesting
