// The StdCtrls unit: TLabel, TEdit, TButton, TCheckBox.
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

namespace {
// True when Caption marks Key as its accelerator ("&Yes" for Y), in any case; "&&" is a plain ampersand.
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

// The height of a line of Font on the screen.
Integer FontLineHeight(TFont* Font)
{
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Metrics.tmHeight;
}
}  // namespace

PTypeInfo Named::TBorderStyle::CorvaneTypeInfo()
{
  static const PTypeInfo Info = [] {
    auto* Result = new TTypeInfo(*TypeInfo<TFormBorderStyle>());
    Result->Name = "TBorderStyle";
    Result->Data.MaxValue = bsSingle;
    return Result;
  }();
  return Info;
}

// ---------------------------------------------------------------------------------------------------
// TCustomLabel

CORVANE_PUBLISHED(TCustomLabel, C)
{
  C.Message(CM_TEXTCHANGED, &TCustomLabel::CMTextChanged);
  C.Message(CM_FONTCHANGED, &TCustomLabel::CMFontChanged);
  C.Message(CM_DIALOGCHAR, &TCustomLabel::CMDialogChar);
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags)
{
  String Text = Caption();
  if ((Flags & DT_CALCRECT) != 0 && (Text.empty() || (FShowAccelChar && Text == "&"))) Text += " ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  TCanvas* Canvas = this->Canvas();
  Canvas->SetFont(Font());
  std::wstring Wide = ToWide(Text);
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  HDC DC = Canvas->Handle();
  SetBkMode(DC, TRANSPARENT);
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
  if (FLayout != tlTop) {
    TRect Measured = Rect;
    DoDrawText(Measured, Flags | DT_CALCRECT);
    Integer Offset = Rect.Height() - Measured.Height();
    Rect.Top += FLayout == tlBottom ? Offset : Offset / 2;
  }
  DoDrawText(Rect, Flags);
}

