/*
 * Runs the options dialog and the two design-time editors that open it on a component. Make
 * registers the layout's classes and creates the form, Loaded finds the controls by name and wires
 * them, and BindSamples then points the property editors at the objects to be edited. ShowPages
 * picks the pages for the caller before ShowModal. The style tree and the name editor ElemName
 * share one selection, which SelectElement carries from the tree to the editor. The component
 * editors bind copies and write them back only after mrOk.
 */
#include "ide/optunit.h"

#include <memory>

#include "editor/OCMemo.h"
#include "editor/ocstring.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenProps.h"
#include "foundation/OcTree.h"
#include "foundation/OcTreeView.h"
#include "foundation/occonst.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TOptForm, C) {}
CORVANE_PUBLISHED(TSourceEditor, C) {}
CORVANE_PUBLISHED(TMemoEditor, C) {}

namespace {

// Gives nullptr both when no component has the name and when it has another class, so one null
// test in Loaded covers both.
template <class T>
T* Find(TComponent* Owner, const char* Name)
{
  return dynamic_cast<T*>(Owner->FindComponent(Name));
}

// The classes of the stored layout, for its reader.
void RegisterLayoutClasses()
{
  // Classes that GetClass already finds are skipped, so Make can call this for every dialog it
  // creates.
  for (TClass C : {TOCPropEditor::StaticClass(), TOCPropCheckBox::StaticClass(), TOCPropRadioButton::StaticClass(),
                   TOCTreeView::StaticClass(), TOCCollectSource::StaticClass(), TPageControl::StaticClass(),
                   TTabSheet::StaticClass(), TGroupBox::StaticClass(), TLabel::StaticClass(), TButton::StaticClass(),
                   TSpeedButton::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
}

const char* const AllPages[] = {"Preferences", "Editor", "Display", "Colors"};

}  // namespace

TOptForm::TOptForm(TComponent* AOwner) : TForm(AOwner) {}

// The classes must be registered before Create, because the reader looks them up by name while it
// builds the form from its layout.
TOptForm* TOptForm::Make(TComponent* AOwner)
{
  RegisterLayoutClasses();
  return TCustomForm::Create<TOptForm>(AOwner);
}

void TOptForm::Loaded()
{
  TForm::Loaded();
  PageControl1 = Find<TPageControl>(this, "PageControl1");
  RadioDelStyle = Find<TOCCustomPropEditor>(this, "RadioDelStyle");
  DispGridCheck = Find<TOCCustomPropEditor>(this, "DispGridCheck");
  AutoIndentEdit = Find<TOCCustomPropEditor>(this, "AutoIndentEdit");
  DblClickEdit = Find<TOCCustomPropEditor>(this, "DblClickEdit");
  ElemName = Find<TOCCustomPropEditor>(this, "ElemName");
  Elements = Find<TOCTreeView>(this, "Elements");
  ElementsSource = Find<TOCCollectSource>(this, "ElementsSource");
  OkButton = Find<TButton>(this, "OkButton");
  CancelButton = Find<TButton>(this, "CancelButton");
  HelpButton = Find<TButton>(this, "HelpButton");
  AliasesButton = Find<TButton>(this, "AliasesButton");
  DescriptionsButton = Find<TButton>(this, "DescriptionsButton");
  OpenStylesButton = Find<TSpeedButton>(this, "OpenStylesButton");
  SaveStylesButton = Find<TSpeedButton>(this, "SaveStylesButton");
  MinusButton = Find<TSpeedButton>(this, "MinusButton");
  PlusButton = Find<TSpeedButton>(this, "PlusButton");
  // The test comes before the wiring, which then uses the pointers unchecked. CancelButton and
  // HelpButton are left out of it: nothing below touches them, so a layout may lack either.
  if (!PageControl1 || !RadioDelStyle || !DispGridCheck || !AutoIndentEdit || !DblClickEdit || !ElemName ||
      !Elements || !ElementsSource || !OkButton || !AliasesButton || !DescriptionsButton || !OpenStylesButton ||
      !SaveStylesButton || !MinusButton || !PlusButton)
    throw EComponentError("The options dialog's layout lacks one of its controls");

  OkButton->FOnClick = TNotifyEvent(Bind<&TOptForm::OkButtonClick>(this));
  AliasesButton->FOnClick = TNotifyEvent(Bind<&TOptForm::AliasesButtonClick>(this));
  DescriptionsButton->FOnClick = TNotifyEvent(Bind<&TOptForm::DescriptionsButtonClick>(this));
  // Both style buttons share one handler, which tells them apart by Sender.
  OpenStylesButton->FOnClick = TNotifyEvent(Bind<&TOptForm::StylesButtonClick>(this));
  SaveStylesButton->FOnClick = TNotifyEvent(Bind<&TOptForm::StylesButtonClick>(this));
  MinusButton->FOnClick = TNotifyEvent(Bind<&TOptForm::MinusButtonClick>(this));
  PlusButton->FOnClick = TNotifyEvent(Bind<&TOptForm::PlusButtonClick>(this));
  Elements->OnChange = TTVChangedEvent(Bind<&TOptForm::ElementsChange>(this));

  SetButtonsFlat({OpenStylesButton, SaveStylesButton, MinusButton, PlusButton}, true);
  NotifyOptionsOpening();
  SetTabsVisible(PageControl1, false);
}

// An argument may be nullptr when the caller has no such object; the editor bound to it then has
// no component, and EnableBoundControls disables it. ElemName is released before the tree is
// reloaded, so it isn't left on an element of the former memo, and SelectElement binds it again
// from the new tree.
void TOptForm::BindSamples(TPersistent* Inspector, TPersistent* DesignerOptions, TPersistent* MemoSource, TPersistent* Memo)
{
  RadioDelStyle->SetComponent(Inspector);
  DispGridCheck->SetComponent(DesignerOptions);
  AutoIndentEdit->SetComponent(MemoSource);
  DblClickEdit->SetComponent(Memo);
  ElemName->SetComponent(nullptr);
  ElementsSource->LinkTo(Memo, "TextStyles");
  Elements->ReloadAll();
  SelectElement();
}

void TOptForm::ShowPages(const std::vector<String>& Names, bool Visible)
{
  SetPagesVisible(PageControl1, Names, Visible);
}

void TOptForm::EnableBoundControls()
{
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* Edit = dynamic_cast<TOCCustomPropEditor*>(Components(I))) Edit->SetEnabled(Edit->Component() != nullptr);
}

void TOptForm::UpdateControlStates()
{
  // The editors come first, so that the labels are matched to their new state.
  EnableBoundControls();
  SyncLabelsEnabled(this);
}

// With no node selected, or an object that isn't a TPersistent, the cast gives nullptr and
// ElemName is left unbound.
void TOptForm::SelectElement()
{
  ElemName->SetComponent(dynamic_cast<TPersistent*>(Elements->SelectedObject()));
}

void TOptForm::Activate()
{
  TForm::Activate();
  SelectElement();
}

void TOptForm::ElementsChange(TObject*, TTreeNode*) { SelectElement(); }

void TOptForm::CommitEdits()
{
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Components(I))) Edit->Perform(OCM_REFRESHEDIT, 0, 0);
}

