#pragma once
// The class library's image lists: TCustomImageList over a real common-controls image list (HIMAGELIST),
// TChangeLink through which the controls that show a list learn of its changes, and TImageList, the
// palette component. A list is streamed as the "Bitmap" binary property holding what ImageList_Write
// writes. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/graphics/Forward.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/WinApi.h"

#include <objidl.h>  // before commctrl.h: ImageList_Read and ImageList_Write need IStream
#include <commctrl.h>

CORVANE_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent);
CORVANE_ENUM(TImageType, itImage, itMask);
// The colours of the images: the screen's, or a given depth (cd32Bit with an alpha channel).
CORVANE_ENUM(TColorDepth, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit);

namespace ImgListConst {
inline constexpr const char* SImageIndexError = "Invalid ImageList Index";
inline constexpr const char* SImageReadFail = "Failed to read ImageList data from stream";
inline constexpr const char* SImageWriteFail = "Failed to write ImageList data to stream";
inline constexpr const char* SInvalidImageSize = "Invalid image size";
inline constexpr const char* SInvalidImageList = "Invalid ImageList";
inline constexpr const char* SReplaceImage = "Unable to Replace Image";
}  // namespace ImgListConst

class TCustomImageList;

// One control's interest in an image list: OnChange runs (Sender the list) whenever the list changes.
// Registered with TCustomImageList::RegisterChanges; leaves the list when freed.
class TChangeLink : public TObject {
  CORVANE_CLASS(TChangeLink, TObject, "Controls")
public:
  TChangeLink() = default;
  ~TChangeLink() override;

  TCustomImageList* Sender() const { return FSender; }
  TNotifyEvent OnChange;
  virtual void Change();

private:
  friend class TCustomImageList;
  TCustomImageList* FSender = nullptr;
};

// Images of one size in a system image list, with masks when Masked. The list is made when first needed
// (Handle) and made again, empty, when its size or masking changes. Every change runs OnChange and the
// registered change links, once per BeginUpdate/EndUpdate bracket.
class TCustomImageList : public TComponent {
  CORVANE_CLASS(TCustomImageList, TComponent, "Controls")
public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  void Assign(TPersistent* Source) override;

  // The system list; unless ShareImages this object owns it. SetHandle takes Value over (its size becomes
  // the list's) after freeing the old one; nullptr leaves no list.
  HIMAGELIST Handle();
  void SetHandle(HIMAGELIST Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Adding gives the new image's index. Image (and Mask) must be at least Width x Height (EInvalidOperation
  // "Invalid image size"); a wider bitmap adds one image per whole width, left to right.
  Integer Add(TBitmap* Image, TBitmap* Mask);
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  Integer AddIcon(TIcon* Image);
  // Index must name an image: EInvalidOperation "Invalid ImageList Index".
  void Delete(Integer Index);
  void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  void Clear();
  // Draws image Index at X, Y; a disabled image is drawn greyed (embossed), as the class library does.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  // Image Index drawn onto Image, which takes the list's size (over the background colour, or clNone: the
  // image's own masked background).
  void GetBitmap(Integer Index, TBitmap* Image);
  void GetIcon(Integer Index, TIcon* Image);
  Integer Count();

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);

  // Published.
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TColor BkColor();
  void SetBkColor(TColor Value);
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetNewDimensions(FWidth, Value); }
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  // As Masked, a new depth makes a new, empty list.
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value);
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { SetNewDimensions(Value, FHeight); }
  TNotifyEvent OnChange;

  // The bytes ImageList_Write gives for the list (what the "Bitmap" property holds), and the reverse:
  // ReadList replaces the list with the one Stream holds from its position to its end (EReadError "Failed
  // to read ImageList data from stream" for a list that is not whole; the list is unchanged then). Until
  // the list changes, WriteList gives back exactly the bytes read.
  void WriteList(TStream& Stream);
  void ReadList(TStream& Stream);

protected:
  virtual void Change();
  void DefineProperties(TFiler* Filer) override;
  Byte FGrayscaleFactor = 0;  // later versions' greying of disabled images: kept and streamed
  // The ILD_ drawing flags of the style and type.
  UINT DrawFlags() const;

private:
  void SetNewDimensions(Integer AWidth, Integer AHeight);
  void CreateImageList();
  void FreeHandle();
  void CheckImage(TBitmap* Image);
  void CheckIndex(Integer Index);

  HIMAGELIST FHandle = nullptr;
  Integer FWidth = 16;
  Integer FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  TColorDepth FColorDepth = cdDeviceDependent;
  bool FShareImages = false;
  Integer FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TChangeLink*> FClients;
  std::vector<Byte> FStreamed;  // the bytes last read, while the list is unchanged
};

class TImageList : public TCustomImageList {
  CORVANE_CLASS(TImageList, TCustomImageList, "ComCtrls")
public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};

// Registers the image list classes for the form reader (part of the widgets' start-up).
void RegisterImageListClasses();
