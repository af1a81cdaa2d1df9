#pragma once
// The class library's DBTables unit over ODBC: sessions and their aliases, databases (connections),
// tables, queries and stored procedures, TUpdateSQL for cached updates, and TBatchMove.
//
// A data set's DatabaseName names a TDatabase of its session, an alias, or an SQLite file. Aliases live in
// the registry, under the key the program names at start-up (SetAliasesKey), one key per alias holding the
// value "Driver" (an ODBC driver's name, or STANDARD for a folder of the original engine's tables) and its
// parameters; the driver manager's data sources are aliases too. What only the original engine could do
// (Paradox, dBASE and text tables, its own SQL on them) raises a clear EDatabaseError. Windows only.
#include <map>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/Odbc.h"

class TDatabase;
class TSession;
class TDBDataSet;
class TTable;
class TQuery;
class TBatchMove;
class TDataSetUpdateObject;

CORVANE_ENUM(TTableType, ttDefault, ttParadox, ttDBase, ttASCII);
CORVANE_ENUM(TUpdateMode, upWhereAll, upWhereChanged, upWhereKeyOnly);
CORVANE_ENUM(TBatchMode, batAppend, batUpdate, batAppendUpdate, batDelete, batCopy);
CORVANE_ENUM(TTransIsolation, tiDirtyRead, tiReadCommitted, tiRepeatableRead);
CORVANE_ENUM(TParamBindMode, pbByName, pbByNumber);
CORVANE_ENUM(TLockType, ltReadLock, ltWriteLock);
CORVANE_ENUM(TConfigModeItem, cfmVirtual, cfmPersistent, cfmSession);
CORVANE_SET(TConfigMode, TConfigModeItem);

CORVANE_EVENT(TLoginEvent, void(TDatabase* Database, TStrings* LoginParams));

// The registry key (under HKEY_CURRENT_USER) that holds the aliases, one subkey each.
void SetAliasesKey(const String& Key);
const String& AliasesKey();

// The class library's login dialog: user name and password for a database, asked through the interaction
// service; false when the user cancelled.
bool LoginDialog(const String& ADatabaseName, String& AUserName, String& APassword);

// ---------------------------------------------------------------------------------------------------
// Sessions

