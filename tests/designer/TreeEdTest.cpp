// The tree editor on a designed form, driven by real input: menus and collections edited as trees, the
// form written with the edits, multi-selection on the tree view, and the IDE inspector's shortcut.
#include <gtest/gtest.h>

#include "DesignerTesting.h"
#include "designer/treeed.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;

namespace {

// Five menu items and two panels, counts the tests rely on: fully expanded, the menu gives the
// nodes File, Open, Save, Close, Edit in that order, and the panel collection gives two nodes.
// Changing the form shifts the indexes and strings expected below.
const char* const ShopForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'Shop'
  Menu = MainMenu1
  object StatusBar1: TStatusBar
    Left = 0
    Top = 250
    Width = 392
    Height = 19
    Panels = <
      item
        Text = 'one'
        Width = 50
      end
      item
        Text = 'two'
        Width = 50
      end>
  end
  object MainMenu1: TMainMenu
    Left = 8
    Top = 8
    object File1: TMenuItem
      Caption = '&File'
      object Open1: TMenuItem
        Caption = '&Open'
      end
      object Save1: TMenuItem
        Caption = '&Save'
      end
      object Close1: TMenuItem
        Caption = '&Close'
      end
    end
    object Edit1: TMenuItem
      Caption = '&Edit'
    end
  end
end
)";

// Editors opened by a test are top-level forms that the designed form does not take down with it,
// so the fixture deletes them itself. A destructor's body runs before members are destroyed, so
// the editors go while TreeUnits still exists.
class TreeEditor : public TDesignFixture {
protected:
  TUnitsStarted TreeUnits{TreeEditorUnits()};

  ~TreeEditor() override
  {
    // Counts down because a deleted form leaves the Screen's list. From the end, the indexes still
    // to be visited stay valid.
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
  }

  // Returns null when no editor opens, so callers assert on the result before using it. The form
  // covers x from 100 to 500 and the editor starts at 520, so neither window hides the other from
  // mouse input.
  TTreeEditForm* OpenMenuEditor()
  {
    TTreeEditForm* Editor = OpenTreeEditor(Find("MainMenu1"), "Items", "");
    if (Editor) {
      Editor->SetBounds(520, 100, 447, 381);
      ShowActive(Editor);
      Pump(100);
    }
    return Editor;
  }

  // The screen point of a node's text.
  TPoint NodePoint(TOCTreeView* View, TTreeNode* Node)
  {
    // With true the rectangle covers the text alone, without indentation and button. The point
    // lies 4 pixels into the text at half its height. The node must be visible: one inside a
    // collapsed branch has no rectangle to click.
    TRect R = Node->DisplayRect(true);
    return View->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
  }

  // The cast is unchecked, so the name must belong to a menu item.
  TMenuItem* Item(const char* Name) { return static_cast<TMenuItem*>(Find(Name)); }
};

