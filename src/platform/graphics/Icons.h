#pragma once
// The class library's TIcon: an icon over an HICON, read from ICO files that may hold several images.
// Windows only.
//
// Of the images in a file the icon shows the one nearest the size asked for (SetSize on an empty icon; else
// the system's icon size), the one with the most colours among equals. It keeps the file's bytes, all its
// images, and writes them back unchanged; an icon given as a handle is written as a file of one image.
#include <vector>

#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Graphics.h"

class TIcon : public TGraphic {
  CORVANE_CLASS(TIcon, TGraphic, "Graphics")
public:
  TIcon();
  ~TIcon() override;

  // Takes a copy of another icon; nullptr empties the icon.
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return !FHandle && FData.empty(); }
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  // An empty icon takes the size of the image to choose from the next file; an icon that has an image
  // cannot change its size: EInvalidGraphicOperation "Cannot change the size of an icon".
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  void SetSize(Integer AWidth, Integer AHeight);
  // Icons are always drawn transparent.
  bool Transparent() const override { return true; }
  void SetTransparent(bool) override {}

  // The HICON, made from the file on first use. A handle given belongs to the icon; ReleaseHandle hands it
  // to the caller, and the icon makes a new one from its file when asked again.
  HICON Handle();
  void SetHandle(HICON Value);
  HICON ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }

  // An ICO file from the stream's position, read up to the end of its last image; EInvalidGraphic "Icon image
  // is not valid" for a damaged file, which leaves the icon as it was. SaveToStream writes nothing for an
  // empty icon.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  // The clipboard takes no icons: EInvalidGraphicOperation "Clipboard does not support Icons".
  void SaveToClipboardFormat(Word& Format, HANDLE& Data, HPALETTE& APalette) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // The stored icon is kept whole, bytes past its last image too, and written back as it was.
  void ReadData(TStream& Stream) override;

private:
  // Where the chosen image lies in the file.
  struct TChoice {
    size_t Offset = 0, Size = 0;
    Integer Width = 0, Height = 0;
  };

  void HandleNeeded();
  void Install(HICON Handle, std::vector<Byte> Data, const TChoice& Choice, Integer AWidth, Integer AHeight);
  std::vector<Byte> FileBytes() const;

  HICON FHandle = nullptr;
  std::vector<Byte> FData;  // the ICO file
  TChoice FChoice;
  Integer FWidth = 0, FHeight = 0;
  Integer FRequestedWidth = 0, FRequestedHeight = 0;  // 0: the system's icon size
};
