/*
 * Builds a composite edit control: a frame window that holds an inner editor, up to two buttons at
 * its right edge, a drop-down window and a source object that receives the committed text. The
 * frame hooks the inner editor's window procedure, so keys, clicks and focus changes pass the
 * frame's handlers before they reach the editor or the open drop-down. The text lives in the inner
 * editor: CommitText hands it to the source, and an accepted drop-down writes its choice into the
 * editor first. One drop-down can be open per process; DropDown sets up the file-level state,
 * mouse hook, application hook and timer that CloseUp takes down. InitializeOCEdit has to run
 * before the first control is made, since buttons take their glyphs and parts their classes from
 * what it loads.
 */
#include "foundation/ocedit.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "foundation/OCGen.h"
#include "foundation/oceditPublished.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TEditButton, C) {}

CORVANE_PUBLISHED(TButtonParams, C)
{
  C.Property("Width", &TButtonParams::Width, &TButtonParams::SetWidth).Default(0);
  C.Property<Named::TCursor>("Cursor", &TButtonParams::Cursor, &TButtonParams::SetCursor).Default(crDefault);
  C.Property("Kind", &TButtonParams::Kind, &TButtonParams::SetKind).Default(OCEditButtons::bkCustom);
  C.Property("Glyph", &TButtonParams::GetGlyph, &TButtonParams::SetGlyph).Stored(&TButtonParams::IsGlyphStored);
  C.Property("NumGlyphs", &TButtonParams::GetNumGlyphs, &TButtonParams::SetNumGlyphs).Default(1);
  C.Property("Visible", &TButtonParams::GetVisible, &TButtonParams::SetVisible).Default(true);
}

CORVANE_PUBLISHED(TEditSource, C) {}
CORVANE_PUBLISHED(TDummyEditSource, C) {}
CORVANE_PUBLISHED(TDummyPopup, C) {}

CORVANE_PUBLISHED(TCustomOCEdit, C)
{
  // This is the text of the frame itself, its caption. The edited text goes to the inner editor
  // through SetText and does not pass here.
  C.Message(WM_SETTEXT, &TCustomOCEdit::WMSetText);
  C.Message(WM_SIZE, &TCustomOCEdit::WMSize);
  C.Message(WM_SETFOCUS, &TCustomOCEdit::WMSetFocus);
  C.Message(WM_KILLFOCUS, &TCustomOCEdit::WMKillFocus);
  C.Message(WM_SETCURSOR, &TCustomOCEdit::WMSetCursor);
  C.Message(WM_TIMER, &TCustomOCEdit::WMTimer);
  C.Message(CM_EXIT, &TCustomOCEdit::CMExit);
  C.Message(CM_VISIBLECHANGED, &TCustomOCEdit::CMVisibleChanged);
  C.Message(CM_CTL3DCHANGED, &TCustomOCEdit::CMCtl3DChanged);
  C.Message(CM_COLORCHANGED, &TCustomOCEdit::CMColorChanged);
  C.Message(CM_ENABLEDCHANGED, &TCustomOCEdit::CMEnabledChanged);
  C.Message(CM_FONTCHANGED, &TCustomOCEdit::CMFontChanged);
  C.Message(CM_WANTSPECIALKEY, &TCustomOCEdit::CMWantSpecialKey);
  C.Message(CM_DIALOGCHAR, &TCustomOCEdit::CMDialogChar);
  C.Message(OCM_REFRESHEDIT, &TCustomOCEdit::OCMRefreshEdit);
}

CORVANE_PUBLISHED(TOCEdit, C)
{
  C.Property("Align", &TOCEdit::Align, &TOCEdit::SetAlign).Default(alNone);
  C.Property<Named::TBorderStyle>("BorderStyle", &TOCEdit::BorderStyle, &TOCEdit::SetBorderStyle).Default(bsSingle);
  C.Property("Button1", &TOCEdit::Button1, &TOCEdit::SetButton1);
  C.Property("Button2", &TOCEdit::Button2, &TOCEdit::SetButton2);
  C.Property<Named::TCaption>("Caption", &TOCEdit::Caption, &TOCEdit::SetCaption);
  C.Property<Named::TColor>("Color", &TOCEdit::Color, &TOCEdit::SetColor).Default(clWindow).Stored(&TOCEdit::IsColorStored);
  C.Property("Ctl3D", &TOCEdit::Ctl3D, &TOCEdit::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TOCEdit::DragCursor, &TOCEdit::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TOCEdit::DragMode, &TOCEdit::SetDragMode).Default(dmManual);
  // Edit, EditSource and PopupWindow have no setter here; a form file picks these parts through
  // the class-name properties beside them.
  C.Property("Edit", &TOCEdit::Edit);
  C.Property("EditClass", &TOCEdit::EditClass, &TOCEdit::SetEditClass);
  C.Property("EditSource", &TOCEdit::EditSource);
  C.Property("EditSourceClass", &TOCEdit::EditSourceClass, &TOCEdit::SetEditSourceClass);
  C.Property("Enabled", &TOCEdit::Enabled, &TOCEdit::SetEnabled).Default(true);
  C.Property("Font", &TOCEdit::Font, &TOCEdit::SetFont).Stored(&TOCEdit::IsFontStored);
  C.Property("NumButtons", &TOCEdit::NumButtons, &TOCEdit::SetNumButtons).Default(1);
  C.Property("ParentColor", &TOCEdit::ParentColor, &TOCEdit::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TOCEdit::ParentCtl3D, &TOCEdit::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TOCEdit::ParentFont, &TOCEdit::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TOCEdit::ParentShowHint, &TOCEdit::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TOCEdit::PopupMenu, &TOCEdit::SetPopupMenu<TPopupMenu>);
  C.Property("PopupWindow", &TOCEdit::PopupWindow);
  C.Property("PopupWindowClass", &TOCEdit::PopupWindowClass, &TOCEdit::SetPopupWindowClass);
  C.Property("ReadOnly", &TOCEdit::GetReadOnly, &TOCEdit::SetReadOnly).Default(false);
  C.Property("ShowHint", &TOCEdit::ShowHint, &TOCEdit::SetShowHint).Stored(&TOCEdit::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TOCEdit::TabOrder, &TOCEdit::SetTabOrder).Default(-1);
  C.Property("TabStop", &TOCEdit::TabStop, &TOCEdit::SetTabStop).Default(true);
  C.Property("Text", &TOCEdit::GetText, &TOCEdit::SetText);
  C.Property("Visible", &TOCEdit::Visible, &TOCEdit::SetVisible).Default(true);
  // This event needs a setter because the handler is also copied to the button; the events below
  // are read and written as plain fields.
  C.Property("OnButton1Click", &TOCEdit::OnButton1Click, &TOCEdit::SetOnButton1Click);
  C.Property("OnChange", &TOCEdit::FOnChange, &TOCEdit::FOnChange);
  C.Property("OnClick", &TOCEdit::FOnClick, &TOCEdit::FOnClick);
  C.Property("OnDblClick", &TOCEdit::FOnDblClick, &TOCEdit::FOnDblClick);
  C.Property("OnDragDrop", &TOCEdit::FOnDragDrop, &TOCEdit::FOnDragDrop);
  C.Property("OnDragOver", &TOCEdit::FOnDragOver, &TOCEdit::FOnDragOver);
  C.Property("OnDropDown", &TOCEdit::FOnDropDown, &TOCEdit::FOnDropDown);
  C.Property("OnEndDrag", &TOCEdit::FOnEndDrag, &TOCEdit::FOnEndDrag);
  CORVANE_OCEDIT_INPUT_EVENTS(TOCEdit);
}

CORVANE_PUBLISHED(TOCSimpleEdit, C)
{
  C.Property("CharCase", &TOCSimpleEdit::CharCase, &TOCSimpleEdit::SetCharCase).Default(ecNormal);
  C.Property<Named::TColor>("Color", &TOCSimpleEdit::Color, &TOCSimpleEdit::SetColor).Default(clWindow);
  C.Property("Font", &TOCSimpleEdit::Font, &TOCSimpleEdit::SetFont);
  C.Property("MaxLength", &TOCSimpleEdit::MaxLength, &TOCSimpleEdit::SetMaxLength).Default(0);
  C.Property("OEMConvert", &TOCSimpleEdit::OEMConvert, &TOCSimpleEdit::SetOEMConvert).Default(false);
}

