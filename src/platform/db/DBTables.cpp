// Sessions, aliases, databases and the login dialog.
#include "platform/db/DBTables.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DBDetail.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"

using namespace DBConsts;

namespace {
// Turns a database name into an open ODBC connection or a plain folder, and keeps track of the
// sessions and databases in use. The two find each other by name through TheSessions and
// AllDatabases, so a renamed or deleted session changes what TDatabase::Session returns.
// OpenDatabase finds or makes a TDatabase, and SetConnected then connects it with the text
// ConnectionString builds from an alias, a driver or a path. Temporary databases are counted in
// FRefCount and freed by their session. InitializeDBTables has to run first, since sessions
// register only once the session list exists.
String TheAliasesKey = "Software\\Corvane\\Database\\Aliases";
// Does not own its entries: the constructor of TDatabase adds one and the destructor removes it. A
// loop that may delete databases therefore has to walk a copy.
std::vector<TDatabase*> AllDatabases;
std::unique_ptr<TSessionList> TheSessions;
TSession* TheDefaultSession = nullptr;

// An empty name and "Default" in any case both mean the default session.
bool IsDefaultSessionName(const String& Name) { return Name.empty() || SameText(Name, "Default"); }

// The default's two spellings need their own test: "" and "default" are the same session here,
// though the texts differ.
bool SameSession(const String& A, const String& B)
{
  return (IsDefaultSessionName(A) && IsDefaultSessionName(B)) || AnsiSameText(A, B);
}

// Matches a part of the name, so "SQLite3" and "SQLite3 ODBC Driver" both count.
bool IsSQLiteDriver(const String& Driver)
{
  String D = UpperCase(Driver);
  return D.find("SQLITE") != String::npos;
}

// An ODBC connection-string value, braced when it holds what would end it.
String OdbcValue(const String& Value)
{
  // Spaces at either end also call for braces. Inside them a closing brace is doubled, so p;w}d
  // becomes {p;w}}d}.
  if (Value.find_first_of(";{}=") == String::npos && (Value.empty() || (Value.front() != ' ' && Value.back() != ' ')))
    return Value;
  String Escaped;
  for (char C : Value) {
    Escaped += C;
    if (C == '}') Escaped += '}';
  }
  return "{" + Escaped + "}";
}

// A file an SQLite database is kept in, by its name.
bool LooksLikeSQLiteFile(const String& Name)
{
  String Ext = LowerCase(ExtractFileExt(Name));
  return Ext == ".db" || Ext == ".sqlite" || Ext == ".sqlite3" || Ext == ".db3" || Ext == ".s3db";
}
}  // namespace

void SetAliasesKey(const String& Key) { TheAliasesKey = Key; }
const String& AliasesKey() { return TheAliasesKey; }

// ---------------------------------------------------------------------------------------------------
// Login

bool LoginDialog(const String& ADatabaseName, String& AUserName, String& APassword)
{
  // The controls have the form as owner and are freed with it on every way out, so the plain new
  // calls need no delete.
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBorderStyle(bsDialog);
  Form->SetCaption("Database Login");
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(300);
  Form->SetClientHeight(150);
  auto AddLabel = [&](const String& Caption, Integer Top) {
    auto* Label = new TLabel(Form.get());
    Label->SetParent(Form.get());
    Label->SetCaption(Caption);
    Label->SetBounds(12, Top, 280, 16);
    return Label;
  };
  AddLabel("Database: " + ADatabaseName, 10);
  AddLabel("&User Name:", 38);
  auto* User = new TEdit(Form.get());
  User->SetName("UserName");
  User->SetParent(Form.get());
  User->SetBounds(110, 34, 178, 21);
  User->SetText(AUserName);
  AddLabel("&Password:", 68);
  auto* Password = new TEdit(Form.get());
  Password->SetName("Password");
  Password->SetParent(Form.get());
  Password->SetBounds(110, 64, 178, 21);
  Password->SetPasswordChar('*');
  Password->SetText(APassword);
  auto AddButton = [&](const String& Caption, Integer Left, Integer Result, bool Default) {
    auto* Button = new TButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetCaption(Caption);
    Button->SetBounds(Left, 110, 80, 25);
    Button->SetModalResult(Result);
    Button->SetDefault(Default);
    // The button that is not the default answers Esc, so Enter gives mrOk and Esc gives mrCancel.
    Button->SetCancel(!Default);
  };
  AddButton("OK", 120, mrOk, true);
  AddButton("Cancel", 208, mrCancel, false);
  Form->SetActiveControl(AUserName.empty() ? User : Password);
  // Anything but OK leaves both of the caller's strings as they were.
  if (InteractionService().ExecuteModal(Form.get()) != mrOk) return false;
  AUserName = User->Text();
  APassword = Password->Text();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Sessions

CORVANE_PUBLISHED(TSession, C)
{
  C.Property("Active", &TSession::Active, &TSession::SetActive).Default(false);
  C.Property("AutoSessionName", &TSession::AutoSessionName, &TSession::SetAutoSessionName).Default(false);
  C.Property("KeepConnections", &TSession::KeepConnections, &TSession::SetKeepConnections).Default(true);
  C.Property("NetFileDir", &TSession::NetFileDir, &TSession::SetNetFileDir);
  C.Property("PrivateDir", &TSession::PrivateDir, &TSession::SetPrivateDir);
  C.Property("SessionName", &TSession::SessionName, &TSession::SetSessionName);
  C.Property("SQLHourGlass", &TSession::SQLHourGlass, &TSession::SetSQLHourGlass).Default(true);
  C.Property("OnStartup", &TSession::FOnStartup, &TSession::FOnStartup);
}

TSession::TSession(TComponent* AOwner) : TComponent(AOwner)
{
  // The list holds a plain pointer, which the destructor takes out again.
  if (TheSessions) TheSessions->FSessions.push_back(this);
}

TSession::~TSession()
{
  // Close has to come before the session leaves the list: it picks its databases by Session() ==
  // this, and that looks the session up by name in FSessions. Errors stop here because a
  // destructor must not throw.
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  if (TheSessions) std::erase(TheSessions->FSessions, this);
  if (TheSessions && TheSessions->FCurrent == this) TheSessions->FCurrent = TheDefaultSession;
}

void TSession::SetActive(bool Value)
{
  // While a form is loading the value is only noted, and Loaded applies it once the other
  // properties have been read.
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == FActive) return;
  if (Value) {
    // The handler runs before FActive is set, so an exception from it leaves the session inactive.
    FOnStartup(this);
    FActive = true;
  } else {
    Close();
  }
}