class TSession : public TComponent {
  CORVANE_CLASS(TSession, TComponent, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TSession(TComponent* AOwner);
  ~TSession() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close();
  const String& SessionName() const { return FSessionName; }
  void SetSessionName(const String& Value);
  bool KeepConnections() const { return FKeepConnections; }
  void SetKeepConnections(bool Value) { FKeepConnections = Value; }
  const String& NetFileDir() const { return FNetFileDir; }
  void SetNetFileDir(const String& Value) { FNetFileDir = Value; }
  const String& PrivateDir() const { return FPrivateDir; }
  void SetPrivateDir(const String& Value) { FPrivateDir = Value; }
  bool AutoSessionName() const { return FAutoSessionName; }
  void SetAutoSessionName(bool Value) { FAutoSessionName = Value; }
  bool SQLHourGlass() const { return FSQLHourGlass; }
  void SetSQLHourGlass(bool Value) { FSQLHourGlass = Value; }
  TConfigMode ConfigMode() const { return FConfigMode; }
  void SetConfigMode(TConfigMode Value) { FConfigMode = Value; }

  Integer DatabaseCount() const { return Integer(FDatabases.size()); }
  TDatabase* Databases(Integer Index) const { return FDatabases.at(std::size_t(Index)); }
  TDatabase* FindDatabase(const String& DatabaseName) const;
  // The database of that name, connected: a TDatabase of the session, else a temporary one made for an
  // alias or a file, freed again by CloseDatabase when nothing uses it.
  TDatabase* OpenDatabase(const String& DatabaseName);
  void CloseDatabase(TDatabase* Database);
  void DropConnections();

  // The name lists the design tools offer.
  void GetAliasNames(TStrings* List);
  void GetAliasParams(const String& AliasName, TStrings* List);
  String GetAliasDriverName(const String& AliasName);
  void GetDatabaseNames(TStrings* List);
  void GetDriverNames(TStrings* List);
  void GetDriverParams(const String& DriverName, TStrings* List);
  void GetTableNames(const String& DatabaseName, const String& Pattern, bool Extensions, bool SystemTables,
                     TStrings* List);
  void GetStoredProcNames(const String& DatabaseName, TStrings* List);
  bool IsAlias(const String& Name);
  void AddAlias(const String& Name, const String& Driver, TStrings* List);
  void AddStandardAlias(const String& Name, const String& Path, const String& DefaultDriver);
  void ModifyAlias(const String& Name, TStrings* List);
  void DeleteAlias(const String& Name);
  void SaveConfigFile() {}

  TNotifyEvent FOnStartup;

protected:
  void Loaded() override;

private:
  friend class TDatabase;
  bool FActive = false;
  bool FKeepConnections = true;
  bool FAutoSessionName = false;
  bool FSQLHourGlass = true;
  bool FStreamedActive = false;
  TConfigMode FConfigMode{cfmVirtual, cfmPersistent};
  String FSessionName, FNetFileDir, FPrivateDir;
  std::vector<TDatabase*> FDatabases;
};

// The sessions of the program: the default one ("Default") and every TSession.
class TSessionList : public TObject {
  CORVANE_CLASS(TSessionList, TObject, "DBTables")
public:
  Integer Count() const { return Integer(FSessions.size()); }
  TSession* Sessions(Integer Index) const { return FSessions.at(std::size_t(Index)); }
  TSession* FindSession(const String& SessionName) const;  // '' is the default session
  TSession* OpenSession(const String& SessionName);
  TSession* List(const String& SessionName) const;  // EDatabaseError "Session '%s' not found"
  void GetSessionNames(TStrings* List) const;
  TSession* CurrentSession() const { return FCurrent; }
  void SetCurrentSession(TSession* Value) { FCurrent = Value; }

private:
  friend class TSession;
  std::vector<TSession*> FSessions;
  TSession* FCurrent = nullptr;
};

TSession* Session();
TSessionList* Sessions();

// ---------------------------------------------------------------------------------------------------
// Databases

class TDatabase : public TComponent {
  CORVANE_CLASS(TDatabase, TComponent, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TDatabase(TComponent* AOwner);
  ~TDatabase() override;

  bool Connected() const { return FConnection != nullptr; }
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close();
  void CloseDataSets();
  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& Value);
  const String& AliasName() const { return FAliasName; }
  void SetAliasName(const String& Value);
  const String& DriverName() const { return FDriverName; }
  void SetDriverName(const String& Value);
  TStrings* Params() const { return FParams.get(); }
  void SetParams(TStrings* Value) { FParams->Assign(Value); }
  const String& SessionName() const { return FSessionName; }
  void SetSessionName(const String& Value);
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool Value) { FKeepConnection = Value; }
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
  bool Temporary() const { return FTemporary; }
  void SetTemporary(bool Value) { FTemporary = Value; }
  bool Exclusive() const { return FExclusive; }
  void SetExclusive(bool Value) { FExclusive = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HandleShared() const { return FHandleShared; }
  void SetHandleShared(bool Value) { FHandleShared = Value; }
  TTransIsolation TransIsolation() const { return FTransIsolation; }
  void SetTransIsolation(TTransIsolation Value) { FTransIsolation = Value; }
  TSession* Session() const;

  // Transactions: within one, each Post runs under a savepoint, so a failed Post undoes only itself.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return FInTransaction; }
  // Whether the database speaks SQL through a server: False for SQLite (and a folder of the original
  // engine's tables).
  bool IsSQLBased() const;
  Integer DataSetCount() const { return Integer(FDataSets.size()); }
  TDBDataSet* DataSets(Integer Index) const { return FDataSets.at(std::size_t(Index)); }
  // Runs SQL (':name' parameters from Params when given); the rows it touched.
  Integer Execute(const String& SQL, TParams* Params = nullptr);
  void ApplyUpdates(const std::vector<TDBDataSet*>& DataSets);

  // For the data sets: the connection (connected), whether it is a folder of the original engine's
  // tables, and the DBMS ("SQLite", "PostgreSQL").
  Odbc::TConnection& Connection();
  bool IsFolder() const { return FIsFolder; }
  const String& DBMSName() const { return FDBMSName; }
  // A statement prepared once for this connection and kept (keyed by its text).
  Odbc::TStatement& Prepared(const String& SQL);
  void ForgetPrepared();
  // Runs a statement without parameters or result on a handle kept for such commands (a savepoint per
  // Post would otherwise make and free a handle each time).
  void ExecuteCommand(const String& SQL);
  // Runs a statement's work under a savepoint when the user's transaction is open; see TDBDataSet.
  void BeginPostWork();
  void EndPostWork(bool Succeeded);

  TLoginEvent FOnLogin;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDBDataSet;
  friend class TSession;
  // The ODBC connection string for the database, asking for a password when LoginPrompt says so.
  String ConnectionString();
  void Login(TStrings* LoginParams);

  std::unique_ptr<Odbc::TConnection> FConnection;
  std::unique_ptr<TStrings> FParams;
  std::map<String, std::unique_ptr<Odbc::TStatement>> FPrepared;
  std::unique_ptr<Odbc::TStatement> FCommand;
  std::vector<TDBDataSet*> FDataSets;
  String FDatabaseName, FAliasName, FDriverName, FSessionName, FDBMSName;
  TTransIsolation FTransIsolation = tiReadCommitted;
  bool FKeepConnection = true, FLoginPrompt = true, FTemporary = false, FExclusive = false, FReadOnly = false,
       FHandleShared = false;
  bool FInTransaction = false;
  bool FIsFolder = false;
  bool FStreamedConnected = false;
  Integer FSavepoints = 0;
  // The last Post's savepoint, kept until the next Post replaces it in the same call (a server's round trip
  // a row saved); it ends with the transaction.
  bool FSavepointHeld = false;
  Integer FRefCount = 0;  // data sets of a temporary database using it
};

// ---------------------------------------------------------------------------------------------------
// Data sets of a database

// What cached updates write through instead of the data set's own statements (TUpdateSQL).
class TDataSetUpdateObject : public TComponent {
  CORVANE_CLASS(TDataSetUpdateObject, TComponent, "DBTables")
public:
  explicit TDataSetUpdateObject(TComponent* AOwner) : TComponent(AOwner) {}
  virtual TDataSet* DataSet() const = 0;
  virtual void SetDataSet(TDataSet* Value) = 0;
  virtual void Apply(TUpdateKind UpdateKind) = 0;
};

// The cached-updates and update-object part of the original engine's data sets.
class TBDEDataSet : public TDataSet {
  CORVANE_CLASS(TBDEDataSet, TDataSet, "DBTables")
public:
  explicit TBDEDataSet(TComponent* AOwner) : TDataSet(AOwner) {}
  TDataSetUpdateObject* UpdateObject() const { return FUpdateObject; }
  void SetUpdateObject(TDataSetUpdateObject* Value);
  // The value a field has in the row cached updates are applying (Old: as read), else the current row's.
  Variant UpdateValue(const TField* Field, bool Old) const;

protected:
  void ApplyCachedUpdate(TRow& Row, TUpdateKind Kind) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSetUpdateObject* FUpdateObject = nullptr;
};

class TDBDataSet : public TBDEDataSet {
  CORVANE_CLASS(TDBDataSet, TBDEDataSet, "DBTables")
public:
  explicit TDBDataSet(TComponent* AOwner);
  ~TDBDataSet() override;

  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& Value);
  const String& SessionName() const { return FSessionName; }
  void SetSessionName(const String& Value);
  TDatabase* Database() const { return FDatabase; }
  TSession* DBSession() const;
  // The database, connected (opening it through the session when the data set has none yet).
  TDatabase* OpenDatabase();
  bool IsReadOnly() const override;
  TUpdateMode UpdateMode() const { return FUpdateMode; }
  void SetUpdateMode(TUpdateMode Value) { FUpdateMode = Value; }

protected:
  friend class TDatabase;
  friend class TBatchMove;
  // Opens the cursor of Select (':name' parameters bound from Params) and fills FieldDefs from its
  // columns; WriteTable names the table rows are written to ('' for a result that cannot be written).
  void OpenSelect(const String& Select, const std::vector<Variant>& Params, const String& WriteTable);
  void InternalClose() override;
  void InternalRefresh() override;
  bool FetchRow(std::span<Variant> Values) override;
  void InternalPost(TRow& Row, bool Inserting) override;
  void InternalDelete(TRow& Row) override;
  void BeginPostWork() override;
  void EndPostWork(bool Succeeded) override;
  void CloseDatabaseLink();
  // The table's key columns (its primary key, else a unique index), '' entries when none.
  std::vector<String> KeyColumns(const String& Table);
  String Quote(const String& Name) const;
  // Raises the clear error for the original engine's tables when Name is one (in a folder database, or
  // by its extension).
  void CheckSupportedTable(const String& Name, TTableType Type) const;
  void FieldDefsFromColumns(const std::vector<Odbc::TColumnInfo>& Columns);

