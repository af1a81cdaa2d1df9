/*
 * Ties the data-access classes to scripts: databases, data sets, data sources and fields. Plain
 * members are bound straight to the library's methods, while record values, key values, money and
 * dates arrive as Variants and pass through small adapters that convert them with helpers before
 * the library sees them. A data set may arrive as an object of a derived class, which the update
 * object's accessors test for. The field type constants follow the members, and the classes go to
 * the class registry last.
 */
#include "script/h_db.h"

#include "platform/db/DBTables.h"
#include "script/Bindings.h"
#include "script/h_dbDetail.h"

using namespace DbBindings;

namespace {

// Record values come as a bracketed list; anything else is refused by ListElements.
void AppendRecord(TDataSet& Self, Variant Values) { Self.AppendRecord(ListElements(Values)); }
// The list is unpacked before the data set's method is entered, so a value that ListElements
// refuses leaves the data set untouched; the same holds for AppendRecord above.
void InsertRecord(TDataSet& Self, Variant Values) { Self.InsertRecord(ListElements(Values)); }

// The options are not passed on: matching is always whole and case-sensitive.
bool Locate(TDataSet& Self, const String& KeyFields, Variant KeyValues, Variant)
{
  // The fourth argument is accepted, so that a call written with options fits the signature, and
  // then dropped; an empty set goes on instead. A search for 'smith' therefore misses 'Smith' even
  // when the script asks for case to be ignored.
  return Self.Locate(KeyFields, KeyValuesOf(KeyValues), {});
}
Variant Lookup(TDataSet& Self, const String& KeyFields, Variant KeyValues, const String& ResultFields)
{
  // Key values are unpacked by the same helper as in Locate, so a key list written for one call
  // fits the other.
  return Self.Lookup(KeyFields, KeyValuesOf(KeyValues), ResultFields);
}

// The update object is the original engine's data sets' (the only ones here); on any other data set there
// is none to read, and writing one raises.
TDataSetUpdateObject* UpdateObject(TDataSet& Self)
{
  auto* Engine = dynamic_cast<TBDEDataSet*>(&Self);
  // A failed cast is no error when reading: the script gets nil. An engine data set whose update
  // object is not set can give nil too, so the value alone does not tell the two cases apart.
  return Engine ? Engine->UpdateObject() : nullptr;
}
void SetUpdateObject(TDataSet& Self, TDataSetUpdateObject* Value)
{
  auto* Engine = dynamic_cast<TBDEDataSet*>(&Self);
  // The class is tested before Value is looked at, so even assigning nil raises on a data set of
  // another kind. ClassName puts the object's actual class into the message, not the declared
  // TDataSet.
  if (!Engine) throw EDatabaseError("TDATASET.UPDATEOBJECT: " + Self.ClassName() + " takes no update object");
  Engine->SetUpdateObject(Value);
}

Variant FieldAsCurrency(TField& Self) { return Variant(Self.AsCurrency()); }
// CurrencyOf runs before the field is touched, so an exception raised there leaves the field's
// value as it was. SetFieldAsDateTime works in the same way.
void SetFieldAsCurrency(TField& Self, Variant Value) { Self.SetAsCurrency(CurrencyOf(Value)); }
// A TDateTime counts days, with the time of day as the fraction. VarFromDateTime wraps it as a
// date Variant, so a value of 1.5 reaches the script as a date at noon and not as the bare number.
Variant FieldAsDateTime(TField& Self) { return VarFromDateTime(Self.AsDateTime()); }
void SetFieldAsDateTime(TField& Self, Variant Value) { Self.SetAsDateTime(DateTimeOf(Value)); }

}  // namespace