CORVANE_PUBLISHED(TPopupListBox, C)
{
  C.Property("ItemHeight", &TPopupListBox::ItemHeight, &TPopupListBox::SetItemHeight);
  C.Property("Items", &TPopupListBox::Items, &TPopupListBox::SetItems);
  C.Property("DisplayNames", &TPopupListBox::DisplayNames, &TPopupListBox::SetDisplayNames).Default(false);
  // Answering the three text messages lets the frame treat any drop-down as a control with a text:
  // TextToPopup sends the current text and PopupToText asks for the chosen one.
  C.Message(WM_SETTEXT, &TPopupListBox::WMSetText);
  C.Message(WM_GETTEXT, &TPopupListBox::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TPopupListBox::WMGetTextLength);
  C.Message(WM_MOUSEACTIVATE, &TPopupListBox::WMMouseActivate);
  C.Message(WM_LBUTTONDOWN, &TPopupListBox::WMLButtonDown);
  C.Message(WM_LBUTTONDBLCLK, &TPopupListBox::WMLButtonDblClk);
  C.Message(WM_MOUSEMOVE, &TPopupListBox::WMMouseMove);
  C.Message(WM_LBUTTONUP, &TPopupListBox::WMLButtonUp);
  C.Message(CM_WANTSPECIALKEY, &TPopupListBox::CMWantSpecialKey);
  C.Message(CM_FONTCHANGED, &TPopupListBox::CMFontChanged);
}

namespace {

// The drop-down timer's identifier on the control's window.
constexpr UINT_PTR DropDownTimer = 1;

// The shared glyphs of the drop-down and dots buttons, loaded when the unit starts.
TBitmap* DropDownGlyph = nullptr;
// Both bitmaps belong to this unit: SetKind passes the same object to every button of that kind,
// and FinalizeOCEdit frees it.
TBitmap* DotsGlyph = nullptr;

// The one open drop-down of the process: its control, its window and the thread's mouse hook.
TCustomOCEdit* OpenEdit = nullptr;
TWinControl* OpenPopup = nullptr;
// DropDown sets the hook and the two pointers together and CloseUp clears them together, so the
// hook procedure can tell from the pointers whether there is anything to close.
HHOOK MouseHook = nullptr;

// The protected members of other controls the parts need, as the class library's units reach them.
struct TPartAccess : TWinControl {
  // Naming the member through the derived struct satisfies the protected check, while the pointer
  // keeps the type of the class that declares the member. It can therefore be applied to a control
  // that is no TPartAccess at all.
  static void Ctl3DOf(TWinControl* Control, bool Value)
  {
    static constexpr auto Setter = &TPartAccess::SetCtl3D;
    (Control->*Setter)(Value);
  }
  static void ColorOf(TControl* Control, TColor Value)
  {
    static constexpr auto Setter = &TPartAccess::SetColor;
    (Control->*Setter)(Value);
  }
  static TFont* FontOf(TControl* Control)
  {
    static constexpr auto Getter = &TPartAccess::Font;
    return (Control->*Getter)();
  }
  static void ClickOf(TControl* Control)
  {
    static constexpr auto Method = &TPartAccess::Click;
    (Control->*Method)();
  }
};

// The result is in screen coordinates, as the mouse position in the hook is. R starts zeroed, so a
// failed call gives an all-zero rectangle instead of stray values.
TRect WindowRect(HWND Wnd)
{
  RECT R{};
  GetWindowRect(Wnd, &R);
  return Rect(R.left, R.top, R.right, R.bottom);
}

// The mouse while a drop-down is open: a press or release outside the drop-down and its control closes it
// unaccepted; a press inside the drop-down gives it the mouse; moves follow the drop-down while it holds it.
LRESULT CALLBACK DropDownMouseProc(int Code, WPARAM WParam, LPARAM LParam)
{
  // CloseUp below sets MouseHook to null, so the handle is copied first for the CallNextHookEx at
  // the end.
  HHOOK Hook = MouseHook;
  // Negative codes must be passed on without processing. The handle test keeps Handle below from
  // creating a window for a drop-down that has none.
  if (Code == HC_ACTION && OpenEdit && OpenPopup && OpenPopup->HandleAllocated()) {
    try {
      const auto& Info = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
      HWND PopupWnd = OpenPopup->Handle();
      TRect R1 = WindowRect(PopupWnd);
      TRect R2 = WindowRect(OpenEdit->Handle());
      for (TButtonParams* Params : {OpenEdit->Button1(), OpenEdit->Button2()})
        if (Params->GetVisible()) R2.Right += Params->Button()->Width();
      TPoint P{Info.pt.x, Info.pt.y};
      bool Outside = !PtInRect(R1, P) && !PtInRect(R2, P);
      switch (WParam) {
        case WM_LBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_LBUTTONUP: case WM_NCLBUTTONUP:
          // The press is not swallowed: after the close it still goes on to the window it was
          // meant for.
          if (Outside) OpenEdit->CloseUp(false);
          else if ((WParam == WM_LBUTTONDOWN || WParam == WM_NCLBUTTONDOWN) && PtInRect(R1, P)) SetCapture(PopupWnd);
          break;
        case WM_MOUSEMOVE: case WM_NCMOUSEMOVE:
          if (GetCapture() == PopupWnd) {
            // The mouse goes to the capture anyway; a move meant for another window is handed over.
            if (Info.hwnd != PopupWnd) {
              POINT Client = Info.pt;
              // The position becomes relative to the drop-down, also when the mouse is beyond it.
              // With a client area that starts at 300 on the screen and the mouse at 290, y is
              // -10, which the list's WMMouseMove takes as a step upwards.
              ScreenToClient(PopupWnd, &Client);
              SendMessageW(PopupWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Client.x, Client.y));
            }
            // Zero lets the move through to its window; just the later hooks of the chain do not
            // see it.
            if (Outside) return 0;
          }
          break;
        default: break;
      }
    } catch (...) {
      // An exception must not travel out of a callback that the window system called, so it ends
      // at the application's handler and the hook chain goes on.
      if (Application) Application->HandleException(OpenEdit);
    }
  }
  return CallNextHookEx(Hook, Code, WParam, LParam);
}

