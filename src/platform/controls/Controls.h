#pragma once
// The class library's Controls unit: controls that are real windows (TWinControl) or are drawn by their
// parent window (TGraphicControl), the window procedure that brings every message to them, alignment,
// focus and the dialog keys, painting, the mouse and keyboard events, and drag and drop. Windows only.
//
// Message flow. Every TWinControl class registers a window class of its own named as the class; its window
// procedure finds the control from the window and calls MainWndProc, which calls WindowProc (replaceable:
// save the old value, set your own, call the old one from it), whose default is WndProc; WndProc hands a
// designed control's messages to its form's designer first, then calls Dispatch (the class's message
// table, then its ancestors'), and what no handler takes goes to DefaultHandler: for a window, the window
// class's original procedure (DefWindowProcW, or the procedure of the Windows class a standard control
// superclasses). No exception leaves MainWndProc: it goes to ApplicationHandleException.
//
// The Forms unit (Forms.h) comes on top: a form implements IParentForm, through which the controls on it
// reach its designer, its key preview and its focus, and it fills in the application hooks below.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/DesignerHook.h"
#include "platform/controls/Forward.h"
#include "platform/controls/Messages.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

namespace ControlsDetail {
struct TDragSession;
}  // namespace ControlsDetail

// ---------------------------------------------------------------------------------------------------
// Types

// The cursors: the screen's list (TScreen::Cursors) maps these to cursor handles.
using TCursor = SmallInt;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSize = -5;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The identifiers of the cursors ("crHandPoint"), for the form streaming and the inspector.
bool CursorToIdent(Integer Cursor, String& Ident);
bool IdentToCursor(const String& Ident, Integer& Cursor);
String CursorToString(TCursor Cursor);                 // the identifier, else the number
TCursor StringToCursor(const String& S);               // EConvertError for neither
void GetCursorValues(const std::function<void(const String& S)>& Proc);
// Part of the Controls unit's initialisation: TCursor properties are written and read as identifiers.
// Calling it again does nothing.
void RegisterCursorIdents();

namespace Named {
CORVANE_NAMED_TYPE(THelpContext, Integer);
CORVANE_NAMED_TYPE(TTabOrder, SmallInt);
CORVANE_NAMED_TYPE(TScrollBarInc, SmallInt);
}  // namespace Named

CORVANE_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
// The class library declares it in its Classes unit; the control families share it.
CORVANE_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
// The reading order, alignment and scroll-bar side of a control's text (also from the Classes unit).
CORVANE_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly);
CORVANE_SET(TAlignSet, TAlign);
// The edges of its parent a control keeps its distance to.
CORVANE_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
CORVANE_SET(TAnchors, TAnchorKind);
// csAligning: the parent is placing the control (alignment, anchors), which is not the control's own size.
CORVANE_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing,
             csCreating, csPaintCopy, csDestroyingHandle, csAligning);
CORVANE_SET(TControlState, TControlStateItem);
CORVANE_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
             csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
             csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector);
CORVANE_SET(TControlStyle, TControlStyleItem);
CORVANE_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);
CORVANE_ENUM(TDragMode, dmManual, dmAutomatic);
CORVANE_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);
CORVANE_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget);
CORVANE_ENUM(TScalingFlag, sfLeft, sfTop, sfWidth, sfHeight, sfFont);
CORVANE_SET(TScalingFlags, TScalingFlag);
CORVANE_ENUM(TScrollBarKind, sbHorizontal, sbVertical);
CORVANE_ENUM(TScrollBarStyle, ssRegular, ssFlat, ssHotTrack);
// Of the properties later versions of the class library give the controls (kept and streamed here: no
// docking, themes or bevels drawn in the frame).
CORVANE_ENUM(TDragKind, dkDrag, dkDock);
CORVANE_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);
CORVANE_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat);
CORVANE_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom);
CORVANE_SET(TBevelEdges, TBevelEdge);
CORVANE_ENUM(TStyleElement, seFont, seClient, seBorder);
CORVANE_SET(TStyleElements, TStyleElement);
CORVANE_ENUM(THelpType, htKeyword, htContext);

