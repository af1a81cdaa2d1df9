#pragma once
// The class library's Buttons unit: the speed button (a graphic control that can stay down, one of a group
// at a time), the bitmap button (an owner-drawn TButton with a glyph and stock kinds), and the glyph
// painter both use. Windows only.
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);
CORVANE_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive);
CORVANE_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew);
CORVANE_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll);

namespace Named {
// The class library's 1..4: how many images the glyph bitmap holds side by side.
CORVANE_NAMED_TYPE(TNumGlyphs, Integer);
}  // namespace Named

// The glyph and caption of a button. The glyph bitmap holds NumGlyphs images of equal width side by side,
// one for each state in TButtonState's order; a state without its own image shows the first one, greyed
// for bsDisabled. The bitmap's bottom-left pixel is the transparent colour.
class TButtonGlyph : public TObject {
  CORVANE_CLASS(TButtonGlyph, TObject, "Buttons")
public:
  TButtonGlyph();
  ~TButtonGlyph() override;
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  TBitmap* Glyph() const { return FOriginal.get(); }
  // Takes a copy of Value; a bitmap whose width is 2 to 4 times its height sets NumGlyphs to that number.
  void SetGlyph(TBitmap* Value);
  Integer NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(Integer Value);  // 1 to 4; "Invalid property value" otherwise
  // The greyed image is made again in the new system colours.
  void SysColorsChanged() { FGreyed.reset(); }
  // Told of every change of the glyph or of NumGlyphs.
  TNotifyEvent OnChange;

  // Paints the glyph and Caption (in the canvas's font) in Client, placed by Layout, Margin (-1: centred)
  // and Spacing (-1: the free space shared out evenly), moved by Offset; gives the caption's rectangle.
  TRect Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
             TButtonLayout Layout, Integer Margin, Integer Spacing, TButtonState State);

private:
  void GlyphChanged(TObject* Sender);
  TSize ImageSize() const;
  void DrawImage(TCanvas* Canvas, const TPoint& Pos, TButtonState State);
  void DrawCaption(TCanvas* Canvas, const String& Caption, const TRect& Bounds, TButtonState State);

  std::unique_ptr<TBitmap> FOriginal;
  std::unique_ptr<TBitmap> FGreyed;  // the first image greyed, made when first needed
  // A copy of the glyph to draw from: drawing through a canvas counts as changing a bitmap, and the glyph
  // keeps the image it was given (written back as it was read).
  std::unique_ptr<TBitmap> FDrawn;
  Integer FNumGlyphs = 1;
};

// Paints Rect as a disabled image of Source's rectangle SourceRect: its dark pixels (not TransparentColor)
// embossed in the button shadow and highlight colours. For the glyph painter and the stock glyphs.
void DrawGreyedImage(TCanvas* Dest, const TPoint& Pos, TBitmap* Source, const TRect& SourceRect,
                     TColor TransparentColor);

// ---------------------------------------------------------------------------------------------------
// TSpeedButton

// A button without a window. With GroupIndex 0 it springs back up after each click; otherwise a click
// puts it down and keeps it so, and putting one button of a GroupIndex down raises the other buttons of
// the same parent with that GroupIndex; with AllowAllUp (shared by the group) a click on the button that
// is down raises it. The mouse is captured while the button is held; the click comes on release inside.
// A Flat button shows its edge only while the mouse is over it.
class TSpeedButton : public TGraphicControl {
  CORVANE_CLASS(TSpeedButton, TGraphicControl, "Buttons")
public:
  using CorvaneOwner = TComponent;
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Down() const { return FDown; }
  // Ignored without a GroupIndex, and for putting the down button up when the group does not AllowAllUp.
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
  Integer NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(Integer Value) { FGlyph.SetNumGlyphs(Value); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);  // -1 or more; "Invalid property value" otherwise
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  // What the button shows now.
  TButtonState State() const { return FState; }
  void Click() override;

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(ParentShowHint);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Loaded() override;

private:
  // Tells the other buttons of the group that this one is down, and gives them its AllowAllUp.
  void UpdateExclusive();
  void GlyphChanged(TObject* Sender);
  void WMLButtonDblClk(TWMMouse& Message);
  void CMButtonPressed(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMSysColorChange(TMessage& Message);

  TButtonGlyph FGlyph;
  Integer FGroupIndex = 0;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  TButtonState FState = bsUp;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FFlat = false;
  bool FDragging = false;       // the left button went down on it and is held
  bool FMouseInControl = false;
};

// ---------------------------------------------------------------------------------------------------
// TBitBtn

// A push button drawn by itself (BS_OWNERDRAW) with a glyph beside its caption. A Kind other than bkCustom
// gives the stock caption, glyph, ModalResult and Default/Cancel; changing any of them makes the button
// bkCustom again. bkClose closes the form instead of clicking; bkHelp shows the help of the nearest
// control that has a HelpContext.
class TBitBtn : public TButton {
  CORVANE_CLASS(TBitBtn, TButton, "Buttons")
public:
  using CorvaneOwner = TComponent;
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value);
  Integer NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(Integer Value) { FGlyph.SetNumGlyphs(Value); }
  // bkCustom once the button no longer shows its kind's stock values.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);
  void Click() override;

  bool IsCustom() const { return Kind() == bkCustom; }
  bool IsCustomCaption();

protected:
  void CreateParams(TCreateParams& Params) override;
  void SetButtonStyle(bool ADefault) override;

private:
  void GlyphChanged(TObject* Sender);
  void DrawItem(const DRAWITEMSTRUCT& DrawItemStruct);
  void CNDrawItem(TWMDrawItem& Message);
  void CNMeasureItem(TWMMeasureItem& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMSysColorChange(TMessage& Message);

  TButtonGlyph FGlyph;
  mutable TBitBtnKind FKind = bkCustom;
  TButtonLayout FLayout = blGlyphLeft;
  TButtonStyle FStyle = bsAutoDetect;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  bool FModifiedGlyph = false;
  bool FSettingKind = false;  // the kind's own glyph is being put in
};

// The stock caption and modal result of a kind.
String BitBtnCaption(TBitBtnKind Kind);
TModalResult BitBtnModalResult(TBitBtnKind Kind);
// The stock glyph of a kind (two images: up and disabled), made once; nullptr for bkCustom.
TBitmap* GetBitBtnGlyph(TBitBtnKind Kind);

// Registers the unit's classes for the form reader (calling it again does nothing).
void RegisterButtons();