void TSession::Loaded()
{
  TComponent::Loaded();
  if (FStreamedActive) SetActive(true);
}

void TSession::Close()
{
  // Idle temporary databases are deleted first; the loop then closes what is left, including
  // temporary ones still in use, without deleting it.
  DropConnections();
  for (TDatabase* Database : std::vector<TDatabase*>(AllDatabases))
    if (SameSession(Database->SessionName(), FSessionName) && Database->Session() == this) Database->Close();
  FActive = false;
}

void TSession::SetSessionName(const String& Value)
{
  if (Value == FSessionName) return;
  if (FActive) DatabaseError(SSessionActive);
  if (TheSessions) {
    // FindSession answers "Default" with the default session, so no other session can take that
    // name, while the default session itself passes as Other == this. An empty name is allowed on
    // any session.
    TSession* Other = TheSessions->FindSession(Value);
    if (Other && Other != this && !Value.empty()) DatabaseErrorFmt(SDuplicateSessionName, {Value});
  }
  FSessionName = Value;
}

TDatabase* TSession::FindDatabase(const String& DatabaseName) const
{
  // Two sessions may each have a database of the same name, so the name alone does not decide. A
  // database whose session name is unknown counts as the default session's.
  for (TDatabase* Database : AllDatabases)
    if (AnsiSameText(Database->DatabaseName(), DatabaseName) && Database->Session() == this) return Database;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const String& DatabaseName)
{
  if (DatabaseName.empty()) DatabaseError(SNoDatabaseName);
  TDatabase* Database = FindDatabase(DatabaseName);
  bool Made = false;
  if (!Database) {
    Database = new TDatabase(nullptr);
    // Being temporary exempts the database from the duplicate-name check, so this is set before
    // the name.
    Database->SetTemporary(true);
    Database->SetSessionName(FSessionName);
    Database->SetDatabaseName(DatabaseName);
    Made = true;
  }
  try {
    Database->Open();
  } catch (...) {
    // Only a database made in this call is deleted when it fails to open; one that was found stays
    // for its other users.
    if (Made) delete Database;
    throw;
  }
  // Each successful call on a temporary database needs one CloseDatabase. Two opens and two closes
  // take the count through 1, 2, 1, 0. Databases that are not temporary are not counted.
  if (Database->Temporary()) ++Database->FRefCount;
  FActive = true;
  return Database;
}

void TSession::CloseDatabase(TDatabase* Database)
{
  if (!Database || !Database->Temporary()) return;
  if (Database->FRefCount > 0) --Database->FRefCount;
  // With KeepConnections set, a database at count 0 stays connected, ready for the next
  // OpenDatabase, until DropConnections removes it.
  if (Database->FRefCount == 0 && !FKeepConnections) delete Database;
}

