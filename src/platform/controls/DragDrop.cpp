// Drag and drop between controls: a window of its own holds the mouse while a drag is under way and
// moves the drag from target to target with CM_DRAG.
#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/rtl/ScopeExit.h"

using ControlsDetail::TDragSession;

// Runs one drag at a time as a session held in static fields. InitControl obtains the drag object,
// makes a capture window of no size and notes the start point. CaptureProc then turns mouse moves
// into DragTo, and a button release, lost capture or Escape into Done. DragTo finds the target
// under the mouse and sends it leave, enter and move messages; Done sends the drop or the cancel
// and reports the end to the drag object. Handlers run inside these calls and may end the session,
// so DragTo tests DragObject again after leave, enter and move.
TControl* TDragSession::DragControl = nullptr;
TDragObject* TDragSession::DragObject = nullptr;
bool TDragSession::DragFreeObject = false;
bool TDragSession::Active = false;
HWND TDragSession::Capture = nullptr;
TPoint TDragSession::StartPos;
HCURSOR TDragSession::SaveCursor = nullptr;
Integer TDragSession::Threshold = 0;

CORVANE_PUBLISHED(TDragObject, C) {}
CORVANE_PUBLISHED(TDragControlObject, C) {}

void TDragObject::Finished(TObject*, Integer, Integer, bool) {}

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

void TDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted)
{
  // A refused drop first tells the control of the cancel and then reaches DoEndDrag with a null
  // target.
  if (!Accepted) {
    FControl->DragCanceled();
    Target = nullptr;
  }
  FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer)
{
  return Accepted ? FControl->DragCursor() : crNoDrop;
}

namespace {
constexpr const wchar_t* CaptureClassName = L"CorvaneDragCapture";

HWND MakeCaptureWindow()
{
  // The static's initializer runs on the first call only, because a class name can be registered
  // just once. If registration fails, the failure shows as CreateWindowExW returning null below.
  static const bool Registered = [] {
    WNDCLASSW Class{};
    Class.lpfnWndProc = TDragSession::CaptureProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = CaptureClassName;
    return RegisterClassW(&Class) != 0;
  }();
  (void)Registered;
  HWND Wnd = CreateWindowExW(WS_EX_TOOLWINDOW, CaptureClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!Wnd) RaiseLastOSError();
  return Wnd;
}

// The control window under Pos: the window there, or its nearest ancestor that is a control's.
HWND DragFindWindow(const TPoint& Pos)
{
  for (HWND Wnd = WindowFromPoint(POINT{Pos.X, Pos.Y}); Wnd; Wnd = GetParent(Wnd))
    if (IsControlWindow(Wnd)) return Wnd;
  return nullptr;
}
}  // namespace

void TDragSession::InitControl(TControl* Control, bool Immediate, Integer AThreshold)
{
  // Set before DoStartDrag so that a handler calling CancelDrag, which clears it, is noticed by
  // the test after the call.
  DragControl = Control;
  try {
    DragObject = nullptr;
    DragFreeObject = false;
    TDragObject* Given = nullptr;
    Control->DoStartDrag(Given);
    if (!DragControl) return;  // OnStartDrag cancelled it
    DragObject = Given;
    if (!DragObject) {
      // Only an object made here is marked for deletion at the end of the drag; one the handler
      // supplied is not deleted by the session.
      DragObject = new TDragControlObject(Control);
      DragFreeObject = true;
    }
    DragObject->FDragTarget = nullptr;
    DragObject->FCancelling = false;
    DragObject->FDropped = false;
    POINT P{};
    GetCursorPos(&P);
    StartPos = {P.x, P.y};
    DragObject->FDragPos = StartPos;
    SaveCursor = GetCursor();
    Capture = MakeCaptureWindow();
    SetCapture(Capture);
    Threshold = AThreshold;
    Active = false;
    if (Immediate) {
      Active = true;
      DragTo(StartPos);
    }
  } catch (...) {
    if (Capture) {
      DestroyWindow(Capture);
      Capture = nullptr;
    }
    if (DragFreeObject) delete DragObject;
    DragObject = nullptr;
    DragControl = nullptr;
    throw;
  }
}

LRESULT TDragSession::DragMessage(HWND Handle, TDragMessage Msg, TDragObject* Source, void* Target, const TPoint& Pos)
{
  // With no control window under the mouse the answer is 0, which DragTo reads as a null target.
  if (!Handle) return 0;
  // The record lives on the stack, so a handler may use it only during the message; SendMessageW
  // returns after the handler has finished.
  TDragRec Rec{Pos, Source, Target};
  return SendMessageW(Handle, CM_DRAG, WPARAM(Msg), LPARAM(&Rec));
}

