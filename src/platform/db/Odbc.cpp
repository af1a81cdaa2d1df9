// ODBC handles, values and diagnostics.
#include "platform/db/Odbc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

// Wraps the ODBC C API in connection and statement objects whose failures end as exceptions
// carrying the driver's diagnostics. One process-wide environment handle parents the connections,
// and a connection's handle parents its statements, so a connection must outlive them. A statement
// binds variants as parameters, executes, and then yields rows through Fetch and Value. After a
// successful FetchInBlocks, values come from buffers the driver fills many rows at a time, with
// SQLGetData for what those cannot hold; otherwise each value is read singly. The catalog methods
// produce ordinary result sets, fetched the same way.
CORVANE_PUBLISHED(TDBError, C) {}

namespace Odbc {

namespace {

// Gives the driver a writable pointer into the string's own characters. It is valid only while S
// lives and is not resized, and any length the driver reports must be applied by the caller.
SQLWCHAR* W(std::wstring& S) { return reinterpret_cast<SQLWCHAR*>(S.data()); }

// Works on a copy of the global settings, so numbers exchanged with the driver use a point
// whatever the user's locale is, and the program's own formatting stays unchanged.
TFormatSettings DotSettings()
{
  TFormatSettings S = FormatSettings;
  S.DecimalSeparator = '.';
  S.ThousandSeparator = ',';
  return S;
}

// A schema-qualified name as the catalog functions take it.
void SplitName(const String& Name, std::wstring& Schema, std::wstring& Table)
{
  // The last dot divides the name: "a.b.c" gives schema "a.b" and table "c". Without a dot the
  // schema stays empty, which the catalog methods pass on as a null pointer.
  std::size_t Dot = Name.rfind('.');
  Schema = Dot == String::npos ? std::wstring() : ToWide(Name.substr(0, Dot));
  Table = ToWide(Dot == String::npos ? Name : Name.substr(Dot + 1));
}

}  // namespace

// Collects the diagnostic records of the handle and throws them as one exception. It must run
// before another ODBC call on the same handle, since such a call replaces the records.
[[noreturn]] void RaiseError(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
  std::vector<std::shared_ptr<TDBError>> Errors;
  String Message;
  // Diagnostic records count from 1. The loop normally ends at the first record that cannot be
  // read; the bound of 50 keeps a driver that never runs out from holding it forever.
  for (SQLSMALLINT Record = 1; Record <= 50; ++Record) {
    SQLWCHAR State[6] = {};
    SQLINTEGER Native = 0;
    std::wstring Text(1024, L'\0');
    SQLSMALLINT Length = 0;
    SQLRETURN R = SQLGetDiagRecW(HandleType, Handle, Record, State, &Native, W(Text), SQLSMALLINT(Text.size()),
                                 &Length);
    // The message did not fit in the buffer. Length is the full length without the terminator, so
    // one more character makes room for all of it; reading a diagnostic record does not consume
    // it, so the same number can be asked for again.
    if (R == SQL_SUCCESS_WITH_INFO && Length >= SQLSMALLINT(Text.size())) {
      Text.assign(std::size_t(Length) + 1, L'\0');
      R = SQLGetDiagRecW(HandleType, Handle, Record, State, &Native, W(Text), SQLSMALLINT(Text.size()), &Length);
    }
    if (!SQL_SUCCEEDED(R)) break;
    Text.resize(std::min<std::size_t>(std::size_t(Length), Text.size()));
    String Line = TrimRight(FromWide(Text));
    Errors.push_back(std::make_shared<TDBError>(FromWide(reinterpret_cast<wchar_t*>(State)), Integer(Native), Line));
    // A line already contained in the message is not repeated there, but its record still goes
    // into Errors. The combined text can therefore have fewer lines than there are records.
    if (!Line.empty() && Message.find(Line) == String::npos) Message += (Message.empty() ? "" : "\n") + Line;
  }
  if (Message.empty()) Message = "The database driver reported an error without a message";
  throw EDBEngineError(Message, std::move(Errors));
}

SQLHENV Environment()
{
  // The initializer runs once, at first use, and C++ guards it against concurrent callers. If it
  // throws, the variable stays uninitialized and the next call tries again. The handle is kept
  // until the process ends.
  static SQLHENV Env = [] {
    SQLHENV Handle = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Handle)))
      throw EDBEngineError("The ODBC driver manager could not be started");
    // The version must be declared before a connection handle is allocated, as the driver manager
    // refuses the allocation otherwise. It also selects ODBC 3 behaviour, such as SQL_NO_DATA for
    // an update that touches no row.
    SQLSetEnvAttr(Handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return Handle;
  }();
  return Env;
}

// Turns a Windows path into the Unix path behind it when running under Wine, for drivers that open
// files by Unix names. Elsewhere, or when the conversion yields nothing, the path comes back as
// given.
String DriverPath(const String& WindowsPath)
{
  using ToUnix = char*(CDECL*)(const wchar_t*);
  // Only Wine's kernel32 exports this function, so a null pointer means real Windows. The lookup
  // is made once and its result kept.
  static auto Convert = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!Convert) return WindowsPath;
  std::wstring Wide = ToWide(WindowsPath);
  wchar_t Full[MAX_PATH * 2];
  DWORD N = GetFullPathNameW(Wide.c_str(), DWORD(std::size(Full)), Full, nullptr);
  // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small. In
  // both cases Full holds no usable path, so the path as given is converted instead.
  char* Path = Convert(N > 0 && N < std::size(Full) ? Full : Wide.c_str());
  if (!Path) return WindowsPath;
  String Result(Path);
  // Wine allocates the returned string on the process heap, so it is released there, after Result
  // has taken its copy.
  HeapFree(GetProcessHeap(), 0, Path);
  return Result;
}

