// The data sets over ODBC (TDBDataSet, TTable, TQuery, TStoredProc), TUpdateSQL and TBatchMove.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DBDetail.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"

using namespace DBConsts;
using Odbc::TValueKind;

namespace {
// Null and Empty count as one here: a column without a value, a key field not filled in and a
// catalogue cell the driver left out are tested alike by the code below.
bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// The kind of value a field type is read and bound as.
TValueKind KindOf(TFieldType Type)
{
  // FetchRow reads a column as this kind and InternalPost binds the same column by it, so both
  // directions agree. A type not listed, such as ftString or ftMemo, goes as text. ftWord travels
  // as Integer because values up to 65535 do not fit a signed 16-bit number.
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return TValueKind::Integer;
    case ftLargeint: return TValueKind::Int64;
    case ftFloat: case ftCurrency: return TValueKind::Float;
    case ftBCD: return TValueKind::Decimal;
    case ftBoolean: return TValueKind::Boolean;
    case ftDate: return TValueKind::Date;
    case ftTime: return TValueKind::Time;
    case ftDateTime: return TValueKind::DateTime;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: return TValueKind::Binary;
    default: return TValueKind::Text;
  }
}

// The field type of an ODBC column: every type maps to one that holds its values whole.
TFieldType FieldTypeOf(const Odbc::TColumnInfo& C, Integer& Size, Integer& Precision)
{
  // The type name is looked at before SqlType, so a column called boolean, bytea or blob gets its
  // field type whatever SQL type code the driver reports for it.
  String Type = LowerCase(C.TypeName);
  Size = 0;
  Precision = 0;
  if (Type == "bool" || Type == "boolean") return ftBoolean;
  if (Type.find("blob") != String::npos || Type == "bytea" || Type == "image") return ftBlob;
  switch (C.SqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
      // A driver that gives length 0 yields a field of size 1, and one that gives 100000 yields
      // 65535. The clamp bounds the field's size before it is narrowed to Integer.
      Size = Integer(std::clamp<SQLULEN>(C.Size, 1, 65535));
      return ftString;
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR:
      // SQLite's and PostgreSQL's TEXT is their ordinary string type.
      if (Type == "text" || Type.empty()) {
        Size = 255;
        return ftString;
      }
      return ftMemo;
    case SQL_BIT: return ftBoolean;
    // Unsigned 16-bit values need ftWord. An unsigned tiny integer goes up to 255, which
    // ftSmallint already holds.
    case SQL_TINYINT: case SQL_SMALLINT: return C.Unsigned && C.SqlType == SQL_SMALLINT ? ftWord : ftSmallint;
    case SQL_INTEGER:
      // This test comes before the one for unsigned, so a counter column is ftAutoInc either way.
      // InternalPost relies on that type to leave the column out of an UPDATE. An unsigned 32-bit
      // column is widened to ftLargeint, since 4000000000 does not fit a signed Integer.
      if (C.AutoIncrement) return ftAutoInc;
      return C.Unsigned ? ftLargeint : ftInteger;
    case SQL_BIGINT: return ftLargeint;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return ftFloat;
    case SQL_DECIMAL: case SQL_NUMERIC:
      // NUMERIC(10,2) becomes ftBCD with Size 2 and Precision 10: for this type Size means the
      // digits after the point. NUMERIC(15,6) has too many decimals for that and goes on to the
      // next test, where it becomes ftFloat.
      if (C.Digits <= 4 && C.Size <= 18) {
        Size = C.Digits;
        Precision = Integer(C.Size);
        return ftBCD;
      }
      // Fifteen decimal digits survive a trip through a double. NUMERIC(20,4) has more, so it
      // becomes a string field.
      if (C.Size <= 15) return ftFloat;
      // The two extra characters leave room for the sign and the decimal point: NUMERIC(20,4) gets
      // size 22.
      Size = Integer(C.Size) + 2;  // more digits than a double holds: kept as their text
      return ftString;
    case SQL_TYPE_DATE: case SQL_DATE: return ftDate;
    case SQL_TYPE_TIME: case SQL_TIME: return ftTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BINARY:
      Size = Integer(std::clamp<SQLULEN>(C.Size, 1, 8192));
      // Size 0 (unknown) and sizes above 8192 become a blob, so a value is not cut to a fixed
      // field: BINARY(16) is ftBytes with Size 16, BINARY(20000) is ftBlob.
      return C.Size > 0 && C.Size <= 8192 ? ftBytes : ftBlob;
    case SQL_VARBINARY:
      Size = Integer(std::clamp<SQLULEN>(C.Size, 1, 8192));
      return C.Size > 0 && C.Size <= 8192 ? ftVarBytes : ftBlob;
    case SQL_LONGVARBINARY: return ftBlob;
    case SQL_GUID: Size = 38; return ftString;
    default: Size = 255; return ftString;
  }
}

// The SQL type of a column made for a field type, in the dialect of DBMS.
String ColumnType(const TFieldDef& Def, bool SQLite)
{
  switch (Def.DataType()) {
    // A definition with size 0 still gives a valid type, VARCHAR(1). Fixed and wide strings become
    // VARCHAR too.
    case ftString: case ftFixedChar: case ftWideString: return "VARCHAR(" + IntToStr(std::max(1, Def.Size())) + ")";
    case ftSmallint: return "SMALLINT";
    // A Word shares INTEGER because 40000 would overflow a signed SMALLINT.
    case ftInteger: case ftWord: return "INTEGER";
    // SQLite numbers rows by itself for an INTEGER column that is the primary key, so no counter
    // type is named there. SERIAL is PostgreSQL's counter type.
    case ftAutoInc: return SQLite ? "INTEGER" : "SERIAL";
    case ftLargeint: return "BIGINT";
    case ftBoolean: return "BOOLEAN";
    case ftFloat: case ftCurrency: return "DOUBLE PRECISION";
    case ftBCD:
      // An unset precision becomes 18, so a definition with Size 4 and no precision gives
      // NUMERIC(18,4).
      return "NUMERIC(" + IntToStr(Def.Precision() > 0 ? Def.Precision() : 18) + "," + IntToStr(Def.Size()) + ")";
    case ftDate: return "DATE";
    case ftTime: return "TIME";
    case ftDateTime: return "TIMESTAMP";
    case ftMemo: case ftFmtMemo: case ftWideMemo: return "TEXT";
    // Whatever is not listed is stored as raw bytes, among them ftBytes, ftVarBytes and ftGraphic.
    default: return SQLite ? "BLOB" : "BYTEA";
  }
}

// The name an original-engine table goes by in SQL: a file of its own ("x.db", 'x.dbf', x.txt) or
// ":ALIAS:table"; '' when Token is no such name.
bool IsOldEngineTable(String Token)
{
  // One pair of matching quotes is taken off first, so "orders.db" in quotes and orders.db without
  // them give the same answer.
  if (Token.size() >= 2 && (Token.front() == '"' || Token.front() == '\'') && Token.back() == Token.front())
    Token = Token.substr(1, Token.size() - 2);
  // The search for the second colon starts at position 1, past the leading one. ":name" alone has
  // no second colon and is left to the extension test.
  if (Token.size() > 2 && Token[0] == ':' && Token.find(':', 1) != String::npos) return true;
  String Ext = LowerCase(ExtractFileExt(Token));
  return Ext == ".db" || Ext == ".dbf" || Ext == ".txt";
}

// Raises for SQL that names the original engine's tables (after FROM, JOIN, INTO or UPDATE).
void CheckSupportedSQL(const String& SQL)
{
  // Each of these words can be followed by a table name. The word is searched in a lower-cased
  // copy, while the name is cut from SQL itself, so the error shows it as the user wrote it.
  static const char* const Words[] = {"from", "join", "into", "update", "table"};
  String Lower = LowerCase(SQL);
  for (const char* Word : Words) {
    std::size_t Len = std::strlen(Word);
    for (std::size_t At = Lower.find(Word); At != String::npos; At = Lower.find(Word, At + Len)) {
      // The word has to stand alone: "from" inside "fromage" or "xfrom" is passed over, because a
      // letter or digit may not come before it and white space must follow it.
      bool Start = At == 0 || !std::isalnum(Byte(Lower[At - 1]));
      bool End = At + Len < Lower.size() && std::isspace(Byte(Lower[At + Len]));
      if (!Start || !End) continue;
      std::size_t T = Lower.find_first_not_of(" \t\r\n", At + Len);
      if (T == String::npos) continue;
      std::size_t E = T;
      // A quoted name runs to its closing quote and may hold spaces. When the closing quote is
      // absent, the rest of the statement is taken as the name.
      if (SQL[T] == '"' || SQL[T] == '\'') {
        E = SQL.find(SQL[T], T + 1);
        E = E == String::npos ? SQL.size() : E + 1;
      } else {
        while (E < SQL.size() && !std::isspace(Byte(SQL[E])) && SQL[E] != ',' && SQL[E] != ')' && SQL[E] != ';') ++E;
      }
      // For SELECT * FROM "orders.db" WHERE n = 1 the token is "orders.db" with its quotes,
      // IsOldEngineTable strips them, and the extension raises the error before anything is sent
      // to the database.
      String Token = SQL.substr(T, E - T);
      if (IsOldEngineTable(Token)) DatabaseErrorFmt(SNotSupported, {Token});
    }
  }
}

// The one table a select reads, '' when it reads more, groups, or is no plain select.
String SingleTable(const String& SQL, const std::vector<Odbc::TColumnInfo>& Columns)
{
  // A space is put at each end so that the space-delimited words below also match at the very
  // start or end of the text. Positions in Lower are therefore one higher than the same positions
  // in SQL.
  String Lower = " " + LowerCase(SQL) + " ";
  // A result built by one of these words has no single table row behind each of its rows, so it is
  // reported as not writable.
  for (const char* Word : {" join ", " union ", " group ", " distinct ", " intersect ", " except "})
    if (Lower.find(Word) != String::npos) return {};
  String Base;
  for (const auto& C : Columns) {
    // One column without a base table makes the driver's information incomplete. What was gathered
    // is dropped and the table name is read from the text after FROM instead.
    if (C.BaseTable.empty()) {
      Base.clear();
      break;
    }
    // Two columns from different tables settle it: the result belongs to no one table.
    if (!Base.empty() && !AnsiSameText(Base, C.BaseTable)) return {};
    Base = C.BaseTable;
  }
  std::size_t From = Lower.find(" from ");
  if (From == String::npos) return {};
  // In "select * from t" the match for " from " is at 9 in Lower, so the search starts at 15, just
  // where "t" stands. In SQL that letter is at 14.
  std::size_t T = Lower.find_first_not_of(" \t\r\n", From + 6);
  if (T == String::npos) return {};
  std::size_t E = T;
  while (E < Lower.size() && !std::isspace(Byte(Lower[E])) && Lower[E] != ';' && Lower[E] != ',') ++E;
  std::size_t After = Lower.find_first_not_of(" \t\r\n", E);
  if (After != String::npos && Lower[After] == ',') return {};  // several tables
  // The name the driver reports is preferred to the one in the text, since it is the table's name
  // as the database knows it.
  if (!Base.empty()) return Base;
  // T - 1 undoes the leading space added to Lower, so the name keeps the upper and lower case of
  // the original text.
  String Table = SQL.substr(T - 1, E - T);
  if (!Table.empty() && Table.front() == '"' && Table.back() == '"') Table = Table.substr(1, Table.size() - 2);
  return Table;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TBDEDataSet

CORVANE_PUBLISHED(TDataSetUpdateObject, C) {}
CORVANE_PUBLISHED(TBDEDataSet, C) {}

// Links the data set and the update object in both directions and asks for a free notification, so
// that whichever is destroyed first is forgotten by the other. The old object is let go completely
// before the new one is stored.
void TBDEDataSet::SetUpdateObject(TDataSetUpdateObject* Value)
{
  if (Value == FUpdateObject) return;
  if (FUpdateObject) {
    FUpdateObject->RemoveFreeNotification(this);
    // The old object's back link is cleared only while it still names this data set. If it has
    // been attached elsewhere meanwhile, that link is left alone.
    if (FUpdateObject->DataSet() == this) FUpdateObject->SetDataSet(nullptr);
  }
  FUpdateObject = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->SetDataSet(this);
  }
}

// Without this, FUpdateObject would point at a freed object and the next cached update would call
// through it.
void TBDEDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FUpdateObject) FUpdateObject = nullptr;
}

// TUpdateSQL::SetParams calls this while a cached update is being applied: Old picks the value for
// an ":OLD_name" parameter, otherwise the value to be written is returned.
Variant TBDEDataSet::UpdateValue(const TField* Field, bool Old) const
{
  if (Old) return GetOldFieldValue(Field);
  return GetFieldValue(Field);
}

// An update object replaces the data set's own INSERT, UPDATE or DELETE altogether. It is not
// handed Row and gets the row's values back through UpdateValue.
void TBDEDataSet::ApplyCachedUpdate(TRow& Row, TUpdateKind Kind)
{
  if (FUpdateObject) FUpdateObject->Apply(Kind);
  else TDataSet::ApplyCachedUpdate(Row, Kind);
}

