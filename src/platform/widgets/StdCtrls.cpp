// The StdCtrls unit's text controls (the label, the edit and the memo over the Windows EDIT), the group box
// and the scroll bar; the static text is in StdCtrlsStaticText.cpp, the buttons in StdCtrlsButtons.cpp.
#include "platform/widgets/StdCtrls.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

// Implements the label, edit, memo, group box and scroll bar. A property setter stores its field,
// then repaints, resizes, sends the window a message or makes the window again, depending on what
// Windows can change on a live control; CreateParams and CreateWnd bring a new window up to date
// from the same fields. Notifications from Windows and from the library arrive through the
// handlers named in each class's table. The memo's line list keeps no text of its own and works on
// the EDIT window. RegisterStdCtrls makes the classes known by name.
Integer FontLineHeight(TFont* Font)
{
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  // The old font goes back first: a DC should not be released with the caller's font still
  // selected in it.
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Metrics.tmHeight;
}

// Only the first single ampersand counts, and the letter after it is compared without regard to
// case. A doubled one stands for a literal ampersand and is skipped as a pair: in "Save && E&xit"
// the search passes the pair and answers for X. An ampersand at the very end marks nothing.
bool IsAccel(Word Key, const String& Caption)
{
  size_t Amp = 0;
  while ((Amp = Caption.find('&', Amp)) != String::npos && Amp + 1 < Caption.size()) {
    if (Caption[Amp + 1] != '&')
      return std::toupper(static_cast<unsigned char>(Caption[Amp + 1])) == std::toupper(Key & 0xFF);
    Amp += 2;
  }
  return false;
}

