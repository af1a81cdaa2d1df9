#pragma once
// TList: the class library's growable list of untyped pointers. Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"
#include "platform/rtl/System.h"

inline constexpr Integer MaxListSize = 0x7FFFFFFF / 16;

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// < 0 when Item1 sorts before Item2, 0 when equal, > 0 after.
using TListSortCompare = Integer (*)(void* Item1, void* Item2);

class TList : public TObject {
  CORVANE_CLASS(TList, TObject, "Classes")
public:
  TList() = default;

  Integer Add(void* Item);  // the new item's index
  void Insert(Integer Index, void* Item);
  void Delete(Integer Index);
  Integer Remove(void* Item);  // the index it had, -1 when absent
  void* Extract(void* Item);   // removes the first occurrence without "deleting" it; nullptr when absent
  Integer IndexOf(void* Item) const;
  void Exchange(Integer Index1, Integer Index2);
  void Move(Integer CurIndex, Integer NewIndex);
  void Sort(TListSortCompare Compare);
  void Pack();  // removes every nil item
  void* First() const;
  void* Last() const;
  virtual void Clear();  // no items and no capacity
  TList* Expand();       // grows when full

  Integer Count() const { return Integer(FList.size()); }
  void SetCount(Integer NewCount);  // new items are nil
  Integer Capacity() const { return FCapacity; }
  void SetCapacity(Integer NewCapacity);
  void* Items(Integer Index) const;
  void SetItems(Integer Index, void* Item);
  void* operator[](Integer Index) const { return Items(Index); }

  // Raises EListError with Msg formatted with Data.
  [[noreturn]] static void Error(const char* Msg, Integer Data);

protected:
  virtual void Grow();
  // Called after Item (never nil) entered or left the list.
  virtual void Notify(void* Item, TListNotification Action);

private:
  void CheckIndex(Integer Index) const;

  std::vector<void*> FList;  // size is Count; holds at least FCapacity slots
  Integer FCapacity = 0;
};
