// TWinControl: the window procedure, windows made on demand, the controls inside, alignment, focus and
// keys, painting.
#include <algorithm>
#include <unordered_map>

#include "platform/controls/Controls.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/controls/WindowHooks.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFormat.h"
#include "platform/win/WinUtils.h"

using namespace ControlsConst;
using ControlsDetail::ControlAtom;

namespace {
// The control whose window is being made: its window procedure's first message attaches the window to it.
thread_local TWinControl* CreationControl = nullptr;

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

TPoint CursorPos()
{
  POINT P{};
  GetCursorPos(&P);
  return {P.x, P.y};
}
}  // namespace

namespace {
// The window hooks of the controls that have any.
std::unordered_map<TWinControl*, std::vector<TWindowHook>>& WindowHooks()
{
  // Made at first use, so a hook can be added before this unit's own statics would have been
  // initialised.
  static std::unordered_map<TWinControl*, std::vector<TWindowHook>> Hooks;
  return Hooks;
}

// Offers Message to Control's hooks, the last first, skipping any that an earlier one unhooked; true when
// one took it.
bool RunWindowHooks(TWinControl* Control, TMessage& Message)
{
  auto& All = WindowHooks();
  // This runs for each message of a control, so the usual case of no hooks at all leaves at once.
  if (All.empty()) return false;
  auto Found = All.find(Control);
  if (Found == All.end()) return false;
  // A hook may add or remove hooks while it runs, which would invalidate iterators into the live
  // list. The walk is over a copy, and each hook is looked up in the live list before it is
  // called.
  const std::vector<TWindowHook> Snapshot = Found->second;
  for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It) {
    Found = All.find(Control);
    if (Found == All.end()) return false;
    const auto& Now = Found->second;
    if (std::find(Now.begin(), Now.end(), *It) != Now.end() && (*It)(Message)) return true;
  }
  return false;
}
}  // namespace

// A hook added twice is kept twice, and each UnhookWindow takes away one of the two.
void HookWindow(TWinControl* Control, TWindowHook Hook) { WindowHooks()[Control].push_back(Hook); }

void UnhookWindow(TWinControl* Control, TWindowHook Hook)
{
  auto& All = WindowHooks();
  auto Found = All.find(Control);
  if (Found == All.end()) return;
  auto It = std::find(Found->second.begin(), Found->second.end(), Hook);
  if (It != Found->second.end()) Found->second.erase(It);
  // Dropping an empty entry keeps the early exits in RunWindowHooks effective.
  if (Found->second.empty()) All.erase(Found);
}

// Entry point for the messages of all windows of these controls. A window property leads from the
// handle to its control, whose MainWndProc offers the message to the hooks and then to
// FWindowProc; what no handler takes reaches DefaultHandler and, through it, the procedure the
// window class had before.
LRESULT CALLBACK TWinControl::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  auto* Control = static_cast<TWinControl*>(GetPropW(Wnd, MAKEINTATOM(ControlAtom())));
  if (!Control) {
    // The first messages arrive inside CreateWindowExW, before it has returned a handle, so the
    // control comes from the pointer that CreateWnd set. It is cleared at once, or another window
    // made while this one is being created would be attached to the same control.
    Control = CreationControl;
    // Also reached after WMNCDestroy has removed the property.
    if (!Control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    CreationControl = nullptr;
    Control->FHandle = Wnd;
    SetPropW(Wnd, MAKEINTATOM(ControlAtom()), Control);
  }
  TMessage Message{Msg, WParam, LParam, 0};
  Control->MainWndProc(Message);  // the control may be gone now
  return Message.Result;
}

