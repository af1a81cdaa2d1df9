/*
 * Small Windows controls that show and edit one value as text: painted colour, pen, brush and
 * picture fields, check and radio boxes, date and time pickers, drop-down value lists and a
 * component list. Most inner controls are driven by messages: WM_SETTEXT puts a value in,
 * WM_GETTEXT reads it back, and CM_PAINTVALUE draws the painted ones on a foreign canvas. They
 * look up their owner as a TCustomOCEdit to report changes and to learn its focus or read-only
 * state. A drop-down value list builds its rows on WM_SETTEXT, so that message must come before a
 * row is read. The palette controls at the end keep no value of their own but convert to and from
 * the text or ask the inner check box.
 */
#include "foundation/oceditControls.h"

#include <algorithm>
#include <cmath>

#include <commctrl.h>

#include "foundation/OCGen.h"
#include "foundation/oceditPublished.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TGraphicEdit, C)
{
  C.Message(WM_SETTEXT, &TGraphicEdit::WMSetText);
  C.Message(WM_GETTEXT, &TGraphicEdit::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TGraphicEdit::WMGetTextLength);
  C.Message(CM_PAINTVALUE, &TGraphicEdit::CMPaintValue);
  C.Message(CM_ENABLEDCHANGED, &TGraphicEdit::CMEnabledChanged);
  // Gaining and losing the focus share one handler, since both only call for a repaint.
  C.Message(WM_SETFOCUS, &TGraphicEdit::WMFocusChanged);
  C.Message(WM_KILLFOCUS, &TGraphicEdit::WMFocusChanged);
}
CORVANE_PUBLISHED(TColorEdit, C) {}
CORVANE_PUBLISHED(TPenStyleEdit, C) {}
CORVANE_PUBLISHED(TBrushStyleEdit, C) {}
CORVANE_PUBLISHED(TGraphEdit, C) { C.Message(WM_ERASEBKGND, &TGraphEdit::WMEraseBkgnd); }
CORVANE_PUBLISHED(TPictureEdit, C) {}
CORVANE_PUBLISHED(TImageEdit, C) {}

CORVANE_PUBLISHED(TCheckEdit, C)
{
  C.Message(WM_SETTEXT, &TCheckEdit::WMSetText);
  C.Message(WM_GETTEXT, &TCheckEdit::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TCheckEdit::WMGetTextLength);
  C.Message(EM_GETMODIFY, &TCheckEdit::EMGetModify);
  C.Message(CM_PAINTVALUE, &TCheckEdit::CMPaintValue);
  C.Message(WM_SETFOCUS, &TCheckEdit::WMFocusChanged);
  C.Message(WM_KILLFOCUS, &TCheckEdit::WMFocusChanged);
}
CORVANE_PUBLISHED(TRadioEdit, C) {}

CORVANE_PUBLISHED(TOCDtEdit, C)
{
  C.Message(CN_NOTIFY, &TOCDtEdit::CNNotify);
  C.Message(WM_SETTEXT, &TOCDtEdit::WMSetText);
  C.Message(WM_GETTEXT, &TOCDtEdit::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TOCDtEdit::WMGetTextLength);
  C.Message(EM_GETMODIFY, &TOCDtEdit::EMGetModify);
  C.Message(CB_GETDROPPEDSTATE, &TOCDtEdit::CBGetDroppedState);
}
CORVANE_PUBLISHED(TOCDateEdit, C) {}
CORVANE_PUBLISHED(TOCTimeEdit, C) {}

CORVANE_PUBLISHED(TPopupValueBox, C)
{
  C.Message(WM_SETTEXT, &TPopupValueBox::WMSetText);
  C.Message(WM_GETTEXT, &TPopupValueBox::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TPopupValueBox::WMGetTextLength);
}
CORVANE_PUBLISHED(TPopupColorBox, C) {}
CORVANE_PUBLISHED(TPopupPenBox, C) {}
CORVANE_PUBLISHED(TPopupBrushBox, C) {}

CORVANE_PUBLISHED(TCompList, C)
{
  C.Message(OCM_COMPONENTRENAMED, &TCompList::OCMComponentRenamed);
  C.Message(WM_SETFOCUS, &TCompList::WMSetFocus);
}

