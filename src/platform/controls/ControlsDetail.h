#pragma once
// What the sources of the Controls unit share and its interface does not show. Windows only.
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "platform/win/WinUtils.h"

namespace ControlsConst {
inline constexpr const char* SParentRequired = "Control '%s' has no parent window";
inline constexpr const char* SControlParentSetToSelf = "A control cannot have itself as its parent";
inline constexpr const char* SCannotDragForm = "Cannot drag a form";
inline constexpr const char* SWindowDCError = "Error creating window device context";
inline constexpr const char* SInvalidConstraint = "%d is not a valid size limit";
inline constexpr const char* SInvalidMargin = "%d is not a valid margin";
inline constexpr const char* SInvalidBevelWidth = "%d is not a valid bevel width";
}  // namespace ControlsConst

namespace ControlsDetail {

// The threshold of a drag started by the mouse, in pixels.
inline constexpr Integer DragThreshold = 5;

// The window property that leads from a window to its control.
ATOM ControlAtom();

// The drag under way: at most one at a time.
struct TDragSession {
  static TControl* DragControl;
  static TDragObject* DragObject;
  static bool DragFreeObject;
  static bool Active;  // past the threshold
  static HWND Capture;
  static TPoint StartPos;
  static HCURSOR SaveCursor;
  static Integer Threshold;

  static void InitControl(TControl* Control, bool Immediate, Integer Threshold);
  static void DragTo(const TPoint& Pos);
  static void Done(bool Drop);
  static bool DoDragOver(TDragMessage DragMsg);
  static LRESULT DragMessage(HWND Handle, TDragMessage Msg, TDragObject* Source, void* Target, const TPoint& Pos);
  static LRESULT CALLBACK CaptureProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
};

// The character of a WM_CHAR as a KeyPress sees it, false for one it cannot (no Windows-1252 byte).
bool KeyCharFromWide(Word Code, Char& Key);
Word KeyCharToWide(Char Key);

}  // namespace ControlsDetail