TEST_F(TreeEditor, AMenusItemsEditedByRealInputAreWrittenWithTheForm)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenMenuEditor();
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->Caption(), "MainMenu1.Items");
  EXPECT_TRUE(Editor->TabControl1->Visible());
  EXPECT_EQ(OpenTreeEditor(Find("MainMenu1"), "Items", ""), Editor);  // the same one, in front

  TOCTreeView* Tree = Editor->TreeView;
  Tap(NodePoint(Tree, Tree->Items()->GetFirstNode()));
  ASSERT_EQ(Tree->Selected(), Tree->Items()->GetFirstNode());
  // New with File1 selected adds a sibling, not a child. The top level grows from two items to
  // three and the new one lands at index 2, behind Edit1.
  Click(Editor->NewBut->ClientToScreen({10, 10}));
  ASSERT_EQ(Item("File1")->Parent()->Count(), 3);
  auto* Added = Item("File1")->Parent()->Items(2);
  // A node's Data is the menu item itself, which ties the tree, the inspector and the form's menu
  // to one object.
  EXPECT_EQ(Tree->Selected()->Data(), Added);
  EXPECT_EQ(Editor->Properties->Component(), Added);
  // The caption typed in the editor's inspector names the item.
  TPropertyEditor* Caption = nullptr;
  // Some rows carry no property editor, so that pointer is tested before its name is read.
  for (Integer I = 0; I < Editor->Properties->RowTotal(); ++I)
    if (TInfoRec* Row = Editor->Properties->Rows(I); Row->Editor && Row->Editor->GetName() == "Caption")
      Caption = Row->Editor.get();
  ASSERT_NE(Caption, nullptr);
  Editor->Properties->CommitPropValue(Caption, "&Open file");
  // The name comes from the caption without the ampersand and the blank, plus a number: "&Open
  // file" gives Openfile1, which does not clash with the existing Open1.
  EXPECT_EQ(Added->Name(), "Openfile1");
  EXPECT_EQ(Tree->Selected()->Text(), "&Open file");

  // F2 renames in place; the form's menu and the inspector's open Caption row follow.
  Integer CaptionRow = -1;
  // CellRect needs the row's index, while the search above kept only its editor.
  for (Integer I = 0; I < Editor->Properties->RowTotal(); ++I)
    if (TInfoRec* Row = Editor->Properties->Rows(I); Row->Editor && Row->Editor->GetName() == "Caption") CaptionRow = I;
  ASSERT_GE(CaptionRow, 0);
  const TRect Cell = Editor->Properties->CellRect(1, CaptionRow);
  Click(Editor->Properties->ClientToScreen(TPoint{Cell.Left + 8, (Cell.Top + Cell.Bottom) / 2}));
  // The in-place editor must be open before the rename, or the check after it would not show that
  // an edit in progress picks up the new caption.
  ASSERT_TRUE(Editor->Properties->EditorActive());
  ASSERT_EQ(Editor->Properties->InplaceEditor()->GetText(), "&Open file");
  Tree->SetFocus();
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  // The virtual key codes of letters equal the capitals, but without Shift they type small
  // letters, hence "tools". In-place editing starts with the whole text selected, so typing
  // replaces the old caption.
  for (WORD K : {'T', 'O', 'O', 'L', 'S'}) Key(K);
  Key(VK_RETURN);
  EXPECT_EQ(Added->Caption(), "tools");
  EXPECT_EQ(Tree->Selected()->Text(), "tools");
  EXPECT_EQ(Editor->Properties->InplaceEditor()->GetText(), "tools");

  // A sub item, then Delete removes two marked items (Ctrl-click).
  Click(Editor->NewSubButton->ClientToScreen({10, 10}));
  EXPECT_EQ(Added->Count(), 1);
  // The children have to be on display before their rectangles can be asked for and clicked.
  Tree->FullExpand();
  Pump(50);
  TTreeNode* File = Tree->Items()->GetFirstNode();
  Tap(NodePoint(Tree, File->GetFirstChild()));                  // Open
  Tap(NodePoint(Tree, File->GetFirstChild()->GetNextSibling()), {VK_CONTROL});  // Save
  Key(VK_DELETE);
  EXPECT_EQ(Form->FindComponent("Open1"), nullptr);
  EXPECT_EQ(Form->FindComponent("Save1"), nullptr);
  // Of Open, Save and Close only Close is left. The new items are not counted here, since they sit
  // beside File1 and not in it.
  EXPECT_EQ(Item("File1")->Count(), 1);

  const String Text = Written();
  // The sub item was never given a caption, so only the start of its generated name is checked.
  // Its place right after the caption line shows that it is written inside Openfile1.
  EXPECT_NE(Text.find("object Openfile1: TMenuItem\n      Caption = 'tools'\n      object N"), String::npos) << Text;
  // "Openfile1" does not contain "Open1", so a hit could only come from the deleted item.
  EXPECT_EQ(Text.find("Open1"), String::npos) << Text;
  // Written and read back: the same form.
  Designer.reset();
  // The designer has already gone when the form it works on is released, and both are gone before
  // the text is opened again.
  Form.reset();
  Open(Text);
  EXPECT_EQ(Written(), Text);
}

