/*
 * Serialises a component tree into the tagged binary form stream, writing just what differs from
 * an ancestor or from the defaults. Output collects in FBuffer and reaches the stream through
 * FlushBuffer, which lets WriteData cut out an empty inherited component and WriteDescendent undo
 * a failed write. WriteDescendent sets the roots and calls WriteComponent, which picks the
 * matching ancestor and hands over to the component's WriteState. WriteData then emits header,
 * properties and children, and the children come back through WriteComponent. FAncestor, FPropPath
 * and the root fields are shared state that steers comparison and naming, so code that changes
 * them for a nested object puts them back afterwards.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/classes/Collections.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FilerDetail.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace FilerDetail;

CORVANE_PUBLISHED(TWriter, C) {}

namespace {
// Only a TDateTime property is written as a date: TDate and TTime, types of their own, are written as
// plain reals (a picker's "Date = 45366.4375"), as the class library writes them.
bool IsDateType(PTypeInfo Type) { return Type == TypeInfo<Named::TDateTime>(); }

// Whether a variant property holds its ancestor's value: the same kind of value (numbers of any width)
// and equal.
bool SameVariant(const Variant& A, const Variant& B)
{
  // Numbers may differ in width: a Byte 1 and an Integer 1 go on to the comparison below, while
  // the string '1' and the number 1 count as different here.
  if (VarType(A) != VarType(B) && !(VarIsNumeric(A) && VarIsNumeric(B))) return false;
  if (VarIsArray(A)) {
    // Only one-dimensional arrays are compared, which is also the only shape WriteVariant accepts.
    // Any other shape counts as different, so the property goes on to be written.
    if (VarArrayDimCount(A) != 1 || VarArrayDimCount(B) != 1) return false;
    Integer Low = VarArrayLowBound(A, 1), High = VarArrayHighBound(A, 1);
    if (Low != VarArrayLowBound(B, 1) || High != VarArrayHighBound(B, 1)) return false;
    for (Integer I = Low; I <= High; ++I)
      if (!SameVariant(VarArrayGet(A, {I}), VarArrayGet(B, {I}))) return false;
    return true;
  }
  // The types are known to match by now, so two unassigned or two Null values are equal without
  // asking the comparison operator.
  if (VarIsEmpty(A) || VarIsNull(A)) return true;
  try {
    return A == B;
  } catch (const Exception&) {
    return false;  // values that cannot be compared: written
  }
}

// A sub-component is streamed as its owner's property (Inner.Tag), never as a child.
void ChildThunk(void* Writer, TComponent* Child)
{
  if (!Child->ComponentStyle().Contains(csSubComponent)) static_cast<TWriter*>(Writer)->WriteComponent(Child);
}

// Uses the same filter as ChildThunk, so that positions in the ancestor's list line up with the
// children that are really written.
void CollectThunk(void* List, TComponent* Child)
{
  if (!Child->ComponentStyle().Contains(csSubComponent)) static_cast<std::vector<TComponent*>*>(List)->push_back(Child);
}
}  // namespace

// Bounds the recursion of objects in objects: a property graph with a cycle is an error, not a stack
// overflow.
struct TWriter::TDepthGuard {
  explicit TDepthGuard(TWriter& Writer) : W(Writer)
  {
    // Throwing before the increment keeps the count right: a constructor that throws gets no
    // destructor call, so nothing would take the extra level back.
    if (W.FDepth >= MaxFormNesting) throw EWriteError(Format(SysConst::SNestingTooDeep, {MaxFormNesting}));
    ++W.FDepth;
  }
  ~TDepthGuard() { --W.FDepth; }
  // A copy would lower FDepth a second time when destroyed.
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
  TWriter& W;
};

// Sets the property path and the ancestor while a nested object's properties are written, and puts them
// back after, also when writing fails.
struct TWriter::TNestedScope {
  TNestedScope(TWriter& Writer, String Path, TPersistent* Ancestor)
      : W(Writer),
        OldPath(std::exchange(W.FPropPath, std::move(Path))),
        OldAncestor(std::exchange(W.FAncestor, Ancestor))
  {
  }
  ~TNestedScope()
  {
    W.FPropPath = std::move(OldPath);
    W.FAncestor = OldAncestor;
  }
  TNestedScope(const TNestedScope&) = delete;
  TNestedScope& operator=(const TNestedScope&) = delete;
  // W must stay declared ahead of OldPath and OldAncestor: members are initialised in declaration
  // order, and both of the others read through W.
  TWriter& W;
  String OldPath;
  TPersistent* OldAncestor;
};

// FOrigin is the stream position that the first byte of FBuffer will land on. It starts at the
// stream's current position, which need not be zero, and FlushBuffer moves it on.
TWriter::TWriter(TStream& Stream) : TFiler(Stream), FOrigin(Stream.Position()) {}

TWriter::~TWriter()
{
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // A destructor cannot raise: FlushBuffer, called by whoever needs to know, does.
  }
}

void TWriter::FlushBuffer()
{
  // WriteBuffer takes its count as an Integer, so a large buffer goes out in pieces of 2^30 bytes.
  // A buffer of 2^30 + 5 bytes takes two calls, the second for 5 bytes; an empty one takes none.
  constexpr size_t Chunk = size_t(1) << 30;
  for (size_t Done = 0; Done < FBuffer.size(); Done += Chunk)
    FStream.WriteBuffer(FBuffer.data() + Done, Integer(std::min(Chunk, FBuffer.size() - Done)));
  FOrigin += Int64(FBuffer.size());
  FBuffer.clear();
}

// ---------------------------------------------------------------------------------------------------
// Values

void TWriter::Write(const void* Buffer, Integer Count)
{
  // Appends to FBuffer and never to the stream, so what was written can still be cut off by
  // shrinking the buffer. A zero or negative count writes nothing.
  if (Count > 0) FBuffer.append(static_cast<const char*>(Buffer), size_t(Count));
}

void TWriter::WriteValue(TValueType Value) { FBuffer += char(Value); }

// Takes the narrowest tag that holds the value: 127 becomes vaInt8 and one byte, 128 becomes
// vaInt16 and two, 40000 becomes vaInt32 and four. The bytes are copied straight from memory, so
// they go out in the machine's own byte order.
void TWriter::WriteInteger(Integer Value)
{
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    int8_t V = int8_t(Value);
    Write(&V, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    int16_t V = int16_t(Value);
    Write(&V, 2);
  } else {
    WriteValue(vaInt32);
    Write(&Value, 4);
  }
}

// A value that fits an Integer goes through the narrower overload, so an Int64 property holding 5
// takes two bytes in all. Only values outside that range get the vaInt64 tag.
void TWriter::WriteInteger(Int64 Value)
{
  if (Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max()) {
    WriteInteger(Integer(Value));
    return;
  }
  WriteValue(vaInt64);
  Write(&Value, 8);
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(Char Value)
{
  // A character has no tag of its own: it is stored as a string with a length byte of 1.
  WriteValue(vaString);
  FBuffer += char(1);
  FBuffer += Value;
}

void TWriter::WriteWideChar(WideChar Value)
{
  if (Value < 128) {
    WriteChar(Char(Value));
    return;
  }
  WriteValue(vaWString);
  // The count is in characters, not bytes: 1 here, followed by two bytes of data.
  Integer Length = 1;
  Write(&Length, 4);
  Write(&Value, 2);
}

void TWriter::WriteFloat(Extended Value)
{
  // Converted into ten bytes first, so the stored size does not depend on how wide Extended is on
  // the platform.
  Byte Bytes[10];
  WriteExtended10(Value, Bytes);
  WriteValue(vaExtended);
  Write(Bytes, 10);
}

void TWriter::WriteSingle(Single Value)
{
  WriteValue(vaSingle);
  Write(&Value, 4);
}

void TWriter::WriteCurrency(Currency Value)
{
  WriteValue(vaCurrency);
  // Copies the eight bytes of the Value field as they are, with no detour through floating point
  // that could round them.
  Write(&Value.Value, 8);
}

void TWriter::WriteDate(TDateTime Value)
{
  WriteValue(vaDate);
  Write(&Value, 8);
}

void TWriter::WriteIdent(const String& Ident)
{
  // These four words have tags of their own and are matched without regard to case. An enumeration
  // value named "True" is therefore stored as the single byte vaTrue, not as an identifier.
  if (SameText(Ident, "False")) WriteValue(vaFalse);
  else if (SameText(Ident, "True")) WriteValue(vaTrue);
  else if (SameText(Ident, "Null")) WriteValue(vaNull);
  else if (SameText(Ident, "nil")) WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteStr(const String& Value)
{
  // The class library cuts a longer one short, which would read back as another name.
  if (Value.size() > 255) throw EWriteError(Format(SysConst::SStringTooLong, {Value.substr(0, 64) + "..."}));
  // The length takes one byte, hence the limit of 255. WritePropName passes the whole dotted path
  // through here, so a deeply nested property name is held to the same limit.
  FBuffer += char(Value.size());
  FBuffer += Value;
}

void TWriter::WriteString(const String& Value)
{
  // Text with any non-ASCII character is stored as wide characters. Plain ASCII keeps one byte per
  // character: up to 255 of them follow a length byte under vaString, and from 256 on they follow
  // a four-byte length under vaLString.
  if (!IsAscii(Value)) {
    WriteWideString(Utf8ToWide(Value));
    return;
  }
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  }
  if (Value.size() > size_t(std::numeric_limits<Integer>::max())) throw EWriteError(SysConst::SWriteError);
  WriteValue(vaLString);
  Integer Length = Integer(Value.size());
  Write(&Length, 4);
  FBuffer += Value;
}

void TWriter::WriteWideString(const WideString& Value)
{
  // Half the Integer range, because each character takes two bytes and the byte count has to fit
  // an Integer too. The stored length still counts characters.
  if (Value.size() > size_t(std::numeric_limits<Integer>::max() / 2)) throw EWriteError(SysConst::SWriteError);
  WriteValue(vaWString);
  Integer Length = Integer(Value.size());
  Write(&Length, 4);
  FBuffer.append(reinterpret_cast<const char*>(Value.data()), Value.size() * 2);
}

void TWriter::WriteVariant(const Variant& Value)
{
  if (VarIsObject(Value)) throw EWriteError(SysConst::SUnsupportedPropertyVariantType);
  if (VarIsArray(Value)) {
    if (VarArrayDimCount(Value) != 1) throw EWriteError(SysConst::SUnsupportedPropertyVariantType);
    // An array may hold arrays, and each level calls this method again, so the nesting is counted
    // like that of objects.
    TDepthGuard Guard(*this);
    WriteListBegin();
    // Only the items are stored, not the bounds: an array indexed 1..3 and one indexed 0..2 with
    // the same items give the same bytes.
    for (Integer I = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1); I <= High; ++I) {
      Variant Item = VarArrayGet(Value, {I});
      // Null is stored as vaNull, which in a list would end it.
      if (VarIsNull(Item)) throw EWriteError(SysConst::SUnsupportedPropertyVariantType);
      WriteVariant(Item);
    }
    WriteListEnd();
    return;
  }
  switch (VarType(Value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varOleStr: WriteWideString(static_cast<WideString>(Value)); break;
    case varString: WriteString(static_cast<String>(Value)); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger: WriteInteger(static_cast<int>(Value)); break;
    // An unsigned 32-bit value may exceed Integer, so it is widened first: 4294967295 is stored as
    // vaInt64, while 7 still shrinks to vaInt8.
    case varLongWord:
    case varInt64: WriteInteger(Int64(static_cast<long long>(Value))); break;
    case varSingle: WriteSingle(static_cast<float>(Value)); break;
    case varDouble: WriteFloat(static_cast<double>(Value)); break;
    case varDate: WriteDate(VarToDateTime(Value)); break;
    case varCurrency: WriteCurrency(static_cast<Currency>(Value)); break;
    case varBoolean: WriteBoolean(static_cast<bool>(Value)); break;
    default: throw EWriteError(SysConst::SUnsupportedPropertyVariantType);
  }
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteSignature() { Write(FilerSignature, 4); }

void TWriter::WritePrefix(Byte Flags, Integer ChildPos)
{
  // Without flags there is no prefix byte at all, and the component starts directly with the
  // length byte of its class name. The child position follows only when its flag is set.
  if (Flags == 0) return;
  FBuffer += char(0xF0 | Flags);
  if (Flags & ffChildPos) WriteInteger(ChildPos);
}

// Writes the name of each element whose bit is set, then an empty name as the end mark. A Value of
// 5 has bits 0 and 2 set, so the names of elements 0 and 2 are written. The 32 bits of Value limit
// the elements to ordinals 0 to 31.
void TWriter::WriteSet(PTypeInfo SetType, Cardinal Value)
{
  WriteValue(vaSet);
  for (Integer I = 0; I < 32; ++I)
    if ((Value >> I) & 1u) WriteStr(GetEnumName(SetType->Data.CompType, I));
  WriteStr(String());
}

void TWriter::WriteCollection(TCollection* Value)
{
  TDepthGuard Guard(*this);
  TNestedScope Scope(*this, String(), nullptr);  // a collection that differs is written whole
  WriteValue(vaCollection);
  // A null collection is written like an empty one: the tag and the closing end mark. Each item is
  // a list of its own, with property names relative to the item because the scope above cleared
  // the path.
  if (Value)
    for (Integer I = 0; I < Value->Count(); ++I) {
      WriteListBegin();
      WriteProperties(Value->Items(I));
      WriteListEnd();
    }
  WriteListEnd();
}

// ---------------------------------------------------------------------------------------------------
// Properties

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
  // The name is written only when a value will follow it; a name alone would make a reader take
  // the next item for its value.
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData)
{
  if (!HasData || !WriteData) return;
  // The size stands ahead of the data in the stream, so the data is gathered in memory first to
  // learn it.
  TMemoryStream Data;
  WriteData(Data);
  if (Data.Size() > std::numeric_limits<Integer>::max()) throw EWriteError(SysConst::SWriteError);
  WritePropName(Name);
  WriteValue(vaBinary);
  Integer Size = Integer(Data.Size());
  Write(&Size, 4);
  Write(Data.Memory(), Size);
}

void TWriter::WritePropName(const String& PropName) { WriteStr(FPropPath + PropName); }

void TWriter::WriteProperties(TPersistent* Instance)
{
  for (PPropInfo Info : Instance->ClassType()->Properties())
    if (IsStoredProp(Instance, Info)) WriteProperty(Instance, Info);
  // Runs after the declared properties and lets the instance add its own through DefineProperty
  // and DefineBinaryProperty. FPropPath is still in force, so those names get the same prefix.
  Instance->DefineProperties(this);
}

// The name a reference to Component is written as, looked up from Lookup: its name among Lookup's
// components, "Owner" for Lookup itself, else qualified with its owner's name ("Form2.Button1", or
// "DataModule1.Owner" for another root); '' for a component that cannot be named.
String TWriter::ComponentValue(TComponent* Component, TComponent* Lookup)
{
  if (Component == Lookup) return "Owner";
  TComponent* Owner = Component->Owner();
  if (Owner && Owner == Lookup) return Component->Name();
  if (Component->Name().empty()) return String();
  if (Owner && !Owner->Name().empty()) return Owner->Name() + "." + Component->Name();
  if (!Owner) return Component->Name() + ".Owner";
  return String();
}

String TWriter::MethodValue(const TMethod& Method, TComponent* Lookup)
{
  String Name = Lookup ? Lookup->MethodName(Method.Code) : String();
  // The handler gets the name found so far and can replace or clear it. With no lookup root it
  // starts from an empty name.
  if (OnGetMethodName) OnGetMethodName(*this, Method, Name);
  return Name;
}

// Whether Instance's property holds its default: the ancestor's value when there is an ancestor, else
// the declared default (ordinals and sets), zero, '' or unassigned.
bool TWriter::IsDefaultValue(TPersistent* Instance, PPropInfo PropInfo)
{
  PTypeInfo Type = PropInfo->PropType();
  PPropInfo AncestorInfo = nullptr;
  if (FAncestor) {
    AncestorInfo = GetPropInfo(FAncestor, PropInfo->Name);
    // An ancestor without this property, or with one of another kind, offers nothing to compare
    // with, so the value counts as changed.
    if (!AncestorInfo || AncestorInfo->PropType()->Kind != Type->Kind) return false;
  }
  switch (Type->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar: {
      Integer Value = Integer(GetOrdProp(Instance, PropInfo));
      if (AncestorInfo) return Value == Integer(GetOrdProp(FAncestor, AncestorInfo));
      // A property declared with no default is always written when there is no ancestor, even when
      // its value is zero.
      return PropInfo->Default != TPropInfo::NoDefault && Value == PropInfo->Default;
    }
    case tkFloat: {
      Extended Value = GetFloatProp(Instance, PropInfo);
      return Value == (AncestorInfo ? GetFloatProp(FAncestor, AncestorInfo) : 0);
    }
    case tkInt64: {
      Int64 Value = GetInt64Prop(Instance, PropInfo);
      return Value == (AncestorInfo ? GetInt64Prop(FAncestor, AncestorInfo) : 0);
    }
    case tkString:
    case tkLString:
    case tkWString: {
      String Value = GetStrProp(Instance, PropInfo);
      return AncestorInfo ? Value == GetStrProp(FAncestor, AncestorInfo) : Value.empty();
    }
    case tkVariant: {
      Variant Value = GetVariantProp(Instance, PropInfo);
      return AncestorInfo ? SameVariant(Value, GetVariantProp(FAncestor, AncestorInfo)) : VarIsEmpty(Value);
    }
    case tkMethod: {
      TMethod Value = GetMethodProp(Instance, PropInfo);
      if (!AncestorInfo) return Value.Code == nullptr;
      TMethod AncestorValue = GetMethodProp(FAncestor, AncestorInfo);
      // If either handler is nil they match only when both are. Two assigned handlers are compared
      // by name, each looked up from its own root, since the same method name may stand for
      // different code in the two classes.
      if (!Value.Code || !AncestorValue.Code) return Value.Code == AncestorValue.Code;
      return SameText(MethodValue(Value, FLookupRoot), MethodValue(AncestorValue, FRootAncestor));
    }
    default: return false;
  }
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo PropInfo)
{
  PTypeInfo Type = PropInfo->PropType();
  if (Type->Kind == tkClass) {
    WriteObjectProp(Instance, PropInfo);
    return;
  }
  // A read-only property could not be read back.
  if (!PropInfo->Writable() || IsDefaultValue(Instance, PropInfo)) return;
  switch (Type->Kind) {
    case tkInteger: {
      Int64 Value = GetOrdProp(Instance, PropInfo);
      Integer Stored = Integer(Value);  // a Cardinal as the Integer of its bits
      String Ident;
      WritePropName(PropInfo->Name);
      // An integer type may have a registered converter to names. If there is none, or it does not
      // know the value, the plain number is written.
      if (TIntToIdent Convert = FindIntToIdent(Type); Convert && Convert(Stored, Ident)) WriteIdent(Ident);
      else WriteInteger(Stored);
      break;
    }
    case tkChar:
      WritePropName(PropInfo->Name);
      WriteChar(Char(GetOrdProp(Instance, PropInfo)));
      break;
    case tkWChar:
      WritePropName(PropInfo->Name);
      WriteWideChar(WideChar(GetOrdProp(Instance, PropInfo)));
      break;
    case tkEnumeration:
      WritePropName(PropInfo->Name);
      WriteIdent(GetEnumName(Type, Integer(GetOrdProp(Instance, PropInfo))));
      break;
    case tkSet:
      WritePropName(PropInfo->Name);
      WriteSet(Type, Cardinal(GetOrdProp(Instance, PropInfo)));
      break;
    case tkFloat: {
      Extended Value = GetFloatProp(Instance, PropInfo);
      WritePropName(PropInfo->Name);
      // Single, Currency and TDateTime values keep tags of their own; the remaining float types
      // are widened to the ten-byte form.
      if (Type->Data.FloatType == ftSingle) WriteSingle(Single(Value));
      else if (Type->Data.FloatType == ftCurr) WriteCurrency(Currency::FromExtended(Value));
      else if (IsDateType(Type)) WriteDate(TDateTime(Value));
      else WriteFloat(Value);
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
      WritePropName(PropInfo->Name);
      WriteString(GetStrProp(Instance, PropInfo));
      break;
    case tkInt64:
      WritePropName(PropInfo->Name);
      WriteInteger(GetInt64Prop(Instance, PropInfo));
      break;
    case tkVariant: {
      Variant Value = GetVariantProp(Instance, PropInfo);
      WritePropName(PropInfo->Name);
      WriteVariant(Value);
      break;
    }
    case tkMethod: {
      TMethod Value = GetMethodProp(Instance, PropInfo);
      // A nil handler gets this far only while FAncestor is set, because without an ancestor nil
      // is the default. Writing vaNil clears a handler that the ancestor assigned.
      if (!Value.Code) {
        WritePropName(PropInfo->Name);
        WriteValue(vaNil);
        break;
      }
      // A Code the root cannot name (bound by other means) is not the stream's to keep.
      String Name = MethodValue(Value, FLookupRoot);
      // The name has to be known before WritePropName runs, so that a handler without one leaves
      // nothing behind in the buffer.
      if (Name.empty()) break;
      WritePropName(PropInfo->Name);
      WriteIdent(Name);
      break;
    }
    default: break;
  }
}

// An object property: a component reference by name; a persistent object (or a sub-component) by its own
// properties, "Font.Style", and a collection as its items.
void TWriter::WriteObjectProp(TPersistent* Instance, PPropInfo PropInfo)
{
  TObject* Value = GetObjectProp(Instance, PropInfo);
  TObject* AncestorValue = nullptr;
  if (FAncestor)
    if (PPropInfo AncestorInfo = GetPropInfo(FAncestor, PropInfo->Name, TTypeKinds{tkClass}))
      AncestorValue = GetObjectProp(FAncestor, AncestorInfo);
  if (!Value) {
    // A reference to a component of another root not there yet keeps the name it was read with.
    if (String Pending = FilerDetail::PendingReference(Instance, PropInfo->Name);
        !Pending.empty() && PropInfo->Writable()) {
      WritePropName(PropInfo->Name);
      WriteIdent(Pending);
      return;
    }
    // Nil is stored only to override an object that the ancestor has; otherwise a missing object
    // is simply left out.
    if (AncestorValue && PropInfo->Writable()) {
      WritePropName(PropInfo->Name);
      WriteValue(vaNil);
    }
    return;
  }
  auto* Persistent = dynamic_cast<TPersistent*>(Value);
  if (!Persistent) return;
  auto* Component = dynamic_cast<TComponent*>(Value);
  if (Component && !Component->ComponentStyle().Contains(csSubComponent)) {
    if (!PropInfo->Writable()) return;
    String Name = ComponentValue(Component, FLookupRoot);
    auto* AncestorComponent = dynamic_cast<TComponent*>(AncestorValue);
    // References are compared by written name, each from its own root: Button1 on the form and
    // Button1 on its ancestor are two objects but the same reference. A component that has no name
    // to write is skipped.
    if (Name.empty() || (AncestorComponent && ComponentValue(AncestorComponent, FRootAncestor) == Name)) return;
    WritePropName(PropInfo->Name);
    WriteIdent(Name);
    return;
  }

  TDepthGuard Guard(*this);
  auto* AncestorPersistent = dynamic_cast<TPersistent*>(AncestorValue);
  {
    // With an empty path and a property Font, names inside become "Font.Style"; one level down in
    // Inner they become "Inner.Font.Style". If the ancestor has no such object, the nested
    // ancestor is null and the declared defaults apply.
    TNestedScope Scope(*this, FPropPath + PropInfo->Name + ".", AncestorPersistent);
    WriteProperties(Persistent);
  }
  // The scope has ended, so the path and FAncestor are those of the outer object again. The
  // collection's own properties went out above under dotted names; its items now follow under the
  // bare property name.
  if (auto* Collection = dynamic_cast<TCollection*>(Persistent)) {
    auto* AncestorCollection = dynamic_cast<TCollection*>(AncestorPersistent);
    if (FAncestor && AncestorCollection && CollectionsEqual(Collection, AncestorCollection)) return;
    WritePropName(PropInfo->Name);
    WriteCollection(Collection);
  }
}

// Whether two collections stream the same, each from its own root.
bool TWriter::CollectionsEqual(TCollection* A, TCollection* B)
{
  auto Streamed = [this](TCollection* C, TComponent* Root) {
    TStringStream Out;
    {
      // The inner block matters: Other holds its output in a buffer until its destructor flushes
      // it, so it must be gone before Out is read.
      TWriter Other(Out);
      Other.FRoot = FRoot;
      Other.FLookupRoot = Root;
      Other.OnGetMethodName = OnGetMethodName;
      Other.WriteCollection(C);
    }
    return Out.DataString();
  };
  return Streamed(A, FLookupRoot) == Streamed(B, FRootAncestor);
}

// ---------------------------------------------------------------------------------------------------
// Components

void TWriter::WriteComponent(TComponent* Component)
{
  TPersistent* OldAncestor = FAncestor;
  // Below the root, the ancestor is the component of the same name among the ancestor's children,
  // ignoring case. Without a match FAncestor stays null and the component is written as a new one.
  // For the root there is no list yet, and FAncestor stays as WriteDescendent set it.
  if (FHasAncestorList) {
    FAncestor = nullptr;
    for (TComponent* C : FAncestorList)
      if (SameText(C->Name(), Component->Name())) {
        FAncestor = C;
        break;
      }
  }
  // Remembered so that a nested call for a component already being written does not clear the flag
  // too early.
  bool WasWriting = Component->FComponentState.Contains(csWriting);
  Component->FComponentState.Include(csWriting);
  TScopeExit Finally([&] {
    if (!WasWriting) Component->FComponentState.Exclude(csWriting);
    FAncestor = OldAncestor;
  });
  Component->WriteState(this);
}

// Object -> Prefix ClassName Name Property* vaNull Object* vaNull; an inherited component with nothing
// to write is left out.
void TWriter::WriteData(TComponent* Instance)
{
  TDepthGuard Guard(*this);
  Byte Flags = 0;
  Integer ChildPos = 0;
  if (FAncestor) {
    Flags |= ffInherited;
    if (FHasAncestorList) {
      // An inherited child found in the ancestor's order needs no position. With ancestor children
      // A, B and the order B, A here, B is not the expected A and gets position 0; A then matches
      // and gets none.
      if (FAncestorPos < FAncestorList.size() && FAncestorList[FAncestorPos] == FAncestor) {
        ++FAncestorPos;
      } else {
        Flags |= ffChildPos;
        ChildPos = FChildPos;
      }
    }
  }
  if (Instance->ComponentState().Contains(csInline)) Flags |= ffInline;
  ++FChildPos;

  size_t Start = FBuffer.size();
  WritePrefix(Flags, ChildPos);
  String ClassName = Instance->ClassName();
  if (Instance == FRoot && OnGetRootClassName) OnGetRootClassName(*this, Instance, ClassName);
  WriteStr(ClassName);
  WriteStr(Instance->Name());
  size_t Properties = FBuffer.size();
  WriteProperties(Instance);
  WriteListEnd();

  // Saved after this component has advanced FAncestorPos and FChildPos, so its siblings carry on
  // from the new counts. The destructor puts the parent's state back even when writing a child
  // throws.
  struct TSaved {
    TWriter& W;
    std::vector<TComponent*> AncestorList;
    bool HasAncestorList;
    size_t AncestorPos;
    Integer ChildPos;
    TComponent *Root, *LookupRoot, *RootAncestor;
    ~TSaved()
    {
      W.FAncestorList = std::move(AncestorList);
      W.FHasAncestorList = HasAncestorList;
      W.FAncestorPos = AncestorPos;
      W.FChildPos = ChildPos;
      W.FRoot = Root;
      W.FLookupRoot = LookupRoot;
      W.FRootAncestor = RootAncestor;
    }
  } Saved{*this,        std::move(FAncestorList), FHasAncestorList, FAncestorPos, FChildPos, FRoot, FLookupRoot,
          FRootAncestor};

  // Taken before the switch below makes an inline frame its own FRoot.
  bool IsRoot = Instance == FRoot;
  auto* AncestorComponent = dynamic_cast<TComponent*>(FAncestor);
  if (Flags & ffInline) {
    // An inline frame's children belong to it: names and methods are looked up there.
    FRoot = Instance;
    FLookupRoot = Instance;
    FRootAncestor = AncestorComponent;
  }
  FAncestorList.clear();
  FHasAncestorList = true;
  // Must come after the switch to the frame's roots, because FRootAncestor is passed on as the
  // root whose children are wanted.
  if (AncestorComponent) AncestorComponent->GetChildren(TGetChildProc(&CollectThunk, &FAncestorList), FRootAncestor);
  FAncestorPos = 0;
  FChildPos = 0;
  if (!FIgnoreChildren) Instance->GetChildren(TGetChildProc(&ChildThunk, this), FRoot);
  WriteListEnd();

  // The two end marks take one byte each, so a size of Properties + 2 means that no property and
  // no child was written, and the header is cut off as well. A moved or inline component has
  // further flags and stays; so does the root.
  if (!IsRoot && Flags == ffInherited && FBuffer.size() == Properties + 2) FBuffer.resize(Start);
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor)
{
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  SetRoot(Root);
  // The root is compared with AAncestor directly, not looked up by name, and so never gets a child
  // position.
  FHasAncestorList = false;
  // The form is held in the buffer until it is whole: one that cannot be written leaves no part of it
  // in the stream (and so in the caller's file).
  const size_t Start = FBuffer.size();
  {
    TScopeExit Undo([&] { FBuffer.resize(Start); });
    WriteSignature();
    WriteComponent(Root);
    Undo.Dismiss();
  }
  FlushBuffer();
}

// With no ancestor nothing is marked as inherited, and values are compared with their declared
// defaults.
void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }
