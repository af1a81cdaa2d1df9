/*
 * Runs one modal tree dialog in two ways: over a string list, through the form's own string
 * source, or over a tree source the caller supplies. SelectStrings reads the marked nodes and
 * deletes the other strings. The creation-order and tab-order functions fill a temporary list with
 * names and object pointers, let the user rearrange it, then number the objects by their position
 * in that list. The lists and sources belong to the callers, so each path detaches them from the
 * dialog before they go away.
 */
#include "designer/UseUnit.h"

#include <algorithm>
#include <memory>

#include "designer/DesignerDialogs.h"
#include "foundation/occonst.h"
#include "platform/classes/Lists.h"
#include "platform/design/DsgnIntf.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TUseUnForm, C) {}

// The tree starts out flat, multi-select and attached to the form's own string source. RunStrings
// and SelectFromSource then adjust these settings for each use.
TUseUnForm::TUseUnForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("UseUnForm");
  DesignerDialogs::SetUpDialog(this, "", 312, 238);
  OCStringSource = new TOCStringSource(this);
  OCStringSource->SetName("OCStringSource");
  OCTreeView = new TOCTreeView(this);
  OCTreeView->SetName("OCTreeView");
  OCTreeView->SetParent(this);
  OCTreeView->SetBounds(8, 8, 201, 217);
  OCTreeView->SetDragMode(dmAutomatic);
  OCTreeView->SetHideSelection(false);
  OCTreeView->SetShowLines(false);
  OCTreeView->SetShowRoot(false);
  OCTreeView->SetMultiSelect(true);
  OCTreeView->SetSource(OCStringSource);
  OCTreeView->FOnDblClick = Bind<&TUseUnForm::Choose>(this);
  OCTreeView->FOnDragOver = Bind<&TUseUnForm::TreeDragOver>(this);
  OCTreeView->FOnDragDrop = Bind<&TUseUnForm::TreeDragDrop>(this);
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 224, 8);
  OkButton->SetDefault(true);
  OkButton->FOnClick = Bind<&TUseUnForm::Choose>(this);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 224, 40);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 224, 72);
  SpeedUp = new TSpeedButton(this);
  SpeedUp->SetName("SpeedUp");
  SpeedUp->SetParent(this);
  SpeedUp->SetBounds(224, 112, 35, 35);
  SpeedUp->SetCaption("Up");
  SpeedUp->FOnClick = Bind<&TUseUnForm::UpClick>(this);
  SpeedDown = new TSpeedButton(this);
  SpeedDown->SetName("SpeedDown");
  SpeedDown->SetParent(this);
  SpeedDown->SetBounds(264, 112, 35, 35);
  SpeedDown->SetCaption("Down");
  SpeedDown->FOnClick = Bind<&TUseUnForm::DownClick>(this);
  SetActiveControl(OCTreeView);
}

// Lets go of the caller's strings before the base class destructor runs, since the source does not
// own them.
TUseUnForm::~TUseUnForm() { OCStringSource->SetStrings(nullptr); }

// Serves both the OK click and a double-click in the tree. The source decides per item whether
// choosing closes the dialog, so a double-click on an item it refuses leaves the dialog open.
void TUseUnForm::Choose(TObject*)
{
  TTreeSource* Source = OCTreeView->Source();
  TTreeNode* Focused = OCTreeView->Selected();
  if (Source && Focused && Source->Allows(Focused->Data(), TreeAllow::ChooseCloses)) {
    Hide();
    SetModalResult(mrOk);
  }
}

void TUseUnForm::UpClick(TObject*) { OCTreeView->MoveNodeUp(OCTreeView->Selected()); }
void TUseUnForm::DownClick(TObject*) { OCTreeView->MoveNodeDown(OCTreeView->Selected()); }

void TUseUnForm::TreeDragOver(TObject*, TObject* Source, Integer X, Integer Y, TDragState, Boolean& Accept)
{
  TTreeNode* Target = OCTreeView->GetNodeAt(X, Y);
  TTreeNode* Dragged = OCTreeView->Selected();
  // A node cannot be dropped on itself or on one of its own descendants, which would put it inside
  // its own subtree. The source has the last word on the move.
  Accept = Source == OCTreeView && Target && Dragged && Target != Dragged && !Target->HasAsParent(Dragged) &&
           OCTreeView->Source() && OCTreeView->Source()->CanMove(Dragged->Data(), Target->Data());
}