void TSession::DropConnections()
{
  // Walks a copy, because each delete erases the database from AllDatabases.
  for (TDatabase* Database : std::vector<TDatabase*>(AllDatabases))
    if (Database->Temporary() && Database->Session() == this && Database->FRefCount == 0) delete Database;
}

void TSession::GetAliasNames(TStrings* List)
{
  List->BeginUpdate();
  List->Clear();
  TRegistry Registry(KEY_READ);
  if (Registry.OpenKeyReadOnly(TheAliasesKey)) Registry.GetKeyNames(List);
  // A data source with the same name as a registry alias is listed once; lookups try the registry
  // first, so the alias is the one that gets used.
  for (const String& Dsn : Odbc::DataSources())
    if (List->IndexOf(Dsn) < 0) List->Add(Dsn);
  List->EndUpdate();
}

bool TSession::IsAlias(const String& Name)
{
  if (Name.empty()) return false;
  TRegistry Registry(KEY_READ);
  if (Registry.KeyExists(TheAliasesKey + "\\" + Name)) return true;
  for (const String& Dsn : Odbc::DataSources())
    if (AnsiSameText(Dsn, Name)) return true;
  return false;
}

void TSession::GetAliasParams(const String& AliasName, TStrings* List)
{
  List->BeginUpdate();
  List->Clear();
  TRegistry Registry(KEY_READ);
  if (Registry.OpenKeyReadOnly(TheAliasesKey + "\\" + AliasName)) {
    TStringList Names;
    Registry.GetValueNames(&Names);
    // The driver is left out of the parameters; GetAliasDriverName reports it.
    for (Integer I = 0; I < Names.Count(); ++I)
      if (!SameText(Names[I], "Driver")) List->Add(Names[I] + "=" + Registry.ReadString(Names[I]));
  } else if (!IsAlias(AliasName)) {
    // Only a name that is neither a registry alias nor a data source raises. A data source gives
    // an empty list, as its settings are not kept under the aliases key.
    List->EndUpdate();
    DatabaseErrorFmt(SAliasNotFound, {AliasName});
  }
  List->EndUpdate();
}

String TSession::GetAliasDriverName(const String& AliasName)
{
  TRegistry Registry(KEY_READ);
  if (Registry.OpenKeyReadOnly(TheAliasesKey + "\\" + AliasName)) {
    // An alias without a Driver value is taken as "STANDARD", which ConnectionString treats as a
    // folder.
    return Registry.ValueExists("Driver") ? Registry.ReadString("Driver") : String("STANDARD");
  }
  for (const String& Dsn : Odbc::DataSources())
    if (AnsiSameText(Dsn, AliasName)) return "ODBC DSN";
  DatabaseErrorFmt(SAliasNotFound, {AliasName});
}

void TSession::GetDatabaseNames(TStrings* List)
{
  TStringList Names;
  // dupIgnore works only on a sorted list, so a database named like an alias appears once only
  // because sorting is on.
  Names.SetSorted(true);
  Names.SetDuplicates(dupIgnore);
  GetAliasNames(List);
  for (Integer I = 0; I < List->Count(); ++I) Names.Add(List->Strings(I));
  for (TDatabase* Database : AllDatabases)
    if (Database->Session() == this && !Database->DatabaseName().empty()) Names.Add(Database->DatabaseName());
  List->Assign(&Names);
}

void TSession::GetDriverNames(TStrings* List)
{
  List->BeginUpdate();
  List->Clear();
  List->Add("STANDARD");
  for (const String& Driver : Odbc::Drivers()) List->Add(Driver);
  List->EndUpdate();
}

void TSession::GetDriverParams(const String& DriverName, TStrings* List)
{
  List->Clear();
  if (SameText(DriverName, "STANDARD")) {
    List->Add("PATH=");
    List->Add("DEFAULT DRIVER=PARADOX");
  } else if (IsSQLiteDriver(DriverName)) {
    List->Add("DATABASE NAME=");
  } else {
    // Any driver that is neither "STANDARD" nor SQLite is taken to be a server and gets the same
    // four parameters.
    List->Add("SERVER NAME=");
    List->Add("PORT=");
    List->Add("DATABASE NAME=");
    List->Add("USER NAME=");
  }
}

