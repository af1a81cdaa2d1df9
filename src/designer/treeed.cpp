/*
 * Edits the items of menus, list views, tree views, collections and the application itself in a
 * modeless form that pairs a tree with an object inspector. An opening function picks a source
 * class, ShowEditor reuses or creates the form for that object and title, links a new source to
 * the object and hands it to the tree. The source then decides what the form allows, and each
 * change made to the tree is reported to the linked component's designer. The form watches its
 * object and releases itself when that object is freed. Unit start and end register the editors
 * and install or remove the keyboard hook that opens an editor on the application.
 */
#include "designer/treeed.h"

#include <memory>
#include <vector>

#include "designer/OcimgEd.h"
#include "designer/glyphed.h"
#include "designer/MaskPr.h"
#include "designer/fltred.h"
#include "designer/oinspectAliases.h"
#include "designer/strlsted.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenForms.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsList.h"

namespace {

// Posted by an in-place edit: the tree hands the text to the item only after its OnEdited has run.
constexpr UINT CM_LABELEDITED = WM_APP + 0x3D2;

}  // namespace

// Routes three messages to their handlers: two that tell of a renamed component or a changed
// property, and one the form posts to itself after an in-place edit.
CORVANE_PUBLISHED(TTreeEditForm, C)
{
  C.Message(OCM_COMPONENTRENAMED, &TTreeEditForm::OCMComponentRenamed);
  C.Message(OCM_MODIFIED, &TTreeEditForm::OCMModified);
  C.Message(CM_LABELEDITED, &TTreeEditForm::CMLabelEdited);
}