CORVANE_PUBLISHED(TWinControl, C)
{
  C.Unpublished("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
  C.Unpublished("OnEnter", &TWinControl::FOnEnter, &TWinControl::FOnEnter);
  C.Unpublished("OnExit", &TWinControl::FOnExit, &TWinControl::FOnExit);
  C.Unpublished("OnKeyDown", &TWinControl::FOnKeyDown, &TWinControl::FOnKeyDown);
  C.Unpublished("OnKeyPress", &TWinControl::FOnKeyPress, &TWinControl::FOnKeyPress);
  C.Unpublished("OnKeyUp", &TWinControl::FOnKeyUp, &TWinControl::FOnKeyUp);
  C.Unpublished("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  C.Unpublished<Named::TTabOrder>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  C.Unpublished("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  C.Property<Named::THelpContext>("HelpContext", &TWinControl::HelpContext, &TWinControl::SetHelpContext)
      .Default(0);
  // Later versions of the class library publish the help by keyword with HelpContext, and double buffering
  // class by class (PublishLaterVersions).
  C.Unpublished("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered)
      .Stored(&TWinControl::IsDoubleBufferedStored);
  C.Property("HelpKeyword", &TWinControl::HelpKeyword, &TWinControl::SetHelpKeyword);
  C.Property("HelpType", &TWinControl::HelpType, &TWinControl::SetHelpType).Default(htContext);
  C.Unpublished("ParentDoubleBuffered", &TWinControl::ParentDoubleBuffered, &TWinControl::SetParentDoubleBuffered)
      .Default(true);
  C.Message(WM_MOUSEWHEEL, &TWinControl::WMMouseWheel);

  C.Message(WM_PAINT, &TWinControl::WMPaint);
  C.Message(WM_ERASEBKGND, &TWinControl::WMEraseBkgnd);
  C.Message(WM_COMMAND, &TWinControl::WMCommand);
  C.Message(WM_NOTIFY, &TWinControl::WMNotify);
  // Windows sends these to the parent although they concern a child; one handler finds the child
  // and hands the message to it.
  for (UINT Msg : {WM_DRAWITEM, WM_DELETEITEM, WM_COMPAREITEM, WM_HSCROLL, WM_VSCROLL, WM_CHARTOITEM, WM_VKEYTOITEM})
    C.Message(Msg, &TWinControl::WMReflected);
  C.Message(WM_MEASUREITEM, &TWinControl::WMMeasureItem);
  C.Message(WM_SIZE, &TWinControl::WMSize);
  C.Message(WM_MOVE, &TWinControl::WMMove);
  C.Message(WM_WINDOWPOSCHANGED, &TWinControl::WMWindowPosChanged);
  C.Message(WM_SETCURSOR, &TWinControl::WMSetCursor);
  C.Message(WM_CONTEXTMENU, &TWinControl::WMContextMenu);
  C.Message(WM_KEYDOWN, &TWinControl::WMKeyDown);
  C.Message(WM_SYSKEYDOWN, &TWinControl::WMSysKeyDown);
  C.Message(WM_KEYUP, &TWinControl::WMKeyUp);
  C.Message(WM_SYSKEYUP, &TWinControl::WMSysKeyUp);
  C.Message(WM_CHAR, &TWinControl::WMChar);
  C.Message(WM_NCDESTROY, &TWinControl::WMNCDestroy);
  C.Message(CN_KEYDOWN, &TWinControl::CNKeyDown);
  C.Message(CN_CHAR, &TWinControl::CNChar);
  C.Message(CN_SYSKEYDOWN, &TWinControl::CNSysKeyDown);
  C.Message(CN_SYSCHAR, &TWinControl::CNSysChar);
  C.Message(CM_ENTER, &TWinControl::CMEnter);
  C.Message(CM_EXIT, &TWinControl::CMExit);
  C.Message(CM_DIALOGKEY, &TWinControl::CMDialogKey);
  C.Message(CM_DIALOGCHAR, &TWinControl::CMDialogChar);
  C.Message(CM_FOCUSCHANGED, &TWinControl::CMFocusChanged);
  C.Message(CM_SHOWINGCHANGED, &TWinControl::CMShowingChanged);
  C.Message(CM_VISIBLECHANGED, &TWinControl::CMVisibleChanged);
  C.Message(CM_ENABLEDCHANGED, &TWinControl::CMEnabledChanged);
  C.Message(CM_COLORCHANGED, &TWinControl::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TWinControl::CMFontChanged);
  C.Message(CM_CURSORCHANGED, &TWinControl::CMCursorChanged);
  C.Message(CM_CTL3DCHANGED, &TWinControl::CMCtl3DChanged);
  C.Message(CM_PARENTCTL3DCHANGED, &TWinControl::CMParentCtl3DChanged);
  C.Message(CM_SHOWHINTCHANGED, &TWinControl::CMShowHintChanged);
  C.Message(CM_BIDIMODECHANGED, &TWinControl::CMBiDiModeChanged);
  C.Message(CM_RECREATEWND, &TWinControl::CMRecreateWnd);
  C.Message(CM_DRAG, &TWinControl::CMDrag);
}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FBrush(std::make_unique<TBrush>()), FPadding(std::make_unique<TPadding>())
{
  // The brush paints the background and must match Color. CMColorChanged keeps it so later.
  FBrush->SetColor(Color());
}

TWinControl::~TWinControl()
{
  // Goes first, so that the messages sent during destruction are not offered to hooks.
  WindowHooks().erase(this);
  Destroying();
  // The form is found by way of the parent, so the focus has to be given up before the parent is
  // let go.
  if (FParent) RemoveFocus(true);
  if (FHandle) {
    // Nothing may leave a destructor: a window that will not go is left to the system.
    try {
      DestroyWindowHandle();
    } catch (...) {
      ApplicationHandleException(this);
    }
  }
  while (!FControls.empty() || !FWinControls.empty()) {
    // Removed before it is deleted, so the child's destructor finds no parent and does not change
    // the lists being emptied. Taking the last one each time avoids shifting the others.
    TControl* Instance = Controls(ControlCount() - 1);
    Remove(Instance);
    delete Instance;
  }
  SetParent(nullptr);  // as a window control, while this still is one
}

// ---------------------------------------------------------------------------------------------------
// The window

HWND TWinControl::Handle()
{
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded()
{
  if (FHandle) return;
  // A child window is created inside its parent's window, so the chain of parents is made from the
  // top down.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
  // Starts from an empty record, so nothing the caller left in it survives. WS_VISIBLE is not
  // among the styles: the window is made hidden, and CMShowingChanged shows it when its children
  // are ready.
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    // WS_CLIPCHILDREN keeps this window from painting over its child windows, and
    // WS_EX_CONTROLPARENT lets the dialog manager look for tab stops inside it.
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  // A control being designed keeps an enabled window, so the mouse can still reach it.
  if (!ComponentState().Contains(csDesigning) && !Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  // Right to left as BiDiMode asks; a right-justified text then goes left, which is no bit.
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment() && GetControlsAlignment() == taLeftJustify) Params.ExStyle |= WS_EX_RIGHT;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking the parent for its handle makes the parent's window when there is none.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // This is the procedure for unhandled messages. CreateWnd saves it in FDefWndProc and registers
  // the class with WindowProcedure in its place.
  Params.WindowClass.lpfnWndProc = DefWindowProcW;
  Params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Without a class brush Windows erases nothing itself; WMEraseBkgnd fills the background.
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = ModuleInstance();
  Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, const wchar_t* ControlClassName)
{
  if (!ControlClassName) return;
  constexpr UINT CSOff = CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS;
  constexpr UINT CSOn = CS_VREDRAW | CS_HREDRAW;
  // GetClassInfoW overwrites the whole record, including the instance, which is put back below so
  // that the class is registered for this program.
  HINSTANCE SaveInstance = Params.WindowClass.hInstance;
  // The program's own classes are tried first, then those of the system. For a system control such
  // as the edit box, lpfnWndProc now holds that control's procedure, which then becomes
  // FDefWndProc.
  if (!GetClassInfoW(ModuleInstance(), ControlClassName, &Params.WindowClass))
    GetClassInfoW(nullptr, ControlClassName, &Params.WindowClass);
  Params.WindowClass.hInstance = SaveInstance;
  // The device context and global class bits are taken off because the result is registered as a
  // private class under the control's own name; the redraw bits repaint it whole when its size
  // changes.
  Params.WindowClass.style = (Params.WindowClass.style & ~CSOff) | CSOn;
}

void TWinControl::CreateWnd()
{
  TCreateParams Params;
  CreateParams(Params);
  // A child window cannot exist without a parent. While the owner is still being read the parent
  // may not be set yet, so the owner's window stands in; otherwise this raises.
  if (!Params.WndParent && (Params.Style & WS_CHILD)) {
    auto* OwnerWindow = dynamic_cast<TWinControl*>(Owner());
    if (OwnerWindow && Owner()->ComponentState().Contains(csReading)) Params.WndParent = OwnerWindow->Handle();
    else throw EInvalidOperation::CreateFmt(SParentRequired, {Name()});
  }
  FDefWndProc = Params.WindowClass.lpfnWndProc;
  std::wstring ClassName = ToWide(Params.WinClassName);
  WNDCLASSW Registered{};
  bool ClassRegistered = GetClassInfoW(Params.WindowClass.hInstance, ClassName.c_str(), &Registered);
  // Controls of one class share a registration, so usually nothing is done here. A class of the
  // same name with another procedure is replaced, since its windows would never reach their
  // controls.
  if (!ClassRegistered || Registered.lpfnWndProc != WindowProcedure) {
    if (ClassRegistered) UnregisterClassW(ClassName.c_str(), Params.WindowClass.hInstance);
    WNDCLASSW Class = Params.WindowClass;
    Class.lpfnWndProc = WindowProcedure;
    Class.lpszClassName = ClassName.c_str();
    Class.lpszMenuName = nullptr;
    if (!RegisterClassW(&Class)) RaiseLastOSError();
  }
  // Set right before the creation and cleared afterwards even when it fails, so the pointer cannot
  // catch the first message of some later window.
  CreationControl = this;
  {
    TScopeExit Finally([&] { CreationControl = nullptr; });
    CreateWindowHandle(Params);
  }
  if (!FHandle) RaiseLastOSError();
  // From here on the window holds the text; DestroyWnd copies it back.
  FText.clear();
  // Windows may have settled on other bounds than those asked for, so the real ones are read back.
  UpdateBounds();
  Perform(WM_SETFONT, WPARAM(Font()->Handle()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
  HWND Wnd = CreateWindowExW(Params.ExStyle, ToWide(Params.WinClassName).c_str(), ToWide(Params.Caption).c_str(),
                             Params.Style, Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent,
                             nullptr, Params.WindowClass.hInstance, Params.Param);
  if (Wnd) FHandle = Wnd;  // the window procedure set it already, unless the window never got a message
}

void TWinControl::CreateHandle()
{
  // Needed although HandleNeeded has checked: making the parent's window can make this one along
  // the way.
  if (FHandle) return;
  CreateWnd();
  // Child windows get an id for the dialog manager and WM_MEASUREITEM: their own handle, as the class
  // library gives them.
  if ((GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrW(FHandle, GWLP_ID) == 0)
    SetWindowLongPtrW(FHandle, GWLP_ID, LONG_PTR(FHandle));
  // The window goes right below the next sibling that has one, so the stacking follows
  // FWinControls, where later controls lie higher.
  if (FParent)
    SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::DestroyHandle()
{
  if (!FHandle) return;
  // The children go first, so each saves its text in DestroyWnd. Destroying this window alone
  // would take theirs along without that step.
  for (TWinControl* Control : FWinControls) Control->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd()
{
  FText = GetTextLen() < 1 ? String() : Text();  // the window's text lives on without it
  FreeDeviceContexts();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle()
{
  HWND Wnd = FHandle;
  // While this flag is set, WMWindowPosChanged does not read the bounds back, so the control keeps
  // the ones it had.
  FControlState.Include(csDestroyingHandle);
  BOOL Done = DestroyWindow(Wnd);
  // Taken at once, before another system call can overwrite it.
  DWORD Error = Done ? 0 : GetLastError();
  FControlState.Exclude(csDestroyingHandle);
  if (FHandle) {  // WM_NCDESTROY did not come
    RemovePropW(FHandle, MAKEINTATOM(ControlAtom()));
    FHandle = nullptr;
    FShowing = false;
  }
  if (!Done && IsWindow(Wnd)) RaiseLastOSError(Error);  // a window already gone is no failure
}

void TWinControl::WMNCDestroy(TMessage& Message)
{
  // The inherited handling comes first because it passes the message to the window's old
  // procedure, which needs FHandle.
  InheritedMessage(Message);
  RemovePropW(FHandle, MAKEINTATOM(ControlAtom()));
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::RecreateWnd()
{
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&)
{
  // Destroying the window loses the focus, so it is noted beforehand and given to the new window.
  bool WasFocused = Focused();
  DestroyHandle();
  // Makes a new window when the control is to be shown; otherwise one is made when it is next
  // needed.
  UpdateControlState();
  if (WasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value)
{
  if (FParent || FParentWindow == Value) return;
  // Between two foreign parents the existing window is just moved. When one side is null the
  // window has to go, as it was created for the other situation.
  if (FHandle && FParentWindow && Value) {
    FParentWindow = Value;
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
    FParentWindow = Value;
  }
  UpdateControlState();
}

void TWinControl::MainWndProc(TMessage& Message)
{
  try {
    // FWindowProc sees only what no hook has taken.
    if (!RunWindowHooks(this, Message)) FWindowProc(Message);
  } catch (...) {
    // Windows code lies between here and whoever dispatched the message: nothing may unwind through it.
    ApplicationHandleException(this);
  }
  FreeDeviceContexts();
}

void TWinControl::WndProc(TMessage& Message)
{
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      IParentForm* Form = FindParentForm(this);
      // False from the form means that this control is not to take the focus, and the message goes
      // no further.
      if (Form && !Form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST: {
      TControl::WndProc(Message);
      // The transparent parts of a window still belong to it where a graphic child lies.
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(LParamToPoint(Message.LParam)), false))
        Message.Result = HTCLIENT;
      return;
    }
    case WM_CANCELMODE:
      // A graphic child has no window, so its mouse capture is held by this one. The cancel has to
      // be handed on, or the child would go on believing that it holds the mouse.
      if (GetCapture() == FHandle && GetCaptureControl() && GetCaptureControl()->Parent() == this)
        GetCaptureControl()->Perform(WM_CANCELMODE, 0, 0);
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        TWMMouse Mouse;
        // The two records are views of the same message, and copying the bytes changes the type
        // without aliasing trouble. The result has to be copied back by hand.
        std::memcpy(&Mouse, &Message, sizeof Mouse);
        if (IsControlMouseMsg(Mouse)) {
          Message.Result = Mouse.Result;
          // IsControlMouseMsg may have run code that destroyed the window.
          if (Message.Result == 0 && FHandle) DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
        // Keys are dropped while the control is being dragged.
        if (Dragging()) return;
      }
      break;
  }
  TControl::WndProc(Message);
}

LRESULT TWinControl::CallDefWndProc(TMessage& Message)
{
  // FDefWndProc is null until CreateWnd has run.
  return CallWindowProcW(FDefWndProc ? FDefWndProc : DefWindowProcW, FHandle, Message.Msg, Message.WParam,
                         Message.LParam);
}

void TWinControl::DefaultHandler(TMessage& Message)
{
  if (Message.Msg == CM_CHILDKEY) {
    // A key its control did not take is asked of the control's parents in turn.
    if (FParent) Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Without a window there is no procedure to call.
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
    // The child that asks paints in its control's colours; a window that is no control's gets the default.
    HWND Child = reinterpret_cast<HWND>(Message.LParam);
    if (FindControl(Child)) {
      // Adding CN_BASE turns the parent's WM_CTLCOLOR message into the CN_ one that the child
      // answers in the branch below.
      Message.Result = SendMessageW(Child, CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  } else if (Message.Msg >= CN_CTLCOLORMSGBOX && Message.Msg <= CN_CTLCOLORSTATIC) {
    HDC DC = reinterpret_cast<HDC>(Message.WParam);
    // The child answers for itself: it sets its text and background colours in the DC and returns
    // the brush for the background. The brush stays the property of FBrush, and Windows does not
    // delete it.
    SetTextColor(DC, COLORREF(ColorToRGB(Font()->Color())));
    SetBkColor(DC, COLORREF(ColorToRGB(FBrush->Color())));
    Message.Result = LRESULT(FBrush->Handle());
    return;
  }
  Message.Result = CallDefWndProc(Message);
}

// ---------------------------------------------------------------------------------------------------
// The controls inside

TControl* TWinControl::Controls(Integer Index) const
{
  Integer N = Integer(FControls.size());
  // Graphic controls are numbered first, then the window controls. With two graphic and three
  // window controls, index 3 is the second window control.
  if (Index < 0 || Index >= ControlCount()) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  return Index < N ? FControls[size_t(Index)] : FWinControls[size_t(Index - N)];
}

void TWinControl::Insert(TControl* AControl)
{
  if (!AControl) return;
  if (auto* Window = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(Window);
    // The tab list starts in the order of insertion and is rearranged separately from the stacking
    // order in FWinControls.
    FTabList.push_back(Window);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
}

void TWinControl::Remove(TControl* AControl)
{
  // Both lists: a control leaving from its destructor may no longer know that it had a window.
  std::erase(FControls, AControl);
  std::erase_if(FWinControls, [AControl](TWinControl* C) { return static_cast<TControl*>(C) == AControl; });
  std::erase_if(FTabList, [AControl](TWinControl* C) { return static_cast<TControl*>(C) == AControl; });
  AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl)
{
  // Asked before anything has changed, so a refusal that raises leaves both controls as they were.
  AControl->ValidateContainer(this);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), TRUE);
  Insert(AControl);
  // A control that is being read gets these steps at the end of its loading: ReadState sends the
  // 3D change, follows the double buffering and updates the showing state.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    // The window is made after the inherited settings have arrived, so it starts with the right
    // colour and font. A graphic control has nothing to create and only marks its area for
    // painting.
    if (auto* Window = dynamic_cast<TWinControl*>(AControl)) {
      AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      Window->FollowParentDoubleBuffered();
      Window->UpdateControlState();
    } else if (HandleAllocated()) {
      AControl->Invalidate();
    }
    // Passing the new control puts it ahead of others with the same alignment and edge.
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl)
{
  // The reverse of InsertControl: this notice goes out while the control is still inside, and the
  // list change follows when it is out.
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), FALSE);
  if (auto* Window = dynamic_cast<TWinControl*>(AControl)) {
    // Both steps need the control still in place, since the form is found through the chain of
    // parents.
    Window->RemoveFocus(true);
    Window->DestroyHandle();
  } else if (HandleAllocated()) {
    // A graphic control leaves its picture on this window, so the area it covered has to be
    // painted again.
    AControl->InvalidateControl(AControl->FVisible, false);
  }
  Remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), FALSE);
  // Comes after the removal, so the aligned controls fill the space that is now free.
  Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
  // The walk begins at the control itself, so a control contains itself. Null gives false.
  for (; Control; Control = Control->Parent())
    if (Control == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls)
{
  auto Hit = [&](TControl* Control) {
    // The point is turned into the control's own coordinates, as ClientRect starts at its corner.
    TPoint P{Pos.X - Control->FLeft, Pos.Y - Control->FTop};
    if (!PtInRect(Control->ClientRect(), P)) return false;
    // A control being designed can be hit although it is hidden or disabled, unless
    // csNoDesignVisible hides it. At run time CM_HITTEST has the last word, so a control can
    // exclude parts of its rectangle.
    if (Control->ComponentState().Contains(csDesigning))
      return Control->FVisible || !Control->FControlStyle.Contains(csNoDesignVisible);
    return Control->FVisible && (Control->Enabled() || AllowDisabled) &&
           Control->Perform(CM_HITTEST, 0, PointToLParam(P)) != 0;
  };
  // Window controls cover the graphic ones, so they are tried first. Both lists are walked from
  // the end, where the topmost control is.
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
      if (Hit(*It)) return *It;
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (Hit(*It)) return *It;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message)
{
  for (Integer I = 0; I < ControlCount(); ++I) {
    Controls(I)->WindowProc()(Message);
    // The first child that sets a result ends the round. CMDialogKey relies on this: the key goes
    // to the one that takes it.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg)
{
  TMessage Message{Msg, 0, 0, 0};
  Broadcast(Message);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Control = Controls(I);
    if (Control->Owner() == Root) Proc(Control);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order)
{
  if (auto* Control = dynamic_cast<TControl*>(Child)) Control->SetZOrderPosition(Order);
}

void TWinControl::ReadState(TReader* Reader)
{
  // Alignment waits until all the children are read, or the early ones would be laid out against
  // siblings that are not there yet.
  DisableAlign();
  {
    TScopeExit Finally([&] { EnableAlign(); });
    TControl::ReadState(Reader);
  }
  // The stored tab orders refer to places among the siblings, so they can be applied only when all
  // of these exist.
  FixupTabList();
  if (FParent) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  FollowParentDoubleBuffered();
  UpdateControlState();
}

// ---------------------------------------------------------------------------------------------------
// Showing

void TWinControl::UpdateControlState()
{
  TWinControl* Control = this;
  while (Control->FParent) {
    Control = Control->FParent;
    // Nothing inside a hidden parent needs showing yet; UpdateShowing on that parent reaches this
    // control later.
    if (!Control->Showing()) return;
  }
  // A chain that ends neither in a form nor in a foreign parent window has no place for a window.
  if (dynamic_cast<IParentForm*>(Control) || Control->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing()
{
  bool ShowControl = (FVisible || (ComponentState().Contains(csDesigning) &&
                                   !FControlStyle.Contains(csNoDesignVisible))) &&
                     !FControlState.Contains(csReadingState);
  if (ShowControl) {
    // This is where windows are made on demand. The children are done before this control is
    // shown, so it appears complete.
    if (!FHandle) CreateHandle();
    std::vector<TWinControl*> Children = FWinControls;  // a child's showing may change the list
    for (TWinControl* Child : Children) Child->UpdateShowing();
  }
  if (FHandle && FShowing != ShowControl) {
    FShowing = ShowControl;
    // If a handler raises, the flag goes back to its old value, so the next UpdateShowing tries
    // the change again.
    TScopeExit Undo([&] { FShowing = !ShowControl; });
    Perform(CM_SHOWINGCHANGED, 0, 0);
    Undo.Dismiss();
  }
}

void TWinControl::CMShowingChanged(TMessage&)
{
  constexpr UINT Flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Changes visibility alone: size, place, order and activation stay as they are.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, Flags | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&)
{
  // A hidden control must not keep the focus, so the form moves it away before the window is
  // hidden.
  if (!FVisible && FParent) RemoveFocus(false);
  if (!ComponentState().Contains(csDesigning) || FControlStyle.Contains(csNoDesignVisible)) UpdateControlState();
}

void TWinControl::ShowControl(TControl*)
{
  if (FParent) FParent->ShowControl(this);
}

HWND TWinControl::PrecedingWindow(TWinControl* Control) const
{
  auto It = std::find(FWinControls.begin(), FWinControls.end(), Control);
  // Later in the list means higher on the screen, so the nearest later sibling with a window is
  // the one to go below. Without such a sibling the control goes on top.
  if (It != FWinControls.end())
    for (++It; It != FWinControls.end(); ++It)
      if ((*It)->FHandle) return (*It)->FHandle;
  return HWND_TOP;
}

void TWinControl::RemoveFocus(bool Removing)
{
  if (IParentForm* Form = FindParentForm(this)) Form->DefocusControl(this, Removing);
}

void TWinControl::CMEnabledChanged(TMessage&)
{
  if (!Enabled() && FParent) RemoveFocus(false);
  // A control being designed keeps its window enabled, as in CreateParams.
  if (FHandle && !ComponentState().Contains(csDesigning)) EnableWindow(FHandle, Enabled());
}

void TWinControl::CMColorChanged(TMessage& Message)
{
  // The brush is changed before anything is told of the new colour, so a repaint that follows uses
  // it.
  FBrush->SetColor(Color());
  NotifyControls(CM_PARENTCOLORCHANGED);
  InheritedMessage(Message);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // The last argument 0 asks for no immediate redraw. The children that follow this font are told
  // afterwards.
  if (FHandle) Perform(WM_SETFONT, WPARAM(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMBiDiModeChanged(TMessage& Message)
{
  InheritedMessage(Message);
  RecreateWnd();  // the window's extended styles say it
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

// Later versions' kept properties

void TWinControl::SetHelpKeyword(const String& Value)
{
  FHelpKeyword = Value;
  // Clearing the keyword leaves the help type as it is.
  if (!Value.empty()) FHelpType = htKeyword;
}

void TWinControl::SetDoubleBuffered(bool Value)
{
  // An explicit value cuts the link to the parent even when it equals the current one. The
  // children that still follow take the new value below, and theirs in turn.
  FParentDoubleBuffered = false;
  if (Value == FDoubleBuffered) return;
  FDoubleBuffered = Value;
  for (TWinControl* Child : FWinControls) Child->FollowParentDoubleBuffered();
}

void TWinControl::SetParentDoubleBuffered(bool Value)
{
  if (Value == FParentDoubleBuffered) return;
  FParentDoubleBuffered = Value;
  FollowParentDoubleBuffered();
}

void TWinControl::FollowParentDoubleBuffered()
{
  if (!FParentDoubleBuffered || !FParent || ComponentState().Contains(csReading)) return;
  SetDoubleBuffered(FParent->FDoubleBuffered);
  // SetDoubleBuffered has just cleared the flag, so it is set again, or the control would follow
  // its parent only once.
  FParentDoubleBuffered = true;
}

void TWinControl::SetBevelWidth(Integer Value)
{
  // Refused before it is stored, so FBevelWidth keeps its last valid value.
  if (Value < 1) throw EInvalidOperation(Format(SInvalidBevelWidth, {Value}));
  FBevelWidth = Value;
}

// Windows sends the wheel to the focused window and passes a turn its window procedure leaves on to the
// parent window: the controls are offered it once, on its way in, not again at each parent.
void TWinControl::WMMouseWheel(TMessage& Message)
{
  static bool Offered = false;
  if (Offered || ComponentState().Contains(csDesigning)) {
    InheritedMessage(Message);
    return;
  }
  Offered = true;
  // The destructor resets the flag on each way out, an exception included; left set, it would
  // switch the wheel handling off for all controls.
  struct TDone {
    ~TDone() { Offered = false; }
  } Done;
  const TShiftState Shift = KeysToShiftState(Word(Message.WParam));
  // The high word, the wheel's turn, is kept and the low word is replaced by the shift state. For
  // 0x00780008, a turn of 120 with Ctrl held, 0x00780000 stays and the shift bits are added.
  TMessage Wheel{CM_MOUSEWHEEL, (Message.WParam & 0xFFFF0000) | Shift.Bits(), Message.LParam, 0};
  MouseWheelHandler(Wheel);
  if (Wheel.Result) Message.Result = Wheel.Result;
  else InheritedMessage(Message);
}

void TWinControl::CMCursorChanged(TMessage&)
{
  if (GetCapture() || !FHandle) return;
  // The cursor is changed at once only when the mouse is over this very control. Otherwise the
  // next WM_SETCURSOR shows it.
  if (FindDragTarget(CursorPos(), false) == this) Perform(WM_SETCURSOR, WPARAM(FHandle), HTCLIENT);
}

void TWinControl::SetCtl3D(bool Value)
{
  // An unchanged value leaves ParentCtl3D alone; a real change cuts the link to the parent.
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value)
{
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage& Message)
{
  if (!FParentCtl3D) return;
  // With a nonzero WParam the new value travels in LParam; otherwise it is read from the parent.
  if (Message.WParam) SetCtl3D(Message.LParam != 0);
  else if (FParent) SetCtl3D(FParent->FCtl3D);
  // SetCtl3D clears this flag when the value changes, and here the control is still following its
  // parent.
  FParentCtl3D = true;
}

// ---------------------------------------------------------------------------------------------------
// Bounds and alignment

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  // The limits are applied before the comparison, so a request that they bring back to the current
  // bounds does nothing.
  if (!ComponentState().Contains(csLoading)) Constraints()->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !IsIconic(FHandle)) {
    // The fields are not set here. SetWindowPos brings WM_WINDOWPOSCHANGED, whose handler reads
    // back the bounds that Windows settled on.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FHandle) {  // minimized: the bounds it returns to
      WINDOWPLACEMENT Placement{};
      Placement.length = sizeof Placement;
      GetWindowPlacement(FHandle, &Placement);
      Placement.rcNormalPosition = RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
      SetWindowPlacement(FHandle, &Placement);
    }
  }
  BoundsChanged();
  RequestAlign();
}

void TWinControl::UpdateBounds()
{
  RECT R{};
  // The rectangle of a minimized window is that of its icon, so the bounds it will return to are
  // used.
  if (IsIconic(FHandle)) {
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof Placement;
    GetWindowPlacement(FHandle, &Placement);
    R = Placement.rcNormalPosition;
  } else {
    GetWindowRect(FHandle, &R);
  }
  // The rectangle is in screen coordinates, but a child's place counts from its parent's client
  // area. With that area at 100, 100, a rectangle from 150, 120 to 250, 160 gives Left 50, Top 20,
  // Width 100 and Height 40.
  if (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) {
    if (HWND ParentHandle = GetParent(FHandle)) MapWindowPoints(nullptr, ParentHandle, reinterpret_cast<POINT*>(&R), 2);
  }
  FLeft = R.left;
  FTop = R.top;
  FWidth = R.right - R.left;
  FHeight = R.bottom - R.top;
}

TRect TWinControl::ClientRect()
{
  RECT R{};
  ::GetClientRect(Handle(), &R);
  return Rect(R.left, R.top, R.right, R.bottom);
}

TPoint TWinControl::ClientOrigin()
{
  POINT P{0, 0};
  ::ClientToScreen(Handle(), &P);
  return {P.x, P.y};
}

void TWinControl::WMSize(TWMSize& Message)
{
  // The bounds are read first, so that the inherited handlers, the alignment and Resize all see
  // the new size.
  UpdateBounds();
  InheritedMessage(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TWMMove& Message)
{
  InheritedMessage(Message);
  UpdateBounds();
}

void TWinControl::InvalidateFrame()
{
  // One pixel more on each side: a control at 10, 10 of 100 by 20 gives 9, 9 to 111, 31. FParent
  // must be set, which the Framed test in WMWindowPosChanged ensures.
  RECT R{FLeft - 1, FTop - 1, FLeft + FWidth + 1, FTop + FHeight + 1};
  InvalidateRect(FParent->FHandle, &R, TRUE);
}

void TWinControl::WMWindowPosChanged(TWMWindowPosChanged& Message)
{
  // The frame a 3D parent draws around this window goes with it.
  bool Framed = FCtl3D && FControlStyle.Contains(csFramed) && FParent && FParent->FHandle &&
                !(Message.WindowPos->flags & SWP_NOREDRAW);
  bool Moved = !(Message.WindowPos->flags & SWP_NOMOVE) && IsWindowVisible(FHandle);
  bool Sized = !(Message.WindowPos->flags & SWP_NOSIZE) && IsWindowVisible(FHandle);
  // FLeft and the others still hold the old place here, so this clears the old frame. The second
  // call, after UpdateBounds, draws the new one.
  if (Framed && (Moved || Sized)) InvalidateFrame();
  // When the window is being destroyed its last position is of no interest, and the control keeps
  // its bounds for a new window.
  if (!FControlState.Contains(csDestroyingHandle)) UpdateBounds();
  InheritedMessage(Message);
  if (Framed && ((Moved || Sized) || (Message.WindowPos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))))
    InvalidateFrame();
}

void TWinControl::EnableAlign()
{
  // Must pair with DisableAlign. Requests made in between are remembered by csAlignmentNeeded and
  // answered by one Realign at level zero.
  --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AlignControl(TControl* AControl)
{
  // Without a window there is no client area to align in; a control being destroyed does not
  // bother with it.
  if (!FHandle || ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  // Moving the children asks for alignment again, which at this level only sets the flag. The flag
  // is cleared before EnableAlign, or each pass would start another one.
  TScopeExit Finally([&] {
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
  });
  TRect R = ClientRect();
  AlignControls(AControl, R);
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
  // Each kind in turn: the top bars, the bottom ones, the left, the right, and the client control in what
  // is left. Bars of one kind keep their order on the edge they stand on; the control that changed goes
  // first among its kind.
  auto InsertBefore = [](TControl* C1, TControl* C2, TAlign AAlign) {
    switch (AAlign) {
      case alTop: return C1->FTop < C2->FTop;
      case alBottom: return C1->FTop + C1->FHeight > C2->FTop + C2->FHeight;
      case alLeft: return C1->FLeft < C2->FLeft;
      case alRight: return C1->FLeft + C1->FWidth > C2->FLeft + C2->FWidth;
      default: return false;
    }
  };
  // Places one control and takes its strip off Rect, so the next gets what is left. In 300 by 200,
  // a top bar 30 high gets 0, 0, 300, 30; a left one 80 wide then gets 0, 30, 80, 170; and the
  // client control gets 80, 30, 220, 170. When the space has gone negative a control keeps its own
  // size.
  auto DoPosition = [&Rect](TControl* Control, TAlign AAlign) {
    Integer NewWidth = Rect.Right - Rect.Left;
    if (NewWidth < 0 || AAlign == alLeft || AAlign == alRight) NewWidth = Control->FWidth;
    Integer NewHeight = Rect.Bottom - Rect.Top;
    if (NewHeight < 0 || AAlign == alTop || AAlign == alBottom) NewHeight = Control->FHeight;
    Integer NewLeft = Rect.Left, NewTop = Rect.Top;
    switch (AAlign) {
      case alTop: Rect.Top += NewHeight; break;
      case alBottom:
        Rect.Bottom -= NewHeight;
        NewTop = Rect.Bottom;
        break;
      case alLeft: Rect.Left += NewWidth; break;
      case alRight:
        Rect.Right -= NewWidth;
        NewLeft = Rect.Right;
        break;
      default: break;
    }
    Control->SetBounds(NewLeft, NewTop, NewWidth, NewHeight);
  };
  bool Designing = ComponentState().Contains(csDesigning);
  std::vector<TControl*> AlignList;
  for (TAlign AAlign : {alTop, alBottom, alLeft, alRight, alClient}) {
    AlignList.clear();
    // Put in before the others. A control goes ahead of it only with an edge strictly nearer the
    // side, so the changed control wins a tie.
    if (AControl && AControl->FAlign == AAlign && (Designing || AControl->FVisible)) AlignList.push_back(AControl);
    for (Integer I = 0; I < ControlCount(); ++I) {
      TControl* Control = Controls(I);
      if (Control == AControl || Control->FAlign != AAlign) continue;
      if (!Control->ComponentState().Contains(csDesigning) && !Control->FVisible) continue;
      // Insertion into a sorted list: the control goes before the first one that stands farther
      // in, and equal ones keep the order of the children.
      size_t J = 0;
      while (J < AlignList.size() && !InsertBefore(Control, AlignList[J], AAlign)) ++J;
      AlignList.insert(AlignList.begin() + std::ptrdiff_t(J), Control);
    }
    for (TControl* Control : AlignList) {
      Control->FControlState.Include(csAligning);
      TScopeExit Finally([&] { Control->FControlState.Exclude(csAligning); });
      DoPosition(Control, AAlign);
    }
  }
  // The anchored controls keep their distances to the edges of the whole client area.
  TRect Client = ClientRect();
  // ClientRect is asked anew because Rect has shrunk to what the aligned controls left over.
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->AnchorTo({Client.Right, Client.Bottom});
}

void TWinControl::DefineProperties(TFiler* Filer)
{
  TControl::DefineProperties(Filer);
  bool Anchored = false;
  // Stops at the first anchored child; one is enough to need the design size.
  for (Integer I = 0; I < ControlCount() && !Anchored; ++I) Anchored = Controls(I)->IsAnchored();
  auto* Ancestor = dynamic_cast<TWinControl*>(Filer->Ancestor());
  // With a window, the present client size is written; without one, the size that was read.
  TPoint Size = FDesignSize;
  if (HandleAllocated()) {
    TRect Client = ClientRect();
    Size = {Client.Right, Client.Bottom};
  }
  // Written only when a design size was read before, some child is anchored, and the ancestor, if
  // any, has another size. Reading and writing use the same form: a list of two integers.
  Filer->DefineProperty(
      "DesignSize",
      [this](TReader& Reader) {
        Reader.ReadListBegin();
        Integer X = Reader.ReadInteger();
        Integer Y = Reader.ReadInteger();
        Reader.ReadListEnd();
        FDesignSize = {X, Y};
        FDesignSizeRead = true;
      },
      [Size](TWriter& Writer) {
        Writer.WriteListBegin();
        Writer.WriteInteger(Size.X);
        Writer.WriteInteger(Size.Y);
        Writer.WriteListEnd();
      },
      FDesignSizeRead && Anchored &&
          (!Ancestor || Ancestor->FDesignSize.X != Size.X || Ancestor->FDesignSize.Y != Size.Y));
}

void TWinControl::ScaleBy(Integer M, Integer D)
{
  constexpr UINT Flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // The window is hidden while its contents change size, so the steps are not seen. It is shown
  // again even when the scaling raises.
  bool IsVisible = FHandle && IsWindowVisible(FHandle);
  if (IsVisible) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, Flags | SWP_HIDEWINDOW);
  TScopeExit Finally([&] { if (IsVisible) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, Flags | SWP_SHOWWINDOW); });
  ChangeScale(M, D);
}

void TWinControl::ChangeScale(Integer M, Integer D)
{
  // Held until the children and this control are both scaled; aligning halfway would mix old and
  // new sizes.
  DisableAlign();
  TScopeExit Finally([&] { EnableAlign(); });
  // The anchored controls' rules are measured against the design size at the new scale.
  if (M != D) FDesignSize = {MulDiv(FDesignSize.X, M, D), MulDiv(FDesignSize.Y, M, D)};
  ScaleControls(M, D);
  TControl::ChangeScale(M, D);
}

void TWinControl::ScaleControls(Integer M, Integer D)
{
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->ChangeScale(M, D);
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY)
{
  bool IsVisible = FHandle && IsWindowVisible(FHandle);
  if (IsVisible) ScrollWindow(FHandle, DeltaX, DeltaY, nullptr, nullptr);  // moves the child windows too
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Control = Controls(I);
    auto* Window = dynamic_cast<TWinControl*>(Control);
    // These have no window for ScrollWindow to move, so their fields are changed directly. A child
    // with a window takes its new bounds from the messages that the move brings.
    if (!Window || !Window->FHandle) {
      Control->FLeft += DeltaX;
      Control->FTop += DeltaY;
    } else if (!IsVisible) {
      // Nothing was scrolled in a hidden parent, so the child windows are moved one by one.
      SetWindowPos(Window->FHandle, nullptr, Window->FLeft + DeltaX, Window->FTop + DeltaY, Window->FWidth,
                   Window->FHeight, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Control->UpdateAnchorRules();  // the anchors keep the scrolled place, which the alignment below would undo
  }
  Realign();
}

void TWinControl::SetZOrder(bool TopMost)
{
  if (!FParent) return;
  // Positions count over all the children, the graphic ones first. With two graphic and three
  // window controls, the top is 2 + 2 = 4 and the bottom is 0 + 2 = 2.
  Integer N = TopMost ? Integer(FParent->FWinControls.size()) - 1 : 0;
  SetZOrderPosition(N + Integer(FParent->FControls.size()));
}

void TWinControl::SetZOrderPosition(Integer Position)
{
  if (!FParent) return;
  Position -= Integer(FParent->FControls.size());
  auto& List = FParent->FWinControls;
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return;
  Integer I = Integer(It - List.begin());
  // The graphic controls were taken off above, so this is an index into the window controls alone,
  // and a value out of range goes to the nearest end. Index 0 is the bottom.
  Position = std::clamp(Position, 0, Integer(List.size()) - 1);
  if (Position != I) {
    List.erase(It);
    List.insert(List.begin() + Position, this);
  }
  if (!FHandle) return;
  HWND After;
  if (Position == 0) After = HWND_BOTTOM;
  else if (Position == Integer(List.size()) - 1) After = HWND_TOP;
  else if (Position > I) After = List[size_t(Position + 1)]->FHandle;
  else if (Position < I) After = List[size_t(Position)]->FHandle;
  else return;
  // After is the window this one goes below; a sibling without a window yet puts it on top.
  SetWindowPos(FHandle, After ? After : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------------------------------------------
// Focus and the tab order

SmallInt TWinControl::TabOrder() const
{
  // Without a parent there is no tab list, and -1 is the answer; UpdateTabOrder does nothing in
  // that case.
  if (!FParent) return -1;
  auto& List = FParent->FTabList;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? SmallInt(-1) : SmallInt(It - List.begin());
}

void TWinControl::SetTabOrder(SmallInt Value)
{
  // The siblings may not exist yet while the properties are read, so the value is kept and
  // FixupTabList applies it.
  if (FControlState.Contains(csReadingState)) FTabOrder = Value;
  else UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(SmallInt Value)
{
  SmallInt CurIndex = TabOrder();
  if (CurIndex < 0) return;
  auto& List = FParent->FTabList;
  // With four controls, 9 becomes 3. The target holds for the list after the erase: in A, B, C, D,
  // moving D to 1 gives A, D, B, C.
  Integer Target = std::clamp<Integer>(Value, 0, Integer(List.size()) - 1);
  if (Target == CurIndex) return;
  List.erase(List.begin() + CurIndex);
  List.insert(List.begin() + Target, this);
}

void TWinControl::FixupTabList()
{
  // The stored tab orders, applied from the lowest so that each lands where it was written.
  std::vector<TWinControl*> Ordered(FWinControls.size(), nullptr);
  for (TWinControl* Control : FWinControls) {
    // Each stored order claims a slot. When two controls store the same one, the first keeps it;
    // the second, like one with an order out of range, stays wherever the others leave it.
    Integer J = Control->FTabOrder;
    if (J >= 0 && J < Integer(Ordered.size()) && !Ordered[size_t(J)]) Ordered[size_t(J)] = Control;
  }
  for (size_t I = 0; I < Ordered.size(); ++I)
    if (Ordered[I]) Ordered[I]->UpdateTabOrder(SmallInt(I));
}

void TWinControl::SetTabStop(bool Value)
{
  if (FTabStop == Value) return;
  FTabStop = Value;
  // A live window has its style changed in place, so it need not be made again.
  if (FHandle) {
    LONG Style = GetWindowLongW(FHandle, GWL_STYLE);
    SetWindowLongW(FHandle, GWL_STYLE, Value ? (Style | WS_TABSTOP) : (Style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
  for (TWinControl* Control : FTabList) {
    // Each control is followed by the controls inside it, so the list runs in the order in which
    // Tab goes through nested containers.
    List.push_back(Control);
    Control->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent)
{
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  Integer Count = Integer(List.size());
  auto Found = std::find(List.begin(), List.end(), CurControl);
  // When the starting control is not in the list, the search begins one step outside it: forwards
  // from the last index, so the first step wraps to 0, and backwards from 0, so it wraps to the
  // last.
  Integer StartIndex = Found == List.end() ? (GoForward ? Count - 1 : 0) : Integer(Found - List.begin());
  Integer I = StartIndex;
  do {
    if (GoForward) {
      if (++I == Count) I = 0;
    } else {
      if (I == 0) I = Count;
      --I;
    }
    TWinControl* Control = List[size_t(I)];
    // CheckParent leaves out controls nested deeper than one level. The starting control is tried
    // last, so it is returned when it is the only one that fits.
    if (Control->CanFocus() && (!CheckTabStop || Control->FTabStop) && (!CheckParent || Control->FParent == this))
      return Control;
  } while (I != StartIndex);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
  // Without the tab stop check the search stays among the direct children, which suits moving
  // within one group.
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) Next->SetFocus();
}

void TWinControl::SetFocus()
{
  if (IParentForm* Form = FindParentForm(this)) {
    // The form does the focusing, as it keeps track of its active control.
    Form->FocusControl(this);
    return;
  }
  // A control inside a window that is no control's (ParentWindow) takes the focus itself.
  TWinControl* Top = this;
  while (Top->FParent) Top = Top->FParent;
  if (!Top->FParentWindow) throw EInvalidOperation::CreateFmt(SParentRequired, {Name()});
  ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const
{
  TWinControl* Form = FindParentFormControl(this);
  if (!Form) return false;
  // All controls from this one up to the form must be visible and enabled. The form itself is not
  // tested.
  for (const TWinControl* Control = this; Control != Form; Control = Control->FParent)
    if (!Control->FVisible || !Control->Enabled()) return false;
  return true;
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
void TWinControl::DoEnter() { FOnEnter(this); }
void TWinControl::DoExit() { FOnExit(this); }
void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

// ---------------------------------------------------------------------------------------------------
// Keys

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { FOnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(Word& Key, TShiftState Shift) { FOnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(Char& Key) { FOnKeyPress(this, Key); }

bool TWinControl::DoKeyDown(TWMKey& Message)
{
  TWinControl* Form = FindParentFormControl(this);
  // With KeyPreview on, the form sees the key before the control. Message is passed by reference,
  // so a key that the form changed reaches the control changed. The test for the form itself stops
  // the call from repeating without end.
  if (Form && Form != this && FindParentForm(this)->KeyPreview() && Form->DoKeyDown(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(Message.CharCode, KeyDataToShiftState(Message.KeyData));
    // The handler gets CharCode by reference and sets it to 0 to swallow the key. Otherwise the
    // key goes on, perhaps changed.
    if (Message.CharCode == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message)
{
  TWinControl* Form = FindParentFormControl(this);
  if (Form && Form != this && FindParentForm(this)->KeyPreview() && Form->DoKeyUp(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(Message.CharCode, KeyDataToShiftState(Message.KeyData));
    if (Message.CharCode == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message)
{
  TWinControl* Form = FindParentFormControl(this);
  if (Form && Form != this && FindParentForm(this)->KeyPreview() && Form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char Key;
    // A character that cannot be expressed as Char skips the event and goes on to the window as it
    // came.
    if (!ControlsDetail::KeyCharFromWide(Message.CharCode, Key)) return false;
    KeyPress(Key);
    // Written back so that a character the handler replaced is the one the window receives.
    Message.CharCode = ControlsDetail::KeyCharToWide(Key);
    if (Key == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TWMKey& Message)
{
  // A key that was taken never reaches the window's own procedure.
  if (!DoKeyDown(Message)) InheritedMessage(Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message)
{
  if (!DoKeyDown(Message)) InheritedMessage(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message)
{
  if (!DoKeyUp(Message)) InheritedMessage(Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message)
{
  if (!DoKeyUp(Message)) InheritedMessage(Message);
}

void TWinControl::WMChar(TWMKey& Message)
{
  if (!DoKeyPress(Message)) InheritedMessage(Message);
}

void TWinControl::CNKeyDown(TWMKey& Message)
{
  // A dialog key the control does not want goes to its form (Tab moves the focus, Enter and Escape press
  // the default and cancel buttons); Result 1 means it was taken and is not translated.
  Message.Result = 1;
  // A shortcut goes to the menus first, on a designed form too: there only the application's main menu
  // takes it, so the environment's commands (save, run) work while the user designs.
  if (MenuHooks.IsMenuKey && MenuHooks.IsMenuKey(this, Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    // The key is first offered to this control and then to its parents in turn, by way of
    // DefaultHandler.
    TCMChildKey ChildKey{CM_CHILDKEY, 0, Message.CharCode, 0, 0, this, 0};
    if (Perform(ChildKey) != 0) return;
    // The mask holds the answer to WM_GETDLGCODE by which a control says that it wants this kind
    // of key. It stays 0 for ordinary keys, which never go to the form from here.
    LRESULT Mask = 0;
    switch (Message.CharCode) {
      case VK_TAB: Mask = DLGC_WANTTAB; break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: Mask = DLGC_WANTARROWS; break;
      case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
      default: break;
    }
    // The control can claim the key in either of two ways. A control that answers
    // DLGC_WANTALLKEYS, for instance, keeps Enter, and the form's default button is not pressed.
    if (Mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode, Message.KeyData) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & Mask) == 0) {
      TWinControl* Form = FindParentFormControl(this);
      if (Form && Form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) return;
    }
  }
  // Not taken: the key goes on to be translated and dispatched as usual.
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& Message)
{
  // An Alt shortcut of a menu item; Result 1 means it was taken.
  Message.Result = MenuHooks.IsMenuKey && MenuHooks.IsMenuKey(this, Message);
}

void TWinControl::WMContextMenu(TWMContextMenu& Message)
{
  // The popup menu of the control under the mouse (a graphic control of this one, else this one); without
  // one the window's own handling sends the message on to the parent.
  // First its OnContextPopup, which may take the click.
  if (!ComponentState().Contains(csDesigning)) {
    TPoint Pos{Message.XPos, Message.YPos};
    // The keyboard gives -1, -1 in place of a position. No child is looked up then, and the pair
    // is passed on unconverted, so a handler can recognise it.
    const bool FromKeyboard = Pos.X == -1 && Pos.Y == -1;
    TControl* Control = FromKeyboard ? nullptr : ControlAtPos(ScreenToClient(Pos), false);
    bool Handled = false;
    TControl* Target = Control ? Control : this;
    Target->DoContextPopup(FromKeyboard ? Pos : Target->ScreenToClient(Pos), Handled);
    // The graphic control's menu is tried first, then this control's own. An event handler that
    // took the click stops both.
    if (Handled || (MenuHooks.ContextPopup && ((Control && MenuHooks.ContextPopup(Control, Pos)) ||
                                               MenuHooks.ContextPopup(this, Pos)))) {
      Message.Result = 1;
      return;
    }
  }
  InheritedMessage(Message);
}

void TWinControl::CNChar(TWMKey& Message)
{
  Message.Result = 0;
  if (ComponentState().Contains(csDesigning)) return;
  // A control that wants characters, such as an edit box, gets the letter as text; for the others
  // the form may look for an accelerator.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TWinControl* Form = FindParentFormControl(this);
    if (Form && Form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) Message.Result = 1;
  }
}

void TWinControl::CNSysChar(TWMKey& Message)
{
  Message.Result = 0;
  // Alt+Space opens the window's system menu, so it is left to Windows.
  if (ComponentState().Contains(csDesigning) || Message.CharCode == VK_SPACE) return;
  if (TWinControl* Form = FindParentFormControl(this))
    Message.Result = Form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData);
}

// ---------------------------------------------------------------------------------------------------
// Messages of child windows and the mouse

bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message)
{
  TWinControl* Control = FindControl(ControlHandle);
  if (!Control) return false;
  // The control gets its own notification back under the number raised by CN_BASE, so it can tell
  // it from one sent by its children. False means that the handle belongs to no control.
  Message.Result = Control->Perform(Message.Msg + CN_BASE, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::WMCommand(TWMCommand& Message)
{
  TMessage Raw;
  // DoControlMsg works on the general record, so the message is copied into it and the result
  // copied back.
  std::memcpy(&Raw, &Message, sizeof Raw);
  if (DoControlMsg(Message.Ctl, Raw)) Message.Result = Raw.Result;
  else InheritedMessage(Message);
}

void TWinControl::WMNotify(TWMNotify& Message)
{
  TMessage Raw;
  std::memcpy(&Raw, &Message, sizeof Raw);
  // The sender's handle is inside the notification record, so a null record cannot be reflected.
  if (Message.NMHdr && DoControlMsg(Message.NMHdr->hwndFrom, Raw)) Message.Result = Raw.Result;
  else InheritedMessage(Message);
}

void TWinControl::WMReflected(TMessage& Message)
{
  HWND Child = nullptr;
  switch (Message.Msg) {
    // For the owner-draw messages LParam points to a record that names the child; for the others
    // it is the child's handle itself.
    case WM_DRAWITEM: Child = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->hwndItem; break;
    case WM_DELETEITEM: Child = reinterpret_cast<DELETEITEMSTRUCT*>(Message.LParam)->hwndItem; break;
    case WM_COMPAREITEM: Child = reinterpret_cast<COMPAREITEMSTRUCT*>(Message.LParam)->hwndItem; break;
    default: Child = reinterpret_cast<HWND>(Message.LParam); break;  // scroll bars and list boxes
  }
  if (!Child || !DoControlMsg(Child, Message)) InheritedMessage(Message);
}

void TWinControl::WMMeasureItem(TWMMeasureItem& Message)
{
  HWND Child = nullptr;
  // The record carries the child's id and no handle. The search by id works because CreateHandle
  // gives child windows without an id one of their own.
  if (Message.MeasureItemStruct && FHandle) Child = GetDlgItem(FHandle, int(Message.MeasureItemStruct->CtlID));
  TMessage Raw;
  std::memcpy(&Raw, &Message, sizeof Raw);
  if (Child && DoControlMsg(Child, Raw)) Message.Result = Raw.Result;
  else InheritedMessage(Message);
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message)
{
  TControl* Control = nullptr;
  // A graphic child that holds the capture gets the mouse messages even when the mouse is outside
  // it. When this control itself holds the capture, no child gets them.
  if (GetCapture() == FHandle) {
    TControl* Captured = GetCaptureControl();
    if (Captured && Captured != this && Captured->FParent == this) Control = Captured;
  } else {
    Control = ControlAtPos(Message.Pos(), false);
  }
  if (!Control) return false;
  // Turned into the child's coordinates: 60 in a child with Left 50 becomes 10.
  TPoint P{Message.XPos - Control->FLeft, Message.YPos - Control->FTop};
  Message.Result = Control->Perform(Message.Msg, WPARAM(Message.Keys), PointToLParam(P));
  return true;
}

void TWinControl::WMSetCursor(TWMSetCursor& Message)
{
  if (Message.CursorWnd == FHandle && SmallInt(Message.HitTest) == HTCLIENT) {
    // The first choice that is not crDefault wins: the screen-wide cursor, then that of the
    // graphic child under the mouse, then this control's. If all are the default, Windows picks
    // the cursor.
    TCursor Cursor = ScreenCursor();
    if (Cursor == crDefault) {
      if (TControl* Control = ControlAtPos(ScreenToClient(CursorPos()), false))
        Cursor = Control->ComponentState().Contains(csDesigning) ? crArrow : Control->Cursor();
      if (Cursor == crDefault) Cursor = ComponentState().Contains(csDesigning) ? crArrow : this->Cursor();
    }
    if (Cursor != crDefault) {
      ::SetCursor(ScreenCursorHandle(Cursor));
      Message.Result = 1;
      return;
    }
  }
  InheritedMessage(Message);
}

void TWinControl::CMDrag(TCMDrag& Message)
{
  if (TDragMessage(Message.DragMessage) == dmFindTarget) {
    TControl* Control = ControlAtPos(ScreenToClient(Message.DragRec->Pos), false);
    // The target travels back as a pointer in the result: the graphic child at the position, or
    // this control.
    Message.Result = LRESULT(Control ? Control : this);
    return;
  }
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// Painting

void TWinControl::Invalidate()
{
  // An opaque control paints its whole area, so erasing it beforehand would only flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update()
{
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
  // Marking the area and then updating paints at once, without waiting for the message queue to
  // run empty.
  Invalidate();
  Update();
}

void TWinControl::WMPaint(TWMPaint& Message)
{
  // Without children the window's own procedure can do the whole painting. With children
  // PaintHandler has to share the area among them.
  if (ControlCount() == 0) InheritedMessage(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
  RECT R{};
  ::GetClientRect(FHandle, &R);
  // Must do the whole job, because the class was registered without a background brush. Result 1
  // tells Windows that the background is done.
  FillRect(Message.DC, &R, FBrush->Handle());
  Message.Result = 1;
}

void TWinControl::PaintWindow(HDC DC)
{
  // Goes straight to the default handling; sending WM_PAINT through the control again would come
  // back to PaintHandler.
  TMessage Message{WM_PAINT, WPARAM(DC), 0, 0};
  DefaultHandler(Message);
}

namespace {
// Shown, or shown because it is being designed.
bool PaintsAtAll(const TControl* Control)
{
  return Control->Visible() || (Control->ComponentState().Contains(csDesigning) &&
                                !Control->ControlStyle().Contains(csNoDesignVisible));
}
}  // namespace

void TWinControl::PaintHandler(TWMPaint& Message)
{
  HDC DC = Message.DC;
  PAINTSTRUCT PS{};
  // A DC that came with the message belongs to the sender, so BeginPaint and EndPaint are used
  // only when there is none.
  if (!DC) DC = BeginPaint(FHandle, &PS);
  try {
    if (FControls.empty()) {
      PaintWindow(DC);
    } else {
      // The window paints around its opaque graphic children, which paint themselves over it.
      int SaveIndex = SaveDC(DC);
      int Clip = SIMPLEREGION;
      for (TControl* Control : FControls) {
        if (PaintsAtAll(Control) &&
            Control->FControlStyle.Contains(csOpaque)) {
          Clip = ExcludeClipRect(DC, Control->FLeft, Control->FTop, Control->FLeft + Control->FWidth,
                                 Control->FTop + Control->FHeight);
          // An empty region means that the opaque children cover all there is to paint, so the
          // window itself need not paint.
          if (Clip == NULLREGION) break;
        }
      }
      if (Clip != NULLREGION) PaintWindow(DC);
      // Gives back the clipping that was cut out, or the opaque children could not paint in their
      // own areas.
      RestoreDC(DC, SaveIndex);
    }
    PaintControls(DC, nullptr);
  } catch (...) {
    if (!Message.DC) EndPaint(FHandle, &PS);
    throw;
  }
  if (!Message.DC) EndPaint(FHandle, &PS);
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
  size_t I = 0;
  // Starts at First when that is a graphic child; null or an unknown control starts from the
  // bottom.
  if (First) {
    auto It = std::find(FControls.begin(), FControls.end(), First);
    if (It != FControls.end()) I = size_t(It - FControls.begin());
  }
  for (; I < FControls.size(); ++I) {
    TControl* Control = FControls[I];
    if (!PaintsAtAll(Control))
      continue;
    RECT R{Control->FLeft, Control->FTop, Control->FLeft + Control->FWidth, Control->FTop + Control->FHeight};
    // Children outside the area being painted are skipped.
    if (!RectVisible(DC, &R)) continue;
    if (FControlState.Contains(csPaintCopy)) Control->FControlState.Include(csPaintCopy);
    int SaveIndex = SaveDC(DC);
    POINT Org{};
    GetWindowOrgEx(DC, &Org);
    // Shifts the origin so that the child draws from 0, 0 in its own coordinates: for a child at
    // 30, 10 and an origin of 0, 0, the new origin is -30, -10. The clipping then keeps it within
    // its bounds, and RestoreDC undoes both before the next child.
    SetWindowOrgEx(DC, Org.x - Control->FLeft, Org.y - Control->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, Control->FWidth, Control->FHeight);
    TScopeExit Finally([&] {
      RestoreDC(DC, SaveIndex);
      Control->FControlState.Exclude(csPaintCopy);
    });
    Control->Perform(WM_PAINT, WPARAM(DC), 0);
  }
  // The 3D frame of framed window children.
  for (TWinControl* Control : FWinControls) {
    if (!Control->FCtl3D || !Control->FControlStyle.Contains(csFramed)) continue;
    if (!PaintsAtAll(Control))
      continue;
    HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(clBtnShadow)));
    // A control at 10, 10 of 100 by 20 gets a shadow frame from 9, 9 to 110, 30 and a highlight
    // from 10, 10 to 111, 31. Outside the control that leaves dark lines at the left and top and
    // light ones at the right and bottom, which look sunken.
    RECT R{Control->FLeft - 1, Control->FTop - 1, Control->FLeft + Control->FWidth, Control->FTop + Control->FHeight};
    FrameRect(DC, &R, Brush);
    DeleteObject(Brush);
    Brush = CreateSolidBrush(COLORREF(ColorToRGB(clBtnHighlight)));
    R = RECT{Control->FLeft, Control->FTop, Control->FLeft + Control->FWidth + 1, Control->FTop + Control->FHeight + 1};
    FrameRect(DC, &R, Brush);
    DeleteObject(Brush);
  }
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y)
{
  // Marks the painting as a copy into a foreign DC. PaintControls passes the mark on to the
  // graphic children while each paints.
  FControlState.Include(csPaintCopy);
  int SaveIndex = SaveDC(DC);
  POINT Org{};
  GetWindowOrgEx(DC, &Org);
  SetWindowOrgEx(DC, Org.x - X, Org.y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  // The border lies outside the client area and WM_PAINT does not draw it, so it is drawn here by
  // hand from the window's styles.
  UINT EdgeFlags = 0, BorderFlags = 0;
  if (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
    EdgeFlags = EDGE_SUNKEN;
    BorderFlags = BF_RECT | BF_ADJUST;
  } else if (GetWindowLongW(FHandle, GWL_STYLE) & WS_BORDER) {
    EdgeFlags = BDR_OUTER;
    BorderFlags = BF_RECT | BF_ADJUST | BF_MONO;
  }
  if (BorderFlags) {
    RECT R{0, 0, FWidth, FHeight};
    DrawEdge(DC, &R, EdgeFlags, BorderFlags);
    // BF_ADJUST has shrunk R to the inside of the border. The origin and the clipping move there,
    // so the contents are drawn as in the client area: with a border of 2, they start at 2, 2.
    GetWindowOrgEx(DC, &Org);
    SetWindowOrgEx(DC, Org.x - R.left, Org.y - R.top, nullptr);
    IntersectClipRect(DC, 0, 0, R.right - R.left, R.bottom - R.top);
  }
  TScopeExit Finally([&] {
    RestoreDC(DC, SaveIndex);
    FControlState.Exclude(csPaintCopy);
  });
  // The background first, then the contents, then the child windows from the bottom up. The
  // children's positions count from the origin set above.
  Perform(WM_ERASEBKGND, WPARAM(DC), 0);
  Perform(WM_PAINT, WPARAM(DC), 0);
  for (TWinControl* Control : FWinControls)
    if (Control->FVisible) Control->PaintTo(DC, Control->FLeft, Control->FTop);
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle)
{
  // While designing, the DC does not leave out the child windows, so drawing reaches across them.
  HDC DC = ComponentState().Contains(csDesigning) ? GetDCEx(Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)
                                                  : GetDC(Handle());
  if (!DC) throw EOutOfResources(SWindowDCError);
  // Tells the caller which window the DC belongs to, since releasing it needs both.
  WindowHandle = FHandle;
  return DC;
}