// The published properties of the three style edits, one list for all of them.
#define CORVANE_OCEDIT_STYLE_PUBLISHED(T, ValueProperty)                                                  \
  C.Property("Align", &T::Align, &T::SetAlign).Default(alNone);                                           \
  C.Property<Named::TBorderStyle>("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);  \
  C.Property<Named::TColor>("Color", &T::Color, &T::SetColor).Default(clWindow).Stored(&T::IsColorStored); \
  C.Property("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Default(true);                                             \
  C.Property<Named::TCursor>("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);            \
  C.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);                                \
  C.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);                                       \
  C.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);                                     \
  C.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(false);                          \
  C.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true);                           \
  C.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);                              \
  C.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true);                  \
  C.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu<TPopupMenu>);                                   \
  C.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Default(false);                                \
  C.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored);                     \
  C.Property<Named::TTabOrder>("TabOrder", &T::TabOrder, &T::SetTabOrder).Default(-1);                    \
  C.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);                                       \
  C.Property("Text", &T::GetText, &T::SetText);                                                           \
  C.Property("Visible", &T::Visible, &T::SetVisible).Default(true);                                       \
  ValueProperty;                                                                                          \
  C.Property("OnChange", &T::FOnChange, &T::FOnChange);                                                   \
  C.Property("OnClick", &T::FOnClick, &T::FOnClick);                                                      \
  C.Property("OnDblClick", &T::FOnDblClick, &T::FOnDblClick);                                             \
  C.Property("OnDragDrop", &T::FOnDragDrop, &T::FOnDragDrop);                                             \
  C.Property("OnDragOver", &T::FOnDragOver, &T::FOnDragOver);                                             \
  C.Property("OnDropDown", &T::FOnDropDown, &T::FOnDropDown);                                             \
  C.Property("OnEndDrag", &T::FOnEndDrag, &T::FOnEndDrag);                                                \
  CORVANE_OCEDIT_INPUT_EVENTS(T)

CORVANE_PUBLISHED(TOCColorEdit, C)
{
  // The macro's second argument is a whole statement, spliced in among the shared properties, so
  // each style edit adds its own typed value without repeating the list.
  CORVANE_OCEDIT_STYLE_PUBLISHED(
      TOCColorEdit, C.Property<Named::TColor>("SelectedColor", &TOCColorEdit::SelectedColor, &TOCColorEdit::SetSelectedColor));
}

CORVANE_PUBLISHED(TOCPenStyleEdit, C)
{
  CORVANE_OCEDIT_STYLE_PUBLISHED(TOCPenStyleEdit,
                                 C.Property("PenStyle", &TOCPenStyleEdit::PenStyle, &TOCPenStyleEdit::SetPenStyle));
}

CORVANE_PUBLISHED(TOCBrushStyleEdit, C)
{
  CORVANE_OCEDIT_STYLE_PUBLISHED(
      TOCBrushStyleEdit, C.Property("BrushStyle", &TOCBrushStyleEdit::BrushStyle, &TOCBrushStyleEdit::SetBrushStyle));
}

// The published properties of the check box, and with RadioExtra those the radio button adds.
#define CORVANE_OCEDIT_CHECK_PUBLISHED(T, RadioExtra)                                                      \
  C.Property("Align", &T::Align, &T::SetAlign).Default(alNone);                                           \
  C.Property("Component", &T::Component, &T::SetComponent);                                               \
  C.Property("LinkedEditor", &T::LinkedEditor, &T::SetLinkedEditor);                                      \
  C.Property("PropName", &T::PropName, &T::SetPropName);                                                  \
  C.Property<Named::TCaption>("Caption", &T::Caption, &T::SetCaption);                                    \
  RadioExtra;                                                                                             \
  C.Property<Named::TColor>("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);                  \
  C.Property("Checked", &T::Checked, &T::SetChecked).Default(false);                                      \
  C.Property("Cute", &T::Cute, &T::SetCute).Default(false);                                               \
  C.Property<Named::TCursor>("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);            \
  C.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);                                \
  C.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);                                       \
  C.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);                                     \
  C.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);                           \
  C.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true);                           \
  C.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);                              \
  C.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true);                  \
  C.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu<TPopupMenu>);                                   \
  C.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);                                   \
  C.Property("Scaled", &T::Scaled, &T::SetScaled).Default(false);                                         \
  C.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored);                     \
  C.Property<Named::TTabOrder>("TabOrder", &T::TabOrder, &T::SetTabOrder).Default(-1);                    \
  C.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);                                       \
  C.Property("Text", &T::GetText, &T::SetText);                                                           \
  C.Property("Visible", &T::Visible, &T::SetVisible).Default(true);                                       \
  C.Property("OnClick", &T::FOnClick, &T::FOnClick);                                                      \
  C.Property("OnChange", &T::FOnChange, &T::FOnChange);                                                   \
  C.Property("OnDblClick", &T::FOnDblClick, &T::FOnDblClick);                                             \
  C.Property("OnDragDrop", &T::FOnDragDrop, &T::FOnDragDrop);                                             \
  C.Property("OnDragOver", &T::FOnDragOver, &T::FOnDragOver);                                             \
  C.Property("OnEndDrag", &T::FOnEndDrag, &T::FOnEndDrag);                                                \
  CORVANE_OCEDIT_INPUT_EVENTS(T)

// The macro places a semicolon after RadioExtra, so the plain check box passes an expression that
// does nothing.
CORVANE_PUBLISHED(TOCPropCheckBox, C) { CORVANE_OCEDIT_CHECK_PUBLISHED(TOCPropCheckBox, (void)0); }

CORVANE_PUBLISHED(TOCPropRadioButton, C)
{
  // Two statements travel as one macro argument here: the semicolon between them is harmless, and
  // every comma sits inside parentheses, where the preprocessor does not split on it.
  CORVANE_OCEDIT_CHECK_PUBLISHED(
      TOCPropRadioButton,
      C.Property("CheckedValue", &TOCPropRadioButton::CheckedValue, &TOCPropRadioButton::SetCheckedValue);
      C.Property("CheckValCaseSens", &TOCPropRadioButton::CheckValCaseSens, &TOCPropRadioButton::SetCheckValCaseSens)
          .Default(false));
}

namespace {

// The 16 standard colours, then the 25 system colours in their numeric order, then clNone.
std::vector<TColor> ListedColors()
{
  std::vector<TColor> Colors = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  // The low bits of clScrollBar are clear, so OR-ing in 0 to 24 steps through the system colours.
  // With the 16 before and clNone after, the list has 42 entries.
  for (Integer I = 0; I <= 24; ++I) Colors.push_back(TColor(clScrollBar | I));
  Colors.push_back(clNone);
  return Colors;
}

// The order must match TBrushStyle, because TPopupBrushBox stores the index with each row and
// casts it back to the style. Index 2, for example, is listed as "Horizontal", reads as the value
// "bsHorizontal" and is drawn as TBrushStyle(2).
const char* const BrushNames[] = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross",
                                  "DiagCross"};

// The text without its two-letter prefix ("cl", "bs", "ps") when it has that one.
String WithoutPrefix(const String& Text, const char* Prefix)
{
  // The length test comes first, so a bare "cl" stays as it is rather than becoming empty. "clRed"
  // gives "Red", while a numeric colour text has no such prefix and passes through whole. The case
  // of the prefix does not matter.
  return Text.size() > 2 && SameText(Text.substr(0, 2), Prefix) ? Text.substr(2) : Text;
}

// A black-framed swatch in Frame: the colour, or a brush style hatched in black on clInfoBk.
void DrawSwatch(TCanvas* Canvas, const TRect& Frame, TColor Color)
{
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->Rectangle(Frame);
}

void DrawHatch(TCanvas* Canvas, const TRect& Frame, TBrushStyle Style)
{
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(psSolid);
  // A clear brush would leave the inside of the frame unpainted, so this style is shown as a plain
  // swatch in the background colour instead.
  if (Style == bsClear) {
    DrawSwatch(Canvas, Frame, clInfoBk);
    return;
  }
  Canvas->Brush()->SetColor(clBlack);
  Canvas->Brush()->SetStyle(Style);
  HDC DC = Canvas->Handle();
  // GDI fills the gaps between hatch lines with the background colour only in OPAQUE mode.
  // ColorToRGB is needed because clInfoBk names a system colour, and GDI wants a real RGB value.
  SetBkMode(DC, OPAQUE);
  SetBkColor(DC, ColorToRGB(clInfoBk));
  Canvas->Rectangle(Frame);
  // Back to solid, so that later fills on this canvas do not come out hatched.
  Canvas->Brush()->SetStyle(bsSolid);
}

