#pragma once
// Unit newfield: the New field dialog, in which the fields editor names a new field of a data set and picks
// its type among the field classes of the services object's class registry. Windows only.
#include "platform/controls/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;

class TNewFieldForm : public TForm {
  CORVANE_CLASS(TNewFieldForm, TForm, "newfield")
public:
  using CorvaneOwner = TComponent;
  explicit TNewFieldForm(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;
  TEdit* FieldNameEdit;
  TLabel* Label2;
  TComboBox* FieldTypeCombo;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;

private:
  void FillFieldTypes();
  void OkButtonClick(TObject* Sender);
};

// The type text a field class is offered under: its name without the "T" and the "Field" (TStringField:
// String).
String FieldTypeName(TClass FieldClass);
// An identifier of the dialog's kind: a letter A-Z, a-z or '_' first, then such letters, digits or '_'.
bool IsFieldIdent(const String& Name);
