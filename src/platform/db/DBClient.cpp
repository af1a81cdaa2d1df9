// Client data sets, providers and remote servers.
#include "platform/db/DBClient.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Streams.h"
#include "platform/db/DBDetail.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysSave.h"
#include "platform/rtl/SysStrings.h"

namespace {
// Keeps a table's rows in memory and carries them in and out as a byte packet that can be held,
// streamed, saved or taken from another data set. Opening parses the packet into stored rows and
// builds a display order over them; fetching hands rows out in that order and notes which row id
// stands for which stored row, so that posts and deletes find their way back. Closing writes
// changed rows into packet bytes for the next open to start from. The provider walks some other
// data set to build such a packet, and the remote server component stores its settings and raises
// on connecting.
const char* const SNoDataProvider = "Missing data provider or data packet";
const char* const SNoRemoteServers = "%s: remote application servers (DCOM) are not supported";
const char* const SProviderNotFound = "Provider '%s' not found";
}  // namespace

Variant BytesToVariant(const String& Bytes)
{
  // The upper bound is inclusive, so 5 bytes give an array with bounds 0 to 4.
  Variant Array = VarArrayCreate({0, Integer(Bytes.size()) - 1}, varByte);
  for (std::size_t I = 0; I < Bytes.size(); ++I) VarArrayPut(Array, Byte(Bytes[I]), {Integer(I)});
  return Array;
}

String VariantToBytes(const Variant& Value)
{
  if (VarIsEmpty(Value) || VarIsNull(Value)) return String();
  // A string is taken as the packet bytes themselves, so callers may pass either form.
  if (VarIsStr(Value)) return String(Value);
  const Integer Low = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1);
  String Bytes;
  // The array's own bounds are used, not an assumed 0. An array with bounds 0 to -1 has length 0,
  // and the clamp keeps a negative length from becoming a huge size_t.
  Bytes.reserve(std::size_t(std::max(0, High - Low + 1)));
  for (Integer I = Low; I <= High; ++I) Bytes += char(static_cast<unsigned char>(VarArrayGet(Value, I)));
  return Bytes;
}

// ---------------------------------------------------------------------------------------------------
// TClientDataSet