void TCustomLabel::AdjustBounds()
{
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize) return;
  HDC DC = GetDC(nullptr);
  Canvas()->SetHandle(DC);
  TRect Rect = ClientRect();
  try {
    DoDrawText(Rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  } catch (...) {
    Canvas()->SetHandle(nullptr);
    ReleaseDC(nullptr, DC);
    throw;
  }
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, DC);
  Integer X = Left();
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
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
  if (Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
  TGraphicControl::Notification(AComponent, Operation);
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
  if (Value) FControlStyle = FControlStyle - TControlStyle{csOpaque};
  else FControlStyle = FControlStyle + TControlStyle{csOpaque};
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMTextChanged(TMessage&)
{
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
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode, Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

CORVANE_PUBLISHED(TLabel, C)
{
  C.Property("Align", &TLabel::Align, &TLabel::SetAlign).Default(alNone);
  C.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  C.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  C.Property<Named::TCaption>("Caption", &TLabel::Caption, &TLabel::SetCaption);
  C.Property<Named::TColor>("Color", &TLabel::Color, &TLabel::SetColor).Stored(&TLabel::IsColorStored);
  C.Property<Named::TCursor>("DragCursor", &TLabel::DragCursor, &TLabel::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TLabel::DragMode, &TLabel::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TLabel::Enabled, &TLabel::SetEnabled).Default(true);
  C.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  C.Property("Font", &TLabel::Font, &TLabel::SetFont).Stored(&TLabel::IsFontStored);
  C.Property("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor).Default(true);
  C.Property("ParentFont", &TLabel::ParentFont, &TLabel::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TLabel::ParentShowHint, &TLabel::SetParentShowHint).Default(true);
  C.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  C.Property("ShowHint", &TLabel::ShowHint, &TLabel::SetShowHint).Stored(&TLabel::IsShowHintStored);
  C.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  C.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  C.Property("Visible", &TLabel::Visible, &TLabel::SetVisible).Default(true);
  C.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
  C.Property("OnClick", &TLabel::FOnClick, &TLabel::FOnClick);
  C.Property("OnDblClick", &TLabel::FOnDblClick, &TLabel::FOnDblClick);
  C.Property("OnDragDrop", &TLabel::FOnDragDrop, &TLabel::FOnDragDrop);
  C.Property("OnDragOver", &TLabel::FOnDragOver, &TLabel::FOnDragOver);
  C.Property("OnEndDrag", &TLabel::FOnEndDrag, &TLabel::FOnEndDrag);
  C.Property("OnMouseDown", &TLabel::FOnMouseDown, &TLabel::FOnMouseDown);
  C.Property("OnMouseMove", &TLabel::FOnMouseMove, &TLabel::FOnMouseMove);
  C.Property("OnMouseUp", &TLabel::FOnMouseUp, &TLabel::FOnMouseUp);
  C.Property("OnStartDrag", &TLabel::FOnStartDrag, &TLabel::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------
// TCustomEdit

CORVANE_PUBLISHED(TCustomEdit, C)
{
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
  AdjustHeight();
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
  static constexpr DWORD Cases[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | Cases[FCharCase];
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomEdit::CreateWnd()
{
  FCreating = true;
  try {
    TWinControl::CreateWnd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  SendMessageW(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FPasswordChar != 0) SendMessageW(FHandle, EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(FPasswordChar)), 0);
  SendMessageW(FHandle, EM_SETMODIFY, FModified ? TRUE : FALSE, 0);
}

void TCustomEdit::DestroyWnd()
{
  FModified = SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
  TWinControl::DestroyWnd();
}

void TCustomEdit::Loaded()
{
  TWinControl::Loaded();
  AdjustHeight();
}

// With AutoSize the height is the font's line and the border's margins, as the class library sizes it.
void TCustomEdit::AdjustHeight()
{
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  Integer Margin = FBorderStyle == bsNone ? 0 : (Ctl3D() ? 8 : 6);
  SetHeight(FontLineHeight(Font()) + Margin);
}

void TCustomEdit::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value > bsSingle) throw EInvalidOperation("Invalid property value");
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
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
}

void TCustomEdit::SetPasswordChar(Char Value)
{
  if (Value == FPasswordChar) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    SendMessageW(FHandle, EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(Value)), 0);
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
  if (HandleAllocated()) SendMessageW(FHandle, EM_SETREADONLY, Value ? TRUE : FALSE, 0);
}

bool TCustomEdit::Modified()
{
  if (HandleAllocated()) return SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value)
{
  FModified = Value;
  if (HandleAllocated()) SendMessageW(FHandle, EM_SETMODIFY, Value ? TRUE : FALSE, 0);
}

Integer TCustomEdit::SelStart()
{
  DWORD Start = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), 0);
  return Integer(Start);
}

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
  SendMessageW(Handle(), EM_SETSEL, WPARAM(Start), LPARAM(Integer(Start) + Value));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::SelText()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  Integer Length = GetWindowTextLengthW(FHandle);
  std::wstring Buffer(size_t(Length) + 1, L'\0');
  GetWindowTextW(FHandle, Buffer.data(), Length + 1);
  Buffer.resize(size_t(Length));
  if (Start > Buffer.size()) return String();
  return FromWide(Buffer.substr(Start, End - Start));
}

void TCustomEdit::SetSelText(const String& Value)
{
  std::wstring Wide = ToWide(Value);
  SendMessageW(Handle(), EM_REPLACESEL, 0, LPARAM(Wide.c_str()));
}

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
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) &&
      (GetWindowLongW(Handle(), GWL_STYLE) & ES_MULTILINE) == 0)
    SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode == EN_CHANGE && !FCreating) Change();
}

// A single-line EDIT tells its own changes (EN_CHANGE); the text of an edit without a window, or of a
// multi-line one (which sends nothing for WM_SETTEXT), changes only through here.
void TCustomEdit::CMTextChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (!HandleAllocated() || (GetWindowLongW(FHandle, GWL_STYLE) & ES_MULTILINE) != 0) Change();
}

void TCustomEdit::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (HandleAllocated() || !ComponentState().Contains(csLoading)) AdjustHeight();
}

