// The mask edit on a real window under Xvfb, typed into with real keys: only the blanks fill, the caret
// skips the literals, refused characters change nothing, Backspace blanks, Escape abandons, and validation
// of an incomplete required mask raises the class library's error.
#include <gtest/gtest.h>

#include <memory>

#include "WidgetsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/WidgetsStartup.h"

using namespace WidgetsTesting;

namespace {

class TChangeCount : public TObject {
  CORVANE_CLASS(TChangeCount, TObject, "MaskTest")
public:
  TChangeCount() = default;
  Integer Count = 0;
  void Changed(TObject*) { ++Count; }
};

class MaskTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(150, 150, 260, 100);
    Edit = new TMaskEdit(Form.get());
    Edit->SetName("Edit");
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 160, 21);
    Edit->SetAutoSelect(false);
    Edit->FOnChange = Bind<&TChangeCount::Changed>(&Changes);
  }

  // Types Keys (virtual keys) into the focused edit.
  void Type(std::initializer_list<WORD> Keys)
  {
    for (WORD Key : Keys) {
      SendKey(Key, false);
      SendKey(Key, true);
    }
    Pump(150);
  }
  // Shows the form with the focus in the edit.
  bool Start()
  {
    if (!ShowActive(Form.get())) return false;
    Edit->SetFocus();
    Pump(50);
    return GetFocus() == Edit->Handle();
  }
  Integer Caret() { return Edit->SelStart(); }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  TDesktopInputLock Lock;
  std::unique_ptr<TForm> Form;
  TMaskEdit* Edit = nullptr;
  TChangeCount Changes;
};
}  // namespace

CORVANE_PUBLISHED(TChangeCount, C) {}

TEST_F(MaskTest, TypingFillsOnlyTheBlanksAndTheCaretSkipsTheLiterals)
{
  Edit->SetEditMask("!\\(999\\)000-0000;1;_");
  ASSERT_EQ(Edit->EditText(), "(___)___-____");
  ASSERT_EQ(Edit->MaxLength(), 13);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Caret(), 1) << "the caret starts on the first input position, not on the literal";
  Changes.Count = 0;

  Type({'4', '1', '5'});
  EXPECT_EQ(Edit->EditText(), "(415)___-____");
  EXPECT_EQ(Caret(), 5) << "past the ')'";
  EXPECT_EQ(Changes.Count, 3);

  Type({'X', VK_OEM_MINUS});  // a letter and '-' where a digit goes: refused
  EXPECT_EQ(Edit->EditText(), "(415)___-____");
  EXPECT_EQ(Caret(), 5);

  Type({'5', '5', '5', '1', '2', '1', '2', '9'});  // the ninth digit finds no position left
  EXPECT_EQ(Edit->EditText(), "(415)555-1212");
  EXPECT_EQ(Edit->Text(), "(415)555-1212");
  EXPECT_TRUE(Edit->Modified());

  Type({VK_BACK, VK_BACK});
  EXPECT_EQ(Edit->EditText(), "(415)555-12__");
  Type({VK_HOME, VK_RIGHT, VK_RIGHT, VK_RIGHT});  // Home, then over ')' to the first digit after it
  EXPECT_EQ(Caret(), 5);
  Type({'9'});
  EXPECT_EQ(Edit->EditText(), "(415)955-12__") << "typing overwrites, it does not insert";
}

TEST_F(MaskTest, ValidateEditRaisesOnAnIncompleteRequiredMaskAndEscapeAbandonsTheChanges)
{
  Edit->SetEditMask("00000;0;_");
  Edit->SetText("123");
  EXPECT_EQ(Edit->EditText(), "123__");
  EXPECT_NO_THROW(Edit->ValidateEdit()) << "nothing typed yet: nothing to check";
  ASSERT_TRUE(Start());
  Type({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, '7'});
  EXPECT_EQ(Edit->EditText(), "7____");
  try {
    Edit->ValidateEdit();
    ADD_FAILURE() << "an incomplete required mask was accepted";
  } catch (const EDBEditError& E) {
    EXPECT_STREQ(E.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_EQ(Caret(), 1) << "the caret goes to the first position missing";

  Type({VK_ESCAPE});
  EXPECT_EQ(Edit->EditText(), "123__");
  EXPECT_FALSE(Edit->Modified());
  EXPECT_EQ(Edit->Text(), "123");

  Type({VK_HOME, '9', '8', '7', '6', '5'});
  EXPECT_EQ(Edit->Text(), "98765");
  EXPECT_NO_THROW(Edit->ValidateEdit());
}

TEST_F(MaskTest, TheMaskKeepsTheValueAcrossAChangeOfMaskAndTheCaseDirectivesApplyToTyping)
{
  Edit->SetText("90504");
  Edit->SetEditMask("00000\\-9999;0;*");
  EXPECT_EQ(Edit->EditText(), "90504-****");
  EXPECT_EQ(Edit->Text(), "90504");
  Edit->SetEditMask("");
  EXPECT_EQ(Edit->EditText(), "90504");
  EXPECT_EQ(Edit->MaxLength(), 0);

  Edit->SetEditMask(">LL<ll;0;_");
  ASSERT_TRUE(Start());
  Type({'A', 'B', 'C', 'D'});
  EXPECT_EQ(Edit->Text(), "ABcd");
}
