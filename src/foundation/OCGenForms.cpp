// OCGen's routines over forms, controls and menus, and running one property editor. Windows only.
#include "foundation/OCGen.h"

#include <memory>

#include "foundation/FDesigner.h"

#include "platform/controls/Forms.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

// Answers questions about live forms, controls and menus, and changes them, by walking the links
// the class library keeps: parent chains, owner chains, component lists and the screen's forms.
// ComponentForm underlies the design-time lookups: ComponentDesigner takes the designer from the
// form it finds, and EditComponentProperty uses both to run one property editor. The tab routines
// set visibility first and pick the active page afterwards, since that choice depends on which
// tabs are visible.
bool IsTopmostForm(TCustomForm* Form)
{
  if (!Form || !Form->HandleAllocated() || !IsWindowVisible(Form->Handle())) return false;
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TForm* F = Screen->Forms(I);
    // HandleAllocated comes first because reading Handle would create a window for a form that has
    // none yet.
    if (!F->HandleAllocated() || !IsWindowVisible(F->Handle())) continue;
    if (F == Form) return true;
    // Tested after the match above, so the main form or a tool window can itself be topmost when
    // it is the one asked about.
    if (F != Application->MainForm() && IsNotToolWindow(F)) return false;
  }
  // Reached when no other form was in the way but the screen's list does not contain Form.
  return false;
}

Integer ScreenFormCount() { return Screen->FormCount(); }

TForm* ScreenFormAt(Integer Index) { return Screen->Forms(Index); }

void RestoreForm(TCustomForm* Form)
{
  Form->Show();
  Form->SetWindowState(wsNormal);
  // Asks Windows itself, as the window may still be minimised although the form's own state was
  // set to normal.
  if (IsIconic(Form->Handle())) ShowWindow(Form->Handle(), SW_RESTORE);
}

TCustomForm* ComponentForm(TComponent* Component)
{
  if (auto* Control = dynamic_cast<TControl*>(Component))
    if (TCustomForm* Form = GetParentForm(Control)) return Form;
  // Starts at Component itself, so a form yields itself; a control without a parent form also ends
  // up here.
  for (TComponent* C = Component; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}

TFormDesigner* ComponentDesigner(TComponent* Component)
{
  TCustomForm* Form = ComponentForm(Component);
  // The cast also gives nullptr when the form has no designer or one of another kind.
  return Form ? dynamic_cast<TFormDesigner*>(Form->Designer()) : nullptr;
}

namespace {
// A control's popup menu is protected until a descendant publishes it; reading it is all this does.
struct TPopupMenuReader : TControl {
  // Naming the member through the descendant satisfies the access check, and the resulting pointer
  // can be applied to any TControl.
  static TPopupMenu* Of(const TControl* Control) { return (Control->*&TPopupMenuReader::PopupMenu)(); }
};
}  // namespace

TPopupMenu* FindPopupMenu(TControl* Control)
{
  for (TControl* C = Control; C; C = C->Parent())
    if (TPopupMenu* Menu = TPopupMenuReader::Of(C)) return Menu;
  return nullptr;
}

void RefreshChildEditors(TWinControl* Parent)
{
  for (Integer I = 0; I < Parent->ControlCount(); ++I) Parent->Controls(I)->Perform(OCM_REFRESHEDIT, 0, 0);
}

void SetComponentDesigning(TComponent* Component, bool Value) { Component->SetDesigning(Value); }

String ComponentDisplayName(TComponent* Component, const String& Name)
{
  if (!Component) return String();
  const String N = Name.empty() ? Component->Name() : Name;
  if (N.empty()) return String();
  // For a designed form, ClassName would give the class that is running, not the one being
  // designed, so "Main" is shown as "Main: TMain".
  if (auto* Form = dynamic_cast<TCustomForm*>(Component); Form && Form->Designer()) return N + ": T" + N;
  return N + ": " + Component->ClassName();
}

TTabSheet* NewTabSheet(TPageControl* PageControl)
{
  // The owner frees the sheet, and owning it there lets SetPagesVisible find it by name.
  auto* Sheet = new TTabSheet(PageControl->Owner());
  Sheet->SetPageControl(PageControl);
  return Sheet;
}

namespace {
void ActivateFirstTab(TPageControl* PageControl)
{
  // When no tab is visible the active page stays as it is.
  if (TTabSheet* First = PageControl->FindNextPage(nullptr, true, true)) PageControl->SetActivePage(First);
}
}  // namespace

void SetTabsVisible(TPageControl* PageControl, bool Value)
{
  for (Integer I = 0; I < PageControl->PageCount(); ++I) PageControl->Pages(I)->SetTabVisible(Value);
  ActivateFirstTab(PageControl);
}

void SetPagesVisible(TPageControl* PageControl, const std::vector<String>& Names, bool Value)
{
  TComponent* Owner = PageControl->Owner();
  for (const String& Name : Names) {
    auto* Sheet = Owner ? dynamic_cast<TTabSheet*>(Owner->FindComponent(Name)) : nullptr;
    // Unknown names and components that are not tab sheets were turned into nullptr above and are
    // skipped.
    if (Sheet && Sheet->PageControl() == PageControl) Sheet->SetTabVisible(Value);
  }
  ActivateFirstTab(PageControl);
}

void SyncLabelsEnabled(TComponent* Owner)
{
  for (Integer I = 0; I < Owner->ComponentCount(); ++I)
    if (auto* Label = dynamic_cast<TCustomLabel*>(Owner->Components(I)); Label && Label->FocusControl())
      Label->SetEnabled(Label->FocusControl()->Enabled());
}

void SetButtonsFlat(const std::vector<TSpeedButton*>& Buttons, bool Value)
{
  for (TSpeedButton* Button : Buttons) Button->SetFlat(Value);
}

void SetOwnedButtonsFlat(TComponent* Owner, bool Value)
{
  for (Integer I = 0; I < Owner->ComponentCount(); ++I)
    if (auto* Button = dynamic_cast<TSpeedButton*>(Owner->Components(I))) Button->SetFlat(Value);
}

Integer VisibleMenuIndex(TMenuItem* MenuItem)
{
  TMenuItem* Parent = MenuItem->Parent();
  if (!Parent) return -1;
  const Integer Index = MenuItem->MenuIndex();
  Integer Result = Index;
  // The item itself is counted too: index 3 with items 0 and 2 hidden gives 1, while a hidden item
  // at index 0 gives -1.
  for (Integer I = 0; I <= Index; ++I)
    if (!Parent->Items(I)->Visible()) --Result;
  return Result;
}

bool MenuItemBelongsTo(TMenuItem* Item, TMenu* Menu)
{
  if (!Item || !Menu) return false;
  TMenuItem* Top = Item;
  while (Top->Parent()) Top = Top->Parent();
  // A menu's Items is the parentless root of its item tree, so comparing roots is enough at any
  // depth.
  return Top == Menu->Items();
}

void EditComponentProperty(TComponent* Component, const String& PropName)
{
  if (!Component) return;
  // A form that is not being designed lends a designer of its own for the edit.
  std::unique_ptr<TFDesigner> Temporary;
  TFormDesigner* Designer = ComponentDesigner(Component);
  if (!Designer) {
    if (TCustomForm* Form = ComponentForm(Component)) {
      Temporary = std::make_unique<TFDesigner>();
      Temporary->SetForm(Form);
      Designer = Temporary.get();
    }
  }
  // Declared after Temporary, so the editor is destroyed before the designer it was given. Without
  // any form, Designer is still nullptr here.
  std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Component, PropName, Designer);
  if (Editor) Editor->Edit();
}
