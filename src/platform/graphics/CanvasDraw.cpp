// The canvas's drawing of graphics, apart from Graphics.cpp because it stands on TGraphic and TBitmap.
#include "platform/win/WinApi.h"

#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Graphics.h"

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

// A monochrome image takes the brush colour for its white and the font colour for its black.
void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush->Color())));
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())));
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color)
{
  if (!Bitmap || Bitmap->Empty()) return;
  BrushCopyFromDC(Dest, Bitmap->CanvasDC(), Source, Color);
}
