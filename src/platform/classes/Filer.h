#pragma once
// The class library's form streaming: TFiler, TReader and TWriter over the binary component stream
// ("TPF0", then one object: prefix, class name, name, properties, children), and the identifier tables of
// integer types (TColor's clRed). The stream's component methods (TStream::ReadComponent, WriteComponent,
// ReadComponentRes, ...) are defined with them; the value types and filer flags are FormText.h's.
// Portable.
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

class TFiler;
using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

// What TReader and TWriter share: the stream, the root being read or written and the ancestor it is
// compared with, and the declaration of data that is not a published property (DefineProperties).
class TFiler : public TObject {
  CORVANE_CLASS(TFiler, TObject, "Classes")
public:
  explicit TFiler(TStream& Stream) : FStream(Stream) {}

  TStream& Stream() const { return FStream; }
  // The component whose methods events are bound to and whose components references name.
  TComponent* Root() const { return FRoot; }
  virtual void SetRoot(TComponent* Value)
  {
    FRoot = Value;
    FLookupRoot = Value;
  }
  // The root that names are looked up in: Root, or an inline frame within it while that is read.
  TComponent* LookupRoot() const { return FLookupRoot; }
  // The object that the one being written is compared with (descendant writing); nullptr otherwise.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

  // Declares the property Name that DefineProperties carries: the reader calls ReadData when the stream
  // has it, the writer calls WriteData when HasData. ReadData and WriteData handle exactly one value.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // The same for a block of bytes (vaBinary), handed over as a stream.
  virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;
  // Brings the stream up to date with the filer: the reader's position, the writer's buffered bytes.
  virtual void FlushBuffer() = 0;

protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

// ---------------------------------------------------------------------------------------------------
// TReader

namespace FilerDetail {
struct TFixup;
}  // namespace FilerDetail

// The reader's hooks, as the class library's events (the reader first, then what it asks about).
// OnError: Handled = true drops what failed (a property, or a component with its children) and goes on.
using TReaderError = std::function<void(TReader& Reader, const String& Message, bool& Handled)>;
// OnFindMethod: Address found by the root's MethodAddress (nullptr when none); Error = false accepts it.
using TFindMethodEvent = std::function<void(TReader& Reader, const String& MethodName, void*& Address, bool& Error)>;
using TSetNameEvent = std::function<void(TReader& Reader, TComponent* Component, String& Name)>;
using TReferenceNameEvent = std::function<void(TReader& Reader, String& Name)>;
using TAncestorNotFoundEvent =
    std::function<void(TReader& Reader, const String& ComponentName, TClass ComponentClass, TComponent*& Component)>;
using TCreateComponentEvent =
    std::function<void(TReader& Reader, TComponentClass ComponentClass, TComponent*& Component)>;
using TFindComponentClassEvent = std::function<void(TReader& Reader, const String& ClassName, TClass& ComponentClass)>;
using TReadComponentsProc = std::function<void(TComponent* Component)>;

// Reads a binary component stream from its stream's position, through a buffer; the stream is left just
// after what was read when the reader is destroyed (or FlushBuffer). Every length in the stream is
// checked against what the stream holds before anything is made for it, and nesting is bounded
// (MaxFormNesting): a damaged stream gives EReadError ("Stream read error", "Invalid property value",
// "Invalid stream format"), and whatever the reader made for it is freed.
class TReader : public TFiler {
  CORVANE_CLASS(TReader, TFiler, "Classes")
public:
  explicit TReader(TStream& Stream);
  ~TReader() override;

  // Components read are created with Owner and, by their ReadState, placed in Parent.
  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }
  Int64 Position() const { return FOrigin + Int64(FBufPos); }
  void SetPosition(Int64 Value);

  TReaderError OnError;
  TFindMethodEvent OnFindMethod;
  TSetNameEvent OnSetName;
  TReferenceNameEvent OnReferenceName;
  TAncestorNotFoundEvent OnAncestorNotFound;
  TCreateComponentEvent OnCreateComponent;
  TFindComponentClassEvent OnFindComponentClass;

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override;

  // Values. Each reads one value of its kind or raises EReadError "Invalid property value": ReadInteger
  // takes vaInt8, vaInt16 and vaInt32, ReadInt64 vaInt64 too, and the reals take integers as well.
  void Read(void* Buffer, Integer Count);
  TValueType ReadValue();
  TValueType NextValue();  // the next value's type, not read
  bool EndOfList();        // the next byte ends a list
  void CheckValue(TValueType Value);
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  Char ReadChar();          // a one-byte string
  WideChar ReadWideChar();  // a string of one UTF-16 unit
  Extended ReadFloat();
  Single ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // An identifier; False, True, nil and Null as those words.
  String ReadIdent();
  // A short string as stored (names, identifiers).
  String ReadStr();
  // Any string value as UTF-8: single-byte strings are Windows-1252.
  String ReadString();
  WideString ReadWideString();
  Variant ReadVariant();
  void ReadListBegin();
  void ReadListEnd();
  void ReadSignature();  // "TPF0", else EReadError "Invalid stream format"
  // An object's prefix: its filer flags (ffInherited, ffChildPos, ffInline) and with ffChildPos the
  // position among its parent's children (-1 without).
  void ReadPrefix(Byte& Flags, Integer& ChildPos);
  void SkipValue();

