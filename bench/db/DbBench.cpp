// Data access under Wine: 100,000 rows of eight columns walked through TTable reading every field, against
// the same SELECT read by SQLFetch and SQLGetData; 10,000 rows added by Append and Post in one transaction,
// against a prepared INSERT. On SQLite, and on PostgreSQL when CORVANE_PG_PORT names a running server. Both
// sides are timed by this process's processor time (the drivers run in it), which the machine's load disturbs
// less; the PostgreSQL server's own work is counted on neither side. Each side keeps its best of five timings.
// Then the design tools: a client data set's LoadFromFile of the walked rows (a .cds file) and its walk,
// against the TTable walk on SQLite; and the data-set inspector over a 30-field table moved by 1,000 Ctrl+Down
// sent as real keys, against a TDBGrid on the same fields moved by 1,000 Down keys.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "designer/InspUnit.h"
#include "designer/dbinsp.h"
#include "foundation/OCGenServices.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/db/Odbc.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/Bench.h"
// The tests' real input and showing a form in front.
#include "../tests/platform/widgets/WidgetsTesting.h"

namespace {
constexpr long WalkRows = 100000;
constexpr long InsertRows = 10000;
constexpr int WideFields = 30;
constexpr long KeyMoves = 1000;
const String BenchAliasesKey = "Software\\Corvane Bench\\Database\\Aliases";

const char* const Columns = "Num INTEGER, Name VARCHAR(30), Price DOUBLE PRECISION, Code VARCHAR(8), Qty INTEGER,"
                            " Note VARCHAR(40), Big BIGINT)";

void Check(SQLRETURN R, const char* What)
{
  if (!SQL_SUCCEEDED(R) && R != SQL_NO_DATA) {
    std::fprintf(stderr, "%s failed\n", What);
    std::exit(1);
  }
}

// The walked table, filled by one prepared INSERT in a transaction, and the table rows are added to, whose
// key the database generates. Each call of either side first empties the table it adds to, so that every call
// does the same work whatever ran before it.
void Fill(Odbc::TConnection& C, bool PostgreSQL)
{
  C.Execute("DROP TABLE IF EXISTS walked");
  C.Execute("DROP TABLE IF EXISTS added");
  C.Execute(String("CREATE TABLE walked (Id INTEGER PRIMARY KEY, ") + Columns);
  C.Execute(String("CREATE TABLE added (Id ") + (PostgreSQL ? "SERIAL" : "INTEGER") + " PRIMARY KEY, " + Columns);
  C.SetAutoCommit(false);
  Odbc::TStatement S(C);
  S.Prepare("INSERT INTO walked VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (long I = 0; I < WalkRows; ++I)
    S.Execute({Variant(Integer(I)), Variant(Integer(I * 7 % 1000)), Variant(String("Name ") + IntToStr(I)),
               Variant(I * 0.25), Variant(String("C") + IntToStr(I % 97)), Variant(Integer(I % 13)),
               Variant(String("a note about row ") + IntToStr(I)), Variant(Int64(I) * 100000)});
  C.EndTransaction(true);
  C.SetAutoCommit(true);
}

// The same SELECT TTable runs, read column by column with SQLGetData.
void RawWalk(Odbc::TConnection& C)
{
  SQLHSTMT S = SQL_NULL_HSTMT;
  Check(SQLAllocHandle(SQL_HANDLE_STMT, C.Handle(), &S), "SQLAllocHandle");
  std::wstring Sql = L"SELECT Id, Num, Name, Price, Code, Qty, Note, Big FROM walked ORDER BY Id";
  Check(SQLExecDirectW(S, Sql.data(), SQL_NTS), "SQLExecDirect");
  long Rows = 0;
  while (SQLFetch(S) == SQL_SUCCESS) {
    SQLBIGINT Int = 0;
    double Float = 0;
    wchar_t Text[64];
    SQLLEN Len = 0;
    for (SQLUSMALLINT Col : {1, 2, 6, 8}) Check(SQLGetData(S, Col, SQL_C_SBIGINT, &Int, 0, &Len), "SQLGetData");
    Check(SQLGetData(S, 4, SQL_C_DOUBLE, &Float, 0, &Len), "SQLGetData");
    for (SQLUSMALLINT Col : {3, 5, 7}) Check(SQLGetData(S, Col, SQL_C_WCHAR, Text, sizeof Text, &Len), "SQLGetData");
    bench::Keep(Int);
    bench::Keep(Float);
    ++Rows;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, S);
  if (Rows != WalkRows) std::exit(2);
}

void TableWalk(const String& DatabaseName)
{
  TTable Table(nullptr);
  Table.SetDatabaseName(DatabaseName);
  Table.SetTableName("walked");
  Table.Open();
  long Rows = 0;
  for (; !Table.Eof(); Table.Next()) {
    for (Integer I = 0; I < Table.FieldCount(); ++I) bench::Keep(Table.Fields()->Fields(I)->Value());
    ++Rows;
  }
  if (Rows != WalkRows) std::exit(3);
}

void RawInsert(Odbc::TConnection& C)
{
  C.Execute("DELETE FROM added");
  C.SetAutoCommit(false);
  SQLHSTMT S = SQL_NULL_HSTMT;
  Check(SQLAllocHandle(SQL_HANDLE_STMT, C.Handle(), &S), "SQLAllocHandle");
  std::wstring Sql = L"INSERT INTO added (Num, Name, Price, Code, Qty, Note, Big) VALUES (?, ?, ?, ?, ?, ?, ?)";
  Check(SQLPrepareW(S, Sql.data(), SQL_NTS), "SQLPrepare");
  SQLINTEGER Num = 0, Qty = 0;
  SQLBIGINT Big = 0;
  double Price = 0;
  wchar_t Name[32], Code[8], Note[48];
  SQLLEN NameLen = SQL_NTS, CodeLen = SQL_NTS, NoteLen = SQL_NTS;
  Check(SQLBindParameter(S, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &Num, 0, nullptr), "bind");
  Check(SQLBindParameter(S, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 30, 0, Name, sizeof Name, &NameLen), "bind");
  Check(SQLBindParameter(S, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &Price, 0, nullptr), "bind");
  Check(SQLBindParameter(S, 4, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 8, 0, Code, sizeof Code, &CodeLen), "bind");
  Check(SQLBindParameter(S, 5, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &Qty, 0, nullptr), "bind");
  Check(SQLBindParameter(S, 6, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, Note, sizeof Note, &NoteLen), "bind");
  Check(SQLBindParameter(S, 7, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &Big, 0, nullptr), "bind");
  for (long I = 0; I < InsertRows; ++I) {
    Num = SQLINTEGER(I);
    Qty = SQLINTEGER(I % 13);
    Big = SQLBIGINT(I) * 100000;
    Price = I * 0.25;
    std::swprintf(Name, 32, L"Name %ld", I);
    std::swprintf(Code, 8, L"C%ld", I % 97);
    std::swprintf(Note, 48, L"a note about row %ld", I);
    Check(SQLExecute(S), "SQLExecute");
  }
  SQLFreeHandle(SQL_HANDLE_STMT, S);
  C.EndTransaction(true);
  C.SetAutoCommit(true);
}

void TableInsert(Odbc::TConnection& C, const String& DatabaseName)
{
  C.Execute("DELETE FROM added");
  TTable Table(nullptr);
  Table.SetDatabaseName(DatabaseName);
  Table.SetTableName("added");
  Table.Open();
  TDatabase* Database = Table.Database();
  Database->StartTransaction();
  TField* Fields[7];
  const char* Names[7] = {"Num", "Name", "Price", "Code", "Qty", "Note", "Big"};
  for (int I = 0; I < 7; ++I) Fields[I] = Table.FieldByName(Names[I]);
  for (long I = 0; I < InsertRows; ++I) {
    Table.Append();
    Fields[0]->SetAsInteger(Integer(I));
    Fields[1]->SetAsString("Name " + IntToStr(I));
    Fields[2]->SetAsFloat(I * 0.25);
    Fields[3]->SetAsString("C" + IntToStr(I % 97));
    Fields[4]->SetAsInteger(Integer(I % 13));
    Fields[5]->SetAsString("a note about row " + IntToStr(I));
    Fields[6]->SetValue(Variant(Int64(I) * 100000));
    Table.Post();
  }
  Database->Commit();
}

// The walked table given by a provider to a client data set and saved as a .cds file.
void SaveWalkedPacket(const String& DatabaseName, const String& File)
{
  TTable Table(nullptr);
  Table.SetDatabaseName(DatabaseName);
  Table.SetTableName("walked");
  TProvider Provider(nullptr);
  Provider.SetDataSet(&Table);
  Integer Count = 0;
  TClientDataSet Client(nullptr);
  Client.SetDataPacket(Provider.GetRecords(-1, Count));
  Client.SaveToFile(File);
}

void ClientWalk(const String& File)
{
  TClientDataSet Client(nullptr);
  Client.LoadFromFile(File);
  long Rows = 0;
  for (; !Client.Eof(); Client.Next()) {
    for (Integer I = 0; I < Client.FieldCount(); ++I) bench::Keep(Client.Fields()->Fields(I)->Value());
    ++Rows;
  }
  if (Rows != WalkRows || Client.FieldCount() != 8) std::exit(5);
}

// A table of 30 columns (integers, reals and texts in turn) and more rows than the keys move through.
void FillWide(Odbc::TConnection& C)
{
  C.Execute("DROP TABLE IF EXISTS wide");
  String Create = "CREATE TABLE wide (Id INTEGER PRIMARY KEY";
  String Insert = "INSERT INTO wide VALUES (?";
  for (int F = 1; F < WideFields; ++F) {
    const char* Types[] = {"INTEGER", "DOUBLE PRECISION", "VARCHAR(20)"};
    Create += ", F" + IntToStr(F) + " " + Types[F % 3];
    Insert += ", ?";
  }
  C.Execute(Create + ")");
  C.SetAutoCommit(false);
  Odbc::TStatement S(C);
  S.Prepare(Insert + ")");
  for (long I = 0; I < KeyMoves + 10; ++I) {
    std::vector<Variant> Values{Variant(Integer(I))};
    for (int F = 1; F < WideFields; ++F)
      Values.push_back(F % 3 == 0 ? Variant(Integer(I * F)) : F % 3 == 1 ? Variant(I * 0.5 + F) :
                                                                        Variant("row " + IntToStr(I) + "/" + IntToStr(F)));
    S.Execute(Values);
  }
  C.EndTransaction(true);
  C.SetAutoCommit(true);
}

// Handles messages until Done holds and the queue is empty; false after twenty seconds.
bool UntilIdle(const std::function<bool()>& Done)
{
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    Application->ProcessMessages();
    if (Done() && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

// Control, shown focused on a form over the wide table, moved from the first record by KeyMoves presses of
// Key (with Ctrl when Ctrl): the processor time and the wall time of the best of five rounds.
struct TKeyTimes {
  double Cpu = 1e300, Wall = 1e300;
};

TKeyTimes TimeKeys(TTable& Table, TWinControl& Control, TForm& Form, WORD Key, bool Ctrl)
{
  TKeyTimes Best;
  Form.Show();
  if (!WidgetsTesting::ShowActive(&Form)) {
    std::printf("the benchmark's form did not come to the front\n");
    std::exit(6);
  }
  Control.SetFocus();
  // Wine takes the keyboard's state from the X server once the window has the focus.
  WidgetsTesting::SendKey(VK_SHIFT, false);
  WidgetsTesting::SendKey(VK_SHIFT, true);
  UntilIdle([] { return true; });
  for (int Round = 0; Round < 5; ++Round) {
    Table.First();
    UntilIdle([] { return true; });
    const auto Cpu = bench::ProcessCpuClock::now();
    const auto Wall = std::chrono::steady_clock::now();
    if (Ctrl) WidgetsTesting::SendKey(VK_CONTROL, false);
    for (long I = 0; I < KeyMoves; ++I) {
      WidgetsTesting::SendKey(Key, false);
      WidgetsTesting::SendKey(Key, true);
    }
    if (Ctrl) WidgetsTesting::SendKey(VK_CONTROL, true);
    const bool Moved = UntilIdle([&] { return Table.FieldByName("Id")->AsInteger() == KeyMoves; });
    Best.Cpu = std::min(Best.Cpu, std::chrono::duration<double>(bench::ProcessCpuClock::now() - Cpu).count());
    Best.Wall = std::min(Best.Wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall).count());
    if (!Moved) {
      std::printf("the keys did not move %ld records (at %d)\n", KeyMoves, Table.FieldByName("Id")->AsInteger());
      std::exit(7);
    }
  }
  Form.Hide();
  return Best;
}

void InspectorKeys(const String& DatabaseName)
{
  TTable Table(nullptr);
  Table.SetDatabaseName(DatabaseName);
  Table.SetTableName("wide");
  Table.Open();
  if (Table.FieldCount() != WideFields) std::exit(8);
  TDataSource Source(nullptr);
  Source.SetDataSet(&Table);
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  auto* Inspector = new TDataSetInspector(&Form);
  Inspector->SetParent(&Form);
  Inspector->SetAlign(alClient);
  Inspector->SetDataSource(&Source);
  const TKeyTimes Work = TimeKeys(Table, *Inspector, Form, VK_DOWN, true);
  delete Inspector;
  auto* Grid = new TDBGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetAlign(alClient);
  Grid->SetDataSource(&Source);
  const TKeyTimes Baseline = TimeKeys(Table, *Grid, Form, VK_DOWN, false);
  std::printf("%-40s %12.0f items/s  baseline %12.0f items/s  ratio=%.2f  (wall %.0f ms against %.0f ms, ratio %.2f)\n",
              "data-set inspector, 1,000 Ctrl+Down", double(KeyMoves) / Work.Cpu, double(KeyMoves) / Baseline.Cpu,
              Work.Cpu / Baseline.Cpu, Work.Wall * 1000, Baseline.Wall * 1000, Work.Wall / Baseline.Wall);
  std::fflush(stdout);
}

// Like bench::Case, but work and baseline are timed in turn several times and each keeps its best time: the
// load of a shared machine comes and goes, and a single timing of each side can catch it on one side only.
void BestOfCase(const std::string& Name, long Items, const std::function<void()>& Work,
                const std::function<void()>& Baseline)
{
  using Clock = bench::ProcessCpuClock;
  double W = 1e300, B = 1e300;
  for (int Round = 0; Round < 5; ++Round) {
    W = std::min(W, bench::SecondsPerCall<Clock>(Work));
    B = std::min(B, bench::SecondsPerCall<Clock>(Baseline));
  }
  std::printf("%-40s %12.0f items/s  baseline %12.0f items/s  ratio=%.2f\n", Name.c_str(), double(Items) / W,
              double(Items) / B, W / B);
  std::fflush(stdout);
}

void Run(const char* Backend, Odbc::TConnection& C, const String& DatabaseName)
{
  Fill(C, std::string(Backend) == "PostgreSQL");
  BestOfCase(std::string("walk TTable, ") + Backend, WalkRows, [&] { TableWalk(DatabaseName); },
             [&] { RawWalk(C); });
  BestOfCase(std::string("Append and Post, ") + Backend, InsertRows, [&] { TableInsert(C, DatabaseName); },
             [&] { RawInsert(C); });
  Session()->DropConnections();
}
}  // namespace

int wmain()
try {
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), DbUnits(), FoundationUnits(), InspectorUnits(),
                       DataDesignUnits()});
  SetAliasesKey(BenchAliasesKey);
  {
    String File = GetCurrentDir() + "\\corvane-bench.db";
    DeleteFile(File);
    Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(File) + ";");
    Run("SQLite", C, File);
    const String Packet = GetCurrentDir() + "\\corvane-bench.cds";
    SaveWalkedPacket(File, Packet);
    BestOfCase("client data set LoadFromFile + walk", WalkRows, [&] { ClientWalk(Packet); },
               [&] { TableWalk(File); });
    Session()->DropConnections();
    FillWide(C);
    InspectorKeys(File);
    Session()->DropConnections();
    DeleteFile(Packet);
  }
  if (const char* Port = std::getenv("CORVANE_PG_PORT"); Port && *Port) {
    TRegistry Registry;
    Registry.OpenKey(BenchAliasesKey + "\\BenchPG", true);
    Registry.WriteString("Driver", "PostgreSQL Unicode");
    Registry.WriteString("SERVER NAME", "127.0.0.1");
    Registry.WriteString("PORT", Port);
    Registry.WriteString("DATABASE NAME", "postgres");
    Registry.WriteString("USER NAME", "corvane");
    Registry.WriteString("PASSWORD", "");
    Odbc::TConnection C(String("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=") + Port +
                        ";Database=postgres;Uid=corvane;Pwd=;");
    Run("PostgreSQL", C, "BenchPG");
  } else {
    std::printf("no PostgreSQL server (CORVANE_PG_PORT unset): its cases are skipped\n");
  }
  return 0;
} catch (const Exception& E) {
  std::fprintf(stderr, "%s\n", E.Message().c_str());
  return 4;
}