void RegisterDbNatives()
{
  // This has to be a named local at the top: its lifetime then spans the bindings below, while an
  // unnamed temporary would be gone at the end of its own statement.
  TBindingUnit Unit("h_db");
  using D = TBinder<TDatabase>;
  D::Proc<"TDATABASE.CLOSE", &TDatabase::Close>();
  D::Proc<"TDATABASE.CLOSEDATASETS", &TDatabase::CloseDataSets>();
  // Nothing here closes a transaction that a script leaves open: it has to match STARTTRANSACTION
  // with COMMIT or ROLLBACK itself, and can test INTRANSACTION first, which is readable only.
  D::Proc<"TDATABASE.COMMIT", &TDatabase::Commit>();
  D::Proc<"TDATABASE.OPEN", &TDatabase::Open>();
  D::Proc<"TDATABASE.ROLLBACK", &TDatabase::Rollback>();
  D::Proc<"TDATABASE.STARTTRANSACTION", &TDatabase::StartTransaction>();
  D::Prop<"TDATABASE.DATASETCOUNT", &TDatabase::DataSetCount>();
  D::Prop<"TDATABASE.ISSQLBASED", &TDatabase::IsSQLBased>();
  D::Prop<"TDATABASE.INTRANSACTION", &TDatabase::InTransaction>();
  D::Prop<"TDATABASE.TEMPORARY", &TDatabase::Temporary, &TDatabase::SetTemporary>();
  D::Prop<"TDATABASE.ALIASNAME", &TDatabase::AliasName, &TDatabase::SetAliasName>();
  D::Prop<"TDATABASE.CONNECTED", &TDatabase::Connected, &TDatabase::SetConnected>();
  D::Prop<"TDATABASE.DATABASENAME", &TDatabase::DatabaseName, &TDatabase::SetDatabaseName>();
  D::Prop<"TDATABASE.DRIVERNAME", &TDatabase::DriverName, &TDatabase::SetDriverName>();
  D::Prop<"TDATABASE.KEEPCONNECTION", &TDatabase::KeepConnection, &TDatabase::SetKeepConnection>();
  D::Prop<"TDATABASE.LOGINPROMPT", &TDatabase::LoginPrompt, &TDatabase::SetLoginPrompt>();
  D::Prop<"TDATABASE.PARAMS", &TDatabase::Params, &TDatabase::SetParams>();
  D::Prop<"TDATABASE.SESSIONNAME", &TDatabase::SessionName, &TDatabase::SetSessionName>();

  using S = TBinder<TDataSet>;
  S::Proc<"TDATASET.APPEND", &TDataSet::Append>();
  S::Proc<"TDATASET.CANCEL", &TDataSet::Cancel>();
  S::Proc<"TDATASET.CHECKBROWSEMODE", &TDataSet::CheckBrowseMode>();
  S::Proc<"TDATASET.CLEARFIELDS", &TDataSet::ClearFields>();
  S::Proc<"TDATASET.CLOSE", &TDataSet::Close>();
  S::Proc<"TDATASET.DELETE", &TDataSet::Delete>();
  // Nothing here calls EnableControls after a script's DISABLECONTROLS, so the script has to pair
  // the two itself, on its error paths too.
  S::Proc<"TDATASET.DISABLECONTROLS", &TDataSet::DisableControls>();
  S::Proc<"TDATASET.EDIT", &TDataSet::Edit>();
  S::Proc<"TDATASET.ENABLECONTROLS", &TDataSet::EnableControls>();
  S::Proc<"TDATASET.FETCHALL", &TDataSet::FetchAll>();
  S::Proc<"TDATASET.FIRST", &TDataSet::First>();
  S::Proc<"TDATASET.INSERT", &TDataSet::Insert>();
  S::Proc<"TDATASET.LAST", &TDataSet::Last>();
  S::Proc<"TDATASET.NEXT", &TDataSet::Next>();
  S::Proc<"TDATASET.OPEN", &TDataSet::Open>();
  S::Proc<"TDATASET.POST", &TDataSet::Post>();
  S::Proc<"TDATASET.PRIOR", &TDataSet::Prior>();
  S::Proc<"TDATASET.REFRESH", &TDataSet::Refresh>();
  S::Proc<"TDATASET.UPDATECURSORPOS", &TDataSet::UpdateCursorPos>();
  S::Proc<"TDATASET.UPDATERECORD", &TDataSet::UpdateRecord>();
  S::Proc<"TDATASET.APPLYUPDATES", &TDataSet::ApplyUpdates>();
  S::Proc<"TDATASET.COMMITUPDATES", &TDataSet::CommitUpdates>();
  S::Proc<"TDATASET.CANCELUPDATES", &TDataSet::CancelUpdates>();
  S::Proc<"TDATASET.REVERTRECORD", &TDataSet::RevertRecord>();
  S::Proc<"TDATASET.APPENDRECORD", &AppendRecord>();
  S::Proc<"TDATASET.INSERTRECORD", &InsertRecord>();
  S::Proc<"TDATASET.GETFIELDNAMES", &TDataSet::GetFieldNames>();
  S::Func<"TDATASET.CONTROLSDISABLED", &TDataSet::ControlsDisabled>();
  S::Func<"TDATASET.FIELDBYNAME", &TDataSet::FieldByName>();
  S::Func<"TDATASET.FINDFIELD", &TDataSet::FindField>();
  S::Func<"TDATASET.FINDFIRST", &TDataSet::FindFirst>();
  S::Func<"TDATASET.FINDLAST", &TDataSet::FindLast>();
  S::Func<"TDATASET.FINDNEXT", &TDataSet::FindNext>();
  S::Func<"TDATASET.FINDPRIOR", &TDataSet::FindPrior>();
  S::Func<"TDATASET.LOCATE", &Locate>();
  S::Func<"TDATASET.LOOKUP", &Lookup>();
  S::Func<"TDATASET.MOVEBY", &TDataSet::MoveBy>();
  // From BOF to UPDATESPENDING the properties have a getter and no setter, so a script moves the
  // record or changes the state through the methods above and not by assigning to these. The
  // assignable ones start at BOOKMARK.
  S::Prop<"TDATASET.BOF", &TDataSet::Bof>();
  S::Prop<"TDATASET.CANMODIFY", &TDataSet::CanModify>();
  S::Prop<"TDATASET.DATASOURCE", &TDataSet::DataSource>();
  S::Prop<"TDATASET.EOF", &TDataSet::Eof>();
  S::Prop<"TDATASET.FIELDCOUNT", &TDataSet::FieldCount>();
  S::Prop<"TDATASET.FOUND", &TDataSet::Found>();
  S::Prop<"TDATASET.MODIFIED", &TDataSet::Modified>();
  S::Prop<"TDATASET.RECORDCOUNT", &TDataSet::RecordCount>();
  S::Prop<"TDATASET.STATE", &TDataSet::State>();
  S::Prop<"TDATASET.UPDATESPENDING", &TDataSet::UpdatesPending>();
  S::Prop<"TDATASET.BOOKMARK", &TDataSet::Bookmark, &TDataSet::SetBookmark>();
  S::Prop<"TDATASET.UPDATEOBJECT", &UpdateObject, &SetUpdateObject>();
  S::Prop<"TDATASET.ACTIVE", &TDataSet::Active, &TDataSet::SetActive>();
  S::Prop<"TDATASET.CACHEDUPDATES", &TDataSet::CachedUpdates, &TDataSet::SetCachedUpdates>();
  S::Prop<"TDATASET.FILTER", &TDataSet::Filter, &TDataSet::SetFilter>();
  S::Prop<"TDATASET.FILTERED", &TDataSet::Filtered, &TDataSet::SetFiltered>();

  TBinder<TDBDataSet>::Prop<"TDBDATASET.DATABASE", &TDBDataSet::Database>();

  using DS = TBinder<TDataSource>;
  DS::Proc<"TDATASOURCE.EDIT", &TDataSource::Edit>();
  DS::Func<"TDATASOURCE.ISLINKEDTO", &TDataSource::IsLinkedTo>();
  DS::Prop<"TDATASOURCE.AUTOEDIT", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit>();
  DS::Prop<"TDATASOURCE.DATASET", &TDataSource::DataSet, &TDataSource::SetDataSet>();
  DS::Prop<"TDATASOURCE.ENABLED", &TDataSource::Enabled, &TDataSource::SetEnabled>();

  using F = TBinder<TField>;
  F::Proc<"TFIELD.CLEAR", &TField::Clear>();
  F::Proc<"TFIELD.FOCUSCONTROL", &TField::FocusControl>();
  F::Prop<"TFIELD.CANMODIFY", &TField::CanModify>();
  // A field's DATASET is readable only, whereas the DATASET of a data source can be assigned: a
  // script can point a source at another data set but cannot move a field this way.
  F::Prop<"TFIELD.DATASET", &TField::DataSet>();
  F::Prop<"TFIELD.DATASIZE", &TField::DataSize>();
  F::Prop<"TFIELD.DISPLAYNAME", &TField::DisplayName>();
  F::Prop<"TFIELD.DISPLAYTEXT", &TField::DisplayText>();
  F::Prop<"TFIELD.FIELDNO", &TField::FieldNo>();
  F::Prop<"TFIELD.ISINDEXFIELD", &TField::IsIndexField>();
  F::Prop<"TFIELD.ISNULL", &TField::IsNull>();
  F::Prop<"TFIELD.OLDVALUE", &TField::OldValue>();
  F::Prop<"TFIELD.ASBOOLEAN", &TField::GetAsBoolean, &TField::SetAsBoolean>();
  // Currency and date are the two As properties that go through adapters; the others use the
  // field's own accessors.
  F::Prop<"TFIELD.ASCURRENCY", &FieldAsCurrency, &SetFieldAsCurrency>();
  F::Prop<"TFIELD.ASDATETIME", &FieldAsDateTime, &SetFieldAsDateTime>();
  F::Prop<"TFIELD.ASFLOAT", &TField::GetAsFloat, &TField::SetAsFloat>();
  F::Prop<"TFIELD.ASINTEGER", &TField::GetAsInteger, &TField::SetAsInteger>();
  F::Prop<"TFIELD.ASSTRING", &TField::GetAsString, &TField::SetAsString>();
  F::Prop<"TFIELD.ASVARIANT", &TField::AsVariant, &TField::SetAsVariant>();
  F::Prop<"TFIELD.EDITMASK", &TField::EditMask, &TField::SetEditMask>();
  F::Prop<"TFIELD.SIZE", &TField::Size, &TField::SetSize>();
  F::Prop<"TFIELD.TEXT", &TField::Text, &TField::SetText>();
  F::Prop<"TFIELD.VALUE", &TField::Value, &TField::SetValue>();
  F::Prop<"TFIELD.NEWVALUE", &TField::NewValue, &TField::SetNewValue>();
  F::Prop<"TFIELD.CALCULATED", &TField::Calculated, &TField::SetCalculated>();
  F::Prop<"TFIELD.DISPLAYLABEL", &TField::DisplayLabel, &TField::SetDisplayLabel>();
  F::Prop<"TFIELD.DISPLAYWIDTH", &TField::DisplayWidth, &TField::SetDisplayWidth>();
  F::Prop<"TFIELD.FIELDNAME", &TField::FieldName, &TField::SetFieldName>();
  F::Prop<"TFIELD.INDEX", &TField::Index, &TField::SetIndex>();
  F::Prop<"TFIELD.LOOKUP", &TField::Lookup, &TField::SetLookup>();
  F::Prop<"TFIELD.LOOKUPDATASET", &TField::LookupDataSet, &TField::SetLookupDataSet>();
  F::Prop<"TFIELD.LOOKUPKEYFIELDS", &TField::LookupKeyFields, &TField::SetLookupKeyFields>();
  F::Prop<"TFIELD.LOOKUPRESULTFIELD", &TField::LookupResultField, &TField::SetLookupResultField>();
  F::Prop<"TFIELD.KEYFIELDS", &TField::KeyFields, &TField::SetKeyFields>();
  F::Prop<"TFIELD.READONLY", &TField::ReadOnly, &TField::SetReadOnly>();
  F::Prop<"TFIELD.REQUIRED", &TField::Required, &TField::SetRequired>();
  F::Prop<"TFIELD.VISIBLE", &TField::Visible, &TField::SetVisible>();

  // The position in the array is the value: ftUnknown is 0, ftInteger 3, ftBlob 15 and
  // ftTypedBinary 21. A name inserted in the middle would shift those after it, so the order must
  // stay. The loop takes its limit from std::size and follows the array's length by itself.
  const char* const FieldTypes[] = {"ftUnknown",  "ftString",      "ftSmallint", "ftInteger",   "ftWord",
                                    "ftBoolean",  "ftFloat",       "ftCurrency", "ftBCD",       "ftDate",
                                    "ftTime",     "ftDateTime",    "ftBytes",    "ftVarBytes",  "ftAutoInc",
                                    "ftBlob",     "ftMemo",        "ftGraphic",  "ftFmtMemo",   "ftParadoxOle",
                                    "ftDBaseOle", "ftTypedBinary"};
  for (Integer I = 0; I < Integer(std::size(FieldTypes)); ++I) BindConst(FieldTypes[I], I);

  // The five classes handed over are those with members bound above; TBDEDataSet serves for the
  // casts alone and is not among them.
  RegisterClasses({TDatabase::StaticClass(), TDataSet::StaticClass(), TDBDataSet::StaticClass(),
                   TDataSource::StaticClass(), TField::StaticClass()});
}
