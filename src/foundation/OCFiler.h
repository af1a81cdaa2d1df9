#pragma once
// The property filer: objects' published properties in a compact binary format of the system's own, each
// object a block protected by its size and a CRC-32, optionally after a header that describes the classes
// the objects were written with. Read through a header, a file written with one version of a class reads
// into a later one: properties that went away or changed type are skipped, new ones keep their values. The
// editor's colour schemes are such files. The unit also holds the CRC-32 routine and TDiffMaker, a
// palette component that only carries settings. Unit ocfiler. Portable (RegisterDiffMakerEditors: Windows).
//
// Formats (little-endian; Int32 a 4-byte signed integer):
//   object block  Int32 size, Int32 CRC-32 of the data, the data: the property values, then for a
//                 TCollection its collection
//   collection    Int32 item count, one object block per item
//   values        ordinals: their 1, 2 or 4 bytes (by the ordinal type); tkChar 1 byte; tkFloat a 10-byte
//                 extended; strings: 0 (empty), 6 + length byte + bytes, 12 + Int32 length + bytes; sets: 11,
//                 the names of the elements present (ordinals 0-31), an empty string; objects: 13 nil, 9 + an
//                 object block, 14 + a collection
//   header        the class information as the object block of a TClassInfos
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"

class TStream;
class TMemoryStream;

// The standard CRC-32 (ISO-HDLC, as zlib and PKZIP): 0 for no bytes, $CBF43926 for "123456789".
Cardinal Crc32(const void* Buffer, Integer Length);

// The header's content: the classes the objects after it were written with. In a namespace of their own:
// the class library's TypInfo has a TPropList of its own.
namespace ocfiler {

// One stored property: its name, its type's kind and name, and for an ordinal kind its ordinal type
// (otSByte, the value 0, for the others).
class TPropData : public TCollectionItem {
  CORVANE_CLASS(TPropData, TCollectionItem, "ocfiler")
public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TTypeKind PropKind() const { return FPropKind; }
  void SetPropKind(TTypeKind Value) { FPropKind = Value; }
  TOrdType OrdType() const { return FOrdType; }
  void SetOrdType(TOrdType Value) { FOrdType = Value; }
  const String& PropType() const { return FPropType; }
  void SetPropType(const String& Value) { FPropType = Value; }

private:
  String FName;
  TTypeKind FPropKind = tkUnknown;
  TOrdType FOrdType = otSByte;
  String FPropType;
};

class TPropList : public TCollection {
  CORVANE_CLASS(TPropList, TCollection, "ocfiler")
public:
  TPropList() : TCollection(TPropData::StaticClass()) {}
  TPropData* Items(Integer Index) const { return static_cast<TPropData*>(TCollection::Items(Index)); }
};

// One class: its name and its stored properties in their stored order.
class TClassInfo : public TCollectionItem {
  CORVANE_CLASS(TClassInfo, TCollectionItem, "ocfiler")
public:
  explicit TClassInfo(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TPropList* PropList() const { return FPropList.get(); }
  void SetPropList(TPropList* Value) { FPropList->Assign(Value); }  // copies the items

private:
  String FName;
  std::unique_ptr<TPropList> FPropList;
};

class TClassInfos : public TCollection {
  CORVANE_CLASS(TClassInfos, TCollection, "ocfiler")
public:
  TClassInfos() : TCollection(TClassInfo::StaticClass()) {}
  TClassInfo* Items(Integer Index) const { return static_cast<TClassInfo*>(TCollection::Items(Index)); }
  // The entry named ClassName (any case), or nullptr.
  TClassInfo* Find(const String& ClassName) const;
};

}  // namespace ocfiler

// Writes objects to a stream and reads them back. Every failure is an exception with a message of the
// message table ("CRC Error", "Property type changed", ...) or the stream's "Stream read error"; sizes,
// counts and lengths read are checked against the bytes the stream has left before anything is allocated.
// A failed read leaves the object partly read (what was read before the failure stays) and the outer
// stream after the block; a failed write leaves nothing of the block that failed in the stream.
class TOCFiler : public TObject {
  CORVANE_CLASS(TOCFiler, TObject, "ocfiler")
public:
  explicit TOCFiler(TStream* Stream);
  ~TOCFiler() override;

  TStream* Stream() const { return FStream; }
  void SetStream(TStream* Value);  // empties the transaction stack
  ocfiler::TClassInfos* ClassInfos() const { return FClassInfos.get(); }

