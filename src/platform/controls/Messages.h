#pragma once
// The class library's Messages unit over the real Windows messages: typed message records that read a
// TMessage's WParam and LParam as the message defines them, the component messages (CM_) the controls
// send each other, the notifications (CN_) reflected to the control that caused them, and the shift state
// of keys and mouse buttons with the shortcut routines of the menus. Windows only.
//
// A record has TMessage's size and layout (Msg, WParam, LParam, Result, each widened to 64 bits as on
// Win64): a handler takes `TWMKey& Message` and the object model copies the message in and out.
#include "platform/classes/Objects.h"
#include "platform/controls/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

// ---------------------------------------------------------------------------------------------------
// Component messages and reflected notifications

inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
inline constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr UINT CM_CANCELMODE = CM_BASE + 4;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_HITTEST = CM_BASE + 10;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
inline constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr UINT CM_ENTER = CM_BASE + 26;
inline constexpr UINT CM_EXIT = CM_BASE + 27;
inline constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
inline constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
inline constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;
inline constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr UINT CM_WININICHANGE = CM_BASE + 37;
inline constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
inline constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
inline constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
inline constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr UINT CM_GETDATALINK = CM_BASE + 45;
inline constexpr UINT CM_CHILDKEY = CM_BASE + 46;
inline constexpr UINT CM_DRAG = CM_BASE + 47;
inline constexpr UINT CM_HINTSHOW = CM_BASE + 48;
inline constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr UINT CM_RECREATEWND = CM_BASE + 51;
inline constexpr UINT CM_INVALIDATE = CM_BASE + 52;
inline constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr UINT CM_CHANGED = CM_BASE + 55;
inline constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
// WParam: the shift state (low word) and the wheel's turn (high word, WHEEL_DELTA a notch); LParam: the
// mouse's screen position, as WM_MOUSEWHEEL has them.
inline constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

// A notification a parent received for a child window (WM_COMMAND from a button, WM_NOTIFY from a list
// view, ...) goes on to that child's control as CN_BASE + the message; keys go to the focused control as
// CN_KEYDOWN ... before they are translated, for the dialog keys.
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
inline constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
inline constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
inline constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr UINT CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
inline constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
inline constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
inline constexpr UINT CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
inline constexpr UINT CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;

// ---------------------------------------------------------------------------------------------------
// Message records

// The fillers keep each field where WParam, LParam and Result lie in TMessage.
struct TWMNoParams {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused1;
  LPARAM Unused2;
  LRESULT Result;
};

// WM_MOUSEMOVE, WM_xBUTTONDOWN/UP/DBLCLK: Keys the MK_ flags, the position in client coordinates.
struct TWMMouse {
  Cardinal Msg;
  Cardinal MsgFiller;
  Integer Keys;
  Integer KeysFiller;
  SmallInt XPos;
  SmallInt YPos;
  Integer XYFiller;
  LRESULT Result;
  TPoint Pos() const { return {XPos, YPos}; }
};
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;
// CM_DESIGNHITTEST: a designed control answers 1 where it wants the mouse itself (a page control's tabs).
using TCMDesignHitTest = TWMMouse;

// WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, ...: CharCode the virtual key (or the character), KeyData
// the repeat count, scan code and flags.
struct TWMKey {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word CharCode;
  Word Unused;
  Cardinal CharCodeFiller;
  Integer KeyData;
  Integer KeyDataFiller;
  LRESULT Result;
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysKeyUp = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// WM_PAINT: DC given when a parent paints a child into its own DC (0 for a real paint message).
struct TWMPaint {
  Cardinal Msg;
  Cardinal MsgFiller;
  HDC DC;
  LPARAM Unused;
  LRESULT Result;
};

struct TWMEraseBkgnd {
  Cardinal Msg;
  Cardinal MsgFiller;
  HDC DC;
  LPARAM Unused;
  LRESULT Result;
};

struct TWMSize {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM SizeType;  // SIZE_RESTORED, SIZE_MINIMIZED, ...
  Word Width;
  Word Height;
  Cardinal WidthHeightFiller;
  LRESULT Result;
};

struct TWMMove {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  SmallInt XPos;
  SmallInt YPos;
  Cardinal XYFiller;
  LRESULT Result;
};

// WM_HSCROLL, WM_VSCROLL: ScrollBar is the scroll bar control, 0 for the window's own scroll bar.
struct TWMScroll {
  Cardinal Msg;
  Cardinal MsgFiller;
  SmallInt ScrollCode;
  SmallInt Pos;
  Cardinal ScrollCodeFiller;
  HWND ScrollBar;
  LRESULT Result;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

struct TWMSetCursor {
  Cardinal Msg;
  Cardinal MsgFiller;
  HWND CursorWnd;
  Word HitTest;
  Word MouseMsg;
  Cardinal HitTestFiller;
  LRESULT Result;
};

struct TWMNCHitTest {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  SmallInt XPos;  // screen coordinates
  SmallInt YPos;
  Cardinal XYFiller;
  LRESULT Result;
  TPoint Pos() const { return {XPos, YPos}; }
};

// CM_HITTEST: a graphic control answers 0 where it is transparent to the mouse (client coordinates).
struct TCMHitTest {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  SmallInt XPos;
  SmallInt YPos;
  Cardinal XYFiller;
  LRESULT Result;
};

struct TWMCommand {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word ItemID;
  Word NotifyCode;
  Cardinal ItemIDFiller;
  HWND Ctl;
  LRESULT Result;
};

struct TWMNotify {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM IDCtrl;
  NMHDR* NMHdr;
  LRESULT Result;
};

struct TWMDrawItem {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Ctl;
  DRAWITEMSTRUCT* DrawItemStruct;
  LRESULT Result;
};

struct TWMMeasureItem {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM IDCtl;
  MEASUREITEMSTRUCT* MeasureItemStruct;
  LRESULT Result;
};

struct TWMDeleteItem {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Ctl;
  DELETEITEMSTRUCT* DeleteItemStruct;
  LRESULT Result;
};

struct TWMCompareItem {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Ctl;
  COMPAREITEMSTRUCT* CompareItemStruct;
  LRESULT Result;
};

// WM_CTLCOLORxxx
struct TWMCtlColor {
  Cardinal Msg;
  Cardinal MsgFiller;
  HDC ChildDC;
  HWND ChildWnd;
  LRESULT Result;
};

// WM_CHARTOITEM, WM_VKEYTOITEM
struct TWMCharToItem {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word Key;
  Word CaretPos;
  Cardinal KeyFiller;
  HWND ListBox;
  LRESULT Result;
};

struct TWMSetFocus {
  Cardinal Msg;
  Cardinal MsgFiller;
  HWND FocusedWnd;  // the window losing the focus
  LPARAM Unused;
  LRESULT Result;
};

struct TWMKillFocus {
  Cardinal Msg;
  Cardinal MsgFiller;
  HWND FocusedWnd;  // the window getting the focus
  LPARAM Unused;
  LRESULT Result;
};

using TWMGetDlgCode = TWMNoParams;

struct TWMSetText {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  const wchar_t* Text;
  LRESULT Result;
};

struct TWMGetText {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM TextMax;  // in characters, the terminating zero included
  wchar_t* Text;
  LRESULT Result;
};

using TWMGetTextLength = TWMNoParams;

struct TWMSetFont {
  Cardinal Msg;
  Cardinal MsgFiller;
  HFONT Font;
  BOOL Redraw;
  Integer RedrawFiller;
  LRESULT Result;
};

struct TWMWindowPosMsg {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  WINDOWPOS* WindowPos;
  LRESULT Result;
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

struct TWMActivate {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word Active;  // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
  Word Minimized;  // non-zero when minimized
  Cardinal ActiveFiller;
  HWND ActiveWindow;
  LRESULT Result;
};

struct TWMMouseActivate {
  Cardinal Msg;
  Cardinal MsgFiller;
  HWND TopLevel;
  Word HitTestCode;
  Word MouseMsg;
  Cardinal HitTestFiller;
  LRESULT Result;
};

struct TWMSysCommand {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM CmdType;
  SmallInt XPos;
  SmallInt YPos;
  Cardinal XYFiller;
  LRESULT Result;
};

struct TWMContextMenu {
  Cardinal Msg;
  Cardinal MsgFiller;
  HWND hWnd;
  SmallInt XPos;  // screen coordinates; -1, -1 from the keyboard
  SmallInt YPos;
  Cardinal XYFiller;
  LRESULT Result;
};

struct TWMShowWindow {
  Cardinal Msg;
  Cardinal MsgFiller;
  BOOL Show;
  Integer ShowFiller;
  LPARAM Status;
  LRESULT Result;
};

struct TWMTimer {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM TimerID;
  TIMERPROC TimerProc;
  LRESULT Result;
};

struct TWMGetMinMaxInfo {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  MINMAXINFO* MinMaxInfo;
  LRESULT Result;
};

struct TWMNCCalcSize {
  Cardinal Msg;
  Cardinal MsgFiller;
  BOOL CalcValidRects;
  Integer CalcValidRectsFiller;
  NCCALCSIZE_PARAMS* CalcSize_Params;
  LRESULT Result;
};

struct TWMCreate {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  CREATESTRUCTW* CreateStruct;
  LRESULT Result;
};
using TWMNCCreate = TWMCreate;

using TWMDestroy = TWMNoParams;
using TWMNCDestroy = TWMNoParams;
using TWMClose = TWMNoParams;
using TWMCancelMode = TWMNoParams;
using TWMQueryEndSession = TWMNoParams;

struct TWMEnable {
  Cardinal Msg;
  Cardinal MsgFiller;
  BOOL Enabled;
  Integer EnabledFiller;
  LPARAM Unused;
  LRESULT Result;
};

struct TWMActivateApp {
  Cardinal Msg;
  Cardinal MsgFiller;
  BOOL Active;
  Integer ActiveFiller;
  LPARAM ThreadId;
  LRESULT Result;
};

struct TWMParentNotify {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word Event;  // WM_CREATE, WM_DESTROY, WM_xBUTTONDOWN
  Word ChildID;
  Cardinal EventFiller;
  LPARAM Value;  // the child window, or the point of a button message
  LRESULT Result;
};

struct TWMMenuSelect {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word IDItem;
  Word MenuFlag;
  Cardinal IDItemFiller;
  HMENU Menu;
  LRESULT Result;
};

struct TWMInitMenuPopup {
  Cardinal Msg;
  Cardinal MsgFiller;
  HMENU MenuPopup;
  Word Pos;
  Word SystemMenu;  // non-zero for the window menu
  Cardinal PosFiller;
  LRESULT Result;
};

struct TWMDropFiles {
  Cardinal Msg;
  Cardinal MsgFiller;
  HANDLE Drop;  // an HDROP
  LPARAM Unused;
  LRESULT Result;
};

// CM_ENABLEDCHANGED, CM_VISIBLECHANGED (WParam: the new value), CM_FONTCHANGED, ... carry no record.

// CM_FOCUSCHANGED, broadcast by a form when its focused control changes.
struct TCMFocusChanged {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  TWinControl* Sender;
  LRESULT Result;
};

// CM_CONTROLCHANGE (after the list changed) and CM_CONTROLLISTCHANGE (before): a control inserted into or
// removed from a parent.
struct TCMControlChange {
  Cardinal Msg;
  Cardinal MsgFiller;
  TControl* Control;
  BOOL Inserting;
  Integer InsertingFiller;
  LRESULT Result;
};
using TCMControlListChange = TCMControlChange;

// CM_CHILDKEY: a key pressed in a child, asked of the child first (Sender the control with the focus).
struct TCMChildKey {
  Cardinal Msg;
  Cardinal MsgFiller;
  Word CharCode;
  Word Unused;
  Cardinal CharCodeFiller;
  TWinControl* Sender;
  LRESULT Result;
};

// CM_CANCELMODE: a control taking the mouse tells the focused one to end its mode (a drop-down list).
struct TCMCancelMode {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM Unused;
  TControl* Sender;
  LRESULT Result;
};

using TCMEnter = TWMNoParams;
using TCMExit = TWMNoParams;
using TCMActivate = TWMNoParams;
using TCMDeactivate = TWMNoParams;
using TCMMouseEnter = TCMCancelMode;  // LParam the control the mouse entered, when it is a child
using TCMMouseLeave = TCMCancelMode;

// CM_DRAG: a drag and drop step, with the drag's data in DragRec.
struct TDragRec {
  TPoint Pos;  // screen coordinates
  TDragObject* Source;
  void* Target;  // the control under the mouse (a TControl*)
};
struct TCMDrag {
  Cardinal Msg;
  Cardinal MsgFiller;
  WPARAM DragMessage;  // a TDragMessage
  TDragRec* DragRec;
  LRESULT Result;
};

// ---------------------------------------------------------------------------------------------------
// Shift state and shortcuts

CORVANE_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
CORVANE_SET(TShiftState, TShiftStateItem);

// The shift state of a mouse message's MK_ flags, with Alt from the keyboard.
TShiftState KeysToShiftState(Word Keys);
// The shift state of a key message: Shift and Ctrl from the keyboard, Alt from the key data's context bit.
TShiftState KeyDataToShiftState(Integer KeyData);

// A shortcut: the virtual key in the low byte, scShift/scCtrl/scAlt above it.
using TShortCut = Word;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The shortcut of Key with Shift's modifiers; 0 for a key above 255.
TShortCut ShortCut(Word Key, TShiftState Shift);
// Key and modifiers of a shortcut.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// The menus' text of a shortcut: "Shift+", "Ctrl+", "Alt+" in that order, then the key ("A", "F5", "Del",
// the digit for a keypad digit, the keyboard's name for any other key); '' for a key without a name.
String ShortCutToText(TShortCut ShortCut);
// The shortcut written as ShortCutToText writes it, in any case, "^" also standing for "Ctrl+"; 0 when
// the text names no key.
TShortCut TextToShortCut(const String& Text);

// Points packed in an LPARAM as mouse messages carry them.
inline LPARAM PointToLParam(TPoint P) { return LPARAM(MAKELONG(Word(SmallInt(P.X)), Word(SmallInt(P.Y)))); }
inline TPoint LParamToPoint(LPARAM L) { return {SmallInt(LOWORD(L)), SmallInt(HIWORD(L))}; }