// TControl::Perform with a text: the wide text the window messages carry.
LRESULT PerformText(TControl* Control, UINT Msg, const String& Text)
{
  // The message carries a bare pointer, so the wide copy has to live until Perform has returned.
  std::wstring Wide = ToWide(Text);
  return Control->Perform(Msg, 0, LPARAM(Wide.c_str()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Helpers

String GetControlText(TControl* Control)
{
  if (!Control) return String();
  // The length is asked first to size the buffer. An error or an empty text ends here, which also
  // keeps a negative length away from the size conversion below.
  LRESULT Length = Control->Perform(WM_GETTEXTLENGTH, 0, 0);
  if (Length <= 0) return String();
  // One character more than the length, for the closing zero: a text of 5 needs a buffer of 6, and
  // 6 is what WM_GETTEXT is told.
  std::wstring Buffer(size_t(Length) + 1, L'\0');
  LRESULT Copied = Control->Perform(WM_GETTEXT, WPARAM(Buffer.size()), LPARAM(Buffer.data()));
  // The control may copy less than it announced, so its answer decides the length, held between 0
  // and the announced value.
  return FromWide(Buffer.data(), size_t(std::clamp<LRESULT>(Copied, 0, Length)));
}

void SetControlText(TControl* Control, const String& Text)
{
  if (Control) PerformText(Control, WM_SETTEXT, Text);
}

// Counterpart of PerformText for the receiving side; a null pointer counts as an empty text.
String MessageText(const TMessage& Message)
{
  return Message.LParam ? FromWide(reinterpret_cast<const wchar_t*>(Message.LParam)) : String();
}

// WParam is the size of the buffer in characters with the closing zero included. For the text
// abcdef and a WParam of 4, abc and a zero are written and the answer is 3.
void AnswerGetText(TMessage& Message, const String& Text)
{
  auto* Buffer = reinterpret_cast<wchar_t*>(Message.LParam);
  // A size of 0 has to be caught before the subtraction below, where the unsigned value would wrap
  // round to a huge count.
  if (!Buffer || Message.WParam == 0) {
    Message.Result = 0;
    return;
  }
  std::wstring Wide = ToWide(Text);
  size_t N = std::min(Wide.size(), size_t(Message.WParam - 1));
  std::wmemcpy(Buffer, Wide.data(), N);
  Buffer[N] = L'\0';
  Message.Result = LRESULT(N);
}

// Counted on the wide text, because GetControlText sizes a wide buffer with it; the length of the
// String itself can differ for characters outside ASCII.
void AnswerGetTextLength(TMessage& Message, const String& Text) { Message.Result = LRESULT(ToWide(Text).size()); }

// Returns false with Bitmap untouched when the resource is missing or shorter than a bitmap
// header. Errors from reading the finished stream are not caught here.
bool LoadBitmapResource(const String& Name, TBitmap& Bitmap)
{
  HMODULE Module = GetModuleHandleW(nullptr);
  std::wstring WideName = ToWide(Name);
  HRSRC Found = FindResourceW(Module, WideName.c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
  if (!Found) return false;
  HGLOBAL Loaded = LoadResource(Module, Found);
  const void* Data = Loaded ? LockResource(Loaded) : nullptr;
  DWORD Size = SizeofResource(Module, Found);
  if (!Data || Size < sizeof(BITMAPINFOHEADER)) return false;
  // A bitmap resource is a BMP file without its file header: the header goes in front again.
  const auto* Info = static_cast<const BITMAPINFOHEADER*>(Data);
  // A zero biClrUsed means the full palette for up to 8 bits per pixel and no palette above that:
  // 4 bits give 16 colours, 24 bits give 0.
  DWORD Colors = Info->biClrUsed ? Info->biClrUsed : (Info->biBitCount <= 8 ? 1u << Info->biBitCount : 0);
  BITMAPFILEHEADER File{};
  File.bfType = 0x4D42;
  File.bfSize = DWORD(sizeof File + Size);
  // The pixels start after both headers and the palette. A 16-colour bitmap with the 40-byte info
  // header has them at 14 + 40 + 16 * 4 = 118.
  File.bfOffBits = DWORD(sizeof File + Info->biSize + Colors * sizeof(RGBQUAD));
  TMemoryStream Stream;
  Stream.WriteBuffer(&File, sizeof File);
  Stream.WriteBuffer(Data, Integer(Size));
  // Writing left the position at the end, where the bitmap would find nothing to read.
  Stream.SetPosition(0);
  Bitmap.LoadFromStream(Stream);
  return true;
}

// Turns a child control's parameters into those of a floating window. A child would be clipped to
// its parent, while a WS_POPUP window can reach beyond the control and the form; WS_EX_TOOLWINDOW
// keeps it off the taskbar.
void DropDownParams(TCreateParams& Params, TWinControl* Control)
{
  Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  // Owned by the top-level window when that exists; a window made without it (its items asked for while
  // the control has no window) is made again when it drops down.
  HWND Owner = nullptr;
  if (TWinControl* Parent = Control->Parent(); Parent && Parent->HandleAllocated())
    Owner = GetAncestor(Parent->Handle(), GA_ROOT);
  Params.WndParent = Owner;
}

TCustomOCEdit* DroppedDownEdit() { return OpenEdit; }

// ---------------------------------------------------------------------------------------------------
// TEditButton

TEditButton::TEditButton(TComponent* AOwner) : TSpeedButton(AOwner)
{
  SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  FControlStyle.Include(csNoDesignVisible);
  SetVisible(true);
  // The owner becomes the parent as well, so the button appears inside the edit control that
  // creates it.
  if (auto* OwnerControl = dynamic_cast<TWinControl*>(AOwner)) SetParent(OwnerControl);
}

// An assigned handler replaces the drop-down: the button then just raises the event. Without one
// it toggles, and since SetDroppedDown(false) ends in CloseUp(true), the closing click accepts the
// choice in the list.
void TEditButton::Click()
{
  if (FOnClick.Assigned()) {
    TSpeedButton::Click();
    return;
  }
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->SetDroppedDown(!Edit->DroppedDown());
}

void TEditButton::Paint()
{
  TSpeedButton::Paint();
  TCanvas* C = Canvas();
  const Integer W = Width(), H = Height();
  // Below three pixels there is no room for the two nested lines, whose end points would fall
  // before their starts.
  if (W < 3 || H < 3) return;
  C->Pen()->SetColor(clBtnFace);
  C->MoveTo(0, 0);
  // A line stops one pixel short of its end point, so this one covers x from 0 to W - 1. The other
  // ends below count on the same rule.
  C->LineTo(W, 0);
  C->MoveTo(0, 0);
  C->LineTo(0, H - 1);
  C->Pen()->SetColor(clBtnHighlight);
  C->MoveTo(1, 1);
  C->LineTo(W - 2, 1);
  C->MoveTo(1, 1);
  C->LineTo(1, H - 2);
  C->SetPixels(W - 1, 0, clBlack);
}

// ---------------------------------------------------------------------------------------------------
// TButtonParams

TButtonParams::TButtonParams(TEditButton* AButton, TNotifyEvent AOnChange) : FButton(AButton), FOnChange(AOnChange) {}

// Copies the settings through the setters, so the button follows at once. A source of another type
// is left to the base class.
void TButtonParams::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TButtonParams*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FCursor = Other->FCursor;
  // The kind has to be settled before the glyph count, because SetNumGlyphs reads it. A custom
  // kind is carried by its bitmap, a built-in one by its name alone.
  if (Other->FKind == OCEditButtons::bkCustom) SetGlyph(Other->GetGlyph());
  else SetKind(Other->FKind);
  SetNumGlyphs(Other->GetNumGlyphs());
  SetWidth(Other->FWidth);
  SetVisible(Other->GetVisible());
}

// Leads to ButtonsChanged of the edit control, which lays out its parts again with the new button
// width.
void TButtonParams::Changed() { FOnChange(this); }

// Zero means an automatic width: a built-in kind gets the width of a scroll bar, a custom one
// keeps the width the button has now, usually from its glyph. Zero itself stays in FWidth, so a
// later SetGlyph can still adapt the button.
void TButtonParams::SetWidth(Integer Value)
{
  FWidth = Value;
  if (Value != 0) FButton->SetWidth(Value);
  else if (FKind != OCEditButtons::bkCustom) FButton->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  Changed();
}

// A kind other than the two built-in ones leaves the current glyph in place.
void TButtonParams::SetKind(TButtonKind Value)
{
  FKind = Value;
  if (Value == bkDropDown) FButton->SetGlyph(DropDownGlyph);
  else if (Value == bkDots) FButton->SetGlyph(DotsGlyph);
  // Passes the count through the check in SetNumGlyphs: a button that had 2 glyphs as custom goes
  // back to 1 when it gets a built-in kind.
  SetNumGlyphs(GetNumGlyphs());
}

// Any bitmap set from outside makes the kind custom, even when the button showed a built-in glyph
// before; SetKind therefore goes to the button directly and not through here.
void TButtonParams::SetGlyph(TBitmap* Value)
{
  FKind = OCEditButtons::bkCustom;
  FButton->SetLayout(blGlyphLeft);
  FButton->SetGlyph(Value);
  // Only an automatic width follows the bitmap; an explicit one stays. An empty bitmap is passed
  // over, as it would shrink the button to nothing.
  if (FWidth == 0 && Value && !Value->Empty()) FButton->SetWidth(Value->Width());
  Changed();
}

TBitmap* TButtonParams::GetGlyph() { return FButton->Glyph(); }

bool TButtonParams::GetVisible() { return FButton->Visible(); }

// The edit control works with a number of buttons, so the visible ones are counted and the count
// is passed on. SetNumButtons sets the visibility on the buttons themselves and not through here,
// which keeps the two from calling each other without end.
void TButtonParams::SetVisible(bool Value)
{
  FButton->SetVisible(Value);
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(FButton->Owner())) {
    Integer Visible = 0;
    for (TButtonParams* Params : {Edit->Button1(), Edit->Button2()})
      if (Params && Params->GetVisible()) ++Visible;
    Edit->SetNumButtons(Visible);
  }
}

// The built-in bitmaps hold one picture each, so a larger count is accepted for custom glyphs
// alone.
void TButtonParams::SetNumGlyphs(Integer Value)
{
  FButton->SetNumGlyphs(FKind == OCEditButtons::bkCustom ? Value : 1);
}

Integer TButtonParams::GetNumGlyphs() { return FButton->NumGlyphs(); }

// ---------------------------------------------------------------------------------------------------
// Sources

void TEditSource::Assign(TPersistent* Source)
{
  // Just the text travels, so sources of different classes can be assigned to each other.
  if (auto* Other = dynamic_cast<TEditSource*>(Source)) SetText(Other->GetText());
  else TComponent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------------
// TCustomOCEdit: construction and the parts

TCustomOCEdit::TCustomOCEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
  SetTabStop(true);
  SetBounds(FLeft, FTop, 121, 21);
  SetParentColor(false);
  SetColor(clWindow);
  const TNotifyEvent Relayout = Bind<&TCustomOCEdit::ButtonsChanged>(this);
  // The button has to exist before its parameters, which write straight to it. Both are made even
  // though one is shown, so Button1 and Button2 can be used whatever NumButtons says.
  FButtonControl1 = new TEditButton(this);
  FButton1 = std::make_unique<TButtonParams>(FButtonControl1, Relayout);
  FButton1->SetKind(bkDropDown);
  FButtonControl2 = new TEditButton(this);
  FButton2 = std::make_unique<TButtonParams>(FButtonControl2, Relayout);
  FButton2->SetKind(bkDropDown);
  FNumButtons = 1;
  // Set on the button itself, because the parameters' SetVisible would count the buttons and
  // change FNumButtons.
  FButtonControl2->SetVisible(false);
  // A placeholder that DropDown refuses to open. The inner editor is not made here at all: it
  // comes with the first parent or with a class name.
  auto* Dummy = new TDummyPopup(this);
  Dummy->SetVisible(false);
  FPopupWindow = Dummy;
  FEditSource = new TDummyEditSource(this);
}

TCustomOCEdit::~TCustomOCEdit()
{
  // The hooks and the timer of an open drop-down refer to this object, so they are taken down
  // while it is still whole.
  if (OpenEdit == this) CloseAndCancel();
  UnhookEdit();
  // The parameters point at the buttons, so they go before DestroyComponents frees those.
  FButton1.reset();
  FButton2.reset();
  Destroying();
  // Freed here and not left to the base destructor, because by then Notification calls would no
  // longer reach this class.
  DestroyComponents();
}

// Tells whether the editor can take messages and bounds now. A windowed editor needs its handle
// first; one without a window is ready as soon as it exists.
bool TCustomOCEdit::EditReady() const
{
  if (!FEdit) return false;
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  return !Windowed || Windowed->HandleAllocated();
}

// Finds a part that the form file created with this control as owner but that is not in use yet.
// The parts already in place are skipped, or the current editor could be found as its own
// replacement. The first match by class name wins; null means a new part has to be created.
TComponent* TCustomOCEdit::FindOwnedPart(TClass AClass)
{
  if (!AClass) return nullptr;
  for (Integer I = 0; I < ComponentCount(); ++I) {
    TComponent* Part = Components(I);
    if (Part == FButtonControl1 || Part == FButtonControl2 || Part == FEdit || Part == FPopupWindow ||
        Part == FEditSource)
      continue;
    if (SameText(Part->ClassName(), AClass->ClassName())) return Part;
  }
  return nullptr;
}

// The flag prevents a second hook, which would save EditWndProc as its own predecessor and make it
// call itself for ever. Editors without a window are not hooked.
void TCustomOCEdit::HookEdit()
{
  if (!FEdit || FEditHooked || !dynamic_cast<TWinControl*>(FEdit)) return;
  FEditPrevProc = FEdit->WindowProc();
  FEdit->SetWindowProc(Bind<&TCustomOCEdit::EditWndProc>(this));
  FEditHooked = true;
}

void TCustomOCEdit::UnhookEdit()
{
  if (!FEditHooked) return;
  FEditHooked = false;
  // The old procedure is put back only while this hook is still the outermost. If someone else
  // replaced the procedure later, restoring would cut that one off.
  if (FEdit && FEdit->WindowProc() == TWndMethod(Bind<&TCustomOCEdit::EditWndProc>(this)))
    FEdit->SetWindowProc(FEditPrevProc);
}

void TCustomOCEdit::FreeEdit()
{
  UnhookEdit();
  // The pointer is cleared before the deletion, so messages and notifications raised by it find no
  // editor instead of a half-destroyed one.
  TControl* Old = std::exchange(FEdit, nullptr);
  delete Old;
}

void TCustomOCEdit::FreePopup()
{
  // Closing hides the window through FPopupWindow, so it has to come before the pointer is
  // cleared.
  if (FDroppedDown) CloseAndCancel();
  TWinControl* Old = std::exchange(FPopupWindow, nullptr);
  delete Old;
}

// Fits a new editor into the frame. The frame draws the border and takes part in the tab order, so
// the editor has both switched off.
void TCustomOCEdit::PrepareEdit()
{
  if (!FEdit) return;
  FEdit->SetParent(this);
  if (auto* Windowed = dynamic_cast<TWinControl*>(FEdit)) {
    TPartAccess::Ctl3DOf(Windowed, false);
    Windowed->SetTabStop(false);
    Windowed->SetVisible(true);
  }
  TPartAccess::ColorOf(FEdit, Color());
  if (auto* Edit = dynamic_cast<TCustomEdit*>(FEdit)) Edit->SetBorderStyle(bsNone);
  FEdit->SetEnabled(Enabled());
  UpdateLayout();
  HookEdit();
  // Calls the setter with the stored value to send the state to the new editor, if that can take
  // messages yet.
  SetReadOnly(FReadOnly);
}

// The drop-down has the frame as its parent for the class library, although DropDownParams makes
// its window a floating one; it stays hidden until DropDown.
void TCustomOCEdit::PreparePopup()
{
  if (!FPopupWindow) return;
  FPopupWindow->SetControlStyle(FPopupWindow->ControlStyle() + TControlStyle{csNoDesignVisible});
  FPopupWindow->SetVisible(false);
  FPopupWindow->SetTabStop(false);
  FPopupWindow->SetParent(this);
  Invalidate();
}

void TCustomOCEdit::ApplyEditClass()
{
  FreeEdit();
  TClass AClass = GetClass(FEditClass);
  // An unknown name and a class that is not registered for editors both fall back to the simple
  // edit, so a form file with a missing class still gives a usable control.
  if (!AClass || !IsRegisteredEditClass(AClass)) AClass = TOCSimpleEdit::StaticClass();
  // A part read from the form file is preferred, since it carries the properties stored there;
  // otherwise a fresh one is created.
  if (TComponent* Streamed = FindOwnedPart(AClass)) FEdit = dynamic_cast<TControl*>(Streamed);
  if (!FEdit) FEdit = static_cast<TControl*>(AClass->Create(this));
  PrepareEdit();
}

void TCustomOCEdit::ApplyPopupWindowClass()
{
  FreePopup();
  TClass AClass = GetClass(FPopupWindowClass);
  // Unlike the editor, an unknown or empty name leaves the control without a drop-down. A known
  // class that is not registered for this use gets the placeholder.
  if (!AClass) return;
  if (!IsRegisteredPopupClass(AClass)) AClass = TDummyPopup::StaticClass();
  if (TComponent* Streamed = FindOwnedPart(AClass)) FPopupWindow = dynamic_cast<TWinControl*>(Streamed);
  if (!FPopupWindow) FPopupWindow = static_cast<TWinControl*>(AClass->Create(this));
  PreparePopup();
}

void TCustomOCEdit::ApplyEditSourceClass()
{
  TEditSource* Old = std::exchange(FEditSource, nullptr);
  // The old source goes first, and its text is not carried over to the new one.
  delete Old;
  TClass AClass = GetClass(FEditSourceClass);
  if (!AClass || !IsRegisteredEditSourceClass(AClass)) AClass = TDummyEditSource::StaticClass();
  if (TComponent* Streamed = FindOwnedPart(AClass)) FEditSource = dynamic_cast<TEditSource*>(Streamed);
  if (!FEditSource) FEditSource = static_cast<TEditSource*>(AClass->Create(this));
}

void TCustomOCEdit::SetEditClass(const String& Value)
{
  if (Value == FEditClass) return;
  FEditClass = Value;
  // While the form file is being read, the part itself may still be to come, so just the name is
  // kept and Loaded applies it. The other two class-name setters wait in the same way.
  if (!ComponentState().Contains(csReading)) ApplyEditClass();
}

void TCustomOCEdit::SetPopupWindowClass(const String& Value)
{
  if (Value == FPopupWindowClass) return;
  FPopupWindowClass = Value;
  if (!ComponentState().Contains(csReading)) ApplyPopupWindowClass();
}

void TCustomOCEdit::SetEditSourceClass(const String& Value)
{
  if (Value == FEditSourceClass) return;
  FEditSourceClass = Value;
  if (!ComponentState().Contains(csReading)) ApplyEditSourceClass();
}

void TCustomOCEdit::SetEditSource(TEditSource* Value)
{
  // The control keeps its own source object and takes over the content of the one given.
  if (FEditSource && Value != FEditSource) FEditSource->Assign(Value);
}

// Switches the editor by class instead of by name. Asking for the class already in place keeps the
// editor and its text; a null class leaves the control without one.
void TCustomOCEdit::SetEditControlClass(TClass AClass)
{
  if (FEdit && AClass && FEdit->ClassType() == AClass) {
    FEdit->SetParent(this);
    FEdit->SetEnabled(Enabled());
    return;
  }
  FreeEdit();
  // The class is passed by reference, so this call can exchange it or set it to null to have no
  // editor. The old editor is already gone at this point.
  CheckEditClass(AClass);
  if (!AClass) return;
  FEdit = static_cast<TControl*>(AClass->Create(this));
  PrepareEdit();
  if (auto* Windowed = dynamic_cast<TWinControl*>(FEdit)) {
    // UpdateLayout skips an editor that has no window, so the layout done by PrepareEdit did not
    // reach it and is repeated once the window exists.
    Windowed->HandleNeeded();
    UpdateLayout();
  }
  FEdit->SetEnabled(Enabled());
}

// Null removes the drop-down altogether, after which DropDown does nothing.
void TCustomOCEdit::SetPopupControlClass(TClass AClass)
{
  if (FPopupWindow && AClass && FPopupWindow->ClassType() == AClass) return;
  FreePopup();
  if (!AClass) return;
  FPopupWindow = static_cast<TWinControl*>(AClass->Create(this));
  PreparePopup();
}

void TCustomOCEdit::CheckEditClass(TClass&) {}

TClass TCustomOCEdit::DefaultEditClass() { return TOCSimpleEdit::StaticClass(); }

TClass TCustomOCEdit::DefaultPopupClass() { return nullptr; }

void TCustomOCEdit::SetParent(TWinControl* AParent)
{
  TCustomControl::SetParent(AParent);
  // Runs once, with the first parent, because creating the editor's window needs one. The null
  // from DefaultPopupClass here removes the placeholder that the constructor made.
  if (AParent && FCreateDefaults) {
    FCreateDefaults = false;
    SetEditControlClass(DefaultEditClass());
    SetPopupControlClass(DefaultPopupClass());
  }
}

void TCustomOCEdit::Loaded()
{
  TCustomControl::Loaded();
  // Only the parts the form file named: the others stay as the control made them. The text was read into
  // the editor the control had then; the streamed one takes it over.
  const String Text = GetText();
  if (!FEditSourceClass.empty()) ApplyEditSourceClass();
  if (!FEditClass.empty()) ApplyEditClass();
  if (FEdit) FEdit->SetParent(this);
  if (!FPopupWindowClass.empty()) ApplyPopupWindowClass();
  UpdateLayout();
  // An empty text is not set again, so an editor that brought its own text from the form file
  // keeps it.
  if (!Text.empty()) {
    try {
      SetText(Text);
    } catch (const Exception&) {  // an editor that takes no such text keeps its own value
    }
  }
}

void TCustomOCEdit::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FEdit) {
    // The editor is being destroyed by someone else, so the hook is only forgotten; there is no
    // use in restoring a procedure on it. FreeEdit clears the pointer beforehand and does not get
    // here.
    FEditHooked = false;
    FEdit = nullptr;
  } else if (AComponent == FPopupWindow) {
    // The close still needs the pointer, so it is cleared afterwards.
    if (FDroppedDown) CloseAndCancel();
    FPopupWindow = nullptr;
  } else if (AComponent == FEditSource) {
    FEditSource = nullptr;
  }
}

