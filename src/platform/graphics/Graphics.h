#pragma once
// The class library's Graphics unit, drawing tools and canvas: fonts, pens and brushes (TGraphicsObject)
// over GDI objects shared between equal tools, and TCanvas over a device context. Windows only. The
// colours are Colors.h's; TGraphic and its descendants (bitmaps, icons, metafiles) build on TCanvas.
//
// A font, pen or brush holds a reference to a shared resource: the tool's data (name, height, style ...)
// and, once asked for, the GDI object made from it. Tools with equal data share one resource and so one
// GDI object; changing a tool moves it to the resource of its new data, which fires OnChange once. The
// resource deletes its GDI object when its last tool lets go.
#include <atomic>
#include <memory>
#include <mutex>
#include <span>

#include "platform/classes/Persistent.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Forward.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

CORVANE_EXCEPTION(EInvalidGraphic, Exception, "Graphics");
CORVANE_EXCEPTION(EInvalidGraphicOperation, Exception, "Graphics");

// The RGB value of Color: a system colour ($80000000 + index) as the system's current colour for it, any
// other value unchanged.
Integer ColorToRGB(TColor Color);

// The screen's pixels per inch (LOGPIXELSY of the screen), asked once.
Integer ScreenLogPixels();

using TFontCharset = Byte;
using TFontName = String;
namespace Named {
CORVANE_NAMED_TYPE(TFontCharset, Byte);
}  // namespace Named

// The identifiers of character sets (DEFAULT_CHARSET, ...), as the text form streams Font.Charset.
bool CharsetToIdent(Integer Charset, String& Ident);
bool IdentToCharset(const String& Ident, Integer& Charset);
void GetCharsetValues(const std::function<void(const String& S)>& Proc);

// Part of the Graphics unit's initialisation: gives the form streaming the colour identifiers
// (RegisterColorIdents) and the character set ones, so that Font.Charset is written as DEFAULT_CHARSET.
// Calling it again does nothing.
void RegisterGraphicsIdents();

CORVANE_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
CORVANE_SET(TFontStyles, TFontStyle);
CORVANE_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
CORVANE_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
CORVANE_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
             pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor);
CORVANE_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
             bsDiagCross);

namespace GraphicsDetail {
// A shared GDI object and the number of tools holding it; the manager of its kind makes and frees it.
struct TResource {
  Integer RefCount = 0;
  HGDIOBJ Handle = nullptr;
};

// The data that tells resources apart. Handle is a GDI object given to the tool (SetHandle), which then
// belongs to the resource; 0 when the resource makes its own from the rest.
struct TFontData {
  HFONT Handle = nullptr;
  Integer Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = 1;  // DEFAULT_CHARSET
  String Name;
  friend bool operator==(const TFontData&, const TFontData&) = default;
};
struct TPenData {
  HPEN Handle = nullptr;
  TColor Color = clBlack;
  Integer Width = 1;
  TPenStyle Style = psSolid;
  friend bool operator==(const TPenData&, const TPenData&) = default;
};
struct TBrushData {
  HBRUSH Handle = nullptr;
  TColor Color = clWhite;
  TBitmap* Bitmap = nullptr;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrushData&, const TBrushData&) = default;
};

template <class D>
class TResourceManager;
}  // namespace GraphicsDetail

// The base of fonts, pens and brushes: the shared resource, OnChange, and the lock of the canvas that owns
// the tool (a tool of a canvas changes only while that canvas is locked).
class TGraphicsObject : public TPersistent {
  CORVANE_CLASS(TGraphicsObject, TPersistent, "Graphics")
public:
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // The lock taken while the tool changes or makes its GDI object; a canvas gives its own.
  std::recursive_mutex* OwnerLock() const { return FOwnerLock; }
  void SetOwnerLock(std::recursive_mutex* Value) { FOwnerLock = Value; }

protected:
  template <class D>
  friend class GraphicsDetail::TResourceManager;

