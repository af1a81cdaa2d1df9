#pragma once
// The class library's DBClient and Provider units: a client data set (TClientDataSet) keeping its rows in
// memory, filled from a data packet (DataPacket.h) held in its Data, read from a .cds file or given by a
// provider (TProvider) over another data set; and the remote server component (TRemoteServer), whose
// application servers (DCOM) this system does not reach. Windows only.
#include <optional>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DataPacket.h"

class TProvider;
class TRemoteServer;

class TClientDataSet : public TDataSet {
  CORVANE_CLASS(TClientDataSet, TDataSet, "DBClient")
public:
  explicit TClientDataSet(TComponent* AOwner);
  ~TClientDataSet() override;

  // The packet as a Variant array of bytes (Empty for none). Setting it replaces the data; an open data set
  // is opened again on the new data.
  Variant Data();
  void SetData(const Variant& Value);
  // The same as bytes: the packet text (what was given, byte for byte, while closed; the rows as they are
  // now while open).
  String DataPacket();
  void SetDataPacket(const String& Value);
  bool HasData() const { return !FData.empty() || Active(); }

  const String& ProviderName() const { return FProviderName; }
  void SetProviderName(const String& Value);
  TRemoteServer* RemoteServer() const { return FRemoteServer; }
  void SetRemoteServer(TRemoteServer* Value);
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& Value);

  // Reads a packet file and opens on it; a file that is no packet leaves the data set as it was.
  void LoadFromFile(const String& FileName);
  // Writes the packet to FileName whole or not at all (EDatabaseError when closed without data).
  void SaveToFile(const String& FileName);

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool FetchRow(std::span<Variant> Values) override;
  void InternalPost(TRow& Row, bool Inserting) override;
  void InternalDelete(TRow& Row) override;
  void InternalRefresh() override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The packet of the open data set's rows.
  TDataPacket CurrentPacket() const;
  void SortRows();
  String FData;
  String FProviderName, FIndexFieldNames;
  TRemoteServer* FRemoteServer = nullptr;
  // While open: the fields and rows read from the packet, in the order they were given (a deleted row
  // is kept as an empty one), the order rows are shown in, the next one to give, and which stored row
  // each cached one is.
  std::vector<TPacketField> FPacketFields;
  std::vector<std::vector<Variant>> FStore;
  std::vector<bool> FDeleted;
  std::vector<std::size_t> FOrder;
  std::size_t FNext = 0;
  // Which stored row the cached row numbered FFirstRowId + K is (NoStoreRow: none). The data set numbers its
  // rows in the order it makes them, so this is a list, not a map: no allocation and no hashing a row.
  std::vector<std::size_t> FStoreRowOfId;
  Integer FFirstRowId = 0;
  static constexpr std::size_t NoStoreRow = std::size_t(-1);
  std::size_t StoreRowOf(Integer Id) const;
  void SetStoreRowOf(Integer Id, std::size_t Row);
  bool FChanged = false;  // a row posted or deleted since the data set opened
  // The packet LoadFromFile has read and checked, for the open that follows it to take as it is.
  std::optional<TDataPacket> FLoaded;
};

// Gives the records of DataSet as a data packet.
class TProvider : public TComponent {
  CORVANE_CLASS(TProvider, TComponent, "Provider")
public:
  using TComponent::TComponent;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  // All the records' packet, as a Variant array of bytes.
  Variant Data();
  // A packet of up to Count records (all for -1) from the first, with the data fields of each; RecsOut
  // tells how many. The data set is opened if needed (and closed again), its position kept, its controls
  // not told.
  String GetRecords(Integer Count, Integer& RecsOut);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSet* FDataSet = nullptr;
};

// A connection to an application server: its properties are kept and written; connecting raises.
class TRemoteServer : public TComponent {
  CORVANE_CLASS(TRemoteServer, TComponent, "DBClient")
public:
  using TComponent::TComponent;
  bool Connected() const { return false; }
  // EDatabaseError "<Name>: remote application servers (DCOM) are not supported" for True; a form that
  // stores True loads, and says so once.
  void SetConnected(bool Value);
  const String& ServerName() const { return FServerName; }
  void SetServerName(const String& Value) { FServerName = Value; }
  const String& ServerGUID() const { return FServerGUID; }
  void SetServerGUID(const String& Value) { FServerGUID = Value; }
  const String& ComputerName() const { return FComputerName; }
  void SetComputerName(const String& Value) { FComputerName = Value; }
  bool StoredConnected() const { return FStoredConnected; }
  // Raises the error above.
  [[noreturn]] void NotSupported() const;

protected:
  void Loaded() override;

private:
  String FServerName, FServerGUID, FComputerName;
  bool FStoredConnected = false;  // Connected as the form stored it
};

// Bytes as a Variant array of varByte, and back (EVariantError for a Variant that is no such array).
Variant BytesToVariant(const String& Bytes);
String VariantToBytes(const Variant& Value);

void RegisterDBClient();
