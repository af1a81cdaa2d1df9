// A component whose DefineProperties streams a collection of its own (as a query streams its parameters),
// followed by another defined property.
#include <gtest/gtest.h>

#include <memory>

#include "FilerClasses.h"
#include "FilerFixture.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"

using namespace FilerTest;

namespace {

class TFtDefinedList : public TComponent {
  CORVANE_CLASS(TFtDefinedList, TComponent, "FtUnit")
public:
  explicit TFtDefinedList(TComponent* AOwner)
      : TComponent(AOwner), FList(std::make_unique<TCollection>(TFtItem::StaticClass()))
  {
  }
  std::unique_ptr<TCollection> FList;
  String FAfter;

protected:
  void DefineProperties(TFiler* Filer) override
  {
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        "List",
        [this](TReader& Reader) {
          Reader.CheckValue(vaCollection);
          Reader.ReadCollection(FList.get());
        },
        [this](TWriter& Writer) { Writer.WriteCollection(FList.get()); }, FList->Count() > 0);
    Filer->DefineProperty(
        "After", [this](TReader& Reader) { FAfter = Reader.ReadString(); },
        [this](TWriter& Writer) { Writer.WriteString(FAfter); }, !FAfter.empty());
  }
};

CORVANE_PUBLISHED(TFtDefinedList, C) {}

class DefinedCollection : public TFilerFixture {};

// The items' own properties are read inside the defined one: the reader must still know that the defined
// property itself was taken, and the next defined property must still be found.
TEST_F(DefinedCollection, IsReadAndWrittenBack)
{
  String Data = ToBinary(R"(object List1: TFtDefinedList
  List = <
    item
      Caption = 'First'
    end
    item
      Width = 75
    end>
  After = 'done'
end
)");
  TFtDefinedList List(nullptr);
  TStringStream S(Data);
  S.ReadComponent(&List);
  ASSERT_EQ(List.FList->Count(), 2);
  EXPECT_EQ(static_cast<TFtItem*>(List.FList->Items(0))->FCaption, "First");
  EXPECT_EQ(static_cast<TFtItem*>(List.FList->Items(1))->FWidth, 75);
  EXPECT_EQ(List.FAfter, "done");
  EXPECT_EQ(WriteForm(&List), Data);
}

}  // namespace
