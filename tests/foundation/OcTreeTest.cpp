// Tree sources and the views that show them: every view of a source follows every change any of them (or
// the inspector, or the designer) makes, and the sources edit the structures they adapt as the form writer
// sees them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenFiles.h"
#include "foundation/OcTreeView.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"

namespace {

// Gives each test a form named Shop that is attached to a designer, plus helpers for views and a
// sample menu. Sources and views made with the form as owner are freed with it, so tests need not
// delete them.
class OcTree : public ::testing::Test {
protected:
  OcTree()
  {
    RegisterOcTreeClasses();
    Form = new TForm(nullptr);
    Form->SetBounds(60, 60, 520, 400);
    Form->SetName("Shop");
    // The link goes both ways: the designer learns its form here, and the form its designer in the
    // next call.
    Designer.SetForm(Form);
    Form->SetDesigner(&Designer);
  }
  ~OcTree() override
  {
    // Detached first, so that the form is destroyed without a designer attached.
    Form->SetDesigner(nullptr);
    delete Form;
  }

  // A view of Source on the form (or on Host), its window made.
  TOCTreeView* NewView(TTreeSource* Source, Integer Left, TForm* Host = nullptr)
  {
    if (!Host) Host = Form;
    // Owned by its host and freed with it.
    auto* View = new TOCTreeView(Host);
    View->SetParent(Host);
    View->SetBounds(Left, 0, 240, 360);
    // Needed by the tests that mark several nodes and delete them in one step.
    View->SetMultiSelect(true);
    View->HandleNeeded();
    // Set last, when the window exists, so that the nodes are loaded into a finished tree.
    View->SetSource(Source);
    return View;
  }

  // File (Open, Save (Save as)), Edit, owned by the form as a designed menu is.
  TMainMenu* NewMenu()
  {
    auto* Menu = new TMainMenu(Form);
    Menu->SetName("MainMenu1");
    // The form owns each item while Parent holds it in the menu. Ownership is what lets a test
    // look an item up by name on the form.
    auto Add = [&](TMenuItem* Parent, const char* Name, const char* Caption) {
      auto* Item = new TMenuItem(Form);
      Item->SetName(Name);
      Item->SetCaption(Caption);
      Parent->Add(Item);
      return Item;
    };
    TMenuItem* File = Add(Menu->Items(), "File1", "&File");
    Add(File, "Open1", "&Open");
    TMenuItem* Save = Add(File, "Save1", "&Save");
    Add(Save, "SaveAs1", "Save &as");
    Add(Menu->Items(), "Edit1", "&Edit");
    return Menu;
  }

  // Declaration order matters: the scripted answers, their scope and the started units must exist
  // before the constructor body makes the form. They are destroyed in reverse order, after the
  // destructor body has deleted it.
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits()};
  TFDesigner Designer;
  TForm* Form = nullptr;
};

// Where a view's nodes differ from its source's structure, '' when nowhere: every loaded level holds the
// source's children of its parent, in order, with their texts and items.
String Mismatch(TCustomOcTreeView* View)
{
  // Opens the levels first, so that the comparison reaches the whole structure and not just what
  // was already shown.
  View->FullExpand();
  TTreeSource* Source = View->Source();
  // Walks the nodes of one level side by side with the children the source reports for Parent. It
  // returns the first difference with its path, or an empty string.
  std::function<String(TTreeNode*, void*, const String&)> Level = [&](TTreeNode* First, void* Parent,
                                                                      const String& Path) -> String {
    TTreeNode* Node = First;
    String Found;
    Source->GetChildren(Parent, [&](void* Child, const String& Text) {
      // The enumeration goes on after a difference, so the remaining children are ignored to keep
      // the first message.
      if (!Found.empty()) return;
      if (!Node) {
        Found = Path + ": no node for \"" + Text + "\"";
        return;
      }
      if (Node->Data() != Child || Node->Text() != Text)
        Found = Path + ": node \"" + Node->Text() + "\" where \"" + Text + "\" is";
      Node = Node->GetNextSibling();
    });
    if (!Found.empty()) return Found;
    // The source has run out of children but the view has not, as after a deletion the view
    // missed.
    if (Node) return Path + ": a node too many, \"" + Node->Text() + "\"";
    // Goes deeper only once this level matches, so N->Data() is known to be the source's own item.
    // An expanded node without child nodes is visited too: the source may have children there that
    // the view lacks.
    for (TTreeNode* N = First; N; N = N->GetNextSibling())
      if (N->GetFirstChild() || N->Expanded()) {
        String Deeper = Level(N->GetFirstChild(), N->Data(), Path + "/" + N->Text());
        if (!Deeper.empty()) return Deeper;
      }
    return String();
  };
  // A null parent stands for the top level.
  return Level(View->Items()->GetFirstNode(), nullptr, "");
}

