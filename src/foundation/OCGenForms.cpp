// OCGen's routines over forms and controls, and running one property editor. Windows only.
#include "foundation/OCGen.h"

#include <memory>

#include "foundation/FDesigner.h"

#include "platform/controls/Forms.h"

bool IsTopmostForm(TCustomForm* Form)
{
  if (!Form || !Form->HandleAllocated() || !IsWindowVisible(Form->Handle())) return false;
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TForm* F = Screen->Forms(I);
    if (!F->HandleAllocated() || !IsWindowVisible(F->Handle())) continue;
    if (F == Form) return true;
    if (F != Application->MainForm() && IsNotToolWindow(F)) return false;
  }
  return false;
}

Integer ScreenFormCount() { return Screen->FormCount(); }

TForm* ScreenFormAt(Integer Index) { return Screen->Forms(Index); }

void RestoreForm(TCustomForm* Form)
{
  Form->Show();
  Form->SetWindowState(wsNormal);
  if (IsIconic(Form->Handle())) ShowWindow(Form->Handle(), SW_RESTORE);
}

TCustomForm* ComponentForm(TComponent* Component)
{
  if (auto* Control = dynamic_cast<TControl*>(Component))
    if (TCustomForm* Form = GetParentForm(Control)) return Form;
  for (TComponent* C = Component; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}

TFormDesigner* ComponentDesigner(TComponent* Component)
{
  TCustomForm* Form = ComponentForm(Component);
  return Form ? dynamic_cast<TFormDesigner*>(Form->Designer()) : nullptr;
}

namespace {
// A control's popup menu is protected until a descendant publishes it; reading it is all this does.
struct TPopupMenuReader : TControl {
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
  if (auto* Form = dynamic_cast<TCustomForm*>(Component); Form && Form->Designer()) return N + ": T" + N;
  return N + ": " + Component->ClassName();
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
  std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Component, PropName, Designer);
  if (Editor) Editor->Edit();
}
