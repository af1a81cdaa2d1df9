#pragma once
// OCGen's property editors: font sizes, file names, video clips and property names. Windows only.
#include "platform/design/DsgnIntf.h"

// Integer editor that offers the usual font sizes.
class TFontSizePropEdit : public TIntegerProperty {
  CORVANE_CLASS(TFontSizePropEdit, TIntegerProperty, "OCGen")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;  // the inherited ones and paValueList
  void GetValues(const TGetStrProc& Proc) override;  // 8, 9, 10, 11, 12, 14, ... 72
};

// String editor of a file name, typed or chosen in the open dialog (offering GetDefaultExt and GetFilter).
class TFileNameEdit : public TPropertyEditor {
  CORVANE_CLASS(TFileNameEdit, TPropertyEditor, "OCGen")
public:
  using TPropertyEditor::TPropertyEditor;
  // The open dialog; accepted, the file chosen becomes the value.
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // paDialog
  String GetValue() override;
  void SetValue(const String& Value) override;
  virtual String GetDefaultExt();  // ''
  virtual String GetFilter();      // "All files|*.*"
};

// A file name editor for video clips.
class TAVIFileNameEdit : public TFileNameEdit {
  CORVANE_CLASS(TAVIFileNameEdit, TFileNameEdit, "OCGen")
public:
  using TFileNameEdit::TFileNameEdit;
  String GetDefaultExt() override;  // "avi"
  String GetFilter() override;      // "AVI files|*.avi"
};

// String editor whose value is the name of a published property (of any kind but an event) of
// GetInstance, which it offers as its value list.
class TPropNameEditor : public TStringProperty {
  CORVANE_CLASS(TPropNameEditor, TStringProperty, "OCGen")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;  // the inherited ones and paValueList
  void GetValues(const TGetStrProc& Proc) override;
  // The object whose properties are offered: the first edited one here.
  virtual TPersistent* GetInstance();
};