void TCustomEdit::CMCtl3DChanged(TMessage& Message)
{
  if (FBorderStyle == bsSingle) {
    AdjustHeight();
    RecreateWnd();
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TEdit, C)
{
  C.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  C.Property("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  C.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  C.Property<Named::TColor>("Color", &TEdit::Color, &TEdit::SetColor).Default(clWindow).Stored(&TEdit::IsColorStored);
  C.Property("Ctl3D", &TEdit::Ctl3D, &TEdit::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TEdit::DragCursor, &TEdit::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TEdit::DragMode, &TEdit::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TEdit::Enabled, &TEdit::SetEnabled).Default(true);
  C.Property("Font", &TEdit::Font, &TEdit::SetFont).Stored(&TEdit::IsFontStored);
  C.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  C.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  C.Property("OEMConvert", &TEdit::OEMConvert, &TEdit::SetOEMConvert).Default(false);
  C.Property("ParentColor", &TEdit::ParentColor, &TEdit::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TEdit::ParentCtl3D, &TEdit::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TEdit::ParentShowHint, &TEdit::SetParentShowHint).Default(true);
  C.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(Char(0));
  C.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  C.Property("ShowHint", &TEdit::ShowHint, &TEdit::SetShowHint).Stored(&TEdit::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder).Default(-1);
  C.Property("TabStop", &TEdit::TabStop, &TEdit::SetTabStop).Default(true);
  C.Property("Text", &TEdit::Text, &TEdit::SetText);
  C.Property("Visible", &TEdit::Visible, &TEdit::SetVisible).Default(true);
  C.Property("OnChange", &TEdit::FOnChange, &TEdit::FOnChange);
  C.Property("OnClick", &TEdit::FOnClick, &TEdit::FOnClick);
  C.Property("OnDblClick", &TEdit::FOnDblClick, &TEdit::FOnDblClick);
  C.Property("OnDragDrop", &TEdit::FOnDragDrop, &TEdit::FOnDragDrop);
  C.Property("OnDragOver", &TEdit::FOnDragOver, &TEdit::FOnDragOver);
  C.Property("OnEndDrag", &TEdit::FOnEndDrag, &TEdit::FOnEndDrag);
  C.Property("OnEnter", &TEdit::FOnEnter, &TEdit::FOnEnter);
  C.Property("OnExit", &TEdit::FOnExit, &TEdit::FOnExit);
  C.Property("OnKeyDown", &TEdit::FOnKeyDown, &TEdit::FOnKeyDown);
  C.Property("OnKeyPress", &TEdit::FOnKeyPress, &TEdit::FOnKeyPress);
  C.Property("OnKeyUp", &TEdit::FOnKeyUp, &TEdit::FOnKeyUp);
  C.Property("OnMouseDown", &TEdit::FOnMouseDown, &TEdit::FOnMouseDown);
  C.Property("OnMouseMove", &TEdit::FOnMouseMove, &TEdit::FOnMouseMove);
  C.Property("OnMouseUp", &TEdit::FOnMouseUp, &TEdit::FOnMouseUp);
  C.Property("OnStartDrag", &TEdit::FOnStartDrag, &TEdit::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------
// TCustomMemo

namespace {
// The lines of a memo, read and changed through the control's messages.
class TMemoStrings : public TStrings {
  CORVANE_CLASS(TMemoStrings, TStrings, "StdCtrls")
public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}

  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override { FMemo->Clear(); }

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const String& S) override;
  String GetTextStr() const override { return FMemo->Text(); }
  void SetTextStr(const String& Value) override;
  void SetUpdateState(bool Updating) override;

private:
  LRESULT Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const
  {
    return SendMessageW(FMemo->Handle(), Msg, WParam, LParam);
  }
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
  if (!FMemo->HandleAllocated() && FMemo->Text().empty()) return 0;
  Integer Count = Integer(Send(EM_GETLINECOUNT));
  if (Count > 0 && Send(EM_LINELENGTH, WPARAM(Send(EM_LINEINDEX, WPARAM(Count - 1)))) == 0) --Count;
  return Count;
}

String TMemoStrings::Get(Integer Index) const
{
  if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
  const LRESULT Start = Send(EM_LINEINDEX, WPARAM(Index));
  const size_t Length = size_t(Send(EM_LINELENGTH, WPARAM(Start)));
  std::wstring Buffer(std::max<size_t>(Length, 1) + 1, L'\0');
  Buffer[0] = wchar_t(Buffer.size());  // EM_GETLINE reads the buffer's size from its first word
  const LRESULT Copied = Send(EM_GETLINE, WPARAM(Index), LPARAM(Buffer.data()));
  return FromWide(Buffer.data(), size_t(Copied));
}

void TMemoStrings::Put(Integer Index, const String& S)
{
  if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
  const Integer Start = Integer(Send(EM_LINEINDEX, WPARAM(Index)));
  Replace(Start, Start + Integer(Send(EM_LINELENGTH, WPARAM(Start))), S);
}

// A line added after a last line that has no break gets the break before it; any other line gets one
// after it.
void TMemoStrings::Insert(Integer Index, const String& S)
{
  if (Index < 0 || Index > GetCount()) Error(SysConst::SListIndexError, Index);
  Integer Start = Integer(Send(EM_LINEINDEX, WPARAM(Index)));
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
  Send(WM_SETREDRAW, Updating ? FALSE : TRUE);
  if (!Updating) FMemo->Refresh();
}
}  // namespace

CORVANE_PUBLISHED(TMemoStrings, C) {}

CORVANE_PUBLISHED(TCustomMemo, C) { C.Message(WM_GETDLGCODE, &TCustomMemo::WMGetDlgCode); }

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
  SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params)
{
  static constexpr DWORD Alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  static constexpr DWORD Bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  TCustomEdit::CreateParams(Params);
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style |= ES_MULTILINE | Alignments[FAlignment] | Bars[FScrollBars];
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
  InheritedMessage(Message);
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  else Message.Result &= ~LRESULT(DLGC_WANTTAB);
  if (!FWantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

// Without WantReturns, Enter goes to the form (its default button) and never into the text.
void TCustomMemo::KeyPress(Char& Key)
{
  TCustomEdit::KeyPress(Key);
  if (Key == '\r' && !FWantReturns) Key = 0;
}

CORVANE_PUBLISHED(TMemo, C)
{
  C.Property("Align", &TMemo::Align, &TMemo::SetAlign).Default(alNone);
  C.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  C.Property<Named::TBorderStyle>("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  C.Property<Named::TColor>("Color", &TMemo::Color, &TMemo::SetColor).Default(clWindow).Stored(&TMemo::IsColorStored);
  C.Property("Ctl3D", &TMemo::Ctl3D, &TMemo::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TMemo::DragCursor, &TMemo::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TMemo::DragMode, &TMemo::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TMemo::Enabled, &TMemo::SetEnabled).Default(true);
  C.Property("Font", &TMemo::Font, &TMemo::SetFont).Stored(&TMemo::IsFontStored);
  C.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  C.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  C.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  C.Property("ParentColor", &TMemo::ParentColor, &TMemo::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TMemo::ParentCtl3D, &TMemo::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TMemo::ParentFont, &TMemo::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TMemo::ParentShowHint, &TMemo::SetParentShowHint).Default(true);
  C.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  C.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  C.Property("ShowHint", &TMemo::ShowHint, &TMemo::SetShowHint).Stored(&TMemo::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TMemo::TabOrder, &TMemo::SetTabOrder).Default(-1);
  C.Property("TabStop", &TMemo::TabStop, &TMemo::SetTabStop).Default(true);
  C.Property("Visible", &TMemo::Visible, &TMemo::SetVisible).Default(true);
  C.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  C.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  C.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  C.Property("OnChange", &TMemo::FOnChange, &TMemo::FOnChange);
  C.Property("OnClick", &TMemo::FOnClick, &TMemo::FOnClick);
  C.Property("OnDblClick", &TMemo::FOnDblClick, &TMemo::FOnDblClick);
  C.Property("OnDragDrop", &TMemo::FOnDragDrop, &TMemo::FOnDragDrop);
  C.Property("OnDragOver", &TMemo::FOnDragOver, &TMemo::FOnDragOver);
  C.Property("OnEndDrag", &TMemo::FOnEndDrag, &TMemo::FOnEndDrag);
  C.Property("OnEnter", &TMemo::FOnEnter, &TMemo::FOnEnter);
  C.Property("OnExit", &TMemo::FOnExit, &TMemo::FOnExit);
  C.Property("OnKeyDown", &TMemo::FOnKeyDown, &TMemo::FOnKeyDown);
  C.Property("OnKeyPress", &TMemo::FOnKeyPress, &TMemo::FOnKeyPress);
  C.Property("OnKeyUp", &TMemo::FOnKeyUp, &TMemo::FOnKeyUp);
  C.Property("OnMouseDown", &TMemo::FOnMouseDown, &TMemo::FOnMouseDown);
  C.Property("OnMouseMove", &TMemo::FOnMouseMove, &TMemo::FOnMouseMove);
  C.Property("OnMouseUp", &TMemo::FOnMouseUp, &TMemo::FOnMouseUp);
  C.Property("OnStartDrag", &TMemo::FOnStartDrag, &TMemo::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------
// TButtonControl, TButton

CORVANE_PUBLISHED(TButtonControl, C) {}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

CORVANE_PUBLISHED(TButton, C)
{
  C.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  C.Property<Named::TCaption>("Caption", &TButton::Caption, &TButton::SetCaption);
  C.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  C.Property<Named::TCursor>("DragCursor", &TButton::DragCursor, &TButton::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TButton::DragMode, &TButton::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TButton::Enabled, &TButton::SetEnabled).Default(true);
  C.Property("Font", &TButton::Font, &TButton::SetFont).Stored(&TButton::IsFontStored);
  C.Property<Named::TModalResult>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  C.Property("ParentFont", &TButton::ParentFont, &TButton::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TButton::ParentShowHint, &TButton::SetParentShowHint).Default(true);
  C.Property("ShowHint", &TButton::ShowHint, &TButton::SetShowHint).Stored(&TButton::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder).Default(-1);
  C.Property("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
  C.Property("Visible", &TButton::Visible, &TButton::SetVisible).Default(true);
  C.Property("OnClick", &TButton::FOnClick, &TButton::FOnClick);
  C.Property("OnDragDrop", &TButton::FOnDragDrop, &TButton::FOnDragDrop);
  C.Property("OnDragOver", &TButton::FOnDragOver, &TButton::FOnDragOver);
  C.Property("OnEndDrag", &TButton::FOnEndDrag, &TButton::FOnEndDrag);
  C.Property("OnEnter", &TButton::FOnEnter, &TButton::FOnEnter);
  C.Property("OnExit", &TButton::FOnExit, &TButton::FOnExit);
  C.Property("OnKeyDown", &TButton::FOnKeyDown, &TButton::FOnKeyDown);
  C.Property("OnKeyPress", &TButton::FOnKeyPress, &TButton::FOnKeyPress);
  C.Property("OnKeyUp", &TButton::FOnKeyUp, &TButton::FOnKeyUp);
  C.Property("OnMouseDown", &TButton::FOnMouseDown, &TButton::FOnMouseDown);
  C.Property("OnMouseMove", &TButton::FOnMouseMove, &TButton::FOnMouseMove);
  C.Property("OnMouseUp", &TButton::FOnMouseUp, &TButton::FOnMouseUp);
  C.Property("OnStartDrag", &TButton::FOnStartDrag, &TButton::FOnStartDrag);

  C.Message(CN_COMMAND, &TButton::CNCommand);
  C.Message(CM_DIALOGKEY, &TButton::CMDialogKey);
  C.Message(CM_DIALOGCHAR, &TButton::CMDialogChar);
  C.Message(CM_FOCUSCHANGED, &TButton::CMFocusChanged);
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd()
{
  TButtonControl::CreateWnd();
  FActive = FDefault;
}

void TButton::SetButtonStyle(bool ADefault)
{
  if (!HandleAllocated()) return;
  const DWORD Style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if ((GetWindowLongW(FHandle, GWL_STYLE) & 0x0F) != Style) SendMessageW(FHandle, BM_SETSTYLE, Style, TRUE);
}

void TButton::SetDefault(bool Value)
{
  if (Value == FDefault) return;
  FDefault = Value;
  if (!HandleAllocated()) return;
  // The focused button keeps the default frame; otherwise the new default takes it.
  TWinControl* Focused = nullptr;
  if (TCustomForm* Form = GetParentForm(this)) Focused = Form->ActiveControl();
  if (!dynamic_cast<TButton*>(Focused)) {
    FActive = Value;
    SetButtonStyle(Value);
  }
}

void TButton::Click()
{
  if (TCustomForm* Form = GetParentForm(this); Form && FModalResult != mrNone)
    Form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TWMKey& Message)
{
  if (((Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

// The button with the focus shows the default frame; when the focus is on something else than a button,
// the Default button shows it.
void TButton::CMFocusChanged(TCMFocusChanged& Message)
{
  if (dynamic_cast<TButton*>(Message.Sender)) FActive = Message.Sender == this;
  else FActive = FDefault;
  SetButtonStyle(FActive);
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TCustomCheckBox, TCheckBox

CORVANE_PUBLISHED(TCustomCheckBox, C)
{
  C.Message(CN_COMMAND, &TCustomCheckBox::CNCommand);
  C.Message(CM_DIALOGCHAR, &TCustomCheckBox::CMDialogChar);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params)
{
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= BS_3STATE;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd()
{
  TButtonControl::CreateWnd();
  SendMessageW(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
  if (Value > taRightJustify) throw EInvalidOperation("Invalid property value");
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
  if (Value == FState) return;
  FState = Value;
  if (HandleAllocated()) SendMessageW(FHandle, BM_SETCHECK, WPARAM(Value), 0);
  if (!FClicksDisabled) Click();
}

void TCustomCheckBox::Toggle()
{
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CNCommand(TWMCommand& Message)
{
  if (Message.NotifyCode == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message)
{
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TCheckBox, C)
{
  C.Property<Named::TLeftRight>("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  C.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  C.Property<Named::TCaption>("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  C.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  C.Property<Named::TColor>("Color", &TCheckBox::Color, &TCheckBox::SetColor).Stored(&TCheckBox::IsColorStored);
  C.Property("Ctl3D", &TCheckBox::Ctl3D, &TCheckBox::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TCheckBox::DragCursor, &TCheckBox::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TCheckBox::DragMode, &TCheckBox::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TCheckBox::Enabled, &TCheckBox::SetEnabled).Default(true);
  C.Property("Font", &TCheckBox::Font, &TCheckBox::SetFont).Stored(&TCheckBox::IsFontStored);
  C.Property("ParentColor", &TCheckBox::ParentColor, &TCheckBox::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TCheckBox::ParentCtl3D, &TCheckBox::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TCheckBox::ParentShowHint, &TCheckBox::SetParentShowHint).Default(true);
  C.Property("ShowHint", &TCheckBox::ShowHint, &TCheckBox::SetShowHint).Stored(&TCheckBox::IsShowHintStored);
  C.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  C.Property<Named::TTabOrder>("TabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder).Default(-1);
  C.Property("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop).Default(true);
  C.Property("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible).Default(true);
  C.Property("OnClick", &TCheckBox::FOnClick, &TCheckBox::FOnClick);
  C.Property("OnDragDrop", &TCheckBox::FOnDragDrop, &TCheckBox::FOnDragDrop);
  C.Property("OnDragOver", &TCheckBox::FOnDragOver, &TCheckBox::FOnDragOver);
  C.Property("OnEndDrag", &TCheckBox::FOnEndDrag, &TCheckBox::FOnEndDrag);
  C.Property("OnEnter", &TCheckBox::FOnEnter, &TCheckBox::FOnEnter);
  C.Property("OnExit", &TCheckBox::FOnExit, &TCheckBox::FOnExit);
  C.Property("OnKeyDown", &TCheckBox::FOnKeyDown, &TCheckBox::FOnKeyDown);
  C.Property("OnKeyPress", &TCheckBox::FOnKeyPress, &TCheckBox::FOnKeyPress);
  C.Property("OnKeyUp", &TCheckBox::FOnKeyUp, &TCheckBox::FOnKeyUp);
  C.Property("OnMouseDown", &TCheckBox::FOnMouseDown, &TCheckBox::FOnMouseDown);
  C.Property("OnMouseMove", &TCheckBox::FOnMouseMove, &TCheckBox::FOnMouseMove);
  C.Property("OnMouseUp", &TCheckBox::FOnMouseUp, &TCheckBox::FOnMouseUp);
  C.Property("OnStartDrag", &TCheckBox::FOnStartDrag, &TCheckBox::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------

void RegisterStdCtrls()
{
  if (GetClass("TLabel")) return;
  RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TMemo::StaticClass()});
}