void TUseUnForm::TreeDragDrop(TObject*, TObject* Source, Integer X, Integer Y)
{
  Boolean Accept = false;
  // Applies the drag-over test again at the drop point. Once it accepts, Target and Dragged are
  // both known to be non-null, which the code below relies on.
  TreeDragOver(OCTreeView, Source, X, Y, dsDragMove, Accept);
  if (!Accept) return;
  TTreeNode* Target = OCTreeView->GetNodeAt(X, Y);
  TTreeNode* Dragged = OCTreeView->Selected();
  // The dragged node takes the target's place, so the side depends on the direction. With A, B, C,
  // dropping A on B inserts it before C, giving B, A, C; dropping A on C finds no next sibling and
  // adds it last, giving B, C, A. Dropping C on A inserts it before A, giving C, A, B.
  if (Target->AbsoluteIndex() > Dragged->AbsoluteIndex()) {
    if (TTreeNode* Next = Target->GetNextSibling()) OCTreeView->MoveNode(Dragged, Next, TreeAdd::Insert);
    else OCTreeView->MoveNode(Dragged, Target, TreeAdd::Sibling);
  } else {
    OCTreeView->MoveNode(Dragged, Target, TreeAdd::Insert);
  }
}

namespace {

// Runs the dialog on Strings with the up and down buttons shown or not (every node marked first when
// MarkAll); true on Ok.
bool RunStrings(TUseUnForm& Form, TStrings* Strings, const String& Caption, Integer HelpContext, bool Reorder,
                bool MarkAll = false)
{
  Form.SetCaption(Caption);
  Form.SetHelpContext(HelpContext);
  Form.SpeedUp->SetVisible(Reorder);
  Form.SpeedDown->SetVisible(Reorder);
  // Reordering acts on the one selected node, so multiple selection is turned off here.
  if (Reorder) Form.OCTreeView->SetMultiSelect(false);
  Form.OCTreeView->HandleNeeded();
  // The strings must be attached before SelectAll, which needs their nodes to mark.
  Form.OCStringSource->SetStrings(Strings);
  if (MarkAll) Form.OCTreeView->SelectAll();
  return Form.ShowModal() == mrOk;
}

}  // namespace

bool SelectStrings(TStrings* Strings, const String& Caption, Integer HelpContext, Byte Options)
{
  auto Form = std::make_unique<TUseUnForm>(Application);
  if (!RunStrings(*Form, Strings, Caption, HelpContext, false, (Options & 1) != 0)) {
    Form->OCStringSource->SetStrings(nullptr);
    return false;
  }
  // One flag per string, all starting as not kept. The loop walks the top-level nodes and maps
  // each chosen one back to its string's index; an item the source cannot find gives a negative
  // index and is passed over.
  std::vector<bool> Keep(size_t(Strings->Count()), false);
  for (TTreeNode* Node = Form->OCTreeView->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling())
    if (Node == Form->OCTreeView->Selected() || Form->OCTreeView->GetNodeState(Node, 3))
      if (Integer I = Form->OCStringSource->IndexOfItem(Node->Data()); I >= 0) Keep[size_t(I)] = true;
  // Detached first, so that the tree is no longer tied to the list while strings are deleted from
  // it.
  Form->OCStringSource->SetStrings(nullptr);
  // Going backwards keeps the indexes still to be visited in step with Keep. With flags true,
  // false, true only index 1 is deleted, and index 0 has not moved.
  for (Integer I = Strings->Count() - 1; I >= 0; --I)
    if (!Keep[size_t(I)]) Strings->Delete(I);
  return Strings->Count() > 0;
}

