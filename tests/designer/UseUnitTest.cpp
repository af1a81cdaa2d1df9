// The pick-and-reorder dialog: choosing strings, and the designer's tab and creation order, answered by the
// scripted interaction service acting on the dialog's controls.
#include <gtest/gtest.h>

#include "DesignerTesting.h"
#include "designer/UseUnit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// The tab orders 2, 0, 1 deliberately differ from the order in which the controls are written, so
// a list in child order cannot pass for one in tab order. The two non-visual components serve the
// creation order test.
const char* const OrderForm = R"(object Orders: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    TabOrder = 0
    object Edit1: TEdit
      Left = 8
      Top = 8
      Width = 80
      Height = 21
      TabOrder = 2
    end
    object Button1: TButton
      Left = 8
      Top = 40
      Width = 75
      Height = 25
      TabOrder = 0
    end
    object Check1: TCheckBox
      Left = 8
      Top = 70
      Width = 75
      Height = 17
      TabOrder = 1
    end
  end
  object Timer1: TTimer
    Left = 220
    Top = 8
  end
  object OpenDialog1: TOpenDialog
    Left = 220
    Top = 40
  end
end
)";

class UseUnit : public TDesignFixture {};

// The names of the dialog's nodes, in order.
String NodeNames(TUseUnForm& Form)
{
  String Names;
  // Walks the top level only. A blank follows each name, so an unnamed component still shows up as
  // an extra blank.
  for (TTreeNode* N = Form.OCTreeView->Items()->GetFirstNode(); N; N = N->GetNextSibling())
    Names += N->Text() + " ";
  return Names;
}

TEST_F(UseUnit, TabOrderListsThePanelsChildrenByTabOrderAndTakesTheNewOrder)
{
  Design(OrderForm);
  Designer->SelectComponent(Find("Panel1"));
  // The answer is set up before the command is sent, because the dialog is modal and SendCommand
  // returns only after it has closed. The function works on the controls while the dialog is up,
  // then it ends with mrOk.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    EXPECT_EQ(Dialog.Caption(), "Tab order");
    EXPECT_EQ(NodeNames(Dialog), "Button1 Check1 Edit1 ");
    TTreeNode* Edit = Dialog.OCTreeView->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling();
    Dialog.OCTreeView->SetSelected(Edit);
    // Each click moves the selected node up one place and keeps it selected, so two clicks take
    // Edit1 from index 2 to index 0.
    Dialog.SpeedUp->Click();
    Dialog.SpeedUp->Click();
    EXPECT_EQ(NodeNames(Dialog), "Edit1 Button1 Check1 ");
  });
  // Forgets earlier notifications, so the count below comes from this command alone.
  Bus.Clear();
  SendCommand(OCM_TABORDER);
  EXPECT_EQ(static_cast<TWinControl*>(Find("Edit1"))->TabOrder(), 0);
  EXPECT_EQ(static_cast<TWinControl*>(Find("Button1"))->TabOrder(), 1);
  EXPECT_EQ(static_cast<TWinControl*>(Find("Check1"))->TabOrder(), 2);
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);

  // The nodes are moved before Cancel, which shows that the dialog's order reaches the controls
  // only through Ok.
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    Dialog.OCTreeView->SetSelected(Dialog.OCTreeView->Items()->GetFirstNode());
    Dialog.SpeedDown->Click();
  });
  SendCommand(OCM_TABORDER);
  EXPECT_EQ(static_cast<TWinControl*>(Find("Edit1"))->TabOrder(), 0);
}

