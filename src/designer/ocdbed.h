#pragma once
// Unit ocdbed: the composite edit control joined to the data-access layer. Two value sources that read and
// write a field of the current record (the second through a lookup data set), a data-aware inner editor, a
// grid that drops down the records of a lookup data set, a data-aware date edit for the palette, and the
// property editors that list field names. Windows only.
#include <memory>

#include "foundation/ocedit.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/design/DsgnIntf.h"

// ---------------------------------------------------------------------------------------------------
// Value sources

// The text of DataField of the current record of DataSource's data set. A write enters edit mode first;
// when the data set cannot, nothing is written and nothing raised (the control reads the old text back).
class TFieldDataSource : public TEditSource {
  CORVANE_CLASS(TFieldDataSource, TEditSource, "ocdbed")
public:
  using CorvaneOwner = TComponent;
  explicit TFieldDataSource(TComponent* AOwner);
  ~TFieldDataSource() override;

  String GetText() override;
  void SetText(const String& Value) override;

  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  TField* Field() const { return FDataLink->Field(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DataChange(TObject* Sender);

  std::unique_ptr<TFieldDataLink> FDataLink;
};

// A field set from a lookup data set: its text is LookupField's in LookupSource's current record, and a
// write gives the main field that record's KeyField (the drop-down grid positions the lookup data set).
// With LookupSource closed it is a plain field source.
class TLookupFieldDataSource : public TFieldDataSource {
  CORVANE_CLASS(TLookupFieldDataSource, TFieldDataSource, "ocdbed")
public:
  using CorvaneOwner = TComponent;
  explicit TLookupFieldDataSource(TComponent* AOwner);
  ~TLookupFieldDataSource() override;

  String GetText() override;
  // A text other than the current lookup record's is looked up by LookupField; one no lookup record shows
  // raises EDatabaseError and writes nothing.
  void SetText(const String& Value) override;

  const String& KeyField() const { return FKeyField; }
  void SetKeyField(const String& Value) { FKeyField = Value; }
  const String& LookupField() const { return FLookupLink->FieldName(); }
  void SetLookupField(const String& Value);
  TDataSource* LookupSource() const { return FLookupLink->DataSource(); }
  void SetLookupSource(TDataSource* Value);
  bool LookupActive() const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TFieldDataLink> FLookupLink;
  String FKeyField;
};

// ---------------------------------------------------------------------------------------------------
// TOCSimpleDBEdit

// The data-aware inner editor: a borderless TDBEdit whose line breaks never reach the text.
class TOCSimpleDBEdit : public TDBEdit {
  CORVANE_CLASS(TOCSimpleDBEdit, TDBEdit, "ocdbed")
public:
  using CorvaneOwner = TComponent;
  explicit TOCSimpleDBEdit(TComponent* AOwner);

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(Char& Key) override;
};

// ---------------------------------------------------------------------------------------------------
// TPopupDBGrid

// The drop-down of a lookup: one column (DisplayField) of FieldSource's data set, whose current record is
// the selection. Like the drop-down list it takes the mouse itself and never the focus.
class TPopupDBGrid : public TCustomDBGrid {
  CORVANE_CLASS(TPopupDBGrid, TCustomDBGrid, "ocdbed")
public:
  using CorvaneOwner = TComponent;
  explicit TPopupDBGrid(TComponent* AOwner);

  TDataSource* FieldSource() const { return DataSource(); }
  void SetFieldSource(TDataSource* Value) { SetDataSource(Value); }
  const String& DisplayField() const { return FDisplayField; }
  void SetDisplayField(const String& Value);
  TCustomOCEdit* OwnerEdit() const;
  // The rows shown: the data set's records, 1 to 7.
  Integer ShownRows();

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMLButtonUp(TWMMouse& Message);
  void WMVScrollPopup(TWMScroll& Message);
  void CMWantSpecialKey(TMessage& Message);
  String CurrentText();
  void MoveToRow(Integer GridRow);

  String FDisplayField;
};

// ---------------------------------------------------------------------------------------------------
// The data-aware date edit

class TCustomDBDateEdit : public TCustomOCEdit {
  CORVANE_CLASS(TCustomDBDateEdit, TCustomOCEdit, "ocdbed")
public:
  explicit TCustomDBDateEdit(TComponent* AOwner);

  TFieldDataSource* FieldSource() const { return dynamic_cast<TFieldDataSource*>(EditSource()); }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  String DataField() const;
  void SetDataField(const String& Value);

protected:
  TClass DefaultEditClass() override;
  void Loaded() override;

private:
  // What the form set before the source was made.
  TDataSource* FPendingSource = nullptr;
  String FPendingField;
};

class TOCDBDateEdit : public TCustomDBDateEdit {
  CORVANE_CLASS(TOCDBDateEdit, TCustomDBDateEdit, "ocdbed")
public:
  using CorvaneOwner = TComponent;
  explicit TOCDBDateEdit(TComponent* AOwner) : TCustomDBDateEdit(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomOCEdit::FOnButton1Click;
};

// ---------------------------------------------------------------------------------------------------
// Field-name property editors

// The field names of the data set of GetDataSource's source, as a sorted list.
class TFieldNameProperty : public TStringProperty {
  CORVANE_CLASS(TFieldNameProperty, TStringProperty, "ocdbed")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override { return {paValueList, paSortList, paMultiSelect}; }
  void GetValues(const TGetStrProc& Proc) override;
  virtual TDataSource* GetDataSource() { return nullptr; }
};

namespace ocdbed {

// A drop-down grid's DisplayField: the fields of its FieldSource.
class TDataFieldProperty : public TFieldNameProperty {
  CORVANE_CLASS(TDataFieldProperty, TFieldNameProperty, "ocdbed")
public:
  using TFieldNameProperty::TFieldNameProperty;
  TDataSource* GetDataSource() override;
};

// A lookup source's KeyField and LookupField: the fields of its LookupSource.
class TLookupFieldProperty : public TFieldNameProperty {
  CORVANE_CLASS(TLookupFieldProperty, TFieldNameProperty, "ocdbed")
public:
  using TFieldNameProperty::TFieldNameProperty;
  TDataSource* GetDataSource() override;
};

}  // namespace ocdbed

// The unit's initialisation: its registrations of property editors, value sources and the field editor.
void InitializeOcDbEd();