TEST_F(TreeEditor, RenamingOrDeletingTheEditedComponentReachesItsEditor)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenMenuEditor();
  ASSERT_NE(Editor, nullptr);
  // The editor's title is made of component and property name, so a rename from outside has to
  // reach an editor that is already open.
  Find("MainMenu1")->SetName("Main");
  EXPECT_EQ(Editor->Caption(), "Main.Items");
  // A collection has no component per item, so the editor is opened through a source class that
  // presents the panels as tree nodes.
  TTreeEditForm* Panels = OpenPersistentTreeEditor(static_cast<TComponent*>(Find("StatusBar1")),
                                                   TOCCollectSource::StaticClass(), "Panels");
  ASSERT_NE(Panels, nullptr);
  EXPECT_EQ(Panels->Caption(), "StatusBar1.Panels");
  EXPECT_EQ(Panels->TreeView->Items()->Count(), 2);
  delete Find("Main");
  // The editor need not vanish within the delete itself, so messages are pumped until it has left
  // the Screen's list. Editor may be freed by then: its address is compared but never
  // dereferenced.
  EXPECT_TRUE(PumpUntil([&] {
    for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
      if (Screen->CustomForms(I) == Editor) return false;
    return true;
  }));
}

TEST_F(TreeEditor, MarksFollowCtrlShiftAndNavigationKeysOnTheRealControl)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenMenuEditor();
  ASSERT_NE(Editor, nullptr);
  TOCTreeView* Tree = Editor->TreeView;
  Tree->FullExpand();
  Pump(50);
  std::vector<TTreeNode*> Nodes;  // File, Open, Save, Close, Edit
  for (TTreeNode* N = Tree->Items()->GetFirstNode(); N; N = N->GetNext()) Nodes.push_back(N);
  ASSERT_EQ(Nodes.size(), 5u);
  // Draws the marks as one character per node, "x" for a node that is marked or focused. The
  // focused node counts even without the mark state, as a plain click only focuses.
  auto Marks = [&] {
    String S;
    for (TTreeNode* N : Nodes) S += Tree->GetNodeState(N, 3) || N == Tree->Selected() ? "x" : ".";
    return S;
  };
  Tap(NodePoint(Tree, Nodes[1]));
  Key(VK_DOWN, {VK_SHIFT});
  Key(VK_DOWN, {VK_SHIFT});
  Key(VK_DOWN, {VK_SHIFT});
  // The click on Open set the fixed end of the range, and three steps down take the moving end to
  // Edit. One step up then shortens the range to Close instead of starting a new one.
  EXPECT_EQ(Marks(), ".xxxx");
  Key(VK_UP, {VK_SHIFT});
  EXPECT_EQ(Marks(), ".xxx.");
  Tap(NodePoint(Tree, Nodes[0]));  // a plain click clears the marks
  EXPECT_EQ(Marks(), "x....");
  Tap(NodePoint(Tree, Nodes[2]), {VK_CONTROL});
  EXPECT_EQ(Marks(), "x.x..");
  EXPECT_EQ(Tree->Selected(), Nodes[2]);
  Tap(NodePoint(Tree, Nodes[2]), {VK_CONTROL});  // unmarks it and leaves no focused node
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Marks(), "x....");
  // No node is focused at this point, yet the range still has a fixed end: it runs from File to
  // Edit, and Shift+Home then shrinks it back to File alone.
  Tap(NodePoint(Tree, Nodes[4]), {VK_SHIFT});
  EXPECT_EQ(Marks(), "xxxxx");
  Key(VK_HOME, {VK_SHIFT});
  EXPECT_EQ(Marks(), "x....");
  Key(VK_END, {VK_SHIFT});
  EXPECT_EQ(Marks(), "xxxxx");
  // The whole tree fits on one page: Page Down goes to its last item, Page Up back to its first.
  Tap(NodePoint(Tree, Nodes[0]));
  Key(VK_NEXT, {VK_SHIFT});
  EXPECT_EQ(Tree->Selected(), Nodes[4]);
  EXPECT_EQ(Marks(), "xxxxx");
  Key(VK_PRIOR, {VK_SHIFT});
  EXPECT_EQ(Tree->Selected(), Nodes[0]);
  EXPECT_EQ(Marks(), "x....");
  Tap(NodePoint(Tree, Nodes[2]));
  Key(VK_NEXT, {VK_SHIFT});
  // With Save as the fixed end the range swings around it: Page Down marks nodes 2 to 4, Page Up
  // marks nodes 0 to 2, and the nodes below lose their marks.
  EXPECT_EQ(Marks(), "..xxx");
  Key(VK_PRIOR, {VK_SHIFT});
  EXPECT_EQ(Marks(), "xxx..");

  // After a right-click (its menu comes up and is closed by Escape) the marked items are still painted as marked.
  Tap(NodePoint(Tree, Nodes[1]));
  Tap(NodePoint(Tree, Nodes[3]), {VK_CONTROL});
  // Static because the timer procedure is a plain function pointer, and only a lambda without
  // captures converts to one. It is reset by hand since a static keeps its value when the test is
  // repeated in one process.
  static bool MenuShown;
  MenuShown = false;
  // An open popup menu runs its own message loop and holds up the code that raised it, so Escape
  // has to come from a timer, which that loop still serves. Without a window the system chooses
  // the timer's id, and KillTimer needs the returned value.
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND Up = FindWindowW(L"#32768", nullptr);  // the system's class of a menu on the screen
    // Later ticks do nothing once the menu has been seen, so Escape is sent for it a single time.
    if (MenuShown || !Up || !IsWindowVisible(Up)) return;
    MenuShown = true;
    WidgetsTesting::SendKey(VK_ESCAPE, false);
    WidgetsTesting::SendKey(VK_ESCAPE, true);
  });
  Tap(NodePoint(Tree, Nodes[3]), {}, true);
  PumpUntil([] { return MenuShown; }, 4000);
  KillTimer(nullptr, Timer);
  EXPECT_TRUE(MenuShown);
  Pump(200);
  const TRect R = Nodes[1]->DisplayRect(true);
  // The focused node is Close, so Open shows how a node that is only marked is painted. The pixel
  // is taken near the right edge of the text, where background is expected, and clHighlight is a
  // system colour index that must be turned into RGB before comparing.
  EXPECT_EQ(WidgetsTesting::PixelAt(Tree->Handle(), R.Right - 2, (R.Top + R.Bottom) / 2),
            ColorToRGB(clHighlight));
}

