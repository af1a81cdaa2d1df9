// Data sets on both databases: each step's state, fields, and the rows as the database's own shell reads
// them back.
#include "DbTesting.h"

#include "platform/rtl/SysDates.h"
#include "platform/widgets/StdCtrls.h"

using namespace DbTesting;

namespace {

// An own fixture class gives these tests their own suite name. The INSTANTIATE below runs them
// once for each backend, with GetParam() telling which one.
class DataSetTest : public TDbFixture {};

// The rows of a data set from its first, each "f1|f2|..." of the fields named.
String Rows(TDataSet* DS, std::initializer_list<const char*> Names)
{
  String Result;
  // The walk below moves the cursor, so the place is marked first and a test can call Rows in the
  // middle of its steps.
  TBookmarkStr Here = DS->Bookmark();
  DS->First();
  while (!DS->Eof()) {
    String Line;
    // The bar goes in front of a field only when the line already holds text, so two fields give
    // "Desk|1" with no bar at the end.
    for (const char* Name : Names) Line += (Line.empty() ? "" : "|") + DS->FieldByName(Name)->AsString();
    Result += (Result.empty() ? "" : "\n") + Line;
    DS->Next();
  }
  // The marked row may no longer be among the rows. In that case the cursor stays where the walk
  // ended, at the end of the data set.
  if (!Here.empty() && DS->BookmarkValid(Here)) DS->SetBookmark(Here);
  return Result;
}

TEST_P(DataSetTest, BrowsingMovesThroughTheRowsInKeyOrder)
{
  // The expected values come from the fixture's rows: customers 1 Adams, 2 Brandt, 3 Colin and 4
  // Zoë. A change to those rows breaks the numbers in most of the tests here.
  TTable* T = NewTable("customers");
  T->Open();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_TRUE(T->Bof());
  EXPECT_EQ(T->FieldCount(), 5);
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 1);
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");
  // No fields were created beforehand, so the data set makes its own on opening, and the column's
  // type decides the class.
  EXPECT_TRUE(dynamic_cast<TIntegerField*>(T->FieldByName("CustNo")));
  EXPECT_TRUE(dynamic_cast<TStringField*>(T->FieldByName("Name")));
  EXPECT_TRUE(dynamic_cast<TDateField*>(T->FieldByName("Since")));
  EXPECT_DOUBLE_EQ(T->FieldByName("Balance")->AsFloat(), 10.5);
  EXPECT_EQ(T->RecordCount(), 4);
  T->Next();
  T->Next();
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Colin");
  EXPECT_TRUE(T->FieldByName("Since")->IsNull());
  // RecNo counts from 1: two Next calls from the first row give 3.
  EXPECT_EQ(T->RecNo(), 3);
  T->Prior();
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Brandt");
  T->Last();
  EXPECT_TRUE(T->Eof());
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  // MoveBy returns the distance really moved. From row 4 only three rows lie before, so -10 is cut
  // to -3 and Bof is set.
  EXPECT_EQ(T->MoveBy(-10), -3);
  EXPECT_TRUE(T->Bof());
  EXPECT_EQ(T->FieldByName("Since")->AsDateTime(), EncodeDate(2020, 1, 15));
  T->Close();
  EXPECT_EQ(T->State(), dsInactive);
  EXPECT_EQ(T->FieldCount(), 0);  // default fields go with the data set's closing
}

TEST_P(DataSetTest, EditAndPostWriteTheRowTheShellThenReads)
{
  TTable* T = NewTable("customers");
  T->Open();
  // Steps to customer 2, the row the shell is asked for after the Post.
  T->Next();
  T->Edit();
  EXPECT_EQ(T->State(), dsEdit);
  T->FieldByName("Name")->SetAsString("Brandt & Söhne");
  T->FieldByName("Balance")->SetAsFloat(99.75);
  EXPECT_TRUE(T->Modified());
  T->Post();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Brandt & Söhne");
  // The shell reads the database by a way of its own, so this shows that the value was written and
  // not merely kept in the data set's buffer. 99.75 has both decimals, so the two backends print
  // it alike.
  EXPECT_EQ(Shop().Shell("SELECT Name, Balance FROM customers WHERE CustNo = 2"), "Brandt & Söhne|99.75");

  // Insert, then Append, then Cancel of a third: two new rows.
  T->Insert();
  EXPECT_EQ(T->State(), dsInsert);
  T->FieldByName("CustNo")->SetAsInteger(10);
  T->FieldByName("Name")->SetAsString("Dupont");
  T->Post();
  T->Append();
  T->FieldByName("CustNo")->SetAsInteger(11);
  T->FieldByName("Name")->SetAsString("Egger");
  T->FieldByName("Country")->SetAsString("DE");
  T->Post();
  // After a Post the row just written is the current one, wherever the cursor stood before.
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 11);
  T->Append();
  T->FieldByName("Name")->SetAsString("Never");
  T->Cancel();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(Shop().Shell("SELECT CustNo, Name FROM customers WHERE CustNo >= 10 ORDER BY CustNo"), "10|Dupont\n11|Egger");
  // The cancelled row never got a CustNo, so it is looked for by its name.
  EXPECT_EQ(Shop().Shell("SELECT count(*) FROM customers WHERE Name = 'Never'"), "0");

  // Delete takes the current row away; the next becomes current.
  ASSERT_TRUE(T->Locate("CustNo", 3, {}));
  // Colin is row 3 of the key order, so customer 4 has to move up into his place, not one of the
  // rows added above.
  T->Delete();
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 4);
  EXPECT_EQ(Shop().Shell("SELECT count(*) FROM customers WHERE CustNo = 3"), "0");
  // Four rows at the start, two inserted and one deleted: 4 + 2 - 1 = 5.
  EXPECT_EQ(T->RecordCount(), 5);
}