void TSession::GetTableNames(const String& DatabaseName, const String& Pattern, bool Extensions, bool SystemTables,
                             TStrings* List)
{
  (void)Extensions;
  List->BeginUpdate();
  List->Clear();
  TDatabase* Database = OpenDatabase(DatabaseName);
  try {
    // A folder has no ODBC connection to ask, so the list stays empty.
    if (!Database->IsFolder()) {
      // Callers write * as the wildcard and ODBC expects %, so "cust*" is sent as "cust%".
      String Like = StringReplace(Pattern, "*", "%", {rfReplaceAll});
      Odbc::TStatement S(Database->Connection());
      S.Tables(Like, SystemTables ? "TABLE,VIEW,SYSTEM TABLE" : "TABLE,VIEW");
      while (S.Fetch()) {
        // In the ODBC table listing column 2 is the schema and column 3 the table name.
        String Schema = VarToStr(S.Value(2, Odbc::TValueKind::Text));
        String Name = VarToStr(S.Value(3, Odbc::TValueKind::Text));
        // Asking for the types TABLE and VIEW does not keep out every system object, so those
        // known by schema or by prefix are dropped here.
        if (!SystemTables && (Schema == "pg_catalog" || Schema == "information_schema" || Name.starts_with("sqlite_")))
          continue;
        List->Add(Name);
      }
    }
  } catch (...) {
    // The count taken by OpenDatabase is given back on the error path too; otherwise a temporary
    // database would never fall to 0 and be freed.
    CloseDatabase(Database);
    List->EndUpdate();
    throw;
  }
  CloseDatabase(Database);
  List->EndUpdate();
}

void TSession::GetStoredProcNames(const String& DatabaseName, TStrings* List)
{
  List->BeginUpdate();
  List->Clear();
  TDatabase* Database = OpenDatabase(DatabaseName);
  try {
    // SQLite has no stored procedures, so the driver is not asked.
    if (!Database->IsFolder() && Database->DBMSName() != "SQLite") {
      Odbc::TStatement S(Database->Connection());
      S.Procedures("%");
      while (S.Fetch()) {
        String Schema = VarToStr(S.Value(2, Odbc::TValueKind::Text));
        if (Schema == "pg_catalog" || Schema == "information_schema") continue;
        List->Add(VarToStr(S.Value(3, Odbc::TValueKind::Text)));
      }
    }
  } catch (...) {
    CloseDatabase(Database);
    List->EndUpdate();
    throw;
  }
  CloseDatabase(Database);
  List->EndUpdate();
}

void TSession::AddAlias(const String& Name, const String& Driver, TStrings* List)
{
  if (!IsValidIdent(StringReplace(Name, " ", "_", {rfReplaceAll})) && Name.empty()) DatabaseError(SDatabaseNameMissing);
  TRegistry Registry;
  // Creates the key when it is absent. For an alias that exists, values not named in List stay as
  // they were.
  if (!Registry.OpenKey(TheAliasesKey + "\\" + Name, true)) DatabaseErrorFmt("Cannot write the alias '%s'", {Name});
  Registry.WriteString("Driver", Driver);
  // List may be null, which writes the driver alone. Lines without a name part are skipped.
  for (Integer I = 0; List && I < List->Count(); ++I)
    if (!List->Names(I).empty()) Registry.WriteString(List->Names(I), List->ValueFromIndex(I));
}

void TSession::AddStandardAlias(const String& Name, const String& Path, const String& DefaultDriver)
{
  TStringList List;
  List.Add("PATH=" + Path);
  List.Add("DEFAULT DRIVER=" + (DefaultDriver.empty() ? String("PARADOX") : DefaultDriver));
  AddAlias(Name, "STANDARD", &List);
}

void TSession::ModifyAlias(const String& Name, TStrings* List)
{
  TRegistry Registry;
  // Unlike AddAlias this does not create the key, so a misspelt name raises instead of making a
  // new alias.
  if (!Registry.OpenKey(TheAliasesKey + "\\" + Name, false)) DatabaseErrorFmt(SAliasNotFound, {Name});
  for (Integer I = 0; I < List->Count(); ++I)
    if (!List->Names(I).empty()) Registry.WriteString(List->Names(I), List->ValueFromIndex(I));
}

void TSession::DeleteAlias(const String& Name)
{
  TRegistry Registry;
  if (!Registry.DeleteKey(TheAliasesKey + "\\" + Name)) DatabaseErrorFmt(SAliasNotFound, {Name});
}

CORVANE_PUBLISHED(TSessionList, C) {}

TSession* TSessionList::FindSession(const String& SessionName) const
{
  if (IsDefaultSessionName(SessionName)) return TheDefaultSession;
  for (TSession* S : FSessions)
    if (AnsiSameText(S->SessionName(), SessionName)) return S;
  return nullptr;
}

TSession* TSessionList::OpenSession(const String& SessionName)
{
  TSession* S = FindSession(SessionName);
  if (!S) {
    // The session has no owner. Its constructor puts it in FSessions, and FinalizeDBTables deletes
    // it if nobody has done so before.
    S = new TSession(nullptr);
    S->SetSessionName(SessionName);
  }
  S->Open();
  return S;
}

TSession* TSessionList::List(const String& SessionName) const
{
  TSession* S = FindSession(SessionName);
  if (!S) DatabaseErrorFmt(SSessionNotFound, {SessionName});
  return S;
}

