#pragma once
// The class library's ComCtrls unit, the cool bar: TCoolBar over the rebar control, a bar of bands the
// user drags and sizes, each holding one child control of the bar. Windows only.
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/StdCtrls.h"

class TCoolBar;
class TBitmap;

// A band of a cool bar: a row piece with a title (Text, an image of the bar's Images) and a control
// (Control, a child of the bar) that the band places and sizes to its height. Break starts a new row.
class TCoolBand : public TCollectionItem {
  CORVANE_CLASS(TCoolBand, TCollectionItem, "ComCtrls")
public:
  explicit TCoolBand(TCollection* Collection);
  ~TCoolBand() override;
  void Assign(TPersistent* Source) override;

  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  bool Break() const { return FBreak; }
  void SetBreak(bool Value);
  TColor Color() const;
  void SetColor(TColor Value);
  // Moves the control into this band (out of any other band), making it a child of the bar.
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* Value);
  bool FixedBackground() const { return FFixedBackground; }
  void SetFixedBackground(bool Value);
  bool FixedSize() const { return FFixedSize; }
  void SetFixedSize(bool Value);
  bool HorizontalOnly() const { return FHorizontalOnly; }
  void SetHorizontalOnly(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  bool ParentBitmap() const { return FParentBitmap; }
  void SetParentBitmap(bool Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TCoolBar* CoolBar() const;

protected:
  String GetDisplayName() const override;
  bool IsColorStored() const { return !FParentColor; }
  bool IsBitmapStored() const { return !FParentBitmap; }

private:
  friend class TCoolBar;
  void BitmapChanged(TObject* Sender);
  void SetFlag(bool& Field, bool Value);

  std::unique_ptr<TBitmap> FBitmap;
  TWinControl* FControl = nullptr;
  String FText;
  TColor FColor = clBtnFace;
  Integer FImageIndex = -1;
  Integer FMinHeight = 25;
  Integer FMinWidth = 0;
  Integer FWidth = 0;
  bool FBreak = true;
  bool FFixedBackground = true;
  bool FFixedSize = false;
  bool FHorizontalOnly = false;
  bool FParentBitmap = true;
  bool FParentColor = true;
  bool FVisible = true;
};

class TCoolBands : public TCollection {
  CORVANE_CLASS(TCoolBands, TCollection, "ComCtrls")
public:
  explicit TCoolBands(TCoolBar* CoolBar);
  TCoolBand* Add() { return static_cast<TCoolBand*>(TCollection::Add()); }
  TCoolBand* Items(Integer Index) const { return static_cast<TCoolBand*>(TCollection::Items(Index)); }
  // The band holding Control, or nullptr.
  TCoolBand* FindBand(const TControl* Control) const;
  TCoolBar* CoolBar() const { return FCoolBar; }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TCoolBar* FCoolBar;
};

// A bar of bands (Bands) at the top of its form. A control put on the bar gets a band of its own. The
// user drags bands to other places and rows and sizes them (unless FixedOrder, FixedSize): the bands'
// Width, Break and order follow, and OnChange tells. With AutoSize the bar's height follows its rows.
class TCoolBar : public TWinControl {
  CORVANE_CLASS(TCoolBar, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TCoolBar(TComponent* AOwner);
  ~TCoolBar() override;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TFormBorderStyle BandBorderStyle() const { return FBandBorderStyle; }
  void SetBandBorderStyle(TFormBorderStyle Value);
  TCoolBands* Bands() const { return FBands.get(); }
  void SetBands(TCoolBands* Value) { FBands->Assign(Value); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  bool FixedSize() const { return FFixedSize; }
  void SetFixedSize(bool Value);
  bool FixedOrder() const { return FFixedOrder; }
  void SetFixedOrder(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool Value);
  // The rectangle of band Index in client coordinates (empty without a window).
  TRect BandRect(Integer Index);
  // The number of rows the bands take (0 without a window).
  Integer RowCount();

  TNotifyEvent FOnChange;
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TControl::FOnResize;

protected:
  virtual void Change();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  friend class TCoolBands;
  friend class TCoolBand;
  void UpdateBand(Integer Index);
  void UpdateBands();
  // Takes the order, widths and rows the user gave the bands from the control; true if any changed.
  bool ReadBands();
  void AdjustSize();
  void SetStyleFlag(bool& Field, bool Value);
  void BitmapChanged(TObject* Sender);
  void ImageListChange(TObject* Sender);
  void CNNotify(TWMNotify& Message);
  void CMControlChange(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);

  std::unique_ptr<TCoolBands> FBands;
  std::unique_ptr<TBitmap> FBitmap;
  TChangeLink FImageChangeLink;
  TCustomImageList* FImages = nullptr;
  TFormBorderStyle FBandBorderStyle = bsSingle;
  bool FAutoSize = false;
  bool FFixedSize = false;
  bool FFixedOrder = false;
  bool FShowText = true;
  bool FVertical = false;
  bool FSyncing = false;  // taking the user's layout from the control, which needs no telling
};

void RegisterCoolBar();