void* SelectFromSource(TTreeSource* Source, const String& Caption, Integer HelpContext)
{
  if (!Source) return nullptr;
  auto Form = std::make_unique<TUseUnForm>(Application);
  Form->SetCaption(Caption);
  Form->SetHelpContext(HelpContext);
  Form->SpeedUp->SetVisible(false);
  Form->SpeedDown->SetVisible(false);
  TOCTreeView* Tree = Form->OCTreeView;
  // The null item asks about the source as a whole rather than one node. Its answers replace the
  // constructor's defaults for dragging, multiple selection and lines.
  Tree->SetDragMode(Source->Allows(nullptr, TreeAllow::Drag) ? dmAutomatic : dmManual);
  Tree->SetMultiSelect(Source->Allows(nullptr, TreeAllow::MultiSelect));
  Tree->SetShowLines(Source->Allows(nullptr, TreeAllow::Hierarchy));
  Tree->SetShowRoot(Source->Allows(nullptr, TreeAllow::Hierarchy));
  Tree->SetSource(Source);
  void* Chosen = nullptr;
  // The item pointer must be read before the source is detached below, while the selected node is
  // still there.
  if (Form->ShowModal() == mrOk && Tree->Selected()) Chosen = Tree->Selected()->Data();
  Tree->SetSource(nullptr);
  return Chosen;
}

void ShowWindowList()
{
  // The source outlives the dialog, so the item returned can still be handed to its Edit.
  auto Source = std::make_unique<TOcFormSource>(nullptr);
  if (void* Form = SelectFromSource(Source.get(), occonst::LoadStr(occonst::SWindowList), 0)) Source->Edit(Form);
}

// Lists the components that are not controls and gives them the first indexes. For Button1,
// Timer1, Menu1 with Menu1 moved up, Menu1 gets 0 and Timer1 gets 1, which leaves Button1 at 2.
// Indexes are set in ascending order so that a later move does not disturb those already placed.
void ShowCreationOrder(TCustomForm* Form)
{
  if (!Form) return;
  TStringList List;
  for (Integer I = 0; I < Form->ComponentCount(); ++I)
    if (TComponent* C = Form->Components(I); !dynamic_cast<TControl*>(C)) List.AddObject(C->Name(), C);
  auto Dialog = std::make_unique<TUseUnForm>(Application);
  const bool Ok = RunStrings(*Dialog, &List, occonst::LoadStr(occonst::SCreationOrder), 0, true);
  Dialog->OCStringSource->SetStrings(nullptr);
  if (!Ok) return;
  // The references travel with the names: an unnamed component keeps its place in the order too.
  for (Integer I = 0; I < List.Count(); ++I) static_cast<TComponent*>(List.Objects(I))->SetComponentIndex(I);
  if (TFormDesigner* Designer = dynamic_cast<TFormDesigner*>(Form->Designer())) Designer->Modified();
}

void ShowTabOrder(TCustomForm* Form)
{
  auto* Designer = Form ? dynamic_cast<TFormDesigner*>(Form->Designer()) : nullptr;
  if (!Designer) return;
  TWinControl* Container = Form;
  TComponentList Selection;
  Designer->GetSelections(Selection);
  // An empty selection, or the form alone, keeps the form as the container. Otherwise the first
  // windowed component selected is taken, and without one nothing is shown.
  if (Selection.Count() > 0 && !(Selection.Count() == 1 && Selection.Items(0) == Form)) {
    Container = nullptr;
    for (Integer I = 0; I < Selection.Count() && !Container; ++I)
      Container = dynamic_cast<TWinControl*>(Selection.Items(I));
    if (!Container) return;
    // A control that cannot hold others stands for its parent: an edit selected on a panel leads
    // to the panel's tab order.
    if (!Container->ControlStyle().Contains(csAcceptsControls) && Container->Parent()) Container = Container->Parent();
  }
  std::vector<TWinControl*> Children;
  for (Integer I = 0; I < Container->ControlCount(); ++I)
    if (auto* Child = dynamic_cast<TWinControl*>(Container->Controls(I))) Children.push_back(Child);
  // The list must open in the present tab order; children with equal values keep their order in
  // Controls.
  std::stable_sort(Children.begin(), Children.end(),
                   [](TWinControl* A, TWinControl* B) { return A->TabOrder() < B->TabOrder(); });
  TStringList List;
  for (TWinControl* Child : Children) List.AddObject(Child->Name(), Child);
  auto Dialog = std::make_unique<TUseUnForm>(Application);
  const bool Ok = RunStrings(*Dialog, &List, occonst::LoadStr(occonst::STabOrder), 0, true);
  Dialog->OCStringSource->SetStrings(nullptr);
  if (!Ok) return;
  for (Integer I = 0; I < List.Count(); ++I) static_cast<TWinControl*>(List.Objects(I))->SetTabOrder(SmallInt(I));
  Designer->Modified();
}
