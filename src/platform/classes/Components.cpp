/*
 * Implements the ownership tree of components: an owner keeps its components in FComponents, frees
 * them with itself and passes notifications down to them. InsertComponent and RemoveComponent are
 * the checked, notifying ways in and out, while Insert and Remove only change the links.
 * Components with different owners learn of each other's end through FFreeNotifies, which is kept
 * on both sides. Destruction marks the whole tree first, then tells the linked components, then
 * frees the owned ones and last leaves the owner.
 */
#include "platform/classes/Components.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

namespace {
constexpr const char* SOwnerCycle = "A component cannot own %s: it is that component or one of its owners";

TComponent* NoGlobalComponent(const String&) { return nullptr; }

// DesignInfo's halves (Shift 0: the left, 16: the top), each a 16-bit word as the class library keeps
// them: a left of -1 is stored as 65535.
Integer DesignHalf(Integer Info, int Shift) { return Integer(Word(Cardinal(Info) >> Shift)); }
// Replaces one half and keeps the other: from 0, setting the top (Shift 16) to 20 gives
// 0x00140000, and then setting the left to -1 gives 0x0014FFFF.
void SetDesignHalf(Integer& Info, int Shift, Integer Value)
{
  Cardinal Mask = 0xFFFFu << Shift;
  Info = Integer((Cardinal(Info) & ~Mask) | (Cardinal(Word(Value)) << Shift));
}

void Erase(std::vector<TComponent*>& List, TComponent* Item)
{
  auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end()) List.erase(It);
}
}  // namespace

TFindGlobalComponent FindGlobalComponent = &NoGlobalComponent;

