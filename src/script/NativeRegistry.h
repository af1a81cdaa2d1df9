#pragma once
// The native registry and its registration interface: what scripts can reach of the host. Native routines
// (procedures, functions, property getters and setters) under upper-case names, named constants the scanner
// substitutes, host variables read and written through callbacks, and the shared parameter store. The
// binding units fill the registries at start-up; the compiler resolves names against them and the machine
// calls through them.
//
// Natives and constants are addressed by a stable index: the order of registration, which never changes
// and never reuses an index, so registering more natives between compiling and running a program cannot
// shift what a compiled program calls. Names match ignoring case. Portable.
#include <array>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/rtl/Variants.h"
#include "script/ObjectHandles.h"

// ---------------------------------------------------------------------------------------------------
// Natives

inline constexpr int MaxNativeParams = 100;
// The argument area: argument i of a call is element i; a native with n parameters reads elements 0..n-1.
using TNativeArgs = std::array<Variant, MaxNativeParams + 1>;
// Every native: the current instance (nil for routines, and for members when no object is set), the
// argument area, and the result, Empty on entry. A member native that needs its object checks it with
// NativeInstance.
using TNativeProc = void (*)(TObject* Instance, TNativeArgs& Args, Variant& Result);

// How a parameter is passed (one byte per parameter).
enum TParamKind : Byte {
  pkValue = 0,         // an expression: its value
  pkVar = 1,           // a script variable: its value, copied back into the variable after the call
  pkNone = 2,          // only as the sole kind: the native takes no parameters
  pkList = 3,          // a list: a Variant array 0..n, element 0 holding n
  pkIndexedValue = 4,  // the value after ":=" of an indexed-property assignment; always last
};

struct TFunListItem {
  String Name;          // upper case, as registered
  TNativeProc Entry = nullptr;
  int ParamCount = 0;   // 0..MaxNativeParams
  bool IsProcedure = false;
  std::vector<TParamKind> Kinds;  // ParamCount entries (none for a native without parameters)
  bool IsProperty = false;
  bool IsSetter = false;
  bool IsMember = false;  // the name is CLASS.MEMBER: the native works on the current instance
};

// The native registry (TFunList): stable indexes 0..Count-1, lookup by name ignoring case.
class TFunList {
public:
  int Count() const noexcept { return int(FItems.size()); }
  // Entry Index; EListError "List index out of bounds (%d)" outside 0..Count-1.
  const TFunListItem& Items(int Index) const;
  // The index of Name (any case), -1 when none is registered.
  int IndexOf(const String& Name) const;
  // Registers one native (AddNative). Exception "Function %s is already defined" (Name as the caller
  // wrote it) when the name is taken; Exception for an entry without code or more than MaxNativeParams
  // parameters.
  int Add(const String& Name, TNativeProc Entry, std::span<const TParamKind> Kinds, bool Procedure,
          bool Property, bool Setter);
  void Clear();

private:
  std::vector<TFunListItem> FItems;
  std::unordered_map<String, int> FIndex;  // upper-case name to item index
};

TFunList& FunList();

// The registration routines; all names are upper-cased on entry.
int AddNative(const String& Name, TNativeProc Entry, std::span<const TParamKind> Kinds, bool Procedure,
              bool Property, bool Setter);
// Kinds {pkNone} (or empty) for a native without parameters.
void RegisterProc(const String& Name, TNativeProc Entry, std::initializer_list<TParamKind> Kinds);
void RegisterFunc(const String& Name, TNativeProc Entry, std::initializer_list<TParamKind> Kinds);
// The getter under Name (no parameters), the setter, when given, under Name + "_SET" (one value).
void RegisterProp(const String& Name, TNativeProc Getter, TNativeProc Setter);
// The getter under Name (IndexCount values), the setter, when given, under Name + "_VET" (IndexCount
// values and the assigned value, kind pkIndexedValue).
void RegisterIndexedProp(const String& Name, int IndexCount, TNativeProc Getter, TNativeProc Setter);

// The index of the native Name (any case), -1 when none.
int FindNative(const String& Name);
// The lookup of a member through the class chain: Name is CLASS.MEMBER[...]; while it is not registered,
// CLASS is replaced by the name of its parent class, as long as CLASS is a class of the class registry
// (GetClass) that has a parent. The index found, or -1. So a member registered on TControl serves every
// registered descendant of TControl.
int FindNativeInClassChain(const String& Name);

// For member natives: Instance itself; Exception "Object reference is nil" when it is nil.
TObject* NativeInstance(TObject* Instance);

// The elements 1..n of a list argument (a Variant array 0..n whose element 0 holds n), copied.
// Exception "Invalid list argument" when List is no such array or n does not fit its bounds.
std::vector<Variant> ListElements(const Variant& List);