// Only parts chosen by a class name are written to the form file. They are the ones Loaded looks
// for with FindOwnedPart; default parts are created anew each time.
void TCustomOCEdit::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  if (!FPopupWindowClass.empty() && FPopupWindow) Proc(FPopupWindow);
  if (!FEditSourceClass.empty() && FEditSource) Proc(FEditSource);
  if (!FEditClass.empty() && FEdit) Proc(FEdit);
  TCustomControl::GetChildren(Proc, Root);
}

// ---------------------------------------------------------------------------------------------------
// Text, state and layout

String TCustomOCEdit::GetText() { return FEdit ? GetControlText(FEdit) : String(); }

void TCustomOCEdit::SetText(const String& Value)
{
  // Set while the window is being made again, the new text wins over the one kept for the new window.
  if (!HandleAllocated()) FSavedText.clear();
  // An equal text is not sent again, which keeps the caret, the selection and the modified flag as
  // they are.
  if (!FEdit || GetText() == Value) return;
  PerformText(FEdit, WM_SETTEXT, Value);
  FEdit->Perform(CM_TEXTCHANGED, 0, 0);
}

// A windowed editor keeps the flag itself while its window exists; FModified holds it for the
// rest.
bool TCustomOCEdit::GetModified()
{
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  if (Windowed && Windowed->HandleAllocated()) return FEdit->Perform(EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomOCEdit::SetModified(bool Value)
{
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  if (Windowed && Windowed->HandleAllocated()) FEdit->Perform(EM_SETMODIFY, Value, 0);
  else FModified = Value;
}

void TCustomOCEdit::SetReadOnly(bool Value)
{
  // Stored even when no editor can take it yet, so PrepareEdit has a value to pass on later.
  FReadOnly = Value;
  if (EditReady()) FEdit->Perform(EM_SETREADONLY, GetReadOnly(), 0);
}

bool TCustomOCEdit::GetReadOnly() { return FReadOnly; }

void TCustomOCEdit::SelectAll()
{
  // From 0 to -1 selects the whole text; in Deselect a start of -1 removes the selection.
  if (EditReady()) FEdit->Perform(EM_SETSEL, 0, -1);
}

void TCustomOCEdit::Deselect()
{
  if (EditReady()) FEdit->Perform(EM_SETSEL, WPARAM(-1), -1);
}

// The focus counts as here when either the frame or its inner editor has it. The handles are
// tested first so that the question creates no windows.
bool TCustomOCEdit::EditFocused()
{
  HWND Focus = GetFocus();
  if (!Focus) return false;
  if (HandleAllocated() && Focus == WindowHandle()) return true;
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  return Windowed && Windowed->HandleAllocated() && Focus == Windowed->Handle();
}

// Values outside 0 to 2 are ignored without an error. The count decides which buttons show: 1 is
// the first button alone, 2 is both.
void TCustomOCEdit::SetNumButtons(Integer Value)
{
  if (Value < 0 || Value > 2) return;
  FNumButtons = Value;
  FButtonControl1->SetVisible(Value >= 1);
  FButtonControl2->SetVisible(Value == 2);
  UpdateLayout();
}

void TCustomOCEdit::ButtonsChanged(TObject*) { UpdateLayout(); }

void TCustomOCEdit::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle) throw EInvalidOperation(SysConst::SInvalidPropertyValue);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is a window style chosen in CreateParams, so the window has to be made anew;
  // DestroyWnd and CreateWnd carry the text across.
  RecreateWnd();
  UpdateLayout();
}