CORVANE_PUBLISHED(TClientDataSet, C)
{
  C.Property("Active", &TClientDataSet::Active, &TClientDataSet::SetActive).Default(false);
  C.Property("AutoCalcFields", &TClientDataSet::AutoCalcFields, &TClientDataSet::SetAutoCalcFields).Default(true);
  C.Property("Filter", &TClientDataSet::Filter, &TClientDataSet::SetFilter);
  C.Property("Filtered", &TClientDataSet::Filtered, &TClientDataSet::SetFiltered).Default(false);
  C.Property("FilterOptions", &TClientDataSet::FilterOptions, &TClientDataSet::SetFilterOptions)
      .Default(TFilterOptions{});
  C.Property("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames);
  C.Property("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName);
  C.Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
  // Events name the field itself for both reading and writing, so assigning a handler runs no
  // setter code.
  C.Property("AfterCancel", &TClientDataSet::FAfterCancel, &TClientDataSet::FAfterCancel);
  C.Property("AfterClose", &TClientDataSet::FAfterClose, &TClientDataSet::FAfterClose);
  C.Property("AfterDelete", &TClientDataSet::FAfterDelete, &TClientDataSet::FAfterDelete);
  C.Property("AfterEdit", &TClientDataSet::FAfterEdit, &TClientDataSet::FAfterEdit);
  C.Property("AfterInsert", &TClientDataSet::FAfterInsert, &TClientDataSet::FAfterInsert);
  C.Property("AfterOpen", &TClientDataSet::FAfterOpen, &TClientDataSet::FAfterOpen);
  C.Property("AfterPost", &TClientDataSet::FAfterPost, &TClientDataSet::FAfterPost);
  C.Property("AfterScroll", &TClientDataSet::FAfterScroll, &TClientDataSet::FAfterScroll);
  C.Property("BeforeCancel", &TClientDataSet::FBeforeCancel, &TClientDataSet::FBeforeCancel);
  C.Property("BeforeClose", &TClientDataSet::FBeforeClose, &TClientDataSet::FBeforeClose);
  C.Property("BeforeDelete", &TClientDataSet::FBeforeDelete, &TClientDataSet::FBeforeDelete);
  C.Property("BeforeEdit", &TClientDataSet::FBeforeEdit, &TClientDataSet::FBeforeEdit);
  C.Property("BeforeInsert", &TClientDataSet::FBeforeInsert, &TClientDataSet::FBeforeInsert);
  C.Property("BeforeOpen", &TClientDataSet::FBeforeOpen, &TClientDataSet::FBeforeOpen);
  C.Property("BeforePost", &TClientDataSet::FBeforePost, &TClientDataSet::FBeforePost);
  C.Property("BeforeScroll", &TClientDataSet::FBeforeScroll, &TClientDataSet::FBeforeScroll);
  C.Property("OnCalcFields", &TClientDataSet::FOnCalcFields, &TClientDataSet::FOnCalcFields);
  C.Property("OnDeleteError", &TClientDataSet::FOnDeleteError, &TClientDataSet::FOnDeleteError);
  C.Property("OnEditError", &TClientDataSet::FOnEditError, &TClientDataSet::FOnEditError);
  C.Property("OnFilterRecord", &TClientDataSet::FOnFilterRecord, &TClientDataSet::FOnFilterRecord);
  C.Property("OnNewRecord", &TClientDataSet::FOnNewRecord, &TClientDataSet::FOnNewRecord);
  C.Property("OnPostError", &TClientDataSet::FOnPostError, &TClientDataSet::FOnPostError);
}

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet()
{
  Destroying();
  try {
    // Closing has to happen in this body: once it ends, virtual calls no longer reach this class's
    // InternalClose. An exception leaving a destructor would end the program, so whatever Close
    // raises is dropped.
    Close();
  } catch (...) {
  }
}

void TClientDataSet::DefineProperties(TFiler* Filer)
{
  TDataSet::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream& Stream) {
        // The packet is whatever lies between the current position and the end of the stream; no
        // length is stored with it.
        String Bytes(std::size_t(Stream.Size() - Stream.Position()), '\0');
        if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
        // Kept unparsed. InternalOpen is where these bytes are read as a packet.
        FData = std::move(Bytes);
      },
      [this](TStream& Stream) {
        // Going through DataPacket means an open data set streams its rows as they are now, not
        // the bytes it was opened on.
        const String Bytes = DataPacket();
        if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
      },
      HasData());
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
  TDataSet::Notification(AComponent, Operation);
  // Relies on the FreeNotification made in SetRemoteServer; without it the pointer would outlive a
  // server that is freed first.
  if (Operation == opRemove && AComponent == FRemoteServer) FRemoteServer = nullptr;
}

void TClientDataSet::SetProviderName(const String& Value)
{
  if (Value == FProviderName) return;
  // Comes after the equality test, so assigning the same name to an open data set is accepted.
  CheckInactive();
  FProviderName = Value;
}

void TClientDataSet::SetRemoteServer(TRemoteServer* Value)
{
  if (Value == FRemoteServer) return;
  CheckInactive();
  // The registration moves with the pointer: taken off the old server before the new one is stored
  // and registered.
  if (FRemoteServer) FRemoteServer->RemoveFreeNotification(this);
  FRemoteServer = Value;
  if (Value) Value->FreeNotification(this);
}

void TClientDataSet::SetIndexFieldNames(const String& Value)
{
  if (Value == FIndexFieldNames) return;
  const String Old = FIndexFieldNames;
  FIndexFieldNames = Value;
  // While closed the text is stored unchecked; an unknown field name comes to light in SortRows at
  // the next open.
  if (!Active()) return;
  try {
    Requery();
  } catch (...) {
    // If the requery raises, the old value goes back and the rows are fetched again under it, so
    // property and shown order agree before the error reaches the caller.
    FIndexFieldNames = Old;
    Requery();
    throw;
  }
}