  // Items of a vaCollection value, the value type already read, added to Collection (cleared first
  // when the stream has items).
  void ReadCollection(TCollection* Collection);
  // One object of the stream into Component, or a new component of its class (made with Owner) when
  // Component is nullptr; the component read.
  TComponent* ReadComponent(TComponent* Component);
  // Components each with its signature, up to a vaNull, made with AOwner and AParent; Proc is told of
  // each. References among them are resolved at the end and Loaded is called on each.
  void ReadComponents(TComponent* AOwner, TComponent* AParent, const TReadComponentsProc& Proc);
  // The signature and the root object into Root, or into a new root of the stream's class when Root
  // is nullptr (freed again when reading fails). An existing root keeps its class and, while designed,
  // its name; otherwise it takes the stream's name, made unique among the global components (Name_1,
  // Name_2, ...). References are resolved, Loaded is called on every component read, and references from
  // earlier reads that waited for this root are resolved.
  TComponent* ReadRootComponent(TComponent* Root);

  // Collects the component references read until the matching EndReferences, which resolves them;
  // reading a root does this itself.
  void BeginReferences();
  void FixupReferences();
  void EndReferences();

protected:
  // What ReadState reads for Instance: its properties, then its children (made with Instance's
  // GetChildOwner, placed in its GetChildParent).
  void ReadData(TComponent* Instance);
  // Asks OnError; true when it handled Message.
  virtual bool Error(const String& Message);
  virtual void* FindMethod(TComponent* ARoot, const String& MethodName);
  // The class of a component read: the registered class, or what OnFindComponentClass gives; EClassNotFound.
  TComponentClass FindComponentClass(const String& ClassName);

private:
  friend class TComponent;
  struct TDepthGuard;

  Byte PeekByte();
  Byte ReadByte();
  void Fill();
  Int64 Remaining() const { return FSize - Position(); }
  size_t ReadLength(size_t ElementSize);
  String ReadChars(size_t Count);
  Int64 ReadIntegerOf(TValueType Type);
  Extended ReadNumber();
  [[noreturn]] void PropValueError();
  [[noreturn]] void Damaged(const String& Message);  // an error no skipping can get past
  // In a catch block: whether the error may be passed over (OnError handled it).
  bool Recoverable(const Exception& E);
  void SkipAfterError(Int64 Start, bool Component);
  void SkipBytes(Int64 Count);
  void SkipSetBody();
  void SkipProperty();
  void SkipComponent(bool SkipHeader);
  void EnterNesting();

  void ReadProperty(TPersistent* AInstance);
  void ReadPropValue(TPersistent* Instance, PPropInfo PropInfo);
  Cardinal ReadSet(PTypeInfo SetType);
  void ReadDataInner(TComponent* Instance);
  TComponent* CreateComponent(TComponentClass ComponentClass);
  TComponent* FindAncestorComponent(const String& Name, TClass ComponentClass);
  void Discard(TComponent* Component);
  void DoFixupReferences();
  void CallLoaded();

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  TComponent* FHolder = nullptr;  // the component whose properties are being read
  String FPropName;  // the property being read; DefineProperty clears it when it reads the value
  std::exception_ptr FFatal;     // the error no skipping gets past, travelling up now
  std::exception_ptr FDeclined;  // the error OnError refused, travelling up now: not asked again
  Integer FDepth = 0;
  Integer FReferenceLevel = 0;
  std::vector<FilerDetail::TFixup> FFixups;
  std::vector<TComponent*> FLoaded;  // components read, to be told Loaded

  Int64 FSize = 0;    // the stream's size
  Int64 FOrigin = 0;  // the stream position of the buffer's first byte
  size_t FBufPos = 0, FBufEnd = 0;
  std::unique_ptr<Byte[]> FBuffer;
};

// ---------------------------------------------------------------------------------------------------
// TWriter

// The writer's hooks: the class name to write for the root (a designed form writes its designed class
// name), and the name to write for a method's Code (a designed form's events hold handler numbers);
// Name comes in as the lookup root's MethodName, and an event whose name stays '' is not written.
using TGetRootClassNameEvent = std::function<void(TWriter& Writer, TComponent* Root, String& ClassName)>;
using TGetMethodNameEvent = std::function<void(TWriter& Writer, const TMethod& Method, String& Name)>;

