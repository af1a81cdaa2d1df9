#pragma once
// Unit glyphed: the picture dialog, for pictures, bitmaps and icons, with its property editors. Windows
// only.
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"

class TImage;
class TPanel;
class TButton;
class TSpeedButton;
class TPicture;

class TGlyphEditForm : public TForm {
  CORVANE_CLASS(TGlyphEditForm, TForm, "glyphed")
public:
  using CorvaneOwner = TComponent;
  explicit TGlyphEditForm(TComponent* AOwner);

  TImage* Image;
  TPanel* ToolBar;
  TPanel* BottomPanel;
  TSpeedButton* OpenButton;
  TSpeedButton* SaveButton;
  TSpeedButton* CopyButton;
  TSpeedButton* PasteButton;
  TSpeedButton* ClearButton;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;

  TPicture* Picture() const;

private:
  void OpenClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void PasteClick(TObject* Sender);
  void ClearClick(TObject* Sender);
};

// The property editors live in a namespace of their own: the edit family has a TPictureEdit control.
namespace Glyphed {

class TGlyphEdit : public TPropertyEditor {
  CORVANE_CLASS(TGlyphEdit, TPropertyEditor, "glyphed")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  String GetValue() override;
  // Runs the dialog on the property's graphic; on Ok the graphic takes the dialog's and the designer
  // hears of it.
  void Edit() override;

protected:
  // The property's graphic into the running dialog, and back.
  virtual void LoadImage() = 0;
  virtual void StoreImage() = 0;
  TGlyphEditForm* FForm = nullptr;
};

class TPictureEdit : public TGlyphEdit {
  CORVANE_CLASS(TPictureEdit, TGlyphEdit, "glyphed")
public:
  using TGlyphEdit::TGlyphEdit;

protected:
  void LoadImage() override;
  void StoreImage() override;
};

class TBitmapEdit : public TGlyphEdit {
  CORVANE_CLASS(TBitmapEdit, TGlyphEdit, "glyphed")
public:
  using TGlyphEdit::TGlyphEdit;

protected:
  void LoadImage() override;
  void StoreImage() override;
};

class TIconEdit : public TGlyphEdit {
  CORVANE_CLASS(TIconEdit, TGlyphEdit, "glyphed")
public:
  using TGlyphEdit::TGlyphEdit;
  String GetValue() override { return "(TIcon)"; }

protected:
  void LoadImage() override;
  void StoreImage() override;
};

}  // namespace Glyphed

// The picture dialog for every TPicture, TBitmap and TIcon property.
void RegisterGlyphEditors();