namespace {

// Says that objects of ObjectClass, or of a class derived from it, are edited through SourceClass.
// Name tells apart several sources for the same class; the entries made here use an empty one.
struct TSourceEntry {
  TClass ObjectClass;
  TClass SourceClass;
  String Name;
};

// A local static is built on first use, so another unit can register a source during its own start
// without depending on initialization order.
std::vector<TSourceEntry>& Registry()
{
  static std::vector<TSourceEntry> Entries;
  return Entries;
}

HHOOK KeyboardHook = nullptr;
TTreeEditForm* IDEInspector = nullptr;  // cleared by the form when it goes

// Buttons are 35 wide and placed by their Left alone: 2, 39 and 76 leave gaps of 2, and 121 starts
// the next group after a gap of 10.
TSpeedButton* AddButton(TTreeEditForm* Form, const char* Name, const char* Hint, const char* Glyph, Integer Left)
{
  auto* Button = new TSpeedButton(Form);
  Button->SetName(Name);
  Button->SetParent(Form->Panel1);
  Button->SetBounds(Left, 2, 35, 35);
  Button->SetFlat(true);
  Button->SetHint(Hint);
  Button->SetShowHint(true);
  Button->SetCaption(Glyph);
  return Button;
}

TTreeSource* NewSource(TClass SourceClass, TComponent* Owner)
{
  auto* Source = dynamic_cast<TTreeSource*>(TComponentClass(SourceClass).Create(Owner));
  // The class comes from a registration or a caller and is checked only here, so a class that is
  // not a tree source ends in an exception before the form uses it.
  if (!Source) throw EInvalidCast("Invalid class typecast");
  return Source;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TTreeEditForm

TTreeEditForm::TTreeEditForm(TComponent* AOwner) : TForm(AOwner)
{
  // Nameless: several editors, all owned by the application, are open at once.
  SetBounds(0, 0, 447, 381);
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetSize(8);
  // Bound before the form is first shown, so that the first activation also fills the inspector.
  SetOnActivate(Bind<&TTreeEditForm::FormActivate>(this));
  SetOnClose(Bind<&TTreeEditForm::FormClose>(this));

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  StayOnTopItem = new TMenuItem(this);
  StayOnTopItem->SetCaption("Stay on Top");
  StayOnTopItem->SetOnClick(Bind<&TTreeEditForm::StayOnTopClick>(this));
  PopupMenu1->Items()->Add(StayOnTopItem);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(39);
  Panel1->SetCaption("");
  RefrBut = AddButton(this, "RefrBut", "Refresh", "R", 2);
  OpenButton = AddButton(this, "OpenButton", "Read from file", "O", 39);
  SaveButton = AddButton(this, "SaveButton", "Save to file", "S", 76);
  OpenButton->SetEnabled(false);
  SaveButton->SetEnabled(false);
  ClearBut = AddButton(this, "ClearBut", "Clear Items", "C", 121);
  NewBut = AddButton(this, "NewBut", "Add item", "+", 158);
  NewSubButton = AddButton(this, "NewSubButton", "Add sub item", "++", 195);
  DeleteButton = AddButton(this, "DeleteButton", "Delete item", "X", 232);
  InspBut = AddButton(this, "InspBut", "Show/Hide Object Inspector", "I", 400);
  InspBut->SetAnchors(TAnchors{akTop, akRight});
  // Alone in its group and allowed to be up, the button works as a toggle that shows whether the
  // inspector pane is visible.
  InspBut->SetGroupIndex(1);
  InspBut->SetAllowAllUp(true);
  for (TSpeedButton* Button : {RefrBut, OpenButton, SaveButton, ClearBut, NewBut, NewSubButton, DeleteButton, InspBut})
    Button->FOnClick = Bind<&TTreeEditForm::ButtonClick>(this);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->Panels()->Add()->SetWidth(50);

  TabControl1 = new TTabControl(this);
  TabControl1->SetName("TabControl1");
  TabControl1->SetParent(this);
  TabControl1->SetAlign(alRight);
  TabControl1->SetWidth(216);
  TabControl1->SetTabStop(false);
  TabControl1->Tabs()->Add("Properties");
  TabControl1->Tabs()->Add("Events");
  TabControl1->FOnChange = Bind<&TTreeEditForm::TabChanged>(this);
  // The pane starts hidden along with its splitter; ApplyCapabilities shows both when the source
  // allows properties.
  TabControl1->SetVisible(false);

  PropertyHelp = new TPropertyHelp(this);
  PropertyHelp->SetName("PropertyHelp");
  // The help pane and its splitter take the bottom of the tab control, and the inspector, aligned
  // to the client area, fills what they leave.
  PropertyHelp->SetAlign(alBottom);
  PropertyHelp->SetHeight(60);
  PropertyHelp->SetParent(TabControl1);
  OCSplitter2 = new TSplitter(this);
  OCSplitter2->SetName("OCSplitter2");
  OCSplitter2->SetAlign(alBottom);
  OCSplitter2->SetHeight(3);
  OCSplitter2->SetParent(TabControl1);
  Properties = new TObjectInspector(this);
  Properties->SetName("Properties");
  Properties->SetParent(TabControl1);
  Properties->SetAlign(alClient);
  Properties->SetFixedColWidth(90);
  {
    auto Text = std::make_unique<TStringList>();
    Text->SetText(DefaultAliasesText());
    Properties->SetAliases(Text.get());
    Text->SetText(DefaultDescriptionsText());
    Properties->SetDescriptions(Text.get());
  }
  Properties->SetFilter(PropertiesFilter);
  PropertyHelp->SetInspector(Properties);

  OCSplitter1 = new TSplitter(this);
  OCSplitter1->SetName("OCSplitter1");
  OCSplitter1->SetAlign(alRight);
  OCSplitter1->SetWidth(2);
  OCSplitter1->SetParent(this);
  OCSplitter1->SetVisible(false);

  // Created after the panel, status bar and inspector pane, the tree fills the remaining area. Its
  // multiple selection and drag mode are starting values that ApplyCapabilities replaces once a
  // source is set.
  TreeView = new TOCTreeView(this);
  TreeView->SetName("TreeView");
  TreeView->SetParent(this);
  TreeView->SetAlign(alClient);
  TreeView->SetDragMode(dmAutomatic);
  TreeView->SetMultiSelect(true);
  TreeView->SetHideSelection(false);
  TreeView->SetPopupMenu(PopupMenu1);
  TreeView->OnSelectionChanged = Bind<&TTreeEditForm::SelectionChanged>(this);
  TreeView->FOnKeyDown = Bind<&TTreeEditForm::TreeKeyDown>(this);
  TreeView->FOnKeyPress = Bind<&TTreeEditForm::TreeKeyPress>(this);
  TreeView->OnEdited = Bind<&TTreeEditForm::TreeEdited>(this);
  TreeView->FOnDblClick = Bind<&TTreeEditForm::TreeDblClick>(this);
  TreeView->FOnDragOver = Bind<&TTreeEditForm::TreeDragOver>(this);
  TreeView->FOnDragDrop = Bind<&TTreeEditForm::TreeDragDrop>(this);

  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetName("SaveDialog");
  SetActiveControl(TreeView);
  RegisterListener(this);
}

// Tears down links before the child controls go: the form stops listening, the global pointer is
// cleared so FinalizeTreeEditors cannot delete the form twice, and the inspector lets go of the
// edited objects. If the linked component is still alive, its free notification is withdrawn and
// its designer selects it again. FLink is null here when the component went first.
TTreeEditForm::~TTreeEditForm()
{
  UnregisterListener(this);
  if (IDEInspector == this) IDEInspector = nullptr;
  Properties->SetComponent(nullptr);
  if (auto* Component = dynamic_cast<TComponent*>(FLink)) {
    Component->RemoveFreeNotification(this);
    if (TFormDesigner* Designer = ComponentDesigner(Component)) Designer->SelectComponent(Component);
  }
}

// Moves the free notification from the old object to the new one. Only components can send it, so
// the owner of any other persistent object must see that the form does not outlive it. The name is
// kept in FLinkName because it is part of the caption and of the key FindTreeEditForm looks for.
void TTreeEditForm::SetLink(TPersistent* Value, const String& Name)
{
  if (auto* Old = dynamic_cast<TComponent*>(FLink)) Old->RemoveFreeNotification(this);
  FLink = Value;
  FLinkName = Name;
  if (auto* New = dynamic_cast<TComponent*>(FLink)) New->FreeNotification(this);
  auto* Component = dynamic_cast<TComponent*>(FLink);
  // A component named ListView1 with the name Items gives "ListView1.Items"; without a component
  // name the caption is just "Items".
  SetCaption(Component && !Component->Name().empty() ? Component->Name() + "." + Name : Name);
}

void TTreeEditForm::Notification(TComponent* AComponent, TOperation Operation)
{
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLink && FLink) {
    // Cleared first, so the destructor does not touch the component that is being freed.
    FLink = nullptr;
    Properties->SetComponent(nullptr);
    // Release delays the deletion until pending messages are handled, which matters because this
    // call comes from inside the component's destruction. A form already being destroyed needs no
    // second request.
    if (!ComponentState().Contains(csDestroying)) Release();
  }
}

// The source must be linked to its object beforehand, as ShowEditor does. Null is accepted: the
// tree is then unsorted and every capability is off.
void TTreeEditForm::SetSource(TTreeSource* Source)
{
  TreeView->SetSource(Source);
  TreeView->SetSortType(Source ? Source->GetSortType() : stNone);
  ApplyCapabilities();
}

// Asks the source with a null item, meaning the tree as a whole, and shapes the form accordingly:
// a source that is not editable hides the whole button panel, and one without a hierarchy shows no
// lines or root marks. Without a source each question answers false.
void TTreeEditForm::ApplyCapabilities()
{
  TTreeSource* Source = TreeView->Source();
  auto Allows = [&](Integer Code) { return Source && Source->Allows(nullptr, Code); };
  TreeView->SetMultiSelect(Allows(TreeAllow::MultiSelect));
  const bool Inspector = Allows(TreeAllow::Properties);
  TabControl1->SetVisible(Inspector);
  OCSplitter1->SetVisible(Inspector);
  InspBut->SetDown(Inspector);
  Panel1->SetVisible(Allows(TreeAllow::Editable));
  TreeView->SetShowLines(Allows(TreeAllow::Hierarchy));
  TreeView->SetShowRoot(Allows(TreeAllow::Hierarchy));
  TreeView->SetDragMode(Allows(TreeAllow::Drag) ? dmAutomatic : dmManual);
  UpdateButtons(nullptr);
}

void TTreeEditForm::DoShow()
{
  TForm::DoShow();
  ApplyCapabilities();
  // ApplyCapabilities has just set the buttons for no item, so they are set again for the node
  // that is selected.
  if (TTreeNode* Node = TreeView->Selected()) UpdateButtons(Node->Data());
}

// Item is the focused node's data, or null when there is none. In an empty tree whose source
// allows everything, only adding an item is possible: a sub item needs a parent, and there is
// nothing to delete or clear.
void TTreeEditForm::UpdateButtons(void* Item)
{
  TTreeSource* Source = TreeView->Source();
  auto Allows = [&](Integer Code) { return Source && Source->Allows(Item, Code); };
  const bool HasNodes = TreeView->Items()->Count() > 0;
  ClearBut->SetEnabled(Allows(TreeAllow::Clear) && HasNodes);
  NewBut->SetEnabled(Allows(TreeAllow::AddSibling));
  NewSubButton->SetEnabled(Allows(TreeAllow::AddChild) && Item);
  DeleteButton->SetEnabled(Allows(TreeAllow::Delete) && HasNodes);
}

// The inspector edits all selected objects together, while the buttons and the class name in the
// status bar follow the focused node alone. With three nodes selected the inspector gets three
// objects and the status bar one class name. The commands that remove nodes call this directly to
// refill the inspector they emptied.
void TTreeEditForm::SelectionChanged(TObject*, TTreeNode*)
{
  TList Objects;
  TreeView->GetSelectedObjects(Objects);
  if (Objects.Count() > 0) Properties->SetSelection(&Objects);
  else Properties->SetComponent(nullptr);
  TTreeNode* Focused = TreeView->Selected();
  UpdateButtons(Focused ? Focused->Data() : nullptr);
  StatusBar1->Panels()->Items(0)->SetText(Focused && TreeView->Source()
                                               ? TreeView->Source()->GetItemClassName(Focused->Data())
                                               : String());
}

// Marks the document as changed. Nothing happens when the linked object is not a component or has
// no designer, as with objects of the running application.
void TTreeEditForm::LinkModified()
{
  if (auto* Component = dynamic_cast<TComponent*>(FLink))
    if (TFormDesigner* Designer = ComponentDesigner(Component)) Designer->Modified();
}

void TTreeEditForm::AddItem()
{
  TTreeNode* Focused = TreeView->Selected();
  // The new item goes to the end of the focused node's level: with the second of four siblings
  // focused, the fourth is passed on. With no focused node Last stays null.
  TTreeNode* Last = Focused;
  while (Last && Last->GetNextSibling()) Last = Last->GetNextSibling();
  if (TTreeNode* Node = TreeView->AddItem(Last, "")) {
    // The old selection is dropped first so that the new node alone is selected. A refused
    // addition returns null and leaves both the selection and the document as they were.
    TreeView->ClearMultiSelection();
    TreeView->SetSelected(Node);
    LinkModified();
  }
}

void TTreeEditForm::AddSubItem()
{
  TTreeNode* Focused = TreeView->Selected();
  // Without a focused node there is no parent to add to.
  if (!Focused) return;
  if (TTreeNode* Node = TreeView->AddChildItem(Focused, "")) {
    TreeView->ClearMultiSelection();
    TreeView->SetSelected(Node);
    LinkModified();
  }
}

void TTreeEditForm::DeleteItems()
{
  TTreeSource* Source = TreeView->Source();
  TTreeNode* Focused = TreeView->Selected();
  // The Delete key arrives here without passing the button, so its disabled state is no protection
  // and the source is asked again.
  if (!Source || !Source->Allows(Focused ? Focused->Data() : nullptr, TreeAllow::Delete)) return;
  // The inspector must release the objects before they are freed, or it would keep pointers to
  // deleted items; SelectionChanged then shows whatever is selected afterwards.
  Properties->SetComponent(nullptr);
  TreeView->DeleteSelected();
  SelectionChanged(TreeView, TreeView->Selected());
  LinkModified();
}

void TTreeEditForm::ClearItems()
{
  TCursor Old = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Restores the cursor when the function ends, even if clearing the items throws.
  TScopeExit Restore([Old] { Screen->SetCursor(Old); });
  Properties->SetComponent(nullptr);
  TreeView->ClearItems();
  SelectionChanged(TreeView, TreeView->Selected());
  LinkModified();
}

// Only reads the items again, so unlike the editing commands it does not mark the document as
// changed.
void TTreeEditForm::RefreshItems()
{
  TCursor Old = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  TScopeExit Restore([Old] { Screen->SetCursor(Old); });
  TreeView->ReloadAll();
}

// One handler serves every button and tells them apart by Sender, so a new button needs both the
// constructor's binding and a branch here.
void TTreeEditForm::ButtonClick(TObject* Sender)
{
  if (Sender == NewBut) AddItem();
  else if (Sender == NewSubButton) AddSubItem();
  else if (Sender == DeleteButton) DeleteItems();
  else if (Sender == ClearBut) ClearItems();
  else if (Sender == RefrBut) RefreshItems();
  else if (Sender == OpenButton) {
    if (OpenDialog->Execute() && TreeView->Source()) TreeView->Source()->LoadFromFile(OpenDialog->FileName());
  } else if (Sender == SaveButton) {
    if (SaveDialog->Execute() && TreeView->Source()) TreeView->Source()->SaveToFile(SaveDialog->FileName());
  } else if (Sender == InspBut) {
    // The new state comes from the pane and not from the button, since ApplyCapabilities can also
    // show or hide the pane; SetDown then brings the button in line.
    const bool Show = !TabControl1->Visible();
    TabControl1->SetVisible(Show);
    OCSplitter1->SetVisible(Show);
    InspBut->SetDown(Show);
  }
}

void TTreeEditForm::TreeKeyDown(TObject*, Word& Key, TShiftState Shift)
{
  // During an in-place edit the keys belong to the edit box, and combinations with Shift, Ctrl or
  // Alt are left to others.
  if (TreeView->IsEditing() || !Shift.Empty()) return;
  switch (Key) {
    case VK_RETURN: TreeDblClick(TreeView); break;
    case VK_INSERT:
      // Insert works at the selected node, whereas the add button appends after its last sibling.
      if (TTreeNode* Node = TreeView->InsertItem(TreeView->Selected(), "")) {
        TreeView->ClearMultiSelection();
        TreeView->SetSelected(Node);
        LinkModified();
      }
      break;
    case VK_DELETE: DeleteItems(); break;
    case VK_F2:
      if (TTreeNode* Node = TreeView->Selected()) Node->EditText();
      break;
    // Returns with Key intact so the tree handles the other keys, such as the arrows; the keys
    // handled above are zeroed below.
    default: return;
  }
  Key = 0;
}

void TTreeEditForm::TreeKeyPress(TObject*, Char& Key)
{
  // The character for Enter arrives as a separate message after TreeKeyDown has dealt with the
  // key. It is swallowed unless a text is being edited, where Enter ends the edit.
  if (Key == '\r' && !TreeView->IsEditing()) Key = 0;
}

void TTreeEditForm::TreeEdited(TObject*, TTreeNode*, String&)
{
  // Refreshed now, the inspector would show the text the item had before the edit.
  if (!HandleAllocated() || !PostMessageW(Handle(), CM_LABELEDITED, 0, 0)) Properties->RefreshValues();
  LinkModified();
}

// Handled from the message queue, when the item already holds the new text.
void TTreeEditForm::CMLabelEdited(TMessage&) { Properties->RefreshValues(); }

// Also reached by Enter through TreeKeyDown. What editing an item means is up to the source.
void TTreeEditForm::TreeDblClick(TObject*)
{
  if (TTreeNode* Node = TreeView->Selected(); Node && TreeView->Source()) TreeView->Source()->Edit(Node->Data());
}

void TTreeEditForm::TreeDragOver(TObject*, TObject* Source, Integer X, Integer Y, TDragState, Boolean& Accept)
{
  Accept = false;
  if (Source != TreeView || !TreeView->Source()) return;
  TTreeNode* Target = TreeView->GetNodeAt(X, Y);
  TTreeNode* Dragged = TreeView->Selected();
  // A node cannot be dropped on itself or on one of its descendants, since the branch would then
  // hang below itself.
  if (!Target || !Dragged || Target == Dragged || Target->HasAsParent(Dragged)) return;
  Accept = TreeView->Source()->CanMove(Dragged->Data(), Target->Data());
  // An accepted target is opened so that the drag can continue to its children.
  if (Accept && !Target->Expanded()) Target->Expand(false);
}

void TTreeEditForm::TreeDragDrop(TObject*, TObject* Source, Integer X, Integer Y)
{
  Boolean Accept = false;
  // Repeats the hover test at the drop point, as the item under the mouse decides. Acceptance also
  // guarantees that both nodes read below exist.
  TreeDragOver(TreeView, Source, X, Y, dsDragMove, Accept);
  if (!Accept) return;
  TTreeNode* Target = TreeView->GetNodeAt(X, Y);
  TTreeNode* Dragged = TreeView->Selected();
  // The levels decide which node the move refers to. A level 0 node dropped on a level 2 node is
  // moved relative to that node's level 1 parent; a level 1 node dropped on a node of level 1 or 0
  // is moved relative to the target itself.
  if (Target->Level() > Dragged->Level()) {
    if (TTreeNode* Parent = Target->Parent()) TreeView->MoveNode(Dragged, Parent, TreeAdd::Insert);
    else TreeView->MoveNode(Dragged, Target, TreeAdd::Sibling);
  } else {
    TreeView->MoveNode(Dragged, Target, TreeAdd::Insert);
  }
  LinkModified();
}

void TTreeEditForm::TabChanged(TObject*)
{
  // Index 1 is Events, by the order in which the constructor adds the tabs; changing that order
  // means changing this test.
  Properties->SetFilter(TabControl1->TabIndex() == 1 ? EventsFilter : PropertiesFilter);
}

void TTreeEditForm::StayOnTopClick(TObject*)
{
  StayOnTopItem->SetChecked(!StayOnTopItem->Checked());
  SetFormStyle(StayOnTopItem->Checked() ? fsStayOnTop : fsNormal);
}

void TTreeEditForm::FormActivate(TObject*)
{
  // The objects may have changed while another window was active, so the inspector is filled again
  // from the selection.
  if (TreeView->Selected()) SelectionChanged(TreeView, TreeView->Selected());
}

// A closed form is destroyed and not just hidden, so opening the same object later starts with a
// new form and source.
void TTreeEditForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TTreeEditForm::OCMComponentRenamed(TMessage& Message)
{
  // WParam is compared as a raw address, so the sender must pass the component's pointer as a
  // TPersistent pointer. Renames of other components are ignored.
  if (!FLink || reinterpret_cast<TPersistent*>(Message.WParam) != FLink || !Message.LParam) return;
  SetCaption(String(reinterpret_cast<const char*>(Message.LParam)) + "." + FLinkName);
}

// Reacts when the linked object is the first in the list and the changed property is SortType. The
// new order is taken from the source and the tree loaded again, since the nodes shown still stand
// in the old order.
void TTreeEditForm::OCMModified(TMessage& Message)
{
  auto* List = reinterpret_cast<TList*>(Message.WParam);
  auto* Path = reinterpret_cast<const char*>(Message.LParam);
  if (!List || List->Count() == 0 || List->Items(0) != static_cast<void*>(FLink) || !Path ||
      !SameText(Path, "SortType") || !TreeView->Source())
    return;
  TreeView->SetSortType(TreeView->Source()->GetSortType());
  TreeView->ReloadAll();
}

// ---------------------------------------------------------------------------------------------------
// Opening

void RegisterTreeSource(TClass ObjectClass, TClass SourceClass, const String& Name)
{
  // Duplicates are kept; OpenTreeEditor searches from the back, so the latest matching
  // registration wins.
  Registry().push_back({ObjectClass, SourceClass, Name});
}

// Object and title together identify an editor, so one component can have separate forms for two
// of its properties. Existed tells the caller whether the form still needs a source: a new one has
// its link and caption but an empty tree, and is not yet shown.
TTreeEditForm* FindTreeEditForm(TPersistent* Obj, const String& Title, bool& Existed)
{
  for (Integer I = 0; Screen && I < Screen->CustomFormCount(); ++I)
    if (auto* Form = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I));
        Form && Form->Link() == Obj && Form->LinkName() == Title) {
      Existed = true;
      return Form;
    }
  Existed = false;
  auto* Form = new TTreeEditForm(Application);
  Form->SetLink(Obj, Title);
  return Form;
}