CORVANE_EVENT(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y));
CORVANE_EVENT(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, Integer X, Integer Y));
CORVANE_EVENT(TKeyEvent, void(TObject* Sender, Word& Key, TShiftState Shift));
// Key is the character typed: an ASCII character, or the Windows-1252 byte of a character that has one;
// characters without one reach the control unseen.
CORVANE_EVENT(TKeyPressEvent, void(TObject* Sender, Char& Key));
CORVANE_EVENT(TDragOverEvent, void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                   Boolean& Accept));
CORVANE_EVENT(TDragDropEvent, void(TObject* Sender, TObject* Source, Integer X, Integer Y));
CORVANE_EVENT(TStartDragEvent, void(TObject* Sender, TDragObject*& DragObject));
CORVANE_EVENT(TEndDragEvent, void(TObject* Sender, TObject* Target, Integer X, Integer Y));
// MousePos is in client coordinates, (-1, -1) when the menu was asked for from the keyboard.
CORVANE_EVENT(TContextPopupEvent, void(TObject* Sender, TPoint MousePos, Boolean& Handled));
// WheelDelta: WHEEL_DELTA (120) a notch away from the user; MousePos in screen coordinates.
CORVANE_EVENT(TMouseWheelEvent, void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos,
                                     Boolean& Handled));
CORVANE_EVENT(TMouseWheelUpDownEvent, void(TObject* Sender, TShiftState Shift, TPoint MousePos, Boolean& Handled));
// The window procedure of a control (WindowProc); not published, so it has no type info.
CORVANE_EVENT(TWndMethod, void(TMessage& Message));

// What CreateWnd passes to CreateWindowExW. WinClassName is the class registered for the control (its
// class name); WindowClass the class's data, whose lpfnWndProc becomes the control's DefaultHandler.
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSW WindowClass{};
  String WinClassName;
};

// ---------------------------------------------------------------------------------------------------
// The seams to the Forms unit and the designer

// What the controls ask of the form they are on; TCustomForm implements it. The form of a control is its
// outermost parent when that implements this (GetParentForm in Forms.h gives it as a TCustomForm).
class IParentForm {
public:
  virtual IDesignerHook* Designer() const = 0;
  // With KeyPreview the form's key events come before its controls' ones.
  virtual bool KeyPreview() const = 0;
  // Told by Control that it gets the focus (WM_SETFOCUS): the form sends CM_EXIT and CM_ENTER along the
  // chain of parents; false drops the message.
  virtual bool SetFocusedControl(TWinControl* Control) = 0;
  // Makes Control the form's active control, and gives it the focus when the form is active.
  virtual void FocusControl(TWinControl* Control) = 0;
  // Control is being hidden, disabled or (Removing) taken from the form: the form lets go of it as its
  // active and focused control.
  virtual void DefocusControl(TWinControl* Control, bool Removing) = 0;

protected:
  ~IParentForm() = default;
};

// The form Control is on, nullptr when its outermost parent (or the control itself) is not a form.
IParentForm* FindParentForm(const TControl* Control);
// The same form as a control.
TWinControl* FindParentFormControl(const TControl* Control);

// The application and the screen as the controls need them. Forms.cpp sets them when TApplication is
// made; until then the defaults answer (noted at each).
//
// Called inside the catch block of an exception that may not leave a window procedure (std::current_exception
// gives it), Sender the control. Default: the message goes to stderr and the debugger output; EAbort is silent.
extern void (*ApplicationHandleException)(TObject* Sender);
// Every mouse message of a control, for the hints (Application.HintMouseMessage). Default: nothing.
extern void (*ApplicationHintMouseMessage)(TControl* Control, TMessage& Message);
// A control being destroyed: the application and the screen forget it. Default: nothing.
extern void (*ApplicationControlDestroyed)(TControl* Control);
// Screen.Cursor, crDefault unless a busy cursor is shown. Default: crDefault.
extern TCursor (*ScreenCursor)();
// Screen.Cursors[Cursor]. Default: the system's cursors for the standard ones, the arrow for others.
extern HCURSOR (*ScreenCursorHandle)(TCursor Cursor);

// What the menus (Menus, with the control families) do for controls and forms; that unit fills them in
// when it starts. Unset (nullptr): nothing.
struct TMenuHooks {
  // CN_KEYDOWN of Control: the key clicked an item of the popup menus of Control and its parents, or of its
  // form's main menu.
  bool (*IsMenuKey)(TWinControl* Control, TWMKey& Message) = nullptr;
  // WM_CONTEXTMENU at ScreenPos (-1, -1 from the keyboard): Control's own popup menu showed.
  bool (*ContextPopup)(TControl* Control, TPoint ScreenPos) = nullptr;
  // Form's window Wnd now shows Form's Menu as its menu bar; nullptr: the window is going.
  void (*FormMenuChanged)(TCustomForm* Form, HWND Wnd) = nullptr;
  // A WM_COMMAND, WM_INITMENUPOPUP or WM_MENUSELECT of the form's menu bar, or its WM_MEASUREITEM or
  // WM_DRAWITEM of an item's image: an item of its Menu took it.
  bool (*FormMenuMessage)(TCustomForm* Form, TMessage& Message) = nullptr;
  // Component as a popup menu, nullptr when it is none.
  TPopupMenu* (*PopupMenuOf)(TComponent* Component) = nullptr;
  // The HMENU of the sub-menu of Item, a menu item (an MDI frame's Window menu); nullptr for any other
  // component.
  HMENU (*MenuItemHandle)(TComponent* Item) = nullptr;
};
extern TMenuHooks MenuHooks;