  String FWriteTable;
  bool FPostSavepoint = false;  // the Post being written runs under a savepoint
  String FInsertSQL[2];  // the INSERT made for this open, without and with the generated columns given
  std::vector<String> FKeyColumns;
  std::vector<Odbc::TColumnInfo> FColumns;
  std::vector<Odbc::TValueKind> FKinds;
  std::vector<bool> FGenerated;  // a column whose value the database gives on insert
  std::vector<bool> FWritable;   // a column of the write table
  std::unique_ptr<Odbc::TStatement> FCursor;

private:
  String FDatabaseName, FSessionName;
  TDatabase* FDatabase = nullptr;
  TUpdateMode FUpdateMode = upWhereAll;
};

// ---------------------------------------------------------------------------------------------------
// TTable

class TTable : public TDBDataSet {
  CORVANE_CLASS(TTable, TDBDataSet, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TTable(TComponent* AOwner);
  ~TTable() override;

  const String& TableName() const { return FTableName; }
  void SetTableName(const String& Value);
  TTableType TableType() const { return FTableType; }
  void SetTableType(TTableType Value);
  const String& IndexName() const { return FIndexName; }
  void SetIndexName(const String& Value);
  String IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& Value);
  TIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
  void SetIndexDefs(TIndexDefs* Value) { FIndexDefs->Assign(Value); }
  TDataSource* MasterSource() const { return FMasterLink->DataSource(); }
  void SetMasterSource(TDataSource* Value);
  const String& MasterFields() const { return FMasterLink->FieldNames(); }
  void SetMasterFields(const String& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Exclusive() const { return FExclusive; }
  void SetExclusive(bool Value) { FExclusive = Value; }
  bool StoreDefs() const { return FStoreDefs; }
  void SetStoreDefs(bool Value) { FStoreDefs = Value; }
  bool KeyExclusive() const { return FKeyExclusive; }
  void SetKeyExclusive(bool Value) { FKeyExclusive = Value; }
  Integer KeyFieldCount() const { return FKeyFieldCount; }
  void SetKeyFieldCount(Integer Value) { FKeyFieldCount = Value; }
  Integer IndexFieldCount() const;
  TField* IndexFields(Integer Index) const;
  bool IsIndexField(const TField* Field) const override;

  // Keys and ranges: the index fields are written in dsSetKey, then GotoKey, ApplyRange, ...
  void SetKey();
  void EditKey();
  bool GotoKey();
  void GotoNearest();
  bool FindKey(const std::vector<Variant>& KeyValues);
  void FindNearest(const std::vector<Variant>& KeyValues);
  void SetRangeStart();
  void SetRangeEnd();
  void EditRangeStart();
  void EditRangeEnd();
  void ApplyRange();
  void CancelRange();
  void SetRange(const std::vector<Variant>& StartValues, const std::vector<Variant>& EndValues);
  void GotoCurrent(TTable* Table);
  void GetIndexNames(TStrings* List);
  Integer BatchMove(TDataSet* ASource, TBatchMode AMode);
  void CreateTable();
  void DeleteTable();
  void EmptyTable();
  bool Exists();
  void InitFieldDefs() override;
  void UpdateIndexDefs() override;
  TDataSource* GetDataSource() const override { return MasterSource(); }

  bool IsFieldDefsStored() const { return FStoreDefs && FieldDefs()->Count() > 0; }
  bool IsIndexDefsStored() const { return FStoreDefs && FIndexDefs->Count() > 0; }

protected:
  void InternalOpen() override;
  void InitRecord(std::span<Variant> Values) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

private:
  // The fields the rows are ordered by (the index's), as column names.
  std::vector<String> IndexColumns();
  void MasterChanged();
  void MasterDisabled();
  void CheckSetKeyMode();
  Integer CompareKeyRow(const std::vector<Variant>& Key, Integer KeyCount, const TRow& Row);
  void SetKeyBuffer(Integer Which, bool Clear);

  String FTableName, FIndexName, FIndexFieldNames;
  TTableType FTableType = ttDefault;
  std::unique_ptr<TIndexDefs> FIndexDefs;
  std::unique_ptr<TMasterDataLink> FMasterLink;
  bool FReadOnly = false, FExclusive = false, FStoreDefs = false, FKeyExclusive = false;
  Integer FKeyFieldCount = 0;
  // Keys: 0 the search key, 1 the range start, 2 the range end.
  std::vector<Variant> FKeys[3];
  bool FRangeSet = false;
  std::vector<Variant> FRange[2];
  Integer FEditingKey = 0;
  std::vector<String> FIndexColumns;  // of the cursor open
};

// ---------------------------------------------------------------------------------------------------
// TQuery

class TQuery : public TDBDataSet {
  CORVANE_CLASS(TQuery, TDBDataSet, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TQuery(TComponent* AOwner);
  ~TQuery() override;

  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value);
  TParams* Params() const { return FParams.get(); }
  void SetParams(TParams* Value) { FParams->Assign(Value); }
  Integer ParamCount() const { return FParams->Count(); }
  TParam* ParamByName(const String& Value) const { return FParams->ParamByName(Value); }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  bool RequestLive() const { return FRequestLive; }
  void SetRequestLive(bool Value);
  bool UniDirectional() const { return FUniDirectional; }
  void SetUniDirectional(bool Value);
  bool Constrained() const { return FConstrained; }
  void SetConstrained(bool Value) { FConstrained = Value; }
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool Value);
  void Prepare() { SetPrepared(true); }
  void UnPrepare() { SetPrepared(false); }
  bool Local() const;
  String Text() const;
  Integer RowsAffected() const { return FRowsAffected; }
  void ExecSQL();
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDataSource* GetDataSource() const override { return DataSource(); }
  void SQLChangedEvent(TObject* Sender);

protected:
  void InternalOpen() override;
  bool Unidirectional() const override { return FUniDirectional; }
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void SQLChanged();
  // The values of the SQL's parameters in order: set ones, else the data source's fields of their names.
  std::vector<Variant> ParamValues(TParsedSQL& Parsed);
  void MasterChanged();

  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
  std::unique_ptr<TMasterDataLink> FDataLink;
  bool FParamCheck = true, FRequestLive = false, FUniDirectional = false, FConstrained = false, FPrepared = false;
  Integer FRowsAffected = -1;
};