namespace {

// Opens the form without waiting for it to close. For a new form the order counts: the source is
// started, linked to the object and only then given to the tree, which would otherwise be asked to
// show a source without an object. The form owns the source. An existing form keeps its source and
// selection and just comes to the front.
TTreeEditForm* ShowEditor(TPersistent* Obj, const String& Title, TClass SourceClass, const String& PropName)
{
  bool Existed = false;
  TTreeEditForm* Form = FindTreeEditForm(Obj, Title, Existed);
  if (!Existed) {
    TTreeSource* Source = NewSource(SourceClass, Form);
    Source->Start();
    // A source for persistent objects also takes the property name; a component source takes the
    // component alone, or null when the object is not one.
    if (auto* Persistent = dynamic_cast<TOcPersistentSource*>(Source)) Persistent->LinkTo(Obj, PropName);
    else if (auto* Linked = dynamic_cast<TComponentSource*>(Source)) Linked->SetLink(dynamic_cast<TComponent*>(Obj));
    Form->SetSource(Source);
    if (auto* Component = dynamic_cast<TComponent*>(Obj)) Form->Properties->SetDesigner(ComponentDesigner(Component));
  }
  Form->Show();
  Form->BringToFront();
  return Form;
}

}  // namespace

// Takes the last registered entry whose class the object inherits from and whose name matches,
// ignoring case. A derived class must therefore be registered after its base to get a source of
// its own. Returns null for a null object or when nothing matches.
TTreeEditForm* OpenTreeEditor(TPersistent* Obj, const String& Title, const String& Name)
{
  if (!Obj) return nullptr;
  const std::vector<TSourceEntry>& Entries = Registry();
  for (auto Entry = Entries.rbegin(); Entry != Entries.rend(); ++Entry)
    if (Obj->InheritsFrom(Entry->ObjectClass) && SameText(Entry->Name, Name))
      return ShowEditor(Obj, Title, Entry->SourceClass, String());
  return nullptr;
}

