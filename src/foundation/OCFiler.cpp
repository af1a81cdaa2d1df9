/*
 * Turns objects into checksummed binary blocks and back, driven by their published property
 * tables. Each object is handled by a nested filer working on a memory stream one level deeper:
 * writing fills that stream first and then emits size, CRC and data, while reading copies and
 * checks the data before setting a property. The nested filers share the outer filer's class
 * information, which decides whether values follow a described property list or the object's own
 * sorted one. WriteHeader or ReadHeader must therefore run before the objects that depend on it.
 * Two functions at the end combine header and collection into whole files.
 */
#include "foundation/OCFiler.h"

#include <algorithm>

#include "foundation/OCGenLists.h"
#include "foundation/occonst.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysGuid.h"
#include "platform/rtl/SysStrings.h"

using ocfiler::TClassInfo;
using ocfiler::TClassInfos;
using ocfiler::TPropData;

namespace {
// The tags are the class library's stream value codes: vaNull, vaString, vaTrue (an object block), vaSet,
// vaLString, vaNil and vaCollection.
constexpr Int64 MinBlockSize = 8;  // size and CRC

// SameType and DescribedOrdType both rely on this list: for these kinds the ordinal type decides
// how a value is stored, so it has to be recorded and compared.
bool IsOrdinalKind(TTypeKind Kind)
{
  return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet || Kind == tkWChar;
}

// The ordinal type a description records for a property type: its own for ordinal kinds, else 0.
TOrdType DescribedOrdType(PTypeInfo Type)
{
  return IsOrdinalKind(Type->Kind) ? GetTypeData(Type)->OrdType : otSByte;
}

// These helpers do not return, so a switch may end in one of them without a break or a value.
// InvalidValue throws EReadError, the other three a plain Exception.
[[noreturn]] void Raise(Integer Id) { throw Exception(occonst::LoadStr(Id)); }
[[noreturn]] void RaiseFmt(Integer Id, const String& Arg) { throw Exception(Format(occonst::LoadStr(Id), {Arg})); }
[[noreturn]] void InvalidValue() { throw EReadError(occonst::LoadStr(occonst::SInvalidPropertyValue)); }
[[noreturn]] void Unsupported(const String& Name) { RaiseFmt(occonst::SUnsupportedPropType, Name); }

// What the filer writes of a class without a header: its published properties that have a setter and are
// stored (for Instance, or for any instance when Instance is nil), ascending by name in any case.
::TPropList StoredProps(TClass AClass, TObject* Instance)
{
  ::TPropList Props;
  for (PPropInfo P : GetPropInfos(AClass->ClassInfo())) {
    if (!P->Writable()) continue;
    if (Instance ? !IsStoredProp(Instance, P) : !IsStoredPropOfClass(P)) continue;
    Props.push_back(P);
  }
  // Without class information the stream carries no property names, so this order is the only link
  // between a value and its property. A stable sort keeps names that differ only in case in the
  // order of the property table, the same on writing and reading.
  std::stable_sort(Props.begin(), Props.end(),
                   [](PPropInfo A, PPropInfo B) { return CompareText(A->Name, B->Name) < 0; });
  return Props;
}

// The type name alone is not enough: an enumeration that grows from 200 to 300 elements may keep
// its name but goes from one byte to two, and reading it by the new size would shift each value
// after it. For kinds that are not ordinal, the recorded ordinal type is ignored.
bool SameType(PPropInfo Prop, const TPropData& D)
{
  PTypeInfo Type = Prop->PropType();
  return Type->Kind == D.PropKind() && (!IsOrdinalKind(Type->Kind) || DescribedOrdType(Type) == D.OrdType()) &&
         SameText(Type->Name, D.PropType());
}

class TSeekBack {
public:
  explicit TSeekBack(TStream& Stream) : FStream(Stream), FPosition(Stream.Position()) {}
  void Restore() { FStream.SetPosition(FPosition); }

private:
  TStream& FStream;
  Int64 FPosition;
};
}  // namespace