// ---------------------------------------------------------------------------------------------------
// TDBDataSet

CORVANE_PUBLISHED(TDBDataSet, C) {}

TDBDataSet::TDBDataSet(TComponent* AOwner) : TBDEDataSet(AOwner) {}

// The cursor goes before the database link: a statement belongs to the connection, and letting go
// of the link may free a temporary database along with its connection. Errors while closing are
// swallowed because an exception may not leave a destructor.
TDBDataSet::~TDBDataSet()
{
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  FCursor.reset();
  CloseDatabaseLink();
}

// The link to the old database is dropped at once, so the next OpenDatabase looks the new name up.
// The data set must be closed, because an open cursor belongs to the old connection.
void TDBDataSet::SetDatabaseName(const String& Value)
{
  if (Value == FDatabaseName) return;
  CheckInactive();
  CloseDatabaseLink();
  FDatabaseName = Value;
  DataEvent(dePropertyChange, 0);
}

// The session decides which database a name stands for, so a change of session drops the link just
// as a change of DatabaseName does.
void TDBDataSet::SetSessionName(const String& Value)
{
  if (Value == FSessionName) return;
  CheckInactive();
  CloseDatabaseLink();
  FSessionName = Value;
}

// An empty FSessionName gives the default session, and an unknown name raises. The result is null
// when the list of sessions does not exist.
TSession* TDBDataSet::DBSession() const { return Sessions() ? Sessions()->List(FSessionName) : nullptr; }

// The first call finds the database through the session and enters this data set in the database's
// list. Later calls reuse the link and do not enter it a second time. A link whose connection was
// closed in between is opened again.
TDatabase* TDBDataSet::OpenDatabase()
{
  if (!FDatabase) {
    if (FDatabaseName.empty()) DatabaseError(SNoDatabaseName);
    TDatabase* Database = DBSession()->OpenDatabase(FDatabaseName);
    FDatabase = Database;
    Database->FDataSets.push_back(this);
  } else if (!FDatabase->Connected()) {
    FDatabase->Open();
  }
  return FDatabase;
}

// FDatabase is cleared and the list entry removed before the session is told, since CloseDatabase
// may free a temporary database. Calling it without a link does nothing, so the destructor can
// call it after InternalClose already has.
void TDBDataSet::CloseDatabaseLink()
{
  if (!FDatabase) return;
  TDatabase* Database = FDatabase;
  FDatabase = nullptr;
  std::erase(Database->FDataSets, this);
  if (TSession* S = Database->Session()) S->CloseDatabase(Database);
}

// An empty FWriteTable is the mark of a result that cannot be written. OpenSelect, TTable's
// ReadOnly and TQuery without RequestLive all use it.
bool TDBDataSet::IsReadOnly() const
{
  return FWriteTable.empty() || (FDatabase && FDatabase->ReadOnly());
}

// Makes public.order into "public"."order" and doubles a quote inside a part, so a"b becomes
// "a""b". Quoted names are case-sensitive in PostgreSQL, which is why the writers pass names as
// the database reports them.
String TDBDataSet::Quote(const String& Name) const
{
  // A schema-qualified name has each part quoted.
  String Result;
  std::size_t Start = 0;
  for (;;) {
    std::size_t Dot = Name.find('.', Start);
    String Part = Name.substr(Start, Dot == String::npos ? String::npos : Dot - Start);
    Result += "\"" + StringReplace(Part, "\"", "\"\"", {rfReplaceAll}) + "\"";
    if (Dot == String::npos) break;
    Result += ".";
    Start = Dot + 1;
  }
  return Result;
}

// The folder test works only once the data set is linked to a database, so callers that want it
// call this after OpenDatabase.
void TDBDataSet::CheckSupportedTable(const String& Name, TTableType Type) const
{
  if (Type != ttDefault || IsOldEngineTable(Name) || (FDatabase && FDatabase->IsFolder()))
    DatabaseErrorFmt(SNotSupported, {Name});
}

// Returns the key columns in key order, from the primary key if there is one, else from a unique
// index, else an empty list. FDatabase must be set already. InternalPost and InternalDelete treat
// an empty list as "no key" and compare the other columns instead.
std::vector<String> TDBDataSet::KeyColumns(const String& Table)
{
  std::vector<String> Keys;
  Odbc::TConnection& Connection = FDatabase->Connection();
  {
    Odbc::TStatement S(Connection);
    S.PrimaryKeys(Table);
    std::vector<std::pair<Integer, String>> Parts;
    // The position in the key is paired with the column name and sorted, because the rows need not
    // come in key order. (2, "line") and (1, "order") give order, line.
    while (S.Fetch())
      Parts.emplace_back(Integer(S.Value(5, TValueKind::Integer)), VarToStr(S.Value(4, TValueKind::Text)));
    std::sort(Parts.begin(), Parts.end());
    for (auto& P : Parts) Keys.push_back(P.second);
  }
  if (!Keys.empty()) return Keys;
  // A unique index knows a row as well.
  Odbc::TStatement S(Connection);
  S.Statistics(Table);
  std::map<String, std::vector<std::pair<Integer, String>>> Unique;
  while (S.Fetch()) {
    Variant NonUnique = S.Value(4, TValueKind::Integer);
    Variant Type = S.Value(7, TValueKind::Integer);
    // Rows with table statistics and indexes that allow duplicates are passed over. A row that
    // does not say whether its index is unique is taken as not unique.
    if (IsNullish(Type) || Integer(Type) == SQL_TABLE_STAT || IsNullish(NonUnique) || Integer(NonUnique) != 0) continue;
    Unique[VarToStr(S.Value(6, TValueKind::Text))].emplace_back(Integer(S.Value(8, TValueKind::Integer)),
                                                                  VarToStr(S.Value(9, TValueKind::Text)));
  }
  if (Unique.empty()) return Keys;
  // The map is sorted by index name, so of the unique indexes "ix_b" and "ix_a" the second is
  // used, whatever order the driver lists them in.
  auto& Parts = Unique.begin()->second;
  std::sort(Parts.begin(), Parts.end());
  for (auto& P : Parts) Keys.push_back(P.second);
  return Keys;
}

void TDBDataSet::FieldDefsFromColumns(const std::vector<Odbc::TColumnInfo>& Columns)
{
  FieldDefs()->BeginUpdate();
  FieldDefs()->Clear();
  FKinds.clear();
  for (const auto& C : Columns) {
    Integer Size = 0, Precision = 0;
    TFieldType Type = FieldTypeOf(C, Size, Precision);
    // An unnamed third column becomes COLUMN3.
    String Name = C.Name.empty() ? String("COLUMN") + IntToStr(FieldDefs()->Count() + 1) : C.Name;
    // Field names must be unique within the data set: a join returning id twice gives id and id_1,
    // and a third one id_2.
    for (Integer N = 1; FieldDefs()->IndexOf(Name) >= 0; ++N) Name = C.Name + "_" + IntToStr(N);
    TFieldDef* Def = FieldDefs()->AddFieldDef();
    Def->SetName(Name);
    Def->SetDataType(Type);
    Def->SetSize(Size);
    Def->SetPrecision(Precision);
    // A counter column is not required even when it may not be null, because the user leaves it
    // empty and the database fills it.
    Def->SetRequired(!C.Nullable && !C.AutoIncrement);
    Def->SetGenerated(C.AutoIncrement);
    // The definition has already been added, so Count is its number starting at 1, the way ODBC
    // numbers columns.
    Def->SetFieldNo(FieldDefs()->Count());
    FKinds.push_back(KindOf(Type));
  }
  FieldDefs()->EndUpdate();
}

// Runs the select and prepares what fetching and writing need. The column list has to come first,
// since the field definitions, the value kinds and the block fetch are derived from it. With an
// empty WriteTable it stops after resetting the write state, which leaves the result read-only.
void TDBDataSet::OpenSelect(const String& Select, const std::vector<Variant>& Params, const String& WriteTable)
{
  TDatabase* Database = OpenDatabase();
  if (Database->IsFolder()) DatabaseErrorFmt(SNotSupported, {Database->DatabaseName()});
  FCursor = std::make_unique<Odbc::TStatement>(Database->Connection());
  FCursor->ExecDirect(Select, Params);
  FColumns = FCursor->Columns();
  FieldDefsFromColumns(FColumns);
  FCursor->FetchInBlocks(FKinds, FColumns);
  // What an earlier open left is cleared before the early return below, so old INSERT texts or
  // keys cannot be used with a new set of columns.
  FWriteTable.clear();
  FInsertSQL[0].clear();
  FInsertSQL[1].clear();
  FKeyColumns.clear();
  FGenerated.assign(FColumns.size(), false);
  FWritable.assign(FColumns.size(), false);
  if (WriteTable.empty()) return;
  // The rows are written to WriteTable by the name the database knows it by.
  String Table = WriteTable;
  // Statements quote the name, which makes its case count: a table opened as Orders may be orders
  // in PostgreSQL, and "Orders" in quotes would not be found.
  for (const auto& C : FColumns)
    if (!C.BaseTable.empty() && AnsiSameText(C.BaseTable, WriteTable)) Table = C.BaseTable;
  FWriteTable = Table;
  FKeyColumns = KeyColumns(Table);
  bool SQLite = SameText(Database->DBMSName(), "SQLite");
  for (std::size_t I = 0; I < FColumns.size(); ++I) {
    const auto& C = FColumns[I];
    // A column whose base table is unknown is taken to belong to the table. One known to come from
    // another table is left out of INSERT and UPDATE.
    FWritable[I] = C.BaseTable.empty() || AnsiSameText(C.BaseTable, Table);
    if (!C.BaseColumn.empty() && !AnsiSameText(C.BaseColumn, C.Name)) FWritable[I] = FWritable[I] && true;
    // A generated column is left out of an INSERT while the row gives it no value, and its value
    // is read back afterwards.
    FGenerated[I] = C.AutoIncrement;
    // SQLite's INTEGER PRIMARY KEY is the row id: given when the insert leaves it null.
    if (SQLite && FKeyColumns.size() == 1 && AnsiSameText(FKeyColumns[0], C.Name) &&
        SameText(C.TypeName, "integer"))
      FGenerated[I] = true;
    FieldDefs()->Items(Integer(I))->SetGenerated(FGenerated[I]);
  }
}

// The cursor is freed before the link is dropped, because the connection it runs on may go with a
// temporary database.
void TDBDataSet::InternalClose()
{
  FCursor.reset();
  FColumns.clear();
  FKinds.clear();
  FWriteTable.clear();
  FInsertSQL[0].clear();
  FInsertSQL[1].clear();
  CloseDatabaseLink();
}

// Runs the select again over the link already held. The old cursor is freed first, so two results
// are not open on the connection at once.
void TDBDataSet::InternalRefresh()
{
  FCursor.reset();
  InternalOpen();
}

// Fills Values with the next row, column I + 1 of the cursor going to slot I. The loop stops at
// the shorter of the two, so slots beyond the result's columns are left as they are. At the end
// the cursor is closed but the statement stays until InternalClose.
bool TDBDataSet::FetchRow(std::span<Variant> Values)
{
  if (!FCursor || !FCursor->Fetch()) {
    if (FCursor) FCursor->CloseCursor();
    return false;
  }
  for (std::size_t I = 0; I < FKinds.size() && I < Values.size(); ++I)
    Values[I] = FCursor->Value(SQLUSMALLINT(I + 1), FKinds[I]);
  return true;
}

void TDBDataSet::BeginPostWork()
{
  // SQLite undoes a failed statement alone, leaving the transaction as it was, and an insert is written by
  // one statement: a savepoint around it would cost two more statements a row and protect nothing. An update
  // or delete keeps it, for a write found to touch several rows after it ran.
  FPostSavepoint = FDatabase && !(State() == dsInsert && SameText(FDatabase->DBMSName(), "SQLite"));
  if (FPostSavepoint) FDatabase->BeginPostWork();
}

// Goes by the flag BeginPostWork stored rather than by a new test of the state, so that both ends
// make the same choice. The flag is reset for the next Post.
void TDBDataSet::EndPostWork(bool Succeeded)
{
  if (FDatabase && FPostSavepoint) FDatabase->EndPostWork(Succeeded);
  FPostSavepoint = false;
}

