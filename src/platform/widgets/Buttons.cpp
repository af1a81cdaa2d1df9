// The Buttons unit: the glyph painter, TSpeedButton and TBitBtn.
#include "platform/widgets/Buttons.h"

#include <array>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {

// ColorToRGB turns a symbolic colour such as clBtnShadow into its present value; the mask then
// drops the top byte, so the result can be compared with pixels and handed to GDI calls.
COLORREF RGBOf(TColor Color) { return COLORREF(ColorToRGB(Color) & 0xFFFFFF); }

// A pixel counts as ink of a greyed image when it is not the transparent colour and darker than the
// light greys and white a glyph uses for its highlights.
bool IsInk(COLORREF Pixel, COLORREF Transparent)
{
  // CLR_INVALID is what GDI gives for a pixel outside the bitmap or clip region, so such a
  // position leaves no mark in the greyed image.
  if (Pixel == Transparent || Pixel == CLR_INVALID) return false;
  // Weighted brightness from 0 to 255. A grey of 128 gives 128 and is ink; a grey of 192 gives
  // exactly 0xC0 and is not; pure yellow gives (7650 + 15045) / 100 = 226 and is not.
  int Luma = (GetRValue(Pixel) * 30 + GetGValue(Pixel) * 59 + GetBValue(Pixel) * 11) / 100;
  return Luma < 0xC0;
}

// The key colour of the images made here: never a colour a glyph or the system colours draw with.
constexpr TColor KeyColor = clOlive;

// The bitmap comes back filled with KeyColor, so whatever the caller leaves unpainted counts as
// transparent when KeyColor is passed on as the transparent colour. The caller owns the result.
std::unique_ptr<TBitmap> NewImage(Integer Width, Integer Height)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  Bitmap->Canvas()->Brush()->SetColor(KeyColor);
  Bitmap->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return Bitmap;
}

}  // namespace

// Works in two steps: the source is reduced to a mask of ink pixels, then the mask is stamped
// twice in system colours. Source and Dest may belong to one bitmap, as in GetBitBtnGlyph, because
// the source is fully read before the first pixel is written. Dest needs one column and one row
// more than SourceRect, for the shifted highlight.
void DrawGreyedImage(TCanvas* Dest, const TPoint& Pos, TBitmap* Source, const TRect& SourceRect,
                     TColor TransparentColor)
{
  const COLORREF Transparent = RGBOf(TransparentColor);
  const Integer W = SourceRect.Width(), H = SourceRect.Height();
  // One flag per pixel, row by row: pixel (X, Y) is at Y * W + X.
  std::vector<bool> Ink(size_t(W * H));
  TCanvas* From = Source->Canvas();
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      Ink[size_t(Y * W + X)] = IsInk(COLORREF(From->Pixels(SourceRect.Left + X, SourceRect.Top + Y)), Transparent);
  // The highlight one pixel down and right, the shadow over it: the image looks pressed into the face.
  for (auto [Dx, Color] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}})
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        if (Ink[size_t(Y * W + X)]) Dest->SetPixels(Pos.X + X + Dx, Pos.Y + Y + Dx, Color);
}

// ---------------------------------------------------------------------------------------------------
// TButtonGlyph

CORVANE_PUBLISHED(TButtonGlyph, C) {}

TButtonGlyph::TButtonGlyph() : FOriginal(std::make_unique<TBitmap>())
{
  // Catches edits made directly on the bitmap as well as those through SetGlyph, so the cached
  // copies cannot outlive the picture they were made from.
  FOriginal->SetOnChange(Bind<&TButtonGlyph::GlyphChanged>(this));
}

TButtonGlyph::~TButtonGlyph() = default;

// Takes the picture and guesses the number of images from its shape, assuming square images side
// by side: 64 x 16 gives 4 and 36 x 18 gives 2. A picture of 80 x 16 would give 5, which is out of
// range, so the previous NumGlyphs stays; so it does when the width is no multiple of the height.
void TButtonGlyph::SetGlyph(TBitmap* Value)
{
  FOriginal->Assign(Value);  // fires GlyphChanged
  if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    Integer Count = Value->Width() / Value->Height();
    // The range test matters because SetNumGlyphs throws outside 1 to 4. An empty width gives a
    // count of 0 and is skipped here too.
    if (Count >= 1 && Count <= 4) SetNumGlyphs(Count);
  }
}

void TButtonGlyph::SetNumGlyphs(Integer Value)
{
  if (Value < 1 || Value > 4) throw EInvalidOperation(SysConst::SInvalidPropertyValue);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  GlyphChanged(this);
}

