#pragma once
// Unit OcDbTree: tree sources over the design-time contents of data-access components (a data set's
// persistent fields, a query's or stored procedure's parameters, a data grid's columns) and the verbs and
// property editors that open them in the tree editor. Windows only.
#include <vector>

#include "foundation/OcTree.h"
#include "platform/db/DB.h"
#include "platform/design/DsgnIntf.h"

class TParam;
class TParams;
class TCustomDBGrid;

// The design-time watcher of a data set's fields, shared by every source on that data set: it goes with
// the last of them, or with the data set. Field changes run inside Design: an open data set is closed
// first and opened again afterwards (unless Reopen is false), whatever the change raised.
class TOCDataSetDesigner : public TDataSetDesigner {
  CORVANE_CLASS(TOCDataSetDesigner, TDataSetDesigner, "OcDbTree")
public:
  static void Acquire(TDataSet* DataSet);
  static void Release(TDataSet* DataSet);
  // The users counted on DataSet's designer; 0 without one of ours.
  static Integer Users(TDataSet* DataSet);
  static void Design(TDataSet* DataSet, const std::function<void()>& Change, bool Reopen = true);

private:
  using TDataSetDesigner::TDataSetDesigner;
  Integer FUsers = 0;
};

// The fields of a data set. Every field is listed; only persistent ones (owned by the form, not by the data
// set) are deleted, cleared or moved: the dynamic ones belong to the open data set.
class TOCFieldSource : public TOcEditSource {
  CORVANE_CLASS(TOCFieldSource, TOcEditSource, "OcDbTree")
public:
  using CorvaneOwner = TComponent;
  using TOcEditSource::TOcEditSource;
  ~TOCFieldSource() override;

  TDataSet* Dataset() const { return static_cast<TDataSet*>(Link()); }
  void SetDataset(TDataSet* Value) { SetLink(Value); }
  void SetLink(TComponent* Value) override;

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void* Item, void* Target) override;
  void* MoveItem(void* Item, void* Target, Integer Mode) override;
  TObject* ItemObject(void* Item) override { return static_cast<TField*>(Item); }
  String GetItemName(void* Item) override;
  bool Allows(void* Item, Integer Code) override;

  // Fields for the definitions the user picks among those that have no persistent field yet; false when
  // nothing was added.
  bool AddFields();
  // A new field of FieldClass named FieldName (the new-field dialog's choice): EDatabaseError-free checks
  // first (a clashing name raises and adds nothing); the data set stays closed afterwards.
  TField* NewField(const String& FieldName, TClass FieldClass);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool IsOwnField(void* Item) const;
  bool IsPersistent(void* Item) const;
  void OCMModified(TMessage& Message);
  TDataSet* FHeld = nullptr;  // the data set whose designer this source counts in
};

// A persistent field: owned by the form, not by its data set.
bool IsPersistentField(const TField* Field);
// The component name of a new field of DataSet: the data set's name and the field name's letters, made
// unique among the owner's components.
String NewFieldComponentName(TDataSet* DataSet, const String& FieldName);
// The class a type text of the new-field dialog stands for: "T" + Type + "Field", when the services
// object's class registry holds it as a field class; nullptr otherwise.
TClass FieldClassOfType(const String& Type);

namespace OcDbTree {

// A parameter as the inspector shows it.
class TParamData : public TOCTreeData {
  CORVANE_CLASS(TParamData, TOCTreeData, "OcDbTree")
public:
  explicit TParamData(TParam* AParam) : FParam(AParam) {}
  void* Item() const override { return FParam; }
  String GetText() const override { return Name(); }
  TParam* Param() const { return FParam; }

  TFieldType DataType() const;
  void SetDataType(TFieldType Value);
  bool IsNull() const;
  void SetIsNull(bool Value);
  String Name() const;
  void SetName(const String& Value);
  TParamType ParamType() const;
  void SetParamType(TParamType Value);
  String Text() const;
  void SetText(const String& Value);
  // The value as the parameter holds it (the Text row sets it). One given as text is taken as a value
  // of the parameter's data type: the type chosen stays, and text that is no such value is refused.
  Variant Value() const;
  void SetValue(const Variant& Value);

private:
  TParam* FParam;
};

}  // namespace OcDbTree

// The parameters Instance's property PropName holds (a query's or stored procedure's "Params" too);
// nullptr when there are none.
TParams* ParamsOfProperty(TPersistent* Instance, const String& PropName);
// The names of Instance's properties that hold parameters.
std::vector<String> ParamsPropertyNames(TPersistent* Instance);

// The parameters held by Link's property PropName. They are read again whenever Link is reported
// modified (an SQL edit makes new ones), so no wrapper outlives its parameter.
class TOCParamSource : public TFakeTreeSource {
  CORVANE_CLASS(TOCParamSource, TFakeTreeSource, "OcDbTree")
public:
  using CorvaneOwner = TComponent;
  using TFakeTreeSource::TFakeTreeSource;

  void SetLink(TComponent* Value) override;
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value);
  TParams* Params() const { return FParams; }

  void GetChildren(void* Item, const TTreeChildProc& Proc) override;
  String SetItemText(void* Item, const String& Text) override;
  void* AddItem(void* RefItem, const String& Text, Integer Mode) override;
  void Clear() override;
  bool DeleteItem(void* Item) override;
  bool CanMove(void*, void*) override { return false; }
  bool Allows(void* Item, Integer Code) override;
  String GetItemName(void* Item) override;
  String GetItemClassName(void*) override { return "TParam"; }
  bool IsLinked() override { return FParams != nullptr; }
  String GetTextPropName() override { return "Name"; }

private:
  void Reread();
  void Follow();
  void OCMModified(TMessage& Message);
  String FPropName;
  TParams* FParams = nullptr;
};

// The columns of a data grid.
class TOCGridSource : public TOCCollectSource {
  CORVANE_CLASS(TOCGridSource, TOCCollectSource, "OcDbTree")
public:
  using CorvaneOwner = TComponent;
  using TOCCollectSource::TOCCollectSource;
  TCustomDBGrid* Grid() const;
  // A column per field of the grid's data set (its field definitions when it has no fields), asking
  // first whether to replace the columns there; false when nothing changed.
  bool AddAllColumns();
  // The current column's look written out as explicit values.
  void LoadDefaultValues();
};

// The registrations of these tools: the verbs, the property editors of parameters and grid columns, and the
// field source as the tree source of data sets.
void RegisterDataSetTools();
// The sources on the palette's tree page (when the registration hook is set).
void RegisterDataSetSources();
