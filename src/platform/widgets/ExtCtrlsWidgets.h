#pragma once
// The class library's ExtCtrls unit, its controls: panels, bevels, shapes, images, paint boxes and
// splitters, all our own controls painting with TCanvas. (The unit's TTimer is with the controls, in
// platform/controls/ExtCtrls.h.) Windows only.
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/Menus.h"

CORVANE_ENUM(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter);
CORVANE_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer);
CORVANE_ENUM(TBevelStyle, bsLowered, bsRaised);
CORVANE_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle);
CORVANE_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern);

namespace Named {
CORVANE_NAMED_TYPE(TBevelWidth, Integer);
CORVANE_NAMED_TYPE(TBorderWidth, Integer);
CORVANE_NAMED_TYPE(TNaturalNumber, Integer);
}  // namespace Named

CORVANE_EVENT(TCanResizeEvent, void(TObject* Sender, Integer& NewSize, Boolean& Accept));

namespace ExtCtrlsConst {
inline constexpr const char* SImageCanvasNeedsBitmap = "Can only modify an image if it contains a bitmap";
inline constexpr const char* SOutOfRange = "Value must be between %d and %d";
}  // namespace ExtCtrlsConst

// Draws Width nested frames inside Rect, top and left in TopColor, bottom and right in BottomColor, and
// narrows Rect by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

// ---------------------------------------------------------------------------------------------------
// TPanel

// A window that holds controls, framed by an outer and an inner bevel with a border between them, its
// caption painted in the middle. Aligned controls stay inside the frame.
class TCustomPanel : public TCustomControl {
  CORVANE_CLASS(TCustomPanel, TCustomControl, "ExtCtrls")
public:
  explicit TCustomPanel(TComponent* AOwner);

protected:
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  // 1 .. MaxInt: EInvalidOperation otherwise (BevelWidth), 0 .. MaxInt (BorderWidth).
  Integer BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(Integer Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // Kept for the OLE containers of the class library (an in-place object does not replace a locked panel);
  // nothing here activates objects in place.
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  // With FullRepaint a new size repaints the whole panel; without, only what the size uncovered (its
  // frame is then painted again as the class library does, the inside is left as it was).
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value);
  // Later versions': the caption shown or not, and where it stands from top to bottom.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);

  bool IsCtl3DStored() const { return !ParentCtl3D(); }
  void CreateParams(TCreateParams& Params) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;

private:
  void CMTextChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void WMSize(TWMSize& Message);
  void FrameChanged();

  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  Integer FBevelWidth = 1;
  Integer FBorderWidth = 0;
  TFormBorderStyle FBorderStyle = bsNone;
  bool FLocked = false;
  bool FFullRepaint = true;
  bool FShowCaption = true;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};

class TPanel : public TCustomPanel {
  CORVANE_CLASS(TPanel, TCustomPanel, "ExtCtrls")
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

  CORVANE_PUBLIC(Alignment);
  CORVANE_PUBLIC(BevelInner);
  CORVANE_PUBLIC(BevelOuter);
  CORVANE_PUBLIC(BevelWidth);
  CORVANE_PUBLIC(BorderWidth);
  CORVANE_PUBLIC(BorderStyle);
  CORVANE_PUBLIC(Locked);
  CORVANE_PUBLIC(FullRepaint);
  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(PopupMenu);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnResize;
};

// ---------------------------------------------------------------------------------------------------
// TBevel

// A lowered or raised line, box or frame drawn on the parent.
class TBevel : public TGraphicControl {
  CORVANE_CLASS(TBevel, TGraphicControl, "ExtCtrls")
public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// ---------------------------------------------------------------------------------------------------
// TShape

// A rectangle, square, rounded rectangle or square, ellipse or circle drawn with Pen and filled with Brush.
class TShape : public TGraphicControl {
  CORVANE_CLASS(TShape, TGraphicControl, "ExtCtrls")
public:
  explicit TShape(TComponent* AOwner);

  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;

  // Repaints the shape after its pen or brush changed (their OnChange).
  void StyleChanged(TObject* Sender);

protected:
  void Paint() override;

private:
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TShapeType FShape = stRectangle;
};

// ---------------------------------------------------------------------------------------------------
// TImage

// A picture drawn on the parent: at the top left, centred (Center) or stretched to the control (Stretch);
// with AutoSize the control takes the picture's size. Canvas draws on the picture's bitmap, made of the
// control's size for a picture without a graphic; what it draws shows at once.
class TImage : public TGraphicControl {
  CORVANE_CLASS(TImage, TGraphicControl, "ExtCtrls")
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  // EInvalidOperation "Can only modify an image if it contains a bitmap" for a picture of another kind.
  TCanvas* Canvas();
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // A picture larger than the control is shrunk to fit, keeping its proportions (and with Stretch, a
  // smaller one grows to fit).
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;

protected:
  void Paint() override;
  // The rectangle the picture is drawn into.
  TRect DestRect() const;

private:
  void PictureChanged(TObject* Sender);

  std::unique_ptr<TPicture> FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FTransparent = false;
  bool FDrawing = false;
};

// ---------------------------------------------------------------------------------------------------
// TPaintBox

// A rectangle of its parent that the program paints: OnPaint draws on Canvas whenever it is shown.
class TPaintBox : public TGraphicControl {
  CORVANE_CLASS(TPaintBox, TGraphicControl, "ExtCtrls")
public:
  explicit TPaintBox(TComponent* AOwner);

  using TGraphicControl::Canvas;
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(PopupMenu);
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }

protected:
  void Paint() override;

private:
  TNotifyEvent FOnPaint;
};

// ---------------------------------------------------------------------------------------------------
// TSplitter

// A bar between an aligned control and the rest of its parent: dragging it resizes that control (the
// one aligned to the same side just before it), not below MinSize; with AutoSnap a size under MinSize
// closes the control. OnCanResize may change or refuse a size; OnMoved follows each resize.
class TSplitter : public TGraphicControl {
  CORVANE_CLASS(TSplitter, TGraphicControl, "ExtCtrls")
public:
  explicit TSplitter(TComponent* AOwner);

  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  Integer MinSize() const { return FMinSize; }
  void SetMinSize(Integer Value);  // 1 .. MaxInt
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  TCanResizeEvent OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(TCanResizeEvent Value) { FOnCanResize = Value; }
  TNotifyEvent OnMoved() const { return FOnMoved; }
  void SetOnMoved(TNotifyEvent Value) { FOnMoved = Value; }
  // Only alLeft, alRight, alTop and alBottom give a splitter something to resize (EInvalidOperation for
  // the others); the cursor follows (crHSplit beside, crVSplit above or below).
  void SetAlign(TAlign Value);

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  // The control this splitter resizes: the visible one aligned like it whose edge touches its own.
  TControl* FindControl() const;
  // The new size for the mouse at X, Y (client coordinates of the splitter), after MinSize, the room
  // the parent has left and OnCanResize; false when nothing may change.
  bool NewSizeAt(Integer X, Integer Y, Integer& Size);
  void ApplySize(Integer Size);
  void DrawLine();
  void StopSizing();

  TControl* FControl = nullptr;
  TPoint FDownPos;
  Integer FOldSize = 0;
  Integer FNewSize = 0;
  Integer FMaxSize = 0;
  Integer FLinePos = 0;
  bool FLineVisible = false;
  bool FSizing = false;
  bool FAutoSnap = true;
  bool FBeveled = false;
  Integer FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  TCanResizeEvent FOnCanResize;
  TNotifyEvent FOnMoved;
};

// Registers the unit's control classes (for the form reader); calling it again does nothing.
void RegisterExtCtrlsClasses();