// Both derived bitmaps go before the owner is told, so a repaint started by OnChange rebuilds them
// from the new picture.
void TButtonGlyph::GlyphChanged(TObject*)
{
  FGreyed.reset();
  FDrawn.reset();
  OnChange(this);
}

// Size of a single image, not of the whole strip: a 32 x 16 bitmap with two glyphs gives 16 x 16.
// An empty bitmap gives 0 x 0, which Draw treats as having no glyph and DrawImage as nothing to
// paint.
TSize TButtonGlyph::ImageSize() const
{
  if (FOriginal->Empty()) return TSize{0, 0};
  return TSize{FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
}

// Picks the image for State from the strip by using the state's ordinal as index. Where the strip
// has no such image the first one is used, greyed on the fly for bsDisabled. With one glyph,
// bsDisabled therefore draws from FGreyed; with two or more it draws the strip's second image as
// supplied.
void TButtonGlyph::DrawImage(TCanvas* Canvas, const TPoint& Pos, TButtonState State)
{
  TSize Size = ImageSize();
  if (Size.cx <= 0 || Size.cy <= 0) return;
  Integer Index = Integer(State);
  // With three glyphs a stuck button takes index 2; with one or two it falls back to the up image.
  // Four glyphs carry an image of their own for this state, at index 3.
  if (State == bsExclusive && FNumGlyphs < 4) Index = FNumGlyphs >= 3 ? 2 : 0;  // stuck down shows "down"
  // Painting goes through a copy, made once and kept until GlyphChanged drops it, so FOriginal's
  // own canvas is not the one blitted from.
  if (!FDrawn) {
    FDrawn = std::make_unique<TBitmap>();
    FDrawn->Assign(FOriginal.get());
  }
  TBitmap* Source = FDrawn.get();
  // Keeps the 24 colour bits and drops any marker in the high byte, so the value matches real
  // pixels.
  TColor Transparent = TColor(FOriginal->TransparentColor() & 0xFFFFFF);
  if (Index >= FNumGlyphs) {
    Index = 0;
    if (State == bsDisabled) {
      // Built on the first disabled paint and reused. It is one pixel larger each way than the
      // image, since the highlight lies one pixel down and right: a 16 x 16 image needs 17 x 17.
      if (!FGreyed) {
        FGreyed = NewImage(Size.cx + 1, Size.cy + 1);
        DrawGreyedImage(FGreyed->Canvas(), TPoint{0, 0}, FDrawn.get(), TRect(0, 0, Size.cx, Size.cy), Transparent);
      }
      Source = FGreyed.get();
      // FGreyed was filled by NewImage, so its background is KeyColor and no longer the glyph's
      // own transparent colour.
      Transparent = KeyColor;
    }
  }
  const Integer Width = Source == FGreyed.get() ? Size.cx + 1 : Size.cx;
  const Integer Height = Source == FGreyed.get() ? Size.cy + 1 : Size.cy;
  // Source and destination sizes are equal, so nothing is stretched. Index * Size.cx is the left
  // edge of the chosen image: index 2 of 16-pixel images starts at 32. For FGreyed the index is 0
  // by now.
  TransparentBlt(Canvas->Handle(), Pos.X, Pos.Y, Width, Height, Source->Canvas()->Handle(), Index * Size.cx, 0,
                 Width, Height, RGBOf(Transparent));
}

// A disabled caption is drawn twice, first in the highlight colour one pixel down and right, then
// in the shadow colour at its own place, to match the look DrawGreyedImage gives a glyph. The
// order matters: the shadow has to end on top.
void TButtonGlyph::DrawCaption(TCanvas* Canvas, const String& Caption, const TRect& Bounds, TButtonState State)
{
  std::wstring Wide = ToWide(Caption);
  HDC DC = Canvas->Handle();
  SetBkMode(DC, TRANSPARENT);
  RECT R{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
  // DT_VCENTER works only together with DT_SINGLELINE. Without DT_NOPREFIX an ampersand underlines
  // the next letter, and Draw measures the text under the same rule.
  const UINT Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (State == bsDisabled) {
    OffsetRect(&R, 1, 1);
    SetTextColor(DC, RGBOf(clBtnHighlight));
    DrawTextW(DC, Wide.c_str(), int(Wide.size()), &R, Flags);
    OffsetRect(&R, -1, -1);
    SetTextColor(DC, RGBOf(clBtnShadow));
  } else {
    SetTextColor(DC, RGBOf(Canvas->Font()->Color()));
  }
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &R, Flags);
}

// Lays out glyph and caption inside Client, paints both and returns the caption's rectangle, which
// has no size when Caption is empty. Layout is computed from zero and moved by Client's corner and
// Offset at the end, so a pressed button shifts both parts by the same pixel. A Margin or Spacing
// of -1 means that the gap is to be worked out here.
TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
                         TButtonLayout Layout, Integer Margin, Integer Spacing, TButtonState State)
{
  TSize Text{0, 0};
  if (!Caption.empty()) {
    std::wstring Wide = ToWide(Caption);
    RECT R{0, 0, Client.Width(), 0};
    // DT_CALCRECT measures without drawing and writes the size into R.
    DrawTextW(Canvas->Handle(), Wide.c_str(), int(Wide.size()), &R, DT_CALCRECT | DT_SINGLELINE);
    Text = TSize{R.right - R.left, R.bottom - R.top};
  }
  TSize Glyph = ImageSize();
  // Reading the glyph's pixels through its canvas is no change of the glyph.
  TNotifyEvent Notify = FOriginal->OnChange();
  // Were a change reported while painting, GlyphChanged would drop FDrawn while DrawImage is using
  // it and invalidate the button from inside its own paint; TBitBtn would also mark the glyph as
  // the user's.
  FOriginal->SetOnChange(TNotifyEvent());
  // The destructor puts the handler back on every way out, an exception included.
  struct TRestore {
    TBitmap* Bitmap;
    TNotifyEvent Notify;
    ~TRestore() { Bitmap->SetOnChange(Notify); }
  } Restore{FOriginal.get(), Notify};
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  const Integer Room = Horizontal ? Client.Width() : Client.Height();
  const Integer G = Horizontal ? Glyph.cx : Glyph.cy;
  const Integer T = Horizontal ? Text.cx : Text.cy;
  // With only one part there is nothing to space. This also turns a Spacing of -1 into 0, so a
  // lone glyph is centred below instead of placed at a third of the free room: Room 23 and G 16
  // give (23 - 16 + 1) / 2 = 4.
  if (G == 0 || T == 0) Spacing = 0;
  if (Margin == -1) {
    if (Spacing == -1) {
      // Three equal gaps. Room 100, G 16 and T 30 leave 54, so each gap is 18: glyph at 18 to 34,
      // text at 52 to 82, and 18 remain.
      Margin = (Room - G - T) / 3;
      Spacing = Margin;
    } else {
      // Glyph, spacing and text are centred as one block, an odd pixel going in front. Room 100, G
      // 16, Spacing 4 and T 30 give 51 / 2 = 25: glyph at 25, text at 45.
      Margin = (Room - G - Spacing - T + 1) / 2;
    }
  } else if (Spacing == -1) {
    // The margin is fixed, so the text is centred in what remains beyond the glyph. Room 100,
    // Margin 5, G 16 and T 30 give 49 / 2 = 24: glyph at 5, text at 45.
    Spacing = (Room - Margin - G - T) / 2;
  }
  // Along the layout's axis the glyph comes first from its side; across it both are centred.
  TPoint GlyphPos, TextPos;
  Integer GlyphAt = Margin, TextAt = Margin + G + Spacing;
  if (Layout == blGlyphRight || Layout == blGlyphBottom) {
    // Mirrored layouts measure from the far side. With the numbers 100, 5, 16, 24 and 30 the glyph
    // starts at 79 and the text at 79 - 24 - 30 = 25.
    GlyphAt = Room - Margin - G;
    TextAt = GlyphAt - Spacing - T;
  }
  if (Horizontal) {
    GlyphPos = TPoint{GlyphAt, (Client.Height() - Glyph.cy + 1) / 2};
    TextPos = TPoint{TextAt, (Client.Height() - Text.cy + 1) / 2};
  } else {
    GlyphPos = TPoint{(Client.Width() - Glyph.cx + 1) / 2, GlyphAt};
    TextPos = TPoint{(Client.Width() - Text.cx + 1) / 2, TextAt};
  }
  const Integer Dx = Client.Left + Offset.X, Dy = Client.Top + Offset.Y;
  DrawImage(Canvas, TPoint{GlyphPos.X + Dx, GlyphPos.Y + Dy}, State);
  TRect TextBounds = Bounds(TextPos.X + Dx, TextPos.Y + Dy, Text.cx, Text.cy);
  if (!Caption.empty()) DrawCaption(Canvas, Caption, TextBounds, State);
  return TextBounds;
}