// ---------------------------------------------------------------------------------------------------
// TStoredProc

class TStoredProc : public TDBDataSet {
  CORVANE_CLASS(TStoredProc, TDBDataSet, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TStoredProc(TComponent* AOwner);
  ~TStoredProc() override;

  const String& StoredProcName() const { return FProcName; }
  void SetStoredProcName(const String& Value);
  TParams* Params() const { return FParams.get(); }
  void SetParams(TParams* Value) { FParams->Assign(Value); }
  Integer ParamCount() const { return FParams->Count(); }
  TParam* ParamByName(const String& Value) const { return FParams->ParamByName(Value); }
  TParamBindMode ParamBindMode() const { return FParamBindMode; }
  void SetParamBindMode(TParamBindMode Value) { FParamBindMode = Value; }
  Word Overload() const { return FOverload; }
  void SetOverload(Word Value) { FOverload = Value; }
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool Value);
  void Prepare() { SetPrepared(true); }
  void UnPrepare() { SetPrepared(false); }
  // Fills Params from the database's description of the procedure.
  void CreateParamDesc();
  void ExecProc();
  void GetResults() {}

protected:
  void InternalOpen() override;
  void DefineProperties(TFiler* Filer) override;

private:
  String CallText();
  std::vector<Variant> InputValues();
  void ReadOutputs(Odbc::TStatement& Statement);