// ---------------------------------------------------------------------------------------------------
// TSizeConstraints

// The smallest and largest width and height a control takes, 0 for no limit. A maximum below the minimum
// brings the minimum down with it (and the other way round).
class TSizeConstraints : public TPersistent {
  CORVANE_CLASS(TSizeConstraints, TPersistent, "Controls")
public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}

  void Assign(TPersistent* Source) override;
  // Every limit multiplied by M / D, as the control is scaled; the control applies them with its new size.
  void Scale(Integer M, Integer D);
  // Each: EInvalidOperation for a negative value, which changes nothing.
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  // Width and Height brought inside the limits.
  void Constrain(Integer& Width, Integer& Height) const;

private:
  void Change(Integer& Field, Integer Value, Integer& Other, bool OtherIsMax);

  TControl* FControl;
  Integer FMaxHeight = 0;
  Integer FMaxWidth = 0;
  Integer FMinHeight = 0;
  Integer FMinWidth = 0;
};

// ---------------------------------------------------------------------------------------------------
// TMargins and TPadding

// The room a control keeps around itself when it aligns with margins (Margins, 3 pixels a side), or a
// container inside its edges (Padding, none): later versions of the class library lay controls out with
// them; here they are kept and streamed. Each: EInvalidOperation for a negative value.
class TMargins : public TPersistent {
  CORVANE_CLASS(TMargins, TPersistent, "Controls")
public:
  explicit TMargins(Integer Size = 3) : FLeft(Size), FTop(Size), FRight(Size), FBottom(Size) {}
  void Assign(TPersistent* Source) override;
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { Set(FLeft, Value); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { Set(FTop, Value); }
  Integer Right() const { return FRight; }
  void SetRight(Integer Value) { Set(FRight, Value); }
  Integer Bottom() const { return FBottom; }
  void SetBottom(Integer Value) { Set(FBottom, Value); }

private:
  static void Set(Integer& Field, Integer Value);
  Integer FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
  CORVANE_CLASS(TPadding, TMargins, "Controls")
public:
  TPadding() : TMargins(0) {}
};

// ---------------------------------------------------------------------------------------------------
// TControl

// A control: a rectangle of a parent window (Parent) that shows itself and takes the mouse. A TControl that
// is not a TWinControl has no window: its parent paints it and routes its mouse messages to it.
class TControl : public TComponent {
  CORVANE_CLASS(TControl, TComponent, "Controls")
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  // Moves the control to AParent's controls (none for nullptr). EInvalidOperation "A control cannot have
  // itself as its parent".
  virtual void SetParent(TWinControl* AParent);

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  // Each also marks the coordinate as stored at the layout's scale (a form read at another text height
  // scales what its file set).
  void SetLeft(Integer Value)
  {
    SetBounds(Value, FTop, FWidth, FHeight);
    FScalingFlags.Include(sfLeft);
  }
  void SetTop(Integer Value)
  {
    SetBounds(FLeft, Value, FWidth, FHeight);
    FScalingFlags.Include(sfTop);
  }
  void SetWidth(Integer Value)
  {
    SetBounds(FLeft, FTop, Value, FHeight);
    FScalingFlags.Include(sfWidth);
  }
  void SetHeight(Integer Value)
  {
    SetBounds(FLeft, FTop, FWidth, Value);
    FScalingFlags.Include(sfHeight);
  }
  // The position in the parent's client area and the size; the parent realigns its controls.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& Rect) { SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()); }
  // The client area in client coordinates: (0, 0, Width, Height) for a control without a window.
  virtual TRect ClientRect();
  Integer ClientWidth() { return ClientRect().Right; }
  Integer ClientHeight() { return ClientRect().Bottom; }
  void SetClientWidth(Integer Value);
  void SetClientHeight(Integer Value);
  // The screen position of the client area's origin. EInvalidOperation "Control '%s' has no parent window"
  // for a control without a window or parent.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& Point);
  TPoint ScreenToClient(const TPoint& Point);