void TCustomOCEdit::SetOnButton1Click(TNotifyEvent Value)
{
  FOnButton1Click = Value;
  // TEditButton::Click looks at this copy, and once it is assigned, a click no longer opens the
  // drop-down.
  FButtonControl1->FOnClick = Value;
}

void TCustomOCEdit::SetOnButton2Click(TNotifyEvent Value)
{
  FOnButton2Click = Value;
  FButtonControl2->FOnClick = Value;
}

// Places the parts from the right edge inwards. With a client width of 117 and two buttons of 17,
// the second starts at 100, the first at 83, and the editor gets the 83 pixels left over.
void TCustomOCEdit::UpdateLayout()
{
  if (!HandleAllocated()) return;
  TRect Client = ClientRect();
  const Integer W = Client.Width(), H = Client.Height();
  Integer Buttons = 0;
  if (FNumButtons == 2) {
    Integer B2 = FButtonControl2->Width();
    FButtonControl2->SetBounds(W - B2, 0, B2, H);
    Buttons += B2;
  }
  if (FNumButtons >= 1) {
    Integer B1 = FButtonControl1->Width();
    FButtonControl1->SetBounds(W - Buttons - B1, 0, B1, H);
    Buttons += B1;
  }
  if (EditReady()) {
    // Buttons wider than the frame would make the rest negative, so the editor's width stops at 0.
    FEdit->SetBounds(0, 0, std::max(0, W - Buttons), H);
    if (dynamic_cast<TCustomEdit*>(FEdit)) {
      // Leaves 1 pixel free on the left and 2 on the right of the text. It takes effect in
      // multi-line edits; single-line ones ignore the message.
      RECT R{1, 0, W - Buttons - 2, H};
      FEdit->Perform(EM_SETRECT, 0, LPARAM(&R));
    }
  }
  // The drop-down was placed by the old bounds and would now hang in the wrong spot.
  if (FDroppedDown) CloseAndCancel();
}

// Left empty so that the inherited alignment does not move the parts UpdateLayout has placed.
void TCustomOCEdit::AlignControls(TControl*, TRect&) {}

void TCustomOCEdit::CommitText()
{
  // Nothing is committed while an exception is being handled: an error box for a refused text
  // takes the focus, and the lost focus would otherwise commit the same text again. FCommitting
  // stops a commit that is caused by the running one.
  if (std::current_exception() || FConfiguring || FCommitting) return;
  FCommitting = true;
  try {
    ApplyText();
  } catch (...) {
    // Without this reset a single refused text would block every later commit.
    FCommitting = false;
    throw;
  }
  FCommitting = false;
}

void TCustomOCEdit::ApplyText()
{
  if (FEditSource) FEditSource->SetText(GetText());
}

// May be called without a new text: EditWndProc calls it after each key message it lets through,
// key releases included, so a handler has to compare the text itself.
void TCustomOCEdit::Change()
{
  FOnChange(this);
  Perform(CM_CHANGED, 0, LPARAM(this));
}

void TCustomOCEdit::OCMRefreshEdit(TMessage&)
{
  // Marks the commit as a refresh while it runs; the mark is removed on failure as well.
  FRefreshing = true;
  try {
    CommitText();
  } catch (...) {
    FRefreshing = false;
    throw;
  }
  FRefreshing = false;
}

// ---------------------------------------------------------------------------------------------------
// The drop-down

void TCustomOCEdit::SetDroppedDown(bool Value)
{
  if (Value) DropDown();
  else CloseUp(true);
}

void TCustomOCEdit::TextToPopup()
{
  if (FPopupWindow) PerformText(FPopupWindow, WM_SETTEXT, GetText());
}

