// Data sets on both databases: each step's state, fields, and the rows as the database's own shell reads
// them back.
#include "DbTesting.h"

#include "platform/rtl/SysDates.h"

using namespace DbTesting;

namespace {

class DataSetTest : public TDbFixture {};

// The rows of a data set from its first, each "f1|f2|..." of the fields named.
String Rows(TDataSet* DS, std::initializer_list<const char*> Names)
{
  String Result;
  TBookmarkStr Here = DS->Bookmark();
  DS->First();
  while (!DS->Eof()) {
    String Line;
    for (const char* Name : Names) Line += (Line.empty() ? "" : "|") + DS->FieldByName(Name)->AsString();
    Result += (Result.empty() ? "" : "\n") + Line;
    DS->Next();
  }
  if (!Here.empty() && DS->BookmarkValid(Here)) DS->SetBookmark(Here);
  return Result;
}

TEST_P(DataSetTest, BrowsingMovesThroughTheRowsInKeyOrder)
{
  TTable* T = NewTable("customers");
  T->Open();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_TRUE(T->Bof());
  EXPECT_EQ(T->FieldCount(), 5);
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 1);
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");
  EXPECT_TRUE(dynamic_cast<TIntegerField*>(T->FieldByName("CustNo")));
  EXPECT_TRUE(dynamic_cast<TStringField*>(T->FieldByName("Name")));
  EXPECT_TRUE(dynamic_cast<TDateField*>(T->FieldByName("Since")));
  EXPECT_DOUBLE_EQ(T->FieldByName("Balance")->AsFloat(), 10.5);
  EXPECT_EQ(T->RecordCount(), 4);
  T->Next();
  T->Next();
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Colin");
  EXPECT_TRUE(T->FieldByName("Since")->IsNull());
  EXPECT_EQ(T->RecNo(), 3);
  T->Prior();
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Brandt");
  T->Last();
  EXPECT_TRUE(T->Eof());
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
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
  T->Next();
  T->Edit();
  EXPECT_EQ(T->State(), dsEdit);
  T->FieldByName("Name")->SetAsString("Brandt & Söhne");
  T->FieldByName("Balance")->SetAsFloat(99.75);
  EXPECT_TRUE(T->Modified());
  T->Post();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Brandt & Söhne");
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
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 11);
  T->Append();
  T->FieldByName("Name")->SetAsString("Never");
  T->Cancel();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(Shop().Shell("SELECT CustNo, Name FROM customers WHERE CustNo >= 10 ORDER BY CustNo"), "10|Dupont\n11|Egger");
  EXPECT_EQ(Shop().Shell("SELECT count(*) FROM customers WHERE Name = 'Never'"), "0");

  // Delete takes the current row away; the next becomes current.
  ASSERT_TRUE(T->Locate("CustNo", 3, {}));
  T->Delete();
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 4);
  EXPECT_EQ(Shop().Shell("SELECT count(*) FROM customers WHERE CustNo = 3"), "0");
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
  EXPECT_EQ(T->FieldByName("OrderNo")->AsInteger(), 4);
  EXPECT_EQ(Shop().Shell("SELECT OrderNo, Item FROM orders WHERE CustNo = 2"), "4|Shelf");
  // The row just inserted is written to again by its key.
  T->Edit();
  T->FieldByName("Qty")->SetAsInteger(3);
  T->Post();
  EXPECT_EQ(Shop().Shell("SELECT Qty FROM orders WHERE OrderNo = 4"), "3");
}

TEST_P(DataSetTest, LocateLookupFindKeyAndBookmarks)
{
  TTable* T = NewTable("customers");
  T->Open();
  EXPECT_TRUE(T->Locate("Name", String("colin"), {loCaseInsensitive}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
  EXPECT_FALSE(T->Locate("Name", String("colin"), {}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);  // a failed Locate stays
  EXPECT_TRUE(T->Locate("Name", String("Br"), {loPartialKey}));
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 2);
  EXPECT_TRUE(T->Locate("Country;Balance", VarArrayOf({String("DE"), 7}), {}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  EXPECT_TRUE(T->Locate("CustNo", String("1"), {}));  // a key's text against an integer field
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");
  EXPECT_EQ(VarToStr(T->Lookup("CustNo", 3, "Name")), "Colin");
  EXPECT_TRUE(VarIsNull(T->Lookup("CustNo", 99, "Name")));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Adams");  // Lookup does not move

  EXPECT_TRUE(T->FindKey({4}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  EXPECT_FALSE(T->FindKey({9}));
  EXPECT_EQ(T->FieldByName("Name")->AsString(), "Zoë");
  T->FindNearest({3});
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);

  TBookmarkStr Mark = T->Bookmark();
  T->First();
  T->SetBookmark(Mark);
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
  // A bookmark of another data set, or any other text, is refused.
  TTable* Other = NewTable("customers");
  Other->Open();
  EXPECT_THROW(Other->SetBookmark(Mark), EDatabaseError);
  EXPECT_THROW(T->SetBookmark("rubbish"), EDatabaseError);
  EXPECT_EQ(T->FieldByName("CustNo")->AsInteger(), 3);
}

TEST_P(DataSetTest, FiltersShowOnlyTheRowsThatPass)
{
  TTable* T = NewTable("customers");
  T->SetFilter("Country = 'DE' and Balance >= 0");
  T->SetFiltered(true);
  T->Open();
  EXPECT_EQ(Rows(T, {"Name"}), "Brandt\nZoë");
  T->SetFilter("Name = 'C*'");
  EXPECT_EQ(Rows(T, {"Name"}), "Colin");
  T->SetFiltered(false);
  EXPECT_EQ(T->RecordCount(), 4);
  T->SetFiltered(true);
  EXPECT_THROW(T->SetFilter("Nome = 1"), EDatabaseError);
  EXPECT_EQ(T->Filter(), "Name = 'C*'");  // a bad filter leaves the one that was
  // A row edited out of the filter leaves the view.
  T->First();
  T->Edit();
  T->FieldByName("Name")->SetAsString("Xavier");
  T->Post();
  EXPECT_EQ(T->RecordCount(), 0);
  EXPECT_TRUE(T->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

}  // namespace