void TSessionList::GetSessionNames(TStrings* List) const
{
  List->Clear();
  for (TSession* S : FSessions) List->Add(S->SessionName());
}

// Gives null before InitializeDBTables has run and after FinalizeDBTables.
TSession* Session() { return TheSessions ? TheSessions->CurrentSession() : nullptr; }
TSessionList* Sessions() { return TheSessions.get(); }

// ---------------------------------------------------------------------------------------------------
// TDatabase

CORVANE_PUBLISHED(TDatabase, C)
{
  C.Property("AliasName", &TDatabase::AliasName, &TDatabase::SetAliasName);
  C.Property("Connected", &TDatabase::Connected, &TDatabase::SetConnected).Default(false);
  C.Property("DatabaseName", &TDatabase::DatabaseName, &TDatabase::SetDatabaseName);
  C.Property("DriverName", &TDatabase::DriverName, &TDatabase::SetDriverName);
  C.Property("Exclusive", &TDatabase::Exclusive, &TDatabase::SetExclusive).Default(false);
  C.Property("HandleShared", &TDatabase::HandleShared, &TDatabase::SetHandleShared).Default(false);
  C.Property("KeepConnection", &TDatabase::KeepConnection, &TDatabase::SetKeepConnection).Default(true);
  C.Property("LoginPrompt", &TDatabase::LoginPrompt, &TDatabase::SetLoginPrompt).Default(true);
  C.Property("Params", &TDatabase::Params, &TDatabase::SetParams);
  C.Property("ReadOnly", &TDatabase::ReadOnly, &TDatabase::SetReadOnly).Default(false);
  C.Property("SessionName", &TDatabase::SessionName, &TDatabase::SetSessionName);
  C.Property("TransIsolation", &TDatabase::TransIsolation, &TDatabase::SetTransIsolation).Default(tiReadCommitted);
  C.Property("OnLogin", &TDatabase::FOnLogin, &TDatabase::FOnLogin);
}

TDatabase::TDatabase(TComponent* AOwner) : TComponent(AOwner), FParams(std::make_unique<TStringList>())
{
  AllDatabases.push_back(this);
}

TDatabase::~TDatabase()
{
  Destroying();
  // Drops the login handler first, so nothing in the shutdown below can call it.
  FOnLogin = {};
  try {
    Close();
  } catch (...) {
  }
  std::erase(AllDatabases, this);
}

TSession* TDatabase::Session() const
{
  if (!TheSessions) return nullptr;
  TSession* S = TheSessions->FindSession(FSessionName);
  // An unknown session name falls back to the default session, so while the session list exists a
  // database still has one to work with.
  return S ? S : TheDefaultSession;
}

void TDatabase::SetDatabaseName(const String& Value)
{
  if (Value == FDatabaseName) return;
  if (Connected()) DatabaseError(SDatabaseOpen);
  // The check is skipped while the properties are being read. Temporary databases may share a name
  // with others, as the test needs both sides to be non-temporary.
  if (!Value.empty() && !ComponentState().Contains(csReading)) {
    for (TDatabase* Other : AllDatabases)
      if (Other != this && AnsiSameText(Other->FDatabaseName, Value) && SameSession(Other->FSessionName, FSessionName) &&
          !Other->Temporary() && !Temporary())
        DatabaseErrorFmt(SDuplicateDatabaseName, {Value});
  }
  FDatabaseName = Value;
}

void TDatabase::SetAliasName(const String& Value)
{
  if (Connected()) DatabaseError(SDatabaseOpen);
  FAliasName = Value;
  // Alias and driver exclude each other: setting one to a non-empty value clears the other, while
  // setting it to empty leaves the other alone.
  if (!Value.empty()) FDriverName.clear();
}

void TDatabase::SetDriverName(const String& Value)
{
  if (Connected()) DatabaseError(SDatabaseOpen);
  FDriverName = Value;
  if (!Value.empty()) FAliasName.clear();
}

void TDatabase::SetSessionName(const String& Value)
{
  if (Connected()) DatabaseError(SDatabaseOpen);
  FSessionName = Value;
}

void TDatabase::SetConnected(bool Value)
{
  // Connecting during loading could run before the name or parameters are read, so the wish is
  // kept for Loaded.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FStreamedConnected = Value;
    return;
  }
  if (Value == Connected()) return;
  if (!Value) {
    Close();
    return;
  }
  if (FDatabaseName.empty() && !Temporary()) DatabaseError(SDatabaseNameMissing);
  // Must come before the FIsFolder test, because building the string is also what finds out
  // whether the name is a folder. A folder is then open without an FConnection.
  String Connection = ConnectionString();
  if (FIsFolder) return;
  FConnection = std::make_unique<Odbc::TConnection>(Connection);
  FDBMSName = FConnection->InfoText(SQL_DBMS_NAME);
  // Another process's lock is waited for a while, then reported (the driver's own wait is far longer).
  if (SameText(FDBMSName, "SQLite")) FConnection->Execute("PRAGMA busy_timeout = 2000");
}