// The broadcast comes after CommitEdits has returned, so its receivers are told only once no edit
// has refused its value; a refusal leaves through the catch and skips it.
void TOptForm::OkButtonClick(TObject*)
{
  // The button has already set the modal result; a value refused keeps the dialog open.
  try {
    CommitEdits();
  } catch (...) {
    SetModalResult(mrNone);
    throw;
  }
  ::Broadcast(this, OCM_OPTIONSAPPLIED, 0, 0);
  SetModalResult(mrOk);
}

void TOptForm::AliasesButtonClick(TObject*)
{
  // The inspector is taken back from RadioDelStyle, where BindSamples put it, so the form needs no
  // field of its own for it.
  EditComponentProperty(dynamic_cast<TComponent*>(RadioDelStyle->Component()), "Aliases");
}

void TOptForm::DescriptionsButtonClick(TObject*)
{
  EditComponentProperty(dynamic_cast<TComponent*>(RadioDelStyle->Component()), "Descriptions");
}

// The memo is the one BindSamples gave DblClickEdit. It is nullptr when the dialog was opened for
// a memo source alone, and the buttons then do nothing.
void TOptForm::StylesButtonClick(TObject* Sender)
{
  TPersistent* Memo = DblClickEdit->Component();
  if (!Memo) return;
  // Loading replaces the styles: nothing may stay bound to the old ones.
  ElemName->SetComponent(nullptr);
  // The guard runs at every exit, also when Dispatch throws on a file that can't be read or
  // written, so the tree and ElemName are bound again in each case.
  TScopeExit Rebind([&] {
    ElementsSource->LinkTo(Memo, "TextStyles");
    Elements->ReloadAll();
    SelectElement();
  });
  TMessage Message{Sender == OpenStylesButton ? OCM_LOADSTYLES : OCM_SAVESTYLES, 0, 0, 0};
  Memo->Dispatch(Message);
}