// Text vertically centred in Rect from X, greyed when Enabled is false.
void DrawName(TCanvas* Canvas, const TRect& Rect, Integer X, const String& Text, bool Enabled)
{
  // With a clear brush the text leaves what is behind it alone, so a selected row keeps its
  // highlight. The vertical offset is half the spare height: a text 13 high in a row of 17 starts
  // 2 pixels down. The grey font colour is not put back, so a caller that passes false should be
  // drawing on a canvas it is about to drop.
  Canvas->Brush()->SetStyle(bsClear);
  if (!Enabled) Canvas->Font()->SetColor(clGrayText);
  Canvas->TextOut(X, Rect.Top + (Rect.Height() - Canvas->TextHeight(Text)) / 2, Text);
  Canvas->Brush()->SetStyle(bsSolid);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TGraphicEdit and the painted editors

TGraphicEdit::TGraphicEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle.Include(csNoDesignVisible);
  SetParentCtl3D(false);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 17);
}

// The base class ignores the text. A derived class that accepts one stores it with SetValueField,
// as TColorEdit does.
void TGraphicEdit::SetValue(const String&) {}

bool TGraphicEdit::ShowsFocus()
{
  // Focus is judged by the owning edit and not by this control's own window. Under any other kind
  // of owner no focus rectangle is drawn.
  auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner());
  return Edit && Edit->ShowFocusRect() && Edit->EditFocused();
}

// Only clears the background; the derived painters call this first and draw their sample on top.
void TGraphicEdit::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
  Canvas->Brush()->SetColor(Color());
  Canvas->FillRect(Rect);
}

// Draws into a bitmap of the control's size and copies it over in one step, which avoids flicker.
// DrawValue therefore works from 0,0, and X and Y matter only for the final copy. This lets Paint
// and CMPaintValue share the same code. A control with no width or height draws nothing.
void TGraphicEdit::PaintValue(TCanvas* Canvas, Integer X, Integer Y)
{
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TBitmap Image;
  Image.SetSize(W, H);
  TCanvas* C = Image.Canvas();
  C->Font()->Assign(Font());
  DrawValue(C, Rect(0, 0, W, H));
  if (ShowsFocus()) C->DrawFocusRect(Rect(0, 0, W, H));
  BitBlt(Canvas->Handle(), X, Y, W, H, C->Handle(), 0, 0, SRCCOPY);
}

void TGraphicEdit::Paint() { PaintValue(Canvas(), 0, 0); }

void TGraphicEdit::WMSetText(TMessage& Message)
{
  // SetValue may throw, as TColorEdit does for a text that is no colour. The old value then stays,
  // and neither the owner's Change nor the repaint happens. Texts set by code reach Change just as
  // the user's do.
  SetValue(MessageText(Message));
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->Change();
  Invalidate();
  Message.Result = TRUE;
}

void TGraphicEdit::WMGetText(TMessage& Message) { AnswerGetText(Message, FValue); }

void TGraphicEdit::WMGetTextLength(TMessage& Message) { AnswerGetTextLength(Message, FValue); }

void TGraphicEdit::CMPaintValue(TMessage& Message)
{
  // WParam carries the canvas pointer, and LParam packs X in its low word and Y in its high word.
  // The SmallInt casts keep the sign, so a low word of 0xFFFB means X = -5 and not 65531. Without
  // a canvas the result is left alone; 1 means the value was painted.
  auto* Canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!Canvas) return;
  PaintValue(Canvas, SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam)));
  Message.Result = 1;
}

void TGraphicEdit::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // The names are drawn grey while the control is disabled, so the old picture is stale once the
  // state changes.
  Invalidate();
}

void TGraphicEdit::WMFocusChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // The focus rectangle is part of the painted picture, so it appears or goes only with a repaint.
  Invalidate();
}

// The starting value goes straight into the field, so construction neither parses it nor tells the
// owner of a change.
TColorEdit::TColorEdit(TComponent* AOwner) : TGraphicEdit(AOwner) { SetValueField("clBlack"); }

void TColorEdit::SetValue(const String& Value)
{
  StringToColor(Value);  // a text that is no colour is refused here
  SetValueField(Value);
}

void TColorEdit::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
  TGraphicEdit::DrawValue(Canvas, Rect);
  // Black is set before the try block, so it is what remains when the conversion throws.
  TColor Shown = clBlack;
  try {
    Shown = StringToColor(Value());
  } catch (const EConvertError&) {  // a stored text may name no colour; it shows as black
  }
  // The swatch spans 2 to 24 from the left edge and the name starts at 28, which leaves a gap of
  // 4. In a control 17 high the swatch is 13 high. TBrushStyleEdit and the drop-down rows use the
  // same offsets, so names line up between them.
  DrawSwatch(Canvas, Bounds(Rect.Left + 2, Rect.Top + 2, 22, Rect.Height() - 4), Shown);
  DrawName(Canvas, Rect, Rect.Left + 28, WithoutPrefix(Value(), "cl"), Enabled());
}

TPenStyleEdit::TPenStyleEdit(TComponent* AOwner) : TGraphicEdit(AOwner) { SetValueField("psSolid"); }

void TPenStyleEdit::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
  TGraphicEdit::DrawValue(Canvas, Rect);
  // GetEnumValue answers a negative number for a text that names no pen style; the line is then
  // drawn solid.
  Integer Style = GetEnumValue(TypeInfo<TPenStyle>(), Value());
  Canvas->Pen()->SetColor(clBlack);
  // The width must be 1, since GDI draws dashed and dotted pens of this kind as solid lines when
  // they are wider.
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(Style < 0 ? psSolid : TPenStyle(Style));
  Integer Y = Rect.Top + Rect.Height() / 2;
  Canvas->MoveTo(Rect.Left + 2, Y);
  Canvas->LineTo(Rect.Right - 2, Y);
  Canvas->Pen()->SetStyle(psSolid);
}

TBrushStyleEdit::TBrushStyleEdit(TComponent* AOwner) : TGraphicEdit(AOwner), FBrush(std::make_unique<TBrush>())
{
  FBrush->SetColor(clBlack);
  SetValueField("bsSolid");
}

TBrushStyleEdit::~TBrushStyleEdit() = default;

void TBrushStyleEdit::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
  TGraphicEdit::DrawValue(Canvas, Rect);
  // An unknown style name gives a negative number here and is shown as a solid brush, although the
  // text beside it still shows the name as stored.
  Integer Style = GetEnumValue(TypeInfo<TBrushStyle>(), Value());
  DrawHatch(Canvas, Bounds(Rect.Left + 2, Rect.Top + 2, 22, Rect.Height() - 4),
            Style < 0 ? bsSolid : TBrushStyle(Style));
  DrawName(Canvas, Rect, Rect.Left + 28, WithoutPrefix(Value(), "bs"), Enabled());
}