CORVANE_PUBLISHED(TComponent, C)
{
  C.Property<Named::TComponentName>("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  C.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

// The owner's checks and its Notification run before any descendant's constructor, so they meet a
// plain TComponent that has no name yet.
TComponent::TComponent(TComponent* AOwner)
{
  if (AOwner) AOwner->InsertComponent(this);
}

// A descendant's part is already gone here, so virtual calls on this object reach TComponent's own
// versions.
TComponent::~TComponent()
{
  Destroying();
  while (!FFreeNotifies.empty()) {
    TComponent* Client = FFreeNotifies.back();
    Client->Notification(this, opRemove);
    // A Notification that does not call the inherited one leaves the entry behind: drop it, or this
    // loop would never end.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Client) != FFreeNotifies.end())
      RemoveFreeNotification(Client);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

// Names

void TComponent::SetName(const String& NewName)
{
  if (NewName == FName) return;
  if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError::CreateFmt(SysConst::SInvalidName, {NewName});
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

// SameText lets a change of case through, such as button1 to Button1; FindComponent ignores case
// and would find the component itself and report a duplicate.
void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError::CreateFmt(SysConst::SDuplicateName, {NewName});
  // A designed component's names are checked against its designer's root as well.
  if (FComponentState.Contains(csDesigning) && FOwner) FOwner->ValidateRename(AComponent, CurName, NewName);
}

String TComponent::GetNamePath() const { return FName; }

TPersistent* TComponent::GetOwner() const { return FOwner; }

// Owned components

TComponent* TComponent::Components(Integer Index) const
{
  if (Index < 0 || Index >= ComponentCount()) TList::Error(SysConst::SListIndexError, Index);
  return FComponents[Index];
}

Integer TComponent::ComponentIndex() const
{
  if (!FOwner) return -1;
  const auto& List = FOwner->FComponents;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : Integer(It - List.begin());
}

// Unlike a collection item's SetIndex, a place out of range is clamped: with four components, 9
// becomes 3 and -2 becomes 0.
void TComponent::SetComponentIndex(Integer Value)
{
  Integer I = ComponentIndex();
  if (I < 0) return;
  auto& List = FOwner->FComponents;
  Value = std::clamp(Value, 0, Integer(List.size()) - 1);
  if (Value == I) return;
  List.erase(List.begin() + I);
  List.insert(List.begin() + Value, this);
}

// Searches the directly owned components only, ignoring case. An empty name matches nothing, so
// any number of unnamed components can share an owner.
TComponent* TComponent::FindComponent(const String& AName) const
{
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

// The checks come before the old owner is left, so a refusal keeps the component where it was. The
// walk up the owners stops cycles: if A owns B, inserting A into B meets A one step up and raises.
// AComponent must not be nil.
void TComponent::InsertComponent(TComponent* AComponent)
{
  if (AComponent->FOwner == this) return;
  for (const TComponent* C = this; C; C = C->FOwner)
    if (C == AComponent) throw EComponentError::CreateFmt(SOwnerCycle, {AComponent->ClassName()});
  AComponent->ValidateContainer(this);
  // ValidateRename checks only the names of components this one already owns.
  if (FindComponent(AComponent->FName)) throw EComponentError::CreateFmt(SysConst::SDuplicateName, {AComponent->FName});
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);  // one owner at a time
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
  if (!AComponent || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  // Sent while the component is still in the list, so it is told along with its siblings.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
  AComponent->FOwner = nullptr;
  Erase(FComponents, AComponent);
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent*) {}

// Frees the last component first. Each is unlinked before it is deleted, so its destructor finds
// no owner to leave, and the list is read anew in each round.
void TComponent::DestroyComponents()
{
  while (!FComponents.empty()) {
    TComponent* Instance = FComponents.back();
    // Only a component others asked about needs the notifications; the rest go quietly.
    if (Instance->FComponentState.Contains(csFreeNotification) ||
        (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline)))
      RemoveComponent(Instance);
    else
      Remove(Instance);
    delete Instance;
  }
}

void TComponent::Destroying()
{
  // Ends the walk at a part already marked, so a component's destructor does not go through its
  // subtree again.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

// Notifications

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // From the last to the first; a component may leave (or take others along) while it is told.
  Integer I = ComponentCount() - 1;
  while (I >= 0) {
    FComponents[I]->Notification(AComponent, Operation);
    --I;
    if (I >= ComponentCount()) I = ComponentCount() - 1;
  }
}

// Links two components with different owners, or without one, in both directions. The entry is
// made before the call back, which therefore finds it and stops instead of recursing forever.
void TComponent::FreeNotification(TComponent* AComponent)
{
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  // Set for components of the same owner too: they need no entry, as the owner's Notification
  // reaches both, but DestroyComponents must see the flag to choose the notifying RemoveComponent.
  FComponentState.Include(csFreeNotification);
}

// Both sides are cleared together; an entry left on one side would later lead to a call on a freed
// component.
void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
  Erase(FFreeNotifies, AComponent);
}

// States

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value);
}

void TComponent::SetAncestor(bool Value)
{
  if (Value) FComponentState.Include(csAncestor);
  else FComponentState.Exclude(csAncestor);
  for (TComponent* C : FComponents) C->SetAncestor(Value);
}

void TComponent::SetInline(bool Value)
{
  if (Value) FComponentState.Include(csInline);
  else FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(bool Value)
{
  if (Value) FComponentState.Include(csDesignInstance);
  else FComponentState.Exclude(csDesignInstance);
}

void TComponent::SetSubComponent(bool IsSubComponent)
{
  if (IsSubComponent) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

// An override has to call this one, or csLoading stays set.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// Streaming structure

void TComponent::DefineProperties(TFiler* Filer)
{
  Integer Info = 0;
  if (auto* Ancestor = dynamic_cast<TComponent*>(Filer->Ancestor())) Info = Ancestor->FDesignInfo;
  for (int Shift : {0, 16}) {
    Filer->DefineProperty(
        Shift == 0 ? "Left" : "Top",
        [this, Shift](TReader& Reader) { SetDesignHalf(FDesignInfo, Shift, Reader.ReadInteger()); },
        [this, Shift](TWriter& Writer) { Writer.WriteInteger(DesignHalf(FDesignInfo, Shift)); },
        DesignHalf(FDesignInfo, Shift) != DesignHalf(Info, Shift));
  }
}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

bool TComponent::HasParent() const { return false; }

void TComponent::SetChildOrder(TComponent*, Integer) {}

void TComponent::SetParentComponent(TComponent*) {}

// TComponentClass

TComponentClass::TComponentClass(TClass AClass) : FClass(AClass)
{
  if (!AClass || !AClass->InheritsFrom(TComponent::StaticClass())) throw EInvalidCast(SysConst::SInvalidCast);
}

TComponent* TComponentClass::Create(TComponent* AOwner) const
{
  if (!FClass) throw EInvalidCast(SysConst::SInvalidCast);
  return static_cast<TComponent*>(FClass->Create(AOwner));
}
