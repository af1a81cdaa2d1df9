/*
 * Checks TList's range errors, ordering, notifications, capacity growth and sorting. Small
 * integers cast to pointers serve as items, so no test allocates an object or has one to free.
 * Contents turns a list back into integers, which lets a whole list be compared with a literal
 * vector after each group of edits. The notification test uses a subclass that logs events, and
 * clears that log between phases so that each expectation covers only the latest steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A list that records what it is told about items entering and leaving it.
class TRecordingList : public TList {
public:
  std::vector<std::pair<void*, TListNotification>> Log;

protected:
  // Only records the event and does not call the inherited Notify. The log keeps call order, which
  // the tests compare exactly.
  void Notify(void* Item, TListNotification Action) override { Log.emplace_back(Item, Action); }
};

// P(0) is the nil pointer, so a 0 in an expected list means a nil item.
void* P(std::intptr_t N) { return reinterpret_cast<void*>(N); }

std::vector<std::intptr_t> Contents(const TList& L)
{
  std::vector<std::intptr_t> Result;
  for (Integer I = 0; I < L.Count(); ++I) Result.push_back(reinterpret_cast<std::intptr_t>(L.Items(I)));
  return Result;
}

// Compares instead of subtracting, because a pointer-sized difference might not fit the Integer
// result.
Integer CompareInts(void* A, void* B)
{
  auto X = reinterpret_cast<std::intptr_t>(A), Y = reinterpret_cast<std::intptr_t>(B);
  return X < Y ? -1 : X > Y ? 1 : 0;
}
}  // namespace

TEST(TList, IndexAndSizeErrorsNameTheBadValueAndChangeNothing)
{
  struct Case { const char* What; std::function<void(TList&)> Op; const char* Message; };
  const Case Cases[] = {
      {"Items(-1)", [](TList& L) { L.Items(-1); }, "List index out of bounds (-1)"},
      {"Items(Count)", [](TList& L) { L.Items(3); }, "List index out of bounds (3)"},
      {"SetItems", [](TList& L) { L.SetItems(3, P(9)); }, "List index out of bounds (3)"},
      {"Insert past end", [](TList& L) { L.Insert(4, P(9)); }, "List index out of bounds (4)"},
      {"Insert before start", [](TList& L) { L.Insert(-1, P(9)); }, "List index out of bounds (-1)"},
      {"Delete", [](TList& L) { L.Delete(3); }, "List index out of bounds (3)"},
      {"Exchange", [](TList& L) { L.Exchange(0, 5); }, "List index out of bounds (5)"},
      {"Move to bad index", [](TList& L) { L.Move(0, 3); }, "List index out of bounds (3)"},
      {"Move from bad index", [](TList& L) { L.Move(7, 0); }, "List index out of bounds (7)"},
      {"Capacity below Count", [](TList& L) { L.SetCapacity(2); }, "List capacity out of bounds (2)"},
      {"Capacity too large", [](TList& L) { L.SetCapacity(MaxListSize + 1); },
       "List capacity out of bounds (134217728)"},
      {"negative Count", [](TList& L) { L.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (const Case& C : Cases) {
    // A fresh list for each case keeps one operation from affecting the next.
    TList L;
    for (int I = 1; I <= 3; ++I) L.Add(P(I));
    try {
      C.Op(L);
      // Reached only if the operation returns normally. It records a failure without leaving the
      // loop, so the contents are still checked.
      ADD_FAILURE() << C.What << " raised nothing";
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.What;
    }
    EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{1, 2, 3})) << C.What;
  }

  TList Empty;
  EXPECT_THROW(Empty.First(), EListError);
  try {
    Empty.Last();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (-1)");
  }
}

TEST(TList, EditingKeepsOrderAndNotifiesOnlyRealArrivalsAndDepartures)
{
  TRecordingList L;
  L.Add(P(1));
  L.Add(nullptr);  // nil items are never notified
  L.Add(P(3));
  L.Insert(0, P(4));
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{4, 1, 0, 3}));
  EXPECT_EQ(L.First(), P(4));
  EXPECT_EQ(L.Last(), P(3));

  // The target index counts after the item is taken out: {4,1,0,3} becomes {1,0,3,4}, and the
  // exchange then gives {0,1,3,4}.
  L.Move(0, 3);
  L.Exchange(0, 1);
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{0, 1, 3, 4}));
  L.Move(3, 1);
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{0, 4, 1, 3}));
  EXPECT_EQ(L.Log.size(), 3u) << "moving and exchanging add or remove nothing";

  L.Log.clear();
  // Starting from {0,4,1,3}, Extract reports lnExtracted where Remove reports lnDeleted, and a
  // missing item logs nothing. Remove returns the index the item had. Replacing 3 by 5 logs the
  // departure before the arrival.
  EXPECT_EQ(L.Extract(P(4)), P(4));
  EXPECT_EQ(L.Extract(P(42)), nullptr);
  EXPECT_EQ(L.Remove(P(1)), 1);
  EXPECT_EQ(L.Remove(P(1)), -1);
  L.SetItems(1, P(5));
  using Log = std::vector<std::pair<void*, TListNotification>>;
  EXPECT_EQ(L.Log, (Log{{P(4), lnExtracted}, {P(1), lnDeleted}, {P(3), lnDeleted}, {P(5), lnAdded}}));
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{0, 5}));

  L.Log.clear();
  // Growing fills the new slots with nil, which logs nothing, and neither does Pack when it drops
  // them.
  L.SetCount(4);
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{0, 5, 0, 0}));
  EXPECT_EQ(L.IndexOf(nullptr), 0);
  L.Pack();
  EXPECT_EQ(Contents(L), (std::vector<std::intptr_t>{5}));
  L.Add(P(6));
  L.SetCount(0);  // shrinking deletes, one item at a time from the end
  EXPECT_EQ(L.Log, (Log{{P(6), lnAdded}, {P(6), lnDeleted}, {P(5), lnDeleted}}));
}

TEST(TList, CapacityGrowsInTheClassLibrarysStepsAndClearReleasesIt)
{
  TList L;
  std::vector<Integer> Capacities;
  for (int I = 0; I < 100; ++I) {
    L.Add(P(I));
    // Stores a capacity only when it changes. The step depends on the old capacity: 12 + 16 = 28,
    // 76 + 19 = 95, and 95 + 23 = 118, with the quarter rounded down.
    if (Capacities.empty() || Capacities.back() != L.Capacity()) Capacities.push_back(L.Capacity());
  }
  // 4 at a time up to 8, 16 at a time up to 64, then a quarter more.
  EXPECT_EQ(Capacities, (std::vector<Integer>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  // Trims the spare room to exactly Count, so the list is full when Expand adds a quarter: 100 +
  // 25 = 125.
  L.SetCapacity(100);
  EXPECT_EQ(L.Capacity(), 100);
  EXPECT_EQ(L.Count(), 100);
  EXPECT_EQ(L.Expand()->Capacity(), 125);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 0);
  L.SetCount(10);  // capacity follows a larger count
  EXPECT_EQ(L.Capacity(), 10);
}

TEST(TList, SortOrdersAnyInputAndSurvivesAContradictoryComparison)
{
  // A fixed seed makes the random items and the random comparison below repeatable.
  RandSeed = 7;
  for (Integer N : {0, 1, 2, 3, 10, 1000}) {
    TList L;
    std::vector<std::intptr_t> Expected;
    for (Integer I = 0; I < N; ++I) {
      // For N = 10 the values run from 0 to 5, so ten items must contain duplicates.
      std::intptr_t V = Random(N / 2 + 1);  // plenty of equal items
      L.Add(P(V));
      Expected.push_back(V);
    }
    L.Sort(CompareInts);
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Contents(L), Expected) << N;
  }

  // A comparison that answers at random leaves some permutation of the items, without reading outside.
  TList L;
  std::vector<std::intptr_t> Items;
  for (int I = 0; I < 500; ++I) {
    L.Add(P(I));
    Items.push_back(I);
  }
  // Yields -1, 0 or 1 regardless of the arguments. Sorting the result afterwards and comparing it
  // with 0 to 499 shows that no item was lost or doubled.
  L.Sort([](void*, void*) { return Random(3) - 1; });
  std::vector<std::intptr_t> After = Contents(L);
  std::sort(After.begin(), After.end());
  EXPECT_EQ(After, Items);
}