TEST_P(DataSetTest, AGeneratedKeyIsReadBackAfterAnInsert)
{
  TTable* T = NewTable("orders");
  T->Open();
  T->Append();
  T->FieldByName("CustNo")->SetAsInteger(2);
  T->FieldByName("Item")->SetAsString("Shelf");
  T->Post();
  // OrderNo was not set by the test. The fixture has orders 1 to 3, so the database gives 4, and
  // the field must hold it after the Post, since the next update finds its row by that key.
  EXPECT_EQ(T->FieldByName("OrderNo")->AsInteger(), 4);
  EXPECT_EQ(Shop().Shell("SELECT OrderNo, Item FROM orders WHERE CustNo = 2"), "4|Shelf");
  // The row just inserted is written to again by its key.
  T->Edit();
  T->FieldByName("Qty")->SetAsInteger(3);
  T->Post();
  EXPECT_EQ(Shop().Shell("SELECT Qty FROM orders WHERE OrderNo = 4"), "3");
}

// Posts that follow each other in one transaction, on two tables of the database: each insert reads back its
// own generated key, and a failed Post undoes itself alone, whichever Post came before it.
TEST_P(DataSetTest, PostsFollowingEachOtherInATransaction)
{
  TTable* Orders = NewTable("orders");
  TTable* Customers = NewTable("customers");
  Orders->Open();
  Customers->Open();
  // The transaction is started on the database of Orders. It covers the posts to Customers only if
  // both tables share that one object, so the test stops here if they do not.
  ASSERT_EQ(Orders->Database(), Customers->Database());
  Orders->Database()->StartTransaction();
  // The two inserts take the numbers 4 for Lamp and 5 for Rug.
  for (const char* Item : {"Lamp", "Rug"}) {
    Orders->Append();
    Orders->FieldByName("CustNo")->SetAsInteger(1);
    Orders->FieldByName("Item")->SetAsString(Item);
    Orders->Post();
  }
  EXPECT_EQ(Orders->FieldByName("OrderNo")->AsInteger(), 5);
  // Going back shows that the second insert's key did not overwrite the first row's. The cursor
  // now stays on order 4 until the Delete near the end.
  Orders->Prior();
  EXPECT_EQ(Orders->FieldByName("OrderNo")->AsInteger(), 4);
  EXPECT_EQ(Orders->FieldByName("Item")->AsString(), "Lamp");
  // An update failing right after an insert, then an insert failing right after a successful update.
  Customers->Edit();
  // Customers stands on row 1, and the name Brandt belongs to customer 2, so the unique constraint
  // refuses the update.
  Customers->FieldByName("Name")->SetAsString("Brandt");
  EXPECT_THROW(Customers->Post(), EDBEngineError);
  // The failed Post left the row in edit state with the refused name. Cancel drops that name
  // before the next edit.
  Customers->Cancel();
  Customers->Edit();
  Customers->FieldByName("Balance")->SetAsFloat(7.5);
  // PostgreSQL refuses further statements in a transaction after an error until it is rolled back
  // to a savepoint. This Post can succeed only if the failed one was undone by itself.
  Customers->Post();
  Customers->Append();
  Customers->FieldByName("CustNo")->SetAsInteger(90);
  // Adams is customer 1's name, so this insert fails right after the good update, which must
  // survive it.
  Customers->FieldByName("Name")->SetAsString("Adams");
  EXPECT_THROW(Customers->Post(), EDBEngineError);
  // The record is still being inserted with CustNo 90 typed in, so only the name has to change
  // before posting again.
  Customers->FieldByName("Name")->SetAsString("Later");
  Customers->Post();
  // Orders is still on order 4, so Lamp goes and Rug alone is left above number 3.
  Orders->Delete();
  Orders->Database()->Commit();
  EXPECT_EQ(Shop().Shell("SELECT OrderNo, Item FROM orders WHERE OrderNo > 3 ORDER BY OrderNo"), "5|Rug");
  // PostgreSQL prints a NUMERIC with its full scale, 7.50, where SQLite prints 7.5. Customer 90
  // has no balance, and the null prints as nothing after the last bar.
  EXPECT_EQ(Shop().Shell("SELECT CustNo, Name, Balance FROM customers WHERE CustNo IN (1, 90) ORDER BY CustNo"),
            Shop().Backend() == TBackend::SQLite ? "1|Adams|7.5\n90|Later|" : "1|Adams|7.50\n90|Later|");
}

