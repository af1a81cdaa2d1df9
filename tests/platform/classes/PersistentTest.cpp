/*
 * Tests what persistent objects share: copying between classes, name paths, class names and
 * registration. In an Assign the destination tries first, then TPersistent::Assign asks the source
 * through AssignTo, and if that does not know the destination either, EConvertError names both
 * classes. Name paths climb from an object through GetOwner and are put together from the top
 * down. The fixtures each fill in one part of this, so a test can see which side did the work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {
// A point that can take another point, and give itself to a size (which knows nothing of points).
class TPerPoint : public TPersistent {
  CORVANE_CLASS(TPerPoint, TPersistent, "Unit1")
public:
  Integer X = 0, Y = 0;
  void Assign(TPersistent* Source) override;

protected:
  void AssignTo(TPersistent* Dest) override;
};

// Overrides neither Assign nor AssignTo, so it can receive a point through the point's AssignTo
// but cannot give itself to one, nor even to another size.
class TPerSize : public TPersistent {
  CORVANE_CLASS(TPerSize, TPersistent, "Unit1")
public:
  Integer CX = 0, CY = 0;
};

void TPerPoint::Assign(TPersistent* Source)
{
  // The cast gives null for another class and for a null Source alike, so both cases go on to the
  // base class.
  if (auto* P = dynamic_cast<TPerPoint*>(Source)) {
    X = P->X;
    Y = P->Y;
    return;
  }
  // Turns the request round: the base asks Source to write itself into this object, and raises
  // EConvertError when Source is null.
  TPersistent::Assign(Source);
}

void TPerPoint::AssignTo(TPersistent* Dest)
{
  // Reached when the destination did not know a point. The size needs no knowledge of TPerPoint,
  // as the point writes its X and Y into CX and CY.
  if (auto* S = dynamic_cast<TPerSize*>(Dest)) {
    S->CX = X;
    S->CY = Y;
    return;
  }
  // The last step, which raises the error. Returning quietly here would make a failed Assign look
  // like a successful one.
  TPersistent::AssignTo(Dest);
}

// A persistent that belongs to another for its name path.
class TPerPart : public TPersistent {
  CORVANE_CLASS(TPerPart, TPersistent, "Unit1")
public:
  explicit TPerPart(TPersistent* Owner = nullptr) : FOwner(Owner) {}

protected:
  // GetNamePath climbs through this. A null owner ends the climb, and the path is then the class
  // name alone.
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

class TPerNamed : public TPersistent {
  CORVANE_CLASS(TPerNamed, TPersistent, "Unit1")
public:
  String Path;
  // Replaces the class name with a path the test sets, which gives the parts below it a known
  // beginning.
  String GetNamePath() const override { return Path; }
};

CORVANE_PUBLISHED(TPerPoint, C) {}
CORVANE_PUBLISHED(TPerSize, C) {}
CORVANE_PUBLISHED(TPerPart, C) {}
CORVANE_PUBLISHED(TPerNamed, C) {}
}  // namespace

TEST(TPersistent, AssignAsksTheSourceAndNamesBothClassesWhenNeitherKnowsTheOther)
{
  TPerPoint P, Q;
  TPerSize S;
  TStringList Strings;
  TCollection Collection(TCollectionItem::StaticClass());
  P.X = 3;
  P.Y = 4;

  Q.Assign(&P);  // the destination knows the source
  EXPECT_EQ(Q.X, 3);
  EXPECT_EQ(Q.Y, 4);
  S.Assign(&P);  // only the source knows: its AssignTo does the work
  EXPECT_EQ(S.CX, 3);
  EXPECT_EQ(S.CY, 4);

  // The operation is stored and run later inside the try block. The lambdas capture by reference,
  // so they work on the objects above and not on copies.
  struct Case { const char* What; std::function<void()> Op; const char* Message; };
  const Case Cases[] = {
      {"nil source", [&] { P.Assign(nullptr); }, "Cannot assign a nil to a TPerPoint"},
      {"unknown source", [&] { P.Assign(&S); }, "Cannot assign a TPerSize to a TPerPoint"},
      {"point to a string list", [&] { Strings.Assign(&P); }, "Cannot assign a TPerPoint to a TStringList"},
      {"nil to a string list", [&] { Strings.Assign(nullptr); }, "Cannot assign a nil to a TStringList"},
      {"collection to a string list", [&] { Strings.Assign(&Collection); },
       "Cannot assign a TCollection to a TStringList"},
      {"string list to a collection", [&] { Collection.Assign(&Strings); },
       "Cannot assign a TStringList to a TCollection"},
      {"size to a size", [&] { S.Assign(&S); }, "Cannot assign a TPerSize to a TPerSize"},
  };
  // The message names the source first and then the destination. The last case shows that
  // assigning an object to itself gets no special treatment.
  for (const Case& C : Cases) {
    try {
      C.Op();
      ADD_FAILURE() << C.What << ": nothing raised";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.What;
    }
  }
  EXPECT_EQ(P.X, 3) << "a refused Assign changes nothing";
}

TEST(TPersistent, NamePathIsTheClassNameAfterTheOwnersPath)
{
  TPerNamed Root;
  // Deep belongs to Part and Part to Root, a chain of three; Loose has no owner.
  TPerPart Part(&Root), Loose, Deep(&Part);
  Root.Path = "Form1";
  EXPECT_EQ(Loose.GetNamePath(), "TPerPart");
  EXPECT_EQ(Part.GetNamePath(), "Form1.TPerPart");
  // Built from the top: Form1 from Root, then .TPerPart for Part and .TPerPart for Deep.
  EXPECT_EQ(Deep.GetNamePath(), "Form1.TPerPart.TPerPart");
  Root.Path = "";  // an owner without a path adds nothing
  // The dot goes with the owner's path, so an empty one leaves no leading dot.
  EXPECT_EQ(Part.GetNamePath(), "TPerPart");
}

TEST(TPersistent, ClassesOfTheClassesUnitAnswerAsTheirClassLibraryNames)
{
  struct Case { TClass Class; const char* Name; TClass Parent; };
  const Case Cases[] = {
      {TPersistent::StaticClass(), "TPersistent", TObject::StaticClass()},
      {TComponent::StaticClass(), "TComponent", TPersistent::StaticClass()},
      {TCollection::StaticClass(), "TCollection", TPersistent::StaticClass()},
      {TOwnedCollection::StaticClass(), "TOwnedCollection", TCollection::StaticClass()},
      {TCollectionItem::StaticClass(), "TCollectionItem", TPersistent::StaticClass()},
      {TList::StaticClass(), "TList", TObject::StaticClass()},
      {TStrings::StaticClass(), "TStrings", TPersistent::StaticClass()},
      {TStringList::StaticClass(), "TStringList", TStrings::StaticClass()},
      {TStream::StaticClass(), "TStream", TObject::StaticClass()},
      {THandleStream::StaticClass(), "THandleStream", TStream::StaticClass()},
      {TFileStream::StaticClass(), "TFileStream", THandleStream::StaticClass()},
      {TCustomMemoryStream::StaticClass(), "TCustomMemoryStream", TStream::StaticClass()},
      {TMemoryStream::StaticClass(), "TMemoryStream", TCustomMemoryStream::StaticClass()},
      {TStringStream::StaticClass(), "TStringStream", TStream::StaticClass()},
  };
  // The names have to match exactly, and each parent must be the very descriptor that the parent
  // class returns.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Class->ClassName(), C.Name);
    EXPECT_EQ(C.Class->ClassParent(), C.Parent);
    EXPECT_EQ(C.Class->UnitName(), "Classes");
  }
  TMemoryStream Stream;
  TStringList Strings;
  EXPECT_EQ(Stream.ClassName(), "TMemoryStream");
  EXPECT_TRUE(Strings.InheritsFrom(TPersistent::StaticClass()));

  // Virtual construction where the class library has it: streams and lists by their class.
  std::unique_ptr<TObject> Made(TStringList::StaticClass()->Create());
  EXPECT_EQ(Made->ClassName(), "TStringList");
  EXPECT_FALSE(TStrings::StaticClass()->CanCreate()) << "abstract";
}

TEST(TPersistent, RegisteringADescendantRegistersTheAncestorsUpToTPersistent)
{
  RegisterClass(TPerSize::StaticClass());
  EXPECT_EQ(GetClass("tpersize"), TPerSize::StaticClass());
  // Came in with TPerSize, as the last class before TObject.
  EXPECT_EQ(GetClass("TPersistent"), TPersistent::StaticClass());
  EXPECT_EQ(GetClass("TObject"), nullptr);
  // Takes out TPerSize only; the ancestor registered along with it stays.
  UnRegisterClass(TPerSize::StaticClass());
}