  TAlign Align() const { return FAlign; }
  // Also sets Anchors to the edges the alignment keeps (all three of the aligned side's, for alTop).
  void SetAlign(TAlign Value);
  // With the right (bottom) edge the control keeps its distance to its parent's right (bottom) edge when
  // the parent is resized, and with both edges of a pair it stretches; with neither it keeps its centre at
  // the same proportion. An aligned control's anchors follow its Align.
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // The bounds the control was given itself, before its parent aligned or anchored it.
  TRect ExplicitBounds() const { return Bounds(FExplicitLeft, FExplicitTop, FExplicitWidth, FExplicitHeight); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Show also asks the parents to show the control (a page control turns to the page holding it).
  void Show();
  void Hide() { SetVisible(false); }
  virtual bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  TWndMethod WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value) { FWindowProc = Value; }
  // Sends a message straight to WindowProc, without Windows, and gives its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  template <ObjectsDetail::MessageRecord M>
  LRESULT Perform(M& Message)
  {
    TMessage Raw;
    std::memcpy(&Raw, &Message, sizeof Raw);
    FWindowProc(Raw);
    std::memcpy(&Message, &Raw, sizeof Raw);
    return Raw.Result;
  }

  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }

  // The text (WM_GETTEXT) in UTF-8: at most BufSize - 1 bytes of whole characters and a terminating zero;
  // gives the bytes copied.
  Integer GetTextBuf(char* Buffer, Integer BufSize);
  Integer GetTextLen();  // in UTF-16 units, as WM_GETTEXTLENGTH gives it
  void SetTextBuf(const char* Buffer);

  // Drag and drop. BeginDrag starts at once with Immediate, else once the mouse moved Threshold pixels
  // (5 for a negative one).
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);

  // Right to left: bdRightToLeft reads, aligns and puts the vertical scroll bar from the right,
  // bdRightToLeftNoAlign reads and scrolls so but keeps the alignment, bdRightToLeftReadingOnly only reads
  // so. Setting it ends ParentBiDiMode; with ParentBiDiMode the control follows its parent's.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const { return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign; }
  // How the control aligns its text, which right to left turns round.
  virtual TAlignment GetControlsAlignment() const { return taLeftJustify; }

  // The mouse wheel turned over the control's form (a WM_MOUSEWHEEL made CM_MOUSEWHEEL): the form hands it
  // to its focused control, which takes it (OnMouseWheel, then OnMouseWheelDown or Up a notch at a time)
  // or passes it to its parent, up to the form; Message.Result is 1 once one took it.
  virtual void MouseWheelHandler(TMessage& Message);

  // A control is streamed as a child of its parent.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  // csSetCaption: a control whose text was its name follows a new name.
  void SetName(const String& Value) override;