// ---------------------------------------------------------------------------------------------------
// TSpeedButton

CORVANE_PUBLISHED(TSpeedButton, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Publish("Constraints");
  // Listed ahead of Down, because SetDown turns true into false while the group index is 0.
  C.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  C.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  C.Publish("Caption");
  C.Publish("Enabled");
  C.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  C.Publish("Font");
  C.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  C.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  C.Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
  C.Property<Named::TNumGlyphs>("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ParentBiDiMode");
  C.Property("PopupMenu", &TSpeedButton::PopupMenu, &TSpeedButton::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");

  C.Message(WM_LBUTTONDBLCLK, &TSpeedButton::WMLButtonDblClk);
  C.Message(CM_BUTTONPRESSED, &TSpeedButton::CMButtonPressed);
  C.Message(CM_ENABLEDCHANGED, &TSpeedButton::CMEnabledChanged);
  C.Message(CM_TEXTCHANGED, &TSpeedButton::CMTextChanged);
  C.Message(CM_FONTCHANGED, &TSpeedButton::CMFontChanged);
  C.Message(CM_MOUSEENTER, &TSpeedButton::CMMouseEnter);
  C.Message(CM_MOUSELEAVE, &TSpeedButton::CMMouseLeave);
  C.Message(CM_SYSCOLORCHANGE, &TSpeedButton::CMSysColorChange);
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
  // No csClickEvents: the button decides itself when a release is a click.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
  FGlyph.OnChange = Bind<&TSpeedButton::GlyphChanged>(this);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Loaded()
{
  TGraphicControl::Loaded();
  // The properties may have arrived in any combination, so the drawn state is derived afresh:
  // disabled wins over down, and down over up.
  FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
}

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

// Brings FState into line with Enabled before drawing, then paints frame, checked face and finally
// glyph with caption. Frame drawing shrinks R, and what is left of it becomes the face that
// FGlyph.Draw lays out in.
void TSpeedButton::Paint()
{
  if (!Enabled()) {
    FState = bsDisabled;
    // Disabling the button in the middle of a press cancels it: MouseUp does nothing without
    // FDragging, so no click follows.
    FDragging = false;
  } else if (FState == bsDisabled) {
    // The button has been enabled again since the last paint; its look is recovered from FDown.
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TCanvas* Canvas = this->Canvas();
  Canvas->SetFont(Font());
  const bool Pressed = FState == bsDown || FState == bsExclusive;
  HDC DC = Canvas->Handle();
  RECT R{0, 0, Width(), Height()};
  if (!FFlat) {
    DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pressed ? DFCS_PUSHED : 0));
  } else {
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(TRect(R.left, R.top, R.right, R.bottom));
    const bool Designing = ComponentState().Contains(csDesigning);
    // A flat button has an edge only while pressed, under the mouse, or in the designer, where it
    // could not be seen otherwise.
    if (Pressed || (FMouseInControl && FState != bsDisabled) || Designing)
      DrawEdge(DC, &R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // Done with or without an edge, so the glyph does not move when the mouse enters or leaves.
    InflateRect(&R, -1, -1);
  }
  TRect Face(R.left, R.top, R.right, R.bottom);
  // A flat stuck button under the mouse keeps its plain face, which sets it apart from one the
  // mouse is not over.
  if (FState == bsExclusive && (!FFlat || !FMouseInControl)) {
    // A button stuck down shows a checked face, as the toolbars do.
    WORD Pattern[8];
    // Alternate rows of 10101010 and 01010101 make a one-pixel chequerboard. Each row is a WORD
    // because CreateBitmap expects rows aligned to 16 bits, though only 8 are used.
    for (int I = 0; I < 8; ++I) Pattern[I] = (I % 2) ? 0x55 : 0xAA;
    HBITMAP Bits = CreateBitmap(8, 8, 1, 1, Pattern);
    HBRUSH Brush = CreatePatternBrush(Bits);
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // which are put back after the fill.
    COLORREF OldText = SetTextColor(DC, RGBOf(clBtnFace));
    COLORREF OldBack = SetBkColor(DC, RGBOf(clBtnHighlight));
    FillRect(DC, &R, Brush);
    SetTextColor(DC, OldText);
    SetBkColor(DC, OldBack);
    DeleteObject(Brush);
    DeleteObject(Bits);
  }
  TPoint Offset = Pressed ? TPoint{1, 1} : TPoint{0, 0};
  FGlyph.Draw(Canvas, Face, Offset, Caption(), FLayout, FMargin, FSpacing, FState);
}

// Starts a press. The inherited call runs first, so Enabled is tested after it and a button
// disabled by then does not go down. FDragging ties the press to the later MouseMove and MouseUp.
void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button already stuck down keeps its look, yet the press is still tracked, so that MouseUp
  // can let it up.
  if (!FDown) {
    FState = bsDown;
    Repaint();
  }
  FDragging = true;
}

// While the left button is held the look follows the mouse: down inside the client area, up
// outside it. A stuck button stays bsExclusive in both places. It repaints only when the state
// changes, not on each move.
void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  TButtonState NewState = FDown ? bsExclusive : bsUp;
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight()) NewState = FDown ? bsExclusive : bsDown;
  if (NewState == FState) return;
  FState = NewState;
  Repaint();
}

