/*
 * Gives scripts the table-level data access: queries, tables, update statements, batch moves and
 * parameters, together with the constants they take. Most members bind straight to the class
 * library, and thin adapters stand in where a script value has another shape, such as value lists,
 * dates, currency and indexed parameters. Parameters and parameter lists have constructors of
 * their own, which decide whether the list or the script owns the new object. The registering
 * function ties all of this to script names, then binds the constants and registers the classes.
 */
#include "script/h_dbtab.h"

#include "platform/db/DBTables.h"
#include "script/Bindings.h"
#include "script/h_dbDetail.h"

using namespace DbBindings;

namespace {

// TParam.Create(List, ParamType): a new parameter of the list, made through the class name like every
// constructor (the class library ran the constructor again on the object it was called on, leaving a
// second list entry pointing at one object). Without a list the parameter is the script's.
void CreateParam(TObject* Instance, TNativeArgs& A, Variant& Result)
{
  // The same name is used for registration further down and here for error messages, so the two
  // strings have to be kept equal.
  constexpr const char* Member = "TPARAM.CREATE";
  // A constructor is called on a class name, which arrives as a class reference object. The cast
  // gives null for an ordinary object and for null, and the lines below rely on NotOnAClass not
  // returning in that case.
  auto* Ref = dynamic_cast<TScriptClassRef*>(Instance);
  if (!Ref) BindingsDetail::NotOnAClass(Member);
  // InheritsFrom is also true for the class itself, so TParam and its descendants pass, and a
  // reference to any other class is refused.
  if (!Ref->ClassRef()->InheritsFrom(TParam::StaticClass()))
    BindingsDetail::WrongObject(Member, TParam::CorvaneName, Instance);
  // Both arguments are converted before anything is allocated, so a bad list or type raises an
  // error without leaving a parameter behind.
  TParams* List = BindingsDetail::ObjectArg<TParams>(A[0], Member, 0);
  const TParamType Type = BindingsDetail::TParam<TParamType>::Get(A[1], Member, 1);
  auto* Param = new TParam(List, Type);
  // With a list, the parameter belongs to that list and is freed with it. Noting it as the
  // script's as well would give it two owners.
  if (!List) NoteScriptAllocation(Param);
  Result = BindingsDetail::ResultValue(Param, List);
}

// TParams.Create: a new, empty parameter list of the script's.
void CreateParams(TObject* Instance, TNativeArgs&, Variant& Result)
{
  // The checks are those of CreateParam, made against TParams. There are no arguments to convert.
  constexpr const char* Member = "TPARAMS.CREATE";
  auto* Ref = dynamic_cast<TScriptClassRef*>(Instance);
  if (!Ref) BindingsDetail::NotOnAClass(Member);
  if (!Ref->ClassRef()->InheritsFrom(TParams::StaticClass()))
    BindingsDetail::WrongObject(Member, TParams::CorvaneName, Instance);
  // A new list has no owner, so it is noted as the script's in every case, and the result is built
  // with a null owner.
  auto* List = new TParams;
  NoteScriptAllocation(List);
  Result = BindingsDetail::ResultValue(List, nullptr);
}

// The parameter itself is returned and no writer exists, so a script changes a query parameter
// through the object it gets, for example by setting its value.
TParam* QueryParam(TQuery& Self, Integer Index) { return Self.Params()->Items(Index); }

// The script's bracketed list arrives as TScriptList, and its items go on as key values, matched
// in order to the fields of the current index.
void FindNearest(TTable& Self, TScriptList Values) { Self.FindNearest(Values.Items); }
// FindKey wants an exact match and reports whether it found one, while FindNearest settles on the
// closest record and has no result.
bool FindKey(TTable& Self, TScriptList Values) { return Self.FindKey(Values.Items); }
void SetRange(TTable& Self, TScriptList StartValues, TScriptList EndValues)
{
  // Both ends are set and applied in one call. Scripts that build the range step by step use
  // SETRANGESTART, SETRANGEEND and APPLYRANGE instead.
  Self.SetRange(StartValues.Items, EndValues.Items);
}

// The reference parameter means an object has to be given, so its address is never null here.
void AddParam(TParams& Self, TParam& Value) { Self.AddParam(&Value); }
// The list is written into: nil is refused, not followed.
void GetParamList(TParams& Self, TList& List, const String& ParamNames) { Self.GetParamList(&List, ParamNames); }

// The value travels as Currency, which holds four decimal places: of 1.23456 the fifth decimal is
// not kept.
Variant ParamAsBCD(TParam& Self) { return Variant(Self.AsBCD()); }
void SetParamAsBCD(TParam& Self, Variant Value) { Self.SetAsBCD(CurrencyOf(Value)); }
// A date is a floating-point day count, and VarFromDateTime marks the Variant as a date. A plain
// Variant would show scripts a bare number: 1.5 is noon on 31 December 1899.
Variant ParamAsDate(TParam& Self) { return VarFromDateTime(Self.AsDate()); }
// The value is converted first, so one that cannot be read as a date raises an error and leaves
// the parameter as it was.
void SetParamAsDate(TParam& Self, Variant Value) { Self.SetAsDate(DateTimeOf(Value)); }
Variant ParamAsDateTime(TParam& Self) { return VarFromDateTime(Self.AsDateTime()); }
void SetParamAsDateTime(TParam& Self, Variant Value) { Self.SetAsDateTime(DateTimeOf(Value)); }
// The date, time and date-time pairs share their conversions and differ only in the TParam
// accessor, which decides the part that counts.
Variant ParamAsTime(TParam& Self) { return VarFromDateTime(Self.AsTime()); }
void SetParamAsTime(TParam& Self, Variant Value) { Self.SetAsTime(DateTimeOf(Value)); }

// TPARAM.CREATE and TPARAMS.CREATE have hand-written natives and so bypass the binder's Create.
// Both steps are needed: one registers the callable native, the other records the member. They get
// the same name and argument kinds and must stay in agreement.
void RegisterConstructor(const char* Name, TNativeProc Native, std::vector<TParamKind> Kinds)
{
  BindingsDetail::Register(Name, Native, Kinds, false, false, false);
  BindingsDetail::RecordMember(Name, TBoundKind::Function, Kinds, false);
}

}  // namespace

