// TCheckListBox: checks toggled by a click on the box and by space, and check states that stay with their
// items.
#include <memory>

#include "ListsTesting.h"

using namespace ListsTesting;

namespace {

class CheckLstTest : public TListsFixture {
protected:
  TCheckListBox* AddCheckList(std::initializer_list<const char*> Items)
  {
    auto* List = new TCheckListBox(Form.get());
    List->SetName("Checks");
    List->SetBounds(10, 10, 200, 120);
    List->SetParent(Form.get());
    for (const char* S : Items) List->Items()->Add(S);
    List->FOnClickCheck = Bind<&TListLog::ClickCheck>(&Log);
    List->FOnClick = Bind<&TListLog::Click>(&Log);
    return List;
  }
};

TEST_F(CheckLstTest, AClickOnTheBoxOrSpaceTogglesTheCheckAndFiresOnClickCheck)
{
  TCheckListBox* List = AddCheckList({"Headers", "Footers", "Numbers"});
  ASSERT_TRUE(ShowActive(Form.get()));

  Click(List, InItem(List, 1, 7));  // on the box
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Log.Count("ClickCheck"), 1);

  Log.Entries.clear();
  Click(List, InItem(List, 2, 60));  // on the text: selects only
  EXPECT_FALSE(List->Checked(2));
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Log.Joined(), "Click");

  Log.Entries.clear();
  Key(VK_SPACE);
  EXPECT_TRUE(List->Checked(2));
  Key(VK_SPACE);
  EXPECT_FALSE(List->Checked(2));
  EXPECT_EQ(Log.Joined(), "ClickCheck | ClickCheck");

  // With AllowGrayed a click goes unchecked, grayed, checked, unchecked.
  List->SetAllowGrayed(true);
  TCheckBoxState Seen[3];
  for (TCheckBoxState& S : Seen) {
    Click(List, InItem(List, 0, 7));
    S = List->State(0);
  }
  EXPECT_EQ(Seen[0], cbGrayed);
  EXPECT_EQ(Seen[1], cbChecked);
  EXPECT_EQ(Seen[2], cbUnchecked);

  // A disabled list toggles nothing.
  List->SetItemIndex(1);
  const bool Before = List->Checked(1);
  List->SetEnabled(false);
  List->Perform(WM_CHAR, ' ', 0);
  EXPECT_EQ(List->Checked(1), Before);
}

TEST_F(CheckLstTest, ChecksAndObjectsStayWithTheirItems)
{
  TCheckListBox* List = AddCheckList({"kilo", "alpha", "mike"});
  TObject Tag;
  List->Items()->SetObjects(2, &Tag);
  List->SetChecked(0, true);
  List->SetState(2, cbGrayed);
  EXPECT_EQ(List->Items()->Objects(2), &Tag);
  EXPECT_EQ(List->Items()->Objects(0), nullptr);

  List->SetSorted(true);  // a new window, the items in another order
  ASSERT_EQ(List->Items()->CommaText(), "alpha,kilo,mike");
  EXPECT_FALSE(List->Checked(0));
  EXPECT_EQ(List->State(1), cbChecked);
  EXPECT_EQ(List->State(2), cbGrayed);
  EXPECT_EQ(List->Items()->Objects(2), &Tag);

  List->Items()->Delete(1);
  EXPECT_EQ(List->State(1), cbGrayed);
  List->Items()->Insert(0, "new");
  EXPECT_FALSE(List->Checked(0));
  EXPECT_THROW(List->Checked(7), EListError);
  EXPECT_THROW(List->SetState(-1, cbChecked), EListError);
  List->Items()->Clear();
  EXPECT_EQ(List->Items()->Count(), 0);
}

}  // namespace
