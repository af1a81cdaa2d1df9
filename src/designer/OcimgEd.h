#pragma once
// Unit OcimgEd: the image-list editor, which adds pictures to an image list (cutting a large bitmap into
// images), deletes, clears and fits them, with its component editor. Windows only.
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Colors.h"
#include "platform/widgets/ComCtrlsList.h"

class TBitmap;
class TButton;
class TGroupBox;
class TLabel;
class TListItem;
class TListView;
class TCustomImageList;
class TImageList;
class TOpenPictureDialog;
class TOCPropEditor;
class TOCPropRadioButton;

CORVANE_ENUM(TImageOption, ioCrop, ioStrech, ioCenter);

// The working description of one image: its source bitmap and how it is fitted into the list's size over
// its fill colour. Bound to an item and a list, each change renders into the list at the item's index.
class TOcImageInfo : public TComponent {
  CORVANE_CLASS(TOcImageInfo, TComponent, "OcimgEd")
public:
  using CorvaneOwner = TComponent;
  explicit TOcImageInfo(TComponent* AOwner);
  ~TOcImageInfo() override;

  // The rendered image; assigning one makes it the source.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  TBitmap* Source() const { return FSource.get(); }
  // Takes a copy of Value as the source, rendered at List's size; the transparent and fill colours become
  // the bitmap's transparent colour.
  void SetSource(TBitmap* Value, TCustomImageList* List);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value);
  TImageOption Options() const { return FOptions; }
  void SetOptions(TImageOption Value);
  TListItem* Item() const { return FItem; }
  void SetItem(TListItem* Value) { FItem = Value; }
  void Render();
  // A property changed by its setter (the panel's editors).
  TNotifyEvent OnChange;

private:
  TListItem* FItem = nullptr;
  TCustomImageList* FImageList = nullptr;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBitmap> FSource;
  Integer FWidth = 16, FHeight = 16;
  TColor FTransparentColor = clNone;
  TColor FFillColor = clNone;
  TImageOption FOptions = ioStrech;
};

class TFrmImageEdit : public TForm {
  CORVANE_CLASS(TFrmImageEdit, TForm, "OcimgEd")
public:
  using CorvaneOwner = TComponent;
  explicit TFrmImageEdit(TComponent* AOwner);
  ~TFrmImageEdit() override;

  TButton* OkButton;
  TButton* CancelButton;
  TButton* ApplyButton;
  TButton* HelpButton;
  TButton* AddButton;
  TButton* DeleteButton;
  TButton* ClearButton;
  TGroupBox* SelectedGroup;
  TGroupBox* OptionsGroup;
  TOCPropEditor* PropImage;
  TOCPropEditor* PropTranspCl;
  TOCPropEditor* PropFillCl;
  TLabel* TranspLabel;
  TLabel* FillLabel;
  TOCPropRadioButton* CropRadio;
  TOCPropRadioButton* StrechRadio;
  TOCPropRadioButton* CenterRadio;
  TListView* ImageView;
  TImageList* Images;  // the working list
  TOcImageInfo* WorkInfo;
  TOpenPictureDialog* OpenDialog;

  // The list edited; its images are copied into the working list and shown.
  void SetImageList(TCustomImageList* Value);
  TCustomImageList* ImageList() const { return FImageList; }
  // Adds the files the picture dialog returns (the Add button and Insert).
  void AddImages();
  void DeleteSelected();
  void ClearImages();
  // Copies the working list into the edited one and tells its form's designer.
  void Apply();
  // Shows the selected item's image in the panel.
  void SelectionChanged();

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void LoadImages();
  void Renumber();
  void AddFile(const String& FileName, bool& All);
  void Changed();
  void AddClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void ApplyClick(TObject* Sender);
  void OkClick(TObject* Sender);
  void ViewChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void PanelChange(TObject* Sender);
  TCustomImageList* FImageList = nullptr;
  Integer FUpdating = 0;
};

// Runs the editor on List with Index selected; true on Ok with an item selected, Index its index then.
bool EditImageList(TCustomImageList* List, Integer& Index);

// A bitmap of the picture in File at its own size: a bitmap as it is, an icon or a metafile drawn over a
// colour it does not use, which becomes the bitmap's transparent colour. The picture's error for a file
// it cannot read.
std::unique_ptr<TBitmap> LoadPictureAsBitmap(const String& FileName);

// The image-list editor as the component editor of image lists.
void RegisterImageEditors();
