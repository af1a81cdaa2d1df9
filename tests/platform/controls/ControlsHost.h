#pragma once
// A small host for the controls tests: a top-level window control that answers the controls as their form
// does (focus, the tab key, the designer), controls that record their events, a message loop that hands
// keys to controls first as the application's does, real input, and pixels read back from a window.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/classes/TypInfo.h"

// Readable failures for the geometry.
inline void PrintTo(const TRect& R, std::ostream* Out)
{
  *Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
inline void PrintTo(const TPoint& P, std::ostream* Out) { *Out << "(" << P.X << ", " << P.Y << ")"; }

namespace ControlsTesting {

// Runs the message loop until Done() or TimeoutMs; false on timeout. Key messages go to their control as
// CN_KEYDOWN ... first, and are translated and dispatched only when it does not take them.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 3000);
// Runs the message loop for Ms milliseconds.
void Pump(int Ms = 30);

// The mouse and the keyboard belong to one test at a time, across the test programs ctest runs side by
// side: a test sending real input holds this for its length.
class TDesktopInputLock {
public:
  TDesktopInputLock();
  ~TDesktopInputLock();
  TDesktopInputLock(const TDesktopInputLock&) = delete;
  TDesktopInputLock& operator=(const TDesktopInputLock&) = delete;

private:
  HANDLE FMutex;
};

// Real input through SendInput.
void MoveMouseTo(TPoint ScreenPos);
void MouseClickAt(TPoint ScreenPos);
void MouseDown();
void MouseUp();
void KeyDownUp(WORD VirtualKey);
void KeyDownOnly(WORD VirtualKey);
void KeyUpOnly(WORD VirtualKey);

// The colour of a pixel of Wnd's client area, read from its DC.
COLORREF PixelAt(HWND Wnd, int X, int Y);

// What the controls did, in order.
class TEventLog : public TObject {
  CORVANE_CLASS(TEventLog, TObject, "ControlsTest")
public:
  TEventLog() = default;
  std::vector<String> Entries;

  void Click(TObject* Sender);
  void DblClick(TObject* Sender);
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void KeyPress(TObject* Sender, Char& Key);
  void KeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void Enter(TObject* Sender);
  void Exit(TObject* Sender);
  void Resize(TObject* Sender);
  bool Has(const String& Entry) const;
  String Joined() const;  // the entries with " | " between
};

// The form of the tests: a popup window without a frame; hidden until shown.
class TTestForm : public TScrollingWinControl, public IParentForm {
  CORVANE_CLASS(TTestForm, TScrollingWinControl, "ControlsTest")
public:
  explicit TTestForm(TComponent* AOwner);

  IDesignerHook* Designer() const override { return FDesigner; }
  bool KeyPreview() const override { return FKeyPreview; }
  bool SetFocusedControl(TWinControl* Control) override;
  void FocusControl(TWinControl* Control) override;
  void DefocusControl(TWinControl* Control, bool Removing) override;

  TWinControl* ActiveControl() const { return FActiveControl; }
  // Shows the form and waits until it is painted; with Activate it also takes the focus (only tests that
  // hold the desktop input lock should: the others would take it from them).
  void ShowAndWait(bool Activate = false);

  using TControl::Color;
  using TControl::SetColor;
  using TControl::Font;
  using TControl::Caption;
  using TControl::SetCaption;
  using TWinControl::FOnKeyDown;
  using TScrollingWinControl::AutoScroll;
  using TScrollingWinControl::SetAutoScroll;

  IDesignerHook* FDesigner = nullptr;
  bool FKeyPreview = false;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  void CMShowingChanged(TMessage& Message);
  void CMDialogKey(TCMDialogKey& Message);

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
};

// A window control that paints itself in FillColor and publishes what a real control would.
class TProbeControl : public TCustomControl {
  CORVANE_CLASS(TProbeControl, TCustomControl, "ControlsTest")
public:
  explicit TProbeControl(TComponent* AOwner);

  using TControl::Caption;
  using TControl::SetCaption;
  using TControl::Text;
  using TControl::SetText;
  using TControl::Color;
  using TControl::SetColor;
  using TControl::ParentColor;
  using TControl::SetParentColor;
  using TControl::Font;
  using TControl::SetFont;
  using TControl::ParentFont;
  using TControl::SetParentFont;
  using TControl::DragMode;
  using TControl::SetDragMode;
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseUp;
  using TControl::FOnResize;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
  using TWinControl::Ctl3D;
  using TWinControl::SetCtl3D;
  using TWinControl::ParentCtl3D;

  TColor FillColor = clRed;
  // Answered to WM_GETDLGCODE and CM_WANTSPECIALKEY.
  LRESULT DlgCode = 0;
  bool WantsSpecialKey = false;
  // The accelerator character it takes as a dialog character (CM_DIALOGCHAR), 0 for none; and when it did.
  Char Accelerator = 0;
  int AcceleratorHits = 0;
  // Counts of the component messages seen.
  int TextChanged = 0;
  int ColorChanged = 0;
  int FontChanged = 0;

protected:
  void Paint() override;

private:
  void WMGetDlgCode(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMDialogChar(TCMDialogChar& Message);
  void CMTextChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
};

// A control without a window, painted in FillColor by its parent.
class TProbeGraphic : public TGraphicControl {
  CORVANE_CLASS(TProbeGraphic, TGraphicControl, "ControlsTest")
public:
  explicit TProbeGraphic(TComponent* AOwner);

  using TControl::Caption;
  using TControl::SetCaption;
  using TControl::FOnClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseUp;

  TColor FillColor = clBlue;

protected:
  void Paint() override;
};

}  // namespace ControlsTesting