// Gives the object behind the edited property, or null when the owner is no property editor, has
// no editor attached or edits a property that is not of a class type. The kind is tested before
// GetObjectValue, because only a class property holds an object to fetch.
TObject* TGraphEdit::BoundObject()
{
  auto* Edit = dynamic_cast<TOCCustomPropEditor*>(Owner());
  if (!Edit || !Edit->Editor()) return nullptr;
  PPropInfo Info = Edit->Editor()->GetPropInfo();
  if (!Info || Info->PropType()->Kind != tkClass) return nullptr;
  return Edit->Editor()->GetObjectValue();
}

void TGraphEdit::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
  TGraphic* Graphic = GetGraphic();
  // The background is needed only where it can show through: with no graphic, an empty one or a
  // transparent one. Any other graphic is stretched over the whole rectangle. WMEraseBkgnd tests
  // the same conditions, so change the two together.
  if (!Graphic || Graphic->Empty() || Graphic->Transparent()) TGraphicEdit::DrawValue(Canvas, Rect);
  if (Graphic && !Graphic->Empty()) Canvas->StretchDraw(Rect, Graphic);
}

void TGraphEdit::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
  TGraphic* Graphic = GetGraphic();
  if (Graphic && !Graphic->Empty() && !Graphic->Transparent()) {
    // Claiming the erase as done keeps the background from flashing up before the graphic is
    // drawn.
    Message.Result = 1;  // the graphic covers it
    return;
  }
  InheritedMessage(Message);
}

TGraphic* TPictureEdit::GetGraphic()
{
  // The property holds a picture, which in turn holds the graphic, while TImageEdit below expects
  // the graphic itself. A null or an object of another class ends as null here, and DrawValue then
  // shows only the background.
  auto* Picture = dynamic_cast<TPicture*>(BoundObject());
  return Picture ? Picture->Graphic() : nullptr;
}

TGraphic* TImageEdit::GetGraphic() { return dynamic_cast<TGraphic*>(BoundObject()); }

// ---------------------------------------------------------------------------------------------------
// TCheckEdit

TCheckEdit::TCheckEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle.Include(csNoDesignVisible);
  // Without this style the second press of a fast pair counts as an ordinary press, so two quick
  // clicks toggle twice.
  FControlStyle.Exclude(csDoubleClicks);
  FControlStyle.Exclude(csClickEvents);  // the owner's accelerator clicks it; the mouse toggles on the press
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 17);
}

// The quiet way to set the state: it repaints but does not mark the box modified, call the owner's
// Change or commit. Toggle is the path for user actions. ConfigureEditor and the radio group rely
// on this to set a box without writing to the property.
void TCheckEdit::SetChecked(bool Value)
{
  if (Value == FChecked) return;
  FChecked = Value;
  Invalidate();
}

void TCheckEdit::SetFlat(bool Value)
{
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TCheckEdit::SetScaled(bool Value)
{
  if (Value == FScaled) return;
  FScaled = Value;
  Invalidate();
}

// Used both for painting and for the hit test in MouseDown, so the two cannot drift apart. With a
// height of 17 and a system check size of 15 the box is 15 square and starts 1 pixel down; when
// scaled it is 17 square and starts at the top. The left margin of 2 applies only without an
// owning edit.
TRect TCheckEdit::BoxRect()
{
  const Integer H = Height();
  Integer Size = FScaled ? H : std::min<Integer>(H, GetSystemMetrics(SM_CXMENUCHECK));
  Integer Left = OwnerEdit() ? 0 : 2;
  Integer Top = FScaled ? 0 : (H - Size) / 2;
  return Bounds(Left, Top, Size, Size);
}

void TCheckEdit::PaintTo(TCanvas* Canvas, Integer X, Integer Y)
{
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TBitmap Image;
  Image.SetSize(W, H);
  TCanvas* C = Image.Canvas();
  // The background comes from the brush of the target canvas, so the caller chooses the colour by
  // setting that brush first, as Paint does.
  C->Brush()->Assign(Canvas->Brush());
  C->FillRect(Rect(0, 0, W, H));
  // ButtonKind gives the basic shape, and the state flags are added to it by OR.
  UINT State = ButtonKind();
  if (FChecked) State |= DFCS_CHECKED;
  if (!Enabled()) State |= DFCS_INACTIVE;
  if (FFlat) State |= DFCS_FLAT;
  TRect Box = BoxRect();
  RECT R{Box.Left, Box.Top, Box.Right, Box.Bottom};
  DrawFrameControl(C->Handle(), &R, DFC_BUTTON, State);
  // The caption belongs to the owning edit. Without such an owner only the box is drawn.
  if (TCustomOCEdit* Edit = OwnerEdit()) {
    String Caption = Edit->Caption();
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsClear);
    // The text starts 7 pixels past the width of the box, so a box 15 wide puts it at 22.
    Integer TextX = Box.Width() + 7;
    // An empty caption is measured as "W", so that there is still a line height to centre with.
    TSize Size = C->TextExtent(Caption.empty() ? String("W") : Caption);
    Integer TextY = (H - Size.cy) / 2;
    std::wstring Wide = ToWide(Caption);
    RECT TextRect{TextX, TextY, W, TextY + Size.cy};
    if (Enabled()) {
      DrawTextW(C->Handle(), Wide.c_str(), int(Wide.size()), &TextRect, DT_SINGLELINE | DT_LEFT);
    } else {
      // Disabled text looks engraved: a light copy goes down first, then a dark one shifted a
      // pixel up and left. In the reverse order the light copy would cover the dark one.
      C->Font()->SetColor(clBtnHighlight);
      DrawTextW(C->Handle(), Wide.c_str(), int(Wide.size()), &TextRect, DT_SINGLELINE | DT_LEFT);
      OffsetRect(&TextRect, -1, -1);
      C->Font()->SetColor(clBtnShadow);
      DrawTextW(C->Handle(), Wide.c_str(), int(Wide.size()), &TextRect, DT_SINGLELINE | DT_LEFT);
    }
    C->Brush()->SetStyle(bsSolid);
    if (Edit->ShowFocusRect() && Edit->EditFocused() && !Caption.empty()) {
      TSize Text = C->TextExtent(Caption);
      // The rectangle reaches 2 pixels past the text on both sides but is cut at the control's
      // width, so a long caption does not push its right edge out of view.
      C->DrawFocusRect(Rect(TextX - 2, TextY, std::min(W, TextX + Text.cx + 2), TextY + Text.cy));
    }
  }
  BitBlt(Canvas->Handle(), X, Y, W, H, C->Handle(), 0, 0, SRCCOPY);
}