protected:
  // Caption and Text are the same: the window's text, or the control's own without a window.
  String Caption() { return Text(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text();
  void SetText(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  TScalingFlags ScalingFlags() const { return FScalingFlags; }
  void SetScalingFlags(TScalingFlags Value) { FScalingFlags = Value; }
  bool IsControl() const { return FIsControl; }
  void SetIsControl(bool Value) { FIsControl = Value; }
  // The menu shown on a right click: a reference, cleared when the menu goes. SetPopupMenu takes a TPopupMenu
  // (Menus): it is a template only so that this header need not know that class.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  template <class M = TPopupMenu>
  void SetPopupMenu(M* Value)
  {
    SetPopupMenuRef(Value, Value);
  }
  // The same as a component, for a unit below the menus (the forms): EInvalidCast for a component that is
  // no popup menu.
  TComponent* PopupMenuComponent() const { return FPopupMenuComponent; }
  void SetPopupMenuComponent(TComponent* Value);
  // Stored rules of the published properties.
  bool IsAnchorsStored() const;
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }

  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  TNotifyEvent FOnResize;
  TDragDropEvent FOnDragDrop;
  TDragOverEvent FOnDragOver;
  TStartDragEvent FOnStartDrag;
  TEndDragEvent FOnEndDrag;
  TContextPopupEvent FOnContextPopup;
  TNotifyEvent FOnMouseEnter;
  TNotifyEvent FOnMouseLeave;
  TMouseWheelEvent FOnMouseWheel;
  TMouseWheelUpDownEvent FOnMouseWheelDown;
  TMouseWheelUpDownEvent FOnMouseWheelUp;

  // Later versions' properties that are kept and streamed.
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
  bool FAlignWithMargins = false;
  TDragKind FDragKind = dkDrag;
  TStyleElements FStyleElements{seFont, seClient, seBorder};

  // The message path: WndProc (through WindowProc) then Dispatch; DefaultHandler answers WM_GETTEXT,
  // WM_GETTEXTLENGTH and WM_SETTEXT from the control's own text.
  virtual void WndProc(TMessage& Message);
  void DefaultHandler(TMessage& Message) override;

  // The events' virtual steps, as the class library names them.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void Resize();
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  virtual void DragCanceled();
  virtual void BeginAutoDrag();
  // OnContextPopup; Handled keeps the popup menu from showing.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // True when the turn was taken: OnMouseWheel, else OnMouseWheelDown (Up) for each whole notch turned.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);

  // Scaling and position.
  virtual void ChangeScale(Integer M, Integer D);
  virtual void SetZOrder(bool TopMost);
  virtual void SetZOrderPosition(Integer Position);
  virtual void VisibleChanging() {}
  // Invalidates the control's rectangle in its parent, erasing the background unless opaque.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  // The parent's DC with the origin at this control and clipped to it; WindowHandle gets the window whose
  // DC it is (ReleaseDC).
  virtual HDC GetDeviceContext(HWND& WindowHandle);
  void RequestAlign();
  void SendCancelMode(TControl* Sender);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;
  void SetParentComponent(TComponent* Value) override;
  // IsControl, and the explicit bounds where they are not the bounds (a control its parent aligned).
  void DefineProperties(TFiler* Filer) override;

  // After the bounds changed: unless the parent placed the control (csAligning), they are its explicit
  // bounds and its anchors keep these distances.
  void BoundsChanged();
  // The distances the anchors keep, measured now against the parent's client size (while the parent's
  // layout is read, against the client size it was designed at); measured at the parent's next alignment
  // when the parent has no window, or is being read without a design size.
  void UpdateAnchorRules();
  // Moves the control as its anchors ask after the parent's client area became ParentSize.
  void AnchorTo(TPoint ParentSize);
  bool IsAnchored() const;

  TControlStyle FControlStyle;
  TControlState FControlState;
  TWinControl* FParent = nullptr;
  Integer FLeft = 0;
  Integer FTop = 0;
  Integer FWidth = 0;
  Integer FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  String FText;  // the text of a control without a window, or of a window control whose window is not made

private:
  friend class TWinControl;
  friend class TControlCanvas;
  friend class TDragControlObject;
  friend struct ControlsDetail::TDragSession;

  void SetPopupMenuRef(TPopupMenu* Menu, TComponent* AsComponent);
  void FontChanged(TObject* Sender);
  void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TWMMouse& Message, TMouseButton Button);
  void DoDragMsg(TCMDrag& Message);

  // Message handlers.
  void WMLButtonDown(TWMMouse& Message);
  void WMRButtonDown(TWMMouse& Message);
  void WMMButtonDown(TWMMouse& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void WMRButtonDblClk(TWMMouse& Message);
  void WMMButtonDblClk(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMLButtonUp(TWMMouse& Message);
  void WMRButtonUp(TWMMouse& Message);
  void WMMButtonUp(TWMMouse& Message);
  void WMCancelMode(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);
  void CMHitTest(TCMHitTest& Message);
  void CMDrag(TCMDrag& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMMouseWheel(TMessage& Message);

  TWndMethod FWindowProc;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  Integer FExplicitLeft = 0;
  Integer FExplicitTop = 0;
  Integer FExplicitWidth = 0;
  Integer FExplicitHeight = 0;
  TPoint FAnchorRules;         // per axis: the width (both edges), the left (far edge) or the centre
  TPoint FOriginalParentSize;  // the parent's client size the rules were measured against
  bool FAnchorRulesPending = false;
  bool FExplicitBoundsSet = false;  // given by the control's own code or layout, not only by its parent
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  Integer FFontHeight = 0;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FIsControl = false;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  String FHint;
  TScalingFlags FScalingFlags;
  TPopupMenu* FPopupMenu = nullptr;
  TComponent* FPopupMenuComponent = nullptr;  // the same object
  std::unique_ptr<TMargins> FMargins;
  Integer FWheelAccumulator = 0;  // the turn short of a whole notch, for OnMouseWheelDown and Up
};

// ---------------------------------------------------------------------------------------------------
// TWinControl

// A control that is a window: the window is made when first needed (Handle) and can be made again with
// the same state (RecreateWnd). It can hold controls (Controls, the graphic ones first), keeps the
// keyboard focus and the tab order, and aligns its controls.
class TWinControl : public TControl {
  CORVANE_CLASS(TWinControl, TControl, "Controls")
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, made now when it does not exist (with its parent's first).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // A window that is the parent of a control without a Parent.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  // Destroys the window and makes it again (as its properties now ask), keeping the text and the children.
  void RecreateWnd();

  Integer ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }
  // The controls, those without a window first, each list in z-order from the bottom.
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // True for this control and the controls inside it at any depth.
  bool ContainsControl(const TControl* Control) const;
  // The topmost control without a window (with AllowWinControls, any control) at Pos in client coordinates
  // that is visible, and enabled unless AllowDisabled; a designed control whether or not visible.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);

  bool Showing() const { return FShowing; }
  TBrush* Brush() const { return FBrush.get(); }

  SmallInt TabOrder() const;
  void SetTabOrder(SmallInt Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // The controls of the tab order inside this one, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // Focuses the next (or previous) control of the tab order after CurControl, with CheckTabStop only the
  // tab stops.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  virtual void SetFocus();
  virtual bool Focused() const;
  virtual bool CanFocus() const;
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  // Later versions' help by keyword (HelpType htKeyword, HelpKeyword) and double buffering, which follows
  // the parent's (ParentDoubleBuffered) until set: kept and streamed.
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& Value);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value);
  bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool Value);
  bool IsDoubleBufferedStored() const { return !FParentDoubleBuffered; }

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign() { AlignControl(nullptr); }
  void ScaleBy(Integer M, Integer D);
  void ScrollBy(Integer DeltaX, Integer DeltaY);
  // Paints the control and its children into DC with the control's top left at X, Y.
  void PaintTo(HDC DC, Integer X, Integer Y);

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect ClientRect() override;
  TPoint ClientOrigin() override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);

  TNotifyEvent FOnEnter;
  TNotifyEvent FOnExit;
  TKeyEvent FOnKeyDown;
  TKeyPressEvent FOnKeyPress;
  TKeyEvent FOnKeyUp;

  // Later versions' properties that are kept and streamed: a frame drawn by the class library (BevelKind
  // and its edges, cuts and width), the parent's themed background, and room inside the edges.
  TPadding* Padding() const { return FPadding.get(); }
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }
  Integer BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(Integer Value);
  // Groups of them that many classes publish, each published on T by one call in T's CORVANE_PUBLISHED
  // block (ControlsPublish.h): the bevel's five properties, and the mouse wheel's three events.
  template <class T>
  static void PublishBevels(TClassBuilder<T>& C);
  template <class T>
  static void PublishMouseWheel(TClassBuilder<T>& C);
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  Integer FBevelWidth = 1;
  bool FParentBackground = true;

  // The window.
  virtual void CreateParams(TCreateParams& Params);
  // Replaces Params' window class by the Windows class ControlClassName ("BUTTON", "EDIT"), whose window
  // procedure then handles what the control does not: superclassing, for the standard controls.
  void CreateSubClass(TCreateParams& Params, const wchar_t* ControlClassName);
  virtual void CreateHandle();
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // The window of this control, without making it (the class library's WindowHandle).
  HWND WindowHandle() const { return FHandle; }
  WNDPROC DefWndProc() const { return FDefWndProc; }
  void SetDefWndProc(WNDPROC Value) { FDefWndProc = Value; }
  // The window procedure's entry: WindowProc with every exception handed to ApplicationHandleException.
  void MainWndProc(TMessage& Message);
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // The window class's procedure for Message, as DefaultHandler calls it (an MDI frame's is DefFrameProc).
  virtual LRESULT CallDefWndProc(TMessage& Message);

  // Showing and the children's windows.
  void UpdateControlState();
  virtual void UpdateShowing();
  virtual void ShowControl(TControl* AControl);
  HWND PrecedingWindow(TWinControl* Control) const;
  void RemoveFocus(bool Removing);

  // Alignment: AlignControl(AControl) realigns (now, or once aligning is enabled again) after AControl
  // changed; AlignControls places the aligned controls in Rect, which it narrows.
  virtual void AlignControl(TControl* AControl);
  virtual void AlignControls(TControl* AControl, TRect& Rect);

  // Painting: PaintHandler paints the window (PaintWindow, less the opaque graphic children) and then the
  // graphic children (PaintControls).
  void PaintHandler(TWMPaint& Message);
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC, TControl* First);
  HDC GetDeviceContext(HWND& WindowHandle) override;

  // Keys: DoKeyDown (the form's preview, then KeyDown) is true when the key was taken.
  bool DoKeyDown(TWMKey& Message);
  bool DoKeyPress(TWMKey& Message);
  bool DoKeyUp(TWMKey& Message);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();

  // Messages of child windows, sent on to the control that owns the window as CN_BASE + message; false
  // when that window is no control's.
  bool DoControlMsg(HWND ControlHandle, TMessage& Message);
  bool IsControlMouseMsg(TWMMouse& Message);

  void ChangeScale(Integer M, Integer D) override;
  virtual void ScaleControls(Integer M, Integer D);
  // DesignSize: the client size the anchored controls inside were laid out at, kept where a layout
  // brought one.
  void DefineProperties(TFiler* Filer) override;
  void SetZOrder(bool TopMost) override;
  void SetZOrderPosition(Integer Position) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void ReadState(TReader* Reader) override;
  void FixupTabList();
  void UpdateTabOrder(SmallInt Value);
  void UpdateBounds();

  HWND FHandle = nullptr;
  bool FShowing = false;

