#pragma once
// Unit MaskPr: the input mask editor, which composes an edit mask from its boxes, tries it in a test
// edit and offers the masks of a mask-list file, and its property editor. Windows only.
#include <functional>
#include <memory>

#include "designer/MaskPrText.h"
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"

class TEdit;
class TLabel;
class TCheckBox;
class TGroupBox;
class TMaskEdit;
class TStringGrid;
class TButton;
class TOpenDialog;

class TMaskEditForm : public TForm {
  CORVANE_CLASS(TMaskEditForm, TForm, "MaskPr")
public:
  using CorvaneOwner = TComponent;
  // The dialog with the masks of the mask-file path (the built-in ones when it names no file).
  explicit TMaskEditForm(TComponent* AOwner);

  TEdit* InputMaskEdit;
  TEdit* BlankEdit;
  TCheckBox* SaveLiteral;
  TGroupBox* TestGroup;
  TMaskEdit* TestEdit;
  TStringGrid* MaskGrid;
  TButton* MaskButton;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;
  TOpenDialog* OpenDialog;
  std::unique_ptr<TStringList> Masks;

  // Masks and the grid from FileName, or the built-in list when it names no file. A damaged file raises
  // EMaskFileError and changes nothing.
  void LoadMasks(const String& FileName);
  // Puts Text into the mask box, running the reactions a change of it sets off.
  void SetMask(const String& Text);
  // The mask box's text as the reactions left it.
  String Mask() const;

private:
  void ShowBoxes();
  void MaskChanged(TObject* Sender);
  void BlankChanged(TObject* Sender);
  void SaveLiteralClick(TObject* Sender);
  void GridClick(TObject* Sender);
  void MaskButtonClick(TObject* Sender);

  TMaskBoxes FBoxes;
  Integer FQuiet = 0;  // a change made by a reaction itself: its notice is not a user's
};

// The mask file path of the input mask editor: the last one chosen, offered again.
extern String MaskFilePath;

// Runs the input mask editor on Mask: true on Ok, Mask then the mask box's text. MaskFilePath comes back
// as the dialog's mask-file path either way.
bool EditInputMask(String& Mask, String& MaskFilePath);
// Runs the masked text editor: true on Ok, Text then the edit's text.
bool EditMaskedText(const String& Mask, String& Text);

class TEditMaskPropEdit : public TStringProperty {
  CORVANE_CLASS(TEditMaskPropEdit, TStringProperty, "MaskPr")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  // The mask file path from and back to the setting "PropEdit\DEMPath".
  void Edit() override;
};

// A mask edit's Text, edited through its own mask in the masked text editor.
class TMaskEditTextPropEdit : public TStringProperty {
  CORVANE_CLASS(TMaskEditTextPropEdit, TStringProperty, "MaskPr")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override { return TStringProperty::GetAttributes() + TPropertyAttributes{paDialog}; }
  void Edit() override;
};

// The input mask editor for every EditMask string property, the masked text editor for a mask edit's
// Text, and the mask edit's two verbs for them.
void RegisterMaskEditors();