String TClientDataSet::DataPacket()
{
  if (!Active()) return FData;
  // CurrentPacket reads FStore alone, and an edited row gets there through InternalPost, so an
  // edit in progress must be settled first.
  CheckBrowseMode();
  return WriteDataPacket(CurrentPacket());
}

void TClientDataSet::SetDataPacket(const String& Value)
{
  if (!Active()) {
    FData = Value;
    return;
  }
  ReadDataPacket(Value);  // checked before the open data set lets its rows go
  // Close must precede the assignment: when rows were changed, InternalClose writes them into
  // FData and would overwrite the new bytes.
  Close();
  FData = Value;
  Open();
}

Variant TClientDataSet::Data()
{
  const String Bytes = DataPacket();
  // No packet is told apart from an array: it comes back as an Empty Variant.
  return Bytes.empty() ? Variant() : BytesToVariant(Bytes);
}

void TClientDataSet::SetData(const Variant& Value) { SetDataPacket(VariantToBytes(Value)); }

void TClientDataSet::LoadFromFile(const String& FileName)
{
  String Bytes;
  {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    // A block at a time into reserved room: sizing the string first would write all of a large file's
    // room once more, and touch its fresh pages on a pass of its own.
    const Int64 Size = Stream.Size();
    Bytes.reserve(std::size_t(Size));
    constexpr Int64 BlockSize = 256 * 1024;
    const auto Block = std::make_unique<char[]>(std::size_t(std::min(Size, BlockSize)) + 1);
    // With 256 KB blocks a file of 600000 bytes is read as 262144, 262144 and 75712 bytes. An
    // empty file skips the loop.
    for (Int64 Left = Size; Left > 0;) {
      const Integer N = Integer(std::min(Left, BlockSize));
      Stream.ReadBuffer(Block.get(), N);
      Bytes.append(Block.get(), std::size_t(N));
      Left -= N;
    }
  }
  // Parsed while the old rows are still open, so a file that fails here changes nothing.
  TDataPacket Packet = ReadDataPacket(Bytes);
  Close();
  FData = std::move(Bytes);
  // Set after Close, together with the matching FData, so InternalOpen can take the parsed rows
  // and skip a second parse.
  FLoaded = std::move(Packet);
  try {
    Open();
  } catch (...) {
    // Open may fail before InternalOpen has taken the packet. Left in place, it would be used by
    // some later open whose FData may be different.
    FLoaded.reset();
    throw;
  }
  FLoaded.reset();
}

void TClientDataSet::SaveToFile(const String& FileName)
{
  const String Bytes = DataPacket();
  // Checked before the save object exists, so having no data does not touch the target file.
  if (Bytes.empty()) DatabaseError(SNoDataProvider);
  TFileSave Save(FileName);
  Save.Write(Bytes.data(), Integer(Bytes.size()));
  Save.Commit();
}

TDataPacket TClientDataSet::CurrentPacket() const
{
  TDataPacket Packet;
  // Rows go out in stored order, not in the order of IndexFieldNames, so sorting the view does not
  // reorder saved data. Deleted slots are left out because they hold no values.
  Packet.Fields = FPacketFields;
  Packet.Rows.reserve(FStore.size());
  for (std::size_t I = 0; I < FStore.size(); ++I)
    if (!FDeleted[I]) Packet.Rows.push_back(FStore[I]);
  return Packet;
}

