/*
 * Shows and edits text that a TMemoSource holds, in a scrolling window with a gutter, a margin
 * line and named text styles. Keys and mouse events become calls on the source, which keeps the
 * text, the cursor and the selection; the view keeps its scroll position, metrics and mouse state.
 * MemoSourceChanged reads the source's change flags and turns them into scrolling, repainting,
 * scroll bar ranges and a caret position. A memo works on its own private source until another is
 * assigned, and falls back to it when that one goes. Painting goes through an off-screen bitmap in
 * strips of a few lines.
 */
#include "editor/OCMemo.h"

#include <algorithm>
#include <climits>

#include "editor/ocstringChars.h"
#include "foundation/OCFiler.h"
#include "foundation/OCGen.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

using MemoChars::CharLength;

namespace {
// The list is a static inside the function, so it exists from the first call on, whatever the
// start-up order. Its pointers own nothing: a memo adds itself at the end of its constructor and
// erases itself first thing in its destructor.
std::vector<TOCMemo*>& Memos()
{
  static std::vector<TOCMemo*> List;
  return List;
}

// Timer numbers belong to a window, so memos that select at the same time can share this one.
constexpr UINT_PTR MouseTimerId = 1;
constexpr UINT MouseTimerInterval = 30;  // milliseconds between automatic scrolls while selecting
// Paint passes PaintLines at most this many lines, and PaintLines makes its bitmap at least this
// many lines high, so a taller window needs no taller bitmap.
constexpr Integer StripLines = 4;        // lines drawn off screen at a time
constexpr const char* SStylesFilter = "Color scheme|*.RGB";
constexpr const char* SGutterWidth = "A gutter is at least 5 pixels wide";
constexpr const char* SMarginPos = "The margin stands at column 2 or later";

// The text's characters of a line as the window shows them: one cell each, a tab or another control
// character a blank; a byte that starts no UTF-8 character shows as its Windows-1252 character.
void AppendCell(const String& Text, size_t At, Integer Length, std::wstring& Units, std::vector<INT>& Dx, INT Width)
{
  // Plain char may be signed. Without the cast a byte from 0x80 up could be negative and pass the
  // test for control characters below.
  const unsigned char B = static_cast<unsigned char>(Text[At]);
  std::wstring Wide;
  // A tab takes one cell like any other character, which keeps a column equal to a count of
  // characters in painting, mouse hits and caret placing alike.
  if (B < 0x20 || B == 0x7F) Wide = L" ";
  else if (B < 0x80) Wide = wchar_t(B);
  else if (Length == 1) Wide = ToWide(Win1252ToUtf8(Text.substr(At, 1)));
  else Wide = ToWide(Text.substr(At, size_t(Length)));
  // A conversion that yields nothing still has to fill its cell, or the rest of the run would move
  // one cell to the left.
  if (Wide.empty()) Wide = L" ";
  // ExtTextOutW wants one advance for each UTF-16 unit. With cells 8 pixels wide, a character made
  // of two units adds the advances 8 and 0, so the run still grows by one cell.
  for (size_t I = 0; I < Wide.size(); ++I) {
    Units += Wide[I];
    Dx.push_back(I == 0 ? Width : 0);  // a surrogate's second half takes no room of its own
  }
}

}  // namespace

// This is the live list and no copy: creating or destroying a memo while walking it changes it
// under the loop.
const std::vector<TOCMemo*>& MemoList() { return Memos(); }

// ---------------------------------------------------------------------------------------------------
// Items

CORVANE_PUBLISHED(TNamedItem, C) { C.Property("Name", &TNamedItem::Name, &TNamedItem::SetName); }

void TNamedItem::SetName(const String& Value)
{
  if (Value == FName) return;
  FName = Value;
  Changed(false);
}

// An item without a name shows the text its base class gives it, so lists have something to
// display.
String TNamedItem::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

// Copies between named items and leaves every other source, null included, to the base class,
// because the cast then gives null.
void TNamedItem::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TNamedItem*>(Source)) {
    SetName(S->FName);
    return;
  }
  TCollectionItem::Assign(Source);
}

CORVANE_PUBLISHED(TNamedItems, C) {}
CORVANE_PUBLISHED(TTextStyles, C) {}

// The memo is passed as the owner and also kept as a typed pointer, which Update and the styles'
// constructor use to reach it.
TNamedItems::TNamedItems(TOCMemo* Memo, TClass ItemClass) : TOwnedCollection(Memo, ItemClass), FMemo(Memo) {}

// Whichever item changed, the whole memo is repainted, since a style can occur on any visible
// line. A collection made without a memo has nothing to repaint.
void TNamedItems::Update(TCollectionItem*)
{
  if (FMemo) FMemo->Invalidate();
}

CORVANE_PUBLISHED(TTextStyle, C)
{
  C.Property<Named::TColor>("Color", &TTextStyle::Color, &TTextStyle::SetColor).Default(clWindow);
  C.Property("Font", &TTextStyle::Font, &TTextStyle::SetFont);
}

// A new style starts with a copy of its memo's font, or with a default font when its collection
// has no memo. The change handler is connected last, so this first copy reports nothing.
TTextStyle::TTextStyle(TCollection* Collection) : TNamedItem(Collection), FFont(std::make_unique<TFont>())
{
  if (auto* Styles = dynamic_cast<TNamedItems*>(Collection); Styles && Styles->Memo())
    FFont->Assign(Styles->Memo()->Font());
  FFont->SetOnChange(Bind<&TTextStyle::FontChanged>(this));
}

// The colour is written past its setter, so Changed at the end is what reports it. The font is
// copied into this style's own TFont; two styles don't share one, and editing the source later
// leaves this style alone.
void TTextStyle::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TTextStyle*>(Source)) {
    TNamedItem::Assign(Source);
    FColor = S->FColor;
    FFont->Assign(S->FFont.get());
    Changed(false);
    return;
  }
  TNamedItem::Assign(Source);
}

void TTextStyle::SetColor(TColor Value)
{
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

// Copies the value and leaves the caller's font with the caller; null is ignored. No Changed call
// is needed here, as the font's own change handler reports the copy.
void TTextStyle::SetFont(TFont* Value)
{
  if (Value) FFont->Assign(Value);
}

CORVANE_PUBLISHED(TGutterImage, C)
{
  C.Property("Glyph", &TGutterImage::Glyph, &TGutterImage::SetGlyph);
  C.Property("OnClick", &TGutterImage::OnClick, &TGutterImage::SetOnClick);
}

TGutterImage::TGutterImage(TCollection* Collection) : TNamedItem(Collection), FGlyph(std::make_unique<TBitmap>())
{
  FGlyph->SetOnChange(Bind<&TGutterImage::GlyphChanged>(this));
}

// The bitmap is copied into this item's own, whose change handler then reports it. The click
// handler has no effect on the picture, so it is simply taken over.
void TGutterImage::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TGutterImage*>(Source)) {
    TNamedItem::Assign(Source);
    FGlyph->Assign(S->FGlyph.get());
    FOnClick = S->FOnClick;
    return;
  }
  TNamedItem::Assign(Source);
}

void TGutterImage::SetGlyph(TBitmap* Value)
{
  if (Value) FGlyph->Assign(Value);
}

// ---------------------------------------------------------------------------------------------------
// TOCMemo: construction and properties

