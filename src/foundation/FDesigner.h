#pragma once
// OCGen's designer base TFDesigner: the class library's form-designer interface over one root, which keeps
// the selection and tells the command bus what happens to the designed form (modification, insertion,
// removal, renaming, selection changes). It answers name and component queries and leaves method
// management to its descendants (the run-time form designer). A bare one also serves as a temporary
// designer wherever a property editor must run for an object that has no live designer. Windows only.
#include <memory>

#include "platform/classes/Forward.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/System.h"

class TFDesigner : public TFormDesigner {
  CORVANE_CLASS(TFDesigner, TFormDesigner, "OCGen")
public:
  // Form (the root) is set by whoever makes the designer, with SetForm.
  TFDesigner();
  ~TFDesigner() override;

  // Takes no message.
  bool IsDesignMsg(TComponent* Sender, TMessage& Message) override;
  // OCM_MODIFIED with a new list of the selected objects (the root alone when nothing is selected),
  // freed after delivery; LParam 0. The selection stays as it is.
  void Modified() override;
  // OCM_COMPONENTREMOVED for a removal, OCM_COMPONENTINSERTED otherwise, with the component. A removed
  // component also leaves the selection, which never holds a freed object.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintGrid() override;
  // OCM_COMPONENTRENAMED with the component (the root when nil) and NewName as a null-terminated text.
  // Nothing is checked here: a listener raises to refuse the name.
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;
  TMethod CreateMethod(const String& Name, PTypeData TypeData) override;  // an empty method
  // The name under which the class of Method's object publishes its code; '' unless both are set.
  String GetMethodName(const TMethod& Method) override;
  void GetMethods(PTypeData TypeData, const TGetStrProc& Proc) override;
  String GetPrivateDirectory() override;  // the program's folder, with its trailing '\'
  void GetSelections(TComponentList& List) override;
  bool MethodExists(const String& Name) override;  // the root's class publishes a method Name
  void RenameMethod(const String& CurName, const String& NewName) override;
  // Instance alone (nothing for nil) becomes the selection; then SelectionChanged.
  void SelectComponent(TPersistent* Instance) override;
  // List's objects, leaving out every nil, become the selection; then SelectionChanged.
  void SetSelections(const TComponentList& List) override;
  void ShowMethod(const String& Name) override;
  // BaseName1, BaseName2, ...: the first the root owns no component of.
  String UniqueName(const String& BaseName) override;
  // Each named component the root owns whose class is TypeData's class or a descendant, in the root's
  // order; never the root itself.
  void GetComponentNames(PTypeData TypeData, const TGetStrProc& Proc) override;
  // A path "Form.Name" through FindComponentByPath; otherwise the root when Name is its name (any case),
  // else the root's component Name; nil without a root.
  TComponent* GetComponent(const String& Name) override;
  // '' for nil or a nameless component; "Owner.Name" for a component owned by another component than the
  // root; otherwise its name (also for a component with no owner).
  String GetComponentName(TComponent* Component) override;
  TPersistent* GetObject(const String& Name) override;
  // A component's name; any other object's name path.
  String GetObjectName(TPersistent* Instance) override;
  void GetObjectNames(PTypeData TypeData, const TGetStrProc& Proc) override;
  bool MethodFromAncestor(const TMethod& Method) override;
  TComponent* CreateComponent(TComponentClass ComponentClass, TComponent* Parent, Integer Left, Integer Top,
                              Integer Width, Integer Height) override;
  bool IsComponentLinkable(TComponent* Component) override;
  void MakeComponentLinkable(TComponent* Component) override;
  TComponent* GetRoot() override;
  void Revert(TPersistent* Instance, PPropInfo PropInfo) override;
  bool GetIsDormant() override;
  bool HasInterface() override;
  bool HasInterfaceMember(const String& Name) override;
  void AddInterfaceMember(const String& MemberText) override;

  // The selected objects (TPersistent*), made on first use. An empty selection means the root is selected.
  TList* GetSelectionList();
  // Puts the root into an empty selection, then broadcasts OCM_SELECTIONCHANGED with the selection list
  // itself and the designer.
  void SelectionChanged();

private:
  std::unique_ptr<TList> FSelectionList;
};

// The component named by Path, "FormName.ComponentName": the form is the first of the screen's forms
// with that name (any case), else the first data module of the screen's with it; the component is that
// form's own. nil when either is not found.
TComponent* FindComponentByPath(const String& Path);