void ExpectInStep(std::initializer_list<TCustomOcTreeView*> Views, const char* Step)
{
  // Reports the view's name, which is why tests name their views.
  for (TCustomOcTreeView* View : Views) EXPECT_EQ(Mismatch(View), "") << Step << " (" << View->Name() << ")";
}

// The inspector's write of one property of one object.
void InspectorWrote(TObject* Object, const char* Property)
{
  // The list lives only for this call, so a receiver has to use it before the broadcast returns
  // and must not keep it.
  TList List;
  List.Add(Object);
  Broadcast(nullptr, OCM_MODIFIED, NativeUInt(&List), NativeInt(Property));
}

TEST_F(OcTree, TwoViewsOfOneMenuStayInStepThroughEveryChange)
{
  TMainMenu* Menu = NewMenu();
  auto* Source = new TDOZozeSource(Form);
  Source->SetMenu(Menu);
  TOCTreeView* A = NewView(Source, 0);
  A->SetName("A");
  TOCTreeView* B = NewView(Source, 260);
  B->SetName("B");
  ExpectInStep({A, B}, "loaded");

  TTreeNode* File = A->Items()->GetFirstNode();
  // Added beside Open, so the new item's parent is File, and the form owns it like the other menu
  // items.
  TTreeNode* Added = A->AddItem(File->GetFirstChild(), "&Print");
  ASSERT_NE(Added, nullptr);
  auto* Print = static_cast<TMenuItem*>(Added->Data());
  EXPECT_EQ(Print->Owner(), Form);
  EXPECT_EQ(Print->Parent(), Menu->Items()->Items(0));
  // The source gives a new item a generated name, here N with the first number.
  EXPECT_EQ(Print->Name(), "N1");
  ExpectInStep({A, B}, "added");

  TTreeNode* Sub = A->AddChildItem(Added, "");
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ(Sub->Text(), "MenuItem");  // an empty text takes the class name without T
  ExpectInStep({A, B}, "sub item added");

  Print->SetCaption("&Print file");
  InspectorWrote(Print, "Caption");
  // The caption was written on the item itself, not through a view, so B can only know it from the
  // source or the message.
  EXPECT_EQ(B->NodeOfItem(Print)->Text(), "&Print file");
  ExpectInStep({A, B}, "renamed in the inspector");

  TTreeNode* Edit = A->Items()->GetFirstNode()->GetNextSibling();
  // Insert places the node before the target: the top level goes from File, Edit to File, Print,
  // Edit, and Print's sub item moves along.
  A->MoveNode(A->NodeOfItem(Print), Edit, TreeAdd::Insert);
  EXPECT_EQ(Menu->Items()->Items(1), Print);
  ExpectInStep({A, B}, "moved");

  // A parent and its own child both marked: the parent goes, the child with it, nothing twice.
  TTreeNode* PrintNode = A->NodeOfItem(Print);
  A->SetSelected(PrintNode);
  A->SetNodeState(PrintNode->GetFirstChild(), 3, true);
  A->SetNodeState(A->NodeOfItem(Menu->Items()->Items(0)->Items(0)), 3, true);  // Open
  A->DeleteSelected();
  // File and Edit remain at the top: Print went with its sub item, and Open went from under File.
  EXPECT_EQ(Menu->Items()->Count(), 2);
  EXPECT_EQ(Menu->Items()->Items(0)->Count(), 1);  // Save is left
  ExpectInStep({A, B}, "deleted");

  B->DeleteNode(B->Items()->GetFirstNode());
  ExpectInStep({A, B}, "deleted in the other view");
  // Save lay under the deleted File item, so the components of the whole branch must be gone from
  // the form, not only the nodes.
  EXPECT_EQ(Form->FindComponent("Save1"), nullptr);
}

