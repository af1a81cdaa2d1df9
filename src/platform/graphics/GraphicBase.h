#pragma once
// TGraphic, the base of the pictures a canvas draws and a TPicture holds (bitmaps, icons, metafiles): size,
// transparency, palette, files and streams, and the form stream's "Data" property. Windows only.
#include "platform/classes/Persistent.h"
#include "platform/graphics/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

// The Graphics unit's messages, as the class library words them.
namespace GraphicsConst {
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SInvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* SInvalidBitmapSize = "Invalid bitmap size";  // ours: a negative width or height
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SChangeIconSize = "Cannot change the size of an icon";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SUnknownClipboardFormat = "Unsupported clipboard format";
inline constexpr const char* SIconToClipboard = "Clipboard does not support Icons";
}  // namespace GraphicsConst

class TGraphic : public TPersistent {
  CORVANE_CLASS(TGraphic, TPersistent, "Graphics")
public:
  virtual bool Empty() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual Integer Width() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  // Drawn with the pixels of its transparent colour (or mask) leaving the canvas as it was. Setting it
  // fires OnChange when it changes.
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  // Set by every change (OnChange); SetModified(true) is a change, SetModified(false) only clears the flag.
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  // The palette the graphic is drawn with on palette devices; 0 when it has none. A palette given belongs
  // to the graphic.
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE Value);

  // The graphic's file format, from the stream's position; a damaged file gives EInvalidGraphic and leaves
  // the graphic as it was.
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // The graphic as the clipboard holds it: a format (CF_DIB, CF_ENHMETAFILE), a new block or handle that
  // the clipboard takes over, and a palette (0 when none). Here EInvalidGraphicOperation: the clipboard
  // takes no graphic of this kind.
  virtual void SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette);
  // Reads the clipboard's Data of Format, which stays the clipboard's; EInvalidGraphic "Unsupported
  // clipboard format" for a format this kind does not read, its own message for damaged data, and the
  // graphic stays as it was.
  virtual void LoadFromClipboardFormat(Word Format, HANDLE Data, HPALETTE APalette);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
  friend class TCanvas;
  friend class TPicture;

  // Marks the graphic modified and fires OnChange.
  virtual void Changed(TObject* Sender);
  // Declares "Data": the graphic in the form stream (ReadData, WriteData), written unless empty or, when
  // an ancestor is written against, equal to the ancestor's.
  void DefineProperties(TFiler* Filer) override;
  // True when Graphic is of this graphic's class and holds the same image; two empty graphics are equal.
  virtual bool Equals(TGraphic* Graphic);
  // Draws the graphic on ACanvas, stretched into Rect; TCanvas::Draw and StretchDraw call it with the
  // canvas ready (a handle, the brush colour as the background and the font colour as the text colour
  // for monochrome images).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  // The form stream's data of the graphic: here its file format (SaveToStream); a bitmap puts its size
  // first.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);

  bool FTransparent = false;  // a copy made by Assign takes it without a change of its own

private:
  TNotifyEvent FOnChange;
  bool FModified = false;
};
