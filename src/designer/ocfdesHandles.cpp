// ocfdes: the grab handles, the icons of non-visual components and their captions, each a child window
// of the designed form with a window procedure of its own that first offers its messages to the designer.
// Windows only.
#include "platform/classes/TypInfo.h"
#include "designer/ocfdesHandles.h"

#include <algorithm>

#include "designer/ocfdes.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TCHandle, C) {}
CORVANE_PUBLISHED(TControlHandles, C)
{
  C.Property("ShowMode", &TControlHandles::ShowMode, &TControlHandles::SetShowMode).Default(smActive);
  C.Property("OnMouseDown", &TControlHandles::OnMouseDown, &TControlHandles::OnMouseDown);
  C.Property("OnStartSizeChanging", &TControlHandles::OnStartSizeChanging, &TControlHandles::OnStartSizeChanging);
  C.Property("OnSizeChanging", &TControlHandles::OnSizeChanging, &TControlHandles::OnSizeChanging);
  C.Property("OnSizeChanged", &TControlHandles::OnSizeChanged, &TControlHandles::OnSizeChanged);
  C.Property("OnValidateRect", &TControlHandles::OnValidateRect, &TControlHandles::OnValidateRect);
}
CORVANE_PUBLISHED(TComponentContainer, C) {}
CORVANE_PUBLISHED(TComponentContainerCaption, C) {}

namespace {
// Registers a window class of the designer's own (once), whose procedure is Proc.
const wchar_t* DesignClass(const wchar_t* Name, WNDPROC Proc, UINT Style, bool Arrow)
{
  // A second call with the same name finds the class already registered and leaves it as it is, so
  // the procedure, style and cursor of the first call stay in force.
  WNDCLASSW Existing{};
  HINSTANCE Instance = GetModuleHandleW(nullptr);
  if (!GetClassInfoW(Instance, Name, &Existing)) {
    WNDCLASSW Class{};
    Class.style = Style;
    Class.lpfnWndProc = Proc;
    Class.hInstance = Instance;
    // With a null class cursor Windows puts no arrow back on mouse moves, which leaves the choice
    // to the WM_SETCURSOR branch of the window procedure.
    Class.hCursor = Arrow ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    Class.lpszClassName = Name;
    if (!RegisterClassW(&Class)) RaiseLastOSError();
  }
  return Name;
}

// A child window of Parent of class Name for Object (found again through GWLP_USERDATA).
HWND NewDesignWindow(const wchar_t* ClassName, HWND Parent, void* Object)
{
  // The window starts hidden at one pixel square, as WS_VISIBLE is missing; the Place methods give
  // it its real bounds and show it.
  HWND Wnd = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1, Parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!Wnd) RaiseLastOSError();
  // Messages sent during CreateWindowExW arrive before this pointer is stored, so Guarded has to
  // cope with a window that has no object yet.
  SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Object));
  return Wnd;
}

// The cast is unchecked: T must be the very type whose pointer was passed to NewDesignWindow,
// since that went through void*.
template <class T>
T* WindowObject(HWND Wnd)
{
  return reinterpret_cast<T*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
}

// The window's messages with every exception handed to the application, as no exception may leave a
// window procedure.
template <class T>
LRESULT Guarded(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  T* Object = WindowObject<T>(Wnd);
  // The pointer is null while the window is being created and again once a destructor has cleared
  // it; both times the default handling is enough.
  if (!Object) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  try {
    return Object->WindowMessage(Msg, WParam, LParam);
  } catch (...) {
    if (Application) Application->HandleException(Object);
    else ApplicationHandleException(nullptr);
    // A message whose handler threw counts as handled with result 0 and does not go on to
    // DefWindowProcW.
    return 0;
  }
}

// Gives null for no form, no designer or a designer of another type; the windows then handle their
// messages themselves.
TOCFormDesigner* DesignerOf(TCustomForm* Form)
{
  return Form ? dynamic_cast<TOCFormDesigner*>(Form->Designer()) : nullptr;
}

