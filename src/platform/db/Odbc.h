#pragma once
// ODBC as the data-access layer uses it: one environment for the program, connections and statements that
// own their handles, values read and parameters bound as Variants, the catalog functions, and the driver's
// diagnostics raised as EDBEngineError. The wide (W) functions throughout. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Variants.h"
#include "platform/win/WinApi.h"

#include <sql.h>
#include <sqlext.h>

// One diagnostic record of a failed driver call.
class TDBError : public TObject {
  CORVANE_CLASS(TDBError, TObject, "DBTables")
public:
  TDBError(String AState, Integer ANative, String AMessage)
      : FSQLState(std::move(AState)), FNativeError(ANative), FMessage(std::move(AMessage))
  {
  }
  const String& SQLState() const { return FSQLState; }  // five characters, "23505"
  Integer NativeError() const { return FNativeError; }
  const String& Message() const { return FMessage; }

private:
  String FSQLState;
  Integer FNativeError;
  String FMessage;
};

// A driver's failure: Message is its diagnostic text, Errors each diagnostic record.
class EDBEngineError : public EDatabaseError {
public:
  EDBEngineError(const String& Msg, std::vector<std::shared_ptr<TDBError>> Errors)
      : EDatabaseError(Msg), FErrors(std::move(Errors))
  {
  }
  explicit EDBEngineError(const String& Msg) : EDatabaseError(Msg) {}
  const char* ClassName() const noexcept override { return "EDBEngineError"; }
  const char* UnitName() const noexcept override { return "DBTables"; }
  Integer ErrorCount() const { return Integer(FErrors.size()); }
  TDBError* Errors(Integer Index) const { return FErrors.at(std::size_t(Index)).get(); }
  // The first record's SQLSTATE, '' when none.
  String SQLState() const { return FErrors.empty() ? String() : FErrors.front()->SQLState(); }

private:
  std::vector<std::shared_ptr<TDBError>> FErrors;
};

namespace Odbc {

// Raises EDBEngineError with the diagnostics of Handle (of type HandleType) after a failed call.
[[noreturn]] void RaiseError(SQLSMALLINT HandleType, SQLHANDLE Handle);
inline void Check(SQLRETURN Result, SQLSMALLINT HandleType, SQLHANDLE Handle)
{
  if (!SQL_SUCCEEDED(Result)) RaiseError(HandleType, Handle);
}

// The program's ODBC environment (version 3), made on first use.
SQLHENV Environment();

// A path as the driver manager's drivers need it: under Wine the drivers are the host's, so a Windows path
// becomes its Unix path; on Windows it stays as it is.
String DriverPath(const String& WindowsPath);

// The data sources (DSNs) the driver manager knows, and its drivers.
std::vector<String> DataSources();
std::vector<String> Drivers();

class TConnection {
public:
  // Connects with an ODBC connection string ("DRIVER={SQLite3};Database=...").
  explicit TConnection(const String& ConnectionString);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  SQLHDBC Handle() const { return FHandle; }
  void SetAutoCommit(bool Value);
  bool AutoCommit() const { return FAutoCommit; }
  void EndTransaction(bool Commit);
  // SQLGetInfo's text answers: SQL_DBMS_NAME, SQL_DRIVER_NAME, SQL_IDENTIFIER_QUOTE_CHAR, ...
  String InfoText(SQLUSMALLINT InfoType);
  // Runs SQL at once, no result wanted.
  void Execute(const String& SQL);

private:
  SQLHDBC FHandle = SQL_NULL_HDBC;
  bool FConnected = false;
  bool FAutoCommit = true;
};

// How a column's values are read.
enum class TValueKind { Text, Integer, Int64, Float, Decimal, Boolean, Date, Time, DateTime, Binary };

struct TColumnInfo {
  String Name;
  String TypeName;  // the database's name of the type ("TEXT", "int4")
  SQLSMALLINT SqlType = 0;
  SQLULEN Size = 0;
  SQLSMALLINT Digits = 0;
  bool Nullable = true;
  bool AutoIncrement = false;
  bool Unsigned = false;
  String BaseTable;   // the table a select's column comes from, '' when the driver cannot say
  String BaseColumn;
};

class TStatement {
public:
  explicit TStatement(TConnection& Connection);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  SQLHSTMT Handle() const { return FHandle; }
  void Prepare(const String& SQL);
  // Binds Values to the '?' marks in order (Null binds SQL NULL) and runs the prepared statement. Kinds,
  // when given, say how each value is bound (a blob's bytes as binary, a null as its column's type).
  void Execute(const std::vector<Variant>& Values = {}, const std::vector<TValueKind>& Kinds = {});
  // Runs SQL with Values bound, not prepared.
  void ExecDirect(const String& SQL, const std::vector<Variant>& Values = {});
  // The result's columns (none for a statement without a result).
  std::vector<TColumnInfo> Columns();
  Integer ColumnCount();
  // Reads the result a block of rows per driver call into buffers bound to its columns, where the driver
  // lets every column of any row of the block be read again (a value longer than its buffer, a blob).
  // Kinds say how each column is read. Call once the statement has run, before its first Fetch.
  void FetchInBlocks(const std::vector<TValueKind>& Kinds, const std::vector<TColumnInfo>& Columns);
  bool Fetch();
  // The value of column Col (1-based) of the row fetched, Null for SQL NULL.
  Variant Value(SQLUSMALLINT Col, TValueKind Kind);
  // The rows an INSERT, UPDATE or DELETE touched.
  Int64 RowCount();
  void CloseCursor();
  bool MoreResults();

  // The catalog functions: their results are read as any other.
  void Tables(const String& Pattern, const String& Types);
  void ColumnsOf(const String& Table);
  void Statistics(const String& Table);
  void PrimaryKeys(const String& Table);
  void Procedures(const String& Pattern);
  void ProcedureColumns(const String& Procedure);

private:
  void Bind(const std::vector<Variant>& Values, const std::vector<TValueKind>& Kinds = {});
  // The value of column Col of the current row read from the driver (SQLGetData).
  Variant GetData(SQLUSMALLINT Col, TValueKind Kind);
  Variant BlockValue(SQLUSMALLINT Col, TValueKind Kind);
  void EndBlocks();

  TConnection& FConnection;
  SQLHSTMT FHandle = SQL_NULL_HSTMT;
  // Bound parameters' data, alive until the next binding.
  std::vector<std::vector<Byte>> FParamData;
  std::vector<SQLLEN> FParamLengths;
  // How each parameter is bound now: a value of the same type that fits is copied into its buffer
  // without binding it again.
  struct TParamBinding {
    SQLSMALLINT CType = 0, SqlType = 0, Digits = 0;
    SQLULEN Size = 0;
    SQLLEN Capacity = 0;
  };
  std::vector<TParamBinding> FParamBindings;

  // Block fetching: one buffer per bound column (Width bytes a row), the rows of the block and the
  // current one among them.
  struct TBlockColumn {
    bool Bound = false;
    SQLSMALLINT CType = 0;
    SQLLEN Width = 0;
    std::vector<Byte> Data;
    std::vector<SQLLEN> Indicators;
  };
  std::vector<TBlockColumn> FBlockColumns;
  std::vector<SQLUSMALLINT> FRowStatus;
  SQLULEN FBlockSize = 0, FRowsFetched = 0, FBlockRow = 0;
  bool FBlocks = false, FPositioned = true;
};

}  // namespace Odbc
