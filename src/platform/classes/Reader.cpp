/*
 * Reads a binary form stream into components: a buffered byte layer feeds the typed value readers,
 * which feed properties, collections and nested components. A component reference can name
 * something not yet read, so it is queued in FFixups and resolved by FixupReferences before
 * CallLoaded tells the components they are complete. A value that does not fit is offered to
 * OnError and, if accepted, skipped from its recorded start; a damaged stream is remembered in
 * FFatal and ends the read. ReadRootComponent and ReadComponents set the root, owner and parent,
 * which ReadDataInner saves and restores around each level.
 */
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/classes/Collections.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FilerDetail.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace FilerDetail;

CORVANE_PUBLISHED(TReader, C) {}

namespace {
constexpr size_t BufferSize = 4096;

// vaInt64 is left out on purpose: ReadInteger narrows its result to Integer, and ReadInt64 admits
// the wider kind itself.
bool IsIntegerValue(TValueType Type) { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32; }
}  // namespace

// Bounds the recursion of objects, lists and collections: too deep is a damaged stream, never a stack
// overflow.
struct TReader::TDepthGuard {
  explicit TDepthGuard(TReader& Reader) : R(Reader)
  {
    // Checked before the count goes up: a constructor that throws gets no destructor call, so an
    // earlier increment would never be undone.
    if (R.FDepth >= MaxFormNesting) R.Damaged(Format(SysConst::SNestingTooDeep, {MaxFormNesting}));
    ++R.FDepth;
  }
  ~TDepthGuard() { --R.FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
  TReader& R;
};

TReader::TReader(TStream& Stream) : TFiler(Stream), FBuffer(new Byte[BufferSize])
{
  // FOrigin is the stream offset of the buffer's first byte. While the reader works, the stream
  // itself stands at FOrigin + FBufEnd, which is ahead of the reader's own position.
  FOrigin = Stream.Position();
  // The end is never put before the start, even if the stream reports a size below its position.
  FSize = std::max(Stream.Size(), FOrigin);
}

TReader::~TReader()
{
  // A destructor must not let an exception out, and the seek in FlushBuffer may raise one.
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // The stream's position is all that is lost.
  }
}

// Gives back what was read ahead, so the next user of the stream starts right after the last byte
// consumed. With 4096 bytes buffered from offset 0 and 100 of them used, the stream is moved back
// to 100.
void TReader::FlushBuffer()
{
  Int64 Pos = Position();
  FStream.Seek(Pos, soFromBeginning);
  FOrigin = Pos;
  FBufPos = FBufEnd = 0;
}

void TReader::SetPosition(Int64 Value)
{
  // A target inside the buffer needs no seek, which keeps short rewinds cheap. The end is
  // included: with FOrigin 4096 and FBufEnd 1000, position 5096 only leaves the buffer used up,
  // and the next PeekByte fills it.
  if (Value >= FOrigin && Value <= FOrigin + Int64(FBufEnd)) {
    FBufPos = size_t(Value - FOrigin);
    return;
  }
  FStream.Seek(Value, soFromBeginning);
  FOrigin = Value;
  FBufPos = FBufEnd = 0;
}

// ---------------------------------------------------------------------------------------------------
// Bytes

void TReader::Fill()
{
  // Call this only when the buffer is used up, since unread bytes would be dropped. The origin
  // moves on by the old length before that length is reset.
  FOrigin += Int64(FBufEnd);
  FBufPos = FBufEnd = 0;
  Integer N = FStream.Read(FBuffer.get(), Integer(BufferSize));
  // A short read is fine and just gives a smaller buffer; only a read that yields nothing counts
  // as the end of the data.
  if (N <= 0) Damaged(SysConst::SReadError);
  FBufEnd = size_t(N);
}

Byte TReader::PeekByte()
{
  if (FBufPos == FBufEnd) Fill();
  return FBuffer[FBufPos];
}

Byte TReader::ReadByte()
{
  Byte B = PeekByte();
  ++FBufPos;
  return B;
}

void TReader::Read(void* Buffer, Integer Count)
{
  auto* Out = static_cast<Byte*>(Buffer);
  // A negative count reads nothing.
  size_t Left = size_t(std::max(Count, 0));
  while (Left > 0) {
    // The loop lets a value straddle two buffers: an 8-byte number with 3 bytes left takes those
    // 3, refills, then takes 5.
    if (FBufPos == FBufEnd) Fill();
    size_t N = std::min(Left, FBufEnd - FBufPos);
    std::memcpy(Out, FBuffer.get() + FBufPos, N);
    FBufPos += N;
    Out += N;
    Left -= N;
  }
}

void TReader::SkipBytes(Int64 Count)
{
  // Checked here because a seek past the end may succeed and the damage would show only at some
  // later read.
  if (Count > Remaining()) Damaged(SysConst::SReadError);
  SetPosition(Position() + Count);
}