// The caller chooses the source class, so the registry is not consulted. The property name also
// serves as the title, which gives each property its own form.
TTreeEditForm* OpenPersistentTreeEditor(TComponent* Obj, TClass SourceClass, const String& PropName)
{
  if (!Obj) return nullptr;
  return ShowEditor(Obj, PropName, SourceClass, PropName);
}

// Null until the keyboard shortcut has opened the form, and again after that form is destroyed.
TTreeEditForm* IDEInspectorForm() { return IDEInspector; }

// ---------------------------------------------------------------------------------------------------
// Editors

namespace {

// Opens the registered source of the component that holds the property, titled with the property's
// name. With several components selected only the first is edited, and an object that is not a
// component opens nothing.
class TOCTreeEdit : public TClassProperty {
  CORVANE_CLASS(TOCTreeEdit, TClassProperty, "treeed")
public:
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  void Edit() override
  {
    if (auto* Component = dynamic_cast<TComponent*>(GetComponent(0))) OpenTreeEditor(Component, GetName(), "");
  }
};

// Collections are reached from their component by property name, so this editor names the
// collection source itself; a lookup by the component's class would find the source for its items
// instead.
class TCollectEdit : public TOCTreeEdit {
  CORVANE_CLASS(TCollectEdit, TOCTreeEdit, "treeed")
public:
  using TOCTreeEdit::TOCTreeEdit;
  String GetValue() override { return String(GetPropType()->Name); }
  void Edit() override
  {
    if (auto* Component = dynamic_cast<TComponent*>(GetComponent(0)))
      OpenPersistentTreeEditor(Component, TOCCollectSource::StaticClass(), GetName());
  }
};

class TMenuNameEditor : public TStringProperty {
  CORVANE_CLASS(TMenuNameEditor, TStringProperty, "treeed")
public:
  using TStringProperty::TStringProperty;
  void SetValue(const String& Value) override
  {
    TStringProperty::SetValue(Value);
    // Runs after the captions are written, because the new names are made from them. All selected
    // menu items are covered.
    for (Integer I = 0; I < PropCount(); ++I)
      if (auto* Item = dynamic_cast<TMenuItem*>(GetComponent(I))) RenameMenuItemAfterCaption(Item);
  }
};

// Offers one command in the component's menu, and the default edit action runs the same command.
class TMsTreeEditor : public TComponentEditor {
  CORVANE_CLASS(TMsTreeEditor, TComponentEditor, "treeed")
public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 1; }
  String GetVerb(Integer) override { return "Items Editor"; }
  void ExecuteVerb(Integer) override { OpenTreeEditor(Component(), "Items", ""); }
  void Edit() override { ExecuteVerb(0); }
};