bool TDragSession::DoDragOver(TDragMessage DragMsg)
{
  if (!DragObject || !DragObject->FDragTarget) return false;
  return DragMessage(DragObject->FDragHandle, DragMsg, DragObject, DragObject->FDragTarget, DragObject->FDragPos) != 0;
}

void TDragSession::DragTo(const TPoint& Pos)
{
  // A drag starts once either axis reaches the threshold: with 5, a move of (4, 4) does nothing
  // and (5, 0) starts it. Once Active is set, coming back to the start point does not suspend the
  // drag.
  if (!Active && std::abs(StartPos.X - Pos.X) < Threshold && std::abs(StartPos.Y - Pos.Y) < Threshold) return;
  Active = true;
  HWND TargetHandle = DragFindWindow(Pos);
  void* Target = reinterpret_cast<void*>(DragMessage(TargetHandle, dmFindTarget, DragObject, nullptr, Pos));
  if (Target != DragObject->FDragTarget) {
    // Leave must go out before FDragTarget is replaced, since DoDragOver writes to whatever target
    // the drag object holds.
    DoDragOver(dmDragLeave);
    if (!DragObject) return;  // a handler ended the drag
    DragObject->FDragTarget = Target;
    DragObject->FDragHandle = TargetHandle;
    DragObject->FDragPos = Pos;
    DoDragOver(dmDragEnter);
    if (!DragObject) return;
  }
  DragObject->FDragPos = Pos;
  if (DragObject->FDragTarget)
    DragObject->FDragTargetPos = static_cast<TControl*>(DragObject->FDragTarget)->ScreenToClient(Pos);
  bool Accepted = DoDragOver(dmDragMove);
  if (!DragObject) return;
  ::SetCursor(ScreenCursorHandle(DragObject->GetDragCursor(Accepted, Pos.X, Pos.Y)));
}

void TDragSession::Done(bool Drop)
{
  // FCancelling makes a nested Done, such as a CancelDrag from a handler, return at once. Capture
  // is cleared before the release for a like reason: CaptureProc then ignores the
  // WM_CAPTURECHANGED that ReleaseCapture causes.
  if (!DragObject || DragObject->FCancelling) return;
  TDragObject* Save = DragObject;
  bool FreeIt = DragFreeObject;
  Save->FCancelling = true;
  Save->FDropped = Drop;
  HWND CaptureWindow = Capture;
  Capture = nullptr;
  if (GetCapture() == CaptureWindow) ReleaseCapture();
  DestroyWindow(CaptureWindow);
  {
    TScopeExit Undo([&] {
      DragObject = nullptr;
      DragControl = nullptr;
      Active = false;
      if (FreeIt) delete Save;
    });
    // The target hears the drag leave, and only a target that accepts it then gets the drop.
    bool Accepted = Drop && Active && DoDragOver(dmDragLeave);
    // The leave is sent for its effect alone here. After a click that never passed the threshold
    // there is no target, so nothing is sent and Finished gets a null target.
    if (!Drop || !Active) DoDragOver(dmDragLeave);
    ::SetCursor(SaveCursor);
    // Cleared before the drop is delivered, so a drop handler that calls CancelDrag, as opening a
    // modal form does, finds no drag to end.
    DragObject = nullptr;
    if (Save->FDragTarget)
      DragMessage(Save->FDragHandle, Accepted ? dmDragDrop : dmDragCancel, Save, Save->FDragTarget, Save->FDragPos);
    TPoint TargetPos = Save->FDragTargetPos;
    auto* Target = static_cast<TControl*>(Save->FDragTarget);
    Save->Finished(Target, TargetPos.X, TargetPos.Y, Accepted);
    Undo.Dismiss();
  }
  DragControl = nullptr;
  Active = false;
  if (FreeIt) delete Save;
}

LRESULT CALLBACK TDragSession::CaptureProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  if (!DragObject || Wnd != Capture) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  try {
    switch (Msg) {
      case WM_MOUSEMOVE: {
        // Client coordinates can be negative, so the words are read as signed: 65526 becomes -10.
        POINT P{SmallInt(LOWORD(LParam)), SmallInt(HIWORD(LParam))};
        ClientToScreen(Wnd, &P);
        DragTo({P.x, P.y});
        return 0;
      }
      case WM_CAPTURECHANGED: Done(false); return 0;
      case WM_LBUTTONUP: case WM_RBUTTONUP: Done(true); return 0;
      case CN_KEYDOWN:  // the application's key handling sends keys here while this window has the mouse
        if (WParam == VK_ESCAPE) {
          Done(false);
          return 1;
        }
        break;
      default: break;
    }
  } catch (...) {
    ApplicationHandleException(DragControl);
    return 0;
  }
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

void CancelDrag()
{
  if (TDragSession::DragObject) TDragSession::Done(false);
  TDragSession::DragControl = nullptr;
}