void TCustomOCEdit::PopupToText()
{
  String Text = GetControlText(FPopupWindow);
  // An empty answer means that the list has nothing selected, and the typed text stays.
  if (Text.empty()) return;
  SetText(Text);
  Change();
}

void TCustomOCEdit::DropDown()
{
  // The placeholder, a missing drop-down, one already open and a control without a parent all end
  // here, before any event is raised.
  if (!FPopupWindow || dynamic_cast<TDummyPopup*>(FPopupWindow) || FDroppedDown || !Parent()) return;
  if (OpenEdit && OpenEdit != this) OpenEdit->CloseUp(false);
  // Raised before the text goes over and the size is read, so the handler can still fill the list.
  FOnDropDown(this);
  // The list also sets its height when it gets the text, so this has to precede the measuring
  // below.
  TextToPopup();
  if (FPopupWindow->HandleAllocated() && GetWindow(FPopupWindow->Handle(), GW_OWNER) != GetAncestor(Handle(), GA_ROOT))
    FPopupWindow->RecreateWnd();
  HWND PopupWnd = FPopupWindow->Handle();
  // Below the client area, right edges together when wider, as wide as the control when narrower; back to
  // the left edge when that would pass the left of the parent's client area.
  const TPoint Origin = Parent()->ScreenToClient(ClientOrigin());
  Integer X = Origin.X - 2, Y = Origin.Y + ClientHeight();
  Integer W = FPopupWindow->Width(), H = FPopupWindow->Height();
  // With the control at 50 and 121 wide, a drop-down of 150 starts at 50 - 29 = 21 and both end at
  // 171. One of 200 would start at -29 and goes back to 50.
  if (W > Width()) X -= W - Width();
  else if (W < Width()) W = Width();
  if (X < 0) X = Origin.X - 2;
  // The focus stays with the control while the list is open; the keys reach the list through
  // EditWndProc and WndProc.
  if (CanFocus() && !EditFocused()) SetFocus();
  TPoint P = Parent()->ClientToScreen(TPoint{X, Y});
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &Monitor);
  // Without room below in the work area it opens above the control. With a bottom at 1040, a top
  // of 1000, a height of 100 and a control 21 high, the new top is 1000 - 100 - 21 = 879.
  if (P.Y + H > Monitor.rcWork.bottom) P.Y = P.Y - H - Height();
  SetWindowPos(PopupWnd, HWND_TOPMOST, P.X, P.Y, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FPopupWindow->SetVisible(true);
  OpenEdit = this;
  OpenPopup = FPopupWindow;
  // The hook watches this thread alone, which is why it needs no module handle.
  MouseHook = SetWindowsHookExW(WH_MOUSE, DropDownMouseProc, nullptr, GetCurrentThreadId());
  // Tells the control when the application gains or loses activation, which the mouse hook cannot
  // see.
  if (Application) Application->HookMainWindow(Bind<&TCustomOCEdit::AppWindowHook>(this));
  SetTimer(Handle(), DropDownTimer, 20, nullptr);
  // Set last: the focus change and the messages above may call UpdateLayout or CloseUp, and these
  // leave a drop-down alone that does not count as open yet.
  FDroppedDown = true;
}

void TCustomOCEdit::CloseAndCancel() { CloseUp(false); }

void TCustomOCEdit::CloseUp(bool Accept)
{
  if (!FDroppedDown) return;
  // Whoever holds the mouse lets go of it first, so no drag goes on in a window that is about to
  // be hidden.
  if (HWND Capture = GetCapture()) SendMessageW(Capture, WM_CANCELMODE, 0, 0);
  if (HandleAllocated()) KillTimer(WindowHandle(), DropDownTimer);
  if (MouseHook) UnhookWindowsHookEx(std::exchange(MouseHook, nullptr));
  if (Application) Application->UnhookMainWindow(Bind<&TCustomOCEdit::AppWindowHook>(this));
  OpenEdit = nullptr;
  OpenPopup = nullptr;
  // The state is cleared before the window is hidden and the focus moved. Messages caused by those
  // steps can call CloseUp again, and that call then returns at once.
  FDroppedDown = false;
  if (FPopupWindow) {
    if (FPopupWindow->HandleAllocated())
      SetWindowPos(FPopupWindow->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FPopupWindow->SetVisible(false);
  }
  // If the focus has fallen back to the form itself, it is brought to the control; a focus that
  // went to another control is left there.
  if (TCustomForm* Form = GetParentForm(this); Form && Form->HandleAllocated() && GetFocus() == Form->Handle() &&
                                                CanFocus())
    SetFocus();
  if (Accept) {
    PopupToText();
    // The source may store the text in a form of its own, so it is read back and shown: the editor
    // ends up with what the source really holds.
    if (FEditSource && FEditSource->GetText() != GetText()) {
      FEditSource->SetText(GetText());
      SetText(FEditSource->GetText());
    }
  }
  if (FPopupWindow) FPopupWindow->SetTabStop(false);
  SelectAll();
}

// Closes on gaining as well as losing activation, since the message comes for both. False leaves
// the message to the application.
bool TCustomOCEdit::AppWindowHook(TMessage& Message)
{
  if (Message.Msg == WM_ACTIVATEAPP) CloseUp(false);
  return false;
}

void TCustomOCEdit::WMTimer(TMessage& Message)
{
  if (Message.WParam != DropDownTimer) {
    InheritedMessage(Message);
    return;
  }
  // While the mouse is held on the list, it keeps moving there (a list scrolls while held beyond it).
  if (FDroppedDown && FPopupWindow && FPopupWindow->HandleAllocated() && GetCapture() == FPopupWindow->Handle()) {
    POINT Cursor{};
    GetCursorPos(&Cursor);
    ::ScreenToClient(FPopupWindow->Handle(), &Cursor);
    FPopupWindow->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Cursor.x, Cursor.y));
  }
}

// ---------------------------------------------------------------------------------------------------
// The inner editor's messages

void TCustomOCEdit::EditWndProc(TMessage& Message)
{
  if (ComponentState().Contains(csDesigning) || !FEdit) {
    FEditPrevProc(Message);
    return;
  }
  // The inner editor may be freed while a message it got is handled (a row of the inspector rebinds).
  // Exceptions travel on: a text the control sent (WM_SETTEXT) is refused to the commit that sent it, and
  // what came from the window system reaches the application's handler through the inner editor's window
  // procedure.
  TControl* const Edit = FEdit;
  // Copied because a new editor installed during the handling would overwrite FEditPrevProc, and
  // this message belongs to the old one.
  const TWndMethod Previous = FEditPrevProc;
  {
    const bool IsKey = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_KEYUP ||
                       Message.Msg == WM_CHAR;
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: {
        // Read before MouseDown, which moves the focus here; afterwards the first click could not
        // be told from later ones.
        const bool HadFocus = EditFocused();
        auto& Mouse = reinterpret_cast<TWMMouse&>(Message);
        TPoint P = ScreenToClient(Edit->ClientToScreen(Mouse.Pos()));
        MouseDown(mbLeft, KeysToShiftState(Word(Mouse.Keys)), P.X, P.Y);
        // A click that took the focus elsewhere (the second click of a double-click that showed an event's
        // handler) has done its work: the inner editor, maybe gone by now, would keep the mouse captured for
        // a selection drag that no button release ends. The click that brings the focus to a text editor
        // only focuses it (its text is then selected whole); an editor that acts on the click itself (a
        // check box) gets it.
        if (!EditFocused() || (!HadFocus && dynamic_cast<TCustomEdit*>(Edit))) {
          Message.Result = 0;
          return;
        }
        break;
      }
      case WM_LBUTTONDBLCLK: {
        auto& Mouse = reinterpret_cast<TWMMouse&>(Message);
        TPoint P = ScreenToClient(Edit->ClientToScreen(Mouse.Pos()));
        // The control handles the double click, as ssDouble makes MouseDown call DblClick. The
        // editor does not see it and so selects no word.
        MouseDown(mbLeft, KeysToShiftState(Word(Mouse.Keys)) + TShiftState{ssDouble}, P.X, P.Y);
        return;
      }
      case WM_RBUTTONUP: {
        auto& Mouse = reinterpret_cast<TWMMouse&>(Message);
        TPoint P = ScreenToClient(Edit->ClientToScreen(Mouse.Pos()));
        if (Perform(WM_RBUTTONUP, WPARAM(Mouse.Keys), PointToLParam(P)) == 1) return;
        break;
      }
      case CM_WANTSPECIALKEY:
        // The inner editor's dialog keys are the control's to take.
        if (Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 1) {
          Message.Result = 1;
          return;
        }
        break;
      case CN_KEYDOWN:
        // Return commits at once. When the text is refused, the exception travels on and the
        // editor does not get the key.
        if (Message.WParam == VK_RETURN) {
          try {
            CommitText();
          } catch (...) {
            Message.Result = 0;
            throw;
          }
        }
        break;
      default: break;
    }
    if (IsKey) {
      auto& Key = reinterpret_cast<TWMKey&>(Message);
      // An open drop-down gets the keys in place of the editor. Alt+Up goes to KeyDown first,
      // because that is where it closes the list and accepts.
      if (FDroppedDown && FPopupWindow) {
        if (Message.Msg == WM_SYSKEYDOWN && Key.CharCode == VK_UP) {
          Word Code = Key.CharCode;
          KeyDown(Code, KeyDataToShiftState(Key.KeyData));
        }
        FPopupWindow->Perform(Message.Msg, Message.WParam, Message.LParam);
        // The key may have closed the list and led to another editor; the change is then no longer
        // this one's to report.
        if (FEdit == Edit) Change();
        return;
      }
      // A combo box with its own list open keeps its keys. Editors of other kinds answer 0 and go
      // through the control's key handlers.
      if (Edit->Perform(CB_GETDROPPEDSTATE, 0, 0) == 0) {
        if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
          Word Code = Key.CharCode;
          KeyDown(Code, KeyDataToShiftState(Key.KeyData));
          // A handler that sets the code to 0 has used the key up, as KeyDown does for the arrows,
          // and the editor does not get it.
          if (Code == 0) {
            if (FEdit == Edit) Change();
            return;
          }
          Key.CharCode = Code;
        } else if (Message.Msg == WM_CHAR) {
          Char Ch = Char(Key.CharCode);
          // KeyPress works with a single byte, so wider characters go to the editor without
          // passing it.
          if (Key.CharCode < 256) {
            KeyPress(Ch);
            if (Ch == 0) {
              if (FEdit == Edit) Change();
              return;
            }
            // The cast stops a sign extension where Char is signed: 233 is held as -23 and would
            // otherwise come back as 65513.
            Key.CharCode = Byte(Ch);
          }
        }
      }
      // Comparing the pointers is enough to see that a key handler has replaced or freed the
      // editor; nothing below may touch it then.
      if (FEdit != Edit) return;
    }
    if (Message.Msg == WM_KILLFOCUS) {
      HWND Target = HWND(Message.WParam);
      TCustomForm* Form = GetParentForm(this);
      bool InsideForm = Form && Form->HandleAllocated() && IsWindowVisible(Form->Handle()) &&
                        (Target == Form->Handle() || IsChild(Form->Handle(), Target));
      // Within the form CMExit does the commit. This one covers the focus leaving the form, when
      // no control is exited; a null target counts as outside.
      if (!InsideForm) CommitText();
    }
    Previous(Message);
    if (FEdit != Edit) return;
    // The editor has claimed the key, but the control wants it too. Setting the result back to 0
    // lets it arrive as an ordinary key press.
    if (Message.Msg == CN_KEYDOWN && Message.Result == 1 &&
        Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 1)
      Message.Result = 0;
    if (IsKey) Change();
    if (Message.Msg == WM_KILLFOCUS && FShowFocusRect) Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------------