void TCheckEdit::Paint()
{
  // PaintTo fills the background with this brush, so the colour has to be set before the call.
  Canvas()->Brush()->SetColor(Color());
  PaintTo(Canvas(), 0, 0);
}

// The path of a user's change. A read-only owner stops it before anything is altered. The state
// flips before Change, so a handler that asks for the text gets the new one. CommitText comes
// last, when both FChecked and FModified are up to date for whatever it reads.
void TCheckEdit::Toggle()
{
  TCustomOCEdit* Edit = OwnerEdit();
  if (Edit && Edit->GetReadOnly()) return;
  FChecked = !FChecked;
  if (Edit) Edit->Change();
  Invalidate();
  FModified = true;
  if (Edit) Edit->CommitText();
}

void TCheckEdit::Click() { Toggle(); }

void TCheckEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A press beside the box is ignored unless the whole area counts, which TOCPropCheckBox turns on
  // so that its caption can be clicked too. PtInRect leaves out the right and bottom edges: a box
  // 15 wide from 0 takes X from 0 to 14.
  if (!FWholeArea && !PtInRect(BoxRect(), TPoint{X, Y})) return;
  if (CanFocus()) SetFocus();
  Toggle();
}

void TCheckEdit::KeyDown(Word& Key, TShiftState Shift)
{
  // The inherited call goes first and gets Key by reference. If it clears the key there, the space
  // bar no longer toggles.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    Toggle();
    // Zero marks the key as used up, so it is not handled further.
    Key = 0;
  }
}

void TCheckEdit::WMSetText(TMessage& Message)
{
  String Text = MessageText(Message);
  // Only the first letter counts, in either case: "True" and "t" check the box, while "False",
  // "Yes" and an empty text clear it. A value set this way is not an edit by the user, so the
  // modified flag is reset afterwards.
  SetChecked(!Text.empty() && (Text[0] == 'T' || Text[0] == 't'));
  FModified = false;
  Message.Result = TRUE;
}

void TCheckEdit::WMGetText(TMessage& Message) { AnswerGetText(Message, FChecked ? "True" : "False"); }

// These are the lengths of "True" and "False" as WMGetText returns them; keep the two methods in
// step.
void TCheckEdit::WMGetTextLength(TMessage& Message) { Message.Result = FChecked ? 4 : 5; }

void TCheckEdit::EMGetModify(TMessage& Message) { Message.Result = FModified ? 1 : 0; }

void TCheckEdit::CMPaintValue(TMessage& Message)
{
  auto* Canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!Canvas) return;
  PaintTo(Canvas, SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam)));
  Message.Result = 1;
}

void TCheckEdit::WMFocusChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

// A press on a button that is already on changes and commits nothing. Clearing the other buttons
// of the group is done in TOCPropRadioButton::ApplyText.
void TRadioEdit::Toggle()
{
  if (Checked()) return;  // a radio button cannot be switched off by the user
  TCheckEdit::Toggle();
}

// ---------------------------------------------------------------------------------------------------
// Date and time inner editors

TOCDtEdit::TOCDtEdit(TComponent* AOwner) : TDateTimePicker(AOwner)
{
  SetCtl3D(false);
  SetCalAlignment(dtaRight);
  // The picker's own check box stands for "no value": when it is cleared the text reads as empty,
  // and setting an empty text clears it.
  SetShowCheckbox(true);
}

void TOCDtEdit::SetParent(TWinControl* AParent)
{
  TDateTimePicker::SetParent(AParent);
  // Acts only on the first real parent. The owner's buttons are removed once, so a number set
  // later survives a change of parent, and a null parent does not use up the one chance.
  if (AParent && !FParented) {
    FParented = true;
    if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->SetNumButtons(0);
  }
}