namespace {
// Runs a write that must touch exactly one row. Without a key of the table (Guarded) it runs in a
// transaction of its own when the user has none open, so that a write touching more rows is undone.
void ExecuteWrite(TDatabase& Database, const String& SQL, const std::vector<Variant>& Values,
                  const std::vector<TValueKind>& Kinds, bool Guarded)
{
  // A keyed write needs no transaction here, since its key names one row. If the user has a
  // transaction open, it must not be ended by this function, so none is started.
  bool OwnTransaction = Guarded && !Database.InTransaction();
  Odbc::TConnection& Connection = Database.Connection();
  if (OwnTransaction) Connection.SetAutoCommit(false);
  try {
    Odbc::TStatement& S = Database.Prepared(SQL);
    S.Execute(Values, Kinds);
    Int64 Count = S.RowCount();
    // No row matched the WHERE: it was changed or deleted since it was read, and the user is told
    // instead of losing the write silently.
    if (Count == 0) DatabaseError(SRecordChanged);
    // The error is raised before the commit below, so with a transaction of its own the catch
    // block undoes all the rows touched.
    if (Count > 1) DatabaseErrorFmt(SRowsAffected, {Count});
    if (OwnTransaction) {
      Connection.EndTransaction(true);
      Connection.SetAutoCommit(true);
    }
  } catch (...) {
    if (OwnTransaction) {
      try {
        // The rollback must come before auto-commit is switched on again, because ODBC commits an
        // open transaction when that mode is turned on. A failure here is swallowed so the first
        // error is the one reported.
        Connection.EndTransaction(false);
        Connection.SetAutoCommit(true);
      } catch (...) {
      }
    }
    throw;
  }
}
}  // namespace

// Writes one row, as an INSERT whose text is kept for the whole open, or as an UPDATE built for
// the row. In both, Values and Kinds are filled in the same order as the question marks, since
// ODBC binds them by position.
void TDBDataSet::InternalPost(TRow& Row, bool Inserting)
{
  if (FWriteTable.empty()) DatabaseError(SDataSetReadOnly);
  TDatabase& Database = *OpenDatabase();
  bool SQLite = SameText(Database.DBMSName(), "SQLite");
  const std::size_t N = FColumns.size();
  std::vector<Variant> Values;
  std::vector<TValueKind> Kinds;
  // An UPDATE can use each column twice, once in SET and once in WHERE.
  Values.reserve(2 * N);  // an update's values and its key's
  Kinds.reserve(2 * N);
  if (Inserting) {
    bool GeneratedGiven = false;
    std::vector<std::size_t> Returned;
    for (std::size_t I = 0; I < N; ++I)
      if (FGenerated[I]) {
        Returned.push_back(I);
        // One generated column with a value is enough to choose the second form of the statement,
        // which names the generated columns too.
        GeneratedGiven = GeneratedGiven || !IsNullish(Row.Values[I]);
      }
    String Columns, Marks;
    // This is a reference to the cached text, so assigning it below keeps it for the next row. Of
    // a table with a generated id and a name, slot 0 inserts name alone and slot 1 inserts id and
    // name.
    String& SQL = FInsertSQL[GeneratedGiven ? 1 : 0];
    for (std::size_t I = 0; I < N; ++I) {
      // The same test picks the columns for the text and for the values. They must stay in one
      // loop, or a cached text could get values for other columns.
      if (!FWritable[I] || (FGenerated[I] && !GeneratedGiven)) continue;
      if (SQL.empty()) {
        Columns += (Columns.empty() ? "" : ", ") + Quote(FColumns[I].Name);
        Marks += Marks.empty() ? "?" : ", ?";
      }
      Values.push_back(Row.Values[I]);
      Kinds.push_back(FKinds[I]);
    }
    // The statement's text depends only on the columns given, so it is made once per open.
    if (SQL.empty()) {
      // When no column is left to give, DEFAULT VALUES lets the database fill the row; an empty
      // column list would not be valid SQL.
      SQL = "INSERT INTO " + Quote(FWriteTable) +
            (Columns.empty() ? String(" DEFAULT VALUES") : " (" + Columns + ") VALUES (" + Marks + ")");
      // SQLite's driver gives no rows for RETURNING: its generated key is the row id, read below.
      if (!Returned.empty() && !SQLite) {
        String List;
        for (std::size_t I : Returned) List += (List.empty() ? "" : ", ") + Quote(FColumns[I].Name);
        SQL += " RETURNING " + List;
      }
    }
    Odbc::TStatement& S = Database.Prepared(SQL);
    S.Execute(Values, Kinds);
    // Only the values the database made are read back. A statement without a result is not closed: that
    // would make some drivers (SQLite's) prepare it again for the next row.
    if (Returned.empty()) return;
    if (SQLite) {
      // The row id is one number, so it can be read back only when there is exactly one generated
      // column to put it in.
      if (Returned.size() != 1) return;
      Odbc::TStatement& Last = Database.Prepared("SELECT last_insert_rowid()");
      Last.Execute();
      // The generated key goes into the row in memory, so a later edit or delete of the same row
      // finds it by its key without a refresh.
      if (Last.Fetch()) Row.Values[Returned[0]] = Last.Value(1, FKinds[Returned[0]]);
      Last.CloseCursor();
      return;
    }
    // RETURNING lists the generated columns in the order of Returned, so result column K + 1
    // belongs to Returned[K].
    if (S.ColumnCount() > 0 && S.Fetch())
      for (std::size_t K = 0; K < Returned.size(); ++K)
        Row.Values[Returned[K]] = S.Value(SQLUSMALLINT(K + 1), FKinds[Returned[K]]);
    // The statement is kept and used for the next row. Its result must be closed first, or the
    // next Execute would find the cursor still open.
    S.CloseCursor();
    return;
  }
  // Update: every column of the table set, the row found by its key (its values as read).
  String Sets;
  for (std::size_t I = 0; I < N; ++I) {
    // A counter column is not set, as its value belongs to the database. A generated column of
    // another type, such as SQLite's INTEGER PRIMARY KEY seen as ftInteger, is still set.
    if (!FWritable[I] || (FGenerated[I] && FieldDefs()->Items(Integer(I))->DataType() == ftAutoInc)) continue;
    Sets += (Sets.empty() ? "" : ", ") + Quote(FColumns[I].Name) + " = ?";
    Values.push_back(Row.Values[I]);
    Kinds.push_back(FKinds[I]);
  }
  // With no column to set there is nothing to send, and the statement would not be valid.
  if (Sets.empty()) return;
  // With a key only its columns are compared. Without one, the comparison uses the writable
  // columns, and ExecuteWrite guards against a match on several equal rows.
  bool Keyed = !FKeyColumns.empty();
  String Where;
  for (std::size_t I = 0; I < N; ++I) {
    bool InKey = std::any_of(FKeyColumns.begin(), FKeyColumns.end(), [&](const String& K) { return AnsiSameText(K, FColumns[I].Name); });
    // Without a key, floating-point columns are left out because a value read and sent back may
    // not compare equal, and binary ones are left out as well.
    if (Keyed ? !InKey : (!FWritable[I] || FKinds[I] == TValueKind::Binary || FKinds[I] == TValueKind::Float)) continue;
    // The old value is used so that a changed key still finds its row: changing id from 5 to 6
    // sends SET "id" = 6 with WHERE "id" = 5. A row without stored originals uses its current
    // values.
    const Variant& Old = I < Row.Original.size() ? Row.Original[I] : Row.Values[I];
    Where += Where.empty() ? " WHERE " : " AND ";
    // In SQL "= NULL" matches no row, so a null is tested with IS NULL and takes no parameter.
    // Values and Kinds get no entry for it, which keeps them in step with the question marks.
    if (IsNullish(Old)) {
      Where += Quote(FColumns[I].Name) + " IS NULL";
    } else {
      Where += Quote(FColumns[I].Name) + " = ?";
      Values.push_back(Old);
      Kinds.push_back(FKinds[I]);
    }
  }
  ExecuteWrite(Database, "UPDATE " + Quote(FWriteTable) + " SET " + Sets + Where, Values, Kinds, !Keyed);
}

// Finds the row by the same rules as the update: key columns if there are any, else the comparable
// columns, with old values and IS NULL for nulls. A row already gone raises SRecordChanged in
// ExecuteWrite.
void TDBDataSet::InternalDelete(TRow& Row)
{
  if (FWriteTable.empty()) DatabaseError(SDataSetReadOnly);
  TDatabase& Database = *OpenDatabase();
  bool Keyed = !FKeyColumns.empty();
  std::vector<Variant> Values;
  std::vector<TValueKind> Kinds;
  String Where;
  for (std::size_t I = 0; I < FColumns.size(); ++I) {
    bool InKey = std::any_of(FKeyColumns.begin(), FKeyColumns.end(), [&](const String& K) { return AnsiSameText(K, FColumns[I].Name); });
    if (Keyed ? !InKey : (!FWritable[I] || FKinds[I] == TValueKind::Binary || FKinds[I] == TValueKind::Float)) continue;
    const Variant& Old = I < Row.Original.size() ? Row.Original[I] : Row.Values[I];
    Where += Where.empty() ? " WHERE " : " AND ";
    if (IsNullish(Old)) {
      Where += Quote(FColumns[I].Name) + " IS NULL";
    } else {
      Where += Quote(FColumns[I].Name) + " = ?";
      Values.push_back(Old);
      Kinds.push_back(FKinds[I]);
    }
  }
  ExecuteWrite(Database, "DELETE FROM " + Quote(FWriteTable) + Where, Values, Kinds, !Keyed);
}

// ---------------------------------------------------------------------------------------------------
// TTable