// A length of zero or less gives 0 without touching Buffer, so an empty block can pass whatever
// pointer its memory stream holds. Otherwise the three-argument overload does the work, starting
// from 0.
Cardinal Crc32(const void* Buffer, Integer Length)
{
  return Length <= 0 ? 0 : Crc32(0, Buffer, size_t(Length));
}

// ---------------------------------------------------------------------------------------------------
// The class information

CORVANE_PUBLISHED(ocfiler::TPropData, C)
{
  // These names are part of the file format. The header is itself written as plain objects, so its
  // values follow in name order: Name, OrdType, PropKind, PropType. Renaming, adding or removing
  // one changes what older headers mean.
  C.Property("Name", &TPropData::Name, &TPropData::SetName);
  C.Property("PropKind", &TPropData::PropKind, &TPropData::SetPropKind);
  C.Property("OrdType", &TPropData::OrdType, &TPropData::SetOrdType);
  C.Property("PropType", &TPropData::PropType, &TPropData::SetPropType);
}
CORVANE_PUBLISHED(ocfiler::TPropList, C) {}
CORVANE_PUBLISHED(ocfiler::TClassInfo, C)
{
  C.Property("Name", &TClassInfo::Name, &TClassInfo::SetName);
  C.Property("PropList", &TClassInfo::PropList, &TClassInfo::SetPropList);
}
CORVANE_PUBLISHED(ocfiler::TClassInfos, C) {}

// Copying a TPropList copies its items through this method, so a field added to TPropData has to
// be copied here too.
void ocfiler::TPropData::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TPropData*>(Source)) {
    FName = S->FName;
    FPropKind = S->FPropKind;
    FOrdType = S->FOrdType;
    FPropType = S->FPropType;
    return;
  }
  TCollectionItem::Assign(Source);
}

// The list has to exist from the start: ReadClass fills a collection that is already there and
// skips the stored one when the property is nil.
ocfiler::TClassInfo::TClassInfo(TCollection* Collection)
    : TCollectionItem(Collection), FPropList(std::make_unique<ocfiler::TPropList>())
{
}