CORVANE_PUBLISHED(TOCMemo, C)
{
  // A default describes a value and sets nothing, so it has to agree with what a new memo holds:
  // the constructor's white colour and its tab stop match the defaults given here.
  C.Property("Align", &TOCMemo::Align, &TOCMemo::SetAlign).Default(alNone);
  C.Property<Named::TBorderStyle>("BorderStyle", &TOCMemo::BorderStyle, &TOCMemo::SetBorderStyle).Default(bsSingle);
  C.Property<Named::TColor>("Color", &TOCMemo::Color, &TOCMemo::SetColor).Default(clWhite);
  C.Property("Enabled", &TOCMemo::Enabled, &TOCMemo::SetEnabled).Default(true);
  C.Property("Font", &TOCMemo::Font, &TOCMemo::SetFont);
  C.Property("GutterBrush", &TOCMemo::GutterBrush, &TOCMemo::SetGutterBrush);
  C.Property("GutterImageHeight", &TOCMemo::GutterImageHeight, &TOCMemo::SetGutterImageHeight).Default(8);
  C.Property("GutterImageWidth", &TOCMemo::GutterImageWidth, &TOCMemo::SetGutterImageWidth).Default(8);
  C.Property("GutterImgs", &TOCMemo::GutterImgs, &TOCMemo::SetGutterImgs);
  C.Property<Named::TColor>("GutterLineColor", &TOCMemo::GutterLineColor, &TOCMemo::SetGutterLineColor)
      .Default(0x808080);
  C.Property<TGutterWidth>("GutterWidth", &TOCMemo::GutterWidth, &TOCMemo::SetGutterWidth).Default(32);
  C.Property<THorzMaxPos>("HorzMaxPos", &TOCMemo::HorzMaxPos, &TOCMemo::SetHorzMaxPos).Default(512);
  C.Property("MarginPen", &TOCMemo::MarginPen, &TOCMemo::SetMarginPen);
  C.Property<TMarginPos>("MarginPos", &TOCMemo::MarginPos, &TOCMemo::SetMarginPos).Default(80);
  // Reading this gives null while the private source is in use, and setting null goes back to it,
  // so a memo without an assigned source is a normal state.
  C.Property("MemoSource", &TOCMemo::MemoSource, &TOCMemo::SetMemoSource);
  // The private source's settings travel with the view; an assigned source is stored where it lives.
  C.Property("MemoSourceProps", &TOCMemo::MemoSourceProps, &TOCMemo::SetMemoSourceProps)
      .Stored(&TOCMemo::MemoSourcePropsStored);
  C.Property("Options", &TOCMemo::Options, &TOCMemo::SetOptions)
      .Default(TMemoOptions{moDrawMargin, moDrawGutter, moThumbTracking});
  C.Property("PopupMenu", &TOCMemo::PopupMenu, &TOCMemo::SetPopupMenu<TPopupMenu>);
  C.Property("ScrollBars", &TOCMemo::ScrollBars, &TOCMemo::SetScrollBars).Default(ssNone);
  C.Property("SearchMatchStyle", &TOCMemo::SearchMatchStyle, &TOCMemo::SetSearchMatchStyle).Default(0);
  C.Property("SelectionStyle", &TOCMemo::SelectionStyle, &TOCMemo::SetSelectionStyle).Default(0);
  C.Property<Named::TTabOrder>("TabOrder", &TOCMemo::TabOrder, &TOCMemo::SetTabOrder).Default(-1);
  C.Property("TabStop", &TOCMemo::TabStop, &TOCMemo::SetTabStop).Default(true);
  C.Property("TextStyles", &TOCMemo::TextStyles, &TOCMemo::SetTextStyles);
  C.Property("Visible", &TOCMemo::Visible, &TOCMemo::SetVisible).Default(true);
  C.Property("OnEnter", &TOCMemo::FOnEnter, &TOCMemo::FOnEnter);
  C.Property("OnExit", &TOCMemo::FOnExit, &TOCMemo::FOnExit);
  C.Property("OnKeyDown", &TOCMemo::FOnKeyDown, &TOCMemo::FOnKeyDown);
  C.Property("OnKeyPress", &TOCMemo::FOnKeyPress, &TOCMemo::FOnKeyPress);
  C.Property("OnKeyUp", &TOCMemo::FOnKeyUp, &TOCMemo::FOnKeyUp);
  C.Property("OnStateChange", &TOCMemo::OnStateChange, &TOCMemo::SetOnStateChange);
  // A handler listed here takes the message, and the default treatment follows only where the
  // handler calls InheritedMessage. WMSize and WMSetFocus call it before their own work;
  // WMEraseBkgnd and the two scroll handlers don't call it.
  C.Message(WM_GETDLGCODE, &TOCMemo::WMGetDlgCode);
  C.Message(WM_CHAR, &TOCMemo::WMChar);
  C.Message(WM_SYSCHAR, &TOCMemo::WMSysChar);
  C.Message(WM_SYSKEYUP, &TOCMemo::WMSysKeyUp);
  C.Message(WM_SETFOCUS, &TOCMemo::WMSetFocus);
  C.Message(WM_KILLFOCUS, &TOCMemo::WMKillFocus);
  C.Message(WM_ERASEBKGND, &TOCMemo::WMEraseBkgnd);
  C.Message(WM_SIZE, &TOCMemo::WMSize);
  C.Message(WM_VSCROLL, &TOCMemo::WMVScroll);
  C.Message(WM_HSCROLL, &TOCMemo::WMHScroll);
  C.Message(WM_MOUSEWHEEL, &TOCMemo::WMMouseWheel);
  C.Message(WM_MOUSEHWHEEL, &TOCMemo::WMMouseHWheel);
  C.Message(WM_TIMER, &TOCMemo::WMTimer);
  C.Message(WM_SETCURSOR, &TOCMemo::WMSetCursor);
  C.Message(WM_CANCELMODE, &TOCMemo::WMCancelMode);
  C.Message(OCM_LOADSTYLES, &TOCMemo::OCMLoadStyles);
  C.Message(OCM_SAVESTYLES, &TOCMemo::OCMSaveStyles);
  C.Message(CM_FONTCHANGED, &TOCMemo::CMFontChanged);
}

TOCMemo::TOCMemo(TComponent* AOwner)
    : TCustomControl(AOwner), FGutterBrush(std::make_unique<TBrush>()), FMarginPen(std::make_unique<TPen>())
{
  // The memo's painting covers its whole client area, which csOpaque declares. Without
  // csSetCaption the component's name isn't taken over as its text.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque} - TControlStyle{csSetCaption});
  SetBounds(Left(), Top(), 185, 89);
  SetColor(clWhite);
  // The font is set before the styles are made, because a style copies the memo's font when it is
  // created.
  Font()->SetName("Courier");
  Font()->SetSize(10);
  SetCursor(crIBeam);
  SetTabStop(true);
  SetParentColor(false);
  // Brush and pen get their colours before their change handlers, so setting them up asks for no
  // repaint.
  FGutterBrush->SetColor(clBtnFace);
  FGutterBrush->SetOnChange(Bind<&TOCMemo::ToolChanged>(this));
  FMarginPen->SetColor(clGrayText);
  FMarginPen->SetOnChange(Bind<&TOCMemo::ToolChanged>(this));
  FTextStyles = std::make_unique<TTextStyles>(this);
  // This style is the first added and takes index 0, the published default of both SelectionStyle
  // and SearchMatchStyle. Putting another style in front of it changes how selections and search
  // matches look in a memo with default settings.
  auto* Selected = static_cast<TTextStyle*>(FTextStyles->Add());
  Selected->SetName("Selected Text");
  Selected->Font()->SetColor(clNavy);
  Selected->SetColor(clWhite);
  FGutterImgs = std::make_unique<TNamedItems>(this, TGutterImage::StaticClass());
  FInternalSource = CreateInternalSource();
  LinkSource(FInternalSource, false);
  SetDefaultKeys();
  // Joining the list comes last, so a constructor that throws earlier leaves no pointer to a
  // half-built memo behind.
  Memos().push_back(this);
}

TOCMemo::~TOCMemo()
{
  // Gone from the list and from the source before anything of it is taken apart.
  std::erase(Memos(), this);
  UnlinkSource();
  // The timer belongs to the window, so it is stopped while the handle still exists.
  if (FMouseTimer && HandleAllocated()) KillTimer(FHandle, MouseTimerId);
  Destroying();
  // The window goes while the members of this class are still there. Destroying a window that has
  // the focus sends messages such as WM_KILLFOCUS, whose handler here uses those members.
  DestroyHandle();
}

TMemoSource* TOCMemo::CreateInternalSource()
{
  // The memo is the component owner of its private source, so no smart pointer holds it;
  // MemoSourceDestroying clears the pointer when the source goes.
  auto* Source = new TMemoSource(this);
  Source->SetSubComponent(true);
  return Source;
}

bool TOCMemo::MemoSourcePropsStored() const { return FMemoSource == nullptr; }

// The constructor passes Notify false, as the view is not finished then. A switch to another
// source passes true, because the window has to follow the new text.
void TOCMemo::LinkSource(TMemoSource* Value, bool Notify)
{
  Value->AddView(this, Notify);
}

void TOCMemo::UnlinkSource()
{
  if (TMemoSource* S = Source()) S->RemoveView(this);
}

// Assigning the private source means the same as assigning null. The order matters: UnlinkSource
// works on the source in use, so it has to run before FMemoSource changes, and the last line links
// whichever source is in use afterwards. The free notification lets Notification drop an assigned
// source that is freed elsewhere.
void TOCMemo::SetMemoSource(TMemoSource* Value)
{
  if (Value == FInternalSource) Value = nullptr;
  if (Value == FMemoSource) return;
  UnlinkSource();
  if (FMemoSource) FMemoSource->RemoveFreeNotification(this);
  FMemoSource = Value;
  if (FMemoSource) FMemoSource->FreeNotification(this);
  LinkSource(Source(), true);
}

// Copies settings into the source in use and swaps no pointers, so Value stays the caller's.
// Assigning the source to itself, or null, does nothing.
void TOCMemo::SetMemoSourceProps(TMemoSource* Value)
{
  if (Value && Value != Source()) Source()->AssignSettings(Value);
}

// A freed source can be announced here and through MemoSourceDestroying. Either order works: the
// first call clears FMemoSource, and the second then finds no match.
void TOCMemo::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FMemoSource) SetMemoSource(nullptr);
}

// Called for a source on its way out, so the view isn't removed from it here; it only forgets the
// pointer. When an assigned source goes, the view returns to its private one, unless that is
// already gone too.
void TOCMemo::MemoSourceDestroying(TMemoSource* Gone)
{
  if (Gone == FInternalSource) {
    FInternalSource = nullptr;  // the view itself is going
    return;
  }
  if (Gone != FMemoSource) return;
  FMemoSource = nullptr;
  if (FInternalSource) LinkSource(FInternalSource, true);
}

void TOCMemo::StylesChanged() { Invalidate(); }

// No range check is needed here or in SetSearchMatchStyle: StyleOf answers an index outside the
// styles with its fallback.
void TOCMemo::SetSelectionStyle(Cardinal Value)
{
  if (Value == FSelectionStyle) return;
  FSelectionStyle = Value;
  Invalidate();
}

void TOCMemo::SetSearchMatchStyle(Cardinal Value)
{
  if (Value == FSearchMatchStyle) return;
  FSearchMatchStyle = Value;
  Invalidate();
}

