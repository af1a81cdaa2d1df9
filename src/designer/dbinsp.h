#pragma once
// Unit dbinsp: the data-set inspector, an object inspector grid that shows the fields of the current record
// of a data set, one row per field (its display name and its text), edits them in place through data-aware
// inner editors and moves through the data set from the keyboard. Items choose the fields shown, with
// titles, pick lists, buttons and read-only flags. Windows only.
#include <memory>
#include <span>

#include "designer/oinspect.h"
#include "platform/classes/Collections.h"
#include "platform/db/DB.h"
#include "platform/rtl/Startup.h"

class TCustomDSInspector;

CORVANE_ENUM(TItemButtonStyle, ibsAuto, ibsEllipsis, ibsNone);

// One field shown by the inspector.
class TInspectorItem : public TCollectionItem {
  CORVANE_CLASS(TInspectorItem, TCollectionItem, "dbinsp")
public:
  explicit TInspectorItem(TCollection* Collection);
  ~TInspectorItem() override;
  void Assign(TPersistent* Source) override;

  const String& FieldName() const { return FFieldName; }
  // Stores the name and the field of that name in the inspector's data set (not while the form is read).
  void SetFieldName(const String& Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // Made on first read; assigning nil frees it.
  TStrings* PickList();
  void SetPickList(TStrings* Value);
  bool HasPickList() const { return FPickList && FPickList->Count() > 0; }
  bool IsPickListStored() const { return HasPickList(); }
  TItemButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TItemButtonStyle Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The field of FieldName in the inspector's data set now, nullptr when none (a closed data set has freed
  // its dynamic fields: the field is looked up each time, never kept).
  TField* Field() const;
  TCustomDSInspector* Inspector() const;

protected:
  String GetDisplayName() const override;

private:
  String FFieldName, FTitle;
  std::unique_ptr<TStringList> FPickList;
  TItemButtonStyle FButtonStyle = ibsAuto;
  bool FReadOnly = false;
};

class TOCInspectorItems : public TCollection {
  CORVANE_CLASS(TOCInspectorItems, TCollection, "dbinsp")
public:
  explicit TOCInspectorItems(TCustomDSInspector* AInspector);
  TInspectorItem* Items(Integer Index) const { return static_cast<TInspectorItem*>(TCollection::Items(Index)); }
  TInspectorItem* AddItem() { return static_cast<TInspectorItem*>(Add()); }
  TCustomDSInspector* Inspector() const { return FInspector; }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TCustomDSInspector* FInspector;
};

// The inspector's link to its data source: a new layout rebuilds the rows, a moved or changed record
// shows its values.
class TInspectDataLink : public TDataLink {
  CORVANE_CLASS(TInspectDataLink, TDataLink, "dbinsp")
public:
  explicit TInspectDataLink(TCustomDSInspector* AInspector) : FInspector(AInspector) {}

protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void RecordChanged(TField* Field) override;

private:
  TCustomDSInspector* FInspector;
};

// One row: a field of the current record.
class TFieldEditor : public TPropertyEditor {
  CORVANE_CLASS(TFieldEditor, TPropertyEditor, "dbinsp")
public:
  using TPropertyEditor::TPropertyEditor;

  TPropertyAttributes GetAttributes() override;
  String GetName() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // The text goes to the field when the data set can be put into edit mode; a text the field refuses raises.
  void SetValue(const String& Value) override;
  // A picture blob in the picture dialog, a text blob in the string-list editor.
  void Edit() override;

  TField* Field = nullptr;
  String DisplayName;
  TDataLink* DataLink = nullptr;
  TInspectorItem* Item = nullptr;

  bool IsGraphicBlob() const;
  bool IsTextBlob() const;

private:
  bool CanEdit() const;
};

namespace dbinsp {

// The object every row's editor stands on: one published property of field type.
class TFake : public TComponent {
  CORVANE_CLASS(TFake, TComponent, "dbinsp")
public:
  using CorvaneOwner = TComponent;
  explicit TFake(TComponent* AOwner) : TComponent(AOwner) {}
  TField* A() const { return FA; }
  void SetA(TField* Value) { FA = Value; }

private:
  TField* FA = nullptr;
};

}  // namespace dbinsp

// ---------------------------------------------------------------------------------------------------
// TCustomDSInspector

class TCustomDSInspector : public TCustomObjectInspector {
  CORVANE_CLASS(TCustomDSInspector, TCustomObjectInspector, "dbinsp")
public:
  explicit TCustomDSInspector(TComponent* AOwner);
  ~TCustomDSInspector() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TOCInspectorItems* Items() const { return FItems.get(); }
  void SetItems(TOCInspectorItems* Value) { FItems->Assign(Value); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  TInspectDataLink* DataLink() const { return FDataLink.get(); }
  TDataSource* LookupSource() const { return FLookupSource.get(); }
  // The data set of DataSource, nullptr when there is none.
  TDataSet* DataSet() const;

  void GetPropertyEditors(const TComponentList& Components, TTypeKinds AFilter, TFormDesigner* ADesigner,
                          const TGetPropEditProc& Proc) override;
  bool IsEmpty() override;
  bool HasExpandableRows() override { return false; }
  void EditorAttached(TOInplaceEdit* Edit, TPropertyEditor* PropEditor) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  TClass GetEditClass(TPropertyEditor* PropEditor) override;
  TClass GetPopupClass(TPropertyEditor* PropEditor) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  bool Editable() const;
  void ItemButtonClick(TObject* Sender);

  TDataSource* FDataSource = nullptr;
  std::unique_ptr<TOCInspectorItems> FItems;
  std::unique_ptr<TInspectDataLink> FDataLink;
  std::unique_ptr<TDataSource> FLookupSource;
  std::unique_ptr<dbinsp::TFake> FFake;
  bool FConfirmDelete = true;
};

class TDataSetInspector : public TCustomDSInspector {
  CORVANE_CLASS(TDataSetInspector, TCustomDSInspector, "dbinsp")
public:
  using CorvaneOwner = TComponent;
  explicit TDataSetInspector(TComponent* AOwner) : TCustomDSInspector(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomGrid::BorderStyle;
  using TCustomGrid::SetBorderStyle;
};

// The inspector's component editor: "&Items Editor..." edits its Items.
class TDataSetInspectorEdit : public TDefaultEditor {
  CORVANE_CLASS(TDataSetInspectorEdit, TDefaultEditor, "dbinsp")
public:
  using TDefaultEditor::TDefaultEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 1; }
};

// TInspectorItem.FieldName: the field names of the owning inspector's data source.
class TItemFieldEditor : public TStringProperty {
  CORVANE_CLASS(TItemFieldEditor, TStringProperty, "dbinsp")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override { return {paValueList, paSortList}; }
  void GetValues(const TGetStrProc& Proc) override;
};

// The unit's initialisation: the inner editors of Boolean, date and time fields, the rows' editor and the
// classes for the form reader.
void InitializeDbInsp();
// The data-aware edit controls and the data-set inspector (units ocdbed and dbinsp), after the inspector's.
std::span<const TUnitEntry> DataDesignUnits();
