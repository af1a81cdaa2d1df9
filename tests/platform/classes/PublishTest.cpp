// Publishing an inherited property by name: what an ancestor declared without publishing it reaches the
// descendant's type information whole (accessors, type, index, default, stored rule), options change only
// what they name, and a name no ancestor declares stops the class from being built.
#include <gtest/gtest.h>

#include "platform/classes/Objects.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TPbBase : public TObject {
  CORVANE_CLASS(TPbBase, TObject, "PbUnit")
protected:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  const String& Caption() const { return FCaption; }
  // The added mark shows that a write went through this setter: "Base" is kept as "Base!", which a
  // direct write to the field would not give.
  void SetCaption(const String& Value) { FCaption = Value + "!"; }
  // Index must be 0 or 1, the two elements of FCoords.
  Integer Coord(Integer Index) const { return FCoords[Index]; }
  void SetCoord(Integer Index, Integer Value) { FCoords[Index] = Value; }
  // Compares with the marked text, so setting "Base" makes this False and the property is not
  // stored.
  bool IsCaptionStored() const { return FCaption != "Base!"; }

  // Starts at the default declared for Width below; the two have to be changed together.
  Integer FWidth = 64;
  String FCaption;
  Integer FCoords[2] = {0, 0};
};
CORVANE_PUBLISHED(TPbBase, C)
{
  // Name and Caption share their accessors, so writing either one changes both.
  C.Property<Named::TCaption>("Name", &TPbBase::Caption, &TPbBase::SetCaption);  // published here already
  C.Unpublished("Width", &TPbBase::Width, &TPbBase::SetWidth).Default(64);
  C.Unpublished<Named::TCaption>("Caption", &TPbBase::Caption, &TPbBase::SetCaption)
      .Stored(&TPbBase::IsCaptionStored);
  // The accessors are called with 1, so Top reads and writes FCoords[1].
  C.Unpublished("Top", &TPbBase::Coord, &TPbBase::SetCoord).Index(1);
}

class TPbControl : public TPbBase {
  CORVANE_CLASS(TPbControl, TPbBase, "PbUnit")
public:
  // The accessors are protected in TPbBase; this lets the tests call Width() on a TPbControl.
  CORVANE_PUBLIC(Width);
  CORVANE_PUBLIC(Caption);
};
CORVANE_PUBLISHED(TPbControl, C)
{
  C.Publish("Caption");
  // Replaces the default of 64 with 100 and keeps the ancestor's accessors.
  C.Publish("Width").Default(100);
  C.Publish("Top");
  C.Publish("Name").Stored(false);  // an ancestor's published property keeps its place
}

class TPbWrong : public TPbBase {
  CORVANE_CLASS(TPbWrong, TPbBase, "PbUnit")
};
CORVANE_PUBLISHED(TPbWrong, C) { C.Publish("Height"); }

// Keeps the order of the property list: the ancestor's published properties first, then those
// added here in the order they were published.
std::vector<String> Names(TClass Class)
{
  std::vector<String> Result;
  for (PPropInfo Info : GetPropList(Class)) Result.push_back(Info->Name);
  return Result;
}

TEST(Publish, AnUnpublishedPropertyIsNotInTheTypeInformation)
{
  EXPECT_EQ(Names(TPbBase::StaticClass()), std::vector<String>{"Name"});
  EXPECT_EQ(GetPropInfo(TPbBase::StaticClass(), "Width"), nullptr);
}

TEST(Publish, ByNameTakesTheAncestorsDeclarationAndTheOptionsChangeOnlyWhatTheyName)
{
  EXPECT_EQ(Names(TPbControl::StaticClass()), (std::vector<String>{"Name", "Caption", "Width", "Top"}));
  TPbControl Control;
  PPropInfo Caption = GetPropInfo(&Control, "Caption");
  ASSERT_NE(Caption, nullptr);
  EXPECT_EQ(Caption->PropType()->Name, "TCaption");
  SetStrProp(&Control, Caption, "Base");
  EXPECT_EQ(Control.Caption(), "Base!");  // the ancestor's setter
  EXPECT_FALSE(IsStoredProp(&Control, Caption));  // the ancestor's stored rule
  PPropInfo Width = GetPropInfo(&Control, "Width");
  EXPECT_EQ(Width->Default, 100);
  SetOrdProp(&Control, Width, 7);
  EXPECT_EQ(Control.Width(), 7);
  PPropInfo Top = GetPropInfo(&Control, "Top");
  EXPECT_EQ(Top->Index, 1);
  SetOrdProp(&Control, Top, 5);
  EXPECT_EQ(GetOrdProp(&Control, "Top"), 5);
  EXPECT_FALSE(IsStoredProp(&Control, GetPropInfo(&Control, "Name")));
  TPbBase Base;
  // Stored(false) holds for TPbControl only; the same property of a TPbBase is still stored.
  EXPECT_TRUE(IsStoredProp(&Base, GetPropInfo(&Base, "Name")));
}

TEST(Publish, ANameNoAncestorDeclaresStopsTheClassWithAClearMessage)
{
  try {
    // The class is built by this call, so the error for Height is raised inside the try block.
    TPbWrong::StaticClass();
    FAIL() << "the class was built";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TPbWrong: no ancestor declares the property to publish: Height");
  }
}

}  // namespace
