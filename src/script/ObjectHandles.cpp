#include "script/ObjectHandles.h"

#include <unordered_map>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A handle is the slot number + 1 in its low bits and the slot's generation above them. A slot is used
// again with the next generation after its object goes; a slot whose generations are spent is retired,
// so no handle value ever names a second object.
constexpr int SlotBits = 22;
constexpr Cardinal SlotMask = (Cardinal(1) << SlotBits) - 1;
constexpr Cardinal MaxGeneration = (Cardinal(1) << (32 - SlotBits)) - 1;

struct TEntry {
  TObject* Obj = nullptr;  // nullptr: the slot is free or retired
  TObject* Anchor = nullptr;
  Cardinal Generation = 0;
};

// Tells the table when a watched component goes.
class TObjectWatcher : public TComponent {
public:
  TObjectWatcher() : TComponent(nullptr) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) ReleaseObjectHandle(AComponent);
  }
};

struct TTable {
  std::vector<TEntry> Entries;
  std::vector<Cardinal> FreeSlots;
  std::unordered_map<TObject*, TObjectHandle> ByObject;
  std::unordered_multimap<TObject*, TObject*> Anchored;  // anchor to the objects anchored to it
  TObjectWatcher* Watcher = nullptr;  // owned; never freed by a static destructor (see ClearObjectHandles)
  int Live = 0;
};

TTable& Table()
{
  static TTable T;
  return T;
}

Cardinal SlotOf(TObjectHandle H) { return (H & SlotMask) - 1; }
Cardinal GenerationOf(TObjectHandle H) { return H >> SlotBits; }
TObjectHandle MakeHandle(Cardinal Slot, Cardinal Generation) { return (Generation << SlotBits) | (Slot + 1); }

void Watch(TObject* Obj)
{
  auto* Component = dynamic_cast<TComponent*>(Obj);
  if (!Component) return;
  TTable& T = Table();
  if (!T.Watcher) T.Watcher = new TObjectWatcher;
  if (Component != T.Watcher) Component->FreeNotification(T.Watcher);
}

// Ends the handle of Obj alone; false when it has none.
bool ReleaseOne(TObject* Obj)
{
  TTable& T = Table();
  auto It = T.ByObject.find(Obj);
  if (It == T.ByObject.end()) return false;
  Cardinal Slot = SlotOf(It->second);
  T.ByObject.erase(It);
  TEntry& E = T.Entries[Slot];
  E.Obj = nullptr;
  E.Anchor = nullptr;
  --T.Live;
  if (E.Generation < MaxGeneration) {
    ++E.Generation;
    T.FreeSlots.push_back(Slot);
  }
  return true;
}

}  // namespace

TObjectHandle ObjectHandle(TObject* Obj, TObject* Anchor)
{
  if (!Obj) return NilHandle;
  TTable& T = Table();
  auto It = T.ByObject.find(Obj);
  if (It != T.ByObject.end()) return It->second;
  Cardinal Slot;
  if (!T.FreeSlots.empty()) {
    Slot = T.FreeSlots.back();
    T.FreeSlots.pop_back();
  } else {
    if (T.Entries.size() >= SlotMask) throw Exception("Too many objects referenced by scripts");
    Slot = Cardinal(T.Entries.size());
    T.Entries.emplace_back();
  }
  Watch(Obj);  // first: it may fail, and then nothing is recorded
  if (Anchor && Anchor != Obj) Watch(Anchor);
  TEntry& E = T.Entries[Slot];
  E.Obj = Obj;
  E.Anchor = Anchor != Obj ? Anchor : nullptr;
  TObjectHandle H = MakeHandle(Slot, E.Generation);
  T.ByObject.emplace(Obj, H);
  if (E.Anchor) T.Anchored.emplace(E.Anchor, Obj);
  ++T.Live;
  return H;
}

bool HandleIsValid(TObjectHandle H) noexcept
{
  if (H == NilHandle) return true;
  const TTable& T = Table();
  Cardinal Slot = SlotOf(H);
  if ((H & SlotMask) == 0 || Slot >= T.Entries.size()) return false;
  const TEntry& E = T.Entries[Slot];
  return E.Obj && E.Generation == GenerationOf(H);
}

TObject* HandleObject(TObjectHandle H)
{
  if (H == NilHandle) return nullptr;
  const TTable& T = Table();
  Cardinal Slot = SlotOf(H);
  if ((H & SlotMask) == 0 || Slot >= T.Entries.size() || GenerationOf(H) > T.Entries[Slot].Generation)
    throw Exception("Invalid object reference");
  const TEntry& E = T.Entries[Slot];
  if (!E.Obj || E.Generation != GenerationOf(H)) throw Exception("Object reference is no longer valid");
  return E.Obj;
}

void ReleaseObjectHandle(TObject* Obj) noexcept
{
  if (!Obj) return;
  TTable& T = Table();
  std::vector<TObject*> Work{Obj};
  while (!Work.empty()) {
    TObject* Next = Work.back();
    Work.pop_back();
    ReleaseOne(Next);
    auto [First, Last] = T.Anchored.equal_range(Next);
    for (auto It = First; It != Last; ++It) Work.push_back(It->second);
    T.Anchored.erase(First, Last);
  }
}

bool ObjectHasHandle(TObject* Obj) noexcept
{
  return Table().ByObject.count(Obj) > 0;
}

bool ObjectIsAnchored(TObject* Obj) noexcept
{
  const TTable& T = Table();
  auto It = T.ByObject.find(Obj);
  return It != T.ByObject.end() && T.Entries[SlotOf(It->second)].Anchor != nullptr;
}

int LiveObjectHandleCount() noexcept
{
  return Table().Live;
}

void ClearObjectHandles() noexcept
{
  TTable& T = Table();
  TObjectWatcher* Watcher = T.Watcher;
  T.Watcher = nullptr;
  T.Entries.clear();
  T.FreeSlots.clear();
  T.ByObject.clear();
  T.Anchored.clear();
  T.Live = 0;
  delete Watcher;  // takes itself off the components it watched
}

Variant HandleToVar(TObjectHandle H) noexcept
{
  // The handle stands in the data word where the class library kept the object's address.
  return VarFromObject(reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(H)));
}

TObjectHandle VarToHandle(const Variant& V)
{
  if (VarIsObject(V)) {
    auto Word = reinterpret_cast<std::uintptr_t>(VarToObject(V));
    if (Word > 0xFFFFFFFFu) throw Exception("Invalid object reference");
    return TObjectHandle(Word);
  }
  if (VarIsEmpty(V)) return NilHandle;
  if (V.VType() == varInteger && int(V) == 0) return NilHandle;  // NIL
  throw Exception("Object reference expected");
}

Variant ObjToVar(TObject* Obj, TObject* Anchor)
{
  return HandleToVar(ObjectHandle(Obj, Anchor));
}

TObject* VarToObj(const Variant& V)
{
  return HandleObject(VarToHandle(V));
}
