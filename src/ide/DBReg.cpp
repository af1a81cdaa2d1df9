/*
 * Supplies the form designer with the data-access components and the editors for their properties.
 * When an editor derived from TDBStringProperty is asked for its values, its GetValueList override
 * asks the edited component's session, table or data set for names, and GetValues passes them on.
 * TDataSetProperty and TDataSourceProperty instead filter the inherited component list, so that a
 * link leading back to the edited component is not offered. The two Register procedures bind all
 * this to classes and property names. The unit entry sets the field-registration hook at start-up
 * and takes it back at the end.
 */
#include "ide/DBReg.h"

#include <memory>
#include <vector>

#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "designer/MaskPr.h"
#include "designer/OcDbTree.h"
#include "designer/dbinsp.h"
#include "designer/ocdbed.h"
#include "foundation/occonst.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DB.h"
#include "platform/db/DBCGrids.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(TDBStringProperty, C) {}
CORVANE_PUBLISHED(TSessionNameProperty, C) {}
CORVANE_PUBLISHED(TDatabaseNameProperty, C) {}
CORVANE_PUBLISHED(TAliasNameProperty, C) {}
CORVANE_PUBLISHED(TDriverNameProperty, C) {}
CORVANE_PUBLISHED(TTableNameProperty, C) {}
CORVANE_PUBLISHED(TIndexNameProperty, C) {}
CORVANE_PUBLISHED(TProcedureNameProperty, C) {}
CORVANE_PUBLISHED(TIndexFieldNamesProperty, C) {}
CORVANE_PUBLISHED(TLookupSourceProperty, C) {}
CORVANE_PUBLISHED(TLookupDestProperty, C) {}
CORVANE_PUBLISHED(TDSDataFieldProperty, C) {}
CORVANE_PUBLISHED(TDataFieldProperty, C) {}
CORVANE_PUBLISHED(TListFieldProperty, C) {}
CORVANE_PUBLISHED(TLookupFieldProperty, C) {}
CORVANE_PUBLISHED(TDataSetProperty, C) {}
CORVANE_PUBLISHED(TDataSourceProperty, C) {}
CORVANE_PUBLISHED(TDatabaseEditor, C) {}
CORVANE_PUBLISHED(TBatchMoveEditor, C) {}

using occonst::LoadStr;

namespace {

// Only the first selected component is looked at: with several selected, the values come from that
// one alone. The result is nullptr when it is not a T, and the callers then leave their list
// empty.
template <class T>
T* Edited(TPropertyEditor& Editor)
{
  return dynamic_cast<T*>(Editor.GetComponent(0));
}

// The data set held by Instance's object property PropName, reached directly or through a data source;
// nullptr for a missing property, one that is no object, or no data set.
TDataSet* DataSetOf(TPersistent* Instance, const String& PropName)
{
  if (!Instance) return nullptr;
  PPropInfo Prop = GetPropInfo(Instance, PropName);
  // The kind must be tested before the read, since only a class-typed property holds an object
  // that GetObjectProp can return.
  if (!Prop || Prop->PropType()->Kind != tkClass) return nullptr;
  TObject* Object = GetObjectProp(Instance, Prop);
  // A data source stands for the data set behind it, which is nullptr while it has none. One
  // function can so serve both DataSet and DataSource properties.
  if (auto* Source = dynamic_cast<TDataSource*>(Object)) return Source->DataSet();
  return dynamic_cast<TDataSet*>(Object);
}

// The file pattern that narrows a table name list to one file type. A type without a pattern,
// ttDefault among them, gives the empty string.
const char* TablePattern(TTableType Type)
{
  switch (Type) {
    case ttParadox: return "*.DB";
    case ttDBase: return "*.DBF";
    case ttASCII: return "*.TXT";
    default: return "";
  }
}

// The field registration: each class by name unless one of that name is there, and in the class registry
// as a field class without icon.
void RegisterFieldClasses(std::span<const TClass> FieldClasses)
{
  for (TClass Class : FieldClasses)
    if (!GetClass(Class->ClassName())) RegisterClass(Class);
  // Without the services object the classes are still registered by name; only their entries in
  // the class registry are left out.
  if (OCApplication) OCApplication->ClassItems()->RegisterClassesWithFlags("", FieldClasses, cfFieldClass | cfNoIcon);
}

// A hook that is already set is kept, so this unit never displaces another registration.
void InitializeDBReg()
{
  if (!RegisterFieldsProc) RegisterFieldsProc = &RegisterFieldClasses;
}

// The comparison leaves a hook set by someone else in place; only this unit's own is taken back.
void FinalizeDBReg()
{
  if (RegisterFieldsProc == &RegisterFieldClasses) RegisterFieldsProc = nullptr;
}

// DBRegUnits returns a span over this array, so it must have static storage and not be built
// inside the function.
const TUnitEntry Units[] = {{"DBReg", &InitializeDBReg, &FinalizeDBReg}};

}  // namespace