private:
  friend class TControl;
  friend class TControlScrollBar;
  // The window procedure of every control class.
  static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  void Insert(TControl* AControl);
  void Remove(TControl* AControl);
  void InvalidateFrame();

  void WMPaint(TWMPaint& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMCommand(TWMCommand& Message);
  void WMNotify(TWMNotify& Message);
  void WMReflected(TMessage& Message);
  void WMMeasureItem(TWMMeasureItem& Message);
  void WMSize(TWMSize& Message);
  void WMMove(TWMMove& Message);
  void WMWindowPosChanged(TWMWindowPosChanged& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMContextMenu(TWMContextMenu& Message);
  void WMKeyDown(TWMKey& Message);
  void WMSysKeyDown(TWMKey& Message);
  void WMKeyUp(TWMKey& Message);
  void WMSysKeyUp(TWMKey& Message);
  void WMChar(TWMKey& Message);
  void WMNCDestroy(TMessage& Message);
  void CNKeyDown(TWMKey& Message);
  void CNSysKeyDown(TWMKey& Message);
  void CNChar(TWMKey& Message);
  void CNSysChar(TWMKey& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMFocusChanged(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void CMParentCtl3DChanged(TMessage& Message);
  void CMShowHintChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);
  void CMRecreateWnd(TMessage& Message);
  void CMDrag(TCMDrag& Message);
  void WMMouseWheel(TMessage& Message);
  // With ParentDoubleBuffered, takes the parent's DoubleBuffered.
  void FollowParentDoubleBuffered();

  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;     // without a window
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  std::unique_ptr<TBrush> FBrush;
  Integer FAlignLevel = 0;
  TPoint FDesignSize;
  bool FDesignSizeRead = false;
  SmallInt FTabOrder = -1;
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  Integer FHelpContext = 0;
  THelpType FHelpType = htContext;
  String FHelpKeyword;
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  std::unique_ptr<TPadding> FPadding;
};

// ---------------------------------------------------------------------------------------------------
// Canvases and the two kinds of custom controls

// A canvas on a control: the window's DC, or for a control without a window its parent's DC moved and
// clipped to the control. The DC is taken when drawing needs it and given back after the current message.
class TControlCanvas : public TCanvas {
  CORVANE_CLASS(TControlCanvas, TCanvas, "Controls")
public:
  TControlCanvas() = default;
  ~TControlCanvas() override;

  TControl* Control() const { return FControl; }
  void SetControl(TControl* AControl);
  // Gives the DC back now.
  void FreeHandle();

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// Gives back the DCs of all control canvases (done after each message a control handles).
void FreeDeviceContexts();

// A control without a window that paints itself (Paint) on Canvas.
class TGraphicControl : public TControl {
  CORVANE_CLASS(TGraphicControl, TControl, "Controls")
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

protected:
  TCanvas* Canvas() const { return FCanvas.get(); }
  virtual void Paint() {}

private:
  void WMPaint(TWMPaint& Message);

  std::unique_ptr<TControlCanvas> FCanvas;
};

// A window control that paints itself (Paint) on Canvas.
class TCustomControl : public TWinControl {
  CORVANE_CLASS(TCustomControl, TWinControl, "Controls")
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

protected:
  TCanvas* Canvas() const { return FCanvas.get(); }
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

private:
  void WMPaint(TWMPaint& Message);

  std::unique_ptr<TControlCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------------
// Scrolling

// One scroll bar of a TScrollingWinControl: the range of the contents, the position, and the step of a
// line. With the control's AutoScroll the range follows the controls inside.
class TControlScrollBar : public TPersistent {
  CORVANE_CLASS(TControlScrollBar, TPersistent, "Forms")
public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);

  void Assign(TPersistent* Source) override;
  TScrollBarKind Kind() const { return FKind; }
  // The position, 0 while the bar is hidden.
  Integer ScrollPos() const { return FVisible ? FPosition : 0; }

  Word Margin() const { return FMargin; }
  void SetMargin(Word Value) { FMargin = Value; }
  SmallInt Increment() const { return FIncrement; }
  void SetIncrement(SmallInt Value) { FIncrement = Value; }
  Integer Range() const { return FRange; }
  void SetRange(Integer Value);  // ends AutoScroll
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool IsRangeStored() const;

  // Later versions' look of flat scroll bars and smooth scrolling: kept and streamed.
  Integer FButtonSize = 0;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  Integer FSize = 0;
  bool FSmooth = false;
  TScrollBarStyle FStyle = ssRegular;
  Integer FThumbSize = 0;

private:
  friend class TScrollingWinControl;

  void CalcAutoRange();
  Integer ControlSize(bool ControlSB, bool AssumeSB);
  void DoSetRange(Integer Value);
  bool NeedsScrollBarVisible();
  void ScrollMessage(TWMScroll& Message);
  void Update(bool ControlSB, bool AssumeSB);

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  SmallInt FIncrement = 8;
  Integer FPosition = 0;
  Integer FRange = 0;
  Integer FCalcRange = 0;
  Word FMargin = 0;
  bool FVisible = true;
  bool FTracking = false;
};

// A window control whose contents scroll: its controls may lie outside the client area, and the scroll
// bars move them. The base of forms and scroll boxes.
class TScrollingWinControl : public TWinControl {
  CORVANE_CLASS(TScrollingWinControl, TWinControl, "Forms")
public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // Scrolls so that AControl is in view, with the bars' margins.
  void ScrollInView(TControl* AControl);
  void DisableAutoRange() { ++FAutoRangeCount; }
  void EnableAutoRange();

protected:
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  virtual bool AutoScrollEnabled() const { return true; }
  virtual void AutoScrollInView(TControl* AControl);
  void CalcAutoRange();
  void UpdateScrollBars();

  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateWnd() override;
  void ChangeScale(Integer M, Integer D) override;

private:
  friend class TControlScrollBar;

  void WMSize(TWMSize& Message);
  void WMHScroll(TWMScroll& Message);
  void WMVScroll(TWMScroll& Message);

  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  bool FUpdatingScrollBars = false;
  Integer FAutoRangeCount = 0;
};

// ---------------------------------------------------------------------------------------------------
// Drag and drop

// What is being dragged. The default one (TDragControlObject) stands for the control dragged; a control's
// OnStartDrag can give its own, which then belongs to the control that made it.
class TDragObject : public TObject {
  CORVANE_CLASS(TDragObject, TObject, "Controls")
public:
  TDragObject() = default;

  void* DragTarget() const { return FDragTarget; }  // the TControl under the mouse
  HWND DragHandle() const { return FDragHandle; }
  TPoint DragPos() const { return FDragPos; }              // screen coordinates
  TPoint DragTargetPos() const { return FDragTargetPos; }  // the target's client coordinates
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }
  virtual String GetName() const { return ClassName(); }

protected:
  friend class TControl;
  friend struct ControlsDetail::TDragSession;
  // The drag ended on Target (nullptr: nowhere) at X, Y of its client area, accepted or not.
  virtual void Finished(TObject* Target, Integer X, Integer Y, bool Accepted);
  virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);

private:
  void* FDragTarget = nullptr;
  HWND FDragHandle = nullptr;
  TPoint FDragPos;
  TPoint FDragTargetPos;
  bool FCancelling = false;
  bool FDropped = false;
};

// A drag whose source is a control; OnDragOver and OnDragDrop see the control as Source.
class TDragControlObject : public TDragObject {
  CORVANE_CLASS(TDragControlObject, TDragObject, "Controls")
public:
  explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl; }

protected:
  void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;

private:
  TControl* FControl;
};

// Ends the drag under way, dropping nothing.
void CancelDrag();

// ---------------------------------------------------------------------------------------------------
// Windows and controls

// The control whose window Handle is, nullptr for any other window.
TWinControl* FindControl(HWND Handle);
bool IsControlWindow(HWND Handle);
// The control with a window at screen position Pos.
TWinControl* FindVCLWindow(const TPoint& Pos);
// The control (with or without a window) at screen position Pos.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control that has the mouse captured (a control without a window captures through its parent).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