TEST_F(OcTree, TwoViewsOfADesignedFormsComponentTreeFollowRenamesAndDeletions)
{
  NewMenu();
  auto* Panel = new TPanel(Form);
  Panel->SetName("Panel1");
  Panel->SetParent(Form);
  auto* Button = new TButton(Form);
  Button->SetName("Button1");
  Button->SetParent(Panel);
  auto* Source = new TOCCompViewSource(nullptr);
  // Declared before Host and therefore destroyed after it, so the views are gone before the source
  // they show. The source has no owner that would free it a second time.
  std::unique_ptr<TOCCompViewSource> Keep(Source);
  // Adds the class to each text, as in "OkButton: TButton".
  Source->SetOptions(TCompViewOptions{voShowClassname});
  Source->SetRoot(Form);
  // The views stand on a form of their own: the designed one lists what it holds.
  auto Host = std::make_unique<TForm>(nullptr);
  TOCTreeView* A = NewView(Source, 0, Host.get());
  A->SetName("A");
  TOCTreeView* B = NewView(Source, 260, Host.get());
  B->SetName("B");
  ExpectInStep({A, B}, "loaded");
  ASSERT_NE(A->NodeOfItem(Button), nullptr);
  // The tree follows the visual parent: Panel holds the button although the form owns both.
  EXPECT_EQ(A->NodeOfItem(Button)->Parent()->Data(), Panel);

  Button->SetName("OkButton");  // the designer announces it before the rename is done
  EXPECT_EQ(B->NodeOfItem(Button)->Text(), "OkButton: TButton");
  ExpectInStep({A, B}, "renamed");

  A->SetSelected(A->NodeOfItem(Panel));
  // Parent and child are both marked again. Deleting the panel already frees the button, so the
  // button must not be deleted a second time.
  A->SetNodeState(A->NodeOfItem(Button), 3, true);
  A->DeleteSelected();
  EXPECT_EQ(Form->FindComponent("Panel1"), nullptr);
  EXPECT_EQ(Form->FindComponent("OkButton"), nullptr);
  ExpectInStep({A, B}, "deleted");
}

TEST_F(OcTree, ListViewAndCollectionSourcesAnnounceWhatTheyChange)
{
  auto* List = new TListView(Form);
  List->SetParent(Form);
  for (const char* Caption : {"one", "two", "three"}) List->Items()->Add()->SetCaption(Caption);
  auto* Source = new TOCListViewSource(Form);
  Source->SetListView(List);
  TOCTreeView* A = NewView(Source, 0);
  A->SetName("A");
  TOCTreeView* B = NewView(Source, 260);
  B->SetName("B");
  // The source takes no children, so adding one returns null and leaves the list at three items.
  EXPECT_EQ(Source->AddItem(nullptr, "x", TreeAdd::Child), nullptr);
  EXPECT_EQ(List->Items()->Count(), 3);

  // The list view's move makes a new item and frees the old one.
  TTreeNode* One = A->Items()->GetFirstNode();
  // Inserting before the third item turns one, two, three into two, one, three. One may be stale
  // afterwards, so the next step fetches the first node anew.
  A->MoveNode(One, A->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling(), TreeAdd::Insert);
  EXPECT_EQ(List->Items()->Item(1)->Caption(), "one");
  ExpectInStep({A, B}, "moved");
  A->SetSelected(A->Items()->GetFirstNode());
  A->DeleteSelected();
  ExpectInStep({A, B}, "deleted");
  // ItemObject gives the object the inspector edits in place of the list item, so the caption is
  // set and announced through it.
  static_cast<TListData*>(Source->ItemObject(List->Items()->Item(0)))->SetCaption("first");
  InspectorWrote(Source->ItemObject(List->Items()->Item(0)), "caption");
  ExpectInStep({A, B}, "renamed");

  auto* Bar = new TStatusBar(Form);
  Bar->SetParent(Form);
  for (Integer I = 0; I < 3; ++I) Bar->Panels()->Add();
  auto* Panels = new TOCCollectSource(Form);
  // The collection is found by the name of the property that holds it.
  Panels->LinkTo(Bar, "Panels");
  TOCTreeView* C = NewView(Panels, 0);
  C->SetName("C");
  TOCTreeView* D = NewView(Panels, 260);
  D->SetName("D");
  auto* Third = Bar->Panels()->Items(2);
  C->MoveNode(C->NodeOfItem(Third), C->Items()->GetFirstNode(), TreeAdd::Insert);
  EXPECT_EQ(Third->Index(), 0);
  // Before a target after it: one index before the target.
  auto* First = Bar->Panels()->Items(0);
  // Moving from index 0 to before index 2: taking the item out shifts the target to 1, so the item
  // ends at 1.
  Panels->MoveItem(First, Bar->Panels()->Items(2), TreeAdd::Insert);
  EXPECT_EQ(First->Index(), 1);
  ExpectInStep({C, D}, "collection moved");
  C->AddItem(C->Items()->GetFirstNode(), "");
  EXPECT_EQ(Bar->Panels()->Count(), 4);
  ExpectInStep({C, D}, "collection added");
  // Clearing through one view must empty the collection itself and the other view.
  C->ClearItems();
  EXPECT_EQ(Bar->Panels()->Count(), 0);
  ExpectInStep({C, D}, "collection cleared");
}