void ocfiler::TClassInfo::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TClassInfo*>(Source)) {
    FName = S->FName;
    // The items are copied into this entry's own list. Each entry owns its list, so the pointer
    // cannot be shared.
    FPropList->Assign(S->FPropList.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

// If two entries carry the same name, the first one wins. A nullptr result is what sends
// WriteProperties and ReadProperties to the plain format without descriptions.
TClassInfo* ocfiler::TClassInfos::Find(const String& ClassName) const
{
  for (Integer I = 0; I < Count(); ++I)
    if (SameText(Items(I)->Name(), ClassName)) return Items(I);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TOCFiler

CORVANE_PUBLISHED(TOCFiler, C) {}

// Starts with empty class information rather than none, so Find can be called without a null
// check.
TOCFiler::TOCFiler(TStream* Stream) : TOCFiler(Stream, std::make_shared<TClassInfos>(), 0) {}

// Used for the filers of nested blocks and of headers: the caller chooses the class information
// and passes on the depth, so the nesting limit holds across filers.
TOCFiler::TOCFiler(TStream* Stream, std::shared_ptr<TClassInfos> ClassInfos, Integer Depth)
    : FClassInfos(std::move(ClassInfos)), FStream(Stream), FDepth(Depth)
{
}

TOCFiler::~TOCFiler() = default;

// The remembered positions belong to the old stream and would be meaningless in the new one. Class
// information is kept, so a header read from one stream still applies to objects in the next.
void TOCFiler::SetStream(TStream* Value)
{
  FStream = Value;
  FPositions.clear();
}

// Objects are written and read recursively, so the limit keeps deeply nested data from exhausting
// the call stack. Depths 0 up to and including MaxFormNesting pass.
void TOCFiler::CheckNesting() const
{
  if (!FStream) Raise(occonst::SStreamNotAssigned);
  if (FDepth > MaxFormNesting) throw EReadError(Format(SysConst::SNestingTooDeep, {MaxFormNesting}));
}

Int64 TOCFiler::BytesLeft() { return std::max<Int64>(FStream->Size() - FStream->Position(), 0); }

void TOCFiler::CheckLeft(Int64 Count)
{
  // The test for a negative count matters because sizes and lengths are read as signed integers;
  // damaged data can yield -1, which is below any number of bytes left.
  if (Count < 0 || Count > BytesLeft()) throw EReadError(SysConst::SReadError);
}

void TOCFiler::ReadExact(void* Buffer, Int64 Count)
{
  CheckLeft(Count);
  FStream->ReadBuffer(Buffer, Integer(Count));
}

// --- Single encodings

Byte TOCFiler::ReadByte()
{
  Byte B = 0;
  ReadExact(&B, 1);
  return B;
}

void TOCFiler::WriteByte(Byte Value) { FStream->WriteBuffer(&Value, 1); }

bool TOCFiler::ReadBoolean() { return ReadByte() != 0; }
void TOCFiler::WriteBoolean(bool Value) { WriteByte(Value ? 1 : 0); }

Integer TOCFiler::ReadInteger()
{
  Byte B[4];
  ReadExact(B, 4);
  // Building the value from unsigned bytes makes it independent of the machine's byte order and
  // keeps the top byte's shift away from the sign bit. The bytes FE FF FF FF give $FFFFFFFE, which
  // converts to -2.
  return Integer(Cardinal(B[0]) | Cardinal(B[1]) << 8 | Cardinal(B[2]) << 16 | Cardinal(B[3]) << 24);
}

void TOCFiler::WriteInteger(Integer Value)
{
  const Cardinal V = Cardinal(Value);
  const Byte B[4] = {Byte(V), Byte(V >> 8), Byte(V >> 16), Byte(V >> 24)};
  FStream->WriteBuffer(B, 4);
}

Extended TOCFiler::ReadExtended()
{
  Byte B[10];
  ReadExact(B, 10);
  return ReadExtended10(B);
}

void TOCFiler::WriteExtended(Extended Value)
{
  Byte B[10];
  WriteExtended10(Value, B);
  FStream->WriteBuffer(B, 10);
}

String TOCFiler::ReadString()
{
  Int64 Length = 0;
  switch (ReadByte()) {
  case vaNull:
    return String();
  case vaString:
    Length = ReadByte();
    break;
  case vaLString:
    Length = ReadInteger();
    break;
  default:
    InvalidValue();
  }
  // Has to come before the string is created: a length of -1 converted to size_t would ask for an
  // enormous allocation.
  CheckLeft(Length);
  String S(size_t(Length), '\0');
  ReadExact(S.data(), Length);
  return S;
}

// Picks the shortest form that can hold the length. A string of 255 bytes still fits the one-byte
// length; one of 300 bytes becomes 12, then 2C 01 00 00, then the bytes.
void TOCFiler::WriteString(const String& Value)
{
  if (Value.empty()) {
    WriteByte(vaNull);
  } else if (Value.size() <= 255) {
    WriteByte(vaString);
    WriteByte(Byte(Value.size()));
  } else {
    if (Value.size() > size_t(INT32_MAX)) throw EWriteError(SysConst::SWriteError);
    WriteByte(vaLString);
    WriteInteger(Integer(Value.size()));
  }
  if (!Value.empty()) FStream->WriteBuffer(Value.data(), Integer(Value.size()));
}

// --- Transactions

void TOCFiler::BeginTransaction()
{
  if (!FStream) Raise(occonst::SStreamNotAssigned);
  FPositions.push_back(FStream->Position());
}

// The position is taken off the stack before the stream is checked, so a rollback that fails still
// uses up its transaction.
void TOCFiler::Rollback()
{
  if (FPositions.empty()) Raise(occonst::SNoTransactions);
  const Int64 Position = FPositions.back();
  FPositions.pop_back();
  if (!FStream->InheritsFrom(THandleStream::StaticClass()))
    RaiseFmt(occonst::SRollbackUnsupported, FStream->ClassName());
  try {
    FStream->SetPosition(Position);
    FStream->SetSize(Position);
  } catch (const Exception&) {
    Raise(occonst::SRollbackError);
  }
  // Catches a stream whose size did not change as asked although no exception was thrown.
  if (FStream->Size() != Position) Raise(occonst::SRollbackError);
}

// A value that fails to read goes back to where it began and the failure goes on as it is: the value is
// read from the block's copy in memory, which there is no point in cutting.
template <class F>
void TOCFiler::InTransaction(F Read)
{
  BeginTransaction();
  try {
    Read();
  } catch (...) {
    FStream->SetPosition(FPositions.back());
    FPositions.pop_back();
    throw;
  }
}

// --- Objects

void TOCFiler::WriteObject(TObject* Obj)
{
  CheckNesting();
  if (!Obj) throw EWriteError(SysConst::SWriteError);
  TMemoryStream Data;
  // Size and CRC precede the data and are known only once it is complete, so the values go into
  // memory first. An object without values or items ends up as eight zero bytes, the smallest
  // possible block.
  TOCFiler Block(&Data, FClassInfos, FDepth + 1);
  Block.WriteProperties(Obj);
  // A collection's items follow its own properties inside the same block; ReadObject takes them in
  // the same order.
  if (auto* Collection = dynamic_cast<TCollection*>(Obj)) Block.WriteCollection(Collection);
  if (Data.Size() > INT32_MAX) throw EWriteError(SysConst::SWriteError);
  const Integer Size = Integer(Data.Size());
  WriteInteger(Size);
  WriteInteger(Integer(Crc32(Data.Memory(), Size)));
  if (Size > 0) FStream->WriteBuffer(Data.Memory(), Size);
}

void TOCFiler::WriteProperties(TObject* Obj)
{
  if (TClassInfo* Info = FClassInfos->Find(Obj->ClassName())) {
    for (Integer I = 0; I < Info->PropList()->Count(); ++I) {
      const TPropData& D = *Info->PropList()->Items(I);
      PPropInfo Prop = GetPropInfo(Obj, D.Name());
      // Writing is stricter than reading. The reader expects a value for each described property,
      // so leaving one out or writing it in another form would shift the rest of the block.
      if (!Prop || !SameType(Prop, D)) Raise(occonst::SPropTypeChanged);
      if (Prop->Writable()) WriteValue(Obj, Prop);
    }
    return;
  }
  // Here the instance itself decides which properties are stored, unlike the described list above,
  // which is followed without asking it.
  for (PPropInfo Prop : StoredProps(Obj->ClassType(), Obj)) WriteValue(Obj, Prop);
}

void TOCFiler::WriteValue(TObject* Obj, PPropInfo Prop)
{
  PTypeInfo Type = Prop->PropType();
  switch (Type->Kind) {
  case tkInteger:
  case tkEnumeration: {
    // Only the low bytes the ordinal type needs are written, lowest first: -2 in a two-byte type
    // becomes FE FF.
    const Cardinal V = Cardinal(GetOrdProp(Obj, Prop));
    const Byte B[4] = {Byte(V), Byte(V >> 8), Byte(V >> 16), Byte(V >> 24)};
    FStream->WriteBuffer(B, OrdTypeSize(GetTypeData(Type)->OrdType));
    break;
  }
  case tkChar:
    WriteByte(Byte(GetOrdProp(Obj, Prop)));
    break;
  case tkFloat:
    WriteExtended(GetFloatProp(Obj, Prop));
    break;
  case tkString:
  case tkLString:
  case tkWString:
    WriteString(GetStrProp(Obj, Prop));
    break;
  case tkSet: {
    // Elements are stored by name, so a set survives its enumeration being reordered. With bits 5,
    // elements 0 and 2 are written, then the empty string that ends the list.
    const Cardinal Bits = Cardinal(GetOrdProp(Obj, Prop));
    PTypeInfo Element = GetTypeData(Type)->CompType;
    WriteByte(vaSet);
    for (Integer I = 0; I < 32; ++I)
      if (Bits & (1u << I)) WriteString(GetEnumName(Element, I));
    WriteString(String());
    break;
  }
  case tkClass: {
    TObject* Value = GetObjectProp(Obj, Prop);
    if (!Value) {
      // The collection test has to come before the TPersistent test, because a collection is a
      // TPersistent too. A collection held in a property is written as its items alone, without
      // published properties of its own.
      WriteByte(vaNil);
    } else if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
      WriteByte(vaCollection);
      WriteCollection(Collection);
    } else if (dynamic_cast<TPersistent*>(Value)) {
      WriteByte(vaTrue);
      WriteObject(Value);
    } else {
      Unsupported(Type->Name);  // nothing a reader could follow
    }
    break;
  }
  default:
    Unsupported(Type->Name);
  }
}

// The size is checked before Data grows, and the CRC before the caller sees the data, so a damaged
// block is refused before one of its values reaches an object. The stream already stands behind
// the block when the CRC is compared.
void TOCFiler::ReadBlockData(TMemoryStream& Data)
{
  const Integer Size = ReadInteger();
  const Cardinal Crc = Cardinal(ReadInteger());
  CheckLeft(Size);
  Data.SetSize(Size);
  if (Size > 0) ReadExact(Data.Memory(), Size);
  if (Crc32(Data.Memory(), Size) != Crc) Raise(occonst::SCRCError);
}

void TOCFiler::ReadObject(TObject* Obj)
{
  CheckNesting();
  if (!Obj) InvalidValue();
  TMemoryStream Data;
  ReadBlockData(Data);
  TOCFiler Block(&Data, FClassInfos, FDepth + 1);
  Block.ReadProperties(Obj);
  if (auto* Collection = dynamic_cast<TCollection*>(Obj)) Block.ReadCollectionItems(Collection);
}

void TOCFiler::ReadProperties(TObject* Obj)
{
  if (TClassInfo* Info = FClassInfos->Find(Obj->ClassName())) {
    for (Integer I = 0; I < Info->PropList()->Count(); ++I) {
      const TPropData& D = *Info->PropList()->Items(I);
      PPropInfo Prop = GetPropInfo(Obj, D.Name());
      // A described property that is gone, has another type or lost its setter is read past, not
      // refused. SkipValue must consume exactly the bytes WriteValue produced, or the following
      // values would be misread.
      if (Prop && SameType(Prop, D) && Prop->Writable()) InTransaction([&] { ReadValue(Obj, Prop); });
      else SkipValue(D);
    }
    return;
  }
  // The object read into must yield the same list as the one written, since nothing in the stream
  // would reveal a difference. The list is built once before the first value is set, so a setter
  // cannot change it midway.
  for (PPropInfo Prop : StoredProps(Obj->ClassType(), Obj)) InTransaction([&] { ReadValue(Obj, Prop); });
}

void TOCFiler::ReadValue(TObject* Obj, PPropInfo Prop)
{
  PTypeInfo Type = Prop->PropType();
  switch (Type->Kind) {
  case tkInteger:
  case tkEnumeration:
    ReadOrdinal(Obj, Prop);
    break;
  case tkChar:
    SetOrdProp(Obj, Prop, ReadByte());
    break;
  case tkFloat:
    SetFloatProp(Obj, Prop, ReadExtended());
    break;
  case tkString:
  case tkLString:
  case tkWString:
    SetStrProp(Obj, Prop, ReadString());
    break;
  case tkSet:
    ReadSet(Obj, Prop);
    break;
  case tkClass:
    ReadClass(Obj, Prop);
    break;
  default:
    Unsupported(Type->Name);
  }
}

// Signed types are sign-extended, so that the setter's range check sees the value that was written.
void TOCFiler::ReadOrdinal(TObject* Obj, PPropInfo Prop)
{
  const TOrdType OrdType = GetTypeData(Prop->PropType())->OrdType;
  // The bytes beyond the type's size stay zero. A stored FE gives 254, which remains 254 for an
  // unsigned byte and becomes -2 for otSByte.
  Byte B[4] = {};
  ReadExact(B, OrdTypeSize(OrdType));
  const Cardinal V = Cardinal(B[0]) | Cardinal(B[1]) << 8 | Cardinal(B[2]) << 16 | Cardinal(B[3]) << 24;
  // Held in 64 bits so that an unsigned four-byte value above $7FFFFFFF stays positive.
  Int64 Value = V;
  switch (OrdType) {
  case otSByte:
    Value = static_cast<int8_t>(V);
    break;
  case otSWord:
    Value = static_cast<int16_t>(V);
    break;
  case otSLong:
    Value = static_cast<int32_t>(V);
    break;
  default:
    break;
  }
  SetOrdProp(Obj, Prop, Value);
}

void TOCFiler::ReadSet(TObject* Obj, PPropInfo Prop)
{
  if (ReadByte() != vaSet) InvalidValue();
  PTypeInfo Element = GetTypeData(Prop->PropType())->CompType;
  Cardinal Bits = 0;
  for (String Name = ReadString(); !Name.empty(); Name = ReadString()) {
    // A name that yields no ordinal from 0 to 31 is dropped, so an element removed from the
    // enumeration does not make the read fail.
    const Integer Ordinal = GetEnumValue(Element, Name);
    if (Ordinal >= 0 && Ordinal <= 31) Bits |= 1u << Ordinal;
  }
  SetOrdProp(Obj, Prop, Bits);
}

// Values are read into the object the property already holds; none is created here. If the
// property is nil, the stored object or collection is skipped so the next value is found. A stored
// kind that does not fit the existing object is an error.
void TOCFiler::ReadClass(TObject* Obj, PPropInfo Prop)
{
  TObject* Value = GetObjectProp(Obj, Prop);
  auto* Collection = dynamic_cast<TCollection*>(Value);
  switch (ReadByte()) {
  case vaTrue:
    if (!Value) SkipBlock();  // nothing to read it into
    else if (Collection || !dynamic_cast<TPersistent*>(Value)) InvalidValue();
    else ReadObject(Value);
    break;
  case vaNil:
    SetObjectProp(Obj, Prop, nullptr);
    break;
  case vaCollection:
    if (Collection) ReadCollection(Collection);
    else if (!Value) SkipCollection();
    else InvalidValue();
    break;
  default:
    InvalidValue();
  }
}

// The CRC is passed over unchecked: the skipped block lies inside an outer block whose own CRC,
// already verified, covers these bytes.
void TOCFiler::SkipBlock()
{
  const Integer Size = ReadInteger();
  ReadInteger();  // CRC
  CheckLeft(Size);
  FStream->Seek(Size, soFromCurrent);
}

void TOCFiler::SkipCollection()
{
  const Integer Count = ReadInteger();
  // A block takes at least eight bytes, so a count of 1000 with 100 bytes left fails here instead
  // of partway through the loop. The product is formed in 64 bits so a large count cannot
  // overflow, and a negative count is refused as well.
  CheckLeft(Int64(Count) * MinBlockSize);
  for (Integer I = 0; I < Count; ++I) SkipBlock();
}

// Works from the description alone, because the object's class may no longer have the property.
// Its cases have to stay in step with WriteValue: a new kind of value there needs a way past it
// here.
void TOCFiler::SkipValue(const TPropData& D)
{
  switch (D.PropKind()) {
  case tkInteger:
  case tkEnumeration: {
    Byte B[4];
    ReadExact(B, OrdTypeSize(D.OrdType()));
    break;
  }
  case tkChar:
    ReadByte();
    break;
  case tkFloat:
    ReadExtended();
    break;
  case tkString:
  case tkLString:
  case tkWString:
    ReadString();
    break;
  case tkSet:
    if (ReadByte() != vaSet) InvalidValue();
    while (!ReadString().empty()) {
    }
    break;
  case tkClass:
    switch (ReadByte()) {
    case vaTrue:
      SkipBlock();
      break;
    case vaNil:
      break;
    case vaCollection:
      SkipCollection();
      break;
    default:
      InvalidValue();
    }
    break;
  default:
    Unsupported(D.Name());
  }
}

// --- Collections

void TOCFiler::WriteCollection(TCollection* Collection)
{
  // The count is written before WriteObject makes its own check, so the stream has to be tested
  // here first.
  if (!FStream) Raise(occonst::SStreamNotAssigned);
  WriteInteger(Collection->Count());
  for (Integer I = 0; I < Collection->Count(); ++I) WriteObject(Collection->Items(I));
}

void TOCFiler::ReadCollection(TCollection* Collection)
{
  if (!FStream) Raise(occonst::SStreamNotAssigned);
  ReadCollectionItems(Collection);
}

void TOCFiler::ReadCollectionItems(TCollection* Collection)
{
  const Integer Count = ReadInteger();
  CheckLeft(Int64(Count) * MinBlockSize);
  Collection->BeginUpdate();
  try {
    // Cleared only after the count has passed its check, so an impossible count leaves the old
    // items in place. If an item fails later, those already added remain, the failing one
    // included.
    Collection->Clear();
    for (Integer I = 0; I < Count; ++I) ReadObject(Collection->Add());
  } catch (...) {
    // The update begun above has to be closed on the failure path too, or the collection would
    // stay in its updating state.
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// --- The header

void TOCFiler::WriteHeader(std::span<const TClass> Classes)
{
  auto Infos = std::make_shared<TClassInfos>();
  // Only the classes passed in are described. Objects of other classes, such as those nested in
  // properties, are still written in the plain format.
  for (TClass AClass : Classes) {
    auto* Info = static_cast<TClassInfo*>(Infos->Add());
    Info->SetName(AClass->ClassName());
    // No instance exists yet, so the choice is made for the class as a whole. Objects written
    // later carry each of these properties, even one they would report as not stored.
    for (PPropInfo Prop : StoredProps(AClass, nullptr)) {
      auto* D = static_cast<TPropData*>(Info->PropList()->Add());
      PTypeInfo Type = Prop->PropType();
      D->SetName(Prop->Name);
      D->SetPropKind(Type->Kind);
      D->SetOrdType(DescribedOrdType(Type));
      D->SetPropType(Type->Name);
    }
  }
  // A separate filer with empty class information writes the header, so its format does not depend
  // on a header this filer may already hold. The new information takes effect only after the write
  // succeeded.
  TOCFiler Writer(FStream, std::make_shared<TClassInfos>(), FDepth);
  Writer.WriteObject(Infos.get());
  FClassInfos = std::move(Infos);
}

TClassInfos* TOCFiler::ReadHeader()
{
  auto Infos = std::make_shared<TClassInfos>();
  TOCFiler Reader(FStream, std::make_shared<TClassInfos>(), FDepth);
  Reader.ReadObject(Infos.get());
  FClassInfos = std::move(Infos);
  // The pointer stays valid only while the filer keeps this information; a later ReadHeader or
  // WriteHeader replaces it.
  return FClassInfos.get();
}

// ---------------------------------------------------------------------------------------------------
// Collection files

void WriteCollectionFile(TStream& Stream, TCollection* Collection)
{
  TMemoryStream Data;
  TOCFiler Filer(&Data);
  // Kept in a local variable because the span on the next line points at it.
  const TClass ItemClass = Collection->ItemClass();
  Filer.WriteHeader(std::span<const TClass>(&ItemClass, 1));
  Filer.WriteCollection(Collection);
  Stream.WriteBuffer(Data.Memory(), Integer(Data.Size()));
}

void ReadCollectionFile(TStream& Stream, TCollection* Collection)
{
  TCollection Read(Collection->ItemClass());
  TOCFiler Filer(&Stream);
  Filer.ReadHeader();
  Filer.ReadCollection(&Read);
  // Bytes left after the last block mean the stream is not such a file, even though its blocks
  // were read without an error.
  if (Stream.Position() != Stream.Size()) throw EReadError(SysConst::SInvalidImage);
  // Read and its items end with this function, so the items are copied, which relies on the item
  // class's own Assign.
  Collection->Assign(&Read);
}

// ---------------------------------------------------------------------------------------------------
// TDiffMaker

CORVANE_PUBLISHED(TDiffMaker, C)
{
  C.Property("InFile", &TDiffMaker::InFile, &TDiffMaker::SetInFile);
  C.Property("OutFile", &TDiffMaker::OutFile, &TDiffMaker::SetOutFile);
  C.Property("UseFile", &TDiffMaker::UseFile, &TDiffMaker::SetUseFile);
  C.Property("CompLevel", &TDiffMaker::CompLevel, &TDiffMaker::SetCompLevel);
}

void TDiffMaker::SetCompLevel(Integer Value)
{
  // An out-of-range value leaves the previous level in place without an error: setting 5 on a new
  // component keeps 25.
  if (Value >= 10 && Value <= 1000) FCompLevel = Value;
}
