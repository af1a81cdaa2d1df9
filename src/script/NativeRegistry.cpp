/*
 * Holds the process-wide tables through which scripts reach the host: natives, constants and
 * host-variable sources, each a vector addressed by position, plus one shared parameter store.
 * Registering appends an entry and its position becomes a lasting index, so entries leave a table
 * only when it is cleared whole; an unregistered variable source stays behind as an emptied slot.
 * The store plugs itself in as one more variable source when built and unplugs itself when
 * destroyed. InitializeNativeRegistry must run before the HalParam natives are called, and after
 * FinalizeNativeRegistry old indexes mean nothing.
 */
#include "script/NativeRegistry.h"

#include <memory>

#include "foundation/occonst.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

namespace {

[[noreturn]] void ListIndexError(int Index)
{
  throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
}

// A function-local static is built on first use, so a source can be registered even while other
// units are still running their static initialisers.
std::vector<TDynaVarItem>& DynaVars()
{
  static std::vector<TDynaVarItem> Items;
  return Items;
}

// Holds null until InitializeNativeRegistry fills it and again after finalisation; InternalVar
// passes that null on, while Store turns it into an exception.
std::unique_ptr<TInternalVar>& InternalVarStore()
{
  static std::unique_ptr<TInternalVar> Store;
  return Store;
}

bool RegistryInitialized = false;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Natives

const TFunListItem& TFunList::Items(int Index) const
{
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

int TFunList::IndexOf(const String& Name) const
{
  auto It = FIndex.find(UpperCase(Name));
  return It == FIndex.end() ? -1 : It->second;
}

// All checks come before the first change to FItems or FIndex, so a rejected registration leaves
// the registry as it was.
int TFunList::Add(const String& Name, TNativeProc Entry, std::span<const TParamKind> Kinds,
                  bool Procedure, bool Property, bool Setter)
{
  String Key = UpperCase(Name);
  if (FIndex.count(Key)) throw Exception::CreateFmt(occonst::LoadStr(occonst::SFunctionDefined), {Name});
  if (!Entry) throw Exception("Native " + Name + " has no entry");
  TFunListItem Item;
  Item.Name = Key;
  Item.Entry = Entry;
  Item.IsProcedure = Procedure;
  Item.IsProperty = Property;
  Item.IsSetter = Setter;
  Item.IsMember = Key.find('.') != String::npos;
  // A leading pkNone counts as an empty list: ParamCount stays 0 and Kinds stays empty. Anywhere
  // later pkNone is an error, as is a byte above pkIndexedValue, the highest kind.
  if (!Kinds.empty() && Kinds.front() != pkNone) {
    if (Kinds.size() > size_t(MaxNativeParams))
      throw Exception("Native " + Name + " has more than 100 parameters");
    for (TParamKind K : Kinds) {
      if (K > pkIndexedValue || K == pkNone) throw Exception("Native " + Name + " has a bad parameter kind");
      Item.Kinds.push_back(K);
    }
    Item.ParamCount = int(Item.Kinds.size());
  }
  // Count before the push is the position the item is about to take. FItems and FIndex must grow
  // together, or a name would lead to another native's entry.
  int Index = Count();
  FItems.push_back(std::move(Item));
  FIndex.emplace(std::move(Key), Index);
  return Index;
}

void TFunList::Clear()
{
  FItems.clear();
  FIndex.clear();
}

TFunList& FunList()
{
  static TFunList List;
  return List;
}

int AddNative(const String& Name, TNativeProc Entry, std::span<const TParamKind> Kinds, bool Procedure,
              bool Property, bool Setter)
{
  return FunList().Add(Name, Entry, Kinds, Procedure, Property, Setter);
}

void RegisterProc(const String& Name, TNativeProc Entry, std::initializer_list<TParamKind> Kinds)
{
  AddNative(Name, Entry, std::span(Kinds.begin(), Kinds.size()), true, false, false);
}

void RegisterFunc(const String& Name, TNativeProc Entry, std::initializer_list<TParamKind> Kinds)
{
  AddNative(Name, Entry, std::span(Kinds.begin(), Kinds.size()), false, false, false);
}

// Registering "TFoo.Bar" with both routines gives TFOO.BAR, a property without parameters, and
// TFOO.BAR_SET, a procedure taking one value. With a null Setter the second name is simply absent,
// which makes the property read-only.
void RegisterProp(const String& Name, TNativeProc Getter, TNativeProc Setter)
{
  static const TParamKind None[] = {pkNone}, Value[] = {pkValue};
  AddNative(Name, Getter, None, false, true, false);
  if (Setter) AddNative(Name + "_SET", Setter, Value, true, true, true);
}

void RegisterIndexedProp(const String& Name, int IndexCount, TNativeProc Getter, TNativeProc Setter)
{
  // The upper bound is strict because the setter needs one more parameter than the getter: 99
  // indexes plus the assigned value fill the 100 allowed.
  if (IndexCount < 1 || IndexCount >= MaxNativeParams)
    throw Exception("Indexed property " + Name + " has a bad index count");
  std::vector<TParamKind> Kinds(size_t(IndexCount), pkValue);
  AddNative(Name, Getter, Kinds, false, true, false);
  if (Setter) {
    // The getter's entry already holds its own copy of the kinds, so extending the vector here
    // affects the setter alone.
    Kinds.push_back(pkIndexedValue);
    AddNative(Name + "_VET", Setter, Kinds, true, true, true);
  }
}

int FindNative(const String& Name)
{
  return FunList().IndexOf(Name);
}

int FindNativeInClassChain(const String& Name)
{
  // Only the part before the first dot is swapped at each step; substr(Dot) keeps the dot and
  // everything after it. If TFoo descends from TBar, "TFoo.Size_SET" is tried first, then
  // "TBar.Size_SET", so a suffix for a setter survives the climb.
  String Current = Name;
  for (int Guard = 0; Guard < 1000; ++Guard) {  // a class chain is far shorter; the guard stops a cycle
    int Index = FunList().IndexOf(Current);
    if (Index >= 0) return Index;
    size_t Dot = Current.find('.');
    if (Dot == String::npos) return -1;
    TClass Class = GetClass(Current.substr(0, Dot));
    if (!Class || !Class->ClassParent()) return -1;
    Current = Class->ClassParent()->ClassName() + Current.substr(Dot);
  }
  return -1;
}

TObject* NativeInstance(TObject* Instance)
{
  if (!Instance) throw Exception("Object reference is nil");
  return Instance;
}

// The bounds may exceed the stated count: an array 0..3 whose element 0 holds 2 yields elements 1
// and 2, and element 3 is ignored. A count of 0 gives an empty vector.
std::vector<Variant> ListElements(const Variant& List)
{
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1 || VarArrayLowBound(List, 1) != 0)
    throw Exception("Invalid list argument");
  Integer High = VarArrayHighBound(List, 1);
  Variant CountValue = VarArrayGet(List, {0});
  // The type must be exactly varInteger; a count held as a string or a float is refused rather
  // than converted.
  if (CountValue.VType() != varInteger) throw Exception("Invalid list argument");
  Integer Count = Integer(CountValue);
  if (Count < 0 || Count > High) throw Exception("Invalid list argument");
  std::vector<Variant> Items;
  Items.reserve(size_t(Count));
  for (Integer I = 1; I <= Count; ++I) Items.push_back(VarArrayGet(List, {I}));
  return Items;
}

// ---------------------------------------------------------------------------------------------------
// Constants

const String& TResConstList::Names(int Index) const
{
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)].first;
}