namespace {
// Drives an ODBC enumeration: the first call asks for the first entry, later ones for the next,
// until a call does not succeed. An error thus ends the list like its normal end, and the names
// found so far are returned. Next must be a lambda without captures to convert to a plain function
// pointer.
std::vector<String> ListNames(SQLRETURN (*Next)(SQLUSMALLINT Direction, std::wstring& Name))
{
  std::vector<String> Names;
  std::wstring Name;
  for (SQLUSMALLINT Dir = SQL_FETCH_FIRST; SQL_SUCCEEDED(Next(Dir, Name)); Dir = SQL_FETCH_NEXT)
    Names.push_back(FromWide(Name.c_str()));
  return Names;
}
}  // namespace

std::vector<String> DataSources()
{
  return ListNames([](SQLUSMALLINT Dir, std::wstring& Name) {
    // The buffer is filled anew for each entry, so ListNames can take the name up to its first
    // null character without remains of a longer earlier name.
    Name.assign(256, L'\0');
    SQLWCHAR Desc[256];
    SQLSMALLINT NameLen = 0, DescLen = 0;
    return SQLDataSourcesW(Environment(), Dir, W(Name), 256, &NameLen, Desc, 256, &DescLen);
  });
}

std::vector<String> Drivers()
{
  return ListNames([](SQLUSMALLINT Dir, std::wstring& Name) {
    Name.assign(256, L'\0');
    SQLWCHAR Attrs[1024];
    SQLSMALLINT NameLen = 0, AttrLen = 0;
    return SQLDriversW(Environment(), Dir, W(Name), 256, &NameLen, Attrs, 1024, &AttrLen);
  });
}

// ---------------------------------------------------------------------------------------------------
// TConnection

TConnection::TConnection(const String& ConnectionString)
{
  Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &FHandle), SQL_HANDLE_ENV, Environment());
  std::wstring In = ToWide(ConnectionString);
  std::wstring Out(1024, L'\0');
  SQLSMALLINT OutLen = 0;
  // The login timeout, in seconds, has an effect only when set before connecting. Its result is
  // not checked, so a driver without support for it can still connect.
  SQLSetConnectAttrW(FHandle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  SQLRETURN R = SQLDriverConnectW(FHandle, nullptr, W(In), SQL_NTS, W(Out), SQLSMALLINT(Out.size()), &OutLen,
                                  SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(R)) {
    // A constructor that throws never has its destructor run, so the handle must be freed here.
    // RaiseError comes first because the diagnostics vanish with the handle; the exception is then
    // passed on.
    try {
      RaiseError(SQL_HANDLE_DBC, FHandle);
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_DBC, FHandle);
      FHandle = SQL_NULL_HDBC;
      throw;
    }
  }
  FConnected = true;
}

TConnection::~TConnection()
{
  if (FConnected) {
    // With autocommit off a transaction may be open, and SQLDisconnect refuses to disconnect
    // during one. Work not committed by then is rolled back.
    if (!FAutoCommit) SQLEndTran(SQL_HANDLE_DBC, FHandle, SQL_ROLLBACK);
    SQLDisconnect(FHandle);
  }
  if (FHandle) SQLFreeHandle(SQL_HANDLE_DBC, FHandle);
}

// Does nothing when the mode is already as asked. By ODBC's rules, switching autocommit on commits
// a transaction still open, so a caller wanting a rollback must call EndTransaction first.
void TConnection::SetAutoCommit(bool Value)
{
  if (Value == FAutoCommit) return;
  SQLULEN Mode = Value ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  Check(SQLSetConnectAttrW(FHandle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(Mode), 0), SQL_HANDLE_DBC,
        FHandle);
  // Recorded only after the driver accepted the change, because the destructor relies on this flag
  // to decide whether to roll back.
  FAutoCommit = Value;
}

// Ends the current transaction but leaves the autocommit mode alone: while it is off, the next
// statement starts a new transaction.
void TConnection::EndTransaction(bool Commit)
{
  Check(SQLEndTran(SQL_HANDLE_DBC, FHandle, Commit ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC, FHandle);
}

String TConnection::InfoText(SQLUSMALLINT InfoType)
{
  // SQLGetInfoW takes its buffer size in bytes, unlike SQLDriverConnectW, which counts characters.
  // An information type the driver cannot answer gives an empty string, not an exception.
  std::wstring Text(256, L'\0');
  SQLSMALLINT Length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(FHandle, InfoType, W(Text), SQLSMALLINT(Text.size() * sizeof(wchar_t)), &Length)))
    return {};
  return FromWide(Text.c_str());
}

void TConnection::Execute(const String& SQL)
{
  // The statement lives only for this call, so a result set the SQL may produce is discarded with
  // it.
  TStatement S(*this);
  S.ExecDirect(SQL);
}