  virtual void Changed();
  // Holds the owner's lock (when the tool has one) until the result goes.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Locked() const;

  GraphicsDetail::TResource* FResource = nullptr;

private:
  TNotifyEvent FOnChange;
  std::recursive_mutex* FOwnerLock = nullptr;
};

// A font: by default MS Sans Serif of 8 points at the screen's resolution, in clWindowText. Height is in
// pixels (negative: the character height without internal leading, as LOGFONT's lfHeight); Size in points
// at PixelsPerInch, which is the screen's unless changed (a printer's canvas font uses the printer's).
class TFont : public TGraphicsObject {
  CORVANE_CLASS(TFont, TGraphicsObject, "Graphics")
public:
  TFont();
  ~TFont() override;

  // Takes another font's data, colour and (when the resolutions differ) its Size.
  void Assign(TPersistent* Source) override;

  // The shared HFONT, made with CreateFontIndirectW on first use. A handle given to SetHandle belongs to
  // the font from then on (its data is read back from it) and is deleted with its last user.
  HFONT Handle();
  void SetHandle(HFONT Value);

  TFontCharset Charset() const;
  void SetCharset(TFontCharset Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Height() const;
  void SetHeight(Integer Value);
  // The face name, at most 31 characters; '' is ignored. "Default" makes the default face.
  String Name() const;
  void SetName(const String& Value);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  Integer Size() const;
  void SetSize(Integer Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);

private:
  const GraphicsDetail::TFontData& Data() const;
  void SetData(const GraphicsDetail::TFontData& Value);

  TColor FColor = clWindowText;
  Integer FPixelsPerInch;
};

// A pen: a black solid line one pixel wide drawn in pmCopy mode. Mode is the canvas's raster operation for
// the pen and not part of the shared GDI object.
class TPen : public TGraphicsObject {
  CORVANE_CLASS(TPen, TGraphicsObject, "Graphics")
public:
  TPen();
  ~TPen() override;

  void Assign(TPersistent* Source) override;

  // The shared HPEN (CreatePenIndirect on first use); a handle given belongs to the pen from then on.
  HPEN Handle();
  void SetHandle(HPEN Value);

  TColor Color() const;
  void SetColor(TColor Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle Style() const;
  void SetStyle(TPenStyle Value);
  Integer Width() const;
  void SetWidth(Integer Value);  // a negative width is ignored

private:
  const GraphicsDetail::TPenData& Data() const;
  void SetData(const GraphicsDetail::TPenData& Value);

  TPenMode FMode = pmCopy;
};

// A brush: solid white. A clear brush is white; giving a clear brush a colour makes it solid. With a
// Bitmap (not owned) the brush paints that pattern, whatever its Style.
class TBrush : public TGraphicsObject {
  CORVANE_CLASS(TBrush, TGraphicsObject, "Graphics")
public:
  TBrush();
  ~TBrush() override;

  void Assign(TPersistent* Source) override;

  // The shared HBRUSH (CreateBrushIndirect on first use); a handle given belongs to the brush from then on.
  HBRUSH Handle();
  void SetHandle(HBRUSH Value);

  TBitmap* Bitmap() const;
  void SetBitmap(TBitmap* Value);  // the rest of the brush returns to its default
  TColor Color() const;
  void SetColor(TColor Value);
  TBrushStyle Style() const;
  void SetStyle(TBrushStyle Value);

private:
  const GraphicsDetail::TBrushData& Data() const;
  void SetData(const GraphicsDetail::TBrushData& Value);
};

// The bitmap's handle for a pattern brush, made a device-dependent bitmap as the class library does
// (Bitmaps.cpp).
HBITMAP BrushPatternHandle(TBitmap* Bitmap);

// ---------------------------------------------------------------------------------------------------
// TCanvas

CORVANE_ENUM(TCanvasStates, csHandleValid, csFontValid, csPenValid, csBrushValid);
CORVANE_SET(TCanvasState, TCanvasStates);
CORVANE_ENUM(TFillStyle, fsSurface, fsBorder);

using TCopyMode = Integer;  // a raster operation of BitBlt
inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

// Drawing on a device context with GDI. The canvas does not own the DC it is given (SetHandle): a
// descendant that makes its own in CreateHandle releases it. Pen, brush and font are selected into the DC
// only when a drawing call needs them, and the DC's own objects are selected back when the canvas lets go
// of it (SetHandle, Refresh, destruction). Every drawing call fires OnChanging before and OnChange after.
// Without a handle, and none from CreateHandle, drawing raises EInvalidOperation "Canvas does not allow
// drawing".
class TCanvas : public TPersistent {
  CORVANE_CLASS(TCanvas, TPersistent, "Graphics")
public:
  TCanvas();
  ~TCanvas() override;