  String FProcName;
  std::unique_ptr<TParams> FParams;
  TParamBindMode FParamBindMode = pbByName;
  Word FOverload = 0;
  bool FPrepared = false;
};

// ---------------------------------------------------------------------------------------------------
// TUpdateSQL

class TUpdateSQL : public TDataSetUpdateObject {
  CORVANE_CLASS(TUpdateSQL, TDataSetUpdateObject, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TUpdateSQL(TComponent* AOwner);
  ~TUpdateSQL() override;

  TDataSet* DataSet() const override { return FDataSet; }
  void SetDataSet(TDataSet* Value) override;
  TStrings* ModifySQL() const { return FSQL[ukModify].get(); }
  void SetModifySQL(TStrings* Value) { FSQL[ukModify]->Assign(Value); }
  TStrings* InsertSQL() const { return FSQL[ukInsert].get(); }
  void SetInsertSQL(TStrings* Value) { FSQL[ukInsert]->Assign(Value); }
  TStrings* DeleteSQL() const { return FSQL[ukDelete].get(); }
  void SetDeleteSQL(TStrings* Value) { FSQL[ukDelete]->Assign(Value); }
  TStrings* SQL(TUpdateKind Kind) const { return FSQL[Kind].get(); }
  // The statement's parameters: ':name' the field's value, ':OLD_name' its value as read.
  TParams* Params(TUpdateKind Kind);
  void SetParams(TUpdateKind UpdateKind);
  void ExecSQL(TUpdateKind UpdateKind);
  void Apply(TUpdateKind UpdateKind) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSet* FDataSet = nullptr;
  std::unique_ptr<TStringList> FSQL[3];
  std::unique_ptr<TParams> FParams[3];
};

// ---------------------------------------------------------------------------------------------------
// TBatchMove

class TBatchMove : public TComponent {
  CORVANE_CLASS(TBatchMove, TComponent, "DBTables")
public:
  using CorvaneOwner = TComponent;
  explicit TBatchMove(TComponent* AOwner);
  ~TBatchMove() override;

