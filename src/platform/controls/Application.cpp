// TApplication: the hidden window, the message loop, exceptions, hints and the main form; THintWindow;
// utility windows; the Forms unit's initialisation.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/FormsDetail.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

// Both pointers are set by InitializeForms and go back to null in FinalizeForms, so code that can
// run outside that span has to test them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
const wchar_t ApplicationClassName[] = L"TApplication";
const wchar_t UtilWindowClassName[] = L"TPUtilWindow";

// The application's timers: showing and hiding the hint.
constexpr UINT_PTR HintShowTimer = 1;
// FHintTimer holds one timer at a time: the show timer runs out first, and showing the hint then
// starts the hide timer in its place.
constexpr UINT_PTR HintHideTimer = 2;

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

// The hint of Control, or of the nearest parent that has one.
String ControlHint(TControl* Control)
{
  // The walk ignores ShowHint, so the text found here can reach OnHint even for a control that
  // shows no hint window. A null Control gives an empty string, which is how Idle clears the hint
  // when the mouse is over nothing.
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return String();
}

// The control whose hint shows for Control: itself or the nearest parent with ShowHint.
TControl* HintControlOf(TControl* Control)
{
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  // A control being designed yields null rather than passing the search on to its parent.
  if (Control && Control->ComponentState().Contains(csDesigning)) Control = nullptr;
  return Control;
}

// Where nothing of the exception can be shown: the error output and the debugger.
void ReportUnshown(const char* What)
{
  std::fprintf(stderr, "%s\n", What);
  OutputDebugStringW(ToWide(What).c_str());
}
}  // namespace

String GetShortHint(const String& Hint)
{
  // "Save|Saves the file" gives "Save". A hint that starts with the bar has an empty short part,
  // so ActivateHint shows no window for it.
  size_t Bar = Hint.find('|');
  return Bar == String::npos ? Hint : Hint.substr(0, Bar);
}

String GetLongHint(const String& Hint)
{
  // "Save|Saves the file" gives "Saves the file". Only the first bar divides, so "a|b|c" gives
  // "b|c", and a hint without a bar serves as both the short and the long one.
  size_t Bar = Hint.find('|');
  return Bar == String::npos ? Hint : Hint.substr(Bar + 1);
}

// ---------------------------------------------------------------------------------------------------
// Disabled windows

namespace FormsDetail {
// Only windows that are enabled now are disabled and remembered. A window that was disabled
// before, for example by an outer instance, is not in the list and so stays disabled after Enable.
TDisabledWindows::TDisabledWindows(HWND Except)
{
  struct TData {
    HWND Except;
    std::vector<HWND>* Windows;
  } Data{Except, &FWindows};
  // The callback can capture nothing, so its state travels through the LPARAM. Data may live on
  // the stack because the enumeration ends before the constructor returns.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Wnd, LPARAM Param) -> BOOL {
        auto* D = reinterpret_cast<TData*>(Param);
        if (Wnd != D->Except && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
          D->Windows->push_back(Wnd);
          EnableWindow(Wnd, FALSE);
        }
        // TRUE keeps the enumeration going; FALSE would end it at this window.
        return TRUE;
      },
      LPARAM(&Data));
}

void TDisabledWindows::Enable()
{
  // A remembered window may have been destroyed in the meantime, hence the IsWindow test. Clearing
  // the list makes a second call do nothing.
  for (HWND Wnd : FWindows)
    if (IsWindow(Wnd)) EnableWindow(Wnd, TRUE);
  FWindows.clear();
}
}  // namespace FormsDetail

// ---------------------------------------------------------------------------------------------------
// THintWindow

CORVANE_PUBLISHED(THintWindow, C) { C.Message(WM_NCHITTEST, &THintWindow::WMNCHitTest); }

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
  FVisible = false;
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetStyle(bsClear);
}

void THintWindow::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  // These assignments replace the styles the base class chose: the hint is a top-level popup, not
  // a child, and as a tool window it gets no task bar button.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // Windows may keep the pixels under the hint and put them back when it hides, which spares the
  // windows below a repaint.
  Params.WindowClass.style |= CS_SAVEBITS;
}