const Variant& TResConstList::Values(int Index) const
{
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)].second;
}

// The caller must pass an upper-case name, since nothing is converted here and a lower-case letter
// would just miss. The transparent hash lets the view be looked up without building a String.
int TResConstList::IndexOfUpper(std::string_view UpperName) const
{
  auto It = FIndex.find(UpperName);
  return It == FIndex.end() ? -1 : It->second;
}

int TResConstList::IndexOf(const String& Name) const
{
  auto It = FIndex.find(UpperCase(Name));
  return It == FIndex.end() ? -1 : It->second;
}

int TResConstList::Add(const String& Name, const Variant& Value)
{
  String Key = UpperCase(Name);
  auto It = FIndex.find(Key);
  // The stored value is left alone, so the caller gets the index of the first registration even
  // when Value differs.
  if (It != FIndex.end()) return It->second;
  int Index = Count();
  FItems.emplace_back(Key, Value);
  FIndex.emplace(std::move(Key), Index);
  return Index;
}

void TResConstList::Clear()
{
  FItems.clear();
  FIndex.clear();
}

TResConstList& ResConstList()
{
  static TResConstList List;
  return List;
}

void RegisterConst(const String& Name, const Variant& Value)
{
  ResConstList().Add(Name, Value);
}

int FindConst(const String& Name)
{
  return ResConstList().IndexOf(Name);
}