// Ends the press and decides whether it was a click. Grouped buttons toggle, others spring back,
// and a release outside only restores the look.
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool Inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  // CMMouseLeave ignores the mouse while dragging, so the flag is brought up to date here;
  // otherwise a flat button released outside would keep its raised edge.
  FMouseInControl = Inside;
  if (FGroupIndex == 0) {
    FState = bsUp;
    Repaint();
  } else if (Inside) {
    SetDown(!FDown);  // refused for the down button of a group that does not AllowAllUp
    // SetDown may have refused or forced another value, so the look is taken from FDown and not
    // from what was asked for.
    FState = FDown ? bsExclusive : bsUp;
    Repaint();
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Repaint();
  }
  // Last, so that an OnClick handler already sees the new Down value.
  if (Inside) Click();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

// Tells the parent's controls of this button's state; CMButtonPressed in each TSpeedButton
// answers. WParam carries the group and LParam the sender. Without a group or a parent there is
// nobody to tell.
void TSpeedButton::UpdateExclusive()
{
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage Message{CM_BUTTONPRESSED, WPARAM(FGroupIndex), LPARAM(this), 0};
  Parent()->Broadcast(Message);
}

// Down needs a group: with GroupIndex 0 the value is forced to false. Only going down is
// broadcast, as letting a button up changes nothing for its siblings.
void TSpeedButton::SetDown(bool Value)
{
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Value differs from FDown here, so this is a request to come up. Without AllowAllUp it is
  // ignored, since the group would be left with no button down.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  // Siblings copy the value in CMButtonPressed by writing the field directly, so one broadcast is
  // enough and they do not broadcast in turn.
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(Integer Value)
{
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // Joining a group while down brings up the button that was down there, and the group takes over
  // this button's AllowAllUp.
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value)
{
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(Integer Value)
{
  // -1 is the lowest legal value and asks TButtonGlyph::Draw to work the margin out.
  if (Value < -1) throw EInvalidOperation(SysConst::SInvalidPropertyValue);
  if (Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value)
{
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::WMLButtonDblClk(TWMMouse& Message)
{
  InheritedMessage(Message);
  // Two quick clicks on a button that is not stuck down count as separate presses and do not reach
  // DblClick from here.
  if (FDown) DblClick();
}

// Another button of the parent went down: with the same GroupIndex this one comes up, and takes the
// group's AllowAllUp.
void TSpeedButton::CMButtonPressed(TMessage& Message)
{
  if (Integer(Message.WParam) != FGroupIndex) return;
  // Cast without a check: whoever sends CM_BUTTONPRESSED must put a TSpeedButton pointer in
  // LParam.
  auto* Sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
  if (Sender == this) return;
  if (Sender->Down() && FDown) {
    // Written directly because SetDown(false) would refuse in a group without AllowAllUp.
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  FAllowAllUp = Sender->AllowAllUp();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // FState is left alone; the next Paint moves it into or out of bsDisabled.
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage&) { Invalidate(); }

void TSpeedButton::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

void TSpeedButton::CMMouseEnter(TMessage& Message)
{
  InheritedMessage(Message);
  if (!FFlat || FMouseInControl || !Enabled()) return;
  FMouseInControl = true;
  Repaint();
}

void TSpeedButton::CMMouseLeave(TMessage& Message)
{
  InheritedMessage(Message);
  // During a drag the button has the mouse captured, and MouseUp settles the flag when it ends.
  if (!FFlat || !FMouseInControl || FDragging) return;
  FMouseInControl = false;
  Invalidate();
}

void TSpeedButton::CMSysColorChange(TMessage&)
{
  // The greyed image has the highlight and shadow colours painted into it, so it goes stale when
  // the system colours change.
  FGlyph.SysColorsChanged();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Stock kinds

namespace {

struct TKindInfo {
  const char* Caption;
  TModalResult ModalResult;
};

// Indexed by the ordinal of TBitBtnKind, so the order must follow that enumeration. A new kind
// needs an entry here, a larger Glyphs array in GetBitBtnGlyph and a case in DrawKindImage.
// bkClose has mrNone because TBitBtn::Click closes the form itself.
constexpr std::array<TKindInfo, 11> Kinds{{
    {"", mrNone},
    {"OK", mrOk},
    {"Cancel", mrCancel},
    {"&Help", mrNone},
    {"&Yes", mrYes},
    {"&No", mrNo},
    {"&Close", mrNone},
    {"Abort", mrAbort},
    {"&Retry", mrRetry},
    {"&Ignore", mrIgnore},
    {"&All", mrAll},
}};

void Pen(TCanvas* C, TColor Color, Integer Width)
{
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(Width);
}

void Line(TCanvas* C, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

// X and Y are the top left corner of a tick 11 wide and 9 high: Check(C, 3, 4, ...) runs through
// (3, 9), (7, 13) and (14, 4), the pen adding its width around that.
void Check(TCanvas* C, Integer X, Integer Y, TColor Color)
{
  Pen(C, Color, 3);
  const TPoint Points[] = {{X, Y + 5}, {X + 4, Y + 9}, {X + 11, Y}};
  C->Polyline(Points);
}

void Arrow(TCanvas* C, std::initializer_list<TPoint> Head, TColor Color)
{
  Pen(C, Color, 1);
  C->Brush()->SetColor(Color);
  C->Polygon(std::span<const TPoint>(Head.begin(), Head.size()));
}

// The up image of a kind, 18 x 18 pixels at the canvas's origin, on the key colour.
void DrawKindImage(TCanvas* C, TBitBtnKind Kind)
{
  C->Brush()->SetStyle(bsSolid);
  switch (Kind) {
    case bkOK:
    case bkYes: Check(C, 3, 4, clGreen); break;
    case bkAll:
      Check(C, 1, 2, clGreen);
      Check(C, 5, 7, clGreen);
      break;
    case bkCancel:
      Pen(C, clRed, 3);
      Line(C, 4, 4, 14, 14);
      Line(C, 13, 4, 3, 14);
      break;
    case bkNo:
      Pen(C, clRed, 2);
      // A clear brush leaves the inside of the circle in the key colour, so the button's face
      // shows through it.
      C->Brush()->SetStyle(bsClear);
      C->Ellipse(2, 2, 16, 16);
      Line(C, 5, 12, 13, 4);
      break;
    case bkAbort:
      Pen(C, clMaroon, 1);
      C->Brush()->SetColor(clRed);
      C->Ellipse(1, 1, 17, 17);
      Pen(C, clWhite, 2);
      Line(C, 6, 6, 12, 12);
      Line(C, 11, 6, 5, 12);
      break;
    case bkHelp: {
      C->Font()->SetName("Arial");
      C->Font()->SetHeight(-17);
      C->Font()->SetStyle(TFontStyles{fsBold});
      C->Font()->SetColor(clNavy);
      // Keeps TextOut from filling a box behind the question mark, which would cover the key
      // colour.
      C->Brush()->SetStyle(bsClear);
      TSize Size = C->TextExtent("?");
      C->TextOut((18 - Size.cx) / 2, (18 - Size.cy) / 2, "?");
      break;
    }
    case bkClose:
      Pen(C, clBlack, 1);
      C->Brush()->SetColor(clTeal);
      C->Rectangle(4, 1, 14, 17);
      C->Brush()->SetColor(clYellow);
      C->Rectangle(10, 8, 12, 10);
      break;
    case bkRetry:
      Pen(C, clGreen, 2);
      C->Arc(3, 3, 15, 15, 15, 9, 13, 4);
      Arrow(C, {{10, 1}, {16, 4}, {10, 8}}, clGreen);
      break;
    case bkIgnore:
      C->Brush()->SetColor(clRed);
      Pen(C, clMaroon, 1);
      C->Rectangle(8, 8, 11, 17);
      Pen(C, clBlue, 2);
      // GDI draws arcs counterclockwise by default: from the right end over the top to the left
      // end. The arrow head sits at the right end and points down.
      C->Arc(2, 3, 16, 19, 16, 11, 2, 11);
      Arrow(C, {{12, 10}, {17, 10}, {15, 14}}, clBlue);
      break;
    case bkCustom: break;
  }
}

}  // namespace

String BitBtnCaption(TBitBtnKind Kind) { return Kinds[size_t(Kind)].Caption; }
TModalResult BitBtnModalResult(TBitBtnKind Kind) { return Kinds[size_t(Kind)].ModalResult; }

// Makes the glyph of a kind on first use and keeps it for the life of the program. The static
// array owns the bitmap, so callers must not free it. bkCustom has no stock image and gives null.
TBitmap* GetBitBtnGlyph(TBitBtnKind Kind)
{
  static std::array<std::unique_ptr<TBitmap>, 11> Glyphs;
  if (Kind == bkCustom) return nullptr;
  std::unique_ptr<TBitmap>& Glyph = Glyphs[size_t(Kind)];
  if (!Glyph) {
    // Two 18 x 18 images side by side, up and disabled; SetGlyph reads the 36 x 18 shape as
    // NumGlyphs 2.
    Glyph = NewImage(36, 18);
    DrawKindImage(Glyph->Canvas(), Kind);
    // The last row and column of the up image are left out so that the shifted highlight fits: its
    // furthest column is 18 + 16 + 1 = 35, the last one of the bitmap.
    DrawGreyedImage(Glyph->Canvas(), TPoint{18, 0}, Glyph.get(), TRect(0, 0, 17, 17), KeyColor);
  }
  return Glyph.get();
}

// ---------------------------------------------------------------------------------------------------
// TBitBtn

CORVANE_PUBLISHED(TBitBtn, C)
{
  C.Redeclare("Cancel").Stored(&TBitBtn::IsCustom);
  C.Redeclare("Caption").Stored(&TBitBtn::IsCustomCaption);
  C.Redeclare("Default").Stored(&TBitBtn::IsCustom);
  C.Redeclare("ModalResult").Stored(&TBitBtn::IsCustom);
  C.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph).Stored(&TBitBtn::IsCustom);
  C.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
  C.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  C.Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
  C.Property<Named::TNumGlyphs>("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs)
      .Default(1)
      .Stored(&TBitBtn::IsCustom);
  C.Property("Style", &TBitBtn::Style, &TBitBtn::SetStyle).Default(bsAutoDetect);
  C.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);

  C.Message(CN_DRAWITEM, &TBitBtn::CNDrawItem);
  C.Message(CN_MEASUREITEM, &TBitBtn::CNMeasureItem);
  C.Message(WM_LBUTTONDBLCLK, &TBitBtn::WMLButtonDblClk);
  C.Message(CM_ENABLEDCHANGED, &TBitBtn::CMEnabledChanged);
  C.Message(CM_FONTCHANGED, &TBitBtn::CMFontChanged);
  C.Message(CM_SYSCOLORCHANGE, &TBitBtn::CMSysColorChange);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner)
{
  FGlyph.OnChange = Bind<&TBitBtn::GlyphChanged>(this);
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::CreateParams(TCreateParams& Params)
{
  TButton::CreateParams(Params);
  // The button type is a number in the low bits, not a set of flags, so the old type is cleared
  // before BS_OWNERDRAW goes in. With it Windows asks for the painting, which arrives in
  // CNDrawItem.
  Params.Style = (Params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

// The owner draws the default frame: the window's style stays BS_OWNERDRAW.
void TBitBtn::SetButtonStyle(bool) { Invalidate(); }

void TBitBtn::GlyphChanged(TObject*)
{
  // A glyph changed in place (Glyph->LoadFromFile) is the user's too: it must be stored.
  if (!FSettingKind) FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value)
{
  FGlyph.SetGlyph(Value);
  FModifiedGlyph = true;
}

// Not a plain getter: it checks that the button still matches its stock kind and, if not, resets
// FKind to bkCustom for good. A bkOK button whose ModalResult was changed turns custom at the next
// call, and putting the old value back afterwards does not restore the kind.
TBitBtnKind TBitBtn::Kind() const
{
  if (FKind != bkCustom) {
    const bool DefaultKind = FKind == bkOK || FKind == bkYes;
    const bool CancelKind = FKind == bkCancel || FKind == bkNo;
    if (DefaultKind != Default() || CancelKind != Cancel() || ModalResult() != BitBtnModalResult(FKind) ||
        FModifiedGlyph)
      FKind = bkCustom;
  }
  return FKind;
}

// Applies what belongs to a stock kind: Default, Cancel, caption, modal result and glyph. Setting
// bkCustom changes only the kind and leaves the rest as it is.
void TBitBtn::SetKind(TBitBtnKind Value)
{
  if (Value == FKind) return;
  if (Value != bkCustom) {
    // Set for each stock kind, also to false, so a change from bkOK to bkCancel clears Default.
    // The two tests must agree with those in Kind(), or the new kind would turn custom when read.
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // A form read sets the kind after its caption: a caption of its own stays.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(BitBtnCaption(Value));
    SetModalResult(BitBtnModalResult(Value));
    // Holds GlyphChanged back from marking the stock glyph as the user's; the scope guard clears
    // the flag even if setting the glyph throws.
    FSettingKind = true;
    {
      TScopeExit Finally([&] { FSettingKind = false; });
      FGlyph.SetGlyph(GetBitBtnGlyph(Value));
      FGlyph.SetNumGlyphs(2);
    }
    // Forgets an earlier glyph of the user's, now replaced; left set, it would make Kind() answer
    // bkCustom.
    FModifiedGlyph = false;
  }
  FKind = Value;
  Invalidate();
}

// Goes through Kind(), so a button that no longer matches its stock kind is compared with the
// bkCustom entry.
bool TBitBtn::IsCustomCaption() { return Caption() != BitBtnCaption(Kind()); }

void TBitBtn::SetLayout(TButtonLayout Value)
{
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(Integer Value)
{
  if (Value < -1) throw EInvalidOperation(SysConst::SInvalidPropertyValue);
  if (Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value)
{
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TBitBtn::SetStyle(TButtonStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TBitBtn::Click()
{
  // Close closes the form instead of clicking (no OnClick, as the class library does); without a form
  // it is a plain button.
  if (Kind() == bkClose)
    if (TCustomForm* Form = GetParentForm(this)) {
      Form->Close();
      return;
    }
  TButton::Click();
}

void TBitBtn::CNMeasureItem(TWMMeasureItem& Message)
{
  Message.MeasureItemStruct->itemWidth = UINT(Width());
  Message.MeasureItemStruct->itemHeight = UINT(Height());
  Message.Result = 1;
}

void TBitBtn::CNDrawItem(TWMDrawItem& Message)
{
  DrawItem(*Message.DrawItemStruct);
  Message.Result = 1;
}

// Paints the whole button from the state Windows hands over, working inwards: black frame, then
// face, then glyph and caption, then the focus rectangle. Each frame shrinks R, so the next part
// lies inside it.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item)
{
  TCanvas Canvas;
  // The DC is lent for the length of the message; the canvas only borrows it.
  Canvas.SetHandle(Item.hDC);
  Canvas.SetFont(Font());
  const bool IsDown = (Item.itemState & ODS_SELECTED) != 0;
  const bool IsDefault = Active();
  const bool Win31 = FStyle == bsWin31;
  HDC DC = Canvas.Handle();
  RECT R = Item.rcItem;
  if (IsDefault || IsDown) {
    // The default button's black frame.
    FrameRect(DC, &R, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&R, -1, -1);
  }
  if (IsDown && !Win31) {
    // Pushed, the face goes flat inside a shadow line.
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&R, -1, -1);
    FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    // A pressed button comes here only with bsWin31 and gets the sunken frame. DFCS_ADJUSTRECT
    // shrinks R to the area inside the frame.
    DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (IsDown ? DFCS_PUSHED : 0));
  }
  TRect Face(R.left, R.top, R.right, R.bottom);
  TButtonState State = !Enabled() ? bsDisabled : IsDown ? bsDown : bsUp;
  TPoint Offset = IsDown ? TPoint{1, 1} : TPoint{0, 0};
  FGlyph.Draw(&Canvas, Face, Offset, Caption(), FLayout, FMargin, FSpacing, State);
  if ((Item.itemState & ODS_FOCUS) != 0) {
    // Measured from the item's full rectangle and not from R, so it stays put when a press or the
    // default frame changes R. An item of 75 x 25 gives 4, 4 to 71, 21.
    RECT Focus{Item.rcItem.left + 4, Item.rcItem.top + 4, Item.rcItem.right - 4, Item.rcItem.bottom - 4};
    // Drawing the caption leaves its own text colour in the DC; the focus rectangle is drawn with
    // known colours instead.
    SetTextColor(DC, RGBOf(clWindowText));
    SetBkColor(DC, RGBOf(clBtnFace));
    DrawFocusRect(DC, &Focus);
  }
  // Lets go of the borrowed DC before Canvas is destroyed.
  Canvas.SetHandle(nullptr);
}

// A double click on a button drawn by its owner would be BN_DOUBLECLICKED: it is taken as a second press.
void TBitBtn::WMLButtonDblClk(TWMMouse& Message)
{
  TMessage Raw;
  // Copies the message as raw bytes, which relies on TWMMouse and TMessage having the same layout
  // and size.
  std::memcpy(&Raw, &Message, sizeof Raw);
  Raw.Msg = WM_LBUTTONDOWN;
  // Hands the altered copy to the default handling, so the second press of a fast pair goes down
  // like the first. The result is copied back because the caller looks at Message, not at Raw.
  DefaultHandler(Raw);
  Message.Result = Raw.Result;
}

void TBitBtn::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // No state needs correcting here, as DrawItem reads Enabled on each paint.
  Invalidate();
}

void TBitBtn::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

void TBitBtn::CMSysColorChange(TMessage& Message)
{
  FGlyph.SysColorsChanged();
  InheritedMessage(Message);
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------

void RegisterButtons()
{
  // Makes repeated calls harmless. Testing one class is enough here because both are registered
  // together.
  if (GetClass("TBitBtn")) return;
  RegisterClasses({TBitBtn::StaticClass(), TSpeedButton::StaticClass()});
}
