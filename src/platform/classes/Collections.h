#pragma once
// TCollection and TCollectionItem: the class library's owned list of items of one class, streamed as a
// property of its owner (a list view's columns, a status bar's panels). Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/classes/Persistent.h"

class TCollectionItem : public TPersistent {
  CORVANE_CLASS(TCollectionItem, TPersistent, "Classes")
public:
  using CorvaneOwner = TCollection;

  // An item added to Collection when it is not nil. TCollection::Add adds it only once it is fully built;
  // a descendant made here with a collection is in it before its own constructor runs, so a collection
  // whose Update reads its items makes them with Add.
  explicit TCollectionItem(TCollection* Collection);
  // Leaves the collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item from its collection to Value (either may be nil).
  virtual void SetCollection(TCollection* Value);
  // The place in the collection, -1 outside one. Setting it moves the item (EListError for a place that
  // is not in the collection).
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  // A number given once in the collection's life, never reused, kept when the item moves.
  Integer ID() const { return FID; }
  // The name the collection editor shows: the class name here.
  String DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const String& Value);
  // "Collection path[Index]"
  String GetNamePath() const override;

protected:
  TPersistent* GetOwner() const override;
  virtual String GetDisplayName() const;
  // Tells the collection that this item (or, with AllItems, every item) changed, unless it is updating.
  void Changed(bool AllItems);

private:
  friend class TCollection;

  TCollection* FCollection = nullptr;
  Integer FID = 0;
};

class TCollection : public TPersistent {
  CORVANE_CLASS(TCollection, TPersistent, "Classes")
public:
  // A collection of ItemClass items, which descends from TCollectionItem (EInvalidCast otherwise).
  explicit TCollection(TClass ItemClass);
  // Frees the items, with no Update.
  ~TCollection() override;

  // A new item of ItemClass at the end, made by the class's virtual constructor.
  TCollectionItem* Add();
  // A new item placed at Index (EListError when Index is past the end).
  TCollectionItem* Insert(Integer Index);
  // Frees the item at Index.
  void Delete(Integer Index);
  // Frees every item, the last first, with one Update.
  void Clear();
  // Replaces the items with copies of a collection's (each item Assigned from the source's).
  void Assign(TPersistent* Source) override;

  // Between BeginUpdate and the matching EndUpdate changes are not reported; EndUpdate reports them once.
  virtual void BeginUpdate();
  virtual void EndUpdate();

  Integer Count() const { return Integer(FItems.size()); }
  // EListError "List index out of bounds (%d)" outside 0 .. Count-1.
  TCollectionItem* Items(Integer Index) const;
  void SetItems(Integer Index, TCollectionItem* Value);  // assigns Value to the item there
  TCollectionItem* FindItemID(Integer ID) const;  // nullptr when none has it
  TClass ItemClass() const { return FItemClass; }
  TPersistent* Owner() const { return GetOwner(); }
  // "Owner path.Property" for a collection in an owner's published property, else the class name.
  String GetNamePath() const override;

protected:
  // Called when Item (nullptr: the collection as a whole) changed, outside BeginUpdate/EndUpdate.
  virtual void Update(TCollectionItem* Item);
  // Reports a change of the whole collection unless it is updating.
  void Changed();
  // Called when Item joins the collection, to give it a name where items have names.
  virtual void SetItemName(TCollectionItem* Item);
  Integer UpdateCount() const { return FUpdateCount; }
  Integer NextID() const { return FNextID; }
  // The owner's published property holding this collection, found on first use.
  String PropName() const;
  void SetPropName(const String& Value) { FPropName = Value; }

private:
  friend class TCollectionItem;

  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
  mutable String FPropName;
};

// A collection with an owner, which GetOwner gives (a component whose property it is).
class TOwnedCollection : public TCollection {
  CORVANE_CLASS(TOwnedCollection, TCollection, "Classes")
public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};