// Keyboard, mouse and focus of the control

void TCustomOCEdit::KeyPress(Char& Key)
{
  // A single-line edit answers Return and Escape with a beep, so both characters are dropped here.
  if (Key == '\r' || Key == 27) Key = 0;
  TCustomControl::KeyPress(Key);
}

// A zero in Key tells EditWndProc that the key is used up. Plain Up and Down move to the previous
// and next control; with Alt they close the list with acceptance or open it.
void TCustomOCEdit::KeyDown(Word& Key, TShiftState Shift)
{
  const bool Alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_RETURN:
      if (FDroppedDown) TCustomControl::KeyDown(Key, Shift);
      else Key = 0;
      return;
    case VK_UP:
      if (Alt) {
        if (FDroppedDown) CloseUp(true);
      } else if (Parent()) {
        Parent()->SelectNext(this, false, false);
      }
      Key = 0;
      return;
    case VK_DOWN:
      if (Alt) {
        // Alt+Down opens the list only where the user could also do it with the first button.
        if (FButtonControl1->Visible()) DropDown();
      } else if (Parent()) {
        Parent()->SelectNext(this, true, false);
      }
      Key = 0;
      return;
    default: return;
  }
}

void TCustomOCEdit::CMWantSpecialKey(TMessage& Message)
{
  switch (Message.WParam) {
    case VK_UP: case VK_DOWN: Message.Result = 1; break;
    // Return and Escape are claimed just while the list is open; otherwise they go to the form's
    // default and cancel buttons.
    case VK_RETURN: case VK_ESCAPE: Message.Result = FDroppedDown ? 1 : 0; break;
    default: Message.Result = 0; break;
  }
}

void TCustomOCEdit::CMDialogChar(TMessage& Message)
{
  if (!IsAccel(Word(Message.WParam), Caption())) return;
  if (CanFocus()) {
    Click();
    Message.Result = 1;
  } else {
    InheritedMessage(Message);
  }
}

void TCustomOCEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  // A press on the control is no choice from the list, so the list closes unaccepted.
  CloseUp(false);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this)) && !EditFocused()) SetFocus();
  if (Shift.Contains(ssDouble)) DblClick();
}

void TCustomOCEdit::Click()
{
  TCustomControl::Click();
  if (EditReady()) TPartAccess::ClickOf(FEdit);
}

// Goes straight to the inner editor when that has a window, so the focus does not stop at the
// frame on the way. In the other cases the inherited method decides.
void TCustomOCEdit::SetFocus()
{
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  if (Visible() && Enabled() && Windowed && Windowed->HandleAllocated() && HandleAllocated()) {
    ::SetFocus(Windowed->Handle());
    if (FShowFocusRect) FEdit->Invalidate();
    return;
  }
  TCustomControl::SetFocus();
}

void TCustomOCEdit::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  // Reached when the focus lands on the frame itself, for instance by Tab, since the editor is no
  // tab stop.
  if (Windowed && Windowed->HandleAllocated() && GetFocus() != Windowed->Handle()) ::SetFocus(Windowed->Handle());
  if (FShowFocusRect) Invalidate();
}

void TCustomOCEdit::WMKillFocus(TMessage& Message)
{
  // Handing the focus on to the own inner editor is no leaving.
  auto* Windowed = dynamic_cast<TWinControl*>(FEdit);
  const bool ToEdit = Windowed && Windowed->HandleAllocated() && HWND(Message.WParam) == Windowed->Handle();
  if (!ToEdit) {
    // The list closes unaccepted before the commit, so leaving the control saves what the editor
    // shows and not the entry marked in the list.
    CloseUp(false);
    CommitText();
  }
  InheritedMessage(Message);
}

void TCustomOCEdit::CMExit(TMessage& Message)
{
  try {
    CommitText();
  } catch (...) {
    // A refused text keeps the user in the control with the text selected for retyping. The
    // exception also skips the inherited exit below.
    SelectAll();
    if (CanFocus()) SetFocus();
    throw;
  }
  InheritedMessage(Message);
}

void TCustomOCEdit::WMSetCursor(TWMSetCursor& Message)
{
  if (ComponentState().Contains(csDesigning)) {
    InheritedMessage(Message);
    return;
  }
  POINT Cursor{};
  GetCursorPos(&Cursor);
  TPoint P = ScreenToClient(TPoint{Cursor.x, Cursor.y});
  TCursor Shape = crDefault;
  // The second button is tested first because it lies furthest right: everything from its left
  // edge on belongs to it. The first button needs both limits.
  if (FButtonControl2->Visible() && P.X >= FButtonControl2->Left()) Shape = FButton2->Cursor();
  else if (FButtonControl1->Visible() && P.X >= FButtonControl1->Left() && P.X < FButtonControl1->Left() + FButtonControl1->Width())
    Shape = FButton1->Cursor();
  else Shape = TControl::Cursor();
  if (Shape == crDefault) {
    InheritedMessage(Message);  // the window under the mouse shows its own
    return;
  }
  ::SetCursor(ScreenCursorHandle(Shape));
  Message.Result = 1;
}

void TCustomOCEdit::WMSetText(TMessage& Message)
{
  InheritedMessage(Message);
  if (FEdit) FEdit->Invalidate();  // check editors draw the caption
}

void TCustomOCEdit::WMSize(TWMSize& Message)
{
  InheritedMessage(Message);
  UpdateLayout();
}

void TCustomOCEdit::CMVisibleChanged(TMessage& Message)
{
  InheritedMessage(Message);
  CloseUp(false);
}

void TCustomOCEdit::CMCtl3DChanged(TMessage& Message)
{
  // A sunken edge and a plain border are different window styles, chosen in CreateParams, so a
  // bordered control needs a new window.
  if (FBorderStyle == bsSingle) RecreateWnd();
  UpdateLayout();
  InheritedMessage(Message);
}

void TCustomOCEdit::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (EditReady()) TPartAccess::ColorOf(FEdit, Color());
}

void TCustomOCEdit::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (EditReady()) {
    FEdit->SetEnabled(Enabled());
    FEdit->Invalidate();
  }
}