std::span<const TUnitEntry> DBRegUnits() { return Units; }

// ---------------------------------------------------------------------------------------------------
// Value lists

TPropertyAttributes TDBStringProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

// Collects into a local list first and then hands the names on in the order they were found. The
// sorting is left to the caller, which is told of it by paSortList.
void TDBStringProperty::GetValues(const TGetStrProc& Proc)
{
  TStringList List;
  GetValueList(&List);
  for (Integer I = 0; I < List.Count(); ++I) Proc(List[I]);
}

// The names come from the global session list, so this works for any edited component, a database
// or a data set.
void TSessionNameProperty::GetValueList(TStrings* List) { Sessions()->GetSessionNames(List); }

// Asks the session the data set itself uses, because another session may know other databases.
void TDatabaseNameProperty::GetValueList(TStrings* List)
{
  if (auto* DataSet = Edited<TDBDataSet>(*this)) DataSet->DBSession()->GetDatabaseNames(List);
}

void TAliasNameProperty::GetValueList(TStrings* List)
{
  if (auto* Database = Edited<TDatabase>(*this)) Database->Session()->GetAliasNames(List);
}

void TDriverNameProperty::GetValueList(TStrings* List)
{
  if (auto* Database = Edited<TDatabase>(*this)) Database->Session()->GetDriverNames(List);
}

// The pattern and the extension flag follow from the table type. For ttParadox the pattern is
// "*.DB" and the flag false; for ttDefault the pattern is empty and the flag true, because the
// extension in the name then tells the table's type.
void TTableNameProperty::GetValueList(TStrings* List)
{
  auto* Table = Edited<TTable>(*this);
  if (!Table) return;
  const TTableType Type = Table->TableType();
  Table->DBSession()->GetTableNames(Table->DatabaseName(), TablePattern(Type), Type == ttDefault, false, List);
}

void TIndexNameProperty::GetValueList(TStrings* List)
{
  if (auto* Table = Edited<TTable>(*this)) Table->GetIndexNames(List);
}

void TProcedureNameProperty::GetValueList(TStrings* List)
{
  if (auto* DataSet = Edited<TDBDataSet>(*this)) DataSet->DBSession()->GetStoredProcNames(DataSet->DatabaseName(), List);
}

void TIndexFieldNamesProperty::GetValueList(TStrings* List)
{
  auto* Table = Edited<TTable>(*this);
  if (!Table) return;
  // The definitions are refreshed first, so that the list shows the table's present indexes.
  Table->IndexDefs()->Update();
  for (Integer I = 0; I < Table->IndexDefs()->Count(); ++I) {
    TIndexDef* Def = Table->IndexDefs()->Items(I);
    // An expression index is keyed by a computed expression, not by a list of fields, so it has
    // nothing to offer IndexFieldNames. An index on two fields adds one entry such as
    // "Last;First", and two indexes over the same fields add the same text twice.
    if (!Def->Options().Contains(ixExpression)) List->Add(Def->Fields());
  }
}