// Positions run row by row from the top left and skip the centre: 1 2 3 on top, 4 and 5 at the
// sides, 6 7 8 at the bottom. Opposite corners share a diagonal, and the default covers 4 and 5.
TCursor PositionCursor(THandlePosition Position)
{
  switch (Position) {
    case 1: case 8: return crSizeNWSE;
    case 2: case 7: return crSizeNS;
    case 3: case 6: return crSizeNESW;
    default: return crSizeWE;
  }
}

// The coordinates are read as signed words, because a captured mouse can be left of or above the
// window: a low word of 0xFFFB means -5, not 65531.
TPoint LParamScreen(HWND Wnd, LPARAM LParam)
{
  POINT P{SmallInt(LOWORD(LParam)), SmallInt(HIWORD(LParam))};
  ClientToScreen(Wnd, &P);
  return {P.x, P.y};
}

// Carries out pending painting at once, the parent first and then the control on top of it. Null
// is allowed, as an icon target has no control.
void UpdateControl(TControl* Control)
{
  if (!Control) return;
  if (Control->Parent()) Control->Parent()->Update();
  Control->Update();
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCHandle

TCHandle::TCHandle(TControlHandles* Owner, THandlePosition Position)
    : FOwner(Owner), FPosition(Position), FCursor(PositionCursor(Position))
{
}

TCHandle::~TCHandle()
{
  if (FHandle) {
    // DestroyWindow still sends messages to the window procedure. Clearing the pointer first sends
    // them to the default handling instead of an object that is being destroyed.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

LRESULT CALLBACK TCHandle::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  return Guarded<TCHandle>(Wnd, Msg, WParam, LParam);
}

// Centres the handle on Point, in client coordinates of Form. The window is made on the first call
// and moved to the new parent when the form window differs, so a handle that was never placed has
// no window.
void TCHandle::Place(HWND Form, TPoint Point)
{
  if (FHandle && FForm != Form) {
    SetParent(FHandle, Form);
    FForm = Form;
  }
  if (!FHandle) {
    FHandle = NewDesignWindow(DesignClass(L"TCHandle", &WindowProcedure, 0, false), Form, this);
    FForm = Form;
  }
  // HWND_TOP keeps the handle above the controls it overlaps, and SWP_NOACTIVATE leaves the
  // activation where it was.
  SetWindowPos(FHandle, HWND_TOP, Point.X - HandleSize / 2, Point.Y - HandleSize / 2, HandleSize, HandleSize,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TCHandle::Paint(HDC DC)
{
  // In smInvisible nothing is drawn, but the window stays where it is, so a handle can keep the
  // mouse capture during a resize while it shows nothing.
  switch (FShowMode) {
    case smActive: {
      RECT R{0, 0, HandleSize, HandleSize};
      FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      break;
    }
    case smInActive: {
      HGDIOBJ OldBrush = SelectObject(DC, GetStockObject(GRAY_BRUSH));
      HGDIOBJ OldPen = SelectObject(DC, GetStockObject(BLACK_PEN));
      Rectangle(DC, 0, 0, HandleSize, HandleSize);
      SelectObject(DC, OldPen);
      SelectObject(DC, OldBrush);
      break;
    }
    case smGrayed: {
      RECT R{0, 0, HandleSize, HandleSize};
      FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      break;
    }
    case smInvisible: break;
  }
}

LRESULT TCHandle::WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage Message{Msg, WParam, LParam, 0};
  // The left button press skips the designer so that it can start a resize. While this handle has
  // the capture nothing is offered, or the designer could swallow the moves and the release that
  // end the resize.
  if (Msg != WM_LBUTTONDOWN && !FCapturing && FOwner->OfferToDesigner(this, Message)) return Message.Result;
  switch (Msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      HDC DC = BeginPaint(FHandle, &PS);
      Paint(DC);
      EndPaint(FHandle, &PS);
      return 0;
    }
    case WM_SETCURSOR:
      // TRUE ends the cursor handling here. A handle that cannot size falls through to
      // DefWindowProcW, which lets the parent window choose first.
      if (FSizable && FShowMode != smInvisible) {
        ::SetCursor(Screen ? Screen->Cursors(FCursor) : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A second button pressed during a resize is ignored.
      if (FSizable && !FCapturing) {
        FOwner->HandleMouseDown(this, Msg == WM_LBUTTONDOWN ? mbLeft : mbRight, KeysToShiftState(Word(WParam)));
        // HandleMouseDown may decline, for example when the target is an icon, so the mouse is
        // captured only if a resize really began.
        if (FOwner->Sizing()) {
          FCapturing = true;
          SetCapture(FHandle);
        }
      }
      return 0;
    case WM_MOUSEMOVE:
      if (FCapturing) FOwner->HandleMouseMove(this, LParamScreen(FHandle, LParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (FCapturing) {
        // The flag must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
        // with the flag still set, that branch would cancel the resize before HandleMouseUp could
        // apply it.
        FCapturing = false;
        ReleaseCapture();
        FOwner->HandleMouseUp(this, LParamScreen(FHandle, LParam));
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the resize cannot go on.
      if (FCapturing) {
        FCapturing = false;
        FOwner->CancelSizing();
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------------------------------
// TControlHandles

TControlHandles::TControlHandles(TOCFormDesigner* Designer) : TComponent(nullptr), FDesigner(Designer)
{
  // Position P lives at index P - 1. No window exists yet; Place creates it.
  for (THandlePosition P = 1; P <= 8; ++P) FHandles[size_t(P - 1)] = std::make_unique<TCHandle>(this, P);
}

TControlHandles::~TControlHandles()
{
  // Without this the control would later notify an object that is gone.
  if (FTarget.Control) FTarget.Control->RemoveFreeNotification(this);
  // The cursor clip holds for the whole desktop and would outlive this object.
  if (FSizing) ClipCursor(nullptr);
}

void TControlHandles::SetTarget(const THandlesTarget& Value)
{
  // Setting the same target again does not move the handles; after a change of its bounds
  // PlaceHandles has to be called.
  if (FTarget.Control == Value.Control && FTarget.Icon == Value.Icon) return;
  // The resize is cancelled while FTarget still names the old control, which CancelSizing
  // repaints.
  if (FSizing) CancelSizing();
  if (FTarget.Control) FTarget.Control->RemoveFreeNotification(this);
  FTarget = Value;
  if (FTarget.Control) FTarget.Control->FreeNotification(this);
  PlaceHandles();
}

// A target is either a control or an icon: each of the two setters clears the other member.
void TControlHandles::SetControl(TControl* Value) { SetTarget({Value, nullptr}); }

void TControlHandles::SetIcon(TComponentContainer* Value) { SetTarget({nullptr, Value}); }

void TControlHandles::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != static_cast<TComponent*>(FTarget.Control)) return;
  // The control is going: the resize ends without touching it.
  FTarget.Control = nullptr;
  if (FSizing) {
    FSizing = false;
    // The XOR frame is still on the screen, and drawing it a second time removes it.
    if (FFrameShown) DrawSizeFrame();
    ClipCursor(nullptr);
    for (auto& Handle : FHandles)
      if (Handle->FCapturing) {
        Handle->FCapturing = false;
        ReleaseCapture();
      }
  }
  // Handles stay hidden after their control has gone, even with a new target, until
  // SetVisible(true) is called.
  FVisible = false;
  PlaceHandles();
}

void TControlHandles::SetVisible(bool Value)
{
  FVisible = Value;
  PlaceHandles();
}

void TControlHandles::SetShowMode(TCHShowMode Value)
{
  FShowMode = Value;
  // Without a target the mode is stored but not passed on to the handles, so the target has to be
  // set before the mode, as ShowHandles does.
  if (!FTarget) return;
  for (auto& Handle : FHandles) {
    Handle->FShowMode = Value;
    // This overrides an earlier SetSizable: a mode other than smInActive makes the handles sizable
    // again. A caller that wants them fixed calls SetSizable(false) afterwards.
    Handle->FSizable = Value != smInActive;
    Handle->FCursor = Value != smInActive ? PositionCursor(Handle->FPosition) : crDefault;
    if (Handle->FHandle) InvalidateRect(Handle->FHandle, nullptr, TRUE);
  }
  UpdateControl(FTarget.Control);
}

void TControlHandles::SetSizable(bool Value)
{
  for (auto& Handle : FHandles) {
    Handle->FSizable = Value;
    Handle->FCursor = Value ? PositionCursor(Handle->FPosition) : crDefault;
  }
}

// Works out the eight points on the target's edge in screen coordinates, drops those outside the
// visible area of the parent, and converts the rest to the form's client area, where the handle
// windows live.
void TControlHandles::PlaceHandles()
{
  TCustomForm* Form = nullptr;
  if (FTarget.Control) Form = GetParentForm(FTarget.Control);
  else if (FTarget.Icon) Form = FTarget.Icon->Form();
  // The windows are hidden rather than destroyed, so that a later call can show them again.
  if (!FVisible || !Form || !Form->HandleAllocated()) {
    for (auto& Handle : FHandles)
      if (Handle->FHandle) ShowWindow(Handle->FHandle, SW_HIDE);
    return;
  }
  Integer W = IconSize, H = IconSize, DX = 0, DY = 0;
  TPoint Origin;  // the target's client origin on the screen
  TRect Visible;  // the visible client area of the target's parent
  if (TControl* C = FTarget.Control) {
    W = C->Width();
    H = C->Height();
    // Origin is the client origin, so a border shifts the far handles. With a width of 100 and a
    // client width of 96, DX is 2 and the right handles sit at 98 from the client origin, which is
    // the outer right edge if the border is 2 pixels wide.
    DX = C->ClientWidth() != W ? 2 : 0;
    DY = C->ClientHeight() != H ? 2 : 0;
    Origin = C->ClientOrigin();
    // A control without a parent is clipped to its own client area.
    Visible = C->Parent() ? VisibleClientRect(C->Parent()) : VisibleClientRect(C);
  } else {
    Origin = Form->ClientToScreen({FTarget.Icon->Left(), FTarget.Icon->Top()});
    Visible = VisibleClientRect(Form);
  }
  // In the order of the positions 1 to 8. For a target of 100 by 40 without a border, position 5
  // is at (100, 20) and position 7 at (50, 40).
  const TPoint Points[8] = {{0, 0},          {W / 2, 0},          {W - DX, 0},          {0, H / 2},
                            {W - DX, H / 2}, {0, H - DY},         {W / 2, H - DY},      {W - DX, H - DY}};
  for (THandlePosition P = 1; P <= 8; ++P) {
    TPoint Screen{Origin.X + Points[P - 1].X, Origin.Y + Points[P - 1].Y};
    bool Inside = Screen.X >= Visible.Left && Screen.X < Visible.Right && Screen.Y >= Visible.Top &&
                  Screen.Y < Visible.Bottom;
    // A point that is scrolled or clipped out of view is parked far outside the form, which keeps
    // the handle from covering other controls.
    TPoint At = Inside ? Form->ScreenToClient(Screen) : TPoint{-10000, -10000};
    FHandles[size_t(P - 1)]->Place(Form->Handle(), At);
  }
}

// A message to a handle is offered in the name of the target, the control or the icon's component,
// so the designer need not know about handle windows. With no designer or no target the handle
// deals with it itself.
bool TControlHandles::OfferToDesigner(TCHandle*, TMessage& Message)
{
  if (!FDesigner) return false;
  TComponent* Sender = FTarget.Control ? static_cast<TComponent*>(FTarget.Control)
                                       : FTarget.Icon ? FTarget.Icon->Component() : nullptr;
  return Sender && FDesigner->DesignMessage(Sender, Message, true);
}

// XOR drawing undoes itself: the first call shows the frame and the second removes it. FSizeRect
// and FSizeClip must therefore be the same in both calls of a pair, and FFrameShown tells which
// half is due.
void TControlHandles::DrawSizeFrame()
{
  DrawXorFrameClipped(FSizeRect, FSizeClip);
  FFrameShown = !FFrameShown;
}

void TControlHandles::HandleMouseDown(TCHandle* Handle, TMouseButton Button, TShiftState Shift)
{
  TControl* C = FTarget.Control;
  // An icon target has no control and so cannot be resized.
  if (!C || FSizing) return;
  // Kept for HandleMouseUp and CancelSizing, which bring this mode back.
  FSavedShowMode = FShowMode;
  SetShowMode(smInvisible);
  if (TCustomForm* Form = GetParentForm(C)) {
    // The form is repainted now, without handles, because anything painted later under the XOR
    // frame would leave remains when the frame is removed.
    Form->Invalidate();
    Form->Update();
  }
  FSizeClip = C->Parent() ? VisibleClientRect(C->Parent()) : VisibleClientRect(C);
  RECT Clip{FSizeClip.Left, FSizeClip.Top, FSizeClip.Right, FSizeClip.Bottom};
  // Confines the cursor to the visible part of the parent for the length of the resize; each way
  // of ending it has to call ClipCursor(nullptr).
  ClipCursor(&Clip);
  // FSizeRect is kept in screen coordinates, like the mouse positions. A control without a parent
  // already has its Left and Top there.
  TPoint Origin = C->Parent() ? C->Parent()->ClientToScreen({C->Left(), C->Top()}) : TPoint{C->Left(), C->Top()};
  FSizeRect = Bounds(Origin.X, Origin.Y, C->Width(), C->Height());
  FSizing = true;
  FSizingHandle = Handle;
  UpdateControl(C);
  FFrameShown = false;
  DrawSizeFrame();
  // The events come last, when the state is complete and the frame is visible.
  OnStartSizeChanging(this);
  OnMouseDown(this, Button, Shift, Handle);
}

void TControlHandles::HandleMouseMove(TCHandle* Handle, TPoint Pos)
{
  if (!FSizing) return;
  // Right and Bottom are exclusive, so the last allowed pixel is one less. The max keeps the upper
  // bound from falling below the lower one, which std::clamp does not permit: for an empty clip
  // with Left and Right both 100, the bounds are 100 and 100 instead of 100 and 99.
  Pos.X = std::clamp(Pos.X, FSizeClip.Left, std::max(FSizeClip.Left, FSizeClip.Right - 1));
  Pos.Y = std::clamp(Pos.Y, FSizeClip.Top, std::max(FSizeClip.Top, FSizeClip.Bottom - 1));
  TRect R = FSizeRect;
  // Only the edges that belong to the handle follow the mouse. They may pass the opposite edge,
  // and HandleMouseUp puts them in order at the end.
  switch (Handle->Position()) {
    case 1: R.Left = Pos.X; R.Top = Pos.Y; break;
    case 2: R.Top = Pos.Y; break;
    case 3: R.Right = Pos.X; R.Top = Pos.Y; break;
    case 4: R.Left = Pos.X; break;
    case 5: R.Right = Pos.X; break;
    case 6: R.Left = Pos.X; R.Bottom = Pos.Y; break;
    case 7: R.Bottom = Pos.Y; break;
    default: R.Right = Pos.X; R.Bottom = Pos.Y; break;
  }
  OnValidateRect(this, R);
  // Compared after validation, so a mouse move that ends in the same rectangle neither flickers
  // nor raises an event.
  if (R == FSizeRect) return;
  // The frame is removed with the old rectangle before FSizeRect changes, then drawn with the new
  // one.
  DrawSizeFrame();
  FSizeRect = R;
  DrawSizeFrame();
  OnSizeChanging(this, R.Right - R.Left, R.Bottom - R.Top);
}

void TControlHandles::HandleMouseUp(TCHandle* Handle, TPoint Pos)
{
  if (!FSizing) return;
  // Takes in the point of release, and must run while FSizing is still set, or HandleMouseMove
  // would return at once.
  HandleMouseMove(Handle, Pos);
  FSizing = false;
  FSizingHandle = nullptr;
  // The frame has to go before the control changes its bounds and repaints beneath it.
  if (FFrameShown) DrawSizeFrame();
  ClipCursor(nullptr);
  TControl* C = FTarget.Control;
  // Null if the control was removed by an event of the last move; Notification has then cleared
  // it.
  if (!C) return;
  TRect R = FSizeRect;
  // Puts crossed edges in order: a left edge dragged to 300 past a right edge at 250 gives 250 to
  // 300, a width of 50.
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  TPoint TopLeft = C->Parent() ? C->Parent()->ScreenToClient({R.Left, R.Top}) : TPoint{R.Left, R.Top};
  {
    // The designer's own change: it hears of it once, from OnSizeChanged.
    std::unique_ptr<TOCFormDesigner::TPerforming> Performing;
    if (FDesigner) Performing = std::make_unique<TOCFormDesigner::TPerforming>(*FDesigner);
    C->SetBounds(TopLeft.X, TopLeft.Y, R.Width(), R.Height());
  }
  // The handles move while they are still invisible, and only then get their old mode back.
  PlaceHandles();
  SetShowMode(FSavedShowMode);
  UpdateControl(C);
  OnSizeChanged(this, C->Width(), C->Height());
}

// Ends a resize without applying it: until the release only the frame has moved, so the control
// still has its old bounds, and OnSizeChanged is not raised. Calling it with no resize running
// does nothing.
void TControlHandles::CancelSizing()
{
  if (!FSizing) return;
  FSizing = false;
  FSizingHandle = nullptr;
  for (auto& Handle : FHandles)
    if (Handle->FCapturing) {
      // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it sends does not come back
      // here.
      Handle->FCapturing = false;
      ReleaseCapture();
    }
  if (FFrameShown) DrawSizeFrame();
  ClipCursor(nullptr);
  SetShowMode(FSavedShowMode);
  UpdateControl(FTarget.Control);
}

// ---------------------------------------------------------------------------------------------------
// TComponentContainer

TComponentContainer::TComponentContainer(TCustomForm* Form, TComponent* Component)
    : FForm(Form), FComponent(Component), FGlyph(std::make_unique<TBitmap>())
{
  // CS_DBLCLKS is needed for the icon to receive double clicks, which can then be offered to the
  // designer.
  FHandle = NewDesignWindow(DesignClass(L"ComponentContainer", &WindowProcedure, CS_DBLCLKS, true),
                            Form->Handle(), this);
  // The caption can be made only now, as its constructor asks for the parent of the icon's window.
  FCaption = std::make_unique<TComponentContainerCaption>(this);
  FCaption->SetText(Component->Name());
  FCaption->SetColor(Form->Color());
}

TComponentContainer::~TComponentContainer()
{
  // The handles have this container as their target, so they go while it is still whole.
  FHandles.reset();
  FCaption.reset();
  if (FHandle) {
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

LRESULT CALLBACK TComponentContainer::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  return Guarded<TComponentContainer>(Wnd, Msg, WParam, LParam);
}

// The position is kept in the component's DesignInfo, left in the low word and top in the high
// word, both signed: 40 and 24 are stored as 24 * 65536 + 40 = 1572904.
Integer TComponentContainer::Left() const { return SmallInt(LOWORD(FComponent->DesignInfo())); }

Integer TComponentContainer::Top() const { return SmallInt(HIWORD(FComponent->DesignInfo())); }

void TComponentContainer::SetPosition(Integer ALeft, Integer ATop)
{
  // Each coordinate is cut to 16 bits, so it has to lie between -32768 and 32767; -8 is stored as
  // 0xFFF8 and read back by Left as -8.
  FComponent->SetDesignInfo(Integer(MAKELONG(Word(SmallInt(ALeft)), Word(SmallInt(ATop)))));
  Place();
}

void TComponentContainer::Place()
{
  // Icon, caption and handles each go to the top in turn, which leaves the handles above the other
  // two.
  SetWindowPos(FHandle, HWND_TOP, Left(), Top(), IconSize, IconSize, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FCaption->Place(FShowCaption);
  if (FHandles) FHandles->PlaceHandles();
}

void TComponentContainer::SetMarked(bool Value)
{
  if (FMarked == Value) return;
  FMarked = Value;
  InvalidateRect(FHandle, nullptr, TRUE);
  UpdateWindow(FHandle);
}

void TComponentContainer::SetShowCaption(bool Value)
{
  FShowCaption = Value;
  FCaption->Place(Value);
}

// The order matters: the mode reaches the handles only once the icon is set, and SetShowMode would
// make them sizable again if it came after SetSizable(false).
void TComponentContainer::ShowHandles(TOCFormDesigner* Designer)
{
  FHandles = std::make_unique<TControlHandles>(Designer);
  FHandles->SetIcon(this);
  FHandles->SetShowMode(smActive);
  FHandles->SetSizable(false);
  FHandles->SetVisible(true);
}

void TComponentContainer::HideHandles() { FHandles.reset(); }

void TComponentContainer::CaptionChanged(const String& Name)
{
  FCaption->SetText(Name);
  // Placed anew because the width and the centring depend on the text; a caption that is switched
  // off stays hidden.
  FCaption->Place(FShowCaption);
}

void TComponentContainer::Recolor(TColor Color) { FCaption->SetColor(Color); }

void TComponentContainer::Paint(HDC DC)
{
  RECT Whole{0, 0, IconSize, IconSize};
  if (FGlyph->HandleAllocated() || !FGlyph->Empty()) {
    // A button face with the class glyph in its middle, the glyph's bottom-left colour left out.
    DrawFrameControl(DC, &Whole, DFC_BUTTON, DFCS_BUTTONPUSH);
    const Integer W = FGlyph->Width(), H = FGlyph->Height();
    HDC Memory = CreateCompatibleDC(DC);
    HGDIOBJ Old = SelectObject(Memory, FGlyph->Handle());
    COLORREF Transparent = GetPixel(Memory, 0, H - 1);
    TransparentBlt(DC, (IconSize - W) / 2, (IconSize - H) / 2, W, H, Memory, 0, 0, W, H, Transparent);
    // The glyph has to be selected out again before the DC is deleted, since a bitmap can be in
    // only one DC at a time.
    SelectObject(Memory, Old);
    DeleteDC(Memory);
  } else {
    FillRect(DC, &Whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  if (FMarked) PaintGrayMarks(DC);
}

// Draws the eight marks straight into the icon, at the corners and the middles of the sides with
// the centre left out, so they need no windows of their own.
void TComponentContainer::PaintGrayMarks(HDC DC)
{
  static const POINT Marks[8] = {{0, 0}, {12, 0}, {24, 0}, {0, 12}, {24, 12}, {0, 24}, {12, 24}, {24, 24}};
  HGDIOBJ Old = SelectObject(DC, GetStockObject(GRAY_BRUSH));
  for (const POINT& P : Marks) PatBlt(DC, P.x, P.y, HandleSize, HandleSize, PATCOPY);
  SelectObject(DC, Old);
}

LRESULT TComponentContainer::WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage Message{Msg, WParam, LParam, 0};
  // Even painting and moving are offered first; what the designer takes does not reach the code
  // below.
  if (TOCFormDesigner* Designer = DesignerOf(FForm); Designer && Designer->DesignMessage(FComponent, Message, true))
    return Message.Result;
  switch (Msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      HDC DC = BeginPaint(FHandle, &PS);
      Paint(DC);
      EndPaint(FHandle, &PS);
      return 0;
    }
    case WM_MOVE: {
      LRESULT Result = DefWindowProcW(FHandle, Msg, WParam, LParam);
      // Keeps DesignInfo in step when the window is moved by something other than SetPosition. The
      // words of LParam are already packed the way Left and Top read them.
      FComponent->SetDesignInfo(Integer(MAKELONG(LOWORD(LParam), HIWORD(LParam))));
      return Result;
    }
    default: return DefWindowProcW(FHandle, Msg, WParam, LParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// TComponentContainerCaption

TComponentContainerCaption::TComponentContainerCaption(TComponentContainer* Container) : FContainer(Container)
{
  // The caption is a sibling of the icon on the form, not its child, as a child would be cut off
  // at the icon's edges.
  FHandle = NewDesignWindow(DesignClass(L"ComponentCaption", &WindowProcedure, 0, true),
                            GetParent(Container->Handle()), this);
}

TComponentContainerCaption::~TComponentContainerCaption()
{
  if (FHandle) {
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

LRESULT CALLBACK TComponentContainerCaption::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  return Guarded<TComponentContainerCaption>(Wnd, Msg, WParam, LParam);
}

// Only the text changes here; the window keeps its old size until Place measures it again.
void TComponentContainerCaption::SetText(const String& Value)
{
  FText = Value;
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TComponentContainerCaption::SetColor(TColor Value)
{
  if (FColor == Value) return;
  FColor = Value;
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TComponentContainerCaption::Place(bool Shown)
{
  if (!Shown) {
    ShowWindow(FHandle, SW_HIDE);
    return;
  }
  const std::wstring Text = ToWide(FText);
  HDC DC = GetDC(FHandle);
  // Must be the font that Paint uses, or the measured width would not fit the text drawn.
  HGDIOBJ Old = SelectObject(DC, GetStockObject(ANSI_VAR_FONT));
  SIZE Size{};
  GetTextExtentPoint32W(DC, Text.c_str(), int(Text.size()), &Size);
  SelectObject(DC, Old);
  ReleaseDC(FHandle, DC);
  // Centres the caption under the icon: a text 20 pixels wider than the icon starts 10 pixels to
  // its left, and one 10 pixels narrower starts 5 pixels to its right.
  const Integer Left = FContainer->Left() - (Size.cx - IconSize) / 2, Top = FContainer->Top() + 30;
  // The 4 extra pixels of height leave 2 above the text, where Paint starts, and 2 below.
  SetWindowPos(FHandle, HWND_TOP, Left, Top, Size.cx, Size.cy + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TComponentContainerCaption::Paint(HDC DC)
{
  const std::wstring Text = ToWide(FText);
  RECT Client{};
  GetClientRect(FHandle, &Client);
  HGDIOBJ Old = SelectObject(DC, GetStockObject(ANSI_VAR_FONT));
  SetBkColor(DC, COLORREF(ColorToRGB(FColor)));
  SetTextColor(DC, RGB(0, 0, 0));
  // ETO_OPAQUE fills the whole client area with the background colour along with the text, which
  // is why WM_ERASEBKGND has nothing to do.
  ExtTextOutW(DC, 0, 2, ETO_OPAQUE | ETO_CLIPPED, &Client, Text.c_str(), UINT(Text.size()), nullptr);
  SelectObject(DC, Old);
}

LRESULT TComponentContainerCaption::WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage Message{Msg, WParam, LParam, 0};
  // Messages to the caption are offered in the name of the component, so the designer treats it
  // like the icon.
  if (TOCFormDesigner* Designer = DesignerOf(FContainer->Form());
      Designer && Designer->DesignMessage(FContainer->Component(), Message, true))
    return Message.Result;
  switch (Msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      HDC DC = BeginPaint(FHandle, &PS);
      Paint(DC);
      EndPaint(FHandle, &PS);
      return 0;
    }
    default: return DefWindowProcW(FHandle, Msg, WParam, LParam);
  }
}
