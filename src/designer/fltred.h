#pragma once
// Unit fltred: the filter editor, a grid of names and patterns for an open dialog's Filter, and its
// property editor. Windows only.
#include "designer/fltredText.h"
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"

class TStringGrid;
class TButton;

class TFilterEditorForm : public TForm {
  CORVANE_CLASS(TFilterEditorForm, TForm, "fltred")
public:
  using CorvaneOwner = TComponent;
  explicit TFilterEditorForm(TComponent* AOwner);

  TStringGrid* FilterGrid;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;

  // The grid shows Filter's pairs, a row each and at least MinFilterRows rows, with one empty row to spare.
  void SetFilter(const String& Filter);
  // The filter of every row, empty ones included, trailing bars cut.
  String Filter() const;
};

class TFilterPropertyEdit : public TPropertyEditor {
  CORVANE_CLASS(TFilterPropertyEdit, TPropertyEditor, "fltred")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  String GetValue() override { return GetStrValue(); }
  void SetValue(const String& Value) override { SetStrValue(Value); }
  void Edit() override;
};

// The filter editor for TOpenDialog's (and its descendants') Filter.
void RegisterFilterEditor();