TEST_F(OcTree, AMoveTheSourceRefusesLeavesTheNodeWhereItIs)
{
  TMainMenu* Menu = NewMenu();
  auto* Source = new TDOZozeSource(Form);
  Source->SetMenu(Menu);
  TOCTreeView* A = NewView(Source, 0);
  TTreeNode* File = A->Items()->GetFirstNode();
  // File, then its second child Save, then Save's only child.
  TTreeNode* SaveAs = File->GetFirstChild()->GetNextSibling()->GetFirstChild();
  A->MoveNode(File, SaveAs, TreeAdd::Insert);  // into its own descendant
  // The view must ask the source before touching its nodes: the very same node is still first and
  // still stands for the same menu item.
  EXPECT_EQ(A->Items()->GetFirstNode(), File);
  EXPECT_EQ(File->Data(), Menu->Items()->Items(0));
  EXPECT_EQ(Mismatch(A), "");
}

TEST_F(OcTree, TheStringSourceReordersEntriesWhoseHandlesFollowThem)
{
  TStringList Lines;
  for (const char* S : {"b", "a", "b", "c"}) Lines.Add(S);  // equal strings stay apart
  auto* Source = new TOCStringSource(Form);
  Source->SetStrings(&Lines);
  TOCTreeView* A = NewView(Source, 0);
  TOCTreeView* B = NewView(Source, 260);
  TTreeNode* LastB = A->Items()->GetFirstNode()->GetNextSibling()->GetNextSibling();
  // The handle identifies the entry, not its text or position, so it can tell the two equal
  // strings apart.
  void* Handle = LastB->Data();
  // The same node is moved twice, so a step must not replace it by a new one. The last b goes from
  // index 2 to 0, giving b, b, a, c.
  A->MoveNodeUp(LastB);
  A->MoveNodeUp(LastB);
  EXPECT_EQ(Lines.Text(), "b\r\nb\r\na\r\nc\r\n");
  // The text alone cannot show which b is first; the handle can.
  EXPECT_EQ(Source->IndexOfItem(Handle), 0);
  // The first step swaps the two equal strings and leaves the text unchanged, with the handle at
  // 1; the second brings it to 2.
  A->MoveNodeDown(A->Items()->GetFirstNode());
  A->MoveNodeDown(A->Items()->GetFirstNode()->GetNextSibling());
  EXPECT_EQ(Lines.Text(), "b\r\na\r\nb\r\nc\r\n");
  EXPECT_EQ(Source->IndexOfItem(Handle), 2);
  ExpectInStep({A, B}, "moved");
  // This source only reorders: adding, deleting and clearing are refused, while dragging is
  // allowed.
  for (Integer Code : {TreeAllow::AddSibling, TreeAllow::Delete, TreeAllow::Clear, TreeAllow::AddChild})
    EXPECT_FALSE(Source->Allows(nullptr, Code)) << Code;
  EXPECT_TRUE(Source->Allows(nullptr, TreeAllow::Drag));
  // Lines is local and dies before the form that owns the source, so the source has to let go of
  // it here; its views become empty.
  Source->SetStrings(nullptr);
  EXPECT_EQ(A->Items()->Count(), 0);
}

TEST_F(OcTree, MenuNamesFollowTheCaptionOnlyWhileGenerated)
{
  TMainMenu* Menu = NewMenu();
  auto* Source = new TDOZozeSource(Form);
  Source->SetMenu(Menu);
  struct Case {
    const char* Name;
    const char* Caption;
    const char* Renamed;
  };
  // A name such as N3 counts as generated and gives way to the caption's letters with the first
  // free number. The second case gets Openfile2 because the first item keeps Openfile1. Kept1 does
  // not look generated and stays; a caption that starts with a digit or is a lone hyphen changes
  // nothing.
  const Case Cases[] = {
      {"N3", "&Open file", "Openfile1"},
      {"N4", "&Open file", "Openfile2"},
      {"Kept1", "&Open file", "Kept1"},
      {"N5", "1st", "N5"},
      {"N6", "-", "N6"},
  };
  for (const Case& C : Cases) {
    auto* Item = static_cast<TMenuItem*>(Source->AddItem(nullptr, "", TreeAdd::Sibling));
    // Replaces the name the source just generated, so that each case starts from a known one.
    Item->SetName(C.Name);
    Item->SetCaption(C.Caption);
    RenameMenuItemAfterCaption(Item);
    EXPECT_EQ(Item->Name(), C.Renamed) << C.Name;
  }
}

}  // namespace