void TOCDtEdit::CreateParams(TCreateParams& Params)
{
  TDateTimePicker::CreateParams(Params);
  // Only the listed picker styles and the tab-stop and disabled bits survive. Everything else,
  // borders included, is dropped, because the picker sits inside the owner's frame.
  constexpr DWORD Kept = DTS_SHOWNONE | DTS_RIGHTALIGN | DTS_TIMEFORMAT | DTS_SHORTDATEFORMAT | DTS_LONGDATEFORMAT;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | (Params.Style & (Kept | WS_TABSTOP | WS_DISABLED));
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TOCDtEdit::CreateWnd()
{
  TDateTimePicker::CreateWnd();
  // The sunken edge is taken off the live window as well. Windows caches the frame, so the new
  // style takes effect only through the SWP_FRAMECHANGED call that follows; its other flags keep
  // size, position, order and activation as they were.
  SetWindowLongW(Handle(), GWL_EXSTYLE, GetWindowLongW(Handle(), GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Has the owner run its size handling now that the picker's window exists.
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->Perform(WM_SIZE, 0, 0);
}

void TOCDtEdit::SetNone() { SetChecked(false); }

void TOCDtEdit::DateTimeChanged(TMessage& Message)
{
  // Set before the inherited call, so that a change handler asking EM_GETMODIFY already gets yes.
  FModifiedFlag = true;
  InheritedMessage(Message);
}

void TOCDtEdit::CNNotify(TMessage& Message)
{
  auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
  // A missing header counts as code 0 and takes the default path. The date change returns at once
  // because DateTimeChanged has already run the inherited handler, which would otherwise run
  // twice. The drop-down codes only record the state that CBGetDroppedState reports.
  switch (Header ? Header->code : 0) {
    case DTN_DATETIMECHANGE: DateTimeChanged(Message); return;
    case DTN_DROPDOWN: FDroppedFlag = true; break;
    case DTN_CLOSEUP: FDroppedFlag = false; break;
    default: break;
  }
  InheritedMessage(Message);
}

void TOCDtEdit::WMSetText(TMessage& Message)
{
  SetDateText(MessageText(Message));
  Message.Result = TRUE;
}

void TOCDtEdit::WMGetText(TMessage& Message) { AnswerGetText(Message, GetDateText()); }

void TOCDtEdit::WMGetTextLength(TMessage& Message) { AnswerGetTextLength(Message, GetDateText()); }

void TOCDtEdit::EMGetModify(TMessage& Message) { Message.Result = FModifiedFlag ? 1 : 0; }

// Answers a combo box message, so a caller can ask the picker for its drop-down state just as it
// would ask a combo box.
void TOCDtEdit::CBGetDroppedState(TMessage& Message) { Message.Result = FDroppedFlag ? 1 : 0; }

String TOCDateEdit::GetDateText() { return Checked() ? DateToStr(Date()) : String(); }

void TOCDateEdit::SetDateText(const String& Value)
{
  if (Value.empty()) {
    SetNone();
    return;
  }
  // The text is parsed before the picker is touched, so a text that fails to convert leaves the
  // old date in place. floor drops any time of day, since the whole part of a TDateTime is the
  // day. The check mark is set last, as GetDateText answers empty without it.
  TDateTime Day = std::floor(StrToDate(Value));
  SetDateTime(Day);
  SetChecked(true);
}

TOCTimeEdit::TOCTimeEdit(TComponent* AOwner) : TOCDtEdit(AOwner) { SetKind(dtkTime); }

String TOCTimeEdit::GetDateText() { return Checked() ? TimeToStr(Time()) : String(); }

void TOCTimeEdit::SetDateText(const String& Value)
{
  if (Value.empty()) {
    SetNone();
    return;
  }
  TDateTime T = StrToTime(Value);
  // Keeps only the fraction of the day: 0.75 stands for 18:00, whatever day came with it.
  SetDateTime(T - std::floor(T));
  SetChecked(true);
}


// ---------------------------------------------------------------------------------------------------
// Drop-down lists of values

TPopupValueBox::TPopupValueBox(TComponent* AOwner) : TPopupListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

void TPopupValueBox::WMSetText(TMessage& Message)
{
  String Text = MessageText(Message);
  // The window must exist first, since both the rows and the text measurement below use it.
  HandleNeeded();
  Items()->BeginUpdate();
  Items()->Clear();
  FillItems();
  Items()->EndUpdate();
  // Looks for the row to select. A match with the incoming text, whatever its case, wins and ends
  // the search; the value last clicked is only a fallback. With the colour list, "clred" selects
  // row 9, while an unknown text after an earlier click on clBlue falls back to row 12. If neither
  // matches, -1 leaves no row selected.
  Integer Selected = -1;
  for (Integer I = 0; I < Items()->Count(); ++I) {
    String Answer = ValueText(I);
    if (!FChosen.empty() && Answer == FChosen && Selected < 0) Selected = I;
    if (SameText(Answer, Text)) {
      Selected = I;
      break;
    }
  }
  SetItemIndex(Selected);
  Integer W = 42;
  if (DisplayNames()) {
    Canvas()->Font()->Assign(Font());
    HDC DC = GetDC(Handle());
    // A window DC starts with the system font, so the list's font is selected for measuring. The
    // old font must go back before the DC is released.
    HGDIOBJ Old = SelectObject(DC, Font()->Handle());
    std::wstring Wide = ToWide(WidestName());
    SIZE Size{};
    GetTextExtentPoint32W(DC, Wide.c_str(), int(Wide.size()), &Size);
    SelectObject(DC, Old);
    ReleaseDC(Handle(), DC);
    W += Size.cx;
  }
  SetWidth(W);
  // Shows between 1 and 7 rows. The 42 colours scroll in a window of 7 rows, and an empty list
  // still keeps the height of one.
  SetClientHeight(ItemHeight() * std::clamp<Integer>(Items()->Count(), 1, 7));
  Message.Result = TRUE;
}

void TPopupValueBox::WMGetText(TMessage& Message)
{
  Integer Index = ItemIndex();
  // With no row selected the index is negative and the answer is an empty text, so ValueText is
  // never asked for a row that is not there.
  AnswerGetText(Message, Index >= 0 ? ValueText(Index) : String());
}

void TPopupValueBox::WMGetTextLength(TMessage& Message)
{
  Integer Index = ItemIndex();
  AnswerGetTextLength(Message, Index >= 0 ? ValueText(Index) : String());
}

void TPopupValueBox::Click()
{
  // Remembered before the inherited click, so click handlers already find it set. The next
  // WM_SETTEXT uses it as the fallback row.
  if (Integer Index = ItemIndex(); Index >= 0) FChosen = ValueText(Index);
  TPopupListBox::Click();
}

void TPopupValueBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState)
{
  TCanvas* C = Canvas();
  C->FillRect(Rect);
  // Kept so that the name is written in the row's own colour, even if DrawSample changes the font.
  TColor TextColor = C->Font()->Color();
  TRect Frame = Rect;
  InflateRect(Frame, -2, -2);
  // Beside a name the sample is 22 wide; without names it fills the row. The maximum keeps it at
  // least 1 pixel wide in a very narrow list.
  Frame.Right = DisplayNames() ? Frame.Left + 22 : std::max(Frame.Left + 1, Rect.Right - 3);
  DrawSample(C, Frame, Index);
  if (DisplayNames()) {
    C->Font()->SetColor(TextColor);
    DrawName(C, Rect, Rect.Left + 28, DisplayName(Index), true);
  }
}

TPopupColorBox::TPopupColorBox(TComponent* AOwner) : TPopupValueBox(AOwner) { SetDisplayNames(true); }

void TPopupColorBox::FillItems()
{
  // The colour number itself is stored in the object slot of the row. It is no pointer to an
  // object, so it must not be followed or freed; DrawSample casts it back.
  for (TColor Color : ListedColors()) Items()->AddObject(ColorToString(Color), reinterpret_cast<TObject*>(intptr_t(Color)));
}

String TPopupColorBox::ValueText(Integer Index) { return Items()->Strings(Index); }

String TPopupColorBox::DisplayName(Integer Index) { return WithoutPrefix(Items()->Strings(Index), "cl"); }

void TPopupColorBox::DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index)
{
  DrawSwatch(Canvas, Frame, TColor(reinterpret_cast<intptr_t>(Items()->Objects(Index))));
}

TPopupPenBox::TPopupPenBox(TComponent* AOwner) : TPopupValueBox(AOwner) {}

void TPopupPenBox::FillItems()
{
  // The range comes from the type information, so a pen style added to the enum appears here
  // without further change. As in the colour list, the object slot holds a number.
  PTypeData Data = GetTypeData(TypeInfo<TPenStyle>());
  for (Int64 I = Data->MinValue; I <= Data->MaxValue; ++I)
    Items()->AddObject(GetEnumName(TypeInfo<TPenStyle>(), Integer(I)), reinterpret_cast<TObject*>(intptr_t(I)));
}

String TPopupPenBox::ValueText(Integer Index) { return Items()->Strings(Index); }

String TPopupPenBox::DisplayName(Integer Index) { return WithoutPrefix(Items()->Strings(Index), "ps"); }

void TPopupPenBox::DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index)
{
  Canvas->Pen()->SetColor(clBlack);
  // Set to 1 for the same reason as in TPenStyleEdit: wider pens would lose their dashes.
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(TPenStyle(reinterpret_cast<intptr_t>(Items()->Objects(Index))));
  Integer Y = Frame.Top + Frame.Height() / 2;
  Canvas->MoveTo(Frame.Left, Y);
  Canvas->LineTo(Frame.Right, Y);
  Canvas->Pen()->SetStyle(psSolid);
}