int FindConstUpper(std::string_view UpperName)
{
  return ResConstList().IndexOfUpper(UpperName);
}

// ---------------------------------------------------------------------------------------------------
// Host variables

namespace {

// Names are not checked for duplicates: each call adds a source, and the searches run backwards so
// the latest one is met first.
int AddDynaVars(const String& Name, bool OwnerBound, TObject* Owner, TDynaVarNameTOId NameToId,
                TDynaSetVar Setter, TDynaGetVar Getter)
{
  TDynaVarItem Item;
  Item.Name = UpperCase(Name);
  Item.NameToId = NameToId;
  Item.Setter = Setter;
  Item.Getter = Getter;
  Item.OwnerBound = OwnerBound;
  Item.Owner = Owner;
  DynaVars().push_back(std::move(Item));
  return int(DynaVars().size()) - 1;
}

// Empties the slot but keeps it in the vector, because erasing it would shift the index of every
// later source that compiled programs hold.
void Remove(TDynaVarItem& Item)
{
  Item.Removed = true;
  Item.NameToId = {};
  Item.Setter = {};
  Item.Getter = {};
  Item.Owner = nullptr;
}

TDynaVarItem& LiveSource(int SourceIndex)
{
  auto& Items = DynaVars();
  if (SourceIndex < 0 || SourceIndex >= int(Items.size()) || Items[size_t(SourceIndex)].Removed)
    throw Exception::CreateFmt("Host variable source %d is not available", {SourceIndex});
  return Items[size_t(SourceIndex)];
}

}  // namespace

int RegisterDynaVars(const String& Name, TObject* Owner, TDynaVarNameTOId NameToId, TDynaSetVar Setter,
                     TDynaGetVar Getter)
{
  return AddDynaVars(Name, true, Owner, NameToId, Setter, Getter);
}

void RegisterGlobalDynaVars(const String& Name, TDynaVarNameTOId NameToId, TDynaSetVar Setter,
                            TDynaGetVar Getter)
{
  AddDynaVars(Name, false, nullptr, NameToId, Setter, Getter);
}

void UnregisterDynaVars(const String& Name)
{
  String Key = UpperCase(Name);
  auto& Items = DynaVars();
  for (size_t I = Items.size(); I-- > 0;) {
    if (!Items[I].Removed && Items[I].Name == Key) {
      Remove(Items[I]);
      return;
    }
  }
}

void UnregisterDynaVarsAt(int SourceIndex)
{
  auto& Items = DynaVars();
  if (SourceIndex >= 0 && SourceIndex < int(Items.size())) Remove(Items[size_t(SourceIndex)]);
}

// SourceIndex and Id are written only on success. An owner-bound source registered with a nil
// owner matches compilations whose owner is nil too.
bool FindDynaVar(const String& Name, TObject* CompilingOwner, int& SourceIndex, int& Id)
{
  auto& Items = DynaVars();
  for (size_t I = Items.size(); I-- > 0;) {
    const TDynaVarItem& Item = Items[I];
    if (Item.Removed || !Item.NameToId.Assigned()) continue;
    if (Item.OwnerBound && Item.Owner != CompilingOwner) continue;
    Integer Found = Item.NameToId(Name);
    if (Found != -1) {
      SourceIndex = int(I);
      Id = Found;
      return true;
    }
  }
  return false;
}

Variant GetDynaVar(int SourceIndex, int Id)
{
  TDynaVarItem& Item = LiveSource(SourceIndex);
  // A source without a getter reads as Empty; likewise SetDynaVar drops the value when there is no
  // setter. Only a missing or removed source raises an exception.
  return Item.Getter.Assigned() ? Item.Getter(Id) : Variant();
}

void SetDynaVar(int SourceIndex, int Id, const Variant& Value)
{
  TDynaVarItem& Item = LiveSource(SourceIndex);
  if (Item.Setter.Assigned()) Item.Setter(Id, Value);
}

int DynaVarCount() noexcept
{
  return int(DynaVars().size());
}

const TDynaVarItem& DynaVarItems(int Index)
{
  if (Index < 0 || Index >= DynaVarCount()) ListIndexError(Index);
  return DynaVars()[size_t(Index)];
}