LRESULT CALLBACK KeyboardProc(int Code, WPARAM WParam, LPARAM LParam)
{
  // Windows requires a negative code to be passed on without being processed.
  if (Code < 0) return CallNextHookEx(KeyboardHook, Code, WParam, LParam);
  // Bit 31 is clear while a key goes down and set when it is released.
  const bool Down = (LParam & (1u << 31)) == 0;
  // The shortcut is Ctrl+Alt+Z without Shift; GetKeyState is negative for a key that is held.
  if (Code == HC_ACTION && WParam == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0 &&
      GetKeyState(VK_SHIFT) >= 0) {
    if (Down && Application) {
      // An exception must not leave a callback that Windows calls, so it is shown here. Holding
      // the keys down repeats the call, which finds the open form by its object and title and
      // creates no second one.
      try {
        IDEInspector = OpenTreeEditor(Application, "IDE Inspector", "");
      } catch (const Exception& E) {
        Application->ShowException(E);
      }
    }
    // Returned for the press and the release alike, so the application receives neither.
    return 1;
  }
  return 0;
}

void InitializeTreeEditors()
{
  RegisterTreeEditors();
  RegisterFilterEditor();
  RegisterStringListEditors();
  RegisterMaskEditors();
  RegisterGlyphEditors();
  RegisterImageEditors();
  // Set last, when the source for the application is registered and the shortcut can find it. The
  // hook covers the current thread alone, which is why no module handle is given.
  KeyboardHook = SetWindowsHookExW(WH_KEYBOARD, &KeyboardProc, nullptr, GetCurrentThreadId());
}