TPopupBrushBox::TPopupBrushBox(TComponent* AOwner) : TPopupValueBox(AOwner) { SetDisplayNames(true); }

void TPopupBrushBox::FillItems()
{
  for (Integer I = 0; I < Integer(std::size(BrushNames)); ++I)
    Items()->AddObject(BrushNames[I], reinterpret_cast<TObject*>(intptr_t(I)));
}

// The rows hold names without the prefix, so it is added back to give the enum name: "Cross"
// becomes "bsCross", which TBrushStyleEdit can look up.
String TPopupBrushBox::ValueText(Integer Index) { return "bs" + Items()->Strings(Index); }

String TPopupBrushBox::DisplayName(Integer Index) { return Items()->Strings(Index); }

void TPopupBrushBox::DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index)
{
  DrawHatch(Canvas, Frame, TBrushStyle(reinterpret_cast<intptr_t>(Items()->Objects(Index))));
}

// ---------------------------------------------------------------------------------------------------
// TCompList

TCompList::TCompList(TComponent* AOwner) : TCustomOCEdit(AOwner)
{
  SetReadOnly(true);
  // The registration refers to this object, so the destructor has to end it.
  RegisterListener(this);
}

TCompList::~TCompList()
{
  UnregisterListener(this);
  // The root and the selected components outlive this control in the usual case, so their links
  // back to it are cut before it goes.
  if (FRoot) FRoot->RemoveFreeNotification(this);
  for (TComponent* Component : FSelection) Component->RemoveFreeNotification(this);
}

// Gives the rows of the drop-down, or null when the popup is no list box. Here the object slots
// hold real components, which the list does not own.
TStrings* TCompList::Entries()
{
  auto* List = dynamic_cast<TPopupListBox*>(PopupWindow());
  return List ? List->Items() : nullptr;
}

void TCompList::SetRoot(TComponent* Value)
{
  // The old root is released only when it really changes. A second call with the same root just
  // fills the list again, which picks up components added since.
  if (FRoot && FRoot != Value) FRoot->RemoveFreeNotification(this);
  FRoot = Value;
  TStrings* Items = Entries();
  if (Items) Items->Clear();
  if (!Value) {
    // Without a root there is nothing to list, so the text is cleared as well as the rows.
    SetText(String());
    return;
  }
  Value->FreeNotification(this);
  if (!Items) return;
  for (Integer I = 0; I < Value->ComponentCount(); ++I) {
    TComponent* Component = Value->Components(I);
    // Components without a name are left out. Only those directly under the root are listed, and
    // the root itself comes last.
    if (!Component->Name().empty()) Items->AddObject(ComponentDisplayName(Component, ""), Component);
  }
  Items->AddObject(ComponentDisplayName(Value, ""), Value);
}

void TCompList::SetSelection(const TList* List)
{
  // The links to the old selection are cut before the list is cleared, while the pointers are
  // still at hand.
  for (TComponent* Component : FSelection) Component->RemoveFreeNotification(this);
  FSelection.clear();
  if (List)
    for (Integer I = 0; I < List->Count(); ++I)
      if (auto* Component = dynamic_cast<TComponent*>(static_cast<TPersistent*>(List->Items(I)))) {
        // The list stores untyped pointers, so they must be read back as TPersistent, the type
        // they were put in as. Items that are not components are skipped, and a null list simply
        // clears the selection.
        FSelection.push_back(Component);
        Component->FreeNotification(this);
      }
  // A name is shown only for a single component; none or several give an empty text.
  SetText(FSelection.size() == 1 ? ComponentDisplayName(FSelection[0], "") : String());
}

void TCompList::PopupToText()
{
  auto* List = dynamic_cast<TPopupListBox*>(PopupWindow());
  if (List && List->ItemIndex() >= 0) {
    auto* Chosen = static_cast<TComponent*>(List->Items()->Objects(List->ItemIndex()));
    TList Selected;
    // Stored as TPersistent because SetSelection reads it back as that type. SetSelection copies
    // the pointers, so this local list may go out of scope afterwards.
    Selected.Add(static_cast<TPersistent*>(Chosen));
    SetSelection(&Selected);
    SetText(List->Items()->Strings(List->ItemIndex()));
  }
  // Runs even when no row was chosen, so a handler must be ready for an unchanged selection.
  Change();
}

void TCompList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  // A left press anywhere in the box opens or closes the list. The call after it goes straight to
  // TControl and so passes over the mouse handling of the classes in between.
  if (Button == mbLeft) SetDroppedDown(!DroppedDown());
  TControl::MouseDown(Button, Shift, X, Y);
}

void TCompList::EditWndProc(TMessage& Message)
{
  if (Message.Msg == WM_SETFOCUS) return;  // the list never takes the focus
  TCustomOCEdit::EditWndProc(Message);
}

void TCompList::WMSetFocus(TMessage&) {}

void TCompList::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomOCEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // While the owner goes its windows are gone: reading the entries would make them again, parentless.
  if (ComponentState().Contains(csDestroying) || (Owner() && Owner()->ComponentState().Contains(csDestroying))) {
    // In this case only the pointers are dropped; text and rows are left untouched.
    if (AComponent == FRoot) FRoot = nullptr;
    std::erase(FSelection, AComponent);
    return;
  }
  // SetRoot empties the rows and the text too, so the row loop below finds nothing left in that
  // case.
  if (AComponent == FRoot) SetRoot(nullptr);
  // The text is cleared only when the last selected component goes. The length test matters too:
  // removing a component that was not selected leaves the text alone.
  if (std::erase(FSelection, AComponent) > 0 && FSelection.empty()) SetText(String());
  // Runs from the end because Delete moves the later rows down; going forwards would skip the row
  // after each one removed.
  if (TStrings* Items = Entries())
    for (Integer I = Items->Count() - 1; I >= 0; --I)
      if (Items->Objects(I) == AComponent) Items->Delete(I);
}