// Key fields belong to the data set that owns the edited field. A field not yet placed in a data
// set gives an empty list.
void TLookupSourceProperty::GetValueList(TStrings* List)
{
  if (auto* Field = Edited<TField>(*this); Field && Field->DataSet()) Field->DataSet()->GetFieldNames(List);
}

// In contrast to TLookupSourceProperty, the names come from the data set being looked up in, so
// the list stays empty until LookupDataSet is set.
void TLookupDestProperty::GetValueList(TStrings* List)
{
  if (auto* Field = Edited<TField>(*this); Field && Field->LookupDataSet()) Field->LookupDataSet()->GetFieldNames(List);
}

void TDSDataFieldProperty::GetValueList(TStrings* List)
{
  if (TDataSet* DataSet = DataSetOf(GetComponent(0), GetDataSourcePropName())) DataSet->GetFieldNames(List);
}

void TDataFieldProperty::GetValueList(TStrings* List)
{
  // The property name is virtual: TListFieldProperty runs this same code against ListSource and
  // TLookupFieldProperty against LookupSource.
  if (TDataSet* DataSet = DataSetOf(GetComponent(0), GetDataSourcePropName())) DataSet->GetFieldNames(List);
}

void TDataSetProperty::GetValues(const TGetStrProc& Proc)
{
  TFormDesigner* D = Designer();
  // The inherited method yields candidate names, and the lambda decides on each. Its return drops
  // that one name only and does not end the listing. A name that the designer cannot resolve to a
  // data set, or any name when there is no designer, skips the loop and is offered.
  TComponentProperty::GetValues([&](const String& Name) {
    auto* DataSet = D ? dynamic_cast<TDataSet*>(D->GetComponent(Name)) : nullptr;
    // Every selected data source is tried, since the chosen value goes to all of them. With two
    // selected and the second linked to Query1, I = 0 passes, I = 1 returns, and Query1 is not
    // offered.
    for (Integer I = 0; DataSet && I < PropCount(); ++I)
      if (auto* Source = dynamic_cast<TDataSource*>(GetComponent(I)); Source && Source->IsLinkedTo(DataSet)) return;
    Proc(Name);
  });
}

void TDataSourceProperty::GetValues(const TGetStrProc& Proc)
{
  TFormDesigner* D = Designer();
  // The mirror of TDataSetProperty::GetValues. If DataSource1 shows Table1 and Table1's
  // MasterSource is edited, DataSource1 is dropped, because Table1 would become its own master.
  TComponentProperty::GetValues([&](const String& Name) {
    auto* Source = D ? dynamic_cast<TDataSource*>(D->GetComponent(Name)) : nullptr;
    for (Integer I = 0; Source && I < PropCount(); ++I)
      if (auto* DataSet = dynamic_cast<TDataSet*>(GetComponent(I)); DataSet && DataSet->IsLinkedTo(Source)) return;
    Proc(Name);
  });
}

// ---------------------------------------------------------------------------------------------------
// Component editors

String TDatabaseEditor::GetVerb(Integer Index) { return Index == 0 ? LoadStr(occonst::SLoadDefaultParamsVerb) : String(); }

