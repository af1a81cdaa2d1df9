#pragma once
// What the data-access tests share: the units started, a shop database on SQLite (a file of the test's own)
// and on the private PostgreSQL server test.sh starts (tools/pgserver.sh), reached as an alias, and the
// databases' own shells (sqlite3, psql) to read back what a test wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/controls/Dialogs.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

namespace DbTesting {

enum class TBackend { SQLite, PostgreSQL };

inline std::string BackendName(const ::testing::TestParamInfo<TBackend>& Info)
{
  return Info.param == TBackend::SQLite ? "SQLite" : "PostgreSQL";
}

inline const char* PgPort() { return std::getenv("CORVANE_PG_PORT"); }

// The registry key the tests keep their aliases under.
inline const String TestAliasesKey = "Software\\Corvane Tests\\Database\\Aliases";

// The shop: countries, customers (a unique name, a balance that may not go below zero) and their orders.
inline const char* const ShopSchema[] = {
    "CREATE TABLE countries (Code VARCHAR(2) PRIMARY KEY, Name VARCHAR(30) NOT NULL)",
    "CREATE TABLE customers (CustNo INTEGER PRIMARY KEY, Name VARCHAR(40) NOT NULL UNIQUE, Country VARCHAR(2),"
    " Balance NUMERIC(10,2) CHECK (Balance >= 0), Since DATE)",
    "CREATE TABLE orders (OrderNo @SERIAL@ PRIMARY KEY, CustNo INTEGER NOT NULL, Item VARCHAR(30), Qty INTEGER)",
    "INSERT INTO countries VALUES ('DE', 'Germany'), ('FR', 'France'), ('US', 'United States')",
    "INSERT INTO customers VALUES (1, 'Adams', 'US', 10.50, '2020-01-15'), (2, 'Brandt', 'DE', 0, '2021-03-01'),"
    " (3, 'Colin', 'FR', 250.25, NULL), (4, 'Zoë', 'DE', 7, '2019-12-31')",
    "INSERT INTO orders (CustNo, Item, Qty) VALUES (1, 'Lamp', 2), (1, 'Desk', 1), (3, 'Chair', 4)",
};

// A test's shop database: made fresh for each test, named for TDBDataSet::DatabaseName.
class TShop {
public:
  explicit TShop(TBackend Backend) : FBackend(Backend)
  {
    std::string Dir = ScratchDir();
    FUnixDir = UnixTools::UnixPath(ProgramPath(Dir));
    if (Backend == TBackend::SQLite) {
      FFile = ProgramPath(Dir) + "\\shop.db";
      FDatabaseName = FFile;
      Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(FFile) + ";");
      Run(C);
    } else {
      FDatabaseName = "CorvaneShopPG";
      TRegistry Registry;
      Registry.OpenKey(TestAliasesKey + "\\" + FDatabaseName, true);
      Registry.WriteString("Driver", "PostgreSQL Unicode");
      Registry.WriteString("SERVER NAME", "127.0.0.1");
      Registry.WriteString("PORT", PgPort());
      Registry.WriteString("DATABASE NAME", "postgres");
      Registry.WriteString("USER NAME", "corvane");
      Registry.WriteString("PASSWORD", "");
      Odbc::TConnection C(String("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=") + PgPort() +
                          ";Database=postgres;Uid=corvane;Pwd=;");
      C.Execute("DROP TABLE IF EXISTS orders, customers, countries, keyviol, problems, changed, copied CASCADE");
      Run(C);
    }
  }

  TBackend Backend() const { return FBackend; }
  const String& DatabaseName() const { return FDatabaseName; }
  // The file of the SQLite database (a Windows path).
  const String& File() const { return FFile; }

  // Rows of SQL as the database's own shell prints them, one line each, columns separated by '|'.
  String Shell(const String& SQL) const
  {
    std::string Out = FUnixDir + "/shell.out";
    std::string Command =
        FBackend == TBackend::SQLite
            ? "sqlite3 -separator '|' '" + UnixTools::UnixPath(FFile) + "' \"" + SQL + "\""
            : std::string("psql -X -q -At -F '|' -h 127.0.0.1 -p ") + PgPort() + " -U corvane -d postgres -c \"" + SQL + "\"";
    UnixTools::Run({"sh", "-c", Command + " > '" + Out + "' 2>&1"});
    String Text = UnixTools::ReadAll(Out);
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
    return Text;
  }

private:
  void Run(Odbc::TConnection& C)
  {
    for (const char* Statement : ShopSchema)
      C.Execute(StringReplace(Statement, "@SERIAL@", FBackend == TBackend::SQLite ? "INTEGER" : "SERIAL", {rfReplaceAll}));
  }

  TBackend FBackend;
  String FDatabaseName, FFile;
  std::string FUnixDir;
};

// The units started, the tests' aliases key, and a shop for the backend of the test's parameter.
class TDbFixture : public ::testing::TestWithParam<TBackend> {
protected:
  void SetUp() override
  {
    SetAliasesKey(TestAliasesKey);
    if (GetParam() == TBackend::PostgreSQL && !PgPort())
      GTEST_SKIP() << "no private PostgreSQL server (CORVANE_PG_PORT unset): the PostgreSQL case is skipped";
    FShop = std::make_unique<TShop>(GetParam());
  }
  void TearDown() override
  {
    FOwner.reset();
    if (Session()) Session()->DropConnections();
  }

  TShop& Shop() { return *FShop; }
  // Components made by a test, freed after it.
  TComponent* Owner()
  {
    if (!FOwner) FOwner = std::make_unique<TComponent>(nullptr);
    return FOwner.get();
  }
  TTable* NewTable(const String& TableName)
  {
    auto* Table = new TTable(Owner());
    Table->SetDatabaseName(Shop().DatabaseName());
    Table->SetTableName(TableName);
    return Table;
  }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), DbUnits()};
  std::unique_ptr<TShop> FShop;
  std::unique_ptr<TComponent> FOwner;
};

}  // namespace DbTesting
