/*
 * Builds class descriptors, answers questions about them at run time, routes messages to handlers
 * and keeps a table of classes by name. A descriptor is filled in order: NewClass takes over what
 * the parent holds, the Add functions put in the class's own entries, and FinishClass makes the
 * type info. CopyClass derives an editable descriptor from a finished one, and an object switched
 * to it answers through it, because TObject's queries go through ClassType(). Method queries walk
 * the parent chain, while a message takes a single table lookup. One mutex guards the registry.
 */
#include "platform/classes/Objects.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace ObjectsDetail {
struct TMessageTable {
  TClass Owner = nullptr;  // the class whose table this is; its descendants share it until they add handlers
  // Ancestors' handlers too, copied in when the table is made, so finding a handler needs no walk
  // up the parents.
  std::unordered_map<Cardinal, std::function<void(TObject&, TMessage&)>> Handlers;
  std::unordered_set<Cardinal> Own;  // the ids Owner declares itself
};
}  // namespace ObjectsDetail

namespace {
[[noreturn]] void RaiseDeclarationError(const TMetaClass& Class, const String& Message)
{
  throw Exception(Class.ClassName() + ": " + Message);
}

[[noreturn]] void RaiseNotRuntimeCopy(const TMetaClass& Class)
{
  throw EInvalidOperation(
      Format("Class %s is not a run-time copy: its methods cannot be changed", {Class.ClassName()}));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetaClass

TMetaClass::~TMetaClass()
{
  // Done in the destructor body, while FClassName still exists: the registry finds the entry by
  // name.
  if (IsRuntimeCopy()) UnRegisterClass(this);
}

bool TMetaClass::ClassNameIs(const String& Name) const { return SameText(FClassName, Name); }

bool TMetaClass::InheritsFrom(TClass AClass) const noexcept
{
  // Starts at the class itself, so a class inherits from itself, and a run-time copy from its
  // source. A null AClass gives false, as the loop ends before comparing it.
  for (TClass C = this; C; C = C->FParent)
    if (C == AClass) return true;
  return false;
}

void* TMetaClass::MethodAddress(const String& Name) const
{
  // The nearest class wins: a method redeclared in a descendant hides the ancestor's of the same
  // name.
  for (TClass C = this; C; C = C->FParent)
    for (const TMethodEntry& Entry : C->FMethods)
      if (SameText(Entry.Name, Name)) return Entry.Code;
  return nullptr;
}

String TMetaClass::MethodName(const void* Code) const
{
  // An entry may hold a null Code, which a null argument would otherwise match.
  if (!Code) return String();
  for (TClass C = this; C; C = C->FParent)
    for (const TMethodEntry& Entry : C->FMethods)
      if (Entry.Code == Code) return Entry.Name;
  return String();
}

TObject* TMetaClass::Create(TObject* Owner) const
{
  if (!CanCreate()) throw EInvalidOperation(Format("Cannot create an instance of %s", {FClassName}));
  TObject* Obj = FNative->FFactory(Owner);
  // Set once the factory has returned, so while its constructor runs the object still answers as
  // the C++ class.
  if (IsRuntimeCopy()) Obj->FClass = this;
  return Obj;
}

void TMetaClass::SetMethodAddress(const String& Name, void* Code)
{
  if (!IsRuntimeCopy()) RaiseNotRuntimeCopy(*this);
  for (TMethodEntry& Entry : FMethods)
    if (SameText(Entry.Name, Name)) {
      // Replaced in place, which keeps the method's position in Methods().
      Entry = {Name, Code};  // the new spelling too
      return;
    }
  FMethods.push_back({Name, Code});
}

// Takes the entry out of the copy's own table only. MethodAddress still goes on to the parent, so
// a name that the source class declares then gives the source's Code.
bool TMetaClass::RemoveMethod(const String& Name)
{
  if (!IsRuntimeCopy()) RaiseNotRuntimeCopy(*this);
  for (auto It = FMethods.begin(); It != FMethods.end(); ++It)
    if (SameText(It->Name, Name)) {
      FMethods.erase(It);
      return true;
    }
  return false;
}

void TMetaClass::MakeTypeInfo()
{
  auto Info = std::make_unique<TTypeInfo>();
  Info->Kind = tkClass;
  Info->Name = FClassName;
  Info->Data.ClassType = this;
  // The parent's type info must exist by now, as its pointer is stored here.
  Info->Data.ParentInfo = FParent ? FParent->ClassInfo() : nullptr;
  // A count taken at this moment, inherited properties included; properties have to be in place
  // before this runs.
  Info->Data.PropCount = Integer(FProperties.size());
  Info->Data.UnitName = FUnitName;
  FTypeInfo = std::move(Info);
}

std::unique_ptr<TMetaClass> CopyClass(TClass Source, const String& NewName)
{
  if (!IsValidIdent(NewName)) throw EInvalidOperation(Format("'%s' is not a valid class name", {NewName}));
  std::unique_ptr<TMetaClass> Copy(new TMetaClass);
  Copy->FClassName = NewName;
  Copy->FUnitName = Source->FUnitName;
  Copy->FParent = Source;
  // The source's FNative, not the source: a copy of a copy still leads to the C++ class, from
  // which the factory, instance size and code address are read.
  Copy->FNative = Source->FNative;
  // These are pointers to property records owned by the declaring descriptors, so those must
  // outlive the copy.
  Copy->FProperties = Source->FProperties;
  Copy->FDeclared = Source->FDeclared;
  Copy->FMethods = Source->FMethods;
  Copy->FMessages = Source->FMessages;
  Copy->MakeTypeInfo();
  return Copy;
}

// ---------------------------------------------------------------------------------------------------
// Building descriptors

namespace ObjectsDetail {
std::unique_ptr<TMetaClass> TInternals::NewClass(const char* Name, const char* Unit, TClass Parent,
                                                 TObjectFactory Factory, Integer InstanceSize)
{
  std::unique_ptr<TMetaClass> Class(new TMetaClass);
  Class->FClassName = Name;
  Class->FUnitName = Unit;
  Class->FParent = Parent;
  // Pointing at itself is what marks a descriptor as a C++ class and not a run-time copy.
  Class->FNative = Class.get();
  Class->FFactory = Factory;
  Class->FInstanceSize = InstanceSize;
  // A snapshot of the parent, which must therefore be complete. Methods are not taken over, since
  // their lookup walks the parents.
  if (Parent) {
    Class->FProperties = Parent->FProperties;
    Class->FDeclared = Parent->FDeclared;
    Class->FMessages = Parent->FMessages;
  }
  return Class;
}

void TInternals::AddMethod(TMetaClass& Class, const char* Name, void* Code)
{
  if (!IsValidIdent(Name)) RaiseDeclarationError(Class, String("not a valid method name: ") + Name);
  // Only the class's own methods are compared; repeating an ancestor's name is allowed and
  // overrides it.
  for (const auto& Entry : Class.FMethods)
    if (SameText(Entry.Name, Name)) RaiseDeclarationError(Class, String("method declared twice: ") + Name);
  Class.FMethods.push_back({Name, Code});
}

void TInternals::AddMessageHandler(TMetaClass& Class, Cardinal Msg, std::function<void(TObject&, TMessage&)> Handler)
{
  // Copy on first write. If the parent handles 5 and 7 and this class adds 7, it gets a new table
  // with both, then replaces 7; the parent's table is untouched. Own starts empty, so overriding
  // an inherited id is no duplicate, but adding 7 a second time here raises.
  if (!Class.FMessages || Class.FMessages->Owner != &Class) {
    auto Own = std::make_shared<TMessageTable>();
    if (Class.FMessages) Own->Handlers = Class.FMessages->Handlers;
    Own->Owner = &Class;
    Class.FMessages = std::move(Own);
  }
  if (!Class.FMessages->Own.insert(Msg).second)
    RaiseDeclarationError(Class, "two handlers for message " + IntToStr(Msg));
  Class.FMessages->Handlers[Msg] = std::move(Handler);
}

void TInternals::SetRegistrationRoot(TMetaClass& Class) { Class.FRegistrationRoot = true; }
void TInternals::SetCode(TMetaClass& Class, const void* Code) { Class.FCode = Code; }

void TInternals::FinishClass(TMetaClass& Class)
{
  for (const auto& Info : Class.FOwnProperties)
    if (Info->FAccess && Info->FAccess->Indexed && Info->Index == TPropInfo::NoIndex)
      RaiseDeclarationError(Class, "property " + Info->Name + " has indexed accessors but no Index(N)");
  Class.MakeTypeInfo();
}
}  // namespace ObjectsDetail

// ---------------------------------------------------------------------------------------------------
// TObject

TClass TObject::StaticClass()
{
  // Built by the first call; C++ makes other threads wait until the initialisation is complete.
  static const TClass Class = TClassBuilder<TObject>::Build();
  return Class;
}

void TObject::CorvaneDeclare(TClassBuilder<TObject>&) {}

const String& TObject::ClassName() const { return ClassType()->ClassName(); }
bool TObject::ClassNameIs(const String& Name) const { return ClassType()->ClassNameIs(Name); }
TClass TObject::ClassParent() const { return ClassType()->ClassParent(); }
bool TObject::InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }
PTypeInfo TObject::ClassInfo() const { return ClassType()->ClassInfo(); }
const String& TObject::UnitName() const { return ClassType()->UnitName(); }
void* TObject::MethodAddress(const String& Name) const { return ClassType()->MethodAddress(Name); }
String TObject::MethodName(const void* Code) const { return ClassType()->MethodName(Code); }

// Comparing C++ classes refuses a copy of an ancestor or descendant, as well as null.
void TObject::SetClassType(TClass AClass)
{
  TClass Native = NativeClass();
  if (!AClass || AClass->NativeClass() != Native) throw EInvalidCast(SysConst::SInvalidCast);
  // Null stands for "not switched": ClassType() then falls back to NativeClass().
  FClass = AClass == Native ? nullptr : AClass;
}

void TObject::Dispatch(TMessage& Message) { DispatchFrom(ClassType(), Message); }

void TObject::DefaultHandler(TMessage&) {}

// One lookup covers AClass and its ancestors. A handler passing its parent class here reaches the
// handler it overrides, not itself. DefaultHandler is virtual and belongs to the object, whichever
// class the search began at.
void TObject::DispatchFrom(TClass AClass, TMessage& Message)
{
  if (AClass && AClass->FMessages) {
    const auto& Handlers = AClass->FMessages->Handlers;
    auto It = Handlers.find(Message.Msg);
    if (It != Handlers.end()) {
      It->second(*this, Message);
      return;
    }
  }
  DefaultHandler(Message);
}

// ---------------------------------------------------------------------------------------------------
// The class registry

namespace {
struct TRegistry {
  std::mutex Lock;
  std::unordered_map<String, TClass> Classes;  // by upper-case name
  std::unordered_map<String, TClass> Aliases;
};

// Never destroyed: run-time copies freed late unregister themselves.
TRegistry& Registry()
{
  static TRegistry* R = new TRegistry;
  return *R;
}

// The caller holds the lock. Class names are tried before aliases.
TClass Lookup(const TRegistry& R, const String& Name)
{
  String Key = UpperCase(Name);
  auto It = R.Classes.find(Key);
  if (It != R.Classes.end()) return It->second;
  It = R.Aliases.find(Key);
  return It != R.Aliases.end() ? It->second : nullptr;
}

// Compares the descriptor too, so a different class under the same name does not count as this
// one.
bool Registered(const TRegistry& R, TClass AClass)
{
  auto It = R.Classes.find(UpperCase(AClass->ClassName()));
  return It != R.Classes.end() && It->second == AClass;
}

// A class RegisterClass takes along with a descendant: one at or below a registration root.
bool Registrable(TClass AClass)
{
  for (TClass C = AClass; C; C = C->ClassParent())
    if (C->RegistrationRoot()) return true;
  return false;
}

[[noreturn]] void RaiseDuplicateClass(const String& Name)
{
  throw EFilerError(Format(SysConst::SDuplicateClass, {Name}));
}

// The caller holds the lock, which is not recursive. Names are all checked before the first is
// stored, so a clash leaves the table as it was. For a root P with child Q and grandchild B,
// registering B collects B, Q and P; if Q is already registered, only B.
void RegisterLocked(TRegistry& R, TClass AClass)
{
  std::vector<TClass> Chain;
  for (TClass C = AClass; C && !Registered(R, C);) {
    if (Lookup(R, C->ClassName())) RaiseDuplicateClass(C->ClassName());
    Chain.push_back(C);
    if (C->RegistrationRoot()) break;
    C = C->ClassParent();
    // Without a root above it, AClass is registered alone.
    if (C && !Registrable(C)) break;
  }
  for (TClass C : Chain) R.Classes[UpperCase(C->ClassName())] = C;
}
}  // namespace

void RegisterClass(TClass AClass)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  RegisterLocked(R, AClass);
}