void TDatabase::Loaded()
{
  TComponent::Loaded();
  if (!FStreamedConnected) return;
  FStreamedConnected = false;
  try {
    SetConnected(true);
  } catch (const EDatabaseError&) {
    // At design time a failed connection is reported and the form still loads; at run time the
    // error goes on to the caller.
    if (!ComponentState().Contains(csDesigning)) throw;
    DBDetail::ReportDesignError(this);
  }
}

void TDatabase::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
}

void TDatabase::Close()
{
  if (!FConnection && !FIsFolder) return;
  // Order matters: datasets, cached statements and the open transaction all use the connection, so
  // they are finished before FConnection is reset. A transaction still open is rolled back, not
  // committed.
  CloseDataSets();
  ForgetPrepared();
  if (FConnection && FInTransaction) {
    try {
      FConnection->EndTransaction(false);
    } catch (...) {
    }
  }
  FInTransaction = false;
  FSavepoints = 0;
  FSavepointHeld = false;
  FConnection.reset();
  FIsFolder = false;
  FDBMSName.clear();
}

void TDatabase::CloseDataSets()
{
  // The copy keeps the loop valid if a dataset leaves FDataSets while it is being closed.
  for (TDBDataSet* DataSet : std::vector<TDBDataSet*>(FDataSets)) {
    DataSet->Close();
    DataSet->CloseDatabaseLink();
  }
}

bool TDatabase::IsSQLBased() const
{
  if (FIsFolder) return false;
  // Once connected, the DBMS name decides. Before that the answer is worked out from the driver,
  // the alias's driver or the file extension: "orders.db" with no driver or alias gives false,
  // plain "Sales" gives true.
  if (!FDBMSName.empty()) return !SameText(FDBMSName, "SQLite");
  String Driver = FDriverName;
  if (Driver.empty() && !FAliasName.empty() && Session()) Driver = Session()->GetAliasDriverName(FAliasName);
  if (Driver.empty() && LooksLikeSQLiteFile(FDatabaseName)) return false;
  return !IsSQLiteDriver(Driver) && !SameText(Driver, "STANDARD");
}

Odbc::TConnection& TDatabase::Connection()
{
  if (!FConnection) {
    Open();
    // Opening succeeds for a folder but leaves FConnection null, so callers that need SQL get an
    // error here instead of a null reference.
    if (!FConnection) DatabaseErrorFmt(SNotSupported, {FDatabaseName});
  }
  return *FConnection;
}

Odbc::TStatement& TDatabase::Prepared(const String& SQL)
{
  // The key is the exact SQL text. The reference stays good until ForgetPrepared, and a statement
  // that fails to prepare is never stored.
  auto It = FPrepared.find(SQL);
  if (It != FPrepared.end()) return *It->second;
  auto Statement = std::make_unique<Odbc::TStatement>(Connection());
  Statement->Prepare(SQL);
  return *FPrepared.emplace(SQL, std::move(Statement)).first->second;
}

void TDatabase::ForgetPrepared()
{
  FPrepared.clear();
  FCommand.reset();
}

void TDatabase::ExecuteCommand(const String& SQL)
{
  if (!FCommand) FCommand = std::make_unique<Odbc::TStatement>(Connection());
  FCommand->ExecDirect(SQL);
  // The one statement is used again for the next command, so its cursor must not stay open.
  FCommand->CloseCursor();
}

void TDatabase::Login(TStrings* LoginParams)
{
  // An assigned handler replaces the dialog altogether and is expected to fill in LoginParams
  // itself.
  if (FOnLogin.Assigned()) {
    FOnLogin(this, LoginParams);
    return;
  }
  String User = LoginParams->Values("USER NAME"), Password;
  // Cancelling raises, so no connection is tried with half a login.
  if (!LoginDialog(FDatabaseName, User, Password)) DatabaseErrorFmt("Cannot connect to database '%s'", {FDatabaseName});
  LoginParams->SetValues("USER NAME", User);
  LoginParams->SetValues("PASSWORD", Password);
}

