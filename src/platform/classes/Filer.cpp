#include "platform/classes/Filer.h"

#include <algorithm>

#include "platform/classes/FilerDetail.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(TFiler, C) {}

namespace FilerDetail {
CORVANE_PUBLISHED(TWatcher, C) {}

TComponent* FindNestedComponent(TComponent* Root, const String& NamePath)
{
  if (!Root) return nullptr;
  if (SameText(NamePath, "Owner")) return Root;
  TComponent* Result = Root;
  size_t Start = 0;
  for (;;) {
    size_t Dot = NamePath.find('.', Start);
    Result = Result->FindComponent(NamePath.substr(Start, Dot == String::npos ? String::npos : Dot - Start));
    if (!Result || Dot == String::npos) return Result;
    Start = Dot + 1;
  }
}

TComponent* FindGlobalReference(const String& Name, bool& RootFound)
{
  size_t Dot = Name.find('.');
  RootFound = false;
  if (Dot == String::npos) return nullptr;
  TComponent* GlobalRoot = FindGlobalComponent(Name.substr(0, Dot));
  RootFound = GlobalRoot != nullptr;
  return FindNestedComponent(GlobalRoot, Name.substr(Dot + 1));
}

namespace {
// References whose roots were not there when they were read. Never freed: components freed while the
// program ends still tell the watcher.
std::vector<TFixup>& PendingFixups()
{
  static auto* List = new std::vector<TFixup>;
  return *List;
}

TWatcher& PendingWatcher()
{
  static auto* Watcher = new TWatcher([](TComponent* Gone) {
    std::erase_if(PendingFixups(), [Gone](const TFixup& F) { return F.Holder == Gone || F.Root == Gone; });
  });
  return *Watcher;
}
}  // namespace

void AddGlobalFixup(const TFixup& Fixup)
{
  PendingWatcher().Watch(Fixup.Holder);
  if (Fixup.Root && Fixup.Root != Fixup.Holder) PendingWatcher().Watch(Fixup.Root);
  PendingFixups().push_back(Fixup);
}

String PendingReference(const TPersistent* Instance, const String& PropName)
{
  for (const TFixup& F : PendingFixups())
    if (F.Instance == Instance && SameText(F.PropInfo->Name, PropName)) return F.Name;
  return String();
}
}  // namespace FilerDetail

void GlobalFixupReferences()
{
  using namespace FilerDetail;
  struct TResolved {
    TFixup Fixup;
    TComponent* Reference;
  };
  // Setting a property runs its setter, which may read forms too: the list is settled first.
  std::vector<TResolved> Resolved;
  std::erase_if(PendingFixups(), [&Resolved](const TFixup& F) {
    bool RootFound;
    TComponent* Reference = FindGlobalReference(F.Name, RootFound);
    if (Reference) Resolved.push_back({F, Reference});
    return RootFound;  // a root that exists without that component will not get it later
  });
  for (const TResolved& R : Resolved) {
    try {
      SetObjectProp(R.Fixup.Instance, R.Fixup.PropInfo, R.Reference);
    } catch (const EPropertyConvertError&) {
      // A component of another class than the property's: the reference stays empty, as nothing
      // reading this root could be told of it.
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// TComponent's streaming, which the class library keeps with the filers

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// ---------------------------------------------------------------------------------------------------
// The stream's component methods

TComponent* TStream::ReadComponent(TComponent* Instance)
{
  TReader Reader(*this);
  TComponent* Result = Reader.ReadRootComponent(Instance);
  Reader.FlushBuffer();
  return Result;
}

void TStream::WriteComponent(TComponent* Instance) { WriteDescendent(Instance, nullptr); }

void TStream::WriteDescendent(TComponent* Instance, TComponent* Ancestor)
{
  TWriter Writer(*this);
  Writer.WriteDescendent(Instance, Ancestor);
}

TComponent* TStream::ReadComponentRes(TComponent* Instance)
{
  ReadResHeader();
  return ReadComponent(Instance);
}

void TStream::WriteComponentRes(const String& ResName, TComponent* Instance)
{
  WriteDescendentRes(ResName, Instance, nullptr);
}

void TStream::WriteDescendentRes(const String& ResName, TComponent* Instance, TComponent* Ancestor)
{
  // The form first, so that one that cannot be written leaves no header behind.
  TMemoryStream Data;
  Data.WriteDescendent(Instance, Ancestor);
  Int64 FixupInfo = WriteResourceHeader(ResName);
  CopyFrom(Data, 0);
  FixupResourceHeader(FixupInfo);
}

// ---------------------------------------------------------------------------------------------------
// Identifiers of integer types

namespace {
struct TIntConst {
  PTypeInfo Type;
  TIdentToInt IdentToInt;
  TIntToIdent IntToIdent;
};

std::vector<TIntConst>& IntConsts()
{
  static std::vector<TIntConst> List;
  return List;
}

const TIntConst* FindIntConst(PTypeInfo Type)
{
  const auto& List = IntConsts();
  auto It = std::find_if(List.rbegin(), List.rend(), [Type](const TIntConst& C) { return C.Type == Type; });
  return It == List.rend() ? nullptr : &*It;
}
}  // namespace

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent)
{
  IntConsts().push_back({IntegerType, IdentToInt, IntToIdent});
}

TIdentToInt FindIdentToInt(PTypeInfo IntegerType)
{
  const TIntConst* C = FindIntConst(IntegerType);
  return C ? C->IdentToInt : nullptr;
}

TIntToIdent FindIntToIdent(PTypeInfo IntegerType)
{
  const TIntConst* C = FindIntConst(IntegerType);
  return C ? C->IntToIdent : nullptr;
}

bool IdentToInt(const String& Ident, Integer& Int, std::span<const TIdentMapEntry> Map)
{
  for (const TIdentMapEntry& Entry : Map)
    if (SameText(Entry.Name, Ident)) {
      Int = Entry.Value;
      return true;
    }
  return false;
}

bool IntToIdent(Integer Int, String& Ident, std::span<const TIdentMapEntry> Map)
{
  for (const TIdentMapEntry& Entry : Map)
    if (Entry.Value == Int) {
      Ident = Entry.Name;
      return true;
    }
  return false;
}