#ifdef _WIN32
void RegisterClassW(TClass AClass) { RegisterClass(AClass); }
#endif

void RegisterClasses(std::initializer_list<TClass> Classes)
{
  // The lock is taken per class: if one raises, those earlier in the list stay registered.
  for (TClass C : Classes) RegisterClass(C);
}

void RegisterClassAlias(TClass AClass, const String& Alias)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  RegisterLocked(R, AClass);
  TClass Existing = Lookup(R, Alias);
  // An alias that already leads to AClass, its own name included, is accepted and adds nothing.
  if (Existing && Existing != AClass) RaiseDuplicateClass(Alias);
  if (!Existing) R.Aliases[UpperCase(Alias)] = AClass;
}

void UnRegisterClass(TClass AClass)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  // The check keeps an unregistered copy from removing another class that has its name. Ancestors
  // registered along with AClass stay.
  if (Registered(R, AClass)) R.Classes.erase(UpperCase(AClass->ClassName()));
  std::erase_if(R.Aliases, [AClass](const auto& Entry) { return Entry.second == AClass; });
}

TClass GetClass(const String& Name)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  return Lookup(R, Name);
}

std::vector<TClass> RegisteredClasses()
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  std::vector<TClass> Result;
  Result.reserve(R.Classes.size());
  for (const auto& Entry : R.Classes) Result.push_back(Entry.second);
  return Result;
}

TClass FindClass(const String& Name)
{
  TClass C = GetClass(Name);
  if (!C) throw EClassNotFound(Format(SysConst::SClassNotFound, {Name}));
  return C;
}