void TClientDataSet::InternalOpen()
{
  // Does not return: with a RemoteServer set the open fails even if FData holds a packet.
  if (FRemoteServer) FRemoteServer->NotSupported();
  // The provider's packet becomes the data; a packet held already is read where it is, not copied.
  String Bytes;
  // Data already held wins; the provider is asked only when there is none.
  if (FData.empty() && !FProviderName.empty()) {
    TProvider* Provider = nullptr;
    if (Owner())
      if (TComponent* Found = Owner()->FindComponent(FProviderName)) Provider = dynamic_cast<TProvider*>(Found);
    // The name is looked up among the components of the same owner. A missing owner, an unknown
    // name and a component that is no TProvider all end here.
    if (!Provider) DatabaseErrorFmt(SProviderNotFound, {FProviderName});
    Integer Count = 0;
    Bytes = Provider->GetRecords(-1, Count);
  }
  if (FData.empty() && Bytes.empty()) DatabaseError(SNoDataProvider);
  TDataPacket Packet = FLoaded ? std::move(*FLoaded) : ReadDataPacket(FData.empty() ? Bytes : FData);
  // Moving out of the optional leaves it engaged with an emptied packet, which the next open would
  // take for real data.
  FLoaded.reset();
  FieldDefs()->Clear();
  for (const TPacketField& Field : Packet.Fields) {
    FieldDefs()->Add(Field.Name, Field.DataType, Field.Size, Field.Required);
    // The definition just added is the last one, hence Count - 1.
    if (Field.DataType == ftBCD) FieldDefs()->Items(FieldDefs()->Count() - 1)->SetPrecision(Field.Precision);
  }
  FPacketFields = std::move(Packet.Fields);
  FStore = std::move(Packet.Rows);
  FDeleted.assign(FStore.size(), false);
  // Stored only after the parse succeeded. From then on a close and reopen uses these bytes and
  // does not ask the provider again.
  if (FData.empty()) FData = std::move(Bytes);
  SortRows();
}

// Rebuilds the display order and starts fetching from the top. The id list is dropped too, because
// FetchRow fills it again as the rows are handed out. Without index fields the rows keep their
// stored order.
void TClientDataSet::SortRows()
{
  FOrder.resize(FStore.size());
  std::iota(FOrder.begin(), FOrder.end(), std::size_t(0));
  FNext = 0;
  FStoreRowOfId.clear();
  FStoreRowOfId.reserve(FStore.size());
  FFirstRowId = 0;
  if (FIndexFieldNames.empty()) return;
  std::vector<std::size_t> Keys;
  // The <= lets a trailing ';' produce one last empty piece, which is skipped. "Name;Id" yields
  // Name with Start moving to 5, then Id with Start moving to 8, past the size of 7.
  for (std::size_t Start = 0; Start <= FIndexFieldNames.size();) {
    std::size_t End = FIndexFieldNames.find(';', Start);
    if (End == String::npos) End = FIndexFieldNames.size();
    const String Trimmed = Trim(FIndexFieldNames.substr(Start, End - Start));
    Start = End + 1;
    if (Trimmed.empty()) continue;
    auto At = std::find_if(FPacketFields.begin(), FPacketFields.end(),
                           [&](const TPacketField& F) { return SameText(F.Name, Trimmed); });
    if (At == FPacketFields.end()) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Trimmed});
    Keys.push_back(std::size_t(At - FPacketFields.begin()));
  }
  // Nulls first, as an index orders them.
  std::stable_sort(FOrder.begin(), FOrder.end(), [&](std::size_t A, std::size_t B) {
    // Keys are compared in the order listed, a later one deciding only ties. By "Name;Id" the rows
    // (Ann, 2), (null, 5), (Ann, 1) come out as (null, 5), (Ann, 1), (Ann, 2). Rows equal in every
    // key keep their stored order, as the sort is stable.
    for (std::size_t K : Keys) {
      const Variant &X = FStore[A][K], &Y = FStore[B][K];
      const bool NullX = VarIsNull(X), NullY = VarIsNull(Y);
      if (NullX || NullY) {
        // Exactly one side is null here, and A goes first when it is that side. Two nulls tie and
        // the next key decides.
        if (NullX != NullY) return NullX;
        continue;
      }
      if (VarCompare(X, Y, opCmpLT)) return true;
      if (VarCompare(Y, X, opCmpLT)) return false;
    }
    return false;
  });
}