CORVANE_PUBLISHED(TTable, C)
{
  C.Property("Active", &TTable::Active, &TTable::SetActive).Default(false);
  C.Property("AutoCalcFields", &TTable::AutoCalcFields, &TTable::SetAutoCalcFields).Default(true);
  C.Property("CachedUpdates", &TTable::CachedUpdates, &TTable::SetCachedUpdates).Default(false);
  C.Property("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName);
  C.Property("Exclusive", &TTable::Exclusive, &TTable::SetExclusive).Default(false);
  // The definitions go into the form only with StoreDefs on and at least one of them present.
  // Otherwise they are read from the table again.
  C.Property("FieldDefs", &TTable::FieldDefs, &TTable::SetFieldDefs).Stored(&TTable::IsFieldDefsStored);
  C.Property("Filter", &TTable::Filter, &TTable::SetFilter);
  C.Property("Filtered", &TTable::Filtered, &TTable::SetFiltered).Default(false);
  C.Property("FilterOptions", &TTable::FilterOptions, &TTable::SetFilterOptions).Default(TFilterOptions{});
  C.Property("IndexDefs", &TTable::IndexDefs, &TTable::SetIndexDefs).Stored(&TTable::IsIndexDefsStored);
  C.Property("IndexFieldNames", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames);
  C.Property("IndexName", &TTable::IndexName, &TTable::SetIndexName);
  C.Property("MasterFields", &TTable::MasterFields, &TTable::SetMasterFields);
  C.Property("MasterSource", &TTable::MasterSource, &TTable::SetMasterSource);
  C.Property("ReadOnly", &TTable::ReadOnly, &TTable::SetReadOnly).Default(false);
  C.Property("SessionName", &TTable::SessionName, &TTable::SetSessionName);
  C.Property("StoreDefs", &TTable::StoreDefs, &TTable::SetStoreDefs).Default(false);
  C.Property("TableName", &TTable::TableName, &TTable::SetTableName);
  C.Property("TableType", &TTable::TableType, &TTable::SetTableType).Default(ttDefault);
  C.Property("UpdateMode", &TTable::UpdateMode, &TTable::SetUpdateMode).Default(upWhereAll);
  C.Property("UpdateObject", &TTable::UpdateObject, &TTable::SetUpdateObject);
  C.Property("AfterCancel", &TTable::FAfterCancel, &TTable::FAfterCancel);
  C.Property("AfterClose", &TTable::FAfterClose, &TTable::FAfterClose);
  C.Property("AfterDelete", &TTable::FAfterDelete, &TTable::FAfterDelete);
  C.Property("AfterEdit", &TTable::FAfterEdit, &TTable::FAfterEdit);
  C.Property("AfterInsert", &TTable::FAfterInsert, &TTable::FAfterInsert);
  C.Property("AfterOpen", &TTable::FAfterOpen, &TTable::FAfterOpen);
  C.Property("AfterPost", &TTable::FAfterPost, &TTable::FAfterPost);
  C.Property("AfterRefresh", &TTable::FAfterRefresh, &TTable::FAfterRefresh);
  C.Property("AfterScroll", &TTable::FAfterScroll, &TTable::FAfterScroll);
  C.Property("BeforeCancel", &TTable::FBeforeCancel, &TTable::FBeforeCancel);
  C.Property("BeforeClose", &TTable::FBeforeClose, &TTable::FBeforeClose);
  C.Property("BeforeDelete", &TTable::FBeforeDelete, &TTable::FBeforeDelete);
  C.Property("BeforeEdit", &TTable::FBeforeEdit, &TTable::FBeforeEdit);
  C.Property("BeforeInsert", &TTable::FBeforeInsert, &TTable::FBeforeInsert);
  C.Property("BeforeOpen", &TTable::FBeforeOpen, &TTable::FBeforeOpen);
  C.Property("BeforePost", &TTable::FBeforePost, &TTable::FBeforePost);
  C.Property("BeforeRefresh", &TTable::FBeforeRefresh, &TTable::FBeforeRefresh);
  C.Property("BeforeScroll", &TTable::FBeforeScroll, &TTable::FBeforeScroll);
  C.Property("OnCalcFields", &TTable::FOnCalcFields, &TTable::FOnCalcFields);
  C.Property("OnDeleteError", &TTable::FOnDeleteError, &TTable::FOnDeleteError);
  C.Property("OnEditError", &TTable::FOnEditError, &TTable::FOnEditError);
  C.Property("OnFilterRecord", &TTable::FOnFilterRecord, &TTable::FOnFilterRecord);
  C.Property("OnNewRecord", &TTable::FOnNewRecord, &TTable::FOnNewRecord);
  C.Property("OnPostError", &TTable::FOnPostError, &TTable::FOnPostError);
  C.Property("OnUpdateError", &TTable::FOnUpdateError, &TTable::FOnUpdateError);
  C.Property("OnUpdateRecord", &TTable::FOnUpdateRecord, &TTable::FOnUpdateRecord);
}

TTable::TTable(TComponent* AOwner)
    : TDBDataSet(AOwner), FIndexDefs(std::make_unique<TIndexDefs>(this)),
      FMasterLink(std::make_unique<TMasterDataLink>(this))
{
  // Whether the master moves to another row or is switched off, the detail is read again, because
  // its link condition is part of the SELECT and not a filter over rows in memory.
  FMasterLink->OnMasterChange = [this] { MasterChanged(); };
  FMasterLink->OnMasterDisable = [this] { MasterDisabled(); };
}

// The callbacks are cleared before the link is cut: cutting it could otherwise call MasterDisabled
// and requery a table that is being destroyed.
TTable::~TTable()
{
  Destroying();
  FMasterLink->OnMasterChange = nullptr;
  FMasterLink->OnMasterDisable = nullptr;
  FMasterLink->SetDataSource(nullptr);
}

// Definitions belong to a table, so both sets are marked as out of date. While a form is loading,
// the field definitions keep their mark, since those in the form may have been read for this very
// table.
void TTable::SetTableName(const String& Value)
{
  if (Value == FTableName) return;
  CheckInactive();
  FTableName = Value;
  FIndexDefs->SetUpdated(false);
  if (!ComponentState().Contains(csLoading)) FieldDefs()->SetUpdated(false);
  DataEvent(dePropertyChange, 0);
}

void TTable::SetTableType(TTableType Value)
{
  CheckInactive();
  FTableType = Value;
}

void TTable::SetReadOnly(bool Value)
{
  CheckInactive();
  FReadOnly = Value;
}

// An index name and a list of index fields exclude each other, and setting this one clears the
// other. The same name counts as no change only if no field list is in force. On an open table the
// new order takes effect at once, by a new query.
void TTable::SetIndexName(const String& Value)
{
  if (Value == FIndexName && FIndexFieldNames.empty()) return;
  FIndexName = Value;
  FIndexFieldNames.clear();
  if (Active()) Requery();
}

// Only a non-empty list clears the index name. Setting an empty one goes back to the named index,
// if there is one, or to the key.
void TTable::SetIndexFieldNames(const String& Value)
{
  if (Value == FIndexFieldNames) return;
  FIndexFieldNames = Value;
  if (!Value.empty()) FIndexName.clear();
  if (Active()) Requery();
}

void TTable::SetMasterSource(TDataSource* Value)
{
  // A table cannot be its own master, directly or through a chain of links: each requery would set
  // off the next without end.
  if (Value && IsLinkedTo(Value)) DatabaseError(SCircularDataLink);
  if (Value && Value->DataSet() == this) DatabaseError(SCircularDataLink);
  if (FMasterLink->DataSource()) FMasterLink->DataSource()->RemoveFreeNotification(this);
  FMasterLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

// An open detail is requeried only while its master is active. Otherwise the new field names wait
// for the master to open.
void TTable::SetMasterFields(const String& Value)
{
  FMasterLink->SetFieldNames(Value);
  if (Active() && FMasterLink->Active()) MasterChanged();
}

// A data source being freed is taken out of the link, which would otherwise keep a dangling
// pointer.
void TTable::Notification(TComponent* AComponent, TOperation Operation)
{
  TDBDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && FMasterLink && AComponent == FMasterLink->DataSource()) FMasterLink->SetDataSource(nullptr);
}

void TTable::DefineProperties(TFiler* Filer) { TDBDataSet::DefineProperties(Filer); }

// A list of fields comes before a named index, and with neither the rows are ordered by
// FKeyColumns, which InternalOpen must therefore fill before calling this. The index definitions
// are read from the database only if the name is not among those already known.
std::vector<String> TTable::IndexColumns()
{
  if (!FIndexFieldNames.empty()) return DBDetail::SplitFieldNames(FIndexFieldNames);
  if (!FIndexName.empty()) {
    if (FIndexDefs->IndexOf(FIndexName) < 0) UpdateIndexDefs();
    return DBDetail::SplitFieldNames(FIndexDefs->Find(FIndexName)->Fields());
  }
  return FKeyColumns;
}

// Builds the SELECT from the master link, the range and the index, and hands it to OpenSelect with
// the values as parameters. With a master value 7 on cust and a range from 10 to 20 on no, it asks
// for "cust" = 7 AND "no" >= 10 AND "no" <= 20, ordered by both.
void TTable::InternalOpen()
{
  if (FTableName.empty()) DatabaseError(SNoTableName);
  CheckSupportedTable(FTableName, FTableType);
  TDatabase* Database = OpenDatabase();
  // The second check is not a repeat: whether the database is a folder is known only now that
  // OpenDatabase has set the link.
  CheckSupportedTable(FTableName, FTableType);
  // The key is needed now for the default order. OpenSelect clears FKeyColumns and reads it again
  // for the writes.
  FKeyColumns = KeyColumns(FTableName);
  FIndexColumns = IndexColumns();
  // The index fields as the table names its columns (the user may write them in any case).
  {
    std::vector<String> Real;
    Odbc::TStatement S(Database->Connection());
    S.ColumnsOf(FTableName);
    while (S.Fetch()) Real.push_back(VarToStr(S.Value(4, TValueKind::Text)));
    for (String& Column : FIndexColumns) {
      auto It = std::find_if(Real.begin(), Real.end(), [&](const String& R) { return AnsiSameText(R, Column); });
      // The name is replaced by the table's own spelling because it is quoted later, and quoting
      // makes case count. If the driver lists no columns at all, the names are used as given,
      // without the error.
      if (It != Real.end()) Column = *It;
      else if (!Real.empty()) DatabaseErrorFmt(SFieldNotFound, {Column});
    }
  }
  String Where;
  std::vector<Variant> Params;
  // Adds one comparison and its value together, so the parameters stay in the order of the
  // question marks. A null asked for with "=" becomes IS NULL and takes no parameter.
  auto Condition = [&](const String& Column, const char* Op, const Variant& Value) {
    Where += Where.empty() ? " WHERE " : " AND ";
    if (IsNullish(Value) && String(Op) == "=") {
      Where += Quote(Column) + " IS NULL";
      return;
    }
    Where += Quote(Column) + " " + Op + " ?";
    Params.push_back(Value);
  };
  // Master fields and index columns are paired by position, the first with the first, and the
  // shorter list ends the pairing.
  std::vector<TField*> MasterFields = FMasterLink->Fields();
  for (std::size_t I = 0; I < MasterFields.size() && I < FIndexColumns.size(); ++I)
    Condition(FIndexColumns[I], "=", MasterFields[I]->Value());
  // The range is not cleared by closing the table, so it applies again at the next open until
  // CancelRange is called.
  if (FRangeSet) {
    for (std::size_t I = 0; I < FIndexColumns.size(); ++I) {
      TField* Field = FindField(FIndexColumns[I]);
      if (!Field) break;
      Integer Slot = SlotOf(Field);
      // FRange holds values by record slot, not by position in the index. A slot outside the
      // stored buffer counts as not set.
      const Variant Start = Slot >= 0 && Slot < Integer(FRange[0].size()) ? FRange[0][std::size_t(Slot)] : Null();
      const Variant End = Slot >= 0 && Slot < Integer(FRange[1].size()) ? FRange[1][std::size_t(Slot)] : Null();
      // A bound left null adds no condition, so a range may be open at either end. KeyExclusive
      // leaves out the rows equal to the bounds: 10 to 20 then means 11 to 19 for whole numbers.
      if (!IsNullish(Start)) Condition(FIndexColumns[I], FKeyExclusive ? ">" : ">=", Start);
      if (!IsNullish(End)) Condition(FIndexColumns[I], FKeyExclusive ? "<" : "<=", End);
    }
  }
  String Order;
  // A table without a key or chosen index has no index columns, so no ORDER BY is added and the
  // database gives the rows in whatever order it likes.
  for (const String& Column : FIndexColumns) Order += (Order.empty() ? " ORDER BY " : ", ") + Quote(Column);
  // The table goes by the name it was given: the database folds unquoted names as it does everywhere.
  OpenSelect("SELECT * FROM " + FTableName + Where + Order, Params, FTableName);
  // The name is cleared after OpenSelect has set it, since an empty FWriteTable is what makes
  // IsReadOnly true and InternalPost refuse.
  if (FReadOnly) FWriteTable.clear();
}

bool TTable::IsIndexField(const TField* Field) const
{
  return std::any_of(FIndexColumns.begin(), FIndexColumns.end(),
                     [&](const String& C) { return AnsiSameText(C, Field->FieldName()); });
}

Integer TTable::IndexFieldCount() const { return Integer(FIndexColumns.size()); }

// Resolves the name through FieldByName on each call, so it returns the current field object.
// FIndexColumns is filled when the table opens, and an index outside it raises an error.
TField* TTable::IndexFields(Integer Index) const
{
  if (Index < 0 || Index >= IndexFieldCount()) DatabaseError(SFieldIndexError);
  return FieldByName(FIndexColumns[std::size_t(Index)]);
}

// The base class sets the row up first, and the master's values then overwrite the link fields.
// Without them a new detail row could fall outside the detail's own condition and vanish at the
// next requery. Fields without a slot in the record are passed over.
void TTable::InitRecord(std::span<Variant> Values)
{
  TDataSet::InitRecord(Values);
  // A detail's new row takes its master's values in its link fields.
  std::vector<TField*> MasterFields = FMasterLink->Fields();
  for (std::size_t I = 0; I < MasterFields.size() && I < FIndexColumns.size(); ++I)
    if (TField* Field = FindField(FIndexColumns[I]); Field && SlotOf(Field) >= 0)
      Values[std::size_t(SlotOf(Field))] = MasterFields[I]->Value();
}

void TTable::MasterChanged()
{
  if (Active()) Requery();
}

void TTable::MasterDisabled()
{
  if (Active()) Requery();
}

// Starts the writing of one of the three keys. The stored key is copied to FKeyBuffer, where the
// fields write in dsSetKey, and CheckSetKeyMode copies it back when the writing ends.
void TTable::SetKeyBuffer(Integer Which, bool Clear)
{
  // A key being written is kept (SetRangeStart's values when SetRangeEnd follows), not dropped.
  if (State() == dsSetKey) CheckSetKeyMode();
  CheckBrowseMode();
  FEditingKey = Which;
  // EditKey and the EditRange methods go on from the earlier values, unless the number of slots
  // has changed since. Such an old buffer no longer fits the record and is replaced by nulls.
  if (Clear || FKeys[Which].size() != std::size_t(SlotCount())) FKeys[Which].assign(std::size_t(SlotCount()), Null());
  FKeyBuffer = FKeys[Which];
  SetState(dsSetKey);
  DataEvent(deDataSetChange, 0);
}

void TTable::SetKey() { SetKeyBuffer(0, true); }
void TTable::EditKey() { SetKeyBuffer(0, false); }
void TTable::SetRangeStart() { SetKeyBuffer(1, true); }
void TTable::SetRangeEnd() { SetKeyBuffer(2, true); }
void TTable::EditRangeStart() { SetKeyBuffer(1, false); }
void TTable::EditRangeEnd() { SetKeyBuffer(2, false); }

// Does more than check: it stores the buffer in the key being edited and returns to browse state.
// GotoKey, GotoNearest and ApplyRange depend on this to see the last values written.
void TTable::CheckSetKeyMode()
{
  if (State() != dsSetKey) DatabaseError(SNotEditing);
  FKeys[FEditingKey] = FKeyBuffer;
  SetState(dsBrowse);
}

// How Row's index fields compare with Key's (the first KeyCount of them): -1, 0 or 1; nulls first.
Integer TTable::CompareKeyRow(const std::vector<Variant>& Key, Integer KeyCount, const TRow& Row)
{
  // With KeyCount 1, a row (5, "B") equals a key (5, "C"); with KeyCount 2 it comes before it and
  // gives -1. The first field that differs decides.
  for (Integer I = 0; I < KeyCount && I < Integer(FIndexColumns.size()); ++I) {
    TField* Field = FindField(FIndexColumns[std::size_t(I)]);
    if (!Field) continue;
    std::size_t Slot = std::size_t(SlotOf(Field));
    const Variant& A = Row.Values[Slot];
    const Variant& B = Slot < Key.size() ? Key[Slot] : Variant();
    bool AN = IsNullish(A), BN = IsNullish(B);
    // Two nulls are equal and the next field is compared. A null in the row puts it before the
    // key, and a null in the key puts the row after it.
    if (AN || BN) {
      if (AN != BN) return AN ? -1 : 1;
      continue;
    }
    try {
      // If either side is a string, both are compared as text, so a number written as text can
      // still match. The comparison is case-sensitive.
      if (VarIsStr(A) || VarIsStr(B)) {
        Integer C = CompareStr(VarToStr(A), VarToStr(B));
        if (C != 0) return C < 0 ? -1 : 1;
      } else if (!VarCompare(A, B, opCmpEQ)) {
        return VarCompare(A, B, opCmpLT) ? -1 : 1;
      }
    } catch (const EVariantError&) {
      // Values that cannot be compared count as "row after key": GotoKey goes past such a row, and
      // GotoNearest stops at it.
      return 1;
    }
  }
  return 0;
}

// Looks through the visible rows in order and moves to the first whose leading index fields equal
// the key. If none does, the position stays and the result is false.
bool TTable::GotoKey()
{
  CheckSetKeyMode();
  // KeyFieldCount, when set, fixes how many fields are compared. With an index on A, B and C where
  // A and B were given, the count found below is 2; with B alone it is 2 as well, and A must then
  // be null.
  Integer Count = FKeyFieldCount > 0 ? FKeyFieldCount : 0;
  if (Count == 0) {
    // The key fields given: the index fields up to the last one set.
    for (Integer I = 0; I < Integer(FIndexColumns.size()); ++I)
      if (TField* F = FindField(FIndexColumns[std::size_t(I)]); F && !IsNullish(FKeys[0][std::size_t(SlotOf(F))]))
        Count = I + 1;
  }
  // If every field was left null, all of them are compared, so the search is for a row whose whole
  // key is null.
  if (Count == 0) Count = Integer(FIndexColumns.size());
  for (Integer Row = VisibleAfter(-1); Row >= 0; Row = VisibleAfter(Row))
    if (CompareKeyRow(FKeys[0], Count, *FRows[std::size_t(Row)]) == 0) {
      DoBeforeScroll();
      FBof = FEof = false;
      MoveToRow(Row);
      DoAfterScroll();
      return true;
    }
  // The fields showed the key buffer while the key was written, so they have to be redrawn from
  // the current row even though it did not move.
  DataEvent(deDataSetChange, 0);
  return false;
}

// Relies on the rows being ordered by the index: the first one not less than the key is the
// nearest. Trailing fields left null sort before all values, so the key (5, null) stops at the
// first row starting with 5.
void TTable::GotoNearest()
{
  CheckSetKeyMode();
  Integer Count = Integer(FIndexColumns.size());
  for (Integer Row = VisibleAfter(-1); Row >= 0; Row = VisibleAfter(Row))
    if (CompareKeyRow(FKeys[0], Count, *FRows[std::size_t(Row)]) >= 0) {
      DoBeforeScroll();
      FBof = FEof = false;
      MoveToRow(Row);
      DoAfterScroll();
      return;
    }
  // Each row comes before the key, so the last one is the nearest there is.
  Last();
}

// Values go to the index fields in order, and fewer than the index has are enough: one value on a
// two-field index finds the first row with that leading value. More values than index fields raise
// an error.
bool TTable::FindKey(const std::vector<Variant>& KeyValues)
{
  CheckBrowseMode();
  SetKey();
  try {
    for (std::size_t I = 0; I < KeyValues.size(); ++I) IndexFields(Integer(I))->SetValue(KeyValues[I]);
  } catch (...) {
    // The table would otherwise stay in dsSetKey after a value that does not fit its field, and
    // the half-written key would be taken up by the next call.
    SetState(dsBrowse);
    throw;
  }
  return GotoKey();
}

// Fills the key the same way as FindKey, but the search always ends on a row near the key if there
// are any rows.
void TTable::FindNearest(const std::vector<Variant>& KeyValues)
{
  CheckBrowseMode();
  SetKey();
  try {
    for (std::size_t I = 0; I < KeyValues.size(); ++I) IndexFields(Integer(I))->SetValue(KeyValues[I]);
  } catch (...) {
    SetState(dsBrowse);
    throw;
  }
  GotoNearest();
}

void TTable::ApplyRange()
{
  // The bound still being written, usually the end of the range, is stored first. Without this its
  // values would be missing from the range.
  if (State() == dsSetKey) CheckSetKeyMode();
  CheckBrowseMode();
  // The keys are copied, so a later SetRangeStart or EditRangeEnd changes nothing in the open
  // result until ApplyRange is called again.
  FRange[0] = FKeys[1];
  FRange[1] = FKeys[2];
  FRangeSet = true;
  Requery();
}

// The two bounds stay in FKeys, so EditRangeStart can go on from them. The table is requeried only
// if a range was in force.
void TTable::CancelRange()
{
  CheckBrowseMode();
  if (!FRangeSet) return;
  FRangeSet = false;
  Requery();
}

void TTable::SetRange(const std::vector<Variant>& StartValues, const std::vector<Variant>& EndValues)
{
  // Each bound is written and stored before the next begins, as there is only one FKeyBuffer.
  // SetRange({10}, {20}) leaves 10 in FKeys[1] and 20 in FKeys[2], both in the slot of the first
  // index field.
  auto Fill = [&](Integer Which, const std::vector<Variant>& Values) {
    SetKeyBuffer(Which, true);
    try {
      for (std::size_t I = 0; I < Values.size(); ++I) IndexFields(Integer(I))->SetValue(Values[I]);
    } catch (...) {
      SetState(dsBrowse);
      throw;
    }
    CheckSetKeyMode();
  };
  Fill(1, StartValues);
  Fill(2, EndValues);
  ApplyRange();
}

// Reads the key values from the other table by this table's column names, so both must have those
// fields. The primary key is preferred, as index fields need not be unique. No key or no matching
// row raises SRecordNotFound.
void TTable::GotoCurrent(TTable* Table)
{
  if (!Table) return;
  Table->CheckBrowseMode();
  CheckBrowseMode();
  std::vector<Variant> Key;
  String Names;
  for (const String& Column : FKeyColumns.empty() ? FIndexColumns : FKeyColumns) {
    Names += (Names.empty() ? "" : ";") + Column;
    Key.push_back(Table->FieldByName(Column)->Value());
  }
  // Locate takes a plain value for one field and a variant array for several.
  if (Key.empty() || !Locate(Names, Key.size() == 1 ? Key[0] : VarArrayOf(Key), {}))
    DatabaseError(SRecordNotFound);
}

// Rebuilds the list from two catalogue queries: the index statistics, and the primary key, which
// may not be among the indexes. A link made just for this is dropped again at the end, on success
// and on error, while one that existed before is kept.
void TTable::UpdateIndexDefs()
{
  if (FTableName.empty()) DatabaseError(SNoTableName);
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    CheckSupportedTable(FTableName, FTableType);
    FIndexDefs->BeginUpdate();
    FIndexDefs->Clear();
    std::map<String, std::vector<std::pair<Integer, String>>> Columns;
    std::map<String, TIndexOptions> Options;
    // The map sorts by name, so this list remembers the order in which the driver reported the
    // indexes.
    std::vector<String> Order;
    {
      Odbc::TStatement S(DB->Connection());
      S.Statistics(FTableName);
      while (S.Fetch()) {
        Variant Type = S.Value(7, TValueKind::Integer);
        // Such a row describes the table as a whole and names no index.
        if (IsNullish(Type) || Integer(Type) == SQL_TABLE_STAT) continue;
        String Name = VarToStr(S.Value(6, TValueKind::Text));
        Variant NonUnique = S.Value(4, TValueKind::Integer);
        if (!Columns.count(Name)) Order.push_back(Name);
        Columns[Name].emplace_back(Integer(S.Value(8, TValueKind::Integer)), VarToStr(S.Value(9, TValueKind::Text)));
        if (!IsNullish(NonUnique) && Integer(NonUnique) == 0) Options[Name].Include(ixUnique);
        if (VarToStr(S.Value(10, TValueKind::Text)) == "D") Options[Name].Include(ixDescending);
      }
    }
    std::vector<String> Primary;
    String PrimaryName;
    {
      Odbc::TStatement S(DB->Connection());
      S.PrimaryKeys(FTableName);
      std::vector<std::pair<Integer, String>> Parts;
      while (S.Fetch()) {
        Parts.emplace_back(Integer(S.Value(5, TValueKind::Integer)), VarToStr(S.Value(4, TValueKind::Text)));
        PrimaryName = VarToStr(S.Value(6, TValueKind::Text));
      }
      std::sort(Parts.begin(), Parts.end());
      for (auto& P : Parts) Primary.push_back(P.second);
    }
    // The parts are taken by value, so the sort works on a copy. Column order counts: "a;b" and
    // "b;a" are different indexes.
    auto Join = [](std::vector<std::pair<Integer, String>> Parts) {
      std::sort(Parts.begin(), Parts.end());
      String Fields;
      for (auto& P : Parts) Fields += (Fields.empty() ? "" : ";") + P.second;
      return Fields;
    };
    String PrimaryFields;
    for (const String& C : Primary) PrimaryFields += (PrimaryFields.empty() ? "" : ";") + C;
    bool PrimaryListed = false;
    for (const String& Name : Order) {
      String Fields = Join(Columns[Name]);
      TIndexOptions Opts = Options[Name];
      // The index that carries the primary key is recognised by having the same fields in the same
      // order. Only the first such index is marked, so a second index on the same fields stays an
      // ordinary one.
      if (!PrimaryFields.empty() && AnsiSameText(Fields, PrimaryFields) && !PrimaryListed) {
        Opts.Include(ixPrimary).Include(ixUnique);
        PrimaryListed = true;
      }
      FIndexDefs->Add(Name, Fields, Opts);
    }
    // SQLite has no separate index for an INTEGER PRIMARY KEY, so the key is added by hand, under
    // the name PRIMARY if it has none.
    if (!PrimaryFields.empty() && !PrimaryListed)
      FIndexDefs->Add(PrimaryName.empty() ? String("PRIMARY") : PrimaryName, PrimaryFields, {ixPrimary, ixUnique});
    FIndexDefs->EndUpdate();
    FIndexDefs->SetUpdated(true);
  } catch (...) {
    if (!WasLinked && !Active()) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked && !Active()) CloseDatabaseLink();
}