// ---------------------------------------------------------------------------------------------------
// TStatement

TStatement::TStatement(TConnection& Connection) : FConnection(Connection)
{
  Check(SQLAllocHandle(SQL_HANDLE_STMT, Connection.Handle(), &FHandle), SQL_HANDLE_DBC, Connection.Handle());
}

TStatement::~TStatement()
{
  if (FHandle) SQLFreeHandle(SQL_HANDLE_STMT, FHandle);
}

// Parameter bindings belong to the statement handle and outlast a new prepare, so Bind can go on
// using its buffers when the next SQL has the same number of parameters.
void TStatement::Prepare(const String& SQL)
{
  std::wstring Text = ToWide(SQL);
  Check(SQLPrepareW(FHandle, W(Text), SQL_NTS), SQL_HANDLE_STMT, FHandle);
}

// Converts each value to a C and SQL type pair, then either copies it into the buffer already
// bound for that parameter or binds a new one. The driver keeps the addresses of the buffers and
// lengths and reads them at execution, so these live in members. Kinds matters only for nulls and
// for strings meant as binary; otherwise the variant's own type decides.
void TStatement::Bind(const std::vector<Variant>& Values, const std::vector<TValueKind>& Kinds)
{
  if (Values.size() != FParamBindings.size()) {
    // The driver still holds addresses into the old vectors. They are released before the vectors
    // are resized, and resizing happens only here, so the length addresses stay valid while the
    // parameter count is unchanged.
    SQLFreeStmt(FHandle, SQL_RESET_PARAMS);
    FParamData.assign(Values.size(), {});
    FParamLengths.assign(Values.size(), 0);
    FParamBindings.assign(Values.size(), {});
  }
  std::vector<Byte> Data;
  Data.reserve(256);
  for (std::size_t I = 0; I < Values.size(); ++I) {
    const Variant& V = Values[I];
    Data.clear();
    SQLLEN Length = 0;
    SQLSMALLINT CType = SQL_C_WCHAR, SqlType = SQL_WVARCHAR, Digits = 0;
    SQLULEN Size = 1;
    auto Store = [&](const void* P, std::size_t N) {
      Data.assign(static_cast<const Byte*>(P), static_cast<const Byte*>(P) + N);
      Length = SQLLEN(N);
    };
    // Length counts bytes without the terminator and Size counts characters, at least 1 because a
    // zero column size is not accepted for a text parameter. For "abc" Data takes 8 bytes, Length
    // is 6 and Size is 3.
    auto StoreText = [&](const String& S) {
      std::size_t Chars = S.size();
      // Plain ASCII widened in place; anything else through the UTF-8 decoder.
      if (std::all_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; })) {
        Data.resize((Chars + 1) * sizeof(wchar_t));
        auto* Out = reinterpret_cast<wchar_t*>(Data.data());
        for (std::size_t K = 0; K < Chars; ++K) Out[K] = wchar_t(S[K]);
        Out[Chars] = 0;
      } else {
        std::wstring Wide = ToWide(S);
        Chars = Wide.size();
        Store(Wide.c_str(), (Chars + 1) * sizeof(wchar_t));
      }
      Length = SQLLEN(Chars * sizeof(wchar_t));
      Size = std::max<SQLULEN>(1, Chars);
      SqlType = Chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    };
    TValueKind Kind = I < Kinds.size() ? Kinds[I] : TValueKind::Text;
    bool IsNull = VarType(V) == varEmpty || VarType(V) == varNull;
    if (IsNull && I < Kinds.size()) {
      // Both tables are indexed by the numeric value of the kind, so their entries must keep the
      // order of TValueKind's enumerators. Giving a null its proper type lets a later value of
      // that type use the same binding.
      static const SQLSMALLINT NullTypes[] = {SQL_WVARCHAR, SQL_INTEGER, SQL_BIGINT,         SQL_DOUBLE,         SQL_DECIMAL,
                                              SQL_BIT,      SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_VARBINARY};
      static const SQLSMALLINT NullCTypes[] = {SQL_C_WCHAR, SQL_C_SLONG,     SQL_C_SBIGINT,      SQL_C_DOUBLE,
                                               SQL_C_WCHAR, SQL_C_BIT,       SQL_C_TYPE_DATE,    SQL_C_TYPE_TIME,
                                               SQL_C_TYPE_TIMESTAMP, SQL_C_BINARY};
      CType = NullCTypes[int(Kind)];
      SqlType = NullTypes[int(Kind)];
      if (Kind == TValueKind::Decimal) Size = 19, Digits = 4;
      // The content is ignored for a null, but 16 bytes are enough for the fixed-size C types, so
      // a null integer's buffer can take a real one next without rebinding.
      Data.assign(16, 0);
      Length = SQL_NULL_DATA;
    } else if (!IsNull && Kind == TValueKind::Binary && VarIsStr(V)) {
      String Bytes = VarToStr(V);
      Store(Bytes.data(), Bytes.size());
      CType = SQL_C_BINARY;
      SqlType = SQL_LONGVARBINARY;
      Size = std::max<SQLULEN>(1, Bytes.size());
    } else switch (VarType(V)) {
      case varEmpty:
      // A null without a stated kind goes as a character null, which leaves any conversion to the
      // database.
      case varNull:
        CType = SQL_C_CHAR;
        SqlType = SQL_VARCHAR;
        Data.assign(1, 0);
        Length = SQL_NULL_DATA;
        break;
      case varBoolean: {
        unsigned char B = bool(V) ? 1 : 0;
        Store(&B, 1);
        CType = SQL_C_BIT;
        SqlType = SQL_BIT;
        break;
      }
      case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: {
        SQLINTEGER N = SQLINTEGER(int(V));
        Store(&N, sizeof N);
        CType = SQL_C_SLONG;
        SqlType = SQL_INTEGER;
        break;
      }
      // An unsigned 32-bit value can exceed SQLINTEGER's range, so it is sent as 64 bits.
      case varLongWord: case varInt64: {
        SQLBIGINT N = SQLBIGINT((long long)(V));
        Store(&N, sizeof N);
        CType = SQL_C_SBIGINT;
        SqlType = SQL_BIGINT;
        break;
      }
      case varSingle: case varDouble: {
        double D = double(V);
        Store(&D, sizeof D);
        CType = SQL_C_DOUBLE;
        SqlType = SQL_DOUBLE;
        break;
      }
      case varCurrency: {
        // Sent as decimal text rather than as a double, which cannot represent most decimal
        // fractions exactly. Size and Digits are set after StoreText, which has put the text's
        // length in Size.
        StoreText(CurrToStr(Currency(V), DotSettings()));
        SqlType = SQL_DECIMAL;
        Size = 19;
        Digits = 4;
        break;
      }
      case varDate: {
        TDateTime DT = VarToDateTime(V);
        Word Y, M, D, H, N, S, MS;
        DecodeDate(DT, Y, M, D);
        DecodeTime(DT, H, N, S, MS);
        // The fraction field counts nanoseconds: 250 ms becomes 250000000. The size of 23 is the
        // length of "yyyy-mm-dd hh:mm:ss.fff", with three digits after the point.
        SQL_TIMESTAMP_STRUCT T{SQLSMALLINT(Y), M, D, H, N, S, SQLUINTEGER(MS) * 1000000u};
        Store(&T, sizeof T);
        CType = SQL_C_TYPE_TIMESTAMP;
        SqlType = SQL_TYPE_TIMESTAMP;
        Size = 23;
        Digits = 3;
        break;
      }
      default:
        if ((VarType(V) & varArray) != 0) throw EDatabaseError("An array cannot be a parameter's value");
        StoreText(VarToStr(V));
        break;
    }
    // An empty binary value has no bytes at all. One byte of padding gives the copy and the
    // binding a real address, while Length stays 0 and so still tells the driver the value is
    // empty.
    if (Data.empty()) Data.assign(1, 0);
    std::vector<Byte>& Buffer = FParamData[I];
    TParamBinding& Binding = FParamBindings[I];
    FParamLengths[I] = Length;
    // The binding is reused only if the types and digits are equal and the value fits both the
    // declared size and the buffer. The new length has already been stored at the address the
    // driver knows, so copying the data is enough.
    if (Binding.CType == CType && Binding.SqlType == SqlType && Binding.Digits == Digits && Size <= Binding.Size &&
        SQLLEN(Data.size()) <= Binding.Capacity) {
      std::memcpy(Buffer.data(), Data.data(), Data.size());
      continue;
    }
    // Bound with room for the texts that usually follow, so that the next values need no new binding.
    SQLULEN BoundSize = Size;
    std::size_t Capacity = Data.size();
    if (CType == SQL_C_WCHAR && SqlType == SQL_WVARCHAR) {
      // For "abc" 255 characters are declared and 512 bytes allocated. A following text of 200
      // characters needs 402 bytes and is merely copied; one of 300 characters is bound anew with
      // 602 bytes.
      BoundSize = std::max<SQLULEN>(Size, 255);
      Capacity = std::max(Capacity, std::size_t(BoundSize + 1) * sizeof(wchar_t));
    }
    // This may move the buffer and make the address bound before stale, so SQLBindParameter must
    // follow. The record is cleared first and filled only after success, so a failed bind does not
    // leave the old description in place.
    Buffer.assign(Capacity, 0);
    std::memcpy(Buffer.data(), Data.data(), Data.size());
    Binding = {};
    Check(SQLBindParameter(FHandle, SQLUSMALLINT(I + 1), SQL_PARAM_INPUT, CType, SqlType, BoundSize, Digits,
                           Buffer.data(), SQLLEN(Buffer.size()), &FParamLengths[I]),
          SQL_HANDLE_STMT, FHandle);
    Binding = {CType, SqlType, Digits, BoundSize, SQLLEN(Buffer.size())};
  }
}