void TCustomOCEdit::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // During loading the height from the form file must win over one derived from the font.
  if (ComponentState().Contains(csLoading)) return;
  // With a border of 1 and a line height of 13, the control becomes 13 + 8 = 21 high with the 3D
  // look and 19 without.
  const Integer Borders = GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6);
  SetHeight(FontLineHeight(Font()) + Borders);
}

void TCustomOCEdit::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomOCEdit::CreateWnd()
{
  TCustomControl::CreateWnd();
  // The saved text is emptied as it is handed over, so it cannot come back over a newer one when
  // the window is made again.
  if (!FSavedText.empty()) SetText(std::exchange(FSavedText, String()));
  UpdateLayout();
}

void TCustomOCEdit::DestroyWnd()
{
  if (FDroppedDown) CloseAndCancel();
  // The text lives in the inner editor's window, which goes down with this one, so it is read
  // before the inherited call.
  FSavedText = GetText();
  TCustomControl::DestroyWnd();
}

void TCustomOCEdit::WndProc(TMessage& Message)
{
  // Covers keys that arrive at the frame while the list is open; those at the inner editor take
  // the same way in EditWndProc. WM_SYSKEYDOWN is not diverted, so Alt+Up stays with the control.
  if (FDroppedDown && FPopupWindow &&
      (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP || Message.Msg == WM_CHAR)) {
    FPopupWindow->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------------------------------
// TOCSimpleEdit

TOCSimpleEdit::TOCSimpleEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
  SetCtl3D(false);
  SetBorderStyle(bsNone);
}

void TOCSimpleEdit::CreateParams(TCreateParams& Params)
{
  TCustomEdit::CreateParams(Params);
  // Removes the borders whatever the properties say, since the frame around this editor draws its
  // own.
  Params.Style = (Params.Style | WS_CLIPCHILDREN) & ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TOCSimpleEdit::DoEnter()
{
  // The key state is negative while the button is down. Entering by keyboard selects the whole
  // text; during a mouse press the selection is left alone.
  if (GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

// ---------------------------------------------------------------------------------------------------
// TPopupListBox

TPopupListBox::TPopupListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
  FControlStyle.Include(csNoDesignVisible);
  SetVisible(false);
  SetTabStop(false);
}

// The parent is asked first and the owner second, so a list without a parent still finds its
// control.
TCustomOCEdit* TPopupListBox::OwnerEdit() const
{
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Parent())) return Edit;
  return dynamic_cast<TCustomOCEdit*>(Owner());
}

void TPopupListBox::SetDisplayNames(bool Value)
{
  if (Value == FDisplayNames) return;
  FDisplayNames = Value;
  Invalidate();
}

void TPopupListBox::CreateParams(TCreateParams& Params)
{
  TCustomListBox::CreateParams(Params);
  Params.Style |= WS_VSCROLL | LBS_NOTIFY;
  // Comes last so that the floating style wins over what the list box set for a child window.
  DropDownParams(Params, this);
}

void TPopupListBox::WMSetText(TMessage& Message)
{
  String Text = MessageText(Message);
  std::wstring Wide = ToWide(Text);
  // A start of -1 searches the whole list from the top. Without an exact match nothing is
  // selected, the list then answers with an empty text, and PopupToText leaves the editor as it
  // is.
  LRESULT Found = SendMessageW(Handle(), LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(Wide.c_str()));
  SetItemIndex(Found == LB_ERR ? -1 : Integer(Found));
  // Shows between 1 and 7 rows: at a row height of 13, three items give 39 pixels, twenty give 91
  // and an empty list 13.
  SetClientHeight(ItemHeight() * std::clamp<Integer>(Items()->Count(), 1, 7));
  Message.Result = TRUE;
}

void TPopupListBox::WMGetText(TMessage& Message)
{
  Integer Index = ItemIndex();
  AnswerGetText(Message, Index >= 0 ? Items()->Strings(Index) : String());
}

void TPopupListBox::WMGetTextLength(TMessage& Message)
{
  Integer Index = ItemIndex();
  AnswerGetTextLength(Message, Index >= 0 ? Items()->Strings(Index) : String());
}

// A click on the list must not activate its window, or the form would lose activation and the
// control the focus.
void TPopupListBox::WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }

// Callers may pass an index one step beyond either end. In a list of 4, a step from 3 to 4 is held
// at 3, equals the current item and raises no change.
void TPopupListBox::SelectByMouse(Integer Index)
{
  if (Items()->Count() == 0) return;
  Index = std::clamp<Integer>(Index, 0, Items()->Count() - 1);
  if (Index == ItemIndex()) return;
  SetItemIndex(Index);
  if (TCustomOCEdit* Edit = OwnerEdit()) Edit->Change();
}

void TPopupListBox::WMLButtonDown(TWMMouse& Message)
{
  // The list takes the press itself: the LISTBOX procedure would take the focus.
  Integer Index = ItemAtPos(Message.Pos(), true);
  if (Index >= 0) SelectByMouse(Index);
  // With the mouse captured, moves and the release arrive here even when they happen beyond the
  // list.
  SetCapture(Handle());
  Message.Result = 0;
}

// The second press of a quick pair counts as an ordinary one; its release closes the list.
void TPopupListBox::WMLButtonDblClk(TWMMouse& Message) { WMLButtonDown(Message); }

void TPopupListBox::WMMouseMove(TWMMouse& Message)
{
  Message.Result = 0;
  // Moves without the left button are ignored, so hovering selects nothing.
  if (GetKeyState(VK_LBUTTON) >= 0 || Items()->Count() == 0) return;
  // A mouse above or below the list moves the selection one item per message, and the frame's
  // timer repeats the message. Without a selection the step up gives -1, which SelectByMouse turns
  // into the first item.
  if (Message.YPos < 0) SelectByMouse(std::max(ItemIndex(), 0) - 1);
  else if (Message.YPos >= ClientHeight()) SelectByMouse(ItemIndex() + 1);
  else if (Integer Index = ItemAtPos(Message.Pos(), true); Index >= 0) SelectByMouse(Index);
}

void TPopupListBox::WMLButtonUp(TWMMouse& Message)
{
  Message.Result = 0;
  // Released before CloseUp, which would otherwise send WM_CANCELMODE to this window as the holder
  // of the mouse.
  if (GetCapture() == Handle()) ReleaseCapture();
  TCustomOCEdit* Edit = OwnerEdit();
  if (!Edit || !Edit->DroppedDown()) return;
  TRect Client = ClientRect();
  // A release over the list accepts the item; anywhere else it cancels.
  Edit->CloseUp(PtInRect(Client, Message.Pos()));
}

void TPopupListBox::KeyDown(Word& Key, TShiftState Shift)
{
  const bool Plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (Plain && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    const bool Accept = Key == VK_RETURN;
    // Cleared before the close, so the key counts as used whatever CloseUp sets off. With Shift,
    // Ctrl or Alt both keys go to the list box as usual.
    Key = 0;
    if (TCustomOCEdit* Edit = OwnerEdit()) Edit->CloseUp(Accept);
    return;
  }
  TCustomListBox::KeyDown(Key, Shift);
}

void TPopupListBox::Click()
{
  TCustomListBox::Click();
  // Selections made by keyboard are reported here; those by mouse come from SelectByMouse.
  if (TCustomOCEdit* Edit = OwnerEdit()) Edit->Change();
}

void TPopupListBox::CMWantSpecialKey(TMessage& Message) { Message.Result = Message.WParam == VK_ESCAPE ? 1 : 0; }

void TPopupListBox::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // One pixel more than the text line, and no less than 9: a line of 13 gives rows of 14.
  SetItemHeight(std::max<Integer>(9, FontLineHeight(Font()) + 1));
  RecreateWnd();
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeOCEdit()
{
  auto Load = [](const char* Name) {
    auto* Bitmap = new TBitmap;
    if (!LoadBitmapResource(Name, *Bitmap)) {
      delete Bitmap;
      return static_cast<TBitmap*>(nullptr);  // a program without the unit's resources shows no glyph
    }
    return Bitmap;
  };
  // The tests make a second call harmless to the bitmaps already loaded, which buttons may be
  // using.
  if (!DropDownGlyph) DropDownGlyph = Load("OCEDIT_DROPDOWN");
  if (!DotsGlyph) DotsGlyph = Load("OCEDIT_DOTS");
  InitializeEditRegistries();
  // The Apply methods look classes up by name, so these have to be known by name before a form
  // file is read.
  for (TClass AClass : {TOCEdit::StaticClass(), TOCSimpleEdit::StaticClass(), TDummyEditSource::StaticClass(),
                        TDummyPopup::StaticClass(), TPopupListBox::StaticClass()})
    EnsureClassRegistered(AClass);
}

void FinalizeOCEdit()
{
  FinalizeEditRegistries();
  // The pointers are set to null as well, so a later InitializeOCEdit loads the bitmaps again.
  FreeAndNil(DropDownGlyph);
  FreeAndNil(DotsGlyph);
}