// Zero and negative sizes are ignored without an error, here and for the height, whereas
// SetGutterWidth and SetMarginPos throw.
void TOCMemo::SetGutterImageWidth(Integer Value)
{
  if (Value == FGutterImageWidth || Value <= 0) return;
  FGutterImageWidth = Value;
  Invalidate();
}

void TOCMemo::SetGutterImageHeight(Integer Value)
{
  if (Value == FGutterImageHeight || Value <= 0) return;
  FGutterImageHeight = Value;
  Invalidate();
}

void TOCMemo::SetGutterWidth(Integer Value)
{
  // The range is checked before anything is stored, so a refused value leaves the memo as it was.
  // PaintGutter needs the room: it uses the last two pixel columns for lines and fills what is
  // left of them.
  if (Value < 5) throw EInvalidOperation(SGutterWidth);
  if (Value == FGutterWidth) return;
  FGutterWidth = Value;
  Invalidate();
  // The text starts where the gutter ends, so a new width moves the caret as well as the text.
  PlaceCaret();
}

void TOCMemo::SetGutterLineColor(TColor Value)
{
  if (Value == FGutterLineColor) return;
  FGutterLineColor = Value;
  Invalidate();
}

void TOCMemo::SetMarginPos(Integer Value)
{
  if (Value < 2) throw EInvalidOperation(SMarginPos);
  if (Value == FMarginPos) return;
  FMarginPos = Value;
  Invalidate();
}

// Values outside 101 to 9999 are ignored. The limit is both the range of the horizontal bar and
// the largest left column ScrollView accepts.
void TOCMemo::SetHorzMaxPos(Integer Value)
{
  if (Value < 101 || Value > 9999 || Value == FHorzMaxPos) return;
  FHorzMaxPos = Value;
  UpdateScrollBars();
}

void TOCMemo::SetOptions(TMemoOptions Value)
{
  if (Value == FOptions) return;
  FOptions = Value;
  Invalidate();
  // Switching the gutter on or off moves the text sideways, and the caret with it.
  PlaceCaret();
}

void TOCMemo::SetScrollBars(TScrollStyle Value)
{
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // The bars are window styles that CreateParams sets, so an existing window has to be made again.
  // Without a window the value just waits for the next creation.
  if (HandleAllocated()) RecreateWnd();
}

void TOCMemo::SetBorderStyle(TFormBorderStyle Value)
{
  // The property's type also holds the border styles of forms; a memo refuses those before it
  // stores anything.
  if (Value != bsNone && Value != bsSingle) throw EInvalidOperation("A memo's BorderStyle is bsNone or bsSingle");
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Copies by published property name, so a name here has to match its registration exactly, and a
// new setting travels between memos only when it is added to this list. The text, the sources and
// the event handlers are not in it.
void TOCMemo::AssignSettings(TOCMemo* From)
{
  if (!From || From == this) return;
  for (const char* Name : {"SearchMatchStyle", "HorzMaxPos", "TextStyles", "BorderStyle", "ScrollBars", "Options",
                           "MarginPos", "GutterBrush", "MarginPen", "GutterLineColor", "GutterWidth", "Font",
                           "SelectionStyle", "GutterImgs"})
    CopyPropByName(From, this, Name);
}

void TOCMemo::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  FLineHeight = FCharWidth = 0;  // measured again on first use
  if (HandleAllocated()) {
    Invalidate();
    UpdateScrollBars();
    // A caret's height is fixed when it is created, so a focused memo makes a new one in the new
    // line height. An unfocused memo has no caret; WMSetFocus makes one later.
    if (Focused()) {
      DestroyCaret();
      CreateCaret(FHandle, nullptr, 2 * GetSystemMetrics(SM_CXBORDER), LineHeight());
      ShowCaret(FHandle);
    }
    PlaceCaret();
  }
}

void TOCMemo::FontChanged(TObject*) { FLineHeight = FCharWidth = 0; }

// ---------------------------------------------------------------------------------------------------
// Metrics and scrolling

void TOCMemo::Measure() const
{
  // Uses the screen's device context, so the metrics are available before the memo has a window.
  // The width of one W becomes the width of every cell, also in a font whose characters differ in
  // width.
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  SIZE Size{};
  GetTextExtentPoint32W(DC, L"W", 1, &Size);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  // At least 1, because these values are divisors in the scrolling and mouse code and because 0
  // means not measured yet.
  FLineHeight = std::max<Integer>(Size.cy, 1);
  FCharWidth = std::max<Integer>(Size.cx, 1);
}

Integer TOCMemo::LineHeight() const
{
  if (!FLineHeight) Measure();
  return FLineHeight;
}

Integer TOCMemo::CharWidth() const
{
  if (!FCharWidth) Measure();
  return FCharWidth;
}

Integer TOCMemo::VisibleLines() const
{
  RECT R{};
  if (HandleAllocated()) GetClientRect(FHandle, &R);
  // Counts whole lines only: 100 pixels with lines of 16 give 6. Code that must include the
  // cut-off line at the bottom adds one. Without a window the result is 0.
  return std::max<Integer>(R.bottom / LineHeight(), 0);
}

Integer TOCMemo::VisibleColumns() const
{
  RECT R{};
  if (HandleAllocated()) GetClientRect(FHandle, &R);
  const Integer Text = R.right - (FOptions.Contains(moDrawGutter) ? FGutterWidth : 0);
  // A window narrower than its gutter gives a negative text width, which becomes 0 columns. With
  // 500 pixels, a gutter of 32 and cells of 8, the result is 58.
  return std::max<Integer>(Text / CharWidth(), 0);
}

Integer TOCMemo::GutterPixels() const { return FOptions.Contains(moDrawGutter) ? FGutterWidth : 0; }

TPoint TOCMemo::PositionAt(Integer X, Integer Y) const
{
  const Integer Gutter = GutterPixels();
  // A point in the gutter or left of the window means column 0 and not the first visible column,
  // so dragging there brings the line's start into view.
  Integer Column = X < Gutter ? 0 : (X - Gutter) / CharWidth() + FLeftColumn;
  // Rounds down above the window too. With lines of 16, Y = -1 gives (-1 - 16 + 1) / 16 = -1, the
  // line above the top one, where plain division would give 0; Y = -17 gives -2. Dragging above
  // the window depends on this to scroll up.
  Integer Line = (Y >= 0 ? Y / LineHeight() : (Y - LineHeight() + 1) / LineHeight()) + FTopLine;
  return {std::max<Integer>(Column, 0), std::max<Integer>(Line, 0)};
}

// The rectangle is relative to the window and is not clipped: a line above the top one gets
// negative coordinates.
TRect TOCMemo::LineRect(Integer Line) const
{
  RECT R{};
  if (HandleAllocated()) GetClientRect(FHandle, &R);
  const Integer Y = (Line - FTopLine) * LineHeight();
  return Rect(0, Y, R.right, Y + LineHeight());
}

void TOCMemo::ScrollTo(Integer NewTop, Integer NewLeft)
{
  // ScrollView moves the picture only. Scroll bars and caret follow here, while MemoSourceChanged
  // calls ScrollView directly because it updates both itself.
  if (ScrollView(NewTop, NewLeft)) {
    UpdateScrollBars();
    PlaceCaret();
  }
}