void TStatement::Execute(const std::vector<Variant>& Values, const std::vector<TValueKind>& Kinds)
{
  Bind(Values, Kinds);
  SQLRETURN R = SQLExecute(FHandle);
  // An update or delete that matches no row returns SQL_NO_DATA, which is a normal outcome here
  // and no error.
  if (R != SQL_NO_DATA) Check(R, SQL_HANDLE_STMT, FHandle);
}

void TStatement::ExecDirect(const String& SQL, const std::vector<Variant>& Values)
{
  Bind(Values);
  std::wstring Text = ToWide(SQL);
  SQLRETURN R = SQLExecDirectW(FHandle, W(Text), SQL_NTS);
  if (R != SQL_NO_DATA) Check(R, SQL_HANDLE_STMT, FHandle);
}

// Zero means that the executed statement produced no result set.
Integer TStatement::ColumnCount()
{
  SQLSMALLINT Count = 0;
  Check(SQLNumResultCols(FHandle, &Count), SQL_HANDLE_STMT, FHandle);
  return Count;
}

std::vector<TColumnInfo> TStatement::Columns()
{
  std::vector<TColumnInfo> Result;
  Integer Count = ColumnCount();
  for (SQLUSMALLINT Col = 1; Col <= SQLUSMALLINT(Count); ++Col) {
    TColumnInfo Info;
    std::wstring Name(256, L'\0');
    SQLSMALLINT NameLen = 0, Nullable = SQL_NULLABLE_UNKNOWN;
    // Here the name buffer's size is in characters, while SQLColAttributeW below wants bytes;
    // mixing them up would misstate the room by a factor of two.
    Check(SQLDescribeColW(FHandle, Col, W(Name), SQLSMALLINT(Name.size()), &NameLen, &Info.SqlType, &Info.Size,
                          &Info.Digits, &Nullable),
          SQL_HANDLE_STMT, FHandle);
    Info.Name = FromWide(Name.c_str());
    // A driver that does not know whether the column takes nulls counts as one that allows them.
    Info.Nullable = Nullable != SQL_NO_NULLS;
    SQLLEN Flag = 0;
    // Column attributes are optional extras: if the driver does not supply one, the field keeps
    // its default, or is empty for the texts, and the column is still listed.
    if (SQL_SUCCEEDED(SQLColAttributeW(FHandle, Col, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &Flag)))
      Info.AutoIncrement = Flag == SQL_TRUE;
    Flag = 0;
    if (SQL_SUCCEEDED(SQLColAttributeW(FHandle, Col, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &Flag)))
      Info.Unsigned = Flag == SQL_TRUE;
    auto Text = [&](SQLUSMALLINT Field) {
      std::wstring Buffer(256, L'\0');
      SQLSMALLINT Len = 0;
      if (!SQL_SUCCEEDED(SQLColAttributeW(FHandle, Col, Field, W(Buffer), SQLSMALLINT(Buffer.size() * sizeof(wchar_t)),
                                          &Len, nullptr)))
        return String();
      return FromWide(Buffer.c_str());
    };
    Info.TypeName = Text(SQL_DESC_TYPE_NAME);
    Info.BaseTable = Text(SQL_DESC_BASE_TABLE_NAME);
    Info.BaseColumn = Text(SQL_DESC_BASE_COLUMN_NAME);
    Result.push_back(std::move(Info));
  }
  return Result;
}