// ---------------------------------------------------------------------------------------------------
// Shared parameters

namespace {
const char* const InternalVarSource = "__InternalVar";
}

// The bound callbacks hold this object's address, so it must stay where it is until the destructor
// unregisters them.
TInternalVar::TInternalVar()
{
  RegisterGlobalDynaVars(InternalVarSource, Bind<&TInternalVar::NameToId>(this),
                         Bind<&TInternalVar::SetVar>(this), Bind<&TInternalVar::GetVar>(this));
}

TInternalVar::~TInternalVar()
{
  UnregisterDynaVars(InternalVarSource);
}

// Items are flagged absent instead of erased because an id is a position plus 1. With A as id 1
// and B as id 2, storing B again after Clear gives it id 2 as before. FResult is not touched.
void TInternalVar::Clear()
{
  for (TItem& Item : FItems) {
    Item.Present = false;
    Item.Value = Variant();
  }
}

Variant TInternalVar::Get(const String& Name) const
{
  String Key = UpperCase(Name);
  for (const TItem& Item : FItems)
    if (Item.Present && Item.Name == Key) return Item.Value;
  return Variant(0);
}

void TInternalVar::Set(const String& Name, const Variant& Value)
{
  String Key = UpperCase(Name);
  for (TItem& Item : FItems)
    if (Item.Name == Key) {
      Item.Value = Value;
      Item.Present = true;
      return;
    }
  FItems.push_back({std::move(Key), Value, true});
}

// A cleared name yields -1, so a new compilation cannot resolve it until it is stored again, while
// a program that already holds its id can still use GetVar and SetVar.
Integer TInternalVar::NameToId(const String& S)
{
  if (SameText(S, "Result")) return 0;
  String Key = UpperCase(S);
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Present && FItems[I].Name == Key) return Integer(I + 1);
  return -1;
}

Variant TInternalVar::GetVar(Integer ID)
{
  if (ID == 0) return FResult;
  // Reading is lenient where SetVar is strict: an unknown or cleared id gives Integer 0, the same
  // answer Get has for an absent name.
  if (ID < 0 || size_t(ID) > FItems.size() || !FItems[size_t(ID) - 1].Present) return Variant(0);
  return FItems[size_t(ID) - 1].Value;
}

void TInternalVar::SetVar(Integer ID, const Variant& Value)
{
  if (ID == 0) {
    FResult = Value;
    return;
  }
  if (ID < 0 || size_t(ID) > FItems.size()) throw Exception::CreateFmt("No shared parameter has id %d", {ID});
  FItems[size_t(ID) - 1].Value = Value;
  // Writing through an old id revives a cleared name, so Get and NameToId find it again.
  FItems[size_t(ID) - 1].Present = true;
}

TInternalVar* InternalVar()
{
  return InternalVarStore().get();
}

namespace {

TInternalVar& Store()
{
  TInternalVar* S = InternalVar();
  if (!S) throw Exception("The script engine is not initialised");
  return *S;
}

void ClearHalParams(TObject*, TNativeArgs&, Variant&)
{
  Store().Clear();
}

void GetHalParam(TObject*, TNativeArgs& Args, Variant& Result)
{
  Result = Store().Get(String(Args[0]));
}

void SetHalParam(TObject*, TNativeArgs& Args, Variant&)
{
  Store().Set(String(Args[0]), Args[1]);
}

}  // namespace

void InitializeNativeRegistry()
{
  if (RegistryInitialized) return;
  RegistryInitialized = true;
  // The constructor registers the store as a variable source. Sources added later are asked before
  // it and can therefore hide its names.
  InternalVarStore() = std::make_unique<TInternalVar>();
  RegisterProc("ClearHalParams", ClearHalParams, {pkNone});
  RegisterFunc("GetHalParam", GetHalParam, {pkValue});
  RegisterProc("SetHalParam", SetHalParam, {pkValue, pkValue});
}

void FinalizeNativeRegistry()
{
  if (!RegistryInitialized) return;
  RegistryInitialized = false;
  // The store goes first, while its source is still listed, so its destructor can find and empty
  // that slot before DynaVars is cleared.
  InternalVarStore().reset();
  FunList().Clear();
  ResConstList().Clear();
  DynaVars().clear();
  ClearObjectHandles();
}
