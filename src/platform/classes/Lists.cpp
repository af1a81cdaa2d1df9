/*
 * Implements a growable pointer array whose additions and removals pass through a virtual hook.
 * The vector holds the items, while FCapacity is a separate figure that Add, Insert and Expand
 * compare with Count to decide when to call Grow. Storage is changed first and Notify called
 * afterwards, so an override sees the list as it stands after the change. Nil items are stored but
 * not notified, and Exchange, Move, Sort and Pack notify nothing.
 */
#include "platform/classes/Lists.h"

#include <algorithm>

#include "platform/classes/QuickSort.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

CORVANE_PUBLISHED(TList, C) {}

void TList::Error(const char* Msg, Integer Data) { throw EListError::CreateFmt(Msg, {Data}); }

void TList::CheckIndex(Integer Index) const
{
  if (Index < 0 || Index >= Count()) Error(SysConst::SListIndexError, Index);
}

Integer TList::Add(void* Item)
{
  Integer Result = Count();
  if (Result == FCapacity) Grow();
  FList.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return Result;
}

void TList::Insert(Integer Index, void* Item)
{
  // Count itself is accepted here and appends, which CheckIndex would refuse.
  if (Index < 0 || Index > Count()) Error(SysConst::SListIndexError, Index);
  if (Count() == FCapacity) Grow();
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(Integer Index)
{
  CheckIndex(Index);
  void* Item = FList[Index];
  FList.erase(FList.begin() + Index);
  if (Item) Notify(Item, lnDeleted);
}

Integer TList::Remove(void* Item)
{
  Integer Result = IndexOf(Item);
  if (Result >= 0) Delete(Result);
  return Result;
}

void* TList::Extract(void* Item)
{
  Integer I = IndexOf(Item);
  if (I < 0) return nullptr;
  // Erased directly, because Delete would report the item as lnDeleted instead of lnExtracted.
  FList.erase(FList.begin() + I);
  if (Item) Notify(Item, lnExtracted);
  return Item;
}

Integer TList::IndexOf(void* Item) const
{
  auto It = std::find(FList.begin(), FList.end(), Item);
  return It == FList.end() ? -1 : Integer(It - FList.begin());
}

void TList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[Index1], FList[Index2]);
}

// NewIndex is the item's final position: in a b c d, Move(0, 2) gives b c a d.
void TList::Move(Integer CurIndex, Integer NewIndex)
{
  if (CurIndex == NewIndex) return;
  CheckIndex(NewIndex);
  CheckIndex(CurIndex);
  // A move is no deletion: the item stays in the list, so nothing is notified.
  if (CurIndex < NewIndex)
    std::rotate(FList.begin() + CurIndex, FList.begin() + CurIndex + 1, FList.begin() + NewIndex + 1);
  else
    std::rotate(FList.begin() + NewIndex, FList.begin() + CurIndex, FList.begin() + CurIndex + 1);
}

void TList::Sort(TListSortCompare Compare)
{
  if (Count() < 2) return;
  ClassesDetail::QuickSort(
      0, Count() - 1, [&](Integer I, Integer J) { return Compare(FList[I], FList[J]); },
      [&](Integer I, Integer J) { std::swap(FList[I], FList[J]); });
}

void TList::Pack()
{
  FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void* TList::First() const { return Items(0); }

// On an empty list the index is -1, so Items raises EListError.
void* TList::Last() const { return Items(Count() - 1); }

void TList::Clear()
{
  // The items must go first, because SetCapacity refuses a value below Count.
  SetCount(0);
  SetCapacity(0);
}

TList* TList::Expand()
{
  if (Count() == FCapacity) Grow();
  return this;
}

void TList::SetCount(Integer NewCount)
{
  if (NewCount < 0 || NewCount > MaxListSize) Error(SysConst::SListCountError, NewCount);
  if (NewCount > FCapacity) SetCapacity(NewCount);
  // Shrinking deletes from the end, so each non-nil item is notified and none has to shift.
  if (NewCount > Count())
    FList.resize(size_t(NewCount), nullptr);
  else
    for (Integer I = Count() - 1; I >= NewCount; --I) Delete(I);
}

void TList::SetCapacity(Integer NewCapacity)
{
  if (NewCapacity < Count() || NewCapacity > MaxListSize) Error(SysConst::SListCapacityError, NewCapacity);
  if (NewCapacity == FCapacity) return;
  // A vector's reserve never shrinks it, so a smaller capacity needs a fresh vector swapped in.
  if (size_t(NewCapacity) < FList.capacity()) {
    std::vector<void*> Smaller;
    Smaller.reserve(size_t(NewCapacity));
    Smaller.assign(FList.begin(), FList.end());
    FList.swap(Smaller);
  } else {
    FList.reserve(size_t(NewCapacity));
  }
  FCapacity = NewCapacity;
}

void* TList::Items(Integer Index) const
{
  CheckIndex(Index);
  return FList[Index];
}

void TList::SetItems(Integer Index, void* Item)
{
  CheckIndex(Index);
  void* Old = FList[Index];
  // Without this return an item that stays in the list would be notified as deleted.
  if (Old == Item) return;
  FList[Index] = Item;
  if (Old) Notify(Old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Grow()
{
  // From 0 the capacity runs 4, 8, 12, 28, 44, 60, 76, 95, growing by a quarter once above 64.
  Integer Delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + Delta);
}

void TList::Notify(void*, TListNotification) {}