namespace {
// The C type each kind is read as, and the size of its value (0: variable, read in pieces).
SQLSMALLINT CTypeOf(TValueKind Kind)
{
  switch (Kind) {
    case TValueKind::Integer: return SQL_C_SLONG;
    case TValueKind::Int64: return SQL_C_SBIGINT;
    case TValueKind::Float: return SQL_C_DOUBLE;
    case TValueKind::Boolean: return SQL_C_BIT;
    case TValueKind::Date: return SQL_C_TYPE_DATE;
    case TValueKind::Time: return SQL_C_TYPE_TIME;
    case TValueKind::DateTime: return SQL_C_TYPE_TIMESTAMP;
    case TValueKind::Binary: return SQL_C_BINARY;
    case TValueKind::Text:
    // Decimals are read as text so that no digits are lost in a double; TextValue makes the number
    // from it.
    case TValueKind::Decimal: return SQL_C_WCHAR;
  }
  return SQL_C_WCHAR;
}

SQLLEN FixedSize(TValueKind Kind)
{
  switch (Kind) {
    case TValueKind::Integer: return sizeof(SQLINTEGER);
    case TValueKind::Int64: return sizeof(SQLBIGINT);
    case TValueKind::Float: return sizeof(double);
    case TValueKind::Boolean: return 1;
    case TValueKind::Date: return sizeof(SQL_DATE_STRUCT);
    case TValueKind::Time: return sizeof(SQL_TIME_STRUCT);
    case TValueKind::DateTime: return sizeof(SQL_TIMESTAMP_STRUCT);
    default: return 0;
  }
}

// A value of a fixed-size kind from the bytes the driver wrote.
Variant FixedValue(TValueKind Kind, const void* Data)
{
  switch (Kind) {
    case TValueKind::Integer: {
      SQLINTEGER N;
      std::memcpy(&N, Data, sizeof N);
      return Integer(N);
    }
    case TValueKind::Int64: {
      SQLBIGINT N;
      std::memcpy(&N, Data, sizeof N);
      return Int64(N);
    }
    case TValueKind::Float: {
      double D;
      std::memcpy(&D, Data, sizeof D);
      return D;
    }
    case TValueKind::Boolean: return *static_cast<const unsigned char*>(Data) != 0;
    case TValueKind::Date: {
      SQL_DATE_STRUCT D;
      std::memcpy(&D, Data, sizeof D);
      TDateTime Result = 0;
      if (!TryEncodeDate(Word(D.year), D.month, D.day, Result)) return Null();
      return VarFromDateTime(Result);
    }
    case TValueKind::Time: {
      SQL_TIME_STRUCT T;
      std::memcpy(&T, Data, sizeof T);
      // The remainders keep EncodeTime within its range: an hour of 24 becomes 0 and a second of
      // 60 becomes 0.
      return VarFromDateTime(EncodeTime(T.hour % 24, T.minute % 60, T.second % 60, 0));
    }
    case TValueKind::DateTime: {
      SQL_TIMESTAMP_STRUCT T;
      std::memcpy(&T, Data, sizeof T);
      TDateTime Day = 0;
      if (!TryEncodeDate(Word(T.year), T.month, T.day, Day)) return Null();
      // Nanoseconds are cut to whole milliseconds, not rounded: 123999999 gives 123.
      TDateTime Time = EncodeTime(T.hour % 24, T.minute % 60, T.second % 60, Word(T.fraction / 1000000u % 1000));
      // A TDateTime before its day zero, 30 December 1899, is negative, yet its fraction still
      // counts forward from midnight. Six in the morning of the day before is -1.25, so the time
      // is subtracted from the day.
      return VarFromDateTime(Day >= 0 ? Day + Time : Day - Time);
    }
    default: return Null();
  }
}

// UTF-16 to UTF-8, the plain ASCII most columns hold copied directly.
String TextOf(const wchar_t* Text, std::size_t Length)
{
  String Result(Length, '\0');
  for (std::size_t I = 0; I < Length; ++I) {
    // At the first character outside ASCII the partial copy is dropped and the whole text goes
    // through the converter.
    if (Text[I] >= 0x80) return FromWide(Text, Length);
    Result[I] = char(Text[I]);
  }
  return Result;
}

// Text is returned as it is. A decimal becomes Currency if it parses as one, else Double, and if
// neither works the text itself, so callers may meet three variant types for a decimal column.
Variant TextValue(const wchar_t* Text, std::size_t Length, TValueKind Kind)
{
  String Result = TextOf(Text, Length);
  if (Kind == TValueKind::Text) return Result;
  Currency C;
  if (TryStrToCurr(Trim(Result), C, DotSettings())) return C;
  double D = 0;
  if (TryStrToFloat(Trim(Result), D, DotSettings())) return D;
  return Result;
}

// Rows a block holds, and the longest text a bound buffer takes (longer ones are read again whole).
constexpr SQLULEN BlockRows = 64;
constexpr SQLULEN BoundTextChars = 256;
}  // namespace