// ---------------------------------------------------------------------------------------------------
// Constants (TResConstList): the first registration of a name wins, later ones are ignored.

class TResConstList {
public:
  int Count() const noexcept { return int(FItems.size()); }
  const String& Names(int Index) const;   // EListError outside 0..Count-1
  const Variant& Values(int Index) const;
  int IndexOf(const String& Name) const;  // -1 when none
  int IndexOfUpper(std::string_view UpperName) const;  // the same for a name already upper-cased
  int Add(const String& Name, const Variant& Value);  // the index of the name, new or not
  void Clear();

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>()(S); }
  };
  std::vector<std::pair<String, Variant>> FItems;  // upper-case name, value
  std::unordered_map<String, int, THash, std::equal_to<>> FIndex;
};

TResConstList& ResConstList();
void RegisterConst(const String& Name, const Variant& Value);
// The index of constant Name (any case), -1 when none.
int FindConst(const String& Name);
int FindConstUpper(std::string_view UpperName);

// ---------------------------------------------------------------------------------------------------
// Host variables (TDynaVars): sources of named variables whose values live in the host.

// The id of a name, or -1 when the source does not know it.
CORVANE_EVENT(TDynaVarNameTOId, Integer(const String& S));
CORVANE_EVENT(TDynaGetVar, Variant(Integer ID));
CORVANE_EVENT(TDynaSetVar, void(Integer ID, const Variant& Value));

struct TDynaVarItem {
  String Name;  // upper case
  TDynaVarNameTOId NameToId;
  TDynaSetVar Setter;
  TDynaGetVar Getter;
  bool OwnerBound = false;
  TObject* Owner = nullptr;
  bool Removed = false;  // unregistered: its index stays taken, so compiled programs never reach another
};

// A source visible only to compilations whose host owner is Owner; its index.
int RegisterDynaVars(const String& Name, TObject* Owner, TDynaVarNameTOId NameToId, TDynaSetVar Setter,
                     TDynaGetVar Getter);
// A source visible to every compilation.
void RegisterGlobalDynaVars(const String& Name, TDynaVarNameTOId NameToId, TDynaSetVar Setter,
                            TDynaGetVar Getter);
// Removes the (latest) source registered under Name; nothing when none.
void UnregisterDynaVars(const String& Name);
// Removes the source of index SourceIndex, and no other (two hosts may register sources of one name);
// nothing when it is out of range or removed already.
void UnregisterDynaVarsAt(int SourceIndex);
// Walks the sources from the last registered to the first, skipping removed ones and owner-bound ones of
// another owner; the first whose NameToId gives an id other than -1 wins: SourceIndex and Id are set and
// the result is true.
bool FindDynaVar(const String& Name, TObject* CompilingOwner, int& SourceIndex, int& Id);
// Read and write host variable Id of source SourceIndex; Exception "Host variable source %d is not
// available" for an index out of range or a removed source.
Variant GetDynaVar(int SourceIndex, int Id);
void SetDynaVar(int SourceIndex, int Id, const Variant& Value);
int DynaVarCount() noexcept;
const TDynaVarItem& DynaVarItems(int Index);  // EListError outside 0..DynaVarCount-1

// ---------------------------------------------------------------------------------------------------
// The shared parameter store (TInternalVar): named values shared by every script, plus Result. While it
// lives it is the global host-variable source "__InternalVar": id 0 is Result, id i+1 the i-th name ever
// stored. A name keeps its id after Clear, so a compiled program never reaches another name through it.

class TInternalVar : public TObject {
public:
  TInternalVar();
  ~TInternalVar() override;

  void Clear();
  Variant Get(const String& Name) const;  // Integer 0 when absent
  void Set(const String& Name, const Variant& Value);
  const Variant& Result() const noexcept { return FResult; }
  void SetResult(const Variant& Value) { FResult = Value; }

  Integer NameToId(const String& S);
  Variant GetVar(Integer ID);
  void SetVar(Integer ID, const Variant& Value);

private:
  struct TItem {
    String Name;  // upper case
    Variant Value;
    bool Present = true;  // false after Clear, until stored again
  };
  std::vector<TItem> FItems;
  Variant FResult;
};

// The store of the script engine (nullptr before InitializeNativeRegistry and after its finalisation).
TInternalVar* InternalVar();

// Script engine start-up: creates the store and registers "ClearHalParams", "GetHalParam" and
// "SetHalParam". Runs once; FinalizeNativeRegistry empties every registry and frees the store.
void InitializeNativeRegistry();
void FinalizeNativeRegistry();
