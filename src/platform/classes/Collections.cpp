/*
 * Keeps an ordered list of items that belong to it and reports changes to descendants through
 * Update. Joining and leaving pass through InsertItem and RemoveItem, which keep an item's
 * FCollection and the collection's FItems in step; an item leaves in its own destructor, so
 * deleting it is enough to remove it. Update is called only while FUpdateCount is 0, and
 * BeginUpdate and EndUpdate nest by counting.
 */
#include "platform/classes/Collections.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"

CORVANE_PUBLISHED(TCollectionItem, C) {}
CORVANE_PUBLISHED(TCollection, C) {}
CORVANE_PUBLISHED(TOwnedCollection, C) {}

// TCollectionItem

// Not SetCollection: its class check would see a TCollectionItem here, before the descendant is built.
TCollectionItem::TCollectionItem(TCollection* Collection)
{
  if (Collection) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem()
{
  if (FCollection) FCollection->RemoveItem(this);
}

// The class is checked before anything is touched, so a refused move leaves the item where it was.
// Joining gives a new ID from the new collection's counter.
void TCollectionItem::SetCollection(TCollection* Value)
{
  if (Value == FCollection) return;
  if (Value && !InheritsFrom(Value->FItemClass)) throw EListError(SysConst::SInvalidPropertyValue);
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const
{
  if (!FCollection) return -1;
  const auto& Items = FCollection->FItems;
  return Integer(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

// Value is the final place: moving A to 2 in A B C D first leaves B C D, then gives B C A D. An
// item outside a collection is left alone without an error.
void TCollectionItem::SetIndex(Integer Value)
{
  Integer CurIndex = Index();
  if (CurIndex < 0 || CurIndex == Value) return;
  auto& Items = FCollection->FItems;
  if (Value < 0 || Value >= Integer(Items.size())) TList::Error(SysConst::SListIndexError, Value);
  Items.erase(Items.begin() + CurIndex);
  Items.insert(Items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems)
{
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

String TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

String TCollectionItem::GetNamePath() const
{
  if (!FCollection) return ClassName();
  return Format("%s[%d]", {FCollection->GetNamePath(), Index()});
}

// TCollection

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass)
{
  if (!ItemClass || !ItemClass->InheritsFrom(TCollectionItem::StaticClass()))
    throw EInvalidCast(SysConst::SInvalidCast);
}

TCollection::~TCollection()
{
  // Clear raises the count from 1 to 2 and back to 1, never to 0, so no Update is called.
  FUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Add()
{
  // Made outside the collection and added once whole, so that Update and SetItemName see all of it.
  std::unique_ptr<TCollectionItem> Item(static_cast<TCollectionItem*>(FItemClass->Create(nullptr)));
  // If joining raises, say from an Update, the pointer still owns the item, and the item's
  // destructor takes it out of the list again.
  Item->SetCollection(this);
  return Item.release();
}

// The range is checked before Add, so a bad index adds nothing; Index equal to Count appends.
TCollectionItem* TCollection::Insert(Integer Index)
{
  if (Index < 0 || Index > Count()) TList::Error(SysConst::SListIndexError, Index);
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

void TCollection::Delete(Integer Index) { delete Items(Index); }

void TCollection::Clear()
{
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

void TCollection::Assign(TPersistent* Source)
{
  auto* From = dynamic_cast<TCollection*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  if (From == this) return;  // clearing first would lose the very items to copy
  BeginUpdate();
  // Runs when an item's Assign raises as well; otherwise the count would stay up and mute later
  // updates.
  TScopeExit Finally([&] { EndUpdate(); });
  Clear();
  for (TCollectionItem* Item : From->FItems) Add()->Assign(Item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate()
{
  --FUpdateCount;
  Changed();
}

void TCollection::Changed()
{
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::Items(Integer Index) const
{
  if (Index < 0 || Index >= Count()) TList::Error(SysConst::SListIndexError, Index);
  return FItems[Index];
}

void TCollection::SetItems(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(Integer ID) const
{
  for (TCollectionItem* Item : FItems)
    if (Item->FID == ID) return Item;
  return nullptr;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::SetItemName(TCollectionItem*) {}

// The item is named after it has its collection and ID, but before Changed, so Update sees the
// finished name.
void TCollection::InsertItem(TCollectionItem* Item)
{
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  SetItemName(Item);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) FItems.erase(It);
  Item->FCollection = nullptr;
  Changed();
}

// Looks through the owner's published class properties for the one that holds this collection. A
// name found is kept; a failed search is repeated on the next call.
String TCollection::PropName() const
{
  TPersistent* AOwner = GetOwner();
  if (!FPropName.empty() || !AOwner) return FPropName;
  for (PPropInfo Info : GetPropList(AOwner, TTypeKinds{tkClass}))
    if (GetObjectProp(AOwner, Info) == this) {
      FPropName = Info->Name;
      break;
    }
  return FPropName;
}

String TCollection::GetNamePath() const
{
  TPersistent* AOwner = GetOwner();
  if (!AOwner) return ClassName();
  String S = AOwner->GetNamePath();
  if (S.empty()) return ClassName();
  String P = PropName();
  if (P.empty()) return ClassName();
  return S + "." + P;
}