void TTable::GetIndexNames(TStrings* List)
{
  UpdateIndexDefs();
  List->BeginUpdate();
  List->Clear();
  for (Integer I = 0; I < FIndexDefs->Count(); ++I) List->Add(FIndexDefs->Items(I)->Name());
  List->EndUpdate();
}

// Reads the structure without opening the table. It does nothing while the table is active, since
// FieldDefsFromColumns also rewrites FKinds, which the open cursor uses.
void TTable::InitFieldDefs()
{
  if (Active() || FTableName.empty()) return;
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    CheckSupportedTable(FTableName, FTableType);
    // The statement is freed at the end of this block, before CloseDatabaseLink can let go of the
    // connection it runs on.
    Odbc::TStatement S(DB->Connection());
    // The condition is false for every row, so the database describes the columns and sends no
    // data.
    S.ExecDirect("SELECT * FROM " + FTableName + " WHERE 1 = 0");
    FieldDefsFromColumns(S.Columns());
    FieldDefs()->SetUpdated(true);
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

// Tests by reading the structure, so a positive answer also fills FieldDefs. Any EDatabaseError
// counts as "no", whatever its cause.
bool TTable::Exists()
{
  if (Active()) return true;
  try {
    InitFieldDefs();
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

// Makes the table from FieldDefs, with the primary key taken from the index definition marked
// ixPrimary. For id and name in SQLite the text is CREATE TABLE t ("id" INTEGER NOT NULL, "name"
// VARCHAR(40), PRIMARY KEY ("id")).
void TTable::CreateTable()
{
  CheckInactive();
  if (FTableName.empty()) DatabaseError(SNoTableName);
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    CheckSupportedTable(FTableName, FTableType);
    bool SQLite = SameText(DB->DBMSName(), "SQLite");
    String Columns;
    String Primary;
    for (Integer I = 0; I < FIndexDefs->Count(); ++I)
      if (FIndexDefs->Items(I)->Options().Contains(ixPrimary)) Primary = FIndexDefs->Items(I)->Fields();
    for (Integer I = 0; I < FieldDefs()->Count(); ++I) {
      TFieldDef* Def = FieldDefs()->Items(I);
      Columns += (Columns.empty() ? "" : ", ") + Quote(Def->Name()) + " " + ColumnType(*Def, SQLite);
      if (Def->Required()) Columns += " NOT NULL";
    }
    if (!Primary.empty()) {
      String List;
      // The key is written as a clause of its own and not beside a column, because it may have
      // several columns.
      for (const String& C : DBDetail::SplitFieldNames(Primary)) List += (List.empty() ? "" : ", ") + Quote(C);
      Columns += ", PRIMARY KEY (" + List + ")";
    }
    DB->Connection().Execute("CREATE TABLE " + FTableName + " (" + Columns + ")");
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

void TTable::DeleteTable()
{
  CheckInactive();
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    CheckSupportedTable(FTableName, FTableType);
    // Statements kept from earlier posts may refer to this table, so they are let go before it is
    // dropped.
    DB->ForgetPrepared();
    DB->Connection().Execute("DROP TABLE " + FTableName);
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

// Deletes the rows with one statement and keeps the table. An open table first has to be in browse
// state, and is refreshed so that the rows in memory go too.
void TTable::EmptyTable()
{
  bool WasActive = Active();
  if (WasActive) CheckBrowseMode();
  TDatabase* DB = OpenDatabase();
  CheckSupportedTable(FTableName, FTableType);
  DB->Connection().Execute("DELETE FROM " + FTableName);
  if (WasActive) Refresh();
  else CloseDatabaseLink();
}

// Runs a batch move with its default settings, so the first key violation or other problem ends it
// with an exception. The mover has no owner and is freed on return.
Integer TTable::BatchMove(TDataSet* ASource, TBatchMode AMode)
{
  TBatchMove Move(nullptr);
  Move.SetSource(ASource);
  Move.SetDestination(this);
  Move.SetMode(AMode);
  Move.Execute();
  return Move.MovedCount();
}

// ---------------------------------------------------------------------------------------------------
// TQuery

CORVANE_PUBLISHED(TQuery, C)
{
  C.Property("Active", &TQuery::Active, &TQuery::SetActive).Default(false);
  C.Property("AutoCalcFields", &TQuery::AutoCalcFields, &TQuery::SetAutoCalcFields).Default(true);
  C.Property("CachedUpdates", &TQuery::CachedUpdates, &TQuery::SetCachedUpdates).Default(false);
  C.Property("Constrained", &TQuery::Constrained, &TQuery::SetConstrained).Default(false);
  C.Property("DatabaseName", &TQuery::DatabaseName, &TQuery::SetDatabaseName);
  C.Property("DataSource", &TQuery::DataSource, &TQuery::SetDataSource);
  C.Property("Filter", &TQuery::Filter, &TQuery::SetFilter);
  C.Property("Filtered", &TQuery::Filtered, &TQuery::SetFiltered).Default(false);
  C.Property("FilterOptions", &TQuery::FilterOptions, &TQuery::SetFilterOptions).Default(TFilterOptions{});
  C.Property("ParamCheck", &TQuery::ParamCheck, &TQuery::SetParamCheck).Default(true);
  // Edited at design time through its own editor; the form keeps the parameters as ParamData.
  C.Property("Params", &TQuery::Params, &TQuery::SetParams).Stored(false);
  C.Property("RequestLive", &TQuery::RequestLive, &TQuery::SetRequestLive).Default(false);
  C.Property("SessionName", &TQuery::SessionName, &TQuery::SetSessionName);
  C.Property("SQL", &TQuery::SQL, &TQuery::SetSQL);
  C.Property("UniDirectional", &TQuery::UniDirectional, &TQuery::SetUniDirectional).Default(false);
  C.Property("UpdateMode", &TQuery::UpdateMode, &TQuery::SetUpdateMode).Default(upWhereAll);
  C.Property("UpdateObject", &TQuery::UpdateObject, &TQuery::SetUpdateObject);
  C.Property("AfterCancel", &TQuery::FAfterCancel, &TQuery::FAfterCancel);
  C.Property("AfterClose", &TQuery::FAfterClose, &TQuery::FAfterClose);
  C.Property("AfterDelete", &TQuery::FAfterDelete, &TQuery::FAfterDelete);
  C.Property("AfterEdit", &TQuery::FAfterEdit, &TQuery::FAfterEdit);
  C.Property("AfterInsert", &TQuery::FAfterInsert, &TQuery::FAfterInsert);
  C.Property("AfterOpen", &TQuery::FAfterOpen, &TQuery::FAfterOpen);
  C.Property("AfterPost", &TQuery::FAfterPost, &TQuery::FAfterPost);
  C.Property("AfterRefresh", &TQuery::FAfterRefresh, &TQuery::FAfterRefresh);
  C.Property("AfterScroll", &TQuery::FAfterScroll, &TQuery::FAfterScroll);
  C.Property("BeforeCancel", &TQuery::FBeforeCancel, &TQuery::FBeforeCancel);
  C.Property("BeforeClose", &TQuery::FBeforeClose, &TQuery::FBeforeClose);
  C.Property("BeforeDelete", &TQuery::FBeforeDelete, &TQuery::FBeforeDelete);
  C.Property("BeforeEdit", &TQuery::FBeforeEdit, &TQuery::FBeforeEdit);
  C.Property("BeforeInsert", &TQuery::FBeforeInsert, &TQuery::FBeforeInsert);
  C.Property("BeforeOpen", &TQuery::FBeforeOpen, &TQuery::FBeforeOpen);
  C.Property("BeforePost", &TQuery::FBeforePost, &TQuery::FBeforePost);
  C.Property("BeforeRefresh", &TQuery::FBeforeRefresh, &TQuery::FBeforeRefresh);
  C.Property("BeforeScroll", &TQuery::FBeforeScroll, &TQuery::FBeforeScroll);
  C.Property("OnCalcFields", &TQuery::FOnCalcFields, &TQuery::FOnCalcFields);
  C.Property("OnDeleteError", &TQuery::FOnDeleteError, &TQuery::FOnDeleteError);
  C.Property("OnEditError", &TQuery::FOnEditError, &TQuery::FOnEditError);
  C.Property("OnFilterRecord", &TQuery::FOnFilterRecord, &TQuery::FOnFilterRecord);
  C.Property("OnNewRecord", &TQuery::FOnNewRecord, &TQuery::FOnNewRecord);
  C.Property("OnPostError", &TQuery::FOnPostError, &TQuery::FOnPostError);
  C.Property("OnUpdateError", &TQuery::FOnUpdateError, &TQuery::FOnUpdateError);
  C.Property("OnUpdateRecord", &TQuery::FOnUpdateRecord, &TQuery::FOnUpdateRecord);
}

TQuery::TQuery(TComponent* AOwner)
    : TDBDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TParams>(this)),
      FDataLink(std::make_unique<TMasterDataLink>(this))
{
  // Editing the SQL list directly, by Add or Clear, goes through the same handler as SetSQL, so
  // the parameters follow the text either way.
  FSQL->SetOnChange(Bind<&TQuery::SQLChangedEvent>(this));
  FDataLink->OnMasterChange = [this] { MasterChanged(); };
  FDataLink->OnMasterDisable = [this] { MasterChanged(); };
}

// The handlers are detached first, because freeing the list or cutting the link could otherwise
// call back into a query that is half destroyed.
TQuery::~TQuery()
{
  Destroying();
  FSQL->SetOnChange({});
  FDataLink->OnMasterChange = nullptr;
  FDataLink->OnMasterDisable = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TQuery::SQLChangedEvent(TObject*) { SQLChanged(); }

void TQuery::SetSQL(TStrings* Value)
{
  FSQL->Assign(Value);
}

// A changed text makes the open result outdated, so the query is closed, except while its form is
// being read. With ParamCheck off, the parameters are left as they are at run time but still
// follow the text in the designer.
void TQuery::SQLChanged()
{
  if (!ComponentState().Contains(csReading) && Active()) Close();
  FPrepared = false;
  if (FParamCheck || ComponentState().Contains(csDesigning)) FParams->ParseSQL(FSQL->Text());
}

void TQuery::SetRequestLive(bool Value)
{
  CheckInactive();
  FRequestLive = Value;
}

void TQuery::SetUniDirectional(bool Value)
{
  CheckInactive();
  FUniDirectional = Value;
}

// Sets a flag and checks that there is a text; no statement is prepared on the database.
// InternalOpen and ExecSQL send the text whole each time.
void TQuery::SetPrepared(bool Value)
{
  if (Value && FSQL->Text().empty()) DatabaseError(SNoSQL);
  FPrepared = Value;
}

// Without a linked database the answer is false, as there is nothing to ask.
bool TQuery::Local() const
{
  TDatabase* DB = Database();
  return DB && !DB->IsSQLBased();
}

String TQuery::Text() const { return FSQL->Text(); }

void TQuery::SetDataSource(TDataSource* Value)
{
  if (Value && (Value->DataSet() == this || IsLinkedTo(Value))) DatabaseError(SCircularDataLink);
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TQuery::Notification(TComponent* AComponent, TOperation Operation)
{
  TDBDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

// The query is run again, and ParamValues then picks up the master's new field values.
void TQuery::MasterChanged()
{
  if (Active()) Requery();
}

// Returns one value for each name in Parsed.Names, in that order, because the question marks are
// filled by position. A parameter without a value anywhere raises an error and is not sent as
// null.
std::vector<Variant> TQuery::ParamValues(TParsedSQL& Parsed)
{
  std::vector<Variant> Values;
  TDataSet* Master = FDataLink->DataSet();
  for (const String& Name : Parsed.Names) {
    TParam* Param = FParams->FindParam(Name);
    // A parameter explicitly set to null counts as bound and is sent as null. One left untouched
    // is neither bound nor non-null and falls through to the data source.
    if (Param && (Param->Bound() || !Param->IsNull())) {
      Values.push_back(Param->BoundValue());
      continue;
    }
    // An unset parameter takes the value of the data source's field of its name.
    if (Master && Master->Active())
      if (TField* Field = Master->FindField(Name)) {
        Values.push_back(Field->Value());
        continue;
      }
    DatabaseErrorFmt(SNoParameterValue, {Name});
  }
  return Values;
}

// Opens the result as read-only first and makes it writable afterwards, if RequestLive asks for it
// and a single table can be found. If none can, the query stays open and read-only without an
// error.
void TQuery::InternalOpen()
{
  String Text = FSQL->Text();
  if (Trim(Text).empty()) DatabaseError(SNoSQL);
  CheckSupportedSQL(Text);
  // With ParamCheck off the text goes out unchanged, so a colon in it, as in a time or a cast, is
  // not taken for a parameter.
  TParsedSQL Parsed = FParamCheck ? ::ParseSQL(Text) : TParsedSQL{Text, {}};
  // The values are gathered before the database is opened, so a missing one is reported without
  // connecting.
  std::vector<Variant> Values = ParamValues(Parsed);
  TDatabase* DB = OpenDatabase();
  if (DB->IsFolder()) DatabaseErrorFmt(SNotSupported, {DatabaseName()});
  // The cursor first, read-only: the columns say which table a live result writes to.
  OpenSelect(Parsed.Text, Values, {});
  if (!FRequestLive) return;
  String Table = SingleTable(Text, FColumns);
  if (Table.empty()) return;
  FWriteTable = Table;
  // The table's name is taken as the driver spells it, since the write statements quote it.
  for (const auto& C : FColumns)
    if (!C.BaseTable.empty() && AnsiSameText(C.BaseTable, Table)) FWriteTable = C.BaseTable;
  FKeyColumns = KeyColumns(FWriteTable);
  bool SQLite = SameText(DB->DBMSName(), "SQLite");
  FWritable.assign(FColumns.size(), false);
  FGenerated.assign(FColumns.size(), false);
  for (std::size_t I = 0; I < FColumns.size(); ++I) {
    const auto& C = FColumns[I];
    // A renamed column cannot be written: for SELECT price AS p the base column is price but the
    // field is p, and the table has no column p to name in an UPDATE.
    FWritable[I] = (C.BaseTable.empty() || AnsiSameText(C.BaseTable, FWriteTable)) &&
                   (C.BaseColumn.empty() || AnsiSameText(C.BaseColumn, C.Name));
    FGenerated[I] = C.AutoIncrement || (SQLite && FKeyColumns.size() == 1 && AnsiSameText(FKeyColumns[0], C.Name) &&
                                        SameText(C.TypeName, "integer"));
    FieldDefs()->Items(Integer(I))->SetGenerated(FGenerated[I]);
  }
}

// Runs a statement that returns no rows to read and keeps the count in FRowsAffected. If the query
// was not linked to a database before, the link is dropped again afterwards.
void TQuery::ExecSQL()
{
  CheckInactive();
  String Text = FSQL->Text();
  if (Trim(Text).empty()) DatabaseError(SNoSQL);
  CheckSupportedSQL(Text);
  TParsedSQL Parsed = FParamCheck ? ::ParseSQL(Text) : TParsedSQL{Text, {}};
  std::vector<Variant> Values = ParamValues(Parsed);
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    if (DB->IsFolder()) DatabaseErrorFmt(SNotSupported, {DatabaseName()});
    Odbc::TStatement S(DB->Connection());
    S.ExecDirect(Parsed.Text, Values);
    try {
      FRowsAffected = Integer(S.RowCount());
    } catch (const EDatabaseError&) {
      // A driver that cannot give a count does not make the statement fail, as it has already run.
      // -1 means unknown.
      FRowsAffected = -1;
    }
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

void TQuery::DefineProperties(TFiler* Filer)
{
  TDBDataSet::DefineProperties(Filer);
  auto Read = [this](TReader& Reader) {
    Reader.CheckValue(vaCollection);
    Reader.ReadCollection(FParams.get());
  };
  // The last argument says whether there is anything to write, so a query without parameters
  // leaves no ParamData in its form.
  Filer->DefineProperty("ParamData", Read, [this](TWriter& Writer) { Writer.WriteCollection(FParams.get()); },
                        FParams->Count() > 0);
}

// ---------------------------------------------------------------------------------------------------
// TStoredProc

CORVANE_PUBLISHED(TStoredProc, C)
{
  C.Property("Active", &TStoredProc::Active, &TStoredProc::SetActive).Default(false);
  C.Property("AutoCalcFields", &TStoredProc::AutoCalcFields, &TStoredProc::SetAutoCalcFields).Default(true);
  C.Property("DatabaseName", &TStoredProc::DatabaseName, &TStoredProc::SetDatabaseName);
  C.Property("Overload", &TStoredProc::Overload, &TStoredProc::SetOverload).Default(Word(0));
  C.Property("ParamBindMode", &TStoredProc::ParamBindMode, &TStoredProc::SetParamBindMode).Default(pbByName);
  C.Property("Params", &TStoredProc::Params, &TStoredProc::SetParams).Stored(false);
  C.Property("SessionName", &TStoredProc::SessionName, &TStoredProc::SetSessionName);
  C.Property("StoredProcName", &TStoredProc::StoredProcName, &TStoredProc::SetStoredProcName);
  C.Property("UpdateObject", &TStoredProc::UpdateObject, &TStoredProc::SetUpdateObject);
  C.Property("AfterClose", &TStoredProc::FAfterClose, &TStoredProc::FAfterClose);
  C.Property("AfterOpen", &TStoredProc::FAfterOpen, &TStoredProc::FAfterOpen);
  C.Property("AfterScroll", &TStoredProc::FAfterScroll, &TStoredProc::FAfterScroll);
  C.Property("BeforeClose", &TStoredProc::FBeforeClose, &TStoredProc::FBeforeClose);
  C.Property("BeforeOpen", &TStoredProc::FBeforeOpen, &TStoredProc::FBeforeOpen);
  C.Property("BeforeScroll", &TStoredProc::FBeforeScroll, &TStoredProc::FBeforeScroll);
  C.Property("OnCalcFields", &TStoredProc::FOnCalcFields, &TStoredProc::FOnCalcFields);
}

TStoredProc::TStoredProc(TComponent* AOwner) : TDBDataSet(AOwner), FParams(std::make_unique<TParams>(this)) {}

TStoredProc::~TStoredProc() { Destroying(); }

// Another procedure has other parameters, so the list is cleared. While a form is read it is kept,
// because the parameters stored with the form belong to this name.
void TStoredProc::SetStoredProcName(const String& Value)
{
  if (Value == FProcName) return;
  CheckInactive();
  FProcName = Value;
  FPrepared = false;
  if (!ComponentState().Contains(csReading)) FParams->Clear();
}

// The database is asked for the parameters only if the list is empty, so parameters set up by hand
// are kept.
void TStoredProc::SetPrepared(bool Value)
{
  if (Value && FParams->Count() == 0) CreateParamDesc();
  FPrepared = Value;
}

// Turns the driver's description of the procedure into TParams, in the order the driver gives. It
// replaces whatever was in the list, and drops the database link afterwards if it made that link.
void TStoredProc::CreateParamDesc()
{
  if (FProcName.empty()) DatabaseError(SNoStoredProcName);
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    if (DB->IsFolder() || SameText(DB->DBMSName(), "SQLite"))
      DatabaseErrorFmt(SNoStoredProcs, {DatabaseName(), FProcName});
    {
      Odbc::TStatement S(DB->Connection());
      // The procedure is looked up first because one without parameters also has no rows in
      // ProcedureColumns. Without this test a misspelled name would pass for such a procedure.
      S.Procedures(FProcName);
      if (!S.Fetch()) DatabaseErrorFmt(SProcNotFound, {FProcName});
    }
    Odbc::TStatement S(DB->Connection());
    S.ProcedureColumns(FProcName);
    FParams->Clear();
    while (S.Fetch()) {
      String Name = VarToStr(S.Value(4, TValueKind::Text));
      Integer Kind = Integer(S.Value(5, TValueKind::Integer));
      // The type name is left empty, so FieldTypeOf decides by the SQL type code, and a long
      // character parameter becomes ftString rather than ftMemo.
      Odbc::TColumnInfo Info;
      Info.SqlType = SQLSMALLINT(Integer(S.Value(6, TValueKind::Integer)));
      Variant Size = S.Value(8, TValueKind::Integer), Digits = S.Value(10, TValueKind::Integer);
      Info.Size = IsNullish(Size) ? 0 : SQLULEN(Integer(Size));
      Info.Digits = IsNullish(Digits) ? 0 : SQLSMALLINT(Integer(Digits));
      TParamType Type = Kind == SQL_PARAM_INPUT ? ptInput
                        : Kind == SQL_PARAM_INPUT_OUTPUT ? ptInputOutput
                        : Kind == SQL_PARAM_OUTPUT ? ptOutput
                        : Kind == SQL_RETURN_VALUE ? ptResult
                                                   : ptOutput;
      // Columns of the procedure's result set are listed along with its parameters but become
      // fields, not parameters.
      if (Kind == SQL_RESULT_COL) continue;
      // The marker in front is removed, so ParamByName finds "@id" as "id".
      if (!Name.empty() && Name[0] == '@') Name.erase(0, 1);
      // A nameless return value is called Result, and a nameless parameter gets its number: Param3
      // when two are already in the list.
      if (Name.empty()) Name = Type == ptResult ? "Result" : "Param" + IntToStr(FParams->Count() + 1);
      Integer FieldSize = 0, Precision = 0;
      FParams->CreateParam(FieldTypeOf(Info, FieldSize, Precision), Name, Type);
    }
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

// Builds ODBC's call syntax: with two inputs and one output it gives {call proc(?, ?)}. Outputs
// get no mark, since their values come back as a row that ReadOutputs reads.
String TStoredProc::CallText()
{
  String Marks;
  for (Integer I = 0; I < FParams->Count(); ++I) {
    TParamType T = FParams->Items(I)->ParamType();
    if (T == ptInput || T == ptInputOutput || T == ptUnknown) Marks += Marks.empty() ? "?" : ", ?";
  }
  return "{call " + FProcName + "(" + Marks + ")}";
}

// The test on the parameter type must be the same as in CallText, or the number of values would
// differ from the number of question marks.
std::vector<Variant> TStoredProc::InputValues()
{
  std::vector<Variant> Values;
  for (Integer I = 0; I < FParams->Count(); ++I) {
    TParam* P = FParams->Items(I);
    if (P->ParamType() == ptInput || P->ParamType() == ptInputOutput || P->ParamType() == ptUnknown)
      Values.push_back(P->BoundValue());
  }
  return Values;
}

// The procedure's results come back as a row: its columns fill the output parameters, by name or in order.
void TStoredProc::ReadOutputs(Odbc::TStatement& Statement)
{
  // Without a result row the output parameters keep the values they had.
  if (Statement.ColumnCount() == 0 || !Statement.Fetch()) return;
  std::vector<Odbc::TColumnInfo> Columns = Statement.Columns();
  std::size_t Next = 0;
  for (Integer I = 0; I < FParams->Count(); ++I) {
    TParam* P = FParams->Items(I);
    if (P->ParamType() != ptOutput && P->ParamType() != ptInputOutput && P->ParamType() != ptResult) continue;
    std::size_t Col = Columns.size();
    for (std::size_t K = 0; K < Columns.size(); ++K)
      if (AnsiSameText(Columns[K].Name, P->Name())) Col = K;
    // With outputs Total and Count and columns total and n, Total matches by name at 0, so the
    // next place is 1. Count matches nothing and takes that place, column n.
    if (Col == Columns.size()) Col = Next;
    if (Col >= Columns.size()) break;
    Next = Col + 1;
    P->SetValue(Statement.Value(SQLUSMALLINT(Col + 1), KindOf(P->DataType())));
  }
}

// Describes the parameters first if none are known, then runs the call and reads the outputs
// before the statement and the link are let go.
void TStoredProc::ExecProc()
{
  CheckInactive();
  if (!FPrepared && FParams->Count() == 0) CreateParamDesc();
  bool WasLinked = Database() != nullptr;
  TDatabase* DB = OpenDatabase();
  try {
    if (DB->IsFolder() || SameText(DB->DBMSName(), "SQLite"))
      DatabaseErrorFmt(SNoStoredProcs, {DatabaseName(), FProcName});
    Odbc::TStatement S(DB->Connection());
    S.ExecDirect(CallText(), InputValues());
    ReadOutputs(S);
  } catch (...) {
    if (!WasLinked) CloseDatabaseLink();
    throw;
  }
  if (!WasLinked) CloseDatabaseLink();
}

// Opens the procedure's result as a data set, which is read-only since no write table is given.
// The link exists before CreateParamDesc runs, so that method leaves it in place.
void TStoredProc::InternalOpen()
{
  if (FProcName.empty()) DatabaseError(SNoStoredProcName);
  TDatabase* DB = OpenDatabase();
  if (DB->IsFolder() || SameText(DB->DBMSName(), "SQLite")) DatabaseErrorFmt(SNoStoredProcs, {DatabaseName(), FProcName});
  if (!FPrepared && FParams->Count() == 0) CreateParamDesc();
  OpenSelect(CallText(), InputValues(), {});
}

void TStoredProc::DefineProperties(TFiler* Filer)
{
  TDBDataSet::DefineProperties(Filer);
  Filer->DefineProperty(
      "ParamData",
      [this](TReader& Reader) {
        Reader.CheckValue(vaCollection);
        Reader.ReadCollection(FParams.get());
      },
      [this](TWriter& Writer) { Writer.WriteCollection(FParams.get()); }, FParams->Count() > 0);
}

// ---------------------------------------------------------------------------------------------------
// TUpdateSQL

CORVANE_PUBLISHED(TUpdateSQL, C)
{
  C.Property("DeleteSQL", &TUpdateSQL::DeleteSQL, &TUpdateSQL::SetDeleteSQL);
  C.Property("InsertSQL", &TUpdateSQL::InsertSQL, &TUpdateSQL::SetInsertSQL);
  C.Property("ModifySQL", &TUpdateSQL::ModifySQL, &TUpdateSQL::SetModifySQL);
}

// There is one text and one parameter list for each TUpdateKind, which is the index into both
// arrays.
TUpdateSQL::TUpdateSQL(TComponent* AOwner) : TDataSetUpdateObject(AOwner)
{
  for (auto& S : FSQL) S = std::make_unique<TStringList>();
  for (auto& P : FParams) P = std::make_unique<TParams>(this);
}

// The data set is detached here, while this object is still a TUpdateSQL, because SetUpdateObject
// calls back into its DataSet and SetDataSet. In the base class's destructor those would no longer
// have a body.
TUpdateSQL::~TUpdateSQL()
{
  Destroying();
  if (auto* DS = dynamic_cast<TBDEDataSet*>(FDataSet); DS && DS->UpdateObject() == this) DS->SetUpdateObject(nullptr);
}

void TUpdateSQL::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TUpdateSQL::Notification(TComponent* AComponent, TOperation Operation)
{
  TDataSetUpdateObject::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

// The parameters are matched to the text on each call, since nothing reparses them when the text
// is edited.
TParams* TUpdateSQL::Params(TUpdateKind Kind)
{
  FParams[Kind]->ParseSQL(FSQL[Kind]->Text());
  return FParams[Kind].get();
}

void TUpdateSQL::SetParams(TUpdateKind UpdateKind)
{
  auto* DS = dynamic_cast<TBDEDataSet*>(FDataSet);
  if (!DS) DatabaseError(SDataSetMissing);
  TParams* P = Params(UpdateKind);
  for (Integer I = 0; I < P->Count(); ++I) {
    TParam* Param = P->Items(I);
    String Name = Param->Name();
    // The prefix counts only if a name follows it: OLD_id means the field id as it was read, while
    // a parameter named just OLD_ is looked up as a field of that name.
    bool Old = Name.size() > 4 && SameText(Name.substr(0, 4), "OLD_");
    TField* Field = DS->FindField(Old ? Name.substr(4) : Name);
    // A parameter that matches no field is left alone, so the program can give it a value of its
    // own before ExecSQL.
    if (!Field) continue;
    Param->AssignFieldValue(Field, DS->UpdateValue(Field, Old));
  }
}

// Uses the parameters as SetParams or the program left them and does not fill them in itself. A
// name in the text without a parameter raises an error. The data set must be a TDBDataSet, because
// its connection is used.
void TUpdateSQL::ExecSQL(TUpdateKind UpdateKind)
{
  auto* DS = dynamic_cast<TDBDataSet*>(FDataSet);
  if (!DS) DatabaseError(SDataSetMissing);
  String Text = FSQL[UpdateKind]->Text();
  if (Trim(Text).empty()) DatabaseError(SNoSQL);
  TParsedSQL Parsed = ::ParseSQL(Text);
  TParams* P = FParams[UpdateKind].get();
  std::vector<Variant> Values;
  for (const String& Name : Parsed.Names) {
    TParam* Param = P->FindParam(Name);
    if (!Param) DatabaseErrorFmt(SNoParameterValue, {Name});
    Values.push_back(Param->BoundValue());
  }
  Odbc::TStatement S(DS->OpenDatabase()->Connection());
  S.ExecDirect(Parsed.Text, Values);
  // As with the data set's own writes, a statement that touched no row means that the row was
  // changed or deleted by someone else.
  if (S.RowCount() == 0) DatabaseError(SRecordChanged);
}

// The order matters: ExecSQL sends whatever the parameters hold, so they must first be filled from
// the row being applied.
void TUpdateSQL::Apply(TUpdateKind UpdateKind)
{
  SetParams(UpdateKind);
  ExecSQL(UpdateKind);
}

// ---------------------------------------------------------------------------------------------------
// TBatchMove

CORVANE_PUBLISHED(TBatchMove, C)
{
  C.Property("AbortOnKeyViol", &TBatchMove::AbortOnKeyViol, &TBatchMove::SetAbortOnKeyViol).Default(true);
  C.Property("AbortOnProblem", &TBatchMove::AbortOnProblem, &TBatchMove::SetAbortOnProblem).Default(true);
  C.Property("ChangedTableName", &TBatchMove::ChangedTableName, &TBatchMove::SetChangedTableName);
  C.Property("CommitCount", &TBatchMove::CommitCount, &TBatchMove::SetCommitCount).Default(0);
  C.Property("Destination", &TBatchMove::Destination, &TBatchMove::SetDestination);
  C.Property("KeyViolTableName", &TBatchMove::KeyViolTableName, &TBatchMove::SetKeyViolTableName);
  C.Property("Mappings", &TBatchMove::Mappings, &TBatchMove::SetMappings);
  C.Property("Mode", &TBatchMove::Mode, &TBatchMove::SetMode).Default(batAppend);
  C.Property("ProblemTableName", &TBatchMove::ProblemTableName, &TBatchMove::SetProblemTableName);
  C.Property("RecordCount", &TBatchMove::RecordCount, &TBatchMove::SetRecordCount).Default(0);
  C.Property("Source", &TBatchMove::Source, &TBatchMove::SetSource);
  C.Property("Transliterate", &TBatchMove::Transliterate, &TBatchMove::SetTransliterate).Default(true);
}

TBatchMove::TBatchMove(TComponent* AOwner) : TComponent(AOwner), FMappings(std::make_unique<TStringList>()) {}

TBatchMove::~TBatchMove() { Destroying(); }

// The free notification makes Notification clear the pointer if the data set is destroyed first,
// and Execute then reports it as missing.
void TBatchMove::SetSource(TDataSet* Value)
{
  if (Value == FSource) return;
  if (FSource) FSource->RemoveFreeNotification(this);
  FSource = Value;
  if (Value) Value->FreeNotification(this);
}

// The destination is held with a free notification too: a freed destination is never moved into.
void TBatchMove::SetDestination(TTable* Value)
{
  if (Value == FDestination) return;
  if (FDestination) FDestination->RemoveFreeNotification(this);
  FDestination = Value;
  if (Value) Value->FreeNotification(this);
}

// The two tests are separate because one table may be both source and destination.
void TBatchMove::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSource) FSource = nullptr;
  if (AComponent == FDestination) FDestination = nullptr;
}

namespace {
// A table of the destination's database with the structure of Pattern's fields, made when missing, open.
std::unique_ptr<TTable> SideTable(TTable* Destination, const String& Name, TDataSet* Pattern)
{
  auto Table = std::make_unique<TTable>(nullptr);
  Table->SetSessionName(Destination->SessionName());
  Table->SetDatabaseName(Destination->DatabaseName());
  Table->SetTableName(Name);
  // An existing table is used with the structure it has, and rows are added to those already
  // there.
  if (!Table->Exists()) {
    for (Integer I = 0; I < Pattern->FieldCount(); ++I) {
      TField* F = Pattern->Fields()->Fields(I);
      if (F->FieldKind() != fkData) continue;
      // The copied number is data here. In a counter column CopyRecord's value could clash with
      // one the database makes, so it is kept as a plain integer.
      TFieldType Type = F->DataType() == ftAutoInc ? ftInteger : F->DataType();
      Table->FieldDefs()->Add(F->FieldName(), Type, F->DataType() == ftString ? std::max(F->Size(), 1) : 0, false);
    }
    Table->CreateTable();
  }
  Table->Open();
  return Table;
}

void CopyRecord(TDataSet* From, TDataSet* To)
{
  // Fields are matched by name, and a field the target lacks or cannot change is left out. If a
  // value or the Post fails, the new row is cancelled so the target is not left in insert state,
  // and the error goes on to the caller.
  To->Append();
  try {
    for (Integer I = 0; I < From->FieldCount(); ++I) {
      TField* F = From->Fields()->Fields(I);
      if (F->FieldKind() != fkData) continue;
      if (TField* T = To->FindField(F->FieldName()); T && T->CanModify()) T->SetValue(F->Value());
    }
    To->Post();
  } catch (...) {
    To->Cancel();
    throw;
  }
}

bool IsKeyViolation(const EDatabaseError& E)
{
  // An error that did not come from the driver, such as a missing field, has no SQL state and is
  // counted as a problem instead.
  auto* Engine = dynamic_cast<const EDBEngineError*>(&E);
  if (!Engine) return false;
  String State = Engine->SQLState();
  // SQL states of class 23 are broken constraints, for example 23505 for a duplicate key.
  if (State.compare(0, 2, "23") == 0) return true;
  // Some drivers report such an error under a general state, so the message text is searched as
  // well: "UNIQUE constraint failed" counts as a violation.
  return UpperCase(E.Message()).find("UNIQUE") != String::npos || UpperCase(E.Message()).find("CONSTRAINT") != String::npos;
}
}  // namespace

// Moves the source's rows one at a time through the destination's own Append, Edit, Post and
// Delete, so its events and checks run for each. Data sets that were closed are opened for the
// move and closed again afterwards. The counters start at zero and can still be read after an
// exception.
void TBatchMove::Execute()
{
  if (!FSource || !FDestination) DatabaseError("Missing Source or Destination");
  FMovedCount = FKeyViolCount = FProblemCount = FChangedCount = 0;
  bool SourceWasActive = FSource->Active();
  if (!SourceWasActive) FSource->Open();
  // Destination field <- source field: Mappings "Dest=Source" or "Name", else fields of the same names.
  std::vector<std::pair<String, String>> Map;
  for (Integer I = 0; I < FMappings->Count(); ++I) {
    String Line = FMappings->Strings(I);
    if (Trim(Line).empty()) continue;
    std::size_t Eq = Line.find('=');
    // "Name=CustName" gives the pair Name, CustName. A line without "=" gives the same name twice,
    // as substr up to npos takes the whole line.
    Map.emplace_back(Trim(Line.substr(0, Eq)), Trim(Eq == String::npos ? Line : Line.substr(Eq + 1)));
  }
  if (FMode == batCopy) {
    if (FDestination->Active()) FDestination->Close();
    if (FDestination->Exists()) FDestination->DeleteTable();
    // Exists has just filled the definitions from the old table, so they must be cleared or the
    // new table would get the old columns as well.
    FDestination->FieldDefs()->Clear();
    FDestination->IndexDefs()->Clear();
    for (Integer I = 0; I < FSource->FieldCount(); ++I) {
      TField* F = FSource->Fields()->Fields(I);
      if (F->FieldKind() != fkData) continue;
      String Name = F->FieldName();
      for (auto& [Dest, Src] : Map)
        if (AnsiSameText(Src, Name)) Name = Dest;
      // A counter becomes an integer so the source's numbers can be stored as they are. With the
      // index definitions cleared above, the copy has no primary key.
      TFieldType Type = F->DataType() == ftAutoInc ? ftInteger : F->DataType();
      FDestination->FieldDefs()->Add(Name, Type, Type == ftString ? std::max(F->Size(), 1) : F->DataType() == ftBCD ? F->Size() : 0,
                                     F->Required());
    }
    FDestination->CreateTable();
  }
  // Batch copy has closed the destination by now, so it counts as inactive here and is closed
  // again at the end.
  bool DestWasActive = FDestination->Active();
  if (!DestWasActive) FDestination->Open();
  // This waits until the destination is open, since its fields are known only then. Fields the
  // source lacks are left out and keep their defaults on an append.
  if (Map.empty())
    for (Integer I = 0; I < FDestination->FieldCount(); ++I) {
      TField* D = FDestination->Fields()->Fields(I);
      if (FSource->FindField(D->FieldName())) Map.emplace_back(D->FieldName(), D->FieldName());
    }
  std::unique_ptr<TTable> KeyViol, Problems, Changed;
  // Called on both ways out. It closes only what this method opened, so a data set the user had
  // open stays open.
  auto Finish = [&] {
    if (!DestWasActive) FDestination->Close();
    if (!SourceWasActive) FSource->Close();
  };
  try {
    // The destination's rows are found by its index fields (its key).
    String KeyNames;
    std::vector<TField*> KeySource;
    for (Integer I = 0; I < FDestination->IndexFieldCount(); ++I) {
      String Name = FDestination->IndexFields(I)->FieldName();
      KeyNames += (KeyNames.empty() ? "" : ";") + Name;
      String From = Name;
      // The key field's source name comes from the mapping. If the key is not mapped, a source
      // field of the same name must exist, or FieldByName raises before any row is moved.
      for (auto& [Dest, Src] : Map)
        if (AnsiSameText(Dest, Name)) From = Src;
      KeySource.push_back(FSource->FieldByName(From));
    }
    auto FindDestination = [&]() {
      // Update and delete need a way to find the row, so a destination without index fields is
      // refused. A plain append does not come here and works without a key.
      if (KeySource.empty()) DatabaseErrorFmt(SNoPrimaryKey, {FDestination->TableName()});
      std::vector<Variant> Key;
      // The field objects were looked up once, and each gives the value of the source's current
      // row at the time of the call.
      for (TField* F : KeySource) Key.push_back(F->Value());
      return FDestination->Locate(KeyNames, Key.size() == 1 ? Key[0] : VarArrayOf(Key), {});
    };
    auto Assign = [&] {
      for (auto& [Dest, Src] : Map) {
        TField* D = FDestination->FieldByName(Dest);
        if (D->CanModify()) D->SetValue(FSource->FieldByName(Src)->Value());
      }
    };
    FSource->First();
    Integer Count = 0;
    // A RecordCount of 0 or less means all rows. Otherwise it limits the source rows read,
    // including those that match nothing or fail.
    while (!FSource->Eof() && (FRecordCount <= 0 || Count < FRecordCount)) {
      ++Count;
      bool Found = false;
      // The search is outside the try block, so an error in it ends the move and is not counted as
      // a problem with the row.
      if (FMode == batUpdate || FMode == batAppendUpdate || FMode == batDelete) Found = FindDestination();
      try {
        if (Found && FMode != batAppend && FMode != batCopy) {
          if (!FChangedTableName.empty()) {
            // The table for changed rows is made when the first one turns up. The row is copied
            // before it is edited or deleted, so it holds the old values.
            if (!Changed) Changed = SideTable(FDestination, FChangedTableName, FDestination);
            CopyRecord(FDestination, Changed.get());
          }
          ++FChangedCount;
          if (FMode == batDelete) {
            FDestination->Delete();
          } else {
            FDestination->Edit();
            Assign();
            FDestination->Post();
          }
          ++FMovedCount;
        } else if (FMode == batAppend || FMode == batCopy || FMode == batAppendUpdate) {
          FDestination->Append();
          Assign();
          FDestination->Post();
          ++FMovedCount;
        }
      } catch (const EDatabaseError& E) {
        // The failed row is cancelled first, so the destination is back in browse state and the
        // next row can be appended or edited.
        if (FDestination->State() == dsEdit || FDestination->State() == dsInsert) FDestination->Cancel();
        if (IsKeyViolation(E)) {
          ++FKeyViolCount;
          if (!FKeyViolTableName.empty()) {
            if (!KeyViol) KeyViol = SideTable(FDestination, FKeyViolTableName, FSource);
            CopyRecord(FSource, KeyViol.get());
          }
          // The row is counted and saved before the exception goes on, so the program can see what
          // stopped the move. With the flag off, the move continues with the next row.
          if (FAbortOnKeyViol) throw;
        } else {
          ++FProblemCount;
          if (!FProblemTableName.empty()) {
            if (!Problems) Problems = SideTable(FDestination, FProblemTableName, FSource);
            // The source row is saved, not the destination's: it holds the values as they were
            // before conversion or mapping.
            CopyRecord(FSource, Problems.get());
          }
          if (FAbortOnProblem) throw;
        }
      }
      FSource->Next();
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