// Binds a buffer per column so that one SQLFetch fills up to 64 rows. If the driver lacks the
// needed abilities or a binding fails, it returns with FBlocks false, and Fetch and Value work row
// by row. The driver keeps addresses of this object's members, so the object must stay where it is
// while blocks are in use.
void TStatement::FetchInBlocks(const std::vector<TValueKind>& Kinds, const std::vector<TColumnInfo>& Columns)
{
  SQLUINTEGER Extensions = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(FConnection.Handle(), SQL_GETDATA_EXTENSIONS, &Extensions, sizeof Extensions,
                                 nullptr)))
    return;
  // A value is read again by SQLGetData, after positioning on its row when the block holds several.
  if ((Extensions & SQL_GD_BOUND) == 0 || (Extensions & SQL_GD_ANY_COLUMN) == 0 ||
      (Extensions & SQL_GD_ANY_ORDER) == 0)
    return;
  // Without SQL_GD_BLOCK the driver cannot reread a value from a block of several rows, so columns
  // are bound for one row at a time.
  SQLULEN Rows = (Extensions & SQL_GD_BLOCK) != 0 ? BlockRows : 1;
  if (Rows > 1 &&
      !SQL_SUCCEEDED(SQLSetStmtAttrW(FHandle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(Rows), 0)))
    Rows = 1;
  FBlockColumns.assign(Kinds.size(), {});
  for (std::size_t I = 0; I < Kinds.size(); ++I) {
    TBlockColumn& C = FBlockColumns[I];
    TValueKind Kind = Kinds[I];
    // Binary values have no useful upper size, so their columns stay unbound and BlockValue reads
    // them through SQLGetData.
    if (Kind == TValueKind::Binary) continue;
    C.CType = CTypeOf(Kind);
    C.Width = FixedSize(Kind);
    if (C.Width == 0) {
      SQLULEN Chars = I < Columns.size() ? Columns[I].Size : 0;
      if (Kind == TValueKind::Decimal) Chars += 3;  // sign, point, a leading zero
      // An unknown or larger size is held to 256 characters. A text column of 50 takes 102 bytes a
      // row with its terminator, or 6528 for 64 rows; a decimal of 18 digits takes 44 bytes a row.
      if (Chars == 0 || Chars > BoundTextChars) Chars = BoundTextChars;
      C.Width = SQLLEN((Chars + 1) * sizeof(wchar_t));
    }
    C.Data.assign(std::size_t(C.Width) * Rows, 0);
    C.Indicators.assign(Rows, 0);
    if (!SQL_SUCCEEDED(SQLBindCol(FHandle, SQLUSMALLINT(I + 1), C.CType, C.Data.data(), C.Width, C.Indicators.data()))) {
      EndBlocks();
      return;
    }
    C.Bound = true;
  }
  FRowStatus.assign(Rows, SQL_ROW_SUCCESS);
  SQLSetStmtAttrW(FHandle, SQL_ATTR_ROW_STATUS_PTR, FRowStatus.data(), 0);
  SQLSetStmtAttrW(FHandle, SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 0);
  FBlockSize = Rows;
  // With both at zero the first Fetch finds no row left in the block and asks the driver for one.
  FRowsFetched = FBlockRow = 0;
  FBlocks = true;
}