String TDatabase::ConnectionString()
{
  TSession* S = Session();
  TStringList Params;
  String Driver, Dsn, Path;
  // Looks for a registry alias first, then for a data source, and fills Driver and Params or only
  // Dsn. False means the name is neither.
  auto FromAlias = [&](const String& Alias) {
    TRegistry Registry(KEY_READ);
    if (Registry.KeyExists(TheAliasesKey + "\\" + Alias)) {
      Driver = S->GetAliasDriverName(Alias);
      S->GetAliasParams(Alias, &Params);
      return true;
    }
    for (const String& Name : Odbc::DataSources())
      if (AnsiSameText(Name, Alias)) {
        Dsn = Name;
        return true;
      }
    return false;
  };
  // A given alias has to exist and a given driver is used as it is. With neither, the database
  // name is tried as an alias and after that as a path.
  if (!FAliasName.empty()) {
    if (!FromAlias(FAliasName)) DatabaseErrorFmt(SAliasNotFound, {FAliasName});
  } else if (!FDriverName.empty()) {
    Driver = FDriverName;
  } else if (!FromAlias(FDatabaseName)) {
    Path = FDatabaseName;
  }
  // The database's own parameters override the alias's.
  for (Integer I = 0; I < FParams->Count(); ++I)
    if (!FParams->Names(I).empty()) Params.SetValues(FParams->Names(I), FParams->ValueFromIndex(I));

  // A folder gives an empty string with FIsFolder set, so the empty result is not an error.
  if (SameText(Driver, "STANDARD")) {
    FIsFolder = true;
    return {};
  }
  if (!Path.empty()) {
    // A path to a directory opens as a folder and a path to a file as an SQLite database; anything
    // else is unknown.
    if (DirectoryExists(Path)) {
      FIsFolder = true;
      return {};
    }
    if (!FileExists(Path)) DatabaseErrorFmt(SUnknownDatabase, {FDatabaseName});
    Driver = "SQLite3";
    Params.SetValues("DATABASE NAME", Path);
  }
  bool SQLite = IsSQLiteDriver(Driver);
  if (!SQLite && Dsn.empty() && Driver.empty()) DatabaseErrorFmt(SUnknownDatabase, {FDatabaseName});
  // A PASSWORD entry from the alias or from Params suppresses the prompt, and SQLite is never
  // asked.
  if (FLoginPrompt && !SQLite && Params.IndexOfName("PASSWORD") < 0) {
    TStringList LoginParams;
    LoginParams.SetValues("USER NAME", Params.Values("USER NAME"));
    Login(&LoginParams);
    Params.SetValues("USER NAME", LoginParams.Values("USER NAME"));
    Params.SetValues("PASSWORD", LoginParams.Values("PASSWORD"));
  }

  // Data source "Sales" with USER NAME=ann and PORT=5432 gives DSN=Sales;UID=ann;Port=5432; while
  // without a data source the text starts with the driver in braces.
  String Result = Dsn.empty() ? "DRIVER={" + String(SQLite ? "SQLite3" : Driver) + "};" : "DSN=" + OdbcValue(Dsn) + ";";
  bool HasTimeout = false;
  for (Integer I = 0; I < Params.Count(); ++I) {
    String Name = UpperCase(Trim(Params.Names(I))), Value = Params.ValueFromIndex(I);
    if (Name.empty()) continue;
    static const std::pair<const char*, const char*> Known[] = {
        {"USER NAME", "UID"}, {"PASSWORD", "PWD"}, {"SERVER NAME", "Server"}, {"DATABASE NAME", "Database"},
        {"PORT", "Port"},     {"PATH", "Database"}, {"DATABASE", "Database"}, {"SERVER", "Server"}};
    String Key;
    for (auto [Bde, OdbcName] : Known)
      if (Name == Bde) Key = OdbcName;
    if (Key.empty()) {
      // The original engine's tuning parameters mean nothing to an ODBC driver; others pass as they are.
      if (Name.find(' ') != String::npos) continue;
      Key = Trim(Params.Names(I));
    }
    if (Key == "Database" && SQLite) Value = Odbc::DriverPath(Value);
    if (SameText(Key, "Timeout")) HasTimeout = true;
    Result += Key + "=" + OdbcValue(Value) + ";";
  }
  // A Timeout among the parameters wins over this default.
  if (SQLite && !HasTimeout) Result += "Timeout=2000;";
  if (UpperCase(Driver).find("POSTGRESQL") != String::npos) Result += "BoolsAsChar=0;";
  return Result;
}

void TDatabase::StartTransaction()
{
  // Transactions do not nest. The flag is set only after autocommit is off, so a failure there
  // leaves the database outside a transaction.
  if (FInTransaction) DatabaseError(SInTransaction);
  Connection().SetAutoCommit(false);
  FInTransaction = true;
  FSavepoints = 0;
  FSavepointHeld = false;
}

void TDatabase::Commit()
{
  if (!FInTransaction) DatabaseError(SNotInTransaction);
  // If this throws, FInTransaction is still true, so the caller can call Rollback, as ApplyUpdates
  // does.
  Connection().EndTransaction(true);
  FInTransaction = false;
  FConnection->SetAutoCommit(true);
}