// Reads a four-byte element count and proves that many elements can still follow. Callers allocate
// by the result, so a damaged count fails here and not as a huge allocation.
size_t TReader::ReadLength(size_t ElementSize)
{
  Integer Count;
  Read(&Count, 4);
  if (Count < 0) Damaged(SysConst::SInvalidImage);
  // Multiplied in 64 bits: a count of 2147483647 two-byte elements would overflow an Integer.
  if (Int64(Count) * Int64(ElementSize) > Remaining()) Damaged(SysConst::SReadError);
  return size_t(Count);
}

String TReader::ReadChars(size_t Count)
{
  // Needed for counts that come from a single length byte, which have not passed through
  // ReadLength.
  if (Int64(Count) > Remaining()) Damaged(SysConst::SReadError);
  String S(Count, '\0');
  Read(S.data(), Integer(Count));
  return S;
}

// Leaves FFatal alone, so the handlers further out may offer this error to OnError and skip the
// value.
void TReader::PropValueError() { throw EReadError(SysConst::SInvalidPropertyValue); }

void TReader::Damaged(const String& Message)
{
  // The exception is stored before it is thrown, so that Recoverable can recognise the same object
  // at each level it passes and refuse to go on.
  FFatal = std::make_exception_ptr(EReadError(Message));
  std::rethrow_exception(FFatal);
}

// ---------------------------------------------------------------------------------------------------
// Values

TValueType TReader::ReadValue()
{
  Byte B = ReadByte();
  // vaUTF8String is the highest kind accepted. The length of an unknown kind cannot be told, so
  // nothing after it could be found: the stream is damaged, not just the value.
  if (B > vaUTF8String) Damaged(SysConst::SInvalidPropertyValue);
  return TValueType(B);
}

TValueType TReader::NextValue()
{
  Byte B = PeekByte();
  if (B > vaUTF8String) Damaged(SysConst::SInvalidPropertyValue);
  return TValueType(B);
}

// Only looks: the end mark stays in the stream, and the caller must still take it with
// ReadListEnd.
bool TReader::EndOfList() { return PeekByte() == vaNull; }

void TReader::CheckValue(TValueType Value)
{
  if (ReadValue() != Value) PropValueError();
}

// Expects the kind byte to be consumed already and widens the number with its sign. ReadFloat,
// ReadSingle, ReadCurrency and ReadDate pass on kinds they do not know, and rely on the default
// case to refuse what is not a whole number.
Int64 TReader::ReadIntegerOf(TValueType Type)
{
  switch (Type) {
    case vaInt8: {
      int8_t V;
      Read(&V, 1);
      return V;
    }
    case vaInt16: {
      int16_t V;
      Read(&V, 2);
      return V;
    }
    case vaInt32: {
      int32_t V;
      Read(&V, 4);
      return V;
    }
    case vaInt64: {
      int64_t V;
      Read(&V, 8);
      return V;
    }
    default: PropValueError();
  }
}

Integer TReader::ReadInteger()
{
  TValueType Type = ReadValue();
  if (!IsIntegerValue(Type)) PropValueError();
  // The cast loses nothing, since a 64-bit value was refused above.
  return Integer(ReadIntegerOf(Type));
}

Int64 TReader::ReadInt64()
{
  TValueType Type = ReadValue();
  if (!IsIntegerValue(Type) && Type != vaInt64) PropValueError();
  return ReadIntegerOf(Type);
}

bool TReader::ReadBoolean()
{
  // The class library takes any value but vaTrue for False; a value of another kind is an error here.
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: PropValueError();
  }
}

Char TReader::ReadChar()
{
  TValueType Type = ReadValue();
  // A character comes either as its code, 0 to 255, or as a string that must hold exactly one
  // byte.
  if (IsIntegerValue(Type)) {
    Int64 Code = ReadIntegerOf(Type);
    if (Code < 0 || Code > 255) PropValueError();
    return Char(Code);
  }
  String S;
  if (Type == vaString) S = ReadChars(ReadByte());
  else if (Type == vaLString) S = ReadChars(ReadLength(1));
  else PropValueError();
  if (S.size() != 1) PropValueError();
  return S[0];
}

WideChar TReader::ReadWideChar()
{
  // Peeks instead of reading, because ReadWideString needs the kind byte for itself.
  if (IsIntegerValue(NextValue())) {
    Int64 Code = ReadIntegerOf(ReadValue());
    if (Code < 0 || Code > 65535) PropValueError();
    return WideChar(Code);
  }
  WideString S = ReadWideString();
  // Counted in 16-bit units: a character that takes a surrogate pair has size 2 and is refused.
  if (S.size() != 1) PropValueError();
  return S[0];
}