// Puts the handle back to plain single-row fetching. The driver must forget the buffers before
// FBlockColumns frees them, or a later fetch would write into released memory. Filled
// FBlockColumns without FBlocks mean a setup that failed halfway, which needs undoing too.
void TStatement::EndBlocks()
{
  if (FBlockColumns.empty() && !FBlocks) return;
  SQLFreeStmt(FHandle, SQL_UNBIND);
  SQLSetStmtAttrW(FHandle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
  SQLSetStmtAttrW(FHandle, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  SQLSetStmtAttrW(FHandle, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  FBlockColumns.clear();
  FBlocks = false;
}

// Moves within the current block while it has rows left and calls the driver only when it is used
// up. A result of 130 rows in blocks of 64 takes fetches of 64, 64 and 2 rows, then one that finds
// no more.
bool TStatement::Fetch()
{
  if (FBlocks && FBlockRow + 1 < FRowsFetched) {
    ++FBlockRow;
  } else {
    // Cleared before the call so that after the end of the data no row of the old block appears to
    // be left.
    FRowsFetched = 0;
    SQLRETURN R = SQLFetch(FHandle);
    if (R == SQL_NO_DATA) return false;
    Check(R, SQL_HANDLE_STMT, FHandle);
    if (!FBlocks) return true;
    if (FRowsFetched == 0) return false;
    FBlockRow = 0;
  }
  // A block of one row already has the cursor on that row. In larger blocks each move needs a new
  // SQLSetPos, made only if BlockValue has to call SQLGetData.
  FPositioned = FBlockSize == 1;
  if (FRowStatus[FBlockRow] == SQL_ROW_ERROR) RaiseError(SQL_HANDLE_STMT, FHandle);
  return true;
}

Variant TStatement::Value(SQLUSMALLINT Col, TValueKind Kind)
{
  if (FBlocks) return BlockValue(Col, Kind);
  return GetData(Col, Kind);
}

// Answers from the bound buffer if the column was bound with the C type this kind needs and the
// value fits. Text and Decimal share a C type, so either can be read from the same buffer.
Variant TStatement::BlockValue(SQLUSMALLINT Col, TValueKind Kind)
{
  if (Col >= 1 && Col <= FBlockColumns.size()) {
    const TBlockColumn& C = FBlockColumns[Col - 1];
    if (C.Bound && C.CType == CTypeOf(Kind)) {
      SQLLEN Indicator = C.Indicators[FBlockRow];
      const Byte* Data = C.Data.data() + std::size_t(C.Width) * FBlockRow;
      if (Indicator == SQL_NULL_DATA) return Null();
      if (C.CType != SQL_C_WCHAR) return FixedValue(Kind, Data);
      // The indicator is the full length in bytes, even when the text was cut. In a buffer of 514
      // bytes, 256 characters (512) fit with their terminator, while 257 (514) do not and are read
      // again whole.
      if (Indicator != SQL_NO_TOTAL && Indicator >= 0 && Indicator < C.Width)
        return TextValue(reinterpret_cast<const wchar_t*>(Data), std::size_t(Indicator) / sizeof(wchar_t), Kind);
    }
  }
  // Longer than its buffer, a blob, or read another way: from the driver, on the block's current row.
  if (!FPositioned) {
    // SQLSetPos counts rows from 1 and FBlockRow from 0.
    Check(SQLSetPos(FHandle, SQLSETPOSIROW(FBlockRow + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_HANDLE_STMT,
          FHandle);
    FPositioned = true;
  }
  return GetData(Col, Kind);
}

Variant TStatement::GetData(SQLUSMALLINT Col, TValueKind Kind)
{
  SQLLEN Indicator = 0;
  auto Get = [&](SQLSMALLINT CType, void* Buffer, SQLLEN Size) {
    SQLRETURN R = SQLGetData(FHandle, Col, CType, Buffer, Size, &Indicator);
    if (R == SQL_NO_DATA) {
      Indicator = SQL_NULL_DATA;
      return R;
    }
    Check(R, SQL_HANDLE_STMT, FHandle);
    return R;
  };
  switch (Kind) {
    case TValueKind::Binary: {
      String Bytes;
      char Buffer[4096];
      for (;;) {
        SQLRETURN R = Get(SQL_C_BINARY, Buffer, sizeof Buffer);
        if (Indicator == SQL_NULL_DATA) return Null();
        if (R == SQL_NO_DATA) break;
        // Before each piece the indicator gives the bytes still to come, so a value above the
        // buffer size means a full buffer. With 10000 bytes it reads 10000, 5904 and 1808, and the
        // pieces are 4096, 4096 and 1808.
        std::size_t Got = Indicator == SQL_NO_TOTAL || Indicator > SQLLEN(sizeof Buffer) ? sizeof Buffer
                                                                                        : std::size_t(Indicator);
        Bytes.append(Buffer, Got);
        if (R == SQL_SUCCESS) break;
      }
      return Bytes;
    }
    case TValueKind::Text:
    case TValueKind::Decimal: {
      std::wstring Text;
      wchar_t Buffer[1024];
      for (;;) {
        SQLRETURN R = Get(SQL_C_WCHAR, Buffer, sizeof Buffer);
        if (Indicator == SQL_NULL_DATA) return Null();
        if (R == SQL_NO_DATA) break;
        // The driver ends every piece with a null character, so a full buffer of 1024 holds 1023
        // characters of text. A text of 2500 arrives as 1023, 1023 and 454.
        std::size_t Chars = Indicator == SQL_NO_TOTAL || Indicator >= SQLLEN(sizeof Buffer)
                                ? std::size(Buffer) - 1
                                : std::size_t(Indicator) / sizeof(wchar_t);
        Text.append(Buffer, Chars);
        if (R == SQL_SUCCESS) break;
      }
      return TextValue(Text.data(), Text.size(), Kind);
    }
    default: {
      alignas(8) Byte Buffer[sizeof(SQL_TIMESTAMP_STRUCT) + 8] = {};
      Get(CTypeOf(Kind), Buffer, FixedSize(Kind));
      if (Indicator == SQL_NULL_DATA) return Null();
      return FixedValue(Kind, Buffer);
    }
  }
}

// Rows changed by the last insert, update or delete. For a query many drivers report -1, so it
// cannot be relied on to size a result.
Int64 TStatement::RowCount()
{
  SQLLEN Count = 0;
  Check(SQLRowCount(FHandle, &Count), SQL_HANDLE_STMT, FHandle);
  return Count;
}

// The cursor is closed before the row buffers are taken away. The prepared statement and its
// parameter bindings remain, so it can be executed again.
void TStatement::CloseCursor()
{
  SQLFreeStmt(FHandle, SQL_CLOSE);
  EndBlocks();
}

// Moves on to the next result of a batch or procedure; false means there are no more, not a
// failure.
bool TStatement::MoreResults()
{
  SQLRETURN R = SQLMoreResults(FHandle);
  if (R == SQL_NO_DATA) return false;
  Check(R, SQL_HANDLE_STMT, FHandle);
  return true;
}

void TStatement::Tables(const String& Pattern, const String& Types)
{
  // An empty pattern lists every name, since % matches any text. Empty Types become a null
  // pointer, which asks for tables of all types.
  std::wstring P = ToWide(Pattern.empty() ? String("%") : Pattern), T = ToWide(Types);
  Check(SQLTablesW(FHandle, nullptr, 0, nullptr, 0, W(P), SQL_NTS, T.empty() ? nullptr : W(T), SQL_NTS),
        SQL_HANDLE_STMT, FHandle);
}

void TStatement::ColumnsOf(const String& Table)
{
  std::wstring Schema, Name;
  SplitName(Table, Schema, Name);
  Check(SQLColumnsW(FHandle, nullptr, 0, Schema.empty() ? nullptr : W(Schema), SQL_NTS, W(Name), SQL_NTS, nullptr, 0),
        SQL_HANDLE_STMT, FHandle);
}

void TStatement::Statistics(const String& Table)
{
  std::wstring Schema, Name;
  SplitName(Table, Schema, Name);
  // Asks for all indexes, not just unique ones. SQL_QUICK lets the driver leave out row and page
  // counts that it does not have at hand.
  Check(SQLStatisticsW(FHandle, nullptr, 0, Schema.empty() ? nullptr : W(Schema), SQL_NTS, W(Name), SQL_NTS,
                       SQL_INDEX_ALL, SQL_QUICK),
        SQL_HANDLE_STMT, FHandle);
}

void TStatement::PrimaryKeys(const String& Table)
{
  std::wstring Schema, Name;
  SplitName(Table, Schema, Name);
  // A null schema leaves the choice of schema to the driver, while an empty string would ask for
  // tables that have none.
  Check(SQLPrimaryKeysW(FHandle, nullptr, 0, Schema.empty() ? nullptr : W(Schema), SQL_NTS, W(Name), SQL_NTS),
        SQL_HANDLE_STMT, FHandle);
}

void TStatement::Procedures(const String& Pattern)
{
  std::wstring P = ToWide(Pattern.empty() ? String("%") : Pattern);
  Check(SQLProceduresW(FHandle, nullptr, 0, nullptr, 0, W(P), SQL_NTS), SQL_HANDLE_STMT, FHandle);
}

void TStatement::ProcedureColumns(const String& Procedure)
{
  std::wstring Schema, Name;
  SplitName(Procedure, Schema, Name);
  Check(SQLProcedureColumnsW(FHandle, nullptr, 0, Schema.empty() ? nullptr : W(Schema), SQL_NTS, W(Name), SQL_NTS,
                             nullptr, 0),
        SQL_HANDLE_STMT, FHandle);
}

}  // namespace Odbc