void TOptForm::MinusButtonClick(TObject*)
{
  // ElemName lets go of the element before its node is deleted; otherwise it could still point at
  // an object that is gone. SelectElement then binds whatever the tree has selected afterwards.
  ElemName->SetComponent(nullptr);
  if (TTreeNode* Node = Elements->Selected()) Elements->DeleteNode(Node);
  SelectElement();
}

void TOptForm::PlusButtonClick(TObject*)
{
  if (!ElementsSource->IsLinked()) return;
  // The new node is selected only when AddItem returned one, so a failed add leaves the selection
  // as it was.
  if (TTreeNode* Node = Elements->AddItem(Elements->Selected(), "New element")) Elements->SetSelected(Node);
  SelectElement();
}

// Here the sample components themselves are bound, not copies, so the modal result isn't needed to
// copy anything back. Application owns the form, but the unique_ptr frees it on return, and a
// destroyed component takes itself off its owner's list.
void ShowEnvironmentOptions(TPersistent* DesignerOptions)
{
  std::unique_ptr<TOptForm> Dialog(TOptForm::Make(Application));
  Dialog->BindSamples(FindComponentByPath("AInspForm.SampleInsp"), DesignerOptions,
               FindComponentByPath("EditForm.SampleMemoSource"), FindComponentByPath("EditForm.SampleMemo"));
  Dialog->ShowPages({std::begin(AllPages), std::end(AllPages)}, true);
  Dialog->ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// The design-time editors

String TSourceEditor::GetVerb(Integer Index) { return Index == 0 ? occonst::LoadStr(occonst::SPropertiesVerb) : String(); }

void TSourceEditor::ExecuteVerb(Integer Index)
{
  auto* Source = dynamic_cast<TMemoSource*>(Component());
  if (Index != 0 || !Source) return;
  // The dialog edits a copy: Cancel leaves the component as it was.
  auto Copy = std::make_unique<TMemoSource>(nullptr);
  Copy->AssignSettings(Source);
  // The dialog is declared after the copy and so destroyed before it, which keeps its editors from
  // outliving the object they are bound to.
  std::unique_ptr<TOptForm> Dialog(TOptForm::Make(Application));
  Dialog->BindSamples(nullptr, nullptr, Copy.get(), nullptr);
  Dialog->ShowPages({"Editor"}, true);
  Dialog->UpdateControlStates();
  if (Dialog->ShowModal() != mrOk) return;
  Source->AssignSettings(Copy.get());
  if (Designer()) Designer()->Modified();
}

// Index 0 is the one verb; any other index gives an empty string here and is ignored by
// ExecuteVerb.
String TMemoEditor::GetVerb(Integer Index) { return Index == 0 ? occonst::LoadStr(occonst::SPropertiesVerb) : String(); }

void TMemoEditor::ExecuteVerb(Integer Index)
{
  auto* Memo = dynamic_cast<TOCMemo*>(Component());
  if (Index != 0 || !Memo) return;
  auto Copy = std::make_unique<TOCMemo>(nullptr);
  Copy->AssignSettings(Memo);
  // The memo's source is a separate object with its own settings, so it gets its own copy: the
  // Editor page's AutoIndentEdit works on SourceCopy, DblClickEdit and the style tree on Copy.
  auto SourceCopy = std::make_unique<TMemoSource>(nullptr);
  SourceCopy->AssignSettings(Memo->Source());
  std::unique_ptr<TOptForm> Dialog(TOptForm::Make(Application));
  Dialog->BindSamples(nullptr, nullptr, SourceCopy.get(), Copy.get());
  Dialog->ShowPages({"Editor", "Display", "Colors"}, true);
  Dialog->UpdateControlStates();
  // Any result but mrOk drops both copies, leaving the memo and its source untouched and the
  // designer unmarked.
  if (Dialog->ShowModal() != mrOk) return;
  Memo->AssignSettings(Copy.get());
  Memo->Source()->AssignSettings(SourceCopy.get());
  if (Designer()) Designer()->Modified();
}