namespace {
// EM_SETPASSWORDCHAR's character for a PasswordChar, which is a Windows-1252 byte.
WPARAM PasswordCharParam(Char Value) { return WPARAM(Utf8ToWide(Win1252ToUtf8(String(1, Value)))[0]); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCustomLabel

CORVANE_PUBLISHED(TCustomLabel, C)
{
  // These entries describe the properties without publishing them; TLabel picks them up by name
  // with Publish. A new property needs its accessors here and its name there.
  C.Unpublished("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  C.Unpublished("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
  C.Unpublished("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  C.Unpublished("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  C.Unpublished("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  C.Unpublished("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
  C.Unpublished("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  C.Message(CM_TEXTCHANGED, &TCustomLabel::CMTextChanged);
  C.Message(CM_FONTCHANGED, &TCustomLabel::CMFontChanged);
  C.Message(CM_DIALOGCHAR, &TCustomLabel::CMDialogChar);
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
  // Added to the inherited styles. csOpaque is also where Transparent is kept, so a new label
  // starts opaque.
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  SetBounds(0, 0, 65, 17);
}

// Serves both measuring and drawing, so that the two cannot disagree. With DT_CALCRECT, DrawTextW
// draws nothing and sets the rectangle to the text's size, which goes back to the caller through
// Rect.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags)
{
  String Text = Caption();
  // Measured text must not be empty, or the label would shrink to no height. A lone "&" would be
  // taken as a prefix and show nothing, so it gets the space as well.
  if ((Flags & DT_CALCRECT) != 0 && (Text.empty() || (FShowAccelChar && Text == "&"))) Text += " ";
  // Without this flag DrawTextW swallows a single ampersand and underlines the next letter.
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  TCanvas* Canvas = this->Canvas();
  Canvas->SetFont(Font());
  std::wstring Wide = ToWide(Text);
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  HDC DC = Canvas->Handle();
  SetBkMode(DC, TRANSPARENT);
  // Disabled text looks engraved: a light copy one pixel right and down, then a dark copy over it
  // at the true place. The rectangle is moved back between the two, so a measurement is not
  // shifted either.
  if (!Enabled()) {
    OffsetRect(&R, 1, 1);
    SetTextColor(DC, ColorToRGB(clBtnHighlight));
    DrawTextW(DC, Wide.c_str(), int(Wide.size()), &R, Flags);
    OffsetRect(&R, -1, -1);
    SetTextColor(DC, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(DC, ColorToRGB(Font()->Color()));
  }
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &R, Flags);
  Rect = TRect(R.left, R.top, R.right, R.bottom);
}

void TCustomLabel::Paint()
{
  // Indexed by TAlignment, whose order is left, right, centre.
  static constexpr UINT Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* Canvas = this->Canvas();
  if (!Transparent()) {
    Canvas->Brush()->SetColor(Color());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(ClientRect());
  }
  Canvas->Brush()->SetStyle(bsClear);
  TRect Rect = ClientRect();
  UINT Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | Alignments[FAlignment];
  // DT_VCENTER and DT_BOTTOM work for a single line only, so the text is measured and the top
  // moved down. In a label 40 high with text 16 high the offset is 24: tlBottom starts at 24, the
  // centred layout at 12.
  if (FLayout != tlTop) {
    TRect Measured = Rect;
    DoDrawText(Measured, Flags | DT_CALCRECT);
    Integer Offset = Rect.Height() - Measured.Height();
    Rect.Top += FLayout == tlBottom ? Offset : Offset / 2;
  }
  DoDrawText(Rect, Flags);
}

// Fits the label to its text. It measures on a screen DC lent to the canvas, so it works outside
// painting and before the label has a parent window.
void TCustomLabel::AdjustBounds()
{
  // While a form is being read, text, font and width may still be on their way; Loaded calls this
  // again once they are there.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize) return;
  HDC DC = GetDC(nullptr);
  Canvas()->SetHandle(DC);
  // The present width is the starting point: with WordWrap the text is broken to it and the height
  // grows.
  TRect Rect = ClientRect();
  {
    // Runs even if the drawing throws. The canvas gives up the DC before it is released, so it
    // never holds a dead handle.
    TScopeExit Finally([&] {
      Canvas()->SetHandle(nullptr);
      ReleaseDC(nullptr, DC);
    });
    DoDrawText(Rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  }
  Integer X = Left();
  // The edge or middle that the text is aligned to stays in place. With Left 100, Width 65 and
  // text 40 wide, right alignment moves Left to 125, keeping the right edge at 165; centring moves
  // it to 112.
  if (FAlignment == taRightJustify) X += Width() - Rect.Right;
  else if (FAlignment == taCenter) X += (Width() - Rect.Right) / 2;
  SetBounds(X, Top(), Rect.Right, Rect.Bottom);
}

void TCustomLabel::Loaded()
{
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Switching on fits the label at once; switching off leaves the size as it is, since
  // AdjustBounds then returns early.
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
  if (Value == FFocusControl) return;
  // The label asks to be told when the control is freed, and Notification then clears the pointer.
  // The old control's notice is withdrawn first, so that just the current one is watched.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the label would keep pointing at a freed control and use it at the next
  // accelerator key.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
  if (Value == Transparent()) return;
  // There is no separate field: transparent simply means that csOpaque is absent from the control
  // style.
  if (Value) FControlStyle = FControlStyle - TControlStyle{csOpaque};
  else FControlStyle = FControlStyle + TControlStyle{csOpaque};
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // Wrapping changes the measured size, unlike the alignment and layout setters, which only need a
  // repaint.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMTextChanged(TMessage&)
{
  // The repaint is asked for separately because AdjustBounds does nothing for a label without
  // AutoSize.
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TCMDialogChar& Message)
{
  // The letter is taken only if the focus can really move. In every other case Result stays
  // untouched, so the key remains free for other controls.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode, Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

CORVANE_PUBLISHED(TLabel, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Alignment");
  C.Publish("Anchors");
  C.Publish("AutoSize");
  C.Publish("BiDiMode");
  C.Publish("Caption");
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("FocusControl");
  C.Publish("Font");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TLabel::PopupMenu, &TLabel::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowAccelChar");
  C.Publish("ShowHint");
  C.Publish("Transparent");
  C.Publish("Layout");
  C.Publish("Visible");
  C.Publish("WordWrap");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TCustomEdit

CORVANE_PUBLISHED(TCustomEdit, C)
{
  // As with the label, the accessors are given here and the names are published by the
  // descendants; the memo leaves out AutoSize, CharCase and PasswordChar, among others.
  C.Unpublished("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  C.Unpublished("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(true);
  C.Unpublished<Named::TBorderStyle>("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
      .Default(bsSingle);
  C.Unpublished("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  C.Unpublished("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  C.Unpublished("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  C.Unpublished("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert).Default(false);
  C.Unpublished("OnChange", &TCustomEdit::FOnChange, &TCustomEdit::FOnChange);
  C.Unpublished("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(Char(0));
  C.Unpublished("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  C.Message(CN_COMMAND, &TCustomEdit::CNCommand);
  C.Message(CM_FONTCHANGED, &TCustomEdit::CMFontChanged);
  C.Message(CM_CTL3DCHANGED, &TCustomEdit::CMCtl3DChanged);
  C.Message(CM_TEXTCHANGED, &TCustomEdit::CMTextChanged);
}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // Replaces the height of 25 with one that fits the font when the edit sizes itself.
  AdjustHeight();
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
  // Indexed by TEditCharCase: normal, upper, lower.
  static constexpr DWORD Cases[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"EDIT");
  // The styles are added after CreateSubClass has set up the EDIT class. Case, OEM conversion,
  // selection hiding and the border are given only here, which is why their setters make the
  // window again.
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | Cases[FCharCase];
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomEdit::SetNumbersOnly(bool Value)
{
  if (Value == FNumbersOnly) return;
  FNumbersOnly = Value;
  if (!HandleAllocated()) return;
  // Windows lets ES_NUMBER change on a live EDIT, so text, selection and undo survive. The style
  // restricts typing only; pasted text and text set by code are not filtered.
  const LONG_PTR Style = GetWindowLongPtrW(WindowHandle(), GWL_STYLE);
  SetWindowLongPtrW(WindowHandle(), GWL_STYLE, Value ? Style | ES_NUMBER : Style & ~LONG_PTR(ES_NUMBER));
}

void TCustomEdit::SetTextHint(const String& Value)
{
  if (Value == FTextHint) return;
  FTextHint = Value;
  // FALSE makes the hint vanish as soon as the edit has the focus. The temporary wide string lives
  // until SendMessageW has returned, which is long enough.
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_SETCUEBANNER, FALSE, LPARAM(ToWide(FTextHint).c_str()));
}

void TCustomEdit::CreateWnd()
{
  // CNCommand ignores EN_CHANGE while this is set: filling a new window with its text is not a
  // change by the user. The scope guard resets it even if creation throws, or OnChange would stay
  // silent from then on.
  FCreating = true;
  {
    TScopeExit Finally([&] { FCreating = false; });
    TWinControl::CreateWnd();
  }
  // State that lives in the window rather than in its styles is put back after each creation. A
  // limit of 0 means the control's own maximum to EM_LIMITTEXT, which fits MaxLength 0 as no
  // limit.
  SendMessageW(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FPasswordChar != 0) SendMessageW(FHandle, EM_SETPASSWORDCHAR, PasswordCharParam(FPasswordChar), 0);
  // A new EDIT starts unmodified; the flag saved by DestroyWnd returns here, so making the window
  // again does not lose it.
  SendMessageW(FHandle, EM_SETMODIFY, FModified ? TRUE : FALSE, 0);
  if (!FTextHint.empty()) SendMessageW(FHandle, EM_SETCUEBANNER, FALSE, LPARAM(ToWide(FTextHint).c_str()));
}

void TCustomEdit::DestroyWnd()
{
  // Must be read before the inherited call, after which there is no window left to ask.
  FModified = SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
  TWinControl::DestroyWnd();
}

void TCustomEdit::Loaded()
{
  TWinControl::Loaded();
  // AdjustHeight refuses to work while csLoading is set, so the sizing put off during reading is
  // done after the inherited Loaded.
  AdjustHeight();
}

// With AutoSize a bordered edit's height is the font's line and the border's margins, as the class
// library sizes it; an edit without a border keeps the height it was given.
void TCustomEdit::AdjustHeight()
{
  if (!FAutoSize || FBorderStyle != bsSingle || ComponentState().Contains(csLoading)) return;
  // With a font line of 16 the edit becomes 24 high with Ctl3D and 22 with the plain border.
  SetHeight(FontLineHeight(Font()) + (Ctl3D() ? 8 : 6));
}

void TCustomEdit::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle Value)
{
  // Only bsNone and bsSingle come through; the other form styles lie above bsSingle.
  if (Value > bsSingle) throw EInvalidOperation("Invalid property value");
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // Takes effect only for bsSingle; going to bsNone leaves the height as it was.
  AdjustHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
  if (Value == FCharCase) return;
  FCharCase = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value)
{
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(Integer Value)
{
  if (Value == FMaxLength) return;
  FMaxLength = Value;
  if (HandleAllocated()) SendMessageW(FHandle, EM_LIMITTEXT, WPARAM(Value), 0);
  // Starts the comparison in CNCommand from the present text. Without this, the first key refused
  // under the new limit would be taken for a change. Without a limit no copy is kept.
  FLimitedText = Value > 0 ? Text() : String();
}

void TCustomEdit::SetPasswordChar(Char Value)
{
  if (Value == FPasswordChar) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    // The stored byte is turned into its UTF-16 unit first: byte 149 is the bullet in Windows-1252
    // but U+2022 in Unicode. A zero ends the masking.
    SendMessageW(FHandle, EM_SETPASSWORDCHAR, PasswordCharParam(Value), 0);
    SetTextBuf(Text().c_str());
  }
}

void TCustomEdit::SetOEMConvert(bool Value)
{
  if (Value == FOEMConvert) return;
  FOEMConvert = Value;
  RecreateWnd();
}

void TCustomEdit::SetReadOnly(bool Value)
{
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  // EDIT takes this by message, so no new window is needed; CreateParams covers windows made
  // later.
  if (HandleAllocated()) SendMessageW(FHandle, EM_SETREADONLY, Value ? TRUE : FALSE, 0);
}

bool TCustomEdit::Modified()
{
  // While there is a window its own flag is the true one, because typing sets it there; the field
  // only bridges the time without a window.
  if (HandleAllocated()) return SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value)
{
  FModified = Value;
  if (HandleAllocated()) SendMessageW(FHandle, EM_SETMODIFY, Value ? TRUE : FALSE, 0);
}

// Positions count the control's UTF-16 units, so beyond plain ASCII they need not match byte
// offsets in a String.
Integer TCustomEdit::SelStart()
{
  DWORD Start = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), 0);
  return Integer(Start);
}

// Both ends get the same position, which drops any selection. Set SelStart before SelLength, not
// after it.
void TCustomEdit::SetSelStart(Integer Value) { SendMessageW(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

Integer TCustomEdit::SelLength()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  return Integer(End - Start);
}

void TCustomEdit::SetSelLength(Integer Value)
{
  DWORD Start = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), 0);
  // The start stays and the end moves: from 3 with a length of 4 the selection runs from 3 to 7.
  SendMessageW(Handle(), EM_SETSEL, WPARAM(Start), LPARAM(Integer(Start) + Value));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::SelText()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  // The whole text is fetched and cut, as EDIT has no message that returns just the selection. For
  // "abcdef" with start 2 and end 5 the result is "cde".
  Integer Length = GetWindowTextLengthW(FHandle);
  std::wstring Buffer(size_t(Length) + 1, L'\0');
  GetWindowTextW(FHandle, Buffer.data(), Length + 1);
  Buffer.resize(size_t(Length));
  // substr throws for a start beyond the end, so that case gives an empty string.
  if (Start > Buffer.size()) return String();
  return FromWide(Buffer.substr(Start, End - Start));
}

void TCustomEdit::SetSelText(const String& Value)
{
  std::wstring Wide = ToWide(Value);
  // Replaces the selection, or inserts at the caret if nothing is selected. The 0 means that the
  // replacement cannot be undone.
  SendMessageW(Handle(), EM_REPLACESEL, 0, LPARAM(Wide.c_str()));
}

// A start of 0 with an end of -1 is how EDIT is told to select everything.
void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { SendMessageW(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessageW(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessageW(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessageW(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessageW(Handle(), WM_UNDO, 0, 0); }
bool TCustomEdit::CanUndo() { return SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::ClearUndo() { SendMessageW(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }

void TCustomEdit::Change() { FOnChange(this); }

// Entering by the keyboard selects the whole text; a click places the caret where it was made.
void TCustomEdit::DoEnter()
{
  // A memo is a multi-line EDIT and keeps its caret. The selection is made before the inherited
  // call, so what that call does to it stands.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) &&
      (GetWindowLongW(Handle(), GWL_STYLE) & ES_MULTILINE) == 0)
    SelectAll();
  TWinControl::DoEnter();
}

// Wine's EDIT also notifies EN_CHANGE for a key it refused at MaxLength, which changed nothing: with a
// limit the text is compared with the last one seen, so that OnChange means a change.
void TCustomEdit::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode != EN_CHANGE || FCreating) return;
  if (FMaxLength > 0) {
    // With MaxLength 3 and "abc" in the edit, a refused "d" still arrives here; the text equals
    // the stored copy and nothing fires.
    String Now = Text();
    if (Now == FLimitedText) return;
    // Stored before Change, so that a handler which sets the text, and so comes back here, is
    // compared with the newest text.
    FLimitedText = std::move(Now);
  }
  Change();
}

// A single-line EDIT tells its own changes (EN_CHANGE); the text of an edit without a window, or of a
// multi-line one (which sends nothing for WM_SETTEXT), changes only through here.
void TCustomEdit::CMTextChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // Keeps the copy in step with text set by code; otherwise a key refused later would differ from
  // the old copy and fire OnChange.
  if (FMaxLength > 0) FLimitedText = Text();
  if (!HandleAllocated() || (GetWindowLongW(FHandle, GWL_STYLE) & ES_MULTILINE) != 0) Change();
}

void TCustomEdit::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (HandleAllocated() || !ComponentState().Contains(csLoading)) AdjustHeight();
}

void TCustomEdit::CMCtl3DChanged(TMessage& Message)
{
  // Ctl3D affects only a bordered edit, both in its height (8 or 6 pixels over the font line) and
  // in its edge style.
  if (FBorderStyle == bsSingle) {
    AdjustHeight();
    RecreateWnd();
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TEdit, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  PublishBevels(C);
  C.Publish("AutoSelect");
  C.Publish("AutoSize");
  C.Publish("BiDiMode");
  C.Publish("BorderStyle");
  C.Publish("CharCase");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HideSelection");
  C.Publish("MaxLength");
  C.Publish("OEMConvert");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("PasswordChar");
  C.Property("PopupMenu", &TEdit::PopupMenu, &TEdit::SetPopupMenu<TPopupMenu>);
  C.Publish("ReadOnly");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  // Defined here and not in TCustomEdit, so that the memo stores its text through Lines alone.
  C.Property("Text", &TEdit::Text, &TEdit::SetText);
  C.Publish("Visible");
  C.Property("NumbersOnly", &TEdit::NumbersOnly, &TEdit::SetNumbersOnly).Default(false);
  C.Property("TextHint", &TEdit::TextHint, &TEdit::SetTextHint);
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TCustomMemo

namespace {
// The lines of a memo, read and changed through the control's messages.
class TMemoStrings : public TStrings {
  CORVANE_CLASS(TMemoStrings, TStrings, "StdCtrls")
public:
  // Only stores the pointer, and must stay that way: it is called while the memo is still being
  // constructed. The memo owns this object through FLines.
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}

  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override { FMemo->Clear(); }

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const String& S) override;
  // Taken whole from the control, so rows made by word wrap do not turn into line breaks, as they
  // would if the lines were joined.
  String GetTextStr() const override { return FMemo->Text(); }
  void SetTextStr(const String& Value) override;
  void SetUpdateState(bool Updating) override;

private:
  LRESULT Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const
  {
    return SendMessageW(FMemo->Handle(), Msg, WParam, LParam);
  }
  // Works by selecting the range and replacing the selection, so each change to the lines also
  // moves the caret. Start and End are UTF-16 positions in the text, not line numbers.
  void Replace(Integer Start, Integer End, const String& S) const
  {
    std::wstring Wide = ToWide(S);
    Send(EM_SETSEL, WPARAM(Start), LPARAM(End));
    Send(EM_REPLACESEL, 0, LPARAM(Wide.c_str()));
  }

  TCustomMemo* FMemo;
};

// The control's line count, less the empty line after a final break (or of empty text).
Integer TMemoStrings::GetCount() const
{
  // Answers for an empty memo without making a window for it.
  if (!FMemo->HandleAllocated() && FMemo->Text().empty()) return 0;
  Integer Count = Integer(Send(EM_GETLINECOUNT));
  // EM_LINELENGTH wants a character position, hence the inner EM_LINEINDEX. For "a", break, "b",
  // break the control counts 3 lines, the last one empty, and the result is 2. Empty text counts
  // as 1 there and becomes 0.
  if (Count > 0 && Send(EM_LINELENGTH, WPARAM(Send(EM_LINEINDEX, WPARAM(Count - 1)))) == 0) --Count;
  return Count;
}

String TMemoStrings::Get(Integer Index) const
{
  if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
  const LRESULT Start = Send(EM_LINEINDEX, WPARAM(Index));
  const size_t Length = size_t(Send(EM_LINELENGTH, WPARAM(Start)));
  // EM_GETLINE adds no terminator, so the length is taken from its result. An empty line still
  // gets room for two characters, since the first one must carry the size.
  std::wstring Buffer(std::max<size_t>(Length, 1) + 1, L'\0');
  Buffer[0] = wchar_t(Buffer.size());  // EM_GETLINE reads the buffer's size from its first word
  const LRESULT Copied = Send(EM_GETLINE, WPARAM(Index), LPARAM(Buffer.data()));
  return FromWide(Buffer.data(), size_t(Copied));
}

// The empty line after a final break is the control's too: Add('') then Put writes there (Values does).
void TMemoStrings::Put(Integer Index, const String& S)
{
  // Tested against the control and not GetCount, which leaves out the final empty line. A negative
  // index is caught before it is sent, because EM_LINEINDEX takes -1 to mean the caret's line.
  const Integer Start = Index < 0 ? -1 : Integer(Send(EM_LINEINDEX, WPARAM(Index)));
  if (Start < 0) Error(SysConst::SListIndexError, Index);
  // Only the characters of the line are replaced; its break stays.
  Replace(Start, Start + Integer(Send(EM_LINELENGTH, WPARAM(Start))), S);
}

// A line added after a last line that has no break gets the break before it; any other line gets one
// after it.
void TMemoStrings::Insert(Integer Index, const String& S)
{
  // An index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error(SysConst::SListIndexError, Index);
  Integer Start = Integer(Send(EM_LINEINDEX, WPARAM(Index)));
  // The control knows this line, so the text goes in front of it. With "a", break, "b", break,
  // Insert(2, "c") finds the empty third line at position 6 and puts "c" and a break there.
  if (Start >= 0) {
    Replace(Start, Start, S + "\r\n");
    return;
  }
  Start = Integer(Send(EM_LINEINDEX, WPARAM(Index - 1)));
  Start += Integer(Send(EM_LINELENGTH, WPARAM(Start)));
  Replace(Start, Start, "\r\n" + S);
}

void TMemoStrings::Delete(Integer Index)
{
  if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
  const Integer Start = Integer(Send(EM_LINEINDEX, WPARAM(Index)));
  // The range runs to the start of the next line and so takes the break along. A last line has no
  // next one, and only its characters go: deleting "b" from "a", break, "b" leaves "a" and its
  // break, which counts as one line.
  Integer End = Integer(Send(EM_LINEINDEX, WPARAM(Index + 1)));
  if (End < 0) End = Start + Integer(Send(EM_LINELENGTH, WPARAM(Start)));
  Replace(Start, End, String());
}

// The control breaks lines at CR LF only: lone breaks become that.
void TMemoStrings::SetTextStr(const String& Value)
{
  String Text;
  Text.reserve(Value.size());
  for (size_t I = 0; I < Value.size(); ++I) {
    const char C = Value[I];
    if (C == '\r' || C == '\n') {
      Text += "\r\n";
      // A CR LF pair is one break, so its LF is skipped. LF followed by CR gives two breaks.
      if (C == '\r' && I + 1 < Value.size() && Value[I + 1] == '\n') ++I;
    } else {
      Text += C;
    }
  }
  FMemo->SetText(Text);
}

void TMemoStrings::SetUpdateState(bool Updating)
{
  if (!FMemo->HandleAllocated()) return;
  // Stops painting during a batch of changes. What changed meanwhile has not been drawn, so the
  // end of the batch needs the Refresh.
  Send(WM_SETREDRAW, Updating ? FALSE : TRUE);
  if (!Updating) FMemo->Refresh();
}
}  // namespace

CORVANE_PUBLISHED(TMemoStrings, C) {}

CORVANE_PUBLISHED(TCustomMemo, C) {
  C.Unpublished("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment).Default(taLeftJustify);
  C.Unpublished("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  C.Unpublished("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  C.Unpublished("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
  C.Unpublished("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
  C.Unpublished("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap)
      .Default(true); C.Message(WM_GETDLGCODE, &TCustomMemo::WMGetDlgCode); }

// The list is built before the base class is, which works because TMemoStrings only keeps the
// pointer.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomMemo(AOwner, std::make_unique<TMemoStrings>(this)) {}

// Takes over a line list made by the caller; the memo owns it from here on.
TCustomMemo::TCustomMemo(TComponent* AOwner, std::unique_ptr<TStrings> ALines) : TCustomEdit(AOwner), FLines(std::move(ALines))
{
  // An edit that sizes itself would shrink the memo to a single line at the next font change.
  SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params)
{
  // The first index is 1 for right-to-left alignment, which swaps left and right and keeps the
  // centre; the second is the TAlignment.
  static constexpr DWORD Alignments[2][3] = {{ES_LEFT, ES_RIGHT, ES_CENTER}, {ES_RIGHT, ES_LEFT, ES_CENTER}};
  static constexpr DWORD Bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  TCustomEdit::CreateParams(Params);
  // The inherited styles include ES_AUTOHSCROLL, under which a multi-line EDIT scrolls sideways
  // instead of wrapping.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style |= ES_MULTILINE | Alignments[UseRightToLeftAlignment()][FAlignment] | Bars[FScrollBars];
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value)
{
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TCustomMemo::WMGetDlgCode(TMessage& Message)
{
  // The inherited answer comes first, as the lines after it only adjust its bits. Without
  // DLGC_WANTTAB the Tab key moves the focus; without DLGC_WANTALLKEYS Enter is open to the form.
  InheritedMessage(Message);
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  else Message.Result &= ~LRESULT(DLGC_WANTTAB);
  if (!FWantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

// Without WantReturns, Enter goes to the form (its default button) and never into the text.
void TCustomMemo::KeyPress(Char& Key)
{
  // Called before the key is dropped, so the inherited handling still sees Enter.
  TCustomEdit::KeyPress(Key);
  if (Key == '\r' && !FWantReturns) Key = 0;
}

CORVANE_PUBLISHED(TMemo, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Alignment");
  C.Publish("Anchors");
  PublishBevels(C);
  C.Publish("BiDiMode");
  C.Publish("BorderStyle");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HideSelection");
  C.Publish("Lines");
  C.Publish("MaxLength");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TMemo::PopupMenu, &TMemo::SetPopupMenu<TPopupMenu>);
  C.Publish("ReadOnly");
  C.Publish("ScrollBars");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("WantReturns");
  C.Publish("WantTabs");
  C.Publish("WordWrap");
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TCustomGroupBox, TGroupBox

CORVANE_PUBLISHED(TCustomGroupBox, C)
{
  C.Message(CM_DIALOGCHAR, &TCustomGroupBox::CMDialogChar);
  C.Message(CM_TEXTCHANGED, &TCustomGroupBox::CMTextChanged);
  C.Message(CM_FONTCHANGED, &TCustomGroupBox::CMFontChanged);
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable};
  SetBounds(0, 0, 185, 105);
}

// The frame and the caption are drawn by Paint; a resize repaints what changed, not the whole box.
void TCustomGroupBox::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// The controls inside keep off the frame and the caption's line.
void TCustomGroupBox::AlignControls(TControl* AControl, TRect& Rect)
{
  Canvas()->SetFont(Font());
  // In a box of 185 by 105 with a caption line of 13 and Ctl3D, the room left is from (2, 15) to
  // (183, 103). The font is set first, since the canvas may still hold another one.
  Rect.Top += Canvas()->TextHeight("0");
  const Integer Inset = Ctl3D() ? 2 : 1;
  Rect = TRect(Rect.Left + Inset, Rect.Top + Inset, Rect.Right - Inset, Rect.Bottom - Inset);
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomGroupBox::Paint()
{
  TCanvas* Canvas = this->Canvas();
  Canvas->SetFont(Font());
  const Integer H = Canvas->TextHeight("0");
  // The top edge runs through the middle of the caption's line: for a line height of 13 it lies at
  // 5.
  TRect R(0, H / 2 - 1, Width(), Height());
  Canvas->Brush()->SetStyle(bsSolid);
  if (Ctl3D()) {
    // An etched frame is made of a light one, shifted right and down by a pixel, and a dark one
    // over it. With the top at 5 in a box of 185 by 105, the light one covers (1, 6, 185, 105) and
    // the dark one (0, 5, 184, 104).
    R = TRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
    Canvas->Brush()->SetColor(clBtnHighlight);
    Canvas->FrameRect(R);
    R = TRect(R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1);
    Canvas->Brush()->SetColor(clBtnShadow);
  } else {
    Canvas->Brush()->SetColor(clWindowFrame);
  }
  Canvas->FrameRect(R);
  const String Text = Caption();
  if (Text.empty()) return;
  std::wstring Wide = ToWide(Text);
  RECT TextRect{8, 0, 0, H};
  HDC DC = Canvas->Handle();
  // Measures the caption from 8 pixels in. The fill that follows wipes out the frame behind it, so
  // the frame has to be drawn before this point.
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &TextRect, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  Canvas->Brush()->SetColor(Color());
  Canvas->FillRect(TRect(TextRect.left, TextRect.top, TextRect.right, TextRect.bottom));
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &TextRect, DT_LEFT | DT_SINGLELINE);
}

void TCustomGroupBox::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    // The first control that is a tab stop gets the focus; if there is none, the search is
    // repeated without that demand. The key counts as handled even when the box holds nothing to
    // focus.
    TWinControl* First = FindNextControl(nullptr, true, true, false);
    if (!First) First = FindNextControl(nullptr, true, false, false);
    if (First) First->SetFocus();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TCustomGroupBox::CMTextChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

void TCustomGroupBox::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // AlignControls keeps a caption line free whose height depends on the font, so the controls
  // inside must be placed again.
  Realign();
  Invalidate();
}

CORVANE_PUBLISHED(TGroupBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Publish("Caption");
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TGroupBox::PopupMenu, &TGroupBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Property("Padding", &TGroupBox::Padding, &TGroupBox::SetPadding);
  C.Property("ParentBackground", &TGroupBox::FParentBackground, &TGroupBox::FParentBackground).Default(true);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TScrollBar

CORVANE_PUBLISHED(TScrollBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  C.Property<Named::TScrollBarInc>("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  C.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  C.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  C.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize);
  C.Publish("ParentCtl3D");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TScrollBar::PopupMenu, &TScrollBar::SetPopupMenu<TPopupMenu>);
  C.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  C.Publish("ShowHint");
  C.Property<Named::TScrollBarInc>("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("OnChange", &TScrollBar::FOnChange, &TScrollBar::FOnChange);
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Property("OnScroll", &TScrollBar::FOnScroll, &TScrollBar::FOnScroll);
  C.Publish("OnStartDrag");

  // Both directions share one handler, as the scroll codes have the same values for either kind of
  // bar.
  C.Message(CN_HSCROLL, &TScrollBar::CNScroll);
  C.Message(CN_VSCROLL, &TScrollBar::CNScroll);
  C.Message(CN_CTLCOLORSCROLLBAR, &TScrollBar::CNCtlColorScrollBar);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"SCROLLBAR");
  Params.Style |= FKind == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd()
{
  TWinControl::CreateWnd();
  // A new window knows nothing of the stored values, so range, page and position are all sent.
  UpdateScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

void TScrollBar::UpdateScrollInfo(UINT Mask)
{
  // Without a window the fields are enough; CreateWnd sends them later. Mask decides which of the
  // values below Windows takes over.
  if (!HandleAllocated()) return;
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = Mask;
  Info.nMin = FMin;
  Info.nMax = FMax;
  Info.nPage = UINT(FPageSize);
  Info.nPos = FPosition;
  SetScrollInfo(FHandle, SB_CTL, &Info, TRUE);
}

// A new kind turns the bar: width and height change places, unless a form is being read.
void TScrollBar::SetKind(TScrollBarKind Value)
{
  if (Value == FKind) return;
  FKind = Value;
  // A bar of 121 by 17 becomes 17 by 121. During loading the stored bounds already belong to the
  // stored kind and must not be swapped.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
  // The page has to fit the range: 0 to 9 has 10 positions, so a PageSize of 10 passes and 11
  // throws. Nothing is stored before this check, and it also keeps the bounds for the clamp below
  // in order.
  if (AMax < AMin || AMax - AMin + 1 < FPageSize) throw EInvalidOperation("Scrollbar property out of range");
  const bool RangeChanged = AMin != FMin || AMax != FMax;
  FMin = AMin;
  FMax = AMax;
  // A position outside the range is pulled in rather than refused. The new FMin and FMax must
  // already be stored, or it would be held to the old range.
  APosition = std::clamp(APosition, FMin, LastPosition());
  const bool PositionChanged = APosition != FPosition;
  FPosition = APosition;
  if (RangeChanged || PositionChanged)
    UpdateScrollInfo((RangeChanged ? SIF_RANGE : 0) | (PositionChanged ? SIF_POS : 0));
  // Comes last, so a handler sees fields and window already in agreement. A new range alone does
  // not fire OnChange.
  if (PositionChanged) Change();
}

void TScrollBar::SetPageSize(Integer Value)
{
  if (Value == FPageSize) return;
  // A range of 0 to 100 allows a page of up to 101; 0 means no page.
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scrollbar property out of range");
  FPageSize = Value;
  UpdateScrollInfo(SIF_PAGE);
  SetPosition(FPosition);  // a larger page may leave the position past the last one
}

void TScrollBar::Change() { FOnChange(this); }

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) { FOnScroll(this, ScrollCode, ScrollPos); }

// The step a scroll message asks for, within the range; OnScroll may move it before the bar takes it.
void TScrollBar::DoScroll(TWMScroll& Message)
{
  // Other codes have no TScrollCode, so they are dropped before the cast.
  if (Message.ScrollCode < SB_LINEUP || Message.ScrollCode > SB_ENDSCROLL) return;
  Integer NewPos = FPosition;
  const auto Code = TScrollCode(Message.ScrollCode);
  switch (Code) {
    case scLineUp: NewPos -= FSmallChange; break;
    case scLineDown: NewPos += FSmallChange; break;
    case scPageUp: NewPos -= FLargeChange; break;
    case scPageDown: NewPos += FLargeChange; break;
    case scPosition:
    case scTrack: {
      SCROLLINFO Info{};  // the message's position has 16 bits only
      Info.cbSize = sizeof Info;
      Info.fMask = SIF_TRACKPOS;
      GetScrollInfo(FHandle, SB_CTL, &Info);
      NewPos = Info.nTrackPos;
      break;
    }
    case scTop: NewPos = FMin; break;
    // May lie past the last position a page allows; the clamp below brings it back.
    case scBottom: NewPos = FMax; break;
    // The position stays, but OnScroll is still told that the scrolling ended.
    case scEndScroll: break;
  }
  // From position 3 a LargeChange of 10 upwards gives -7, which becomes 0 when Min is 0.
  Integer ScrollPos = std::clamp(NewPos, FMin, LastPosition());
  // The handler gets ScrollPos by reference, and the value it leaves there is the one passed to
  // SetPosition.
  Scroll(Code, ScrollPos);
  SetPosition(ScrollPos);
}

void TScrollBar::CNScroll(TWMScroll& Message) { DoScroll(Message); }

// The bar is painted by Windows in the system's colours.
void TScrollBar::CNCtlColorScrollBar(TMessage& Message) { Message.Result = LRESULT(GetSysColorBrush(COLOR_SCROLLBAR)); }

// ---------------------------------------------------------------------------------------------------

void RegisterStdCtrls()
{
  // TLabel stands for the whole list: once it is known, nothing is registered again. The list also
  // takes in the buttons and the static text, so this one call covers the unit.
  if (GetClass("TLabel")) return;
  RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(),
                   TCheckBox::StaticClass(), TRadioButton::StaticClass(), TGroupBox::StaticClass(),
                   TScrollBar::StaticClass(), TStaticText::StaticClass()});
}
