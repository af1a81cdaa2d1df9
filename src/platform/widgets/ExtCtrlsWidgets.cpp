// TPanel, TBevel, TShape, TImage, TPaintBox, TSplitter.
#include "platform/widgets/ExtCtrlsWidgets.h"

#include <algorithm>
#include <climits>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

// Draws the panel, bevel, shape, image, paint box and splitter controls, registers their
// properties, and resizes a splitter's neighbour as the mouse drags it. Setters that affect the
// look store a field and then invalidate, realign or recreate the window, leaving the drawing to
// Paint, which reads the fields afresh. Frame3D serves the panel and the splitter and shrinks the
// caller's Rect as it draws, so successive calls nest inside each other. A splitter drag runs
// through MouseDown, MouseMove and MouseUp, over state that MouseDown prepares and FSizing guards.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
  Canvas->Pen()->SetWidth(1);
  // From here to the matching increments after the loop, Right and Bottom name the last pixel
  // inside the rectangle, not the one past it. With {0, 0, 10, 10} and Width 2 the rings run from
  // 0 to 9 and from 1 to 8, and the caller gets back {2, 2, 8, 8}. A Width of 0 draws nothing and
  // returns Rect unchanged.
  --Rect.Bottom;
  --Rect.Right;
  for (; Width > 0; --Width) {
    Canvas->Pen()->SetColor(TopColor);
    const TPoint TopLeft[] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    Canvas->Polyline(TopLeft);
    Canvas->Pen()->SetColor(BottomColor);
    // A polyline leaves out its final pixel, so the end point lies one pixel beyond the left edge.
    // The bottom left corner thus takes BottomColor, over the TopColor that the first polyline
    // began with there.
    const TPoint BottomRight[] = {{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
    Canvas->Polyline(BottomRight);
    Rect.Left += 1;
    Rect.Top += 1;
    Rect.Right -= 1;
    Rect.Bottom -= 1;
  }
  ++Rect.Bottom;
  ++Rect.Right;
}

// ---------------------------------------------------------------------------------------------------
// TCustomPanel, TPanel

CORVANE_PUBLISHED(TCustomPanel, C)
{
  // These entries carry the accessors and defaults. TPanel then publishes the same properties by
  // name alone, so a name changed here has to change there too.
  C.Unpublished("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  C.Unpublished("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  C.Unpublished("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  C.Unpublished<Named::TBevelWidth>("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth)
      .Default(Integer(1));
  C.Unpublished<Named::TBorderStyle>("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle)
      .Default(bsNone);
  C.Unpublished<Named::TBorderWidth>("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth)
      .Default(Integer(0));
  C.Unpublished("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
  C.Unpublished("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).Default(false);
  C.Message(CM_TEXTCHANGED, &TCustomPanel::CMTextChanged);
  C.Message(CM_CTL3DCHANGED, &TCustomPanel::CMCtl3DChanged);
  C.Message(WM_SIZE, &TCustomPanel::WMSize);
}

CORVANE_PUBLISHED(TPanel, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Alignment");
  C.Publish("Anchors");
  C.Publish("BevelInner");
  C.Publish("BevelOuter");
  C.Publish("BevelWidth");
  C.Publish("BiDiMode");
  C.Publish("BorderWidth");
  C.Publish("BorderStyle");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("FullRepaint");
  C.Publish("Caption");
  // The same colour that the TCustomPanel constructor sets; the two have to stay in step.
  C.Publish("Color").Default(clBtnFace);
  // No fixed default fits here, so IsCtl3DStored decides whether the value is stored.
  C.Publish("Ctl3D").NoDefault().Stored(&TPanel::IsCtl3DStored);
  C.Publish("Font");
  C.Publish("Locked");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TPanel::PopupMenu, &TPanel::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Property("Padding", &TPanel::Padding, &TPanel::SetPadding);
  // Bound straight to the field, so assigning it through the property runs no setter and causes no
  // repaint by itself.
  C.Property("ParentBackground", &TPanel::FParentBackground, &TPanel::FParentBackground).Default(true);
  C.Property("ShowCaption", &TPanel::ShowCaption, &TPanel::SetShowCaption).Default(true);
  C.Property("VerticalAlignment", &TPanel::VerticalAlignment, &TPanel::SetVerticalAlignment).Default(taVerticalCenter);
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
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
  // Assigned whole, not added to, so whatever style flags the base constructor chose are replaced.
  // csOpaque holds because Paint covers the entire client area with bevels, border and fill.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable};
  SetBounds(FLeft, FTop, 185, 41);
  SetColor(clBtnFace);  // not the parent's: a panel's ParentColor is false
}

void TCustomPanel::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  // These style bits take effect only when the window is created. That is why SetBorderStyle and
  // CMCtl3DChanged recreate an existing window instead of just repainting it.
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomPanel::WMSize(TWMSize& Message)
{
  InheritedMessage(Message);
  if (FFullRepaint) {
    Invalidate();
    return;
  }
  // The frame is drawn from the edges in and the caption is centred: both move with the size.
  if (!HandleAllocated()) return;
  // The same sum as in AlignControls, and the same thickness that Paint draws: the border plus one
  // BevelWidth for each bevel that is not bvNone. The three places have to agree. With BevelWidth
  // 1, a raised outer bevel, no inner one and no border, Frame is 1.
  Integer Frame = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  RECT Client{};
  ::GetClientRect(Handle(), &Client);
  RECT Inside = Client;
  InflateRect(&Inside, -Frame, -Frame);
  HRGN Region = CreateRectRgnIndirect(&Client);
  HRGN Hole = CreateRectRgnIndirect(&Inside);
  // Leaves the client area less its inside, which is the ring that holds the frame. For a client
  // of 185 by 41 and a Frame of 1, that is a one pixel band around an untouched 183 by 39
  // interior.
  CombineRgn(Region, Region, Hole, RGN_DIFF);
  InvalidateRgn(Handle(), Region, TRUE);
  // InvalidateRgn does not take over the region it is given, so both regions still belong to this
  // method and would leak without these calls.
  DeleteObject(Hole);
  DeleteObject(Region);
}

void TCustomPanel::SetFullRepaint(bool Value) { FFullRepaint = Value; }

// Takes the frame off the area before the base class places the aligned children, so that they do
// not cover the bevels and the border. FrameChanged calls Realign to bring this about again when a
// width or bevel changes.
void TCustomPanel::AlignControls(TControl* AControl, TRect& Rect)
{
  Integer BevelSize = FBorderWidth;
  if (FBevelOuter != bvNone) BevelSize += FBevelWidth;
  if (FBevelInner != bvNone) BevelSize += FBevelWidth;
  Rect.Left += BevelSize;
  Rect.Top += BevelSize;
  Rect.Right -= BevelSize;
  Rect.Bottom -= BevelSize;
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomPanel::Paint()
{
  // Raised is light above and dark below, and lowered is the reverse. bvSpace overrides both with
  // the panel's own colour, so it takes up room without showing an edge.
  auto Colors = [&](TBevelCut Bevel, TColor& TopColor, TColor& BottomColor) {
    TopColor = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    BottomColor = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    if (Bevel == bvSpace) TopColor = BottomColor = Color();
  };
  TCanvas* C = Canvas();
  TRect Rect = ClientRect();
  TColor TopColor, BottomColor;
  if (FBevelOuter != bvNone) {
    Colors(FBevelOuter, TopColor, BottomColor);
    Frame3D(C, Rect, TopColor, BottomColor, FBevelWidth);
  }
  // The border lies between the two bevels in the panel's colour. It is drawn even though it looks
  // like background, because the call also moves Rect inwards for the inner bevel and the fill.
  Frame3D(C, Rect, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    Colors(FBevelInner, TopColor, BottomColor);
    Frame3D(C, Rect, TopColor, BottomColor, FBevelWidth);
  }
  C->Brush()->SetColor(Color());
  C->FillRect(Rect);
  if (!FShowCaption) return;
  // Has to follow FillRect, since a clear brush would fill nothing.
  C->Brush()->SetStyle(bsClear);
  // Set before TextHeight, which measures with the canvas's current font; the caption's vertical
  // position rests on that measurement.
  C->SetFont(Font());
  const Integer FontHeight = C->TextHeight("W");
  // Rect becomes a strip exactly one line high. With Top 1, Bottom 40 and a font height of 13, Top
  // becomes (40 + 1 - 13) / 2 = 14 and Bottom 27. For top alignment neither branch applies and Top
  // stays as it is.
  if (FVerticalAlignment == taVerticalCenter) Rect.Top = (Rect.Bottom + Rect.Top - FontHeight) / 2;
  else if (FVerticalAlignment == taAlignBottom) Rect.Top = Rect.Bottom - FontHeight;
  Rect.Bottom = Rect.Top + FontHeight;
  // Indexed directly by FAlignment, so the order has to match the values of TAlignment: left,
  // right, centre.
  static constexpr UINT Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  std::wstring Text = ToWide(Caption());
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  // The vertical position comes from R, not from the flags, because DT_VCENTER acts only together
  // with DT_SINGLELINE. DrawTextW also clips to R, so a caption with line breaks shows just its
  // first line.
  DrawTextW(C->Handle(), Text.c_str(), Integer(Text.size()), &R,
            DT_EXPANDTABS | DT_VCENTER | Alignments[FAlignment]);
}

void TCustomPanel::SetShowCaption(bool Value)
{
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value)
{
  if (Value == FVerticalAlignment) return;
  FVerticalAlignment = Value;
  Invalidate();
}

// For changes that alter the frame's thickness. The children have to be placed again as well as
// the panel redrawn, whereas SetAlignment and the caption setters need only a repaint.
void TCustomPanel::FrameChanged()
{
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(Integer Value)
{
  // A bevel is at least one pixel wide; to have none, set it to bvNone. SetBorderWidth, by
  // contrast, accepts 0. The range is checked before the comparison, and a rejected value leaves
  // the field untouched.
  if (Value < 1) throw EInvalidOperation(Format(ExtCtrlsConst::SOutOfRange, {1, INT_MAX}));
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(Integer Value)
{
  if (Value < 0) throw EInvalidOperation(Format(ExtCtrlsConst::SOutOfRange, {0, INT_MAX}));
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle Value)
{
  // TFormBorderStyle has more members than a panel can show, so anything but these two is refused
  // before the field changes.
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidOperation(Format(ExtCtrlsConst::SOutOfRange, {Integer(bsNone), Integer(bsSingle)}));
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // Without a handle there is nothing to rebuild: CreateParams reads the new style when the window
  // is first made.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomPanel::CMTextChanged(TMessage& Message)
{
  // The caption is drawn by Paint and not by the window itself, so a new text shows only after a
  // repaint.
  Invalidate();
  InheritedMessage(Message);
}

void TCustomPanel::CMCtl3DChanged(TMessage& Message)
{
  // Only bsSingle looks different with Ctl3D, as CreateParams then picks between a client edge and
  // a plain border. Other panels are spared the cost of a new window.
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TBevel

CORVANE_PUBLISHED(TBevel, C)
{
  PublishLaterVersions(C, lpStyleElements);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("ParentShowHint");
  C.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  C.Publish("ShowHint");
  C.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
  C.Publish("Visible");
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
  FControlStyle.Include(csReplicatable);
  SetBounds(FLeft, FTop, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint()
{
  TCanvas* C = Canvas();
  TColor Color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor Color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  // The top and left edges in the first colour, the bottom and right ones in the second.
  auto BevelRect = [&](TRect R) {
    C->Pen()->SetColor(Color1);
    const TPoint TopLeft[] = {{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}};
    C->Polyline(TopLeft);
    C->Pen()->SetColor(Color2);
    const TPoint BottomRight[] = {{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
    C->Polyline(BottomRight);
  };
  auto BevelLine = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  const Integer W = Width(), H = Height();
  switch (FShape) {
    // The corners passed are the last pixels inside the control, hence the - 1. The line cases
    // below pass W or H itself, because LineTo stops one pixel before its end point.
    case bsBox: BevelRect({0, 0, W - 1, H - 1}); break;
    case bsFrame: {
      // Two boxes one pixel apart: the groove (or ridge) of the class library's frame.
      TColor First = Color1;
      // With both colours equal, BevelRect draws a box of a single colour. The Color2 box goes
      // first, one pixel down and right, and the Color1 box is then drawn over it at the origin.
      // For a 50 by 50 control the boxes span 1 to 49 and 0 to 48.
      Color1 = Color2;
      BevelRect({1, 1, W - 1, H - 1});
      Color1 = Color2 = First;
      BevelRect({0, 0, W - 2, H - 2});
      break;
    }
    case bsTopLine:
      BevelLine(Color1, 0, 0, W, 0);
      BevelLine(Color2, 0, 1, W, 1);
      break;
    case bsBottomLine:
      BevelLine(Color1, 0, H - 2, W, H - 2);
      BevelLine(Color2, 0, H - 1, W, H - 1);
      break;
    case bsLeftLine:
      BevelLine(Color1, 0, 0, 0, H);
      BevelLine(Color2, 1, 0, 1, H);
      break;
    case bsRightLine:
      BevelLine(Color1, W - 2, 0, W - 2, H);
      BevelLine(Color2, W - 1, 0, W - 1, H);
      break;
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TShape

CORVANE_PUBLISHED(TShape, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Property("Brush", &TShape::Brush, &TShape::SetBrush);
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("ParentShowHint");
  C.Property("Pen", &TShape::Pen, &TShape::SetPen);
  C.Property("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
  C.Publish("ShowHint");
  C.Publish("Visible");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
  FControlStyle.Include(csReplicatable);
  SetBounds(FLeft, FTop, 65, 65);
  // Callers can alter the pen or the brush in place, without passing through a setter of the
  // shape. The change events are what make such an edit repaint it.
  FPen->SetOnChange(Bind<&TShape::StyleChanged>(this));
  FBrush->SetOnChange(Bind<&TShape::StyleChanged>(this));
}

void TShape::SetShape(TShapeType Value)
{
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint()
{
  TCanvas* C = Canvas();
  C->SetPen(FPen.get());
  C->SetBrush(FBrush.get());
  const Integer PenWidth = FPen->Width();
  // The pen is centred on the outline, so the outline moves in by half the pen's width to keep
  // thick lines within the control. At Width 65 and a pen of 3, X is 1 and W is 63: the outline
  // runs from 1 to 63 and the ink covers 0 to 64.
  Integer X = PenWidth / 2, Y = X;
  Integer W = Width() - PenWidth + 1, H = Height() - PenWidth + 1;
  // A pen of width 0 still draws one pixel wide, while the formula above gives one pixel too many
  // for it. At Width 65, W goes from 66 back to 65, the same as for a pen of 1.
  if (PenWidth == 0) {
    --W;
    --H;
  }
  const Integer S = std::min(W, H);
  // The equal-sided shapes take the shorter side and are centred along the longer one. With a pen
  // of 1 in a 100 by 65 control, S is 65 and X becomes (100 - 65) / 2 = 17.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    X += (W - S) / 2;
    Y += (H - S) / 2;
    W = H = S;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: C->Rectangle(X, Y, X + W, Y + H); break;
    case stRoundRect:
    case stRoundSquare: C->RoundRect(X, Y, X + W, Y + H, S / 4, S / 4); break;
    case stEllipse:
    case stCircle: C->Ellipse(X, Y, X + W, Y + H); break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TImage

CORVANE_PUBLISHED(TImage, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  C.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("ParentShowHint");
  C.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  C.Property("PopupMenu", &TImage::PopupMenu, &TImage::SetPopupMenu<TPopupMenu>);
  C.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  C.Publish("ShowHint");
  C.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  C.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  C.Publish("Visible");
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

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
  FControlStyle.Include(csReplicatable);
  FPicture->SetOnChange(Bind<&TImage::PictureChanged>(this));
  SetBounds(FLeft, FTop, 105, 105);
}

// FPicture is destroyed after this body has run. Detaching the handler first keeps a change raised
// during that teardown from calling PictureChanged on an image that is already being destroyed.
TImage::~TImage() { FPicture->SetOnChange({}); }

// Gives the canvas of the picture, not of the control, so what is drawn on it becomes part of the
// image. An image without a graphic first gets a bitmap of the control's current size. A graphic
// that is not a bitmap raises an exception.
TCanvas* TImage::Canvas()
{
  TGraphic* Graphic = FPicture->Graphic();
  if (!Graphic) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetWidth(Width());
    Bitmap->SetHeight(Height());
    FPicture->SetGraphic(Bitmap.get());
    // Read back from the picture because the local bitmap is destroyed at the end of this block.
    Graphic = FPicture->Graphic();
  }
  auto* Bitmap = dynamic_cast<TBitmap*>(Graphic);
  if (!Bitmap) throw EInvalidOperation(ExtCtrlsConst::SImageCanvasNeedsBitmap);
  return Bitmap->Canvas();
}

TRect TImage::DestRect() const
{
  const TGraphic* Graphic = FPicture->Graphic();
  if (!Graphic) return {0, 0, Width(), Height()};
  Integer W = Graphic->Width(), H = Graphic->Height();
  // Proportional alone only shrinks a picture that is too large and leaves a smaller one at its
  // own size. Together with Stretch it enlarges as well. Stretch alone fills the control and
  // ignores the proportions.
  if (FStretch || (FProportional && (W > Width() || H > Height()))) {
    if (FProportional && W > 0 && H > 0) {
      // The largest size of the picture's proportions that fits.
      if (Int64(Width()) * H <= Int64(Height()) * W) {
        H = Integer(Int64(Width()) * H / W);
        W = Width();
      } else {
        W = Integer(Int64(Height()) * W / H);
        H = Height();
      }
    } else {
      W = Width();
      H = Height();
    }
  }
  TRect Result{0, 0, W, H};
  if (FCenter) {
    // The offsets turn negative when the picture is larger than the control, which crops it
    // equally on both sides: a width of 205 in 105 gives DX = -50.
    const Integer DX = (Width() - W) / 2, DY = (Height() - H) / 2;
    Result = {DX, DY, DX + W, DY + H};
  }
  return Result;
}

void TImage::SetProportional(bool Value)
{
  if (Value == FProportional) return;
  FProportional = Value;
  Invalidate();
}

void TImage::Paint()
{
  // The qualified call matters: plain Canvas() here is the picture's own canvas, and calling it
  // would even create a bitmap for an empty image.
  TCanvas* C = TGraphicControl::Canvas();
  if (ComponentState().Contains(csDesigning)) {
    C->Pen()->SetStyle(psDash);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(0, 0, Width(), Height());
  }
  TGraphic* Graphic = FPicture->Graphic();
  if (!Graphic || Graphic->Empty()) return;
  // Drawing can itself make the graphic report a change. While the flag is set, PictureChanged
  // does not invalidate, which would otherwise lead to one repaint after another. The scope guard
  // clears the flag even if StretchDraw throws.
  FDrawing = true;
  TScopeExit Finally([&] { FDrawing = false; });
  C->StretchDraw(DestRect(), Graphic);
}

// Runs when the picture changes, and is also called by several setters to apply their new value at
// once. It brings the graphic's transparency into line, then the control's size under AutoSize,
// and finally asks for a repaint.
void TImage::PictureChanged(TObject*)
{
  TGraphic* Graphic = FPicture->Graphic();
  if (Graphic && Graphic->Transparent() != FTransparent && !Graphic->Empty()) {
    // The image's Transparent rules the picture's.
    if (!dynamic_cast<TBitmap*>(Graphic) || FTransparent) Graphic->SetTransparent(FTransparent);
  }
  // A graphic with no width or height is passed over, so that AutoSize does not collapse the
  // control to nothing.
  if (FAutoSize && Graphic && Graphic->Width() > 0 && Graphic->Height() > 0)
    SetBounds(FLeft, FTop, Graphic->Width(), Graphic->Height());
  if (!FDrawing) Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Turning AutoSize on fits the control to the picture straight away; turning it off leaves the
  // size as it is.
  PictureChanged(this);
}

void TImage::SetCenter(bool Value)
{
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChanged(this);
}

void TImage::SetStretch(bool Value)
{
  if (Value == FStretch) return;
  FStretch = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value)
{
  if (Value == FTransparent) return;
  FTransparent = Value;
  // Passed on directly because PictureChanged does not hand false to a bitmap. Without this line,
  // switching Transparent off would leave a bitmap transparent.
  if (TGraphic* Graphic = FPicture->Graphic(); Graphic && !Graphic->Empty()) Graphic->SetTransparent(Value);
  PictureChanged(this);
}

// ---------------------------------------------------------------------------------------------------
// TPaintBox

CORVANE_PUBLISHED(TPaintBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Color").NoDefault();
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TPaintBox::PopupMenu, &TPaintBox::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnPaint", &TPaintBox::OnPaint, &TPaintBox::SetOnPaint);
  C.Publish("OnStartDrag");
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
  FControlStyle.Include(csReplicatable);
  SetBounds(FLeft, FTop, 105, 105);
}

void TPaintBox::Paint()
{
  TCanvas* C = Canvas();
  // The handler starts out with the control's font and colour on the canvas. Nothing is filled
  // here, so the background is the handler's to draw. In the designer a dashed outline comes
  // first, and the handler then finds a dashed pen and a clear brush.
  C->SetFont(Font());
  C->Brush()->SetColor(Color());
  if (ComponentState().Contains(csDesigning)) {
    C->Pen()->SetStyle(psDash);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(0, 0, Width(), Height());
  }
  FOnPaint(this);
}

// ---------------------------------------------------------------------------------------------------
// TSplitter

CORVANE_PUBLISHED(TSplitter, C)
{
  PublishLaterVersions(C, lpStyleElements);
  // Matches the cursor set by the constructor; change the two together.
  C.Redeclare("Cursor").Default(crHSplit);
  C.Property("Align", &TSplitter::Align, &TSplitter::SetAlign).Default(alLeft);
  C.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
  C.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  C.Publish("Color").NoDefault();
  C.Property<Named::TNaturalNumber>("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(Integer(30));
  C.Publish("ParentColor").Default(true);
  C.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  C.Publish("Visible");
  C.Property("OnCanResize", &TSplitter::OnCanResize, &TSplitter::SetOnCanResize);
  C.Property("OnMoved", &TSplitter::OnMoved, &TSplitter::SetOnMoved);
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
  SetAlign(alLeft);
  SetBounds(FLeft, FTop, 3, 100);
  SetCursor(crHSplit);
}

// Only the four sides are accepted, since a splitter needs an edge to rest against. The cursor
// turns with the direction only while it is still the standard one for the old direction, so a
// cursor chosen by the user of the class survives a change of Align.
void TSplitter::SetAlign(TAlign Value)
{
  if (Value != alLeft && Value != alRight && Value != alTop && Value != alBottom)
    throw EInvalidOperation(Format(ExtCtrlsConst::SOutOfRange, {Integer(alTop), Integer(alRight)}));
  const bool WasCrosswise = Align() == alTop || Align() == alBottom;
  TControl::SetAlign(Value);
  const bool Crosswise = Value == alTop || Value == alBottom;
  if (Crosswise != WasCrosswise && Cursor() == (WasCrosswise ? crVSplit : crHSplit))
    SetCursor(Crosswise ? crVSplit : crHSplit);
}

void TSplitter::SetBeveled(bool Value)
{
  if (Value == FBeveled) return;
  FBeveled = Value;
  Invalidate();
}

void TSplitter::SetMinSize(Integer Value)
{
  if (Value < 1) throw EInvalidOperation(Format(ExtCtrlsConst::SOutOfRange, {1, INT_MAX}));
  // No repaint is needed: the value is read only in NewSizeAt, during a drag.
  FMinSize = Value;
}

void TSplitter::Paint()
{
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  if (!FBeveled) return;
  // A raised bar across the splitter, one pixel in from its sides.
  if (Align() == alLeft || Align() == alRight) R = {R.Left + 1, R.Top, R.Right - 1, R.Bottom};
  else R = {R.Left, R.Top + 1, R.Right, R.Bottom - 1};
  Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
}

// Finds the sibling that a drag resizes: the first visible control with the same Align whose
// bounds contain the probe point. A left aligned splitter at Left 100 and Top 0 probes (99, 0),
// which lies in a panel spanning 0 to 100. The result is null when there is no parent or no match,
// and MouseDown then starts no drag.
TControl* TSplitter::FindControl() const
{
  TWinControl* P = Parent();
  if (!P) return nullptr;
  // The point just outside this splitter's edge on the side it is aligned to.
  TPoint Edge{Left(), Top()};
  switch (Align()) {
    case alLeft: Edge.X -= 1; break;
    case alRight: Edge.X += Width(); break;
    case alTop: Edge.Y -= 1; break;
    case alBottom: Edge.Y += Height(); break;
    default: return nullptr;
  }
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    TControl* Control = P->Controls(I);
    if (Control == this || !Control->Visible() || Control->Align() != Align()) continue;
    TRect R = Control->BoundsRect();
    // A control closed to nothing still has its edge where the splitter is.
    if (R.Width() == 0) ++R.Right;
    if (R.Height() == 0) ++R.Bottom;
    if (Edge.X >= R.Left && Edge.X < R.Right && Edge.Y >= R.Top && Edge.Y < R.Bottom) return Control;
  }
  return nullptr;
}

// Turns a mouse position into a size for the neighbour and returns whether OnCanResize accepts it.
// The movement is counted from the press at FDownPos and added to FOldSize, so MouseDown has to
// have run first.
bool TSplitter::NewSizeAt(Integer X, Integer Y, Integer& Size)
{
  Integer Delta = (Align() == alLeft || Align() == alRight) ? X - FDownPos.X : Y - FDownPos.Y;
  // A right or bottom aligned neighbour grows as the mouse moves towards smaller coordinates. From
  // 150, a move of +20 gives 170 on the left but 130 on the right.
  if (Align() == alRight || Align() == alBottom) Delta = -Delta;
  Size = std::clamp(FOldSize + Delta, Integer(0), FMaxSize);
  // With MinSize 30, a size of 20 is raised to 30, while 10 is under half of it and snaps shut to
  // 0, or goes to 30 if AutoSnap is off. Where the available room is less than MinSize, the room
  // wins.
  if (Size < FMinSize) Size = FAutoSnap && Size < FMinSize / 2 ? 0 : std::min(FMinSize, FMaxSize);
  Boolean Accept = true;
  // The handler comes after the limits, so it is offered the snapped size, and nothing clamps Size
  // again afterwards.
  if (FOnCanResize.Assigned()) FOnCanResize(this, Size, Accept);
  return Accept;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindControl();
  if (!FControl) return;
  FDownPos = {X, Y};
  const bool Horizontal = Align() == alLeft || Align() == alRight;
  FOldSize = Horizontal ? FControl->Width() : FControl->Height();
  // The room: the parent's client less what the controls aligned the other way take.
  TWinControl* P = Parent();
  Integer Room = Horizontal ? P->ClientWidth() : P->ClientHeight();
  // Takes off the visible siblings aligned along the same axis, this splitter included, as only
  // FControl is skipped. In a client 600 wide, with a 3 pixel splitter and a 100 pixel panel on
  // the right, FMaxSize is 497. Client aligned controls are not counted, so a drag may squeeze
  // them to nothing.
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    TControl* Control = P->Controls(I);
    if (Control == FControl || !Control->Visible()) continue;
    const TAlign A = Control->Align();
    if (Horizontal && (A == alLeft || A == alRight)) Room -= Control->Width();
    if (!Horizontal && (A == alTop || A == alBottom)) Room -= Control->Height();
  }
  FMaxSize = std::max(Room, Integer(0));
  FNewSize = FOldSize;
  // Set only once FControl, the limits and the start size are in place, because MouseMove and
  // MouseUp rely on them whenever it is true.
  FSizing = true;
  // Kept in the parent's coordinates, as DrawLine paints on the parent's window.
  FLinePos = Horizontal ? Left() : Top();
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FSizing) return;
  Integer Size = 0;
  if (!NewSizeAt(X, Y, Size) || Size == FNewSize) return;
  const bool Lines = FResizeStyle == rsLine || FResizeStyle == rsPattern;
  // Has to come before FLinePos changes: inverting removes the bar only at the very place where it
  // was drawn.
  if (Lines) DrawLine();  // off at the old place
  // The bar moves with the size on the left and top and against it on the right and bottom.
  // Growing a right aligned neighbour from 150 to 170 moves the bar by -20.
  const Integer Moved = (Align() == alLeft || Align() == alTop) ? Size - FNewSize : FNewSize - Size;
  FNewSize = Size;
  FLinePos += Moved;
  if (FResizeStyle == rsUpdate) ApplySize(Size);
  if (Lines) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (FSizing) {
    // True when the neighbour does not yet have the last accepted size, as after a drag that only
    // showed a line. With rsUpdate the size has already been applied along the way, so the later
    // test against FOldSize is what reports the move.
    const bool Changed = FNewSize != (Align() == alLeft || Align() == alRight ? FControl->Width() : FControl->Height());
    // Takes the bar off before the layout changes, while the pixels beneath it are still the ones
    // that were inverted.
    StopSizing();
    if (Changed) ApplySize(FNewSize);
    if (Changed || FNewSize != FOldSize) FOnMoved(this);
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSplitter::StopSizing()
{
  if (FLineVisible) DrawLine();
  FSizing = false;
}

void TSplitter::ApplySize(Integer Size)
{
  if (!FControl) return;
  switch (Align()) {
    case alLeft: FControl->SetWidth(Size); break;
    case alRight:
      // Setting the width alone would move the far edge, so the position shifts to hold it still.
      // With Left 400, Width 200 and a new Size of 150, Left becomes 450 and the right edge stays
      // at 600. The bottom case does the same vertically.
      FControl->SetBounds(FControl->Left() + FControl->Width() - Size, FControl->Top(), Size, FControl->Height());
      break;
    case alTop: FControl->SetHeight(Size); break;
    case alBottom:
      FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - Size, FControl->Width(), Size);
      break;
    default: break;
  }
  // Repaints at once instead of waiting for the next paint message, so the layout keeps up with
  // the mouse.
  if (Parent()) Parent()->Update();
}

// Inverts the bar where the splitter would go, on the parent's window (drawn twice, it is gone).
void TSplitter::DrawLine()
{
  TWinControl* P = Parent();
  if (!P || !P->HandleAllocated()) return;
  FLineVisible = !FLineVisible;
  // DCX_CLIPCHILDREN is left out on purpose of the bar: it has to show across the parent's child
  // windows as well. DCX_LOCKWINDOWUPDATE allows drawing even while updates of the window are
  // locked.
  HDC DC = GetDCEx(P->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
  if (!DC) return;
  const bool Horizontal = Align() == alLeft || Align() == alRight;
  if (FResizeStyle == rsPattern) {
    static const WORD Dots[] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Dots);
    HBRUSH Brush = CreatePatternBrush(Pattern);
    HGDIOBJ Old = SelectObject(DC, Brush);
    if (Horizontal) PatBlt(DC, FLinePos, Top(), Width(), Height(), PATINVERT);
    else PatBlt(DC, Left(), FLinePos, Width(), Height(), PATINVERT);
    // The brush has to leave the DC before it is deleted, as GDI objects must not be deleted while
    // selected.
    SelectObject(DC, Old);
    DeleteObject(Brush);
    DeleteObject(Pattern);
  } else if (Horizontal) {
    PatBlt(DC, FLinePos, Top(), Width(), Height(), DSTINVERT);
  } else {
    PatBlt(DC, Left(), FLinePos, Width(), Height(), DSTINVERT);
  }
  ReleaseDC(P->Handle(), DC);
}

void RegisterExtCtrlsClasses()
{
  // Lists the concrete classes only; TCustomPanel is left out, being the base that TPanel
  // publishes.
  RegisterClasses({TPanel::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(), TImage::StaticClass(),
                   TPaintBox::StaticClass(), TSplitter::StaticClass(), TTimer::StaticClass()});
}
