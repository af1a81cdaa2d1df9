// Client data sets: filled by a provider over a table on both databases, edited in memory, through .cds
// files and the form's Data; what has no data, a damaged packet, a remote server, and saves that fail at
// each file operation.
#include "DbTesting.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/classes/FormText.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysSave.h"
#include "platform/rtl/SysStrings.h"

using namespace DbTesting;

namespace {

// Components pass rows along one path here: a provider turns a table into a data packet, a client
// opens on that packet and edits it in memory, and the packet then goes through a file, a
// component stream or a Variant into another client. Results are compared as text from Rows or as
// whole packets, byte for byte. Most components are made with Owner() as their owner, so the tests
// delete one by hand only where its removal is part of the case. Each TEST_P runs once for each
// database named at the end.
class ClientDataSetTest : public TDbFixture {
protected:
  TClientDataSet* NewClient() { return new TClientDataSet(Owner()); }
  // A client data set holding the customers, through a provider of the same owner.
  TClientDataSet* Customers()
  {
    // The client finds its provider by name when it opens, so both names must agree before Open.
    // No test calls this more than once, which keeps the name unique under the owner.
    auto* Provider = new TProvider(Owner());
    Provider->SetName("CustProvider");
    Provider->SetDataSet(NewTable("customers"));
    TClientDataSet* Client = NewClient();
    Client->SetProviderName("CustProvider");
    Client->Open();
    return Client;
  }
  String File(const char* Name)
  {
    // The scratch directory is worked out on first use and kept, so the files of one test lie side
    // by side and the same Name gives the same path again.
    if (FDir.empty()) FDir = ProgramPath(ScratchDir());
    return FDir + "\\" + Name;
  }
  String FDir;
};

// Walks the data set from the first row to the end and so leaves the cursor at Eof. It goes
// through First and Next, so an index or filter in force shapes the result. Fields are joined by
// bars and rows by line feeds, as in "2|Brandt\n3|Colin Ö".
String Rows(TDataSet* DS, std::initializer_list<const char*> Names)
{
  String Result;
  DS->First();
  while (!DS->Eof()) {
    String Line;
    for (const char* Name : Names) Line += (Line.empty() ? "" : "|") + DS->FieldByName(Name)->AsString();
    Result += (Result.empty() ? "" : "\n") + Line;
    DS->Next();
  }
  return Result;
}

// Binary mode keeps line ends as they are, so the result can be compared with a DataPacket byte
// for byte. A file that cannot be opened reads as an empty string, which then differs from the
// expected content.
String ReadFile(const String& Name)
{
  std::ifstream In(std::filesystem::path(Utf8ToWide(Name)), std::ios::binary);
  return String(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Gives the error text back as a value, so one comparison checks both that something was raised
// and what it says. An Action that succeeds gives "(nothing raised)"; an exception not derived
// from Exception passes through and fails the test.
String Message(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(nothing raised)";
}

TEST_P(ClientDataSetTest, AProviderGivesTheTableAndLeavesItAsItWas)
{
  TTable* Table = NewTable("customers");
  auto* Provider = new TProvider(Owner());
  Provider->SetDataSet(Table);
  // A data set the provider opened is closed again; an open one stays where it was.
  Integer Count = 0;
  // -1 asks for all rows, and Count receives how many were packed. The table is closed at this
  // point, so the provider has to open it itself.
  const String All = Provider->GetRecords(-1, Count);
  EXPECT_EQ(Count, 4);
  EXPECT_FALSE(Table->Active());
  Table->Open();
  // The cursor is put on customer 3 so that a provider that moved it and did not return would be
  // noticed below.
  Table->Locate("CustNo", 3, {});
  const String Two = Provider->GetRecords(2, Count);
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Table->FieldByName("CustNo")->AsInteger(), 3);
  EXPECT_EQ(ReadDataPacket(Two).Rows.size(), 2u);

  TClientDataSet* Client = NewClient();
  // This client has no provider: the packet alone is enough for Open.
  Client->SetDataPacket(All);
  Client->Open();
  EXPECT_EQ(LowerCase(Rows(Client, {"CustNo", "Name", "Country", "Balance"})),
            "1|adams|us|10.5\n2|brandt|de|0\n3|colin|fr|250.25\n4|zoë|de|7");
  // Customer 1 has a date in Since and customer 3 has none, so this pair shows that a packet keeps
  // null and value apart.
  Client->First();
  EXPECT_FALSE(Client->FieldByName("Since")->IsNull());
  Client->Locate("CustNo", 3, {});
  EXPECT_TRUE(Client->FieldByName("Since")->IsNull());
}

TEST_P(ClientDataSetTest, EditsLocateIndexAndFilterWorkInMemoryAndAreSaved)
{
  TClientDataSet* Client = Customers();
  EXPECT_EQ(Client->RecordCount(), 4);
  ASSERT_TRUE(Client->Locate("Name", String("colin"), {loCaseInsensitive}));
  // The bookmark is taken before the row is edited, another is appended and the first is deleted.
  // It must still lead to the same row afterwards, so it cannot be a plain row position.
  const TBookmarkStr Colin = Client->Bookmark();
  Client->Edit();
  Client->FieldByName("Name")->SetAsString("Colin Ö");
  Client->Post();
  Client->Append();
  Client->FieldByName("CustNo")->SetAsInteger(5);
  Client->FieldByName("Name")->SetAsString("Eve");
  Client->Post();
  Client->First();
  Client->Delete();  // Adams
  Client->SetBookmark(Colin);
  EXPECT_EQ(Client->FieldByName("Name")->AsString(), "Colin Ö");

  // Sorting is by Country first and by Name within a country: the null country, then Brandt and
  // Zoë under DE, then Colin Ö under FR.
  Client->SetIndexFieldNames("Country;Name");
  EXPECT_EQ(Rows(Client, {"Name"}), "Eve\nBrandt\nZoë\nColin Ö");  // Eve's country is null
  Client->SetFilter("Country = 'DE'");
  // The filter text has no effect until this switch is set. Switching it off again brings back all
  // four rows in the index order.
  Client->SetFiltered(true);
  EXPECT_EQ(Rows(Client, {"Name"}), "Brandt\nZoë");
  Client->SetFiltered(false);
  // The customers have no field Phone. The refused index must leave the earlier one in force, so
  // both the property and the row order are checked.
  EXPECT_THROW(Client->SetIndexFieldNames("Phone"), EDatabaseError);
  EXPECT_EQ(Client->IndexFieldNames(), "Country;Name");
  EXPECT_EQ(Rows(Client, {"Name"}), "Eve\nBrandt\nZoë\nColin Ö");

  // The file holds the rows as edited, in the order they were given; another client reads them.
  const String Name = File("customers.cds");
  // The index is still set while saving, yet the rows are expected by entry order, with Eve last.
  Client->SaveToFile(Name);
  TClientDataSet* Other = NewClient();
  Other->LoadFromFile(Name);
  // LoadFromFile opens the client itself; no call to Open is needed.
  EXPECT_TRUE(Other->Active());
  EXPECT_EQ(Rows(Other, {"CustNo", "Name"}), "2|Brandt\n3|Colin Ö\n4|Zoë\n5|Eve");
  // Closed and opened again, the edits are still there; a closed client saves what it holds.
  Client->Close();
  // The count alone cannot tell kept edits from a fresh fetch, since one row was deleted and one
  // added. Comparing the file saved from the closed client with the earlier one settles it.
  Client->Open();
  EXPECT_EQ(Client->RecordCount(), 4);
  Client->Close();
  Client->SaveToFile(File("closed.cds"));
  EXPECT_EQ(ReadFile(File("closed.cds")), ReadFile(Name));
}

TEST_P(ClientDataSetTest, DataIsStoredInTheFormAndComesBack)
{
  TClientDataSet* Client = Customers();
  Client->SetName("Clients");
  TMemoryStream Binary;
  Binary.WriteComponent(Client);
  // Writing leaves the stream at its end, so it must be rewound before each reading: here for the
  // conversion to text and again below for ReadComponent.
  Binary.SetPosition(0);
  TMemoryStream Text;
  ObjectBinaryToText(Binary, Text);
  const String FormText(static_cast<const char*>(Text.Memory()), std::size_t(Text.Size()));
  EXPECT_NE(FormText.find("  Data = {"), String::npos) << FormText;
  EXPECT_NE(FormText.find("  Active = True"), String::npos) << FormText;

  // Read into a client of another form.
  auto Read = std::make_unique<TClientDataSet>(nullptr);
  // Read has no owner and so no provider beside it. Its rows can only come from the stored Data,
  // and the stored Active opens it without a call to Open.
  Binary.SetPosition(0);
  Binary.ReadComponent(Read.get());
  EXPECT_EQ(Read->DataPacket(), Client->DataPacket());
  EXPECT_EQ(Rows(Read.get(), {"CustNo"}), "1\n2\n3\n4");

  // Data as a Variant byte array.
  TClientDataSet* Copy = NewClient();
  // SetData only hands over the packet, so unlike LoadFromFile it needs an Open after it.
  Copy->SetData(Client->Data());
  Copy->Open();
  EXPECT_EQ(Copy->RecordCount(), 4);
}

TEST_P(ClientDataSetTest, WhatCannotBeOpenedSaysWhyAndKeepsItsData)
{
  // The three refusals come in order: neither provider nor packet, a provider name that matches
  // nothing, and, once the name is cleared, a packet that cannot be read.
  TClientDataSet* Client = NewClient();
  EXPECT_EQ(Message([&] { Client->Open(); }), "Missing data provider or data packet");
  Client->SetProviderName("Nobody");
  EXPECT_EQ(Message([&] { Client->Open(); }), "Provider 'Nobody' not found");
  Client->SetProviderName("");

  // Data that is not our packet stays byte for byte.
  const String Foreign("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8);
  // Any bytes are accepted here and are examined only by Open. The length is given with the
  // literal because the bytes include zeros, at which a plain C string would end.
  Client->SetDataPacket(Foreign);
  EXPECT_EQ(Message([&] { Client->Open(); }), "Invalid data packet: <DATAPACKET> expected (line 1)");
  EXPECT_FALSE(Client->Active());
  EXPECT_EQ(Client->DataPacket(), Foreign);
  TMemoryStream Binary;
  // The client is closed and its bytes are unreadable to it, but writing and reading it as a
  // component must still carry them unchanged.
  Binary.WriteComponent(Client);
  Binary.SetPosition(0);
  TClientDataSet* Read = NewClient();
  Binary.ReadComponent(Read);
  EXPECT_EQ(Read->DataPacket(), Foreign);

  // A damaged file leaves an open client as it was.
  TClientDataSet* Good = Customers();
  const String Damaged = File("damaged.cds");
  {
    // The inner block destroys the stream, so the text is flushed and the file closed before
    // LoadFromFile reads it.
    std::ofstream Out(std::filesystem::path(Utf8ToWide(Damaged)), std::ios::binary);
    Out << "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>";
  }
  EXPECT_EQ(Message([&] { Good->LoadFromFile(Damaged); }), "Invalid data packet: </METADATA> expected (line 1)");
  EXPECT_TRUE(Good->Active());
  EXPECT_EQ(Good->RecordCount(), 4);
  EXPECT_THROW(Good->LoadFromFile(File("missing.cds")), Exception);
  EXPECT_EQ(Good->RecordCount(), 4);

  // A persistent field the packet lacks.
  TClientDataSet* Fields = NewClient();
  Fields->SetDataPacket(Good->DataPacket());
  // A field created before Open is persistent: Open must find its name among the packet's fields.
  // The failed Open still leaves the packet in place.
  auto* Phone = new TStringField(Owner());
  Phone->SetFieldName("Phone");
  Phone->SetDataSet(Fields);
  EXPECT_EQ(Message([&] { Fields->Open(); }), "Field 'Phone' not found");
  EXPECT_EQ(Fields->DataPacket(), Good->DataPacket());
}

// Damaged files, each with what it says: an open client stays open on its rows, and after a file whose packet
// is sound but does not fit the client's persistent fields, the client opens on other data as before.
TEST_P(ClientDataSetTest, DamagedFilesSayWhyAndLeaveTheClientAsItWas)
{
  // Head and Tail together form a sound packet without rows, and most cases spoil one thing in it,
  // so the message can be traced to that change. Field A is a signed 16-bit number, which is why
  // 40000 is a bad value where 1 is accepted.
  const String Head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i2\"/>"
                      "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
  const String Tail = "</ROWDATA></DATAPACKET>";
  const struct {
    String Text;
    const char* Message;
  } Cases[] = {
      {"", "Invalid data packet: <DATAPACKET> expected (line 1)"},
      {"PK\x03\x04 not a packet", "Invalid data packet: <DATAPACKET> expected (line 1)"},
      {Head, "Invalid data packet: </ROWDATA> expected (line 1)"},
      {StringReplace(Head, "2.0", "1.0", {}) + Tail, "Invalid data packet: version 1.0 is not 2.0 (line 1)"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE DATAPACKET [<!ENTITY e \"x\">]>" + Head + Tail,
       "Invalid data packet: a document type declaration (line 2)"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Head + Tail,
       "Invalid data packet: an encoding other than UTF-8 (line 1)"},
      {StringReplace(Head, "\"i2\"", "\"i9\"", {}) + Tail, "Invalid data packet: field A has an unknown type (line 1)"},
      {Head + "<ROW A=\"40000\"/>" + Tail, "Invalid data packet: field A has a bad value (line 1)"},
      {Head + "<ROW A=\"1\"/>\n<ROW A=\"x\"/>" + Tail, "Invalid data packet: field A has a bad value (line 2)"},
      {Head + "<ROW B=\"1\"/>" + Tail, "Invalid data packet: ROW names no field B (line 1)"},
      {Head + "<ROW A=\"1\" A=\"2\"/>" + Tail, "Invalid data packet: attribute A given twice (line 1)"},
      {Head + "<ROW S=\"&nbsp;\"/>" + Tail, "Invalid data packet: an unknown entity (line 1)"},
      {Head + "<ROW S=\"\xFF\"/>" + Tail, "Invalid data packet: a byte that is no character (line 1)"},
      {Head + "<ROW S=\"a<b\"/>" + Tail, "Invalid data packet: '<' in a value (line 1)"},
      {Head + Tail + "<more/>", "Invalid data packet: text after the packet (line 1)"},
  };
  TClientDataSet* Good = Customers();
  // Comparing whole packets after each case catches a changed value or a lost row that a record
  // count would miss.
  const String Before = Good->DataPacket();
  const String Damaged = File("damaged.cds");
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    {
      // The same file is used for all cases, so it is emptied each time; the tail of a longer case
      // would otherwise change the next one.
      std::ofstream Out(std::filesystem::path(Utf8ToWide(Damaged)), std::ios::binary | std::ios::trunc);
      Out << Case.Text;
    }
    EXPECT_EQ(Message([&] { Good->LoadFromFile(Damaged); }), Case.Message);
    EXPECT_TRUE(Good->Active());
    EXPECT_EQ(Good->DataPacket(), Before);
  }

  // A sound packet without the client's persistent field: the open fails, and nothing of that packet is
  // left to be taken by the next open.
  const String Sound = File("sound.cds");
  {
    std::ofstream Out(std::filesystem::path(Utf8ToWide(Sound)), std::ios::binary);
    Out << Head << "<ROW A=\"7\" S=\"seven\"/>" << Tail;
  }
  TClientDataSet* Fields = NewClient();
  auto* Phone = new TStringField(Owner());
  Phone->SetFieldName("Phone");
  Phone->SetDataSet(Fields);
  // This client was closed before the load and has to be closed after it, although the file itself
  // could be read.
  EXPECT_EQ(Message([&] { Fields->LoadFromFile(Sound); }), "Field 'Phone' not found");
  EXPECT_FALSE(Fields->Active());
  // Removing the field takes away the reason for the refusal, so the next Open can succeed. Had
  // the row with "seven" been left behind, the count would be 1 and not 4.
  delete Phone;
  Fields->SetDataPacket(Before);
  Fields->Open();
  EXPECT_EQ(Fields->RecordCount(), 4);
  EXPECT_EQ(Fields->DataPacket(), Before);
}

TEST_P(ClientDataSetTest, RemoteServersAreRefused)
{
  auto* Server = new TRemoteServer(Owner());
  Server->SetName("Server1");
  Server->SetServerName("Shop.Server");
  // The message starts with the component's own name, so SetName is needed for the expected text.
  EXPECT_EQ(Message([&] { Server->SetConnected(true); }),
            "Server1: remote application servers (DCOM) are not supported");
  EXPECT_FALSE(Server->Connected());
  TClientDataSet* Client = NewClient();
  Client->SetRemoteServer(Server);
  Client->SetDataPacket(Customers()->DataPacket());
  // The client holds a usable packet, yet the server is tried first and its refusal ends the Open.
  EXPECT_EQ(Message([&] { Client->Open(); }), "Server1: remote application servers (DCOM) are not supported");
  // Deleting the server must clear the client's reference to it; otherwise the pointer would
  // dangle. With the reference gone, the same client opens on the packet it already holds.
  delete Server;
  EXPECT_EQ(Client->RemoteServer(), nullptr);
  Client->Open();
  EXPECT_EQ(Client->RecordCount(), 4);
}

// A save that fails at any of its file operations leaves the old file whole and raises.
TEST_P(ClientDataSetTest, ASaveFailingAtEachFileOperationLeavesTheOldFile)
{
  // Puts itself in place of the file operations used by saves and hands them back when destroyed,
  // so a fault cannot outlast its round. The calls are counted across all kinds of operation, and
  // the one numbered FailAt reports failure while the rest do the real work.
  struct TFailing : TSaveFileOps {
    explicit TFailing(int N) : FailAt(N) { Previous = SetSaveFileOps(this); }
    ~TFailing() override { SetSaveFileOps(Previous); }
    // Count equals FailAt just once, so whatever a save does to clean up after the failure
    // succeeds.
    bool Fails() { return ++Count == FailAt; }
    THandle CreateNew(const String& F) override { return Fails() ? INVALID_FILE_HANDLE : TSaveFileOps::CreateNew(F); }
    bool Write(THandle H, const void* B, Integer C) override { return !Fails() && TSaveFileOps::Write(H, B, C); }
    bool Flush(THandle H) override { return !Fails() && TSaveFileOps::Flush(H); }
    bool Close(THandle H) override
    {
      // The handle is really closed even when failure is reported. Skipping the close would leak
      // it and could keep the file from being renamed or removed.
      const bool Closed = TSaveFileOps::Close(H);
      return !Fails() && Closed;
    }
    bool Rename(const String& O, const String& N) override { return !Fails() && TSaveFileOps::Rename(O, N); }
    bool Remove(const String& F) override { return !Fails() && TSaveFileOps::Remove(F); }
    int FailAt, Count = 0;
    TSaveFileOps* Previous;
  };
  TClientDataSet* Client = Customers();
  const String Name = File("faults.cds");
  {
    // The old content is a short text that no packet equals, so the check in the loop can tell
    // which of the two files is in place.
    std::ofstream Out(std::filesystem::path(Utf8ToWide(Name)), std::ios::binary);
    Out << "old";
  }
  Client->Edit();
  Client->FieldByName("Name")->SetAsString("New");
  Client->Post();
  int Operations = 0;
  // The loop has no fixed end: it moves the fault one operation further until a save meets none.
  // If a save took five operations, round 6 would be the first not to raise, and Operations would
  // be 5.
  for (int FailAt = 1;; ++FailAt) {
    // Made anew in each round, so the count starts at zero and the previous operations are
    // restored before the next object takes over.
    TFailing Ops(FailAt);
    bool Raised = false;
    try {
      Client->SaveToFile(Name);
    } catch (const Exception&) {
      Raised = true;
    }
    if (!Raised) {
      Operations = Ops.Count;
      break;
    }
    // Only the last step (removing the old file) may fail with the new one in place.
    const String Now = ReadFile(Name);
    EXPECT_TRUE(Now == "old" || Now == Client->DataPacket()) << "failing operation " << FailAt;
    // A failure after the new file took its place leaves the packet there, so the old text is put
    // back to give the next round the same start.
    if (Now != "old") {
      std::ofstream Out(std::filesystem::path(Utf8ToWide(Name)), std::ios::binary);
      Out << "old";
    }
  }
  // Guards against a loop that ended too soon, such as a save that bypassed the replaced
  // operations.
  EXPECT_GE(Operations, 4);
  EXPECT_EQ(ReadFile(Name), Client->DataPacket());
}

// Every field type with NULL, empty and extreme values, and a 10 MB blob, through a file and the form's
// Data, read back by fields of their type.
TEST_P(ClientDataSetTest, EveryFieldTypeThroughFilesAndData)
{
  String Blob(10 * 1024 * 1024, '\0');
  // The fixed seed gives the same bytes on every run. Random bytes include zeros and values that
  // are not valid text, which the packet has to carry all the same.
  std::mt19937 Random(7);
  for (char& C : Blob) C = char(Random());
  TDataPacket Packet;
  // Values in Rows are matched to these 18 fields by position, so a field added here needs a value
  // at the same place in each row.
  Packet.Fields = {{"S", ftString, 20}, {"I", ftInteger},  {"SI", ftSmallint}, {"W", ftWord},     {"L", ftLargeint},
                   {"B", ftBoolean},    {"F", ftFloat},     {"C", ftCurrency},  {"N", ftBCD, 4, 18}, {"D", ftDate},
                   {"T", ftTime},       {"DT", ftDateTime}, {"Y", ftBytes, 4},  {"VY", ftVarBytes, 8}, {"Bl", ftBlob},
                   {"M", ftMemo},       {"G", ftGraphic},   {"A", ftAutoInc}};
  // Day zero of a TDateTime is 1899-12-30, so this date is a negative number, with a time of day
  // added.
  const TDateTime When = EncodeDate(1, 1, 1) + EncodeTime(23, 59, 59, 999);
  // The first row holds mostly extremes, the second empty or small values and the third only
  // nulls. Currency values are given as raw counts of ten-thousandths, so 123456789 stands for
  // 12345.6789 and no double rounds them on the way.
  Packet.Rows = {
      {String("Zoë 東京"), int(INT32_MIN), -32768, 65535, static_cast<long long>(INT64_MAX), true, 1e308,
       Currency::FromRaw(INT64_MIN), Currency::FromRaw(123456789), VarFromDateTime(EncodeDate(9999, 12, 31)),
       VarFromDateTime(EncodeTime(23, 59, 59, 999)), VarFromDateTime(When), String("\0\1\2\3", 4), String("ab"),
       Blob, String("memo\r\nline"), String("BM"), 1},
      {String(""), 0, 0, 0, 0LL, false, -0.5, Currency::FromRaw(1), Currency::FromRaw(-1),
       VarFromDateTime(EncodeDate(1899, 12, 30)), VarFromDateTime(0.0), VarFromDateTime(EncodeDate(2026, 12, 13)),
       String("\0\0\0\0", 4), String(""), String(""), String(""), String(""), 2},
      std::vector<Variant>(18, Null()),
  };
  TClientDataSet* Client = NewClient();
  Client->SetDataPacket(WriteDataPacket(Packet));
  Client->Open();
  const String Name = File("types.cds");
  Client->SaveToFile(Name);
  TClientDataSet* FromFile = NewClient();
  FromFile->LoadFromFile(Name);
  TClientDataSet* FromData = NewClient();
  // FromData is fed from FromFile and not from Client, so its values have been through the file as
  // well as the Variant.
  FromData->SetData(FromFile->Data());
  FromData->Open();
  for (TClientDataSet* DS : {FromFile, FromData}) {
    // Fatal on purpose, as the steps below move on to the second and third rows.
    ASSERT_EQ(DS->RecordCount(), 3);
    DS->First();
    EXPECT_EQ(DS->FieldByName("S")->AsString(), "Zoë 東京");
    EXPECT_EQ(DS->FieldByName("I")->AsInteger(), INT32_MIN);
    EXPECT_EQ(DS->FieldByName("W")->AsInteger(), 65535);
    EXPECT_EQ(DS->FieldByName("L")->AsString(), "9223372036854775807");
    EXPECT_EQ(DS->FieldByName("F")->AsFloat(), 1e308);
    EXPECT_EQ(static_cast<Currency>(DS->FieldByName("C")->Value()).Value, INT64_MIN);
    EXPECT_EQ(DS->FieldByName("N")->AsCurrency().Value, 123456789);
    EXPECT_EQ(DS->FieldByName("DT")->AsDateTime(), When);
    EXPECT_EQ(DS->FieldByName("Y")->Value().operator String(), String("\0\1\2\3", 4));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two blobs of 10 MB.
    EXPECT_TRUE(DS->FieldByName("Bl")->Value().operator String() == Blob);
    EXPECT_TRUE(DS->FieldByName("Bl")->InheritsFrom(TBlobField::StaticClass()));
    EXPECT_TRUE(DS->FieldByName("G")->InheritsFrom(TGraphicField::StaticClass()));
    DS->Next();
    // An empty string and an empty blob must come back as values and not turn into null.
    EXPECT_FALSE(DS->FieldByName("S")->IsNull());
    EXPECT_EQ(DS->FieldByName("S")->AsString(), "");
    EXPECT_FALSE(DS->FieldByName("Bl")->IsNull());
    DS->Next();
    for (Integer I = 0; I < DS->FieldCount(); ++I)
      EXPECT_TRUE(DS->Fields()->Fields(I)->IsNull()) << DS->Fields()->Fields(I)->FieldName();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientDataSetTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

}  // namespace