// By real input on the shown dialog: the last control dragged onto the first goes to the top; Ok; the form as
// written keeps the new order.
TEST_F(UseUnit, TabOrderTakesADragToTheTopAndTheFormKeepsIt)
{
  Design(OrderForm);
  Designer->SelectComponent(Find("Panel1"));
  // No result is scripted here: the real click on the Ok button at the end is what closes the
  // dialog.
  NoHuman.RunForm([this](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    TOCTreeView* Tree = Dialog.OCTreeView;
    ASSERT_EQ(NodeNames(Dialog), "Button1 Check1 Edit1 ");
    auto NodePoint = [Tree](TTreeNode* Node) {
      const TRect R = Node->DisplayRect(true);
      return Tree->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
    };
    TTreeNode* First = Tree->Items()->GetFirstNode();
    TTreeNode* Last = First->GetNextSibling()->GetNextSibling();
    Tap(NodePoint(Last));
    ASSERT_EQ(Tree->Selected(), Last);
    DragItem(NodePoint(Last), NodePoint(First));
    Pump(100);
    EXPECT_EQ(NodeNames(Dialog), "Edit1 Button1 Check1 ");
    Click(Dialog.OkButton->ClientToScreen({10, 10}));
  });
  SendCommand(OCM_TABORDER);
  const String Text = Written();
  // Finds the object's header and then the first TabOrder behind it. The colon keeps a name from
  // matching a longer one, and 11 is the length of "TabOrder = ", so the value runs from there to
  // the line's end. A missing object or property gives an empty string.
  auto TabOrderWritten = [&Text](const String& Name) {
    const size_t Object = Text.find("object " + Name + ":");
    const size_t At = Object == String::npos ? Object : Text.find("TabOrder = ", Object);
    return At == String::npos ? String() : Text.substr(At + 11, Text.find('\n', At) - At - 11);
  };
  EXPECT_EQ(TabOrderWritten("Edit1"), "0") << Text;
  EXPECT_EQ(TabOrderWritten("Button1"), "1");
  EXPECT_EQ(TabOrderWritten("Check1"), "2");
}

TEST_F(UseUnit, CreationOrderPutsTheNonVisualComponentsFirstUnnamedOnesToo)
{
  Design(OrderForm);
  // The form owns the timer and frees it. It gets no name, so its node text is empty and the
  // expected list ends in two blanks.
  auto* Unnamed = new TTimer(Form.get());
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    EXPECT_EQ(Dialog.Caption(), "Creation Order");
    EXPECT_EQ(NodeNames(Dialog), "Timer1 OpenDialog1  ");
    TTreeNode* Last = Dialog.OCTreeView->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling();
    Dialog.OCTreeView->SetSelected(Last);
    Dialog.SpeedUp->Click();
    Dialog.SpeedUp->Click();
  });
  SendCommand(OCM_CREATIONORDER);
  // Two moves up put the unnamed timer first, and the other two keep their order behind it.
  EXPECT_EQ(Unnamed->ComponentIndex(), 0);
  EXPECT_EQ(Find("Timer1")->ComponentIndex(), 1);
  EXPECT_EQ(Find("OpenDialog1")->ComponentIndex(), 2);
}

TEST_F(UseUnit, SelectStringsKeepsTheMarkedAndFocusedStrings)
{
  TStringList Units;
  for (const char* U : {"SysUtils", "Classes", "Forms"}) Units.Add(U);
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    // These arguments ask for a choice and not for an order, so the move button is hidden.
    EXPECT_FALSE(Dialog.SpeedUp->Visible());
    Dialog.OCTreeView->SetSelected(Dialog.OCTreeView->Items()->GetFirstNode()->GetNextSibling());
    // Without marks only the focused string counts as chosen, so "Classes" alone stays in the
    // list.
    Dialog.OCTreeView->ClearMultiSelection();
  });
  EXPECT_TRUE(SelectStrings(&Units, "Use Unit", 0, 0));
  EXPECT_EQ(Units.Text(), "Classes\r\n");

  for (const char* U : {"Forms", "Menus"}) Units.Add(U);
  NoHuman.AnswerForm(mrOk);
  EXPECT_TRUE(SelectStrings(&Units, "Use Unit", 0, 1));
  // With 1 as the last argument the list keeps its three strings, although the script selects
  // nothing.
  EXPECT_EQ(Units.Count(), 3);
  NoHuman.AnswerForm(mrCancel);
  // Cancel returns false and leaves the caller's list as it was.
  EXPECT_FALSE(SelectStrings(&Units, "Use Unit", 0, 1));
  EXPECT_EQ(Units.Count(), 3);
}

}  // namespace