void THintWindow::Paint()
{
  // The text starts 2 pixels in. Text measured 100 wide gets a window of 106 from CalcHintRect;
  // one-pixel borders leave 104 of client width, and 102 of it remain for the text, so it wraps as
  // it was measured.
  RECT R{2, 2, 0, 0};
  TRect Client = ClientRect();
  R.right = Client.Right;
  R.bottom = Client.Bottom;
  Canvas()->Font()->SetColor(clInfoText);
  std::wstring Text = ToWide(Caption());
  DrawTextW(Canvas()->Handle(), Text.c_str(), int(Text.size()), &R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint)
{
  // DT_CALCRECT draws nothing: it fits R to the text, making it taller as lines wrap at MaxWidth.
  // The other flags have to match those in Paint, or the measured and the drawn lines would
  // differ.
  RECT R{0, 0, MaxWidth, 0};
  std::wstring Text = ToWide(AHint);
  DrawTextW(Canvas()->Handle(), Text.c_str(), int(Text.size()), &R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  return Rect(0, 0, R.right + 6, R.bottom + 2);
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint)
{
  SetCaption(AHint);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // The window is shown without activation, so the focus stays where the user is typing. It is
  // shown and hidden by Windows calls alone; FVisible remains false.
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

// The mouse passes through to the program's window below, so the hint takes no clicks and does not
// hide the control it describes from the mouse.
void THintWindow::WMNCHitTest(TWMNCHitTest& Message) { Message.Result = HTTRANSPARENT; }

// ---------------------------------------------------------------------------------------------------
// TApplication

CORVANE_PUBLISHED(TApplication, C) {}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
  // The forms go first, while the application they report to is whole.
  Destroying();
  // Controls destroyed here still report to ControlDestroyed, which clears the pointers this
  // object keeps to them.
  DestroyComponents();
  StopHintTimer();
  if (FHandle) {
    // With the pointer cleared, the messages that DestroyWindow sends go to DefWindowProc and no
    // longer reach this half-destroyed object.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

HWND TApplication::Handle()
{
  // The window is made on first use and kept, so callers need not care whether Initialize has run.
  if (FHandle) return FHandle;
  WNDCLASSW Class{};
  // The class stays registered for the module, and registering it twice would fail, so it is
  // looked up first.
  if (!GetClassInfoW(ModuleInstance(), ApplicationClassName, &Class)) {
    Class.lpfnWndProc = WindowProcedure;
    Class.hInstance = ModuleInstance();
    Class.hIcon = LoadIconW(ModuleInstance(), L"MAINICON");
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = ApplicationClassName;
    Win32Check(RegisterClassW(&Class));
  }
  // A window of no size: it stands for the program in the task bar and owns the forms.
  FHandle = CreateWindowExW(0, ApplicationClassName, ToWide(Title()).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, ModuleInstance(), nullptr);
  if (!FHandle) RaiseLastOSError();
  // Messages sent while the window was being created found no pointer and went to DefWindowProc;
  // from here on they reach WndProc.
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, LONG_PTR(this));
  return FHandle;
}

void TApplication::Initialize() { Handle(); }

String TApplication::ExeName() const
{
  wchar_t Module[MAX_PATH * 4];
  DWORD Len = GetModuleFileNameW(nullptr, Module, DWORD(std::size(Module)));
  return FromWide(Module, Len);
}

String TApplication::Title() const
{
  // The flag, not the text, tells whether a title was set, so an empty title can be set on
  // purpose. Otherwise the title comes from the program's file: C:\Apps\Demo.exe gives "Demo".
  if (FTitleSet) return FTitle;
  return ChangeFileExt(ExtractFileName(ExeName()), "");
}

void TApplication::SetTitle(const String& Value)
{
  FTitle = Value;
  FTitleSet = true;
  if (FHandle) SetWindowTextW(FHandle, ToWide(Value).c_str());
}

// Forms

TComponent* TApplication::CreateForm(TClass InstanceClass)
{
  TComponent* Result = nullptr;
  // The result comes back through the callback, so both ways of creating a form share one path.
  CreateFormInto(InstanceClass, [&Result](TComponent* Instance) { Result = Instance; });
  return Result;
}

// The application becomes the owner of every instance made here and destroys it with its other
// components. The first TForm created while there is no main form becomes the main form; data
// modules and other components created earlier do not count.
void TApplication::CreateFormInto(TClass InstanceClass, const std::function<void(TComponent*)>& Reference)
{
  TComponent* Instance;
  if (InstanceClass && InstanceClass->InheritsFrom(TCustomForm::StaticClass())) {
    Instance = TCustomForm::CreateInstance(InstanceClass, this, nullptr, Reference);
  } else if (InstanceClass && InstanceClass->InheritsFrom(TDataModule::StaticClass())) {
    Instance = TDataModule::CreateInstance(InstanceClass, this, nullptr, Reference);
  } else {
    Instance = TComponentClass(InstanceClass).Create(this);
    Reference(Instance);
  }
  if (!FMainForm)
    if (auto* Form = dynamic_cast<TForm*>(Instance)) {
      // The window is made before FMainForm is set, so a form whose window cannot be created does
      // not become the main form.
      Form->HandleNeeded();
      FMainForm = Form;
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The hint window can be freed before the application; once it is forgotten here, the next
  // ActivateHint makes a new one.
  if (Operation == opRemove && AComponent == FHintWindow) FHintWindow = nullptr;
}

void TApplication::ControlDestroyed(TControl* Control)
{
  // Controls reach this through ApplicationControlDestroyed. The pointers are only compared, never
  // followed, as the control is already going. A stale FMouseControl would otherwise be sent
  // CM_MOUSELEAVE by the next DoMouseIdle.
  if (FMainForm && static_cast<TControl*>(FMainForm) == Control) FMainForm = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) FHintControl = nullptr;
  if (FHintWindow && static_cast<TControl*>(FHintWindow) == Control) FHintWindow = nullptr;
  if (Screen) Screen->ControlDestroyed(Control);
}

// The message loop

void TApplication::Run()
{
  // Without a main form the loop is not entered and Run returns at once.
  if (FMainForm) {
    if (FShowMainForm) FMainForm->SetVisible(true);
    do {
      try {
        HandleMessage();
      } catch (...) {
        // An exception from a message handler is reported and the loop goes on with the next
        // message.
        HandleException(this);
      }
    } while (!FTerminate);
  }
}

// This only posts a request. FTerminate becomes true when ProcessMessage takes WM_QUIT, which
// Windows hands out after the messages already posted, so those are still handled.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& Msg)
{
  // True means that a message was taken, WM_QUIT included; false means the queue was empty.
  if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  // The first test to claim the message ends the chain. A claimed key is neither translated nor
  // dispatched, so no WM_CHAR follows from it.
  if (!IsHintMsg(Msg) && !IsMDIMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  return true;
}

void TApplication::ProcessMessages()
{
  MSG Msg;
  // This empties the queue without waiting. WM_QUIT does not stop it but sets FTerminate, which a
  // long-running caller should look at. Exceptions from handlers pass to the caller.
  while (ProcessMessage(Msg)) {
  }
}

void TApplication::HandleMessage()
{
  MSG Msg;
  if (!ProcessMessage(Msg)) Idle();
}

void TApplication::Idle()
{
  TControl* Control = DoMouseIdle();
  // DoMouseIdle has just updated FMouseControl; null means that the mouse has left the program's
  // controls.
  if (FShowHint && !FMouseControl) CancelHint();
  SetHint(GetLongHint(ControlHint(Control)));
  // A handler that sets Done to false is called again as soon as the queue is empty; with true,
  // the thread sleeps in WaitMessage until the next message arrives.
  Boolean Done = true;
  try {
    FOnIdle(this, Done);
  } catch (...) {
    HandleException(this);
  }
  if (Done) WaitMessage();
}

TControl* TApplication::DoMouseIdle()
{
  POINT P{};
  GetCursorPos(&P);
  TControl* Result = FindDragTarget({P.x, P.y}, true);
  if (Result && Result->ComponentState().Contains(csDesigning)) Result = nullptr;
  TControl* Capture = GetCaptureControl();
  // Example: A has the capture and the mouse moves from A to B. A hears that it left, B hears
  // nothing; when the mouse returns, A alone hears that it entered.
  if (FMouseControl != Result) {
    // The controls hear of the mouse coming and going, but while one has captured it only that one.
    if ((FMouseControl && !Capture) || (Capture && FMouseControl == Capture))
      FMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
    FMouseControl = Result;
    if ((FMouseControl && !Capture) || (Capture && FMouseControl == Capture))
      FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
  }
  return Result;
}

// While an MDI child is active, its frame's client takes the MDI keys (Ctrl+F6, Ctrl+F4, ...).
bool TApplication::IsMDIMsg(MSG& Msg)
{
  // TranslateMDISysAccel handles only these two messages.
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  TCustomForm* Active = Screen ? Screen->ActiveCustomForm() : nullptr;
  if (!Active || !Active->FFormState.Contains(fsCreatedMDIChild) || !Active->FFrame ||
      !Active->FFrame->FClientHandle)
    return false;
  return TranslateMDISysAccel(Active->FFrame->FClientHandle, &Msg);
}

bool TApplication::IsKeyMsg(MSG& Msg)
{
  // True means that a control took the key and it must not be dispatched again.
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // The key goes first to the nearest control as CN_KEYDOWN ...: the dialog keys are taken there.
  HWND Wnd = GetCapture();
  // The focused window may be an inner one that is no control of the library, so the search climbs
  // to the nearest parent that is. If such a foreign window holds the capture, the key is left to
  // normal dispatch.
  if (!Wnd) {
    Wnd = Msg.hwnd;
    while (Wnd && !IsControlWindow(Wnd)) Wnd = GetParent(Wnd);
  } else if (!IsControlWindow(Wnd)) {
    return false;
  }
  return Wnd && SendMessageW(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(MSG& Msg)
{
  // WM_MOUSEMOVE is left out because HintMouseMessage deals with movement; the mouse messages
  // above it, buttons and wheel, end the hint. WM_NCMOUSEMOVE means the mouse is over a frame or
  // title bar, outside the controls' client areas.
  bool EndsHint = (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) || Msg.message == CM_ACTIVATE ||
                  Msg.message == CM_DEACTIVATE || Msg.message == CM_APPKEYDOWN || Msg.message == CM_APPSYSCOMMAND ||
                  Msg.message == WM_COMMAND || (Msg.message > WM_MOUSEMOVE && Msg.message <= WM_MOUSELAST) ||
                  Msg.message == WM_NCMOUSEMOVE;
  if (EndsHint && FHintActive) CancelHint();
  // The message is only watched, so it always goes on to the other tests.
  return false;
}

// The application's window

LRESULT CALLBACK TApplication::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  auto* App = reinterpret_cast<TApplication*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (!App) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  TMessage Message{Msg, WParam, LParam, 0};
  try {
    App->WndProc(Message);
  } catch (...) {
    // An exception must not unwind through Windows' own frames, so it is reported here. The result
    // is then whatever had been set so far, 0 at first.
    App->HandleException(App);
  }
  return Message.Result;
}

void TApplication::WndProc(TMessage& Message)
{
  std::vector<TWindowHook> Hooks = FWindowHooks;  // a hook may unhook itself
  // The hook added last is asked first, and the first to return true ends the handling with its
  // own Result.
  for (auto It = Hooks.rbegin(); It != Hooks.rend(); ++It)
    if ((*It)(Message)) return;
  switch (Message.Msg) {
    case WM_CLOSE:
      // The message does not go on to DefWindowProc, which would destroy the application's window.
      // Closing the main form lets that form decide.
      if (FMainForm) FMainForm->Close();
      return;
    case WM_ACTIVATEAPP:
      // Posting lets Windows finish the switch before OnActivate or OnDeactivate runs, and brings
      // the message through the loop, where IsHintMsg sees it too.
      PostMessageW(FHandle, Message.WParam ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
      break;
    case CM_ACTIVATE:
      FActive = true;
      FOnActivate(this);
      return;
    case CM_DEACTIVATE:
      FActive = false;
      CancelHint();
      FOnDeactivate(this);
      return;
    case WM_QUERYENDSESSION:
      // Nonzero agrees to the end of the session; without a main form there is nobody to object.
      Message.Result = !FMainForm || FMainForm->CloseQuery();
      return;
    case WM_TIMER:
      // The hint timers are set without a callback, so they arrive here with their kind in WParam.
      HintTimerExpired(Message.WParam);
      return;
    case WM_SETTINGCHANGE:
      if (FUpdateFormatSettings) ReadLocaleFormatSettings(FormatSettings);
      break;
    default: break;
  }
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::HookMainWindow(TWindowHook Hook) { FWindowHooks.push_back(Hook); }

// Help

bool TApplication::InvokeHelp(Integer Command, Integer Data, const wchar_t* Text)
{
  // A handler that sets CallHelp to false has dealt with the request, and its own result is
  // returned. Otherwise WinHelp is called, provided a help file is set.
  Boolean CallHelp = true;
  bool Result = false;
  if (FOnHelp.Assigned()) Result = FOnHelp(Word(Command), Data, CallHelp);
  if (!CallHelp) return Result;
  if (FHelpFile.empty()) return false;
  HWND Wnd = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : Handle();
  return WinHelpW(Wnd, ToWide(FHelpFile).c_str(), UINT(Command), Text ? ULONG_PTR(Text) : ULONG_PTR(Data));
}

bool TApplication::HelpCommand(Integer Command, Integer Data) { return InvokeHelp(Command, Data, nullptr); }

bool TApplication::HelpContext(Integer Context) { return InvokeHelp(HELP_CONTEXT, Context, nullptr); }

// The jump is WinHelp's macro JumpID; OnHelp is told of it as HELP_COMMAND (its text cannot travel in Data).
bool TApplication::HelpJump(const String& JumpID)
{
  // The identifier "Intro" gives the macro JI(`',`Intro').
  const std::wstring Macro = ToWide("JI(`',`" + JumpID + "')");
  return InvokeHelp(HELP_COMMAND, 0, Macro.c_str());
}

void TApplication::BringToFront()
{
  if (!FHandle) return;
  // GetLastActivePopup returns the window itself when it has no popup. The main form is then asked
  // in the same way, so an open dialog comes forward rather than the disabled form behind it.
  HWND Top = GetLastActivePopup(FHandle);
  if (FMainForm && FMainForm->HandleAllocated() && Top == FHandle) Top = GetLastActivePopup(FMainForm->Handle());
  if (Top && Top != FHandle && IsWindowVisible(Top) && IsWindowEnabled(Top)) SetForegroundWindow(Top);
}

void TApplication::UnhookMainWindow(TWindowHook Hook)
{
  // One entry goes per call, so a hook added twice has to be removed twice; an unknown hook is
  // ignored.
  auto It = std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook);
  if (It != FWindowHooks.end()) FWindowHooks.erase(It);
}

// Exceptions

void TApplication::HandleException(TObject* Sender)
{
  // This works only while an exception is being handled, that is, when called from a catch block.
  // Elsewhere there is no current exception and nothing happens.
  std::exception_ptr Current = std::current_exception();
  if (!Current) return;
  // A control that still held the mouse would keep it from the message box about to appear.
  if (HWND Capture = GetCapture()) SendMessageW(Capture, WM_CANCELMODE, 0, 0);
  auto Report = [this, Sender](Exception& E) {
    // Nothing may leave here: the caller stands between Windows and the code that raised.
    try {
      if (FOnException.Assigned()) FOnException(Sender, E);
      else ShowException(E);
    } catch (const std::exception& Again) {
      ReportUnshown(Again.what());
    } catch (...) {
      ReportUnshown("Unknown exception in the exception handler");
    }
  };
  try {
    // Throwing again sorts the exception by type. EAbort ends silently; anything that is not an
    // Exception is wrapped in one, as OnException and ShowException take no other type.
    std::rethrow_exception(Current);
  } catch (EAbort&) {
  } catch (Exception& E) {
    Report(E);
  } catch (const std::exception& E) {
    Exception Wrapped(E.what());
    Report(Wrapped);
  } catch (...) {
    Exception Wrapped("Unknown exception");
    Report(Wrapped);
  }
}

void TApplication::ShowException(const Exception& E)
{
  String Msg = E.Message();
  // "File not found" gets a full stop, while "Stop!" is left alone because '!' sorts before '.'.
  // The cast makes bytes above 127 count as letters rather than as negative numbers.
  if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.') Msg += '.';
  MessageBox(Msg, Title(), MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Cardinal Flags)
{
  return InteractionService().MessageBox(Text, Caption, Flags);
}

// Hints

void TApplication::SetHint(const String& Value)
{
  // Idle sets the hint each time it runs, so OnHint is raised only for a change.
  if (FHint == Value) return;
  FHint = Value;
  FOnHint(this);
}

void TApplication::SetShowHint(bool Value)
{
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHintColor(TColor Value)
{
  FHintColor = Value;
  // A hint window made later takes the colour from FHintColor in ActivateHint.
  if (FHintWindow) FHintWindow->SetColor(Value);
}

void TApplication::StartHintTimer(Integer Delay, UINT_PTR Kind)
{
  StopHintTimer();
  // A delay of zero or less becomes 1 millisecond. If no timer can be had, the hint is given up,
  // as it could otherwise never be shown or would never hide.
  FHintTimer = SetTimer(Handle(), Kind, UINT(std::max(Delay, 1)), nullptr);
  if (!FHintTimer) CancelHint();
}

void TApplication::StopHintTimer()
{
  if (!FHintTimer) return;
  KillTimer(FHandle, FHintTimer);
  FHintTimer = 0;
}

void TApplication::HintTimerExpired(UINT_PTR Kind)
{
  // Windows timers repeat until they are killed; stopping first makes each fire once.
  StopHintTimer();
  POINT P{};
  GetCursorPos(&P);
  if (Kind == HintShowTimer) {
    ActivateHint({P.x, P.y});
  } else if (FHintWindow && FHintWindow->HandleAllocated()) {
    // Unlike CancelHint this leaves FHintControl set, so the hint does not come back while the
    // mouse stays on the same control.
    ShowWindow(FHintWindow->Handle(), SW_HIDE);
    FHintActive = false;
  }
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message)
{
  if (!FShowHint) return;
  // The control the message came to is the one under the mouse: windows route the mouse to theirs, and a
  // window hands it on to the graphic control under it.
  TControl* NewHintControl = HintControlOf(Control);
  if (!NewHintControl) {
    CancelHint();
    return;
  }
  TPoint P;
  try {
    P = Control->ClientToScreen(LParamToPoint(Message.LParam));
  } catch (const EInvalidOperation&) {
    return;  // a control without a window or parent has no hint to show
  }
  // Movement within the same control changes nothing, so the pause counts from entering the
  // control and not from the last movement.
  if (NewHintControl != FHintControl || (FHintActive && !PtInRect(FHintCursorRect, P))) {
    // CancelHint clears FHintActive, so it is read first. If a hint was up, the next one follows
    // after the short pause, as when moving along a row of buttons.
    bool WasActive = FHintActive;
    CancelHint();
    FHintControl = NewHintControl;
    StartHintTimer(WasActive ? FHintShortPause : FHintPause, HintShowTimer);
  }
}

void TApplication::ActivateHint(const TPoint& CursorPos)
{
  if (!FShowHint) return;
  // FHintControl may have been cleared while the timer ran, for example because the control was
  // destroyed; the control under the cursor then takes its place.
  TControl* Control = FHintControl ? FHintControl : HintControlOf(FindDragTarget(CursorPos, true));
  if (!Control) return;
  String Hint = GetShortHint(ControlHint(Control));
  if (Hint.empty()) return;
  FHintControl = Control;
  if (!FHintWindow) {
    FHintWindow = new THintWindow(this);
    FHintWindow->SetColor(FHintColor);
  }
  TRect R = FHintWindow->CalcHintRect(Screen->Width(), Hint);
  // Below the cursor, kept on the screen.
  Integer Below = GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  // Example on a 1920 by 1080 screen with a 32-pixel cursor, the mouse at 1900, 1070 and a hint of
  // 106 by 15: X becomes 1814. Y would be 1091 and end below the screen, so the hint goes above
  // the cursor, at 1053.
  Integer X = std::min(CursorPos.X, Screen->Width() - R.Width());
  Integer Y = CursorPos.Y + Below;
  if (Y + R.Height() > Screen->Height()) Y = CursorPos.Y - R.Height() - 2;
  FHintWindow->ActivateHint(Bounds(std::max(X, 0), std::max(Y, 0), R.Width(), R.Height()), Hint);
  FHintActive = true;
  // Kept in screen coordinates, as HintMouseMessage compares it with the converted mouse position.
  FHintCursorRect = Bounds(Control->ClientOrigin().X, Control->ClientOrigin().Y, Control->Width(), Control->Height());
  StartHintTimer(FHintHidePause, HintHideTimer);
}

void TApplication::CancelHint()
{
  // The timer stops first so that a pending hint cannot appear afterwards. Clearing FHintControl
  // lets the same control start a new hint.
  StopHintTimer();
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  FHintActive = false;
  FHintControl = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Utility windows

namespace {
LRESULT CALLBACK UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  // The pointer is null during creation and destruction, so the method does not hear of those
  // messages.
  auto* Method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (!Method) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  TMessage Message{Msg, WParam, LParam, 0};
  try {
    (*Method)(Message);
  } catch (...) {
    ApplicationHandleException(nullptr);
  }
  return Message.Result;
}
}  // namespace

HWND AllocateHWnd(TWndMethod Method)
{
  WNDCLASSW Class{};
  if (!GetClassInfoW(ModuleInstance(), UtilWindowClassName, &Class)) {
    Class.lpfnWndProc = UtilWindowProc;
    Class.hInstance = ModuleInstance();
    Class.lpszClassName = UtilWindowClassName;
    Win32Check(RegisterClassW(&Class));
  }
  HWND Wnd = CreateWindowExW(WS_EX_TOOLWINDOW, UtilWindowClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             ModuleInstance(), nullptr);
  if (!Wnd) RaiseLastOSError();
  // The window's user data holds a heap copy of the method. DeallocateHWnd frees it, so ending the
  // window with DestroyWindow alone would leak it.
  SetWindowLongPtrW(Wnd, GWLP_USERDATA, LONG_PTR(new TWndMethod(Method)));
  return Wnd;
}

void DeallocateHWnd(HWND Wnd)
{
  if (!Wnd) return;
  auto* Method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  // DestroyWindow still sends messages, so the pointer is cleared before the method is deleted.
  // Windows requires this call on the thread that created the window.
  SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
  delete Method;
  DestroyWindow(Wnd);
}

// ---------------------------------------------------------------------------------------------------
// The unit's initialisation

namespace {
// The values the hooks had before InitializeForms, put back by FinalizeForms.
TFindGlobalComponent SavedFindGlobalComponent = nullptr;
void (*SavedHandleException)(TObject*) = nullptr;
void (*SavedHintMouseMessage)(TControl*, TMessage&) = nullptr;
void (*SavedControlDestroyed)(TControl*) = nullptr;
TCursor (*SavedScreenCursor)() = nullptr;
HCURSOR (*SavedScreenCursorHandle)(TCursor) = nullptr;

// The forms and data modules by name, for references across forms in stored layouts.
TComponent* FindFormOrModule(const String& Name)
{
  // Forms are searched before data modules, so a form wins when both bear the name. Case does not
  // matter, and inline forms are skipped.
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TForm* Form = Screen->Forms(I);
    if (!Form->ComponentState().Contains(csInline) && SameText(Name, Form->Name())) return Form;
  }
  for (Integer I = 0; I < Screen->DataModuleCount(); ++I) {
    TDataModule* Module = Screen->DataModules(I);
    if (SameText(Name, Module->Name())) return Module;
  }
  return nullptr;
}
}  // namespace

void InitializeForms()
{
  // The hooks installed below use both objects, so these are made first.
  Screen = new TScreen(nullptr);
  Application = new TApplication(nullptr);
  SavedFindGlobalComponent = FindGlobalComponent;
  SavedHandleException = ApplicationHandleException;
  SavedHintMouseMessage = ApplicationHintMouseMessage;
  SavedControlDestroyed = ApplicationControlDestroyed;
  SavedScreenCursor = ScreenCursor;
  SavedScreenCursorHandle = ScreenCursorHandle;
  FindGlobalComponent = FindFormOrModule;
  ApplicationHandleException = [](TObject* Sender) { Application->HandleException(Sender); };
  ApplicationHintMouseMessage = [](TControl* Control, TMessage& Message) {
    Application->HintMouseMessage(Control, Message);
  };
  ApplicationControlDestroyed = [](TControl* Control) { Application->ControlDestroyed(Control); };
  ScreenCursor = [] { return Screen->Cursor(); };
  ScreenCursorHandle = [](TCursor Cursor) { return Screen->Cursors(Cursor); };
}

void FinalizeForms()
{
  if (!Application) return;
  // The hooks are still in place here and Application is not yet null, because the forms being
  // destroyed report through them.
  delete Application;
  // The controls that outlive the application (made without an owner) no longer report to it.
  ApplicationHandleException = SavedHandleException;
  ApplicationHintMouseMessage = SavedHintMouseMessage;
  ApplicationControlDestroyed = SavedControlDestroyed;
  ScreenCursor = SavedScreenCursor;
  ScreenCursorHandle = SavedScreenCursorHandle;
  FindGlobalComponent = SavedFindGlobalComponent;
  Application = nullptr;
  // Screen goes last: ControlDestroyed passes each destroyed control on to it while the
  // application is being deleted.
  delete Screen;
  Screen = nullptr;
}
