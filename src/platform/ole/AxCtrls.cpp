// Unit AxCtrls: OLE fonts and pictures to and from the class library's.
#include "platform/ole/AxCtrls.h"

#include <memory>

#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Pictures.h"
#include "platform/ole/ComObj.h"
#include "platform/win/WinUtils.h"

namespace {

// Releases a COM reference when it goes.
template <class I>
struct TReleased {
  I* P = nullptr;
  ~TReleased()
  {
    if (P) P->Release();
  }
};

// Takes over the handle in Desc whatever happens: the picture owns it on success, and it is
// destroyed here before the exception on failure. Callers therefore hand in a copy and do not free
// it afterwards.
IPictureDisp* MakePicture(PICTDESC& Desc)
{
  IPictureDisp* Result = nullptr;
  // TRUE makes the new picture the owner of the handle, so releasing the picture frees it.
  const HRESULT Hr = OleCreatePictureIndirect(&Desc, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&Result));
  if (FAILED(Hr)) {
    // The picture was not made, so the handle is still ours.
    if (Desc.picType == PICTYPE_BITMAP) DeleteObject(Desc.bmp.hbitmap);
    else if (Desc.picType == PICTYPE_ICON) DestroyIcon(Desc.icon.hicon);
    else if (Desc.picType == PICTYPE_ENHMETAFILE) DeleteEnhMetaFile(Desc.emf.hemf);
    OleCheck(Hr);
  }
  return Result;
}

}  // namespace

IFontDisp* OleFontOf(TFont* Font)
{
  const std::wstring Name = ToWide(Font->Name());
  const TFontStyles Style = Font->Style();
  FONTDESC Desc{};
  Desc.cbSizeofstruct = sizeof Desc;
  // The descriptor borrows Name's buffer, so Name has to live until OleCreateFontIndirect returns.
  Desc.lpstrName = const_cast<LPOLESTR>(Name.c_str());
  // CY counts in ten-thousandths: a size of 8 becomes 80000.
  Desc.cySize.int64 = Int64(Font->Size()) * 10000;
  Desc.sWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  Desc.sCharset = SHORT(Font->Charset());
  Desc.fItalic = Style.Contains(fsItalic);
  Desc.fUnderline = Style.Contains(fsUnderline);
  Desc.fStrikethrough = Style.Contains(fsStrikeOut);
  IFontDisp* Result = nullptr;
  OleCheck(OleCreateFontIndirect(&Desc, IID_IFontDisp, reinterpret_cast<void**>(&Result)));
  return Result;
}

// Properties are gathered in a copy of Font, which is assigned back once at the end. A name, size
// or character set that cannot be read keeps Font's own value, while the style is rebuilt from
// nothing.
void AssignOleFont(TFont* Font, IUnknown* OleFont)
{
  TReleased<IFont> F;
  if (!OleFont || FAILED(OleFont->QueryInterface(IID_IFont, reinterpret_cast<void**>(&F.P))) || !F.P) return;
  TFont Taken;
  Taken.Assign(Font);
  BSTR Name = nullptr;
  if (SUCCEEDED(F.P->get_Name(&Name)) && Name) Taken.SetName(FromWide(Name));
  SysFreeString(Name);
  CY Size{};
  // Rounds to whole points: 8.25 points arrive as 82500, plus 5000 gives 87500, which divides to
  // 8; 9.75 arrive as 97500 and give 10. Zero and negative sizes are passed over.
  if (SUCCEEDED(F.P->get_Size(&Size)) && Size.int64 > 0) Taken.SetSize(Integer((Size.int64 + 5000) / 10000));
  SHORT Charset = 0;
  if (SUCCEEDED(F.P->get_Charset(&Charset))) Taken.SetCharset(TFontCharset(Charset));
  // The results of the four reads below are not checked; a flag whose read fails stays FALSE and
  // leaves its style out.
  BOOL Bold = FALSE, Italic = FALSE, Underline = FALSE, Strike = FALSE;
  F.P->get_Bold(&Bold);
  F.P->get_Italic(&Italic);
  F.P->get_Underline(&Underline);
  F.P->get_Strikethrough(&Strike);
  TFontStyles Style;
  if (Bold) Style.Include(fsBold);
  if (Italic) Style.Include(fsItalic);
  if (Underline) Style.Include(fsUnderline);
  if (Strike) Style.Include(fsStrikeOut);
  Taken.SetStyle(Style);
  Font->Assign(&Taken);
}