TEST_F(TreeEditor, DraggingReordersItemsButNotOntoTheirOwnDescendants)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenMenuEditor();
  ASSERT_NE(Editor, nullptr);
  TOCTreeView* Tree = Editor->TreeView;
  Tree->FullExpand();
  Pump(50);
  // Writes the tree as text, one blank per level before the name. Edit1 follows a semicolon
  // directly because it is at level 0, while File's children have one blank.
  auto Order = [&] {
    String S;
    for (TTreeNode* N = Tree->Items()->GetFirstNode(); N; N = N->GetNext())
      S += String(N->Level(), ' ') + static_cast<TComponent*>(N->Data())->Name() + ";";
    return S;
  };
  const String Before = "File1; Open1; Save1; Close1;Edit1;";
  ASSERT_EQ(Order(), Before);
  auto NodeOf = [&](const char* Name) {
    for (TTreeNode* N = Tree->Items()->GetFirstNode(); N; N = N->GetNext())
      if (N->Data() == Find(Name)) return N;
    // The cast gives both returns the same type, which a lambda with a deduced result needs.
    return static_cast<TTreeNode*>(nullptr);
  };
  // File onto its own Save: refused, the menu as it was.
  DragItem(NodePoint(Tree, NodeOf("File1")), NodePoint(Tree, NodeOf("Save1")));
  Pump(100);
  EXPECT_EQ(Order(), Before);
  // The tree could look right while the menu had changed, so the parents of the components are
  // checked as well.
  EXPECT_EQ(Item("Save1")->Parent(), Item("File1"));
  EXPECT_EQ(Item("File1")->Parent(), static_cast<TMenu*>(Find("MainMenu1"))->Items());
  // Close onto Open: it goes before it, in the tree and in the form's menu.
  DragItem(NodePoint(Tree, NodeOf("Close1")), NodePoint(Tree, NodeOf("Open1")));
  Pump(100);
  EXPECT_EQ(Order(), "File1; Close1; Open1; Save1;Edit1;");
  EXPECT_EQ(Item("File1")->Items(0), Item("Close1"));
  const String Text = Written();
  // Items are written in menu order, so the smaller offset in the text shows that Close1 now comes
  // first in the form too.
  EXPECT_LT(Text.find("object Close1"), Text.find("object Open1")) << Text;
}