TEST_P(DataSetTest, LocateLookupFindKeyAndBookmarks)
{
  TTable* T = NewTable("customers");
  T->Open();
  EXPECT_TRUE(T->Locate("Name", String("colin"), {loCaseInsensitive}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
  EXPECT_FALSE(T->Locate("Name", String("colin"), {}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);  // a failed Locate stays
  // A partial key matches the start of the text, but case still counts, as loCaseInsensitive is
  // not given. "Br" finds Brandt.
  EXPECT_TRUE(T->Locate("Name", String("Br"), {loPartialKey}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 2);
  // Several fields are separated by semicolons and take one value each from the array. Brandt and
  // Zoë are both in DE, and the balance of 7 singles out Zoë.
  EXPECT_TRUE(T->Locate("Country;Balance", VarArrayOf({String("DE"), 7}), {}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  EXPECT_TRUE(T->Locate("CustNo", String("1"), {}));  // a key's text against an integer field
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");
  EXPECT_EQ(VarToStr(T->Lookup("CustNo", 3, "Name")), "Colin");
  // A Lookup that finds no row answers null and does not throw.
  EXPECT_TRUE(VarIsNull(T->Lookup("CustNo", 99, "Name")));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");  // Lookup does not move

  EXPECT_TRUE(T->FindKey({4}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  // There is no customer 9. Like a failed Locate, a failed FindKey leaves the cursor on the row it
  // had.
  EXPECT_FALSE(T->FindKey({9}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  // Key 3 exists, so the nearest row is the exact match.
  T->FindNearest({3});
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);

  TBookmarkStr Mark = T->Bookmark();
  T->First();
  T->SetBookmark(Mark);
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
  // A bookmark of another data set, or any other text, is refused.
  TTable* Other = NewTable("customers");
  Other->Open();
  // Both data sets show the same table with the same rows, and still the mark is tied to the one
  // that made it.
  EXPECT_THROW(Other->SetBookmark(Mark), EDatabaseError);
  EXPECT_THROW(T->SetBookmark("rubbish"), EDatabaseError);
  // The refused bookmark must not have moved the cursor either.
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
}

TEST_P(DataSetTest, FiltersShowOnlyTheRowsThatPass)
{
  TTable* T = NewTable("customers");
  // The filter is set while the table is closed and takes effect when it opens.
  T->SetFilter("Country = 'DE' and Balance >= 0");
  T->SetFiltered(true);
  T->Open();
  EXPECT_EQ(Rows(T, {"Name"}), "Brandt\nZoë");
  // A star at the end of the text matches by its beginning, so 'C*' passes Colin only. A filter
  // changed on an open table applies at once.
  T->SetFilter("Name = 'C*'");
  EXPECT_EQ(Rows(T, {"Name"}), "Colin");
  T->SetFiltered(false);
  EXPECT_EQ(T->RecordCount(), 4);
  T->SetFiltered(true);
  // The table has no field Nome, so the expression is refused when it is set, not later while rows
  // are read.
  EXPECT_THROW(T->SetFilter("Nome = 1"), EDatabaseError);
  EXPECT_EQ(T->Filter(), "Name = 'C*'");  // a bad filter leaves the one that was
  // A row edited out of the filter leaves the view.
  T->First();
  T->Edit();
  T->FieldByName("Name")->SetAsString("Xavier");
  // Colin was the only row passing 'C*'. As Xavier he fails it, so the view is empty although the
  // table still has four rows.
  T->Post();
  EXPECT_EQ(T->RecordCount(), 0);
  EXPECT_TRUE(T->IsEmpty());
}


TEST_P(DataSetTest, DetailsFollowTheirMaster)
{
  TTable* Customers = NewTable("customers");
  auto* Source = new TDataSource(Owner());
  Source->SetDataSet(Customers);
  TTable* Orders = NewTable("orders");
  // The detail's index fields are paired with the master fields set below: orders whose CustNo
  // equals the current customer's.
  Orders->SetIndexFieldNames("CustNo");
  Orders->SetMasterSource(Source);
  Orders->SetMasterFields("CustNo");
  auto* Query = new TQuery(Owner());
  Query->SetDatabaseName(Shop().DatabaseName());
  // The parameter has the name of a master field, which is how the query finds its value in the
  // data source.
  Query->SQL()->SetText("SELECT Item, Qty FROM orders WHERE CustNo = :CustNo ORDER BY Item");
  Query->SetDataSource(Source);
  // Setting the text already makes the parameters; the query need not be open for it.
  EXPECT_EQ(Query->ParamCount(), 1);
  Customers->Open();
  Orders->Open();
  Query->Open();
  // The same two orders come in different order: the table gives Lamp first, the query sorts by
  // Item and gives Desk first.
  EXPECT_EQ(Rows(Orders, {"Item"}), "Lamp\nDesk");
  EXPECT_EQ(Rows(Query, {"Item", "Qty"}), "Desk|1\nLamp|2");
  Customers->Next();
  // Customer 2 has no orders. Both details must turn empty as the master moves, with no call on
  // them.
  EXPECT_TRUE(Orders->IsEmpty());
  EXPECT_TRUE(Query->IsEmpty());
  Customers->Next();
  EXPECT_EQ(Rows(Query, {"Item"}), "Chair");
  // A detail's new row takes its master's key.
  Orders->Append();
  // The new order has CustNo 3 before anything is typed, because the master stands on Colin.
  EXPECT_EQ(Orders->FieldByName("CustNo")->AsInteger(), 3);
  Orders->FieldByName("Item")->SetAsString("Stool");
  Orders->Post();
  EXPECT_EQ(Shop().Shell("SELECT Item FROM orders WHERE CustNo = 3 ORDER BY OrderNo"), "Chair\nStool");
  // A set parameter wins over the data source's field.
  Query->Close();
  // The master is still on customer 3, whose orders are Chair and Stool. Getting customer 1's rows
  // shows which of the two values was used.
  Query->ParamByName("CustNo")->SetAsInteger(1);
  Query->Open();
  EXPECT_EQ(Rows(Query, {"Item"}), "Desk\nLamp");
  EXPECT_FALSE(Query->CanModify());  // not RequestLive
}

TEST_P(DataSetTest, ALiveQueryWritesItsTable)
{
  auto* Query = new TQuery(Owner());
  Query->SetDatabaseName(Shop().DatabaseName());
  Query->SQL()->SetText("SELECT CustNo, Name FROM customers WHERE Country = :C");
  Query->ParamByName("C")->SetAsString("DE");
  Query->SetRequestLive(true);
  Query->Open();
  ASSERT_TRUE(Query->CanModify());
  // Customers 2 and 4 are in DE, so the last row is expected to be Zoë, and the shell looks for
  // the change under CustNo 4.
  Query->Last();
  Query->Edit();
  Query->FieldByName("Name")->SetAsString("Zoe");
  Query->Post();
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 4"), "Zoe");
  // A join is no live result.
  auto* Join = new TQuery(Owner());
  Join->SetDatabaseName(Shop().DatabaseName());
  Join->SQL()->SetText("SELECT c.Name, o.Item FROM customers c JOIN orders o ON o.CustNo = c.CustNo");
  Join->SetRequestLive(true);
  // Asking for a live result on a join is no error: the query opens, but read-only, and only an
  // Edit throws.
  Join->Open();
  EXPECT_FALSE(Join->CanModify());
  EXPECT_THROW(Join->Edit(), EDatabaseError);
  // ExecSQL counts the rows it touched.
  auto* Update = new TQuery(Owner());
  Update->SetDatabaseName(Shop().DatabaseName());
  Update->SQL()->SetText("UPDATE orders SET Qty = Qty + 1 WHERE CustNo = :N");
  Update->ParamByName("N")->SetAsInteger(1);
  Update->ExecSQL();
  // Customer 1 has two orders, Lamp and Desk, so two rows are touched.
  EXPECT_EQ(Update->RowsAffected(), 2);
}

// The handlers bound to the field and data set events below, with a count that shows whether
// validation ran.
struct TFieldEvents : TObject {
  Integer Validated = 0;
  void Validate(TField* Sender)
  {
    // Counted before the check, so a refused value counts too.
    ++Validated;
    // DatabaseError throws an EDatabaseError, which leaves through the assignment that set off the
    // validation, so the value is not stored.
    if (Sender->AsString() == "Forbidden") DatabaseError("No such name");
  }
  void Calc(TDataSet* DS) { DS->FieldByName("Label")->SetAsString(DS->FieldByName("Name")->AsString() + "/" + DS->FieldByName("Country")->AsString()); }
};

TEST_P(DataSetTest, ValidationRequiredCalculatedAndLookupFields)
{
  TTable* Countries = NewTable("countries");
  // The lookup field reads its values from Countries, so that table is open before T.
  Countries->Open();
  TTable* T = NewTable("customers");
  // Persistent fields, as a form file holds them.
  auto* CustNo = new TIntegerField(Owner());
  CustNo->SetFieldName("CustNo");
  CustNo->SetDataSet(T);
  auto* Name = new TStringField(Owner());
  Name->SetFieldName("Name");
  Name->SetSize(40);
  Name->SetRequired(true);
  Name->SetDataSet(T);
  auto* Country = new TStringField(Owner());
  Country->SetFieldName("Country");
  Country->SetSize(2);
  Country->SetDataSet(T);
  auto* Balance = new TFloatField(Owner());
  Balance->SetFieldName("Balance");
  // The range is checked when a value is assigned. The 2000 tried below is refused there, before
  // any Post.
  Balance->SetMinValue(0);
  Balance->SetMaxValue(1000);
  Balance->SetDataSet(T);
  auto* Label = new TStringField(Owner());
  Label->SetFieldName("Label");
  Label->SetFieldKind(fkCalculated);
  Label->SetSize(50);
  Label->SetDataSet(T);
  auto* CountryName = new TStringField(Owner());
  CountryName->SetFieldName("CountryName");
  CountryName->SetFieldKind(fkLookup);
  // The lookup goes from the customer's Country to the row of Countries with the same Code and
  // shows that row's Name: DE gives Germany.
  CountryName->SetLookupDataSet(Countries);
  CountryName->SetKeyFields("Country");
  CountryName->SetLookupKeyFields("Code");
  CountryName->SetLookupResultField("Name");
  CountryName->SetDataSet(T);
  TFieldEvents Events;
  Name->FOnValidate = TFieldNotifyEvent(Bind<&TFieldEvents::Validate>(&Events));
  T->FOnCalcFields = TDataSetNotifyEvent(Bind<&TFieldEvents::Calc>(&Events));
  if (GetParam() == TBackend::SQLite) {
    // SQLite reports NUMERIC as a real: a TBCDField would not match; the persistent field is a TFloatField.
  }
  T->Open();
  // Four fields are columns of the table, Label is calculated and CountryName is looked up.
  EXPECT_EQ(T->FieldCount(), 6);  // only the persistent fields, Since not among them
  EXPECT_EQ(Label->AsString(), "Adams/US");
  EXPECT_EQ(CountryName->AsString(), "United States");
  T->Next();
  EXPECT_EQ(CountryName->AsString(), "Germany");

  T->Edit();
  EXPECT_THROW(Name->SetAsString("Forbidden"), EDatabaseError);
  EXPECT_EQ(Name->AsString(), "Brandt");  // the refused value is not stored
  // An allowed value after the refused one: the record is still in edit state and can be worked
  // on.
  Name->SetAsString("Brant");
  EXPECT_EQ(Label->AsString(), "Brant/DE");  // recalculated as the record changes
  EXPECT_THROW(Balance->SetAsFloat(2000), EDatabaseError);
  // A text that is no number is refused by the field as well, with the same class of exception.
  EXPECT_THROW(Balance->SetAsString("lots"), EDatabaseError);
  // Writing the lookup field writes its key.
  CountryName->SetAsString("France");
  // The lookup is run backwards: France is found in Countries and its code goes into Country,
  // which is the column that gets posted.
  EXPECT_EQ(Country->AsString(), "FR");
  // A text no country has is refused, and the key stays.
  try {
    // A try block is used in place of EXPECT_THROW because the message is checked too. Reaching
    // ADD_FAILURE means nothing was thrown.
    CountryName->SetText("Atlantis");
    ADD_FAILURE() << "an unknown lookup text was written";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "'Atlantis' is not a value of field 'CountryName'");
  }
  EXPECT_EQ(Country->AsString(), "FR");
  // LookupKeyOf finds the key for a text without writing it: Country still holds FR when it is
  // posted below.
  EXPECT_EQ(VarToStr(LookupKeyOf(CountryName, "Germany")), "DE");
  EXPECT_TRUE(VarIsNull(LookupKeyOf(CountryName, Null())));
  T->Post();
  EXPECT_EQ(Shop().Shell("SELECT Name, Country FROM customers WHERE CustNo = 2"), "Brant|FR");
  // The texts Forbidden and Brant make two calls. The check leaves room for more.
  EXPECT_GE(Events.Validated, 2);

  T->Append();
  // Name is required and left empty, so the data set refuses the Post and names the field.
  CustNo->SetAsInteger(20);
  try {
    T->Post();
    ADD_FAILURE() << "a required field without a value was posted";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Field 'Name' must have a value");
  }
  EXPECT_EQ(T->State(), dsInsert);
  EXPECT_EQ(CustNo->AsInteger(), 20);
  T->Cancel();
  // Label may be written by the OnCalcFields handler, but not from outside while the data set is
  // browsing.
  EXPECT_THROW(Label->SetAsString("x"), EDatabaseError);  // not in a calculation, not editing
}

// A lookup field missing any of its four parts fails the open, naming the field; the table stays closed and
// opens once the lookup is complete.
TEST_P(DataSetTest, AnIncompleteLookupFailsTheOpen)
{
  TTable* Countries = NewTable("countries");
  struct TCase {
    // Only names the case in the trace and marks the last one, where nothing is missing.
    const char* Missing;
    bool DataSet;
    const char *Keys, *LookupKeys, *Result;
  };
  const TCase Cases[] = {{"LookupDataSet", false, "Country", "Code", "Name"},
                         {"KeyFields", true, "", "Code", "Name"},
                         {"KeyFields (blank)", true, " ; ", "Code", "Name"},
                         {"LookupKeyFields", true, "Country", "", "Name"},
                         {"LookupResultField", true, "Country", "Code", ""},
                         {"nothing", true, "Country", "Code", "Name"}};
  for (const TCase& C : Cases) {
    // Adds the name of the case to a failure's output, since the same lines run for six cases.
    SCOPED_TRACE(C.Missing);
    TTable* T = NewTable("customers");
    auto* Country = new TStringField(Owner());
    Country->SetFieldName("Country");
    Country->SetDataSet(T);
    auto* CountryName = new TStringField(Owner());
    CountryName->SetFieldName("CountryName");
    // The label differs from the field name, so the message checked below shows that the error
    // uses the label.
    CountryName->SetDisplayLabel("Country name");
    CountryName->SetFieldKind(fkLookup);
    if (C.DataSet) CountryName->SetLookupDataSet(Countries);
    CountryName->SetKeyFields(C.Keys);
    CountryName->SetLookupKeyFields(C.LookupKeys);
    CountryName->SetLookupResultField(C.Result);
    CountryName->SetDataSet(T);
    Countries->Open();
    if (String(C.Missing) == "nothing") {
      T->Open();
      EXPECT_EQ(CountryName->AsString(), "United States");
      // The complete lookup is the counter-check: the same set-up opens, so the other cases fail
      // for the missing part and nothing else.
      continue;
    }
    try {
      T->Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), "Lookup information for field 'Country name' is incomplete");
    }
    EXPECT_FALSE(T->Active());
    // Persistent fields belong to the table whether it is open or not, so both are still there
    // after the failed open.
    EXPECT_EQ(T->FieldCount(), 2);
  }
}

TEST_P(DataSetTest, CachedUpdatesWaitForApplyUpdates)
{
  TTable* T = NewTable("customers");
  T->SetCachedUpdates(true);
  T->Open();
  T->Edit();
  T->FieldByName("Name")->SetAsString("Adamson");
  T->Post();
  // Post has ended the edit, but the change is only in the cache, and the row's status says so.
  EXPECT_EQ(T->UpdateStatus(), usModified);
  T->Append();
  T->FieldByName("CustNo")->SetAsInteger(30);
  T->FieldByName("Name")->SetAsString("Cached");
  T->Post();
  ASSERT_TRUE(T->Locate("CustNo", 3, {}));
  T->Delete();
  EXPECT_TRUE(T->UpdatesPending());
  // One update, one insert and one delete are waiting, and the database still has its four old
  // rows.
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers ORDER BY CustNo"), "Adams\nBrandt\nColin\nZoë");
  // ApplyUpdates writes the waiting changes to the database. CommitUpdates then clears the cache,
  // after which nothing is pending.
  T->ApplyUpdates();
  T->CommitUpdates();
  EXPECT_FALSE(T->UpdatesPending());
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers ORDER BY CustNo"), "Adamson\nBrandt\nZoë\nCached");
  // CancelUpdates puts back what was read.
  T->First();
  T->Edit();
  T->FieldByName("Name")->SetAsString("Gone");
  T->Post();
  T->CancelUpdates();
  // The edit goes back to Adamson, the value applied before, and not to the Adams first read.
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adamson");
  EXPECT_FALSE(T->UpdatesPending());

  // Through TUpdateSQL's statements.
  auto* Update = new TUpdateSQL(Owner());
  // The OLD_ prefix takes the field's value from before the edit, so the row is found even if the
  // key was changed. Only the modify statement is needed, as a single update is waiting.
  Update->ModifySQL()->SetText("UPDATE customers SET Name = :Name WHERE CustNo = :OLD_CustNo");
  T->SetUpdateObject(Update);
  EXPECT_EQ(Update->DataSet(), T);
  T->Edit();
  T->FieldByName("Name")->SetAsString("ViaUpdateSQL");
  T->Post();
  T->ApplyUpdates();
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 1"), "ViaUpdateSQL");
}

// A failed Post keeps the data set in its state with the values typed, and loses nothing posted before.
TEST_P(DataSetTest, AFailedPostKeepsTheTypedValuesAndEarlierPosts)
{
  TTable* T = NewTable("customers");
  T->Open();
  // The first pass posts customers 40 and 50, the second 41 and 51. The names differ as well,
  // because Name is unique and the rows of the first pass stay.
  for (bool InTransaction : {false, true}) {
    SCOPED_TRACE(InTransaction ? "in a transaction" : "autocommit");
    if (InTransaction) T->Database()->StartTransaction();
    T->Append();
    T->FieldByName("CustNo")->SetAsInteger(InTransaction ? 41 : 40);
    T->FieldByName("Name")->SetAsString(InTransaction ? "Earlier2" : "Earlier");
    T->Post();
    // A taken name: the unique constraint.
    T->Append();
    T->FieldByName("CustNo")->SetAsInteger(50);
    T->FieldByName("Name")->SetAsString("Adams");
    try {
      T->Post();
      ADD_FAILURE() << "a taken name was posted";
    } catch (const EDBEngineError& E) {
      // Both databases have the word in their message but in different case, so it is compared in
      // capitals.
      EXPECT_NE(UpperCase(E.Message()).find("UNIQUE"), String::npos) << E.Message();
      EXPECT_GE(E.ErrorCount(), 1);
      if (GetParam() == TBackend::PostgreSQL) EXPECT_EQ(E.SQLState(), "23505");
    }
    // The record is corrected and posted again below without a new Append, which works only if the
    // insert state and typed values are kept.
    EXPECT_EQ(T->State(), dsInsert);
    EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");
    // A negative balance: the check constraint.
    T->FieldByName("Name")->SetAsString(InTransaction ? "Fixed2" : "Fixed");
    T->FieldByName("Balance")->SetAsFloat(-5);
    try {
      T->Post();
      ADD_FAILURE() << "a negative balance was posted";
    } catch (const EDBEngineError& E) {
      EXPECT_NE(UpperCase(E.Message()).find("CHECK"), String::npos) << E.Message();
    }
    EXPECT_EQ(T->State(), dsInsert);
    T->FieldByName("Balance")->SetAsFloat(5);
    // Number 50 was stored in the first pass, so the final Post of this pass needs another one.
    if (InTransaction) T->FieldByName("CustNo")->SetAsInteger(51);
    T->Post();
    // Two posts failed inside this transaction, and the commit must still keep Earlier2 and
    // Fixed2.
    if (InTransaction) T->Database()->Commit();
  }
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo >= 40 ORDER BY CustNo"),
            "Earlier\nEarlier2\nFixed\nFixed2");
}

// Rows come from the driver a block at a time into buffers of a bounded size: texts longer than their
// buffer (on SQLite even longer than the column's declared size), blobs with zero bytes and nulls are read
// whole, past the first blocks and back, and a row read so is written by its key.
TEST_P(DataSetTest, LongTextsBlobsAndNullsReadWholeAcrossBlocks)
{
  bool SQLite = Shop().Backend() == TBackend::SQLite;
  // The table is not one of the fixture's, so one that is already there is dropped first. The
  // binary column is BLOB in SQLite and BYTEA in PostgreSQL.
  Shop().Shell(String("DROP TABLE IF EXISTS notes; CREATE TABLE notes (Id INTEGER PRIMARY KEY, Tag VARCHAR(12), Body TEXT, ") +
               (SQLite ? "Data BLOB" : "Data BYTEA") + ", Amount NUMERIC(10,2))");
  const int Count = 150;
  // Rows divisible by 5 have no tag. SQLite does not enforce the 12 of VARCHAR(12), so there a row
  // ending in 3 gets a long text; PostgreSQL would refuse it. Row 13 is long on SQLite, row 14 is
  // "t14", row 15 is null.
  auto Tag = [&](int I) -> Variant {
    if (I % 5 == 0) return Null();
    return SQLite && I % 10 == 3 ? String("a tag far longer than twelve, row ") + IntToStr(I) : "t" + IntToStr(I);
  };
  // The length grows with the row, counted in bytes: at least 203 for row 1 and 650 for row 150. A
  // text that belongs to another row is noticed by its number.
  auto Body = [](int I) {
    String Text;
    while (Text.size() < std::size_t(200 + I * 3)) Text += "é" + IntToStr(I) + " ";
    return Text;
  };
  auto Data = [](int I) -> Variant {
    if (I % 3 != 0) return Null();
    // As many bytes as the row's number, each with that value, and a zero in the middle. Row 99
    // has 99 bytes with the zero at index 49, so reading that stops at a zero loses half.
    String Bytes(static_cast<std::size_t>(I), static_cast<char>(I));
    Bytes[std::size_t(I) / 2] = '\0';
    return Bytes;
  };
  // Multiples of 1.25 need at most two decimals, so NUMERIC(10,2) stores them without rounding:
  // row 3 gives 3.75.
  auto Amount = [](int I) -> Variant { return I % 4 == 0 ? Null() : Variant(I * 1.25); };
  TTable* T = NewTable("notes");
  T->Open();
  for (int I = 1; I <= Count; ++I) {
    T->Append();
    T->FieldByName("Id")->SetAsInteger(I);
    T->FieldByName("Tag")->SetValue(Tag(I));
    T->FieldByName("Body")->SetAsString(Body(I));
    T->FieldByName("Data")->SetValue(Data(I));
    T->FieldByName("Amount")->SetValue(Amount(I));
    T->Post();
  }
  T->Close();
  // Opened anew, so the rows are read from the database and not from what the posts left in
  // memory.
  T->Open();
  auto Check = [&](int I) {
    SCOPED_TRACE("row " + std::to_string(I));
    EXPECT_EQ(T->FieldByName("Id")->AsInteger(), I);
    // Null is checked apart from the value, since an empty text and a null could look the same as
    // strings.
    EXPECT_EQ(T->FieldByName("Tag")->IsNull(), VarIsNull(Tag(I)));
    if (!VarIsNull(Tag(I))) EXPECT_EQ(T->FieldByName("Tag")->AsString(), VarToStr(Tag(I)));
    EXPECT_EQ(T->FieldByName("Body")->AsString(), Body(I));
    Variant D = T->FieldByName("Data")->Value();
    EXPECT_EQ(VarIsNull(D), VarIsNull(Data(I)));
    if (!VarIsNull(Data(I))) EXPECT_EQ(VarToStr(D), VarToStr(Data(I)));
    EXPECT_EQ(T->FieldByName("Amount")->IsNull(), VarIsNull(Amount(I)));
    if (!VarIsNull(Amount(I))) EXPECT_DOUBLE_EQ(T->FieldByName("Amount")->AsFloat(), double(Amount(I)));
  };
  int Seen = 0;
  for (; !T->Eof(); T->Next()) Check(++Seen);
  EXPECT_EQ(Seen, Count);
  // The forward walk ended with the last row still current, so row 150 is checked before the first
  // Prior. The way back covers 71 rows, down to 80.
  for (int I = Count; I >= Count - 70; --I, T->Prior()) Check(I);
  ASSERT_TRUE(T->Locate("Id", 99, {}));
  T->Edit();
  // Row 99 gets the text of row 140, so the query below must find exactly these two, with equal
  // lengths.
  T->FieldByName("Body")->SetAsString(Body(140));
  T->Post();
  // The string's own size counts bytes, and "é" takes two of them in UTF-8. As wide text it counts
  // once.
  String Length = IntToStr(Int64(Utf8ToWide(Body(140)).size()));  // in characters, as both shells count
  EXPECT_EQ(Shop().Shell("SELECT Id, length(Body) FROM notes WHERE Body LIKE '%é140 %' ORDER BY Id"),
            "99|" + Length + "\n140|" + Length);
}

TEST_P(DataSetTest, TheOriginalEnginesTablesGiveAClearError)
{
  TTable* Paradox = NewTable("customers");
  Paradox->SetTableType(ttParadox);
  // Gives back the message of the error, or "no error", so that an open that succeeds fails the
  // comparison with a readable text.
  auto Message = [](const std::function<void()>& Action) {
    try {
      Action();
    } catch (const EDatabaseError& E) {
      return E.Message();
    }
    return String("no error");
  };
  EXPECT_EQ(Message([&] { Paradox->Open(); }), "Paradox, dBASE and text tables are not supported (customers)");
  // Here the table type is left alone, and the file extension in the name is enough.
  TTable* Dbf = NewTable("animals.dbf");
  EXPECT_EQ(Message([&] { Dbf->Open(); }), "Paradox, dBASE and text tables are not supported (animals.dbf)");
  auto* Query = new TQuery(Owner());
  Query->SetDatabaseName(Shop().DatabaseName());
  // In a query the table is recognised from the SQL text, and the message quotes it as written
  // there.
  Query->SQL()->SetText("SELECT * FROM \"customer.db\" WHERE 1 = 1");
  EXPECT_EQ(Message([&] { Query->Open(); }), "Paradox, dBASE and text tables are not supported (\"customer.db\")");
  Query->SQL()->SetText("select * from :DBDEMOS:orders");
  EXPECT_EQ(Message([&] { Query->Open(); }), "Paradox, dBASE and text tables are not supported (:DBDEMOS:orders)");
  // A folder is a database of such tables.
  auto* Folder = new TTable(Owner());
  // The database name is a directory path here. The table name has no extension, so the folder
  // alone decides.
  Folder->SetDatabaseName(ProgramPath(ScratchDir()));
  Folder->SetTableName("customer");
  EXPECT_EQ(Message([&] { Folder->Open(); }), "Paradox, dBASE and text tables are not supported (customer)");
  EXPECT_EQ(Paradox->State(), dsInactive);
}

// Makes two runs of each test above, one per database, with BackendName supplying the ending of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, DataSetTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

}  // namespace

namespace {

class DatabaseFailureTest : public TDbFixture {};

// Another process holds the SQLite file locked: Post waits its timeout, fails with SQLite's message, and
// posts once the lock is gone.
TEST_P(DatabaseFailureTest, ALockedSQLiteFileFailsThePostAndKeepsTheValues)
{
  if (GetParam() != TBackend::SQLite) GTEST_SKIP() << "an SQLite file's lock";
  TTable* T = NewTable("customers");
  T->Open();
  // The table is opened and the edit begun before the lock is taken, so Post is the step that
  // meets it.
  T->Edit();
  T->FieldByName("Name")->SetAsString("Locked out");
  std::string Db = UnixTools::UnixPath(Shop().File());
  // The subshell keeps the pipe to sqlite3 open for six seconds between BEGIN EXCLUSIVE and
  // COMMIT, which holds the lock that long. The & at the end lets Run return at once.
  UnixTools::Run({"sh", "-c", "(echo 'BEGIN EXCLUSIVE;'; sleep 6; echo 'COMMIT;') | sqlite3 '" + Db + "' >/dev/null 2>&1 &"});
  // Gives the background process time to start and take the lock. Without the wait, Post could
  // come first and succeed.
  Sleep(800);
  try {
    T->Post();
    ADD_FAILURE() << "posted into a locked file";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(LowerCase(E.Message()).find("locked"), String::npos) << E.Message();
  }
  EXPECT_EQ(T->State(), dsEdit);
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Locked out");
  // At most 20 tries with half a second before each make ten seconds, more than the six of the
  // lock. A try that fails is ignored, and the state checked afterwards decides.
  for (int Attempt = 0; Attempt < 20 && T->State() == dsEdit; ++Attempt) {
    Sleep(500);
    try {
      T->Post();
    } catch (const EDatabaseError&) {
    }
  }
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 1"), "Locked out");
}

// The server stops at once in the middle of the work: the Post fails with the driver's message, keeps its
// values, and what was posted before is there when the server is back.
TEST_P(DatabaseFailureTest, TheServerStoppingMidWayLosesNothingPostedBefore)
{
  if (GetParam() != TBackend::PostgreSQL) GTEST_SKIP() << "a server that stops";
  const char* Control = std::getenv("CORVANE_PG_CONTROL");
  const char* Dir = std::getenv("CORVANE_PG_DIR");
  // The test has to stop and restart the server itself, so it is skipped when the script or the
  // server's directory is not given.
  if (!Control || !Dir) GTEST_SKIP() << "the private server's control script is not known";
  for (bool InTransaction : {false, true}) {
    SCOPED_TRACE(InTransaction ? "in a transaction" : "autocommit");
    TTable* T = NewTable("customers");
    T->Open();
    if (InTransaction) T->Database()->StartTransaction();
    T->Append();
    T->FieldByName("CustNo")->SetAsInteger(InTransaction ? 61 : 60);
    T->FieldByName("Name")->SetAsString("Before the stop");
    // Name is unique and the first pass's row is still there, so the second pass needs a name of
    // its own.
    if (InTransaction) T->FieldByName("Name")->SetAsString("Before the stop 2");
    T->Post();
    // Committed before the server is stopped, so in both passes the row must be there after the
    // restart.
    if (InTransaction) T->Database()->Commit();
    T->Append();
    // Both passes can use 70, because this row never gets into the database.
    T->FieldByName("CustNo")->SetAsInteger(70);
    T->FieldByName("Name")->SetAsString("During the stop");
    ASSERT_EQ(UnixTools::Run({Control, "kill", Dir}), 0);
    try {
      T->Post();
      ADD_FAILURE() << "posted to a stopped server";
    } catch (const EDatabaseError& E) {
      EXPECT_FALSE(E.Message().empty());
    }
    EXPECT_EQ(T->State(), dsInsert);
    EXPECT_EQ(T->FieldByName("Name")->AsString(), "During the stop");
    ASSERT_EQ(UnixTools::Run({Control, "restart", Dir}), 0);
    T->Cancel();
    T->Close();
    // The old connection ended with the server. It is dropped so that the next Open makes a new
    // one.
    Session()->DropConnections();
    TTable* Again = NewTable("customers");
    Again->Open();
    EXPECT_TRUE(Again->Locate("CustNo", InTransaction ? 61 : 60, {}));
    // The row whose Post failed must not turn up after the restart.
    EXPECT_FALSE(Again->Locate("CustNo", 70, {}));
    Again->Close();
  }
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo >= 60 ORDER BY CustNo"),
            "Before the stop\nBefore the stop 2");
}

// An alias kept in the settings names the PostgreSQL server; without a password there the login box asks.
TEST_P(DatabaseFailureTest, AnAliasWithoutPasswordAsksForTheLogin)
{
  if (GetParam() != TBackend::PostgreSQL) GTEST_SKIP() << "a server's login";
  TRegistry Registry;
  // The entry gets a driver, server, port and database, but no user or password, so opening has to
  // ask.
  Registry.OpenKey(TestAliasesKey + "\\Shop", true);
  Registry.WriteString("Driver", "PostgreSQL Unicode");
  Registry.WriteString("SERVER NAME", "127.0.0.1");
  Registry.WriteString("PORT", PgPort());
  Registry.WriteString("DATABASE NAME", "postgres");
  Registry.CloseKey();
  // The answer is prepared before the Open that shows the login box: it fills in the user name and
  // closes the form with OK.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    static_cast<TEdit*>(Form.FindComponent("UserName"))->SetText("corvane");
  });
  auto* T = new TTable(Owner());
  T->SetDatabaseName("Shop");
  T->SetTableName("customers");
  T->Open();
  EXPECT_EQ(T->RecordCount(), 4);
  // One Open must ask once. The count is asserted because the next line reads the first question.
  ASSERT_EQ(NoHuman.Questions().size(), 1u);
  EXPECT_EQ(NoHuman.Questions()[0].Caption, "Database Login");
  EXPECT_TRUE(T->Database()->IsSQLBased());
  T->Close();
  // With the connection kept, the next Open could use it without a login, and the cancelled box
  // would not be tested.
  Session()->DropConnections();
  // Cancelled, the data set stays closed.
  NoHuman.AnswerForm(mrCancel);
  EXPECT_THROW(T->Open(), EDatabaseError);
  EXPECT_FALSE(T->Active());
  TStringList Names;
  Session()->GetAliasNames(&Names);
  // IndexOf gives -1 for a missing name, so 0 or more means that the alias is listed.
  EXPECT_GE(Names.IndexOf("Shop"), 0);
  // The settings outlive the test's objects, so the alias is removed by hand.
  Registry.DeleteKey(TestAliasesKey + "\\Shop");
}

// Both databases are listed although these tests each suit only one; the skip at the start of each
// test sorts them out.
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseFailureTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

}  // namespace