IPictureDisp* OlePictureOf(TPicture* Picture)
{
  TGraphic* Graphic = Picture ? Picture->Graphic() : nullptr;
  if (!Graphic || Graphic->Empty()) return nullptr;
  PICTDESC Desc{};
  Desc.cbSizeofstruct = sizeof Desc;
  if (auto* Icon = dynamic_cast<TIcon*>(Graphic)) {
    Desc.picType = PICTYPE_ICON;
    // The OLE picture will destroy the handle it is given, so it gets a copy and the TIcon keeps
    // its own.
    Desc.icon.hicon = CopyIcon(Icon->Handle());
    if (!Desc.icon.hicon) RaiseLastOSError();
    return MakePicture(Desc);
  }
  if (auto* Meta = dynamic_cast<TMetafile*>(Graphic)) {
    Desc.picType = PICTYPE_ENHMETAFILE;
    Desc.emf.hemf = CopyEnhMetaFileW(Meta->Handle(), nullptr);
    if (!Desc.emf.hemf) RaiseLastOSError();
    return MakePicture(Desc);
  }
  // A bitmap as itself, anything else drawn into one.
  TBitmap Drawn;
  // The concrete type decides: a TBitmap is used directly, while Drawn stays unused unless the
  // graphic is of another kind.
  auto* Bitmap = dynamic_cast<TBitmap*>(Graphic);
  if (!Bitmap) {
    Drawn.SetSize(Graphic->Width(), Graphic->Height());
    Drawn.Canvas()->Draw(0, 0, Graphic);
    Bitmap = &Drawn;
  }
  Desc.picType = PICTYPE_BITMAP;
  // Zero width and height keep the bitmap's size. The copy is needed in both cases: Picture keeps
  // its own bitmap, and Drawn goes away when this function returns.
  Desc.bmp.hbitmap = static_cast<HBITMAP>(CopyImage(Bitmap->Handle(), IMAGE_BITMAP, 0, 0, 0));
  if (!Desc.bmp.hbitmap) RaiseLastOSError();
  return MakePicture(Desc);
}

void AssignOlePicture(TPicture* Picture, IUnknown* OlePicture)
{
  // Releases the queried IPicture on every way out, including the exceptions raised below.
  TReleased<IPicture> P;
  if (!OlePicture || FAILED(OlePicture->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&P.P))) || !P.P)
    return Picture->SetGraphic(nullptr);
  SHORT Type = PICTYPE_NONE;
  OLE_HANDLE Handle = 0;
  // The handle still belongs to the OLE picture, which is why each case below copies it before
  // giving it to a graphic of ours.
  if (FAILED(P.P->get_Type(&Type)) || FAILED(P.P->get_Handle(&Handle)) || !Handle)
    return Picture->SetGraphic(nullptr);
  switch (Type) {
  case PICTYPE_BITMAP: {
    TBitmap Taken;
    // OLE_HANDLE is a 32-bit integer, so it is widened to pointer size before the cast to a
    // handle. LR_CREATEDIBSECTION makes the copy a DIB section, whatever kind of bitmap the source
    // is.
    HBITMAP Copy = static_cast<HBITMAP>(
        CopyImage(reinterpret_cast<HBITMAP>(UINT_PTR(Handle)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!Copy) RaiseLastOSError();
    Taken.SetHandle(Copy);
    return Picture->SetGraphic(&Taken);
  }
  case PICTYPE_ICON: {
    TIcon Taken;
    HICON Copy = CopyIcon(reinterpret_cast<HICON>(UINT_PTR(Handle)));
    if (!Copy) RaiseLastOSError();
    Taken.SetHandle(Copy);
    return Picture->SetGraphic(&Taken);
  }
  case PICTYPE_ENHMETAFILE: {
    TMetafile Taken;
    HENHMETAFILE Copy = CopyEnhMetaFileW(reinterpret_cast<HENHMETAFILE>(UINT_PTR(Handle)), nullptr);
    if (!Copy) RaiseLastOSError();
    Taken.SetHandle(Copy);
    return Picture->SetGraphic(&Taken);
  }
  default: {
    // A Windows metafile: drawn into a bitmap of its size at the screen's resolution.
    OLE_XSIZE_HIMETRIC W = 0;
    OLE_YSIZE_HIMETRIC H = 0;
    P.P->get_Width(&W);
    P.P->get_Height(&H);
    HDC Screen = GetDC(nullptr);
    // OLE measures pictures in hundredths of a millimetre, 2540 to the inch: a width of 5080 on a
    // 96 dpi screen gives 192 pixels.
    const Integer Px = MulDiv(W, GetDeviceCaps(Screen, LOGPIXELSX), 2540);
    const Integer Py = MulDiv(H, GetDeviceCaps(Screen, LOGPIXELSY), 2540);
    ReleaseDC(nullptr, Screen);
    TBitmap Taken;
    Taken.SetSize(Px, Py);
    // The source rectangle starts at H and runs by -H because HIMETRIC heights count upwards while
    // the bitmap's rows count downwards; a positive height would turn the image upside down.
    OleCheck(P.P->Render(Taken.Canvas()->Handle(), 0, 0, Px, Py, 0, H, W, -H, nullptr));
    return Picture->SetGraphic(&Taken);
  }
  }
}