  // The DC with the pen, brush and font selected. Reading it fires OnChanging and OnChange, as the caller
  // is about to draw on it. Setting it keeps the pen position.
  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  // The raster operation of CopyRect and of drawing graphics.
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  // The bounds of the drawable area in logical units (GetClipBox).
  TRect ClipRect();
  TColor Pixels(Integer X, Integer Y);  // -1 (CLR_INVALID) where there is no pixel to read
  void SetPixels(Integer X, Integer Y, TColor Value);

  // Shapes take the bounding box X1, Y1 (in) and X2, Y2 (out: the right and bottom edges are not drawn).
  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);  // the end point is not drawn
  void Polyline(std::span<const TPoint> Points);
  void Polygon(std::span<const TPoint> Points);
  void PolyBezier(std::span<const TPoint> Points);  // 3n + 1 points
  // Fills with the brush; FrameRect draws a one-pixel border with it.
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  // Fills with the brush from X, Y: fsSurface the area of colour Color, fsBorder up to a border of Color.
  void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);
  // A dotted rectangle drawn by XOR: drawing it again removes it.
  void DrawFocusRect(const TRect& Rect);

  // Text in the font, its background in the brush (none for a clear brush). TextOut leaves the pen
  // position at the end of the text; TextRect clips the text to Rect.
  void TextOut(Integer X, Integer Y, const String& Text);
  void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
  TSize TextExtent(const String& Text);
  Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }

  // Copies Source of another canvas to Dest of this one, stretched, with CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Draws Graphic at X, Y in its own size; StretchDraw into Rect. Nothing for nullptr or an empty graphic.
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  // Copies Source of Bitmap to Dest (stretched) with the pixels of colour Color replaced by the brush; a
  // clear brush leaves the canvas showing through them.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

  // Deselects the tools: the next drawing call selects them again.
  void Refresh();

  // Serialises drawing from several threads; the tools change under the same lock.
  void Lock();
  bool TryLock();
  void Unlock();
  Integer LockCount() const { return FLockCount; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = Value; }

protected:
  virtual void Changed();
  virtual void Changing();
  // Makes a DC when the canvas has none and drawing needs one (a control's, a bitmap's); nothing here.
  virtual void CreateHandle();
  // Makes the canvas ready: a handle and the tools named selected.
  void RequiredState(TCanvasState ReqState);
  TCanvasState State() const { return FState; }
  // BrushCopy from any DC: the body of BrushCopy, which hands over Bitmap's.
  void BrushCopyFromDC(const TRect& Dest, HDC Source, const TRect& SourceRect, TColor Color);

private:
  void CreateFont();
  void CreatePen();
  void CreateBrush();
  void FontChanged(TObject* Sender);
  void PenChanged(TObject* Sender);
  void BrushChanged(TObject* Sender);
  void DeselectHandles();

  HDC FHandle = nullptr;
  TCanvasState FState;
  std::recursive_mutex FLock;  // before the tools, which hold it
  std::atomic<Integer> FLockCount = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  // The DC's own objects, saved when the canvas first selected one of its tools.
  HGDIOBJ FOldFont = nullptr;
  HGDIOBJ FOldPen = nullptr;
  HGDIOBJ FOldBrush = nullptr;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