// The user is asked first because the present Params are replaced, not merged. The new ones are
// gathered in a local list, so an exception while reading them, or for want of both alias and
// driver, leaves the database's Params as they were.
void TDatabaseEditor::ExecuteVerb(Integer Index)
{
  auto* Database = dynamic_cast<TDatabase*>(Component());
  if (Index != 0 || !Database) return;
  if (MessageDlg(LoadStr(occonst::SLoadDefaultParams), mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  TStringList Params;
  // The alias wins when both names are set; the driver is consulted only when the alias name is
  // empty.
  if (!Database->AliasName().empty())
    Database->Session()->GetAliasParams(Database->AliasName(), &Params);
  else if (!Database->DriverName().empty())
    Database->Session()->GetDriverParams(Database->DriverName(), &Params);
  else
    throw Exception(LoadStr(occonst::SAliasOrDriverNeeded));
  Database->Params()->Assign(&Params);
  // The parameters are part of the form's stored state, so the designer has to learn of the
  // change.
  if (Designer()) Designer()->Modified();
}

String TBatchMoveEditor::GetVerb(Integer Index) { return Index == 0 ? LoadStr(occonst::SExecuteVerb) : String(); }

// The move runs at design time as soon as the verb is chosen, without a question beforehand.
void TBatchMoveEditor::ExecuteVerb(Integer Index)
{
  if (auto* Move = dynamic_cast<TBatchMove*>(Component()); Move && Index == 0) Move->Execute();
}

// ---------------------------------------------------------------------------------------------------
// Registration

void RegisterDBComponents()
{
  // The palette and the field classes depend on the registration hook. With none set they are
  // skipped, while the property and component editors below are registered all the same.
  if (RegisterComponentsProc) {
    RegisterComponents(LoadStr(occonst::SPageDataControls),
                       {TDBGrid::StaticClass(), TDBNavigator::StaticClass(), TDBText::StaticClass(),
                        TDBEdit::StaticClass(), TDBMemo::StaticClass(), TDBImage::StaticClass(),
                        TDBListBox::StaticClass(), TDBComboBox::StaticClass(), TDBCheckBox::StaticClass(),
                        TDBRadioGroup::StaticClass(), TDBLookupListBox::StaticClass(),
                        TDBLookupComboBox::StaticClass(), TDBRichEdit::StaticClass(), TDBCtrlGrid::StaticClass()});
    RegisterComponents(LoadStr(occonst::SPageDataAccess),
                       {TDataSource::StaticClass(), TTable::StaticClass(), TQuery::StaticClass(),
                        TStoredProc::StaticClass(), TDatabase::StaticClass(), TSession::StaticClass(),
                        TBatchMove::StaticClass(), TUpdateSQL::StaticClass(), TProvider::StaticClass(),
                        TClientDataSet::StaticClass(), TRemoteServer::StaticClass()});
    // The field base class becomes known to the designer without taking a place on the palette.
    RegisterNoIcon({TField::StaticClass()});
    const TClass Fields[] = {TStringField::StaticClass(),   TIntegerField::StaticClass(),  TSmallintField::StaticClass(),
                             TWordField::StaticClass(),     TFloatField::StaticClass(),    TCurrencyField::StaticClass(),
                             TBCDField::StaticClass(),      TBooleanField::StaticClass(),  TDateField::StaticClass(),
                             TVarBytesField::StaticClass(), TBytesField::StaticClass(),    TTimeField::StaticClass(),
                             TDateTimeField::StaticClass(), TBlobField::StaticClass(),     TMemoField::StaticClass(),
                             TGraphicField::StaticClass(),  TAutoIncField::StaticClass()};
    // This reaches RegisterFieldClasses through the hook, so the unit's start-up entry has to run
    // before this procedure.
    RegisterFields(Fields);
  }

  // An editor is bound by property type, component class and property name, and it also holds for
  // descendants. The SessionName editor bound to TDBDataSet thus serves TTable, TQuery and
  // TStoredProc.
  const PTypeInfo Str = TypeInfo<String>();
  RegisterPropertyEditor<TDataSetProperty>(TDataSet::StaticClass()->ClassInfo(), TDataSource::StaticClass(), "DataSet");
  RegisterPropertyEditor<TDataSourceProperty>(TDataSource::StaticClass()->ClassInfo(), TTable::StaticClass(),
                                              "MasterSource");
  RegisterPropertyEditor<TDataSourceProperty>(TDataSource::StaticClass()->ClassInfo(), TQuery::StaticClass(),
                                              "DataSource");
  RegisterPropertyEditor<TAliasNameProperty>(Str, TDatabase::StaticClass(), "AliasName");
  RegisterPropertyEditor<TDriverNameProperty>(Str, TDatabase::StaticClass(), "DriverName");
  RegisterPropertyEditor<TSessionNameProperty>(Str, TDatabase::StaticClass(), "SessionName");
  RegisterPropertyEditor<TSessionNameProperty>(Str, TDBDataSet::StaticClass(), "SessionName");
  RegisterPropertyEditor<TDatabaseNameProperty>(Str, TDBDataSet::StaticClass(), "DatabaseName");
  RegisterPropertyEditor<TComponentProperty>(TDataSetUpdateObject::StaticClass()->ClassInfo(), TDataSet::StaticClass(),
                                             "UpdateObject");
  RegisterPropertyEditor<TTableNameProperty>(Str, TTable::StaticClass(), "TableName");
  RegisterPropertyEditor<TIndexNameProperty>(Str, TTable::StaticClass(), "IndexName");
  RegisterPropertyEditor<TIndexFieldNamesProperty>(Str, TTable::StaticClass(), "IndexFieldNames");
  RegisterPropertyEditor<TLookupSourceProperty>(Str, TField::StaticClass(), "KeyFields");
  RegisterPropertyEditor<TLookupDestProperty>(Str, TField::StaticClass(), "LookupKeyFields");
  RegisterPropertyEditor<TLookupDestProperty>(Str, TField::StaticClass(), "LookupResultField");
  // Bound to TComponent, so a string property named DataField gets this list on any component; the
  // list stays empty where there is no DataSource property to follow.
  RegisterPropertyEditor<TDataFieldProperty>(Str, TComponent::StaticClass(), "DataField");
  // Lookup controls take their key and list fields from the data set behind ListSource, not from
  // the one behind DataSource.
  RegisterPropertyEditor<TListFieldProperty>(Str, TDBLookupControl::StaticClass(), "KeyField");
  RegisterPropertyEditor<TListFieldProperty>(Str, TDBLookupControl::StaticClass(), "ListField");
  // The type to register under is read from the property itself, so the editor matches whatever
  // type EditMask has. A class without that property is passed over.
  for (TClass C : {TDBEdit::StaticClass(), TField::StaticClass()})
    if (PPropInfo Mask = GetPropInfo(C, "EditMask")) RegisterPropertyEditor<TEditMaskPropEdit>(Mask->PropType(), C, "EditMask");
  // The old lookup combo (LookupField, LookupDisplay) is not in the data-access layer.
  RegisterPropertyEditor<TProcedureNameProperty>(Str, TStoredProc::StaticClass(), "StoredProcName");

  RegisterComponentEditor<TDatabaseEditor>(TDatabase::StaticClass());
  RegisterComponentEditor<TBatchMoveEditor>(TBatchMove::StaticClass());
  // The verb for the grid's columns lives in the services object's action registry, so it is left
  // out when there is no such object.
  if (OCApplication)
    OCApplication->Actions()->RegisterComponentAction(LoadStr(occonst::SColumnsEditor), "", TDBGrid::StaticClass(),
                                                      "Columns");
  RegisterDataSetTools();
}

// The component editor is registered even without the palette hook, since a TDataSetInspector can
// also come from a stored form.
void RegisterDBDesignComponents()
{
  if (RegisterComponentsProc) RegisterComponents(LoadStr(occonst::SPageOrrinCompany), {TDataSetInspector::StaticClass()});
  RegisterDataSetSources();
  if (RegisterComponentsProc) RegisterComponents(LoadStr(occonst::SPageOrrinCompany), {TOCDBDateEdit::StaticClass()});
  RegisterComponentEditor<TDataSetInspectorEdit>(TDataSetInspector::StaticClass());
}