  // One object block. Without class information every published property that has a setter and is stored,
  // in ascending order of name (any case); with class information for the object's class, the properties it
  // describes in its order ("Property type changed" when one no longer matches the object's).
  void WriteObject(TObject* Obj);
  void ReadObject(TObject* Obj);
  // The item count and one block per item. Reading clears Collection first and adds one item per block.
  void WriteCollection(TCollection* Collection);
  void ReadCollection(TCollection* Collection);
  // Writes the description of Classes (each one's stored properties as WriteObject picks them) and writes
  // their objects through it from then on.
  void WriteHeader(std::span<const TClass> Classes);
  // Reads a header and reads objects through it from then on; the header read (owned by the filer). A
  // damaged header leaves the filer's class information as it was.
  ocfiler::TClassInfos* ReadHeader();

  // Transactions over the stream: BeginTransaction remembers the position; Rollback goes back to the last
  // one remembered and, on a file stream, cuts the file there ("Rollback unsupported for %S class" on other
  // streams, "No transactions were started" when none is open).
  void BeginTransaction();
  void Rollback();

  // The single encodings.
  Byte ReadByte();
  void WriteByte(Byte Value);
  bool ReadBoolean();  // a byte, not 0
  void WriteBoolean(bool Value);
  Integer ReadInteger();
  void WriteInteger(Integer Value);
  Extended ReadExtended();
  void WriteExtended(Extended Value);
  String ReadString();  // "Invalid property value" for a tag that is not a string's
  void WriteString(const String& Value);

private:
  TOCFiler(TStream* Stream, std::shared_ptr<ocfiler::TClassInfos> ClassInfos, Integer Depth);

  void ReadExact(void* Buffer, Int64 Count);
  void CheckLeft(Int64 Count);  // "Stream read error" unless Count bytes are left
  Int64 BytesLeft();
  // The block's data, CRC checked.
  void ReadBlockData(TMemoryStream& Data);
  void SkipBlock();
  void SkipCollection();
  void SkipValue(const ocfiler::TPropData& Description);
  void WriteProperties(TObject* Obj);
  void ReadProperties(TObject* Obj);
  void WriteValue(TObject* Obj, PPropInfo Prop);
  void ReadValue(TObject* Obj, PPropInfo Prop);
  void ReadOrdinal(TObject* Obj, PPropInfo Prop);
  void ReadSet(TObject* Obj, PPropInfo Prop);
  void ReadClass(TObject* Obj, PPropInfo Prop);
  void ReadCollectionItems(TCollection* Collection);
  // Reads one value inside a transaction: on a failure the position goes back and the failure goes on.
  template <class F>
  void InTransaction(F Read);
  void CheckNesting() const;

  std::shared_ptr<ocfiler::TClassInfos> FClassInfos;  // shared with the filers of the blocks inside
  TStream* FStream;
  std::vector<Int64> FPositions;
  Integer FDepth = 0;
};

// A colour-scheme file: a header describing Collection's item class, then the collection. Writing assembles
// the whole file in memory and then writes it to Stream in one piece. Reading reads into a new collection of
// the same item class and only when the whole stream read cleanly and ended right after the last block
// ("Invalid stream format" otherwise) do Collection's items take its items (Assign); on any failure
// Collection is as it was.
void WriteCollectionFile(TStream& Stream, TCollection* Collection);
void ReadCollectionFile(TStream& Stream, TCollection* Collection);

// A palette component that only carries settings.
class TDiffMaker : public TComponent {
  CORVANE_CLASS(TDiffMaker, TComponent, "ocfiler")
public:
  explicit TDiffMaker(TComponent* AOwner) : TComponent(AOwner) {}

  const String& InFile() const { return FInFile; }
  void SetInFile(const String& Value) { FInFile = Value; }
  const String& OutFile() const { return FOutFile; }
  void SetOutFile(const String& Value) { FOutFile = Value; }
  const String& UseFile() const { return FUseFile; }
  void SetUseFile(const String& Value) { FUseFile = Value; }
  Integer CompLevel() const { return FCompLevel; }
  void SetCompLevel(Integer Value);  // 10 .. 1000; other values are ignored

private:
  String FInFile, FOutFile, FUseFile;
  Integer FCompLevel = 25;
};

// The file-name editor for TDiffMaker's three file names (Windows build).
void RegisterDiffMakerEditors();