void TDatabase::Rollback()
{
  if (!FInTransaction) DatabaseError(SNotInTransaction);
  // Cleared before the attempt, so even a failed rollback ends the transaction here. Autocommit is
  // then restored if possible, and the rollback's own error is the one passed on.
  FInTransaction = false;
  try {
    Connection().EndTransaction(false);
  } catch (...) {
    try {
      FConnection->SetAutoCommit(true);
    } catch (...) {
    }
    throw;
  }
  FConnection->SetAutoCommit(true);
}

void TDatabase::BeginPostWork()
{
  if (!FInTransaction) return;
  // A savepoint held over from the last successful Post is released and set anew in one call. Post
  // 1 sends SAVEPOINT, and Post 2 sends RELEASE and SAVEPOINT together, so success costs no trip
  // of its own.
  if (FSavepoints == 0 && FSavepointHeld) {
    FSavepointHeld = false;
    ExecuteCommand("RELEASE SAVEPOINT corvane_post; SAVEPOINT corvane_post");
  } else {
    ExecuteCommand("SAVEPOINT corvane_post");
  }
  // Counted only after the command succeeded, so a savepoint that was not set is never released.
  ++FSavepoints;
}

void TDatabase::EndPostWork(bool Succeeded)
{
  if (!FInTransaction || FSavepoints == 0) return;
  --FSavepoints;
  if (Succeeded) {
    // A server's driver runs the two statements of the next Post's renewal in one call; SQLite's need not.
    if (FSavepoints == 0 && !SameText(DBMSName(), "SQLite")) {
      FSavepointHeld = true;
      return;
    }
    ExecuteCommand("RELEASE SAVEPOINT corvane_post");
    return;
  }
  // Only the failed Post is undone: what was posted before it stays in the transaction.
  try {
    // Rolling back to a savepoint leaves it in place, so it has to be released as well.
    Connection().Execute("ROLLBACK TO SAVEPOINT corvane_post");
    Connection().Execute("RELEASE SAVEPOINT corvane_post");
  } catch (const EDatabaseError&) {
    // The connection itself is gone: the error the Post met is the one the user sees.
  }
}

Integer TDatabase::Execute(const String& SQL, TParams* Params)
{
  TParsedSQL Parsed = ::ParseSQL(SQL);
  std::vector<Variant> Values;
  // Values are bound by position, so they are collected in the order of Parsed.Names. A name
  // without a parameter raises before anything is sent.
  for (const String& Name : Parsed.Names) {
    TParam* Param = Params ? Params->FindParam(Name) : nullptr;
    if (!Param) DatabaseErrorFmt(SNoParameterValue, {Name});
    Values.push_back(Param->BoundValue());
  }
  Odbc::TStatement S(Connection());
  S.ExecDirect(Parsed.Text, Values);
  Int64 Count = 0;
  try {
    // A driver that cannot tell the row count does not fail the command, which has already run;
    // the result is then 0.
    Count = S.RowCount();
  } catch (const EDatabaseError&) {
  }
  return Integer(Count);
}

void TDatabase::ApplyUpdates(const std::vector<TDBDataSet*>& DataSets)
{
  StartTransaction();
  try {
    for (TDBDataSet* DS : DataSets) DS->ApplyUpdates();
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
  // Runs only after the commit, so if one dataset fails, none of them is told that its updates are
  // done.
  for (TDBDataSet* DS : DataSets) DS->CommitUpdates();
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeDBTables()
{
  RegisterDBClasses();
  // The list has to exist before the default session is made, because the constructor of TSession
  // registers itself only then.
  TheSessions = std::make_unique<TSessionList>();
  TheDefaultSession = new TSession(nullptr);
  // TheDefaultSession is already assigned, so the duplicate check finds this very session under
  // "Default" and lets the name pass.
  TheDefaultSession->SetSessionName("Default");
  TheSessions->SetCurrentSession(TheDefaultSession);
  RegisterClasses({TSession::StaticClass(), TDatabase::StaticClass(), TTable::StaticClass(), TQuery::StaticClass(),
                   TStoredProc::StaticClass(), TUpdateSQL::StaticClass(), TBatchMove::StaticClass()});
}

// Temporary databases without an owner go first, while their sessions still exist. The sessions
// are deleted from the end, and the loop finishes because each destructor takes its session out of
// the list.
void FinalizeDBTables()
{
  // The temporary databases the sessions made; the others belong to their owners.
  for (TDatabase* Database : std::vector<TDatabase*>(AllDatabases))
    if (Database->Temporary() && !Database->Owner()) delete Database;
  while (TheSessions && TheSessions->Count() > 0) delete TheSessions->Sessions(TheSessions->Count() - 1);
  TheDefaultSession = nullptr;
  TheSessions.reset();
}