Extended TReader::ReadFloat()
{
  TValueType Type = ReadValue();
  if (Type == vaExtended) {
    Byte Bytes[10];
    Read(Bytes, 10);
    // The ten bytes are converted, not copied, because Extended may have another size or layout on
    // the platform.
    return ReadExtended10(Bytes);
  }
  return Extended(ReadIntegerOf(Type));
}

Single TReader::ReadSingle()
{
  TValueType Type = ReadValue();
  if (Type == vaSingle) {
    Single V;
    Read(&V, 4);
    return V;
  }
  return Single(ReadIntegerOf(Type));
}

Currency TReader::ReadCurrency()
{
  TValueType Type = ReadValue();
  if (Type == vaCurrency) {
    Int64 Raw;
    Read(&Raw, 8);
    return Currency::FromRaw(Raw);
  }
  Int64 V = ReadIntegerOf(Type);
  // Currency holds ten-thousandths, so a whole 5 becomes raw 50000. The range is tested before the
  // multiplication because signed overflow is undefined.
  if (V > INT64_MAX / 10000 || V < INT64_MIN / 10000) PropValueError();
  return Currency::FromRaw(V * 10000);
}

TDateTime TReader::ReadDate()
{
  TValueType Type = ReadValue();
  if (Type == vaDate) {
    double V;
    Read(&V, 8);
    return V;
  }
  return TDateTime(ReadIntegerOf(Type));
}

// A real of any of the stream's number kinds, for a real property.
Extended TReader::ReadNumber()
{
  // Peeks, since each of these readers takes the kind byte itself. Whole numbers and vaExtended go
  // to ReadFloat.
  switch (NextValue()) {
    case vaSingle: return ReadSingle();
    case vaCurrency: return ReadCurrency().ToExtended();
    case vaDate: return ReadDate();
    default: return ReadFloat();
  }
}

String TReader::ReadIdent()
{
  // Some words have a kind of their own and no text in the stream. Turning them back into words
  // lets a Boolean property be read like any enumeration: vaTrue gives "True", which GetEnumValue
  // then looks up.
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: PropValueError();
  }
}

// A bare string with no kind byte: one length byte and then up to 255 characters, used for class,
// component and property names.
String TReader::ReadStr() { return ReadChars(ReadByte()); }

String TReader::ReadString()
{
  // The result is UTF-8 whatever the stored form. Short and long strings are held in Windows-1252
  // and converted; vaUTF8String is taken as it is.
  switch (ReadValue()) {
    case vaString: return Win1252ToUtf8(ReadChars(ReadByte()));
    case vaLString: return Win1252ToUtf8(ReadChars(ReadLength(1)));
    case vaUTF8String: return ReadChars(ReadLength(1));
    case vaWString: {
      // The stored length counts 16-bit units, so the byte count is twice that. Three units take
      // six bytes.
      WideString S(ReadLength(2), u'\0');
      Read(S.data(), Integer(S.size() * 2));
      return WideToUtf8(S);
    }
    default: PropValueError();
  }
}

WideString TReader::ReadWideString()
{
  // Wide text is taken directly, without a detour through UTF-8; the other string kinds go through
  // ReadString.
  if (NextValue() == vaWString) {
    ReadValue();
    WideString S(ReadLength(2), u'\0');
    Read(S.data(), Integer(S.size() * 2));
    return S;
  }
  return Utf8ToWide(ReadString());
}

