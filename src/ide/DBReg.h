#pragma once
// Unit DBReg: the data-access pages of the palette and the design-time help their properties need: value
// lists of session, database, alias, driver, table, index, procedure and field names, data-set and
// data-source lists that offer no circular link, and the component editors of databases and batch moves.
// Its initialisation hands the field classes to the services object's class registry (New Field dialog,
// no icon). Windows only.
#include <span>

#include "platform/design/DsgnIntf.h"
#include "platform/rtl/Startup.h"

class TStrings;

// A string property with a sorted value list that GetValueList fills.
class TDBStringProperty : public TStringProperty {
  CORVANE_CLASS(TDBStringProperty, TStringProperty, "DBReg")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  virtual void GetValueList(TStrings* List) {}
};

#define CORVANE_DB_STRING_PROPERTY(Name, Base)                                                               \
  class Name : public Base {                                                                                 \
    CORVANE_CLASS(Name, Base, "DBReg")                                                                       \
  public:                                                                                                    \
    using Base::Base;                                                                                        \
    void GetValueList(TStrings* List) override;                                                              \
  }

CORVANE_DB_STRING_PROPERTY(TSessionNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TDatabaseNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TAliasNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TDriverNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TTableNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TIndexNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TProcedureNameProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TIndexFieldNamesProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TLookupSourceProperty, TDBStringProperty);
CORVANE_DB_STRING_PROPERTY(TLookupDestProperty, TDBStringProperty);

// The field names of the data set held by the component's property GetDataSourcePropName ("DataSet").
class TDSDataFieldProperty : public TDBStringProperty {
  CORVANE_CLASS(TDSDataFieldProperty, TDBStringProperty, "DBReg")
public:
  using TDBStringProperty::TDBStringProperty;
  void GetValueList(TStrings* List) override;
  virtual String GetDataSourcePropName() { return "DataSet"; }
};

// The field names of the data set of the data source held by GetDataSourcePropName ("DataSource").
class TDataFieldProperty : public TDBStringProperty {
  CORVANE_CLASS(TDataFieldProperty, TDBStringProperty, "DBReg")
public:
  using TDBStringProperty::TDBStringProperty;
  void GetValueList(TStrings* List) override;
  virtual String GetDataSourcePropName() { return "DataSource"; }
};

class TListFieldProperty : public TDataFieldProperty {
  CORVANE_CLASS(TListFieldProperty, TDataFieldProperty, "DBReg")
public:
  using TDataFieldProperty::TDataFieldProperty;
  String GetDataSourcePropName() override { return "ListSource"; }
};

class TLookupFieldProperty : public TDataFieldProperty {
  CORVANE_CLASS(TLookupFieldProperty, TDataFieldProperty, "DBReg")
public:
  using TDataFieldProperty::TDataFieldProperty;
  String GetDataSourcePropName() override { return "LookupSource"; }
};

// A data source's DataSet: no data set to which one of the edited data sources is already linked.
class TDataSetProperty : public TComponentProperty {
  CORVANE_CLASS(TDataSetProperty, TComponentProperty, "DBReg")
public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
};

// A data set's MasterSource or DataSource: no data source already linked to one of the edited data sets.
class TDataSourceProperty : public TComponentProperty {
  CORVANE_CLASS(TDataSourceProperty, TComponentProperty, "DBReg")
public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
};

// "Load D&efault Parameters...": the alias's (else the driver's) parameters into the database's Params.
class TDatabaseEditor : public TComponentEditor {
  CORVANE_CLASS(TDatabaseEditor, TComponentEditor, "DBReg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 1; }
};

// "E&xecute": runs the batch move.
class TBatchMoveEditor : public TComponentEditor {
  CORVANE_CLASS(TBatchMoveEditor, TComponentEditor, "DBReg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 1; }
};

// The data-access pages (when the registration hook is set), the field classes through the field
// registration, the property and component editors, and the grid's columns verb.
void RegisterDBComponents();
// The design tools' own components on the palette; runs before RegisterDBComponents.
void RegisterDBDesignComponents();

// The unit's start-up entry: the field-registration hook.
std::span<const TUnitEntry> DBRegUnits();