void FinalizeTreeEditors()
{
  // While the application is being destroyed it frees the form itself as its owner, so the form is
  // deleted here only before that.
  if (IDEInspector && Application && !Application->ComponentState().Contains(csDestroying)) {
    delete IDEInspector;
    IDEInspector = nullptr;
  }
  if (KeyboardHook) UnhookWindowsHookEx(KeyboardHook);
  KeyboardHook = nullptr;
  // The entries refer to classes and must not be used after this unit has ended.
  Registry().clear();
}

const TUnitEntry Units[] = {{"treeed", &InitializeTreeEditors, &FinalizeTreeEditors}};

}  // namespace

CORVANE_PUBLISHED(TOCTreeEdit, C) {}
CORVANE_PUBLISHED(TCollectEdit, C) {}
CORVANE_PUBLISHED(TMenuNameEditor, C) {}
CORVANE_PUBLISHED(TMsTreeEditor, C) {}

void RegisterTreeEditors()
{
  RegisterOcTreeClasses();
  RegisterComponentEditor<TMsTreeEditor>(TOCMSTreeView::StaticClass());
  // Restricted to the Items property of menus, while the next three accept any component and
  // property name that has the given type.
  RegisterPropertyEditor<TOCTreeEdit>(TMenuItem::StaticClass()->ClassInfo(), TMenu::StaticClass(), "Items");
  RegisterPropertyEditor<TOCTreeEdit>(TListItems::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TOCTreeEdit>(TTreeNodes::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TCollectEdit>(TCollection::StaticClass()->ClassInfo(), nullptr, "");
  // The editor is registered for the type Caption is published with; if the property is not found,
  // menu items keep the default caption editor.
  if (PPropInfo Caption = GetPropInfo(TMenuItem::StaticClass(), "Caption"))
    RegisterPropertyEditor<TMenuNameEditor>(Caption->PropType(), TMenuItem::StaticClass(), "Caption");
  // These entries are what OpenTreeEditor searches. The one for the application serves the
  // keyboard shortcut, and removing it would make the shortcut open nothing.
  RegisterTreeSource(TMenu::StaticClass(), TDOZozeSource::StaticClass(), "");
  RegisterTreeSource(TListView::StaticClass(), TOCListViewSource::StaticClass(), "");
  RegisterTreeSource(TTreeView::StaticClass(), TOCTreeViewSource::StaticClass(), "");
  RegisterTreeSource(TOCMSTreeView::StaticClass(), TOCTreeViewSource::StaticClass(), "");
  RegisterTreeSource(TApplication::StaticClass(), TOCCompViewSource::StaticClass(), "");
  RegisterTreeSource(TCollection::StaticClass(), TOCCollectSource::StaticClass(), "");
}

// The span refers to a static array, so it stays valid while the program runs.
std::span<const TUnitEntry> TreeEditorUnits() { return Units; }