Variant TReader::ReadVariant()
{
  // Peeks, because the readers called below take the kind byte themselves; cases without such a
  // reader consume it on their own.
  switch (NextValue()) {
    case vaList: {
      // Lists may hold lists, so each level counts towards the nesting limit.
      TDepthGuard Guard(*this);
      ReadValue();
      std::vector<Variant> Items;
      while (!EndOfList()) Items.push_back(ReadVariant());
      ReadListEnd();
      return VarArrayOf(std::span<const Variant>(Items));
    }
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Null();
    // The casts pick the Variant constructor, so the variant keeps the integer width the stream
    // used.
    case vaInt8: return Variant(static_cast<signed char>(ReadInteger()));
    case vaInt16: return Variant(static_cast<short>(ReadInteger()));
    case vaInt32: return Variant(static_cast<int>(ReadInteger()));
    case vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended: return Variant(double(ReadFloat()));
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(ReadString());
    case vaFalse:
    case vaTrue: return Variant(ReadValue() == vaTrue);
    default: ReadValue(); throw EReadError(SysConst::SReadError);
  }
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

void TReader::ReadSignature()
{
  char Signature[4];
  Read(Signature, 4);
  if (std::memcmp(Signature, FilerSignature, 4) != 0) Damaged(SysConst::SInvalidImage);
}

// The prefix is optional. A byte whose upper half is F is one; any other is the length of the
// class name and stays unread, so a class name has to be shorter than 240 characters. Without a
// prefix, Flags is 0 and ChildPos is -1.
void TReader::ReadPrefix(Byte& Flags, Integer& ChildPos)
{
  Flags = 0;
  ChildPos = -1;
  Byte Prefix = PeekByte();
  if ((Prefix & 0xF0) != 0xF0) return;
  ReadByte();
  Flags = Prefix & 0x0F;
  // An unknown flag could bring data of its own, and the reader would lose its place, so it counts
  // as damage.
  if (Flags & ~(ffInherited | ffChildPos | ffInline)) Damaged(SysConst::SInvalidImage);
  if (Flags & ffChildPos) ChildPos = ReadInteger();
}

Cardinal TReader::ReadSet(PTypeInfo SetType)
{
  if (ReadValue() != vaSet) PropValueError();
  PTypeInfo CompType = SetType->Data.CompType;
  Cardinal Result = 0;
  for (;;) {
    // Element names follow one another until an empty one, which ends the set.
    String Name = ReadStr();
    if (Name.empty()) return Result;
    Integer Element = GetEnumValue(CompType, Name);
    // The result has 32 bits, one for each ordinal, and GetEnumValue's negative answer for an
    // unknown name is refused as well. Elements 0 and 3 give 1 + 8 = 9.
    if (Element < 0 || Element > 31) PropValueError();
    Result |= 1u << Element;
  }
}

// ---------------------------------------------------------------------------------------------------
// Skipping

void TReader::SkipSetBody()
{
  // Needs no type information: each name is passed over by its length byte, and a zero length ends
  // the set.
  for (Byte Length; (Length = ReadByte()) != 0;) SkipBytes(Length);
}

void TReader::SkipValue()
{
  // Each case must consume exactly the bytes the matching reader would; one byte more or less and
  // everything after it is misread.
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList: {
      TDepthGuard Guard(*this);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaInt8: SkipBytes(1); break;
    case vaInt16: SkipBytes(2); break;
    case vaInt32:
    case vaSingle: SkipBytes(4); break;
    case vaInt64:
    case vaCurrency:
    case vaDate: SkipBytes(8); break;
    case vaExtended: SkipBytes(10); break;
    case vaString:
    case vaIdent: SkipBytes(ReadByte()); break;
    case vaBinary:
    case vaLString:
    case vaUTF8String: SkipBytes(Int64(ReadLength(1))); break;
    case vaWString: SkipBytes(Int64(ReadLength(2)) * 2); break;
    case vaSet: SkipSetBody(); break;
    case vaCollection: {
      TDepthGuard Guard(*this);
      while (!EndOfList()) {
        // An item may start with its order number, which stands before the item's property list.
        if (IsIntegerValue(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) SkipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

void TReader::SkipProperty()
{
  ReadStr();
  SkipValue();
}

// Follows the layout ReadComponent reads, but creates nothing. Pass false when prefix, class and
// name have already been consumed.
void TReader::SkipComponent(bool SkipHeader)
{
  TDepthGuard Guard(*this);
  if (SkipHeader) {
    Byte Flags;
    Integer ChildPos;
    ReadPrefix(Flags, ChildPos);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) SkipProperty();
  ReadListEnd();
  while (!EndOfList()) SkipComponent(true);
  ReadListEnd();
}

// ---------------------------------------------------------------------------------------------------
// Errors

bool TReader::Error(const String& Message)
{
  // Stays false when no handler is assigned, so a reader without OnError stops at the first error.
  bool Handled = false;
  if (OnError) OnError(*this, Message, Handled);
  return Handled;
}

// Must be called from inside a catch block, as it identifies the error by the exception being
// handled. It answers whether the caller may skip and go on.
bool TReader::Recoverable(const Exception& E)
{
  std::exception_ptr Current = std::current_exception();
  if (Current == FFatal || Current == FDeclined) return false;
  if (Error(E.Message())) return true;
  // Remembers a refusal. An error in a property of a nested component passes the handlers of
  // ReadProperty and of each enclosing ReadComponent, and OnError would otherwise be asked again
  // at each.
  FDeclined = Current;
  return false;
}

// Passes over what failed, from Start: a property's value (its name read before Start), or a whole
// component. An error here means the stream itself is damaged: nothing more is skipped.
void TReader::SkipAfterError(Int64 Start, bool Component)
{
  try {
    // The failure may have come at any point in the value, so skipping starts over from its
    // recorded beginning.
    SetPosition(Start);
    if (Component) SkipComponent(true);
    else SkipValue();
  } catch (const Exception&) {
    // Marks the new error as fatal, so the enclosing levels' Recoverable returns false for it.
    FFatal = std::current_exception();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------------
// Properties

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
  if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
    // An empty FPropName tells ReadProperty that the value was taken. It also keeps later
    // definitions in the same DefineProperties call from matching.
    FPropName.clear();
    ReadData(*this);
  }
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool)
{
  if (!ReadData || FPropName.empty() || !SameText(Name, FPropName)) return;
  FPropName.clear();
  if (ReadValue() != vaBinary) PropValueError();
  size_t Count = ReadLength(1);
  // The block is copied out first, so ReadData sees only its own bytes and may leave some unread
  // without moving this reader's position.
  TMemoryStream Data;
  Data.SetSize(Int64(Count));
  Read(Data.Memory(), Integer(Count));
  ReadData(Data);
}

// Property -> Name ('.' Name)* Value. A name not published by the object is asked of its
// DefineProperties; one nobody takes is an error.
void TReader::ReadProperty(TPersistent* AInstance)
{
  String Path = ReadStr();
  // Taken after the name, because SkipAfterError expects to find the value here.
  Int64 ValueStart = Position();
  try {
    TPersistent* Instance = AInstance;
    size_t Start = 0;
    // Walks all parts but the last. For "Font.Name" the object held in Font becomes Instance,
    // Start moves to 5, and "Name" is left as the property to set.
    for (size_t Dot; (Dot = Path.find('.', Start)) != String::npos; Start = Dot + 1) {
      PPropInfo Info = GetPropInfo(Instance, Path.substr(Start, Dot - Start), TTypeKinds{tkClass});
      auto* Sub = Info ? dynamic_cast<TPersistent*>(GetObjectProp(Instance, Info)) : nullptr;
      // A path leads into objects the instance holds, not into components it refers to.
      auto* Component = dynamic_cast<TComponent*>(Sub);
      if (!Sub || (Component && !Component->ComponentStyle().Contains(csSubComponent)))
        throw EReadError(Format(SysConst::SUnknownProperty, {Path}));
      Instance = Sub;
    }
    FPropName = Path.substr(Start);
    // A path ending in a dot has to be refused here: an empty name means "already taken" to the
    // check after DefineProperties.
    if (FPropName.empty()) throw EReadError(Format(SysConst::SUnknownProperty, {Path}));
    if (PPropInfo Info = GetPropInfo(Instance, FPropName)) {
      ReadPropValue(Instance, Info);
    } else {
      Instance->DefineProperties(this);
      if (!FPropName.empty()) throw EReadError(Format(SysConst::SUnknownProperty, {Path}));
    }
  } catch (const Exception& E) {
    if (!Recoverable(E)) throw;
    FPropName.clear();
    SkipAfterError(ValueStart, false);
  }
}

void TReader::ReadPropValue(TPersistent* Instance, PPropInfo PropInfo)
{
  PTypeInfo Type = PropInfo->PropType();
  // A read-only object property is let through, since a collection is read into the object it
  // already holds. The branches that would replace the object test Writable themselves.
  if (!PropInfo->Writable() && Type->Kind != tkClass)
    throw EReadError(Format(SysConst::SReadOnlyProperty, {PropInfo->Name}));
  try {
    switch (Type->Kind) {
      case tkInteger: {
        Int64 Value;
        if (NextValue() == vaIdent) {
          // An integer may be written as a named constant; the function registered for the type
          // turns the name into its number.
          TIdentToInt Convert = FindIdentToInt(Type);
          Integer I;
          if (!Convert || !Convert(ReadIdent(), I)) PropValueError();
          Value = I;
        } else {
          Value = ReadInteger();
        }
        // A Cardinal is stored as the Integer of its bits.
        if (Type->Data.OrdType == otULong) Value = Cardinal(Value);
        // A Cardinal stored as -1 arrives here as 4294967295.
        SetOrdProp(Instance, PropInfo, Value);
        break;
      }
      case tkChar: SetOrdProp(Instance, PropInfo, Byte(ReadChar())); break;
      case tkWChar: SetOrdProp(Instance, PropInfo, ReadWideChar()); break;
      case tkEnumeration: {
        Integer Value = GetEnumValue(Type, ReadIdent());
        if (Value < 0) PropValueError();
        SetOrdProp(Instance, PropInfo, Value);
        break;
      }
      case tkSet: SetOrdProp(Instance, PropInfo, ReadSet(Type)); break;
      case tkFloat: {
        Extended Value = ReadNumber();
        SetFloatProp(Instance, PropInfo, Value);
        break;
      }
      case tkString:
      case tkLString:
      case tkWString: SetStrProp(Instance, PropInfo, ReadString()); break;
      case tkInt64: SetInt64Prop(Instance, PropInfo, ReadInt64()); break;
      case tkVariant: SetVariantProp(Instance, PropInfo, ReadVariant()); break;
      case tkMethod:
        if (NextValue() == vaNil) {
          ReadValue();
          SetMethodProp(Instance, PropInfo, TMethod());
        } else {
          String Name = ReadIdent();
          // The root's method, or else one of the inline frame whose children these are, as the writer
          // names them.
          TComponent* MethodRoot = FRoot;
          if (FLookupRoot && FLookupRoot != FRoot && !(FRoot && FRoot->MethodAddress(Name)) &&
              FLookupRoot->MethodAddress(Name))
            MethodRoot = FLookupRoot;
          // FindMethod returns null without raising only when OnFindMethod cleared the failure;
          // the property then keeps its value. Otherwise the event gets the code address together
          // with the component that has the method.
          if (void* Code = FindMethod(MethodRoot, Name))
            SetMethodProp(Instance, PropInfo, TMethod{Code, static_cast<TObject*>(MethodRoot)});
        }
        break;
      case tkClass:
        switch (NextValue()) {
          case vaNil:
            ReadValue();
            if (!PropInfo->Writable()) throw EReadError(Format(SysConst::SReadOnlyProperty, {PropInfo->Name}));
            SetObjectProp(Instance, PropInfo, nullptr);
            break;
          case vaCollection: {
            ReadValue();
            // The collection must exist already: the stream holds only its items, and none is
            // created here.
            auto* Collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo));
            if (!Collection) PropValueError();
            ReadCollection(Collection);
            break;
          }
          default: {
            String Name = ReadIdent();
            if (!PropInfo->Writable()) throw EReadError(Format(SysConst::SReadOnlyProperty, {PropInfo->Name}));
            // Only recorded, as the named component may come later in the stream. FHolder lets
            // Discard drop the entry if that component is freed, and FLookupRoot is kept because
            // it will have changed by the time the name is looked up.
            FFixups.push_back({Instance, PropInfo, FHolder, FLookupRoot, Name});
            break;
          }
        }
        break;
      default: PropValueError();
    }
  } catch (const EPropertyConvertError&) {
    PropValueError();  // a value the property cannot hold: the stream's fault
  }
}

void* TReader::FindMethod(TComponent* ARoot, const String& MethodName)
{
  void* Address = ARoot ? ARoot->MethodAddress(MethodName) : nullptr;
  bool Failed = Address == nullptr;
  // The handler is called even when the method was found, and can replace the address or decide
  // whether this counts as a failure.
  if (OnFindMethod) OnFindMethod(*this, MethodName, Address, Failed);
  if (Failed) PropValueError();
  return Address;
}

void TReader::ReadCollection(TCollection* Collection)
{
  TDepthGuard Guard(*this);
  // Each BeginUpdate needs its EndUpdate, so the error path below calls it before passing the
  // exception on.
  Collection->BeginUpdate();
  try {
    // Existing items are replaced only if the stream brings at least one; an empty list leaves the
    // collection as it was.
    if (!EndOfList()) {
      // The items go: so do the references read for them (the stream may hold the collection twice).
      std::erase_if(FFixups, [Collection](const TFixup& F) {
        // Climbs the owners, so an entry for an object nested inside an item is found too, not
        // just one for the item itself.
        for (const TPersistent* P = F.Instance; P; P = P->GetOwner())
          if (P == Collection) return true;
        return false;
      });
      // Comes after the entries are dropped, because their owner chains lead through the items
      // removed here.
      Collection->Clear();
    }
    while (!EndOfList()) {
      if (IsIntegerValue(NextValue())) ReadInteger();  // the item's order, which the list order gives anyway
      TCollectionItem* Item = Collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(Item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Components

TComponentClass TReader::FindComponentClass(const String& ClassName)
{
  TClass Class = GetClass(ClassName);
  if (OnFindComponentClass) OnFindComponentClass(*this, ClassName, Class);
  // Tested after the handler has run, so a class it supplies must descend from TComponent as well.
  if (!Class || !Class->InheritsFrom(TComponent::StaticClass()))
    throw EClassNotFound(Format(SysConst::SClassNotFound, {ClassName}));
  return TComponentClass(Class);
}

TComponent* TReader::CreateComponent(TComponentClass ComponentClass)
{
  TComponent* Result = nullptr;
  if (OnCreateComponent) OnCreateComponent(*this, ComponentClass, Result);
  // Without a component from the handler, one is created with the owner set for the current level.
  if (!Result) Result = ComponentClass.Create(FOwner);
  return Result;
}

TComponent* TReader::FindAncestorComponent(const String& Name, TClass ComponentClass)
{
  // An inherited component is expected to exist already. It is searched for in the current owner,
  // then in the lookup root, and last the handler may supply one.
  TComponent* Result = FOwner ? FOwner->FindComponent(Name) : nullptr;
  if (!Result && FLookupRoot) Result = FLookupRoot->FindComponent(Name);
  if (!Result && OnAncestorNotFound) OnAncestorNotFound(*this, Name, ComponentClass, Result);
  if (!Result) throw EReadError(Format(SysConst::SAncestorNotFound, {Name}));
  return Result;
}

// Frees Component, made by this reader, and forgets it and every component that goes with it (those it
// owns, or frees as their parent): none is told Loaded, none gets a reference.
void TReader::Discard(TComponent* Component)
{
  std::unordered_set<TComponent*> Gone{Component};
  // Components are listed before their children, so whatever is freed along with this one can only
  // stand after it. One that failed before being listed has nothing to watch.
  auto It = std::find(FLoaded.begin(), FLoaded.end(), Component);
  {
    // Records what the delete below takes along. From then on these pointers are only compared,
    // never followed.
    TWatcher Watcher([&Gone](TComponent* C) { Gone.insert(C); });
    if (It != FLoaded.end())
      for (auto Later = It + 1; Later != FLoaded.end(); ++Later) Watcher.Watch(*Later);
    delete Component;
  }
  std::erase_if(FLoaded, [&Gone](TComponent* C) { return Gone.count(C) > 0; });
  std::erase_if(FFixups, [&Gone](const TFixup& F) { return Gone.count(F.Holder) > 0; });
}

// Object -> Prefix ClassName Name Property* vaNull Object* vaNull
TComponent* TReader::ReadComponent(TComponent* Component)
{
  TDepthGuard Guard(*this);
  // Taken before the prefix, so that a failed component can be skipped with its header.
  Int64 Start = Position();
  Byte Flags;
  Integer ChildPos;
  ReadPrefix(Flags, ChildPos);
  String CompClass = ReadStr();
  String CompName = ReadStr();
  TComponent* Result = Component;
  bool Created = false;
  try {
    if (!Result) {
      if (Flags & ffInherited) {
        // A component found this way was not made here, so Created stays false and an error does
        // not free it.
        Result = FindAncestorComponent(CompName, GetClass(CompClass));
      } else {
        Result = CreateComponent(FindComponentClass(CompClass));
        Created = true;
      }
    }
    Result->FComponentState.Include(csLoading);
    Result->FComponentState.Include(csReading);
    if (Flags & ffInline) Result->FComponentState.Include(csInline);
    // Loaded is to be called once per component, so one found rather than created is searched for
    // first. It is listed before its state is read, which puts parents ahead of their children.
    if (Created || std::find(FLoaded.begin(), FLoaded.end(), Result) == FLoaded.end()) FLoaded.push_back(Result);
    // An inherited component was found by this name and keeps it.
    if (!(Flags & ffInherited)) {
      String Name = CompName;
      if (OnSetName) OnSetName(*this, Result, Name);
      Result->SetName(Name);
    }
    Result->ReadState(this);
    Result->FComponentState.Exclude(csReading);
    // ReadDataInner has restored FParent by now, so this is the parent of Result and not of its
    // children.
    if ((Flags & ffChildPos) && FParent) FParent->SetChildOrder(Result, ChildPos);
  } catch (const Exception& E) {
    // The new component goes before OnError is asked, so nothing half read remains whether the
    // handler accepts or refuses.
    if (Created) Discard(Result);
    else if (Result) Result->FComponentState.Exclude(csReading);
    if (!Recoverable(E)) throw;
    SkipAfterError(Start, true);
    // Tells the caller that this component was skipped; the reader now stands behind it and the
    // next one can be read.
    return nullptr;
  } catch (...) {
    if (Created) Discard(Result);
    throw;
  }
  return Result;
}

void TReader::ReadData(TComponent* Instance)
{
  // Only the outermost call resolves references. Nested ones leave theirs queued, since a name may
  // belong to a component that a later sibling brings.
  if (FReferenceLevel > 0) {
    ReadDataInner(Instance);
    return;
  }
  BeginReferences();
  // Runs on an exception too; otherwise the level would stay raised and later reads would never
  // resolve their references.
  TScopeExit Finally([&] { EndReferences(); });
  ReadDataInner(Instance);
  FixupReferences();
}

void TReader::ReadDataInner(TComponent* Instance)
{
  // Restores the four fields in its destructor, so they are right again after an exception as
  // well. If a failed child is skipped, its next sibling still gets the proper owner and parent.
  struct TSaved {
    TReader& R;
    TComponent *Holder, *Owner, *Parent, *LookupRoot;
    ~TSaved()
    {
      R.FHolder = Holder;
      R.FOwner = Owner;
      R.FParent = Parent;
      R.FLookupRoot = LookupRoot;
    }
  } Saved{*this, FHolder, FOwner, FParent, FLookupRoot};

  // References read among the following properties are filed under this component.
  FHolder = Instance;
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  // An inline frame's children are its own, as the writer streams them: their owner, the names they are
  // found by and the names their references give are the frame's.
  if (Instance->ComponentState().Contains(csInline)) FLookupRoot = Instance;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  // An instance that names no owner for its children leaves them to the lookup root.
  if (!FOwner) FOwner = FLookupRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// ---------------------------------------------------------------------------------------------------
// References

void TReader::BeginReferences() { ++FReferenceLevel; }

void TReader::EndReferences()
{
  // Entries are dropped only when the last level ends; an inner level leaves the queue to the
  // outer one.
  if (FReferenceLevel > 0 && --FReferenceLevel == 0) FFixups.clear();
}

void TReader::FixupReferences()
{
  // A setter may read more: the list is taken first.
  std::vector<TFixup> Fixups;
  Fixups.swap(FFixups);
  for (TFixup& F : Fixups) {
    if (OnReferenceName) OnReferenceName(*this, F.Name);
    // The name is tried first within the root that was current when it was read, and then among
    // the global roots.
    TComponent* Reference = FindNestedComponent(F.Root, F.Name);
    bool RootFound = true;
    if (!Reference) Reference = FindGlobalReference(F.Name, RootFound);
    if (Reference) {
      try {
        SetObjectProp(F.Instance, F.PropInfo, Reference);
      } catch (const EPropertyConvertError&) {
        // If the handler accepts the error, the property is left alone and the remaining
        // references are still resolved.
        if (!Error(SysConst::SInvalidPropertyValue)) throw EReadError(SysConst::SInvalidPropertyValue);
      }
    } else if (!RootFound && F.Name.find('.') != String::npos) {
      // Only a dotted name whose root is missing waits for later. Any other unresolved name leaves
      // the property unchanged.
      AddGlobalFixup(F);  // a form not read yet
    }
  }
}

void TReader::CallLoaded()
{
  std::vector<TComponent*> Loaded;
  // Emptied before the calls, so a Loaded method that reads through this reader starts with a list
  // of its own.
  Loaded.swap(FLoaded);
  for (TComponent* C : Loaded) C->Loaded();
}

// ---------------------------------------------------------------------------------------------------
// Roots

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, const TReadComponentsProc& Proc)
{
  SetRoot(AOwner);
  FOwner = AOwner;
  FParent = AParent;
  FLoaded.clear();
  // One level spans all the components, so the first may refer to the last.
  BeginReferences();
  {
    // Cleans up only on failure. On success it is dismissed, because CallLoaded still needs
    // FLoaded.
    TScopeExit Undo([&] {
      EndReferences();
      FLoaded.clear();
    });
    while (!EndOfList()) {
      // Each component in the list carries its own signature.
      ReadSignature();
      TComponent* Component = ReadComponent(nullptr);
      // A component skipped after an accepted error comes back as null and is not reported.
      if (Component && Proc) Proc(Component);
    }
    ReadListEnd();
    // Before CallLoaded, so that Loaded methods find the references set.
    FixupReferences();
    Undo.Dismiss();
  }
  EndReferences();
  CallLoaded();
}

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
  ReadSignature();
  Byte Flags;
  Integer ChildPos;
  ReadPrefix(Flags, ChildPos);
  String ClassName = ReadStr();
  String Name = ReadStr();
  TComponent* Result = Root;
  bool Created = false;
  try {
    if (!Result) {
      // Created without an owner, so the caller has to free the result.
      Result = FindComponentClass(ClassName).Create(nullptr);
      Created = true;
      Result->FComponentState.Include(csLoading);
      Result->SetName(Name);
    } else if (!Result->ComponentState().Contains(csDesigning)) {
      Result->FComponentState.Include(csLoading);
      Result->FComponentState.Include(csReading);
      // A root takes a name no other root has: Name_1, Name_2, ...
      String Unique = Name;
      // With "Main" and "Main_1" taken by others, the third round finds "Main_2" free. The root's
      // own present name is no clash, and an empty name is left empty.
      for (Integer I = 1; !Unique.empty(); ++I) {
        TComponent* Other = FindGlobalComponent(Unique);
        if (!Other || Other == Result) break;
        Unique = Name + "_" + IntToStr(I);
      }
      Result->SetName(Unique);
    }
    SetRoot(Result);
    FOwner = Result;
    // Drops leftovers of an earlier read and puts the root first in the list.
    FLoaded.assign(1, Result);
    // Set here for a root in design mode too, which neither branch above has marked.
    Result->FComponentState.Include(csLoading);
    Result->FComponentState.Include(csReading);
    Result->ReadState(this);
    Result->FComponentState.Exclude(csReading);
    // Still inside the try: if a Loaded method raises, a root created here is freed.
    CallLoaded();
  } catch (...) {
    // The lists go first, as they point to objects that are about to be deleted.
    FLoaded.clear();
    FFixups.clear();
    if (Created) delete Result;
    else if (Result) Result->FComponentState.Exclude(csReading);
    throw;
  }
  // Comes once the root is complete, so references that were waiting for it can now be resolved.
  GlobalFixupReferences();
  return Result;
}