void TClientDataSet::InternalClose()
{
  // The rows as they are now become the data a later open starts from; unchanged, the bytes stay as given.
  if (FChanged) FData = WriteDataPacket(CurrentPacket());
  // Cleared only once the rows are in FData, and that must happen before the containers below are
  // emptied, since CurrentPacket reads them.
  FChanged = false;
  FPacketFields.clear();
  FStore.clear();
  FDeleted.clear();
  FOrder.clear();
  FStoreRowOfId.clear();
}

// Orders the stored rows again; neither the provider nor FData is read.
void TClientDataSet::InternalRefresh() { SortRows(); }

// The list covers a run of consecutive ids: starting at 10 with 3 entries it answers for 10 to 12,
// and other ids give NoStoreRow.
std::size_t TClientDataSet::StoreRowOf(Integer Id) const
{
  if (FStoreRowOfId.empty() || Id < FFirstRowId) return NoStoreRow;
  const auto K = std::size_t(Id - FFirstRowId);
  return K < FStoreRowOfId.size() ? FStoreRowOfId[K] : NoStoreRow;
}

// Grows the list at whichever end is needed and fills gaps with NoStoreRow. With ids 10 to 12
// held, id 8 puts two entries in front and makes 8 the first; id 15 then has K = 7 and extends the
// list to 8 entries.
void TClientDataSet::SetStoreRowOf(Integer Id, std::size_t Row)
{
  if (FStoreRowOfId.empty()) FFirstRowId = Id;
  if (Id < FFirstRowId) {
    FStoreRowOfId.insert(FStoreRowOfId.begin(), std::size_t(FFirstRowId - Id), NoStoreRow);
    FFirstRowId = Id;
  }
  const auto K = std::size_t(Id - FFirstRowId);
  if (K >= FStoreRowOfId.size()) FStoreRowOfId.resize(K + 1, NoStoreRow);
  FStoreRowOfId[K] = Row;
}

bool TClientDataSet::FetchRow(std::span<Variant> Values)
{
  while (FNext < FOrder.size() && FDeleted[FOrder[FNext]]) ++FNext;
  if (FNext >= FOrder.size()) return false;
  const std::size_t Row = FOrder[FNext++];
  // Values needs room for at least the packet's fields; entries beyond them are left as they are.
  std::copy(FStore[Row].begin(), FStore[Row].end(), Values.begin());
  // The data set numbers the row it is about to keep with FNextRowId.
  SetStoreRowOf(FNextRowId, Row);
  return true;
}

void TClientDataSet::InternalPost(TRow& Row, bool Inserting)
{
  // The packet's fields come first in Row.Values; what follows them is not stored.
  std::vector<Variant> Values(Row.Values.begin(), Row.Values.begin() + std::ptrdiff_t(FPacketFields.size()));
  FChanged = true;
  const std::size_t Found = StoreRowOf(Row.Id);
  if (Inserting || Found == NoStoreRow) {
    // The new row joins FStore but not FOrder, so a fetch still under way does not hand it out a
    // second time. The next SortRows takes it in.
    FStore.push_back(std::move(Values));
    FDeleted.push_back(false);
    SetStoreRowOf(Row.Id, FStore.size() - 1);
  } else {
    // An edited row keeps its slot, and its place in FOrder until the rows are sorted again.
    FStore[Found] = std::move(Values);
  }
}

void TClientDataSet::InternalDelete(TRow& Row)
{
  const std::size_t Found = StoreRowOf(Row.Id);
  if (Found == NoStoreRow) return;
  FChanged = true;
  // The slot stays, since removing it would shift the row numbers held in FOrder and
  // FStoreRowOfId.
  FDeleted[Found] = true;
  FStore[Found].clear();
  SetStoreRowOf(Row.Id, NoStoreRow);
}

// ---------------------------------------------------------------------------------------------------
// TProvider

CORVANE_PUBLISHED(TProvider, C) { C.Property("DataSet", &TProvider::DataSet, &TProvider::SetDataSet); }

void TProvider::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TProvider::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

