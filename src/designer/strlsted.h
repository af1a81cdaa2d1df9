#pragma once
// Unit strlsted: the string list editor, for string lists and for multi-line hints and label captions,
// with its property editors. Windows only.
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"

class TMemo;
class TButton;
class TOpenDialog;
class TSaveDialog;
class TOCPropEditor;

class TStringsEditForm : public TForm {
  CORVANE_CLASS(TStringsEditForm, TForm, "strlsted")
public:
  using CorvaneOwner = TComponent;
  explicit TStringsEditForm(TComponent* AOwner);

  TMemo* Memo1;
  TOCPropEditor* FontNameEdit;
  TOCPropEditor* FontSizeEdit;
  TButton* LoadButton;
  TButton* SaveButton;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;
  // Names the edited value in the caption.
  String EditPath;

protected:
  void DoShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void MemoChange(TObject* Sender);
  void LoadClick(TObject* Sender);
  void SaveClick(TObject* Sender);
};

// Caption := "Editing " + EditPath + " (" + the memo's line count + " lines)".
void UpdateStringsCaption(TStringsEditForm* Form);
// The first edited object's component name, ".", the property's name (the name alone for a non-component).
String EditorCaptionPath(TPropertyEditor& Editor);

class TStringListEdit : public TPropertyEditor {
  CORVANE_CLASS(TStringListEdit, TPropertyEditor, "strlsted")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  String GetValue() override { return "(TStrings)"; }
  // On Ok the list takes the memo's lines and the designer hears of it.
  void Edit() override;
};

class THintPropertyEdit : public TStringProperty {
  CORVANE_CLASS(THintPropertyEdit, TStringProperty, "strlsted")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

class TCaptionPropertyEdit : public TCaptionProperty {
  CORVANE_CLASS(TCaptionPropertyEdit, TCaptionProperty, "strlsted")
public:
  using TCaptionProperty::TCaptionProperty;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

// The memo holds Editor's string; on Ok the string (a closing line break cut) is written.
void EditMultiLineString(TPropertyEditor& Editor);

// The string list editor for every TStrings property, the Hint of components and the Caption of labels.
void RegisterStringListEditors();