  TDataSet* Source() const { return FSource; }
  void SetSource(TDataSet* Value);
  TTable* Destination() const { return FDestination; }
  void SetDestination(TTable* Value);
  TBatchMode Mode() const { return FMode; }
  void SetMode(TBatchMode Value) { FMode = Value; }
  TStrings* Mappings() const { return FMappings.get(); }
  void SetMappings(TStrings* Value) { FMappings->Assign(Value); }
  bool AbortOnKeyViol() const { return FAbortOnKeyViol; }
  void SetAbortOnKeyViol(bool Value) { FAbortOnKeyViol = Value; }
  bool AbortOnProblem() const { return FAbortOnProblem; }
  void SetAbortOnProblem(bool Value) { FAbortOnProblem = Value; }
  Integer CommitCount() const { return FCommitCount; }
  void SetCommitCount(Integer Value) { FCommitCount = Value; }
  Integer RecordCount() const { return FRecordCount; }
  void SetRecordCount(Integer Value) { FRecordCount = Value; }
  const String& KeyViolTableName() const { return FKeyViolTableName; }
  void SetKeyViolTableName(const String& Value) { FKeyViolTableName = Value; }
  const String& ProblemTableName() const { return FProblemTableName; }
  void SetProblemTableName(const String& Value) { FProblemTableName = Value; }
  const String& ChangedTableName() const { return FChangedTableName; }
  void SetChangedTableName(const String& Value) { FChangedTableName = Value; }
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool Value) { FTransliterate = Value; }
  Integer MovedCount() const { return FMovedCount; }
  Integer KeyViolCount() const { return FKeyViolCount; }
  Integer ProblemCount() const { return FProblemCount; }
  Integer ChangedCount() const { return FChangedCount; }
  void Execute();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSet* FSource = nullptr;
  TTable* FDestination = nullptr;
  TBatchMode FMode = batAppend;
  std::unique_ptr<TStringList> FMappings;
  bool FAbortOnKeyViol = true, FAbortOnProblem = true, FTransliterate = true;
  Integer FCommitCount = 0, FRecordCount = 0;
  String FKeyViolTableName, FProblemTableName, FChangedTableName;
  Integer FMovedCount = 0, FKeyViolCount = 0, FProblemCount = 0, FChangedCount = 0;
};

// The DBTables unit's start: the default session, the classes for the form reader; its end frees the
// sessions.
void InitializeDBTables();
void FinalizeDBTables();