// Writes a binary component stream at its stream's position, through a buffer emptied into the stream by
// FlushBuffer, at the end of WriteRootComponent and WriteDescendent, and when the writer is destroyed
// (where a failing stream's error cannot be raised: FlushBuffer raises it). Only stored properties that
// differ from their default (or from the ancestor's value) are written.
class TWriter : public TFiler {
  CORVANE_CLASS(TWriter, TFiler, "Classes")
public:
  explicit TWriter(TStream& Stream);
  ~TWriter() override;

  Int64 Position() const { return FOrigin + Int64(FBuffer.size()); }
  TComponent* RootAncestor() const { return FRootAncestor; }
  void SetRootAncestor(TComponent* Value) { FRootAncestor = Value; }

  TGetRootClassNameEvent OnGetRootClassName;
  TGetMethodNameEvent OnGetMethodName;

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override;

  // Values, each in the smallest form that holds it: integers as vaInt8, vaInt16, vaInt32 or (only
  // when no Integer holds it) vaInt64; strings of ASCII as vaString (up to 255 bytes) or vaLString, any
  // other string as vaWString.
  void Write(const void* Buffer, Integer Count);
  void WriteValue(TValueType Value);
  void WriteInteger(Integer Value);
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteChar(Char Value);
  void WriteWideChar(WideChar Value);
  void WriteFloat(Extended Value);
  void WriteSingle(Single Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  // An identifier; False, True, nil and Null as their value types.
  void WriteIdent(const String& Ident);
  // A short string as stored (at most 255 bytes: EWriteError past that).
  void WriteStr(const String& Value);
  void WriteString(const String& Value);  // UTF-8
  void WriteWideString(const WideString& Value);
  // Unassigned as vaNil, Null as vaNull, arrays as lists; EWriteError for a kind the stream cannot hold.
  void WriteVariant(const Variant& Value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteSignature();
  void WritePrefix(Byte Flags, Integer ChildPos);
  void WriteCollection(TCollection* Value);  // vaCollection, then each item's properties

  // Writes the stored published properties of Instance that are not default, then its DefineProperties.
  void WriteProperties(TPersistent* Instance);
  // One object: prefix, class, name, properties and its children (GetChildren).
  void WriteComponent(TComponent* Component);
  // The signature and Root with all it streams; nothing of it when it cannot be written.
  void WriteRootComponent(TComponent* Root);
  // As WriteRootComponent, writing only what differs from AAncestor (an instance of Root's ancestor
  // form): components found in it by name are written as inherited, and left out when nothing differs.
  void WriteDescendent(TComponent* Root, TComponent* AAncestor);

protected:
  // What WriteState writes for Instance.
  void WriteData(TComponent* Instance);

private:
  friend class TComponent;
  struct TDepthGuard;
  struct TNestedScope;

  void WritePropName(const String& PropName);
  void WriteProperty(TPersistent* Instance, PPropInfo PropInfo);
  void WriteObjectProp(TPersistent* Instance, PPropInfo PropInfo);
  bool CollectionsEqual(TCollection* A, TCollection* B);
  void WriteSet(PTypeInfo SetType, Cardinal Value);
  bool IsDefaultValue(TPersistent* Instance, PPropInfo PropInfo);
  String ComponentValue(TComponent* Component, TComponent* Lookup);
  String MethodValue(const TMethod& Method, TComponent* Lookup);

  String FBuffer;
  Int64 FOrigin = 0;
  Integer FDepth = 0;
  String FPropPath;  // "Font." while a sub-object's properties are written
  TComponent* FRootAncestor = nullptr;
  std::vector<TComponent*> FAncestorList;  // the children of the ancestor of the component being written
  bool FHasAncestorList = false;
  size_t FAncestorPos = 0;
  Integer FChildPos = 0;  // the place of the next child among its parent's children
};

// Resolves the references waiting for roots that exist now (FindGlobalComponent); reading a root calls it.
void GlobalFixupReferences();

// ---------------------------------------------------------------------------------------------------
// Identifiers of integer types: a TColor property is streamed as clRed where it has a name.

using TIdentToInt = bool (*)(const String& Ident, Integer& Int);
using TIntToIdent = bool (*)(Integer Int, String& Ident);
struct TIdentMapEntry {
  Integer Value;
  const char* Name;
};

// Registers the conversions of IntegerType's values (a named integer type's type info) to and from
// identifiers; the later registration wins.
void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);
TIdentToInt FindIdentToInt(PTypeInfo IntegerType);  // nullptr when none
TIntToIdent FindIntToIdent(PTypeInfo IntegerType);
// The conversions over a table, names in any case.
bool IdentToInt(const String& Ident, Integer& Int, std::span<const TIdentMapEntry> Map);
bool IntToIdent(Integer Int, String& Ident, std::span<const TIdentMapEntry> Map);