Variant TProvider::Data()
{
  Integer Count = 0;
  return BytesToVariant(GetRecords(-1, Count));
}

String TProvider::GetRecords(Integer Count, Integer& RecsOut)
{
  RecsOut = 0;
  if (!FDataSet) DatabaseError(DBConsts::SDataSetMissing);
  TDataSet* DataSet = FDataSet;
  // Remembers whether this call did the opening, so a data set the caller had open stays open.
  const bool Opened = !DataSet->Active();
  // Must be matched by one EnableControls on both the normal and the failing path.
  DataSet->DisableControls();
  TDataPacket Packet;
  try {
    if (Opened) DataSet->Open();
    DataSet->CheckBrowseMode();
    std::vector<TField*> Fields;
    for (Integer I = 0; I < DataSet->FieldCount(); ++I) {
      TField* Field = DataSet->Fields()->Fields(I);
      // Calculated, lookup and other non-data fields are left out of the packet.
      if (Field->FieldKind() != fkData) continue;
      Fields.push_back(Field);
      TPacketField P;
      P.Name = Field->FieldName();
      P.DataType = Field->DataType();
      P.Size = Field->Size();
      // A BCD field with no precision of its own is described with 18.
      if (auto* BCD = dynamic_cast<TBCDField*>(Field)) P.Precision = BCD->Precision() > 0 ? BCD->Precision() : 18;
      P.Required = Field->Required();
      Packet.Fields.push_back(std::move(P));
    }
    // An empty data set has no record to mark; the empty string then skips the return below.
    const TBookmarkStr Place = DataSet->IsEmpty() ? TBookmarkStr() : DataSet->Bookmark();
    DataSet->First();
    // A negative Count takes all records and 0 takes none; 2 on a set of five stops after the
    // second with RecsOut at 2.
    while (!DataSet->Eof() && (Count < 0 || RecsOut < Count)) {
      std::vector<Variant> Row;
      Row.reserve(Fields.size());
      for (TField* Field : Fields) Row.push_back(Field->Value());
      Packet.Rows.push_back(std::move(Row));
      ++RecsOut;
      DataSet->Next();
    }
    if (!Place.empty()) DataSet->SetBookmark(Place);
    if (Opened) DataSet->Close();
  } catch (...) {
    if (Opened) DataSet->Close();
    DataSet->EnableControls();
    throw;
  }
  DataSet->EnableControls();
  return WriteDataPacket(Packet);
}

// ---------------------------------------------------------------------------------------------------
// TRemoteServer

CORVANE_PUBLISHED(TRemoteServer, C)
{
  C.Property("ComputerName", &TRemoteServer::ComputerName, &TRemoteServer::SetComputerName);
  // Reads StoredConnected and not Connected, which is a constant false, so a True loaded from a
  // form is written back.
  C.Property("Connected", &TRemoteServer::StoredConnected, &TRemoteServer::SetConnected).Default(false);
  C.Property("ServerGUID", &TRemoteServer::ServerGUID, &TRemoteServer::SetServerGUID);
  C.Property("ServerName", &TRemoteServer::ServerName, &TRemoteServer::SetServerName);
}

void TRemoteServer::NotSupported() const { DatabaseErrorFmt(SNoRemoteServers, {Name()}); }

void TRemoteServer::SetConnected(bool Value)
{
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    // Kept as stored, and reported once the form has loaded.
    FStoredConnected = Value;
    return;
  }
  if (Value) NotSupported();
  // Reached for False only, as NotSupported does not return.
  FStoredConnected = false;
}

void TRemoteServer::Loaded()
{
  TComponent::Loaded();
  if (!FStoredConnected) return;
  try {
    NotSupported();
  } catch (const EDatabaseError&) {
    // The error is turned into a report, so the form goes on loading.
    DBDetail::ReportDesignError(this);
  }
}

void RegisterDBClient()
{
  // Registration lets a form stream create these components from their class names.
  RegisterClasses({TClientDataSet::StaticClass(), TProvider::StaticClass(), TRemoteServer::StaticClass()});
}