void RegisterDbTableNatives()
{
  // Kept as a named local so that it lives through all the registrations below.
  TBindingUnit Unit("h_dbtab");
  using Q = TBinder<TQuery>;
  Q::Proc<"TQUERY.EXECSQL", &TQuery::ExecSQL>();
  Q::Proc<"TQUERY.PREPARE", &TQuery::Prepare>();
  Q::Proc<"TQUERY.UNPREPARE", &TQuery::UnPrepare>();
  Q::Func<"TQUERY.PARAMBYNAME", &TQuery::ParamByName>();
  Q::Create<"TQUERY.CREATE">();
  Q::Func<"TQUERY.PARAMS", &QueryParam>();
  Q::Prop<"TQUERY.ROWSAFFECTED", &TQuery::RowsAffected>();
  Q::Prop<"TQUERY.PARAMCOUNT", &TQuery::ParamCount>();
  Q::Prop<"TQUERY.LOCAL", &TQuery::Local>();
  Q::Prop<"TQUERY.TEXT", &TQuery::Text>();
  // In the VCL this decides whether a change of the SQL text rebuilds the parameter list, so it
  // has to be set before SQL to have an effect on it.
  Q::Prop<"TQUERY.PARAMCHECK", &TQuery::ParamCheck, &TQuery::SetParamCheck>();
  Q::Prop<"TQUERY.REQUESTLIVE", &TQuery::RequestLive, &TQuery::SetRequestLive>();
  // Setting this property does the same work as PREPARE and UNPREPARE, and reading it tells the
  // current state.
  Q::Prop<"TQUERY.PREPARED", &TQuery::Prepared, &TQuery::SetPrepared>();
  Q::Prop<"TQUERY.CONSTRAINED", &TQuery::Constrained, &TQuery::SetConstrained>();
  Q::Prop<"TQUERY.DATASOURCE", &TQuery::DataSource, &TQuery::SetDataSource>();
  Q::Prop<"TQUERY.UPDATEOBJECT", &TBDEDataSet::UpdateObject, &TBDEDataSet::SetUpdateObject>();
  Q::Prop<"TQUERY.UNIDIRECTIONAL", &TQuery::UniDirectional, &TQuery::SetUniDirectional>();
  Q::Prop<"TQUERY.UPDATEMODE", &TDBDataSet::UpdateMode, &TDBDataSet::SetUpdateMode>();
  Q::Prop<"TQUERY.SQL", &TQuery::SQL, &TQuery::SetSQL>();

  using T = TBinder<TTable>;
  // A range takes effect only here. The SETRANGE pair starts from empty key values, while the
  // EDITRANGE pair keeps the earlier ones for changing.
  T::Proc<"TTABLE.APPLYRANGE", &TTable::ApplyRange>();
  T::Proc<"TTABLE.CANCELRANGE", &TTable::CancelRange>();
  T::Proc<"TTABLE.EDITKEY", &TTable::EditKey>();
  T::Proc<"TTABLE.EDITRANGEEND", &TTable::EditRangeEnd>();
  T::Proc<"TTABLE.EDITRANGESTART", &TTable::EditRangeStart>();
  T::Proc<"TTABLE.GOTONEAREST", &TTable::GotoNearest>();
  T::Proc<"TTABLE.SETRANGEEND", &TTable::SetRangeEnd>();
  T::Proc<"TTABLE.SETRANGESTART", &TTable::SetRangeStart>();
  // SETKEY comes first, then the key field values, then GOTOKEY or GOTONEAREST. EDITKEY replaces
  // SETKEY when the previous values should be kept.
  T::Proc<"TTABLE.SETKEY", &TTable::SetKey>();
  T::Proc<"TTABLE.GOTOCURRENT", &TTable::GotoCurrent>();
  T::Proc<"TTABLE.GETINDEXNAMES", &TTable::GetIndexNames>();
  T::Proc<"TTABLE.FINDNEAREST", &FindNearest>();
  T::Proc<"TTABLE.SETRANGE", &SetRange>();
  T::Create<"TTABLE.CREATE">();
  T::Func<"TTABLE.BATCHMOVE", &TTable::BatchMove>();
  T::Func<"TTABLE.GOTOKEY", &TTable::GotoKey>();
  T::Func<"TTABLE.FINDKEY", &FindKey>();
  T::Prop<"TTABLE.KEYEXCLUSIVE", &TTable::KeyExclusive, &TTable::SetKeyExclusive>();
  T::Prop<"TTABLE.KEYFIELDCOUNT", &TTable::KeyFieldCount, &TTable::SetKeyFieldCount>();
  T::Prop<"TTABLE.READONLY", &TTable::ReadOnly, &TTable::SetReadOnly>();
  T::Prop<"TTABLE.TABLENAME", &TTable::TableName, &TTable::SetTableName>();
  T::Prop<"TTABLE.MASTERFIELDS", &TTable::MasterFields, &TTable::SetMasterFields>();
  T::Prop<"TTABLE.UPDATEMODE", &TDBDataSet::UpdateMode, &TDBDataSet::SetUpdateMode>();
  T::Prop<"TTABLE.UPDATEOBJECT", &TBDEDataSet::UpdateObject, &TBDEDataSet::SetUpdateObject>();
  T::Prop<"TTABLE.MASTERSOURCE", &TTable::MasterSource, &TTable::SetMasterSource>();
  // An index is chosen by name or by its fields, not both: in the VCL, setting one of the two
  // properties clears the other.
  T::Prop<"TTABLE.INDEXNAME", &TTable::IndexName, &TTable::SetIndexName>();
  T::Prop<"TTABLE.INDEXFIELDNAMES", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames>();

  using U = TBinder<TUpdateSQL>;
  // APPLY combines SETPARAMS and EXECSQL for one kind of update, given by the uk constants: 0
  // modify, 1 insert, 2 delete.
  U::Proc<"TUPDATESQL.APPLY", &TUpdateSQL::Apply>();
  U::Proc<"TUPDATESQL.EXECSQL", &TUpdateSQL::ExecSQL>();
  U::Proc<"TUPDATESQL.SETPARAMS", &TUpdateSQL::SetParams>();
  U::Create<"TUPDATESQL.CREATE">();
  U::Prop<"TUPDATESQL.DATASET", &TUpdateSQL::DataSet, &TUpdateSQL::SetDataSet>();
  U::Prop<"TUPDATESQL.MODIFYSQL", &TUpdateSQL::ModifySQL, &TUpdateSQL::SetModifySQL>();
  U::Prop<"TUPDATESQL.INSERTSQL", &TUpdateSQL::InsertSQL, &TUpdateSQL::SetInsertSQL>();
  U::Prop<"TUPDATESQL.DELETESQL", &TUpdateSQL::DeleteSQL, &TUpdateSQL::SetDeleteSQL>();

  // DESTINATION goes through the writer, which keeps a free notification: a destination freed meanwhile is
  // not used by the next move.
  using B = TBinder<TBatchMove>;
  B::Proc<"TBATCHMOVE.EXECUTE", &TBatchMove::Execute>();
  B::Create<"TBATCHMOVE.CREATE">();
  // The four counts describe the last EXECUTE, so they have readers only.
  B::Prop<"TBATCHMOVE.CHANGEDCOUNT", &TBatchMove::ChangedCount>();
  B::Prop<"TBATCHMOVE.KEYVIOLCOUNT", &TBatchMove::KeyViolCount>();
  B::Prop<"TBATCHMOVE.MOVEDCOUNT", &TBatchMove::MovedCount>();
  B::Prop<"TBATCHMOVE.PROBLEMCOUNT", &TBatchMove::ProblemCount>();
  B::Prop<"TBATCHMOVE.ABORTONKEYVIOL", &TBatchMove::AbortOnKeyViol, &TBatchMove::SetAbortOnKeyViol>();
  B::Prop<"TBATCHMOVE.ABORTONPROBLEM", &TBatchMove::AbortOnProblem, &TBatchMove::SetAbortOnProblem>();
  B::Prop<"TBATCHMOVE.COMMITCOUNT", &TBatchMove::CommitCount, &TBatchMove::SetCommitCount>();
  B::Prop<"TBATCHMOVE.CHANGEDTABLENAME", &TBatchMove::ChangedTableName, &TBatchMove::SetChangedTableName>();
  B::Prop<"TBATCHMOVE.DESTINATION", &TBatchMove::Destination, &TBatchMove::SetDestination>();
  B::Prop<"TBATCHMOVE.KEYVIOLTABLENAME", &TBatchMove::KeyViolTableName, &TBatchMove::SetKeyViolTableName>();
  B::Prop<"TBATCHMOVE.MAPPINGS", &TBatchMove::Mappings, &TBatchMove::SetMappings>();
  B::Prop<"TBATCHMOVE.MODE", &TBatchMove::Mode, &TBatchMove::SetMode>();
  B::Prop<"TBATCHMOVE.PROBLEMTABLENAME", &TBatchMove::ProblemTableName, &TBatchMove::SetProblemTableName>();
  B::Prop<"TBATCHMOVE.RECORDCOUNT", &TBatchMove::RecordCount, &TBatchMove::SetRecordCount>();
  B::Prop<"TBATCHMOVE.SOURCE", &TBatchMove::Source, &TBatchMove::SetSource>();
  B::Prop<"TBATCHMOVE.TRANSLITERATE", &TBatchMove::Transliterate, &TBatchMove::SetTransliterate>();

  using P = TBinder<TParam>;
  P::Proc<"TPARAM.CLEAR", &TParam::Clear>();
  P::Proc<"TPARAM.ASSIGN", &TParam::Assign>();
  P::Proc<"TPARAM.ASSIGNFIELD", &TParam::AssignField>();
  P::Proc<"TPARAM.ASSIGNFIELDVALUE", &TParam::AssignFieldValue>();
  // Two kinds for the two arguments that CreateParam reads at positions 0 and 1. A change there
  // has to be made here too.
  RegisterConstructor("TPARAM.CREATE", &CreateParam, {pkValue, pkValue});
  P::Func<"TPARAM.GETDATASIZE", &TParam::GetDataSize>();
  P::Prop<"TPARAM.ISNULL", &TParam::IsNull>();
  P::Prop<"TPARAM.ASBCD", &ParamAsBCD, &SetParamAsBCD>();
  P::Prop<"TPARAM.ASBOOLEAN", &TParam::AsBoolean, &TParam::SetAsBoolean>();
  P::Prop<"TPARAM.ASCURRENCY", &TParam::AsCurrency, &TParam::SetAsCurrency>();
  P::Prop<"TPARAM.ASDATE", &ParamAsDate, &SetParamAsDate>();
  P::Prop<"TPARAM.ASDATETIME", &ParamAsDateTime, &SetParamAsDateTime>();
  P::Prop<"TPARAM.ASFLOAT", &TParam::AsFloat, &TParam::SetAsFloat>();
  P::Prop<"TPARAM.ASINTEGER", &TParam::AsInteger, &TParam::SetAsInteger>();
  P::Prop<"TPARAM.ASSMALLINT", &TParam::AsSmallInt, &TParam::SetAsSmallInt>();
  P::Prop<"TPARAM.ASSTRING", &TParam::AsString, &TParam::SetAsString>();
  P::Prop<"TPARAM.ASTIME", &ParamAsTime, &SetParamAsTime>();
  P::Prop<"TPARAM.ASWORD", &TParam::AsWord, &TParam::SetAsWord>();
  P::Prop<"TPARAM.BOUND", &TParam::Bound, &TParam::SetBound>();
  P::Prop<"TPARAM.DATATYPE", &TParam::DataType, &TParam::SetDataType>();
  P::Prop<"TPARAM.NAME", &TParam::Name, &TParam::SetName>();
  P::Prop<"TPARAM.PARAMTYPE", &TParam::ParamType, &TParam::SetParamType>();
  P::Prop<"TPARAM.TEXT", &TParam::Text, &TParam::SetText>();
  P::Prop<"TPARAM.VALUE", &TParam::Value, &TParam::SetValue>();

  using PS = TBinder<TParams>;
  // Clear and Count are inherited from TCollection, as the parameter list is a collection.
  PS::Proc<"TPARAMS.CLEAR", &TCollection::Clear>();
  PS::Proc<"TPARAMS.ASSIGN", &TParams::Assign>();
  PS::Proc<"TPARAMS.ASSIGNVALUES", &TParams::AssignValues>();
  PS::Proc<"TPARAMS.ADDPARAM", &AddParam>();
  PS::Proc<"TPARAMS.REMOVEPARAM", &TParams::RemoveParam>();
  PS::Proc<"TPARAMS.GETPARAMLIST", &GetParamList>();
  RegisterConstructor("TPARAMS.CREATE", &CreateParams, {});
  PS::Func<"TPARAMS.CREATEPARAM", &TParams::CreateParam>();
  PS::Func<"TPARAMS.COUNT", &TCollection::Count>();
  PS::Func<"TPARAMS.ISEQUAL", &TParams::IsEqual>();
  PS::Func<"TPARAMS.PARAMBYNAME", &TParams::ParamByName>();

  // Values are written out because several enumerations share the table, each counting from 0:
  // upWhereAll, batAppend and ttDefault are all 0. Position carries no meaning, as ixExpression,
  // 4, stands before ixCaseInsensitive, 3.
  const std::pair<const char*, Integer> Constants[] = {
      {"upWhereAll", 0},    {"upWhereChanged", 1},   {"upWhereKeyOnly", 2},    {"batAppend", 0},
      {"batUpdate", 1},     {"batAppendUpdate", 2},  {"batDelete", 3},         {"batCopy", 4},
      {"ixPrimary", 0},     {"ixUnique", 1},         {"ixDescending", 2},      {"ixExpression", 4},
      {"ixCaseInsensitive", 3}, {"ltReadLock", 0},   {"ltWriteLock", 1},       {"ttDefault", 0},
      {"ttParadox", 1},     {"ttDBase", 2},          {"ttASCII", 3},           {"ukModify", 0},
      {"ukInsert", 1},      {"ukDelete", 2},         {"batAppend", 0},         {"batUpdate", 1},
      {"batAppendUpdate", 2}, {"batDelete", 3},      {"batCopy", 4},           {"ptUnknown", 0},
      {"ptInput", 1},       {"ptOutput", 2},         {"ptInputOutput", 3},     {"ptResult", 4}};
  for (const auto& [Name, Value] : Constants) BindConst(Name, Value);

  // The stored procedure and the field classes are registered as classes only, with no member
  // bound in this function.
  RegisterClasses({TTable::StaticClass(), TQuery::StaticClass(), TStoredProc::StaticClass(),
                   TUpdateSQL::StaticClass(), TBatchMove::StaticClass(), TParam::StaticClass(),
                   TParams::StaticClass(), TStringField::StaticClass(), TIntegerField::StaticClass(),
                   TSmallintField::StaticClass(), TWordField::StaticClass(), TAutoIncField::StaticClass(),
                   TLargeintField::StaticClass(), TFloatField::StaticClass(), TCurrencyField::StaticClass(),
                   TBCDField::StaticClass(), TBooleanField::StaticClass(), TDateTimeField::StaticClass(),
                   TDateField::StaticClass(), TTimeField::StaticClass(), TBytesField::StaticClass(),
                   TVarBytesField::StaticClass(), TBlobField::StaticClass(), TMemoField::StaticClass(),
                   TGraphicField::StaticClass(), TNumericField::StaticClass(), TBinaryField::StaticClass()});
}