TEST_F(TreeEditor, CtrlAltZOpensOneIdeInspector)
{
  Design(ShopForm);
  Key('Z', {VK_CONTROL, VK_MENU});
  TTreeEditForm* First = IDEInspectorForm();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Caption(), "IDE Inspector");
  EXPECT_GT(First->TreeView->Items()->Count(), 0);
  // The inspector has come to the front, so the form is brought back before the shortcut is
  // pressed again. The second press must find the existing inspector and not make another.
  Form->BringToFront();
  Key('Z', {VK_CONTROL, VK_MENU});
  EXPECT_EQ(IDEInspectorForm(), First);
  Integer Inspectors = 0;
  // Each comparison adds 0 or 1, so the sum is the number of tree editors on the Screen, whatever
  // other forms are open.
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I) Inspectors += dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I)) != nullptr;
  EXPECT_EQ(Inspectors, 1);
}

TEST_F(TreeEditor, ShowsAMenuWithItsInspector)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenMenuEditor();
  ASSERT_NE(Editor, nullptr);
  Editor->TreeView->FullExpand();
  Editor->TreeView->SetSelected(Editor->TreeView->Items()->GetFirstNode()->GetFirstChild());
  // The editor reaches from 520 to 967 across and from 100 to 481 down. The pointer is parked
  // outside it so that no hover effect gets into the picture.
  MoveTo({1000, 740});
  Screenshots::TShot Shot = Screenshots::SettledCapture(Editor);
  // The comparison returns a description of the difference, so an empty string means that the
  // picture matches.
  EXPECT_EQ(Screenshots::CompareWithReference(Editor, Shot, SourcePath("tests/designer/TreeEditor.bmp")), "");
}

// The same editor on a collection: the status bar's panels, the second one's properties shown.
TEST_F(TreeEditor, ShowsACollectionWithItsInspector)
{
  Design(ShopForm);
  TTreeEditForm* Editor = OpenPersistentTreeEditor(Find("StatusBar1"), TOCCollectSource::StaticClass(), "Panels");
  ASSERT_NE(Editor, nullptr);
  Editor->SetBounds(520, 100, 447, 381);
  ShowActive(Editor);
  Pump(100);
  EXPECT_EQ(Editor->Caption(), "StatusBar1.Panels");
  TTreeNode* Second = Editor->TreeView->Items()->GetFirstNode()->GetNextSibling();
  ASSERT_NE(Second, nullptr);
  Editor->TreeView->SetSelected(Second);
  // Selecting a node hands its collection item to the inspector: the second node stands for the
  // panel at index 1.
  EXPECT_EQ(Editor->Properties->Component(), static_cast<TStatusBar*>(Find("StatusBar1"))->Panels()->Items(1));
  MoveTo({1000, 740});
  Screenshots::TShot Shot = Screenshots::SettledCapture(Editor);
  EXPECT_EQ(Screenshots::CompareWithReference(Editor, Shot, SourcePath("tests/designer/CollectionEditor.bmp")), "");
}

}  // namespace