bool TOCMemo::ScrollView(Integer NewTop, Integer NewLeft)
{
  // The left column is limited to HorzMaxPos, but the top line has no upper limit here, so the
  // view may be scrolled past the end of the text.
  NewTop = std::max<Integer>(NewTop, 0);
  NewLeft = std::clamp<Integer>(NewLeft, 0, FHorzMaxPos);
  const Integer DLines = NewTop - FTopLine, DColumns = NewLeft - FLeftColumn;
  if (!DLines && !DColumns) return false;
  FTopLine = NewTop;
  FLeftColumn = NewLeft;
  // Without a window the new position is kept all the same and shows when the window is made.
  if (!HandleAllocated()) return true;
  RECT Client{};
  GetClientRect(FHandle, &Client);
  if (DColumns == 0 && std::abs(DLines) == 1) {
    // One line: the window moves its contents and only the line that comes in is painted.
    ScrollWindowEx(FHandle, 0, -DLines * LineHeight(), nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    // On the way down, the line that was cut off at the bottom has moved up by one, so it is
    // painted again together with the lines around the lower edge.
    if (DLines > 0) InvalidateLines(FTopLine + VisibleLines() - 1, FTopLine + VisibleLines() + 1);
  } else if (DLines == 0 && std::abs(DColumns) == 1) {
    // Sideways only the text moves. The gutter is left out of both the scrolled area and the
    // clipping, or its images would move along.
    RECT Text = Client;
    Text.left = GutterPixels();
    ScrollWindowEx(FHandle, -DColumns * CharWidth(), 0, &Text, &Text, nullptr, nullptr, SW_INVALIDATE);
  } else {
    InvalidateRect(FHandle, nullptr, FALSE);
  }
  return true;
}

// The first line and column that show the cursor, moving as little as possible.
bool TOCMemo::MakeCursorVisible(Integer& NewTop, Integer& NewLeft) const
{
  const TMemoSource& S = *Source();
  NewTop = FTopLine;
  NewLeft = FLeftColumn;
  // At least one line and one column count as visible. With 0 lines the result would be a top line
  // one below the cursor.
  const Integer Lines = std::max<Integer>(VisibleLines(), 1), Columns = std::max<Integer>(VisibleColumns(), 1);
  if (S.CursorLine() < NewTop) NewTop = S.CursorLine();
  else if (S.CursorLine() >= NewTop + Lines) NewTop = S.CursorLine() - Lines + 1;
  if (S.CursorColumn() < NewLeft) NewLeft = S.CursorColumn();
  else if (S.CursorColumn() >= NewLeft + Columns) NewLeft = S.CursorColumn() - Columns + 1;
  return NewTop != FTopLine || NewLeft != FLeftColumn;
}

void TOCMemo::CenterCaretLine()
{
  const Integer Top = std::max<Integer>(Source()->CursorLine() - VisibleLines() / 2, 0);
  Integer NewTop = 0, NewLeft = 0;
  MakeCursorVisible(NewTop, NewLeft);
  ScrollTo(Top, NewLeft);
}

void TOCMemo::UpdateScrollBars()
{
  if (!HandleAllocated()) return;
  const Integer LastLine = std::max<Integer>(Source()->LineCount() - 1, 0), Lines = VisibleLines();
  // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll and keeps it on screen, so the
  // client width doesn't change while typing.
  SCROLLINFO Info{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    // A text that fits still gets a range a little larger than the page. With 20 visible lines and
    // a last line of 10 the range ends at 26 and the page is 21, so the thumb can reach 6. With a
    // last line of 100 it can reach 80.
    Info.nMax = Lines + 1 > LastLine ? Lines + 6 : LastLine;
    Info.nPage = UINT(Lines + 1);
    Info.nPos = FTopLine;
    SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    Info.nMax = FHorzMaxPos;
    Info.nPage = UINT(VisibleColumns() + 1);
    Info.nPos = FLeftColumn;
    SetScrollInfo(FHandle, SB_HORZ, &Info, TRUE);
  }
}

void TOCMemo::PlaceCaret()
{
  // The system keeps one caret for a thread's windows, so a memo without the focus must not move
  // it.
  if (!HandleAllocated() || GetFocus() != FHandle) return;
  const TMemoSource& S = *Source();
  Integer X = (S.CursorColumn() - FLeftColumn) * CharWidth() + GutterPixels();
  Integer Y = (S.CursorLine() - FTopLine) * LineHeight();
  // A caret out of view is parked outside the client area rather than hidden, since hide and show
  // calls would have to be kept in balance. The line at FTopLine + VisibleLines() still counts as
  // in view, because part of it can show.
  if (S.CursorLine() < FTopLine || S.CursorLine() > FTopLine + VisibleLines() || S.CursorColumn() < FLeftColumn ||
      X < GutterPixels())
    X = Y = -5;
  SetCaretPos(X, Y);
}

// Last is included. Both ends are clamped to the window before they are multiplied, so a caller
// may pass INT32_MAX for everything below First. A range wholly out of view invalidates nothing.
void TOCMemo::InvalidateLines(Integer First, Integer Last)
{
  if (!HandleAllocated()) return;
  First = std::max(First, FTopLine);
  Last = std::min(Last, FTopLine + VisibleLines() + 1);
  if (First > Last) return;
  RECT Client{};
  GetClientRect(FHandle, &Client);
  RECT R{0, (First - FTopLine) * LineHeight(), Client.right, (Last - FTopLine + 1) * LineHeight()};
  InvalidateRect(FHandle, &R, FALSE);
}

// ---------------------------------------------------------------------------------------------------
// What the source says

void TOCMemo::MemoSourceChanged(TMemoSource* S)
{
  const Word Flags = S->ChangeFlags();
  // The event comes before the test for a window, so listeners also hear of changes in a memo that
  // is not shown.
  if (Flags) FOnStateChange(this, TMemoStates::FromBits(Flags));
  if (!HandleAllocated()) return;  // without a window nothing shows, and nothing needs to follow the cursor
  Integer NewTop = FTopLine, NewLeft = FLeftColumn;
  // The view follows the cursor only when the cursor moved, so a change made elsewhere in the text
  // doesn't pull the window away from what the user is reading.
  if (Flags & cfCursorMoved) MakeCursorVisible(NewTop, NewLeft);
  const bool Scrolled = NewTop != FTopLine || NewLeft != FLeftColumn;
  if (Flags & (cfLinesChanged | cfSelectionChanged | cfLineCountChanged | cfInvalidRectChanged)) {
    // When the text changed and the view moves as well, everything is painted again: shifting the
    // old picture would carry outdated lines along.
    if (Scrolled) {
      FTopLine = NewTop;
      FLeftColumn = NewLeft;
      InvalidateRect(FHandle, nullptr, FALSE);
    } else {
      Integer First = S->FirstChangedLine(), Last = S->LastChangedLine();
      const Integer LastVisible = FTopLine + VisibleLines();
      if ((Flags & cfLinesChanged) && First <= LastVisible) {
        // Colour what the window shows now; a line whose end state changed carries its colours down.
        const Integer After = S->ColorLines(LastVisible);
        if (After > 0) Last = std::max(Last, After - 1);
      }
      if (Flags & cfLineCountChanged) Last = INT32_MAX;  // the lines below moved
      InvalidateLines(First, Last);
    }
  } else if (Scrolled) {
    // Nothing but the cursor moved, so the old picture is still right and can be shifted.
    ScrollView(NewTop, NewLeft);
  }
  // Comparing with the remembered count also catches a different length that comes without the
  // flag. Scrolling is a reason too, since ScrollView leaves the bars alone.
  if (Flags & cfLineCountChanged || Scrolled || FLastLineCount != S->LineCount()) {
    FLastLineCount = S->LineCount();
    UpdateScrollBars();
  }
  PlaceCaret();
}

// ---------------------------------------------------------------------------------------------------
// The window

void TOCMemo::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  // With these class styles Windows would repaint the whole window at each change of size. Without
  // them only newly uncovered parts are painted, which is enough because the text isn't laid out
  // anew.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TOCMemo::CreateWnd()
{
  // UpdateScrollBars does nothing without a handle, so the ranges are set as soon as the window
  // exists, also after RecreateWnd.
  TCustomControl::CreateWnd();
  UpdateScrollBars();
}

void TOCMemo::WMGetDlgCode(TMessage& Message)
{
  // Without these answers the dialog keyboard handling would take Tab, Enter and the arrow keys
  // before KeyDown sees them.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void TOCMemo::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }  // painting covers every pixel

void TOCMemo::WMSize(TMessage& Message)
{
  InheritedMessage(Message);
  UpdateScrollBars();
  PlaceCaret();
}

void TOCMemo::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  // The caret is made on gaining the focus and destroyed on losing it, as the system has one for
  // the whole thread.
  CreateCaret(FHandle, nullptr, 2 * GetSystemMetrics(SM_CXBORDER), LineHeight());
  ShowCaret(FHandle);
  PlaceCaret();
  // No change in the source lies behind a new focus, so the event is raised here with a fixed set
  // of flags, and listeners that show this memo's state can refresh.
  FOnStateChange(this, TMemoStates::FromBits(0x171));
}

void TOCMemo::WMKillFocus(TMessage& Message)
{
  InheritedMessage(Message);
  DestroyCaret();
  // The release of Alt goes to the window that now has the focus. Left set, the flag would turn
  // the next mouse selection into a column block.
  FAltHeld = false;
  // States 1 and 2 are the ones that hold the timer and the mouse capture; state 3, after a double
  // click, has neither.
  if (FMouseState == 1 || FMouseState == 2) {
    StopMouseTimer();
    FMouseState = 0;
  }
}

void TOCMemo::WMCancelMode(TMessage& Message)
{
  // Windows asks for this when, for example, a dialog interrupts a drag. The selection made so far
  // stays, but the timer and the capture are given back.
  InheritedMessage(Message);
  StopMouseTimer();
  FMouseState = 0;
}

// ---------------------------------------------------------------------------------------------------
// Painting

// The style a cell is drawn in.
struct TOCMemo::TCellStyle {
  // The handle is borrowed from a TFont that must outlive the painting. Comparing all three values
  // decides where one run of text ends and the next begins.
  HFONT Font;
  COLORREF Text, Back;
  bool operator==(const TCellStyle&) const = default;
};

TOCMemo::TCellStyle TOCMemo::StyleOf(Integer Index, const TCellStyle& Fallback) const
{
  // An index outside the list gives the fallback, so the style properties and colour codes may
  // outlive the styles they point to.
  if (Index < 0 || Index >= FTextStyles->Count()) return Fallback;
  TTextStyle* S = FTextStyles->Items(Index);
  return {S->Font()->Handle(), COLORREF(ColorToRGB(S->Font()->Color())), COLORREF(ColorToRGB(S->Color()))};
}

void TOCMemo::Paint()
{
  HDC Screen = Canvas()->Handle();
  RECT Client{};
  GetClientRect(FHandle, &Client);
  const Integer LH = LineHeight();
  // One more than the whole lines, for the line cut off at the bottom: 100 pixels with lines of 16
  // give 7.
  const Integer Lines = Client.bottom / LH + 1;
  // The lines the update region meets, drawn in strips of up to four.
  for (Integer I = 0; I < Lines;) {
    // RectVisible tests against the clipping of the paint device context, so lines outside the
    // update region cost no drawing. Seven invalid lines go out as a strip of four and a strip of
    // three.
    auto Meets = [&](Integer Row) {
      RECT R{0, Row * LH, Client.right, (Row + 1) * LH};
      return RectVisible(Screen, &R) != FALSE;
    };
    if (!Meets(I)) {
      ++I;
      continue;
    }
    Integer Count = 1;
    while (Count < StripLines && I + Count < Lines && Meets(I + Count)) ++Count;
    PaintLines(Screen, FTopLine + I, Count);
    I += Count;
  }
}

void TOCMemo::PaintLines(HDC Screen, Integer First, Integer Count)
{
  RECT Client{};
  GetClientRect(FHandle, &Client);
  const Integer LH = LineHeight(), CW = CharWidth(), Gutter = GutterPixels();
  const Integer Width = std::max<Integer>(Client.right, 1), Height = Count * LH;
  // The bitmap is kept between paints and only grows, so it may be larger than the strip. The copy
  // at the end uses the strip's own width and height.
  if (!FBuffer) FBuffer = std::make_unique<TBitmap>();
  if (FBuffer->Width() < Width || FBuffer->Height() < Height)
    FBuffer->SetSize(std::max(FBuffer->Width(), Width), std::max(FBuffer->Height(), StripLines * LH));
  TCanvas& C = *FBuffer->Canvas();
  HDC DC = C.Handle();
  TMemoSource& S = *Source();
  const bool Colour = FOptions.Contains(moColorSyntax) && FTextStyles->Count() > 0;
  const TCellStyle Plain{Font()->Handle(), COLORREF(ColorToRGB(Font()->Color())), COLORREF(ColorToRGB(Color()))};
  // The fallbacks form a chain: a missing match style looks like the selection, and a missing
  // selection style is white on dark blue in the memo's font.
  const TCellStyle Selected = StyleOf(Integer(FSelectionStyle), {Plain.Font, RGB(255, 255, 255), RGB(0, 0, 128)});
  const TCellStyle Match = StyleOf(Integer(FSearchMatchStyle), Selected);
  // Two more than the whole columns, so the partly visible cell at the right edge is painted as
  // well. With (500 - 32) / 8 = 58 whole columns, 60 are drawn.
  const Integer Columns = (Width - Gutter) / CW + 2;
  const Byte Mode = S.SelectionMode();
  const TRect& M = S.InvalidRect();
  SetBkMode(DC, OPAQUE);
  HGDIOBJ OldFont = SelectObject(DC, Plain.Font);

  for (Integer Row = 0; Row < Count; ++Row) {
    const Integer L = First + Row, Y = Row * LH;
    const String& Text = S.LineText(L);
    // Rows below the last line are painted too, but colour codes are requested only for lines that
    // exist.
    const String* Codes = Colour && L < S.LineCount() ? &S.ColorData(L) : nullptr;
    auto CellStyle = [&](Integer Column, Byte Code) {
      // A search match wins over the selection, the selection over syntax colours. The match
      // rectangle leaves out its right column and its bottom line.
      const bool InMatch = M.Right > M.Left && L >= M.Top && L < M.Bottom && Column >= M.Left && Column < M.Right;
      if (InMatch) return Match;
      bool InSelection = false;
      // A column block includes its end column and a stream selection stops before it. From column
      // 2 to 5 on one line, the block covers 2, 3, 4 and 5, the stream 2, 3 and 4. InsideSelection
      // uses the same limits and has to stay in step.
      if (Mode == smColumn)
        InSelection = L >= S.SelStartLine() && L <= S.SelEndLine() && Column >= S.SelStartColumn() &&
                      Column <= S.SelEndColumn();
      else if (Mode == smStream)
        InSelection = (L > S.SelStartLine() || (L == S.SelStartLine() && Column >= S.SelStartColumn())) &&
                      (L < S.SelEndLine() || (L == S.SelEndLine() && Column < S.SelEndColumn()));
      if (InSelection) return Selected;
      // A colour code is an index into the text styles; one past the end of the list uses style 0.
      return Codes ? StyleOf(Code < FTextStyles->Count() ? Code : 0, Plain) : Plain;
    };
    // Each visible cell: its UTF-16 units, widths and style; runs of one style go out together.
    std::wstring Units;
    std::vector<INT> Dx;
    Integer X = Gutter, Column = 0;
    size_t At = 0;
    TCellStyle Run = Plain;
    Integer RunX = X;
    // Draws the collected cells from RunX to EndX and starts the next run there. The rectangle is
    // filled with the run's background, so no separate erasing is needed. A run without width, as
    // before the first cell, draws nothing.
    auto Flush = [&](Integer EndX) {
      if (EndX <= RunX) return;
      SelectObject(DC, Run.Font);
      SetTextColor(DC, Run.Text);
      SetBkColor(DC, Run.Back);
      RECT R{RunX, Y, EndX, Y + LH};
      ExtTextOutW(DC, RunX, Y, ETO_OPAQUE | ETO_CLIPPED, &R, Units.c_str(), UINT(Units.size()),
                  Units.empty() ? nullptr : Dx.data());
      Units.clear();
      Dx.clear();
      RunX = EndX;
    };
    bool Started = false;
    // Starts at column 0 even when the view is scrolled sideways. Characters take different
    // numbers of bytes, so the byte offset of the first visible column is found by stepping over
    // those before it.
    for (; Column < FLeftColumn + Columns; ++Column) {
      // Past the end of the line N is 0 and the loop goes on with blanks, which paints the
      // background, and any selection, to the right edge.
      const Integer N = At < Text.size() ? CharLength(Text, At) : 0;
      if (Column >= FLeftColumn) {
        // The codes are looked up by byte offset and not by column. After a character of two
        // bytes, column 1 reads the code at offset 2.
        const Byte Code = Codes && At < Codes->size() ? Byte((*Codes)[At]) : 0;
        const TCellStyle Style = CellStyle(Column, Code);
        if (!Started || !(Style == Run)) {
          Flush(X);
          Run = Style;
          Started = true;
        }
        if (N) AppendCell(Text, At, N, Units, Dx, CW);
        else {
          Units += L' ';
          Dx.push_back(CW);
        }
        X += CW;
      }
      At += size_t(N);
    }
    Flush(X);
  }
  SelectObject(DC, OldFont);
  PaintGutter(C, First, Count);
  if (FOptions.Contains(moDrawMargin)) {
    const Integer MX = Gutter + (FMarginPos - FLeftColumn) * CW;
    // The line is left out when it lies under the gutter or beyond the right edge. With margin 80,
    // left column 0, a gutter of 32 and cells of 8 it stands at 32 + 80 * 8 = 672.
    if (MX >= Gutter && MX < Width) {
      C.Pen()->Assign(FMarginPen.get());
      C.MoveTo(MX, 0);
      C.LineTo(MX, Height);
    }
  }
  BitBlt(Screen, 0, (First - FTopLine) * LH, Width, Height, DC, 0, 0, SRCCOPY);
  FLinesPainted += Count;
}

void TOCMemo::PaintGutter(TCanvas& C, Integer First, Integer Count)
{
  if (!FOptions.Contains(moDrawGutter)) return;
  const Integer LH = LineHeight(), Height = Count * LH;
  C.Brush()->Assign(FGutterBrush.get());
  // FillRect leaves out its right edge. In a gutter of 32 the brush fills columns 0 to 29, column
  // 30 gets the memo's colour and column 31 the line colour.
  C.FillRect(Rect(0, 0, FGutterWidth - 2, Height));
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(1);
  C.Pen()->SetColor(Color());
  C.MoveTo(FGutterWidth - 2, 0);
  C.LineTo(FGutterWidth - 2, Height);
  C.Pen()->SetColor(FGutterLineColor);
  C.MoveTo(FGutterWidth - 1, 0);
  C.LineTo(FGutterWidth - 1, Height);
  // As many images as fit side by side, at most 8: a gutter of 32 with images 8 wide gives 29 / 8
  // = 3. Further flags on that line are not shown.
  const Integer Fit = std::min({(FGutterWidth - 3) / std::max(FGutterImageWidth, 1), FGutterImgs->Count(), 8});
  const TMemoSource& S = *Source();
  for (Integer Row = 0; Row < Count; ++Row) {
    const Integer L = First + Row;
    Integer X = 1, Drawn = 0;
    for (Integer I = 0; I < FGutterImgs->Count() && Drawn < Fit; ++I) {
      // An image's index is also the number of the line flag that shows it, so reordering the
      // images changes what each flag looks like.
      if (!S.GetLineFlag(L, I)) continue;
      TBitmap* Glyph = static_cast<TGutterImage*>(FGutterImgs->Items(I))->Glyph();
      // An image without a picture still takes its place and counts towards the limit, so the
      // others keep their positions.
      if (!Glyph->Empty()) {
        Glyph->SetTransparent(true);
        C.Draw(X, Row * LH + (LH - FGutterImageHeight) / 2, Glyph);
      }
      X += FGutterImageWidth + 1;
      ++Drawn;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Keys

namespace {
// These templates turn a member function into a handler that takes a TObject. The cast is not
// checked, so a handler made by SourceOp or ExtendBy must be registered for the source and one
// made by ViewOp or ExtendByView for the view.
template <void (TMemoSource::*Op)()>
void SourceOp(TObject& Target)
{
  (static_cast<TMemoSource&>(Target).*Op)();
}
template <void (TOCMemo::*Op)()>
void ViewOp(TObject& Target)
{
  (static_cast<TOCMemo&>(Target).*Op)();
}
// Extends the selection in Mode by a movement of the source.
template <Byte Mode, void (TMemoSource::*Op)()>
void ExtendBy(TObject& Target)
{
  auto& S = static_cast<TMemoSource&>(Target);
  // The movement is handed over as a function, so the source can look at the cursor before and
  // after it and set the selection to match.
  S.ExtendSelection(Mode, [&] { (S.*Op)(); });
}
// ... by a movement of the view.
template <Byte Mode, void (TOCMemo::*Op)()>
void ExtendByView(TObject& Target)
{
  auto& V = static_cast<TOCMemo&>(Target);
  V.Source()->ExtendSelection(Mode, [&] { (V.*Op)(); });
}
}  // namespace

// Entries are searched from the front and the first match wins, so a key added for a combination
// and state that already has an entry has no effect. RequiredState -1 matches in any state.
void TOCMemo::AddKey(Word Key, TShiftState Shift, TKeyHandler Handler, Byte Target, Integer RequiredState,
                     Integer NewState)
{
  FKeys.push_back({RequiredState, NewState, Key, Shift, std::move(Handler), Target});
}

void TOCMemo::SetDefaultKeys()
{
  // Starts from an empty table, so calling this again also drops keys added with AddKey.
  FKeys.clear();
  constexpr Byte V = 1, Src = 0;
  const TShiftState None, Sh{ssShift}, Al{ssAlt}, Ct{ssCtrl}, ShAl{ssShift, ssAlt}, ShCt{ssShift, ssCtrl},
      ShCtAl{ssShift, ssCtrl, ssAlt};
  auto Key = [&](Word K, TShiftState Shift, TKeyHandler H, Byte Target, Integer State = 0) {
    AddKey(K, Shift, std::move(H), Target, State, 0);
  };
  Key(VK_ESCAPE, None, ViewOp<&TOCMemo::EndMouseAction>, V);
  Key(VK_BACK, Al, SourceOp<&TMemoSource::Undo>, Src);
  Key(VK_BACK, Ct, SourceOp<&TMemoSource::DeleteWordLeft>, Src);
  Key(VK_BACK, ShAl, SourceOp<&TMemoSource::Redo>, Src);
  // The -1 lets plain cursor movements work in the middle of a two-key command as well; the press
  // then ends that command.
  Key(VK_UP, None, SourceOp<&TMemoSource::CursorUp>, Src, -1);
  Key(VK_DOWN, None, SourceOp<&TMemoSource::CursorDown>, Src, -1);
  Key(VK_LEFT, None, SourceOp<&TMemoSource::CursorLeft>, Src, -1);
  Key(VK_RIGHT, None, SourceOp<&TMemoSource::CursorRight>, Src, -1);
  Key(VK_HOME, None, SourceOp<&TMemoSource::LineStart>, Src, -1);
  Key(VK_END, None, SourceOp<&TMemoSource::LineEnd>, Src, -1);
  Key(VK_PRIOR, Ct, SourceOp<&TMemoSource::TextStart>, Src, -1);
  Key(VK_NEXT, Ct, SourceOp<&TMemoSource::TextEnd>, Src, -1);
  Key(VK_HOME, Ct, ViewOp<&TOCMemo::FirstVisibleLine>, V, -1);
  Key(VK_END, Ct, ViewOp<&TOCMemo::LastVisibleLine>, V, -1);
  Key(VK_PRIOR, None, ViewOp<&TOCMemo::PageUp>, V, -1);
  Key(VK_NEXT, None, ViewOp<&TOCMemo::PageDown>, V, -1);
  Key(VK_DELETE, None, SourceOp<&TMemoSource::DeleteChar>, Src);
  Key(VK_BACK, None, SourceOp<&TMemoSource::Backspace>, Src);
  Key('Y', ShCt, SourceOp<&TMemoSource::DeleteToLineEnd>, Src);
  Key('Y', Ct, SourceOp<&TMemoSource::DeleteLine>, Src);
  // These two have no handler and only move to state 1 or 2, in which the second key of the
  // command is looked up. That is why Ctrl+K can appear again below with state 1.
  AddKey('K', Ct, nullptr, V, 0, 1);
  AddKey('Q', Ct, nullptr, V, 0, 2);
  Key('B', Ct, SourceOp<&TMemoSource::MarkBlockBegin>, Src, 1);
  Key('K', Ct, SourceOp<&TMemoSource::MarkBlockEnd>, Src, 1);
  Key(VK_DOWN, Sh, ExtendBy<smStream, &TMemoSource::CursorDown>, Src);
  Key(VK_UP, Sh, ExtendBy<smStream, &TMemoSource::CursorUp>, Src);
  Key(VK_LEFT, Sh, ExtendBy<smStream, &TMemoSource::CursorLeft>, Src);
  Key(VK_RIGHT, Sh, ExtendBy<smStream, &TMemoSource::CursorRight>, Src);
  Key(VK_HOME, Sh, ExtendBy<smStream, &TMemoSource::LineStart>, Src);
  Key(VK_END, Sh, ExtendBy<smStream, &TMemoSource::LineEnd>, Src);
  Key(VK_PRIOR, Sh, ExtendByView<smStream, &TOCMemo::PageUp>, V);
  Key(VK_NEXT, Sh, ExtendByView<smStream, &TOCMemo::PageDown>, V);
  Key(VK_DOWN, ShAl, ExtendBy<smColumn, &TMemoSource::CursorDown>, Src);
  Key(VK_UP, ShAl, ExtendBy<smColumn, &TMemoSource::CursorUp>, Src);
  Key(VK_LEFT, ShAl, ExtendBy<smColumn, &TMemoSource::CursorLeft>, Src);
  Key(VK_RIGHT, ShAl, ExtendBy<smColumn, &TMemoSource::CursorRight>, Src);
  Key(VK_HOME, ShAl, ExtendBy<smColumn, &TMemoSource::LineStart>, Src);
  Key(VK_END, ShAl, ExtendBy<smColumn, &TMemoSource::LineEnd>, Src);
  Key(VK_PRIOR, ShAl, ExtendByView<smColumn, &TOCMemo::PageUp>, V);
  Key(VK_NEXT, ShAl, ExtendByView<smColumn, &TOCMemo::PageDown>, V);
  Key(VK_HOME, ShCtAl, ExtendByView<smColumn, &TOCMemo::FirstVisibleLine>, V);
  Key(VK_END, ShCtAl, ExtendByView<smColumn, &TOCMemo::LastVisibleLine>, V);
  Key(VK_PRIOR, ShCtAl, ExtendBy<smColumn, &TMemoSource::TextStart>, Src);
  Key(VK_NEXT, ShCtAl, ExtendBy<smColumn, &TMemoSource::TextEnd>, Src);
  Key(VK_HOME, ShCt, ExtendByView<smStream, &TOCMemo::FirstVisibleLine>, V);
  Key(VK_END, ShCt, ExtendByView<smStream, &TOCMemo::LastVisibleLine>, V);
  Key(VK_PRIOR, ShCt, ExtendBy<smStream, &TMemoSource::TextStart>, Src);
  Key(VK_NEXT, ShCt, ExtendBy<smStream, &TMemoSource::TextEnd>, Src);
  Key(VK_INSERT, None, SourceOp<&TMemoSource::ToggleOverwriteMode>, Src);
  Key(VK_RETURN, None, SourceOp<&TMemoSource::NewLine>, Src);
  Key(VK_RETURN, Sh, SourceOp<&TMemoSource::NewLine>, Src);
  Key(VK_LEFT, ShCtAl, ExtendBy<smColumn, &TMemoSource::WordLeft>, Src);
  Key(VK_RIGHT, ShCtAl, ExtendBy<smColumn, &TMemoSource::WordRight>, Src);
  Key(VK_LEFT, ShCt, ExtendBy<smStream, &TMemoSource::WordLeft>, Src);
  Key(VK_RIGHT, ShCt, ExtendBy<smStream, &TMemoSource::WordRight>, Src);
  Key(VK_LEFT, Ct, SourceOp<&TMemoSource::WordLeft>, Src);
  Key(VK_RIGHT, Ct, SourceOp<&TMemoSource::WordRight>, Src);
  Key(VK_DELETE, Sh, SourceOp<&TMemoSource::CutToClipboard>, Src);
  Key('X', Ct, SourceOp<&TMemoSource::CutToClipboard>, Src);
  Key(VK_DELETE, Ct, SourceOp<&TMemoSource::DeleteSelection>, Src);
  Key(VK_INSERT, Sh, SourceOp<&TMemoSource::PasteFromClipboard>, Src);
  Key('V', Ct, SourceOp<&TMemoSource::PasteFromClipboard>, Src);
  Key(VK_INSERT, Ct, SourceOp<&TMemoSource::CopyToClipboard>, Src);
  Key('C', Ct, SourceOp<&TMemoSource::CopyToClipboard>, Src);
  Key('Z', Ct, SourceOp<&TMemoSource::Undo>, Src);
  Key('A', Ct, SourceOp<&TMemoSource::SelectAll>, Src);
  Key(VK_TAB, None, SourceOp<&TMemoSource::Tab>, Src);
  Key(VK_TAB, Sh, SourceOp<&TMemoSource::BackTab>, Src);
  // Bookmarks: Ctrl+K then a digit toggles one, Ctrl+Q then a digit goes to it; the digit 0 is bookmark 10.
  for (Integer Digit = 0; Digit <= 9; ++Digit) {
    const Integer N = Digit == 0 ? 10 : Digit;
    TKeyHandler Toggle = [N](TObject& T) { static_cast<TMemoSource&>(T).ToggleBookmark(N); };
    // Registered with and without Ctrl, so it doesn't matter whether Ctrl is still down when the
    // digit follows.
    Key(Word('0' + Digit), Ct, Toggle, Src, 1);
    Key(Word('0' + Digit), None, Toggle, Src, 1);
  }
  for (Integer Digit = 0; Digit <= 9; ++Digit) {
    const Integer N = Digit == 0 ? 10 : Digit;
    TKeyHandler Go = [N](TObject& T) { static_cast<TMemoSource&>(T).GotoBookmark(N); };
    Key(Word('0' + Digit), None, Go, Src, 2);
    Key(Word('0' + Digit), Ct, Go, Src, 2);
  }
}

void TOCMemo::KeyDown(Word& Key, TShiftState Shift)
{
  // The event comes first and may set Key to 0, which ends the treatment below.
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
  if (Key == VK_MENU) FAltHeld = true;
  if (Key == 0) return;
  // A key such as an arrow makes no character, so nothing has used up the -2 it left. It is
  // cleared here, or the next typed character would be lost.
  if (FKeyState == -2) FKeyState = 0;
  // Shift may carry more than these three, mouse buttons for example, and the comparison with the
  // table is exact.
  const TShiftState Keys = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  for (const TKeyData& K : FKeys) {
    if (K.Key != Key || K.Shift != Keys || (K.RequiredState != -1 && K.RequiredState != FKeyState)) continue;
    if (K.Handler) {
      if (K.Target == 1) K.Handler(*this);
      else K.Handler(*Source());
      ShowCursor();
    }
    Key = 0;
    // Ctrl+K sets state 1. The digit 5 then finds its entry for state 1, toggles bookmark 5 and
    // leaves -2, so WMChar drops the character 5 that Windows sends next.
    FKeyState = K.NewState == 0 ? -2 : K.NewState;  // -2: the character this key makes is not typed
    return;
  }
  // A key without an entry ends a two-key command that was begun, and the character it makes is
  // typed normally.
  FKeyState = 0;
}

void TOCMemo::TypeCharacter(const String& Character)
{
  TMemoSource& S = *Source();
  // Deleting, inserting and moving on are grouped, so the source treats them as one change.
  S.BeginUpdate(ccInsertText);
  if (OverwriteMode) S.DeleteChars(1);
  S.InsertText(Character);
  S.CursorRight();
  S.EndUpdate();
  ShowCursor();
}

// A command from the keyboard brings the cursor into view, also when it did not move (the wheel took the
// view away from it).
void TOCMemo::ShowCursor()
{
  Integer NewTop = 0, NewLeft = 0;
  if (MakeCursorVisible(NewTop, NewLeft)) ScrollTo(NewTop, NewLeft);
}

void TOCMemo::WMChar(TWMKey& Message)
{
  if (FKeyState == -2) {  // made by a bound key
    FKeyState = 0;
    return;
  }
  const wchar_t W = wchar_t(Message.CharCode);
  // Characters beyond U+FFFF come as two messages. The first half is kept until the second
  // arrives: U+1F600 comes as D83D and then DE00. A second half without a first is dropped, and
  // any other character discards a waiting first half.
  if (W >= 0xD800 && W <= 0xDBFF) {
    FHighSurrogate = W;
    return;
  }
  std::wstring Wide;
  if (W >= 0xDC00 && W <= 0xDFFF) {
    if (!FHighSurrogate) return;
    Wide = {FHighSurrogate, W};
  } else {
    Wide = W;
  }
  FHighSurrogate = 0;
  if (Wide.size() == 1 && DoKeyPress(Message)) return;  // OnKeyPress took it
  // OnKeyPress may have replaced the character, so it is read from the message again. The event is
  // not raised for characters made of two units.
  const wchar_t First = Wide.size() == 1 ? wchar_t(Message.CharCode) : Wide[0];
  if (Wide.size() == 1) Wide[0] = First;
  // The control character of a first key such as Ctrl+K arrives while the state is 1, and so isn't
  // typed. Control characters without a binding end here too.
  if (FKeyState != 0 || First < 32 || First == 127) {
    InheritedMessage(Message);
    return;
  }
  TypeCharacter(FromWide(Wide.c_str(), Wide.size()));
}

void TOCMemo::WMSysChar(TWMKey& Message)
{
  if (FKeyState == -2) {  // Alt+Backspace and the like: no beep, no menu
    FKeyState = 0;
    return;
  }
  InheritedMessage(Message);
}

void TOCMemo::KeyUp(Word& Key, TShiftState Shift)
{
  if (Key == VK_MENU) FAltHeld = false;
  TCustomControl::KeyUp(Key, Shift);
}

void TOCMemo::WMSysKeyUp(TWMKey& Message)
{
  // Cleared before anything else, so a swallowed release still ends column selection.
  if (Message.CharCode == VK_MENU) FAltHeld = false;
  if (FSwallowAltUp && Message.CharCode == VK_MENU) {
    FSwallowAltUp = false;  // the Alt of a column selection with the mouse opens no menu
    return;
  }
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// The view's moves

void TOCMemo::PageUp() { Source()->MoveCursor(-std::max<Integer>(VisibleLines() - 1, 0), 0); }
// One line less than the window shows, so a line of the old page stays in view: with 20 visible
// lines the cursor moves by 19. The view follows through MemoSourceChanged.
void TOCMemo::PageDown() { Source()->MoveCursor(std::max<Integer>(VisibleLines() - 1, 0), 0); }
void TOCMemo::PageLeft() { Source()->MoveCursor(0, -VisibleColumns()); }
void TOCMemo::PageRight() { Source()->MoveCursor(0, VisibleColumns()); }
void TOCMemo::FirstVisibleLine() { Source()->MoveToLine(FTopLine); }
void TOCMemo::LastVisibleLine() { Source()->MoveToLine(FTopLine + std::max<Integer>(VisibleLines() - 1, 0)); }

// Bound to Escape. It also clears a selection when no mouse action is going on.
void TOCMemo::EndMouseAction()
{
  StopMouseTimer();
  FMouseState = 0;
  Source()->SetSelectionMode(smNone);
}

// Lines and columns count from 0 inside and from 1 on display, so the start of the text reads 1:
// 1.
String TOCMemo::GetPositionText() const
{
  return IntToStr(Source()->CursorLine() + 1) + ": " + IntToStr(Source()->CursorColumn() + 1);
}

// ---------------------------------------------------------------------------------------------------
// The mouse

void TOCMemo::StopMouseTimer()
{
  if (FMouseTimer && HandleAllocated()) KillTimer(FHandle, MouseTimerId);
  FMouseTimer = false;
  // Capture is released only when this window holds it; otherwise another window would lose its
  // own.
  if (HandleAllocated() && GetCapture() == FHandle) ReleaseCapture();
}

bool TOCMemo::InsideSelection(TPoint P) const
{
  const TMemoSource& S = *Source();
  if (S.SelectionMode() == smColumn)
    return P.Y >= S.SelStartLine() && P.Y <= S.SelEndLine() && P.X >= S.SelStartColumn() && P.X <= S.SelEndColumn();
  if (S.SelectionMode() == smStream)
    return (P.Y > S.SelStartLine() || (P.Y == S.SelStartLine() && P.X >= S.SelStartColumn())) &&
           (P.Y < S.SelEndLine() || (P.Y == S.SelEndLine() && P.X < S.SelEndColumn()));
  return false;
}

void TOCMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  if (CanFocus()) SetFocus();
  TMemoSource& S = *Source();
  const TPoint P = PositionAt(X, Y);
  FMousePos = {X, Y};
  // Other buttons only place the cursor, so a popup menu works at the clicked spot.
  if (Button != mbLeft) {
    S.MoveCursorTo(P.X, P.Y);
    return;
  }
  if (Shift.Contains(ssDouble)) {
    S.MoveCursorTo(P.X, P.Y);
    if (FOptions.Contains(moDblClickLine)) S.SelectLine();
    else S.SelectWord();
    // FMouseState is 0 when idle, 1 while selecting, 2 while dragging the selected block and 3
    // after a double click. State 3 keeps MouseUp from clearing the selection just made.
    FMouseState = 3;
    return;
  }
  // Pressing inside the selection starts to drag it. FDropInside begins as true, so a release
  // without a move counts as a click and clears the selection.
  if (S.SelectionMode() != smNone && InsideSelection(P)) {
    S.MoveCursorTo(P.X, P.Y);
    FMouseState = 2;
    FDropInside = true;
    ::SetCursor(Screen->Cursors(crDrag));
  } else {
    // Clearing the selection and placing the cursor count as one change, so the view is updated
    // once.
    S.BeginUpdate(ccCursor);
    S.SetSelectionMode(smNone);
    S.MoveCursorTo(P.X, P.Y);
    S.EndUpdate();
    FMouseState = 1;
  }
  // The capture brings moves and the release here even when the mouse is outside the window, and
  // the timer keeps the scrolling going while it rests there.
  SetCapture(FHandle);
  SetTimer(FHandle, MouseTimerId, MouseTimerInterval, nullptr);
  FMouseTimer = true;
}

// Within one change: the selection reaches the character under the mouse, as a column block while Alt is
// held (the window scrolls through the cursor when the mouse is outside it).
void TOCMemo::ExtendToMouse(Integer X, Integer Y, bool Column)
{
  TMemoSource& S = *Source();
  const TPoint P = PositionAt(X, Y);
  S.BeginUpdate(43);
  S.ExtendSelection(Column ? smColumn : smStream, [&] { S.MoveCursorTo(P.X, P.Y); });
  S.EndUpdate();
  if (Column) FSwallowAltUp = true;
}

void TOCMemo::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  FMousePos = {X, Y};
  if (FMouseState == 1) {
    // Alt as the view's own key messages tell it, or as the keyboard's state says.
    ExtendToMouse(X, Y, FAltHeld || Shift.Contains(ssAlt) || IsAltDown());
  } else if (FMouseState == 2) {
    // While a block is dragged, the cursor shows where it would land. Inside the block itself a
    // drop moves nothing, which the no-drop pointer tells.
    const TPoint P = PositionAt(X, Y);
    Source()->MoveCursorTo(P.X, P.Y);
    FDropInside = InsideSelection(P);
    ::SetCursor(Screen->Cursors(FDropInside ? crNoDrop : crDrag));
  }
}

void TOCMemo::WMTimer(TMessage& Message)
{
  if (Message.WParam != MouseTimerId) return InheritedMessage(Message);
  if (FMouseState != 1 && FMouseState != 2) return;
  POINT P{};
  GetCursorPos(&P);
  ::ScreenToClient(FHandle, &P);
  RECT Client{};
  GetClientRect(FHandle, &Client);
  // A mouse at rest sends no moves, so outside the window the timer repeats MouseMove at its
  // position. Just above the window PositionAt gives the line before the top one; the cursor goes
  // there, the view scrolls, and the next tick reaches one line further.
  if (PtInRect(&Client, P)) return;  // inside, the moves do it
  MouseMove(KeyboardShiftState(), P.x, P.y);
}

void TOCMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TMemoSource& S = *Source();
  switch (FMouseState) {
  case 1: {
    StopMouseTimer();
    // After a drag the cursor stands at an end of the selection, or at one of the four corners of
    // a column block, and the selection stays. Otherwise it is cleared.
    const bool OnEnd = S.SelectionMode() != smNone &&
                       ((S.CursorLine() == S.SelStartLine() && S.CursorColumn() == S.SelStartColumn()) ||
                        (S.CursorLine() == S.SelEndLine() && S.CursorColumn() == S.SelEndColumn()) ||
                        (S.SelectionMode() == smColumn &&
                         (S.CursorLine() == S.SelStartLine() || S.CursorLine() == S.SelEndLine()) &&
                         (S.CursorColumn() == S.SelStartColumn() || S.CursorColumn() == S.SelEndColumn())));
    if (!OnEnd) S.SetSelectionMode(smNone);
    break;
  }
  case 2:
    StopMouseTimer();
    // Outside the block the release moves it to the cursor, which MouseMove has kept under the
    // mouse.
    if (FDropInside) S.SetSelectionMode(smNone);
    else S.MoveBlock();
    break;
  case 3:
    break;
  default:
    S.SetSelectionMode(smNone);
  }
  FMouseState = 0;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TOCMemo::WMSetCursor(TWMSetCursor& Message)
{
  if (Message.HitTest != HTCLIENT || FMouseState == 2 || ComponentState().Contains(csDesigning))
    return InheritedMessage(Message);
  POINT P{};
  GetCursorPos(&P);
  ::ScreenToClient(FHandle, &P);
  // The arrow marks where a press doesn't begin a new selection at a text position: the gutter,
  // and the selection, which can be dragged from there.
  const bool Arrow = P.x < GutterPixels() || InsideSelection(PositionAt(P.x, P.y));
  ::SetCursor(LoadCursorW(nullptr, Arrow ? IDC_ARROW : IDC_IBEAM));
  Message.Result = 1;
}

// ---------------------------------------------------------------------------------------------------
// Scroll bars and the wheel

void TOCMemo::WMVScroll(TWMScroll& Message)
{
  TMemoSource& S = *Source();
  SCROLLINFO Info{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(FHandle, SB_VERT, &Info);  // the 32-bit position: units pass 65,535 lines
  switch (Message.ScrollCode) {
  case SB_LINEUP: ScrollTo(FTopLine - 1, FLeftColumn); break;
  case SB_LINEDOWN: ScrollTo(FTopLine + 1, FLeftColumn); break;
  // Paging moves the cursor and the view follows it, while the line arrows and the thumb move only
  // the view.
  case SB_PAGEUP: PageUp(); break;
  case SB_PAGEDOWN: PageDown(); break;
  case SB_THUMBPOSITION: ScrollTo(Info.nTrackPos, FLeftColumn); break;
  // Without moThumbTracking the view waits until the thumb is released, which arrives as
  // SB_THUMBPOSITION.
  case SB_THUMBTRACK:
    if (FOptions.Contains(moThumbTracking)) ScrollTo(Info.nTrackPos, FLeftColumn);
    break;
  case SB_TOP: S.TextStart(); break;
  case SB_BOTTOM: S.TextEnd(); break;
  default: break;
  }
  Message.Result = 0;
}

void TOCMemo::WMHScroll(TWMScroll& Message)
{
  SCROLLINFO Info{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(FHandle, SB_HORZ, &Info);
  switch (Message.ScrollCode) {
  case SB_LINELEFT: ScrollTo(FTopLine, FLeftColumn - 1); break;
  case SB_LINERIGHT: ScrollTo(FTopLine, FLeftColumn + 1); break;
  case SB_PAGELEFT: PageLeft(); break;
  case SB_PAGERIGHT: PageRight(); break;
  case SB_THUMBPOSITION: ScrollTo(FTopLine, Info.nTrackPos); break;
  case SB_THUMBTRACK:
    if (FOptions.Contains(moThumbTracking)) ScrollTo(FTopLine, Info.nTrackPos);
    break;
  // Unlike SB_TOP and SB_BOTTOM, which move the cursor, the two ends of this bar only scroll.
  case SB_LEFT: ScrollTo(FTopLine, 0); break;
  case SB_RIGHT: ScrollTo(FTopLine, FHorzMaxPos); break;
  default: break;
  }
  Message.Result = 0;
}

// The wheel scrolls the view (the cursor stays): a notch is the system's count of lines, or with Shift
// held, or tilted, as many columns.
void TOCMemo::WMMouseWheel(TMessage& Message)
{
  // The 3 stays in use when the system can't tell its setting.
  UINT PerNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &PerNotch, 0);
  const bool Columns = (GET_KEYSTATE_WPARAM(Message.WParam) & MK_SHIFT) != 0;
  Integer& Pending = Columns ? FHWheelDelta : FWheelDelta;
  Pending += GET_WHEEL_DELTA_WPARAM(Message.WParam);
  // Fine wheels send parts of a notch, which add up until they make a whole one. Three messages of
  // 50 reach 150: one notch of 120 is scrolled and 30 stays for the next. Each direction keeps its
  // own remainder.
  const Integer Notches = Pending / WHEEL_DELTA;
  Pending %= WHEEL_DELTA;
  if (Notches == 0) return;
  // The system setting may ask for a whole page per notch; that is one line less than the window
  // shows, and at least one line.
  const Integer Step = PerNotch == WHEEL_PAGESCROLL ? std::max<Integer>(VisibleLines() - 1, 1) : Integer(PerNotch);
  if (Columns) ScrollTo(FTopLine, FLeftColumn - Notches * Step);
  else ScrollTo(FTopLine - Notches * Step, FLeftColumn);
  Message.Result = 0;
}

void TOCMemo::WMMouseHWheel(TMessage& Message)
{
  UINT PerNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &PerNotch, 0);
  FHWheelDelta += GET_WHEEL_DELTA_WPARAM(Message.WParam);
  const Integer Notches = FHWheelDelta / WHEEL_DELTA;
  FHWheelDelta %= WHEEL_DELTA;
  // Tilting to the right is positive and moves the view right, so the step is added here, while
  // turning the wheel forward subtracts it. The remainder is shared with the wheel turned under
  // Shift.
  if (Notches) ScrollTo(FTopLine, FLeftColumn + Notches * Integer(PerNotch));
  Message.Result = 1;
}

// ---------------------------------------------------------------------------------------------------
// Colour scheme files

// Asks for a file and reads the text styles from it; on any failure the styles stay as they were and the
// error goes to the caller.
void TOCMemo::OCMLoadStyles(TMessage& Message)
{
  auto Dialog = std::make_unique<TOpenDialog>(nullptr);
  Dialog->SetTitle("Load color styles");
  Dialog->SetFilter(SStylesFilter);
  // The result stays 0 when the user cancels or an error leaves the method, and becomes 1 only
  // after the styles are read. The sender can tell by it whether anything was loaded.
  Message.Result = 0;
  if (!Dialog->Execute()) return;
  // Other programs may read the file meanwhile but not write to it, so the styles come from one
  // unchanged state of it.
  TFileStream Stream(Dialog->FileName(), fmOpenRead | fmShareDenyWrite);
  ReadCollectionFile(Stream, FTextStyles.get());
  Invalidate();
  Message.Result = 1;
}

// Asks for a file name (made to end in ".RGB") and saves the text styles there through a temporary file.
void TOCMemo::OCMSaveStyles(TMessage& Message)
{
  auto Dialog = std::make_unique<TSaveDialog>(nullptr);
  Dialog->SetTitle("Save color styles");
  Dialog->SetFilter(SStylesFilter);
  Message.Result = 0;
  if (!Dialog->Execute()) return;
  // The chosen extension is replaced, not added to: "dark.txt" is saved as "dark.RGB", which the
  // filter of the load dialog finds again.
  const String FileName = ChangeFileExt(Dialog->FileName(), ".RGB");
  SaveFileWithBackup(FileName, [&](TStream& Stream) { WriteCollectionFile(Stream, FTextStyles.get()); });
  Message.Result = 1;
}
