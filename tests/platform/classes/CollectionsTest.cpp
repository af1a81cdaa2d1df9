/*
 * Tests an owned list of items through a small stand-alone model: an item with a caption, a
 * collection that records its update notifications, and a component that publishes such a
 * collection. A caption change goes from the item through Changed to the collection's Update,
 * which counts the call, keeps the item it was given and takes a snapshot of the captions. The
 * tests compare those records with the live contents to pin down how many notifications an
 * operation sends and when. They also cover item IDs, index errors, assignment, name paths and
 * creation from a class object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {
class TColItem : public TCollectionItem {
  CORVANE_CLASS(TColItem, TCollectionItem, "Unit1")
public:
  using TCollectionItem::TCollectionItem;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value)
  {
    FCaption = Value;
    // False marks the change as this item's own, so the collection's Update receives the item
    // rather than nullptr. There is no comparison with the old caption, so setting an equal one
    // still counts as a change.
    Changed(false);
  }
  void Assign(TPersistent* Source) override
  {
    // A source that is not a TColItem makes the cast null and goes to the base class, which raises
    // the EConvertError that the assign test expects.
    if (auto* Item = dynamic_cast<TColItem*>(Source)) {
      SetCaption(Item->FCaption);
      return;
    }
    TCollectionItem::Assign(Source);
  }

protected:
  String GetDisplayName() const override { return FCaption; }

private:
  String FCaption = "new";  // a member Update reads: AddressSanitizer sees it read before it is built
};

// Counts its updates and reads every item in each.
class TColList : public TOwnedCollection {
  CORVANE_CLASS(TColList, TOwnedCollection, "Unit1")
public:
  // Handing over TColItem's class is what makes the static_casts in Captions and AddItem valid,
  // since the collection creates its items from it.
  explicit TColList(TPersistent* AOwner) : TOwnedCollection(AOwner, TColItem::StaticClass()) {}
  int Updates = 0;
  TCollectionItem* LastItem = nullptr;
  std::string Seen;  // the captions at the last update

  std::string Captions() const
  {
    std::string Result;
    for (Integer I = 0; I < Count(); ++I) Result += static_cast<TColItem*>(Items(I))->Caption() + " ";
    return Result;
  }
  TColItem* AddItem(const char* Caption)
  {
    // Outside an update this notifies twice, once for Add with the caption still "new" and once
    // for SetCaption. ListOf with three captions therefore leaves Updates at 6, which is why tests
    // reset it before counting.
    auto* Item = static_cast<TColItem*>(Add());
    Item->SetCaption(Caption);
    return Item;
  }

protected:
  void Update(TCollectionItem* Item) override
  {
    ++Updates;
    LastItem = Item;
    // The snapshot is taken during the notification, so a collection that reported before
    // finishing its change would leave a caption list here that differs from the final one.
    Seen = Captions();
  }
};

// A component whose published property holds a collection.
class TColGrid : public TComponent {
  CORVANE_CLASS(TColGrid, TComponent, "Unit1")
public:
  explicit TColGrid(TComponent* AOwner) : TComponent(AOwner), FColumns(std::make_unique<TColList>(this)) {}
  TColList* Columns() const { return FColumns.get(); }
  // Copies the items into the grid's own collection, so the pointer behind Columns stays the same
  // and the caller keeps Value.
  void SetColumns(TColList* Value) { FColumns->Assign(Value); }

private:
  std::unique_ptr<TColList> FColumns;
};

CORVANE_PUBLISHED(TColItem, C) {}
CORVANE_PUBLISHED(TColList, C) {}
// Publishing the property is what lets the collection find the name "Columns" for its name path.
CORVANE_PUBLISHED(TColGrid, C) { C.Property("Columns", &TColGrid::Columns, &TColGrid::SetColumns); }

std::unique_ptr<TColList> ListOf(std::initializer_list<const char*> Captions)
{
  auto List = std::make_unique<TColList>(nullptr);
  for (const char* Caption : Captions) List->AddItem(Caption);
  return List;
}
}  // namespace

TEST(TCollection, ChangesAreReportedOnceEachAndOnceForAWholeUpdate)
{
  auto List = ListOf({"a", "b", "c"});
  struct Case { const char* What; std::function<void()> Op; int Updates; const char* After; };
  // The cases share one list and run in order, each starting from what the previous one left, so
  // adding or reordering a case changes the expected captions after it.
  const Case Cases[] = {
      {"Add", [&] { List->Add(); }, 1, "a b c new "},
      {"Delete", [&] { List->Delete(3); }, 1, "a b c "},
      {"Insert: added, then moved", [&] { List->Insert(0); }, 2, "new a b c "},
      {"Insert at the end", [&] { List->Insert(4); }, 1, "new a b c new "},
      {"Clear", [&] { List->Clear(); }, 1, ""},
      {"Clear of an empty collection", [&] { List->Clear(); }, 0, ""},
      {"Add three in an update",
       [&] {
         // Ungrouped, these steps would notify seven times: two for each of the three AddItem
         // calls and one for the move. The inner EndUpdate must stay silent, leaving one
         // notification from the outer one.
         List->BeginUpdate();
         List->AddItem("x");
         List->BeginUpdate();  // nested
         List->AddItem("y");
         List->EndUpdate();
         List->AddItem("z");
         // Moves x from 0 to 2 while y and z close up, turning "x y z " into "y z x ".
         List->Items(0)->SetIndex(2);
         List->EndUpdate();
       },
       1, "y z x "},
      {"Move", [&] { List->Items(2)->SetIndex(0); }, 1, "x y z "},
      {"Move to its own place", [&] { List->Items(1)->SetIndex(1); }, 0, "x y z "},
      {"Free an item", [&] { delete List->Items(1); }, 1, "x z "},
      {"An item's change", [&] { static_cast<TColItem*>(List->Items(1))->SetCaption("Z"); }, 1, "x Z "},
  };
  for (const Case& C : Cases) {
    List->Updates = 0;
    C.Op();
    EXPECT_EQ(List->Updates, C.Updates) << C.What;
    EXPECT_EQ(List->Captions(), C.After) << C.What;
    // Without a notification Seen still holds the snapshot of an earlier case, so it is compared
    // only when one was due.
    if (C.Updates > 0) {
      EXPECT_EQ(List->Seen, C.After) << C.What << ": the update sees the finished change";
    }
  }
  EXPECT_EQ(List->LastItem, List->Items(1)) << "an item's own change names it";
  List->Items(0)->SetIndex(1);
  EXPECT_EQ(List->LastItem, nullptr) << "a move changes the whole collection";
}

TEST(TCollection, IDsAreNeverReusedAndFollowTheirItems)
{
  auto List = ListOf({"a", "b", "c"});
  EXPECT_EQ(List->Items(2)->ID(), 2);
  TCollectionItem* B = List->Items(1);
  List->Delete(2);
  // IDs 0, 1 and 2 went to a, b and c. Deleting c does not release 2, so d gets 3, and even after
  // Clear the next item gets 4.
  EXPECT_EQ(List->AddItem("d")->ID(), 3);
  B->SetIndex(0);
  EXPECT_EQ(List->FindItemID(1), B);
  EXPECT_EQ(B->Index(), 0);
  EXPECT_EQ(List->FindItemID(2), nullptr);
  List->Clear();
  EXPECT_EQ(List->AddItem("e")->ID(), 4);

  // An item moved to another collection leaves the first and gets the next ID of the second.
  auto Other = ListOf({"p"});
  TCollectionItem* E = List->Items(0);
  E->SetCollection(Other.get());
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(E->Collection(), Other.get());
  // p holds ID 0 in the second collection, so the moved item drops its old ID 4 and becomes 1.
  EXPECT_EQ(E->ID(), 1);
  EXPECT_EQ(E->Index(), 1);
  E->SetCollection(nullptr);
  EXPECT_EQ(E->Index(), -1);
  EXPECT_EQ(Other->Count(), 1);
  // Out of any collection, the item has no owner left to free it.
  delete E;
}

TEST(TCollection, BadIndexesRaiseAndChangeNothing)
{
  auto List = ListOf({"a", "b", "c"});
  List->Updates = 0;
  struct Case { const char* What; std::function<void()> Op; const char* Message; };
  const Case Cases[] = {
      {"Items past the end", [&] { List->Items(3); }, "List index out of bounds (3)"},
      {"Items negative", [&] { List->Items(-1); }, "List index out of bounds (-1)"},
      {"Delete past the end", [&] { List->Delete(3); }, "List index out of bounds (3)"},
      {"Move past the end", [&] { List->Items(0)->SetIndex(3); }, "List index out of bounds (3)"},
      {"Move to a negative place", [&] { List->Items(0)->SetIndex(-1); }, "List index out of bounds (-1)"},
      {"Insert past the end", [&] { List->Insert(4); }, "List index out of bounds (4)"},
      {"SetItems past the end", [&] { List->SetItems(3, List->Items(0)); }, "List index out of bounds (3)"},
  };
  for (const Case& C : Cases) {
    try {
      C.Op();
      ADD_FAILURE() << C.What << ": nothing raised";
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.What;
    }
  }
  EXPECT_EQ(List->Captions(), "a b c ");
  EXPECT_EQ(List->Updates, 0);

  // An item of another class than the collection's.
  TCollection Plain(TCollectionItem::StaticClass());
  auto* Item = new TCollectionItem(&Plain);
  EXPECT_THROW(Item->SetCollection(List.get()), EListError);
  // The refused move must leave the item in its old collection.
  EXPECT_EQ(Item->Collection(), &Plain);
  EXPECT_THROW(TCollection(TStringList::StaticClass()), EInvalidCast);
  EXPECT_THROW(TCollection(nullptr), EInvalidCast);
}

TEST(TCollection, AssignCopiesEachItemInOneUpdate)
{
  auto Source = ListOf({"a", "b"});
  auto Target = ListOf({"x", "y", "z"});
  Target->Updates = 0;
  Target->Assign(Source.get());
  EXPECT_EQ(Target->Captions(), "a b ");
  EXPECT_EQ(Target->Updates, 1);
  EXPECT_EQ(Source->Captions(), "a b ");
  Target->SetItems(1, Source->Items(0));
  EXPECT_EQ(Target->Captions(), "a a ");
  // Emptying the target before copying would lose the items here, as source and target are the
  // same.
  Target->Assign(Target.get());  // itself: kept
  EXPECT_EQ(Target->Captions(), "a a ");

  // Items that cannot take each other: the item's assign error, and the update is over.
  TCollection Plain(TCollectionItem::StaticClass());
  Plain.Add();
  try {
    Target->Assign(&Plain);
    ADD_FAILURE() << "nothing raised";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TCollectionItem to a TColItem");
  }
  try {
    Plain.Assign(Source.get());
    ADD_FAILURE() << "nothing raised";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TColItem to a TCollectionItem");
  }
  // If the failed Assign had left its update open, this Add would be held back and the count would
  // stay 0.
  Target->Updates = 0;
  Target->Add();
  EXPECT_EQ(Target->Updates, 1);
}

TEST(TCollection, NamePathsRunThroughTheOwnersPropertyAndTheItemsIndex)
{
  TColGrid Grid(nullptr);
  Grid.SetName("Grid1");
  TColList& Columns = *Grid.Columns();
  Columns.AddItem("a");
  Columns.AddItem("b");
  EXPECT_EQ(Columns.Owner(), &Grid);
  EXPECT_EQ(Columns.GetNamePath(), "Grid1.Columns");
  EXPECT_EQ(Columns.Items(1)->GetNamePath(), "Grid1.Columns[1]");
  EXPECT_EQ(Columns.Items(1)->DisplayName(), "b");

  TColGrid Nameless(nullptr);
  Nameless.Columns()->AddItem("a");
  // With no path from the owner to build on, the collection falls back to its class name.
  EXPECT_EQ(Nameless.Columns()->GetNamePath(), "TColList") << "an owner without a name path";

  TCollection Plain(TCollectionItem::StaticClass());
  TCollectionItem* Item = Plain.Add();
  EXPECT_EQ(Plain.Owner(), nullptr);
  EXPECT_EQ(Plain.GetNamePath(), "TCollection");
  EXPECT_EQ(Item->GetNamePath(), "TCollection[0]");
  EXPECT_EQ(Item->DisplayName(), "TCollectionItem");
  Item->SetCollection(nullptr);
  EXPECT_EQ(Item->GetNamePath(), "TCollectionItem");
  delete Item;
}

TEST(TCollection, ItemsAreMadeByTheItemClassesVirtualConstructor)
{
  // A run-time copy of the item class (as a designed form's classes are): its items answer as the copy.
  std::unique_ptr<TMetaClass> Copy = CopyClass(TColItem::StaticClass(), "TColItemCopy");
  {
    // The inner block ends the list's life before Copy, the class it creates items from, is
    // released.
    TCollection List(Copy.get());
    EXPECT_EQ(List.ItemClass(), Copy.get());
    TCollectionItem* Item = List.Add();
    EXPECT_EQ(Item->ClassName(), "TColItemCopy");
    // The item reports the copied class name but is still a real TColItem in C++, with its caption
    // initialised and its GetDisplayName override in effect.
    EXPECT_NE(dynamic_cast<TColItem*>(Item), nullptr);
    EXPECT_EQ(Item->DisplayName(), "new");
  }
}
