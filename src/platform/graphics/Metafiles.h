#pragma once
// The class library's metafiles (Graphics unit): TMetafile over an enhanced metafile (HENHMETAFILE) and
// TMetafileCanvas, which records one. Windows only.
//
// A metafile's size is its frame in 0.01 mm (MMWidth, MMHeight, from the EMF header); Width and Height
// are that frame in screen pixels. Before anything is recorded, Width and Height are the size in pixels
// of the reference device that the next TMetafileCanvas will record at. The stream form is the EMF file
// itself, or, when Enhanced is false, a placeable Windows metafile (the Aldus header, then the WMF), as the
// class library writes for Enhanced = False.
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Graphics.h"

class TMetafile : public TGraphic {
  CORVANE_CLASS(TMetafile, TGraphic, "Graphics")
public:
  TMetafile();
  ~TMetafile() override;

  // Another metafile's picture and settings (a copy of its EMF); nullptr empties this one.
  void Assign(TPersistent* Source) override;
  // Frees the picture: the metafile is empty, of size 0.
  void Clear();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Reads one metafile at the stream's position and moves exactly past it (an EMF is as long as its header
  // says). EInvalidGraphic "Metafile is not valid" for anything else, and the metafile stays as it was.
  void LoadFromStream(TStream& Stream) override;
  // Writes the EMF bytes (GetEnhMetaFileBits) or, when Enhanced is false, the placeable WMF; nothing
  // for an empty metafile.
  void SaveToStream(TStream& Stream) override;
  // CF_ENHMETAFILE: a copy of the picture either way; an empty metafile is not copied ("Metafile is not
  // valid"), nor is a handle that is no metafile.
  void SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette) override;
  void LoadFromClipboardFormat(Word Format, HANDLE Data, HPALETTE APalette) override;
  // Hands the HENHMETAFILE to the caller, who deletes it; the metafile is empty then.
  HENHMETAFILE ReleaseHandle();

  bool Empty() const override { return FHandle == nullptr; }
  // In screen pixels (in Inch units for a placeable WMF that gave them); see the top of this file.
  Integer Width() const override;
  void SetWidth(Integer Value) override;
  Integer Height() const override;
  void SetHeight(Integer Value) override;

  // The two strings of the EMF's description: the program that made it and the picture's title.
  String CreatedBy() const;
  String Description() const;
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value);
  // The picture; a handle given belongs to the metafile from then on, and sets its size from its frame.
  HENHMETAFILE Handle() const { return FHandle; }
  void SetHandle(HENHMETAFILE Value);
  // Units per inch of a placeable WMF's box (0 for an EMF): Width and Height are then in those units.
  Word Inch() const { return FInch; }
  void SetInch(Word Value);
  Integer MMWidth() const { return FMMWidth; }
  void SetMMWidth(Integer Value);
  Integer MMHeight() const { return FMMHeight; }
  void SetMMHeight(Integer Value);

protected:
  // Plays the picture with its frame stretched over Rect (right and bottom edges excluded); nothing for
  // an empty metafile.
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // The form stream's data: the byte count (counting itself), then the stream form; a count of 4 or less
  // is an empty metafile.
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;

private:
  void ReadEmf(TStream& Stream);
  void ReadWmf(TStream& Stream);
  void WriteWmf(TStream& Stream);
  void TakeHandle(HENHMETAFILE Value, Integer MMWidth, Integer MMHeight, Word Inch, bool Enhanced);
  String DescriptionPart(int Part) const;

  HENHMETAFILE FHandle = nullptr;
  Integer FMMWidth = 0;
  Integer FMMHeight = 0;
  Integer FTempWidth = 0;   // Width and Height in pixels while nothing is recorded
  Integer FTempHeight = 0;
  Word FInch = 0;
  bool FEnhanced = true;
};

// Records a picture into Metafile: drawing on the canvas goes into a new EMF made for the reference
// device RefDC (the screen for nullptr), whose frame is the metafile's MMWidth x MMHeight, or, when those are
// 0, its Width x Height in pixels of RefDC, or else RefDC's whole surface. Freeing the canvas ends the
// recording and gives Metafile the picture, replacing what it held.
class TMetafileCanvas : public TCanvas {
  CORVANE_CLASS(TMetafileCanvas, TCanvas, "Graphics")
public:
  // Keeps the metafile's CreatedBy and Description.
  TMetafileCanvas(TMetafile* AMetafile, HDC RefDC);
  // The class library's CreateWithComment: the EMF's description is CreatedBy and Description.
  TMetafileCanvas(TMetafile* AMetafile, HDC RefDC, const String& CreatedBy, const String& Description);
  ~TMetafileCanvas() override;

private:
  TMetafile* FMetafile;
  HDC FDC;  // the recording, closed by the destructor
};