void TCompList::OCMComponentRenamed(TMessage& Message)
{
  // WParam names the component, with null standing for the root, and LParam points to the new name
  // or is null. If there is no root either, nothing happens.
  auto* Component = reinterpret_cast<TComponent*>(Message.WParam);
  String NewName = Message.LParam ? String(reinterpret_cast<const char*>(Message.LParam)) : String();
  if (!Component) Component = FRoot;
  if (!Component) return;
  String Display = ComponentDisplayName(Component, NewName);
  if (TStrings* Items = Entries())
    for (Integer I = 0; I < Items->Count(); ++I)
      if (Items->Objects(I) == Component) Items->SetStrings(I, Display);
  // The text shows a name only for a single selection, so it is renewed only when that one
  // component was renamed.
  if (FSelection.size() == 1 && FSelection[0] == Component) SetText(Display);
}

// ---------------------------------------------------------------------------------------------------
// The palette controls

TColor TOCColorEdit::SelectedColor() { return StringToColor(GetText()); }

void TOCColorEdit::SetSelectedColor(TColor Value) { SetText(ColorToString(Value)); }

void TOCColorEdit::DblClick()
{
  TCustomOCEdit::DblClick();
  // The property is passed by its published name, so renaming it in the published list means
  // changing it here too.
  EditComponentProperty(this, "SelectedColor");
}

TPenStyle TOCPenStyleEdit::PenStyle()
{
  Integer Style = GetEnumValue(TypeInfo<TPenStyle>(), GetText());
  // Falls back to solid for an unknown text, the same as TPenStyleEdit::DrawValue, so the property
  // agrees with what is drawn. BrushStyle below does likewise.
  return Style < 0 ? psSolid : TPenStyle(Style);
}

void TOCPenStyleEdit::SetPenStyle(TPenStyle Value) { SetText(GetEnumName(TypeInfo<TPenStyle>(), Value)); }

TBrushStyle TOCBrushStyleEdit::BrushStyle()
{
  Integer Style = GetEnumValue(TypeInfo<TBrushStyle>(), GetText());
  return Style < 0 ? bsSolid : TBrushStyle(Style);
}

void TOCBrushStyleEdit::SetBrushStyle(TBrushStyle Value) { SetText(GetEnumName(TypeInfo<TBrushStyle>(), Value)); }

TOCPropCheckBox::TOCPropCheckBox(TComponent* AOwner) : TOCCustomPropEditor(AOwner)
{
  SetBorderStyle(bsNone);
  SetHeight(17);
  SetParentColor(true);
}

void TOCPropCheckBox::SetParent(TWinControl* AParent)
{
  TOCCustomPropEditor::SetParent(AParent);
  // A null parent is skipped, since the control is then being detached. Otherwise a click on the
  // caption counts as well as one on the box.
  if (AParent)
    if (TCheckEdit* Check = CheckEdit()) Check->SetWholeArea(true);
}

bool TOCPropCheckBox::Checked()
{
  // The state lives in the inner check box; while there is none, the answer is false.
  TCheckEdit* Check = CheckEdit();
  return Check && Check->Checked();
}

void TOCPropCheckBox::SetChecked(bool Value) { SetText(Value ? "True" : "False"); }

bool TOCPropCheckBox::Cute()
{
  TCheckEdit* Check = CheckEdit();
  return Check && Check->Flat();
}

void TOCPropCheckBox::SetCute(bool Value)
{
  // Without an inner check box the value is dropped and not kept for later. SetScaled behaves the
  // same way.
  if (TCheckEdit* Check = CheckEdit()) Check->SetFlat(Value);
}

bool TOCPropCheckBox::Scaled()
{
  TCheckEdit* Check = CheckEdit();
  return Check && Check->Scaled();
}

void TOCPropCheckBox::SetScaled(bool Value)
{
  if (TCheckEdit* Check = CheckEdit()) Check->SetScaled(Value);
}

void TOCPropCheckBox::SetCheckedValue(const String& Value)
{
  FCheckedValue = Value;
  // A new comparison value may turn the box on or off, so the state is worked out again from the
  // property.
  ConfigureEditor();
}

void TOCPropCheckBox::SetCheckValCaseSens(bool Value)
{
  FCheckValCaseSens = Value;
  ConfigureEditor();
}

// Sets the box from the property's value. With no checked value given, "True" means checked;
// otherwise the two texts are compared. If the checked value is "Left", then "left" checks the box
// unless case matters, and "Right" clears it. The inner SetChecked is used because it does not
// commit, so reading the property never writes it back.
void TOCPropCheckBox::ConfigureEditor()
{
  TOCCustomPropEditor::ConfigureEditor();
  TCheckEdit* Check = CheckEdit();
  if (!Editor() || !Check) return;
  String Value = Editor()->GetValue();
  bool IsChecked;
  if (FCheckedValue.empty() && Value == "True") IsChecked = true;
  else IsChecked = FCheckValCaseSens ? Value == FCheckedValue : SameText(Value, FCheckedValue);
  Check->SetChecked(IsChecked);
}

void TOCPropCheckBox::ApplyText()
{
  // With no checked value the box edits its property as plain text, and the base class does the
  // writing.
  if (FCheckedValue.empty()) {
    TOCCustomPropEditor::ApplyText();
    return;
  }
  // Clearing a box that has a checked value writes nothing, as there is no value that stands for
  // "off". The property keeps what it had until another value is applied.
  if (!Editor() || !Checked()) return;
  Editor()->SetValue(FCheckedValue);
  AnnounceModified();
}

void TOCPropRadioButton::ApplyText()
{
  TOCPropCheckBox::ApplyText();
  // Only a button that has just been switched on clears the others, and without a parent there is
  // no group.
  if (!Checked() || !Parent()) return;
  // The radio buttons directly on the same parent form one group, whatever property they edit. The
  // inner boxes are cleared with SetChecked, which does not commit, so the others neither write to
  // their properties nor come back into this method.
  for (Integer I = 0; I < Parent()->ControlCount(); ++I)
    if (auto* Other = dynamic_cast<TOCPropRadioButton*>(Parent()->Controls(I)); Other && Other != this)
      if (TCheckEdit* Check = Other->CheckEdit()) Check->SetChecked(false);
}

void TOCPropRadioButton::DblClick()
{
  // A button that is already on ignores the double click.
  if (!Checked()) TOCPropCheckBox::DblClick();
}
